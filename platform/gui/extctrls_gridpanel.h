/*
 * Declares a panel that arranges its children in a grid, together with the collections that
 * describe it. The panel owns three collections: columns, rows, and control items that tie a child
 * to a cell and its spans. The collections find the panel through Owner and report changes to its
 * private GridChanged, which starts a new layout. Sizes and CellRect turn the row and column items
 * into pixels for AlignControls.
 */
#pragma once
// Grid panels: children in the cells of rows and columns sized absolutely, by share or
// by their content.

#include "platform/gui/extctrls.h"

#include <vector>

namespace orv {

// Raised for a negative cell size, a move onto a taken cell, a cell outside the grid, and a full
// grid of fixed size.
ORV_DECLARE_EXCEPTION(EGridPanelException, Exception)
ORV_ENUM(TSizeStyle, ssAbsolute, ssPercent, ssAuto)
ORV_ENUM(TExpandStyle, emAddRows, emAddColumns, emFixedSize)

class TCustomGridPanel;

// A row or column: a size in pixels (ssAbsolute), a share of what the absolute and automatic
// ones leave (ssPercent), or as wide as its widest control (ssAuto).
class TCellItem : public TCollectionItem {
  ORV_CLASS(TCellItem, TCollectionItem)
public:
  explicit TCellItem(TCollection* Collection);
  void Assign(TPersistent* Source) override;
  TSizeStyle SizeStyle() const { return FSizeStyle; }
  void SetSizeStyle(TSizeStyle Value);
  double Value() const { return FValue; }
  void SetValue(double Value);

private:
  TSizeStyle FSizeStyle = ssPercent;
  // Pixels for ssAbsolute, a weight for ssPercent, unused for ssAuto. The weights need not add up
  // to 100: 1 and 3 split the space into a quarter and three quarters.
  double FValue = 0;
};

class TRowItem : public TCellItem {
  ORV_CLASS(TRowItem, TCellItem)
public:
  using TCellItem::TCellItem;
};

class TColumnItem : public TCellItem {
  ORV_CLASS(TColumnItem, TCellItem)
public:
  using TCellItem::TCellItem;
};

// Common base of rows and columns, which lets Sizes measure both with the same code. ItemClass
// must derive from TCellItem, because Items casts without a check.
class TCellCollection : public TOwnedCollection {
  ORV_CLASS(TCellCollection, TOwnedCollection)
public:
  TCellCollection(TPersistent* AOwner, TClass ItemClass) : TOwnedCollection(AOwner, ItemClass) {}
  TCellItem* Items(int Index) const { return static_cast<TCellItem*>(TCollection::Items(Index)); }
  // Null when the owner is not a grid panel; Update then does nothing.
  TCustomGridPanel* Owner() const;

protected:
  void Update(TCollectionItem* Item) override;
};

class TRowCollection : public TCellCollection {
  ORV_CLASS(TRowCollection, TCellCollection)
public:
  explicit TRowCollection(TPersistent* AOwner)
      : TCellCollection(AOwner, TRowItem::StaticClass()) {}
  // The cast relies on the constructor having passed TRowItem as the item class.
  TRowItem* Add() { return static_cast<TRowItem*>(TCollection::Add()); }
};

class TColumnCollection : public TCellCollection {
  ORV_CLASS(TColumnCollection, TCellCollection)
public:
  explicit TColumnCollection(TPersistent* AOwner)
      : TCellCollection(AOwner, TColumnItem::StaticClass()) {}
  TColumnItem* Add() { return static_cast<TColumnItem*>(TCollection::Add()); }
};

// Where a control sits in the grid.
class TControlItem : public TCollectionItem {
  ORV_CLASS(TControlItem, TCollectionItem)
public:
  explicit TControlItem(TCollection* Collection);
  void Assign(TPersistent* Source) override;
  TControl* Control() const { return FControl; }
  void SetControl(TControl* Value);
  int Column() const { return FColumn; }
  // Column and row are stored unchecked; an item that starts outside the grid is skipped by the
  // layout until it fits.
  void SetColumn(int Value);
  int Row() const { return FRow; }
  void SetRow(int Value);
  int ColumnSpan() const { return FColumnSpan; }
  void SetColumnSpan(int Value);
  int RowSpan() const { return FRowSpan; }
  void SetRowSpan(int Value);
  // Sets column and row with a single layout, where SetColumn followed by SetRow would run two.
  void SetLocation(int AColumn, int ARow, bool APushed = false);

private:
  // Lets AddControl write FColumn and FRow directly, before SetControl reports the change.
  friend class TControlCollection;
  // Not owned: removing the item leaves the control alive.
  TControl* FControl = nullptr;
  // A start of -1 means not placed yet, and AlignControls passes over such an item.
  int FColumn = -1, FRow = -1, FColumnSpan = 1, FRowSpan = 1;
};

class TControlCollection : public TOwnedCollection {
  ORV_CLASS(TControlCollection, TOwnedCollection)
public:
  explicit TControlCollection(TPersistent* AOwner)
      : TOwnedCollection(AOwner, TControlItem::StaticClass()) {}
  TControlItem* Add() { return static_cast<TControlItem*>(TCollection::Add()); }
  TControlItem* Items(int Index) const {
    return static_cast<TControlItem*>(TCollection::Items(Index));
  }
  // Into the cell given, or the first free one (-1, -1).
  void AddControl(TControl* AControl, int AColumn = -1, int ARow = -1);
  // Does nothing for a control that has no item.
  void RemoveControl(TControl* AControl);
  int IndexOf(TControl* AControl) const;
  // The item covering the cell, spans included, or null; Controls returns that item's control,
  // which may itself be null.
  TControlItem* ControlItems(int AColumn, int ARow) const;
  TControl* Controls(int AColumn, int ARow) const;
  TCustomGridPanel* Owner() const;

protected:
  void Update(TCollectionItem* Item) override;
};

class TCustomGridPanel : public TCustomPanel {
  ORV_CLASS(TCustomGridPanel, TCustomPanel)
public:
  explicit TCustomGridPanel(TComponent* AOwner);
  ~TCustomGridPanel() override;

