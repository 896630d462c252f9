/*
 * Implements a list view: items, columns, groups, work areas, input, caption editing and painting.
 * Changes end in ItemsChanged or ItemChanged, which drop cached geometry and repaint; Layout and
 * ColumnWidth rebuild it when asked. ItemRect turns an index into pixels and ItemAt turns pixels
 * into an index, and drawing, the mouse and searches by place build on them. Selection changes
 * pass through SetItemSelected, which keeps the flags, FSelCount and the events in step. With
 * owner data a single scratch item stands for whichever index was asked last, and the selection
 * lives in FVirtualSelected.
 */
#include "platform/gui/comctrls_listview.h"

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "platform/gui/control_actions.h"
#include "platform/gui/comctrls_inplace.h"
#include "platform/gui/drag.h"
#include "platform/gui/hints.h"
#include "platform/gui/imglist.h"
#include "platform/gui/widgetset.h"
#include "platform/rtl/scope_guard.h"

#include <QFontMetrics>
#include <algorithm>
#include <unordered_map>

namespace orv {

ORV_IMPLEMENT_EVENT(TLVChangeEvent, "Sender", "Item", "Change")
ORV_IMPLEMENT_EVENT(TLVChangingEvent, "Sender", "Item", "Change", "AllowChange")
ORV_IMPLEMENT_EVENT(TLVSelectItemEvent, "Sender", "Item", "Selected")
ORV_IMPLEMENT_EVENT(TLVColumnClickEvent, "Sender", "Column")
ORV_IMPLEMENT_EVENT(TLVCompareEvent, "Sender", "Item1", "Item2", "Data", "Compare")
ORV_IMPLEMENT_EVENT(TLVDeletedEvent, "Sender", "Item")
ORV_IMPLEMENT_EVENT(TLVEditingEvent, "Sender", "Item", "AllowEdit")
ORV_IMPLEMENT_EVENT(TLVEditedEvent, "Sender", "Item", "S")
ORV_IMPLEMENT_EVENT(TLVCheckedItemEvent, "Sender", "Item")
ORV_IMPLEMENT_EVENT(TLVOwnerDataEvent, "Sender", "Item")
ORV_IMPLEMENT_EVENT(TLVCustomDrawEvent, "Sender", "ARect", "DefaultDraw")
ORV_IMPLEMENT_EVENT(TLVCustomDrawItemEvent, "Sender", "Item", "State", "DefaultDraw")
ORV_IMPLEMENT_EVENT(TLVCustomDrawSubItemEvent, "Sender", "Item", "SubItem", "State",
                    "DefaultDraw")
ORV_IMPLEMENT_EVENT(TLVAdvancedCustomDrawItemEvent, "Sender", "Item", "State", "Stage",
                    "DefaultDraw")
ORV_IMPLEMENT_EVENT(TLVAdvancedCustomDrawSubItemEvent, "Sender", "Item", "SubItem", "State",
                    "Stage", "DefaultDraw")
ORV_IMPLEMENT_EVENT(TLVNotifyEvent, "Sender", "Item")
ORV_IMPLEMENT_EVENT(TLVOwnerDataHintEvent, "Sender", "StartIndex", "EndIndex")
ORV_IMPLEMENT_EVENT(TLVOwnerDataStateChangeEvent, "Sender", "StartIndex", "EndIndex", "OldState",
                    "NewState")
ORV_IMPLEMENT_EVENT(TLVSubItemImageEvent, "Sender", "Item", "SubItem", "ImageIndex")
ORV_IMPLEMENT_EVENT(TLVInfoTipEvent, "Sender", "Item", "InfoTip")

// Where the items go when the view groups them or has work areas. Rows are in the item area's
// own coordinates (0 is the top of the first row, before scrolling); an item row holds Count
// items from Order[First], CellWidth apart.
struct TListViewLayout {
  enum TRowKind { rkItems, rkHeader, rkFooter };
  struct TRow {
    TRowKind Kind = rkItems;
    int Top = 0, Height = 0, Left = 0, CellWidth = 0;
    int Group = -1;  // bands: the group's index in Groups
    // First is a place in Order, not an item index; the item in cell c of the row is Order[First +
    // c]. Bands leave Count at 0.
    int First = 0, Count = 0;
  };
  std::vector<TRow> Rows;
  std::vector<int> Order;       // the shown items, in display order
  std::vector<int> PosOfItem;   // per item: its place in Order, -1 when not shown
  std::vector<int> RowOfItem;   // per item: its row, -1 when not shown
  std::vector<int> AreaOfItem;  // per item: its work area, -1 without
  // The binary searches over Rows need this order. While it is false, RowCount gives 0 and
  // MaxTopRow gives 0, so the view does not scroll by rows.
  bool Sorted = true;           // rows run top to bottom (not so in work areas)
  // The bottom of the lowest row, measured like the rows' Top; MaxTopRow and BoundingRect use it
  // as the height of the whole content.
  int Height = 0;
  // What the layout was built for: another width, row height or count builds it anew.
  int BuiltWidth = -1, BuiltRowHeight = -1, BuiltCount = -1;
};

namespace {
// Layout, hit testing and drawing share this width in pixels, so they agree on the cells. An area
// 246 wide holds 246 / 76 = 3 cells in a row.
constexpr int kIconCellWidth = 76;
constexpr int kCheckWidth = 16;

[[noreturn]] void IndexError(int Index) {
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

// Stores the length in UTF-16 units, then the raw units at two bytes each, so a text of 3 units
// takes 4 + 6 = 10 bytes. ReadString depends on this order.
void WriteString(TStream& Stream, const String& S) {
  Stream.WriteInt32(int32_t(S.size()));
  Stream.WriteBuffer(S.constData(), S.size() * 2);
}

String ReadString(TStream& Stream) {
  const int32_t length = Stream.ReadInt32();
  // Checked before the string is allocated, so a damaged length cannot ask for more than the
  // stream still holds. The doubling is done in 64 bits, as a length near the 32-bit limit would
  // overflow.
  if (length < 0 || int64_t(length) * 2 > Stream.Remaining())
    throw EReadError(QStringLiteral("Invalid list item data"));
  String s(length, Qt::Uninitialized);
  Stream.ReadBuffer(s.data(), int64_t(length) * 2);
  return s;
}
}  // namespace

// ---- Columns -------------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TListColumn, "ComCtrls",
  ORV_PROPERTY(Alignment, Alignment, SetAlignment).Default(taLeftJustify),
  ORV_PROPERTY(AutoSize, AutoSize, SetAutoSize).Default(false),
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(ImageIndex, ImageIndex, SetImageIndex).Default(-1),
  ORV_PROPERTY(MaxWidth, MaxWidth, SetMaxWidth).Default(0),
  ORV_PROPERTY(MinWidth, MinWidth, SetMinWidth).Default(0),
  ORV_PROPERTY(Tag, Tag, SetTag).Default(0),
  ORV_PROPERTY(Width, Width, SetWidth).Default(50))

TListColumn::TListColumn(TCollection* Collection) : TCollectionItem(Collection) {}

// Copies the fields past their setters, so that the width is not clamped against a half-copied
// pair of limits and the view hears of one change instead of eight.
void TListColumn::Assign(TPersistent* Source) {
  auto* other = Is<TListColumn>(Source);
  if (!other) {
    TCollectionItem::Assign(Source);
    return;
  }
  FAlignment = other->FAlignment;
  FAutoSize = other->FAutoSize;
  FCaption = other->FCaption;
  FImageIndex = other->FImageIndex;
  FMaxWidth = other->FMaxWidth;
  FMinWidth = other->FMinWidth;
  FTag = other->FTag;
  FWidth = other->FWidth;
  Changed(true);
}

void TListColumn::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Changed(false);
}

void TListColumn::SetAutoSize(bool Value) {
  FAutoSize = Value;
  Changed(true);
}

void TListColumn::SetCaption(const String& Value) {
  FCaption = Value;
  Changed(false);
}

void TListColumn::SetImageIndex(int Value) {
  FImageIndex = Value;
  Changed(false);
}

// Zero means no limit, and a negative value counts as zero. The present width goes through
// SetWidth again so that it meets the new limit at once.
void TListColumn::SetMaxWidth(int Value) {
  FMaxWidth = std::max(Value, 0);
  SetWidth(FWidth);
}

void TListColumn::SetMinWidth(int Value) {
  FMinWidth = std::max(Value, 0);
  SetWidth(FWidth);
}

// The two special values ask the view to fit the column and pass through unclamped. Other widths
// meet the minimum first and the maximum second, so the maximum wins a conflict: with a minimum of
// 100 and a maximum of 60, a width of 80 becomes 100 and then 60.
void TListColumn::SetWidth(int Value) {
  if (Value != ColumnTextWidth && Value != ColumnHeaderWidth) {
    if (FMinWidth > 0) Value = std::max(Value, FMinWidth);
    if (FMaxWidth > 0) Value = std::min(Value, FMaxWidth);
    Value = std::max(Value, 0);
  }
  FWidth = Value;
  Changed(true);
}

// A fitted or auto-sized column has no width of its own and asks the view, which works out the
// whole set of columns together. ColumnWidth reads WidthType for that reason; reading this method
// there would call back into ColumnWidth without end.
int TListColumn::Width() const {
  auto* columns = static_cast<TListColumns*>(Collection());
  if (columns && columns->Owner() && (FWidth < 0 || FAutoSize))
    return columns->Owner()->ColumnWidth(Index());
  return std::max(FWidth, 0);
}

String TListColumn::GetDisplayName() const {
  return FCaption.isEmpty() ? TCollectionItem::GetDisplayName() : FCaption;
}

ORV_IMPLEMENT_CLASS(TListColumns, "ComCtrls")

TListColumns::TListColumns(TCustomListView* AOwner)
    : TCollection(TListColumn::StaticClass()), FOwner(AOwner) {}

TPersistent* TListColumns::GetOwner() const { return FOwner; }

// One column's change can move the others, since auto-sized columns share what is left over, so
// the item passed in is ignored and the whole view is laid out again.
void TListColumns::Update(TCollectionItem*) {
  if (FOwner) FOwner->ItemsChanged();
}

// ---- Groups --------------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TListGroup, "ComCtrls",
  ORV_PROPERTY(Header, Header, SetHeader),
  ORV_PROPERTY(Footer, Footer, SetFooter),
  ORV_PROPERTY(GroupID, GroupID, SetGroupID),
  ORV_PROPERTY(State, State, SetState).Default(TListGroupStateSet{lgsNormal}),
  ORV_PROPERTY(HeaderAlign, HeaderAlign, SetHeaderAlign).Default(taLeftJustify),
  ORV_PROPERTY(FooterAlign, FooterAlign, SetFooterAlign).Default(taLeftJustify),
  ORV_PROPERTY(Subtitle, Subtitle, SetSubtitle))

TListGroup::TListGroup(TCollection* Collection) : TCollectionItem(Collection) {
  // The collection holds this group already, with GroupID 0: the others decide.
  if (Collection) {
    // The new ID is one past the highest of the other groups and at least 0: IDs 0 and 4 give 5,
    // and an otherwise empty collection gives 0.
    int next = 0;
    for (int i = 0; i < Collection->Count(); ++i)
      if (auto* group = Is<TListGroup>(Collection->Items(i)); group && group != this)
        next = std::max(next, group->FGroupID + 1);
    FGroupID = next;
  }
}

// The ID is copied too, so a copy made inside one collection shares its ID with the source. Layout
// then gives the items to whichever of the two comes first.
void TListGroup::Assign(TPersistent* Source) {
  auto* other = Is<TListGroup>(Source);
  if (!other) {
    TCollectionItem::Assign(Source);
    return;
  }
  FHeader = other->FHeader;
  FFooter = other->FFooter;
  FSubtitle = other->FSubtitle;
  FHeaderAlign = other->FHeaderAlign;
  FFooterAlign = other->FFooterAlign;
  FGroupID = other->FGroupID;
  FState = other->FState;
  Changed(false);
}

void TListGroup::SetHeader(const String& Value) {
  FHeader = Value;
  Changed(false);
}

void TListGroup::SetHeaderAlign(TAlignment Value) {
  FHeaderAlign = Value;
  Changed(false);
}

void TListGroup::SetFooter(const String& Value) {
  FFooter = Value;
  Changed(false);
}

void TListGroup::SetFooterAlign(TAlignment Value) {
  FFooterAlign = Value;
  Changed(false);
}

void TListGroup::SetSubtitle(const String& Value) {
  FSubtitle = Value;
  Changed(false);
}

void TListGroup::SetGroupID(int Value) {
  FGroupID = Value;
  Changed(false);
}

// Collapsing and hiding are only flags here. The change reaches ItemsChanged, which drops the
// layout, and the next Layout leaves the rows out.
void TListGroup::SetState(TListGroupStateSet Value) {
  FState = Value;
  Changed(false);
}

// Counts by ID on each call, so the cost grows with the number of items. Items of a collapsed or
// hidden group count as well, and two groups with one ID report the same number. With owner data
// the result is 0, as the items carry no stored group.
int TListGroup::ItemCount() const {
  auto* groups = Is<TListGroups>(Collection());
  TCustomListView* view = groups ? groups->Owner() : nullptr;
  if (!view || view->OwnerData()) return 0;
  int count = 0;
  for (int i = 0; i < view->Items()->Count(); ++i)
    count += view->Items()->Item(i)->GroupID() == FGroupID;
  return count;
}

String TListGroup::GetDisplayName() const {
  return FHeader.isEmpty() ? TCollectionItem::GetDisplayName() : FHeader;
}

ORV_IMPLEMENT_CLASS(TListGroups, "ComCtrls")

TListGroups::TListGroups(TCustomListView* AOwner)
    : TCollection(TListGroup::StaticClass()), FOwner(AOwner) {}

TPersistent* TListGroups::GetOwner() const { return FOwner; }

int TListGroups::NextGroupID() const {
  int next = 0;
  for (int i = 0; i < Count(); ++i) next = std::max(next, Items(i)->GroupID() + 1);
  return next;
}

// With duplicate IDs the group of the lowest index is found, the same one to which Layout gives
// the items.
TListGroup* TListGroups::FindGroup(int GroupID) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->GroupID() == GroupID) return Items(i);
  return nullptr;
}

void TListGroups::Update(TCollectionItem*) {
  if (FOwner) FOwner->ItemsChanged();
}

// ---- Work areas ----------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TWorkArea, "ComCtrls")

TWorkArea::TWorkArea(TCollection* Collection) : TCollectionItem(Collection) {}

void TWorkArea::Assign(TPersistent* Source) {
  auto* other = Is<TWorkArea>(Source);
  if (!other) {
    TCollectionItem::Assign(Source);
    return;
  }
  FRect = other->FRect;
  FColor = other->FColor;
  FDisplayName = other->FDisplayName;
  Changed(false);
}

// The rectangle is in the view's client coordinates: DrawWorkAreas frames it as it stands, and
// Layout subtracts the client area's top to get row coordinates.
void TWorkArea::SetRect(const TRect& Value) {
  FRect = Value;
  Changed(false);
}

void TWorkArea::SetColor(TColor Value) {
  FColor = Value;
  Changed(false);
}

void TWorkArea::SetDisplayName(const String& Value) {
  FDisplayName = Value;
  Changed(false);
}

ORV_IMPLEMENT_CLASS(TWorkAreas, "ComCtrls")

TWorkAreas::TWorkAreas(TCustomListView* AOwner)
    : TOwnedCollection(AOwner, TWorkArea::StaticClass()), FOwner(AOwner) {}

void TWorkAreas::Update(TCollectionItem*) {
  if (FOwner) FOwner->ItemsChanged();
}

// The layout cache is compared by width, row height and item count, none of which changes when an
// area comes or goes, so it has to be dropped by hand. FOwner is null once the view's destructor
// has let go of the collection.
void TWorkAreas::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  TOwnedCollection::Notify(Item, Action);
  if (FOwner) FOwner->LayoutChanged();
}

// ---- Items ---------------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TListItem, "ComCtrls")

TListItem::TListItem(TListItems* AOwner) : FOwner(AOwner) {}

// An item freed by itself (not through its list) leaves the list first.
TListItem::~TListItem() {
  // Extract and the list's destructor set FDeleting before the item is freed; without this test
  // the item would be taken out of the list a second time.
  if (!FOwner || FDeleting) return;
  // Only an item the list holds leaves it (an owner-data list's stand-in item is none).
  const std::vector<TListItem*>& items = FOwner->FItems;
  if (FIndex < 0 || size_t(FIndex) >= items.size() || items[size_t(FIndex)] != this) return;
  FDeleting = true;
  FOwner->Extract(FIndex);
  FOwner->Changed();
}

