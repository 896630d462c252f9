#pragma once
// TMainForm: the program's one window. The script IDE (the engine-bound code editor and form
// designer behind a unit tab strip, the watch list, and in the form view the inspector, the
// component picker and the palette) sits beside the NC text view, the result list and the
// file list; the window carries the menus, the tool bar, the status bar and the run, debug and
// file commands. It drives the NC operations through a TNCRunSession over its own NC view, so
// the window and the terminal runner share one run logic; the runs themselves go through the
// IDE engine's run commands.
//
// The IDE parts are made in main_form_ide.cpp, the run commands live in main_form_run.cpp, the
// NC and script file commands in main_form_files.cpp.

#include "app/settings_file.h"
#include "platform/gui/forms.h"
#include "platform/gui/shortcuts.h"

#include <QDeadlineTimer>

#include <functional>
#include <memory>
#include <vector>

namespace orv {

class TAction;
class TActionList;
class TBasicAction;
class TatScript;
class TatScriptDebugger;
class TatScripter;
class TIDEComponentComboBox;
class TIDEDialog;
class TIDEEngine;
class TNCRunUndoRecorder;
class TIDEFormDesignControl;
class TIDEInspector;
class TIDEMemo;
class TIDEPaletteToolbar;
class TIDEScripter;
class TIDEWatchListView;
class TSplitter;
class TLabel;
class TListBox;
class TMainMenu;
class TMenuItem;
class TCalcSpreadsheet;
class TNCFolderList;
class TNCRunSession;
class TPageControl;
class TPanel;
class TProgressBar;
class TScrMemo;
class TSpeedButton;
class TStatusBar;
class TTabControl;
class TSettingsForm;
class THostMutex;
class TIDEProjectFile;
enum TIDEFileType : uint8_t;
enum TIDEConfirmSaveType : uint8_t;

class TMainForm : public TForm, public TSettingsTarget {
  ORV_CLASS(TMainForm, TForm)
public:
  // UserFilesFolder ends with a delimiter; empty works it out as the program does at start.
  explicit TMainForm(TComponent* AOwner, const String& UserFilesFolder = String());
  ~TMainForm() override;

  // ---- components other parts and the tests reach
  TIDEEngine* IDEEngine1;
  TIDEScripter* IDEScripter1;
  TIDEMemo* IDEMemo1;  // the script editor
  TIDEFormDesignControl* IDEFormDesignControl1;
  TIDEInspector* IDEInspector1;
  TIDEComponentComboBox* IDEComponentComboBox1;
  TIDEPaletteToolbar* IDEPaletteToolbar1;
  TIDEWatchListView* IDEWatchListView1;
  TatScriptDebugger* atScriptDebugger1;  // present; no command of the window opens it
  TIDEDialog* IDEDialog1;                // likewise
  TTabControl* UnitTabControl1;          // one tab per open unit, around editor and designer
  TTabControl* AdvOfficeTabSet2;         // "Properties", "Events"
  TPanel* InspectorPanel;                // picker, inspector tabs and inspector
  TSplitter* WatchSplitter;              // above the watch list; hidden
  TScrMemo* Memo1;     // the NC view
  TScrMemo* ResultMemo;
  TLabel* FilenameDisplayBox;
  TListBox* FileList;
  TStatusBar* AdvOfficeStatusBar1;
  TProgressBar* AdvWiiProgressBar1;  // the busy indicator
  TSpeedButton* RunButtonImage;
  TTabControl* AdvOfficeTabSet1;     // "Code", "Form"
  TPageControl* AdvOfficePager1;     // "NC Code", "File List"
  TMainMenu* MainMenu1;
  TActionList* ActionList1;
  TPanel* ScriptPanel;   // the script editor's side, left of the splitter
  TSplitter* Splitter1;  // between the script side and the NC side
  TPanel* NCPanel;       // the NC side: pager and result list

