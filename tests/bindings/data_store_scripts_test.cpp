// Scripts against a store as users meet it on their first real database: dates read, written
// and compared as parameters, money and expression columns of mixed values, rows alike in every
// column, a row another user changed, several statements in one text, exact decimals, field
// formats, and the options of Locate. Each case runs on a fresh database of each backend.

#include "bindings/adodb_library.h"
#include "bindings/db_library.h"
#include "platform/data/adodb.h"
#include "tests/bindings/binding_test_support.h"
#include "tests/data/test_databases.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <tuple>

namespace orv {
namespace {

// Runs short scripts against a small database and compares the text each one leaves in Result with
// the text expected. The fixture holds the database of one backend, skips a case meant for the
// other backend, and fills the tables over a connection of its own. The test then puts the case's
// statements after the shared prelude, in a main block that first sets up connection C on the same
// database. The tables have to be in place before the script runs. Cases may edit, delete and
// create freely, because googletest builds a new fixture object, and with it a new FDatabase, for
// every test.
enum TBackends { bkBoth, bkSQLite, bkPostgreSQL };

// Holds only an enum and pointers to string literals, so the copies that googletest makes of a
// case for its parameter list stay valid: the literals live as long as the program.
struct TStoreCase {
  // Letters only, without spaces or punctuation, which googletest accepts inside a generated test
  // name. Keep it unique, since it is also what tells one failing case from another.
  const char* Name;
  // A case is limited to one backend when its SQL or its answer belongs there. The joining of a
  // number and text in one CASE column and the refusal of two statements are expected of SQLite
  // only; numeric(30,2), timestamptz and the notices raised in plpgsql are expected of PostgreSQL
  // only.
  TBackends Backends;
  // The pieces are joined without line breaks and " end." is appended on the same line, so a //
  // comment inside a case would swallow the rest of the script, its end included. Quotes are
  // doubled once for the script: ''b'' in a script string reaches the database as 'b'.
  const char* Source;  // the statements of the main block; C is the open connection
  // Compared as a whole, so separators count: Column puts a semicolon after each value, the last
  // one too. Numbers stand in the form the script's conversions give them, such as 11 for the
  // DataType of a date column or 00 for two False values passed through Ord.
  const char* Expected;
};

// Shared by all cases. The variables are globals, so a case that logs sets Log to '' first. Query
// leaves its dataset open and hands it to the caller. Column walks from the current record to Eof
// and leaves the dataset there, which is why a case calls First before walking again. The event
// routines are attached by name, as in C.OnWillExecute := 'WillRun'. WillRun logs the text before
// changing it, so the log shows logz while the table made is logs. The line break after each piece
// also ends the script's own // comment; without it the next routine would be lost.
const char* const Prelude =
    "uses Classes, SysUtils, DB, ADODB, FMTBcd, SqlTimSt;\n"
    "var C, Q, D, N, F, S, Log;\n"
    "procedure Note(DataSet: TDataSet); begin Log := Log + 'r'; end;\n"
    "function Query(S: string): Variant;\n"
    "begin\n"
    "  Result := TADOQuery.Create(nil); Result.Connection := C;\n"
    "  Result.SQL.Text := S; Result.Open;\n"
    "end;\n"
    "function Value(S: string): string;\n"
    "var V;\n"
    "begin\n"
    "  V := Query(S); Result := V.Fields.Fields[0].AsString;\n"
    "end;\n"
    "// What connections and datasets report, logged.\n"
    "procedure WillRun(Connection: TADOConnection; var CommandText: WideString;\n"
    "  var ExecuteOptions: Integer; var EventStatus: Integer; Command: TComponent);\n"
    "begin\n"
    "  Log := Log + 'will ' + CommandText + ' ' + IntToStr(ExecuteOptions) + ';';\n"
    "  if Pos('drop', CommandText) > 0 then EventStatus := esCancel;\n"
    "  if CommandText = 'create table logz (a integer)' then\n"
    "    CommandText := 'create table logs (a integer)';\n"
    "end;\n"
    "procedure Ran(Connection: TADOConnection; RecordsAffected: Integer;\n"
    "  var EventStatus: Integer; Command: TComponent);\n"
    "begin Log := Log + 'ran ' + IntToStr(RecordsAffected) + ' ' + VarToStr(Command <> nil) + ';'; end;\n"
    "procedure Began(Connection: TADOConnection; TransactionLevel: Integer; var EventStatus: Integer);\n"
    "begin Log := Log + 'began ' + IntToStr(TransactionLevel) + ';'; end;\n"
    "procedure Reported(Connection: TADOConnection; var EventStatus: Integer);\n"
    "begin Log := Log + 'done ' + IntToStr(EventStatus) + ';'; end;\n"
    "procedure Told(Connection: TADOConnection; Message: string; var EventStatus: Integer);\n"
    "begin Log := Log + Message + ';'; end;\n"
    "procedure LoggingIn(Sender: TObject; Username, Password: string);\n"
    "begin Log := Log + 'login ' + VarToStr(Sender = C) + ';'; end;\n"
    "procedure Moved(DataSet: TCustomADODataSet; Reason: Integer; var EventStatus: Integer);\n"
    "begin Log := Log + 'moved ' + IntToStr(Reason) + ';'; end;\n"
    "procedure Fetched(DataSet: TCustomADODataSet; var EventStatus: Integer);\n"
    "begin Log := Log + 'fetched;'; end;\n"
    "procedure Made(DataSet: TCustomADODataSet); begin Log := Log + 'made;'; end;\n"
    "procedure FieldSet(DataSet: TCustomADODataSet; FieldCount: Integer; Fields: Variant;\n"
    "  var EventStatus: Integer);\n"
    "begin Log := Log + 'field ' + IntToStr(FieldCount) + ' ' + VarToStr(Fields[0]) + ';'; end;\n"
    "procedure RecordSet(DataSet: TCustomADODataSet; Reason: Integer; RecordCount: Integer;\n"
    "  var EventStatus: Integer);\n"
    "begin Log := Log + 'record ' + IntToStr(Reason) + ' ' + IntToStr(RecordCount) + ';'; end;\n"
    "function Column(Q: Variant; Name: string): string;\n"
    "begin\n"
    "  Result := '';\n"
    "  while not Q.Eof do begin Result := Result + Q.FieldByName(Name).AsString + ';'; Q.Next; end;\n"
    "end;\n";

// Many answers follow from the rows SetUp inserts. Customer 1 has 1.98 and 13.86, so the sum is
// 15.84; customer 3 has only 0.99, which is not above 1, so the sum is 0. Locate's answer 121101
// reads: found, id 2; found, id 1; not found with no options; found with the options given as the
// number 2, which here matches 'Über' as the start of a title. In the format case 1.98 becomes
// 1.980 under '0.000', 2.0 under '0.0', and 2 at a precision of two digits.
const TStoreCase StoreCases[] = {
    {"DatesOpenAsDates", bkBoth,
     "Q := Query('select invoice_date from invoices order by id'); F := Q.Fields[0];"
     " Result := IntToStr(F.DataType) + ' ' + FormatDateTime('yyyy-mm-dd hh:nn', F.AsDateTime);"
     " Q.Next; Result := Result + ' ' + FormatDateTime('yyyy-mm-dd hh:nn', F.AsDateTime);",
     "11 2021-01-01 00:00 2021-01-02 10:30"},
    // The store's own date functions read what the dataset wrote.
    {"DatesWrittenAsTheStoreReadsThem", bkBoth,
     "Q := Query('select * from invoices where id = 2'); Q.Edit;"
     " Q.FieldByName('invoice_date').AsDateTime := EncodeDate(2021, 2, 1) + EncodeTime(12, 30, 0, 0);"
     " Q.Post; Q := Query('select cast(date(invoice_date) as varchar(10)) as d,"
     " cast(invoice_date as varchar(30)) as t from invoices where id = 2');"
     " Result := Q['d'] + ' ' + Q['t'];",
     "2021-02-01 2021-02-01 12:30:00"},
    {"DateParametersFindTheDay", bkBoth,
     "Q := TADOQuery.Create(nil); Q.Connection := C;"
     " Q.SQL.Text := 'select count(*) as n from invoices where invoice_date = :d';"
     " Q.Parameters.ParamByName('d').Value := EncodeDate(2021, 1, 1); Q.Open;"
     " Result := VarToStr(Q['n']); Q.Close;"
     " Q.SQL.Text := 'select count(*) as n from invoices where invoice_date >= :a"
     " and invoice_date < :b'; Q.Parameters.ParamByName('a').Value := EncodeDate(2021, 1, 1);"
     " Q.Parameters.ParamByName('b').Value := EncodeDate(2021, 1, 3); Q.Open;"
     " Result := Result + ' ' + VarToStr(Q['n']);",
     "1 2"},
    {"ExpressionColumnsKeepTheirDecimals", bkBoth,
     "Q := Query('select case when id = 1 then 6 else total end as v from invoices order by id');"
     " Result := Column(Q, 'v');"
     " Q := Query('select customer, sum(case when total > 1 then total else 0 end) as s"
     " from invoices group by customer order by customer desc');"
     " Result := Result + ' ' + Column(Q, 's');",
     "6;13.86;5.94;0.99; 0;5.94;15.84;"},
    {"NumbersAndTextInOneColumnOpen", bkSQLite,
     "Q := Query('select case when id = 1 then 1 else ''x'' || id end as v from invoices"
     " order by id'); Result := Column(Q, 'v');",
     "1;x2;x3;x4;"},
    {"RowsAlikeChangeOneAtATime", bkBoth,
     "Q := Query('select * from tags order by name, qty'); Q.Edit; Q['qty'] := 5; Q.Post;"
     " Q.Next; Q.Delete; Result := IntToStr(Q.RecordCount) + ' ';"
     " Q := Query('select name || qty as t from tags order by name, qty');"
     " Result := Result + Column(Q, 't');",
     "2 a5;b2;"},
    {"ARowChangedMeanwhileIsNotOverwritten", bkBoth,
     "Q := Query('select * from invoices where id = 1'); D := TADOConnection.Create(nil);"
     " D.ConnectionString := C.ConnectionString;"
     " D.Execute('update invoices set total = 7 where id = 1', N); D.Close;"
     " Q.Edit; Q['total'] := 8; try Q.Post; except Result := LastExceptionMessage; end;"
     " Q.Cancel; Result := Result + ' ' + Value('select total from invoices where id = 1');",
     "Row cannot be located for updating. Some values may have been changed since it was last "
     "read. 7"},
    {"ARowDeletedMeanwhileCannotBeLocated", bkBoth,
     "Q := Query('select * from invoices where id = 1');"
     " C.Execute('delete from invoices where id = 1', N);"
     " Q.Edit; Q['total'] := 8; try Q.Post; except Result := Copy(LastExceptionMessage, 1, 29);"
     " end;",
     "Row cannot be located for upd"},
    {"TwoStatementsGiveTheDriversMessage", bkSQLite,
     "try C.Execute('update tags set qty = 1; update tags set qty = 2', N);"
     " except Result := LastExceptionMessage; end;",
     "Unable to execute multiple statements at a time"},
    {"ACommentAfterTheStatementIsNoSecondStatement", bkBoth,
     "C.Execute('update tags set qty = 3 where name = ''b'' -- the b tag', N);"
     " Q := Query('select qty from tags where name = ''b'' -- again');"
     " Result := IntToStr(N) + ' ' + Q.Fields[0].AsString;",
     "1 3"},
    {"NumericKeepsEveryDigit", bkPostgreSQL,
     "Q := Query('select amount from amounts'); F := Q.Fields[0];"
     " Result := F.AsString + ' ' + BcdToStr(F.AsBCD) + ' ' + IntToStr(F.DataType)"
     " + ' ' + IntToStr(Q.FieldDefs[0].Precision) + ',' + IntToStr(Q.FieldDefs[0].Size);",
     "12345678901234567.89 12345678901234567.89 37 30,2"},
    {"FieldFormatsShapeTheTexts", bkBoth,
     "Q := Query('select id, total from invoices where id = 1'); F := Q.FieldByName('total');"
     " F.DisplayFormat := '0.000'; F.EditFormat := '0.0';"
     " Result := F.DisplayText + ' ' + F.Text; F.DisplayFormat := ''; F.EditFormat := '';"
     " F.Currency := True; Result := Result + ' ' + F.DisplayText + ' ' + F.Text;"
     " F.Currency := False; F.Precision := 2; Result := Result + ' ' + F.DisplayText;"
     " F := Q.FieldByName('id'); F.DisplayFormat := '000'; F.MinValue := 1; F.MaxValue := 99;"
     " Result := Result + ' ' + F.DisplayText + ' ' + IntToStr(F.Alignment); Q.Edit;"
     " try F.AsInteger := 100; except Result := Result + ' ' + LastExceptionMessage; end;"
     " F.Alignment := 2; Result := Result + ' ' + IntToStr(F.Alignment); Q.Cancel;",
     "1.980 2.0 $1.98 1.98 2 001 1 100 is not a valid value for field 'id'. The allowed range "
     "is 1 to 99 2"},
    {"DataSetsCloseWithTheConnection", bkBoth,
     "Q := Query('select * from tags'); C.Connected := False;"
     " Result := IntToStr(Ord(Q.Active)) + IntToStr(Ord(C.Connected));",
     "00"},
    {"AnExpressionUnderAColumnsNameIsNotStored", bkBoth,
     "Q := Query('select id, upper(title) as title from tracks where id = 1'); Q.Edit;"
     " try Q['title'] := 'New'; except Result := LastExceptionMessage; end; Q.Cancel;"
     " Result := Result + ' ' + Value('select title from tracks where id = 1');",
     "Field 'title' cannot be modified Ça va"},
    {"AnAliasStoresIntoItsColumn", bkBoth,
     "Q := Query('select id, title as name from tracks where id = 2'); Q.Edit;"
     " Q['name'] := 'Überall'; Q.Post;"
     " Result := Value('select title from tracks where id = 2');",
     "Überall"},
    {"IndexFieldNamesOrderTheRecords", bkBoth,
     "Q := Query('select * from invoices'); Q.IndexFieldNames := 'total'; Q.First;"
     " Result := Column(Q, 'id'); Q := TADOTable.Create(nil); Q.Connection := C;"
     " Q.TableName := 'invoices'; Q.IndexFieldNames := 'customer;total'; Q.Sort := 'id desc';"
     " Q.Open; Result := Result + ' ' + Column(Q, 'id'); Q.Sort := ''; Q.First;"
     " Result := Result + ' ' + Column(Q, 'id');",
     "4;1;3;2; 4;3;2;1; 1;2;3;4;"},
    {"LocateOptionsAreASet", bkBoth,
     "Q := Query('select * from tracks order by id');"
     " Result := IntToStr(Ord(Q.Locate('title', 'ÜBER ALLES', [loCaseInsensitive])))"
     " + IntToStr(Q['id']) + IntToStr(Ord(Q.Locate('title', 'ça', [loCaseInsensitive, loPartialKey])))"
     " + IntToStr(Q['id']) + IntToStr(Ord(Q.Locate('title', 'ÜBER ALLES', [])))"
     " + IntToStr(Ord(Q.Locate('title', 'Über', 2)));",
     "121101"},
    {"CommandsRunFromScripts", bkBoth,
     "D := TADOCommand.Create(nil); D.Connection := C;"
     " D.CommandText := 'delete from tags where qty = :q'; D.Parameters.ParamByName('q').Value := 1;"
     " Result := IntToStr(D.Execute) + ' ' + Column(Query('select name from tags'), 'name');",
     "2 b;"},
    {"ADataSetOpensOnAConnectionStringOfItsOwn", bkBoth,
     "Log := ''; Q := TADOQuery.Create(nil); Q.ConnectionString := C.ConnectionString;"
     " Q.SQL.Text := 'select name from tags order by name'; Q.BeforeRefresh := 'Note';"
     " Q.AfterRefresh := 'Note'; Q.Open; Q.Refresh;"
     " Result := Column(Q, 'name') + ' ' + Log + ' ' + IntToStr(Ord(Q.Connection <> nil));"
     " D := TADOCommand.Create(nil); D.ConnectionString := C.ConnectionString;"
     " D.CommandText := 'delete from tags where qty = 2';"
     " Result := Result + ' ' + IntToStr(D.Execute); Q.CursorLocation := clUseServer;"
     " Q.CacheSize := 0; Q.CursorType := ctStatic; Q.MarshalOptions := moMarshalModifiedOnly;"
     " Result := Result + ' ' + IntToStr(Q.CursorLocation) + IntToStr(Q.CacheSize)"
     " + IntToStr(Q.CursorType) + IntToStr(Q.MarshalOptions);",
     "a;a;b; rr 1 1 0141"},
    {"ReadOnlyTablesRefuseEditsAndCommandSettingsAreKept", bkBoth,
     "Q := TADOTable.Create(nil); Q.Connection := C; Q.TableName := 'tags';"
     " Q.ReadOnly := True; Q.TableDirect := True; Q.CommandTimeout := 5; Q.Prepared := True;"
     " Q.Open; Result := VarToStr(Q.CanModify) + ' ' + VarToStr(Q.TableDirect) + ' '"
     " + IntToStr(Q.CommandTimeout) + ' ' + VarToStr(Q.Prepared);"
     " try Q.Edit; Result := Result + ' edited'; except Result := Result + ' refused'; end;"
     " Q.Close; Q.ReadOnly := False; Q.Open; Result := Result + ' ' + VarToStr(Q.CanModify);"
     " D := TADODataSet.Create(nil); D.StoreDefs := True; D.RDSConnection := TRDSConnection.Create(nil);"
     " Result := Result + ' ' + VarToStr(D.StoreDefs) + ' ' + VarToStr(D.RDSConnection <> nil);"
     " D.RDSConnection.Free; Result := Result + ' ' + VarToStr(D.RDSConnection = nil);"
     " F := TADOQuery.Create(nil); F.SQL.Text := 'select * from tags where qty = :q';"
     " Result := Result + ' ' + IntToStr(F.Parameters.Count) + ' ' + VarToStr(D.DataSetField = nil);",
     "False True 5 True refused True True True True 1 True"},
    // The connection's and the dataset's reports reach routines with their arguments: a
    // command's text changed or cancelled on its way, the rows it changed, the transaction's
    // level; the dataset's moves, field and record changes, its last row read and its close.
    {"ReportsOfConnectionsAndDataSetsReachRoutines", bkBoth,
     "Log := ''; C.OnWillExecute := 'WillRun'; C.OnExecuteComplete := 'Ran';"
     " C.OnBeginTransComplete := 'Began'; C.OnCommitTransComplete := 'Reported';"
     " C.OnRollbackTransComplete := 'Reported'; C.OnConnectComplete := 'Reported';"
     " C.OnLogin := 'LoggingIn'; C.OnInfoMessage := 'Reported'; C.LoginPrompt := True;"
     " C.Connected := True; C.BeginTrans; C.Execute('create table logz (a integer)', N);"
     " try C.Execute('drop table logs', N); except Log := Log + LastExceptionMessage + ';'; end;"
     " C.Execute('insert into logs values (1), (2)', N); C.CommitTrans;"
     " C.BeginTrans; C.RollbackTrans; Result := Log; Log := '';"
     " Q := TADOQuery.Create(nil); Q.Connection := C; Q.SQL.Text := 'select a from logs order by a';"
     " Q.OnMoveComplete := 'Moved'; Q.OnFetchComplete := 'Fetched'; Q.OnRecordsetCreate := 'Made';"
     " Q.OnFieldChangeComplete := 'FieldSet'; Q.OnRecordChangeComplete := 'RecordSet';"
     " Q.OnRecordsetChangeComplete := 'Moved';"
     " Q.Open; Q.Next; Q.Edit; Q.FieldByName('a').AsInteger := 5; Q.Post; Q.Close;"
     " Result := Result + ' / ' + Log;",
     "login True;done 0;began 1;will create table logz (a integer) 8;ran 0 False;"
     "will drop table logs 8;Operation was cancelled;will insert into logs values (1), (2) 8;"
     "ran 2 False;done 0;began 1;done 0; / "
     "made;fetched;moved 12;field 1 a;record 2 1;moved 8;"},
    // The server's notices and warnings, of a command, a query, a stored record's trigger and
    // a command that then fails, reach the routine before the failure does.
    {"ServerNoticesReachOnInfoMessage", bkPostgreSQL,
     "Log := ''; C.OnInfoMessage := 'Told';"
     " C.Execute('do $$ begin raise notice ''first %'', 1; raise warning ''second''; end $$', N);"
     " C.Execute('create function noted() returns trigger as $$ begin"
     " raise notice ''stored %'', new.qty; return new; end $$ language plpgsql', N);"
     " C.Execute('create trigger t before update on tags for each row execute function noted()', N);"
     " C.Execute('create function f() returns integer as $$ begin raise notice ''read'';"
     " return 1; end $$ language plpgsql', N);"
     " Q := Query('select f() as a'); Q := Query('select * from tags where name = ''b''');"
     " Q.Edit; Q['qty'] := 9; Q.Post;"
     " try C.Execute('do $$ begin raise notice ''before''; raise exception ''broken''; end $$', N);"
     " except Log := Log + Copy(LastExceptionMessage, 1, 13); end;"
     " C.OnInfoMessage := ''; C.Execute('do $$ begin raise notice ''unheard''; end $$', N);"
     " Result := Log;",
     "first 1;second;read;stored 9;before;ERROR:  broke"},
    {"TimeStampsWithAnOffsetKeepTheMoment", bkPostgreSQL,
     "Q := Query('select at from stamps'); F := Q.Fields[0]; S := F.AsSQLTimeStampOffset;"
     " Result := IntToStr(F.DataType) + ' ' + IntToStr(S.Hour - S.TimeZoneHour) + ':'"
     " + IntToStr(S.Minute - S.TimeZoneMinute);",
     "49 8:15"},
};

using TStoreParam = std::tuple<TStoreCase, const char*>;
// The preprocessor splits macro arguments at commas, even inside angle brackets, so the tuple is
// passed under its alias. The macro is used for the tuple and for the case alone, because the test
// parameter is the pair and the pair contains the case.
ORV_CASE_PRINTS_ITS_NAME(TStoreParam)
// Failures name the case, not its bytes.
ORV_CASE_PRINTS_ITS_NAME(TStoreCase)

class StoreScripts : public testing::TestWithParam<TStoreParam> {
protected:
  // Runs before the test body. When it skips, googletest does not run the body, so the script
  // never meets a database without its tables.
  void SetUp() override {
    // Stands first because the lines below ask FDatabase for its kind and its connection string.
    ORV_REQUIRE_DATABASE(FDatabase);
    const TStoreCase& c = std::get<0>(GetParam());
    // bkBoth matches neither half of the condition and so runs everywhere. GTEST_SKIP returns from
    // SetUp at once, which leaves the tables unmade for a case that will not use them.
    if ((c.Backends == bkSQLite && FDatabase.IsPostgreSQL()) ||
        (c.Backends == bkPostgreSQL && !FDatabase.IsPostgreSQL()))
      GTEST_SKIP() << "the case is for the other backend";
    // A local connection, destroyed when SetUp returns. The script therefore starts with a
    // connection of its own and sees only what was stored in the database, not any state of this
    // one.
    TADOConnection setup(nullptr);
    setup.SetConnectionString(FDatabase.ConnectionString());
    // PostgreSQL has no type named datetime, while SQLite takes any type name in a declaration.
    // The cases expect the same field type, 11, from both spellings.
    const char* stamp = FDatabase.IsPostgreSQL() ? "timestamp" : "datetime";
    // The order matters: a table is created before its rows go in. Each statement is sent in a
    // call of its own, because SQLite's driver refuses several in one text, as one of the cases
    // checks.
    for (const String& sql : {
             // The rows are chosen for the cases. Invoice 1 lies exactly at midnight, so a date
             // parameter without a time finds it by equality, and invoice 2 at 10:30 the next day
             // is found only by the range, giving 1 and then 2. The totals sort as invoices 4, 1,
             // 3, 2, unlike the ids, so an ordering by total can be seen. The table tags has no
             // key and two identical rows, so that editing one and deleting the other must leave
             // a5 and b2. The titles carry letters outside ASCII for the case-insensitive search.
             QStringLiteral("create table invoices (id integer primary key, customer integer,"
                            " invoice_date %1, total numeric(10,2))").arg(QLatin1String(stamp)),
             QStringLiteral("insert into invoices values (1, 1, '2021-01-01 00:00:00', 1.98),"
                            " (2, 1, '2021-01-02 10:30:00', 13.86),"
                            " (3, 2, '2021-02-01 00:00:00', 5.94),"
                            " (4, 3, '2021-03-05 12:00:00', 0.99)"),
             QStringLiteral("create table tags (name varchar(20), qty integer)"),
             QStringLiteral("insert into tags values ('a', 1), ('a', 1), ('b', 2)"),
             QStringLiteral("create table tracks (id integer primary key, title varchar(40))"),
             QStringLiteral("insert into tracks values (1, 'Ça va'), (2, 'Über alles')")}) {
      // Execute reports the number of affected rows through this argument; the setup has no use
      // for it.
      int affected = 0;
      setup.Execute(sql, affected);
    }
    // These tables serve only cases marked bkPostgreSQL, and the type timestamptz belongs to that
    // backend.
    if (FDatabase.IsPostgreSQL()) {
      int affected = 0;
      // The value has 19 significant digits, more than a double can hold, so a route through
      // floating point anywhere between the store and the field would change the text the case
      // expects.
      setup.Execute("create table amounts (amount numeric(30,2))", affected);
      setup.Execute("insert into amounts values (12345678901234567.89)", affected);
      // PostgreSQL keeps the moment of a timestamptz, not the offset it was written with, and
      // returns it in the session's time zone.
      setup.Execute("create table stamps (at timestamptz)", affected);
      // 10:45 at +02:30 is 08:15 UTC. The case subtracts the offset from hour and minute
      // separately: 10 - 2 and 45 - 30 give 8:15, and a session in UTC gives 8 - 0 and 15 - 0, the
      // same answer.
      setup.Execute("insert into stamps values ('2021-01-01 10:45:00+02:30')", affected);
    }
  }

