#include "platform/gui/comctrls_pager.h"

#include <QCursor>
#include <QEvent>
#include <QToolButton>
#include <QWidget>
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
    if (Value->Parent() != this && !ComponentState().Contains(csLoading))
      Value->SetParent(this);
  }
  // A form file names the control after the position (the reference is fixed up late).
  if (!ComponentState().Contains(csLoading)) FPosition = 0;
  Realign();
}

void TPageScroller::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FControl) {
    FControl = nullptr;
    FPosition = 0;
    Layout();
  }
}

void TPageScroller::SetOrientation(TPageScrollerOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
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
  const int visible = (horizontal ? ClientWidth() : ClientHeight()) - 2 * FMargin;
  return std::max(0, extent - visible);
}

void TPageScroller::SetPosition(int Value) {
  if (!ComponentState().Contains(csLoading)) Value = std::clamp(Value, 0, Range());
  if (FPosition == Value) return;
  FPosition = Value;
  Realign();
}

TPageScrollerButtonState TPageScroller::GetButtonState(TPageScrollerButton Button) const {
  const bool shown = Button == sbFirst ? FPosition > 0 : FPosition < Range();
  if (!shown) return bsInvisible;
  if (!Enabled()) return bsGrayed;
  QToolButton* button = this->Button(Button);
  if (button && button->isDown()) return bsDepressed;
  if (button && button->underMouse()) return bsHot;
  return bsNormal;
}

void TPageScroller::DoScroll(TShiftState Shift, int X, int Y, int& Delta) {
  if (OnScroll) OnScroll(this, Shift, X, Y, FOrientation, Delta);
}

// One press scrolls by the visible extent less the buttons, unless OnScroll says otherwise.
void TPageScroller::ScrollBy(TPageScrollerButton Button) {
  const bool horizontal = FOrientation == soHorizontal;
  int delta = std::max(1, (horizontal ? ClientWidth() : ClientHeight()) - 2 * FButtonSize);
  TPoint at{};
  if (QWidget* widget = WidgetIfAllocated()) {
    const QPoint p = widget->mapFromGlobal(QCursor::pos());
    at = TPoint{p.x(), p.y()};
  }
  DoScroll(KeyboardStateToShiftState(), at.X, at.Y, delta);
  SetPosition(FPosition + (Button == sbFirst ? -delta : delta));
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
  FPosition = std::clamp(FPosition, 0, Range());
  if (FControl && FControl->Parent() == this) {
    if (horizontal)
      FControl->SetAlignedBounds(FMargin - FPosition, FMargin, FControl->Width(),
                                 std::max(0, ClientHeight() - 2 * FMargin));
    else
      FControl->SetAlignedBounds(FMargin, FMargin - FPosition,
                                 std::max(0, ClientWidth() - 2 * FMargin), FControl->Height());
  }
  if (!Button(sbFirst)) return;
  for (TPageScrollerButton b : {sbFirst, sbLast}) {
    QToolButton* button = Button(b);
    const bool first = b == sbFirst;
    button->setArrowType(horizontal ? (first ? Qt::LeftArrow : Qt::RightArrow)
                                    : (first ? Qt::UpArrow : Qt::DownArrow));
    if (horizontal)
      button->setGeometry(first ? 0 : ClientWidth() - FButtonSize, 0, FButtonSize,
                          ClientHeight());
    else
      button->setGeometry(0, first ? 0 : ClientHeight() - FButtonSize, ClientWidth(),
                          FButtonSize);
    button->setVisible(GetButtonState(b) != bsInvisible);
    button->raise();
  }
}

QToolButton* TPageScroller::Button(TPageScrollerButton Which) const {
  QWidget* widget = WidgetIfAllocated();
  if (!widget) return nullptr;
  return widget->findChild<QToolButton*>(
      Which == sbFirst ? QStringLiteral("orvFirst") : QStringLiteral("orvLast"),
      Qt::FindDirectChildrenOnly);
}

namespace {
// Keeps the arrow buttons above the scrolled control, whose widget may come later.
class TButtonsOnTop : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::ChildAdded || Event->type() == QEvent::ZOrderChange) {
      auto* widget = static_cast<QWidget*>(Watched);
      QMetaObject::invokeMethod(widget, [widget]() {
        for (QToolButton* button :
             widget->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
          button->raise();
      }, Qt::QueuedConnection);
    }
    return false;
  }
};
}  // namespace

void TPageScroller::InitializeWidget() {
  TWinControl::InitializeWidget();
  Widget()->installEventFilter(new TButtonsOnTop(Widget()));
  for (TPageScrollerButton b : {sbFirst, sbLast}) {
    auto* button = new QToolButton(Widget());
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QToolButton::clicked, button, [this, b]() {
      try {
        ScrollBy(b);
      } catch (...) {
        HandleMessageException(this);
      }
    });
    button->setObjectName(b == sbFirst ? QStringLiteral("orvFirst") : QStringLiteral("orvLast"));
  }
  Layout();
}

void RegisterPageScroller() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TPageScroller::StaticClass()});
}

}  // namespace orv
