/*
 * Lays out child controls in a grid whose columns and rows are sized in pixels, by share or by
 * content. Setters on the cell and control items end in Changed, whose Update reaches the panel's
 * GridChanged and from there Realign. AlignControls then matches the control collection to the
 * panel's children and places them by CellRect, which takes its numbers from Sizes. FLayingOut is
 * set during that work, because changes to the collection and to child bounds would otherwise
 * start another layout. Loading and destruction hold GridChanged back as well.
 */
#include "platform/gui/extctrls_gridpanel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace orv {

// Default(ssPercent) repeats the initial FSizeStyle in the class, so change the two together.
ORV_IMPLEMENT_PUBLISHED(TCellItem, "ExtCtrls",
  ORV_PROPERTY(SizeStyle, SizeStyle, SetSizeStyle).Default(ssPercent),
  ORV_PROPERTY(Value, Value, SetValue))
ORV_IMPLEMENT_CLASS(TRowItem, "ExtCtrls")
ORV_IMPLEMENT_CLASS(TColumnItem, "ExtCtrls")
ORV_IMPLEMENT_CLASS(TCellCollection, "ExtCtrls")
ORV_IMPLEMENT_CLASS(TRowCollection, "ExtCtrls")
ORV_IMPLEMENT_CLASS(TColumnCollection, "ExtCtrls")

TCellItem::TCellItem(TCollection* Collection) : TCollectionItem(Collection) {}

// Copies the fields directly instead of through the setters, so the panel is told once, after both
// values are in place. A source of another type goes to the base class.
void TCellItem::Assign(TPersistent* Source) {
  auto* other = Is<TCellItem>(Source);
  if (!other) {
    TCollectionItem::Assign(Source);
    return;
  }
  FSizeStyle = other->FSizeStyle;
  FValue = other->FValue;
  Changed(false);
}

void TCellItem::SetSizeStyle(TSizeStyle Value) {
  FSizeStyle = Value;
  Changed(false);
}

// Sizes are never negative.
void TCellItem::SetValue(double Value) {
  // Zero is accepted; a negative value throws before FValue changes, so the old size stays.
  if (Value < 0) throw EGridPanelException(QStringLiteral("Invalid cell size: %1").arg(Value));
  FValue = Value;
  Changed(false);
}

TCustomGridPanel* TCellCollection::Owner() const {
  return Is<TCustomGridPanel>(TOwnedCollection::GetOwner());
}

// The changed item is ignored: one new size shifts the cells after it and alters the shares, so
// the whole grid is laid out again.
void TCellCollection::Update(TCollectionItem*) {
  if (TCustomGridPanel* panel = Owner()) panel->GridChanged();
}

// The span defaults repeat the initial 1 of FColumnSpan and FRowSpan.
ORV_IMPLEMENT_PUBLISHED(TControlItem, "ExtCtrls",
  ORV_PROPERTY(Column, Column, SetColumn),
  ORV_PROPERTY(ColumnSpan, ColumnSpan, SetColumnSpan).Default(1),
  ORV_PROPERTY(Control, Control, SetControl),
  ORV_PROPERTY(Row, Row, SetRow),
  ORV_PROPERTY(RowSpan, RowSpan, SetRowSpan).Default(1))
ORV_IMPLEMENT_CLASS(TControlCollection, "ExtCtrls")

TControlItem::TControlItem(TCollection* Collection) : TCollectionItem(Collection) {}

// Cell and spans are set before SetControl, which makes the one Changed call, so the layout it
// starts sees the complete item.
void TControlItem::Assign(TPersistent* Source) {
  auto* other = Is<TControlItem>(Source);
  if (!other) {
    TCollectionItem::Assign(Source);
    return;
  }
  FColumn = other->FColumn;
  FRow = other->FRow;
  FColumnSpan = other->FColumnSpan;
  FRowSpan = other->FRowSpan;
  SetControl(other->FControl);
}

void TControlItem::SetControl(TControl* Value) {
  FControl = Value;
  auto* controls = static_cast<TControlCollection*>(Collection());
  if (TCustomGridPanel* panel = controls ? controls->Owner() : nullptr) {
    // Asks the control to report its destruction to the panel, whose Notification then removes the
    // item. Without this FControl could be left pointing at a freed control.
    if (Value) Value->FreeNotification(panel);
  }
  Changed(false);
}

void TControlItem::SetColumn(int Value) {
  FColumn = Value;
  Changed(false);
}

