// The INI layout file of a designed form.

#include "designer/form_layout.h"

#include "platform/classes/inifiles.h"
#include "platform/gui/controls.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

#include <vector>

namespace orv {

namespace {

const String KeyClass = QStringLiteral("Class");
const String KeyParent = QStringLiteral("Parent");
const String KeyLeft = QStringLiteral("Left");
const String KeyTop = QStringLiteral("Top");
const String KeyWidth = QStringLiteral("Width");
const String KeyHeight = QStringLiteral("Height");

// A section the form gets a control for.
struct TLayoutEntry {
  String Name;
  TClass Class = nullptr;
};

}  // namespace

void TFormLayout::SaveToFile(const String& AFileName) {
  // Every section of an existing file goes, so the file is not read: the new text replaces it.
  TMemIniFile ini{String()};
  ini.Rename(AFileName, false);
  if (OnSaveControl) OnSaveControl(FSender, FForm, &ini);
  if (FForm) SaveControls(FForm, &ini);
  ini.UpdateFile();
}

void TFormLayout::SaveControls(TWinControl* AParent, TCustomIniFile* AIniFile) {
  for (int i = 0; i < AParent->ControlCount(); ++i) {
    TControl* control = AParent->Controls(i);
    if (control == FForm || control->Name().isEmpty()) continue;
    if (OnSaveControl) OnSaveControl(FSender, control, AIniFile);
    const String& section = control->Name();
    AIniFile->WriteString(section, KeyClass, control->ClassName());
    AIniFile->WriteString(section, KeyParent, AParent->Name());
    AIniFile->WriteInteger(section, KeyLeft, control->Left());
    AIniFile->WriteInteger(section, KeyTop, control->Top());
    AIniFile->WriteInteger(section, KeyWidth, control->Width());
    AIniFile->WriteInteger(section, KeyHeight, control->Height());
    if (auto* windowed = Is<TWinControl>(control)) SaveControls(windowed, AIniFile);
  }
}

void TFormLayout::LoadFromFile(const String& AFileName) {
  if (!FForm) return;
  TMemIniFile ini(AFileName);
  TStringList sections;
  ini.ReadSections(&sections);

  // Check every section before the form loses its controls.
  std::vector<TLayoutEntry> entries;
  TStringList names;
  names.SetCaseSensitive(false);
  for (int i = 0; i < sections.Count(); ++i) {
    const String name = sections.Strings(i);
    const TClass cls = GetClass(ini.ReadString(name, KeyClass, String()));
    // Only controls are made: a component made from another class would stay unnamed, and
    // an unnamed component makes the form text unreadable at its next load.
    if (!cls || !cls->InheritsFrom(TControl::StaticClass()) || !cls->CanCreateComponent())
      continue;
    if (!IsValidIdent(name))
      throw EComponentError(QStringLiteral("'%1' is not a valid component name").arg(name));
    TComponent* kept = FForm->FindComponent(name);
    if (names.IndexOf(name) >= 0 || (kept && !Is<TControl>(kept)))
      throw EComponentError(QStringLiteral("A component named %1 already exists").arg(name));
    names.Add(name);
    entries.push_back({name, cls});
  }

  // A windowed control takes its child controls with it, so look again after each one.
  for (;;) {
    TControl* last = nullptr;
    for (int i = FForm->ComponentCount() - 1; i >= 0 && !last; --i)
      last = Is<TControl>(FForm->Components(i));
    if (!last) break;
    last->Free();
  }
  if (OnLoadControl) OnLoadControl(FSender, FForm, &ini);
  for (const TLayoutEntry& entry : entries) {
    auto* control = static_cast<TControl*>(entry.Class->CreateComponent(FForm));
    control->SetName(entry.Name);
    control->SetBounds(ini.ReadInteger(entry.Name, KeyLeft, control->Left()),
                       ini.ReadInteger(entry.Name, KeyTop, control->Top()),
                       ini.ReadInteger(entry.Name, KeyWidth, control->Width()),
                       ini.ReadInteger(entry.Name, KeyHeight, control->Height()));
  }
  for (const TLayoutEntry& entry : entries) {
    auto* control = Is<TControl>(FForm->FindComponent(entry.Name));
    if (!control) continue;
    auto* parent = Is<TWinControl>(FForm->FindComponent(ini.ReadString(entry.Name, KeyParent,
                                                                       String())));
    // A parent inside the control itself (a file naming a cycle) would make the control its
    // own ancestor.
    for (TWinControl* p = parent; p; p = p->Parent())
      if (p == control) parent = nullptr;
    control->SetParent(parent ? parent : FForm);
    if (OnLoadControl) OnLoadControl(FSender, control, &ini);
  }
}

}  // namespace orv
