// The main window while a script waits or stands in a form's handler, driven by clicks
// offscreen: a filter that calls Wait leaves the window answering, Pause and Reset act at once,
// a second run clicked meanwhile is refused rather than run afterwards, and the refusal stays
// readable; a run paused in its form's click handler is stopped and its script closed without
// anything freed under it; a handler that loops for ever in a modal form ends by Ctrl+F2
// pressed in that form.

#include "ide/ide_engine.h"
#include "ide/ide_scripter.h"
#include "platform/gui/stdctrls.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "tests/app/gui/main_form_fixture.h"

#include <QElapsedTimer>
#include <QMouseEvent>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace orv {
namespace {

// What a user does while the program may be busy: clicks at given times after the start,
// queued as the window system queues them, whenever the program next looks.
class TUserMeanwhile {
public:
  // Clicks the centre of the control AtMs milliseconds after Start.
  void Click(int AtMs, TControl* Control) {
    const QPoint centre(Control->Left() + Control->Width() / 2,
                        Control->Top() + Control->Height() / 2);
    FSteps.push_back({AtMs, Control->Parent()->Widget(), centre, {}});
  }
  // Runs Look on the program's thread, when it next looks, AtMs milliseconds after Start.
  void Look(int AtMs, std::function<void()> Look) {
    FSteps.push_back({AtMs, nullptr, {}, std::move(Look)});
  }
  void Start() {
    FThread = std::thread([this] {
      const auto start = std::chrono::steady_clock::now();
      for (const TStep& step : FSteps) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(step.AtMs));
        if (step.Look) {
          QMetaObject::invokeMethod(qApp, step.Look, Qt::QueuedConnection);
          continue;
        }
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
          QCoreApplication::postEvent(
              step.Widget, new QMouseEvent(type, QPointF(step.At),
                                           QPointF(step.Widget->mapToGlobal(step.At)),
                                           Qt::LeftButton,
                                           type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                            : Qt::NoButton,
                                           Qt::NoModifier));
      }
    });
  }
  void Join() {
    if (FThread.joinable()) FThread.join();
  }
  ~TUserMeanwhile() { Join(); }

private:
  struct TStep {
    int AtMs;
    QWidget* Widget;
    QPoint At;
    std::function<void()> Look;
  };
  std::vector<TStep> FSteps;
  std::thread FThread;
};

class MainFormRunLifeTest : public MainFormShownTest {
protected:
  TSpeedButton* ToolButton(const char* Caption) const {
    for (int i = 0; i < Form->ComponentCount(); ++i)
      if (auto* button = Is<TSpeedButton>(Form->Components(i));
          button && button->Visible() && button->Caption() == QString::fromLatin1(Caption))
        return button;
    ADD_FAILURE() << "no tool button " << Caption;
    return nullptr;
  }
  // The lines whose X the filter moved once; whether any moved twice.
  int MovedOnce(bool& MovedTwice) const {
    int moved = 0;
    MovedTwice = false;
    for (int i = 0; i < Form->NCLineCount(); ++i) {
      if (Form->NCLine(i).contains(QStringLiteral("X11"))) ++moved;
      if (Form->NCLine(i).contains(QStringLiteral("X21"))) MovedTwice = true;
    }
    return moved;
  }
};

QByteArray NCProgram(int Lines) {
  QByteArray text;
  for (int i = 0; i < Lines; ++i) text += "G1 X1 Y0\n";
  return text;
}

// While the filter waits, the window answers: Pause holds the run where it stands, a second
// Run Filter On File is refused, Reset ends it; nothing the user clicked meanwhile runs after
// the run.
TEST_F(MainFormRunLifeTest, AFilterThatWaitsLeavesTheWindowAnsweringAndRunsNothingTwice) {
  constexpr int Lines = 400;
  LoadNC(NCProgram(Lines));
  OpenScript("begin\n  Wait(2);\n  Offset('X', 10);\nend.\n");
  bool answered = false, paused = false;
  int movedWhenPaused = -1, movedLater = -2;
  TUserMeanwhile user;
  user.Look(80, [&] { answered = Form->RunCommandActive(); });
  user.Click(100, ToolButton("Run Filter On File"));
  user.Click(120, ToolButton("Pause Script"));
  // Looked at more than once: on a loaded machine the click and a look may come in one go,
  // between two lines, before the next line's run stands in the pause.
  for (const int at : {250, 300, 350})
    user.Look(at, [&] {
      if (paused) return;
      bool twice = false;
      paused = Form->IDEScripter1->Running() && Form->IDEScripter1->Paused();
      movedWhenPaused = MovedOnce(twice);
    });
  user.Look(400, [&] {
    bool twice = false;
    movedLater = MovedOnce(twice);
  });
  user.Click(420, ToolButton("Reset Script"));
  user.Start();
  ClickToolButton("Run Filter On File");
  user.Join();
  // What the window system still holds arrives now.
  QApplication::processEvents();
  EXPECT_TRUE(answered) << "the window did not answer during the run";
  EXPECT_TRUE(paused) << "Pause did not hold the run";
  EXPECT_EQ(movedLater, movedWhenPaused) << "the paused run went on";
  bool twice = false;
  const int moved = MovedOnce(twice);
  EXPECT_FALSE(twice) << "a line was filtered twice: a run clicked meanwhile ran afterwards";
  EXPECT_LT(moved, Lines) << "Reset did not end the run";
  EXPECT_FALSE(Form->RunCommandActive());
}

