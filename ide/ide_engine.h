#pragma once
// TIDEEngine: the non-visual centre of the script IDE. It holds one project, an ordered list of
// units (TIDEProjectFile), each a script with an optional designed form, its own editor document
// and its own form undo stack; it reads and writes the project, unit and form files, names new
// units and forms, keeps the palette registry, and offers the file commands with their dialogs.
//
// Every file the engine checks, reads or writes goes to a host event first (OnCheckValidFile,
// OnLoadFile, OnSaveFile) and every dialog to OnOpenDialog, OnSaveDialog or OnConfirmSaveFile;
// the disk and the platform's dialog provider are used only when no handler takes the call.

#include "designer/component_notify_event.h"
#include "designer/design_surface_engine.h"
#include "platform/classes/collections.h"
#include "ide/ide_form_stream.h"
#include "platform/rtl/exceptions.h"
#include "source/core/scripter.h"  // TScriptLanguage, TatBaseScripter

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>


namespace orv {

class TStream;
class TStrings;
class TStringList;
struct TIDEProjectEntry;
class TBitmap;
class TOpenDialog;
class TSaveDialog;
class TatScript;
class TatRoutineInfo;
class TatScripterWatch;
class TScrMemoSource;
class TScrCustomMemoStyler;
class TDesignerUndoStack;
class TIDEEngine;
class TIDEProjectFile;
class TIDERegisteredComp;
class TIDERegisteredComps;
class TfmSelectItem;
class TIDEMemo;
class TIDEWatchListView;
class TCodeInsightContext;
class TAdvCustomFormDesigner;
class TControl;
class TCustomForm;
class TCustomTabControl;
class TIDEFormDesignControl;
class TIDEFormDesigner;
class TIDEInspector;
class TIDEComponentComboBox;
class TIDEPaletteToolbar;
class TIDEPaletteButtons;
class TTimer;

ORV_DECLARE_EXCEPTION(EIDEException, Exception)

ORV_ENUM(TIDEFileViewMode, vmUnit, vmForm)
ORV_ENUM(TIDEFileType, iftScript, iftForm, iftProject)
ORV_ENUM(TIDECloseFileResult, cfrCanceled, cfrClosed, cfrRemoved)
ORV_ENUM(TIDEConfirmSaveType, cstSave, cstDontSave, cstCancel)
ORV_ENUM(TIDERunMode, rmMainUnit, rmActiveUnit)
ORV_ENUM(TIDEDebugAction, daNone, daRun, daTraceInto, daStepOver, daReturn, daRunTo)
ORV_ENUM(TIDENotificationType, ntComponentSelected, ntActiveFileChanged, ntInspectorChanged,
         ntDesignerChanged)

using TIDEShowSourceEditorEvent = TEvent<void(TObject* Sender, int Col, int Row)>;
using TRunningChangeEvent = TEvent<void(TObject* Sender, bool ARunning)>;
using TCheckValidFileEvent = TEvent<void(TObject* Sender, TIDEFileType IDEFileType,
                                         const String& AFileName, bool& AValid)>;
using TIDELoadFileEvent =
    TEvent<void(TObject* Sender, TIDEFileType IDEFileType, const String& AFileName,
                String& AContent, TIDEProjectFile* AFile, bool& Handled)>;
using TIDESaveFileEvent =
    TEvent<void(TObject* Sender, TIDEFileType IDEFileType, const String& AFileName,
                const String& AContent, TIDEProjectFile* AFile, bool& Handled)>;
using TIDEOpenDialogEvent = TEvent<void(TObject* Sender, TIDEFileType IDEFileType,
                                        String& AFileName, bool& ResultOk, bool& Handled)>;
using TIDESaveDialogEvent =
    TEvent<void(TObject* Sender, TIDEFileType IDEFileType, String& AFileName,
                TIDEProjectFile* AFile, bool& ResultOk, bool& Handled)>;
using TIDEConfirmSaveFileEvent =
    TEvent<void(TObject* Sender, TIDEFileType IDEFileType, const String& AFileName,
                TIDEProjectFile* AFile, TIDEConfirmSaveType& Action, bool& Handled)>;
using TIDEGetComponentImageEvent = TEvent<void(TObject* Sender, TIDERegisteredComp* RegComp,
                                               TBitmap* ABitmap, bool& AHandled)>;
// A choice from a list, answered in place of the language and main-unit selection forms: AIndex
// comes in as the preselected entry (-1 for none) and goes out as the chosen one.
using TIDESelectItemEvent =
    TEvent<void(TObject* Sender, const String& ACaption, const String& ALabel,
                const QStringList& AItems, int& AIndex, bool& ResultOk, bool& Handled)>;

// A listener of the engine (the docked menu editor is one).
class TIDEEngineNotifier : public TObject {
  ORV_CLASS(TIDEEngineNotifier, TObject)
public:
  virtual void Notification(TIDENotificationType AOperation);
};

class TIDEEngineOptions : public TPersistent {
  ORV_CLASS(TIDEEngineOptions, TPersistent)
public:
  explicit TIDEEngineOptions(TIDEEngine* AEngine = nullptr) : FEngine(AEngine) {}
  void Assign(TPersistent* Source) override;
  bool AutoHideTabControl() const { return FAutoHideTabControl; }
  void SetAutoHideTabControl(bool Value) { FAutoHideTabControl = Value; }

private:
  TIDEEngine* FEngine;
  bool FAutoHideTabControl = true;
};

// How the lines of a text file ended when it was read, so that saving writes them so again
// (a file from another system keeps its LF). A new file's lines end with CR LF.
struct TIDELineEnds {
  String Break = QStringLiteral("\r\n");
  // Whether the last line ends with a break too.
  bool Trailing = true;
  // The text's first line break, and whether the text ends with one.
  static TIDELineEnds Of(const String& AText);
  // AText's lines (ended by CR LF, LF or CR) ended so.
  String Apply(const String& AText) const;
};

// A unit's editor document and the selection kept while the unit is not active.
class TIDEProjectFileMemoInfo : public TPersistent {
  ORV_CLASS(TIDEProjectFileMemoInfo, TPersistent)
public:
  TIDEProjectFileMemoInfo();
  ~TIDEProjectFileMemoInfo() override;
  int SelStart = 0;
  int SelLength = 0;
  TScrMemoSource* Source() const { return FSource.get(); }

private:
  std::unique_ptr<TScrMemoSource> FSource;
};

class TIDEProjectFile : public TCollectionItem {
  ORV_CLASS(TIDEProjectFile, TCollectionItem)
public:
  explicit TIDEProjectFile(TCollection* Collection);
  ~TIDEProjectFile() override;

