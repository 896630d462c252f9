/*
 * Shows a list just under its anchor within a host window, or above it when only that side has
 * room.
 */
#include "platform/gui/dropdown.h"

#include "platform/gui/controls.h"

namespace orv {

// Leaves the focus where it is while the list shows (dropdown_qt.cpp).
void KeepFocusAway(TWinControl* Control);

void ShowDropDown(TWinControl* List, TControl* Anchor, TWinControl* Host, int Left, int Width,
                  int Height) {
  const TPoint at = Anchor->ClientToParent(Point(Left, Anchor->Height()), Host);
  List->SetParent(Host);
  List->SetBounds(at.X, at.Y, Width, Height);
  const int height = List->Height();
  // Goes above only if it fits there whole, else stays below: at.Y 300, anchor 20, list 100, host
  // 350 gives 400 > 350, so top 180.
  if (at.Y + height > Host->ClientHeight() && at.Y - Anchor->Height() - height >= 0)
    List->SetTop(at.Y - Anchor->Height() - height);
  KeepFocusAway(List);
  List->BringToFront();
  List->SetVisible(true);
}

}  // namespace orv
