// The user-level file commands and their dialogs. Each dialog goes to its host event first and
// to the platform's dialog provider only when no handler takes it.

#include "ide/ide_engine.h"

#include "platform/classes/strings.h"
#include "ide/ide_select_forms.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "platform/rtl/filenames.h"
#include "source/core/script.h"
#include "platform/rtl/scope_guard.h"

namespace orv {

namespace {

// The default button is Yes where the set offers it and OK otherwise: mbYesNoCancel starts on Yes,
// mbOKCancel on OK. A caller whose set has neither would get a default that is not shown.
TModalResult AskConfirm(const String& AText, TMsgDlgButtons AButtons) {
  TMessageRequest request;
  request.Caption = QStringLiteral("Confirm");
  request.Text = AText;
  request.DlgType = mtConfirmation;
  request.Buttons = AButtons;
  request.DefaultButton = AButtons.Contains(mbYes) ? mbYes : mbOK;
  return DialogProvider()->MessageDlg(request);
}

// Starts with a bar because it is appended to a filter that already has at least one entry.
const String AnyFileFilter = QStringLiteral("|Any file (*.*)|*.*");

// The dialogs add a default extension after a dot of their own.
String WithoutDot(const String& AExt) {
  // Takes off one leading dot only: ".abc" gives "abc", while "abc" and an empty text come back as
  // they are.
  return AExt.startsWith(QLatin1Char('.')) ? AExt.mid(1) : AExt;
}

}  // namespace

// ---- Dialog set-ups ----------------------------------------------------------------------------

void TIDEEngine::SetupSaveFileDialog(TSaveDialog* ADialog, TIDEProjectFile* AFile) {
  // The extension keeps its dot here because the filter puts it right after the star: ".abc" gives
  // "*.abc". Only the default extension goes in without it.
  const String ext = AFile->UnitExtension();
  ADialog->SetTitle(QStringLiteral("Save %1 as").arg(AFile->UnitName()));
  ADialog->SetDefaultExt(WithoutDot(ext));
  ADialog->SetFilter(QStringLiteral("Veskarn Scripter %1 unit (*%2)|*%2")
                         .arg(AFile->LanguageName(), ext) +
                     AnyFileFilter);
  ADialog->SetFileName(ExtractFileName(AFile->GetScriptFileName(false)));
  // The options are read, extended and set back, so those already chosen stay. The overwrite
  // question belongs to this dialog: a host handler that answers OnSaveDialog never sees it.
  TOpenOptions options = ADialog->Options();
  options.Include(ofOverwritePrompt);
  ADialog->SetOptions(options);
}

void TIDEEngine::SetupSaveProjectDialog(TSaveDialog* ADialog) {
  ADialog->SetTitle(QStringLiteral("Save %1 as").arg(FProjectName));
  ADialog->SetDefaultExt(WithoutDot(FProjectExt));
  ADialog->SetFilter(QStringLiteral("Veskarn Scripter project (*%1)|*%1").arg(FProjectExt) +
                     AnyFileFilter);
  ADialog->SetFileName(ExtractFileName(GetProjectFileName()));
  TOpenOptions options = ADialog->Options();
  options.Include(ofOverwritePrompt);
  ADialog->SetOptions(options);
}

void TIDEEngine::SetupOpenFileDialog(TOpenDialog* ADialog) {
  const String& pas = FFileExtPascalUnit;
  const String& bas = FFileExtBasicUnit;
  ADialog->SetTitle(QStringLiteral("Open"));
  ADialog->SetDefaultExt(WithoutDot(pas));
  // Each marker stands twice, once in the visible text and once in the pattern, and arg fills
  // both. With ".a" and ".b" the first entry shows "(*.a;*.b)" and matches "*.a;*.b".
  ADialog->SetFilter(QStringLiteral("Veskarn Scripter unit (*%1;*%2)|*%1;*%2").arg(pas, bas) +
                     QStringLiteral("|Veskarn Scripter Pascal unit (*%1)|*%1").arg(pas) +
                     QStringLiteral("|Veskarn Scripter Basic unit (*%1)|*%1").arg(bas) +
                     AnyFileFilter);
}

void TIDEEngine::SetupOpenProjectDialog(TOpenDialog* ADialog) {
  ADialog->SetTitle(QStringLiteral("Open project"));
  ADialog->SetDefaultExt(WithoutDot(FProjectExt));
  ADialog->SetFilter(QStringLiteral("Veskarn Scripter project (*%1)|*%1").arg(FProjectExt) +
                     AnyFileFilter);
}

// ---- Dialogs through the events ------------------------------------------------------------

bool TIDEEngine::ExecuteOpenDialog(TOpenDialog* ADialog, TIDEFileType AFileType,
                                   String& AFileName) {
  // A handler that leaves handled false has its ok and name overwritten by the dialog. Without a
  // dialog its ok is returned as it stands. The name is also set after a cancelled dialog, so
  // callers read it only when the result is true.
  bool handled = false;
  bool ok = false;
  if (OnOpenDialog) OnOpenDialog(this, AFileType, AFileName, ok, handled);
  if (!handled && ADialog) {
    ok = ADialog->Execute();
    AFileName = ADialog->FileName();
  }
  return ok;
}

bool TIDEEngine::ExecuteSaveDialog(TSaveDialog* ADialog, TIDEFileType AFileType,
                                   String& AFileName, TIDEProjectFile* AFile) {
  bool handled = false;
  bool ok = false;
  // A handler starts from the unit's name, or from the project's when AFile is null. The platform
  // dialog gets its starting name from the set-up methods instead.
  if (OnSaveDialog) {
    AFileName = AFile ? AFile->UnitName() : FProjectName;
    OnSaveDialog(this, AFileType, AFileName, AFile, ok, handled);
  }
  if (!handled && ADialog) {
    ok = ADialog->Execute();
    AFileName = ADialog->FileName();
  }
  return ok;
}

TIDEConfirmSaveType TIDEEngine::DoConfirmSaveFile(TIDEFileType AFileType,
                                                  const String& AFileName,
                                                  TIDEProjectFile* AFile) {
  bool handled = false;
  // A handler that sets only handled thereby chooses to save. An action set without handled is
  // dropped and the user is asked. Any answer but Yes or No, such as a closed box, counts as
  // Cancel.
  TIDEConfirmSaveType action = cstSave;
  if (OnConfirmSaveFile) OnConfirmSaveFile(this, AFileType, AFileName, AFile, action, handled);
  if (handled) return action;
  switch (AskConfirm(QStringLiteral("Save changes to %1?").arg(AFileName), mbYesNoCancel)) {
    case mrYes:
      return cstSave;
    case mrNo:
      return cstDontSave;
    default:
      return cstCancel;
  }
}

// Takes over the form: callers create it without an owner and must not touch it afterwards. AIndex
// carries the preselection in and the choice out, and it is written after a cancel too, so the
// result has to be tested first.
bool TIDEEngine::SelectItem(TfmSelectItem* AForm, int& AIndex) {
  // The form goes in every case, also when showing it fails.
  auto freeForm = ScopeExit([AForm] { AForm->Free(); });
  AForm->SetItemIndex(AIndex);
  bool handled = false;
  bool ok = false;
  if (OnSelectItem)
    OnSelectItem(this, AForm->Caption(), AForm->lbSelect()->Caption(), AForm->Items(), AIndex,
                 ok, handled);
  if (handled) return ok;
  ok = AForm->ShowModal() == mrOk;
  AIndex = AForm->ItemIndex();
  return ok;
}

// ---- Commands --------------------------------------------------------------------------------

TIDEProjectFile* TIDEEngine::DlgOpenFile() {
  TOpenDialog dialog;
  SetupOpenFileDialog(&dialog);
  String name;
  if (!ExecuteOpenDialog(&dialog, iftScript, name)) return nullptr;
  return OpenFile(name);
}

// False means there was no unit or the user cancelled the dialog. A unit without a file of its own
// goes through the save dialog; a failing save leaves as an exception.
bool TIDEEngine::DlgSaveFile(TIDEProjectFile* AFile) {
  if (!AFile) return false;
  if (!AFile->Saved()) return DlgSaveFileAs(AFile);
  AFile->Save();
  return true;
}

bool TIDEEngine::DlgSaveFileAs(TIDEProjectFile* AFile) {
  if (!AFile) return false;
  if (FAutoUsesClauseOnSave) AFile->UpdateUsesClause();
  TSaveDialog dialog;
  SetupSaveFileDialog(&dialog, AFile);
  String name;
  bool ok = false;
  // Asks again until the user cancels or picks a name no other unit has. Finding AFile itself is
  // no clash, so a unit can be saved again under its own name.
  for (;;) {
    ok = ExecuteSaveDialog(&dialog, iftScript, name, AFile);
    if (!ok) break;
    // The unit name is the file name without folder and extension: "work/Main.abc" gives "Main".
    // Delimiters are normalized first so that the folder part is recognized.
    const String unitName = ChangeFileExt(ExtractFileName(NormalizePathDelimiters(name)), {});
    TIDEProjectFile* other = FFiles->FindByUnitName(unitName);
    if (!other || other == AFile) break;
    ShowMessage(
        QStringLiteral("A unit name \"%1\" already exists in project.").arg(other->UnitName()));
  }
  if (!ok) return false;
  SaveFileUnder(AFile, name);
  return true;
}

// The new name is set before the header update and the save, which work with it. The old one is
// read beforehand, so that a failure can put back both name and header before the error goes on.
void TIDEEngine::SaveFileUnder(TIDEProjectFile* AFile, const String& AFileName) {
  const String oldName = AFile->GetScriptFileName(false);
  AFile->ChangeFileName(AFileName, true);
  try {
    AFile->UpdateFormHeader();
    AFile->Save();
  } catch (...) {
    AFile->ChangeFileName(oldName, true);
    AFile->UpdateFormHeader();
    throw;
  }
  // The memo shows the active unit, so saving another one leaves it alone.
  if (AFile == FActiveFile) LoadMemoFromScript(true);
  UpdateUnitTabs();
}

// Saves the visible units, then the main unit even when it is hidden, then the project file. A
// cancel stops the round, but units saved before it stay saved. Passing false at the end keeps
// InternalSaveProject from calling back here.
bool TIDEEngine::DlgSaveAll() {
  for (int i = 0; i < FFiles->Count(); ++i) {
    TIDEProjectFile* file = FFiles->Items(i);
    if (file->Visible() && file != FMainUnit && !DlgSaveFile(file)) return false;
  }
  if (FMainUnit && !DlgSaveFile(FMainUnit)) return false;
  return InternalSaveProject(false);
}

bool TIDEEngine::InternalSaveProject(bool ASaveAll) {
  if (ASaveAll && !DlgSaveAll()) return false;
  // Tested after DlgSaveAll, which may already have run the project's save dialog.
  if (!FProjectSaved) return InternalSaveProjectAs(false);
  SaveProject();
  return true;
}

bool TIDEEngine::InternalSaveProjectAs(bool ASaveAll) {
  if (ASaveAll && !DlgSaveAll()) return false;
  TSaveDialog dialog;
  SetupSaveProjectDialog(&dialog);
  String name;
  if (!ExecuteSaveDialog(&dialog, iftProject, name, nullptr)) return false;
  const String oldName = GetProjectFileName();
  SetProjectFileName(name);
  // Puts the old project name back if SaveProject throws; it is dismissed only once the save has
  // returned.
  auto failed = ScopeExit([this, &oldName] { SetProjectFileName(oldName); });
  SaveProject();
  failed.Dismiss();
  return true;
}

bool TIDEEngine::DlgSaveProject() { return InternalSaveProject(true); }

bool TIDEEngine::DlgSaveProjectAs() {
  // An unsaved project takes the plain route, which shows one dialog. InternalSaveProjectAs(true)
  // would show two: one from within DlgSaveAll and then its own.
  return FProjectSaved ? InternalSaveProjectAs(true) : InternalSaveProject(true);
}

TIDECloseFileResult TIDEEngine::DlgCloseFile(TIDEProjectFile* AFile) {
  if (!AFile) return cfrCanceled;
  if (AFile->Modified() && !QuerySaveFile(AFile)) return cfrCanceled;
  // Worked out after the question, since saving can turn a new unit into a saved one, and before
  // the close, which may delete the unit. The close may also run later, so the result tells what
  // will happen to it.
  const TIDECloseFileResult result = AFile->Saved() ? cfrClosed : cfrRemoved;
  WhenRunStopped([this, AFile] {
    if (HasFile(AFile)) CloseFile(AFile);
  });
  return result;
}

bool TIDEEngine::QuerySaveFile(TIDEProjectFile* AFile) {
  switch (DoConfirmSaveFile(iftScript, AFile->UnitName(), AFile)) {
    case cstSave:
      // Cancelling the save dialog counts as cancelling the question: the unit stays open.
      return DlgSaveFile(AFile);
    case cstDontSave:
      return true;
    case cstCancel:
      return false;
  }
  return false;
}

// A unit never saved has no file to come back from, so it is deleted and the pointer is dead
// afterwards. A saved one is only hidden and stays in the project.
TIDECloseFileResult TIDEEngine::CloseFile(TIDEProjectFile* AFile) {
  if (!AFile->Saved()) {
    delete AFile;
    return cfrRemoved;
  }
  AFile->SetVisible(false);
  // Closing puts back what the unit's files hold. Files that cannot be read now (moved, or a
  // form whose table is gone) leave the unit as it was: it closes all the same, the user told.
  try {
    InternalLoadFile(AFile, false);
  } catch (const Exception&) {
    // Without an application object nobody can show the error, so it goes to the caller; the unit
    // is hidden already.
    if (!Application) throw;
    Application->HandleException(this);
  }
  return cfrClosed;
}

bool TIDEEngine::QuerySaveUnits(bool AVisibleOnly) {
  // The flag is read again for each unit, because the questions and saves before it may have
  // changed it.
  for (TIDEProjectFile* file : ModifiedFiles(AVisibleOnly))
    if (file->Modified() && !QuerySaveFile(file)) return false;
  return true;
}

bool TIDEEngine::QuerySaveProjectFile() {
  if (!FProjectModified) return true;
  switch (DoConfirmSaveFile(iftProject, FProjectName, nullptr)) {
    case cstSave:
      // The units were answered for one by one: only the project file is written now.
      return InternalSaveProject(false);
    case cstDontSave:
      return true;
    case cstCancel:
      return false;
  }
  return false;
}

bool TIDEEngine::QueryCloseAll() { return QuerySaveUnits(true) && QuerySaveProjectFile(); }

// Takes the first visible unit each time, since CloseFile hides or deletes it and the next one
// moves up. A counting loop would skip units.
void TIDEEngine::CloseAllFiles() {
  while (TIDEProjectFile* file = VisibleFiles(0)) CloseFile(file);
}

// True means the questions were answered, not that the units are closed: that may wait for the run
// to stop. AThen runs after the closing, and not at all after a cancel.
bool TIDEEngine::DlgCloseAll(std::function<void()> AThen) {
  // Every question comes before the first unit closes, and before a run stops: a Cancel
  // leaves all of them open and the run where it stands.
  if (!QueryCloseAll()) return false;
  WhenRunStopped([this, AThen = std::move(AThen)] {
    CloseAllFiles();
    if (AThen) AThen();
  });
  return true;
}

// Asks about hidden modified units too, unlike QueryCloseAll, because its callers replace the
// whole project. A cancel at a unit skips the project question.
bool TIDEEngine::QuerySaveProject() {
  return QuerySaveUnits(false) && QuerySaveProjectFile();
}

bool TIDEEngine::DlgNewProject(std::function<void()> AThen) {
  if (!QuerySaveProject()) return false;
  WhenRunStopped([this, AThen = std::move(AThen)] {
    NewProject();
    if (AThen) AThen();
  });
  return true;
}

bool TIDEEngine::DlgOpenProject() {
  TOpenDialog dialog;
  SetupOpenProjectDialog(&dialog);
  String name;
  // The file and the answers first: nothing stops or closes before the user has chosen.
  if (!ExecuteOpenDialog(&dialog, iftProject, name) || !QuerySaveProject()) return false;
  // Shared because the step may run after this method has returned. If it runs at once, the result
  // is OpenProject's own; if it has to wait, true is returned for the accepted request.
  auto opened = std::make_shared<bool>(true);
  WhenRunStopped([this, name, opened] { *opened = OpenProject(name); });
  return *opened;
}

bool TIDEEngine::DlgRemoveFile(TIDEProjectFile* AFile) {
  if (!AFile) return false;
  if (AskConfirm(QStringLiteral("Remove unit \"%1\" from project?").arg(AFile->UnitName()),
                 mbOKCancel) != mrOk)
    return false;
  if (AFile->Modified() && !QuerySaveFile(AFile)) return false;
  // The project has changed from now on, whenever the run lets the unit go: a question asked
  // before then must know it.
  if (AFile->Saved()) FProjectModified = true;
  // The mark is tested again when the step runs, so clearing it in the meantime keeps the unit in
  // the project.
  AFile->FLeaving = true;
  WhenRunStopped([this, AFile] {
    // CloseFile deletes a never-saved unit itself and answers cfrRemoved. Deleting only on
    // cfrClosed avoids freeing it twice.
    if (HasFile(AFile) && AFile->FLeaving && CloseFile(AFile) == cfrClosed) delete AFile;
  });
  return true;
}

TScriptLanguage TIDEEngine::DlgSelectLanguage(const String& AItemName) {
  auto* form = new TfmSelectLanguage(nullptr);
  form->SetItemName(AItemName);
  int index = 0;
  // A cancel leaves by exception, as there is no language to return. Index 1 is Basic; any other,
  // also -1 for no selection, gives Pascal.
  if (!SelectItem(form, index)) throw EAbort(QStringLiteral("Operation aborted"));
  return index == 1 ? slBasic : slPascal;
}

bool TIDEEngine::DlgSelectMainUnit() {
  if (FFiles->Count() == 0) return false;
  QStringList names;
  for (int i = 0; i < FFiles->Count(); ++i) names << FFiles->Items(i)->UnitName();
  // From here on an index counts in the sorted names, not in FFiles. With units Zeta and Alpha,
  // index 0 means Alpha, so the choice is looked up by name.
  names.sort(Qt::CaseInsensitive);
  auto* form = new TfmSelectUnit(nullptr);
  form->lbSelect()->SetCaption(QStringLiteral("Select main unit of the project"));
  form->SetItems(names);
  int index = FMainUnit ? int(names.indexOf(FMainUnit->UnitName())) : -1;
  if (!SelectItem(form, index)) return false;
  // OK without an entry keeps the main unit there is.
  if (index >= 0 && index < names.size()) FMainUnit = FFiles->FindByUnitName(names[index]);
  return true;
}

}  // namespace orv
