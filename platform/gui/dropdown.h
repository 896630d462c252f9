#pragma once
// Drop-down lists that controls open under themselves (a grid's cell editor, a lookup box), and
// pop-up windows of their own (an editor's completion list and parameter hint).

#include "platform/rtl/geometry.h"

namespace orv {

class TControl;
class TWinControl;

// Shows List as Anchor's drop-down on Host (its form, so that the list may reach past Anchor's
// parent): under Anchor, or over it when there is no room below, Left pixels right of Anchor's
// left edge, Width wide and Height high (0: the height List takes for itself). The list never
// takes the focus from Anchor.
void ShowDropDown(TWinControl* List, TControl* Anchor, TWinControl* Host, int Left, int Width,
                  int Height);

// Shows Window, a control without a parent, as a pop-up window at Bounds (screen coordinates):
// frameless, over the other windows, and never taking the focus, so that the keys stay with
// Opener, the control that opened it. Neither Opener's edges nor its form's cut it off, and it
// takes the mouse while Opener's form does, modal or not.
void ShowPopupWindow(TWinControl* Window, TWinControl* Opener, const TRect& Bounds);
// Hides a pop-up window shown so.
void HidePopupWindow(TWinControl* Window);

}  // namespace orv
