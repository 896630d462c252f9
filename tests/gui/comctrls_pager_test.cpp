// Page scrollers: the arrow buttons that show while there is more of the control to see,
// pressing them by synthesized clicks, OnScroll changing the distance, both orientations, and
// the scrolled control in form files.

#include "tests/case_names.h"
#include "tests/gui/control_fixtures.h"

#include "platform/gui/comctrls_pager.h"
#include "platform/gui/extctrls.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Checks a page scroller that shows one larger control through a window of 150 pixels, both across
// and down. The parameterized tests put a panel inside and move it with the arrow buttons, a
// resting mouse or a drag, then compare the scroller's position with where the panel went. The
// position runs from 0 to the range, which is the panel's extent less the visible one, and the
// panel sits at minus the position. A last test loads a scroller from form text and writes it
// back.
struct TPagerCase {
  const char* Name;
  TPageScrollerOrientation Orientation;
};
ORV_CASE_PRINTS_ITS_NAME(TPagerCase)

class PageScrollers : public FormFixture, public ::testing::WithParamInterface<TPagerCase> {
protected:
  PageScrollers() : FormFixture(320, 240) {}
  void SetUp() override {
    FormFixture::SetUp();
    RegisterPageScroller();
  }
  bool Horizontal() const { return GetParam().Orientation == soHorizontal; }
  QToolButton* Button(TPageScroller* Pager, const char* Name) {
    // The arrows are found by the object names of their Qt widgets, so renaming those makes this
    // return null.
    return Pager->Widget()->findChild<QToolButton*>(QString::fromLatin1(Name));
  }
  struct TDelta : TObject {
    int Value = 0;
    int Calls = 0;
    void Scroll(TObject*, TShiftState, int, int, TPageScrollerOrientation, int& Delta) {
      ++Calls;
      // A Value of 0 leaves the proposed distance alone, and the call is still counted.
      if (Value) Delta = Value;
    }
  };
};

