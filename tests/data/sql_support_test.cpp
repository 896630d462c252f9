// The SQL support module: loaded beside the program, refused with a clear error otherwise.

#include "platform/data/adodb.h"
#include "platform/data/sql_support.h"
#include "platform/data/sqlcatalog.h"
#include "tests/module_load_errors.h"
#include "tools/build_paths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace orv {
namespace {

// Data access without its module is an error that names the module and why, not a crash.
TEST(SqlSupport, AModuleThatCannotLoadIsAClearError) {
  testing_support::ExpectModuleLoadErrors<EDatabaseError>(
      "orv_sql_support.so", "OrvSqlSupport", "ORV_SQL_MODULE_OLDER", "ORV_SQL_MODULE_OTHER",
      QStringLiteral("Cannot access data: the SQL support (%1) failed to load: "),
      [](const String& APath) { sql::LoadSqlSupport(APath); });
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
