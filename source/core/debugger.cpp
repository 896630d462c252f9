// Breakpoints, stepping, watches and debug scripts (the machine's debugger commands live here
// too, beside the breakpoints they place).

#include "source/core/debugger.h"

#include "platform/classes/strings.h"
#include "source/core/class_registry.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_info.h"
#include "source/core/script_values.h"
#include "source/core/scripter.h"
#include "source/core/vm_internal.h"
#include "platform/rtl/scope_guard.h"

#include <algorithm>
#include <climits>

namespace orv {

// Makes a machine stop by overwriting the target instruction with inBreakPoint and keeping a copy
// of it, which runs in its place until the original is put back. A line breakpoint places one such
// patch in its own script's machine and in those of derived scripts, and owns them through
// FBreakList. Watches compile their expression into a temporary debug script, which borrows the
// paused script's routines and globals and runs on the paused machine itself. That run comes after
// the compile, and the machine's state is saved before it and restored on every way out.
ORV_IMPLEMENT_CLASS(TatScriptBreakPoint, "atScript")
ORV_IMPLEMENT_CLASS(TatScriptBreakPoints, "atScript")
ORV_IMPLEMENT_CLASS(TatScriptBreak, "atScript")
ORV_IMPLEMENT_CLASS(TatScriptBreaks, "atScript")
ORV_IMPLEMENT_CLASS(TatDebugWatch, "atScript")
ORV_IMPLEMENT_CLASS(TatDebugWatches, "atScript")
ORV_IMPLEMENT_CLASS(TatScripterWatch, "atScript")
ORV_IMPLEMENT_CLASS(TatScripterWatches, "atScript")

namespace {

int LineOf(const TSimplifiedCode* ACode) { return ACode->vDebugInfo() & 0xFFFFF; }

// The class library's silent abort.
[[noreturn]] void SilentAbort() { throw EAbort(QStringLiteral("Operation aborted")); }

// An inPrepare stands for the instruction after it when that lies on the same line (a routine's
// first line); nil when it has none there.
TSimplifiedCode* BreakableInstruction(TSimplifiedCode* ATarget) {
  // Nil and ordinary instructions pass through unchanged, so callers still have to test for nil.
  if (!ATarget || ATarget->OpCode != inPrepare) return ATarget;
  TSimplifiedCode* next = ATarget->Next();
  return next && LineOf(next) == LineOf(ATarget) ? next : nullptr;
}

// The same name goes into the watch script's source and into the lookup after the run; if the two
// differed, EvaluateDebugScript would find no result variable.
const String& ResultName() {
  static const String name = QString::fromLatin1(WatchResultName);
  return name;
}

}  // namespace

// ---- Instruction breakpoints --------------------------------------------------------------------

TatScriptBreakPoint::TatScriptBreakPoint(TCollection* ACollection)
    : TCollectionItem(ACollection),
      FOriginalList(std::make_unique<TSimplifiedCodeList>()),
      FOriginalInst(FOriginalList->Append(inPrepare)) {}

// The work is done here, not left to the base class, because Unpatch and Retire both need the
// collection the item still belongs to.
TatScriptBreakPoint::~TatScriptBreakPoint() {
  Unpatch();
  // FreeBreakPoints clears this link before deleting an item, so the list is searched only when
  // the item is deleted from elsewhere, as in RemoveBreakPoint.
  if (FNotifyBreak) {
    auto& list = FNotifyBreak->FBreakList;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  // The machine may be executing the copy at this moment, so its list is handed to the collection,
  // which keeps it while the machine runs.
  if (auto* points = dynamic_cast<TatScriptBreakPoints*>(Collection()))
    points->Retire(std::move(FOriginalList));
}

TatVirtualMachine* TatScriptBreakPoint::Machine() const {
  auto* points = dynamic_cast<TatScriptBreakPoints*>(Collection());
  return points ? points->Machine() : nullptr;
}

// Takes over ATarget, which must not be nil or already patched: a second patch would save an
// inBreakPoint as the original. Any earlier patch of this item is undone first.
void TatScriptBreakPoint::Patch(TSimplifiedCode* ATarget, const TMachineProc& AHandler) {
  Unpatch();
  FBreakInst = ATarget;
  *FOriginalInst = *ATarget;
  // The copy runs in the target's place, inside the same protected blocks, and goes on where
  // the target would.
  FOriginalList->Renumber(ATarget->vPosition());
  FOriginalList->SetFollowing(ATarget->Next());
  // The copy lies apart from the list, so it cannot head a fused sequence: the machine finds a
  // sequence's members next to its head.
  FFused = ATarget->vFused;
  FOriginalInst->vFused = 0;
  // Nor can a call's copy take the fused return, which goes on two records after the call:
  // past the copy lies nothing of the script. It returns the ordinary way, through its link.
  FFallback = ATarget->vFallback;
  FOriginalInst->vFallback = 0;
  // From here on the opcode marks the instruction as patched. InsertNormalBreak, RemoveBreakPoint
  // and ItemAt test it before they trust vPointer to be a breakpoint item.
  ATarget->OpCode = inBreakPoint;
  // The head of a fused sequence would otherwise be taken for one.
  ATarget->vFused = 0;
  // Leads from the patched instruction back to its item; vPointer2 below leads to the copy.
  ATarget->vPointer = this;
  ATarget->SetVProc(AHandler);
  ATarget->SetVPointer2(FOriginalInst);
  // Unpatch takes this one off again. The relaxed order keeps the count itself exact but orders no
  // other memory access.
  PatchedInstructions.fetch_add(1, std::memory_order_relaxed);
}

// Puts the original instruction back. It may be called repeatedly, since an item without a patch
// returns at once and the counter drops once per patch.
void TatScriptBreakPoint::Unpatch() {
  if (!FBreakInst) return;
  *FBreakInst = *FOriginalInst;
  // The copy had both fields zeroed in Patch, so the assignment above brought back zeros; the
  // saved values must follow it.
  FBreakInst->vFused = FFused;
  FBreakInst->vFallback = FFallback;
  // A machine about to run the copy is turned to the restored instruction, which does the same
  // work and stays in the script's own list.
  if (TatVirtualMachine* machine = Machine())
    if (machine->NextInstruction() == FOriginalInst)
      machine->SetNextInstruction(FBreakInst);
  FBreakInst = nullptr;
  PatchedInstructions.fetch_sub(1, std::memory_order_relaxed);
}

TatScriptBreakPoints::TatScriptBreakPoints(TatVirtualMachine* AMachine)
    : TCollection(TatScriptBreakPoint::StaticClass()), FMachine(AMachine) {}

// Clear has to run while the object is still a TatScriptBreakPoints: the items find it by
// dynamic_cast, which would fail in the base destructor. They hand over their copies as they go,
// so the retired list is emptied after them.
TatScriptBreakPoints::~TatScriptBreakPoints() {
  Clear();
  FRetired.clear();
}

// Adding is also a chance to drop copies retired during an earlier run.
TatScriptBreakPoint* TatScriptBreakPoints::Add() {
  FreeRetired();
  return static_cast<TatScriptBreakPoint*>(TCollection::Add());
}

TatScriptBreakPoint* TatScriptBreakPoints::Items(int AIndex) const {
  return static_cast<TatScriptBreakPoint*>(TCollection::Items(AIndex));
}

// Takes ownership of a deleted breakpoint's copy. With the machine stopped it is freed at once,
// otherwise by a later Add or Retire that finds the machine stopped.
void TatScriptBreakPoints::Retire(std::unique_ptr<TSimplifiedCodeList> ACopy) {
  if (ACopy) FRetired.push_back(std::move(ACopy));
  FreeRetired();
}

void TatScriptBreakPoints::FreeRetired() {
  if (!FMachine || !FMachine->Running()) FRetired.clear();
}

// Returns nil when nothing was placed: no target, an inPrepare with no instruction after it on its
// line, or an instruction that already has a breakpoint.
TatScriptBreakPoint* TatScriptBreakPoints::InsertNormalBreak(TSimplifiedCode* ATarget) {
  TSimplifiedCode* target = BreakableInstruction(ATarget);
  // An instruction already patched keeps its one breakpoint: stacking patches would make
  // removing them in another order put back the wrong instruction.
  if (!target || target->OpCode == inBreakPoint) return nullptr;
  TatScriptBreakPoint* item = Add();
  // The handler is bound to this collection, so the collection has to outlive the patch.
  item->Patch(target, MachineProc<&TatScriptBreakPoints::StopHandler>(this));
  return item;
}

// Patches as usual, then swaps in the handler that deletes the item at its first hit. Where a
// breakpoint already exists this returns nil, and that one stays as it is.
TatScriptBreakPoint* TatScriptBreakPoints::InsertTempBreak(TSimplifiedCode* ATarget) {
  TatScriptBreakPoint* item = InsertNormalBreak(ATarget);
  if (item) item->FBreakInst->SetVProc(MachineProc<&TatScriptBreakPoints::TempStopHandler>(this));
  return item;
}

bool TatScriptBreakPoints::RemoveBreakPoint(TSimplifiedCode* ATarget) {
  // Maps the target as InsertNormalBreak does, so a breakpoint asked for on an inPrepare is found
  // again on the instruction after it.
  TSimplifiedCode* target = BreakableInstruction(ATarget);
  if (!target || target->OpCode != inBreakPoint) return false;
  // The item's destructor restores the instruction and takes the item off its line breakpoint's
  // list, if it has one.
  delete static_cast<TatScriptBreakPoint*>(target->vPointer);
  return true;
}

// Gives the first item whose saved instruction lies on ALine; items that hold no patch are
// skipped.
TatScriptBreakPoint* TatScriptBreakPoints::BreakPointByLine(int ALine) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->FBreakInst && LineOf(&Items(i)->OriginalInst()) == ALine) return Items(i);
  return nullptr;
}

