// Calls of the system library's common routines with their arguments read in place: the same
// results, kinds and errors as the single instructions give (the exec hook on), for variables
// at unit level and in a routine, arguments of every kind and arguments already on the stack.

#include "languages/basic/basic_script.h"
#include "languages/pascal/pascal_script.h"
#include "platform/classes/strings.h"
#include "source/core/script.h"
#include "source/core/script_values.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "source/core/vm_internal.h"
#include "tests/case_names.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Runs each small program twice, on a fresh scripter each time, once with the exec hook off and
// once with it on, and requires the same outcome as text. The hooked run is the reference. After a
// run the script's instructions are searched for fused calls, so a case also fails when the fast
// form is not taken, or is taken where it shouldn't be. One group tests single expressions, the
// other statements in a loop, and both place the code at unit level and inside a routine.
struct THostCallCase {
  const char* Name;
  const char* Expression;  // over s = 'ab cd ', n = -7, i8 = Int64 -7, r = -2.5, a = array [0..1]
  bool Fused;              // the call is taken as one step
};
ORV_CASE_PRINTS_ITS_NAME(THostCallCase)

struct TRunOutcome {
  String Text;  // the result's kind and value, or the error
  int FusedCalls = 0;
  int RunCalls = 0;  // calls taken inside number runs and loop programs
};

// The expression once at unit level (main block) and once over a routine's locals.
String PascalProgram(const char* AExpression, bool AInRoutine) {
  // The subtraction gives -7 from operands too large for 32 bits, so i8 is a small value of the
  // Int64 kind, as the Int64 cases need.
  const String body =
      QStringLiteral("  s := 'ab cd '; n := -7; i8 := 7000000000 - 7000000007; r := -2.5;\n"
                     "  a := VarArrayCreate([0, 1], 12);\n  Result := %1;\n")
          .arg(QLatin1String(AExpression));
  if (!AInRoutine) return QStringLiteral("var s, n, i8, r, a;\nbegin\n%1end;\n").arg(body);
  return QStringLiteral("function Calc: Variant;\nvar s, n, i8, r, a;\nbegin\n%1end;\n"
                        "begin\n  Result := Calc;\nend;\n")
      .arg(body);
}

// The hook is set between compiling and executing, and the counts are taken afterwards, also when
// the run ended in an error. They count instructions and not executions: a call in a loop of
// twelve passes counts once.
TRunOutcome RunOnce(TatScripter& AScripter, TatScript* AScript, bool AHook) {
  TRunOutcome outcome;
  AScript->Compile();
  AScript->VirtualMachine()->SetCallExecHookEvent(AHook);
  try {
    const Variant result = AScripter.Execute();
    // An array (the loop programs' variables) shows each element with its kind.
    outcome.Text = result.IsArray() ? VarDebugText(result)
                                    : VarTypeAsText(VarType(result)) + QLatin1Char(':') +
                                          VarToStr(result);
  } catch (const Exception& E) {
    // An error becomes part of the compared text, so both runs have to raise the same class with
    // the same message, including any position in it.
    outcome.Text = E.ClassName() + QLatin1String(": ") + E.Message();
  }
  for (const TSimplifiedCode* code : AScript->Instructions()) {
    if (code->vFused == FusedHostCall) ++outcome.FusedCalls;
    // These three kinds carry a program of steps, and the host calls within it are counted apart
    // from calls fused on their own.
    if (code->vFused == FusedExpression || code->vFused == FusedExpressionPush ||
        code->vFused == FusedForLoop)
      for (const TRunOp& op : RunProgramOf(code)->Ops)
        if (op.Step == rsHostCall) ++outcome.RunCalls;
  }
  return outcome;
}

class HostCallRunner : public ::testing::Test {
protected:
  HostCallRunner() {
    RegisterPascalScript();
    RegisterBasicScript();
  }
  // A new scripter for each run keeps variables, compiled code and the hook setting of one run out
  // of the next.
  TRunOutcome Run(const String& ASource, bool AHook, TScriptLanguage ALanguage = slPascal) {
    TatScripter scripter(nullptr);
    TatScript* script = ALanguage == slPascal ? scripter.CurrentScript()
                                              : scripter.AddScript(ALanguage);
    TStringList lines;
    lines.SetText(ASource);
    script->SetSourceCode(&lines);
    // Execute runs the current script, so a script added for Basic has to be made current first.
    scripter.SetCurrentScript(script);
    return RunOnce(scripter, script, AHook);
  }
};

