/*
 * Ties a drawn grid to a dataset: columns become grid columns, records become rows, and the
 * dataset's current record stays on the grid's current row. Dataset notices arrive through the
 * link and end in Layout, which rebuilds the columns, field map, counts and widths, and then the
 * current row. In the other direction, a row chosen by mouse, key, wheel or scroll bar goes
 * through SelectCell, which moves the dataset. FSyncing separates the two directions, so that a
 * row set by Layout does not move the dataset again. Row 0 holds the titles and column 0 the
 * indicator, hence the offsets of one between grid cells and records or fields. Marked rows are
 * kept by record key, not by position.
 */
#include "platform/dbctrls/dbgrids.h"

#include "platform/data/fields.h"
#include "platform/data/fields_object.h"
#include "platform/dbctrls/dbctrls.h"
#include "platform/dbctrls/pending_records.h"
#include "platform/gui/comctrls_tree.h"
#include "platform/gui/drag.h"
#include "platform/gui/graphics.h"
#include "platform/gui/timer.h"
#include "platform/rtl/scope_guard.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <functional>

namespace orv {

ORV_IMPLEMENT_EVENT(TDBGridClickEvent, "Column")
ORV_IMPLEMENT_EVENT(TDrawDataCellEvent, "Sender", "Rect", "Field", "State")
ORV_IMPLEMENT_EVENT(TDrawColumnCellEvent, "Sender", "Rect", "DataCol", "Column", "State")
ORV_IMPLEMENT_CLASS(TGridDataLink, "DBGrids")
ORV_IMPLEMENT_CLASS(TBookmarkList, "DBGrids")
ORV_IMPLEMENT_CLASS(TCustomDBGrid, "DBGrids")
ORV_MESSAGE_MAP(TCustomDBGrid, TCustomGrid, ORV_MESSAGE(WM_VSCROLL, WMVScroll),
                ORV_MESSAGE(CM_MOUSELEAVE, CMMouseLeaveGrid))
ORV_IMPLEMENT_PUBLISHED(TDBGrid, "DBGrids",
  ORV_PROPERTY(Columns, Columns, SetColumns).StoredBy<&TCustomDBGrid::IsColumnsStored>(),
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(BorderStyle, BorderStyle, SetBorderStyle).Default(bsSingle),
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),
  ORV_PROPERTY(DataSource, DataSource, SetDataSource),
  ORV_PROPERTY(DefaultDrawing, DefaultDrawing, SetDefaultDrawing).Default(true),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(FixedColor, FixedColor, SetFixedColor).Default(clBtnFace),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(Options, DBOptions, SetDBOptions),
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).Default(false),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TitleFont, TitleFont, SetTitleFont),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnCellClick, OnCellClick, OnCellClick),
  ORV_PROPERTY(OnColEnter, OnColEnter, OnColEnter),
  ORV_PROPERTY(OnColExit, OnColExit, OnColExit),
  ORV_PROPERTY(OnColumnMoved, OnColumnMoved, OnColumnMoved),
  ORV_PROPERTY(OnDrawCell, OnDrawCell, OnDrawCell),
  ORV_PROPERTY(OnDrawColumnCell, OnDrawColumnCell, OnDrawColumnCell),
  ORV_PROPERTY(OnDrawDataCell, OnDrawDataCell, OnDrawDataCell),
  ORV_PROPERTY(OnTitleClick, OnTitleClick, OnTitleClick))

// ---- TGridDataLink ---------------------------------------------------------------------------

void TGridDataLink::ActiveChanged() { FGrid->LinkChanged(); }
// The layout runs before the centring, which reads the row count and current row that the layout
// sets.
void TGridDataLink::DataSetChanged() {
  FGrid->DataChanged();
  if (Centering()) FGrid->CenterCurrentRecord();
}
// Goes through a whole layout, whose closing Invalidate also repaints the indicator with the mark
// for the new state.
void TGridDataLink::EditingChanged() { FGrid->LinkChanged(); }
// A Post from elsewhere (the navigator, a script) takes the text still open in the grid's cell.
TGridDataLink::TGridDataLink(TCustomDBGrid* AGrid) : FGrid(AGrid) {
  AskAboutPendingRecordsOnClose();
}

void TGridDataLink::UpdateData() { FGrid->UpdateData(); }
// The changed field is ignored: the whole grid is repainted, since several columns may show values
// that depend on it.
void TGridDataLink::RecordChanged(TField*) {
  FModified = false;
  FGrid->Invalidate();
}

void TGridDataLink::FocusControl(TField* Field) {
  // Nil is turned away before the search because the map can itself hold nil entries, which the
  // search would otherwise find.
  if (!Field || std::find(FFieldMap.begin(), FFieldMap.end(), Field) == FFieldMap.end()) return;
  if (!FGrid->CanFocus()) return;
  FGrid->SetFocus();
  FGrid->SetSelectedField(Field);
}

// Any index outside the map gives nil, so callers may pass ACol - 1 even for the indicator column,
// where it is -1.
TField* TGridDataLink::Fields(int Index) const {
  if (Index < 0 || Index >= FieldCount()) return nullptr;
  return FFieldMap[size_t(Index)];
}

// In a sparse map an unknown name still takes a place, as nil, so the entries after it keep their
// positions. Otherwise the name is refused and the map left as it was.
bool TGridDataLink::AddMapping(const String& FieldName) {
  TField* field = Active() ? DataSet()->FindField(FieldName) : nullptr;
  if (!field && !FSparseMap) return false;
  FFieldMap.push_back(field);
  return true;
}

bool TGridDataLink::DefaultFields() const {
  return FGrid->Columns()->State() == dbgrids::csDefault;
}

void TGridDataLink::Reset() {
  FModified = false;
  FGrid->Invalidate();
}

// ---- TBookmarkList ---------------------------------------------------------------------------

namespace {

int CurrentRecNo(TCustomDBGrid* Grid) {
  TDataLink* link = Grid->DataLink();
  return link->Active() ? link->DataSet()->RecNo() : -1;
}

}  // namespace

TDataSet* TBookmarkList::DataSet() const {
  TDataLink* link = FGrid->DataLink();
  return link->Active() ? link->DataSet() : nullptr;
}

// A negative result means that there is no record to mark. Select, IsRowSelected and
// SetCurrentRowSelected all turn such keys away.
int TBookmarkList::KeyOf(int RecNo) const {
  TDataSet* data = DataSet();
  return data ? data->RecordKey(RecNo) : -1;
}

