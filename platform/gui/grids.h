#pragma once
// Grids: a grid of cells painted by the control, with fixed rows and columns, a current cell
// moved by the mouse and the arrow keys (OnSelectCell may refuse), OnDrawCell, and editing in a
// masked edit put over the cell; the string grid keeps a string and an object per cell.
//
// A cell may be edited with a button beside the text: an ellipsis button that fires the
// grid's OnEditButtonClick, or a drop-down button opening a pick list that the grid's
// OnGetPickListItems fills (the grid's GetEditStyle, or OnGetEditStyle, says which).
//
// The grid scrolls by whole rows and columns: its scroll bars (as ScrollBars allows, while the
// rows or columns below and right of the fixed ones do not all fit), the wheel (Shift or a
// sideways wheel for the columns) and the moves of the current cell.
//
// The mouse sizes a column (row) by the line after it in the fixed rows (columns) with
// goColSizing (goRowSizing), and moves one by dragging its fixed cell with goColMoving
// (goRowMoving). With goRangeSelect (and not goEditing) Shift+click, a drag and Shift+arrows
// stretch the selection from the current cell. Fixed cells answer clicks only as
// goFixedColClick and goFixedRowClick allow, showing pressed while held.
//
// Not here yet: writing ColWidths and RowHeights to the form file.

#include "platform/classes/strings.h"
#include "platform/gui/mask.h"

#include <algorithm>
#include <map>
#include <vector>

namespace orv {

class TCustomGrid;
class TCustomListBox;
class TInplaceEditList;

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
ORV_ENUM(TEditStyle, esSimple, esEllipsis, esPickList)
// How the fixed cells look: raised (classic), flat with a line (themed), or shaded.
ORV_ENUM(TGridDrawingStyle, gdsClassic, gdsThemed, gdsGradient)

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
// The type of a grid's extent callback, kept for scripts (no grid here asks one).
ORV_EVENT(TGetExtentsFunc, int(int Index))
// The pick list of a cell: Items comes empty and the handler fills it.
ORV_EVENT(TOnGetPickListItems, void(int ACol, int ARow, TStrings* Items))
ORV_EVENT(TGetEditStyleEvent, void(TObject* Sender, int ACol, int ARow, TEditStyle& EditStyle))

// The editor a grid puts over its current cell. Enter keeps the text (the cell gets it when the
// editor leaves, not at each key), Escape drops it; both leave the editor. Up and Down keep
// the text and move to the next row. Every change the user makes to the text is the grid's to
// allow first (its CanEditModify): a refused key changes nothing, and a change that came
// another way (the widget's own menu, a drop) is undone.
class TInplaceEdit : public TCustomMaskEdit {
  ORV_CLASS(TInplaceEdit, TCustomMaskEdit)
public:
  explicit TInplaceEdit(TComponent* AOwner);
  TCustomGrid* Grid() const;
  // Puts the editor over Loc (client coordinates of the grid) and shows it.
  virtual void Move(const TRect& Loc);
  void UpdateLoc(const TRect& Loc) { Move(Loc); }
  bool PosEqual(const TRect& Rect) const { return BoundsRect() == Rect; }
  void Deselect();

protected:
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void TextChanged() override;
  void Change() override;
  void WMGetDlgCodeInplace(TMessage& Message);
  // The text stands where the cell under the editor wrote it.
  bool TextAtTop() const override { return true; }
  // Whether the grid lets the text change now.
  bool GridAllowsChange() const;

private:
  ORV_MESSAGES
  String FKnownText;  // the text the program set or the grid allowed last
  bool FSettingText = false;
};

// The button at the right of a list editor: "..." for an ellipsis, an arrow for a pick list.
class TInplaceEditButton : public TCustomControl {
  ORV_CLASS(TInplaceEditButton, TCustomControl)
public:
  explicit TInplaceEditButton(TInplaceEditList* AEditor);

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  TInplaceEditList* FEditor;
};

// The editor of a grid whose cells may have a button: with esEllipsis the button (or
// Ctrl+Enter) fires OnEditButtonClick; with esPickList it drops down the pick list under the
// cell (also Alt+Down or F4), which the grid fills on the first drop-down per cell. In the open
// list Up, Down, PageUp and PageDown move, Enter or a click takes the item into the cell, and
// Escape or leaving the editor closes it without a change.
class TInplaceEditList : public TInplaceEdit {
  ORV_CLASS(TInplaceEditList, TInplaceEdit)
public:
  explicit TInplaceEditList(TComponent* AOwner);
  ~TInplaceEditList() override;

