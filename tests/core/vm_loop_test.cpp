// For loops whose body the machine runs as one loop program, and division by constants in
// number runs: the same results, errors and error positions as the single instructions.

#include "source/core/vm_internal.h"
#include "tests/case_names.h"
#include "tests/core/vm_test_machine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orv {
namespace {

struct TOutcome {
  Variant Result;
  String Error;
};

TOutcome RunProgram(const String& ACode, const Variant& AInput, bool AExecHook,
                    bool* AFoundKind = nullptr, uint8_t AKind = 0) {
  TTestMachine m;
  m.Load(ACode);
  m.M->SetCallExecHookEvent(AExecHook);
  TOutcome outcome;
  try {
    outcome.Result = m.M->Execute(AInput);
  } catch (const EatScripterRuntime& E) {
    outcome.Error = E.Message();
  } catch (const Exception& E) {
    outcome.Error = E.ClassName() + QStringLiteral(": ") + E.Message();
  }
  if (AFoundKind) {
    *AFoundKind = false;
    for (const TSimplifiedCode* c : m.Code) *AFoundKind = *AFoundKind || c->vFused == AKind;
  }
  return outcome;
}

// Runs ACode as linked and with the exec hook on (every instruction on its own): the same
// result, or the same error at the same position.
void ExpectLoopSameAsSingleInstructions(const String& ACode, const Variant& AInput) {
  SCOPED_TRACE(ACode.toStdString() + "\ninput=" + VarDebugText(AInput).toStdString());
  const TOutcome fused = RunProgram(ACode, AInput, false);
  const TOutcome single = RunProgram(ACode, AInput, true);
  EXPECT_EQ(fused.Error, single.Error);
  EXPECT_EQ(VarDebugText(fused.Result), VarDebugText(single.Result));
}

// for i := From to To do <body>, over variables 0 (i), 1 (s, the third input), 2 (the final
// value), 3 and 4 (an array of ten elements); the result is [s, i, the array]. %1 is the
// comparison of the loop's test, %2 the step, %3 the body.
const char* const LoopTemplate = R"(
        Prepare 5 'main'
        StoreInput 3
        StoreInput 2
        StoreInput 1
        PushInteger 0
        PushInteger 0
        PushInteger 0
        PushInteger 0
        PushInteger 0
        PushInteger 0
        PushInteger 0
        PushInteger 0
        PushInteger 0
        PushInteger 0
        ArrayOf 10
        StoreVar 4
        PushVar 3
%4
        PushVar 2
        StoreVar 2
 @loop: StoreVar 0
        PushVar 0
        PushVar 2
        %1
        JumpIfFalse @done
%3
 @step: PushInteger %2
        PushVar 0
        OperAdd
        Jump @loop
 @done: PushVar 1
        PushVar 0
        PushVar 4
        ArrayOf 3
        Ret)";

// The program of LoopTemplate; AGlobal puts i and s at unit level, as in a main block, and
// AGlobalArray the array too. APrelude runs before the loop, once variable 3 is read.
String LoopProgram(const char* ABody, int AStep, bool AGlobal, bool AGlobalArray = false,
                   const char* APrelude = "") {
  String code = QString::fromLatin1(LoopTemplate)
                    .arg(QLatin1String(AStep >= 0 ? "OperLE" : "OperGE"))
                    .arg(AStep)
                    .arg(QLatin1String(ABody), QLatin1String(APrelude));
  if (AGlobal) {
    std::vector<const char*> variables{"0", "1"};
    if (AGlobalArray) variables.push_back("4");
    for (const char* slot : variables) {
      code.replace(QStringLiteral("PushVar %1\n").arg(QLatin1String(slot)),
                   QStringLiteral("PushGlobalVar %1\n").arg(QLatin1String(slot)));
      code.replace(QStringLiteral("StoreVar %1\n").arg(QLatin1String(slot)),
                   QStringLiteral("StoreGlobalVar %1\n").arg(QLatin1String(slot)));
    }
    if (AGlobalArray) {
      code.replace(QStringLiteral("PushVarByRef 4\n"), QStringLiteral("PushGlobalVarByRef 4\n"));
      code.replace(QStringLiteral("PushIdxVar 4 "), QStringLiteral("PushGlobalIdxVar 4 "));
      code.replace(QStringLiteral("StoreIdxVar 4 "), QStringLiteral("StoreGlobalIdxVar 4 "));
    }
    code.prepend(QStringLiteral("GlobalPrepare %1\n Jump @main\n @main:")
                     .arg(AGlobalArray ? 5 : 2));
  }
  return code;
}

struct TLoopBody {
  const char* Name;
  const char* Code;
  bool Program;  // linking makes it a loop program
  const char* Prelude = "";
};

