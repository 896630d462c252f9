// Names and texts the data layer puts into SQL: crafted table and procedure names stay names,
// the dates it writes and reads back, the comments after a statement, and the one wait for a
// locked SQLite file.

#include "platform/classes/strings.h"
#include "platform/data/adodataset.h"
#include "platform/data/fielddefs.h"
#include "platform/data/sqlcatalog.h"
#include "platform/data/sqlvalues.h"
#include "platform/rtl/dateutils.h"
#include "tests/data/test_databases.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace orv;

namespace {

// A table whose name would end the statement and drop another table, were it spliced in.
const char* const CraftedName = "\"t\"; drop table x; --\"";

// Each test starts from a new database with two tables: x, holding 1 and 2, which the crafted name
// would drop, and the crafted table, holding (1, 'one'). The parameter names the backend.
class SqlNamesTest : public testing::TestWithParam<const char*> {
protected:
  void SetUp() override {
    // A skip returns from SetUp here, before FConnection is made; GoogleTest then passes over the
    // test's body, which would otherwise dereference a null connection.
    ORV_REQUIRE_DATABASE(FDatabase);
    FConnection = std::make_unique<TADOConnection>(nullptr);
    FConnection->SetConnectionString(FDatabase.ConnectionString());
    FConnection->Open();
    Run("create table x (a integer)");
    Run("insert into x values (1), (2)");
    Run("create table " + Quoted(CraftedName) + " (id integer primary key, name varchar(20))");
    Run("insert into " + Quoted(CraftedName) + " values (1, 'one')");
  }

  void Run(const String& sql) {
    int affected = 0;
    FConnection->Execute(sql, affected);
  }
  String Quoted(const char* name) const {
    return QuoteIdentifier(FConnection->SqlConnection(), QString::fromUtf8(name));
  }
  // The table's text goes into the statement as it stands, so the caller passes a plain name or
  // one made by Quoted.
  int Count(const String& table) {
    TADOQuery query(nullptr);
    query.SetConnection(FConnection.get());
    query.SQL()->SetText("select count(*) as n from " + table);
    query.Open();
    return query.Fields()->Fields(0)->AsInteger();
  }

