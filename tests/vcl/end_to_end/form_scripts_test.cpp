// Form scripts end to end: a Pascal and a Basic form unit with their form file run by the GUI
// runner, offscreen. A synthesized click on the form's button runs the script's handler, which
// reads the edit and adds to the list; and the formrun program runs the same scripts.

#include "platform/classes/strings.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "platform/gui/widgetset.h"
#include "source/vcl/script_form.h"
#include "tools/build_paths.h"
#include "tools/formrun/form_runner.h"
#include "tests/case_names.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace orv::test {
namespace {

String ScriptPath(const char* AName) {
  return orv::build::Path("ORV_TEST_DATA_DIR") + QStringLiteral("/scripts/") +
         QString::fromLatin1(AName);
}

// Writes a file of the text into the folder; gives its path.
String WriteIn(const QTemporaryDir& ADir, const char* AName, const char* AText) {
  QFile file(ADir.filePath(QString::fromLatin1(AName)));
  file.open(QIODevice::WriteOnly);
  file.write(AText);
  return file.fileName();
}

class FormScripts : public ::testing::TestWithParam<const char*> {};

TEST_P(FormScripts, AClickRunsTheHandlerThatAddsTheEditsTextToTheList) {
  TFormRunOptions options;
  options.File = ScriptPath(GetParam());
  TFormRunner runner(options);
  ASSERT_EQ(runner.Load(), -1);
  ASSERT_EQ(runner.RunMainBlock(), -1);
  ASSERT_EQ(runner.Forms().size(), 1);
  TScriptForm* form = runner.Forms().first();
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->Caption(), "Notes");
  EXPECT_EQ(form->BorderStyle(), bsDialog) << "held back, then applied";
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));

  auto* edit = Is<TEdit>(form->FindComponent(QStringLiteral("Edit1")));
  auto* button = Is<TButton>(form->FindComponent(QStringLiteral("AddButton")));
  auto* list = Is<TListBox>(form->FindComponent(QStringLiteral("ListBox1")));
  ASSERT_TRUE(edit && button && list);
  QTest::mouseClick(button->Widget(), Qt::LeftButton);
  edit->SetText(QString());
  QTest::keyClicks(edit->Widget(), QStringLiteral("M30"));
  QTest::mouseClick(button->Widget(), Qt::LeftButton);
  ASSERT_EQ(list->Items()->Count(), 2);
  EXPECT_EQ(list->Items()->Strings(0), "N10 G01 X5");
  EXPECT_EQ(list->Items()->Strings(1), "M30");

  runner.CloseForms();
  runner.WaitWhileFormsOpen();
  EXPECT_EQ(runner.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, FormScripts, ::testing::Values("notes.psc", "notes.bsc"),
                         test::CaseName());

TEST(FormRunner, AnErrorInAnEventHandlerLeavesTheFormOpenAndEndsWithTheRunTimeCode) {
  TFormRunOptions options;
  options.File = ScriptPath("faulty.psc");
  TFormRunner runner(options);
  ASSERT_EQ(runner.Load(), -1);
  ASSERT_EQ(runner.RunMainBlock(), -1);
  ASSERT_EQ(runner.Forms().size(), 1);
  TScriptForm* form = runner.Forms().first();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
  auto* button = Is<TButton>(form->FindComponent(QStringLiteral("AddButton")));
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button->Widget(), Qt::LeftButton);
  EXPECT_TRUE(form->Visible());
  runner.CloseForms();
  runner.WaitWhileFormsOpen();
  EXPECT_EQ(runner.Finish(), 3);
}

TEST(FormRunProgram, RunsAFormScriptUntilItsFormsClose) {
  for (const char* script : {"notes.psc", "notes.bsc"}) {
    QProcess process;
    process.start(orv::build::Path("ORV_FORMRUN"),
                  {QStringLiteral("--quit-after"), QStringLiteral("200"), ScriptPath(script)});
    ASSERT_TRUE(process.waitForFinished(30000)) << script;
    EXPECT_EQ(process.exitCode(), 0)
        << script << ": " << process.readAllStandardError().toStdString();
  }
}

