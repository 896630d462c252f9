// Scripts that use the field classes of DB: the typed classes and their Value rows, range and
// conversion errors, valid characters, object, dataset and aggregate fields over rows of a
// dataset's own, and the narrow column types of each backend.

#include "bindings/adodb_library.h"
#include "bindings/db_library.h"
#include "platform/data/adodb.h"
#include "tests/bindings/binding_test_support.h"
#include "tests/case_names.h"
#include "tests/data/test_databases.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Runs small Pascal scripts through the DB and ADODB bindings and compares what comes back with
// text. A TFieldScript row supplies column definitions and a body, FieldScript joins them into a
// complete program, and the first suite either compares the script's result or searches its error
// for the expected text. Those programs work on a dataset built by CreateDataSet, with no
// connection. The second suite needs a real store: it makes and fills a table through a
// TADOConnection, drops that connection, and then lets two scripts open the table on their own.
struct TFieldScript {
  const char* Name;
  // The text is pasted directly in front of D.CreateDataSet, so the last statement needs its
  // semicolon too. G is already declared here and can hold a child definition, as the ADT and
  // nested dataset rows do with AddChild.
  const char* Defs;  // statements run before D.CreateDataSet
  const char* Body;
  // Compared as the whole text for a normal row, but only as a part of the message for an error
  // row, so an error row can leave out wording around the part that matters.
  const char* Expected;  // the result, or with Error the text the error holds
  // The default lets rows that expect a result end after Expected; a row that expects an exception
  // adds true as its fifth value.
  bool Error = false;
};
ORV_CASE_PRINTS_ITS_NAME(TFieldScript)

// D is a dataset of its own with one record being appended, whose columns the case's Defs
// line defines.
String FieldScript(const char* Defs, const char* Body) {
  // Both texts go into one arg call on purpose. The two-argument form replaces %1 and %2 in a
  // single pass, so a percent sign followed by a digit inside a case's script stays as it is.
  // Chained arg calls would search the text already inserted and could replace part of it.
  return QStringLiteral("uses Classes, DB, ADODB, SqlTimSt, SysUtils;\n"
                        "var D, F, G, R, S, I;\nbegin D := TADODataSet.Create(nil); %1"
                        " D.CreateDataSet; D.Append;\n%2\nend.")
      .arg(QString::fromUtf8(Defs), QString::fromUtf8(Body));
}

