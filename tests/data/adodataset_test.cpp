/*
 * Exercises queries, tables, commands and stored procedures on a small parts database and checks
 * records, fields, events and what reaches the store. Most tests open a dataset, move or edit
 * through its cursor, and then open a second query, since only that shows what was really stored.
 * Edits follow one path: Edit, Insert or Append, then field values, then Post or Cancel, and a
 * failed Post leaves the record in its edit state. Later tests add filters, sorting, constraints,
 * calculated and lookup fields, data links and master-detail pairs on the same records.
 */
#include "platform/classes/lists.h"
#include "platform/classes/strings.h"
#include "platform/data/adodataset.h"
#include "platform/data/constraints.h"
#include "platform/data/datasource.h"
#include "platform/data/fielddefs.h"
#include "platform/data/sqlvalues.h"
#include "tests/case_names.h"
#include "tests/data/parts_database.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace orv;

namespace {

// The expected values rest on three parts from the base fixture, in id order: bolt with qty 5 from
// supplier 1, Nut with 7 from supplier 2, and washer with a null qty from supplier 1. The
// suppliers are Acme (1) and Brill (2). The capital N matters to the tests on case.
class ADODataSetTest : public test::PartsDatabase {};

// Every TEST_P of this fixture runs once per backend, including those in the later unnamed
// namespaces.
INSTANTIATE_TEST_SUITE_P(Backends, ADODataSetTest, testing::ValuesIn(test::kBackends),
                         test::CaseName());

TEST_P(ADODataSetTest, OpensIteratesAndReadsByNameAndFieldValues) {
  auto query = Query("select * from parts order by id");
  query->Open();
  EXPECT_EQ(query->State(), dsBrowse);
  EXPECT_EQ(query->RecordCount(), 3);
  EXPECT_EQ(query->FieldCount(), 4);
  EXPECT_TRUE(query->Bof());
  // Names walks the cursor to the end, which the Eof check relies on. Code that needs a certain
  // record afterwards has to move there again, as First does below.
  EXPECT_EQ(Names(query.get()), "bolt,Nut,washer");
  EXPECT_TRUE(query->Eof());
  query->First();
  EXPECT_EQ(query->FieldValues("qty").AsInteger(), 5);
  EXPECT_EQ(query->FieldByName("QTY")->AsInteger(), 5);
  // Several names separated by semicolons give an array variant whose elements follow the order of
  // the names.
  const Variant pair = query->FieldValues("name;qty");
  EXPECT_EQ(pair.GetElement({0}).AsString(), "bolt");
  EXPECT_EQ(pair.GetElement({1}).AsInteger(), 5);
  query->Last();
  EXPECT_TRUE(query->FieldByName("qty")->IsNull());
  // A null reads as 0 through AsInteger, so only IsNull tells it from a stored zero.
  EXPECT_EQ(query->FieldByName("qty")->AsInteger(), 0);
  // From the third record only two steps back are possible. MoveBy returns the steps really taken,
  // -2, and Bof is set because the move ran into the start.
  EXPECT_EQ(query->MoveBy(-5), -2);
  EXPECT_TRUE(query->Bof());
  EXPECT_EQ(query->RecNo(), 1);
  try {
    query->FieldByName("colour");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'colour' not found");
  }
  query->Close();
  // The fields were made by Open and go with Close, and the record count cannot be asked for
  // without an open dataset.
  EXPECT_EQ(query->FieldCount(), 0);
  EXPECT_THROW(query->RecordCount(), EDatabaseError);
}

TEST_P(ADODataSetTest, LocateAndLookup) {
  auto query = Query("select * from parts order by id");
  query->Open();
  // Without options the comparison respects case and takes the whole value, so "nut" misses "Nut".
  // The two options below loosen one rule each.
  EXPECT_FALSE(query->Locate("name", Variant("nut"), {}));
  EXPECT_TRUE(query->Locate("name", Variant("nut"), {loCaseInsensitive}));
  EXPECT_EQ(query->RecNo(), 2);
  EXPECT_TRUE(query->Locate("name", Variant("wa"), {loPartialKey}));
  EXPECT_EQ(query->RecNo(), 3);
  // Two key fields need an array of two values, given in the order of the names: supplier 1 and
  // qty 5 meet in the bolt.
  EXPECT_TRUE(query->Locate("supplier;qty", VarArrayOf({Variant(1), Variant(5)}), {}));
  EXPECT_EQ(query->RecNo(), 1);
  // Null as a key matches a null field, unlike a comparison with null in SQL.
  EXPECT_TRUE(query->Locate("qty", Variant::Null(), {}));
  EXPECT_EQ(query->RecNo(), 3);
  EXPECT_EQ(query->Lookup("qty", Variant(7), "name").AsString(), "Nut");
  // Lookup reads from another record but leaves the cursor where the last Locate put it. When
  // nothing matches it returns Null and does not throw.
  EXPECT_EQ(query->RecNo(), 3);
  EXPECT_TRUE(VarIsNull(query->Lookup("qty", Variant(99), "name")));
}

TEST_P(ADODataSetTest, EditPostIsPersistedAndSeenByANewQuery) {
  auto query = Query("select id, name, qty from parts order by id");
  query->Open();
  // In browse state a field refuses to be written; Edit has to come first.
  EXPECT_THROW(query->FieldByName("qty")->SetAsInteger(1), EDatabaseError);
  query->Next();
  query->Edit();
  EXPECT_EQ(query->State(), dsEdit);
  query->FieldByName("qty")->SetAsInteger(70);
  query->SetFieldValues("name", Variant("nut"));
  query->Post();
  EXPECT_EQ(query->State(), dsBrowse);
  EXPECT_EQ(query->FieldByName("qty")->AsInteger(), 70);
  // A separate query reads the row from the store, whereas the first one could be showing just its
  // own copy.
  auto check = Query("select qty, name from parts where id = 2");
  check->Open();
  EXPECT_EQ(check->FieldByName("qty")->AsInteger(), 70);
  EXPECT_EQ(check->FieldByName("name")->AsString(), "nut");
  // Cancel forgets the change.
  query->Edit();
  query->FieldByName("qty")->SetAsInteger(1);
  query->Cancel();
  EXPECT_EQ(query->FieldByName("qty")->AsInteger(), 70);
}

// A column the table cannot do without and fills in by nothing of its own opens as a required
// field, in a table and in a query over it; a key or a default the store fills in does not.
TEST_P(ADODataSetTest, NotNullColumnsWithoutDefaultAreRequired) {
  // Four kinds of column: a key the store fills, a not-null one without default, a not-null one
  // with a default, and one that may be null. Only the second has to be given a value.
  Run("create table tools (id " + FDatabase.AutoKey() +
      ", name text not null, grade integer not null default 1, note text)");
  TADOTable table(nullptr);
  table.SetConnection(FConnection.get());
  table.SetTableName("tools");
  auto query = Query("select note, grade, name, id from tools");
  // The table and the query go through the same steps, so both find out from the store which
  // columns are required, though the query lists them in another order.
  for (TDataSet* dataSet : {static_cast<TDataSet*>(&table), static_cast<TDataSet*>(query.get())}) {
    dataSet->Open();
    for (const auto& [name, required] :
         {std::pair{"id", false}, {"name", true}, {"grade", false}, {"note", false}}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(dataSet->FieldByName(name)->Required(), required);
      EXPECT_EQ(dataSet->FieldDefs()->Find(name)->Required(), required);
    }
    dataSet->Append();
    dataSet->FieldByName("note")->SetAsString("x");
    // The refused record stays in insert state with its note, so setting the name is enough to
    // post it.
    EXPECT_THROW(dataSet->Post(), EDatabaseError);
    dataSet->FieldByName("name")->SetAsString("drill");
    dataSet->Post();
  }
  // Both datasets posted one row each without a grade. Finding 2 rows with grade 1 shows that the
  // unset column was left to the default and not written as null.
  auto check = Query("select count(*) from tools where grade = 1");
  check->Open();
  EXPECT_EQ(check->Fields()->Fields(0)->AsInteger(), 2);
}

TEST_P(ADODataSetTest, InsertAppendAndDeleteArePersisted) {
  auto query = Query("select * from parts order by id");
  query->Open();
  query->Next();
  // Insert puts the new record before the current one, so it becomes the second and stays there
  // after Post, although its id of 4 would sort it last.
  query->Insert();
  EXPECT_EQ(query->State(), dsInsert);
  query->FieldByName("name")->SetAsString("pin");
  query->Post();
  EXPECT_EQ(query->RecNo(), 2);
  EXPECT_EQ(query->FieldByName("id")->AsInteger(), 4);  // the key the store gave
  query->Append();
  query->FieldByName("name")->SetAsString("rivet");
  // 2^32 + 5 does not fit in 32 bits; a cut-off value would read back as 5 at the end of the test.
  query->FieldByName("qty")->SetAsLargeInt(4294967301LL);
  query->Post();
  EXPECT_EQ(query->RecNo(), 5);
  query->First();
  query->Delete();
  // After a delete the cursor stands on the record that followed, here the pin inserted between
  // bolt and Nut.
  EXPECT_EQ(query->FieldByName("name")->AsString(), "pin");
  query->Append();
  // The table's not-null column is a required field: the dataset refuses first, naming it.
  EXPECT_TRUE(query->FieldByName("name")->Required());
  EXPECT_FALSE(query->FieldByName("qty")->Required());
  // EUpdateError stands for an error from the store and is caught first. Reaching that handler
  // means that the dataset's own check let the empty name through.
  try {
    query->Post();
    FAIL();
  } catch (const EUpdateError&) {
    FAIL() << "reached the store";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'name' must have a value");
  }
  EXPECT_EQ(query->State(), dsInsert);
  // With the dataset's check switched off, the insert reaches the store, whose not-null rule now
  // refuses it. The error is then an EUpdateError that carries the driver's exception and, as its
  // context, the statement that failed.
  query->FieldByName("name")->SetRequired(false);
  try {
    query->Post();
    FAIL();
  } catch (const EUpdateError& e) {
    // SQLite says "NOT NULL constraint failed", PostgreSQL "violates not-null constraint".
    ASSERT_NE(dynamic_cast<const EADOError*>(e.OriginalException()), nullptr);
    EXPECT_EQ(e.OriginalException()->Message(), e.Message());
    EXPECT_TRUE(e.Context().startsWith("insert into")) << e.Context().toStdString();
    EXPECT_TRUE(e.Message().contains(
        QRegularExpression("not.null", QRegularExpression::CaseInsensitiveOption)))
        << e.Message().toStdString();
  }
  query->Cancel();
  auto check = Query("select name, qty from parts order by id");
  check->Open();
  // The new query sorts by id, so pin, shown second in the edited dataset, comes after washer
  // here. The deleted bolt and the cancelled record are missing.
  EXPECT_EQ(Names(check.get()), "Nut,washer,pin,rivet");
  check->Last();
  EXPECT_EQ(check->FieldByName("qty")->AsLargeInt(), 4294967301LL);
  EXPECT_EQ(check->FieldByName("qty")->DataType(), ftLargeint);
}

TEST_P(ADODataSetTest, ParametersAreBoundByName) {
  // The name appears three ways, but only the first is a placeholder: one is inside a string
  // literal and one inside a comment. Hence the count of 1.
  auto query = Query("select name from parts where qty >= :least and name <> ':least' "
                     "-- :comment\n order by id");
  ASSERT_EQ(query->Parameters()->Count(), 1);
  // With 6 as the limit only Nut with 7 is left: bolt has 5, and washer's null qty passes no
  // comparison. With 0 below, bolt and Nut pass.
  query->Parameters()->ParamByName("least")->SetValue(Variant(6));
  query->Open();
  EXPECT_EQ(Names(query.get()), "Nut");
  query->Close();
  // Parameter names ignore case, so LEAST sets the same parameter.
  query->Parameters()->SetParamValues("LEAST", Variant(0));
  query->Open();
  EXPECT_EQ(query->RecordCount(), 2);
  EXPECT_THROW(query->Parameters()->ParamByName("most"), EDatabaseError);

  auto insert = Query("insert into parts (name, qty) values (:name, :qty)");
  insert->Parameters()->ParamByName("name")->SetValue(Variant("x'); drop table parts; --"));
  // The type is set before the value, and the value is the decimal number's text, so a decimal
  // parameter is bound to a bigint column.
  insert->Parameters()->ParamByName("qty")->SetDataType(ftFMTBcd);
  insert->Parameters()->ParamByName("qty")->SetValue(Variant(BcdToStr(StrToBcd("12"))));
  EXPECT_EQ(insert->ExecSQL(), 1);
  EXPECT_EQ(insert->RowsAffected(), 1);
  auto check = Query("select count(*) as n from parts");
  check->Open();
  EXPECT_EQ(check->FieldByName("n")->AsInteger(), 4);
}

// Input is the statement as written, Text what has to come out of it, and Params the expected
// parameter names joined by commas.
struct TSqlCase {
  const char* Name;
  const char* Input;
  const char* Text;
  const char* Params;
};
ORV_CASE_PRINTS_ITS_NAME(TSqlCase)

class ParseSQLTest : public testing::TestWithParam<TSqlCase> {};

// Each placeholder becomes one question mark, while the list keeps one parameter per name,
// ignoring case: ":x + :X" gives "? + ?" but only x. Literals, quoted names, comments and the
// double colon of a cast stay as they are.
TEST_P(ParseSQLTest, ReplacesPlaceholdersOnly) {
  TParameters params;
  std::vector<String> names;
  EXPECT_EQ(params.ParseSQL(QString::fromLatin1(GetParam().Input), true, &names),
            QString::fromLatin1(GetParam().Text));
  QStringList found;
  for (int i = 0; i < params.Count(); ++i) found << params.Items(i)->Name();
  EXPECT_EQ(found.join(u','), QString::fromLatin1(GetParam().Params));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseSQLTest,
    testing::Values(
        TSqlCase{"Plain", "a = :x and b = :y_2", "a = ? and b = ?", "x,y_2"},
        TSqlCase{"Repeated", ":x + :X", "? + ?", "x"},
        TSqlCase{"Quoted", "':x' || \":y\" || :z", "':x' || \":y\" || ?", "z"},
        TSqlCase{"DoubledQuote", "'it'':s' = :v", "'it'':s' = ?", "v"},
        TSqlCase{"Comments", "-- :a\n/* :b */ :c", "-- :a\n/* :b */ ?", "c"},
        TSqlCase{"Cast", "x::int = :n", "x::int = ?", "n"},
        TSqlCase{"LoneColon", "a : b", "a : b", ""}),
    test::CaseName());

struct TQtyFilter : TObject {
  void Filter(TDataSet* DataSet, bool& Accept) {
    // AsInteger gives 0 for a null, so washer is rejected along with bolt, whose 5 is not above 5.
    // Only Nut passes.
    Accept = DataSet->FieldByName("qty")->AsInteger() > 5;
  }
};

TEST_P(ADODataSetTest, FilterEventRejectsRecords) {
  auto query = Query("select * from parts order by id");
  TQtyFilter filter;
  query->OnFilterRecord = Bind<&TQtyFilter::Filter>(&filter);
  query->SetFiltered(true);
  query->Open();
  EXPECT_EQ(query->RecordCount(), 1);
  EXPECT_EQ(Names(query.get()), "Nut");
  // Locate searches the accepted records only, so it misses the bolt although the query fetched
  // it.
  EXPECT_FALSE(query->Locate("name", Variant("bolt"), {}));
  query->SetFiltered(false);
  EXPECT_EQ(query->RecordCount(), 3);
}

TEST_P(ADODataSetTest, LookupFieldsShowTheLookedUpValue) {
  auto suppliers = Query("select * from suppliers");
  suppliers->Open();
  auto query = Query("select * from parts order by id");
  // A lookup field takes its value from another dataset: the record's supplier is searched in the
  // id column of suppliers and the company found there is shown. The field is attached with
  // SetDataSet last, once it is set up.
  TField* company = new TStringField(query.get());
  company->SetFieldName("company");
  company->SetFieldKind(fkLookup);
  company->SetLookupDataSet(suppliers.get());
  company->KeyFields = "supplier";
  company->LookupKeyFields = "id";
  company->LookupResultField = "company";
  company->SetDataSet(query.get());
  query->Open();
  // Four columns and the lookup field. A lookup field does not stop Open from making the column
  // fields, unlike the data fields made in FieldDefsTellTheColumnsOpenOrClosed.
  EXPECT_EQ(query->FieldCount(), 5);
  EXPECT_EQ(query->FieldValues("company").AsString(), "Acme");
  query->Next();
  EXPECT_EQ(company->AsString(), "Brill");
  query->Edit();
  // Refused even during an edit, since the value belongs to the other dataset.
  EXPECT_THROW(company->SetAsString("x"), EDatabaseError);
  query->Cancel();
  // The lookup dataset goes first, and the field has to read as null from then on and not reach
  // for the freed object.
  suppliers.reset();
  EXPECT_TRUE(company->IsNull());
}

TEST_P(ADODataSetTest, JoinsAreReadOnlyAndTablesAreWritable) {
  auto query = Query("select p.name, s.company from parts p join suppliers s on s.id = p.supplier");
  query->Open();
  // A row of the join comes from two tables, so there is no single table to write an edit to.
  EXPECT_FALSE(query->CanModify());
  EXPECT_THROW(query->Edit(), EDatabaseError);
  TADOTable table(nullptr);
  table.SetConnection(FConnection.get());
  table.SetTableName("suppliers");
  table.Open();
  EXPECT_TRUE(table.CanModify());
  table.Last();
  // The delete goes to the last supplier, which leaves one of the two records in the open table.
  table.Delete();
  EXPECT_EQ(table.RecordCount(), 1);
}

TEST_P(ADODataSetTest, RolledBackEditsAreGone) {
  auto query = Query("select * from parts order by id");
  query->Open();
  FConnection->BeginTrans();
  // The delete goes out on the connection's current transaction, so the rollback undoes it in the
  // store. The open query is not checked, as a rollback alone does not show what it still holds.
  query->Delete();
  FConnection->RollbackTrans();
  auto check = Query("select * from parts");
  check->Open();
  EXPECT_EQ(check->RecordCount(), 3);
}

TEST_P(ADODataSetTest, RequiredFieldsAndStaleRows) {
  auto query = Query("select * from parts order by id");
  query->Open();
  query->FieldByName("name")->SetRequired(true);
  query->Append();
  try {
    query->Post();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'name' must have a value");
  }
  query->Cancel();
  // The row is removed behind the open query, which still holds it as its first record. The later
  // update then matches no row, and Post reports that as an EUpdateError and does not pass over
  // it.
  Run("delete from parts where id = 1");
  query->Edit();
  query->FieldByName("qty")->SetAsInteger(1);
  EXPECT_THROW(query->Post(), EUpdateError);
}

}  // namespace

