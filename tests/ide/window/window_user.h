#pragma once
// Input through the window system, the way a user's reaches the program: mouse events go to
// the top-level window under them and keys to the focused window, so a window that a modal one
// blocks gets nothing, and what has no focus gets no keys.

#include <QPoint>

namespace orv {
class TBasicAction;
class TControl;
class TIDEEditorForm;
}

namespace orv::idetest {

void UserClick(TControl* AControl, QPoint APos);
void UserRightClick(TControl* AControl, QPoint APos);
void UserDoubleClick(TControl* AControl, QPoint APos);
// Wheel notches (positive away from the user) with the mouse at APos.
void UserWheel(TControl* AControl, QPoint APos, int ANotches);
// The text as key presses to the window that has the focus.
void UserType(const char* AText);
void UserKey(int AKey, int AModifiers = 0);
// The IDE window's tool button of the action (nullptr when it has none).
TControl* ToolButtonOf(TIDEEditorForm* AWindow, TBasicAction* AAction);
// The centre of a rectangle given as left, top, right, bottom.
QPoint Centre(int ALeft, int ATop, int ARight, int ABottom);

}  // namespace orv::idetest
