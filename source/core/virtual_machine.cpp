// The run loops of the machine: the dispatch loop over the instruction list, nested runs,
// the entries through which host code runs script code, and error wrapping.

#include "source/core/virtual_machine.h"

#include "platform/classes/component.h"
#include "platform/classes/streams.h"
#include "platform/rtl/native_code.h"
#include "platform/rtl/script_code.h"
#include "platform/rtl/native_stack.h"
#include "source/core/class_registry.h"
#include "source/core/compiled_file.h"
#include "source/core/debugger.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_values.h"
#include "source/core/scripter.h"
#include "source/core/reuse_shelf.h"
#include "source/core/vm_internal.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/identifiers.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <cstring>
#include <limits>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace orv {

std::atomic<int> PatchedInstructions{0};

ORV_IMPLEMENT_CLASS(TatVirtualMachine, "atScript")
ORV_IMPLEMENT_CLASS(TatVirtualMachines, "atScript")

// ---- Construction ------------------------------------------------------------------------------

namespace {

constexpr size_t StackBytes = sizeof(Variant) * TatVirtualMachine::StackSize;
static_assert(varEmpty == 0, "zero-filled stack pages must read as Empty values");

// Calls AVisit(first slot, end slot, touched) for the slots of each page of the stack, touched
// telling whether the machine ever wrote (or read) that page. The system answers from the page
// tables, so nothing here touches a page. A slot across a page boundary belongs to both pages.
template <class F>
void ForEachStackPage(Variant* AStack, F&& AVisit) {
  static const size_t page = size_t(sysconf(_SC_PAGESIZE));
  constexpr size_t maxPages = StackBytes / 4096 + 2;
  const size_t pages = (StackBytes + page - 1) / page;
  unsigned char resident[maxPages];
  // Should the question fail, every page counts as touched: slower, never wrong.
  if (pages > maxPages || mincore(AStack, StackBytes, resident) != 0)
    std::fill(resident, resident + maxPages, 1);
  const int slotCount = TatVirtualMachine::StackSize;
  for (size_t i = 0; i < pages && i < maxPages; ++i) {
    const int from = int(i * page / sizeof(Variant));
    const size_t end = ((i + 1) * page + sizeof(Variant) - 1) / sizeof(Variant);
    const int to = std::min(slotCount, int(end));
    AVisit(from, to, (resident[i] & 1) != 0);
  }
}

}  // namespace

// The stack is mapped apart from the machine, so that its pages are taken from the system only
// as the machine reaches them: a short script uses a few of them, and constructing all 3000
// values up front (and making them Null at every Clear) cost a start-up more than the script.
// Fresh pages are zero-filled, the bytes of an Empty value.
//
// A machine's stack goes back to a small shelf when the machine goes, zeroed where it was used,
// and the next machine takes it from there: mapping and unmapping a stack for each machine cost
// more than compiling a short script.
namespace {

TReuseShelf<8>& StackShelf() {
  static auto* shelf = new TReuseShelf<8>;  // outlives every machine, even static ones
  return *shelf;
}

}  // namespace

