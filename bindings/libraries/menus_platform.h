#pragma once
// What the Menus library adds for scripts: the two-byte shift mask, the separator item, hot-key
// texts and the unit's exception class as scripts name it.

#include "bindings/libraries/sysutils_platform.h"
#include "platform/gui/controls.h"

namespace orv {

class TMenuItem;

namespace menusobj {
ORV_SCRIPT_EXCEPTION(EMenuError, sysobj::Exception)
}  // namespace menusobj

namespace binding {

// The shift state of a two-byte mask (members 0 to 15).
inline TShiftState ShiftState16(int32_t AMask) { return TShiftState::FromBits(uint16_t(AMask)); }
// A new separator item without owner; the script owns it until it adds it to a menu.
TMenuItem* NewLine();
// The character after the hot-key prefix "&" ("&&" is a plain ampersand), or "".
String GetHotkey(const String& AText);
// The characters the automatic hot keys are chosen from.
extern String ValidMenuHotkeys;

}  // namespace binding
}  // namespace orv