void TBookmarkList::Clear() {
  if (FKeys.empty()) return;
  FKeys.clear();
  FGrid->Invalidate();
}

// The binary search relies on FKeys being in ascending order without duplicates; both methods that
// insert keep it so by inserting at the lower bound.
bool TBookmarkList::IsRowSelected(int RecNo) const {
  const int key = KeyOf(RecNo);
  return key >= 0 && std::binary_search(FKeys.begin(), FKeys.end(), key);
}

// Inserts the key at its sorted place: with keys 3 and 8, key 5 goes before 8. A key already there
// changes nothing and causes no repaint.
void TBookmarkList::Select(int RecNo) {
  const int key = KeyOf(RecNo);
  const auto at = std::lower_bound(FKeys.begin(), FKeys.end(), key);
  if (key < 0 || (at != FKeys.end() && *at == key)) return;
  FKeys.insert(at, key);
  FGrid->Invalidate();
}

bool TBookmarkList::CurrentRowSelected() const { return IsRowSelected(CurrentRecNo(FGrid)); }

// Adds or removes the key of the current record. When the mark already is as asked, the grid is
// not repainted.
void TBookmarkList::SetCurrentRowSelected(bool Value) {
  const int key = KeyOf(CurrentRecNo(FGrid));
  if (key < 0) return;
  const auto at = std::lower_bound(FKeys.begin(), FKeys.end(), key);
  const bool present = at != FKeys.end() && *at == key;
  if (Value && !present) FKeys.insert(at, key);
  else if (!Value && present) FKeys.erase(at);
  else return;
  FGrid->Invalidate();
}

// Works in two passes: the keys are first turned into record numbers, then the records are deleted
// by number. Keys whose record is gone are skipped.
void TBookmarkList::Delete() {
  TDataSet* data = DataSet();
  if (!data) return;
  std::vector<int> recNos;
  for (int key : FKeys)
    if (const int recNo = data->RecNoOfKey(key); recNo > 0) recNos.push_back(recNo);
  // Marks are dropped before the first deletion, so none stay behind if a deletion throws.
  FKeys.clear();
  data->DisableControls();
  // Runs on every way out, an exception from a deletion included, so DisableControls is always
  // matched.
  auto enable = ScopeExit([data] { data->EnableControls(); });
  // The last first: earlier record numbers stay where they were.
  std::sort(recNos.begin(), recNos.end(), std::greater<int>());
  // With records 2, 5 and 7 marked the order is 7, 5, 2; deleting 2 first would have turned record
  // 5 into record 4.
  for (int recNo : recNos) {
    data->SetRecNo(recNo);
    data->Delete();
  }
}

// Drops the keys the dataset no longer knows, or all of them when no dataset is open. The result
// tells whether any went.
bool TBookmarkList::Refresh() {
  TDataSet* data = DataSet();
  const size_t before = FKeys.size();
  std::erase_if(FKeys, [data](int key) { return !data || data->RecNoOfKey(key) < 0; });
  if (FKeys.size() == before) return false;
  FGrid->Invalidate();
  return true;
}

// ---- TCustomDBGrid --------------------------------------------------------------------------

namespace {

constexpr int kIndicatorWidth = 14;

// dgMultiSelect is not among the defaults, so rows are marked only in grids that ask for it.
const TDBGridOptions kDefaultDBOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize,
                                       dgColLines, dgRowLines, dgTabs, dgConfirmDelete,
                                       dgCancelOnExit, dgTitleClick, dgTitleHotTrack};

}  // namespace

TCustomDBGrid::TCustomDBGrid(TComponent* AOwner)
    : TDrawGrid(AOwner), FDataLink(std::make_unique<TGridDataLink>(this)),
      FSelectedRows(std::make_unique<TBookmarkList>(this)),
      FColumns(new TDBGridColumns(this, TColumn::StaticClass())), FTitleFont(new TFont) {
  // The link and the columns must exist by now, because SetDBOptions ends in a layout that uses
  // both.
  FTitleFont->Assign(Font());
  SetDBOptions(kDefaultDBOptions);
  LinkChanged();
}

TCustomDBGrid::~TCustomDBGrid() {
  // The link goes first: a layout asked for while the columns are being destroyed then finds no
  // link and returns at once.
  FDataLink.reset();
  delete FColumns;
  // VisibleColumn and Layout test this pointer, so it must not be left pointing at the destroyed
  // columns.
  FColumns = nullptr;
  delete FTitleFont;
}

// The grid options that stand for the data grid's own.
void TCustomDBGrid::SetDBOptions(TDBGridOptions Value) {
  FDBOptions = Value;
  // Every grid option decided here is cleared first and the remaining ones are kept. goRangeSelect
  // is cleared and not set again below; ranges of rows are marked through FSelectedRows instead.
  TGridOptions grid = Options() - TGridOptions{goEditing, goColSizing, goVertLine,
                                                goFixedVertLine, goHorzLine, goFixedHorzLine,
                                                goTabs, goRowSelect, goAlwaysShowEditor,
                                                goDrawFocusSelected, goRangeSelect};
  if (Value.Contains(dgEditing)) grid.Include(goEditing);
  if (Value.Contains(dgColumnResize)) grid.Include(goColSizing);
  if (Value.Contains(dgColLines)) grid += TGridOptions{goVertLine, goFixedVertLine};
  if (Value.Contains(dgRowLines)) grid += TGridOptions{goHorzLine, goFixedHorzLine};
  if (Value.Contains(dgTabs)) grid.Include(goTabs);
  if (Value.Contains(dgRowSelect)) grid.Include(goRowSelect);
  if (Value.Contains(dgAlwaysShowEditor)) grid.Include(goAlwaysShowEditor);
  if (Value.Contains(dgAlwaysShowSelection)) grid.Include(goDrawFocusSelected);
  SetOptions(grid);
  // dgTitles and dgIndicator have no grid option of their own. They take effect in the layout, as
  // the height of row 0 and the width of column 0.
  LinkChanged();
}

bool TCustomDBGrid::ExecuteAction(TBasicAction* Action) {
  return DataLinkAction(*FDataLink, Action, true) || inherited::ExecuteAction(Action);
}

bool TCustomDBGrid::UpdateAction(TBasicAction* Action) {
  return DataLinkAction(*FDataLink, Action, false);
}

void TCustomDBGrid::SetDataSource(TDataSource* Value) {
  AttachDataSource(this, *FDataLink, Value);
  LinkChanged();
}

void TCustomDBGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TDrawGrid::Notification(AComponent, Operation);
  // The link is tested because the destructor releases it before the rest of the grid.
  if (FDataLink && ReleaseDataSource(*FDataLink, AComponent, Operation)) LinkChanged();
}

int TCustomDBGrid::FieldCount() const { return FDataLink->FieldCount(); }

TField* TCustomDBGrid::Fields(int Index) const { return FDataLink->Fields(Index); }

TField* TCustomDBGrid::SelectedField() const { return Fields(SelectedIndex()); }

void TCustomDBGrid::SetSelectedIndex(int Value) {
  // Index 0 is grid column 1. With ColCount 4 the indexes 0 to 2 are accepted; others are ignored
  // and the selection stays.
  if (Value < 0 || Value >= ColCount() - 1) return;
  SetCol(Value + 1);
}

void TCustomDBGrid::SetSelectedField(TField* Value) {
  // The loop does not stop at a match, so a field shown by two columns ends up selected in the
  // later one.
  for (int i = 0; i < FieldCount(); ++i)
    if (Fields(i) == Value) SetSelectedIndex(i);
}

// Index counts shown columns only: with A, a hidden B and C, index 1 is C. Layout maps the fields
// by the same count, so VisibleColumn(i) and Fields(i) belong together. Indexes out of range give
// nil.
TColumn* TCustomDBGrid::VisibleColumn(int Index) const {
  if (!FColumns || Index < 0) return nullptr;
  for (int i = 0; i < FColumns->Count(); ++i) {
    TColumn* column = FColumns->Items(i);
    if (!column->Showing()) continue;
    if (Index-- == 0) return column;
  }
  return nullptr;
}

void TCustomDBGrid::ColumnsChanged() {
  // Layout itself changes the columns when it makes the default ones; without this test each such
  // change would start another layout inside the first.
  if (!FLayingOut) Layout(false);
}

void TCustomDBGrid::LinkChanged() { Layout(true); }

void TCustomDBGrid::DataChanged() {
  // Marks of records gone go with them, before a new record can take their key.
  if (FSelectedRows) FSelectedRows->Refresh();
  LinkChanged();
  const TDataSetState state = FDataLink->Active() ? FDataLink->DataSet()->State() : dsInactive;
  // The open editor is reloaded from the field, except when the user has typed in it and the
  // dataset is in edit or insert state: reloading then would lose the typing.
  if (!EditorTextChanged() || (state != dsEdit && state != dsInsert)) InvalidateEditor();
}

// The columns follow the fields while in the default state (a change of the columns themselves
// leaves them be); the field map follows the columns.
void TCustomDBGrid::Layout(bool AFollowFields) {
  // Either may be missing while the grid is being destroyed.
  if (!FDataLink || !FColumns) return;
  const QScopedValueRollback<bool> layout(FLayingOut, true);
  const bool active = FDataLink->Active();
  TDataSet* data = active ? FDataLink->DataSet() : nullptr;
  // Default columns are made before the map is built, as the map and the widths are read from
  // them.
  if (AFollowFields && FColumns->State() == dbgrids::csDefault) FColumns->MakeDefaultColumns();
  FDataLink->ClearMapping();
  // These are the widths the columns ask for, not those the grid has now. They are kept in
  // FColumnWidths for comparison at the next layout.
  std::vector<int> widths;
  for (int i = 0; i < FColumns->Count(); ++i) {
    TColumn* column = FColumns->Items(i);
    if (!column->Showing()) continue;
    FDataLink->MapColumn(column->Field());
    widths.push_back(column->Width());
  }
  const int shown = int(widths.size());
  {
    // Setting the counts and the row can lead into SelectCell; while FSyncing is set it accepts
    // the cell without moving the dataset or firing OnColExit.
    const QScopedValueRollback<bool> guard(FSyncing, true);
    // A grid keeps one scrolling row and column even when there is nothing to show.
    SetColCount(std::max(2, shown + 1));
    // One row more than the records, for the titles: 10 records give 11 rows, and none give 2.
    SetRowCount(std::max(2, (data ? data->DisplayRowCount() : 0) + 1));
    // Indicator and titles are hidden by a size of zero, not by removing the column or row, so the
    // offset of one holds whatever the options are.
    SetColWidths(0, FDBOptions.Contains(dgIndicator) ? kIndicatorWidth : 0);
    SetRowHeights(0, FDBOptions.Contains(dgTitles) ? DefaultRowHeight() : 0);
    // Widths a user dragged stay until the columns' own widths change.
    if (widths != FColumnWidths)
      for (int i = 0; i < shown; ++i) SetColWidths(i + 1, widths[size_t(i)]);
    FColumnWidths = std::move(widths);
    // Without a current record the grid's row is left alone; adding one to a negative place would
    // select the title row.
    if (data && data->DisplayCurrentRow() >= 0) SetRow(data->DisplayCurrentRow() + 1);
  }
  UpdateScrollBars();
  Invalidate();
}

void TCustomDBGrid::CenterCurrentRecord() {
  if (!FDataLink->Active() || FDataLink->DataSet()->DisplayCurrentRow() < 0) return;
  const int visible = std::max(VisibleRowCount(), 1);
  // The maximum keeps the upper bound from falling below the lower one, which std::clamp requires,
  // when all rows fit in view.
  const int lastTop = std::max(FixedRows(), RowCount() - visible);
  // Puts half of the other visible rows above the current one. With 9 visible of 101 rows, row 50
  // gives top row 46, and row 98 gives 94, cut to 92.
  SetTopRow(std::clamp(Row() - (visible - 1) / 2, FixedRows(), lastTop));
}

// Counts whole record rows below the titles. With a client height of 221, a title row of 20,
// default rows of 20 and lines of 1, (221 - 21) / 21 gives 9. Even a very low grid counts as one
// record, so callers can page by the result.
int TCustomDBGrid::PageRecords() const {
  const int top = RowHeights(0) + GridLineWidth();
  return std::max((ClientHeight() - top) / (DefaultRowHeight() + GridLineWidth()), 1);
}

// The bar's positions are the records' places: the thumb, a page long, stands at the current
// record's.
void TCustomDBGrid::UpdateVertScrollBar() {
  if (!FDataLink) return;
  const int records = FDataLink->Active() ? FDataLink->DataSet()->DisplayRowCount() : 0;
  const int page = PageRecords();
  // When every record fits on one page the bar is hidden.
  if (!WantsScrollBar(SB_VERT) || records <= page) {
    ShowScrollBar(Handle(), SB_VERT, false);
    return;
  }
  // The span is a page less one longer than the records, so that the thumb can start at the last
  // of them: 100 records with a page of 10 give 109, and a thumb at place 99 still fits.
  SetRowScrollBar(this, records + page - 1, page, CurrentRecord());
}

