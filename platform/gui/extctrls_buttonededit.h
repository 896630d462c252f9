#pragma once
// Buttoned edits: an edit with an image button at either end.

#include "platform/gui/stdctrls.h"

class QAction;

namespace orv {

class TPopupMenu;
class TCustomImageList;
class TCustomButtonedEdit;

ORV_ENUM(TButtonPosition, bpLeft, bpRight)

// A button inside a buttoned edit, shown as one of the edit's images.
class TEditButton : public TPersistent {
  ORV_CLASS(TEditButton, TPersistent)
public:
  TEditButton(TCustomButtonedEdit* EditControl, TButtonPosition APosition);

  void Assign(TPersistent* Source) override;
  TPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TPopupMenu* Value) { FDropDownMenu = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  String Hint() const { return FHint; }
  void SetHint(const String& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int DisabledImageIndex() const { return FDisabledImageIndex; }
  void SetDisabledImageIndex(int Value);
  // The image while the mouse is over the button.
  int HotImageIndex() const { return FHotImageIndex; }
  void SetHotImageIndex(int Value);
  // The image while the button is held down.
  int PressedImageIndex() const { return FPressedImageIndex; }
  void SetPressedImageIndex(int Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  TButtonPosition Position() const { return FPosition; }
  // As a click on the button does: its menu drops down, or the edit's event fires.
  void Click();

protected:
  TPersistent* GetOwner() const override;

private:
  friend class TCustomButtonedEdit;
  void Changed();
  TCustomButtonedEdit* FEditControl;
  TButtonPosition FPosition;
  TPopupMenu* FDropDownMenu = nullptr;
  bool FEnabled = true, FVisible = false;
  String FHint;
  int FImageIndex = -1, FDisabledImageIndex = -1, FHotImageIndex = -1, FPressedImageIndex = -1;
  QAction* FAction = nullptr;
};

class TCustomButtonedEdit : public TCustomEdit {
  ORV_CLASS(TCustomButtonedEdit, TCustomEdit)
public:
  explicit TCustomButtonedEdit(TComponent* AOwner);
  ~TCustomButtonedEdit() override;

  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TEditButton* LeftButton() const { return FLeftButton; }
  void SetLeftButton(TEditButton* Value) { FLeftButton->Assign(Value); }
  TEditButton* RightButton() const { return FRightButton; }
  void SetRightButton(TEditButton* Value) { FRightButton->Assign(Value); }
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TNotifyEvent OnLeftButtonClick;
  TNotifyEvent OnRightButtonClick;

protected:
  void InitializeWidget() override;

private:
  friend class TEditButton;
  // Puts the buttons into the widget as its actions.
  void PushButtons();
  TCustomImageList* FImages = nullptr;
  TEditButton* FLeftButton;
  TEditButton* FRightButton;
};

class TButtonedEdit : public TCustomButtonedEdit {
  ORV_CLASS(TButtonedEdit, TCustomButtonedEdit)
public:
  using TCustomButtonedEdit::TCustomButtonedEdit;
};

}  // namespace orv
