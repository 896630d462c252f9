/*
 * Gives the data layer its one TSqlSupport, taken from a module loaded at run time, and turns a
 * failed load into EDatabaseError.
 */
#include "platform/data/sql_support.h"

#include "platform/data/db.h"
#include "platform/rtl/modules.h"

namespace orv::sql {

TSqlSupport& LoadSqlSupport(const QString& APath) {
  return LoadInterfaceModule<TSqlSupportEntry>(
      APath, SqlSupportEntry, SqlSupportInterface, [&APath](const QString& AReason) {
        throw EDatabaseError(
            QStringLiteral("Cannot access data: the SQL support (%1) failed to load: %2")
                .arg(APath, AReason));
      });
}

TSqlSupport& SqlSupport() {
  // A throw here leaves the static uninitialized, so the next call runs the load again.
  static TSqlSupport& support =
      LoadSqlSupport(ProgramFolder() + QLatin1Char('/') + QLatin1String(SqlSupportModule));
  return support;
}

}  // namespace orv::sql
