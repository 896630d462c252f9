// The main window driven through its actions and the dialog provider, offscreen, against a
// temporary user-files folder: start-up and close, the run commands, the NC file commands.

#include "app/gui/main_form.h"
#include "app/gui/settings_form.h"
#include "ide/ide_dialog.h"
#include "ide/ide_engine.h"
#include "ide/ide_scripter.h"
#include "designer/property_grid.h"
#include "ide/ide_property_grid.h"
#include "ide/ide_project_format.h"
#include "ide/ide_tool_palette.h"
#include "ide/ide_watch_dialog.h"
#include "ide/ide_watch_list.h"
#include "platform/gui/buttons.h"
#include "platform/gui/controls_qt.h"
#include "app/gui/host_start.h"
#include "ncops/nc_host.h"
#include "ncops/nc_session.h"
#include "ncops/ops_library.h"
#include "languages/libraries/vbscript_library.h"
#include "platform/gui/actions.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "platform/rtl/textcodec.h"
#include "platform/rtl/filenames.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/shell.h"
#include "source/core/debugger.h"
#include "source/core/script.h"
#include "source/core/scripter.h"
#include "platform/classes/strings.h"
#include "tests/app/gui/main_form_fixture.h"
#include "tests/case_names.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QImage>
#include <QMouseEvent>
#include <QSet>
#include <QTest>
#include <QTimer>

namespace orv {
namespace {

// Two directions are checked: a script that walks the folder moves the list's selection, and a
// selection made in the list decides what a later script reads. Folder ends in a separator, so
// Folder + "list/sub" and the '%1list' in the script name the same place.
TEST_F(MainFormTest, TheFileListPageShowsWhatScriptsWalkAndWhatTheUserPicks) {
  ASSERT_TRUE(QDir(Folder).mkpath(QStringLiteral("list/sub")));
  for (const char* name : {"list/p10.nc", "list/p9.nc", "list/notes.txt"}) File(name, "");
  OpenScript(QStringLiteral("if SetListFolder('%1list') then begin ListFileFilter('*.nc');"
                            " FirstListFile; NextListFile; end;")
                 .arg(Folder)
                 .toUtf8());
  // The filter '*.nc' drops notes.txt but keeps the folder entries. FirstListFile lands on p9.nc
  // at index 2, past the two bracketed rows, and NextListFile moves on to p10.nc at index 3. Plain
  // text order would put p10.nc before p9.nc.
  Run("Run On Button");
  // The parent folder, folders, then files in natural order; the script's walk is the list's
  // selection.
  EXPECT_EQ(Form->FileList->Items()->Text(),
            QStringLiteral("[..]\r\n[sub]\r\np9.nc\r\np10.nc\r\n"));
  EXPECT_EQ(Form->FileList->ItemIndex(), 3);
  EXPECT_TRUE(Form->FileList->Selected(3));
  // A file the user picks in the window is what the next script reads.
  Form->FileList->SetSelected(3, false);
  // The script's walk left row 3 selected, so that row is cleared first and the selection names
  // p9.nc alone. Click() then stands in for the user's click on it.
  Form->FileList->SetSelected(2, true);
  Form->FileList->Click();
  OpenScript("SetIOLine(FileNameFromList + ' ' + IntToStr(ListFileCount));");
  Run("Run Script Once");
  ASSERT_EQ(Results().size(), 1);
  // The expected count is 3 although the list shows four rows, so ListFileCount is not simply the
  // number of rows.
  EXPECT_EQ(Results()[0].toStdString(), (Folder + QStringLiteral("list/p9.nc 3")).toStdString());
}

// The stand-alone IDE dialog stands ready over the window's engine, under the product's title.
TEST_F(MainFormTest, TheIDEDialogIsSetUpForTheWindowsEngine) {
  TIDEDialog* dialog = Form->IDEDialog1;
  EXPECT_EQ(dialog->Engine(), Form->IDEEngine1);
  // The title is compared with its %s still unfilled: it is a format string, not the finished
  // caption.
  EXPECT_EQ(dialog->Title().toStdString(), "Veskarn Studio Pro IDE - %s");
  EXPECT_EQ(dialog->IDECloseAction(), icaCloseAll);
  EXPECT_FALSE(dialog->ShowInTaskBar());
}

// The caption is built from the active unit's name and its language. Opening a script also has to
// update the remembered state, which a later start uses to decide what to reopen.
TEST_F(MainFormTest, TitleTextsFollowTheActiveUnit) {
  // The new user's first script, unnamed.
  EXPECT_EQ(Form->Caption(), QStringLiteral("Quandor Orvantis - ") +
                                 Form->IDEEngine1->ActiveFile()->UnitName() +
                                 QStringLiteral("(Pascal)"));
  OpenScript("begin end.");
  EXPECT_EQ(Form->Caption(), QStringLiteral("Quandor Orvantis - filter(Pascal)"));
  // FileType 2 goes with a single script and 1 with a project. The start-up cases further down
  // reopen by the same numbers, and 0 means that neither was opened.
  EXPECT_EQ(HostState().FileType, 2);
  EXPECT_EQ(HostState().LastScriptFile, Folder + QStringLiteral("filter.psc"));
  // The program's title stays out of Qt's display name, which X11 windows append to their
  // captions: the title bar would read "Quandor Orvantis - filter(Pascal) - Quandor Orvantis".
  const auto restore = ScopeExit([old = Application->Title()] { Application->SetTitle(old); });
  // The title belongs to the application object, which outlives this test. The guard above puts
  // the old one back when the test is left, so that later tests in the process don't see this
  // text.
  Application->SetTitle(QStringLiteral("Quandor Orvantis"));
  EXPECT_NE(QGuiApplication::applicationDisplayName(), Application->Title());
}

// The filter runs the script once for each loaded line and appends what SetIOLine was given. The
// final line end does not count as a fourth, empty line: three lines in, three results out.
TEST_F(MainFormTest, FilterRunAppendsOneLinePerNCLineAndEndsOnTheLast) {
  LoadNC("N10 G0 X1\r\nN20 G1 X2\r\nN30 X3\r\n");
  EXPECT_EQ(Form->FilenameDisplayBox->Caption(), Folder + QStringLiteral("part.nc"));
  OpenScript("SetIOLine(GetIOLine + ' ;ok');");
  Run("Run Filter On File");
  EXPECT_EQ(Results(), QStringList({"N10 G0 X1 ;ok", "N20 G1 X2 ;ok", "N30 X3 ;ok"}));
  // NCCurY counts from zero, so 2 is the third and last line. The view stays there after a normal
  // end, while a stopped or finished-early filter goes back to 0.
  EXPECT_EQ(Form->NCCurY(), 2);
  EXPECT_FALSE(Form->NCReadOnly());
  EXPECT_FALSE(Form->AdvWiiProgressBar1->Visible());
}

// The two single-run commands differ in what follows the script. Run Script Once appends the
// output line and moves the view down one line; Run On Button runs the same script but does
// neither.
TEST_F(MainFormTest, RunScriptOnceMovesTheViewAndAppends) {
  LoadNC("A\nB\nC\n");
  // Script line numbers count from one while NCLine and NCCurY count from zero. With the view on
  // its first line, CurrentLineNum is 1 and SetLine(1, ...) changes NCLine(0).
  OpenScript("SetIOLine('out ' + GetIOLine); SetLine(CurrentLineNum, 'edited');");
  Run("Run Script Once");
  EXPECT_EQ(Results(), QStringList({"out A"}));
  EXPECT_EQ(Form->NCCurY(), 1);
  EXPECT_EQ(Form->NCLine(0), QStringLiteral("edited"));
  // The script calls SetIOLine here as well, so an unchanged result list shows that the command
  // drops the output, not that the script stayed silent.
  Run("Run On Button");
  EXPECT_EQ(Results(), QStringList({"out A"}));
  EXPECT_EQ(Form->NCCurY(), 1);
}

TEST_F(MainFormTest, FinishedSendingEndsTheFilterAfterAppendingThatRunsLine) {
  LoadNC("A\nB\nC\nD\n");
  OpenScript("SetIOLine(GetIOLine); if CurrentLineNum = 2 then FinishedSending;");
  Run("Run Filter On File");
  EXPECT_EQ(Results(), QStringList({"A", "B"}));
  // Ending early puts the view back on the first line, unlike a filter that reaches the end of the
  // file by itself.
  EXPECT_EQ(Form->NCCurY(), 0);
  EXPECT_FALSE(Form->AdvWiiProgressBar1->Visible());
  EXPECT_FALSE(Form->NCReadOnly());
}

TEST_F(MainFormTest, UnitLevelVariablesKeepTheirValuesFromOneLinesRunToTheNext) {
  LoadNC("A\nB\nC\n");
  // N is set to 0 on the first line only. The values then go 1, 2, 3 because the variable survives
  // between runs; a fresh N for each line could not give "B2" and "C3".
  OpenScript("var N: integer;\nbegin\n  if CurrentLineNum = 1 then N := 0;\n"
             "  N := N + 1;\n  SetIOLine(GetIOLine + IntToStr(N));\nend.\n");
  Run("Run Filter On File");
  EXPECT_EQ(Results(), QStringList({"A1", "B2", "C3"}));
}

TEST_F(MainFormTest, WithoutAScriptTheRunCommandsRunNothingAndLeaveTheViewAlone) {
  LoadNC("A\nB\nC\n");
  // The script is closed after the NC file is loaded, so the commands have lines to work on but
  // nothing to run.
  Run("Close Script");
  for (const char* command : {"Run Script Once", "Run On Button"}) {
    Run(command);
    // The command's name is streamed into each check because the loop would otherwise not tell
    // which of the two commands failed.
    EXPECT_TRUE(Results().isEmpty()) << command;
    EXPECT_EQ(Form->NCCurY(), 0) << command;
    EXPECT_FALSE(Form->AdvWiiProgressBar1->Visible()) << command;
  }
  // A filter walks the lines without running anything and stays on the last.
  Run("Run Filter On File");
  EXPECT_TRUE(Results().isEmpty());
  EXPECT_EQ(Form->NCCurY(), 2);
}

TEST_F(MainFormTest, ARunTimeErrorEndsTheFilterOnItsLineAndLeavesTheWindowUsable) {
  LoadNC("A\nB\nC\n");
  OpenScript("var X: integer;\nbegin\n  SetIOLine(GetIOLine);\n"
             "  X := 10 div (CurrentLineNum - 2);\nend.\n");
  // The script's error passes through the command to its caller. The checks that follow show the
  // clean-up happened all the same: B is not appended, the view stays on the failing line (index
  // 1), and the editors can be written again.
  EXPECT_THROW(Run("Run Filter On File"), Exception);
  EXPECT_EQ(Results(), QStringList({"A"}));
  EXPECT_EQ(Form->NCCurY(), 1);
  EXPECT_FALSE(Form->AdvWiiProgressBar1->Visible());
  EXPECT_FALSE(Form->NCReadOnly());
  EXPECT_FALSE(Form->ScriptReadOnly());
  EXPECT_FALSE(Form->IDEScripter1->Running());
  // The next command runs again (and meets the same line).
  EXPECT_THROW(Run("Run On Button"), Exception);
  EXPECT_FALSE(Form->IDEScripter1->Running());
}

TEST_F(MainFormTest, ScriptsWriteTheStatusBar) {
  LoadNC("A\nB\n");
  OpenScript("Note('line ' + IntToStr(CurrentLineNum));");
  // Run On Button does not move the view, so the filter that follows still covers both lines. Note
  // replaces the status text each time, which leaves the last line's message standing.
  Run("Run On Button");
  EXPECT_EQ(Form->StatusText(), QStringLiteral("line 1"));
  Run("Run Filter On File");
  EXPECT_EQ(Form->StatusText(), QStringLiteral("line 2"));
}

TEST_F(MainFormTest, ASpreadsheetCallWithoutCalcRunningReportsIt) {
  // The process id makes the pipe name this process's own, so that a spreadsheet program which
  // happens to run on the machine is not found by the test.
  qputenv("ORVANTIS_CALC_PIPE",
          "orvantis-test-no-calc-" + QByteArray::number(QCoreApplication::applicationPid()));
  // The window is rebuilt after the variable is set, so that the new name is in place while it is
  // constructed. The new window goes into the fixture's own Form pointer, through which the rest
  // of the test works.
  delete Form;
  Form = new TMainForm(nullptr, Folder);
  OpenScript("ExcelAdd(1, 1, 'x');");
  QElapsedTimer clock;
  clock.start();
  Run("Run On Button");
  // The missing partner must be reported, not waited for: the limit fails the test if the call
  // holds the script for five seconds or more.
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_EQ(Form->StatusText(), QStringLiteral("Cannot Find Excel"));
  // The variable holds for the whole process, so it is removed before other tests run.
  qunsetenv("ORVANTIS_CALC_PIPE");
}

TEST_F(MainFormTest, ANewUsersFirstScriptRunsWithoutAFileType) {
  LoadNC("A\nB\n");
  // A new unit has no file behind it, and FileType must be 0 before the run. The point of the test
  // is that the run command does not depend on a script or project having been opened from disk.
  Form->IDEEngine1->NewUnit(slPascal, true);
  ASSERT_EQ(HostState().FileType, 0);
  Form->SetScriptText(QStringLiteral("SetIOLine('first ' + GetIOLine);"));
  Run("Run Script Once");
  EXPECT_EQ(Results(), QStringList({"first A"}));
}

// The window shows before the scripter registers its libraries; they follow its first frame,
// with the session's after them as at once: the VBScript-style routines, the NC operations last.
TEST_F(MainFormTest, TheScriptersLibrariesFollowTheFirstFrameInTheirOrder) {
  TIDEScripter* scripter = Form->IDEScripter1;
  // Registration must still be pending before Show(); otherwise the waiting below would prove
  // nothing about the first frame.
  EXPECT_TRUE(scripter->LibrariesDeferred());
  Form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Widget()));
  // The loop polls for at most 50 waits of 10 ms, about half a second. qWait handles events
  // meanwhile, which lets work queued behind the first frame run.
  for (int i = 0; i < 50 && scripter->LibrariesDeferred(); ++i) QTest::qWait(10);
  ASSERT_FALSE(scripter->LibrariesDeferred());
  const std::vector<TatScripterLibrary*>& libraries = scripter->LibInstances();
  ASSERT_FALSE(libraries.empty());
  // The order matters because the library registered last wins a shared name: with the NC
  // operations at the back, their FormatNumber is the one a script gets.
  EXPECT_TRUE(Is<TatOrvantisOpsLibrary>(libraries.back()));
  EXPECT_TRUE(scripter->FindLibraryByClass(LibraryClassOf<TatVBScriptLibrary>()));
  EXPECT_TRUE(scripter->ClassByName(QStringLiteral("TForm")));
  // The NC operations win the name they share with the VBScript-style routines.
  LoadNC("A\n");
  Form->SetScriptText(QStringLiteral("SetIOLine(FormatNumber(2.5) + GetIOLine)"));
  Run("Run Script Once");
  // The result is kept from the window that registered its libraries after painting. The second
  // window below must give the same text, so the test needs no fixed idea of how 2.5 is formatted.
  const QStringList afterFrame = Results();
  // A window that never painted registers them when the first run needs them: the same result.
  delete Form;
  Form = new TMainForm(nullptr, Folder);
  // This window is never shown, so no first frame can start the registration. The run itself has
  // to do it before the script is compiled against the libraries.
  ASSERT_TRUE(Form->IDEScripter1->LibrariesDeferred());
  LoadNC("A\n");
  Form->SetScriptText(QStringLiteral("SetIOLine(FormatNumber(2.5) + GetIOLine)"));
  Run("Run Script Once");
  EXPECT_FALSE(Form->IDEScripter1->LibrariesDeferred());
  EXPECT_EQ(Results(), afterFrame);
  EXPECT_EQ(Results().size(), 1);
}

