// The Classes library from scripts: string lists, lists, bits, streams, the binary writer, form
// text conversion, the record routines, and the registrations.

#include "bindings/classes_library.h"
#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "tests/bindings/binding_test_support.h"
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

// Loading checks that the classes, methods, properties and constants of the table can be found in
// a fresh scripter. The figures then fix the size of the table itself, so a row lost by accident
// fails here although the rows that remain are all found.
TEST(ClassesLibrary, RegistersWhatItsTableLists) {
  const test::TBindingCounts counts =
      test::LoadAndCount("Classes", TatClassesLibrary::Registrations());
  // The five figures count table rows by sort, without those marked Extra. Adding or removing a
  // row of one sort means changing that sort's figure with it.
  EXPECT_EQ(counts.Classes, 62);
  EXPECT_EQ(counts.Methods, 363);
  EXPECT_EQ(counts.Properties, 90);
  EXPECT_EQ(counts.Constants, 92);
  EXPECT_EQ(counts.Adapters, 15);
  // The row lookup passes over adapters, so one of them is looked up by name here; the events test
  // goes through them all.
  EXPECT_TRUE(binding::IsEventAdapterRegistered(QStringLiteral("TNotifyEvent")));
}

// Several expected texts pack more than one value. FindLeavesTheInsertionPoint gives 0 for not
// found, then 1, the index between 'a' and 'c' where 'b' belongs. In EmptyDelimiterIsCharacterZero
// the delimiter reads back as one character of code 0, which makes 1 * 100 + 0; after ';x' its
// length is still 1, and the sum is 101. BitsThroughTheDefaultProperty joins bit 5, bit 4 and the
// size: setting bit 5 grows the size to 6, hence "106". OneCallSiteMeetsSeveralClasses ends in
// "010" because just the second object is a TList.
const test::TScriptCase ClassesCases[] = {
    {"StringListSortedAndFound",
     "uses Classes; var L, I; begin L := TStringList.Create; L.Add('pear'); L.Add('apple');"
     " L.Add('fig'); L.Sort; I := -1; if L.Find('fig', I) then Result := L.CommaText + '/'"
     " + IntToStr(I); L.Free; end.",
     "apple,fig,pear/1"},
    {"FindLeavesTheInsertionPoint",
     "uses Classes; var L, I; begin L := TStringList.Create; L.Add('a'); L.Add('c'); L.Sort;"
     " Result := IntToStr(Ord(L.Find('b', I))) + IntToStr(I); L.Free; end.",
     "01"},
    {"DefaultPropertyIndexesStrings",
     "uses Classes; var L; begin L := TStringList.Create; L.Add('x'); L[0] := 'y';"
     " Result := L.Strings[0] + L[0]; L.Free; end.",
     "yy"},
    {"ValuesByName",
     "uses Classes; var L; begin L := TStringList.Create; L.Add('a=1'); L.Add('b=2');"
     " Result := L.Values['b'] + L.Names[0]; L.Free; end.",
     "2a"},
    {"EmptyDelimiterIsCharacterZero",
     "uses Classes; var L; begin L := TStringList.Create; L.Delimiter := '';"
     " Result := Length(L.Delimiter) * 100 + Ord(L.Delimiter[1]); L.Delimiter := ';x';"
     " Result := Result + Length(L.Delimiter); L.Free; end.",
     "101"},
    {"GetTextEqualsText",
     "uses Classes; var L; begin L := TStringList.Create; L.Add('a'); L.Add('b');"
     " Result := L.GetText = L.Text; L.Free; end.",
     "True"},
    {"BitsThroughTheDefaultProperty",
     "uses Classes; var B; begin B := TBits.Create; B[5] := True;"
     " Result := IntToStr(Ord(B[5])) + IntToStr(Ord(B[4])) + IntToStr(B.Size); B.Free; end.",
     "106"},
    // One call site, objects of several classes in turn: each call finds its own class's
    // member, and a class without it fails at that call.
    {"OneCallSiteMeetsSeveralClasses",
     "uses Classes; var O: array[0..3]; i; begin O[0] := TStringList.Create; O[1] := TList.Create;"
     " O[2] := TStringList.Create; O[3] := TComponent.Create(nil); O[0].Add('a'); O[1].Count := 2;"
     " O[2].Add('b'); O[2].Add('c'); Result := ''; for i := 0 to 3 do try"
     " Result := Result + IntToStr(O[i].Count) + ','; except Result := Result + 'E,'; end;"
     " for i := 0 to 2 do Result := Result + IntToStr(Ord(O[i] is TList));"
     " for i := 0 to 3 do O[i].Free; end.",
     "1,2,2,E,010"},
    {"DefaultPropertyOfSeveralClassesAtOneSite",
     "uses Classes; var O: array[0..1]; i; begin O[0] := TStringList.Create; O[0].Add('x');"
     " O[1] := TBits.Create; O[1][0] := True; Result := '';"
     " for i := 0 to 1 do Result := Result + VarToStr(O[i][0]); O[0].Free; O[1].Free; end.",
     "xTrue"},
    {"ListAssignWithOneArgumentCopies",
     "uses Classes; var A, B; begin A := TList.Create; B := TList.Create; A.Count := 3;"
     " B.Assign(A); Result := B.Count; A.Free; B.Free; end.",
     "3"},
    {"PointAndBounds",
     "uses Classes; var P, R; begin P := Point(3, 4); R := Bounds(10, 20, 30, 40);"
     " Result := IntToStr(P.X) + IntToStr(P.Y) + ',' + IntToStr(R.Right) + ','"
     " + IntToStr(R.Bottom); end.",
     "34,40,60"},
    {"InvalidPointAndPointsEqual",
     "uses Classes; begin Result := IntToStr(Ord(InvalidPoint(-1, -1))) +"
     " IntToStr(Ord(InvalidPoint(-1, 0))) + IntToStr(Ord(PointsEqual(Point(1, 2), Point(1, 2))));"
     " end.",
     "101"},
    {"ParserTokenConstants",
     "uses Classes; var S; begin S := toString; Result := IntToStr(Ord(S[1])) +"
     " IntToStr(Length(toEOF)); end.",
     "21"},
    {"ExtractStringsAtTabs",
     "uses Classes; var L; begin L := TStringList.Create;"
     " Result := IntToStr(ExtractStrings(512, 0, 'a'#9'b,c', L)) + ':' + L[1]; L.Free; end.",
     "2:b,c"},
    {"StreamPositionsKeep64Bits",
     "uses Classes; var S; begin S := TMemoryStream.Create; S.Size := 10; S.Position := 4;"
     " Result := S.Position + S.Seek(0, soFromEnd); S.Free; end.",
     "14"},
    {"StreamWriteAndReadBack",
     "uses Classes; var S, B; begin S := TMemoryStream.Create; S.Write('abc', 3);"
     " S.Position := 0; Result := IntToStr(S.Read(B, 10)) + B; S.Free; end.",
     "3abc"},
    {"FormTextRoundTrip",
     "uses Classes; var T, B, U; begin T := TStringStream.Create;"
     " T.WriteString('object Form1: TComponent'#13#10'  Tag = 7'#13#10'end'#13#10);"
     " T.Position := 0; B := TMemoryStream.Create; ObjectTextToBinary(T, B);"
     " B.Position := 0; U := TStringStream.Create; ObjectBinaryToText(B, U);"
     " B.Position := 0; Result := IntToStr(TestStreamFormat(B)) + ':' + Trim(U.DataString); T.Free; B.Free; U.Free;"
     " end.",
     "1:object Form1: TComponent\r\n  Tag = 7\r\nend"},
    {"StringReaderReadsLines",
     "uses Classes; var R; begin R := TStringReader.Create('ab'#13#10'c'#10'd');"
     " Result := R.ReadLine + '|' + Chr(R.Peek) + '|' + R.ReadLine + '|' + R.ReadToEnd + '|'"
     " + IntToStr(R.Read); R.Free; end.",
     "ab|c|c|d|-1"},
    {"WriterAndReaderRoundTrip",
     "uses Classes; var S, W, R; begin S := TMemoryStream.Create; W := TWriter.Create(S, 4096);"
     " W.WriteInteger(300); W.WriteString('abc'); W.WriteBoolean(True); W.WriteListBegin;"
     " W.WriteIdent('x'); W.WriteListEnd; W.WriteFloat(1.5); W.WriteChar(''); W.Free;"
     " S.Position := 0; R := TReader.Create(S, 1024); Result := IntToStr(R.ReadInteger) +"
     " R.ReadString + IntToStr(Ord(R.ReadBoolean)); R.ReadListBegin; Result := Result +"
     " R.ReadIdent + IntToStr(Ord(R.EndOfList)); R.ReadListEnd;"
     " Result := Result + IntToStr(Round(R.ReadFloat * 2)) + IntToStr(Ord(R.ReadChar));"
     " R.Free; S.Free; end.",
     "300abc1x130"},
    // ReadChar keeps the character #0; ReadWideChar hands it over as zero-terminated text.
    {"WideCharZeroReadsAsEmptyText",
     "uses Classes; var S, W, R; begin S := TMemoryStream.Create; W := TWriter.Create(S, 0);"
     " W.WriteWideChar(''); W.WriteWideChar('xy'); W.WriteChar(''); W.Free; S.Position := 0;"
     " R := TReader.Create(S, 0); Result := IntToStr(Length(R.ReadWideChar)) + R.ReadWideChar"
     " + IntToStr(Length(R.ReadChar)); R.Free; S.Free; end.",
     "0x1"},
    {"ReaderValueTypesAndSkips",
     "uses Classes; var S, W, R; begin S := TMemoryStream.Create; W := TWriter.Create(S, 0);"
     " W.WriteString('skipped'); W.WriteInteger(7); W.Free; S.Position := 0;"
     " R := TReader.Create(S, 0); Result := IntToStr(R.NextValue); R.SkipValue;"
     " Result := Result + ',' + IntToStr(R.ReadValue); R.Free; S.Free; end.",
     "6,2"},
    {"FilersOfAFreedStreamRaise",
     "uses Classes; var S, W, R; begin S := TMemoryStream.Create; W := TWriter.Create(S, 0);"
     " R := TReader.Create(S, 0); S.Free; try W.WriteInteger(1); except"
     " Result := LastExceptionMessage; end; W.Free; R.Free; end.",
     "The stream of this TWriter has been freed"},
    {"APlainFilerIsAbstract",
     "uses Classes; var S; begin S := TMemoryStream.Create; try TFiler.Create(S, 0); except"
     " Result := LastExceptionClassName; end; S.Free; end.",
     "EAbstractError"},
    {"ComponentsOwnAndFind",
     "uses Classes; var O, C; begin O := TComponent.Create(nil); C := TComponent.Create(O);"
     " C.Name := 'Child'; Result := IntToStr(O.ComponentCount) + O.FindComponent('child').Name;"
     " O.Free; end.",
     "1Child"},
};

