// The run commands of the NC session and the line operations, driven by small Pascal and Basic
// scripts over small NC texts.

#include "tests/case_names.h"
#include "tests/ncops/nc_session_fixture.h"

#include "platform/rtl/exceptions.h"
#include "source/core/script.h"
#include "source/core/virtual_machine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

namespace orv {
namespace {

// Runs short scripts against small NC texts and checks what the session leaves behind: the result
// list, the cursor row, the status text, the NC text and the output file. A test loads its text,
// prepares its script and starts it with one of three commands. RunFilterOnFile works down the
// text and collects a result per line run, RunScriptOnce treats the line under the cursor, appends
// its result and moves down, and RunOnButton runs the script without moving or appending. Cursor
// rows count from 0, while the line numbers that scripts see count from 1.
const QStringList ThreeLines = {"G00 X0", "G01 X1", "G01 X2"};

// Gives the decimal strings a script makes with IntToStr, so that Numbers({1, 2}) compares
// directly with Results().
QStringList Numbers(std::initializer_list<int> AValues) {
  QStringList list;
  for (int v : AValues) list << QString::number(v);
  return list;
}

TEST_F(NCSessionTest, FilterRunsEveryLineOnceInOrder) {
  LoadNC(ThreeLines);
  UseScript("SetIOLine(CurrentLine + '!');");
  FSession->RunFilterOnFile();
  EXPECT_EQ(Results(), (QStringList{"G00 X0!", "G01 X1!", "G01 X2!"}));
  // Row 2 is the third line: a filter that runs to its end leaves the cursor on the last line it
  // ran.
  EXPECT_EQ(View().CurY(), 2);
}

TEST_F(NCSessionTest, BasicFilterRunsEveryLine) {
  LoadNC(ThreeLines);
  UseScript("SetIOLine(\"<\" & CurrentLine & \">\")", slBasic);
  FSession->RunFilterOnFile();
  EXPECT_EQ(Results(), (QStringList{"<G00 X0>", "<G01 X1>", "<G01 X2>"}));
}

// A line the script edits still gives the text it was read with, as its output line
// and in the message of an error on it; loaded lines are kept apart from added ones.
TEST_F(NCSessionTest, TheOutputLineIsTheLineAsReadAfterEdits) {
  for (const bool loaded : {true, false}) {
    SCOPED_TRACE(loaded ? "loaded" : "added");
    const auto load = [&] {
      if (loaded)
        View().Lines()->LoadFromBytes("G00 X0\r\nG01 X1\r\nG01 X2\r\n");
      else
        LoadNC(ThreeLines);
      View().SetCurY(0);
    };
    load();
    UseScript("SetCurrentLine('edited');");
    FSession->RunFilterOnFile();
    // The script never calls SetIOLine, so each result is the output line the run began with. Had
    // that line followed the edit, all three results would read "edited".
    EXPECT_EQ(Results(), (QStringList{"G00 X0", "G01 X1", "G01 X2"}));
    EXPECT_EQ(HostState().OutputLine, "G01 X2");
    load();
    UseScript("SetCurrentLine('edited'); GetLine(99);");
    try {
      FSession->RunScriptOnce();
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().endsWith("NC line 1: G00 X0")) << e.Message().toStdString();
    }
  }
}

TEST_F(NCSessionTest, GotoLineContinuesAfterTheTarget) {
  LoadNC(QStringList(10, "X1"));
  UseScript("L := CurrentLineNum; if L = 2 then GotoLine(5); SetIOLine(IntToStr(L));");
  FSession->RunFilterOnFile();
  EXPECT_EQ(Results(), Numbers({1, 2, 6, 7, 8, 9, 10}));
}

TEST_F(NCSessionTest, GotoLastLineRunsItOnceMoreAndEnds) {
  LoadNC(QStringList(4, "X1"));
  UseScript("L := CurrentLineNum; if L = 2 then GotoLine(4); SetIOLine(IntToStr(L));");
  FSession->RunFilterOnFile();
  EXPECT_EQ(Results(), Numbers({1, 2, 4}));
}

TEST_F(NCSessionTest, FilterStartsAtTheCurrentLineWhenAsked) {
  LoadNC(QStringList(6, "X1"));
  View().SetCurY(3);
  HostState().StartAtCurrentLine = true;
  UseScript("SetIOLine(IntToStr(CurrentLineNum));");
  FSession->RunFilterOnFile();
  EXPECT_EQ(Results(), Numbers({4, 5, 6}));
}

TEST_F(NCSessionTest, LinesAppendedByTheScriptAreNotRun) {
  LoadNC(ThreeLines);
  UseScript("if IsLastLine then AddLine('M30'); SetIOLine(CurrentLine);");
  FSession->RunFilterOnFile();
  EXPECT_EQ(Results(), (QStringList{"G00 X0", "G01 X1", "G01 X2"}));
  EXPECT_EQ(NCText().last(), "M30");
}

TEST_F(NCSessionTest, DeletingLinesNeverRunsALineTwice) {
  LoadNC({"a", "b", "c", "d"});
  UseScript("SetIOLine(CurrentLine); DeleteLine(CurrentLineNum);");
  FSession->RunFilterOnFile();
  QStringList results = Results();
  // removeDuplicates returns how many entries it took out, so 0 means that no line gave two
  // results. Which of the four lines get a run while the text shrinks is left open here.
  EXPECT_EQ(results.removeDuplicates(), 0);
  EXPECT_LE(results.size(), 4);
}

TEST_F(NCSessionTest, StopCommandEndsTheLoopWithoutMovingOrAppending) {
  LoadNC(QStringList(5, "X1"));
  DefineHostAction("PressStop", [this] { FSession->StopCommand(); });
  UseScript("SetIOLine('run'); if CurrentLineNum = 3 then PressStop;");
  FSession->RunFilterOnFile();
  EXPECT_TRUE(Results().isEmpty());
  EXPECT_EQ(View().CurY(), 0);
}

// A host's exec hook, as a window installs it to keep answering during runs: it counts its
// calls and runs what the user does meanwhile.
struct TAnsweringHost : public TObject {
  int Calls = 0;
  std::function<void()> Meanwhile;
  void Exec(TObject*) {
    ++Calls;
    // Meanwhile stays empty unless a test sets it, and calling an empty std::function throws,
    // hence the check.
    if (Meanwhile) Meanwhile();
  }
  // The binding holds a pointer to this host, so the host must outlive the script runs on that
  // machine.
  void InstallOn(TatVirtualMachine* AMachine, int AIntervalMs) {
    AMachine->OnExecHook = Bind<&TAnsweringHost::Exec>(this);
    AMachine->SetExecHookInterval(AIntervalMs);
    AMachine->SetCallExecHookEvent(true);
  }
};

// Wait blocks the script for its time; the host's hook keeps being called meanwhile, and a Stop
// given then ends the wait at once.
TEST_F(NCSessionTest, WaitKeepsTheHostAnsweringAndAStopEndsIt) {
  LoadNC({"X1"});
  UseScript("Wait(150); SetIOLine('waited');");
  TAnsweringHost host;
  host.InstallOn(FScripter->CurrentMachine(), 5);
  QElapsedTimer clock;
  clock.start();
  FSession->RunScriptOnce();
  EXPECT_GE(clock.elapsed(), 150);
  // At an interval of 5 ms a wait of 150 ms has room for about 30 calls. Asking for 3 leaves slack
  // for a busy computer.
  EXPECT_GE(host.Calls, 3) << "the host was not called while the script waited";
  EXPECT_EQ(Results(), QStringList({"waited"}));

  UseScript("Wait(20000); SetIOLine('waited');");
  // The hook is set on a machine, not on the session, so it is installed again on the machine that
  // is current once the second script is in place.
  host.InstallOn(FScripter->CurrentMachine(), 5);
  host.Meanwhile = [this] { FSession->StopCommand(); };
  clock.restart();
  FSession->RunScriptOnce();
  // Half of the 20 seconds the script asks for: a run that waited to the end cannot pass, while a
  // slow computer still can.
  EXPECT_LT(clock.elapsed(), 10000) << "the Stop did not end the wait";
  EXPECT_TRUE(Results().isEmpty());
}

// A filter whose script has no loop never reaches the hook's clock inside a line's run: between
// lines the host is called as during any run, and its Stop ends the loop.
TEST_F(NCSessionTest, AFilterWithoutLoopsReachesTheHostBetweenLines) {
  // The interval is 1 ms, so the pass has to last longer than that for the hook to fall due. 2000
  // lines give it the time.
  LoadNC(QStringList(2000, "X1"));
  UseScript("SetIOLine(CurrentLine);");
  TAnsweringHost host;
  host.InstallOn(FScripter->CurrentMachine(), 1);
  host.Meanwhile = [this] { FSession->StopCommand(); };
  FSession->RunFilterOnFile();
  EXPECT_GE(host.Calls, 1);
  EXPECT_TRUE(Results().isEmpty()) << "the Stop did not end the filter";
}

TEST_F(NCSessionTest, FinishedSendingStopsAfterAppendingTheRunsLine) {
  LoadNC(QStringList(5, "X1"));
  UseScript("SetIOLine(IntToStr(CurrentLineNum)); if CurrentLineNum = 2 then FinishedSending;");
  FSession->RunFilterOnFile();
  EXPECT_EQ(Results(), Numbers({1, 2}));
  EXPECT_EQ(View().CurY(), 0);
}

TEST_F(NCSessionTest, RunCommandsInsideARunAreIgnored) {
  LoadNC(ThreeLines);
  int nested = 0;
  DefineHostAction("RunAgain", [&] {
    ++nested;
    FSession->RunScriptOnce();
    FSession->RunFilterOnFile();
    FSession->RunOnButton();
  });
  UseScript("RunAgain; SetIOLine('x');");
  FSession->RunFilterOnFile();
  // One call for each of the three lines. If a nested command did run the script, RunAgain would
  // be called from there too and the count would go past 3.
  EXPECT_EQ(nested, 3);
  EXPECT_EQ(Results(), (QStringList{"x", "x", "x"}));
}

TEST_F(NCSessionTest, StopRoutineAbortEndsOnlyTheCurrentRun) {
  LoadNC({"a", "b", "c"});
  // Answering true to the question means abort.
  FSession->AbortQuestion = [](const String&) { return true; };
  UseScript("SetIOLine(CurrentLine); if CurrentLineNum = 2 then Stop('halt?'); SetIOLine('after');");
  FSession->RunFilterOnFile();
  EXPECT_EQ(Results(), (QStringList{"after", "b", "after"}));
}

// Global1 starts each pass at 0 and is carried from line to line. A second pass that went on
// counting would give 4, 5 and 6, and one that kept the old results would show six entries.
TEST_F(NCSessionTest, GlobalsLastThroughAPassAndResetForTheNext) {
  LoadNC(ThreeLines);
  UseScript("Global1 := Global1 + 1; SetIOLine(IntToStr(Global1));");
  FSession->RunFilterOnFile();
  EXPECT_EQ(Results(), Numbers({1, 2, 3}));
  FSession->RunFilterOnFile();
  EXPECT_EQ(Results(), Numbers({1, 2, 3}));
}

TEST_F(NCSessionTest, RunOnceMovesDownAndAppends) {
  LoadNC(ThreeLines);
  UseScript("SetIOLine(GetIOLine + ';');");
  FSession->RunScriptOnce();
  EXPECT_EQ(Results(), (QStringList{"G00 X0;"}));
  EXPECT_EQ(View().CurY(), 1);
  // The same script runs again and sets an output line, but a button run neither moves the cursor
  // from row 1 nor adds a second result.
  FSession->RunOnButton();
  EXPECT_EQ(View().CurY(), 1);
  EXPECT_EQ(Results().size(), 1);
}

// With no lines the current line counts as both first and last, so the note appears. The script
// does run, but it adds no result and no line to the text.
TEST_F(NCSessionTest, RunOnceOnAnEmptyTextAppendsNothing) {
  LoadNC({});
  UseScript("if IsLastLine and IsFirstLine then Note('both');");
  FSession->RunScriptOnce();
  EXPECT_TRUE(Results().isEmpty());
  EXPECT_EQ(FSession->Status(), "both");
  EXPECT_EQ(View().Lines()->Count(), 0);
}

// One row: the script is run once with the cursor on StartLine of a ten-line text, and Expected is
// the first result.
struct TLineScriptCase {
  const char* Name;
  const char* Script;
  int StartLine;  // 1-based
  const char* Expected;  // the run's output line
};
ORV_CASE_PRINTS_ITS_NAME(TLineScriptCase)

class NCLineOperationTest : public NCSessionTest,
                            public testing::WithParamInterface<TLineScriptCase> {};

TEST_P(NCLineOperationTest, GivesTheOutputLine) {
  LoadNC(QStringList{"N1 G00 X0", "N2 G01 X10 (CUT)", "N3 G01 Y5", "N4", "N5", "N6", "N7", "N8",
                     "N9", "N10"});
  View().SetCurY(GetParam().StartLine - 1);
  UseScript(GetParam().Script);
  FSession->RunScriptOnce();
  const QStringList results = Results();
  // A run without a result and one with an empty output line both compare as "", which is what the
  // DNCSetting row expects.
  EXPECT_EQ(results.isEmpty() ? String() : results.first(), QString::fromUtf8(GetParam().Expected));
}

const TLineScriptCase LineScriptCases[] = {
    {"GotoLineZeroGoesToTheFirst", "GotoLine(0); SetIOLine(IntToStr(CurrentLineNum));", 5, "1"},
    {"GotoLineClampsToTheLast", "GotoLine(1000); SetIOLine(IntToStr(CurrentLineNum));", 5, "10"},
    {"GetIOLineIsTheNCLine", "SetIOLine('X'); SetIOLine(GetIOLine);", 2, "N2 G01 X10 (CUT)"},
    {"DNCSettingEmptiesTheOutput", "DNCSetting(2, 0);", 1, ""},
    {"GetLine", "SetIOLine(GetLine(3));", 1, "N3 G01 Y5"},
    {"LineCount", "SetIOLine(IntToStr(LineCount));", 1, "10"},
    {"FirstAndLast", "S := 'f'; if IsFirstLine then S := 'F'; if IsLastLine then S := S + 'L'; "
                     "SetIOLine(S);", 10, "fL"},
    {"GetValue", "SetIOLine(FloatToStr(GetValue('X')));", 2, "10"},
    {"GetComment", "SetIOLine(GetComment);", 2, "(CUT)"},
    {"HasAddress", "if HasAddress('Y') and not HasAddress('X') then SetIOLine('Y');", 3, "Y"},
    {"MachineAnswers", "SetIOLine(GetMachineName + IntToStr(GetMachineNumber('x')));", 1, "Default2"},
    {"ReplaceValueGivesEmpty", "SetIOLine('[' + ReplaceValue('X', 3) + ']' + CurrentLine);", 1,
     "[]N1 G00 X3.0"},
    {"SetCurrentLine", "SetCurrentLine('changed'); SetIOLine(GetLine(4));", 4, "changed"},
    {"InsertLine", "InsertLine('new'); SetIOLine(GetLine(4) + GetLine(5));", 4, "newN4"},
    {"DeleteLineOutsideDoesNothing", "DeleteLine(0); DeleteLine(11); SetIOLine(IntToStr(LineCount));",
     1, "10"},
    {"FormatNumber", "SetIOLine(FormatNumber(100));", 1, "100.0"},
    {"ScaleCurrentLine", "Scale('X', 2); SetIOLine(CurrentLine);", 2, "N2 G01 X20. (CUT)"},
    {"RotateCurrentLine", "Rotate(90); SetIOLine(CurrentLine);", 3, "N3 G01 Y0.0X-5.0"},
};

INSTANTIATE_TEST_SUITE_P(Scripts, NCLineOperationTest, testing::ValuesIn(LineScriptCases),
                         test::CaseName());

TEST_F(NCSessionTest, GetLineOutsideTheTextIsARunTimeError) {
  LoadNC(ThreeLines);
  UseScript("SetIOLine(GetLine(4));");
  EXPECT_THROW(FSession->RunScriptOnce(), Exception);
}

TEST_F(NCSessionTest, OutputJoinsWithoutLineBreaks) {
  LoadNC(ThreeLines);
  // The empty SetIOLine takes away the NC line that would otherwise be the output line. The pieces
  // given to Output survive it and come out as one result, with 0 or 1 as the second argument.
  UseScript("Output('A', 0); Output('B', 1); SetIOLine('');");
  FSession->RunScriptOnce();
  EXPECT_EQ(Results(), (QStringList{"AB"}));
}

TEST_F(NCSessionTest, FrontAppliesToEverySelectedLineAndKeepsTheSelection) {
  LoadNC({"G00 X0", "G01 X1", "G01 X2", "M30"});
  UseScript("SelectLines(1, 3); Front('N'); SetIOLine(IntToStr(SelectStart) + '-' + "
            "IntToStr(SelectEnd));");
  FSession->RunScriptOnce();
  EXPECT_EQ(NCText(), (QStringList{"NG00 X0", "NG01 X1", "NG01 X2", "M30"}));
  EXPECT_EQ(Results(), (QStringList{"1-3"}));
}

TEST_F(NCSessionTest, ASelectionEndingAtColumnZeroLeavesThatLineOut) {
  LoadNC({"a", "b", "c"});
  // From column 0 of row 0 to column 0 of row 2: no character of the third line is inside, so
  // SelectEnd gives 2.
  View().SelectRange(0, 0, 0, 2);
  UseScript("SetIOLine(IntToStr(SelectStart) + '-' + IntToStr(SelectEnd));");
  // A button run adds no result, so the single entry comes from the run after it. It would also
  // show whether the button run had disturbed the selection.
  FSession->RunOnButton();
  FSession->RunScriptOnce();
  EXPECT_EQ(Results(), (QStringList{"1-2"}));
}

TEST_F(NCSessionTest, SavePrintPutsABareNameIntoTheUserFilesFolder) {
  LoadNC(ThreeLines);
  const String full = FFolder.path() + QStringLiteral("/sub.txt");
  FScripter->SourceCode()->SetText(
      QStringLiteral("Print('one'); Print('two'); SavePrint('bare.txt'); SavePrint('%1');")
          .arg(full));
  FScripter->Compile();
  FSession->RunScriptOnce();
  // The bare name lands in the test's folder and the full path is taken as given. Both files hold
  // both lines, so saving does not empty the print list.
  EXPECT_EQ(FileBytes(FFolder.path() + QStringLiteral("/bare.txt")), "one\r\ntwo\r\n");
  EXPECT_EQ(FileBytes(full), "one\r\ntwo\r\n");
}

TEST_F(NCSessionTest, OutputFileStates) {
  LoadNC(ThreeLines);
  const String first = FFolder.path() + QStringLiteral("/first.txt");
  const String second = FFolder.path() + QStringLiteral("/second.txt");
  FScripter->SourceCode()->SetText(QStringLiteral(
      "CreateFile('%1'); WriteToFile('a'); WriteToFile('b'); CreateFile('%2');").arg(first, second));
  FScripter->Compile();
  FSession->RunScriptOnce();
  EXPECT_EQ(FileBytes(first), "a\r\nb\r\n");
  // The second CreateFile ends the first file, which keeps its two lines, and the new one has had
  // nothing written to it.
  EXPECT_EQ(FileBytes(second), "");
  // The end of a run does not close the output file, so a later run can go on writing to it.
  EXPECT_TRUE(HostState().OutputFile.IsOpen());
  // ScriptReset closes the open file, and with none open it does nothing.
  UseScript("ScriptReset; ScriptReset;");
  FSession->RunOnButton();
  EXPECT_FALSE(HostState().OutputFile.IsOpen());
  // With no file open, WriteToFile and CloseFile each raise an error, unlike ScriptReset.
  UseScript("WriteToFile('x');");
  EXPECT_THROW(FSession->RunOnButton(), Exception);
  UseScript("CloseFile;");
  EXPECT_THROW(FSession->RunOnButton(), Exception);
}

TEST_F(NCSessionTest, StatusTexts) {
  LoadNC(ThreeLines);
  UseScript("Note('hello');");
  FSession->RunOnButton();
  EXPECT_EQ(FSession->Status(), "hello");
  UseScript("TriggerAutoSave('f.nc');");
  FSession->RunOnButton();
  EXPECT_EQ(FSession->Status(), "AutoSave:f.nc");
  // Without Excel neither call raises an error: ExcelGet returns an empty string, the script goes
  // on to its SetIOLine, and the status line tells the user.
  UseScript("ExcelAdd(1, 1, 'x'); SetIOLine('[' + ExcelGet(1, 1) + ']');");
  FSession->RunScriptOnce();
  EXPECT_EQ(FSession->Status(), "Cannot Find Excel");
  EXPECT_EQ(Results(), (QStringList{"[]"}));
}

}  // namespace
}  // namespace orv
