// Run and debug control through the engine, shown in its bound editor: stepping, breakpoints,
// stops in other units, compile errors, read-only while running, and the completion glue.

#include "ide/ide_engine.h"
#include "ide/ide_memo.h"
#include "ide/ide_scripter.h"
#include "ide/ide_watch_list.h"
#include "platform/classes/strings.h"
#include "platform/gui/forms.h"
#include "platform/gui/hints.h"
#include "source/core/code_insight.h"
#include "source/core/debugger.h"
#include "source/core/script.h"
#include "source/memo/control/memo_popups.h"
#include "source/memo/memo_core.h"
#include "source/memo/memo_settings.h"
#include "source/memo/memo_strings.h"
#include "tests/case_names.h"

#include <QApplication>
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <QTest>

#include <deque>
#include <functional>

namespace orv::idetest {
namespace {

// Unit2 holds a routine; the main unit calls it and writes the result to the host's Out.
constexpr const char* MainSource =
    "uses Unit2;\n"           // 1
    "var A;\n"                // 2
    "begin\n"                 // 3
    "  A := 1;\n"             // 4
    "  A := Twice(A);\n"      // 5
    "  A := A + 10;\n"        // 6
    "  Out := A;\n"           // 7
    "end\n";                  // 8
constexpr const char* LibSource =
    "function Twice(X);\n"    // 1
    "var Y;\n"                // 2
    "begin\n"                 // 3
    "  Y := X * 2;\n"         // 4
    "  Y := Y + 0;\n"         // 5
    "  result := Y;\n"        // 6
    "end;\n";                 // 7

// What the host sees at each stop; the next command is issued from there, as a user would.
struct TStops : public TObject {
  TIDEEngine* Engine = nullptr;
  TIDEMemo* Memo = nullptr;
  // One command is taken from the front at each stop. When none is left the run is simply resumed,
  // so a test lists only the stops at which it wants to do something.
  std::deque<std::function<void()>> Commands;
  std::vector<std::string> Seen;  // "unit:line" of each stop (line index in the editor)
  // Runs parallel to Seen: entry i tells whether the editor was read-only at stop i.
  std::vector<bool> ReadOnly;
  bool Busy = false;  // the commands themselves report a pause again: not a new stop
  void Stopped(TObject*) {
    // A command such as a step can report a pause while it is being carried out. Without this
    // check that report would be recorded as a stop and would take the next command too early.
    if (Busy) return;
    Busy = true;
    Issue();
    Busy = false;
  }
  void Issue() {
    // Ends a run that keeps stopping, so a mistake in stepping fails a test instead of hanging it.
    // 51 stops are recorded at most; the next one resets the run.
    if (Seen.size() > 50) {
      Engine->DebugReset();
      return;
    }
    // Both parts are read from what the engine and the editor show, not from the debugger, so a
    // stop counts as right only if the engine has brought the paused unit into the editor.
    Seen.push_back(Engine->ActiveFile()->UnitName().toStdString() + ":" +
                   std::to_string(Memo->ActiveLine()));
    ReadOnly.push_back(Memo->ReadOnly());
    if (Commands.empty()) {
      Engine->RunProject();
      return;
    }
    // Copied out before pop_front, which destroys the element in the queue.
    auto command = Commands.front();
    Commands.pop_front();
    command();
  }
};

// The editor control's headers and the dialog provider's cannot meet in one unit, so this
// fixture stands apart from IdeFixture.
class IdeRun : public testing::Test {
protected:
  // The scripter is kept twice: FScripter owns it under its base type, while FIDEScripter gives
  // access to SetEngine. The editor gets its engine later, in MakeProject or in the test itself,
  // once there are units to show.
  IdeRun() {
    auto scripter = std::make_unique<TIDEScripter>(nullptr);
    FIDEScripter = scripter.get();
    FScripter = std::move(scripter);
    FEngine = std::make_unique<TIDEEngine>(nullptr);
    FIDEScripter->SetEngine(FEngine.get());
    // Ties the script's Out to FOut, so a test reads the result of a run from the field.
    FScripter->AddVariable(QStringLiteral("Out"), FOut);
    FForm = new TForm(nullptr, 0);
    FForm->SetBounds(0, 0, 640, 400);
    FMemo = new TIDEMemo(FForm);
    FMemo->SetParent(FForm);
    FMemo->SetBounds(0, 0, 600, 360);
    FForm->Show();
    QCoreApplication::processEvents();
    FStops.Engine = FEngine.get();
    FStops.Memo = FMemo;
    FScripter->OnSingleDebugHook = Bind<&TStops::Stopped>(&FStops);
  }
  // FOut and FStops are declared after the scripter and would be destroyed before it, although it
  // refers to both. Freeing the form, the engine and the scripter here ensures that they go while
  // those fields still exist.
  ~IdeRun() override {
    delete FForm;
    FEngine.reset();
    FScripter.reset();
  }