INSTANTIATE_TEST_SUITE_P(Classes, ScriptCases, ::testing::ValuesIn(ClassesCases),
                         test::CaseName());

// The list is sorted before it is saved and read back into a second list, so "a,b" shows that the
// file holds the lines in sorted order and that loading needs nothing from the first list.
TEST(ClassesLibrary, StringListSavesAndLoads) {
  QTemporaryDir dir;
  const String name = dir.filePath(QStringLiteral("list.txt"));
  // One call of arg fills both places marked %1, so saving and loading use the same file. The path
  // lands inside a quoted Pascal string, so it must not contain an apostrophe.
  const String source = QStringLiteral(
                            "uses Classes; var L, M; begin L := TStringList.Create; L.Add('b');"
                            " L.Add('a'); L.Sort; L.SaveToFile('%1'); M := TStringList.Create;"
                            " M.LoadFromFile('%1'); Result := M.CommaText; L.Free; M.Free; end.")
                            .arg(name);
  // The temporary byte array lives until the end of this full expression, so the pointer stays
  // valid while the script runs. Storing the pointer in a variable first would leave it dangling.
  EXPECT_EQ(VarToStr(RunScript(source.toUtf8().constData())), QStringLiteral("a,b"));
}

// A file link saves and loads whatever control it is linked to, and refuses one that cannot
// stream itself.
TEST(ClassesLibrary, FileLinkSavesAndLoadsItsSource) {
  QTemporaryDir dir;
  const String name = dir.filePath(QStringLiteral("lines.txt"));
  // The steps build on one another. Saving without a source fails first and starts the result. The
  // memo's two lines are then saved and the memo is cleared, so what the list box shows after Load
  // can come just from the file. Assigning the button is refused with a typecast error. Freeing
  // the list box at the end must leave the link with no source.
  const String source =
      QStringLiteral(
          "uses Classes, StdCtrls, SysUtils; var F, M, B, L; begin F := TFileLink.Create(nil);"
          " M := TMemo.Create(nil); B := TButton.Create(nil); L := TListBox.Create(nil);"
          " F.FileName := '%1'; try F.Save; except Result := LastExceptionMessage; end;"
          " F.Source := M; M.Lines.Text := 'G1 X0' + #13#10 + 'M30'; F.Save; M.Lines.Clear;"
          " F.Source := L; F.Load; Result := Result + '/' + L.Items.CommaText + '/'"
          " + VarToStr(F.Source = L);"
          " try F.Source := B; except Result := Result + '/' + LastExceptionMessage; end;"
          " L.Free; Result := Result + '/' + VarToStr(F.Source = nil);"
          " F.Free; M.Free; B.Free; end.")
          .arg(name);
  // The parts between slashes follow the script's order. CommaText puts quotes around "G1 X0"
  // because of its space, while M30 needs none.
  EXPECT_EQ(VarToStr(RunScript(source.toUtf8().constData())),
            QStringLiteral("No source to save/\"G1 X0\",M30/True/Invalid class typecast/True"));
  QFile file(name);
  // Reading makes sense just when the file opened, so a failure stops the test here.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Comparing the start alone leaves the line ends the memo writes open. It also shows that the
  // file still holds the memo's text after the list box has loaded it.
  EXPECT_TRUE(file.readAll().startsWith("G1 X0"));
}

