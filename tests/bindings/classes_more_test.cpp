// The Classes library's threads, parser, stream reader and adapter, resource headers, actions,
// data modules, filer values and routines, from scripts.

#include "bindings/libraries/binding_libraries.h"
#include "bindings/libraries/classes_platform.h"
#include "platform/classes/strings.h"
#include "tests/bindings/binding_test_support.h"
#include "source/core/script.h"
#include "tests/case_names.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orv {
namespace {

using test::RunScript;
using test::ScriptCases;
using test::ScriptError;

// A row holds a name, a whole script and the text its Result must give, often several observations
// joined. In ResourceHeaderSizeIsFixedUp the size field starts at offset 7, which F receives; four
// bytes of size and three of data bring the stream to 14, and the fixed-up size reads back as 3.
// In StreamAdapterSeeksAndReports, -2 from the end of six bytes is position 4, and SetSize(3) must
// run before S.Size is read, so the order of the Format arguments matters. In
// StringsSaveInTheirDefaultEncoding a two-byte mark, 'a' and the line break make 8 bytes of
// UTF-16.
const test::TScriptCase ClassesMoreCases[] = {
    {"ThreadWithoutExecuteRaisesAbstractError",
     "uses Classes, SysUtils; var T; begin try T := TThread.Create; Result := 'made';"
     " except Result := LastExceptionClassName; end; end.",
     "EAbstractError"},
    {"ThreadClassMethodsActOnTheScriptsThread",
     "uses Classes; begin TThread.Sleep(-5); TThread.Yield; TThread.SpinWait(10);"
     " TThread.NameThreadForDebugging('worker'); TThread.RemoveQueuedEvents(nil);"
     " Result := TThread.CheckTerminated; end.",
     "False"},
    {"ReturnValueOfTheScriptsThreadIsRefused",
     "uses Classes; begin try TThread.SetReturnValue(1); except Result := LastExceptionClassName;"
     " end; end.",
     "EThread"},
    {"StreamReaderReadsLinesAndEnds",
     "uses Classes; var S, R; begin S := TStringStream.Create; S.WriteString('one'#13#10'two');"
     " S.Position := 0; R := TStreamReader.Create(S); Result := R.ReadLine + '|' + Chr(R.Peek)"
     " + '|' + R.ReadToEnd + '|' + VarToStr(R.EndOfStream) + '|' + IntToStr(R.Read) + '|' +"
     " VarToStr(R.CurrentEncoding <> nil); R.Free; S.Free; end.",
     "one|t|two|True|-1|True"},
    {"StreamReaderRereadsAfterDiscarding",
     "uses Classes; var S, R; begin S := TStringStream.Create; S.WriteString('ab');"
     " S.Position := 0; R := TStreamReader.Create(S); Result := R.ReadToEnd;"
     " S.Position := 1; R.DiscardBufferedData; Result := Result + R.ReadToEnd; R.Free; S.Free;"
     " end.",
     "abb"},
    {"StreamAdapterSeeksAndReports",
     "uses Classes; var S, A, P, R; begin S := TStringStream.Create; S.WriteString('abcdef');"
     " A := TStreamAdapter.Create(S); R := A.Seek(-2, 2, P);"
     " Result := Format('%d %d %d %d %x %x %d', [R, P, A.SetSize(3), S.Size, A.Revert,"
     " A.LockRegion(0, 1, 0), A.StreamOwnership]); A.Free; S.Free; end.",
     "0 4 0 3 80030102 80030001 0"},
    {"OwnedStreamGoesWithTheAdapter",
     "uses Classes; var S, A; begin S := TStringStream.Create; A := TStreamAdapter.Create(S, 1);"
     " A.Free; try S.Size; except Result := 'freed'; end; end.",
     "freed"},
    {"ResourceStreamsAreNeverFound",
     "uses Classes; var R; begin try R := TResourceStream.Create(0, 'FORM1', nil); except"
     " Result := LastExceptionClassName + ': ' + LastExceptionMessage; end; end.",
     "EResNotFound: Resource FORM1 not found"},
    {"ComponentResourceRoundTrip",
     "uses Classes; var C, M, T, N, A; begin C := TComponent.Create(nil); C.Name := 'Box';"
     " M := TMemoryStream.Create; M.WriteComponentRes('box', C); M.Position := 0;"
     " M.ReadResHeader; A := GetResourceName(M, N); Result := VarToStr(A) + ' ' + N;"
     " M.Position := 0; T := TStringStream.Create; ObjectResourceToText(M, T);"
     " Result := Result + ' ' + Trim(T.DataString); M.Free; T.Free; C.Free; end.",
     "True TCOMPONENT object Box: TComponent\r\nend"},
    {"ResourceHeaderSizeIsFixedUp",
     "uses Classes; var M, F, S; begin M := TMemoryStream.Create; M.WriteResourceHeader('A', F);"
     " M.WriteBuffer('xyz', 3); M.FixupResourceHeader(F); M.Position := F; S := '';"
     " M.ReadBuffer(S, 4); Result := IntToStr(F) + ' ' + IntToStr(Ord(S[1])) + ' ' +"
     " IntToStr(M.Size); M.Free; end.",
     "7 3 14"},
    {"TextToResourceAndBack",
     "uses Classes; var I, R, O; begin I := TStringStream.Create; I.WriteString('object A:"
     " TComponent'#13#10'end'); I.Position := 0; R := TMemoryStream.Create;"
     " ObjectTextToResource(I, R); R.Position := 0; O := TStringStream.Create;"
     " ObjectResourceToText(R, O); Result := Trim(O.DataString); I.Free; R.Free; O.Free; end.",
     "object A: TComponent\r\nend"},
    {"GetResourceNameWritesBackOnFailure",
     "uses Classes; var M, N; begin M := TStringStream.Create; M.WriteString('no form');"
     " M.Position := 0; N := 'before'; Result := VarToStr(GetResourceName(M, N)) + '[' + N +"
     " ']' + IntToStr(M.Position); M.Free; end.",
     "False[]0"},
    {"HexConversionsHandTheirResultBack",
     "uses Classes; var T, B, N; begin BinToHex('AB', T, 10); N := HexToBin('4142zz', B, 10);"
     " Result := T + ' ' + IntToStr(N) + B; BinToHex('ABC', T, 1); N := HexToBin('414243', B, 2);"
     " Result := Result + ' ' + T + ' ' + IntToStr(N) + B; end.",
     "4142 2AB 41 2AB"},
    {"LineStartOfATail",
     "uses Classes; begin Result := LineStart('ab'#10'cd', 'd') + '|' + LineStart('abc', 'x');"
     " end.",
     "cd|abc"},
    {"NestedComponentsByPath",
     "uses Classes; var A, B, C; begin A := TComponent.Create(nil); B := TComponent.Create(A);"
     " B.Name := 'B'; C := TComponent.Create(B); C.Name := 'C';"
     " Result := VarToStr(FindNestedComponent(A, 'B.C') = C) +"
     " VarToStr(FindNestedComponent(A, 'B.X') = nil); A.Free; end.",
     "TrueTrue"},
    {"ActionsThatHandleNoTargetDoNothing",
     "uses Classes; var C, A, L; begin C := TComponent.Create(nil); A := TBasicAction.Create(C);"
     " L := TBasicActionLink.Create(nil); L.Action := A;"
     " Result := VarToStr(C.ExecuteAction(A)) + VarToStr(C.UpdateAction(A)) +"
     " VarToStr(A.HandlesTarget(C)) + VarToStr(L.Execute) + VarToStr(L.Action = A);"
     " C.FreeOnRelease; L.Free; C.Free; end.",
     "FalseFalseFalseFalseTrue"},
    {"DataModuleKeepsItsDesignPoints",
     "uses Classes, Types; var D, P, Q; begin D := TDataModule.CreateNew(nil);"
     " D.DesignOffset := Point(3, 4); P := D.DesignOffset; Q := D.DesignOffset;"
     " Result := Format('%d %d %s', [P.X, P.Y, VarToStr(P <> Q)]); D.Free; end.",
     "3 4 True"},
    {"QueryInterfaceKnowsOnlyIUnknown",
     "uses Classes, SysUtils; var I, O, R; begin I := TInterfacedPersistent.Create;"
     " R := I.QueryInterface(StringToGUID('{00000000-0000-0000-C000-000000000046}'), O);"
     " Result := IntToStr(R) + VarToStr(O = I);"
     " R := I.QueryInterface(StringToGUID('{00000000-0000-0000-C000-000000000047}'), O);"
     " Result := Result + ' ' + IntToHex(R, 8) + VarToStr(O = nil); I.Free; end.",
     "0True 80004002True"},
    {"ReaderCopiesValuesToAWriter",
     "uses Classes; var M, N, W, R; begin M := TMemoryStream.Create; W := TWriter.Create(M, 64);"
     " W.WriteInteger(300); W.WriteListBegin; W.WriteString('x'); W.WriteFloat(1.5);"
     " W.WriteListEnd; W.WriteIdent('True'); W.Free; M.Position := 0;"
     " N := TMemoryStream.Create; R := TReader.Create(M, 64); W := TWriter.Create(N, 64);"
     " R.CopyValue(W); R.CopyValue(W); R.CopyValue(W); Result := IntToStr(R.Position); R.Free;"
     " W.Free; Result := Result + ' ' + IntToStr(N.Size) + ' ' + IntToStr(M.Size); N.Free;"
     " M.Free; end.",
     "20 20 20"},
    {"ReaderPrefixAndRawBytes",
     "uses Classes; var M, R, F, P, B; begin M := TMemoryStream.Create;"
     " M.WriteBuffer(#$F3#2#7'ok', 5); M.Position := 0; R := TReader.Create(M, 64); F := 99;"
     " P := 0; R.ReadPrefix(F, P); R.Read(B, 2); Result := Format('%d %d %s %d', [F, P, B,"
     " R.Position]); R.FlushBuffer; Result := Result + ' ' + IntToStr(M.Position); R.Free;"
     " M.Free; end.",
     "3 7 ok 5 5"},
    {"WriterWritesRawBytesAndKeepsItsFlags",
     "uses Classes; var M, W; begin M := TMemoryStream.Create; W := TWriter.Create(M, 64);"
     " W.Write('abc', 2); W.UseQualifiedNames := True; W.RootAncestor := nil;"
     " Result := IntToStr(M.Size) + VarToStr(W.UseQualifiedNames); W.Free; M.Free; end.",
     "2True"},
    {"StringsSaveInTheirDefaultEncoding",
     "uses Classes, SysUtils; var L, S, E; begin L := TStringList.Create; L.Add('a');"
     " Result := VarToStr(L.WriteBOM); E := TEncoding.GetEncoding(1200); L.DefaultEncoding := E;"
     " L.WriteBOM := True; S := TMemoryStream.Create; L.SaveToStream(S);"
     " Result := Result + ' ' + IntToStr(S.Size) + ' ' + VarToStr(L.DefaultEncoding <> nil) +"
     " VarToStr(L.WriteBOM); L.Free; S.Free; E.Free; end.",
     "False 8 TrueTrue"},
    {"NoCollectionsAreEqual",
     "uses Classes; begin Result := VarToStr(CollectionsEqual(nil, nil, nil, nil)) +"
     " VarToStr(GetUltimateOwner(nil) = nil); end.",
     "TrueTrue"},
    {"NamedResourcesAreNotFoundAndInitSaysSo",
     "uses Classes; var C; begin Result := VarToStr(InitComponentRes('X', nil));"
     " try ReadComponentRes('FORM2', nil); except Result := Result + ' ' + LastExceptionClassName;"
     " end; end.",
     "False EResNotFound"},
};

// Rows become separate tests, so a failing script does not stop the others. gtest needs the names
// to be unique within the table and made of letters, digits and underscores only; keep to that
// when adding a row.
INSTANTIATE_TEST_SUITE_P(ClassesMore, ScriptCases, ::testing::ValuesIn(ClassesMoreCases),
                         test::CaseName());

// Runs the script with the object known to it by the name.
String RunWith(const char* AName, TObject* AObject, const char* ASource) {
  // Registration comes before compiling, because the script's uses clause names libraries that
  // must be known by then.
  test::RegisterEverything();
  TatScripter scripter(nullptr);
  // The object is lent by the caller and has to outlive this call. Scripts reach it under AName,
  // as with "Me" for a thread and "P" for a parser.
  scripter.AddObject(QLatin1String(AName), AObject);
  TStringList lines;
  lines.SetText(QString::fromUtf8(ASource));
  scripter.CurrentScript()->SetSourceCode(&lines);
  // Compiling follows the source assignment, so the script is built from the lines just set and
  // not from an empty unit.
  scripter.Compile();
  // The result is turned into text while the scripter is still alive, as the local scripter is
  // destroyed when the function returns.
  return VarToStr(scripter.Execute());
}

// The thread handed to the script is the one running the test itself. Stopping it or waiting for
// it from its own script could never end well, so the test separates what may be read or set from
// what must raise.
TEST(ClassesThread, TheScriptsThreadRefusesToBeStoppedOrWaitedFor) {
  TThread* me = TThread::CurrentThread();
  // The text lists the checks in order: CurrentThread is Me, ExternalThread is True, Finished is
  // False, ThreadID and ProcessorCount are plausible, and Priority is 3. FreeOnTerminate := True
  // and Suspended := False come after Result is set and have no try around them, so they pass only
  // if they raise nothing.
  EXPECT_EQ(RunWith("Me", me,
                    "uses Classes; begin Result := VarToStr(Me.CurrentThread = Me) +"
                    " VarToStr(Me.ExternalThread) + VarToStr(Me.Finished) +"
                    " VarToStr(Me.ThreadID > 0) + VarToStr(Me.ProcessorCount >= 1) +"
                    " IntToStr(Me.Priority); Me.FreeOnTerminate := True;"
                    " Me.Suspended := False; end."),
            QStringLiteral("TrueTrueFalseTrueTrue3"));
  // Suspended := True is refused here although Suspended := False is accepted above: asking a
  // running thread to go on running changes nothing, while suspending it would halt the script.
  for (const char* call : {"Me.Terminate", "Me.WaitFor", "Me.Start", "Me.Resume", "Me.Suspend",
                           "Me.Suspended := True", "Me.Priority := 7"}) {
    // The call replaces %1 inside a try whose except branch is the only place that sets Result. A
    // call that goes through therefore leaves Result unset and fails the comparison with EThread.
    const String source = QStringLiteral("uses Classes; begin try %1; except"
                                         " Result := LastExceptionClassName; end; end.")
                              .arg(QLatin1String(call));
    // The bytes made by toUtf8 live until the end of this full expression, which covers the whole
    // of RunWith. Keeping only the pointer in a variable would leave it dangling.
    EXPECT_EQ(RunWith("Me", me, source.toUtf8().constData()), QStringLiteral("EThread")) << call;
  }
}

// gtest builds a new fixture for each test, so every test starts at the first token of the same
// text. Within one test the parser keeps its place between calls of Run, since the scripts step
// the one C++ object and not a copy made per script.
class ClassesParser : public ::testing::Test {
protected:
  // The integer is 2^32 + 1, chosen by its size: it does not fit in 32 bits, which the TokenInt
  // check relies on. Changing the layout of the text also changes the line and column the tests
  // expect.
  classesobj::TParser Parser{
      QStringLiteral("object Form1: TForm\n  Left = 4294967297\n  Tag = 2.5\nend")};
  String Run(const char* ASource) { return RunWith("P", &Parser, ASource); }
};

TEST_F(ClassesParser, TokensComeAsOneCharacterKinds) {
  EXPECT_EQ(Run("uses Classes; begin Result := P.TokenString + ' ' +"
                " IntToStr(Ord(P.NextToken)) + P.TokenString + ' ' + VarToStr(P.Token = toSymbol);"
                " P.NextToken; P.NextToken; P.NextToken; P.NextToken; P.NextToken;"
                " Result := Result + ' ' + IntToStr(P.SourceLine) + ':' + IntToStr(P.LinePos) +"
                " ' ' + IntToStr(P.TokenInt) + ' ' + VarToStr(P.TokenSymbolIs('left')); end."),
            QStringLiteral("object 1Form1 True 2:9 1 False"));
}

TEST_F(ClassesParser, TheEndIsCharacterZeroAndChecksPassOnlyThere) {
  // Token kinds reach scripts as strings of one character, so the end is a string of length 1
  // holding character zero, not an empty one. The result "10" is that length followed by that
  // code. The loop has to compare with toEOF after each step, which is why it is a repeat.
  EXPECT_EQ(Run("uses Classes; var K; begin repeat K := P.NextToken until K = toEOF;"
                " P.CheckToken(''); Result := IntToStr(Length(K)) + IntToStr(Ord(K[1])); end."),
            QStringLiteral("10"));
}

TEST_F(ClassesParser, ErrorsNameTheLineAndCanBeHandledByTheHost) {
  EXPECT_TRUE(Run("uses Classes; begin try P.CheckToken('='); except"
                  " Result := LastExceptionClassName + ': ' + LastExceptionMessage; end; end.")
                  .startsWith(QLatin1String("EParserError: '=' expected on line 1")));
  bool asked = false;
  // Setting Handled keeps the error from being raised. The lambda holds asked by reference, so it
  // may run only while the test body is active, although it stays attached to the fixture's parser
  // afterwards.
  Parser.OnError = [&](classesobj::TParser*, const String& Message, bool& Handled) {
    asked = Message == QLatin1String("bad");
    Handled = true;
  };
  // No try surrounds ErrorStr, so "on" can come back only if the call returned normally and the
  // script carried on.
  EXPECT_EQ(Run("uses Classes; begin P.ErrorStr('bad'); Result := 'on'; end."),
            QStringLiteral("on"));
  EXPECT_TRUE(asked);
}

// A module whose data source names a query of DataModule2, not made yet; each case's part
// makes modules with MakeModule and tells what it sees with Names (the waiting root names, then
// DataSource1's data set or "-").
constexpr const char* WaitingFormScript =
    "uses Classes, DB, ADODB;\n"
    "var DM1, DS, Made, L;\n"
    "procedure MakeModule(Name);\n"
    "var M, Q;\n"
    "begin\n"
    "  M := TDataModule.CreateNew(Made, 0); M.Name := Name;\n"
    "  Q := TADOQuery.Create(M); Q.Name := 'Query1';\n"
    "end;\n"
    "function Names;\n"
    "var N;\n"
    "begin\n"
    "  N := TStringList.Create; GetFixupReferenceNames(nil, N); Result := N.CommaText + '/';\n"
    "  if DS.DataSet = nil then Result := Result + '-' else\n"
    "    Result := Result + DS.DataSet.Owner.Name + '.' + DS.DataSet.Name;\n"
    "  N.Free;\n"
    "end;\n"
    "procedure ReadModule;\n"
    "var T, B;\n"
    "begin\n"
    "  T := TStringStream.Create;\n"
    "  T.WriteString('object DataModule1: TDataModule'#13#10 +\n"
    "    '  object DataSource1: TDataSource'#13#10 +\n"
    "    '    DataSet = DataModule2.Query1'#13#10 + '  end'#13#10 + 'end'#13#10);\n"
    "  T.Position := 0; B := TMemoryStream.Create; ObjectTextToBinary(T, B); B.Position := 0;\n"
    "  DM1 := TDataModule.CreateNew(nil, 0); B.ReadComponent(DM1);\n"
    "  DS := DM1.FindComponent('DataSource1'); T.Free; B.Free;\n"
    "end;\n"
    "begin\n"
    "  Made := TComponent.Create(nil);\n"
    "%1\n"
    "  DM1.Free; Made.Free;\n"
    "end.";

// The cases follow a reference to DataModule2.Query1 from reading until it is resolved, redirected
// or dropped. Names gives the waiting root names, a slash and the data set, so "DataModule2/-"
// means still waiting and "/DataModule2.Query1" means resolved. Both removal cases make
// DataModule2 only after the removal and then call GlobalFixupReferences: "/-" shows that nothing
// was left to resolve.
TEST(ClassesLibrary, FixupRoutinesActOnReferencesToModulesNotMadeYet) {
  // Expected texts run values together: "Query11" is the instance name Query1 followed by 1 for
  // the state bit being set, and "1,0" is the lowest state bit before and after
  // NotifyGlobalLoading.
  struct Case {
    const char* Name;
    const char* Body;
    const char* Expected;
  } cases[] = {
      {"kept, then resolved by GlobalFixupReferences",
       "  ReadModule; Result := Names + ':'; MakeModule('DataModule2'); GlobalFixupReferences;"
       " Result := Result + Names;",
       "DataModule2/-:/DataModule2.Query1"},
      {"instance names and the root's state",
       "  ReadModule; L := TStringList.Create; GetFixupInstanceNames(DM1, 'DataModule2', L);"
       " Result := L.CommaText + IntToStr(Ord((DM1.ComponentState and 128) <> 0)); L.Free;",
       "Query11"},
      {"redirected to another module",
       "  ReadModule; MakeModule('DataModule3'); RedirectFixupReferences(DM1, 'DataModule2',"
       " 'DataModule3'); Result := Names;",
       "/DataModule3.Query1"},
      {"removed by root name",
       "  ReadModule; RemoveFixupReferences(DM1, 'DataModule2'); MakeModule('DataModule2');"
       " GlobalFixupReferences; Result := Names;",
       "/-"},
      {"removed by instance",
       "  ReadModule; RemoveFixups(DS); MakeModule('DataModule2'); GlobalFixupReferences;"
       " Result := Names;",
       "/-"},
      {"a module read under global loading is loaded when notified",
       "  BeginGlobalLoading; ReadModule;"
       " Result := IntToStr(DM1.ComponentState and 1) + ',';"
       " NotifyGlobalLoading; EndGlobalLoading;"
       " Result := Result + IntToStr(DM1.ComponentState and 1);",
       "1,0"},
  };
  RegisterComponentClasses();  // the classes a form file may name, as the runners have them
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The case's body takes the place of the single %1 in the main block, between making the owner
    // Made and freeing the modules. A body must call ReadModule, as the closing lines free DM1.
    const String source = QString::fromLatin1(WaitingFormScript).arg(QLatin1String(c.Body));
    EXPECT_EQ(VarToStr(RunScript(source.toUtf8().constData())), QString::fromLatin1(c.Expected));
    // References waiting in the library are not tied to one scripter. The second case, for
    // example, never makes DataModule2, so the list is emptied before the next case looks at it.
    classes::RemoveFixups(nullptr);
  }
}

