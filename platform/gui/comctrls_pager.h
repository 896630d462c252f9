#pragma once
// The page scroller: a strip that holds one control larger than itself and scrolls it by the
// arrow buttons that appear at its ends while there is more of the control to see. The buttons
// scroll while pressed; with AutoScroll also while the mouse rests on one, and with DragScroll
// while a drag goes over one.

#include "platform/gui/controls.h"

class QToolButton;

namespace orv {

ORV_ENUM(TPageScrollerOrientation, soHorizontal, soVertical)
ORV_ENUM(TPageScrollerButton, sbFirst, sbLast)
ORV_ENUM(TPageScrollerButtonState, bsNormal, bsInvisible, bsGrayed, bsDepressed, bsHot)

// Delta is how far one press scrolls; the handler may change it.
ORV_EVENT(TPageScrollEvent, void(TObject* Sender, TShiftState Shift, int X, int Y,
                                 TPageScrollerOrientation Orientation, int& Delta))

class TPageScroller : public TWinControl {
  ORV_CLASS(TPageScroller, TWinControl)
public:
  explicit TPageScroller(TComponent* AOwner);

  // The scrolled control becomes a child of the scroller.
  TWinControl* Control() const { return FControl; }
  void SetControl(TWinControl* Value);
  TPageScrollerOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TPageScrollerOrientation Value);
  // How far the control is scrolled, 0 .. Range().
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  int Range() const;
  int ButtonSize() const { return FButtonSize; }
  void SetButtonSize(int Value);
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value) { FAutoScroll = Value; }
  bool DragScroll() const { return FDragScroll; }
  void SetDragScroll(bool Value) { FDragScroll = Value; }
  TPageScrollerButtonState GetButtonState(TPageScrollerButton Button) const;
  // What one press of a button does: OnScroll may change the distance.
  void ScrollBy(TPageScrollerButton Button);

  TPageScrollEvent OnScroll;

  // Internal to the backend: scrolling by a button the mouse rests or drags on, started as the
  // mouse comes onto a button; each step scrolls while it is still there and the scroller
  // allows it.
  void StartRestScroll();
  void RestScrollStep();

protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void InitializeWidget() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;
  virtual void DoScroll(TShiftState Shift, int X, int Y, int& Delta);

private:
  void Layout();
  // Shows the arrow buttons that apply, at the ends along the orientation.
  void PlaceButtons();
  TWinControl* FControl = nullptr;
  TPageScrollerOrientation FOrientation = soHorizontal;
  int FPosition = 0, FButtonSize = 12, FMargin = 0;
  bool FAutoScroll = false, FDragScroll = true;
  // The widget's arrow buttons (none before it exists).
  QToolButton* Button(TPageScrollerButton Which) const;

};

void RegisterPageScroller();

}  // namespace orv
