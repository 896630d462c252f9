// Runs, results, globals, calls, nested runs and error wrapping on a machine without a script.

#include "tests/core/vm_test_machine.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace orv {
namespace {

// What Ret finds on the stack decides the shape of the result: nothing gives Null, one value is
// returned as it is, and several become a zero-based array in the order they were pushed.
TEST(MachineRun, ResultsOfNoneOneAndSeveralValues) {
  TTestMachine t;
  EXPECT_TRUE(t.Run("@main: Prepare 0 '___MAIN___'\n Ret").IsNull());
  EXPECT_EQ(t.Run("Prepare 0 'main'\n PushInteger 7\n Ret"), I64(7));
  Variant two = t.Run("Prepare 1 'main'\n PushInteger 1\n PushString 'b'\n Ret");
  ASSERT_TRUE(two.IsArray());
  EXPECT_EQ(two.ArrayLowBound(1), 0);
  EXPECT_EQ(two.ArrayHighBound(1), 1);
  EXPECT_EQ(two.GetElement({0}), I64(1));
  EXPECT_EQ(two.GetElement({1}), V("b"));
  // An empty list runs nothing and gives Null.
  EXPECT_TRUE(t.Run("").IsNull());
}

// The part before the main block sets global 0 to 0 and must run once only. If each Execute ran it
// again, every result would be 1 instead of 1, 2, 3.
TEST(MachineRun, GlobalsKeepTheirValuesUntilCleared) {
  TTestMachine t;
  t.Load(R"(
        GlobalPrepare 1
        PushInteger 0
        StoreGlobalVar 0
        Jump @main
 @sub:  Prepare 0 'sub'
        Ret
 @main: Prepare 0 'main'
        PushGlobalVar 0
        PushInteger 1
        OperAdd
        StoreGlobalVar 0
        PushGlobalVar 0
        Ret)");
  EXPECT_EQ(t.M->Execute(), I64(1));
  EXPECT_EQ(t.M->Execute(), I64(2));
  EXPECT_EQ(t.M->Execute(), I64(3));
  // The global part jumped over the routine before it to the main block.
  EXPECT_EQ(t.M->MainBegin()->vString(), "main");
  // Clear empties the global slots and makes the next Execute run the global part again, so
  // counting restarts at 1.
  t.M->Clear();  // what a recompile does
  EXPECT_TRUE(t.M->Slot(0).IsNull());
  EXPECT_EQ(t.M->Execute(), I64(1));
}

// Each StoreInput takes the next argument in order, and its operand is the variable that receives
// it. So variable 0 gets 10 and variable 1 gets 3, and the subtraction gives 7; swapped arguments
// would give -7.
TEST(MachineRun, InputArrayBecomesSeparateArguments) {
  TTestMachine t;
  const char* code = R"(
    Prepare 2 'main'
    StoreInput 0
    StoreInput 1
    PushVar 0
    PushVar 1
    OperSub
    Ret)";
  EXPECT_EQ(t.Run(code, Args({V(10), V(3)})), V(7));
  // A single value is the one argument.
  EXPECT_EQ(t.Run("Prepare 1 'main'\n StoreInput 0\n PushVar 0\n Ret", V("x")), V("x"));
}

// Call takes b=2 values off the stack as arguments. The callee leaves two results, 42 and '!',
// which the caller fetches by index with PushOutput before joining them.
TEST(MachineRun, CallsPassArgumentsAndResults) {
  TTestMachine t;
  t.Load(R"(
 @main: Prepare 0 'main'
        PushInteger 40
        PushInteger 2
        Call @f b=2
        PushOutput 0
        PushOutput 1
        OperConcat
        Ret
 @f:    Prepare 2 'f'
        StoreInput 0
        StoreInput 1
        PushVar 0
        PushVar 1
        OperAdd
        PushString '!'
        Ret)");
  EXPECT_EQ(t.M->Execute(), V("42!"));
  // A routine run by name, found without regard to case.
  EXPECT_EQ(t.M->ExecuteSubroutine("F", Args({V(1), V(2)})).GetElement({0}), V(3));
  try {
    t.M->ExecuteSubroutine("g");
    FAIL() << "no error";
  } catch (const EatScripterRuntime& E) {
    EXPECT_EQ(E.OriginalMessage(), "Subroutine 'g' does not exist in script");
  }
}