TEST_F(MainFormTest, StopDuringALongFilterEndsItAndTheGuiRepaints) {
  QByteArray text;
  // With 2000 lines and 20 million loop passes for each, the filter cannot end by itself before
  // the timer below presses Stop.
  for (int i = 0; i < 2000; ++i) text += "N" + QByteArray::number(i) + " X1\n";
  LoadNC(text);
  OpenScript("var i, j: integer; begin for i := 1 to 20000000 do j := i; SetIOLine('x'); end.");
  Form->Show();
  QApplication::processEvents();
  // The count is taken after the first events are handled, so the paints of showing the window do
  // not pass for paints made by the run.
  const int paintsBefore = Form->NCPaintCount();
  int paintsDuringRun = 0;
  QElapsedTimer sinceStop;
  // Run Filter On File does not return until the filter ends, so this callback can only act if the
  // run handles events on its way. It reads the paint count before it presses Stop, which keeps
  // repaints after the stop out of the figure.
  QTimer::singleShot(300, [&] {
    paintsDuringRun = Form->NCPaintCount() - paintsBefore;
    sinceStop.start();
    Run("Stop Script");
  });
  const int pumpsBefore = Form->MessagePumps();
  QElapsedTimer total;
  total.start();
  Run("Run Filter On File");
  const qint64 afterStop = sinceStop.elapsed();
  // The clock is started in the callback only. An invalid clock therefore means that Stop was
  // never pressed, and the time limit below would say nothing.
  ASSERT_TRUE(sinceStop.isValid()) << "the run ended before Stop was pressed";
  // Unstopped, the filter would run for minutes; how soon Stop acts is a figure of the benchmarks.
  EXPECT_LT(afterStop, 5000) << "Stop did not end the filter";
  EXPECT_GT(Form->MessagePumps(), pumpsBefore);
  // The view followed the loop's current line on screen.
  EXPECT_GT(paintsDuringRun, 0);
  // The run during which Stop ran neither moved the view nor appended its line.
  EXPECT_TRUE(Results().isEmpty());
  // A stopped filter goes back to the first line, however far the loop had come.
  EXPECT_EQ(Form->NCCurY(), 0);
}

