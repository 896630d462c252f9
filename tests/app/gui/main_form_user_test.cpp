// The main window as a new user meets it, driven by clicks and keys offscreen: errors shown in
// the host's message box, the first script typed and run without saving, nothing lost on exit,
// a run taken back in one undo step, the status bar, the file list and the NC view's gutter.

#include "app/gui/utilities_form.h"
#include "ide/ide_engine.h"
#include "ide/ide_memo.h"
#include "ide/ide_scripter.h"
#include "ncops/nc_folder_list.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "platform/rtl/filenames.h"
#include "source/memo/control/memo_control.h"
#include "tests/app/gui/main_form_fixture.h"
#include "tests/control_input.h"
#include "tests/gutter_ink.h"
#include "tools/build_paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QListView>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <initializer_list>

namespace orv {
namespace {

class MainFormUserTest : public MainFormShownTest {
protected:
  void OpenSample(const char* Name) {
    Dialogs->AnswerFile(
        {orv::build::Path("ORV_SAMPLES_DIR") + QStringLiteral("/") + QString::fromLatin1(Name)});
    Run("Open Script");
  }
  // Compile Script into Pcu, then Run Compiled Script on it, both through the menu.
  void CompileAndRunCompiled(const String& Pcu) {
    Dialogs->AnswerFile({Pcu});
    ChooseMenuItem("Compile Script");
    ASSERT_TRUE(FileExists(Pcu));
    Dialogs->AnswerFile({Pcu});
    ChooseMenuItem("Run Compiled Script");
  }
};

// ---- every library in the window -------------------------------------------------------------

TEST_F(MainFormUserTest, AScriptOfTheBindingLibrariesRunsThroughTheWindowsCommands) {
  LoadNC("N10\n");
  const String database = Folder + QStringLiteral("parts.db");
  OpenScript(QStringLiteral(
                 "uses Classes, SysUtils, Forms, Dialogs, DB, ADODB;\n"
                 "var L: TStringList; C: TADOConnection; Q: TADOQuery; N, Answer: Integer;\n"
                 "begin\n"
                 "  L := TStringList.Create; L.CommaText := 'b,a'; L.Sort;\n"
                 "  C := TADOConnection.Create(nil);\n"
                 "  C.ConnectionString := 'Provider=SQLite;Data Source=%1';\n"
                 "  C.Connected := True; C.Execute('create table t (n text)', N);\n"
                 "  C.Execute('insert into t values (''x'')', N);\n"
                 "  Q := TADOQuery.Create(nil); Q.Connection := C;\n"
                 "  Q.SQL.Text := 'select count(*) from t'; Q.Open;\n"
                 "  Answer := MessageDlg('Keep ' + L[0] + '?', mtConfirmation, mbYesNo, 0);\n"
                 "  SetIOLine(IntToStr(Q.Fields[0].AsInteger) + ' ' + IntToStr(Answer) + ' ' +\n"
                 "    L.CommaText + ' ' + ExtractFileName(Application.ExeName));\n"
                 "  Q.Free; C.Free; L.Free;\n"
                 "end.\n")
                 .arg(database)
                 .toUtf8());
  Dialogs->AnswerMessage(mrYes);
  ClickToolButton("Run Script Once");
  EXPECT_EQ(Dialogs->LastMessage().Text, QStringLiteral("Keep a?"));
  ASSERT_EQ(Results().size(), 1) << Form->StatusText().toStdString();
  EXPECT_TRUE(Results()[0].startsWith(QStringLiteral("1 6 a,b "))) << Results()[0].toStdString();
  EXPECT_TRUE(QFile::exists(database));
}

// Forms the samples leave open, by their names.
void FreeForms(std::initializer_list<const char*> Names) {
  for (const char* name : Names)
    if (auto* form = Is<TForm>(Application->FindComponent(QString::fromLatin1(name)))) delete form;
}

TEST_F(MainFormUserTest, TheSamplesRunOnButton) {
  OpenSample("hello.psc");
  Dialogs->AnswerMessage(mrOk);
  ClickToolButton("Run On Button");
  EXPECT_EQ(Dialogs->LastMessage().Text, QStringLiteral("Hello from Orvantis. 1 + ... + 10 = 55"));

  OpenSample("canvas_drawing.psc");
  Dialogs->AnswerMessage(mrOk);
  ClickToolButton("Run On Button");
  EXPECT_EQ(Dialogs->LastMessage().Text, QStringLiteral("pixel at the part's centre: 15780518"));
  auto* drawing = Is<TForm>(Application->FindComponent(QStringLiteral("DrawingWindow")));
  ASSERT_NE(drawing, nullptr);
  EXPECT_TRUE(drawing->Visible());

  qputenv("ORVANTIS_BROWSE", Folder.toUtf8());
  OpenSample("file_browser.psc");
  ClickToolButton("Run On Button");
  auto* browser = Is<TForm>(Application->FindComponent(QStringLiteral("Browser")));
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(browser->Visible());
  FreeForms({"DrawingWindow", "Browser"});

  // The dialog's OK, clicked as a user clicks it, with its values checked by the script.
  OpenSample("feed_dialog.psc");
  QTimer clicker;
  QObject::connect(&clicker, &QTimer::timeout, [&] {
    auto* dialog = Is<TForm>(ControlOfWidget(QApplication::activeModalWidget()));
    if (!dialog || dialog->Name() != QStringLiteral("FeedDialog")) return;
    if (auto* ok = Is<TButton>(dialog->FindComponent(QStringLiteral("OkButton"))))
      QTest::mouseClick(ok->Widget(), Qt::LeftButton);
  });
  clicker.start(5);
  Dialogs->AnswerMessage(mrOk);
  ClickToolButton("Run On Button");
  clicker.stop();
  EXPECT_EQ(Dialogs->LastMessage().Text, QStringLiteral("T4 F1200"));
  FreeForms({"FeedDialog"});
}

TEST_F(MainFormUserTest, ANewFormUnitCompilesAndRuns) {
  LoadNC("N1\n");
  TIDEProjectFile* unit = Form->IDEEngine1->NewFormUnit(slPascal);
  ASSERT_NE(unit, nullptr);
  EXPECT_TRUE(Form->ScriptText().contains(QStringLiteral("Classes")));
  ClickToolButton("Run On Button");
  EXPECT_TRUE(Boxes->Asked().empty()) << Boxes->Last().Body.toStdString();
  EXPECT_EQ(Form->StatusText(), QStringLiteral("Script finished"));
}

// ---- errors on screen ------------------------------------------------------------------------

TEST_F(MainFormUserTest, ACompileErrorShowsABoxNamingTheLineAndPutsTheCaretThere) {
  LoadNC("A\nB\n");
  OpenScript("begin\n  SetIOLine('x');\n  X := ;\nend.\n");
  Boxes->Answer(mrOk);
  ClickToolButton("Run Script Once");
  EXPECT_EQ(Boxes->Last().Title, QStringLiteral("Compile Error"));
  EXPECT_TRUE(Boxes->Last().Body.contains(QStringLiteral("line 3")))
      << Boxes->Last().Body.toStdString();
  EXPECT_TRUE(Form->StatusText().contains(QStringLiteral("line 3")));
  EXPECT_TRUE(Form->ScriptErrorLineShown());
  EXPECT_EQ(Form->ScriptCaretLine(), 2);
  EXPECT_TRUE(Results().isEmpty());
}

TEST_F(MainFormUserTest, ARunTimeErrorShowsABoxNamingTheLineAndTheEditorGoesThere) {
  LoadNC("A\nB\nC\n");
  OpenScript("var X: integer;\nbegin\n  SetIOLine(GetIOLine);\n"
             "  X := 10 div (CurrentLineNum - 2);\nend.\n");
  Boxes->Answer(mrOk);
  ClickToolButton("Run Filter On File");
  EXPECT_EQ(Boxes->Last().Title, QStringLiteral("Run-time Error"));
  EXPECT_TRUE(Boxes->Last().Body.contains(QStringLiteral("filter, line 4")))
      << Boxes->Last().Body.toStdString();
  EXPECT_EQ(Form->ScriptCaretLine(), 3);
  EXPECT_EQ(Results(), QStringList({"A"}));
  EXPECT_FALSE(Form->IDEScripter1->Running());
}

// Faults a user met: each is what the box and the status bar show.
TEST_F(MainFormUserTest, ScriptErrorBoxesNameTheRightPlaceOnce) {
  struct TCase {
    const char* Name;
    const char* Source;
    const char* Title;
    const char* What;   // in the box's text
    const char* Place;  // the box's last line, the only one that names a line
  };
  const TCase cases[] = {
      // A text that is no number is a conversion error, as StrToInt makes it.
      {"cint.bsc", "x = CInt(\"abc\")\n", "Run-time Error",
       "'abc' is not a valid integer value", "Unit cint, line 1, column 16"},
      // The input ends inside the statement: the error is on the script's only line.
      {"unfinished.bsc", "x =", "Compile Error", "Syntax error", "line 1, column 4"},
      {"unfinished_lines.bsc", "x =\n\n", "Compile Error", "Syntax error", "line 1, column 4"},
      // The machine's own position line is not repeated above the box's.
      {"div.psc", "var X: integer;\nbegin\n  X := 10 div (CurrentLineNum - 1);\nend.\n",
       "Run-time Error", "Division by zero", "Unit div, line 3, column 34"},
  };
  LoadNC("A\n");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Dialogs->AnswerFile({File(c.Name, c.Source)});
    Run("Open Script");
    Boxes->Answer(mrOk);
    ClickToolButton("Run Script Once");
    ASSERT_FALSE(Boxes->Asked().empty());
    const String body = Boxes->Last().Body;
    EXPECT_EQ(Boxes->Last().Title, QString::fromLatin1(c.Title));
    EXPECT_TRUE(body.contains(QString::fromLatin1(c.What))) << body.toStdString();
    EXPECT_TRUE(body.endsWith(QStringLiteral("\r\n") + QString::fromLatin1(c.Place)))
        << body.toStdString();
    EXPECT_EQ(body.count(QStringLiteral("line ")), 1) << body.toStdString();
    EXPECT_FALSE(body.contains(QStringLiteral("Source position"))) << body.toStdString();
    EXPECT_TRUE(Form->StatusText().contains(QString::fromLatin1(c.Place)))
        << Form->StatusText().toStdString();
  }
}

TEST_F(MainFormUserTest, FileErrorsOfTheNCCommandsShowABox) {
  // Reload with nothing loaded, by its key.
  Boxes->Answer(mrOk);
  PressInNCView(Qt::Key_F6, Qt::ControlModifier);
  EXPECT_EQ(Boxes->Last().Title, QStringLiteral("Error"));
  EXPECT_FALSE(Boxes->Last().Body.isEmpty());
  // A file that is gone between the dialog and the load.
  Dialogs->AnswerFile({Folder + QStringLiteral("gone.nc")});
  Boxes->Answer(mrOk);
  ClickToolButton("Load NC");
  EXPECT_EQ(Boxes->Asked().size(), 2u);
  EXPECT_TRUE(Boxes->Last().Body.contains(QStringLiteral("gone.nc")));
  EXPECT_EQ(Form->FilenameDisplayBox->Caption(), QStringLiteral("---"));
  EXPECT_EQ(Form->StatusText(), Boxes->Last().Body.section(u'\n', 0, 0).trimmed());
  // Save NC As into a folder that is not there, and Open Script of a file that is gone.
  Dialogs->AnswerFile({Folder + QStringLiteral("no/such/folder/part.nc")});
  Boxes->Answer(mrOk);
  ChooseMenuItem("Save NC As");
  EXPECT_EQ(Boxes->Asked().size(), 3u);
  EXPECT_TRUE(Boxes->Last().Body.contains(QStringLiteral("part.nc")))
      << Boxes->Last().Body.toStdString();
  Dialogs->AnswerFile({Folder + QStringLiteral("gone.psc")});
  Boxes->Answer(mrOk);
  ClickToolButton("Open Script");
  EXPECT_EQ(Boxes->Asked().size(), 4u);
  EXPECT_TRUE(Boxes->Last().Body.contains(QStringLiteral("gone.psc")))
      << Boxes->Last().Body.toStdString();
}

// Save Script As offers the active unit's own name and language, not the last script opened,
// which with several units open is another unit's file.
TEST_F(MainFormUserTest, SaveScriptAsOffersTheActiveUnitsOwnName) {
  const String basic = File("first.bsc", "SetIOLine(\"basic\")\r\n");
  Dialogs->AnswerFile({basic});
  Run("Open Script");
  NewUnitAsAUser();
  TypeInScript(QStringLiteral("SetIOLine('pascal');"));
  Dialogs->AnswerFile({}, false);
  ChooseMenuItem("Save Script As");
  const TIDEProjectFile* unit = Form->IDEEngine1->ActiveFile();
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(ExtractFileName(Dialogs->LastFile().FileNames.value(0)),
            unit->UnitName() + QStringLiteral(".psc"));
  EXPECT_EQ(Dialogs->LastFile().DefaultExt, QStringLiteral("psc"));
  // The Basic unit in front: its own file, as Basic.
  Form->IDEEngine1->SetActiveFile(Form->IDEEngine1->Files()->Items(0));
  Dialogs->AnswerFile({}, false);
  ChooseMenuItem("Save Script As");
  EXPECT_EQ(Dialogs->LastFile().FileNames.value(0), basic);
  EXPECT_EQ(Dialogs->LastFile().DefaultExt, QStringLiteral("bsc"));

  // The name chosen, the unit is saved under it at once: no second dialog asks for it again.
  Form->IDEEngine1->SetActiveFile(Form->IDEEngine1->Files()->Items(1));
  const String chosen = Folder + QStringLiteral("chosen.psc");
  Dialogs->AnswerFile({chosen});
  ChooseMenuItem("Save Script As");
  EXPECT_EQ(Dialogs->Pending(), 0);
  EXPECT_EQ(ReadBytes(chosen), QByteArray("SetIOLine('pascal');\r\n"));
  EXPECT_EQ(Form->IDEEngine1->ActiveFile()->UnitName(), QStringLiteral("chosen"));
  // Under the name of the other open unit it would make two units one: refused, said so.
  Dialogs->AnswerFile({Folder + QStringLiteral("first.psc")});
  Boxes->Answer(mrOk);
  ChooseMenuItem("Save Script As");
  EXPECT_TRUE(Boxes->Last().Body.contains(QStringLiteral("first")))
      << Boxes->Last().Body.toStdString();
  EXPECT_EQ(Form->IDEEngine1->ActiveFile()->UnitName(), QStringLiteral("chosen"));
}

// With every unit closed, the save commands say there is nothing to save, or save what was
// typed into the editor; no dialog asks for a name that would save nothing.
TEST_F(MainFormUserTest, SaveCommandsWithoutAUnitSaveWhatWasTypedOrSayThereIsNothing) {
  ChooseMenuItem("Close Script");
  ASSERT_EQ(Form->IDEEngine1->ActiveFile(), nullptr);
  for (const char* command : {"Save Script", "Save Script As"}) {
    SCOPED_TRACE(command);
    ChooseMenuItem(command);
    EXPECT_TRUE(Form->StatusText().startsWith(QStringLiteral("Nothing to save")))
        << Form->StatusText().toStdString();
  }
  EXPECT_TRUE(Dialogs->Log().isEmpty()) << Dialogs->Log().join(u'|').toStdString();
  TypeInScript(QStringLiteral("SetIOLine('typed');"));
  const String saved = Folder + QStringLiteral("typed.psc");
  Dialogs->AnswerFile({saved});
  ChooseMenuItem("Save Script As");
  EXPECT_EQ(ReadBytes(saved), QByteArray("SetIOLine('typed');\r\n"));
  ASSERT_NE(Form->IDEEngine1->ActiveFile(), nullptr);
  EXPECT_EQ(Form->IDEEngine1->ActiveFile()->UnitName(), QStringLiteral("typed"));
}

// ---- compiled scripts --------------------------------------------------------------------------

TEST_F(MainFormUserTest, ClosingTheLastUnitTakesTheCodeFormStripAway) {
  File("dialog.sfm", "object Form1: TForm1\n  Width = 200\n  Height = 100\nend\n");
  Dialogs->AnswerFile({File("dialog.psc", "{$FORM TForm1, dialog.sfm}\r\nbegin\r\nend.\r\n")});
  Run("Open Script");
  EXPECT_TRUE(Form->AdvOfficeTabSet1->Visible());
  ChooseMenuItem("Close Script");
  EXPECT_EQ(Form->IDEEngine1->ActiveFile(), nullptr);
  EXPECT_FALSE(Form->AdvOfficeTabSet1->Visible());
}

TEST_F(MainFormUserTest, CompiledScriptsErrorsNameTheFileAndWhatToDo) {
  LoadNC("A\n");
  // A run-time error of the compiled code: the box names the compiled file and the place.
  OpenScript("uses SysUtils;\nbegin\n  SetIOLine(IntToStr(StrToInt('abc')));\nend.\n");
  const String pcu = Folder + QStringLiteral("failing.pcu");
  Boxes->Answer(mrOk);
  CompileAndRunCompiled(pcu);
  ASSERT_EQ(Boxes->Asked().size(), 1u);
  EXPECT_EQ(Boxes->Last().Title, QStringLiteral("Run-time Error"));
  EXPECT_TRUE(Boxes->Last().Body.contains(QStringLiteral("'abc' is not a valid integer value")))
      << Boxes->Last().Body.toStdString();
  EXPECT_TRUE(Boxes->Last().Body.endsWith(QStringLiteral("Compiled script ") + pcu +
                                          QStringLiteral(", line 3, column 37")))
      << Boxes->Last().Body.toStdString();
  EXPECT_TRUE(Form->StatusText().contains(pcu)) << Form->StatusText().toStdString();

  // A file that is no compiled script: the box says which file and what to choose instead.
  const String notCompiled = File("part.pcu", "N10 G0 X0\n");
  Dialogs->AnswerFile({notCompiled});
  Boxes->Answer(mrOk);
  ChooseMenuItem("Run Compiled Script");
  ASSERT_EQ(Boxes->Asked().size(), 2u);
  EXPECT_TRUE(Boxes->Last().Body.contains(notCompiled)) << Boxes->Last().Body.toStdString();
  EXPECT_TRUE(Boxes->Last().Body.contains(QStringLiteral("Compile Script")));
  // The status line says what is wrong with the file, not that the program failed.
  EXPECT_TRUE(Form->StatusText().startsWith(
      QStringLiteral("The compiled script \"%1\" is damaged: ").arg(notCompiled)))
      << Form->StatusText().toStdString();

  // A compiled run that ends well says so.
  OpenScript("SetIOLine('compiled');");
  CompileAndRunCompiled(Folder + QStringLiteral("good.pcu"));
  EXPECT_EQ(Form->StatusText(), QStringLiteral("Script finished"));

  // A script that does not compile is reported at its place, and nothing is written.
  OpenScript("begin\n  SetIOLine('x');\n  Undeclared(1);\nend.\n");
  const String broken = Folder + QStringLiteral("broken.pcu");
  Dialogs->AnswerFile({broken});
  Boxes->Answer(mrOk);
  ChooseMenuItem("Compile Script");
  ASSERT_EQ(Boxes->Asked().size(), 3u);
  EXPECT_EQ(Boxes->Last().Title, QStringLiteral("Compile Error"));
  EXPECT_TRUE(Boxes->Last().Body.contains(QStringLiteral("Undeclared")))
      << Boxes->Last().Body.toStdString();
  EXPECT_TRUE(Boxes->Last().Body.contains(QStringLiteral("line 3")));
  EXPECT_TRUE(Form->ScriptErrorLineShown());
  EXPECT_FALSE(FileExists(broken));
}

TEST_F(MainFormUserTest, AFormUnitRunCompiledBesideItselfLeavesTheUnitWhole) {
  LoadNC("N10 F300\n");
  File("feed.sfm",
       "object Form1: TForm1\n  Left = 200\n  Top = 150\n  Width = 320\n  Height = 180\n"
       "  Caption = 'Feed'\n  object Button1: TButton\n    Left = 80\n    Top = 50\n"
       "    Width = 90\n    Height = 28\n    Caption = 'Apply'\n"
       "    OnClick = Button1Click\n  end\nend\n");
  Dialogs->AnswerFile({File("feed.psc",
                            "{$FORM TForm1, feed.sfm}\r\n\r\n"
                            "procedure Button1Click(Sender: TObject);\r\nbegin\r\n"
                            "  ReplaceValue('F', 1000);\r\nend;\r\n\r\nbegin\r\nend.\r\n")});
  Run("Open Script");
  CompileAndRunCompiled(Folder + QStringLiteral("feed.pcu"));
  EXPECT_EQ(Form->StatusText(), QStringLiteral("Script finished"));
  // The open form unit still compiles and runs, and goes when another script is opened.
  ClickToolButton("Run On Button");
  EXPECT_EQ(Form->StatusText(), QStringLiteral("Script finished"));
  OpenScript("SetIOLine('next');");
  ClickToolButton("Run Script Once");
  EXPECT_EQ(Results(), QStringList({"next"}));
}

// ---- the first script -------------------------------------------------------------------------

// The parameter hint of an unfinished call is gone before the box that names its error shows;
// it would stand behind the box and after it, naming a call the user has left.
TEST_F(MainFormUserTest, TheEditorsHintGoesBeforeTheCompileErrorBoxShows) {
  LoadNC("A\n");
  Dialogs->AnswerFile({File("unfinished.bsc", "")});
  Run("Open Script");
  TIDEMemo* editor = Form->IDEMemo1;
  editor->SetFocus();
  QTest::keyClicks(editor->Widget(), QStringLiteral("Copy(\"abc\", "));
  QApplication::processEvents();  // the hint comes by a posted message
  ASSERT_TRUE(editor->ParameterHintVisible());
  bool hintBehindTheBox = true;
  Boxes->OnShown = [&] {
    // As the user sees it: the box has taken the activation.
    for (int i = 0; i < 100 && QApplication::activeWindow() != QApplication::activeModalWidget();
         ++i)
      QTest::qWait(10);
    hintBehindTheBox = editor->ParameterHintVisible();
  };
  Boxes->Answer(mrOk);
  ClickToolButton("Run Script Once");
  Boxes->OnShown = nullptr;
  ASSERT_EQ(Boxes->Last().Title, QStringLiteral("Compile Error"));
  EXPECT_FALSE(hintBehindTheBox);
  EXPECT_FALSE(editor->ParameterHintVisible());
}

// Pixels dark enough to be text: neither the face of a button nor a bar is.
int TextPixels(const QImage& Image, const TRect& R) {
  int n = 0;
  for (int y = std::max(R.Top, 0); y < std::min(R.Bottom, Image.height()); ++y)
    for (int x = std::max(R.Left, 0); x < std::min(R.Right, Image.width()); ++x)
      if (qGray(Image.pixel(x, y)) < 80) ++n;
  return n;
}

// The text inside a control of the tool bar, its frame left out.
TRect InnerRect(const TControl* Control) {
  TRect r = Control->BoundsRect();
  r.Inflate(-4, -4);
  return r;
}

// A run that shows a message leaves the busy indicator in the run button's place for as long
// as the box is up: it says the script is running, and the button comes back with its caption.
TEST_F(MainFormUserTest, WhileARunWaitsForAMessageItsButtonsPlaceSaysItIsRunning) {
  LoadNC("A\n");
  OpenScript("begin ShowMessage('x'); end.");
  struct TLookingDialogs : TScriptedDialogs {
    std::function<void()> Look;
    TModalResult MessageDlg(const TMessageRequest& Request) override {
      if (Look) Look();
      return TScriptedDialogs::MessageDlg(Request);
    }
  };
  auto looking = std::make_unique<TLookingDialogs>();
  TLookingDialogs* dialogs = looking.get();
  dialogs->AnswerMessage(mrOk);
  auto scripted = SetDialogProvider(std::move(looking));
  TWinControl* bar = Form->RunButtonImage->Parent();
  bool indicatorShown = false;
  String caption;
  int text = 0;
  dialogs->Look = [&] {
    indicatorShown = Form->AdvWiiProgressBar1->Visible() && !Form->RunButtonImage->Visible();
    caption = Form->AdvWiiProgressBar1->Caption();
    text = TextPixels(bar->GrabImage(), InnerRect(Form->AdvWiiProgressBar1));
  };
  ClickToolButton("Run Script Once");
  EXPECT_EQ(dialogs->Pending(), 0);
  SetDialogProvider(std::move(scripted));
  EXPECT_TRUE(indicatorShown);
  EXPECT_EQ(caption, QStringLiteral("Running..."));
  EXPECT_GT(text, 10) << "a bare bar where the button was";
  EXPECT_TRUE(Form->RunButtonImage->Visible());
  EXPECT_FALSE(Form->AdvWiiProgressBar1->Visible());
  EXPECT_GT(TextPixels(bar->GrabImage(), InnerRect(Form->RunButtonImage)), 10);
}

TEST_F(MainFormUserTest, AFreshWindowRunsAScriptTypedWithoutSaving) {
  ASSERT_NE(Form->IDEEngine1->ActiveFile(), nullptr);
  EXPECT_FALSE(Form->ScriptEditorModified());
  EXPECT_TRUE(Form->Caption().startsWith(QStringLiteral("Quandor Orvantis - ")));
  EXPECT_TRUE(Form->Caption().endsWith(QStringLiteral("(Pascal)")));
  LoadNC("A\nB\n");
  QWidget* editor = Form->ScriptEditor()->Widget();
  editor->setFocus();
  QTest::keyClicks(editor, QStringLiteral("SetIOLine('first ' + GetIOLine);"));
  ClickToolButton("Run Script Once");
  EXPECT_EQ(Results(), QStringList({"first A"}));
  EXPECT_EQ(Form->StatusText(), QStringLiteral("Script finished"));
}

TEST_F(MainFormUserTest, WithoutSettingsTheFirstScriptIsInTheSettingsDefaultLanguage) {
  QFile::remove(Folder + QStringLiteral("Orvantis.ini"));
  delete Form;
  Form = new TMainForm(nullptr, Folder);
  Form->Show();
  ASSERT_NE(Form->IDEEngine1->ActiveFile(), nullptr);
  EXPECT_EQ(Form->IDEEngine1->ActiveFile()->Language(), slBasic);
  EXPECT_TRUE(Form->Caption().endsWith(QStringLiteral("(BASIC)")));
}

TEST_F(MainFormUserTest, RunCommandsThatRunNothingSayWhy) {
  Boxes->Answer(mrNo);  // whether to save the typed script
  Form->SetScriptText(QStringLiteral("SetIOLine('x');"));
  Run("Close Script");
  ClickToolButton("Run Script Once");
  EXPECT_EQ(Form->StatusText(),
            QStringLiteral("Nothing to run: open a script or choose New Script"));
  // Refused while a run goes on (a loop that ends only when stopped).
  OpenScript("var i, j: integer; begin for i := 1 to 4000000000000 do j := i; end.");
  String refused;
  QTimer::singleShot(50, [&] {
    ClickToolButton("Run On Button");
    refused = Form->StatusText();
    Run("Stop Script");
  });
  ClickToolButton("Run On Button");
  EXPECT_EQ(refused, QStringLiteral("A script is running: stop it before running again"));
}

TEST_F(MainFormUserTest, TheTitleNamesTheActiveScriptsLanguage) {
  Dialogs->AnswerFile({File("basic.bsc", "SetIOLine(\"b\")\n")});
  Run("Open Script");
  EXPECT_EQ(Form->Caption(), QStringLiteral("Quandor Orvantis - basic(BASIC)"));
  EXPECT_EQ(Form->IDEScripter1->DefaultLanguage(), slPascal);
}

// ---- the NC view ---------------------------------------------------------------------------------

TEST_F(MainFormUserTest, TheNCViewsBarFollowsKeysAndTheWheelScrollsIt) {
  QByteArray text;
  for (int i = 1; i <= 200; ++i) text += "N" + QByteArray::number(i) + " X1\r\n";
  LoadNC(text);
  TScrMemo* view = Form->Memo1;
  QScrollBar* bar = nullptr;
  for (QObject* child : view->Widget()->children())
    if (auto* b = qobject_cast<QScrollBar*>(child); b && b->orientation() == Qt::Vertical) bar = b;
  ASSERT_NE(bar, nullptr);
  PressInNCView(Qt::Key_End, Qt::ControlModifier);
  QCoreApplication::processEvents();
  ASSERT_GT(view->TopLine(), 0);
  EXPECT_EQ(bar->value(), view->TopLine());
  PressInNCView(Qt::Key_Home, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(view->TopLine(), 0);
  EXPECT_EQ(bar->value(), 0);
  const QPoint p(40, 40);
  QWheelEvent wheel(p, view->Widget()->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(view->Widget(), &wheel);
  QCoreApplication::processEvents();
  EXPECT_EQ(view->TopLine(), 4);
  EXPECT_EQ(bar->value(), 4);
}

// A filter's run moves through the NC text: the view follows its line until the user scrolls
// the view away from it (the wheel), then stays where the user put it.
TEST_F(MainFormUserTest, TheNCViewStaysWhereTheUserScrollsItDuringAFiltersRun) {
  QByteArray text;
  for (int i = 1; i <= 300; ++i) text += "N" + QByteArray::number(i) + " X1\r\n";
  LoadNC(text);
  OpenScript("begin SetIOLine(GetIOLine); Wait(10); end.");
  TScrMemo* view = Form->Memo1;
  const auto wheel = [view](int ANotches) {
    const QPoint p(40, 40);
    QWheelEvent e(p, view->Widget()->mapToGlobal(p), QPoint(), QPoint(0, -120 * ANotches),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->Widget(), &e);
  };
  int followedTo = -1, scrolledTo = -1, runLineAfter = -1, topAfter = -1;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (!Form->IDEScripter1->Running()) return;
    const int line = view->CurY();
    if (followedTo < 0 && line >= 60) {
      followedTo = view->TopLine();
      EXPECT_LE(followedTo, line) << "the view left the running line behind";
      wheel(-30);
      scrolledTo = view->TopLine();
    } else if (scrolledTo >= 0 && line >= 100) {
      runLineAfter = line;
      topAfter = view->TopLine();
      look.stop();
      Run("Stop Script");
    }
  });
  look.start(5);
  ClickToolButton("Run Filter On File");
  ASSERT_GE(runLineAfter, 0) << "the run ended before it was looked at";
  EXPECT_GT(followedTo, 0) << "the view did not follow the running line";
  EXPECT_LT(scrolledTo, followedTo) << "the wheel did not scroll the view";
  EXPECT_EQ(topAfter, scrolledTo) << "the run pulled the view back to line " << runLineAfter;
}

// However little the user scrolls the NC view during a filter's run (the wheel a notch down,
// the running line still in sight; the thumb; a click on the bar's track), the view stays where
// the user put it while the run goes on, also through the script's GotoLine, and the next run
// follows its line again.
TEST_F(MainFormUserTest, EachScrollGestureHoldsTheNCViewForTheRestOfTheRun) {
  QByteArray text;
  for (int i = 1; i <= 400; ++i) text += "N" + QByteArray::number(i) + " X1\r\n";
  LoadNC(text);
  const char* waiting = "begin SetIOLine(GetIOLine); Wait(5); end.";
  const char* jumping =
      "begin SetIOLine(GetIOLine); GotoLine(CurrentLineNum + 1); Wait(5); end.";
  TScrMemo* view = Form->Memo1;
  QScrollBar* bar = nullptr;
  for (QObject* child : view->Widget()->children())
    if (auto* b = qobject_cast<QScrollBar*>(child); b && b->orientation() == Qt::Vertical) bar = b;
  ASSERT_NE(bar, nullptr);
  const auto thumb = [bar] {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                        bar);
  };
  const auto wheelNotchDown = [view] {
    const QPoint p(40, 40);
    QWheelEvent e(p, view->Widget()->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->Widget(), &e);
  };
  const struct {
    const char* Name;
    const char* Script;
    std::function<void()> Scroll;
  } gestures[] = {
      {"the wheel a notch down", waiting, wheelNotchDown},
      {"the wheel a notch down, the script jumping over a line", jumping, wheelNotchDown},
      {"the thumb dragged", waiting, [bar, &thumb] {
         const QPoint from = thumb().center();
         QTest::mousePress(bar, Qt::LeftButton, {}, from);
         QTest::mouseMove(bar, from + QPoint(0, 12));
         QTest::mouseRelease(bar, Qt::LeftButton, {}, from + QPoint(0, 12));
       }},
      {"the track clicked under the thumb", waiting, [bar, &thumb] {
         QTest::mouseClick(bar, Qt::LeftButton, {},
                           QPoint(bar->width() / 2, thumb().bottom() + 8));
       }},
  };
  for (const auto& gesture : gestures) {
    SCOPED_TRACE(gesture.Name);
    OpenScript(gesture.Script);
    int followedTo = -1, scrolledTo = -1, runLineAfter = -1, topAfter = -1;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
      if (!Form->IDEScripter1->Running()) return;
      const int line = view->CurY();
      if (followedTo < 0 && line >= 60) {
        followedTo = view->TopLine();
        gesture.Scroll();
        QCoreApplication::processEvents();
        scrolledTo = view->TopLine();
      } else if (scrolledTo >= 0 && line >= followedTo + 150) {
        runLineAfter = line;
        topAfter = view->TopLine();
        look.stop();
        Run("Stop Script");
      }
    });
    look.start(5);
    PressInNCView(Qt::Key_Home, Qt::ControlModifier);
    ClickToolButton("Run Filter On File");
    ASSERT_GE(runLineAfter, 0) << "the run ended before it was looked at";
    EXPECT_GT(followedTo, 0) << "the view did not follow the running line";
    EXPECT_NE(scrolledTo, followedTo) << "the gesture did not scroll the view";
    EXPECT_EQ(topAfter, scrolledTo) << "the run pulled the view to line " << runLineAfter;
    EXPECT_EQ(bar->value(), topAfter) << "the bar shows another place than the view";
  }
}

