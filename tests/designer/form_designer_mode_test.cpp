// Design mode: activation and what it restores, hidden and disabled controls, the form's
// window procedure, free notifications.

#include "form_designer_fixture.h"

#include "designer/design_overlay.h"
#include "designer/nonvisual_icons.h"
#include "platform/gui/menus.h"

#include <QMenu>

#include <QApplication>
#include <QWidget>

#include "tests/case_names.h"

namespace orv::test {

namespace {

// Stands for a program's own application handlers, which the designer has to call while active and
// put back afterwards. Idle sets Done to say that it wants no further idle calls.
struct TMessageCounter : TObject {
  int Messages = 0;
  int Idles = 0;
  void Message(TMsg&, bool&) { ++Messages; }
  void Idle(TObject*, bool& Done) {
    ++Idles;
    Done = true;
  }
};

}  // namespace

using DesignMode = DesignerFixture;

// A repeated activation must not save the handlers again: it would save the designer's own, and
// deactivation would then restore those instead of the program's. The handlers are installed while
// the designer is off so that the first activation finds them.
TEST_F(DesignMode, ActivationTwiceChangesNothingAndTheHandlersComeBack) {
  Designer->SetActive(false);
  TMessageCounter counter;
  Application->OnMessage = Bind<&TMessageCounter::Message>(&counter);
  Application->OnIdle = Bind<&TMessageCounter::Idle>(&counter);
  const TWndMethod formProc = Form->WindowProc;
  Designer->SetActive(true);
  Designer->SetActive(true);
  EXPECT_EQ(DesignerList().size(), 1u);
  EXPECT_NE(Form->WindowProc, formProc);
  // The handler installed before is called after the designer, for every message.
  Click(Button1, {5, 5});
  // A click is at least a press and a release, hence two messages or more.
  EXPECT_GE(counter.Messages, 2);
  bool done = false;
  // The idle step is called directly, so exactly one call can be expected of the chained handler.
  Designer->DesignIdle(nullptr, done);
  EXPECT_EQ(counter.Idles, 1);
  Designer->SetActive(false);
  Designer->SetActive(false);
  EXPECT_TRUE(DesignerList().empty());
  EXPECT_EQ(Application->OnMessage, TMessageEvent(Bind<&TMessageCounter::Message>(&counter)));
  EXPECT_EQ(Application->OnIdle, TIdleEvent(Bind<&TMessageCounter::Idle>(&counter)));
  EXPECT_EQ(Form->WindowProc, formProc);
  // The counter is a local object, so the application must let go of it before the test returns.
  Application->OnMessage = {};
  Application->OnIdle = {};
}

// Button3 lies on Panel1, so the pair of buttons shows that the state reaches nested controls and
// is taken back from them too.
TEST_F(DesignMode, ControlsAreInDesignStateOnlyWhileActive) {
  EXPECT_TRUE(Button1->ComponentState().Contains(csDesigning));
  EXPECT_TRUE(Button3->ComponentState().Contains(csDesigning));
  Designer->SetActive(false);
  EXPECT_FALSE(Button1->ComponentState().Contains(csDesigning));
  EXPECT_FALSE(Button3->ComponentState().Contains(csDesigning));
}

// The designer shows and enables the widgets for as long as it is active, so that the mouse can
// reach them. The checks look at the Qt widget because that is where the difference shows; after
// deactivation the widget is hidden or disabled again, as the control's properties ask.
TEST_F(DesignMode, HiddenAndDisabledControlsAreDesignable) {
  Designer->SetActive(false);
  Button2->SetVisible(false);
  Button1->SetEnabled(false);
  Designer->SetActive(true);
  QApplication::processEvents();
  EXPECT_TRUE(Button2->Widget()->isVisible());
  EXPECT_TRUE(Button1->Widget()->isEnabled());
  Click(Button2, {5, 5});
  EXPECT_EQ(Designer->Control(), Button2);
  Click(Button1, {5, 5});
  EXPECT_EQ(Designer->Control(), Button1);
  Designer->SetActive(false);
  EXPECT_FALSE(Button2->Widget()->isVisible());
  EXPECT_FALSE(Button1->Widget()->isEnabled());
}

TEST_F(DesignMode, ClicksDoNotReachTheControls) {
  int clicks = 0;
  struct TClickCounter : TObject {
    int* Count;
    void Clicked(TObject*) { ++*Count; }
  } counter;
  counter.Count = &clicks;
  Button1->OnClick = Bind<&TClickCounter::Clicked>(&counter);
  Click(Button1, {5, 5});
  EXPECT_EQ(clicks, 0);
  Designer->SetActive(false);
  // The same click at the same point as before, so only the designer's state can account for the
  // different count.
  Click(Button1, {5, 5});
  EXPECT_EQ(clicks, 1);
}

TEST_F(DesignMode, ACaptionClickDoesNotActivateTheForm) {
  // The low word of the parameter is the hit-test code, the high word the mouse message. The
  // answers are the Win32 values MA_NOACTIVATE (3) for the caption and MA_ACTIVATE (1) for the
  // client area.
  EXPECT_EQ(Form->Perform(WM_MOUSEACTIVATE, 0, MakeLong(HTCAPTION, WM_LBUTTONDOWN)), 3);
  EXPECT_EQ(Form->Perform(WM_MOUSEACTIVATE, 0, MakeLong(HTCLIENT, WM_LBUTTONDOWN)), 1);
  // The form never receives its activation while designed.
  struct TActivations : TObject {
    int Count = 0;
    void Activated(TObject*) { ++Count; }
  } activations;
  Form->OnActivate = Bind<&TActivations::Activated>(&activations);
  Form->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(activations.Count, 0);
}

TEST_F(DesignMode, MovingOrSizingTheFormMarksItModified) {
  EXPECT_FALSE(Designer->Modified());
  // The form is moved and widened directly, not through the designer, which has to notice the
  // change by itself.
  Form->SetBounds(Form->Left() + 10, Form->Top(), Form->Width() + 20, Form->Height());
  QApplication::processEvents();
  EXPECT_TRUE(Designer->Modified());
}

// The processor decides how the designer receives its messages, so it can be set only while
// inactive. The refusal must also leave the old value in place, which the last check confirms.
TEST_F(DesignMode, ChangingTheMessageProcessorWhileActiveFails) {
  try {
    Designer->SetMessageProcessor(mpHook);
    FAIL() << "no error";
  } catch (const EFormDesigner& e) {
    EXPECT_EQ(e.Message(), "Cannot change message processor when TAdvFormDesigner is active");
  }
  EXPECT_EQ(Designer->MessageProcessor(), mpEvent);
}

TEST_F(DesignMode, TheHookProcessorDesignsAsWell) {
  Designer->SetActive(false);
  Designer->SetMessageProcessor(mpHook);
  Designer->SetActive(true);
  Click(Button2, {5, 5});
  EXPECT_EQ(Designer->Control(), Button2);
  Designer->SetActive(false);
  EXPECT_TRUE(DesignerList().empty());
}

// The designer only refers to its popup menu and design control and does not own them. When one is
// freed from outside, the reference has to become null, or the next use would reach a deleted
// object.
TEST_F(DesignMode, FreedPartnersAreForgotten) {
  auto* menu = new TPopupMenu(nullptr);
  Designer->SetPopupMenu(menu);
  Designer->SetDesignControl(Panel1);
  Click(Button1, {5, 5});
  menu->Free();
  EXPECT_EQ(Designer->PopupMenu(), nullptr);
  Panel1->Free();
  Panel1 = nullptr;
  EXPECT_EQ(Designer->DesignControl(), nullptr);
  Button1->Free();
  EXPECT_EQ(Designer->ControlCount(), 0);
}

// This designer has no owner, so it outlives the form and the test frees it. Losing the form must
// both clear ParentForm and end the active state, since there is nothing left to design.
TEST_F(DesignMode, ADesignerGivenItsFormForgetsItWhenTheFormGoes) {
  auto* other = new TForm(nullptr, 0);
  other->Show();
  auto* designer = new TBaseAdvFormDesigner(nullptr);
  designer->SetParentForm(other);
  designer->SetActive(true);
  other->Free();
  EXPECT_EQ(designer->ParentForm(), nullptr);
  EXPECT_FALSE(designer->Active());
  designer->Free();
}

TEST_F(DesignMode, NonVisualComponentsShowAsIcons) {
  // The container stands in for the timer on the form and exists only while the designer is
  // active; the last check finds none.
  TComponentContainer* icon = Designer->FindComponentContainer(Timer1);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->BoundsRect(), Bounds(300, 200, 28, 28));
  // An icon stays 28 by 28 whatever its handles do.
  icon->SetBounds(300, 200, 60, 60);
  EXPECT_EQ(icon->Width(), 28);
  Designer->SetActive(false);
  EXPECT_EQ(Designer->FindComponentContainer(Timer1), nullptr);
}

}  // namespace orv::test