// A second run clicked during a filter is refused where the user can read it: the filter's
// progress line leaves the refusal in the status bar for a few seconds, then comes back.
TEST_F(MainFormRunLifeTest, TheRefusalOfASecondRunStaysReadableDuringAFilter) {
  LoadNC(NCProgram(400));
  OpenScript("begin\n  Wait(20);\n  Offset('X', 10);\nend.\n");
  String soon, later;
  TUserMeanwhile user;
  user.Click(100, ToolButton("Run Filter On File"));
  user.Look(600, [&] { soon = Form->RunCommandActive() ? Form->StatusText() : String(); });
  user.Look(5500, [&] { later = Form->RunCommandActive() ? Form->StatusText() : String(); });
  user.Click(5600, ToolButton("Reset Script"));
  user.Start();
  ClickToolButton("Run Filter On File");
  user.Join();
  QApplication::processEvents();
  EXPECT_EQ(soon.toStdString(), "A script is running: stop it before running again");
  EXPECT_TRUE(later.startsWith(QStringLiteral("Line ")) && later.endsWith(QStringLiteral(" of 400")))
      << later.toStdString();
}

// A Pause that the window hears only after a line's last statement (a Sleep, during which it
// hears nothing) holds the run before the next line's first statement.
TEST_F(MainFormRunLifeTest, APauseHeardAsALineEndsHoldsTheNextLine) {
  LoadNC(NCProgram(3));
  OpenScript("uses SysUtils;\nbegin\n  Offset('X', 10);\n  Sleep(100);\nend.\n");
  int movedWhenPaused = -1;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    TatVirtualMachine* machine = Form->IDEScripter1->CurrentMachine();
    if (movedWhenPaused >= 0 || !machine || !machine->InPause()) return;
    bool twice = false;
    movedWhenPaused = MovedOnce(twice);
    Run("Stop Script");
  });
  watch.start(5);
  QTimer::singleShot(20, [&] { Run("Pause Script"); });
  ClickToolButton("Run Filter On File");
  // Heard after the first line's Sleep, as a rule; on a slow machine perhaps before that line.
  EXPECT_TRUE(movedWhenPaused == 1 || movedWhenPaused == 0)
      << movedWhenPaused << ": the pause did not hold the next line";
}

// A pause standing in a filter's line: each step from it, F7 or F8, ends at the next statement,
// in the next line's run once the line's run ends; no line runs free meanwhile.
TEST_F(MainFormRunLifeTest, StepsFromAPausedFilterLineStopAtTheNextLinesFirstStatement) {
  for (const Qt::Key step : {Qt::Key_F7, Qt::Key_F8}) {
    SCOPED_TRACE(step == Qt::Key_F7 ? "F7" : "F8");
    if (Form->NCTextModified()) Boxes->Answer(mrNo);
    LoadNC(NCProgram(6));
    OpenScript("begin\n  Offset('X', 10);\nend.\n");
    // The first pause at a breakpoint, taken away there: the steps alone hold the run after.
    Form->SetScriptCaretLine(1);
    Form->ToggleBreakpoint1Click(Form);
    std::vector<int> movedAtPauses;
    bool twice = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      TatVirtualMachine* machine = Form->IDEScripter1->CurrentMachine();
      if (!machine || !machine->InPause()) return;
      if (movedAtPauses.empty()) Run("Clear All Breakpoints");
      movedAtPauses.push_back(MovedOnce(twice));
      if (movedAtPauses.size() == 6) {
        Run("Stop Script");
        return;
      }
      PressInScript(step);
    });
    watch.start(5);
    ClickToolButton("Run Filter On File");
    ASSERT_EQ(movedAtPauses.size(), 6u);
    for (size_t i = 1; i < movedAtPauses.size(); ++i)
      EXPECT_LE(movedAtPauses[i] - movedAtPauses[i - 1], 1)
          << "lines ran free between two steps";
    EXPECT_LT(movedAtPauses.back(), 6);
  }
}