// Stores the loop variable's triple into the element it indexes and adds the element to s.
const char* const ElementsAtTheLoopVariable = R"(
        PushVar 0
        PushInteger 3
        OperMul
        PushVar 0
        StoreIdxVar 4 b=1
        PushVar 1
        PushVar 0
        PushIdxVar 4 b=1
        OperAdd
        StoreVar 1)";

const TLoopBody LoopBodies[] = {
    {"one run", R"(
        PushVar 1
        PushVar 0
        PushInteger 3
        OperMul
        OperAdd
        PushInteger 1000003
        OperMod
        StoreVar 1)",
     true},
    {"two runs and an element", R"(
        PushVar 1
        PushVar 0
        OperAdd
        PushInteger 7
        OperSub
        StoreVar 1
        PushVar 0
        PushInteger 2
        OperMul
        PushVar 1
        OperAdd
        PushVar 0
        PushInteger 10
        OperMod
        StoreIdxVar 4 b=1)",
     true},
    {"an element read", R"(
        PushVar 1
        PushVar 0
        PushInteger 10
        OperMod
        PushIdxVar 4 b=1
        OperAdd
        PushVar 0
        OperAdd
        StoreVar 1)",
     true},
    {"elements at the loop variable", ElementsAtTheLoopVariable, true},
    {"elements of a shared array", ElementsAtTheLoopVariable, true, R"(
        PushVar 4
        StoreVar 3)"},
    {"elements read through a reference", R"(
        PushVar 1
        PushVar 0
        PushIdxVar 3 b=1
        OperAdd
        StoreVar 1
        PushVar 0
        PushInteger 1
        OperAdd
        PushVar 0
        StoreIdxVar 4 b=1)",
     true, R"(
        PushVarByRef 4
        StoreVar 3)"},
    {"array replaced by a number", R"(
        PushVar 0
        PushInteger 3
        OperMul
        PushVar 0
        StoreIdxVar 4 b=1
        PushVar 1
        PushVar 0
        PushIdxVar 4 b=1
        OperAdd
        StoreVar 1
        PushVar 0
        PushInteger 5
        OperMul
        PushInteger 1
        OperAdd
        StoreVar 4)",
     true},
    {"final value halved by the body", R"(
        PushVar 1
        PushVar 0
        OperAdd
        PushInteger 1
        OperAdd
        StoreVar 1
        PushVar 2
        PushInteger 2
        OperDiv
        PushInteger 0
        OperAdd
        StoreVar 2)",
     true},

    {"overflowing", R"(
        PushVar 1
        PushVar 1
        OperMul
        PushInteger 3
        OperAdd
        StoreVar 1)",
     true},
    {"loop variable turned real", R"(
        PushVar 1
        PushVar 0
        OperAdd
        PushInteger 1
        OperAdd
        StoreVar 1
        PushVar 0
        PushDouble 0.5
        OperAdd
        PushInteger 0
        OperAdd
        StoreVar 0)",
     true},
    {"divided by the loop variable", R"(
        PushVar 1
        PushInteger 1000
        OperAdd
        PushVar 0
        OperDiv
        StoreVar 1)",
     true},
    {"negated values", R"(
        PushVar 1
        OperNeg
        PushVar 0
        OperNeg
        PushInteger 7
        OperMod
        OperSub
        StoreVar 1)",
     true},
    {"not only runs", R"(
        PushVar 1
        PushVar 0
        PushInteger 3
        OperMul
        OperAdd
        StoreVar 1
        PushString 'x'
        Drop 1)",
     false},
};

ORV_CASE_PRINTS_ITS_NAME(TLoopBody)

class MachineLoopPrograms : public testing::TestWithParam<TLoopBody> {};

