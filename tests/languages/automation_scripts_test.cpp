// Scripts calling members of automation objects late-bound: what the object receives (flags,
// arguments from the last to the first, the named value of a property put), references written
// back into script variables, and the "Status code" errors.

#include "languages/basic/basic_script.h"
#include "languages/libraries/system_library.h"
#include "languages/pascal/pascal_script.h"
#include "platform/classes/strings.h"
#include "platform/rtl/automation.h"
#include "platform/rtl/dispatch.h"
#include "source/core/script_exceptions.h"
#include "source/core/scripter.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace orv {
namespace {

// A spreadsheet-like object with its own automation entry points. It knows four members; Twice
// doubles its by-reference argument; Fail reports an error of its own.
class TSheetObject : public TInterfacedDispatch {
public:
  // Static because the object is created by the registered factory while a script runs, so a test
  // never holds the instance and reads the calls from here afterwards. The fixture's constructor
  // empties it for each test.
  static inline QStringList Log;
  // Backs the Title property and is shared by all instances. It isn't cleared between tests, so a
  // test that reads it should write it first.
  static inline String Title;

  Variant Invoke(const String&, TDispatchKind, std::span<const Variant>) override {
    return Variant();
  }
  // The ID is the position in the table plus one, so "Title" at index 1 becomes 2. The cases in
  // InvokeByID rely on this order, and the loop bound must follow the table's length.
  int32_t GetIDsOfNames(const String& AName, TDispID& ADispID) override {
    static const char* const names[] = {"Fill", "Title", "Twice", "Fail", "Count"};
    for (int i = 0; i < 5; ++i)
      if (AName.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0) {
        ADispID = i + 1;
        return S_OK;
      }
    return DISP_E_UNKNOWNNAME;
  }
  int32_t InvokeByID(TDispID ADispID, uint16_t AFlags, TDispParams& AParams, Variant* AResult,
                     TExcepInfo* AExcepInfo) override {
    // The call is logged before the switch acts on it, so the log shows arguments as they arrived.
    // An entry reads ID/flags [arguments] [named IDs], with "&" after each argument passed by
    // reference.
    QStringList args;
    for (int i = 0; i < AParams.ArgCount; ++i)
      args << VarToString(AParams.Args[i].Deref()) +
                  (AParams.Args[i].IsByRef() ? QStringLiteral("&") : String());
    QStringList named;
    for (int i = 0; i < AParams.NamedArgCount; ++i) named << QString::number(AParams.NamedArgs[i]);
    Log << QStringLiteral("%1/%2 [%3] [%4]")
               .arg(ADispID)
               .arg(AFlags)
               .arg(args.join(u','), named.join(u','));
    switch (ADispID) {
      case 2:
        // A put is recognized by its flags alone and brings the new value as Args[0]. Any other
        // flags count as a read.
        if (AFlags == DISPATCH_PROPERTYPUT)
          Title = VarToString(AParams.Args[0]);
        else
          *AResult = Variant(Title);
        break;
      case 3:
        // Deref gives the variable behind the reference, so the assignment lands in the caller's
        // variable; assigning to Args[0] itself would only replace the array's entry.
        AParams.Args[0].Deref() = Variant(AParams.Args[0].Deref().AsInteger() * 2);
        break;
      case 4:
        AExcepInfo->Source = QStringLiteral("Sheet");
        AExcepInfo->Description = QStringLiteral("Range is protected.");
        // This code tells the caller that the details are in AExcepInfo.
        return DISP_E_EXCEPTION;
      case 5:
        *AResult = Variant(AParams.ArgCount);
        break;
      default:
        *AResult = Variant(args.size());
    }
    return S_OK;
  }
};

class AutomationScripts : public ::testing::Test {
protected:
  AutomationScripts() {
    RegisterPascalScript();
    RegisterBasicScript();
    RegisterRoutineLibraries();
    RegisterAutomationClass(QStringLiteral("Test.Sheet"), [] { return new TSheetObject; });
    TSheetObject::Log.clear();
  }
  ~AutomationScripts() override { UnregisterAutomationClass(QStringLiteral("Test.Sheet")); }