// Valid only until the patch is removed: once the instruction is restored its opcode no longer
// matches, and this returns nil.
TatScriptBreakPoint* TatScriptBreakPoints::ItemAt(TatVirtualMachine* AMachine) const {
  TSimplifiedCode* code = AMachine->CurrentInstruction();
  return code && code->OpCode == inBreakPoint ? static_cast<TatScriptBreakPoint*>(code->vPointer)
                                              : nullptr;
}

// Counts the hit and pauses before notifying, so code called from DoBreakpointStop finds the
// machine already paused. The scripter is notified only when the machine has no script.
void TatScriptBreakPoints::StopHandler(TatVirtualMachine* AMachine) {
  if (TatScriptBreakPoint* item = ItemAt(AMachine)) ++item->FPassCount;
  AMachine->SetPaused(true);
  if (AMachine->Script())
    AMachine->Script()->DoBreakpointStop();
  else if (AMachine->Scripter())
    AMachine->Scripter()->DoBreakpointStop();
}

// The items these two free are freed last, once nothing of the handler needs them.
void TatScriptBreakPoints::TempStopHandler(TatVirtualMachine* AMachine) {
  AMachine->SetPaused(true);
  delete ItemAt(AMachine);
}

void TatScriptBreakPoints::AutoDestroyHandler(TatVirtualMachine* AMachine) {
  // Looked up before anything is freed, since deleting the item restores the instruction this
  // lookup reads.
  TatScriptBreakPoint* item = ItemAt(AMachine);
  if (AMachine->Scripter())
    AMachine->Scripter()->SetPaused(true);
  else
    AMachine->SetPaused(true);
  if (!item) return;
  // The owner's destructor frees every breakpoint it placed, this item included, so only one of
  // the two is deleted. If the line was placed in a script and two derived ones, the first hit
  // removes all three.
  if (TatScriptBreak* owner = item->FNotifyBreak)
    delete owner;
  else
    delete item;
}

