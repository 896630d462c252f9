#pragma once
// List views: items with a caption, sub-items and images, shown as icons, small icons, a list
// or a report with columns under a header; painted here and scrolled through the window's own
// scroll bar. Built for large lists: items know their index, painting touches only the rows in
// view, and with OwnerData the view holds no items at all and asks OnData for the ones it shows.
//
// The list view is a multi-select list control, as the list boxes are, but paints itself and
// keeps items of its own rather than strings: it answers the list-control members (ItemIndex,
// SelCount, SelectAll, DeleteSelected, CopySelection, MoveSelection, AddItem, Clear,
// ClearSelection) from its items.
//
// Groups: with GroupView on (in the icon and report views) the items are shown under the header
// of the group whose GroupID they carry, group by group in the order of Groups, each group's
// footer after its items; a collapsed group shows its header only, a hidden one nothing. Items
// whose GroupID names no group follow the groups without a header, so none is lost from view.
// A selected group's header is drawn in the selection's colours, a focused one framed; a
// subset group shows all its items (nothing sets how many a subset holds).
// OwnerData lists are never grouped (the items are not there to carry a GroupID).
//
// Work areas: in the icon views without groups, rectangles of the client area in which the
// items are arranged, filled in turn (the last takes what the others cannot hold); each item
// reports the area it went to, and ShowWorkAreas frames them in their colour with their name.
// The view does not scroll while it has work areas: they are where the items are.
//
// With HotTrack the item under the mouse is drawn hot (underlined with htUnderlineHot, the
// others with htUnderlineCold; htHandPoint shows the hand over items). FlatScrollBars and
// FullDrag are kept for scripts and change nothing drawn; an item's Handle is a number
// standing for it.
//
// Typing selects the item whose caption starts with the text typed so far (without regard to
// case); after the platform's search pause the next key starts a new text. The same letter
// typed again steps on to the next item that starts with it.
//
// Editing a caption in place (F2, a click on the selected item's caption, or EditCaption) puts
// an edit box over the caption when ReadOnly is off and OnEditing allows: Enter or leaving the
// box commits through OnEdited, Escape or CancelEdit cancels. With OwnerData the items are
// made on request, so there is nothing to edit and EditCaption answers False.

#include "platform/classes/collections.h"
#include "platform/gui/comctrls_tree.h"
#include "platform/gui/stdctrls_lists.h"

#include <chrono>
#include <memory>
#include <vector>

