// Grids: cell geometry, choosing cells by mouse and keys (OnSelectCell may refuse), editing a
// string grid's cell, rows and columns as string lists, painting and streaming.

#include "tests/gui/control_fixtures.h"

#include "platform/classes/filer.h"
#include "platform/gui/grids.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>

using namespace orv;
using namespace orv::test;

namespace {

// Records the grid events and refuses to select the cells in one column.
struct TGridLog : TObject {
  // Holds the handlers' entries in firing order, so one comparison checks which events fired,
  // their arguments and their sequence.
  std::vector<String> Events;
  // No column has index -1, so nothing is refused until a test sets this.
  int RefusedCol = -1;
  void Select(TObject*, int ACol, int ARow, bool& CanSelect) {
    // The attempt is logged whether or not it is allowed, so a refused cell still leaves a
    // "select" entry.
    CanSelect = ACol != RefusedCol;
    Events.push_back(QStringLiteral("select %1,%2").arg(ACol).arg(ARow));
  }
  void SetText(TObject*, int ACol, int ARow, const String& Value) {
    Events.push_back(QStringLiteral("set %1,%2 %3").arg(ACol).arg(ARow).arg(Value));
  }
  void FixedClick(TObject*, int ACol, int ARow) {
    Events.push_back(QStringLiteral("fixed %1,%2").arg(ACol).arg(ARow));
  }
  int DblClicks = 0;
  void DblClick(TObject*) { ++DblClicks; }
  void Draw(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState) {
    // Only cell 2,2 is painted here. The handler leaves the others alone, so they show what the
    // grid itself draws.
    if (ACol == 2 && ARow == 2) {
      TCanvas* c = static_cast<TDrawGrid*>(Sender)->Canvas();
      c->Brush()->SetColor(clLime);
      c->FillRect(Rect);
    }
  }
};

class Grids : public FormFixture {
protected:
  Grids() : FormFixture(400, 300) {}
  void SetUp() override {
    FormFixture::SetUp();
    RegisterGridControls();
    Grid = new TStringGrid(Form);
    Grid->SetName(QStringLiteral("Grid"));
    Grid->SetParent(Form);
    // The grid sits at 10,10 on the form. Tests that read pixels from a snapshot of the form add
    // 10 to the grid's own coordinates for this reason.
    Grid->SetBounds(10, 10, 330, 130);
    Grid->OnSelectCell = Bind<&TGridLog::Select>(&Log);
    Grid->OnSetEditText = Bind<&TGridLog::SetText>(&Log);
    Grid->OnFixedCellClick = Bind<&TGridLog::FixedClick>(&Log);
    // Adds to the options already set instead of replacing them, so the grid's defaults stay in
    // force in the tests.
    Grid->SetOptions(Grid->Options() + TGridOptions{goFixedColClick});
  }
  // Clicks the middle of the cell. The cell must exist and be in view, because CellRect gives an
  // empty rectangle for one outside the grid and the click would then land elsewhere.
  void ClickCell(int ACol, int ARow) {
    const TRect r = Grid->CellRect(ACol, ARow);
    QTest::mouseClick(Grid->Widget(), Qt::LeftButton, {},
                      QPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2));
  }
  TStringGrid* Grid = nullptr;
  // The grid's events are bound to this object's address, so it lives in the fixture and not in
  // SetUp.
  TGridLog Log;
};

TEST_F(Grids, CellRectanglesAndMousePositionsAgree) {
  Grid->SetColWidths(1, 100);
  // Right and Bottom are exclusive and one pixel of grid line follows each cell. Column 0 covers 0
  // to 63, its line is at 64 and column 1 starts at 65. With a width of 100 that column ends at
  // 165, so column 2 starts at 166.
  EXPECT_EQ(Grid->CellRect(0, 0), Rect(0, 0, 64, 24));
  EXPECT_EQ(Grid->CellRect(1, 1), Rect(65, 25, 165, 49));
  EXPECT_EQ(Grid->CellRect(2, 1), Rect(166, 25, 230, 49));
  for (auto [col, row] : {std::pair{0, 0}, {1, 1}, {2, 3}, {4, 4}}) {
    const TRect r = Grid->CellRect(col, row);
    int c = -1, w = -1;
    // Probes one pixel in from the left edge and the last pixel row of the cell, where a mistake
    // about the grid lines would give a neighbour.
    Grid->MouseToCell(r.Left + 1, r.Bottom - 1, c, w);
    EXPECT_EQ(c, col);
    EXPECT_EQ(w, row);
  }
  // The x of 5 lies in column 0, but y is below the last row. A miss in one direction makes both
  // coordinates -1.
  EXPECT_EQ(Grid->MouseCoord(5, 500), (TGridCoord{-1, -1}));
  EXPECT_EQ(Grid->CellRect(9, 9), TRect{});
  // The grid has five columns, so five fixed ones would leave none to scroll or choose.
  EXPECT_THROW(Grid->SetFixedCols(5), EInvalidGridOperation);
}

