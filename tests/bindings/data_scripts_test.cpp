// Scripts that use DB and ADODB against every backend: commands with their affected-row
// count, queries read by name and by FieldValues, edits persisted, transactions, bound
// parameters and 64-bit integers. Each case gets a fresh database holding a parts table.

#include "bindings/adodb_library.h"
#include "bindings/db_library.h"
#include "bindings/libraries/data_events.h"
#include "platform/data/adodb.h"
#include "platform/gui/dialogs.h"
#include "tests/bindings/binding_test_support.h"
#include "tests/case_names.h"
#include "tests/data/test_databases.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

namespace orv {
namespace {

// Runs complete Pascal or Basic scripts against the database bindings and compares their results
// as text. The large table is crossed with the backends: the fixture supplies a database, the test
// fills a parts table, and ScriptFor adds the connection code to the case's source before it runs.
// C, Q and N are script globals that this added code declares for the cases. The single tests
// after it build their own sources for what the table doesn't cover: connection events, recordset
// files, dialogs, registered constants and adapters, and datasets without a store.
struct TDataCase {
  const char* Name;
  // Decides two things that must agree: how ScriptFor frames the source, and which language
  // RunScript is told to use.
  TScriptLanguage Language;
  // ScriptFor writes the connection code itself, so a case can use C at once. In Pascal that code
  // goes in after the first "begin " with a space, which has to be the main block's. Routines
  // declared ahead of it therefore write their begin with a line break, as Big and PostFailed do.
  const char* Source;  // $CS stands for the connection string
  // Holds all of a case's checks joined into one text. In BatchChangesWaitForUpdateBatch, for
  // example, the sum read by a second query is still 24 after the edits, and becomes 50 + 7 + 12 +
  // 1 = 70 once UpdateBatch has sent them.
  const char* Expected;
};
ORV_CASE_PRINTS_ITS_NAME(TDataCase)

// The parts table every case starts from, with a key the database numbers itself.
const char* const PascalPrelude =
    "uses Classes, DB, ADODB;\n"
    "var C, Q, N;\n"
    "function Query(S: string): Variant;\n"
    "begin\n"
    "  Result := TADOQuery.Create(nil); Result.Connection := C;\n"
    "  Result.SQL.Text := S; Result.Open;\n"
    "end;\n";

// The expected texts follow from the three starting rows, bolt 5, nut 7 and washer 12.
// InsertAppendDelete adds 1 and 2 and deletes bolt: 24 + 3 - 5 = 22 in 4 rows, so "4:22".
// CommandAndDataSetObjects never executes its delete, so after nut becomes 70 the sum is 5 + 70 +
// 12 = 87. ParametersByNameAreBound gives "173": no match for the value that contains SQL text,
// then nut's 7, then all 3 rows still there. In CancelInAFetchRoutineStopsTheOpen, N is 8
// characters long after the first fetch and longer than 10 later, so only that fetch cancels.
const TDataCase DataCases[] = {
    {"ExecuteWritesTheAffectedCount", slPascal,
     "begin C.Execute('update parts set qty = qty + 1 where qty < 10', N); Result := N; end.",
     "2"},
    {"QueryIteratedAndReadByName", slPascal,
     "var S; begin Q := Query('select name, qty from parts order by id'); S := '';\n"
     " while not Q.Eof do begin S := S + Q.FieldByName('name').AsString + '='\n"
     " + IntToStr(Q.FieldValues['qty']) + ';'; Q.Next; end; Result := S; end.",
     "bolt=5;nut=7;washer=12;"},
    {"DefaultPropertyReadsFieldValues", slPascal,
     "begin Q := Query('select name from parts order by id'); Q.Last; Result := Q['name']; end.",
     "washer"},
    {"LocateFindsTheRecord", slPascal,
     "begin Q := Query('select * from parts');"
     " Result := IntToStr(Ord(Q.Locate('name', 'NUT', 1))) + Q.FieldByName('qty').AsString"
     " + IntToStr(Ord(Q.Locate('name', 'rivet', 0))); end.",
     "170"},
    {"EditPostSeenByANewQuery", slPascal,
     "begin Q := Query('select * from parts where name = ''bolt''');"
     " Q.Edit; Q.FieldByName('qty').AsInteger := 99; Q.Post;"
     " Q := Query('select qty from parts where name = ''bolt''');"
     " Result := Q.Fields.Fields[0].AsInteger; end.",
     "99"},
    {"InsertAppendDelete", slPascal,
     "begin Q := Query('select * from parts order by id');"
     " Q.Append; Q['name'] := 'pin'; Q['qty'] := 1; Q.Post;"
     " Q.Insert; Q['name'] := 'clip'; Q['qty'] := 2; Q.Post;"
     " Q.First; Q.Delete;"
     " Q := Query('select count(*) as n, sum(qty) as s from parts');"
     " Result := VarToStr(Q.FieldValues['n']) + ':' + VarToStr(Q['s']); end.",
     "4:22"},
    {"RolledBackTransactionLeavesNothing", slPascal,
     "begin C.BeginTrans; C.Execute('delete from parts', N); C.RollbackTrans;"
     " Q := Query('select count(*) as n from parts');"
     " Result := IntToStr(N) + ':' + VarToStr(Q['n']); end.",
     "3:3"},
    {"ParametersByNameAreBound", slPascal,
     "begin Q := TADOQuery.Create(nil); Q.Connection := C;"
     " Q.SQL.Text := 'select qty from parts where name = :name';"
     " Q.Parameters.ParamByName('name').Value := 'nut''; drop table parts; --';"
     " Q.Open; Result := IntToStr(Ord(Q.Eof)); Q.Close;"
     " Q.Parameters.ParamByName('name').Value := 'nut'; Q.Open;"
     " Result := Result + Q.Fields.Fields[0].AsString;"
     " Q := Query('select count(*) as n from parts'); Result := Result + VarToStr(Q['n']); end.",
     "173"},
    {"LargeIntegersKeep64Bits", slPascal,
     "begin Q := TADOQuery.Create(nil); Q.Connection := C;"
     " Q.SQL.Text := 'update parts set big = :v where name = ''nut''';"
     " Q.Parameters.ParamByName('v').Value := 4294967301; Q.ExecSQL;"
     " Q := Query('select big from parts where name = ''nut''');"
     " Result := IntToStr(Q.FieldByName('big').AsLargeInt) + ' ' + VarToStr(Q['big']); end.",
     "4294967301 4294967301"},
    {"FilterEventRejectsRecords", slPascal,
     "procedure Big(DataSet: TDataSet; var Accept: Boolean);\nbegin\n"
     "  Accept := DataSet.FieldByName('qty').AsInteger > 6;\nend;\n"
     "begin Q := Query('select * from parts order by id'); Q.OnFilterRecord := 'Big';"
     " Q.Filtered := True; Result := IntToStr(Q.RecordCount) + Q.FieldByName('name').AsString;"
     " Q.Filtered := False; Result := Result + IntToStr(Q.RecordCount); end.",
     "2nut3"},
    {"ResyncTakesItsModeAsAMask", slPascal,
     "procedure Small(DataSet: TDataSet; var Accept: Boolean);\nbegin\n"
     "  Accept := DataSet.FieldByName('qty').AsInteger > N;\nend;\n"
     "begin N := 0; Q := Query('select * from parts order by id'); Q.OnFilterRecord := 'Small';"
     " Q.Filtered := True; Q.First; N := 6; Q.Resync(0); Result := Q['name']; Q.First;"
     " N := 8; try Q.Resync(1); except Result := Result + ' ' + LastExceptionMessage; end;"
     " Result := Result + ' ' + Q['name']; end.",
     "nut Record not found washer"},
    {"PostErrorRetriedByTheRoutine", slPascal,
     "procedure PostFailed(DataSet: TDataSet; E: EDatabaseError; var Action: Integer);\n"
     "begin\n  if E is EUpdateError then N := N + 'update;';\n"
     "  DataSet.FieldByName('id').AsInteger := 100; Action := daRetry;\nend;\n"
     "begin N := ''; Q := Query('select * from parts order by id');"
     " Q.OnPostError := 'PostFailed';"
     " Q.Append; Q['id'] := 1; Q['name'] := 'pin'; Q.Post;"
     " Q := Query('select name from parts where id = 100'); Result := N + Q['name']; end.",
     "update;pin"},
    {"UpdateErrorKeepsTheStoresErrorAndIsCaughtByClass", slPascal,
     "procedure PostFailed(DataSet: TDataSet; E: EDatabaseError; var Action: Integer);\n"
     "var U;\nbegin\n  U := E; N := IntToStr(Ord(U.ErrorCode > 0)) + IntToStr(U.PreviousError)"
     " + IntToStr(Ord(U.OriginalException is EADOError)) + ' ' + Copy(U.Context, 1, 11)"
     " + ';';\nend;\n"
     "begin N := ''; Q := Query('select * from parts order by id');"
     " Q.OnPostError := 'PostFailed'; Q.Append; Q['id'] := 1; Q['name'] := 'pin';"
     " try Q.Post; except N := N + LastExceptionClassName; end; Result := N; end.",
     "101 insert into;EUpdateError"},
    {"BlockReadingWalksTheRecords", slPascal,
     "var S; begin Q := Query('select name from parts order by id'); Q.BlockReadSize := 10;"
     " S := IntToStr(Q.State) + ' '; while not Q.Eof do begin S := S + Q['name'] + ','; Q.Next;"
     " end; Q.BlockReadSize := 0; Result := S + IntToStr(Q.State) + IntToStr(Q.BlockReadSize);"
     " end.",
     "10 bolt,nut,washer,10"},
    {"DetailDataSetsAndFieldLists", slPascal,
     "var S, D, L; begin Q := Query('select * from parts order by id');"
     " S := TDataSource.Create(nil); S.DataSet := Q; D := TADOQuery.Create(nil);"
     " D.Connection := C;"
     " D.SQL.Text := 'select * from parts where id = :id'; D.DataSource := S;"
     " L := TList.Create; Q.GetDetailDataSets(L);"
     " Result := IntToStr(L.Count); L.Clear;"
     " Q.GetFieldList(L, 'qty;name'); Result := Result + ' ' + IntToStr(L.Count)"
     " + ' ' + IntToStr(Ord(Q.RecordSize > 20)) + ' '"
     " + IntToStr(Q.Translate('abc', '', True)); Q.CursorPosChanged; Q.UpdateCursorPos;"
     " Result := Result + ' ' + IntToStr(Q.AggFields.Count) + IntToStr(Ord(Q.Designer = nil))"
     " + IntToStr(Ord(Q.DataSetField = nil)); end.",
     "1 2 1 3 011"},
    {"FieldTextFromTheRoutine", slPascal,
     "procedure QtyText(Sender: TField; var Text: string; DisplayText: Boolean);\nbegin\n"
     "  if DisplayText then Text := Text + ' pcs';\nend;\n"
     "begin Q := Query('select qty from parts order by id');"
     " Q.Fields.Fields[0].OnGetText := 'QtyText';"
     " Result := Q.Fields.Fields[0].DisplayText + '|' + Q.Fields.Fields[0].Text; end.",
     "5 pcs|5"},
    {"FieldValidateRefusesAValue", slPascal,
     "procedure NoNegative(Sender: TField);\nbegin\n"
     "  if Sender.AsInteger < 0 then DatabaseError('negative');\nend;\n"
     "procedure Changed(Sender: TField);\nbegin\n  N := N + 1;\nend;\n"
     "begin N := 0; Q := Query('select * from parts order by id');"
     " Q.FieldByName('qty').OnValidate := 'NoNegative';"
     " Q.FieldByName('qty').OnChange := 'Changed'; Q.Edit;"
     " try Q['qty'] := -1; except Result := 'refused '; end;"
     " Q['qty'] := 6; Result := Result + VarToStr(Q['qty']) + ' ' + IntToStr(N);"
     " Q.Cancel; end.",
     "refused 6 1"},
    {"DataSourceFollowsTheDataSet", slPascal,
     "procedure Changed(Sender: TObject; Field: TField);\nbegin\n"
     "  if Field = nil then N := N + 'r' else N := N + Field.FieldName;\nend;\n"
     "procedure StateChanged(Sender: TObject);\nbegin\n"
     "  N := N + IntToStr(Q.State);\nend;\n"
     "procedure Follow;\nvar S, L;\nbegin\n  S := TDataSource.Create(nil);\n"
     "  S.OnStateChange := 'StateChanged'; S.OnDataChange := 'Changed';\n"
     "  Q := Query('select * from parts order by id'); S.DataSet := Q;\n"
     "  L := TDataLink.Create; L.DataSource := S;\n"
     "  Q.Next; Q.Edit; Q['qty'] := 1; Q.Cancel;\n"
     "  N := N + ':' + IntToStr(Ord(L.Active)) + IntToStr(Ord(S.IsLinkedTo(Q)));\n"
     "  S.OnStateChange := ''; Q.Close;\n"
     "  N := N + IntToStr(Ord(L.Active)) + IntToStr(S.State);\nend;\n"
     "begin N := ''; Follow; Result := N; end.",
     "1r2qty1r:1100"},
    {"FilterComparesADateWithAnIsoDate", slPascal,
     "begin C.Execute('create table invoices (id integer primary key, invoicedate date)', N);"
     " C.Execute('insert into invoices values (1, ''2025-11-30''), (2, ''2025-12-01'')', N);"
     " Q := Query('select * from invoices order by id');"
     " Q.Filter := 'InvoiceDate >= ''2025-12-01'''; Q.Filtered := True;"
     " Result := IntToStr(Q.RecordCount) + ' ' + IntToStr(Q['id']);"
     " Q.Filter := 'InvoiceDate < #2025-12-01#'; Result := Result + ' ' + IntToStr(Q['id']); end.",
     "1 2 1"},
    {"DataLinkSeesAWindowOfRecords", slPascal,
     "var S, L; begin Q := Query('select * from parts order by id');"
     " S := TDataSource.Create(nil); S.DataSet := Q;"
     " L := TDataLink.Create; L.BufferCount := 2; L.DataSource := S; Q.Last;"
     " Result := IntToStr(L.BufferCount) + IntToStr(L.RecordCount) + IntToStr(L.ActiveRecord);"
     " L.ActiveRecord := 0; Result := Result + ' ' + Q['name'] + IntToStr(Q.RecNo);"
     " Q.Prior; Result := Result + ' ' + Q['name'] + IntToStr(L.ActiveRecord); end.",
     "221 nut2 bolt0"},
    {"CommandAndDataSetObjects", slPascal,
     "begin Q := TADOCommand.Create(nil); Q.Connection := C;"
     " Q.CommandText := 'delete from parts where qty < :least';"
     " Q.Parameters.ParamByName('least').Value := 6;"
     " N := TADOCommand.Create(nil); N.Assign(Q);"
     " Result := N.CommandText + ' ' + IntToStr(N.Parameters.Count) + ' ' + IntToStr(N.States)"
     " + ' ' + VarToStr(N.Parameters.ParamByName('least').Value);"
     " Q := TADODataSet.Create(nil); Q.Connection := C;"
     " Q.CommandText := 'select * from parts where qty > :q order by id';"
     " Q.Parameters.ParamByName('q').Value := 6; Q.Open; Q.Edit; Q['qty'] := 70; Q.Post;"
     " Q := Query('select sum(qty) as s from parts');"
     " Result := Result + ' ' + VarToStr(Q['s']); end.",
     "delete from parts where qty < :least 1 1 6 87"},
    {"FilterTextAndCalculatedFields", slPascal,
     "procedure Twice(DataSet: TDataSet);\nbegin\n"
     "  DataSet.FieldByName('twice').AsInteger := DataSet.FieldByName('qty').AsInteger * 2;\n"
     "end;\n"
     "var F; begin Q := TADOQuery.Create(nil); Q.Connection := C;"
     " Q.SQL.Text := 'select * from parts order by id';"
     " F := TIntegerField.Create(Q); F.FieldName := 'twice'; F.FieldKind := fkCalculated;"
     " F.DataSet := Q; Q.OnCalcFields := 'Twice';"
     " Q.Filter := 'qty > 6 and name like ''%t%'''; Q.Filtered := True; Q.Open;"
     " Result := IntToStr(Q.RecordCount) + Q['name'] + IntToStr(Q['twice']);"
     " Q.FilterOptions := 1; Q.Filter := 'name = ''N*'''; Result := Result + IntToStr(Q['twice']);"
     " Result := Result + ' ' + IntToStr(Q.FieldDefs.Count) + Q.FieldDefs.Items[1].Name; end.",
     "1nut1414 4name"},
    {"ParametersAndBlobStreams", slPascal,
     "var P, S; begin Q := TADOQuery.Create(nil); Q.Connection := C;"
     " Q.SQL.Text := 'select * from parts where qty > :low and name <> :name order by id';"
     " P := Q.Parameters; P.ParamValues['low'] := 5; P[1].Value := 'washer';"
     " Result := IntToStr(P.Count) + P.FindParam('LOW').Name + IntToStr(Ord(P.FindParam('x') = nil));"
     " Q.Open; Result := Result + ' ' + Q['name'] + IntToStr(Q.RecordCount);"
     " Q.Edit; S := TADOBlobStream.Create(Q.FieldByName('name'), 1);"
     " Result := Result + ' ' + IntToStr(S.Write('pin', 10)); S.Free; Q.Post;"
     " Result := Result + ' ' + Q['name']; end.",
     "2low1 nut1 3 pin"},
    // Sorting keeps the current record (bolt) current.
    {"SortSupportsAndDeleteRecords", slPascal,
     "begin Q := Query('select * from parts order by id'); Q.Sort := 'qty DESC';"
     " Result := Q['name'] + IntToStr(Ord(Q.Supports(4 + 8))) + IntToStr(Ord(Q.Supports(2048)));"
     " Q.Filter := 'qty < 10'; Q.Filtered := True; Q.DeleteRecords(1); Q.Filtered := False;"
     " Result := Result + ' ' + IntToStr(Q.RecordCount) + Q['name']; end.",
     "bolt10 1washer"},
    {"BatchChangesWaitForUpdateBatch", slPascal,
     "var S; begin Q := TADOQuery.Create(nil); Q.Connection := C;"
     " Q.LockType := ltBatchOptimistic; Q.SQL.Text := 'select * from parts order by id'; Q.Open;"
     " Q.Edit; Q['qty'] := 50; Q.Post; Q.Append; Q['name'] := 'pin'; Q['qty'] := 1; Q.Post;"
     " N := Query('select sum(qty) as s from parts'); S := IntToStr(Q.RecordStatus) + ' '"
     " + VarToStr(N['s']);"
     " Q.First; S := S + ' ' + IntToStr(Q.RecordStatus) + IntToStr(Q.UpdateStatus);"
     " Q.FilterGroup := fgPendingRecords; Q.Filtered := True;"
     " S := S + ' ' + IntToStr(Q.RecordCount) + IntToStr(Q.FilterGroup); Q.Filtered := False;"
     " Q.UpdateBatch; N := Query('select sum(qty) as s from parts');"
     " Result := S + ' ' + IntToStr(Q.RecordStatus) + ' ' + VarToStr(N['s']); end.",
     "2 24 41 22 16 70"},
    {"CancelBatchGivesBackTheValues", slPascal,
     "begin Q := TADOQuery.Create(nil); Q.Connection := C; Q.LockType := ltBatchOptimistic;"
     " Q.SQL.Text := 'select * from parts order by id'; Q.Open; Q.Delete;"
     " Q.Edit; Q['qty'] := 1; Q.Post; Q.CancelBatch; Q.First;"
     " Result := IntToStr(Q.RecordCount) + Q['name'] + IntToStr(Q['qty']); Q.UpdateBatch;"
     " Q.CancelUpdates; N := Query('select count(*) as n from parts');"
     " Result := Result + VarToStr(N['n']);"
     " end.",
     "3nut73"},
    {"CloneSeekAndSchema", slPascal,
     "var D; begin Q := Query('select * from parts order by id'); D := TADODataSet.Create(nil);"
     " D.Clone(Q); D.IndexFieldNames := 'qty'; Result := IntToStr(Ord(D.Seek(7))) + D['name'];"
     " Result := Result + IntToStr(Ord(D.Seek(8, soAfter))) + D['name'] + IntToStr(Ord(D.Seek(99)))"
     " + IntToStr(Ord(D.Eof)); C.OpenSchema(siColumns, Null, Null, D);"
     " Result := Result + ' ' + IntToStr(D.RecordCount); D.Clone(Q, ltReadOnly);"
     " try D.Edit; except Result := Result + ' read-only'; end; end.",
     "1nut1washer01 4 read-only"},
    {"CommandsOfTheConnection", slPascal,
     "var A; begin A := TADOCommand.Create(nil); A.Connection := C; Q := TADOCommand.Create(nil);"
     " Q.Connection := C; Result := IntToStr(C.CommandCount) + IntToStr(Ord(C.Commands[1] = Q));"
     " A.Free; Result := Result + IntToStr(C.CommandCount); end.",
     "211"},
    {"RecordsetEventsReachTheRoutines", slPascal,
     "procedure Moving(DataSet: TCustomADODataSet; Reason: Integer; var EventStatus: Integer);\n"
     "begin\n  N := N + IntToStr(Reason) + ',';\n"
     "  if Reason = erMoveLast then EventStatus := esCancel;\nend;\n"
     "procedure Ending(DataSet: TCustomADODataSet; var MoreData: Boolean;"
     " var EventStatus: Integer);\nbegin\n  N := N + 'end,'; MoreData := True;\nend;\n"
     "procedure Changing(DataSet: TCustomADODataSet; Reason: Integer; RecordCount: Integer;"
     " var EventStatus: Integer);\nbegin\n  N := N + 'rec' + IntToStr(Reason) + ',';"
     " Reason := 99;\nend;\n"
     "procedure FieldChanging(DataSet: TCustomADODataSet; FieldCount: Integer; var Fields: Variant;"
     " var EventStatus: Integer);\nbegin\n  N := N + Fields[0] + ',';\n"
     "  if DataSet['qty'] = 3 then EventStatus := esCancel;\nend;\n"
     "begin N := ''; Q := TADOQuery.Create(nil); Q.Connection := C;"
     " Q.SQL.Text := 'select * from parts order by id'; Q.OnWillMove := 'Moving';"
     " Q.OnEndOfRecordset := 'Ending'; Q.OnWillChangeRecord := 'Changing';"
     " Q.OnWillChangeField := 'FieldChanging'; Q.Open;"
     " Q.Next; Q.Next; Q.Next; try Q.Last; except N := N + 'cancelled,'; end;"
     " Q.Edit; Q['qty'] := 3; try Q['qty'] := 4; except N := N + 'kept,'; end; Q.Post;"
     " Result := N + Q['name'] + IntToStr(Q['qty']); end.",
     "12,12,12,end,14,cancelled,qty,qty,kept,rec2,washer3"},
    {"CancelInAFetchRoutineStopsTheOpen", slPascal,
     "procedure Fetching(DataSet: TCustomADODataSet; Progress, MaxProgress: Integer;"
     " var EventStatus: Integer);\nbegin\n  N := N + 'fetched,';\n"
     "  if Length(N) < 10 then C.Cancel;\nend;\n"
     "begin N := ''; Q := TADOQuery.Create(nil); Q.Connection := C; Q.SQL.Text :="
     " 'with recursive c(x) as (select 1 union all select x + 1 from c where x < 5000)"
     " select x from c'; Q.OnFetchProgress := 'Fetching';"
     " try Q.Open; except N := N + 'cancelled,'; end; C.Cancel;"
     " Q.Open; Result := N + IntToStr(Q.RecordCount); end.",
     "fetched,cancelled,fetched,fetched,5000"},
    {"IndexFieldsTakeTheValueOfTheFieldGiven", slPascal,
     "var D; begin Q := Query('select * from parts order by id');"
     " D := Query('select * from parts order by id'); D.Last; Q.IndexFieldNames := 'qty';"
     " Q.First; Q.Edit; Q.IndexFields[0] := D.FieldByName('qty');"
     " Result := IntToStr(Q['qty']) + Q['name']"
     " + IntToStr(Ord(Q.IndexFields[0] = Q.FieldByName('qty')));"
     " Q.Cancel; end.",
     "12bolt1"},
    {"DBRowsOfFieldsParamsAndDataSets", slPascal,
     "var F, P, S; begin Q := Query('select * from parts order by id');"
     " F := Q.Fields.FieldByNumber(3); S := F.FullName + IntToStr(Q.Fields.IndexOf(F))"
     " + IntToStr(Ord(F.CanModify)) + IntToStr(Ord(F.Calculated)) + ' ';"
     " Q.Filter := 'qty > 6'; Q.Filtered := True; S := S + IntToStr(Q.RecordCount)"
     " + IntToStr(Ord(Q.Active)) + IntToStr(Ord(Q.ControlsDisabled)) + ' ';"
     " Q.Edit; Q['qty'] := 8; S := S + IntToStr(Q.UpdateStatus); Q.Cancel;"
     " P := TParams.Create(nil); P.CreateParam(ftInteger, 'low', ptInput);"
     " S := S + ' ' + P.ParseSQL('select * from t where a > :low and b = :b', True)"
     " + IntToStr(P.Count); P.Items[0].AsWord := 7; P.ParamByName('b').AsDate := 2;"
     " S := S + ' ' + P.Items[0].Text + VarToStr(P.AddParameter.IsNull); P.Free;"
     " C.Connected := False; S := S + ' ' + IntToStr(Ord(C.Connected)); Result := S; end.",
     "qty210 210 1 select * from t where a > ? and b = ?2 7True 0"},
    {"FindWalksTheFilterWithoutFiltering", slPascal,
     "var S; begin Q := Query('select * from parts order by id'); Q.Filter := 'qty > 6';"
     " S := IntToStr(Ord(Q.FindFirst)) + Q['name'] + IntToStr(Ord(Q.FindNext)) + Q['name']"
     " + IntToStr(Ord(Q.FindNext)) + IntToStr(Ord(Q.Found)) + Q['name']"
     " + IntToStr(Ord(Q.FindPrior)) + Q['name'] + IntToStr(Ord(Q.FindLast)) + Q['name'];"
     " Q.Filter := 'qty > 100'; Result := S + IntToStr(Ord(Q.FindFirst)) + IntToStr(Q.RecordCount);"
     " end.",
     "1nut1washer00washer1nut1washer03"},
    {"BasicReachesTheSameLibraries", slBasic,
     "Q = TADOQuery.Create(Nothing)\n"
     "Q.Connection = C\n"
     "Q.SQL.Text = \"select sum(qty) as s from parts\"\n"
     "Q.Open\n"
     "C.Execute(\"delete from parts where qty > 6\", N)\n"
     "Main = Q.FieldByName(\"s\").AsString & \":\" & N\n",
     "24:2"},
};

using TDataParam = std::tuple<TDataCase, const char*>;
ORV_CASE_PRINTS_ITS_NAME(TDataParam)

class DataScripts : public testing::TestWithParam<TDataParam> {
protected:
  // GoogleTest builds a new fixture for every test, so a case that deletes or edits parts can't
  // affect the next one. The backend name is the second element of the parameter, and the member
  // outlives all connections made in the test body.
  test::TTestDatabase FDatabase{std::get<1>(GetParam())};
};

// Turns a case into a program that connects first. The two languages need different quoting and a
// different place for the added code, so Basic is handled and returned early, and the rest of the
// function deals with Pascal.
String ScriptFor(const TDataCase& ACase, const String& AConnectionString) {
  String quoted = AConnectionString;
  // Inside a Pascal literal a quote must be doubled, so a path like it's.db is written as
  // it''s.db.
  quoted.replace(QLatin1String("'"), QLatin1String("''"));
  if (ACase.Language == slBasic) {
    // Starts again from the unchanged string, since the Pascal doubling above would leave two
    // single quotes in a Basic literal, where they mean two characters. Basic doubles the double
    // quote instead.
    quoted = AConnectionString;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    // Basic statements stand at the top level, so the connection lines can simply go in front,
    // with no search for a main block. The Pascal helper Query doesn't exist here; a Basic case
    // creates its own TADOQuery.
    return "uses DB, ADODB\nDim C, Q, N\nC = TADOConnection.Create(Nothing)\n"
           "C.ConnectionString = \"" + quoted + "\"\n" + QString::fromUtf8(ACase.Source);
  }
  // The prelude comes first because it declares C, Q, N and the Query helper. A case may still add
  // its own var section and routines, as they land between the prelude and the main block.
  String source = QString::fromUtf8(PascalPrelude) + QString::fromUtf8(ACase.Source);
  // The connection is made and filled in the main block, before the case's own statements.
  const qsizetype begin =
      source.indexOf(QLatin1String("begin "), qsizetype(strlen(PascalPrelude)));
  // The 6 is the length of "begin " with its space, so the new statements become the first ones of
  // the main block. The search started behind the prelude, whose length in bytes equals its length
  // in characters because it is plain ASCII. A Pascal case without "begin " would give no valid
  // place to insert.
  source.insert(begin + 6, "C := TADOConnection.Create(nil); C.ConnectionString := '" + quoted +
                               "'; ");
  return source;
}

// The order matters: the table is made and filled first, the setup connection goes away, and the
// script then connects by itself and finds the rows as stored data.
TEST_P(DataScripts, GiveTheExpectedResult) {
  ORV_REQUIRE_DATABASE(FDatabase);
  {
    // Lives only in this block, so it is gone before the script runs, and no transaction or open
    // cursor of the setup can get in the way of the script's statements.
    TADOConnection setup(nullptr);
    setup.SetConnectionString(FDatabase.ConnectionString());
    int affected = 0;
    // The key column's definition comes from the test database because stores write self-numbering
    // keys differently. Cases leave id out when they add parts, and PostErrorRetriedByTheRoutine
    // sets id to 1 to cause a conflict with the numbered rows before its routine moves on to 100.
    setup.Execute("create table parts (id " + FDatabase.AutoKey() +
                      ", name varchar(20), qty integer, big bigint)",
                  affected);
    // Changing these rows breaks expected results throughout the table: the names and quantities,
    // their sum of 24 and the order by id are all used there. The column big is left null, and
    // LargeIntegersKeep64Bits fills it with 4294967301, which is 2^32 + 5 and would come back as 5
    // if cut to 32 bits.
    setup.Execute("insert into parts (name, qty) values ('bolt', 5), ('nut', 7), ('washer', 12)",
                  affected);
  }
  const TDataCase& c = std::get<0>(GetParam());
  const QByteArray source = ScriptFor(c, FDatabase.ConnectionString()).toUtf8();
  // The case's language is passed on here, so the source framed for Basic is also run as Basic.
  EXPECT_EQ(VarToStr(test::RunScript(source.constData(), c.Language)),
            QString::fromUtf8(c.Expected));
}

// Combine builds its tuples in the order of its arguments, which has to match TDataParam: the case
// first, then the backend name that the fixture reads with get<1>.
INSTANTIATE_TEST_SUITE_P(
    Backends, DataScripts,
    testing::Combine(testing::ValuesIn(DataCases), testing::ValuesIn(test::kBackends)),
    test::CaseName());

// Execute hands the affected-row count back through its second argument, and a literal such as 5
// can't receive it. The test fixes the moment at which this is noticed: after the statement has
// run, so the script fails although the table has been created.
TEST(DataScripts, LiteralRowCountFailsAfterTheCommandRan) {
  // The behaviour under test lies in the binding of the argument, so one backend is enough and the
  // test takes SQLite by name.
  test::TTestDatabase database("SQLite");
  String cs = database.ConnectionString();
  cs.replace(QLatin1String("'"), QLatin1String("''"));
  const QByteArray source =
      ("uses DB, ADODB; var C, Q; begin C := TADOConnection.Create(nil);"
       " C.ConnectionString := '" + cs + "';"
       " C.Execute('create table t (a integer)', 5); end.").toUtf8();
  // Only part of the message is compared, and the whole text is shown when it doesn't match.
  const String error = test::ScriptError(source.constData());
  EXPECT_TRUE(error.contains(QLatin1String("variable reference"))) << error.toStdString();
  // A connection of its own looks at the database after the script has ended, so it sees what was
  // stored and not what the script's connection might have held.
  TADOConnection check(nullptr);
  check.SetConnectionString(database.ConnectionString());
  // The insert doubles as the check that table t exists; without the table it could not report one
  // affected row.
  EXPECT_EQ(check.ExecuteWithValues("insert into t values (1)", {}), 1);
}

// The connection string the routine leaves is the one the connection opens with.
TEST(DataScripts, WillConnectRoutineChangesWhatOpens) {
  // Two databases, and only the second gets the table other. The query in the script can therefore
  // succeed only if the connection really opened the second one, although its property names the
  // first.
  test::TTestDatabase first("SQLite"), second("SQLite");
  {
    // The table is created and filled in a block of its own, so this connection is closed before
    // the script is sent to the same database.
    TADOConnection setup(nullptr);
    setup.SetConnectionString(second.ConnectionString());
    int affected = 0;
    setup.Execute("create table other (a integer)", affected);
    setup.Execute("insert into other values (41)", affected);
  }
  String one = first.ConnectionString(), two = second.ConnectionString();
  // Both strings end up in Pascal literals, one in the main block and one inside the event
  // routine, so both need their quotes doubled.
  one.replace(QLatin1String("'"), QLatin1String("''"));
  two.replace(QLatin1String("'"), QLatin1String("''"));
  // Connecting first notes the string it was given and then replaces it, along with the user name.
  // The main block compares the noted string with C.ConnectionString after the open. Disconnected
  // runs on C.Close and appends " closed" to Seen, so Result picks up the last 7 characters only
  // after that call.
  const QByteArray source =
      ("uses DB, ADODB; var C, Q, Seen;\n"
       "procedure Connecting(Connection: TADOConnection; var ConnectionString, UserID,"
       " Password: WideString; var ConnectOptions, EventStatus: Integer);\n"
       "begin\n  Seen := ConnectionString; ConnectionString := '" + two + "';"
       " UserID := 'someone';\nend;\n"
       "procedure Disconnected(Connection: TADOConnection; var EventStatus: Integer);\n"
       "begin\n  Seen := Seen + ' closed';\nend;\n"
       "begin C := TADOConnection.Create(nil); C.ConnectionString := '" + one + "';"
       " C.OnWillConnect := 'Connecting'; C.OnDisconnect := 'Disconnected';"
       " Q := TADOQuery.Create(nil); Q.Connection := C; Q.SQL.Text := 'select a from other';"
       " Q.Open; Result := IntToStr(Q['a']) + IntToStr(Ord(Seen = C.ConnectionString));"
       " C.Close; Result := Result + Copy(Seen, Length(Seen) - 6, 7); end.").toUtf8();
  // 41 is the row from the second database. The 1 after it says that C.ConnectionString still
  // equals the string the routine was given, so the replacement affects the opening and leaves the
  // property alone. The rest shows that the disconnect routine ran.
  EXPECT_EQ(VarToStr(test::RunScript(source.constData())), QStringLiteral("411 closed"));
}

TEST(DataScripts, RecordsetFilesAndDataSetsOfTheirOwn) {
  // The folder is removed with its contents when this object goes out of scope, so it has to stay
  // alive through both scripts and the direct read of the file below.
  QTemporaryDir folder;
  // This copy is for use inside script literals and has its quotes doubled by the next line. C++
  // code that opens the file must take the path from the folder again.
  String file = folder.filePath("parts.rs");
  file.replace(QLatin1String("'"), QLatin1String("''"));
  // Writes two records and reads them into a second dataset. The value 4294967301 needs more than
  // 32 bits, and nut gets no value for big, so the round trip covers a large integer and a null.
  // The last step closes D and tries to open it again: D was made by CreateDataSet and has no
  // command to fetch its rows with.
  const QByteArray source =
      ("uses DB, ADODB; var D, L;\n"
       "begin D := TADODataSet.Create(nil); D.FieldDefs.Add('name', ftWideString, 20);"
       " D.FieldDefs.Add('big', ftLargeint); D.CreateDataSet;"
       " D.Append; D['name'] := 'bolt'; D['big'] := 4294967301; D.Post;"
       " D.Append; D['name'] := 'nut'; D.Post; D.SaveToFile('" + file + "');"
       " L := TADODataSet.Create(nil); L.LoadFromFile('" + file + "');"
       " Result := IntToStr(L.RecordCount) + ' ' + L['name'] + ' ' + VarToStr(L['big']);"
       " L.Last; Result := Result + ' ' + L['name'] + IntToStr(Ord(VarIsNull(L['big'])));"
       " D.Close; try D.Open; except Result := Result + ' gone'; end; end.").toUtf8();
  // 2 records, bolt with its full number, nut with 1 for a null that stayed null, and "gone" from
  // the failed reopening.
  EXPECT_EQ(VarToStr(test::RunScript(source.constData())),
            QStringLiteral("2 bolt 4294967301 nut1 gone"));
  // Loads the file the first script saved, overwrites it in the XML form and loads it again.
  // LoadFromFile is given no format either time, so it has to recognise both forms from the file
  // itself.
  const QByteArray xml =
      ("uses DB, ADODB; var L;\n"
       "begin L := TADODataSet.Create(nil); L.LoadFromFile('" + file + "');"
       " L.SaveToFile('" + file + "', pfXML); L.LoadFromFile('" + file + "'); L.Last;"
       " Result := IntToStr(L.RecordCount) + L['name'] + IntToStr(Ord(VarIsNull(L['big'])));"
       " end.").toUtf8();
  EXPECT_EQ(VarToStr(test::RunScript(xml.constData())), QStringLiteral("2nut1"));
  // Uses the plain path, because the variable file holds the form with doubled quotes.
  QFile saved(folder.filePath("parts.rs"));
  // An assertion that stops the test here, as reading from a file that didn't open would only add
  // a misleading second failure.
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // Looks at the bytes directly. The script's own result can't tell the formats apart, since it
  // would be the same if pfXML had been ignored.
  EXPECT_TRUE(saved.readAll().startsWith("<?xml"));
  // A missing file has to raise an error in the script instead of leaving an empty dataset. The
  // wording isn't compared.
  const String error = test::ScriptError(
      "uses DB, ADODB; var L; begin L := TADODataSet.Create(nil);"
      " L.LoadFromFile('/nonexistent/parts.rs'); end.");
  EXPECT_FALSE(error.isEmpty());
}

// The data-link prompts ask the dialog provider; a cancelled one gives the initial value.
TEST(DataScripts, DataLinkPromptsGoThroughTheDialogProvider) {
  auto scripted = std::make_unique<TScriptedDialogs>();
  // The raw pointer is taken before the next line moves the provider away. It is how the test goes
  // on to queue answers and look at requests while the dialog provider owns the object.
  TScriptedDialogs* dialogs = scripted.get();
  // Keeps the provider that was installed before, because the setting is shared by the whole
  // process and must be put back at the end.
  auto previous = SetDialogProvider(std::move(scripted));
  // The answers are queued in the order the script asks: an input form that is accepted, one that
  // is cancelled, then a file that is chosen and a file prompt that is cancelled. A false as
  // second argument stands for cancelling.
  dialogs->AnswerInput({"SQLite", "parts.db", "", "", ""})
      .AnswerInput({}, false)
      .AnswerFile({"/data/links/parts.udl"})
      .AnswerFile({}, false);
  // One call for each queued answer, joined by bars. The first starting string includes Mode=Read,
  // which the form's answers don't touch, so the result shows whether other parts of a connection
  // string are kept.
  const Variant result = test::RunScript(
      "uses ADODB; begin"
      " Result := PromptDataSource(0, 'Provider=PostgreSQL;Data Source=db;Mode=Read') + '|'"
      " + PromptDataSource(0, 'keep') + '|' + PromptDataLinkFile(0, '')"
      " + '|' + PromptDataLinkFile(0, 'old.udl'); end.");
  // Read before more prompts run, because LastInput would then describe a later one. Both prompts
  // so far were given owner 0.
  EXPECT_EQ(dialogs->LastInput().Owner, 0);
  // The dialogs stand over the owner window given.
  dialogs->AnswerInput({}, false).AnswerFile({}, false);
  // Two more cancelled prompts, this time with 41 as the owner. Their results are ignored; what
  // counts is the owner that reached each dialog, and 41 can't be confused with the 0 used before.
  test::RunScript("uses ADODB; begin PromptDataSource(41, ''); PromptDataLinkFile(41, ''); end.");
  EXPECT_EQ(dialogs->LastInput().Owner, 41);
  EXPECT_EQ(dialogs->LastFile().Owner, 41);
  // Provider and Data Source were replaced by the answers while Mode=Read survived. The cancelled
  // calls gave back 'keep' and 'old.udl', the values they were started with.
  EXPECT_EQ(VarToStr(result),
            QStringLiteral("Provider=SQLite;Data Source=parts.db;Mode=Read|keep|"
                           "/data/links/parts.udl|old.udl"));
  // A filter is a description and a pattern divided by a bar, so section 1 is the pattern of the
  // first entry. The description can change without breaking this check.
  EXPECT_EQ(dialogs->LastFile().Filter.section(u'|', 1, 1), QStringLiteral("*.udl"));
  // Six answers were queued for six prompts. A count of zero means that none was left over, so no
  // prompt skipped its dialog.
  EXPECT_EQ(dialogs->Pending(), 0);
  // Puts the earlier provider back for the tests that follow. The checks above are EXPECTs, which
  // don't leave the function when they fail, so a mismatch still gets here. The pointer dialogs
  // must not be used after this line.
  SetDialogProvider(std::move(previous));
}

TEST(DBLibrary, RegistersWhatItsTableListsAgainstTheTotals) {
  const test::TBindingCounts counts = test::CountAgainstTotals<TatDBLibrary>("DB");
  // The same number is expected again by the test that walks the adapters one by one, so a new
  // adapter in the DB library means changing both places.
  EXPECT_EQ(counts.Adapters, 11);
  // Typed values through the field classes' own Value rows.
  EXPECT_EQ(test::RunScript(
                "uses DB, ADODB; var D, I; begin D := TADODataSet.Create(nil);"
                " D.FieldDefs.Add('n', ftInteger); D.FieldDefs.Add('s', ftWideString, 10);"
                " TFieldDef.Create(D.FieldDefs, 'f', ftFloat, 0, False, 3); D.CreateDataSet;"
                " D.Append; I := D.Fields.Fields[0]; I.Value := 41; D.Fields.Fields[1].Value := 'ab';"
                " D.Fields.Fields[2].Value := 2.5; D.Post;"
                " Result := IntToStr(I.Value + 1) + D.Fields.Fields[1].Value"
                " + FloatToStr(D.Fields.Fields[2].Value * 2); end.")
                .AsString(),
            QStringLiteral("42ab5"));
}

TEST(DBLibrary, RegistersEveryConstantAndTheRoutinesItOffers) {
  const test::TBindingCounts counts = test::LoadAndCount("DB", TatDBLibrary::Registrations());
  // Goes up with every constant added to the library, which makes this the reminder to check the
  // new one.
  EXPECT_EQ(counts.Constants, 168);
  // Samples three constants by value. ObjectFieldTypes reaches scripts as a plain integer,
  // 1006632960, which has bits 26 to 29 set: 15 times 2^26.
  EXPECT_EQ(test::RunScript("uses DB; begin Result := IntToStr(ftSingle) + ','"
                            " + IntToStr(ObjectFieldTypes) + ',' + IntToStr(dsMaxStringSize);"
                            " end.")
                .AsString(),
            QStringLiteral("51,1006632960,8192"));
}

TEST(ADODBLibrary, RegistersWhatItsTableListsAgainstTheTotals) {
  const test::TBindingCounts counts = test::CountAgainstTotals<TatADODBLibrary>("ADODB");
  // Equal to the DB library's count but counted separately; a constant added to one library
  // changes only that library's number.
  EXPECT_EQ(counts.Constants, 168);
  // The unit is used alone here, so these names have to be reachable without listing DB in the
  // uses clause.
  EXPECT_EQ(test::RunScript("uses ADODB; begin Result := IntToStr(cmShareDenyNone) + ','"
                            " + IntToStr(siProviderSpecific) + ',' + IntToStr(rsDBDeleted) + ','"
                            " + IntToStr(soBefore); end.")
                .AsString(),
            QStringLiteral("7,39,17,5"));
}

TEST(DBLibrary, EveryEventAdapterIsInTheEnginesListWithTheDBDispatcher) {
  // Called for loading the library before the engine's list is searched; the counts it returns are
  // not needed here.
  test::LoadAndCount("DB", TatDBLibrary::Registrations());
  // Counts the rows really visited. Without it the test would also pass if the table held no
  // adapter rows at all and the loop checked nothing.
  int adapters = 0;
  for (const binding::TBindingRow& row : TatDBLibrary::Registrations()) {
    // The table mixes several sorts of rows, and only adapters have an entry to look up in the
    // engine's list.
    if (row.Sort != binding::bsAdapter) continue;
    ++adapters;
    // Set to null again for every row, so an adapter missing from the list can't be hidden by the
    // one found for the row before.
    const TatEventAdapter* adapter = nullptr;
    // A plain walk that compares the text of the type names, as the two names may be stored at
    // different addresses. It doesn't stop at a match, so with two entries of one name the later
    // one would be taken.
    for (int i = 0; i < EventAdapters()->Count(); ++i)
      if (qstrcmp(EventAdapters()->Items(i)->RttiInfo()->Name, row.Name) == 0)
        adapter = EventAdapters()->Items(i);
    // Has to stop the test on failure, since the next line uses the pointer.
    ASSERT_NE(adapter, nullptr) << row.Name;
    // Compares the class itself, so an adapter that is registered but tied to some other
    // dispatcher fails here, with its name in the message.
    EXPECT_EQ(adapter->DispatcherClass(), TatDBDispatcher::StaticClass()) << row.Name;
  }
  EXPECT_EQ(adapters, 11);
}

TEST(DBLibrary, LookupListsKeepPairsAndThePlainOneIsAbstract) {
  // Keys of three kinds are kept apart: a number, a string and Null, which works as a key like the
  // others. Looking up 3, which was never added, and looking up 1 after Clear both add nothing to
  // the text, which is why the result ends with "none".
  EXPECT_EQ(test::RunScript("uses DB; var L; begin L := TDefaultLookupList.Create;"
                            " L.Add(1, 'one'); L.Add('k', 2); L.Add(Null, 'none');"
                            " Result := L.ValueOfKey(1) + IntToStr(L.ValueOfKey('k'))"
                            " + L.ValueOfKey(Null) + VarToStr(L.ValueOfKey(3));"
                            " L.Clear; Result := Result + VarToStr(L.ValueOfKey(1)); L.Free; end.")
                .AsString(),
            QStringLiteral("one2none"));
  // The base class can be created from a script; the error comes only when Add is called, because
  // the class leaves that method to its descendants.
  const String error = test::ScriptError(
      "uses DB; var L; begin L := TLookupList.Create; L.Add(1, 2); end.");
  EXPECT_TRUE(error.contains(QLatin1String("Abstract error"))) << error.toStdString();
}

TEST(DBLibrary, FieldPropertyTypesAndDisposeMem) {
  // The result "qty6515kept" splits into qty, 6, 5, 15 and kept. The field is found as 'QTY'
  // without regard to case. A T of 5 gives data type 6 and is still 5 afterwards, 8209 gives 15,
  // and DisposeMem leaves the script's variable B with its text.
  EXPECT_EQ(test::RunScript("uses DB, ADODB; var D, T, B; begin D := TADODataSet.Create(nil);"
                            " D.FieldDefs.Add('qty', ftInteger); D.CreateDataSet;"
                            " Result := GetFieldProperty(D, nil, 'QTY').FieldName; T := 5;"
                            " Result := Result + IntToStr(VarTypeToDataType(T)) + IntToStr(T);"
                            " T := 8209; Result := Result + IntToStr(VarTypeToDataType(T));"
                            " B := 'kept'; DisposeMem(B, 4); Result := Result + B; end.")
                .AsString(),
            QStringLiteral("qty6515kept"));
  // The connection takes no part in the lookup. It is passed as a component with a name, so that
  // the message can say which component asked for the missing field.
  const String error = test::ScriptError(
      "uses DB, ADODB; var D, E; begin D := TADODataSet.Create(nil);"
      " D.FieldDefs.Add('qty', ftInteger); D.CreateDataSet; E := TADOConnection.Create(nil);"
      " E.Name := 'Grid1'; GetFieldProperty(D, E, 'price'); end.");
  // The component's name and a colon come before the usual text, so someone reading the error can
  // tell which control has the wrong field name.
  EXPECT_TRUE(error.contains(QLatin1String("Grid1: Field 'price' not found"))) << error.toStdString();
}

TEST(DBLibrary, BlobFilesOldValuesAndParameterLists) {
  QTemporaryDir folder;
  String file = folder.filePath("blob.bin");
  file.replace(QLatin1String("'"), QLatin1String("''"));
  // The stream is set to position 1 before B loads it, and the file written from that blob is then
  // loaded into a second record. The second record's n stays null until the edit, which gives
  // OldValue and NewValue something to differ in. UpdateRecord is called while the edit is open,
  // and D.First then goes back to the record whose n is 1 for the parameter part.
  const QByteArray source =
      ("uses Classes, DB, ADODB; var D, B, S, P, Q, L; begin D := TADODataSet.Create(nil);"
       " D.FieldDefs.Add('data', ftBlob); D.FieldDefs.Add('n', ftInteger); D.CreateDataSet;"
       " D.Append; B := D.Fields.Fields[0]; S := TStringStream.Create; S.WriteString('abc');"
       " S.Position := 1; B.LoadFromStream(S); D.Fields.Fields[1].AsInteger := 1; D.Post;"
       " B.SaveToFile('" + file + "'); D.Append; B.LoadFromFile('" + file + "'); D.Post;"
       " Result := IntToStr(B.BlobSize) + IntToStr(D.RecordCount);"
       " D.Edit; D.Fields.Fields[1].AsInteger := 5;"
       " Result := Result + ' ' + VarToStr(D.Fields.Fields[1].OldValue)"
       " + VarToStr(D.Fields.Fields[1].NewValue) + IntToStr(Ord(D.DefaultFields))"
       " + IntToStr(Ord(D.IsUniDirectional)); D.UpdateRecord; D.Cancel; D.First;"
       " P := TParams.Create(nil); P.CreateParam(ftInteger, 'a', ptInput);"
       " P.CreateParam(ftString, 'b', ptInput); Q := TParams.Create(nil);"
       " Q.CreateParam(ftInteger, 'a', ptInput); Q.Items[0].AssignField(D.Fields.Fields[1]);"
       " Result := Result + ' ' + Q.Items[0].Name + IntToStr(Ord(P.IsEqual(Q)));"
       " Q.Items[0].Name := 'b'; P.AssignValues(Q);"
       " L := TList.Create; P.GetParamList(L, 'b;a'); Result := Result + ' '"
       " + IntToStr(L.Count) + VarToStr(P.ParamByName('b').Value) + IntToStr(P.Items[1].DataType);"
       " end.").toUtf8();
  // "22" is a blob of 2 bytes, 'bc' without the skipped 'a', and 2 records. In "510" the null old
  // value adds nothing, 5 is the new value, then come the two flags. "n0" shows that AssignField
  // also took the field's name, which made the lists unequal. "213" is two listed parameters, the
  // value 1 copied to 'b' by name, and its type, now the integer type 3 although it was created as
  // ftString.
  EXPECT_EQ(VarToStr(test::RunScript(source.constData())), QStringLiteral("22 510 n0 213"));
  // CreateDataSet leaves the dataset in browse state, so UpdateRecord has no record being edited
  // and must say so.
  EXPECT_TRUE(test::ScriptError("uses DB, ADODB; var D; begin D := TADODataSet.Create(nil);"
                                " D.FieldDefs.Add('n', ftInteger); D.CreateDataSet;"
                                " D.UpdateRecord; end.")
                  .contains(QLatin1String("not in edit or insert mode")));
}

TEST(DBLibrary, FlatListsAndTheFieldsEnumerator) {
  // Lookups by name ignore case, Find gives nil for an unknown name while FieldByName raises, and
  // both behave this way in one script. The enumerator starts before the first field, so MoveNext
  // has to come before Current; the 0 after qty shows that another MoveNext past the end still
  // answers false.
  EXPECT_EQ(test::RunScript(
                "uses DB, ADODB; var D, E, S; begin D := TADODataSet.Create(nil);"
                " D.FieldDefs.Add('name', ftWideString, 10); D.FieldDefs.Add('qty', ftInteger);"
                " D.CreateDataSet; S := IntToStr(D.FieldList.Count) + D.FieldList[1].FieldName"
                " + D.FieldList.FieldByName('NAME').FieldName"
                " + IntToStr(Ord(D.FieldList.Find('price') = nil))"
                " + D.FieldDefList.FieldDefs[0].Name + IntToStr(D.FieldDefList.Find('qty').DataType);"
                " E := D.Fields.GetEnumerator; while E.MoveNext do S := S + ' ' + E.Current.FieldName;"
                " S := S + IntToStr(Ord(E.MoveNext)); E.Free;"
                " try D.FieldList.FieldByName('price'); except S := S + ' none'; end;"
                " Result := S; end.")
                .AsString(),
            QStringLiteral("2qtyname1name3 name qty0 none"));
}

TEST(DBLibrary, DataSetsCopyFieldsStreamBlobsAndHaveDesigners) {
  // "3" is the size of the blob written through a stream. "1bolt" says that CopyFields copied one
  // field: name matches NAME without regard to case, data has no partner in B, and qty none in A.
  // "11001" covers the link between designer and dataset in both directions, the two options set
  // to False, and the link cleared when the designer is freed. "0100" describes a master link that
  // has no fields and knows its detail dataset. The last part is the error of a plain TDataSet,
  // which can be created but not opened.
  EXPECT_EQ(test::RunScript(
                "uses Classes, DB, ADODB; var A, B, S, G, R, M;\n"
                "begin A := TADODataSet.Create(nil); A.FieldDefs.Add('name', ftWideString, 10);"
                " A.FieldDefs.Add('data', ftBlob); A.CreateDataSet; A.Append; A['name'] := 'bolt';"
                " S := A.CreateBlobStream(A.FieldByName('data'), bmWrite); S.Write('xyz', 3);"
                " S.Free; A.Post; S := A.CreateBlobStream(A.FieldByName('data'), bmRead);"
                " R := IntToStr(S.Size) + ' ';  S.Free;"
                " B := TADODataSet.Create(nil); B.FieldDefs.Add('NAME', ftWideString, 10);"
                " B.FieldDefs.Add('qty', ftInteger); B.CreateDataSet; B.Append;"
                " R := R + IntToStr(B.CopyFields(A)) + B['name'] + ' '; B.Post;"
                " G := TDataSetDesigner.Create(B); R := R + IntToStr(Ord(B.Designer = G))"
                " + IntToStr(Ord(G.DataSet = B)); G.DataEvent(deDataSetChange, 0);"
                " B.ObjectView := False; B.SparseArrays := False;"
                " R := R + IntToStr(Ord(B.ObjectView)) + IntToStr(Ord(B.SparseArrays));"
                " G.Free; R := R + IntToStr(Ord(B.Designer = nil));"
                " M := TMasterDataLink.Create(B); R := R + ' ' + IntToStr(M.Fields.Count)"
                " + IntToStr(Ord(M.DetailDataSet = B)) + IntToStr(Ord(M.ExecuteAction(nil)))"
                " + IntToStr(Ord(M.UpdateAction(nil))); M.Free;"
                " M := TDataSet.Create(nil);"
                " try M.Open; except R := R + ' ' + LastExceptionMessage; end;"
                " M.Free; Result := R; end.")
                .AsString(),
            QStringLiteral("3 1bolt 11001 0100 Abstract error: a plain TDataSet has no records to "
                           "open"));
  // A dataset takes one designer; its object view changes only while it is closed.
  const String error = test::ScriptError(
      "uses DB, ADODB; var A; begin A := TADODataSet.Create(nil);"
      " A.FieldDefs.Add('n', ftInteger); A.CreateDataSet; TDataSetDesigner.Create(A);"
      " TDataSetDesigner.Create(A); end.");
  // The first designer is still attached when the second is created, and the second is refused
  // instead of taking its place.
  EXPECT_TRUE(error.contains(QLatin1String("already has a designer"))) << error.toStdString();
  // The script above could set ObjectView to False on an open dataset; asking for True on one is
  // what raises the error.
  EXPECT_TRUE(test::ScriptError("uses DB, ADODB; var A; begin A := TADODataSet.Create(nil);"
                                " A.FieldDefs.Add('n', ftInteger); A.CreateDataSet;"
                                " A.ObjectView := True; end.")
                  .contains(QLatin1String("open dataset")));
}

TEST(DBLibrary, ParametersCarryValuesObjectsAndStreams) {
  // One parameter changes its kind step by step, and the digits record its type number after the
  // steps. In "48210" the type is 48, the stream is still at position 2 although a part of it was
  // given to the parameter, AsStream returns the same stream, and the value isn't null. "010"
  // follows A as it moves: AddParam takes it out of P and into Q, and RemoveParam leaves it in no
  // list, so the script frees it. The TParamObject is created as owner of S, so freeing it frees S
  // as well, and the second Free raises.
  EXPECT_EQ(test::RunScript(
                "uses Classes, DB; var P, Q, S, R, A;\n"
                "begin P := TParams.Create(nil); A := P.CreateParam(ftString, 'name', ptInput);"
                " A.AsString := 'abc'; R := IntToStr(A.GetDataSize) + ' ';"
                " A.AsBCD := 12.5; R := R + IntToStr(A.DataType) + FloatToStr(A.AsBCD) + ' ';"
                " S := TStringStream.Create; S.WriteString('0123456789'); S.Position := 2;"
                " A.SetStream(S, False, 4); R := R + IntToStr(A.DataType) + IntToStr(S.Position)"
                " + IntToStr(Ord(A.AsStream = S)) + IntToStr(Ord(A.IsNull)) + ' ';"
                " A.SetStream(S, False); A.AsDataSet := nil;"
                " R := R + IntToStr(Ord(A.AsDataSet = nil)); Q := TParams.Create(nil);"
                " A.SetParams(Q, False); R := R + IntToStr(Ord(A.AsParams = Q))"
                " + IntToStr(A.DataType); A.AsObject := S;"
                " R := R + IntToStr(Ord(A.AsObject = S)) + ' '; A.Bound := True;"
                " A.NativeStr := 'n'; R := R + IntToStr(Ord(A.Bound)) + A.NativeStr;"
                " Q.AddParam(A); R := R + ' ' + IntToStr(P.Count) + IntToStr(Q.Count);"
                " Q.RemoveParam(A); R := R + IntToStr(Q.Count); A.Free;"
                " A := TParamObject.Create(S, ftStream, True); A.Free;"
                " try S.Free; except R := R + ' gone'; end; Result := R; end.")
                .AsString(),
            QStringLiteral("8 812.5 48210 11471 1n 010 gone"));
}

TEST(DBLibrary, UpdateErrorsScriptsMake) {
  // The error carries a second exception object inside it. The digits "193" are the error code 19
  // followed by the previous error 3. The inner message is read before E is freed, while the
  // object it belongs to can still be reached through E.
  EXPECT_EQ(test::RunScript(
                "uses SysUtils, DB, ADODB; var E;\n"
                "begin E := EUpdateError.Create('duplicate', 'insert', 19, 3,"
                " EADOError.Create('key'));"
                " Result := E.Message + ' ' + E.Context + IntToStr(E.ErrorCode)"
                " + IntToStr(E.PreviousError) + ' ' + E.OriginalException.Message; E.Free; end.")
                .AsString(),
            QStringLiteral("duplicate insert193 key"));
}

TEST(DBLibrary, GlobalRoutines) {
  // The position is passed by reference and counts from 1. 'Name' fills places 1 to 4 and the
  // semicolon is at 5, so P becomes 6; 'City' ends at 9, so P becomes 10, one past the text. A
  // caller can go on while P is not beyond the length.
  EXPECT_EQ(test::RunScript("uses DB; var P, A; begin P := 1;"
                            " A := ExtractFieldName('Name;City', P); Result := A + IntToStr(P);"
                            " A := ExtractFieldName('Name;City', P);"
                            " Result := Result + A + IntToStr(P); end.")
                .AsString(),
            QStringLiteral("Name6City10"));
  // Checks the characters on both sides of the message as well, so nothing may be put in front of
  // it when no component is given.
  EXPECT_TRUE(test::ScriptError("uses DB; begin DatabaseError('no parts'); end.")
                  .contains(QLatin1String("\nno parts when")));
  const String error = test::ScriptError(
      "uses DB, ADODB; var C; begin C := TADOConnection.Create(nil); C.Name := 'Parts';"
      " DatabaseError('closed', C); end.");
  // With a component the same call puts its name and a colon before the message, the form
  // GetFieldProperty's error has too.
  EXPECT_TRUE(error.contains(QLatin1String("\nParts: closed when"))) << error.toStdString();
}

}  // namespace
}  // namespace orv
