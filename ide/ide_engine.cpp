// The engine's project and unit model: units, their names and folders, activation and views,
// removal, and the listeners.

#include "ide/ide_engine.h"
#include "ide/ide_breakpoints.h"
#include "ide/ide_links.h"

#include "designer/design_surface.h"
#include "designer/form_designer.h"
#include "ide/event_bindings.h"
#include "ide/ide_designer.h"
#include "ide/ide_memo.h"
#include "ide/ide_palette.h"
#include "ide/ide_scripter.h"
#include "ide/ide_tool_palette.h"
#include "ide/ide_watch_list.h"
#include "ide/ide_undo.h"
#include "languages/basic/basic_script.h"
#include "languages/pascal/pascal_script.h"
#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "platform/gui/controls.h"
#include "platform/gui/forms.h"
#include "platform/gui/timer.h"
#include "platform/rtl/filenames.h"
#include "source/core/code_insight.h"
#include "source/core/script.h"
#include "source/core/script_info.h"
#include "source/core/script_refactor.h"
#include "source/memo/memo_core.h"
#include "source/memo/memo_source.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_styler.h"

#include <QDir>

namespace orv {

// Holds a project as a collection of units, where a unit ties a script to a memo document, an undo
// stack and, if it has one, a form. One unit at a time is active: ActivateFile writes the outgoing
// unit's editor text and form back to its script, then loads the incoming script into the memo and
// shows its form or source. FMustUpdateScript marks a unit whose script lags behind, so code that
// edits a script's source calls UpdateScriptFromEditor first and LoadMemoFromScript afterwards.
// Units call back into the engine when they are renamed, hidden or destroyed. A script whose unit
// goes during a run waits in FRetiredScripts until RunUnwound finds the run over.
ORV_IMPLEMENT_CLASS(TIDEEngineNotifier, "IDEEngine")
ORV_IMPLEMENT_CLASS(TIDEEngineOptions, "IDEEngine")
ORV_IMPLEMENT_CLASS(TIDEProjectFileMemoInfo, "IDEEngine")
ORV_IMPLEMENT_CLASS(TIDEProjectFile, "IDEEngine")
ORV_IMPLEMENT_CLASS(TIDEProjectFiles, "IDEEngine")
ORV_IMPLEMENT_CLASS(TIDEEngine, "IDEEngine")

namespace {

// Relative: empty, or neither beginning with a delimiter nor carrying a drive ("C:").
bool IsRelativePath(const String& APath) {
  if (APath.isEmpty()) return true;
  if (APath[0] == u'/' || APath[0] == u'\\') return false;
  // The letter test keeps a name such as "1:a" relative, while "C:" alone already counts as a
  // drive.
  return !(APath.size() >= 2 && APath[1] == u':' && APath[0].isLetter());
}

void SetSourceLines(TatScript* AScript, const QStringList& ALines) {
  TStringList lines;
  for (const String& line : ALines) lines.Add(line);
  AScript->SetSourceCode(&lines);
}

}  // namespace

// ---- Small classes -----------------------------------------------------------------------------

void TIDEEngineNotifier::Notification(TIDENotificationType) {}

void TIDEEngineOptions::Assign(TPersistent* Source) {
  // Just the option fields are copied here. A source of another class goes on to the inherited
  // Assign.
  if (auto* options = Is<TIDEEngineOptions>(Source)) {
    FAutoHideTabControl = options->FAutoHideTabControl;
    return;
  }
  TPersistent::Assign(Source);
}

// A unit has a document of its own for as long as it lives, so changing the active unit swaps the
// memo's source and not just its text.
TIDEProjectFileMemoInfo::TIDEProjectFileMemoInfo()
    : FSource(std::make_unique<TScrMemoSource>()) {}

TIDEProjectFileMemoInfo::~TIDEProjectFileMemoInfo() = default;

// ---- Units ---------------------------------------------------------------------------------

TIDEProjectFile::TIDEProjectFile(TCollection* Collection)
    : TCollectionItem(Collection),
      FMemoInfo(std::make_unique<TIDEProjectFileMemoInfo>()),
      FUndoStack(std::make_unique<TDesignerUndoStack>(this)) {
  // The base constructor has already received the collection, so the engine can be reached here.
  // The first unit made while there is no main unit takes that role.
  if (TIDEEngine* engine = Engine()) {
    FUndoStack->SetUndoLevel(engine->UndoLevel());
    if (!engine->FMainUnit) engine->FMainUnit = this;
  }
}

// The order matters: the engine and the index are read while the unit is still in its collection,
// since Engine() finds nothing once the unit has left it.
TIDEProjectFile::~TIDEProjectFile() {
  // The undo stack was built on this unit, so it goes while the unit's form and script still
  // exist.
  FUndoStack.reset();
  TIDEEngine* engine = Engine();
  const int index = Index();
  // Removing a unit that was never saved leaves the project's modified state alone.
  if (engine && FSaved) engine->SetProjectModified();
  // The script may outlive this unit when a run is on, so its handler must not lead back here.
  if (FScript) FScript->OnDestroy = nullptr;
  // Leaving the collection before FileRemoving keeps the engine's search for a neighbour or a new
  // main unit from finding this one.
  SetCollection(nullptr);
  if (engine) engine->FileRemoving(this, index);
  // The form is freed after FileRemoving has taken it off the design control.
  FreeAndNil(FForm);
  if (FScript) {
    TatScript* script = FScript;
    FScript = nullptr;
    if (engine) {
      // The engine decides whether the script dies now or waits for a run to end.
      engine->FreeScript(script);
    } else {
      // The scripter must not keep a script that is about to be deleted as its current one.
      if (TatCustomScripter* scripter = script->Scripter())
        if (scripter->CurrentScript() == script) scripter->SetCurrentScript(nullptr);
      delete script;
    }
  }
  FMemoInfo.reset();
}

// Null when the unit is in no collection or in one of another class. The callers here test for
// that.
TIDEEngine* TIDEProjectFile::Engine() const {
  auto* files = Is<TIDEProjectFiles>(Collection());
  return files ? files->Engine() : nullptr;
}

// Links the unit to a script without freeing the former one, whose handler is just taken off.
void TIDEProjectFile::SetScript(TatScript* Value) {
  if (FScript == Value) return;
  if (FScript) FScript->OnDestroy = nullptr;
  FScript = Value;
  if (FScript) {
    // Freed by someone else (the scripter clearing its units), the script is forgotten here.
    FScript->OnDestroy = [this](TatScript* AScript) { ScriptDestroyed(AScript); };
    FScript->SetUnitName(FUnitName);
  }
}

void TIDEProjectFile::ScriptDestroyed(TatScript* AScript) {
  // The comparison leaves a script set in the meantime untouched.
  if (FScript == AScript) FScript = nullptr;
}

void TIDEProjectFile::SetForm(TComponent* Value) {
  FForm = Value;
  // Asks for word of the form's end. TIDEEngine::Notification then clears FForm, so the unit does
  // not keep a dangling pointer when someone else frees the form.
  if (TIDEEngine* engine = Engine(); engine && FForm) FForm->FreeNotification(engine);
  // The recorded states belong to the form that was here before.
  ResetUndo();
}

void TIDEProjectFile::SetUnitName(const String& Value) {
  // The tab is looked up by its old name, so this comes before FUnitName changes.
  if (TIDEEngine* engine = Engine()) engine->RenameUnitTab(FUnitName, Value);
  FUnitName = Value;
  if (FScript) FScript->SetUnitName(Value);
}

void TIDEProjectFile::SetViewMode(TIDEFileViewMode Value) {
  // A unit without a form can't be in form view: a request for vmForm becomes vmUnit, which
  // usually ends at the next test.
  if (!FForm) Value = vmUnit;
  if (Value == FViewMode) return;
  FViewMode = Value;
  if (TIDEEngine* engine = Engine()) engine->UpdateFileView(this);
}

void TIDEProjectFile::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  if (TIDEEngine* engine = Engine()) engine->FileVisibilityChanged(this);
}