TCustomListView* TListItem::ListView() const { return FOwner ? FOwner->Owner() : nullptr; }

void TListItem::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  if (TCustomListView* view = ListView()) {
    // Under text sorting a new caption can change the item's place, so the item moves before the
    // change is reported and OnChange already sees its new index.
    if (view->SortType() == stText || view->SortType() == stBoth) view->InsertSorted(this);
    view->ItemChanged(this, ctText);
  }
}

// The list is made at the first request, with a handler that reports later edits to the view. Code
// that only reads, such as FittedWidth and DrawItem, tests FSubItems directly, so that painting
// does not create a list for each item.
TStrings* TListItem::SubItems() const {
  if (!FSubItems) {
    FSubItems = std::make_unique<TStringList>();
    FSubItems->OnChange = Bind<&TListItem::SubItemsChanged>(const_cast<TListItem*>(this));
  }
  return FSubItems.get();
}

void TListItem::SetSubItems(TStrings* Value) { SubItems()->Assign(Value); }

void TListItem::SubItemsChanged(TObject*) {
  if (TCustomListView* view = ListView()) view->ItemChanged(this, ctText);
}

int TListItem::SubItemImages(int Index) const {
  if (Index < 0 || Index >= SubItems()->Count()) IndexError(Index);
  // The image vector reaches only as far as the highest index set. With three subitems and an
  // image set for index 1 it holds two entries, and index 2 reads as -1, no image.
  return size_t(Index) < FSubItemImages.size() ? FSubItemImages[size_t(Index)] : -1;
}

void TListItem::SetSubItemImages(int Index, int Value) {
  if (Index < 0 || Index >= SubItems()->Count()) IndexError(Index);
  // The gap up to Index is filled with -1, so that subitems skipped on the way do not appear with
  // image 0.
  if (FSubItemImages.size() <= size_t(Index)) FSubItemImages.resize(size_t(Index) + 1, -1);
  FSubItemImages[size_t(Index)] = Value;
  if (TCustomListView* view = ListView()) view->ItemChanged(this, ctImage);
}

void TListItem::SetGroupID(int Value) {
  if (FGroupID == Value) return;
  FGroupID = Value;
  if (TCustomListView* view = ListView()) {
    // A changed group leaves the width, row height and item count as they were, so Layout would
    // take its cached rows for current ones unless they are dropped here.
    view->LayoutChanged();
    view->ItemChanged(this, ctState);
  }
}

// The area is a result of the layout and not a stored property, so asking may build the layout.
// The answer is -1 for an item outside a list and in a grouped view, where the groups decide the
// places.
int TListItem::WorkArea() const {
  TCustomListView* view = ListView();
  if (!view || FIndex < 0 || !view->Arranged()) return -1;
  const TListViewLayout& layout = view->Layout();
  return size_t(FIndex) < layout.AreaOfItem.size() ? layout.AreaOfItem[size_t(FIndex)] : -1;
}

void TListItem::SetImageIndex(int Value) {
  FImageIndex = Value;
  if (TCustomListView* view = ListView()) view->ItemChanged(this, ctImage);
}

void TListItem::SetStateIndex(int Value) {
  FStateIndex = Value;
  if (TCustomListView* view = ListView()) view->ItemChanged(this, ctState);
}

void TListItem::SetOverlayIndex(int Value) {
  FOverlayIndex = Value;
  if (TCustomListView* view = ListView()) view->ItemChanged(this, ctImage);
}

void TListItem::SetIndent(int Value) {
  FIndent = Value;
  if (TCustomListView* view = ListView()) view->ItemChanged(this, ctState);
}

// Setting the present value again raises no event. OnItemChecked runs after the flag is stored,
// and it fires for changes made by code as well as by mouse or keyboard.
void TListItem::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  if (TCustomListView* view = ListView()) {
    view->ItemChanged(this, ctState);
    if (view->OnItemChecked) view->OnItemChecked(view, this);
  }
}

void TListItem::SetCut(bool Value) {
  FCut = Value;
  if (TCustomListView* view = ListView()) view->ItemChanged(this, ctState);
}

// The view has to do it, because FSelCount, the single-selection rule and the events depend on
// each change. Only an item without a view sets its bare flag.
void TListItem::SetSelected(bool Value) {
  if (TCustomListView* view = ListView()) view->SetItemSelected(this, Value);
  else FSelected = Value;
}

bool TListItem::Focused() const {
  TCustomListView* view = ListView();
  // The focus is one index kept by the view. An item outside the list and a view without focus may
  // both hold a negative index, so the last test keeps them from matching.
  return view && view->FFocusedIndex == FIndex && FIndex >= 0;
}

// Taking the focus away works only for the item that holds it, so clearing one item does not
// disturb another.
void TListItem::SetFocused(bool Value) {
  TCustomListView* view = ListView();
  if (!view) return;
  if (Value) view->FFocusedIndex = FIndex;
  else if (view->FFocusedIndex == FIndex) view->FFocusedIndex = -1;
  view->Invalidate();
}

bool TListItem::DropTarget() const {
  TCustomListView* view = ListView();
  return view && view->DropTarget() == this;
}

void TListItem::SetDropTarget(bool Value) {
  // Clearing the mark on an item that is not the drop target passes the present target back
  // unchanged.
  if (TCustomListView* view = ListView())
    view->SetDropTarget(Value ? this : (view->DropTarget() == this ? nullptr : view->DropTarget()));
}

TPoint TListItem::Position() const {
  TCustomListView* view = ListView();
  if (!view) return {};
  const TRect r = view->ItemRect(FIndex);
  return {r.Left, r.Top};
}

void TListItem::SetPosition(TPoint Value) {
  if (TCustomListView* view = ListView()) view->ItemPlaced(this, Value);
}

TRect TListItem::DisplayRect(TDisplayCode Code) const {
  TCustomListView* view = ListView();
  if (!view) return {};
  TRect r = view->ItemRect(FIndex);
  // drSelectBounds: the icon and the label together, without the report's other columns.
  if (Code == drIcon || Code == drLabel || Code == drSelectBounds) {
    TCustomImageList* images = view->ViewImages();
    const int imageWidth = images ? images->Width() + 2 : 0;
    if (view->ViewStyle() == vsIcon) {
      if (Code == drSelectBounds) return r;
      // In the icon view the picture lies above its label. With images 32 high, the icon part ends
      // and the label starts 36 pixels below the top of the cell.
      const int imageBottom = r.Top + (images ? images->Height() + 4 : 0);
      if (Code == drIcon) r.Bottom = imageBottom;
      else r.Top = imageBottom;
    } else {
      // The order is that of DrawItem: check box, indent, image, text. With a check box, an indent
      // of 1 and images 16 wide, the icon starts 16 + 18 = 34 pixels from the row's left edge and
      // the label starts at 52.
      const int left = r.Left + (view->Checkboxes() ? kCheckWidth : 0) + FIndent * imageWidth;
      if (Code == drIcon) {
        r.Left = left;
        r.Right = left + imageWidth;
      } else {
        // Kept before r.Left moves, because the first column's width counts from the row's edge
        // and not from the label.
        const int rowLeft = r.Left;
        r.Left = Code == drLabel ? left + imageWidth : left;
        if (view->ViewStyle() == vsReport && view->Columns()->Count() > 0)
          r.Right = rowLeft + view->ColumnWidth(0);
      }
    }
  }
  return r;
}

void TListItem::MakeVisible(bool PartialOK) {
  TCustomListView* view = ListView();
  if (!view) return;
  // An item partly in view is left where it is when that is enough.
  if (PartialOK) {
    const TRect area = view->ClientArea();
    // The header covers the top of the client area in a report, so an item lying behind it does
    // not count as partly in view.
    TRect rows = Rect(area.Left, area.Top + view->HeaderHeight(), area.Right, area.Bottom);
    if (TRect common; IntersectRect(common, view->ItemRect(FIndex), rows)) return;
  }
  view->ScrollIntoView(FIndex);
}

void TListItem::Update() {
  if (TCustomListView* view = ListView()) view->Invalidate();
}

// The item is freed on both paths, so neither the caller nor a handler may use it afterwards. One
// that has no list entry frees itself directly.
void TListItem::Delete() {
  if (FOwner && FIndex >= 0) FOwner->Delete(FIndex);
  else delete this;
}

bool TListItem::EditCaption() {
  TCustomListView* view = ListView();
  return view && view->StartEdit(this);
}

void TListItem::CancelEdit() {
  TCustomListView* view = ListView();
  if (view && view->FEditItem == this) view->FinishEdit(true);
}

// The fields are copied directly and reported as one change. Selection, focus and a place given by
// hand belong to the item's own view and are not taken over.
void TListItem::Assign(TPersistent* Source) {
  auto* other = Is<TListItem>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  FCaption = other->FCaption;
  // A source without a subitem list empties the target's list if there is one, and does not cause
  // a new one to be made.
  if (other->FSubItems) SubItems()->Assign(other->FSubItems.get());
  else if (FSubItems) FSubItems->Clear();
  FSubItemImages = other->FSubItemImages;
  FData = other->FData;
  FImageIndex = other->FImageIndex;
  FStateIndex = other->FStateIndex;
  FOverlayIndex = other->FOverlayIndex;
  FIndent = other->FIndent;
  FGroupID = other->FGroupID;
  FChecked = other->FChecked;
  if (TCustomListView* view = ListView()) view->ItemChanged(this, ctText);
}

ORV_IMPLEMENT_CLASS(TListItemsEnumerator, "ComCtrls")

TListItem* TListItemsEnumerator::GetCurrent() const { return FItems->Item(FIndex); }

bool TListItemsEnumerator::MoveNext() {
  if (FIndex + 1 >= FItems->Count()) return false;
  ++FIndex;
  return true;
}

// ---- Item lists ----------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TListItems, "ComCtrls")

TListItems::TListItems(TCustomListView* AOwner) : FOwner(AOwner) {}

TListItems::~TListItems() {
  // With the owner gone the items find no view, so nothing they do while being freed reaches a
  // view that may itself be in its destructor.
  FOwner = nullptr;
  for (TListItem* item : FItems) {
    item->FDeleting = true;  // goes with the list, not out of it
    delete item;
  }
}

TPersistent* TListItems::GetOwner() const { return FOwner; }

int TListItems::Handle() const { return FOwner ? FOwner->Handle() : 0; }

int TListItems::Count() const {
  return FOwner && FOwner->OwnerData() ? FVirtualCount : int(FItems.size());
}

// Works only with owner data. Even an unchanged count drops the selection and the focus, since an
// index may now stand for another record. FVirtualSelected must hold exactly one flag for each
// index, as other methods read it without a range check.
void TListItems::SetCount(int Value) {
  if (!FOwner || !FOwner->OwnerData()) return;
  FVirtualCount = std::max(Value, 0);
  FOwner->FVirtualSelected.assign(size_t(FVirtualCount), false);
  FOwner->FSelCount = 0;
  FOwner->FFocusedIndex = -1;
  Changed();
}

TListItem* TListItems::Item(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  if (!FOwner || !FOwner->OwnerData()) return FItems[size_t(Index)];
  // One scratch item, refilled for each index asked.
  if (!FVirtualItem) FVirtualItem = std::make_unique<TListItem>(const_cast<TListItems*>(this));
  // The pointer means a different item after the next call: Item(3) followed by Item(7) returns
  // the same object, now filled for 7. Two indices cannot be compared by holding on to both
  // results.
  TListItem* item = FVirtualItem.get();
  item->FIndex = Index;
  // Caption, subitem texts and image index are reset before OnData runs, so that what the handler
  // leaves unset does not carry over from the index asked before.
  item->FCaption.clear();
  if (item->FSubItems) item->FSubItems->Clear();
  item->FImageIndex = -1;
  item->FSelected = FOwner->FVirtualSelected[size_t(Index)];
  if (FOwner->OnData) FOwner->OnData(FOwner, item);
  return item;
}

void TListItems::SetItem(int Index, TListItem* Value) { Item(Index)->Assign(Value); }

// FIndex must equal the item's place in FItems, because lookup, focus and layout rely on it. Code
// that moves entries calls this from the first place that changed; earlier ones are still right.
void TListItems::Renumber(int From) {
  for (size_t i = size_t(std::max(From, 0)); i < FItems.size(); ++i) FItems[i]->FIndex = int(i);
}

TListItem* TListItems::Add() { return Insert(int(FItems.size())); }

// An index outside the list, such as -1, means the end. Item is only a pattern: a new item copies
// it, and the one passed in stays with the caller.
TListItem* TListItems::AddItem(TListItem* Item, int Index) {
  TListItem* item = Insert(Index < 0 || Index > int(FItems.size()) ? int(FItems.size()) : Index);
  if (Item) item->Assign(Item);
  return item;
}

TListItem* TListItems::Insert(int Index) {
  if (FOwner && FOwner->OwnerData())
    throw EListError(QStringLiteral("Items cannot be added to a list view with OwnerData"));
  if (Index < 0 || Index > int(FItems.size())) IndexError(Index);
  // Once the storage is full it grows by at least AllocBy places: 100 items in a full list with
  // AllocBy at 50 make room for 150.
  if (FOwner && FOwner->AllocBy() > 0 && FItems.capacity() == FItems.size())
    FItems.reserve(FItems.size() + size_t(FOwner->AllocBy()));
  auto* item = new TListItem(this);
  FItems.insert(FItems.begin() + Index, item);
  Renumber(Index);
  if (FOwner) {
    // Focus and anchor are indices and have to follow their items. With the focus at 5, inserting
    // at 2 moves it to 6, and inserting at 7 leaves it alone.
    if (FOwner->FFocusedIndex >= Index) ++FOwner->FFocusedIndex;
    if (FOwner->FAnchor >= Index) ++FOwner->FAnchor;
    // The item is still blank here, since Add and AddItem let their callers fill it only after
    // Insert has returned.
    if (FOwner->OnInsert) FOwner->OnInsert(FOwner, item);
  }
  Changed();
  return item;
}

// Takes the item out and hands it to the caller, who must free it. ItemRemoving runs while the
// item is still in place, because it compares the item's index with the focus and the anchor.
TListItem* TListItems::Extract(int Index) {
  TListItem* item = FItems[size_t(Index)];
  item->FDeleting = true;
  if (FOwner) FOwner->ItemRemoving(item);
  FItems.erase(FItems.begin() + Index);
  Renumber(Index);
  return item;
}

void TListItems::Delete(int Index) {
  if (Index < 0 || Index >= int(FItems.size())) IndexError(Index);
  delete Extract(Index);
  Changed();
}

// Deleting from the end leaves nothing to shift or renumber, and the surrounding update turns many
// refreshes into one. With owner data the count goes to zero instead.
void TListItems::Clear() {
  BeginUpdate();
  if (FOwner && FOwner->OwnerData()) SetCount(0);
  while (!FItems.empty()) Delete(int(FItems.size()) - 1);
  EndUpdate();
}

// Needs no search, as each listed item knows its index. An item of another list, a null or an
// unlisted one gives -1.
int TListItems::IndexOf(TListItem* Value) const {
  return Value && Value->FOwner == this && Value->FIndex >= 0 ? Value->FIndex : -1;
}

void TListItems::BeginUpdate() { ++FUpdateCount; }

// Calls nest, and only the outermost one refreshes the view. A call without a matching BeginUpdate
// is ignored, which keeps the count from going below zero.
void TListItems::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FOwner) FOwner->ItemsChanged();
}

void TListItems::Changed() {
  if (FOwner && FUpdateCount == 0) FOwner->ItemsChanged();
}

void TListItems::Assign(TPersistent* Source) {
  auto* other = Is<TListItems>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  // The copy goes through the stream format, so it carries just what WriteData stores. The source
  // is written out in full before ReadData empties the target, which also makes assigning a list
  // to itself work.
  TMemoryStream stream;
  other->WriteData(stream);
  stream.SetPosition(0);
  ReadData(stream);
}

void TListItems::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  const bool hasItems = !FItems.empty() && !(FOwner && FOwner->OwnerData());
  Filer->DefineBinaryProperty(
      QStringLiteral("Data"), [this](TStream& s) { ReadData(s); },
      [this](TStream& s) { WriteData(s); }, hasItems);
}