TEST_F(MainFormTest, RunRequestsDuringARunAreIgnored) {
  LoadNC("A\nB\nC\n");
  // Each line's run lasts long enough, on the machine's fast paths, for the timer to find it.
  OpenScript("var i, j: integer;\n"
             "begin for i := 1 to 200000000 do j := i; SetIOLine(GetIOLine); end.");
  int nested = 0;
  // The callback fires inside the outer run, and both commands must come straight back. A nested
  // run would append extra lines to the three expected ones or run the script from within itself.
  QTimer::singleShot(1, [&] {
    ++nested;
    Run("Run Filter On File");
    Run("Run Script Once");
  });
  Run("Run Filter On File");
  // This shows that the callback did run during the test. Without it the result check would also
  // pass if no second request had ever been made.
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(Results(), QStringList({"A", "B", "C"}));
}

// A run command given while a run stands paused says so and leaves it paused; Run Script (F9)
// goes on.
TEST_F(MainFormTest, APausedRunStaysPausedOnARunCommandAndGoesOnWithRunScript) {
  LoadNC("A\nB\n");
  // Long enough a loop, on the machine's fast paths, for the pause to find it running.
  OpenScript("var i, j: integer;\n"
             "begin for i := 1 to 300000000 do j := i; SetIOLine(GetIOLine); end.");
  bool pausedSeen = false, stillPaused = false;
  String said;
  // Two timers are nested: the first asks for the pause, the second looks 100 ms later, when the
  // pause has taken hold. Events must go on being handled while the script stands paused, or the
  // second would never fire.
  QTimer::singleShot(1, [&] {
    Run("Pause Script");
    QTimer::singleShot(100, [&] {
      pausedSeen = Form->IDEScripter1->Paused();
      Run("Run Filter On File");
      // The message and the state are copied before Run Script, because going on with the run may
      // change both.
      said = Form->StatusText();
      stillPaused = Form->IDEScripter1->Paused();
      Run("Run Script");
    });
  });
  // This call returns only when the resumed filter has finished. The refused command in the middle
  // adds nothing, so A and B appear once each.
  Run("Run Filter On File");
  EXPECT_TRUE(pausedSeen);
  EXPECT_TRUE(stillPaused);
  EXPECT_TRUE(said.startsWith(QStringLiteral("A script is paused"))) << said.toStdString();
  EXPECT_EQ(Results(), QStringList({"A", "B"}));
}

TEST_F(MainFormTest, LoadReloadAndSaveAsKeepEncodingAndLineEnds) {
  // A lone 0xE4 byte is not valid UTF-8, so the file has to be read as single-byte text. The last
  // line has no line end, which saving must not add.
  const QByteArray latin1 = "N1 (Fr\xE4se)\r\nN2 X1\r\nN3";
  LoadNC(latin1);
  EXPECT_EQ(HostState().LastNCFile, Folder + QStringLiteral("part.nc"));
  // A changed script must not get in the way: Reload NC concerns the NC text alone and puts no
  // question about the script.
  Form->SetScriptText(QStringLiteral("unrelated"));
  Run("Reload NC");
  EXPECT_EQ(Form->NCLine(0), QStringLiteral("N1 (Fr\u00E4se)"));
  const String copy = Folder + QStringLiteral("copy.nc");
  // The answer is queued before the command, since the file dialog is asked for while Run is still
  // working. The same order holds wherever Dialogs or Boxes are used.
  Dialogs->AnswerFile({copy});
  Run("Save NC As");
  EXPECT_EQ(ReadFileBytes(copy), latin1);
  EXPECT_EQ(Form->FilenameDisplayBox->Caption(), copy);
  EXPECT_EQ(HostState().LastNCFile, copy);
}

// One NC file for the round-trip test: the raw bytes on disk and the first line they must decode
// to. The line is given as UTF-8 whatever the encoding of Bytes, so it can be compared in one way.
struct TNCFileCase {
  const char* Name;
  QByteArray Bytes;
  const char* FirstLine;  // as UTF-8
};
ORV_CASE_PRINTS_ITS_NAME(TNCFileCase)

class MainFormNCFileTest : public MainFormTest,
                           public testing::WithParamInterface<TNCFileCase> {};

// The same bytes must survive two trips: load, reload and save, and then a filter that writes no
// changes. A case passes only if encoding, byte order mark, line ends and a missing last line end
// all come back.
TEST_P(MainFormNCFileTest, LoadReloadAndSaveAsWriteTheBytesAsTheyCame) {
  const TNCFileCase& c = GetParam();
  LoadNC(c.Bytes);
  EXPECT_EQ(Form->NCLine(0), QString::fromUtf8(c.FirstLine));
  Run("Reload NC");
  const String copy = Folder + QStringLiteral("copy.nc");
  Dialogs->AnswerFile({copy});
  // A file that is there is replaced after a question.
  if (QFileInfo::exists(copy)) Dialogs->AnswerMessage(mrYes);
  Run("Save NC As");
  EXPECT_EQ(ReadFileBytes(copy), c.Bytes);
  // A filter that changes nothing leaves the bytes as they were, too.
  OpenScript("SetIOLine(GetIOLine);");
  Run("Run Filter On File");
  // The copy exists by now, so Save NC As asks two things: the file name and whether to replace
  // it. Both answers are queued in that order.
  Dialogs->AnswerFile({copy}).AnswerMessage(mrYes);
  Run("Save NC As");
  EXPECT_EQ(ReadFileBytes(copy), c.Bytes);
}

// The UTF-16 case gives its length, 10, because the text contains zero bytes at which a plain C
// string would end. Its literal is split before the 1 since "\01" would be read as a single octal
// escape. The last argument makes the test names, which GoogleTest wants unique and built from
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Encodings, MainFormNCFileTest,
    testing::Values(
        TNCFileCase{"Utf8WithBomAndLf", "\xEF\xBB\xBFN1 (\xC3\x98 10)\nN2 X1\n", "N1 (\xC3\x98 10)"},
        TNCFileCase{"Utf8CrLfWithoutLastLineEnd", "N1 (\xC3\x98 10)\r\nN2 X1", "N1 (\xC3\x98 10)"},
        TNCFileCase{"Windows1252CrLf", "N1 (Fr\xE4se)\r\nN2\r\n", "N1 (Fr\xC3\xA4se)"},
        TNCFileCase{"Utf16LittleEndianWithBom", QByteArray("\xFF\xFEN\0" "1\0\r\0\n\0", 10), "N1"},
        TNCFileCase{"MixedCrLfAndLf", "N1 X1\r\nN2 X2\nN3 X3\r\n\nN4\n", "N1 X1"}),
    test::CaseName());

TEST_F(MainFormTest, SaveAsKeepsTheLineEndOfEachLineAFilterEdits) {
  // The line ends alternate between CRLF and LF, so one style applied to the whole file would
  // show. Offset adds 10 to each X: X1 becomes 11 and is written "X11.", so the edited lines also
  // change in length.
  LoadNC("N1 X1\r\nN2 X2\nN3 X3\r\nN4 X4\n");
  OpenScript("Offset('X', 10);");
  Run("Run Filter On File");
  const String copy = Folder + QStringLiteral("copy.nc");
  Dialogs->AnswerFile({copy});
  Run("Save NC As");
  EXPECT_EQ(ReadFileBytes(copy), "N1 X11.\r\nN2 X12.\nN3 X13.\r\nN4 X14.\n");
}