  // The engine owning the unit's collection; nil for a unit outside an engine.
  TIDEEngine* Engine() const;

  TatScript* Script() const { return FScript; }
  void SetScript(TatScript* Value);
  TComponent* Form() const { return FForm; }
  void SetForm(TComponent* Value);
  bool IsForm() const { return FForm != nullptr; }
  const String& UnitName() const { return FUnitName; }
  void SetUnitName(const String& Value);
  const String& FilePath() const { return FFilePath; }
  void SetFilePath(const String& Value) { FFilePath = Value; }
  bool Saved() const { return FSaved; }
  bool Modified() const { return FModified; }
  bool MustUpdateScript() const { return FMustUpdateScript; }
  TIDEFileViewMode ViewMode() const { return FViewMode; }
  void SetViewMode(TIDEFileViewMode Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  TIDEProjectFileMemoInfo* MemoInfo() const { return FMemoInfo.get(); }
  TDesignerUndoStack* UndoStack() const { return FUndoStack.get(); }

  // slPascal or slBasic by the script's class; EIDEException for anything else.
  TScriptLanguage Language() const;
  String LanguageName() const;
  String UnitExtension() const;
  String FormClassName() const;
  // Folder + unit name + extension; ARelative keeps the stored folder as it is.
  String GetScriptFileName(bool ARelative = false) const;
  String GetFormFileName() const;
  // The unit name becomes AFileName's name; the folder is re-expressed against the base path.
  void ChangeFileName(const String& AFileName, bool NotifyUnitChange);

  void Save();
  void Load();
  void UpdateFormHeader();
  void UpdateUsesClause();
  void ResetUndo();

  // The form as form text; empty without form.
  String FormResource() const;
  String SaveFormToString(TDFMFormat ADFMFormat) const;
  void LoadFormFromString(const String& AString, TDFMFormat ADFMFormat);
  void SaveFormToStream(TStream* AStream, TDFMFormat ADFMFormat) const;
  void LoadFormFromStream(TStream* AStream, TDFMFormat ADFMFormat);

private:
  friend class TIDEEngine;
  friend class TIDEProjectFiles;
  void ScriptDestroyed(TatScript* AScript);
  void FormLoaded();
  TAdvCustomFormDesigner* EditingDesigner() const;

  TScriptLanguage FTempScriptLang = slPascal;
  TatScript* FScript = nullptr;
  TComponent* FForm = nullptr;
  String FUnitName;
  String FFilePath;
  bool FSaved = false;
  bool FModified = false;
  // Its removal is accepted and waits for a run to unwind: the project file no longer lists it.
  bool FLeaving = false;
  TIDEFileViewMode FViewMode = vmUnit;
  bool FVisible = false;
  bool FMustUpdateScript = false;
  TIDELineEnds FScriptLineEnds;
  TIDELineEnds FFormLineEnds;
  std::unique_ptr<TIDEProjectFileMemoInfo> FMemoInfo;
  std::unique_ptr<TDesignerUndoStack> FUndoStack;
};

class TIDEProjectFiles : public TOwnedCollection {
  ORV_CLASS(TIDEProjectFiles, TOwnedCollection)
public:
  explicit TIDEProjectFiles(TIDEEngine* AEngine);
  TIDEProjectFile* Add() { return static_cast<TIDEProjectFile*>(TCollection::Add()); }
  TIDEProjectFile* Items(int Index) const {
    return static_cast<TIDEProjectFile*>(TCollection::Items(Index));
  }
  TIDEProjectFile* operator[](int Index) const { return Items(Index); }
  TIDEProjectFile* FindByUnitName(const String& AUnitName) const;
  TIDEProjectFile* FindByFormName(const String& AFormName) const;
  TIDEProjectFile* FindByScript(const TatScript* AScript) const;
  TIDEProjectFile* FindByForm(const TComponent* AForm) const;
  TIDEEngine* Engine() const { return FEngine; }

private:
  friend class TIDEEngine;
  TIDEEngine* FEngine;
};

class TIDEEngine : public TComponent, public IDesignSurfaceEngine {
  ORV_CLASS(TIDEEngine, TComponent)
public:
  explicit TIDEEngine(TComponent* AOwner = nullptr);
  ~TIDEEngine() override;

