// The Windows library's routines on this platform's stand-ins, from scripts.

#include "bindings/libraries/sysutils_platform.h"
#include "bindings/libraries/windows_platform.h"
#include "tests/bindings/binding_test_support.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::RunScript;
using test::ScriptCases;
using test::ScriptError;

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
};

INSTANTIATE_TEST_SUITE_P(Windows, ScriptCases, ::testing::ValuesIn(WindowsCases),
                         test::CaseName);

TEST(WindowsLibrary, EndingTheThreadOrSessionIsRefused) {
  EXPECT_TRUE(ScriptError("uses Windows; begin ExitThread(0); end.")
                  .contains(QLatin1String("'ExitThread' is refused")));
  EXPECT_TRUE(ScriptError("uses Windows; begin ExitWindows(0, 0); end.")
                  .contains(QLatin1String("'ExitWindows' is refused")));
}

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

TEST(WindowsLibrary, HandlesAreOnlyThoseOfScriptFiles) {
  EXPECT_TRUE(ScriptError("uses Windows; begin CloseHandle(0); end.")
                  .contains(QLatin1String("Invalid file handle: 0")));
}

TEST(WindowsLibrary, RoutinesWithoutAStandInFailWithError120) {
  sysutils::SetLastError(0);
  EXPECT_EQ(RunScript("uses Windows; begin Result := LoadLibrary('x.dll'); end.").AsInteger(), 0);
  EXPECT_EQ(sysutils::GetLastError(), 120);
}

TEST(WindowsRecords, SharedAndOneByteFieldsFollowTheirRules) {
  TSystemInfo info;
  info.dwOemId = 0x00020001;
  _SYSTEM_INFOWrapper system(info);
  EXPECT_EQ(system.wProcessorArchitecture, 1);
  EXPECT_EQ(system.wReserved, 2);
  system.dwOemId = 77;  // the words are written last
  EXPECT_EQ(system.ObjToRec().dwOemId, 0x00020001u);

  TDynamicTimeZoneInformation zone;
  zone.DynamicDaylightTimeDisabled = 2;
  _TIME_DYNAMIC_ZONE_INFORMATIONWrapper wrapper(zone);
  EXPECT_TRUE(wrapper.DynamicDaylightTimeDisabled);
  EXPECT_EQ(wrapper.ObjToRec().DynamicDaylightTimeDisabled, 255);
}

TEST(WindowsRecords, SystemTimesOfSysUtils) {
  EXPECT_EQ(VarToStr(RunScript("uses SysUtils; var T; begin"
                               " DateTimeToSystemTime(EncodeDate(2024, 3, 5) + EncodeTime(6, 7, 8, 9), T);"
                               " Result := Format('%d %d %d %d %d', [T.wYear, T.wMonth, T.wDay, T.wHour,"
                               " T.wMilliseconds]) + ' ' + FormatDateTime('yyyy-mm-dd hh:nn',"
                               " SystemTimeToDateTime(T)); end.")),
            QStringLiteral("2024 3 5 6 9 2024-03-05 06:07"));
  EXPECT_TRUE(ScriptError("uses SysUtils; var T; begin DateTimeToSystemTime(0, T); T.wYear := 0;"
                          " T.wMonth := 0; T.wDay := 0; SystemTimeToDateTime(T); end.")
                  .contains(QLatin1String("Invalid argument to date encode")));
}

}  // namespace
}  // namespace orv