// Reload NC asks about the user's edits as Exit does: Cancel (also by Escape) keeps them, Yes
// saves them first, No reloads over them.
TEST_F(MainFormTest, CtrlF6AsksBeforeReloadingOverTheUsersEdits) {
  Form->Show();
  LoadNC("N1 X1\r\nN2 X2\r\n");
  QWidget* view = Form->NCView()->Widget();
  view->setFocus();
  QTest::keyClicks(view, QStringLiteral("edit "));
  // The caret stands at the start of the loaded text, so the typed word lands in front of N1. This
  // is asserted because the questions below are asked only when the text has really been changed.
  ASSERT_EQ(Form->NCLine(0), QStringLiteral("edit N1 X1"));
  Boxes->Answer(mrCancel);
  QTest::keyClick(view, Qt::Key_F6, Qt::ControlModifier);
  EXPECT_EQ(Boxes->Last().Title, QStringLiteral("Save the changes to the NC file?"));
  EXPECT_EQ(Boxes->Last().Body, Folder + QStringLiteral("part.nc"));
  EXPECT_EQ(Boxes->Last().Buttons, QStringList({"Yes", "No", "Cancel"}));
  EXPECT_EQ(Form->NCLine(0), QStringLiteral("edit N1 X1"));
  // Escape in the box is Cancel.
  QTimer escape;
  // The box opened by the key press is modal, and keyClick does not return while it is open. The
  // timer therefore looks for an active modal widget from within and sends it Escape.
  QObject::connect(&escape, &QTimer::timeout, [] {
    if (QWidget* box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Escape);
  });
  escape.start(5);
  // Removing the scripted answers lets a real box open; with them in place no widget would be
  // there to receive Escape. They are installed again afterwards for the remaining questions.
  Boxes.reset();
  QTest::keyClick(view, Qt::Key_F6, Qt::ControlModifier);
  escape.stop();
  Boxes = std::make_unique<THostBoxAnswers>();
  EXPECT_EQ(Form->NCLine(0), QStringLiteral("edit N1 X1"));
  Boxes->Answer(mrNo);
  QTest::keyClick(view, Qt::Key_F6, Qt::ControlModifier);
  EXPECT_EQ(Form->NCLine(0), QStringLiteral("N1 X1"));
  // After No the edit is gone from the view, and the file on disk must not have been written
  // either.
  EXPECT_EQ(ReadFileBytes(Folder + QStringLiteral("part.nc")), "N1 X1\r\nN2 X2\r\n");
  QTest::keyClicks(view, QStringLiteral("kept "));
  // With Yes the order is save, then reload. The reload then reads back the saved edit, so the
  // view still shows "kept" and the text no longer counts as modified.
  Boxes->Answer(mrYes);
  QTest::keyClick(view, Qt::Key_F6, Qt::ControlModifier);
  EXPECT_EQ(Form->NCLine(0), QStringLiteral("kept N1 X1"));
  EXPECT_EQ(ReadFileBytes(Folder + QStringLiteral("part.nc")), "kept N1 X1\r\nN2 X2\r\n");
  EXPECT_FALSE(Form->NCTextModified());
}

TEST_F(MainFormTest, CancelledDialogsChangeNothing) {
  // The false makes the dialog answer as cancelled. The caption "---" is what the window shows
  // while no NC file is loaded.
  Dialogs->AnswerFile({}, false);
  Run("Load NC");
  EXPECT_EQ(Form->FilenameDisplayBox->Caption(), QStringLiteral("---"));
  EXPECT_TRUE(HostState().LastNCFile.isEmpty());
}

TEST_F(MainFormTest, CompileScriptOffersTheNameCutAtItsFirstDotAndRunsCompiled) {
  LoadNC("A\n");
  // The name has two dots: cut at the first, "drill.v2.psc" gives "drill.pcu"; cut at the last it
  // would give "drill.v2.pcu".
  Dialogs->AnswerFile({File("drill.v2.psc", "SetIOLine('compiled');")});
  Run("Open Script");
  const String pcu = Folder + QStringLiteral("drill.pcu");
  Dialogs->AnswerFile({pcu});
  Run("Compile Script");
  EXPECT_TRUE(Dialogs->LastFile().FileNames.value(0).endsWith(QStringLiteral("drill.pcu")));
  ASSERT_TRUE(FileExists(pcu));
  // The source text is kept to show that running the compiled file neither loads anything into the
  // editor nor changes the open unit. Afterwards the scripter must again point to the unit's own
  // script.
  const String before = Form->IDEEngine1->ActiveScript()->SourceCode()->Text();
  Dialogs->AnswerFile({pcu});
  Run("Run Compiled Script");
  EXPECT_EQ(Form->IDEEngine1->ActiveScript()->SourceCode()->Text(), before);
  EXPECT_EQ(Form->IDEScripter1->CurrentScript(), Form->IDEEngine1->ActiveScript());
}

TEST_F(MainFormTest, StopEndsACompiledScriptRunToo) {
  Dialogs->AnswerFile({File("long.psc",
                            "var i, j: integer; begin for i := 1 to 4000000000000 do j := i; end.")});
  Run("Open Script");
  const String pcu = Folder + QStringLiteral("long.pcu");
  Dialogs->AnswerFile({pcu});
  Run("Compile Script");
  QElapsedTimer sinceStop;
  // The loop is far too long to end by itself, so only Stop can bring Run Compiled Script back.
  // The callback needs the compiled run to handle events, just as a source run does.
  QTimer::singleShot(200, [&] {
    sinceStop.start();
    Run("Stop Script");
  });
  Dialogs->AnswerFile({pcu});
  Run("Run Compiled Script");
  ASSERT_TRUE(sinceStop.isValid()) << "the run ended before Stop was pressed";
  EXPECT_LT(sinceStop.elapsed(), 5000) << "Stop did not end the run";
  // A compiled run has to give the scripter its former script back when it is stopped, not only
  // when it ends normally.
  EXPECT_EQ(Form->IDEScripter1->CurrentScript(), Form->IDEEngine1->ActiveScript());
}

TEST_F(MainFormTest, AddWatchTakesAShortSelectionElseAsks) {
  OpenScript("var Count: integer; begin Count := 1; end.");
  Run("Select All");
  // The answer is prepared first because the dialog is modal. The selected script is 42 characters
  // long, over the limit of 30, so Add Watch asks instead of taking the selection.
  AnswerWatchDialog("Count + 1", true);
  Run("Add Watch");  // the whole text is 30 characters or more: the watch dialog asks
  TatScripterWatches* watches = Form->IDEScripter1->Watches();
  ASSERT_EQ(watches->Count(), 1);
  EXPECT_EQ(watches->Items(0)->Expression(), QStringLiteral("Count + 1"));
  // The false cancels the dialog: its text is dropped and the list stays at one watch.
  AnswerWatchDialog("ignored", false);
  Run("Add Watch");
  EXPECT_EQ(watches->Count(), 1);
  EXPECT_EQ(Form->WatchRows().size(), 1);

  Run("Close Script");
  Form->IDEEngine1->NewUnit(slPascal, true);
  Form->SetScriptText(QStringLiteral("Count"));
  Run("Select All");
  Run("Add Watch");  // no dialog: a short selection is the expression
  // Watches belong to the scripter and outlive the closed script, so the new one is the second. A
  // row reads as the enabled box, the expression, an equals sign and then the value.
  ASSERT_EQ(watches->Count(), 2);
  EXPECT_EQ(watches->Items(1)->Expression(), QStringLiteral("Count"));
  EXPECT_TRUE(watches->Items(1)->Enabled());
  EXPECT_TRUE(Form->WatchRows().last().startsWith(QStringLiteral("[x] Count=")))
      << Form->WatchRows().join(u'|').toStdString();
}

TEST_F(MainFormTest, TheWatchListTakesAShortSelectionDraggedFromTheEditorOnly) {
  Form->IDEEngine1->NewUnit(slPascal, true);
  Form->SetScriptText(QStringLiteral("Total"));
  Run("Select All");
  // The drag handlers are called directly with different sources, so their rules are tested
  // without a mouse. The NC view is refused although it is a text view too.
  bool accept = false;
  Form->IDEWatchListView1DragOver(Form->IDEWatchListView1, Form->NCView(), 1, 1, dsDragMove,
                                      accept);
  EXPECT_FALSE(accept);
  Form->IDEWatchListView1DragOver(Form->IDEWatchListView1, Form->ScriptEditor(), 1, 1, dsDragMove,
                                      accept);
  EXPECT_TRUE(accept);
  // The drop handler checks its source again: called with the NC view it adds nothing, whatever
  // the drag-over answer was.
  Form->IDEWatchListView1DragDrop(Form->IDEWatchListView1, Form->NCView(), 1, 1);
  EXPECT_EQ(Form->IDEScripter1->Watches()->Count(), 0);
  Form->IDEWatchListView1DragDrop(Form->IDEWatchListView1, Form->ScriptEditor(), 1, 1);
  ASSERT_EQ(Form->IDEScripter1->Watches()->Count(), 1);
  EXPECT_EQ(Form->IDEScripter1->Watches()->Items(0)->Expression(), QStringLiteral("Total"));
  // A long selection dropped adds nothing and asks nothing.
  Boxes->Answer(mrNo);
  // The text set into the unnamed unit is an unsaved change, so closing asks about it and the No
  // queued above answers. The next selection is 36 characters, too long to become a watch.
  Run("Close Script");
  Form->IDEEngine1->NewUnit(slPascal, true);
  Form->SetScriptText(QStringLiteral("SomeVeryLongExpressionName + Another"));
  Run("Select All");
  Form->IDEWatchListView1DragDrop(Form->IDEWatchListView1, Form->ScriptEditor(), 1, 1);
  EXPECT_EQ(Form->IDEScripter1->Watches()->Count(), 1);
}

