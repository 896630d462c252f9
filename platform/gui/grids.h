#pragma once
// Grids: a grid of cells painted by the control, with fixed rows and columns, a current cell
// moved by the mouse and the arrow keys (OnSelectCell may refuse), OnDrawCell, and editing in a
// masked edit put over the cell; the string grid keeps a string and an object per cell.
//
// Not here yet: sizing and moving rows and columns with the mouse, range selection by dragging,
// a pick-list editor, scroll bars (TopRow and LeftCol scroll by program and keys), and writing
// ColWidths and RowHeights to the form file.

#include "platform/classes/strings.h"
#include "platform/gui/mask.h"

#include <vector>

namespace orv {

class TCustomGrid;

ORV_DECLARE_EXCEPTION(EInvalidGridOperation, Exception)

ORV_ENUM(TGridOption, goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect,
         goDrawFocusSelected, goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing,
         goTabs, goRowSelect, goAlwaysShowEditor, goThumbTracking, goFixedColClick,
         goFixedRowClick, goFixedHotTrack)
using TGridOptions = TSet<TGridOption>;
ORV_SET_TYPEINFO(TGridOptions, TGridOption)
ORV_ENUM(TGridDrawStateItem, gdSelected, gdFocused, gdFixed, gdRowSelected, gdHotTrack,
         gdPressed)
using TGridDrawState = TSet<TGridDrawStateItem>;
ORV_SET_TYPEINFO(TGridDrawState, TGridDrawStateItem)
ORV_ENUM(TGridState, gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving)

struct TGridCoord {
  int X = 0, Y = 0;
  friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};
struct TGridRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

ORV_EVENT(TSelectCellEvent, void(TObject* Sender, int ACol, int ARow, bool& CanSelect))
ORV_EVENT(TDrawCellEvent, void(TObject* Sender, int ACol, int ARow, TRect Rect,
                               TGridDrawState State))
ORV_EVENT(TGetEditEvent, void(TObject* Sender, int ACol, int ARow, String& Value))
ORV_EVENT(TSetEditEvent, void(TObject* Sender, int ACol, int ARow, const String& Value))
ORV_EVENT(TFixedCellClickEvent, void(TObject* Sender, int ACol, int ARow))
ORV_EVENT(TMovedEvent, void(TObject* Sender, int FromIndex, int ToIndex))
// The types of a grid's extent callback and of a pick-list editor's item request; kept for
// scripts, as no grid here asks either.
ORV_EVENT(TGetExtentsFunc, int(int Index))
ORV_EVENT(TOnGetPickListItems, void(int ACol, int ARow, TStrings* Items))

// The editor a grid puts over its current cell. Enter keeps the text (the cell gets it when the
// editor leaves, not at each key), Escape drops it; both leave the editor. Up and Down keep
// the text and move to the next row.
class TInplaceEdit : public TCustomMaskEdit {
  ORV_CLASS(TInplaceEdit, TCustomMaskEdit)
public:
  explicit TInplaceEdit(TComponent* AOwner);
  TCustomGrid* Grid() const;
  // Puts the editor over Loc (client coordinates of the grid) and shows it.
  void Move(const TRect& Loc);
  void UpdateLoc(const TRect& Loc) { Move(Loc); }
  bool PosEqual(const TRect& Rect) const { return BoundsRect() == Rect; }
  void Deselect();

protected:
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void WMGetDlgCodeInplace(TMessage& Message);

private:
  ORV_MESSAGES
};

class TCustomGrid : public TCustomControl {
  ORV_CLASS(TCustomGrid, TCustomControl)
  ORV_MESSAGES
public:
  explicit TCustomGrid(TComponent* AOwner);

  int ColCount() const { return int(FColWidths.size()); }
  void SetColCount(int Value);
  int RowCount() const { return int(FRowHeights.size()); }
  void SetRowCount(int Value);
  // EInvalidGridOperation "Fixed column count must be less than column count" (and rows) when
  // no scrolling column or row would be left.
  int FixedCols() const { return FFixedCols; }
  void SetFixedCols(int Value);
  int FixedRows() const { return FFixedRows; }
  void SetFixedRows(int Value);
  int DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(int Value);
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int Value);
  int ColWidths(int Index) const;
  void SetColWidths(int Index, int Value);
  int RowHeights(int Index) const;
  void SetRowHeights(int Index, int Value);
  int GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(int Value);
  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions Value);
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor Value);
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool Value) { FDefaultDrawing = Value; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value) { FScrollBars = Value; }

  // The current cell; moving it asks OnSelectCell and brings it into view.
  int Col() const { return FCurrent.X; }
  void SetCol(int Value) { FocusCell(Value, FCurrent.Y); }
  int Row() const { return FCurrent.Y; }
  void SetRow(int Value) { FocusCell(FCurrent.X, Value); }
  TGridRect Selection() const;
  void SetSelection(const TGridRect& Value);
  int TopRow() const { return FTopLeft.Y; }
  void SetTopRow(int Value);
  int LeftCol() const { return FTopLeft.X; }
  void SetLeftCol(int Value);
  int VisibleColCount() const;
  int VisibleRowCount() const;

  // The cell under a client point ({-1, -1} outside the cells).
  TGridCoord MouseCoord(int X, int Y) const;
  void MouseToCell(int X, int Y, int& ACol, int& ARow) const;
  // The client rectangle of a visible cell (empty for one scrolled out of view).
  TRect CellRect(int ACol, int ARow) const;

  bool EditorMode() const { return FEditor && FEditor->Visible(); }
  void SetEditorMode(bool Value);
  TInplaceEdit* InplaceEditor() const { return FEditor; }

  TDrawCellEvent OnDrawCell;
  TSelectCellEvent OnSelectCell;
  TGetEditEvent OnGetEditText;
  TSetEditEvent OnSetEditText;
  TFixedCellClickEvent OnFixedCellClick;
  TNotifyEvent OnTopLeftChanged;
  TMovedEvent OnColumnMoved;
  TMovedEvent OnRowMoved;

  // Moves a column (row) to another place with its width (height) and, in a string grid, its
  // cells; OnColumnMoved (OnRowMoved) follows. EInvalidGridOperation "Grid index out of range"
  // for an index outside the grid.
  void MoveColumn(int FromIndex, int ToIndex);
  void MoveRow(int FromIndex, int ToIndex);

  // Internal to the editor: its text is kept (or given up), and the editor leaves.
  void EditorDone(bool Keep, int RowStep);

