#pragma once
// The layout file of a designed form: an INI file with one section per control, named by the
// control's Name, with the keys "Class", "Parent", "Left", "Top", "Width" and "Height". Saving
// writes the form's controls depth first; loading replaces the form's controls with those the
// file names. A host may store more of each control through the events.

#include "platform/classes/object.h"

namespace orv {

class TComponent;
class TCustomIniFile;
class TWinControl;

// AControl is the form itself once, before its controls, then each control.
using TLoadSaveEvent =
    TEvent<void(TObject* Sender, TComponent* AControl, TCustomIniFile* AIniFile)>;

class TFormLayout {
public:
  // ASender is what the events get as Sender (the designer offering the file).
  explicit TFormLayout(TWinControl* AForm, TObject* ASender = nullptr)
      : FForm(AForm), FSender(ASender) {}

  // Replaces every section of the file; the file is written whole or not at all.
  void SaveToFile(const String& AFileName);
  // Frees the form's controls and creates one control per section whose "Class" names a
  // registered control class. The file is read and checked before the form is touched: a
  // section named by no valid component name, or by a name taken twice, raises
  // EComponentError and leaves the form as it was. A "Parent" that is no windowed control of
  // the form, or would put a control inside itself, gives the form as parent.
  void LoadFromFile(const String& AFileName);

  TLoadSaveEvent OnSaveControl;
  TLoadSaveEvent OnLoadControl;

private:
  void SaveControls(TWinControl* AParent, TCustomIniFile* AIniFile);

  TWinControl* FForm;
  TObject* FSender;
};

}  // namespace orv