  // ---- Bound parts ----
  TatBaseScripter* Scripter() const { return FScripter; }
  void SetScripter(TatBaseScripter* Value);
  // The bound editor shows the active unit's document.
  TIDEMemo* Memo() const { return FMemo; }
  void SetMemo(TIDEMemo* Value);
  // The bound watch list is refilled at each new execution point.
  TIDEWatchListView* WatchList() const { return FWatchList; }
  void SetWatchList(TIDEWatchListView* Value);

  // ---- Designer, inspector, picker and unit tabs (ide_coordination.cpp) ----
  // The bound design surface shows the active unit's form; a free-standing designer is used
  // only without one.
  TIDEFormDesignControl* DesignControl() const { return FDesignControl; }
  void SetDesignControl(TIDEFormDesignControl* Value);
  TIDEFormDesigner* FormDesigner() const { return FFormDesigner; }
  void SetFormDesigner(TIDEFormDesigner* Value);
  TIDEInspector* Inspector() const { return FInspector; }
  void SetInspector(TIDEInspector* Value);
  TIDEComponentComboBox* ComponentCombo() const { return FComponentCombo; }
  void SetComponentCombo(TIDEComponentComboBox* Value);
  // The design surface's designer, else the free-standing one, else nil.
  TAdvCustomFormDesigner* Designer() const;
  // The tabbed and the category tool palette (ide_palette.cpp).
  TIDEPaletteToolbar* PaletteToolbar() const { return FPaletteToolbar; }
  void SetPaletteToolbar(TIDEPaletteToolbar* Value);
  TIDEPaletteButtons* PaletteButtons() const { return FPaletteButtons; }
  void SetPaletteButtons(TIDEPaletteButtons* Value);
  // The strip of open units; only a platform TTabControl is taken.
  TControl* TabControl() const { return FTabControl; }
  void SetTabControl(TControl* Value);
  // The inspector's single object, else the picker's, else the designer's component.
  TComponent* SelectedComponent() const;
  // Selects AComponent in designer, inspector and picker (the form: nothing in the designer).
  void SetSelectedComponent(TComponent* AComponent);

  // Reports of the bound views.
  void NotifyDesignerChange(const String& AOperationName) override;
  void DesignerModified() override;
  void DesignerSelectionChanged();
  void NotifyInspectorChange(const String& AOperationName);
  void InspectorModified();
  void InspectorSelectionChanged();
  void ComponentComboChanged();
  // Opens (declaring it when needed) the component's OnCreate, OnChange or OnClick handler.
  void CreateDefaultEvent(TComponent* AComponent);
  void UpdateUnitTabs();
  void RenameUnitTab(const String& AOldName, const String& ANewName);