// ---- Line breakpoints ---------------------------------------------------------------------------

TatScriptBreak::TatScriptBreak(TCollection* ACollection) : TCollectionItem(ACollection) {}

TatScriptBreak::~TatScriptBreak() { FreeBreakPoints(); }

TatScript* TatScriptBreak::Script() const {
  auto* breaks = dynamic_cast<TatScriptBreaks*>(Collection());
  return breaks ? breaks->Script() : nullptr;
}

// Setting the same line again does nothing, not even a rebuild. FAutoDestroy must be set before
// the line, because Rebuild picks the handler from it.
void TatScriptBreak::SetLine(int AValue) {
  if (AValue == FLine) return;
  FLine = AValue;
  Rebuild();
}

void TatScriptBreak::FreeBreakPoints() {
  // Each item takes itself off the list as it goes.
  while (!FBreakList.empty()) {
    TatScriptBreakPoint* item = FBreakList.back();
    // With the link cleared, the item's destructor leaves FBreakList alone while the loop itself
    // takes the entry off.
    item->FNotifyBreak = nullptr;
    FBreakList.pop_back();
    delete item;
  }
}

// Drops all placed instruction breakpoints and places them afresh, as needed once a compile has
// replaced the instructions they patched. A negative line leaves the object without any.
void TatScriptBreak::Rebuild() {
  FreeBreakPoints();
  TatScript* owner = Script();
  if (!owner || FLine < 0) return;
  auto place = [this](TatScript* AScript) {
    TatVirtualMachine* machine = AScript->VirtualMachine();
    // Scripts that are not compiled, not linked or lack expanded debug information are passed
    // over; a later Rebuild can still place the breakpoint there.
    if (!machine || !AScript->Compiled() || !AScript->SolvedAddressing() ||
        !AScript->ExpandedDebugInfo())
      return;
    TatScriptBreakPoints* points = machine->BreakPoints();
    TatScriptBreakPoint* item = points->InsertNormalBreak(machine->InstructionByLine(FLine));
    // Also nil when another breakpoint holds the instruction, in which case this line gets none in
    // that script.
    if (!item) return;
    item->FNotifyBreak = this;
    FBreakList.push_back(item);
    if (FAutoDestroy)
      item->FBreakInst->SetVProc(
          MachineProc<&TatScriptBreakPoints::AutoDestroyHandler>(points));
  };
  place(owner);
  // Walks a copy of the list, so a change to the derived scripts during placing cannot upset the
  // loop.
  for (TatScript* derived : std::vector<TatScript*>(owner->DerivedScripts())) place(derived);
}

