/*
 * Pairs an edit control with a label that follows it around. The label belongs to the edit as a
 * component but sits in the edit's parent, because it is drawn outside the edit's bounds. Changes
 * of bounds, parent, position or spacing end in SetupInternalLabel, which computes the label's
 * place anew. The label can be freed on its own, so FEditLabel may become null and is tested
 * before use.
 */
#include "platform/gui/extctrls_labelededit.h"

namespace orv {

ORV_IMPLEMENT_PUBLISHED(TBoundLabel, "ExtCtrls",
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(Height, Height, SetHeight),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(Width, Width, SetWidth))

TBoundLabel::TBoundLabel(TComponent* AOwner) : TCustomLabel(AOwner) {
  SetName(QStringLiteral("SubLabel"));
  // Marks the label as part of its owner, so it is handled as a property of the edit and not as a
  // separate component of the form.
  SetSubComponent(true);
}

ORV_IMPLEMENT_CLASS(TCustomLabeledEdit, "ExtCtrls")
ORV_IMPLEMENT_PUBLISHED(TLabeledEdit, "ExtCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),
  ORV_READONLY(EditLabel, EditLabel),
  ORV_PROPERTY(EditMask, EditMask, SetEditMask),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(LabelPosition, LabelPosition, SetLabelPosition).Default(int(TLabelPosition::lpAbove)),
  ORV_PROPERTY(LabelSpacing, LabelSpacing, SetLabelSpacing).Default(3),
  ORV_PROPERTY(MaxLength, MaxLength, SetMaxLength).Default(0),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).Default(false),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(Text, Text, SetText),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnChange, OnChange, OnChange),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnKeyDown, OnKeyDown, OnKeyDown),
  ORV_PROPERTY(OnKeyPress, OnKeyPress, OnKeyPress),
  ORV_POINTER_EVENTS)

TCustomLabeledEdit::TCustomLabeledEdit(TComponent* AOwner)
    : TCustomMaskEdit(AOwner), FEditLabel(new TBoundLabel(this)) {
  // Brings the label's destruction to Notification, which clears the pointer.
  FEditLabel->FreeNotification(this);
  FEditLabel->SetFocusControl(this);
}

TCustomLabeledEdit::~TCustomLabeledEdit() {
  // The label is not deleted here; it was created with this edit as its owner, which frees it. The
  // request is withdrawn first, while this class's part of the object still exists.
  if (FEditLabel) FEditLabel->RemoveFreeNotification(this);
}

void TCustomLabeledEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomMaskEdit::Notification(AComponent, Operation);
  // From here on the edit works without a label; the methods that use the pointer skip it when
  // null.
  if (Operation == opRemove && AComponent == FEditLabel) FEditLabel = nullptr;
}

void TCustomLabeledEdit::SetLabelPosition(TLabelPosition Value) {
  FLabelPosition = Value;
  SetupInternalLabel();
}

void TCustomLabeledEdit::SetLabelSpacing(int Value) {
  FLabelSpacing = Value;
  SetupInternalLabel();
}

// The inherited call comes first, because the label is placed from the edit's new position and
// size.
void TCustomLabeledEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomMaskEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  SetupInternalLabel();
}

void TCustomLabeledEdit::SetParent(TWinControl* AParent) {
  TCustomMaskEdit::SetParent(AParent);
  if (FEditLabel) {
    // The label becomes a sibling of the edit. With a null parent it is taken out too, and
    // SetupInternalLabel then returns at once.
    FEditLabel->SetParent(AParent);
    SetupInternalLabel();
  }
}

void TCustomLabeledEdit::VisibleChanging() {
  TCustomMaskEdit::VisibleChanging();
  // Called before the visible flag flips, so the negated value is the one about to apply.
  if (FEditLabel) FEditLabel->SetVisible(!Visible());
}

void TCustomLabeledEdit::Loaded() {
  TCustomMaskEdit::Loaded();
  // Places the label once more when the loaded sizes, position and spacing are in.
  SetupInternalLabel();
}

// Moves the label without resizing it. For an edit at top 40 with height 21, a label of height 13
// and spacing 3, above gives 40 - 13 - 3 = 24 and below gives 40 + 21 + 3 = 64. At the sides it is
// centred: 40 + (21 - 13) / 2 = 44.
void TCustomLabeledEdit::SetupInternalLabel() {
  if (!FEditLabel || !FEditLabel->Parent()) return;
  const TBoundLabel* l = FEditLabel;
  // Above and below keep this x, so the label lines up with the edit's left edge.
  int x = Left(), y = Top();
  switch (FLabelPosition) {
    case TLabelPosition::lpAbove: y = Top() - l->Height() - FLabelSpacing; break;
    case TLabelPosition::lpBelow: y = Top() + Height() + FLabelSpacing; break;
    case TLabelPosition::lpLeft:
      x = Left() - l->Width() - FLabelSpacing;
      y = Top() + (Height() - l->Height()) / 2;
      break;
    case TLabelPosition::lpRight:
      x = Left() + Width() + FLabelSpacing;
      y = Top() + (Height() - l->Height()) / 2;
      break;
  }
  FEditLabel->SetBounds(x, y, l->Width(), l->Height());
}

}  // namespace orv