  // ---- Run and debug control (ide_run.cpp) ----
  void RunScript(TIDERunMode ARunMode);
  void RunProject() { RunScript(rmMainUnit); }
  void RunActiveScript() { RunScript(rmActiveUnit); }
  // Compiles from the main unit even when nothing changed, without running.
  void CompileProject();
  void DebugPause();
  void DebugStepOver(TIDERunMode ARunMode = rmMainUnit);
  void DebugTraceInto(TIDERunMode ARunMode = rmMainUnit);
  void DebugRunToLine(TIDERunMode ARunMode = rmMainUnit);
  void DebugUntilReturn();
  // Asks about the run forms' pending records first; Cancel there keeps the run going.
  void DebugReset();
  // Each modified, unposted record of the run's forms asked about ("Save the changes to the
  // record?"); false when the user kept one (Cancel), and the run must go on.
  bool RunRecordsSettled();
  // ALine is 1-based; -1 is the editor's caret line.
  void DebugToggleBreak(int ALine);
  // The watch list's add dialog; nil without a watch list or when cancelled.
  TatScripterWatch* DlgAddWatch();
  TIDEDebugAction PostHaltAction() const { return FPostHaltAction; }
  void PrepareDebugAction();
  void SilentCompileActive();
  void UpdateExecutionPoint();
  void RefreshMemoBreakpoints();
  void RunningChanged();
  // Row and column are 1-based.
  void ShowCompileError(const String& AMessage, int ARow, int ACol, TatScript* AScript);
  void ScriptSourceChanged(TatScript* AScript);
  void ActivateMainUnitForRun(TIDERunMode ARunMode);
  // A script runs (or stands paused) on the scripter.
  bool ScripterRunning() const;
  // The scripter's current script stands paused; False without a current script.
  bool ScripterPaused() const;
  // The forms the runs since the last Stop opened and that still show (shown with Show, they
  // outlive the main block that showed them): Stop closes them.
  std::vector<TCustomForm*> RunForms() const;
  bool HasRunForms() const { return !RunForms().empty(); }
  void CloseRunForms();
  // Compiles the form units not compiled yet, before a run starts: the first that does not
  // compile raises its error, shown at its line.
  void CompileFormUnits();
  // Shows an error box (AShow). An error while one is up puts up no second box: the timers of
  // the run's forms stop.
  void ShowRunErrorBox(const std::function<void()>& AShow);
  // A run whose forms the user has all closed, its script having nothing more to do, has
  // ended: what is left of it goes as at Stop.
  void EndRunOfClosedForms();
  // A run's form whose place is the system's to choose opens where the designer showed it:
  // over AArea (the window's unit tabs, whose display rect holds the designer) at its designed
  // offset, inside the screen's work area, rather than at the screen's corner over the
  // window's menus.
  static void PlaceRunForm(TCustomForm* AForm, TCustomTabControl* AArea);
  // Places each form the runs show once, as it first comes up: APlaced keeps the handles of
  // those placed so far.
  void PlaceNewRunForms(std::vector<int>& APlaced, TCustomTabControl* AArea) const;
  // The part of a command that closes, removes or replaces units, once the user has answered
  // its questions: a run stops first, as Stop stops it. When the run stands below the command
  // (it came in through the run's own message processing: the run paused or running on in its
  // main block, in a form's or a timer's handler, in a modal window or a host routine), AGoOn
  // runs only once the run has unwound, and the result is False; otherwise AGoOn runs at once
  // and the result is True.
  bool WhenRunStopped(std::function<void()> AGoOn);

  // ---- Editor glue and code insight (ide_run.cpp) ----
  void EditorChanged();
  // The decorated entries go to AList, the bare names to be inserted to AInsertList.
  void GetCompletionList(TStringList* AList, TStringList* AInsertList, int& ADefaultIndex);
  String GetParameterHint(const String& AToken);
  bool GetParameterHintInfo(String& AToken, int& AParIndex);
  // The editor's tool-tip for a name ending before the 1-based text position AInputPos: its
  // value while the script is paused ("Depth = 2.5"; variables only, as evaluating a routine's
  // name would run it), else its declaration as the completion list shows it; empty for none.
  String GetWordHint(const String& AName, int AInputPos);
  // The code-insight compile of the unit activated while the scripter had not registered its
  // libraries yet: it registers them and compiles the text the unit had then. Code insight
  // does this before it answers.
  void FinishCodeInsightPreparation();
  // Strips the kind prefix and the signature off a chosen entry and records the choice.
  void CompletionEntryInserted(String& AEntry);
  TCodeInsightContext* CodeInsightContext() const { return FCodeInsightContext.get(); }

  // ---- Project and units ----
  TIDEProjectFiles* Files() const { return FFiles.get(); }
  // AFile is one of the project's units (a command put off may find its unit gone).
  bool HasFile(const TIDEProjectFile* AFile) const;
  // The changed units (the visible ones only, when AVisibleOnly), taken before any is saved: a
  // unit saved under a new name may move in the list.
  std::vector<TIDEProjectFile*> ModifiedFiles(bool AVisibleOnly = false) const;
  TIDEProjectFile* ActiveFile() const { return FActiveFile; }
  void SetActiveFile(TIDEProjectFile* Value);
  TatScript* ActiveScript() const;
  TIDEProjectFile* MainUnit() const { return FMainUnit; }
  void SetMainUnit(TIDEProjectFile* Value) { FMainUnit = Value; }
  const String& BasePath() const { return FBasePath; }
  void SetBasePath(const String& Value);
  const String& ProjectName() const { return FProjectName; }
  void SetProjectName(const String& Value);
  bool ProjectSaved() const { return FProjectSaved; }
  bool ProjectModified() const { return FProjectModified; }
  int VisibleFileCount() const;
  TIDEProjectFile* VisibleFiles(int Index) const;
  TIDEProjectFile* GetVisibleFile(int Index) const { return VisibleFiles(Index); }

