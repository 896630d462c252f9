#pragma once
// TatVirtualMachine: the stack machine that runs a script unit's instructions, and the
// interface through which host routines (TMachineProc) read their arguments and return their
// results.
//
// One array of 3000 Variant slots is at once the global-variable area (slots 0 to G-1), the
// frames of script routines (arguments, locals, evaluation values) and the evaluation stack. A
// set of integer registers describes the current frame and the current host call. Every
// nesting level of the run loop (a script routine call, a callback from a host routine) saves
// and restores them, so host routines may run script code and then read their own arguments.
//
// Host routines, in short:
//
//   void TatMyLibrary::__Max(TatVirtualMachine* AMachine) {
//     AMachine->ReturnOutputArg(std::max(AMachine->GetInputArgAsInteger(0),
//                                        AMachine->GetInputArgAsInteger(1)));
//   }
//
// Argument k is GetInputArg(k) (0-based, left to right as written); InputArgCount() is the
// number written in the script (255 for a property assignment, whose value is argument 0);
// GetArrayIndex(d) is index d of an indexed property; SetInputArg writes a by-reference
// argument; CurrentObject()/CurrentClass() name what the member was called on.

#include "platform/classes/collections.h"
#include "platform/rtl/dispatch.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"
#include "source/core/script_values.h"
#include "source/core/simplified_code.h"

#include <algorithm>
#include <array>
#include <vector>

#include <cstdint>
#include <deque>
#include <memory>
#include <initializer_list>
#include <span>

namespace orv {

class TatScript;
class TatCustomScripter;
class TatClass;
class TatProperty;
class TatMethod;
class TatScriptBreakPoints;
class TatDebugWatches;
class TatVirtualMachine;
class TValue;
// A number run and a for loop's step as linking prepares them (vm_internal.h).
struct TRunProgram;
struct TForStep;
class TLinkedForms;
struct THostCallStep;

using TMachineClass = TClass;  // class reference of TatVirtualMachine or a subclass

class TatVirtualMachine : public TCollectionItem {
  ORV_CLASS(TatVirtualMachine, TCollectionItem)

public:
  static constexpr int StackSize = 3000;     // value slots
  static constexpr int TempStackSize = 50;   // side stack of inSaveStackValue/inLoadStackValue
  // Nesting levels of run loops (script calls and host callbacks). Deeper recursion is a
  // "Stack overflow" run-time error rather than an exhausted native stack.
  static constexpr int MaxRunDepth = 2500;

  explicit TatVirtualMachine(TCollection* ACollection);
  ~TatVirtualMachine() override;

  // ---- User-interface operations. The GUI adapter overrides them; the defaults suit a
  // machine without a user interface: messages go to standard error, queries answer as if
  // cancelled, message boxes answer 1 (OK), a beep rings the terminal's bell (nothing without a
  // terminal), and a pause calls the scripter's OnDebugHook until the pause ends (a host
  // without one sees the pause end at once).
  virtual void ShowMessage(const String& AMsg);
  virtual bool InputQuery(const String& ACaption, const String& APrompt, String& AValue);
  virtual int MessageBox(const String& AText, int AFlags, const String& ACaption);
  virtual void Beep();
  virtual void WaitWhilePaused();

  virtual void DoRunningChanged();
  // Links the machine's script (jump targets, classes, host members); nothing when linked.
  virtual void SolveAbsoluteAddressing();
  virtual Variant Execute(const Variant& AInput);
  virtual Variant Execute();

