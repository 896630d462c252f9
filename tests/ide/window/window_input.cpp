#include "tests/ide/window/window_input.h"

#include "platform/gui/controls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace orv::idetest {
namespace {

void Send(TWinControl* AControl, QEvent::Type AType, QPoint APos, Qt::MouseButton AButton,
          Qt::MouseButtons AButtons) {
  QWidget* widget = AControl->Widget();
  const QPointF local(APos);
  QMouseEvent event(AType, local, widget->mapToGlobal(local), AButton, AButtons, {});
  QApplication::sendEvent(widget, &event);
  QApplication::processEvents();
}

}  // namespace

void MousePress(TWinControl* AControl, QPoint APos) {
  Send(AControl, QEvent::MouseButtonPress, APos, Qt::LeftButton, Qt::LeftButton);
}

void MouseMove(TWinControl* AControl, QPoint APos, bool AHeld) {
  Send(AControl, QEvent::MouseMove, APos, Qt::NoButton,
       AHeld ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons(Qt::NoButton));
}

void MouseRelease(TWinControl* AControl, QPoint APos) {
  Send(AControl, QEvent::MouseButtonRelease, APos, Qt::LeftButton, Qt::NoButton);
}

void MouseClick(TWinControl* AControl, QPoint APos) {
  MousePress(AControl, APos);
  MouseRelease(AControl, APos);
}

void MouseDoubleClick(TWinControl* AControl, QPoint APos) {
  MousePress(AControl, APos);
  MouseRelease(AControl, APos);
  Send(AControl, QEvent::MouseButtonDblClick, APos, Qt::LeftButton, Qt::LeftButton);
  MouseRelease(AControl, APos);
}

void Drag(TWinControl* AControl, QPoint AFrom, QPoint ATo) {
  MousePress(AControl, AFrom);
  MouseMove(AControl, AFrom + (ATo - AFrom) / 2);
  MouseMove(AControl, ATo);
  MouseRelease(AControl, ATo);
}

}  // namespace orv::idetest