TatScriptBreaks::TatScriptBreaks(TatScript* AScript)
    : TOwnedCollection(nullptr, TatScriptBreak::StaticClass()), FScript(AScript) {}

TatScriptBreaks::~TatScriptBreaks() { Clear(); }

TatScriptBreak* TatScriptBreaks::Add() { return static_cast<TatScriptBreak*>(TCollection::Add()); }

TatScriptBreak* TatScriptBreaks::Items(int AIndex) const {
  return static_cast<TatScriptBreak*>(TCollection::Items(AIndex));
}

TatScriptBreak* TatScriptBreaks::FindByLine(int ALine) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Line() == ALine) return Items(i);
  return nullptr;
}

// One call undoes the other: an existing line breakpoint is deleted together with the patches it
// placed, otherwise a new one is added and placed by SetLine.
void TatScriptBreaks::ToggleBreak(int ALine) {
  if (TatScriptBreak* existing = FindByLine(ALine)) {
    delete existing;
    return;
  }
  Add()->SetLine(ALine);
}

// Goes up through the original scripts first, because their breakpoints are placed in derived
// scripts too and a recompile of this one loses them.
void TatScriptBreaks::RebuildAll() {
  if (TatScript* original = FScript->OriginalScript())
    if (original->Breaks()) original->Breaks()->RebuildAll();
  for (int i = 0; i < Count(); ++i) Items(i)->Rebuild();
}

// ---- Machine commands ---------------------------------------------------------------------------

void TatVirtualMachine::RunNextInstruction() {
  TSimplifiedCode* code = FNextInstruction;
  FCurrentInstruction = code;
  // Set before the instruction runs, so that whatever the instruction itself writes there stays in
  // force. The range given below covers one position, for example 40 up to but not including 41.
  FNextInstruction = code->Next();
  Interpret<imSingle>(code, code->vPosition(), code->vPosition() + 1);
}

// Runs one instruction with the pause still set. When none is left, the pause is lifted instead.
// The hook is called in every case, even if the machine was not paused.
void TatVirtualMachine::DebugTraceInto() {
  if (FPaused) {
    if (FNextInstruction)
      RunNextInstruction();
    else
      SetPaused(false);
  }
  CallSingleDebugHook();
}

// Lifts the pause while the instruction runs and sets it again afterwards, where DebugTraceInto
// leaves it set throughout.
void TatVirtualMachine::DebugStepOver() {
  if (FPaused) {
    if (FNextInstruction) {
      SetPaused(false);
      RunNextInstruction();
      SetPaused(true);
    } else {
      SetPaused(false);
    }
  }
  CallSingleDebugHook();
}

void TatVirtualMachine::DebugTraceIntoLine() {
  // The argument is the deepest stack level at which the step may stop; INT_MAX lets it stop
  // inside any routine called.
  if (FPaused) StartLineStep(INT_MAX);
  CallSingleDebugHook();
}

void TatVirtualMachine::DebugStepOverLine() {
  // The global part runs outside the run loops, at level 0, before the main block at level 1:
  // a step given then (its exec hook handles the user's input) stops in the main block.
  if (FPaused) StartLineStep(std::max(FDebugStackLevel, 1));
  CallSingleDebugHook();
}

void TatVirtualMachine::DebugRunUntilReturn() {
  // One level less than the current one: a step given at level 3 stops at level 2, back in the
  // caller.
  if (FPaused) StartLineStep(FDebugStackLevel - 1);
  CallSingleDebugHook();
}

namespace {

// The running state is set through the scripter where there is one, otherwise on the machine
// alone.
void ResumeRunning(TatVirtualMachine* AMachine) {
  AMachine->SetPaused(false);
  if (AMachine->Scripter())
    AMachine->Scripter()->SetRunning(true);
  else
    AMachine->SetRunning(true);
}

}  // namespace

void TatVirtualMachine::DebugRunToPoint(TSimplifiedCode* AInstruction) {
  // Placed before the machine resumes, or it could run past the target. If no breakpoint can be
  // placed, the run resumes all the same.
  FBreakPoints->InsertTempBreak(AInstruction);
  ResumeRunning(this);
  CallSingleDebugHook();
}

void TatVirtualMachine::DebugRunToLine(int ALine) {
  if (FScript) {
    TatScriptBreak* line = FScript->Breaks()->Add();
    // Must come before SetLine, which places the breakpoints at once and gives them the
    // self-deleting handler only if this is set.
    line->SetAutoDestroy(true);
    line->SetLine(ALine);
  } else {
    // Without a script there is no line breakpoint to own the patch, so a temporary one is put in
    // this machine alone.
    FBreakPoints->InsertTempBreak(InstructionByLine(ALine));
  }
  ResumeRunning(this);
  CallSingleDebugHook();
}