TEST(ClassesLibrary, FileStreamCreatesTheFile) {
  QTemporaryDir dir;
  const String name = dir.filePath(QStringLiteral("made.bin"));
  // The size is read before the stream is freed, since S cannot be used after that. fmCreate is
  // needed because the new temporary folder holds no such file.
  const String source = QStringLiteral("uses Classes; var S; begin S := TFileStream.Create('%1', fmCreate);"
                                       " S.Write('xyz', 3); Result := S.Size; S.Free; end.")
                            .arg(name);
  EXPECT_EQ(RunScript(source.toUtf8().constData()).AsInteger(), 3);
  // Checked after the script has freed its stream, so the file has to outlast the object that made
  // it.
  EXPECT_TRUE(QFile::exists(name));
}

TEST(ClassesLibrary, BinaryWriterWritesFourBytes) {
  // The stream the script leaves behind lives as long as the scripter that ran it.
  test::RegisterEverything();
  TatScripter scripter(nullptr);
  TStringList lines;
  // The writer is freed before the stream is returned, so the bytes must have reached the stream
  // by then and freeing the writer must leave the stream alive.
  lines.SetText(QStringLiteral(
      "uses Classes; var S, W; begin S := TMemoryStream.Create; W := TBinaryWriter.Create(S);"
      " W.Write(300); W.Free; Result := S; end."));
  scripter.SetSourceCode(&lines);
  auto* stream = VarToObjectAs<TMemoryStream>(scripter.Execute());
  // The bytes are read through this pointer next, so the test ends here if the script gave no
  // memory stream.
  ASSERT_NE(stream, nullptr);
  // 300 is 1 * 256 + 44, or 0x012C, and the lowest byte comes first: 2c 01 00 00. The length 4 is
  // given because the text would otherwise end at the first zero byte.
  EXPECT_EQ(stream->Bytes(), QByteArray("\x2c\x01\x00\x00", 4));
}