namespace orv {

class TCustomListView;
class TCaptionEditing;
class TCustomEdit;
class TListItems;
class TListItem;
class TListColumn;
class TStrings;
class TStringList;
class TListGroups;
class TWorkAreas;
struct TListViewLayout;

ORV_ENUM(TViewStyle, vsIcon, vsSmallIcon, vsList, vsReport)
ORV_ENUM(TItemChange, ctText, ctImage, ctState)
ORV_ENUM(TItemState, isNone, isCut, isDropHilited, isFocused, isSelected, isActivating)
using TItemStates = TSet<TItemState>;
ORV_SET_TYPEINFO(TItemStates, TItemState)
ORV_ENUM(TSearchDirection, sdLeft, sdRight, sdAbove, sdBelow, sdAll)
ORV_ENUM(TDisplayCode, drBounds, drIcon, drLabel, drSelectBounds)
ORV_ENUM(TListArrangement, arAlignBottom, arAlignLeft, arAlignRight, arAlignTop, arDefault,
         arSnapToGrid)
ORV_ENUM(TWidthType, wtNormal)
constexpr int ColumnHeaderWidth = -2, ColumnTextWidth = -1;
ORV_ENUM(TIconArrangement, iaTop, iaLeft)
ORV_ENUM(TListHotTrackStyle, htHandPoint, htUnderlineCold, htUnderlineHot)
using TListHotTrackStyles = TSet<TListHotTrackStyle>;
ORV_SET_TYPEINFO(TListHotTrackStyles, TListHotTrackStyle)
ORV_ENUM(TListGroupState, lgsNormal, lgsHidden, lgsCollapsed, lgsNoHeader, lgsCollapsible,
         lgsFocused, lgsSelected, lgsSubseted, lgsSubSetLinkFocused)
using TListGroupStateSet = TSet<TListGroupState>;
ORV_SET_TYPEINFO(TListGroupStateSet, TListGroupState)

ORV_EVENT(TLVChangeEvent, void(TObject* Sender, TListItem* Item, TItemChange Change))
ORV_EVENT(TLVChangingEvent,
          void(TObject* Sender, TListItem* Item, TItemChange Change, bool& AllowChange))
ORV_EVENT(TLVSelectItemEvent, void(TObject* Sender, TListItem* Item, bool Selected))
ORV_EVENT(TLVColumnClickEvent, void(TObject* Sender, TListColumn* Column))
ORV_EVENT(TLVCompareEvent,
          void(TObject* Sender, TListItem* Item1, TListItem* Item2, int Data, int& Compare))
ORV_EVENT(TLVDeletedEvent, void(TObject* Sender, TListItem* Item))
ORV_EVENT(TLVEditingEvent, void(TObject* Sender, TListItem* Item, bool& AllowEdit))
ORV_EVENT(TLVEditedEvent, void(TObject* Sender, TListItem* Item, String& S))
ORV_EVENT(TLVCheckedItemEvent, void(TObject* Sender, TListItem* Item))
ORV_EVENT(TLVOwnerDataEvent, void(TObject* Sender, TListItem* Item))
ORV_EVENT(TLVCustomDrawEvent,
          void(TCustomListView* Sender, const TRect& ARect, bool& DefaultDraw))
ORV_EVENT(TLVCustomDrawItemEvent, void(TCustomListView* Sender, TListItem* Item,
                                       TCustomDrawState State, bool& DefaultDraw))
ORV_EVENT(TLVCustomDrawSubItemEvent,
          void(TCustomListView* Sender, TListItem* Item, int SubItem, TCustomDrawState State,
               bool& DefaultDraw))
ORV_EVENT(TLVAdvancedCustomDrawItemEvent,
          void(TCustomListView* Sender, TListItem* Item, TCustomDrawState State,
               TCustomDrawStage Stage, bool& DefaultDraw))
ORV_EVENT(TLVAdvancedCustomDrawSubItemEvent,
          void(TCustomListView* Sender, TListItem* Item, int SubItem, TCustomDrawState State,
               TCustomDrawStage Stage, bool& DefaultDraw))
ORV_EVENT(TLVNotifyEvent, void(TObject* Sender, TListItem* Item))
ORV_EVENT(TLVOwnerDataHintEvent, void(TObject* Sender, int StartIndex, int EndIndex))
ORV_EVENT(TLVOwnerDataStateChangeEvent, void(TObject* Sender, int StartIndex, int EndIndex,
                                             TItemStates OldState, TItemStates NewState))
ORV_EVENT(TLVSubItemImageEvent,
          void(TObject* Sender, TListItem* Item, int SubItem, int& ImageIndex))
ORV_EVENT(TLVInfoTipEvent, void(TObject* Sender, TListItem* Item, String& InfoTip))

using TLVCompare = int (*)(TListItem* Item1, TListItem* Item2, intptr_t Data);

class TListColumn : public TCollectionItem {
  ORV_CLASS(TListColumn, TCollectionItem)
public:
  explicit TListColumn(TCollection* Collection);
  void Assign(TPersistent* Source) override;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  String Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int Value);
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }
  // The width shown, kept within MinWidth and MaxWidth (0: no limit). Assigning
  // ColumnTextWidth (-1) fits the widest text of the column, ColumnHeaderWidth (-2) also the
  // caption, and the last column so fitted fills the rest of the view; an AutoSize column
  // takes its share of the width the others leave.
  int Width() const;
  void SetWidth(int Value);
  // The width as assigned: -1, -2 or pixels.
  int WidthType() const { return FWidth; }

