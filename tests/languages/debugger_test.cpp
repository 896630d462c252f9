// The debugger on compiled Pascal scripts: instruction and line breakpoints, stepping commands
// issued from the pause loop, watches and expressions evaluated against a paused routine, and
// script text run inside a running script.

#include "languages/basic/basic_script.h"
#include "languages/libraries/system_library.h"
#include "languages/pascal/pascal_script.h"
#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "source/core/debugger.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "tests/case_names.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace orv {
namespace {

// Line numbers are part of the expectations below.
constexpr const char* StepSource =
    "var Total: Integer;\n"                    // 1
    "procedure Inner(var N: Integer);\n"       // 2
    "begin\n"                                  // 3
    "  N := N + 1;\n"                          // 4
    "  N := N * 2;\n"                          // 5
    "end;\n"                                   // 6
    "function Twice(X: Integer): Integer;\n"   // 7
    "var Y: Integer;\n"                        // 8
    "begin\n"                                  // 9
    "  Y := X * 2;\n"                          // 10
    "  Result := Y;\n"                         // 11
    "end;\n"                                   // 12
    "var I: Integer;\n"                        // 13
    "begin\n"                                  // 14
    "  Total := 1;\n"                          // 15
    "  Inner(Total);\n"                        // 16
    "  Total := Twice(Total) + 1;\n"           // 17
    "  for I := 1 to 3 do\n"                   // 18
    "    Total := Total + 100;\n"              // 19
    "  Result := Total;\n"                     // 20
    "end;\n";                                  // 21

// 1 -> Inner: 4 -> Twice: 8 + 1 = 9 -> three times +100.
constexpr int FinalTotal = 309;

// The host side of a debugging session: at each pause it notes the line and issues the next
// command; with none left it resumes.
struct TSession : public TObject {
  // Not owned: the fixture points it at its scripter once that exists, and the hook below reaches
  // the paused machine and every resuming call through it.
  TatScripter* S = nullptr;
  std::deque<std::function<void()>> Commands;
  // Filled in the order of the pauses and not emptied between runs, so a test that runs twice
  // clears it before the second expectation.
  std::vector<int> Lines;
  int Hooks = 0;

  // Runs again for as long as the pause lasts. A command that only inspects the machine therefore
  // has to resume by itself; otherwise the next call notes the same line a second time and takes
  // the next command, or resumes if none is left.
  void DebugHook(TObject*) {
    if (++Hooks > 1000) {  // a command that fails to end the pause would loop forever
      S->Halt();
      return;
    }
    TatVirtualMachine* machine = S->CurrentScript()->VirtualMachine();
    // Noted before the command runs, since a command may move the machine on.
    Lines.push_back(machine->DebugExecutionLine());
    if (Commands.empty()) {
      S->SetPaused(false);
      return;
    }
    // Copied out and popped before the call: popping destroys the queue's own element, and a
    // command must not be found at the front again should the hook be entered anew while it runs.
    auto command = Commands.front();
    Commands.pop_front();
    command();
  }
};

// Gives every test a fresh scripter whose current script holds StepSource, with the session
// already bound to the debug hook. A test with another program replaces the source first. With no
// commands queued a run simply passes through its breakpoints, leaving their lines in
// Session.Lines.
class Debugger : public ::testing::Test {
protected:
  Debugger() {
    RegisterPascalScript();
    S = std::make_unique<TatScripter>(nullptr);
    S->AddLibrary<TatSystemLibrary>(true);
    // A host routine that can be compiled into an expression but raises as soon as it is called,
    // which lets the watch test tell a runtime error from a compile error. It needs no state,
    // hence the null data pointer; the unary plus turns the lambda into a plain function pointer.
    S->DefineMethod(QStringLiteral("Fail"), 0, tkInteger, nullptr,
                    TMachineProc(+[](void*, TatVirtualMachine*) {
                      throw EConvertError(QStringLiteral("broken"));
                    },
                                 nullptr));
    Session.S = S.get();
    S->OnDebugHook = Bind<&TSession::DebugHook>(&Session);
    SetSource(S->CurrentScript(), QString::fromUtf8(StepSource));
  }

  // The row numbers that breakpoints use come from the line breaks in the text, so a source handed
  // in here needs its newlines exactly where the expectations count them.
  static void SetSource(TatScript* AScript, const String& ASource) {
    TStringList lines;
    lines.SetText(ASource);
    AScript->SetSourceCode(&lines);
  }

  // Looked up at each call, so it follows a change of the current script instead of staying with
  // the first one.
  TatScript* Script() { return S->CurrentScript(); }
  TatVirtualMachine* Machine() { return Script()->VirtualMachine(); }

  // Comes before anything that walks Instructions(), looks an instruction up by line or patches
  // one directly. Tests that only toggle line breaks through Breaks() and then execute can do
  // without it, because those breaks are placed when the script is compiled.
  void Prepare() { Script()->ExpandDebugInfo(true); }

