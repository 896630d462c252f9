// Touch and Qt's gesture recognisers feeding a control's gesture engine.

#include "platform/gui/controls.h"
#include "platform/gui/gesture_input.h"
#include "platform/gui/gestures.h"

#include <QGestureEvent>
#include <QGuiApplication>
#include <QPanGesture>
#include <QStyleHints>
#include <QSwipeGesture>
#include <QTapAndHoldGesture>
#include <QTouchEvent>
#include <QWidget>

#include <cmath>
#include <numbers>

namespace orv::ws {

namespace {

// Pinching is the engine's own work from the touch points, so Qt's recogniser stays out of it
// (both would report one zoom twice).
constexpr Qt::GestureType QtGestures[] = {Qt::PanGesture, Qt::SwipeGesture,
                                          Qt::TapAndHoldGesture};

// Both the gesture locations and the engine's touch points go through here, so they share one
// client origin. With a client offset of (4, 24), widget point (30, 50) becomes (26, 26).
TPoint ClientPoint(TWinControl* Control, QPoint InWidget) {
  const TPoint offset = Control->ClientOffset();
  return {InWidget.x() - offset.X, InWidget.y() - offset.Y};
}

TPoint GestureLocation(TWinControl* Control, QWidget* Widget, const QGesture* Gesture) {
  // A hot spot is in global coordinates and has to be mapped into the widget first. A gesture
  // without one is placed at the widget's centre.
  if (Gesture->hasHotSpot())
    return ClientPoint(Control, Widget->mapFromGlobal(Gesture->hotSpot().toPoint()));
  return ClientPoint(Control, Widget->rect().center());
}

// A cancelled gesture also ends, so a begin already reported is not left open. Updates and
// stateless gestures carry no flag.
TInteractiveGestureFlags FlagsOf(Qt::GestureState State) {
  switch (State) {
    case Qt::GestureStarted: return {gfBegin};
    case Qt::GestureFinished:
    case Qt::GestureCanceled: return {gfEnd};
    default: return {};
  }
}

// A swipe or a press-and-hold counts once it is over, or when handed over whole (no state).
bool Whole(const QGesture* Gesture) {
  return Gesture->state() == Qt::GestureFinished || Gesture->state() == Qt::NoGesture;
}

TGestureID SwipeGesture(const QSwipeGesture* Swipe) {
  const bool horizontal = Swipe->horizontalDirection() != QSwipeGesture::NoDirection;
  const bool vertical = Swipe->verticalDirection() != QSwipeGesture::NoDirection;
  if (horizontal == vertical) return sgiNoGesture;  // none or diagonal: no standard swipe
  if (horizontal) return Swipe->horizontalDirection() == QSwipeGesture::Left ? sgLeft : sgRight;
  return Swipe->verticalDirection() == QSwipeGesture::Up ? sgUp : sgDown;
}

// Offers each gesture of the event to the engine and returns true if at least one was delivered.
bool TranslateQtGesture(TWinControl* Control, QWidget* Widget, TCustomGestureEngine* Engine,
                        QGestureEvent* Event) {
  bool taken = false;
  for (QGesture* gesture : Event->gestures()) {
    TGestureEventInfo info;
    info.Location = GestureLocation(Control, Widget, gesture);
    info.Flags = FlagsOf(gesture->state());
    bool delivered = false;
    if (auto* pan = qobject_cast<QPanGesture*>(gesture)) {
      const QPointF offset = pan->offset();
      const TPoint moved{int(std::lround(offset.x())), int(std::lround(offset.y()))};
      if (pan->state() == Qt::NoGesture) {
        // Handed over whole, without a start or an end: told as it is.
        info.GestureID = igiPan;
        // Taken from the unrounded offset, so it can differ from the length of the rounded vector:
        // (3.4, 3.4) gives the vector (3, 3) but distance 5.
        info.Distance = int(std::lround(std::hypot(offset.x(), offset.y())));
        info.InertiaVector = moved;
        delivered = Engine->Interactive(info);
      } else {
        // Cancellation is passed separately because the flags show gfEnd for a finished and a
        // cancelled pan alike.
        delivered = Engine->TwoFingerPan(info.Location, moved, info.Flags,
                                         pan->state() == Qt::GestureCanceled);
      }
    } else if (auto* swipe = qobject_cast<QSwipeGesture*>(gesture)) {
      if (Whole(swipe)) {
        info.GestureID = SwipeGesture(swipe);
        // A finished gesture would otherwise carry gfEnd, though no begin was ever reported for
        // it.
        info.Flags = {};
        // A swipe with no standard direction never reaches the engine and counts as not delivered.
        delivered = info.GestureID != sgiNoGesture && Engine->Standard(info);
      }
    } else if (auto* hold = qobject_cast<QTapAndHoldGesture*>(gesture)) {
      if (Whole(hold)) {
        info.GestureID = igiPressAndTap;
        info.Flags = {};
        info.TapLocation = info.Location;
        delivered = Engine->Interactive(info);
      }
    }
    // Answered gesture by gesture, since one event can carry several and the engine may take only
    // some of them.
    if (delivered) Event->accept(gesture);
    else Event->ignore(gesture);
    taken = taken || delivered;
  }
  return taken;
}

// The touch points as the platform's WM_TOUCH gives them: hundredths of a screen pixel.
std::vector<TTouchInputRecord> TouchInputs(const QTouchEvent* Event) {
  constexpr uint32_t Move = 1, Down = 2, Up = 4, Primary = 0x10;
  std::vector<TTouchInputRecord> inputs;
  for (const QEventPoint& p : Event->points()) {
    TTouchInputRecord input;
    // Position 12.34 becomes 1234; scaling before rounding keeps the fraction of a pixel.
    input.X = int32_t(std::lround(p.globalPosition().x() * 100));
    input.Y = int32_t(std::lround(p.globalPosition().y() * 100));
    input.ID = uint32_t(p.id());
    // Points that moved and points that stayed still both report Move.
    switch (p.state()) {
      case QEventPoint::Pressed: input.Flags = Down; break;
      case QEventPoint::Released: input.Flags = Up; break;
      default: input.Flags = Move; break;
    }
    // The first point of the list is the primary one, so a first finger going down has flags 0x12.
    if (inputs.empty()) input.Flags |= Primary;
    input.Time = uint32_t(Event->timestamp());
    inputs.push_back(input);
  }
  return inputs;
}

}  // namespace

int PressAndHoldTime() { return QGuiApplication::styleHints()->mousePressAndHoldInterval(); }

// Qt sends touch events only to widgets with this attribute, and gesture events only for the types
// grabbed, so both are switched together.
void EnableGestureInput(QWidget* Widget, bool Enable) {
  Widget->setAttribute(Qt::WA_AcceptTouchEvents, Enable);
  for (Qt::GestureType type : QtGestures) {
    if (Enable) Widget->grabGesture(type);
    else Widget->ungrabGesture(type);
  }
}

// Event must be a touch or gesture event: whatever is neither a gesture nor a cancel is cast to
// QTouchEvent below. Returns whether it was consumed.
bool TranslateGestureInput(TWinControl* Control, QWidget* Widget, QEvent* Event) {
  const QEvent::Type type = Event->type();
  // Sent before the engine is looked up, so the control gets its touch message even when it wants
  // no gestures.
  if (type == QEvent::TouchBegin || type == QEvent::TouchUpdate || type == QEvent::TouchEnd)
    SendTouchMessage(Control, TouchInputs(static_cast<QTouchEvent*>(Event)));
  TCustomTouchManager* touch = Control->TouchIfMade();
  TCustomGestureEngine* engine = touch ? touch->GestureEngine() : nullptr;
  if (!engine || !touch->WantsGestures()) return false;
  if (Event->type() == QEvent::Gesture)
    return TranslateQtGesture(Control, Widget, engine, static_cast<QGestureEvent*>(Event));
  if (Event->type() == QEvent::TouchCancel) {
    engine->CancelTouch();
    Event->accept();
    return true;
  }
  auto* touchEvent = static_cast<QTouchEvent*>(Event);
  std::vector<TPoint> points;
  // The engine gets only the fingers still down: lifting one of two passes one point, and the end
  // of the touch passes an empty list.
  if (Event->type() != QEvent::TouchEnd)
    for (const QEventPoint& p : touchEvent->points())
      if (p.state() != QEventPoint::Released)
        points.push_back(ClientPoint(Control, p.position().toPoint()));
  engine->TouchPoints(points);
  // Qt sends the later updates of a touch only to a widget that accepted its beginning.
  Event->accept();
  return true;
}

}  // namespace orv::ws