// Some plain tests below use this fixture as well; they have no parameter, so they must not call
// GetParam.
class FusedHostCalls : public HostCallRunner,
                       public ::testing::WithParamInterface<THostCallCase> {};

TEST_P(FusedHostCalls, GiveWhatTheSingleInstructionsGive) {
  const THostCallCase& c = GetParam();
  for (const bool inRoutine : {false, true}) {
    const String source = PascalProgram(c.Expression, inRoutine);
    SCOPED_TRACE(source.toStdString());
    const TRunOutcome fused = Run(source, false);
    const TRunOutcome single = Run(source, true);
    EXPECT_EQ(fused.Text.toStdString(), single.Text.toStdString());
    // True needs at least one fused call and false needs none, so a routine that gains a fast form
    // makes its case fail until the flag is changed.
    EXPECT_EQ(fused.FusedCalls > 0, c.Fused);
  }
}

// Several cases reach one value through different kinds: i8 + 9 and r + 4.5 are both index 2, once
// as Int64 and once as a real. NumberOperatorsAfterCalls goes past 32 bits, since 'd' is at
// position 5 and 5 * 2147483647 is 10737418235. Cases such as StrToInt(s) are there for their
// error, which has to match too. The last one is the counterexample that has no fast form.
INSTANTIATE_TEST_SUITE_P(
    Routines, FusedHostCalls,
    ::testing::Values(
        THostCallCase{"LengthOfAText", "Length(s)", true},
        THostCallCase{"LengthOfAnArray", "Length(a)", true},
        THostCallCase{"LengthOfANumber", "Length(n)", true},
        THostCallCase{"LengthOfAConstant", "Length('xyz')", true},
        THostCallCase{"AbsOfIntegers", "Abs(n) + Abs(i8)", true},
        THostCallCase{"AbsOfAReal", "Abs(r)", true},
        THostCallCase{"AbsOfAComputedValue", "Abs(n - 3)", true},
        THostCallCase{"AbsOfAText", "Abs(s)", true},
        THostCallCase{"AbsOfANumberText", "Abs('-4.5')", true},
        THostCallCase{"CopyWithCount", "Copy(s, 2, 3)", true},
        THostCallCase{"CopyToTheEnd", "Copy(s, 4)", true},
        THostCallCase{"CopyOutOfRange", "Copy(s, -5, 2) + '|' + Copy(s, 99, 2) + '|' + "
                                        "Copy(s, 2, -1)", true},
        THostCallCase{"CopyWithInt64Index", "Copy(s, i8 + 9, 2)", true},
        THostCallCase{"CopyWithRealIndex", "Copy(s, r + 4.5, 2)", true},
        THostCallCase{"CopyOfANumber", "Copy(n, 1, 1)", true},
        THostCallCase{"CopyOfACopy", "Copy(Copy(s, 2, 4), 2, 2)", true},
        THostCallCase{"PosFound", "Pos('cd', s)", true},
        THostCallCase{"PosNotFoundOrEmpty", "Pos('x', s) * 10 + Pos('', s)", true},
        THostCallCase{"PosInACopy", "Pos(' ', Copy(s, 2, 5))", true},
        THostCallCase{"PosOfANumber", "Pos(7, n)", true},
        THostCallCase{"TrimAndCase", "UpperCase(Trim(s)) + LowerCase('X') + TrimLeft(' y') + "
                                     "TrimRight('z ')", true},
        THostCallCase{"IntToStrOfIntegers", "IntToStr(n) + IntToStr(i8 * 1000000000)", true},
        THostCallCase{"IntToStrOfAReal", "IntToStr(r)", true},
        THostCallCase{"StrToIntOfAnInteger", "StrToInt(' $1F') + StrToInt('-12')", true},
        THostCallCase{"StrToIntOfNoInteger", "StrToInt(s)", true},
        THostCallCase{"StrToIntOfAnEmptyText", "StrToInt('')", true},
        THostCallCase{"NumberOperatorsAfterCalls",
                      "Abs(n) * Length(s) - Abs(r) + Pos('d', s) * 2147483647", true},
        THostCallCase{"OverflowAfterACall", "Abs(r) * 1e308 * 10", true},
        THostCallCase{"TextOperatorAfterACall", "Copy(s, 1, 2) + Trim(s) - 1", true},
        THostCallCase{"ResultReadTwice", "Format('%d', [Length(s)])", true},
        THostCallCase{"RoutineWithoutFastForm", "CompareText(s, 'AB CD ')", false}),
    test::CaseName());