// Returns True when a breakpoint was removed; False means one was inserted or none could be.
bool TatVirtualMachine::DebugToggleBreakPoint(TSimplifiedCode* AInstruction) {
  if (!AInstruction) return false;
  if (FBreakPoints->RemoveBreakPoint(AInstruction)) return true;
  FBreakPoints->InsertNormalBreak(AInstruction);
  return false;
}

TSimplifiedCode* TatVirtualMachine::DebugToggleBreakLine(int ALine) {
  TSimplifiedCode* code = InstructionByLine(ALine);
  DebugToggleBreakPoint(code);
  return code;
}

// ---- Debug scripts ------------------------------------------------------------------------------

void TatVirtualMachine::CompileDebugScript(TatScript* ADebugScript) {
  // Needs a routine to compile against: FPrepareInstruction gives the paused routine's name in
  // vString and its number of locals in vInteger.
  if (!FPrepareInstruction || !FScript || !FScript->ScriptInfo() || !ADebugScript) SilentAbort();
  TatScriptInfo* paused = FScript->ScriptInfo();
  TatScriptInfo* info = ADebugScript->ScriptInfo();
  // The routines and globals of the paused script are set before the compile, so that the debug
  // source can refer to them by name.
  info->SetRoutines(paused->Routines());
  info->SetGlobals(paused->Globals());
  TatRoutineInfo* routine = info->RoutineByName(FPrepareInstruction->vString());
  if (!routine) SilentAbort();
  ADebugScript->SetDebugScriptMainRoutine(routine);
  ADebugScript->SetCounterInit(100000);
  // The values the paused routine has on the stack above its locals, by name.
  const int locals = FPrepareInstruction->vInteger;
  // With the stack top at 57, the base at 50 and 4 locals, 3 values are pending and are declared
  // as #stack1 to #stack3.
  const int pending = FStackTop - FStackBase - locals;
  for (int i = 1; i <= pending; ++i)
    routine->DeclareVariable(QStringLiteral("#stack%1").arg(i), -1, -1, moNone);

  // The names the paused script knows by itself (its form, "Self"), for the compile and the
  // linking only.
  TatObjects* instances = ADebugScript->DefInstances();
  // Remembers how many instances the debug script had by itself, so dropCopies deletes only those
  // added below, from the end backwards.
  const int ownInstances = instances ? instances->Count() : 0;
  if (instances && FScript->DefInstances())
    for (TatObject* object : *FScript->DefInstances())
      if (object->Instance() && object->atClass())
        instances->Add(object->Instance(), object->atClass()->Name(), object->atClass()->Name());
  auto dropCopies = [&] {
    if (instances)
      while (instances->Count() > ownInstances) delete instances->Items(instances->Count() - 1);
  };
  // Kept for the last loop, which recognises handlers bound to this machine and rebinds them to
  // the paused one; other handlers stay as they are.
  TatVirtualMachine* own = ADebugScript->VirtualMachine();
  {
    // Runs at the end of this block, and also when the compile or linking raises, so the borrowed
    // instances do not stay behind.
    auto dropped = ScopeExit(dropCopies);
    // Afterwards the main routine's inPrepare is reduced by the locals the frame already holds: a
    // count of 6 with 4 existing locals leaves 2, and it does not go below 0.
    ADebugScript->Compile();
    // The paused routine's locals exist already.
    if (TSimplifiedCode* prepare = routine->DeclarationInstruction())
      prepare->vInteger = std::max(0, prepare->vInteger - locals);
    own->SolveAbsoluteAddressing();
    ADebugScript->ExpandDebugInfo(false);
  }
  // Members bound late were bound to the debug script's machine; they run on this one.
  for (TSimplifiedCode* code : ADebugScript->Instructions())
    if (const TMachineProc proc = code->vProc(); proc.Data == own)
      code->SetVProc(TMachineProc(proc.Code, this));
}

