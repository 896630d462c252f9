// List views: fitted and sharing column widths, a wide report scrolled sideways, the nearest
// and next items by place on screen, and MakeVisible that leaves an item partly in view.

#include "tests/case_names.h"
#include "tests/control_input.h"
#include "tests/gui/control_fixtures.h"

#include "platform/classes/strings.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_listview.h"

#include <QFontMetrics>
#include <QTest>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

class ListViewGeometry : public FormFixture {
protected:
  ListViewGeometry() : FormFixture(360, 300) {}
  void SetUp() override {
    FormFixture::SetUp();
    RegisterComControls();
    view = Add<TListView>("List", 8, 8, 300, 250);
    view->SetViewStyle(vsReport);
  }
  TListColumn* Column(const char* Caption, int Width) {
    TListColumn* c = view->Columns()->Add();
    c->SetCaption(QString::fromLatin1(Caption));
    c->SetWidth(Width);
    return c;
  }
  void Item(const char* Caption, const char* Sub) {
    TListItem* item = view->Items()->Add();
    item->SetCaption(QString::fromLatin1(Caption));
    item->SubItems()->Add(QString::fromLatin1(Sub));
  }
  int TextWidth(const char* Text) {
    return QFontMetrics(view->Font()->QtFont()).horizontalAdvance(QString::fromLatin1(Text));
  }
  TListView* view = nullptr;
};

struct TWidthCase {
  const char* Name;
  int FirstWidth, SecondWidth;
  bool SecondAutoSize;
  // What the second column reads: -1 the fitted text, -3 the rest of the view.
  int Expected;
};
ORV_CASE_PRINTS_ITS_NAME(TWidthCase)

class ListViewColumnWidths : public ListViewGeometry,
                             public testing::WithParamInterface<TWidthCase> {};

TEST_P(ListViewColumnWidths, FitTheTextTheHeaderOrTheRestOfTheView) {
  const TWidthCase& c = GetParam();
  Column("N", c.FirstWidth);
  TListColumn* second = Column("A caption wider than its text", c.SecondWidth);
  second->SetAutoSize(c.SecondAutoSize);
  Item("Speed", "1200");
  Item("Feed", "a much longer value here");
  Show();
  const int rest = 300 - 4 - view->Columns()->Items(0)->Width();
  const int fitted = TextWidth("a much longer value here") + 12;
  const int header = TextWidth("A caption wider than its text") + 12;
  const int expected = c.Expected == -1 ? fitted : c.Expected == -3 ? rest : c.Expected;
  EXPECT_EQ(second->Width(), expected);
  EXPECT_EQ(second->WidthType(), c.SecondWidth);
  // Fitted to the text, the column is at least as wide as the header needs only at -2.
  if (c.SecondWidth == ColumnHeaderWidth) {
    EXPECT_GE(second->Width(), header);
  }
  // The items' rectangles follow the widths shown.
  EXPECT_EQ(view->Items()->Item(0)->DisplayRect(drBounds).Width(),
            view->Columns()->Items(0)->Width() + second->Width());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListViewColumnWidths,
    testing::Values(TWidthCase{"Pixels", 100, 80, false, 80},
                    TWidthCase{"FitsTheText", 100, ColumnTextWidth, false, -1},
                    TWidthCase{"LastFittedToHeaderFillsTheView", 60, ColumnHeaderWidth, false, -3},
                    TWidthCase{"AutoSizeTakesTheRest", 60, 50, true, -3}),
    test::CaseName());

TEST_F(ListViewGeometry, FirstColumnFittedToItsTextLeavesNoOverlap) {
  Column("Name", ColumnTextWidth);
  Column("Value", 60);
  Item("A rather long caption", "1");
  Show();
  EXPECT_EQ(view->Columns()->Items(0)->Width(), TextWidth("A rather long caption") + 8);
  // A new, longer item refits the column.
  Item("An even longer caption than that one", "2");
  EXPECT_EQ(view->Columns()->Items(0)->Width(),
            TextWidth("An even longer caption than that one") + 8);
}