protected:
  String GetDisplayName() const override;

private:
  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = false;
  String FCaption;
  int FImageIndex = -1, FMaxWidth = 0, FMinWidth = 0, FTag = 0, FWidth = 50;
};

class TListColumns : public TCollection {
  ORV_CLASS(TListColumns, TCollection)
public:
  explicit TListColumns(TCustomListView* AOwner);
  TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
  TListColumn* Items(int Index) const {
    return static_cast<TListColumn*>(TCollection::Items(Index));
  }
  void SetItems(int Index, TListColumn* Value) { TCollection::SetItems(Index, Value); }
  TCustomListView* Owner() const { return FOwner; }
  TPersistent* GetOwner() const override;

protected:
  void Update(TCollectionItem* Item) override;

private:
  TCustomListView* FOwner;
};

// A group of items: its header (and footer) text and alignment, and the GroupID that items
// name to belong to it. A new group takes the next free GroupID of its collection.
class TListGroup : public TCollectionItem {
  ORV_CLASS(TListGroup, TCollectionItem)
public:
  explicit TListGroup(TCollection* Collection);
  void Assign(TPersistent* Source) override;

  String Header() const { return FHeader; }
  void SetHeader(const String& Value);
  TAlignment HeaderAlign() const { return FHeaderAlign; }
  void SetHeaderAlign(TAlignment Value);
  String Footer() const { return FFooter; }
  void SetFooter(const String& Value);
  TAlignment FooterAlign() const { return FFooterAlign; }
  void SetFooterAlign(TAlignment Value);
  String Subtitle() const { return FSubtitle; }
  void SetSubtitle(const String& Value);
  int GroupID() const { return FGroupID; }
  void SetGroupID(int Value);
  TListGroupStateSet State() const { return FState; }
  void SetState(TListGroupStateSet Value);
  // The list view's items that carry this group's GroupID.
  int ItemCount() const;

protected:
  String GetDisplayName() const override;

private:
  String FHeader, FFooter, FSubtitle;
  TAlignment FHeaderAlign = taLeftJustify, FFooterAlign = taLeftJustify;
  int FGroupID = 0;
  TListGroupStateSet FState{lgsNormal};
};

class TListGroups : public TCollection {
  ORV_CLASS(TListGroups, TCollection)
public:
  explicit TListGroups(TCustomListView* AOwner);
  TListGroup* Add() { return static_cast<TListGroup*>(TCollection::Add()); }
  TListGroup* Items(int Index) const {
    return static_cast<TListGroup*>(TCollection::Items(Index));
  }
  void SetItems(int Index, TListGroup* Value) { TCollection::SetItems(Index, Value); }
  TCustomListView* Owner() const { return FOwner; }
  TPersistent* GetOwner() const override;
  // One above the highest GroupID in use (0 for no groups).
  int NextGroupID() const;
  // The group of that GroupID, or nullptr.
  TListGroup* FindGroup(int GroupID) const;

protected:
  void Update(TCollectionItem* Item) override;

private:
  friend class TCustomListView;
  TCustomListView* FOwner;
};

// A rectangle of an icon view's client area in which items are arranged.
class TWorkArea : public TCollectionItem {
  ORV_CLASS(TWorkArea, TCollectionItem)
public:
  explicit TWorkArea(TCollection* Collection);
  void Assign(TPersistent* Source) override;
  TRect Rect() const { return FRect; }
  void SetRect(const TRect& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  String GetDisplayName() const override { return FDisplayName; }
  void SetDisplayName(const String& Value) override;

private:
  TRect FRect{};
  TColor FColor = clWindowText;
  String FDisplayName;
};

class TWorkAreas : public TOwnedCollection {
  ORV_CLASS(TWorkAreas, TOwnedCollection)
public:
  explicit TWorkAreas(TCustomListView* AOwner);
  TWorkArea* Add() { return static_cast<TWorkArea*>(TCollection::Add()); }
  TWorkArea* Insert(int Index) { return static_cast<TWorkArea*>(TCollection::Insert(Index)); }
  TWorkArea* Items(int Index) const {
    return static_cast<TWorkArea*>(TCollection::Items(Index));
  }
  void SetItems(int Index, TWorkArea* Value) { TCollection::SetItems(Index, Value); }

protected:
  void Update(TCollectionItem* Item) override;
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
  friend class TCustomListView;
  TCustomListView* FOwner;
};

class TListItem : public TPersistent {
  ORV_CLASS(TListItem, TPersistent)
public:
  explicit TListItem(TListItems* AOwner);
  ~TListItem() override;

