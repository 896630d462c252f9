/*
 * Scrolls one child control inside a smaller strip by moving the child to a negative offset. The
 * setters store a value and ask for a realign; AlignControls then ends in Layout, which clamps the
 * position, places the child and lets PlaceButtons show the arrows that apply. Button presses and
 * rest scrolling come back through ScrollBy, DoScroll and SetPosition. While the component is
 * loading, values are kept as read, and Loaded settles the parent and the position.
 */
#include "platform/gui/comctrls_pager.h"

#include "platform/gui/drag.h"
#include "platform/gui/messages.h"

#include <algorithm>

namespace orv {

ORV_IMPLEMENT_EVENT(TPageScrollEvent, "Sender", "Shift", "X", "Y", "Orientation", "Delta")

ORV_IMPLEMENT_PUBLISHED(TPageScroller, "ComCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(AutoScroll, AutoScroll, SetAutoScroll).Default(false),
  ORV_PROPERTY(ButtonSize, ButtonSize, SetButtonSize).Default(12),
  ORV_PROPERTY(Color, Color, SetColor).Default(clBtnFace),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Control, Control, SetControl),
  ORV_PROPERTY(DragScroll, DragScroll, SetDragScroll).Default(true),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Margin, Margin, SetMargin).Default(0),
  ORV_PROPERTY(Orientation, Orientation, SetOrientation).Default(soHorizontal),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(Position, Position, SetPosition).Default(0),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(false),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnResize, OnResize, OnResize),
  ORV_PROPERTY(OnScroll, OnScroll, OnScroll),
  ORV_DRAG_PROPERTIES)

TPageScroller::TPageScroller(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque,
                                csAcceptsControls};
  InitColor(clBtnFace, false);
  SetBounds(0, 0, 150, 45);
}

void TPageScroller::SetControl(TWinControl* Value) {
  if (FControl == Value) return;
  if (FControl) FControl->RemoveFreeNotification(this);
  FControl = Value;
  if (Value) {
    Value->FreeNotification(this);
    // During loading the reparenting is left to Loaded, which makes the same parent check.
    if (Value->Parent() != this && !ComponentState().Contains(csLoading))
      Value->SetParent(this);
  }
  // A form file names the control after the position (the reference is fixed up late).
  if (!ComponentState().Contains(csLoading)) FPosition = 0;
  Realign();
}

void TPageScroller::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  // The pointer must be cleared before Layout runs, or Layout would use a control that is going
  // away.
  if (Operation == opRemove && AComponent == FControl) {
    FControl = nullptr;
    FPosition = 0;
    Layout();
  }
}

void TPageScroller::SetOrientation(TPageScrollerOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  // The old offset was measured along the other axis, so it means nothing now.
  FPosition = 0;
  Realign();
}

void TPageScroller::SetButtonSize(int Value) {
  FButtonSize = std::max(Value, 1);
  Realign();
}

void TPageScroller::SetMargin(int Value) {
  FMargin = std::max(Value, 0);
  Realign();
}

// The control's extent beyond the scroller's along the orientation.
int TPageScroller::Range() const {
  if (!FControl) return 0;
  const bool horizontal = FOrientation == soHorizontal;
  const int extent = horizontal ? FControl->Width() : FControl->Height();
  // The margin counts at both ends: a control 400 wide in a client width of 150 with margin 5
  // gives 400 - 140 = 260.
  const int visible = (horizontal ? ClientWidth() : ClientHeight()) - 2 * FMargin;
  return std::max(0, extent - visible);
}

void TPageScroller::SetPosition(int Value) {
  // While loading, the control may not be set yet; Range() would then be 0 and the clamp would
  // lose the stored position.
  if (!ComponentState().Contains(csLoading)) Value = std::clamp(Value, 0, Range());
  if (FPosition == Value) return;
  FPosition = Value;
  Realign();
}

// A drag over the scroller that reaches a button scrolls on (DragScroll).
void TPageScroller::WndProc(TMessage& Message) {
  // Any drag movement may start the timer, as RestScrollStep stops it again when no button is
  // under the mouse.
  if (Message.Msg == CM_DRAG && FDragScroll &&
      (Message.WParam == dmDragEnter || Message.WParam == dmDragMove))
    StartRestScroll();
  TWinControl::WndProc(Message);
}

// Delta is a distance without direction: ScrollBy negates it for sbFirst after the handler has
// run.
void TPageScroller::DoScroll(TShiftState Shift, int X, int Y, int& Delta) {
  if (OnScroll) OnScroll(this, Shift, X, Y, FOrientation, Delta);
}

void TPageScroller::AlignControls(TControl* AControl, TRect& Rect) {
  TWinControl::AlignControls(AControl, Rect);
  Layout();
}

void TPageScroller::Loaded() {
  TWinControl::Loaded();
  if (FControl && FControl->Parent() != this) FControl->SetParent(this);
  FPosition = std::clamp(FPosition, 0, Range());
  Realign();
}

// The control fills the cross extent (less the margins) and is shifted by the position; the
// buttons lie over its ends.
void TPageScroller::Layout() {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  const bool horizontal = FOrientation == soHorizontal;
  // Clamped again because a resize can shrink the range: at position 260, growing the client width
  // from 150 to 250 leaves a range of 160. The field is set directly, since SetPosition would ask
  // for another realign.
  FPosition = std::clamp(FPosition, 0, Range());
  if (FControl && FControl->Parent() == this) {
    if (horizontal)
      FControl->SetAlignedBounds(FMargin - FPosition, FMargin, FControl->Width(),
                                 std::max(0, ClientHeight() - 2 * FMargin));
    else
      FControl->SetAlignedBounds(FMargin, FMargin - FPosition,
                                 std::max(0, ClientWidth() - 2 * FMargin), FControl->Height());
  }
  // Comes last, since which buttons show depends on the clamped position.
  PlaceButtons();
}

void RegisterPageScroller() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TPageScroller::StaticClass()});
}

}  // namespace orv