// The layout of an item is its caption, six integers, the number of subitems, then a text and an
// image index for each of them. ReadData takes the values back by position, so both methods must
// change together.
void TListItems::WriteData(TStream& Stream) const {
  Stream.WriteInt32(int32_t(FItems.size()));
  for (const TListItem* item : FItems) {
    WriteString(Stream, item->FCaption);
    for (int v : {item->FImageIndex, item->FStateIndex, item->FOverlayIndex, item->FIndent,
                  item->FGroupID, int(item->FChecked)})
      Stream.WriteInt32(v);
    const int subitems = item->FSubItems ? item->FSubItems->Count() : 0;
    Stream.WriteInt32(subitems);
    for (int i = 0; i < subitems; ++i) {
      WriteString(Stream, item->FSubItems->Strings(i));
      Stream.WriteInt32(item->SubItemImages(i));
    }
  }
}

// Read whole first: bad data leaves the items as they were.
void TListItems::ReadData(TStream& Stream) {
  const auto bad = [] { return EReadError(QStringLiteral("Invalid list item data")); };
  // The smallest item is an empty caption of 4 bytes, six integers of 24 and a subitem count of 4.
  // Testing the count against the bytes left stops a damaged one from reserving a huge vector
  // below.
  const int32_t count = Stream.ReadInt32();
  // An item takes at least 32 bytes.
  if (count < 0 || count > Stream.Remaining() / 32) throw bad();
  // If reading throws, these pointers free the items read so far. They are not in FItems, so their
  // destructors leave the list alone.
  std::vector<std::unique_ptr<TListItem>> items;
  items.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    auto item = std::make_unique<TListItem>(this);
    item->FCaption = ReadString(Stream);
    int32_t values[6];
    for (int32_t& v : values) v = Stream.ReadInt32();
    item->FImageIndex = values[0];
    item->FStateIndex = values[1];
    item->FOverlayIndex = values[2];
    item->FIndent = values[3];
    item->FGroupID = values[4];
    item->FChecked = values[5] != 0;
    const int32_t subitems = Stream.ReadInt32();
    // A subitem takes at least 8 bytes, 4 for the length of its text and 4 for its image index.
    if (subitems < 0 || subitems > Stream.Remaining() / 8) throw bad();
    for (int32_t s = 0; s < subitems; ++s) {
      const String text = ReadString(Stream);
      const int32_t image = Stream.ReadInt32();
      item->SubItems()->Add(text);
      if (image != -1) {
        // Only a real image extends the vector, so an item whose subitems have no images stores
        // none, and SubItemImages answers -1 for them.
        item->FSubItemImages.resize(size_t(s) + 1, -1);
        item->FSubItemImages[size_t(s)] = image;
      }
    }
    items.push_back(std::move(item));
  }
  // The update holds back repainting until the new items stand. They go in past Insert, so
  // OnInsert does not fire and each index is set by hand.
  BeginUpdate();
  Clear();
  for (auto& item : items) {
    item->FIndex = int(FItems.size());
    FItems.push_back(item.release());
  }
  EndUpdate();
}

// ---- Icon options --------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TIconOptions, "ComCtrls",
  ORV_PROPERTY(Arrangement, Arrangement, SetArrangement).Default(iaTop),
  ORV_PROPERTY(AutoArrange, AutoArrange, SetAutoArrange).Default(false),
  ORV_PROPERTY(WrapText, WrapText, SetWrapText).Default(true))

void TIconOptions::Assign(TPersistent* Source) {
  auto* other = Is<TIconOptions>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  FArrangement = other->FArrangement;
  FAutoArrange = other->FAutoArrange;
  FWrapText = other->FWrapText;
  if (FOwner) FOwner->ItemsChanged();
}

TPersistent* TIconOptions::GetOwner() const { return FOwner; }

void TIconOptions::SetAutoArrange(bool Value) {
  FAutoArrange = Value;
  if (FOwner) FOwner->ItemsChanged();
}

void TIconOptions::SetArrangement(TIconArrangement Value) {
  FArrangement = Value;
  if (FOwner) FOwner->ItemsChanged();
}

void TIconOptions::SetWrapText(bool Value) {
  FWrapText = Value;
  if (FOwner) FOwner->ItemsChanged();
}

// ---- List views ----------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TCustomListView, "ComCtrls")
ORV_IMPLEMENT_PUBLISHED(TListView, "ComCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(AllocBy, AllocBy, SetAllocBy).Default(0),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(BorderStyle, BorderStyle, SetBorderStyle).Default(bsSingle),
  ORV_PROPERTY(Checkboxes, Checkboxes, SetCheckboxes).Default(false),
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),
  ORV_PROPERTY(Columns, Columns, SetColumns),
  ORV_PROPERTY(ColumnClick, ColumnClick, SetColumnClick).Default(true),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(FlatScrollBars, FlatScrollBars, SetFlatScrollBars).Default(false),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(FullDrag, FullDrag, SetFullDrag).Default(false),
  ORV_PROPERTY(GridLines, GridLines, SetGridLines).Default(false),
  ORV_PROPERTY(Groups, Groups, SetGroups),
  ORV_PROPERTY(GroupView, GroupView, SetGroupView).Default(false),
  ORV_PROPERTY(HideSelection, HideSelection, SetHideSelection).Default(true),
  ORV_PROPERTY(HotTrack, HotTrack, SetHotTrack).Default(false),
  ORV_PROPERTY(HotTrackStyles, HotTrackStyles, SetHotTrackStyles)
      .Default(TListHotTrackStyles{}),
  ORV_PROPERTY(IconOptions, IconOptions, SetIconOptions),
  ORV_PROPERTY(Items, Items, SetItems),
  ORV_PROPERTY(LargeImages, LargeImages, SetLargeImages),
  ORV_PROPERTY(MultiSelect, MultiSelect, SetMultiSelect).Default(false),
  ORV_PROPERTY(OwnerData, OwnerData, SetOwnerData).Default(false),
  ORV_PROPERTY(OwnerDraw, OwnerDraw, SetOwnerDraw).Default(false),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).Default(false),
  ORV_PROPERTY(RowSelect, RowSelect, SetRowSelect).Default(false),
  ORV_PROPERTY(ShowColumnHeaders, ShowColumnHeaders, SetShowColumnHeaders).Default(true),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(ShowWorkAreas, ShowWorkAreas, SetShowWorkAreas).Default(false),
  ORV_PROPERTY(SmallImages, SmallImages, SetSmallImages),
  ORV_PROPERTY(SortType, SortType, SetSortType).Default(stNone),
  ORV_PROPERTY(StateImages, StateImages, SetStateImages),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(ViewStyle, ViewStyle, SetViewStyle).Default(vsIcon),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnAdvancedCustomDrawItem, OnAdvancedCustomDrawItem, OnAdvancedCustomDrawItem),
  ORV_PROPERTY(OnAdvancedCustomDrawSubItem, OnAdvancedCustomDrawSubItem,
               OnAdvancedCustomDrawSubItem),
  ORV_PROPERTY(OnChange, OnChange, OnChange),
  ORV_PROPERTY(OnChanging, OnChanging, OnChanging),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnColumnClick, OnColumnClick, OnColumnClick),
  ORV_PROPERTY(OnCompare, OnCompare, OnCompare),
  ORV_PROPERTY(OnCustomDraw, OnCustomDraw, OnCustomDraw),
  ORV_PROPERTY(OnCustomDrawItem, OnCustomDrawItem, OnCustomDrawItem),
  ORV_PROPERTY(OnCustomDrawSubItem, OnCustomDrawSubItem, OnCustomDrawSubItem),
  ORV_PROPERTY(OnData, OnData, OnData),
  ORV_PROPERTY(OnDataHint, OnDataHint, OnDataHint),
  ORV_PROPERTY(OnDataStateChange, OnDataStateChange, OnDataStateChange),
  ORV_PROPERTY(OnDblClick, OnDblClick, OnDblClick),
  ORV_PROPERTY(OnDeletion, OnDeletion, OnDeletion),
  ORV_PROPERTY(OnEdited, OnEdited, OnEdited),
  ORV_PROPERTY(OnEditing, OnEditing, OnEditing),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnGetImageIndex, OnGetImageIndex, OnGetImageIndex),
  ORV_PROPERTY(OnGetSubItemImage, OnGetSubItemImage, OnGetSubItemImage),
  ORV_PROPERTY(OnInfoTip, OnInfoTip, OnInfoTip),
  ORV_PROPERTY(OnInsert, OnInsert, OnInsert),
  ORV_PROPERTY(OnItemChecked, OnItemChecked, OnItemChecked),
  ORV_PROPERTY(OnKeyDown, OnKeyDown, OnKeyDown),
  ORV_PROPERTY(OnKeyPress, OnKeyPress, OnKeyPress),
  ORV_PROPERTY(OnKeyUp, OnKeyUp, OnKeyUp),
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),
  ORV_PROPERTY(OnMouseMove, OnMouseMove, OnMouseMove),
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp),
  ORV_PROPERTY(OnResize, OnResize, OnResize),
  ORV_PROPERTY(OnSelectItem, OnSelectItem, OnSelectItem),
  ORV_DRAG_PROPERTIES)

ORV_MESSAGE_MAP(TCustomListView, TWinControl,
  ORV_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
  ORV_MESSAGE(WM_VSCROLL, WMVScroll),
  ORV_MESSAGE(WM_HSCROLL, WMHScroll),
  ORV_MESSAGE(CM_MOUSELEAVE, CMMouseLeaveList),
  ORV_MESSAGE(CM_HINTSHOW, CMHintShow))

TClass TCustomListView::GetActionLinkClass() const {
  return ActionLinkClass<TListViewActionLink>();
}

TCustomListView::TCustomListView(TComponent* AOwner)
    : TCustomMultiSelectListControl(AOwner),
      FItems(new TListItems(this)),
      FEditing(std::make_unique<TCaptionEditing>(this)),
      FColumns(new TListColumns(this)),
      FGroups(new TListGroups(this)),
      FWorkAreas(new TWorkAreas(this)),
      FIconOptions(new TIconOptions(this)) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  InitColor(clWindow, false);
  SetTabStop(true);
  // Comes last, because a resize leads to ItemsChanged, which works with the items, columns and
  // options made above.
  SetBounds(0, 0, 250, 150);
}

TCustomListView::~TCustomListView() {
  // The callbacks into the view end first, before the items they might touch are freed.
  FEditing->Detach();
  FEditItem = FArmedItem = nullptr;
  delete FItems;
  // Set to null because clearing the columns calls ItemsChanged, which tests FItems and then stops
  // before it measures anything.
  FItems = nullptr;
  FColumns->Clear();
  delete FColumns;
  // Cut off from the view so that freeing the groups cannot call back into it; the work areas
  // below are handled in the same way.
  FGroups->FOwner = nullptr;
  delete FGroups;
  FWorkAreas->FOwner = nullptr;
  delete FWorkAreas;
  delete FIconOptions;
}

void TCustomListView::SetItems(TListItems* Value) { FItems->Assign(Value); }
void TCustomListView::SetColumns(TListColumns* Value) { FColumns->Assign(Value); }
void TCustomListView::SetGroups(TListGroups* Value) { FGroups->Assign(Value); }

void TCustomListView::SetGroupView(bool Value) {
  if (FGroupView == Value) return;
  FGroupView = Value;
  // A row number means something else once bands and groups come in, so the view returns to the
  // top instead of keeping the old number.
  FTopRow = 0;
  ItemsChanged();
}

void TCustomListView::SetShowWorkAreas(bool Value) {
  FShowWorkAreas = Value;
  ItemsChanged();
}

// The property alone is not enough: the list style and owner data have no groups, and there
// GroupView may be on without effect.
bool TCustomListView::Grouped() const {
  return FGroupView && FViewStyle != vsList && !FOwnerData;
}
void TCustomListView::SetIconOptions(TIconOptions* Value) { FIconOptions->Assign(Value); }

void TCustomListView::SetViewStyle(TViewStyle Value) {
  if (FViewStyle == Value) return;
  FViewStyle = Value;
  ItemsChanged();
}

void TCustomListView::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  ItemsChanged();
}

void TCustomListView::SetCheckboxes(bool Value) {
  FCheckboxes = Value;
  Invalidate();
}

void TCustomListView::SetGridLines(bool Value) {
  FGridLines = Value;
  Invalidate();
}

void TCustomListView::SetHideSelection(bool Value) {
  FHideSelection = Value;
  Invalidate();
}

void TCustomListView::SetRowSelect(bool Value) {
  FRowSelect = Value;
  Invalidate();
}

void TCustomListView::SetShowColumnHeaders(bool Value) {
  FShowColumnHeaders = Value;
  ItemsChanged();
}

// Each setter asks the image list to announce its end, so that Notification can clear the field
// before it dangles. The registration with the previous list is dropped first.
#define ORV_IMAGES_SETTER(Name, Field)                                                         \
  void TCustomListView::Set##Name(TCustomImageList* Value) {                                   \
    if (Field) Field->RemoveFreeNotification(this);                                            \
    Field = Value;                                                                             \
    if (Value) Value->FreeNotification(this);                                                  \
    ItemsChanged();                                                                            \
  }
ORV_IMAGES_SETTER(LargeImages, FLargeImages)
ORV_IMAGES_SETTER(SmallImages, FSmallImages)
ORV_IMAGES_SETTER(StateImages, FStateImages)
#undef ORV_IMAGES_SETTER

void TCustomListView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomMultiSelectListControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // One image list may serve in more than one role, so each field is tested by itself.
  if (AComponent == FLargeImages) FLargeImages = nullptr;
  if (AComponent == FSmallImages) FSmallImages = nullptr;
  if (AComponent == FStateImages) FStateImages = nullptr;
}

void TCustomListView::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  if (!Value && FSelCount > 1) {
    // FMultiSelect is already false, so Selected prefers the focused item. With 2, 5 and 7
    // selected and the focus on 5, item 5 stays; with the focus on an unselected item, 2 stays.
    TListItem* keep = Selected();
    ClearSelection();
    if (keep) SetItemSelected(keep, true);
  }
}

void TCustomListView::SetOwnerData(bool Value) {
  if (FOwnerData == Value) return;
  // Cleared while the old mode still holds, since Clear either frees real items or zeroes the
  // virtual count depending on it. After the switch the other kind would be left behind.
  FItems->Clear();
  FOwnerData = Value;
  FVirtualSelected.clear();
  ItemsChanged();
}

void TCustomListView::SetSortType(TSortType Value) {
  if (FSortType == Value) return;
  FSortType = Value;
  if (Value != stNone && !ComponentState().Contains(csLoading)) AlphaSort();
}

TCustomImageList* TCustomListView::ViewImages() const {
  return FViewStyle == vsIcon ? FLargeImages : FSmallImages;
}

// ---- geometry ----

TRect TCustomListView::ClientArea() const {
  TRect r = ClientRect();
  // The two pixels match the two frames of one pixel each that Paint draws around the edge.
  if (FBorderStyle == bsSingle) r.Inflate(-2, -2);
  return r;
}

// Gives 0 wherever there is no header, so that the geometry code can add it without asking for the
// style.
int TCustomListView::HeaderHeight() const {
  if (FViewStyle != vsReport || !FShowColumnHeaders) return 0;
  return QFontMetrics(Font()->QtFont()).height() + 6;
}

// Icons need the picture and one or two lines of text: images 32 high and text 15 high with
// wrapping give 36 + 30 + 8 = 74. The other styles take the largest part: the same text needs 18
// and images 16 high need 17, so the row is 18.
int TCustomListView::RowHeight() const {
  const int text = QFontMetrics(Font()->QtFont()).height();
  TCustomImageList* images = ViewImages();
  if (FViewStyle == vsIcon)
    return (images ? images->Height() + 4 : 0) + text * (FIconOptions->WrapText() ? 2 : 1) + 8;
  int h = text + 3;
  if (images) h = std::max(h, images->Height() + 1);
  if (FCheckboxes) h = std::max(h, kCheckWidth);
  return h;
}

int TCustomListView::ItemsPerRow() const {
  if (FViewStyle != vsIcon) return 1;
  // At least one item, because callers divide by this and a view narrower than a cell would give
  // zero.
  return std::max(ClientArea().Width() / kIconCellWidth, 1);
}

bool TCustomListView::InColumns() const {
  return FViewStyle == vsIcon && FIconOptions->Arrangement() == iaLeft && !Arranged();
}

int TCustomListView::ItemsPerColumn() const { return VisibleRowCount(); }

int TCustomListView::ColumnCount() const {
  // Rounded up, so that a partly filled column counts: 10 items at 4 to a column give (10 + 3) / 4
  // = 3.
  const int perColumn = ItemsPerColumn();
  return (FItems->Count() + perColumn - 1) / perColumn;
}

int TCustomListView::RowCount() const {
  if (Arranged()) {
    const TListViewLayout& layout = Layout();
    // Work areas have no single run of rows, so they report none and get no vertical scrolling.
    return layout.Sorted ? int(layout.Rows.size()) : 0;
  }
  if (InColumns()) return std::min(FItems->Count(), ItemsPerColumn());
  const int perRow = ItemsPerRow();
  return (FItems->Count() + perRow - 1) / perRow;
}