  bool NewProject();
  TIDEProjectFile* NewUnit(TScriptLanguage ALanguage, bool AMakeActive = true);
  TIDEProjectFile* NewFormUnit(TScriptLanguage ALanguage);
  void CreateMainUnits(TScriptLanguage ALanguage);
  void SyncFilesFromScripts();
  void UpdateIDE(TIDEProjectFile* AFile);
  void ToggleViewMode();
  void ActiveFileModified();

  // ---- Files (ide_project_files.cpp) ----
  void SaveProject();
  bool LoadProject();
  bool OpenProject(const String& AFileName);
  TIDEProjectFile* OpenFile(const String& AFileName);
  String GetProjectFileName() const;
  void SetProjectFileName(const String& AFileName);

  // ---- File commands and dialogs (ide_file_commands.cpp) ----
  TIDEProjectFile* DlgOpenFile();
  bool DlgSaveFile(TIDEProjectFile* AFile);
  bool DlgSaveActiveFile() { return DlgSaveFile(FActiveFile); }
  bool DlgSaveFileAs(TIDEProjectFile* AFile);
  bool DlgSaveActiveFileAs() { return DlgSaveFileAs(FActiveFile); }
  // What the save dialog's choice does: AFile takes AFileName (form header included) and is
  // saved there; a failed save leaves it under its old name.
  void SaveFileUnder(TIDEProjectFile* AFile, const String& AFileName);
  bool DlgSaveAll();
  // The commands that close, remove or replace units ask every question first; what they
  // close then goes at once, or, when a run stands below the command, once it has unwound
  // (WhenRunStopped). Their results tell whether the user went through with them.
  TIDECloseFileResult DlgCloseFile(TIDEProjectFile* AFile);
  TIDECloseFileResult DlgCloseActiveFile() { return DlgCloseFile(FActiveFile); }
  // AThen goes on after every unit has closed.
  bool DlgCloseAll(std::function<void()> AThen = {});
  // The questions of Close all, about the visible units and the project file.
  bool QueryCloseAll();
  // Closes every visible unit without a question.
  void CloseAllFiles();
  // Asks, unit by unit and by name, whether to save each changed unit (of the visible ones
  // only, when AVisibleOnly): a Yes saves it (an unnamed one through its save dialog), a No
  // leaves it as it is. False when the user cancelled a question or a save; nothing is closed.
  bool QuerySaveUnits(bool AVisibleOnly = false);
  // AThen goes on in the new project.
  bool DlgNewProject(std::function<void()> AThen = {});
  bool DlgOpenProject();
  bool DlgSaveProject();
  bool DlgSaveProjectAs();
  bool DlgRemoveFile(TIDEProjectFile* AFile);
  bool DlgRemoveActiveFile() { return DlgRemoveFile(FActiveFile); }
  TScriptLanguage DlgSelectLanguage(const String& AItemName);
  bool DlgSelectMainUnit();

  // ---- Form undo (active unit, form view only) ----
  void UndoDesigner();
  void RedoDesigner();
  bool CanUndoDesigner() const;
  bool CanRedoDesigner() const;
  String NextUndoDesignerAction() const;
  String NextRedoDesignerAction() const;
  void PushUndoState(const String& AActionName);

  // ---- Palette registry (ide_palette.cpp) ----
  TIDERegisteredComps* RegisteredComps() const { return FIDEComps.get(); }
  void RegisterComponent(const String& APage, TClass ACompClass, const String& AUsedUnits);
  // By class name: the class is taken from the platform's class registry once it is there, so
  // the standard pages do not tie the engine to the control library being linked.
  void RegisterComponent(const String& APage, const String& AClassName,
                         const String& AUsedUnits);
  void UnregisterComponent(TClass ACompClass);
  void UnregisterComponent(const String& AClassName);
  void UnregisterTab(const String& APage);
  void BeginRegisterComponents() { ++FUpdatingComponents; }
  void EndRegisterComponents() { --FUpdatingComponents; }
  void RegisterStandardTab();
  void RegisterAdditionalTab();
  void RegisterWin32Tab();
  void RegisterDialogsTab();
  // The "System" page that the stand-alone IDE adds to the four: components without a face,
  // such as the file link.
  void RegisterSystemTab();
  // The "Data Access" and "Data Controls" pages of the stand-alone IDE and the host: the data
  // source and the datasets that reach a database, and the controls that show a source's fields.
  void RegisterDataTabs();
  // The "ScrMemo" page that the hosts add: the code editor, for script forms that show code.
  void RegisterScrMemoTab();
  bool IsComponentAllowed(const TIDERegisteredComp* ARegComp) const;
  void DoGetComponentImage(TIDERegisteredComp* ARegComp, TBitmap* ABitmap, bool& AHandled);
  TStringList* ComponentsFilter() const { return FComponentsFilter.get(); }
  void SetComponentsFilter(const TStrings* Value);
  // How often the palettes were asked to rebuild (no palette control is bound headless).
  int PaletteRebuilds() const { return FPaletteRebuilds; }

