#pragma once
// What the Menus library adds for scripts: the two-byte shift mask, the separator item and the
// separators a script asks for, hot-key texts, the item enumerator and the unit's exception
// class as scripts name it.

#include "bindings/libraries/sysutils_platform.h"
#include "platform/gui/controls.h"
#include "platform/gui/menus.h"

namespace orv {

class TMenuItem;

namespace menusobj {
ORV_SCRIPT_EXCEPTION(EMenuError, sysobj::Exception)

// Walks an item's sub-items in order; the script frees it.
class TMenuItemEnumerator : public TObject {
  ORV_CLASS(TMenuItemEnumerator, TObject)
public:
  explicit TMenuItemEnumerator(TMenuItem* AMenuItem) : FMenuItem(AMenuItem) {}
  TMenuItem* GetCurrent() const;
  bool MoveNext();

private:
  TMenuItem* FMenuItem;
  int FIndex = -1;
};
}  // namespace menusobj

namespace binding {

// The shift state of a two-byte mask (members 0 to 15).
inline TShiftState ShiftState16(int32_t AMask) { return TShiftState::FromBits(uint16_t(AMask)); }
// A new separator item without owner; the script owns it until it adds it to a menu.
TMenuItem* NewLine();
// A separator at the top or bottom of AItem's sub-items, or right before or after ABeside (one
// of them: EMenuError otherwise); one already there is used. The separator's index.
int NewTopLine(TMenuItem* AItem);
int NewBottomLine(TMenuItem* AItem);
int InsertNewLineBefore(TMenuItem* AItem, TMenuItem* ABeside);
int InsertNewLineAfter(TMenuItem* AItem, TMenuItem* ABeside);
// Hides the separators that separate nothing (first, last, or after another) and shows the
// others; whether any changed.
bool RethinkLines(TMenuItem* AItem);
// The platform's hot-key character and the characters automatic hot keys are chosen from.
using orv::GetHotkey;
inline String& ValidMenuHotkeys = orv::ValidMenuHotkeys;

}  // namespace binding
}  // namespace orv