// What the tool bar and the status bar show follows the run: a handler of the run's form that
// runs on (here into a modal form of its own) after Run On Button has reported its end shows
// the busy indicator and says it runs, and "Script finished" once it ends; a paused run's
// indicator says it is paused, whether a breakpoint or Pause Script paused it.
TEST_F(MainFormUserTest, TheToolBarAndTheStatusBarShowWhatTheRunDoes) {
  LoadNC("A\nB\n");
  OpenScript("uses Forms, StdCtrls;\n"
             "var F, G: TForm; B: TButton; i: Integer;\n"
             "procedure Clicked(Sender: TObject);\n"
             "begin\n"
             "  G := TForm.Create(Application); G.Name := 'Inner'; G.ShowModal;\n"
             "end;\n" +
             RunFormMainBlock("  F.Show;\n").toUtf8());
  ClickToolButton("Run On Button");
  EXPECT_EQ(Form->StatusText(), QStringLiteral("Script finished"));
  TForm* shown = nullptr;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->Name() == QStringLiteral("RunForm")) shown = Screen->Forms(i);
  ASSERT_NE(shown, nullptr);
  auto* button = Is<TButton>(shown->FindComponent(QStringLiteral("RunFormButton")));
  ASSERT_NE(button, nullptr);
  QStringList inTheHandler;
  QElapsedTimer clock;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    TForm* inner = nullptr;
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (Screen->Forms(i)->Name() == QStringLiteral("Inner") && Screen->Forms(i)->Visible())
        inner = Screen->Forms(i);
    if (!inner) return;
    if (!clock.isValid()) clock.start();
    if (clock.elapsed() < 600) return;
    look.stop();
    const String beside =
        Form->RunButtonImage->Visible() ? QStringLiteral(" beside the run button") : String();
    inTheHandler << Form->AdvWiiProgressBar1->Caption() + beside << Form->StatusText();
    inner->Close();
  });
  look.start(10);
  QTest::mouseClick(button->Widget(), Qt::LeftButton);
  look.stop();
  EXPECT_EQ(inTheHandler,
            QStringList({"Running...", "Running the script (a handler of its form or timer)"}));
  EXPECT_FALSE(Form->AdvWiiProgressBar1->Visible());
  EXPECT_EQ(Form->StatusText(), QStringLiteral("Script finished"));
  shown->Close();

  // Paused at a breakpoint, then by Pause Script: the indicator says so, and goes on with F9.
  OpenScript("var i: Integer;\nbegin\n  i := 0;\n  while i >= 0 do\n"
             "    i := (i + 1) mod 7;\nend.\n");
  Form->SetScriptCaretLine(4);
  Run("ToggleBreakpoint");
  QStringList pauses;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const bool paused = Form->IDEScripter1->Running() && Form->IDEScripter1->Paused();
    const String shownNow = Form->AdvWiiProgressBar1->Visible()
                                ? Form->AdvWiiProgressBar1->Caption()
                                : Form->RunButtonImage->Caption();
    if (pauses.isEmpty() && paused) {
      pauses << shownNow;
      Run("Clear All Breakpoints");
      PressInScript(Qt::Key_F9);
      pauses << (Form->AdvWiiProgressBar1->Visible() ? Form->AdvWiiProgressBar1->Caption()
                                                      : Form->RunButtonImage->Caption());
      ClickToolButton("Pause Script");
    } else if (pauses.size() == 2 && paused) {
      pauses << shownNow;
      Run("Stop Script");
    }
  });
  watch.start(5);
  ClickToolButton("Run On Button");
  watch.stop();
  EXPECT_EQ(pauses, QStringList({"Paused", "Running...", "Paused"}));
  EXPECT_FALSE(Form->AdvWiiProgressBar1->Visible());
  EXPECT_EQ(Form->RunButtonImage->Caption(), QStringLiteral("Run Script Once"));
}

