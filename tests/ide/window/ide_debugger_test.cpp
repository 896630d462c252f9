// The IDE program's debugger as a user drives it with keys: breakpoints that follow the lines
// typed and deleted above, on and below them, and every resume command from a line with a
// breakpoint (the table both programs run, tests/debugger_table.h).

#include "ide/ide_editor_form.h"
#include "ide/ide_engine.h"
#include "tests/debugger_table.h"
#include "tests/ide/window/session_test.h"
#include "tests/ide/window/window_memo.h"
#include "tests/ide/window/window_session.h"
#include "tests/ide/window/window_user.h"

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
    FocusEditor(Engine());
    PressInEditor(Engine(), Qt::Key_Home, Qt::ControlModifier);
    PressInEditor(Engine(), Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    PressInEditor(Engine(), Qt::Key_Delete);
    bool first = true;
    for (const char* line : test::DebugTableScript()) {
      if (!first) PressInEditor(Engine(), Qt::Key_Return);
      first = false;
      PressInEditor(Engine(), Qt::Key_Home);
      PressInEditor(Engine(), Qt::Key_Home, Qt::ShiftModifier);
      TypeInEditor(Engine(), line);
    }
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
  int StoppedAt() const {
    return Engine()->ScripterPaused() ? ShownExecutionLine(Engine()) : -1;
  }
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
  Then("over: the marks stay", [&] {
    EXPECT_FALSE(Running());
    EXPECT_EQ(MarkedLines(), c.Marks) << MemoText(Engine());
    FIde.Session().CloseWindow();
  }, WhenRunOver());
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
  Then("over", [&] { FIde.Session().CloseWindow(); }, WhenRunOver());
  RunSession();
  EXPECT_EQ(next, c.NextStop) << "where the run stopped after the command, -1 for its end";
}

INSTANTIATE_TEST_SUITE_P(Commands, IdeResumesLeaveTheLine, testing::ValuesIn(test::ResumeCases()),
                         test::CaseName());

}  // namespace
}  // namespace orv::idetest
