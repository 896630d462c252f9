// Outside text as stored utility values. A value read and written again must read back the
// same, and a row whose name and path hold no comma must survive a write and a read.
#include "app/utilities_list.h"
#include "platform/rtl/textcodec.h"

#include <cstdint>
#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String text =
      DecodeText(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size))).Text;
  const TUtilityEntry entry = ParseUtilityEntry(text);
  if (!entry.IsEmpty() && !(ParseUtilityEntry(FormatUtilityEntry(entry)) == entry)) abort();

  // The same text split into a row's three cells.
  const QStringList cells = text.split(u'\n');
  TUtilityRows rows;
  rows[0] = {cells.value(0), cells.value(1), cells.value(2)};
  const bool warned = !UtilityCommaWarning(rows).isEmpty();
  if (!warned && !rows[0].IsEmpty() && !(ParseUtilityEntry(FormatUtilityEntry(rows[0])) == rows[0]))
    abort();
  return 0;
}
