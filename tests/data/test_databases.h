// The database servers the data tests run against: SQLite files always, and the private
// PostgreSQL server that tools/test.sh starts (its connection string in ORV_PG_CONNECTION).
#pragma once

#include "platform/rtl/types.h"
#include "tests/case_names.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orv::test {

// A fresh, empty database for one test, dropped again when the test ends.
class TTestDatabase {
public:
  // ABackend is "SQLite" or "PostgreSQL"; a PostgreSQL database without a server skips the test.
  explicit TTestDatabase(const char* ABackend);
  ~TTestDatabase();

  bool Available() const { return !FConnectionString.isEmpty(); }
  const String& ConnectionString() const { return FConnectionString; }
  bool IsPostgreSQL() const { return FPostgreSQL; }
  // The column type of a key the database numbers itself when an insert leaves it out.
  String AutoKey() const;

private:
  bool FPostgreSQL = false;
  QTemporaryDir FFolder;
  String FDatabase;
  String FServer;  // the connection string to the server's own database
  String FConnectionString;
};

// Value-parameterized data tests run once per backend; names read ".../SQLite".
inline const char* const kBackends[] = {"SQLite", "PostgreSQL"};

}  // namespace orv::test

// Skips the test (with the reason) when its database server is not running here.
#define ORV_REQUIRE_DATABASE(db)                                                     \
  if (!(db).Available())                                                             \
  GTEST_SKIP() << "no PostgreSQL server: tools/test.sh starts one (ORV_PG_CONNECTION)"