namespace orv::test {

// A control added after activation is not put into design state at once; the application's idle
// step does that. The same step removes a focus that a control got behind the designer's back,
// here set straight on the edit's widget.
TEST_F(DesignMode, TheIdleStepDesignsNewControlsAndTakesTheFocusAway) {
  auto* late = new TButton(Form);
  late->SetName(QStringLiteral("Late1"));
  late->SetParent(Form);
  late->SetBounds(250, 200, 60, 25);
  EXPECT_FALSE(late->ComponentState().Contains(csDesigning));
  Edit1->Widget()->setFocus();
  QApplication::processEvents();
  Application->Idle();
  EXPECT_TRUE(late->ComponentState().Contains(csDesigning));
  EXPECT_FALSE(Edit1->Widget()->hasFocus());
  EXPECT_EQ(Form->ActiveControl(), nullptr);
}

}  // namespace orv::test

namespace orv::test {

namespace {

// One way of making a designer: the suite runs its test once for each entry, and Make receives the
// form as owner.
struct TDesignerKind {
  const char* Name;
  TAdvCustomFormDesigner* (*Make)(TComponent* AOwner);
};
ORV_CASE_PRINTS_ITS_NAME(TDesignerKind)

class DesignedFormInsertion : public testing::TestWithParam<TDesignerKind> {};

// The designer hears of what is put on its form while no other component does: the design is
// modified, and a non-visual component gets its icon.
TEST_P(DesignedFormInsertion, MarksTheDesignModifiedAndGivesAnIcon) {
  RegisterStdControls();
  RegisterClasses({TTimer::StaticClass()});
  auto* form = new TForm(nullptr, 0);
  form->SetBounds(50, 50, 400, 300);
  auto* button = new TButton(form);
  button->SetParent(form);
  form->Show();
  QApplication::processEvents();
  TAdvCustomFormDesigner* designer = GetParam().Make(form);
  designer->SetActive(true);
  QApplication::processEvents();
  // Activation and the events after it may have marked the design, so the flag is cleared to let
  // the next check speak for the insertion alone.
  designer->SetModified(false);
  auto* timer = new TTimer(form);
  timer->SetEnabled(false);
  // Checked before any events run: the mark is set during the insertion itself, while the icon is
  // looked for only after events have been processed.
  EXPECT_TRUE(designer->Modified());
  QApplication::processEvents();
  EXPECT_NE(designer->FindComponentContainer(timer), nullptr);
  // Cleared again so that the button's insertion is measured apart from the timer's.
  designer->SetModified(false);
  auto* late = new TButton(form);
  late->SetParent(form);
  EXPECT_TRUE(designer->Modified());
  designer->SetActive(false);
  // The form owns the designer, the button, the timer and the late button, so this frees them all.
  form->Free();
}

const TDesignerKind DesignerKinds[] = {
    {"base designer", [](TComponent* o) -> TAdvCustomFormDesigner* {
       return new TBaseAdvFormDesigner(o);
     }},
    {"derived designer", [](TComponent* o) -> TAdvCustomFormDesigner* {
       return new TRecordingDesigner(o);
     }},
};
INSTANTIATE_TEST_SUITE_P(Kinds, DesignedFormInsertion, testing::ValuesIn(DesignerKinds),
                         test::CaseName());

}  // namespace

}  // namespace orv::test
