// Edge cases of the instructions, one table or small program per group.

#include "source/core/vm_internal.h"
#include "tests/core/vm_test_machine.h"

#include <gtest/gtest.h>
#include <QStringList>

#include <cmath>

namespace orv {
namespace {

// A routine that applies Op to its two arguments (or one, for unary operators).
String BinaryProgram(const char* AOp) {
  return QStringLiteral("Prepare 2 'main'\n StoreInput 0\n StoreInput 1\n PushVar 0\n PushVar 1\n"
                        " %1\n Ret")
      .arg(QLatin1String(AOp));
}

struct TOperatorCase {
  const char* Op;
  Variant Left, Right, Expected;
};

TEST(MachineInstructions, OperatorResults) {
  const Variant nullValue = Variant::Null();
  const TOperatorCase cases[] = {
      {"OperDiv", V(7), V(-2), V(-3)},
      {"OperMod", V(7), V(-2), V(1)},
      {"OperDiv", V(7.5), V(2), V(4)},  // 7.5 rounds to 8 first
      {"OperDiv", I64(int64_t(1) << 40), V(2), V(0)},  // the low 32 bits of 2^39
      {"OperMod", V(-7), V(2), V(-1)},
      {"OperShl", V(1), V(3), V(8)},
      {"OperShl", V(1), V(31), V(INT32_MIN)},
      {"OperShl", V(1), V(64), V(0)},
      {"OperShl", V(1), V(-1), V(0)},  // the count's low 32 bits: far past 63
      {"OperShr", I64(-1), V(60), V(15)},
      {"OperShr", V(256), V(64), V(0)},
      {"OperOr", Variant(true), Variant(false), V(-1)},
      {"OperOr", V(12), V(10), V(14)},
      {"OperAnd", V(12), V(10), V(8)},
      {"OperXor", V(12), V(10), V(6)},
      {"OperAnd", V(2.5), V(3), V(2)},  // 2.5 rounds to 2
      {"OperConcat", nullValue, V("a"), V("a")},
      {"OperConcat", V(1), V(2.5), V("12.5")},
      {"OperAdd", V(1), V(2), V(3)},
      {"OperAdd", V("a"), V("b"), V("ab")},
      {"OperSub", V(1), V(0.5), V(0.5)},
      {"OperMul", V(6), V(7), V(42)},
      {"OperSlash", V(1), V(4), V(0.25)},
      {"OperExp", V(2), V(10), V(1024.0)},
      {"OperLess", V(1), V(2), Variant(true)},
      {"OperGE", V("b"), V("a"), Variant(true)},
      {"OperLE", V(3), V(2), Variant(false)},
      {"OperGreater", V(2.5), V(2), Variant(true)},
      {"OperEqual", V(2), V(2.0), Variant(true)},
      {"OperNE", V("a"), V("a"), Variant(false)},
  };
  for (const TOperatorCase& c : cases) {
    TTestMachine t;
    SCOPED_TRACE(c.Op);
    const Variant result = t.Run(BinaryProgram(c.Op), Args({c.Left, c.Right}));
    EXPECT_EQ(VarType(result), VarType(c.Expected)) << VarDebugText(result).toStdString();
    EXPECT_EQ(result, c.Expected);
  }
}

TEST(MachineInstructions, UndefinedNumericCasesRaise) {
  struct {
    const char* Op;
    Variant Left, Right;
    const char* ClassName;
  } cases[] = {
      {"OperDiv", V(1), V(0), "EDivByZero"},
      {"OperMod", V(1), V(0), "EDivByZero"},
      {"OperDiv", I64(INT64_MIN), V(-1), "EIntOverflow"},
      {"OperDiv", V(std::nan("")), V(1), "EInvalidOp"},
      {"OperOr", V(1e300), V(1), "EInvalidOp"},
      {"OperShl", V(INFINITY), V(1), "EInvalidOp"},
  };
  for (const auto& c : cases) {
    TTestMachine t;
    SCOPED_TRACE(c.Op);
    const String text = t.RunError(BinaryProgram(c.Op), Args({c.Left, c.Right}));
    EXPECT_TRUE(text.contains(QStringLiteral(" when evaluating instruction %1 ").arg(QLatin1String(c.Op))))
        << text.toStdString();
    EXPECT_EQ(t.M->LastExceptionClassName(), c.ClassName);
  }
}

TEST(MachineInstructions, UnaryOperators) {
  struct {
    const char* Op;
    Variant Value, Expected;
  } cases[] = {
      {"OperNot", V(0), Variant(true)},
      {"OperNot", V(5), Variant(false)},
      {"OperNot", Variant(true), Variant(false)},
      {"OperNot", Variant(false), Variant(true)},
      {"OperNot", V(0.4), Variant(true)},
      {"OperNeg", V(5), V(-5)},
      {"OperNeg", V(2.5), V(-2.5)},
  };
  for (const auto& c : cases) {
    TTestMachine t;
    SCOPED_TRACE(c.Op);
    const String code = QStringLiteral("Prepare 1 'main'\n StoreInput 0\n PushVar 0\n %1\n Ret")
                            .arg(QLatin1String(c.Op));
    EXPECT_EQ(t.Run(code, c.Value), c.Expected);
  }
}

TEST(MachineInstructions, ConstantsAndStackShuffles) {
  TTestMachine t;
  Variant r = t.Run(R"(
    Prepare 0 'main'
    PushConst 0
    PushConst 1
    PushConst 2
    PushConst 3
    PushConst 4
    PushInteger 18446744073709551615 u
    PushDouble 2.5
    ArrayOf 7
    Ret)");
  EXPECT_EQ(r.GetElement({0}), Variant(true));
  EXPECT_EQ(r.GetElement({1}), Variant(false));
  EXPECT_TRUE(r.GetElement({2}).IsNull());
  EXPECT_TRUE(r.GetElement({3}).IsEmpty());
  EXPECT_EQ(VarType(r.GetElement({4})), varByte);
  EXPECT_EQ(r.GetElement({5}), Variant(UINT64_MAX));
  EXPECT_EQ(VarType(r.GetElement({6})), varDouble);

  r = t.Run(R"(
    Prepare 0 'main'
    PushInteger 1
    PushInteger 2
    Duplicate2
    Swap2
    Duplicate
    PushInteger 9
    Drop 1
    ArrayOf 5
    Ret)");
  // 1 2 1 2 -> 1 2 2 1 -> 1 2 2 1 1
  const int expected[] = {1, 2, 2, 1, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r.GetElement({i}), I64(expected[i])) << i;
}

TEST(MachineInstructions, ArrayConstructionAndInitialisation) {
  TTestMachine t;
  Variant r = t.Run("Prepare 0 'main'\n PushInteger 1\n PushInteger 2\n PushInteger 3\n"
                    " ArrayOf 3\n Ret");
  ASSERT_TRUE(r.IsArray());
  EXPECT_EQ(r.GetElement({0}), I64(1));
  EXPECT_EQ(r.GetElement({2}), I64(3));
  // The size stays on the stack below the new array: two results.
  r = t.Run("Prepare 0 'main'\n PushInteger 3\n InitArray\n Ret");
  EXPECT_EQ(r.GetElement({0}), I64(3));
  EXPECT_EQ(r.GetElement({1}).ArrayLowBound(1), 0);
  EXPECT_EQ(r.GetElement({1}).ArrayHighBound(1), 3);
  EXPECT_EQ(t.Run("Prepare 0 'main'\n ArrayOf 0\n Ret").ArrayHighBound(1), -1);
}

TEST(MachineInstructions, SideStackKeepsTheOrderOfTheValuesSaved) {
  TTestMachine t;
  Variant r = t.Run(R"(
    Prepare 0 'main'
    PushInteger 1
    PushInteger 2
    SaveStackValue 2
    PushInteger 3
    LoadStackValue 2
    ArrayOf 3
    Ret)");
  EXPECT_EQ(r.GetElement({0}), I64(3));
  EXPECT_EQ(r.GetElement({1}), I64(1));
  EXPECT_EQ(r.GetElement({2}), I64(2));
  EXPECT_EQ(t.RunError("Prepare 0 'main'\n LoadStackValue 1\n Ret"), "Stack underflow");
}

TEST(MachineInstructions, StringIndexing) {
  TTestMachine t;
  struct {
    const char* Code;
    Variant Expected;
  } loads[] = {
      {"PushInteger 2\n PushIdxVar 0 b=1", V("b")},
      {"PushInteger 5\n PushIdxVar 0 b=1", V("")},
      {"PushInteger 0\n PushIdxVar 0 b=1", V("")},
      // Assigning a string to a character replaces it by the whole string.
      {"PushString 'xy'\n PushInteger 2\n StoreIdxVar 0 b=1\n PushVar 0", V("axyc")},
      {"PushInteger 7\n PushInteger 1\n StoreIdxVar 0 b=1\n PushVar 0", V("7bc")},
      // Out of range: nothing is deleted and the insert is clamped to the ends.
      {"PushString 'z'\n PushInteger 9\n StoreIdxVar 0 b=1\n PushVar 0", V("abcz")},
      {"PushString 'z'\n PushInteger -4\n StoreIdxVar 0 b=1\n PushVar 0", V("zabc")},
  };
  for (const auto& c : loads) {
    SCOPED_TRACE(c.Code);
    EXPECT_EQ(t.Run(QStringLiteral("Prepare 1 'main'\n StoreVarString 0 'abc'\n %1\n Ret")
                        .arg(QLatin1String(c.Code))),
              c.Expected);
  }
  EXPECT_EQ(t.RunError("Prepare 1 'main'\n StoreVarString 0 'abc'\n PushInteger 1\n"
                       " PushInteger 1\n PushIdxVar 0 b=2\n Ret"),
            "String variable has only one dimension");
  EXPECT_EQ(t.RunError("Prepare 1 'main'\n StoreVarString 0 'abc'\n PushString 'q'\n"
                       " PushInteger 1\n PushInteger 1\n StoreIdxVar 0 b=2\n Ret"),
            "String variable has only one dimension");
  EXPECT_EQ(t.RunError("Prepare 1 'main'\n StoreVarInteger 0 5\n PushInteger 1\n"
                       " PushIdxVar 0 b=1\n Ret"),
            "Variable is not an array");
  EXPECT_EQ(t.RunError("Prepare 1 'main'\n PushInteger 1\n PushInteger 1\n"
                       " StoreIdxVar 0 b=1\n Ret"),
            "Variable is not an array");
}

TEST(MachineInstructions, ArraysOfArraysTakeTheirIndexesLevelByLevel) {
  // outer[0] is a 2x2 array: outer[0][1, 1] uses one index at the first level, two at the next.
  Variant inner = VarArrayCreate({0, 1, 0, 1}, varVariant);
  inner.PutElement({1, 1}, V("in"));
  inner.PutElement({0, 1}, V("other"));
  const Variant outer = VarArrayOf({inner});
  TTestMachine t;
  t.Load(R"(
    Prepare 1 'main'
    StoreInput 0
    PushString 'new'
    PushInteger 0
    PushInteger 0
    PushInteger 1
    StoreIdxVar 0 b=3
    PushInteger 0
    PushInteger 1
    PushInteger 1
    PushIdxVar 0 b=3
    PushInteger 0
    PushInteger 0
    PushInteger 1
    PushIdxVar 0 b=3
    Ret)");
  Variant r = t.M->Execute(Args({outer}));
  EXPECT_EQ(r.GetElement({0}), V("in"));
  EXPECT_EQ(r.GetElement({1}), V("new"));
  // The caller's array is a value: unchanged.
  EXPECT_EQ(outer.GetElement({0}).GetElement({0, 1}), V("other"));
}

TEST(MachineInstructions, GlobalIndexedAccess) {
  TTestMachine t;
  Variant r = t.Run(R"(
        GlobalPrepare 1
        PushInteger 2
        InitArray
        StoreGlobalVar 0
        Drop 1
        Jump @main
 @main: Prepare 0 'main'
        PushString 'x'
        PushInteger 2
        StoreGlobalIdxVar 0 b=1
        PushInteger 2
        PushGlobalIdxVar 0 b=1
        Ret)");
  EXPECT_EQ(r, V("x"));
}

TEST(MachineInstructions, StoresLoadsAndReferences) {
  TTestMachine t;
  // A by-reference argument: stores through it reach the caller's variable.
  Variant r = t.Run(R"(
 @main: Prepare 2 'main'
        StoreVarInteger 0 1
        PushVarByRef 0
        Call @p b=1
        PushVar 0
        PushVar 1
        ArrayOf 2
        Ret
 @p:    Prepare 1 'p'
        StoreVarRefInteger -1 42
        PushVar -1
        StoreVar 0
        CopyVarRef 0 -1
        StoreVarRefString -1 'textvar' len=4
        Ret)");
  EXPECT_EQ(r.GetElement({0}), V("text"));
  EXPECT_TRUE(r.GetElement({1}).IsNull());

  r = t.Run(R"(
        Prepare 4 'main'
        StoreVarDouble 0 2.5
        StoreVarString 1 'abcdef' len=3
        StoreVarConst 2 b=0
        CopyVar 0 3
        PushVar 0
        PushVar 1
        PushVar 2
        PushVar 3
        ArrayOf 4
        Ret)");
  EXPECT_EQ(r.GetElement({0}), V(2.5));
  EXPECT_EQ(r.GetElement({1}), V("abc"));
  EXPECT_EQ(r.GetElement({2}), Variant(true));
  EXPECT_EQ(r.GetElement({3}), V(2.5));

  r = t.Run(R"(
        GlobalPrepare 2
        Jump @main
 @main: Prepare 0 'main'
        PushInteger 5
        StoreGlobalVar 0
        CopyGlobalVar 0 1
        PushGlobalVarByRef 1
        Call @p b=1
        PushGlobalVar 1
        Ret
 @p:    Prepare 0 'p'
        StoreVarRefConst -1 b=2
        Ret)");
  EXPECT_TRUE(r.IsNull());
  EXPECT_EQ(t.M->Slot(0), I64(5));
}

TEST(MachineInstructions, CaseTests) {
  struct {
    const char* Test;
    Variant Selector;
    bool Jumps;
  } cases[] = {
      {"PushInteger 5\n VarTest @yes 0 b=1", V(5), true},
      {"PushInteger 5\n VarTest @yes 0 b=0", V(5), false},
      {"VarTestInteger @yes 0 7 b=1", V(7), true},
      {"VarTestInteger @yes 0 7 b=1", V(7.0), true},
      {"VarTestInteger @yes 0 7 b=1", V(8), false},
      {"VarTestDouble @yes 0 2.5 b=1", V(2.5), true},
      {"VarTestString @yes 0 'abcX' len=3 b=1", V("abc"), true},
      {"VarTestString @yes 0 'abcX' len=3 b=1", V("abcX"), false},
      {"VarTestVar @yes 0 1 b=0", V(1), true},
      {"VarTestVar @yes 0 1 b=1", V(2), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Test);
    TTestMachine t;
    const String code = QStringLiteral(R"(
        Prepare 2 'main'
        StoreInput 0
        StoreVarInteger 1 2
        %1
        PushString 'no'
        Ret
 @yes:  PushString 'yes'
        Ret)")
                            .arg(QLatin1String(c.Test));
    EXPECT_EQ(t.Run(code, c.Selector), V(c.Jumps ? "yes" : "no"));
  }
}

TEST(MachineInstructions, ShortCircuitTestsKeepTheValue) {
  TTestMachine t;
  const char* code = R"(
        Prepare 1 'main'
        StoreInput 0
        PushVar 0
        TestIfFalse @end
        Drop 1
        PushString 'second'
 @end:  Ret)";
  EXPECT_EQ(t.Run(code, Variant(false)), Variant(false));
  EXPECT_EQ(t.Run(code, Variant(true)), V("second"));
  EXPECT_EQ(t.Run(R"(
        Prepare 0 'main'
        PushConst 0
        TestIfTrue @end
        PushString 'not reached'
 @end:  Ret)"),
            Variant(true));
}

// ---- Protected blocks -----------------------------------------------------------------------

TEST(MachineProtectedBlocks, ErrorInsideTryExceptReachesTheExceptPartUnwrapped) {
  TTestMachine t;
  String seen;
  t.Bind("Seen", [&](TatVirtualMachine* M) {
    seen = M->LastExceptionClassName() + QLatin1Char(':') + M->LastExceptionMessage();
  });
  Variant r = t.Run(R"(
 @main: Prepare 1 'main'
        TryExcept @x @e
        PushInteger 1
        Call @f
        StoreVar 0
 @x:    CallClassProc 'Seen'
        PushString 'caught'
        StoreVar 0
 @e:    PushVar 0
        Ret
 @f:    Prepare 0 'f'
        PushInteger 1
        PushInteger 0
        OperDiv
        Ret)");
  EXPECT_EQ(r, V("caught"));
  EXPECT_EQ(seen, "EDivByZero:Division by zero");
  EXPECT_EQ(t.M->InTryExcept(), 0);
}

TEST(MachineProtectedBlocks, NormalEndOfTryExceptSkipsTheExceptPart) {
  TTestMachine t;
  EXPECT_EQ(t.Run(R"(
        Prepare 1 'main'
        StoreVarString 0 'plain'
        TryExcept @x @e
        PushInteger 1
        Drop 1
 @x:    PushString 'caught'
        StoreVar 0
 @e:    PushVar 0
        Ret)"),
            V("plain"));
}

TEST(MachineProtectedBlocks, LaterErrorOutsideTheBlockIsWrappedAgain) {
  TTestMachine t;
  const String text = t.RunError(R"(Prepare 0 'main'
 TryExcept @x @e
 PushInteger 1
 PushInteger 0
 OperDiv
 @x: PushInteger 2
 Drop 1
 @e: PushInteger 1
 PushInteger 0
 OperMod
 Ret)");
  EXPECT_EQ(text,
            "Division by zero when evaluating instruction OperMod ($0,$0,$0,$0,'').\r\n"
            "Stack content is: [].\r\nSource position: 10,1");
}

TEST(MachineProtectedBlocks, ErrorInTheExceptPartIsWrapped) {
  TTestMachine t;
  const String text = t.RunError(R"(Prepare 0 'main'
 TryExcept @x @e
 ExecFun
 @x: PushInteger 1
 PushInteger 0
 OperDiv
 @e: Ret)");
  EXPECT_TRUE(text.startsWith("Division by zero when evaluating instruction OperDiv"))
      << text.toStdString();
  EXPECT_TRUE(text.endsWith("Source position: 6,1")) << text.toStdString();
}

TEST(MachineProtectedBlocks, ExitInsideTryFinallyRunsTheFinallyPartThenLeaves) {
  TTestMachine t;
  Variant r = t.Run(R"(
        GlobalPrepare 1
        Jump @main
 @main: Prepare 0 'main'
        TryFinally @f @e
        PushString 'result'
        Ret
        PushString 'not reached'
 @f:    PushString 'finally ran'
        StoreGlobalVar 0
 @e:    PushString 'after the block'
        Ret)");
  EXPECT_EQ(r, V("result"));
  EXPECT_EQ(t.M->Slot(0), V("finally ran"));
}

TEST(MachineProtectedBlocks, ErrorPassesThroughTheFinallyPartAndNamesTheFailingInstruction) {
  TTestMachine t;
  const String text = t.RunError(R"(GlobalPrepare 1
 Jump @main
 @main: Prepare 0 'main'
 TryFinally @f @e
 PushInteger 7
 PushInteger 0
 OperDiv
 @f: PushString 'finally ran'
 StoreGlobalVar 0
 @e: Ret)");
  EXPECT_EQ(text,
            "Division by zero when evaluating instruction OperDiv ($0,$0,$0,$0,'').\r\n"
            "Stack content is: [UnicodeString:finally ran].\r\nSource position: 7,1");
}

TEST(MachineProtectedBlocks, JumpOutOfNestedBlocksClosesEachOne) {
  // A loop whose body is a try/finally inside a try/except; "break" at the second pass jumps
  // out of both blocks: both finally counters still count, and the loop ends there.
  TTestMachine t;
  Variant r = t.Run(R"(
        GlobalPrepare 1
        PushInteger 0
        StoreGlobalVar 0
        Jump @main
 @main: Prepare 1 'main'
        StoreVarInteger 0 0
 @loop: PushVar 0
        PushInteger 3
        OperLess
        JumpIfFalse @after
        TryExcept @x @e
        TryFinally @fin @fe
        PushVar 0
        PushInteger 1
        OperEqual
        JumpIfTrue @after
 @fin:  PushGlobalVar 0
        PushInteger 1
        OperAdd
        StoreGlobalVar 0
 @fe:   PushInteger 0
        Drop 1
 @x:    PushString 'no error here'
        Drop 1
 @e:    PushVar 0
        PushInteger 1
        OperAdd
        StoreVar 0
        Jump @loop
 @after: PushGlobalVar 0
        PushVar 0
        ArrayOf 2
        Ret)");
  EXPECT_EQ(r.GetElement({0}), I64(2));  // the finally part ran at both passes
  EXPECT_EQ(r.GetElement({1}), I64(1));  // and the loop stopped at the second
  EXPECT_EQ(t.M->InTryExcept(), 0);
}

TEST(MachineProtectedBlocks, ContinueJumpsBackAfterTheFinallyPart) {
  TTestMachine t;
  Variant r = t.Run(R"(
        Prepare 2 'main'
        StoreVarInteger 0 0
        StoreVarInteger 1 0
 @loop: PushVar 0
        PushInteger 1
        OperAdd
        StoreVar 0
        PushVar 0
        PushInteger 3
        OperGreater
        JumpIfTrue @after
        TryFinally @fin @fe
        Jump @loop
 @fin:  PushVar 1
        PushInteger 10
        OperAdd
        StoreVar 1
 @fe:   PushString 'not reached'
        Ret
 @after: PushVar 1
        Ret)");
  EXPECT_EQ(r, I64(30));
}

// ---- Host calls without a registry -------------------------------------------------------------

class THostObject : public TObject {};

TEST(MachineHostCalls, ArgumentsIndexesAndPropertyAssignment) {
  THostObject object;
  const int handle = ObjectToHandle(&object);
  TTestMachine t;
  struct TSeen {
    int Count = -1;
    Variant Arg0, Index0, Index1;
    TObject* Object = nullptr;
  } seen;
  auto record = [&](TatVirtualMachine* M) {
    seen.Count = M->InputArgCount();
    seen.Object = M->CurrentObject();
    if (seen.Count > 0) seen.Arg0 = M->GetInputArg(0);
    seen.Index0 = M->GetArrayIndex(0);
    seen.Index1 = M->GetArrayIndex(1);
  };
  t.Bind("Prop", record);
  t.Load(QStringLiteral(R"(
        Prepare 0 'main'
        PushInteger 5
        PushInteger %1
        PushInteger 2
        PushInteger 3
        CallProc 'Prop' i1=2 b=255 m=late:set
        Ret)")
             .arg(handle));
  t.M->Execute();
  EXPECT_EQ(seen.Count, 255);
  EXPECT_EQ(seen.Arg0, I64(5));
  EXPECT_EQ(seen.Object, &object);
  EXPECT_EQ(seen.Index0, I64(2));
  EXPECT_EQ(seen.Index1, I64(3));
}

TEST(MachineHostCalls, TypedReadersAndTheOutputSlot) {
  TTestMachine t;
  Variant seen[4];
  t.Bind("Read", [&](TatVirtualMachine* M) {
    seen[0] = Variant(M->GetInputArgAsBoolean(0));
    seen[1] = Variant(M->GetInputArgAsBoolean(1));
    seen[2] = Variant(M->GetInputArgAsString(2));
    seen[3] = Variant(M->GetInputArgAsInteger(3));
  });
  t.Bind("Nothing", [](TatVirtualMachine*) {});
  Variant r = t.Run(R"(
        Prepare 0 'main'
        PushString '0'
        PushString '2'
        PushConst 2
        PushString '3,5'
        CallClassProc 'Read' b=4
        PushInteger 99
        Drop 1
        CallClassProc 'Nothing'
        PushOutput 0
        Ret)");
  EXPECT_EQ(seen[0], Variant(false));
  EXPECT_EQ(seen[1], Variant(true));
  EXPECT_EQ(seen[2], V(""));
  EXPECT_EQ(seen[3], V(4));
  // A routine that returns nothing gives Null, never what the slot held before.
  EXPECT_TRUE(r.IsNull());
}

TEST(MachineHostCalls, ByReferenceArguments) {
  TTestMachine t;
  t.Bind("Inc", [](TatVirtualMachine* M) {
    M->SetInputArg(0, M->GetInputArg(0) + Variant(1));
    M->SetInputArgIfByRef(1, V("ignored"));
  });
  t.Bind("Bad", [](TatVirtualMachine* M) { M->SetInputArg(1, V(0)); });
  EXPECT_EQ(t.Run(R"(
        Prepare 1 'main'
        StoreVarInteger 0 41
        PushVarByRef 0
        PushInteger 7
        CallClassProc 'Inc' b=2
        PushVar 0
        Ret)"),
            I64(42));
  EXPECT_EQ(t.RunError(R"(Prepare 1 'main'
        PushVarByRef 0
        PushInteger 7
        CallClassProc 'Bad' b=2
        Ret)"),
            "Method expects argument 1 as variable reference");
}

TEST(MachineHostCalls, WithObjectServesTheNextAccessOnlyAndLeavesTheCodeAsItWas) {
  THostObject first, second;
  TTestMachine t;
  std::vector<TObject*> seen;
  t.Bind("Who", [&](TatVirtualMachine* M) { seen.push_back(M->CurrentObject()); });
  t.Load(QStringLiteral(R"(
        Prepare 1 'main'
        PushInteger %1
        StoreVar 0
        WithObject 0
        CallProc 'Who' m=late:call
        PushInteger %2
        CallProc 'Who' m=late:call
        Ret)")
             .arg(ObjectToHandle(&first))
             .arg(ObjectToHandle(&second)));
  t.M->Execute();
  t.M->Execute();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], &first);
  EXPECT_EQ(seen[1], &second);
  EXPECT_EQ(seen[2], &first);
  EXPECT_EQ(seen[3], &second);
  for (TSimplifiedCode* code : t.Code) {
    if (code->OpCode == inCallProc) {
      EXPECT_EQ(code->vPointer, nullptr);
    }
  }
}

