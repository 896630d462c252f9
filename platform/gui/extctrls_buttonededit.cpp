/*
 * Holds the state of the image buttons at the two ends of an edit and turns a click into a menu or
 * an event. A button's setters store their value, and those that affect its look end in Changed,
 * which has the owning edit run PushButtons to bring the widget's actions in line. Clicks travel
 * the other way, from the widget's action to Click. Edit and buttons point at each other, so the
 * edit cuts that link before it deletes them.
 */
#include "platform/gui/extctrls_buttonededit.h"

#include "platform/gui/imglist.h"
#include "platform/gui/menus.h"

namespace orv {

// The defaults repeat the field initialisers in the class; change both together.
ORV_IMPLEMENT_PUBLISHED(TEditButton, "ExtCtrls",
  ORV_PROPERTY(DisabledImageIndex, DisabledImageIndex, SetDisabledImageIndex).Default(-1),
  ORV_PROPERTY(DropDownMenu, DropDownMenu, SetDropDownMenu),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Hint, Hint, SetHint),
  ORV_PROPERTY(HotImageIndex, HotImageIndex, SetHotImageIndex).Default(-1),
  ORV_PROPERTY(ImageIndex, ImageIndex, SetImageIndex).Default(-1),
  ORV_PROPERTY(PressedImageIndex, PressedImageIndex, SetPressedImageIndex).Default(-1),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(false))

TEditButton::TEditButton(TCustomButtonedEdit* EditControl, TButtonPosition APosition)
    : FEditControl(EditControl), FPosition(APosition) {}

TPersistent* TEditButton::GetOwner() const { return FEditControl; }

// Side, owning edit and widget action are not copied, so a left button assigned from a right one
// stays on the left. Fields are written directly so that the widget is refreshed once at the end,
// not once per setter.
void TEditButton::Assign(TPersistent* Source) {
  auto* other = Is<TEditButton>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  FDropDownMenu = other->FDropDownMenu;
  FEnabled = other->FEnabled;
  FHint = other->FHint;
  FImageIndex = other->FImageIndex;
  FDisabledImageIndex = other->FDisabledImageIndex;
  FHotImageIndex = other->FHotImageIndex;
  FPressedImageIndex = other->FPressedImageIndex;
  FVisible = other->FVisible;
  Changed();
}

void TEditButton::Changed() {
  if (FEditControl) FEditControl->PushButtons();
}

void TEditButton::SetEnabled(bool Value) {
  FEnabled = Value;
  Changed();
}

void TEditButton::SetHint(const String& Value) {
  FHint = Value;
  Changed();
}

void TEditButton::SetImageIndex(int Value) {
  FImageIndex = Value;
  Changed();
}

// A negative index makes a disabled button keep ImageIndex. With 3 images, -1 falls back, but 5 is
// taken as given and shows no image.
void TEditButton::SetDisabledImageIndex(int Value) {
  FDisabledImageIndex = Value;
  Changed();
}

// Takes effect only while the button is enabled and both this image and the normal one exist and
// differ.
void TEditButton::SetHotImageIndex(int Value) {
  FHotImageIndex = Value;
  Changed();
}

void TEditButton::SetPressedImageIndex(int Value) {
  FPressedImageIndex = Value;
  Changed();
}

// Hiding takes the action out of the edit but keeps the object, which is used again when the
// button is shown.
void TEditButton::SetVisible(bool Value) {
  FVisible = Value;
  Changed();
}

// A menu takes precedence: with one set, the edit's click event does not fire.
void TEditButton::Click() {
  if (!FEnabled || !FEditControl) return;
  if (FDropDownMenu) {
    // The menu opens at the edit's bottom corner on the button's side: in an edit 120 wide and 21
    // high, the right button gives client point (120, 21).
    const TPoint p = FEditControl->ClientToScreen(
        Point(FPosition == bpLeft ? 0 : FEditControl->Width(), FEditControl->Height()));
    FDropDownMenu->Popup(p.X, p.Y);
    return;
  }
  const TNotifyEvent& event = FPosition == bpLeft ? FEditControl->OnLeftButtonClick
                                                  : FEditControl->OnRightButtonClick;
  // The sender is the edit, not the button.
  if (event) event(FEditControl);
}

ORV_IMPLEMENT_CLASS(TCustomButtonedEdit, "ExtCtrls")
ORV_IMPLEMENT_PUBLISHED(TButtonedEdit, "ExtCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(Images, Images, SetImages),
  ORV_PROPERTY(LeftButton, LeftButton, SetLeftButton),
  ORV_PROPERTY(MaxLength, MaxLength, SetMaxLength).Default(0),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).Default(false),
  ORV_PROPERTY(RightButton, RightButton, SetRightButton),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(Text, Text, SetText),
  ORV_PROPERTY(TextHint, TextHint, SetTextHint),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnChange, OnChange, OnChange),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnKeyDown, OnKeyDown, OnKeyDown),
  ORV_PROPERTY(OnKeyPress, OnKeyPress, OnKeyPress),
  ORV_PROPERTY(OnLeftButtonClick, OnLeftButtonClick, OnLeftButtonClick),
  ORV_PROPERTY(OnRightButtonClick, OnRightButtonClick, OnRightButtonClick),
  ORV_POINTER_EVENTS)

TCustomButtonedEdit::TCustomButtonedEdit(TComponent* AOwner)
    : TCustomEdit(AOwner), FLeftButton(new TEditButton(this, bpLeft)),
      FRightButton(new TEditButton(this, bpRight)) {}

TCustomButtonedEdit::~TCustomButtonedEdit() {
  FLeftButton->FEditControl = nullptr;
  FRightButton->FEditControl = nullptr;
  delete FLeftButton;
  delete FRightButton;
}

void TCustomButtonedEdit::SetImages(TCustomImageList* Value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  PushButtons();
}

void TCustomButtonedEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomEdit::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) {
    // Cleared before the refresh, so that PushButtons finds no list and doesn't read images from
    // the one going away.
    FImages = nullptr;
    PushButtons();
  }
  for (TEditButton* b : {FLeftButton, FRightButton})
    if (b && AComponent == b->FDropDownMenu) b->FDropDownMenu = nullptr;
}

void TCustomButtonedEdit::InitializeWidget() {
  TCustomEdit::InitializeWidget();
  // PushButtons does nothing until there is a widget, so values set earlier reach it here.
  PushButtons();
}

}  // namespace orv
