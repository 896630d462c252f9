#pragma once
// The form designer's modal dialogs: alignment, size and tab order. The designer opens them and
// applies their answers (form_designer_commands.cpp); here are their controls and their own
// behaviour.

#include "platform/gui/forms.h"

namespace orv {

class TButton;
class TEdit;
class TListBox;
class TRadioButton;
class TRadioGroup;

class TfrmAlign : public TForm {
  ORV_CLASS(TfrmAlign, TForm)
public:
  explicit TfrmAlign(TComponent* AOwner);
  // Item indexes are TAlignMode ordinals.
  TRadioGroup* rgrHorizontal;
  TRadioGroup* rgrVertical;
  TButton* btnOK;
  TButton* btnCancel;
};

class TfrmSize : public TForm {
  ORV_CLASS(TfrmSize, TForm)
public:
  explicit TfrmSize(TComponent* AOwner);
  TRadioButton* rbtWNoChange;
  TRadioButton* rbtWToSmallest;
  TRadioButton* rbtWToLargest;
  TRadioButton* rbtWidth;
  TEdit* edtWidth;
  TRadioButton* rbtHNoChange;
  TRadioButton* rbtHToSmallest;
  TRadioButton* rbtHToLargest;
  TRadioButton* rbtHeight;
  TEdit* edtHeight;
  TButton* btnOK;
  TButton* btnCancel;

private:
  void RadioClick(TObject* Sender);
  void EditKeyPress(TObject* Sender, QChar& Key);
};

class TfrmTabOrder : public TForm {
  ORV_CLASS(TfrmTabOrder, TForm)
public:
  explicit TfrmTabOrder(TComponent* AOwner);
  TListBox* lsbControls;
  TButton* bbtMoveUp;
  TButton* bbtMoveDown;
  TButton* btnOK;
  TButton* btnCancel;
  // Moves the selected entry one up or down (nothing at the ends).
  void MoveSelected(int Delta);

private:
  void MoveUpClick(TObject*) { MoveSelected(-1); }
  void MoveDownClick(TObject*) { MoveSelected(1); }
};

}  // namespace orv
