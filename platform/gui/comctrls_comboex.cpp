/*
 * Keeps the entries of a combo box as a collection of items with caption, images, indent and data,
 * and presents that collection to the inherited combo code as a string list. The string list owns
 * the collection and turns calls by index into changes of items. Changes travel back through the
 * collection's Notify and Update to the control, which either refreshes one row or resets the
 * widget's model. FResetPending links the start of such a reset to its end, and update blocks hold
 * the refresh back until a group of changes is complete.
 */
#include "platform/gui/comctrls_comboex.h"

#include "platform/gui/control_actions.h"
#include "platform/gui/imglist.h"
#include "platform/rtl/sysutils.h"

#include <QImage>
#include <algorithm>

namespace orv {

// ---- Items ---------------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TListControlItem, "ComCtrls",
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(ImageIndex, ImageIndex, SetImageIndex).Default(-1))

TListControlItem::TListControlItem(TCollection* Collection) : TCollectionItem(Collection) {}

// Writes the fields directly instead of through the setters, so that the copy ends in one change
// report. A source of another kind is left to the base class.
void TListControlItem::Assign(TPersistent* Source) {
  auto* other = Is<TListControlItem>(Source);
  if (!other) {
    TCollectionItem::Assign(Source);
    return;
  }
  FCaption = other->FCaption;
  FData = other->FData;
  FImageIndex = other->FImageIndex;
  Changed(false);
}

void TListControlItem::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  // Passing false reports this item alone, which lets the control refresh a single row instead of
  // resetting its model.
  Changed(false);
}

void TListControlItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

String TListControlItem::GetDisplayName() const {
  return FCaption.isEmpty() ? TCollectionItem::GetDisplayName() : FCaption;
}

ORV_IMPLEMENT_CLASS(TListControlItems, "ComCtrls")

TListControlItems::TListControlItems(TCustomListControl* Owner, TClass ItemClass)
    : TCollection(ItemClass), FOwner(Owner) {}

TPersistent* TListControlItems::GetOwner() const { return FOwner; }

// A null Item means the collection changed as a whole. With an owner that is not a
// TCustomComboBoxEx, nothing is reported.
void TListControlItems::Update(TCollectionItem* Item) {
  if (auto* combo = Is<TCustomComboBoxEx>(FOwner)) combo->ItemsExChanged(Item);
}

void TListControlItems::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  auto* combo = Is<TCustomComboBoxEx>(FOwner);
  if (!combo) return;
  combo->ItemsExChanging(Item, Action);
}

ORV_IMPLEMENT_PUBLISHED(TComboExItem, "ComCtrls",
  ORV_PROPERTY(Indent, Indent, SetIndent).Default(-1),
  ORV_PROPERTY(OverlayImageIndex, OverlayImageIndex, SetOverlayImageIndex).Default(-1),
  ORV_PROPERTY(SelectedImageIndex, SelectedImageIndex, SetSelectedImageIndex).Default(-1))

TComboExItem::TComboExItem(TCollection* Collection) : TListControlItem(Collection) {}

// The base Assign comes last because it sends the change report, and by then the fields of this
// class must be in place. A plain TListControlItem as the source still passes on its caption, data
// and image.
void TComboExItem::Assign(TPersistent* Source) {
  if (auto* other = Is<TComboExItem>(Source)) {
    FIndent = other->FIndent;
    FOverlayImageIndex = other->FOverlayImageIndex;
    FSelectedImageIndex = other->FSelectedImageIndex;
  }
  TListControlItem::Assign(Source);
}

void TComboExItem::SetIndent(int Value) {
  if (FIndent == Value) return;
  FIndent = Value;
  Changed(false);
}

void TComboExItem::SetOverlayImageIndex(int Value) {
  if (FOverlayImageIndex == Value) return;
  FOverlayImageIndex = Value;
  Changed(false);
}

void TComboExItem::SetSelectedImageIndex(int Value) {
  if (FSelectedImageIndex == Value) return;
  FSelectedImageIndex = Value;
  Changed(false);
}

