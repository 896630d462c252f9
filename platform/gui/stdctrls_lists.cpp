/*
 * Keeps the items, selection and text of list boxes and combo boxes, and passes every change on to
 * the widget. An edit to an item list calls the control twice: ItemsChanging before the stored
 * items change, then ItemsInserted, ItemsRemoved or ItemsReset after, where the control moves its
 * index and selection flags and closes the model notification. State set by program goes out
 * through PushOptions, PushSelection and PushText, while the user's choices and typing in a combo
 * box come back through WidgetItemChosen and WidgetTextChanged. A virtual list box stores no
 * strings and asks its events for each one instead. While a form is loading, index and text are
 * kept as read, and Loaded reconciles them with the items.
 */
#include "platform/gui/stdctrls_lists.h"

#include "platform/classes/interfaces.h"
#include "platform/classes/lists.h"
#include "platform/classes/streams.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/scope_guard.h"

#include <algorithm>

namespace orv {

namespace {
// A memo streams its lines and a list box its items (IStreamPersist), so that a file link can
// load and save them.
const TStreamPersistMethods MemoLines{
    [](TObject* Self, TStream* Stream) {
      static_cast<TCustomMemo*>(Self)->Lines()->LoadFromStream(Stream);
    },
    [](TObject* Self, TStream* Stream) {
      static_cast<TCustomMemo*>(Self)->Lines()->SaveToStream(Stream);
    }};
const TStreamPersistMethods ListBoxItems{
    [](TObject* Self, TStream* Stream) {
      static_cast<TCustomListBox*>(Self)->Items()->LoadFromStream(Stream);
    },
    [](TObject* Self, TStream* Stream) {
      static_cast<TCustomListBox*>(Self)->Items()->SaveToStream(Stream);
    }};
// The initializer runs for its side effect, during static initialization. Because of the &&, the
// list box is registered only if the memo's registration returned true.
[[maybe_unused]] const bool TextHoldersPersist =
    RegisterImplementation(&IStreamPersistTypeInfo, TCustomMemo::StaticClass(), &MemoLines) &&
    RegisterImplementation(&IStreamPersistTypeInfo, TCustomListBox::StaticClass(), &ListBoxItems);
}  // namespace

ORV_IMPLEMENT_EVENT(TDrawItemEvent, "Control", "Index", "Rect", "State")
ORV_IMPLEMENT_EVENT(TMeasureItemEvent, "Control", "Index", "Height")
ORV_IMPLEMENT_EVENT(TLBGetDataEvent, "Control", "Index", "Data")
ORV_IMPLEMENT_EVENT(TLBGetDataObjectEvent, "Control", "Index", "DataObject")
ORV_IMPLEMENT_EVENT(TLBFindDataEvent, "Control", "FindString")

// ---- Item lists ----------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TListControlStrings, "StdCtrls")
ORV_IMPLEMENT_CLASS(TListBoxStrings, "StdCtrls")
ORV_IMPLEMENT_CLASS(TCustomComboBoxStrings, "StdCtrls")

TListControlStrings::TListControlStrings(TCustomListControl* Control) : FControl(Control) {}

int TListControlStrings::Count() const { return int(FItems.size()); }

// Callers index FItems straight after this check, so they rely on IndexError not returning.
void TListControlStrings::CheckIndex(int Index) const {
  if (Index < 0 || Index >= int(FItems.size())) IndexError(Index);
}

String TListControlStrings::Get(int Index) const {
  CheckIndex(Index);
  return FItems[size_t(Index)].Text;
}

TObject* TListControlStrings::GetObject(int Index) const {
  CheckIndex(Index);
  return FItems[size_t(Index)].Object;
}

// Binary search, so the items must already be in AnsiCompareText order. upper_bound puts a new
// string after its equals: with "apple" and "Pear" stored, "APPLE" gets position 1, and equal
// texts keep the order in which they were added.
int TListControlStrings::SortedPosition(const String& S) const {
  const auto it = std::upper_bound(
      FItems.begin(), FItems.end(), S,
      [](const String& a, const TItem& b) { return AnsiCompareText(a, b.Text) < 0; });
  return int(it - FItems.begin());
}

int TListControlStrings::Add(const String& S) { return AddObject(S, nullptr); }

int TListControlStrings::AddObject(const String& S, TObject* AObject) {
  // The result is the place where the item really landed, which in a sorted list need not be the
  // end.
  const int index = FControl && FControl->Sorted() ? SortedPosition(S) : int(FItems.size());
  InsertItem(index, S, AObject);
  return index;
}

// As the platform's list windows do, Insert puts the string where asked even in a sorted list.
void TListControlStrings::Insert(int Index, const String& S) {
  if (Index < 0 || Index > int(FItems.size())) IndexError(Index);
  InsertItem(Index, S, nullptr);
}

// The caller has checked Index, which may equal the item count to append. The control hears of the
// insertion before the vector changes and again afterwards, so the model is never told of rows
// that are already there; keep the three steps in this order.
void TListControlStrings::InsertItem(int Index, const String& S, TObject* AObject) {
  if (FControl) FControl->ItemsChanging(TCustomListControl::mcBeginInsert, Index, 1);
  FItems.insert(FItems.begin() + Index, TItem{S, AObject});
  if (FControl) FControl->ItemsInserted(Index, 1);
}

// Removes the string and the pointer to its object; the object itself is not freed.
void TListControlStrings::Delete(int Index) {
  CheckIndex(Index);
  if (FControl) FControl->ItemsChanging(TCustomListControl::mcBeginRemove, Index, 1);
  FItems.erase(FItems.begin() + Index);
  if (FControl) FControl->ItemsRemoved(Index, 1);
}

void TListControlStrings::Clear() {
  // An empty list sends no reset, so a combo box's text is not emptied by this path;
  // TCustomCombo::Clear empties the text itself for that reason.
  if (FItems.empty()) return;
  if (FControl) FControl->ItemsChanging(TCustomListControl::mcBeginReset);
  FItems.clear();
  if (FControl) FControl->ItemsReset();
}

// Replaces the text in place: the attached object, the position and the control's index stay as
// they are, and one row is reported as changed.
void TListControlStrings::Put(int Index, const String& S) {
  CheckIndex(Index);
  FItems[size_t(Index)].Text = S;
  if (FControl) FControl->ItemChanged(Index);
}

// No notification, since the object is not part of the text that the default drawing shows.
void TListControlStrings::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  FItems[size_t(Index)].Object = AObject;
}