  // ---- Source upkeep ----
  void AddUsedUnits(TIDEProjectFile* AFile, const String& AUnits);
  // Declares an event handler in the active unit unless one of its name exists; the 0-based
  // line where its body starts, 0 when nothing could be declared. The editor follows.
  int DeclareProcedure(TatRoutineInfo* AInfo);
  // The form's Name changed: its unit's form header and the main unit's references follow.
  void FormRenamed(TComponent* AForm, const String& AOldName);
  // A component was placed on the active unit's form.
  void ComponentPlaced(TComponent* AComponent);
  // Drops the active form's event bindings of components it no longer owns (event_bindings.cpp).
  void PurgeStaleEvents();
  void UpdateScriptFromEditor();
  void LoadMemoFromScript(bool AKeepSelection);
  void BeginUpdateScriptSource() { ++FUpdatingScriptSource; }
  void EndUpdateScriptSource() { --FUpdatingScriptSource; }
  bool UpdatingScriptSource() const { return FUpdatingScriptSource > 0; }

  // ---- Listeners ----
  void AddNotifier(TIDEEngineNotifier* ANotifier);
  void RemoveNotifier(TIDEEngineNotifier* ANotifier);
  void NotifyAll(TIDENotificationType AOperation);

  // ---- Settings ----
  TIDEEngineOptions* Options() const { return FOptions.get(); }
  void SetOptions(TIDEEngineOptions* Value) { FOptions->Assign(Value); }
  const String& FileExtPascalUnit() const { return FFileExtPascalUnit; }
  void SetFileExtPascalUnit(const String& Value) { FFileExtPascalUnit = Value; }
  const String& FileExtBasicUnit() const { return FFileExtBasicUnit; }
  void SetFileExtBasicUnit(const String& Value) { FFileExtBasicUnit = Value; }
  const String& FileExtForm() const { return FFileExtForm; }
  void SetFileExtForm(const String& Value) { FFileExtForm = Value; }
  const String& ProjectExt() const { return FProjectExt; }
  void SetProjectExt(const String& Value) { FProjectExt = Value; }
  int UndoLevel() const { return FUndoLevel; }
  void SetUndoLevel(int Value) { FUndoLevel = Value; }
  bool AutoStyler() const { return FAutoStyler; }
  void SetAutoStyler(bool Value) { FAutoStyler = Value; }
  bool AutoUsesClauseOnSave() const { return FAutoUsesClauseOnSave; }
  void SetAutoUsesClauseOnSave(bool Value) { FAutoUsesClauseOnSave = Value; }
  bool AutoUsesClauseOnNew() const { return FAutoUsesClauseOnNew; }
  void SetAutoUsesClauseOnNew(bool Value) { FAutoUsesClauseOnNew = Value; }
  bool AutoUsesClauseOnPlace() const { return FAutoUsesClauseOnPlace; }
  void SetAutoUsesClauseOnPlace(bool Value) { FAutoUsesClauseOnPlace = Value; }
  bool PreventDefaultEventCreation() const { return FPreventDefaultEventCreation; }
  void SetPreventDefaultEventCreation(bool Value) { FPreventDefaultEventCreation = Value; }
  TScrCustomMemoStyler* PascalStyler() const { return FPascalStyler.get(); }
  TScrCustomMemoStyler* BasicStyler() const { return FBasicStyler.get(); }

  // ---- Events ----
  TIDEShowSourceEditorEvent OnShowSourceEditor;
  TNotifyEvent OnProjNameChanged;
  TNotifyEvent OnViewModeChanged;
  TNotifyEvent OnActiveFileChanged;
  TNotifyEvent BeforeAddWatchDlg;
  TIDEGetComponentImageEvent OnGetComponentImage;
  TComponentNotifyEvent OnComponentPlaced;
  TRunningChangeEvent OnRunningChanged;
  TCheckValidFileEvent OnCheckValidFile;
  TIDELoadFileEvent OnLoadFile;
  TIDESaveFileEvent OnSaveFile;
  TIDESaveDialogEvent OnSaveDialog;
  TIDEOpenDialogEvent OnOpenDialog;
  TIDEConfirmSaveFileEvent OnConfirmSaveFile;
  TIDESelectItemEvent OnSelectItem;
  TNotifyEvent OnDesignerSelectionChanged;