TEST(MachineHostCalls, MemberOfANilObjectIsARuntimeError) {
  TTestMachine t;
  bool freed = false;
  t.Bind("Length", [](TatVirtualMachine*) {});
  t.Bind("Free", [&](TatVirtualMachine*) { freed = true; });
  // A bound member (class 0, member 1, getter) on the value 0.
  EXPECT_EQ(t.RunError("Prepare 0 'main'\n PushInteger 0\n CallProc 'Length' m=5\n Ret"),
            "Object or Record required to access property: 'Length'.\r\nSource position: 3,1");
  EXPECT_EQ(t.RunError("Prepare 0 'main'\n PushInteger 0\n CallProc 'Length' m=7 s=1\n Ret"),
            "Object or Record required to access method: 'Length'.\r\nSource position: 3,1");
  // A dead handle is no object either.
  EXPECT_EQ(t.RunError("Prepare 0 'main'\n PushInteger 123456\n CallProc 'Length' m=5\n Ret"),
            "Object or Record required to access property: 'Length'.\r\nSource position: 3,1");
  // Free on nil does nothing harmful, as in the class library.
  EXPECT_EQ(t.RunError("Prepare 0 'main'\n PushInteger 0\n CallProc 'Free' m=7 s=1\n Ret"), "");
  EXPECT_TRUE(freed);
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// A result with the elements of a one-dimensional array spelled out.
String ResultText(const Variant& AValue) {
  if (!AValue.IsArray() || AValue.ArrayDimCount() != 1) return VarDebugText(AValue);
  QStringList elements;
  for (int i = AValue.ArrayLowBound(1); i <= AValue.ArrayHighBound(1); ++i)
    elements << ResultText(AValue.GetElement({i}));
  return u'[' + elements.join(QStringLiteral(", ")) + u']';
}

// Runs a program once as linked and once with the exec hook on (every instruction on its own)
// and expects the same result or the same error.
void ExpectSameAsSingleInstructions(const String& ACode, const Variant& AInput) {
  SCOPED_TRACE(ACode.toStdString() + " input=" + VarDebugText(AInput).toStdString());
  TTestMachine fused, single;
  Variant r1, r2;
  String e1, e2;
  try { r1 = fused.Run(ACode, AInput); } catch (const Exception& E) {
    e1 = E.ClassName() + QStringLiteral(": ") + E.Message();
  }
  single.Load(ACode);
  single.M->SetCallExecHookEvent(true);
  try { r2 = single.M->Execute(AInput); } catch (const Exception& E) {
    e2 = E.ClassName() + QStringLiteral(": ") + E.Message();
  }
  EXPECT_EQ(e1.toStdString(), e2.toStdString());
  // Whatever ended the run, no call is left open.
  EXPECT_EQ(fused.M->DebugStackLevel(), 0);
  EXPECT_EQ(VarType(r1), VarType(r2));
  if (e1.isEmpty()) {
    EXPECT_EQ(ResultText(r1).toStdString(), ResultText(r2).toStdString());
  }
}

// Where the variables of a fused sequence live: all in the routine's frame, all at unit level,
// or mixed (the left operand at unit level, the right one and the result local).
enum TVariableScope { vsLocal, vsGlobal, vsMixed };

// The head of a program whose variables 0 and 1 hold the two inputs in AScope; variable 2 is
// free for a result.
String ScopedProgramHead(TVariableScope AScope) {
  if (AScope == vsLocal) return QStringLiteral("Prepare 3 'main'\n StoreInput 0\n StoreInput 1\n");
  return QStringLiteral("GlobalPrepare 3\n Jump @main\n @main: Prepare 3 'main'\n StoreInput 0\n"
                        " StoreInput 1\n PushVar 0\n StoreGlobalVar 0\n PushVar 1\n"
                        " StoreGlobalVar 1\n");
}
// The instruction that pushes (or stores) variable ASlot of a program made by ScopedProgramHead:
// AInstruction is the local form, its global form names "Global" after Push or Store.
String ScopedVar(TVariableScope AScope, const char* AInstruction, int ASlot) {
  const bool global = AScope == vsGlobal || (AScope == vsMixed && ASlot == 0);
  String name = QLatin1String(AInstruction);
  if (global) name.replace(QStringLiteral("Push"), QStringLiteral("PushGlobal"))
                  .replace(QStringLiteral("Store"), QStringLiteral("StoreGlobal"));
  return QStringLiteral(" %1 %2\n").arg(name).arg(ASlot);
}

// Sequences the machine may take as one step give what the single instructions give.
TEST(MachineFusedSequences, SameResultsAsSingleInstructions) {
  const char* ops[] = {"OperAdd", "OperSub",   "OperMul", "OperLess", "OperGE",
                       "OperEqual", "OperNE", "OperDiv", "OperMod"};
  const Variant values[] = {V(3), I64(-7), V(2.5), I64(INT64_MAX), V(INT32_MAX), V(0), V("4"), Variant::Null()};
  for (const char* op : ops) {
    for (const Variant& a : values) {
      for (const Variant& b : values) {
        // Forms: the left operand pushed by PushVar (a three-instruction sequence) or already on
        // the stack (two instructions); the right one a variable or a constant; the result
        // pushed, stored, or (comparisons) jumped on; the variables local, global or mixed.
        for (int form = 0; form < 36; ++form) {
          const bool onStack = form & 1;
          const bool constant = form & 2;
          const int tail = (form >> 2) % 3;
          const auto scope = TVariableScope(form / 12);
          if (tail == 2 && QByteArray(op).startsWith("OperD")) continue;
          String code = ScopedProgramHead(scope) + ScopedVar(scope, "PushVar", 0);
          if (onStack) code += QStringLiteral(" Duplicate\n Drop 1\n");
          code += constant ? QStringLiteral(" PushInteger 5\n") : ScopedVar(scope, "PushVar", 1);
          code += QStringLiteral(" %1\n").arg(QLatin1String(op));
          if (tail == 1) code += ScopedVar(scope, "StoreVar", 2) + ScopedVar(scope, "PushVar", 2);
          if (tail == 2) code += QStringLiteral(" JumpIfFalse @no\n PushString 'yes'\n Ret\n @no: PushString 'no'\n");
          code += QStringLiteral(" Ret");
          ExpectSameAsSingleInstructions(code, Args({a, b}));
        }
      }
    }
  }
}

// Appends to a string variable and element reads and writes with the index in a variable, local
// and global, over values the fast paths take and values they leave alone.
TEST(MachineFusedSequences, AppendsAndElementAccessLikeTheSingleInstructions) {
  const Variant values[] = {V("ab"), V(3), V(2.5), Variant::Null(), V(""), I64(1), V(0)};
  for (const auto scope : {vsLocal, vsGlobal, vsMixed}) {
    for (const Variant& a : values) {
      for (const Variant& b : values) {
        // s := s + 'xy' twice, then s := s & 'z'.
        String code = ScopedProgramHead(scope);
        for (const char* op : {"OperAdd", "OperAdd", "OperConcat"})
          code += ScopedVar(scope, "PushVar", 0) + QStringLiteral(" PushString 'xy'\n %1\n")
                      .arg(QLatin1String(op)) + ScopedVar(scope, "StoreVar", 0);
        code += ScopedVar(scope, "PushVar", 0) + QStringLiteral(" Ret");
        ExpectSameAsSingleInstructions(code, Args({a, b}));

        // v := [10, 20, 30]; v[i] := v[i] + 1 with i the second input; the result is v.
        String access = ScopedProgramHead(scope);
        access += QStringLiteral(" PushInteger 10\n PushInteger 20\n PushInteger 30\n ArrayOf 3\n") +
                  ScopedVar(scope, "StoreVar", 0);
        access += ScopedVar(scope, "PushVar", 1) + ScopedVar(scope, "PushIdxVar", 0);
        access += QStringLiteral(" PushInteger 1\n OperAdd\n") + ScopedVar(scope, "PushVar", 1) +
                  ScopedVar(scope, "StoreIdxVar", 0);
        access += ScopedVar(scope, "PushVar", 0) + QStringLiteral(" Ret");
        ExpectSameAsSingleInstructions(access, Args({a, b}));
      }
    }
  }
}

// A program made by ScopedProgramHead followed by ABody, whose variable instructions name
// variables 0 to 2 in their local form.
String ScopedProgram(TVariableScope AScope, const String& ABody) {
  String code = ScopedProgramHead(AScope);
  for (const String& line : ABody.split(u'\n')) {
    const String trimmed = line.trimmed();
    const bool variable = trimmed.startsWith(QLatin1String("PushVar")) ||
                          trimmed.startsWith(QLatin1String("StoreVar")) ||
                          trimmed.startsWith(QLatin1String("PushIdxVar")) ||
                          trimmed.startsWith(QLatin1String("StoreIdxVar"));
    if (!variable) {
      code += u' ' + trimmed + u'\n';
      continue;
    }
    const String name = trimmed.section(u' ', 0, 0);
    const int slot = trimmed.section(u' ', 1, 1).toInt();
    const String rest = trimmed.section(u' ', 2);
    code += ScopedVar(AScope, name.toLatin1().constData(), slot).chopped(1) +
            (rest.isEmpty() ? String() : u' ' + rest) + u'\n';
  }
  code.chop(1);
  return code;
}

// Runs of number instructions taken as one step (stored, stored into an element, jumped on, or
// pushed) give what the single instructions give, over integers, reals, overflow, zero divisors,
// strings and Null, with local, global and mixed variables.
TEST(MachineFusedSequences, NumberRunsLikeTheSingleInstructions) {
  const Variant values[] = {V(3),    I64(-7),        V(2.5),           I64(INT64_MAX),
                            V(0),    V(INT32_MAX),   V(std::nan("")),  V("4"),
                            Variant::Null(), I64(int64_t(1) << 60)};
  struct TRun {
    const char* Name;
    const char* Code;  // over variables 0 and 1 (the inputs) and 2 (free), ending in Ret
    uint8_t Kind;      // the form linking gives the run at the first instruction
  };
  const TRun runs[] = {
      {"stored", "PushVar 0\n PushVar 1\n PushVar 0\n OperMul\n OperAdd\n PushVar 1\n OperSub\n"
                 " PushInteger 7\n OperMod\n StoreVar 2\n PushVar 2\n Ret",
       FusedExpression},
      {"divided", "PushVar 0\n PushVar 1\n OperAdd\n PushVar 1\n OperDiv\n StoreVar 2\n"
                  " PushVar 2\n Ret",
       FusedExpression},
      {"jumped on", "PushVar 0\n PushVar 1\n OperAdd\n PushInteger 3\n OperLess\n"
                    " JumpIfFalse @no\n PushString 'yes'\n Ret\n @no: PushString 'no'\n Ret",
       FusedExpression},
      {"real constant", "PushVar 0\n PushDouble 2.5\n OperMul\n PushVar 1\n OperSub\n"
                        " StoreVar 2\n PushVar 2\n Ret",
       FusedExpression},
      {"pushed", "PushVar 0\n PushVar 1\n OperAdd\n PushVar 1\n OperSub\n PushInteger 2\n"
                 " OperMul\n ArrayOf 1\n Ret",
       FusedExpressionPush},
      {"truth pushed", "PushVar 0\n PushInteger 1\n OperSub\n PushVar 1\n OperGE\n"
                       " ArrayOf 1\n Ret",
       FusedExpressionPush},
      {"elements", "PushInteger 10\n PushInteger 20\n PushInteger 30\n ArrayOf 3\n StoreVar 2\n"
                   " PushVar 1\n PushIdxVar 2 b=1\n PushVar 0\n OperMul\n PushInteger 1\n OperAdd\n"
                   " PushVar 1\n StoreIdxVar 2 b=1\n PushVar 2\n Ret",
       FusedExpression},
  };
  for (const TRun& run : runs) {
    for (const auto scope : {vsLocal, vsGlobal, vsMixed}) {
      const String code = ScopedProgram(scope, QLatin1String(run.Code));
      SCOPED_TRACE(run.Name);
      TTestMachine linked;
      linked.Run(code, Args({V(1), V(2)}));
      bool found = false;
      for (const TSimplifiedCode* c : linked.Code) found = found || c->vFused == run.Kind;
      EXPECT_TRUE(found) << code.toStdString();
      for (const Variant& a : values)
        for (const Variant& b : values) ExpectSameAsSingleInstructions(code, Args({a, b}));
    }
  }
}

// Every operator of a number run with each kind of right operand (a value computed before it,
// a variable, an integer or a real constant) gives what the single instructions give.
TEST(MachineFusedSequences, NumberRunOperatorsWithEachKindOfRightOperand) {
  const Variant values[] = {V(3), I64(-7), V(2.5), I64(INT64_MAX), V(0), V(INT32_MAX), V("4"),
                            Variant::Null()};
  const char* operators[] = {"OperAdd", "OperSub", "OperMul",   "OperDiv",     "OperMod", "OperNE",
                             "OperGE",  "OperLE",  "OperEqual", "OperGreater", "OperLess"};
  const struct {
    const char* Name;
    const char* Code;
  } operands[] = {{"computed", "PushVar 1\n PushInteger 2\n OperMul"},
                  {"variable", "PushVar 1"},
                  {"integer", "PushInteger 5"},
                  {"real", "PushDouble 0.5"}};
  for (const char* op : operators) {
    const bool compares = !QByteArray(op).startsWith("OperAdd") &&
                          !QByteArray(op).startsWith("OperSub") &&
                          !QByteArray(op).startsWith("OperMul") &&
                          !QByteArray(op).startsWith("OperDiv") &&
                          !QByteArray(op).startsWith("OperMod");
    const String tail = compares ? QStringLiteral(" JumpIfFalse @no\n PushString 'yes'\n Ret\n"
                                                  " @no: PushString 'no'\n Ret")
                                 : QStringLiteral(" StoreVar 2\n PushVar 2\n Ret");
    for (const auto& operand : operands) {
      for (const auto scope : {vsLocal, vsGlobal, vsMixed}) {
        const String code = ScopedProgram(
            scope, QStringLiteral("PushVar 0\n PushInteger 3\n OperAdd\n %1\n %2\n%3")
                       .arg(QLatin1String(operand.Code), QLatin1String(op), tail));
        SCOPED_TRACE(std::string(op) + " with " + operand.Name);
        TTestMachine linked;
        // Linking happens at the first run; whether that one raises (a zero divisor) is for
        // the comparison below.
        try { linked.Run(code, Args({V(1), V(2)})); } catch (const Exception&) {}
        bool found = false;
        for (const TSimplifiedCode* c : linked.Code) found = found || c->vFused == FusedExpression;
        EXPECT_TRUE(found) << code.toStdString();
        for (const Variant& a : values)
          for (const Variant& b : values) ExpectSameAsSingleInstructions(code, Args({a, b}));
      }
    }
  }
}

// A run naming a slot outside the stack (compiled code from outside can hold anything) raises
// what the single instructions raise, wherever the slot appears in it.
TEST(MachineFusedSequences, NumberRunsOverASlotOutsideTheStackRaiseLikeTheSingleInstructions) {
  const char* runs[] = {
      "PushGlobalVar 90000\n PushInteger 1\n OperAdd\n PushInteger 2\n OperMul\n StoreVar 0",
      "PushVar 0\n PushGlobalVar 90000\n OperAdd\n PushInteger 2\n OperMul\n StoreVar 0",
      "PushVar 0\n PushInteger 1\n OperAdd\n PushInteger 2\n OperMul\n StoreGlobalVar 90000",
      "PushVar 0\n PushVar 90000\n OperAdd\n PushInteger 2\n OperMul\n StoreVar 0",
      "PushVar 0\n PushInteger 1\n OperAdd\n PushInteger 2\n OperMul\n StoreVar -90000",
      ("PushVar 0\n PushInteger 1\n PushVar 0\n OperAdd\n PushVar 0\n"
       " StoreGlobalIdxVar 90000 b=1")};
  for (const char* run : runs) {
    const String code = QStringLiteral("Prepare 1 'main'\n StoreInput 0\n %1\n PushVar 0\n Ret")
                            .arg(QLatin1String(run));
    ExpectSameAsSingleInstructions(code, Args({V(3)}));
    TTestMachine m;
    EXPECT_FALSE(m.RunError(code, Args({V(3)})).isEmpty()) << run;
  }
}

TEST(MachineFusedSequences, ForLoopStepsLikeTheSingleInstructions) {
  // for i := a to b step k do s := s + i, with integer, real and overflowing bounds.
  struct {
    Variant From, To;
    int Step;
  } cases[] = {{V(1), V(10), 1},          {V(10), V(1), -2},      {V(1), V(0), 1},
               {V(1.5), V(4), 1},         {V(1), V(4.5), 1},      {I64(INT64_MAX - 2), I64(INT64_MAX), 1},
               {V(-3), V(3), 2}};
  // The loop variable local, or at unit level as in a main block.
  for (const auto& c : cases) for (const bool global : {false, true}) {
    String code = QStringLiteral(R"(
        Prepare 4 'main'
        StoreInput 3
        StoreInput 2
        StoreVarInteger 1 0
        PushVar 3
        PushVar 2
        StoreVar 2
 @loop: StoreVar 0
        PushVar 0
        PushVar 2
        %1
        JumpIfFalse @done
        PushVar 1
        PushVar 0
        OperAdd
        StoreVar 1
 @step: PushInteger %2
        PushVar 0
        OperAdd
        Jump @loop
 @done: PushVar 1
        PushVar 0
        ArrayOf 2
        Ret)")
                            .arg(QLatin1String(c.Step >= 0 ? "OperLE" : "OperGE"))
                            .arg(c.Step);
    if (global) {
      code.replace(QStringLiteral("PushVar 0\n"), QStringLiteral("PushGlobalVar 0\n"))
          .replace(QStringLiteral("StoreVar 0\n"), QStringLiteral("StoreGlobalVar 0\n"))
          .prepend(QStringLiteral("GlobalPrepare 1\n Jump @main\n @main:"));
    }
    SCOPED_TRACE(code.toStdString() + VarDebugText(c.From).toStdString());
    TTestMachine fused, single;
    fused.Load(code);
    single.Load(code);
    single.M->SetCallExecHookEvent(true);
    String e1, e2;
    Variant r1, r2;
    try { r1 = fused.M->Execute(Args({c.To, c.From})); } catch (const Exception& E) { e1 = E.Message(); }
    try { r2 = single.M->Execute(Args({c.To, c.From})); } catch (const Exception& E) { e2 = E.Message(); }
    EXPECT_EQ(e1, e2);
    if (e1.isEmpty()) {
      EXPECT_EQ(VarDebugText(r1.GetElement({0})), VarDebugText(r2.GetElement({0})));
      EXPECT_EQ(VarDebugText(r1.GetElement({1})), VarDebugText(r2.GetElement({1})));
    }
    EXPECT_EQ(fused.Code[global ? 18 : 16]->vFused, FusedForStep);
  }
}

// A call's result read once moves onto the stack: the fresh array a host routine returns is
// written in place by its first element store (no copy for a leftover second reference). A
// result read twice keeps its value for the second read.
TEST(MachineFusedSequences, CallResultReadOnceMovesOntoTheStack) {
  const void* made = nullptr;
  auto makeArray = [&made](TatVirtualMachine* M) {
    Variant a = VarArrayCreate({0, 2}, varVariant);
    made = VariantAccess::Array(a);
    M->ReturnOutputArg(a);
  };
  const char* once = R"(
        Prepare 1 'main'
        PushInteger 1
        PushInteger 2
        CallClassProc 'Make' b=2
        PushOutput 0
        StoreVar 0
        PushInteger 7
        PushInteger 1
        StoreIdxVar 0 b=1
        PushVar 0
        Ret)";
  TTestMachine t;
  t.Bind("Make", makeArray);
  const Variant r = t.Run(once);
  EXPECT_EQ(t.Code[4]->vFused, FusedMoveOutput);
  EXPECT_EQ(VariantAccess::Array(r), made);
  EXPECT_EQ(r.GetElement({1}), I64(7));

  // Read again on one path, or from a loop without a call in between: copied, as always.
  const char* twice[] = {R"(
        Prepare 0 'main'
        PushInteger 1
        PushInteger 2
        CallClassProc 'Make' b=2
        PushOutput 0
        Drop 1
        PushOutput 0
        Ret)", R"(
        Prepare 1 'main'
        StoreVarInteger 0 0
        PushInteger 1
        CallClassProc 'Make' b=1
 @loop: PushOutput 0
        Drop 1
        PushVar 0
        PushInteger 1
        OperAdd
        StoreVar 0
        PushVar 0
        PushInteger 3
        OperLess
        JumpIfTrue @loop
        PushOutput 0
        Ret)"};
  for (const char* code : twice) {
    TTestMachine m;
    m.Bind("Make", makeArray);
    const Variant second = m.Run(code);
    EXPECT_TRUE(second.IsArray()) << code;
    for (const TSimplifiedCode* c : m.Code) EXPECT_NE(c->vFused, FusedMoveOutput) << code;
  }
}

