#pragma once
// The engine's debugger: instruction breakpoints that patch the linked instruction list in
// place, line breakpoints of a script (placed on the first instruction of their line in the
// script and in every script derived from it), and watches, which compile an expression as a
// small debug script against a paused routine and run it on the paused machine, reading the
// routine's variables in place.
//
// The stepping commands are the machine's (DebugTraceInto, DebugStepOverLine, ...); a host
// drives them from the pause loop: while a machine is paused, WaitWhilePaused calls the
// scripter's OnDebugHook until the pause ends (the GUI adapter processes messages there).
//
//   scripter.CurrentScript()->Breaks()->ToggleBreak(12);    // a line breakpoint on line 12
//   scripter.OnDebugHook = ...;   // inspect, then e.g. scripter.DebugStepOverLine()
//   TatScripterWatch* w = scripter.Watches()->Add();
//   w->SetExpression("Total * 2");  w->Evaluate();   // w->LastResult(), w->WatchStatus()

#include "platform/classes/collections.h"
#include "platform/rtl/variant.h"
#include "source/core/simplified_code.h"

#include <memory>
#include <vector>

namespace orv {

class TatScript;
class TatCustomScripter;
class TatVirtualMachine;
class TatScriptBreak;

ORV_ENUM(TWatchStatus, wsNotEvaluated, wsEvaluated, wsCompileError, wsRuntimeError,
         wsProcessNotAvailable)

// The name of the variable a watch's debug script stores its expression into.
inline constexpr const char* WatchResultName = "_TatDebugWatch_expression_";

// ---- Instruction breakpoints --------------------------------------------------------------------

// One patched instruction. The target takes the opcode inBreakPoint with this item as vPointer
// and the stop handler as its bound routine; its vPointer2 is a full copy of the replaced
// instruction, which goes on where that did, so a run stops and then runs the replaced
// instruction once, continuing where it did.
class TatScriptBreakPoint : public TCollectionItem {
  ORV_CLASS(TatScriptBreakPoint, TCollectionItem)
public:
  explicit TatScriptBreakPoint(TCollection* ACollection);
  ~TatScriptBreakPoint() override;

  // The instruction as it was before patching (run alone: it heads no fused sequence).
  const TSimplifiedCode& OriginalInst() const { return *FOriginalInst; }
  // The patched instruction in the list; nil when not placed.
  TSimplifiedCode* BreakInst() const { return FBreakInst; }
  int PassCount() const { return FPassCount; }
  void SetPassCount(int AValue) { FPassCount = AValue; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue) { FEnabled = AValue; }
  bool AutoDestroy() const { return FAutoDestroy; }
  void SetAutoDestroy(bool AValue) { FAutoDestroy = AValue; }
  TatScriptBreak* NotifyBreak() const { return FNotifyBreak; }
  TatVirtualMachine* Machine() const;

  // Patches ATarget (undoing any earlier patch of this item) with AHandler as the stop handler.
  void Patch(TSimplifiedCode* ATarget, const TMachineProc& AHandler);
  // Puts the instruction back; the machine's next instruction follows it off the copy.
  void Unpatch();

private:
  friend class TatScriptBreakPoints;
  friend class TatScriptBreak;

  // The copy lives in a list of its own: records exist only inside lists.
  std::unique_ptr<TSimplifiedCodeList> FOriginalList;
  TSimplifiedCode* FOriginalInst;
  TSimplifiedCode* FBreakInst = nullptr;
  uint8_t FFused = 0;  // the patched instruction's own vFused
  uint8_t FFallback = 0;  // and its own vFallback
  int FPassCount = 0;
  bool FEnabled = true;
  bool FAutoDestroy = false;
  TatScriptBreak* FNotifyBreak = nullptr;
};

// A machine's instruction breakpoints.
class TatScriptBreakPoints : public TCollection {
  ORV_CLASS(TatScriptBreakPoints, TCollection)
public:
  explicit TatScriptBreakPoints(TatVirtualMachine* AMachine);
  ~TatScriptBreakPoints() override;