  std::unique_ptr<TatScripter> S;
  TSession Session;
};

// ---- Instruction breakpoints --------------------------------------------------------------------

void ExpectSameInstruction(const TSimplifiedCode& A, const TSimplifiedCode& B,
                           const std::string& AWhat) {
  // Non-fatal checks throughout, so one damaged instruction reports all its differing fields, each
  // labelled with the instruction's text.
  EXPECT_EQ(A.OpCode, B.OpCode) << AWhat;
  EXPECT_EQ(A.vByte, B.vByte) << AWhat;
  EXPECT_EQ(A.vFused, B.vFused) << AWhat;
  EXPECT_EQ(A.vInteger, B.vInteger) << AWhat;
  EXPECT_EQ(A.vInteger1(), B.vInteger1()) << AWhat;
  EXPECT_EQ(A.vPosition(), B.vPosition()) << AWhat;
  EXPECT_EQ(A.valueInt64, B.valueInt64) << AWhat;
  // Compared as an address: after the breakpoint is lifted a jump must lead to the very same
  // instruction, not to an equal one elsewhere.
  EXPECT_EQ(A.vPointer, B.vPointer) << AWhat << " (jump target or bound object)";
  EXPECT_EQ(A.vPointer2(), B.vPointer2()) << AWhat;
  EXPECT_TRUE(A.vProc() == B.vProc()) << AWhat << " (bound routine)";
  EXPECT_EQ(A.vDebugInfo(), B.vDebugInfo()) << AWhat;
  EXPECT_EQ(A.vSmallInt(), B.vSmallInt()) << AWhat;
  EXPECT_EQ(A.vString(), B.vString()) << AWhat;
  EXPECT_EQ(A.vString2(), B.vString2()) << AWhat;
}

// Patches and restores the instructions one at a time, comparing each with a copy taken
// beforehand. In between it checks how the patched place is linked: the breakpoint leads to a copy
// of the instruction, and the copy leads back into the script's own code.
TEST_F(Debugger, ToggledTwiceEveryInstructionIsAsItWas) {
  String source = QString::fromUtf8(StepSource);
  // Adds a call to a library routine, so that at least one instruction carries a bound host
  // routine, as the hostCalls check at the end demands. The run's result stays FinalTotal.
  source.replace(QStringLiteral("Result := Total;"),
                 QStringLiteral("Result := Total + Length('');"));
  SetSource(Script(), source);
  Prepare();
  int jumps = 0, calls = 0, hostCalls = 0;
  TSimplifiedCodeList copies;
  for (TSimplifiedCode* code : Script()->Instructions()) {
    // The opcode passed to Append is a placeholder; the assignment below overwrites the whole
    // entry. This has to happen before the toggle, which changes the instruction in place.
    TSimplifiedCode& before = *copies.Append(inPrepare);
    before = *code;
    const std::string what = InstructionText(before).toStdString();
    jumps += before.vPointer && (before.OpCode == inJump || before.OpCode == inJumpIfFalse);
    calls += before.OpCode == inCall;
    hostCalls += bool(before.vProc());
    // The toggle answers whether it removed a breakpoint: false on this first call, which sets
    // one, and true on the second call below.
    const bool removed = S->DebugToggleBreakPoint(code);
    EXPECT_FALSE(removed) << what;
    if (code->OpCode != inBreakPoint) {
      // An entry alone on its line takes none.
      EXPECT_EQ(before.OpCode, inPrepare) << what;
      continue;
    }
    EXPECT_EQ(code->Next()->OpCode, before.OpCode) << "the copy follows the patch";
    EXPECT_EQ(code->Next()->vFused, 0) << "the copy lies apart: it heads no fused sequence";
    // Instructions lie side by side in the unit, so the successor is the neighbour code + 1,
    // passed through Resolved before comparing. A copy linked anywhere else would make a resumed
    // run skip or repeat code.
    EXPECT_EQ(code->Next()->Next(), TSimplifiedCode::Resolved(code + 1))
        << "the copy goes on where the instruction did";
    EXPECT_TRUE(S->DebugToggleBreakPoint(code)) << what;
    ExpectSameInstruction(*code, before, what);
  }
  // Guards against an empty success: without a jump, a script call and a host call among the
  // instructions, the pointer and routine comparisons above would have proved nothing.
  EXPECT_GT(jumps, 0);
  EXPECT_GT(calls, 0);
  EXPECT_GT(hostCalls, 0);
  EXPECT_EQ(Machine()->BreakPoints()->Count(), 0);
  // Running the unit after all the toggles shows that the restored code still works as a whole,
  // beyond the field by field comparison.
  EXPECT_EQ(VarToInteger(S->Execute()), FinalTotal);
}

// A compile leaves the compiled image until it is asked for; breakpoints set meanwhile stay out
// of it, and the image loads and runs like the unit.
TEST_F(Debugger, AnImageAskedForWhileBreakpointsAreSetHoldsTheInstructions) {
  // Saves one image with a breakpoint set and one from a recompile without it, then compares them
  // byte by byte. The patched instruction must therefore be written as the original one, while the
  // live code keeps its patch.
  Prepare();
  TSimplifiedCode* line19 = S->DebugToggleBreakLine(19);
  ASSERT_TRUE(line19);
  ASSERT_EQ(line19->OpCode, inBreakPoint);
  TMemoryStream withBreakpoint;
  Script()->SaveCodeToStream(&withBreakpoint);
  EXPECT_EQ(line19->OpCode, inBreakPoint) << "saving leaves the breakpoint set";

  // The second toggle on the line lifts the breakpoint, and the recompile gives the reference
  // image no connection with the code that was patched.
  S->DebugToggleBreakLine(19);
  Script()->Compile();
  TMemoryStream clean;
  Script()->SaveCodeToStream(&clean);
  EXPECT_EQ(withBreakpoint.Bytes(), clean.Bytes());

  // Saving left the stream at its end, so without the rewind the load would find nothing to read.
  withBreakpoint.SetPosition(0);
  Script()->LoadCodeFromStream(&withBreakpoint);
  EXPECT_EQ(S->Execute(), Variant(int64_t(FinalTotal)));
}

TEST_F(Debugger, AResumedBreakpointRunsTheReplacedInstructionOnceAndCountsItsStops) {
  Prepare();
  TSimplifiedCode* line19 = S->DebugToggleBreakLine(19);
  ASSERT_TRUE(line19);
  ASSERT_EQ(Machine()->BreakPoints()->Count(), 1);
  // Fetched before the run and compared again after it: stopping and resuming must keep the same
  // breakpoint object, or its pass count would be lost.
  TatScriptBreakPoint* point = Machine()->BreakPoints()->Items(0);
  int stops = 0;
  struct TCounter : public TObject {
    int* Stops;
    void Stop(TObject*) { ++*Stops; }
  } counter;
  counter.Stops = &stops;
  S->OnBreakpointStop = Bind<&TCounter::Stop>(&counter);
  EXPECT_EQ(S->Execute(), Variant(int64_t(FinalTotal)));
  EXPECT_EQ(point->PassCount(), 3);
  EXPECT_EQ(stops, 3);
  EXPECT_EQ(Session.Lines, std::vector<int>({19, 19, 19}));
  EXPECT_EQ(Machine()->BreakPoints()->BreakPointByLine(19), point);
}

// Tries every routine entry and covers both outcomes. If the next instruction shares the entry's
// row, the breakpoint goes there and can still be removed by naming the entry; if not, insertion
// gives null and removal false.
TEST_F(Debugger, ABreakpointOnARoutineEntryMovesToTheNextInstructionOfItsLine) {
  Prepare();
  int moved = 0, refused = 0;
  for (TSimplifiedCode* code : Script()->Instructions()) {
    if (code->OpCode != inPrepare) continue;
    // May be null after the last instruction, hence the test before its row is read.
    TSimplifiedCode* next = code->Next();
    const bool sameLine = next && next->Row() == code->Row();
    TatScriptBreakPoint* item = Machine()->BreakPoints()->InsertNormalBreak(code);
    EXPECT_EQ(code->OpCode, inPrepare) << "the entry itself is never patched";
    if (sameLine) {
      ASSERT_TRUE(item);
      EXPECT_EQ(item->BreakInst(), next);
      EXPECT_TRUE(Machine()->BreakPoints()->RemoveBreakPoint(code)) << "found through the entry";
      ++moved;
    } else {
      EXPECT_FALSE(item);
      EXPECT_FALSE(Machine()->BreakPoints()->RemoveBreakPoint(code));
      ++refused;
    }
  }
  // How many entries share their line with code is left open; the sum only makes sure the loop met
  // an entry at all.
  EXPECT_GT(moved + refused, 0);
  EXPECT_EQ(Machine()->BreakPoints()->Count(), 0);
}

// ---- Line breakpoints ---------------------------------------------------------------------------

TEST_F(Debugger, LineBreakpointsSurviveARecompileWhereTheirLineHoldsCode) {
  Script()->Breaks()->ToggleBreak(10);
  Script()->Breaks()->ToggleBreak(6);   // "end;" of Inner: its return
  Script()->Breaks()->ToggleBreak(13);          // a declaration: no code
  EXPECT_EQ(Machine()->BreakPoints()->Count(), 0) << "nothing placed before compiling";
  EXPECT_EQ(S->Execute(), Variant(int64_t(FinalTotal)));
  EXPECT_EQ(Session.Lines, std::vector<int>({6, 10}));
  EXPECT_TRUE(Script()->Breaks()->FindByLine(13)->BreakList().empty());

  S->Compile();
  Session.Lines.clear();
  EXPECT_EQ(S->Execute(), Variant(int64_t(FinalTotal)));
  EXPECT_EQ(Session.Lines, std::vector<int>({6, 10}));
  EXPECT_EQ(Script()->Breaks()->Count(), 3);
  Script()->Breaks()->ToggleBreak(10);
  EXPECT_EQ(Script()->Breaks()->Count(), 2);
}

// A line break keeps a list of the breakpoints placed for it, one per script here. Linking the
// derived script to its original adds the second entry, and it stops the derived script's own run.
TEST_F(Debugger, LineBreakpointsSpreadToScriptsDerivedFromTheScript) {
  Script()->Breaks()->ToggleBreak(11);
  Prepare();
  TatScript* derived = S->Scripts()->Add();
  SetSource(derived, QString::fromUtf8(StepSource));
  derived->ExpandDebugInfo(true);
  EXPECT_EQ(derived->VirtualMachine()->BreakPoints()->Count(), 0);
  derived->SetOriginalScript(Script());
  ASSERT_EQ(derived->VirtualMachine()->BreakPoints()->Count(), 1);
  EXPECT_EQ(Script()->Breaks()->Items(0)->BreakList().size(), 2u);
  EXPECT_EQ(derived->VirtualMachine()->Execute(), Variant(int64_t(FinalTotal)));
  EXPECT_EQ(Session.Lines, std::vector<int>({11}));
  // Destroying the derived script must take its breakpoint out of the original's list; an entry
  // left there would point to a machine that no longer exists.
  delete derived;
  EXPECT_EQ(Script()->Breaks()->Items(0)->BreakList().size(), 1u);
}

// ---- Stepping -----------------------------------------------------------------------------------

struct TStepCase {
  const char* Name;
  int BreakLine;
  // Commands issued at each pause, in order; the session resumes when they run out.
  std::vector<std::function<void(TatScripter&)>> Commands;
  // Includes the pause at which the commands have run out and the session merely resumes, as well
  // as later hits of the same breakpoint.
  std::vector<int> Lines;  // where each pause found the machine
};
ORV_CASE_PRINTS_ITS_NAME(TStepCase)

class Stepping : public Debugger, public ::testing::WithParamInterface<TStepCase> {};

// Queues the case's commands with the scripter bound in, then compares the whole trail of pauses.
// The final total must not change, since stepping may not skip or repeat a statement.
TEST_P(Stepping, EachCommandStopsWhereExpected) {
  const TStepCase& c = GetParam();
  Script()->Breaks()->ToggleBreak(c.BreakLine);
  for (const auto& command : c.Commands)
    Session.Commands.push_back([this, command] { command(*S); });
  EXPECT_EQ(S->Execute(), Variant(int64_t(FinalTotal)));
  EXPECT_EQ(Session.Lines, c.Lines);
}

void StepOverLine(TatScripter& S) { S.DebugStepOverLine(); }
void TraceIntoLine(TatScripter& S) { S.DebugTraceIntoLine(); }
void RunUntilReturn(TatScripter& S) { S.DebugRunUntilReturn(); }

INSTANTIATE_TEST_SUITE_P(
    Commands, Stepping,
    ::testing::Values(
        TStepCase{"StepOverStaysInTheRoutine", 16, {StepOverLine, StepOverLine}, {16, 17, 18}},
        TStepCase{"TraceIntoEntersTheCallee", 16, {TraceIntoLine, TraceIntoLine}, {16, 4, 5}},
        TStepCase{"TraceIntoAFunctionCall", 17, {TraceIntoLine}, {17, 10}},
        TStepCase{"RunUntilReturnStopsInTheCaller", 10, {RunUntilReturn}, {10, 17}},
        TStepCase{"StepOverAtTheEndOfALoopBodyGoesBackToTheLoop", 19, {StepOverLine},
                  {19, 18, 19, 19}},
        TStepCase{"StepOverAtTheEndOfARoutineReturns", 5, {StepOverLine, StepOverLine},
                  {5, 6, 17}},
        TStepCase{"TraceIntoStepsOneInstruction", 15,
                  {[](TatScripter& S) { S.DebugTraceInto(); },
                   [](TatScripter& S) { S.DebugStepOver(); }},
                  {15, 15, 16}}),
    test::CaseName());

// A step from the breakpoint on line 16 that lands on a line with a breakpoint pauses before
// that breakpoint's instruction; every command that resumes from there leaves the line instead
// of stopping on it again.
class ResumingOnABreakpointLine : public Debugger,
                                  public ::testing::WithParamInterface<TStepCase> {};

TEST_P(ResumingOnABreakpointLine, LeavesTheLine) {
  const TStepCase& c = GetParam();
  Script()->Breaks()->ToggleBreak(16);
  // Has to differ from 16: toggling the same line twice would remove the break.
  Script()->Breaks()->ToggleBreak(c.BreakLine);
  for (const auto& command : c.Commands)
    Session.Commands.push_back([this, command] { command(*S); });
  EXPECT_EQ(S->Execute(), Variant(int64_t(FinalTotal)));
  EXPECT_EQ(Session.Lines, c.Lines);
  // Zero because the step paused the machine ahead of the breakpoint, and resuming then passed it
  // without counting a stop.
  EXPECT_EQ(Script()->Breaks()->FindByLine(c.BreakLine)->BreakList()[0]->PassCount(), 0)
      << "the breakpoint the step landed on never stopped the run";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ResumingOnABreakpointLine,
    ::testing::Values(
        TStepCase{"Run", 17, {StepOverLine, [](TatScripter& S) { S.SetPaused(false); }}, {16, 17}},
        TStepCase{"StepOver", 17, {StepOverLine, StepOverLine}, {16, 17, 18}},
        TStepCase{"TraceInto", 17, {StepOverLine, TraceIntoLine}, {16, 17, 10}},
        TStepCase{"RunToLine",
                  17,
                  {StepOverLine, [](TatScripter& S) { S.DebugRunToLine(19); }},
                  {16, 17, 19}},
        TStepCase{"RunUntilReturn", 4, {TraceIntoLine, RunUntilReturn}, {16, 4, 17}}),
    test::CaseName());

// A loop's jump back belongs to the loop, not to the statement after it (whose line the
// grammar reads up to): a breakpoint there stops once, after the last pass.
struct TLineAfterLoopCase {
  const char* Name;
  const char* Source;
  // The row, counted from 1, of the statement that follows the loop; it moves with the shape of
  // the loop in Source, for instance 6 after a one-statement body and 8 after a block.
  int BreakLine;
};
ORV_CASE_PRINTS_ITS_NAME(TLineAfterLoopCase)

class LineAfterLoop : public Debugger, public ::testing::WithParamInterface<TLineAfterLoopCase> {};

// Every source makes three passes and returns 3, so one expected result serves them all. If the
// jump back carried the following statement's line, that line would be noted more than once.
TEST_P(LineAfterLoop, StopsOnceTheLoopIsDone) {
  SetSource(Script(), QString::fromLatin1(GetParam().Source));
  Script()->Breaks()->ToggleBreak(GetParam().BreakLine);
  EXPECT_EQ(S->Execute(), Variant(int64_t(3)));
  EXPECT_EQ(Session.Lines, std::vector<int>({GetParam().BreakLine}));
}

// The two for loops count their passes in T, so the result does not depend on what the loop leaves
// in its control variable.
INSTANTIATE_TEST_SUITE_P(
    Loops, LineAfterLoop,
    ::testing::Values(
        TLineAfterLoopCase{"While",
                           "var I: Integer;\nbegin\n  I := 0;\n  while I < 3 do\n"
                           "    I := I + 1;\n  Result := I;\nend;\n",
                           6},
        TLineAfterLoopCase{"ForOfOneStatement",
                           "var I, T: Integer;\nbegin\n  T := 0;\n  for I := 1 to 3 do\n"
                           "    T := T + 1;\n  Result := T;\nend;\n",
                           6},
        TLineAfterLoopCase{"ForOfABlock",
                           "var I, T: Integer;\nbegin\n  T := 0;\n  for I := 1 to 3 do\n"
                           "  begin\n    T := T + 1;\n  end;\n  Result := T;\nend;\n",
                           8},
        TLineAfterLoopCase{"Repeat",
                           "var I: Integer;\nbegin\n  I := 0;\n  repeat\n    I := I + 1;\n"
                           "  until I = 3;\n  Result := I;\nend;\n",
                           7}),
    test::CaseName());

TEST_F(Debugger, RunToLineStopsOnceAndTheTemporaryBreakIsGone) {
  Script()->Breaks()->ToggleBreak(16);
  Session.Commands.push_back([this] { S->DebugRunToLine(19); });
  EXPECT_EQ(S->Execute(), Variant(int64_t(FinalTotal)));
  EXPECT_EQ(Session.Lines, std::vector<int>({16, 19}));
  EXPECT_EQ(Script()->Breaks()->Count(), 1);
  EXPECT_EQ(Machine()->BreakPoints()->Count(), 1);
  // Looks at the instructions themselves, since a patch could stay behind even if the break lists
  // had forgotten it.
  for (TSimplifiedCode* code : Script()->Instructions())
    if (code->Row() == 19) {
      EXPECT_NE(code->OpCode, inBreakPoint);
    }

  // From a stopped machine: it starts the run.
  Session.Lines.clear();
  Script()->Breaks()->ToggleBreak(16);
  Prepare();
  Machine()->DebugRunToLine(11);
  EXPECT_EQ(Session.Lines, std::vector<int>({11}));
  EXPECT_EQ(Script()->Breaks()->Count(), 0);
}

TEST_F(Debugger, RunToPointStopsOnceAtTheInstruction) {
  Prepare();
  // Taken after Prepare, because the pointer has to belong to the code that the run will execute.
  TSimplifiedCode* target = Machine()->InstructionByLine(20);
  Script()->Breaks()->ToggleBreak(15);
  Session.Commands.push_back([this, target] { S->DebugRunToPoint(target); });
  EXPECT_EQ(S->Execute(), Variant(int64_t(FinalTotal)));
  EXPECT_EQ(Session.Lines, std::vector<int>({15, 20}));
  EXPECT_NE(target->OpCode, inBreakPoint);
  EXPECT_EQ(Machine()->BreakPoints()->Count(), 1) << "only the line break's own";
}

TEST_F(Debugger, PausingFromTheExecHookStopsAtTheNextInstruction) {
  struct THook : public TObject {
    int Count = 0;
    int PausedAt = -1;
    TatScripter* S = nullptr;
    void Exec(TObject* ASender) {
      auto* machine = static_cast<TatVirtualMachine*>(ASender);
      // True exactly once, on the third call, so a single pause is requested and the session's
      // hook is expected to run once.
      if (++Count == 3) {
        machine->SetPaused(true);
        PausedAt = machine->DebugExecutionLine();
      }
    }
  } hook;
  hook.S = S.get();
  Prepare();
  Machine()->OnExecHook = Bind<&THook::Exec>(&hook);
  Machine()->SetCallExecHookEvent(true);
  EXPECT_EQ(S->Execute(), Variant(int64_t(FinalTotal)));
  ASSERT_EQ(Session.Lines.size(), 1u);
  EXPECT_EQ(Session.Hooks, 1);
  // Not an equality: the next instruction may belong to the same line or to a later one.
  EXPECT_GE(Session.Lines[0], hook.PausedAt) << "the pause comes after one more instruction";
}

// A run started paused first runs the global part, whose exec hook handles the user's input:
// a step given then stops in the main block, as it would once the run stood at its first line.
TEST_F(Debugger, AStepGivenWhileTheGlobalPartRunsStopsInTheMainBlock) {
  struct THook : public TObject {
    bool Stepped = false;
    void Exec(TObject* ASender) {
      auto* machine = static_cast<TatVirtualMachine*>(ASender);
      // Waits until the machine reports the pause and then steps a single time; without the flag,
      // later calls that find it paused would each issue another step.
      if (Stepped || !machine->Paused()) return;
      Stepped = true;
      machine->DebugStepOverLine();
    }
  } hook;
  Prepare();
  Machine()->OnExecHook = Bind<&THook::Exec>(&hook);
  Machine()->SetCallExecHookEvent(true);
  // Set before Execute, so the run begins in the paused state instead of being stopped on the way.
  S->SetPaused(true);
  EXPECT_EQ(S->Execute(), Variant(int64_t(FinalTotal)));
  ASSERT_TRUE(hook.Stepped);
  ASSERT_FALSE(Session.Lines.empty()) << "the run went on without a stop";
  EXPECT_GE(Session.Lines[0], 14);
  EXPECT_LE(Session.Lines[0], 15);
}

// Halts from within a pause and tries to start the machine before the halted run has unwound,
// which must be refused. Once Execute has returned, both flags are clear and a normal run
// succeeds.
TEST_F(Debugger, HaltEndsThePausedRun) {
  Script()->Breaks()->ToggleBreak(16);
  String message;
  Session.Commands.push_back([&] {
    S->Halt();
    try {
      Machine()->Execute();
    } catch (const EatScripterFatal& e) {
      message = e.Message();
    }
  });
  // The result is ignored, as the halted run never reaches the line that sets it. The single noted
  // line shows that Halt ended the pause without another call of the hook.
  S->Execute();
  EXPECT_EQ(Session.Lines, std::vector<int>({16}));
  EXPECT_EQ(message, QStringLiteral("Script execution is being halted. A new execution can "
                                    "only start after the current execution finishes."));
  EXPECT_FALSE(S->Running());
  EXPECT_FALSE(S->Halted()) << "a new run may start";
  // Lifts the break so that the second run goes through undisturbed.
  Script()->Breaks()->ToggleBreak(16);
  EXPECT_EQ(S->Execute(), Variant(int64_t(FinalTotal)));
}

// ---- Watches ------------------------------------------------------------------------------------

// The machine as a debugger would compare it: registers, the live stack and the output slot.
struct TMachineState {
  TatVirtualMachine::TRegisters Registers;
  QStringList Stack;
  String Output;
  bool Paused;

