// Scripts of the Dialogs library set the members of task and file dialogs and show them; the
// real Qt dialogs are on the screen, where the test reads what they show and works them.

#include "bindings/libraries/sysutils_platform.h"
#include "platform/gui/dialogs.h"
#include "tests/bindings/binding_test_support.h"
#include "platform/gui/forms.h"
#include "tests/gui/qt_dialogs_watch.h"
#include "tests/gui/task_dialog_probes.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QCheckBox>
#include <QToolButton>
#include <gtest/gtest.h>

namespace orv {
namespace {

using test::ButtonCaptioned;
using test::Part;
using test::RunScript;

// Runs scripts that configure and execute dialogs, and checks both what the scripts return and
// what the Qt dialogs showed. Execute blocks a script until its dialog closes, so a test registers
// a watcher first and then runs the script through this helper, which gives the script's result as
// text. The watcher is called while the dialog is up: it reads widgets by object name or caption
// into locals of the test, then answers or closes the dialog so that the script can go on. It
// returns true when it has finished and false to be called again later. The locals are compared
// after the script has ended.
String RunText(const String& ASource) { return VarToStr(RunScript(ASource.toUtf8().constData())); }

// What the user sees of the task dialog a script configured, and the expand button and OK
// worked as the user works them.
TEST(DialogsLibrary, ATaskDialogShowsWhatTheScriptSet) {
  // Declared first, so it is destroyed last, after the other locals of the test.
  test::TQtDialogsInUse qt;
  // The watcher fills these through references, so they have to outlive the script's run. They
  // start with values the checks below do not accept; if no dialog appears, the test fails instead
  // of passing on defaults.
  String footer, expandCaption, retryDefault, laterEnabled, footerIcon;
  int position = -1, maximum = -1;
  bool expandedShows = false;
  // Registered before the script starts, because D.Execute does not return until the dialog has
  // been answered. The readings come before the clicks, as the last click closes the dialog.
  test::WatchModalDialog([&](QDialog* d) {
    footer = Part<QLabel>(d, "footerText")->text();
    footerIcon = Part<QLabel>(d, "footerIcon")->pixmap().isNull() ? "none" : "shown";
    position = Part<QProgressBar>(d, "progressBar")->value();
    maximum = Part<QProgressBar>(d, "progressBar")->maximum();
    // The caption is matched with its mnemonic mark, as Qt keeps it in the button's text. The
    // buttons added by the script, such as Later, have none.
    retryDefault = ButtonCaptioned(d, QStringLiteral("&Retry"))->isDefault() ? "yes" : "no";
    laterEnabled = ButtonCaptioned(d, QStringLiteral("Later"))->isEnabled() ? "yes" : "no";
    auto* expand = Part<QToolButton>(d, "expandButton");
    expandCaption = expand->text();
    // The click also runs the script's Expanded routine, which logs D.Expanded. That is the
    // "True;" at the start of the script's result.
    QTest::mouseClick(expand, Qt::LeftButton);
    expandedShows = Part<QLabel>(d, "expandedText")->isVisible();
    // Presses OK although Retry is the default button, so the 1 in the result shows that the
    // answer comes from the button pressed and not from DefaultButton.
    QTest::mouseClick(ButtonCaptioned(d, QStringLiteral("OK")), Qt::LeftButton);
    return true;
  });
  // Flags and CommonButtons are sets held as numbers, so each member is written as 1 shl its
  // ordinal and the members are joined with or. The expected text is the log, then mrOk (1), then
  // the Expanded state, still readable after the dialog has closed.
  EXPECT_EQ(RunText(QStringLiteral(
                "uses Dialogs, SysUtils;\n"
                "var D, B, Log;\n"
                "procedure Expanded(Sender); begin Log := Log + BoolToStr(D.Expanded, True) + ';';"
                " end;\n"
                "begin Log := '';\n"
                "  D := TTaskDialog.Create(nil); D.Title := 'Filter'; D.Text := 'Run it?';\n"
                "  D.FooterText := 'Output: /tmp/out.nc'; D.FooterIcon := tdiInformation;\n"
                "  D.ExpandedText := 'N120 moves Z to -80.'; D.ExpandButtonCaption := 'Why';\n"
                "  D.OnExpanded := 'Expanded';\n"
                "  D.Flags := (1 shl tfShowProgressBar) or (1 shl tfAllowDialogCancellation);\n"
                "  D.ProgressBar.Max := 200; D.ProgressBar.Position := 50;\n"
                "  D.CommonButtons := (1 shl tcbOk) or (1 shl tcbRetry);\n"
                "  D.DefaultButton := tcbRetry;\n"
                "  B := D.Buttons.Add; B.Caption := 'Later'; B.Enabled := False;\n"
                "  D.Execute;\n"
                "  Result := Log + IntToStr(D.ModalResult) + ' ' + BoolToStr(D.Expanded, True);\n"
                "  D.Free;\n"
                "end.\n")),
            QStringLiteral("True;1 True"));
  EXPECT_EQ(footer, QStringLiteral("Output: /tmp/out.nc"));
  EXPECT_EQ(footerIcon, QStringLiteral("shown"));
  EXPECT_EQ(position, 50);
  EXPECT_EQ(maximum, 200);
  EXPECT_EQ(retryDefault, QStringLiteral("yes"));
  EXPECT_EQ(laterEnabled, QStringLiteral("no"));
  EXPECT_EQ(expandCaption, QStringLiteral("Why"));
  EXPECT_TRUE(expandedShows);
}

// The bar moves on the screen while the dialog is up: from the dialog's own timer event, which
// at the end lets a button through and presses it, and from a timer of the script's.
TEST(DialogsLibrary, TimersMoveATaskDialogsBar) {
  test::TQtDialogsInUse qt;
  struct TTimerCase {
    const char* Name;
    const char* Source;
    // True where the script's own Tick presses the button that ends the dialog; false where the
    // watcher has to click OK.
    bool CloseItself;
  };
  // In the first script the ticks bring the bar to 25, 50, 75 and 100; the fourth enables Done,
  // has SetInitialState pass the change on, and clicks it, which gives ModalResult 6. In the
  // second the timer stops itself at 75 and the dialog stays up until the watcher answers.
  const TTimerCase cases[] = {
      {"dialog's timer",
       "uses Dialogs;\n"
       "var D, B;\n"
       "procedure Tick(Sender; TickCount; var Reset);\n"
       "begin D.ProgressBar.Position := D.ProgressBar.Position + 25;\n"
       "  if D.ProgressBar.Position < 100 then Exit;\n"
       "  D.Buttons[0].Enabled := True; D.Buttons.SetInitialState; D.Buttons[0].Click; end;\n"
       "begin D := TTaskDialog.Create(nil); D.Text := 'Filtering';\n"
       "  D.Flags := (1 shl tfShowProgressBar) or (1 shl tfCallbackTimer);\n"
       "  D.CommonButtons := 1 shl tcbCancel;\n"
       "  B := D.Buttons.Add; B.Caption := 'Done'; B.ModalResult := 6; B.Enabled := False;\n"
       "  D.OnTimer := 'Tick'; D.Execute;\n"
       "  Result := IntToStr(D.ModalResult) + ' ' + IntToStr(D.ProgressBar.Position); D.Free;\n"
       "end.\n",
       true},
      {"script's timer",
       "uses Dialogs, ExtCtrls;\n"
       "var D, T;\n"
       "procedure Tick(Sender);\n"
       "begin D.ProgressBar.Position := D.ProgressBar.Position + 25;\n"
       "  if D.ProgressBar.Position >= 75 then T.Enabled := False; end;\n"
       "begin D := TTaskDialog.Create(nil); D.Text := 'Filtering';\n"
       "  D.Flags := 1 shl tfShowProgressBar;\n"
       "  T := TTimer.Create(nil); T.Interval := 50; T.OnTimer := 'Tick';\n"
       "  D.Execute;\n"
       "  Result := IntToStr(D.ModalResult) + ' ' + IntToStr(D.ProgressBar.Position);\n"
       "  T.Free; D.Free;\n"
       "end.\n",
       false},
  };
  for (const TTimerCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The values seen on the bar, with repeats left out: looks at 0, 0, 25, 25, 50 are kept as 0,
    // 25, 50.
    std::vector<int> onScreen;
    bool doneWasOff = false;
    test::WatchModalDialog([&](QDialog* d) {
      auto* bar = Part<QProgressBar>(d, "progressBar");
      // Has to come before the value is stored below: an empty list marks the first look, when no
      // tick is expected to have enabled Done yet.
      if (onScreen.empty() && c.CloseItself)
        doneWasOff = !ButtonCaptioned(d, QStringLiteral("Done"))->isEnabled();
      if (onScreen.empty() || onScreen.back() != bar->value()) onScreen.push_back(bar->value());
      // Returning false keeps the watch going. For the dialog that closes itself the watcher only
      // looks on; for the other it waits for 75, the value at which the script's timer has
      // stopped.
      if (c.CloseItself || bar->value() < 75) return false;
      QTest::mouseClick(ButtonCaptioned(d, QStringLiteral("OK")), Qt::LeftButton);
      return true;
    });
    const String result = RunText(QString::fromLatin1(c.Source));
    if (c.CloseItself) {
      // 6 is the ModalResult the script gave to Done, and 100 the position its last tick set.
      EXPECT_EQ(result, QStringLiteral("6 100"));
      EXPECT_TRUE(doneWasOff);
    } else {
      // 1 is mrOk from the watcher's click; 75 shows that the timer did not tick on after it had
      // switched itself off.
      EXPECT_EQ(result, QStringLiteral("1 75"));
    }
    // The watch looks every 10 ms and the timers tick every 50 or 200 ms: it sees the bar
    // go up step by step (a busy machine may hide a step from it).
    ASSERT_FALSE(onScreen.empty());
    // The values may only rise. A missed step, such as 0, 50, 75, still passes.
    EXPECT_TRUE(std::is_sorted(onScreen.begin(), onScreen.end()));
    // The last value must lie above 0, or the bar never moved on the screen. It is at most 75 in
    // the first case too, because the tick that sets 100 presses Done in the same routine, before
    // the watch can look again.
    EXPECT_GT(onScreen.back(), 0);
    EXPECT_LE(onScreen.back(), 75);
    // The scripts move the bar by 25 at a time, so any other value would be one that no script had
    // set.
    for (int value : onScreen) EXPECT_EQ(value % 25, 0) << value;
  }
}

// A file dialog's captions and favourite folders, as a script sets them.
TEST(DialogsLibrary, AFileDialogShowsItsLabelsAndFavoriteLinks) {
  test::TQtDialogsInUse qt;
  QTemporaryDir root;
  // The folder is made before the dialog opens, so that the link the script adds points to a place
  // that exists.
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("machines")));
  String okCaption, nameCaption;
  QStringList places;
  test::WatchModalDialog([&](QDialog* d) {
    // The button is fetched by its role, Save, since its caption is the very thing under test.
    okCaption = Part<QDialogButtonBox>(d, "buttonBox")->button(QDialogButtonBox::Save)->text();
    nameCaption = Part<QLabel>(d, "fileNameLabel")->text();
    // The favourite folders are rows of the side list's model. Its texts are copied out here, as
    // the model does not outlast the dialog.
    QAbstractItemModel* model = Part<QListView>(d, "sidebar")->model();
    for (int row = 0; row < model->rowCount(); ++row)
      places << model->index(row, 0).data().toString();
    // Rejecting the dialog makes Execute return False, which is the text the script's result is
    // compared with.
    d->reject();
    return true;
  });
  // One call of arg replaces both places marked %1, so the default folder and the link below it
  // share the same root.
  EXPECT_EQ(RunText(QStringLiteral("uses Dialogs;\n"
                               "var D;\n"
                               "begin D := TFileSaveDialog.Create(nil);\n"
                               "  D.OkButtonLabel := 'Write'; D.FileNameLabel := 'Program:';\n"
                               "  D.DefaultFolder := '%1';\n"
                               "  D.FavoriteLinks.Add.Location := '%1/machines';\n"
                               "  Result := D.Execute; D.Free;\n"
                               "end.\n")
                    .arg(root.path())),
            QStringLiteral("False"));
  EXPECT_EQ(okCaption, QStringLiteral("Write"));
  EXPECT_EQ(nameCaption, QStringLiteral("Program:"));
  // Looks for the link among the entries instead of comparing the whole list, as the side list may
  // hold other places. It shows the folder by its last name, not by its full path. On failure the
  // list found is printed.
  EXPECT_TRUE(places.contains(QStringLiteral("machines"))) << places.join(u',').toStdString();
}