// Needs an active link, which the callers check first. Without a current record the place is 0.
int TCustomDBGrid::CurrentRecord() const {
  return std::max(FDataLink->DataSet()->DisplayCurrentRow(), 0);
}

void TCustomDBGrid::MoveToRecord(int Row) {
  if (!FDataLink->Active()) return;
  const int records = FDataLink->DataSet()->DisplayRowCount();
  // Row is a zero-based place among the shown records and is cut to their range. The test for
  // records keeps the clamp's upper bound from being -1. SetRow then moves the dataset by way of
  // SelectCell.
  if (records > 0) SetRow(std::clamp(Row, 0, records - 1) + 1);
}

void TCustomDBGrid::WMVScroll(TMessage& Message) {
  // Scrolling changes the current record, not just the view, so the thumb always has a record to
  // stand at.
  if (FDataLink->Active())
    MoveToRecord(ScrolledTopRow(this, Message, CurrentRecord(), PageRecords()));
}

bool TCustomDBGrid::WheelNotch(TShiftState Shift, TPoint MousePos, bool Down) {
  // Sideways scrolling, and any scrolling without data, is left to the inherited grid; otherwise a
  // notch moves the current record.
  if (Shift.Contains(ssShift) || Shift.Contains(ssHorizontal) || !FDataLink->Active())
    return Down ? TDrawGrid::DoMouseWheelDown(Shift, MousePos)
                : TDrawGrid::DoMouseWheelUp(Shift, MousePos);
  const int records = std::max(Mouse->WheelScrollLines(), 1);
  // MoveToRecord cuts the target to the records: three lines up from place 1 asks for -2 and lands
  // on 0.
  MoveToRecord(CurrentRecord() + (Down ? records : -records));
  return true;
}

bool TCustomDBGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  return WheelNotch(Shift, MousePos, true);
}

bool TCustomDBGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  return WheelNotch(Shift, MousePos, false);
}

String TCustomDBGrid::CellText(int ACol, int ARow) const {
  TField* field = Fields(ACol - 1);
  if (!field || ARow < 1) return {};
  TDataSet* data = FDataLink->DataSet();
  if (ARow - 1 >= data->DisplayRowCount()) return {};
  // Must stay alive until the text is read, as the field is to give the value of this row and not
  // of the current record.
  const TDataSet::TDisplayRowScope row(data, ARow - 1);
  return field->DisplayText();
}

namespace {

// Text placed in a cell by its alignment, two pixels in from the edges.
void AlignedText(TCanvas* Canvas, const TRect& Rect, TAlignment Alignment, const String& Text) {
  // In a cell from 100 to 200, a text 40 wide starts at 102 when left aligned, at 158 when right
  // aligned and at 130 when centred.
  int x = Rect.Left + 2;
  if (Alignment == taRightJustify) x = Rect.Right - 2 - Canvas->TextWidth(Text);
  else if (Alignment == taCenter) x = (Rect.Left + Rect.Right - Canvas->TextWidth(Text)) / 2;
  Canvas->TextRect(Rect, x, Rect.Top + 2, Text);
}

}  // namespace

void TCustomDBGrid::DrawDataCell(const TRect& Rect, TColumn* Column, TField* Field,
                                 TGridDrawState State, std::optional<bool> Highlight) {
  TCanvas* c = Canvas();
  // A Highlight that is given decides alone, and an empty one leaves it to gdRowSelected.
  if (Highlight.value_or(State.Contains(gdRowSelected))) {
    c->Font()->Assign(Column ? Column->Font() : Font());
    c->Font()->SetColor(clHighlightText);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clHighlight);
    c->FillRect(Rect);
  } else if (Highlight || !State.Contains(gdSelected) || !State.Contains(gdFocused)) {
    // The usual colours are used for a cell expressly not highlighted, or one that is not the
    // focused current cell. The focused current cell gets neither branch and keeps the font and
    // background already prepared on the canvas.
    c->Font()->Assign(Column ? Column->Font() : Font());
    c->Brush()->SetColor(Column ? Column->Color() : Color());
    c->FillRect(Rect);
  }
  // A clear brush lets the text go over the background without painting its own.
  c->Brush()->SetStyle(bsClear);
  const TAlignment alignment = Column ? Column->Alignment() : taLeftJustify;
  AlignedText(c, Rect, alignment, Field ? Field->DisplayText() : String());
}

void TCustomDBGrid::DefaultDrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State) {
  TColumn* column = nullptr;
  // Stops at the first shown column of the field. If there is none, the cell is drawn in the
  // grid's font and colour, aligned left.
  for (int i = 0; i < FieldCount() && !column; ++i)
    if (Fields(i) == Field) column = VisibleColumn(i);
  DrawDataCell(Rect, column, Field, State);
}

void TCustomDBGrid::DefaultDrawColumnCell(const TRect& Rect, int DataCol, TColumn* Column,
                                    TGridDrawState State) {
  (void)DataCol;
  // No highlight is passed, so the State given by the caller decides how the cell looks.
  DrawDataCell(Rect, Column, Column ? Column->Field() : nullptr, State);
}