// The Help tells what the program does with a run command given while a script is paused or
// running: it quotes the refusal the status bar shows, and F9, which it names, goes on.
TEST_F(MainFormUserTest, TheHelpQuotesWhatARunCommandDuringARunAnswers) {
  QFile file(orv::build::Path("ORV_HELP_FILE"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  String help = QString::fromUtf8(file.readAll());
  help.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
  help.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
  LoadNC("A\nB\n");
  OpenScript("var i: Integer;\nbegin\n  i := 0;\n  while i >= 0 do\n"
             "    i := (i + 1) mod 7;\nend.\n");
  Form->SetScriptCaretLine(4);
  Run("ToggleBreakpoint");
  QStringList refusals;
  bool wentOnByF9 = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!Form->IDEScripter1->Running()) return;
    if (refusals.isEmpty() && Form->IDEScripter1->Paused()) {
      ChooseMenuItem("Clear All Breakpoints");
      // The indicator stands in the run button's place: the command comes from the menu-less
      // action, as its button would give it.
      Run("Run Script Once");
      refusals << Form->StatusText();
      EXPECT_TRUE(Form->IDEScripter1->Paused()) << "a run command went on with the paused run";
      PressInScript(Qt::Key_F9);
      wentOnByF9 = Form->IDEScripter1->Running() && !Form->IDEScripter1->Paused();
    } else if (refusals.size() == 1 && !Form->IDEScripter1->Paused()) {
      ClickToolButton("Run Filter On File");
      refusals << Form->StatusText();
      Run("Stop Script");
    }
  });
  watch.start(5);
  ClickToolButton("Run On Button");
  watch.stop();
  ASSERT_EQ(refusals.size(), 2);
  EXPECT_TRUE(wentOnByF9);
  EXPECT_TRUE(help.contains(QStringLiteral("F9")));
  for (const String& refusal : refusals)
    EXPECT_TRUE(help.contains(refusal)) << "the Help does not say: " << refusal.toStdString();
}