// A routine's var parameter holds a reference: the call reads the value it refers to.
TEST_F(FusedHostCalls, ReadTheValueAVarParameterRefersTo) {
  const String source = QStringLiteral(
      "function Measure(var t: string): Integer;\nbegin\n  Result := Length(t) * 100 + "
      "Pos('b', t);\nend;\nvar s;\nbegin\n  s := 'abc';\n  Result := Measure(s);\nend;\n");
  const TRunOutcome fused = Run(source, false);
  EXPECT_EQ(fused.Text, Run(source, true).Text);
  // Length gives 3 and Pos gives 2, so 3 * 100 + 2 is 302; the fixed value guards against both
  // runs being wrong in the same way. The two fused calls are Length and Pos.
  EXPECT_EQ(fused.Text.toStdString(), "Int64:302");
  EXPECT_EQ(fused.FusedCalls, 2);
}

// Errors keep their message and their position (the call's).
TEST_F(FusedHostCalls, RaiseAtTheCallsPosition) {
  // The failing StrToInt stands on the fifth line of the source and Length on the fourth, so an
  // error placed at the start of the statement would be noticed.
  const String source = QStringLiteral(
      "var s;\nbegin\n  s := 'q1';\n  Result := Length(s) +\n    StrToInt(s);\nend;\n");
  const TRunOutcome fused = Run(source, false);
  EXPECT_EQ(fused.Text, Run(source, true).Text);
  EXPECT_TRUE(fused.Text.contains(QStringLiteral("5,"))) << fused.Text.toStdString();
}

// Basic reaches the same routines.
TEST_F(FusedHostCalls, TakeBasicCallsAlike) {
  const String source = QStringLiteral(
      "Dim s = \"ab cd\"\nDim n = -3\nMain = Length(s) + Abs(n) + Pos(\"c\", Copy(s, 2, 9))\n");
  const TRunOutcome fused = Run(source, false, slBasic);
  EXPECT_EQ(fused.Text, Run(source, true, slBasic).Text);
  // Length, Abs, Pos and the Copy nested in it each count once.
  EXPECT_EQ(fused.FusedCalls, 4);
}

// Statements with host calls in a for loop, which linking takes into number runs and the
// loop's program: the same variables and errors as the single instructions, for every kind of
// value the calls get.
struct TRunCallCase {
  const char* Name;
  const char* Statement;  // in "for i := 1 to 12 do", over the variables below
  bool InRun;             // a run takes a call
};
ORV_CASE_PRINTS_ITS_NAME(TRunCallCase)

String LoopProgram(const char* AStatement, bool AInRoutine) {
  const String vars = QStringLiteral("var i, s, t, n, sum, r, a;\n");
  // The result gathers the variables that the statements change, so a value stored in the wrong
  // variable or with the wrong kind shows up even when the statement's own target is right.
  const String body =
      QStringLiteral("  s := 'ab cd 12'; t := ''; n := 0; sum := 0; r := -2.5;\n"
                     "  a := VarArrayCreate([0, 1], 12);\n"
                     "  for i := 1 to 12 do\n    %1;\n  Result := [sum, t, n, s, r];\n")
          .arg(QLatin1String(AStatement));
  if (!AInRoutine) return vars + QStringLiteral("begin\n%1end;\n").arg(body);
  // Both texts go in with one arg call, so a place marker inside the first would not be filled by
  // the second.
  return QStringLiteral("function Calc: Variant;\n%1begin\n%2end;\nbegin\n  Result := Calc;\n"
                        "end;\n")
      .arg(vars, body);
}

class HostCallsInRuns : public HostCallRunner,
                        public ::testing::WithParamInterface<TRunCallCase> {};

TEST_P(HostCallsInRuns, GiveWhatTheSingleInstructionsGive) {
  const TRunCallCase& c = GetParam();
  for (const bool inRoutine : {false, true}) {
    const String source = LoopProgram(c.Statement, inRoutine);
    SCOPED_TRACE(source.toStdString());
    const TRunOutcome fused = Run(source, false);
    const TRunOutcome single = Run(source, true);
    EXPECT_EQ(fused.Text.toStdString(), single.Text.toStdString());
    // False says that no run took a call; it doesn't say that the call was left unfused.
    EXPECT_EQ(fused.RunCalls > 0, c.InRun);
  }
}