// The routine calls itself with no way out, so only the nesting limit ends it. The error has to
// unwind every open call, or Running would stay true.
TEST(MachineRun, RecursionPastTheNestingLimitIsAStackOverflow) {
  TTestMachine t;
  EXPECT_EQ(t.RunError("@p: Prepare 0 'p'\n Call @p\n Ret"), "Stack overflow");
  EXPECT_FALSE(t.M->Running());
  // The machine is usable afterwards.
  EXPECT_EQ(t.Run("Prepare 0 'main'\n PushInteger 1\n Ret"), I64(1));
}

// The host routine reads its arguments only after the nested run has used the same machine. The
// sum 1 + 2 + 101 = 104 comes out only if both arguments and their count survive that run.
TEST(MachineRun, NestedRunLeavesTheHostCallsArgumentsAsTheyWere) {
  TTestMachine t;
  Variant inner;
  int countBefore = 0, countAfter = 0;
  t.Bind("Host", [&](TatVirtualMachine* M) {
    countBefore = M->InputArgCount();
    inner = M->ExecuteSubroutine("cb", V(100));
    countAfter = M->InputArgCount();
    M->ReturnOutputArg(M->GetInputArg(0) + M->GetInputArg(1) + inner);
  });
  t.Load(R"(
 @main: Prepare 1 'main'
        PushInteger 1
        PushInteger 2
        CallClassProc 'Host' b=2
        PushOutput 0
        Ret
 @cb:   Prepare 3 'cb'
        StoreInput 0
        PushVar 0
        PushInteger 1
        OperAdd
        Ret)");
  EXPECT_EQ(t.M->Execute(), I64(104));
  EXPECT_EQ(inner, I64(101));
  EXPECT_EQ(countBefore, 2);
  EXPECT_EQ(countAfter, 2);
}

// Halt only marks the run; the host routine carries on until it returns. A nested run requested in
// between is refused with an exception, which is caught here so that the halt itself can finish
// the outer run with Null.
TEST(MachineRun, StartingARunWhileHaltedRaises) {
  TTestMachine t;
  String message;
  t.Bind("Stop", [&](TatVirtualMachine* M) {
    M->Halt();
    try {
      M->ExecuteSubroutine("other");
    } catch (const EatScripterFatal& E) {
      message = E.Message();
    }
  });
  t.Load(R"(
        Prepare 0 'main'
        CallClassProc 'Stop'
        PushString 'not reached'
        Ret
 @o:    Prepare 0 'other'
        Ret)");
  EXPECT_TRUE(t.M->Execute().IsNull());
  EXPECT_EQ(message,
            "Script execution is being halted. A new execution can only start after the current "
            "execution finishes.");
  // The halted run has ended: new runs start again.
  EXPECT_FALSE(t.M->Halted());
  EXPECT_TRUE(t.M->ExecuteSubroutine("other").IsNull());
}

// A halt inside a run nested in host code (a handler run from a modal form's loop) ends that
// level; the caller goes on after the host routine, unless the whole run was halted.
TEST(MachineRun, HaltInANestedRunEndsItsLevelAndAWholeRunHaltEndsEveryLevel) {
  // Both passes halt from inside 'handler', two runs deep. With Halt only that nested run ends, so
  // 'After' is still called; with HaltWholeRun the main block stops too and reached stays false.
  for (const bool wholeRun : {false, true}) {
    SCOPED_TRACE(wholeRun ? "whole run" : "one level");
    TTestMachine t;
    bool reached = false;
    t.Bind("Outer", [&](TatVirtualMachine* M) { M->ExecuteSubroutine("handler"); });
    t.Bind("Stop", [&](TatVirtualMachine* M) {
      if (wholeRun) M->HaltWholeRun();
      else M->Halt();
    });
    t.Bind("After", [&](TatVirtualMachine*) { reached = true; });
    t.Load(R"(
        Prepare 0 'main'
        CallClassProc 'Outer'
        CallClassProc 'After'
        Ret
 @h:    Prepare 0 'handler'
        CallClassProc 'Stop'
        Ret
 @o:    Prepare 0 'other'
        PushInteger 7
        Ret)");
    t.M->Execute();
    EXPECT_EQ(reached, !wholeRun);
    // The halted run has ended: new runs start again.
    EXPECT_FALSE(t.M->Halted());
    // 'other' returns 7, so a result that is not Null proves its instructions really ran and were
    // not skipped by a leftover halt.
    EXPECT_FALSE(t.M->ExecuteSubroutine("other").IsNull());
  }
}

