// Grids that scroll: the scroll bars ScrollBars asks for while the rows or columns do not all
// fit, what the bars, the wheel and the keys do to TopRow and LeftCol, and the room the bars
// take from the cells.

#include "tests/gui/control_fixtures.h"

#include "platform/classes/filer.h"
#include "platform/gui/drag.h"
#include "platform/gui/grids.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <utility>

using namespace orv;
using namespace orv::test;

namespace {

// The grid's own scroll bar of one orientation, or nil while it never showed.
QScrollBar* BarOf(TWinControl* Control, Qt::Orientation Orientation) {
  for (QObject* child : Control->Widget()->children())
    if (auto* bar = qobject_cast<QScrollBar*>(child); bar && bar->orientation() == Orientation)
      return bar;
  return nullptr;
}

bool Shows(TWinControl* Control, Qt::Orientation Orientation) {
  QScrollBar* bar = BarOf(Control, Orientation);
  return bar && bar->isVisible();
}

// Turns the wheel over a point of the control by Notches notches (negative: towards the user);
// Sideways turns a sideways wheel (positive: towards the left).
void TurnWheel(TWinControl* Control, QPoint At, int Notches, Qt::KeyboardModifiers Modifiers = {},
               bool Sideways = false) {
  const QPoint delta = Sideways ? QPoint(120 * Notches, 0) : QPoint(0, 120 * Notches);
  QWheelEvent wheel(At, Control->Widget()->mapToGlobal(At), QPoint(), delta, Qt::NoButton,
                    Modifiers, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(Control->Widget(), &wheel);
}

// Whether a cell shows any text: pixels darker than the grid's white.
bool ShowsText(TCustomGrid* Grid, int ACol, int ARow) {
  const TRect cell = Grid->CellRect(ACol, ARow);
  if (cell.IsEmpty()) return false;
  const QImage image = Snapshot(Grid);
  for (int y = cell.Top + 1; y < std::min(cell.Bottom, image.height()) - 1; ++y)
    for (int x = cell.Left + 1; x < std::min(cell.Right, image.width()) - 1; ++x)
      if (qGray(image.pixel(x, y)) < 128) return true;
  return false;
}

// Pixels of a strip of the grid that are not the cells' white.
int Painted(TCustomGrid* Grid, const QRect& Strip) {
  const QImage image = Snapshot(Grid);
  int n = 0;
  for (int y = Strip.top(); y <= Strip.bottom(); ++y)
    for (int x = Strip.left(); x <= Strip.right(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) ++n;
  return n;
}

struct TTopLeftLog : TObject {
  int Changes = 0;
  void Changed(TObject*) { ++Changes; }
  int Wheels = 0;
  bool Handle = false;
  void Wheel(TObject*, TShiftState, int, TPoint, bool& Handled) {
    ++Wheels;
    Handled = Handle;
  }
};

// A string grid of 300 x 200 pixels: cells of 64 x 24 with a line of 1, one fixed row and
// column; each cell holds its column and row.
class GridScrolling : public FormFixture {
protected:
  GridScrolling() : FormFixture(500, 400) {}
  void SetUp() override {
    FormFixture::SetUp();
    // A test before may have left a mouse button held, and a bar takes no press while another
    // button is down; the tests after find it as it was.
    FHeldButtons = std::exchange(QTestPrivate::qtestMouseButtons, Qt::NoButton);
    RegisterGridControls();
    Grid = Add<TStringGrid>("Grid", 10, 10, 300, 200);
    Grid->OnTopLeftChanged = Bind<&TTopLeftLog::Changed>(&Moves);
  }
  void TearDown() override {
    FormFixture::TearDown();
    QTestPrivate::qtestMouseButtons = FHeldButtons;
  }
  void Fill(int Cols, int Rows) {
    Grid->SetColCount(Cols);
    Grid->SetRowCount(Rows);
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Cols; ++c) Grid->SetCells(c, r, QStringLiteral("%1:%2").arg(c).arg(r));
  }
  QScrollBar* Vert() const { return BarOf(Grid, Qt::Vertical); }
  QScrollBar* Horz() const { return BarOf(Grid, Qt::Horizontal); }
  // A point inside the first scrolling cell.
  QPoint Inside() const {
    const TRect r = Grid->CellRect(Grid->LeftCol(), Grid->TopRow());
    return {r.Left + 4, r.Top + 4};
  }
  // Whether the last row (column) shows whole above (left of) the bars.
  bool LastRowWhole() const {
    const TRect r = Grid->CellRect(Grid->LeftCol(), Grid->RowCount() - 1);
    return !r.IsEmpty() && r.Bottom <= Grid->ClientHeight();
  }
  bool LastColWhole() const {
    const TRect r = Grid->CellRect(Grid->ColCount() - 1, Grid->TopRow());
    return !r.IsEmpty() && r.Right <= Grid->ClientWidth();
  }

  TStringGrid* Grid = nullptr;
  TTopLeftLog Moves;

private:
  Qt::MouseButtons FHeldButtons;
};

// ---- Which bars show -------------------------------------------------------------------------

struct TBarCase {
  const char* Name;
  TScrollStyle Style;
  int Cols, Rows;
  bool Vertical, Horizontal;
};

// 300 x 200 pixels hold 4 columns and 8 rows whole, with a bar beside or below them 4 and 7.
const TBarCase BarCases[] = {
    {"NoneFits", ssNone, 4, 5, false, false},
    {"NoneTooMany", ssNone, 20, 200, false, false},
    {"HorizontalFits", scrollstyle::ssHorizontal, 4, 5, false, false},
    {"HorizontalTooWide", scrollstyle::ssHorizontal, 20, 5, false, true},
    {"HorizontalTooTall", scrollstyle::ssHorizontal, 4, 200, false, false},
    {"VerticalFits", ssVertical, 4, 5, false, false},
    {"VerticalTooTall", ssVertical, 4, 200, true, false},
    {"VerticalTooWide", ssVertical, 20, 5, false, false},
    {"BothFits", ssBoth, 4, 5, false, false},
    {"BothTooTall", ssBoth, 4, 200, true, false},
    {"BothTooWide", ssBoth, 20, 5, false, true},
    {"BothTooMany", ssBoth, 20, 200, true, true},
    // Seven rows fit, but not above the bar that the columns need.
    {"BothTheOtherBarTakesTheRoom", ssBoth, 20, 8, true, true},
};

class GridScrollBars : public GridScrolling, public ::testing::WithParamInterface<TBarCase> {};

// The bars follow ScrollBars and the grid's size at once, when set at run time too; a bar takes
// its room from the cells, which it covers with its own look.
TEST_P(GridScrollBars, ShowAsScrollBarsAsksWhileTheCellsDoNotFit) {
  const TBarCase& c = GetParam();
  Fill(c.Cols, c.Rows);
  Grid->SetScrollBars(ssNone);
  Show();
  EXPECT_FALSE(Shows(Grid, Qt::Vertical));
  EXPECT_FALSE(Shows(Grid, Qt::Horizontal));
  Grid->SetScrollBars(c.Style);
  EXPECT_EQ(Shows(Grid, Qt::Vertical), c.Vertical);
  EXPECT_EQ(Shows(Grid, Qt::Horizontal), c.Horizontal);
  EXPECT_EQ(Grid->ClientWidth(), 300 - (c.Vertical ? Vert()->width() : 0));
  EXPECT_EQ(Grid->ClientHeight(), 200 - (c.Horizontal ? Horz()->height() : 0));
  EXPECT_EQ(Grid->VisibleRowCount(), std::min(c.Rows - 1, c.Horizontal ? 6 : 7));
  EXPECT_EQ(Grid->VisibleColCount(), std::min(c.Cols - 1, 3));
  if (c.Vertical) {
    EXPECT_GT(Painted(Grid, QRect(292, 30, 8, 100)), 8 * 100 / 2) << "the bar's own look";
    EXPECT_EQ(Vert()->pageStep(), Grid->VisibleRowCount());
  }
  if (c.Horizontal) {
    EXPECT_EQ(Horz()->pageStep(), Grid->VisibleColCount());
  }
  Grid->SetScrollBars(ssNone);
  EXPECT_FALSE(Shows(Grid, Qt::Vertical));
  EXPECT_FALSE(Shows(Grid, Qt::Horizontal));
  EXPECT_EQ(Grid->ClientWidth(), 300);
  EXPECT_EQ(Grid->ClientHeight(), 200);
}

INSTANTIATE_TEST_SUITE_P(Table, GridScrollBars, ::testing::ValuesIn(BarCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Rows added or taken away and sizes of rows, columns and lines change the bars as they happen.
TEST_F(GridScrolling, TheBarsFollowTheGridsSize) {
  Grid->SetColCount(4);
  Show();
  EXPECT_FALSE(Shows(Grid, Qt::Vertical));
  EXPECT_FALSE(Shows(Grid, Qt::Horizontal));
  Grid->SetRowCount(9);
  EXPECT_TRUE(Shows(Grid, Qt::Vertical));
  EXPECT_EQ(Vert()->maximum(), 1) << "rows 1 and 2 may stand at the top";
  Grid->SetRowCount(8);
  EXPECT_FALSE(Shows(Grid, Qt::Vertical));
  Grid->SetDefaultRowHeight(10);
  Grid->SetRowHeights(4, 150);
  EXPECT_TRUE(Shows(Grid, Qt::Vertical));
  Grid->SetRowHeights(4, 10);
  EXPECT_FALSE(Shows(Grid, Qt::Vertical));
  Grid->SetGridLineWidth(20);
  EXPECT_TRUE(Shows(Grid, Qt::Vertical));
  Grid->SetGridLineWidth(1);
  EXPECT_FALSE(Shows(Grid, Qt::Vertical));
  Grid->SetColWidths(2, 400);
  EXPECT_TRUE(Shows(Grid, Qt::Horizontal));
  Grid->SetColWidths(1, 400);
  Grid->SetColCount(2);
  EXPECT_FALSE(Shows(Grid, Qt::Horizontal)) << "a column too wide alone does not scroll";
  Grid->SetHeight(60);
  EXPECT_TRUE(Shows(Grid, Qt::Vertical));
  Grid->SetHeight(300);
  EXPECT_FALSE(Shows(Grid, Qt::Vertical));
}

// ---- What the bars do --------------------------------------------------------------------------

// The arrows, the track, the thumb and its ends move TopRow among the scrolling rows, firing
// OnTopLeftChanged; the thumb stands at TopRow a page long.
TEST_F(GridScrolling, TheVerticalBarMovesTopRow) {
  Fill(20, 200);
  Show();
  QScrollBar* bar = Vert();
  ASSERT_TRUE(bar && bar->isVisible());
  const int page = Grid->VisibleRowCount();
  EXPECT_EQ(page, 6);
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 199 - page) << "the last page starts at row 200 - page";
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(bar->pageStep(), page);
  const QImage atTop = bar->grab().toImage();
  const int x = bar->width() / 2;
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x, bar->height() - 4));
  EXPECT_EQ(Grid->TopRow(), 2);
  EXPECT_EQ(Moves.Changes, 1);
  EXPECT_EQ(bar->value(), 1);
  EXPECT_EQ(Grid->Row(), 1) << "the current cell stays";
  EXPECT_TRUE(ShowsText(Grid, 1, 2));
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x, bar->height() - 30));
  EXPECT_EQ(Grid->TopRow(), 2 + page);
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x, 4));
  EXPECT_EQ(Grid->TopRow(), 1 + page);
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(Grid->TopRow(), 200 - page);
  EXPECT_TRUE(LastRowWhole());
  EXPECT_TRUE(ShowsText(Grid, 1, 199));
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_NE(bar->grab().toImage(), atTop);
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(Grid->TopRow(), 1);
  EXPECT_EQ(bar->grab().toImage(), atTop);
  EXPECT_EQ(Moves.Changes, 5);
}