// Runs the compiled debug script on this machine, over the paused routine's frame, and leaves the
// machine as it was except for what the script changes in variables and objects. Raises if the
// script has no instructions.
bool TatVirtualMachine::EvaluateDebugScript(TatScript* ADebugScript, Variant* AResult) {
  TSimplifiedCode* first = ADebugScript ? ADebugScript->FirstInstruction() : nullptr;
  if (!first) RaiseInternalError(QStringLiteral("Debugger script not compiled"));

  // Everything the run may change, put back on every way out.
  struct TSaved {
    TatVirtualMachine& M;
    TRegisters Registers;
    bool Paused, CallExecHookEvent, AutoPause, FaultPending;
    TObject* CurrentObject;
    TatClass* CurrentClass;
    Variant CurrentOleObject;
    String TempCurrentPropertyName;
    TObject* WithObject;
    TSimplifiedCode* WithInstruction;
    int DebugStackLevel, TempStackTop;
    String LastExceptionMessage, LastExceptionClassName;
    int LastExceptionLine, LastExceptionCol, LastExceptionHelpContext;
    // The value in the slot at FOutputBase, which the run may overwrite; it is saved and restored
    // only when that index lies inside the stack.
    Variant Output;
    // The debug script's own globals lie past the paused script's, in slots the paused run
    // uses for its frames.
    int GlobalsFrom;
    std::vector<Variant> Globals;

    // Runs on a normal return and when an instruction raises, so a failing watch cannot leave the
    // paused run changed.
    ~TSaved() {
      M.RestoreRegisters(Registers);
      M.FPaused = Paused;
      M.FCallExecHookEvent = CallExecHookEvent;
      M.FAutoPause = AutoPause;
      M.FFaultPending = FaultPending;
      // Must follow the flags restored above, as it does after the changes made before the run.
      M.UpdateCheckFlags();
      M.FCurrentObject = CurrentObject;
      M.FCurrentClass = CurrentClass;
      M.FCurrentOleObject = CurrentOleObject;
      M.FTempCurrentPropertyName = TempCurrentPropertyName;
      M.FWithObject = WithObject;
      M.FWithInstruction = WithInstruction;
      M.FDebugStackLevel = DebugStackLevel;
      M.FTempStackTop = TempStackTop;
      M.FLastExceptionMessage = LastExceptionMessage;
      M.FLastExceptionClassName = LastExceptionClassName;
      M.FLastExceptionLine = LastExceptionLine;
      M.FLastExceptionCol = LastExceptionCol;
      M.FLastExceptionHelpContext = LastExceptionHelpContext;
      for (size_t i = 0; i < Globals.size(); ++i) M.FProcStack[GlobalsFrom + int(i)] = Globals[i];
      if (Registers.OutputBase >= 0 && Registers.OutputBase < StackSize)
        M.FProcStack[Registers.OutputBase] = Output;
      M.FStackSwept = false;
    }
  } saved{*this,
          SaveRegisters(),
          FPaused,
          FCallExecHookEvent,
          FAutoPause,
          FFaultPending,
          FCurrentObject,
          FCurrentClass,
          FCurrentOleObject,
          FTempCurrentPropertyName,
          FWithObject,
          FWithInstruction,
          FDebugStackLevel,
          FTempStackTop,
          FLastExceptionMessage,
          FLastExceptionClassName,
          FLastExceptionLine,
          FLastExceptionCol,
          FLastExceptionHelpContext,
          FOutputBase >= 0 && FOutputBase < StackSize ? FProcStack[FOutputBase] : Variant(),
          0,
          {}};
  const int pausedGlobals =
      FScript && FScript->ScriptInfo() ? FScript->ScriptInfo()->Globals()->Count() : 0;
  // Limited to the stack size so that saving the slots cannot read past FProcStack.
  const int debugGlobals = std::min(StackSize, ADebugScript->ScriptInfo()->Globals()->Count());
  saved.GlobalsFrom = pausedGlobals;
  // With 10 globals in the paused script and 12 in the debug script, slots 10 and 11 are saved and
  // later put back.
  for (int i = pausedGlobals; i < debugGlobals; ++i) saved.Globals.push_back(FProcStack[i]);

  // The pause and the exec hook are switched off for the run, so it neither waits for the user nor
  // reports its own steps.
  FPaused = false;
  FCallExecHookEvent = false;
  FAutoPause = false;
  UpdateCheckFlags();
  // Steps one instruction at a time until none follows, which ends the evaluation without entering
  // the normal run loop.
  for (TSimplifiedCode* code = first; code; code = FNextInstruction) {
    FCurrentInstruction = code;
    FNextInstruction = code->Next();
    Interpret<imSingle>(code, code->vPosition(), code->vPosition() + 1);
  }

  // Callers that want only the script's effects, such as InProcessExecute, pass nil and skip the
  // result lookup.
  if (!AResult) return true;
  Variant* slot = nullptr;
  if (TatVariableInfo* global = ADebugScript->ScriptInfo()->Globals()->FindByName(ResultName())) {
    // The slot is read before saved is destroyed: a global of the debug script lies in one of the
    // slots that are then put back.
    slot = GlobalSlot(global->VarIndex());
  } else if (TatRoutineInfo* main = ADebugScript->DebugScriptMainRoutine()) {
    if (TatVariableInfo* local = main->VariableByName(ResultName()))
      slot = FrameSlot(local->VarIndex());
  }
  // No result variable under that name; RunWatch turns this into wsRuntimeError.
  if (!slot) return false;
  *AResult = slot->Deref();
  return true;
}