  // Declared before FConnection and so destroyed after it: the connection is closed before the
  // database goes.
  test::TTestDatabase FDatabase{GetParam()};
  std::unique_ptr<TADOConnection> FConnection;
};

INSTANTIATE_TEST_SUITE_P(Backends, SqlNamesTest, testing::ValuesIn(test::kBackends),
                         test::CaseName());

// Takes the crafted name through opening, editing, appending, deleting, index and field look-ups,
// schema rowsets and a procedure call, then looks at what is left in both tables.
TEST_P(SqlNamesTest, ACraftedTableNameTouchesOnlyItsTable) {
  TADOTable table(nullptr);
  table.SetConnection(FConnection.get());
  table.SetTableName(QString::fromUtf8(CraftedName));
  table.Open();
  EXPECT_EQ(table.RecordCount(), 1);
  table.Edit();
  table.FieldByName("name")->SetAsString("uno");
  table.Post();
  table.Append();
  table.FieldByName("id")->SetAsInteger(2);
  table.FieldByName("name")->SetAsString("two");
  table.Post();
  // Append left the cursor on the new record, so First is needed for the delete to take row 1, by
  // now 'uno', and leave (2, 'two').
  table.First();
  table.Delete();
  table.IndexDefs()->Update();
  EXPECT_EQ(table.IndexDefs()->Count(), 1);
  TStringList names;
  FConnection->GetFieldNames(QString::fromUtf8(CraftedName), &names);
  ASSERT_EQ(names.Count(), 2);
  EXPECT_EQ(names.Strings(1), QStringLiteral("name"));
  TADODataSet schema(nullptr);
  // No rows are checked here: the schema calls pass by raising nothing while a table of this name
  // exists.
  FConnection->OpenSchema(siColumns, Variant(), Variant(), &schema);
  FConnection->OpenSchema(siIndexes, Variant(), Variant(), &schema);
  table.Close();

  TADOStoredProc procedure(nullptr);
  procedure.SetConnection(FConnection.get());
  // No procedure has this name, so Open must fail with a database error, and without running the
  // drop inside the name.
  procedure.SetProcedureName(QString::fromUtf8(CraftedName));
  EXPECT_THROW(procedure.Open(), EDatabaseError);

  EXPECT_EQ(Count("x"), 2);
  TADOQuery rows(nullptr);
  rows.SetConnection(FConnection.get());
  rows.SQL()->SetText("select name from " + Quoted(CraftedName));
  rows.Open();
  EXPECT_EQ(rows.RecordCount(), 1);
  EXPECT_EQ(rows.Fields()->Fields(0)->AsString(), QStringLiteral("two"));
}

TEST(SqlNames, QuotesAreDoubledWhateverTheFirstCharacter) {
  const std::unique_ptr<sql::TSqlConnection> sqlite(
      sql::SqlSupport().NewConnection("QSQLITE", "quote-test"));
  // Without a connection (a dataset whose connection is closed), in double quotes as well.
  for (const sql::TSqlConnection* db : {sqlite.get(), static_cast<sql::TSqlConnection*>(nullptr)}) {
    SCOPED_TRACE(db ? "SQLite" : "no connection");
    EXPECT_EQ(QuoteIdentifier(db, "parts"), QStringLiteral("\"parts\""));
    // A name that already begins and ends with a quote is not taken for a quoted one: its two
    // quotes are doubled and a new pair is put around them.
    EXPECT_EQ(QuoteIdentifier(db, "\"t\""), QStringLiteral("\"\"\"t\"\"\""));
    EXPECT_EQ(QuoteIdentifier(db, "a\"b"), QStringLiteral("\"a\"\"b\""));
    // A point parts schema and table, each quoted by itself.
    EXPECT_EQ(QuoteIdentifier(db, "public.parts"), QStringLiteral("\"public\".\"parts\""));
  }
}

struct TDateTextCase {
  const char* Text;
  bool Valid;
  const char* Written;  // SqlDateText of what was read, as a date and time
};

TEST(SqlNames, DateTextsReadAndWritten) {
  // The date comes year first, then a blank or a T and a time; missing parts are zero and .25 is
  // 250 milliseconds. A day that does not exist, an offset, the month-first form and an empty text
  // are refused.
  const TDateTextCase cases[] = {
      {"2021-01-01 00:00:00", true, "2021-01-01 00:00:00"},
      {"2021-02-01 12:30", true, "2021-02-01 12:30:00"},
      {"2021-02-01T12:30:05.25", true, "2021-02-01 12:30:05.250"},
      {"2021-02-01", true, "2021-02-01 00:00:00"},
      {"1850-06-15 18:00:00", true, "1850-06-15 18:00:00"},
      {"2021-02-30", false, ""},
      {"2021-02-01 12:30:00+02:00", false, ""},
      {"2/1/2021 12:30:00 PM", false, ""},
      {"", false, ""},
  };
  for (const TDateTextCase& c : cases) {
    TDateTime value = 0;
    EXPECT_EQ(TrySqlDateText(QString::fromUtf8(c.Text), value), c.Valid) << c.Text;
    if (c.Valid) {
      EXPECT_EQ(SqlDateText(value), QString::fromUtf8(c.Written)) << c.Text;
    }
  }
  TDateTime time = 0;
  ASSERT_TRUE(TrySqlDateText("12:30:15", time));
  EXPECT_EQ(SqlDateText(time, ftTime), QStringLiteral("12:30:15"));
  // Half a day added makes noon, which ftDate leaves out.
  EXPECT_EQ(SqlDateText(EncodeDate(2021, 3, 5) + 0.5, ftDate), QStringLiteral("2021-03-05"));
}

TEST(SqlNames, TrailingCommentsAreLeftOut) {
  EXPECT_EQ(WithoutTrailingComments("select 1 -- one"), QStringLiteral("select 1"));
  EXPECT_EQ(WithoutTrailingComments("select 1; /* a */ -- b\n  "), QStringLiteral("select 1"));
  // Two dashes within quotes are text, so the cut starts at the second pair.
  EXPECT_EQ(WithoutTrailingComments("select '--' -- c"), QStringLiteral("select '--'"));
  // A comment in front and the semicolon between two statements are not trailing, so the text
  // stays whole.
  EXPECT_EQ(WithoutTrailingComments("-- c\nselect 1; select 2"),
            QStringLiteral("-- c\nselect 1; select 2"));
  EXPECT_EQ(WithoutTrailingComments("select \"a--b\" from t"),
            QStringLiteral("select \"a--b\" from t"));
}

// Another connection holds the file: a read waits the connection's timeout once, not once for
// a column-type look-up and again for the rows.
TEST(SqlNames, ALockedFileIsWaitedForOnce) {
  test::TTestDatabase database("SQLite");
  TADOConnection holder(nullptr), reader(nullptr);
  holder.SetConnectionString(database.ConnectionString());
  int affected = 0;
  holder.Execute("create table parts (id integer primary key, name text)", affected);
  // An exclusive transaction keeps other connections from reading the file until the rollback.
  holder.Execute("begin exclusive", affected);
  reader.SetConnectionString(database.ConnectionString());
  reader.SetConnectionTimeout(1);
  TADOTable table(nullptr);
  table.SetConnection(&reader);
  table.SetTableName("parts");
  QElapsedTimer timer;
  timer.start();
  EXPECT_THROW(table.Open(), EDatabaseError);
  // One wait takes about 1000 ms and two would take about 2000, so 1900 tells them apart.
  EXPECT_LT(timer.elapsed(), 1900);
  holder.Execute("rollback", affected);
}

}  // namespace
