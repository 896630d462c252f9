// The main window's questions before work could be lost, and what it says when something
// fails, driven by clicks and keys offscreen: each changed unit asked about by name before a
// command replaces or closes the units, Exit saving every changed unit, the NC line of a
// filter's run-time error, the busy indicator and the status bar while stepping and resuming,
// the NC dialogs' folder and name, help that cannot be shown, the About box's Escape.

#include "app/gui/about_form.h"
#include "ide/ide_engine.h"
#include "ide/ide_memo.h"
#include "ide/ide_scripter.h"
#include "ncops/nc_folder_list.h"
#include "platform/data/adodb.h"
#include "platform/data/adodataset.h"
#include "platform/data/fields.h"
#include "platform/dbctrls/dbctrls.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/stdctrls_lists.h"
#include "platform/rtl/filenames.h"
#include "platform/rtl/shell.h"
#include "platform/rtl/textcodec.h"
#include "source/core/script.h"
#include "source/memo/control/memo_control.h"
#include "tests/app/gui/main_form_fixture.h"

#include <QDir>
#include <QListView>
#include <QTest>

namespace orv {
namespace {

class MainFormQuestionsTest : public MainFormShownTest {
protected:
  // The units' names in tab order.
  QStringList UnitNames() const {
    QStringList names;
    for (int i = 0; i < Form->IDEEngine1->Files()->Count(); ++i)
      names << Form->IDEEngine1->Files()->Items(i)->UnitName();
    return names;
  }
  // The text of the unit named Name, as the engine holds it (the editor's, for the active one).
  String UnitText(const char* Name) const {
    TIDEProjectFile* file = Form->IDEEngine1->Files()->FindByUnitName(QString::fromLatin1(Name));
    if (!file) return String();
    if (file == Form->IDEEngine1->ActiveFile()) return Form->ScriptText();
    return file->Script()->SourceCode()->Text();
  }
  // Unit1, the fresh window's, and two more made with New Unit, each with a line typed.
  void ThreeTypedUnits() {
    TypeInScript(QStringLiteral("// first"));
    NewUnitAsAUser();
    TypeInScript(QStringLiteral("// second"));
    NewUnitAsAUser();
    TypeInScript(QStringLiteral("// third"));
    ASSERT_EQ(UnitNames(), QStringList({"Unit1", "Unit2", "Unit3"}));
  }
  QStringList AskedBodies() const {
    QStringList bodies;
    for (const THostBoxAnswers::TAsked& asked : Boxes->Asked()) bodies << asked.Body;
    return bodies;
  }
};

// ---- each changed unit, by name, before anything closes ------------------------------------

struct TReplacingCommand {
  const char* Caption;
  bool ChoosesAFileFirst;  // an open dialog comes before the questions
  QStringList UnitsAfter;  // when every answer is No
};

TEST_F(MainFormQuestionsTest, CommandsThatReplaceTheUnitsAskAboutEachChangedOneByNameFirst) {
  const String other = File("other.psc", "// other\r\n");
  const String project = File("job.ssproj", "[Files]\r\nFile1=other.psc\r\nLanguage1=0\r\n"
                                            "FileCount=1\r\nMainUnit=other\r\n");
  const TReplacingCommand commands[] = {
      {"Open Script", true, {"other"}},
      {"Close Script", false, {}},
      {"New Project", false, {"Unit1", "Unit2"}},  // the main unit and its form unit
      {"Open Project", true, {"other"}},
  };
  for (const TReplacingCommand& c : commands) {
    SCOPED_TRACE(c.Caption);
    delete Form;
    Form = new TMainForm(nullptr, Folder);
    Form->Show();
    ThreeTypedUnits();
    Boxes = std::make_unique<THostBoxAnswers>();
    const auto choose = [&] {
      if (c.ChoosesAFileFirst)
        Dialogs->AnswerFile({String(c.Caption) == QStringLiteral("Open Project") ? project : other});
    };
    // The unit asked about is the one in front.
    QStringList shown;
    Boxes->OnShown = [&] { shown << Form->IDEEngine1->ActiveFile()->UnitName(); };
    // No to the first, Cancel to the second: the command ends, nothing closed.
    choose();
    Boxes->Answer(mrNo);
    Boxes->Answer(mrCancel);
    Run(c.Caption);
    ASSERT_EQ(Boxes->Asked().size(), 2u);
    EXPECT_EQ(shown, QStringList({"Unit1", "Unit2"}));
    for (const THostBoxAnswers::TAsked& asked : Boxes->Asked()) {
      EXPECT_EQ(asked.Title, QStringLiteral("Do You Want to Save File?"));
      EXPECT_EQ(asked.Buttons, QStringList({"Yes", "No", "Cancel"}));
    }
    EXPECT_EQ(AskedBodies(), QStringList({"Unit1", "Unit2"}));
    EXPECT_EQ(UnitNames(), QStringList({"Unit1", "Unit2", "Unit3"}));
    EXPECT_TRUE(UnitText("Unit1").contains(QStringLiteral("// first")));
    EXPECT_TRUE(UnitText("Unit2").contains(QStringLiteral("// second")));
    EXPECT_TRUE(UnitText("Unit3").contains(QStringLiteral("// third")));
    // Yes saves the unnamed unit through its save dialog, then No to the others: the command
    // goes on, and only what was let go is gone.
    choose();
    Boxes->Answer(mrYes);
    const String saved = Folder + QStringLiteral("first_") + QString::fromLatin1(c.Caption)
                                                                 .remove(u' ') +
                         QStringLiteral(".psc");
    Dialogs->AnswerFile({saved});
    Boxes->Answer(mrNo);
    Boxes->Answer(mrNo);
    Run(c.Caption);
    EXPECT_EQ(Dialogs->LastFile().Title, QStringLiteral("Save Unit1 as"));
    EXPECT_EQ(AskedBodies().mid(2), QStringList({"Unit1", "Unit2", "Unit3"}));
    EXPECT_TRUE(ReadFileBytes(saved).startsWith("// first"));
    EXPECT_EQ(UnitNames(), c.UnitsAfter);
  }
}

TEST_F(MainFormQuestionsTest, ASavedUnitIsAskedAboutByItsFileAndEscapeAnswersCancel) {
  OpenScript("// named\r\n");
  TypeInScript(QStringLiteral("// changed "));
  NewUnitAsAUser();
  TypeInScript(QStringLiteral("// new"));
  // Escape in the first question: nothing closes, nothing is asked after it.
  Boxes.reset();
  QTimer escape;
  QStringList titles;
  QObject::connect(&escape, &QTimer::timeout, [&] {
    auto* box = Is<TMy>(ControlOfWidget(QApplication::activeModalWidget()));
    if (!box || box->ModalResult() != mrNone) return;
    titles << box->TitleLabel->Caption() + u'|' + box->BodyLabel->Caption();
    QTest::keyClick(box->Widget(), Qt::Key_Escape);
    // A box that ignores Escape is closed otherwise, so that nothing waits.
    if (box->ModalResult() == mrNone) {
      ADD_FAILURE() << "the box ignores Escape";
      box->SetModalResult(mrCancel);
    }
  });
  escape.start(5);
  ChooseMenuItem("Close Script");
  escape.stop();
  Boxes = std::make_unique<THostBoxAnswers>();
  // The box puts a blank before each backslash only; the path has none.
  EXPECT_EQ(titles, QStringList({"Do You Want to Save File?|" + Folder + "filter.psc"}));
  EXPECT_EQ(UnitNames(), QStringList({"filter", "Unit1"}));
  EXPECT_TRUE(UnitText("filter").contains(QStringLiteral("// changed")));
  // Yes saves the named unit to its file without a dialog.
  Boxes->Answer(mrYes);
  Boxes->Answer(mrNo);
  ChooseMenuItem("Close Script");
  EXPECT_TRUE(ReadFileBytes(Folder + QStringLiteral("filter.psc")).startsWith("// changed // named"));
  EXPECT_TRUE(UnitNames().isEmpty());
  EXPECT_EQ(Form->Caption(), QStringLiteral("Quandor Orvantis ()"));
}

TEST_F(MainFormQuestionsTest, ExitSavesEveryChangedUnitAndACancelledSaveDialogKeepsTheWindow) {
  OpenScript("// named\r\n");
  TypeInScript(QStringLiteral("// changed "));
  NewUnitAsAUser();
  TypeInScript(QStringLiteral("// second"));
  NewUnitAsAUser();
  TypeInScript(QStringLiteral("// third"));
  // The named unit is saved without a question; the unnamed ones go through their save
  // dialogs, and a cancelled one keeps the window open with its text.
  Dialogs->AnswerFile({Folder + QStringLiteral("second.psc")});
  Dialogs->AnswerFile({}, false);
  ChooseMenuItem("Exit");
  EXPECT_TRUE(Form->Visible());
  // (After the open dialog of the named script.)
  EXPECT_EQ(Dialogs->Log().mid(1), QStringList({"file: Save Unit1 as", "file: Save Unit2 as"}));
  EXPECT_TRUE(ReadFileBytes(Folder + QStringLiteral("filter.psc")).startsWith("// changed"));
  EXPECT_TRUE(ReadFileBytes(Folder + QStringLiteral("second.psc")).startsWith("// second"));
  EXPECT_TRUE(UnitText("Unit2").contains(QStringLiteral("// third")));
  // Again: only the unit still changed is asked for.
  Dialogs->AnswerFile({Folder + QStringLiteral("third.psc")});
  ChooseMenuItem("Exit");
  EXPECT_FALSE(Form->Visible());
  EXPECT_EQ(Dialogs->Log().size(), 4);
  EXPECT_TRUE(ReadFileBytes(Folder + QStringLiteral("third.psc")).startsWith("// third"));
  EXPECT_TRUE(Boxes->Asked().empty());
}

TEST_F(MainFormQuestionsTest, AScriptTypedAfterCloseScriptIsNotLostOnExit) {
  Run("Close Script");
  TypeInScript(QStringLiteral("SetIOLine('typed');"));
  Dialogs->AnswerFile({}, false);
  ChooseMenuItem("Exit");
  EXPECT_TRUE(Form->Visible());
  Dialogs->AnswerFile({Folder + QStringLiteral("typed.psc")});
  ChooseMenuItem("Exit");
  EXPECT_FALSE(Form->Visible());
  EXPECT_TRUE(ReadFileBytes(Folder + QStringLiteral("typed.psc")).startsWith("SetIOLine('typed');"));
}

// A command that would replace the units while a filter runs asks first, the run going on
// meanwhile: a Cancel leaves the run as it was; a No stops it, and the units go once it has
// unwound.
TEST_F(MainFormQuestionsTest, CloseScriptDuringAFilterRunAsksFirstAndACancelLeavesTheRunGoing) {
  LoadNC("N1\nN2\n");
  TypeInScript(QStringLiteral("var i: Integer; begin i := 0; while i >= 0 do i := (i + 1) mod "
                              "1000; end."));
  bool wasRunning = false, runningAfterCancel = false;
  QTimer::singleShot(100, [&] {
    wasRunning = Form->IDEScripter1->Running();
    ChooseMenuItem("Close Script");
    runningAfterCancel = Form->IDEScripter1->Running() && !Form->IDEScripter1->Paused();
    ChooseMenuItem("Close Script");
  });
  Boxes->Answer(mrCancel);
  Boxes->Answer(mrNo);
  ClickToolButton("Run Filter On File");
  EXPECT_TRUE(wasRunning);
  EXPECT_TRUE(runningAfterCancel) << "a Cancel stopped the run";
  EXPECT_FALSE(Form->IDEScripter1->Running());
  EXPECT_EQ(AskedBodies(), QStringList({"Unit1", "Unit1"}));
  EXPECT_EQ(Form->IDEEngine1->Files()->Count(), 0) << "Close Script went on after the run";
  EXPECT_TRUE(Form->Visible());
}

// ---- the NC file -------------------------------------------------------------------------------

// A record typed into a run's data form and not yet posted is asked about before Stop or Exit
// ends the run: Cancel keeps the run and the record being edited, Yes posts it, No drops it.
TEST_F(MainFormQuestionsTest, StopAndExitAskAboutARunFormsUnpostedRecord) {
  struct TCase {
    const char* Command;
    TModalResult Answer;
    const char* Stored;
    bool RunGoesOn;
  } cases[] = {
      {"Stop Script", mrCancel, "bolt", true}, {"Stop Script", mrYes, "gear", false},
      {"Stop Script", mrNo, "bolt", false},    {"Exit", mrCancel, "bolt", true},
      {"Exit", mrYes, "gear", false},
  };
  const String db = Folder + QStringLiteral("parts.db");
  const QByteArray script = DataFormScript(QStringLiteral("data form"), db).toUtf8();
  const auto stored = [&db] {
    TADOConnection connection(nullptr);
    connection.SetConnectionString("Provider=SQLite;Data Source=" + db);
    TADOQuery query(nullptr);
    query.SetConnection(&connection);
    query.SQL()->SetText("select name from parts where id = 1");
    query.Open();
    return query.Fields()->Fields(0)->AsString();
  };
  OpenScript(script);
  for (const TCase& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 answered %2").arg(c.Command).arg(c.Answer).toStdString());
    if (!Form->IDEEngine1->HasRunForms()) {
      ClickToolButton("Run On Button");
      for (int i = 0; i < 100 && !Form->IDEEngine1->HasRunForms(); ++i)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    ASSERT_TRUE(Form->IDEEngine1->HasRunForms());
    auto* edit = Is<TDBEdit>(Form->IDEEngine1->RunForms().front()->FindComponent("NameEdit"));
    ASSERT_TRUE(edit);
    edit->SetFocus();
    edit->SelectAll();
    QTest::keyClicks(edit->Widget(), QStringLiteral("gear"));
    const int asked = int(Dialogs->Log().size());
    Dialogs->AnswerMessage(c.Answer);
    if (String(c.Command) == QStringLiteral("Exit"))
      ChooseMenuItem("Exit");
    else
      Run(c.Command);
    QApplication::processEvents();
    ASSERT_EQ(int(Dialogs->Log().size()), asked + 1);
    EXPECT_TRUE(Dialogs->Log().last().contains(QStringLiteral("Save the changes to the record?")));
    EXPECT_EQ(Form->IDEEngine1->HasRunForms(), c.RunGoesOn);
    EXPECT_EQ(Form->Visible(), c.RunGoesOn || String(c.Command) != QStringLiteral("Exit"));
    EXPECT_EQ(stored(), QString::fromLatin1(c.Stored));
    if (c.RunGoesOn) edit->DataSource()->DataSet()->Cancel();
  }
}

TEST_F(MainFormQuestionsTest, DoubleClickingAnNCFileInTheListAsksAboutTheChangedNCText) {
  LoadNC("N1\n");
  QWidget* view = Form->NCView()->Widget();
  view->setFocus();
  QTest::keyClicks(view, QStringLiteral("G0 "));
  File("other.nc", "N9\n");
  Form->Folder()->SetFolder(Folder);
  Form->AdvOfficePager1->SetActivePage(Form->AdvOfficePager1->Pages(1));
  QApplication::processEvents();
  const int row = Form->FileList->Items()->IndexOf(QStringLiteral("other.nc"));
  ASSERT_GE(row, 0);
  auto* list = static_cast<QListView*>(Form->FileList->Widget());
  const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
  Boxes->Answer(mrCancel);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(Boxes->Last().Title, QStringLiteral("Save the changes to the NC file?"));
  EXPECT_EQ(Form->NCLine(0), QStringLiteral("G0 N1"));
  Boxes->Answer(mrNo);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(Form->NCLine(0), QStringLiteral("N9"));
}

TEST_F(MainFormQuestionsTest, TheNCDialogsStartInTheNCFilesFolderAndSaveAsOffersItsName) {
  ASSERT_TRUE(QDir(Folder).mkpath(QStringLiteral("parts")));
  const String part = File("parts/O1001.nc", "O1001\nN10 G0 X0\n");
  Dialogs->AnswerFile({part});
  ClickToolButton("Load NC");
  EXPECT_EQ(Form->FilenameDisplayBox->Caption(), part);
  Dialogs->AnswerFile({}, false);
  ClickToolButton("Load NC");
  EXPECT_EQ(QDir(Dialogs->LastFile().InitialDir), QDir(Folder + QStringLiteral("parts")));
  const String copy = Folder + QStringLiteral("parts/O1001_copy.nc");
  Dialogs->AnswerFile({copy});
  ChooseMenuItem("Save NC As");
  EXPECT_EQ(QDir(Dialogs->LastFile().InitialDir), QDir(Folder + QStringLiteral("parts")));
  EXPECT_EQ(Dialogs->LastFile().FileNames, QStringList({"O1001.nc"}));
  // The box names the file the text now is, with its folder, as after a load.
  EXPECT_EQ(Form->FilenameDisplayBox->Caption(), copy);
  EXPECT_EQ(ReadFileBytes(copy), QByteArray("O1001\nN10 G0 X0\n"));
}

// ---- a filter's edits, the NC text unchanged before the run --------------------------------

// Lines a running filter has edited are a change from the moment they are edited: a command
// that puts the NC text away asks about it first; a Cancel leaves the run going, a No lets the
// edits go (and nothing says they are kept), a Yes saves them.
struct TNCAwayCommand {
  const char* Caption;  // menu item, or the window's close button
  bool Exits;
};

TEST_F(MainFormQuestionsTest, CommandsPuttingTheNCTextAwayDuringAFilterAskAboutItsEditedLines) {
  const TNCAwayCommand commands[] = {
      {"Load NC", false}, {"Reload NC", false}, {"Exit", true}, {"close button", true}};
  // The second line's run loops until the command stops it, both lines edited: the commands
  // come once the second line shows its edit.
  const char* filter =
      "var i: Integer;\n"
      "begin\n"
      "  SetCurrentLine(GetIOLine + ' (EDITED)');\n"
      "  if CurrentLineNum = 2 then begin i := 0; while i >= 0 do i := (i + 1) mod 1000; end;\n"
      "end.\n";
  for (const TNCAwayCommand& c : commands)
    for (TModalResult last : {mrNo, mrYes}) {
      SCOPED_TRACE(std::string(c.Caption) + (last == mrNo ? ", No" : ", Yes"));
      // Each case in a fresh window.
      delete Form;
      Form = new TMainForm(nullptr, Folder);
      Form->Show();
      const String part = File("part.nc", "N1\nN2\nN3\n");
      const String other = File("other.nc", "N9\n");
      LoadNC("N1\nN2\nN3\n");
      OpenScript(filter);
      ASSERT_FALSE(Form->NCTextModified());
      const size_t askedBefore = Boxes->Asked().size();
      bool given = false, goingAfterCancel = false;
      auto give = [&] {
        if (QString::fromLatin1(c.Caption) == QStringLiteral("Load NC"))
          Dialogs->AnswerFile({other});
        if (c.Exits && QString::fromLatin1(c.Caption) != QStringLiteral("Exit"))
          Form->Widget()->close();
        else
          ChooseMenuItem(c.Caption);
      };
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, [&] {
        if (given || !Form->IDEScripter1->Running() || !Form->NCLine(1).contains("EDITED"))
          return;
        given = true;
        give();
        goingAfterCancel = Form->IDEScripter1->Running() && !HostState().StopRequested &&
                           Form->NCLine(0) == QStringLiteral("N1 (EDITED)");
        give();
      });
      poll.start(5);
      Boxes->Answer(mrCancel);
      Boxes->Answer(last);
      ClickToolButton("Run Filter On File");
      ASSERT_TRUE(given);
      const std::vector<THostBoxAnswers::TAsked> asked(Boxes->Asked().begin() + askedBefore,
                                                       Boxes->Asked().end());
      ASSERT_EQ(asked.size(), 2u) << "the edited lines went without a question";
      for (const auto& question : asked)
        EXPECT_EQ(question.Title, QStringLiteral("Save the changes to the NC file?"));
      EXPECT_TRUE(goingAfterCancel) << "a Cancel stopped the run or lost its edits";
      EXPECT_EQ(ReadBytes(part), last == mrYes ? QByteArray("N1 (EDITED)\nN2 (EDITED)\nN3\n")
                                               : QByteArray("N1\nN2\nN3\n"));
      if (c.Exits) {
        EXPECT_FALSE(Form->Visible());
        continue;
      }
      EXPECT_EQ(Form->NCLine(0), last == mrNo && QString::fromLatin1(c.Caption) == "Reload NC"
                                     ? QStringLiteral("N1")
                                 : QString::fromLatin1(c.Caption) == "Load NC"
                                     ? QStringLiteral("N9")
                                     : QStringLiteral("N1 (EDITED)"));
      EXPECT_FALSE(Form->StatusText().contains(QStringLiteral("kept")))
          << Form->StatusText().toStdString();
    }
}

// ---- what the window says when something fails ---------------------------------------------

TEST_F(MainFormQuestionsTest, AFilterRunTimeErrorNamesTheNCLineAndWhatBecameOfTheLinesBefore) {
  const QByteArray program = "G21 G90\n#41 = 10.5\nG1 X5 Y1\nG1 X#41 Y#42 F300\nG1 X1\n";
  LoadNC(program);
  OpenScript("begin\n  Offset('X', 1);\nend.\n");
  Boxes->Answer(mrOk);
  ClickToolButton("Run Filter On File");
  ASSERT_EQ(Boxes->Asked().size(), 1u);
  const String body = Boxes->Last().Body;
  EXPECT_EQ(Boxes->Last().Title, QStringLiteral("Run-time Error"));
  // The engine's own message stays whole.
  EXPECT_TRUE(body.contains(QStringLiteral("when evaluating instruction CallProc")))
      << body.toStdString();
  EXPECT_TRUE(body.contains(QStringLiteral("Stack content is: [Null].")));
  EXPECT_TRUE(body.contains(QStringLiteral("Unit filter, line 2, column")));
  EXPECT_TRUE(body.contains(QStringLiteral("NC line 4: G1 X#41 Y#42 F300"))) << body.toStdString();
  EXPECT_TRUE(body.contains(QStringLiteral("the lines before it keep their edits")));
  EXPECT_TRUE(body.contains(QStringLiteral("Ctrl+Z in the NC view takes the run back")));
  const String status = Form->StatusText();
  EXPECT_TRUE(status.startsWith(QStringLiteral("NC line 4: G1 X#41 Y#42 F300"))) << status.toStdString();
  EXPECT_TRUE(status.contains(QStringLiteral("Ctrl+Z in the NC view takes the run back")));
  // The lines before it kept their edits, and Ctrl+Z takes the run back.
  EXPECT_EQ(Form->NCLine(2), QStringLiteral("G1 X6. Y1"));
  QWidget* view = Form->NCView()->Widget();
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Form->NCLine(2), QStringLiteral("G1 X5 Y1"));
  EXPECT_FALSE(Form->NCTextModified());
}

TEST_F(MainFormQuestionsTest, HelpThatNothingCanShowSaysSoNamingTheFile) {
  auto shell = std::make_unique<TRecordingShell>();
  shell->Opens = false;
  TShellProviderScope scope(std::move(shell));
  ASSERT_TRUE(QDir(Folder).mkpath(QStringLiteral("program")));
  Form->SetProgramFolder(Folder + QStringLiteral("program/"));
  const String help = File("program/Orvantis.html", "<html></html>");
  Boxes->Answer(mrOk);
  QWidget* editor = Form->ScriptEditor()->Widget();
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_F1);
  ASSERT_EQ(Boxes->Asked().size(), 1u);
  EXPECT_EQ(Boxes->Last().Title, QStringLiteral("Cannot Show Help File"));
  EXPECT_TRUE(Boxes->Last().Body.startsWith(help)) << Boxes->Last().Body.toStdString();
}