ORV_IMPLEMENT_CLASS(TComboExItems, "ComCtrls")

TComboExItems::TComboExItems(TCustomListControl* Owner)
    : TListControlItems(Owner, TComboExItem::StaticClass()) {}

TComboExItem* TComboExItems::AddItem(const String& Caption, int ImageIndex,
                                     int SelectedImageIndex, int OverlayImageIndex, int Indent,
                                     void* Data) {
  // Without the update block the insertion and the setters would each report, and the widget would
  // be refreshed with a half-filled item.
  BeginUpdate();
  TComboExItem* item = Add();
  item->SetCaption(Caption);
  item->SetImageIndex(ImageIndex);
  item->SetSelectedImageIndex(SelectedImageIndex);
  item->SetOverlayImageIndex(OverlayImageIndex);
  item->SetIndent(Indent);
  item->SetData(Data);
  EndUpdate();
  return item;
}

// ---- Strings -------------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TComboBoxExStrings, "ComCtrls")

TComboBoxExStrings::TComboBoxExStrings(TCustomComboBoxEx* Owner)
    : TCustomComboBoxStrings(Owner), FItemsEx(new TComboExItems(Owner)) {}

// Only the csExCaseSensitive style changes the comparison; otherwise the inherited one decides.
int TComboBoxExStrings::CompareStrings(const String& S1, const String& S2) const {
  auto* box = static_cast<TCustomComboBoxEx*>(Control());
  if (box && box->StyleEx().Contains(csExCaseSensitive)) return AnsiCompareStr(S1, S2);
  return TCustomComboBoxStrings::CompareStrings(S1, S2);
}

TComboBoxExStrings::~TComboBoxExStrings() {
  // The strings own the collection. When the control is destroyed, its destructor has already
  // emptied it, so no items are left to report at this point.
  FItemsEx->Clear();
  delete FItemsEx;
}

void TComboBoxExStrings::SetItemsEx(TComboExItems* Value) { FItemsEx->Assign(Value); }

// The common range check for access by index. It counts on IndexError not returning, since the
// lookup follows directly.
TComboExItem* TComboBoxExStrings::CheckedItem(int Index) const {
  if (Index < 0 || Index >= FItemsEx->Count()) IndexError(Index);
  return FItemsEx->ComboItems(Index);
}

int TComboBoxExStrings::Count() const { return FItemsEx->Count(); }
String TComboBoxExStrings::Get(int Index) const { return CheckedItem(Index)->Caption(); }

TObject* TComboBoxExStrings::GetObject(int Index) const {
  // The object slot and the item's Data are the same pointer. Data given to AddItem as a void
  // pointer must therefore point to a TObject if it is to be read through here.
  return static_cast<TObject*>(CheckedItem(Index)->Data());
}

void TComboBoxExStrings::Put(int Index, const String& S) { CheckedItem(Index)->SetCaption(S); }

void TComboBoxExStrings::PutObject(int Index, TObject* AObject) {
  CheckedItem(Index)->SetData(AObject);
}

int TComboBoxExStrings::Add(const String& S) { return AddObject(S, nullptr); }

// A sorted list puts the caption after the ones that do not sort after it.
int TComboBoxExStrings::AddObject(const String& S, TObject* AObject) {
  // An unsorted list appends.
  int index = Count();
  if (FSortType == stText || FSortType == stBoth) {
    const String key = S.toCaseFolded();
    index = 0;
    // The scan stops at the first greater caption, so it needs a list already in order. Adding
    // "banana" to "apple", "Cherry" passes "apple", stops at "cherry" and gives index 1. Captions
    // differing only in case count as equal, and the newcomer goes after them.
    while (index < Count() && FItemsEx->ComboItems(index)->Caption().toCaseFolded() <= key)
      ++index;
  }
  FItemsEx->BeginUpdate();
  TComboExItem* item = FItemsEx->Insert(index);
  item->SetCaption(S);
  item->SetData(AObject);
  FItemsEx->EndUpdate();
  return index;
}