// Index and selection flags belong to positions and do not follow the two items. With item 0
// chosen, exchanging 0 and 2 leaves position 0 chosen, now with the other text.
void TListControlStrings::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FItems[size_t(Index1)], FItems[size_t(Index2)]);
  if (FControl) {
    FControl->ItemChanged(Index1);
    FControl->ItemChanged(Index2);
  }
}

// Reordering is reported as a full reset, so the control loses its index and selection flags;
// TCustomComboBox::SetSorted saves and restores its choice around this call.
void TListControlStrings::SortItems() {
  if (FControl) FControl->ItemsChanging(TCustomListControl::mcBeginReset);
  // Each text folded once, not at every comparison: the order AnsiCompareText gives.
  std::vector<std::pair<String, TItem>> keyed;
  keyed.reserve(FItems.size());
  // The folded key is complete before the pair's constructor moves the item, as std::move alone
  // moves nothing. FItems keeps its size, with moved-from elements that the loop below fills
  // again.
  for (TItem& item : FItems) keyed.emplace_back(item.Text.toCaseFolded(), std::move(item));
  // Stable, so items whose texts differ only in case keep their relative order.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
  for (size_t i = 0; i < keyed.size(); ++i) FItems[i] = std::move(keyed[i].second);
  if (FControl) FControl->ItemsReset();
}

void TListControlStrings::SetUpdateState(bool Updating) {
  if (FControl) FControl->ItemsUpdating(Updating);
}

namespace {
// Gives null for an ordinary list box as well as for another kind of control, and the callers then
// fall back on the stored items.
const TCustomListBox* VirtualListBox(TCustomListControl* Control) {
  auto* box = Is<TCustomListBox>(Control);
  return box && box->IsVirtual() ? box : nullptr;
}
}  // namespace

int TListBoxStrings::Count() const {
  if (auto* box = VirtualListBox(Control())) return box->GetCount();
  return TListControlStrings::Count();
}

// In a virtual box the index is checked against the count set by program, so OnData is not asked
// for an item outside it.
String TListBoxStrings::Get(int Index) const {
  if (auto* box = VirtualListBox(Control())) {
    if (Index < 0 || Index >= box->GetCount()) IndexError(Index);
    return box->DoGetData(Index);
  }
  return TListControlStrings::Get(Index);
}

TObject* TListBoxStrings::GetObject(int Index) const {
  if (auto* box = VirtualListBox(Control())) {
    if (Index < 0 || Index >= box->GetCount()) IndexError(Index);
    return box->DoGetDataObject(Index);
  }
  return TListControlStrings::GetObject(Index);
}

// ---- TCustomListControl --------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TCustomListControl, "Controls")
ORV_IMPLEMENT_CLASS(TCustomMultiSelectListControl, "Controls")

TCustomListControl::TCustomListControl(TComponent* AOwner)
    : TWinControl(AOwner), FItems(nullptr), FCanvas(new TControlCanvas) {
  FCanvas->SetControl(this);
  // The selection reports clicks, not the mouse messages; there is no caption.
  FControlStyle.Exclude(csClickEvents);
  FControlStyle.Exclude(csSetCaption);
  InitColor(clWindow, false);
  Brush()->SetColor(clWindow);
  SetTabStop(true);
}

TCustomListControl::~TCustomListControl() {
  // The widget goes first, because painting an item needs the canvas and the items that are
  // deleted next.
  DestroyHandle();
  delete FItems;
  delete FCanvas;
}