TEST_F(MainFormTest, DraggingTheEditorsSelectionOntoTheWatchListAddsItAndMouseSelectingStillWorks) {
  Form->Show();
  Form->IDEEngine1->NewUnit(slPascal, true);
  Form->SetScriptText(QStringLiteral("Total\r\nNext"));
  Form->SetScriptCaretLine(1);
  QApplication::processEvents();
  QWidget* editor = Form->ScriptEditor()->Widget();
  QWidget* list = Form->IDEWatchListView1->Widget();
  // The point of the first character is in the editor widget's own coordinates and serves as the
  // press point of both drags. After the first drag it lies inside the selection, which is what
  // makes the second one carry text.
  const TPoint start = Form->ScriptFirstCharPoint();
  const QPoint press(start.X, start.Y);
  // Qt gives the pressed widget every move until the release: points in the editor's terms.
  const auto move = [&](QPoint At) {
    // The event is built by hand so that it reports the left button as held. In a move event Qt
    // gives no changed button and lists the held ones separately.
    QMouseEvent event(QEvent::MouseMove, QPointF(At), editor->mapToGlobal(QPointF(At)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &event);
  };
  // The short move of 10 pixels comes first so that the editor can recognise a drag before the
  // pointer reaches its target. A single jump from press to release would leave out the moves a
  // real mouse sends.
  const auto drag = [&](QPoint To) {
    QTest::mousePress(editor, Qt::LeftButton, {}, press);
    move(press + QPoint(10, 0));
    move(To);
    QTest::mouseRelease(editor, Qt::LeftButton, {}, To);
    QApplication::processEvents();
  };
  TatScripterWatches* watches = Form->IDEScripter1->Watches();
  // Without a selection a drag in the editor selects text, as always.
  drag(press + QPoint(30, 0));
  EXPECT_FALSE(Form->ScriptSelection().isEmpty());
  // How many characters 30 pixels cover depends on the font, so the checks ask for a non-empty
  // beginning of "Total" and not for a fixed length.
  EXPECT_TRUE(QStringLiteral("Total").startsWith(Form->ScriptSelection()));
  EXPECT_EQ(watches->Count(), 0);
  // A drag that starts inside the selection carries it to the watch list.
  drag(editor->mapFromGlobal(list->mapToGlobal(list->rect().center())));
  // The drop point is the centre of the list converted to editor coordinates, because the pressed
  // widget goes on receiving the mouse. The watch must hold the text selected by the first drag.
  ASSERT_EQ(watches->Count(), 1);
  EXPECT_TRUE(QStringLiteral("Total").startsWith(watches->Items(0)->Expression()));
  EXPECT_FALSE(watches->Items(0)->Expression().isEmpty());
}

// The test goes through one session in order: start-up state, form view, inspector strip, back to
// the code, another unit. Later parts use the width and the picture taken earlier, so the steps
// cannot be moved freely.
TEST_F(MainFormTest, TheIDEPartsAreBoundToTheEngineAndTheFormViewShowsTheDesigner) {
  TIDEEngine* engine = Form->IDEEngine1;
  EXPECT_EQ(engine->Scripter(), Form->IDEScripter1);
  EXPECT_EQ(engine->Memo(),
            Form->IDEMemo1);
  EXPECT_EQ(engine->DesignControl(),
            Form->IDEFormDesignControl1);
  EXPECT_EQ(engine->Inspector(),
            Form->IDEInspector1);
  EXPECT_EQ(engine->ComponentCombo(),
            Form->IDEComponentComboBox1);
  EXPECT_EQ(engine->PaletteToolbar(),
            Form->IDEPaletteToolbar1);
  EXPECT_EQ(engine->WatchList(),
            Form->IDEWatchListView1);
  EXPECT_EQ(engine->TabControl(), Form->UnitTabControl1);
  // At start: the inspector side, the palette and the splitter above the watch list hidden.
  EXPECT_FALSE(Form->InspectorPanel->Visible());
  EXPECT_FALSE(Form->AdvOfficeTabSet2->Visible() && Form->InspectorPanel->Visible());
  EXPECT_FALSE(Form->IDEPaletteToolbar1->Visible());
  EXPECT_FALSE(Form->WatchSplitter->Visible());

  Form->Show();
  // The width is taken in code view. The form view must widen the script side, and going back must
  // restore exactly this value.
  const int codeWidth = Form->ScriptPanel->Width();
  engine->NewProject();
  engine->NewUnit(slPascal, true);
  engine->NewFormUnit(slPascal);
  QApplication::processEvents();
  // One tab per unit; the form unit is active and offers its form view.
  EXPECT_EQ(Form->UnitTabControl1->Tabs()->Count(), 2);
  EXPECT_EQ(Form->UnitTabControl1->Tabs()->Strings(Form->UnitTabControl1->TabIndex()),
            engine->ActiveFile()->UnitName());
  EXPECT_TRUE(Form->AdvOfficeTabSet1->Visible());
  // Index 0 of this strip is the code and index 1 the form view. OnChange is called by hand after
  // the index is set, as a click on the tab would have the handler run.
  Form->AdvOfficeTabSet1->SetTabIndex(0);
  Form->AdvOfficeTabSet1->OnChange(Form->AdvOfficeTabSet1);
  EXPECT_FALSE(Form->InspectorPanel->Visible());
  Form->AdvOfficeTabSet1->SetTabIndex(1);
  Form->AdvOfficeTabSet1->OnChange(Form->AdvOfficeTabSet1);
  QApplication::processEvents();
  EXPECT_EQ(engine->ActiveFile()->ViewMode(), vmForm);
  EXPECT_TRUE(Form->FormViewShown());
  EXPECT_TRUE(Form->InspectorPanel->Visible());
  EXPECT_TRUE(Form->IDEPaletteToolbar1->Visible());
  EXPECT_GT(Form->ScriptPanel->Width(), codeWidth);
  // The designer lies over the editor on screen.
  QWidget* designer = Form->DesignSurface()->Widget();
  // The widget found at the centre may be a child of the designer, so both cases count. Another
  // widget lying on top would be found instead and fail the check.
  QWidget* under = designer->parentWidget()->childAt(designer->geometry().center());
  EXPECT_TRUE(under == designer || designer->isAncestorOf(under));
  // The designed form is painted there: its face and its grid, not an empty surface.
  const QRect area(designer->mapTo(Form->Widget(), QPoint(0, 0)), QSize(200, 120));
  const QImage formShot = Form->Widget()->grab(area).toImage();
  // An unpainted surface would give a single colour. Collecting the pixels in a set finds at least
  // two without fixing which colours the platform's style uses.
  QSet<QRgb> colours;
  for (int y = 0; y < formShot.height(); ++y)
    for (int x = 0; x < formShot.width(); ++x) colours.insert(formShot.pixel(x, y));
  EXPECT_GE(colours.size(), 2);
  // The inspector shows the designed form; its strip switches it to the events and follows it.
  EXPECT_EQ(engine->SelectedComponent(), engine->ActiveFile()->Form());
  // Strip and inspector follow each other both ways: choosing tab 1 switches the inspector to
  // events, and setting the inspector to properties moves the strip back to tab 0.
  Form->AdvOfficeTabSet2->SetTabIndex(1);
  Form->AdvOfficeTabSet2->OnChange(Form->AdvOfficeTabSet2);
  EXPECT_EQ(Form->IDEInspector1->Mode(), imEvents);
  Form->IDEInspector1->SetMode(imProperties);
  EXPECT_EQ(Form->AdvOfficeTabSet2->TabIndex(), 0);

  // Back to the code: the editor in front, the inspector side gone, the width as it was.
  Form->AdvOfficeTabSet1->SetTabIndex(0);
  Form->AdvOfficeTabSet1->OnChange(Form->AdvOfficeTabSet1);
  EXPECT_FALSE(Form->FormViewShown());
  EXPECT_FALSE(Form->InspectorPanel->Visible());
  EXPECT_EQ(Form->ScriptPanel->Width(), codeWidth);
  QApplication::processEvents();
  const QRect codeArea(Form->ScriptEditor()->Widget()->mapTo(Form->Widget(), QPoint(0, 0)),
                       QSize(200, 120));
  // The picture covers the same size of area, 200 by 120, as the one from the form view. It must
  // differ, or the designer would still be lying in front of the editor.
  EXPECT_NE(Form->Widget()->grab(codeArea).toImage(), formShot);
  // A click on the first unit's tab brings that unit forward; it has no form: no strip.
  Form->UnitTabControl1->SetTabIndex(0);
  Form->UnitTabControl1->OnChange(Form->UnitTabControl1);
  EXPECT_EQ(engine->ActiveFile(), engine->Files()->Items(0));
  // The language in the title is the unit's own, not the settings' (Basic when no settings
  // file says otherwise).
  EXPECT_EQ(Form->Caption(),
            QStringLiteral("Quandor Orvantis - ") + engine->Files()->Items(0)->UnitName() +
                QStringLiteral("(Pascal)"));
  EXPECT_FALSE(Form->AdvOfficeTabSet1->Visible());
}

TEST_F(MainFormTest, TheHiddenCommandsStayHidden) {
  for (const char* caption : {"New Project", "Open Project", "Close Project", "SaveProjectAs",
                              "New Form", "Remove Unit"}) {
    // The action is looked up by its caption, so a renamed caption gives null here. That is
    // asserted before the pointer is used.
    TAction* action = Form->Action(QString::fromLatin1(caption));
    ASSERT_NE(action, nullptr) << caption;
    EXPECT_FALSE(action->Visible()) << caption;
  }
  // Still working when a host calls them: New Project makes the main units.
  Run("New Project");
  EXPECT_GE(Form->IDEEngine1->Files()->Count(), 1);
}

TEST_F(MainFormTest, BreakpointsStopARunInTheEditorAndClearAllRemovesThem) {
  Form->Show();
  LoadNC("A\nB\n");
  OpenScript("var X;\nbegin\n  X := 1;\n  X := X + 1;\n"
             "  SetIOLine(GetIOLine + ' ' + IntToStr(X));\nend.\n");
  Form->SetScriptCaretLine(3);
  Run("ToggleBreakpoint");
  EXPECT_TRUE(Form->ScriptBreakpoint(3));
  // The start value -2 is neither a line nor the -1 that stands for no execution line, so a
  // callback that never ran cannot pass for a stop.
  int stoppedAt = -2;
  bool readOnlyWhilePaused = false;
  bool busyWhilePaused = false;
  // The first function starts the run and does not come back until it ends; the second acts while
  // the script stands at the breakpoint. State of the pause is copied to locals because it is gone
  // once the run goes on.
  WhenPaused([&] { Run("Run Script Once"); },
             [&] {
               stoppedAt = Form->ScriptExecutionLine();
               readOnlyWhilePaused = Form->ScriptReadOnly();
               busyWhilePaused = Form->AdvWiiProgressBar1->Visible();
               // A click on the busy indicator goes on from the breakpoint.
               QTest::mouseClick(Form->AdvWiiProgressBar1->Widget(), Qt::LeftButton);
             });
  EXPECT_EQ(stoppedAt, 3);
  EXPECT_TRUE(readOnlyWhilePaused);
  EXPECT_TRUE(busyWhilePaused);
  EXPECT_FALSE(Form->ScriptReadOnly());
  EXPECT_EQ(Results(), QStringList({"A 2"}));
  EXPECT_EQ(Form->ScriptExecutionLine(), -1);

  Run("Clear All Breakpoints");
  EXPECT_FALSE(Form->ScriptBreakpoint(3));
  EXPECT_EQ(Form->IDEEngine1->ActiveScript()->Breaks()->Count(), 0);
  Run("Run Script Once");  // no stop any more: the run ends by itself
  // The first run moved the view on, so this one works on B. Both lines give 2 because X is set
  // again on each run.
  EXPECT_EQ(Results(), QStringList({"A 2", "B 2"}));
}

TEST_F(MainFormTest, StopAtABreakpointEndsTheFilterWithoutItsLine) {
  Form->Show();
  LoadNC("A\nB\nC\n");
  OpenScript("begin\n  SetIOLine(GetIOLine);\n  if CurrentLineNum = 2 then\n"
             "    SetIOLine('second');\nend.\n");
  Form->SetScriptCaretLine(3);
  Run("ToggleBreakpoint");
  bool pausedSeen = false;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!Form->IDEScripter1->Paused()) return;
    // The timer is stopped before the command, so that it cannot press Stop a second time if
    // events are handled on the way out.
    watch.stop();
    pausedSeen = true;
    Run("Stop Script");
  });
  watch.start();
  QElapsedTimer clock;
  clock.start();
  Run("Run Filter On File");
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_TRUE(pausedSeen);
  EXPECT_FALSE(Form->IDEScripter1->Running());
  EXPECT_TRUE(Results().isEmpty());
  EXPECT_EQ(Form->NCCurY(), 0);
  EXPECT_EQ(Form->ScriptExecutionLine(), -1);
  EXPECT_FALSE(Form->AdvWiiProgressBar1->Visible());
}