void TComboBoxExStrings::Insert(int Index, const String& S) {
  // An index equal to Count() is allowed and appends. The sort type is not consulted: the caption
  // goes where the caller says.
  if (Index < 0 || Index > Count()) IndexError(Index);
  FItemsEx->BeginUpdate();
  FItemsEx->Insert(Index)->SetCaption(S);
  FItemsEx->EndUpdate();
}

void TComboBoxExStrings::Delete(int Index) {
  // Called for its range check alone; the item it returns is not needed.
  CheckedItem(Index);
  FItemsEx->Delete(Index);
}

void TComboBoxExStrings::Clear() { FItemsEx->Clear(); }

void TComboBoxExStrings::Exchange(int Index1, int Index2) {
  // Both indexes are checked before anything moves, so a bad one leaves the order untouched.
  CheckedItem(Index1);
  CheckedItem(Index2);
  if (Index1 == Index2) return;
  const int low = std::min(Index1, Index2), high = std::max(Index1, Index2);
  FItemsEx->BeginUpdate();
  // Moving the upper item down pushes the lower one to low + 1, which is why the second move
  // starts there. Exchanging 1 and 3 in A B C D gives A D B C, then A D C B.
  FItemsEx->ComboItems(high)->SetIndex(low);
  FItemsEx->ComboItems(low + 1)->SetIndex(high);
  FItemsEx->EndUpdate();
}

void TComboBoxExStrings::Move(int CurIndex, int NewIndex) {
  // The target must be an existing position, so Count() is refused here although Insert accepts
  // it.
  CheckedItem(NewIndex);
  CheckedItem(CurIndex)->SetIndex(NewIndex);
}

// An update block on the strings becomes one on the collection, so changes made through either are
// held back together.
void TComboBoxExStrings::SetUpdateState(bool Updating) {
  if (Updating) FItemsEx->BeginUpdate();
  else FItemsEx->EndUpdate();
}

void TComboBoxExStrings::SetSortType(TSortType Value) {
  if (FSortType == Value) return;
  FSortType = Value;
  // Switching sorting off leaves the items in their present order.
  if (Value != stText && Value != stBoth) return;
  // A stable insertion sort by index moves: the collection keeps its own items.
  FItemsEx->BeginUpdate();
  // Items before i are already in order. For "c", "a", "b", the first pass moves "a" to 0, giving
  // a c b, and the second moves "b" to 1, giving a b c. The strict comparison keeps equal captions
  // in their former order.
  for (int i = 1; i < Count(); ++i) {
    const String key = FItemsEx->ComboItems(i)->Caption().toCaseFolded();
    int j = i;
    while (j > 0 && FItemsEx->ComboItems(j - 1)->Caption().toCaseFolded() > key) --j;
    if (j != i) FItemsEx->ComboItems(i)->SetIndex(j);
  }
  FItemsEx->EndUpdate();
}

// ---- The control ---------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TCustomComboBoxEx, "ComCtrls")
ORV_IMPLEMENT_PUBLISHED(TComboBoxEx, "ComCtrls",
  ORV_PROPERTY(AutoCompleteOptions, AutoCompleteOptions, SetAutoCompleteOptions)
      .Default(TAutoCompleteOptions{acoAutoAppend}),
  ORV_PROPERTY(ItemsEx, ItemsEx, SetItemsEx),
  ORV_PROPERTY(Style, Style, SetStyle).Default(csExDropDown),
  ORV_PROPERTY(StyleEx, StyleEx, SetStyleEx).Default(TComboBoxExStyles{}),
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(DropDownCount, DropDownCount, SetDropDownCount).Default(8),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(ItemIndex, ItemIndex, SetItemIndex).Default(-1),
  ORV_PROPERTY(MaxLength, MaxLength, SetMaxLength).Default(0),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(Text, Text, SetText),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnChange, OnChange, OnChange),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnCloseUp, OnCloseUp, OnCloseUp),
  ORV_PROPERTY(OnDblClick, OnDblClick, OnDblClick),
  ORV_PROPERTY(OnDropDown, OnDropDown, OnDropDown),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnKeyDown, OnKeyDown, OnKeyDown),
  ORV_PROPERTY(OnKeyPress, OnKeyPress, OnKeyPress),
  ORV_PROPERTY(OnKeyUp, OnKeyUp, OnKeyUp),
  ORV_PROPERTY(OnSelect, OnSelect, OnSelect),
  // The images after the items, so that loading finds the items to picture.
  ORV_PROPERTY(Images, Images, SetImages),
  ORV_DRAG_PROPERTIES)