  // ---- Running script code ----
  // Runs the routine ALabel (the main block when empty). A Null input passes no argument, a
  // Variant array passes its elements, anything else is the one argument. The result is Null
  // when the routine leaves no value, the value when it leaves one, else a Variant array.
  Variant ExecuteSubroutine(const String& ALabel, const Variant& AInput);
  Variant ExecuteSubroutine(const String& ALabel);
  // The arguments as an argument list of mixed kinds; a by-reference parameter of the routine
  // writes back into a Variant element (one given as TVarRec(someVariant)).
  Variant ExecuteSubroutine(const String& ALabel, std::span<const TVarRec> AInput);
  Variant ExecuteSubroutine(const String& ALabel, std::initializer_list<TVarRec> AInput) {
    return ExecuteSubroutine(ALabel, std::span<const TVarRec>(AInput.begin(), AInput.size()));
  }
  void ExecuteWithArgs(const String& ALabel, Variant* AArgs, int AHighIndex, Variant& AResult);
  void RunEntry(TSimplifiedCode* AEntry, int AArgCount, Variant& AResult);
  // Runs the global part once (unit-level variables and constants).
  void InitializeGlobals(bool AFireEvent);
  void Halt();
  // Halt, and the levels that called into this machine from host code (a handler run inside a
  // modal form's loop) stop too when the call returns to them, instead of going on after it.
  void HaltWholeRun();
  // Lets go of what runs left on the stack above the globals (strings, arrays, objects); a
  // running machine keeps them.
  void ReleaseStackValues() {
    if (!FRunning) InitializeStack();
  }
  void Clear();
  [[noreturn]] void CheckNotHaltedFailed() const;
  void CheckNotHalted() const {
    if (FHalted) CheckNotHaltedFailed();
  }

  // ---- Host-call interface ----
  int InputArgCount() const;
  Variant GetInputArg(int AIndex) const { return InputArg(AIndex); }
  // The argument without a copy (references followed); valid until the host routine returns
  // or runs script code.
  const Variant& InputArg(int AIndex) const {
    const int slot = FCurrentInputArgBase + AIndex;
    if (slot < 0 || slot >= StackSize) ArgumentOutOfBounds(AIndex);
    return FProcStack[slot].Deref();
  }
  Variant GetInputArgAsVariant(int AIndex) const { return InputArg(AIndex); }
  // The text of input argument AIndex, read in place when it holds a string (no copy to take
  // and let go); any other value is converted into AConverted, which the result then is.
  const String& InputArgText(int AIndex, String& AConverted) const;
  String GetInputArgAsString(int AIndex) const;
  String GetInputArgAsWideString(int AIndex) const;
  int32_t GetInputArgAsInteger(int AIndex) const;
  int64_t GetInputArgAsInt64(int AIndex) const;
  uint64_t GetInputArgAsUInt64(int AIndex) const;
  bool GetInputArgAsBoolean(int AIndex) const;
  double GetInputArgAsFloat(int AIndex) const;
  TDateTime GetInputArgAsDateTime(int AIndex) const;
  char16_t GetInputArgAsChar(int AIndex) const;
  char16_t GetInputArgAsWideChar(int AIndex) const;
  TObject* GetInputArgAsObject(int AIndex) const;
  TClass GetInputArgAsClass(int AIndex) const;
  Variant GetArrayIndex(int ADim) const { return ArrayIndex(ADim); }
  const Variant& ArrayIndex(int ADim) const;
  int32_t GetArrayIndexAsInteger(int ADim) const;
  String GetArrayIndexAsString(int ADim) const;
  void ReturnOutputArg(const Variant& AValue);
  // A result made for the purpose (most are) moves into the slot: no second reference to let go.
  void ReturnOutputArg(Variant&& AValue) {
    if (FOutputBase < 0 || FOutputBase >= StackSize) StackOverflow();
    FProcStack[FOutputBase] = std::move(AValue);
  }
  void ReturnOutputArgAsVariant(const Variant& AValue) { ReturnOutputArg(AValue); }
  // A typed value as a script value: a record as a new record wrapper object (the script owns
  // it), an object as its reference, a Boolean as a Boolean, other ordinals as 64-bit integers,
  // a set as the 32-bit mask of its first four bytes, anything else by its Variant reading.
  void ReturnOutputArgValue(const TValue& AValue);
  // Writes through a by-reference argument; "Method expects argument %d as variable reference"
  // when argument AIndex is not one.
  void SetInputArg(int AIndex, const Variant& AValue);
  void SetInputArgIfByRef(int AIndex, const Variant& AValue);
  // SetInputArg of a typed value: an object as its reference, an Integer as a 32-bit integer,
  // other ordinals as 64-bit integers, anything else by its Variant reading.
  void SetInputArgValue(int AIndex, const TValue& AValue);
  TObject* CurrentObject() const { return FCurrentObject; }
  TatClass* CurrentClass() const;
  const Variant& CurrentOleObject() const { return FCurrentOleObject; }
  String CurrentMethodName() const;
  String CurrentPropertyName() const;