namespace {

// A column's declared SQLite type gives its field type by SQLite's own rules, not Qt's short list.
TEST(ADODataSetSQLite, DeclaredTypesFollowSQLiteRules) {
  // The pairs cover sizes, unsigned forms and types of several words. A plain "integer" gives a
  // 64-bit field because an SQLite integer can be that wide.
  const struct {
    const char* Declared;
    TFieldType Expected;
  } cases[] = {{"bigint", ftLargeint},        {"smallint", ftSmallint},
               {"unsigned big int", ftLargeint}, {"integer", ftLargeint},
               {"tinyint", ftShortint},       {"tinyint unsigned", ftByte},
               {"int2", ftSmallint},          {"smallint unsigned", ftWord},
               {"int unsigned", ftLongWord},
               {"double precision", ftFloat}, {"real", ftFloat},
               {"float", ftFloat},            {"varchar(20)", ftWideString},
               {"text", ftWideString}};
  test::TTestDatabase database("SQLite");
  TADOConnection connection(nullptr);
  connection.SetConnectionString(database.ConnectionString());
  String columns;
  // The columns are named c0, c1 and so on by their place in the table, so the loop below finds
  // the field for each case by the same index.
  for (size_t i = 0; i < std::size(cases); ++i)
    columns += QStringLiteral(", c%1 %2").arg(i).arg(QLatin1String(cases[i].Declared));
  int affected = 0;
  connection.Execute("create table t (id integer primary key" + columns + ")", affected);
  // The table has no rows, so the types must come from the declarations and not from stored
  // values, both with and without a where clause.
  for (const char* sql : {"select * from t", "select * from t where id = 0"}) {
    TADOQuery query(nullptr);
    query.SetConnection(&connection);
    query.SQL()->SetText(QLatin1String(sql));
    query.Open();
    for (size_t i = 0; i < std::size(cases); ++i)
      EXPECT_EQ(query.FieldByName(QStringLiteral("c%1").arg(i))->DataType(), cases[i].Expected)
          << cases[i].Declared;
  }
}

}  // namespace

