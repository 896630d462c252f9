#pragma once
// The utilities dialog "DNC Utilities": a grid of nine utilities (name, compiled script,
// selection text) with Browse, Save and Cancel, shown over a TUtilitiesModel.

#include "platform/gui/forms.h"

namespace orv {

class TUtilitiesModel;
class TStringGrid;
class TButton;
class TBitBtn;

class TUtilitiesForm : public TForm {
  ORV_CLASS(TUtilitiesForm, TForm)
public:
  TUtilitiesForm(TComponent* AOwner, TUtilitiesModel* Model);

  // What the model is given to ask for a compiled script ("Compiled" files, *.pcu) and to
  // show a warning, both through the host's dialogs.
  static String BrowseCompiledScript();
  static void WarnInMessageBox(const String& Message);

  TStringGrid* StringGrid1;
  TButton* BrowseButton;
  TBitBtn* BitBtn1;  // Save
  TBitBtn* BitBtn2;  // Cancel

  // The grid shows the model's rows; the model takes the grid's rows and selected row.
  void ShowModelRows();
  void TakeGridRows();
  // Shows the dialog modally; only Save changes the model. The grid keeps what was typed, saved
  // or not, from one showing to the next: the dialog lives from start-up to exit.
  TModalResult Execute();

private:
  void BitBtn1Click(TObject* Sender);
  void BrowseButtonClick(TObject* Sender);
  TUtilitiesModel* FModel;
};

}  // namespace orv