TEST(ClassesLibrary, ConstructorsBuildTheNamedDescendant) {
  const Variant handle = RunScript("uses Classes; begin Result := TStringList.Create; end.");
  TObject* list = VarToObject(handle);
  ASSERT_NE(list, nullptr);
  // The name shows that the class the script wrote before Create is the one built, and not the
  // more general TStrings it descends from.
  EXPECT_EQ(list->ClassName(), QStringLiteral("TStringList"));
  list->Free();
}

TEST(ClassesLibrary, HandleStreamsTakeOnlyScriptFiles) {
  // The script has opened no file, so 1 is not a handle it obtained and the constructor must
  // refuse it. The message repeats the number, which lets a script's author see which value was
  // wrong.
  EXPECT_TRUE(ScriptError("uses Classes; var S; begin S := THandleStream.Create(1); end.")
                  .contains(QLatin1String("Invalid file handle: 1")));
}

TEST(ClassesLibrary, AbstractMembersRaiseAbstractError) {
  // The two checks differ in how much they fix. For the reader any text with "Abstract error" will
  // do, whereas for TStrings the message must say that the class cannot be created, so the refusal
  // has to come from Create itself.
  EXPECT_TRUE(ScriptError("uses Classes; var R; begin R := TTextReader.Create; R.Read; end.")
                  .contains(QLatin1String("Abstract error")));
  EXPECT_TRUE(ScriptError("uses Classes; var L; begin L := TStrings.Create; end.")
                  .contains(QLatin1String("Abstract error: TStrings cannot be created")));
}

TEST(ClassesLibrary, AThreadWithoutExecuteCannotStart) {
  // The script does nothing but call Create, so the error must be raised there and cannot wait for
  // a later start of the thread.
  EXPECT_TRUE(ScriptError("uses Classes; var T; begin T := TThread.Create; end.")
                  .contains(QLatin1String("a TThread has no Execute of its own to run")));
}

TEST(ClassesLibrary, ListErrorRaisesWithTheData) {
  // Error is called on the class, with no list created. The number takes the place of %d, so 'bad
  // %d' with 7 becomes "bad 7". The check looks for that part alone, so other text around it does
  // not matter.
  EXPECT_TRUE(ScriptError("uses Classes; begin TList.Error('bad %d', 7); end.")
                  .contains(QLatin1String("bad 7")));
}

}  // namespace
}  // namespace orv