// Counts whole rows below the header, and at least one since it is used as a divisor. A height of
// 200 with a header of 21 and rows of 18 gives 179 / 18 = 9.
int TCustomListView::VisibleRowCount() const {
  return std::max((ClientArea().Height() - HeaderHeight()) / RowHeight(), 1);
}

// ---- groups and work areas ----

bool TCustomListView::Arranged() const {
  // FItems is null late in the view's destructor, when the columns and groups are still being
  // cleared.
  if (FOwnerData || !FItems) return false;
  if (Grouped()) return true;
  return FWorkAreas && FWorkAreas->Count() > 0 &&
         (FViewStyle == vsIcon || FViewStyle == vsSmallIcon);
}

// Drops both caches, and the next Layout or ColumnWidth call builds them again. A reference
// obtained from Layout dies here, so code that runs event handlers must copy what it needs before
// calling them.
void TCustomListView::LayoutChanged() {
  FLayout.reset();
  FColumnWidths.clear();
}

// The widest text the column shows (for the first, with the check box, indent and image
// before it), and with WithHeader its caption's width too.
int TCustomListView::FittedWidth(int Column, bool WithHeader) const {
  const QFontMetrics metrics(Font()->QtFont());
  int width = 0;
  // Owner data is not scanned, since each row would call OnData. Such a column is fitted to its
  // header when asked, and otherwise starts from zero.
  if (!FOwnerData)
    for (int i = 0; i < FItems->Count(); ++i) {
      const TListItem* item = FItems->Item(i);
      if (Column == 0) {
        int lead = FCheckboxes ? kCheckWidth : 0;
        // One image width for the item's own picture and one for each indent step. With images 16
        // wide and an indent of 2 the lead is 3 * 18 = 54, plus the check box if there is one.
        if (FSmallImages) lead += (item->Indent() + 1) * (FSmallImages->Width() + 2);
        width = std::max(width, lead + metrics.horizontalAdvance(item->Caption()) + 8);
      } else if (item->FSubItems && Column - 1 < item->FSubItems->Count()) {
        int lead = 0;
        if (FSmallImages && size_t(Column - 1) < item->FSubItemImages.size() &&
            item->FSubItemImages[size_t(Column - 1)] >= 0)
          lead = FSmallImages->Width() + 2;
        width = std::max(width, lead + metrics.horizontalAdvance(
                                           item->FSubItems->Strings(Column - 1)) + 12);
      }
    }
  if (WithHeader)
    width = std::max(width, metrics.horizontalAdvance(FColumns->Items(Column)->Caption()) + 12);
  return width;
}

// Works out the whole set of columns at once and caches it, because auto-sized ones depend on the
// rest. ItemChanged and LayoutChanged empty the cache, and a differing number of columns also
// makes it stale. An index outside the columns gives 0.
int TCustomListView::ColumnWidth(int Index) const {
  const int count = FColumns->Count();
  if (Index < 0 || Index >= count) return 0;
  if (int(FColumnWidths.size()) != count) {
    std::vector<int> widths(size_t(count), 0);
    // Repeats the limits of SetWidth, as a fitted or shared width does not pass through that
    // setter.
    const auto bounded = [this](int Column, int Width) {
      const TListColumn* column = FColumns->Items(Column);
      if (column->MinWidth() > 0) Width = std::max(Width, column->MinWidth());
      if (column->MaxWidth() > 0) Width = std::min(Width, column->MaxWidth());
      return Width;
    };
    int fixed = 0, autoCount = 0;
    for (int i = 0; i < count; ++i) {
      // The stored value, which may be one of the two special ones. Fitting takes precedence over
      // AutoSize, so a fitted column is not counted in autoCount.
      const int assigned = FColumns->Items(i)->WidthType();
      if (assigned == ColumnTextWidth || assigned == ColumnHeaderWidth)
        widths[size_t(i)] = bounded(i, FittedWidth(i, assigned == ColumnHeaderWidth));
      else if (FColumns->Items(i)->AutoSize()) ++autoCount;
      else widths[size_t(i)] = assigned;
      // Auto-sized columns are still 0 at this point, so the sum covers only those whose width is
      // already settled.
      fixed += widths[size_t(i)];
    }
    const int view = ClientArea().Width();
    // AutoSize columns share what the others leave of the view.
    if (autoCount > 0) {
      // In a view 400 wide where the other columns take 250, two auto-sized ones get 75 each. A
      // column whose text or header needs more takes that instead, and the report may then become
      // wider than the view.
      const int share = std::max(view - fixed, 0) / autoCount;
      for (int i = 0; i < count; ++i)
        if (FColumns->Items(i)->AutoSize() && FColumns->Items(i)->WidthType() >= 0)
          fixed += widths[size_t(i)] = bounded(i, std::max(share, FittedWidth(i, true)));
    }
    // The last column fitted to its header fills the view.
    if (FColumns->Items(count - 1)->WidthType() == ColumnHeaderWidth && fixed < view)
      widths[size_t(count - 1)] = bounded(count - 1, widths[size_t(count - 1)] + view - fixed);
    FColumnWidths = std::move(widths);
  }
  return FColumnWidths[size_t(Index)];
}

int TCustomListView::ReportWidth() const {
  int width = 0;
  for (int i = 0; i < FColumns->Count(); ++i) width += ColumnWidth(i);
  return width;
}

const TListViewLayout& TCustomListView::Layout() const {
  const int width = ClientArea().Width(), rowHeight = RowHeight(), count = FItems->Count();
  // Compared on each call, since the font or the client size can change these values. What the
  // comparison cannot see, such as groups and work areas, has to go through LayoutChanged. The
  // reference returned lasts until the layout is dropped or rebuilt.
  if (FLayout && FLayout->BuiltWidth == width && FLayout->BuiltRowHeight == rowHeight &&
      FLayout->BuiltCount == count)
    return *FLayout;
  auto layout = std::make_unique<TListViewLayout>();
  layout->BuiltWidth = width;
  layout->BuiltRowHeight = rowHeight;
  layout->BuiltCount = count;
  layout->PosOfItem.assign(size_t(count), -1);
  layout->RowOfItem.assign(size_t(count), -1);
  layout->AreaOfItem.assign(size_t(count), -1);
  const TRect area = ClientArea();
  using TRow = TListViewLayout::TRow;
  // Puts the items of a run into rows of PerRow cells from Top; gives the bottom.
  const auto placeRun = [&](const std::vector<int>& Run, size_t From, size_t Count, int Top,
                            int Left, int CellWidth, int PerRow) {
    // Seven items at three to a row make rows of 3, 3 and 1. First is taken before the items are
    // appended to Order, so it points at the row's first cell, and the two index tables are filled
    // in the same step.
    for (size_t at = From; at < From + Count; at += size_t(PerRow)) {
      TRow row;
      row.Top = Top;
      row.Height = rowHeight;
      row.Left = Left;
      row.CellWidth = CellWidth;
      row.First = int(layout->Order.size());
      row.Count = int(std::min(size_t(PerRow), From + Count - at));
      for (int c = 0; c < row.Count; ++c) {
        const int index = Run[at + size_t(c)];
        layout->PosOfItem[size_t(index)] = int(layout->Order.size());
        layout->RowOfItem[size_t(index)] = int(layout->Rows.size());
        layout->Order.push_back(index);
      }
      layout->Rows.push_back(row);
      Top += rowHeight;
    }
    return Top;
  };
  // Styles other than icons use one cell as wide as the view, so an item there fills its row.
  const int cellWidth = FViewStyle == vsIcon ? kIconCellWidth : area.Width();
  if (Grouped()) {
    // Each item under its group, those of no group after the groups, index order kept
    // within each (a counting sort).
    const int groups = FGroups->Count();
    std::unordered_map<int, int> groupOfID;  // the first group of an ID takes its items
    // Runs from the last group to the first so that, of several groups with one ID, the lowest
    // index is written last and stays.
    for (int g = groups - 1; g >= 0; --g) groupOfID[FGroups->Items(g)->GroupID()] = g;
    // Items begin in the slot after the last group, which stands for those whose ID matches no
    // group.
    std::vector<int> groupOf(size_t(count), groups);
    // Counts are stored one slot ahead, so that the running sum turns them into start positions.
    // Two groups with 3 and 1 items and 2 items of no group give 0, 3, 4, 6: slot g begins at
    // starts[g] and ends before starts[g + 1].
    std::vector<size_t> starts(size_t(groups) + 2, 0);
    for (int i = 0; i < count; ++i) {
      const auto found = groupOfID.find(FItems->FItems[size_t(i)]->GroupID());
      if (found != groupOfID.end()) groupOf[size_t(i)] = found->second;
      ++starts[size_t(groupOf[size_t(i)]) + 1];
    }
    for (size_t g = 1; g < starts.size(); ++g) starts[g] += starts[g - 1];
    std::vector<int> byGroup(static_cast<size_t>(count));
    // The place of the next write in each slot. A copy is needed because starts is read again
    // below, and going through the items by rising index keeps their order inside a group.
    std::vector<size_t> next(starts.begin(), starts.end() - 1);
    for (int i = 0; i < count; ++i) byGroup[next[size_t(groupOf[size_t(i)])]++] = i;
    layout->Order.reserve(size_t(count));
    layout->Rows.reserve(size_t(count / ItemsPerRow()) + 2 * size_t(groups) + 2);
    const int band = QFontMetrics(Font()->QtFont()).height() + 10;
    int top = 0;
    // The extra round past the last group lays out the items of no group, which get no header or
    // footer.
    for (int g = 0; g <= groups; ++g) {
      const size_t first = starts[size_t(g)], length = starts[size_t(g) + 1] - first;
      if (length == 0) continue;
      TListGroup* group = g < groups ? FGroups->Items(g) : nullptr;
      const TListGroupStateSet state = group ? group->State() : TListGroupStateSet{};
      if (state.Contains(lgsHidden)) continue;
      const auto addBand = [&](TListViewLayout::TRowKind Kind) {
        TRow row;
        row.Kind = Kind;
        row.Top = top;
        row.Height = band;
        row.Left = area.Left;
        row.CellWidth = area.Width();
        row.Group = g;
        layout->Rows.push_back(row);
        top += band;
      };
      // The header goes in before the collapsed test, so a closed group keeps the band that opens
      // it. Its items get no row, and their entries in RowOfItem stay at -1.
      if (group && !state.Contains(lgsNoHeader)) addBand(TListViewLayout::rkHeader);
      if (state.Contains(lgsCollapsed)) continue;
      top = placeRun(byGroup, first, length, top, area.Left, cellWidth, ItemsPerRow());
      if (group && !group->Footer().isEmpty()) addBand(TListViewLayout::rkFooter);
    }
    layout->Height = top;
  } else {
    // Work areas in turn, each as full as its rectangle allows; the last takes the rest.
    layout->Sorted = false;
    std::vector<int> all(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) all[size_t(i)] = i;
    size_t next = 0;
    // A shown name takes the top of its area.
    const int nameHeight = QFontMetrics(Font()->QtFont()).height() + 2;
    for (int a = 0; a < FWorkAreas->Count() && next < all.size(); ++a) {
      TRect r = FWorkAreas->Items(a)->Rect();
      if (FShowWorkAreas && !FWorkAreas->Items(a)->DisplayName().isEmpty()) r.Top += nameHeight;
      const int cell = FViewStyle == vsIcon ? kIconCellWidth : std::max(r.Width(), 1);
      const int perRow = std::max(r.Width() / cell, 1);
      const bool last = a == FWorkAreas->Count() - 1;
      // An area 160 by 150 with icon rows 74 high takes 2 to a row in 2 rows, so 4 items. The last
      // area takes what remains even if it runs past its bottom edge, so that no item is left
      // without a place.
      const size_t capacity = last ? all.size() - next
                                   : size_t(perRow) * size_t(std::max(r.Height() / rowHeight, 1));
      const size_t take = std::min(capacity, all.size() - next);
      for (size_t i = next; i < next + take; ++i) layout->AreaOfItem[size_t(all[i])] = a;
      // Subtracting the client area's top turns the rectangle into row coordinates, which ItemRect
      // later turns back. The header adds nothing, as the icon styles have none.
      const int bottom = placeRun(all, next, take, r.Top - area.Top, r.Left, cell, perRow);
      layout->Height = std::max(layout->Height, bottom);
      next += take;
    }
  }
  FLayout = std::move(layout);
  return *FLayout;
}

int TCustomListView::RowTop(int Row) const {
  if (!Arranged()) return Row * RowHeight();
  const TListViewLayout& layout = Layout();
  if (!layout.Sorted) return 0;
  // A row past the end gives the full height, so that a caller gets the bottom of the content
  // instead of reading past the vector.
  return Row < int(layout.Rows.size()) ? layout.Rows[size_t(Row)].Top : layout.Height;
}

// Without a layout an index is its own place. Otherwise the place comes from the display order,
// with -1 for an item in a collapsed or hidden group. IndexAtPosition is the way back.
int TCustomListView::PositionOf(int Index) const {
  if (!Arranged() || Index < 0) return Index;
  const TListViewLayout& layout = Layout();
  return size_t(Index) < layout.PosOfItem.size() ? layout.PosOfItem[size_t(Index)] : -1;
}

int TCustomListView::IndexAtPosition(int Position) const {
  if (!Arranged()) return Position;
  const TListViewLayout& layout = Layout();
  return Position >= 0 && size_t(Position) < layout.Order.size() ? layout.Order[size_t(Position)]
                                                                 : -1;
}

int TCustomListView::LayoutRowAt(int X, int Y) const {
  const TRect area = ClientArea();
  const TListViewLayout& layout = Layout();
  // From client pixels to the rows' own coordinates: the header comes off and the height scrolled
  // away is added.
  const int y = Y - area.Top - HeaderHeight() + RowTop(FTopRow);
  const auto contains = [&](const TListViewLayout::TRow& row) {
    if (y < row.Top || y >= row.Top + row.Height) return false;
    // A band answers over its whole width, while a row of items answers only over the cells it
    // fills, so a click to the right of the last icon hits nothing.
    if (row.Kind != TListViewLayout::rkItems) return true;
    return X >= row.Left && X < row.Left + row.CellWidth * std::max(row.Count, 1);
  };
  if (layout.Sorted) {
    // Finds the first row whose bottom lies below the point. It may still start further down, so
    // contains has the last word.
    auto at = std::partition_point(layout.Rows.begin(), layout.Rows.end(),
                                   [&](const TListViewLayout::TRow& r) {
                                     return r.Top + r.Height <= y;
                                   });
    return at != layout.Rows.end() && contains(*at) ? int(at - layout.Rows.begin()) : -1;
  }
  // Rows of work areas are tried one by one, and where areas overlap the earlier row wins.
  for (size_t r = 0; r < layout.Rows.size(); ++r)
    if (contains(layout.Rows[r])) return int(r);
  return -1;
}

TRect TCustomListView::ItemRect(int Index) const {
  if (Index < 0 || Index >= FItems->Count()) return {};
  if (FPlacedCount > 0 && !FOwnerData) {
    const TListItem* item = FItems->Item(Index);
    if (ShowsPlace(item)) {
      // FPlace is stored as if the view stood at its top, so the rows scrolled away come off here
      // and the moved item scrolls with the others.
      const int top = item->FPlace.Y - FTopRow * RowHeight();
      const int width = FViewStyle == vsIcon ? kIconCellWidth : ClientArea().Width();
      return Rect(item->FPlace.X, top, item->FPlace.X + width, top + RowHeight());
    }
  }
  const TRect area = ClientArea();
  int reportRight = area.Right;
  // Only a report is shifted sideways here; icons in columns take the offset in their own branch
  // below.
  const int reportLeft = FViewStyle == vsReport ? area.Left - FLeftOffset : area.Left;
  if (FViewStyle == vsReport && FColumns->Count() > 0) reportRight = reportLeft + ReportWidth();
  if (Arranged()) {
    const TListViewLayout& layout = Layout();
    const int row = layout.RowOfItem[size_t(Index)];
    // An item of a collapsed or hidden group has no row. The empty rectangle makes hit tests fail,
    // and NearestIndex skips such items.
    if (row < 0) return {};
    const TListViewLayout::TRow& r = layout.Rows[size_t(row)];
    const int top = area.Top + HeaderHeight() + r.Top - RowTop(FTopRow);
    // The item's place less the first place of its row is the cell it sits in.
    const int left = r.Left + (layout.PosOfItem[size_t(Index)] - r.First) * r.CellWidth;
    const int right = FViewStyle == vsReport ? reportRight : left + r.CellWidth;
    return Rect(left, top, right, top + r.Height);
  }
  if (InColumns()) {
    const int perColumn = ItemsPerColumn();
    // With 4 to a column, index 10 is in column 10 / 4 = 2 and row 10 % 4 = 2, so it starts 152
    // pixels in before scrolling.
    const int left = area.Left - FLeftOffset + Index / perColumn * kIconCellWidth;
    const int top = area.Top + Index % perColumn * RowHeight();
    return Rect(left, top, left + kIconCellWidth, top + RowHeight());
  }
  const int perRow = ItemsPerRow();
  // Rows fill from left to right: at 3 to a row, index 7 lies in row 2, cell 1.
  const int row = Index / perRow, col = Index % perRow;
  const int top = area.Top + HeaderHeight() + (row - FTopRow) * RowHeight();
  if (FViewStyle == vsIcon) {
    const int left = area.Left + col * kIconCellWidth;
    return Rect(left, top, left + kIconCellWidth, top + RowHeight());
  }
  return Rect(reportLeft, top, FViewStyle == vsReport ? reportRight : area.Right,
              top + RowHeight());
}