  TListItems* Owner() const { return FOwner; }
  TCustomListView* ListView() const;
  String Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TStrings* SubItems() const;
  void SetSubItems(TStrings* Value);
  int SubItemImages(int Index) const;
  void SetSubItemImages(int Index, int Value);
  intptr_t Data() const { return FData; }
  void SetData(intptr_t Value) { FData = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int StateIndex() const { return FStateIndex; }
  void SetStateIndex(int Value);
  int OverlayIndex() const { return FOverlayIndex; }
  void SetOverlayIndex(int Value);
  int Indent() const { return FIndent; }
  void SetIndent(int Value);
  int GroupID() const { return FGroupID; }
  void SetGroupID(int Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool Cut() const { return FCut; }
  void SetCut(bool Value);
  bool Selected() const { return FSelected; }
  // As the program selects: OnSelectItem reports it, no OnChanging is asked.
  void SetSelected(bool Value);
  bool Focused() const;
  void SetFocused(bool Value);
  bool DropTarget() const;
  void SetDropTarget(bool Value);
  bool Deleting() const { return FDeleting; }
  int Index() const { return FIndex; }
  int Handle() const { return ObjectToHandle(const_cast<TListItem*>(this)); }
  // Icon views: where the item sits, in client coordinates. Setting it (in the icon and small
  // icon views) moves the item there, out of its place in the rows, until Arrange; the other
  // views show it in its row.
  TPoint Position() const;
  void SetPosition(TPoint Value);
  TPoint GetPosition() const { return Position(); }
  int Left() const { return Position().X; }
  void SetLeft(int Value) { SetPosition({Value, Top()}); }
  int Top() const { return Position().Y; }
  void SetTop(int Value) { SetPosition({Left(), Value}); }
  // The work area the item was arranged in; -1 when the view has none.
  int WorkArea() const;

  TRect DisplayRect(TDisplayCode Code) const;
  void MakeVisible(bool PartialOK);
  void Update();
  void Delete();
  // Starts editing the caption in place; False when ReadOnly, OwnerData or OnEditing refuses.
  bool EditCaption();
  // Ends this item's edit, dropping what was typed.
  void CancelEdit();
  void Assign(TPersistent* Source) override;

private:
  friend class TListItems;
  friend class TCustomListView;
  void SubItemsChanged(TObject* Sender);
  TListItems* FOwner;
  String FCaption;
  mutable std::unique_ptr<TStringList> FSubItems;
  std::vector<int> FSubItemImages;
  intptr_t FData = 0;
  int FIndex = -1;
  int FImageIndex = -1, FStateIndex = -1, FOverlayIndex = -1, FIndent = 0, FGroupID = -1;
  bool FChecked = false, FCut = false, FSelected = false, FDeleting = false;
  // Moved by SetPosition: the top left of the item with the view scrolled to its top.
  bool FPlaced = false;
  TPoint FPlace;
};

class TListItemsEnumerator : public TObject {
  ORV_CLASS(TListItemsEnumerator, TObject)
public:
  explicit TListItemsEnumerator(TListItems* AListItems) : FItems(AListItems) {}
  TListItem* GetCurrent() const;
  TListItem* Current() const { return GetCurrent(); }
  bool MoveNext();

private:
  TListItems* FItems;
  int FIndex = -1;
};

class TListItems : public TPersistent {
  ORV_CLASS(TListItems, TPersistent)
public:
  explicit TListItems(TCustomListView* AOwner);
  ~TListItems() override;

  TCustomListView* Owner() const { return FOwner; }
  // With OwnerData the count is set, not made by adding.
  int Count() const;
  void SetCount(int Value);
  // EListError "List index out of bounds (%d)" outside the items. With OwnerData the item is
  // filled by OnData and lives until the next call.
  TListItem* Item(int Index) const;
  void SetItem(int Index, TListItem* Value);
  int Handle() const;
  TListItem* Add();
  TListItem* AddItem(TListItem* Item, int Index = -1);
  TListItem* Insert(int Index);
  void Delete(int Index);
  void Clear();
  int IndexOf(TListItem* Value) const;
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }
  TListItemsEnumerator* GetEnumerator() { return new TListItemsEnumerator(this); }
  void Assign(TPersistent* Source) override;

  // The form-file data: per item caption, images, indent and sub-items.
  void ReadData(TStream& Stream);
  void WriteData(TStream& Stream) const;

protected:
  void DefineProperties(TFiler* Filer) override;
  TPersistent* GetOwner() const override;

private:
  friend class TListItem;
  friend class TCustomListView;
  void Renumber(int From);
  void Changed();
  // Takes the item at Index out of the list (the caller frees it).
  TListItem* Extract(int Index);

  TCustomListView* FOwner;
  std::vector<TListItem*> FItems;
  int FVirtualCount = 0;
  int FUpdateCount = 0;
  mutable std::unique_ptr<TListItem> FVirtualItem;
};

class TIconOptions : public TPersistent {
  ORV_CLASS(TIconOptions, TPersistent)
public:
  explicit TIconOptions(TCustomListView* AOwner) : FOwner(AOwner) {}
  TIconArrangement Arrangement() const { return FArrangement; }
  void SetArrangement(TIconArrangement Value);
  // On, the items keep to their places in the rows: SetPosition moves none.
  bool AutoArrange() const { return FAutoArrange; }
  void SetAutoArrange(bool Value);
  // An icon's caption takes two lines when one is too short.
  bool WrapText() const { return FWrapText; }
  void SetWrapText(bool Value);
  void Assign(TPersistent* Source) override;

protected:
  TPersistent* GetOwner() const override;

private:
  TCustomListView* FOwner;
  TIconArrangement FArrangement = iaTop;
  bool FAutoArrange = false, FWrapText = true;
};

class TCustomListView : public TCustomMultiSelectListControl {
  ORV_CLASS(TCustomListView, TCustomMultiSelectListControl)
  ORV_MESSAGES
public:
  bool AutoDragAfterPress() const override { return true; }
  explicit TCustomListView(TComponent* AOwner);
  ~TCustomListView() override;
  TClass GetActionLinkClass() const override;