  // The action of a command by its caption ("Run Filter On File", "Load NC" ...); nullptr
  // for a caption no command has.
  TAction* Action(const String& Caption) const;
  TNCRunSession* Session() const { return FSession.get(); }
  TNCFolderList* Folder() const { return FFolder.get(); }
  TSettingsModel* Settings() const { return FSettings.get(); }
  // The settings dialog, made on first need: the window shows sooner without it.
  TSettingsForm* SettingsForm();
  const String& UserFilesFolder() const { return FUserFilesFolder; }
  // "Orvantis.html" in the program's folder, else in the user-files folder; the first when
  // neither is there.
  String HelpFileName() const;
  // The folder the program runs from, ending with a delimiter (tests point it elsewhere).
  const String& ProgramFolder() const { return FProgramFolder; }
  void SetProgramFolder(const String& Folder) { FProgramFolder = Folder; }
  // The views' texts and state, read without the editor's headers.
  int NCLineCount() const;
  String NCLine(int Index) const;
  int NCCurY() const;
  bool NCReadOnly() const;
  QStringList ResultLines() const;
  // The watch list's rows as "expression=value", checked rows marked with "[x] ".
  QStringList WatchRows() const;
  // Whether the form view (designer, inspector, picker and palette) is in front.
  bool FormViewShown() const;
  String ScriptText() const;
  void SetScriptText(const String& Text);
  String ScriptSelection() const;
  bool ScriptReadOnly() const;
  void SetScriptCaretLine(int Line);
  // The editors and the design surface as controls, without their headers.
  TWinControl* ScriptEditor() const;
  TWinControl* NCView() const;
  TWinControl* DesignSurface() const;
  // A client point of the script editor on the first character of its first shown row.
  TPoint ScriptFirstCharPoint() const;
  // The line index where a paused script stands, -1 when none shows.
  int ScriptExecutionLine() const;
  bool ScriptBreakpoint(int Line) const;
  // A compile error's line shown in red.
  bool ScriptErrorLineShown() const;
  // The script editor's caret line (0-based).
  int ScriptCaretLine() const;
  // The NC view's gutter strip width and the width of one character of its font, in pixels.
  int NCGutterWidth() const;
  int NCCellWidth() const;
  // Exec hook calls that processed window messages (the GUI stays alive during a run).
  int MessagePumps() const { return FMessagePumps; }
  // A run command (or a step's run) is on the stack.
  bool RunCommandActive() const { return FRunDepth > 0; }
  String StatusText() const;
  // The NC text changed since it was loaded or saved (by the user or by a run).
  bool NCTextModified() const;
  // Paints of the NC view so far.
  int NCPaintCount() const;

  // ---- window methods of the host
  void set_title();
  void set_form_tab();
  void progress_wheel(bool b);
  void display_status(const String& s);
  void display_filename(const String& s);
  void turn_on_watches();
  void turn_off_watches();
  void clear_script_vars();
  // The first showing: reads the settings file and reopens the last files when asked.
  void FormShow(TObject* Sender);

  // ---- the commands (also reached through the actions)
  void RunButtonImageClick(TObject* Sender);
  void RunAllButtonClick(TObject* Sender);
  void OneTimeButtonClick(TObject* Sender);
  void StopScript1Click(TObject* Sender);
  // F9: goes on with a paused run (the item has no run of its own to start).
  void RunScript1Click(TObject* Sender);
  void PauseScript1Click(TObject* Sender);
  void StepInto1Click(TObject* Sender);
  void StepOver1Click(TObject* Sender);
  void ToggleBreakpoint1Click(TObject* Sender);
  void ClearAllBreakpoints1Click(TObject* Sender);
  void AddWatch1Click(TObject* Sender);
  void RunCompiledScript1Click(TObject* Sender);
  void LoadNC1Click(TObject* Sender);
  void ReloadNC1Click(TObject* Sender);
  void SaveNCAs1Click(TObject* Sender);
  void OpenFile1Click(TObject* Sender);
  void NewUnit1Click(TObject* Sender);
  void CloseScript1Click(TObject* Sender);
  void SaveFile1Click(TObject* Sender);
  void SaveFileAs1Click(TObject* Sender);
  void SaveAll1Click(TObject* Sender);
  void SaveCompiledFile1Click(TObject* Sender);
  void Cut1Click(TObject* Sender);
  void Copy1Click(TObject* Sender);
  void Paste1Click(TObject* Sender);
  void SelectAll1Click(TObject* Sender);
  void Settings1Click(TObject* Sender);
  void DNCUtilities1Click(TObject* Sender);
  void Index1Click(TObject* Sender);
  void About1Click(TObject* Sender);
  void Exit1Click(TObject* Sender);
  void NewProject1Click(TObject* Sender);
  void OpenProject1Click(TObject* Sender);
  void CloseProjectClick(TObject* Sender);
  void SaveProjectAs1Click(TObject* Sender);
  void NewForm1Click(TObject* Sender);
  void RemoveUnit2Click(TObject* Sender);
  void AdvWiiProgressBar1Click(TObject* Sender);
  // The watch list takes a short selection dragged from the script editor.
  void IDEWatchListView1DragOver(TObject* Sender, TObject* Source, int X, int Y,
                                 TDragState State, bool& Accept);
  void IDEWatchListView1DragDrop(TObject* Sender, TObject* Source, int X, int Y);