int TCustomListView::ItemAt(int X, int Y) const {
  const TRect area = ClientArea();
  const int y = Y - area.Top - HeaderHeight();
  // The header and the border belong to no item, so points on them end here and the divisions
  // below work on values that are not negative.
  if (y < 0 || X < area.Left || X >= area.Right || Y >= area.Bottom) return -1;
  // A moved item lies over the rows; the one drawn last is on top.
  if (FPlacedCount > 0 && !FOwnerData)
    for (int i = FItems->Count() - 1; i >= 0; --i)
      if (ShowsPlace(FItems->Item(i)) && PtInRect(ItemRect(i), Point(X, Y))) return i;
  if (Arranged()) {
    const int row = LayoutRowAt(X, Y);
    if (row < 0) return -1;
    const TListViewLayout::TRow& r = Layout().Rows[size_t(row)];
    if (r.Kind != TListViewLayout::rkItems) return -1;
    const int col = FViewStyle == vsReport ? 0 : (X - r.Left) / std::max(r.CellWidth, 1);
    if (col >= r.Count) return -1;
    // Cells are numbered in display order, so Order is needed to get from the place to the item
    // index.
    const int index = Layout().Order[size_t(r.First + col)];
    return PtInRect(ItemRect(index), Point(X, Y)) ? index : -1;
  }
  if (InColumns()) {
    const int row = y / RowHeight(), col = (X - area.Left + FLeftOffset) / kIconCellWidth;
    const int index = col * ItemsPerColumn() + row;
    if (row >= ItemsPerColumn() || index >= FItems->Count()) return -1;
    return PtInRect(ItemRect(index), Point(X, Y)) ? index : -1;
  }
  const int row = FTopRow + y / RowHeight();
  const int col = FViewStyle == vsIcon ? (X - area.Left) / kIconCellWidth : 0;
  if (col >= ItemsPerRow()) return -1;
  const int index = row * ItemsPerRow() + col;
  if (index >= FItems->Count()) return -1;
  // The cell arithmetic only proposes an item. Its rectangle can still exclude the point, as to
  // the right of a report's last column or in the cell that a moved item has left.
  return PtInRect(ItemRect(index), Point(X, Y)) ? index : -1;
}

TListItem* TCustomListView::GetItemAt(int X, int Y) const {
  const int index = ItemAt(X, Y);
  return index < 0 ? nullptr : FItems->Item(index);
}

THitTests TCustomListView::GetHitTestInfoAt(int X, int Y) const {
  THitTests result;
  // Outside the client area two flags can hold together: (-5, -5) is both to the left and above.
  // Such a point is not tested against the items.
  if (X < 0) result.Include(htToLeft);
  if (X >= ClientWidth()) result.Include(htToRight);
  if (Y < 0) result.Include(htAbove);
  if (Y >= ClientHeight()) result.Include(htBelow);
  if (!result.Empty()) return result;
  const int index = ItemAt(X, Y);
  if (index < 0) return THitTests{htNowhere};
  TListItem* item = FItems->Item(index);
  // The icon part begins after the check box, so the two tests do not compete. What is neither of
  // them counts as label, including the other columns of a report.
  if (PtInRect(item->DisplayRect(drIcon), Point(X, Y))) result.Include(htOnIcon);
  else if (FCheckboxes && FViewStyle != vsIcon && X < ItemRect(index).Left + kCheckWidth)
    result.Include(htOnStateIcon);
  else result.Include(htOnLabel);
  result.Include(htOnItem);
  return result;
}

TPoint TCustomListView::ViewOrigin() const { return {FLeftOffset, RowTop(FTopRow)}; }

TRect TCustomListView::BoundingRect() const {
  const TRect area = ClientArea();
  const int height = Arranged() ? Layout().Height : RowCount() * RowHeight();
  return Rect(area.Left, area.Top, area.Right, area.Top + HeaderHeight() + height);
}

int TCustomListView::StringWidth(const String& S) const {
  return QFontMetrics(Font()->QtFont()).horizontalAdvance(S);
}

// ---- scrolling ----

void TCustomListView::ItemsChanged() {
  // The caches go even during an update, since code may ask for geometry before it ends. Clamping,
  // the scroll bars and repainting wait for EndUpdate.
  LayoutChanged();
  if (!FItems || FItems->UpdateCount() > 0) return;
  // Fewer items or a taller view can leave the old position past the end. The limits are computed
  // from the new layout, so the caches must already be gone.
  FTopRow = std::clamp(FTopRow, 0, MaxTopRow());
  FLeftOffset = std::clamp(FLeftOffset, 0, MaxLeftOffset());
  if (FFocusedIndex >= FItems->Count()) FFocusedIndex = -1;
  UpdateScrollBar();
  Invalidate();
}

void TCustomListView::ItemChanged(TListItem* Item, TItemChange Change) {
  // What a paint's own handlers set is shown by that paint.
  if (FPainting) return;
  // A new text can change a fitted column but not the rows, so the layout stays. Callers that do
  // move items drop it themselves.
  FColumnWidths.clear();
  if (!FItems || FItems->UpdateCount() > 0) return;
  Invalidate();
  // The qualifier is needed because the parameter Change hides the method. Items not yet in the
  // list, such as those ReadData is filling, raise no event.
  if (Item && Item->FIndex >= 0) this->Change(Item, Change);
}

void TCustomListView::UpdateItems(int FirstIndex, int LastIndex) {
  (void)FirstIndex;
  (void)LastIndex;
  Invalidate();
}

void TCustomListView::UpdateScrollBar() {
  SetRowScrollBar(this, RowCount(), VisibleRowCount(), FTopRow);
  if (!HandleAllocated()) return;
  // A report wider than the view, or icons in more columns than it shows, scroll sideways, by
  // pixels.
  const bool wide = MaxLeftOffset() > 0;
  TScrollInfo info;
  info.fMask = SIF_ALL;
  info.nMin = 0;
  // The range includes its last value. Content 500 wide in a view of 246 gives a maximum offset of
  // 254 and an nMax of 254 + 246 - 1 = 499, so the thumb stops at 499 - 246 + 1 = 254.
  info.nMax = wide ? MaxLeftOffset() + ClientArea().Width() - 1 : 0;
  info.nPage = uint32_t(ClientArea().Width());
  info.nPos = FLeftOffset;
  SetScrollInfo(Handle(), SB_HORZ, info, true);
  ShowScrollBar(Handle(), SB_HORZ, wide);
}

int TCustomListView::MaxLeftOffset() const {
  if (InColumns()) return std::max(ColumnCount() * kIconCellWidth - ClientArea().Width(), 0);
  if (FViewStyle != vsReport) return 0;
  return std::max(ReportWidth() - ClientArea().Width(), 0);
}

void TCustomListView::SetLeftOffset(int Value) {
  Value = std::clamp(Value, 0, MaxLeftOffset());
  if (Value == FLeftOffset) return;
  FLeftOffset = Value;
  if (HandleAllocated()) SetScrollPos(Handle(), SB_HORZ, FLeftOffset, true);
  Invalidate();
}

void TCustomListView::WMHScroll(TMessage& Message) {
  const int page = ClientArea().Width(), line = 16;
  switch (int16_t(Message.WParam & 0xFFFF)) {
    case SB_LINELEFT: SetLeftOffset(FLeftOffset - line); break;
    case SB_LINERIGHT: SetLeftOffset(FLeftOffset + line); break;
    case SB_PAGELEFT: SetLeftOffset(FLeftOffset - page); break;
    case SB_PAGERIGHT: SetLeftOffset(FLeftOffset + page); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      TScrollInfo info;
      info.fMask = SIF_TRACKPOS;
      // The drag position is asked of the scroll bar, since the message itself carries only 16
      // bits of it.
      GetScrollInfo(Handle(), SB_HORZ, info);
      SetLeftOffset(info.nTrackPos);
      break;
    }
    case SB_LEFT: SetLeftOffset(0); break;
    // SetLeftOffset clamps this to the largest offset there is.
    case SB_RIGHT: SetLeftOffset(INT32_MAX); break;
    default: break;
  }
}

void TCustomListView::CreateWnd() {
  TCustomMultiSelectListControl::CreateWnd();
  // The horizontal bar can be set only once the handle exists; earlier calls return before they
  // reach it.
  UpdateScrollBar();
}

void TCustomListView::Resize() {
  TCustomMultiSelectListControl::Resize();
  ItemsChanged();
}

int TCustomListView::MaxTopRow() const {
  if (!Arranged()) return std::max(RowCount() - VisibleRowCount(), 0);
  const TListViewLayout& layout = Layout();
  if (!layout.Sorted) return 0;
  // Rows differ in height: the first from which the rest fits the view.
  const int page = ClientArea().Height() - HeaderHeight();
  // With a header of 25 and three rows of 18 the content is 79 high. For a page of 40 the parts
  // from tops 0 and 25 on are 79 and 54, too tall, while that from 43 on is 36, so row 2 is the
  // last that may stand at the top.
  auto at = std::partition_point(layout.Rows.begin(), layout.Rows.end(),
                                 [&](const TListViewLayout::TRow& r) {
                                   return layout.Height - r.Top > page;
                                 });
  return int(at - layout.Rows.begin());
}

void TCustomListView::SetTopRow(int Value) {
  Value = std::clamp(Value, 0, MaxTopRow());
  if (Value == FTopRow) return;
  FTopRow = Value;
  if (HandleAllocated()) SetScrollPos(Handle(), SB_VERT, FTopRow, true);
  Invalidate();
}

void TCustomListView::Scroll(int DX, int DY) {
  SetLeftOffset(FLeftOffset + DX);
  // DX is in pixels and DY is turned into whole rows: 40 pixels with rows of 18 scroll by 2.
  SetTopRow(FTopRow + DY / RowHeight());
}

void TCustomListView::ScrollIntoView(int Index) {
  if (Index < 0) return;
  if (Arranged()) {
    const TListViewLayout& layout = Layout();
    // Work areas do not scroll by rows, so there is nothing to do for them.
    if (!layout.Sorted || size_t(Index) >= layout.RowOfItem.size()) return;
    const int row = layout.RowOfItem[size_t(Index)];
    if (row < 0) return;
    const int page = ClientArea().Height() - HeaderHeight();
    if (row < FTopRow) {
      SetTopRow(row);
      return;
    }
    const TListViewLayout::TRow& r = layout.Rows[size_t(row)];
    // Rows differ in height, so the top row advances one at a time until the wanted row's bottom
    // fits the page. It stops at the row itself when that is taller than the page.
    int top = FTopRow;
    while (top < row && r.Top + r.Height - layout.Rows[size_t(top)].Top > page) ++top;
    SetTopRow(top);
    return;
  }
  if (InColumns()) {
    const int left = Index / ItemsPerColumn() * kIconCellWidth;
    if (left < FLeftOffset) SetLeftOffset(left);
    else if (left + kIconCellWidth > FLeftOffset + ClientArea().Width())
      SetLeftOffset(left + kIconCellWidth - ClientArea().Width());
    return;
  }
  const int row = Index / ItemsPerRow();
  const int page = VisibleRowCount();
  // Scrolls no further than needed. With 9 rows in view from row 0, a wanted row 12 becomes the
  // lowest one by moving the top to 4.
  if (row < FTopRow) SetTopRow(row);
  else if (row >= FTopRow + page) SetTopRow(row - page + 1);
}

TListItem* TCustomListView::TopItem() const {
  if (Arranged()) {
    const TListViewLayout& layout = Layout();
    // Bands hold no items, so the first row of items at or below the top row answers.
    for (size_t r = layout.Sorted ? size_t(FTopRow) : 0; r < layout.Rows.size(); ++r)
      if (layout.Rows[r].Kind == TListViewLayout::rkItems && layout.Rows[r].Count > 0)
        return FItems->Item(layout.Order[size_t(layout.Rows[r].First)]);
    return nullptr;
  }
  // For icons in columns the offset is rounded up to the first column that is not cut off: 100
  // pixels give 175 / 76 = 2, so the item at the head of column 2.
  const int index = InColumns() ? (FLeftOffset + kIconCellWidth - 1) / kIconCellWidth *
                                      ItemsPerColumn()
                                : FTopRow * ItemsPerRow();
  return index < FItems->Count() ? FItems->Item(index) : nullptr;
}

void TCustomListView::WMVScroll(TMessage& Message) {
  SetTopRow(ScrolledTopRow(this, Message, FTopRow, VisibleRowCount()));
}

bool TCustomListView::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomMultiSelectListControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (InColumns()) {
    // A wheel notch is 120 units and moves by one column here, or by three rows below. Turning
    // away from the user gives a positive delta and so a smaller offset.
    SetLeftOffset(FLeftOffset - WheelDelta / 120 * kIconCellWidth);
    return true;
  }
  SetTopRow(FTopRow - WheelDelta / 120 * 3);
  return true;
}

void TCustomListView::CMHintShow(TMessage& Message) {
  THintInfo* info = TMessageData::Find<THintInfo>(Message.LParam);
  if (!info || !OnInfoTip) return;
  const int index = ItemAt(info->CursorPos.X, info->CursorPos.Y);
  if (index < 0) return;
  String tip;
  OnInfoTip(this, FItems->Item(index), tip);
  // An empty tip leaves the hint as the caller prepared it.
  if (tip.isEmpty()) return;
  info->HintStr = tip;
  // Another item under the mouse asks again.
  info->CursorRect = ItemRect(index);
}

void TCustomListView::WMGetDlgCode(TMessage& Message) {
  // Asks a dialog to leave the arrow keys and characters to the list, which needs them for moving
  // the focus and for searching by typing.
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
}

// ---- selection ----

bool TCustomListView::CanChange(TListItem* Item, TItemChange Change) {
  // Without a handler the change is allowed.
  bool allow = true;
  if (OnChanging) OnChanging(this, Item, Change, allow);
  return allow;
}

void TCustomListView::Change(TListItem* Item, TItemChange Change) {
  if (OnChange) OnChange(this, Item, Change);
}

void TCustomListView::SelectItem(TListItem* Item, bool Selected) {
  if (OnSelectItem) OnSelectItem(this, Item, Selected);
}

void TCustomListView::SetItemSelected(TListItem* Item, bool Value) {
  if (!Item || Item->FIndex < 0) return;
  bool& flag = FOwnerData ? Item->FSelected : Item->FSelected;
  const bool was = FOwnerData ? bool(FVirtualSelected[size_t(Item->FIndex)]) : flag;
  // An unchanged state raises no events and leaves FSelCount alone, so the count stays equal to
  // the number of flags set.
  if (was == Value) return;
  if (Value && !FMultiSelect && FSelCount > 0) {
    // One selected item at most: the old one goes first.
    if (TListItem* old = Selected()) SetItemSelected(old, false);
  }
  flag = Value;
  if (FOwnerData) FVirtualSelected[size_t(Item->FIndex)] = Value;
  FSelCount += Value ? 1 : -1;
  if (Value) FFocusedIndex = Item->FIndex;
  // The flag, count and focus are settled before the events run, so a handler that reads the
  // selection sees the new state. OnChanging is not asked here; callers that need consent ask
  // before they come.
  Invalidate();
  Change(Item, ctState);
  SelectItem(Item, Value);
}