TEST_F(MainFormQuestionsTest, TheAboutBoxClosesOnEscape) {
  TModalFormAnswers escape([](TCustomForm* Box) {
    if (Is<TAboutBoxWL>(Box)) QTest::keyClick(Box->Widget(), Qt::Key_Escape);
  });
  ChooseMenuItem("About...");
  EXPECT_EQ(escape.Seen(), QStringList({"About"}));
}

// ---- runs: the busy indicator, the status bar, the result list ------------------------------

TEST_F(MainFormQuestionsTest, WhileStepsAndResumedRunsGoOnTheIndicatorShowsAndTheStatusNamesTheLine) {
  LoadNC("A\nB\nC\n");
  OpenScript("var X;\nbegin\n  X := 1;\n  SetIOLine(GetIOLine);\nend.\n");
  Form->SetScriptCaretLine(3);
  Run("ToggleBreakpoint");
  // Each stop at the breakpoint: what the indicator and the status bar show, then on.
  QStringList stops;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!Form->IDEScripter1->Paused()) return;
    stops << Form->StatusText() +
                 (Form->AdvWiiProgressBar1->Visible() ? QStringLiteral(" busy") : String());
    // Resumed by F9 as a user would: the indicator is back at once.
    PressInScript(Qt::Key_F9);
    if (!Form->AdvWiiProgressBar1->Visible()) stops << QStringLiteral("idle while resumed");
  });
  watch.start(5);
  ClickToolButton("Run Filter On File");
  watch.stop();
  EXPECT_EQ(stops, QStringList({"Line 1 of 3 busy", "Line 2 of 3 busy", "Line 3 of 3 busy"}));
  EXPECT_EQ(Results(), QStringList({"A", "B", "C"}));
  EXPECT_FALSE(Form->AdvWiiProgressBar1->Visible());

  // Stepping: F7 starts the run paused, F8 goes on a line at a time; the indicator stays.
  Run("Clear All Breakpoints");
  QStringList steps;
  QTimer stepper;
  QObject::connect(&stepper, &QTimer::timeout, [&] {
    if (!Form->IDEScripter1->Running() || !Form->IDEScripter1->Paused()) return;
    steps << (Form->AdvWiiProgressBar1->Visible() ? QStringLiteral("busy") : QStringLiteral("idle"));
    QWidget* editor = Form->ScriptEditor()->Widget();
    QTest::keyClick(editor, steps.size() < 3 ? Qt::Key_F8 : Qt::Key_F2,
                    steps.size() < 3 ? Qt::KeyboardModifiers() : Qt::ControlModifier);
  });
  stepper.start(5);
  QWidget* editor = Form->ScriptEditor()->Widget();
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_F7);
  stepper.stop();
  EXPECT_EQ(steps, QStringList({"busy", "busy", "busy"}));
  EXPECT_FALSE(Form->IDEScripter1->Running());
  EXPECT_FALSE(Form->AdvWiiProgressBar1->Visible());
}