  // Unit1 is created first and serves as the main unit. Unit2 comes second and is therefore the
  // active one when this returns, so tests that want the main unit in the editor have to activate
  // it.
  void MakeProject() {
    FMain = FEngine->NewUnit(slPascal);
    SetSource(FMain, MainSource);
    FLib = FEngine->NewUnit(slPascal);
    SetSource(FLib, LibSource);
    // Bound last, so the editor takes up a project whose sources are already in place.
    FMemo->SetEngine(FEngine.get());
  }

  // Gives a point 4 pixels into the gutter at half the height of the line's row. ALine is an
  // editor index, and is turned into a row first because RowRect works with rows.
  QPoint GutterPoint(int ALine) const {
    const TRect r = FMemo->RowRect(FMemo->LineToRow(ALine));
    return QPoint(FMemo->GetGutterRect().Left + 4, r.Top + r.Height() / 2);
  }

  static void SetSource(TIDEProjectFile* AFile, const char* AText) {
    TStringList lines;
    lines.SetText(QString::fromUtf8(AText));
    AFile->Script()->SetSourceCode(&lines);
  }

  std::unique_ptr<TatScripter> FScripter;
  std::unique_ptr<TIDEEngine> FEngine;
  TIDEScripter* FIDEScripter = nullptr;
  TForm* FForm = nullptr;
  TIDEMemo* FMemo = nullptr;
  TIDEProjectFile* FMain = nullptr;
  TIDEProjectFile* FLib = nullptr;
  TStops FStops;
  Variant FOut;
};

TEST_F(IdeRun, EditorShowsTheActiveUnit) {
  MakeProject();
  EXPECT_EQ(FMemo->Lines()->Strings(0).toStdString(), "function Twice(X);");
  FEngine->SetActiveFile(FMain);
  EXPECT_EQ(FMemo->Lines()->Strings(0).toStdString(), "uses Unit2;");
}

// There is one editor for all units, so caret and selection have to be stored when a unit is left
// and restored when it comes back.
TEST_F(IdeRun, EachUnitKeepsItsCaretAndSelection) {
  MakeProject();
  TScrMemoCore* core = FMemo->Core();
  FMemo->SetCursor(4, 3);
  FEngine->SetActiveFile(FMain);
  EXPECT_EQ(FMemo->CurY(), 0) << "a unit not shown before starts at its top";
  // Column 2 of line index 4 is the first "A" in "  A := Twice(A);", and five characters from
  // there are "A := ".
  core->SetSelStart(core->TextFromPos(2, 4));
  core->SetSelLength(5);
  ASSERT_EQ(FMemo->Selection().toStdString(), "A := ");
  FEngine->SetActiveFile(FLib);
  EXPECT_EQ(FMemo->CurX(), 4);
  EXPECT_EQ(FMemo->CurY(), 3);
  EXPECT_FALSE(FMemo->HasSelection());
  FEngine->SetActiveFile(FMain);
  EXPECT_EQ(FMemo->Selection().toStdString(), "A := ");
  // Showing the code view again moves nothing; a position given moves the caret there and
  // takes the focus.
  FEngine->ShowSourceEditor(-1, -1);
  EXPECT_EQ(FMemo->Selection().toStdString(), "A := ");
  // The form's window has to be active for the focus check at the end to hold.
  QApplication::setActiveWindow(FForm->Widget());
  FEngine->ShowSourceEditor(2, 5);
  EXPECT_EQ(FMemo->CurX(), 2);
  EXPECT_EQ(FMemo->CurY(), 5);
  EXPECT_FALSE(FMemo->HasSelection());
  EXPECT_TRUE(FMemo->Focused());
}

TEST_F(IdeRun, StepOverOnAStoppedProjectStopsOnTheMainUnitsFirstLine) {
  MakeProject();
  ASSERT_EQ(FEngine->ActiveFile(), FLib);
  // Starts with a text, so that an empty hint afterwards proves that the command ran and the
  // engine answered with nothing.
  String hint = QStringLiteral("unset");
  TStringList list;
  int defaultIndex = -1;
  FStops.Commands.push_back([&] {
    // No code insight while the script runs, parameter hints included.
    FMemo->SetCursor(13, 4);
    hint = FEngine->GetParameterHint(QStringLiteral("Twice"));
    FEngine->GetCompletionList(&list, nullptr, defaultIndex);
    FEngine->DebugReset();
  });
  FEngine->DebugStepOver(rmMainUnit);
  EXPECT_TRUE(hint.isEmpty());
  EXPECT_EQ(list.Count(), 0);
  ASSERT_EQ(FStops.Seen.size(), 1u);
  EXPECT_EQ(FStops.Seen[0], "Unit1:3");
  EXPECT_TRUE(FStops.ReadOnly[0]) << "the editor is read-only while the script runs";
  EXPECT_FALSE(FMemo->ReadOnly());
  EXPECT_FALSE(FMemo->Settings().ActiveLineSettings.ShowActiveLine);
  // The reset does not wipe out how the run was last continued: the action is still the step that
  // started it.
  EXPECT_EQ(FEngine->PostHaltAction(), daStepOver);
}

TEST_F(IdeRun, BreakpointInAnotherUnitStepsAndResumesToTheEnd) {
  MakeProject();
  // A click in the gutter of line index 3 of Unit2 sets the breakpoint of script line 4.
  QTest::mouseClick(FMemo->Widget(), Qt::LeftButton, {}, GutterPoint(3));
  EXPECT_TRUE(FMemo->BreakPoint(3));
  ASSERT_NE(FLib->Script()->Breaks()->FindByLine(4), nullptr);
  FEngine->SetActiveFile(FMain);
  EXPECT_FALSE(FMemo->BreakPoint(3)) << "the main unit has no breakpoint";
  // Two steps are queued, so the stops are the breakpoint and the two lines after it. The third
  // stop finds the queue empty and resumes, and the run then ends with 12 in Out.
  FStops.Commands.push_back([&] { FEngine->DebugStepOver(); });
  FStops.Commands.push_back([&] { FEngine->DebugStepOver(); });
  FEngine->RunProject();
  ASSERT_GE(FStops.Seen.size(), 3u);
  EXPECT_EQ(FStops.Seen[0], "Unit2:3");
  EXPECT_EQ(FStops.Seen[1], "Unit2:4");
  EXPECT_EQ(FStops.Seen[2], "Unit2:5");
  EXPECT_EQ(VarToInteger(FOut), 12);
  EXPECT_FALSE(FMemo->ReadOnly());
  EXPECT_TRUE(FMemo->BreakPoint(3)) << "Unit2 stays active with its mark";
}

// Paused in Unit2, the main unit shown meanwhile marks no line as the one running; shown again,
// Unit2 marks its paused line.
TEST_F(IdeRun, OnlyThePausedUnitShowsTheExecutionPoint) {
  MakeProject();
  QTest::mouseClick(FMemo->Widget(), Qt::LeftButton, {}, GutterPoint(3));
  // The run starts with the main unit in the editor, so the pause itself has to switch to Unit2.
  FEngine->SetActiveFile(FMain);
  // -1 is a real answer, meaning no line is marked. Starting at -2 keeps it apart from a command
  // that never ran.
  int inMain = -2, inLib = -2;
  FStops.Commands.push_back([&] {
    FEngine->SetActiveFile(FMain);
    inMain = FMemo->ActiveLine();
    FEngine->SetActiveFile(FLib);
    inLib = FMemo->ActiveLine();
    FEngine->DebugReset();
  });
  FEngine->RunProject();
  ASSERT_FALSE(FStops.Seen.empty());
  EXPECT_EQ(FStops.Seen[0], "Unit2:3");
  EXPECT_EQ(inMain, -1) << "the main unit marked the paused line of Unit2";
  EXPECT_EQ(inLib, 3);
}

TEST_F(IdeRun, WatchValuesAreRefreshedAtEachPause) {
  MakeProject();
  auto* watches = new TIDEWatchListView(FForm);
  watches->SetParent(FForm);
  watches->SetBounds(0, 360, 400, 40);
  watches->SetEngine(FEngine.get());
  EXPECT_EQ(FEngine->WatchList(), watches);
  TatScripterWatch* y = watches->AddWatch();
  y->SetExpression(QStringLiteral("Y"));
  // Fills the list from the watches. Until the script has run there is no value to read, and the
  // row shows a fixed text instead.
  watches->UpdateList();
  ASSERT_EQ(watches->Items()->Count(), 1);
  EXPECT_EQ(watches->Items()->Item(0)->SubItems()->Strings(0).toStdString(),
            "(process not accessible)");
  // Sets the breakpoint in Unit2, which is still the active unit. The main unit is activated only
  // afterwards.
  FEngine->DebugToggleBreak(5);
  std::vector<std::string> values;
  auto note = [&] {
    values.push_back(watches->Items()->Item(0)->SubItems()->Strings(0).toStdString());
  };
  // Each command notes the value before it lets the run go on, so what is noted is what the list
  // shows during the pause.
  FStops.Commands.push_back([&] { note(); FEngine->DebugStepOver(); });
  FStops.Commands.push_back([&] { note(); FEngine->RunProject(); });
  FEngine->SetActiveFile(FMain);
  FEngine->RunProject();
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0], "2") << "stopped before Y := Y + 0, after Y := X * 2";
  EXPECT_EQ(values[1], "2");
  EXPECT_EQ(FStops.Seen[1], "Unit2:5");
  EXPECT_EQ(VarToInteger(FOut), 12);
}