// Calls of script routines entered in one step and returns of one value handed straight to the
// caller give what the single instructions give: over numbers, strings, Null, references and
// arrays, and for the shapes the steps must leave alone (a value left below the result, a
// result read twice, a variable of the caller's frame written by the callee).
TEST(MachineFusedSequences, CallsAndReturnsLikeTheSingleInstructions) {
  struct TProgram {
    const char* Name;
    const char* Code;  // main takes one input
    std::vector<uint8_t> Kinds;  // forms linking must give
    std::vector<Variant> MoreInputs = {};  // besides the inputs every program takes
  };
  const TProgram programs[] = {
      {"recursion", R"(
 @main: Prepare 1 'main'
        StoreInput 0
        PushVar 0
        Call @fib b=1
        PushOutput 0
        Ret
 @fib:  Prepare 1 'fib'
        PushVar -1
        PushInteger 2
        OperLess
        JumpIfFalse @rec
        CopyVar -1 0
        Jump @ret
 @rec:  PushVar -1
        PushInteger 1
        OperSub
        Call @fib b=1
        PushOutput 0
        PushVar -1
        PushInteger 2
        OperSub
        Call @fib b=1
        PushOutput 0
        OperAdd
        StoreVar 0
 @ret:  PushVar 0
        Ret)",
       {FusedCall, FusedReturnVar, FusedStoreReturn, FusedCopyReturn, FusedOperatorReturn,
        FusedMoveOutput, FusedArgCall}},
      // The last argument a sum or difference of a unit-level variable, of an argument held by
      // reference, of one that overflows or is no number: each call as its single instructions.
      {"last argument computed", R"(
        GlobalPrepare 1
        Jump @main
 @main: Prepare 2 'main'
        StoreInput 0
        PushVar 0
        StoreGlobalVar 0
        PushVar 0
        PushGlobalVar 0
        PushInteger 1
        OperAdd
        Call @two b=2
        PushOutput 0
        PushVarByRef 0
        Call @byref b=1
        PushOutput 0
        PushVar 0
        PushInteger -9223372036854775807
        OperSub
        Call @one b=1
        PushOutput 0
        PushVar 0
        ArrayOf 4
        Ret
 @two:  Prepare 1 'two'
        PushVar -2
        PushVar -1
        ArrayOf 2
        StoreVar 0
        PushVar 0
        Ret
 @byref: Prepare 0 'byref'
        PushVar -1
        PushInteger 2
        OperSub
        Call @one b=1
        PushOutput 0
        Ret
 @one:  Prepare 0 'one'
        PushVar -1
        Ret)",
       {FusedCall, FusedArgCall, FusedReturnVar}},
      // The same form where the call is a step of its own: in the global part and in a
      // protected block.
      {"last argument computed outside the routine loop", R"(
        GlobalPrepare 1
        PushInteger 6
        StoreGlobalVar 0
        PushGlobalVar 0
        PushInteger 1
        OperSub
        Call @one b=1
        PushOutput 0
        StoreGlobalVar 0
        Jump @main
 @main: Prepare 1 'main'
        StoreInput 0
        TryFinally @fin @fe
        PushVar 0
        PushInteger 2
        OperAdd
        Call @one b=1
        PushOutput 0
        StoreVar 0
 @fin:  PushInteger 0
        Drop 1
 @fe:   PushVar 0
        PushGlobalVar 0
        ArrayOf 2
        Ret
 @one:  Prepare 0 'one'
        PushVar -1
        Ret)",
       {FusedCall, FusedArgCall}},
      {"operators returned", R"(
 @main: Prepare 1 'main'
        StoreInput 0
        PushVar 0
        PushInteger 3
        Call @sub b=2
        PushOutput 0
        PushVar 0
        PushVar 0
        Call @mul b=2
        PushOutput 0
        PushVar 0
        PushDouble 0.5
        Call @add b=2
        PushOutput 0
        ArrayOf 3
        Ret
 @sub:  Prepare 1 'sub'
        PushVar -2
        PushVar -1
        Duplicate
        Drop 1
        OperSub
        StoreVar 0
        PushVar 0
        Ret
 @mul:  Prepare 1 'mul'
        PushVar -2
        PushVar -1
        Duplicate
        Drop 1
        OperMul
        StoreVar 0
        PushVar 0
        Ret
 @add:  Prepare 1 'add'
        PushVar -2
        PushVar -1
        Duplicate
        Drop 1
        OperAdd
        StoreVar 0
        PushVar 0
        Ret)",
       {FusedCall, FusedOperatorReturn}},
      // The operator's result read twice by the caller: the stored form's return takes it.
      {"operator's result read twice", R"(
 @main: Prepare 1 'main'
        StoreInput 0
        PushVar 0
        PushInteger 3
        Call @sub b=2
        PushOutput 0
        PushOutput 0
        ArrayOf 2
        Ret
 @sub:  Prepare 1 'sub'
        PushVar -2
        PushVar -1
        Duplicate
        Drop 1
        OperSub
        StoreVar 0
        PushVar 0
        Ret)",
       {FusedCall, FusedOperatorReturn}},
      {"copies returned", R"(
 @main: Prepare 2 'main'
        StoreInput 0
        StoreVarInteger 1 7
        PushVar 0
        Call @f b=1
        PushOutput 0
        Call @g
        PushOutput 0
        PushVar 0
        PushVarByRef 1
        Call @f b=1
        PushOutput 0
        PushVar 1
        ArrayOf 5
        Ret
 @f:    Prepare 1 'f'
        CopyVar -1 0
        PushVar 0
        Ret
 @g:    Prepare 1 'g'
        CopyVar -2 0
        PushVar 0
        Ret)",
       {FusedCall, FusedCopyReturn}},
      {"argument returned", R"(
 @main: Prepare 1 'main'
        StoreInput 0
        PushString 'a'
        PushVar 0
        Call @f b=1
        PushOutput 0
        OperConcat
        Ret
 @f:    Prepare 0 'f'
        PushVar -1
        Ret)",
       {FusedCall, FusedReturnVar}},
      {"reference returned", R"(
 @main: Prepare 1 'main'
        StoreInput 0
        PushVarByRef 0
        Call @f b=1
        PushOutput 0
        PushVar 0
        ArrayOf 2
        Ret
 @f:    Prepare 0 'f'
        PushVar -1
        Ret)",
       {FusedCall, FusedReturnVar}},
      {"no arguments, no locals", R"(
 @main: Prepare 1 'main'
        StoreInput 0
        Call @f
        PushOutput 0
        Ret
 @f:    Prepare 0 'f'
        PushVar 0
        Ret)",
       {FusedCall, FusedReturnVar}},
      {"value left below the result", R"(
 @main: Prepare 1 'main'
        StoreInput 0
        PushVar 0
        Call @f b=1
        PushOutput 0
        Ret
 @f:    Prepare 1 'f'
        PushInteger 9
        PushVar -1
        StoreVar 0
        PushVar 0
        Ret)",
       {FusedCall, FusedStoreReturn}},
      {"result read twice", R"(
 @main: Prepare 1 'main'
        StoreInput 0
        PushVar 0
        Call @f b=1
        PushOutput 0
        PushOutput 0
        ArrayOf 2
        Ret
 @f:    Prepare 1 'f'
        PushVar -1
        StoreVar 0
        PushVar 0
        Ret)",
       {FusedCall, FusedStoreReturn}},
      {"caller's variable written", R"(
 @main: Prepare 2 'main'
        StoreInput 0
        StoreVarInteger 1 7
        PushVar 0
        Call @f b=1
        PushOutput 0
        PushVar 1
        ArrayOf 2
        Ret
 @f:    Prepare 0 'f'
        PushInteger 5
        StoreVar -2
        PushVar -2
        Ret)",
       {FusedCall, FusedStoreReturn, FusedReturnVar}},
      {"fresh array returned", R"(
 @main: Prepare 1 'main'
        StoreInput 0
        PushVar 0
        Call @f b=1
        PushOutput 0
        StoreVar 0
        PushInteger 7
        PushInteger 0
        StoreIdxVar 0 b=1
        PushVar 0
        Ret
 @f:    Prepare 1 'f'
        PushVar -1
        PushVar -1
        ArrayOf 2
        StoreVar 0
        PushVar 0
        Ret)",
       {FusedCall, FusedStoreReturn}},
      // Recursion as deep as the nesting allows and deeper: the depth limit raises from the
      // same call with the exec hook on and off.
      {"recursion to the depth limit", R"(
 @main: Prepare 1 'main'
        StoreInput 0
        PushVar 0
        Call @down b=1
        PushOutput 0
        Ret
 @down: Prepare 0 'down'
        PushVar -1
        PushInteger 1
        OperLess
        JumpIfFalse @rec
        PushVar -1
        Ret
 @rec:  PushVar -1
        PushInteger 1
        OperSub
        Call @down b=1
        PushOutput 0
        Ret)",
       {FusedCall, FusedArgCall, FusedReturnVar},
       {I64(2400), I64(2600)}},
      // An error deep inside calls entered in one step: the same error, or the same result.
      {"error inside a callee", R"(
 @main: Prepare 1 'main'
        StoreInput 0
        PushVar 0
        Call @f b=1
        PushOutput 0
        Ret
 @f:    Prepare 1 'f'
        PushVar -1
        PushInteger 1
        OperLess
        JumpIfFalse @rec
        PushInteger 1
        PushVar -1
        OperDiv
        StoreVar 0
        Jump @ret
 @rec:  PushVar -1
        PushInteger 1
        OperSub
        Call @f b=1
        PushOutput 0
        StoreVar 0
 @ret:  PushVar 0
        Ret)",
       {FusedCall, FusedArgCall, FusedStoreReturn}},
      // The same error caught by the caller, which then goes on with further calls: the frames
      // the error left behind are gone.
      {"error inside a callee caught", R"(
 @main: Prepare 2 'main'
        StoreInput 0
        TryExcept @x @e
        PushVar 0
        Call @f b=1
        PushOutput 0
        StoreVar 1
 @x:    PushString 'caught'
        StoreVar 1
 @e:    PushVar 0
        PushInteger 2
        OperAdd
        Call @g b=1
        PushOutput 0
        PushVar 1
        ArrayOf 2
        Ret
 @f:    Prepare 1 'f'
        PushVar -1
        PushInteger 1
        OperLess
        JumpIfFalse @rec
        PushInteger 1
        PushVar -1
        OperDiv
        StoreVar 0
        Jump @ret
 @rec:  PushVar -1
        PushInteger 1
        OperSub
        Call @f b=1
        PushOutput 0
        StoreVar 0
 @ret:  PushVar 0
        Ret
 @g:    Prepare 0 'g'
        PushVar -1
        Ret)",
       {FusedCall, FusedArgCall, FusedStoreReturn, FusedReturnVar}},
  };
  const Variant values[] = {V(10), V(1), I64(-3), V(2.5), V("x"), Variant::Null(),
                            I64(INT64_MAX)};
  for (const TProgram& program : programs) {
    SCOPED_TRACE(program.Name);
    TTestMachine linked;
    try { linked.Run(QLatin1String(program.Code), V(3)); } catch (const Exception&) {}
    for (const uint8_t kind : program.Kinds) {
      bool found = false;
      for (const TSimplifiedCode* c : linked.Code) found = found || c->vFused == kind;
      EXPECT_TRUE(found) << int(kind);
    }
    for (const Variant& value : values)
      ExpectSameAsSingleInstructions(QLatin1String(program.Code), value);
    for (const Variant& value : program.MoreInputs)
      ExpectSameAsSingleInstructions(QLatin1String(program.Code), value);
  }
}

