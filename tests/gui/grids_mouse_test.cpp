// Grids worked by the mouse and keys: lines dragged to size columns and rows, fixed cells
// dragged to move them, ranges selected, fixed cells clicked, hot and pressed; how the fixed
// cells look in each drawing style; the editor's mask from OnGetEditMask.

#include "tests/control_input.h"
#include "tests/gui/control_fixtures.h"

#include "platform/gui/grids.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Sends mouse and key events to a string grid on a form and checks its cells, selection, state and
// painted pixels afterwards. The fixture binds the grid's events to one log: clicks and moves are
// appended as text in the order they fire, while drawing stores the latest state of a cell over
// the one before. Tests change options, show the form, act in the grid's own coordinates and then
// compare. Table tests run their cases on one grid, so a case must undo or overwrite what the case
// before left behind.
struct TGridEvents : TObject {
  std::vector<String> Events;
  std::map<std::pair<int, int>, TGridDrawState> States;
  void Fixed(TObject*, int ACol, int ARow) {
    Events.push_back(QStringLiteral("fixed %1,%2").arg(ACol).arg(ARow));
  }
  void Column(TObject*, int From, int To) {
    Events.push_back(QStringLiteral("column %1>%2").arg(From).arg(To));
  }
  void Row(TObject*, int From, int To) {
    Events.push_back(QStringLiteral("row %1>%2").arg(From).arg(To));
  }
  void Draw(TObject*, int ACol, int ARow, TRect, TGridDrawState State) {
    States[{ACol, ARow}] = State;
  }
  // Writes the mask for column 2 and leaves Value untouched for other columns, so those keep
  // whatever the grid passed in.
  void Mask(TObject*, int ACol, int, String& Value) {
    if (ACol == 2) Value = QStringLiteral("000;1;_");
  }
};

class GridMouse : public FormFixture {
public:
  GridMouse() : FormFixture(400, 300) {}
  void SetUp() override {
    FormFixture::SetUp();
    RegisterGridControls();
    Grid = new TStringGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(10, 10, 330, 130);
    Grid->OnFixedCellClick = Bind<&TGridEvents::Fixed>(&Log);
    Grid->OnColumnMoved = Bind<&TGridEvents::Column>(&Log);
    Grid->OnRowMoved = Bind<&TGridEvents::Row>(&Log);
    Grid->OnDrawCell = Bind<&TGridEvents::Draw>(&Log);
    // The text is the column digit followed by the row digit, so "12" was written to column 1, row
    // 2. The move tests rely on this to tell where a cell came from.
    for (int c = 0; c < 5; ++c)
      for (int r = 0; r < 5; ++r) Grid->SetCells(c, r, QStringLiteral("%1%2").arg(c).arg(r));
  }
  // Adds before it removes, so an option given in both sets ends up off.
  void Options(TGridOptions Add, TGridOptions Remove = {}) {
    Grid->SetOptions(Grid->Options() + Add - Remove);
  }
  // Gives a point in the grid's own coordinates, which is what the event helpers take. The cell
  // must be in view, since the point comes from its CellRect.
  QPoint Middle(int ACol, int ARow) const {
    const TRect r = Grid->CellRect(ACol, ARow);
    return {r.Left + r.Width() / 2, r.Top + r.Height() / 2};
  }
  void Drag(QPoint From, QPoint To) { DragMouse(Grid->Widget(), From, To); }
  void ShiftClick(int ACol, int ARow) {
    QTest::mouseClick(Grid->Widget(), Qt::LeftButton, Qt::ShiftModifier, Middle(ACol, ARow));
  }
  // Sends a move with no button held, so the grid sees hovering and not a drag. sendEvent returns
  // after delivery, so the result can be checked on the next line.
  void Move(QPoint At) {
    QMouseEvent event(QEvent::MouseMove, QPointF(At), Grid->Widget()->mapToGlobal(QPointF(At)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Grid->Widget(), &event);
  }
  // Looking up a cell that has not been drawn inserts an empty state, so the answer is then false
  // and not an error.
  bool DrawnAs(int ACol, int ARow, TGridDrawStateItem Item) {
    return Log.States[{ACol, ARow}].Contains(Item);
  }
  // X and Y count from the grid's corner; the 10s are the position given in SetUp and must change
  // with it. A new snapshot is taken on each call, so colours read before and after an action can
  // be compared.
  int32_t Pixel(int X, int Y) { return PixelColor(Snapshot(Form), 10 + X, 10 + Y); }
  TStringGrid* Grid = nullptr;
  TGridEvents Log;
};

// Column 1's closing line stands at x 129 (65 + 64), row 1's at y 49 (25 + 24); the lines are
// caught in the fixed row or column only, and only with their option.
TEST_F(GridMouse, DraggingALineSizesTheColumnOrRowBeforeIt) {
  struct TCase {
    const char* Name;
    TGridOptions Add;
    QPoint From, To;
    int Width1, Height1;
  };
  // The new size is the mouse position less the start of the column or row, not the distance
  // dragged: 159 - 65 = 94, 69 - 25 = 44, and 100 - 65 = 35 even though that drag began at 130,
  // one pixel past the line. Dragging to 20 would give -45, which ends as 0.
  const TCase cases[] = {
      {"column by its line", {goColSizing}, {129, 12}, {159, 12}, 94, 24},
      {"column narrowed", {goColSizing}, {130, 12}, {100, 12}, 35, 24},
      {"column to nothing", {goColSizing}, {129, 12}, {20, 12}, 0, 24},
      {"column line outside the fixed row", {goColSizing}, {129, 60}, {159, 60}, 64, 24},
      {"no column sizing", {goRowSizing}, {129, 12}, {159, 12}, 64, 24},
      {"row by its line", {goRowSizing}, {30, 49}, {30, 69}, 64, 44},
      {"row line outside the fixed column", {goRowSizing}, {100, 49}, {100, 69}, 64, 24},
      {"no row sizing", {goColSizing}, {30, 49}, {30, 69}, 64, 24},
  };
  Show();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both sizing options come off before the case adds its own; otherwise the "no column sizing"
    // case would inherit goColSizing from the cases before it.
    Grid->SetOptions(Grid->Options() - TGridOptions{goColSizing, goRowSizing} + c.Add);
    Grid->SetColWidths(1, 64);
    Grid->SetRowHeights(1, 24);
    Drag(c.From, c.To);
    EXPECT_EQ(Grid->ColWidths(1), c.Width1);
    EXPECT_EQ(Grid->RowHeights(1), c.Height1);
    EXPECT_EQ(Grid->GridState(), gsNormal);
  }
  // The log is not cleared between cases, so this covers them all: sizing by a line must not also
  // count as a click on a fixed cell or as a move.
  EXPECT_TRUE(Log.Events.empty());
}

