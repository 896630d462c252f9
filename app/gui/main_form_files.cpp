// The NC and script file commands of the main window. The NC view's document keeps a loaded
// file's encoding and line ends, so Save NC As writes the text back in the form it came in.

#include "app/gui/main_form.h"

#include "app/gui/host_message_box.h"
#include "app/gui/nc_run_undo.h"
#include "app/gui/settings_form.h"
#include "app/settings_file.h"
#include "ide/ide_engine.h"
#include "ide/ide_memo.h"
#include "ide/ide_scripter.h"
#include "ncops/nc_host.h"
#include "platform/rtl/fileio.h"
#include "platform/rtl/shell.h"
#include "platform/rtl/filenames.h"
#include "source/core/script.h"
#include "source/core/scripter.h"
#include "source/memo/control/memo_control.h"
#include "source/memo/memo_core.h"
#include "source/memo/memo_strings.h"

#include <QFile>
#include <QUrl>

namespace orv {

// ---- NC file commands ----------------------------------------------------------------------

void TMainForm::LoadNCFile(const String& FileName) {
  Memo1->Lines()->LoadFromFile(FileName);
  Memo1->SetCursor(0, 0);
  Memo1->SetTopLine(0);
  Memo1->UpdateScrollBars();
}

namespace {

// The NC dialogs start where the current NC file is: the user's NC programs lie together.
String NCFileFolder() {
  const String& last = HostState().LastNCFile;
  return last.isEmpty() ? String() : ExtractFilePath(last);
}

}  // namespace

void TMainForm::LoadNC1Click(TObject*) {
  String fileName;
  SelectOpenFileName(QStringLiteral("NC"), QStringLiteral("nc"), NCFileFolder(), fileName);
  if (fileName.isEmpty()) return;
  // Another file would replace changed NC text for good.
  if (!NCTextSavedOrDiscarded()) return;
  FNCTextReplaced = true;
  // A filter's loop would go on over another file's lines: it stops first.
  WhenRunStopped([this, fileName] {
    LoadNCFile(fileName);
    display_filename(fileName);
    HostState().LastNCFile = fileName;
  });
}

void TMainForm::ReloadNC1Click(TObject*) {
  const String last = HostState().LastNCFile;
  if (last.isEmpty()) throw EInOutError(QStringLiteral("No NC file has been loaded"));
  // Reading the file again would drop the edits made since.
  if (!NCTextSavedOrDiscarded()) return;
  FNCTextReplaced = true;
  WhenRunStopped([this, last] { LoadNCFile(last); });
}

void TMainForm::SaveNCAs1Click(TObject*) {
  const String& last = HostState().LastNCFile;
  String fileName;
  // A file already there is replaced only when the user says so, as Save Script As asks.
  SelectSaveFileName(QStringLiteral("NC"), QStringLiteral("nc"), NCFileFolder(), fileName, true,
                     ExtractFileName(last));
  if (fileName.isEmpty()) return;
  Memo1->Lines()->SaveToFile(fileName);
  Memo1->Core()->SetModified(false);
  if (FRunUndo) FRunUndo->MarkSaved();
  HostState().LastNCFile = fileName;
  // As after Load NC: the box says which file the text now is.
  display_filename(fileName);
}

// ---- script commands -----------------------------------------------------------------------

void TMainForm::OpenFile1Click(TObject*) {
  String fileName;
  SelectOpenScriptName(DefaultLanguageIsBasic(), FUserFilesFolder, fileName);
  if (fileName.isEmpty()) return;
  // The new project would drop the units the user typed or changed.
  if (!ScriptsSavedOrDiscarded()) return;
  // A file that cannot be read is reported before the open project is given up (the engine
  // itself passes over a file it finds missing without a word).
  {
    QFile readable;
    OpenRegularFile(readable, fileName);
  }
  // Nothing stops or closes before the user has chosen the file and answered.
  WhenRunStopped([this, fileName] {
    TNCHostState& host = HostState();
    host.FileType = 2;
    IDEEngine1->NewProject();
    IDEEngine1->OpenFile(fileName);
    host.LastScriptFile = fileName;
    set_title();
    set_form_tab();
    SetScriptEditorModified(false);
  });
}

void TMainForm::NewUnit1Click(TObject*) {
  if (SettingsForm()->Execute() != mrOk) return;
  IDEEngine1->NewUnit(IDEScripter1->DefaultLanguage(), true);
  set_form_tab();
}

void TMainForm::CloseScript1Click(TObject*) {
  // Every unit goes: each changed one is saved or let go first, by the user's answer.
  if (!ScriptsSavedOrDiscarded()) return;
  WhenRunStopped([this] {
    IDEEngine1->NewProject();
    IDEMemo1->Lines()->Clear();
    SetScriptEditorModified(false);
    set_title();
  });
}

namespace {

struct TScriptDialogKind {
  String Name;
  String Ext;
};

TScriptDialogKind ScriptDialogKind(bool Basic) {
  if (ScriptLanguageCode(Basic) == 2) return {QStringLiteral("Pascal Script"), "psc"};
  return {QStringLiteral("Basic Script"), "bsc"};
}

}  // namespace

void TMainForm::SaveFile1Click(TObject*) {
  if (!IDEEngine1->ActiveFile()) {
    const String text = IDEMemo1->Lines()->Text();
    if (text.trimmed().isEmpty()) {
      display_status(QStringLiteral("Nothing to save: open a script or type one"));
      return;
    }
    // Typed before any script was opened: it becomes a script file of its own.
    const TScriptDialogKind kind = ScriptDialogKind(DefaultLanguageIsBasic());
    String fileName;
    SelectSaveFileName(kind.Name, kind.Ext, String(), fileName, true, String());
    if (fileName.isEmpty()) return;
    IDEMemo1->Lines()->SaveToFile(fileName);
    IDEEngine1->NewProject();
    IDEMemo1->Lines()->Clear();
    IDEEngine1->OpenFile(fileName);
    HostState().LastScriptFile = fileName;
    set_title();
    set_form_tab();
    SetScriptEditorModified(false);
    return;
  }
  SyncScriptFromEditor();
  if (IDEEngine1->DlgSaveActiveFile()) SetScriptEditorModified(false);
}

void TMainForm::SaveFileAs1Click(TObject*) {
  TIDEProjectFile* file = IDEEngine1->ActiveFile();
  // Without a unit there is only what was typed into the editor: saved as Save Script saves
  // it (a name chosen for nothing would save nothing).
  if (!file) {
    SaveFile1Click(this);
    return;
  }
  // The unit's own name and language: with several units open, the last script opened is
  // another unit's file, and saving this one under it would overwrite that unit.
  const TScriptDialogKind kind = ScriptDialogKind(file->Language() == slBasic);
  String fileName;
  SelectSaveFileName(kind.Name, kind.Ext, String(), fileName, true,
                     file->GetScriptFileName(false));
  if (!fileName.isEmpty()) {
    SyncScriptFromEditor();
    // The name is chosen: saved under it without a second dialog. Another unit of that name
    // would make two units one.
    const String unitName = ChangeFileExt(ExtractFileName(fileName), String());
    TIDEProjectFile* other = IDEEngine1->Files()->FindByUnitName(unitName);
    if (other && other != file) {
      ShowMessageBox(QStringLiteral("Save Script As"),
                     QStringLiteral("A unit named \"%1\" is open already: choose another name "
                                    "or close that unit first.")
                         .arg(other->UnitName()),
                     0);
    } else {
      IDEEngine1->SaveFileUnder(file, fileName);
      HostState().LastScriptFile = fileName;
      SetScriptEditorModified(false);
    }
  }
  set_title();
}

void TMainForm::SaveAll1Click(TObject*) {
  SyncScriptFromEditor();
  if (IDEEngine1->DlgSaveAll()) SetScriptEditorModified(false);
}

void TMainForm::SaveCompiledFile1Click(TObject*) {
  if (!IDEEngine1->ActiveScript()) {
    display_status(QStringLiteral("Nothing to compile: open a script or choose New Script"));
    return;
  }
  String name = ExtractFileName(HostState().LastScriptFile);
  const int dot = name.indexOf(u'.');
  if (dot >= 0) name.truncate(dot);
  String fileName;
  SelectSaveFileName(QStringLiteral("Compiled Script"), QStringLiteral("pcu"), FUserFilesFolder,
                     fileName, true, name + QStringLiteral(".pcu"));
  if (fileName.isEmpty()) return;
  SyncScriptFromEditor();
  TatScript* script = IDEEngine1->ActiveScript();
  if (!script) return;
  // A script that does not compile is reported as a compile error at its place; the save
  // would only say that it could not write the file.
  if (!IDEScripter1->Running() && !script->Compiled()) script->Compile();
  IDEScripter1->SetCurrentScript(script);
  IDEScripter1->SaveCodeToFile(fileName);
}

// ---- the hidden project commands ------------------------------------------------------------

void TMainForm::NewProject1Click(TObject*) {
  if (!ScriptsSavedOrDiscarded()) return;
  WhenRunStopped([this] {
    IDEEngine1->NewProject();
    IDEEngine1->CreateMainUnits(IDEScripter1->DefaultLanguage());
    set_form_tab();
  });
}

void TMainForm::OpenProject1Click(TObject*) {
  String fileName;
  SelectOpenFileName(QStringLiteral("Project"), QStringLiteral("ssproj"), FUserFilesFolder,
                     fileName);
  if (fileName.isEmpty() || !ScriptsSavedOrDiscarded()) return;
  WhenRunStopped([this, fileName] {
    TNCHostState& host = HostState();
    host.FileType = 1;
    IDEEngine1->NewProject();
    IDEEngine1->OpenProject(fileName);
    host.LastProjectFile = fileName;
    set_title();
    set_form_tab();
  });
}

void TMainForm::CloseProjectClick(TObject*) {
  if (!ScriptsSavedOrDiscarded()) return;
  WhenRunStopped([this] {
    IDEEngine1->NewProject();
    IDEMemo1->Lines()->Clear();
  });
}

void TMainForm::SaveProjectAs1Click(TObject*) { IDEEngine1->DlgSaveProjectAs(); }

void TMainForm::NewForm1Click(TObject*) {
  if (SettingsForm()->Execute() != mrOk) return;
  IDEEngine1->NewFormUnit(IDEScripter1->DefaultLanguage());
  set_form_tab();
}

void TMainForm::RemoveUnit2Click(TObject*) {
  // The engine stops a run below and removes the unit once it has unwound; a filter's loop
  // ends with it.
  const bool filtering = FRunDepth > 0;
  if (IDEEngine1->DlgRemoveActiveFile() && filtering) StopScript1Click(this);
  set_form_tab();
}

// ---- editor and help commands ----------------------------------------------------------------

void TMainForm::Cut1Click(TObject*) { IDEMemo1->CutCommand(); }
void TMainForm::Copy1Click(TObject*) { IDEMemo1->CopyCommand(); }
void TMainForm::Paste1Click(TObject*) { IDEMemo1->PasteCommand(); }
void TMainForm::SelectAll1Click(TObject*) { IDEMemo1->SelectAll(); }

void TMainForm::Index1Click(TObject*) {
  const String help = HelpFileName();
  if (!FileExists(help)) {
    ShowMessageBox(QStringLiteral("Cannot Find Help File"), help, 0);
    return;
  }
  if (!ShellExecuteOpen({help, {}, String()}))
    ShowMessageBox(QStringLiteral("Cannot Show Help File"),
                   help + QStringLiteral("\r\nNo program to show it was found: open the file "
                                         "in a web browser."),
                   0);
}

}  // namespace orv
