// The Qt side of page scrollers: the two arrow buttons (QToolButtons that repeat while held)
// over the ends of the scrolled control.

#include "platform/gui/comctrls_pager.h"

#include "platform/gui/drag.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <algorithm>

namespace orv {

TPageScrollerButtonState TPageScroller::GetButtonState(TPageScrollerButton Button) const {
  const bool shown = Button == sbFirst ? FPosition > 0 : FPosition < Range();
  if (!shown) return bsInvisible;
  if (!Enabled()) return bsGrayed;
  QToolButton* button = this->Button(Button);
  if (button && button->isDown()) return bsDepressed;
  if (button && button->underMouse()) return bsHot;
  return bsNormal;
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

void TPageScroller::PlaceButtons() {
  if (!Button(sbFirst)) return;
  const bool horizontal = FOrientation == soHorizontal;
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

void TPageScroller::StartRestScroll() {
  QWidget* widget = WidgetIfAllocated();
  auto* timer = widget ? widget->findChild<QTimer*>(QStringLiteral("orvRest")) : nullptr;
  if (timer && !timer->isActive()) timer->start();
}

// The button under the mouse scrolls on while the mouse rests there with no button pressed
// (AutoScroll) or drags there (DragScroll); anywhere else the steps stop.
void TPageScroller::RestScrollStep() {
  const QPoint at = QCursor::pos();
  const bool dragging = Mouse && Mouse->IsDragging();
  const bool resting = !dragging && QGuiApplication::mouseButtons() == Qt::NoButton;
  if ((dragging && FDragScroll) || (resting && FAutoScroll))
    for (TPageScrollerButton b : {sbFirst, sbLast}) {
      QToolButton* button = Button(b);
      if (button && button->isVisible() && button->rect().contains(button->mapFromGlobal(at))) {
        ScrollBy(b);
        return;
      }
    }
  if (QWidget* widget = WidgetIfAllocated())
    if (auto* timer = widget->findChild<QTimer*>(QStringLiteral("orvRest"))) timer->stop();
}

namespace {
// Starts the scrolling of a button the mouse comes to rest on, or stays on once released.
class TRestOnButton : public QObject {
public:
  TRestOnButton(TPageScroller* Scroller, QObject* Parent) : QObject(Parent), FScroller(Scroller) {}
  bool eventFilter(QObject*, QEvent* Event) override {
    const bool rests =
        Event->type() == QEvent::Enter || Event->type() == QEvent::MouseButtonRelease;
    if (rests && FScroller->AutoScroll()) FScroller->StartRestScroll();
    return false;
  }

private:
  TPageScroller* FScroller;
};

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
    button->installEventFilter(new TRestOnButton(this, button));
  }
  // The steps of resting on a button come as fast as a held button repeats.
  auto* rest = new QTimer(Widget());
  rest->setObjectName(QStringLiteral("orvRest"));
  rest->setInterval(Button(sbFirst)->autoRepeatInterval());
  QObject::connect(rest, &QTimer::timeout, rest, [this]() {
    try {
      RestScrollStep();
    } catch (...) {
      HandleMessageException(this);
    }
  });
  Layout();
}

}  // namespace orv