// Taking the fixed column and row away uncovers column 0 and row 0 of a grid not scrolled; a
// grid scrolled sideways keeps its first visible column.
TEST_F(Grids, FewerFixedColumnsAndRowsShowWhatTheyUncover) {
  Grid->SetFixedCols(0);
  Grid->SetFixedRows(0);
  EXPECT_EQ(Grid->LeftCol(), 0);
  EXPECT_EQ(Grid->TopRow(), 0);
  EXPECT_EQ(Grid->CellRect(0, 0), Rect(0, 0, 64, 24));
  Grid->SetFixedCols(1);
  // Column 1 is now scrolled out behind the fixed column. Removing the fixed column must not jump
  // back to 0, unlike the unscrolled case above.
  Grid->SetLeftCol(2);
  Grid->SetFixedCols(0);
  EXPECT_EQ(Grid->LeftCol(), 2);
}

// A double click on a cell chooses it and fires OnDblClick once.
TEST_F(Grids, ADoubleClickFiresOnDblClick) {
  Grid->OnDblClick = Bind<&TGridLog::DblClick>(&Log);
  Show();
  const TRect r = Grid->CellRect(2, 3);
  QTest::mouseDClick(Grid->Widget(), Qt::LeftButton, {}, QPoint(r.Left + 4, r.Top + 4));
  EXPECT_EQ(Grid->Col(), 2);
  EXPECT_EQ(Grid->Row(), 3);
  EXPECT_EQ(Log.DblClicks, 1);
}

TEST_F(Grids, ClicksAndKeysChooseCellsAndOnSelectCellMayRefuse) {
  Show();
  ClickCell(2, 1);
  EXPECT_EQ(Grid->Col(), 2);
  EXPECT_EQ(Grid->Row(), 1);
  QTest::keyClick(Grid->Widget(), Qt::Key_Down);
  EXPECT_EQ(Grid->Row(), 2);
  QTest::keyClick(Grid->Widget(), Qt::Key_Left);
  EXPECT_EQ(Grid->Col(), 1);
  QTest::keyClick(Grid->Widget(), Qt::Key_Left);
  EXPECT_EQ(Grid->Col(), 1) << "the fixed column cannot be chosen";
  Log.RefusedCol = 3;
  ClickCell(3, 2);
  EXPECT_EQ(Grid->Col(), 1) << "OnSelectCell refused";
  ClickCell(0, 2);
  // The second Left leaves no entry, so the fixed column is ruled out before OnSelectCell is
  // asked. The refused cell 3,2 was asked about and is listed. The click on the fixed cell gives
  // only its own event, with no "select".
  EXPECT_EQ(Log.Events, (std::vector<String>{
                            QStringLiteral("select 2,1"), QStringLiteral("select 2,2"),
                            QStringLiteral("select 1,2"), QStringLiteral("select 3,2"),
                            QStringLiteral("fixed 0,2")}));
  // Moving past the last visible row scrolls.
  Grid->SetRowCount(30);
  // Ten steps from row 2 reach row 12. At 25 pixels a row, line included, a grid 130 high shows
  // about five rows, so it has to scroll.
  for (int i = 0; i < 10; ++i) QTest::keyClick(Grid->Widget(), Qt::Key_Down);
  EXPECT_EQ(Grid->Row(), 12);
  // With row 0 fixed, an unscrolled grid has a TopRow of 1, so only a larger value proves
  // scrolling.
  EXPECT_GT(Grid->TopRow(), 1);
  EXPECT_FALSE(Grid->CellRect(1, 12).IsEmpty());
}

