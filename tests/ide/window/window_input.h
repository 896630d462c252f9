#pragma once
// Synthesized mouse input on a control's window, as the user gives it.

#include <QPoint>

namespace orv {
class TWinControl;
}

namespace orv::idetest {

void MousePress(TWinControl* AControl, QPoint APos);
void MouseMove(TWinControl* AControl, QPoint APos, bool AHeld = true);
void MouseRelease(TWinControl* AControl, QPoint APos);
void MouseClick(TWinControl* AControl, QPoint APos);
void MouseDoubleClick(TWinControl* AControl, QPoint APos);
void Drag(TWinControl* AControl, QPoint AFrom, QPoint ATo);

}  // namespace orv::idetest
