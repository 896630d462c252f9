// Where a form first shows and where it goes: the default positions leave the place (and the
// size) to the window system unless the program gave them, and screen snapping.

#include "tests/gui/control_fixtures.h"

#include "platform/classes/typinfo.h"
#include "platform/gui/forms.h"
#include "platform/gui/widgetset.h"

#include <QCursor>
#include <QTest>
#include <QWidget>
#include <climits>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

struct TPlacementCase {
  TPosition Position;
  bool ProgramMoves;    // the program sets Left and Top before showing
  bool ProgramSizes;    // ... and Width and Height
  bool PlacedByQt;      // Qt hands the window system a position of the program's
  bool DefaultSized;    // the form takes the window system's default size
};

class FirstPlacement : public ::testing::TestWithParam<TPlacementCase> {};

TEST_P(FirstPlacement, FollowsThePositionAndWhatTheProgramGave) {
  const TPlacementCase& c = GetParam();
  TForm form(nullptr, 0);
  form.SetPosition(c.Position);
  if (c.ProgramMoves) form.SetBounds(40, 50, form.Width(), form.Height());
  if (c.ProgramSizes) form.SetBounds(form.Left(), form.Top(), 200, 100);
  form.Show();
  EXPECT_EQ(form.Widget()->testAttribute(Qt::WA_Moved), c.PlacedByQt);
  const TRect area = Screen->WorkAreaRect();
  if (c.DefaultSized) {
    EXPECT_EQ(form.Width(), area.Width() * 2 / 3);
    EXPECT_EQ(form.Height(), area.Height() * 2 / 3);
  } else {
    EXPECT_EQ(form.Width(), c.ProgramSizes ? 200 : 320);
  }
  if (c.ProgramMoves && c.Position != poScreenCenter) {
    EXPECT_EQ(form.Left(), 40);
    EXPECT_EQ(form.Top(), 50);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FirstPlacement,
    ::testing::Values(TPlacementCase{poDefaultPosOnly, false, false, false, false},
                      TPlacementCase{poDefaultPosOnly, true, false, true, false},
                      TPlacementCase{poDefault, false, false, false, true},
                      TPlacementCase{poDefault, false, true, false, false},
                      TPlacementCase{poDefault, true, true, true, false},
                      TPlacementCase{poDefaultSizeOnly, false, false, true, true},
                      TPlacementCase{poDefaultSizeOnly, false, true, true, false},
                      TPlacementCase{poDesigned, false, false, true, false},
                      TPlacementCase{poScreenCenter, true, false, true, false}));

TEST(FormPlacement, DefaultMonitorIsAPropertyOfTheForm) {
  TForm form(nullptr, 0);
  EXPECT_EQ(form.DefaultMonitor(), dmActiveForm);
  SetEnumProp(&form, QStringLiteral("DefaultMonitor"), QStringLiteral("dmPrimary"));
  EXPECT_EQ(form.DefaultMonitor(), dmPrimary);
  // Centred on the primary monitor's work area.
  form.SetPosition(poScreenCenter);
  form.Show();
  const TRect area = Screen->PrimaryMonitor()->WorkareaRect();
  EXPECT_EQ(form.Left(), area.Left + (area.Width() - form.Width()) / 2);
}

// An offset from the far edge where the form's far side lies on it.
constexpr int kFarEdge = INT_MIN;

struct TSnapCase {
  bool Snap;
  int Left, Top;          // asked for, relative to the work area's left and top
  int WantLeft, WantTop;  // the same, where the form goes
};

class ScreenSnapping : public ::testing::TestWithParam<TSnapCase> {};

TEST_P(ScreenSnapping, TakesAFormNearTheWorkAreasEdgeToIt) {
  const TSnapCase& c = GetParam();
  const TRect area = Screen->WorkAreaRect();
  TForm form(nullptr, 0);
  form.SetScreenSnap(c.Snap);
  form.SetSnapBuffer(12);
  form.SetBounds(area.Left + 100, area.Top + 100, 200, 100);
  // Negative offsets count from the right and bottom edges, as the form's far side.
  const auto at = [&](int AOffset, int AStart, int AEnd, int AExtent) {
    if (AOffset == kFarEdge) return AEnd - AExtent;
    return AOffset >= 0 ? AStart + AOffset : AEnd + AOffset - AExtent;
  };
  form.SetBounds(at(c.Left, area.Left, area.Right, 200), at(c.Top, area.Top, area.Bottom, 100),
                 200, 100);
  EXPECT_EQ(form.Left(), at(c.WantLeft, area.Left, area.Right, 200));
  EXPECT_EQ(form.Top(), at(c.WantTop, area.Top, area.Bottom, 100));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ScreenSnapping,
    ::testing::Values(TSnapCase{true, 8, 12, 0, 0},        // within the buffer: on the edges
                      TSnapCase{true, 13, 30, 13, 30},     // beyond it: where asked
                      TSnapCase{true, -5, -12, kFarEdge, kFarEdge},  // onto the far edges
                      TSnapCase{false, 8, 12, 8, 12}));    // no snapping

TEST(FormPlacement, ScriptsSnapThroughLeftAndTop) {
  const TRect area = Screen->WorkAreaRect();
  TForm form(nullptr, 0);
  SetOrdProp(&form, QStringLiteral("ScreenSnap"), 1);
  SetOrdProp(&form, QStringLiteral("SnapBuffer"), 20);
  form.SetLeft(area.Left + 15);
  form.SetTop(area.Top + 25);
  EXPECT_EQ(form.Left(), area.Left);
  EXPECT_EQ(form.Top(), area.Top + 25);
}

// The user drags the window by its frame: the window system moves it while a button is held
// anywhere on the screen, and the form snaps once the button is let go.
struct TDragSnapCase {
  const char* Name;
  bool Snap;
  bool ButtonHeld;  // while the window moved
  bool OnTitleBar;  // the mouse rests on the title bar when the window manager tells of the move
  int Left, Top;    // where the drag took the window's frame, relative to the work area
  bool Snaps;       // to the work area's left and top edges
};

class DragSnapping : public ::testing::TestWithParam<TDragSnapCase> {
protected:
  void TearDown() override { ws::SetPointerButtonsProbe({}); }
};

TEST_P(DragSnapping, SnapsAUsersDragOnceTheButtonIsLetGo) {
  const TDragSnapCase& c = GetParam();
  const TRect area = Screen->WorkAreaRect();
  bool held = false;
  ws::SetPointerButtonsProbe([&held] { return held; });
  TForm form(nullptr, 0);
  form.SetScreenSnap(c.Snap);
  form.SetSnapBuffer(12);
  form.SetBounds(area.Left + 100, area.Top + 100, 200, 100);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  held = c.ButtonHeld;
  QWidget* w = form.Widget();
  const QRect frame = w->frameGeometry();
  QCursor::setPos(c.OnTitleBar ? QPoint(area.Left + c.Left + 50, area.Top + c.Top)
                               : QPoint(frame.right() + 100, frame.bottom() + 100));
  w->move(area.Left + c.Left, area.Top + c.Top);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Left() < area.Left + 100; }, 2000));
  const int left = form.Left(), top = form.Top();
  QTest::qWait(150);
  if (c.ButtonHeld) EXPECT_EQ(form.Left(), left) << "not while the window manager holds it";
  held = false;
  // The frame meets the edges.
  if (c.Snaps) QTest::qWaitFor([&] { return w->frameGeometry().left() == area.Left; }, 2000);
  else QTest::qWait(150);
  if (c.Snaps) {
    EXPECT_EQ(w->frameGeometry().left(), area.Left);
    EXPECT_EQ(w->frameGeometry().top(), area.Top);
    EXPECT_EQ(form.Left(), w->geometry().left());
  } else {
    EXPECT_EQ(form.Left(), left);
    EXPECT_EQ(form.Top(), top);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, DragSnapping,
    ::testing::Values(
        TDragSnapCase{"ALetGoNearTheEdgesSnaps", true, true, false, 6, 7, true},
        TDragSnapCase{"ALetGoAwayFromThemStays", true, true, false, 30, 40, false},
        TDragSnapCase{"AMoveToldOfOnTheTitleBarSnaps", true, false, true, 6, 7, true},
        TDragSnapCase{"AMoveWithNoButtonNorTitleBarIsLeftBe", true, false, false, 6, 7, false},
        TDragSnapCase{"NoScreenSnapNoSnapping", false, true, true, 6, 7, false}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
