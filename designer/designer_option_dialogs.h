#pragma once
// The form designer's floating alignment palette, its options dialog, and the editor of its
// locked, protected and transparent control lists with the picker of control names.

#include "platform/gui/forms.h"

namespace orv {

class TAdvCustomFormDesigner;
class TButton;
class TCheckBox;
class TColorDialog;
class TEdit;
class TGroupBox;
class TListBox;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TRadioGroup;
class TSpeedButton;
class TStrings;
class TUpDown;

// "Align": ten buttons, each calling the owning designer's AlignControls with its Tag (a
// TAlignMode) on one axis.
class TfrmAlignmentPalette : public TForm {
  ORV_CLASS(TfrmAlignmentPalette, TForm)
public:
  explicit TfrmAlignmentPalette(TComponent* AOwner);
  void SetFlatButtons(bool AFlat);
  TSpeedButton* Buttons[10] = {};
  TPopupMenu* pmnMain;
  TMenuItem* mniStayOnTop;
  TMenuItem* mniShowHints;
  TMenuItem* mniHide;

private:
  void ButtonClick(TObject* Sender);
  void MenuPopup(TObject* Sender);
  void StayOnTopClick(TObject* Sender);
  void ShowHintsClick(TObject* Sender);
  void HideClick(TObject* Sender);
  TAdvCustomFormDesigner* Designer() const;
};

class TfrmDesignerOptions : public TForm {
  ORV_CLASS(TfrmDesignerOptions, TForm)
public:
  explicit TfrmDesignerOptions(TComponent* AOwner);
  TAdvCustomFormDesigner* Designer() const { return FDesigner; }
  // Shows the designer's settings.
  void SetDesigner(TAdvCustomFormDesigner* Value);
  // Writes the settings back to the designer, in the dialog's order.
  void Apply();
  // Opens the colour dialog for a panel, starting at the designer's colour of that panel.
  void ChooseColor(TPanel* APanel);

  TPanel* pnlDesignerColor;
  TPanel* pnlGridColor;
  TCheckBox* chbDisplayGrid;
  TCheckBox* chbSnapToGrid;
  TEdit* edtGridStep;
  TUpDown* udnGridStep;
  TPanel* pnlNBorder;
  TPanel* pnlNFill;
  TPanel* pnlLBorder;
  TPanel* pnlLFill;
  TEdit* edtGrabSize;
  TUpDown* udnGrabSize;
  TCheckBox* chbShowHint;
  TCheckBox* chbShowComponentHint;
  TCheckBox* chbShowNonVisual;
  TButton* btnOk;
  TButton* btnCancel;
  TColorDialog* cldMain;

private:
  void ColorButtonClick(TObject* Sender);
  TAdvCustomFormDesigner* FDesigner = nullptr;
};

class TfrmDesignerControlsEditor : public TForm {
  ORV_CLASS(TfrmDesignerControlsEditor, TForm)
public:
  explicit TfrmDesignerControlsEditor(TComponent* AOwner);
  TAdvCustomFormDesigner* FormDesigner = nullptr;
  TRadioGroup* rgrControls;
  TListBox* lsbLocked;
  TListBox* lsbProtected;
  TListBox* lsbTransparent;
  TButton* btnAdd;
  TButton* btnDelete;
  TButton* btnClear;
  TButton* btnOk;
  TButton* btnCancel;
  // The list box of the chosen kind.
  TListBox* CurrentList() const;
  // The names Add offers: the designer's form's components in order, frames contributing
  // theirs as Frame.Name, less the form designers and the names already listed.
  QStringList Candidates() const;
  void UpdateButtons();
  void DeleteSelected();
  void ClearCurrent();
  // Appends the names to the current list (which sorts them).
  void AddNames(const QStringList& ANames);

protected:
  void DoShow() override;

private:
  void KindClick(TObject* Sender);
  void AddClick(TObject* Sender);
  void DeleteClick(TObject*) { DeleteSelected(); }
  void ClearClick(TObject*) { ClearCurrent(); }
  void ShowCurrent();
};

class TfrmDesignerAddControls : public TForm {
  ORV_CLASS(TfrmDesignerAddControls, TForm)
public:
  explicit TfrmDesignerAddControls(TComponent* AOwner);
  TListBox* lsbAddControls;
  TButton* btnSelectAll;
  TButton* btnOk;
  TButton* btnCancel;

protected:
  void DoShow() override;

private:
  void SelectAllClick(TObject* Sender);
};

// Shows the control lists editor for the designer with DefaultList (a TListType) chosen; True
// when it ended with OK (the designer's lists then hold the edited ones).
bool EditDesignerControlLists(TAdvCustomFormDesigner* Designer, int DefaultList);

}  // namespace orv