protected:
  void Paint() override;
  virtual void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState);
  virtual bool SelectCell(int ACol, int ARow);
  virtual String GetEditText(int ACol, int ARow);
  virtual void SetEditText(int ACol, int ARow, const String& Value);
  virtual String GetEditMask(int ACol, int ARow) { (void)ACol; (void)ARow; return {}; }
  // The grid's size changed: the current cell and the top left stay within it.
  virtual void SizeChanged(int OldColCount, int OldRowCount);
  virtual void ColumnMoved(int FromIndex, int ToIndex);
  virtual void RowMoved(int FromIndex, int ToIndex);
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void WMGetDlgCodeGrid(TMessage& Message);
  void ShowEditor();
  void HideEditor();

private:
  void FocusCell(int ACol, int ARow);
  void ScrollIntoView(int ACol, int ARow);
  // Client position of a column's left edge / a row's top edge; -1 when scrolled out of view.
  int ColumnLeft(int ACol) const;
  int RowTop(int ARow) const;
  std::vector<int> FColWidths;
  std::vector<int> FRowHeights;
  int FFixedCols = 1, FFixedRows = 1;
  int FDefaultColWidth = 64, FDefaultRowHeight = 24;
  int FGridLineWidth = 1;
  TGridOptions FOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  TColor FFixedColor = clBtnFace;
  bool FDefaultDrawing = true;
  TBorderStyle FBorderStyle = bsSingle;
  TScrollStyle FScrollBars = ssBoth;
  TGridCoord FCurrent{1, 1};
  TGridCoord FAnchor{1, 1};
  TGridCoord FTopLeft{1, 1};
  TInplaceEdit* FEditor = nullptr;
  String FEditOriginal;
};

class TCustomDrawGrid : public TCustomGrid {
  ORV_CLASS(TCustomDrawGrid, TCustomGrid)
public:
  using TCustomGrid::TCustomGrid;
};

class TDrawGrid : public TCustomDrawGrid {
  ORV_CLASS(TDrawGrid, TCustomDrawGrid)
public:
  using TCustomDrawGrid::TCustomDrawGrid;
};

class TStringGrid;

// A row or column of a string grid seen as a string list (its objects are the cells' objects).
class TStringGridStrings : public TStrings {
  ORV_CLASS(TStringGridStrings, TStrings)
public:
  // AIndex: a column as its number plus one, a row as minus (its number plus one).
  TStringGridStrings(TStringGrid* AGrid, int AIndex);
  int Count() const override;
  int Add(const String& S) override;
  int AddObject(const String& S, TObject* AObject) override;
  void Insert(int Index, const String& S) override;
  void Delete(int Index) override;
  void Clear() override;

protected:
  String Get(int Index) const override;
  void Put(int Index, const String& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;

private:
  // The cell of the list's Index-th string.
  TGridCoord Cell(int Index) const;
  TStringGrid* FGrid;
  int FIndex;
};

class TStringGrid : public TDrawGrid {
  ORV_CLASS(TStringGrid, TDrawGrid)
public:
  explicit TStringGrid(TComponent* AOwner);
  ~TStringGrid() override;

  // Cells outside the grid read as empty and take no text.
  String Cells(int ACol, int ARow) const;
  void SetCells(int ACol, int ARow, const String& Value);
  TObject* Objects(int ACol, int ARow) const;
  void SetObjects(int ACol, int ARow, TObject* Value);
  TStrings* Cols(int Index);
  void SetCols(int Index, TStrings* Value);
  TStrings* Rows(int Index);
  void SetRows(int Index, TStrings* Value);

protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  String GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const String& Value) override;
  void SizeChanged(int OldColCount, int OldRowCount) override;
  void ColumnMoved(int FromIndex, int ToIndex) override;
  void RowMoved(int FromIndex, int ToIndex) override;

private:
  struct TCell {
    String Text;
    TObject* Object = nullptr;
  };
  const TCell* CellAt(int ACol, int ARow) const;
  std::vector<std::vector<TCell>> FCells;  // by row, then column
  std::vector<std::unique_ptr<TStringGridStrings>> FLists;
};

void RegisterGridControls();

}  // namespace orv
