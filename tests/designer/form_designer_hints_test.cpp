// Hints of the form designer, the keyboard gate of protected controls, the designer's click.

#include "form_designer_fixture.h"

#include "platform/classes/strings.h"
#include "platform/gui/hints.h"

#include <QApplication>
#include <QTest>

namespace orv::test {

using DesignerHints = DesignerFixture;

// Hovering and the wait are both real: the move carries no button, so it cannot be taken for a
// drag, and the hint may only appear once the pause has run out.
TEST_F(DesignerHints, AComponentHintShowsAfterThePause) {
  const int pause = Application->HintPause();
  // The pause belongs to the application and outlives the test, so the old value is put back
  // below. At 20 it ends well inside the 120 ms wait.
  Application->SetHintPause(20);
  Designer->SetShowComponentHint(true);
  MouseMove(Button1, {5, 5}, {}, Qt::NoButton);
  EXPECT_FALSE(Designer->HintWindow()->Active());
  QTest::qWait(120);
  EXPECT_TRUE(Designer->HintWindow()->Active());
  EXPECT_EQ(Designer->HintWindow()->Caption(), "Button1: TButton");
  Application->SetHintPause(pause);
  // Switching the option off also takes down a hint that is already showing.
  Designer->SetShowComponentHint(false);
  EXPECT_FALSE(Designer->HintWindow()->Active());
}

TEST_F(DesignerHints, TheHintTextsComeFromTheEvents) {
  EXPECT_EQ(Designer->GetComponentHint(Timer1), "Timer1: TTimer");
  EXPECT_EQ(Designer->GetComponentHint(nullptr), "");
  EXPECT_EQ(Designer->GetComponentCaption(nullptr), "[none]");
  // Without a name the caption falls back to the class name alone.
  Timer1->SetName(String());
  EXPECT_EQ(Designer->GetComponentCaption(Timer1), "TTimer");
}

TEST_F(DesignerHints, DraggingShowsThePositionAndResizingTheSize) {
  Click(Button1, {5, 5});
  MousePress(Button1, {5, 5});
  MouseMove(Button1, {6, 6});
  // Measured from the press at (5, 5) this is 10 right and 20 down, so Button1 goes from (10, 10)
  // to the "20, 30" of the hint.
  MouseMove(Button1, {15, 25});
  EXPECT_EQ(Designer->HintWindow()->Caption(), "20, 30");
  MouseRelease(Button1, {15, 25});
  EXPECT_FALSE(Designer->HintWindow()->Active());
  TGrabHandle* corner = Designer->GrabHandles()->Item(gpRightBottom);
  MousePress(corner, {2, 2});
  MouseMove(corner, {3, 3});
  // The corner is pulled by 10 and 5 from the press at (2, 2): 75 x 25 becomes 85 x 30.
  MouseMove(corner, {12, 7});
  EXPECT_EQ(Designer->HintWindow()->Caption(), "85 x 30");
  MouseRelease(corner, {12, 7});
}

TEST_F(DesignerHints, WithoutMoveSizeHintsNoneShows) {
  Designer->SetShowMoveSizeHint(false);
  Click(Button1, {5, 5});
  MousePress(Button1, {5, 5});
  MouseMove(Button1, {6, 6});
  MouseMove(Button1, {15, 25});
  EXPECT_FALSE(Designer->HintWindow()->Active());
  MouseRelease(Button1, {15, 25});
}

TEST_F(DesignerHints, KeysTypedIntoALockedKeyboardProtectedControlReachIt) {
  Designer->ProtectedControls()->Add(QStringLiteral("Edit1"));
  Designer->SetProtectMode(pmLockKeyboard);
  Edit1->SetText(String());
  Edit1->SetFocus();
  QApplication::processEvents();
  Key(Edit1, Qt::Key_A);
  // Ctrl+Right would move a selected control by a pixel; here the edit gets the key, so its Left
  // stays 10.
  Key(Edit1, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(Edit1->Text(), "a");
  EXPECT_EQ(Edit1->Left(), 10);
}

TEST_F(DesignerHints, ALeftPressPostsTheDesignersClick) {
  struct TClicks : TObject {
    int Count = 0;
    void Message(TMsg& Msg, bool&) {
      if (Msg.message == WM_DESIGNERCLICK) ++Count;
    }
  } clicks;
  Designer->OnMessage = Bind<&TClicks::Message>(&clicks);
  Designer->SetActive(false);
  // Posted messages go through the application's look too; the designer's own OnMessage only
  // sees them while it is locked, so count at the application.
  Application->OnMessage = Bind<&TClicks::Message>(&clicks);
  Designer->SetActive(true);
  Click(Button1, {5, 5});
  QApplication::processEvents();
  EXPECT_GE(clicks.Count, 1);
  // Deactivation restores the handler found at activation, so the clearing must come after it.
  // Otherwise the application would keep a handler bound to the local object.
  Designer->SetActive(false);
  Application->OnMessage = {};
}

}  // namespace orv::test