TStrings* TCustomListControl::Items() const { return FItems; }
// The list object stays the same and only takes over the contents of Value, so pointers obtained
// from Items remain valid.
void TCustomListControl::SetItems(TStrings* Value) { FItems->Assign(Value); }
TCanvas* TCustomListControl::Canvas() const { return FCanvas; }
int TCustomListControl::GetCount() const { return FItems->Count(); }
String TCustomListControl::ItemText(int Index) const { return FItems->Strings(Index); }

void TCustomListControl::SetItemIndex(int Value) {
  // During loading the items may not be there yet, so checking the index now could throw away a
  // good one; Loaded checks it later.
  if (!ComponentState().Contains(csLoading)) Value = ValidIndex(Value);
  if (FItemIndex == Value) return;
  FItemIndex = Value;
  PushSelection();
}

void TCustomListControl::Loaded() {
  TWinControl::Loaded();
  // A list of strings read its index before its items (a list view keeps items of its own).
  if (!FItems) return;
  const int index = FItemIndex;
  // An index of -2 makes the equality test in SetItemIndex fail, so the index that was read is
  // validated and pushed even if it turns out unchanged.
  FItemIndex = -2;
  SetItemIndex(index);
}

void TCustomListControl::AddItem(const String& Item, TObject* AObject) {
  FItems->AddObject(Item, AObject);
}

void TCustomListControl::Clear() { FItems->Clear(); }
void TCustomListControl::ClearSelection() { SetItemIndex(-1); }

void TCustomListControl::DeleteSelected() {
  if (FItemIndex >= 0) FItems->Delete(FItemIndex);
}

// The destination gets the same object pointer, not a copy of the object.
void TCustomListControl::CopySelection(TCustomListControl* Destination) {
  if (FItemIndex >= 0 && Destination)
    Destination->AddItem(FItems->Strings(FItemIndex), FItems->Objects(FItemIndex));
}

// The copy has to come first: deleting the item sets the index to -1, and nothing would be left to
// copy.
void TCustomListControl::MoveSelection(TCustomListControl* Destination) {
  CopySelection(Destination);
  DeleteSelected();
}

// Turning sorting off leaves the items in their present order; only later additions go to the end.
void TCustomListControl::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  if (Value && FItems) FItems->SortItems();
}

void TCustomListControl::SetItemHeight(int Value) {
  if (Value <= 0 || FItemHeight == Value) return;
  FItemHeight = Value;
  // The empty reset pair makes the model start afresh with the new height. During an update the
  // model is already inside a reset, which ItemsUpdating closes.
  if (!FUpdatingItems) {
    NotifyModel(mcBeginReset);
    NotifyModel(mcEndReset);
  }
  ItemHeightChanged();
}

// While loading, the index read before the items is kept as read.
void TCustomListControl::ItemsInserted(int Index, int Count) {
  // Keeps the same item chosen when others are put before it. With index 3, inserting one item at
  // 3 gives 4, while inserting at 4 leaves 3. An index of -1 is below any insertion point and
  // stays.
  if (FItemIndex >= Index && !ComponentState().Contains(csLoading)) FItemIndex += Count;
  if (!FUpdatingItems) NotifyModel(mcEndInsert, Index, Count);
}

void TCustomListControl::ItemsRemoved(int Index, int Count) {
  if (!ComponentState().Contains(csLoading)) {
    // Removing one item at 2 turns index 5 into 4, turns index 2 into -1 as the chosen item is
    // gone, and leaves index 1 alone.
    if (FItemIndex >= Index + Count) FItemIndex -= Count;
    else if (FItemIndex >= Index) FItemIndex = -1;
  }
  if (!FUpdatingItems) NotifyModel(mcEndRemove, Index, Count);
}

void TCustomListControl::ItemsReset() {
  if (!ComponentState().Contains(csLoading)) FItemIndex = -1;
  if (!FUpdatingItems) NotifyModel(mcEndReset);
  PushSelection();
}

// Between BeginUpdate and EndUpdate the model already stands inside one reset, so the single begin
// and end notices are held back here and in the methods that close them.
void TCustomListControl::ItemsChanging(TModelChange Change, int Index, int Count) {
  if (!FUpdatingItems) NotifyModel(Change, Index, Count);
}

void TCustomListControl::ItemChanged(int Index) {
  if (!FUpdatingItems) NotifyModel(mcChanged, Index, 1);
}

// Many changes between BeginUpdate and EndUpdate reach the widget as one.
void TCustomListControl::ItemsUpdating(bool Updating) {
  if (FUpdatingItems == Updating) return;
  // The flag silences the notices of single changes, so the two that frame the batch go straight
  // to NotifyModel. Index and selection flags are still adjusted at each change; only the widget
  // hears of it late, which is why the selection is pushed at the end.
  FUpdatingItems = Updating;
  NotifyModel(Updating ? mcBeginReset : mcEndReset);
  if (!Updating) PushSelection();
}