namespace {

// Event handlers that hand each event to a callable of the test.
struct TDatasetEventRecorder : TObject {
  // Only events whose callable is set may be bound: calling an empty std::function throws
  // bad_function_call.
  std::function<void(TDataSet*, EDatabaseError*, TDataAction&)> Error;
  std::function<void(TField*)> Validate, Change;
  std::function<void(TField*, String&, bool)> GetText;
  std::function<void(TField*, const String&)> SetText;
  void OnError(TDataSet* D, EDatabaseError* E, TDataAction& A) { Error(D, E, A); }
  void OnValidate(TField* F) { Validate(F); }
  void OnChange(TField* F) { Change(F); }
  void OnGetText(TField* F, String& T, bool D) { GetText(F, T, D); }
  void OnSetText(TField* F, const String& T) { SetText(F, T); }
};

// A post that breaks the key: the error event decides what becomes of it.
TEST_P(ADODataSetTest, PostErrorEventFailsAbortsOrRetries) {
  auto query = Query("select id, name from parts order by id");
  query->Open();
  // The handler reads this by reference, so changing it between the posts changes what the handler
  // answers without binding it again.
  TDataAction answer = daFail;
  int calls = 0;
  String message;
  TDatasetEventRecorder recorder;
  recorder.Error = [&](TDataSet* DataSet, EDatabaseError* E, TDataAction& Action) {
    EXPECT_EQ(Action, daFail);
    message = E->Message();
    ++calls;
    Action = answer;
    // A retry posts the same record again. Without a new key it would break the same rule and
    // raise the event again, without end.
    if (Action == daRetry) DataSet->FieldByName("id")->SetAsInteger(40);
  };
  query->OnPostError = Bind<&TDatasetEventRecorder::OnError>(&recorder);
  // The id of 1 already belongs to the bolt, so each post fails in the store at its first try.
  auto append = [&] {
    query->Append();
    query->FieldByName("id")->SetAsInteger(1);
    query->FieldByName("name")->SetAsString("pin");
    query->Post();
  };
  answer = daFail;
  EXPECT_THROW(append(), EUpdateError);
  EXPECT_FALSE(message.isEmpty());
  // After a failure the record is still being inserted, so it must be cancelled before the next
  // append.
  EXPECT_EQ(query->State(), dsInsert);
  query->Cancel();
  answer = daAbort;
  // With daAbort the caller gets an EAbort in place of the update error.
  EXPECT_THROW(append(), EAbort);
  query->Cancel();
  answer = daRetry;
  append();
  // One event for each of the three appends: the retried post went through with id 40 and raised
  // no further event.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(query->State(), dsBrowse);
  auto check = Query("select name from parts where id = 40");
  check->Open();
  EXPECT_EQ(check->FieldByName("name")->AsString(), QStringLiteral("pin"));
}

// A required field left empty is a post error too.
TEST_P(ADODataSetTest, MissingRequiredValueGoesToThePostErrorEvent) {
  auto query = Query("select id, name from parts order by id");
  query->Open();
  String message;
  TDatasetEventRecorder recorder;
  // The action is left as it arrived, daFail, so Post still throws after the event has seen the
  // error.
  recorder.Error = [&](TDataSet*, EDatabaseError* E, TDataAction&) { message = E->Message(); };
  query->OnPostError = Bind<&TDatasetEventRecorder::OnError>(&recorder);
  query->FieldByName("name")->SetRequired(true);
  query->Append();
  EXPECT_THROW(query->Post(), EDatabaseError);
  EXPECT_EQ(message, QStringLiteral("Field 'name' must have a value"));
}

TEST_P(ADODataSetTest, FieldEventsValidateChangeAndGiveText) {
  auto query = Query("select id, name, qty from parts order by id");
  query->Open();
  TField* qty = query->FieldByName("qty");
  TField* name = query->FieldByName("name");
  int changes = 0;
  String set;
  TDatasetEventRecorder recorder;
  // During OnValidate the field already reads as the new value. An exception here keeps that value
  // out, so the field shows 5 again and OnChange is not called for it.
  recorder.Validate = [](TField* Sender) {
    if (Sender->AsInteger() < 0) DatabaseError("negative");
  };
  recorder.Change = [&](TField*) { ++changes; };
  // Text arrives already holding the value's own text. The flag tells text for display from text
  // for editing, so the suffix shows in DisplayText but not in Text.
  recorder.GetText = [](TField*, String& Text, bool DisplayText) {
    if (DisplayText) Text += QStringLiteral(" pcs");
  };
  // A set-text handler takes over the whole assignment. This one only notes the text and never
  // writes the field, so the name stays "bolt".
  recorder.SetText = [&](TField*, const String& Text) { set = Text; };
  qty->OnValidate = Bind<&TDatasetEventRecorder::OnValidate>(&recorder);
  qty->OnChange = Bind<&TDatasetEventRecorder::OnChange>(&recorder);
  qty->OnGetText = Bind<&TDatasetEventRecorder::OnGetText>(&recorder);
  name->OnSetText = Bind<&TDatasetEventRecorder::OnSetText>(&recorder);
  query->Edit();
  EXPECT_THROW(qty->SetAsInteger(-1), EDatabaseError);
  EXPECT_EQ(qty->AsInteger(), 5);
  qty->SetAsInteger(6);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(qty->DisplayText(), QStringLiteral("6 pcs"));
  EXPECT_EQ(qty->Text(), QStringLiteral("6"));
  name->SetText("screw");
  EXPECT_EQ(set, QStringLiteral("screw"));
  EXPECT_EQ(name->AsString(), QStringLiteral("bolt"));
  query->Cancel();
}

}  // namespace