  // GetParam may be called in a member initialiser, because googletest sets the parameter before
  // it constructs the fixture. The second element of the tuple is the backend's name.
  test::TTestDatabase FDatabase{std::get<1>(GetParam())};
};

// Builds one whole program from three parts: the prelude's declarations, a main block that sets up
// C, and the case's statements. The case finds C with its connection string set and leaves its
// answer in Result.
TEST_P(StoreScripts, GiveTheExpectedResult) {
  const TStoreCase& c = std::get<0>(GetParam());
  // A copy, since the next line changes it. It names the same database that SetUp has filled.
  String connection = FDatabase.ConnectionString();
  // The text goes inside a quoted script literal, where a quote is written twice: a'b has to
  // become a''b, or the literal would end early and the rest would be read as code.
  connection.replace(QLatin1String("'"), QLatin1String("''"));
  // Prelude and case are decoded as UTF-8 and encoded again as UTF-8, so that titles such as 'Ça
  // va' reach the script unharmed; Latin-1 would turn each accented letter into two characters.
  // The byte array is a named variable, so the pointer handed to RunScript stays valid during the
  // call.
  const QByteArray source = (QString::fromUtf8(Prelude) +
                             "begin C := TADOConnection.Create(nil); C.ConnectionString := '" +
                             connection + "'; " + QString::fromUtf8(c.Source) + " end.")
                                .toUtf8();
  // VarToStr brings any result to text, which lets one comparison serve cases that answer with
  // numbers, dates or messages.
  EXPECT_EQ(VarToStr(test::RunScript(source.constData())), QString::fromUtf8(c.Expected));
}

// Combine pairs each case with each backend, so a case for one backend also appears under the
// other, where it is reported as skipped rather than missing.
INSTANTIATE_TEST_SUITE_P(
    Backends, StoreScripts,
    testing::Combine(testing::ValuesIn(StoreCases), testing::ValuesIn(test::kBackends)),
    test::CaseName());

}  // namespace
}  // namespace orv