// Shift+click, a drag and Shift+arrows stretch the selection from the current cell, which
// stays; an editing grid or one without goRangeSelect chooses one cell.
TEST_F(GridMouse, ShiftClicksDragsAndShiftArrowsSelectARange) {
  struct TCase {
    const char* Name;
    TGridOptions Add, Remove;
    std::function<void(GridMouse&)> Act;
    // Written as left, top, right, bottom, with both ends included. With goRowSelect the columns
    // run from the first scrolling one to the last, so Shift+click on (2, 3) gives 1..4 across and
    // rows 1..3.
    TGridRect Selection;
    int Col, Row;
  };
  const TCase cases[] = {
      {"shift+click", {}, {}, [](GridMouse& t) { t.ShiftClick(3, 3); }, {1, 1, 3, 3}, 1, 1},
      {"drag", {}, {}, [](GridMouse& t) { t.Drag(t.Middle(2, 1), t.Middle(3, 4)); },
       {2, 1, 3, 4}, 2, 1},
      {"shift+arrows", {}, {},
       [](GridMouse& t) {
         // One step right and two down stretch the range from (1, 1) to (2, 3), while Col and Row
         // stay at 1, 1.
         QTest::keyClick(t.Grid->Widget(), Qt::Key_Right, Qt::ShiftModifier);
         QTest::keyClick(t.Grid->Widget(), Qt::Key_Down, Qt::ShiftModifier);
         QTest::keyClick(t.Grid->Widget(), Qt::Key_Down, Qt::ShiftModifier);
       },
       {1, 1, 2, 3}, 1, 1},
      {"a plain click after a range", {}, {},
       [](GridMouse& t) {
         t.ShiftClick(3, 3);
         ClickCell(t.Grid, 1, 1);
       },
       {1, 1, 1, 1}, 1, 1},
      {"without goRangeSelect", {}, {goRangeSelect},
       [](GridMouse& t) { t.ShiftClick(3, 3); }, {3, 3, 3, 3}, 3, 3},
      {"while editing", {goEditing}, {},
       [](GridMouse& t) { t.Drag(t.Middle(2, 1), t.Middle(3, 4)); }, {2, 1, 2, 1}, 2, 1},
      {"row selection", {goRowSelect}, {},
       [](GridMouse& t) { t.ShiftClick(2, 3); }, {1, 1, 4, 3}, 1, 1},
  };
  Show();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Sets the whole option set instead of changing the current one, so goEditing or goRowSelect
    // from one case cannot reach the next.
    Grid->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine,
                                  goRangeSelect} + c.Add - c.Remove);
    // Puts the current cell back on (1, 1) and drops the last case's range; the expected ranges
    // that start at 1, 1 are anchored here.
    ClickCell(Grid, 1, 1);
    c.Act(*this);
    EXPECT_EQ(Grid->Selection(), c.Selection);
    EXPECT_EQ(Grid->Col(), c.Col);
    EXPECT_EQ(Grid->Row(), c.Row);
  }
}

