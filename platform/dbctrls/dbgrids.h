#pragma once
// The data grid: one row per record of a data source's dataset and one column per visible
// field, titles in the fixed row, an indicator of the current record in the fixed column. The
// current cell follows the dataset's cursor both ways; an edited cell writes its field.

#include "platform/data/datasource.h"
#include "platform/dbctrls/dbgrid_columns.h"
#include "platform/gui/grids.h"

#include <climits>
#include <memory>
#include <optional>
#include <vector>

namespace orv {

class TBasicAction;
class TCustomDBGrid;
class TField;

ORV_ENUM(TDBGridOption, dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize,
         dgColLines, dgRowLines, dgTabs, dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete,
         dgCancelOnExit, dgMultiSelect, dgTitleClick, dgTitleHotTrack)
using TDBGridOptions = TSet<TDBGridOption>;
ORV_SET_TYPEINFO(TDBGridOptions, TDBGridOption)
ORV_EVENT(TDBGridClickEvent, void(TColumn* Column))
// A data cell drawn (after the default look, when DefaultDrawing is on), with the cell's record
// current: OnDrawDataCell while the grid shows the dataset's own fields (no columns of its
// own), OnDrawColumnCell always. DataCol counts the data columns from 0.
ORV_EVENT(TDrawDataCellEvent,
          void(TObject* Sender, TRect Rect, TField* Field, TGridDrawState State))
ORV_EVENT(TDrawColumnCellEvent, void(TObject* Sender, TRect Rect, int DataCol, TColumn* Column,
                                     TGridDrawState State))

// The grid's link: every change of the dataset redraws and resizes the grid.
class TGridDataLink : public TDataLink {
  ORV_CLASS(TGridDataLink, TDataLink)
public:
  explicit TGridDataLink(TCustomDBGrid* AGrid);

  TCustomDBGrid* Grid() const { return FGrid; }
  // The fields the grid shows, in column order (nil for a column whose field is missing);
  // with SparseMap such columns are kept, else left out.
  int FieldCount() const { return int(FFieldMap.size()); }
  TField* Fields(int Index) const;
  // Adds the named field to the map; False when the dataset has no such field (and the map
  // is not sparse).
  bool AddMapping(const String& FieldName);
  void ClearMapping() { FFieldMap.clear(); }
  // The grid's column map: one entry per shown column, nil where the field is missing.
  void MapColumn(TField* Field) { FFieldMap.push_back(Field); }
  // Whether the grid made its columns from the dataset's fields.
  bool DefaultFields() const;
  bool SparseMap() const { return FSparseMap; }
  void SetSparseMap(bool Value) { FSparseMap = Value; }
  // The grid's edited cell differs from its field.
  void Modified() { FModified = true; }
  // The edited cell shows its field again.
  void Reset();
  bool IsModified() const { return FModified; }

protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void EditingChanged() override;
  void RecordChanged(TField* Field) override;
  void UpdateData() override;
  // A field the grid shows asks for the focus: the grid takes it on that field's column.
  void FocusControl(TField* Field) override;

private:
  TCustomDBGrid* FGrid;
  std::vector<TField*> FFieldMap;
  bool FSparseMap = false;
  bool FModified = false;
};

// Rows a user marked in a multi-select grid, held by their record numbers.
class TBookmarkList : public TObject {
  ORV_CLASS(TBookmarkList, TObject)
public:
  explicit TBookmarkList(TCustomDBGrid* AGrid) : FGrid(AGrid) {}
  int Count() const { return int(FKeys.size()); }
  void Clear();
  // Deletes the marked records from the dataset, the last first.
  void Delete();
  // Forgets marks of records that are gone; True when any was forgotten.
  bool Refresh();
  bool CurrentRowSelected() const;
  void SetCurrentRowSelected(bool Value);
  bool IsRowSelected(int RecNo) const;
  // Marks the record of that number.
  void Select(int RecNo);

private:
  TDataSet* DataSet() const;
  // The record's key, -1 without an open dataset or such a record.
  int KeyOf(int RecNo) const;
  TCustomDBGrid* FGrid;
  // The marked records' keys (see TDataSet::RecordKey), ascending: a mark stays on its record
  // while others are deleted, inserted or sorted.
  std::vector<int> FKeys;
};

// The data grid's behaviour; TDBGrid publishes it. Its vertical scroll bar (with ScrollBars
// ssVertical or ssBoth, while the records do not all fit) shows the current record's place among
// the records; the bar and the wheel move the current record. The horizontal bar and Shift with
// the wheel scroll the columns, as in any grid.
class TMemberGrid;

class TCustomDBGrid : public TDrawGrid {
  ORV_CLASS(TCustomDBGrid, TDrawGrid)
  ORV_MESSAGES
public:
  explicit TCustomDBGrid(TComponent* AOwner);
  ~TCustomDBGrid() override;
  // Action targets: a data-set action works on the grid's data source.
  bool ExecuteAction(TBasicAction* Action) override;
  virtual bool UpdateAction(TBasicAction* Action);
  // Scripts hand messages to the grid's default handling.
  using TDrawGrid::DefaultHandler;