  TatScriptBreakPoint* Add();
  TatScriptBreakPoint* Items(int AIndex) const;
  TatVirtualMachine* Machine() const { return FMachine; }

  // A breakpoint at ATarget; an inPrepare target moves to the next instruction when that lies on
  // the same line, else nothing is placed (nil).
  TatScriptBreakPoint* InsertNormalBreak(TSimplifiedCode* ATarget);
  // A breakpoint that pauses once, puts its instruction back and goes.
  TatScriptBreakPoint* InsertTempBreak(TSimplifiedCode* ATarget);
  // True when a breakpoint sat at ATarget (an inPrepare stands for the next instruction of its
  // line) and was removed.
  bool RemoveBreakPoint(TSimplifiedCode* ATarget);
  // The first breakpoint whose instruction lies on ALine.
  TatScriptBreakPoint* BreakPointByLine(int ALine) const;

  // A copy of a replaced instruction may be running while its breakpoint goes (a call that
  // stops inside the callee): copies are kept until no run is in progress.
  void Retire(std::unique_ptr<TSimplifiedCodeList> ACopy);

private:
  friend class TatScriptBreak;
  // Stop handlers (the object is the collection; the item is the instruction's vPointer).
  void StopHandler(TatVirtualMachine* AMachine);
  void TempStopHandler(TatVirtualMachine* AMachine);
  void AutoDestroyHandler(TatVirtualMachine* AMachine);
  TatScriptBreakPoint* ItemAt(TatVirtualMachine* AMachine) const;
  void FreeRetired();

  TatVirtualMachine* FMachine;
  std::vector<std::unique_ptr<TSimplifiedCodeList>> FRetired;
};

// ---- Line breakpoints ---------------------------------------------------------------------------

using TBreakPointList = std::vector<TatScriptBreakPoint*>;

class TatScriptBreak : public TCollectionItem {
  ORV_CLASS(TatScriptBreak, TCollectionItem)
public:
  explicit TatScriptBreak(TCollection* ACollection);
  ~TatScriptBreak() override;

  // 1-based source line; -1 while not set.
  int Line() const { return FLine; }
  void SetLine(int AValue);
  bool AutoDestroy() const { return FAutoDestroy; }
  void SetAutoDestroy(bool AValue) { FAutoDestroy = AValue; }
  const TBreakPointList& BreakList() const { return FBreakList; }
  TatScript* Script() const;

  // Frees the instruction breakpoints of this line and places them again, in the script and in
  // every script derived from it that is compiled, linked and has expanded debug information.
  void Rebuild();

private:
  friend class TatScriptBreakPoint;
  friend class TatScriptBreakPoints;
  void FreeBreakPoints();

  int FLine = -1;
  TBreakPointList FBreakList;
  bool FAutoDestroy = false;
};

// A script's line breakpoints. They survive recompilation: expanding a script's debug
// information places them again.
class TatScriptBreaks : public TOwnedCollection {
  ORV_CLASS(TatScriptBreaks, TOwnedCollection)
public:
  explicit TatScriptBreaks(TatScript* AScript);
  ~TatScriptBreaks() override;

  TatScriptBreak* Add();
  TatScriptBreak* Items(int AIndex) const;
  TatScript* Script() const { return FScript; }
  TatScriptBreak* FindByLine(int ALine) const;
  // Frees the break on ALine, or adds one there.
  void ToggleBreak(int ALine);
  // Places the breaks of the script this one derives from, then its own.
  void RebuildAll();

private:
  TatScript* FScript;
};

// ---- Watches ------------------------------------------------------------------------------------

// The debug script of a watch or of an in-process execution: a script of the paused script's
// language, compiled against the paused routine.
class TatDebugScriptHolder {
public:
  TatDebugScriptHolder() = default;
  TatDebugScriptHolder(const TatDebugScriptHolder&) = delete;
  TatDebugScriptHolder& operator=(const TatDebugScriptHolder&) = delete;
  ~TatDebugScriptHolder() { Reset(); }

