// The script debugger dialog over a scripter whose machine pauses as the host's does (it turns
// the message loop while paused): attaching and giving the events back, stepping, the restart
// question and the pending action, routine choice, breakpoints, watches, value hints, the
// action states and the component's Execute.

#include "ide/ide_debugger_dialog.h"
#include "ide/ide_watch_viewer.h"
#include "languages/pascal/pascal_script.h"
#include "platform/classes/strings.h"
#include "platform/gui/actions.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/hints.h"
#include "platform/gui/menus.h"
#include "platform/gui/buttons.h"
#include "platform/gui/controls_qt.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "platform/gui/timer.h"
#include "source/core/debugger.h"
#include "source/core/script.h"
#include "source/core/virtual_machine.h"
#include "source/memo/control/memo_control.h"
#include "source/memo/memo_strings.h"
#include "source/vcl/scripter_machine.h"
#include "tests/ide/scripted_answers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace orv::idetest {
namespace {

// Drives a debugger dialog through small Pascal scripts and checks the editor marks, the script
// variable Out and the questions asked. The fixture owns the scripter and binds Out to FOut, so a
// result is read straight from that field. Run and StepOver return once the script has ended or
// been halted; meanwhile the debug hook takes one queued step per call, so a test fills Steps
// before it issues the first command. Each step has to issue the command that moves the script on.
// Editor lines count from 0, as numbered here, while the script's own breaks count from 1.
constexpr const char* Source =
    "var A;\n"                  // 0
    "procedure Twice;\n"        // 1
    "begin\n"                   // 2
    "  Out := Out * 2;\n"       // 3
    "end;\n"                    // 4
    "begin\n"                   // 5
    "  A := 5;\n"               // 6
    "  A := A + 1;\n"           // 7
    "  Out := A;\n"             // 8
    "end.\n";                   // 9

// What the test does at each stop of the script, in order, as a user would from the dialog;
// it runs from the scripter's debug hook, which the dialog leaves to the host.
struct TDriver : public TObject {
  // Must be set before the script can stop, since Hook uses it at once. Open() sets it; the tests
  // that go through TatScriptDebugger look the form up themselves.
  TDebugForm* Form = nullptr;
  std::deque<std::function<void()>> Steps;
  // A stop that finds Steps empty is not recorded, so an extra stop at the end has to show in
  // another way, such as a missing Out.
  std::vector<int> Stops;  // the editor's active line at each stop
  int Calls = 0;
  void Hook(TObject*) {
    // A step that leaves the script paused brings the hook back on the same line, so calls may
    // outnumber lines visited. Either limit ends the run by a reset, which leaves later statements
    // of the script unexecuted.
    if (++Calls > 100 || Steps.empty()) {
      Form->Reset();  // nothing left to do: no test waits on a paused script
      return;
    }
    // Read before the step runs, because the step's command moves or clears the active line.
    Stops.push_back(Form->AdvMemo1()->ActiveLine());
    // The step is moved out and removed from the queue before it is called, so a stop reached
    // while it is still running finds the next step at the front.
    auto step = std::move(Steps.front());
    Steps.pop_front();
    step();
  }
};

// Handlers the dialog must give back untouched.
struct THostHandlers : public TObject {
  // Stays at 0 for as long as the dialog's own handlers stand in for these.
  int Calls = 0;
  void Notify(TObject*) { ++Calls; }
  void Error(TObject*, String&, int, int, bool&) { ++Calls; }
};

// Owns the scripter and the form Open() creates. A test whose form has already gone sets FForm to
// nullptr, so the destructor's delete does nothing.
class DebuggerDialog : public testing::Test {
protected:
  DebuggerDialog() {
    RegisterPascalScript();
    FScripter = std::make_unique<TatScripter>(nullptr);
    // The host's machine: a pause turns the message loop until a command ends it.
    FScripter->SetMachineClass(TScripterMachine::StaticClass());
    FScripter->SetCurrentScript(FScripter->AddScript(slPascal));
    FScripter->AddVariable(QStringLiteral("Out"), FOut);
    SetSource(Source);
    FScripter->OnDebugHook = Bind<&TDriver::Hook>(&FDriver);
  }
  ~DebuggerDialog() override {
    // The form goes first: its destructor hands the events back to a scripter that still exists.
    delete FForm;
    // Reset here and not left to member destruction, which runs in reverse order of declaration:
    // FOut and FDriver would be gone before the scripter that refers to them.
    FScripter.reset();
  }

  // Replaces the script's source. Tests with their own text call it before the dialog is opened or
  // the script compiled, so that both start from the new text.
  void SetSource(const char* AText) {
    TStringList lines;
    lines.SetText(QString::fromUtf8(AText));
    FScripter->SetSourceCode(&lines);
  }

  // The dialog on the scripter, shown; its status timer ticks fast so that a paused script's
  // turn of the message loop never waits long.
  void Open() {
    FForm = new TDebugForm(nullptr);
    FForm->Timer1()->SetInterval(5);
    FForm->SetScripter(FScripter.get());
    FForm->Show();
    FDriver.Form = FForm;
    QCoreApplication::processEvents();
  }

