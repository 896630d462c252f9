#pragma once
// Runs scripts that use the binding libraries in a fresh scripter, and checks a library's
// registrations against the registry they produced.

#include "bindings/frame/binding_frame.h"
#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"
#include "source/core/scripter.h"
#include "tests/case_names.h"

#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <string>

namespace orv::test {

// Registers the languages and every library once.
void RegisterEverything();

// Compiles and runs a script (Pascal or Basic) in a fresh scripter; the value of Result (the
// main block's result). Errors propagate. AAllowDLLCalls: the scripter's switch for native code.
// With AAutoLoadClasses the scripter registers the classes of the objects a script meets from
// their type information, as the form runner does.
Variant RunScript(const char* ASource, TScriptLanguage ALanguage = slPascal,
                  bool AAllowDLLCalls = false, bool AAutoLoadClasses = false);
// The message of the error the script raises ("" when it runs through).
String ScriptError(const char* ASource, TScriptLanguage ALanguage = slPascal,
                   bool AAllowDLLCalls = false);

// One script and what running it must give: VarToStr of Result.
struct TScriptCase {
  const char* Name;
  const char* Source;
  const char* Expected;
};
ORV_CASE_PRINTS_ITS_NAME(TScriptCase)
// The test of a table of script cases; each library instantiates it with its own table:
//   INSTANTIATE_TEST_SUITE_P(Types, ScriptCases, ::testing::ValuesIn(TypesCases), test::CaseName());
// Process-wide format settings go back to their defaults after each case.
class ScriptCases : public ::testing::TestWithParam<TScriptCase> {
protected:
  void TearDown() override;
};

// What a library registered, tallied by sort.
struct TBindingCounts {
  int Classes = 0;
  int Methods = 0;
  int Properties = 0;
  int Constants = 0;
  int Adapters = 0;
};
TBindingCounts CountRows(std::span<const binding::TBindingRow> ARows);
// The rows that a scripter holds no member for after loading the library (empty: all there).
String MissingRows(TatCustomScripter& AScripter, std::span<const binding::TBindingRow> ARows);
// The rows of a list as "Class.Name" texts, one per line (what a library cannot offer yet).
String RowList(std::span<const binding::TBindingRow> ARows);
// Loads the library by name, checks that every row of its table is there, and that the rows
// registered and the rows listed as missing add up to the library's stated totals, sort by sort.
// The missing rows are printed, so that the shortfall stands in the test's output.
template <class L>
TBindingCounts CountAgainstTotals(const char* ALibraryName);
void ExpectTotals(const char* ALibraryName, const TBindingCounts& ARegistered,
                  const TBindingCounts& AMissing, const binding::TBindingTotals& ATotals,
                  std::span<const binding::TBindingRow> AMissingRows);
// Loads the library by name into a fresh scripter, checks that every row of its table is there
// and gives the table's tallies.
TBindingCounts LoadAndCount(const char* ALibraryName,
                            std::span<const binding::TBindingRow> ARows);

template <class L>
TBindingCounts CountAgainstTotals(const char* ALibraryName) {
  const TBindingCounts registered = LoadAndCount(ALibraryName, L::Registrations());
  ExpectTotals(ALibraryName, registered, CountRows(L::Missing()), L::Totals(), L::Missing());
  return registered;
}

}  // namespace orv::test