TEST_F(IdeRun, RunToTheCaretLineStopsThere) {
  MakeProject();
  FEngine->SetActiveFile(FMain);
  // Line index 5 is "  A := A + 10;". The run stops in front of it, and since no command is queued
  // FStops resumes it, so Out still becomes 12.
  FMemo->SetCursor(0, 5);
  FEngine->DebugRunToLine();
  // The machine reports its pause more than once; every report is at the caret line.
  ASSERT_FALSE(FStops.Seen.empty());
  for (const std::string& stop : FStops.Seen) EXPECT_EQ(stop, "Unit1:5");
  EXPECT_FALSE(FMemo->BreakPoint(5)) << "the one-shot break shows no mark";
  EXPECT_EQ(VarToInteger(FOut), 12);
}

TEST_F(IdeRun, ToggleBreakAtTheCaretTogglesGutterAndScriptApart) {
  MakeProject();
  FMemo->SetCursor(0, 2);
  FEngine->DebugToggleBreak(-1);
  EXPECT_TRUE(FMemo->BreakPoint(2));
  EXPECT_NE(FLib->Script()->Breaks()->FindByLine(3), nullptr);
  FEngine->DebugToggleBreak(-1);
  EXPECT_FALSE(FMemo->BreakPoint(2));
  EXPECT_EQ(FLib->Script()->Breaks()->FindByLine(3), nullptr);
}

