/*
 * Turns a control and a point inside it into events for the top-level window, leaving it to Qt
 * which widget gets them. Mouse and wheel input goes through one coordinate conversion, keys go to
 * whichever window has the focus. Pending events are processed before a completed call returns, so
 * a test can check the result at once.
 */
#include "tests/ide/window/window_user.h"

#include "ide/ide_editor_form.h"
#include "platform/gui/actions.h"
#include "platform/gui/comctrls_bars.h"
#include "platform/gui/controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace orv::idetest {
namespace {

// The top-level window holding the control and the point in that window's coordinates; a
// control without a window of its own is found on its parent's.
QWindow* WindowAt(TControl* AControl, QPoint& APos) {
  QWidget* widget = nullptr;
  if (auto* windowed = dynamic_cast<TWinControl*>(AControl)) {
    widget = windowed->Widget();
  } else {
    // Such a control is drawn on its parent's widget, so its position is added: a point (3, 3) in
    // a control at (10, 4) is (13, 7) there. It must have a parent.
    APos += QPoint(AControl->Left(), AControl->Top());
    widget = AControl->Parent()->Widget();
  }
  APos = widget->mapTo(widget->window(), APos);
  QWindow* window = widget->window()->windowHandle();
  // This records a failure without stopping, so callers still have to check for nullptr.
  EXPECT_NE(window, nullptr) << "the control's window is not shown";
  return window;
}

}  // namespace

void UserClick(TControl* AControl, QPoint APos) {
  if (QWindow* window = WindowAt(AControl, APos))
    QTest::mouseClick(window, Qt::LeftButton, {}, APos);
  QApplication::processEvents();
}

void UserRightClick(TControl* AControl, QPoint APos) {
  if (QWindow* window = WindowAt(AControl, APos))
    QTest::mouseClick(window, Qt::RightButton, {}, APos);
  QApplication::processEvents();
}

void UserDoubleClick(TControl* AControl, QPoint APos) {
  if (QWindow* window = WindowAt(AControl, APos)) {
    QTest::mouseDClick(window, Qt::LeftButton, {}, APos);
  }
  QApplication::processEvents();
}

void UserWheel(TControl* AControl, QPoint APos, int ANotches) {
  QWindow* window = WindowAt(AControl, APos);
  if (!window) return;
  // Qt counts a wheel notch as 120 units: two notches give 240, and -1 gives -120, towards the
  // user.
  QWheelEvent wheel(APos, window->mapToGlobal(APos), QPoint(), QPoint(0, 120 * ANotches),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(window, &wheel);
  QApplication::processEvents();
}

void UserType(const char* AText) {
  for (const char* c = AText; *c; ++c) {
    // Looked up for each character, as a key may move the focus to another window. If none has it,
    // the rest is not typed.
    QWindow* window = QGuiApplication::focusWindow();
    ASSERT_NE(window, nullptr) << "no window has the focus";
    QTest::keyClick(window, *c);
  }
  QApplication::processEvents();
}

void UserKey(int AKey, int AModifiers) {
  QWindow* window = QGuiApplication::focusWindow();
  ASSERT_NE(window, nullptr) << "no window has the focus";
  QTest::keyClick(window, Qt::Key(AKey), Qt::KeyboardModifiers(AModifiers));
  QApplication::processEvents();
}

TControl* ToolButtonOf(TIDEEditorForm* AWindow, TBasicAction* AAction) {
  auto* action = static_cast<TAction*>(AAction);
  // The window's tool buttons carry their action's hint, or its caption when it has none.
  const String hint = action->Hint().isEmpty() ? action->Caption() : action->Hint();
  // Buttons are matched by hint text, not by action, so of two with the same hint the first in
  // toolbar order is returned.
  for (TToolBar* bar : {AWindow->ToolBar1, AWindow->ToolBar2, AWindow->ToolBar3,
                        AWindow->ToolBar4})
    for (int i = 0; i < bar->ButtonCount(); ++i)
      if (bar->Buttons(i)->Hint() == hint) return bar->Buttons(i);
  return nullptr;
}

QPoint Centre(int ALeft, int ATop, int ARight, int ABottom) {
  // Integer division drops the half: 0, 0, 5, 3 gives (2, 1).
  return QPoint((ALeft + ARight) / 2, (ATop + ABottom) / 2);
}

}  // namespace orv::idetest