// Many cases change their behaviour part way through the twelve passes. Copy(s, 2, 20) takes one
// character off the eight-character text each time, so the last passes work on an empty one.
// Length(s) > i holds for 1 to 7. The real overflows on the second pass, after 2.5e300.
// ErrorInTheLoop fails on the first pass, where the whole of 'ab cd 12' is copied. In the last
// case t starts as text and becomes a number, so the kind seen by Length changes between passes.
INSTANTIATE_TEST_SUITE_P(
    Statements, HostCallsInRuns,
    ::testing::Values(
        TRunCallCase{"NumberCallsOfComputedAndVariableArguments",
                     "sum := sum + Abs(i - 7) + Length(s)", true},
        TRunCallCase{"ConstantArguments", "sum := sum * 2 + Pos('cd', s) + Abs(-3) + Abs(0.5)",
                     true},
        TRunCallCase{"TextResultStored", "t := Copy(s, i mod 5, i div 2)", true},
        TRunCallCase{"TextResultOfATextResult", "t := UpperCase(Copy(s, 2, i))", true},
        TRunCallCase{"TextResultMeasured", "n := n + Length(Copy(s, i, 3)) * Pos(' ', s)", true},
        TRunCallCase{"TextResultIntoItsOwnArgument", "s := Copy(s, 2, 20)", true},
        TRunCallCase{"CallInAComparison", "if Length(s) > i then sum := sum + 1", true},
        TRunCallCase{"ArgumentsOfOtherKinds",
                     "sum := sum + Length(a) + Abs(s) + Length(i) + Pos(i, s)", true},
        TRunCallCase{"NumberTextArgument", "sum := sum + Abs('-4.5') + StrToInt(' $1F')", true},
        TRunCallCase{"RealOverflowAfterACall", "r := Abs(r) * 1e300 * i", true},
        TRunCallCase{"ErrorInTheLoop", "sum := sum + StrToInt(Copy(s, 1, 13 - i))", true},
        TRunCallCase{"TextResultInAnOperator", "t := Copy(s, 1, i) + 'x'", false},
        TRunCallCase{"AppendsToATextVariable", "t := t + '<' + Copy(s, i, 2) + '>'", true},
        TRunCallCase{"AppendsOfVariables", "t := t + IntToStr(i) + s + t", true},
        TRunCallCase{"AppendsOfItsOwnText", "s := s + Copy(s, 1, 1) + Trim(s)", true},
        TRunCallCase{"AppendsToANumber", "n := n + 'a' + IntToStr(i)", true},
        TRunCallCase{"AppendsANumberVariable", "t := t + '=' + i", false},
        TRunCallCase{"AppendsAfterANumberVariable", "t := t + IntToStr(i) + n", true},
        TRunCallCase{"TwoRunsOfTheLoop", "begin t := IntToStr(i * 7); n := n + Length(t) end",
                     true},
        TRunCallCase{"ArgumentTurnsANumberInTheLoop",
                     "begin n := n + Length(t); t := i * 1 + 0 end", true}),
    test::CaseName());

// A var parameter's reference is followed where the run reads the argument in place.
TEST_F(FusedHostCalls, RunsReadWhatAVarParameterRefersTo) {
  const String source = QStringLiteral(
      "procedure Grow(var t: string; var n);\nvar i;\nbegin\n  for i := 1 to 3 do\n"
      "    n := n + Length(t) * 10 + Pos('c', t);\nend;\n"
      "var s, n;\nbegin\n  s := 'abc'; n := 0;\n  Grow(s, n);\n  Result := n;\nend;\n");
  const TRunOutcome fused = Run(source, false);
  EXPECT_EQ(fused.Text, Run(source, true).Text);
  // Each pass adds 3 * 10 + 3, and three passes make 99. Both parameters are references, so the
  // sum also has to be written back through n.
  EXPECT_EQ(fused.Text.toStdString(), "Int64:99");
  EXPECT_GT(fused.RunCalls, 0);
}

// Basic's & appends as Pascal's + does.
TEST_F(FusedHostCalls, RunsAppendBasicTexts) {
  const String source = QStringLiteral(
      "Dim s = \"ab cd\"\nDim t = \"\"\nDim n = 0\nDim i\nFor i = 1 To 6\n"
      "  t = t & \"-\" & Copy(s, i, 2)\n  n = n + Length(t)\nNext\nMain = t & \"/\" & n\n");
  const TRunOutcome fused = Run(source, false, slBasic);
  EXPECT_EQ(fused.Text, Run(source, true, slBasic).Text);
  // The six pieces are 3, 3, 3, 3, 2 and 1 characters long, because Copy runs out of text at the
  // end. The length of t after each pass is 3, 6, 9, 12, 14 and 15, which adds up to 59.
  EXPECT_EQ(fused.Text.toStdString(), "UnicodeString:-ab-b - c-cd-d-/59");
  EXPECT_GT(fused.RunCalls, 0);
}

}  // namespace
}  // namespace orv