  // A new script of the scripter running a copy of the compiled code of the current class's
  // base script, with AObject (a form of a script-based form class) as its "Self"; called by
  // the form's constructor while a class-level routine of that class runs.
  TatScript* CreateFormScript(TObject* AObject);

  // ---- Late binding (bound into member accesses whose object type was not known) ----
  void LateGetMember(TatVirtualMachine* AMachine);
  void LateSetMember(TatVirtualMachine* AMachine);
  void LateCallMethod(TatVirtualMachine* AMachine);

  // ---- Errors ----
  // Hands AMsg to the script's run-time error routine (EatScripterRuntime with the position of
  // the current instruction); a machine without a script raises EatScripterRuntime itself.
  [[noreturn]] void RuntimeError(const String& AMsg);
  // The same with ".\r\nSource position: row,col" of the current instruction appended.
  [[noreturn]] void RuntimeErrorAtInstruction(const String& AMsg);
  // The debug texts of at most the four topmost slots, newest first, "..." beyond.
  String StackContentText() const;

  // ---- Lookups ----
  TSimplifiedCode* InstructionByLine(int ARow) const;
  TSimplifiedCode* EntryPoint(const String& ALabel);
  TSimplifiedCode* FirstInstruction() const;
  // Line of the instruction about to run (1-based), -1 when there is none.
  int DebugExecutionLine() const;

  // The scripter's OnDebugHook (empty, and not stored, for a machine without a scripter).
  TNotifyEvent OnDebugHook() const;
  void SetOnDebugHook(const TNotifyEvent& AEvent);

  // ---- Debug hooks (the pause loop of the GUI adapter calls them) ----
  bool CallDebugHook();
  void CallSingleDebugHook();
  void DoExecHook();
  // The exec hook when it is due, as between instructions: for a host routine that takes long
  // (a script's Wait) and for a host that runs many short runs in a row (a filter, one run a
  // line, whose runs may never reach the hook's clock).
  void ExecHookIfDue() {
    if (FCallExecHookEvent) ExecHookAfterInstruction();
  }
  // A host routine that takes long stands in a pause asked meanwhile, on the line that called
  // it, until the pause ends; true when it stood.
  bool PauseInHostCall();