  // ---- Virtual operations ----
  virtual TComponent* CreateFormComponent();
  virtual void SetupSaveFileDialog(TSaveDialog* ADialog, TIDEProjectFile* AFile);
  virtual void SetupOpenFileDialog(TOpenDialog* ADialog);
  virtual void SetupOpenProjectDialog(TOpenDialog* ADialog);
  virtual void SetupSaveProjectDialog(TSaveDialog* ADialog);
  virtual void DoActiveFileChanged();
  virtual void DoBeforeAddWatchDlg();
  virtual bool DoLoadFile(TIDEFileType AFileType, const String& AFileName,
                          TIDEProjectFile* AFile, String& AContent);
  virtual bool DoSaveFile(TIDEFileType AFileType, const String& AFileName,
                          TIDEProjectFile* AFile, const String& AContent);
  virtual TIDEConfirmSaveType DoConfirmSaveFile(TIDEFileType AFileType, const String& AFileName,
                                                TIDEProjectFile* AFile);
  virtual void DoComponentPlaced(TComponent* AComponent);
  virtual void DoDesignerSelectionChanged();
  virtual void ShowSourceEditor(int ACurX, int ACurY);
  virtual void UpdateFileView(TIDEProjectFile* AFile);
  virtual void DoViewModeChanged();
  virtual void FileVisibilityChanged(TIDEProjectFile* AFile);

  bool CheckValidFile(TIDEFileType AFileType, const String& AFileName);
  void InternalSaveFile(TIDEProjectFile* AFile);
  void InternalLoadFile(TIDEProjectFile* AFile, bool AActivate);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TIDEProjectFile;
  friend class TIDEProjectFiles;
  void ActivateFile(TIDEProjectFile* AFile);
  // The editor's caret and selection, kept in a unit's memo info while it is not shown.
  void StoreMemoSelection(TIDEProjectFile* AFile);
  // The editor shows a unit's document, read-only while a run holds the scripter.
  void ShowMemoSource(TScrMemoSource* ASource);
  void RestoreMemoSelection(TIDEProjectFile* AFile);
  // The editor can take the focus: it can, and its form is shown and enabled.
  bool MemoCanFocus() const;
  void ShowFormDesigner();
  void FileAdded(TIDEProjectFile* AFile);
  void FileRemoving(TIDEProjectFile* AFile, int AIndex);
  void ActivateNearestVisible(int AIndex);
  void SetProjectModified() { FProjectModified = true; }
  void UnitRenamed(TIDEProjectFile* AFile, const String& AOldName, const String& ANewName);
  String DefaultUnitName() const;
  String DefaultFormName(const String& AUnitName) const;
  void WriteTextFile(const String& AFileName, const String& AText);
  String ReadTextFile(const String& AFileName);
  void RebuildPalettes();
  void LoadProjectUnit(const TIDEProjectEntry& AEntry);
  void AddRegistration(const String& APage, TClass AClass, const String& AClassName,
                       const String& AUsedUnits);

  bool ExecuteOpenDialog(TOpenDialog* ADialog, TIDEFileType AFileType, String& AFileName);
  bool ExecuteSaveDialog(TSaveDialog* ADialog, TIDEFileType AFileType, String& AFileName,
                         TIDEProjectFile* AFile);
  bool QuerySaveProject();
  // Asks about AFile as DlgCloseFile does; true when it is saved or the user let it go.
  bool QuerySaveFile(TIDEProjectFile* AFile);
  // Asks whether to save a changed project file (its units asked about before).
  bool QuerySaveProjectFile();
  // Closes AFile without a question: frees a unit never saved, else hides it as its files hold it.
  TIDECloseFileResult CloseFile(TIDEProjectFile* AFile);
  bool InternalSaveProject(bool ASaveAll);
  bool InternalSaveProjectAs(bool ASaveAll);
  // Shows the selection form (OnSelectItem may answer instead) and frees it.
  bool SelectItem(TfmSelectItem* AForm, int& AIndex);

  // The first run after a Stop notes the forms that exist, so that those the runs open can be
  // told apart.
  void BeginRun();
  // After a stop brought the editor's window forward: the form that was in front comes back
  // once the run goes on (not between the stops of a step).
  void GiveFrontBack();
  // At a stop: the window with the paused line in front of the forms the run shows.
  void BringEditorForward(TObject* Sender);
  // The forms the runs opened, shown or closed.
  std::vector<TCustomForm*> TrackedRunForms(bool AShowingOnly) const;
  // AForm is the form a unit made for running itself (the unit owns it).
  bool IsUnitScriptForm(TComponent* AForm) const;
  // A command that closes, removes or replaces units stops a run first, as Stop does: the
  // run's scripts are the units'.
  void StopRunBeforeUnitsChange();
  // Frees a unit's script; while a run is on the stack (a command that came in through the
  // run's own message processing stopped it, and it has not unwound yet) the script waits
  // until the run has ended.
  void FreeScript(TatScript* AScript);
  // Once a stopped run has unwound: the scripts that waited go, the commands put off go on.
  void RunUnwound(TObject* Sender);
  void RunPutOffCommands();
  // The editor's line index of the paused statement; -1 when there is none.
  int PausedLine() const;
  // One line over or into routine calls; starts the script paused when it is not running.
  void StepLine(TIDERunMode ARunMode, TIDEDebugAction AAction);
  // The editor's caret as a 1-based offset in its text.
  int CaretTextPos() const;
  String MemoText() const;
  // Compiles the active unit's text into the code-insight context, so that the first
  // completion or hint in a freshly opened unit reads only what was typed since.
  void PrepareCodeInsight();
  // Rewrites the main unit's source with AEdit, bringing it up from the editor first and
  // reloading the editor afterwards when the main unit is active.
  void EditMainUnitSource(const std::function<bool(String&)>& AEdit);

