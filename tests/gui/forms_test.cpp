// Forms: the modal loop, the closing protocol with its close actions, the events of a form's
// life, the application's message loop, and the screen.

#include "tests/gui/control_fixtures.h"

#include "platform/gui/stdctrls.h"
#include "platform/rtl/exceptions.h"

#include <QApplication>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Runs forms through showing, modal loops, closing, scrolling and destruction, and checks the
// events and the state they leave behind. The handlers of this object add a word to Log as they
// are called, so a test compares one list to check both which events came and in what order.
// AllowClose and Action are the answers the closing handlers give, and a test changes them between
// steps. Application and Screen are shared by the tests, so a handler set there has to be taken
// off again and form counts are compared with a starting value.
struct TFormEvents : TObject {
  std::vector<String> Log;
  bool AllowClose = true;
  TCloseAction Action = caHide;
  // Needed only by OkClick, which uses it unchecked, so it must be set before that handler is
  // bound to a control.
  TCustomForm* Form = nullptr;
  void Create(TObject*) { Log.push_back(QStringLiteral("create")); }
  void Show(TObject*) { Log.push_back(QStringLiteral("show")); }
  void Hide(TObject*) { Log.push_back(QStringLiteral("hide")); }
  void Activate(TObject*) { Log.push_back(QStringLiteral("activate")); }
  void Resize(TObject*) { Log.push_back(QStringLiteral("resize")); }
  void Paint(TObject*) { Log.push_back(QStringLiteral("paint")); }
  void Destroy(TObject*) { Log.push_back(QStringLiteral("destroy")); }
  void CloseQuery(TObject*, bool& CanClose) {
    Log.push_back(QStringLiteral("closequery"));
    CanClose = AllowClose;
  }
  // Logs the action the form proposes before replacing it with the test's own. That is why the log
  // reads "close 1" even when Action is caFree.
  void Close(TObject*, TCloseAction& A) {
    Log.push_back(QStringLiteral("close %1").arg(int(A)));
    A = Action;
  }
  void OkClick(TObject*) { Form->SetModalResult(mrOk); }
  // Terminate is what lets Run return in the test that has no main form to close.
  void Idle(TObject*, bool& Done) {
    Log.push_back(QStringLiteral("idle"));
    Done = true;
    Application->Terminate();
  }
};

}  // namespace

TEST(Forms, ShowModalReturnsTheResultAButtonClickSets) {
  auto* form = new TForm(nullptr, 0);
  form->SetBounds(0, 0, 300, 200);
  auto* ok = new TTestPanel(form);
  ok->SetBounds(10, 10, 80, 25);
  ok->SetParent(form);
  TFormEvents events;
  events.Form = form;
  ok->OnClick = Bind<&TFormEvents::OkClick>(&events);
  form->OnClose = Bind<&TFormEvents::Close>(&events);
  bool wasModal = false;
  int modalLevel = 0;
  // ShowModal does not return until the form closes, so the click has to be queued beforehand and
  // runs inside the modal loop. What it sees is kept in variables and checked afterwards.
  QTimer::singleShot(20, [&] {
    wasModal = form->FormState().Contains(fsModal) && form->Visible();
    modalLevel = Application->ModalLevel();
    QTest::mouseClick(ok->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_TRUE(wasModal);
  EXPECT_EQ(modalLevel, 1);
  EXPECT_EQ(Application->ModalLevel(), 0);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->FormState().Contains(fsModal));
  // Setting a modal result goes through OnClose as well, just as Close does.
  EXPECT_EQ(events.Log, (std::vector<String>{QStringLiteral("close 1")}));
  // Close on a modal form answers mrCancel; a shown form cannot be made modal.
  QTimer::singleShot(20, [&] { form->Close(); });
  EXPECT_EQ(form->ShowModal(), mrCancel);
  form->Show();
  // The form is still visible from the Show above, which is what makes ShowModal refuse.
  EXPECT_THROW(form->ShowModal(), EInvalidOperation);
  form->Free();
}

TEST(Forms, OnCloseQueryKeepsTheFormOpen) {
  TForm form(nullptr, 0);
  TFormEvents events;
  form.OnCloseQuery = Bind<&TFormEvents::CloseQuery>(&events);
  form.OnClose = Bind<&TFormEvents::Close>(&events);
  form.Show();
  events.AllowClose = false;
  form.Close();
  EXPECT_TRUE(form.Visible());
  EXPECT_TRUE(form.Widget()->isVisible());
  EXPECT_EQ(events.Log, (std::vector<String>{QStringLiteral("closequery")}));
  // The window's own close button asks the same.
  form.Widget()->close();
  EXPECT_TRUE(form.Visible());
  events.AllowClose = true;
  form.Widget()->close();
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(form.Widget()->isVisible());
  // In a modal loop a refused close keeps the loop running.
  events.Log.clear();
  events.AllowClose = false;
  // The first tick sets mrAbort while closing is refused, so the loop goes on. The second allows
  // it and sets the result again, which gives two closequery entries but a single close.
  int tries = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (++tries == 2) events.AllowClose = true;
    form.SetModalResult(mrAbort);
  });
  timer.start(10);
  EXPECT_EQ(form.ShowModal(), mrAbort);
  EXPECT_EQ(tries, 2);
  EXPECT_EQ(events.Log, (std::vector<String>{QStringLiteral("closequery"),
                                              QStringLiteral("closequery"),
                                              QStringLiteral("close 1")}));
}