// The script's class alone decides the language. UnitExtension relies on this, so building a file
// name for a unit in an engine needs a script of one of the two classes.
TScriptLanguage TIDEProjectFile::Language() const {
  if (Is<TatBasicScript>(FScript)) return slBasic;
  if (Is<TatPascalScript>(FScript)) return slPascal;
  throw EIDEException(QStringLiteral("Cannot retrieve script language. Unknown script class."));
}

String TIDEProjectFile::LanguageName() const {
  return Language() == slBasic ? QStringLiteral("Basic") : QStringLiteral("Pascal");
}

String TIDEProjectFile::UnitExtension() const {
  TIDEEngine* engine = Engine();
  if (!engine) return {};
  return Language() == slBasic ? engine->FileExtBasicUnit() : engine->FileExtPascalUnit();
}

String TIDEProjectFile::FormClassName() const {
  // A form named Form1 gives TForm1. FormRenamed searches the main unit for the same "T" prefix.
  return FForm ? QStringLiteral("T") + FForm->Name() : String();
}

// Joins base path, unit folder, unit name and extension. With base "/work/app", folder "forms" and
// the Pascal unit Unit1 the result is "/work/app/forms/Unit1.psc", or "forms/Unit1.psc" when
// ARelative is set. An absolute unit folder is used as it is, and so is any folder while the base
// itself is relative or empty.
String TIDEProjectFile::GetScriptFileName(bool ARelative) const {
  TIDEEngine* engine = Engine();
  const String base = engine ? engine->BasePath() : String();
  String folder = FFilePath;
  if (!IsRelativePath(FFilePath) || ARelative || IsRelativePath(base))
    folder = FFilePath;
  else
    folder = IncludeTrailingPathDelimiter(base) + FFilePath;
  // An empty folder stays empty, so that the name does not begin with a delimiter.
  if (!folder.isEmpty()) folder = IncludeTrailingPathDelimiter(folder);
  return folder + FUnitName + UnitExtension();
}

String TIDEProjectFile::GetFormFileName() const {
  TIDEEngine* engine = Engine();
  // The form lies beside its script under the same name: Unit1.psc goes with Unit1.sfm.
  return ChangeFileExt(GetScriptFileName(false), engine ? engine->FileExtForm() : String());
}

// The reverse of GetScriptFileName: splits a file name into unit name and folder. With base
// "/work/app", the name "/work/app/forms/Unit2.psc" gives the unit name Unit2 and the folder
// "forms". The extension is dropped, as the language supplies it.
void TIDEProjectFile::ChangeFileName(const String& AFileName, bool NotifyUnitChange) {
  const String name = NormalizePathDelimiters(AFileName);
  // Kept before SetUnitName overwrites it, because UnitRenamed needs it to find the old name in
  // the main unit.
  const String oldName = FUnitName;
  SetUnitName(ChangeFileExt(ExtractFileName(name), String()));
  TIDEEngine* engine = Engine();
  const String base = engine ? engine->BasePath() : String();
  // A relative name is expanded against the current directory first, so the folder is a full path
  // from here on.
  const String folder = ExcludeTrailingPathDelimiter(ExtractFilePath(ExpandFileName(name)));
  // Without an absolute base there is nothing to measure from, so the full folder is stored.
  if (IsRelativePath(base)) {
    FFilePath = folder;
  } else {
    String relative =
        ExcludeTrailingPathDelimiter(QDir(ExpandFileName(base)).relativeFilePath(folder));
    // Qt answers "." for the base folder itself, which is stored as an empty folder.
    if (relative == QLatin1String(".")) relative.clear();
    FFilePath = relative;
  }
  // SetBasePath passes false here, since the unit's name stays the same and the main unit's source
  // needs no edit.
  if (NotifyUnitChange && engine) engine->UnitRenamed(this, oldName, FUnitName);
}

void TIDEProjectFile::Save() {
  if (TIDEEngine* engine = Engine()) engine->InternalSaveFile(this);
}

void TIDEProjectFile::Load() {
  if (TIDEEngine* engine = Engine()) engine->InternalLoadFile(this, true);
}

void TIDEProjectFile::ResetUndo() {
  if (FUndoStack) FUndoStack->Reset();
}

void TIDEProjectFile::UpdateFormHeader() {
  TIDEEngine* engine = Engine();
  if (!engine || !FScript || !FForm || !FScript->Refactor()) return;
  {
    // The raised counter marks the source change as the engine's own for as long as the block
    // lasts.
    auto updatingSource = ScopedIncrement(engine->FUpdatingScriptSource);
    FScript->Refactor()->UpdateFormHeader(FormClassName(), ExtractFileName(GetFormFileName()));
  }
}

void TIDEProjectFile::UpdateUsesClause() {
  TIDEEngine* engine = Engine();
  if (!engine || !FScript || !FForm) return;
  // Starts from a fixed set and adds the units of the form's registered components. Two components
  // of one class append the same names twice.
  String units = QStringLiteral("Classes,Graphics,Controls,Forms,Dialogs");
  for (int i = 0; i < FForm->ComponentCount(); ++i) {
    const TIDERegisteredComp* reg =
        engine->RegisteredComps()->FindByClass(FForm->Components(i)->ClassType());
    // A component that isn't registered, or whose unit list is blank, adds nothing, so no empty
    // entry ends up between commas.
    if (reg && !reg->Units().trimmed().isEmpty()) units += QLatin1Char(',') + reg->Units();
  }
  engine->AddUsedUnits(this, units);
}

String TIDEProjectFile::FormResource() const { return SaveFormToString(dfmText); }