// Bounds, steps and starting values the loop programs take and ones they give way on.
TEST_P(MachineLoopPrograms, SameResultsAsSingleInstructions) {
  const TLoopBody& body = GetParam();
  struct {
    Variant From, To, Start;
    int Step;
  } cases[] = {{V(1), V(100), V(0), 1},
               {V(100), V(1), V(5), -3},
               {V(1), V(0), V(0), 1},
               {V(-20), V(20), V(-7), 2},
               {V(1), V(4.5), V(0), 1},
               {V(1.5), V(4), V(0), 1},
               {V(1), V(50), V(2.5), 1},
               {V(1), V(50), V("12"), 1},
               {V(1), V(50), Variant::Null(), 1},
               {I64(INT64_MAX - 3), I64(INT64_MAX), V(0), 1},
               {V(0), V(9), I64(int64_t(1) << 40), 1},
               {V(9), V(0), V(1), -1},
               {V(INT32_MAX - 2), V(INT32_MAX), V(INT32_MAX), 1}};
  const struct {
    bool Global, GlobalArray;
  } forms[] = {{false, false}, {true, false}, {true, true}};
  for (const auto& form : forms) {
    const String code = LoopProgram(body.Code, 1, form.Global, form.GlobalArray, body.Prelude);
    bool found = false;
    RunProgram(code, Args({V(1), V(3), V(0)}), false, &found, FusedForLoop);
    EXPECT_EQ(found, body.Program) << body.Name;
    for (const auto& c : cases) {
      const String stepped =
          LoopProgram(body.Code, c.Step, form.Global, form.GlobalArray, body.Prelude);
      ExpectLoopSameAsSingleInstructions(stepped, Args({c.From, c.To, c.Start}));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Bodies, MachineLoopPrograms, testing::ValuesIn(LoopBodies),
                         test::CaseName());

// A breakpoint on a member of the body stops every pass: the loop program gives way while
// instructions are patched.
TEST(MachineLoopProgramSteps, BreakpointInTheBodyStopsEveryPass) {
  TTestMachine t;
  t.Load(LoopProgram(LoopBodies[0].Code, 1, false));
  const Variant input = Args({V(1), V(25), V(0)});
  const Variant expected = t.M->Execute(input);
  int at = -1;
  for (int k = 0; k < t.Code.Count(); ++k)
    if (t.Code[k]->OpCode == inOperMod) at = k;
  ASSERT_GE(at, 0);
  PatchedInstructions += 1;
  int stops = 0;
  TSimplifiedCodeList copies;
  TSimplifiedCode& saved = *copies.Append(inPrepare);
  saved = *t.Code[at];
  TSimplifiedCode* patched = t.Code[at];
  copies.SetFollowing(patched->Next());
  patched->OpCode = inBreakPoint;
  patched->SetVProc(TMachineProc(
      [](void* AData, TatVirtualMachine*) { ++*static_cast<int*>(AData); }, &stops));
  patched->SetVPointer2(&saved);
  const Variant stopped = t.M->Execute(input);
  *patched = saved;
  PatchedInstructions -= 1;
  EXPECT_EQ(stops, 25);
  EXPECT_EQ(VarDebugText(stopped), VarDebugText(expected));
}

// div and mod by integer constants, which number runs take by multiplying with the divisor's
// reciprocal where dividend and divisor allow it.
TEST(MachineLoopProgramSteps, DivisionByConstantsLikeTheSingleInstructions) {
  const Variant dividends[] = {V(0),          V(1),           V(5),      V(1000002),
                               V(1000003),    V(INT32_MAX),   V(-1),     V(INT32_MIN),
                               I64(int64_t(1) << 31),         I64((int64_t(1) << 32) + 3),
                               I64(INT64_MAX), V(2.5),         V("9"),    Variant::Null()};
  const int64_t divisors[] = {2, 3, 7, 10, 1000003, INT32_MAX, int64_t(1) << 31, 1, -3, 0,
                              int64_t(1) << 40};
  for (const char* op : {"OperDiv", "OperMod"}) {
    for (const int64_t d : divisors) {
      const String code = QStringLiteral(
                              "Prepare 3 'main'\n StoreInput 0\n StoreInput 1\n PushVar 0\n"
                              " PushInteger %1\n %2\n StoreVar 2\n PushVar 2\n Ret")
                              .arg(d)
                              .arg(QLatin1String(op));
      bool found = false;
      RunProgram(code, Args({V(1), V(1)}), false, &found, FusedExpression);
      EXPECT_TRUE(found) << code.toStdString();
      for (const Variant& a : dividends) ExpectLoopSameAsSingleInstructions(code, Args({a, V(0)}));
    }
  }
}

// Every 32-bit dividend in a spread over the range, and the ends, against plain division.
TEST(MachineLoopProgramSteps, ReciprocalDivisionIsExact) {
  const uint32_t divisors[] = {2, 3, 7, 10, 641, 1000003, 65537, 0x7fffffffu, 0x80000000u,
                               0xfffffffbu};
  for (const uint32_t d : divisors) {
    const uint64_t r = RunReciprocal(d);
    auto check = [&](uint32_t a) {
      const uint32_t q = QuickDivide(a, r, d);
      const uint32_t m = QuickModulo(a, r, d);
      ASSERT_EQ(q, a / d) << a << " div " << d;
      ASSERT_EQ(m, a % d) << a << " mod " << d;
    };
    for (uint64_t a = 0; a <= 0xffffffffu; a += 40009) check(uint32_t(a));
    for (uint32_t a : {0u, 1u, d - 1, d, d + 1, 0x7fffffffu, 0x80000000u, 0xffffffffu}) check(a);
  }
}

}  // namespace
}  // namespace orv
