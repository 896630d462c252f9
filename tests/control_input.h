#pragma once
// The mouse on controls as a user works them: a grid's cell clicked, a splitter dragged.

#include "platform/gui/extctrls.h"
#include "platform/gui/grids.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace orv::test {

// A click in the middle of the grid's cell.
inline void ClickCell(TCustomGrid* Grid, int ACol, int ARow) {
  const TRect r = Grid->CellRect(ACol, ARow);
  QTest::mouseClick(Grid->Widget(), Qt::LeftButton, {},
                    QPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2));
}

// Presses on the splitter, moves the mouse by (DX, DY) with the button down and releases.
inline void DragSplitter(TSplitter* Splitter, int DX, int DY) {
  QWidget* parent = Splitter->Parent()->Widget();
  const QPoint from(Splitter->Left() + Splitter->Width() / 2,
                    Splitter->Top() + Splitter->Height() / 2);
  const QPoint to = from + QPoint(DX, DY);
  QTest::mousePress(parent, Qt::LeftButton, {}, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(to), parent->mapToGlobal(QPointF(to)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(parent, &move);
  QTest::mouseRelease(parent, Qt::LeftButton, {}, to);
  QApplication::processEvents();
}

// A move of the mouse to At of Widget (buttons held as given) that leaves the screen's cursor
// where it is, so that no later test finds the mouse over its controls.
inline void MoveMouse(QWidget* Widget, QPoint At, Qt::MouseButtons Buttons = Qt::NoButton) {
  QMouseEvent move(QEvent::MouseMove, QPointF(At), Widget->mapToGlobal(QPointF(At)),
                   Qt::NoButton, Buttons, Qt::NoModifier);
  QApplication::sendEvent(Widget, &move);
}

}  // namespace orv::test