TEST_F(Grids, TypingOnACellEditsItAndEnterKeepsTheText) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->SetCells(1, 1, QStringLiteral("G00"));
  Show();
  Grid->SetFocus();
  // The key goes to the grid, not to an editor. It opens the editor and its character replaces the
  // old text, so typing 01 afterwards gives G01 and not G00G01.
  QTest::keyClicks(Grid->Widget(), QStringLiteral("G"));
  ASSERT_TRUE(Grid->EditorMode());
  // This pointer is used again for the later edits, which relies on the grid keeping one editor
  // widget and reopening it.
  auto* line = static_cast<QLineEdit*>(Grid->InplaceEditor()->Widget());
  QTest::keyClicks(line, QStringLiteral("01"));
  EXPECT_EQ(Grid->InplaceEditor()->Text(), QStringLiteral("G01"));
  EXPECT_EQ(Grid->InplaceEditor()->BoundsRect(), Grid->CellRect(1, 1));
  QTest::keyClick(line, Qt::Key_Return);
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_EQ(Grid->Cells(1, 1), QStringLiteral("G01"));
  // F2 edits the text there; Escape gives the old text back.
  QTest::keyClick(Grid->Widget(), Qt::Key_F2);
  ASSERT_TRUE(Grid->EditorMode());
  EXPECT_EQ(line->text(), QStringLiteral("G01"));
  // F2 opens the editor on the existing text, so all of it is selected first for the typed text to
  // replace it.
  line->selectAll();
  QTest::keyClicks(line, QStringLiteral("X5"));
  QTest::keyClick(line, Qt::Key_Escape);
  EXPECT_EQ(Grid->Cells(1, 1), QStringLiteral("G01"));
  // Down keeps the text and moves on.
  QTest::keyClick(Grid->Widget(), Qt::Key_F2);
  line->selectAll();
  QTest::keyClicks(line, QStringLiteral("M30"));
  QTest::keyClick(line, Qt::Key_Down);
  EXPECT_EQ(Grid->Cells(1, 1), QStringLiteral("M30"));
  EXPECT_EQ(Grid->Row(), 2);
  // The count covers all three edits. A second report of G01, say from reopening the editor on it
  // or from Escape restoring it, would fail here.
  EXPECT_EQ(std::count(Log.Events.begin(), Log.Events.end(), QStringLiteral("set 1,1 G01")), 1);
}

TEST_F(Grids, RowsAndColumnsAreStringLists) {
  // The three items go to columns 0, 1 and 2 of row 1. The list still counts five, because its
  // length is the grid's column count and not the number of items assigned.
  Grid->Rows(1)->SetCommaText(QStringLiteral("N10,G00,X0"));
  EXPECT_EQ(Grid->Cells(1, 1), QStringLiteral("G00"));
  EXPECT_EQ(Grid->Cols(1)->Strings(1), QStringLiteral("G00"));
  EXPECT_EQ(Grid->Rows(1)->Count(), 5);
  EXPECT_EQ(Grid->Cols(0)->Count(), 5);
  // Deleting an item would change the number of columns for one row only, so the list refuses.
  EXPECT_THROW(Grid->Rows(1)->Delete(0), EInvalidGridOperation);
  EXPECT_THROW(Grid->Rows(5), EListError);
  // Cells outside the grid are lenient, unlike Rows: a write is dropped and a read gives an empty
  // string, with no exception.
  Grid->SetCells(9, 9, QStringLiteral("ignored"));
  EXPECT_EQ(Grid->Cells(9, 9), QString());
  // Shrinking drops the cells outside; growing brings empty ones.
  Grid->SetColCount(2);
  // Going down to two columns dropped X0 from cell 2,1, and growing back must not revive it.
  // Column 1 was never outside, so G00 remains.
  Grid->SetColCount(5);
  EXPECT_EQ(Grid->Cells(2, 1), QString());
  EXPECT_EQ(Grid->Cells(1, 1), QStringLiteral("G00"));
}