// The five values pushed first are there only to fill the stack listing. OperDiv has already taken
// 7 and 0, so the text shows what lies below them, top first, and cuts off after four entries: x,
// 4, 3, 2 and then dots for the 1.
TEST(MachineErrors, WrappedOnceWithInstructionStackAndPosition) {
  TTestMachine t;
  String text = t.RunError(R"(Prepare 0 'main'
 PushInteger 1
 PushInteger 2
 PushInteger 3
 PushInteger 4
 PushString 'x'
 PushInteger 7
 PushInteger 0
 OperDiv
 Ret)");
  EXPECT_EQ(text,
            "Division by zero when evaluating instruction OperDiv ($0,$0,$0,$0,'').\r\n"
            "Stack content is: [UnicodeString:x,4,3,2...].\r\nSource position: 9,1");
  // The machine keeps the bare message and class name apart from the wrapped text, so a host can
  // show either.
  EXPECT_EQ(t.M->LastExceptionMessage(), "Division by zero");
  EXPECT_EQ(t.M->LastExceptionClassName(), "EDivByZero");
  EXPECT_EQ(t.M->LastExceptionLine(), 9);

  // Errors the machine raises itself are not wrapped again.
  EXPECT_EQ(t.RunError("Prepare 0 'main'\n PushString 'a'\n StoreIdxVar 3000 b=0 'v'"),
            "Invalid stack slot 3000");
}

// The error arises two calls deep, in g called from f called from main. Its text must arrive
// without any instruction or stack details added on the way out through the callers.
TEST(MachineErrors, AnErrorInACalledRoutineIsWrappedByTheInnermostLoopOnly) {
  TTestMachine t;
  String text = t.RunError(R"(
 @main: Prepare 0 'main'
        Call @f
        Ret
 @f:    Prepare 0 'f'
        PushConst 2
        Call @g
        Ret
 @g:    Prepare 0 'g'
        ExecFun
        Ret)");
  EXPECT_EQ(text, "Use methods instead of obsolete user functions");
  // The calls the error left are all closed: the machine runs again from the outermost level.
  EXPECT_EQ(t.M->DebugStackLevel(), 0);
  EXPECT_EQ(t.Run("@main: Prepare 0 'main'\n Call @f\n PushOutput 0\n Ret\n"
                  " @f: Prepare 0 'f'\n PushInteger 7\n Ret"),
            I64(7));
}

// The message ends in a percent sign on purpose: it must pass into the longer text unchanged and
// not be read as a format mark. The stack is listed as empty because the call had already taken
// its argument 5.
TEST(MachineErrors, HostRoutineErrorIsWrappedAtTheCall) {
  TTestMachine t;
  t.Bind("Fail", [](TatVirtualMachine*) { throw EConvertError(QStringLiteral("bad 100%")); });
  String text = t.RunError("Prepare 0 'main'\n PushInteger 5\n CallClassProc 'Fail' b=1\n Ret");
  EXPECT_EQ(text,
            "bad 100% when evaluating instruction CallClassProc ($FFFFFFFF,$1,$0,$0,'Fail').\r\n"
            "Stack content is: [].\r\nSource position: 3,1");
}

// EAbort reaches the caller as itself, not as a script error with a wrapped message, and the run
// still counts as ended.
TEST(MachineErrors, AbortEndsTheRunSilently) {
  TTestMachine t;
  EXPECT_THROW(t.Run("Prepare 0 'main'\n Abort\n Ret"), EAbort);
  EXPECT_FALSE(t.M->Running());
}