// Without goThumbTracking the rows follow a dragged thumb where it is let go; with it, as it
// moves. A thumb pressed and let go where it stood moves nothing.
TEST_F(GridScrolling, TheThumbScrollsWhereItIsLetGoOrAsItMovesWithThumbTracking) {
  Fill(20, 200);
  Show();
  QScrollBar* bar = Vert();
  ASSERT_TRUE(bar);
  bar->setSliderDown(true);
  bar->setSliderPosition(100);
  EXPECT_EQ(Grid->TopRow(), 1);
  EXPECT_EQ(bar->sliderPosition(), 100) << "the thumb follows the mouse";
  bar->setSliderPosition(120);
  bar->setSliderDown(false);
  EXPECT_EQ(Grid->TopRow(), 121);
  EXPECT_EQ(bar->value(), 120);
  EXPECT_EQ(Moves.Changes, 1);
  bar->setSliderDown(true);
  bar->setSliderDown(false);
  EXPECT_EQ(Grid->TopRow(), 121);

  Grid->SetOptions(Grid->Options() + TGridOptions{goThumbTracking});
  bar->setSliderDown(true);
  bar->setSliderPosition(50);
  EXPECT_EQ(Grid->TopRow(), 51);
  EXPECT_TRUE(ShowsText(Grid, 1, 51));
  bar->setSliderPosition(500);
  bar->setSliderDown(false);
  EXPECT_EQ(Grid->TopRow(), 200 - Grid->VisibleRowCount());
  EXPECT_TRUE(LastRowWhole());
}

