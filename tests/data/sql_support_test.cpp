// The SQL support module: loaded beside the program, refused with a clear error otherwise.

#include "platform/data/adodb.h"
#include "platform/data/sql_support.h"
#include "platform/data/sqlcatalog.h"
#include "tools/build_paths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace orv {
namespace {

// Data access without its module is an error that names the module and why, not a crash.
TEST(SqlSupport, AModuleThatCannotLoadIsAClearError) {
  QTemporaryDir dir;
  const String notALibrary = dir.filePath(QStringLiteral("orv_sql_support.so"));
  QFile file(notALibrary);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(256, 'x'));
  file.close();
  const struct {
    const char* name;
    String path;
    const char* reason;
  } cases[] = {
      {"missing", dir.filePath(QStringLiteral("missing.so")), "No such file"},
      {"not a library", notALibrary, "invalid ELF header"},
      {"no entry", QStringLiteral("libm.so.6"), "OrvSqlSupport"},
      // A program still running while its modules were rebuilt would call through tables of
      // another layout.
      {"entry of an older build", build::Path("ORV_SQL_MODULE_OLDER"),
       "built for another version of the program (interface 0, not "},
      {"another interface", build::Path("ORV_SQL_MODULE_OTHER"),
       "built for another version of the program"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      sql::LoadSqlSupport(c.path);
      ADD_FAILURE() << "loaded";
    } catch (const EDatabaseError& e) {
      const String prefix =
          QStringLiteral("Cannot access data: the SQL support (%1) failed to load: ").arg(c.path);
      EXPECT_TRUE(e.Message().startsWith(prefix)) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QLatin1String(c.reason))) << e.Message().toStdString();
    }
  }
  // The build puts the module beside the programs.
  EXPECT_NO_THROW(sql::SqlSupport());
}

// A closed connection has no statements: the error Qt gives, not a null dereference.
TEST(SqlSupport, AClosedConnectionRunsNothing) {
  TADOConnection connection(nullptr);
  EXPECT_EQ(connection.SqlConnection(), nullptr);
  try {
    connection.NewSqlQuery();
    ADD_FAILURE() << "made a statement";
  } catch (const EADOError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Driver not loaded"));
  }
  EXPECT_EQ(SqlDialect(nullptr), TSqlDialect::sdOther);
}

// The connection as the module makes it: closing it and deleting it leave the name free.
TEST(SqlSupport, AConnectionsNameIsFreeOnceItIsDeleted) {
  QTemporaryDir dir;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const std::unique_ptr<sql::TSqlConnection> db(
        sql::SqlSupport().NewConnection(QStringLiteral("QSQLITE"), QStringLiteral("reused")));
    db->SetDatabaseName(dir.filePath(QStringLiteral("a.db")));
    ASSERT_TRUE(db->Open());
    EXPECT_EQ(db->Dialect(), TSqlDialect::sdSQLite);
    const std::unique_ptr<sql::TSqlQuery> query(db->NewQuery());
    EXPECT_TRUE(query->Exec(QStringLiteral("create table if not exists t (a integer)")));
    EXPECT_FALSE(query->Exec(QStringLiteral("select nothing from nowhere")));
    EXPECT_FALSE(query->LastError().DatabaseText.isEmpty());
    EXPECT_EQ(db->Tables(sql::TTableKind::Tables), QStringList{QStringLiteral("t")});
  }
}

}  // namespace
}  // namespace orv