TClass TCustomComboBoxEx::GetActionLinkClass() const {
  return ActionLinkClass<TComboBoxExActionLink>();
}

TCustomComboBoxEx::TCustomComboBoxEx(TComponent* AOwner)
    : TCustomCombo(AOwner), FImageChangeLink(new TChangeLink) {
  // The plain strings the base made give way to the strings over the collection.
  delete FItems;
  FItems = new TComboBoxExStrings(this);
  FImageChangeLink->OnChange = Bind<&TCustomComboBoxEx::ImageListChange>(this);
}

TCustomComboBoxEx::~TCustomComboBoxEx() {
  // The images go first, while the change link that ties them to this control still exists; the
  // link itself is deleted last.
  SetImages(nullptr);
  DestroyHandle();
  // The collection reports to this control while it empties: do it while the control is whole.
  ItemsEx()->Clear();
  delete FImageChangeLink;
}

// The cast holds because the constructor replaces FItems with a TComboBoxExStrings. Whoever
// assigns FItems must keep that type.
TComboExItems* TCustomComboBoxEx::ItemsEx() const {
  return static_cast<TComboBoxExStrings*>(FItems)->ItemsEx();
}

void TCustomComboBoxEx::SetItemsEx(TComboExItems* Value) { ItemsEx()->Assign(Value); }

void TCustomComboBoxEx::SetImages(TCustomImageList* Value) {
  // A false result means there is nothing to refresh.
  if (!ReplaceImageList(FImages, Value, FImageChangeLink, this)) return;
  ImageListChange(nullptr);
}

void TCustomComboBoxEx::ImageListChange(TObject*) {
  if (ComponentState().Contains(csDestroying)) return;
  PushOptions();
  // Any row may show a picture from the list, so the null item asks for a full model reset instead
  // of the refresh of one row.
  ItemsExChanged(nullptr);
}

void TCustomComboBoxEx::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomCombo::Notification(AComponent, Operation);
  // The image list is being freed elsewhere; dropping it here keeps FImages from pointing at a
  // dead object.
  if (Operation == opRemove && AComponent == FImages) SetImages(nullptr);
}

void TCustomComboBoxEx::SetStyle(TComboBoxExStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  // Without an editable field the text can only be the chosen item's caption, or empty when none
  // is chosen. During loading this is skipped, since items and index may not have been read yet.
  if (!IsEditable() && !ComponentState().Contains(csLoading))
    SetText(FItemIndex >= 0 ? ItemText(FItemIndex) : String());
  PushOptions();
}

void TCustomComboBoxEx::SetStyleEx(TComboBoxExStyles Value) {
  if (FStyleEx == Value) return;
  FStyleEx = Value;
  PushOptions();
}

void TCustomComboBoxEx::SetAutoCompleteOptions(TAutoCompleteOptions Value) {
  if (FAutoCompleteOptions == Value) return;
  FAutoCompleteOptions = Value;
  PushOptions();
}

String TCustomComboBoxEx::ItemText(int Index) const {
  // There is no range check here, so the caller must pass the index of an existing item.
  return ItemsEx()->ComboItems(Index)->Caption();
}

