// The Menus wrappers that are not mechanical.

#include "bindings/menus_library.h"

namespace orv {

namespace menusobj {
ORV_IMPLEMENT_CLASS(EMenuError, "Menus")
ORV_IMPLEMENT_CLASS(TMenuItemEnumerator, "Menus")

// Past the last item there is no current one (nil), as after a failed MoveNext.
TMenuItem* TMenuItemEnumerator::GetCurrent() const {
  return FIndex >= 0 && FIndex < FMenuItem->Count() ? FMenuItem->Items(FIndex) : nullptr;
}

bool TMenuItemEnumerator::MoveNext() {
  if (FIndex < FMenuItem->Count()) ++FIndex;
  return FIndex < FMenuItem->Count();
}
}  // namespace menusobj

namespace binding {

TMenuItem* NewLine() {
  auto* item = new TMenuItem(nullptr);
  item->SetCaption(cLineCaption);
  return item;
}

namespace {

// A separator at Index of AItem's sub-items, unless one is there already.
int LineAt(TMenuItem* AItem, int AIndex) {
  if (AIndex < AItem->Count() && AItem->Items(AIndex)->IsLine()) return AIndex;
  AItem->Insert(AIndex, NewLine());
  return AIndex;
}

int IndexOfSubItem(TMenuItem* AItem, TMenuItem* ABeside) {
  const int index = AItem->IndexOf(ABeside);
  if (index < 0) throw EMenuError(QStringLiteral("Sub-menu is not in menu"));
  return index;
}

}  // namespace

int NewTopLine(TMenuItem* AItem) { return LineAt(AItem, 0); }

int NewBottomLine(TMenuItem* AItem) {
  const int count = AItem->Count();
  if (count > 0 && AItem->Items(count - 1)->IsLine()) return count - 1;
  return LineAt(AItem, count);
}

int InsertNewLineBefore(TMenuItem* AItem, TMenuItem* ABeside) {
  const int index = IndexOfSubItem(AItem, ABeside);
  if (index > 0 && AItem->Items(index - 1)->IsLine()) return index - 1;
  return LineAt(AItem, index);
}

int InsertNewLineAfter(TMenuItem* AItem, TMenuItem* ABeside) {
  return LineAt(AItem, IndexOfSubItem(AItem, ABeside) + 1);
}

bool RethinkLines(TMenuItem* AItem) {
  bool changed = false;
  auto show = [&](TMenuItem* ALine, bool AVisible) {
    if (ALine->Visible() == AVisible) return;
    ALine->SetVisible(AVisible);
    changed = true;
  };
  bool itemBefore = false;
  TMenuItem* pending = nullptr;  // a separator shown only when an item follows it
  for (int i = 0; i < AItem->Count(); ++i) {
    TMenuItem* item = AItem->Items(i);
    if (item->IsLine()) {
      if (itemBefore && !pending) pending = item;
      else show(item, false);
    } else if (item->Visible()) {
      if (pending) show(pending, true);
      pending = nullptr;
      itemBefore = true;
    }
  }
  if (pending) show(pending, false);
  return changed;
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