void TCustomListControl::InitializeWidget() {
  TWinControl::InitializeWidget();
  // Options go before the selection, the same order as in SetMultiSelect.
  PushOptions();
  PushSelection();
}

// A handler replaces the default drawing completely, background included. Without one, an index
// outside the list still gets its background filled, but no text.
void TCustomListControl::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  FCanvas->FillRect(Rect);
  if (Index >= 0 && Index < GetCount())
    FCanvas->TextOut(Rect.Left + 2, Rect.Top, ItemText(Index));
}

void TCustomListControl::MeasureItem(int Index, int& Height) {
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

// A handler receives ItemHeight as its starting value and may change it; a result of 0 or less
// becomes 1, so no row disappears.
int TCustomListControl::MeasureItemHeight(int Index) {
  int height = FItemHeight;
  MeasureItem(Index, height);
  return std::max(height, 1);
}

// The canvas starts with the control's font and brush, in the selection's colours for a
// selected item; a focused item gets its focus rectangle after the drawing.
void TCustomListControl::PaintItem(QPainter* Painter, int Index, const TRect& Rect,
                                   TOwnerDrawState State) {
  FCanvas->Lock();
  FCanvas->AttachPainter(Painter);
  // Undoes the two steps above in reverse order, even when a drawing handler throws, so the canvas
  // does not keep a painter it was only lent.
  auto release = ScopeExit([this] {
    FCanvas->DetachPainter();
    FCanvas->Unlock();
  });
  // Font and brush are set again for every item, so what a handler changed for one item does not
  // carry over to the next.
  FCanvas->Font()->Assign(Font());
  FCanvas->Brush()->Assign(Brush());
  if (State.Contains(odSelected)) {
    FCanvas->Brush()->SetColor(clHighlight);
    FCanvas->Font()->SetColor(clHighlightText);
  }
  DrawItem(Index, Rect, State);
  if (State.Contains(odFocused) && !State.Contains(odNoFocusRect))
    FCanvas->DrawFocusRect(Rect);
}

// Stores the flag and nothing more; TCustomListBox keeps the selection flags that go with it.
void TCustomMultiSelectListControl::SetMultiSelect(bool Value) { FMultiSelect = Value; }

// ---- List boxes ----------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TCustomListBox, "StdCtrls")
ORV_IMPLEMENT_PUBLISHED(TListBox, "StdCtrls",
  ORV_PROPERTY(Style, Style, SetStyle).Default(lbStandard),
  ORV_PROPERTY(AutoComplete, AutoComplete, SetAutoComplete).Default(true),
  ORV_PROPERTY(AutoCompleteDelay, AutoCompleteDelay, SetAutoCompleteDelay).Default(500),
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(BorderStyle, BorderStyle, SetBorderStyle).Default(bsSingle),
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),
  ORV_PROPERTY(Columns, Columns, SetColumns).Default(0),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(ExtendedSelect, ExtendedSelect, SetExtendedSelect).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(IntegralHeight, IntegralHeight, SetIntegralHeight).Default(false),
  ORV_PROPERTY(ItemHeight, ItemHeight, SetItemHeight).Default(16),
  ORV_PROPERTY(Items, Items, SetItems),
  ORV_PROPERTY(MultiSelect, MultiSelect, SetMultiSelect).Default(false),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ScrollWidth, ScrollWidth, SetScrollWidth).Default(0),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(Sorted, Sorted, SetSorted).Default(false),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(TabWidth, TabWidth, SetTabWidth).Default(0),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnData, OnData, OnData),
  ORV_PROPERTY(OnDataFind, OnDataFind, OnDataFind),
  ORV_PROPERTY(OnDataObject, OnDataObject, OnDataObject),
  ORV_PROPERTY(OnDblClick, OnDblClick, OnDblClick),
  ORV_PROPERTY(OnDrawItem, OnDrawItem, OnDrawItem),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnKeyDown, OnKeyDown, OnKeyDown),
  ORV_PROPERTY(OnKeyPress, OnKeyPress, OnKeyPress),
  ORV_PROPERTY(OnKeyUp, OnKeyUp, OnKeyUp),
  ORV_PROPERTY(OnMeasureItem, OnMeasureItem, OnMeasureItem),
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),
  ORV_PROPERTY(OnMouseMove, OnMouseMove, OnMouseMove),
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp),
  ORV_DRAG_PROPERTIES)

ORV_MESSAGE_MAP(TCustomListBox, TWinControl, ORV_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
  ORV_MESSAGE(CM_FONTCHANGED, CMFontChangedList))

TCustomListBox::TCustomListBox(TComponent* AOwner) : TCustomMultiSelectListControl(AOwner) {
  FItems = new TListBoxStrings(this);
  SetBounds(0, 0, 121, 97);
}

// The qualified call reads the stored items directly instead of going through
// TListBoxStrings::Count, which would test for a virtual box again.
int TCustomListBox::GetCount() const {
  return IsVirtual() ? FVirtualCount : FItems->TListControlStrings::Count();
}