// Titles in the fixed row, also without data (persistent columns name their fields); the
// indicator shows the current record and its state.
void TCustomDBGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  // The grid's own drawing comes first, then the data cell events, then the inherited DrawCell, so
  // handlers paint over a finished cell. With DefaultDrawing off only the later two steps run.
  if (DefaultDrawing()) {
    TCanvas* c = Canvas();
    TDataSet* data = FDataLink->Active() ? FDataLink->DataSet() : nullptr;
    // Nil for the indicator and for the spare column kept when no column is shown.
    TColumn* column = VisibleColumn(ACol - 1);
    if (ARow == 0) {
      if (column) {
        // Only a colour of its own (or the mouse over it) covers the fixed cell's usual look.
        if (ACol == FHotCol && FDBOptions.Contains(dgTitleHotTrack)) {
          c->Brush()->SetStyle(bsSolid);
          c->Brush()->SetColor(clBtnHighlight);
          c->FillRect(ARect);
        } else if (column->AssignedValues().Contains(cvTitleColor)) {
          c->Brush()->SetStyle(bsSolid);
          c->Brush()->SetColor(column->Title()->Color());
          c->FillRect(ARect);
        }
        c->Font()->Assign(column->Title()->Font());
        c->Brush()->SetStyle(bsClear);
        AlignedText(c, ARect, column->Title()->Alignment(), column->Title()->Caption());
      }
    } else if (!data) {
      // No record to show: no cell stands out as the current one.
      if (!AState.Contains(gdFixed)) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Color());
        c->FillRect(ARect);
      }
    } else if (ACol == 0) {
      c->Brush()->SetStyle(bsClear);
      const bool marked = FDBOptions.Contains(dgMultiSelect) &&
                          FSelectedRows->IsRowSelected(RowRecNo(ARow - 1));
      // On the current row the insert and edit marks take precedence over the sign for a marked
      // row; other rows show a mark only when they are marked.
      if (ARow - 1 == data->DisplayCurrentRow()) {
        const String mark = data->State() == dsInsert ? QStringLiteral("*")
                            : data->State() == dsEdit ? QStringLiteral("I")
                            : marked                  ? QStringLiteral("\u25BA")
                                                      : QStringLiteral("\u25B6");
        c->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, mark);
      } else if (marked) {
        c->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, QStringLiteral("\u25CF"));
      }
    } else if (ARow - 1 < data->DisplayRowCount()) {
      const bool marked = FDBOptions.Contains(dgMultiSelect) &&
                          FSelectedRows->IsRowSelected(RowRecNo(ARow - 1));
      // AState is this method's own copy, and the events below receive it too, so their handlers
      // see a marked row as selected.
      if (marked) AState.Include(gdRowSelected);
      // Without the focus the current cell (or row) shows as selected only when the grid
      // always shows its selection; marked rows always do.
      std::optional<bool> highlight;
      // An open cell editor counts as the grid having the focus. In that case highlight stays
      // empty and the cell's state decides.
      if (!Focused() && !EditorMode())
        highlight = marked || (FDBOptions.Contains(dgAlwaysShowSelection) &&
                               AState.Contains(gdSelected));
      // Covers the drawing call, which reads the field's text for this row.
      const TDataSet::TDisplayRowScope row(data, ARow - 1);
      DrawDataCell(ARect, column, Fields(ACol - 1), AState, highlight);
    }
  }
  if (ARow > 0 && ACol > 0 && FDataLink->Active() &&
      ARow - 1 < FDataLink->DataSet()->DisplayRowCount() && (OnDrawDataCell || OnDrawColumnCell)) {
    // The handlers may read any field of the dataset, so the row is set for them as well; the
    // scope above has ended by now.
    const TDataSet::TDisplayRowScope row(FDataLink->DataSet(), ARow - 1);
    // OnDrawDataCell is fired only while the columns are the default ones, OnDrawColumnCell in
    // either state.
    if (OnDrawDataCell && FColumns->State() == dbgrids::csDefault)
      OnDrawDataCell(this, ARect, Fields(ACol - 1), AState);
    if (OnDrawColumnCell) OnDrawColumnCell(this, ARect, ACol - 1, VisibleColumn(ACol - 1), AState);
  }
  TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

int TCustomDBGrid::RowRecNo(int DisplayRow) const {
  if (!FDataLink->Active()) return -1;
  TDataSet* data = FDataLink->DataSet();
  // Outside an insert, record numbers simply run one ahead of the zero-based rows.
  if (data->State() != dsInsert) return DisplayRow + 1;
  const int inserted = data->DisplayCurrentRow();
  // The record being inserted has no number yet, and the rows below it are shifted by one. With
  // the insert in row 2, row 1 is record 2, row 2 gives -1 and row 3 is record 3.
  return DisplayRow == inserted ? -1 : DisplayRow < inserted ? DisplayRow + 1 : DisplayRow;
}

// Needs an active link. Marks everything between the anchor and the current record, in either
// direction: anchor 7 and record 4 mark 4 to 7. The anchor stays, so a further Shift click
// measures from the same record.
void TCustomDBGrid::SelectRangeToCurrent() {
  TDataSet* data = FDataLink->DataSet();
  const int current = data->RecNo();
  if (current < 1) return;
  if (FSelectAnchor < 1) FSelectAnchor = current;
  // Earlier marks go first, so a range that becomes shorter also loses its marks beyond the new
  // end.
  FSelectedRows->Clear();
  const int first = std::min(FSelectAnchor, current), last = std::max(FSelectAnchor, current);
  for (int recNo = first; recNo <= last; ++recNo) FSelectedRows->Select(recNo);
  Invalidate();
}

// Gives the column whose right edge is within three pixels of X in the title row, else -1. With an
// edge at 120, X from 117 to 123 takes hold of it.
int TCustomDBGrid::SizingEdgeAt(int X, int Y) const {
  if (!FDBOptions.Contains(dgColumnResize) || !FDBOptions.Contains(dgTitles) ||
      Y >= RowHeights(0))
    return -1;
  constexpr int kGrip = 3;
  // Starting at column 1 or later keeps the indicator's width out of the user's reach.
  for (int col = std::max(LeftCol(), 1); col < ColCount(); ++col) {
    const TRect r = CellRect(col, 0);
    if (r.Width() <= 0) break;
    if (std::abs(X - r.Right) <= kGrip) return col;
  }
  return -1;
}

void TCustomDBGrid::SetHotColumn(int Value) {
  if (!FDBOptions.Contains(dgTitleHotTrack)) Value = -1;
  // Called on each mouse move over the grid, so it repaints only when the column really changes;
  // -1 means none.
  if (FHotCol == Value) return;
  FHotCol = Value;
  Invalidate();
}

void TCustomDBGrid::CMMouseLeaveGrid(TMessage& Message) {
  DispatchInherited(TDrawGrid::OrvMessageMap, Message);
  // No further mouse move comes once the mouse has left, so the highlighted title is cleared here.
  SetHotColumn(-1);
}

void TCustomDBGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The cell is found before the inherited handling, which may change the record and scroll the
  // rows under the mouse.
  const TGridCoord cell = MouseCoord(X, Y);
  if (Button == mbLeft && cell.Y == 0 && cell.X >= 0) {
    // The titles are the grid's own: sizing, moving and clicking columns.
    if (CanFocus() && !Focused()) SetFocus();
    const int edge = SizingEdgeAt(X, Y);
    // An edge wins over the cell: just right of the edge between columns 2 and 3, it is column 2
    // that gets sized.
    FDragCol = edge >= 0 ? edge : cell.X;
    FDragStartX = X;
    FDragStartWidth = FDragCol >= 0 ? ColWidths(FDragCol) : 0;
    FTitleDrag = edge >= 0 ? TTitleDrag::Sizing : TTitleDrag::Pressed;
    // The inherited handler is not called for the titles, so the event has to be fired here.
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
    return;
  }
  // Runs before the marking below, which works on the current record and so needs the dataset to
  // be on the clicked one.
  TDrawGrid::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TColumn* column = VisibleColumn(cell.X - 1);
  if (!column || cell.Y <= 0) return;
  // Shift marks from the anchor to here, Ctrl turns this row's mark over, and a plain click
  // removes all marks. The latter two make this record the new anchor.
  if (FDBOptions.Contains(dgMultiSelect) && FDataLink->Active()) {
    if (Shift.Contains(ssShift)) {
      SelectRangeToCurrent();
    } else if (Shift.Contains(ssCtrl)) {
      FSelectedRows->SetCurrentRowSelected(!FSelectedRows->CurrentRowSelected());
      FSelectAnchor = FDataLink->DataSet()->RecNo();
    } else {
      FSelectedRows->Clear();
      FSelectAnchor = FDataLink->DataSet()->RecNo();
    }
  }
  if (OnCellClick) OnCellClick(column);
}

void TCustomDBGrid::MouseMove(TShiftState Shift, int X, int Y) {
  TDrawGrid::MouseMove(Shift, X, Y);
  const TGridCoord cell = MouseCoord(X, Y);
  switch (FTitleDrag) {
    case TTitleDrag::Sizing:
      // Measured from where the press began, not step by step. A column of 80 pressed at 200 is 30
      // wide at 150, and never less than 1. Only the grid's width changes now; MouseUp gives it to
      // the column.
      SetColWidths(FDragCol, std::max(FDragStartWidth + X - FDragStartX, 1));
      return;
    case TTitleDrag::Pressed:
      // Until the mouse has gone the threshold's distance the press remains a click on the title.
      // The indicator, column 0, cannot be moved.
      if (!FDBOptions.Contains(dgColumnResize) || FDragCol < 1 ||
          std::abs(X - FDragStartX) < Mouse->DragThreshold())
        return;
      FTitleDrag = TTitleDrag::Moving;
      SetCursor(crDrag);
      return;
    case TTitleDrag::Moving: return;
    case TTitleDrag::None: break;
  }
  SetHotColumn(cell.Y == 0 && cell.X >= 1 ? cell.X : -1);
  SetCursor(SizingEdgeAt(X, Y) >= 0 ? crHSplit : crDefault);
}

void TCustomDBGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The drag is ended before the inherited code and the event handlers run, so a mouse move they
  // cause does not continue it.
  const TTitleDrag drag = std::exchange(FTitleDrag, TTitleDrag::None);
  TDrawGrid::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || drag == TTitleDrag::None) return;
  const int from = FDragCol;
  TColumn* column = VisibleColumn(from - 1);
  switch (drag) {
    case TTitleDrag::Sizing:
      // The user's width is the column's own: Columns.SaveToFile keeps it.
      if (column) column->SetWidth(ColWidths(from));
      break;
    case TTitleDrag::Moving: {
      SetCursor(crDefault);
      const TGridCoord cell = MouseCoord(X, Y);
      const int to = std::clamp(cell.X >= 1 ? cell.X : (X < 0 ? 1 : ColCount() - 1), 1,
                                ColCount() - 1);
      TColumn* target = VisibleColumn(to - 1);
      if (!column || !target || to == from) break;
      // The place among all columns, hidden ones included, whereas from and to count only the
      // shown ones.
      const int index = target->Index();
      // Must come before the next layout that follows the fields: in the default state it would
      // make the columns anew in field order and undo the move.
      FColumns->SetState(dbgrids::csCustomized);
      column->SetIndex(index);
      ColumnsChanged();
      // The selection goes to the column's new place, after the layout has rebuilt the map in the
      // new order.
      SetCol(to);
      if (OnColumnMoved) OnColumnMoved(this, from, to);
      break;
    }
    case TTitleDrag::Pressed:
      if (column && FDBOptions.Contains(dgTitleClick) && OnTitleClick) OnTitleClick(column);
      break;
    case TTitleDrag::None: break;
  }
}

// Decides about whole records: insert, append and delete. Single cells are decided by
// CanEditModify, which also looks at the field and the column.
bool TCustomDBGrid::CanModifyRecords() const {
  return FDBOptions.Contains(dgEditing) && !FReadOnly && FDataLink->Active() &&
         FDataLink->DataSet()->CanModify();
}

// Takes the cases in which Up or Down means more than a move to the next row. True means the step
// is done and the caller must not move; false leaves the move to the caller.
bool TCustomDBGrid::StepRecord(int Step) {
  if (!FDataLink->Active()) return false;
  TDataSet* data = FDataLink->DataSet();
  // Read before any Cancel below changes the rows. With no records the test holds too, so Down
  // appends the first one.
  const bool last = data->DisplayCurrentRow() >= data->DisplayRowCount() - 1;
  const bool blankInsert =
      data->State() == dsInsert && !data->Modified() && !FDataLink->IsModified();
  if (blankInsert) {
    // Down on an untouched new record at the end stays there, instead of replacing it with another
    // blank one.
    if (Step > 0 && last) return true;
    // Dropping it shows the record after it in its row: Down needs no move of its own, Up
    // needs one unless the record was the last.
    data->Cancel();
    // With A, the blank record and B, Down finds B in the blank's row and is done, while Up still
    // has to go to A. With just A and the blank one, cancelling already leaves A.
    return Step > 0 || last;
  }
  if (Step < 0 || !last || !CanModifyRecords()) return false;
  data->Append();
  return true;
}

void TCustomDBGrid::EditorRowStep(int Step) {
  if (!StepRecord(Step)) TDrawGrid::EditorRowStep(Step);
}