// The editor over a cell writes its text where the cell wrote it, not lower down. The text is
// read from the cell below the current one, which is not drawn selected.
TEST_F(Grids, TheEditorWritesItsTextWhereTheCellWroteIt) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->SetDefaultRowHeight(30);
  Grid->SetCells(1, 1, QStringLiteral("WWW"));
  Grid->SetCells(1, 2, QStringLiteral("WWW"));
  Show();
  // The first row and the first column of a cell with dark ink (the row right of where the
  // editor's caret stands, the column below the caret's top).
  const auto firstInk = [&](const QImage& AImage, int ARow) {
    const TRect cell = Grid->CellRect(1, ARow);
    // Stays at -1,-1 if no dark pixel is found. Otherwise it is an offset from the cell's corner,
    // so that cells in different rows can be compared.
    QPoint ink(-1, -1);
    for (int y = cell.Top; y < cell.Bottom && ink.y() < 0; ++y)
      for (int x = cell.Left + 6; x < cell.Right - 2; ++x)
        if (qGray(AImage.pixel(10 + x, 10 + y)) < 100) {
          ink.setY(y - cell.Top);
          break;
        }
    for (int x = cell.Left; x < cell.Right - 2 && ink.x() < 0; ++x)
      for (int y = cell.Top + ink.y(); y < cell.Bottom; ++y)
        if (qGray(AImage.pixel(10 + x, 10 + y)) < 100) {
          ink.setX(x - cell.Left);
          break;
        }
    return ink;
  };
  const QPoint shown = firstInk(Snapshot(Form), 2);
  // Without this check, two pictures with no text at all would compare as equal.
  ASSERT_GE(shown.y(), 0);
  Grid->SetFocus();
  QTest::keyClick(Grid->Widget(), Qt::Key_F2);
  ASSERT_TRUE(Grid->EditorMode());
  auto* line = static_cast<QLineEdit*>(Grid->InplaceEditor()->Widget());
  // A selection's dark background could be taken for ink.
  line->deselect();
  line->setCursorPosition(3);  // the caret after the text, out of its way
  const QPoint edited = firstInk(Snapshot(Form), 1);
  ASSERT_GE(edited.y(), 0);
  EXPECT_LE(std::abs(edited.y() - shown.y()), 1) << "rows: shown " << shown.y() << ", edited "
                                                  << edited.y();
  EXPECT_LE(std::abs(edited.x() - shown.x()), 1) << "columns: shown " << shown.x()
                                                  << ", edited " << edited.x();
}

TEST_F(Grids, CellsPaintTheirTextAndOnDrawCell) {
  Grid->OnDrawCell = Bind<&TGridLog::Draw>(&Log);
  Grid->SetCells(1, 1, QStringLiteral("WWW"));
  Show();
  const QImage image = Snapshot(Form);
  const TRect r = Grid->CellRect(2, 2);
  // The sample shows that the handler's colour survives: nothing the grid draws afterwards covers
  // it.
  EXPECT_EQ(PixelColor(image, 10 + r.Left + 5, 10 + r.Top + 5), int32_t(clLime));
  const TRect text = Grid->CellRect(1, 1);
  int dark = 0;
  for (int y = text.Top; y < text.Bottom; ++y)
    for (int x = text.Left; x < text.Right; ++x)
      if (qGray(image.pixel(10 + x, 10 + y)) < 100) ++dark;
  EXPECT_GT(dark, 10);
  // The point 30,12 lies in fixed cell 0,0, which has no text to hit.
  EXPECT_EQ(PixelColor(image, 10 + 30, 10 + 12), int32_t(ColorToRGB(clBtnFace))) << "fixed";
}

// The loaded form is written out and compared with this text, so property order, spacing and CRLF
// line ends must be just what the writer produces.
const std::string GridForm = DialogText("Offsets", 200, 300,
    "  object Offsets: TStringGrid\r\n"
    "    Left = 8\r\n"
    "    Top = 8\r\n"
    "    Width = 280\r\n"
    "    Height = 180\r\n"
    "    ColCount = 4\r\n"
    "    DefaultRowHeight = 18\r\n"
    "    FixedCols = 0\r\n"
    "    RowCount = 7\r\n"
    "    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing]\r\n"
    "    TabOrder = 0\r\n"
    "  end\r\n");

TEST(GridsStreaming, AStringGridLoadsAndWritesBackByteForByte) {
  // This test does not use the Grids fixture, so it registers the classes itself before the reader
  // has to create a TStringGrid by name.
  RegisterGridControls();
  TForm form(nullptr, 0);
  ReadForm(&form, QByteArray::fromStdString(GridForm));
  auto* grid = As<TStringGrid>(form.FindComponent(QStringLiteral("Offsets")));
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->ColCount(), 4);
  EXPECT_EQ(grid->RowCount(), 7);
  EXPECT_EQ(grid->FixedCols(), 0);
  EXPECT_EQ(grid->RowHeights(3), 18);
  EXPECT_TRUE(grid->Options().Contains(goEditing));
  // Cell 3,6 is the last one of the 4 by 7 grid. Its text is set before the form is written, so
  // the comparison below also shows that cell contents are not streamed.
  grid->SetCells(3, 6, QStringLiteral("last"));
  EXPECT_EQ(grid->Cells(3, 6), QStringLiteral("last"));
  EXPECT_EQ(WriteFormText(&form).toStdString(), GridForm);
}

}  // namespace

