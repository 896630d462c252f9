#pragma once
// The mouse on controls as a user works them: a grid's cell clicked, a splitter dragged, a
// drag from one point to another.

#include "platform/gui/extctrls.h"
#include "platform/gui/grids.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <initializer_list>

namespace orv::test {

// A click in the middle of the grid's cell.
inline void ClickCell(TCustomGrid* Grid, int ACol, int ARow) {
  const TRect r = Grid->CellRect(ACol, ARow);
  QTest::mouseClick(Grid->Widget(), Qt::LeftButton, {},
                    QPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2));
}

// Presses at From, moves the mouse to To with the button down (through Via first, when given)
// and releases there.
inline void DragMouse(QWidget* Widget, QPoint From, QPoint To,
                      std::initializer_list<QPoint> Via = {}) {
  QTest::mousePress(Widget, Qt::LeftButton, {}, From);
  auto move = [&](QPoint At) {
    QMouseEvent event(QEvent::MouseMove, QPointF(At), Widget->mapToGlobal(QPointF(At)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Widget, &event);
  };
  for (QPoint at : Via) move(at);
  move(To);
  QTest::mouseRelease(Widget, Qt::LeftButton, {}, To);
  QApplication::processEvents();
}

// Presses on the splitter, moves the mouse by (DX, DY) with the button down and releases.
inline void DragSplitter(TSplitter* Splitter, int DX, int DY) {
  const QPoint from(Splitter->Left() + Splitter->Width() / 2,
                    Splitter->Top() + Splitter->Height() / 2);
  DragMouse(Splitter->Parent()->Widget(), from, from + QPoint(DX, DY));
}

}  // namespace orv::test