// A script error's red line in the editor goes with its status line at the next command, as
// when another NC file is loaded.
TEST_F(MainFormUserTest, TheErrorsRedLineGoesWithTheNextCommand) {
  LoadNC("A\nB\n");
  OpenScript("begin\n  SetIOLine('x');\n  X := ;\nend.\n");
  Boxes->Answer(mrOk);
  ClickToolButton("Run Script Once");
  ASSERT_EQ(Boxes->Last().Title, QStringLiteral("Compile Error"));
  ASSERT_TRUE(Form->ScriptErrorLineShown());
  Dialogs->AnswerFile({File("other.nc", "N10 G0 X0\n")});
  ClickToolButton("Load NC");
  EXPECT_EQ(Form->NCLine(0), QStringLiteral("N10 G0 X0"));
  EXPECT_FALSE(Form->ScriptErrorLineShown());
  EXPECT_EQ(Form->ScriptExecutionLine(), -1);
}

// Step Over from a pause in a modal form's click handler runs the line that shows a message
// box; Stop Script given while the box is up ends the run: the step asked before does not pause
// it again where the main block goes on.
TEST_F(MainFormUserTest, StopScriptWhileAStepWaitsOnAMessageBoxEndsTheRun) {
  OpenScript("uses Forms, StdCtrls, Dialogs;\n"
             "var F: TForm; B: TButton;\n"
             "procedure Clicked(Sender: TObject);\n"
             "begin\n"
             "  ShowMessage('Held by the user');\n"
             "end;\n"
             "begin\n"
             "  F := TForm.Create(Application);\n"
             "  F.Caption := 'Modal';\n"
             "  B := TButton.Create(F);\n"
             "  B.Parent := F;\n"
             "  B.OnClick := 'Clicked';\n"
             "  F.ShowModal;\n"
             "end.\n");
  Form->SetScriptCaretLine(4);
  Run("ToggleBreakpoint");
  // The script's box stays up, modal as the real one, until something closes it.
  struct THoldingDialogs : TScriptedDialogs {
    TModalResult MessageDlg(const TMessageRequest&) override {
      TForm box(nullptr);
      box.SetCaption(QStringLiteral("Held"));
      box.ShowModal();
      return mrOk;
    }
  };
  auto scripted = SetDialogProvider(std::make_unique<THoldingDialogs>());
  const auto modal = [](const char* ACaption) -> TCustomForm* {
    for (int i = 0; i < Screen->CustomFormCount(); ++i)
      if (TCustomForm* form = Screen->CustomForms(i);
          form->Visible() && form->FormState().Contains(fsModal) &&
          form->Caption() == QString::fromLatin1(ACaption))
        return form;
    return nullptr;
  };
  enum { Clicking, Stepping, Stopping, Stopped } step = Clicking;
  bool pausedAfterStop = false;
  // Looks left pending when the test ends go with it.
  QObject looks;
  std::function<void()> poll = [&] {
    TatCustomScripter* scripter = Form->IDEScripter1;
    const bool paused = scripter->Running() && scripter->Paused();
    if (step == Clicking && modal("Modal")) {
      step = Stepping;
      auto* button = Is<TButton>(modal("Modal")->Controls(0));
      QTimer::singleShot(5, &looks, poll);
      if (button) QTest::mouseClick(button->Widget(), Qt::LeftButton);
      return;
    }
    if (step == Stepping && paused) {
      step = Stopping;
      Run("Step Over");
    } else if (step == Stopping && modal("Held")) {
      step = Stopped;
      Run("Stop Script");
    } else if (step == Stopped && paused) {
      pausedAfterStop = true;
      Run("Stop Script");
    }
    if (scripter->Running() || step == Clicking) QTimer::singleShot(5, &looks, poll);
  };
  QTimer::singleShot(5, &looks, poll);
  ClickToolButton("Run On Button");
  SetDialogProvider(std::move(scripted));
  EXPECT_EQ(step, Stopped) << "the run never stood where the test looks";
  EXPECT_FALSE(pausedAfterStop) << "the run paused again after Stop Script";
  EXPECT_FALSE(Form->IDEScripter1->Running());
}

