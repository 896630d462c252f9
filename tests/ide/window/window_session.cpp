/*
 * Plays a user against the IDE program inside the test process. Run opens the window and blocks
 * until it closes, while the application's idle handler takes queued steps one at a time and a 5
 * ms timer answers modal forms. Message, input, file and find dialogs go to a rule-driven provider
 * instead, which logs each one. The fixture installs that provider before it builds the program
 * and puts the old one back last. The menu helpers click real window coordinates, so input can be
 * blocked or lose focus as a user's can.
 */
#include "tests/ide/window/window_session.h"

#include "ide/ide_dialog.h"
#include "ide/ide_editor_form.h"
#include "ide/ide_engine.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "platform/rtl/filenames.h"
#include "tests/ide/window/window_user.h"
#include "tools/ide/ide_program.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace orv::idetest {

const char* AnswerName(TUserAnswer AAnswer) {
  switch (AAnswer) {
    case TUserAnswer::Yes: return "Yes";
    case TUserAnswer::No: return "No";
    case TUserAnswer::Cancel: return "Cancel";
  }
  return "";
}

// ---- TRuleDialogs --------------------------------------------------------------------------

TModalResult TRuleDialogs::MessageDlg(const TMessageRequest& Request) {
  if (WhenAsked) WhenAsked();
  // A held box ends in mrOk whatever buttons it asked for, and leaves Rule, Errors and Cancelled
  // out of it. ShowModal blocks here, so UserAnswers has to pick this form; otherwise
  // AnswerModalForms answers it on its next tick.
  if (Hold && Hold(Request)) {
    Asked << QStringLiteral("held: %1").arg(Request.Text);
    // Modal as the real box is: the windows behind it get no input while it shows.
    TForm box(nullptr);
    box.SetCaption(QString::fromLatin1(HeldCaption));
    box.SetBounds(0, 0, 240, 80);
    box.ShowModal();
    return mrOk;
  }
  if (Request.DlgType == mtError) Errors << Request.Text;
  const TMsgDlgButtons& buttons = Request.Buttons;
  // OK is the starting choice, then Yes, and the rule overrides it only with a button the box has.
  // With Yes, No and Cancel under the No rule, mbYes becomes mbNo; with OK and Cancel under No,
  // mbOK stays.
  TMsgDlgBtn button = buttons.Contains(mbOK) || buttons.Empty() ? mbOK : mbYes;
  if (Rule == TUserAnswer::Yes && buttons.Contains(mbYes)) button = mbYes;
  if (Rule == TUserAnswer::No && buttons.Contains(mbNo)) button = mbNo;
  if (Rule == TUserAnswer::Cancel) {
    if (buttons.Contains(mbCancel)) button = mbCancel;
    else if (buttons.Contains(mbNo)) button = mbNo;
  }
  // Reached by a box that has neither OK nor Yes and nothing the rule asks for: its own default is
  // pressed, so the answer is a button it offered.
  if (!buttons.Empty() && !buttons.Contains(button)) button = Request.DefaultButton;
  if (button == mbCancel) Cancelled = true;
  Asked << QStringLiteral("message: %1: %2 [%3]")
               .arg(Request.Caption, Request.Text, ButtonCaption(button).remove(u'&'));
  return ModalResultOf(button);
}

// Nothing is written to the request, so an accepted query hands back the value it came with.
bool TRuleDialogs::InputQuery(TInputRequest& Request) {
  if (WhenAsked) WhenAsked();
  const bool accept = Rule != TUserAnswer::Cancel;
  Cancelled = Cancelled || !accept;
  Asked << QStringLiteral("input: %1 [%2]")
               .arg(Request.Caption, QString::fromLatin1(accept ? "OK" : "Cancel"));
  return accept;
}