void TControlItem::SetRow(int Value) {
  FRow = Value;
  Changed(false);
}

void TControlItem::SetColumnSpan(int Value) {
  // A span below 1 would make the range test in ControlItems match no cell, so the item would seem
  // to occupy nothing.
  FColumnSpan = std::max(Value, 1);
  Changed(false);
}

void TControlItem::SetRowSpan(int Value) {
  FRowSpan = std::max(Value, 1);
  Changed(false);
}

// A cell taken by another control raises EGridPanelException unless APushed moves that one on.
void TControlItem::SetLocation(int AColumn, int ARow, bool APushed) {
  auto* controls = static_cast<TControlCollection*>(Collection());
  if (controls) {
    // The lookup honours spans, so the item found may start in another cell and merely cover this
    // one.
    TControlItem* other = controls->ControlItems(AColumn, ARow);
    if (other && other != this) {
      if (!APushed) throw EGridPanelException(QStringLiteral("Cell in use"));
      // The two items trade places: moving this one from (0,0) to (1,0) sends the one found there
      // to (0,0). The fields are written directly so that no layout runs with both in one cell;
      // the Changed below covers both moves.
      other->FColumn = FColumn;
      other->FRow = FRow;
    }
  }
  FColumn = AColumn;
  FRow = ARow;
  Changed(false);
}

TCustomGridPanel* TControlCollection::Owner() const {
  return Is<TCustomGridPanel>(TOwnedCollection::GetOwner());
}

void TControlCollection::Update(TCollectionItem*) {
  if (TCustomGridPanel* panel = Owner()) panel->GridChanged();
}

// Linear search in collection order; AddControl relies on -1 to tell that a control has no item
// yet.
int TControlCollection::IndexOf(TControl* AControl) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Control() == AControl) return i;
  return -1;
}

TControlItem* TControlCollection::ControlItems(int AColumn, int ARow) const {
  for (int i = 0; i < Count(); ++i) {
    TControlItem* item = Items(i);
    // The ranges are half open: an item at column 1 with span 2 covers columns 1 and 2, not 3.
    // Where items overlap, the one earlier in the collection is returned.
    if (AColumn >= item->Column() && AColumn < item->Column() + item->ColumnSpan() &&
        ARow >= item->Row() && ARow < item->Row() + item->RowSpan())
      return item;
  }
  return nullptr;
}

TControl* TControlCollection::Controls(int AColumn, int ARow) const {
  TControlItem* item = ControlItems(AColumn, ARow);
  return item ? item->Control() : nullptr;
}

// The first free cell row by row; a full grid grows as ExpandStyle says, or refuses.
void TControlCollection::AddControl(TControl* AControl, int AColumn, int ARow) {
  // Null and controls already listed are ignored, which lets a control be offered repeatedly
  // without gaining a second item.
  if (!AControl || IndexOf(AControl) >= 0) return;
  TCustomGridPanel* panel = Owner();
  // One negative coordinate is enough to start the search. A cell given in full is used as it
  // stands, without a look at its occupant.
  if (AColumn < 0 || ARow < 0) {
    const int columns = panel ? panel->ColumnCollection()->Count() : 1;
    const int rows = panel ? panel->RowCollection()->Count() : 1;
    AColumn = ARow = -1;
    // The inner break leaves just the column loop; the test of AColumn ends the row loop once a
    // cell is found.
    for (int r = 0; r < rows && AColumn < 0; ++r)
      for (int c = 0; c < columns; ++c)
        if (!ControlItems(c, r)) {
          AColumn = c;
          ARow = r;
          break;
        }
    if (AColumn < 0 && panel) {
      switch (panel->ExpandStyle()) {
        case emAddRows:
          panel->RowCollection()->Add();
          AColumn = 0;
          // rows was read before Add, so it is the index of the new row: in a full grid of 2 by 2
          // the fifth control goes to column 0, row 2.
          ARow = rows;
          break;
        case emAddColumns:
          panel->ColumnCollection()->Add();
          AColumn = columns;
          ARow = 0;
          break;
        case emFixedSize:
          throw EGridPanelException(QStringLiteral("Grid panel is full"));
      }
    }
  }
  // Holds the change back until the item has its cell and control; a layout in between would meet
  // a half-filled item.
  BeginUpdate();
  TControlItem* item = Add();
  item->FColumn = AColumn;
  item->FRow = ARow;
  item->SetControl(AControl);
  EndUpdate();
}

void TControlCollection::RemoveControl(TControl* AControl) {
  const int i = IndexOf(AControl);
  if (i >= 0) Delete(i);
}

