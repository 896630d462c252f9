// Pascal and Basic units in one scripter: each language uses the other's units and calls their
// public routines (by-reference arguments included) and reads and writes their public globals.

#include "tests/languages/basic_test_support.h"

#include "languages/pascal/pascal_script.h"
#include "platform/classes/strings.h"
#include "source/core/script.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using namespace basictest;

// The runner's constructor registers Basic and this fixture adds Pascal, so units of both
// languages can live in the one scripter.
class BasicUnits : public testing::Test {
protected:
  BasicUnits() { RegisterPascalScript(); }

  // Leaves the current script alone; a test has to go through RunUnit to run the unit.
  TatScript* AddPascal(const char* ASource, const char* AUnitName) {
    TatScript* script = FRunner.Scripter().AddScript(slPascal);
    script->SetUnitName(QString::fromLatin1(AUnitName));
    TStringList lines;
    lines.SetText(QString::fromUtf8(ASource));
    script->SetSourceCode(&lines);
    return script;
  }
  // Runs AScript as the current unit.
  String RunUnit(TatScript* AScript) {
    // Run takes whatever script is current, so the selection must come before it.
    FRunner.Scripter().SetCurrentScript(AScript);
    return FRunner.Run();
  }

  TBasicRunner FRunner;
};

// Bump changes both its by-reference argument and the unit's global, so one call shows whether
// both reach the Basic side.
const char* const PascalLibrary = R"(var Counter;
function Twice(x);
begin
  result := x * 2;
end;
procedure Bump(var v);
begin
  v := v + 1;
  Counter := Counter + 1;
end;
begin
end
)";

// Total and AddTo are open to other units, while Secret and Hidden are there to be refused.
const char* const BasicLibrary = R"(Public Total = 0
Private Secret = 1
Function Half(x)
  Half = x / 2
End Function
Sub AddTo(ByRef t, n)
  t = t + n
  Total = Total + n
End Sub
Private Function Hidden
  Hidden = 1
End Function
)";

TEST_F(BasicUnits, BasicCallsPascalRoutines) {
  AddPascal(PascalLibrary, "PasLib");
  // Bump turns a from 1 into 2 and Counter from 10 into 11; Twice(2) is 4, which gives 4,11. The
  // quotes in the expected text come from FormatValue, as the result is a string.
  TatScript* basic = FRunner.AddBasic(QStringLiteral(
      "Uses PasLib\nDim a = 1\nCounter = 10\nBump(a)\nMain = Twice(a) & \",\" & Counter\n"));
  EXPECT_EQ(RunUnit(basic).toStdString(), std::string("\"4,11\""));
}

TEST_F(BasicUnits, PascalCallsBasicRoutines) {
  FRunner.AddBasic(QString::fromLatin1(BasicLibrary), QStringLiteral("BasLib"));
  // AddTo makes r 15 and Total 5, the doubling makes Total 10, and Half(15) is 7.5, so the sum is
  // 17.5 and prints without quotes.
  TatScript* pascal = AddPascal(
      "uses BasLib;\nvar r;\nbegin\n  r := 10;\n  AddTo(r, 5);\n  Total := Total * 2;\n"
      "  result := Half(r) + Total;\nend\n",
      "Main");
  EXPECT_EQ(RunUnit(pascal).toStdString(), std::string("17.5"));
}

TEST_F(BasicUnits, PrivateRoutinesAndGlobalsStayInTheirUnit) {
  FRunner.AddBasic(QString::fromLatin1(BasicLibrary), QStringLiteral("BasLib"));
  TatScript* routine = AddPascal("uses BasLib;\nbegin\n  result := Hidden;\nend\n", "UsesHidden");
  // Column 19 is the semicolon right after the name: Hidden fills columns 13 to 18 of the third
  // line.
  EXPECT_EQ(
      RunUnit(routine).toStdString(),
      std::string(
          "error 3,19: Unit UsesHidden: Unknown identifier or variable is not declared: 'Hidden'"));
  // A second unit in the same scripter; its own error replaces the fields the first one left in
  // the runner.
  TatScript* global = AddPascal("uses BasLib;\nbegin\n  result := Secret;\nend\n", "UsesSecret");
  EXPECT_EQ(
      RunUnit(global).toStdString(),
      std::string(
          "error 3,19: Unit UsesSecret: Unknown identifier or variable is not declared: 'Secret'"));
}

TEST_F(BasicUnits, BasicUsesBasic) {
  FRunner.AddBasic(QString::fromLatin1(BasicLibrary), QStringLiteral("BasLib"));
  // Reaches the library through Imports instead of Uses. AddTo raises t from 1 to 3 and Total from
  // 0 to 2.
  TatScript* user = FRunner.AddBasic(
      QStringLiteral("Imports BasLib\nDim t = 1\nAddTo(t, 2)\nMain = t & \",\" & Total\n"));
  EXPECT_EQ(RunUnit(user).toStdString(), std::string("\"3,2\""));
}

}  // namespace
}  // namespace orv