  // The inspector's updates bring the "Properties"/"Events" strip to its mode.
  void WndProc(TMessage& Message) override;

  // The NC view loads FileName (the settings dialog's last-NC-file path goes here too).
  void LoadNCFile(const String& FileName) override;
  // The application's exception handling while this window lives: a message box with the
  // message (for a script's errors also its unit, line and column, and the editor on that
  // line), the first line in the status bar, a copy on standard error.
  void ApplicationException(TObject* Sender, Exception* E);
  // Writes the script editor's text into the active unit's script (before a run or a save).
  void SyncScriptFromEditor();
  bool ScriptEditorModified() const;
  void SetScriptEditorModified(bool Value);

private:
  void CreateComponents();
  // The scripter's libraries are registered: the session adds its own after them.
  void ScripterLibrariesLoaded(TObject* Sender);
  // Registers the scripter's libraries and compiles the unit for code insight, left for after
  // the first frame.
  void FinishStartUp();
  // The script side: unit tabs, editor, designer, inspector, picker, palette, watch list.
  void CreateIDEParts(TPanel* Side);
  void BindIDEParts();
  void CreateMenus();
  void CreateToolBar(TPanel* Bar);
  void ToolBarResize(TObject* Sender);
  TAction* AddAction(const char* Caption, TNotifyEvent Handler, TShortCut ShortCut = 0);
  void AddMenuItem(TMenuItem* Parent, const char* Caption, bool Visible = true);
  void AddToolButton(TPanel* Bar, const char* Caption, TNotifyEvent Handler, int& Left,
                     bool Visible = true);