  // Each run gets a scripter of its own, so no script state carries over. For Basic, a script in
  // that language must be current before the source is set.
  Variant Run(const String& ASource, bool ABasic = false) {
    TatScripter scripter(nullptr);
    if (ABasic) scripter.SetCurrentScript(scripter.AddScript(slBasic));
    TStringList lines;
    lines.SetText(ASource);
    scripter.SetSourceCode(&lines);
    return scripter.Execute();
  }

  // Strips the message to the part the tests compare: everything from " when evaluating" on is
  // cut, then the first line is dropped. A script that raises nothing gives an empty string, which
  // fails the comparison.
  String RunError(const String& ASource) {
    try {
      Run(ASource);
    } catch (const EatScripterRuntime& e) {
      return e.Message().section(QStringLiteral(" when evaluating"), 0, 0).section(u'\n', 1);
    }
    return {};
  }
};

TEST_F(AutomationScripts, MethodsAndPropertiesGetTheirArgumentsAsAutomationPassesThem) {
  EXPECT_EQ(Run(QStringLiteral("var s;\n"
                               "begin\n"
                               "  s := CreateOleObject('Test.Sheet');\n"
                               "  s.Fill(1, 'a', 2.5);\n"
                               "  s.Title := 'Parts';\n"
                               "  Result := s.Title;\n"
                               "end;")),
            Variant(QStringLiteral("Parts")));
  // Fill(1, 'a', 2.5) arrives as 2.5, a, 1. Flags 3 combine method (1) and property get (2), since
  // the syntax can't tell them apart; 4 is a property put, whose value carries the named ID -3.
  EXPECT_EQ(TSheetObject::Log,
            QStringList({"1/3 [2.5,a,1] []", "2/4 [Parts] [-3]", "2/3 [] []"}));
}

TEST_F(AutomationScripts, ByReferenceArgumentsAreWrittenBackToTheScriptsVariables) {
  EXPECT_EQ(Run(QStringLiteral("var s, n;\n"
                               "begin\n"
                               "  s := CreateOleObject('Test.Sheet');\n"
                               "  n := 21;\n"
                               "  s.Twice(n);\n"
                               "  Result := n;\n"
                               "end;")),
            Variant(42));
  EXPECT_EQ(Run(QStringLiteral("Dim s, n\n"
                               "s = CreateOleObject(\"Test.Sheet\")\n"
                               "n = 5\n"
                               "s.Twice(n)\n"
                               "Main = n\n"),
                true),
            Variant(10));
  // The log shows 21 and 5, not 42 and 10, because it is written before Twice doubles the value.
  EXPECT_EQ(TSheetObject::Log, QStringList({"3/3 [21&] []", "3/3 [5&] []"}));
}

TEST_F(AutomationScripts, ErrorsCarryStatusSourceAndDescription) {
  EXPECT_EQ(RunError(QStringLiteral("var s;\nbegin\n  s := CreateOleObject('Test.Sheet');\n"
                                    "  s.Fail;\nend;")),
            "Status code: -2147352567\r\nSource: Sheet\r\nDescription: Range is protected.");
  // Looking up the name fails, so the object is never invoked and can't supply a source.
  EXPECT_EQ(RunError(QStringLiteral("var s;\nbegin\n  s := CreateOleObject('Test.Sheet');\n"
                                    "  s.Rows := 3;\nend;")),
            "Status code: -2147352570\r\nSource: \r\nDescription: Unknown name: Rows");
}

TEST_F(AutomationScripts, AtMostSixtyFourArguments) {
  // Builds a call with the numbers 0 to ACount - 1 as arguments. Count returns how many arrived,
  // so 64 proves that none was lost at the limit.
  auto call = [&](int ACount) {
    QStringList args;
    for (int i = 0; i < ACount; ++i) args << QString::number(i);
    return QStringLiteral("var s;\nbegin\n  s := CreateOleObject('Test.Sheet');\n"
                          "  Result := s.Count(%1);\nend;")
        .arg(args.join(QStringLiteral(", ")));
  };
  EXPECT_EQ(Run(call(64)), Variant(64));
  EXPECT_EQ(RunError(call(65)), "Too many arguments for an automation call: 65 (at most 64)");
}

}  // namespace
}  // namespace orv