  // Takes values by their debug text, which lets the snapshot outlive the slots it was read from.
  // Slots from StackTop upward are not live, so whatever an evaluation leaves there does not count
  // as a change.
  static TMachineState Of(TatVirtualMachine* M) {
    TMachineState state{M->SaveRegisters(), {}, {}, M->Paused()};
    for (int i = 0; i < M->StackTop(); ++i) state.Stack << VarDebugText(M->Slot(i));
    state.Output = VarDebugText(M->Slot(M->OutputBase()));
    return state;
  }
  // Names the registers one by one, so a register added to the machine stays unchecked until it is
  // added here too.
  friend bool operator==(const TMachineState& A, const TMachineState& B) {
    const auto& a = A.Registers;
    const auto& b = B.Registers;
    return a.StackTop == b.StackTop && a.StackBase == b.StackBase && a.InputBase == b.InputBase &&
           a.OutputBase == b.OutputBase && a.InputOffset == b.InputOffset &&
           a.OutputOffset == b.OutputOffset && a.CurrentInputArgBase == b.CurrentInputArgBase &&
           a.CurrentArrayIndexBase == b.CurrentArrayIndexBase &&
           a.CurrentOutputArgIndex == b.CurrentOutputArgIndex &&
           a.NextInstruction == b.NextInstruction &&
           a.CurrentInstruction == b.CurrentInstruction &&
           a.PrepareInstruction == b.PrepareInstruction && A.Stack == B.Stack &&
           A.Output == B.Output && A.Paused == B.Paused;
  }
};

TEST_F(Debugger, WatchesReadThePausedRoutineAndLeaveItAsItWas) {
  struct TResult {
    TWatchStatus Status;
    String Value;
  };
  std::vector<TResult> results;
  Variant evaluated;
  bool unchanged = false;
  TatScripterWatches* watches = S->Watches();
  for (const char* text : {"Y", "X + Y * 10", "Total", "Nothing", "Fail", "Y div 0"})
    watches->Add()->SetExpression(QString::fromUtf8(text));
  Script()->Breaks()->ToggleBreak(11);
  Session.Commands.push_back([&] {
    const TMachineState before = TMachineState::Of(Machine());
    watches->EvaluateAll();
    // Copied during the pause, because the later EvaluateAll outside the run replaces the statuses
    // and values.
    for (int i = 0; i < watches->Count(); ++i)
      results.push_back({watches->Items(i)->WatchStatus(),
                         VarToString(watches->Items(i)->LastResult())});
    evaluated = S->EvaluateExpression(QStringLiteral("Y + Total"));
    unchanged = TMachineState::Of(Machine()) == before;
    S->SetPaused(false);
  });
  EXPECT_EQ(S->Execute(), Variant(int64_t(FinalTotal)));
  ASSERT_EQ(results.size(), 6u);
  EXPECT_EQ(results[0].Status, wsEvaluated);
  EXPECT_EQ(results[0].Value, QStringLiteral("8"));
  EXPECT_EQ(results[1].Status, wsEvaluated);
  EXPECT_EQ(results[1].Value, QStringLiteral("84"));
  EXPECT_EQ(results[2].Status, wsEvaluated);
  EXPECT_EQ(results[2].Value, QStringLiteral("4"));
  EXPECT_EQ(results[3].Status, wsCompileError);
  EXPECT_EQ(results[4].Status, wsRuntimeError);
  EXPECT_EQ(results[5].Status, wsRuntimeError);
  EXPECT_EQ(evaluated, Variant(int64_t(12)));
  EXPECT_TRUE(unchanged);
  // The main script plus one for each of the six watches; the expression evaluated directly has
  // left none behind.
  EXPECT_EQ(S->Scripts()->Count(), 7) << "each watch keeps its debug script";

  // With no run in progress the watches report that, drop their last results and give up their
  // scripts, which brings the count back to one. A direct evaluation gives null instead of
  // raising.
  watches->EvaluateAll();
  EXPECT_EQ(watches->Items(0)->WatchStatus(), wsProcessNotAvailable);
  EXPECT_TRUE(watches->Items(0)->LastResult().IsNull());
  EXPECT_EQ(S->Scripts()->Count(), 1);
  EXPECT_TRUE(S->EvaluateExpression(QStringLiteral("1 + 1")).IsNull());
}

TEST_F(Debugger, EvaluatingMidExpressionKeepsTheValuesOnTheStack) {
  // Paused inside Twice, called in the middle of "Twice(Total) + 1" in the caller's frame; the
  // caller's pending values must come through untouched.
  Script()->Breaks()->ToggleBreak(10);
  TatDebugWatch* watch = Machine()->DebugWatches()->Add();
  watch->SetExpression(QStringLiteral("X * 100"));
  bool unchanged = false;
  Session.Commands.push_back([&] {
    const TMachineState before = TMachineState::Of(Machine());
    // Evaluated twice in a row for two reasons: anything left on the stack would add up and show
    // in the comparison, and the unchanged value 4 * 100 = 400 must clear the changed flag.
    Machine()->DebugWatches()->EvaluateAll();
    Machine()->DebugWatches()->EvaluateAll();
    unchanged = TMachineState::Of(Machine()) == before;
    S->SetPaused(false);
  });
  EXPECT_EQ(S->Execute(), Variant(int64_t(FinalTotal)));
  EXPECT_TRUE(unchanged);
  EXPECT_EQ(watch->WatchStatus(), wsEvaluated);
  EXPECT_EQ(watch->LastResult(), Variant(int64_t(400)));
  EXPECT_FALSE(watch->ResultChanged()) << "the second evaluation gave the same";
  // Called after the run, when there is no paused routine left whose X the expression could refer
  // to.
  watch->CompileAndEvaluate();
  EXPECT_EQ(watch->WatchStatus(), wsCompileError) << "nothing runs";
}

// The interpreted text reaches both kinds of variable: the global Total becomes 1 + 41 = 42, then
// the local L becomes 42 * 5 = 210, and the main block adds 1 to make 211.
TEST_F(Debugger, InterpretRunsTextInsideTheRunningRoutine) {
  SetSource(Script(), QStringLiteral(
                          "var Total: Integer;\n"
                          "function Scaled(A: Integer): Integer;\n"
                          "var L: Integer;\n"
                          "begin\n"
                          "  L := A;\n"
                          "  Interpret('L := L * 5');\n"
                          "  Result := L;\n"
                          "end;\n"
                          "begin\n"
                          "  Total := 1;\n"
                          "  Interpret('Total := Total + 41');\n"
                          "  Result := Scaled(Total) + 1;\n"
                          "end;\n"));
  EXPECT_EQ(S->Execute(), Variant(int64_t(211)));
  EXPECT_EQ(S->Scripts()->Count(), 1) << "the temporary script is gone";
  try {
    // Outside a run there is no routine for the text to work in, so the call raises instead of
    // starting one.
    S->InProcessExecute(QStringLiteral("Total := 2"));
    FAIL();
  } catch (const EatInternalError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("INTERNAL ERROR\r\nScript is not running for debug"));
  }
}