ORV_IMPLEMENT_CLASS(TCustomGridPanel, "ExtCtrls")
ORV_IMPLEMENT_PUBLISHED(TGridPanel, "ExtCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(BevelInner, BevelInner, SetBevelInner).Default(bvNone),
  ORV_PROPERTY(BevelOuter, BevelOuter, SetBevelOuter).Default(bvRaised),
  ORV_PROPERTY(BorderWidth, BorderWidth, SetBorderWidth).Default(0),
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(Color, Color, SetColor).Default(clBtnFace),
  ORV_PROPERTY(ColumnCollection, ColumnCollection, SetColumnCollection),
  ORV_PROPERTY(ControlCollection, ControlCollection, SetControlCollection),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(ExpandStyle, ExpandStyle, SetExpandStyle).Default(emAddRows),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(RowCollection, RowCollection, SetRowCollection),
  ORV_PROPERTY(ShowCaption, ShowCaption, SetShowCaption).Default(true),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnResize, OnResize, OnResize),
  ORV_POINTER_EVENTS)

// Two columns and two rows of half each, as a new grid panel has.
TCustomGridPanel::TCustomGridPanel(TComponent* AOwner)
    : TCustomPanel(AOwner), FColumns(new TColumnCollection(this)),
      FRows(new TRowCollection(this)), FControls(new TControlCollection(this)) {
  // The new items keep ssPercent, so 50 is a share: a client width of 200 gives two columns of
  // 100.
  for (int i = 0; i < 2; ++i) {
    FColumns->Add()->SetValue(50);
    FRows->Add()->SetValue(50);
  }
}

TCustomGridPanel::~TCustomGridPanel() {
  // Set first so that emptying the collections starts no layout on a panel being torn down.
  // FControls is then nulled, since GridChanged, Notification and AlignControls test it before
  // use.
  FLayingOut = true;
  FControls->Clear();
  delete FControls;
  FControls = nullptr;
  delete FColumns;
  delete FRows;
}

// Drops the item of a control that is being freed. During the panel's own destruction this is
// skipped, as the destructor clears the collection itself.
void TCustomGridPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomPanel::Notification(AComponent, Operation);
  if (Operation == opRemove && FControls && !ComponentState().Contains(csDestroying))
    if (auto* control = Is<TControl>(AComponent)) FControls->RemoveControl(control);
}

void TCustomGridPanel::GridChanged() {
  if (FLayingOut || !FControls || ComponentState().Contains(csLoading) ||
      ComponentState().Contains(csDestroying))
    return;
  Realign();
  Invalidate();
}

// GridChanged does nothing while csLoading is set, so changes made during loading are laid out
// here in one go, after the inherited call.
void TCustomGridPanel::Loaded() {
  TCustomPanel::Loaded();
  GridChanged();
}

// Works in two passes: the first fixes absolute and automatic sizes and adds up the shares, the
// second splits what is left. With an extent of 300, one absolute cell of 100 and shares of 50 and
// 25, the remaining 200 becomes 133 and 66. Fractions are cut off, so a pixel or so can stay
// unused.
std::vector<int> TCustomGridPanel::Sizes(const TCellCollection* Cells, int Extent,
                                         bool Columns) const {
  const int n = Cells->Count();
  std::vector<int> sizes(size_t(n), 0);
  // Cell values of any size a form file gives are held as control sizes are.
  auto extent = [](double Value) {
    // NaN needs its own test because clamp would pass it through, and converting it to int is
    // undefined.
    return std::isnan(Value) ? 0 : int(std::clamp(Value, 0.0, double(MaxControlExtent)));
  };
  int64_t used = 0;
  double percent = 0;
  for (int i = 0; i < n; ++i) {
    const TCellItem* cell = Cells->Items(i);
    if (cell->SizeStyle() == ssAbsolute) sizes[size_t(i)] = extent(cell->Value());
    else if (cell->SizeStyle() == ssAuto) {
      for (int j = 0; j < FControls->Count(); ++j) {
        const TControlItem* item = FControls->Items(j);
        // A control counts toward the column or row it starts in, with its full size even when it
        // spans several.
        if (!item->Control() || (Columns ? item->Column() : item->Row()) != i) continue;
        sizes[size_t(i)] = std::max(sizes[size_t(i)], Columns ? item->Control()->Width()
                                                              : item->Control()->Height());
      }
    } else {
      percent += cell->Value();
    }
    used += sizes[size_t(i)];
  }
  // The sum is 64 bit so that many large cells cannot overflow it. When fixed sizes exceed the
  // extent the rest is 0 and the shares get nothing.
  const int64_t rest = std::max<int64_t>(Extent - used, 0);
  for (int i = 0; i < n; ++i)
    if (Cells->Items(i)->SizeStyle() == ssPercent && percent > 0)
      sizes[size_t(i)] = extent(double(rest) * Cells->Items(i)->Value() / percent);
  return sizes;
}