// A pause during Wait stands on the Wait's line at once, and the rest of the wait comes after
// the resume: the run still waits, the line after Wait not run, once F9 has gone on.
TEST_F(MainFormRunLifeTest, APauseDuringWaitHoldsTheRestOfTheWaitForAfterTheResume) {
  LoadNC(NCProgram(1));
  OpenScript("begin\n  Wait(5000);\n  Offset('X', 10);\nend.\n");
  enum { Waiting, PauseAsked, Resumed, Done } stage = Waiting;
  int lineWhenPaused = -1, pumpsAtResume = 0;
  bool movedInPause = true, waitsAfterResume = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    TatVirtualMachine* machine = Form->IDEScripter1->CurrentMachine();
    bool twice = false;
    switch (stage) {
      case Waiting:
        if (Form->MessagePumps() == 0 || !machine) return;
        stage = PauseAsked;
        Run("Pause Script");
        return;
      case PauseAsked:
        if (!machine || !machine->InPause()) return;
        stage = Resumed;
        lineWhenPaused = Form->ScriptExecutionLine();
        movedInPause = MovedOnce(twice) > 0;
        pumpsAtResume = Form->MessagePumps();
        PressInScript(Qt::Key_F9);
        return;
      case Resumed:
        // The window answers again in the wait's rest.
        if (Form->MessagePumps() <= pumpsAtResume + 2) return;
        stage = Done;
        waitsAfterResume = Form->IDEScripter1->Running() && !machine->Paused() &&
                           MovedOnce(twice) == 0;
        Run("Stop Script");
        return;
      case Done:
        return;
    }
  });
  watch.start(2);
  ClickToolButton("Run Script Once");
  EXPECT_EQ(stage, Done) << "the pause did not hold the Wait";
  EXPECT_EQ(lineWhenPaused, 1) << "the pause did not stand on the Wait's line";
  EXPECT_FALSE(movedInPause);
  EXPECT_TRUE(waitsAfterResume) << "the wait's rest was not held for after the resume";
}

// The run buttons, clicked while a run stands paused, say so and leave it paused; F9 goes on.
TEST_F(MainFormRunLifeTest, RunButtonsClickedWhilePausedSayTheScriptIsPaused) {
  for (const char* button : {"Run Filter On File", "Run On Button"}) {
    SCOPED_TRACE(button);
    if (Form->NCTextModified()) Boxes->Answer(mrNo);
    LoadNC(NCProgram(2));
    OpenScript("begin\n  Offset('X', 10);\nend.\n");
    Form->SetScriptCaretLine(1);
    Form->ToggleBreakpoint1Click(Form);
    String said;
    bool stillPaused = false;
    WhenPaused([&] { ClickToolButton("Run Script Once"); },
               [&] {
                 ClickToolButton(button);
                 said = Form->StatusText();
                 stillPaused = Form->IDEScripter1->Running() && Form->IDEScripter1->Paused();
                 Run("Stop Script");
               });
    EXPECT_TRUE(stillPaused) << "the click resumed the run";
    EXPECT_TRUE(said.startsWith(QStringLiteral("A script is paused"))) << said.toStdString();
    Form->ToggleBreakpoint1Click(Form);
  }
}

// Reset of a run whose form a timer keeps ticking says the script stopped, also when a tick's
// handler is running or paused as the user resets it.
TEST_F(MainFormRunLifeTest, ResetOfARunWhoseFormHasATimerSaysTheScriptStopped) {
  OpenScript("uses Forms, ExtCtrls;\n"
             "var F: TForm; T: TTimer; n: Integer;\n"
             "procedure Ticked(Sender: TObject);\n"
             "begin\n"
             "  n := n + 1;\n"
             "end;\n"
             "begin\n"
             "  F := TForm.Create(Application);\n"
             "  T := TTimer.Create(F);\n"
             "  T.Interval := 10;\n"
             "  T.OnTimer := 'Ticked';\n"
             "  F.Show;\n"
             "end.\n");
  ClickToolButton("Run On Button");
  bool ticked = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (ticked || !Form->IDEEngine1->HasRunForms()) return;
    ticked = true;
    ClickToolButton("Reset Script");
  });
  watch.start(15);
  while (!ticked) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  QApplication::processEvents();
  EXPECT_EQ(Form->StatusText().toStdString(), "Script stopped");
}

// A long Wait keeps the window answering too, and Reset ends it at once.
TEST_F(MainFormRunLifeTest, ResetEndsALongWait) {
  LoadNC(NCProgram(1));
  OpenScript("begin\n  Wait(20000);\n  Offset('X', 10);\nend.\n");
  bool answered = false;
  TUserMeanwhile user;
  user.Look(100, [&] { answered = Form->RunCommandActive(); });
  user.Click(120, ToolButton("Reset Script"));
  user.Start();
  QElapsedTimer clock;
  clock.start();
  ClickToolButton("Run Script Once");
  user.Join();
  QApplication::processEvents();
  EXPECT_TRUE(answered) << "the window did not answer during the wait";
  EXPECT_LT(clock.elapsed(), 10000) << "Reset did not end the wait";
  EXPECT_EQ(Form->NCLine(0), QStringLiteral("G1 X1 Y0"));
}