// A form file read while its unit compiles names classes of libraries that the unit's uses
// clause has not loaded yet.
TEST(FormRunProgram, RunsAFormOfPanelsAndEditorsFromAnyLibrary) {
  QTemporaryDir dir;
  WriteIn(dir, "panels.sfm",
          "object Form3: TScriptForm\n  Caption = 'P'\n  object Panel1: TPanel\n    Left = 1\n"
          "  end\n  object ScrMemo1: TScrMemo\n    Left = 40\n  end\nend\n");
  const String unit =
      WriteIn(dir, "panels.psc",
              "{$FORM TForm3, panels.sfm}\nuses Classes, Forms, ExtCtrls, ScrMemo;\n"
              "begin\n  PrintLn(Panel1.Name + ' ' + ScrMemo1.Name);\nend.\n");
  QProcess process;
  process.start(orv::build::Path("ORV_FORMRUN"),
                {QStringLiteral("--quit-after"), QStringLiteral("200"), unit});
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
            QStringLiteral("Panel1 ScrMemo1\n"));
}

// The form directive comes before the uses clause: a form file may name events whose types
// only the libraries of that clause adapt, and they run the unit's routines.
TEST(FormRunProgram, FormEventsOfTypesTheUsesClauseAdaptsAreBound) {
  struct TCase {
    const char* Name;
    const char* Component;
    const char* Uses;
    const char* Routine;
    const char* Main;
    const char* Output;
  };
  const TCase cases[] = {
      {"a grid's moved column", "  object Grid1: TStringGrid\n    OnColumnMoved = Moved\n  end\n",
       "Grids", "procedure Moved(Sender: TObject; FromIndex, ToIndex: Integer);\nbegin\nend;\n",
       "PrintLn('ran');", "ran\n"},
      {"a tree's images", "  object Tree1: TTreeView\n    OnGetImageIndex = Images\n  end\n",
       "ComCtrls", "procedure Images(Sender: TObject; Node: TTreeNode);\nbegin\nend;\n",
       "PrintLn('ran');", "ran\n"},
      {"the form's help", "  OnHelp = FormHelp\n", "Forms",
       "function FormHelp(Command: Word; Data: Integer; var CallHelp: Boolean): Boolean;\n"
       "begin\n  PrintLn('help ' + IntToStr(Data));\n  Result := True;\nend;\n",
       "Show;\n  Application.HelpContext(5);", "help 5\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    const QByteArray form = QStringLiteral("object Form1: TScriptForm\n%1end\n")
                                .arg(QLatin1String(c.Component))
                                .toUtf8();
    const QByteArray text =
        QStringLiteral("{$FORM TForm1, events.sfm}\nuses Classes, SysUtils, %1;\n%2"
                       "begin\n  %3\nend.\n")
            .arg(QLatin1String(c.Uses), QLatin1String(c.Routine), QLatin1String(c.Main))
            .toUtf8();
    WriteIn(dir, "events.sfm", form.constData());
    const String unit = WriteIn(dir, "events.psc", text.constData());
    QProcess process;
    process.start(orv::build::Path("ORV_FORMRUN"),
                  {QStringLiteral("--quit-after"), QStringLiteral("200"), unit});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()), QLatin1String(c.Output));
  }
}

// A form file's Visible does not show a form unit's form: its main block does. One that shows
// none ends the run at once, saying why; a script without a form ends without a word.
TEST(FormRunProgram, AFormUnitThatShowsNoFormSaysWhyTheRunEnds) {
  QTemporaryDir dir;
  WriteIn(dir, "shown.sfm", "object Form1: TScriptForm\n  Caption = 'Hi'\n  Visible = True\nend\n");
  const String formUnit = WriteIn(dir, "shown.psc", "{$FORM TForm1, shown.sfm}\nbegin\nend.\n");
  const String plain = WriteIn(dir, "plain.psc", "begin\nend.\n");
  QProcess process;
  process.start(orv::build::Path("ORV_FORMRUN"), {formUnit});
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0);
  const String error = QString::fromUtf8(process.readAllStandardError());
  EXPECT_TRUE(error.contains(QStringLiteral("shows no form"))) << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("TForm1.Create(Application)"))) << error.toStdString();
  process.start(orv::build::Path("ORV_FORMRUN"), {plain});
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0);
  EXPECT_FALSE(process.readAllStandardError().contains("form")) << "no form was asked for";
}