TEST_F(IdeRun, CompileErrorMarksItsLineRedUntilTheNextKey) {
  MakeProject();
  FEngine->SetActiveFile(FMain);
  QStringList lines;
  // The 11 filler lines take up indexes 0 to 10. The faulty text is therefore at index 11, and its
  // four leading blanks put the error in column 4, where the caret is expected.
  for (int i = 0; i < 11; ++i) lines << QStringLiteral("// filler");
  lines << QStringLiteral("    @@;") << QStringLiteral("begin") << QStringLiteral("end");
  TStringList source;
  source.SetText(lines.join(u'\n'));
  FLib->Script()->SetSourceCode(&source);
  // The main unit is in the editor when compiling starts, so the engine has to switch to Unit2 to
  // show the error, and must still pass the exception on to the caller.
  EXPECT_ANY_THROW(FEngine->CompileProject());
  EXPECT_EQ(FEngine->ActiveFile(), FLib);
  EXPECT_EQ(FMemo->CurY(), 11);
  EXPECT_EQ(FMemo->CurX(), 4);
  EXPECT_TRUE(FMemo->TempActiveLine());
  const TMemoActiveLineSettings& a = FMemo->Settings().ActiveLineSettings;
  EXPECT_TRUE(a.ShowActiveLine);
  // Red is in the low byte of these colours, so 0x0000FF is pure red, with white text on it.
  EXPECT_EQ(a.ActiveLineColor, 0x0000FF);
  EXPECT_EQ(a.ActiveLineTextColor, 0xFFFFFF);
  EXPECT_EQ(FMemo->ActiveLine(), 11);
  QTest::mouseMove(FMemo->Widget(), QPoint(100, 100));
  EXPECT_TRUE(FMemo->TempActiveLine()) << "moving the mouse keeps the red line";
  // The first key ends the temporary marking. The line settings must be back as they were, with
  // their own colour 0x9999CC, not just switched off.
  QTest::keyClick(FMemo->Widget(), Qt::Key_Right);
  EXPECT_FALSE(FMemo->TempActiveLine());
  EXPECT_FALSE(FMemo->Settings().ActiveLineSettings.ShowActiveLine);
  EXPECT_EQ(FMemo->Settings().ActiveLineSettings.ActiveLineColor, 0x9999CC);
}