TEST_F(ListViewGeometry, AWideReportScrollsSidewaysWithAHorizontalBar) {
  for (const char* caption : {"A", "B", "C", "D"}) Column(caption, 150);
  for (int i = 0; i < 3; ++i) Item("Row", "x");
  Show();
  // The bar narrows the client area from below.
  const int withBar = view->ClientHeight();
  const int before = view->Items()->Item(0)->DisplayRect(drBounds).Left;
  view->Scroll(120, 0);
  EXPECT_EQ(view->ViewOrigin().X, 120);
  EXPECT_EQ(view->Items()->Item(0)->DisplayRect(drBounds).Left, before - 120);
  // Not past the report's right edge.
  view->Scroll(10000, 0);
  EXPECT_EQ(view->ViewOrigin().X, 600 - view->ClientWidth() + 4);
  view->Scroll(-10000, 0);
  EXPECT_EQ(view->ViewOrigin().X, 0);
  int minPos = 0, maxPos = 0;
  ASSERT_TRUE(GetScrollRange(view->Handle(), SB_HORZ, minPos, maxPos));
  EXPECT_EQ(maxPos, 599);
  // Narrow enough to fit: no bar.
  for (int i = 0; i < 4; ++i) view->Columns()->Items(i)->SetWidth(50);
  EXPECT_GT(view->ClientHeight(), withBar);
}

TEST_F(ListViewGeometry, NearestItemFollowsItsDirection) {
  view->SetViewStyle(vsIcon);
  for (int i = 0; i < 8; ++i) Item("Icon", "");
  Show();
  // Items lie in rows: 0 .. perRow-1 on the first.
  const int perRow = view->ItemsPerRow();
  ASSERT_GE(perRow, 2);
  const TRect first = view->Items()->Item(0)->DisplayRect(drBounds);
  const TRect below = view->Items()->Item(perRow)->DisplayRect(drBounds);
  const TPoint between{(first.Left + first.Right) / 2, first.Bottom + 1};
  EXPECT_EQ(view->GetNearestItem(between, sdBelow), view->Items()->Item(perRow));
  EXPECT_EQ(view->GetNearestItem(between, sdAbove), view->Items()->Item(0));
  EXPECT_EQ(view->GetNearestItem(TPoint{first.Left - 1000, below.Top}, sdLeft), nullptr);
  // The next item below the first in an icon view is the one under it, not the next index.
  EXPECT_EQ(view->GetNextItem(view->Items()->Item(0), sdBelow, {}), view->Items()->Item(perRow));
  EXPECT_EQ(view->GetNextItem(view->Items()->Item(1), sdLeft, {}), view->Items()->Item(0));
  EXPECT_EQ(view->GetNextItem(view->Items()->Item(0), sdAbove, {}), nullptr);
}

TEST_F(ListViewGeometry, MakeVisibleLeavesAnItemPartlyInViewWhenThatIsEnough) {
  Column("Name", 100);
  for (int i = 0; i < 60; ++i) Item("Row", "x");
  Show();
  const int rows = view->VisibleRowCount();
  // The item just past the last whole row shows in part.
  TListItem* partial = view->Items()->Item(rows);
  ASSERT_LT(partial->DisplayRect(drBounds).Top, view->ClientHeight());
  partial->MakeVisible(true);
  EXPECT_EQ(view->TopRow(), 0);
  partial->MakeVisible(false);
  EXPECT_EQ(view->TopRow(), 1);
  view->Items()->Item(50)->MakeVisible(true);
  EXPECT_EQ(view->TopRow(), 50 - rows + 1);
}

TEST_F(ListViewGeometry, IconOptionsAndArrangeActOnThePlaces) {
  view->SetViewStyle(vsIcon);
  for (int i = 0; i < 4; ++i) Item("Icon", "");
  Show();
  TListItem* item = view->Items()->Item(0);
  const TRect home = item->DisplayRect(drBounds);
  // A moved item snaps to the cells of the rows.
  item->SetPosition(TPoint{home.Left + 170, home.Top + 3});
  view->Arrange(arSnapToGrid);
  EXPECT_EQ(item->GetPosition().X, home.Left + 2 * 76);
  EXPECT_EQ(item->GetPosition().Y, home.Top);
  // AutoArrange keeps every item in its place in the rows.
  view->IconOptions()->SetAutoArrange(true);
  EXPECT_EQ(item->DisplayRect(drBounds), home);
  item->SetPosition(TPoint{home.Left + 150, home.Top + 90});
  EXPECT_EQ(item->DisplayRect(drBounds), home);
  // WrapText gives the caption a second line.
  const int wrapped = view->RowHeight();
  view->IconOptions()->SetWrapText(false);
  EXPECT_EQ(wrapped - view->RowHeight(), QFontMetrics(view->Font()->QtFont()).height());
}