  // Lets posted messages (the pending action) run.
  static void Settle() {
    // Several passes, since an event handled in one may post another that a later pass picks up.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  TScrMemo* Memo() const { return FForm->AdvMemo1(); }
  TatScript* Script() const { return FScripter->CurrentScript(); }
  // Changes only the text on screen. A script already running goes on with the code it was
  // compiled from until a later command compiles the edited text.
  void EditLine(int ALine, const char* AText) {
    Memo()->Lines()->SetStrings(ALine, QString::fromUtf8(AText));
  }
  // Text of a viewer row, in the form "expression: value". The list ends with an empty row, so one
  // watch makes two rows.
  std::string Row(int ARow) const {
    return FForm->WatchViewer()->List()->Items()->Strings(ARow).toStdString();
  }

  std::unique_ptr<TatScripter> FScripter;
  TDebugForm* FForm = nullptr;
  TDriver FDriver;
  TMessageAnswers FAnswers;
  Variant FOut;
};

TEST_F(DebuggerDialog, AttachingShowsTheScriptWithExecutableLinesAndRoutines) {
  Open();
  EXPECT_EQ(FForm->Caption().toStdString(), "Script Debugger");
  EXPECT_EQ(Memo()->Lines()->Strings(6).toStdString(), "  A := 5;");
  EXPECT_EQ(Memo()->SyntaxStyles(), static_cast<TScrCustomMemoStyler*>(
                                        reinterpret_cast<TComponent*>(FForm->PascalStyler())));
  std::string executable;
  for (int i = 0; i < Memo()->Lines()->Count(); ++i)
    if (Memo()->Core()->GetExecutable(i)) executable += std::to_string(i) + ",";
  EXPECT_EQ(executable, "1,3,4,6,7,8,9,");
  QStringList routines;
  for (int i = 0; i < FForm->pmRoutines()->Items()->Count(); ++i)
    routines << FForm->pmRoutines()->Items()->Items(i)->Caption();
  // The main block is entry 0 and the routines follow, so Twice is entry 1; the routine choice
  // test relies on that order.
  EXPECT_EQ(routines.join(QLatin1Char(',')).toStdString(), "(main block),Twice");
  EXPECT_TRUE(FForm->pmRoutines()->Items()->Items(0)->Checked());
  EXPECT_FALSE(FForm->Modified());
}

// The host's handlers are set before the dialog attaches, then a whole run with a pause is made,
// and deleting the form must put each one back.
TEST_F(DebuggerDialog, TakesTheScripterEventsAndGivesThemBack) {
  THostHandlers host;
  FScripter->OnSingleDebugHook = Bind<&THostHandlers::Notify>(&host);
  FScripter->OnRunningChanged = Bind<&THostHandlers::Notify>(&host);
  FScripter->OnCompileError = Bind<&THostHandlers::Error>(&host);
  TatVirtualMachine* machine = Script()->VirtualMachine();
  machine->OnPauseChanged = Bind<&THostHandlers::Notify>(&host);
  Open();
  // StepOver starts the script paused, so one queued Run is needed to carry it to its end.
  FDriver.Steps = {[&] { FForm->Run(); }};
  FForm->StepOver();
  EXPECT_EQ(host.Calls, 0) << "a replaced handler was called";
  EXPECT_EQ(FOut, Variant(6));
  delete FForm;
  FForm = nullptr;
  // Handlers compare equal when they bind the same method to the same object, so a fresh Bind can
  // stand for the one installed above.
  const auto host_notify = Bind<&THostHandlers::Notify>(&host);
  EXPECT_EQ(FScripter->OnSingleDebugHook, host_notify);
  EXPECT_EQ(FScripter->OnRunningChanged, host_notify);
  EXPECT_EQ(machine->OnPauseChanged, host_notify);
  EXPECT_EQ(FScripter->OnCompileError, Bind<&THostHandlers::Error>(&host));
}

// Here the scripter dies while the dialog is attached and a watch is listed. Both windows must
// drop their pointers, and the commands that follow must cope with having no scripter.
TEST_F(DebuggerDialog, ScripterFreedFirstIsForgotten) {
  Open();
  TatDebugWatch* watch = Script()->VirtualMachine()->DebugWatches()->Add();
  watch->SetExpression(QStringLiteral("A"));
  FForm->WatchViewer()->AddDebugWatch(watch);
  FScripter.reset();
  EXPECT_EQ(FForm->Scripter(), nullptr);
  EXPECT_EQ(FForm->WatchViewer()->Scripter(), nullptr);
  // Of the two rows only the empty last one is left.
  EXPECT_EQ(FForm->WatchViewer()->List()->Items()->Count(), 1) << "the freed watch's row went";
  FForm->WatchViewer()->Refresh();
  FForm->Run();  // nothing to run: no crash
  FForm->ActionControl();
  EXPECT_FALSE(FForm->acReset->Enabled());
}

TEST_F(DebuggerDialog, StepOverStartsPausedAndFollowsTheExecutionPoint) {
  Open();
  FDriver.Steps = {[&] { FForm->StepOver(); }, [&] { FForm->StepOver(); },
                   [&] { FForm->Run(); }};
  FForm->StepOver();
  // Starting paused stops at 6, the first statement of the main block, and not inside Twice. The
  // two step commands lead to 7 and 8, and Run finishes with A = 5 + 1 = 6.
  EXPECT_EQ(FDriver.Stops, (std::vector<int>{6, 7, 8}));
  EXPECT_EQ(FOut, Variant(6));
  EXPECT_EQ(Memo()->ActiveLine(), -1) << "no execution point once the run ended";
}

TEST_F(DebuggerDialog, BreakpointsOnlyOnExecutableLines) {
  Open();
  // SetCurY only moves the caret; ToggleBreakpoint works on the caret's line.
  Memo()->SetCurY(5);  // "begin": no code
  FForm->ToggleBreakpoint();
  EXPECT_FALSE(Memo()->Core()->GetBreakPoint(5));
  EXPECT_EQ(Script()->Breaks()->Count(), 0);
  Memo()->SetCurY(7);
  FForm->ToggleBreakpoint();
  EXPECT_TRUE(Memo()->Core()->GetBreakPoint(7));
  ASSERT_NE(Script()->Breaks()->FindByLine(8), nullptr);
  FDriver.Steps = {[&] { FForm->Run(); }};
  FForm->Run();
  EXPECT_EQ(FDriver.Stops, (std::vector<int>{7}));
  FForm->ToggleBreakpoint();  // the caret stayed on line 7
  EXPECT_FALSE(Memo()->Core()->GetBreakPoint(7));
  EXPECT_EQ(Script()->Breaks()->FindByLine(8), nullptr);
}

TEST_F(DebuggerDialog, GutterClickTogglesBreakpointsOnExecutableLines) {
  Open();
  // Clicks 4 pixels inside the gutter's left edge, halfway down the row that shows the line.
  // LineToRow is needed because RowRect takes a row, not a line.
  const auto click = [&](int ALine) {
    const TRect r = Memo()->RowRect(Memo()->LineToRow(ALine));
    QTest::mouseClick(Memo()->Widget(), Qt::LeftButton, {},
                      QPoint(Memo()->GetGutterRect().Left + 4, r.Top + r.Height() / 2));
  };
  click(2);  // "begin" of Twice: no code
  click(8);
  EXPECT_FALSE(Memo()->Core()->GetBreakPoint(2));
  EXPECT_TRUE(Memo()->Core()->GetBreakPoint(8));
  EXPECT_EQ(Script()->Breaks()->Count(), 1);
  ASSERT_NE(Script()->Breaks()->FindByLine(9), nullptr);
  click(8);
  EXPECT_EQ(Script()->Breaks()->Count(), 0);
}

// The user's keys in the dialog's editor (its actions' shortcuts included).
void PressIn(TScrMemo* AMemo, Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier) {
  // Focus is set first, so the key arrives at the editor as if typed there, where the dialog's
  // shortcuts apply.
  AMemo->Widget()->setFocus();
  QTest::keyClick(AMemo->Widget(), AKey, AModifiers);
}

void CaretToLine(TScrMemo* AMemo, int ALine) {
  PressIn(AMemo, Qt::Key_Home, Qt::ControlModifier);
  for (int i = 0; i < ALine; ++i) PressIn(AMemo, Qt::Key_Down);
}

// A breakpoint, then a line typed above it: the mark moves down with its line, F9 stops
// there, and after the run the mark and the script's break are still on it.
TEST_F(DebuggerDialog, ABreakpointFollowsALineTypedAboveIt) {
  Open();
  CaretToLine(Memo(), 7);
  PressIn(Memo(), Qt::Key_F5);
  ASSERT_TRUE(Memo()->Core()->GetBreakPoint(7));
  CaretToLine(Memo(), 6);
  PressIn(Memo(), Qt::Key_End);
  PressIn(Memo(), Qt::Key_Return);
  QTest::keyClicks(Memo()->Widget(), QStringLiteral("A := A + 10;"));
  EXPECT_TRUE(Memo()->Core()->GetBreakPoint(8));
  // The same key starts the script and, pressed again at the stop, lets it go on.
  FDriver.Steps = {[&] { PressIn(Memo(), Qt::Key_F9); }};
  PressIn(Memo(), Qt::Key_F9);
  EXPECT_EQ(FDriver.Stops, (std::vector<int>{8}));
  // The typed line takes part in the run: 5 + 10 + 1 = 16.
  EXPECT_EQ(FOut, Variant(16));
  EXPECT_FALSE(Memo()->Core()->GetBreakPoint(7));
  EXPECT_TRUE(Memo()->Core()->GetBreakPoint(8));
  ASSERT_EQ(Script()->Breaks()->Count(), 1);
  EXPECT_EQ(Script()->Breaks()->Items(0)->Line(), 9);
}

// F8 onto a line with a breakpoint, then F9: the run goes on from there instead of stopping
// on the same line again.
TEST_F(DebuggerDialog, RunFromALineAStepLandedOnLeavesIt) {
  Open();
  CaretToLine(Memo(), 7);
  PressIn(Memo(), Qt::Key_F5);
  // The first F8 starts the script and stops at 6; the queued one lands on 7, where the breakpoint
  // is, and F9 must then leave it.
  FDriver.Steps = {[&] { PressIn(Memo(), Qt::Key_F8); }, [&] { PressIn(Memo(), Qt::Key_F9); }};
  PressIn(Memo(), Qt::Key_F8);
  EXPECT_EQ(FDriver.Stops, (std::vector<int>{6, 7}));
  EXPECT_EQ(FOut, Variant(6));
}

TEST_F(DebuggerDialog, YesToTheRestartQuestionHaltsAndRunsTheEditedTextAnew) {
  Open();
  Memo()->SetCurY(7);
  FForm->ToggleBreakpoint();
  // The answer is queued before the question can come up, because the dialog asks from inside the
  // step.
  FAnswers.Answer(mrYes);
  FDriver.Steps = {
      [&] {
        EditLine(6, "  A := 40;");
        FForm->Run();  // asks, halts; the run is started again once this one has unwound
        // The restart can't happen inside the hook of the run being halted, so the command is kept
        // as the pending action until the message loop turns.
        EXPECT_EQ(FForm->DebugAction(), daRun);
      },
      [&] { FForm->Run(); },
  };
  FForm->Run();
  EXPECT_EQ(FOut, Variant()) << "the halted run wrote nothing";
  Settle();
  EXPECT_EQ(FAnswers.Log().join(QLatin1Char('|')).toStdString(),
            "message: Confirm: Script source has been modified. Start again?");
  // The breakpoint outlives the restart, so the new run stops on 7 again. This time A is 40 there,
  // and the run ends with Out = 41.
  EXPECT_EQ(FDriver.Stops, (std::vector<int>{7, 7}));
  EXPECT_EQ(FOut, Variant(41));
  EXPECT_EQ(FForm->DebugAction(), daNone);
}

TEST_F(DebuggerDialog, NoToTheRestartQuestionGoesOnWithTheOldCodeAndAsksNoMore) {
  Open();
  FAnswers.Answer(mrNo);
  FDriver.Steps = {[&] {
                     EditLine(6, "  A := 40;");
                     FForm->StepOver();
                   },
                   [&] { FForm->StepOver(); }, [&] { FForm->Run(); }};
  FForm->StepOver();
  // After No, the old code steps on as if nothing had been typed, and its result is 5 + 1 = 6. One
  // logged question for three commands shows that the answer holds for the rest of the run.
  EXPECT_EQ(FDriver.Stops, (std::vector<int>{6, 7, 8}));
  EXPECT_EQ(FOut, Variant(6));
  EXPECT_EQ(FAnswers.Log().size(), 1);
  // Once the run is over, the next command compiles the text on screen.
  FDriver.Steps = {[&] { FForm->Run(); }};
  FForm->StepOver();
  EXPECT_EQ(FOut, Variant(41));
  // With nothing running there is nothing to restart, so the edited text is compiled without a
  // question: 40 + 1 = 41.
  EXPECT_EQ(FAnswers.Log().size(), 1);
}

TEST_F(DebuggerDialog, CancelAbandonsTheCommandAndKeepsThePause) {
  Open();
  // Two answers are needed: unlike No, Cancel settles nothing, and the next command asks again.
  FAnswers.Answer(mrCancel).Answer(mrNo);
  FDriver.Steps = {[&] {
                     EditLine(6, "  A := 40;");
                     FForm->Run();
                     EXPECT_EQ(FForm->DebugAction(), daNone);
                   },
                   [&] { FForm->Run(); }};
  FForm->StepOver();
  EXPECT_EQ(FDriver.Stops, (std::vector<int>{6, 6})) << "still paused after Cancel";
  EXPECT_EQ(FAnswers.Log().size(), 2) << "asked again after Cancel";
  EXPECT_EQ(FOut, Variant(6));
}

TEST_F(DebuggerDialog, ChosenRoutineRunsAndFallsBackWhenItDisappears) {
  // Gives Twice something to double: 3 becomes 6 when it runs alone.
  FOut = 3;
  Open();
  TMenuItem* twice = FForm->pmRoutines()->Items()->Items(1);
  twice->Click();
  EXPECT_EQ(FForm->RoutineToRun().toStdString(), "Twice");
  EXPECT_TRUE(twice->Checked());
  FForm->Run();
  EXPECT_EQ(FOut, Variant(6));
  // The routine goes: the next run starts the main block.
  for (int line = 1; line <= 4; ++line) EditLine(line, "");
  FForm->Run();
  EXPECT_TRUE(FForm->RoutineToRun().isEmpty());
  EXPECT_TRUE(FForm->pmRoutines()->Items()->Items(0)->Checked());
  // The same 6 now comes from the main block, 5 + 1. Another run of Twice would have made it 12.
  EXPECT_EQ(FOut, Variant(6));
  EXPECT_EQ(FForm->pmRoutines()->Items()->Count(), 1);
}

TEST_F(DebuggerDialog, ActionsFollowTheScripterState) {
  Open();
  const auto states = [&] {
    // One digit for each action in the order listed, 1 for enabled, so a whole state compares as a
    // single string.
    std::string s;
    for (TAction* a : {FForm->acRun, FForm->acStepOver, FForm->acPause, FForm->acReturn,
                       FForm->acShowExec, FForm->acEvaluate, FForm->acReset, FForm->acAddWatch,
                       FForm->acToggleBreak, FForm->acViewBreak})
      s += a->Enabled() ? '1' : '0';
    return s;
  };
  // Idle: run, step over, add watch and toggle breakpoint are available.
  EXPECT_EQ(states(), "1100000110");
  std::string paused;
  FDriver.Steps = {[&] {
    paused = states();
    FForm->Run();
  }};
  FForm->StepOver();
  // Paused: return, show execution point, evaluate and reset join those four. Pause stays off as
  // the script is already paused, and view breakpoints is off in both states.
  EXPECT_EQ(paused, "1101111110");
  EXPECT_EQ(FForm->acRun->ShortCut(), ShortCut(VK_F9, {}));
  EXPECT_EQ(FForm->acReturn->Hint().toStdString(), "Run until return");
}

TEST_F(DebuggerDialog, WatchRowsShowValuesOnlyWhileTheScriptRuns) {
  Open();
  TfmWatchViewer* viewer = FForm->WatchViewer();
  TatDebugWatch* watch = Script()->VirtualMachine()->DebugWatches()->Add();
  watch->SetExpression(QStringLiteral("A"));
  EXPECT_EQ(viewer->AddDebugWatch(watch), 0);
  EXPECT_EQ(Row(0), "A: (process not accessible)");
  EXPECT_EQ(Row(1), "") << "the empty last row";
  viewer->Show();
  std::string whilePaused;
  FDriver.Steps = {[&] { FForm->StepOver(); },
                   [&] {
                     whilePaused = Row(0);
                     FForm->Run();
                   }};
  FForm->StepOver();
  EXPECT_EQ(whilePaused, "A: 5");
  EXPECT_EQ(Row(0), "A: (process not accessible)");
  // Delete on the empty row does nothing; on a watch row it frees the watch.
  viewer->List()->SetItemIndex(1);
  viewer->DeleteWatch();
  // Two rows are the watch and the empty one: nothing was removed.
  EXPECT_EQ(viewer->List()->Items()->Count(), 2);
  viewer->List()->SetItemIndex(0);
  viewer->DeleteWatch();
  EXPECT_EQ(viewer->List()->Items()->Count(), 1);
  EXPECT_EQ(Script()->VirtualMachine()->DebugWatches()->Count(), 0);
}

// Answers the watch editor once it shows modally, as a user would type and click.
void WhenWatchEditorShows(const char* AExpression, bool AOk) {
  // Call this before the key that opens the editor, because that key press doesn't return until
  // the editor closes. The zero timer fires from the editor's own message loop. The expression is
  // captured as a pointer, so it must outlive the call, as the literals passed here do.
  QTimer::singleShot(0, [AExpression, AOk] {
    auto* editor =
        Is<TfmWatchPropertiesLegacy>(ControlOfWidget(QApplication::activeModalWidget()));
    if (!editor) {
      ADD_FAILURE() << "no watch editor is showing";
      return;
    }
    EXPECT_EQ(editor->WatchMode(), wmDebug);
    editor->edExpression()->SetText(QString::fromLatin1(AExpression));
    // The click ends the modal loop, which lets the waiting key press return.
    QTest::mouseClick((AOk ? editor->btOk() : editor->btCancel())->Widget(), Qt::LeftButton);
  });
}

TEST_F(DebuggerDialog, WatchListKeysAddEditDeleteAndClose) {
  Open();
  TfmWatchViewer* viewer = FForm->WatchViewer();
  viewer->Show();
  QWidget* list = viewer->List()->Widget();
  TatDebugWatches* watches = Script()->VirtualMachine()->DebugWatches();
  WhenWatchEditorShows("A + 1", true);
  QTest::keyClick(list, Qt::Key_Insert);
  ASSERT_EQ(watches->Count(), 1);
  EXPECT_EQ(watches->Items(0)->Expression().toStdString(), "A + 1");
  EXPECT_EQ(Row(0), "A + 1: (process not accessible)");
  EXPECT_EQ(Row(1), "");
  // Enter edits the selected row's own watch; Cancel leaves it.
  viewer->List()->SetItemIndex(0);
  WhenWatchEditorShows("A * 3", false);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(watches->Items(0)->Expression().toStdString(), "A + 1");
  WhenWatchEditorShows("A * 3", true);
  QTest::keyClick(list, Qt::Key_Return);
  // Enter with OK changes the existing watch in place; a second one would make the count 2.
  EXPECT_EQ(watches->Count(), 1);
  EXPECT_EQ(Row(0), "A * 3: (process not accessible)");
  viewer->List()->SetItemIndex(0);
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(watches->Count(), 0);
  EXPECT_EQ(viewer->List()->Items()->Count(), 1);
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_FALSE(viewer->Visible());
}

TEST_F(DebuggerDialog, CompletionListComesFromTheScripterWithKindPrefixes) {
  Open();
  Memo()->SetCursor(2, 7);  // "  |A := A + 1;"
  TStringList items;
  // The event is called directly, so the list can be examined without a popup on screen.
  Memo()->OnGetAutoCompletionList(Memo(), QString(), &items);
  ASSERT_GT(items.Count(), 0);
  int twice = -1;
  for (int i = 0; i < items.Count(); ++i)
    if (items.Strings(i) == QStringLiteral("procedure Twice")) twice = i;
  ASSERT_GE(twice, 0);
  // The object slot carries a plain number instead of an object, hence the cast.
  EXPECT_EQ(reinterpret_cast<intptr_t>(items.Objects(twice)), 6);
}

TEST_F(DebuggerDialog, WatchesAreFreshAtEachStopOnTheSameLine) {
  SetSource("var I;\nbegin\n  for I := 1 to 3 do\n    Out := I;\nend.\n");
  Open();
  Memo()->SetCurY(3);
  FForm->ToggleBreakpoint();
  TatDebugWatch* watch = Script()->VirtualMachine()->DebugWatches()->Add();
  watch->SetExpression(QStringLiteral("I"));
  FForm->WatchViewer()->AddDebugWatch(watch);
  FForm->WatchViewer()->Show();
  std::vector<std::string> rows;
  const auto look = [&] {
    rows.push_back(Row(0));
    FForm->Run();
  };
  FDriver.Steps = {look, look, look};
  FForm->Run();
  EXPECT_EQ(rows, (std::vector<std::string>{"I: 1", "I: 2", "I: 3"}));
}

TEST_F(DebuggerDialog, ValueHintWhilePausedOnly) {
  Open();
  String hint;
  // Nothing has run yet, so there is no value to show.
  EXPECT_FALSE(FForm->ValueHint(QStringLiteral("A"), hint));
  String paused, unknown, text;
  // Starts as true so that the check below can't pass when the step was never reached.
  bool unknownShown = true;
  FDriver.Steps = {[&] { FForm->StepOver(); },
                   [&] {
                     FForm->ValueHint(QStringLiteral("A"), paused);
                     // A hint takes a whole expression, not just a name, and shows the string
                     // without its quotes.
                     FForm->ValueHint(QStringLiteral("'x' + 'y'"), text);
                     unknownShown = FForm->ValueHint(QStringLiteral("Nothing"), unknown);
                     FForm->Run();
                   }};
  FForm->StepOver();
  EXPECT_EQ(paused.toStdString(), "value = 5: integer");
  EXPECT_EQ(text.toStdString(), "value = xy: string");
  EXPECT_FALSE(unknownShown);
  // An unknown name has just failed to evaluate without an error box, so the setting must be back
  // on afterwards.
  EXPECT_TRUE(FForm->ShowErrors()) << "errors are shown again after the hint";
}

// A host routine that asks for a hint while the script runs unpaused.
struct THintAsker : public TObject {
  TDebugForm* Form = nullptr;
  // Starts as true: only a refused hint turns it false, so a script that never calls Ask fails the
  // test.
  bool Shown = true;
  void Ask(TatVirtualMachine*) {
    String hint;
    Shown = Form->ValueHint(QStringLiteral("A"), hint);
  }
};

TEST_F(DebuggerDialog, NoValueHintWhileTheScriptRunsUnpaused) {
  THintAsker asker;
  // Defined before the run compiles the script, which calls AskHint by name. The method is called
  // in the middle of the run, with no stop involved.
  FScripter->DefineMethod(QStringLiteral("AskHint"), 0, tkNone, nullptr,
                          MachineProc<&THintAsker::Ask>(&asker));
  SetSource("var A;\nbegin\n  A := 5;\n  AskHint;\nend.\n");
  Open();
  // The form exists only after Open(), and Ask needs it as soon as the script runs.
  asker.Form = FForm;
  FForm->Run();
  EXPECT_FALSE(asker.Shown);
}

TEST_F(DebuggerDialog, EditorHintRequestAsksForTheTokenUnderTheMouse) {
  Open();
  std::string hint;
  // Starts as -1, so the 0 expected below has to come from the message handler; for this message 0
  // means that the hint may be shown.
  LRESULT result = -1;
  FDriver.Steps = {[&] { FForm->StepOver(); },
                   [&] {
                     // Over the "A" of line 7 ("  A := A + 1;").
                     const TRect row = Memo()->RowRect(Memo()->LineToRow(7));
                     THintInfo info;
                     info.HintControl = Memo();
                     // Two cells skip the indent and 2 more pixels land inside the third cell, the
                     // first "A". The point is in the memo's own coordinates.
                     info.CursorPos = {Memo()->GetTextRect().Left + Memo()->CellWidth() * 2 + 2,
                                       row.Top + row.Height() / 2};
                     TMessageData data(&info);
                     result = Memo()->Perform(CM_HINTSHOW, 0, data.Param());
                     hint = info.HintStr.toStdString();
                     FForm->Run();
                   }};
  FForm->StepOver();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(hint, "value = 5: integer");
}

TEST_F(DebuggerDialog, CompileErrorShowsABoxAndPlacesTheCursor) {
  Open();
  FAnswers.Answer(mrOk);
  EditLine(7, "  A := A +;");
  // The error reaches the user as a box and the caller as an exception, so a caller of Run has to
  // expect a throw.
  EXPECT_THROW(FForm->Run(), std::exception);
  ASSERT_EQ(FAnswers.Log().size(), 1);
  EXPECT_TRUE(FAnswers.Log()[0].startsWith(QStringLiteral("message: Error: ")))
      << FAnswers.Log()[0].toStdString();
  EXPECT_EQ(Memo()->CurY(), 7);
}

// A unit that is not there is the script's mistake: the box names it, the cursor goes to the
// uses clause, and nothing calls it an internal error.
TEST_F(DebuggerDialog, AUnitThatIsNotThereIsNamedAtItsUsesClause) {
  Open();
  FAnswers.Answer(mrOk);
  // Kept on one line together with the var, so the rest of the script keeps its line numbers.
  EditLine(0, "uses Variants; var A;");
  EXPECT_THROW(FForm->Run(), std::exception);
  ASSERT_EQ(FAnswers.Log().size(), 1);
  EXPECT_TRUE(FAnswers.Log()[0].startsWith(
      QStringLiteral("message: Error: Library 'Variants' not found")))
      << FAnswers.Log()[0].toStdString();
  EXPECT_EQ(Memo()->CurY(), 0);
}

TEST_F(DebuggerDialog, ClosingWhileRunningAsksAndHaltsOnYes) {
  Open();
  // No belongs to the first Close and leaves the form up; Yes belongs to the second and halts the
  // script.
  FAnswers.Answer(mrNo).Answer(mrYes);
  bool stillOpen = false;
  FDriver.Steps = {[&] {
    FForm->Close();
    stillOpen = FForm->Visible();
    FForm->Close();  // Yes: halted, and the form goes
  }};
  // A QPointer turns null when the widget is destroyed, which makes it possible to check for that
  // without touching freed memory.
  QPointer<QWidget> widget = FForm->Widget();
  FForm->StepOver();
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(FAnswers.Log().size(), 2);
  EXPECT_FALSE(FScripter->Running());
  EXPECT_EQ(FOut, Variant());
  // Both Close calls were made from within the form's own StepOver, so the form is released later,
  // from the message loop.
  Settle();
  EXPECT_TRUE(widget.isNull()) << "the closed form frees itself";
  // The form has freed itself; without this the fixture's destructor would delete it again.
  FForm = nullptr;
}

TEST_F(DebuggerDialog, StatusBarShowsCursorAndInsertState) {
  Open();
  Memo()->SetCursor(3, 7);
  TStatusPanels* panels = FForm->StatusBar1()->Panels();
  EXPECT_EQ(panels->Count(), 6);
  EXPECT_EQ(panels->Items(1)->Width(), 200);
  // Column first, then line, both counted from 0 like the arguments of SetCursor.
  EXPECT_EQ(panels->Items(0)->Text().toStdString(), "3:7");
  EXPECT_EQ(panels->Items(1)->Text().toStdString(), "Insert");
  EXPECT_FALSE(panels->Items(2)->Text().isEmpty()) << "the time and date";
  Memo()->SetFocus();
  QTest::keyClick(Memo()->Widget(), Qt::Key_Insert);
  EXPECT_EQ(panels->Items(1)->Text().toStdString(), "Overwrite");
  QTest::keyClick(Memo()->Widget(), Qt::Key_Right);
  EXPECT_EQ(panels->Items(0)->Text().toStdString(), "4:7");
}

// A host routine that opens the debugger while the script runs.
struct TOpener : public TObject {
  // Execute has to return here while the script is still inside this call. The form is then looked
  // up by name, as Execute doesn't hand it over, and must reach the driver before the next stop.
  TatScriptDebugger* Debugger = nullptr;
  TDriver* Driver = nullptr;
  void Open(TatVirtualMachine*) {
    Debugger->Execute();
    Driver->Form = Is<TDebugForm>(Application->FindComponent(QStringLiteral("DebugForm")));
  }
};

TEST_F(DebuggerDialog, ExecuteOnARunningScriptIsModelessAndPausesIt) {
  TatScriptDebugger debugger(nullptr);
  debugger.SetScripter(FScripter.get());
  TOpener opener;
  opener.Debugger = &debugger;
  opener.Driver = &FDriver;
  FScripter->DefineMethod(QStringLiteral("OpenDebugger"), 0, tkNone, nullptr,
                          MachineProc<&TOpener::Open>(&opener));
  SetSource("var A;\nbegin\n  A := 1;\n  OpenDebugger;\n  A := A + 1;\n  Out := A;\nend.\n");
  FScripter->Compile();
  bool modal = true;
  FDriver.Steps = {[&] {
                     modal = FDriver.Form->Widget()->isModal();
                     // This form was not made by Open(), so its timer is sped up here.
                     FDriver.Form->Timer1()->SetInterval(5);
                     FDriver.Form->StepOver();
                   },
                   [&] { FDriver.Form->Run(); }};
  FScripter->Execute();
  ASSERT_NE(FDriver.Form, nullptr);
  EXPECT_FALSE(modal);
  EXPECT_EQ(FDriver.Stops, (std::vector<int>{4, 5}));
  EXPECT_EQ(FOut, Variant(2));
  EXPECT_TRUE(FDriver.Form->Visible()) << "the window stays after the run";
  QPointer<QWidget> widget = FDriver.Form->Widget();
  // The script has ended, so closing asks nothing and no answer was queued. FForm was never set,
  // which leaves the fixture nothing to delete.
  FDriver.Form->Close();
  Settle();
  EXPECT_TRUE(widget.isNull());
}

TEST_F(DebuggerDialog, ClosingTheModalWindowWhilePausedAsksAndHalts) {
  TatScriptDebugger debugger(nullptr);
  debugger.SetScripter(FScripter.get());
  FAnswers.Answer(mrNo).Answer(mrYes);
  bool stillRunning = false;
  FDriver.Steps = {[&] {
    FDriver.Form->Perform(WM_CLOSE);  // No: the session goes on
    stillRunning = FScripter->Running();
    FDriver.Form->Perform(WM_CLOSE);  // Yes: halted, and the modal window closes after
  }};
  // Queued before Execute, which blocks in its modal loop; the timer fires inside that loop, when
  // the form can be found. The StepOver at its end stays on the stack until the script is halted.
  QTimer::singleShot(0, [&] {
    FDriver.Form = Is<TDebugForm>(Application->FindComponent(QStringLiteral("DebugForm")));
    if (!FDriver.Form) {
      ADD_FAILURE() << "no debug form";
      return;
    }
    FDriver.Form->Timer1()->SetInterval(5);
    FDriver.Form->StepOver();
  });
  debugger.Execute();
  EXPECT_TRUE(stillRunning);
  EXPECT_EQ(FAnswers.Log().size(), 2);
  EXPECT_FALSE(FScripter->Running());
  // The script was halted at its first stop, before Out was assigned.
  EXPECT_EQ(FOut, Variant());
  EXPECT_EQ(Application->FindComponent(QStringLiteral("DebugForm")), nullptr);
  // The form is gone, so the driver must not keep a pointer to it.
  FDriver.Form = nullptr;
}

TEST(ScriptDebugger, ExecuteWithoutScripterFails) {
  TatScriptDebugger debugger(nullptr);
  try {
    debugger.Execute();
    // FAIL returns from the test when no exception came, so the handler below deals only with what
    // Execute throws.
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "No scripter engine assigned");
  }
}

TEST_F(DebuggerDialog, ExecuteIsModalAndWritesTheEditedSourceBack) {
  TatScriptDebugger debugger(nullptr);
  debugger.SetScripter(FScripter.get());
  // Preselects the routine that the dialog will run, checked below through RoutineToRun.
  debugger.SetRoutineName(QStringLiteral("Twice"));
  std::string routine;
  QTimer::singleShot(0, [&] {
    auto* form = Is<TDebugForm>(Application->FindComponent(QStringLiteral("DebugForm")));
    if (!form) {
      ADD_FAILURE() << "no debug form";
      return;
    }
    routine = form->RoutineToRun().toStdString();
    // Only the editor's text changes here and nothing is run, so the new line can reach the
    // scripter only by being written back as the window closes.
    form->AdvMemo1()->Lines()->SetStrings(6, QStringLiteral("  A := 9;"));
    form->Close();
  });
  debugger.Execute();
  EXPECT_EQ(routine, "Twice");
  EXPECT_EQ(FScripter->SourceCode()->Strings(6).toStdString(), "  A := 9;");
  EXPECT_EQ(Application->FindComponent(QStringLiteral("DebugForm")), nullptr);
}

}  // namespace
}  // namespace orv::idetest
