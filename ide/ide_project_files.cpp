// Project, unit and form files: the host hooks, writing and reading units and the project
// file, opening single script files, and the main units of a new project.

#include "ide/ide_engine.h"

#include "ide/ide_project_format.h"
#include "ide/ide_undo.h"
#include "platform/classes/strings.h"
#include "platform/rtl/filenames.h"
#include "platform/rtl/textcodec.h"
#include "source/core/script.h"
#include "platform/rtl/scope_guard.h"

#include <QFileInfo>

#include <algorithm>

namespace orv {

namespace {

// Where a file name leads once links and "." and ".." are resolved; names that do not exist
// are only made absolute. Names are case-sensitive here.
String CanonicalFileName(const String& AFileName) {
  const String expanded = ExpandFileName(NormalizePathDelimiters(AFileName));
  const String canonical = QFileInfo(expanded).canonicalFilePath();
  return canonical.isEmpty() ? expanded : canonical;
}

void SetSourceText(TatScript* AScript, const String& AText) {
  TStringList lines;
  lines.SetText(AText);
  AScript->SetSourceCode(&lines);
}

}  // namespace

// ---- Hooks ---------------------------------------------------------------------------------

bool TIDEEngine::CheckValidFile(TIDEFileType AFileType, const String& AFileName) {
  if (OnCheckValidFile) {
    bool valid = false;
    OnCheckValidFile(this, AFileType, AFileName, valid);
    return valid;
  }
  return FileExists(AFileName);
}

bool TIDEEngine::DoLoadFile(TIDEFileType AFileType, const String& AFileName,
                            TIDEProjectFile* AFile, String& AContent) {
  bool handled = false;
  if (OnLoadFile) OnLoadFile(this, AFileType, AFileName, AContent, AFile, handled);
  return handled;
}

bool TIDEEngine::DoSaveFile(TIDEFileType AFileType, const String& AFileName,
                            TIDEProjectFile* AFile, const String& AContent) {
  bool handled = false;
  if (OnSaveFile) OnSaveFile(this, AFileType, AFileName, AContent, AFile, handled);
  return handled;
}

TIDELineEnds TIDELineEnds::Of(const String& AText) {
  TIDELineEnds ends;
  const auto isBreak = [](QChar AChar) { return AChar == u'\r' || AChar == u'\n'; };
  const auto first = std::find_if(AText.begin(), AText.end(), isBreak);
  if (first == AText.end()) {
    ends.Trailing = AText.isEmpty();
    return ends;
  }
  if (*first == u'\n')
    ends.Break = QStringLiteral("\n");
  else if (first + 1 == AText.end() || first[1] != u'\n')
    ends.Break = QStringLiteral("\r");
  ends.Trailing = isBreak(AText.back());
  return ends;
}

String TIDELineEnds::Apply(const String& AText) const {
  TStringList lines;
  lines.SetText(AText);
  lines.SetLineBreak(Break);
  lines.SetTrailingLineBreak(Trailing);
  return lines.Text();
}

// UTF-8 without byte-order mark, the file replaced whole or not at all.
void TIDEEngine::WriteTextFile(const String& AFileName, const String& AText) {
  orv::WriteTextFile(AFileName, AText, teUTF8, false);
}

// By byte-order mark, else UTF-8, else Windows-1252 for older files; the line ends as they are
// in the file, so that saving can keep them.
String TIDEEngine::ReadTextFile(const String& AFileName) {
  return orv::ReadTextFile(AFileName).Text;
}

// ---- Units ---------------------------------------------------------------------------------

void TIDEEngine::InternalSaveFile(TIDEProjectFile* AFile) {
  if (AFile && AFile == FActiveFile && AFile->FMustUpdateScript) UpdateScriptFromEditor();
  if (!AFile || !AFile->Script()) return;
  if (FAutoUsesClauseOnSave) AFile->UpdateUsesClause();
  const String text = AFile->FScriptLineEnds.Apply(AFile->Script()->SourceCode()->Text());
  const String scriptName = AFile->GetScriptFileName(false);
  // The form text is made before anything is written, so a form that cannot be written leaves
  // both files as they were.
  const String formText =
      AFile->IsForm() ? AFile->FFormLineEnds.Apply(AFile->FormResource()) : String();
  if (!DoSaveFile(iftScript, scriptName, AFile, text)) WriteTextFile(scriptName, text);
  if (AFile->IsForm()) {
    const String formName = AFile->GetFormFileName();
    if (!DoSaveFile(iftForm, formName, AFile, formText)) WriteTextFile(formName, formText);
  }
  if (!AFile->FSaved) FProjectModified = true;
  AFile->FSaved = true;
  AFile->FModified = false;
}

void TIDEEngine::InternalLoadFile(TIDEProjectFile* AFile, bool AActivate) {
  if (TatScript* running = AFile->Script(); running && running->MachineRunning()) {
    // A stopped run still stands in the script until it has unwound: the unit reads its files
    // into a new one.
    AFile->FTempScriptLang = AFile->Language();
    AFile->SetScript(nullptr);
    FreeScript(running);
  }
  if (!AFile->Script() && FScripter) AFile->SetScript(FScripter->AddScript(AFile->FTempScriptLang));
  TatScript* script = AFile->Script();
  if (script) {
    String content;
    const String scriptName = AFile->GetScriptFileName(false);
    if (!DoLoadFile(iftScript, scriptName, AFile, content)) content = ReadTextFile(scriptName);
    AFile->FScriptLineEnds = TIDELineEnds::Of(content);
    BeginUpdateScriptSource();
    auto updated = ScopeExit([this] { EndUpdateScriptSource(); });
    SetSourceText(script, content);
    script->SetUnitName(AFile->UnitName());
  }
  const String formName = AFile->GetFormFileName();
  if (CheckValidFile(iftForm, formName)) {
    String content;
    const bool handled = DoLoadFile(iftForm, formName, AFile, content);
    if (!handled) content = ReadTextFile(formName);
    const bool created = !AFile->Form();
    if (created) AFile->FForm = CreateFormComponent();
    ReleaseFormViews(AFile->FForm, true);
    auto shown = ScopeExit([this, AFile] { ShowFormViews(AFile->FForm); });
    {
      // A form that could not be read is not kept half-made; a form the unit had stays as it
      // was.
      auto failed = ScopeExit([AFile, created] {
        if (created) FreeAndNil(AFile->FForm);
      });
      try {
        orv::LoadFormFromString(AFile->FForm, content, dfmText);
        AFile->FFormLineEnds = TIDELineEnds::Of(content);
      } catch (Exception& E) {
        // The reader names a line or a class only; which of the project's files it was in
        // is what the user needs to mend it.
        E.SetMessage(QStringLiteral("Cannot read form file \"%1\". %2").arg(formName, E.Message()));
        throw;
      }
      failed.Dismiss();
    }
    if (created) AFile->FForm->FreeNotification(this);
    if (AActivate) ActivateFile(AFile);
    AFile->FMustUpdateScript = true;
    AFile->SetViewMode(vmForm);
    if (AFile == FActiveFile) {
      NotifyAll(ntDesignerChanged);
      NotifyAll(ntInspectorChanged);
      AFile->ResetUndo();
    }
  }
  if (AActivate && AFile != FActiveFile) SetActiveFile(AFile);
  AFile->FSaved = true;
  AFile->FModified = false;
  UpdateScriptFromEditor();
}

// ---- The project file --------------------------------------------------------------------

String TIDEEngine::GetProjectFileName() const {
  return IncludeTrailingPathDelimiter(FBasePath) + FProjectName + FProjectExt;
}

void TIDEEngine::SetProjectFileName(const String& AFileName) {
  const String name = NormalizePathDelimiters(AFileName);
  FProjectName = ChangeFileExt(ExtractFileName(name), String());
  SetBasePath(ExcludeTrailingPathDelimiter(ExtractFilePath(ExpandFileName(name))));
  if (OnProjNameChanged) OnProjNameChanged(this);
}

void TIDEEngine::SaveProject() {
  TIDEProjectContent content;
  for (int i = 0; i < FFiles->Count(); ++i) {
    TIDEProjectFile* file = FFiles->Items(i);
    if (file->Saved() && !file->FLeaving)
      content.Entries.push_back({file->GetScriptFileName(true), file->Language() == slBasic});
  }
  if (FMainUnit) content.MainUnit = FMainUnit->UnitName();
  const String text = FProjectLineEnds.Apply(FormatProjectFile(content));
  const String fileName = GetProjectFileName();
  if (!DoSaveFile(iftProject, fileName, nullptr, text)) WriteTextFile(fileName, text);
  FProjectSaved = true;
  FProjectModified = false;
}

bool TIDEEngine::LoadProject() {
  String text;
  const String fileName = GetProjectFileName();
  if (!DoLoadFile(iftProject, fileName, nullptr, text)) text = ReadTextFile(fileName);
  FProjectLineEnds = TIDELineEnds::Of(text);
  const TIDEProjectContent content = ParseProjectFile(text);
  const int before = FFiles->Count();
  {
    // An entry that cannot be read takes back the units read before it: a project read in
    // part would lose the rest at the next save.
    auto failed = ScopeExit([this, before] {
      while (FFiles->Count() > before) delete FFiles->Items(FFiles->Count() - 1);
    });
    for (const TIDEProjectEntry& entry : content.Entries) LoadProjectUnit(entry);
    failed.Dismiss();
  }
  FMainUnit = content.MainUnit.isEmpty() ? nullptr : FFiles->FindByUnitName(content.MainUnit);
  FProjectSaved = true;
  FProjectModified = false;
  return true;
}

void TIDEEngine::LoadProjectUnit(const TIDEProjectEntry& AEntry) {
  const String& name = AEntry.FileName;
  TIDEProjectFile* file = FFiles->Add();
  switch (AEntry.Language) {
    case 0:
      file->FTempScriptLang = slPascal;
      break;
    case 1:
      file->FTempScriptLang = slBasic;
      break;
    default:
      file->FTempScriptLang =
          ExtractFileExt(name).compare(FFileExtBasicUnit, Qt::CaseInsensitive) == 0 ? slBasic
                                                                                    : slPascal;
  }
  const bool absolute = IsPathDelimiter(name, 1) || (name.size() >= 2 && name[1] == u':');
  file->ChangeFileName(absolute ? name : IncludeTrailingPathDelimiter(FBasePath) + name, false);
  InternalLoadFile(file, true);
}

bool TIDEEngine::OpenProject(const String& AFileName) {
  if (!CheckValidFile(iftProject, AFileName)) return false;
  NewProject();
  SetProjectFileName(AFileName);
  bool result = false;
  try {
    result = LoadProject();
  } catch (...) {
    // The engine must not go on naming a project file it could not read.
    NewProject();
    throw;
  }
  FProjectModified = false;
  FProjectSaved = true;
  return result;
}

TIDEProjectFile* TIDEEngine::OpenFile(const String& AFileName) {
  if (!CheckValidFile(iftScript, AFileName) || !FScripter) return nullptr;
  const String name = NormalizePathDelimiters(AFileName);
  const String unitName = ChangeFileExt(ExtractFileName(name), String());
  if (TIDEProjectFile* file = FFiles->FindByUnitName(unitName)) {
    if (CanonicalFileName(file->GetScriptFileName(false)) != CanonicalFileName(name))
      throw EIDEException(
          QStringLiteral("An unit named \"%1\" already exists in project.").arg(unitName));
    if (file->Visible()) {
      UpdateIDE(file);
    } else {
      StopRunBeforeUnitsChange();
      InternalLoadFile(file, true);
    }
    return file;
  }
  // A unit's file is its name with its language's extension, written as the engine writes it
  // (file names tell case apart here): any other file would be looked for under a name the
  // user never chose.
  const String ext = ExtractFileExt(name);
  const bool basic = ext.compare(FFileExtBasicUnit, Qt::CaseInsensitive) == 0;
  if (ext != (basic ? FFileExtBasicUnit : FFileExtPascalUnit))
    throw EIDEException(
        QStringLiteral("Cannot open \"%1\" as a unit: the file of a unit ends in %2 (Pascal) "
                       "or %3 (Basic).")
            .arg(name, FFileExtPascalUnit, FFileExtBasicUnit));
  TIDEProjectFile* file = FFiles->Add();
  file->FTempScriptLang = basic ? slBasic : slPascal;
  file->ChangeFileName(name, false);
  // A file that cannot be read leaves no empty unit behind.
  std::unique_ptr<TIDEProjectFile> unread(file);
  InternalLoadFile(file, true);
  unread.release();
  FProjectModified = true;
  return file;
}

void TIDEEngine::CreateMainUnits(TScriptLanguage ALanguage) {
  FMainUnit = NewUnit(ALanguage, true);
  TIDEProjectFile* form = NewFormUnit(ALanguage);
  if (FMainUnit && FMainUnit->Script() && form) {
    const String unit = form->UnitName();
    const String cls = form->FormClassName();
    const String text =
        ALanguage == slBasic
            ? QStringLiteral("USES\r\n  Classes, Graphics, Controls, Forms, Dialogs, %1\r\n\r\n"
                             "DIM MainForm AS %2\r\n\r\nMainForm = %2.Create(Application)\r\n"
                             "MainForm.Show\r\n")
                  .arg(unit, cls)
            : QStringLiteral("uses\r\n  Classes, Graphics, Controls, Forms, Dialogs, %1;\r\n\r\n"
                             "var\r\n  MainForm: %2;\r\nbegin\r\n"
                             "  MainForm := %2.Create(Application);\r\n  MainForm.Show;\r\n"
                             "end;\r\n")
                  .arg(unit, cls);
    BeginUpdateScriptSource();
    auto updated = ScopeExit([this] { EndUpdateScriptSource(); });
    SetSourceText(FMainUnit->Script(), text);
  }
  if (FMainUnit) FMainUnit->FModified = false;
  if (form) form->FModified = false;
  if (FMainUnit) SetActiveFile(FMainUnit);
}

}  // namespace orv