TListItem* TCustomListView::Selected() const {
  if (FSelCount == 0) return nullptr;
  if (FFocusedIndex >= 0 && FFocusedIndex < FItems->Count()) {
    const bool focusedSelected = FOwnerData ? bool(FVirtualSelected[size_t(FFocusedIndex)])
                                            : FItems->FItems[size_t(FFocusedIndex)]->FSelected;
    // With single selection the focused item is normally the selected one, which spares a search.
    // With several selected, the first by index is returned, wherever the focus is.
    if (focusedSelected && !FMultiSelect) return FItems->Item(FFocusedIndex);
  }
  return GetNextItem(nullptr, sdAll, TItemStates{isSelected});
}

// Selecting by program or by the user: OnChanging asks first; the old selection goes.
void TCustomListView::SetSelected(TListItem* Value) {
  // An item of another list is ignored, since its index would mean a different item here.
  if (Value && Value->FOwner != FItems) return;
  if (Value && !CanChange(Value, ctState)) return;
  if (Value) SelectOnly(Value->FIndex);
  else ClearSelection();
}

// Clears the others before it selects Index, and stops looking once nothing is selected. A
// negative Index leaves neither selection, focus nor anchor. An item already selected alone raises
// no event.
void TCustomListView::SelectOnly(int Index) {
  for (int i = 0; i < FItems->Count() && FSelCount > 0; ++i)
    if (i != Index && (FOwnerData ? bool(FVirtualSelected[size_t(i)])
                                  : FItems->FItems[size_t(i)]->FSelected))
      SetItemSelected(FItems->Item(i), false);
  if (Index >= 0) SetItemSelected(FItems->Item(Index), true);
  FFocusedIndex = Index;
  FAnchor = Index;
  ScrollIntoView(Index);
}

// From and To are items; the range between them runs in the order the view shows.
void TCustomListView::SelectRange(int From, int To) {
  // A copy: the selection's handlers may change the items and so the layout.
  const std::vector<int> places = Arranged() ? Layout().PosOfItem : std::vector<int>{};
  const auto place = [&places](int Index) {
    return places.empty() ? Index : places[size_t(Index)];
  };
  int first = place(From), last = place(To);
  if (first > last) std::swap(first, last);
  for (int i = 0; i < FItems->Count(); ++i) {
    // Without a layout the index itself is the place. Items without a place, such as those of a
    // collapsed group, fall outside the range and lose their selection; the size test covers items
    // added by a handler in the meantime.
    const int at = places.empty() ? i : size_t(i) < places.size() ? places[size_t(i)] : -1;
    const bool inRange = at >= 0 && at >= first && at <= last;
    const bool selected = FOwnerData ? bool(FVirtualSelected[size_t(i)])
                                     : FItems->FItems[size_t(i)]->FSelected;
    if (selected != inRange) SetItemSelected(FItems->Item(i), inRange);
  }
  if (FOwnerData) DataStateChanged(std::min(From, To), std::max(From, To), true);
}

void TCustomListView::DataStateChanged(int From, int To, bool Selected) {
  // An empty list yields the range 0 to -1, which is not reported.
  if (!FOwnerData || !OnDataStateChange || From > To) return;
  const TItemStates selected{isSelected};
  OnDataStateChange(this, From, To, Selected ? TItemStates{} : selected,
                    Selected ? selected : TItemStates{});
}

TListItem* TCustomListView::ItemFocused() const {
  return FFocusedIndex >= 0 && FFocusedIndex < FItems->Count() ? FItems->Item(FFocusedIndex)
                                                              : nullptr;
}

void TCustomListView::SetItemFocused(TListItem* Value) {
  FFocusedIndex = Value ? Value->FIndex : -1;
  Invalidate();
}

int TCustomListView::ItemIndex() const {
  TListItem* item = Selected();
  return item ? item->FIndex : -1;
}

void TCustomListView::SetItemIndex(int Value) {
  if (Value < 0 || Value >= FItems->Count()) ClearSelection();
  else SelectOnly(Value);
}

void TCustomListView::SetDropTarget(TListItem* Value) {
  FDropTarget = Value;
  Invalidate();
}

void TCustomListView::ClearSelection() {
  // Read before the loop, which brings FSelCount down to zero.
  const bool any = FSelCount > 0;
  for (int i = 0; i < FItems->Count() && FSelCount > 0; ++i)
    if (FOwnerData ? bool(FVirtualSelected[size_t(i)]) : FItems->FItems[size_t(i)]->FSelected)
      SetItemSelected(FItems->Item(i), false);
  if (any) DataStateChanged(0, FItems->Count() - 1, false);
}

void TCustomListView::SelectAll() {
  if (!FMultiSelect) return;
  for (int i = 0; i < FItems->Count(); ++i) SetItemSelected(FItems->Item(i), true);
  DataStateChanged(0, FItems->Count() - 1, true);
}

void TCustomListView::DeleteSelected() {
  if (FOwnerData) return;
  FItems->BeginUpdate();
  // Runs backwards, because a deletion shifts only the items after it, and those have been dealt
  // with already.
  for (int i = FItems->Count() - 1; i >= 0; --i)
    if (FItems->FItems[size_t(i)]->FSelected) FItems->Delete(i);
  FItems->EndUpdate();
}

void TCustomListView::CopySelection(TCustomListControl* Destination) {
  if (!Destination || FOwnerData) return;
  auto* view = Is<TCustomListView>(Destination);
  for (int i = 0; i < FItems->Count(); ++i) {
    TListItem* item = FItems->Item(i);
    if (!item->FSelected) continue;
    // Another list view receives whole copies of the items. Other list controls know only a text
    // and an object, so they get the caption and the data value.
    if (view) view->Items()->Add()->Assign(item);
    else Destination->AddItem(item->Caption(), reinterpret_cast<TObject*>(item->Data()));
  }
}

void TCustomListView::AddItem(const String& Item, TObject* AObject) {
  TListItem* item = FItems->Add();
  item->SetCaption(Item);
  item->SetData(intptr_t(AObject));
}

bool TCustomListView::ShowsPlace(const TListItem* Item) const {
  // A place set by hand counts only in the two icon styles and gives way to groups and to
  // automatic arranging. It is kept meanwhile and counts again when those are turned off.
  return Item->FPlaced && (FViewStyle == vsIcon || FViewStyle == vsSmallIcon) && !Grouped() &&
         !FIconOptions->AutoArrange();
}

// The place is kept with the view at its top, so that scrolling moves the item with the rest.
void TCustomListView::ItemPlaced(TListItem* Item, TPoint Place) {
  if (FViewStyle != vsIcon && FViewStyle != vsSmallIcon) return;
  // FPlacedCount equals the number of items marked as placed, which lets ItemRect, ItemAt and
  // Paint skip their extra work while it is 0.
  if (!Item->FPlaced) ++FPlacedCount;
  Item->FPlaced = true;
  Item->FPlace = {Place.X, Place.Y + FTopRow * RowHeight()};
  Invalidate();
}

void TCustomListView::Arrange(TListArrangement Code) {
  if (Code == arSnapToGrid) {
    // Moved items go to the nearest corner of the cells the rows are made of.
    const int cellWidth = FViewStyle == vsIcon ? kIconCellWidth : ClientArea().Width();
    const int left = ClientArea().Left, top = ClientArea().Top, height = RowHeight();
    for (int i = 0; i < FItems->Count(); ++i) {
      TListItem* item = FItems->Item(i);
      if (!item->FPlaced) continue;
      // Adding half a cell makes the division round to the nearest one. With the left edge at 2
      // and cells of 76, an X of 50 gives (50 - 2 + 38) / 76 = 1, so the item moves to 78. Places
      // left of the area go to its first cell.
      const int x = left + std::max((item->FPlace.X - left + cellWidth / 2) / cellWidth, 0) *
                               cellWidth;
      const int y =
          top + std::max((item->FPlace.Y - top + height / 2) / height, 0) * height;
      item->FPlace = {x, y};
    }
    Invalidate();
    return;
  }
  if (Code != arDefault && (FViewStyle == vsIcon || FViewStyle == vsSmallIcon)) {
    // Every item is placed: rows from the top or the bottom edge, columns from the left or
    // the right one, in the items' order.
    const TRect area = ClientArea();
    const int cellWidth = FViewStyle == vsIcon ? kIconCellWidth : area.Width();
    const int height = RowHeight();
    const int perRow = std::max(area.Width() / cellWidth, 1);
    const int perColumn = std::max(area.Height() / height, 1);
    const bool inRows = Code == arAlignTop || Code == arAlignBottom;
    for (int i = 0; i < FItems->Count(); ++i) {
      // With three to a row, item 4 goes to column 1 of row 1. When columns are filled and each
      // holds two, the same item goes to column 2, row 0.
      const int col = inRows ? i % perRow : i / perColumn;
      const int row = inRows ? i / perRow : i % perColumn;
      // For the right edge the columns are counted inward, so column 0 touches the edge; the
      // bottom edge treats its rows likewise.
      const int x = Code == arAlignRight ? area.Right - (col + 1) * cellWidth
                                         : area.Left + col * cellWidth;
      const int y = Code == arAlignBottom ? area.Bottom - (row + 1) * height
                                          : area.Top + row * height;
      ItemPlaced(FItems->Item(i), {x, y});
    }
    return;
  }
  // The default arrangement forgets the places, and the items return to their cells in index
  // order.
  if (FPlacedCount > 0)
    for (int i = 0; i < FItems->Count(); ++i) FItems->Item(i)->FPlaced = false;
  FPlacedCount = 0;
  Invalidate();
}

void TCustomListView::SetHotTrack(bool Value) {
  FHotTrack = Value;
  if (!Value) SetHotIndex(-1);
  Invalidate();
}

void TCustomListView::SetHotTrackStyles(TListHotTrackStyles Value) {
  FHotTrackStyles = Value;
  Invalidate();
}

void TCustomListView::SetHotIndex(int Value) {
  if (Value == FHotIndex) return;
  FHotIndex = Value;
  if (HandleAllocated())
    ws::SetCursor(Widget(), Value >= 0 && FHotTrackStyles.Contains(htHandPoint)
                                ? TCursor(crHandPoint) : Cursor());
  // The old and the new hot item both change their look, so the whole view is painted again.
  Invalidate();
}

void TCustomListView::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomMultiSelectListControl::MouseMove(Shift, X, Y);
  if (FHotTrack) SetHotIndex(ItemAt(X, Y));
}

void TCustomListView::CMMouseLeaveList(TMessage& Message) {
  DispatchInherited(TWinControl::OrvMessageMap, Message);
  SetHotIndex(-1);
}

// Cuts the view's ties to an item about to leave. It must run while the item still has its index,
// since the focus and the anchor are compared with it.
void TCustomListView::ItemRemoving(TListItem* Item) {
  if (Item->FPlaced) --FPlacedCount;
  if (Item == FDropTarget) FDropTarget = nullptr;
  if (Item == FArmedItem) {
    FEditing->Disarm();
    FArmedItem = nullptr;
  }
  if (Item == FEditItem) {
    // Forgotten before the box closes, because closing it moves the focus, and a FinishEdit
    // started by that must not write a caption into this item.
    FEditItem = nullptr;
    FEditing->End();
  }
  if (Item->FSelected) {
    Item->FSelected = false;
    --FSelCount;
  }
  // The focus follows its item: removing index 2 moves a focus at 5 to 4, and removing the focused
  // item leaves no focus.
  if (FFocusedIndex == Item->FIndex) FFocusedIndex = -1;
  else if (FFocusedIndex > Item->FIndex) --FFocusedIndex;
  if (FAnchor >= Item->FIndex) FAnchor = -1;
  // Comes last, when the view no longer refers to the item, though it is still in the list. A view
  // being destroyed keeps silent.
  if (OnDeletion && !ComponentState().Contains(csDestroying)) OnDeletion(this, Item);
}

// ---- searching and sorting ----

TListItem* TCustomListView::FindCaption(int StartIndex, const String& Value, bool Partial,
                                        bool Inclusive, bool Wrap) {
  const int count = FItems->Count();
  if (count == 0) return nullptr;
  int i = std::clamp(StartIndex, 0, count - 1);
  if (!Inclusive) ++i;
  // Looks at no more than count items. With five items, a start at 3 that is left out and wrapping
  // on, the order is 4, 0, 1, 2, 3, so the start item itself comes last.
  for (int n = 0; n < count; ++n, ++i) {
    if (i >= count) {
      if (!Wrap) return nullptr;
      i = 0;
    }
    TListItem* item = FItems->Item(i);
    const String& c = item->Caption();
    if (Partial ? c.startsWith(Value, Qt::CaseInsensitive)
                : c.compare(Value, Qt::CaseInsensitive) == 0)
      return item;
  }
  return nullptr;
}

TListItem* TCustomListView::FindData(int StartIndex, intptr_t Value, bool Inclusive, bool Wrap) {
  const int count = FItems->Count();
  if (count == 0) return nullptr;
  int i = std::clamp(StartIndex, 0, count - 1);
  if (!Inclusive) ++i;
  for (int n = 0; n < count; ++n, ++i) {
    if (i >= count) {
      if (!Wrap) return nullptr;
      i = 0;
    }
    if (FItems->Item(i)->Data() == Value) return FItems->Item(i);
  }
  return nullptr;
}

TListItem* TCustomListView::GetNextItem(TListItem* StartItem, TSearchDirection Direction,
                                        TItemStates States) const {
  const int count = FItems->Count();
  // In the icon views the items lie side by side: a direction is one on screen.
  if (StartItem && Direction != sdAll && (FViewStyle == vsIcon || FViewStyle == vsSmallIcon)) {
    const TRect r = ItemRect(StartItem->FIndex);
    const int index = NearestIndex(Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2),
                                   Direction, StartItem->FIndex, States);
    return index < 0 ? nullptr : FItems->Item(index);
  }
  // In the row styles above and left both mean backwards by index, and the other directions mean
  // forwards. Without a start item the search begins at the first or the last index accordingly.
  const int step = Direction == sdAbove || Direction == sdLeft ? -1 : 1;
  int i = StartItem ? StartItem->FIndex + step : (step > 0 ? 0 : count - 1);
  for (; i >= 0 && i < count; i += step)
    if (HasStates(i, States)) return FItems->Item(i);
  return nullptr;
}

TListItem* TCustomListView::GetNearestItem(TPoint Point, TSearchDirection Direction) const {
  if (Direction == sdAll) {
    const int index = ItemAt(Point.X, Point.Y);
    if (index >= 0) return FItems->Item(index);
  }
  const int index = NearestIndex(Point, Direction, -1, TItemStates{});
  return index < 0 ? nullptr : FItems->Item(index);
}

// The item whose centre lies nearest Point in Direction (sdAll: anywhere), Except left out,
// holding States.
int TCustomListView::NearestIndex(TPoint Point, TSearchDirection Direction, int Except,
                                  TItemStates States) const {
  int best = -1;
  int64_t bestDistance = INT64_MAX;
  for (int i = 0; i < FItems->Count(); ++i) {
    if (i == Except || !HasStates(i, States)) continue;
    const TRect r = ItemRect(i);
    // Items of a collapsed or hidden group have an empty rectangle and cannot be a neighbour.
    if (r.Width() <= 0 && r.Height() <= 0) continue;
    const int dx = (r.Left + r.Right) / 2 - Point.X, dy = (r.Top + r.Bottom) / 2 - Point.Y;
    const bool ahead = Direction == sdAll || (Direction == sdAbove && dy < 0) ||
                       (Direction == sdBelow && dy > 0) || (Direction == sdLeft && dx < 0) ||
                       (Direction == sdRight && dx > 0);
    if (!ahead) continue;
    // Sideways from the line of the search counts double: the item straight ahead wins.
    const bool vertical = Direction == sdAbove || Direction == sdBelow;
    const int64_t across = vertical ? dx : dy, along = vertical ? dy : dx;
    // An item 100 ahead and straight in line scores 10000; one 60 ahead and 60 aside scores 3600 +
    // 14400 = 18000 and loses. The products are formed in 64 bits, and on a tie the lower index
    // stays.
    const int64_t distance = along * along + 4 * across * across;
    if (distance < bestDistance) bestDistance = distance, best = i;
  }
  return best;
}

// Each state named must hold, so an empty set accepts any item. The selection is tested from its
// flags first, which with owner data avoids calling OnData for items that fail.
bool TCustomListView::HasStates(int Index, TItemStates States) const {
  const bool selected = FOwnerData ? bool(FVirtualSelected[size_t(Index)])
                                   : FItems->FItems[size_t(Index)]->FSelected;
  if (States.Contains(isSelected) && !selected) return false;
  if (States.Contains(isFocused) && Index != FFocusedIndex) return false;
  if (States.Contains(isCut) && !FItems->Item(Index)->Cut()) return false;
  if (States.Contains(isDropHilited) && FItems->Item(Index) != FDropTarget) return false;
  return true;
}

