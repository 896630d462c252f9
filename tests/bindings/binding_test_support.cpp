/*
 * Gives the binding tests their shared ground: a GUI application object, a run of one script in a
 * fresh scripter, and the comparison of a library's table with what the scripter holds. RunScript
 * carries the script cases and ScriptError, which turns a raised error into its message.
 * LoadAndCount loads a library, has MissingRows look its rows up and then tallies the table with
 * CountRows; ExpectTotals adds such tallies and compares them with the stated totals.
 */
#include "tests/bindings/binding_test_support.h"

#include "bindings/libraries/binding_libraries.h"
#include "languages/basic/basic_script.h"
#include "languages/libraries/system_library.h"
#include "languages/pascal/pascal_script.h"
#include "platform/classes/strings.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "source/core/class_registry.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <QApplication>

#include <cstdio>

namespace orv::test {

namespace {
// The libraries' windows, fonts, printer and clipboard need the application object of the GUI
// layer; it comes up before the first test and lives as long as the process.
class TApplicationEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // Qt allows one application object per process, so an existing one is kept.
    if (QApplication::instance()) return;
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // static and outlast this function.
    static int argc = 1;
    static char name[] = "orv_binding_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
};
// The initialiser runs before main, so the environment is known before the tests start. Googletest
// takes ownership of the object, and it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const ApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment);
}  // namespace

void RegisterEverything() {
  RegisterPascalScript();
  RegisterBasicScript();
  RegisterRoutineLibraries();
  RegisterBindingLibraries();
}

Variant RunScript(const char* ASource, TScriptLanguage ALanguage, bool AAllowDLLCalls,
                  bool AAutoLoadClasses) {
  RegisterEverything();
  TatScripter scripter(nullptr);
  // Both switches are set before Compile, so they hold for compiling as well as for running.
  scripter.SetAllowDLLCalls(AAllowDLLCalls);
  scripter.SetAutoLoadClassUsingRTTI(AAutoLoadClasses);
  TStringList lines;
  lines.SetText(QString::fromUtf8(ASource));
  // The scripter's own first unit is a Pascal one; a Basic unit takes its place.
  if (ALanguage != slPascal) scripter.SetCurrentScript(scripter.AddScript(ALanguage));
  scripter.CurrentScript()->SetSourceCode(&lines);
  scripter.Compile();
  return scripter.Execute();
}

String ScriptError(const char* ASource, TScriptLanguage ALanguage, bool AAllowDLLCalls) {
  // Other exception types pass through and fail the calling test. An error with an empty message
  // could not be told from a script that runs through.
  try {
    RunScript(ASource, ALanguage, AAllowDLLCalls);
  } catch (const Exception& e) {
    return e.Message();
  }
  return {};
}

void ScriptCases::TearDown() { FormatSettings = TFormatSettings::Default(); }

TEST_P(ScriptCases, GiveTheExpectedResult) {
  EXPECT_EQ(VarToStr(RunScript(GetParam().Source)), QString::fromUtf8(GetParam().Expected));
}

TBindingCounts LoadAndCount(const char* ALibraryName,
                            std::span<const binding::TBindingRow> ARows) {
  RegisterEverything();
  TatScripter scripter(nullptr);
  // The checks here are EXPECT, because ASSERT returns without a value and does not compile in a
  // function that returns one. After a failed load the test therefore goes on and also lists the
  // rows not found.
  EXPECT_NE(scripter.LoadLibrary(QLatin1String(ALibraryName), true, false), nullptr);
  EXPECT_EQ(MissingRows(scripter, ARows), String()) << ALibraryName;
  return CountRows(ARows);
}

TBindingCounts CountRows(std::span<const binding::TBindingRow> ARows) {
  TBindingCounts counts;
  for (const binding::TBindingRow& row : ARows) {
    // Extra rows stay out of the tallies and so out of the totals, but MissingRows still looks
    // them up.
    if (row.Extra) continue;
    switch (row.Sort) {
      case binding::bsClass: ++counts.Classes; break;
      case binding::bsMethod: ++counts.Methods; break;
      case binding::bsProperty: ++counts.Properties; break;
      case binding::bsConstant: ++counts.Constants; break;
      case binding::bsAdapter: ++counts.Adapters; break;
    }
  }
  return counts;
}

String RowList(std::span<const binding::TBindingRow> ARows) {
  String list;
  for (const binding::TBindingRow& row : ARows)
    list += QLatin1String(row.ClassName) + QLatin1Char('.') + QLatin1String(row.Name) + u'\n';
  return list;
}

void ExpectTotals(const char* ALibraryName, const TBindingCounts& ARegistered,
                  const TBindingCounts& AMissing, const binding::TBindingTotals& ATotals,
                  std::span<const binding::TBindingRow> AMissingRows) {
  // Each sort is compared on its own, so a surplus of methods cannot hide a lack of properties.
  // With 60 classes registered and 2 listed as missing, the totals must state 62.
  EXPECT_EQ(ARegistered.Classes + AMissing.Classes, ATotals.Classes) << ALibraryName;
  EXPECT_EQ(ARegistered.Methods + AMissing.Methods, ATotals.Methods) << ALibraryName;
  EXPECT_EQ(ARegistered.Properties + AMissing.Properties, ATotals.Properties) << ALibraryName;
  EXPECT_EQ(ARegistered.Constants + AMissing.Constants, ATotals.Constants) << ALibraryName;
  EXPECT_EQ(ARegistered.Adapters + AMissing.Adapters, ATotals.Adapters) << ALibraryName;
  if (!AMissingRows.empty())
    std::printf("%s: %d rows not offered on this platform yet:\n%s", ALibraryName,
                int(AMissingRows.size()), qPrintable(RowList(AMissingRows)));
}

String MissingRows(TatCustomScripter& AScripter, std::span<const binding::TBindingRow> ARows) {
  String missing;
  for (const binding::TBindingRow& row : ARows) {
    // Adapters are not members of a script class, so the class registry cannot answer for them;
    // the events test looks them up in the engine's adapter list.
    if (row.Sort == binding::bsAdapter) continue;
    TatClass* cls = AScripter.Classes()->ClassByName(QLatin1String(row.ClassName));
    const String name = QLatin1String(row.Name);
    // A class row is settled by the class alone, and the other sorts then need their member too.
    // Constants are looked up as properties. If the class is absent, all its rows other than
    // adapters are reported.
    bool found = cls != nullptr;
    if (cls && row.Sort == binding::bsMethod) found = cls->MethodByName(name) != nullptr;
    if (cls && (row.Sort == binding::bsProperty || row.Sort == binding::bsConstant))
      found = cls->PropertyByName(name) != nullptr;
    if (!found) missing += QLatin1String(row.ClassName) + QLatin1Char('.') + name + u' ';
  }
  return missing;
}

}  // namespace orv::test