namespace {

struct TMoveLog : TObject {
  std::vector<std::pair<int, int>> Columns, Rows;
  void Column(TObject*, int From, int To) { Columns.emplace_back(From, To); }
  void Row(TObject*, int From, int To) { Rows.emplace_back(From, To); }
};

// A moved column or row takes its width or height and its cells along; the others close up.
TEST_F(Grids, MovingColumnsAndRowsTakesTheirCellsAndSizes) {
  TMoveLog moves;
  Grid->OnColumnMoved = Bind<&TMoveLog::Column>(&moves);
  Grid->OnRowMoved = Bind<&TMoveLog::Row>(&moves);
  Grid->SetColCount(4);
  Grid->SetRowCount(3);
  for (int c = 0; c < 4; ++c) Grid->SetCells(c, 1, QString::number(c));
  Grid->SetColWidths(1, 90);
  // Row 1 reads 0123 before the move and 0231 after it: columns 2 and 3 each shift one to the
  // left.
  Grid->MoveColumn(1, 3);
  EXPECT_EQ(Grid->Cells(1, 1) + Grid->Cells(2, 1) + Grid->Cells(3, 1), QStringLiteral("231"));
  EXPECT_EQ(Grid->ColWidths(3), 90);
  // Takes the same column to the front, giving 1023. Column 0 is fixed, yet it can be the target
  // of a move.
  Grid->MoveColumn(3, 0);
  EXPECT_EQ(Grid->Cells(0, 1) + Grid->Cells(1, 1), QStringLiteral("10"));
  Grid->SetCells(0, 2, QStringLiteral("last"));
  Grid->SetRowHeights(2, 40);
  // Row 2 lands on row 1 with its height of 40, and the old row 1, whose first cell holds 1,
  // slides down to row 2.
  Grid->MoveRow(2, 1);
  EXPECT_EQ(Grid->Cells(0, 1), QStringLiteral("last"));
  EXPECT_EQ(Grid->Cells(0, 2), QStringLiteral("1"));
  EXPECT_EQ(Grid->RowHeights(1), 40);
  EXPECT_EQ(moves.Columns, (std::vector<std::pair<int, int>>{{1, 3}, {3, 0}}));
  EXPECT_EQ(moves.Rows, (std::vector<std::pair<int, int>>{{2, 1}}));
  // With four columns the last valid index is 3, so the count itself is already out of range.
  EXPECT_THROW(Grid->MoveColumn(0, 4), EInvalidGridOperation);
  EXPECT_THROW(Grid->MoveRow(-1, 0), EInvalidGridOperation);
  // The refused moves fired no event.
  EXPECT_EQ(moves.Columns.size(), 2u);
}

// A count from a form file or a script costs memory only for the cells written; one past what a
// widget can show is refused.
TEST_F(Grids, ManyRowsCostNothingUntilWrittenAndTooManyAreRefused) {
  Grid->SetColCount(1000);
  // This is the largest row count accepted here; one more is refused below. With 1000 columns it
  // makes over 16 billion cells, far too many to allocate one by one.
  Grid->SetRowCount(16777215);
  Grid->SetCells(999, 16777214, QStringLiteral("far"));
  Grid->SetCells(2, 3, QStringLiteral("near"));
  EXPECT_EQ(Grid->Cells(999, 16777214), QStringLiteral("far"));
  EXPECT_EQ(Grid->Cells(998, 16777214), String());
  // The written cells must be renumbered. Moving the last row to 0 takes "far" to 999,0 and pushes
  // "near" from 2,3 to 2,4. Moving column 999 to 1 then puts "far" at 1,0 and "near" at 3,4.
  Grid->MoveRow(16777214, 0);
  Grid->MoveColumn(999, 1);
  EXPECT_EQ(Grid->Cells(1, 0), QStringLiteral("far"));
  EXPECT_EQ(Grid->Cells(3, 4), QStringLiteral("near"));
  try {
    Grid->SetRowCount(16777216);
    ADD_FAILURE() << "no error";
  } catch (const EInvalidGridOperation& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Grid too large for operation"));
  }
  EXPECT_THROW(Grid->SetColCount(std::numeric_limits<int>::max()), EInvalidGridOperation);
  // A refused count leaves the old one in place.
  EXPECT_EQ(Grid->RowCount(), 16777215);
  // Only rows 0 and 1 remain, so "far" in row 0 is kept and "near" in row 4 is dropped.
  Grid->SetRowCount(2);
  EXPECT_EQ(Grid->Cells(1, 0), QStringLiteral("far"));
  EXPECT_EQ(Grid->Cells(3, 4), String());
}

}  // namespace