  TListItems* Items() const { return FItems; }
  void SetItems(TListItems* Value);
  TListColumns* Columns() const { return FColumns; }
  void SetColumns(TListColumns* Value);
  TListColumn* Column(int Index) const { return FColumns->Items(Index); }
  TListGroups* Groups() const { return FGroups; }
  void SetGroups(TListGroups* Value);
  bool GroupView() const { return FGroupView; }
  void SetGroupView(bool Value);
  // Whether the items are shown by group now (GroupView in a view style that groups).
  bool Grouped() const;
  TWorkAreas* WorkAreas() const { return FWorkAreas; }
  TIconOptions* IconOptions() const { return FIconOptions; }
  void SetIconOptions(TIconOptions* Value);
  TViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle Value);
  int AllocBy() const { return FAllocBy; }
  void SetAllocBy(int Value) { FAllocBy = Value; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  bool Checkboxes() const { return FCheckboxes; }
  void SetCheckboxes(bool Value);
  bool ColumnClick() const { return FColumnClick; }
  void SetColumnClick(bool Value) { FColumnClick = Value; }
  bool FlatScrollBars() const { return FFlatScrollBars; }
  void SetFlatScrollBars(bool Value) { FFlatScrollBars = Value; }
  bool FullDrag() const { return FFullDrag; }
  void SetFullDrag(bool Value) { FFullDrag = Value; }
  bool GridLines() const { return FGridLines; }
  void SetGridLines(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  TListHotTrackStyles HotTrackStyles() const { return FHotTrackStyles; }
  void SetHotTrackStyles(TListHotTrackStyles Value);
  // The item the mouse is over while HotTrack is on, or -1.
  int HotIndex() const { return FHotIndex; }
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value);
  TCustomImageList* SmallImages() const { return FSmallImages; }
  void SetSmallImages(TCustomImageList* Value);
  TCustomImageList* StateImages() const { return FStateImages; }
  void SetStateImages(TCustomImageList* Value);
  void SetMultiSelect(bool Value) override;
  bool OwnerData() const { return FOwnerData; }
  void SetOwnerData(bool Value);
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value) { FOwnerDraw = Value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  bool ShowColumnHeaders() const { return FShowColumnHeaders; }
  void SetShowColumnHeaders(bool Value);
  bool ShowWorkAreas() const { return FShowWorkAreas; }
  void SetShowWorkAreas(bool Value);
  TSortType SortType() const { return FSortType; }
  // Sorting by text sorts what is there now and keeps new items in order.
  void SetSortType(TSortType Value);

  TListItem* Selected() const;
  // As the user selects one item: OnChanging may refuse.
  void SetSelected(TListItem* Value);
  TListItem* ItemFocused() const;
  void SetItemFocused(TListItem* Value);
  int ItemIndex() const override;
  void SetItemIndex(int Value) override;
  TListItem* DropTarget() const { return FDropTarget; }
  void SetDropTarget(TListItem* Value);
  TListItem* TopItem() const;
  int SelCount() const override { return FSelCount; }
  int GetCount() const override { return FItems->Count(); }
  int VisibleRowCount() const;
  // Where the view stands in its content: X scrolled sideways (a report wider than the view),
  // Y down.
  TPoint ViewOrigin() const;
  TRect BoundingRect() const;
  // The width column Index shows with now (see TListColumn::Width).
  int ColumnWidth(int Index) const;
  // The report's width: its columns side by side.
  int ReportWidth() const;

  void AddItem(const String& Item, TObject* AObject) override;
  bool AlphaSort();
  bool CustomSort(TLVCompare SortProc, intptr_t Data);
  // Puts every item back into its place in the rows (items moved by SetPosition too).
  void Arrange(TListArrangement Code);
  void Clear() override { FItems->Clear(); }
  void ClearSelection() override;
  // Copies of the selected items go to a list view; another list control gets their captions
  // (with their Data as objects).
  void CopySelection(TCustomListControl* Destination) override;
  void DeleteSelected() override;
  void SelectAll() override;
  TListItem* FindCaption(int StartIndex, const String& Value, bool Partial, bool Inclusive,
                         bool Wrap);
  TListItem* FindData(int StartIndex, intptr_t Value, bool Inclusive, bool Wrap);
  TListItem* GetItemAt(int X, int Y) const;
  THitTests GetHitTestInfoAt(int X, int Y) const;
  TListItem* GetNearestItem(TPoint Point, TSearchDirection Direction) const;
  TListItem* GetNextItem(TListItem* StartItem, TSearchDirection Direction,
                         TItemStates States) const;
  // The incremental-search text typed so far; empty once the search pause has gone by.
  String GetSearchString() const;
  bool IsEditing() const;
  // The item whose caption is being edited (nullptr when none), and the box over it.
  TListItem* EditingItem() const { return FEditItem; }
  TCustomEdit* InplaceEditor() const;
  // For tests: starts at once an edit a click has scheduled.
  void FireDelayedEdit();
  // While a drag from the view goes on: the dragged item's image and caption, its hot spot
  // where the mouse took the item; nil otherwise.
  TDragImageList* GetDragImages() override;
  void Scroll(int DX, int DY);
  int StringWidth(const String& S) const;
  void UpdateItems(int FirstIndex, int LastIndex);

  // Layout: rows of the view (report and list: one item a row; icons: several a row).
  int RowHeight() const;
  int HeaderHeight() const;
  int ItemsPerRow() const;
  // Icons in columns from the left (iaLeft): filled top to bottom, scrolled sideways.
  bool InColumns() const;
  int ItemsPerColumn() const;
  int ColumnCount() const;
  bool ColumnKeyTarget(uint16_t Key, int At, int Shown, int& Next) const;
  int TopRow() const { return FTopRow; }
  void SetTopRow(int Value);
  int ItemAt(int X, int Y) const;
  TRect ItemRect(int Index) const;

  TLVChangeEvent OnChange;
  TLVChangingEvent OnChanging;
  TLVSelectItemEvent OnSelectItem;
  TLVColumnClickEvent OnColumnClick;
  TLVCompareEvent OnCompare;
  TLVDeletedEvent OnDeletion;
  TLVDeletedEvent OnInsert;
  TLVEditingEvent OnEditing;
  TLVEditedEvent OnEdited;
  TLVCheckedItemEvent OnItemChecked;
  TLVOwnerDataEvent OnData;
  TLVCustomDrawEvent OnCustomDraw;
  TLVCustomDrawItemEvent OnCustomDrawItem;
  TLVCustomDrawSubItemEvent OnCustomDrawSubItem;
  // Before and after each item's (and report sub-item's) default drawing; DefaultDraw False at
  // cdPrePaint leaves the item to the handler.
  TLVAdvancedCustomDrawItemEvent OnAdvancedCustomDrawItem;
  TLVAdvancedCustomDrawSubItemEvent OnAdvancedCustomDrawSubItem;
  // Asked as an item is drawn: the handler may set the item's ImageIndex.
  TLVNotifyEvent OnGetImageIndex;
  // Asked per report sub-item as it is drawn, with the image the item holds for it.
  TLVSubItemImageEvent OnGetSubItemImage;
  // The text of the hint over an item (CM_HINTSHOW, with ShowHint on); empty keeps the
  // control's own hint.
  TLVInfoTipEvent OnInfoTip;
  // OwnerData: the range of items the view is about to ask OnData for.
  TLVOwnerDataHintEvent OnDataHint;
  // OwnerData: the selection of a range of items changed at once.
  TLVOwnerDataStateChangeEvent OnDataStateChange;

protected:
  virtual bool CanChange(TListItem* Item, TItemChange Change);
  virtual void Change(TListItem* Item, TItemChange Change);
  virtual void SelectItem(TListItem* Item, bool Selected);
  virtual int Compare(TListItem* Item1, TListItem* Item2);
  virtual void ColClick(TListColumn* Column);
  virtual bool CanEdit(TListItem* Item);
  virtual void Edit(TListItem* Item, String& Text);
  virtual void Paint();
  void PaintWindow(HDC DC) override;
  void InvalidateBacking() override;
  void DblClick() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void CMMouseLeaveList(TMessage& Message);
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  // The item under the mouse becomes the drag image.
  void DoStartDrag(TDragObject*& DragObject) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Resize() override;
  void CreateWnd() override;
  void WMGetDlgCode(TMessage& Message);
  void WMVScroll(TMessage& Message);
  void CMHintShow(TMessage& Message);
  // Owner-drawn items of list controls, beside the private painting of one item of this view.
  using TCustomMultiSelectListControl::DrawItem;

private:
  friend class TListItems;
  friend class TListItem;
  friend class TListColumns;
  friend class TListGroup;
  friend class TListGroups;
  friend class TWorkAreas;
  friend class TIconOptions;
  // Group or work-area arrangement: built on demand, dropped when anything it depends on
  // changes. Without either the view places items by arithmetic on their index.
  bool Arranged() const;
  const TListViewLayout& Layout() const;
  void LayoutChanged();
  int PositionOf(int Index) const;
  // The arranged row at a point of the client area, or -1.
  int LayoutRowAt(int X, int Y) const;
  // The highest TopRow that still fills the view.
  int MaxTopRow() const;
  int IndexAtPosition(int Position) const;
  int RowTop(int Row) const;
  void DrawGroupBand(int Group, bool Footer, const TRect& Band);
  void DrawWorkAreas();
  bool AdvancedDraw(TListItem* Item, int SubItem, TCustomDrawState State,
                    TCustomDrawStage Stage);
  void DataStateChanged(int From, int To, bool Selected);
  void ItemsChanged();
  void ItemChanged(TListItem* Item, TItemChange Change);
  void ItemRemoving(TListItem* Item);
  void SetItemSelected(TListItem* Item, bool Value);
  void SelectOnly(int Index);
  void SelectRange(int From, int To);
  void UpdateScrollBar();
  void ScrollIntoView(int Index);
  void SetLeftOffset(int Value);
  int MaxLeftOffset() const;
  void WMHScroll(TMessage& Message);
  int FittedWidth(int Column, bool WithHeader) const;
  int NearestIndex(TPoint Point, TSearchDirection Direction, int Except,
                   TItemStates States) const;
  bool HasStates(int Index, TItemStates States) const;
  int RowCount() const;
  TRect ClientArea() const;
  TCustomImageList* ViewImages() const;
  void DrawHeader();
  void DrawItem(int Index);
  // Whether SetPosition's place counts for the item now (icon views without groups).
  bool ShowsPlace(const TListItem* Item) const;
  void ItemPlaced(TListItem* Item, TPoint Place);
  void InsertSorted(TListItem* Item);
  bool StartEdit(TListItem* Item);
  void FinishEdit(bool Cancel);

  TListItems* FItems;
  std::unique_ptr<TCaptionEditing> FEditing;
  TListItem* FEditItem = nullptr;
  TListItem* FArmedItem = nullptr;
  TListColumns* FColumns;
  TListGroups* FGroups;
  TWorkAreas* FWorkAreas;
  mutable std::unique_ptr<TListViewLayout> FLayout;
  // The columns' widths as shown, made when first asked for after a change.
  mutable std::vector<int> FColumnWidths;
  // How far a report is scrolled sideways, in pixels.
  int FLeftOffset = 0;
  int FHotIndex = -1;
  void SetHotIndex(int Value);
  bool FGroupView = false;
  // Inside Paint: what OnGetImageIndex and its kin set is shown by this paint, not another.
  bool FPainting = false;
  TIconOptions* FIconOptions;
  TViewStyle FViewStyle = vsIcon;
  TBorderStyle FBorderStyle = bsSingle;
  int FAllocBy = 0, FTopRow = 0, FSelCount = 0, FFocusedIndex = -1, FAnchor = -1;
  // Items moved by SetPosition; painting and hit tests look for them only when there are any.
  int FPlacedCount = 0;
  bool FCheckboxes = false, FColumnClick = true, FFlatScrollBars = false, FFullDrag = false;
  bool FGridLines = false, FHideSelection = true, FHotTrack = false;
  bool FOwnerData = false, FOwnerDraw = false, FReadOnly = false, FRowSelect = false;
  bool FShowColumnHeaders = true, FShowWorkAreas = false;
  TListHotTrackStyles FHotTrackStyles;
  TSortType FSortType = stNone;
  TCustomImageList* FLargeImages = nullptr;
  TCustomImageList* FSmallImages = nullptr;
  TCustomImageList* FStateImages = nullptr;
  TListItem* FDropTarget = nullptr;
  // OwnerData: selection by index, as there are no items to carry it.
  std::vector<bool> FVirtualSelected;
  // The incremental search: the text typed and when its last key came.
  bool SearchPaused() const;
  String FSearchText;
  std::chrono::steady_clock::time_point FSearchTime{};
  TItemDragImage FDragImage;
};

class TListView : public TCustomListView {
  ORV_CLASS(TListView, TCustomListView)
public:
  using TCustomListView::TCustomListView;
};

void RegisterListViews();

}  // namespace orv