  // ---- State ----
  TatScript* Script() const { return FScript; }
  TatCustomScripter* Scripter() const { return FScripter; }
  // A machine may run an instruction list that no script owns (tests, tools).
  void SetCode(TSimplifiedCode* AFirst) {
    FCode = AFirst;
    FLinked = false;
    FInitialized = false;
  }
  const String& LastExceptionMessage() const { return FLastExceptionMessage; }
  int LastExceptionLine() const { return FLastExceptionLine; }
  int LastExceptionCol() const { return FLastExceptionCol; }
  int LastExceptionHelpContext() const { return FLastExceptionHelpContext; }
  const String& LastExceptionClassName() const { return FLastExceptionClassName; }
  // Whether an except part is running: the last exception is then the one being handled.
  bool HandlingException() const { return FHandlingException > 0; }
  TatScriptBreakPoints* BreakPoints() const { return FBreakPoints; }
  TatDebugWatches* DebugWatches() const { return FDebugWatches; }
  bool Halted() const { return FHalted; }
  bool Running() const { return FRunning; }
  void SetRunning(bool AValue);
  bool Paused() const { return FPaused; }
  // Whether the machine stands in its pause (WaitWhilePaused), not only asked to pause.
  bool InPause() const { return FPauseDepth > 0; }
  void SetPaused(bool AValue);
  bool Initialized() const { return FInitialized; }
  bool CallExecHookEvent() const { return FCallExecHookEvent; }
  void SetCallExecHookEvent(bool AValue) {
    FCallExecHookEvent = AValue;
    UpdateCheckFlags();
  }
  // 0 (the default): the exec hook follows every instruction, and the fused steps stay off
  // while it is on. More: the hook is called when at least that many milliseconds have passed
  // since its last call, looked at on jumps and script calls, and every fast path stays on (a
  // host that only keeps its window answering needs no more).
  int ExecHookInterval() const { return FExecHookInterval; }
  void SetExecHookInterval(int AMilliseconds) {
    FExecHookInterval = std::max(0, AMilliseconds);
    UpdateCheckFlags();
  }
  bool FastSolving() const { return FFastSolving; }
  void SetFastSolving(bool AValue) { FFastSolving = AValue; }
  TSimplifiedCode* CurrentInstruction() const { return FCurrentInstruction; }
  TSimplifiedCode* NextInstruction() const { return FNextInstruction; }
  void SetNextInstruction(TSimplifiedCode* AValue) { FNextInstruction = AValue; }
  TSimplifiedCode* PrepareInstruction() const { return FPrepareInstruction; }
  TSimplifiedCode* StopInstruction() const { return FStopInstruction; }
  TSimplifiedCode* MainBegin() const { return FMainBegin; }
  int InTryExcept() const { return FInTryExcept; }
  int DebugStackLevel() const { return FDebugStackLevel; }

  TNotifyEvent OnExecHook;
  TNotifyEvent OnPauseChanged;
  TNotifyEvent OnRunningChanged;

  // ---- Stack access (watches, symbol information, the debugger) ----
  Variant& Slot(int AIndex);
  // The slot of a global, or of a variable of the running routine (its index relative to the
  // frame); nil outside the stack.
  Variant* GlobalSlot(int AIndex);
  Variant* FrameSlot(int AVarIndex);
  int StackTop() const { return FStackTop; }
  void SetStackTop(int AValue) { FStackTop = AValue; }
  int StackBase() const { return FStackBase; }
  int InputBase() const { return FInputBase; }
  int OutputBase() const { return FOutputBase; }
  int InitialStackTop() const { return FInitialStackTop; }

  // The saved frame and call registers, for code that must run script code in the middle of
  // a paused routine and leave everything as it was (watches).
  struct TRegisters {
    int StackTop, StackBase, InputBase, OutputBase, InputOffset, OutputOffset;
    int CurrentInputArgBase, CurrentArrayIndexBase, CurrentOutputArgIndex;
    TSimplifiedCode* NextInstruction;
    TSimplifiedCode* CurrentInstruction;
    TSimplifiedCode* PrepareInstruction;
  };
  TRegisters SaveRegisters() const;
  void RestoreRegisters(const TRegisters& ARegisters);

  // ---- Line stepping (used by the debugger) ----
  void StartLineStep(int AMaxPauseStackLevel);
  bool AutoPause() const { return FAutoPause; }