TEST(Forms, CaFreeFreesTheFormOnceItsMessagesAreDone) {
  // Made with new because caFree destroys the form; one on the stack would be destroyed twice.
  auto* form = new TForm(nullptr, 0);
  TFormEvents events;
  events.Action = caFree;
  form->OnClose = Bind<&TFormEvents::Close>(&events);
  form->OnDestroy = Bind<&TFormEvents::Destroy>(&events);
  form->Show();
  // The handles are taken while the form lives. Afterwards the pointer may dangle, but looking up
  // a handle can still tell that the object is gone.
  const int handle = ObjectToHandle(form);
  const HWND window = form->Handle();
  form->Close();
  EXPECT_EQ(HandleToObject(handle), form);  // still there: freed from the message loop
  // The release waits in the message queue, so the form goes only when messages are handled here.
  Application->ProcessMessages();
  EXPECT_EQ(HandleToObject(handle), nullptr);
  EXPECT_EQ(FindControl(window), nullptr);
  EXPECT_EQ(events.Log, (std::vector<String>{QStringLiteral("close 1"), QStringLiteral("destroy")}));
  // caNone keeps it, caMinimize minimizes it.
  TForm other(nullptr, 0);
  other.OnClose = Bind<&TFormEvents::Close>(&events);
  other.Show();
  events.Action = caNone;
  other.Close();
  EXPECT_TRUE(other.Visible());
  events.Action = caMinimize;
  other.Close();
  EXPECT_EQ(other.WindowState(), wsMinimized);
}

TEST(Forms, LifeEventsComeInThePlatformsOrder) {
  TFormEvents events;
  struct TEventForm : TForm {
    explicit TEventForm(TFormEvents* e) : TForm(nullptr, 0) {
      // Bound after TForm's own constructor has run, so the create event can only come later; the
      // test calls AfterConstruction itself for that.
      OnCreate = Bind<&TFormEvents::Create>(e);
    }
  };
  // The log is declared before the form and so outlives it, which keeps the bound handlers valid
  // while the form is destroyed.
  TEventForm form(&events);
  form.AfterConstruction();
  form.OnShow = Bind<&TFormEvents::Show>(&events);
  form.OnActivate = Bind<&TFormEvents::Activate>(&events);
  form.OnResize = Bind<&TFormEvents::Resize>(&events);
  form.OnPaint = Bind<&TFormEvents::Paint>(&events);
  form.OnHide = Bind<&TFormEvents::Hide>(&events);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  QCoreApplication::processEvents();
  form.SetBounds(form.Left(), form.Top(), 350, 250);
  form.Hide();
  // Stops the test before the indexed reads below if too few events came.
  ASSERT_GE(events.Log.size(), 4u);
  EXPECT_EQ(events.Log.front(), QStringLiteral("create"));
  EXPECT_EQ(events.Log[1], QStringLiteral("show"));
  EXPECT_EQ(events.Log.back(), QStringLiteral("hide"));
  // Paint, resize and activate may come several times or in varying order, so only their presence
  // is checked, while create, show and hide have fixed places.
  auto has = [&](const char* e) {
    return std::count(events.Log.begin(), events.Log.end(), QString::fromLatin1(e)) > 0;
  };
  EXPECT_TRUE(has("paint"));
  EXPECT_TRUE(has("resize"));
  EXPECT_TRUE(has("activate"));
}

