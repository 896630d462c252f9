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

// A move of the mouse to At of Widget (buttons held as given) that leaves the screen's cursor
// where it is, so that no later test finds the mouse over its controls.
inline void MoveMouse(QWidget* Widget, QPoint At, Qt::MouseButtons Buttons = Qt::NoButton) {
  QMouseEvent move(QEvent::MouseMove, QPointF(At), Widget->mapToGlobal(QPointF(At)),
                   Qt::NoButton, Buttons, Qt::NoModifier);
  QApplication::sendEvent(Widget, &move);
}

// Presses at From, moves the mouse to To with the button down (through Via first, when given)
// and releases there.
inline void DragMouse(QWidget* Widget, QPoint From, QPoint To,
                      std::initializer_list<QPoint> Via = {}) {
  QTest::mousePress(Widget, Qt::LeftButton, {}, From);
  for (QPoint at : Via) MoveMouse(Widget, at, Qt::LeftButton);
  MoveMouse(Widget, To, Qt::LeftButton);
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