  // ---- Debugger commands (debugger.cpp). The stepping commands act while the machine is
  // paused (from the pause loop's hooks); each ends with the scripter's single-step hook. ----
  // Runs the next instruction at once; a routine it calls pauses after its first instruction.
  void DebugTraceInto();
  // Runs the next instruction at once, a routine it calls to its end, and pauses again.
  void DebugStepOver();
  // Resumes until the next instruction lies on another line: at any call level, at the same or
  // an outer one, or at an outer one only.
  void DebugTraceIntoLine();
  void DebugStepOverLine();
  void DebugRunUntilReturn();
  // Resumes (starting a run when none is in progress) until AInstruction, ALine, once.
  void DebugRunToPoint(TSimplifiedCode* AInstruction);
  void DebugRunToLine(int ALine);
  // Removes the breakpoint at AInstruction (True) or places one (False); nil gives False.
  bool DebugToggleBreakPoint(TSimplifiedCode* AInstruction);
  TSimplifiedCode* DebugToggleBreakLine(int ALine);
  // Compiles AScriptStr against the routine in progress and runs it in that routine's frame
  // ("Script is not running for debug" when nothing runs).
  void InProcessExecute(const String& AScriptStr);
  // Debug scripts: compiled against the routine in progress (a silent abort outside one) and
  // run on this machine, which is left exactly as it was. AResult: where the value of the
  // watch variable goes; False when the script has no such variable.
  void CompileDebugScript(TatScript* ADebugScript);
  bool EvaluateDebugScript(TatScript* ADebugScript, Variant* AResult);

protected:
  // Raises "Stack overflow" (the value stack, the side stack or the nesting of run loops).
  [[noreturn]] void StackOverflow();
  // Raises "Argument index out of bounds (AIndex)".
  [[noreturn]] static void ArgumentOutOfBounds(int AIndex);
  // "Stack overflow" as well when little native stack is left (run loops and protected blocks
  // nest on the native stack).
  void CheckNativeStack();

private:
  friend class TatLinker;
  // Clear without the stacks: breakpoints, call frames, run state and the stack tops.
  void ClearRegisters();

  struct TRunFrame;
  struct TCallFrame;
  class TEntryScope;

  // Run loops.
  int RunInstructions(int AArgCount);
  // A script routine called by the routine run loop itself, without a nested loop: entering
  // saves the caller's script registers and sets the callee's; leaving puts them back and
  // gives the call instruction, from which the caller goes on.
  void EnterCallFrame(TSimplifiedCode* ACall, TSimplifiedCode* AEntry, int AArgCount, int ATop);
  TSimplifiedCode* LeaveCallFrame();
  TSimplifiedCode* PopCallFrame();
  // Puts back the registers of a run frame but the stack top and the next instruction.
  void RestoreRunFrame(const TRunFrame& AFrame);
  // Runs FNextInstruction alone (the trace commands).
  void RunNextInstruction();
  // Runs instructions from AStart (see TInterpretMode in vm_internal.h). On a normal end the
  // current and next instruction registers both hold where it stopped.
  template <int AMode>
  void Interpret(TSimplifiedCode* AStart, int ALow, int AHigh);
  void RunGlobalPart();
  void AfterInstruction();
  // After a pause: the next instruction, when a breakpoint patched it, runs without stopping.
  void StepOffBreakPoint();
  bool HandleRuntimeException(const Exception& E);
  void RecordException(const Exception& E);
  void ClearLastException();
  // Also starts the jump count again, so that a timed hook switched on takes effect at once.
  // The end of a run entry: a halt of the whole run outlives the ends of nested entries.
  void EntryEnded(bool ANested) {
    if (ANested && FHaltWholeRun) {
      // The level that made the call stops once the host routine returns to it.
      FNextInstruction = nullptr;
      return;
    }
    FHalted = false;
    FHaltWholeRun = false;
  }
  void UpdateCheckFlags() {
    FCheckFlags = FPaused || FAutoPause || (FCallExecHookEvent && FExecHookInterval == 0);
    FTicks = 0;
  }
  // The exec hook of the timed form: called from the run loops when their jump count runs out.
  void Tick();
  void TimedExecHook();
  void ExecHookAfterInstruction();
  void PrepareRun(const String& ALabel, bool AFireEvent);
  void SetRunningFlag(bool AValue);
  void StartFrame(bool ANested);
  void PushArgument(const Variant& AValue);
  void InitializeStack();
  void SweepStack();  // InitializeStack without asking whether the stack is kept
  Variant CollectResults(TSimplifiedCode* AEntry, int AArgCount);