// While the engine's designer edits the form, the form holds the designer and the icons of its
// non-visual components: the designer leaves them out of what is written and rebuilds them
// after reading.
TAdvCustomFormDesigner* TIDEProjectFile::EditingDesigner() const {
  TIDEEngine* engine = Engine();
  TAdvCustomFormDesigner* designer = engine ? engine->Designer() : nullptr;
  // The designer counts only while it holds this very form. Otherwise the plain form streaming is
  // used.
  return designer && FForm && designer->ParentForm() == FForm ? designer : nullptr;
}

String TIDEProjectFile::SaveFormToString(TDFMFormat ADFMFormat) const {
  if (!Engine() || !FForm) return {};
  if (TAdvCustomFormDesigner* designer = EditingDesigner()) {
    String text;
    SaveDesignerToString(designer, ADFMFormat, text);
    return text;
  }
  // The qualifier is needed: inside the class the plain name would find the member function and
  // not the free one.
  return orv::SaveFormToString(FForm, ADFMFormat);
}

void TIDEProjectFile::LoadFormFromString(const String& AString, TDFMFormat ADFMFormat) {
  if (!Engine() || !FForm) return;
  // A binary form travels in a string with one character per byte, so Latin-1 gives the bytes 0 to
  // 255 back unchanged. Text forms are read as UTF-8.
  TMemoryStream stream(ADFMFormat == dfmText ? AString.toUtf8() : AString.toLatin1());
  LoadFormFromStream(&stream, ADFMFormat);
}

void TIDEProjectFile::SaveFormToStream(TStream* AStream, TDFMFormat ADFMFormat) const {
  if (!Engine() || !FForm) return;
  if (TAdvCustomFormDesigner* designer = EditingDesigner())
    designer->SaveToStream(*AStream, ADFMFormat);
  else
    orv::SaveFormToStream(FForm, *AStream, ADFMFormat);
}

// Reads a form into the existing form object, so pointers to the form itself stay valid. The views
// are released for the time of the read.
void TIDEProjectFile::LoadFormFromStream(TStream* AStream, TDFMFormat ADFMFormat) {
  TIDEEngine* engine = Engine();
  if (!engine || !FForm) return;
  TAdvCustomFormDesigner* designer = EditingDesigner();
  engine->ReleaseFormViews(FForm, false);
  // Runs on return and on an exception alike, so the released views are shown again even if the
  // stream can't be read.
  auto shown = ScopeExit([engine, this] { engine->ShowFormViews(FForm); });
  if (!designer) {
    orv::LoadFormFromStream(FForm, *AStream, ADFMFormat);
    FormLoaded();
    return;
  }
  // A stream that fails to read leaves the form as it was.
  String previous;
  // Taken before the read begins, as the designer may have changed part of the form by the time an
  // error shows.
  SaveDesignerToString(designer, dfmBinary, previous);
  try {
    designer->LoadFromStream(*AStream, ADFMFormat);
  } catch (...) {
    LoadDesignerFromString(designer, previous, dfmBinary);
    // The caller still learns of the failure. FormLoaded is not reached, so the unit isn't marked
    // for a script update.
    throw;
  }
  // An undo or redo may give the form another size.
  engine->UpdateDesignerViews(designer);
  FormLoaded();
}

void TIDEProjectFile::FormLoaded() {
  // The script still holds the form resource from before the read. UpdateScriptFromEditor brings
  // it up to date later.
  FMustUpdateScript = true;
  TIDEEngine* engine = Engine();
  // The listeners are told just for the active unit, as a form loaded into another one changes
  // nothing they show.
  if (engine && engine->ActiveFile() == this) {
    engine->NotifyAll(ntDesignerChanged);
    engine->NotifyAll(ntInspectorChanged);
  }
}

// ---- Unit collection -----------------------------------------------------------------------

TIDEProjectFiles::TIDEProjectFiles(TIDEEngine* AEngine)
    : TOwnedCollection(AEngine, TIDEProjectFile::StaticClass()), FEngine(AEngine) {}

// Returns the first match in collection order, or null.
TIDEProjectFile* TIDEProjectFiles::FindByUnitName(const String& AUnitName) const {
  for (int i = 0; i < Count(); ++i)
    if (SameIdentifier(Items(i)->UnitName(), AUnitName)) return Items(i);
  return nullptr;
}

TIDEProjectFile* TIDEProjectFiles::FindByFormName(const String& AFormName) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Form() && SameIdentifier(Items(i)->Form()->Name(), AFormName)) return Items(i);
  return nullptr;
}

TIDEProjectFile* TIDEProjectFiles::FindByScript(const TatScript* AScript) const {
  // Without this test a null would match the first unit that has no script.
  if (!AScript) return nullptr;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Script() == AScript) return Items(i);
  return nullptr;
}

TIDEProjectFile* TIDEProjectFiles::FindByForm(const TComponent* AForm) const {
  // Units without a form hold null too, so a null argument must not reach the comparison.
  if (!AForm) return nullptr;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Form() == AForm) return Items(i);
  return nullptr;
}

// ---- Engine --------------------------------------------------------------------------------

TIDEEngine::TIDEEngine(TComponent* AOwner) : TComponent(AOwner) {
  RegisterClass(TComponent::StaticClass());
  // Copied components carry their event bindings in form text.
  RegisterClass(TCompEvents::StaticClass());
  RegisterCustomFormProperties(DefaultScriptFormClass());
  // The engine makes units of both languages: make sure both front ends are registered.
  RegisterPascalScript();
  RegisterBasicScript();
  FComponentsFilter = std::make_unique<TStringList>();
  FCodeInsightContext = std::make_unique<TCodeInsightContext>();
  FPascalStyler = std::make_unique<TScrPascalMemoStyler>();
  FBasicStyler = std::make_unique<TScrBasicMemoStyler>();
  FFileExtPascalUnit = QStringLiteral(".psc");
  FFileExtBasicUnit = QStringLiteral(".bsc");
  FFileExtForm = QStringLiteral(".sfm");
  FProjectExt = QStringLiteral(".ssproj");
  FOptions = std::make_unique<TIDEEngineOptions>(this);
  FIDEComps = std::make_unique<TIDERegisteredComps>(this);
  FFiles = std::make_unique<TIDEProjectFiles>(this);
  // Both timers belong to the engine as their owner and start switched off. This one ticks every
  // 20 ms once FreeScript has put a script aside, until the run is over.
  FRunUnwoundTimer = new TTimer(this);
  FRunUnwoundTimer->SetEnabled(false);
  FRunUnwoundTimer->SetInterval(20);
  FRunUnwoundTimer->SetOnTimer(Bind<&TIDEEngine::RunUnwound>(this));
  FBringForwardTimer = new TTimer(this);
  FBringForwardTimer->SetEnabled(false);
  FBringForwardTimer->SetInterval(150);
  FBringForwardTimer->SetOnTimer(Bind<&TIDEEngine::BringEditorForward>(this));
  // The pages name their classes: every control class must be known by name first.
  RegisterControlClasses();
  RegisterStandardTab();
  RegisterAdditionalTab();
  RegisterWin32Tab();
  RegisterDialogsTab();
  // Comes last because it clears FFiles and sets the project's first name, which need the members
  // made above.
  NewProject();
}