// The chosen item shows its selected image where it has one; the item's overlay goes over it.
QImage TCustomComboBoxEx::ItemImage(int Index) const {
  // A missing list, item or image yields a null QImage, not an error.
  if (!FImages || Index < 0 || Index >= ItemsEx()->Count()) return {};
  TComboExItem* item = ItemsEx()->ComboItems(Index);
  int image = item->ImageIndex();
  // With ImageIndex 2 and SelectedImageIndex 5 the item shows 5 while chosen and 2 otherwise; a
  // negative selected index keeps 2.
  if (Index == FItemIndex && item->SelectedImageIndex() >= 0) image = item->SelectedImageIndex();
  if (image < 0 || image >= FImages->Count()) return {};
  const int overlay = item->OverlayImageIndex();
  // The default overlay of -1, like any value outside 0 to 255, leaves the plain image.
  return overlay >= 0 && overlay < 256 ? FImages->OverlaidImage(image, TOverlay(overlay))
                                       : FImages->Image(image);
}

int TCustomComboBoxEx::ItemIndent(int Index) const {
  if (Index < 0 || Index >= ItemsEx()->Count()) return 0;
  // Each indent level counts 10, so 3 gives 30, while the default of -1 is raised to 0.
  return std::max(ItemsEx()->ComboItems(Index)->Indent(), 0) * 10;
}

// Adding or removing an item resets the widget's model: begun here, ended by the collection's
// change report that follows (at the end of an update block).
void TCustomComboBoxEx::ItemsExChanging(TCollectionItem* Item, TCollectionNotification Action) {
  if (ComponentState().Contains(csDestroying)) return;
  if (Action != cnDeleting && !ComponentState().Contains(csLoading)) {
    const int index = Item->Index();
    // Keeps the selection on the same item: with index 4 chosen, extracting item 2 makes it 3, and
    // extracting item 4 itself leaves nothing chosen.
    if (Action == cnExtracting) {
      if (FItemIndex == index) FItemIndex = -1;
      else if (FItemIndex > index) --FItemIndex;
    }
  }
  // Several items may come or go before the closing report, but the reset may begin only once, or
  // its begin and end would no longer pair up.
  if (!FResetPending) ItemsChanging(mcBeginReset);
  FResetPending = true;
}

void TCustomComboBoxEx::ItemsExChanged(TCollectionItem* Item) {
  if (ComponentState().Contains(csDestroying)) return;
  // The short way: one existing item changed, with no reset begun and no update block open, so its
  // row alone is refreshed.
  if (!FResetPending && Item && ItemsEx()->UpdateCount() == 0 && Item->Index() >= 0 &&
      Item->Index() < GetCount()) {
    ItemChanged(Item->Index());
    // A box without an editable field shows the chosen caption as its text, so a renamed item must
    // carry over.
    if (Item->Index() == FItemIndex && !IsEditable()) FText = ItemText(FItemIndex);
    PushSelection();
    return;
  }
  // Inside an update block the pending state is kept; the report at the end of the block comes
  // back here to finish.
  if (ItemsEx()->UpdateCount() > 0) return;
  // A change of the whole list, such as new images, arrives without an earlier ItemsExChanging.
  // The reset is begun here so that its end has a partner.
  if (!FResetPending) ItemsChanging(mcBeginReset);
  FResetPending = false;
  if (!FUpdatingItems) NotifyModel(mcEndReset);
  // Items may have gone from the end of the list, leaving the index past it. While loading, the
  // index is left alone, as the items it refers to may still follow.
  if (!ComponentState().Contains(csLoading) && FItemIndex >= GetCount()) FItemIndex = -1;
  PushSelection();
}

void RegisterComboBoxEx() {
  static bool done = false;
  if (done) return;
  // Set before the calls below, so a repeated or nested call returns at once.
  done = true;
  RegisterImageLists();
  RegisterStdListControls();
  RegisterClasses({TComboBoxEx::StaticClass(), TComboExItem::StaticClass()});
}

}  // namespace orv