  TColumnCollection* ColumnCollection() const { return FColumns; }
  // Copies the contents into the panel's own collection, so the caller keeps Value and the pointer
  // from ColumnCollection stays the same. The other two collection setters work alike.
  void SetColumnCollection(TColumnCollection* Value) { FColumns->Assign(Value); }
  TRowCollection* RowCollection() const { return FRows; }
  void SetRowCollection(TRowCollection* Value) { FRows->Assign(Value); }
  TControlCollection* ControlCollection() const { return FControls; }
  void SetControlCollection(TControlCollection* Value) { FControls->Assign(Value); }
  TExpandStyle ExpandStyle() const { return FExpandStyle; }
  // Starts no layout: the style matters when AddControl next finds no free cell.
  void SetExpandStyle(TExpandStyle Value) { FExpandStyle = Value; }
  int CellCount() const { return FColumns->Count() * FRows->Count(); }
  // The cell's number counted along the rows (column + row * columns), and down the columns.
  int ColumnSpanIndex(int AColumn, int ARow) const { return AColumn + ARow * FColumns->Count(); }
  // In a grid of three columns and two rows, cell (1,1) is number 3 here and number 4 in
  // ColumnSpanIndex.
  int RowSpanIndex(int AColumn, int ARow) const { return ARow + AColumn * FRows->Count(); }
  TRect CellRect(int AColumn, int ARow) const;
  bool IsColumnEmpty(int AColumn) const;
  bool IsRowEmpty(int ARow) const;

  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Loaded() override;

private:
  // The collections need the private GridChanged for their Update.
  friend class TControlCollection;
  friend class TCellCollection;
  void GridChanged();
  std::vector<int> Sizes(const TCellCollection* Cells, int Extent, bool Columns) const;
  // The three collections are created in the constructor and deleted in the destructor.
  TColumnCollection* FColumns;
  TRowCollection* FRows;
  TControlCollection* FControls;
  TExpandStyle FExpandStyle = emAddRows;
  // True during a layout and from the start of destruction; GridChanged and AlignControls return
  // at once while it is set.
  bool FLayingOut = false;
};

class TGridPanel : public TCustomGridPanel {
  ORV_CLASS(TGridPanel, TCustomGridPanel)
public:
  using TCustomGridPanel::TCustomGridPanel;
};

}  // namespace orv