// ---- nothing lost on exit -----------------------------------------------------------------------

TEST_F(MainFormUserTest, ExitWithChangedNCTextAsksAndCancelKeepsTheWindow) {
  LoadNC("N1 X1\r\nN2 X2\r\n");
  TypeInNCView(QStringLiteral("G0 "));
  OpenScript("begin SetIOLine(GetIOLine + ' F1'); end.");
  ClickToolButton("Run Filter On File");
  ASSERT_TRUE(Form->NCTextModified());
  const QStringList results = Results();
  ASSERT_EQ(results.size(), 2);
  Boxes->Answer(mrCancel);
  Run("Exit");
  EXPECT_EQ(Boxes->Last().Title, QStringLiteral("Save the changes to the NC file?"));
  EXPECT_EQ(Boxes->Last().Buttons, QStringList({"Yes", "No", "Cancel"}));
  EXPECT_TRUE(Form->Visible());
  // A cancelled close leaves the run's results where they were.
  EXPECT_EQ(Results(), results);
  Boxes->Answer(mrYes);
  Run("Exit");
  EXPECT_FALSE(Form->Visible());
  EXPECT_EQ(ReadBytes(Folder + QStringLiteral("part.nc")), QByteArray("G0 N1 X1\r\nN2 X2\r\n"));
}