// The horizontal bar does the same to LeftCol among the scrolling columns.
TEST_F(GridScrolling, TheHorizontalBarMovesLeftCol) {
  Fill(20, 200);
  Show();
  QScrollBar* bar = Horz();
  ASSERT_TRUE(bar && bar->isVisible());
  const int page = Grid->VisibleColCount();
  EXPECT_EQ(page, 3);
  EXPECT_EQ(bar->maximum(), 19 - page);
  EXPECT_EQ(bar->pageStep(), page);
  EXPECT_LE(bar->width() + Vert()->width(), 300) << "the bars leave the corner free";
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 4, bar->height() / 2));
  EXPECT_EQ(Grid->LeftCol(), 2);
  EXPECT_EQ(Grid->TopRow(), 1);
  EXPECT_TRUE(ShowsText(Grid, 2, 1));
  EXPECT_TRUE(Grid->CellRect(1, 1).IsEmpty());
  EXPECT_FALSE(Grid->CellRect(0, 1).IsEmpty()) << "the fixed column stays";
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 30, bar->height() / 2));
  EXPECT_EQ(Grid->LeftCol(), 2 + page);
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(Grid->LeftCol(), 20 - page);
  EXPECT_TRUE(LastColWhole());
  EXPECT_TRUE(ShowsText(Grid, 19, 1));
  EXPECT_EQ(Moves.Changes, 3);
}