// The tool-tip the editor shows with the mouse at a cell (or on the gutter of a line); empty
// for none.
String ToolTipAt(TIDEMemo* AMemo, QPoint APoint) {
  // Hides what an earlier call left on the screen, so its text cannot be taken for the answer to
  // this one.
  Application->HideHint();
  if (!Application->ShowHintFor(AMemo, AMemo->ClientToScreen({APoint.x(), APoint.y()})))
    return {};
  THintWindow* hint = Application->HintWindow();
  // The hint window may exist without being shown, so its caption counts only while it is active.
  return hint && hint->Active() ? hint->Caption() : String();
}

// Aims at the middle of a character cell, so rounding cannot land on a neighbour. The text starts
// 2 pixels into the row and scrolled columns are subtracted. With LeftCol 0 and cells 8 wide,
// column 9 gives 2 + 72 + 4, which is 78 pixels from the left of the row.
QPoint CellPoint(TIDEMemo* AMemo, int ACol, int ALine) {
  const TRect r = AMemo->RowRect(AMemo->LineToRow(ALine));
  return QPoint(r.Left + 2 + (ACol - AMemo->LeftCol()) * AMemo->CellWidth() +
                    AMemo->CellWidth() / 2,
                r.Top + r.Height() / 2);
}

TEST_F(IdeRun, ToolTipsShowDeclarationsAndWhilePausedTheValuesOfVariables) {
  MakeProject();
  FEngine->SetActiveFile(FMain);
  // "  A := Twice(A);": the routine and the variable as code insight declares them.
  EXPECT_EQ(ToolTipAt(FMemo, CellPoint(FMemo, 9, 4)), QStringLiteral("function Twice(X)"));
  EXPECT_EQ(ToolTipAt(FMemo, CellPoint(FMemo, 2, 4)), QStringLiteral("var A"));
  EXPECT_TRUE(ToolTipAt(FMemo, CellPoint(FMemo, 1, 4)).isEmpty());  // a blank
  FEngine->SetActiveFile(FLib);
  FEngine->DebugToggleBreak(5);
  std::vector<String> seen;
  FStops.Commands.push_back([&] {
    // Paused before "  Y := Y + 0;" in Unit2.
    seen.push_back(ToolTipAt(FMemo, CellPoint(FMemo, 2, 4)));
    // X is asked for on a line other than the paused one: the value belongs to the running
    // routine, not to the line under the mouse.
    seen.push_back(ToolTipAt(FMemo, CellPoint(FMemo, 7, 3)));   // "X" of "Y := X * 2"
    seen.push_back(ToolTipAt(FMemo, CellPoint(FMemo, 11, 0)));  // the routine's own name
    seen.push_back(ToolTipAt(FMemo, GutterPoint(4)));
    FEngine->RunProject();
  });
  FEngine->SetActiveFile(FMain);
  FEngine->RunProject();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], QStringLiteral("Y = 2"));
  EXPECT_EQ(seen[1], QStringLiteral("X = 1"));
  EXPECT_TRUE(seen[2].isEmpty()) << "a routine is not run for its tool-tip";
  EXPECT_EQ(seen[3], QStringLiteral("Breakpoint on line 5"));
  EXPECT_EQ(VarToInteger(FOut), 12);
  Application->HideHint();
}