// The form's button loops for ever while the form is up modally; the form blocks the window.
const String LoopingModalScript = QStringLiteral("uses Forms, StdCtrls;\n"
                                                 "var F: TForm; B: TButton;\n"
                                                 "procedure Clicked(Sender: TObject);\n"
                                                 "var i: Integer;\n"
                                                 "begin\n"
                                                 "  F.Caption := 'looping';\n"
                                                 "  i := 0;\n"
                                                 "  while i >= 0 do i := (i + 1) mod 1000;\n"
                                                 "end;\n") +
                                  RunFormMainBlock("  F.ShowModal;\n");

// Ctrl+F2 pressed in the looping form ends the handler, the form's modal loop and the run; the
// window answers and the typed script stays.
TEST_F(MainFormRunLifeTest, CtrlF2InTheRunsModalFormEndsAHandlerThatLoopsForEver) {
  LoadNC(NCProgram(2));
  Form->SetScriptText(LoopingModalScript);
  ScriptCaretToLine(0);
  TypeInScript(QStringLiteral("{ kept } "));
  const auto modal = [] {
    auto* form = Is<TForm>(ControlOfWidget(QApplication::activeModalWidget()));
    return form && form->Name() == QStringLiteral("RunForm") ? form : nullptr;
  };
  bool clicked = false, pressed = false, hung = false;
  QTimer clicker, presser, watchdog;
  QObject::connect(&clicker, &QTimer::timeout, [&] {
    TForm* form = modal();
    if (clicked || !form) return;
    clicked = true;
    clicker.stop();
    // The handler's loop runs inside this click.
    QTest::mouseClick(Is<TButton>(form->FindComponent(QStringLiteral("RunFormButton")))->Widget(),
                      Qt::LeftButton);
  });
  QObject::connect(&presser, &QTimer::timeout, [&] {
    TForm* form = modal();
    if (pressed || !form || form->Caption() != QStringLiteral("looping")) return;
    pressed = true;
    presser.stop();
    // Where the user presses it: the form, which has the keys.
    QTest::keyClick(form->Widget()->windowHandle(), Qt::Key_F2, Qt::ControlModifier);
  });
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    hung = true;
    Form->StopScript1Click(Form);
  });
  clicker.start(5);
  presser.start(5);
  watchdog.setSingleShot(true);
  watchdog.start(8000);
  ClickToolButton("Run On Button");
  watchdog.stop();
  QApplication::processEvents();
  EXPECT_TRUE(pressed) << "the handler never looped";
  EXPECT_FALSE(hung) << "Ctrl+F2 in the form did not end the run";
  EXPECT_FALSE(Form->IDEScripter1->Running());
  EXPECT_FALSE(Form->RunCommandActive());
  EXPECT_EQ(modal(), nullptr);
  EXPECT_TRUE(Form->ScriptText().startsWith(QStringLiteral("{ kept } uses Forms")));
  EXPECT_EQ(Form->StatusText().toStdString(), "Script stopped");
}

TEST_F(MainFormRunLifeTest, ClosingCommandsWhilePausedInAFormsClickHandler) {
  LoadNC(NCProgram(2));
  Form->SetScriptText(FormScript(String()));
  Form->SetScriptCaretLine(ClickedBodyLine);
  Form->ToggleBreakpoint1Click(Form);
  ClickToolButton("Run On Button");
  auto* runForm = Is<TForm>(Application->FindComponent(QStringLiteral("RunForm")));
  ASSERT_NE(runForm, nullptr);
  auto* button = Is<TButton>(runForm->FindComponent(QStringLiteral("RunFormButton")));
  bool freedUnderTheRun = false;
  // The form may go after the test: the connection goes with this scope.
  QObject scope;
  QObject::connect(runForm->Widget(), &QObject::destroyed, &scope,
                   [&] { freedUnderTheRun = freedUnderTheRun || Form->IDEScripter1->Running(); });
  bool paused = false;
  QTimer::singleShot(50, [&] {
    paused = Form->IDEScripter1->Running() && Form->IDEScripter1->Paused();
    Boxes->Answer(mrNo);
    ChooseMenuItem("Close Script");
  });
  QTest::mouseClick(button->Widget(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(paused);
  EXPECT_FALSE(freedUnderTheRun) << "the form was freed while its handler ran";
  EXPECT_FALSE(Form->IDEScripter1->Running());
}

}  // namespace
}  // namespace orv
