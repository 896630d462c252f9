/*
 * Turns points in a control's client area into Qt mouse events sent straight to its widget.
 * Clicks, double clicks and drags are sequences of presses, moves and releases, and nothing is
 * remembered between calls, so a caller using MousePress alone must also send the release.
 */
#include "tests/ide/window/window_input.h"

#include "platform/gui/controls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace orv::idetest {
namespace {

// AButton is the button that changes, AButtons those down after the event: left and left for a
// press, left and none for a release, none and left for a held move.
void Send(QWidget* AWidget, QEvent::Type AType, QPoint APos, Qt::MouseButton AButton,
          Qt::MouseButtons AButtons) {
  const QPointF local(APos);
  QMouseEvent event(AType, local, AWidget->mapToGlobal(local), AButton, AButtons, {});
  QApplication::sendEvent(AWidget, &event);
  QApplication::processEvents();
}

}  // namespace

void MousePress(TWinControl* AControl, QPoint APos) {
  Send(AControl->Widget(), QEvent::MouseButtonPress, APos, Qt::LeftButton, Qt::LeftButton);
}

void MouseMove(TWinControl* AControl, QPoint APos, bool AHeld) {
  Send(AControl->Widget(), QEvent::MouseMove, APos, Qt::NoButton,
       AHeld ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons(Qt::NoButton));
}

void MouseRelease(TWinControl* AControl, QPoint APos) {
  Send(AControl->Widget(), QEvent::MouseButtonRelease, APos, Qt::LeftButton, Qt::NoButton);
}

void MouseClick(TWinControl* AControl, QPoint APos) {
  MousePress(AControl, APos);
  MouseRelease(AControl, APos);
}

void MouseDoubleClick(TWinControl* AControl, QPoint APos) {
  MousePress(AControl, APos);
  MouseRelease(AControl, APos);
  // The double click may free the control (the designer rebuilds the icons of non-visual
  // components): the last release then goes nowhere.
  QPointer<QWidget> widget = AControl->Widget();
  Send(widget, QEvent::MouseButtonDblClick, APos, Qt::LeftButton, Qt::LeftButton);
  if (widget) Send(widget, QEvent::MouseButtonRelease, APos, Qt::LeftButton, Qt::NoButton);
}

void Drag(TWinControl* AControl, QPoint AFrom, QPoint ATo) {
  MousePress(AControl, AFrom);
  // A drag from (10, 10) to (50, 30) passes through (30, 20), so the control sees movement on the
  // way before the pointer reaches its end.
  MouseMove(AControl, AFrom + (ATo - AFrom) / 2);
  MouseMove(AControl, ATo);
  MouseRelease(AControl, ATo);
}

}  // namespace orv::idetest