TEST_F(IdeRun, WhilePausedAnObjectsToolTipNamesItsClass) {
  FForm->SetName(QStringLiteral("HostForm"));
  // The form gets its name first, as the script reaches it as HostForm.
  FScripter->AddComponent(FForm);
  FMain = FEngine->NewUnit(slPascal);
  SetSource(FMain,
            "var L: TForm;\n"
            "    N: TForm;\n"
            "begin\n"
            "  L := HostForm;\n"
            "  L := L;\n"
            "end\n");
  FMemo->SetEngine(FEngine.get());
  FEngine->SetActiveFile(FMain);
  FEngine->DebugToggleBreak(5);
  std::vector<String> seen;
  FStops.Commands.push_back([&] {
    seen.push_back(ToolTipAt(FMemo, CellPoint(FMemo, 2, 4)));  // "L" of "L := L"
    seen.push_back(ToolTipAt(FMemo, CellPoint(FMemo, 4, 1)));  // "N", never set
    FEngine->RunProject();
  });
  FEngine->RunProject();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], QStringLiteral("L = HostForm: TForm"));
  EXPECT_EQ(seen[1], QStringLiteral("N = nil"));
  Application->HideHint();
}

TEST_F(IdeRun, ABasicVariablesToolTipIsItsDeclaration) {
  TIDEProjectFile* unit = FEngine->NewUnit(slBasic);
  SetSource(unit, "dim Total\nTotal = 5\nTotal = Total + 1\n");
  FMemo->SetEngine(FEngine.get());
  FEngine->SetActiveFile(unit);
  // Column 10 lies in the second Total of "Total = Total + 1". The declaration is written with
  // "var" although the Basic source says "dim".
  EXPECT_EQ(ToolTipAt(FMemo, CellPoint(FMemo, 10, 2)), QStringLiteral("var Total"));
  Application->HideHint();
}

TEST_F(IdeRun, TheErrorLinesGutterToolTipIsTheError) {
  MakeProject();
  TStringList source;
  source.SetText(QStringLiteral("begin\n  A := 1 + ;\nend"));
  FMain->Script()->SetSourceCode(&source);
  String error;
  // If nothing is thrown, error stays empty, and the check of the marked line right after ends the
  // test.
  try {
    FEngine->CompileProject();
  } catch (const std::exception& E) {
    error = QString::fromUtf8(E.what());
  }
  ASSERT_TRUE(FMemo->TempActiveLine());
  const String tip = ToolTipAt(FMemo, GutterPoint(1));
  EXPECT_FALSE(tip.isEmpty());
  // The tool-tip needs to be only a part of the exception's message, which may say more, for
  // instance where the error is.
  EXPECT_TRUE(error.contains(tip)) << tip.toStdString() << " / " << error.toStdString();
  EXPECT_TRUE(ToolTipAt(FMemo, GutterPoint(0)).isEmpty());
  // The key ends the temporary marking of the line, and the tool-tip has to go with it.
  QTest::keyClick(FMemo->Widget(), Qt::Key_Right);
  EXPECT_TRUE(ToolTipAt(FMemo, GutterPoint(1)).isEmpty());
  Application->HideHint();
}

TEST_F(IdeRun, CompileProjectCompilesWithoutRunning) {
  MakeProject();
  FEngine->CompileProject();
  EXPECT_TRUE(FMain->Script()->Compiled());
  // Out is still unset, so no statement of the main unit that writes it was carried out.
  EXPECT_TRUE(FOut.IsNull() || FOut.IsEmpty());
  // Unit2 was active before, so a successful compile leaves the main unit in the editor.
  EXPECT_EQ(FEngine->ActiveFile(), FMain);
}

TEST_F(IdeRun, EditsInTheEditorReachTheScriptBeforeARun) {
  MakeProject();
  FEngine->SetActiveFile(FMain);
  // A "9" typed in front of "10" makes the line "A := A + 910;". With A at 2 the result is 912. A
  // run on the old source would give 12.
  FMemo->SetCursor(11, 5);  // after "A := A + "
  QTest::keyClicks(FMemo->Widget(), QStringLiteral("9"));
  EXPECT_TRUE(FMain->Modified());
  FEngine->RunProject();
  EXPECT_EQ(VarToInteger(FOut), 912);
}