TEST_F(MainFormTest, StepCommandsWalkTheScriptLineByLineAndStopEndsIt) {
  OpenScript("var X;\nbegin\n  X := 1;\n  X := 2;\n  X := 3;\nend.\n");
  std::vector<int> lines;
  // Each stop is seen from a timer, as the user's next key press would come.
  std::function<void()> next = [&] {
    // Each pause records its line. The first two ask for another step, and the third stops the
    // script, so the run ends after exactly three recorded lines.
    lines.push_back(Form->ScriptExecutionLine());
    if (lines.size() < 3) {
      Run("Step Over");
      return;
    }
    Run("Stop Script");
  };
  // A timer of the test's own: it dies with the test, whatever state the run ends in.
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    // Polling for a paused script replaces waiting inside the callback: Step Over returns to the
    // event loop, and the next tick that finds a pause records the next line.
    if (Form->IDEScripter1->Running() && Form->IDEScripter1->Paused()) next();
  });
  watch.start();
  QElapsedTimer clock;
  clock.start();
  Run("Step Into");
  EXPECT_LT(clock.elapsed(), 5000);
  ASSERT_EQ(lines.size(), 3u);
  // The lines must strictly rise, which fails if a step stays on its line. The size is asserted
  // first because these checks index the vector.
  EXPECT_LT(lines[0], lines[1]);
  EXPECT_LT(lines[1], lines[2]);
  EXPECT_FALSE(Form->IDEScripter1->Running());
  EXPECT_EQ(Form->ScriptExecutionLine(), -1);
}

TEST_F(MainFormTest, ACompileErrorShowsItsLineInTheEditorAndRunsNothing) {
  LoadNC("A\nB\n");
  OpenScript("begin\n  SetIOLine('x');\n  X := ;\nend.\n");
  EXPECT_THROW(Run("Run Script Once"), Exception);
  EXPECT_TRUE(Form->ScriptErrorLineShown());
  EXPECT_EQ(Form->NCCurY(), 0);
  EXPECT_TRUE(Results().isEmpty());
  EXPECT_FALSE(Form->AdvWiiProgressBar1->Visible());
}

TEST_F(MainFormTest, ASelectionEndingAtColumnZeroLeavesThatLineOut) {
  Form->Show();
  LoadNC("a\nb\nc\n");
  OpenScript("SetIOLine(IntToStr(SelectStart) + '-' + IntToStr(SelectEnd));");
  QWidget* view = Form->NCView()->Widget();
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
  Form->Action(QStringLiteral("Run Script Once"))->Execute();
  EXPECT_EQ(Results(), QStringList({"1-2"}));
}

// A project of two units: the main unit and the unit the user has in front.
class MainFormProjectTest : public MainFormTest {
protected:
  // Writes two units and a project that lists them by file name, and returns the project's path.
  // The main unit is named without its extension. Each unit leaves a different trace, so a test
  // can tell which one ran.
  String WriteProject() {
    File("main.psc", "begin SetIOLine('main ' + GetIOLine); end.");
    File("other.psc", "begin Note('other'); SetIOLine('other'); end.");
    TIDEProjectContent content;
    content.Entries = {{QStringLiteral("main.psc"), 0}, {QStringLiteral("other.psc"), 0}};
    content.MainUnit = QStringLiteral("main");
    return File("job.ssproj", FormatProjectFile(content).toUtf8());
  }
};

TEST_F(MainFormProjectTest, RunScriptOnceRunsTheMainUnitAndRunOnButtonTheActiveOne) {
  LoadNC("A\nB\n");
  Dialogs->AnswerFile({WriteProject()});
  Run("Open Project");
  ASSERT_EQ(HostState().FileType, 1);
  ASSERT_EQ(Form->IDEEngine1->Files()->Count(), 2);
  // The other unit is put in front on purpose: Run Script Once must still run the main unit and
  // give "main A".
  Form->IDEEngine1->SetActiveFile(Form->IDEEngine1->Files()->FindByUnitName("other"));
  Run("Run Script Once");
  EXPECT_EQ(Results(), QStringList({"main A"}));
  // The active unit is set again so that the second half does not depend on which unit the first
  // run left in front.
  Form->IDEEngine1->SetActiveFile(Form->IDEEngine1->Files()->FindByUnitName("other"));
  Run("Run On Button");
  // The status text shows that the active unit ran. Its SetIOLine is not appended, and the view
  // stays where Run Script Once left it, because this is Run On Button.
  EXPECT_EQ(Form->StatusText(), QStringLiteral("other"));
  EXPECT_EQ(Results(), QStringList({"main A"}));
  EXPECT_EQ(Form->NCCurY(), 1);
}