TIDEEngine::~TIDEEngine() {
  // Set first, as it changes what the calls below do: FreeScript deletes at once, and FileRemoving
  // no longer looks for another unit to activate.
  FDestroying = true;
  // No listener is called from here on, although the teardown below still passes through the
  // engine's own methods.
  FNotifiers.clear();
  UnbindAll();
  FCodeInsightContext.reset();  // it may hold symbols of the scripter's units
  // The views outlive the engine, so they are told to let go of it.
  if (FMemo) FMemo->SetEngine(nullptr);
  if (FWatchList) FWatchList->SetEngine(nullptr);
  // The units' destructors call back into FileRemoving and FreeScript, so they run while the
  // engine's members are still whole.
  FFiles->Clear();
  FFiles.reset();
  // Nothing runs any more once the engine goes.
  for (TatScript* script : std::exchange(FRetiredScripts, {})) {
    // The list is already emptied, so the handler has nothing left to remove.
    script->OnDestroy = nullptr;
    delete script;
  }
  ReleaseStoppedRunForms();
  SetScripter(nullptr);
}

// Deletes a script, or puts it aside while the scripter runs, because the run may still be
// executing its code.
void TIDEEngine::FreeScript(TatScript* AScript) {
  TatCustomScripter* scripter = AScript->Scripter();
  if (ScripterRunning() && !FDestroying) {
    // The scripter frees it first when it goes first.
    AScript->OnDestroy = [this](TatScript* AGone) { std::erase(FRetiredScripts, AGone); };
    FRetiredScripts.push_back(AScript);
    FRunUnwoundTimer->SetEnabled(true);
    return;
  }
  if (scripter && scripter->CurrentScript() == AScript) scripter->SetCurrentScript(nullptr);
  delete AScript;
}

void TIDEEngine::ReleaseStoppedRunForms() {
  // Forms are kept as handles, so one that is gone by now can be passed over. The list is emptied
  // before the loop, so a form noted during a release waits for the next round.
  for (int handle : std::exchange(FRunFormsToRelease, {}))
    if (auto* form = Is<TCustomForm>(HandleToObject(handle))) form->Release();
}

void TIDEEngine::RunUnwound(TObject*) {
  // The timer stays on and asks again at its next tick.
  if (ScripterRunning()) return;
  FRunUnwoundTimer->SetEnabled(false);
  // The run's leftovers go in turn: front window, retired scripts, then forms, so that the
  // commands put off until now start after the cleanup.
  GiveFrontBack();
  for (TatScript* script : std::exchange(FRetiredScripts, {})) {
    script->OnDestroy = nullptr;
    // Should a run have begun again meanwhile, FreeScript puts the script back on the emptied list
    // and restarts the timer.
    FreeScript(script);
  }
  ReleaseStoppedRunForms();
  // The run ended with a retired script as the current one.
  if (FScripter && !FScripter->CurrentScript() && ActiveScript())
    FScripter->SetCurrentScript(ActiveScript());
  RunPutOffCommands();
}

void TIDEEngine::RunPutOffCommands() {
  while (!FPutOffCommands.empty()) {
    // The command leaves the queue before it runs, so a nested call can't run it twice. Commands
    // added on the way are run by the same loop.
    std::function<void()> command = std::move(FPutOffCommands.front());
    FPutOffCommands.erase(FPutOffCommands.begin());
    command();
  }
}

// Compares addresses alone and never reads AFile, so it can also be asked about a unit that may be
// deleted already.
bool TIDEEngine::HasFile(const TIDEProjectFile* AFile) const {
  for (int i = 0; i < FFiles->Count(); ++i)
    if (FFiles->Items(i) == AFile) return true;
  return false;
}

std::vector<TIDEProjectFile*> TIDEEngine::ModifiedFiles(bool AVisibleOnly) const {
  std::vector<TIDEProjectFile*> changed;
  for (int i = 0; i < FFiles->Count(); ++i) {
    TIDEProjectFile* file = FFiles->Items(i);
    if (file->Modified() && (file->Visible() || !AVisibleOnly)) changed.push_back(file);
  }
  return changed;
}

void TIDEEngine::SetScripter(TatBaseScripter* Value) {
  // Setting the same scripter again must not break the links between the two.
  if (FScripter == Value) return;
  TatBaseScripter* old = FScripter;
  FScripter = Value;
  if (old) {
    // Removing the notification removes it both ways, so an IDE scripter would no longer
    // learn that this engine goes: its back reference is cleared here.
    old->RemoveFreeNotification(this);
    if (auto* ideScripter = Is<TIDEScripter>(old); ideScripter && ideScripter->Engine() == this)
      ideScripter->SetEngine(nullptr);
  }
  // Lets Notification clear FScripter when the scripter is freed first.
  if (FScripter) FScripter->FreeNotification(this);
  if (FScripter) RegisterCustomFormProperties(FScripter->ScriptFormClass());
}

void TIDEEngine::SetMemo(TIDEMemo* Value) {
  if (LinkView(this, FMemo, Value)) LoadMemoFromScript(false);
}

void TIDEEngine::SetWatchList(TIDEWatchListView* Value) { LinkView(this, FWatchList, Value); }

void TIDEEngine::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FScripter) FScripter = nullptr;
  if (AComponent == FMemo) FMemo = nullptr;
  if (AComponent == FWatchList) FWatchList = nullptr;
  ForgetBoundControl(AComponent);
  // FFiles is null early in the constructor and late in the destructor, and notices can arrive at
  // both times.
  if (FFiles)
    if (TIDEProjectFile* file = FFiles->FindByForm(AComponent)) {
      // The form is already being destroyed, so the pointers to it are dropped and nothing is
      // freed.
      file->FForm = nullptr;
      if (file->Script() && file->Script()->DesignScriptForm() == AComponent)
        file->Script()->SetDesignScriptForm(nullptr);
      file->ResetUndo();
      // No form view without a form.
      file->FViewMode = vmUnit;
      // Switches the window to the source when the lost form was the one on show.
      if (file == FActiveFile) UpdateFileView(file);
    }
}

TatScript* TIDEEngine::ActiveScript() const {
  return FActiveFile ? FActiveFile->Script() : nullptr;
}

void TIDEEngine::SetActiveFile(TIDEProjectFile* Value) {
  // Choosing the active unit again does nothing. UpdateIDE is the way to repeat the whole
  // activation for the same unit.
  if (Value != FActiveFile) ActivateFile(Value);
}

void TIDEEngine::UpdateIDE(TIDEProjectFile* AFile) { ActivateFile(AFile); }

