// The main window's debugger as a user drives it with keys and tool buttons: breakpoints that
// follow the lines typed and deleted above, on and below them, and the resume commands the
// window has (F9, F7, F8) from a line with a breakpoint (the table both programs run,
// tests/debugger_table.h).

#include "ide/ide_memo.h"
#include "ide/ide_scripter.h"
#include "tests/app/gui/main_form_fixture.h"
#include "tests/debugger_table.h"

#include <deque>
#include <functional>
#include <vector>

namespace orv {
namespace {

using test::TBreakEditCase;
using test::TEditorStep;
using test::TResumeCase;
using test::TResumeCommand;

class MainFormDebugger : public MainFormShownTest {
protected:
  void OpenTableScript() {
    QByteArray source;
    for (const char* line : test::DebugTableScript()) source += QByteArray(line) + "\r\n";
    LoadNC("A\n");
    OpenScript(source);
  }
  void Do(const TEditorStep& AStep) {
    switch (AStep.Kind) {
      case TEditorStep::skCaretToLine: ScriptCaretToLine(AStep.Line); break;
      case TEditorStep::skKey: PressInScript(AStep.Key, AStep.Modifiers); break;
      case TEditorStep::skType: TypeInScript(QString::fromLatin1(AStep.Text)); break;
      case TEditorStep::skToggleBreakpoint: ClickToolButton("Toggle Breakpoint"); break;
    }
  }
  std::vector<int> MarkedLines() const {
    std::vector<int> lines;
    for (int i = 0; i < Form->IDEMemo1->Lines()->Count(); ++i)
      if (Form->ScriptBreakpoint(i)) lines.push_back(i);
    return lines;
  }
  bool Paused() const { return Form->IDEScripter1->Running() && Form->IDEScripter1->Paused(); }
  // Where the run stands paused; -1 when it is not paused.
  int StoppedAt() const { return Paused() ? Form->ScriptExecutionLine() : -1; }

  // What the user does while the run stands paused, one step at each pause, in order; the
  // run that Start begins goes on inside these steps (a paused run processes the window's
  // messages). A run that is still paused when the steps run out is stopped, and so is one
  // that stands for seconds, so that the test fails instead of waiting.
  void RunWithPauseSteps(const std::function<void()>& AStart,
                         std::deque<std::function<void()>> ASteps) {
    QTimer watch;
    bool acting = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (acting || !Paused()) return;
      acting = true;
      if (ASteps.empty()) {
        LeftPaused = true;
        Run("Stop Script");
      } else {
        auto step = std::move(ASteps.front());
        ASteps.pop_front();
        step();
      }
      acting = false;
    });
    watch.start(10);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      if (!Form->IDEScripter1->Running()) return;
      LeftPaused = true;
      Run("Stop Script");
    });
    guard.start(5000);
    AStart();
    QApplication::processEvents();
    EXPECT_FALSE(Form->IDEScripter1->Running());
    EXPECT_TRUE(ASteps.empty()) << ASteps.size() << " steps not taken: the run stopped less often";
  }

  bool LeftPaused = false;
};

// ---- breakpoints that follow edits --------------------------------------------------------

class MainFormBreakpointsFollowEdits : public MainFormDebugger,
                                       public testing::WithParamInterface<TBreakEditCase> {};

TEST_P(MainFormBreakpointsFollowEdits, TheRunStopsWhereTheMarksAreAndTheyStayThere) {
  const TBreakEditCase& c = GetParam();
  OpenTableScript();
  ScriptCaretToLine(test::EditedBreakLine);
  ClickToolButton("Toggle Breakpoint");
  ASSERT_EQ(MarkedLines(), std::vector<int>{test::EditedBreakLine});
  for (const TEditorStep& step : c.Edit) Do(step);
  EXPECT_EQ(MarkedLines(), c.Marks) << Form->ScriptText().toStdString();
  std::vector<int> stops;
  std::deque<std::function<void()>> steps;
  for (size_t i = 0; i < c.Stops.size(); ++i)
    steps.push_back([&] {
      stops.push_back(StoppedAt());
      PressInScript(Qt::Key_F9);
    });
  RunWithPauseSteps([&] { ClickToolButton("Run Script Once"); }, std::move(steps));
  EXPECT_FALSE(LeftPaused) << "the run stopped where no mark is";
  EXPECT_EQ(stops, c.Stops);
  EXPECT_EQ(MarkedLines(), c.Marks) << "the marks after the run";
}

INSTANTIATE_TEST_SUITE_P(Edits, MainFormBreakpointsFollowEdits,
                         testing::ValuesIn(test::BreakEditCases()), test::CaseName());

// ---- resuming from a line with a breakpoint ------------------------------------------------

class MainFormResumesLeaveTheLine : public MainFormDebugger,
                                    public testing::WithParamInterface<TResumeCase> {};

// The window has Run Script (F9, going on), Step Into (F7) and Step Over (F8); a step onto
// the breakpoint's line walks the main block with F8 and enters Work with F7.
TEST_P(MainFormResumesLeaveTheLine, TheRunGoesOnToTheNextStop) {
  const TResumeCase& c = GetParam();
  OpenTableScript();
  ScriptCaretToLine(test::ResumeBreakLine);
  ClickToolButton("Toggle Breakpoint");
  std::vector<int> arrival;
  std::deque<std::function<void()>> steps;
  const auto step = [&](Qt::Key AKey) {
    return [&, AKey] {
      arrival.push_back(StoppedAt());
      PressInScript(AKey);
    };
  };
  std::vector<int> expectedArrival;
  if (!c.StoppedByTheBreakpoint) {
    // From the main block's first line: over X := 0 and X := X + 5, into Work, one line on.
    steps = {step(Qt::Key_F8), step(Qt::Key_F8), step(Qt::Key_F7), step(Qt::Key_F8)};
    expectedArrival = {8, 9, 10, 3};
  }
  const Qt::Key command = c.Command == TResumeCommand::Run        ? Qt::Key_F9
                          : c.Command == TResumeCommand::StepInto ? Qt::Key_F7
                                                                  : Qt::Key_F8;
  steps.push_back(step(command));
  expectedArrival.push_back(test::ResumeBreakLine);
  int next = -1;
  if (c.NextStop >= 0)
    steps.push_back([&] {
      next = StoppedAt();
      Run("Stop Script");
    });
  RunWithPauseSteps(
      [&] {
        if (c.StoppedByTheBreakpoint) ClickToolButton("Run Script Once");
        else PressInScript(Qt::Key_F8);
      },
      std::move(steps));
  EXPECT_EQ(arrival, expectedArrival);
  EXPECT_FALSE(LeftPaused) << "the run stopped again on the breakpoint's line";
  EXPECT_EQ(next, c.NextStop) << "where the run stopped after the command, -1 for its end";
}

std::vector<TResumeCase> WindowsResumeCases() {
  std::vector<TResumeCase> cases;
  for (const TResumeCase& c : test::ResumeCases())
    if (c.Command != TResumeCommand::RunToCursor && c.Command != TResumeCommand::RunUntilReturn)
      cases.push_back(c);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Commands, MainFormResumesLeaveTheLine,
                         testing::ValuesIn(WindowsResumeCases()), test::CaseName());

}  // namespace
}  // namespace orv