bool TRuleDialogs::SelectFile(TFileRequest& Request) {
  if (WhenAsked) WhenAsked();
  bool accept = Rule != TUserAnswer::Cancel;
  // A save dialog that keeps coming back would hold the command for ever.
  if (Request.Save && ++FSaveDialogs > 8) accept = false;
  // A refusal forced by the save limit counts as a cancel too. The count is never reset: under Yes
  // or No the first eight save dialogs are accepted, the ninth and later ones refused.
  Cancelled = Cancelled || !accept;
  Asked << QStringLiteral("file: %1 [%2]")
               .arg(Request.Title, QString::fromLatin1(accept ? "OK" : "Cancel"));
  if (!accept) return false;
  if (Request.Save) {
    // Only the name part of the offer is kept and the folder is replaced, so saves land in the
    // session's folder. With nothing offered and a default extension of psc the name is Saved.psc.
    const String offered =
        Request.FileNames.isEmpty() ? String() : ExtractFileName(Request.FileNames.first());
    Request.FileNames = {FFolder + u'/' +
                         (offered.isEmpty() ? QStringLiteral("Saved.") + Request.DefaultExt
                                            : offered)};
    return true;
  }
  const auto file = OpenFiles.find(Request.Title);
  // A title without an entry in OpenFiles chooses no file: the caller gets false, and Cancelled
  // stays as it was.
  if (file == OpenFiles.end()) return false;
  Request.FileNames = {file->second};
  return true;
}

// Yes and No search for a word every unit has (and replace it with itself); Cancel closes.
bool TRuleDialogs::ShowFind(TFindDialog* Dialog) {
  auto* replace = Is<TReplaceDialog>(Dialog);
  const bool search = Rule != TUserAnswer::Cancel;
  Asked << QStringLiteral("%1 [%2]").arg(QString::fromLatin1(replace ? "replace" : "find"),
                                         QString::fromLatin1(search ? "search" : "close"));
  if (!search) return true;
  // The search or replace runs inside this call, before the caller learns that the dialog was
  // shown.
  Dialog->SetFindText(QStringLiteral("begin"));
  if (replace) {
    replace->SetReplaceText(QStringLiteral("begin"));
    replace->SetOptions(TFindOptions{frDown, frReplaceAll});
    replace->DoReplace();
  } else {
    Dialog->DoFind();
  }
  return true;
}

// ShowFind leaves no dialog up, so there is nothing to close.
void TRuleDialogs::CloseFind(TFindDialog*) {}

// ---- TUserSession --------------------------------------------------------------------------

namespace {

// Ends the process when the GUI thread stops answering: nothing inside it can end the test.
class TWatchdog {
public:
  // The thread starts waiting as soon as it is constructed and reads ASession if the time runs
  // out, so the session must outlive the watchdog.
  TWatchdog(int ATimeoutMs, const TUserSession& ASession)
      : FThread([this, ATimeoutMs, &ASession] {
          std::unique_lock<std::mutex> lock(FMutex);
          // The predicate's value comes back: true once the destructor has set FFinished, even if
          // that happened before the wait began, and false only when the time ran out.
          if (FDone.wait_for(lock, std::chrono::milliseconds(ATimeoutMs),
                             [this] { return FFinished; }))
            return;
          std::fprintf(stderr,
                       "The IDE window stopped answering at the step \"%s\" (of %s): the "
                       "session cannot go on.\n",
                       ASession.CurrentStep().c_str(),
                       testing::UnitTest::GetInstance()->current_test_info()
                           ? testing::UnitTest::GetInstance()->current_test_info()->name()
                           : "?");
          std::fflush(stderr);
          std::abort();
        }) {}
  ~TWatchdog() {
    {
      // The flag changes under the mutex so that the thread cannot miss it between its check and
      // its sleep. The lock is released before the join, because the thread needs it to leave the
      // wait.
      std::lock_guard<std::mutex> lock(FMutex);
      FFinished = true;
    }
    FDone.notify_all();
    FThread.join();
  }

private:
  std::mutex FMutex;
  std::condition_variable FDone;
  bool FFinished = false;
  // Declared last so that the mutex, condition and flag exist before the thread that uses them
  // starts.
  std::thread FThread;
};

// The visible modal forms, the last shown first; without those ALeave picks (when given).
std::vector<TCustomForm*> ModalForms(const std::function<bool(TCustomForm*)>& ALeave = {}) {
  std::vector<TCustomForm*> forms;
  for (int i = 0; Screen && i < Screen->CustomFormCount(); ++i) {
    TCustomForm* form = Screen->CustomForms(i);
    if (ALeave && ALeave(form)) continue;
    if (form->Visible() && form->FormState().Contains(fsModal)) forms.push_back(form);
  }
  return forms;
}

// Searches depth first: a container's children come before its next sibling, and the first visible
// match wins.
TButton* ButtonWithResult(TWinControl* AParent, TModalResult AResult) {
  for (int i = 0; i < AParent->ControlCount(); ++i) {
    TControl* control = AParent->Controls(i);
    if (auto* button = Is<TButton>(control);
        button && button->Visible() && button->ModalResult() == AResult)
      return button;
    if (auto* windowed = dynamic_cast<TWinControl*>(control))
      if (TButton* found = ButtonWithResult(windowed, AResult)) return found;
  }
  return nullptr;
}

}  // namespace