// A breakpoint placed while a recursion runs at full speed stops in the innermost call and sees
// every frame the run went into before it: the nesting level, each frame's arguments, and the
// way back out to the caller.
TEST_F(Debugger, ABreakpointPlacedInARunningRecursionSeesEveryFrame) {
  // The script travels as the routine's data pointer, since a plain function pointer cannot
  // capture it. Arm toggles, so it has to be called just once; the script does so only where N is
  // 2.
  S->DefineMethod(QStringLiteral("Arm"), 0, tkInteger, nullptr,
                  TMachineProc(+[](void* AData, TatVirtualMachine*) {
                    static_cast<TatScript*>(AData)->Breaks()->ToggleBreak(5);
                  },
                               Script()));
  SetSource(Script(), QStringLiteral("function F(N: Integer): Integer;\n"  // 1
                                     "begin\n"                            // 2
                                     "  if N = 2 then Arm;\n"             // 3
                                     "  if N < 1 then\n"                  // 4
                                     "    Result := 0\n"                  // 5
                                     "  else\n"                           // 6
                                     "    Result := F(N - 1) + N;\n"      // 7
                                     "end;\n"                             // 8
                                     "begin\n"                            // 9
                                     "  Result := F(5);\n"                // 10
                                     "end;\n"));                          // 11
  std::vector<int> levels;
  std::vector<int64_t> arguments;
  // Reads the nesting level and the argument N from the same pause, so a level that points at the
  // wrong frame shows up as a mismatch between the two.
  auto note = [&] {
    levels.push_back(Machine()->DebugStackLevel());
    arguments.push_back(VarToInt64(S->EvaluateExpression(QStringLiteral("N"))));
  };
  Session.Commands.push_back([&] {
    note();
    S->DebugRunUntilReturn();
  });
  Session.Commands.push_back([&] {
    note();
    Script()->Breaks()->ToggleBreak(5);
    S->SetPaused(false);
  });
  EXPECT_EQ(VarToInteger(S->Execute()), 15);
  EXPECT_EQ(Session.Lines, std::vector<int>({5, 7}));
  EXPECT_EQ(levels, std::vector<int>({7, 6}));  // the main block, then F(5) down to F(0)
  EXPECT_EQ(arguments, std::vector<int64_t>({0, 1}));
  EXPECT_EQ(Machine()->DebugStackLevel(), 0);
}