TEST_F(IdeRun, CompletionEntriesAreDecoratedAndInsertedBare) {
  MakeProject();
  FMemo->SetCursor(2, 4);  // in the body of Twice
  TStringList list, inserts;
  int defaultIndex = -1;
  // Fills two parallel lists: list has the text shown, with kind and parameters, and inserts has
  // the bare name at the same index.
  FEngine->GetCompletionList(&list, &inserts, defaultIndex);
  ASSERT_GT(list.Count(), 0);
  int twice = -1;
  for (int i = 0; i < list.Count(); ++i)
    if (inserts.Strings(i) == QStringLiteral("Twice")) twice = i;
  ASSERT_GE(twice, 0);
  EXPECT_TRUE(list.Strings(twice).startsWith(QStringLiteral("function Twice")))
      << list.Strings(twice).toStdString();
  // The object slot of an entry holds a plain number stored as a pointer, so it is cast back and
  // must not be followed or freed.
  EXPECT_EQ(reinterpret_cast<intptr_t>(list.Objects(twice)), 5);
}

TEST_F(IdeRun, CompletionHistoryPreselectsTheLastChoice) {
  MakeProject();
  FMemo->SetCursor(2, 4);
  TStringList list, inserts;
  int first = -1;
  FEngine->GetCompletionList(&list, &inserts, first);
  const int y = inserts.IndexOf(QStringLiteral("Y"));
  ASSERT_GE(y, 0);
  String chosen = list.Strings(y);
  // Changes its argument in place, from the entry as shown to the bare name, and remembers the
  // choice. The copy in chosen is needed because list must keep its own text.
  FEngine->CompletionEntryInserted(chosen);
  EXPECT_EQ(chosen.toStdString(), "Y");
  int again = -1;
  FEngine->GetCompletionList(&list, &inserts, again);
  // The caret has not moved, so the list holds the same entries in the same order and the index
  // can be compared directly.
  EXPECT_EQ(again, y);
}

TEST_F(IdeRun, TheEditorsCompletionListRemembersTheEntryTakenFromIt) {
  MakeProject();
  FMemo->SetCursor(2, 4);
  FMemo->ShowCompletionList();
  TMemoCompletion* list = FMemo->Completion();
  ASSERT_TRUE(FMemo->CompletionListVisible());
  int y = -1;
  // Entries are shown with their kind in front and perhaps a type behind, so Y is recognized as
  // the end of the text or by the colon after it.
  for (int i = 0; i < list->Count(); ++i)
    if (list->Item(i).endsWith(QStringLiteral(" Y")) || list->Item(i).contains(QStringLiteral(" Y:")))
      y = i;
  ASSERT_GT(y, 0) << "Y must not be the first entry for this test to mean anything";
  list->SetItemIndex(y);
  // Takes the selected entry the way the editor itself does, so the choice is remembered without
  // the test calling the engine.
  FMemo->InsertAutoCompletionEntry(true);
  FMemo->SetCursor(2, 4);  // where the list opened before, so it shows the same entries
  FMemo->ShowCompletionList();
  ASSERT_TRUE(FMemo->CompletionListVisible());
  EXPECT_EQ(FMemo->Completion()->ItemIndex(), y) << "the list opens on the entry taken last";
  FMemo->HideCompletionList();
}

TEST_F(IdeRun, ParameterHintOfARoutineCall) {
  MakeProject();
  FEngine->SetActiveFile(FMain);
  // Column 13 is just behind the bracket, in front of the first argument, so the parameter index
  // is 0.
  FMemo->SetCursor(13, 4);  // inside "Twice(" on "  A := Twice(A);"
  String token;
  int index = -1;
  ASSERT_TRUE(FEngine->GetParameterHintInfo(token, index));
  EXPECT_EQ(index, 0);
  EXPECT_NE(FEngine->GetParameterHint(token).indexOf(QStringLiteral("X")), -1)
      << FEngine->GetParameterHint(token).toStdString();
}

TEST_F(IdeRun, TypingTheBracketOfTheScriptsOwnRoutineShowsItsParameters) {
  MakeProject();
  FEngine->SetActiveFile(FMain);
  FMemo->SetFocus();
  // Column 14 is the end of the line, so Return leaves it whole and opens a new line at index 6,
  // where the call is typed.
  FMemo->SetCursor(14, 5);  // after "  A := A + 10;"
  QTest::keyClick(FMemo->Widget(), Qt::Key_Return);
  QTest::keyClicks(FMemo->Widget(), QStringLiteral("A := Twice("));
  // Events are processed before each check, so a hint shown or hidden by way of the event queue
  // has taken effect.
  QCoreApplication::processEvents();
  ASSERT_TRUE(FMemo->ParameterHintVisible()) << FMemo->Lines()->Strings(6).toStdString();
  EXPECT_EQ(FMemo->ParameterHint()->Part2(), QStringLiteral("X"));
  QTest::keyClicks(FMemo->Widget(), QStringLiteral("A)"));
  QCoreApplication::processEvents();
  EXPECT_FALSE(FMemo->ParameterHintVisible()) << "the call is closed";
}