// The dialog classes define Execute(ParentWnd) over the common dialog's Execute: both are
// found, however the script reaches the dialog, and the one without an argument shows the
// dialog of the object's own class.
TEST(DialogsLibrary, ExecuteIsFoundWithAndWithoutItsArgument) {
  test::TQtDialogsInUse qt;
  // Each row is one way for a script to reach Execute: through a typed or untyped variable, inside
  // a with block, or with the parent window argument. The colour dialog is there to show that the
  // call without an argument opens the dialog of its own class and not a file dialog.
  const struct {
    const char* Name;
    const char* Class;
    const char* Declaration;
    const char* Call;
    // The Qt class name of the dialog expected on the screen.
    const char* Shown;
  } cases[] = {
      {"typed variable", "TOpenDialog", "var D: TOpenDialog;", "Result := D.Execute;",
       "QFileDialog"},
      {"untyped variable", "TOpenDialog", "var D;", "Result := D.Execute;", "QFileDialog"},
      {"with", "TOpenDialog", "var D: TOpenDialog;", "with D do Result := Execute;",
       "QFileDialog"},
      {"parent window", "TOpenDialog", "var D: TOpenDialog;", "Result := D.Execute(0);",
       "QFileDialog"},
      {"colour, untyped", "TColorDialog", "var D;", "Result := D.Execute;", "QColorDialog"},
      {"colour, typed", "TColorDialog", "var D: TColorDialog;", "Result := D.Execute;",
       "QColorDialog"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    String shown;
    test::WatchModalDialog([&](QDialog* d) {
      // Taken from the meta-object, which gives the class of the actual object although the
      // pointer is a plain QDialog.
      shown = QString::fromLatin1(d->metaObject()->className());
      d->reject();
      return true;
    });
    // The three texts are filled in by a single call of arg, so a percent sign in one of them
    // could not be taken for a place of another. The result is False in all rows because the
    // watcher rejects the dialog.
    EXPECT_EQ(RunText(QStringLiteral("uses Dialogs;\n%1\nbegin D := %2.Create(nil);\n  %3\n"
                                     "  D.Free;\nend.\n")
                          .arg(QLatin1String(c.Declaration), QLatin1String(c.Class),
                               QLatin1String(c.Call))),
              QStringLiteral("False"));
    // Converted to std::string so that the comparison is of characters, not of pointers, and a
    // failure prints readable text.
    EXPECT_EQ(shown.toStdString(), c.Shown);
  }
}

// An open dialog without a folder starts where the last one chose; with ForceCurrentDirectory
// it starts in the current folder.
TEST(DialogsLibrary, ForceCurrentDirectoryStartsOpenDialogsInTheCurrentFolder) {
  test::TQtDialogsInUse qt;
  QTemporaryDir root;
  const String parts = root.path() + QStringLiteral("/parts");
  ASSERT_TRUE(QDir().mkpath(parts));
  // The file only has to exist so that the open dialog can accept it. The temporary QFile closes
  // it at the end of the statement.
  QFile(parts + QStringLiteral("/O1001.nc")).open(QIODevice::WriteOnly);
  QStringList starts;
  // Registers a watcher for one dialog, so it is called again before every run. The watcher notes
  // the folder in which the dialog starts and then chooses the file in parts, which makes parts
  // the folder of the last choice for the next run.
  auto choose = [&] {
    test::WatchModalDialog([&](QDialog* d) {
      auto* files = qobject_cast<QFileDialog*>(d);
      // An empty entry is stored if the dialog is not a QFileDialog, so that starts keeps one
      // entry per run and the indexes below still match the runs.
      starts << (files ? QDir(files->directory()).absolutePath() : String());
      Part<QLineEdit>(d, "fileNameEdit")->setText(parts + QStringLiteral("/O1001.nc"));
      QMetaObject::invokeMethod(d, "accept");
      return true;
    });
  };
  // The result reads ForceCurrentDirectory back before the script sets it to False again, so that
  // a run with True does not leave the setting on at its end.
  const char* const source =
      "uses Dialogs;\n"
      "var D;\n"
      "begin ForceCurrentDirectory := %1; D := TOpenDialog.Create(nil);\n"
      "  Result := VarToStr(D.Execute(0)) + ' ' + VarToStr(ForceCurrentDirectory);\n"
      "  ForceCurrentDirectory := False; D.Free;\n"
      "end.\n";
  // The first run only establishes a last folder; where it starts depends on what came before, so
  // starts[0] is not checked. The second run, still False, has to start in parts. The third, with
  // True, has to start in the current folder although parts was chosen last.
  for (const char* force : {"False", "False", "True"}) {
    choose();
    EXPECT_EQ(RunText(QString::fromLatin1(source).arg(QLatin1String(force))),
              QStringLiteral("True %1").arg(QLatin1String(force)));
  }
  // An ASSERT, because the lines below index the list and must not run if a dialog was missed.
  ASSERT_EQ(starts.size(), 3);
  EXPECT_EQ(starts[1].toStdString(), parts.toStdString()) << "where the last one chose";
  EXPECT_EQ(starts[2].toStdString(), QDir::currentPath().toStdString());
}

// A script's OnButtonClicked hears the answer while the dialog is up; refusing the first keeps
// it open, whether a button or Escape gave it.
TEST(DialogsLibrary, AScriptsButtonHandlerKeepsTheTaskDialogOpen) {
  test::TQtDialogsInUse qt;
  // One way for the user to answer, and the log expected when the same answer is given twice.
  struct TWay {
    const char* Name;
    std::function<void(QDialog*)> Answer;
    const char* Expected;
  };
  // The script lets the dialog close only when Tries is above 1. The first answer makes Tries 1
  // and is refused, the second makes it 2 and is accepted. Retry therefore logs "4;4;" and ends
  // with 4, and Escape logs "2;2;" and ends with 2. The script leaves Flags as created, and the
  // Escape row relies on that.
  const TWay ways[] = {
      {"Retry",
       [](QDialog* d) {
         QTest::mouseClick(ButtonCaptioned(d, QStringLiteral("&Retry")), Qt::LeftButton);
       },
       "4;4; 4"},
      {"Escape", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, "2;2; 2"},
  };
  for (const TWay& way : ways) {
    SCOPED_TRACE(way.Name);
    bool upAfterRefusal = false;
    // Gives the same answer twice within one call of the watcher, with a look at the dialog in
    // between.
    test::WatchModalDialog([&](QDialog* d) {
      way.Answer(d);
      // Lets pending events run, so that a dialog about to close has done so before its visibility
      // is read.
      QCoreApplication::processEvents();
      upAfterRefusal = d->isVisible();
      // The second answer goes only to a dialog that is still up. If the first one closed it, the
      // check after the script reports that.
      if (upAfterRefusal) way.Answer(d);
      return true;
    });
    EXPECT_EQ(RunText(QStringLiteral(
                          "uses Dialogs, SysUtils;\n"
                          "var D, Log, Tries;\n"
                          "procedure Clicked(Sender; ModalResult; var CanClose);\n"
                          "begin Log := Log + IntToStr(ModalResult) + ';'; Tries := Tries + 1;\n"
                          "  CanClose := Tries > 1; end;\n"
                          "begin Log := ''; Tries := 0; D := TTaskDialog.Create(nil);\n"
                          "  D.Text := 'Rewrite the feed rates?';\n"
                          "  D.CommonButtons := (1 shl tcbOk) or (1 shl tcbRetry);\n"
                          "  D.OnButtonClicked := 'Clicked'; D.Execute;\n"
                          "  Result := Log + ' ' + IntToStr(D.ModalResult); D.Free;\n"
                          "end.\n"))
                  .toStdString(),
              way.Expected);
    EXPECT_TRUE(upAfterRefusal);
  }
}

// Escape and the window's close button end the dialog with mrCancel only with
// tfAllowDialogCancellation (or a Cancel button); otherwise the user must answer OK.
TEST(DialogsLibrary, AScriptsTaskDialogCancelsOnlyWithItsFlag) {
  test::TQtDialogsInUse qt;
  struct TCancelCase {
    const char* Flags;
    bool ByEscape;
    const char* Expected;
  };
  // Both ways of cancelling are tried with and without the flag. With it the result is mrCancel
  // (2). With Flags at 0 the attempt has no effect and the watcher's click on OK gives mrOk (1).
  const TCancelCase cases[] = {
      {"1 shl tfAllowDialogCancellation", true, "2"},
      {"1 shl tfAllowDialogCancellation", false, "2"},
      {"0", true, "1"},
      {"0", false, "1"},
  };
  for (const TCancelCase& c : cases) {
    SCOPED_TRACE(std::string(c.Flags) + (c.ByEscape ? " Escape" : " close button"));
    bool stayed = false;
    // Tries to cancel first and falls back on OK, since a dialog that rightly stays open would
    // otherwise block the script for good.
    test::WatchModalDialog([&](QDialog* d) {
      if (c.ByEscape) QTest::keyClick(d, Qt::Key_Escape);
      else d->close();
      QCoreApplication::processEvents();
      stayed = d->isVisible();
      if (stayed) QTest::mouseClick(ButtonCaptioned(d, QStringLiteral("OK")), Qt::LeftButton);
      return true;
    });
    // Flags is assigned here, not extended with or, so that the value 0 really removes whatever
    // the dialog had when it was created.
    EXPECT_EQ(RunText(QStringLiteral("uses Dialogs, SysUtils;\n"
                                     "var D;\n"
                                     "begin D := TTaskDialog.Create(nil); D.Text := 'Filtering';\n"
                                     "  D.Flags := %1; D.CommonButtons := 1 shl tcbOk;\n"
                                     "  D.Execute; Result := IntToStr(D.ModalResult); D.Free;\n"
                                     "end.\n")
                          .arg(QLatin1String(c.Flags)))
                  .toStdString(),
              c.Expected);
    // The dialog has to have stayed exactly in the rows that end with OK, so a result of 1 cannot
    // come from a dialog that closed on the first attempt.
    EXPECT_EQ(stayed, std::string(c.Expected) == "1");
  }
}

// With tfPositionRelativeToWindow the dialog stands over the active form; without it in the
// middle of the screen.
TEST(DialogsLibrary, AScriptsTaskDialogStandsWhereItsFlagsSay) {
  test::TQtDialogsInUse qt;
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  TForm form(nullptr, 0);
  // Near the top left corner of the free area, so that the middle of the form and the middle of
  // the screen lie apart and the two placements can be told from each other.
  form.SetBounds(area.left() + 30, area.top() + 30, 440, 300);
  form.Show();
  // Measured with the frame, as the dialog is below, so that title bars and borders count on both
  // sides.
  const QPoint formMiddle = form.Widget()->frameGeometry().center();
  for (const char* flags : {"0", "1 shl tfPositionRelativeToWindow"}) {
    SCOPED_TRACE(flags);
    form.Widget()->activateWindow();
    // A window becomes active only after the window system has answered, and the dialog goes by
    // the form that is active when it opens. Without the wait it could open before there is one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
    QPoint middle;
    test::WatchModalDialog([&](QDialog* d) {
      // Read before the rejection, while the dialog still stands where it was placed.
      middle = d->frameGeometry().center();
      d->reject();
      return true;
    });
    // The flags are added to those the dialog already has; "0" adds nothing and so shows the
    // placement without the flag.
    RunText(QStringLiteral("uses Dialogs;\n"
                           "var D;\n"
                           "begin D := TTaskDialog.Create(nil); D.Text := 'Run the filter?';\n"
                           "  D.Flags := D.Flags or (%1); D.Execute; D.Free;\n"
                           "end.\n")
                .arg(QLatin1String(flags)));
    const QPoint expected = QLatin1String(flags) == QLatin1String("0") ? area.center() : formMiddle;
    // Allows four pixels, counted as horizontal plus vertical distance, for the rounding when
    // sizes are halved: an offset of 2 and 2 passes, 3 and 2 does not.
    EXPECT_LE((middle - expected).manhattanLength(), 4)
        << middle.x() << "," << middle.y() << " instead of " << expected.x() << "," << expected.y();
  }
}

// The marquee the script asked for moves a step at each tick of a timer that ticks every
// MarqueeSpeed ms; the shield shows as the main icon and on the button that needs elevation.
TEST(DialogsLibrary, AScriptsTaskDialogShowsItsMarqueeAndShields) {
  test::TQtDialogsInUse qt;
  int interval = -1;
  std::pair<int, int> steps;
  // shieldOnOther starts as true because false is the answer wanted; a watcher that never ran
  // would otherwise pass that check.
  bool shieldIcon = false, shieldButton = false, shieldOnOther = true;
  test::WatchModalDialog([&](QDialog* d) {
    auto* bar = Part<QProgressBar>(d, "progressBar");
    // Without a timer the interval stays -1 and the comparison with 70 fails, instead of a null
    // pointer being followed.
    if (QTimer* timer = test::MarqueeTimer(bar)) interval = timer->interval();
    steps = test::MarqueeSteps(bar);
    // The widgets are drawn into images and searched for the shield, so the check is of what
    // appears on the screen and not of a property.
    shieldIcon = test::ShowsShield(Part<QLabel>(d, "mainIcon")->grab().toImage());
    shieldButton =
        test::ShowsShield(ButtonCaptioned(d, QStringLiteral("Install"))->grab().toImage());
    shieldOnOther =
        test::ShowsShield(ButtonCaptioned(d, QStringLiteral("Later"))->grab().toImage());
    d->reject();
    return true;
  });
  // The script's result is of no interest here; the readings are made by the watcher. The Install
  // button is created directly on D.Buttons and Later through Add, and the watcher has to find
  // both in the dialog.
  RunText(
      QStringLiteral("uses Dialogs;\n"
                     "var D, B;\n"
                     "begin D := TTaskDialog.Create(nil); D.Text := 'Installing the post';\n"
                     "  D.Flags := D.Flags or (1 shl tfShowMarqueeProgressBar);\n"
                     "  D.ProgressBar.MarqueeSpeed := 70; D.MainIcon := tdiShield;\n"
                     "  B := TTaskDialogButtonItem.Create(D.Buttons); B.Caption := 'Install';\n"
                     "  B.ElevationRequired := True;\n"
                     "  D.Buttons.Add.Caption := 'Later';\n"
                     "  D.Execute; D.Free;\n"
                     "end.\n"));
  EXPECT_EQ(interval, 70);
  // Has to hold for the next check to mean anything, since with a first figure of 0 a second of 0
  // would satisfy it too.
  EXPECT_GT(steps.first, 0);
  EXPECT_EQ(steps.second, 4 * steps.first);
  EXPECT_TRUE(shieldIcon);
  EXPECT_TRUE(shieldButton);
  EXPECT_FALSE(shieldOnOther);
}

// A script's handlers of the dialog's other events run while it is up, and what they set
// shows at once.
TEST(DialogsLibrary, AScriptsTaskDialogEventsRunWhileItIsUp) {
  test::TQtDialogsInUse qt;
  String textAtStart, textAfterRadio;
  test::WatchModalDialog([&](QDialog* d) {
    auto* text = Part<QLabel>(d, "text");
    // The script starts with this text and its OnDialogCreated routine replaces it. While it still
    // shows, that routine has not taken effect, so the watcher asks to be called again.
    if (text->text() == QStringLiteral("Which programs?")) return false;
    textAtStart = text->text();
    const auto radios = d->findChildren<QRadioButton*>();
    // Guards the index below: until both radio buttons exist there is nothing to click.
    if (radios.size() < 2) return false;
    // Clicks 6 pixels from the left edge at half height, on the indicator. The middle of a button
    // stretched wider than its caption may lie outside the part that takes clicks.
    QTest::mouseClick(radios[1], Qt::LeftButton, {}, QPoint(6, radios[1]->height() / 2));
    // Read straight after the click from the same label, which shows that the text set by the
    // script's routine appears at once, without the dialog being opened again.
    textAfterRadio = text->text();
    auto* verification = Part<QCheckBox>(d, "verification");
    QTest::mouseClick(verification, Qt::LeftButton, {}, QPoint(6, verification->height() / 2));
    QTest::mouseClick(ButtonCaptioned(d, QStringLiteral("OK")), Qt::LeftButton);
    return true;
  });
  // The log holds the caption of the second radio button, then 1: the routine shifts the bit for
  // the checked verification box down to the lowest place and masks it, so a ticked box gives 1
  // and an empty one 0.
  EXPECT_EQ(
      RunText(QStringLiteral(
                  "uses Dialogs, SysUtils;\n"
                  "var D, Log;\n"
                  "procedure Created(Sender); begin D.Text := 'Pick one'; end;\n"
                  "procedure Radio(Sender);\n"
                  "begin Log := Log + D.RadioButton.TextWStr + ';';\n"
                  "  D.Text := 'Picked ' + D.RadioButton.TextWStr; end;\n"
                  "procedure Verified(Sender);\n"
                  "begin Log := Log + IntToStr((D.Flags shr tfVerificationFlagChecked) and 1)"
                  " + ';'; end;\n"
                  "begin Log := ''; D := TTaskDialog.Create(nil); D.Text := 'Which programs?';\n"
                  "  D.VerificationText := 'Do not ask again';\n"
                  "  D.RadioButtons.Add.Caption := 'This one';\n"
                  "  D.RadioButtons.Add.Caption := 'All of the folder';\n"
                  "  D.OnDialogCreated := 'Created'; D.OnRadioButtonClicked := 'Radio';\n"
                  "  D.OnVerificationClicked := 'Verified';\n"
                  "  D.Execute; Result := Log; D.Free;\n"
                  "end.\n"))
          .toStdString(),
      "All of the folder;1;");
  EXPECT_EQ(textAtStart, QStringLiteral("Pick one"));
  EXPECT_EQ(textAfterRadio, QStringLiteral("Picked All of the folder"));
}

// A script's timer changes the dialog while it is up: new common buttons, a button's result,
// the expand button's and the verification box's first texts, the main icon loaded into the
// dialog's own, and the button Enter answers with.
TEST(DialogsLibrary, AScriptsTimerChangesTheTaskDialogWhileItIsUp) {
  test::TQtDialogsInUse qt;
  QTemporaryDir dir;
  const String iconFile = QDir(dir.path()).filePath(QStringLiteral("red.ico"));
  // The icon is made on the spot in a single colour that can be recognised again by one pixel.
  QImage red(32, 32, QImage::Format_ARGB32);
  red.fill(QColor(200, 0, 0));
  ASSERT_TRUE(red.save(iconFile, "ICO"));
  QStringList captions;
  String expandCaption, verification, focused;
  QColor iconMiddle;
  test::WatchModalDialog([&](QDialog* d) {
    // The script creates its dialog without a verification text and sets one in its first tick, so
    // the appearance of the box tells that the tick has run. A plain findChild is used because the
    // box is expected to be missing at first.
    if (!d->findChild<QCheckBox*>(QStringLiteral("verification"))) return false;
    for (QPushButton* button : d->findChildren<QPushButton*>())
      if (button->isVisible()) captions << button->text();
    expandCaption = Part<QToolButton>(d, "expandButton")->text();
    verification = Part<QCheckBox>(d, "verification")->text();
    const QImage icon = Part<QLabel>(d, "mainIcon")->pixmap().toImage();
    // The middle pixel is enough, as the whole icon has one colour, and it stays clear of any
    // softened edge from scaling.
    iconMiddle = icon.pixelColor(icon.width() / 2, icon.height() / 2);
    auto* focus = qobject_cast<QPushButton*>(QApplication::focusWidget());
    focused = focus ? focus->text() : String();
    // Return goes to whichever widget has the focus, so the script's result also proves that
    // assigning D.Button moved the focus to Rewrite.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    return true;
  });
  // Ticks lets only the first tick make the changes; later ones leave at once, so they cannot
  // rebuild the dialog while the watcher reads it. Rewrite is given ModalResult 4 in that tick,
  // and the answer "4 Rewrite" shows that the new value is used and not the one the button had
  // when the dialog opened.
  EXPECT_EQ(RunText(QStringLiteral(
                        "uses Dialogs, Graphics, SysUtils;\n"
                        "var D, Ticks;\n"
                        "procedure Tick(Sender; TickCount; var Reset);\n"
                        "begin Ticks := Ticks + 1; if Ticks > 1 then Exit;\n"
                        "  D.CommonButtons := (1 shl tcbYes) or (1 shl tcbClose);\n"
                        "  D.Buttons[1].ModalResult := 4;\n"
                        "  D.ExpandedText := 'N120 moves Z to -80.';\n"
                        "  D.VerificationText := 'Do not ask again';\n"
                        "  D.CustomMainIcon.LoadFromFile('%1');\n"
                        "  D.Button := D.Buttons[1]; end;\n"
                        "begin Ticks := 0; D := TTaskDialog.Create(nil); D.Text := 'Rewrite?';\n"
                        "  D.Flags := (1 shl tfCallbackTimer) or (1 shl tfUseHiconMain);\n"
                        "  D.CommonButtons := 1 shl tcbOk;\n"
                        "  D.Buttons.Add.Caption := 'Keep'; D.Buttons.Add.Caption := 'Rewrite';\n"
                        "  D.OnTimer := 'Tick'; D.Execute;\n"
                        "  Result := IntToStr(D.ModalResult) + ' ' + D.Button.TextWStr; D.Free;\n"
                        "end.\n")
                        .arg(iconFile))
                .toStdString(),
            "4 Rewrite");
  // The script's own buttons come first, in the order added, followed by the new common ones. The
  // OK button of the start is gone.
  EXPECT_EQ(captions, (QStringList{"Keep", "Rewrite", "&Yes", "&Close"}));
  // The script sets no ExpandButtonCaption, so this is the caption the dialog supplies itself once
  // there is a text to expand.
  EXPECT_EQ(expandCaption, QStringLiteral("See details"));
  EXPECT_EQ(verification, QStringLiteral("Do not ask again"));
  EXPECT_EQ(iconMiddle, QColor(200, 0, 0));
  EXPECT_EQ(focused, QStringLiteral("Rewrite"));
}

}  // namespace
}  // namespace orv
