// A mouse drag keeps to its limit: the dragged controls stay in the parent's client area as
// OnMoveLimit leaves it, to the pixel, however far the cursor goes (with lmControls no control
// of the parent passes it), a handle's edge stops on the limit, OnMoveLimit is asked at every
// step as a key move asks it, OnSizeLimit bounds the size at every step of a handle's drag,
// and the frame shown during the drag already obeys them.

#include "form_designer_fixture.h"

#include "designer/design_overlay.h"
#include "tests/case_names.h"

#include <QPoint>

namespace orv::test {

namespace {

struct TLimitLog : TObject {
  std::vector<std::string> Moves, Sizes;
  TRect MoveLimit{0, 0, 0, 0};
  TPoint MinSize{0, 0}, MaxSize{0, 0};
  void Move(TObject*, TControl* AControl, TRect& Limit) {
    Moves.push_back(AControl->Name().toStdString());
    if (!MoveLimit.IsEmpty()) Limit = MoveLimit;
  }
  void Size(TObject*, TControl* AControl, TPoint& Min, TPoint& Max) {
    Sizes.push_back(AControl->Name().toStdString());
    if (MinSize.X) Min = MinSize;
    if (MaxSize.X) Max = MaxSize;
  }
};

// The bounding box of the controls on a parent (grab handles aside).
TRect ChildrenBox(TWinControl* AParent, TAdvCustomFormDesigner* ADesigner) {
  TRect box{};
  for (int i = 0; i < AParent->ControlCount(); ++i) {
    TControl* child = AParent->Controls(i);
    if (ADesigner->GrabHandles()->IsGrabHandle(child)) continue;
    if (IsRectEmpty(box)) box = child->BoundsRect();
    else UnionRect(box, box, child->BoundsRect());
  }
  return box;
}

class DragLimits : public DesignerFixture {
protected:
  void SetUp() override {
    DesignerFixture::SetUp();
    Designer->OnMoveLimit = Bind<&TLimitLog::Move>(&Limits);
    Designer->OnSizeLimit = Bind<&TLimitLog::Size>(&Limits);
  }
  // The drag frame on show (form coordinates), or an empty rectangle.
  TRect ShownFrame() const {
    for (const TOverlayItem& item : Designer->Overlay()->Items())
      if (item.Shape == osFrame) return item.Rect;
    return {};
  }
  TLimitLog Limits;
};


struct TMoveCase {
  const char* Name;
  const char* Control;  // dragged from (5, 5) of its own
  QPoint To;            // in the control's coordinates
  TRect Expected;
};
ORV_CASE_PRINTS_ITS_NAME(TMoveCase)

class MouseMoves : public DragLimits, public testing::WithParamInterface<TMoveCase> {};

// The controls go as far as the cursor leads them and stop on the edges of the parent's client
// area.
TEST_P(MouseMoves, StopOnTheEdgesOfTheParentsClientArea) {
  const TMoveCase& c = GetParam();
  auto* control = static_cast<TWinControl*>(Form->FindComponent(QString::fromLatin1(c.Control)));
  MousePress(control, {5, 5});
  MouseMove(control, QPoint(5, 5) + (c.To - QPoint(5, 5)) / 2);
  MouseMove(control, c.To);
  const TPoint origin =
      control->Parent() == Form ? TPoint{0, 0} : control->Parent()->ClientToParent({0, 0}, Form);
  EXPECT_EQ(ShownFrame(), Bounds(c.Expected.Left + origin.X, c.Expected.Top + origin.Y,
                                 c.Expected.Width(), c.Expected.Height()))
      << "the frame during the drag";
  MouseRelease(control, c.To);
  EXPECT_EQ(control->BoundsRect(), c.Expected);
  ASSERT_FALSE(Limits.Moves.empty());
  EXPECT_EQ(Limits.Moves.front(), c.Control);
}

// Button1 (10, 10, 75, 25) is pressed at (15, 15) of the form's 400 x 300 client area, Button3
// (10, 10, 75, 25) at (15, 15) of the panel's 200 x 150.
const TMoveCase MoveCases[] = {
    {"PastTheLeftAndTop", "Button1", {-300, -200}, Bounds(0, 0, 75, 25)},
    {"PastTheRightAndBottom", "Button1", {900, 900}, Bounds(400 - 75, 300 - 25, 75, 25)},
    {"OntoTheRightEdge", "Button1", {5 + 400 - 75 - 10, 5}, Bounds(400 - 75, 10, 75, 25)},
    {"OnePastTheBottomEdge", "Button1", {5, 5 + 300 - 25 - 10 + 1}, Bounds(10, 300 - 25, 75, 25)},
    {"WithinTheLimitAsDragged", "Button1", {45, 25}, Bounds(50, 30, 75, 25)},
    {"OnAPanelItsClientArea", "Button3", {900, -300}, Bounds(200 - 75, 0, 75, 25)},
};
INSTANTIATE_TEST_SUITE_P(, MouseMoves, testing::ValuesIn(MoveCases), test::CaseName());

TEST_F(DragLimits, OnMoveLimitShapesTheRoomOfAMouseMoveAtEveryStep) {
  Limits.MoveLimit = TRect{20, 5, 250, 120};
  MousePress(Button1, {5, 5});
  MouseMove(Button1, {300, 5});
  const size_t asked = Limits.Moves.size();
  MouseMove(Button1, {900, -300});
  EXPECT_GT(Limits.Moves.size(), asked) << "asked again on the next step";
  MouseRelease(Button1, {900, -300});
  EXPECT_EQ(Button1->BoundsRect(), Bounds(250 - 75, 5, 75, 25));
}

// lmControls: the cursor's room is narrowed by how far the press lies from the edges of the
// box round every control of the parent, so that none of them can pass the limit.
TEST_F(DragLimits, WithControlsModeNoControlOfTheParentPassesTheLimit) {
  Designer->SetMoveLimitMode(lmControls);
  const TRect box = ChildrenBox(Form, Designer);
  Drag(Button1, {5, 5}, {900, 900});
  EXPECT_EQ(Button1->Left(), 10 + (400 - box.Right));
  EXPECT_EQ(Button1->Top(), 10 + (300 - box.Bottom));
  const TPoint before = Button1->BoundsRect().TopLeft();
  const TRect moved = ChildrenBox(Form, Designer);
  Drag(Button1, {5, 5}, {-900, -900});
  EXPECT_EQ(Button1->BoundsRect().TopLeft(), TPoint(before.X - moved.Left, before.Y - moved.Top));
  EXPECT_GE(Button1->Left(), 0);
  EXPECT_GE(Button1->Top(), 0);
}

// Several controls move as one: the one nearest an edge stops on it and the others keep their
// distance.
TEST_F(DragLimits, ASelectionOfSeveralStopsWhenItsFirstControlMeetsTheEdge) {
  Click(Button1, {5, 5});
  Click(Button2, {5, 5}, Qt::ShiftModifier);
  ASSERT_EQ(Selection(), (std::vector<std::string>{"Button1", "Button2"}));
  Drag(Button1, {5, 5}, {900, -900});
  EXPECT_EQ(Button2->BoundsRect(), Bounds(400 - 75, 0, 75, 25));
  EXPECT_EQ(Button1->BoundsRect(), Bounds(400 - 75 - 90, 0, 75, 25));
}

struct TSizeCase {
  const char* Name;
  TGrabPosition Handle;
  QPoint Press;  // in the handle
  QPoint Delta;
  bool SizeLimits;  // OnSizeLimit's 50 x 20 to 100 x 40
  bool Snap;
  TRect Expected;
};
ORV_CASE_PRINTS_ITS_NAME(TSizeCase)

class MouseSizes : public DragLimits, public testing::WithParamInterface<TSizeCase> {};

// Button1 (10, 10, 75, 25) on the form's 400 x 300 client area. OnSizeLimit's bounds hold at
// every step of the drag; the edge a handle drags stops on the edge of the client area,
// wherever in the handle the press was and with the grid's snapping too (which would put a
// right or bottom edge one past a grid line); the edges the handle does not move stay.
TEST_P(MouseSizes, KeepTheirLimitsWhileTheHandleMoves) {
  const TSizeCase& c = GetParam();
  if (c.SizeLimits) {
    Limits.MinSize = {50, 20};
    Limits.MaxSize = {100, 40};
  }
  Designer->SetSnapToGrid(c.Snap);
  Click(Button1, {5, 5});
  TGrabHandle* handle = Designer->GrabHandles()->Item(c.Handle);
  MousePress(handle, c.Press);
  MouseMove(handle, c.Press + c.Delta / 2);
  MouseMove(handle, c.Press + c.Delta);
  EXPECT_EQ(ShownFrame(), c.Expected) << "the frame during the drag";
  ASSERT_FALSE(Limits.Sizes.empty()) << "asked during the drag";
  EXPECT_EQ(Limits.Sizes.front(), "Button1");
  MouseRelease(handle, c.Press + c.Delta);
  EXPECT_EQ(Button1->BoundsRect(), c.Expected);
  EXPECT_FALSE(Form->HorzScrollBar()->IsScrollBarVisible());
  EXPECT_FALSE(Form->VertScrollBar()->IsScrollBarVisible());
}

const TSizeCase SizeCases[] = {
    {"GrowingStopsAtTheMaximum", gpRightBottom, {2, 2}, {200, 100}, true, false,
     Bounds(10, 10, 100, 40)},
    {"ShrinkingStopsAtTheMinimum", gpRightBottom, {2, 2}, {-60, -20}, true, false,
     Bounds(10, 10, 50, 20)},
    {"TheLeftHandleKeepsTheRightEdge", gpLeftTop, {2, 2}, {60, 15}, true, false,
     Bounds(85 - 50, 35 - 20, 50, 20)},
    {"WithinTheBoundsAsDragged", gpRightBottom, {2, 2}, {10, 5}, true, false,
     Bounds(10, 10, 85, 30)},
    {"RightBottomPressedAtItsFirstPixel", gpRightBottom, {0, 0}, {900, 900}, false, false,
     TRect{10, 10, 400, 300}},
    {"RightBottomPressedAtItsLastPixel", gpRightBottom, {4, 4}, {900, 900}, false, false,
     TRect{10, 10, 400, 300}},
    {"RightOnTheGrid", gpRightMiddle, {0, 2}, {900, 0}, false, true, TRect{10, 10, 400, 35}},
    {"BottomOnTheGrid", gpMiddleBottom, {2, 0}, {0, 900}, false, true, TRect{10, 10, 85, 300}},
    {"LeftTopPastTheCorner", gpLeftTop, {4, 4}, {-900, -900}, false, false,
     TRect{0, 0, 85, 35}},
    {"RightPastTheLeftEdge", gpRightMiddle, {2, 2}, {-900, 0}, false, false,
     TRect{0, 10, 10, 35}},
    {"OneShortOfTheEdgeAsDragged", gpRightMiddle, {2, 2}, {400 - 85 - 1, 0}, false, false,
     TRect{10, 10, 399, 35}},
};
INSTANTIATE_TEST_SUITE_P(, MouseSizes, testing::ValuesIn(SizeCases), test::CaseName());

}  // namespace
}  // namespace orv::test