void TatVirtualMachine::InProcessExecute(const String& AScriptStr) {
  if (!FRunning) RaiseInternalError(QStringLiteral("Script is not running for debug"));
  // Being local, the holder deletes the debug script on return and on an exception; errors go on
  // to the caller, where watches would turn them into a status.
  TatDebugScriptHolder holder;
  TatScript* script = holder.Create(this, AScriptStr);
  CompileDebugScript(script);
  EvaluateDebugScript(script, nullptr);
}

TatScript* TatDebugScriptHolder::Create(TatVirtualMachine* AMachine, const String& ASource) {
  // A holder keeps one script at a time, so the earlier one is deleted first, even if creating the
  // new one then aborts.
  Reset();
  TatScript* paused = AMachine ? AMachine->Script() : nullptr;
  if (!paused || !paused->Scripter()) SilentAbort();
  // Created from the paused script's own class and added to the same scripter's list.
  auto* script =
      static_cast<TatScript*>(paused->ClassType()->CreateItem(paused->Scripter()->Scripts()));
  script->SetIsDebugScript(true);
  // Clears the pointer if the script is destroyed by someone else, so Reset does not delete it
  // twice. The callback keeps the holder's address, so the holder must not move while the script
  // lives.
  script->OnDestroy = [this](TatScript*) { FScript = nullptr; };
  FScript = script;
  TStringList lines;
  lines.SetText(ASource);
  script->SetSourceCode(&lines);
  return script;
}

void TatDebugScriptHolder::Reset() {
  TatScript* script = FScript;
  if (!script) return;
  // The pointer and the callback are both cleared before the delete, so the script's destruction
  // does not call back into the holder.
  FScript = nullptr;
  script->OnDestroy = nullptr;
  delete script;
}

// ---- Watches ------------------------------------------------------------------------------------