// Recursion entered in one step still ends in the errors the nested calls give: too deep a
// nesting, and a value stack too small for the frames.
TEST(MachineFusedSequences, RecursionEnteredInOneStepOverflowsLikeTheCallInstruction) {
  const char* programs[] = {
      "@p: Prepare 1 'p'\n PushInteger 1\n Call @p b=1\n PushOutput 0\n Ret",
      "@p: Prepare 200 'p'\n Call @p\n PushOutput 0\n Ret"};
  for (const char* code : programs) {
    TTestMachine fused, single;
    EXPECT_EQ(fused.RunError(QLatin1String(code)), "Stack overflow") << code;
    single.Load(QLatin1String(code));
    single.M->SetCallExecHookEvent(true);
    String error;
    try { single.M->Execute(); } catch (const EatScripterRuntime& E) { error = E.OriginalMessage(); }
    EXPECT_EQ(error, "Stack overflow") << code;
    EXPECT_EQ(fused.M->DebugStackLevel(), 0);
    EXPECT_EQ(fused.Run("Prepare 0 'main'\n PushInteger 1\n Ret"), I64(1));
  }
}

TEST(MachineFusedSequences, ConditionalJumpAndAPatchedMember) {
  TTestMachine t;
  t.Load(R"(
        Prepare 2 'main'
        StoreInput 1
        StoreVarInteger 0 0
 @loop: PushVar 0
        PushVar 1
        OperLess
        JumpIfFalse @done
        PushVar 0
        PushInteger 1
        OperAdd
        StoreVar 0
        Jump @loop
 @done: PushVar 0
        Ret)");
  EXPECT_EQ(t.M->Execute(V(1000)), I64(1000));
  EXPECT_NE(t.Code[3]->vFused, 0);
  // A breakpoint takes the place of the operator: the stop handler runs every pass, then the
  // saved instruction. Patches are announced, as breakpoints do.
  PatchedInstructions += 2;
  int stops = 0;
  TSimplifiedCodeList copies;
  TSimplifiedCode& saved = *copies.Append(inPrepare);
  saved = *t.Code[9];
  TSimplifiedCode* patched = t.Code[9];
  copies.SetFollowing(patched->Next());
  patched->OpCode = inBreakPoint;
  patched->SetVProc(TMachineProc(
      [](void* AData, TatVirtualMachine*) { ++*static_cast<int*>(AData); }, &stops));
  patched->SetVPointer2(&saved);
  EXPECT_EQ(t.M->Execute(V(10)), I64(10));
  EXPECT_EQ(stops, 10);
  *patched = saved;

  // A breakpoint on the first instruction of a sequence: its saved copy runs on its own (the
  // records beside the copy are no members of the sequence).
  stops = 0;
  TSimplifiedCodeList headCopies;
  TSimplifiedCode& savedHead = *headCopies.Append(inPrepare);
  savedHead = *t.Code[7];
  TSimplifiedCode* head = t.Code[7];
  headCopies.SetFollowing(head->Next());
  head->OpCode = inBreakPoint;
  head->SetVProc(TMachineProc(
      [](void* AData, TatVirtualMachine*) { ++*static_cast<int*>(AData); }, &stops));
  head->SetVPointer2(&savedHead);
  EXPECT_EQ(t.M->Execute(V(7)), I64(7));
  EXPECT_EQ(stops, 7);
  *head = savedHead;
  PatchedInstructions -= 2;
  EXPECT_EQ(t.M->Execute(V(7)), I64(7));
}

}  // namespace
}  // namespace orv

