// The scroll bars of a scroll box or form: thumb tracking, the margin kept in the computed
// range, smooth line steps, the bars' thickness and look, and the right-to-left reset.

#include "tests/gui/control_fixtures.h"

#include "platform/gui/forms.h"

#include <QScrollBar>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// A box of 200 x 150 whose child lies far below its view.
struct TScrolledBox {
  TForm Form{nullptr, 0};
  TScrollBox* Box = nullptr;
  TTestPanel* Far = nullptr;
  TScrolledBox() {
    Form.SetBounds(0, 0, 300, 300);
    Box = new TScrollBox(&Form);
    Box->SetBounds(0, 0, 200, 150);
    Box->SetBorderStyle(bsNone);
    Box->SetParent(&Form);
    Far = new TTestPanel(&Form);
    Far->SetBounds(10, 400, 250, 50);
    Far->SetParent(Box);
    Form.Show();
  }
  QScrollBar* Bar(Qt::Orientation AOrientation) const {
    for (QScrollBar* b : Box->Widget()->findChildren<QScrollBar*>())
      if (b->orientation() == AOrientation) return b;
    return nullptr;
  }
};

struct TTrackingCase {
  bool Tracking;
  int WhileDragged;
};

class ThumbTracking : public ::testing::TestWithParam<TTrackingCase> {};

// The thumb is dragged on the Qt bar itself: the box follows it at once only with Tracking.
TEST_P(ThumbTracking, ScrollsWhileDraggingOnlyWhenTracking) {
  TScrolledBox f;
  f.Box->VertScrollBar()->SetTracking(GetParam().Tracking);
  QScrollBar* bar = f.Bar(Qt::Vertical);
  ASSERT_NE(bar, nullptr);
  bar->setSliderDown(true);
  bar->setSliderPosition(100);
  EXPECT_EQ(f.Box->VertScrollBar()->Position(), GetParam().WhileDragged);
  EXPECT_EQ(f.Far->Top(), 400 - GetParam().WhileDragged);
  EXPECT_EQ(bar->sliderPosition(), 100);  // the thumb follows the mouse either way
  bar->setSliderDown(false);
  EXPECT_EQ(f.Box->VertScrollBar()->Position(), 100);
  EXPECT_EQ(f.Far->Top(), 300);
}

INSTANTIATE_TEST_SUITE_P(ControlScrollBars, ThumbTracking,
                         ::testing::Values(TTrackingCase{false, 0}, TTrackingCase{true, 100}));

TEST(ControlScrollBars, TrackMessagesScrollOnlyWhenTracking) {
  TScrolledBox f;
  f.Box->Perform(WM_VSCROLL, MakeLong(SB_THUMBTRACK, 60), 0);
  EXPECT_EQ(f.Box->VertScrollBar()->Position(), 0);
  f.Box->Perform(WM_VSCROLL, MakeLong(SB_THUMBPOSITION, 60), 0);
  EXPECT_EQ(f.Box->VertScrollBar()->Position(), 60);
  f.Box->VertScrollBar()->SetTracking(true);
  f.Box->Perform(WM_VSCROLL, MakeLong(SB_THUMBTRACK, 80), 0);
  EXPECT_EQ(f.Box->VertScrollBar()->Position(), 80);
}

