#pragma once
// The common-control routines of the platform's unit: here every control class is there from the
// start (they are our own widgets), so initialising one always succeeds and the version is the
// newest that the unit names.

#include <cstdint>

namespace orv {

class TCollection;
class TToolButton;
class TWinControl;

// The version number of the common controls: major in the high word, minor in the low word.
constexpr int32_t ComCtlVersionIE6 = 0x00060000;

// Whether the control classes named by the ICC_ flags in CC can be used (always).
bool InitCommonControl(int32_t CC);
// As InitCommonControl, raising EComponentError where that fails.
void CheckCommonControl(int32_t CC);
int32_t GetComCtlVersion();
// Drops down ToolButton's menu when it has one (nothing for nil).
void CheckToolMenuDropdown(TToolButton* ToolButton);
// Puts the items in the other order: how a bar of panels, sections or bands is mirrored.
void ReverseItems(TCollection* Items);
// Mirrors what the bar's child controls hold, at every level (FlipChildren with AllLevels).
void FlipNestedChildren(TWinControl* Bar);

}  // namespace orv
