// The GUI machine: dialog routines and the beep through the dialog provider, and the pause loop
// that keeps the GUI alive while the debugger holds a run.

#include "platform/gui/stdctrls.h"
#include "platform/gui/timer.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/vcl/script_form.h"
#include "source/vcl/scripter_machine.h"
#include "tests/vcl/vcl_fixture.h"

#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace orv::test {
namespace {

using GuiMachine = VclScripter;

TEST_F(GuiMachine, ScriptersRunOnTheGuiMachine) {
  // Depends on main having called InitializeScripterGUI before SetUp makes the scripter. Is gives
  // null for an object of another class.
  EXPECT_NE(Is<TScripterMachine>(Scripter->CurrentMachine()), nullptr);
}

TEST_F(GuiMachine, DialogRoutinesAndTheBeepGoThroughTheDialogProvider) {
  Application->SetTitle(QStringLiteral("Orvantis Tests"));
  // The answers are queued before the run, because the script asks for them while Run is still
  // busy.
  Dialogs->AnswerMessage(mrOk).AnswerInput({QStringLiteral("typed")});
  Load(QStringLiteral(R"(var S: string;
begin
  ShowMessage('Hello');
  S := 'start';
  if InputQuery('Cap', 'Prompt', S) then Log(S);
  Beep;
end.)"));
  Run();
  // "typed" instead of "start" shows that InputQuery returned true and wrote the answer back into
  // S.
  EXPECT_EQ(Log, QStringList{QStringLiteral("typed")});
  EXPECT_EQ(Dialogs->Log(), (QStringList{QStringLiteral("message: Orvantis Tests: Hello"),
                                         QStringLiteral("input: Cap: Prompt"),
                                         QStringLiteral("beep")}));
}

TEST_F(GuiMachine, AMessageBoxWithoutFlagsOrCaptionShowsTheTitleAndAnOkButton) {
  Application->SetTitle(QStringLiteral("Orvantis Tests"));
  Dialogs->AnswerMessage(mrOk).AnswerMessage(mrNo);
  TatVirtualMachine* machine = Scripter->CurrentMachine();
  // Flags of -1 and an empty caption select the defaults, the application's title and a single OK
  // button. The result is the Windows button code, not the dialog's modal result: mrOk comes back
  // as 1 (IDOK) and, below, mrNo as 7 (IDNO).
  EXPECT_EQ(machine->MessageBox(QStringLiteral("Plain"), -1, String()), 1);
  EXPECT_EQ(Dialogs->LastMessage().Caption, "Orvantis Tests");
  EXPECT_EQ(Dialogs->LastMessage().Buttons, TMsgDlgButtons{mbOK});
  // MB_YESNOCANCEL | MB_ICONQUESTION with a caption of its own.
  EXPECT_EQ(machine->MessageBox(QStringLiteral("Save?"), 0x23, QStringLiteral("Editor")), 7);
  EXPECT_EQ(Dialogs->LastMessage().Caption, "Editor");
  EXPECT_EQ(Dialogs->LastMessage().Buttons, (TMsgDlgButtons{mbYes, mbNo, mbCancel}));
  EXPECT_EQ(Dialogs->LastMessage().DlgType, mtConfirmation);
}

// Calls a function on each tick of a GUI timer.
class TTicker : public TObject {
  ORV_CLASS(TTicker, TObject)
public:
  // The timer fires only while an event loop runs. Run blocks the test, so in the tests below a
  // tick during it means that the pause loop is handling GUI events.
  explicit TTicker(std::function<void(int)> AOnTick) : FOnTick(std::move(AOnTick)) {
    FTimer.SetInterval(5);
    FTimer.SetOnTimer(Bind<&TTicker::Tick>(this));
  }
  int Ticks = 0;

private:
  // Counts before calling, so the first tick is passed as 1.
  void Tick(TObject*) { FOnTick(++Ticks); }
  TTimer FTimer{nullptr};
  std::function<void(int)> FOnTick;
};
ORV_IMPLEMENT_CLASS(TTicker, "VclTests")

const char* const PausingScript = R"(begin
  Log('before');
  PauseHere;
  Log('one');
  Log('two');
end.)";

TEST_F(GuiMachine, APausedRunKeepsTheGuiAliveAndResumes) {
  Load(QString::fromLatin1(PausingScript));
  TTicker ticker([this](int ATick) {
    if (ATick == 3) {
      EXPECT_TRUE(Scripter->Paused());
      EXPECT_EQ(Log, QStringList{QStringLiteral("before")});
      // Called from inside the pause loop: it ends the pause, and Run then carries on with the
      // lines after PauseHere.
      Scripter->SetPaused(false);
    }
  });
  Run();
  EXPECT_GE(ticker.Ticks, 3);
  EXPECT_EQ(Log, (QStringList{QStringLiteral("before"), QStringLiteral("one"),
                              QStringLiteral("two")}));
}

TEST_F(GuiMachine, APausedRunStepsLineByLine) {
  Load(QString::fromLatin1(PausingScript));
  QList<int> lines;
  QList<qsizetype> logged;
  TTicker ticker([&](int ATick) {
    // Acts on each third tick only, which leaves time for a step to run its line and pause again.
    // A tick that finds the script running is skipped.
    if (ATick % 3 != 0 || !Scripter->Paused()) return;
    lines << Scripter->DebugExecutionLine();
    logged << Log.size();
    if (ATick < 9)
      Scripter->DebugStepOverLine();
    else
      Scripter->SetPaused(false);
  });
  Run();
  // Paused after PauseHere (line 3), before the line that follows; each step runs one line.
  EXPECT_EQ(lines, (QList<int>{4, 5, 6}));
  EXPECT_EQ(logged, (QList<qsizetype>{1, 2, 3}));
  EXPECT_EQ(Log.size(), 3);
}

TEST_F(GuiMachine, APausedRunStops) {
  Load(QString::fromLatin1(PausingScript));
  TTicker ticker([this](int ATick) {
    if (ATick == 2) Scripter->Halt();
  });
  // Run may return or raise EAbort after a Halt and both are accepted; another exception fails the
  // test.
  try {
    Run();
  } catch (const EAbort&) {
  }
  EXPECT_EQ(Log, QStringList{QStringLiteral("before")});
  EXPECT_FALSE(Scripter->Running());
}

TEST_F(GuiMachine, AnExceptionOfAButtonHandlerEndsThePauseInsideTheScript) {
  TForm form(nullptr, 0);
  auto* button = new TButton(&form);
  button->SetParent(&form);
  struct TRaiser : TObject {
    void Click(TObject*) { throw EConvertError(QStringLiteral("'x1' is not a valid number")); }
  } raiser;
  button->OnClick = Bind<&TRaiser::Click>(&raiser);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  // Kept for the comparison at the end, which shows that the pause leaves the application's
  // handler as it found it.
  TExceptionEvent before = Application->OnException;

  Load(QString::fromLatin1(PausingScript));
  TTicker ticker([&](int ATick) {
    // The click is handled inside the pause loop, so the handler's exception arises while the
    // script is held at PauseHere.
    if (ATick == 2) QTest::mouseClick(button->Widget(), Qt::LeftButton);
  });
  EXPECT_THROW(Run(), EatScripterRuntime);
  EXPECT_EQ(Log, QStringList{QStringLiteral("before")});
  // Run raises EatScripterRuntime, but the scripter still reports the class and message of the
  // exception the handler threw.
  EXPECT_EQ(Scripter->LastExceptionClassName(), "EConvertError");
  EXPECT_EQ(Scripter->LastExceptionMessage(), "'x1' is not a valid number");
  EXPECT_EQ(Application->OnException, before) << "the application's handler is back";
}

const String ModalPauseScript = FormUnit(R"(procedure Button1Click(Sender: TObject);
begin
  Log('click');
  PauseHere;
  Log('resumed');
end;)");

TEST_F(GuiMachine, F9InAModalScriptFormResumesThePausedScript) {
  Load(ModalPauseScript, QString::fromLatin1(EditButtonLabelForm));
  Run();
  TScriptForm* form = KeptForm();
  ASSERT_NE(form, nullptr);
  // With KeyPreview the form's OnKeyDown gets keys typed in the edit, so keysSeen would record an
  // F9 that was passed on.
  form->SetKeyPreview(true);
  QList<uint16_t> keysSeen;
  struct TKeys : TObject {
    QList<uint16_t>* Seen;
    void KeyDown(TObject*, uint16_t& Key, TShiftState) { *Seen << Key; }
  } keys;
  keys.Seen = &keysSeen;
  form->OnKeyDown = Bind<&TKeys::KeyDown>(&keys);
  auto* edit = Is<TEdit>(form->FindComponent(QStringLiteral("Edit1")));
  auto* button = Is<TButton>(form->FindComponent(QStringLiteral("Button1")));
  ASSERT_TRUE(edit && button);

  bool pausedAtF9 = false;
  // -1 marks a count that was never taken, so the final check for 0 can't pass by accident.
  qsizetype keysWhilePaused = -1;
  // ShowModal blocks, so the steps are queued beforehand and run from its event loop.
  QTimer::singleShot(0, [&] {
    QWidget* target = edit->Widget();
    // Has to be set up before the click: the click doesn't return while the script is paused, and
    // this timer fires inside the pause loop and presses the F9 that ends it.
    QTimer::singleShot(30, [&, target] {
      pausedAtF9 = Scripter->Paused();
      QTest::keyClick(target, Qt::Key_F9);
    });
    QTest::mouseClick(button->Widget(), Qt::LeftButton);  // returns once resumed
    keysWhilePaused = keysSeen.size();
    // Now nothing is paused: F9 is an ordinary key.
    QTest::keyClick(target, Qt::Key_F9);
    // Closes the form, which lets ShowModal below return mrOk.
    form->SetModalResult(mrOk);
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_TRUE(pausedAtF9);
  EXPECT_EQ(Log, (QStringList{QStringLiteral("click"), QStringLiteral("resumed")}));
  EXPECT_EQ(keysWhilePaused, 0) << "the F9 that resumed is not passed on";
  EXPECT_TRUE(keysSeen.contains(120)) << "F9 while nothing is paused reaches the form";
}

}  // namespace
}  // namespace orv::test