void TCustomDBGrid::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (FDataLink->Active() && !EditorMode()) {
    TDataSet* data = FDataLink->DataSet();
    const bool editing = data->State() == dsEdit || data->State() == dsInsert;
    const bool canModify = CanModifyRecords();
    // Escape is taken only when there is an edit to cancel; otherwise it goes on to the inherited
    // handling.
    if (Key == VK_ESCAPE && Shift.Bits() == 0 && editing) {
      Key = 0;
      data->Cancel();
    } else if (Key == VK_INSERT && Shift.Bits() == 0 && canModify) {
      Key = 0;
      data->Insert();
    } else if (Key == VK_DELETE && Shift == TShiftState{ssCtrl} && canModify && !data->IsEmpty()) {
      Key = 0;
      // The key counts as handled even when the user declines.
      if (!FDBOptions.Contains(dgConfirmDelete) || ConfirmRecordDelete()) data->Delete();
    } else if ((Key == VK_DOWN || Key == VK_UP) && Shift.Bits() == 0 &&
               StepRecord(Key == VK_DOWN ? 1 : -1)) {
      Key = 0;
    } else if ((Key == VK_DOWN || Key == VK_UP) && Shift == TShiftState{ssShift} &&
               FDBOptions.Contains(dgMultiSelect) && !editing) {
      // Shift with the arrows marks the rows from where the range began.
      if (FSelectAnchor < 1 || FSelectedRows->Count() == 0) FSelectAnchor = data->RecNo();
      // The inherited handler gets a copy of the key without Shift, so it makes a plain move of
      // one row; the range is then marked up to the record reached.
      uint16_t move = Key;
      TDrawGrid::KeyDown(move, {});
      SelectRangeToCurrent();
      Key = 0;
    }
    // A key set to zero has been dealt with and must not also move the grid.
    if (Key == 0) return;
  }
  TDrawGrid::KeyDown(Key, Shift);
}

// The pop-up grid of an object column's members: it closes when it loses the focus or on Escape,
// giving the focus back to its grid.
class TMemberGrid : public TDBGrid {
public:
  explicit TMemberGrid(TCustomDBGrid* AOwner) : TDBGrid(AOwner), FOwnerGrid(AOwner) {
    SetVisible(false);
    SetScrollBars(ssNone);
    SetDBOptions(DBOptions() - TDBGridOptions{dgIndicator, dgCancelOnExit});
  }
  // Escape leads here twice, at once and again through the timer its loss of focus starts; the
  // second call finds the grid hidden and does nothing.
  void Close() {
    if (!Visible()) return;
    SetEditorMode(false);
    SetVisible(false);
  }

protected:
  // The focus may only be passing (to the cell editor and back): it is looked at again once
  // it has settled.
  void DoExit() override {
    TDBGrid::DoExit();
    // The timer is made at the first loss of focus and used again for later ones.
    if (!FFocusCheck) {
      FFocusCheck = std::make_unique<TTimer>(nullptr);
      FFocusCheck->SetInterval(1);
      FFocusCheck->SetOnTimer(Bind<&TMemberGrid::CheckFocus>(this));
    }
    FFocusCheck->SetEnabled(true);
  }
  void KeyDown(uint16_t& Key, TShiftState Shift) override {
    // Taken before the inherited KeyDown, which would use Escape to cancel the record's edit. With
    // the cell editor open the key goes on as usual.
    if (Key == VK_ESCAPE && Shift.Bits() == 0 && !EditorMode()) {
      Key = 0;
      // The focus leaves first: the form never holds a hidden control as its active one.
      if (FOwnerGrid->CanFocus()) FOwnerGrid->SetFocus();
      Close();
      return;
    }
    TDBGrid::KeyDown(Key, Shift);
  }

private:
  void CheckFocus(TObject*) {
    // One look per loss of focus: the timer would otherwise keep firing.
    FFocusCheck->SetEnabled(false);
    TWinControl* editor = InplaceEditor();
    // Focus in this grid's own cell editor counts as still being here.
    if (!Focused() && !(EditorMode() && editor && editor->Focused())) Close();
  }

  TCustomDBGrid* FOwnerGrid;
  std::unique_ptr<TTimer> FFocusCheck;
};

TCustomDBGrid* TCustomDBGrid::PopupEditor() const { return FMemberGrid; }

void TCustomDBGrid::ShowPopupEditor(TColumn* Column, int X, int Y) {
  // The column is selected first, because the cell's place and the editor below both follow the
  // current column.
  for (int i = 0; i < FieldCount(); ++i)
    if (VisibleColumn(i) == Column) SetSelectedIndex(i);
  if (!Options().Contains(goEditing) || FReadOnly) return;
  auto* object = Column && Column->Expandable() ? Is<TObjectField>(Column->Field()) : nullptr;
  TWinControl* form = GetParentForm(this);
  if (!form) form = Parent();
  if (object && form && FDataLink->Active()) {
    // One pop-up serves all object columns; its fields are filled in anew each time it is shown.
    if (!FMemberGrid) FMemberGrid = new TMemberGrid(this);
    // Sharing the data source keeps the pop-up on the same current record as this grid.
    FMemberGrid->SetDataSource(DataSource());
    TDBGridColumns* columns = FMemberGrid->Columns();
    columns->BeginUpdate();
    columns->Clear();
    int width = 4;
    for (int i = 0; i < object->FieldCount(); ++i) {
      TColumn* member = columns->Add();
      member->SetField(object->Fields()->Fields(i));
      // Two members 64 wide with lines of 1 make 4 + 65 + 65 = 134.
      width += member->Width() + GridLineWidth();
    }
    columns->EndUpdate();
    // The titles and the current record's row.
    const int height = 2 * (DefaultRowHeight() + GridLineWidth()) + 4;
    const TRect cell = CellRect(Col(), Row());
    // INT_MIN stands for a coordinate not given; the pop-up then starts at the cell's left or
    // bottom edge. The result is in the form's coordinates, since the form becomes its parent.
    const TPoint at = ClientToParent(
        Point(X == INT_MIN ? cell.Left : X, Y == INT_MIN ? cell.Bottom : Y), form);
    FMemberGrid->SetParent(form);
    // Shifts the pop-up left to stay within the form: 134 wide at 250 in a form of 300, it goes to
    // 166. One wider than the form starts at 0 and is cut to the form's width.
    FMemberGrid->SetBounds(std::clamp(at.X, 0, std::max(form->ClientWidth() - width, 0)), at.Y,
                           std::min(width, form->ClientWidth()), height);
    FMemberGrid->BringToFront();
    FMemberGrid->SetVisible(true);
    if (FMemberGrid->CanFocus()) FMemberGrid->SetFocus();
    return;
  }
  // Other columns open the ordinary cell editor, and its list is dropped only if the cell has the
  // pick-list style.
  SetEditorMode(true);
  auto* editor = Is<TInplaceEditList>(InplaceEditor());
  if (!editor || !EditorMode() || editor->EditStyle() != esPickList) return;
  editor->DropDown();
  // Given a point (the grid's client coordinates), the list drops there; a coordinate left
  // out keeps its place under the cell.
  TCustomListBox* list = editor->PickList();
  TWinControl* host = list ? list->Parent() : nullptr;
  if (!host || (X == INT_MIN && Y == INT_MIN)) return;
  // The list has a parent of its own, so the point goes from the grid's to the host's coordinates
  // by way of the screen.
  const TPoint at = host->ScreenToClient(ClientToScreen(TPoint{X, Y}));
  list->SetBounds(X == INT_MIN ? list->Left() : at.X, Y == INT_MIN ? list->Top() : at.Y,
                  list->Width(), list->Height());
}