namespace {

// A link that writes down what its source tells it.
class TRecordingLink : public TDataLink {
public:
  QStringList Log;
  String Update;  // given to the record by UpdateData

protected:
  void ActiveChanged() override { Log << (Active() ? "active" : "inactive"); }
  void EditingChanged() override { Log << (Editing() ? "editing" : "browsing"); }
  void DataSetChanged() override { Log << "changed"; }
  void DataSetScrolled(int) override { Log << "scrolled"; }
  void RecordChanged(TField* Field) override { Log << "record " + Field->FieldName(); }
  // Called as a record is about to be posted, the last chance for a control to hand over its
  // pending text. It does so only when the test has set one.
  void UpdateData() override {
    if (!Update.isEmpty()) DataSet()->FieldByName("name")->SetAsString(Update);
  }
};

TEST_P(ADODataSetTest, DataLinksFollowTheDataSetThroughTheirSource) {
  auto query = Query("select id, name from parts order by id");
  TDataSource source(nullptr);
  TRecordingLink link;
  // The link is joined to the source before the source has a dataset, so it has to learn of the
  // dataset's opening through the source alone.
  link.SetDataSource(&source);
  source.SetDataSet(query.get());
  EXPECT_FALSE(link.Active());
  query->Open();
  query->Next();
  query->Edit();
  query->FieldByName("name")->SetAsString("pin");
  link.Update = "peg";
  query->Post();
  // Open, Next, Edit and the field write give one entry each, and Post gives the last two. During
  // Post, UpdateData replaces "pin" with "peg", and that write adds no second "record name".
  EXPECT_EQ(link.Log.join(u','),
            QStringLiteral("active,scrolled,editing,record name,browsing,changed"));
  EXPECT_EQ(query->FieldByName("name")->AsString(), QStringLiteral("peg"));

  // Disabled controls hear nothing until they are enabled again.
  link.Log.clear();
  // The two moves in between are summed up in a single "changed" once the controls are enabled.
  query->DisableControls();
  query->First();
  query->Next();
  query->EnableControls();
  EXPECT_EQ(link.Log.join(u','), QStringLiteral("changed"));

  link.Log.clear();
  // To its links a disabled source looks like a closed dataset: they turn inactive, miss the move,
  // and turn active again when it is enabled.
  source.SetEnabled(false);
  query->Next();
  source.SetEnabled(true);
  query->Close();
  EXPECT_EQ(link.Log.join(u','), QStringLiteral("inactive,active,inactive"));
  EXPECT_EQ(link.RecordCount(), 0);
}

// A dataset freed before its source leaves the source and its links inactive.
TEST_P(ADODataSetTest, AFreedDataSetLeavesItsSource) {
  auto query = Query("select id from parts");
  TDataSource source(nullptr);
  TRecordingLink link;
  link.SetDataSource(&source);
  source.SetDataSet(query.get());
  query->Open();
  EXPECT_TRUE(link.Active());
  query.reset();
  // The source has to drop its pointer as the dataset dies; it would otherwise point at freed
  // memory.
  EXPECT_EQ(source.DataSet(), nullptr);
  EXPECT_FALSE(link.Active());
  EXPECT_EQ(source.State(), dsInactive);
}

}  // namespace