int TCustomListView::Compare(TListItem* Item1, TListItem* Item2) {
  // A handler decides alone, and the sort type then plays no part. Without one, items with equal
  // data are ordered by caption, ignoring case.
  if (OnCompare) {
    int result = 0;
    OnCompare(this, Item1, Item2, 0, result);
    return result;
  }
  if (FSortType == stData && Item1->Data() != Item2->Data())
    return Item1->Data() < Item2->Data() ? -1 : 1;
  return Item1->Caption().compare(Item2->Caption(), Qt::CaseInsensitive);
}

bool TCustomListView::AlphaSort() { return CustomSort(nullptr, 0); }

bool TCustomListView::CustomSort(TLVCompare SortProc, intptr_t Data) {
  if (FOwnerData) return false;
  auto& items = FItems->FItems;
  // The focus is an index and would point at another item after sorting, so the item is remembered
  // and its new index read back once the list has been renumbered.
  TListItem* focused = ItemFocused();
  // Items that compare equal keep their order, so sorting by one column and then by another leaves
  // the first order inside equal values.
  std::stable_sort(items.begin(), items.end(), [&](TListItem* a, TListItem* b) {
    return SortProc ? SortProc(a, b, Data) < 0 : Compare(a, b) < 0;
  });
  FItems->Renumber(0);
  FFocusedIndex = focused ? focused->FIndex : -1;
  FAnchor = FFocusedIndex;
  FItems->Changed();
  return true;
}

void TCustomListView::InsertSorted(TListItem* Item) {
  // During an update the item stays where it is, so that filling a list does not search again for
  // each caption set.
  if (FOwnerData || Item->FIndex < 0 || FItems->UpdateCount() > 0) return;
  auto& items = FItems->FItems;
  // The item comes out first, because the binary search needs the rest in order and this item's
  // new caption may break it. It is put back after the items equal to it.
  items.erase(items.begin() + Item->FIndex);
  auto at = std::upper_bound(items.begin(), items.end(), Item,
                             [this](TListItem* a, TListItem* b) { return Compare(a, b) < 0; });
  // Indices change only between the old and the new place, so the lower of the two is where
  // renumbering starts: a move from 5 to 2 starts at 2.
  const int from = std::min(Item->FIndex, int(at - items.begin()));
  items.insert(at, Item);
  FItems->Renumber(from);
  LayoutChanged();
}

// ---- mouse and keys ----

void TCustomListView::ColClick(TListColumn* Column) {
  if (OnColumnClick) OnColumnClick(this, Column);
}

void TCustomListView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomMultiSelectListControl::MouseDown(Button, Shift, X, Y);
  if (CanFocus() && !Focused()) SetFocus();
  const TRect area = ClientArea();
  // Clicks on the header end in this branch with any button and do not touch the selection. The
  // columns are walked from the scrolled left edge, as DrawHeader places them.
  if (FViewStyle == vsReport && Y >= area.Top && Y < area.Top + HeaderHeight()) {
    int left = area.Left - FLeftOffset;
    for (int i = 0; i < FColumns->Count(); ++i) {
      const int right = left + FColumns->Items(i)->Width();
      if (X >= left && X < right && FColumnClick && Button == mbLeft) {
        ColClick(FColumns->Items(i));
        return;
      }
      left = right;
    }
    return;
  }
  if (Button != mbLeft) return;
  if (Grouped()) {
    const int row = LayoutRowAt(X, Y);
    if (row >= 0 && Layout().Rows[size_t(row)].Kind == TListViewLayout::rkHeader) {
      TListGroup* group = FGroups->Items(Layout().Rows[size_t(row)].Group);
      TListGroupStateSet state = group->State();
      // Only a collapsible group toggles, but a click on any group header ends here and leaves the
      // selection as it is. SetState lays the view out again.
      if (state.Contains(lgsCollapsible)) {
        if (state.Contains(lgsCollapsed)) state.Exclude(lgsCollapsed);
        else state.Include(lgsCollapsed);
        group->SetState(state);
      }
      return;
    }
  }
  const int index = ItemAt(X, Y);
  if (index < 0) {
    // With Ctrl or Shift held, a click that misses keeps a selection the user is still building.
    if (!Shift.Contains(ssCtrl) && !Shift.Contains(ssShift)) ClearSelection();
    return;
  }
  TListItem* item = FItems->Item(index);
  // A click on the check box changes the mark alone; neither selection nor focus moves, and
  // OnChanging is not asked.
  if (GetHitTestInfoAt(X, Y).Contains(htOnStateIcon)) {
    item->SetChecked(!item->Checked());
    return;
  }
  if (!CanChange(item, ctState)) return;
  const bool plain = !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) &&
                     !Shift.Contains(ssAlt) && !Shift.Contains(ssDouble);
  // Read before the click changes the selection. Otherwise the first click, which merely selects
  // the item, would start an edit as well.
  const bool wasOnlySelected = item->Selected() && FSelCount == 1;
  if (FMultiSelect && Shift.Contains(ssCtrl)) {
    SetItemSelected(item, !item->Selected());
    FFocusedIndex = FAnchor = index;
  } else if (FMultiSelect && Shift.Contains(ssShift) && FAnchor >= 0) {
    // The anchor stays, so a further click with Shift spans a new range from the same item.
    SelectRange(FAnchor, index);
    FFocusedIndex = index;
  } else {
    SelectOnly(index);
  }
  // A second click on the selected item's caption edits it, unless it turns into a double click.
  if (plain && wasOnlySelected && !FReadOnly && !FOwnerData &&
      GetHitTestInfoAt(X, Y).Contains(htOnLabel)) {
    FArmedItem = item;
    FEditing->Arm([this] {
      // Time has passed since the click. ItemRemoving disarms the edit if the item goes, and the
      // selection is tested again because a key or another click may have moved it.
      TListItem* armed = std::exchange(FArmedItem, nullptr);
      if (armed && armed->Selected()) armed->EditCaption();
    });
  }
}

void TCustomListView::DblClick() {
  FEditing->Disarm();
  FArmedItem = nullptr;
  TCustomMultiSelectListControl::DblClick();
}

// ---- Editing in place ----------------------------------------------------------------------

bool TCustomListView::CanEdit(TListItem* Item) {
  bool allow = true;
  if (OnEditing) OnEditing(this, Item, allow);
  return allow;
}

void TCustomListView::Edit(TListItem* Item, String& Text) {
  if (OnEdited) OnEdited(this, Item, Text);
}

bool TCustomListView::IsEditing() const { return FEditItem && FEditing->Active(); }

TCustomEdit* TCustomListView::InplaceEditor() const { return FEditing->Editor(); }

void TCustomListView::FireDelayedEdit() { FEditing->FireArmed(); }

bool TCustomListView::StartEdit(TListItem* Item) {
  if (!Item || Item->ListView() != this || FReadOnly || FOwnerData) return false;
  // The earlier edit is committed, not cancelled, before another item takes the box.
  if (FEditItem) FinishEdit(false);
  if (!CanEdit(Item)) return false;
  // Scrolling moves the item, so its rectangle is read only afterwards.
  Item->MakeVisible(false);
  TRect r = Item->DisplayRect(drLabel);
  const int textHeight = RowHeight();
  if (r.Height() > textHeight + 4) r.Bottom = r.Top + textHeight + 4;
  // Leaves at least 80 pixels to type in, but not past the right edge of the client area. The
  // height is cut above in the same spirit, since an icon's label can be several lines tall.
  r.Right = std::min(std::max(r.Right, r.Left + 80), ClientWidth());
  FEditItem = Item;
  FEditing->Begin(r, Item->Caption(), [this](bool Cancel) { FinishEdit(Cancel); });
  return true;
}

// What OnEdited leaves in the text becomes the item's caption.
void TCustomListView::FinishEdit(bool Cancel) {
  // Taken out first, because End moves the focus and that can lead back here; the second call then
  // finds no item and returns.
  TListItem* item = std::exchange(FEditItem, nullptr);
  if (!item) return;
  String text = FEditing->End();
  if (Cancel) return;
  Edit(item, text);
  item->SetCaption(text);
}

// Icons in columns: the arrows go down a column and sideways to the next.
bool TCustomListView::ColumnKeyTarget(uint16_t Key, int At, int Shown, int& Next) const {
  const int perColumn = ItemsPerColumn();
  const int page = std::max(ClientArea().Width() / kIconCellWidth, 1) * perColumn;
  // Keeps the focus where no item lies beside it: with 10 items shown at 4 to a column, going
  // right from 7 asks for 11 and stays at 7.
  const auto sideways = [&](int To) { return To >= 0 && To < Shown ? To : At; };
  switch (Key) {
    case VK_UP: Next = At - 1; return true;
    case VK_DOWN: Next = At + 1; return true;
    case VK_LEFT: Next = sideways(At - perColumn); return true;
    case VK_RIGHT: Next = At < 0 ? 0 : sideways(At + perColumn); return true;
    case VK_PRIOR: Next = At - page; return true;
    case VK_NEXT: Next = std::max(At, 0) + page; return true;
    default: return false;
  }
}

void TCustomListView::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomMultiSelectListControl::KeyDown(Key, Shift);
  const int count = FItems->Count();
  // A zero key means that the inherited handling or the event has already used it.
  if (count == 0 || Key == 0) return;
  if (Key == VK_F2 && Shift.Empty()) {
    if (FFocusedIndex >= 0) FItems->Item(FFocusedIndex)->EditCaption();
    Key = 0;
    return;
  }
  // By place in the view: grouped items are not in index order there.
  const int perRow = ItemsPerRow();
  // Items hidden in collapsed groups have no place, so the keys step over them and End stops at
  // the last one shown.
  const int shown = Arranged() ? int(Layout().Order.size()) : count;
  if (shown == 0) return;
  const int at = PositionOf(FFocusedIndex);
  int next;
  if (!InColumns() || !ColumnKeyTarget(Key, at, shown, next)) {
    switch (Key) {
      case VK_UP: next = at - perRow; break;
      case VK_DOWN: next = at < 0 ? 0 : at + perRow; break;
      // Outside the icon style left and right do not move the focus, but the key still counts as
      // used.
      case VK_LEFT: next = FViewStyle == vsIcon ? at - 1 : at; break;
      case VK_RIGHT: next = FViewStyle == vsIcon ? at + 1 : at; break;
      case VK_HOME: next = 0; break;
      case VK_END: next = shown - 1; break;
      case VK_PRIOR: next = at - VisibleRowCount() * perRow; break;
      case VK_NEXT: next = std::max(at, 0) + VisibleRowCount() * perRow; break;
      case VK_SPACE:
        if (FCheckboxes && at >= 0) FItems->Item(at)->SetChecked(!FItems->Item(at)->Checked());
        Key = 0;
        return;
      default: return;
    }
  }
  Key = 0;
  // Overshooting is settled here once for all the cases: up from the first row gives a negative
  // place and becomes 0, and a page past the end becomes the last item.
  next = std::clamp(next, 0, shown - 1);
  if (next == at) return;
  // From here on next is an item index again; the moves above were made in display order.
  next = IndexAtPosition(next);
  TListItem* item = FItems->Item(next);
  if (!CanChange(item, ctState)) return;
  if (FMultiSelect && Shift.Contains(ssShift) && FAnchor >= 0) {
    SelectRange(FAnchor, next);
    FFocusedIndex = next;
    ScrollIntoView(next);
  } else {
    SelectOnly(next);
  }
}

// A pause longer than the platform's setting ends the typed text, so the next character begins a
// new search. The steady clock is not disturbed by changes of the system time.
bool TCustomListView::SearchPaused() const {
  const auto pause = std::chrono::milliseconds(ws::KeyboardSearchPause());
  return std::chrono::steady_clock::now() - FSearchTime > pause;
}

String TCustomListView::GetSearchString() const { return SearchPaused() ? String() : FSearchText; }

void TCustomListView::KeyPress(QChar& Key) {
  TCustomMultiSelectListControl::KeyPress(Key);
  // Control characters and delete are not part of a search, and while a caption is edited the
  // typing belongs to the box.
  if (Key.unicode() < u' ' || Key.unicode() == 0x7F || IsEditing()) return;
  const bool fresh = FSearchText.isEmpty() || SearchPaused();
  if (fresh) FSearchText.clear();
  // A space alone checks an item (KeyDown); inside a text it is part of the caption.
  if (fresh && Key == u' ') return;
  FSearchText += Key;
  FSearchTime = std::chrono::steady_clock::now();
  Key = QChar();
  const int count = FItems->Count();
  if (count == 0) return;
  // A new text looks from the item after the focused one; a longer text keeps the focused
  // item when it still matches.
  const int from = std::max(FFocusedIndex, 0);
  const bool inclusive = FFocusedIndex < 0 || !fresh;
  TListItem* found = FindCaption(from, FSearchText, true, inclusive, true);
  // Typing one letter again and again steps through the items that begin with it. If "bb" matches
  // no caption, the search falls back to "b" from the item after the focused one.
  const bool sameLetter = FSearchText.count(FSearchText.front()) == FSearchText.size();
  if (!found && sameLetter)
    found = FindCaption(from, FSearchText.left(1), true, FFocusedIndex < 0, true);
  if (!found || (found->FIndex == FFocusedIndex && found->Selected())) return;
  if (CanChange(found, ctState)) SelectOnly(found->FIndex);
}

// ---- dragging ----

void TCustomListView::DoStartDrag(TDragObject*& DragObject) {
  TCustomMultiSelectListControl::DoStartDrag(DragObject);
  // Emptied before the hit test, so that a drag starting beside the items does not show the
  // picture of the last one.
  FDragImage.Clear();
  const TPoint at = ScreenToClient(LastMousePos());
  const int index = ItemAt(at.X, at.Y);
  if (index < 0) return;
  TListItem* item = FItems->Item(index);
  TItemDragPicture picture;
  picture.Images = ViewImages();
  picture.ImageIndex = item->ImageIndex();
  const TRect icon = item->DisplayRect(drIcon);
  if (picture.Images) {
    // Where DrawItem puts it: centred at the top of an icon, centred in a row.
    picture.ImagePos =
        FViewStyle == vsIcon
            ? TPoint{(icon.Left + icon.Right - picture.Images->Width()) / 2, icon.Top + 2}
            : TPoint{icon.Left, (icon.Top + icon.Bottom - picture.Images->Height()) / 2};
  }
  picture.Caption = item->Caption();
  picture.CaptionRect = item->DisplayRect(drLabel);
  picture.CenterCaption = FViewStyle == vsIcon;
  FDragImage.Set(picture, Font(), at);
}

TDragImageList* TCustomListView::GetDragImages() { return FDragImage.During(this); }

// ---- painting ----

void TCustomListView::DrawHeader() {
  TCanvas* c = Canvas();
  const TRect area = ClientArea();
  int left = area.Left - FLeftOffset;
  const int bottom = area.Top + HeaderHeight();
  c->SetClipRect(Rect(area.Left, area.Top, area.Right, bottom));
  auto clipped = ScopeExit([c] { c->ResetClip(); });
  // One round more than there are columns draws an empty header piece up to the right edge. It
  // reaches two pixels further, so that its own right border is clipped away.
  for (int i = 0; i <= FColumns->Count(); ++i) {
    const bool filler = i == FColumns->Count();
    TRect r = Rect(left, area.Top, filler ? area.Right + 2 : left + FColumns->Items(i)->Width(),
                   bottom);
    if (r.Left >= area.Right) break;
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(r);
    Frame3D(c, r, clBtnHighlight, clBtnShadow, 1);
    if (!filler) {
      TListColumn* column = FColumns->Items(i);
      r.Inflate(-4, 0);
      String text = column->Caption();
      TTextFormat format{tfSingleLine, tfVerticalCenter, tfEndEllipsis};
      if (column->Alignment() == taCenter) format.Include(tfCenter);
      else if (column->Alignment() == taRightJustify) format.Include(tfRight);
      c->Brush()->SetStyle(bsClear);
      c->Font()->SetColor(clBtnText);
      c->TextRect(r, text, format);
      c->Brush()->SetStyle(bsSolid);
      left += column->Width();
    }
  }
}

