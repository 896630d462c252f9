// A mouse drag keeps to its limit: the cursor stays in the drag's limit (the parent's client
// area as OnMoveLimit leaves it, narrowed with lmControls so that no control of the parent
// passes it), OnMoveLimit is asked at every step as a key move asks it, OnSizeLimit bounds the
// size at every step of a handle's drag, and the frame shown during the drag already obeys
// them.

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

// The cursor's room is the parent's client area: the pressed point of the control goes no
// further (the rest of the control may hang over the edge, as the cursor leads).
TEST_P(MouseMoves, KeepTheCursorInTheParentsClientArea) {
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

// Button1 (10, 10) is pressed at (15, 15) of the form's 400 x 300 client area, Button3
// (10, 10) at (15, 15) of the panel's 200 x 150.
const TMoveCase MoveCases[] = {
    {"PastTheLeftAndTop", "Button1", {-300, -200}, Bounds(-5, -5, 75, 25)},
    {"PastTheRightAndBottom", "Button1", {900, 900}, Bounds(10 + 399 - 15, 10 + 299 - 15, 75, 25)},
    {"WithinTheLimitAsDragged", "Button1", {45, 25}, Bounds(50, 30, 75, 25)},
    {"OnAPanelItsClientArea", "Button3", {900, -300}, Bounds(10 + 199 - 15, -5, 75, 25)},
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
  EXPECT_EQ(Button1->BoundsRect(), Bounds(10 + 249 - 15, 10 + 5 - 15, 75, 25));
}

// lmControls: the cursor's room is narrowed by how far the press lies from the edges of the
// box round every control of the parent, so that none of them can pass the limit.
TEST_F(DragLimits, WithControlsModeNoControlOfTheParentPassesTheLimit) {
  Designer->SetMoveLimitMode(lmControls);
  const TRect box = ChildrenBox(Form, Designer);
  Drag(Button1, {5, 5}, {900, 900});
  // The cursor's last pixel is one short of the limit's right and bottom.
  EXPECT_EQ(Button1->Left(), 10 + (400 - 1 - box.Right));
  EXPECT_EQ(Button1->Top(), 10 + (300 - 1 - box.Bottom));
  const TPoint before = Button1->BoundsRect().TopLeft();
  const TRect moved = ChildrenBox(Form, Designer);
  Drag(Button1, {5, 5}, {-900, -900});
  EXPECT_EQ(Button1->BoundsRect().TopLeft(), TPoint(before.X - moved.Left, before.Y - moved.Top));
  EXPECT_GE(Button1->Left(), 0);
  EXPECT_GE(Button1->Top(), 0);
}

struct TSizeCase {
  const char* Name;
  TGrabPosition Handle;
  QPoint Delta;
  TRect Expected;
};
ORV_CASE_PRINTS_ITS_NAME(TSizeCase)

class MouseSizes : public DragLimits, public testing::WithParamInterface<TSizeCase> {};

// OnSizeLimit: 50 x 20 to 100 x 40 for Button1 (10, 10, 75, 25). The edges the handle does not
// move stay where they are.
TEST_P(MouseSizes, KeepOnSizeLimitsBoundsWhileTheHandleMoves) {
  const TSizeCase& c = GetParam();
  Limits.MinSize = {50, 20};
  Limits.MaxSize = {100, 40};
  Click(Button1, {5, 5});
  TGrabHandle* handle = Designer->GrabHandles()->Item(c.Handle);
  MousePress(handle, {2, 2});
  MouseMove(handle, QPoint(2, 2) + c.Delta / 2);
  MouseMove(handle, QPoint(2, 2) + c.Delta);
  EXPECT_EQ(ShownFrame(), c.Expected) << "the frame during the drag";
  ASSERT_FALSE(Limits.Sizes.empty()) << "asked during the drag";
  EXPECT_EQ(Limits.Sizes.front(), "Button1");
  MouseRelease(handle, QPoint(2, 2) + c.Delta);
  EXPECT_EQ(Button1->BoundsRect(), c.Expected);
}

const TSizeCase SizeCases[] = {
    {"GrowingStopsAtTheMaximum", gpRightBottom, {200, 100}, Bounds(10, 10, 100, 40)},
    {"ShrinkingStopsAtTheMinimum", gpRightBottom, {-60, -20}, Bounds(10, 10, 50, 20)},
    {"TheLeftHandleKeepsTheRightEdge", gpLeftTop, {60, 15}, Bounds(85 - 50, 35 - 20, 50, 20)},
    {"WithinTheBoundsAsDragged", gpRightBottom, {10, 5}, Bounds(10, 10, 85, 30)},
};
INSTANTIATE_TEST_SUITE_P(, MouseSizes, testing::ValuesIn(SizeCases), test::CaseName());

}  // namespace
}  // namespace orv::test