// Works only in the virtual styles. A new count is a reset, so the selection and the index are
// lost even if the list merely grows, say from 10 to 12.
void TCustomListBox::SetCount(int Value) {
  if (!IsVirtual()) return;
  Value = std::max(Value, 0);
  if (Value == FVirtualCount) return;
  ItemsChanging(mcBeginReset);
  FVirtualCount = Value;
  if (FMultiSelect) FSelection.assign(size_t(Value), false);
  ItemsReset();
}

// The const_cast is there because the event takes its sender as a non-const pointer. Without a
// handler the item reads as an empty string.
String TCustomListBox::DoGetData(int Index) const {
  String data;
  if (OnData) OnData(const_cast<TCustomListBox*>(this), Index, data);
  return data;
}

TObject* TCustomListBox::DoGetDataObject(int Index) const {
  TObject* object = nullptr;
  if (OnDataObject) OnDataObject(const_cast<TCustomListBox*>(this), Index, object);
  return object;
}

// Without a handler this finds the first item that begins with Data, ignoring case: "be" finds
// "Beta". The search starts at the top each time, and an empty Data matches item 0 if there is
// one.
int TCustomListBox::DoFindData(const String& Data) {
  if (OnDataFind) return OnDataFind(this, Data);
  for (int i = 0, n = GetCount(); i < n; ++i)
    if (AnsiCompareText(ItemText(i).left(Data.size()), Data) == 0) return i;
  return -1;
}

String TCustomListBox::ItemText(int Index) const {
  return IsVirtual() ? DoGetData(Index) : TCustomListControl::ItemText(Index);
}

bool TCustomListBox::IsOwnerDraw() const {
  return FStyle == lbOwnerDrawFixed || FStyle == lbOwnerDrawVariable ||
         FStyle == lbVirtualOwnerDraw;
}

int TCustomListBox::ItemIndex() const { return FItemIndex; }

// With MultiSelect, ItemIndex is the item with the focus; the selection is left as it is.
void TCustomListBox::SetItemIndex(int Value) {
  if (!ComponentState().Contains(csLoading)) Value = ValidIndex(Value);
  if (FItemIndex == Value) return;
  FItemIndex = Value;
  PushSelection();
}

void TCustomListBox::CheckSelectIndex(int Index) const {
  if (Index < 0 || Index >= GetCount()) ListIndexError(Index);
}

bool TCustomListBox::Selected(int Index) const {
  CheckSelectIndex(Index);
  // With MultiSelect on, FSelection holds one flag per item, so an index that passed the check is
  // in range here too. SetMultiSelect, SetStyle, SetCount and the item notifications keep the two
  // sizes equal; a new way to change the count must do so as well.
  if (FMultiSelect) return FSelection[size_t(Index)];
  return Index == FItemIndex;
}

// With single selection the index is the selection: selecting an item moves it there, deselecting
// the chosen item gives -1, and deselecting any other item changes nothing.
void TCustomListBox::SetSelected(int Index, bool Value) {
  CheckSelectIndex(Index);
  if (FMultiSelect) {
    if (FSelection[size_t(Index)] == Value) return;
    FSelection[size_t(Index)] = Value;
  } else if (Value) {
    FItemIndex = Index;
  } else if (FItemIndex == Index) {
    FItemIndex = -1;
  } else {
    return;
  }
  PushSelection();
}

int TCustomListBox::SelCount() const {
  // Single selection has no count to give and answers -1, not 0 or 1.
  if (!FMultiSelect) return -1;
  return int(std::count(FSelection.begin(), FSelection.end(), true));
}

void TCustomListBox::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  // Old flags are dropped both ways. Turning MultiSelect on starts with the item at ItemIndex
  // selected, if there is one; turning it off leaves only ItemIndex to tell what is chosen.
  FSelection.clear();
  if (Value) {
    FSelection.resize(size_t(GetCount()), false);
    // The upper bound matters while loading, when an index of 5 may have been read before any item
    // and the flags are still empty.
    if (FItemIndex >= 0 && FItemIndex < GetCount()) FSelection[size_t(FItemIndex)] = true;
  }
  PushOptions();
  PushSelection();
}

void TCustomListBox::SetExtendedSelect(bool Value) {
  if (FExtendedSelect == Value) return;
  FExtendedSelect = Value;
  PushOptions();
}

void TCustomListBox::SetSorted(bool Value) {
  // A virtual box has no strings of its own to sort, so the value is only remembered.
  if (IsVirtual()) {
    FSorted = Value;
    return;
  }
  TCustomListControl::SetSorted(Value);
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  if (FStyle == Value) return;
  // GetCount gives another answer as soon as FStyle changes between stored and virtual items. The
  // reset must therefore begin before the assignment, which is why the new style is tested by name
  // while IsVirtual still reports the old one.
  const bool wasVirtual = IsVirtual();
  if (wasVirtual != (Value == lbVirtual || Value == lbVirtualOwnerDraw))
    ItemsChanging(mcBeginReset);
  FStyle = Value;
  if (wasVirtual != IsVirtual()) {
    // The flags are sized again from the new style's count, and the old selection is lost.
    FSelection.assign(FMultiSelect ? size_t(GetCount()) : 0, false);
    ItemsReset();
  }
  PushOptions();
  KeepIntegralHeight();
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  PushOptions();
  KeepIntegralHeight();
}