  // Instructions too large for the dispatch loop.
  void DoCall(TSimplifiedCode* ACode);
  void DoCallProc(TSimplifiedCode* ACode);
  // DoCallProc's work for the common case, inline: a routine bound to a default instance
  // without index values (the system library's routines). False, having done nothing, for any
  // other call.
  bool TryCallBoundProc(TSimplifiedCode* ACode);
  void DoCallClassProc(TSimplifiedCode* ACode);
  void DoTryFinally(TSimplifiedCode* ACode);
  void DoTryExcept(TSimplifiedCode* ACode);
  void DoPushClass(TSimplifiedCode* ACode);
  void DoCastClass(TSimplifiedCode* ACode);
  void DoOperIs();
  void DoStoreIndexed(Variant& AVariable, int AIndexCount);
  void DoLoadIndexed(const Variant& AValue, int AIndexCount);
  void StoreIndexed(Variant& ATarget, const Variant& AValue, int ABase, int ALevel,
                    int AIndexCount);
  Variant LoadIndexed(const Variant& AValue, int ABase, int ALevel, int AIndexCount);
  void DoArrayOf(int ACount);
  void DoInitArray();
  void DoSaveStackValue(int ACount);
  void DoLoadStackValue(int ACount);
  void DoWithObject(TSimplifiedCode* ACode);
  TatClass* ClassOfInstruction(TSimplifiedCode* ACode);
  void CallHostProc(const TMachineProc& AProc);
  [[noreturn]] void InvalidSlot(int ASlot);
  [[noreturn]] void StackUnderflow();
  [[noreturn]] void InvalidEntryPoint();
  [[noreturn]] void MissingProc(TSimplifiedCode* ACode);
  TatClass* RegisteredClassOf(TObject* AObject) const;
  // What a late-bound call site found by its name in a class: see FMemberCache.
  struct TLateMembers {
    const TSimplifiedCode* Site = nullptr;
    const TatClass* Class = nullptr;
    TatProperty* Property = nullptr;
    TatMethod* Method = nullptr;
    uint32_t Generation = 0, CodeGeneration = 0;
  };
  const TLateMembers& LateMembersOf(const TSimplifiedCode* ASite, TatClass* AClass);
  bool SettleLateTarget(bool AMethod);
  TatClass* LateClassOf(TObject* AObject, bool AProperty);
  void LateInvoke(TDispatchKind AKind, int AIndexCount, bool AWithValue, int AArgCount);
  void LateProperty(TatProperty* AProperty, int AIndexCount, bool AWrite);
  void CheckLateCall(TatMethod* AMethod, int AWritten);