// Null is allowed and leaves no unit active. The outgoing unit is handled first, since
// UpdateScriptFromEditor works on FActiveFile and would otherwise put the old editor text into the
// new unit.
void TIDEEngine::ActivateFile(TIDEProjectFile* AFile) {
  if (FActiveFile) {
    StoreMemoSelection(FActiveFile);
    if (FActiveFile->FMustUpdateScript) UpdateScriptFromEditor();
  }
  FActiveFile = AFile;
  if (AFile) {
    // During a run the scripter keeps its current script, even if another unit is shown.
    if (FScripter && !FScripter->Running() && AFile->Script())
      FScripter->SetCurrentScript(AFile->Script());
    LoadMemoFromScript(false);
    PrepareCodeInsight();
  }
  ShowActiveForm();
  // Written straight to the field: SetVisible would call back into the engine and refresh the tabs
  // too early.
  if (AFile) AFile->FVisible = true;
  UpdateFileView(AFile);
  // Comes after the view is shown and the memo holds the unit's document, as the stored position
  // is an offset in that text.
  if (AFile) RestoreMemoSelection(AFile);
  UpdateUnitTabs();
  if (!FDestroying) DoActiveFileChanged();
}

void TIDEEngine::DoActiveFileChanged() {
  NotifyAll(ntActiveFileChanged);
  if (OnActiveFileChanged) OnActiveFileChanged(this);
}

void TIDEEngine::DoBeforeAddWatchDlg() {
  if (BeforeAddWatchDlg) BeforeAddWatchDlg(this);
}

void TIDEEngine::DoComponentPlaced(TComponent* AComponent) {
  if (OnComponentPlaced) OnComponentPlaced(this, AComponent);
}

void TIDEEngine::DoDesignerSelectionChanged() {
  if (OnDesignerSelectionChanged) OnDesignerSelectionChanged(this);
}

void TIDEEngine::DoViewModeChanged() {
  if (OnViewModeChanged) OnViewModeChanged(this);
}

// Copies the active script's source into the unit's document and shows that document in the memo.
// UpdateScriptFromEditor goes the other way.
void TIDEEngine::LoadMemoFromScript(bool AKeepSelection) {
  // Headless, the script's source is the text; a bound editor shows the unit's document.
  TatScript* script = ActiveScript();
  if (!script) return;
  {
    // Tells the engine's own writing apart from typing while the text is replaced.
    auto updatingMemo = ScopedIncrement(FUpdatingMemo);
    TScrMemoSource* source = FActiveFile->MemoInfo()->Source();
    // Read before the text changes, since replacing the lines may move the caret.
    const int x = FMemo ? FMemo->CurX() : 0, y = FMemo ? FMemo->CurY() : 0;
    // The engine wrote into the unit the editor shows: its breaks move as their lines did.
    if (FMemo && FMemo->MemoSource() == source)
      FollowTextChange(script->Breaks(), source->Lines(), script->SourceCode());
    // Must follow FollowTextChange, which compares the old lines with the new source.
    source->Lines()->SetText(script->SourceCode()->Text());
    if (FAutoStyler)
      source->SetSyntaxStyler(FActiveFile->Language() == slBasic ? FBasicStyler.get()
                                                                 : FPascalStyler.get());
    // The document has been filled even without an editor, so a memo bound later finds it ready.
    if (!FMemo) return;
    if (FMemo->MemoSource() != source) ShowMemoSource(source);
    // Keeps the caret's column and line, not its place in the text: lines added above it shift
    // what stands there.
    if (AKeepSelection) FMemo->SetCursor(x, y);
    RefreshMemoBreakpoints();
  }
}

void TIDEEngine::UpdateScriptFromEditor() {
  TatScript* script = ActiveScript();
  // While a run is on, nothing is taken over and FMustUpdateScript stays set, so the update is
  // made up for later.
  if (!script || (FScripter && FScripter->Running())) return;
  // The memo may be showing some other document, whose text must not land in this script.
  if (FMemo && FMemo->MemoSource() == FActiveFile->MemoInfo()->Source()) {
    const String text = FMemo->Lines()->Text();
    // Unchanged text isn't written back, which spares the script a needless change.
    if (text != script->SourceCode()->Text()) {
      auto updatingSource = ScopedIncrement(FUpdatingScriptSource);
      script->SourceCode()->SetText(text);
    }
    // The marks followed the edits; the breaks stand where they are now.
    SetUserBreaks(script->Breaks(), MarkedBreakLines(FMemo->Lines()));
  }
  script->SetUnitName(FActiveFile->UnitName());
  script->SetDesignFormResource(FActiveFile->FormResource());
  script->SetDesignScriptForm(FActiveFile->Form());
  // The script has to be compiled again, because its form resource or source may differ now.
  script->SetCompiled(false);
  FActiveFile->FMustUpdateScript = false;
}

void TIDEEngine::ActiveFileModified() {
  if (!FActiveFile) return;
  // The two flags have separate lives: this one lasts until the unit is saved, the next until the
  // script is brought up to date.
  FActiveFile->FModified = true;
  FActiveFile->FMustUpdateScript = true;
}

void TIDEEngine::ToggleViewMode() {
  if (!FActiveFile) return;
  // For a unit without a form nothing changes, as SetViewMode turns vmForm back into vmUnit.
  FActiveFile->SetViewMode(FActiveFile->ViewMode() == vmUnit ? vmForm : vmUnit);
}

void TIDEEngine::UpdateFileView(TIDEProjectFile* AFile) {
  // Inactive units just remember their mode. The flag stops a view event whose handler sets the
  // mode again from starting a second switch inside the first.
  if (!AFile || AFile != FActiveFile || FUpdatingView) return;
  FUpdatingView = true;
  auto updated = ScopeExit([this] { FUpdatingView = false; });
  if (AFile->ViewMode() == vmUnit)
    ShowSourceEditor(-1, -1);
  else
    ShowFormDesigner();
}

void TIDEEngine::ShowSourceEditor(int ACurX, int ACurY) {
  // A handler takes over the whole job: the caret, the focus and the unit's view mode are then
  // left to it.
  if (OnShowSourceEditor) {
    OnShowSourceEditor(this, ACurX, ACurY);
  } else {
    if (FMemo) {
      auto updatingMemo = ScopedIncrement(FUpdatingMemo);
      // (-1, -1) shows the editor with its caret and selection as they are.
      if (ACurX >= 0 || ACurY >= 0) FMemo->SetCursor(std::max(ACurX, 0), std::max(ACurY, 0));
      if (MemoCanFocus()) {
        FMemo->BringToFront();
        FMemo->SetFocus();
      }
    }
    if (FActiveFile) FActiveFile->FViewMode = vmUnit;
  }
  DoViewModeChanged();
}

bool TIDEEngine::MemoCanFocus() const {
  TCustomForm* form = FMemo ? GetParentForm(FMemo) : nullptr;
  return form && form->Visible() && form->Enabled() && FMemo->CanFocus();
}