// Choosing a row moves the dataset there (storing an edited record first).
bool TCustomDBGrid::SelectCell(int ACol, int ARow) {
  if (!TDrawGrid::SelectCell(ACol, ARow)) return false;
  if (!FSyncing && ACol != Col()) {
    // Col() still is the old column here. It is remembered so that Click can tell whether the
    // column really changed.
    FColExited = true;
    FExitedCol = Col();
    if (OnColExit) OnColExit(this);
  }
  // While synchronising, the dataset already is where it belongs and the grid is only catching up.
  if (FSyncing || !FDataLink->Active()) return true;
  TDataSet* data = FDataLink->DataSet();
  const int current = data->DisplayCurrentRow();
  if (current >= 0 && ARow - 1 != current && ARow - 1 < data->DisplayRowCount()) {
    {
      // MoveBy sends notices that lay the grid out again; the guard keeps them from moving the
      // dataset a second time and keeps SetEditText from writing into the record reached.
      const QScopedValueRollback<bool> guard(FSyncing, true);
      // From place 4, choosing grid row 8 moves by 8 - 1 - 4 = 3 records.
      data->MoveBy(ARow - 1 - current);
    }
    LinkChanged();
  }
  return true;
}

// A move to another row moves the dataset, whose grid follows it before the column changes:
// the column is entered once the grid stands on it.
void TCustomDBGrid::Click() {
  if (FColExited && Col() != FExitedCol) {
    FColExited = false;
    if (OnColEnter) OnColEnter(this);
  }
  TDrawGrid::Click();
}

void TCustomDBGrid::DoExit() {
  if (FDBOptions.Contains(dgCancelOnExit) && FDataLink->Active()) {
    TDataSet* data = FDataLink->DataSet();
    // Only a new record with nothing entered is dropped; text still waiting in the open cell
    // editor counts as entered.
    if (data->State() == dsInsert && !data->Modified() && !FDataLink->IsModified() &&
        !EditorTextChanged())
      data->Cancel();
  }
  TDrawGrid::DoExit();
}

String TCustomDBGrid::GetEditText(int ACol, int ARow) {
  TField* field = Fields(ACol - 1);
  // The editor gets the field's Text, whereas drawn cells show its DisplayText. A handler may
  // still replace the value.
  String value = field ? field->Text() : String();
  (void)ARow;  // the editor is always on the current record
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, value);
  return value;
}

String TCustomDBGrid::GetEditMask(int ACol, int ARow) {
  (void)ARow;
  TField* field = Fields(ACol - 1);
  return field ? field->EditMask() : String();
}

TAlignment TCustomDBGrid::GetEditAlignment(int ACol, int ARow) {
  (void)ARow;
  TColumn* column = VisibleColumn(ACol - 1);
  return column ? column->Alignment() : taLeftJustify;
}

void TCustomDBGrid::LoadEditor() {
  // The inherited call comes first, as the input method is then set on the editor for the column
  // now current; without a column the grid's own is used.
  TDrawGrid::LoadEditor();
  TInplaceEdit* editor = InplaceEditor();
  TColumn* column = VisibleColumn(Col() - 1);
  editor->SetImeMode(column ? column->ImeMode() : ImeMode());
  editor->SetImeName(column ? column->ImeName() : ImeName());
}

bool TCustomDBGrid::CanEditModify() {
  if (!FDataLink->Active()) return false;
  TField* field = SelectedField();
  TColumn* column = VisibleColumn(SelectedIndex());
  if (!field || FReadOnly || field->ReadOnly() || (column && column->ReadOnly()) ||
      !FDataLink->DataSet()->CanModify())
    return false;
  // Reached only when grid, field, column and dataset all allow changes, because Edit puts the
  // dataset into edit mode and must not do so for a refused key.
  return FDataLink->Edit();
}

bool TCustomDBGrid::CanEditAcceptKey(QChar Key) {
  return !FieldRefusesKey(SelectedField(), Key);
}

TEditStyle TCustomDBGrid::GetEditStyle(int ACol, int ARow) {
  TEditStyle style = esSimple;
  if (TColumn* column = VisibleColumn(ACol - 1)) {
    // cbsEllipsis wins over a pick list, and cbsNone keeps the cell plain even when it has one.
    // The event handler has the last word.
    if (column->ButtonStyle() == cbsEllipsis) style = esEllipsis;
    else if (column->ButtonStyle() == cbsAuto && column->PickList()->Count() > 0)
      style = esPickList;
  }
  if (OnGetEditStyle) OnGetEditStyle(this, ACol, ARow, style);
  return style;
}

void TCustomDBGrid::GetPickListItems(int ACol, int ARow, TStrings* Items) {
  if (TColumn* column = VisibleColumn(ACol - 1)) {
    Items->Assign(column->PickList());
    if (auto* editor = Is<TInplaceEditList>(InplaceEditor()))
      editor->SetDropDownRows(column->DropDownRows());
  }
  TDrawGrid::GetPickListItems(ACol, ARow, Items);
}

// An edited cell puts the dataset in edit mode and writes its field; Post stores it.
void TCustomDBGrid::SetEditText(int ACol, int ARow, const String& Value) {
  // The dataset moved under an open editor (not by the grid): the text typed belonged to the
  // record it left, and is not written into the one it reached.
  if (FSyncing) return;
  TField* field = Fields(ACol - 1);
  TColumn* column = VisibleColumn(ACol - 1);
  const bool readOnly = FReadOnly || (column && column->ReadOnly());
  // A refused Edit leaves the field untouched.
  if (field && !readOnly && FDataLink->Edit()) {
    FDataLink->Modified();
    field->SetText(Value);
  }
  // Runs also when the field was read-only or missing, so the inherited handling still learns of
  // the text.
  TDrawGrid::SetEditText(ACol, ARow, Value);
}

}  // namespace orv