TEST_F(MainFormQuestionsTest, TheFilterShowsItsClearedResultListAtOnce) {
  LoadNC("A\nB\n");
  OpenScript("SetIOLine(GetIOLine);");
  ClickToolButton("Run Filter On File");
  ASSERT_EQ(Results(), QStringList({"A", "B"}));
  OpenScript("var i, j: integer;\n"
             "begin for i := 1 to 200000000 do j := i; SetIOLine(GetIOLine); end.");
  QStringList during = {"not looked at"};
  QTimer::singleShot(50, [&] {
    during = Results();
    Run("Stop Script");
  });
  ClickToolButton("Run Filter On File");
  EXPECT_TRUE(during.isEmpty() || during == QStringList({""})) << during.join(u'|').toStdString();
}

// ---- after every unit is closed ---------------------------------------------------------------

TEST_F(MainFormQuestionsTest, ClicksOnTheScriptSideAfterEveryUnitIsClosedShowNoError) {
  Run("Close Script");
  ASSERT_TRUE(UnitNames().isEmpty());
  QWidget* editor = Form->ScriptEditor()->Widget();
  const TPoint point = Form->ScriptFirstCharPoint();
  const QPoint first(point.X, point.Y);
  // The gutter and the text of the first row, where the unit tabs were, and the tab strip.
  for (const QPoint& at : {QPoint(4, first.y()), QPoint(20, first.y()), first})
    QTest::mouseClick(editor, Qt::LeftButton, {}, at);
  QTest::mouseClick(Form->UnitTabControl1->Widget(), Qt::LeftButton, {}, QPoint(20, 4));
  ChooseMenuItem("ToggleBreakpoint");
  EXPECT_TRUE(Boxes->Asked().empty()) << Boxes->Last().Body.toStdString();
  // The editor still takes a script, which Save Script makes a unit of.
  TypeInScript(QStringLiteral("SetIOLine('x');"));
  Dialogs->AnswerFile({Folder + QStringLiteral("late.psc")});
  ClickToolButton("Save File");
  EXPECT_EQ(UnitNames(), QStringList({"late"}));
}

}  // namespace
}  // namespace orv