void TIDEEngine::StoreMemoSelection(TIDEProjectFile* AFile) {
  // If the memo shows another document, its selection says nothing about this unit.
  if (!FMemo || FMemo->MemoSource() != AFile->MemoInfo()->Source()) return;
  TScrMemoCore* core = FMemo->Core();
  TIDEProjectFileMemoInfo* info = AFile->MemoInfo();
  // Without a selection the caret is what is kept.
  info->SelStart = core->HasSelection() ? core->SelStart()
                                        : core->TextFromPos(core->CurX(), core->CurY());
  info->SelLength = core->HasSelection() ? core->SelLength() : 0;
}

void TIDEEngine::ShowMemoSource(TScrMemoSource* ASource) {
  FMemo->SetMemoSource(ASource);
  // A document carries the read-only state it was left with: one left during a run would
  // stay locked after it, and one opened during a run would take typing that the run's
  // script cannot take in, and that its next showing would overwrite.
  FMemo->SetReadOnly(ScripterRunning());
}

void TIDEEngine::RestoreMemoSelection(TIDEProjectFile* AFile) {
  if (!FMemo) return;
  const TIDEProjectFileMemoInfo* info = AFile->MemoInfo();
  {
    auto updatingMemo = ScopedIncrement(FUpdatingMemo);
    if (FMemo->MemoSource() != info->Source()) ShowMemoSource(info->Source());
    TScrMemoCore* core = FMemo->Core();
    int x = 0, y = 0;
    // The caret goes to the selection's end: start 10 and length 5 give offset 15. The selection
    // is laid over it afterwards. With length 0 this is the stored caret itself.
    core->PosFromText(info->SelStart + info->SelLength, x, y);
    FMemo->SetCursor(x, y);
    if (info->SelLength > 0) {
      core->SetSelStart(info->SelStart);
      core->SetSelLength(info->SelLength);
    }
    FMemo->Invalidate();
  }
}

void TIDEEngine::ShowFormDesigner() {
  if (FDesignControl) {
    FDesignControl->BringToFront();
    if (FDesignControl->CanFocus()) FDesignControl->SetFocus();
  }
  // A unit without a form keeps its mode, though the design control still comes to the front.
  if (FActiveFile && FActiveFile->Form()) FActiveFile->FViewMode = vmForm;
  DoViewModeChanged();
}

void TIDEEngine::FileVisibilityChanged(TIDEProjectFile* AFile) {
  // Hiding the active unit passes its place to a visible neighbour. For other units the tabs are
  // enough.
  if (AFile == FActiveFile && !AFile->Visible()) ActivateNearestVisible(AFile->Index());
  UpdateUnitTabs();
}

// Looks left of AIndex first, then from AIndex to the right. With A, B and C visible, removing B
// at 1 activates A. Removing A at 0 finds nothing on the left and takes B, which has moved to 0.
// With no visible unit left, none is active.
void TIDEEngine::ActivateNearestVisible(int AIndex) {
  TIDEProjectFile* next = nullptr;
  for (int i = std::min(AIndex, FFiles->Count()) - 1; i >= 0 && !next; --i)
    if (FFiles->Items(i)->Visible()) next = FFiles->Items(i);
  for (int i = std::max(AIndex, 0); i < FFiles->Count() && !next; ++i)
    if (FFiles->Items(i)->Visible()) next = FFiles->Items(i);
  ActivateFile(next);
}

void TIDEEngine::FileRemoving(TIDEProjectFile* AFile, int AIndex) {
  // Lets go of the form before the unit's destructor frees it. ActivateFile shows the next unit's
  // form again.
  if (FDesignControl) FDesignControl->SetEditForm(nullptr);
  if (!FDestroying) {
    // Cleared first so that ActivateFile doesn't store a selection in the dying unit or update its
    // script.
    if (FActiveFile == AFile) FActiveFile = nullptr;
    ActivateNearestVisible(AIndex);
  } else if (FActiveFile == AFile) {
    FActiveFile = nullptr;
  }
  if (FMainUnit == AFile) {
    FMainUnit = nullptr;
    if (!FDestroying) {
      // A unit without a form is preferred as the new main unit. If there is none, the first unit
      // takes over, and an empty project has no main unit.
      for (int i = 0; i < FFiles->Count() && !FMainUnit; ++i)
        if (!FFiles->Items(i)->IsForm()) FMainUnit = FFiles->Items(i);
      if (!FMainUnit && FFiles->Count() > 0) FMainUnit = FFiles->Items(0);
    }
  }
}

int TIDEEngine::VisibleFileCount() const {
  int count = 0;
  for (int i = 0; i < FFiles->Count(); ++i)
    if (FFiles->Items(i)->Visible()) ++count;
  return count;
}

TIDEProjectFile* TIDEEngine::VisibleFiles(int Index) const {
  if (Index < 0) return nullptr;
  // Index counts visible units alone: with A hidden and B and C visible, 1 gives C. It is lowered
  // just for visible units because the test before it fails first for the others.
  for (int i = 0; i < FFiles->Count(); ++i)
    if (FFiles->Items(i)->Visible() && Index-- == 0) return FFiles->Items(i);
  return nullptr;
}

void TIDEEngine::SetBasePath(const String& Value) {
  if (Value == FBasePath) return;
  QStringList names;
  // The full names are taken under the old base and split again under the new one, so the files
  // stay where they are. A unit at "/a/u/Unit1.psc" has folder "u" under base "/a" and an empty
  // folder under "/a/u".
  for (int i = 0; i < FFiles->Count(); ++i) names << FFiles->Items(i)->GetScriptFileName(false);
  FBasePath = Value;
  for (int i = 0; i < FFiles->Count(); ++i) FFiles->Items(i)->ChangeFileName(names[i], false);
}

void TIDEEngine::SetProjectName(const String& Value) {
  if (Value == FProjectName) return;
  FProjectName = Value;
  if (OnProjNameChanged) OnProjNameChanged(this);
}

bool TIDEEngine::NewProject() {
  // A run must stop before the units go, or their scripts would be put aside instead of freed.
  StopRunBeforeUnitsChange();
  // Done before the base path changes, so SetBasePath has no units left to recompute.
  FFiles->Clear();
  SetBasePath(String());
  FProjectName = QStringLiteral("Project1");
  // Reset after the clearing, because removing a saved unit marks the project as modified.
  FProjectSaved = false;
  FProjectModified = false;
  FProjectLineEnds = {};
  if (OnProjNameChanged) OnProjNameChanged(this);
  return true;
}

String TIDEEngine::DefaultUnitName() const {
  // Takes the lowest free number: with Unit1 and Unit3 present the answer is Unit2.
  for (int n = 1;; ++n) {
    const String name = QStringLiteral("Unit%1").arg(n);
    if (!FFiles->FindByUnitName(name)) return name;
  }
}