// Moving the current cell by keys or by the program scrolls it into view, and the bars go with
// the view.
TEST_F(GridScrolling, KeysAndSelectionKeepTheBarsInStep) {
  Fill(20, 200);
  Show();
  Grid->SetFocus();
  QTest::keyClick(Grid->Widget(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Grid->Row(), 199);
  EXPECT_EQ(Grid->Col(), 19);
  EXPECT_EQ(Vert()->value(), Vert()->maximum());
  EXPECT_EQ(Horz()->value(), Horz()->maximum());
  EXPECT_TRUE(LastRowWhole());
  EXPECT_TRUE(LastColWhole());
  EXPECT_EQ(Moves.Changes, 1) << "one move of the top left, one event";
  QTest::keyClick(Grid->Widget(), Qt::Key_PageUp);
  EXPECT_EQ(Grid->Row(), 199 - Grid->VisibleRowCount());
  EXPECT_EQ(Grid->TopRow(), Grid->Row());
  EXPECT_EQ(Vert()->value(), Grid->TopRow() - 1);
  QTest::keyClick(Grid->Widget(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(Vert()->value(), 0);
  EXPECT_EQ(Horz()->value(), 0);
  Grid->SetRow(100);
  EXPECT_EQ(Vert()->value(), Grid->TopRow() - 1);
  EXPECT_FALSE(Grid->CellRect(1, 100).IsEmpty());
  Grid->SetTopRow(40);
  Grid->SetLeftCol(7);
  EXPECT_EQ(Vert()->value(), 39);
  EXPECT_EQ(Horz()->value(), 6);
}

// ---- The wheel --------------------------------------------------------------------------------

// A notch scrolls the rows by the desktop's lines a notch, no further than the last page; Shift
// or a sideways wheel scrolls the columns. The current cell stays where it is.
TEST_F(GridScrolling, TheWheelScrollsTheRowsAndWithShiftTheColumns) {
  Fill(20, 200);
  Show();
  const int lines = Mouse->WheelScrollLines();
  TurnWheel(Grid, Inside(), -1);
  EXPECT_EQ(Grid->TopRow(), 1 + lines);
  EXPECT_EQ(Vert()->value(), lines);
  EXPECT_EQ(Grid->Row(), 1);
  EXPECT_TRUE(ShowsText(Grid, 1, 1 + lines));
  TurnWheel(Grid, Inside(), -3);
  EXPECT_EQ(Grid->TopRow(), 1 + 4 * lines);
  TurnWheel(Grid, Inside(), 10);
  EXPECT_EQ(Grid->TopRow(), 1);
  TurnWheel(Grid, Inside(), -200);
  EXPECT_EQ(Grid->TopRow(), 200 - Grid->VisibleRowCount());
  EXPECT_TRUE(LastRowWhole());
  TurnWheel(Grid, Inside(), -1, Qt::ShiftModifier);
  EXPECT_EQ(Grid->LeftCol(), 1 + lines);
  EXPECT_EQ(Horz()->value(), lines);
  EXPECT_EQ(Grid->TopRow(), 200 - Grid->VisibleRowCount()) << "Shift leaves the rows";
  TurnWheel(Grid, Inside(), 1, {}, true);
  EXPECT_EQ(Grid->LeftCol(), 1);
  TurnWheel(Grid, Inside(), -2, {}, true);
  EXPECT_EQ(Grid->LeftCol(), 1 + 2 * lines);
  EXPECT_EQ(Grid->Col(), 1);
}

// OnMouseWheel comes first and may keep the notch; a grid with nothing to scroll leaves the
// notch to its parent.
TEST_F(GridScrolling, OnMouseWheelMayTakeTheNotchAndAGridThatFitsPassesItOn) {
  Fill(20, 200);
  TTopLeftLog parent;
  Form->OnMouseWheel = Bind<&TTopLeftLog::Wheel>(&parent);
  Grid->OnMouseWheel = Bind<&TTopLeftLog::Wheel>(&Moves);
  Show();
  Moves.Handle = true;
  TurnWheel(Grid, Inside(), -1);
  EXPECT_EQ(Moves.Wheels, 1);
  EXPECT_EQ(Grid->TopRow(), 1);
  Moves.Handle = false;
  TurnWheel(Grid, Inside(), -1);
  EXPECT_EQ(Grid->TopRow(), 1 + Mouse->WheelScrollLines());
  EXPECT_EQ(parent.Wheels, 0);
  Grid->SetRowCount(3);
  Grid->SetColCount(3);
  TurnWheel(Grid, Inside(), -1);
  TurnWheel(Grid, Inside(), -1, Qt::ShiftModifier);
  EXPECT_EQ(parent.Wheels, 2);
}

// ---- The view and the editor ------------------------------------------------------------------

// An open editor moves with its cell and, once the cell scrolls away, leaves keeping its text.
TEST_F(GridScrolling, TheEditorGoesWithItsCell) {
  Fill(20, 200);
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Show();
  Grid->SetFocus();
  Grid->SetRow(3);
  QTest::keyClicks(Grid->Widget(), QStringLiteral("x"));
  ASSERT_TRUE(Grid->EditorMode());
  QScrollBar* bar = Vert();
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 4));
  ASSERT_EQ(Grid->TopRow(), 2);
  EXPECT_TRUE(Grid->EditorMode());
  EXPECT_EQ(Grid->InplaceEditor()->BoundsRect(), Grid->CellRect(1, 3));
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 30));
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_EQ(Grid->Cells(1, 3), QStringLiteral("x"));
  EXPECT_EQ(Grid->Row(), 3);
}

