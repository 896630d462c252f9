/*
 * Checks connection text at two levels. ReadConnectionString splits the text into pairs that keep
 * their order, with outer spaces and quotes removed, and ConnectionStringValue looks a key up
 * among them. MapConnectionString takes the same kind of text and picks a Qt SQL driver from its
 * Provider, then fills in the host, port, database and user as that driver wants them. Malformed
 * text and providers without a driver raise EDatabaseError.
 */
#include "platform/data/connectionstring.h"
#include "platform/data/db.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {

TEST(ConnectionStringReader, KeysValuesAndQuotes) {
  const auto pairs = ReadConnectionString(
      " Provider = SQLite ;;Data Source=\"a;b.db\";Password='it''s';Extended Properties=");
  // Four pairs, not five: the empty part between the two semicolons is skipped, while a key with
  // nothing after its equals sign is kept with an empty value.
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[0], std::make_pair(String("Provider"), String("SQLite")));
  EXPECT_EQ(pairs[1].second, "a;b.db");
  EXPECT_EQ(pairs[2].second, "it's");
  EXPECT_EQ(pairs[3].second, "");
  EXPECT_EQ(ConnectionStringValue(pairs, "data source"), "a;b.db");
  // A repeated key is matched without regard to case, and the last one wins.
  EXPECT_EQ(ConnectionStringValue(ReadConnectionString("A=1;a=2"), "A"), "2");
  EXPECT_TRUE(ReadConnectionString("").empty());
}

TEST(ConnectionStringReader, RejectsMalformedText) {
  for (const char* text : {"Provider", "=x", "A=\"open", "A='x' y;", "A=1;junk;B=2"})
    EXPECT_THROW(ReadConnectionString(QString::fromLatin1(text)), EDatabaseError) << text;
}

TEST(ConnectionStringMapping, SQLiteIsTheDefaultAndFilesAreTakenFromTheCurrentFolder) {
  TSqlConnectionSettings s = MapConnectionString("Provider=SQLite;Data Source=parts.db");
  EXPECT_EQ(s.DriverName, "QSQLITE");
  EXPECT_EQ(s.DatabaseName, QDir::current().absoluteFilePath("parts.db"));
  EXPECT_FALSE(s.ReadOnly);
  s = MapConnectionString("Data Source=:memory:;Mode=Read");
  EXPECT_EQ(s.DriverName, "QSQLITE");
  EXPECT_EQ(s.DatabaseName, ":memory:");
  EXPECT_TRUE(s.ReadOnly);
}

TEST(ConnectionStringMapping, PostgreSQLAndODBC) {
  TSqlConnectionSettings s = MapConnectionString(
      "Provider=PostgreSQL;Data Source=db.local:5433;Initial Catalog=shop;User ID=nc;"
      "Password=pw;Persist Security Info=False");
  EXPECT_EQ(s.DriverName, "QPSQL");
  EXPECT_EQ(s.HostName, "db.local");
  EXPECT_EQ(s.Port, 5433);
  EXPECT_EQ(s.DatabaseName, "shop");
  EXPECT_EQ(s.UserName, "nc");
  EXPECT_EQ(s.Password, "pw");
  // Without a port after the host, Port is -1, which Qt reads as the driver's default.
  EXPECT_EQ(MapConnectionString("Provider=PostgreSQL;Data Source=h").Port, -1);
  EXPECT_THROW(MapConnectionString("Provider=PostgreSQL;Data Source=h:x"), EDatabaseError);
  s = MapConnectionString("Provider=MSDASQL.1;DSN=Parts");
  EXPECT_EQ(s.DriverName, "QODBC");
  EXPECT_EQ(s.DatabaseName, "Parts");
  s = MapConnectionString("Provider=ODBC;Driver={SQLite3};Database=x.db");
  EXPECT_EQ(s.DatabaseName, "Driver={SQLite3};Database=x.db");
}

TEST(ConnectionStringMapping, ProvidersWithoutADriverAreNamed) {
  try {
    MapConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Provider 'Microsoft.Jet.OLEDB.4.0' is not available here");
  }
  EXPECT_THROW(MapConnectionString("Provider=SQLOLEDB;Data Source=srv"), EDatabaseError);
}

}  // namespace
