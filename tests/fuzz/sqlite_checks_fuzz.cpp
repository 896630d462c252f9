// A table's text read for its check constraints: each clause is parenthesized text of the
// table's text, and the checks come in the order of the text.

#include "platform/data/sqlcatalog.h"

#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String sql = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  qsizetype from = 0;
  for (const TCheckClause& check : SqliteCheckClauses(sql)) {
    if (!check.Clause.startsWith(u'(') || !check.Clause.endsWith(u')')) std::abort();
    const qsizetype at = sql.indexOf(check.Clause, from);
    if (at < 0) std::abort();
    from = at + 1;
  }
  return 0;
}
