#pragma once
// The script debugger dialog: a window of its own over one scripter, for hosts that want to
// debug a script without the IDE. TatScriptDebugger opens it; TDebugForm shows the current
// script in a code editor with the execution point, executable lines and breakpoints, and runs,
// pauses, steps and resets it, starts a chosen routine, hints the values of the tokens under
// the mouse and keeps a small watch list.
//
//   TatScriptDebugger debugger(nullptr);
//   debugger.SetScripter(&scripter);
//   debugger.Execute();   // modal while the scripter is idle; the edited source goes back
//
// While a form is attached, the scripter's OnSingleDebugHook, OnRunningChanged and
// OnCompileError and its machine's OnPauseChanged belong to the form; the previous handlers
// are kept and given back when the form goes, and are not called meanwhile.

#include "ide/ide_engine.h"  // TIDEDebugAction
#include "platform/gui/forms.h"
#include "source/core/scripter.h"  // TScriptErrorEvent

#include <utility>
#include <vector>

namespace orv {

class TAction;
class TBasicAction;
class TActionList;
class TImageList;
class TMainMenu;
class TMenuItem;
class TPopupMenu;
class TScrMemo;
class TScrPascalMemoStyler;
class TScrBasicMemoStyler;
class TStatusBar;
class TStringList;
class TTimer;
class TToolBar;
class TToolButton;
class TfmWatchViewer;
class TatScript;
class TatVirtualMachine;

using TDebugAction = TIDEDebugAction;

// The window message that carries a pending debug action (its first parameter) to the form.
inline constexpr UINT WM_DEBUGACTION = WM_USER + 1;

class TDebugForm : public TForm {
  ORV_CLASS(TDebugForm, TForm)
  ORV_MESSAGES
public:
  explicit TDebugForm(TComponent* AOwner);
  ~TDebugForm() override;

  TatCustomScripter* Scripter() const { return FScripter; }
  // Gives the previous scripter's events back, shows the new one's current script and takes
  // its events; compile errors of the first preparation are not raised.
  void SetScripter(TatCustomScripter* Value);
  bool ShowErrors() const { return FShowErrors; }
  void SetShowErrors(bool Value) { FShowErrors = Value; }
  // The routine Run starts; empty for the main block.
  const String& RoutineToRun() const { return FRoutineToRun; }
  void SetRoutineToRun(const String& Value);
  // The action a halted run left to be done once it has unwound.
  TDebugAction DebugAction() const { return FDebugAction; }
  bool Modified() const { return FModified; }

  // Marks the executable lines of the current script in the editor.
  void DisplayLineAttr();
  // The scripter's single-step, running and pause notifications.
  void ScriptDebug(TObject* Sender);
  void ScriptError(TObject* Sender, String& msg, int row, int col, bool& ShowException);
  void ShowExecutionPoint();
  // Enables the actions for the scripter's state.
  void ActionControl();

  // ---- commands
  void Run();
  void StepOver();
  void TraceInto();
  void RunToCursor();
  void RunUntilReturn();
  void Pause();
  void Reset();
  void ToggleBreakpoint();
  void AddWatch();
  void ViewWatches();

  // "value = 5: integer" for a token that evaluates in the paused routine; False (no hint)
  // unless a script is paused, or when the token does not evaluate.
  bool ValueHint(const String& AToken, String& AHint);

  TScrMemo* AdvMemo1() const { return FMemo; }
  TStatusBar* StatusBar1() const { return FStatusBar; }
  TToolBar* ToolBar1() const { return FToolBar; }
  TMainMenu* MainMenu1() const { return FMainMenu; }
  TPopupMenu* pmRoutines() const { return FRoutinesMenu; }
  TActionList* ActionList1() const { return FActions; }
  TfmWatchViewer* WatchViewer() const { return FWatchViewer; }
  TTimer* Timer1() const { return FTimer; }
  TScrPascalMemoStyler* PascalStyler() const { return FPascalStyler; }
  TScrBasicMemoStyler* BasicStyler() const { return FBasicStyler; }
  TAction* acRun = nullptr;
  TAction* acStepOver = nullptr;
  TAction* acTraceInto = nullptr;
  TAction* acRunTo = nullptr;
  TAction* acReturn = nullptr;
  TAction* acShowExec = nullptr;
  TAction* acPause = nullptr;
  TAction* acReset = nullptr;
  TAction* acEvaluate = nullptr;
  TAction* acAddWatch = nullptr;
  TAction* acViewWatch = nullptr;
  TAction* acToggleBreak = nullptr;
  TAction* acViewBreak = nullptr;

protected:
  void DoShow() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WMDebugAction(TMessage& Message);
  void WMCloseWindow(TMessage& Message);

private:
  void CreateActions();
  void CreateMenusAndToolBar();
  void CreateEditor();
  void CreateStatusBar();
  TAction* NewAction(const char* AName, const char* ACaption, uint16_t AShortCut, int AImage,
                     TNotifyEvent AExecute);
  void ActionExecute(TObject* Sender);
  void ToolButtonClick(TObject* Sender);
  void ActionListUpdate(TBasicAction* Action, bool& Handled);