// Dragging a fixed cell moves its column (row) where the mouse lets go, cells and all; the
// grid shows where it will land while dragging.
TEST_F(GridMouse, DraggingAFixedCellMovesItsColumnOrRow) {
  Options({goColMoving, goRowMoving});
  Show();
  // Press, move and release are sent separately here, because Drag would finish before the state
  // and the landing mark could be looked at.
  QTest::mousePress(Grid->Widget(), Qt::LeftButton, {}, Middle(1, 0));
  QMouseEvent move(QEvent::MouseMove, QPointF(Middle(3, 0)),
                   Grid->Widget()->mapToGlobal(QPointF(Middle(3, 0))), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Grid->Widget(), &move);
  EXPECT_EQ(Grid->GridState(), gsColMoving);
  // Column 1 is moving right and will land behind column 3, so the mark is looked for at that
  // column's right edge. Right is exclusive, which makes Right - 1 the last pixel inside.
  const TRect target = Grid->CellRect(3, 2);
  EXPECT_EQ(Pixel(target.Right - 1, target.Top + 5), int32_t(ColorToRGB(clHighlight)));
  QTest::mouseRelease(Grid->Widget(), Qt::LeftButton, {}, Middle(3, 0));
  // Taking column 1 to place 3 turns the order 0 1 2 3 4 into 0 2 3 1 4, so place 3 holds "12" and
  // place 1 holds "22".
  EXPECT_EQ(Grid->Cells(3, 2), QStringLiteral("12"));
  EXPECT_EQ(Grid->Cells(1, 2), QStringLiteral("22"));
  Drag(Middle(0, 4), Middle(0, 1));
  // Row 4 goes to place 1 and pushes the old row 1 down to place 2.
  EXPECT_EQ(Grid->Cells(0, 1), QStringLiteral("04"));
  EXPECT_EQ(Grid->Cells(0, 2), QStringLiteral("01"));
  // Let go where it started: nothing moves. Without the options the fixed cells stay put.
  Drag(Middle(2, 0), Middle(2, 0) + QPoint(3, 0));
  Options({}, {goColMoving, goRowMoving});
  Drag(Middle(1, 0), Middle(3, 0));
  Drag(Middle(0, 1), Middle(0, 3));
  // Exactly two entries: neither the three-pixel drag within column 2 nor the two drags without
  // the options may log a move.
  EXPECT_EQ(Log.Events, (std::vector<String>{QStringLiteral("column 1>3"),
                                              QStringLiteral("row 4>1")}));
  EXPECT_EQ(Grid->Cells(1, 0), QStringLiteral("20"));
}

// The current cell stays on the cell it was on when its column or row, or one before it, moves.
TEST_F(GridMouse, TheCurrentCellGoesWithItsCellWhenColumnsAndRowsMove) {
  struct TCase {
    const char* Name;
    bool Column;
    int From, To;
    // Where the current cell must be after starting at (2, 2). Moving column 1 to 3 closes the gap
    // on its left, so column 2 becomes 1; moving column 3 to 1 pushes it to 3.
    int Col, Row;
  };
  const TCase cases[] = {
      {"its own column", true, 2, 4, 4, 2},
      {"a column before it, behind it", true, 1, 3, 1, 2},
      {"a column behind it, before it", true, 3, 1, 3, 2},
      {"columns behind it", true, 3, 4, 2, 2},
      {"its own row", false, 2, 1, 2, 1},
      {"a row before it, behind it", false, 1, 4, 2, 1},
  };
  Show();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ClickCell(Grid, 2, 2);
    // Read anew for each case, because the moves of earlier cases stay in the grid and (2, 2) no
    // longer holds its first text.
    const String text = Grid->Cells(2, 2);
    if (c.Column)
      Grid->MoveColumn(c.From, c.To);
    else
      Grid->MoveRow(c.From, c.To);
    EXPECT_EQ(Grid->Col(), c.Col);
    EXPECT_EQ(Grid->Row(), c.Row);
    EXPECT_EQ(Grid->Selection(), (TGridRect{c.Col, c.Row, c.Col, c.Row}));
    EXPECT_EQ(Grid->Cells(Grid->Col(), Grid->Row()), text);
  }
}