  void FormCloseQuery(TObject* Sender, bool& CanClose);
  // Asks whether changed NC text is saved; false when the user cancelled (or the save did).
  bool NCTextSavedOrDiscarded();
  // Before the units make way for others: asks about each changed unit by name (Yes saves as
  // Save Script does); false when the user cancelled, and then nothing is closed.
  bool ScriptsSavedOrDiscarded();
  // Before the program ends: saves each changed unit, an unnamed one through its save dialog;
  // false when a dialog was cancelled or a save failed.
  bool ScriptsSavedForExit();
  // The script typed in the editor while no unit is open.
  bool TypedScriptPending() const;
  // The unit a question or a save dialog is about comes to the front: the user sees its text.
  void ShowUnit(TIDEProjectFile* File);
  // The engine's save questions in the host's box, naming the unit.
  void EngineConfirmSaveFile(TObject* Sender, TIDEFileType FileType, const String& FileName,
                             TIDEProjectFile* File, TIDEConfirmSaveType& Action, bool& Handled);
  void ScripterCompileError(TObject* Sender, String& Msg, int Row, int Col,
                            bool& ShowException);
  // An error in the status bar stays until the user's next command, which takes it away.
  void ShowErrorStatus(const String& Text);
  // A command starts from the menus, the shortcuts or the tool buttons.
  void CommandStarting();
  void ActionListExecute(TBasicAction* Action, bool& Handled);
  void ToolButtonMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                           int Y);
  // A unit for a new user's first script: the editor holds it, unnamed, unmodified.
  void NewScriptUnit();
  // Why a run command runs nothing, in the status bar; true when it cannot run.
  bool ExplainNothingToRun(bool FilterLoop);
  // The status of a run as it ends: finished, or stopped with the lines run so far.
  void ReportRunEnd(bool FilterLoop);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormResize(TObject* Sender);
  void Splitter1Moved(TObject* Sender);
  // The script side at the width the user gave it, as far as the window has room.
  void LayOutSides();
  void EngineActiveFileChanged(TObject* Sender);
  void EngineViewModeChanged(TObject* Sender);
  void EngineRunningChanged(TObject* Sender, bool ARunning);
  // A handler run Serial that still runs shows the busy indicator and says so in the status bar.
  void ShowHandlerRun(int Serial);
  void TabSetChange(TObject* Sender);
  void InspectorTabSetChange(TObject* Sender);
  // The editor or the designer to the front, and the form-view panels with the designer.
  void ShowActiveView();
  // Row of the first folder entry in the list: 1 below the parent folder's row, else 0.
  int FileListFirstEntryRow() const;
  void ShowStartFolder();
  void FileListClick(TObject* Sender);
  void FileListDblClick(TObject* Sender);
  void PagerChange(TObject* Sender);
  // A form a run shows opens over the unit tabs, where the designer shows it.
  void ScreenActiveFormChange(TObject* Sender);
  // A key that another window of the program took for nothing of its own.
  void ProgramShortCut(TWMKey& Message, bool& Handled);
  void FolderChanged();
  void IDEScripter1ExecHook(TObject* Sender);
  void ShowResults();
  // Runs the unit the file type names, or the active unit (a new user's first script runs).
  void RunEngineScript();
  // On the machine of every unit: a project's main unit calls into the others.
  void InstallExecHook();
  void InstallExecHook(TatScript* Script);
  bool RunRequestRefused();
  // A run command's body, refused during a run, with the busy indicator and the result list
  // shown after, the status bar telling what happens and the NC text's changes one undo step;
  // a close asked for meanwhile completes after it. NeedsActiveFile: the body runs the IDE's
  // active unit (not a compiled file).
  void RunCommand(const std::function<void()>& Body, bool FilterLoop,
                  bool NeedsActiveFile = true);
  // What a command that closes, replaces or reloads what a run works on (units, the NC text,
  // the window) does once the user has chosen and answered: at once when no run stands below
  // the command; otherwise the run stops (Stop) and Act is carried out once the run has
  // unwound (a run command of this window, a paused step, a script's form or timer handler).
  void WhenRunStopped(std::function<void()> Act);
  // A run stands on the stack: a command came in through its message processing.
  bool RunBelow() const;
  void FinishCommandAfterRun();
  // The scripter paused or went on: the busy indicator and the line in the status bar follow.
  void ScripterPauseChanged(TObject* Sender);
  // The status bar and the editor's highlight as they were before the run paused.
  void EndPauseView();
  // "Line N of M" of a filter run, unless the script writes the status bar itself or a notice
  // is still being read.
  void ShowFilterLine();
  // Why a command asked for during a run did nothing, in the status bar: the run's progress
  // line leaves it there for a few seconds, time to read it.
  void ShowRunNotice(const String& Text);
  // A press inside the script editor's selection starts dragging it (to the watch list);
  // anywhere else the editor takes the press as usual.
  void ScriptEditorWindowProc(TMessage& Message);
  // The wheel and the scroll bars of the NC view hold it where the user scrolls it for the
  // rest of the run command.
  void NCViewWindowProc(TMessage& Message);
  void ForgetInspectorNotification();
  // A debug command that may start a run outside the run commands (a step, the busy
  // indicator's click): such a run counts as the window's, so a close waits for it.
  void DebugCommand(const std::function<void()>& Body);
  // Why a step command does nothing now, in the status bar; true when it cannot step.
  void StepWithinFilter(const std::function<void()>& Step);
  bool StepRefused();
  // A watch for a selection of 1 to 29 characters; false for anything else.
  bool AddSelectionWatch();