TUserSession::TUserSession(TIDEProgram& AProgram, TRuleDialogs& ADialogs)
    : FProgram(AProgram), FDialogs(ADialogs), FModalTimer(std::make_unique<QTimer>()) {
  FProgram.Dialog()->SetIDECloseAction(icaCloseAll);
  FProgram.Dialog()->SetShowInTaskBar(true);
  FModalTimer->setInterval(5);
  // The timer only ticks between its start and stop in Run. The session owns it, so the captured
  // pointer cannot outlive the session through it.
  QObject::connect(FModalTimer.get(), &QTimer::timeout, [this] { AnswerModalForms(); });
}

TUserSession::~TUserSession() {
  // Clears the handler only if it is still this session's; one that another session has installed
  // since is left alone.
  if (Application && Application->OnIdle == Bind<&TUserSession::Idle>(this))
    Application->OnIdle = {};
}

void TUserSession::Then(const std::string& AName, std::function<void()> AStep,
                        std::function<bool()> AReady) {
  FSteps.push_back({AName, std::move(AStep), std::move(AReady)});
}

// Looked up from the handle at each call instead of being kept as a pointer; Idle and CloseWindow
// check the result for nullptr.
TIDEEditorForm* TUserSession::Window() const {
  return Is<TIDEEditorForm>(HandleToObject(FWindowHandle));
}

bool TUserSession::Run(int ATimeoutMs) {
  // Both handlers must be in place before Execute, which does not return until the window has
  // closed.
  FProgram.Dialog()->OnShowIDEForm = Bind<&TUserSession::WindowShown>(this);
  Application->OnIdle = Bind<&TUserSession::Idle>(this);
  FModalTimer->start();
  // A session that no longer gets to its steps (a loop that never idles) is ended by closing
  // the window; one whose thread is stuck ends the process.
  bool timedOut = false;
  QTimer giveUp;
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, [&] {
    timedOut = true;
    CloseWindow();
  });
  // Two limits: with 20000 ms the window is closed after 20 s by an event on this thread, and if
  // the thread never gets to that event the watchdog aborts the process after 40 s.
  giveUp.start(ATimeoutMs);
  TWatchdog watchdog(ATimeoutMs * 2, *this);
  try {
    FProgram.Dialog()->Execute();
  } catch (const Exception& e) {
    // Only errors from the program itself arrive here; a standard exception thrown by a step is
    // caught in Idle.
    FEscaped = e.Message();
  } catch (const std::exception& e) {
    FEscaped = String::fromUtf8(e.what());
  }
  FModalTimer->stop();
  Application->OnIdle = {};
  if (timedOut)
    ADD_FAILURE() << "the session did not get past the step \"" << FCurrent << "\" in "
                  << ATimeoutMs << " ms";
  // A timeout has already been recorded as a test failure, but an escaped error is only reported
  // through this result and Escaped().
  return FEscaped.isEmpty() && !timedOut;
}

void TUserSession::WindowShown(TObject* Sender) {
  FWindowHandle = ObjectToHandle(Sender);
  QApplication::setActiveWindow(static_cast<TIDEEditorForm*>(Sender)->Widget());
}

void TUserSession::Idle(TObject*, bool&) {
  // No step runs before the window shows, after the last one, or while a modal form is up that
  // AnswerModalForms has to answer.
  if (FNext >= FSteps.size() || !Window() || !ModalForms(UserAnswers).empty()) return;
  // What the window system does when a menu or dialog closes: the window below it has the
  // focus again (the offscreen platform leaves none).
  if (!QGuiApplication::focusWindow() && !QApplication::activePopupWidget()) {
    Window()->Widget()->activateWindow();
    QApplication::processEvents();
  }
  // Set before the readiness check, so a session that times out waiting names the step it was
  // waiting for.
  FCurrent = FSteps[FNext].Name;
  if (FSteps[FNext].Ready && !FSteps[FNext].Ready()) return;
  // FNext moves on before the step runs, because the step may not return for a while. If step 2
  // starts a script, Idle is entered again from inside it and must take step 3, not step 2 again.
  const TStep& step = FSteps[FNext++];
  try {
    step.Run();
  } catch (const std::exception& e) {
    // The exception becomes a test failure and the session goes on with the next step.
    ADD_FAILURE() << "the step \"" << step.Name << "\" raised: " << e.what();
  }
  // The loop that asked for idle work would now wait for the next event; the step may have
  // ended what it waits in (a key that ends a pause, handled within the step): it looks again.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    dispatcher->wakeUp();
}