  TEditStyle EditStyle() const { return FEditStyle; }
  // Internal to the grid: the style of the cell being edited (the button shows or goes).
  void SetEditStyle(TEditStyle Value);
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int Value);
  int DropDownRows() const { return FDropDownRows; }
  void SetDropDownRows(int Value) { FDropDownRows = std::max(Value, 1); }
  // The list the drop-down shows: the pick list unless another was set.
  TWinControl* ActiveList() const;
  void SetActiveList(TWinControl* Value);
  TCustomListBox* PickList();
  bool PickListLoaded() const { return FPickListLoaded; }
  void SetPickListLoaded(bool Value) { FPickListLoaded = Value; }
  bool ListVisible() const { return FListVisible; }
  void SetListVisible(bool Value);
  // The button is held down by the mouse.
  bool Pressed() const { return FPressed; }

  void DropDown();
  // Closes the list; with Accept its current item becomes the editor's and the cell's text.
  void CloseUp(bool Accept);
  void Move(const TRect& Loc) override;
  // The cell's text again, and a pick list filled anew at the next drop-down.
  void RestoreContents();
  // The button was clicked: the list opens or closes, or OnEditButtonClick fires.
  void EditButtonClick();

  TNotifyEvent OnEditButtonClick;
  TOnGetPickListItems OnGetPickListitems;

  // Internal to the button.
  void SetPressed(bool Value);

protected:
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void DoExit() override;
  virtual void DoEditButtonClick();
  virtual void DoGetPickListItems();
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void PlaceButton();
  TEditStyle FEditStyle = esSimple;
  int FButtonWidth = 17;
  int FDropDownRows = 7;
  TWinControl* FActiveList = nullptr;
  TCustomListBox* FPickList = nullptr;
  TInplaceEditButton* FButton = nullptr;
  bool FPickListLoaded = false;
  bool FListVisible = false;
  bool FPressed = false;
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
  void SetScrollBars(TScrollStyle Value);
  TGridDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TGridDrawingStyle Value);
  // What the mouse is doing: sizing, moving, selecting (gsNormal between drags).
  TGridState GridState() const { return FGridState; }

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
  // The scrolling columns (rows) from LeftCol (TopRow) that show whole.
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
  // The text the editor of the current cell starts with.
  String CurrentEditText() { return GetEditText(FCurrent.X, FCurrent.Y); }

  TDrawCellEvent OnDrawCell;
  TSelectCellEvent OnSelectCell;
  TGetEditEvent OnGetEditText;
  TSetEditEvent OnSetEditText;
  TGetEditEvent OnGetEditMask;
  TFixedCellClickEvent OnFixedCellClick;
  TNotifyEvent OnTopLeftChanged;
  TMovedEvent OnColumnMoved;
  TMovedEvent OnRowMoved;
  TGetEditStyleEvent OnGetEditStyle;
  TOnGetPickListItems OnGetPickListItems;
  TNotifyEvent OnEditButtonClick;

  // Moves a column (row) to another place with its width (height) and, in a string grid, its
  // cells; OnColumnMoved (OnRowMoved) follows. EInvalidGridOperation "Grid index out of range"
  // for an index outside the grid.
  void MoveColumn(int FromIndex, int ToIndex);
  void MoveRow(int FromIndex, int ToIndex);

  // Internal to the editor: its text is kept (or given up), and the editor leaves.
  void EditorDone(bool Keep, int RowStep);
  // Internal to the editor: Tab (Shift+Tab) where the grid takes tabs keeps the text and goes
  // on to the next (previous) column.
  void EditorTab(bool Backward);
  // Internal to the editor: a pick-list choice goes to the cell at once.
  void EditorChose(const String& Value);
  // Internal to the editor: asked before each change the user makes to the editor's text;
  // false refuses the change. A data grid puts its record in edit mode here.
  virtual bool CanEditModify() { return true; }
  // Whether a typed character may go into the cell's text (a data grid asks the field).
  virtual bool CanEditAcceptKey(QChar Key) { (void)Key; return true; }
  // The cell's editing style (OnGetEditStyle's answer; esSimple without one).
  virtual TEditStyle GetEditStyle(int ACol, int ARow);
  // Internal to the list editor: what its button and pick list ask of the grid.
  virtual void EditButtonClicked();
  virtual void GetPickListItems(int ACol, int ARow, TStrings* Items);