  // Coordination (ide_coordination.cpp).
  void UnitTabChange(TObject* Sender);
  // The active unit's form on the design surface and its selection in inspector and picker.
  void ShowActiveForm();
  // The designer's selection and the surface's frame redrawn where the form now stands.
  void UpdateDesignerViews(TAdvCustomFormDesigner* ADesigner);
  // While AForm is read anew its components are freed in whatever order the form holds them:
  // the views let go of it first (the surface too when ADetachSurface), and no report of
  // theirs travels until ShowFormViews puts the form's own selection back.
  void ReleaseFormViews(TComponent* AForm, bool ADetachSurface);
  void ShowFormViews(TComponent* AForm);
  void ForgetBoundControl(TComponent* AComponent);
  void UnbindAll();

  TIDEFormDesignControl* FDesignControl = nullptr;
  TIDEFormDesigner* FFormDesigner = nullptr;
  TIDEInspector* FInspector = nullptr;
  TIDEComponentComboBox* FComponentCombo = nullptr;
  TIDEPaletteToolbar* FPaletteToolbar = nullptr;
  TIDEPaletteButtons* FPaletteButtons = nullptr;
  TControl* FTabControl = nullptr;
  TNotifyEvent FOldTabChange;
  int FLockDesigner = 0;
  int FUpdatingTab = 0;
  // Above 0 while a form is read anew (ReleaseFormViews).
  int FReadingForm = 0;

  std::unique_ptr<TIDEProjectFiles> FFiles;
  TatBaseScripter* FScripter = nullptr;
  TIDEMemo* FMemo = nullptr;
  TIDEWatchListView* FWatchList = nullptr;
  std::unique_ptr<TCodeInsightContext> FCodeInsightContext;
  // A compile PrepareCodeInsight left for FinishCodeInsightPreparation.
  bool FCodeInsightPending = false;
  bool FUpdateWatches = false;
  bool FRunErrorBoxUp = false;
  bool FTrackingRunForms = false;
  std::vector<int> FFormsBeforeRun;  // handles of the forms there before the run
  // The form a stop found in front (handle): it comes back when the run goes on.
  int FFrontBeforeStop = 0;
  std::vector<TatScript*> FRetiredScripts;
  std::vector<std::function<void()>> FPutOffCommands;
  // Handles of the runs' forms that Stop closed while a run stood on the stack.
  std::vector<int> FRunFormsToRelease;
  void ReleaseStoppedRunForms();
  TTimer* FRunUnwoundTimer = nullptr;
  TTimer* FBringForwardTimer = nullptr;
  TIDEDebugAction FPostHaltAction = daNone;
  TIDEProjectFile* FActiveFile = nullptr;
  TIDEProjectFile* FMainUnit = nullptr;
  int FUpdatingMemo = 0;
  int FCodeInsightCompiling = 0;
  int FUpdatingScriptSource = 0;
  int FUpdatingComponents = 0;
  int FPaletteRebuilds = 0;
  bool FUpdatingView = false;
  bool FDestroying = false;
  String FBasePath;
  String FProjectName;
  bool FProjectSaved = false;
  bool FProjectModified = false;
  TIDELineEnds FProjectLineEnds;
  String FFileExtBasicUnit;
  String FFileExtPascalUnit;
  String FFileExtForm;
  String FProjectExt;
  std::unique_ptr<TIDERegisteredComps> FIDEComps;
  std::unique_ptr<TIDEEngineOptions> FOptions;
  std::unique_ptr<TScrCustomMemoStyler> FPascalStyler;
  std::unique_ptr<TScrCustomMemoStyler> FBasicStyler;
  std::vector<TIDEEngineNotifier*> FNotifiers;
  std::unique_ptr<TStringList> FComponentsFilter;
  bool FAutoStyler = true;
  bool FPreventDefaultEventCreation = false;
  int FUndoLevel = 10;
  bool FAutoUsesClauseOnPlace = true;
  bool FAutoUsesClauseOnSave = true;
  bool FAutoUsesClauseOnNew = true;
};

}  // namespace orv