// Gives the form its unit's number where it can: Unit7 leads to Form7, or to Form8 if Form7 is
// taken. Names such as Main or UnitA start from Form1.
String TIDEEngine::DefaultFormName(const String& AUnitName) const {
  int n = 1;
  const String upper = AUnitName.toUpper();
  if (upper.startsWith(QLatin1String("UNIT"))) {
    bool ok = false;
    const String digits = upper.mid(4);
    const int number = digits.toInt(&ok);
    // toInt alone would accept a sign, as in "+5", so the characters are checked too. A number too
    // large for an int leaves ok false and counting starts at 1.
    bool allDigits = !digits.isEmpty();
    for (QChar c : digits) allDigits = allDigits && c >= u'0' && c <= u'9';
    if (ok && allDigits) n = number;
  }
  for (;; ++n) {
    const String name = QStringLiteral("Form%1").arg(n);
    if (!FFiles->FindByFormName(name)) return name;
  }
}

TIDEProjectFile* TIDEEngine::NewUnit(TScriptLanguage ALanguage, bool AMakeActive) {
  // Scripts come from the scripter, so no unit can be made without one.
  if (!FScripter) return nullptr;
  TIDEProjectFile* file = FFiles->Add();
  file->SetScript(FScripter->AddScript(ALanguage));
  file->SetUnitName(DefaultUnitName());
  file->FFilePath.clear();
  file->FModified = false;
  // Set so that the unit name and form are handed to the script at the next update.
  file->FMustUpdateScript = true;
  file->FViewMode = vmUnit;
  if (AMakeActive) SetActiveFile(file);
  return file;
}

TIDEProjectFile* TIDEEngine::NewFormUnit(TScriptLanguage ALanguage) {
  // Stays inactive until form, source and header are in place, so that activation shows a finished
  // unit.
  TIDEProjectFile* file = NewUnit(ALanguage, false);
  if (!file) return nullptr;
  TComponent* form = CreateFormComponent();
  // Asked before the form gets its name, so the text can be set to the new name afterwards.
  TControl* follower = TextFollowsName(form);
  form->SetName(DefaultFormName(file->UnitName()));
  if (follower) follower->SetText(form->Name());
  file->SetForm(form);
  {
    auto updatingSource = ScopedIncrement(FUpdatingScriptSource);
    // Pascal needs a main block to be complete, while Basic starts with one blank line.
    SetSourceLines(file->Script(), ALanguage == slBasic
                                       ? QStringList{String()}
                                       : QStringList{String(), QStringLiteral("begin"),
                                                     QStringLiteral("end;")});
  }
  file->UpdateFormHeader();
  // Needs the form set above, or the mode would fall back to vmUnit. As the unit isn't active yet,
  // the designer appears with the next call.
  file->SetViewMode(vmForm);
  SetActiveFile(file);
  file->Script()->SetDesignFormResource(file->FormResource());
  file->Script()->SetDesignScriptForm(form);
  if (FAutoUsesClauseOnNew) file->UpdateUsesClause();
  // Undo starts from the finished form, so the steps that built it can't be taken back.
  file->ResetUndo();
  return file;
}

TComponent* TIDEEngine::CreateFormComponent() {
  // Made without an owner, because the unit frees its form itself.
  if (FScripter && FScripter->ScriptFormClass())
    return FScripter->ScriptFormClass()->CreateComponent(nullptr);
  return new TComponent(nullptr);
}

void TIDEEngine::SyncFilesFromScripts() {
  if (!FScripter) return;
  TatScripts* scripts = FScripter->Scripts();
  // Runs backwards because deleting a unit takes it out of the collection and shifts those after
  // it.
  for (int i = FFiles->Count() - 1; i >= 0; --i) {
    TatScript* script = FFiles->Items(i)->Script();
    bool found = false;
    for (int j = 0; j < scripts->Count() && !found; ++j) found = scripts->Items(j) == script;
    if (!found) delete FFiles->Items(i);
  }
  for (int i = 0; i < scripts->Count(); ++i) {
    TatScript* script = scripts->Items(i);
    // A retired unit's script is not a unit to adopt.
    if (FFiles->FindByScript(script) ||
        std::find(FRetiredScripts.begin(), FRetiredScripts.end(), script) !=
            FRetiredScripts.end())
      continue;
    String base = script->UnitName();
    if (base.isEmpty()) base = script->ScriptInfo()->UnitName();
    if (base.isEmpty()) base = QStringLiteral("Script%1").arg(i + 1);
    auto taken = [&](const String& AName) {
      // The other scripts are checked as well as the units, since some of them may not have been
      // adopted yet.
      for (int j = 0; j < scripts->Count(); ++j)
        if (scripts->Items(j) != script && SameIdentifier(scripts->Items(j)->UnitName(), AName))
          return true;
      return FFiles->FindByUnitName(AName) != nullptr;
    };
    String name = base;
    // If Main is taken, Main_1 is tried, then Main_2 and so on.
    for (int n = 1; taken(name); ++n) name = QStringLiteral("%1_%2").arg(base).arg(n);
    TIDEProjectFile* file = FFiles->Add();
    file->SetScript(script);
    file->SetUnitName(name);
    file->FModified = false;
    // The script is the source here, so nothing needs to be written back to it.
    file->FMustUpdateScript = false;
    file->FViewMode = vmUnit;
    file->SetVisible(true);
  }
}

namespace {

bool IsIdentChar(QChar C) { return C.isLetterOrNumber() || C == u'_'; }

// Replaces APrefix + AOld by APrefix + ANew where an identifier ends after AOld (so Form1
// never touches TForm10), ignoring case; only the first match unless AAll. True when any.
bool ReplaceIdentifier(String& AText, const String& APrefix, const String& AOld,
                       const String& ANew, bool AAll) {
  const String pattern = APrefix + AOld;
  bool replaced = false;
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = AText.indexOf(pattern, from, Qt::CaseInsensitive);
    if (at < 0) break;
    const qsizetype end = at + pattern.size();
    // A match at the very end of the text counts as a whole identifier.
    if (end < AText.size() && IsIdentChar(AText[end])) {
      from = at + 1;
      continue;
    }
    AText.replace(at, pattern.size(), APrefix + ANew);
    replaced = true;
    if (!AAll) break;
    // Goes on behind the inserted text. The search ignores case, so changing Form1 to FORM1 would
    // otherwise find its own result again without end.
    from = at + APrefix.size() + ANew.size();
  }
  return replaced;
}

}  // namespace