protected:
  void Paint() override;
  virtual void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState);
  virtual bool SelectCell(int ACol, int ARow);
  // Up or Down from the editor (Step -1 or 1) once it is closed: the cell above or below.
  virtual void EditorRowStep(int Step);
  virtual String GetEditText(int ACol, int ARow);
  virtual void SetEditText(int ACol, int ARow, const String& Value);
  // OnGetEditMask's answer (none: no mask).
  virtual String GetEditMask(int ACol, int ARow);
  // How the editor aligns a cell's text.
  virtual TAlignment GetEditAlignment(int ACol, int ARow) {
    (void)ACol;
    (void)ARow;
    return taLeftJustify;
  }
  // The editor the grid puts over its cells (a list editor: its button shows where a cell's
  // edit style asks for one).
  virtual TInplaceEdit* CreateEditor();
  // The grid's size changed: the current cell and the top left stay within it.
  virtual void SizeChanged(int OldColCount, int OldRowCount);
  virtual void ColumnMoved(int FromIndex, int ToIndex);
  virtual void RowMoved(int FromIndex, int ToIndex);
  // A fixed cell was clicked where the options let it be (OnFixedCellClick).
  virtual void FixedCellClick(int ACol, int ARow);
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseLeaveGrid(TMessage& Message);
  void DblClick() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void WMGetDlgCodeGrid(TMessage& Message);
  void CreateWnd() override;
  void Loaded() override;
  void Resize() override;
  // Shows, hides and sets both scroll bars for the grid's size and top left. A bar shown or
  // gone changes the other's room, so the two settle together.
  void UpdateScrollBars();
  // The vertical bar: over the scrolling rows, its thumb a page long at TopRow.
  virtual void UpdateVertScrollBar();
  bool WantsScrollBar(int Bar) const;
  // The wheel: OnMouseWheel first, then DoMouseWheelDown or DoMouseWheelUp for each notch.
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  // A notch scrolls the rows by the desktop's lines a notch, the columns with Shift or from a
  // sideways wheel (ssHorizontal); the current cell stays. False where there is nothing to
  // scroll, so that the notch goes on to the parent.
  virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
  void WMHScroll(TMessage& Message);
  void WMVScroll(TMessage& Message);
  // A sideways wheel; a positive delta turns towards the first column, as an upward turn
  // does towards the first row.
  void WMMouseHWheel(TMessage& Message);
  void ShowEditor();
  // The editor's text goes to the cell first.
  void HideEditor();
  // The editor's text, when changed, goes to the current cell (through SetEditText).
  void KeepEditorText();
  // The open editor holds text the cell has not taken yet.
  bool EditorTextChanged() const;
  // The cell's value changed under the open editor: the editor shows it anew, all selected.
  void InvalidateEditor();
  // The editor takes the current cell's style, mask, alignment and text.
  virtual void LoadEditor();

private:
  void FocusCell(int ACol, int ARow);
  // Stretches the selection from the current cell to ACol, ARow.
  void MoveAnchor(int ACol, int ARow);
  bool RangeSelect() const {
    return FOptions.Contains(goRangeSelect) && !FOptions.Contains(goEditing);
  }
  // gsColSizing (gsRowSizing) with the column (row) whose closing line is under X, Y.
  TGridState SizingAt(int X, int Y, int& Index) const;
  bool FixedClickable(TGridCoord Cell) const;
  void PaintFixedCell(TCanvas* C, const TRect& R, TGridDrawState State);
  // The line where a dragged column or row would go.
  void PaintMoveMark(TCanvas* C);
  void SetHotCell(TGridCoord Cell);
  void ScrollIntoView(int ACol, int ARow);
  // Scrolls to a new top left (fixed cells stay), fires OnTopLeftChanged once and keeps the
  // bars and the editor in step.
  void MoveTopLeft(int ALeft, int ATop);
  // Scrolls the columns (SB_HORZ) or the rows (SB_VERT) to start at First, no further than
  // the last page; False when the grid has nothing to scroll that way.
  bool ScrollTo(int Bar, int First);
  bool ScrollBy(int Bar, int Delta);
  void UpdateHorzScrollBar();
  // What a scroll bar's message asks of the columns or rows.
  void ScrollMessage(int Bar, const TMessage& Message);
  // Client position of a column's left edge / a row's top edge; -1 when scrolled out of view.
  int ColumnLeft(int ACol) const;
  int RowTop(int ARow) const;
  // The columns or the rows seen along one direction (grids.cpp).
  struct TAxis;
  TAxis ColumnAxis() const;
  TAxis RowAxis() const;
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
  TGridDrawingStyle FDrawingStyle = gdsThemed;
  TGridState FGridState = gsNormal;
  int FDragIndex = -1;    // the column or row being sized or moved
  int FDragOrigin = 0;    // the client position of its left or top edge
  int FMoveTo = -1;       // where a moved column or row goes
  TGridCoord FPressedCell{-1, -1};
  TGridCoord FHotCell{-1, -1};
  TGridCoord FCurrent{1, 1};
  TGridCoord FAnchor{1, 1};
  TGridCoord FTopLeft{1, 1};
  bool FUpdatingBars = false;
  bool FThumbTracked = false;  // a thumb is being dragged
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
  const TCell* CellAt(int ACol, int ARow) const;  // nil where nothing was written
  TCell* WritableCell(int ACol, int ARow);           // nil outside the grid
  std::map<int, std::vector<TCell>> FCells;  // rows with a written cell, each to its last one
  std::vector<std::unique_ptr<TStringGridStrings>> FLists;
};

void RegisterGridControls();

}  // namespace orv