void TCustomListBox::SetIntegralHeight(bool Value) {
  if (FIntegralHeight == Value) return;
  FIntegralHeight = Value;
  KeepIntegralHeight();
}

void TCustomListBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Rounding the height needs one height for all rows, so it is left out when rows vary. It also
  // waits while loading, and Loaded makes up for it through KeepIntegralHeight.
  if (FIntegralHeight && !IsVariableHeight() && !ComponentState().Contains(csLoading))
    AHeight = IntegralHeightFor(AHeight);
  TCustomListControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// Sets the present bounds again so that SetBounds can round the height; called after changes that
// can affect how many whole rows fit.
void TCustomListBox::KeepIntegralHeight() {
  if (ComponentState().Contains(csLoading)) return;
  SetBounds(Left(), Top(), Width(), Height());
}

void TCustomListBox::Loaded() {
  TCustomListControl::Loaded();
  KeepIntegralHeight();
}

void TCustomListBox::SetColumns(int Value) {
  Value = std::max(Value, 0);
  if (FColumns == Value) return;
  FColumns = Value;
  PushOptions();
}

void TCustomListBox::SetScrollWidth(int Value) {
  Value = std::max(Value, 0);
  if (FScrollWidth == Value) return;
  FScrollWidth = Value;
  PushOptions();
}

void TCustomListBox::ClearSelection() {
  if (!FMultiSelect) {
    SetItemIndex(-1);
    return;
  }
  // Only the flags are cleared; ItemIndex, the item with the focus, stays.
  std::fill(FSelection.begin(), FSelection.end(), false);
  PushSelection();
}

void TCustomListBox::SelectAll() {
  if (!FMultiSelect) return;
  std::fill(FSelection.begin(), FSelection.end(), true);
  PushSelection();
}

void TCustomListBox::DeleteSelected() {
  if (!FMultiSelect) {
    TCustomListControl::DeleteSelected();
    return;
  }
  FItems->BeginUpdate();
  auto updated = ScopeExit([this] { FItems->EndUpdate(); });
  // Goes from the end, because each Delete also takes the item's flag out of FSelection through
  // ItemsRemoved. With items 1 and 3 selected, 3 goes first and 1 is still at its place; going
  // upwards, the second would have moved to 2.
  for (int i = GetCount() - 1; i >= 0; --i)
    if (FSelection[size_t(i)]) FItems->Delete(i);
}

void TCustomListBox::CopySelection(TCustomListControl* Destination) {
  if (!FMultiSelect) {
    TCustomListControl::CopySelection(Destination);
    return;
  }
  if (!Destination) return;
  // Reads each text through ItemText, so a virtual box can be copied from as well.
  for (int i = 0, n = GetCount(); i < n; ++i)
    if (FSelection[size_t(i)]) Destination->AddItem(ItemText(i), FItems->Objects(i));
}

void TCustomListBox::Clear() {
  if (IsVirtual()) SetCount(0);
  else FItems->Clear();
}

void TCustomListBox::ItemsInserted(int Index, int Count) {
  // The new flags go in before the inherited call notifies the model, so flags and items already
  // agree if the widget asks. With the second of two items selected, inserting at 1 turns the
  // flags off, on into off, off, on.
  if (FMultiSelect) FSelection.insert(FSelection.begin() + Index, size_t(Count), false);
  TCustomListControl::ItemsInserted(Index, Count);
}

void TCustomListBox::ItemsRemoved(int Index, int Count) {
  if (FMultiSelect)
    FSelection.erase(FSelection.begin() + Index, FSelection.begin() + Index + Count);
  TCustomListControl::ItemsRemoved(Index, Count);
}

void TCustomListBox::ItemsReset() {
  // The items have already changed here, so GetCount gives the new number.
  if (FMultiSelect) FSelection.assign(size_t(GetCount()), false);
  TCustomListControl::ItemsReset();
}

void TCustomListBox::CMFontChangedList(TMessage& Message) {
  // The inherited handling comes first, so the height is rounded with the new font in force.
  DispatchInherited(TWinControl::OrvMessageMap, Message);
  KeepIntegralHeight();
}

void TCustomListBox::WMGetDlgCode(TMessage& Message) {
  // Asks for arrow keys and characters, which dialog navigation would otherwise take.
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
}

// ---- Combo boxes ---------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TCustomCombo, "StdCtrls")
ORV_MESSAGE_MAP(TCustomCombo, TWinControl, ORV_MESSAGE(WM_GETDLGCODE, WMGetDlgCode))

TCustomCombo::TCustomCombo(TComponent* AOwner) : TCustomListControl(AOwner) {
  FItems = new TCustomComboBoxStrings(this);
  FControlStyle.Include(csFixedHeight);
  SetBounds(0, 0, 145, 21);
}

