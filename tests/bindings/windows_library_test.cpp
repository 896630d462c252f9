// The Windows library's routines on this platform's stand-ins, from scripts.

#include "bindings/libraries/sysutils_platform.h"
#include "bindings/windows_library.h"
#include "bindings/libraries/windows_platform.h"
#include "tests/bindings/binding_test_support.h"
#include "tests/platform/fixtures/qt_printers.h"

#include "source/core/class_registry.h"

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

// The constants keep the Variant type that is part of them: the API's enumerations and the
// thread-pool flags are LongWords whatever their value, the rest take the type their value
// gives.
TEST(WindowsConstants, AllThereWithTheirValuesAndTypes) {
  test::RegisterEverything();
  TatScripter scripter(nullptr);
  scripter.LoadLibrary(QStringLiteral("Windows"), false, false);
  TatClass* library = scripter.Classes()->ClassByName(QStringLiteral("TatWindowsLibrary"));
  ASSERT_NE(library, nullptr);
  int constants = 0;
  for (const binding::TBindingRow& row : TatWindowsLibrary::Registrations())
    if (row.Sort == binding::bsConstant) ++constants;
  EXPECT_EQ(constants, 1112);
  struct TExpected {
    const char* Name;
    TVarType Type;
    const char* Value;
  };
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
    ASSERT_NE(property, nullptr) << constant.Name;
    EXPECT_EQ(property->Value().VType(), constant.Type) << constant.Name;
    EXPECT_EQ(VarToStr(property->Value()).toStdString(), constant.Value) << constant.Name;
  }
  EXPECT_EQ(VarToStr(RunScript("uses Windows; begin Result := IntToStr(VK_RETURN) + ' ' +"
                               " IntToStr(MAPVK_VK_TO_CHAR); end.")),
            QStringLiteral("13 2"));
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
