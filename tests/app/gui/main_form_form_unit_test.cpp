// A form unit run straight from the main window's run commands: the run shows a form of its
// own, made from the unit's form text, over the unit tabs; its button runs the unit's handler;
// Stop takes it away; and the form the designer edits stays as it was.

#include "ide/ide_engine.h"
#include "ide/ide_memo.h"
#include "ide/ide_scripter.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/stdctrls.h"
#include "tests/form_look.h"
#include "tests/app/gui/main_form_fixture.h"

#include <QElapsedTimer>

namespace orv {
namespace {

using test::LookOf;
using test::TFormLook;

class MainFormFormUnitTest : public MainFormShownTest {
protected:
  // Opens a form unit whose button writes into its label and whose OK button closes it when
  // shown modally; AMainBlock is the unit's main block.
  void OpenFormUnit(const char* AMainBlock) {
    File("clicker.sfm",
         "object Form1: TForm1\n  Left = 40\n  Top = 30\n  Width = 320\n  Height = 180\n"
         "  Caption = 'Clicker'\n  object Button1: TButton\n    Left = 20\n    Top = 20\n"
         "    Width = 90\n    Height = 28\n    Caption = 'Press'\n"
         "    OnClick = Button1Click\n  end\n  object OkButton: TButton\n    Left = 150\n"
         "    Top = 20\n    Width = 90\n    Height = 28\n    Caption = 'OK'\n"
         "    ModalResult = 1\n  end\n  object Label1: TLabel\n    Left = 20\n"
         "    Top = 70\n    Caption = 'Waiting'\n  end\nend\n");
    QByteArray source =
        "{$FORM TForm1, clicker.sfm}\r\n\r\nuses Controls;\r\n\r\n"
        "procedure Button1Click(Sender: TObject);\r\nbegin\r\n"
        "  Label1.Caption := 'Pressed';\r\nend;\r\n\r\nbegin\r\n"
        "  Caption := 'Running';\r\n";
    source += AMainBlock;
    source += "end.\r\n";
    Dialogs->AnswerFile({File("clicker.psc", source)});
    Run("Open Script");
    ASSERT_NE(Form->IDEEngine1->ActiveFile(), nullptr);
    Designed = static_cast<TForm*>(Form->IDEEngine1->ActiveFile()->Form());
    ASSERT_NE(Designed, nullptr);
    Design = LookOf(Designed);
  }
  static void Click(TForm* AForm, const char* AButton) {
    auto* button = Is<TButton>(AForm->FindComponent(QString::fromLatin1(AButton)));
    ASSERT_NE(button, nullptr) << AButton;
    QTest::mouseClick(button->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  }
  TForm* Designed = nullptr;
  TFormLook Design{};
};

TEST_F(MainFormFormUnitTest, ShowOpensAFormOfTheRunsOwnOverTheUnitTabsThatStopTakesAway) {
  LoadNC("N1\n");
  OpenFormUnit("  Show;\r\n");
  ClickToolButton("Run On Button");
  QApplication::processEvents();
  EXPECT_TRUE(Boxes->Asked().empty()) << Boxes->Last().Body.toStdString();
  const std::vector<TCustomForm*> shown = Form->IDEEngine1->RunForms();
  ASSERT_EQ(shown.size(), 1u);
  auto* running = Is<TForm>(shown[0]);
  ASSERT_NE(running, nullptr);
  EXPECT_NE(running, Designed);
  EXPECT_TRUE(running->Visible());
  EXPECT_EQ(running->Caption(), QStringLiteral("Running"));
  const TRect display = Form->UnitTabControl1->DisplayRect();
  const TPoint origin = Form->UnitTabControl1->ClientToScreen(TPoint{display.Left, display.Top});
  // At its designed place (Left 40, Top 30 of its file) within the unit tabs, not at the
  // screen's corner.
  EXPECT_EQ(running->Left(), origin.X + 40);
  EXPECT_EQ(running->Top(), origin.Y + 30);

  // The button runs the unit's handler on the run's form.
  Click(running, "Button1");
  EXPECT_EQ(LookOf(running).Label, QStringLiteral("Pressed"));
  EXPECT_TRUE(Boxes->Asked().empty()) << Boxes->Last().Body.toStdString();
  EXPECT_EQ(LookOf(Designed), Design);

  Run("Stop Script");
  QApplication::processEvents();
  EXPECT_TRUE(Form->IDEEngine1->RunForms().empty());
  EXPECT_EQ(LookOf(Designed), Design);

  // The next run starts on a fresh form.
  ClickToolButton("Run On Button");
  QApplication::processEvents();
  ASSERT_EQ(Form->IDEEngine1->RunForms().size(), 1u);
  auto* again = Is<TForm>(Form->IDEEngine1->RunForms()[0]);
  EXPECT_EQ(LookOf(again).Label, QStringLiteral("Waiting"));
  Run("Stop Script");
}

// A breakpoint in the button's handler: the click on the run's form stops there. The main
// window comes forward over that form, shows the paused line in its own colour over the
// breakpoint's (a click elsewhere in the script does not move it), and its status bar says the
// run is paused (the run command that showed the form finished long before); F9 goes on and
// the status comes back.
TEST_F(MainFormFormUnitTest, AStopInAHandlerBringsTheWindowForwardAndShowsThePausedLine) {
  LoadNC("N1\n");
  OpenFormUnit("  Show;\r\n");
  constexpr int HandlerLine = 6;  // Label1.Caption := 'Pressed';
  ScriptCaretToLine(HandlerLine);
  ClickToolButton("Toggle Breakpoint");
  ClickToolButton("Run On Button");
  QApplication::processEvents();
  ASSERT_EQ(Form->IDEEngine1->RunForms().size(), 1u);
  auto* running = Is<TForm>(Form->IDEEngine1->RunForms()[0]);
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(QApplication::activeWindow(), running->Widget()) << "the run's form in front";
  const String finished = Form->StatusText();
  QWidget* inFront = nullptr;
  int pausedAt = -2;
  String pausedStatus;
  int32_t rowColor = -1;
  int shownAfterClick = -2;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!Form->IDEScripter1->Paused() || pausedAt != -2) return;
    pausedAt = Form->ScriptExecutionLine();
    pausedStatus = Form->StatusText();
    // The window system makes the window active a moment after the stop asked for it.
    QElapsedTimer waited;
    waited.start();
    while (QApplication::activeWindow() != Form->Widget() && waited.elapsed() < 3000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    inFront = QApplication::activeWindow();
    QCoreApplication::processEvents();
    const TRect row = Form->IDEMemo1->RowRect(Form->IDEMemo1->LineToRow(HandlerLine));
    const QRgb pixel = Form->IDEMemo1->GrabImage().pixel(row.Right - 4, row.Top + 1);
    rowColor = qRed(pixel) | (qGreen(pixel) << 8) | (qBlue(pixel) << 16);
    // A click elsewhere in the script moves the caret, not the paused line.
    const TPoint first = Form->ScriptFirstCharPoint();
    const int rowHeight = Form->IDEMemo1->RowRect(1).Top - Form->IDEMemo1->RowRect(0).Top;
    QTest::mouseClick(Form->ScriptEditor()->Widget(), Qt::LeftButton, {},
                      QPoint(first.X + 10, first.Y + 2 * rowHeight));
    shownAfterClick = Form->ScriptExecutionLine();
    PressInScript(Qt::Key_F9);
  });
  watch.start(10);
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] { Run("Stop Script"); });
  guard.start(5000);
  Click(running, "Button1");
  QApplication::processEvents();
  EXPECT_EQ(pausedAt, HandlerLine);
  EXPECT_EQ(shownAfterClick, HandlerLine);
  EXPECT_EQ(inFront, Form->Widget()) << "the window with the paused line in front";
  EXPECT_TRUE(pausedStatus.startsWith(QStringLiteral("Script paused at line 7 of clicker")))
      << pausedStatus.toStdString();
  EXPECT_EQ(rowColor, int32_t(Form->IDEMemo1->Settings().ActiveLineSettings.ActiveLineColor));
  EXPECT_NE(rowColor, int32_t(Form->IDEMemo1->Settings().BreakpointColor));
  EXPECT_EQ(LookOf(running).Label, QStringLiteral("Pressed")) << "F9 went on";
  EXPECT_EQ(Form->StatusText(), finished);
  Run("Stop Script");
}