TEST(Forms, PositionAndBorderStyleShapeTheWindow) {
  TForm form(nullptr, 0);
  form.SetBounds(0, 0, 200, 100);
  form.SetPosition(poScreenCenter);
  form.SetBorderStyle(bsDialog);
  form.SetCaption(QStringLiteral("Dialog"));
  form.Show();
  const TRect area = Screen->WorkAreaRect();
  // The form is centred in the work area, not on the whole screen. With a work area 1000 wide
  // starting at 0, a form 200 wide gets Left = 400.
  EXPECT_EQ(form.Left(), area.Left + (area.Width() - 200) / 2);
  EXPECT_EQ(form.Top(), area.Top + (area.Height() - 100) / 2);
  EXPECT_EQ(form.Widget()->windowTitle(), QStringLiteral("Dialog"));
  EXPECT_TRUE(form.Widget()->windowFlags() & Qt::Dialog);
  // Changed while the form is shown, so the new style has to reach the existing window's flags.
  form.SetFormStyle(fsStayOnTop);
  EXPECT_TRUE(form.Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(Forms, RunHandlesMessagesUntilTerminateAndIdleRunsWhenThereAreNone) {
  TFormEvents events;
  Application->OnIdle = Bind<&TFormEvents::Idle>(&events);
  Application->Run();  // no main form: the idle handler ends the loop
  // The handler points at a local object, so it must be cleared before the test ends.
  Application->OnIdle = {};
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(events.Log.empty());
  EXPECT_EQ(events.Log.front(), QStringLiteral("idle"));
}

TEST(Forms, ScreenKnowsTheFormsAndTheMonitors) {
  // Forms from elsewhere may already be listed, so the counts below are relative to this one.
  const int before = Screen->FormCount();
  auto* a = new TForm(nullptr, 0);
  auto* b = new TForm(nullptr, 0);
  EXPECT_EQ(Screen->FormCount(), before + 2);
  b->Show();
  EXPECT_EQ(Screen->ActiveCustomForm(), b);
  EXPECT_EQ(Screen->CustomForms(0), b);  // the active form comes first
  b->Free();
  EXPECT_EQ(Screen->FormCount(), before + 1);
  EXPECT_NE(Screen->ActiveCustomForm(), b);
  a->Free();
  EXPECT_GE(Screen->MonitorCount(), 1);
  EXPECT_TRUE(Screen->PrimaryMonitor()->Primary());
  EXPECT_GT(Screen->Width(), 0);
  TRect work = Screen->WorkAreaRect();
  TRect inside;
  EXPECT_TRUE(IntersectRect(inside, work, Screen->DesktopRect()));
  // With mdNull a point outside the monitors gives null and not the nearest monitor.
  EXPECT_EQ(Screen->MonitorFromPoint({-100000, -100000}, mdNull), nullptr);
  EXPECT_EQ(Screen->PixelsPerInch(), 96);
  EXPECT_FALSE(Screen->Fonts()->Count() == 0);
  EXPECT_THROW(Screen->CustomForms(1000), EListError);
}

TEST(Forms, AFormFreedWithAFocusedControlIsNoLongerActive) {
  // Freeing the focused button moves the focus to its sibling while the form is being
  // destroyed; the screen must not take the dying form back as its active form.
  auto* form = new TForm(nullptr, 0);
  for (int i = 0; i < 2; ++i) {
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(10 + 110 * i, 10, 100, 30);
  }
  form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
  // Focus goes to the first button, so that destroying it leaves a sibling that could take the
  // focus.
  static_cast<TWinControl*>(form->Controls(0))->SetFocus();
  ASSERT_EQ(Screen->ActiveCustomForm(), form);
  delete form;
  EXPECT_EQ(Screen->ActiveCustomForm(), nullptr);
  EXPECT_EQ(Screen->FocusedForm(), nullptr);
}

TEST(Forms, ScrollBoxScrollsItsChildrenWithItsOwnScrollBars) {
  TForm form(nullptr, 0);
  form.SetBounds(0, 0, 300, 300);
  auto* box = new TScrollBox(&form);
  box->SetBounds(0, 0, 200, 150);
  box->SetParent(&form);
  auto* far = new TTestPanel(&form);
  far->SetBounds(10, 400, 50, 50);
  // The box is the parent and the form the owner: the panel scrolls with the box but is freed with
  // the form.
  far->SetParent(box);
  form.Show();
  EXPECT_TRUE(box->VertScrollBar()->IsScrollBarVisible());
  // The panel ends at 10 + 50 = 60, well within the box's width.
  EXPECT_FALSE(box->HorzScrollBar()->IsScrollBarVisible());
  EXPECT_LT(box->ClientWidth(), 200);  // the vertical bar narrows the client area
  int minPos = -1, maxPos = -1;
  EXPECT_TRUE(GetScrollRange(box->Handle(), SB_VERT, minPos, maxPos));
  // The content ends at 400 + 50 = 450, and the range counts from 0, so its last position is 449.
  EXPECT_EQ(maxPos, 449);
  // A scroll message moves the children.
  box->Perform(WM_VSCROLL, MakeLong(SB_THUMBPOSITION, 100), 0);
  EXPECT_EQ(box->VertScrollBar()->Position(), 100);
  // Children are really moved: 400 less the scroll position of 100.
  EXPECT_EQ(far->Top(), 300);
  EXPECT_EQ(GetScrollPos(box->Handle(), SB_VERT), 100);
  box->ScrollInView(far);
  // Scrolls only as far as needed, so the control's bottom edge meets the bottom of the view.
  EXPECT_EQ(far->Top() + far->Height(), box->ClientHeight());
  box->Perform(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(far->Top(), 400);
  // With a margin the control stands that far inside; one taller than the view shows its top.
  auto* further = new TTestPanel(&form);
  // Content reaching down to 750 leaves room to scroll past the lower edge of the other panel by
  // the margin.
  further->SetBounds(10, 700, 50, 50);
  further->SetParent(box);
  box->VertScrollBar()->SetMargin(8);
  box->ScrollInView(far);
  EXPECT_EQ(far->Top() + far->Height() + 8, box->ClientHeight());
  box->Perform(WM_VSCROLL, SB_TOP, 0);
  // At 200 the panel is taller than the view of a box 150 high, so its top edge is shown, 8 below
  // the view's top.
  far->SetHeight(200);
  box->ScrollInView(far);
  EXPECT_EQ(far->Top(), 8);
}

TEST(Forms, CaretBlinksAtItsPlaceInItsWindow) {
  TForm form(nullptr, 0);
  auto* panel = new TTestPanel(&form);
  panel->SetParent(&form);
  form.Show();
  EXPECT_FALSE(ShowCaret(panel->Handle()));  // none yet
  ASSERT_TRUE(CreateCaret(panel->Handle(), 2, 14));
  EXPECT_FALSE(CaretVisibleNow());  // a new caret starts hidden
  EXPECT_TRUE(SetCaretPos(30, 5));
  EXPECT_TRUE(ShowCaret(panel->Handle()));
  EXPECT_TRUE(CaretVisibleNow());
  TPoint p;
  EXPECT_TRUE(GetCaretPos(p));
  EXPECT_EQ(p, Point(30, 5));
  panel->SetColor(clWhite);
  const QImage on = Snapshot(&form);
  // The caret is 2 wide and covers x = 30 and 31, so 30 is inverted and 33 keeps the panel's
  // white. The snapshot follows ShowCaret at once, while the caret is in its visible phase.
  EXPECT_EQ(PixelColor(on, 30, 5), 0x000000);  // white inverted
  EXPECT_EQ(PixelColor(on, 33, 5), 0xFFFFFF);
  EXPECT_TRUE(HideCaret(panel->Handle()));
  EXPECT_FALSE(CaretVisibleNow());
  const QImage off = Snapshot(&form);
  EXPECT_EQ(PixelColor(off, 30, 5), 0xFFFFFF);
  EXPECT_TRUE(DestroyCaret());
  // The first call removed the caret, so there is none left to destroy.
  EXPECT_FALSE(DestroyCaret());
}

TEST(Forms, TimerFiresItsHandlerOnTheGuiThread) {
  TTimer timer(nullptr);
  int ticks = 0;
  struct TTick : TObject {
    int* Ticks;
    TTimer* Timer;
    void Tick(TObject*) {
      // Turning the timer off from its own handler must stop further ticks, so the count stays at
      // exactly 3.
      if (++*Ticks == 3) Timer->SetEnabled(false);
    }
  } tick;
  tick.Ticks = &ticks;
  tick.Timer = &timer;
  timer.SetInterval(5);
  timer.SetOnTimer(Bind<&TTick::Tick>(&tick));
  QElapsedTimer clock;
  // The time limit of 5 seconds ends the wait if the timer does not fire. Each pass waits at most
  // 20 ms for events, so Enabled and the clock are looked at regularly.
  clock.start();
  while (timer.Enabled() && clock.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  EXPECT_EQ(ticks, 3);
}