void TCustomListView::DrawItem(int Index) {
  TCanvas* c = Canvas();
  TListItem* item = FItems->Item(Index);
  const TRect cell = ItemRect(Index);
  const bool selected = FOwnerData ? bool(FVirtualSelected[size_t(Index)]) : item->FSelected;
  // Being selected and looking selected are different things: with HideSelection on, a view
  // without the focus paints its selected items plainly. The drop target is painted like a
  // selected item.
  const bool shown = (selected || item == FDropTarget) && (Focused() || !FHideSelection);
  TCustomDrawState state;
  if (selected) state.Include(cdsSelected);
  if (Index == FFocusedIndex && Focused()) state.Include(cdsFocused);
  if (!Enabled()) state.Include(cdsDisabled);
  if (item->Checked()) state.Include(cdsChecked);
  // Font and brush start fresh for each item, because the handlers and the previous item may have
  // changed the canvas.
  c->Font()->Assign(Font());
  c->Brush()->SetColor(Color());
  const TColor selectedBack = Focused() ? TColor(clHighlight) : TColor(clBtnFace);
  const TColor selectedText = Focused() ? TColor(clHighlightText) : TColor(clWindowText);
  if (shown) {
    c->Brush()->SetColor(selectedBack);
    c->Font()->SetColor(selectedText);
  }
  // The handler may store an image index in the item. FPainting is set during a paint, so that
  // change does not ask for yet another one.
  if (OnGetImageIndex) OnGetImageIndex(this, item);
  if (FHotTrack && !shown && Index == FHotIndex) c->Font()->SetColor(clHotLight);
  if (FHotTrack && (Index == FHotIndex ? FHotTrackStyles.Contains(htUnderlineHot)
                                       : FHotTrackStyles.Contains(htUnderlineCold))) {
    TFontStyles styles = c->Font()->Style();
    styles.Include(fsUnderline);
    c->Font()->SetStyle(styles);
  }
  bool defaultDraw = true;
  if (OnCustomDrawItem) OnCustomDrawItem(this, item, state, defaultDraw);
  // A handler that has drawn the item itself ends the work here, and the stage after painting is
  // not announced for it.
  if (!defaultDraw || !AdvancedDraw(item, -1, state, cdPrePaint)) return;
  TCustomImageList* images = ViewImages();
  // The item's picture, with its overlay laid over it; a cut item's is dimmed.
  const auto drawImage = [&](int X, int Y) {
    const bool enabled = Enabled() && !item->Cut();
    if (item->OverlayIndex() >= 0)
      images->DrawOverlay(c, X, Y, item->ImageIndex(), TOverlay(item->OverlayIndex()), enabled);
    else images->Draw(c, X, Y, item->ImageIndex(), enabled);
  };
  if (FViewStyle == vsIcon) {
    if (images) drawImage((cell.Left + cell.Right - images->Width()) / 2, cell.Top + 2);
    TRect label = item->DisplayRect(drLabel);
    String text = item->Caption();
    if (shown) c->FillRect(label);
    c->Brush()->SetStyle(bsClear);
    const TTextFormat format = FIconOptions->WrapText()
                                   ? TTextFormat{tfCenter, tfTop, tfWordBreak}
                                   : TTextFormat{tfCenter, tfTop, tfEndEllipsis, tfSingleLine};
    c->TextRect(label, text, format);
    c->Brush()->SetStyle(bsSolid);
    if (Index == FFocusedIndex && Focused()) c->DrawFocusRect(label);
    AdvancedDraw(item, -1, state, cdPostPaint);
    return;
  }
  // x moves right over the check box, the indent and the image, in the same steps as DisplayRect,
  // so that clicks meet what is drawn.
  int x = cell.Left;
  if (FCheckboxes) {
    const int mid = (cell.Top + cell.Bottom) / 2;
    const TRect box = Rect(x + 2, mid - 6, x + 14, mid + 6);
    c->Brush()->SetColor(clWindow);
    c->Pen()->SetColor(clBtnShadow);
    c->Rectangle(box);
    if (item->Checked()) {
      c->Pen()->SetColor(clWindowText);
      c->Pen()->SetWidth(2);
      c->MoveTo(box.Left + 3, mid);
      c->LineTo(box.Left + 5, mid + 3);
      c->LineTo(box.Right - 3, mid - 3);
      c->Pen()->SetWidth(1);
    }
    x += kCheckWidth;
  }
  if (images) {
    x += item->Indent() * (images->Width() + 2);
    const int y = (cell.Top + cell.Bottom - images->Height()) / 2;
    drawImage(x, y);
    x += images->Width() + 2;
  }
  const int firstWidth = FViewStyle == vsReport && FColumns->Count() > 0
                             ? FColumns->Items(0)->Width() : cell.Width();
  TRect label = Rect(x, cell.Top, cell.Left + firstWidth, cell.Bottom);
  String caption = item->Caption();
  TRect selection = label;
  // Without RowSelect the mark covers the text and ends at the column's edge; with it the mark
  // spans the row.
  if (!FRowSelect) selection.Right = std::min(label.Right, x + c->TextWidth(caption) + 4);
  else selection.Right = cell.Right;
  c->Brush()->SetColor(shown ? selectedBack : Color());
  if (shown) c->FillRect(selection);
  c->Brush()->SetStyle(bsClear);
  TRect text = label;
  text.Left += 2;
  c->TextRect(text, caption, TTextFormat{tfSingleLine, tfVerticalCenter, tfEndEllipsis});
  if (FViewStyle == vsReport) {
    // The first column was drawn above with the image and caption, so the subitems start to its
    // right, and column 1 shows subitem 0.
    int left = cell.Left + firstWidth;
    for (int col = 1; col < FColumns->Count(); ++col) {
      TListColumn* column = FColumns->Items(col);
      TRect r = Rect(left, cell.Top, left + column->Width(), cell.Bottom);
      left = r.Right;
      const int sub = col - 1;
      if (!item->FSubItems || sub >= item->FSubItems->Count()) continue;
      bool drawSub = true;
      if (OnCustomDrawSubItem) {
        // Handlers get a solid brush to fill with, while the text after them is drawn with a clear
        // one so that it does not paint over the background.
        c->Brush()->SetStyle(bsSolid);
        OnCustomDrawSubItem(this, item, col, state, drawSub);
        c->Brush()->SetStyle(bsClear);
      }
      if (!drawSub) continue;
      c->Brush()->SetStyle(bsSolid);
      const bool drawDefault = AdvancedDraw(item, col, state, cdPrePaint);
      c->Brush()->SetStyle(bsClear);
      if (!drawDefault) continue;
      // The colour is set again for each column, since a handler may have changed it for the one
      // before. A row marked across its full width keeps the colour in force.
      if (!FRowSelect || !shown) c->Font()->SetColor(state.Contains(cdsDisabled) ? TColor(clGrayText)
                                                       : (shown && FRowSelect ? selectedText
                                                                              : TColor(clWindowText)));
      r.Inflate(-4, 0);
      int image = size_t(sub) < item->FSubItemImages.size() ? item->FSubItemImages[size_t(sub)]
                                                            : -1;
      // The handler has the last word on the image and can supply one that the item does not
      // store.
      if (OnGetSubItemImage) OnGetSubItemImage(this, item, sub, image);
      if (FSmallImages && image >= 0) {
        FSmallImages->Draw(c, r.Left, (r.Top + r.Bottom - FSmallImages->Height()) / 2, image,
                           Enabled());
        r.Left += FSmallImages->Width() + 2;
      }
      String s = item->FSubItems->Strings(sub);
      TTextFormat format{tfSingleLine, tfVerticalCenter, tfEndEllipsis};
      if (column->Alignment() == taCenter) format.Include(tfCenter);
      else if (column->Alignment() == taRightJustify) format.Include(tfRight);
      c->TextRect(r, s, format);
      AdvancedDraw(item, col, state, cdPostPaint);
    }
  }
  c->Brush()->SetStyle(bsSolid);
  // Drawn after the texts and the mark, so that the lines stay visible on a selected row.
  if (FGridLines && FViewStyle == vsReport) {
    c->Pen()->SetColor(clBtnFace);
    c->MoveTo(cell.Left, cell.Bottom - 1);
    c->LineTo(cell.Right, cell.Bottom - 1);
    int left = cell.Left;
    for (int col = 0; col < FColumns->Count(); ++col) {
      left += FColumns->Items(col)->Width();
      c->MoveTo(left - 1, cell.Top);
      c->LineTo(left - 1, cell.Bottom);
    }
  }
  if (Index == FFocusedIndex && Focused()) c->DrawFocusRect(selection);
  AdvancedDraw(item, -1, state, cdPostPaint);
}

// A negative SubItem stands for the item as a whole. After painting there is nothing left to
// suppress, so callers ignore the result of that stage.
bool TCustomListView::AdvancedDraw(TListItem* Item, int SubItem, TCustomDrawState State,
                                   TCustomDrawStage Stage) {
  bool defaultDraw = true;
  if (SubItem < 0) {
    if (OnAdvancedCustomDrawItem) OnAdvancedCustomDrawItem(this, Item, State, Stage, defaultDraw);
  } else if (OnAdvancedCustomDrawSubItem) {
    OnAdvancedCustomDrawSubItem(this, Item, SubItem, State, Stage, defaultDraw);
  }
  return defaultDraw;
}

// A group's header (its text and a rule in the hot-light colour, a chevron when it collapses;
// the selection's colours when selected, a focus frame when focused) or its footer (grey text).
void TCustomListView::DrawGroupBand(int Group, bool Footer, const TRect& Band) {
  TCanvas* c = Canvas();
  TListGroup* group = FGroups->Items(Group);
  const bool selected = !Footer && group->State().Contains(lgsSelected);
  const TColor ink = selected ? TColor(clHighlightText) : TColor(clHotLight);
  c->Brush()->SetColor(selected ? TColor(clHighlight) : Color());
  c->FillRect(Band);
  if (!Footer && group->State().Contains(lgsFocused)) {
    TRect focus = Band;
    focus.Inflate(-1, -1);
    c->DrawFocusRect(focus);
  }
  c->Font()->Assign(Font());
  TRect text = Band;
  text.Inflate(-6, 0);
  const bool collapsible = !Footer && group->State().Contains(lgsCollapsible);
  // Keeps the text clear of the 16 pixels at the right where the chevron goes.
  if (collapsible) text.Right -= 16;
  TTextFormat format{tfSingleLine, tfVerticalCenter, tfEndEllipsis};
  const TAlignment align = Footer ? group->FooterAlign() : group->HeaderAlign();
  if (align == taCenter) format.Include(tfCenter);
  else if (align == taRightJustify) format.Include(tfRight);
  c->Brush()->SetStyle(bsClear);
  if (Footer) {
    c->Font()->SetColor(clGrayText);
    String footer = group->Footer();
    c->TextRect(text, footer, format);
  } else {
    String header = group->Header();
    if (!group->Subtitle().isEmpty()) header += QStringLiteral("  ") + group->Subtitle();
    c->Font()->SetColor(ink);
    c->TextRect(text, header, format);
    c->Pen()->SetColor(ink);
    c->MoveTo(Band.Left + 4, Band.Bottom - 2);
    c->LineTo(Band.Right - 4, Band.Bottom - 2);
    if (collapsible) {
      // Pointing down while open, right while collapsed.
      const int x = Band.Right - 16, y = (Band.Top + Band.Bottom) / 2;
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(ink);
      const bool collapsed = group->State().Contains(lgsCollapsed);
      const TPoint right[] = {Point(x + 3, y - 4), Point(x + 7, y), Point(x + 3, y + 4)};
      const TPoint down[] = {Point(x, y - 2), Point(x + 8, y - 2), Point(x + 4, y + 2)};
      c->Polygon(collapsed ? std::span<const TPoint>(right) : std::span<const TPoint>(down));
    }
  }
  c->Brush()->SetStyle(bsSolid);
}

// Each work area framed in its colour, its name at the top left.
void TCustomListView::DrawWorkAreas() {
  TCanvas* c = Canvas();
  for (int a = 0; a < FWorkAreas->Count(); ++a) {
    TWorkArea* workArea = FWorkAreas->Items(a);
    const TRect r = workArea->Rect();
    // Paint calls this after the items, so the frames and names lie over them.
    c->Brush()->SetColor(workArea->Color());
    c->FrameRect(r);
    String name = workArea->DisplayName();
    if (name.isEmpty()) continue;
    c->Brush()->SetStyle(bsClear);
    c->Font()->Assign(Font());
    c->Font()->SetColor(workArea->Color());
    TRect label = r;
    label.Inflate(-3, -1);
    c->TextRect(label, name, TTextFormat{tfSingleLine, tfTop, tfEndEllipsis});
    c->Brush()->SetStyle(bsSolid);
  }
}

void TCustomListView::InvalidateBacking() {
  ws::DropBacking(static_cast<TControlCanvas*>(Canvas()));
}

void TCustomListView::PaintWindow(HDC DC) {
  ws::PaintThroughCanvas(static_cast<TControlCanvas*>(Canvas()), DC, [this] { Paint(); });
}

void TCustomListView::Paint() {
  TCanvas* c = Canvas();
  TRect client = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(client);
  bool defaultDraw = true;
  if (OnCustomDraw) OnCustomDraw(this, client, defaultDraw);
  if (defaultDraw) {
    const TRect area = ClientArea();
    // Keeps rows that are cut off at the top or bottom out of the header and the border.
    c->SetClipRect(Rect(area.Left, area.Top + HeaderHeight(), area.Right, area.Bottom));
    // Reset on leaving the block even if a handler throws. If the flag stayed set, ItemChanged
    // would return early from then on and the view would no longer follow its items.
    auto painted = ScopeExit([this] { FPainting = false; });
    FPainting = true;
    if (Arranged()) {
      // What is in view first: the handlers that drawing calls may change the items.
      struct TBand { int Group; bool Footer; TRect Rect; };
      std::vector<TBand> bands;
      std::vector<int> shown;
      const TListViewLayout& layout = Layout();
      // The client position that row 0 would have, which is above the view once it is scrolled.
      const int originTop = area.Top + HeaderHeight() - RowTop(FTopRow);
      for (size_t r = layout.Sorted ? size_t(FTopRow) : 0; r < layout.Rows.size(); ++r) {
        const TListViewLayout::TRow& row = layout.Rows[r];
        const int top = originTop + row.Top;
        // Rows in rising order allow the loop to stop at the first one below the view; work areas
        // have no such order and are gone through to the end.
        if (layout.Sorted && top >= area.Bottom) break;
        if (row.Kind != TListViewLayout::rkItems) {
          bands.push_back({row.Group, row.Kind == TListViewLayout::rkFooter,
                           Rect(row.Left, top, row.Left + row.CellWidth, top + row.Height)});
          continue;
        }
        for (int i = 0; i < row.Count; ++i) shown.push_back(layout.Order[size_t(row.First + i)]);
      }
      const bool workAreas = !Grouped();
      for (const TBand& band : bands) DrawGroupBand(band.Group, band.Footer, band.Rect);
      // A handler may have removed items since the list was gathered, so each index is tested
      // before it is drawn.
      for (int index : shown)
        if (index < FItems->Count()) DrawItem(index);
      if (workAreas && FShowWorkAreas) DrawWorkAreas();
    } else {
      int first, last;
      if (InColumns()) {
        const int perColumn = ItemsPerColumn(), column = FLeftOffset / kIconCellWidth;
        // Two more than fit, for the columns cut off at the left and the right: an area of 246
        // holds 3 whole columns, so 5 are drawn.
        const int columns = ClientArea().Width() / kIconCellWidth + 2;
        first = column * perColumn;
        last = std::min(FItems->Count(), (column + columns) * perColumn);
      } else {
        const int perRow = ItemsPerRow();
        first = FTopRow * perRow;
        // One row more than fits whole, because the lowest may be partly visible.
        last = std::min(FItems->Count(), (FTopRow + VisibleRowCount() + 1) * perRow);
      }
      // Sent before the items are drawn, so that a handler can fetch the range in one go instead
      // of item by item. The end index is the last one included.
      if (FOwnerData && OnDataHint && last > first) OnDataHint(this, first, last - 1);
      for (int i = first; i < last; ++i)
        if (FPlacedCount == 0 || !ShowsPlace(FItems->Item(i))) DrawItem(i);
      // Moved items over the rows, wherever they are.
      if (FPlacedCount > 0 && !FOwnerData)
        for (int i = 0; i < FItems->Count(); ++i)
          if (TRect common; ShowsPlace(FItems->Item(i)) && IntersectRect(common, ItemRect(i), area))
            DrawItem(i);
    }
    c->ResetClip();
    // Drawn once the clipping that spares the header is lifted; DrawHeader sets its own.
    if (HeaderHeight() > 0) DrawHeader();
  }
  if (FBorderStyle == bsSingle) {
    Frame3D(c, client, clBtnShadow, clBtnHighlight, 1);
    Frame3D(c, client, cl3DDkShadow, cl3DLight, 1);
  }
}

void RegisterListViews() {
  static bool done = false;
  // Later calls do nothing, so any number of callers may ask for the registration.
  if (done) return;
  done = true;
  RegisterImageLists();
  RegisterClasses({TListView::StaticClass()});
}

}  // namespace orv
