#pragma once
// Drop-down lists that controls open under themselves (a grid's cell editor, a lookup box).

namespace orv {

class TControl;
class TWinControl;

// Shows List as Anchor's drop-down on Host (its form, so that the list may reach past Anchor's
// parent): under Anchor, or over it when there is no room below, Left pixels right of Anchor's
// left edge, Width wide and Height high (0: the height List takes for itself). The list never
// takes the focus from Anchor.
void ShowDropDown(TWinControl* List, TControl* Anchor, TWinControl* Host, int Left, int Width,
                  int Height);

}  // namespace orv