// AEdit works on a copy of the text and returns whether it changed anything. If not, neither
// script nor memo is touched.
void TIDEEngine::EditMainUnitSource(const std::function<bool(String&)>& AEdit) {
  if (!FMainUnit || !FMainUnit->Script()) return;
  // Typing that hasn't reached the script yet is taken over first, or loading the memo below would
  // wipe it out.
  if (FMainUnit == FActiveFile && FMainUnit->FMustUpdateScript) UpdateScriptFromEditor();
  TatScript* script = FMainUnit->Script();
  String text = script->SourceCode()->Text();
  if (!AEdit(text)) return;
  {
    auto updatingSource = ScopedIncrement(FUpdatingScriptSource);
    script->SourceCode()->SetText(text);
  }
  if (FMainUnit == FActiveFile) LoadMemoFromScript(true);
}

void TIDEEngine::UnitRenamed(TIDEProjectFile* AFile, const String& AOldName,
                             const String& ANewName) {
  (void)AFile;
  // A unit named for the first time has no old name to look for.
  if (AOldName.isEmpty() || ANewName.isEmpty()) return;
  EditMainUnitSource([&](String& AText) {
    // The leading space stands for the start of the name, and one match is enough: "uses Classes,
    // Unit1;" becomes "uses Classes, Unit2;".
    return ReplaceIdentifier(AText, QStringLiteral(" "), AOldName, ANewName, false);
  });
}

void TIDEEngine::FormRenamed(TComponent* AForm, const String& AOldName) {
  TIDEProjectFile* file = FFiles->FindByForm(AForm);
  if (!file) return;
  // Has to precede the header change, which is made in the script and then loaded over the memo's
  // text.
  if (file == FActiveFile && file->FMustUpdateScript) UpdateScriptFromEditor();
  file->UpdateFormHeader();
  if (file == FActiveFile) LoadMemoFromScript(true);
  // When the main unit owns the form, the header update above has already dealt with it.
  if (!FMainUnit || FMainUnit == file || AOldName.isEmpty()) return;
  EditMainUnitSource([&](String& AText) {
    // Replaces each use of the class name: renaming Form1 to Main turns "F: TForm1" into "F:
    // TMain". The form already carries its new name at this point.
    return ReplaceIdentifier(AText, QStringLiteral(" T"), AOldName, AForm->Name(), true);
  });
}

// Returns the line the refactoring gives for the routine, or 0 if there is no active script, a run
// is on or the script offers no refactoring.
int TIDEEngine::DeclareProcedure(TatRoutineInfo* AInfo) {
  TatScript* script = ActiveScript();
  if (!script || !FScripter || FScripter->Running()) return 0;
  SilentCompileActive();
  if (FActiveFile->FMustUpdateScript) UpdateScriptFromEditor();
  TatScriptRefactor* refactor = script->Refactor();
  if (!refactor) return 0;
  int line = 0;
  {
    auto updatingSource = ScopedIncrement(FUpdatingScriptSource);
    line = refactor->DeclareRoutine(AInfo);
  }
  LoadMemoFromScript(true);
  if (FMemo) FMemo->SetCursor(2, line);  // indented in the handler's body
  return line;
}

// Does nothing during a run. For the active unit the memo's text goes to the script first and
// comes back with the new units.
void TIDEEngine::AddUsedUnits(TIDEProjectFile* AFile, const String& AUnits) {
  if (!FScripter || FScripter->Running() || !AFile || !AFile->Script()) return;
  if (AFile == FActiveFile && AFile->FMustUpdateScript) UpdateScriptFromEditor();
  if (TatScriptRefactor* refactor = AFile->Script()->Refactor()) {
    auto updatingSource = ScopedIncrement(FUpdatingScriptSource);
    refactor->AddUsedUnit(AUnits);
  }
  if (AFile == FActiveFile) LoadMemoFromScript(true);
}

void TIDEEngine::ComponentPlaced(TComponent* AComponent) {
  // Comes before the flags are set, because it may call UpdateScriptFromEditor, which clears
  // FMustUpdateScript.
  if (FAutoUsesClauseOnPlace && FActiveFile) FActiveFile->UpdateUsesClause();
  if (FActiveFile) {
    FActiveFile->FModified = true;
    FActiveFile->FMustUpdateScript = true;
  }
  // A placed class ends the search that found it.
  if (FPaletteButtons) {
    FPaletteButtons->SetFiltered(false);
    FPaletteButtons->SetFilter(String());
  }
  DoComponentPlaced(AComponent);
}

// ---- Form undo -------------------------------------------------------------------------------

namespace {

// Null outside the form view, so the designer's undo and redo do nothing while the source is
// shown.
TDesignerUndoStack* FormViewStack(const TIDEProjectFile* AFile) {
  return AFile && AFile->ViewMode() == vmForm ? AFile->UndoStack() : nullptr;
}

}  // namespace

void TIDEEngine::UndoDesigner() {
  if (TDesignerUndoStack* stack = FormViewStack(FActiveFile)) stack->Undo();
}

void TIDEEngine::RedoDesigner() {
  if (TDesignerUndoStack* stack = FormViewStack(FActiveFile)) stack->Redo();
}

// An empty action name means there is nothing to undo, so states should be pushed with a name.
bool TIDEEngine::CanUndoDesigner() const { return !NextUndoDesignerAction().isEmpty(); }

bool TIDEEngine::CanRedoDesigner() const { return !NextRedoDesignerAction().isEmpty(); }

String TIDEEngine::NextUndoDesignerAction() const {
  const TDesignerUndoStack* stack = FormViewStack(FActiveFile);
  return stack ? stack->NextUndoAction() : String();
}

String TIDEEngine::NextRedoDesignerAction() const {
  const TDesignerUndoStack* stack = FormViewStack(FActiveFile);
  return stack ? stack->NextRedoAction() : String();
}

void TIDEEngine::PushUndoState(const String& AActionName) {
  // Unlike undo and redo, this doesn't ask for the form view: a state is recorded in whichever
  // mode the unit is.
  if (FActiveFile && FActiveFile->UndoStack()) FActiveFile->UndoStack()->PushState(AActionName);
}

// ---- Listeners -----------------------------------------------------------------------------

void TIDEEngine::AddNotifier(TIDEEngineNotifier* ANotifier) {
  // The engine doesn't own its listeners, so they must be removed before they are deleted. One
  // added twice is called twice.
  if (ANotifier) FNotifiers.push_back(ANotifier);
}

void TIDEEngine::RemoveNotifier(TIDEEngineNotifier* ANotifier) {
  // Takes out one entry, so a listener added twice needs two removals.
  auto it = std::find(FNotifiers.begin(), FNotifiers.end(), ANotifier);
  if (it != FNotifiers.end()) FNotifiers.erase(it);
}

void TIDEEngine::NotifyAll(TIDENotificationType AOperation) {
  // Walks a copy, so a listener may add or remove listeners while it is called. One removed during
  // the round is still called in it and has to live until the round ends.
  for (TIDEEngineNotifier* notifier : std::vector<TIDEEngineNotifier*>(FNotifiers))
    notifier->Notification(AOperation);
}

}  // namespace orv