const TFieldScript FieldScriptCases[] = {
    {"TypedParamValuesSetTheirOwnTypeAndAValueBinds", "D.FieldDefs.Add('a', ftInteger);",
     "G := TParams.Create(nil); S := G.AddParameter; R := IntToStr(Ord(S.Bound)) + ' ';"
     " S.AsSmallInt := 1; R := R + IntToStr(Ord(S.DataType = ftSmallint));"
     " S.AsShortInt := 1; R := R + IntToStr(Ord(S.DataType = ftShortint));"
     " S.AsByte := 1; R := R + IntToStr(Ord(S.DataType = ftByte));"
     " S.AsWord := 1; R := R + IntToStr(Ord(S.DataType = ftWord));"
     " S.AsLongWord := 1; R := R + IntToStr(Ord(S.DataType = ftLongWord));"
     " S.AsSingle := 0.1; R := R + IntToStr(Ord(S.DataType = ftSingle));"
     " S.AsDate := 2; R := R + IntToStr(Ord(S.DataType = ftDate));"
     " S.AsTime := 0.5; R := R + IntToStr(Ord(S.DataType = ftTime));"
     " S.AsMemo := 'm'; R := R + IntToStr(Ord(S.DataType = ftMemo));"
     " S.AsAnsiString := 'a'; R := R + IntToStr(Ord(S.DataType = ftString));"
     " S.AsCurrency := 1.5; R := R + IntToStr(Ord(S.DataType = ftCurrency));"
     " R := R + ' ' + IntToStr(Ord(S.Bound)); S.Clear; R := R + IntToStr(Ord(S.Bound));"
     " S.Value := 3; Result := R + IntToStr(Ord(S.Bound));",
     "0 11111111111 101"},
    {"ParamsGivenAStreamAreBound", "D.FieldDefs.Add('a', ftInteger);",
     "G := TParams.Create(nil); I := TStringStream.Create; I.WriteString('abc');"
     " S := G.AddParameter; I.Position := 0; S.LoadFromStream(I, ftBlob);"
     " R := IntToStr(Ord(S.Bound)); S.Clear; R := R + IntToStr(Ord(S.Bound));"
     " S := G.AddParameter; I.Position := 0; S.SetStream(I, False);"
     " R := R + IntToStr(Ord(S.Bound)); S.SetStream(nil, False);"
     " Result := R + IntToStr(Ord(S.Bound));",
     "1010"},
    {"LookupFieldsAndParamsAreAssignable",
     "D.FieldDefs.Add('a', ftInteger); D.FieldDefs.Add('b', ftInteger);",
     "F := TStringField.Create(nil); F.Lookup := True; R := IntToStr(Ord(F.FieldKind = fkLookup));"
     " F.Lookup := False; R := R + IntToStr(Ord(F.FieldKind = fkData)) + ' ';"
     " D.Fields.Fields[0].Value := 7; D.Fields.Fields[1] := D.Fields.Fields[0];"
     " R := R + VarToStr(D.Fields.Fields[1].Value) + ' ';"
     " G := TParams.Create(nil); S := G.AddParameter; S.Name := 'x'; S.AsInteger := 4;"
     " I := TParams.Create(nil); I.AddParameter; I.Items[0] := S;"
     " Result := R + I.Items[0].Name + VarToStr(I.Items[0].Value);",
     "11 7 x4"},
    {"ParamsTakeTheFieldsPrecisionScaleAndSize",
     "D.FieldDefs.Add('amount', ftFMTBcd, 2); D.FieldDefs.Add('name', ftWideString, 30);",
     "F := D.FieldByName('amount'); F.Precision := 12; R := TParams.Create(nil);"
     " S := R.AddParameter; S.AssignField(F); I := R.AddParameter;"
     " I.AssignField(D.FieldByName('name')); G := R.AddParameter; G.Assign(S);"
     " Result := IntToStr(S.Precision) + ' ' + IntToStr(S.NumericScale) + ' ' + IntToStr(I.Size)"
     " + ' ' + IntToStr(G.Precision) + IntToStr(G.NumericScale); S.Size := 7;"
     " S.Value := 1.5; Result := Result + ' ' + IntToStr(S.Size) + ' ' + VarToStr(S.Value);",
     "12 2 30 122 7 1.5"},
    {"CreateMakesTheNamedClassAndIsBlobAsksIt", "D.FieldDefs.Add('a', ftInteger);",
     "F := TIntegerField.Create(nil); G := TField.Create(nil);"
     " R := IntToStr(Ord(F is TIntegerField)) + IntToStr(Ord(G is TIntegerField));"
     " R := R + ' ' + IntToStr(Ord(TMemoField.IsBlob)) + IntToStr(Ord(TIntegerField.IsBlob))"
     " + IntToStr(Ord(TBlobField.IsBlob)) + IntToStr(Ord(TGraphicField.Create(nil).IsBlob));"
     " Result := R;",
     "10 1011"},
    {"TypedClassesComeFromTheDefinitions",
     "D.FieldDefs.Add('a', ftByte); D.FieldDefs.Add('b', ftLongWord);"
     " D.FieldDefs.Add('c', ftSingle); D.FieldDefs.Add('d', ftGuid);",
     "Result := IntToStr(Ord(D.Fields.Fields[0] is TByteField))"
     " + IntToStr(Ord(D.Fields.Fields[1] is TLongWordField))"
     " + IntToStr(Ord(D.Fields.Fields[2] is TSingleField))"
     " + IntToStr(Ord(D.Fields.Fields[3] is TGuidField))"
     " + IntToStr(Ord(D.Fields.Fields[3] is TStringField))"
     " + IntToStr(Ord(D.Fields.Fields[0] is TWordField));",
     "111110"},
    {"ByteFieldRefusesThreeHundred", "D.FieldDefs.Add('b', ftByte);",
     "D.FieldByName('b').AsInteger := 300;",
     "300 is not a valid value for field 'b'. The allowed range is 0 to 255", true},
    {"LongWordValueKeepsTheUnsignedRange", "D.FieldDefs.Add('w', ftLongWord);",
     "F := D.Fields.Fields[0]; F.Value := 4294967295; Result := VarToStr(F.Value) + ' '"
     " + IntToStr(F.DataSize);",
     "4294967295 4"},
    {"LongWordRefusesNegatives", "D.FieldDefs.Add('w', ftLongWord);",
     "D.Fields.Fields[0].Value := -1;", "The allowed range is 0 to 4294967295", true},
    {"SingleValueIsTheNearestSingle", "D.FieldDefs.Add('s', ftSingle);",
     "F := D.Fields.Fields[0]; F.Value := 0.1; Result := IntToStr(Ord(F.Value = 0.1)) + ' '"
     " + IntToStr(Ord(Abs(F.AsSingle - 0.1) < 1e-7)) + ' ' + IntToStr(F.DataType);",
     "0 1 51"},
    {"ExtendedValue", "D.FieldDefs.Add('e', ftExtended);",
     "F := D.Fields.Fields[0]; F.Value := 2.5; Result := FloatToStr(F.AsExtended * 2)"
     " + ' ' + IntToStr(F.DataSize);",
     "5 10"},
    {"AsSingleNarrowsAFloatFieldBothWays", "D.FieldDefs.Add('f', ftFloat);",
     "F := D.Fields.Fields[0]; F.AsFloat := 0.1; R := IntToStr(Ord(F.AsSingle = 0.1)) + ' '"
     " + IntToStr(Ord(Abs(F.AsSingle - 0.1) < 1e-7)); F.AsSingle := 0.1;"
     " Result := R + ' ' + IntToStr(Ord(F.AsFloat = 0.1)) + IntToStr(Ord(F.AsFloat = F.AsSingle));",
     "0 1 01"},
    {"AsSingleRefusesAValueBeyondSingle", "D.FieldDefs.Add('f', ftFloat);",
     "D.Fields.Fields[0].AsSingle := 1e300;", "is not a valid value for field 'f'", true},
    {"GetFieldNamesListsTheFieldsOfTheListItself",
     "D.FieldDefs.Add('a', ftInteger); D.FieldDefs.Add('b', ftString, 4);",
     "G := TFields.Create(nil); F := TIntegerField.Create(nil); F.FieldName := 'x'; G.Add(F);"
     " S := TStringList.Create; S.Add('old'); G.GetFieldNames(S); R := S.CommaText;"
     " D.Fields.GetFieldNames(S); Result := R + ' ' + S.CommaText;",
     "x a,b"},
    {"TimeStampOffsetShowsItsDisplayFormat", "D.FieldDefs.Add('t', ftTimeStampOffset);",
     "F := D.Fields.Fields[0]; F.AsString := '2024-03-05 14:07:09 -05:30';"
     " F.DisplayFormat := 'dd.mm.yyyy hh:nn'; Result := F.DisplayText + '|' + F.Text;",
     "05.03.2024 14:07 -05:30|2024-03-05 14:07:09.000 -05:30"},
    {"TextThatIsNoNumber", "D.FieldDefs.Add('n', ftSmallint);",
     "D.Fields.Fields[0].AsString := 'abc';", "", true},
    {"ValidCharsAndIsValidChar", "D.FieldDefs.Add('n', ftInteger); D.FieldDefs.Add('s', ftString, 5);",
     "F := D.Fields.Fields[0]; G := D.Fields.Fields[1];"
     " Result := IntToStr(Ord(F.IsValidChar('5'))) + IntToStr(Ord(F.IsValidChar('x')))"
     " + IntToStr(Ord(F.IsValidChar('-7'))) + IntToStr(Ord(G.IsValidChar('x')))"
     " + IntToStr(Ord(G.IsValidChar(''))) + ' ' + IntToStr(G.ValidChars) + ' '"
     " + IntToStr(F.ValidChars); G.ValidChars := 5;"
     " Result := Result + ' ' + IntToStr(G.ValidChars) + IntToStr(Ord(G.IsValidChar('a')));",
     "10111 -1 0 50"},
    {"DataSizeOffsetsAndMasks", "D.FieldDefs.Add('a', ftInteger); D.FieldDefs.Add('b', ftString, 9);",
     "F := D.Fields.Fields[1]; F.EditMask := '!99;1;_'; F.AttributeSet := 'codes';"
     " Result := IntToStr(F.DataSize) + ' ' + IntToStr(F.Offset) + ' ' + F.EditMask + ' '"
     " + F.EditMaskPtr + ' ' + F.AttributeSet + ' ' + IntToStr(Ord(F.IsIndexField));"
     " D.IndexFieldNames := 'b'; Result := Result + IntToStr(Ord(F.IsIndexField));",
     "10 4 !99;1;_ !99;1;_ codes 01"},
    {"AssignAndAssignValue", "D.FieldDefs.Add('a', ftInteger); D.FieldDefs.Add('b', ftWideString, 9);",
     "F := D.Fields.Fields[0]; G := D.Fields.Fields[1]; F.AssignValue(12);"
     " G.Assign(F); G.AssignValue(G.AsString + 'x'); Result := G.AsString;"
     " F.AssignValue(Null); Result := Result + IntToStr(Ord(F.IsNull));",
     "12x1"},
    {"CheckFieldNames", "D.FieldDefs.Add('a', ftInteger); D.FieldDefs.Add('b', ftInteger);",
     "D.Fields.CheckFieldName('A'); D.Fields.CheckFieldNames('a;b');"
     " D.Fields.CheckFieldNames('a;zz');",
     "Field 'zz' not found", true},
    {"GuidRoundTripKeepsD1ToD3", "D.FieldDefs.Add('g', ftGuid);",
     "F := D.Fields.Fields[0]; F.AsString := '{01234567-89AB-CDEF-0123-456789ABCDEF}';"
     " G := F.AsGuid; Result := IntToStr(G.D2) + ' '; F.AsGuid := G; Result := Result + F.AsString;",
     "35243 {01234567-89AB-CDEF-0123-456789ABCDEF}"},
    {"TimeStampOffsetValue", "D.FieldDefs.Add('t', ftTimeStampOffset);",
     "F := D.Fields.Fields[0]; F.AsString := '2024-05-01 10:30:15 +02:00';"
     " S := F.Value; Result := IntToStr(S.Hour) + ':' + IntToStr(S.TimeZoneHour);"
     " S.TimeZoneHour := -3; F.AsSQLTimeStampOffset := S; Result := Result + ' ' + F.AsString;",
     "10:2 2024-05-01 10:30:15.000 -03:00"},
    {"BlobModifiedAndTransliterate", "D.FieldDefs.Add('b', ftBlob);",
     "F := D.Fields.Fields[0]; Result := IntToStr(Ord(F.Modified)); F.AsString := 'x';"
     " Result := Result + IntToStr(Ord(F.Modified)) + IntToStr(Ord(F.Transliterate));"
     " F.Transliterate := False; D.Post; Result := Result + IntToStr(Ord(F.Modified))"
     " + IntToStr(Ord(F.Transliterate));",
     "01100"},
    {"AdtMembersByFullName",
     "D.FieldDefs.Add('pt', ftADT); G := D.FieldDefs.Items[0].AddChild; G.Name := 'x'; G.DataType := ftInteger;"
     " G := D.FieldDefs.Items[0].AddChild; G.Name := 'y'; G.DataType := ftByte;",
     "F := D.FieldByName('pt'); D.FieldByName('pt.y').Value := 4; F.FieldValues[0] := 3;"
     " G := F.Fields.Fields[1]; Result := IntToStr(F.FieldCount) + ' ' + G.FullName + ' '"
     " + IntToStr(G.Value) + IntToStr(D.FieldByName('PT.X').Value)"
     " + IntToStr(Ord(G.ParentField = F)) + IntToStr(Ord(F.UnNamed)); D.Post;",
     "2 pt.y 4310"},
    {"AdtMemberRangeError",
     "D.FieldDefs.Add('pt', ftADT); G := D.FieldDefs.Items[0].AddChild; G.Name := 'y'; G.DataType := ftByte;",
     "D.FieldByName('pt.y').Value := 256;", "The allowed range is 0 to 255", true},
    {"NestedDataSetRows",
     "D.FieldDefs.Add('name', ftString, 9); D.FieldDefs.Add('lines', ftDataSet);"
     " G := D.FieldDefs.Items[1].AddChild; G.Name := 'qty'; G.DataType := ftInteger;",
     "D.FieldByName('name').Value := 'a'; D.Post; S := D.FieldByName('lines').NestedDataSet;"
     " S.Append; S.FieldByName('qty').Value := 2; S.Post; S.Append;"
     " S.FieldByName('qty').Value := 3; S.Post; D.Post;"
     " D.Append; D.FieldByName('name').Value := 'b'; D.Post;"
     " Result := IntToStr(S.RecordCount); D.First; Result := Result + IntToStr(S.RecordCount);",
     "02"},
    {"AggregateSum", "D.FieldDefs.Add('price', ftFloat);",
     "D.Fields.Fields[0].Value := 2.5; D.Post; D.Append; D.Fields.Fields[0].Value := 4; D.Post;"
     " F := TAggregateField.Create(D); F.FieldName := 'total'; F.Expression := 'SUM(price)';"
     " F.DataSet := D; Result := FloatToStr(F.Value) + ' ' + IntToStr(Ord(F.Visible));"
     " F.ResultType := 5; Result := Result + ' ' + IntToStr(F.ResultType); F.Active := False;"
     " Result := Result + VarToStr(F.Value);",
     "6.5 0 5"},
    {"AggregateIsReadOnly", "D.FieldDefs.Add('price', ftFloat);",
     "F := TAggregateField.Create(D); F.FieldName := 'total'; F.DataSet := D; F.Value := 1;",
     "cannot be modified", true},
    {"DataSetFieldAssignCopiesTheRows",
     "D.FieldDefs.Add('a', ftDataSet); G := D.FieldDefs.Items[0].AddChild; G.Name := 'q'; G.DataType := ftInteger;"
     " D.FieldDefs.Add('b', ftDataSet); G := D.FieldDefs.Items[1].AddChild; G.Name := 'q'; G.DataType := ftInteger;",
     "D.Post; S := D.FieldByName('a').NestedDataSet; S.Append; S.FieldByName('q').Value := 7;"
     " S.Post; D.FieldByName('b').Assign(D.FieldByName('a')); D.Post;"
     " Result := IntToStr(D.FieldByName('b').NestedDataSet.FieldByName('q').Value);",
     "7"},
};