#include "platform/classes/rtti.h"

namespace orv {
namespace {

TEST(MachineHostCalls, TypedValuesAsScriptValues) {
  TTestMachine t;
  t.Bind("Bool", [](TatVirtualMachine* M) { M->ReturnOutputArgValue(TValue::From<bool>(true)); });
  t.Bind("Int", [](TatVirtualMachine* M) { M->ReturnOutputArgValue(TValue::From<int32_t>(7)); });
  t.Bind("Put", [](TatVirtualMachine* M) {
    M->SetInputArgValue(0, TValue::From<int32_t>(3));
    M->SetInputArgValue(1, TValue::From<int64_t>(4));
  });
  const Variant r = t.Run(R"(
        Prepare 2 'main'
        CallClassProc 'Bool'
        PushOutput 0
        CallClassProc 'Int'
        PushOutput 0
        PushVarByRef 0
        PushVarByRef 1
        CallClassProc 'Put' b=2
        PushVar 0
        PushVar 1
        ArrayOf 4
        Ret)");
  EXPECT_EQ(VarType(r.GetElement({0})), varBoolean);
  EXPECT_EQ(VarType(r.GetElement({1})), varInt64);  // a returned ordinal is 64-bit
  EXPECT_EQ(VarType(r.GetElement({2})), varInteger);  // an Integer written back is 32-bit
  EXPECT_EQ(r.GetElement({2}), V(3));
  EXPECT_EQ(VarType(r.GetElement({3})), varInt64);
}

}  // namespace
}  // namespace orv