// A settings file and what the first showing must make of it. FileThere chooses between existing
// files and paths to missing ones; Reopens is false where an unnamed new script is expected.
struct TStartUpCase {
  const char* Name;
  bool LoadLastFiles;
  int FileType;
  bool FileThere;
  int Units;  // units open after the first showing
  bool Reopens;
};
ORV_CASE_PRINTS_ITS_NAME(TStartUpCase)

class MainFormStartUpTest : public MainFormProjectTest,
                            public testing::WithParamInterface<TStartUpCase> {};

TEST_P(MainFormStartUpTest, TheFirstShowingReopensWhatTheSettingsName) {
  const TStartUpCase& c = GetParam();
  const String project = WriteProject();
  const String script = File("last.psc", "begin end.");
  // LanguageType 0 is Pascal. Both last-file entries are written in each case, so it is FileType,
  // not the presence of a path, that decides between project and script.
  QByteArray ini = "[Orvantis]\r\nLanguageType=0\r\nLoadLastFiles=" +
                   QByteArray(c.LoadLastFiles ? "1" : "0") +
                   "\r\nFileType=" + QByteArray::number(c.FileType) + "\r\n";
  const String missing = Folder + QStringLiteral("gone");
  ini += "LastProjectFile=" + (c.FileThere ? project : missing + ".ssproj").toUtf8() + "\r\n";
  ini += "LastScriptFile=" + (c.FileThere ? script : missing + ".psc").toUtf8() + "\r\n";
  File("Orvantis.ini", ini);
  // The settings file must exist before the new window is built and shown, as the window works
  // from what it reads at start.
  delete Form;
  Form = new TMainForm(nullptr, Folder);
  Form->FormShow(Form);
  Form->FormShow(Form);  // shown again after a minimise: nothing more happens
  EXPECT_EQ(Form->IDEEngine1->Files()->Count(), c.Units);
  // FileType keeps the value from the settings even when the named file is missing and a new
  // script is opened in its place.
  EXPECT_EQ(HostState().FileType, c.FileType);
  // Nothing reopened: the new user's first script, unnamed.
  if (!c.Reopens) {
    EXPECT_FALSE(Form->IDEEngine1->ActiveFile()->Saved());
  }
  EXPECT_FALSE(Form->ScriptEditorModified());
}

// The project case expects 2 units, the main and the other one; the remaining cases end with one
// unit, either the last script or a new unnamed one.
INSTANTIATE_TEST_SUITE_P(
    Settings, MainFormStartUpTest,
    testing::Values(TStartUpCase{"TheLastProject", true, 1, true, 2, true},
                    TStartUpCase{"TheLastScript", true, 2, true, 1, true},
                    TStartUpCase{"ANewScriptWhenTheBoxIsUnchecked", false, 2, true, 1, false},
                    TStartUpCase{"ANewScriptWhenTheProjectIsGone", true, 1, false, 1, false},
                    TStartUpCase{"ANewScriptWhenTheScriptIsGone", true, 2, false, 1, false},
                    TStartUpCase{"ANewScriptWithoutAFileType", true, 0, true, 1, false}),
    test::CaseName());

// MadeBeforeShowing covers the order problem: a dialog created early is filled before the settings
// are known and must be brought up to date later.
struct TSettingsShownCase {
  const char* Name;
  bool Pascal;
  bool LoadLastFiles;
  bool MadeBeforeShowing;  // the dialog exists before the settings are read
};
ORV_CASE_PRINTS_ITS_NAME(TSettingsShownCase)

class MainFormSettingsDialogTest : public MainFormTest,
                                   public testing::WithParamInterface<TSettingsShownCase> {};

// The dialog's OK writes what its boxes show: they must show the file read at start, not the
// defaults.
TEST_P(MainFormSettingsDialogTest, ShowsTheSettingsReadAtTheFirstShowing) {
  const TSettingsShownCase& c = GetParam();
  File("Orvantis.ini", "[Orvantis]\r\nLanguageType=" + QByteArray(c.Pascal ? "0" : "1") +
                           "\r\nLoadLastFiles=" + QByteArray(c.LoadLastFiles ? "1" : "0") +
                           "\r\n");
  delete Form;
  Form = new TMainForm(nullptr, Folder);
  if (c.MadeBeforeShowing) {
    // Asking for the dialog creates it at this point, ahead of FormShow. In the other cases the
    // call after FormShow is the first.
    ASSERT_NE(Form->SettingsForm(), nullptr);
  }
  Form->FormShow(Form);
  TSettingsForm* dialog = Form->SettingsForm();
  ASSERT_NE(dialog, nullptr);
  // The same pointer must come back on a second request, and the window owns the dialog, so the
  // test does not delete it.
  EXPECT_EQ(dialog, Form->SettingsForm());  // one dialog for the window's life
  EXPECT_EQ(dialog->Owner(), Form);
  EXPECT_EQ(dialog->PascalRadio->Checked(), c.Pascal);
  EXPECT_EQ(dialog->BasicRadio->Checked(), !c.Pascal);
  EXPECT_EQ(dialog->LoadLastFiles->Checked(), c.LoadLastFiles);
  EXPECT_FALSE(dialog->Visible());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, MainFormSettingsDialogTest,
    testing::Values(TSettingsShownCase{"PascalAndReopenMadeAtFirstNeed", true, true, false},
                    TSettingsShownCase{"PascalAndReopenMadeBeforeShowing", true, true, true},
                    TSettingsShownCase{"BasicAlone", false, false, false},
                    TSettingsShownCase{"BasicAloneMadeBeforeShowing", false, false, true}),
    test::CaseName());

TEST_F(MainFormTest, ANarrowWindowKeepsTheNCSideInView) {
  Form->Show();
  // The window asks for 600 pixels. The script side then gets the client width less 300, so the NC
  // side is not squeezed out by a script side that keeps its usual width.
  Form->SetWidth(600);
  QApplication::processEvents();
  EXPECT_EQ(Form->ScriptPanel->Width(), Form->ClientWidth() - 300);
  EXPECT_GE(Form->NCPanel->Width(), 100);
  // The form view's wider script side too.
  Form->IDEEngine1->NewFormUnit(slPascal);
  Form->IDEEngine1->ActiveFile()->SetViewMode(vmForm);
  QApplication::processEvents();
  ASSERT_TRUE(Form->FormViewShown());
  EXPECT_GE(Form->NCPanel->Width(), 100);
}

TEST_F(MainFormTest, HelpOpensTheHtmlHelpNextToTheProgramElseTheUsersCopyElseShowsTheBox) {
  auto shell = std::make_unique<TRecordingShell>();
  // The plain pointer is taken before ownership moves into the scope, which is the only way to
  // read the recorded requests afterwards. It is valid while the scope lives.
  TRecordingShell* recorded = shell.get();
  TShellProviderScope scope(std::move(shell));
  ASSERT_TRUE(QDir(Folder).mkpath(QStringLiteral("program")));
  const String program = Folder + QStringLiteral("program/");
  Form->SetProgramFolder(program);

  Boxes->Answer(mrOk);
  Run("Index");
  // With neither file there, nothing is handed to the shell; the box names the path beside the
  // program, where the file was looked for.
  EXPECT_TRUE(recorded->Requests.empty());
  EXPECT_EQ(Boxes->Last().Title, QStringLiteral("Cannot Find Help File"));
  EXPECT_EQ(Boxes->Last().Body, program + QStringLiteral("Orvantis.html"));

  const String users = File("Orvantis.html", "<html></html>");
  Run("Index");
  ASSERT_EQ(recorded->Requests.size(), 1u);
  EXPECT_EQ(recorded->Requests[0].FileName, users);

  const String beside = File("program/Orvantis.html", "<html></html>");
  Run("Index");
  ASSERT_EQ(recorded->Requests.size(), 2u);
  // The user's copy from the step before still exists, so this also shows the order: the file
  // beside the program wins when both are there.
  EXPECT_EQ(recorded->Requests[1].FileName, beside);
}

