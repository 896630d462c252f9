// The Windows library's routines on this platform's stand-ins, from scripts.

#include "bindings/libraries/sysutils_platform.h"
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

TEST(WindowsLibrary, ExitThreadIsRefused) {
  EXPECT_TRUE(ScriptError("uses Windows; begin ExitThread(0); end.")
                  .contains(QLatin1String("'ExitThread' is refused")));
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

}  // namespace
}  // namespace orv