  TatScript* Script() const { return FScript; }
  // A fresh debug script with ASource, of AMachine's script's class, in its scripter.
  TatScript* Create(TatVirtualMachine* AMachine, const String& ASource);
  void Reset();

private:
  TatScript* FScript = nullptr;
};

// A watch of a machine (the machine's DebugWatches); EvaluateExpression uses one.
class TatDebugWatch : public TCollectionItem {
  ORV_CLASS(TatDebugWatch, TCollectionItem)
public:
  explicit TatDebugWatch(TCollection* ACollection);
  ~TatDebugWatch() override;

  const String& Expression() const { return FExpression; }
  void SetExpression(const String& AValue);
  TatScript* DebugScript() const { return FDebugScript.Script(); }
  const Variant& LastResult() const { return FLastResult; }
  void SetLastResult(const Variant& AValue);
  TWatchStatus WatchStatus() const { return FWatchStatus; }
  bool AlwaysCompile() const { return FAlwaysCompile; }
  void SetAlwaysCompile(bool AValue) { FAlwaysCompile = AValue; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue) { FEnabled = AValue; }
  bool ResultChanged() const { return FResultChanged; }
  TatVirtualMachine* Machine() const;

  void CompileAndEvaluate();
  void Evaluate();
  // Asks the owning collection to evaluate this watch.
  void FullEvaluate();
  void Reset();

private:
  String FExpression;
  TatDebugScriptHolder FDebugScript;
  Variant FLastResult;
  TWatchStatus FWatchStatus = wsNotEvaluated;
  bool FAlwaysCompile = true;
  bool FEnabled = true;
  bool FResultChanged = false;
};

class TatDebugWatches : public TOwnedCollection {
  ORV_CLASS(TatDebugWatches, TOwnedCollection)
public:
  explicit TatDebugWatches(TatVirtualMachine* AMachine);
  ~TatDebugWatches() override;
  TatDebugWatch* Add();
  TatDebugWatch* Items(int AIndex) const;
  TatVirtualMachine* Machine() const { return FMachine; }
  // Skips disabled watches and empty expressions; compiles first when AlwaysCompile is set or
  // the watch was never evaluated.
  void Evaluate(TatDebugWatch* AWatch);
  void EvaluateAll();
  void CompileAndEvaluate(TatDebugWatch* AWatch);
  void CompileAndEvaluateAll();
  void Reset();

private:
  TatVirtualMachine* FMachine;
};

// A watch of the scripter (the IDE's watch list): evaluated against the current script.
class TatScripterWatch : public TCollectionItem {
  ORV_CLASS(TatScripterWatch, TCollectionItem)
public:
  explicit TatScripterWatch(TCollection* ACollection);
  ~TatScripterWatch() override;

  const String& Expression() const { return FExpression; }
  void SetExpression(const String& AValue);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue) { FEnabled = AValue; }
  TWatchStatus WatchStatus() const { return FWatchStatus; }
  const Variant& LastResult() const { return FLastResult; }
  TatScript* DebugScript() const { return FDebugScript.Script(); }
  TatCustomScripter* Scripter() const;

  void Evaluate();
  void Reset();

private:
  String FExpression;
  TatDebugScriptHolder FDebugScript;
  bool FEnabled = true;
  TWatchStatus FWatchStatus = wsNotEvaluated;
  Variant FLastResult;
};

class TatScripterWatches : public TOwnedCollection {
  ORV_CLASS(TatScripterWatches, TOwnedCollection)
public:
  explicit TatScripterWatches(TatCustomScripter* AScripter);
  ~TatScripterWatches() override;
  TatScripterWatch* Add();
  TatScripterWatch* Items(int AIndex) const;
  TatCustomScripter* Scripter() const { return FScripter; }
  void EvaluateAll();

private:
  TatCustomScripter* FScripter;
};

}  // namespace orv