// A grid grown past what its scrolled view needs shows the rows before the view again.
TEST_F(GridScrolling, AGrownGridShowsTheRowsBeforeTheViewAgain) {
  Fill(4, 30);
  Show();
  Vert()->triggerAction(QAbstractSlider::SliderToMaximum);
  ASSERT_EQ(Grid->TopRow(), 30 - Grid->VisibleRowCount());
  Grid->SetHeight(30 * 25 + 10);
  EXPECT_EQ(Grid->TopRow(), 1);
  EXPECT_FALSE(Shows(Grid, Qt::Vertical));
}

// A draw grid from a form file shows its bar once shown.
TEST(GridScrollingStreaming, ADrawGridFromAFormFileShowsItsBar) {
  RegisterGridControls();
  TForm form(nullptr, 0);
  ReadForm(&form, QByteArray::fromStdString(DialogText("Shades", 200, 300,
                                                       "  object Shades: TDrawGrid\r\n"
                                                       "    Left = 8\r\n"
                                                       "    Top = 8\r\n"
                                                       "    Width = 280\r\n"
                                                       "    Height = 180\r\n"
                                                       "    RowCount = 40\r\n"
                                                       "    ScrollBars = ssVertical\r\n"
                                                       "  end\r\n")));
  auto* grid = As<TDrawGrid>(form.FindComponent(QStringLiteral("Shades")));
  ASSERT_TRUE(grid);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  EXPECT_TRUE(Shows(grid, Qt::Vertical));
  EXPECT_FALSE(Shows(grid, Qt::Horizontal));
  EXPECT_EQ(grid->ScrollBars(), ssVertical);
}

}  // namespace