TEST(ClassesLibrary, CollectionsCompareByTheirStreamedFormAndOwners) {
  // Declared before the collections, the owner is destroyed after them, so the pointer held by the
  // first one stays valid throughout.
  TComponent owner(nullptr);
  TOwnedCollection a(&owner, TCollectionItem::StaticClass());
  TOwnedCollection b(nullptr, TCollectionItem::StaticClass());
  a.Add();
  b.Add();
  // One fresh item on each side streams alike, although only the first collection has an owner.
  // Two items against one then make the second comparison fail.
  EXPECT_TRUE(classes::CollectionsEqual(&a, &b, nullptr, nullptr));
  b.Add();
  EXPECT_FALSE(classes::CollectionsEqual(&a, &b, nullptr, nullptr));
  // The search climbs from the item through its collection to the component. The second collection
  // was given no owner, so the same climb ends in null.
  EXPECT_EQ(classes::GetUltimateOwner(a.Items(0)), &owner);
  EXPECT_EQ(classes::GetUltimateOwner(b.Items(0)), nullptr);
}

TEST(ClassesLibrary, ResourceFilesAreWrittenWholeAndReadBack) {
  QTemporaryDir dir;
  const String file = dir.filePath(QStringLiteral("box.res"));
  // Both %1 markers are replaced by the one arg call, so the script writes and reads the same
  // file. The new component D starts without a name and can get 'Box' only from the file.
  const String source = QStringLiteral(
      "uses Classes; var C, D; begin C := TComponent.Create(nil); C.Name := 'Box';"
      " WriteComponentResFile('%1', C); D := TComponent.Create(nil);"
      " ReadComponentResFile('%1', D); Result := D.Name; C.Free; D.Free; end.").arg(file);
  EXPECT_EQ(VarToStr(RunScript(source.toUtf8().constData())), QStringLiteral("Box"));
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // A 16-bit resource header starts with FF and the type number as a little-endian word, here 10.
  // The length 3 is passed explicitly because the literal contains a zero byte, at which a plain C
  // string would end.
  EXPECT_EQ(written.read(3), QByteArray("\xFF\x0A\x00", 3));
  // Reading goes on after the first three bytes. The search is case-sensitive, so it finds the
  // upper-case resource name and not the class name TComponent in the data.
  EXPECT_TRUE(written.readAll().contains("TCOMPONENT"));
}

TEST(ClassesLibrary, MemoryStreamsSaveWhateverTheirPosition) {
  QTemporaryDir dir;
  const String file = dir.filePath(QStringLiteral("m.bin"));
  // The position is set to 2 before saving, so a save that began there would write only 'c'. The
  // result "32" is the full size 3 of the copy followed by the source's position, still 2 after
  // both saves.
  const String source = QStringLiteral(
      "uses Classes; var M, T; begin M := TMemoryStream.Create; M.WriteBuffer('abc', 3);"
      " M.Position := 2; T := TMemoryStream.Create; M.SaveToStream(T);"
      " M.SaveToFile('%1'); Result := IntToStr(T.Size) +"
      " IntToStr(M.Position); M.Free; T.Free; end.").arg(file);
  EXPECT_EQ(VarToStr(RunScript(source.toUtf8().constData())), QStringLiteral("32"));
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("abc"));
}

}  // namespace
}  // namespace orv