TEST_F(MainFormUserTest, ExitWithoutASavedNameAsksWhereAndNoDiscards) {
  LoadNC("N1\n");
  TypeInNCView(QStringLiteral("X"));
  HostState().LastNCFile.clear();
  // Yes with the save dialog cancelled keeps the window open.
  Boxes->Answer(mrYes);
  Dialogs->AnswerFile({}, false);
  Run("Exit");
  EXPECT_TRUE(Form->Visible());
  Boxes->Answer(mrNo);
  Run("Exit");
  EXPECT_FALSE(Form->Visible());
  EXPECT_EQ(ReadBytes(Folder + QStringLiteral("part.nc")), QByteArray("N1\n"));
}

TEST_F(MainFormUserTest, ExitWithUnchangedNCTextAsksNothing) {
  LoadNC("N1\n");
  Run("Exit");
  EXPECT_FALSE(Form->Visible());
  EXPECT_TRUE(Boxes->Asked().empty());
}

TEST_F(MainFormUserTest, LoadingAnotherNCFileOverChangedTextAsksFirst) {
  LoadNC("N1\n");
  TypeInNCView(QStringLiteral("G0 "));
  const String other = File("other.nc", "N9\n");
  // Cancel keeps the changed text; the other file is not loaded.
  Dialogs->AnswerFile({other});
  Boxes->Answer(mrCancel);
  ClickToolButton("Load NC");
  EXPECT_EQ(Boxes->Last().Title, QStringLiteral("Save the changes to the NC file?"));
  EXPECT_EQ(Form->NCLine(0), QStringLiteral("G0 N1"));
  // Yes saves it where it came from, then loads the other.
  Dialogs->AnswerFile({other});
  Boxes->Answer(mrYes);
  ClickToolButton("Load NC");
  EXPECT_EQ(ReadBytes(Folder + QStringLiteral("part.nc")), QByteArray("G0 N1\n"));
  EXPECT_EQ(Form->NCLine(0), QStringLiteral("N9"));
  EXPECT_EQ(Boxes->Asked().size(), 2u);
}

TEST_F(MainFormUserTest, OpeningAScriptOverATypedOneAsksFirst) {
  QWidget* editor = Form->ScriptEditor()->Widget();
  editor->setFocus();
  QTest::keyClicks(editor, QStringLiteral("SetIOLine('mine');"));
  const String other = File("other.psc", "SetIOLine('other');");
  // Cancel keeps the typed script.
  Dialogs->AnswerFile({other});
  Boxes->Answer(mrCancel);
  ClickToolButton("Open Script");
  EXPECT_EQ(Boxes->Last().Title, QStringLiteral("Do You Want to Save File?"));
  EXPECT_EQ(Boxes->Last().Buttons, QStringList({"Yes", "No", "Cancel"}));
  EXPECT_TRUE(Form->ScriptText().contains(QStringLiteral("mine")));
  // Yes with the unnamed script's save dialog cancelled keeps it too.
  Dialogs->AnswerFile({other});
  Boxes->Answer(mrYes);
  Dialogs->AnswerFile({}, false);
  ClickToolButton("Open Script");
  EXPECT_TRUE(Form->ScriptText().contains(QStringLiteral("mine")));
  // Yes with a name saves it, then the other opens.
  Dialogs->AnswerFile({other});
  Boxes->Answer(mrYes);
  Dialogs->AnswerFile({Folder + QStringLiteral("mine.psc")});
  ClickToolButton("Open Script");
  EXPECT_TRUE(ReadBytes(Folder + QStringLiteral("mine.psc")).contains("SetIOLine('mine');"));
  EXPECT_TRUE(Form->ScriptText().contains(QStringLiteral("other")));
  // An unchanged script is replaced without a question.
  Dialogs->AnswerFile({Folder + QStringLiteral("mine.psc")});
  ClickToolButton("Open Script");
  EXPECT_EQ(Boxes->Asked().size(), 3u);
  EXPECT_TRUE(Form->ScriptText().contains(QStringLiteral("mine")));
}

// ---- a run is one undo step -------------------------------------------------------------------

TEST_F(MainFormUserTest, CtrlZAfterAFinishedRunGivesTheTextBackInOneStep) {
  const QByteArray original = "N1 X1\r\nN2 X2\r\nN3 X3\r\n";
  LoadNC(original);
  TypeInNCView(QStringLiteral("G0 "));
  OpenScript("begin SetLine(CurrentLineNum, GetIOLine + ' F100');\n"
             "if CurrentLineNum = 2 then AddLine('M30'); end.");
  ClickToolButton("Run Filter On File");
  ASSERT_EQ(Form->NCLineCount(), 4);
  EXPECT_EQ(Form->NCLine(1), QStringLiteral("N2 X2 F100"));
  PressInNCView(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Form->NCLineCount(), 3);
  EXPECT_EQ(Form->NCLine(0), QStringLiteral("G0 N1 X1"));
  EXPECT_EQ(Form->NCLine(2), QStringLiteral("N3 X3"));
  // Redo brings the run's lines back, and Undo takes them away again.
  PressInNCView(Qt::Key_Y, Qt::ControlModifier);
  ASSERT_EQ(Form->NCLineCount(), 4);
  EXPECT_EQ(Form->NCLine(1), QStringLiteral("N2 X2 F100"));
  EXPECT_EQ(Form->NCLine(3), QStringLiteral("M30"));
  PressInNCView(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Form->NCLineCount(), 3);
  EXPECT_EQ(Form->NCLine(1), QStringLiteral("N2 X2"));
  // Again: the user's own typing goes back too, the original text is there.
  PressInNCView(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(Form->NCTextModified());
  Dialogs->AnswerFile({Folder + QStringLiteral("back.nc")});
  Run("Save NC As");
  EXPECT_EQ(ReadBytes(Folder + QStringLiteral("back.nc")), original);
}

TEST_F(MainFormUserTest, CtrlZAfterAStoppedRunRestoresTheOriginalBytes) {
  QByteArray original;
  for (int i = 1; i <= 3000; ++i) original += "N" + QByteArray::number(i) + " X1.5\r\n";
  LoadNC(original);
  OpenScript("var i, j: integer;\n"
             "begin SetLine(CurrentLineNum, GetIOLine + ' Y2'); for i := 1 to 20000 do j := i;"
             " end.");
  QTimer::singleShot(300, [this] { ClickToolButton("Reset Script"); });
  ClickToolButton("Run Filter On File");
  const String status = Form->StatusText();
  EXPECT_TRUE(status.startsWith(QStringLiteral("Stopped after "))) << status.toStdString();
  EXPECT_TRUE(status.contains(QStringLiteral("of 3000 lines"))) << status.toStdString();
  EXPECT_TRUE(Form->NCLine(0).endsWith(QStringLiteral(" Y2")));
  EXPECT_FALSE(Form->NCLine(2999).endsWith(QStringLiteral(" Y2")));
  // The Stop command's own steps: the result list and the current line reset.
  EXPECT_TRUE(Results().isEmpty());
  EXPECT_EQ(Form->NCCurY(), 0);
  PressInNCView(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(Form->NCTextModified());
  Dialogs->AnswerFile({Folder + QStringLiteral("back.nc")});
  Run("Save NC As");
  EXPECT_EQ(ReadBytes(Folder + QStringLiteral("back.nc")), original);
}

TEST_F(MainFormUserTest, ARunThatChangesNothingAddsNoUndoStep) {
  LoadNC("N1\nN2\n");
  OpenScript("SetIOLine(GetIOLine);");
  ClickToolButton("Run Filter On File");
  EXPECT_FALSE(Form->NCTextModified());
}

// ---- the status bar ---------------------------------------------------------------------------

TEST_F(MainFormUserTest, TheStatusBarTellsWhatTheHostDoes) {
  LoadNC("A\nB\nC\n");
  OpenScript("var i, j: integer;\n"
             "begin for i := 1 to 200000000 do j := i; SetIOLine(GetIOLine); end.");
  QStringList seen;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (seen.isEmpty() || seen.last() != Form->StatusText()) seen << Form->StatusText();
  });
  watcher.start(5);
  ClickToolButton("Run Filter On File");
  watcher.stop();
  EXPECT_EQ(Form->StatusText(), QStringLiteral("Filter finished: 3 lines run"));
  EXPECT_TRUE(seen.contains(QStringLiteral("Running the filter over 3 lines")) ||
              std::any_of(seen.begin(), seen.end(),
                          [](const String& s) { return s.startsWith(QStringLiteral("Line ")); }))
      << seen.join(u'|').toStdString();
  // A script's own status text stays.
  OpenScript("Note('from the script');");
  ClickToolButton("Run Filter On File");
  EXPECT_EQ(Form->StatusText(), QStringLiteral("from the script"));
  // One line is one line.
  LoadNC("A\n");
  OpenScript("SetIOLine(GetIOLine);");
  ClickToolButton("Run Filter On File");
  EXPECT_EQ(Form->StatusText(), QStringLiteral("Filter finished: 1 line run"));
}