Variant* TatVirtualMachine::AllocateStack() {
  if (void* stack = StackShelf().Take()) return static_cast<Variant*>(stack);
  void* block =
      mmap(nullptr, StackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  return static_cast<Variant*>(block);
}

TatVirtualMachine::TatVirtualMachine(TCollection* ACollection) : TCollectionItem(ACollection) {
  if (auto* machines = dynamic_cast<TatVirtualMachines*>(ACollection)) FScript = machines->Script();
  if (FScript) FScripter = FScript->Scripter();
  FBreakPoints = new TatScriptBreakPoints(this);
  FDebugWatches = new TatDebugWatches(this);
}

TatVirtualMachine::~TatVirtualMachine() {
  // Destruction must not raise; a running machine is not destroyed by a sound host.
  SetRunningFlag(false);
  // Only values that hold something are let go, and only pages the machine touched can hold
  // one, so a machine that never ran goes without a walk over every slot.
  ClearRegisters();
  ForEachStackPage(FProcStack, [this](int AFrom, int ATo, bool ATouched) {
    if (!ATouched) return;
    for (int i = AFrom; i < ATo; ++i)
      if (!FProcStack[i].IsEmpty() && !FProcStack[i].IsNull()) FProcStack[i].SetNull();
    // Back to the bytes of Empty values, as the next machine expects of a fresh stack.
    std::memset(static_cast<void*>(FProcStack + AFrom), 0, size_t(ATo - AFrom) * sizeof(Variant));
  });
  if (!StackShelf().Put(FProcStack)) munmap(FProcStack, StackBytes);
  FProcStack = nullptr;
  for (Variant& slot : FTempStack) slot.Clear();
  delete FDebugWatches;
  FDebugWatches = nullptr;
  delete FBreakPoints;
  FBreakPoints = nullptr;
}

void TatVirtualMachine::ShowMessage(const String& AMsg) {
  std::fprintf(stderr, "%s\n", AMsg.toLocal8Bit().constData());
}

bool TatVirtualMachine::InputQuery(const String&, const String&, String&) { return false; }

int TatVirtualMachine::MessageBox(const String& AText, int, const String& ACaption) {
  std::fprintf(stderr, "%s: %s\n", ACaption.toLocal8Bit().constData(),
               AText.toLocal8Bit().constData());
  return 1;
}

void TatVirtualMachine::Beep() {
  if (isatty(STDERR_FILENO)) {
    std::fputc('\a', stderr);
    std::fflush(stderr);
  }
}

void TatVirtualMachine::WaitWhilePaused() {
  // What the user does while the run is paused is the program's work, not the script's.
  const TScriptCodeScope hostCode(false);
  CallSingleDebugHook();
  // A host without a user interface drives the pause through the debug hook; without one
  // nobody can resume the machine, so it goes on at once.
  while (FPaused && FNextInstruction && FNextInstruction != FStopInstruction) {
    if (!CallDebugHook()) {
      FPaused = false;
      UpdateCheckFlags();
    }
  }
}

// ---- State -------------------------------------------------------------------------------------

void TatVirtualMachine::Clear() {
  ClearRegisters();
  // A machine without a script has no count of globals to prepare later: all its slots go
  // Null now. A script's machine leaves untouched pages alone (PrepareGlobalSlots).
  ForEachStackPage(FProcStack, [this](int AFrom, int ATo, bool ATouched) {
    if (!ATouched && FScript) return;
    for (int i = AFrom; i < ATo; ++i) FProcStack[i].SetNull();
  });
  FGlobalSlotsReady = !FScript;
  for (Variant& slot : FTempStack) slot.Clear();
}

// After a Clear every global reads Null, as every slot did when Clear reset them all. Since then
// only the machine's own sweeps (which leave Null) touched them, so an Empty one is a slot of a
// page that Clear left untouched.
void TatVirtualMachine::PrepareGlobalSlots() {
  FGlobalSlotsReady = true;
  const int globals = FScript && FScript->ScriptInfo()
                          ? std::min(StackSize, FScript->ScriptInfo()->Globals()->Count())
                          : 0;
  // Nothing has run since Clear: a global declared as text starts as the empty text.
  for (int i = 0; i < globals; ++i) {
    Variant& slot = FProcStack[i];
    if (!slot.IsEmpty() && !slot.IsNull()) continue;
    if (FScript->ScriptInfo()->Globals()->Items(i)->DeclaredAsText())
      slot = String();
    else
      slot.SetNull();
  }
}

void TatVirtualMachine::ClearRegisters() {
  if (FBreakPoints) FBreakPoints->Clear();
  FDebugStackLevel = 0;
  FCallTop = FCallFrames.get();
  SetRunningFlag(false);
  FInitialized = false;
  FMainBegin = nullptr;
  FInTryExcept = 0;
  FWithInstruction = nullptr;
  FWithObject = nullptr;
  FTempStackTop = 0;
  FStackTop = 0;
}

void TatVirtualMachine::Halt() {
  FCurrentInstruction = nullptr;
  FNextInstruction = nullptr;
  FHalted = FRunning;
  // A step asked before the halt would pause the run again where an outer part of it goes on
  // (a handler halted inside a modal form's loop).
  FAutoPause = false;
  SetPaused(false);
  UpdateCheckFlags();
}

void TatVirtualMachine::HaltWholeRun() {
  FHaltWholeRun = FRunning;
  Halt();
}

void TatVirtualMachine::SetRunningFlag(bool AValue) {
  if (AValue == FRunning) return;
  FRunning = AValue;
  if (FScripter) FScripter->CountRunningMachine(AValue);
}

void TatVirtualMachine::SetRunning(bool AValue) {
  if (AValue == FRunning) return;
  if (AValue)
    Execute();
  else
    Halt();
}

void TatVirtualMachine::SetPaused(bool AValue) {
  if (AValue == FPaused) return;
  FPaused = AValue;
  UpdateCheckFlags();
  if (FScripter) FScripter->SetPaused(AValue);
  if (OnPauseChanged) OnPauseChanged(this);
}

void TatVirtualMachine::StartLineStep(int AMaxPauseStackLevel) {
  FAutoPause = true;
  FAutoPauseCurLine = DebugExecutionLine();
  FMaxPauseStackLevel = AMaxPauseStackLevel;
  FPaused = false;
  UpdateCheckFlags();
}

void TatVirtualMachine::DoRunningChanged() {
  if (OnRunningChanged) OnRunningChanged(this);
  if (FScript && FScripter && !FScript->IsDebugScript()) FScripter->CheckRunningChanged(this);
}

TNotifyEvent TatVirtualMachine::OnDebugHook() const {
  return FScript && FScripter ? FScripter->OnDebugHook : TNotifyEvent();
}

void TatVirtualMachine::SetOnDebugHook(const TNotifyEvent& AEvent) {
  if (FScript && FScripter) FScripter->OnDebugHook = AEvent;
}

bool TatVirtualMachine::CallDebugHook() { return FScripter ? FScripter->DoDebugHook() : false; }

void TatVirtualMachine::CallSingleDebugHook() {
  if (FScripter) FScripter->DoSingleDebugHook();
}

void TatVirtualMachine::DoExecHook() {
  if (OnExecHook) OnExecHook(this);
}

Variant& TatVirtualMachine::Slot(int AIndex) {
  if (AIndex < 0 || AIndex >= StackSize) InvalidSlot(AIndex);
  return FProcStack[AIndex];
}

Variant* TatVirtualMachine::GlobalSlot(int AIndex) {
  if (!FGlobalSlotsReady) PrepareGlobalSlots();
  return AIndex >= 0 && AIndex < StackSize ? &FProcStack[AIndex] : nullptr;
}

Variant* TatVirtualMachine::FrameSlot(int AVarIndex) { return GlobalSlot(FStackBase + AVarIndex); }

TatVirtualMachine::TRegisters TatVirtualMachine::SaveRegisters() const {
  return TRegisters{FStackTop,           FStackBase,           FInputBase,
                    FOutputBase,         FInputOffset,         FOutputOffset,
                    FCurrentInputArgBase, FCurrentArrayIndexBase, FCurrentOutputArgIndex,
                    FNextInstruction,    FCurrentInstruction,  FPrepareInstruction};
}

void TatVirtualMachine::RestoreRegisters(const TRegisters& R) {
  FStackTop = R.StackTop;
  FStackBase = R.StackBase;
  FInputBase = R.InputBase;
  FOutputBase = R.OutputBase;
  FInputOffset = R.InputOffset;
  FOutputOffset = R.OutputOffset;
  FCurrentInputArgBase = R.CurrentInputArgBase;
  FCurrentArrayIndexBase = R.CurrentArrayIndexBase;
  FCurrentOutputArgIndex = R.CurrentOutputArgIndex;
  FNextInstruction = R.NextInstruction;
  FCurrentInstruction = R.CurrentInstruction;
  FPrepareInstruction = R.PrepareInstruction;
}

// ---- Lookups -----------------------------------------------------------------------------------

TSimplifiedCode* TatVirtualMachine::FirstInstruction() const {
  return FScript ? FScript->FirstInstruction() : FCode;
}

TSimplifiedCode* TatVirtualMachine::InstructionByLine(int ARow) const {
  for (TSimplifiedCode* code = FirstInstruction(); code; code = code->Next())
    if ((code->vDebugInfo() & 0xFFFFF) == ARow) return code;
  return nullptr;
}

TSimplifiedCode* TatVirtualMachine::EntryPoint(const String& ALabel) {
  for (TSimplifiedCode* code = FirstInstruction(); code; code = code->Next())
    if (code->OpCode == inPrepare && SameIdentifier(code->vString(), ALabel))
      return code;
  RuntimeError(QStringLiteral("Subroutine '%1' does not exist in script").arg(ALabel));
}

int TatVirtualMachine::DebugExecutionLine() const {
  return FNextInstruction ? (FNextInstruction->vDebugInfo() & 0xFFFFF) : -1;
}

// ---- Errors ------------------------------------------------------------------------------------

void TatVirtualMachine::RuntimeError(const String& AMsg) {
  if (FScript) FScript->RuntimeError(AMsg);
  // Without a script there is no error routine to report to; the error is raised all the same.
  int row = 0, col = 0;
  if (FCurrentInstruction) {
    row = FCurrentInstruction->Row();
    col = FCurrentInstruction->Col();
  }
  throw EatScripterRuntime(nullptr, row, col, AMsg);
}

void TatVirtualMachine::RuntimeErrorAtInstruction(const String& AMsg) {
  String position;
  if (FScript && FCurrentInstruction) {
    position = FScript->SourcePositionText(FCurrentInstruction->vDebugInfo());
  } else {
    const int row = FCurrentInstruction ? FCurrentInstruction->Row() : 0;
    const int col = FCurrentInstruction ? FCurrentInstruction->Col() : 0;
    position = QStringLiteral(".\r\nSource position: %1,%2").arg(row).arg(col);
  }
  RuntimeError(AMsg + position);
}

void TatVirtualMachine::StackOverflow() { RuntimeError(QStringLiteral("Stack overflow")); }

void TatVirtualMachine::StackUnderflow() { RuntimeError(QStringLiteral("Stack underflow")); }

void TatVirtualMachine::InvalidSlot(int ASlot) {
  RuntimeError(QStringLiteral("Invalid stack slot %1").arg(ASlot));
}

void TatVirtualMachine::InvalidEntryPoint() {
  RuntimeError(
      QStringLiteral("Invalid subroutine call. Entry point should be a \"Prepare\" instruction"));
}

void TatVirtualMachine::CheckNotHaltedFailed() const {
  throw EatScripterFatal(QStringLiteral(
      "Script execution is being halted. A new execution can only start after the current "
      "execution finishes."));
}

String TatVirtualMachine::StackContentText() const {
  QStringList texts;
  for (int i = FStackTop - 1; i >= 0 && i >= FStackTop - 4 && i < StackSize; --i)
    texts << VarDebugText(FProcStack[i]);
  String result = texts.join(QLatin1Char(','));
  if (FStackTop > 4) result += QStringLiteral("...");
  return result;
}

void TatVirtualMachine::ClearLastException() {
  FLastExceptionMessage.clear();
  FLastExceptionLine = 0;
  FLastExceptionCol = 0;
  FLastExceptionHelpContext = 0;
  FLastExceptionClassName.clear();
}

void TatVirtualMachine::RecordException(const Exception& E) {
  FLastExceptionMessage = E.Message();
  FLastExceptionHelpContext = E.HelpContext();
  FLastExceptionClassName = E.ClassName();
  if (FCurrentInstruction && FLastExceptionLine == 0 && FLastExceptionCol == 0) {
    if (FScript) {
      FScript->InstructionRowCol(nullptr, FCurrentInstruction, FLastExceptionLine,
                                 FLastExceptionCol);
    } else {
      FLastExceptionLine = FCurrentInstruction->Row();
      FLastExceptionCol = FCurrentInstruction->Col();
    }
  }
}

bool TatVirtualMachine::HandleRuntimeException(const Exception& E) {
  if (FInTryExcept > 0) return false;
  RecordException(E);
  if (dynamic_cast<const EatScripterRuntime*>(&E) || dynamic_cast<const EAbort*>(&E))
    return false;
  String text;
  TSimplifiedCode* code = FCurrentInstruction;
  const bool operation = code && code->OpCode >= inOperNE && code->OpCode <= inOperNot;
  if (operation && !code->vString().isEmpty()) {
    // An operator is named as the script writes it (compiled code carries it).
    text = QStringLiteral("%1 when evaluating the operator %2.\r\nSource position: %3,%4")
               .arg(E.Message(), code->vString(), QString::number(FLastExceptionLine),
                    QString::number(FLastExceptionCol));
  } else if (code) {
    const char* name = IsValidOpCode(code->OpCode) ? InstructionName(code->OpCode) + 2 : "?";
    auto hex = [](uint32_t AValue) { return QString::number(AValue, 16).toUpper(); };
    // One pass, so that a message holding "%" stays as it is.
    text = QStringLiteral("%1 when evaluating instruction %2 ($%3,$%4,$%5,$%6,'%7').\r\n"
                          "Stack content is: [%8]")
               .arg(E.Message(), QLatin1String(name), hex(uint32_t(code->vInteger)),
                    hex(code->vByte), hex(uint32_t(code->StoredInteger2())),
                    hex(uint32_t(code->vInteger3)), code->vString(), StackContentText());
    text += QStringLiteral(".\r\nSource position: %1,%2")
                .arg(FLastExceptionLine)
                .arg(FLastExceptionCol);
  } else {
    text = QStringLiteral("Undefined instruction");
  }
  RuntimeError(text);
}

// ---- Run loops ---------------------------------------------------------------------------------

namespace {

// The lowest native stack address a run loop may start at on this thread: every nesting level
// takes native stack too, and a thread may have much less of it than the main thread (or
// frames may be larger, as under the sanitizers). Nil when the bounds are not known.
char* NativeStackLimit() {
  thread_local char* limit = [] {
    size_t size = 0;
    char* low = ThreadStackLow(size);
    // Room for the host routines, error handling and library code of the deepest level.
    return low ? low + std::max<size_t>(size / 8, 64 * 1024) : nullptr;
  }();
  return limit;
}

}  // namespace

void TatVirtualMachine::CheckNativeStack() {
  char here;
  if (reinterpret_cast<uintptr_t>(&here) < reinterpret_cast<uintptr_t>(NativeStackLimit()))
    StackOverflow();
}

int TatVirtualMachine::RunInstructions(int AArgCount) {
  if (FDebugStackLevel >= MaxRunDepth) StackOverflow();
  CheckNativeStack();
  FStackSwept = false;
  if (!FCallFrames) {
    FCallFrames.reset(new TCallFrame[MaxRunDepth]);
    FCallTop = FCallFrames.get();
  }
  const int base = FStackTop;
  const int level = FDebugStackLevel;
  TCallFrame* const callFrames = FCallTop;
  const TRunFrame saved{ReadApart(FStackBase),           ReadApart(FInputBase),
                        ReadApart(FOutputBase),          ReadApart(FInputOffset),
                        ReadApart(FOutputOffset),        ReadApart(FCurrentInputArgBase),
                        ReadApart(FCurrentArrayIndexBase), ReadApart(FCurrentOutputArgIndex),
                        ReadApart(FPrepareInstruction),  ReadApart(FNextInstruction)};
  // Also after an error raised inside calls the loop went into itself: those end with it.
  auto restore = [&]() {
    const int result = FStackTop - base;
    if (!FHalted) FNextInstruction = saved.NextInstruction;
    FCallTop = callFrames;
    FDebugStackLevel = level;
    FStackTop = base;
    RestoreRunFrame(saved);
    return result;
  };
  FInputBase = base - AArgCount;
  FInputOffset = 0;
  ++FDebugStackLevel;
  FStackBase = base;
  int result = 0;
  {
    auto restored = ScopeExit([&] { result = restore(); });
    try {
      Interpret<imRoutine>(FCurrentInstruction, 0, 0);
    } catch (const Exception& E) {
      if (!HandleRuntimeException(E)) throw;
    }
  }
  return result;
}

void TatVirtualMachine::AfterInstruction() {
  if (FAutoPause && DebugExecutionLine() != FAutoPauseCurLine &&
      FMaxPauseStackLevel >= FDebugStackLevel) {
    FPaused = true;
    FAutoPause = false;
    UpdateCheckFlags();
  }
  if (FPaused) {
    {
      const auto inPause = ScopedValue(FPauseDepth, FPauseDepth + 1);
      WaitWhilePaused();
    }
    StepOffBreakPoint();
  }
  if (FCallExecHookEvent) ExecHookAfterInstruction();
}

bool TatVirtualMachine::PauseInHostCall() {
  if (!FPaused || FPauseDepth > 0 || !FCurrentInstruction || !FNextInstruction) return false;
  // The pause shows the calling line; a step from it goes on from that line. A stop during
  // the pause leaves the machine halted.
  TSimplifiedCode* const call = FCurrentInstruction;
  TSimplifiedCode* const next = std::exchange(FNextInstruction, call);
  {
    const auto inPause = ScopedValue(FPauseDepth, FPauseDepth + 1);
    const auto back = ScopeExit([&] {
      if (FNextInstruction == call) FNextInstruction = next;
    });
    WaitWhilePaused();
  }
  return true;
}

void TatVirtualMachine::StepOffBreakPoint() {
  // A pause that came before a breakpoint's instruction (a step or run-to landing on its
  // line, a pause) already stands on that line: whatever resumes leaves it instead of
  // stopping there again.
  if (FNextInstruction && FNextInstruction->OpCode == inBreakPoint)
    if (TSimplifiedCode* copy = FNextInstruction->Target2()) FNextInstruction = copy;
}

void TatVirtualMachine::ExecHookAfterInstruction() {
  if (FExecHookInterval == 0)
    DoExecHook();
  else
    TimedExecHook();
}

// Jumps and calls between two looks at the clock: few enough that a loop whose turns each
// call slow host routines still reaches the hook in time, many enough that reading the clock
// costs nothing next to them.
constexpr int TicksPerClockRead = 256;

void TatVirtualMachine::Tick() {
  // Without the timed hook the loops have nothing to look at the clock for (switching it on
  // starts the count again).
  if (!FCallExecHookEvent || FExecHookInterval == 0) {
    FTicks = std::numeric_limits<int>::max();
    return;
  }
  FTicks = TicksPerClockRead;
  TimedExecHook();
}

void TatVirtualMachine::TimedExecHook() {
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
  if (now - FLastExecHook < FExecHookInterval) return;
  FLastExecHook = now;
  DoExecHook();
}

void TatVirtualMachine::RunGlobalPart() {
  // The global part runs up to the first routine entry it reaches, one instruction at a time
  // and without pause checks. It fires the exec hook, though, through which a host can halt a
  // global part that never ends. Its errors are reported like those of any routine.
  TSimplifiedCode* code = FirstInstruction();
  try {
    while (code && code->OpCode != inPrepare) {
      FCurrentInstruction = code;
      FNextInstruction = code->Next();
      Interpret<imSingle>(code, code->vPosition(), code->vPosition() + 1);
      if (FCallExecHookEvent) ExecHookAfterInstruction();
      code = FNextInstruction;
    }
  } catch (const Exception& E) {
    bool handled = false;
    {
      auto settled = ScopeExit([this] { FFaultPending = false; });
      handled = HandleRuntimeException(E);
    }
    if (!handled) throw;
  }
  FMainBegin = code;
}

void TatVirtualMachine::InitializeGlobals(bool AFireEvent) {
  if (FInitialized || FPrepareInstruction) return;
  if (FScript) {
    if (!FScript->Compiled()) return;
    if (AFireEvent && FScripter) FScripter->DoBeforeExecute(this, String());
    CheckNotHalted();
    if (!FScript->SolvedAddressing()) SolveAbsoluteAddressing();
    FScript->ExpandDebugInfo(false);
  } else {
    CheckNotHalted();
    if (!FLinked) SolveAbsoluteAddressing();
  }
  if (!FGlobalSlotsReady) PrepareGlobalSlots();
  RunGlobalPart();
  FInitialStackTop = FStackTop;
  FInitialized = true;
}

namespace {

// A series of runs (a filter over every NC line) keeps the stack from one run to the next. Each
// run asks before and after itself; asked here, the sweep is not even entered then.
inline bool KeepsStack(const TatCustomScripter* AScripter) {
  return AScripter && (AScripter->PreventStackInitialization() || AScripter->InRunSeries());
}

}  // namespace

void TatVirtualMachine::InitializeStack() {
  if (!KeepsStack(FScripter)) SweepStack();
}

void TatVirtualMachine::SweepStack() {
  const int globals = FScript && FScript->ScriptInfo() ? FScript->ScriptInfo()->Globals()->Count()
                                                       : FInitialStackTop;
  // Slots above the top only keep what the run left there (every slot is written before it is
  // read: pushes assign, Prepare clears its locals), so the sweep is about releasing strings
  // and arrays early. It covers what the machine recorded as used, then goes on until a run of
  // clean slots, as temporaries can lie a little above the deepest recorded point. Sweeping
  // the whole stack instead would cost more than a short script's run (scripts run once per NC
  // line).
  const int from = std::max(0, globals);
  if (FStackSwept && FStackHighWater <= from) return;
  // Null and Empty slots hold nothing; an Empty one may be a page the machine never touched.
  // Without branches, so that a block of slots is tested in one go.
  const auto dirty = [](const Variant& v) {
    return !(v.IsNull() | int(v.IsEmpty())) | int(v.VInt64() != 0);
  };
  int i = from;
  for (const int end = std::min(StackSize, FStackHighWater); i < end; ++i)
    if (dirty(FProcStack[i])) FProcStack[i].SetNull();
  // The run of clean slots is nearly always clean from its start: step over whole blocks, and
  // go slot by slot only through a block that holds something. A block may take the scan a few
  // slots past the clean run's end, which only sweeps more.
  constexpr int block = 8;
  static_assert(CleanRunAfterHighWater % block == 0);
  for (int clean = 0; i < StackSize && clean < CleanRunAfterHighWater;) {
    const int end = std::min(StackSize, i + block);
    bool any = false;
    for (int k = i; k < end; ++k) any |= dirty(FProcStack[k]);
    if (!any) {
      clean += end - i;
      i = end;
      continue;
    }
    for (; i < end; ++i) {
      if (dirty(FProcStack[i])) {
        FProcStack[i].SetNull();
        clean = 0;
      } else {
        ++clean;
      }
    }
  }
  FStackHighWater = from;
  FStackSwept = true;
}

// Steps 1 to 3 of every entry: the before-execute event, the halted check, compile and link.
void TatVirtualMachine::PrepareRun(const String& ALabel, bool AFireEvent) {
  if (AFireEvent && FScripter) FScripter->DoBeforeExecute(this, ALabel);
  CheckNotHalted();
  if (FScript) {
    if (!FScript->Compiled()) FScript->Compile();
    if (!FScript->SolvedAddressing()) SolveAbsoluteAddressing();
    FScript->ExpandDebugInfo(false);
    if (!ALabel.isEmpty() && !(FScript->ScriptInfo() && FScript->ScriptInfo()->RoutineByName(ALabel)))
      RuntimeError(QStringLiteral("Subroutine '%1' does not exist in script").arg(ALabel));
  } else if (!FLinked) {
    SolveAbsoluteAddressing();
  }
}

Variant TatVirtualMachine::CollectResults(TSimplifiedCode* AEntry, int AArgCount) {
  const int locals = AEntry->vInteger;
  const int count = RunInstructions(AArgCount);
  Variant result;
  if (count <= locals) {
    result = Null();
  } else if (count == locals + 1) {
    result = FProcStack[FStackTop + locals].Deref();
  } else {
    const int n = count - locals;
    result = VarArrayCreate({0, n - 1}, varVariant);
    for (int i = 0; i < n; ++i) result.PutElement({i}, FProcStack[FStackTop + locals + i]);
  }
  FStackTop -= AArgCount;
  return result;
}

Variant TatVirtualMachine::Execute(const Variant& AInput) {
  return ExecuteSubroutine(String(), AInput);
}

Variant TatVirtualMachine::Execute() { return Execute(Null()); }

Variant TatVirtualMachine::ExecuteSubroutine(const String& ALabel) {
  return ExecuteSubroutine(ALabel, Null());
}

// What a run entry changes and puts back: for a nested run (host code running script code in
// the middle of a host call) the host call's registers, so that the host routine finds its
// arguments, object and class as they were; for an outermost run the running state.
class TatVirtualMachine::TEntryScope {
public:
  TEntryScope(TatVirtualMachine& AMachine, bool ASetRunning)
      : M(AMachine),
        FNested(M.FPrepareInstruction != nullptr),
        FStackTop(M.FStackTop),
        FNextInstruction(M.FNextInstruction),
        FCurrentInstruction(M.FCurrentInstruction),
        FCurrentObject(M.FCurrentObject),
        FCurrentClass(M.FCurrentClass),
        // Only a nested run puts these two back: an outermost one copies nothing.
        FCurrentOleObject(FNested ? M.FCurrentOleObject : Variant()),
        FTempCurrentPropertyName(FNested ? M.FTempCurrentPropertyName : String()),
        FWithObject(M.FWithObject),
        FWithInstruction(M.FWithInstruction),
        FSetRunning(ASetRunning),
        FNativeCode(M.FScripter && M.FScripter->AllowDLLCalls()) {
    if (!FSetRunning) return;
    FAnyRunning = M.FScripter ? M.FScripter->Running() : M.FRunning;
    M.SetRunningFlag(true);
    if (M.FScripter) {
      FSavedScript = M.FScripter->CurrentScript();
      if (M.FScript) M.FScripter->SetCurrentScript(M.FScript);
    }
  }

  bool Nested() const { return FNested; }

  // Runs ABody and puts everything back afterwards, also when it raises; AStack: an outermost
  // run clears the non-global slots before and after.
  template <class TBody>
  void Run(bool AStack, TBody ABody) {
    bool failed = true;
    auto finish = ScopeExit([&] {
      if (AStack && !FNested && !KeepsStack(M.FScripter)) M.SweepStack();
      Finish(failed);
    });
    ABody();
    failed = false;
  }

  // Puts everything back; AFailed when an error leaves the machine through this entry.
  void Finish(bool AFailed) {
    if (AFailed) M.FFaultPending = false;
    if (FNested) {
      M.FStackTop = FStackTop;
      M.FCurrentInstruction = FCurrentInstruction;
      M.FCurrentObject = FCurrentObject;
      M.FCurrentClass = FCurrentClass;
      M.FCurrentOleObject = FCurrentOleObject;
      M.FTempCurrentPropertyName = FTempCurrentPropertyName;
      M.FWithObject = FWithObject;
      M.FWithInstruction = FWithInstruction;
    }
    if (!FSetRunning) return;
    if (FNested) {
      M.FNextInstruction = FNextInstruction;
    } else {
      M.FNextInstruction = nullptr;
      M.FCurrentOleObject.Clear();
      M.SetRunningFlag(false);
      M.DoRunningChanged();
    }
    if (!FAnyRunning) M.SetPaused(false);
    if (M.FScripter) M.FScripter->SetCurrentScript(FSavedScript);
  }

private:
  TatVirtualMachine& M;
  bool FNested;
  int FStackTop;
  TSimplifiedCode* FNextInstruction;
  TSimplifiedCode* FCurrentInstruction;
  TObject* FCurrentObject;
  TatClass* FCurrentClass;
  Variant FCurrentOleObject;
  String FTempCurrentPropertyName;
  TObject* FWithObject;
  TSimplifiedCode* FWithInstruction;
  bool FSetRunning;
  bool FAnyRunning = false;
  TatScript* FSavedScript = nullptr;
  // What the script runs may load native code only as its scripter allows: the libraries
  // and database drivers reached through the platform check this, not the scripter.
  TNativeCodeScope FNativeCode;
  TScriptCodeScope FScriptCode{true};
};

// Where the frame of a new run starts: above the arguments of the host call in progress for a
// nested run; for an outermost run after the globals, running the global part first when it
// has not run yet.
void TatVirtualMachine::StartFrame(bool ANested) {
  if (ANested) {
    FStackTop = FOutputBase;
    return;
  }
  if (!KeepsStack(FScripter)) SweepStack();
  if (FInitialized) {
    FStackTop = FInitialStackTop;
    FNextInstruction = FMainBegin;
  } else {
    FStackTop = 0;
    InitializeGlobals(false);
  }
}

void TatVirtualMachine::PushArgument(const Variant& AValue) {
  if (FStackTop >= StackSize) StackOverflow();
  FProcStack[FStackTop++] = AValue;
  FStackSwept = false;
  NoteStackTop();
}

Variant TatVirtualMachine::ExecuteSubroutine(const String& ALabel, const Variant& AInput) {
  PrepareRun(ALabel, true);
  ClearLastException();
  TEntryScope scope(*this, true);
  Variant result;
  scope.Run(true, [&]() {
    if (!scope.Nested()) DoRunningChanged();
    StartFrame(scope.Nested());
    TSimplifiedCode* entry = ALabel.isEmpty() ? FMainBegin : EntryPoint(ALabel);
    FCurrentInstruction = entry;
    if (!entry) {
      result = FirstInstruction() ? Unassigned() : Null();
      return;
    }
    if (entry->OpCode != inPrepare) InvalidEntryPoint();
    int count = 0;
    if (AInput.IsArray()) {
      const int high = AInput.ArrayHighBound(1);
      for (int i = AInput.ArrayLowBound(1); i <= high; ++i, ++count)
        PushArgument(AInput.GetElement({i}));
    } else if (!AInput.IsNull()) {
      PushArgument(AInput);
      count = 1;
    }
    result = CollectResults(entry, count);
  });
  EntryEnded(scope.Nested());
  return result;
}

Variant TatVirtualMachine::ExecuteSubroutine(const String& ALabel, std::span<const TVarRec> AInput) {
  std::vector<Variant> args;
  args.reserve(AInput.size());
  for (const TVarRec& arg : AInput) args.push_back(VarFromConstArg(arg));
  Variant result;
  ExecuteWithArgs(ALabel, args.data(), int(args.size()) - 1, result);
  for (size_t i = 0; i < AInput.size(); ++i)
    if (AInput[i].VType == vtVariant && AInput[i].VVariant) *AInput[i].VVariant = args[i];
  return result;
}

void TatVirtualMachine::ExecuteWithArgs(const String& ALabel, Variant* AArgs, int AHighIndex,
                                        Variant& AResult) {
  PrepareRun(ALabel, true);
  TatRoutineInfo* routine = nullptr;
  if (FScript && FScript->ScriptInfo())
    routine = ALabel.isEmpty() ? FScript->ScriptInfo()->MainRoutine()
                               : FScript->ScriptInfo()->RoutineByName(ALabel);
  TEntryScope scope(*this, false);
  scope.Run(true, [&]() {
    StartFrame(scope.Nested());
    for (int i = 0; i <= AHighIndex; ++i) {
      if (routine && routine->IsByRefArg(i))
        PushArgument(Variant::MakeRef(AArgs[i].Deref()));
      else
        PushArgument(AArgs[i]);
    }
    RunEntry(ALabel.isEmpty() ? FMainBegin : EntryPoint(ALabel), AHighIndex + 1, AResult);
  });
  EntryEnded(scope.Nested());
}

void TatVirtualMachine::RunEntry(TSimplifiedCode* AEntry, int AArgCount, Variant& AResult) {
  CheckNotHalted();
  AResult = Null();
  TSimplifiedCode* const savedNext = FNextInstruction;
  FCurrentInstruction = AEntry;
  FNextInstruction = nullptr;
  if (!AEntry || !FirstInstruction()) {
    FNextInstruction = savedNext;
    return;
  }
  if (AEntry->OpCode != inPrepare) InvalidEntryPoint();
  ClearLastException();
  FNextInstruction = savedNext;
  TEntryScope scope(*this, true);
  FNextInstruction = nullptr;
  scope.Run(false, [&]() {
    if (!scope.Nested()) DoRunningChanged();
    AResult = CollectResults(AEntry, AArgCount);
  });
  EntryEnded(scope.Nested());
}

// ---- Script-based forms ------------------------------------------------------------------------

TatScript* TatVirtualMachine::CreateFormScript(TObject* AObject) {
  if (!FScript || !FScripter)
    RuntimeError(QStringLiteral(
        "Cannot creat script form: Scripter property of machine is not specified."));
  TatClass* cls = CurrentClass();
  if (!cls) RuntimeError(QStringLiteral("Cannot create script form: CurrentClass not specified."));
  TatScript* base = cls->BaseScript();
  if (!base) RuntimeError(QStringLiteral("Cannot create script form: BaseScript not assigned."));
  TatScript* script = FScripter->Scripts()->Add();
  script->SetSourceCode(base->SourceCode());
  const String className = base->ScriptInfo()->ScriptClassName();
  script->UsesObject(AObject, String(), className);
  script->AddObject(QStringLiteral("Self"), AObject);
  // The base script's code, without registering its form class again.
  base->CodeStream()->SetPosition(0);
  TatCompiledFile::Read(*script, *base->CodeStream(), false);
  script->ScriptInfo()->SetBehavior(sbForm);
  script->SetOriginalScript(base);
  script->SetOriginalForm(dynamic_cast<TComponent*>(AObject));
  script->ScriptInfo()->SetFormResource(base->ScriptInfo()->FormResource());
  return script;
}

// ---- Machines of a script ----------------------------------------------------------------------

TatVirtualMachines::TatVirtualMachines(TatScript* AScript, TMachineClass AMachineClass)
    : TCollection(AMachineClass ? AMachineClass : TatVirtualMachine::StaticClass()),
      FScript(AScript) {}

TatVirtualMachine* TatVirtualMachines::Add() {
  return static_cast<TatVirtualMachine*>(TCollection::Add());
}

TatVirtualMachine* TatVirtualMachines::Items(int AIndex) const {
  return static_cast<TatVirtualMachine*>(TCollection::Items(AIndex));
}

}  // namespace orv
