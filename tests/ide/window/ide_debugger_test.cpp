// The IDE program's debugger as a user drives it with keys: breakpoints that follow the lines
// typed and deleted above, on and below them, every resume command from a line with a
// breakpoint (the table both programs run, tests/debugger_table.h), and a form project with a
// timer: a handler that does not compile or fails at each tick, and a breakpoint in a handler
// added since the last run.

#include "ide/ide_editor_form.h"
#include "ide/ide_engine.h"
#include "tests/case_names.h"
#include "tests/debugger_table.h"
#include "tests/ide/window/session_test.h"
#include "tests/ide/window/window_designer.h"
#include "tests/ide/window/window_memo.h"
#include "tests/ide/window/window_session.h"
#include "tests/ide/window/window_user.h"

#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orv::idetest {
namespace {

using test::TBreakEditCase;
using test::TEditorStep;
using test::TResumeCase;
using test::TResumeCommand;

class IdeDebugger : public TIdeSessionTest {
protected:
  void TypeScript() {
    TypeLines(Engine(), test::DebugTableScript());
    // What the editor closed by itself after a "begin" goes.
    PressInEditor(Engine(), Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    PressInEditor(Engine(), Qt::Key_Delete);
  }
  void CaretTo(int ALine) {
    PressInEditor(Engine(), Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < ALine; ++i) PressInEditor(Engine(), Qt::Key_Down);
    PressInEditor(Engine(), Qt::Key_Home);
  }
  void Do(const TEditorStep& AStep) {
    switch (AStep.Kind) {
      case TEditorStep::skCaretToLine: CaretTo(AStep.Line); break;
      case TEditorStep::skKey: PressInEditor(Engine(), AStep.Key, AStep.Modifiers); break;
      case TEditorStep::skType: TypeInEditor(Engine(), AStep.Text); break;
      case TEditorStep::skToggleBreakpoint: PressInEditor(Engine(), Qt::Key_F5); break;
    }
  }
  std::vector<int> MarkedLines() const {
    std::vector<int> lines;
    const std::string text = MemoText(Engine());
    const int count = int(std::count(text.begin(), text.end(), '|')) + 1;
    for (int i = 0; i < count; ++i)
      if (BreakpointMarked(Engine(), i)) lines.push_back(i);
    return lines;
  }
  // Paused, or the run over and what waited for it done.
  std::function<bool()> WhenStoppedOrOver() {
    auto over = WhenRunOver();
    return [this, over] { return Engine()->ScripterPaused() || over(); };
  }
  // Where the run stands paused; -1 when it is over.
  int StoppedAt() const { return Engine()->ScripterPaused() ? ShownExecutionLine(Engine()) : -1; }
};

// ---- breakpoints that follow edits --------------------------------------------------------

class IdeBreakpointsFollowEdits : public IdeDebugger,
                                  public testing::WithParamInterface<TBreakEditCase> {};

// A breakpoint set, then lines typed or deleted: the mark moves with its line, the run stops
// where the marks are, and after the run the marks are where the edit left them.
TEST_P(IdeBreakpointsFollowEdits, TheRunStopsWhereTheMarksAreAndTheyStayThere) {
  const TBreakEditCase& c = GetParam();
  Then("the script typed, a breakpoint set", [&] {
    TypeScript();
    CaretTo(test::EditedBreakLine);
    PressInEditor(Engine(), Qt::Key_F5);
    EXPECT_EQ(MarkedLines(), std::vector<int>{test::EditedBreakLine}) << MemoText(Engine());
  });
  Then("the edit", [&] {
    for (const TEditorStep& step : c.Edit) Do(step);
    EXPECT_EQ(MarkedLines(), c.Marks) << MemoText(Engine());
  });
  Then("F9", [&] { UserKey(Qt::Key_F9); });
  std::vector<int> stops;
  for (size_t i = 0; i <= c.Stops.size(); ++i)
    Then(
        "stopped or over",
        [&] {
          stops.push_back(StoppedAt());
          if (Engine()->ScripterPaused()) UserKey(Qt::Key_F9);
        },
        WhenStoppedOrOver());
  Then(
      "over: the marks stay",
      [&] {
        EXPECT_FALSE(Running());
        EXPECT_EQ(MarkedLines(), c.Marks) << MemoText(Engine());
        FIde.Session().CloseWindow();
      },
      WhenRunOver());
  RunSession();
  std::vector<int> expected = c.Stops;
  expected.push_back(-1);
  EXPECT_EQ(stops, expected) << "the stops of the run, -1 for its end";
}

INSTANTIATE_TEST_SUITE_P(Edits, IdeBreakpointsFollowEdits,
                         testing::ValuesIn(test::BreakEditCases()), test::CaseName());

// ---- resuming from a line with a breakpoint ------------------------------------------------

class IdeResumesLeaveTheLine : public IdeDebugger,
                               public testing::WithParamInterface<TResumeCase> {};

TEST_P(IdeResumesLeaveTheLine, TheRunGoesOnToTheNextStop) {
  const TResumeCase& c = GetParam();
  Then("the script typed, a breakpoint in Work", [&] {
    TypeScript();
    CaretTo(test::ResumeBreakLine);
    PressInEditor(Engine(), Qt::Key_F5);
  });
  if (c.StoppedByTheBreakpoint) {
    Then("F9", [&] { UserKey(Qt::Key_F9); });
  } else {
    Then("F4 on the line before", [&] {
      CaretTo(test::ResumeBreakLine - 1);
      UserKey(Qt::Key_F4);
    });
    Then(
        "F8 onto the breakpoint's line",
        [&] {
          EXPECT_EQ(StoppedAt(), test::ResumeBreakLine - 1);
          UserKey(Qt::Key_F8);
        },
        WhenStoppedOrOver());
  }
  int next = -2;
  Then(
      "on the breakpoint's line: the command",
      [&] {
        ASSERT_EQ(StoppedAt(), test::ResumeBreakLine);
        switch (c.Command) {
          case TResumeCommand::Run: UserKey(Qt::Key_F9); break;
          case TResumeCommand::StepInto: UserKey(Qt::Key_F7); break;
          case TResumeCommand::StepOver: UserKey(Qt::Key_F8); break;
          case TResumeCommand::RunToCursor:
            CaretTo(test::RunToCursorLine);
            UserKey(Qt::Key_F4);
            break;
          case TResumeCommand::RunUntilReturn: UserKey(Qt::Key_F11, Qt::ShiftModifier); break;
        }
      },
      WhenStoppedOrOver());
  Then(
      "the next stop",
      [&] {
        next = StoppedAt();
        if (Engine()->ScripterPaused()) UserKey(Qt::Key_F2, Qt::ControlModifier);
      },
      WhenStoppedOrOver());
  Then(
      "over", [&] { FIde.Session().CloseWindow(); }, WhenRunOver());
  RunSession();
  EXPECT_EQ(next, c.NextStop) << "where the run stopped after the command, -1 for its end";
}

INSTANTIATE_TEST_SUITE_P(Commands, IdeResumesLeaveTheLine, testing::ValuesIn(test::ResumeCases()),
                         test::CaseName());

// ---- a stop in a form's event handler ------------------------------------------------------

// A project whose main unit shows its form; Button1's handler is on HandlerLine.
constexpr int HandlerLine = 6;
void WriteClickerProject(const TProgramUnderTest& AIde) {
  AIde.WriteFile("Clicker.sfm",
                 "object Form1: TForm1\r\n  Left = 40\r\n  Top = 30\r\n  Width = 320\r\n"
                 "  Height = 180\r\n  Caption = 'Clicker'\r\n  object Button1: TButton\r\n"
                 "    Left = 20\r\n    Top = 20\r\n    Width = 90\r\n    Height = 28\r\n"
                 "    Caption = 'Press'\r\n    OnClick = Button1Click\r\n  end\r\n"
                 "  object Label1: TLabel\r\n    Left = 20\r\n    Top = 70\r\n"
                 "    Caption = 'Waiting'\r\n  end\r\nend\r\n");
  AIde.WriteFile("Clicker.psc",
                 "{$FORM TForm1, Clicker.sfm}\r\n\r\nuses Controls;\r\n\r\n"
                 "procedure Button1Click(Sender: TObject);\r\nbegin\r\n"
                 "  Label1.Caption := 'Pressed';\r\nend;\r\n\r\nbegin\r\n"
                 "  Caption := 'Running';\r\n  Show;\r\nend;\r\n");
  AIde.WriteFile("Clicker.ssproj",
                 "[Files]\r\nFile1=Clicker.psc\r\nLanguage1=0\r\nFileCount=1\r\n"
                 "MainUnit=Clicker\r\n");
  AIde.Dialogs().OpenFiles[QStringLiteral("Open project")] = AIde.Path("Clicker.ssproj");
}

// The run's form lies over the editor; a click on its button stops at the handler's
// breakpoint: the IDE window comes forward, its editor shows the paused line in the
// execution line's colour over the breakpoint's, and F9 goes on.
// Under a real window system the focus a click gives its form is told after the click, and
// focus moved in code (the stop shows its line in the editor) tells the screen of the IDE's
// window without the window system making it active: the stop still brings the IDE forward.
class IdeDebuggerStops : public IdeDebugger, public testing::WithParamInterface<bool> {};

TEST_P(IdeDebuggerStops, AStopInAHandlerBringsTheIDEForwardWithThePausedLineShown) {
  const bool screenToldOfTheIDE = GetParam();
  WriteClickerProject(FIde);
  TCustomForm* running = nullptr;
  QWidget* inFront = nullptr;
  QWidget* ideWindow = nullptr;
  int pausedAt = -2;
  int32_t rowColor = -1, activeColor = -2;
  Then("File > Open project", [&] { UserChoosesMenuItem(Window(), "&File", "Open project"); });
  Then("a breakpoint in the handler", [&] {
    ASSERT_EQ(Engine()->ActiveFile()->UnitName().toStdString(), "Clicker");
    FocusEditor(Engine());
    CaretTo(HandlerLine);
    PressInEditor(Engine(), Qt::Key_F5);
  });
  Then("F9", [&] { UserKey(Qt::Key_F9); });
  Then(
      "the form shows in front: its button clicked",
      [&] {
        ASSERT_EQ(Engine()->RunForms().size(), 1u);
        running = Engine()->RunForms()[0];
        EXPECT_EQ(QApplication::activeWindow(), running->Widget());
        auto* button = running->FindComponent(QStringLiteral("Button1"));
        ASSERT_NE(button, nullptr);
        if (screenToldOfTheIDE) Screen->SetActiveForm(Window());
        UserClick(static_cast<TControl*>(button), QPoint(5, 5));
      },
      [&] { return !Engine()->RunForms().empty(); });
  Then(
      "paused in the handler",
      [&] {
        inFront = QApplication::activeWindow();
        ideWindow = Window()->Widget();
        pausedAt = ShownExecutionLine(Engine());
        rowColor = RowColor(Engine(), HandlerLine);
        activeColor = ActiveLineColor(Engine());
        UserKey(Qt::Key_F9);
      },
      WhenPaused());
  Then(
      "on: closed", [&] { FIde.Session().CloseWindow(); }, WhenRunOver());
  RunSession();
  EXPECT_EQ(pausedAt, HandlerLine);
  EXPECT_EQ(inFront, ideWindow) << "the IDE window in front";
  EXPECT_EQ(rowColor, activeColor) << "the paused line in the execution line's colour";
}

INSTANTIATE_TEST_SUITE_P(Focus, IdeDebuggerStops, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& Info) {
                           return std::string(Info.param ? "ScreenToldOfTheIDEByCode"
                                                         : "AsTheWindowSystemSays");
                         });

// A handler the IDE writes above a breakpoint (a double click on the form's label declares
// Label1Click before the main block) moves the breakpoint with its line, and the run stops
// there.
TEST_F(IdeDebugger, ABreakpointFollowsAHandlerDeclaredAboveIt) {
  WriteClickerProject(FIde);
  constexpr int MainBlockLine = 10;  // Caption := 'Running';
  const std::string marked = "  Caption := 'Running';";
  std::vector<std::string> markedTexts;
  int stoppedOn = -2, markedLine = -2;
  Then("File > Open project", [&] { UserChoosesMenuItem(Window(), "&File", "Open project"); });
  Then("a breakpoint in the main block; the form in view", [&] {
    FocusEditor(Engine());
    CaretTo(MainBlockLine);
    PressInEditor(Engine(), Qt::Key_F5);
    ASSERT_EQ(MarkedLines(), std::vector<int>{MainBlockLine});
    Engine()->ActiveFile()->SetViewMode(vmForm);
  });
  Then("a double click on the label", [&] {
    ASSERT_EQ(Engine()->ActiveFile()->ViewMode(), vmForm);
    auto* label = Engine()->ActiveFile()->Form()->FindComponent(QStringLiteral("Label1"));
    ASSERT_NE(label, nullptr);
    UserDoubleClick(static_cast<TControl*>(label), QPoint(3, 3));
  });
  Then("the handler declared: F9", [&] {
    const QStringList lines = QString::fromStdString(MemoText(Engine())).split(u'|');
    ASSERT_TRUE(lines.join(u'|').contains(QStringLiteral("procedure Label1Click")));
    for (int line : MarkedLines()) {
      markedTexts.push_back(lines.value(line).toStdString());
      markedLine = line;
    }
    UserKey(Qt::Key_F9);
  });
  Then(
      "stopped",
      [&] {
        stoppedOn = StoppedAt();
        UserKey(Qt::Key_F2, Qt::ControlModifier);
      },
      WhenStoppedOrOver());
  Then("closed", [&] { FIde.Session().CloseWindow(); }, WhenRunOver());
  RunSession();
  EXPECT_EQ(markedTexts, std::vector<std::string>{marked});
  EXPECT_GT(markedLine, MainBlockLine);
  EXPECT_EQ(stoppedOn, markedLine);
}

// ---- a form project with a timer -------------------------------------------------------

// Unit1 shows TForm2; Unit2's form has a timer of 500 ms and a button. The timer's handler is
// on TimerLine, the button's on ClickLine (0-based lines of Unit2).
constexpr int TimerLine = 7;
constexpr int ClickLine = 12;
void WriteTimerProject(const TProgramUnderTest& AIde, const char* ATimerStatement) {
  AIde.WriteFile("Unit2.sfm",
                 "object Form2: TForm2\r\n  Left = 40\r\n  Top = 30\r\n  Width = 320\r\n"
                 "  Height = 180\r\n  Caption = 'Ticker'\r\n"
                 "  object Timer1: TTimer\r\n    Interval = 500\r\n    OnTimer = Timer1Timer\r\n"
                 "    Left = 200\r\n    Top = 20\r\n  end\r\n"
                 "  object Button1: TButton\r\n    Left = 20\r\n    Top = 20\r\n"
                 "    Width = 90\r\n    Height = 28\r\n    Caption = 'Press'\r\n"
                 "    OnClick = Button1Click\r\n  end\r\n"
                 "  object Label1: TLabel\r\n    Left = 20\r\n    Top = 70\r\n"
                 "    Caption = 'Waiting'\r\n  end\r\nend\r\n");
  const std::string unit2 =
      std::string("{$FORM TForm2, Unit2.sfm}\r\n\r\n"   // 0-1
                  "uses Controls, ExtCtrls;\r\n\r\n"     // 2-3
                  "procedure Timer1Timer(Sender: TObject);\r\n"  // 4
                  "begin\r\n"                             // 5
                  "  Label1.Caption := 'Ticked';\r\n  ") +  // 6
      ATimerStatement + "\r\n"                             // 7
      "end;\r\n\r\n"                                        // 8-9
      "procedure Button1Click(Sender: TObject);\r\n"        // 10
      "begin\r\n"                                           // 11
      "  Label1.Caption := 'Pressed';\r\n"                  // 12
      "end;\r\n\r\nbegin\r\nend;\r\n";
  AIde.WriteFile("Unit2.psc", unit2.c_str());
  AIde.WriteFile("Unit1.psc",
                 "uses\r\n  Classes, Forms, Unit2;\r\n\r\nvar\r\n  MainForm: TForm2;\r\n"
                 "begin\r\n  MainForm := TForm2.Create(Application);\r\n  MainForm.Show;\r\n"
                 "end;\r\n");
  AIde.WriteFile("Ticker.ssproj", "[Files]\r\nFile1=Unit1.psc\r\nLanguage1=0\r\n"
                                  "File2=Unit2.psc\r\nLanguage2=0\r\nFileCount=2\r\n"
                                  "MainUnit=Unit1\r\n");
  AIde.Dialogs().OpenFiles[QStringLiteral("Open project")] = AIde.Path("Ticker.ssproj");
}

// The run's form, or nullptr.
TCustomForm* TickerForm(TIDEEngine* AEngine) {
  for (TCustomForm* form : AEngine->RunForms())
    if (form->Caption() == QStringLiteral("Ticker")) return form;
  return nullptr;
}

struct TUncompiledCase {
  const char* Name;
  const char* TimerStatement;
};
ORV_CASE_PRINTS_ITS_NAME(TUncompiledCase)

class IdeUncompiledTimerHandler : public IdeDebugger,
                                  public testing::WithParamInterface<TUncompiledCase> {};

// F9 on a project whose form unit's timer handler does not compile: the run does not start,
// no form shows, and the error is shown once, at its line in the editor, however long the
// user looks at its box; the IDE stays usable.
TEST_P(IdeUncompiledTimerHandler, ShowsTheErrorOnceAndDoesNotRun) {
  WriteTimerProject(FIde, GetParam().TimerStatement);
  QStringList errors;
  int errorLine = -2;
  String shownUnit;
  bool formShown = false;
  // The box stays up while the user reads it, as a real one does.
  FIde.Dialogs().Hold = [](const TMessageRequest& ARequest) {
    return ARequest.DlgType == mtError;
  };
  FIde.Session().UserAnswers = [](TCustomForm* AForm) {
    return AForm->Caption() == QString::fromLatin1(TRuleDialogs::HeldCaption);
  };
  Then("File > Open project", [&] { UserChoosesMenuItem(Window(), "&File", "Open project"); });
  Then("F9 in the main unit", [&] {
    Engine()->SetActiveFile(Engine()->Files()->FindByUnitName(QStringLiteral("Unit1")));
    UserKey(Qt::Key_F9);
  });
  auto heldBox = [] {
    for (int i = 0; Screen && i < Screen->CustomFormCount(); ++i)
      if (Screen->CustomForms(i)->Caption() == QString::fromLatin1(TRuleDialogs::HeldCaption))
        return Screen->CustomForms(i);
    return static_cast<TCustomForm*>(nullptr);
  };
  // Three of the timer's intervals with the box up.
  Then(
      "the box read a while, then closed",
      [&] {
        formShown = TickerForm(Engine()) != nullptr;
        EXPECT_FALSE(Running());
        if (TCustomForm* box = heldBox()) box->SetModalResult(mrOk);
      },
      HeldFor([&] { return heldBox() != nullptr; }, 1500));
  Then(
      "the editor shows the error",
      [&] {
        for (const String& asked : FIde.Dialogs().Asked)
          if (asked.startsWith(QStringLiteral("held: "))) errors << asked;
        shownUnit = Engine()->ActiveFile()->UnitName();
        errorLine = ShownErrorLine(Engine());
        formShown = formShown || TickerForm(Engine()) != nullptr;
        ExpectMenuOpens();
        FIde.Session().CloseWindow();
      },
      HeldFor([&] { return !heldBox() && !Running(); }, 1200));
  RunSession();
  EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
  EXPECT_EQ(shownUnit.toStdString(), "Unit2");
  EXPECT_EQ(errorLine, TimerLine);
  EXPECT_FALSE(formShown) << "the run's form showed";
}

const TUncompiledCase UncompiledCases[] = {
    {"SyntaxError", "Label1.Caption := ;"},
    {"UnknownRoutine", "NoSuchRoutine(1);"},
};

// A timer's handler that fails at each tick: its error box is shown once, however long it is
// up (a failure meanwhile stops the form's timers instead of putting up a second box); Stop
// then ends the run.
TEST_F(IdeDebugger, AFailingTimerHandlersBoxDoesNotStack) {
  WriteTimerProject(FIde, "Label1.Caption := IntToStr(StrToInt('tick'));");
  QStringList boxes;
  // The first box stays up while the user reads it; any later one is closed at once.
  int errorBoxes = 0;
  FIde.Dialogs().Hold = [&errorBoxes](const TMessageRequest& ARequest) {
    return ARequest.DlgType == mtError && errorBoxes++ == 0;
  };
  FIde.Session().UserAnswers = [](TCustomForm* AForm) {
    return AForm->Caption() == QString::fromLatin1(TRuleDialogs::HeldCaption);
  };
  auto heldBox = [] {
    for (int i = 0; Screen && i < Screen->CustomFormCount(); ++i)
      if (Screen->CustomForms(i)->Caption() == QString::fromLatin1(TRuleDialogs::HeldCaption))
        return Screen->CustomForms(i);
    return static_cast<TCustomForm*>(nullptr);
  };
  Then("File > Open project", [&] { UserChoosesMenuItem(Window(), "&File", "Open project"); });
  Then("F9", [&] { UserKey(Qt::Key_F9); });
  Then(
      "the box read a while, then closed",
      [&] {
        boxes << FIde.Dialogs().Asked.filter(QStringLiteral("held: "));
        EXPECT_EQ(errorBoxes, 1) << "a box shown while the first was up";
        if (TCustomForm* box = heldBox()) box->SetModalResult(mrOk);
      },
      HeldFor([&] { return heldBox() != nullptr; }, 1500));
  Then(
      "Ctrl+F2", [&] { UserKey(Qt::Key_F2, Qt::ControlModifier); },
      [&] { return heldBox() == nullptr; });
  Then(
      "stopped",
      [&] {
        EXPECT_FALSE(Engine()->HasRunForms());
        EXPECT_TRUE(Enabled(Actions()->acRun));
        ExpectMenuOpens();
        FIde.Dialogs().Errors.clear();
        FIde.Session().CloseWindow();
      },
      WhenRunOver());
  RunSession();
  EXPECT_EQ(boxes.size(), 1) << boxes.join(u'\n').toStdString();
}

// After a run (stopped, or ended with its form left up), a button placed on the form and its
// handler declared by a double click: a breakpoint set in the new handler stops the next run
// when the button is clicked, and nowhere else (the form's timer ticks meanwhile, its handler
// without a breakpoint); the form the ended run left up closes as its unit changes.
class IdeBreakInAddedHandler : public IdeDebugger, public testing::WithParamInterface<bool> {};

TEST_P(IdeBreakInAddedHandler, StopsThereAndNowhereElse) {
  WriteTimerProject(FIde, "Label1.Tag := Label1.Tag + 1;");
  TIDEProjectFile* unit2 = nullptr;
  TButton* placed = nullptr;
  String placedName;
  int breakLine = -1;
  std::vector<int> stops;
  Then("File > Open project", [&] { UserChoosesMenuItem(Window(), "&File", "Open project"); });
  Then("F9", [&] { UserKey(Qt::Key_F9); });
  if (GetParam())
    Then("the form shows: Ctrl+F2", [&] { UserKey(Qt::Key_F2, Qt::ControlModifier); },
         [&] { return TickerForm(Engine()) != nullptr; });
  Then(
      "Unit2's form in design",
      [&] {
        unit2 = Engine()->Files()->FindByUnitName(QStringLiteral("Unit2"));
        ASSERT_NE(unit2, nullptr);
        Engine()->SetActiveFile(unit2);
        unit2->SetViewMode(vmForm);
      },
      WhenRunOver());
  Then("a button placed", [&] {
    auto* form = static_cast<TForm*>(unit2->Form());
    ASSERT_NE(form, nullptr);
    placed = Is<TButton>(
        UserPlaces(Window(), GetClass(QStringLiteral("TButton")), form, QPoint(160, 90)));
    ASSERT_NE(placed, nullptr);
    placedName = placed->Name();
  });
  Then("its handler declared by a double click", [&] {
    UserDoubleClick(placed, QPoint(5, 5));
  });
  Then("a statement typed in it, a breakpoint on it, Run > Run", [&] {
    ASSERT_EQ(unit2->ViewMode(), vmUnit);
    TypeInEditor(Engine(), "Label1.Caption := 'Second';");
    const QStringList lines = QString::fromStdString(MemoText(Engine())).split(u'|');
    breakLine = int(lines.indexOf(QStringLiteral("  Label1.Caption := 'Second';")));
    ASSERT_GE(breakLine, 0) << MemoText(Engine());
    PressInEditor(Engine(), Qt::Key_F5);
    ASSERT_TRUE(BreakpointMarked(Engine(), breakLine));
    UserChoosesMenuItem(Window(), "&Run", "Run");
  });
  Then(
      "the form shows; a few ticks, then the new button clicked",
      [&] {
        TButton* button = nullptr;
        for (TCustomForm* form : Engine()->RunForms())
          if (auto* own = Is<TButton>(form->FindComponent(placedName))) button = own;
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(Engine()->ScripterPaused()) << "paused before the click";
        UserClick(button, QPoint(5, 5));
      },
      HeldFor([&] { return TickerForm(Engine()) != nullptr; }, 1200));
  Then(
      "stopped",
      [&] {
        stops.push_back(StoppedAt());
        if (Engine()->ScripterPaused()) UserKey(Qt::Key_F2, Qt::ControlModifier);
      },
      WhenStoppedOrOver());
  Then("closed", [&] { FIde.Session().CloseWindow(); }, WhenRunOver());
  RunSession();
  EXPECT_EQ(stops, std::vector<int>{breakLine});
}

INSTANTIATE_TEST_SUITE_P(LastRun, IdeBreakInAddedHandler, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& AInfo) {
                           return std::string(AInfo.param ? "Stopped" : "FormLeftUp");
                         });

INSTANTIATE_TEST_SUITE_P(Errors, IdeUncompiledTimerHandler, testing::ValuesIn(UncompiledCases),
                         test::CaseName());

}  // namespace
}  // namespace orv::idetest