// The call's breakpoint ran a copy of the call; once cleared inside the callee, the return
// goes on after the call in the script, not after the copy.
TEST_F(Debugger, BreakpointsClearedInsideTheCalleeLetTheCallReturnWhereItWasMade) {
  SetSource(Script(), QStringLiteral("function G: Integer;\n"  // 1
                                     "var R: Integer;\n"       // 2
                                     "begin\n"                 // 3
                                     "  R := 5;\n"             // 4
                                     "  Result := R;\n"        // 5
                                     "end;\n"                  // 6
                                     "var X: Integer;\n"       // 7
                                     "begin\n"                 // 8
                                     "  X := G;\n"             // 9
                                     "  Result := X + 1;\n"    // 10
                                     "end;\n"));               // 11
  Prepare();
  Script()->Breaks()->ToggleBreak(9);
  Script()->Breaks()->ToggleBreak(4);
  Session.Commands.push_back([&] { S->SetPaused(false); });
  Session.Commands.push_back([&] {
    Script()->Breaks()->ToggleBreak(9);
    Script()->Breaks()->ToggleBreak(4);
    EXPECT_EQ(Machine()->BreakPoints()->Count(), 0);
    S->SetPaused(false);
  });
  EXPECT_EQ(VarToInteger(S->Execute()), 6);
  EXPECT_EQ(Session.Lines, std::vector<int>({9, 4}));
}

