#pragma once
// The settings dialog "Script Language": Basic or Pascal for new scripts and whether the last
// files are reopened at start, shown over a TSettingsModel.

#include "platform/gui/forms.h"

namespace orv {

class TSettingsModel;
class TGroupBox;
class TRadioButton;
class TCheckBox;
class TBitBtn;

class TSettingsForm : public TForm {
  ORV_CLASS(TSettingsForm, TForm)
public:
  TSettingsForm(TComponent* AOwner, TSettingsModel* Model);

  TGroupBox* GroupBox1;
  TRadioButton* BasicRadio;
  TRadioButton* PascalRadio;
  TCheckBox* OptionExplicit;  // never shown: scripts run with Option Explicit off
  TCheckBox* LoadLastFiles;
  TBitBtn* BitBtn1;  // OK
  TBitBtn* BitBtn2;  // Cancel

  // The boxes show the model's state (at creation, and when the settings are read again).
  void ShowModelState();
  // Shows the dialog modally. Only OK applies the language; Cancel leaves the boxes as the user
  // clicked them, and the "Load Last Files" box's state is what is saved at exit either way.
  TModalResult Execute();

private:
  void BitBtn1Click(TObject* Sender);
  void LoadLastFilesClick(TObject* Sender);
  TSettingsModel* FModel;
};

}  // namespace orv
