// The application's hint: it follows the mouse from one control to the next, and goes when the
// mouse leaves its control, a button goes down, or another window comes up.

#include "tests/gui/control_fixtures.h"

#include "platform/gui/actions.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/hints.h"
#include "platform/gui/shortcuts.h"
#include "platform/rtl/scope_guard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace orv::test {
namespace {

class Hints : public FormFixture {
protected:
  Hints() : FormFixture(300, 200) {}
  void SetUp() override {
    FormFixture::SetUp();
    // Away from the pointer, which stays where it is: the hint window coming up must not find
    // it over the form (the application's hint would follow it there).
    Form->SetBounds(200, 200, Form->Width(), Form->Height());
    First = Add<TPanel>("First", 10, 10, 100, 100);
    First->SetHint(QStringLiteral("First panel"));
    First->SetShowHint(true);
    Second = Add<TPanel>("Second", 150, 10, 100, 100);
    Second->SetHint(QStringLiteral("Second panel|Where the second part goes"));
    Second->SetShowHint(true);
    Application->SetHintShortPause(0);
  }
  void TearDown() override {
    Application->HideHint();
    FormFixture::TearDown();
  }
  // A move over the form as the widget under the mouse sees it.
  void MoveTo(TWinControl* Over, int X, int Y) {
    QWidget* w = Over->Widget();
    const QPoint p(X - Over->Left(), Y - Over->Top());
    QMouseEvent move(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
  }
  bool Showing() const {
    return Application->HintWindow() && Application->HintWindow()->Active();
  }
  String Shown() const { return Application->HintWindow()->Caption(); }

  TPanel* First = nullptr;
  TPanel* Second = nullptr;
};

TEST_F(Hints, TheHintFollowsTheMouseToTheNextControl) {
  Show();
  ASSERT_TRUE(Application->ShowHintFor(First, First->ClientToScreen({20, 20})));
  ASSERT_TRUE(Showing());
  EXPECT_EQ(Shown(), "First panel");
  MoveTo(First, 60, 60);  // still inside: the hint stays
  EXPECT_TRUE(Showing());
  MoveTo(Second, 170, 40);
  EXPECT_FALSE(Showing());
  for (int i = 0; i < 200 && !Showing(); ++i) QTest::qWait(10);
  ASSERT_TRUE(Showing());
  EXPECT_EQ(Shown(), "Second panel");
  EXPECT_EQ(Application->Hint(), "Where the second part goes");
}

TEST_F(Hints, AButtonGoingDownHidesTheHint) {
  Show();
  ASSERT_TRUE(Application->ShowHintFor(First, First->ClientToScreen({20, 20})));
  QTest::mousePress(First->Widget(), Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_FALSE(Showing());
  QTest::mouseRelease(First->Widget(), Qt::LeftButton, {}, QPoint(20, 20));
}

TEST_F(Hints, LeavingForAPlaceWithoutAHintLeavesNone) {
  Show();
  ASSERT_TRUE(Application->ShowHintFor(First, First->ClientToScreen({20, 20})));
  Second->SetShowHint(false);
  MoveTo(Second, 170, 40);
  QTest::qWait(20);
  EXPECT_FALSE(Showing());
}

// The hint of the control the mouse came onto shows once the mouse has been there for
// HintPause, whether that is shorter or longer than the platform's own pause for a tool-tip.
TEST_F(Hints, TheHintWaitsForHintPause) {
  Show();
  const int old = Application->HintPause();
  const auto restore = ScopeExit([old] { Application->SetHintPause(old); });
  Application->SetHintPause(150);
  MoveTo(First, 30, 30);
  EXPECT_TRUE(Application->HintPauseRunning());
  // The platform asking for the tool-tip early shows nothing before the pause is over.
  QHelpEvent early(QEvent::ToolTip, QPoint(20, 20), First->Widget()->mapToGlobal(QPoint(20, 20)));
  QApplication::sendEvent(First->Widget(), &early);
  EXPECT_FALSE(Showing());
  QTest::qWait(60);
  EXPECT_FALSE(Showing());
  for (int i = 0; i < 100 && !Showing(); ++i) QTest::qWait(10);
  ASSERT_TRUE(Showing());
  EXPECT_EQ(Shown(), "First panel");
  // A button going down before the pause is over keeps the hint away.
  Application->HideHint();
  MoveTo(Second, 170, 40);
  QTest::mousePress(Second->Widget(), Qt::LeftButton, {}, QPoint(20, 30));
  QTest::mouseRelease(Second->Widget(), Qt::LeftButton, {}, QPoint(20, 30));
  QTest::qWait(250);
  EXPECT_FALSE(Showing());
}

// A tool-tip stands above every window: it goes when its window loses the activation or a
// modal window starts, so that it never covers the window that came up (a message box).
TEST_F(Hints, TheHintGoesWhenAnotherWindowTakesTheActivation) {
  Show();
  ASSERT_TRUE(Application->ShowHintFor(First, First->ClientToScreen({20, 20})));
  ASSERT_TRUE(Showing());
  TForm other(nullptr, 0);
  other.SetBounds(400, 0, 100, 100);
  other.Show();
  for (int i = 0; i < 100 && !other.Active(); ++i) QTest::qWait(10);
  ASSERT_TRUE(other.Active());
  EXPECT_FALSE(Showing());
}

TEST_F(Hints, TheHintGoesWhenAModalWindowStarts) {
  Show();
  ASSERT_TRUE(Application->ShowHintFor(First, First->ClientToScreen({20, 20})));
  ASSERT_TRUE(Showing());
  TForm modal(nullptr, 0);
  modal.SetBounds(400, 0, 100, 100);
  bool showingUnderModal = true;
  QTimer::singleShot(0, [&] {
    showingUnderModal = Showing();
    modal.SetModalResult(mrOk);
  });
  modal.ShowModal();
  EXPECT_FALSE(showingUnderModal);
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

// HintShortCuts adds the shortcut of the control's action to the hint it shows.
class HintShortCuts : public Hints, public ::testing::WithParamInterface<bool> {};

TEST_P(HintShortCuts, AddTheActionsShortcutToTheHint) {
  const bool add = GetParam();
  auto* action = new TAction(Form);
  action->SetHint(QStringLiteral("Save"));
  action->SetShortCut(ShortCut('S', TShiftState{ssCtrl}));
  First->SetAction(action);
  const bool old = Application->HintShortCuts();
  Application->SetHintShortCuts(add);
  Show();
  ASSERT_TRUE(Application->ShowHintFor(First, First->ClientToScreen({20, 20})));
  Application->SetHintShortCuts(old);
  EXPECT_EQ(Shown(), add ? "Save (Ctrl+S)" : "Save");
}

INSTANTIATE_TEST_SUITE_P(Setting, HintShortCuts, ::testing::Bool());

}  // namespace
}  // namespace orv::test