// ---- the file list ------------------------------------------------------------------------------

TEST_F(MainFormUserTest, TheFileListShowsTheUserFilesAtStartAndCountsWhatTheUserPicks) {
  EXPECT_EQ(Form->Folder()->FolderPath(), QDir(Folder).absolutePath() + u'/');
  ASSERT_TRUE(QDir(Folder).mkpath(QStringLiteral("list/sub")));
  for (const char* name : {"list/a.nc", "list/b.nc", "list/c.nc"}) File(name, "");
  Form->Folder()->SetFolder(Folder + QStringLiteral("list"));
  Form->AdvOfficePager1->SetActivePage(Form->AdvOfficePager1->Pages(1));
  QApplication::processEvents();
  EXPECT_EQ(Form->FileList->Items()->Text(),
            QStringLiteral("[..]\r\n[sub]\r\na.nc\r\nb.nc\r\nc.nc\r\n"));
  auto* view = static_cast<QListView*>(Form->FileList->Widget());
  const auto click = [&](int Row, Qt::KeyboardModifiers Keys) {
    const QRect r = view->visualRect(view->model()->index(Row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Keys, r.center());
  };
  click(2, {});
  click(4, Qt::ControlModifier);
  OpenScript("SetIOLine(IntToStr(GetSelectedFileCount) + ' ' + GetSelectedFilename(1));");
  Run("Run Script Once");
  ASSERT_EQ(Results().size(), 1);
  EXPECT_TRUE(Results()[0].startsWith(QStringLiteral("2 ")));
  EXPECT_TRUE(Results()[0].endsWith(QStringLiteral("c.nc")));
  // The parent folder's row goes up.
  const QRect up = view->visualRect(view->model()->index(0, 0));
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, up.center());
  EXPECT_EQ(Form->Folder()->FolderPath(), QDir(Folder).absolutePath() + u'/');
}

TEST_F(MainFormUserTest, TheFileListShowsWhatWasSavedMeanwhileAndADoubleClickShowsTheFile) {
  ASSERT_TRUE(QDir(Folder).mkpath(QStringLiteral("list")));
  for (const char* name : {"list/a.nc", "list/b.nc"}) File(name, "N10 G0 X0\n");
  Form->Folder()->SetFolder(Folder + QStringLiteral("list"));
  auto* pager = Form->AdvOfficePager1;
  const auto clickPage = [&](int Page) {
    QTest::mouseClick(pager->Widget(), Qt::LeftButton, {}, ToQRect(pager->TabRect(Page)).center());
  };
  auto* view = static_cast<QListView*>(Form->FileList->Widget());
  const auto rowRect = [&](int Row) { return view->visualRect(view->model()->index(Row, 0)); };
  clickPage(1);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowRect(2).center());  // b.nc
  // Saved into the listed folder while the NC page is in front.
  clickPage(0);
  LoadNC("N20\n");
  Dialogs->AnswerFile({Folder + QStringLiteral("list/c.nc")});
  ChooseMenuItem("Save NC As");
  clickPage(1);
  EXPECT_EQ(Form->FileList->Items()->Text(), QStringLiteral("[..]\r\na.nc\r\nb.nc\r\nc.nc\r\n"));
  EXPECT_EQ(Form->Folder()->SelectedFileNames(), QStringList({"b.nc"}));
  // A double click loads the file and shows it.
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rowRect(1).center());  // a.nc
  EXPECT_EQ(pager->ActivePageIndex(), 0);
  EXPECT_EQ(Form->NCLine(0), QStringLiteral("N10 G0 X0"));
  EXPECT_EQ(Form->FilenameDisplayBox->Caption(), Folder + QStringLiteral("list/a.nc"));
}

TEST_F(MainFormUserTest, AFormARunShowsOpensOverTheUnitTabs) {
  OpenScript("uses Forms;\nvar F: TForm;\nbegin\n  F := TForm.Create(Application);\n"
             "  F.Name := 'RunWindow';\n  F.SetBounds(5, 5, 200, 100);\n  F.Show;\nend.\n");
  ClickToolButton("Run On Button");
  QApplication::processEvents();
  auto* shown = Is<TForm>(Application->FindComponent(QStringLiteral("RunWindow")));
  ASSERT_NE(shown, nullptr);
  const TRect display = Form->UnitTabControl1->DisplayRect();
  const TPoint origin =
      Form->UnitTabControl1->ClientToScreen(TPoint{display.Left, display.Top});
  // Not at the screen's corner over the window's menus: at its offset inside the tabs.
  EXPECT_EQ(shown->Left(), origin.X + 5);
  EXPECT_EQ(shown->Top(), origin.Y + 5);
  Run("Stop Script");
}

TEST_F(MainFormUserTest, F9GoesOnFromABreakpointAndOtherwiseSaysWhatRunsAScript) {
  PressInNCView(Qt::Key_F9);
  EXPECT_TRUE(Form->StatusText().contains(QStringLiteral("Run Script Once")))
      << Form->StatusText().toStdString();
  LoadNC("A\n");
  OpenScript("var X;\nbegin\n  X := 1;\n  SetIOLine(GetIOLine + ' ' + IntToStr(X));\nend.\n");
  Form->SetScriptCaretLine(2);
  Run("ToggleBreakpoint");
  int stoppedAt = -2;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!Form->IDEScripter1->Paused() || stoppedAt != -2) return;
    stoppedAt = Form->ScriptExecutionLine();
    PressInNCView(Qt::Key_F9);
  });
  watch.start(10);
  // A run that F9 leaves standing is stopped, so that the test fails instead of waiting.
  bool leftStanding = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (!Form->IDEScripter1->Running()) return;
    leftStanding = true;
    Run("Stop Script");
  });
  guard.start(3000);
  ClickToolButton("Run Script Once");
  EXPECT_FALSE(leftStanding);
  EXPECT_EQ(stoppedAt, 2);
  EXPECT_EQ(Results(), QStringList({"A 1"}));
  EXPECT_FALSE(Form->IDEScripter1->Running());
}

// Paused at a breakpoint, a click elsewhere in the script moves the caret, not the line that
// shows where the script stands.
TEST_F(MainFormUserTest, AClickInAPausedScriptLeavesTheExecutionPointWhereItIs) {
  LoadNC("A\n");
  OpenScript("var X;\nbegin\n  X := 1;\n  X := 2;\n  SetIOLine(GetIOLine);\nend.\n");
  Form->SetScriptCaretLine(2);
  Run("ToggleBreakpoint");
  int shownAfterClick = -2, caretAfterClick = -2;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!Form->IDEScripter1->Paused() || shownAfterClick != -2) return;
    QWidget* editor = Form->ScriptEditor()->Widget();
    const TPoint first = Form->ScriptFirstCharPoint();
    const int rowHeight = Form->IDEMemo1->RowRect(1).Top - Form->IDEMemo1->RowRect(0).Top;
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(first.X + 10, first.Y + 4 * rowHeight));
    shownAfterClick = Form->ScriptExecutionLine();
    caretAfterClick = Form->ScriptCaretLine();
    Run("Stop Script");
  });
  watch.start(10);
  ClickToolButton("Run Script Once");
  EXPECT_EQ(caretAfterClick, 4);
  EXPECT_EQ(shownAfterClick, 2);
}

// A narrow window puts the tool bar's buttons in more rows: every one stays within the window.
TEST_F(MainFormUserTest, ANarrowWindowWrapsTheToolBarInsteadOfCuttingButtonsOff) {
  const auto buttonsFit = [&] {
    for (int i = 0; i < Form->ComponentCount(); ++i) {
      auto* button = Is<TSpeedButton>(Form->Components(i));
      if (!button || !button->Visible()) continue;
      const TPoint right = button->Parent()->ClientToScreen(
          TPoint{button->Left() + button->Width(), button->Top() + button->Height()});
      const TPoint windowRight = Form->ClientToScreen(TPoint{Form->ClientWidth(), 0});
      if (right.X > windowRight.X) return button->Caption();
    }
    return String();
  };
  Form->SetWidth(640);
  QApplication::processEvents();
  EXPECT_EQ(buttonsFit(), String());
  LoadNC("N10\n");
  OpenScript("SetIOLine('narrow');");
  ClickToolButton("Run On Button");
  EXPECT_EQ(Form->StatusText(), QStringLiteral("Script finished"));
  Form->SetWidth(1240);
  QApplication::processEvents();
  EXPECT_EQ(buttonsFit(), String());
}