  // ---- TSettingsTarget
  bool DefaultLanguageIsBasic() const override;
  void SetDefaultLanguageBasic(bool Basic) override;
  bool OptionExplicit() const override;
  void SetOptionExplicit(bool Value) override;
  void DisplayFileName(const String& Text) override { display_filename(Text); }
  void SetTitle() override { set_title(); }
  void ReportError(const String& Message) override;
  // Shows the failures start-up met, now that the window is up.
  void ShowStartUpErrors();
  // Calls AMethod from the event loop once the present event is done, unless the form is gone
  // by then.
  void CallLater(void (TMainForm::*AMethod)());

  // What the last compile error reported, for the message box of its exception.
  struct TCompileErrorInfo {
    String Message;
    int Row = 0, Col = 0;
  } FCompileError;
  // The least either side of the window keeps (unless the window has not even that room).
  static constexpr int MinimumSideWidth = 100;
  // The width the user gave the script side (the splitter's drag, the form view's inspector).
  int FScriptWidth = 560;
  TPanel* FToolBar = nullptr;
  String FErrorStatus;  // the error the status bar shows, until the next command
  TExceptionEvent FPreviousExceptionHandler;
  TNotifyEvent FPreviousActiveFormChange;
  std::vector<int> FPlacedRunForms;  // handles of the run forms placed so far
  // The current run command's count of lines and state, for the status bar.
  bool FFileListClicking = false;
  int FLinesToRun = 0;
  int FLinesRun = 0;
  bool FStoppedDuringRun = false;
  // A command put the NC text away while the run stood: the run's edits are not kept.
  bool FNCTextReplaced = false;
  bool FScriptWroteStatus = false;
  // The NC text as the current run command found it: lines a run edits are a change at once.
  TNCRunUndoRecorder* FRunUndo = nullptr;
  QDeadlineTimer FRunNoticeShown;  // expired once the notice has been there long enough
  // While a run stands paused the status bar says so; what it said before comes back when the
  // run goes on.
  bool FPauseShown = false;
  // Pause Script during a run command until the run stands in the pause: a pause asked as a
  // filter's line ends holds the next line's run before its first statement.
  bool FPauseAsked = false;
  String FStatusBeforePause;
  // A pause outside the run commands (in a handler of a form a run showed) keeps the paused
  // line highlighted where the caret goes, as the run commands do; this comes back after.
  bool FActiveLineAtCursorBeforePause = false;
  std::unique_ptr<THostMutex> FMutex;
  std::unique_ptr<TNCRunSession> FSession;
  std::unique_ptr<TNCFolderList> FFolder;
  std::unique_ptr<TCalcSpreadsheet> FSpreadsheet;
  std::unique_ptr<TSettingsModel> FSettings;
  TSettingsForm* FSettingsForm = nullptr;
  String FUserFilesFolder;
  String FProgramFolder;
  int FMessagePumps = 0;
  int FRunDepth = 0;
  std::function<void()> FAfterRun;
  // Closing again once a run has unwound: the user answered the questions the first time.
  bool FExitAnswered = false;
  // A filter run ended in an exception: its box tells what became of the lines before.
  bool FFilterRunFailed = false;
  bool FShown = false;
  bool FStartUpFinishing = false;
  // While the first showing loads the settings and the last files, failures wait here: a box
  // shown then would come before the window it belongs to.
  bool FStarting = false;
  std::vector<String> FStartUpErrors;
  bool FRunActiveUnitOnly = false;
  // Handler runs outside the run commands, counted so that a late look finds its own.
  int FHandlerRuns = 0;
  bool FHandlerRunShown = false;
  TWndMethod FScriptEditorWindowProc;
  TWndMethod FNCViewWindowProc;
  // The last Run Compiled Script's scripter: kept until the next one, so that an error of the
  // run can still name its place once the run has unwound.
  std::unique_ptr<TatScripter> FCompiledScripter;
  String FCompiledFileName;
};

}  // namespace orv