  TatScript* FScript = nullptr;
  TatCustomScripter* FScripter = nullptr;
  TSimplifiedCode* FCode = nullptr;  // list run when there is no script
  // Lookups by name that host calls on objects and late-bound members repeat, remembered while
  // the registries stay as they were (TatListBase::Generation): the registered class of a host
  // class (direct-mapped by the class's address), and what a late-bound call site found in the
  // class of its object (by the site's address, while no instruction list let its records go).
  struct TClassCacheEntry {
    TClass Key = nullptr;
    TatClass* Class = nullptr;
    uint32_t Generation = 0;
    // Objects of the class whose late-bound members are not simply the registered class's:
    // script-based objects, and record wrappers for their properties (LateClassOf).
    bool ScriptBased = false, RecordWrapper = false;
  };
  const TClassCacheEntry& ClassEntryOf(TObject* AObject) const;
  static constexpr size_t ClassCacheSize = 32, MemberCacheSize = 64;
  mutable std::array<TClassCacheEntry, ClassCacheSize> FClassCache{};
  std::array<TLateMembers, MemberCacheSize> FMemberCache{};
  TObject* FCurrentObject = nullptr;
  TatClass* FCurrentClass = nullptr;
  Variant FCurrentOleObject;
  int FStackTop = 0;
  // The deepest stack top recorded since the last sweep of the stack (InitializeStack).
  int FStackHighWater = 0;
  static constexpr int CleanRunAfterHighWater = 64;
  // Nothing wrote to the stack since the last sweep: the next one has nothing to do (a filter
  // run sweeps at the end of one line's run and again at the start of the next).
  bool FStackSwept = false;
  void NoteStackTop() {
    if (FStackTop > FStackHighWater) FStackHighWater = FStackTop;
  }
  int FStackBase = 0;
  int FInputBase = 0;
  int FOutputBase = 0;
  int FInputOffset = 0;
  int FOutputOffset = 0;
  int FCurrentInputArgBase = 0;
  int FCurrentArrayIndexBase = 0;
  int FCurrentOutputArgIndex = 0;
  TSimplifiedCode* FNextInstruction = nullptr;
  TSimplifiedCode* FCurrentInstruction = nullptr;
  String FLastExceptionMessage;
  int FLastExceptionLine = 0;
  int FLastExceptionCol = 0;
  int FLastExceptionHelpContext = 0;
  String FLastExceptionClassName;
  TSimplifiedCode* FPrepareInstruction = nullptr;
  TatScriptBreakPoints* FBreakPoints = nullptr;
  bool FHalted = false;
  bool FHaltWholeRun = false;
  bool FRunning = false;  // set through SetRunningFlag, which the scripter counts
  bool FPaused = false;
  int FPauseDepth = 0;
  bool FCallExecHookEvent = false;
  int FExecHookInterval = 0;
  // Jumps and script calls left before the run loops look at the clock (Tick).
  int FTicks = 0;
  int64_t FLastExecHook = 0;
  // Non-zero while anything must happen after each instruction (pause, line step, exec hook):
  // the run loop tests this one flag.
  bool FCheckFlags = false;
  TSimplifiedCode* FMainBegin = nullptr;
  int FInitialStackTop = 0;
  TatDebugWatches* FDebugWatches = nullptr;
  TSimplifiedCode* FStopInstruction = nullptr;
  bool FInitialized = false;
  int FInTryExcept = 0;
  int FHandlingException = 0;
  bool FFastSolving = true;
  bool FAutoPause = false;
  int FAutoPauseCurLine = 0;
  int FMaxPauseStackLevel = 0;
  int FDebugStackLevel = 0;
  // Calls the routine run loops are in without having nested (innermost last): the frames
  // from FCallFrames up to FCallTop. Every such call raises FDebugStackLevel, which stays below
  // MaxRunDepth, so the block never grows and a frame's place never moves. Made by the first
  // run (RunInstructions).
  std::unique_ptr<TCallFrame[]> FCallFrames;
  TCallFrame* FCallTop = nullptr;
  int FTempStackTop = 0;
  String FTempCurrentPropertyName;
  // The object of a with-block, for the member access right after inWithObject.
  TObject* FWithObject = nullptr;
  TSimplifiedCode* FWithInstruction = nullptr;
  // Set by the innermost run loop an error leaves, so that the loops it passes on its way out
  // keep the failing instruction in FCurrentInstruction; cleared where the error is consumed
  // or leaves the machine.
  bool FFaultPending = false;
  bool FLinked = false;  // FCode is linked (machines without a script)
  // String constants cut to their length once, at linking.
  std::deque<Variant> FConstants;
  // Number runs and for steps prepared at linking, pointed to by their heads.
  std::unique_ptr<TLinkedForms> FLinkedForms;
  std::vector<std::unique_ptr<THostCallStep>> FHostCalls;
  Variant FTempStack[TempStackSize];
  // StackSize slots in pages of their own (see AllocateStack). A page the machine never wrote
  // is left untouched: its zero bytes read as Empty, and the globals on it are made Null when
  // they are first needed after a Clear.
  Variant* FProcStack = AllocateStack();
  bool FGlobalSlotsReady = true;
  static Variant* AllocateStack();
  void PrepareGlobalSlots();
};

// A collection of machines (each script owns one) of the scripter's machine class.
class TatVirtualMachines : public TCollection {
  ORV_CLASS(TatVirtualMachines, TCollection)

public:
  TatVirtualMachines(TatScript* AScript, TMachineClass AMachineClass);
  TatVirtualMachine* Add();
  TatVirtualMachine* Items(int AIndex) const;
  TatScript* Script() const { return FScript; }

private:
  TatScript* FScript;
};

}  // namespace orv