// The first loop pushes without ever popping, which fills the value stack. The second also saves a
// value on each pass, so that the side stack grows as well; both limits give the same message.
TEST(MachineErrors, OverflowOfTheValueStackAndTheSideStack) {
  TTestMachine t;
  EXPECT_EQ(t.RunError(R"(
        Prepare 0 'main'
 @l:    PushInteger 1
        Jump @l)"),
            "Stack overflow");
  EXPECT_EQ(t.RunError(R"(
        Prepare 0 'main'
 @l:    PushInteger 1
        SaveStackValue 1
        Jump @l)"),
            "Stack overflow");
  // The limit on variables is exact: 3000 fit and 3001 do not. Slots count from 0, so slot 3000 is
  // already outside, as the last check of this test shows.
  EXPECT_EQ(t.RunError("Prepare 3000 'main'\n Ret"), "");
  EXPECT_EQ(t.RunError("Prepare 3001 'main'\n Ret"), "Stack overflow");
  EXPECT_EQ(t.RunError("Prepare 0 'main'\n OperAdd\n Ret"), "Stack underflow");
  EXPECT_EQ(t.RunError("Prepare 0 'main'\n Drop 5\n Ret"), "Stack underflow");
  EXPECT_EQ(t.RunError("Prepare 0 'main'\n PushVar -3\n Ret"), "Invalid stack slot -3");
  EXPECT_EQ(t.RunError("Prepare 0 'main'\n PushGlobalVar 3000\n Ret"), "Invalid stack slot 3000");
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// A machine whose pause loop records when it is entered (a user interface would wait there).
class TPausingMachine : public TatVirtualMachine {
public:
  TPausingMachine() : TatVirtualMachine(nullptr) {}
  std::vector<int> PausedAtLines;
  // Records the line and then lifts the pause itself, because nothing else in a test would resume
  // the run.
  void WaitWhilePaused() override {
    PausedAtLines.push_back(DebugExecutionLine());
    SetPaused(false);
  }
};

TEST(MachineRun, PauseAndExecHookAreCheckedAfterEachInstruction) {
  TSimplifiedCodeList code;
  TPausingMachine m;
  Assemble(R"(Prepare 0 'main'
 PushInteger 1
 CallClassProc 'Pause'
 PushInteger 2
 OperAdd
 Ret)", code);
  // The assembled call has no routine yet. It is the third instruction, hence index 2, and gets
  // one that only asks for a pause.
  code[2]->SetVProc(
      TMachineProc([](void*, TatVirtualMachine* M) { M->SetPaused(true); }, nullptr));
  m.SetCode(code.First());
  int hooks = 0;
  // TNotifyEvent passes its second argument back to the function as ASelf. Here that is the
  // address of the counter dressed up as a TObject pointer, so it may only be cast back, never
  // used as an object.
  m.OnExecHook = TNotifyEvent([](TObject* ASelf, TObject*) { ++*reinterpret_cast<int*>(ASelf); },
                              reinterpret_cast<TObject*>(&hooks));
  m.SetCallExecHookEvent(true);
  EXPECT_EQ(m.Execute(), I64(3));
  // The pause began after the host call; the next instruction to run is on line 4.
  EXPECT_EQ(m.PausedAtLines, std::vector<int>({4}));
  // One call for each of the six instructions, Prepare and Ret included.
  EXPECT_EQ(hooks, 6);
  // The handler stays assigned; the flag alone must keep it from being called.
  m.SetCallExecHookEvent(false);
  hooks = 0;
  m.Execute();
  EXPECT_EQ(hooks, 0);
}

TEST(MachineRun, LineStepStopsWhenTheNextLineIsReachedAtAnAllowedLevel) {
  TSimplifiedCodeList code;
  TPausingMachine m;
  Assemble(R"(@main: Prepare 0 'main'
 Call @f
 PushInteger 1
 Ret
 @f: Prepare 0 'f'
 Ret)", code);
  m.SetCode(code.First());
  m.OnExecHook = TNotifyEvent(
      [](TObject* ASelf, TObject*) {
        // Waits until the call is the next instruction, then steps at the current level. The other
        // two conditions keep a later hook from starting another step after the first pause.
        auto* machine = reinterpret_cast<TPausingMachine*>(ASelf);
        if (machine->NextInstruction() && machine->NextInstruction()->OpCode == inCall &&
            !machine->AutoPause() && machine->PausedAtLines.empty())
          machine->StartLineStep(machine->DebugStackLevel());
      },
      reinterpret_cast<TObject*>(&m));
  m.SetCallExecHookEvent(true);
  m.Execute();
  EXPECT_EQ(m.PausedAtLines, std::vector<int>({3}));
}

// A call counts as finished only when its callee has returned, so its hook comes after all the
// callee's hooks. For example, 4 (Call @g) follows 6 and 7 and is reported at level 2, while the
// Ret at 7 still reports level 3.
TEST(MachineRun, ExecHookSeesCallsAfterTheCalleeAtTheCallersLevel) {
  TSimplifiedCodeList code;
  TPausingMachine m;
  Assemble(R"(@main: Prepare 0 'main'
 Call @f
 Ret
 @f: Prepare 0 'f'
 Call @g
 Ret
 @g: Prepare 0 'g'
 Ret)", code);
  m.SetCode(code.First());
  struct TTrace {
    TPausingMachine* Machine;
    QStringList Steps;  // "position@level"
  } trace{&m, {}};
  m.OnExecHook = TNotifyEvent(
      [](TObject* ASelf, TObject*) {
        auto* t = reinterpret_cast<TTrace*>(ASelf);
        t->Steps << QStringLiteral("%1@%2")
                        .arg(t->Machine->CurrentInstruction()->vPosition())
                        .arg(t->Machine->DebugStackLevel());
      },
      reinterpret_cast<TObject*>(&trace));
  m.SetCallExecHookEvent(true);
  m.Execute();
  EXPECT_EQ(trace.Steps.join(u' '), QStringLiteral("0@1 3@2 6@3 7@3 4@2 5@2 1@1 2@1"));
  EXPECT_EQ(m.DebugStackLevel(), 0);
}

TEST(MachineRun, RunningChangesAreReportedForTheOutermostRunOnly) {
  TTestMachine t;
  std::vector<bool> states;
  struct TRecorder : TObject {
    std::vector<bool>* States;
    // Reads Running during the event, so the machine must already have its new state when it sends
    // it.
    void Changed(TObject* ASender) { States->push_back(static_cast<TatVirtualMachine*>(ASender)->Running()); }
  } recorder;
  recorder.States = &states;
  t.M->OnRunningChanged = Bind<&TRecorder::Changed>(&recorder);
  t.Bind("Inner", [](TatVirtualMachine* M) { M->ExecuteSubroutine("f"); });
  t.Run(R"(@main: Prepare 0 'main'
 CallClassProc 'Inner'
 Ret
 @f: Prepare 0 'f'
 Ret)");
  // The nested run of f would add a second pair of entries if it were reported too.
  EXPECT_EQ(states, std::vector<bool>({true, false}));
}

class TOwnerObject : public TObject {};

// The handle of owner is written into the program as a plain integer, and the late call takes it
// from the stack as its object. The nested run then makes a call on other, which replaces the
// current object; on return the host routine must find owner again, both as object and as handle.
TEST(MachineRun, NestedRunRestoresTheObjectAndClassOfTheHostCall) {
  TTestMachine t;
  TOwnerObject owner, other;
  TObject* before = nullptr;
  TObject* after = nullptr;
  Variant oleAfter;
  t.Bind("Outer", [&](TatVirtualMachine* M) {
    before = M->CurrentObject();
    M->ExecuteSubroutine("f", ObjectToVar(&other));
    after = M->CurrentObject();
    oleAfter = M->CurrentOleObject();
  });
  // Does nothing itself: calling it on other is what changes the machine's current object inside
  // the nested run.
  t.Bind("Touch", [](TatVirtualMachine*) {});
  // f declares no variables and stores no input, so PushVar -1 reads its argument straight from
  // below the frame.
  t.Run(QStringLiteral(R"(@main: Prepare 0 'main'
 PushInteger %1
 CallProc 'Outer' m=late:call
 Ret
 @f: Prepare 0 'f'
 PushVar -1
 CallProc 'Touch' m=late:call
 Ret)")
            .arg(ObjectToHandle(&owner)));
  EXPECT_EQ(before, &owner);
  EXPECT_EQ(after, &owner);
  EXPECT_EQ(oleAfter, I64(ObjectToHandle(&owner)));
}

}  // namespace
}  // namespace orv