// The fixture has no members because a row builds its dataset inside the script; nothing has to be
// set up or shared between cases.
class FieldScripts : public testing::TestWithParam<TFieldScript> {};

TEST_P(FieldScripts, GiveTheExpectedResult) {
  const TFieldScript& c = GetParam();
  const String source = FieldScript(c.Defs, c.Body);
  // A named array keeps the UTF-8 buffer alive while constData's pointer is in use by either
  // branch below.
  const QByteArray bytes = source.toUtf8();
  if (c.Error) {
    const String error = test::ScriptError(bytes.constData());
    // Both conditions are needed: contains is true for an empty search text whatever it searches,
    // so without the first one such a row would pass even if the script raised nothing. The
    // message is streamed so that a mismatch shows what was really raised.
    EXPECT_TRUE(!error.isEmpty() && error.contains(QString::fromUtf8(c.Expected)))
        << error.toStdString();
  } else {
    // VarToStr brings the returned Variant to text first, so a row may return a number or a string
    // and still be compared with the same kind of literal.
    EXPECT_EQ(VarToStr(test::RunScript(bytes.constData())), QString::fromUtf8(c.Expected));
  }
}

// GoogleTest needs the generated names to be unique within the suite and made of letters, digits
// and underscores, which matters when a row is added.
INSTANTIATE_TEST_SUITE_P(Fields, FieldScripts, testing::ValuesIn(FieldScriptCases),
                         test::CaseName());

