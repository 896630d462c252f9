// The run-time members scripts reach through System, SysUtils and Classes: class sizes, the
// random seed, the command line, the exception being handled, interface queries, the last OS
// error and file streams whose handle the file routines share.

#include "platform/rtl/random.h"
#include "tests/bindings/binding_test_support.h"
#include "tests/case_names.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

namespace orv {
namespace {

using test::RunScript;
using test::ScriptCases;

// Each row holds a test name, a script and the text its Result must give. Some sizes are sums: a
// list holding 'a' saved as UTF-16 with a mark takes 8 bytes, 2 for the mark and 6 for the letter
// and its CR LF. In code page 28591 the bytes C3 A9 are two characters, saved as 4 bytes with the
// line end, hence "24". The row that sets the conversion code page puts 65001 back in a finally
// part, since the setting outlives the script and would change later conversions in the same
// process.
const test::TScriptCase RuntimeCases[] = {
    {"InstanceSizeGrowsDownTheClassTree",
     "uses System, Classes; begin Result := VarToStr(TObject.InstanceSize > 0) + ' ' +"
     " VarToStr(TPersistent.InstanceSize >= TObject.InstanceSize) + ' ' +"
     " VarToStr(TStringList.InstanceSize > TPersistent.InstanceSize); end.",
     "True True True"},
    {"SettingRandSeedRepeatsRandom",
     "uses System; var A, B; begin RandSeed := 1234; A := Random(100000); B := Random(100000);"
     " RandSeed := 1234; Result := IntToStr(RandSeed) + ' ' + VarToStr(Random(100000) = A) +"
     " ' ' + VarToStr(Random(100000) = B) + ' ' + VarToStr(A <> B); end.",
     "1234 True True True"},
    {"CmdLineHoldsTheProgramAndTakesAnother",
     "uses System; begin Result := VarToStr(Pos(ParamStr(0), CmdLine) > 0);"
     " CmdLine := 'other -x'; Result := Result + ' ' + CmdLine; end.",
     "True other -x"},
    {"ExceptObjectIsTheExceptionBeingHandled",
     "uses System, SysUtils; var O; begin Result := VarToStr(ExceptObject = nil);"
     " try Exception.RaiseOuterException(EConvertError.Create('bad number'));"
     " except O := ExceptObject;"
     " Result := Result + ' ' + O.ClassName + ' ' + O.Message; end;"
     " Result := Result + ' ' + VarToStr(ExceptObject = nil); end.",
     "True EConvertError bad number True"},
    {"ExceptObjectOfAPlatformError",
     "uses System, SysUtils; var O, N; begin try N := StrToInt('12x'); except O := ExceptObject;"
     " Result := O.ClassName + ' ' + LastExceptionClassName; end; end.",
     "EConvertError EConvertError"},
    {"SupportsAnswersForThePlatformsInterfaces",
     "uses System, SysUtils, Classes; var C, L, S, A, I, J; begin C := TComponent.Create(nil);"
     " L := TStringList.Create; S := TStringStream.Create; A := TStreamAdapter.Create(S);"
     " Result := VarToStr(Supports(C, StringToGUID('{00000000-0000-0000-C000-000000000046}'), I))"
     " + ' ' + VarToStr(I = C)"
     " + ' ' + VarToStr(Supports(L, StringToGUID('{00000000-0000-0000-C000-000000000046}'), J))"
     " + ' ' + VarToStr(VarToStr(J) = '')"
     " + ' ' + VarToStr(Supports(A, StringToGUID('{0000000C-0000-0000-C000-000000000046}'), I))"
     " + ' ' + VarToStr(Supports(C, StringToGUID('{0000000C-0000-0000-C000-000000000046}'), I))"
     " + ' ' + VarToStr(C.GetInterface(StringToGUID("
     "'{E28B1858-EC86-4559-8FCD-6B4F824151ED}'), J));"
     " A.Free; S.Free; L.Free; C.Free; end.",
     "True True False True True False True"},
    {"SupportsAsksTheInterfaceRegistry",
     "uses System, SysUtils, Classes, StdCtrls; var M, B, L, I; begin M := TMemo.Create(nil);"
     " B := TButton.Create(nil); L := TListBox.Create(nil);"
     " Result := VarToStr(Supports(M, IStreamPersist)) + ' ' + VarToStr(Supports(L, IStreamPersist))"
     " + ' ' + VarToStr(Supports(B, IStreamPersist)) + ' ' + VarToStr(Supports(nil, IStreamPersist))"
     " + ' ' + VarToStr(Supports(M, StringToGUID(IStreamPersist), I)) + ' ' + VarToStr(I = M)"
     " + ' ' + VarToStr(Supports(B, IStreamPersist, I)) + ' ' + VarToStr(VarToStr(I) = '')"
     " + ' ' + VarToStr(M.GetInterface(IStreamPersist, I)) + ' ' + VarToStr(Supports(M, IInterface));"
     " M.Free; B.Free; L.Free; end.",
     "True True False False True True False True True True"},
    {"AnInterfaceTextThatIsNoIdentifierIsRefused",
     "uses SysUtils, Classes; var C; begin C := TComponent.Create(nil);"
     " try Supports(C, 'IStreamPersist'); except Result := LastExceptionClassName; end;"
     " C.Free; end.",
     "EConvertError"},
    {"RaiseLastOSErrorWithoutAnError",
     "uses System, SysUtils; begin SetLastError(0); try RaiseLastOSError; except"
     " Result := LastExceptionClassName + ': ' + LastExceptionMessage; end; end.",
     "EOSError: A call to an OS function failed"},
    {"RaiseLastOSErrorReportsTheLastError",
     "uses System, SysUtils; begin SetLastError(5); try RaiseLastOSError; except"
     " Result := Copy(LastExceptionMessage, 1, 22); end; SetLastError(0); end.",
     "System Error.  Code: 5"},
    {"SysErrorMessageGivesTheWindowsTexts",
     "uses SysUtils; begin Result := SysErrorMessage(5) + '|' + SysErrorMessage(3) + '|' +"
     " SysErrorMessage(2) + '|' + SysErrorMessage(32) + '|' + SysErrorMessage(183); end.",
     "Access is denied.|The system cannot find the path specified.|The system cannot find the"
     " file specified.|The process cannot access the file because it is being used by another"
     " process.|Cannot create a file when that file already exists."},
    {"RaiseLastOSErrorQuotesTheWindowsText",
     "uses System, SysUtils; begin SetLastError(5); try RaiseLastOSError; except"
     " Result := LastExceptionMessage; end; SetLastError(0); end.",
     "System Error.  Code: 5.\r\nAccess is denied."},
    {"Win32CheckQuotesTheWindowsText",
     "uses System, SysUtils; begin SetLastError(3); try Win32Check(False); except"
     " Result := LastExceptionMessage; end; SetLastError(0); end.",
     "System Error.  Code: 3.\r\nThe system cannot find the path specified."},
    {"BinaryReaderDecodesInItsEncoding",
     "uses SysUtils, Classes; var M, R, E; begin M := TMemoryStream.Create;"
     " M.Write(Chr(2) + Chr($FC) + Chr($E9) + Chr($FC) + Chr($80), 5); M.Position := 0;"
     " E := TEncoding.GetEncoding(1252); R := TBinaryReader.Create(M, E);"
     " Result := R.ReadString + R.ReadChar + IntToStr(R.PeekChar) + R.ReadChar;"
     " R.Free; E.Free; M.Free; end.",
     "\u00FC\u00E9\u00FC8364\u20AC"},
    {"BinaryReaderDecodesUtf16",
     "uses SysUtils, Classes; var M, R; begin M := TMemoryStream.Create;"
     " M.Write(Chr(4) + 'A' + Chr(0) + Chr($E9) + Chr(0) + 'b' + Chr(0), 7); M.Position := 0;"
     " R := TBinaryReader.Create(M, TEncoding.GetEncoding(1200));"
     " Result := R.ReadString + R.ReadChar; R.Free; M.Free; end.",
     "A\u00E9b"},
    {"BinaryReaderWithoutAnEncodingReadsUtf8",
     "uses SysUtils, Classes; var M, R; begin M := TMemoryStream.Create;"
     " M.Write(Chr(2) + Chr($C3) + Chr($BC) + Chr($C3) + Chr($A9), 5); M.Position := 0;"
     " R := TBinaryReader.Create(M); Result := R.ReadString + R.ReadChar; R.Free; M.Free; end.",
     "\u00FC\u00E9"},
    {"StringsEncodingIsTheLastLoadsDefaultEncodingTheSaves",
     "uses SysUtils, Classes; var L, M; begin L := TStringList.Create; M := TMemoryStream.Create;"
     " Result := VarToStr(L.Encoding = nil) + ' ' + IntToStr(L.DefaultEncoding.GetByteCount('a'));"
     " L.Text := 'a'; L.DefaultEncoding := TEncoding.GetEncoding(1201); L.WriteBOM := True;"
     " L.SaveToStream(M);"
     " Result := Result + ' ' + IntToStr(M.Size); M.Position := 0; L.Free;"
     " L := TStringList.Create; L.LoadFromStream(M);"
     " Result := Result + ' ' + IntToStr(L.Encoding.GetByteCount('a')) + ' ' + L[0];"
     " L.Free; M.Free; end.",
     "True 1 8 2 a"},
    // DefaultEncoding is the list's own: a load finds Encoding by the mark, else reads the
    // bytes in DefaultEncoding; a save keeps what the load found.
    {"StringsReadBytesWithoutAMarkInTheirDefaultEncoding",
     "uses SysUtils, Classes; var L, M, E; begin M := TMemoryStream.Create;"
     " L := TStringList.Create; M.Write(Chr($FF) + Chr($FE) + 'A' + Chr(0), 4); M.Position := 0;"
     " L.LoadFromStream(M); Result := IntToStr(L.Encoding.GetByteCount('a')) +"
     " IntToStr(L.DefaultEncoding.GetByteCount('a')); M.Clear; L.SaveToStream(M);"
     " Result := Result + ' ' + IntToStr(M.Size); L.Free; L := TStringList.Create;"
     " L.DefaultEncoding := TEncoding.Unicode; M.Clear; M.Write('A' + Chr(0) + 'B' + Chr(0), 4);"
     " M.Position := 0; L.LoadFromStream(M); Result := Result + ' ' + L[0] + ' ' +"
     " IntToStr(L.Encoding.GetByteCount('a')); E := TEncoding.GetEncoding(1252);"
     " L.DefaultEncoding := E; M.Clear; M.Write(Chr($C3) + Chr($A9), 2); M.Position := 0;"
     " L.LoadFromStream(M); Result := Result + ' ' + IntToStr(Length(L[0])); L.Free;"
     " L := TStringList.Create; M.Position := 0; L.LoadFromStream(M);"
     " Result := Result + ' ' + IntToStr(Length(L[0])); L.Free; M.Free; E.Free; end.",
     "21 8 AB 2 2 1"},
    // The code page set is the one of every ANSI conversion: the default encoding, AnsiToUtf8
    // and Utf8ToAnsi, a new string stream, and a script's list reading bytes without a mark.
    {"MultiByteConversionCodePageIsTheAnsiCodePage",
     "uses System, SysUtils, Classes; var S, L, M; begin SetMultiByteConversionCodePage(28591);"
     " try Result := IntToStr(TEncoding.Default.GetByteCount('\u00E9')) + ' ' +"
     " AnsiToUtf8('a\u0439\u00E9') + ' ' + Utf8ToAnsi('\u00E9\u0439'); S := TStringStream.Create;"
     " S.WriteString('\u00E9'); Result := Result + ' ' + IntToStr(S.Size) + S.DataString; S.Free;"
     " M := TMemoryStream.Create; M.Write(Chr($C3) + Chr($A9), 2); M.Position := 0;"
     " L := TStringList.Create; L.LoadFromStream(M); M.Clear; L.SaveToStream(M);"
     " Result := Result + ' ' + IntToStr(Length(L[0])) + IntToStr(M.Size) + ' ' +"
     " IntToStr(L.Encoding.GetByteCount('\u00E9')); L.Free; M.Free;"
     " finally SetMultiByteConversionCodePage(65001); end;"
     " Result := Result + ' ' + IntToStr(TEncoding.Default.GetByteCount('\u00E9')); end.",
     "1 a?\u00E9 \u00E9? 1\u00E9 24 1 2"},
    {"ListsExpandAFullCapacity",
     "uses Classes; var L, I; begin L := TList.Create; Result := IntToStr(L.Expand.Capacity);"
     " L.Count := 4; L.Expand; Result := Result + ' ' + IntToStr(L.Capacity); L.Free;"
     " I := TInterfaceList.Create; I.Expand; Result := Result + ' ' + IntToStr(I.Capacity);"
     " I.Free; end.",
     "4 8 4"},
};
// Each row becomes a test of its own in the ScriptCases suite. GoogleTest wants the names of such
// tests to be unique and made of letters, digits and underscores, so a new row's name must keep to
// that.
INSTANTIATE_TEST_SUITE_P(Runtime, ScriptCases, ::testing::ValuesIn(RuntimeCases),
                         test::CaseName());

// A failure of the C library that the system did not report stays out of the message.
TEST(RuntimeMembers, RaiseLastOSErrorIgnoresTheCLibrarysLeftovers) {
  // This plants a C library error before the script runs. The script's SetLastError(0) clears the
  // system's error, so a message built from errno would speak of a missing file here and fail the
  // comparison.
  errno = ENOENT;
  // With a last error of 0 the exception carries the general text alone, without the "System
  // Error.  Code:" part that the table's rows for errors 3 and 5 expect.
  EXPECT_EQ(VarToStr(RunScript("uses System, SysUtils; begin SetLastError(0);"
                               " try RaiseLastOSError; except"
                               " Result := LastExceptionMessage; end; end.")),
            QStringLiteral("A call to an OS function failed"));
}

// Opens of one file by FileOpen, OpenFile and TFileStream against the share modes of the opens
// before them: whether the second succeeds.
TEST(RuntimeMembers, ShareModesRefuseConflictingOpens) {
  // The directory and what is in it go away when the object leaves scope, so it has to outlive
  // every script that opens the file.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = QDir(dir.path()).filePath(QStringLiteral("shared.txt"));
  {
    // The inner block closes the file before the first script runs. A handle still held here could
    // take part in the share checks and spoil the cases below.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  // First and Second are script expressions put into one script in that order. Expected is "ok"
  // when the second open succeeds, otherwise the value it returned and the last error, as in "-1
  // 32".
  struct TCase {
    const char* First;
    const char* Second;
    const char* Expected;
  };
  // Error 32 is the sharing violation. The check works both ways: a new open must be allowed by
  // the share mode of the earlier one, and its own share mode must allow the access the earlier
  // one already has. So a reader that denies writing admits another reader but refuses
  // fmOpenReadWrite, while a second open that denies writing is refused because the first is
  // already a writer. The last two rows mix OpenFile and FileOpen, which shows that both keep to
  // the same record of opens.
  const TCase cases[] = {
      {"FileOpen(N, fmOpenRead or fmShareExclusive)", "FileOpen(N, fmOpenRead)", "-1 32"},
      {"FileOpen(N, fmOpenRead)", "FileOpen(N, fmOpenRead or fmShareExclusive)", "-1 32"},
      {"FileOpen(N, fmOpenRead or fmShareDenyWrite)", "FileOpen(N, fmOpenRead)", "ok"},
      {"FileOpen(N, fmOpenRead or fmShareDenyWrite)", "FileOpen(N, fmOpenReadWrite)", "-1 32"},
      {"FileOpen(N, fmOpenWrite)", "FileOpen(N, fmOpenRead or fmShareDenyWrite)", "-1 32"},
      {"FileOpen(N, fmOpenRead or fmShareDenyRead)", "FileOpen(N, fmOpenWrite)", "ok"},
      {"FileOpen(N, fmOpenRead or fmShareDenyRead)", "FileOpen(N, fmOpenRead)", "-1 32"},
      {"FileOpen(N, fmOpenRead or fmShareDenyNone)", "FileOpen(N, fmOpenReadWrite)", "ok"},
      {"FileOpen(N, fmOpenRead)", "FileOpen(N, fmOpenRead)", "ok"},
      {"FileOpen(N, fmOpenRead or fmShareExclusive)", "OpenFile(N, O, 0)", "-1 32"},
      {"OpenFile(N, O, $10)", "FileOpen(N, fmOpenRead)", "-1 32"},
  };
  for (const TCase& c : cases) {
    // The three texts go in with one arg call, so a percent sign in the path is not taken for a
    // later placeholder. SetLastError(0) stands between the opens, so that the error read
    // afterwards comes from the second one. A is closed in either case and B just when it was
    // opened, which leaves the file free for the next pair.
    const QByteArray script =
        QStringLiteral("uses System, SysUtils, Windows; var N, O, A, B; begin N := '%1'; A := %2;"
                       " SetLastError(0); B := %3; if B >= 0 then Result := 'ok' else"
                       " Result := IntToStr(B) + ' ' + IntToStr(GetLastError); FileClose(A);"
                       " if B >= 0 then FileClose(B); end.")
            .arg(path, QLatin1String(c.First), QLatin1String(c.Second))
            .toUtf8();
    // A failed pair is reported with both expressions and the loop goes on to the next, so one run
    // shows all the pairs that differ.
    EXPECT_EQ(VarToStr(RunScript(script.constData())), QLatin1String(c.Expected))
        << c.First << " then " << c.Second;
  }
  // A file stream opened exclusively keeps out another, and lets it in once freed.
  const QByteArray streams =
      QStringLiteral("uses SysUtils, Classes; var A, B; begin"
                     " A := TFileStream.Create('%1', fmOpenRead or fmShareExclusive);"
                     " try B := TFileStream.Create('%1', fmOpenRead); except"
                     " Result := LastExceptionClassName; end; A.Free;"
                     " B := TFileStream.Create('%1', fmOpenRead); B.Free; end.")
          .arg(path)
          .toUtf8();
  // Result is set in the except part alone, so this text proves that the second stream was refused
  // while A held the file. The open after A.Free has no try around it, so a refusal there would
  // raise out of the script.
  EXPECT_EQ(VarToStr(RunScript(streams.constData())), QStringLiteral("EFOpenError"));
}

// Every open routine and class by its modes over an existing ten-byte file: the bytes after
// the open and a one-byte write at the start ('Z', or at the end for Append), and after the
// same open refused because a file stream holds the file exclusively. Only the creates
// (FileCreate, fmCreate, OF_CREATE, Rewrite) empty the file, and none before its share check.
TEST(RuntimeMembers, OpensKeepTheBytesTheyDoNotWrite) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = QDir(dir.path()).filePath(QStringLiteral("held.txt"));
  // The ten different digits tell the outcomes apart. A write at the start gives Z123456789, an
  // emptied file gives Z alone, and an append keeps all ten and adds the Z behind them.
  const QByteArray original("0123456789");
  // The kind decides how a row's Open text is built into the script: as a call that returns a
  // handle, as a constructor that returns a stream, or as a statement on the text file F.
  enum TKind { Handle, Stream, Text };
  struct TCase {
    TKind Kind;
    const char* Open;
    const char* Written;  // the file after the open and the write
  };
  // Rows that open for reading expect the ten bytes unchanged, because the write tried after the
  // open must not get through. $1000 and $1012 both expect Z alone, so the create bit empties the
  // file whatever access and share bits stand beside it. The fmCreate rows say the same for
  // streams, with and without an exclusive share mode.
  const TCase cases[] = {
      {Handle, "FileOpen(N, fmOpenRead)", "0123456789"},
      {Handle, "FileOpen(N, fmOpenWrite)", "Z123456789"},
      {Handle, "FileOpen(N, fmOpenReadWrite)", "Z123456789"},
      {Handle, "FileOpen(N, fmOpenWrite or fmShareExclusive)", "Z123456789"},
      {Handle, "FileOpen(N, fmOpenWrite or fmShareDenyWrite)", "Z123456789"},
      {Handle, "FileOpen(N, fmOpenReadWrite or fmShareDenyRead)", "Z123456789"},
      {Handle, "FileOpen(N, fmOpenWrite or fmShareDenyNone)", "Z123456789"},
      {Handle, "FileCreate(N)", "Z"},
      {Handle, "OpenFile(N, O, $0)", "0123456789"},
      {Handle, "OpenFile(N, O, $1)", "Z123456789"},
      {Handle, "OpenFile(N, O, $2)", "Z123456789"},
      {Handle, "OpenFile(N, O, $11)", "Z123456789"},
      {Handle, "OpenFile(N, O, $1000)", "Z"},
      {Handle, "OpenFile(N, O, $1012)", "Z"},
      {Stream, "TFileStream.Create(N, fmOpenRead)", "0123456789"},
      {Stream, "TFileStream.Create(N, fmOpenWrite)", "Z123456789"},
      {Stream, "TFileStream.Create(N, fmOpenReadWrite)", "Z123456789"},
      {Stream, "TFileStream.Create(N, fmOpenWrite or fmShareExclusive)", "Z123456789"},
      {Stream, "TFileStream.Create(N, fmOpenReadWrite or fmShareDenyWrite)", "Z123456789"},
      {Stream, "TFileStream.Create(N, fmCreate)", "Z"},
      {Stream, "TFileStream.Create(N, fmCreate or fmShareExclusive)", "Z"},
      {Text, "Reset(F)", "0123456789"},
      {Text, "Rewrite(F)", "Z"},
      {Text, "Append(F)", "0123456789Z"},
  };
  // Puts the file back to known bytes and closes it on return, before a script opens it. The
  // lambda returns nothing because ASSERT_TRUE needs a void function, and a failure there leaves
  // the lambda but not the test.
  const auto write = [&](const QByteArray& ABytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(ABytes);
  };
  // A file that cannot be opened reads as "(unreadable)", which matches no expected content, so
  // the comparison fails with a telling text instead of passing for an empty file.
  const auto read = [&] {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
  };
  // Each row runs two scripts over freshly written bytes: the open by itself, and the same open
  // while an exclusive stream holds the file.
  for (const TCase& c : cases) {
    QString open, use;
    // In each kind, open sets Opened to True just when the file was really opened, and use writes
    // one Z and closes what open made. Both scripts below rely on this split, since use runs only
    // behind a test of Opened.
    switch (c.Kind) {
      case Handle:
        // A refused handle call answers -1 instead of raising, so Opened comes from comparing the
        // handle.
        open = QStringLiteral("H := %1; Opened := H <> -1;").arg(QLatin1String(c.Open));
        use = QStringLiteral("FileWrite(H, 'Z', 1); FileClose(H);");
        break;
      case Stream:
        // A refused constructor raises, so the assignment behind it is not reached and Opened
        // keeps the False it was given at the start.
        open = QStringLiteral("S := %1; Opened := True;").arg(QLatin1String(c.Open));
        // The byte goes through the stream's handle with the same routine as in the handle rows,
        // so both kinds test one way of writing, and freeing the stream closes the file.
        use = QStringLiteral("FileWrite(S.Handle, 'Z', 1); S.Free;");
        break;
      case Text:
        // AssignFile has to come first, because Reset, Rewrite and Append act on the name already
        // bound to F. They raise when refused, which skips the assignment to Opened.
        open = QStringLiteral("AssignFile(F, N); %1; Opened := True;").arg(QLatin1String(c.Open));
        // After Reset the file is open for reading, so the Write may raise. The try part swallows
        // that, and CloseFile still runs.
        use = QStringLiteral("try Write(F, 'Z'); except end; CloseFile(F);");
        break;
    }
    // The head declares the variables of all three kinds, so one head serves each row. Opened
    // starts as False and stays so when the open raises.
    const QString head = QStringLiteral(
        "uses System, SysUtils, Classes, Windows; var N, O, H, S, F, A, Opened; begin"
        " N := '%1'; Opened := False;").arg(path);
    write(original);
    // The begin and end around use keep all its statements under the if. Without them the test
    // would guard the first one alone, and the close would run on a handle or stream that was
    // never opened.
    const QByteArray plain =
        (head + QStringLiteral(" %1 if Opened then %2 Result := Opened; end.")
                    .arg(open, QStringLiteral("begin %1 end;").arg(use)))
            .toUtf8();
    // The open itself must have succeeded. Otherwise a row that expects unchanged bytes would pass
    // without having opened anything.
    EXPECT_EQ(VarToStr(RunScript(plain.constData())), QStringLiteral("True")) << c.Open;
    EXPECT_EQ(read(), QByteArray(c.Written)) << c.Open;
    // The first script may have changed or emptied the file, so the refused open starts again from
    // the ten digits.
    write(original);
    // The stream A takes the file exclusively before the row's open is tried. The try part catches
    // the kinds that raise, while handles answer -1, and either way Opened stays False. Should an
    // open get through, use still closes it before A is freed, and the checks below report it.
    const QByteArray held =
        (head + QStringLiteral(
                    " A := TFileStream.Create(N, fmOpenRead or fmShareExclusive);"
                    " try %1 except end; if Opened then begin %2 end; A.Free;"
                    " Result := Opened; end.")
                    .arg(open, use))
            .toUtf8();
    EXPECT_EQ(VarToStr(RunScript(held.constData())), QStringLiteral("False")) << c.Open;
    // This catches a create that empties the file before asking whether it may open it.
    // FileCreate, for example, would then leave no bytes although it was refused.
    EXPECT_EQ(read(), original) << "refused " << c.Open;
  }
}

TEST(RuntimeMembers, AFileStreamsHandleReachesTheFileRoutines) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = QDir(dir.path()).filePath(QStringLiteral("data.bin"));
  // The stream and the file routines work on one open file. Four bytes written through the handle
  // show as Size 4 in the stream, and reading two from position 1 gives "bc". Seeking by 0 from
  // the end answers 4. After S.Free the number in H is stale, and the write through it must raise.
  // The message is cut to its first 19 characters, the length of "Invalid file handle", so
  // anything that follows them does not matter.
  const QByteArray script =
      QStringLiteral("uses Classes, SysUtils; var S, H, B; begin"
                     " S := TFileStream.Create('%1', fmCreate); H := S.Handle;"
                     " Result := VarToStr(H > 0) + ' ' + IntToStr(FileWrite(H, 'abcd', 4)) +"
                     " ' ' + IntToStr(S.Size); S.Position := 1; B := ''; S.Read(B, 2);"
                     " Result := Result + ' ' + B + ' ' + IntToStr(FileSeek(H, 0, 2));"
                     " S.Free; try FileWrite(H, 'x', 1); except"
                     " Result := Result + ' ' + Copy(LastExceptionMessage, 1, 19); end; end.")
          .arg(path)
          .toUtf8();
  // A freed stream's handle is closed.
  EXPECT_EQ(VarToStr(RunScript(script.constData())),
            QStringLiteral("True 4 4 bc 4 Invalid file handle"));
  // The file is read from outside once the script has freed its stream, so this sees what reached
  // the disk and not what the stream reports.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The "x" written through the stale handle must not have arrived.
  EXPECT_EQ(file.readAll(), QByteArray("abcd"));
}

}  // namespace
}  // namespace orv