void TUserSession::AnswerModalForms() {
  // A modal form the user's steps answer runs a loop of its own, which has no idle step: the
  // steps go on from here.
  // A step may open a modal window of the program's there: it runs from a timer of its own,
  // leaving this one to answer that window.
  if (UserAnswers && ModalForms(UserAnswers).empty() && !ModalForms().empty()) {
    // The timer keeps ticking while a posted step waits its turn; the flag keeps it from posting a
    // second one.
    if (FStepPosted) return;
    FStepPosted = true;
    // The timer is the context object, so a step still pending when the session is destroyed is
    // dropped with it.
    QTimer::singleShot(0, FModalTimer.get(), [this] {
      // Cleared before the step runs: a step that opens another form of the user's stays inside
      // Idle, and the next step must be postable from there.
      FStepPosted = false;
      bool done = true;
      Idle(nullptr, done);
    });
    return;
  }
  // Handles the front form only, since the body ends in a return; a form behind it gets its turn
  // on a later tick.
  for (TCustomForm* form : ModalForms(UserAnswers)) {
    // Yes and No both press OK here; only the Cancel rule presses Cancel.
    const TModalResult wanted = FDialogs.Rule == TUserAnswer::Cancel ? mrCancel : mrOk;
    if (wanted == mrCancel) FDialogs.Cancelled = true;
    FDialogs.Asked << QStringLiteral("form: %1 [%2]")
                          .arg(form->Caption(), QString::fromLatin1(
                                                    wanted == mrOk ? "OK" : "Cancel"));
    if (TButton* button = ButtonWithResult(form, wanted)) {
      UserClick(button, QPoint(button->Width() / 2, button->Height() / 2));
    }
    // A form without that button, or one that stays after its click, is closed.
    if (form == ModalForms(UserAnswers).front() && form->Visible()) form->SetModalResult(wanted);
    return;
  }
}

void TUserSession::CloseWindow() {
  TIDEEditorForm* window = Window();
  // Everything that could hold a nested loop is ended first, including the forms left to the
  // user's steps, and only then is the window closed.
  for (TCustomForm* form : ModalForms()) form->SetModalResult(mrCancel);
  CloseMenus();
  if (FProgram.Engine()) FProgram.Engine()->DebugReset();
  // Drops the remaining steps, so none runs while the loops unwind.
  FNext = FSteps.size();
  if (!window) return;
  window->SetCloseAllOnExit(false);
  window->Close();
}

// ---- TProgramUnderTest ----------------------------------------------------------------------

TProgramUnderTest::TProgramUnderTest() {
  auto dialogs = std::make_unique<TRuleDialogs>(FFolder.path());
  FDialogs = dialogs.get();
  // Ownership moves to the provider slot; FDialogs is a plain pointer into it, good until the
  // destructor restores the previous provider.
  FPreviousDialogs = SetDialogProvider(std::move(dialogs));
  WriteFile("Extra.psc", "{ Extra }\r\nbegin\r\nend;\r\n");
  WriteFile("Other.psc", "{ Other }\r\nbegin\r\nend;\r\n");
  WriteFile("Other.ssproj",
            "[Files]\r\nFile1=Other.psc\r\nLanguage1=0\r\nFileCount=1\r\nMainUnit=Other\r\n");
  // The keys must equal the dialogs' titles exactly, as SelectFile looks them up by title.
  FDialogs->OpenFiles[QStringLiteral("Open")] = Path("Extra.psc");
  FDialogs->OpenFiles[QStringLiteral("Open project")] = Path("Other.ssproj");
  FProgram = std::make_unique<TIDEProgram>(FFolder.path());
  FProgram->ShowErrors();
  FProgram->Open(String());
  FSession = std::make_unique<TUserSession>(*FProgram, *FDialogs);
}

TProgramUnderTest::~TProgramUnderTest() {
  // The session goes first because it refers to the program and the dialogs.
  FSession.reset();
  FProgram.reset();
  // No event loop runs any more, so deferred deletions are delivered by hand while the dialogs and
  // the folder still exist.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  SetDialogProvider(std::move(FPreviousDialogs));
}

TIDEEngine* TProgramUnderTest::Engine() const { return FProgram->Engine(); }