// The narrow column types of each store, read and written from a script.
class NarrowColumnScripts : public testing::TestWithParam<const char*> {};

// Runs once for each backend name. The first script checks the field classes and posts a value
// that fits, the second assigns one that doesn't. Both open the same table, so the second finds -2
// in s if the first one's Post went through.
TEST_P(NarrowColumnScripts, ReadAndRangeChecked) {
  // Declared first so that it is destroyed last, after the setup connection and both scripts have
  // finished with the database.
  test::TTestDatabase database(GetParam());
  ORV_REQUIRE_DATABASE(database);
  const bool pg = database.IsPostgreSQL();
  {
    // The inner block ends this connection before a script opens its own, so the scripts read what
    // is stored and share no connection state with the setup.
    TADOConnection setup(nullptr);
    setup.SetConnectionString(database.ConnectionString());
    int affected = 0;
    // PostgreSQL has a uuid type but no tinyint, so the two tables differ in their second or third
    // column. The script body further down has to branch in the same way, because it looks these
    // columns up by name.
    setup.Execute(pg ? "create table n (s smallint, r real, u uuid)"
                     : "create table n (s smallint, t tinyint unsigned, r real)",
                  affected);
    // Values are given by position and must follow the column order above. 200 fits an unsigned
    // tinyint, 0 to 255, but not a signed one, which ends at 127.
    setup.Execute(pg ? "insert into n values (1, 0.5, 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11')"
                     : "insert into n values (1, 200, 0.5)",
                  affected);
  }
  String cs = database.ConnectionString();
  // The string is going to stand inside a Pascal literal, where a quote is written twice: a'b has
  // to appear as a''b, or the literal would end early and the script would not compile.
  cs.replace(QLatin1String("'"), QLatin1String("''"));
  // An unfinished program on purpose: it stops after setting R to the first flag and a space, and
  // both scripts below add their own statements and the closing "end.".
  const String common =
      "uses DB, ADODB; var C, Q, R; begin C := TADOConnection.Create(nil);"
      " C.ConnectionString := '" + cs + "'; Q := TADOQuery.Create(nil); Q.Connection := C;"
      " Q.SQL.Text := 'select * from n'; Q.Open;"
      " R := IntToStr(Ord(Q.FieldByName('s') is TSmallintField)) + ' ';";
  // The real column is expected as TSingleField on PostgreSQL and as TFloatField elsewhere, hence
  // two bodies. R is complete before the edit starts, so the posted -2 does not show in the
  // result; what the edit adds is that a negative smallint passes the range check and can be
  // posted.
  const String body =
      pg ? "R := R + IntToStr(Ord(Q.FieldByName('r') is TSingleField))"
           " + IntToStr(Ord(Q.FieldByName('u') is TGuidField)) + ' '"
           " + Q.FieldByName('u').AsString; Q.Edit; Q.FieldByName('s').Value := -2; Q.Post;"
           " Result := R; end."
         : "R := R + IntToStr(Ord(Q.FieldByName('t') is TByteField))"
           " + IntToStr(Ord(Q.FieldByName('r') is TFloatField));"
           " Q.Edit; Q.FieldByName('s').Value := -2; Q.Post; Result := R; end.";
  const QByteArray source = (common + body).toUtf8();
  // The leading 1 comes from the shared part and the next two digits from the branch. The uuid was
  // inserted in lower case without braces and is expected back in upper case with them, the form
  // that AsString gives a GUID field.
  EXPECT_EQ(VarToStr(test::RunScript(source.constData())),
            pg ? "1 11 {A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11}" : "1 11");
  // 40000 is above the smallint limit of 32767. The script has no Post, so the error must come
  // from the assignment to Value and not from the store refusing the row.
  const QByteArray tooBig =
      (common + "Q.Edit; Q.FieldByName('s').Value := 40000; end.").toUtf8();
  EXPECT_TRUE(test::ScriptError(tooBig.constData())
                  .contains(QLatin1String("The allowed range is -32768 to 32767")));
}

INSTANTIATE_TEST_SUITE_P(Backends, NarrowColumnScripts, testing::ValuesIn(test::kBackends),
                         test::CaseName());

}  // namespace
}  // namespace orv
