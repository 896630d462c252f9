// The exec hook called by the clock (an interval set): it reaches loops and recursions that run
// on the machine's fast paths, so a host that halts from its hook ends scripts that would never
// end, and scripts that do end give the results they give without the hook.

#include "languages/basic/basic_script.h"
#include "languages/pascal/pascal_script.h"
#include "platform/classes/strings.h"
#include "source/core/script.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "tests/case_names.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

struct TTimedHookCase {
  const char* Name;
  TScriptLanguage Language;
  const char* Source;
};
ORV_CASE_PRINTS_ITS_NAME(TTimedHookCase)

// Counts its calls and halts the machine at the first.
struct THaltingHook : public TObject {
  int Calls = 0;
  void Exec(TObject* ASender) {
    ++Calls;
    static_cast<TatVirtualMachine*>(ASender)->Halt();
  }
};

// The scripter's script in the language, compiled from the source and made current.
TatScript* Load(TatScripter& AScripter, TScriptLanguage ALanguage, const char* ASource) {
  TatScript* script =
      ALanguage == slPascal ? AScripter.CurrentScript() : AScripter.AddScript(ALanguage);
  TStringList lines;
  lines.SetText(QString::fromUtf8(ASource));
  script->SetSourceCode(&lines);
  AScripter.SetCurrentScript(script);
  script->Compile();
  return script;
}

class TimedExecHook : public ::testing::TestWithParam<TTimedHookCase> {
protected:
  TimedExecHook() {
    RegisterPascalScript();
    RegisterBasicScript();
  }
};

TEST_P(TimedExecHook, HaltsAScriptThatNeverEnds) {
  const TTimedHookCase& c = GetParam();
  TatScripter scripter(nullptr);
  TatVirtualMachine* machine = Load(scripter, c.Language, c.Source)->VirtualMachine();
  THaltingHook hook;
  machine->OnExecHook = Bind<&THaltingHook::Exec>(&hook);
  machine->SetExecHookInterval(1);
  machine->SetCallExecHookEvent(true);
  try {
    scripter.Execute();
  } catch (const Exception&) {
    // A halted run may end with an error of its own; what counts is that it ended.
  }
  EXPECT_EQ(hook.Calls, 1);
  EXPECT_FALSE(machine->Running());
}

INSTANTIATE_TEST_SUITE_P(
    Loops, TimedExecHook,
    ::testing::Values(
        TTimedHookCase{"WhileLoopOfNumbers", slPascal,
                       "var i;\nbegin\n  i := 0;\n  while i >= 0 do i := i + 1;\nend;\n"},
        TTimedHookCase{"ForLoopProgram", slPascal,
                       "var i, s;\nbegin\n  s := 0;\n  for i := 1 to 4000000000000 do\n"
                       "    s := s + i mod 7;\nend;\n"},
        TTimedHookCase{"ForLoopOverAnArray", slPascal,
                       "var i, a;\nbegin\n  a := VarArrayCreate([0, 9], 12);\n"
                       "  for i := 1 to 4000000000000 do\n    a[i mod 10] := i;\nend;\n"},
        TTimedHookCase{"RepeatUntil", slPascal,
                       "var i;\nbegin\n  i := 0;\n  repeat\n    i := i + 1;\n"
                       "  until i < 0;\nend;\n"},
        TTimedHookCase{"LoopInARoutine", slPascal,
                       "function Spin(n: Integer): Integer;\nvar i;\nbegin\n  i := 0;\n"
                       "  while i < n do i := i + 1 - 1;\n  Result := i;\nend;\n"
                       "begin\n  Result := Spin(10);\nend;\n"},
        TTimedHookCase{"Recursion", slPascal,
                       "function Fib(n);\nbegin\n  if n < 2 then Result := n\n"
                       "  else Result := Fib(n - 1) + Fib(n - 2);\nend;\n"
                       "begin\n  Result := Fib(90);\nend;\n"},
        TTimedHookCase{"BasicDoLoop", slBasic,
                       "Dim i\ni = 0\nDo While i >= 0\n  i = i + 1\nLoop\n"},
        TTimedHookCase{"BasicForNext", slBasic,
                       "Dim i, s\ns = 0\nFor i = 1 To 4000000000000\n  s = s + i Mod 7\nNext\n"}),
    test::CaseName());

// A timed hook that is not yet due leaves the results as they are without any hook.
TEST(TimedExecHookResults, AreTheResultsWithoutTheHook) {
  RegisterPascalScript();
  const char* source =
      "function Sum(n: Integer): Integer;\nvar i, s;\nbegin\n  s := 0;\n"
      "  for i := 1 to n do\n    if i mod 3 = 0 then s := s + i * 2 else s := s - 1;\n"
      "  Result := s;\nend;\n"
      "var k, t;\nbegin\n  t := 0;\n  k := 0;\n  repeat\n    k := k + 1;\n"
      "    t := t + Sum(k) - Abs(-k mod 7);\n  until k >= 300;\n  Result := t;\nend;\n";
  Variant results[2];
  for (int hooked = 0; hooked < 2; ++hooked) {
    TatScripter scripter(nullptr);
    TatScript* script = Load(scripter, slPascal, source);
    int calls = 0;
    if (hooked) {
      TatVirtualMachine* machine = script->VirtualMachine();
      machine->OnExecHook = TNotifyEvent(
          [](TObject* ASelf, TObject*) { ++*reinterpret_cast<int*>(ASelf); },
          reinterpret_cast<TObject*>(&calls));
      machine->SetExecHookInterval(1000000);
      machine->SetCallExecHookEvent(true);
    }
    results[hooked] = scripter.Execute();
    EXPECT_LE(calls, 1) << "called at most once, when the run begins";
  }
  EXPECT_EQ(VarToStr(results[1]), VarToStr(results[0]));
  EXPECT_EQ(VarType(results[1]), VarType(results[0]));
}

}  // namespace
}  // namespace orv