namespace {

// Compiles the watch expression against the routine AMachine is in; False when that fails (a
// compile error, or nothing running).
bool CompileWatch(TatVirtualMachine* AMachine, TatDebugScriptHolder& AHolder,
                  const String& AExpression) {
  // The abort for a machine that is not running ends in the same handler as a compile error, so
  // callers that must tell them apart have to test Running first.
  try {
    if (!AMachine || !AMachine->Running() || !AMachine->Script()) SilentAbort();
    TatScript* script =
        AHolder.Create(AMachine, AMachine->Script()->BuildWatchScript(ResultName(), AExpression));
    AMachine->CompileDebugScript(script);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// Runs a compiled watch: wsEvaluated with its value in AResult, else wsRuntimeError.
TWatchStatus RunWatch(TatVirtualMachine* AMachine, TatScript* AScript, Variant& AResult) {
  try {
    if (!AMachine || !AMachine->Running()) SilentAbort();
    // A local result keeps AResult untouched unless the evaluation succeeds.
    Variant result;
    if (!AMachine->EvaluateDebugScript(AScript, &result)) return wsRuntimeError;
    AResult = result;
    return wsEvaluated;
  } catch (const Exception&) {
    return wsRuntimeError;
  }
}

}  // namespace

TatDebugWatch::TatDebugWatch(TCollection* ACollection) : TCollectionItem(ACollection) {
  FLastResult = Variant::Null();
}

TatDebugWatch::~TatDebugWatch() = default;

TatVirtualMachine* TatDebugWatch::Machine() const {
  auto* watches = dynamic_cast<TatDebugWatches*>(Collection());
  return watches ? watches->Machine() : nullptr;
}

// The reset status makes TatDebugWatches::Evaluate compile the new expression. The last result
// stays, so the next value is compared with it.
void TatDebugWatch::SetExpression(const String& AValue) {
  if (AValue == FExpression) return;
  FExpression = AValue;
  FWatchStatus = wsNotEvaluated;
}

// Values count as equal when both type and debug text agree, so the integer 1 followed by the
// string "1" is a change. FResultChanged describes the latest call only.
void TatDebugWatch::SetLastResult(const Variant& AValue) {
  const bool same = AValue.VType() == FLastResult.VType() &&
                    VarDebugText(AValue) == VarDebugText(FLastResult);
  FResultChanged = !same;
  if (!same) FLastResult = AValue;
}

void TatDebugWatch::CompileAndEvaluate() {
  FWatchStatus = wsNotEvaluated;
  if (!CompileWatch(Machine(), FDebugScript, FExpression)) {
    FWatchStatus = wsCompileError;
    return;
  }
  Evaluate();
}

// Runs the script compiled earlier without compiling again. After a failed run the last result and
// its changed flag keep their old values.
void TatDebugWatch::Evaluate() {
  FWatchStatus = wsNotEvaluated;
  Variant result;
  FWatchStatus = RunWatch(Machine(), FDebugScript.Script(), result);
  if (FWatchStatus == wsEvaluated) SetLastResult(result);
}

void TatDebugWatch::FullEvaluate() {
  // Goes through the collection, which applies the rules on disabled watches, empty expressions
  // and recompiling.
  if (auto* watches = dynamic_cast<TatDebugWatches*>(Collection())) watches->Evaluate(this);
}

void TatDebugWatch::Reset() {
  FDebugScript.Reset();
  SetLastResult(Variant::Null());
  FWatchStatus = wsNotEvaluated;
}

TatDebugWatches::TatDebugWatches(TatVirtualMachine* AMachine)
    : TOwnedCollection(nullptr, TatDebugWatch::StaticClass()), FMachine(AMachine) {}

TatDebugWatches::~TatDebugWatches() { Clear(); }

TatDebugWatch* TatDebugWatches::Add() { return static_cast<TatDebugWatch*>(TCollection::Add()); }

TatDebugWatch* TatDebugWatches::Items(int AIndex) const {
  return static_cast<TatDebugWatch*>(TCollection::Items(AIndex));
}

void TatDebugWatches::Evaluate(TatDebugWatch* AWatch) {
  if (!AWatch || !AWatch->Enabled() || AWatch->Expression().isEmpty()) return;
  // A watch with an earlier status reuses its script, which was compiled against the routine the
  // machine was in then; AlwaysCompile makes it follow the current routine.
  if (AWatch->AlwaysCompile() || AWatch->WatchStatus() == wsNotEvaluated)
    AWatch->CompileAndEvaluate();
  else
    AWatch->Evaluate();
}

void TatDebugWatches::EvaluateAll() {
  for (int i = 0; i < Count(); ++i) Evaluate(Items(i));
}

void TatDebugWatches::CompileAndEvaluate(TatDebugWatch* AWatch) {
  if (AWatch) AWatch->CompileAndEvaluate();
}

// Unlike EvaluateAll, this takes in disabled watches and empty expressions too.
void TatDebugWatches::CompileAndEvaluateAll() {
  for (int i = 0; i < Count(); ++i) Items(i)->CompileAndEvaluate();
}

void TatDebugWatches::Reset() {
  for (int i = 0; i < Count(); ++i) Items(i)->Reset();
}

TatScripterWatch::TatScripterWatch(TCollection* ACollection) : TCollectionItem(ACollection) {
  Reset();
}

TatScripterWatch::~TatScripterWatch() = default;

TatCustomScripter* TatScripterWatch::Scripter() const {
  auto* watches = dynamic_cast<TatScripterWatches*>(Collection());
  return watches ? watches->Scripter() : nullptr;
}

// Discards the old script and result together with the old expression, so no value is shown under
// an expression it does not belong to.
void TatScripterWatch::SetExpression(const String& AValue) {
  if (AValue == FExpression) return;
  Reset();
  FExpression = AValue;
}

void TatScripterWatch::Reset() {
  FDebugScript.Reset();
  FLastResult = Variant::Null();
  FWatchStatus = wsNotEvaluated;
}

// Starts afresh and compiles each time, against the script that is current now, so it follows the
// run from one script to another.
void TatScripterWatch::Evaluate() {
  Reset();
  TatCustomScripter* scripter = Scripter();
  TatScript* script = scripter ? scripter->CurrentScript() : nullptr;
  TatVirtualMachine* machine = script ? script->VirtualMachine() : nullptr;
  // A disabled watch, or one without a machine, stays at wsNotEvaluated with a Null result.
  if (!machine || !FEnabled) return;
  // Tested apart from the compile, which would report a stopped machine as wsCompileError.
  if (!machine->Running()) {
    FWatchStatus = wsProcessNotAvailable;
    return;
  }
  if (!CompileWatch(machine, FDebugScript, FExpression)) {
    FWatchStatus = wsCompileError;
    return;
  }
  // FLastResult is written only on success; otherwise it keeps the Null set by Reset.
  FWatchStatus = RunWatch(machine, FDebugScript.Script(), FLastResult);
}

TatScripterWatches::TatScripterWatches(TatCustomScripter* AScripter)
    : TOwnedCollection(AScripter, TatScripterWatch::StaticClass()), FScripter(AScripter) {}

TatScripterWatches::~TatScripterWatches() { Clear(); }

TatScripterWatch* TatScripterWatches::Add() {
  return static_cast<TatScripterWatch*>(TCollection::Add());
}

TatScripterWatch* TatScripterWatches::Items(int AIndex) const {
  return static_cast<TatScripterWatch*>(TCollection::Items(AIndex));
}

void TatScripterWatches::EvaluateAll() {
  for (int i = 0; i < Count(); ++i) Items(i)->Evaluate();
}

}  // namespace orv