TEST_F(ListViewGeometry, SelectBoundsJoinTheIconAndTheLabelWithoutTheOtherColumns) {
  Column("Name", 100);
  Column("Size", 80);
  Item("O1000", "12 kB");
  view->SetCheckboxes(true);
  Show();
  TListItem* item = view->Items()->Item(0);
  const TRect bounds = item->DisplayRect(drBounds), select = item->DisplayRect(drSelectBounds);
  EXPECT_EQ(select.Left, item->DisplayRect(drIcon).Left) << "the check box is left out";
  EXPECT_GT(select.Left, bounds.Left);
  EXPECT_EQ(select.Right, item->DisplayRect(drLabel).Right);
  EXPECT_LT(select.Right, bounds.Right) << "the Size column is left out";
  EXPECT_EQ(select.Top, bounds.Top);
  EXPECT_EQ(select.Bottom, bounds.Bottom);
  // In the icon view the icon and its label are the whole cell.
  view->SetViewStyle(vsIcon);
  EXPECT_EQ(item->DisplayRect(drSelectBounds), item->DisplayRect(drBounds));
}

struct TAlignCase {
  const char* Name;
  TListArrangement Code;
  bool InRows;      // the second item beside the first, else below it
  bool FromRight;   // the first item at the right edge
  bool FromBottom;  // the first item at the bottom edge
};
ORV_CASE_PRINTS_ITS_NAME(TAlignCase)

class ListViewAlign : public ListViewGeometry, public testing::WithParamInterface<TAlignCase> {};

TEST_P(ListViewAlign, ArrangePlacesEveryIconAlongTheEdgeItNames) {
  const TAlignCase& c = GetParam();
  view->SetViewStyle(vsIcon);
  for (int i = 0; i < 3; ++i) Item("Icon", "");
  Show();
  view->Arrange(c.Code);
  const TRect area = view->ClientRect();
  const TRect first = view->Items()->Item(0)->DisplayRect(drBounds);
  const TRect second = view->Items()->Item(1)->DisplayRect(drBounds);
  if (c.FromRight) EXPECT_GT(first.Left, area.Width() / 2);
  else EXPECT_LT(first.Left, area.Width() / 2);
  if (c.FromBottom) EXPECT_GT(first.Top, area.Height() / 2);
  else EXPECT_LT(first.Top, area.Height() / 2);
  if (c.InRows) {
    EXPECT_EQ(second.Top, first.Top);
    EXPECT_EQ(second.Left, first.Right);
  } else {
    EXPECT_EQ(second.Left, first.Left);
    EXPECT_EQ(second.Top, first.Bottom);
  }
  // The items are where a click finds them.
  EXPECT_EQ(view->GetItemAt(second.Left + 4, second.Top + 4), view->Items()->Item(1));
  // arDefault gives them back to the view's own arrangement.
  view->Arrange(arDefault);
  EXPECT_EQ(view->Items()->Item(1)->DisplayRect(drBounds).Top,
            view->Items()->Item(0)->DisplayRect(drBounds).Top);
  EXPECT_LT(view->Items()->Item(0)->DisplayRect(drBounds).Left, area.Width() / 2);
}

INSTANTIATE_TEST_SUITE_P(Codes, ListViewAlign,
                         testing::Values(TAlignCase{"Top", arAlignTop, true, false, false},
                                         TAlignCase{"Left", arAlignLeft, false, false, false},
                                         TAlignCase{"Bottom", arAlignBottom, true, false, true},
                                         TAlignCase{"Right", arAlignRight, false, true, false}),
                         test::CaseName());

