// The main window driven through its actions and the dialog provider, offscreen, against a
// temporary user-files folder: start-up and close, the run commands, the NC file commands.

#include "app/gui/main_form.h"
#include "ide/ide_engine.h"
#include "app/gui/host_start.h"
#include "ncops/nc_host.h"
#include "ncops/nc_session.h"
#include "platform/gui/actions.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "platform/rtl/textcodec.h"
#include "platform/rtl/filenames.h"
#include "platform/rtl/shell.h"
#include "source/core/debugger.h"
#include "source/core/script.h"
#include "source/core/scripter.h"
#include "platform/classes/strings.h"
#include "tests/app/gui/scripted_dialogs_test.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace orv {
namespace {

void WriteBytes(const String& FileName, const QByteArray& Bytes) {
  QFile file(FileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(Bytes);
}

class MainFormTest : public HostDialogsTest {
protected:
  static void SetUpTestSuite() { InitializeHostScripting(); }
  void SetUp() override {
    HostDialogsTest::SetUp();
    ASSERT_TRUE(Dir.isValid());
    TNCHostState& host = HostState();
    host.LastNCFile.clear();
    host.LastScriptFile.clear();
    host.LastProjectFile.clear();
    host.FileType = 0;
    host.StartAtCurrentLine = false;
    host.LineJumped = false;
    Folder = Dir.path() + u'/';
    Form = new TMainForm(nullptr, Folder);
  }
  void TearDown() override {
    delete Form;
    HostDialogsTest::TearDown();
  }
  void Run(const char* Caption) {
    TAction* action = Form->Action(QString::fromLatin1(Caption));
    ASSERT_NE(action, nullptr) << Caption;
    action->Execute();
  }
  String File(const char* Name, const QByteArray& Bytes) {
    const String name = Folder + QString::fromLatin1(Name);
    WriteBytes(name, Bytes);
    return name;
  }
  void LoadNC(const QByteArray& Bytes) {
    Dialogs->AnswerFile({File("part.nc", Bytes)});
    Run("Load NC");
  }
  void OpenScript(const QByteArray& Source) {
    Dialogs->AnswerFile({File("filter.psc", Source)});
    Run("Open Script");
  }
  QStringList Results() const { return Form->ResultLines(); }

  QTemporaryDir Dir;
  String Folder;
  TMainForm* Form = nullptr;
};

TEST_F(MainFormTest, TheFileListPageShowsWhatScriptsWalkAndWhatTheUserPicks) {
  ASSERT_TRUE(QDir(Folder).mkpath(QStringLiteral("list/sub")));
  for (const char* name : {"list/p10.nc", "list/p9.nc", "list/notes.txt"}) File(name, "");
  OpenScript(QStringLiteral("if SetListFolder('%1list') then begin ListFileFilter('*.nc');"
                            " FirstListFile; NextListFile; end;")
                 .arg(Folder)
                 .toUtf8());
  Run("Run On Button");
  // Folders first, then files in natural order; the script's walk is the list's selection.
  EXPECT_EQ(Form->FileList->Items()->Text(), QStringLiteral("[sub]\r\np9.nc\r\np10.nc\r\n"));
  EXPECT_EQ(Form->FileList->ItemIndex(), 2);
  // A file the user picks in the window is what the next script reads.
  Form->FileList->SetItemIndex(1);
  Form->FileList->Click();
  OpenScript("SetIOLine(FileNameFromList + ' ' + IntToStr(ListFileCount));");
  Run("Run Script Once");
  ASSERT_EQ(Results().size(), 1);
  EXPECT_EQ(Results()[0].toStdString(), (Folder + QStringLiteral("list/p9.nc 3")).toStdString());
}

TEST_F(MainFormTest, TitleTextsFollowTheActiveUnit) {
  EXPECT_EQ(Form->Caption(), QStringLiteral("Quandor Orvantis ()"));
  OpenScript("begin end.");
  EXPECT_EQ(Form->Caption(), QStringLiteral("Quandor Orvantis - filter(Pascal)"));
  EXPECT_EQ(HostState().FileType, 2);
  EXPECT_EQ(HostState().LastScriptFile, Folder + QStringLiteral("filter.psc"));
}

TEST_F(MainFormTest, FilterRunAppendsOneLinePerNCLineAndEndsOnTheLast) {
  LoadNC("N10 G0 X1\r\nN20 G1 X2\r\nN30 X3\r\n");
  EXPECT_EQ(Form->FilenameDisplayBox->Caption(), Folder + QStringLiteral("part.nc"));
  OpenScript("SetIOLine(GetIOLine + ' ;ok');");
  Run("Run Filter On File");
  EXPECT_EQ(Results(), QStringList({"N10 G0 X1 ;ok", "N20 G1 X2 ;ok", "N30 X3 ;ok"}));
  EXPECT_EQ(Form->NCCurY(), 2);
  EXPECT_FALSE(Form->NCReadOnly());
  EXPECT_FALSE(Form->AdvWiiProgressBar1->Visible());
}

TEST_F(MainFormTest, RunScriptOnceMovesTheViewAndAppends) {
  LoadNC("A\nB\nC\n");
  OpenScript("SetIOLine('out ' + GetIOLine); SetLine(CurrentLineNum, 'edited');");
  Run("Run Script Once");
  EXPECT_EQ(Results(), QStringList({"out A"}));
  EXPECT_EQ(Form->NCCurY(), 1);
  EXPECT_EQ(Form->NCLine(0), QStringLiteral("edited"));
  Run("Run On Button");
  EXPECT_EQ(Results(), QStringList({"out A"}));
  EXPECT_EQ(Form->NCCurY(), 1);
}

TEST_F(MainFormTest, ScriptsWriteTheStatusBar) {
  LoadNC("A\nB\n");
  OpenScript("Note('line ' + IntToStr(CurrentLineNum));");
  Run("Run On Button");
  EXPECT_EQ(Form->StatusText(), QStringLiteral("line 1"));
  Run("Run Filter On File");
  EXPECT_EQ(Form->StatusText(), QStringLiteral("line 2"));
}

TEST_F(MainFormTest, ASpreadsheetCallWithoutCalcRunningReportsIt) {
  qputenv("ORVANTIS_CALC_PIPE",
          "orvantis-test-no-calc-" + QByteArray::number(QCoreApplication::applicationPid()));
  delete Form;
  Form = new TMainForm(nullptr, Folder);
  OpenScript("ExcelAdd(1, 1, 'x');");
  QElapsedTimer clock;
  clock.start();
  Run("Run On Button");
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_EQ(Form->StatusText(), QStringLiteral("Cannot Find Excel"));
  qunsetenv("ORVANTIS_CALC_PIPE");
}

TEST_F(MainFormTest, ANewUsersFirstScriptRunsWithoutAFileType) {
  LoadNC("A\nB\n");
  Form->IDEEngine1->NewUnit(slPascal, true);
  ASSERT_EQ(HostState().FileType, 0);
  Form->SetScriptText(QStringLiteral("SetIOLine('first ' + GetIOLine);"));
  Run("Run Script Once");
  EXPECT_EQ(Results(), QStringList({"first A"}));
}

TEST_F(MainFormTest, StopDuringALongFilterActsWithinAQuarterSecondAndTheGuiRepaints) {
  QByteArray text;
  for (int i = 0; i < 2000; ++i) text += "N" + QByteArray::number(i) + " X1\n";
  LoadNC(text);
  OpenScript("var i, j: integer; begin for i := 1 to 200000 do j := i; SetIOLine('x'); end.");
  Form->Show();
  QApplication::processEvents();
  const int paintsBefore = Form->NCPaintCount();
  int paintsDuringRun = 0;
  QElapsedTimer sinceStop;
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
  ASSERT_TRUE(sinceStop.isValid()) << "the run ended before Stop was pressed";
  EXPECT_LT(afterStop, 250);
  EXPECT_GT(Form->MessagePumps(), pumpsBefore);
  // The view followed the loop's current line on screen.
  EXPECT_GT(paintsDuringRun, 0);
  // The run during which Stop ran neither moved the view nor appended its line.
  EXPECT_TRUE(Results().isEmpty());
  EXPECT_EQ(Form->NCCurY(), 0);
}

TEST_F(MainFormTest, RunRequestsDuringARunAreIgnored) {
  LoadNC("A\nB\nC\n");
  OpenScript("var i, j: integer;\n"
             "begin for i := 1 to 1000000 do j := i; SetIOLine(GetIOLine); end.");
  int nested = 0;
  QTimer::singleShot(1, [&] {
    ++nested;
    Run("Run Filter On File");
    Run("Run Script Once");
  });
  Run("Run Filter On File");
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(Results(), QStringList({"A", "B", "C"}));
}

TEST_F(MainFormTest, APausedRunContinuesOnARunCommand) {
  LoadNC("A\nB\n");
  OpenScript("var i, j: integer;\n"
             "begin for i := 1 to 1000000 do j := i; SetIOLine(GetIOLine); end.");
  bool pausedSeen = false;
  QTimer::singleShot(1, [&] {
    Run("Pause Script");
    QTimer::singleShot(100, [&] {
      pausedSeen = Form->IDEScripter1->Paused();
      Run("Run Filter On File");
    });
  });
  Run("Run Filter On File");
  EXPECT_TRUE(pausedSeen);
  EXPECT_EQ(Results(), QStringList({"A", "B"}));
}

TEST_F(MainFormTest, LoadReloadAndSaveAsKeepEncodingAndLineEnds) {
  const QByteArray latin1 = "N1 (Fr\xE4se)\r\nN2 X1\r\nN3";
  LoadNC(latin1);
  EXPECT_EQ(HostState().LastNCFile, Folder + QStringLiteral("part.nc"));
  Form->SetScriptText(QStringLiteral("unrelated"));
  Run("Reload NC");
  EXPECT_EQ(Form->NCLine(0), QStringLiteral("N1 (Fr\u00E4se)"));
  const String copy = Folder + QStringLiteral("copy.nc");
  Dialogs->AnswerFile({copy});
  Run("Save NC As");
  EXPECT_EQ(ReadFileBytes(copy), latin1);
  EXPECT_EQ(Form->FilenameDisplayBox->Caption(), QStringLiteral("copy.nc"));
  EXPECT_EQ(HostState().LastNCFile, copy);
}

TEST_F(MainFormTest, CancelledDialogsChangeNothing) {
  Dialogs->AnswerFile({}, false);
  Run("Load NC");
  EXPECT_EQ(Form->FilenameDisplayBox->Caption(), QStringLiteral("---"));
  EXPECT_TRUE(HostState().LastNCFile.isEmpty());
}

TEST_F(MainFormTest, CompileScriptOffersTheNameCutAtItsFirstDotAndRunsCompiled) {
  LoadNC("A\n");
  Dialogs->AnswerFile({File("drill.v2.psc", "SetIOLine('compiled');")});
  Run("Open Script");
  const String pcu = Folder + QStringLiteral("drill.pcu");
  Dialogs->AnswerFile({pcu});
  Run("Compile Script");
  EXPECT_TRUE(Dialogs->LastFile().FileNames.value(0).endsWith(QStringLiteral("drill.pcu")));
  ASSERT_TRUE(FileExists(pcu));
  const String before = Form->IDEEngine1->ActiveScript()->SourceCode()->Text();
  Dialogs->AnswerFile({pcu});
  Run("Run Compiled Script");
  EXPECT_EQ(Form->IDEEngine1->ActiveScript()->SourceCode()->Text(), before);
  EXPECT_EQ(Form->IDEScripter1->CurrentScript(), Form->IDEEngine1->ActiveScript());
}

TEST_F(MainFormTest, StopEndsACompiledScriptRunToo) {
  Dialogs->AnswerFile({File("long.psc",
                            "var i, j: integer; begin for i := 1 to 50000000 do j := i; end.")});
  Run("Open Script");
  const String pcu = Folder + QStringLiteral("long.pcu");
  Dialogs->AnswerFile({pcu});
  Run("Compile Script");
  QElapsedTimer sinceStop;
  QTimer::singleShot(200, [&] {
    sinceStop.start();
    Run("Stop Script");
  });
  Dialogs->AnswerFile({pcu});
  Run("Run Compiled Script");
  ASSERT_TRUE(sinceStop.isValid()) << "the run ended before Stop was pressed";
  EXPECT_LT(sinceStop.elapsed(), 250);
  EXPECT_EQ(Form->IDEScripter1->CurrentScript(), Form->IDEEngine1->ActiveScript());
}

TEST_F(MainFormTest, AddWatchTakesAShortSelectionElseAsks) {
  OpenScript("var Count: integer; begin Count := 1; end.");
  Run("Select All");
  Dialogs->AnswerInput({QStringLiteral("Count + 1")});
  Run("Add Watch");  // the whole text is 30 characters or more: the dialog asks
  TatScripterWatches* watches = Form->IDEScripter1->Watches();
  ASSERT_EQ(watches->Count(), 1);
  EXPECT_EQ(watches->Items(0)->Expression(), QStringLiteral("Count + 1"));
  Dialogs->AnswerInput({}, false);
  Run("Add Watch");
  EXPECT_EQ(watches->Count(), 1);

  Run("Close Script");
  Form->IDEEngine1->NewUnit(slPascal, true);
  Form->SetScriptText(QStringLiteral("Count"));
  Run("Select All");
  Run("Add Watch");  // no dialog: a short selection is the expression
  ASSERT_EQ(watches->Count(), 2);
  EXPECT_EQ(watches->Items(1)->Expression(), QStringLiteral("Count"));
  EXPECT_TRUE(watches->Items(1)->Enabled());
}

TEST_F(MainFormTest, ANarrowWindowKeepsTheNCSideInView) {
  Form->Show();
  Form->SetWidth(600);
  QApplication::processEvents();
  EXPECT_EQ(Form->ScriptPanel->Width(), Form->ClientWidth() - 300);
  EXPECT_GE(Form->NCPanel->Width(), 100);
}

TEST_F(MainFormTest, HelpOpensTheHtmlHelpWhenItIsThere) {
  auto shell = std::make_unique<TRecordingShell>();
  TRecordingShell* recorded = shell.get();
  TShellProviderScope scope(std::move(shell));
  const String help = File("Orvantis.html", "<html></html>");
  EXPECT_EQ(Form->HelpFileName(), help);
  Run("Index");
  ASSERT_EQ(recorded->Requests.size(), 1u);
  EXPECT_EQ(recorded->Requests[0].FileName, help);
}

TEST_F(MainFormTest, HelpShowsTheBoxWhenNoHelpFileIsFound) {
  Dialogs->AnswerMessage(mrOk);
  Run("Index");
  EXPECT_EQ(Dialogs->LastMessage().Caption, QStringLiteral("Cannot Find Help File"));
  EXPECT_TRUE(Dialogs->LastMessage().Text.contains(QStringLiteral("Orvantis")));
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
  Form->Close();
  const QByteArray ini = ReadFileBytes(Folder + QStringLiteral("Orvantis.ini"));
  EXPECT_TRUE(ini.contains("LastScriptFile=" + script.toUtf8())) << ini.constData();
}

TEST_F(MainFormTest, ClosingSavesAChangedNamedScriptWithoutAsking) {
  OpenScript("begin end.");
  Form->SetScriptText(QStringLiteral("// closing\r\n"));
  bool canClose = true;
  Form->OnCloseQuery(Form, canClose);
  EXPECT_TRUE(canClose);
  EXPECT_TRUE(ReadFileBytes(Folder + QStringLiteral("filter.psc")).startsWith("// closing"));
  EXPECT_FALSE(Form->ScriptEditorModified());
}

TEST_F(MainFormTest, ClosingWithAnUnnamedModifiedScriptWhoseSaveIsCancelledStaysOpen) {
  Form->IDEEngine1->NewUnit(slPascal, true);
  Form->SetScriptText(QStringLiteral("begin end."));
  ASSERT_TRUE(Form->ScriptEditorModified());
  Dialogs->AnswerFile({}, false);
  bool canClose = true;
  Form->OnCloseQuery(Form, canClose);
  EXPECT_FALSE(canClose);
}

TEST_F(MainFormTest, TheNCViewIsReadOnlyToTheUserWhileAFilterRuns) {
  LoadNC("A\nB\n");
  OpenScript("var i, j: integer; begin for i := 1 to 1000000 do j := i; SetLine(1, 'x'); end.");
  bool readOnlyDuringRun = false;
  QTimer::singleShot(1, [&] { readOnlyDuringRun = Form->NCReadOnly(); });
  Run("Run Filter On File");
  EXPECT_TRUE(readOnlyDuringRun);
  EXPECT_FALSE(Form->NCReadOnly());
  // Scripts still edit it.
  EXPECT_EQ(Form->NCLine(0), QStringLiteral("x"));
}

TEST_F(MainFormTest, ClosingDuringARunStopsItAndClosesOnceItHasUnwound) {
  QByteArray text;
  for (int i = 0; i < 500; ++i) text += "N" + QByteArray::number(i) + "\n";
  LoadNC(text);
  OpenScript("var i, j: integer; begin for i := 1 to 200000 do j := i; SetIOLine('x'); end.");
  Form->Show();
  QTimer::singleShot(100, [&] { Form->Close(); });
  QElapsedTimer clock;
  clock.start();
  Run("Run Filter On File");
  EXPECT_LT(clock.elapsed(), 5000);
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
  Dialogs->AnswerMessage(mrNo);
  Run("Close Script");
  EXPECT_EQ(Dialogs->LastMessage().Caption, QStringLiteral("Do You Want to Save File?"));
  EXPECT_TRUE(ReadFileBytes(Folder + QStringLiteral("filter.psc")).startsWith("// note"));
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
  EXPECT_EQ(HostState().LastScriptFile, renamed);
  EXPECT_EQ(Form->Caption(), QStringLiteral("Quandor Orvantis - renamed(Pascal)"));
}

TEST_F(MainFormTest, ReloadWithoutALoadedFileRaisesAndChangesNothing) {
  const int lines = Form->NCLineCount();
  EXPECT_THROW(Run("Reload NC"), Exception);
  EXPECT_EQ(Form->NCLineCount(), lines);
}

}  // namespace
}  // namespace orv