  void ReleaseScripter();
  void Prepare(bool ARecompile);
  // False when the command is to be abandoned (Cancel, or Yes to the restart question).
  bool SourceChangeCheck();
  // Records the command's action and checks the source; False to abandon the command.
  bool BeginCommand(TDebugAction AAction);
  void StepLine(TDebugAction AAction);
  void PendingAction();
  void StartRoutine();
  // Frees the closed window once no run it started is left; True when it did.
  bool ReleaseIfPending();
  void RebuildRoutinesMenu();
  void UpdateRoutineChecks();
  void RoutineItemClick(TObject* Sender);
  void LoadSourceIntoEditor(TatScript* AScript);
  void RefreshWatchesIfVisible();

  void MemoChange(TObject* Sender);
  void MemoCursorChange(TObject* Sender);
  void MemoGutterClick(TObject* Sender, int LineNo);
  void MemoOverwriteToggle(TObject* Sender, bool& Allow);
  void MemoCompletionList(TObject* Sender, const String& Token, TStringList* AList);
  void MemoWindowProc(TMessage& Message);
  void TimerTick(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void ToggleBreakAt(int ALine);

  TatCustomScripter* FScripter = nullptr;
  // The handlers the form replaced, given back when it lets the scripter go.
  TNotifyEvent FOldDebugHook;
  TNotifyEvent FOldRunningChanged;
  TNotifyEvent FOldPauseChanged;
  TScriptErrorEvent FOnCompileError;
  TatVirtualMachine* FPauseMachine = nullptr;
  String FRoutineToRun;
  bool FModified = false;
  TModalResult FLastModifiedAnswer = 0;
  bool FShowErrors = true;
  bool FUpdateWatches = false;
  TDebugAction FDebugAction = daNone;
  TatScript* FPreviousScript = nullptr;
  int FUpdatingMemo = 0;
  // Runs this window started that have not returned yet.
  int FRunDepth = 0;
  bool FReleasePending = false;

  TScrMemo* FMemo = nullptr;
  TWndMethod FMemoWindowProc;
  TStatusBar* FStatusBar = nullptr;
  TToolBar* FToolBar = nullptr;
  // The tool buttons that stand for actions (controls link to no action here).
  std::vector<std::pair<TToolButton*, TAction*>> FActionButtons;
  TMainMenu* FMainMenu = nullptr;
  TPopupMenu* FEditorMenu = nullptr;
  TPopupMenu* FRoutinesMenu = nullptr;
  TActionList* FActions = nullptr;
  TImageList* FImages = nullptr;
  TTimer* FTimer = nullptr;
  TScrPascalMemoStyler* FPascalStyler = nullptr;
  TScrBasicMemoStyler* FBasicStyler = nullptr;
  TfmWatchViewer* FWatchViewer = nullptr;
};

// The component a host places to open the debugger on its scripter.
class TatScriptDebugger : public TComponent {
  ORV_CLASS(TatScriptDebugger, TComponent)
public:
  explicit TatScriptDebugger(TComponent* AOwner = nullptr);
  ~TatScriptDebugger() override;

  TatCustomScripter* Scripter() const { return FScripter; }
  void SetScripter(TatCustomScripter* Value);
  const String& RoutineName() const { return FRoutineName; }
  void SetRoutineName(const String& Value) { FRoutineName = Value; }
  bool UpdateSourceCode() const { return FUpdateSourceCode; }
  void SetUpdateSourceCode(bool Value) { FUpdateSourceCode = Value; }
  bool MemoReadOnly() const { return FMemoReadOnly; }
  void SetMemoReadOnly(bool Value) { FMemoReadOnly = Value; }

  // Opens the debugger: modal while the scripter is idle (the editor's text goes back to the
  // scripter afterwards when UpdateSourceCode is set); modeless and pausing the script at once
  // while it runs. "No scripter engine assigned" without a scripter.
  void Execute();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TatCustomScripter* FScripter = nullptr;
  String FRoutineName;
  bool FUpdateSourceCode = true;
  bool FMemoReadOnly = false;
};

}  // namespace orv
