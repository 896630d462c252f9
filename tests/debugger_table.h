#pragma once
// The debugger table that both programs run, the IDE (build/bin/ide) and the main window
// (build/bin/orvantis), each through its own window with keys: breakpoints that follow the
// lines typed and deleted above, on and below them, and every command that resumes a run from
// a line with a breakpoint. Lines are 0-based, as the editor counts them.

#include "tests/case_names.h"

#include <QtCore/qnamespace.h>

#include <vector>

namespace orv::test {

// The script, typed line by line at the margin.
inline const std::vector<const char*>& DebugTableScript() {
  static const std::vector<const char*> lines = {
      "var X: Integer;",  // 0
      "procedure Work;",  // 1
      "begin",            // 2
      "X := X + 1;",      // 3
      "X := X + 2;",      // 4
      "X := X + 3;",      // 5
      "end;",             // 6
      "begin",            // 7
      "X := 0;",          // 8
      "X := X + 5;",      // 9
      "Work;",            // 10
      "X := X + 10;",     // 11
      "X := X + 20;",     // 12
      "end;",             // 13
  };
  return lines;
}

// One thing the user does in the editor: the caret to the start of a line, a key, a text
// typed, or the program's own gesture for Toggle breakpoint on the caret line.
struct TEditorStep {
  enum TKind { skCaretToLine, skKey, skType, skToggleBreakpoint } Kind;
  int Line = 0;
  Qt::Key Key = Qt::Key_unknown;
  Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
  const char* Text = nullptr;
};

inline TEditorStep CaretTo(int ALine) { return {TEditorStep::skCaretToLine, ALine}; }
inline TEditorStep Press(Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier) {
  return {TEditorStep::skKey, 0, AKey, AModifiers};
}
inline TEditorStep Type(const char* AText) {
  return {TEditorStep::skType, 0, Qt::Key_unknown, Qt::NoModifier, AText};
}
inline TEditorStep ToggleBreakpoint() { return {TEditorStep::skToggleBreakpoint}; }

// ---- breakpoints that follow edits --------------------------------------------------------

// The breakpoint the user sets before editing.
inline constexpr int EditedBreakLine = 11;

struct TBreakEditCase {
  const char* Name;
  std::vector<TEditorStep> Edit;
  // The lines with a mark after the edit, and after the run.
  std::vector<int> Marks;
  // Where the run stops, in order (F9 goes on from each).
  std::vector<int> Stops;
};
ORV_CASE_PRINTS_ITS_NAME(TBreakEditCase)

inline const std::vector<TBreakEditCase>& BreakEditCases() {
  static const std::vector<TBreakEditCase> cases = {
      {"LineInsertedAbove",
       {CaretTo(9), Press(Qt::Key_End), Press(Qt::Key_Return), Type("X := X + 6;")},
       {12},
       {12}},
      {"LineDeletedAbove",
       {CaretTo(9), Press(Qt::Key_Down, Qt::ShiftModifier), Press(Qt::Key_Delete)},
       {10},
       {10}},
      {"LinesInsertedAbove",
       {CaretTo(8), Press(Qt::Key_Return), Press(Qt::Key_Return)},
       {13},
       {13}},
      {"LineInsertedOnIt", {CaretTo(11), Press(Qt::Key_Return)}, {12}, {12}},
      {"LineDeletedOnIt",
       {CaretTo(11), Press(Qt::Key_Down, Qt::ShiftModifier), Press(Qt::Key_Delete)},
       {},
       {}},
      {"LineInsertedBelow",
       {CaretTo(11), Press(Qt::Key_End), Press(Qt::Key_Return), Type("X := X + 7;")},
       {11},
       {11}},
      {"LineDeletedBelow",
       {CaretTo(12), Press(Qt::Key_Down, Qt::ShiftModifier), Press(Qt::Key_Delete)},
       {11},
       {11}},
      // The mark removed where the edit moved it stays removed.
      {"RemovedAfterALineInsertedAbove",
       {CaretTo(9), Press(Qt::Key_End), Press(Qt::Key_Return), Type("X := X + 6;"), CaretTo(12),
        ToggleBreakpoint()},
       {},
       {}},
      // A mark set where the moved one was: the run stops at both.
      {"SetWhereTheMovedOneWas",
       {CaretTo(9), Press(Qt::Key_End), Press(Qt::Key_Return), Type("X := X + 6;"), CaretTo(11),
        ToggleBreakpoint()},
       {11, 12},
       {11, 12}},
  };
  return cases;
}

// ---- resuming from a line with a breakpoint ------------------------------------------------

// The breakpoint the resume commands start from, inside Work.
inline constexpr int ResumeBreakLine = 4;

enum class TResumeCommand { Run, StepInto, StepOver, RunToCursor, RunUntilReturn };

struct TResumeCase {
  const char* Name;
  // True: the run stopped at the breakpoint itself; False: a step landed on its line first,
  // before the breakpoint's own stop.
  bool StoppedByTheBreakpoint;
  TResumeCommand Command;
  // Where the run stops next; -1: it runs to its end.
  int NextStop;
};
ORV_CASE_PRINTS_ITS_NAME(TResumeCase)

// Run to cursor goes to this line.
inline constexpr int RunToCursorLine = 12;

inline const std::vector<TResumeCase>& ResumeCases() {
  static const std::vector<TResumeCase> cases = {
      {"RunFromTheBreakpoint", true, TResumeCommand::Run, -1},
      {"RunAfterAStep", false, TResumeCommand::Run, -1},
      {"StepIntoFromTheBreakpoint", true, TResumeCommand::StepInto, 5},
      {"StepIntoAfterAStep", false, TResumeCommand::StepInto, 5},
      {"StepOverFromTheBreakpoint", true, TResumeCommand::StepOver, 5},
      {"StepOverAfterAStep", false, TResumeCommand::StepOver, 5},
      {"RunToCursorFromTheBreakpoint", true, TResumeCommand::RunToCursor, RunToCursorLine},
      {"RunToCursorAfterAStep", false, TResumeCommand::RunToCursor, RunToCursorLine},
      {"RunUntilReturnFromTheBreakpoint", true, TResumeCommand::RunUntilReturn, 11},
      {"RunUntilReturnAfterAStep", false, TResumeCommand::RunUntilReturn, 11},
  };
  return cases;
}

}  // namespace orv::test
