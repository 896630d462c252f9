#include "platform/data/sql_support.h"

#include "platform/data/db.h"
#include "platform/rtl/modules.h"

namespace orv::sql {

TSqlSupport& LoadSqlSupport(const QString& APath) {
  const auto fail = [&APath](const QString& AReason) {
    throw EDatabaseError(
        QStringLiteral("Cannot access data: the SQL support (%1) failed to load: %2")
            .arg(APath, AReason));
  };
  TSqlSupportEntry entry = nullptr;
  try {
    entry = reinterpret_cast<TSqlSupportEntry>(LoadModule(APath, SqlSupportEntry));
  } catch (const Exception& e) {
    fail(e.Message());
  }
  // A module of an older interface ignores the arguments and leaves this as it is.
  std::uint64_t moduleInterface = 0;
  TSqlSupport* support = entry(SqlSupportInterface, &moduleInterface);
  if (moduleInterface != SqlSupportInterface || !support)
    fail(QStringLiteral("it was built for another version of the program (interface %1, not %2)")
             .arg(QString::number(moduleInterface, 16), QString::number(SqlSupportInterface, 16)));
  return *support;
}

TSqlSupport& SqlSupport() {
  static TSqlSupport& support =
      LoadSqlSupport(ProgramFolder() + QLatin1Char('/') + QLatin1String(SqlSupportModule));
  return support;
}

}  // namespace orv::sql