  TDBGridColumns* Columns() const { return FColumns; }
  void SetColumns(TDBGridColumns* Value) { FColumns->Assign(Value); }
  bool IsColumnsStored() const { return FColumns->State() == dbgrids::csCustomized; }
  TFont* TitleFont() const { return FTitleFont; }
  void SetTitleFont(TFont* Value) { FTitleFont->Assign(Value); }
  TDBGridOptions DBOptions() const { return FDBOptions; }
  void SetDBOptions(TDBGridOptions Value);
  TBookmarkList* SelectedRows() const { return FSelectedRows.get(); }
  // The current column among the data columns (0 the first).
  int SelectedIndex() const { return Col() - 1; }
  void SetSelectedIndex(int Value);
  void SetSelectedField(TField* Value);
  bool ValidFieldIndex(int FieldIndex) const { return Fields(FieldIndex) != nullptr; }
  // The column and (when given) the point where its pick list opens; here it shows the
  // cell's editor for the column, with its pick list dropped down when it has one. An object
  // column (a structure or an array) opens a grid of its members under the cell (or at the
  // point) instead, each member a column of it, for the current record; Escape or leaving it
  // closes it.
  void ShowPopupEditor(TColumn* Column, int X = INT_MIN, int Y = INT_MIN);
  // The grid of members ShowPopupEditor opened last (nil before).
  TCustomDBGrid* PopupEditor() const;
  // The default look of a data cell, for OnDrawDataCell and OnDrawColumnCell handlers.
  void DefaultDrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State);
  void DefaultDrawColumnCell(const TRect& Rect, int DataCol, TColumn* Column,
                             TGridDrawState State);
  // The columns changed: the grid takes its size and titles anew.
  void ColumnsChanged();
  // The column of a data column index (0 the first), or nil.
  TColumn* VisibleColumn(int Index) const;