TEST(ControlScrollBars, MarginStaysBeyondTheLastControl) {
  TScrolledBox f;
  int minPos = -1, maxPos = -1;
  ASSERT_TRUE(GetScrollRange(f.Box->Handle(), SB_VERT, minPos, maxPos));
  EXPECT_EQ(maxPos, 449);
  f.Box->VertScrollBar()->SetMargin(20);
  f.Box->HorzScrollBar()->SetMargin(5);
  ASSERT_TRUE(GetScrollRange(f.Box->Handle(), SB_VERT, minPos, maxPos));
  EXPECT_EQ(maxPos, 469);
  ASSERT_TRUE(GetScrollRange(f.Box->Handle(), SB_HORZ, minPos, maxPos));
  EXPECT_EQ(maxPos, 264);
  // Scrolled to the end, the margin shows below the control.
  f.Box->Perform(WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(f.Far->Top() + f.Far->Height() + 20, f.Box->ClientHeight());
}

// A margin near the integer's limit (a form file may hold one) does not wrap the range around
// to nothing: the range stops at the limit and the bars still show.
TEST(ControlScrollBars, AMarginAtTheLimitKeepsTheRangeAtTheLimit) {
  TScrolledBox f;
  f.Box->VertScrollBar()->SetMargin(INT32_MAX);
  f.Box->HorzScrollBar()->SetMargin(INT32_MAX);
  int minPos = -1, maxPos = -1;
  ASSERT_TRUE(GetScrollRange(f.Box->Handle(), SB_VERT, minPos, maxPos));
  EXPECT_EQ(maxPos, INT32_MAX - 1);
  ASSERT_TRUE(GetScrollRange(f.Box->Handle(), SB_HORZ, minPos, maxPos));
  EXPECT_EQ(maxPos, INT32_MAX - 1);
  EXPECT_TRUE(f.Box->VertScrollBar()->IsScrollBarVisible());
  EXPECT_TRUE(f.Box->HorzScrollBar()->IsScrollBarVisible());
}

TEST(ControlScrollBars, SmoothStepsATenthOfThePage) {
  TScrolledBox f;
  TControlScrollBar* bar = f.Box->VertScrollBar();
  f.Box->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(bar->Position(), 8);
  bar->SetSmooth(true);
  const int step = f.Box->ClientHeight() * 9 / 10 / 10;
  EXPECT_EQ(bar->Increment(), step);
  f.Box->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(bar->Position(), 8 + step);
  // The step follows the view's size.
  f.Box->SetHeight(250);
  EXPECT_EQ(bar->Increment(), f.Box->ClientHeight() * 9 / 10 / 10);
}

TEST(ControlScrollBars, SizeSetsTheBarsThickness) {
  TScrolledBox f;
  f.Box->VertScrollBar()->SetSize(30);
  QScrollBar* bar = f.Bar(Qt::Vertical);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->width(), 30);
  EXPECT_EQ(f.Box->ClientWidth(), 170);
  f.Box->HorzScrollBar()->SetSize(25);
  EXPECT_EQ(f.Bar(Qt::Horizontal)->height(), 25);
  EXPECT_EQ(f.Box->ClientHeight(), 125);
  f.Box->VertScrollBar()->SetSize(0);
  EXPECT_GT(f.Box->ClientWidth(), 170);
}

TEST(ControlScrollBars, FlatStylesDrawAnotherBar) {
  TScrolledBox f;
  QScrollBar* bar = f.Bar(Qt::Vertical);
  ASSERT_NE(bar, nullptr);
  const QImage regular = bar->grab().toImage();
  f.Box->VertScrollBar()->SetStyle(ssFlat);
  const QImage flat = bar->grab().toImage();
  EXPECT_NE(regular, flat);
  // Only the hot-tracking one lights the thumb under the mouse.
  EXPECT_FALSE(bar->styleSheet().contains(QStringLiteral(":hover")));
  f.Box->VertScrollBar()->SetStyle(ssHotTrack);
  EXPECT_TRUE(bar->styleSheet().contains(QStringLiteral(":hover")));
  EXPECT_EQ(f.Box->VertScrollBar()->Style(), ssHotTrack);
  f.Box->VertScrollBar()->SetStyle(ssRegular);
  EXPECT_EQ(bar->grab().toImage(), regular);
}

TEST(ControlScrollBars, ChangeBiDiPositionTakesTheHorizontalBarToItsStart) {
  TScrolledBox f;
  f.Box->HorzScrollBar()->SetPosition(40);
  f.Box->VertScrollBar()->SetPosition(40);
  f.Box->HorzScrollBar()->ChangeBiDiPosition();
  f.Box->VertScrollBar()->ChangeBiDiPosition();
  EXPECT_EQ(f.Box->HorzScrollBar()->Position(), 0);
  EXPECT_EQ(f.Far->Left(), 10);
  EXPECT_EQ(f.Box->VertScrollBar()->Position(), 40);
}

}  // namespace