// A form unit's main block that shows the unit's own form: the run lasts while it shows (here
// until the quit time), and a click on its button runs the unit's handler.
TEST(FormRunProgram, AFormUnitThatShowsItsOwnFormRunsUntilItCloses) {
  QTemporaryDir dir;
  WriteIn(dir, "own.sfm",
          "object Form1: TScriptForm\n  Caption = 'Own'\n  object Button1: TButton\n"
          "    OnClick = Button1Click\n  end\nend\n");
  const String unit = WriteIn(
      dir, "own.psc",
      "{$FORM TForm1, own.sfm}\nuses Forms, StdCtrls;\n"
      "procedure Button1Click(Sender: TObject);\nbegin\n  PrintLn('clicked');\nend;\n"
      "begin\n  Show;\n  Button1.Click;\nend.\n");
  QProcess process;
  process.start(orv::build::Path("ORV_FORMRUN"),
                {QStringLiteral("--quit-after"), QStringLiteral("300"), unit});
  ASSERT_TRUE(process.waitForFinished(30000));
  const String error = QString::fromUtf8(process.readAllStandardError());
  EXPECT_EQ(process.exitCode(), 0) << error.toStdString();
  EXPECT_FALSE(error.contains(QStringLiteral("shows no form"))) << error.toStdString();
  EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()), QStringLiteral("clicked\n"));
}

// A styler on the form, linked to the editor in the form file, arrives linked and with the
// styles the file gives it.
TEST(FormRunProgram, AFormsStylerIsLinkedToTheEditorWithTheStylesTheFileGives) {
  QTemporaryDir dir;
  WriteIn(dir, "styled.sfm",
          "object Form4: TScriptForm\n"
          "  object ScrMemo1: TScrMemo\n"
          "    Lines.Strings = (\n      'begin { note }')\n"
          "    SyntaxStyles = Styler1\n"
          "  end\n"
          "  object Styler1: TScrPascalMemoStyler\n"
          "    CommentStyle.TextColor = clRed\n"
          "    AllStyles = <\n"
          "      item\n"
          "        KeyWords.Strings = (\n          'BEGIN')\n"
          "        Font.Color = clFuchsia\n"
          "        StyleType = stKeyword\n"
          "        Info = 'Words'\n"
          "      end>\n"
          "  end\nend\n");
  const String unit = WriteIn(
      dir, "styled.psc",
      "{$FORM TForm4, styled.sfm}\nuses Classes, Forms, Graphics, ScrMemo, SysUtils;\n"
      "var S;\nbegin\n  S := ScrMemo1.SyntaxStyles;\n"
      "  PrintLn(S.Name + ' ' + IntToStr(S.AllStyles.Count) + ' ' + S.AllStyles[0].Info + ' ' +\n"
      "    IntToStr(S.AllStyles[0].Font.Color) + ' ' + IntToStr(S.CommentStyle.TextColor));\n"
      "end.\n");
  QProcess process;
  process.start(orv::build::Path("ORV_FORMRUN"),
                {QStringLiteral("--quit-after"), QStringLiteral("200"), unit});
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
            QStringLiteral("Styler1 1 Words 16711935 255\n"));
}

// The largest minimum sizes, from the form file and from the script, are held to what a window
// and a control can be: the run ends when the script closes its form.
TEST(FormRunProgram, TheLargestMinimumSizesAreHeld) {
  QTemporaryDir dir;
  WriteIn(dir, "big.sfm",
          "object BigForm: TScriptForm\n  ClientWidth = 320\n  ClientHeight = 200\n"
          "  Constraints.MinWidth = 2147483647\n  Constraints.MinHeight = 2147483647\n"
          "  object Button1: TButton\n    Width = 75\n    Height = 25\n  end\nend\n");
  const String unit = WriteIn(
      dir, "big.psc",
      "{$FORM TBigForm, big.sfm}\nuses Classes, Forms, StdCtrls, SysUtils;\n"
      "var F: TBigForm;\nbegin\n  F := TBigForm.Create(Application);\n  F.Show;\n"
      "  Button1.Constraints.MinWidth := 2147483647;\n"
      "  Button1.Constraints.MinHeight := 2147483647;\n"
      "  PrintLn(IntToStr(F.Width) + ' ' + IntToStr(F.Height) + ' ' + IntToStr(Button1.Width) +\n"
      "    ' ' + IntToStr(Button1.Height));\n  F.Close;\nend.\n");
  QProcess process;
  process.start(orv::build::Path("ORV_FORMRUN"), {unit});
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const TPoint window = ws::MaxWindowSize();
  EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
            QStringLiteral("%1 %2 %3 %3\n").arg(window.X).arg(window.Y).arg(MaxControlExtent));
}

