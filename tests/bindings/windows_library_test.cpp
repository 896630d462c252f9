// The Windows library's routines on this platform's stand-ins, from scripts.

#include "bindings/libraries/sysutils_platform.h"
#include "bindings/windows_library.h"
#include "bindings/libraries/windows_platform.h"
#include "tests/bindings/binding_test_support.h"
#include "tests/case_names.h"
#include "tests/platform/fixtures/qt_printers.h"
#include "platform/classes/registry_store.h"

#include "source/core/class_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orv {
namespace {

using test::RunScript;
using test::ScriptCases;
using test::ScriptError;

// Each row gives a test name, a script and the text its Result must have. Var arguments are
// checked by reading the variables back. With X = 10, InterlockedExchangeAdd returns the old 10
// and leaves 15. The first compare matches 15, returns it and stores 7. The second compares with
// 1, so it returns 7 and changes nothing, which gives "10 15 7 7". In FileTimeToSystemAndDosTime
// the DOS date counts years from 1980 and the DOS time counts seconds in twos, so 2024 gives 44
// and second 8 gives 4.
const test::TScriptCase WindowsCases[] = {
    {"LanguageIdentifiers",
     "uses Windows; begin Result := IntToStr(MAKELANGID(9, 1)) + ',' + IntToStr(PRIMARYLANGID(1033))"
     " + ',' + IntToStr(SUBLANGID(1033)) + ',' + IntToStr(SORTIDFROMLCID(MAKELCID(1033, 5)));"
     " end.",
     "1033,9,1,5"},
    {"InterlockedArithmeticWritesBack",
     "uses Windows; var X, A, B, C; begin X := 10; A := InterlockedExchangeAdd(X, 5);"
     " B := InterlockedCompareExchange(X, 7, 15); C := InterlockedCompareExchange(X, 9, 1);"
     " Result := Format('%d %d %d %d', [A, B, C, X]); end.",
     "10 15 7 7"},
    {"TickCountIncreases",
     "uses Windows, SysUtils; var T; begin T := GetTickCount; Sleep(20);"
     " Result := GetTickCount - T >= 15; end.",
     "True"},
    {"MessageParameterMacros",
     "uses Windows; begin Result := Format('%d %d %d %d %d', [GET_APPCOMMAND_LPARAM($00FF0000),"
     " GET_DEVICE_LPARAM($8001FFFF), GET_MOUSEORKEY_LPARAM($F0000000),"
     " GET_KEYSTATE_LPARAM(65536 + 8), GET_FLAGS_LPARAM($12345678)]); end.",
     "-1 32768 61440 8 22136"},
    {"PointToLParamPacksTheLowWords",
     "uses Windows, Types; begin Result := PointToLParam(Point(-1, 2)) = $0002FFFF; end.",
     "True"},
    {"GestureArguments",
     "uses Windows; begin Result := Format('%d %.7f %.7f', [GID_ROTATE_ANGLE_TO_ARGUMENT(0),"
     " GID_ROTATE_ANGLE_FROM_ARGUMENT(0), RotateAngleFromArgument(65535)]); end.",
     "32768 -6.2831853 6.2831853"},
    {"InertiaVectorTakesTheHighWords",
     "uses SysUtils, Windows; var P; begin P := InertiaVectorFromArgument(StrToInt64('281496451547143'));"
     " Result := Format('%d %d', [P.x, P.y]); end.",
     "5 1"},
    {"CharUpperAndLower",
     "uses Windows; begin Result := CharUpper('abc') + CharLowerW('DeF') + AnsiUpper('x'); end.",
     "ABCdefX"},
    {"BuffFormsConvertInPlaceUpToTheCount",
     "uses Windows; var S, T, N, M; begin S := 'abc'; T := 'XYZ'; N := CharUpperBuff(S, 2);"
     " M := CharLowerBuffA(T, 10); Result := Format('%d %s %d %s', [N, S, M, T]); end.",
     "2 ABc 3 xyz"},
    {"CharNextAndPrev",
     "uses Windows; begin Result := CharNext('abc') + '|' + CharNext('') + '|' +"
     " CharPrev('abc', 'c') + '|' + CharPrev('abc', 'abc') + '|' + CharPrevExA(0, 'abc', 'zz', 0);"
     " end.",
     "bc||bc|abc|abc"},
    {"OemConversionsHandTheirTextBack",
     "uses Windows; var D, E; begin D := ''; E := ''; CharToOem('abc', D);"
     " CharToOemBuff('abcdef', E, 3); Result := D + '/' + E; end.",
     "abc/abc"},
    {"CopyRectWritesANewRectangle",
     "uses Windows, Types; var R; begin CopyRect(R, Rect(1, 2, 3, 4)); Result := R.Right; end.",
     "3"},
    {"FileTimeOfNothingIsTheEpoch",
     "uses SysUtils, Windows; var S; begin Result := FileTimeToSystemTime(0, S);"
     " Result := Format('%s %d-%d-%d %d', [BoolToStr(Result, True), S.wYear, S.wMonth, S.wDay,"
     " S.wDayOfWeek]);"
     " end.",
     "True 1601-1-1 1"},
    {"FileTimeToSystemAndDosTime",
     "uses Windows; var I, K, U, S, D, T; begin GetSystemTimes(I, K, U);"
     " I.dwHighDateTime := 31092419; I.dwLowDateTime := 1521560976;"
     " FileTimeToSystemTime(I, S); FileTimeToDosDateTime(I, D, T);"
     " Result := Format('%d-%d-%d %d:%d:%d.%d %d %d %d', [S.wYear, S.wMonth, S.wDay, S.wHour,"
     " S.wMinute, S.wSecond, S.wMilliseconds, S.wDayOfWeek, D shr 9, T and 31]); end.",
     "2024-3-5 6:7:8.9 2 44 4"},
    {"FileTimeBeyond63BitsFails",
     "uses Windows; var I, K, U, S; begin GetSystemTimes(I, K, U); I.dwHighDateTime := $80000000;"
     " Result := FileTimeToSystemTime(I, S); end.",
     "False"},
    {"SystemTimesAreCounted",
     "uses SysUtils, Windows; var I, K, U; begin Result := BoolToStr(GetSystemTimes(I, K, U) and"
     " (K.dwHighDateTime * 4294967296.0 + K.dwLowDateTime >="
     " I.dwHighDateTime * 4294967296.0 + I.dwLowDateTime), True); end.",
     "True"},
    {"MemoryStatusNeedsItsLength",
     "uses SysUtils, Windows; var M, A; begin A := GlobalMemoryStatusEx(M); M.dwLength := 64;"
     " Result := BoolToStr(A, True) + BoolToStr(GlobalMemoryStatusEx(M), True) +"
     " BoolToStr(M.ullTotalPhys > 0, True); end.",
     "FalseTrueTrue"},
    {"NativeSystemInfo",
     "uses SysUtils, Windows; var I; begin GetNativeSystemInfo(I);"
     " Result := BoolToStr((I.dwNumberOfProcessors >= 1) and (I.dwPageSize >= 4096), True); end.",
     "True"},
    {"ComputerNameAsksForRoomFirst",
     "uses SysUtils, Windows; var B, N, A, C; begin N := 0; A := GetComputerNameEx(1, B, N);"
     " C := GetComputerNameEx(1, B, N); Result := BoolToStr(A, True) + BoolToStr(C, True) +"
     " BoolToStr(N = Length(B), True); end.",
     "FalseTrueTrue"},
    {"LocaleNamesBothWays",
     "uses Windows; var S, N; begin N := LCIDToLocaleName(1033, S, 85, 0);"
     " Result := Format('%d %s %d %d', [N, S, LocaleNameToLCID('DE-de', 0),"
     " LCIDToLocaleName(1031, S, 0, 0)]); end.",
     "6 en-US 1031 6"},
    {"CustomDefaultLocaleNamesTheUsers",
     "uses SysUtils, Windows; var S; begin"
     " Result := IntToStr(LCIDToLocaleName(LOCALE_CUSTOM_DEFAULT, S, 85, 0)) + S +"
     " IntToStr(LCIDToLocaleName(LOCALE_CUSTOM_UNSPECIFIED, S, 85, 0)); end.",
     "6en-US0"},
    {"LocaleInfo",
     "uses Windows; var S, T, U; begin Result := Format('%d %s', [GetLocaleInfoEx('en-US', $E, S,"
     " 10), S]) + ' ' + IntToStr(GetLocaleInfoEx('de-DE', $5A, T, 10)) + T +"
     " IntToStr(GetLocaleInfoEx('en-US', $7777, U, 10)); end.",
     "2 . 3DE0"},
    // The same types as GetLocaleStr: pictures, names, measures.
    {"LocaleInfoOfEveryType",
     "uses Windows; var S, T, U; begin GetLocaleInfoEx('de-DE', $1F, S, 20);"
     " GetLocaleInfoEx('de-DE', $38, T, 20); GetLocaleInfoEx('en-US', $0D, U, 20);"
     " Result := S + ' ' + T + ' ' + U; end.",
     "dd.MM.yy Januar 1"},
    {"FoldStringComposesAndFoldsDigits",
     "uses Windows; var D, E; begin Result := IntToStr(FoldString($20, 'e' + #$301, -1, D, 10))"
     " + IntToStr(Ord(D[1])) + ' ' + IntToStr(FoldString($80, #$663 + '1', 2, E, 2)) + E; end.",
     "2233 231"},
    {"CodePages",
     "uses SysUtils, Windows; var I, J; begin Result := BoolToStr(GetCPInfoEx(0, 0, I), True) +"
     " Format(' %d %d ', [I.MaxCharSize, I.Codepage]) + BoolToStr(GetCPInfoExA(37, 0, J), True);"
     " end.",
     "True 4 65001 False"},
    {"RegistryKeysOpenAsHandlesAndMapPredefinedKeys",
     "uses Windows; var K, C, R; begin R := RegOpenCurrentUser(0, K);"
     " RegOpenUserClassesRoot(0, 0, 0, C);"
     " Result := Format('%d %d %d %d %d %d %d', [R, Ord((K > 0) and (C > 0) and (K <> C)),"
     " RegOverridePredefKey($80000000, K), RegOverridePredefKey($80000000, 0),"
     " RegOverridePredefKey($80000000, 999), RegOverridePredefKey(5, 0),"
     " RegDisablePredefinedCache]); end.",
     "0 -1 0 0 6 6 0"},
    {"TimerQueuesAreMadeAndDeletedByHandle",
     "uses Windows, SysUtils, System; var Q, R; begin Q := CreateTimerQueue;"
     " R := BoolToStr(Q <> 0, True) + BoolToStr(DeleteTimerQueue(Q), True);"
     " R := R + BoolToStr(DeleteTimerQueue(Q), True) + IntToStr(GetLastError);"
     " R := R + ' ' + BoolToStr(DeleteTimerQueueEx(CreateTimerQueue, -1), True) +"
     " BoolToStr(DeleteTimerQueueEx(CreateTimerQueue, 77), True) +"
     " BoolToStr(DeleteTimerQueue(0), True);"
     " Q := CreateTimerQueue; R := R + ' ' + BoolToStr(ChangeTimerQueueTimer(Q, 5, 10, 0), True)"
     " + BoolToStr(CancelTimerQueueTimer(Q, 5), True) +"
     " BoolToStr(DeleteTimerQueueTimer(0, 5, 0), True) + IntToStr(GetLastError);"
     " DeleteTimerQueue(Q); Result := R; end.",
     "TrueTrueFalse6 TrueFalseFalse FalseFalseFalse6"},
    {"OffsetOriginWritesAPointWrapper",
     "uses Windows; var P; begin Result := VarToStr(OffsetViewportOrgEx(0, 1, 1, P)) +"
     " IntToStr(P.X); end.",
     "False0"},
    {"CaretPosWritesAPointWrapper",
     "uses SysUtils, Windows; var P; begin GetCaretPos(P); Result := P.X + P.Y; end.",
     "0"},
};

// ValuesIn makes one test of each table row, so a new row needs no registration of its own.
// CaseName supplies the test names, and GoogleTest needs those to be distinct within the suite.
INSTANTIATE_TEST_SUITE_P(Windows, ScriptCases, ::testing::ValuesIn(WindowsCases),
                         test::CaseName());

// Var arguments must write back into Basic variables as they do in Pascal: P arrives empty and
// comes back with X and Y. A count of 1 raises only the first letter, so the joined text is "Abc",
// then 0 + 0, then 1 shl 10 or 9 = 1033.
TEST(WindowsLibrary, BasicReachesTheRoutines) {
  EXPECT_EQ(VarToStr(RunScript("uses Windows\n"
                               "Dim P, S\n"
                               "S = \"abc\"\n"
                               "GetCaretPos(P)\n"
                               "CharUpperBuff(S, 1)\n"
                               "Main = S & (P.X + P.Y) & MAKELANGID(9, 1)\n",
                               slBasic)),
            QStringLiteral("Abc01033"));
}

// The text joins five results: 0 from opening the key, then True for the key handle, the queue's
// deletion, the library handle and its release. As in LibrariesLoadByHandle, which also loads a
// real library, RunScript is passed true as its third argument.
TEST(WindowsLibrary, BasicReachesTheStandIns) {
  EXPECT_EQ(VarToStr(RunScript("uses Windows\n"
                               "Dim K, Q, H, R\n"
                               "R = RegOpenCurrentUser(0, K)\n"
                               "Q = CreateTimerQueue\n"
                               "H = LoadLibrary(\"libm.so.6\")\n"
                               "Main = R & (K <> 0) & DeleteTimerQueue(Q) & (H <> 0) & "
                               "FreeLibrary(H)\n",
                               slBasic, true)),
            QStringLiteral("0TrueTrueTrueTrue"));
}

// Scripts run inside the test program, so carrying out ExitProcess would end the whole run. Each
// call must instead raise a script error whose text names the refused routine.
TEST(WindowsLibrary, EndingTheThreadOrSessionIsRefused) {
  EXPECT_TRUE(ScriptError("uses Windows; begin ExitThread(0); end.")
                  .contains(QLatin1String("'ExitThread' is refused")));
  EXPECT_TRUE(ScriptError("uses Windows; begin ExitWindows(0, 0); end.")
                  .contains(QLatin1String("'ExitWindows' is refused")));
  EXPECT_TRUE(ScriptError("uses Windows; begin ExitProcess(0); end.")
                  .contains(QLatin1String("'ExitProcess' is refused")));
}

// The count returned leaves out the terminating null when the text fits and includes it when it
// does not. For a folder "/tmp" that is 4 with room for 1000, but 5 with room for 2. The expected
// "-1" is what the script's "and" gives for two true comparisons, whereas a lone comparison comes
// back as "True", as in TickCountIncreases.
TEST(WindowsLibrary, BufferTextReachesTheScript) {
  EXPECT_EQ(VarToStr(RunScript("uses Windows, SysUtils; var B, N; begin B := '';"
                               " N := GetCurrentDirectory(1000, B);"
                               " Result := (N = Length(B)) and (B = GetCurrentDir); end.")),
            QStringLiteral("-1"));
  // Too small a buffer: the length needed comes back and the text does not.
  EXPECT_EQ(VarToStr(RunScript("uses Windows, SysUtils; var B, N; begin B := 'x';"
                               " N := GetCurrentDirectory(2, B);"
                               " Result := (N = Length(GetCurrentDir) + 1) and (B = 'x'); end.")),
            QStringLiteral("-1"));
}

// The keys stand on the registry store: a predefined key mapped by a script reads the hive of
// the key it was mapped to.
TEST(WindowsLibrary, RegistryOverrideReachesTheStore) {
  QTemporaryDir dir;
  // The store keeps a predefined key in a file named after it inside its folder. Only the
  // HKEY_CURRENT_USER hive is written, so a value read through HKEY_CLASSES_ROOT can come only
  // from the mapping.
  QFile hive(dir.filePath(QStringLiteral("HKEY_CURRENT_USER.ini")));
  ASSERT_TRUE(hive.open(QIODevice::WriteOnly));
  // Who stands in the section "[]", which is where QueryValue finds the values of the predefined
  // key itself rather than those of a subkey.
  hive.write("[]\r\nWho=user\r\n");
  // Closing flushes the buffered text to disk, so the hive is complete before the store is pointed
  // at the folder.
  hive.close();
  TRegistryStore& store = TRegistryStore::Instance();
  // The store is one shared instance, so its folder is kept to be put back at the end. The ASSERT
  // above can leave the test early, but only before the store has been changed.
  const String folder = store.Folder();
  store.SetFolder(dir.path());
  EXPECT_EQ(VarToStr(RunScript("uses Windows; var K; begin RegOpenCurrentUser(0, K);"
                               " Result := RegOverridePredefKey($80000000, K); end.")),
            QStringLiteral("0"));
  TRegistryValue value;
  // $80000000 in the script is HKEY_CLASSES_ROOT. The mapping lives in the store and not in the
  // script, so it still holds after RunScript has returned and is seen from C++.
  EXPECT_EQ(store.QueryValue(HKEY_CLASSES_ROOT, QStringLiteral("Who"), value), ERROR_SUCCESS);
  EXPECT_EQ(value.Text, QStringLiteral("user"));
  // A target of 0 takes the mapping away. HKEY_CLASSES_ROOT then reads its own hive again, and as
  // the temporary folder has none, the same query ends in ERROR_FILE_NOT_FOUND. Left in place, the
  // mapping would carry over into later tests.
  store.OverridePredefinedKey(HKEY_CLASSES_ROOT, 0);
  EXPECT_EQ(store.QueryValue(HKEY_CLASSES_ROOT, QStringLiteral("Who"), value),
            ERROR_FILE_NOT_FOUND);
  // This has to happen before the test returns, because QTemporaryDir deletes its folder on
  // destruction and the store would be left pointing at a missing one.
  store.SetFolder(folder);
}

// Libraries load through the foreign-call layer; a bare name is looked for in the directory
// SetDllDirectory set before the loader's own places.
TEST(WindowsLibrary, LibrariesLoadByHandle) {
  QTemporaryDir dir;
  // The link gives libm a name that the loader's own places do not have, so only the folder passed
  // to SetDllDirectory can supply it. The assertion fails only if the link could not be made
  // although libm is there.
  ASSERT_TRUE(QFile::link(QStringLiteral("/lib/x86_64-linux-gnu/libm.so.6"),
                          dir.filePath(QStringLiteral("orvmath.so"))) ||
              !QFile::exists(QStringLiteral("/lib/x86_64-linux-gnu/libm.so.6")));
  // K is a copy of H, so freeing K also ends H: the later FreeLibrary(H) gives False and error 6,
  // while K = H shows that FreeModule leaves its variable alone. An unknown name gives 0 and error
  // 126. orvmath.so is tried before and after SetDllDirectory, giving 0 and then a handle. With
  // room for 1, GetDllDirectory leaves E empty. Once the directory is cleared it returns 0 and
  // also empties T, so the "x" is gone from the result.
  const String source = QStringLiteral(
      "uses Windows, SysUtils, System; var H, K, S, T, E, R; begin"
      " H := LoadLibrary('libm.so.6'); K := H;"
      " R := BoolToStr(H <> 0, True) + BoolToStr(FreeModule(K), True) + BoolToStr(K = H, True) +"
      " BoolToStr(FreeLibrary(H), True) + IntToStr(GetLastError);"
      " R := R + ' ' + IntToStr(LoadLibrary('no-such-library.dll')) + ' ' + IntToStr(GetLastError);"
      " R := R + ' ' + IntToStr(LoadLibrary('orvmath.so'));"
      " SetDllDirectory('%1'); H := LoadLibrary('orvmath.so'); R := R + ' ' +"
      " BoolToStr(H <> 0, True); FreeLibrary(H);"
      " R := R + Format(' %d %d', [GetDllDirectory(1, E), GetDllDirectoryW(260, S)]) +"
      " BoolToStr(S = '%1', True) + BoolToStr(E = '', True);"
      " SetDllDirectoryA(''); T := 'x'; R := R + ' ' + IntToStr(GetDllDirectory(10, T)) + T;"
      " Result := R; end.").arg(dir.path());
  // The two numbers follow the rule for buffers: a path of 12 characters gives 13 with room for 1,
  // since the terminating null is counted, and 12 with room for 260.
  EXPECT_EQ(VarToStr(RunScript(source.toUtf8().constData(), slPascal, true)),
            QStringLiteral("TrueTrueTrueFalse6 0 126 0 True %1 %2TrueTrue 0")
                .arg(dir.path().size() + 1)
                .arg(dir.path().size()));
}

// A number that stands for no open handle raises a script error here. The timer queue and registry
// routines behave differently and answer a bad handle with error 6 as their result or last error.
TEST(WindowsLibrary, HandlesAreOnlyThoseOfScriptFiles) {
  EXPECT_TRUE(ScriptError("uses Windows; begin CloseHandle(0); end.")
                  .contains(QLatin1String("Invalid file handle: 0")));
}

// The totals are written out so that a binding added or lost by accident shows up. The 1112
// constants are counted again in AllThereWithTheirValuesAndTypes, so both places change together.
TEST(WindowsLibrary, CountsAddUpToTheLibrarysTotals) {
  const test::TBindingCounts counts = test::CountAgainstTotals<TatWindowsLibrary>("Windows");
  EXPECT_EQ(counts.Methods, 213);
  EXPECT_EQ(counts.Constants, 1112);
}

// What this platform has no object for fails as the platform does for one that is not there,
// with the reason in the last error; none pretends and none answers "not implemented".
TEST(WindowsLibrary, RoutinesWithoutTheirObjectFailWithTheReason) {
  // Call is an expression pasted into a script, Failure is its result as text, and Error is the
  // last error it must leave. Failure differs by routine: handle and count results give "0",
  // Boolean ones "False", and GetRandomRgn "-1". Calls may use only the variables S, N, B and P,
  // which the script below declares.
  const struct {
    const char* Call;
    const char* Failure;
    int Error;
  } cases[] = {
      {"GetLongPathNameTransacted('.', S, 10, 0)", "0", 6},
      {"DeleteFileTransacted('/nonexistent/x', 0)", "False", 2},
      {"HtmlHelp(0, 'x.chm', $E, 0)", "0", 87},
      {"BlockInput(True)", "False", 5},
      {"EndPath(0)", "False", 6},
      {"LoadString(0, 1, S, 10)", "0", 1814},
      {"FindResource(0, 'FORM1', 'RCDATA')", "0", 1813},
      {"GetRandomRgn(0, 0, 1)", "-1", 6},
      {"SetDynamicTimeZoneInformation(nil)", "0", 1314},
      {"SystemParametersInfo($10, 0, N, 0)", "False", 50},
      {"SystemParametersInfo($7F00, 0, N, 0)", "False", 87},
      {"GetThreadIOPendingFlag(5, B)", "False", 6},
      {"AdjustTokenPrivileges(4, False, nil, 0, P, N)", "False", 6},
      {"UnregisterWait(9)", "False", 6},
      {"UnregisterWaitEx(9, 0)", "False", 6},
      {"GetGestureInfo(3, P)", "False", 6},
      {"CloseGestureInfoHandle(3)", "False", 6},
      {"CloseTouchInputHandle(3)", "False", 6},
  };
  for (const auto& c : cases) {
    // The last error outlives a script. Without this reset, a routine that failed without setting
    // it could pass on the value left by the case before, as several neighbouring cases expect 6.
    sysutils::SetLastError(0);
    // One frame serves all the calls. B starts as False because GetThreadIOPendingFlag takes it as
    // a var argument, while the other variables go in unassigned.
    const String source =
        QStringLiteral("uses Windows; var S, N, B, P; begin B := False; Result := %1; end.")
                              .arg(QLatin1String(c.Call));
    EXPECT_EQ(VarToStr(RunScript(source.toUtf8().constData())), QLatin1String(c.Failure))
        << c.Call;
    // The script and this C++ code share one last error, so it can be read here after the script
    // has ended.
    EXPECT_EQ(sysutils::GetLastError(), c.Error) << c.Call;
  }
}

// -2 is the pseudo-handle that Windows uses for the current thread, so this call succeeds where
// the handle 5 in the test above fails with 6. B starts as True so that the False read back proves
// the routine wrote it. The quota figures vary, so the script checks only that A is not zero and U
// is not negative.
TEST(WindowsLibrary, TheScriptsThreadHasNoIOPendingAndTheRegistryItsQuota) {
  EXPECT_EQ(VarToStr(RunScript("uses Windows; var B, A, U; begin B := True;"
                               " Result := VarToStr(GetThreadIOPendingFlag(-2, B)) + ' ' +"
                               " VarToStr(B) + ' ' + VarToStr(GetSystemRegistryQuota(A, U));"
                               " if (U >= 0) and (A <> 0) then Result := Result + ' counted'; end.")),
            QStringLiteral("True False True counted"));
}

// Changes under a transaction are checked when asked for and made at the commit; a rolled
// back or closed transaction makes none.
TEST(WindowsLibrary, TransactedFileRoutinesWaitForTheCommit) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Each QFile closes at the end of its pass, so both files exist, empty and with no open handle,
  // before the script deletes anything.
  for (const char* name : {"a.txt", "b.txt"}) {
    QFile file(dir.filePath(QLatin1String(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("empty")));
  // Three transactions run in turn. The first queues deletions: a.txt still exists after
  // DeleteFileTransacted returned True and is gone after the commit, while none.txt is refused at
  // once with error 2. A second commit of the same transaction gives False and 6701. The other two
  // both queue the deletion of b.txt, and it survives the rollback in one and the plain
  // CloseHandle in the other. Using the closed handle again gives error 6.
  const String script =
      QStringLiteral(
          "uses Windows, SysUtils, System; var T, R, S, P; begin\n"
          "  T := CreateTransaction(0, 0, 0, 0, 0, 0, 'tidy');\n"
          "  R := VarToStr(DeleteFileTransacted('%1/a.txt', T)) + ' ' +\n"
          "    VarToStr(RemoveDirectoryTransacted('%1/empty', T)) + ' ' +\n"
          "    VarToStr(DeleteFileTransacted('%1/none.txt', T)) + IntToStr(GetLastError) + ' ' +\n"
          "    VarToStr(FileExists('%1/a.txt')) + ' ' +\n"
          "    IntToStr(GetFullPathNameTransacted('%1/sub/../b.txt', 260, S, P, T)) + ' ' + P;\n"
          "  R := R + ' ' + VarToStr(CommitTransaction(T)) + ' ' +\n"
          "    VarToStr(FileExists('%1/a.txt')) + ' ' + VarToStr(DirectoryExists('%1/empty')) +\n"
          "    ' ' + VarToStr(CommitTransaction(T)) + IntToStr(GetLastError); CloseHandle(T);\n"
          "  T := CreateTransaction(0, 0, 0, 0, 0, 0, '');\n"
          "  DeleteFileTransacted('%1/b.txt', T); RollbackTransaction(T);\n"
          "  R := R + ' ' + VarToStr(FileExists('%1/b.txt')); CloseHandle(T);\n"
          "  T := CreateTransaction(0, 0, 0, 0, 0, 0, ''); DeleteFileTransacted('%1/b.txt', T);\n"
          "  CloseHandle(T); Result := R + ' ' + VarToStr(FileExists('%1/b.txt')) + ' ' +\n"
          "    VarToStr(DeleteFileTransacted('%1/b.txt', T)) + IntToStr(GetLastError);\n"
          "end.\n")
          .arg(dir.path());
  // GetFullPathNameTransacted resolves "sub/.." in the text alone, as no folder sub exists, and
  // returns the length of the result. For a folder "/tmp/x" that is "/tmp/x/b.txt", 12 characters,
  // and P receives the name part, b.txt.
  const String full = QDir(dir.path()).filePath(QStringLiteral("b.txt"));
  EXPECT_EQ(VarToStr(RunScript(script.toUtf8().constData())),
            QStringLiteral("True True False2 True %1 b.txt True False False False6701 True "
                           "True False6")
                .arg(full.size()));
}

TEST(WindowsLibrary, FindFilesListsAFolderWithNames) {
  QTemporaryDir dir;
  // The five bytes in each file make nFileSizeLow recognisable as the 5 after each name. c.log is
  // there to be left out by the *.txt pattern.
  for (const char* name : {"a.txt", "b.txt", "c.log"}) {
    QFile file(dir.filePath(QLatin1String(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("12345");
  }
  // H keeps its value when FindNextFile runs out, so the loop leaves through Break and not through
  // its condition. The first FindClose gives the True in the text, and the second, on the handle
  // already closed, gives False. This pattern uses a backslash before the mask and the one below a
  // slash, so both separators are covered.
  const String source = QStringLiteral(
      "uses SysUtils, Windows; var H, D, S; begin S := ''; H := FindFirstFile('%1\\*.txt', D);"
      " while H <> -1 do begin S := S + D.cFileName + IntToStr(D.nFileSizeLow) + ' ';"
      " if not FindNextFile(H, D) then begin Result := FindClose(H); Break; end; end;"
      " Result := S + BoolToStr(Result, True) + ' ' + BoolToStr(FindClose(H), True); end.")
      .arg(dir.path());
  EXPECT_EQ(VarToStr(RunScript(source.toUtf8().constData())),
            QStringLiteral("a.txt5 b.txt5 True False"));
  // Nothing found: -1, and the variable still receives a wrapper of the record as it went in.
  const String none = QStringLiteral(
      "uses Windows; var D; begin Result := IntToStr(FindFirstFile('%1/*.none', D)) +"
      " IntToStr(D.dwFileAttributes) + D.cFileName; end.").arg(dir.path());
  // "-10" is three values run together: the -1 for nothing found, dwFileAttributes still 0, and an
  // empty cFileName.
  EXPECT_EQ(VarToStr(RunScript(none.toUtf8().constData())), QStringLiteral("-10"));
  EXPECT_EQ(sysutils::GetLastError(), 2);
}

TEST(WindowsLibrary, ScriptFilesLockOpenAndNameThemselves) {
  QTemporaryDir dir;
  const String file = dir.filePath(QStringLiteral("lock.dat"));
  // A locks bytes 0 to 9, so B's request for 5 to 14 overlaps and fails with 33 until A unlocks,
  // which shows that two handles of one process do hold each other off. GetFileType gives 1 for
  // the open file and 0 for an unknown number. OpenFile with $4000 gives 1 for the existing file,
  // and for the missing one -1 with 2 in nErrCode.
  const String source = QStringLiteral(
      "uses Windows, SysUtils, System; var A, B, O, P, R; begin A := FileCreate('%1');"
      " FileClose(A);"
      " A := FileOpen('%1', fmOpenReadWrite); B := FileOpen('%1', fmOpenReadWrite);"
      " R := BoolToStr(LockFile(A, 0, 0, 10, 0), True) + BoolToStr(LockFile(B, 5, 0, 10, 0), True);"
      " R := R + Format(' %d ', [GetLastError]) + BoolToStr(UnlockFile(A, 0, 0, 10, 0), True) +"
      " BoolToStr(LockFile(B, 5, 0, 10, 0), True);"
      " R := R + Format(' %d %d', [GetFileType(A), GetFileType(12345)]);"
      " R := R + Format(' %d', [GetFinalPathNameByHandle(A, P, 1000, 0)]) + ExtractFileName(P);"
      " FileClose(A); FileClose(B);"
      " R := R + Format(' %d %d', [OpenFile('%1', O, $4000), OpenFile('%1.x', O, $4000)]);"
      " R := R + ' ' + IntToStr(O.nErrCode); Result := R; end.").arg(file);
  // The path comes back with symbolic links resolved, so the expected length starts from the
  // canonical folder, which may differ from dir.path(). The 9 is the length of "/lock.dat".
  const String expected = QStringLiteral("TrueFalse 33 TrueTrue 1 0 %1lock.dat 1 -1 2")
                              .arg(QFileInfo(dir.path()).canonicalFilePath().size() + 9);
  EXPECT_EQ(VarToStr(RunScript(source.toUtf8().constData())), expected);
  // Unlike GetFileType, which answers 0 for an unknown number, this routine raises a script error
  // that names the handle.
  EXPECT_TRUE(ScriptError("uses Windows; var P; begin GetFinalPathNameByHandle(77, P, 9, 0);"
                          " end.").contains(QLatin1String("Invalid file handle: 77")));
}

// Offsets and lengths are 64-bit and unsigned: the whole-file idiom and large ranges lock on
// a file only this handle holds, also one opened with a share mode, and leave the share modes
// as they were. A lock of no bytes locks nothing.
TEST(WindowsLibrary, WholeFileAndLargeLocksKeepClearOfTheShareModes) {
  QTemporaryDir dir;
  const String file = dir.filePath(QStringLiteral("lock.dat"));
  QFile make(file);
  ASSERT_TRUE(make.open(QIODevice::WriteOnly));
  // The file is closed before the scripts run, so that share modes and locks are tried only
  // between the handles the scripts open.
  make.close();
  // Script is a fragment that must open A, set R and close B if it opened it. The frame in the
  // loop below declares the variables, sets N to the file name and closes A.
  struct TCase {
    const char* Script;
    const char* Expected;
  };
  // LockFile takes the low and high halves of the offset, then those of the length. In the far
  // ranges, $10000 as the high half starts at 2^48, and $80000000 as the high half of the length
  // adds 2^63 bytes, so the end lies beyond the largest signed 64-bit offset. The second range
  // there starts at 2^63 - 2^32, inside the first, and is still granted because the same handle
  // asks.
  const TCase cases[] = {
      // The usual whole-file lock holds off a second handle until it is undone.
      {"A := FileOpen(N, fmOpenReadWrite); B := FileOpen(N, fmOpenReadWrite);"
       " R := L(LockFile(A, 0, 0, $FFFFFFFF, $FFFFFFFF)) + L(LockFile(B, 100, 0, 1, 0)) +"
       " L(UnlockFile(A, 0, 0, $FFFFFFFF, $FFFFFFFF)) + L(LockFile(B, 100, 0, 1, 0));"
       " FileClose(B);",
       "TFTT"},
      // On an exclusive open the share mode stays: another open is still refused.
      {"A := FileOpen(N, fmOpenReadWrite or fmShareExclusive);"
       " R := L(LockFile(A, 0, 0, $FFFFFFFF, $FFFFFFFF)) + L(FileOpen(N, fmOpenRead) = -1);",
       "TT"},
      // Ranges from far offsets and past the largest the system takes.
      {"A := FileOpen(N, fmOpenReadWrite or fmShareDenyWrite);"
       " R := L(LockFile(A, 0, $10000, 0, $80000000)) + L(LockFile(A, 0, $7FFFFFFF, 16, 0)) +"
       " L(LockFile(A, $FFFFFFFF, $FFFFFFFF, $FFFFFFFF, $FFFFFFFF)) +"
       " L(FileOpen(N, fmOpenWrite) = -1) + L(UnlockFile(A, 0, $10000, 0, $80000000));",
       "TTTTT"},
      // No bytes: nothing is locked.
      {"A := FileOpen(N, fmOpenReadWrite); B := FileOpen(N, fmOpenReadWrite);"
       " R := L(LockFile(A, 5, 0, 0, 0)) + L(LockFile(B, 0, 0, 10, 0)); FileClose(B);",
       "TT"},
  };
  for (const TCase& c : cases) {
    // L turns each Boolean into one letter, so "TFTT" reads as the four steps in order. Both texts
    // go into a single arg call, which replaces them in one pass, so a percent sign within either
    // is not taken for a place marker.
    const String source =
        QStringLiteral("uses Windows, SysUtils, System; var N, A, B, R;"
                       " function L(V): string; begin if V then Result := 'T' else"
                       " Result := 'F'; end;"
                       " begin N := '%1'; %2 FileClose(A); Result := R; end.")
            .arg(file, QLatin1String(c.Script));
    EXPECT_EQ(VarToStr(RunScript(source.toUtf8().constData())), QLatin1String(c.Expected))
        << c.Script;
  }
}

// The target t does not exist, which does not stop the link from being made. The second, identical
// call fails because the name l is now taken.
TEST(WindowsLibrary, SymbolicLinksAreMade) {
  QTemporaryDir dir;
  const String source = QStringLiteral(
      "uses SysUtils, Windows; begin Result := BoolToStr(CreateSymbolicLink('%1/l', '%1/t', 0), True) +"
      " BoolToStr(CreateSymbolicLink('%1/l', '%1/t', 0), True); end.").arg(dir.path());
  EXPECT_EQ(VarToStr(RunScript(source.toUtf8().constData())), QStringLiteral("TrueFalse"));
  EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("l"))).symLinkTarget(),
            dir.filePath(QStringLiteral("t")));
}

// The constants keep the Variant type that is part of them: the API's enumerations and the
// thread-pool flags are LongWords whatever their value, the rest take the type their value
// gives.
TEST(WindowsConstants, AllThereWithTheirValuesAndTypes) {
  // Registration comes before the scripter is asked for the library and its class by name. The
  // null check after that has to be an ASSERT, since the loop below uses the pointer.
  test::RegisterEverything();
  TatScripter scripter(nullptr);
  scripter.LoadLibrary(QStringLiteral("Windows"), false, false);
  TatClass* library = scripter.Classes()->ClassByName(QStringLiteral("TatWindowsLibrary"));
  ASSERT_NE(library, nullptr);
  int constants = 0;
  // Rows marked Extra are left out, and the remaining constants must come to the same 1112 that
  // the totals test expects.
  for (const binding::TBindingRow& row : TatWindowsLibrary::Registrations())
    if (row.Sort == binding::bsConstant && !row.Extra) ++constants;
  EXPECT_EQ(constants, 1112);
  struct TExpected {
    const char* Name;
    TVarType Type;
    const char* Value;
  };
  // Pairs with the same value show the typing rule: WT_EXECUTEONLYONCE and HEAP_ZERO_MEMORY are
  // both 8, but the first stays a LongWord and the second takes the small type, Byte. Negative
  // values likewise take the smallest signed type, ShortInt for -21 and Smallint for -879, while
  // 2^63 needs UInt64.
  const TExpected expected[] = {
      {"INVALID_FILE_ATTRIBUTES", varLongWord, "4294967295"},
      {"WT_EXECUTEONLYONCE", varLongWord, "8"},
      {"HEAP_ZERO_MEMORY", varByte, "8"},
      {"GWLP_USERDATA", varShortInt, "-21"},
      {"HHN_LAST", varSmallint, "-879"},
      {"CERT_E_REVOKED", varInteger, "-2146762484"},
      {"IMAGE_ORDINAL_FLAG64", varUInt64, "9223372036854775808"},
      {"IMAGE_ORDINAL_FLAG32", varLongWord, "2147483648"},
      {"IMAGE_ORDINAL_FLAG", varLongWord, "2147483648"},
      {"TokenUser", varLongWord, "1"},
      {"TokenTPad", varLongWord, "0"},
      {"FindExInfoMaxInfoLevel", varLongWord, "2"},
      {"ENDSESSION_CLOSEAPP", varLongWord, "1"},
      {"VK_KANA", varByte, "21"},
      {"VK_HANGUL", varByte, "21"},
      {"VK_F24", varByte, "135"},
      {"FILE_READ_DATA", varByte, "1"},
      {"FILE_LIST_DIRECTORY", varByte, "1"},
      {"HH_DISPLAY_TOPIC", varByte, "0"},
      {"HH_HELP_FINDER", varByte, "0"},
      {"IOCTL_DISK_GET_DRIVE_GEOMETRY", varLongWord, "458752"},
      {"FSCTL_LOCK_VOLUME", varLongWord, "589848"},
      {"SPI_GETMESSAGEDURATION", varWord, "8214"},
      {"GR_GLOBAL", varLongWord, "4294967294"},
      {"LOCALE_NAME_MAX_LENGTH", varByte, "85"},
  };
  for (const TExpected& constant : expected) {
    TatProperty* property = library->PropertyByName(QLatin1String(constant.Name));
    // A missing name ends the test here, before the null pointer is used, so the constants after
    // it in the table go unchecked in that run.
    ASSERT_NE(property, nullptr) << constant.Name;
    EXPECT_EQ(property->Value().VType(), constant.Type) << constant.Name;
    // toStdString makes this a comparison of contents with the expected characters and lets a
    // failure print readable text.
    EXPECT_EQ(VarToStr(property->Value()).toStdString(), constant.Value) << constant.Name;
  }
  EXPECT_EQ(VarToStr(RunScript("uses Windows; begin Result := IntToStr(VK_RETURN) + ' ' +"
                               " IntToStr(MAPVK_VK_TO_CHAR); end.")),
            QStringLiteral("13 2"));
}

TEST(WindowsRecords, SharedAndOneByteFieldsFollowTheirRules) {
  TSystemInfo info;
  // The double word covers the two words: the low half of 0x00020001 is the architecture, 1, and
  // the high half is wReserved, 2. The wrapper holds the three as separate values, so setting
  // dwOemId to 77 leaves the words alone, and ObjToRec then overwrites the 77 with them.
  info.dwOemId = 0x00020001;
  _SYSTEM_INFOWrapper system(info);
  EXPECT_EQ(system.wProcessorArchitecture, 1);
  EXPECT_EQ(system.wReserved, 2);
  system.dwOemId = 77;  // the words are written last
  EXPECT_EQ(system.ObjToRec().dwOemId, 0x00020001u);

  TDynamicTimeZoneInformation zone;
  // Any value but 0 reads as True, and True is written back with all eight bits set. The 2
  // therefore returns as 255, so a round trip keeps the meaning but not the byte.
  zone.DynamicDaylightTimeDisabled = 2;
  _TIME_DYNAMIC_ZONE_INFORMATIONWrapper wrapper(zone);
  EXPECT_TRUE(wrapper.DynamicDaylightTimeDisabled);
  EXPECT_EQ(wrapper.ObjToRec().DynamicDaylightTimeDisabled, 255);
}

// These two conversions come with SysUtils alone, so the scripts do not use Windows. The first
// script takes a date to a record and back.
TEST(WindowsRecords, SystemTimesOfSysUtils) {
  EXPECT_EQ(VarToStr(RunScript("uses SysUtils; var T; begin"
                               " DateTimeToSystemTime(EncodeDate(2024, 3, 5) + EncodeTime(6, 7, 8, 9), T);"
                               " Result := Format('%d %d %d %d %d', [T.wYear, T.wMonth, T.wDay, T.wHour,"
                               " T.wMilliseconds]) + ' ' + FormatDateTime('yyyy-mm-dd hh:nn',"
                               " SystemTimeToDateTime(T)); end.")),
            QStringLiteral("2024 3 5 6 9 2024-03-05 06:07"));
  // DateTimeToSystemTime serves here only to turn T into a record wrapper whose fields can be set.
  // With year, month and day at 0 there is no date to encode, and the conversion back must raise
  // an error rather than return a value.
  EXPECT_TRUE(ScriptError("uses SysUtils; var T; begin DateTimeToSystemTime(0, T); T.wYear := 0;"
                          " T.wMonth := 0; T.wDay := 0; SystemTimeToDateTime(T); end.")
                  .contains(QLatin1String("Invalid argument to date encode")));
}

}  // namespace
}  // namespace orv