  TDBGridClickEvent OnCellClick, OnTitleClick;
  TNotifyEvent OnColEnter, OnColExit;
  TDrawDataCellEvent OnDrawDataCell;
  TDrawColumnCellEvent OnDrawColumnCell;

  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  TGridDataLink* DataLink() const { return FDataLink.get(); }
  // The field shown in a data column (0 the first after the indicator), or nil.
  TField* Fields(int Index) const;
  int FieldCount() const;
  // The field of the current column, or nil.
  TField* SelectedField() const;
  // The text a data cell shows: the field's display text in that row.
  String CellText(int ACol, int ARow) const;
  // The dataset changed: the grid takes its size, position and contents anew.
  void LinkChanged();
  // The dataset's records changed (a Post, a Cancel, a move): besides, an open cell shows its
  // field anew, unless it holds text typed into a record still being edited.
  void DataChanged();
  // Scrolls the current record's row to the middle of the rows shown (as far as there are
  // rows above it and below).
  void CenterCurrentRecord();
  // The record is about to be stored: what is typed in the open cell goes to its field.
  void UpdateData() { KeepEditorText(); }
  // A column's button style and pick list choose its cells' editing style; OnGetEditStyle
  // may change it.
  TEditStyle GetEditStyle(int ACol, int ARow) override;
  // The first change to a cell's text puts the record in edit mode through the link (as the
  // source's AutoEdit allows); a cell of a read-only grid, column, field or dataset takes none.
  bool CanEditModify() override;
  // A character the current column's field does not take is refused.
  bool CanEditAcceptKey(QChar Key) override;
  // The column's pick list (OnGetPickListItems may change it); the editor's list shows as
  // many rows as the column's DropDownRows.
  void GetPickListItems(int ACol, int ARow, TStrings* Items) override;

protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  String GetEditText(int ACol, int ARow) override;
  // The cell editor takes the field's EditMask.
  String GetEditMask(int ACol, int ARow) override;
  // The cell editor aligns the text as the column's cells show it.
  TAlignment GetEditAlignment(int ACol, int ARow) override;
  // ... and the column's input method.
  void LoadEditor() override;
  void SetEditText(int ACol, int ARow, const String& Value) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Titles: with dgColumnResize a drag on a title's right edge sizes the column (its Width)
  // and a drag of the title moves it (OnColumnMoved); a click without a drag is a title click.
  // Rows of a multi-select grid: Ctrl+click marks one, Shift+click a range from the last row
  // clicked, a plain click clears the marks.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseLeaveGrid(TMessage& Message);
  // A user's move to another column: OnColExit before, OnColEnter after.
  bool SelectCell(int ACol, int ARow) override;
  void Click() override;
  // With dgCancelOnExit, a record inserted and left blank is dropped as the grid loses the focus.
  void DoExit() override;
  // With the editor closed: Escape drops the record's changes, Insert makes a new record and
  // Ctrl+Delete deletes the current one (asking first with dgConfirmDelete). Up and Down step
  // through the records as StepRecord says.
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void EditorRowStep(int Step) override;
  void UpdateVertScrollBar() override;
  // A notch moves the current record as many records as the desktop scrolls lines.
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void WMVScroll(TMessage& Message);

private:
  // Records a page of rows shows whole.
  int PageRecords() const;
  // A notch of the wheel: the records move, or with Shift the columns scroll.
  bool WheelNotch(TShiftState Shift, TPoint MousePos, bool Down);
  // The current record's row among the records (0 the first), of an active link.
  int CurrentRecord() const;
  // Makes the record at Row (0 the first, clamped to the records) the current one.
  void MoveToRecord(int Row);
  // Whether the grid may change records: dgEditing, not read-only, a dataset that can modify.
  bool CanModifyRecords() const;
  // Down from the last record appends one where the grid may change records; Down or Up from
  // a new record nothing was typed into drops it (Down from the last such record stays). False
  // when the step is an ordinary move to the next or previous row.
  bool StepRecord(int Step);
  void Layout(bool AFollowFields);
  // Highlight, when given, decides whether the cell shows as selected; else the state does.
  void DrawDataCell(const TRect& Rect, TColumn* Column, TField* Field, TGridDrawState State,
                    std::optional<bool> Highlight = std::nullopt);
  // The record number shown in a display row (0 the first); -1 for an inserted record.
  int RowRecNo(int DisplayRow) const;
  // Marks the records from the anchor to the current one, and only them.
  void SelectRangeToCurrent();
  // The grid column whose title's right edge lies at X (within a few pixels), or -1.
  int SizingEdgeAt(int X, int Y) const;
  void SetHotColumn(int Value);
  // A drag on the titles: sizing or moving a column (grid column indices).
  enum class TTitleDrag { None, Pressed, Sizing, Moving };
  TTitleDrag FTitleDrag = TTitleDrag::None;
  int FDragCol = -1;
  int FDragStartX = 0;
  int FDragStartWidth = 0;
  int FHotCol = -1;
  int FSelectAnchor = -1;  // the record a range of marked rows starts from
  bool FColExited = false;
  int FExitedCol = -1;
  std::unique_ptr<TGridDataLink> FDataLink;
  std::unique_ptr<TBookmarkList> FSelectedRows;
  TMemberGrid* FMemberGrid = nullptr;  // owned as a component
  TDBGridColumns* FColumns;
  TFont* FTitleFont;
  TDBGridOptions FDBOptions;
  std::vector<int> FColumnWidths;  // the columns' widths last given to the grid
  bool FLayingOut = false;
  bool FReadOnly = false;
  bool FSyncing = false;  // the grid moves with the dataset, not the other way
};

class TDBGrid : public TCustomDBGrid {
  ORV_CLASS(TDBGrid, TCustomDBGrid)
public:
  using TCustomDBGrid::TCustomDBGrid;
};

}  // namespace orv