TEST_F(MainFormTest, StartUpReopensTheLastScriptAndCloseWritesTheSettings) {
  const String script = File("last.psc", "begin end.");
  File("Orvantis.ini",
       "[Orvantis]\r\nLanguageType=0\r\nLoadLastFiles=1\r\nFileType=2\r\nLastScriptFile=" +
           script.toUtf8() + "\r\n");
  delete Form;
  Form = new TMainForm(nullptr, Folder);
  Form->FormShow(Form);
  EXPECT_EQ(Form->Caption(), QStringLiteral("Quandor Orvantis - last(Pascal)"));
  EXPECT_TRUE(Form->ScriptText().startsWith(QStringLiteral("begin end.")));
  // Closing rewrites Orvantis.ini, so the check afterwards reads the file written by the window
  // and not the one prepared above.
  Form->Close();
  const QByteArray ini = ReadFileBytes(Folder + QStringLiteral("Orvantis.ini"));
  EXPECT_TRUE(ini.contains("LastScriptFile=" + script.toUtf8())) << ini.constData();
}

// The window is never destroyed when the program ends: closing it gives the mutex back.
TEST_F(MainFormTest, TheMutexIsHeldWhileTheWindowIsOpenAndGivenBackByClosing) {
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
  const bool hadPrevious = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
  // The guard is set up before the variable is changed. It tells an unset variable from an empty
  // one, because putting back an empty value would not be the same as removing it.
  const TScopeGuard restore([&] {
    if (hadPrevious) qputenv("XDG_RUNTIME_DIR", previous);
    else qunsetenv("XDG_RUNTIME_DIR");
  });
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  const String lock = runtime.path() + QStringLiteral("/DNCOrvantisMutex.lock");
  delete Form;
  // The constructor alone takes the lock, without a showing. The window is rebuilt after the
  // variable is set, so its lock file lies in the test's own folder.
  Form = new TMainForm(nullptr, Folder);
  EXPECT_TRUE(FileExists(lock));
  Form->Close();
  EXPECT_FALSE(FileExists(lock));
}

TEST_F(MainFormTest, ClosingSavesAChangedNamedScriptWithoutAsking) {
  OpenScript("begin end.");
  Form->SetScriptText(QStringLiteral("// closing\r\n"));
  bool canClose = true;
  // The close question is asked through its handler, which answers in canClose. A script with a
  // file name is saved without a question, so no answer is queued here.
  Form->OnCloseQuery(Form, canClose);
  EXPECT_TRUE(canClose);
  EXPECT_TRUE(ReadFileBytes(Folder + QStringLiteral("filter.psc")).startsWith("// closing"));
  EXPECT_FALSE(Form->ScriptEditorModified());
}

TEST_F(MainFormTest, ClosingWithAnUnnamedModifiedScriptWhoseSaveIsCancelledStaysOpen) {
  Form->IDEEngine1->NewUnit(slPascal, true);
  Form->SetScriptText(QStringLiteral("begin end."));
  ASSERT_TRUE(Form->ScriptEditorModified());
  // An unnamed script cannot be saved without a file name. The dialog is cancelled, so closing
  // would lose the text; the handler sets canClose to false instead.
  Dialogs->AnswerFile({}, false);
  bool canClose = true;
  Form->OnCloseQuery(Form, canClose);
  EXPECT_FALSE(canClose);
}

TEST_F(MainFormTest, TheNCViewIsReadOnlyToTheUserWhileAFilterRuns) {
  Form->Show();
  LoadNC("A\nB\n");
  OpenScript("var i, j: integer; begin for i := 1 to 200000000 do j := i; SetLine(2, 'x'); end.");
  bool readOnlyDuringRun = false;
  QTimer::singleShot(1, [&] {
    // The flag is copied during the run and checked after it. The typed keys go straight to the
    // view's widget, as the user's would.
    readOnlyDuringRun = Form->NCReadOnly();
    // The user types into the view meanwhile: nothing arrives.
    QWidget* view = Form->NCView()->Widget();
    view->setFocus();
    QTest::keyClicks(view, QStringLiteral("typed"));
  });
  Run("Run Filter On File");
  EXPECT_TRUE(readOnlyDuringRun);
  EXPECT_FALSE(Form->NCReadOnly());
  // Scripts still edit it.
  EXPECT_EQ(Form->NCLine(0), QStringLiteral("A"));
  // SetLine(2, 'x') counts from one and changes NCLine(1). Both lines are compared exactly, so a
  // single typed letter would show.
  EXPECT_EQ(Form->NCLine(1), QStringLiteral("x"));
  // Once the filter has ended the user's keys arrive again.
  QTest::keyClicks(Form->NCView()->Widget(), QStringLiteral("Q"));
  // The key may land in either line, depending on where the filter left the caret, so both are
  // searched.
  EXPECT_TRUE((Form->NCLine(0) + Form->NCLine(1)).contains(u'Q'));
}

TEST_F(MainFormTest, ClosingDuringARunStopsItAndClosesOnceItHasUnwound) {
  QByteArray text;
  for (int i = 0; i < 500; ++i) text += "N" + QByteArray::number(i) + "\n";
  LoadNC(text);
  OpenScript("var i, j: integer; begin for i := 1 to 20000000 do j := i; SetIOLine('x'); end.");
  Form->Show();
  // Close arrives in the middle of the filter. It has to end the run first, since the loop is
  // still using the window; Run then returns and the window is already closed.
  QTimer::singleShot(100, [&] { Form->Close(); });
  QElapsedTimer clock;
  clock.start();
  Run("Run Filter On File");
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_FALSE(Form->Visible());
  EXPECT_TRUE(FileExists(Folder + QStringLiteral("Orvantis.ini")));
}

TEST_F(MainFormTest, ClosingWhileAStepPausesTheScriptEndsTheRunAndThenCloses) {
  OpenScript("var X;\nbegin\n  X := 1;\n  X := 2;\nend.\n");
  Form->Show();
  // The start value true is the failing one, so the test cannot pass if the callback never runs.
  bool closedDuringRun = true;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!Form->IDEScripter1->Paused()) return;
    watch.stop();
    Form->Close();
    // Straight after Close() the window must still be visible, because the paused script is still
    // on the call stack below this callback.
    closedDuringRun = !Form->Visible();
  });
  watch.start();
  QElapsedTimer clock;
  clock.start();
  Run("Step Into");
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_FALSE(closedDuringRun);  // the close waited for the run to unwind
  EXPECT_FALSE(Form->IDEScripter1->Running());
  EXPECT_FALSE(Form->Visible());
  EXPECT_TRUE(FileExists(Folder + QStringLiteral("Orvantis.ini")));
}

TEST_F(MainFormTest, SaveScriptWritesTheEditedUnitAndCloseScriptAsksFirst) {
  OpenScript("begin end.");
  Form->SetScriptText(QStringLiteral("// note\r\n"));
  ASSERT_TRUE(Form->ScriptEditorModified());
  Run("Save Script");
  EXPECT_FALSE(Form->ScriptEditorModified());
  EXPECT_TRUE(ReadFileBytes(Folder + QStringLiteral("filter.psc")).startsWith("// note"));

  Form->SetScriptText(QStringLiteral("// more\r\n"));
  // No means the change is dropped: the file keeps the text of the last save, and the editor is
  // emptied although its text was never written.
  Boxes->Answer(mrNo);
  Run("Close Script");
  EXPECT_EQ(Boxes->Last().Title, QStringLiteral("Do You Want to Save File?"));
  EXPECT_TRUE(ReadFileBytes(Folder + QStringLiteral("filter.psc")).startsWith("// note"));
  // With no unit open the caption has neither a unit name nor a language, which leaves the empty
  // brackets.
  EXPECT_EQ(Form->Caption(), QStringLiteral("Quandor Orvantis ()"));
  EXPECT_TRUE(Form->ScriptText().trimmed().isEmpty());
  // Nothing changed since: closing again asks nothing.
  Run("Close Script");
}

TEST_F(MainFormTest, SaveScriptAsRenamesTheUnitAndRemembersTheFile) {
  OpenScript("begin end.");
  const String renamed = Folder + QStringLiteral("renamed.psc");
  Dialogs->AnswerFile({renamed});
  Run("Save Script As");
  EXPECT_TRUE(FileExists(renamed));
  // The new path becomes the remembered one, so the next start reopens the renamed script and not
  // filter.psc.
  EXPECT_EQ(HostState().LastScriptFile, renamed);
  EXPECT_EQ(Form->Caption(), QStringLiteral("Quandor Orvantis - renamed(Pascal)"));
}

TEST_F(MainFormTest, ReloadWithoutALoadedFileRaisesAndChangesNothing) {
  // No file was loaded, so there is no path to read from. The line count is compared because a
  // reload that cleared the view before failing would otherwise go unnoticed.
  const int lines = Form->NCLineCount();
  EXPECT_THROW(Run("Reload NC"), Exception);
  EXPECT_EQ(Form->NCLineCount(), lines);
}

}  // namespace
}  // namespace orv