namespace {

TEST_P(ADODataSetTest, CommandsRunWithTheirParametersBound) {
  TADOCommand command(nullptr);
  // The command has neither a connection nor a text yet, so it cannot run.
  EXPECT_THROW(command.Execute(), EDatabaseError);
  command.SetConnection(FConnection.get());
  command.SetCommandText("update parts set qty = :qty where name = :name or name = :name");
  // Three placeholders, but two parameters: both uses of :name share one value.
  ASSERT_EQ(command.Parameters()->Count(), 2);
  command.Parameters()->ParamByName("qty")->SetValue(Variant(int64_t(4294967301)));
  command.Parameters()->ParamByName("name")->SetValue(Variant("bolt' or 1=1 --"));
  // Bound as one value, the text equals no name and changes 0 rows. Spliced into the statement,
  // its "or 1=1" would have matched every row.
  EXPECT_EQ(command.Execute(), 0);
  command.Parameters()->ParamByName("name")->SetValue(Variant("bolt"));
  int affected = -1;
  command.Execute(affected);
  EXPECT_EQ(affected, 1);
  // The command works synchronously, so it is back in its closed state by the time Execute
  // returns.
  EXPECT_EQ(command.States(), TObjectStates{stClosed});
  auto check = Query("select qty from parts where name = 'bolt'");
  check->Open();
  EXPECT_EQ(check->FieldByName("qty")->AsLargeInt(), 4294967301LL);
  command.SetCommandType(cmdStoredProc);
  // The text is an update and no procedure, so both backends refuse it under this command type.
  EXPECT_THROW(command.Execute(), EADOError);
}

TEST_P(ADODataSetTest, ADODataSetsReadTablesAndCommandTexts) {
  TADODataSet table(nullptr);
  table.SetConnection(FConnection.get());
  // With cmdTable the command text is a table's name and not a statement, and the dataset can be
  // edited like a TADOTable.
  table.SetCommandType(cmdTable);
  table.SetCommandText("parts");
  table.Open();
  EXPECT_EQ(table.RecordCount(), 3);
  EXPECT_TRUE(table.CanModify());
  table.Edit();
  table.FieldByName("qty")->SetAsInteger(9);
  table.Post();
  table.Close();

  TADODataSet text(nullptr);
  text.SetConnection(FConnection.get());
  text.SetCommandText("select name, qty from parts where qty = :qty");
  // Finds the row only because the first half of the test has posted 9 as the bolt's qty.
  text.Parameters()->ParamByName("qty")->SetValue(Variant(9));
  text.Open();
  EXPECT_EQ(Names(&text), QStringLiteral("bolt"));
  text.Close();
  text.SetCommandType(cmdStoredProc);
  EXPECT_THROW(text.Open(), EADOError);
}

// Bytes that are no valid UTF-8, a zero byte and the high values must come back unchanged.
TEST_P(ADODataSetTest, BinaryValuesRoundTripAsBytes) {
  const String blobType = FDatabase.IsPostgreSQL() ? "bytea" : "blob";
  Run("create table images (id integer primary key, data " + blobType + ", note text)");
  // The length is given because the bytes contain zeros, where a plain C string would end. The
  // literals hold 5 and 9 bytes; the fifteenth is the closing zero, so the value also ends in a
  // zero byte.
  const QByteArray bytes("\x00\xff\x80\xc3\x28" "GIF89a\x00\x01\xfe", 15);
  auto insert = Query("insert into images (id, data) values (1, :data)");
  insert->Parameters()->ParamByName("data")->SetValue(BytesToVariant(bytes));
  // The parameter took its type from the bytes it was given; nothing set it beforehand.
  EXPECT_EQ(insert->Parameters()->ParamByName("data")->DataType(), ftBlob);
  insert->ExecSQL();

  auto query = Query("select * from images");
  query->Open();
  TField* data = query->FieldByName("data");
  EXPECT_EQ(data->DataType(), ftBlob);
  EXPECT_TRUE(data->InheritsFrom(TBlobField::StaticClass()));
  EXPECT_EQ(data->AsBytes(), bytes);
  EXPECT_TRUE(VarIsBytes(data->Value()));

  // Written through the field and read by a new query.
  QByteArray changed = bytes;
  // Adds a zero at the end and four bytes at the front, so that both ends of the value and its
  // length change.
  changed.append('\0').prepend("\x89PNG", 4);
  query->Edit();
  data->SetAsBytes(changed);
  query->FieldByName("note")->SetAsString("png");
  query->Post();
  EXPECT_EQ(data->AsBytes(), changed);
  auto check = Query("select data from images where id = 1");
  check->Open();
  EXPECT_EQ(check->Fields()->Fields(0)->AsBytes(), changed);
  // A text given to a binary field is stored as its UTF-8 bytes.
  query->Edit();
  data->SetAsString(QStringLiteral("caf\u00e9"));
  query->Post();
  // The query keeps what it fetched, so it has to be closed and opened again to see the new bytes.
  check->Close();
  check->Open();
  EXPECT_EQ(check->Fields()->Fields(0)->AsBytes(), QByteArray("caf\xc3\xa9"));
  EXPECT_EQ(check->Fields()->Fields(0)->AsString(), QStringLiteral("caf\u00e9"));
}

TEST_P(ADODataSetTest, FieldDefsTellTheColumnsOpenOrClosed) {
  auto query = Query("select id, name, qty from parts order by id");
  // Closed: the command runs for its columns only.
  query->FieldDefs()->Update();
  EXPECT_FALSE(query->Active());
  TFieldDefs* defs = query->FieldDefs();
  ASSERT_EQ(defs->Count(), 3);
  EXPECT_TRUE(defs->Updated());
  EXPECT_EQ(defs->Items(1)->Name(), "name");
  // Items counts from 0 but FieldNo from 1, so the second column has index 1 and number 2.
  EXPECT_EQ(defs->Items(1)->FieldNo(), 2);
  EXPECT_EQ(defs->Find("QTY")->DataType(), ftLargeint);
  EXPECT_THROW(defs->Find("colour"), EDatabaseError);
  // Names are unique without regard to case, so "Name" clashes with the "name" already there.
  EXPECT_THROW(defs->Add("Name", ftString), EDatabaseError);
  auto names = std::make_unique<TStringList>();
  defs->GetItemNames(names.get());
  EXPECT_EQ(names->CommaText(), "id,name,qty");

  // Persistent fields made from the definitions take their columns when the query opens.
  TComponent owner(nullptr);
  // The owner given here owns the field, while the field still belongs to the query's dataset and
  // is used when that opens.
  TField* qty = defs->Find("qty")->CreateField(&owner);
  TField* name = defs->Find("name")->CreateField(&owner, nullptr, "name");
  EXPECT_EQ(qty->Owner(), &owner);
  EXPECT_TRUE(qty->InheritsFrom(TLargeintField::StaticClass()));
  query->Open();
  // Once a dataset has data fields of its own, Open makes none for the other columns. The two
  // stand in the order they were created, qty first, and id has no field.
  EXPECT_EQ(query->FieldCount(), 2);
  EXPECT_EQ(query->Fields()->Fields(0), qty);
  EXPECT_EQ(name->AsString(), "bolt");
  EXPECT_EQ(qty->AsInteger(), 5);
  EXPECT_EQ(query->FindField("id"), nullptr);
  query->Close();
  delete qty;
  delete name;
}

TEST_P(ADODataSetTest, ColumnsOfOneNameGetDefinitionsOfTheirOwn) {
  auto query = Query("select p.id, s.id, s.company from parts p join suppliers s"
                     " on s.id = p.supplier order by p.id");
  query->Open();
  EXPECT_EQ(query->FieldDefs()->Count(), 3);
  // Two columns are called id. The second gets a number added, so that each can be found by a name
  // of its own.
  EXPECT_EQ(query->Fields()->Fields(1)->FieldName(), "id_1");
  EXPECT_EQ(query->FieldByName("id_1")->AsInteger(), 1);
  EXPECT_EQ(query->FieldByName("company")->AsString(), "Acme");
}

struct TTotals : TObject {
  int Calls = 0;
  bool WriteData = false;
  TDataSetState State = dsInactive;
  // Notes the dataset's state during the call and, when WriteData is set, tries the write to a
  // data field that the dataset has to refuse here.
  void Calc(TDataSet* DataSet) {
    ++Calls;
    State = DataSet->State();
    if (WriteData) DataSet->FieldByName("qty")->SetAsInteger(1);
    DataSet->FieldByName("double")->SetAsInteger(DataSet->FieldByName("qty")->AsInteger() * 2);
  }
};

TEST_P(ADODataSetTest, CalculatedFieldsComeFromOnCalcFields) {
  auto query = Query("select * from parts order by id");
  TTotals totals;
  query->OnCalcFields = Bind<&TTotals::Calc>(&totals);
  TField* twice = new TIntegerField(query.get());
  twice->SetFieldName("double");
  twice->SetFieldKind(fkCalculated);
  twice->SetDataSet(query.get());
  query->Open();
  EXPECT_EQ(query->FieldCount(), 5);
  // The handler runs when a calculated value is first read, not on Open. The reads that follow on
  // the same record use the result already worked out.
  EXPECT_EQ(totals.Calls, 0);  // nothing read yet
  EXPECT_EQ(twice->AsInteger(), 10);
  EXPECT_EQ(totals.State, dsCalcFields);
  EXPECT_EQ(query->State(), dsBrowse);
  EXPECT_EQ(query->FieldValues("double").AsInteger(), 10);
  EXPECT_EQ(totals.Calls, 1);  // once per record
  query->Next();
  EXPECT_EQ(twice->AsInteger(), 14);
  // A calculated field is no column: writing it outside an edit fails.
  EXPECT_THROW(twice->SetAsInteger(3), EDatabaseError);

  // Editing a data field calculates again; with AutoCalcFields off it does not.
  query->Edit();
  query->FieldByName("qty")->SetAsInteger(20);
  EXPECT_EQ(twice->AsInteger(), 40);
  // From here the writes to qty no longer recalculate: with 30 entered, the field still shows 40
  // from the earlier 20. Post brings it up to date, 2 times 30.
  query->SetAutoCalcFields(false);
  query->FieldByName("qty")->SetAsInteger(30);
  EXPECT_EQ(twice->AsInteger(), 40);
  query->Post();
  EXPECT_EQ(twice->AsInteger(), 60);
  // Rows that controls show are calculated from their own record.
  {
    // While the scope lives, the fields read from record 0, the bolt, which gives 2 times 5. When
    // it ends they read from the current record again, without the cursor having moved.
    TDataSet::TDisplayRowScope row(query.get(), 0);
    EXPECT_EQ(twice->AsInteger(), 10);
  }
  EXPECT_EQ(twice->AsInteger(), 60);

  // Data fields cannot be written while calculating.
  totals.WriteData = true;
  query->First();
  // The error leaves from inside the handler, yet the dataset has to be back in browse state and
  // not stuck in dsCalcFields.
  EXPECT_THROW(twice->AsInteger(), EDatabaseError);
  EXPECT_EQ(query->State(), dsBrowse);
}

TEST_P(ADODataSetTest, FilterTextSelectsRecords) {
  auto query = Query("select * from parts order by id");
  // Washer has no qty, so the comparison rejects it, and Nut is excluded by name. The bolt
  // remains.
  query->SetFilter("qty >= 5 and name <> 'Nut'");
  query->SetFiltered(true);
  query->Open();
  EXPECT_EQ(query->RecordCount(), 1);
  EXPECT_EQ(Names(query.get()), "bolt");
  // The text and the event both have to accept a record.
  TQtyFilter event;
  // The pattern accepts bolt and Nut, the event only a qty above 5, so Nut is the one record both
  // accept.
  query->OnFilterRecord = Bind<&TQtyFilter::Filter>(&event);
  query->SetFilter("name like '%t'");
  EXPECT_EQ(query->RecordCount(), 1);
  EXPECT_EQ(Names(query.get()), "Nut");
  query->OnFilterRecord = {};
  // A star at the end asks for a match of the beginning. Case still counts, so "n" does not match
  // "Nut" until foCaseInsensitive is set. With foNoPartialCompare the star is an ordinary
  // character and nothing matches.
  query->SetFilter("name = 'n*'");
  EXPECT_EQ(query->RecordCount(), 0);
  query->SetFilterOptions(TFilterOptions{foCaseInsensitive});
  EXPECT_EQ(query->RecordCount(), 1);
  query->SetFilterOptions(TFilterOptions{foCaseInsensitive, foNoPartialCompare});
  EXPECT_EQ(query->RecordCount(), 0);
  query->SetFilterOptions({});
  query->SetFilter("qty is null");
  EXPECT_EQ(Names(query.get()), "washer");
  // A bad text or an unknown field leaves the filter as it was.
  EXPECT_THROW(query->SetFilter("qty >"), EDatabaseError);
  EXPECT_THROW(query->SetFilter("colour = 'red'"), EDatabaseError);
  EXPECT_EQ(query->Filter(), "qty is null");
  EXPECT_EQ(query->RecordCount(), 1);
  // Records posted are filtered too.
  query->SetFilter("qty > 100");
  query->Append();
  query->FieldByName("name")->SetAsString("crate");
  query->FieldByName("qty")->SetAsInteger(500);
  query->Post();
  EXPECT_EQ(query->RecordCount(), 1);
  query->SetFiltered(false);
  EXPECT_EQ(query->RecordCount(), 4);
  // A bad text set while unfiltered fails when the filter is applied.
  query->SetFilter("qty = = 1");
  EXPECT_THROW(query->SetFiltered(true), EDatabaseError);
  EXPECT_FALSE(query->Filtered());
}

TEST_P(ADODataSetTest, FilterComparesADateColumnWithIsoTextsAndDateLiterals) {
  Run("create table invoices (id integer primary key, invoicedate date)");
  Run("insert into invoices values (1, '2025-11-30'), (2, '2025-12-01'), (3, '2025-12-15')");
  auto query = Query("select * from invoices order by id");
  query->Open();
  // The cases below mean something only if the column opened as a date; compared as text, some of
  // them would pass by chance.
  ASSERT_EQ(query->FieldByName("InvoiceDate")->DataType(), ftDate);
  // The three rows fall on the last day of one month and on the first and fifteenth of the next.
  // The fourth case has a time in its upper bound, so the first of the month is still inside. In
  // the last, slashes put the month first; read day first, it would accept all three rows.
  const struct {
    const char* Filter;
    int Count;
  } cases[] = {{"InvoiceDate >= '2025-12-01'", 2},
               {"InvoiceDate < '2025-12-01'", 1},
               {"InvoiceDate = #2025-12-15#", 1},
               {"InvoiceDate > #2025-11-30# and InvoiceDate <= '2025-12-01 23:59'", 1},
               {"InvoiceDate >= #12/1/2025#", 2}};
  query->SetFiltered(true);
  for (const auto& c : cases) {
    query->SetFilter(QString::fromLatin1(c.Filter));
    EXPECT_EQ(query->RecordCount(), c.Count) << c.Filter;
  }
}

TEST_P(ADODataSetTest, ConstraintsGuardRecordsAndFields) {
  auto query = Query("select * from parts order by id");
  TCheckConstraint* positive = query->Constraints()->Add();
  // The condition names null outright so that a part without a qty, such as the washer, can still
  // be posted.
  positive->SetCustomConstraint("qty > 0 or qty is null");
  positive->SetErrorMessage("Quantities are positive");
  // This one has no message of its own, so its failure is reported with the standard text checked
  // below.
  query->Constraints()->Add()->SetCustomConstraint("name <> 'forbidden'");
  query->Open();
  query->Edit();
  query->FieldByName("qty")->SetAsInteger(-1);
  try {
    query->Post();
    ADD_FAILURE() << "posted";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Quantities are positive");
  }
  EXPECT_EQ(query->State(), dsEdit);
  // The failed post left the record in edit state. The qty now satisfies the first constraint, so
  // the next failure can come only from the second.
  query->FieldByName("qty")->SetAsInteger(3);
  query->FieldByName("name")->SetAsString("forbidden");
  try {
    query->Post();
    ADD_FAILURE() << "posted";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Record or field constraint failed.");
  }
  query->Cancel();

  // A field's constraint names its value by any name, and Null passes.
  TField* qty = query->FieldByName("qty");
  // A condition that cannot be read is accepted when it is assigned and raises its error at the
  // first write to the field.
  qty->CustomConstraint = "x between_is_not_a_keyword";
  query->Edit();
  EXPECT_THROW(qty->SetAsInteger(1), EDatabaseError);
  qty->CustomConstraint = "value < 1000";
  qty->ConstraintErrorMessage = "Too many";
  try {
    qty->SetAsInteger(5000);
    ADD_FAILURE() << "stored";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Too many");
  }
  // The refused 5000 was not stored. The field constraint works on each write, whereas the
  // dataset's constraints above wait for Post.
  EXPECT_EQ(qty->AsInteger(), 5);
  qty->SetAsInteger(999);
  qty->Clear();
  query->Post();
  auto check = Query("select qty from parts where name = 'bolt'");
  check->Open();
  EXPECT_TRUE(check->Fields()->Fields(0)->IsNull());
}

TEST_P(ADODataSetTest, DetailShowsTheMastersRecordsAndTakesItsKey) {
  auto suppliers = Query("select * from suppliers order by id");
  TDataSource source(nullptr);
  source.SetDataSet(suppliers.get());
  auto parts = std::make_unique<TADOTable>(nullptr);
  parts->SetConnection(FConnection.get());
  parts->SetTableName("parts");
  parts->SetDataSource(&source);
  // MasterFields names fields of the master and IndexFieldNames those of the detail, paired by
  // position: a part shows when its supplier equals the master's id.
  parts->SetMasterFields("id");
  parts->SetIndexFieldNames("supplier");
  EXPECT_EQ(parts->DataSource(), &source);
  EXPECT_TRUE(source.IsLinkedTo(parts.get()));
  suppliers->Open();
  parts->Open();
  // Supplier 1 has bolt and washer; after the move below, supplier 2 has Nut.
  EXPECT_EQ(parts->RecordCount(), 2);
  // The master moves: the detail follows, on its first record.
  suppliers->Next();
  EXPECT_EQ(parts->RecordCount(), 1);
  EXPECT_EQ(Names(parts.get()), "Nut");
  // A new detail record takes the master's key.
  parts->Append();
  // The link fills in the key on Append, so the new part belongs to supplier 2 without being told
  // and stays visible after it is posted.
  EXPECT_EQ(parts->FieldByName("supplier")->AsInteger(), 2);
  parts->FieldByName("name")->SetAsString("pin");
  parts->Post();
  EXPECT_EQ(parts->RecordCount(), 2);
  suppliers->First();
  EXPECT_EQ(parts->RecordCount(), 2);
  // A detail cannot be its master's master.
  TDataSource detailSource(nullptr);
  detailSource.SetDataSet(parts.get());
  // The suppliers already drive the parts, so taking the parts as their master would close a
  // circle in which each move causes the next.
  EXPECT_THROW(suppliers->SetDataSource(&detailSource), EDatabaseError);
  // Without a master every record shows.
  parts->SetDataSource(nullptr);
  // Three original parts and the pin make 4. The same number shows again at the end, when the
  // master is still linked but closed.
  EXPECT_EQ(parts->RecordCount(), 4);
  parts->SetDataSource(&source);
  EXPECT_EQ(parts->RecordCount(), 2);
  suppliers->Close();
  EXPECT_EQ(parts->RecordCount(), 4);
}

TEST_P(ADODataSetTest, DetailQueryTakesParametersFromTheMaster) {
  // The id is renamed because the detail's parameter takes its value from the master field of the
  // same name, here supplier.
  auto suppliers = Query("select id as supplier, company from suppliers order by id");
  TDataSource source(nullptr);
  source.SetDataSet(suppliers.get());
  auto parts = Query("select name from parts where supplier = :supplier order by id");
  parts->SetDataSource(&source);
  suppliers->Open();
  parts->Open();
  EXPECT_EQ(Names(parts.get()), "bolt,washer");
  // The detail has no parameter value set by hand: moving the master gives it the new supplier and
  // fetches its rows again.
  suppliers->Next();
  EXPECT_EQ(parts->RecordCount(), 1);
  EXPECT_EQ(Names(parts.get()), "Nut");
}

TEST_P(ADODataSetTest, IndexDefsComeFromTheTable) {
  Run("create unique index parts_name on parts (name, supplier)");
  Run("create index parts_qty on parts (qty)");
  auto table = std::make_unique<TADOTable>(nullptr);
  table->SetConnection(FConnection.get());
  table->SetTableName("parts");
  table->IndexDefs()->Update();
  TIndexDefs* indexes = table->IndexDefs();
  // The two indexes made above and the one of the primary key, which comes first.
  ASSERT_EQ(indexes->Count(), 3);
  EXPECT_EQ(indexes->Items(0)->Fields(), "id");
  EXPECT_TRUE(indexes->Items(0)->Options().Contains(ixPrimary));
  EXPECT_EQ(indexes->Find("parts_name")->Fields(), "name;supplier");
  EXPECT_TRUE(indexes->Find("parts_name")->Options().Contains(ixUnique));
  EXPECT_FALSE(indexes->Find("parts_qty")->Options().Contains(ixUnique));
  // An index serves a field list that it starts with: "name" is found in "name;supplier".
  // "supplier" is only its second field, so GetIndexForFields returns null for it and
  // FindIndexForFields throws.
  EXPECT_EQ(indexes->GetIndexForFields("name", false), indexes->Find("parts_name"));
  EXPECT_EQ(indexes->FindIndexForFields("qty"), indexes->Find("parts_qty"));
  EXPECT_EQ(indexes->GetIndexForFields("supplier", false), nullptr);
  EXPECT_THROW(indexes->FindIndexForFields("supplier"), EDatabaseError);
  EXPECT_THROW(indexes->Find("nothing"), EDatabaseError);
}

// Updated tells whether the definitions are those of the current command.
TEST_P(ADODataSetTest, DefinitionsAreOutOfDateOnceTheCommandChanges) {
  // Three ways to change a command are tried: a table's name, a query's statement list and an ADO
  // dataset's command text. No dataset is opened, so Updated has to follow the command and not the
  // open state.
  auto table = std::make_unique<TADOTable>(nullptr);
  table->SetConnection(FConnection.get());
  table->SetTableName("parts");
  table->FieldDefs()->Update();
  table->IndexDefs()->Update();
  EXPECT_TRUE(table->FieldDefs()->Updated());
  EXPECT_TRUE(table->IndexDefs()->Updated());
  table->SetTableName("suppliers");
  EXPECT_FALSE(table->FieldDefs()->Updated());
  EXPECT_FALSE(table->IndexDefs()->Updated());
  auto query = Query("select id from parts");
  query->FieldDefs()->Update();
  EXPECT_TRUE(query->FieldDefs()->Updated());
  query->SQL()->SetText("select name from parts");
  EXPECT_FALSE(query->FieldDefs()->Updated());
  auto dataSet = std::make_unique<TADODataSet>(nullptr);
  dataSet->SetConnection(FConnection.get());
  dataSet->SetCommandText("select id from parts");
  dataSet->FieldDefs()->Update();
  EXPECT_TRUE(dataSet->FieldDefs()->Updated());
  dataSet->SetCommandText("select qty from parts");
  EXPECT_FALSE(dataSet->FieldDefs()->Updated());
}

TEST_P(ADODataSetTest, BlobStreamsReadAndWriteAFieldsBytes) {
  Run(String("create table files (id integer primary key, data ") +
      (FDatabase.IsPostgreSQL() ? "bytea" : "blob") + ")");
  Run("insert into files values (1, null)");
  auto query = Query("select * from files");
  query->Open();
  TField* data = query->FieldByName("data");
  // A stream for writing changes the record, so it needs the edit state just as a field write
  // does.
  EXPECT_THROW(std::unique_ptr<TStream>(query->CreateBlobStream(data, bmWrite)), EDatabaseError);
  query->Edit();
  {
    // The inner block ends the stream before Post, so that its bytes are in the field by then. The
    // same holds for the second stream below.
    std::unique_ptr<TStream> stream(query->CreateBlobStream(data, bmWrite));
    stream->Write("\0\1\2\3\4", 5);
  }
  query->Post();
  EXPECT_EQ(data->AsBytes(), QByteArray("\0\1\2\3\4", 5));
  query->Edit();
  {
    std::unique_ptr<TADOBlobStream> stream(new TADOBlobStream(data, bmReadWrite));
    EXPECT_EQ(stream->Size(), 5);
    // Truncate cuts at the current position: from the five bytes, moving to 2 keeps the first two.
    stream->Seek(2, soBeginning);
    stream->Truncate();
  }
  query->Post();
  {
    std::unique_ptr<TStream> stream(query->CreateBlobStream(data, bmRead));
    char bytes[8] = {};
    // Read returns how many bytes it really got, 2 of the 8 asked for, and does not fail on a
    // short read.
    EXPECT_EQ(stream->Read(bytes, 8), 2);
    EXPECT_THROW(stream->Write(bytes, 1), EStreamError);
  }
  auto check = Query("select data from files");
  check->Open();
  EXPECT_EQ(check->Fields()->Fields(0)->AsBytes(), QByteArray("\0\1", 2));
}

TEST_P(ADODataSetTest, StoredProceduresReturnRowsAndOutputParameters) {
  auto proc = std::make_unique<TADOStoredProc>(nullptr);
  proc->SetConnection(FConnection.get());
  proc->SetProcedureName("parts_above");
  // SQLite has no stored procedures: refreshing the parameters reports false, opening raises the
  // error, and the rest of the test is for PostgreSQL only.
  if (!FDatabase.IsPostgreSQL()) {
    EXPECT_FALSE(proc->Parameters()->Refresh());
    try {
      proc->Open();
      ADD_FAILURE() << "opened";
    } catch (const EADOError& e) {
      EXPECT_EQ(e.Message(), "Stored procedures are not available here");
    }
    return;
  }
  Run("create function parts_above(lowest bigint, out n bigint, out total numeric)"
      " as $$ select count(*), sum(qty) from parts where qty > lowest $$ language sql");
  EXPECT_TRUE(proc->Parameters()->Refresh());
  // One input and two outputs, read from the function's declaration and listed in its order.
  ASSERT_EQ(proc->Parameters()->Count(), 3);
  EXPECT_EQ(proc->Parameters()->Items(0)->Direction(), pdInput);
  EXPECT_EQ(proc->Parameters()->Items(2)->Direction(), pdOutput);
  // Above 4 are bolt with 5 and Nut with 7, so n is 2 and the total 12.
  proc->Parameters()->ParamByName("lowest")->SetValue(Variant(4));
  // ExecProc puts the results into the output parameters and leaves the dataset closed. Open
  // further down gives the same outputs as the fields of a row.
  proc->ExecProc();
  EXPECT_FALSE(proc->Active());
  EXPECT_EQ(proc->Parameters()->ParamValues("n").AsInteger(), 2);
  EXPECT_EQ(VarToStr(proc->Parameters()->ParamValues("total")), "12");
  proc->Open();
  EXPECT_EQ(proc->FieldByName("n")->AsInteger(), 2);
}

TEST_P(ADODataSetTest, SortOrdersTheRecordsAndKeepsTheCurrentOne) {
  auto query = Query("select * from parts order by id");
  query->SetSort("qty desc");
  query->Open();
  // Null is the lowest value: last when descending.
  EXPECT_EQ(Names(query.get()), "Nut,bolt,washer");
  query->First();
  // Puts the cursor on the bolt, second by qty, before the order changes. The dataset has to stay
  // on that part and not on that position.
  query->Next();
  query->SetSort("[name]");
  EXPECT_EQ(query->FieldByName("name")->AsString(), "bolt");
  query->First();
  // Capitals sort before small letters, so Nut comes ahead of bolt.
  EXPECT_EQ(Names(query.get()), "Nut,bolt,washer");
  query->SetSort("supplier ASC, name DESC");
  query->First();
  // Supplier 1 comes first with its names descending, washer and bolt, followed by Nut of supplier
  // 2.
  EXPECT_EQ(Names(query.get()), "washer,bolt,Nut");
  // A sort on an unknown field is refused, and the text and order set before stay in force.
  EXPECT_THROW(query->SetSort("colour"), EDatabaseError);
  EXPECT_EQ(query->Sort(), "supplier ASC, name DESC");
  // An empty text brings back the order in which the query fetched the records, here by id.
  query->SetSort("");
  query->First();
  EXPECT_EQ(Names(query.get()), "bolt,Nut,washer");
}

TEST_P(ADODataSetTest, DeleteRecordsSupportsAndDetailLinks) {
  auto query = Query("select * from parts order by id");
  query->Open();
  // Supports asks for all the options in the set together, so one missing option would make the
  // answer false.
  EXPECT_TRUE(query->Supports(TCursorOptions{coMovePrevious, coDelete, coFind}));
  EXPECT_FALSE(query->Supports(TCursorOptions{coSeek}));
  query->SetFilter("qty > 5");
  query->SetFiltered(true);
  // arFiltered removes just the records the filter accepts, here Nut. Without an argument, as
  // below, every record goes.
  query->DeleteRecords(arFiltered);
  query->SetFiltered(false);
  EXPECT_EQ(Names(query.get()), "bolt,washer");
  query->DeleteRecords();
  EXPECT_TRUE(query->IsEmpty());
  auto check = Query("select count(*) as n from parts");
  check->Open();
  EXPECT_EQ(check->FieldByName("n")->AsInteger(), 0);
  auto joined = Query("select * from parts p join suppliers s on s.id = p.supplier");
  joined->Open();
  EXPECT_FALSE(joined->Supports(TCursorOptions{coUpdate}));

  auto suppliers = Query("select * from suppliers");
  TDataSource source(nullptr);
  source.SetDataSet(suppliers.get());
  auto parts = Query("select * from parts");
  parts->SetDataSource(&source);
  parts->SetMasterFields("id");
  parts->SetIndexFieldNames("supplier");
  suppliers->Open();
  parts->Open();
  // The lists receive the two sides of the link at the same positions. They hold the datasets' own
  // field objects, so the pointers are compared and nothing in them is to be freed here.
  TList master, detail;
  parts->GetDetailLinkFields(&master, &detail);
  ASSERT_EQ(master.Count(), 1);
  EXPECT_EQ(master.Items(0), suppliers->FieldByName("id"));
  EXPECT_EQ(detail.Items(0), parts->FieldByName("supplier"));
}

}  // namespace