// A damaged compiled script and a unit that is not there are the user's files' faults: the box
// and the status bar name the file or the unit and what is wrong, never "INTERNAL ERROR"; the
// status bar's error goes with the next command, from the menu or the tool bar.
TEST_F(MainFormUserTest, ErrorsNameTheFileOrUnitAndLeaveTheStatusBarWithTheNextCommand) {
  LoadNC("N1\n");
  OpenScript("SetIOLine('compiled');");
  const String good = Folder + QStringLiteral("good.pcu");
  CompileAndRunCompiled(good);
  const QByteArray image = ReadBytes(good);
  const struct {
    const char* Name;
    QByteArray Bytes;
  } damaged[] = {{"cut.pcu", image.left(image.size() / 2)}, {"text.pcu", "N10 G0 X0\n"}};
  const auto errorShown = [&](const String& Expected) {
    EXPECT_TRUE(Boxes->Last().Body.contains(Expected)) << Boxes->Last().Body.toStdString();
    EXPECT_TRUE(Form->StatusText().contains(Expected)) << Form->StatusText().toStdString();
    EXPECT_FALSE(Boxes->Last().Body.contains(QStringLiteral("INTERNAL ERROR")));
    EXPECT_FALSE(Form->StatusText().contains(QStringLiteral("INTERNAL ERROR")));
  };
  bool byMenu = true;
  for (const auto& c : damaged) {
    const String name = File(c.Name, c.Bytes);
    Dialogs->AnswerFile({name});
    Boxes->Answer(mrOk);
    ChooseMenuItem("Run Compiled Script");
    errorShown(QStringLiteral("The compiled script \"%1\" is damaged: ").arg(name));
    // The next command, from the menu or the tool bar, takes the error away.
    if (byMenu) ChooseMenuItem("Select All");
    else ClickToolButton("Copy");
    EXPECT_EQ(Form->StatusText(), String()) << c.Name;
    byMenu = !byMenu;
  }

  OpenScript("uses Variants;\nbegin\n  SetIOLine('x');\nend.\n");
  Boxes->Answer(mrOk);
  ClickToolButton("Run Script Once");
  EXPECT_EQ(Boxes->Last().Title, QStringLiteral("Compile Error"));
  errorShown(QStringLiteral("Unit filter: Library 'Variants' not found"));
  EXPECT_TRUE(Boxes->Last().Body.contains(QStringLiteral("line 1, column 14")))
      << Boxes->Last().Body.toStdString();
  // What a command writes itself stays.
  OpenScript("SetIOLine('fine');");
  ClickToolButton("Run Script Once");
  EXPECT_EQ(Form->StatusText(), QStringLiteral("Script finished"));
  ChooseMenuItem("Select All");
  EXPECT_EQ(Form->StatusText(), QStringLiteral("Script finished"));
}

// ---- NC files and the utilities list -----------------------------------------------------------

// Save NC As onto a file that is there asks first, as Save Script As does; a refused question
// (the dialog cancelled) writes nothing.
TEST_F(MainFormUserTest, SaveNCAsAsksBeforeReplacingAFile) {
  const String kept = File("kept.nc", "N1 KEEP\n");
  LoadNC("N2 NEW\n");
  Dialogs->AnswerFile({}, false);
  ChooseMenuItem("Save NC As");
  EXPECT_TRUE(Dialogs->LastFile().Options.Contains(ofOverwritePrompt));
  EXPECT_EQ(ReadBytes(kept), QByteArray("N1 KEEP\n"));
  Dialogs->AnswerFile({kept}).AnswerMessage(mrYes);
  ChooseMenuItem("Save NC As");
  EXPECT_EQ(ReadBytes(kept), QByteArray("N2 NEW\n"));
  EXPECT_EQ(Dialogs->LastMessage().Text,
            QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(kept));
  // The same question as Save Script As asks.
  const TOpenOptions ncOptions = Dialogs->LastFile().Options;
  Dialogs->AnswerFile({}, false);
  ChooseMenuItem("Save Script As");
  EXPECT_EQ(Dialogs->LastFile().Options, ncOptions);
}

// Edit > DNC Utilities: a value typed into a cell is kept when the user clicks another cell or
// Save; Escape gives up the edit of the cell it is typed in.
TEST_F(MainFormUserTest, TheUtilitiesGridKeepsWhatWasTypedWhenAnotherCellIsClicked) {
  const auto type = [](TStringGrid* Grid, const QString& Text) {
    // The first key opens the cell's editor, which takes the rest.
    QTest::keyClicks(Grid->Widget(), Text.left(1));
    QTest::keyClicks(Grid->InplaceEditor()->Widget(), Text.mid(1));
  };
  TModalFormAnswers answers([&](TCustomForm* Shown) {
    auto* utilities = Is<TUtilitiesForm>(Shown);
    if (!utilities) return;
    TStringGrid* grid = utilities->StringGrid1;
    test::ClickCell(grid, 1, 3);
    type(grid, QStringLiteral("Drill"));
    test::ClickCell(grid, 2, 3);
    type(grid, QStringLiteral("/u/drill.pcu"));
    test::ClickCell(grid, 3, 3);
    type(grid, QStringLiteral("G0"));
    QTest::keyClick(grid->InplaceEditor()->Widget(), Qt::Key_Escape);
    test::ClickCell(grid, 1, 5);
    type(grid, QStringLiteral("Tap"));
    QTest::mouseClick(utilities->BitBtn1->Widget(), Qt::LeftButton);
  });
  ChooseMenuItem("DNC Utilities");
  EXPECT_EQ(answers.Seen(), QStringList{QStringLiteral("DNC Utilities")});
  const QByteArray saved = ReadBytes(Folder + QStringLiteral("DNCUtilities.ini"));
  EXPECT_TRUE(saved.contains("Utility3=Drill,/u/drill.pcu\r\n")) << saved.toStdString();
  EXPECT_TRUE(saved.contains("Utility5=Tap,\r\n")) << saved.toStdString();
  EXPECT_FALSE(saved.contains("G0")) << saved.toStdString();
}

// ---- the NC view ------------------------------------------------------------------------------

TEST_F(MainFormUserTest, AFileWithoutAnExtensionLoads) {
  const String name = File("O1001", "O1001\nN10 G0 X0\n");
  Dialogs->AnswerFile({name});
  ClickToolButton("Load NC");
  EXPECT_EQ(Form->NCLine(1), QStringLiteral("N10 G0 X0"));
  EXPECT_EQ(HostState().LastNCFile, name);
}

TEST_F(MainFormUserTest, TheGutterWidensWithTheLineCount) {
  LoadNC("N1\n");
  const int narrow = Form->NCGutterWidth();
  QByteArray text;
  for (int i = 0; i < 200000; ++i) text += "N1\n";
  LoadNC(text);
  EXPECT_GT(Form->NCGutterWidth(), narrow);
  // Six digits and the marks left of them.
  EXPECT_GE(Form->NCGutterWidth(), 6 * Form->NCCellWidth() + 8);
  LoadNC("N1\n");
  EXPECT_EQ(Form->NCGutterWidth(), narrow);
}

// The README's million-line program: at its end (Ctrl+End) the seven-digit number shows whole,
// with room on its left, and the text starts right of it.
TEST_F(MainFormUserTest, TheLastNumberOfAMillionLineProgramShowsWhole) {
  QByteArray program;
  program.reserve(1000000 * 4);
  for (int i = 0; i < 1000000; ++i) program += "N1\n";
  LoadNC(program);
  ASSERT_EQ(Form->NCLineCount(), 1000000);
  PressInNCView(Qt::Key_End, Qt::ControlModifier);
  QCoreApplication::processEvents();
  TScrMemo* view = Form->Memo1;
  ASSERT_EQ(view->CurY(), 999999);
  const QImage image = view->GrabImage();
  const TRect g = view->GetGutterRect();
  const TRect row = view->RowRect(view->LineToRow(999999));
  const TRect text = view->GetTextRect();
  const test::TInkSpan number =
      test::DarkSpan(image, TRect(g.Left, row.Top, text.Left + 2, row.Bottom));
  const test::TInkSpan alone =
      test::TextInk(QStringLiteral("1000000"), view->Settings().Gutter.Font);
  EXPECT_NEAR(number.Width(), alone.Width(), 1) << "cut or run into the text";
  EXPECT_GE(number.Left - alone.Left, g.Left + 2) << "drawn from the strip's left edge";
  EXPECT_LT(number.Right, g.Right - 2);
  EXPECT_EQ(text.Left, g.Right);
  EXPECT_GE(test::DarkSpan(image, TRect(text.Left, row.Top, row.Right, row.Bottom)).Left,
            text.Left + 2);
}

}  // namespace
}  // namespace orv