// Every run command that runs the open script runs a form unit on a form of its own, which
// ShowModal can show; what the user does on it is what the script reads after. Step Into
// starts the run paused, and Run Script goes on with it.
TEST_F(MainFormFormUnitTest, ShowModalWorksFromEveryRunCommand) {
  for (const char* command :
       {"Run Script Once", "Run Filter On File", "Run On Button", "Step Into"}) {
    SCOPED_TRACE(command);
    const bool step = QString::fromLatin1(command) == QStringLiteral("Step Into");
    LoadNC("N1\n");
    OpenFormUnit("  if ShowModal = mrOk then SetIOLine(Label1.Caption);\r\n");
    QStringList seen;
    {
      TModalFormAnswers user([&](TCustomForm* AForm) {
        auto* form = Is<TForm>(AForm);
        if (!form || form == Designed) return;
        seen << form->Caption();
        Click(form, "Button1");
        Click(form, "OkButton");
      });
      QTimer goOn;
      QObject::connect(&goOn, &QTimer::timeout, [&] {
        if (Form->IDEScripter1->Running() && Form->IDEScripter1->Paused()) Run("Run Script");
      });
      goOn.start(5);
      if (step) Run(command);
      else ClickToolButton(command);
    }
    EXPECT_TRUE(Boxes->Asked().empty()) << Boxes->Last().Body.toStdString();
    EXPECT_EQ(seen, QStringList({"Running"}));
    if (QString::fromLatin1(command).startsWith(QStringLiteral("Run Script Once")) ||
        QString::fromLatin1(command).startsWith(QStringLiteral("Run Filter"))) {
      EXPECT_EQ(Results(), QStringList({"Pressed"}));
    }
    EXPECT_FALSE(Form->IDEScripter1->Running());
    EXPECT_TRUE(Form->IDEEngine1->RunForms().empty());
    EXPECT_EQ(LookOf(Designed), Design);
    Run("Stop Script");
  }
}

}  // namespace
}  // namespace orv
