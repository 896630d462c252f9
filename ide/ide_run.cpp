// Run and debug control of the engine, and the glue between its editor and code insight.

#include "ide/ide_engine.h"
#include "ide/ide_breakpoints.h"
#include "designer/form_designer.h"
#include "ide/ide_editor_form.h"
#include "ide/ide_memo.h"
#include "ide/ide_watch_list.h"
#include "platform/classes/strings.h"
#include "platform/dbctrls/pending_records.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"
#include "platform/gui/timer.h"
#include "source/core/code_insight.h"
#include "source/core/debugger.h"
#include "source/core/script.h"
#include "source/core/script_info.h"
#include "source/core/script_values.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "source/memo/memo_core.h"
#include "source/memo/memo_settings.h"
#include "source/memo/memo_strings.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/identifiers.h"

#include <algorithm>

namespace orv {

namespace {

void SetShowActiveLine(TIDEMemo* AMemo, bool AShow) {
  TMemoActiveLineSettings& a = AMemo->Settings().ActiveLineSettings;
  if (a.ShowActiveLine == AShow && a.ShowActiveLineIndicator == AShow) return;
  a.ShowActiveLine = AShow;
  a.ShowActiveLineIndicator = AShow;
  AMemo->SettingsChanged();
}

// The script's declaration of AName as a variable, globally or in some routine; nullptr for
// none.
const TatVariableInfo* DeclaredVariable(const TatScriptInfo* AInfo, const String& AName) {
  if (AInfo->Globals())
    if (const TatVariableInfo* v = AInfo->Globals()->FindByName(AName)) return v;
  const TatRoutinesInfo* routines = AInfo->Routines();
  for (int i = 0; routines && i < routines->Count(); ++i)
    if (const TatVariableInfo* v = routines->Items(i)->Variables()->FindByName(AName)) return v;
  return nullptr;
}

// A variable declared of a class names an object by a number that means nothing to the user:
// its name and class tell it ("Form2: TForm", "(TStringList)", "nil").
String ObjectText(const Variant& AValue) {
  try {
    TObject* object = VarToObject(AValue);
    if (!object) return QStringLiteral("nil");
    const auto* component = Is<TComponent>(object);
    if (component && !component->Name().isEmpty())
      return component->Name() + QStringLiteral(": ") + object->ClassName();
    return u'(' + object->ClassName() + u')';
  } catch (const Exception&) {
    return {};  // a number after all
  }
}

// The value of a variable in the paused routine, as the watch list shows it.
String PausedValueHint(TatCustomScripter* AScripter, const String& AName) {
  TatScript* script = AScripter->CurrentScript();
  const TatScriptInfo* info = script ? script->ScriptInfo() : nullptr;
  const TatVariableInfo* variable = info ? DeclaredVariable(info, AName) : nullptr;
  if (!variable) return {};
  TatScripterWatches watches(AScripter);
  TatScripterWatch* watch = watches.Add();
  watch->SetExpression(AName);
  watch->Evaluate();
  if (watch->WatchStatus() != wsEvaluated) return {};
  String text;
  if (!variable->DeclaredClassName().isEmpty()) text = ObjectText(watch->LastResult());
  if (text.isEmpty()) text = TIDEWatchListView::ValueText(watch);
  return AName + QStringLiteral(" = ") + text;
}

}  // namespace

String CompletionEntryText(const TCodeCompletionItem& AItem, int& AImage) {
  const char* prefix = "";
  AImage = 0;
  switch (AItem.Kind) {
    case ckProperty: prefix = "property "; AImage = 2; break;
    case ckMethodProcedure: prefix = "procedure "; AImage = 4; break;
    case ckMethodFunction: prefix = "function "; AImage = 4; break;
    case ckEventProperty: prefix = "event "; AImage = 3; break;
    case ckVariable: prefix = "var "; AImage = 1; break;
    case ckProcedure: prefix = "procedure "; AImage = 6; break;
    case ckFunction: prefix = "function "; AImage = 5; break;
    case ckInstanceEvent: prefix = "event "; AImage = 3; break;
  }
  return QString::fromLatin1(prefix) + AItem.Text;
}

String CompletionEntryName(String AEntry) {
  const int blank = AEntry.indexOf(u' ');
  if (blank >= 0) AEntry.remove(0, blank + 1);
  for (QChar cut : {u'(', u'[', u':'}) {
    const int at = AEntry.indexOf(cut);
    if (at >= 0) AEntry.truncate(at);
  }
  return AEntry;
}

bool TIDEEngine::ScripterRunning() const { return FScripter && FScripter->Running(); }

bool TIDEEngine::ScripterPaused() const {
  return FScripter && FScripter->CurrentScript() && FScripter->Paused();
}

int TIDEEngine::CaretTextPos() const {
  return FMemo->Core()->TextFromPos(FMemo->CurX(), FMemo->CurY()) + 1;
}

String TIDEEngine::MemoText() const { return FMemo->Lines()->Text(); }

void TIDEEngine::ActivateMainUnitForRun(TIDERunMode ARunMode) {
  if (FScripter && ARunMode == rmMainUnit && FMainUnit && !FScripter->Running())
    SetActiveFile(FMainUnit);
}

void TIDEEngine::SilentCompileActive() {
  TatScript* script = ActiveScript();
  if (!FScripter || FScripter->Running() || !script) return;
  if (FActiveFile->MustUpdateScript()) UpdateScriptFromEditor();
  if (!script->SilentCompiled()) script->SilentCompile();
}

// Resets the recorded action: each command records its own after preparing.
void TIDEEngine::PrepareDebugAction() {
  if (!ActiveScript() || !FScripter) return;
  SilentCompileActive();
  FPostHaltAction = daNone;
  if (!FScripter->Running()) FScripter->SetCurrentScript(ActiveScript());
}

void TIDEEngine::RunScript(TIDERunMode ARunMode) {
  if (!FScripter) return;
  ActivateMainUnitForRun(ARunMode);
  FUpdateWatches = true;
  PrepareDebugAction();
  FPostHaltAction = daRun;
  FScripter->SetPaused(false);
  if (!FScripter->Running()) {
    BeginRun();
    CompileFormUnits();
    FScripter->SetRunning(true);
  }
}

void TIDEEngine::CompileFormUnits() {
  // A form unit compiles when the run first makes its form: an error there would stop the run
  // at the line that makes the form, in another unit, after its first statements had run. A
  // run whose units do not compile does not start; the error shows at its own line.
  for (int i = 0; i < FFiles->Count(); ++i)
    if (TIDEProjectFile* file = FFiles->Items(i); file->IsForm())
      if (TatScript* script = file->Script(); script && !script->Compiled())
        script->Compile();
}

void TIDEEngine::CompileProject() {
  if (!FScripter) return;
  ActivateMainUnitForRun(rmMainUnit);
  FUpdateWatches = true;
  PrepareDebugAction();
  FPostHaltAction = daRun;
  FScripter->SetPaused(false);
  FScripter->SetCompiled(false);
  FScripter->Compile();
}

void TIDEEngine::DebugPause() {
  if (!FScripter || !FScripter->CurrentScript()) return;
  FUpdateWatches = true;
  FScripter->SetPaused(true);
}

void TIDEEngine::DebugStepOver(TIDERunMode ARunMode) { StepLine(ARunMode, daStepOver); }

void TIDEEngine::DebugTraceInto(TIDERunMode ARunMode) { StepLine(ARunMode, daTraceInto); }

void TIDEEngine::StepLine(TIDERunMode ARunMode, TIDEDebugAction AAction) {
  if (!FScripter) return;
  ActivateMainUnitForRun(ARunMode);
  FUpdateWatches = true;
  PrepareDebugAction();
  FPostHaltAction = AAction;
  FScripter->SetPaused(true);
  if (!FScripter->Running()) {
    BeginRun();
    FScripter->SetRunning(true);  // starts paused before the first line
  } else if (AAction == daTraceInto) {
    FScripter->DebugTraceIntoLine();
  } else {
    FScripter->DebugStepOverLine();
  }
}

void TIDEEngine::DebugRunToLine(TIDERunMode ARunMode) {
  if (!ActiveScript() || !FMemo || !FScripter) return;
  ActivateMainUnitForRun(ARunMode);
  FUpdateWatches = true;
  PrepareDebugAction();
  FPostHaltAction = daRunTo;
  if (!FScripter->Running()) BeginRun();
  ActiveScript()->VirtualMachine()->DebugRunToLine(FMemo->CurY() + 1);
}

void TIDEEngine::DebugUntilReturn() {
  if (!FScripter) return;
  FUpdateWatches = true;
  PrepareDebugAction();
  FPostHaltAction = daReturn;
  FScripter->DebugRunUntilReturn();
}

void TIDEEngine::DebugReset() {
  if (!FScripter || !RunRecordsSettled()) return;
  FUpdateWatches = true;
  const bool running = ScripterRunning();
  // The forms of the run close: the window stays in front.
  FFrontBeforeStop = 0;
  // A project emptied (a new one, or one that failed to load) leaves nothing to halt.
  if (FScripter->CurrentScript()) FScripter->HaltWholeRun();
  // A run may stand in several machines at once (a unit's routine calling another unit's),
  // and in one machine at several levels (a handler run inside a modal form the main block
  // shows): each stops, or the caller would run on once the callee has stopped.
  TatScripts* scripts = FScripter->Scripts();
  for (int i = 0; scripts && i < scripts->Count(); ++i)
    if (TatScript* script = scripts->Items(i); script->MachineRunning())
      script->VirtualMachine()->HaltWholeRun();
  UpdateExecutionPoint();
  if (FMemo) SetShowActiveLine(FMemo, false);
  // A box the script put up would keep the run from unwinding until the user answered it.
  if (running) DialogProvider()->EndDialogs();
  CloseRunForms();
}

void TIDEEngine::BeginRun() {
  // The forms of earlier runs stay the run's until Stop (a filter run starts one run a line).
  if (FTrackingRunForms) return;
  FFormsBeforeRun.clear();
  // A form unit run again starts on a fresh form: its compile makes it.
  for (int i = 0; i < FFiles->Count(); ++i)
    if (TatScript* script = FFiles->Items(i)->Script();
        script && script->ScriptForm() && !script->MachineRunning())
      script->SetCompiled(false);
  if (Screen)
    for (int i = 0; i < Screen->CustomFormCount(); ++i)
      FFormsBeforeRun.push_back(ObjectToHandle(Screen->CustomForms(i)));
  FTrackingRunForms = true;
}

std::vector<TCustomForm*> TIDEEngine::RunForms() const { return TrackedRunForms(true); }

std::vector<TCustomForm*> TIDEEngine::TrackedRunForms(bool AShowingOnly) const {
  std::vector<TCustomForm*> forms;
  if (!FTrackingRunForms || !Screen) return forms;
  for (int i = 0; i < Screen->CustomFormCount(); ++i) {
    TCustomForm* form = Screen->CustomForms(i);
    // Scripts make their forms with the application or nobody as owner; a form owned by some
    // other component (a designer's palette window) is the IDE's own.
    const bool scriptOwned =
        (!form->Owner() || form->Owner() == Application) && !Is<TIDEEditorForm>(form);
    const bool before = std::find(FFormsBeforeRun.begin(), FFormsBeforeRun.end(),
                                  ObjectToHandle(form)) != FFormsBeforeRun.end();
    if (scriptOwned && !before && !FFiles->FindByForm(form) &&
        !form->ComponentState().Contains(csDestroying) && (!AShowingOnly || form->Visible()))
      forms.push_back(form);
  }
  return forms;
}

namespace {

// A form on its way out runs nothing of its script any more: its timers stop.
void StopTimers(TComponent* AOwner) {
  for (int i = 0; i < AOwner->ComponentCount(); ++i) {
    TComponent* component = AOwner->Components(i);
    if (auto* timer = Is<TTimer>(component)) timer->SetEnabled(false);
    StopTimers(component);
  }
}

}  // namespace

void TIDEEngine::ShowRunErrorBox(const std::function<void()>& AShow) {
  // A box of the run is up: a handler failing again (a timer's, at each tick) would put up one
  // box over the other, each in the last one's modal loop. The timers of the run's forms stop
  // instead, its forms staying up for Stop; the error has gone to standard error.
  if (FRunErrorBoxUp) {
    for (TCustomForm* form : TrackedRunForms(false)) StopTimers(form);
    return;
  }
  auto shown = ScopedValue(FRunErrorBoxUp, true);
  AShow();
}

void TIDEEngine::CloseRunForms() {
  for (TCustomForm* form : TrackedRunForms(false)) {
    StopTimers(form);
    // A modal loop that stayed would keep the run that showed the form from ever unwinding.
    if (form->FormState().Contains(fsModal)) form->SetModalResult(mrCancel);
    form->Hide();
    // A unit's own form is the unit's to free (at its next compile or with it).
    if (IsUnitScriptForm(form)) continue;
    // A run may stand inside the form (a handler of its, paused or running on, or its modal
    // loop): it goes once the run has unwound.
    if (ScripterRunning()) {
      FRunFormsToRelease.push_back(ObjectToHandle(form));
      FRunUnwoundTimer->SetEnabled(true);
    } else {
      // Freed once pending messages are handled: one of them may be running a handler.
      form->Release();
    }
  }
  FTrackingRunForms = false;
}

bool TIDEEngine::RunRecordsSettled() {
  if (!FScripter || (!ScripterRunning() && !FTrackingRunForms)) return true;
  std::vector<TCustomForm*> forms = TrackedRunForms(false);
  for (int i = 0; i < FFiles->Count(); ++i)
    if (TatScript* script = FFiles->Items(i)->Script(); script)
      if (auto* form = Is<TCustomForm>(script->ScriptForm())) forms.push_back(form);
  return std::all_of(forms.begin(), forms.end(),
                     [](TCustomForm* AForm) { return SettlePendingRecords(AForm); });
}

bool TIDEEngine::IsUnitScriptForm(TComponent* AForm) const {
  for (int i = 0; i < FFiles->Count(); ++i)
    if (TatScript* script = FFiles->Items(i)->Script(); script && script->ScriptForm() == AForm)
      return true;
  return std::any_of(FRetiredScripts.begin(), FRetiredScripts.end(),
                     [AForm](TatScript* AScript) { return AScript->ScriptForm() == AForm; });
}

void TIDEEngine::EndRunOfClosedForms() {
  if (FTrackingRunForms && !ScripterRunning() && !HasRunForms()) CloseRunForms();
}

void TIDEEngine::PlaceRunForm(TCustomForm* AForm, TCustomTabControl* AArea) {
  if (AForm->Position() != poDefault && AForm->Position() != poDefaultPosOnly) return;
  if (!AArea->HandleAllocated()) return;
  // Inside the display rect: the form's title bar, which the window system adds above it, lies
  // on the tabs rather than on the tool bars.
  const TRect display = AArea->DisplayRect();
  const TPoint origin = AArea->ClientToScreen(TPoint{display.Left, display.Top});
  const TRect area = Screen->WorkAreaRect();
  const int width = AForm->Width(), height = AForm->Height();
  const int left = std::max(area.Left, std::min(origin.X + AForm->Left(), area.Right - width));
  const int top = std::max(area.Top, std::min(origin.Y + AForm->Top(), area.Bottom - height));
  AForm->SetBounds(left, top, width, height);
}

void TIDEEngine::PlaceNewRunForms(std::vector<int>& APlaced, TCustomTabControl* AArea) const {
  for (TCustomForm* form : RunForms()) {
    const int handle = ObjectToHandle(form);
    if (std::find(APlaced.begin(), APlaced.end(), handle) != APlaced.end()) continue;
    APlaced.push_back(handle);
    PlaceRunForm(form, AArea);
  }
  std::erase_if(APlaced, [](int AHandle) { return !HandleToObject(AHandle); });
}

void TIDEEngine::StopRunBeforeUnitsChange() {
  if (ScripterRunning() || HasRunForms()) DebugReset();
}

bool TIDEEngine::WhenRunStopped(std::function<void()> AGoOn) {
  // A record kept unposted keeps the run, and what was asked for is not done.
  if (!RunRecordsSettled()) return false;
  const bool below = ScripterRunning();
  StopRunBeforeUnitsChange();
  if (!below) {
    // What was asked for earlier, behind the run that has just unwound, goes first: it names
    // units that a later command may replace.
    RunPutOffCommands();
    AGoOn();
    return true;
  }
  FPutOffCommands.push_back(std::move(AGoOn));
  FRunUnwoundTimer->SetEnabled(true);
  return false;
}

TatScripterWatch* TIDEEngine::DlgAddWatch() {
  return FWatchList ? FWatchList->DlgAddWatch() : nullptr;
}

void TIDEEngine::DebugToggleBreak(int ALine) {
  if (ALine == -1) {
    if (!FMemo) return;
    ALine = FMemo->CurY() + 1;
  }
  // A breakpoint belongs to a unit's line: an editor without a unit (all closed), or a line
  // past its end, has nowhere to keep one.
  TatScript* script = ActiveScript();
  if (!script || ALine < 1 || (FMemo && ALine > FMemo->Lines()->Count())) return;
  if (!FMemo) {
    script->Breaks()->ToggleBreak(ALine);
    return;
  }
  // The mark and the break are one: the break follows what the mark now shows, also on a
  // line whose mark moved there with an edit.
  const bool on = !FMemo->BreakPoint(ALine - 1);
  FMemo->SetBreakPoint(ALine - 1, on);
  SetUserBreak(script->Breaks(), ALine, on);
}

void TIDEEngine::RefreshMemoBreakpoints() {
  TatScript* script = ActiveScript();
  if (!script || !FMemo) return;
  TScrMemoCore* core = FMemo->Core();
  core->ClearBreakpoints();
  TatScriptBreaks* breaks = script->Breaks();
  const int count = FMemo->Lines()->Count();
  for (int i = 0; i < breaks->Count(); ++i) {
    TatScriptBreak* b = breaks->Items(i);
    if (!b->AutoDestroy() && b->Line() >= 1 && b->Line() <= count)
      core->SetBreakPoint(b->Line() - 1, true);
  }
  const bool runsHere = ScripterRunning() && FScripter->CurrentDebugScript() == script;
  FMemo->Settings().ActiveLineSettings.ShowActiveLine = runsHere;
  // The editor is shared by the units: only the one the run stands in marks a line as running.
  if (ScripterRunning()) FMemo->SetActiveLine(runsHere && ScripterPaused() ? PausedLine() : -1);
  FMemo->SettingsChanged();
}

int TIDEEngine::PausedLine() const {
  TatScript* current = FScripter ? FScripter->CurrentScript() : nullptr;
  TatVirtualMachine* machine = current ? current->VirtualMachine() : nullptr;
  const int sourceLine = machine ? machine->DebugExecutionLine() : -1;
  return sourceLine > 0 ? sourceLine - 1 : -1;
}

void TIDEEngine::UpdateExecutionPoint() {
  if (!FMemo || !ActiveScript() || !FScripter) return;
  if (!ScripterPaused()) {
    SetShowActiveLine(FMemo, false);
    GiveFrontBack();
    return;
  }
  TatScript* debugScript = FScripter->CurrentDebugScript();
  // What was shown before the stop: the unit shown next marks its paused line on its own.
  const int shown = FMemo->ActiveLine();
  bool switched = false;
  if (debugScript != ActiveScript()) {
    if (TIDEProjectFile* file = FFiles->FindByScript(debugScript)) {
      file->SetViewMode(vmUnit);
      SetActiveFile(file);
      switched = true;
    }
  }
  SetShowActiveLine(FMemo, true);
  BringEditorForward(nullptr);
  const int line = PausedLine();
  if (switched || line != shown) {
    FMemo->SetActiveLine(line);
    if (line >= 0) FMemo->SetCurY(line);
    FUpdateWatches = true;
  }
  if (FUpdateWatches) {
    if (FWatchList && FWatchList->Visible()) FWatchList->UpdateList();
    FUpdateWatches = false;
  }
}

namespace {
// The form the window system has made active. Focus moved in code (a stop shows its line in
// the editor) tells the screen of the editor's window without the window system making it
// active, so the screen's own idea of the active form is not asked.
TCustomForm* ActiveWindowForm() {
  if (!Screen) return nullptr;
  for (int i = 0; i < Screen->CustomFormCount(); ++i)
    if (TCustomForm* form = Screen->CustomForms(i); form->Active() && form->Visible()) return form;
  return nullptr;
}
}  // namespace

void TIDEEngine::BringEditorForward(TObject* Sender) {
  if (Sender) FBringForwardTimer->SetEnabled(false);
  if (!FMemo || !ScripterPaused()) return;
  // A stop in an event handler of a form the run shows (or right after a step showed one)
  // finds that form in front: the window with the paused line comes forward. The screen
  // knows a newly shown form at once; the window system puts it in front only a little later,
  // and tells of the focus a click gave only after the click, so this looks once more then.
  if (!Sender) FBringForwardTimer->SetEnabled(true);
  TCustomForm* window = GetParentForm(FMemo);
  TCustomForm* front = ActiveWindowForm();
  if (!window || !window->Visible() || front == window) return;
  // Behind a modal form of its own the window takes no input: that form stays where it can be
  // used. A script's modal form leaves the window usable.
  if (front && front->FormState().Contains(fsModal) && !front->ScriptModal()) return;
  if (front && !FFrontBeforeStop) FFrontBeforeStop = ObjectToHandle(front);
  window->Show();
}

void TIDEEngine::GiveFrontBack() {
  if (!FFrontBeforeStop) return;
  // A step stops again at once: the window it is stepped in stays in front meanwhile, unless
  // the step leaves the script (a handler's last line) and the run unwinds.
  TatScript* current = FScripter ? FScripter->CurrentScript() : nullptr;
  TatVirtualMachine* machine = current ? current->VirtualMachine() : nullptr;
  if (ScripterRunning() && machine && machine->AutoPause()) {
    FRunUnwoundTimer->SetEnabled(true);
    return;
  }
  auto* form = Is<TCustomForm>(HandleToObject(FFrontBeforeStop));
  FFrontBeforeStop = 0;
  if (form && form->Visible()) form->Show();
}

void TIDEEngine::RunningChanged() {
  const bool running = ScripterRunning();
  if (FMemo) FMemo->SetReadOnly(running);
  if (TAdvCustomFormDesigner* designer = Designer()) designer->SetRunLocked(running);
  UpdateExecutionPoint();
  if (!running && FActiveFile && FActiveFile->Script() && FScripter)
    FScripter->SetCurrentScript(FActiveFile->Script());
  if (OnRunningChanged) OnRunningChanged(this, running);
}

void TIDEEngine::ShowCompileError(const String& AMessage, int ARow, int ACol,
                                  TatScript* AScript) {
  // A unit's own form is made as its compile meets the form directive, its events bound to
  // routines that now failed to compile: its timers would compile them again at each tick,
  // each failure showing one more error box. A run that does not compile does not start.
  for (int i = 0; i < FFiles->Count(); ++i)
    if (TatScript* script = FFiles->Items(i)->Script())
      if (auto* form = Is<TCustomForm>(script->ScriptForm()); form && !form->Visible())
        StopTimers(form);
  // Code insight compiles the units the edited one uses; their errors are the run's to show,
  // not a reason to leave the unit being read or typed in.
  if (FCodeInsightCompiling > 0) return;
  TIDEProjectFile* file = FFiles->FindByScript(AScript);
  if (!file) return;
  SetActiveFile(file);
  ShowSourceEditor(ACol - 1, ARow - 1);
  if (FMemo) FMemo->ShowErrorLine(ARow - 1, AMessage);
}

void TIDEEngine::ScriptSourceChanged(TatScript* AScript) {
  // The forms an ended run left up run the units' code: a unit's text changed under them, their
  // handlers (a timer's, ticking on) would run what is no longer compiled, and a breakpoint on
  // a new line would be placed in the old code. They close, as at Stop.
  // A form holding a record typed into stays, its timers stopped: the next command that ends
  // the run asks about the record.
  if (FTrackingRunForms && !ScripterRunning()) {
    const std::vector<TCustomForm*> forms = TrackedRunForms(false);
    if (std::any_of(forms.begin(), forms.end(), HoldsPendingRecords)) {
      for (TCustomForm* form : forms) StopTimers(form);
    } else {
      CloseRunForms();
    }
  }
  if (FUpdatingScriptSource > 0 || AScript != ActiveScript()) return;
  BeginUpdateScriptSource();
  auto updated = ScopeExit([this] { EndUpdateScriptSource(); });
  LoadMemoFromScript(true);
}

void TIDEEngine::EditorChanged() {
  if (!FMemo || FUpdatingMemo > 0 || !FActiveFile) return;
  ActiveFileModified();
  if (Application) Application->ProcessMessages();
}

void TIDEEngine::GetCompletionList(TStringList* AList, TStringList* AInsertList,
                                   int& ADefaultIndex) {
  FinishCodeInsightPreparation();
  AList->Clear();
  if (AInsertList) AInsertList->Clear();
  TatScript* script = ActiveScript();
  if (!FMemo || ScripterRunning() || !script) return;
  auto quiet = ScopedIncrement(FCodeInsightCompiling);
  TScripterCodeInsight insight(script, MemoText());
  insight.SetAvoidRecompilation(FMemo->CompletionListVisible());
  insight.SetContext(FCodeInsightContext.get());
  const std::vector<TCodeCompletionItem> items =
      insight.CreateCodeCompletionList(CaretTextPos(), ADefaultIndex);
  for (const TCodeCompletionItem& item : items) {
    int image = 0;
    const String text = CompletionEntryText(item, image);
    AList->AddObject(text, reinterpret_cast<TObject*>(static_cast<intptr_t>(image)));
    if (AInsertList) AInsertList->Add(CompletionEntryName(item.Text));
  }
}

void TIDEEngine::CompletionEntryInserted(String& AEntry) {
  AEntry = CompletionEntryName(AEntry);
  FCodeInsightContext->LastEntries()->Add(FCodeInsightContext->LastUsedToken(), AEntry);
  FCodeInsightContext->SetLastUsedToken({});
}

void TIDEEngine::PrepareCodeInsight() {
  FCodeInsightPending = false;
  TatScript* script = ActiveScript();
  if (!FMemo || ScripterRunning() || !script || !FCodeInsightContext) return;
  // Compiling would register the libraries a scripter left for later: the compile waits.
  if (FScripter && FScripter->LibrariesDeferred()) {
    FCodeInsightPending = true;
    return;
  }
  auto quiet = ScopedIncrement(FCodeInsightCompiling);
  TScripterCodeInsight insight(script, MemoText());
  insight.SetContext(FCodeInsightContext.get());
  insight.Prepare();
}

void TIDEEngine::FinishCodeInsightPreparation() {
  if (!FCodeInsightPending || !FMemo || ScripterRunning() || !ActiveScript() ||
      !FCodeInsightContext)
    return;
  if (FScripter) FScripter->LoadDeferredLibraries();
  PrepareCodeInsight();
}

String TIDEEngine::GetParameterHint(const String& AToken) {
  FinishCodeInsightPreparation();
  TatScript* script = ActiveScript();
  // Not while a script runs: the text is read-only then and its symbols are in use.
  if (!FMemo || ScripterRunning() || !script) return {};
  auto quiet = ScopedIncrement(FCodeInsightCompiling);
  TScripterCodeInsight insight(script, MemoText());
  insight.SetContext(FCodeInsightContext.get());
  return insight.GetParameterHint(AToken, CaretTextPos());
}

String TIDEEngine::GetWordHint(const String& AName, int AInputPos) {
  FinishCodeInsightPreparation();
  if (!FMemo || !FScripter || AName.isEmpty()) return {};
  if (ScripterRunning()) return ScripterPaused() ? PausedValueHint(FScripter, AName) : String();
  TatScript* script = ActiveScript();
  if (!script) return {};
  auto quiet = ScopedIncrement(FCodeInsightCompiling);
  TScripterCodeInsight insight(script, MemoText());
  insight.SetContext(FCodeInsightContext.get());
  // The list for the name's own position; the choice the open list waits for stays recorded.
  const String lastToken = FCodeInsightContext->LastUsedToken();
  int selected = -1;
  const std::vector<TCodeCompletionItem> items =
      insight.CreateCodeCompletionList(AInputPos, selected);
  FCodeInsightContext->SetLastUsedToken(lastToken);
  for (const TCodeCompletionItem& item : items) {
    if (!SameIdentifier(item.Name, AName)) continue;
    int image = 0;
    return CompletionEntryText(item, image);
  }
  return {};
}

bool TIDEEngine::GetParameterHintInfo(String& AToken, int& AParIndex) {
  FinishCodeInsightPreparation();
  TatScript* script = ActiveScript();
  if (!FMemo || ScripterRunning() || !script) return false;
  auto quiet = ScopedIncrement(FCodeInsightCompiling);
  TScripterCodeInsight insight(script, MemoText());
  insight.SetContext(FCodeInsightContext.get());
  return insight.GetParameterHintInfo(CaretTextPos(), AToken, AParIndex);
}

}  // namespace orv