// A fixed cell answers a click only under the option of its column or row kind, and only when
// the mouse lets go on it; it shows pressed while held.
TEST_F(GridMouse, FixedCellsAnswerClicksAsTheOptionsSay) {
  struct TCase {
    const char* Name;
    TGridOptions Add;
    std::vector<String> Events;
  };
  // Cell (0, 2) lies in the fixed column and (2, 0) in the fixed row, so each option lets through
  // one of the two clicks made below.
  const TCase cases[] = {
      {"no option", {}, {}},
      {"fixed columns", {goFixedColClick}, {QStringLiteral("fixed 0,2")}},
      {"fixed rows", {goFixedRowClick}, {QStringLiteral("fixed 2,0")}},
      {"both", {goFixedColClick, goFixedRowClick},
       {QStringLiteral("fixed 0,2"), QStringLiteral("fixed 2,0")}},
  };
  Show();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetOptions(Grid->Options() - TGridOptions{goFixedColClick, goFixedRowClick} + c.Add);
    Log.Events.clear();
    ClickCell(Grid, 0, 2);
    ClickCell(Grid, 2, 0);
    EXPECT_EQ(Log.Events, c.Events);
  }
  // The last case left both click options on, and the pressed check below depends on that.
  Log.Events.clear();
  const QPoint cell = Middle(2, 0);
  const int32_t face = Pixel(cell.x(), cell.y());
  QTest::mousePress(Grid->Widget(), Qt::LeftButton, {}, cell);
  EXPECT_NE(Pixel(cell.x(), cell.y()), face) << "pressed";
  EXPECT_TRUE(DrawnAs(2, 0, gdPressed));
  QTest::mouseRelease(Grid->Widget(), Qt::LeftButton, {}, Middle(3, 3));
  EXPECT_TRUE(Log.Events.empty()) << "let go elsewhere";
  EXPECT_EQ(Pixel(cell.x(), cell.y()), face);
}

TEST_F(GridMouse, FixedHotTrackMarksTheFixedCellUnderTheMouse) {
  Show();
  const QPoint cell = Middle(2, 0);
  const int32_t face = Pixel(cell.x(), cell.y());
  Move(cell);
  EXPECT_FALSE(DrawnAs(2, 0, gdHotTrack));
  Options({goFixedHotTrack});
  // The mouse is already on this cell, but the earlier move came while the option was off, so
  // another is sent.
  Move(cell);
  EXPECT_NE(Pixel(cell.x(), cell.y()), face);
  EXPECT_TRUE(DrawnAs(2, 0, gdHotTrack));
  Move(Middle(2, 2));
  EXPECT_EQ(Pixel(cell.x(), cell.y()), face);
  EXPECT_FALSE(DrawnAs(2, 0, gdHotTrack));
}

// Fixed cell (2, 0) spans x 130..193, y 0..23.
TEST_F(GridMouse, EachDrawingStylePaintsTheFixedCellsItsWay) {
  EXPECT_EQ(Grid->DrawingStyle(), gdsThemed);
  const int32_t face = ColorToRGB(clBtnFace), shadow = ColorToRGB(clBtnShadow);
  Show();
  Grid->SetDrawingStyle(gdsClassic);
  EXPECT_EQ(Pixel(130, 0), int32_t(ColorToRGB(clBtnHighlight)));
  EXPECT_EQ(Pixel(160, 23), shadow);
  EXPECT_EQ(Pixel(160, 12), face);
  Grid->SetDrawingStyle(gdsThemed);
  // The classic style lights the top left corner; here the corner has the plain face colour, and
  // shadow lines run along the right (x 193) and bottom (y 23) edges.
  EXPECT_EQ(Pixel(130, 0), face);
  EXPECT_EQ(Pixel(160, 23), shadow);
  EXPECT_EQ(Pixel(193, 12), shadow);
  Grid->SetDrawingStyle(gdsGradient);
  // Compares brightness near the top with that near the bottom instead of exact colours; y 21
  // keeps clear of the shadow line at 23.
  EXPECT_GT(qGray(Pixel(160, 1)), qGray(Pixel(160, 21)));
  EXPECT_EQ(Pixel(160, 23), shadow);
}

TEST_F(GridMouse, OnGetEditMaskGivesTheEditorItsMask) {
  Grid->OnGetEditMask = Bind<&TGridEvents::Mask>(&Log);
  Options({goEditing});
  Show();
  Grid->SetFocus();
  ClickCell(Grid, 2, 1);
  QTest::keyClick(Grid->Widget(), Qt::Key_F2);
  ASSERT_TRUE(Grid->EditorMode());
  EXPECT_EQ(Grid->InplaceEditor()->EditMask(), QStringLiteral("000;1;_"));
  Grid->SetEditorMode(false);
  // Column 1 gets nothing from the handler, so this shows that column 2's mask does not stay in
  // the editor.
  ClickCell(Grid, 1, 1);
  QTest::keyClick(Grid->Widget(), Qt::Key_F2);
  EXPECT_EQ(Grid->InplaceEditor()->EditMask(), String());
}

}  // namespace