TEST(FormRunProgram, ExitCodesAreScriptrunsOnes) {
  QTemporaryDir dir;
  struct TCase {
    const char* Name;
    const char* Text;
    int Code;
    const char* Output;
  } cases[] = {
      {"done.psc", "begin ShowMessage('shown'); PrintLn('printed'); end.", 0, "shown\nprinted\n"},
      {"broken.psc", "begin x := ; end.", 2, ""},
      {"fails.psc", "var Zero: Integer; begin Zero := 0; PrintLn(1 div Zero); end.", 3, ""},
      {"asks.psc", "var S: string; begin if InputQuery('C', 'P', S) then PrintLn(S); end.", 0,
       "typed\n"},
  };
  const String answers = WriteIn(dir, "answers.txt", "typed\n");
  for (const TCase& c : cases) {
    QProcess process;
    process.start(orv::build::Path("ORV_FORMRUN"),
                  {QStringLiteral("--input"), answers, WriteIn(dir, c.Name, c.Text)});
    ASSERT_TRUE(process.waitForFinished(30000)) << c.Name;
    EXPECT_EQ(process.exitCode(), c.Code) << c.Name;
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()), QString::fromLatin1(c.Output))
        << c.Name;
  }
  QProcess process;
  process.start(orv::build::Path("ORV_FORMRUN"), {QStringLiteral("--quit-after")});
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 1);
}

// The quit time ends a script that never returns: an event handler or a main block that loops
// for ever is stopped as the Stop command stops it, and the forms close. The handlers' timer
// starts before the form, whose first showing may outlast the quit time on a slow machine: it
// is due before the quit timer, so the handler always runs first.
TEST(FormRunProgram, QuitAfterStopsARunawayScript) {
  QTemporaryDir dir;
  const struct {
    const char* Name;
    const char* Text;
  } cases[] = {
      {"handler.psc",
       "uses Forms, ExtCtrls;\n"
       "var F, T;\n"
       "procedure Spin(Sender: TObject);\n"
       "begin T.Enabled := False; PrintLn('spinning'); while True do begin end; end;\n"
       "begin T := TTimer.Create(nil); T.Interval := 1; T.OnTimer := 'Spin';\n"
       "  F := TForm.Create(nil); F.Show; end."},
      {"main.bsc", "PrintLn(\"spinning\")\nDo While True\nLoop\n"},
      // Halted, the handler runs its finally part, which loops for ever too.
      {"finally.psc",
       "uses Forms, ExtCtrls;\n"
       "var F, T;\n"
       "procedure Spin(Sender: TObject);\n"
       "begin T.Enabled := False; PrintLn('spinning');\n"
       "  try while True do begin end; finally while True do begin end; end; end;\n"
       "begin T := TTimer.Create(nil); T.Interval := 1; T.OnTimer := 'Spin';\n"
       "  F := TForm.Create(nil); F.Show; end."},
  };
  for (const auto& c : cases) {
    QFile file(dir.filePath(QString::fromLatin1(c.Name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.Text);
    file.close();
    QProcess process;
    // The quit time leaves the timer's handler time to start even on a busy machine.
    process.start(orv::build::Path("ORV_FORMRUN"),
                  {QStringLiteral("--quit-after"), QStringLiteral("1500"), file.fileName()});
    const bool finished = process.waitForFinished(20000);
    if (!finished) process.kill();
    ASSERT_TRUE(finished) << c.Name;
    EXPECT_EQ(process.exitCode(), 0)
        << c.Name << ": " << process.readAllStandardError().toStdString();
    EXPECT_EQ(process.readAllStandardOutput(), "spinning\n") << c.Name;
  }
}

// A script blocked where no message is handled cannot be halted: the program ends itself a
// while after the quit time, saying so, instead of waiting for ever. The script sleeps at once,
// before any message could be handled, so the quit time cannot come first however slow the
// machine.
TEST(FormRunProgram, QuitAfterEndsAScriptBlockedInALongSleep) {
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("sleeps.psc")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("uses SysUtils;\n"
             "begin PrintLn('sleeping'); Sleep(100000000); end.");
  file.close();
  QProcess process;
  // The quit time leaves the timer's handler time to start even on a busy machine.
  process.start(orv::build::Path("ORV_FORMRUN"),
                {QStringLiteral("--quit-after"), QStringLiteral("1500"), file.fileName()});
  const bool finished = process.waitForFinished(60000);
  if (!finished) process.kill();
  ASSERT_TRUE(finished);
  EXPECT_EQ(process.exitCode(), 3);
  EXPECT_EQ(process.readAllStandardOutput(), "sleeping\n");
  EXPECT_TRUE(process.readAllStandardError().contains("The script did not stop at the quit time."));
}

}  // namespace
}  // namespace orv::test

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