// Choosing an item by program shows its text; no item: no text. No event fires.
void TCustomCombo::SetItemIndex(int Value) {
  if (ComponentState().Contains(csLoading)) {
    FItemIndex = Value;
    return;
  }
  Value = ValidIndex(Value);
  if (FItemIndex == Value) return;
  FItemIndex = Value;
  // Unlike in a list box, the index decides the text too, so both are changed together before
  // either is pushed.
  FText = Value >= 0 ? FItems->Strings(Value) : String();
  PushText();
  PushSelection();
}

// The text set by program: a list-only combo box shows the item of that text, or none.
void TCustomCombo::TextChanged() {
  if (ComponentState().Contains(csLoading)) return;
  // A list-only box may show only the text of an item. The text is looked up and then taken from
  // the item found, and is emptied if there is none.
  if (!IsEditable()) {
    FItemIndex = FItems->IndexOf(FText);
    FText = FItemIndex >= 0 ? FItems->Strings(FItemIndex) : String();
  }
  PushText();
  PushSelection();
}

// The index and text were read before the items: the chosen item's text wins in a list-only
// box and in an editable box without text of its own.
void TCustomCombo::Loaded() {
  // Skips TCustomListControl::Loaded on purpose: its SetItemIndex would overwrite the text that
  // was read. An editable box with index 2 and text "abc" keeps "abc", while a list-only box shows
  // item 2.
  TWinControl::Loaded();
  FItemIndex = ValidIndex(FItemIndex);
  if (FItemIndex >= 0 && (!IsEditable() || FText.isEmpty())) FText = FItems->Strings(FItemIndex);
  else if (!IsEditable()) TextChanged();
  PushText();
  PushSelection();
}

void TCustomCombo::Clear() {
  // The text is emptied separately, because clearing a list without items sends no reset.
  SetText({});
  FItems->Clear();
}

void TCustomCombo::ClearSelection() { SetItemIndex(-1); }

void TCustomCombo::DeleteSelected() {
  if (FItemIndex < 0) return;
  FItems->Delete(FItemIndex);
}

void TCustomCombo::SetDropDownCount(int Value) {
  if (FDropDownCount == Value) return;
  FDropDownCount = std::max(Value, 1);
  PushOptions();
}

void TCustomCombo::SetMaxLength(int Value) {
  Value = std::max(Value, 0);
  if (FMaxLength == Value) return;
  FMaxLength = Value;
  PushOptions();
}

// Removing the chosen item leaves no item chosen and, in a list-only box, no text.
void TCustomCombo::ItemsRemoved(int Index, int Count) {
  // Must be worked out before the inherited call, which sets the index to -1 or shifts it.
  const bool lost = FItemIndex >= Index && FItemIndex < Index + Count;
  TCustomListControl::ItemsRemoved(Index, Count);
  if (lost && !IsEditable()) {
    FText.clear();
    PushText();
  }
}

void TCustomCombo::ItemsInserted(int Index, int Count) {
  TCustomListControl::ItemsInserted(Index, Count);
  // The inherited call may have shifted the index, and the widget has to follow.
  PushSelection();
}

// Emptying the list empties the text too.
void TCustomCombo::ItemsReset() {
  TCustomListControl::ItemsReset();
  // Sorting ends in a reset too and so clears the text as well; while loading, the text that was
  // read must survive until Loaded.
  if (!ComponentState().Contains(csLoading)) {
    FText.clear();
    PushText();
  }
}

void TCustomCombo::WidgetItemChosen(int Index) {
  if (Index < 0 || Index >= GetCount()) return;
  // Index and text are set before the events, so handlers see the new choice. There is no test for
  // an unchanged index: choosing the same item again fires the events again.
  FItemIndex = Index;
  FText = FItems->Strings(Index);
  Click();
  Select();
}

void TCustomCombo::WidgetTextChanged(const String& Value) {
  String text = Value;
  if (auto* box = Is<TCustomComboBox>(this)) text = box->CasedText(Value);
  // Text the control already holds ends here, so a report that merely echoes a choice or a pushed
  // text does not fire Change.
  if (text == FText) return;
  FText = text;
  // Typed text that names an item chooses it.
  FItemIndex = FItems->IndexOf(text);
  // Only text altered by CharCase goes back to the widget: typing "ab" with ecUpperCase stores and
  // pushes "AB". FText is already set by then, so an echo of the push stops at the comparison
  // above.
  if (text != Value) PushText();
  Change();
}

void TCustomCombo::WidgetDroppedDown(bool Open) {
  if (Open) DropDown();
  else CloseUp();
}

void TCustomCombo::Change() {
  if (ComponentState().Contains(csLoading)) return;
  Changed();
  if (OnChange) OnChange(this);
}

void TCustomCombo::Select() {
  // OnSelect takes the place of the change notice: with a handler assigned, choosing an item does
  // not fire OnChange.
  if (OnSelect) OnSelect(this);
  else Change();
}