TEST_F(Debugger, BasicScriptsStepAndEvaluateToo) {
  // The fixture registers Pascal alone, so the Basic language has to be registered before a script
  // can be added in it.
  RegisterBasicScript();
  TatScript* basic = S->AddScript(slBasic);
  // Needed because Execute, the session's hook and the evaluation all go through the scripter's
  // current script.
  S->SetCurrentScript(basic);
  SetSource(basic, QStringLiteral("FUNCTION Square(X)\n"   // 1
                                  "  DIM Y\n"               // 2
                                  "  Y = X * X\n"           // 3
                                  "  Square = Y\n"          // 4
                                  "END FUNCTION\n"          // 5
                                  "DIM Total\n"             // 6
                                  "Total = Square(3)\n"     // 7
                                  "Total = Total + 1\n"     // 8
                                  "Main = Total\n"));       // 9
  basic->Breaks()->ToggleBreak(4);
  Variant evaluated;
  Session.Commands.push_back([&] {
    // Paused in Square(3) with X at 3 and Y at 9, so the expression gives 12; the finished script
    // returns 9 + 1 = 10.
    evaluated = S->EvaluateExpression(QStringLiteral("Y + X"));
    S->DebugStepOverLine();
  });
  EXPECT_EQ(VarToInteger(S->Execute()), 10);
  EXPECT_EQ(VarToInteger(evaluated), 12);
  // Demands that the step led to another pause but leaves its line open; the first one is fixed by
  // the breakpoint.
  ASSERT_GE(Session.Lines.size(), 2u);
  EXPECT_EQ(Session.Lines[0], 4);
}

}  // namespace
}  // namespace orv
