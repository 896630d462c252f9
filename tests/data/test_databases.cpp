/*
 * Gives each test a database of its own and removes it afterwards. For SQLite that is a file in a
 * temporary folder, which goes with the folder. For PostgreSQL one is created on the server named
 * by the environment and dropped by the destructor.
 */
#include "tests/data/test_databases.h"

#include "platform/data/adodb.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRegularExpression>
#include <unistd.h>

namespace orv::test {

namespace {

void RunOn(const String& AConnectionString, const String& ASql) {
  TADOConnection connection(nullptr);
  connection.SetConnectionString(AConnectionString);
  int affected = 0;
  connection.Execute(ASql, affected);
}

}  // namespace

TTestDatabase::TTestDatabase(const char* ABackend) {
  if (String(QLatin1String(ABackend)) == QLatin1String("SQLite")) {
    FConnectionString = "Provider=SQLite;Data Source=" + FFolder.filePath("test.db");
    return;
  }
  FPostgreSQL = true;
  FServer = qEnvironmentVariable("ORV_PG_CONNECTION");
  // Both the database name and the connection string stay empty, so Available answers false and
  // the destructor has nothing to drop.
  if (FServer.isEmpty()) return;
  // Tests run in parallel processes: each gets a database of its own.
  static QAtomicInt counter;
  // The process number keeps parallel processes apart, the counter the databases within one.
  FDatabase = QStringLiteral("orv_test_%1_%2").arg(getpid()).arg(counter.fetchAndAddRelaxed(1));
  RunOn(FServer, "create database " + FDatabase);
  FConnectionString = String(FServer).replace(
      QRegularExpression(QStringLiteral("Initial Catalog=[^;]*")),
      "Initial Catalog=" + FDatabase);
}

TTestDatabase::~TTestDatabase() {
  if (FDatabase.isEmpty()) return;
  // An exception leaving a destructor would end the whole program, so a failed drop is reported as
  // a test failure.
  try {
    // Connections a test left open would keep the database; force them out.
    RunOn(FServer, "drop database if exists " + FDatabase + " with (force)");
  } catch (const std::exception& e) {
    ADD_FAILURE() << "cannot drop " << FDatabase.toStdString() << ": " << e.what();
  }
}

String TTestDatabase::AutoKey() const {
  return FPostgreSQL ? QStringLiteral("serial primary key") : QStringLiteral("integer primary key");
}

}  // namespace orv::test