struct TEntryCase {
  const char* Name;
  const char* Entry;
  const char* Inserted;
};
ORV_CASE_PRINTS_ITS_NAME(TEntryCase)

class CompletionEntry : public IdeRun, public testing::WithParamInterface<TEntryCase> {};

TEST_P(CompletionEntry, InsertsTheBareName) {
  String entry = QString::fromUtf8(GetParam().Entry);
  // Any text will do here. It is set so that the check at the end can see that taking an entry
  // clears it.
  FEngine->CodeInsightContext()->SetLastUsedToken(QStringLiteral("TFORM1"));
  FEngine->CompletionEntryInserted(entry);
  EXPECT_EQ(entry.toStdString(), GetParam().Inserted);
  TCodeCompletionEntries* last = FEngine->CodeInsightContext()->LastEntries();
  // The entry is put into the history even when the text had no prefix and the name needed no
  // change.
  ASSERT_EQ(last->Count(), 1);
  EXPECT_TRUE(FEngine->CodeInsightContext()->LastUsedToken().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    IdeRun, CompletionEntry,
    testing::Values(TEntryCase{"Function", "function Format(const S: string): string", "Format"},
                    TEntryCase{"Variable", "var Count: Integer", "Count"},
                    TEntryCase{"IndexedProperty", "property Items[Index: Integer]: TObject",
                               "Items"},
                    TEntryCase{"NoPrefix", "Caption", "Caption"}),
    test::CaseName());

TEST_F(IdeRun, TheEditorsStartAndAcceptCharacters) {
  TIDEMemo* memo = FMemo;
  EXPECT_TRUE(memo->IsCompletionStartChar(u'.'));
  EXPECT_FALSE(memo->IsCompletionStartChar(u'('));
  EXPECT_TRUE(memo->IsParameterHintStartChar(u'('));
  EXPECT_TRUE(memo->IsParameterHintStartChar(u'['));
  // An accept character typed while the list is open takes the selected entry. Letters must not be
  // among them, since they go on with the name being typed.
  for (QChar c : QStringLiteral(" ()*+,-./:;<=>[]{}"))
    EXPECT_TRUE(memo->IsCompletionAcceptChar(c)) << c.toLatin1();
  EXPECT_FALSE(memo->IsCompletionAcceptChar(u'a'));
  // A sign beyond the 8-bit characters, so a test for accept characters that works on a small
  // table or set must not fail on it or let it through.
  EXPECT_FALSE(memo->IsCompletionAcceptChar(QChar(0x2264)));
}

TEST_F(IdeRun, ABracketTypedInTheOpenListTakesTheEntryAndIsTyped) {
  MakeProject();
  FMemo->SetCursor(2, 4);
  FMemo->ShowCompletionList();
  ASSERT_TRUE(FMemo->CompletionListVisible());
  TMemoCompletion* list = FMemo->Completion();
  int twice = -1;
  // The blank in front makes sure that the name follows the kind, as in "function Twice", and is
  // not the tail of a longer name.
  for (int i = 0; i < list->Count(); ++i)
    if (list->Item(i).contains(QStringLiteral(" Twice"))) twice = i;
  ASSERT_GE(twice, 0);
  list->SetItemIndex(twice);
  const String before = FMemo->Lines()->Strings(4);
  // The bracket has two effects: it takes the entry and closes the list, and it is then typed
  // itself, so the line must contain "Twice(" and not just "Twice".
  QTest::keyClick(FMemo->Widget(), '(');
  QCoreApplication::processEvents();
  EXPECT_FALSE(FMemo->CompletionListVisible());
  const String after = FMemo->Lines()->Strings(4);
  EXPECT_TRUE(after.contains(QStringLiteral("Twice("))) << after.toStdString() << " from "
                                                         << before.toStdString();
}

}  // namespace
}  // namespace orv::idetest
