// The Menus wrappers that are not mechanical.

#include "bindings/menus_library.h"

namespace orv {

namespace menusobj {
ORV_IMPLEMENT_CLASS(EMenuError, "Menus")
}  // namespace menusobj

namespace binding {

String ValidMenuHotkeys = QStringLiteral("1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ");

TMenuItem* NewLine() {
  auto* item = new TMenuItem(nullptr);
  item->SetCaption(cLineCaption);
  return item;
}

String GetHotkey(const String& AText) {
  for (qsizetype i = 0; i + 1 < AText.size(); ++i) {
    if (AText[i] != u'&') continue;
    if (AText[i + 1] != u'&') return String(AText[i + 1]);
    ++i;
  }
  return String();
}

}  // namespace binding

// Key and Shift go back as the platform split the short-cut: the key code and the shift mask.
void TatMenusLibrary::__ShortCutToKey(TatVirtualMachine* M) {
  const TShortCut shortCut = TShortCut(uint16_t(binding::ArgInteger(M, 0)));
  uint16_t key = uint16_t(binding::ArgInteger(M, 1));
  TShiftState shift = binding::ShiftState16(binding::ArgInteger(M, 2));
  ShortCutToKey(shortCut, key, shift);
  M->SetInputArg(1, Variant(int32_t(key)));
  M->SetInputArg(2, binding::SetResult(shift));
}

}  // namespace orv