// Adds up the sizes before the cell: with two columns of 100 and an area starting at 0, column 1
// runs from 100 to 200. Sizes are computed anew on each call, so the result follows the current
// client area. Indexes outside the grid throw.
TRect TCustomGridPanel::CellRect(int AColumn, int ARow) const {
  if (AColumn < 0 || AColumn >= FColumns->Count() || ARow < 0 || ARow >= FRows->Count())
    throw EGridPanelException(QStringLiteral("Cell index out of bounds"));
  TRect area = ClientRect();
  const_cast<TCustomGridPanel*>(this)->AdjustClientRect(area);
  const std::vector<int> widths = Sizes(FColumns, area.Width(), true);
  const std::vector<int> heights = Sizes(FRows, area.Height(), false);
  int64_t x = area.Left, y = area.Top;
  for (int i = 0; i < AColumn; ++i) x += widths[size_t(i)];
  for (int i = 0; i < ARow; ++i) y += heights[size_t(i)];
  return Rect(ClampedPosition(x), ClampedPosition(y), ClampedPosition(x + widths[size_t(AColumn)]),
              ClampedPosition(y + heights[size_t(ARow)]));
}

// A control that merely spans into the column makes it count as occupied, since ControlItems takes
// spans into account.
bool TCustomGridPanel::IsColumnEmpty(int AColumn) const {
  for (int r = 0; r < FRows->Count(); ++r)
    if (FControls->ControlItems(AColumn, r)) return false;
  return true;
}

bool TCustomGridPanel::IsRowEmpty(int ARow) const {
  for (int c = 0; c < FColumns->Count(); ++c)
    if (FControls->ControlItems(c, ARow)) return false;
  return true;
}

// New children take the next free cell; each control sits at its cell's top left (filling it
// with alClient), spans included.
void TCustomGridPanel::AlignControls(TControl* AControl, TRect& Rect) {
  (void)AControl;
  (void)Rect;
  if (FLayingOut || !FControls || ComponentState().Contains(csLoading)) return;
  // AddControl and Delete below report changes that lead back to GridChanged; the flag makes it
  // return instead of starting a nested layout.
  FLayingOut = true;
  try {
    for (int i = 0; i < ControlCount(); ++i)
      if (FControls->IndexOf(Controls(i)) < 0) FControls->AddControl(Controls(i));
    // Runs backwards so that a deletion does not shift the items still to be visited. Items
    // without a control stay.
    for (int i = FControls->Count() - 1; i >= 0; --i) {
      TControl* c = FControls->Items(i)->Control();
      if (c && c->Parent() != this) FControls->Delete(i);
    }
  } catch (...) {
    // AddControl throws when a fixed grid is full. If the flag stayed set, the panel would never
    // lay out again.
    FLayingOut = false;
    throw;
  }
  for (int i = 0; i < FControls->Count(); ++i) {
    TControlItem* item = FControls->Items(i);
    TControl* c = item->Control();
    // Items without a control or starting outside the grid are left where they are; CellRect would
    // throw for such a cell.
    if (!c || item->Column() < 0 || item->Row() < 0 || item->Column() >= FColumns->Count() ||
        item->Row() >= FRows->Count())
      continue;
    TRect cell = CellRect(item->Column(), item->Row());
    // The span is cut at the last column: start 1 with span 3 in a grid of two columns gives
    // min(4, 2) - 1 = 1.
    const int lastColumn = std::min(item->Column() + item->ColumnSpan(), FColumns->Count()) - 1;
    const int lastRow = std::min(item->Row() + item->RowSpan(), FRows->Count()) - 1;
    const TRect far = CellRect(lastColumn, lastRow);
    cell.Right = far.Right;
    cell.Bottom = far.Bottom;
    if (c->Align() == alClient) c->SetBounds(cell.Left, cell.Top, cell.Width(), cell.Height());
    else c->SetBounds(cell.Left, cell.Top, c->Width(), c->Height());
  }
  FLayingOut = false;
}

}  // namespace orv