String TProgramUnderTest::Path(const char* AName) const {
  return FFolder.path() + u'/' + QString::fromUtf8(AName);
}

void TProgramUnderTest::WriteFile(const char* AName, const char* AText) const {
  QFile file(Path(AName));
  // On failure this leaves only WriteFile; the caller carries on with the test marked failed.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(AText);
}

std::function<bool()> HeldFor(std::function<bool()> ACondition, int AMilliseconds) {
  // Shared because copies of the returned function must all use one clock.
  auto since = std::make_shared<QElapsedTimer>();
  return [=] {
    if (!ACondition()) {
      // Any false answer restarts the wait. With 60 ms, true at 0, false at 50 and true again at
      // 70 is ready at 130 at the earliest. Changes between two calls go unseen.
      since->invalidate();
      return false;
    }
    if (!since->isValid()) since->start();
    return since->elapsed() >= AMilliseconds;
  };
}

// ---- menus -----------------------------------------------------------------------------------

namespace {

String PlainCaption(const String& AText) {
  // "&Undo Move", a tab and "Ctrl+Z" become "Undo Move".
  String text = AText.section(u'\t', 0, 0);
  text.remove(u'&');
  return text;
}

void ClickInWindow(QWidget* AWidget, QPoint APos) {
  QWidget* top = AWidget->window();
  QWindow* window = top->windowHandle();
  if (!window) return;
  QTest::mouseClick(window, Qt::LeftButton, {}, AWidget->mapTo(top, APos));
}

}  // namespace

QMenuBar* MenuBarOf(TIDEEditorForm* AWindow) {
  return AWindow && AWindow->Widget() ? AWindow->Widget()->findChild<QMenuBar*>() : nullptr;
}

QMenu* UserOpensMenu(TIDEEditorForm* AWindow, const String& ATitle) {
  QMenuBar* bar = MenuBarOf(AWindow);
  if (!bar) return nullptr;
  for (QAction* action : bar->actions()) {
    // The title is compared as it stands, with its "&", unlike the item captions.
    if (action->text() != ATitle || !action->menu()) continue;
    ClickInWindow(bar, bar->actionGeometry(action).center());
    QApplication::processEvents();
    // A click that a modal window swallowed leaves the menu hidden, which is reported as nullptr.
    return action->menu()->isVisible() ? action->menu() : nullptr;
  }
  return nullptr;
}

namespace {

bool UserChoosesItemOf(QMenu* AMenu, const String& AItem) {
  if (!AMenu) return false;
  for (QAction* action : AMenu->actions()) {
    // The first item that begins with the text wins, so a short caption can match an earlier,
    // longer one.
    if (action->isSeparator() || !PlainCaption(action->text()).startsWith(AItem)) continue;
    // Read before the click, which may run the command and change the item's state.
    const bool enabled = action->isEnabled();
    ClickInWindow(AMenu, AMenu->actionGeometry(action).center());
    if (!enabled) CloseMenus();
    return true;
  }
  // Without this the open menu would stay up and take the next step's input.
  CloseMenus();
  return false;
}

}  // namespace

bool UserChoosesMenuItem(TIDEEditorForm* AWindow, const String& ATitle, const String& AItem) {
  return UserChoosesItemOf(UserOpensMenu(AWindow, ATitle), AItem);
}

bool UserChoosesPopupItem(const String& AItem) {
  // Remembered before the click, since closing the menu can leave no window focused.
  QWidget* window = QApplication::activeWindow();
  const bool chosen =
      UserChoosesItemOf(qobject_cast<QMenu*>(QApplication::activePopupWidget()), AItem);
  // The window the menu popped up over has the focus again, as the window system gives it back.
  QApplication::processEvents();
  if (window && !QGuiApplication::focusWindow()) {
    window->activateWindow();
    QApplication::processEvents();
  }
  return chosen;
}

void CloseMenus() {
  QWidget* window = nullptr;
  // Closing a submenu uncovers the menu that opened it, so this repeats until no pop-up is left.
  // The window noted last is the one to get the focus back.
  while (QWidget* popup = QApplication::activePopupWidget()) {
    if (popup->parentWidget()) window = popup->parentWidget()->window();
    popup->close();
  }
  // The window the menu belongs to has the focus again, as the window system gives it back.
  QApplication::processEvents();
  if (window && !QGuiApplication::focusWindow()) {
    window->activateWindow();
    QApplication::processEvents();
  }
}

}  // namespace orv::idetest
