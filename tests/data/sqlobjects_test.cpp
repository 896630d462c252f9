/*
 * Checks that PostgreSQL's composite and array values survive the way from their text form to
 * object fields and back. The first three tests call the parsers and writers directly and need no
 * server. The fixture's tests fill tables with plain SQL, open them through datasets and read
 * members and elements as fields; where they change values, a separate query then has PostgreSQL
 * itself show what was stored. Without a server they are skipped.
 */
#include "platform/data/sqlobjects.h"

#include "platform/data/adodataset.h"
#include "platform/data/db.h"
#include "platform/data/fields_object.h"
#include "platform/data/sqlvalues.h"
#include "tests/data/test_databases.h"

#include <gtest/gtest.h>

#include <memory>

using namespace orv;

namespace {

// The elements as one text: NULL for a null, the others in brackets.
String Shown(const std::vector<TObjectElement>& Elements) {
  // The brackets keep three look-alikes apart: a null is NULL, an empty text is [] and the word
  // itself is [NULL].
  QStringList parts;
  for (const TObjectElement& element : Elements)
    parts << (element ? u'[' + *element + u']' : QStringLiteral("NULL"));
  return parts.join(u',');
}

// A composite's attributes, or an array's elements.
TEST(ObjectTexts, TextFormsGiveTheirElements) {
  // In a composite nothing between separators is a null, so "()" holds one null and "(,)" two,
  // while a quoted nothing is an empty text. Blanks count in a composite but are trimmed around an
  // unquoted array element, where the bare word NULL in either case is the null. Only one level is
  // taken apart: "{{1,2},{3,4}}" gives the texts {1,2} and {3,4}, and bounds such as "[0:1]=" are
  // dropped.
  const struct {
    const char* Text;  // a composite where it opens with "("
    const char* Elements;
  } cases[] = {
      {"(1,Elm)", "[1],[Elm]"},
      {"(,)", "NULL,NULL"},
      {"()", "NULL"},
      {"(\"\",x)", "[],[x]"},
      {"(\"a,b\",\"say \"\"hi\"\"\")", "[a,b],[say \"hi\"]"},
      {"(\"back\\\\slash\",\\))", "[back\\slash],[)]"},
      {"( 1 ,x)", "[ 1 ],[x]"},
      {"  (1)  ", "[1]"},
      {"(\"(2,\"\"x\"\")\",\"{1,2}\")", "[(2,\"x\")],[{1,2}]"},
      {"{}", ""},
      {"{1,2,3}", "[1],[2],[3]"},
      {"{NULL,null,\"NULL\"}", "NULL,NULL,[NULL]"},
      {"{ a b , c }", "[a b],[c]"},
      {"{\"x,y\",\"q\\\"t\",\"\"}", "[x,y],[q\"t],[]"},
      {"{{1,2},{3,4}}", "[{1,2}],[{3,4}]"},
      {"[0:1]={5,6}", "[5],[6]"},
      {"{\"(1,\\\"Elm\\\")\"}", "[(1,\"Elm\")]"},
      {"{a\\,b}", "[a,b]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const String text = c.Text;
    // The first character after blanks picks the parser, so a text opening with "[" or "{" goes to
    // the array one.
    EXPECT_EQ(Shown(text.trimmed().startsWith(u'(') ? ParseCompositeText(text)
                                                    : ParseArrayText(text)),
              c.Elements);
  }
  // A quoted text that looks like an array is no sub-array.
  std::vector<bool> subArrays;
  // Both elements come out as plain texts of the same look; the flags alone tell the array {1}
  // from the quoted text {2}.
  EXPECT_EQ(Shown(ParseArrayText("{{1},\"{2}\"}", &subArrays)), "[{1}],[{2}]");
  EXPECT_EQ(subArrays, std::vector<bool>({true, false}));
}

TEST(ObjectTexts, MalformedTextsAreRefusedWithTheirText) {
  // Array names the parser to call, since a text such as "" or "1,2" shows no kind of its own.
  const struct {
    bool Array;
    const char* Text;
  } cases[] = {
      {false, ""},        {false, "("},      {false, "1,2"},   {false, "(1,2"},
      {false, "(\"1)"},   {false, "(1)x"},   {false, "(1\\"},  {true, ""},
      {true, "{"},        {true, "{1,}"},    {true, "{,1}"},   {true, "{1 2"},
      {true, "{1}x"},     {true, "{{1}"},    {true, "[1:2]{1}"}, {true, "{\"a}"},
      {true, "{a\"b\"}"}, {true, "1,2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    try {
      c.Array ? ParseArrayText(c.Text) : ParseCompositeText(c.Text);
      // FAIL returns from the test, so the cases after an accepted text are not tried.
      FAIL() << "accepted";
    } catch (const EDatabaseError& e) {
      // The message names the kind and repeats the whole text, as in: Malformed array value:
      // "{1,}".
      EXPECT_EQ(e.Message(), QStringLiteral("Malformed %1 value: \"%2\"")
                                 .arg(c.Array ? "array" : "composite", c.Text));
    }
  }
}

// What is written is read back as it was.
TEST(ObjectTexts, WrittenTextsReadBack) {
  // Each element is one that plain joining with commas would lose or change: a separator inside, a
  // null, a quote and a backslash, an empty text, the word NULL as text, and outer blanks.
  const std::vector<TObjectElement> elements = {String("a,b"), std::nullopt, String("q\"t\\"),
                                                String(""), String("NULL"), String(" x ")};
  EXPECT_EQ(ParseCompositeText(CompositeText(elements)), elements);
  EXPECT_EQ(ParseArrayText(ArrayText(elements)), elements);
}

// The rows are chosen for their edges. Ann has a home with quotes and a comma in its street, three
// phones with a null between them and one further address; Bob has a null home, an empty phones
// array and null homes.
class PostgreSQLObjects : public testing::Test {
protected:
  void SetUp() override {
    if (!FDatabase.Available()) GTEST_SKIP() << "no PostgreSQL server";
    FConnection.SetConnectionString(FDatabase.ConnectionString());
    for (const char* sql :
         {"create type address as (street varchar(30), zip integer, checked boolean)",
          "create table people (id integer primary key, name text, home address,"
          " phones varchar(12)[], homes address[])",
          "insert into people values (1, 'Ann', row('Elm \"1\", left', 1234, true),"
          " array['555', null, '0,1'], array[row('A', 1, false)::address])",
          "insert into people values (2, 'Bob', null, '{}', null)",
          "create table grids (cells integer[], tags text[], blobs bytea[])",
          "insert into grids values ('{{1,2},{3,4}}', '{\"{x}\",y}',"
          " array['\\x01ff'::bytea])"}) {
      int affected = 0;
      FConnection.Execute(sql, affected);
    }
  }

  // The query comes back closed with both options already set, so the caller's Open makes the
  // fields in that shape. The order by id puts Ann first and Bob second, which the tests count on.
  std::unique_ptr<TADOQuery> People(bool ObjectView, bool SparseArrays) {
    auto query = std::make_unique<TADOQuery>(nullptr);
    query->SetConnection(&FConnection);
    query->SetObjectView(ObjectView);
    query->SetSparseArrays(SparseArrays);
    query->SQL()->SetText("select id, name, home, phones, homes from people order by id");
    return query;
  }

  // Declared first so that it is destroyed last, after FConnection has let go of the database.
  test::TTestDatabase FDatabase{"PostgreSQL"};
  TADOConnection FConnection{nullptr};
};

// Full names show the nesting, as in "homes[0].street"; only the fields in the dataset's own list
// appear, so in object view the members are left out.
String Listed(TDataSet* DataSet) {
  QStringList names;
  for (int i = 0; i < DataSet->Fields()->Count(); ++i)
    names << DataSet->Fields()->Fields(i)->FullName();
  return names.join(u',');
}

// Composite columns open as ADT fields with a member per attribute, array columns as array
// fields with an element field per element the longest array holds; ObjectView and
// SparseArrays shape them as they shape any object fields.
TEST_F(PostgreSQLObjects, CompositeAndArrayColumnsOpenAsObjectFields) {
  // The longest phones array is Ann's with three elements and the longest homes array has one,
  // hence phones[0] to phones[2] but only homes[0]. Sparse arrays get no element fields, though
  // the composite keeps its members.
  const struct {
    const char* Name;
    bool ObjectView, SparseArrays;
    const char* Fields;
  } cases[] = {
      {"flat", false, false,
       "id,name,home,home.street,home.zip,home.checked,phones,phones[0],phones[1],phones[2],"
       "homes,homes[0],homes[0].street,homes[0].zip,homes[0].checked"},
      {"object view", true, false, "id,name,home,phones,homes"},
      {"flat, sparse", false, true, "id,name,home,home.street,home.zip,home.checked,phones,homes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto people = People(c.ObjectView, c.SparseArrays);
    people->Open();
    EXPECT_EQ(Listed(people.get()), c.Fields);
    auto* home = Is<TADTField>(people->FieldByName("home"));
    auto* phones = Is<TArrayField>(people->FieldByName("phones"));
    ASSERT_TRUE(home && phones);
    EXPECT_EQ(home->FieldCount(), 3);
    EXPECT_EQ(phones->FieldCount(), c.SparseArrays ? 0 : 3);
    // Members are found by their dotted names in object view too, where the list above does not
    // show them.
    EXPECT_EQ(people->FieldByName("home.street")->DataType(), ftWideString);
    EXPECT_EQ(people->FieldByName("home.street")->Size(), 30);
    EXPECT_EQ(people->FieldByName("home.zip")->AsInteger(), 1234);
    EXPECT_TRUE(people->FieldByName("home.checked")->AsBoolean());
    // FieldValues goes by position from 0, so it reads the street here and, for phones, works even
    // where sparse arrays have no element fields.
    EXPECT_EQ(home->FieldValues(0).AsString(), "Elm \"1\", left");
    EXPECT_EQ(phones->FieldValues(0).AsString(), "555");
    EXPECT_TRUE(VarIsNull(phones->FieldValues(1)));
    EXPECT_EQ(phones->FieldValues(2).AsString(), "0,1");
    if (!c.SparseArrays) {
      EXPECT_EQ(people->FieldByName("phones[2]")->AsString(), "0,1");
      EXPECT_EQ(people->FieldByName("homes[0].street")->AsString(), "A");
      EXPECT_FALSE(people->FieldByName("homes[0].checked")->AsBoolean());
    }
    // A clone has the same members.
    TADODataSet clone(nullptr);
    clone.Clone(people.get());
    EXPECT_EQ(clone.FieldByName("home.zip")->AsInteger(), 1234);
    // On Bob's record the same field objects show the other extremes: a null composite makes its
    // members null, and an element past the end of an empty array reads as null.
    people->Next();
    EXPECT_TRUE(home->IsNull());
    EXPECT_TRUE(people->FieldByName("home.zip")->IsNull());
    EXPECT_TRUE(VarIsNull(phones->FieldValues(0)));
  }
}

// A many-dimensional array holds its rows as arrays; a text that looks like one stays a text;
// binary elements are bytes. All are written back as they were.
TEST_F(PostgreSQLObjects, ManyDimensionalArraysHoldArrays) {
  TADOTable grids(nullptr);
  grids.SetConnection(&FConnection);
  grids.SetTableName("grids");
  grids.Open();
  auto* cells = Is<TArrayField>(grids.FieldByName("cells"));
  auto* tags = Is<TArrayField>(grids.FieldByName("tags"));
  ASSERT_TRUE(cells && tags);
  // Indexes count from 0: element 1 of {{1,2},{3,4}} is the row {3,4}, and its element 0 is 3.
  EXPECT_EQ(cells->FieldValues(1).GetElement({0}).AsInteger(), 3);
  EXPECT_EQ(tags->FieldValues(0).AsString(), "{x}");
  auto* blobs = Is<TArrayField>(grids.FieldByName("blobs"));
  ASSERT_NE(blobs, nullptr);
  EXPECT_EQ(VariantToBytes(blobs->FieldValues(0)), QByteArray("\x01\xff", 2));
  grids.Edit();
  tags->SetFieldValues(1, Variant(String("z")));
  // The length is given because the first byte is zero, which would end a C string at once.
  blobs->SetFieldValues(0, BytesToVariant(QByteArray("\x00\x7f", 2)));
  grids.Post();
  TADOQuery query(nullptr);
  query.SetConnection(&FConnection);
  // PostgreSQL counts array elements from 1, so blobs[1] is the element set through index 0 above.
  // The untouched cells must come back unchanged, and {x} still quoted as a text.
  query.SQL()->SetText(
      "select cells::text || tags::text || encode(blobs[1], 'hex') from grids");
  query.Open();
  EXPECT_EQ(query.Fields()->Fields(0)->AsString(), "{{1,2},{3,4}}{\"{x}\",z}007f");
}

// Members and elements changed, posted, inserted and deleted reach the table: what PostgreSQL
// itself reads back is what was written.
TEST_F(PostgreSQLObjects, ObjectValuesAreWrittenBack) {
  auto people = People(false, false);
  people->Open();
  people->Edit();
  people->FieldByName("home.street")->SetAsString("Oak \\ \"2\"");
  people->FieldByName("home.zip")->Clear();
  people->FieldByName("phones[1]")->SetAsString("777");
  people->FieldByName("homes[0].checked")->SetAsBoolean(true);
  people->Post();
  people->Next();
  people->Edit();
  // Bob's home was null as a whole; setting one member is enough to make it a composite.
  people->FieldByName("home.zip")->SetAsInteger(99);
  people->Post();
  people->Append();
  people->FieldByName("id")->SetAsInteger(3);
  auto* phones = Is<TArrayField>(people->FieldByName("phones"));
  ASSERT_NE(phones, nullptr);
  // Only the first of the three element fields is set; the new row is stored with nulls for the
  // others, shown as "1,-,-" below.
  phones->SetFieldValues(0, Variant(String("1")));
  people->Post();
  // Reads with a query of its own, so the answer comes from the table and not from the records
  // people holds; several rows are joined with "|".
  const auto stored = [&](const char* sql) {
    TADOQuery query(nullptr);
    query.SetConnection(&FConnection);
    query.SQL()->SetText(QLatin1String(sql));
    query.Open();
    QStringList rows;
    for (; !query.Eof(); query.Next()) rows << query.Fields()->Fields(0)->AsString();
    return rows.join(u'|');
  };
  EXPECT_EQ(stored("select (home).street || '/' || coalesce((home).zip::text, 'null')"
                   " from people where id = 1"),
            "Oak \\ \"2\"/null");
  // The result holds three phones, not four: the last comma belongs to the element "0,1". A null
  // would show as "-".
  EXPECT_EQ(stored("select array_to_string(phones, ',', '-') || '/' || homes[1].checked::text"
                   " from people order by id limit 1"),
            "555,777,0,1/true");
  EXPECT_EQ(stored("select (home).zip::text from people where id = 2"), "99");
  EXPECT_EQ(stored("select array_to_string(phones, ',', '-') from people where id = 3"), "1,-,-");
  people->First();
  people->Delete();
  EXPECT_EQ(stored("select id::text from people order by id"), "2|3");
}
}  // namespace