void TCustomCombo::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TCustomCombo::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

void TCustomCombo::WMGetDlgCode(TMessage& Message) {
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
}

// In the table below, ItemIndex and Text come before Items, so they are read while the list is
// still empty; TCustomCombo::Loaded brings them together.
ORV_IMPLEMENT_CLASS(TCustomComboBox, "StdCtrls")
ORV_IMPLEMENT_PUBLISHED(TComboBox, "StdCtrls",
  ORV_PROPERTY(Style, Style, SetStyle).Default(csDropDown),
  ORV_PROPERTY(AutoComplete, AutoComplete, SetAutoComplete).Default(true),
  ORV_PROPERTY(AutoCompleteDelay, AutoCompleteDelay, SetAutoCompleteDelay).Default(500),
  ORV_PROPERTY(AutoCloseUp, AutoCloseUp, SetAutoCloseUp).Default(false),
  ORV_PROPERTY(AutoDropDown, AutoDropDown, SetAutoDropDown).Default(false),
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(CharCase, CharCase, SetCharCase).Default(ecNormal),
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(DropDownCount, DropDownCount, SetDropDownCount).Default(8),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(ItemHeight, ItemHeight, SetItemHeight).Default(16),
  ORV_PROPERTY(ItemIndex, ItemIndex, SetItemIndex).Default(-1),
  ORV_PROPERTY(MaxLength, MaxLength, SetMaxLength).Default(0),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(Sorted, Sorted, SetSorted).Default(false),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(Text, Text, SetText),
  ORV_PROPERTY(TextHint, TextHint, SetTextHint),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnChange, OnChange, OnChange),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnCloseUp, OnCloseUp, OnCloseUp),
  ORV_PROPERTY(OnDblClick, OnDblClick, OnDblClick),
  ORV_PROPERTY(OnDrawItem, OnDrawItem, OnDrawItem),
  ORV_PROPERTY(OnDropDown, OnDropDown, OnDropDown),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnKeyDown, OnKeyDown, OnKeyDown),
  ORV_PROPERTY(OnKeyPress, OnKeyPress, OnKeyPress),
  ORV_PROPERTY(OnKeyUp, OnKeyUp, OnKeyUp),
  ORV_PROPERTY(OnMeasureItem, OnMeasureItem, OnMeasureItem),
  ORV_PROPERTY(OnSelect, OnSelect, OnSelect),
  // The items after the events, as the platform writes them.
  ORV_PROPERTY(Items, Items, SetItems),
  ORV_DRAG_PROPERTIES)

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TCustomCombo(AOwner) {}

void TCustomComboBox::KeyPress(QChar& Key) {
  // The inherited call comes first since it may change Key, and a key set to null must not open
  // the list. Control characters below 0x20, such as Backspace (0x08) and Enter (0x0D), do not
  // open it either.
  TCustomCombo::KeyPress(Key);
  if (FAutoDropDown && !Key.isNull() && Key.unicode() >= 0x20 && !DroppedDown())
    SetDroppedDown(true);
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  // Typed text may name no item, so a box that becomes list-only matches its text to the items at
  // once. While loading, that is left to Loaded.
  if (!IsEditable() && !ComponentState().Contains(csLoading)) TextChanged();
  PushOptions();
}

String TCustomComboBox::CasedText(const String& Value) const {
  if (FCharCase == ecUpperCase) return Value.toUpper();
  if (FCharCase == ecLowerCase) return Value.toLower();
  return Value;
}

void TCustomComboBox::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  // The text of a list-only box is that of its item and is not recased.
  if (IsEditable()) SetText(CasedText(FText));
}

void TCustomComboBox::SetAutoComplete(bool Value) {
  if (FAutoComplete == Value) return;
  FAutoComplete = Value;
  PushOptions();
}

void TCustomComboBox::SetTextHint(const String& Value) {
  if (FTextHint == Value) return;
  FTextHint = Value;
  PushOptions();
}

// Sorting resets the list, which sets the index to -1 and empties the text, so both are noted
// first. With "pear" chosen at 0 before "apple", the sort moves it to 1, where IndexOf finds it
// again; among equal texts, the choice falls on the one IndexOf returns.
void TCustomComboBox::SetSorted(bool Value) {
  const String text = FText;
  const int before = FItemIndex >= 0 ? FItemIndex : -1;
  TCustomCombo::SetSorted(Value);
  // Sorting keeps the chosen item chosen.
  if (Value && before >= 0) {
    FItemIndex = FItems->IndexOf(text);
    FText = text;
    PushText();
    PushSelection();
  }
}

bool TCustomComboBox::IsOwnerDraw() const {
  return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable;
}

void RegisterStdListControls() {
  static bool done = false;
  if (done) return;
  // Set before the registrations, so a repeated or nested call returns at once and the classes are
  // registered only once.
  done = true;
  RegisterStdControls();
  RegisterClasses({TListBox::StaticClass(), TComboBox::StaticClass()});
}

}  // namespace orv