TEST_P(PageScrollers, TheButtonsScrollTheControlWithinItsRange) {
  auto* pager = Add<TPageScroller>("Pager", 8, 8, 150, 150);
  pager->SetOrientation(GetParam().Orientation);
  auto* strip = new TPanel(Form);
  strip->SetBounds(0, 0, 400, 400);
  pager->SetControl(strip);
  EXPECT_EQ(strip->Parent(), pager);
  Show();
  // The strip is 400 long and 150 of it shows: 400 - 150 = 250.
  EXPECT_EQ(pager->Range(), 250);
  EXPECT_EQ(Horizontal() ? strip->Height() : strip->Width(), 150) << "fills the cross extent";
  EXPECT_EQ(pager->GetButtonState(sbFirst), bsInvisible);
  EXPECT_NE(pager->GetButtonState(sbLast), bsInvisible);
  EXPECT_FALSE(Button(pager, "orvFirst")->isVisible());
  // One press scrolls by the visible extent less the two buttons.
  QTest::mouseClick(Button(pager, "orvLast"), Qt::LeftButton);
  // Two buttons of 12 pixels leave 150 - 24 = 126.
  EXPECT_EQ(pager->Position(), 126);
  EXPECT_EQ(Horizontal() ? strip->Left() : strip->Top(), -126);
  // Normal, or hot where the mouse was left over it.
  EXPECT_NE(pager->GetButtonState(sbFirst), bsInvisible);
  EXPECT_NE(pager->GetButtonState(sbFirst), bsGrayed);
  EXPECT_TRUE(Button(pager, "orvFirst")->isVisible());
  // OnScroll may change the distance; the range bounds the position.
  TDelta delta;
  delta.Value = 30;
  pager->OnScroll = Bind<&TDelta::Scroll>(&delta);
  QTest::mouseClick(Button(pager, "orvFirst"), Qt::LeftButton);
  // The handler gives a distance and the button the direction: 126 - 30 = 96.
  EXPECT_EQ(pager->Position(), 96);
  EXPECT_EQ(delta.Calls, 1);
  delta.Value = 1000;
  QTest::mouseClick(Button(pager, "orvLast"), Qt::LeftButton);
  // 96 + 1000 would pass the end, so the position stops at the range of 250 and the last arrow
  // disappears.
  EXPECT_EQ(pager->Position(), 250);
  EXPECT_EQ(pager->GetButtonState(sbLast), bsInvisible);
  // A control that fits needs no scrolling.
  strip->SetBounds(0, 0, 100, 100);
  EXPECT_EQ(pager->Position(), 0);
  EXPECT_EQ(pager->GetButtonState(sbLast), bsInvisible);
  pager->SetEnabled(false);
  strip->SetBounds(0, 0, 400, 400);
  // There is more to see again, so the arrow shows, but grayed because the scroller is disabled.
  EXPECT_EQ(pager->GetButtonState(sbLast), bsGrayed);
  // A freed control leaves the scroller empty.
  strip->Free();
  EXPECT_EQ(pager->Control(), nullptr);
  EXPECT_EQ(pager->Range(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Orientations, PageScrollers,
    ::testing::Values(TPagerCase{"Horizontal", soHorizontal}, TPagerCase{"Vertical", soVertical}),
    test::CaseName());

// With AutoScroll the control scrolls on while the mouse rests on an arrow, and stops as the
// mouse leaves it; without, resting does nothing.
TEST_P(PageScrollers, AutoScrollScrollsWhileTheMouseRestsOnAnArrow) {
  auto* pager = Add<TPageScroller>("Pager", 8, 8, 150, 150);
  pager->SetOrientation(GetParam().Orientation);
  auto* strip = new TPanel(Form);
  strip->SetBounds(0, 0, 2000, 2000);
  pager->SetControl(strip);
  Show();
  QToolButton* last = Button(pager, "orvLast");
  for (bool autoScroll : {false, true}) {
    SCOPED_TRACE(autoScroll);
    // The wait below looks for a position above 0, so each pass has to start from 0.
    pager->SetPosition(0);
    pager->SetAutoScroll(autoScroll);
    const QPoint on = last->rect().center();
    QCursor::setPos(last->mapToGlobal(on));
    const QPointF local(on), global(last->mapToGlobal(on));
    // The enter event is sent by hand, so the test does not depend on the platform producing one
    // when the cursor is moved.
    QEnterEvent enter(local, local, global);
    QApplication::sendEvent(last, &enter);
    // The wait ends as soon as the position moves. Without AutoScroll it has to run out its 600
    // ms, which shows that nothing moved.
    EXPECT_EQ(QTest::qWaitFor([&] { return pager->Position() > 0; }, autoScroll ? 3000 : 600),
              autoScroll);
    QCursor::setPos(Form->Widget()->mapToGlobal(QPoint(300, 230)));
    QTest::qWait(250);
    // The first 250 ms let a step already under way finish; the position must then hold still for
    // the second 250 ms.
    const int left = pager->Position();
    QTest::qWait(250);
    EXPECT_EQ(pager->Position(), left) << "stops once the mouse left";
  }
}

// With DragScroll a drag over an arrow scrolls the control on; without, it does not.
TEST_P(PageScrollers, DragScrollScrollsWhileADragIsOverAnArrow) {
  auto* pager = Add<TPageScroller>("Pager", 8, 8, 150, 150);
  pager->SetOrientation(GetParam().Orientation);
  auto* strip = new TPanel(Form);
  strip->SetBounds(0, 0, 2000, 2000);
  pager->SetControl(strip);
  auto* source = Add<TPanel>("Source", 200, 180, 60, 40);
  source->SetDragMode(dmAutomatic);
  Show();
  QToolButton* last = Button(pager, "orvLast");
  for (bool dragScroll : {false, true}) {
    SCOPED_TRACE(dragScroll);
    pager->SetPosition(0);
    pager->SetDragScroll(dragScroll);
    QWidget* w = source->Widget();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(5, 5));
    const QPoint over = last->mapToGlobal(last->rect().center());
    QCursor::setPos(over);
    for (int i = 0; i < 2; ++i) {
      // A pressed widget receives the mouse moves until the release, so the move goes to the
      // source, in its own coordinates, although the point lies over the arrow.
      QMouseEvent move(QEvent::MouseMove, QPointF(w->mapFromGlobal(over)), QPointF(over),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &move);
    }
    EXPECT_EQ(QTest::qWaitFor([&] { return pager->Position() > 0; }, dragScroll ? 3000 : 600),
              dragScroll);
    // The release ends this pass's drag before the next pass presses again.
    QTest::mouseRelease(w, Qt::LeftButton, {}, w->mapFromGlobal(over));
    QCursor::setPos(Form->Widget()->mapToGlobal(QPoint(300, 230)));
    QTest::qWait(150);
  }
}

// Position 40 and the strip's Left of -40 describe the same state, and must agree for the text to
// come back unchanged. The Control line names Strip before the object itself appears, so the
// reference can only be resolved once the child has been read.
const std::string PagerForm = DialogText("Pager", 120, 240,
    "  object Pager: TPageScroller\r\n"
    "    Left = 8\r\n"
    "    Top = 8\r\n"
    "    Width = 150\r\n"
    "    Height = 45\r\n"
    "    ButtonSize = 16\r\n"
    "    Control = Strip\r\n"
    "    Position = 40\r\n"
    "    TabOrder = 0\r\n"
    "    object Strip: TPanel\r\n"
    "      Left = -40\r\n"
    "      Top = 0\r\n"
    "      Width = 300\r\n"
    "      Height = 45\r\n"
    "      TabOrder = 0\r\n"
    "    end\r\n"
    "  end\r\n");

TEST(PageScrollerStreaming, TheScrolledControlAndPositionLoadAndWriteBack) {
  // The reader creates objects by class name, so the classes of both the scroller and the panel
  // are registered before the form is read.
  RegisterPageScroller();
  RegisterExtControls();
  TForm form(nullptr, 0);
  ReadForm(&form, QByteArray::fromStdString(PagerForm));
  auto* pager = As<TPageScroller>(form.FindComponent(QStringLiteral("Pager")));
  ASSERT_TRUE(pager);
  ASSERT_TRUE(pager->Control());
  EXPECT_EQ(pager->Control()->Name(), QStringLiteral("Strip"));
  EXPECT_EQ(pager->Position(), 40);
  EXPECT_EQ(pager->Control()->Left(), -40);
  // The whole text is compared, so a property that is lost, added or written in another order
  // fails the test.
  EXPECT_EQ(WriteFormText(&form).toStdString(), PagerForm);
}

}  // namespace
