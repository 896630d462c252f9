// The System library: registrations, TObject's members, the refusals of what would harm the
// host, process-wide switches that are kept but not applied, and text buffers that reach the
// script through their arguments.

#include "bindings/system_library.h"
#include "tests/bindings/binding_test_support.h"
#include "tests/case_names.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace orv {
namespace {

using test::RunScript;
using test::ScriptCases;
using test::ScriptError;

TEST(SystemLibrary, RegistersWhatItsTableLists) {
  const test::TBindingCounts counts =
      test::LoadAndCount("System", TatRuntimeSystemLibrary::Registrations());
  // The counts are exact, so a registration added to the library or dropped from it fails here
  // until the matching number is changed with it.
  EXPECT_EQ(counts.Classes, 6);
  EXPECT_EQ(counts.Methods, 18 + 3 + 82);
  EXPECT_EQ(counts.Properties, 1 + 28);
  EXPECT_EQ(counts.Constants, 146);
}

// Each entry is a name, a script and the text its Result must give. In IOResultAfterAFailedChDir
// the first IOResult reads 5 and clears it, so the second reads 0 and 5 * 10 + 0 gives 50.
// StringToWideChar needs room for the terminator: 'abc' fits a size of 4, while a size of 3 yields
// an empty string. UnicodeToUtf8 counts that terminator too, hence 4 with only 'abc' written.
// UpCase('') has length 1 and character code 0, so 1 * 10 + 0 is 10.
const test::TScriptCase SystemCases[] = {
    {"ConstantsOfTheUnit",
     "uses System; var B; begin B := sLineBreak; Result := Format('%d %d %d %d', [Length(B),"
     " Ord(B[1]), vmtDestroy, vmtSelfPtr]) + ' ' + VarToStr(INFINITE) + ' ' + VarToStr(RTLVersion);"
     " end.",
     "2 13 -4 -88 4294967295 35"},
    {"ClassNameOfTheNamedClass",
     "uses System, Classes; var L; begin L := TStringList.Create; Result := L.ClassName + ' '"
     " + TStringList.ClassName; L.Free; end.",
     "TStringList TStringList"},
    {"ControlWordReadsBack",
     "uses System; begin Set8087CW($133F); Result := Get8087CW; Set8087CW($1332); end.", "4927"},
    {"UnicodeToUtf8ReachesDest",
     "uses System; var D, N; begin N := UnicodeToUtf8(D, 'abcdef', 4); Result := IntToStr(N) + D;"
     " end.",
     "4abc"},
    {"MoveOfNothingKeepsDest",
     "uses System; var D; begin D := 'xy'; Move('ab', D, 0); Result := D; end.", "xy"},
    {"MoveCopiesBytes",
     "uses System; var D; begin D := 'xyz'; Move('ab', D, 2); Result := D; end.", "abz"},
    {"StringToWideCharFitsOrNot",
     "uses System; begin Result := StringToWideChar('abc', '', 4) + '|' +"
     " StringToWideChar('abc', '', 3); end.",
     "abc|"},
    {"UpCaseOfEmptyIsCharacterZero",
     "uses System; var S; begin S := UpCase(''); Result := Length(S) * 10 + Ord(S[1]); end.",
     "10"},
    {"IOResultAfterAFailedChDir",
     "uses System; begin ChDir('/no/such/folder/here'); Result := IOResult * 10 + IOResult; end.",
     "50"},
};

INSTANTIATE_TEST_SUITE_P(System, ScriptCases, ::testing::ValuesIn(SystemCases),
                         test::CaseName());

TEST(SystemLibrary, WhatWouldHarmTheHostIsRefused) {
  // Name holds only the part of the error text that must appear, so the rest of the message may
  // change freely.
  struct TRefusal {
    const char* Source;
    const char* Name;
  };
  const TRefusal refusals[] = {
      {"uses System; begin EndThread(0); end.", "'EndThread' is refused"},
      {"uses System; var M; begin GetMemoryManager(M); SetMemoryManager(M); end.",
       "'SetMemoryManager' is refused"},
      {"uses System; var O; begin O := TObject.NewInstance; end.", "'NewInstance' is refused"},
      {"uses System; var O; begin O := TObject.Create; O.FreeInstance; end.",
       "'FreeInstance' is refused"},
      {"uses System; var O; begin O := TObject.Create; O.CleanupInstance; end.",
       "'CleanupInstance' is refused"},
  };
  // EXPECT_TRUE lets the loop go on after a failure, and the streamed source tells which script
  // was not refused.
  for (const TRefusal& r : refusals)
    EXPECT_TRUE(ScriptError(r.Source).contains(QLatin1String(r.Name))) << r.Source;
}

TEST(SystemLibrary, AnAbstractClassIsNotCreated) {
  // TStream is declared by Classes, so the script has to use that unit as well before it can name
  // the class.
  EXPECT_TRUE(ScriptError("uses System, Classes; var S; begin S := TStream.Create; end.")
                  .contains(QLatin1String("Abstract error: TStream cannot be created")));
}

TEST(SystemLibrary, ProcessorCountAndMainThreadAreTheMachines) {
  EXPECT_EQ(RunScript("uses System; begin Result := CPUCount; end.").AsInteger(),
            int32_t(::sysconf(_SC_NPROCESSORS_ONLN)));
  // On Linux the main thread's id equals the process id, which is why getpid gives the expected
  // value. The cast narrows it to the 32 bits that AsInteger returns.
  EXPECT_EQ(RunScript("uses System; begin Result := MainThreadID; end.").AsInteger(),
            int32_t(::getpid()));
}

TEST(SystemLibrary, RunErrorsRaiseThePlatformsExceptions) {
  // Result is assigned only in the except branch, so an Error(3) that raised nothing would leave
  // it unset and fail the comparison.
  EXPECT_EQ(VarToStr(RunScript("uses System; begin try Error(3); except"
                               " Result := LastExceptionClassName; end; end.")),
            QStringLiteral("EDivByZero"));
  // Here the message is compared instead of the class, again read inside the handler while the
  // exception is the last one raised.
  EXPECT_EQ(VarToStr(RunScript("uses System; begin try Mark; except"
                               " Result := LastExceptionMessage; end; end.")),
            QStringLiteral("Invalid pointer operation"));
}

}  // namespace
}  // namespace orv