// iaLeft fills columns from the left, top to bottom, and scrolls them sideways.
TEST_F(ListViewGeometry, IconsArrangedLeftFillColumnsAndScrollSideways) {
  view->SetViewStyle(vsIcon);
  view->IconOptions()->SetArrangement(iaLeft);
  for (int i = 0; i < 40; ++i) Item("Icon", "");
  Show();
  const int perColumn = view->VisibleRowCount();
  ASSERT_GE(perColumn, 2);
  const auto rect = [&](int Index) { return view->Items()->Item(Index)->DisplayRect(drBounds); };
  const TRect first = rect(0);
  EXPECT_EQ(rect(1).Left, first.Left);
  EXPECT_EQ(rect(1).Top, first.Bottom);
  EXPECT_EQ(rect(perColumn).Top, first.Top);
  EXPECT_EQ(rect(perColumn).Left, first.Right);
  const TRect second = rect(perColumn + 1);
  EXPECT_EQ(view->GetItemAt((second.Left + second.Right) / 2, (second.Top + second.Bottom) / 2),
            view->Items()->Item(perColumn + 1));
  // No rows below to scroll to; the columns past the right edge are reached sideways.
  EXPECT_EQ(view->TopRow(), 0);
  const int columns = (40 + perColumn - 1) / perColumn;
  int minPos = 0, maxPos = 0;
  ASSERT_TRUE(GetScrollRange(view->Handle(), SB_HORZ, minPos, maxPos));
  EXPECT_EQ(maxPos, columns * 76 - 1);
  view->Scroll(76, 0);
  EXPECT_EQ(rect(0).Left, first.Left - 76);
  EXPECT_EQ(view->TopItem(), view->Items()->Item(perColumn));
  view->Scroll(-76, 0);
  // The arrows go down a column and across to the next; the view follows the focus.
  view->SetFocus();
  view->SetItemFocused(view->Items()->Item(0));
  QTest::keyClick(view->Widget(), Qt::Key_Down);
  EXPECT_EQ(view->ItemFocused(), view->Items()->Item(1));
  QTest::keyClick(view->Widget(), Qt::Key_Right);
  EXPECT_EQ(view->ItemFocused(), view->Items()->Item(perColumn + 1));
  QTest::keyClick(view->Widget(), Qt::Key_End);
  EXPECT_EQ(view->ItemFocused(), view->Items()->Item(39));
  EXPECT_GE(view->ClientWidth(), rect(39).Right);
  // Back to iaTop: rows again.
  view->IconOptions()->SetArrangement(iaTop);
  view->Scroll(-10000, 0);
  EXPECT_EQ(rect(1).Top, rect(0).Top);
}

TEST_F(ListViewGeometry, HotTrackDrawsTheItemUnderTheMouseHot) {
  Column("Name", 200);
  Item("Speed", "");
  Item("Feed", "");
  view->SetHotTrack(true);
  view->SetHotTrackStyles(TListHotTrackStyles{htHandPoint, htUnderlineHot});
  Show();
  const TRect r = view->Items()->Item(1)->DisplayRect(drLabel);
  MoveMouse(view->Widget(), QPoint(r.Left + 5, (r.Top + r.Bottom) / 2));
  EXPECT_EQ(view->HotIndex(), 1);
  EXPECT_EQ(view->Widget()->cursor().shape(), Qt::PointingHandCursor);
  // The hot caption is drawn in the hot colour, underlined; the other is not.
  const QImage shot = Snapshot(Form);
  const QColor hot = ColorToQColor(clHotLight);
  auto hotPixels = [&](int Index) {
    const TRect label = view->Items()->Item(Index)->DisplayRect(drLabel);
    int n = 0;
    for (int y = label.Top; y < label.Bottom; ++y)
      for (int x = label.Left; x < label.Right; ++x)
        if (shot.pixelColor(view->Left() + x, view->Top() + y) == hot) ++n;
    return n;
  };
  EXPECT_GT(hotPixels(1), 10);
  EXPECT_EQ(hotPixels(0), 0);
  view->SetHotTrack(false);
  EXPECT_EQ(view->HotIndex(), -1);
}

}  // namespace
