// Page set-up, task and file dialogs answered by a scripted dialog provider, and the task
// dialog asked as a message box by a provider that has none of its own.

#include "platform/classes/strings.h"
#include "platform/gui/dialogs_task.h"
#include "platform/gui/forms.h"
#include "platform/gui/images.h"
#include "platform/gui/printers.h"
#include "platform/rtl/scope_guard.h"
#include "tests/case_names.h"
#include "tests/gui/qt_dialogs_watch.h"
#include "tests/gui/scripted_dialogs_fixture.h"
#include "tests/gui/task_dialog_probes.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCommandLinkButton>
#include <QLabel>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

using namespace orv;

namespace {

// Checks the dialog components from both ends. The first tests run Execute against a scripted
// provider, which receives the request the component filled in, edits it as a user would and hands
// it back to be read. The later ones put a real Qt dialog on the screen: a callback given to
// test::WatchModalDialog before Execute finds the widgets by object name, works them, and closes
// the dialog so that the blocking Execute returns. Tables of cases hold small functions for the
// steps before, during and after showing, and one parameterised test runs each table. Tests that
// replace a provider, printer layout or application handler put it back.
class TaskDialogs : public test::ScriptedDialogsFixture {};

// Receives events from both kinds of dialog. It has to outlive the dialog's last Execute in a
// test, since the handlers are bound to its address.
struct TClickLog : TObject {
  std::vector<TModalResult> Clicked;
  // The bool is left as it came, so this handler only records and the answer stands.
  void ButtonClicked(TObject*, TModalResult Result, bool&) { Clicked.push_back(Result); }
  bool Allow = true;
  // Overwrites CanClose with Allow each time, so one log can first accept and later refuse a file
  // choice.
  void FileOk(TObject*, bool& CanClose) { CanClose = Allow; }
};

TEST_F(TaskDialogs, PageSetupTakesTheMarginsChosenAndKeepsTheMinimum) {
  TPageSetupDialog dialog;
  dialog.SetMarginLeft(10000);
  dialog.SetMinMarginTop(15000);
  // The least top margin counts only because this option is on. The left one has no minimum set,
  // so the same run shows one margin raised and one taken as chosen.
  dialog.SetOptions(TPageSetupDialogOptions{psoMinMargins});
  // The function plays the user: it sees the request as the dialog filled it and changes it in
  // place. Here the top margin goes to 5000, below the minimum of 15000, so 15000 comes back; the
  // left one goes to 20000 and stays.
  Script().AnswerPageSetup([](TPageSetupRequest& r) {
    EXPECT_EQ(r.MarginLeft, 10000);
    r.MarginLeft = 20000;
    r.MarginTop = 5000;
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.MarginLeft(), 20000);
  EXPECT_EQ(dialog.MarginTop(), 15000) << "raised to the minimum";
  // False as the second argument answers as a cancelled dialog. The margins of the run before must
  // survive it, so the left one is still 20000 below.
  Script().AnswerPageSetup(nullptr, false);
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.MarginLeft(), 20000);
}

// psoDefaultMinMargins keeps the margins chosen no less than the printer's least ones;
// psoMinMargins keeps them no less than the dialog's own.
TEST_F(TaskDialogs, PageSetupKeepsThePrintersMinimumMarginsWithDefaultMinMargins) {
  // This is the printer's own device, not a copy, so a layout set on it stays in force for
  // whatever runs afterwards unless it is put back.
  QPagedPaintDevice* printer = Printer()->PageDevice();
  ASSERT_TRUE(printer);
  const QPageLayout before = printer->pageLayout();
  // Runs on each way out from here: the normal end, the skip below and a failed ASSERT in the
  // loop, which returns from the test at once.
  auto restore = ScopeExit([&] { printer->setPageLayout(before); });
  QPageLayout layout = before;
  // The unit comes first because QPageLayout reads margins in its current unit. Set after them, it
  // would convert numbers that had been taken in another unit.
  layout.setUnits(QPageLayout::Millimeter);
  layout.setMinimumMargins(QMarginsF(4, 6, 8, 10));
  layout.setMargins(QMarginsF(20, 20, 20, 20));
  // The layout is a value; nothing reaches the printer until it is set back on the device.
  printer->setPageLayout(layout);
  // Read back from the device rather than from the local layout, since a device may drop the least
  // margins. Without them the first case could not give its 4000 to 10000.
  if (printer->pageLayout().minimumMargins().isNull())
    GTEST_SKIP() << "the printer keeps no least margins";
  struct TCase {
    const char* Name;
    TPageSetupDialogOptions Options;
    // The margins expected after all four were chosen as 0. They are in thousandths of a
    // millimetre: the printer's 4 mm on the left is 4000 here.
    int Left, Top, Right, Bottom;
  };
  // The printer's four margins all differ, so a mixed-up edge would show. The dialog's own minimum
  // is 1000 in each case but takes effect only in the last one, where it also wins over the
  // printer's.
  const TCase cases[] = {
      {"the printer's", {psoDefaultMinMargins}, 4000, 6000, 8000, 10000},
      {"none", {}, 0, 0, 0, 0},
      {"the dialog's", {psoDefaultMinMargins, psoMinMargins}, 1000, 1000, 1000, 1000},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPageSetupDialog dialog;
    dialog.SetOptions(c.Options);
    // The four setters share one signature, so they are called through member pointers. They run
    // in each case, also where psoMinMargins is off, to show that the values alone do nothing.
    for (auto set : {&TPageSetupDialog::SetMinMarginLeft, &TPageSetupDialog::SetMinMarginTop,
                     &TPageSetupDialog::SetMinMarginRight, &TPageSetupDialog::SetMinMarginBottom})
      (dialog.*set)(1000);
    // Zero lies below each minimum in the table, so whatever comes back was put there by the rule
    // under test and not by the user.
    Script().AnswerPageSetup([](TPageSetupRequest& r) {
      r.MarginLeft = r.MarginTop = r.MarginRight = r.MarginBottom = 0;
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.MarginLeft(), c.Left);
    EXPECT_EQ(dialog.MarginTop(), c.Top);
    EXPECT_EQ(dialog.MarginRight(), c.Right);
    EXPECT_EQ(dialog.MarginBottom(), c.Bottom);
  }
}

// Follows one answer through the component: captions and results go out in the request, numbers
// come back, and Execute turns the numbers into items, flags and an event.
TEST_F(TaskDialogs, ATaskDialogReportsTheButtonRadioAndVerificationChosen) {
  TTaskDialog dialog(nullptr);
  dialog.SetTitle(QStringLiteral("Overwrite"));
  dialog.SetText(QStringLiteral("The output file exists."));
  dialog.SetVerificationText(QStringLiteral("Do not ask again"));
  auto* keep = static_cast<TTaskDialogButtonItem*>(dialog.Buttons()->Add());
  keep->SetCaption(QStringLiteral("Keep both"));
  keep->SetModalResult(mrAll);
  // This button gets no result of its own, so it answers 100 plus its index. It stands second, at
  // index 1, which makes 101; the mrAll of the first button does not shift the count.
  dialog.Buttons()->Add()->SetCaption(QStringLiteral("Replace"));
  dialog.RadioButtons()->Add()->SetCaption(QStringLiteral("This file"));
  dialog.RadioButtons()->Add()->SetCaption(QStringLiteral("All files"));
  TClickLog log;
  dialog.OnButtonClicked = Bind<&TClickLog::ButtonClicked>(&log);
  Script().AnswerTask([](TTaskRequest& r) {
    EXPECT_EQ(r.Buttons, (QStringList{"Keep both", "Replace"}));
    EXPECT_EQ(r.ButtonResults, (QList<int>{mrAll, 101}));
    // No common buttons were set, so these are the dialog's defaults: bit 0 stands for Ok and bit
    // 3 for Cancel.
    EXPECT_EQ(r.CommonButtons, 0b1001) << "Ok and Cancel";
    EXPECT_EQ(r.DefaultRadio, 0);
    // The three answers are plain values. 101 is the number listed for "Replace" above, and Radio
    // is an index, so 1 means "All files".
    r.ModalResult = 101;
    r.Radio = 1;
    r.VerificationChecked = true;
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.ModalResult(), 101);
  // An ASSERT, since the next line goes through the pointer and a common button would leave it
  // null.
  ASSERT_NE(dialog.Button(), nullptr);
  EXPECT_EQ(dialog.Button()->Caption(), QStringLiteral("Replace"));
  EXPECT_EQ(dialog.RadioButton()->Caption(), QStringLiteral("All files"));
  // The user's tick comes back as a flag of the dialog, the same flag that would tick the box
  // beforehand.
  EXPECT_TRUE(dialog.Flags().Contains(tfVerificationFlagChecked));
  // Compared as a whole list, so a second report of the same click would fail too.
  EXPECT_EQ(log.Clicked, std::vector<TModalResult>{101});
  EXPECT_EQ(Script().Log().back(), QStringLiteral("task: Overwrite: The output file exists."));
}

// A provider with only message boxes: the task dialog asks one.
class TMessageOnly : public TScriptedDialogs {
public:
  // Steps over the override in TScriptedDialogs and calls the base provider's version, which asks
  // through a message box. That box is then answered by the script, as this class still inherits
  // the scripted messages.
  void TaskDialog(TTaskRequest& Request) override { TDialogProvider::TaskDialog(Request); }
};

// Uses no fixture, as it installs a provider of its own and must put the former one back itself.
TEST(TaskDialogFallback, AProviderWithoutTaskDialogsAsksAMessageBox) {
  auto provider = std::make_unique<TMessageOnly>();
  // Taken before the move below empties the unique_ptr. It stays usable while the provider is
  // installed, so nothing may use it after the last line of the test.
  TMessageOnly* script = provider.get();
  auto previous = SetDialogProvider(std::move(provider));
  // The answer has to be queued before Execute, which asks for it while it runs.
  script->AnswerMessage(mrCancel);
  TTaskDialog dialog(nullptr);
  dialog.SetCaption(QStringLiteral("Run"));
  dialog.SetText(QStringLiteral("Start the filter?"));
  dialog.Execute();
  EXPECT_EQ(dialog.ModalResult(), mrCancel);
  // Ok and Cancel are the dialog's default common buttons, so the test also shows that they are
  // carried over into the message box's own set.
  EXPECT_TRUE(script->LastMessage().Buttons.Contains(mbOK));
  EXPECT_TRUE(script->LastMessage().Buttons.Contains(mbCancel));
  EXPECT_EQ(script->LastMessage().Caption, QStringLiteral("Run"));
  // Later tests in the same process need the former provider, and script is not to be used from
  // here on.
  SetDialogProvider(std::move(previous));
}

// Runs one open dialog twice, first accepted and then refused by the handler, and a save dialog
// that is cancelled.
TEST_F(TaskDialogs, FileDialogsPassTheirTypesAndMayRefuseTheChoice) {
  TFileOpenDialog dialog(nullptr);
  TFileTypeItem* nc = dialog.FileTypes()->Add();
  nc->SetDisplayName(QStringLiteral("NC programs"));
  // Several masks of one type are parted by semicolons. They stay together in the filter, where
  // bars part names from masks and one type from the next.
  nc->SetFileMask(QStringLiteral("*.nc;*.tap"));
  TFileTypeItem* all = dialog.FileTypes()->Add();
  all->SetDisplayName(QStringLiteral("All files"));
  all->SetFileMask(QStringLiteral("*.*"));
  dialog.SetOptions(TFileDialogOptions{fdoAllowMultiSelect});
  // Two files for one dialog: FileName gives the first of them, and Files holds both.
  Script().AnswerFile({QStringLiteral("/nc/a.nc"), QStringLiteral("/nc/b.nc")});
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(Script().LastFile().Filter, QStringLiteral("NC programs|*.nc;*.tap|All files|*.*"));
  EXPECT_TRUE(Script().LastFile().Options.Contains(ofAllowMultiSelect));
  EXPECT_EQ(dialog.FileName(), QStringLiteral("/nc/a.nc"));
  EXPECT_EQ(dialog.Files()->Count(), 2);
  TClickLog log;
  // Set before the handler is bound, and the handler is bound only after the first run, so that
  // run could not be refused.
  log.Allow = false;
  dialog.OnFileOkClick = Bind<&TClickLog::FileOk>(&log);
  Script().AnswerFile({QStringLiteral("/nc/c.nc")});
  // The user did choose a file, but the handler turned it down, so Execute reports False and the
  // file name from the run before stays instead of c.nc.
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), QStringLiteral("/nc/a.nc"));
  TFileSaveDialog save(nullptr);
  Script().AnswerFile({}, false);
  EXPECT_FALSE(save.Execute());
  // The request is recorded even when the answer is a cancel, so it can still be seen that a save
  // dialog was asked for.
  EXPECT_TRUE(Script().LastFile().Save);
}

// ---- the task dialog on the screen ----

// An icon of one colour, as a script loads one.
void FillIcon(TIcon* AIcon, int ASize, QColor AColor) {
  QImage image(ASize, ASize, QImage::Format_ARGB32);
  image.fill(AColor);
  // Changes the icon object it is given. The cases that edit an icon while the dialog is up rely
  // on this, as no setter of the dialog is called.
  AIcon->SetImage(image);
}

// The colour in the middle of the label's picture as it is drawn.
QColor MiddleOfPicture(QLabel* ALabel) {
  const QImage shown = ALabel->pixmap().toImage();
  // Measured on the image itself rather than the label, so neither the label's size nor the
  // screen's scale moves the point that is read.
  return shown.pixelColor(shown.width() / 2, shown.height() / 2);
}

// The captions of the push buttons the dialog shows, from left to right.
QStringList ButtonCaptions(QDialog* ADialog) {
  QList<QPushButton*> buttons;
  // The dialog can hold hidden buttons, which do not count. Command links are push buttons too in
  // Qt and would be listed if shown.
  for (QPushButton* button : ADialog->findChildren<QPushButton*>())
    if (button->isVisible()) buttons << button;
  // findChildren follows the tree of widgets, not the screen. Global positions are compared
  // because a plain x() counts from each button's own parent.
  std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) {
    return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
  });
  QStringList captions;
  // The text is taken as it stands, with the ampersand that marks a mnemonic: "&Yes", not "Yes".
  for (QPushButton* button : buttons) captions << button->text();
  return captions;
}

// A member of the task dialog set before Execute, and what the dialog on the screen shows.
struct TTaskShowCase {
  // Also serves to name the test, so it has to be unique in its table and free of spaces.
  const char* Name;
  // Runs on the component before Execute, when there is no window yet.
  std::function<void(TTaskDialog&)> Set;
  // Runs inside Execute, on the window itself. An ASSERT in it leaves only the check; the test
  // goes on and still closes the dialog.
  std::function<void(QDialog*)> Check;
};
ORV_CASE_PRINTS_ITS_NAME(TTaskShowCase)

TTaskDialogButtonItem* AddButton(TTaskDialog& ADialog, const char* ACaption) {
  // The cast lets callers go on to SetElevationRequired and SetCommandLinkHint, which the other
  // cases likewise reach through this type.
  auto* item = static_cast<TTaskDialogButtonItem*>(ADialog.Buttons()->Add());
  item->SetCaption(QString::fromUtf8(ACaption));
  return item;
}

// The names given to test::Part are the object names of the widgets in the Qt dialog, so renaming
// a widget there means changing the cases here.
const TTaskShowCase TaskShowCases[] = {
    {"FooterText",
     [](TTaskDialog& d) { d.SetFooterText(QStringLiteral("Written to /tmp/out.nc")); },
     [](QDialog* d) {
       auto* footer = test::Part<QLabel>(d, "footerText");
       EXPECT_TRUE(footer->isVisible());
       EXPECT_EQ(footer->text(), QStringLiteral("Written to /tmp/out.nc"));
       // The icon's label is there but hidden, since a footer text alone brings no icon.
       EXPECT_FALSE(test::Part<QLabel>(d, "footerIcon")->isVisible());
     }},
    {"FooterIcon",
     [](TTaskDialog& d) {
       d.SetFooterText(QStringLiteral("Check the feed rates"));
       d.SetFooterIcon(tdiWarning);
     },
     [](QDialog* d) {
       auto* icon = test::Part<QLabel>(d, "footerIcon");
       EXPECT_TRUE(icon->isVisible());
       EXPECT_EQ(icon->pixmap().size(), QSize(16, 16));
     }},
    // Buttons wider than the text leave the footer's text beside its icon.
    {"FooterTextBesideItsIcon",
     [](TTaskDialog& d) {
       // Four buttons make the band wider than the short text. The dialog then has width to spare,
       // and the check is that none of it lands between the icon and the text.
       for (const char* caption : {"Later", "Preview", "Install the post", "Keep it local"})
         AddButton(d, caption);
       d.SetFooterText(QStringLiteral("Output: /tmp/out.nc"));
       d.SetFooterIcon(tdiInformation);
     },
     [](QDialog* d) {
       // The picture is drawn at the label's left, however wide the label.
       auto* icon = test::Part<QLabel>(d, "footerIcon");
       const int pictureEnd = icon->x() + icon->pixmap().width();
       // A limit and not an exact gap, as the spacing depends on the style: the text starts at
       // most 12 pixels after the picture ends.
       EXPECT_LE(test::Part<QLabel>(d, "footerText")->x() - pictureEnd, 12);
     }},
    {"TextBesideItsIconUnderAWideButtonBand",
     [](TTaskDialog& d) {
       for (const char* caption : {"Later", "Preview", "Install the post", "Keep it local"})
         AddButton(d, caption);
       // Four common buttons join the four custom ones, so the band is far wider than the title
       // and text set by the test.
       d.SetCommonButtons({tcbOk, tcbYes, tcbNo, tcbCancel});
     },
     [](QDialog* d) {
       auto* icon = test::Part<QLabel>(d, "mainIcon");
       const int pictureEnd = icon->x() + icon->pixmap().width();
       EXPECT_LE(test::Part<QLabel>(d, "title")->x() - pictureEnd, 12);
       EXPECT_LE(test::Part<QLabel>(d, "text")->x() - pictureEnd, 12);
     }},
    {"CustomMainIcon",
     [](TTaskDialog& d) {
       // Larger than the 32 pixels it is shown at, so the case covers the scaling as well. One
       // plain colour keeps the middle pixel exact after it.
       FillIcon(d.CustomMainIcon(), 48, QColor(0, 160, 0));
       // Added to the flags already there, as in the other cases, so that only the one under test
       // changes. It selects the custom icon in place of the standard one.
       d.SetFlags(d.Flags() + TTaskDialogFlags{tfUseHiconMain});
     },
     [](QDialog* d) {
       auto* icon = test::Part<QLabel>(d, "mainIcon");
       EXPECT_TRUE(icon->isVisible());
       EXPECT_EQ(icon->pixmap().size(), QSize(32, 32));
       EXPECT_EQ(MiddleOfPicture(icon), QColor(0, 160, 0));
     }},
    {"CustomFooterIcon",
     [](TTaskDialog& d) {
       d.SetFooterText(QStringLiteral("Done"));
       FillIcon(d.CustomFooterIcon(), 16, QColor(200, 0, 0));
       d.SetFlags(d.Flags() + TTaskDialogFlags{tfUseHiconFooter});
     },
     [](QDialog* d) {
       auto* icon = test::Part<QLabel>(d, "footerIcon");
       EXPECT_TRUE(icon->isVisible());
       EXPECT_EQ(MiddleOfPicture(icon), QColor(200, 0, 0));
     }},
    {"ProgressBar",
     [](TTaskDialog& d) {
       d.SetFlags(d.Flags() + TTaskDialogFlags{tfShowProgressBar});
       // Minimum, maximum and position are three different numbers, with the position inside the
       // range, so a value sent to the wrong property would show.
       d.ProgressBar()->SetMin(10);
       d.ProgressBar()->SetMax(50);
       d.ProgressBar()->SetPosition(30);
     },
     [](QDialog* d) {
       auto* bar = test::Part<QProgressBar>(d, "progressBar");
       EXPECT_TRUE(bar->isVisible());
       EXPECT_EQ(bar->minimum(), 10);
       EXPECT_EQ(bar->maximum(), 50);
       EXPECT_EQ(bar->value(), 30);
     }},
    {"NoProgressBarWithoutItsFlag", [](TTaskDialog& d) { d.ProgressBar()->SetPosition(30); },
     [](QDialog* d) { EXPECT_FALSE(test::Part<QProgressBar>(d, "progressBar")->isVisible()); }},
    {"MarqueeProgressBar",
     [](TTaskDialog& d) { d.SetFlags(d.Flags() + TTaskDialogFlags{tfShowMarqueeProgressBar}); },
     [](QDialog* d) {
       auto* bar = test::Part<QProgressBar>(d, "progressBar");
       EXPECT_TRUE(bar->isVisible());
       QTimer* timer = test::MarqueeTimer(bar);
       // Must hold before the next lines use the timer.
       ASSERT_NE(timer, nullptr) << "a bar that moves by itself";
       EXPECT_TRUE(timer->isActive());
       EXPECT_EQ(timer->interval(), 30) << "the platform's pace when MarqueeSpeed is 0";
     }},
    {"NoMarqueeOnAPlainBar",
     [](TTaskDialog& d) { d.SetFlags(d.Flags() + TTaskDialogFlags{tfShowProgressBar}); },
     [](QDialog* d) {
       QTimer* timer = test::MarqueeTimer(test::Part<QProgressBar>(d, "progressBar"));
       // Either is right for a plain bar: it never had a timer, or it has one that stands still.
       EXPECT_TRUE(!timer || !timer->isActive());
     }},
    // The shield of an action that needs elevation: as an icon, and on the buttons that need it.
    {"ShieldMainIcon", [](TTaskDialog& d) { d.SetMainIcon(tdiShield); },
     [](QDialog* d) {
       auto* icon = test::Part<QLabel>(d, "mainIcon");
       EXPECT_TRUE(icon->isVisible());
       // The label is drawn into a picture and that is searched, so the test sees what the user
       // sees and not just which icon was set.
       EXPECT_TRUE(test::ShowsShield(icon->grab().toImage()));
     }},
    {"ShieldFooterIcon",
     [](TTaskDialog& d) {
       d.SetFooterText(QStringLiteral("Writes to /usr/share/nc"));
       d.SetFooterIcon(tdiShield);
     },
     [](QDialog* d) {
       EXPECT_TRUE(test::ShowsShield(test::Part<QLabel>(d, "footerIcon")->grab().toImage()));
     }},
    {"ElevationRequired",
     [](TTaskDialog& d) {
       AddButton(d, "Install the post")->SetElevationRequired(true);
       AddButton(d, "Keep it local");
     },
     [](QDialog* d) {
       QPushButton* install = test::ButtonCaptioned(d, QStringLiteral("Install the post"));
       EXPECT_TRUE(test::ShowsShield(install->grab().toImage()));
       // The other custom button and the common OK must stay without a shield. Otherwise a style
       // that put an icon on all buttons would pass.
       EXPECT_FALSE(test::ShowsShield(
           test::ButtonCaptioned(d, QStringLiteral("Keep it local"))->grab().toImage()));
       EXPECT_FALSE(
           test::ShowsShield(test::ButtonCaptioned(d, QStringLiteral("OK"))->grab().toImage()));
     }},
    {"ElevationRequiredOnACommandLink",
     [](TTaskDialog& d) {
       AddButton(d, "Install the post")->SetElevationRequired(true);
       d.SetFlags(d.Flags() + TTaskDialogFlags{tfUseCommandLinks});
     },
     [](QDialog* d) {
       auto* link = d->findChild<QCommandLinkButton*>();
       // findChild gives null if the button was made as an ordinary one, so a missing command link
       // ends the check here.
       ASSERT_NE(link, nullptr);
       EXPECT_TRUE(test::ShowsShield(link->grab().toImage()));
     }},
    // A bar stopped on an error is drawn red.
    {"ProgressBarInTheErrorState",
     [](TTaskDialog& d) {
       d.SetFlags(d.Flags() + TTaskDialogFlags{tfShowProgressBar});
       // Fills the bar, so that the middle pixel read below lies in the coloured part and not in
       // the empty groove.
       d.ProgressBar()->SetPosition(100);
       d.ProgressBar()->SetState(pbsErrorTask);
     },
     [](QDialog* d) {
       const QImage drawn = test::Part<QProgressBar>(d, "progressBar")->grab().toImage();
       const QColor middle = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
       // Bounds rather than one exact red, since styles shade the bar differently. The colour's
       // name is printed when it misses them.
       EXPECT_GT(middle.red(), 150) << middle.name().toStdString();
       EXPECT_LT(middle.green(), 110) << middle.name().toStdString();
     }},
    {"DefaultButton",
     [](TTaskDialog& d) {
       d.SetCommonButtons({tcbOk, tcbRetry, tcbCancel});
       d.SetDefaultButton(tcbRetry);
     },
     [](QDialog* d) {
       // The whole text is matched, mnemonic included: Retry carries an ampersand, OK does not.
       EXPECT_TRUE(test::ButtonCaptioned(d, QStringLiteral("&Retry"))->isDefault());
       EXPECT_FALSE(test::ButtonCaptioned(d, QStringLiteral("OK"))->isDefault());
     }},
    // A custom button marked Default wins over DefaultButton.
    {"ButtonItemDefault",
     [](TTaskDialog& d) {
       AddButton(d, "Keep");
       // No DefaultButton is set here, so what must step back is the dialog's usual default; OK is
       // checked for that below.
       AddButton(d, "Replace")->SetDefault(true);
     },
     [](QDialog* d) {
       EXPECT_TRUE(test::ButtonCaptioned(d, QStringLiteral("Replace"))->isDefault());
       EXPECT_FALSE(test::ButtonCaptioned(d, QStringLiteral("Keep"))->isDefault());
       EXPECT_FALSE(test::ButtonCaptioned(d, QStringLiteral("OK"))->isDefault());
     }},
    {"ButtonItemEnabled",
     [](TTaskDialog& d) {
       AddButton(d, "Keep")->SetEnabled(false);
       AddButton(d, "Replace");
     },
     [](QDialog* d) {
       EXPECT_FALSE(test::ButtonCaptioned(d, QStringLiteral("Keep"))->isEnabled());
       EXPECT_TRUE(test::ButtonCaptioned(d, QStringLiteral("Replace"))->isEnabled());
     }},
    {"RadioButtonItemEnabled",
     [](TTaskDialog& d) {
       d.RadioButtons()->Add()->SetCaption(QStringLiteral("This file"));
       d.RadioButtons()->Add()->SetCaption(QStringLiteral("All files"));
       d.RadioButtons()->Buttons(1)->SetEnabled(false);
     },
     [](QDialog* d) {
       const auto radios = d->findChildren<QRadioButton*>();
       // Guards the two index accesses that follow. The radio buttons are listed in the order they
       // were added.
       ASSERT_EQ(radios.size(), 2);
       EXPECT_TRUE(radios[0]->isEnabled());
       EXPECT_FALSE(radios[1]->isEnabled());
     }},
    {"ExpandButtonCaption",
     [](TTaskDialog& d) {
       d.SetExpandedText(QStringLiteral("G-code N120 moves below the table."));
       d.SetExpandButtonCaption(QStringLiteral("Why"));
     },
     [](QDialog* d) {
       auto* expand = test::Part<QToolButton>(d, "expandButton");
       EXPECT_TRUE(expand->isVisible());
       EXPECT_EQ(expand->text(), QStringLiteral("Why"));
       // The text is in the dialog from the start but hidden until the button is pressed, as
       // tfExpandedByDefault is not set.
       EXPECT_FALSE(test::Part<QLabel>(d, "expandedText")->isVisible());
     }},
    {"NoExpandButtonWithoutExpandedText",
     [](TTaskDialog& d) { d.SetExpandButtonCaption(QStringLiteral("Why")); },
     [](QDialog* d) {
       // Looked up directly because null is the expected result: without a text the button is
       // never made. A text taken away while the dialog is up leaves a hidden button instead.
       EXPECT_EQ(d->findChild<QToolButton*>(QStringLiteral("expandButton")), nullptr);
     }},
    {"ExpandedByDefault",
     [](TTaskDialog& d) {
       d.SetExpandedText(QStringLiteral("Details"));
       d.SetFlags(d.Flags() + TTaskDialogFlags{tfExpandedByDefault});
     },
     [](QDialog* d) {
       EXPECT_TRUE(test::Part<QLabel>(d, "expandedText")->isVisible());
       // The arrow and the caption both follow the state. Down and "Hide details" belong to the
       // open text; a closed one offers "See details".
       EXPECT_EQ(test::Part<QToolButton>(d, "expandButton")->arrowType(), Qt::DownArrow);
       EXPECT_EQ(test::Part<QToolButton>(d, "expandButton")->text(),
                 QStringLiteral("Hide details"));
     }},
    {"ExpandedTextInTheFooter",
     [](TTaskDialog& d) {
       d.SetExpandedText(QStringLiteral("Details"));
       // The first flag opens the text at once, so its place can be checked without a click; the
       // second moves it into the footer.
       d.SetFlags(d.Flags() + TTaskDialogFlags{tfExpandedByDefault, tfExpandFooterArea});
     },
     [](QDialog* d) {
       auto* expanded = test::Part<QLabel>(d, "expandedText");
       EXPECT_TRUE(expanded->isVisible());
       // Being visible would not tell the two places apart, so the check asks which widget the
       // label sits in.
       EXPECT_TRUE(test::Part<QWidget>(d, "footer")->isAncestorOf(expanded));
     }},
    {"CommandLinks",
     [](TTaskDialog& d) {
       AddButton(d, "Run the filter")->SetCommandLinkHint(QStringLiteral("Over O1001.nc"));
       d.SetFlags(d.Flags() + TTaskDialogFlags{tfUseCommandLinks});
     },
     [](QDialog* d) {
       auto* link = d->findChild<QCommandLinkButton*>();
       ASSERT_NE(link, nullptr);
       EXPECT_EQ(link->text(), QStringLiteral("Run the filter"));
       EXPECT_EQ(link->description(), QStringLiteral("Over O1001.nc"));
     }},
    {"RtlLayout", [](TTaskDialog& d) { d.SetFlags(d.Flags() + TTaskDialogFlags{tfRtlLayout}); },
     [](QDialog* d) {
       // The direction is asked for first; the positions after it show that the layout really
       // follows.
       EXPECT_EQ(d->layoutDirection(), Qt::RightToLeft);
       // The icon stands at the right, the text to its left.
       EXPECT_GT(test::Part<QLabel>(d, "mainIcon")->x(), test::Part<QLabel>(d, "text")->x());
     }},
    {"CanBeMinimized",
     [](TTaskDialog& d) { d.SetFlags(d.Flags() + TTaskDialogFlags{tfCanBeMinimized}); },
     [](QDialog* d) { EXPECT_TRUE(d->windowFlags() & Qt::WindowMinimizeButtonHint); }},
};

// Does not use the scripted fixture, whose provider would answer in place of the window these
// cases look at.
class TaskDialogShows : public testing::TestWithParam<TTaskShowCase> {};

TEST_P(TaskDialogShows, WhatTheMemberSays) {
  // Stands first in each on-screen test, so that the Qt dialogs are in use before Execute and
  // remain so until the test ends.
  test::TQtDialogsInUse qt;
  TTaskDialog dialog(nullptr);
  dialog.SetTitle(QStringLiteral("Filter"));
  dialog.SetText(QStringLiteral("Run the filter over the program?"));
  // After the common title and text, so a case can replace them.
  GetParam().Set(dialog);
  // Tells that the callback ran to its end. Without it a dialog that never came up would pass, as
  // none of the checks would have been made.
  bool checked = false;
  // Has to be set up before Execute, which does not return while the dialog is open. Returning
  // true ends the watch; false asks to be called again.
  test::WatchModalDialog([&](QDialog* shown) {
    GetParam().Check(shown);
    checked = true;
    // Nothing else closes the dialog, so without this Execute would never return.
    shown->reject();
    return true;
  });
  // True although the dialog was dismissed: what the user answered is told by ModalResult, not by
  // the return value.
  EXPECT_TRUE(dialog.Execute());
  EXPECT_TRUE(checked);
  EXPECT_EQ(dialog.ModalResult(), mrCancel);
}

// googletest takes only unique names made of letters, digits and underscores from a name
// generator, so a new row needs a name of that kind.
INSTANTIATE_TEST_SUITE_P(Members, TaskDialogShows, testing::ValuesIn(TaskShowCases),
                         test::CaseName());

struct TExpandLog : TObject {
  TTaskDialog* Dialog = nullptr;
  std::vector<bool> Expanded;
  // Asks the dialog during the event, so the recorded values are right only if Expanded changes
  // before OnExpanded fires.
  void Changed(TObject*) { Expanded.push_back(Dialog->Expanded()); }
};

// The user opens and closes the expanded text with the expand button; each time OnExpanded
// fires with Expanded telling the new state, which Expanded keeps after the dialog closed.
TEST(TaskDialogOnScreen, TheExpandButtonShowsAndHidesTheExpandedText) {
  test::TQtDialogsInUse qt;
  TTaskDialog dialog(nullptr);
  dialog.SetText(QStringLiteral("The tool path leaves the stock."));
  dialog.SetExpandedText(QStringLiteral("Block N120 moves Z to -80."));
  TExpandLog log;
  // The log reads the dialog inside the event, so the pointer must be set before the dialog runs.
  log.Dialog = &dialog;
  dialog.OnExpanded = Bind<&TExpandLog::Changed>(&log);
  std::vector<bool> shown;
  test::WatchModalDialog([&](QDialog* d) {
    auto* expand = test::Part<QToolButton>(d, "expandButton");
    auto* text = test::Part<QLabel>(d, "expandedText");
    // Taken while the text is still closed, to compare with the height at the end.
    const int collapsedHeight = d->height();
    // An odd number of clicks leaves the text open: shown, hidden, shown. That gives the larger
    // height and the True that must outlast the dialog.
    for (int i = 0; i < 3; ++i) {
      QTest::mouseClick(expand, Qt::LeftButton);
      // Lets the pending layout and resize happen before the text and the height are looked at.
      QCoreApplication::processEvents();
      shown.push_back(text->isVisible());
    }
    EXPECT_GT(d->height(), collapsedHeight) << "the dialog grows to show the text";
    QTest::mouseClick(test::ButtonCaptioned(d, QStringLiteral("OK")), Qt::LeftButton);
    return true;
  });
  // Asked before the dialog has run, so that the True at the end can only come from the clicks.
  EXPECT_FALSE(dialog.Expanded());
  dialog.Execute();
  EXPECT_EQ(dialog.ModalResult(), mrOk);
  EXPECT_EQ(shown, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(log.Expanded, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(dialog.Expanded());
}

// Plays a program that works while its dialog is up: it changes the component from the timer event
// and looks at the widgets straight after, with no event processing in between.
struct TProgressDriver : TObject {
  TTaskDialog* Dialog = nullptr;
  TTaskDialogButtonItem* Done = nullptr;
  std::vector<int> OnScreen;
  std::vector<bool> DoneOnScreen;
  // Each tick moves the bar a quarter and looks at the screen; when the bar is full the
  // button is let through and pressed.
  void Tick(TObject*, uint32_t, bool&) {
    TTaskDialogProgressBar* bar = Dialog->ProgressBar();
    // From 0 this gives 25, 50, 75 and 100, so the button is reached on the fourth tick.
    bar->SetPosition(bar->Position() + 25);
    // Null if a tick comes while no dialog is the active modal window. The bar has then moved with
    // nothing noted, and the four values the test expects would not all be there.
    auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!shown) return;
    OnScreen.push_back(test::Part<QProgressBar>(shown, "progressBar")->value());
    // At 75 the tick ends here; at 100, the bar's maximum, it goes on to the button.
    if (bar->Position() < bar->Max()) return;
    // The order matters: the button is enabled, then checked on the screen, then pressed. Once
    // Click has ended the dialog there would be nothing left to look at.
    Done->SetEnabled(true);
    DoneOnScreen.push_back(test::ButtonCaptioned(shown, QStringLiteral("Done"))->isEnabled());
    Done->Click();
  }
};

// The dialog's timer moves the bar while it shows, enables the button that was off and
// presses it; every step reaches the screen at once.
TEST(TaskDialogOnScreen, ItsTimerMovesTheBarAndPressesAButton) {
  test::TQtDialogsInUse qt;
  TTaskDialog dialog(nullptr);
  dialog.SetText(QStringLiteral("Filtering O1001.nc"));
  dialog.SetFlags(dialog.Flags() + TTaskDialogFlags{tfShowProgressBar, tfCallbackTimer});
  // Leaves Cancel as the only common button, so the mrYes at the end can only have come from
  // "Done".
  dialog.SetCommonButtons({tcbCancel});
  TProgressDriver driver;
  driver.Dialog = &dialog;
  driver.Done = AddButton(dialog, "Done");
  // Gives the button its own result in place of the 100 it would answer as the first item.
  driver.Done->SetModalResult(mrYes);
  driver.Done->SetEnabled(false);
  dialog.OnTimer = Bind<&TProgressDriver::Tick>(&driver);
  bool doneWasOff = false;
  // Only looks and does not close: the dialog is ended by the driver's last tick. It has to look
  // before then, while the button is still off.
  test::WatchModalDialog([&](QDialog* d) {
    doneWasOff = !test::ButtonCaptioned(d, QStringLiteral("Done"))->isEnabled();
    return true;
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.ModalResult(), mrYes);
  EXPECT_TRUE(doneWasOff);
  EXPECT_EQ(driver.OnScreen, (std::vector<int>{25, 50, 75, 100}));
  EXPECT_EQ(driver.DoneOnScreen, std::vector<bool>{true});
}

// ---- answers, cancelling, placing and the marquee ----

// Refuses the dialog's first answer and lets the second through, noting each with the Button
// the dialog had taken for it.
struct TRefuseOnce : TObject {
  TTaskDialog* Dialog = nullptr;
  std::vector<TModalResult> Asked;
  std::vector<String> ButtonsSeen;
  void Clicked(TObject*, TModalResult Result, bool& CanClose) {
    Asked.push_back(Result);
    // Button is null for a common button or a cancel, which is noted as an empty string so that
    // the lists can be compared.
    ButtonsSeen.push_back(Dialog->Button() ? Dialog->Button()->Caption() : String());
    // The dialog already holds the answer it is asking about, so a handler may read it from either
    // place.
    EXPECT_EQ(Dialog->ModalResult(), Result);
    // With one answer noted, 1 > 1 is false and the dialog stays; with two it may close.
    CanClose = Asked.size() > 1;
  }
};

// One way of answering the dialog, given twice: OnButtonClicked hears each while the dialog is
// up, and the first, refused, leaves it up.
struct TAnswerCase {
  const char* Name;
  // Runs before Execute and may do nothing, as for Escape, where the default Cancel button is
  // enough.
  std::function<void(TTaskDialog&)> Set;
  // Gets the window and the component, as one case answers through the item's Click and the others
  // through the widgets. It is called twice, so it must not rely on a first call having closed the
  // dialog.
  std::function<void(QDialog*, TTaskDialog&)> Answer;
  TModalResult Result;
  const char* Button;  // the custom button that answers, "" for a common button or a cancel
};
ORV_CASE_PRINTS_ITS_NAME(TAnswerCase)

const TAnswerCase AnswerCases[] = {
    {"CustomButton", [](TTaskDialog& d) { AddButton(d, "Rewrite"); },
     [](QDialog* d, TTaskDialog&) {
       // The only custom button, with no result set, so it answers 100, the number of index 0.
       QTest::mouseClick(test::ButtonCaptioned(d, QStringLiteral("Rewrite")), Qt::LeftButton);
     },
     100, "Rewrite"},
    {"CommonButton",
     [](TTaskDialog& d) {
       d.SetCommonButtons({tcbOk, tcbRetry});
     },
     [](QDialog* d, TTaskDialog&) {
       QTest::mouseClick(test::ButtonCaptioned(d, QStringLiteral("&Retry")), Qt::LeftButton);
     },
     mrRetry, ""},
    {"CommandLink",
     [](TTaskDialog& d) {
       // A result of its own replaces the 100, which shows that a command link hands on the item's
       // result and not its index.
       AddButton(d, "Rewrite")->SetModalResult(mrYes);
       d.SetFlags(d.Flags() + TTaskDialogFlags{tfUseCommandLinks});
     },
     [](QDialog* d, TTaskDialog&) {
       QTest::mouseClick(d->findChild<QCommandLinkButton*>(), Qt::LeftButton);
     },
     mrYes, "Rewrite"},
    {"ItemClick", [](TTaskDialog& d) { AddButton(d, "Rewrite"); },
     [](QDialog*, TTaskDialog& d) { d.Buttons()->Buttons(0)->Click(); }, 100, "Rewrite"},
    {"Escape", [](TTaskDialog&) {},
     [](QDialog* d, TTaskDialog&) { QTest::keyClick(d, Qt::Key_Escape); }, mrCancel, ""},
    {"WindowCloseButton", [](TTaskDialog&) {}, [](QDialog* d, TTaskDialog&) { d->close(); },
     mrCancel, ""},
};

class TaskDialogAnswers : public testing::TestWithParam<TAnswerCase> {};

// Each way in the table must reach the same event, twice with equal values, and the second answer
// alone may end the dialog.
TEST_P(TaskDialogAnswers, AreAskedOfOnButtonClickedWhileTheDialogIsUp) {
  test::TQtDialogsInUse qt;
  TTaskDialog dialog(nullptr);
  dialog.SetText(QStringLiteral("Rewrite the feed rates?"));
  GetParam().Set(dialog);
  TRefuseOnce handler;
  handler.Dialog = &dialog;
  dialog.OnButtonClicked = Bind<&TRefuseOnce::Clicked>(&handler);
  bool upAfterRefusal = false;
  test::WatchModalDialog([&](QDialog* d) {
    GetParam().Answer(d, dialog);
    // A dialog that was going to close gets the chance to do so before it is asked whether it is
    // still up.
    QCoreApplication::processEvents();
    upAfterRefusal = d->isVisible();
    // Skipped if the first answer closed the dialog after all, so the second one is not sent to a
    // window that has gone; the test then fails on upAfterRefusal.
    if (upAfterRefusal) GetParam().Answer(d, dialog);
    return true;
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_TRUE(upAfterRefusal) << "CanClose False keeps the dialog open";
  const TModalResult result = GetParam().Result;
  // Both answers are listed, the refused one too, so the event came once for each and not a third
  // time on closing.
  EXPECT_EQ(handler.Asked, (std::vector<TModalResult>{result, result}));
  const String button = QString::fromUtf8(GetParam().Button);
  EXPECT_EQ(handler.ButtonsSeen, (std::vector<String>{button, button}));
  EXPECT_EQ(dialog.ModalResult(), result);
}

INSTANTIATE_TEST_SUITE_P(Ways, TaskDialogAnswers, testing::ValuesIn(AnswerCases), test::CaseName());

// Escape or the window's close button, with and without tfAllowDialogCancellation and a button
// that cancels.
struct TCancelCase {
  const char* Name;
  // The whole set for the dialog, not an addition to its defaults.
  TTaskDialogFlags Flags;
  TTaskDialogCommonButtons Common;
  TModalResult Custom;  // the result of a custom button "Stop"; 0: none
  bool ByEscape;        // else by the window's close button
  // Expected outcome: True if the dialog goes away with mrCancel, False if it ignores the attempt
  // and stays up.
  bool Cancels;
};
ORV_CASE_PRINTS_ITS_NAME(TCancelCase)

const TCancelCase CancelCases[] = {
    {"EscapeWithTheFlag", {tfAllowDialogCancellation}, {tcbOk}, 0, true, true},
    {"CloseButtonWithTheFlag", {tfAllowDialogCancellation}, {tcbOk}, 0, false, true},
    {"EscapeWithoutTheFlag", {}, {tcbOk}, 0, true, false},
    {"CloseButtonWithoutTheFlag", {}, {tcbOk}, 0, false, false},
    {"EscapeWithACancelButton", {}, {tcbOk, tcbCancel}, 0, true, true},
    {"CloseButtonWithACustomButtonThatCancels", {}, {tcbOk}, mrCancel, false, true},
    {"EscapeWithACustomButtonThatDoesNot", {}, {tcbOk}, mrAbort, true, false},
};

class TaskDialogCancel : public testing::TestWithParam<TCancelCase> {};

TEST_P(TaskDialogCancel, OnlyWhenItsFlagOrACancelButtonAllows) {
  const TCancelCase& c = GetParam();
  test::TQtDialogsInUse qt;
  TTaskDialog dialog(nullptr);
  dialog.SetText(QStringLiteral("Filtering O1001.nc"));
  // Replaces the flags instead of adding to them, so a case without tfAllowDialogCancellation
  // truly runs without it.
  dialog.SetFlags(c.Flags);
  // Also replaces the default Ok and Cancel. If that Cancel were left in, cancelling would be
  // allowed in each case.
  dialog.SetCommonButtons(c.Common);
  // Zero means no custom button. With mrCancel "Stop" counts as a cancel button; with mrAbort it
  // does not, and Escape is ignored.
  if (c.Custom) AddButton(dialog, "Stop")->SetModalResult(c.Custom);
  bool stayed = false, closeOffered = false;
  test::WatchModalDialog([&](QDialog* d) {
    // Read before the attempt, while the window is sure to be there.
    closeOffered = d->windowFlags().testFlag(Qt::WindowCloseButtonHint);
    if (c.ByEscape) QTest::keyClick(d, Qt::Key_Escape);
    else d->close();
    QCoreApplication::processEvents();
    stayed = d->isVisible();
    // A dialog that ignored the attempt still has to be ended, or Execute would not return. OK
    // does it, which is why such a case expects mrOk.
    if (stayed) QTest::mouseClick(test::ButtonCaptioned(d, QStringLiteral("OK")), Qt::LeftButton);
    return true;
  });
  dialog.Execute();
  EXPECT_EQ(stayed, !c.Cancels);
  EXPECT_EQ(closeOffered, c.Cancels) << "the frame offers a close button only where it works";
  EXPECT_EQ(dialog.ModalResult(), c.Cancels ? mrCancel : mrOk);
}

INSTANTIATE_TEST_SUITE_P(Ways, TaskDialogCancel, testing::ValuesIn(CancelCases), test::CaseName());

// The dialog stands over the active form with tfPositionRelativeToWindow; without it in the
// middle of the screen, the form's though it is.
TEST(TaskDialogOnScreen, StandsOverItsWindowOnlyWithPositionRelativeToWindow) {
  test::TQtDialogsInUse qt;
  // The part of the screen left free by panels and docks, as the dialog is centred in that and not
  // in the full screen.
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  TForm form(nullptr, 0);
  // Off the screen's middle, with room for the dialog around the form's.
  form.SetBounds(area.right() - 470, area.bottom() - 330, 440, 300);
  form.Show();
  // The dialog takes the active form as its owner, so the form must be active before the dialog is
  // run.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
  // Taken once the form is on the screen, so that the window's frame is counted as it is for the
  // dialog.
  const QPoint formMiddle = form.Widget()->frameGeometry().center();
  // The two places must lie well apart, or a dialog put in the wrong one could pass. The form is
  // 440 by 300, so its middle is about 250 pixels from the right edge and 180 from the bottom.
  ASSERT_GT((formMiddle - area.center()).manhattanLength(), 100);
  for (const bool relative : {false, true}) {
    SCOPED_TRACE(relative ? "relative to the window" : "on the screen");
    // The form is active again, as the desktop makes it when the last dialog went.
    form.Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
    TTaskDialog dialog(nullptr);
    dialog.SetText(QStringLiteral("Run the filter?"));
    if (relative) dialog.SetFlags(dialog.Flags() + TTaskDialogFlags{tfPositionRelativeToWindow});
    QPoint middle;
    QWidget* owner = nullptr;
    test::WatchModalDialog([&](QDialog* d) {
      // Read before reject, while the dialog still has its place on the screen.
      middle = d->frameGeometry().center();
      // Compared after the dialog has gone, which is fine as it points to the form's widget and
      // the form lives to the end of the test.
      owner = d->parentWidget();
      d->reject();
      return true;
    });
    dialog.Execute();
    EXPECT_EQ(owner, form.Widget()) << "it belongs to the active form either way";
    const QPoint expected = relative ? formMiddle : area.center();
    // Up to 4 pixels, across and down together, are let pass for rounding when the middles are
    // worked out.
    EXPECT_LE((middle - expected).manhattanLength(), 4)
        << middle.x() << "," << middle.y() << " instead of " << expected.x() << "," << expected.y();
  }
}

// The marquee moves a step at each tick of its timer, which ticks every MarqueeSpeed ms (30
// when 0), also when the speed or the flag changes while the dialog is up.
struct TMarqueeCase {
  const char* Name;
  int Speed;         // before the dialog shows
  int SpeedWhileUp;  // -1: left
  bool FlagWhileUp;  // tfShowMarqueeProgressBar given only once the dialog is up
  // The milliseconds expected from the running timer: the speed set last, or 30 if that is 0.
  int Interval;
};
ORV_CASE_PRINTS_ITS_NAME(TMarqueeCase)

const TMarqueeCase MarqueeCases[] = {
    {"ThePlatformsPace", 0, -1, false, 30},
    {"ItsOwnPace", 80, -1, false, 80},
    {"PaceChangedWhileUp", 0, 120, false, 120},
    {"TurnedOnWhileUp", 50, -1, true, 50},
};

class TaskDialogMarquee : public testing::TestWithParam<TMarqueeCase> {};

TEST_P(TaskDialogMarquee, MovesAtMarqueeSpeed) {
  const TMarqueeCase& c = GetParam();
  test::TQtDialogsInUse qt;
  TTaskDialog dialog(nullptr);
  dialog.SetText(QStringLiteral("Reading the tool table"));
  const TTaskDialogFlags marquee{tfShowMarqueeProgressBar};
  // Left out for the one case that turns the marquee on later; there the speed of 50 is set first
  // and must still hold when the flag comes.
  if (!c.FlagWhileUp) dialog.SetFlags(dialog.Flags() + marquee);
  dialog.ProgressBar()->SetMarqueeSpeed(c.Speed);
  // Stays -1 if the bar has no timer or a stopped one. No case expects that, so the comparison
  // after Execute fails.
  int interval = -1;
  std::pair<int, int> steps;
  test::WatchModalDialog([&](QDialog* d) {
    // Both changes are made with the dialog up and before the timer is read, so the interval is
    // the one in force after them.
    if (c.FlagWhileUp) dialog.SetFlags(dialog.Flags() + marquee);
    // A speed of 0 is a real setting, the platform's pace, so the mark for "no change" has to be
    // negative.
    if (c.SpeedWhileUp >= 0) dialog.ProgressBar()->SetMarqueeSpeed(c.SpeedWhileUp);
    auto* bar = test::Part<QProgressBar>(d, "progressBar");
    EXPECT_TRUE(bar->isVisible());
    if (QTimer* timer = test::MarqueeTimer(bar); timer && timer->isActive())
      interval = timer->interval();
    steps = test::MarqueeSteps(bar);
    d->reject();
    return true;
  });
  dialog.Execute();
  EXPECT_EQ(interval, c.Interval);
  EXPECT_GT(steps.first, 0) << "the block moves on with each tick";
  // The second distance has to be exactly four times the first. A block that sped up or jumped
  // between ticks would break that even though it moves.
  EXPECT_EQ(steps.second, 4 * steps.first) << "and by as much each time";
}

INSTANTIATE_TEST_SUITE_P(Speeds, TaskDialogMarquee, testing::ValuesIn(MarqueeCases),
                         test::CaseName());

// A member set while the dialog is up shows at once.
struct TTaskChangeCase {
  const char* Name;
  // Puts the dialog in the state the change starts from, before Execute.
  std::function<void(TTaskDialog&)> Before;
  // Works on the component while its window is up; the window is not touched directly.
  std::function<void(TTaskDialog&)> Change;
  // Follows the change with no event processing between them, so the widgets must have been
  // updated within the setter.
  std::function<void(QDialog*)> Check;
};
ORV_CASE_PRINTS_ITS_NAME(TTaskChangeCase)

const TTaskChangeCase TaskChangeCases[] = {
    {"Caption", [](TTaskDialog&) {},
     [](TTaskDialog& d) { d.SetCaption(QStringLiteral("Filter: 40%")); },
     [](QDialog* d) { EXPECT_EQ(d->windowTitle(), QStringLiteral("Filter: 40%")); }},
    {"Title", [](TTaskDialog&) {},
     [](TTaskDialog& d) { d.SetTitle(QStringLiteral("Almost done")); },
     [](QDialog* d) {
       EXPECT_EQ(test::Part<QLabel>(d, "title")->text(), QStringLiteral("Almost done"));
     }},
    {"Text", [](TTaskDialog&) {},
     [](TTaskDialog& d) { d.SetText(QStringLiteral("Block 1200 of 5000")); },
     [](QDialog* d) {
       EXPECT_EQ(test::Part<QLabel>(d, "text")->text(), QStringLiteral("Block 1200 of 5000"));
     }},
    {"FooterTextWhereThereWasNone", [](TTaskDialog&) {},
     [](TTaskDialog& d) { d.SetFooterText(QStringLiteral("3 warnings")); },
     [](QDialog* d) {
       auto* footer = test::Part<QLabel>(d, "footerText");
       // The dialog started without a footer, so the label has to become visible as well as take
       // its text.
       EXPECT_TRUE(footer->isVisible());
       EXPECT_EQ(footer->text(), QStringLiteral("3 warnings"));
     }},
    {"FooterIcon", [](TTaskDialog& d) { d.SetFooterText(QStringLiteral("3 warnings")); },
     [](TTaskDialog& d) { d.SetFooterIcon(tdiWarning); },
     [](QDialog* d) { EXPECT_TRUE(test::Part<QLabel>(d, "footerIcon")->isVisible()); }},
    {"ExpandedText",
     [](TTaskDialog& d) {
       d.SetExpandedText(QStringLiteral("None yet"));
       d.SetFlags(d.Flags() + TTaskDialogFlags{tfExpandedByDefault});
     },
     [](TTaskDialog& d) { d.SetExpandedText(QStringLiteral("N120 moves Z to -80.")); },
     [](QDialog* d) {
       EXPECT_EQ(test::Part<QLabel>(d, "expandedText")->text(),
                 QStringLiteral("N120 moves Z to -80."));
     }},
    {"MainIcon", [](TTaskDialog&) {}, [](TTaskDialog& d) { d.SetMainIcon(tdiShield); },
     [](QDialog* d) {
       EXPECT_TRUE(test::ShowsShield(test::Part<QLabel>(d, "mainIcon")->grab().toImage()));
     }},
    {"ElevationRequired", [](TTaskDialog& d) { AddButton(d, "Install"); },
     [](TTaskDialog& d) {
       // Reaches the item by its index, with the cast because Buttons(0) gives the more general
       // type.
       static_cast<TTaskDialogButtonItem*>(d.Buttons()->Buttons(0))->SetElevationRequired(true);
     },
     [](QDialog* d) {
       EXPECT_TRUE(test::ShowsShield(
           test::ButtonCaptioned(d, QStringLiteral("Install"))->grab().toImage()));
     }},
    {"ButtonCaption", [](TTaskDialog& d) { AddButton(d, "Pause"); },
     [](TTaskDialog& d) { d.Buttons()->Buttons(0)->SetCaption(QStringLiteral("Resume")); },
     [](QDialog* d) {
       // Found by the new caption, so the lookup itself depends on the change having arrived.
       EXPECT_TRUE(test::ButtonCaptioned(d, QStringLiteral("Resume"))->isVisible());
     }},
    {"CommandLinkHint",
     [](TTaskDialog& d) {
       AddButton(d, "Run the filter")->SetCommandLinkHint(QStringLiteral("Over O1001.nc"));
       d.SetFlags(d.Flags() + TTaskDialogFlags{tfUseCommandLinks});
     },
     [](TTaskDialog& d) {
       static_cast<TTaskDialogButtonItem*>(d.Buttons()->Buttons(0))
           ->SetCommandLinkHint(QStringLiteral("Over O1002.nc"));
     },
     [](QDialog* d) {
       auto* link = d->findChild<QCommandLinkButton*>();
       ASSERT_NE(link, nullptr);
       EXPECT_EQ(link->description(), QStringLiteral("Over O1002.nc"));
     }},
    {"RadioButtonCaption",
     [](TTaskDialog& d) { d.RadioButtons()->Add()->SetCaption(QStringLiteral("This one")); },
     [](TTaskDialog& d) { d.RadioButtons()->Buttons(0)->SetCaption(QStringLiteral("O1001.nc")); },
     [](QDialog* d) {
       auto* radio = d->findChild<QRadioButton*>();
       ASSERT_NE(radio, nullptr);
       EXPECT_EQ(radio->text(), QStringLiteral("O1001.nc"));
     }},
    {"ExpandButtonCaption",
     [](TTaskDialog& d) { d.SetExpandedText(QStringLiteral("N120 moves Z to -80.")); },
     [](TTaskDialog& d) { d.SetExpandButtonCaption(QStringLiteral("Why")); },
     [](QDialog* d) {
       EXPECT_EQ(test::Part<QToolButton>(d, "expandButton")->text(), QStringLiteral("Why"));
     }},
    {"VerificationText",
     [](TTaskDialog& d) { d.SetVerificationText(QStringLiteral("Do not ask again")); },
     [](TTaskDialog& d) { d.SetVerificationText(QStringLiteral("Remember the answer")); },
     [](QDialog* d) {
       EXPECT_EQ(test::Part<QCheckBox>(d, "verification")->text(),
                 QStringLiteral("Remember the answer"));
     }},
    {"VerificationFlag",
     [](TTaskDialog& d) { d.SetVerificationText(QStringLiteral("Do not ask again")); },
     [](TTaskDialog& d) { d.SetFlags(d.Flags() + TTaskDialogFlags{tfVerificationFlagChecked}); },
     [](QDialog* d) { EXPECT_TRUE(test::Part<QCheckBox>(d, "verification")->isChecked()); }},
    {"DefaultButton",
     [](TTaskDialog& d) {
       d.SetCommonButtons({tcbOk, tcbRetry, tcbCancel});
     },
     [](TTaskDialog& d) { d.SetDefaultButton(tcbRetry); },
     [](QDialog* d) {
       EXPECT_TRUE(test::ButtonCaptioned(d, QStringLiteral("&Retry"))->isDefault());
       EXPECT_FALSE(test::ButtonCaptioned(d, QStringLiteral("OK"))->isDefault());
     }},
    {"ProgressBarFlag", [](TTaskDialog&) {},
     [](TTaskDialog& d) { d.SetFlags(d.Flags() + TTaskDialogFlags{tfShowProgressBar}); },
     [](QDialog* d) { EXPECT_TRUE(test::Part<QProgressBar>(d, "progressBar")->isVisible()); }},
    {"ProgressBarAssigned",
     [](TTaskDialog& d) { d.SetFlags(d.Flags() + TTaskDialogFlags{tfShowProgressBar}); },
     [](TTaskDialog& d) {
       // A local bar with no owner, gone by the time the check runs; its position of 40 is then
       // still found on the screen.
       TTaskDialogProgressBar bar(nullptr);
       bar.SetPosition(40);
       d.SetProgressBar(&bar);
     },
     [](QDialog* d) { EXPECT_EQ(test::Part<QProgressBar>(d, "progressBar")->value(), 40); }},
    {"CommonButtons",
     [](TTaskDialog& d) {
       AddButton(d, "Rewrite");
       d.SetCommonButtons({tcbOk, tcbCancel});
     },
     [](TTaskDialog& d) { d.SetCommonButtons({tcbYes, tcbNo, tcbClose}); },
     [](QDialog* d) {
       // The custom button stays first, the old OK and Cancel are gone, and the new ones stand in
       // the order shown from left to right.
       EXPECT_EQ(ButtonCaptions(d), (QStringList{"Rewrite", "&Yes", "&No", "&Close"}));
     }},
    // A button band that grows wider than the text leaves the text beside the main icon.
    {"CommonButtonsWidenTheDialog",
     [](TTaskDialog& d) {
       AddButton(d, "Rewrite the feed rates");
       d.SetCommonButtons({tcbOk});
     },
     [](TTaskDialog& d) {
       d.SetCommonButtons({tcbOk, tcbYes, tcbNo, tcbCancel, tcbRetry, tcbClose});
     },
     [](QDialog* d) {
       auto* icon = test::Part<QLabel>(d, "mainIcon");
       // The picture is drawn at the label's left, however wide the label.
       const int pictureEnd = icon->x() + icon->pixmap().width();
       // Makes sure the case is what it claims to be: the band must want over 80 pixels more than
       // the text has. Without spare width the two checks after it would prove nothing.
       EXPECT_GT(test::Part<QWidget>(d, "buttonBand")->sizeHint().width(),
                 test::Part<QLabel>(d, "text")->width() + 80);
       EXPECT_LE(test::Part<QLabel>(d, "text")->x() - pictureEnd, 12);
       EXPECT_LE(test::Part<QLabel>(d, "title")->x() - pictureEnd, 12);
     }},
    {"CommonButtonsAllTakenAway", [](TTaskDialog& d) { AddButton(d, "Rewrite"); },
     [](TTaskDialog& d) { d.SetCommonButtons({}); },
     [](QDialog* d) { EXPECT_EQ(ButtonCaptions(d), QStringList{"Rewrite"}); }},
    // The expand button and the verification box come with their first text.
    {"ExpandedTextWhereThereWasNone", [](TTaskDialog&) {},
     [](TTaskDialog& d) { d.SetExpandedText(QStringLiteral("N120 moves Z to -80.")); },
     [](QDialog* d) {
       auto* expand = test::Part<QToolButton>(d, "expandButton");
       auto* text = test::Part<QLabel>(d, "expandedText");
       EXPECT_TRUE(expand->isVisible());
       EXPECT_EQ(expand->text(), QStringLiteral("See details"));
       // The first text arrives closed, as no flag asks for it open.
       EXPECT_FALSE(text->isVisible());
       // The new button is pressed as well, to show that one made while the dialog is up is
       // connected to the text.
       QTest::mouseClick(expand, Qt::LeftButton);
       EXPECT_TRUE(text->isVisible());
       EXPECT_EQ(text->text(), QStringLiteral("N120 moves Z to -80."));
     }},
    {"ExpandedTextInTheFooterWhereThereWasNone",
     [](TTaskDialog& d) {
       // Given before there is any text, so the flags must be kept and applied when the text
       // comes.
       d.SetFlags(d.Flags() + TTaskDialogFlags{tfExpandedByDefault, tfExpandFooterArea});
     },
     [](TTaskDialog& d) { d.SetExpandedText(QStringLiteral("N120 moves Z to -80.")); },
     [](QDialog* d) {
       // The footer had nothing to show before, so it must appear along with the text inside it.
       EXPECT_TRUE(test::Part<QWidget>(d, "footer")->isVisible());
       EXPECT_TRUE(test::Part<QLabel>(d, "expandedText")->isVisible());
       EXPECT_EQ(test::Part<QToolButton>(d, "expandButton")->arrowType(), Qt::DownArrow);
     }},
    {"ExpandedTextTakenAway",
     [](TTaskDialog& d) {
       d.SetExpandedText(QStringLiteral("Details"));
       d.SetFlags(d.Flags() + TTaskDialogFlags{tfExpandedByDefault});
     },
     [](TTaskDialog& d) { d.SetExpandedText(String()); },
     [](QDialog* d) {
       // The button and the label remain in the dialog but hidden, so they can be looked up here
       // and asked whether they are visible.
       EXPECT_FALSE(test::Part<QToolButton>(d, "expandButton")->isVisible());
       EXPECT_FALSE(test::Part<QLabel>(d, "expandedText")->isVisible());
     }},
    {"VerificationTextWhereThereWasNone", [](TTaskDialog&) {},
     [](TTaskDialog& d) {
       // The flag comes before the box exists, so it has to be remembered: the box must be ticked
       // when its text brings it up.
       d.SetFlags(d.Flags() + TTaskDialogFlags{tfVerificationFlagChecked});
       d.SetVerificationText(QStringLiteral("Do not ask again"));
     },
     [](QDialog* d) {
       auto* box = test::Part<QCheckBox>(d, "verification");
       EXPECT_TRUE(box->isVisible());
       EXPECT_EQ(box->text(), QStringLiteral("Do not ask again"));
       EXPECT_TRUE(box->isChecked());
     }},
    {"VerificationTextTakenAway",
     [](TTaskDialog& d) { d.SetVerificationText(QStringLiteral("Do not ask again")); },
     [](TTaskDialog& d) { d.SetVerificationText(String()); },
     [](QDialog* d) { EXPECT_FALSE(test::Part<QCheckBox>(d, "verification")->isVisible()); }},
    // A picture a script draws or loads into the icon it has, not one it assigns.
    {"CustomMainIconEditedInPlace",
     [](TTaskDialog& d) {
       FillIcon(d.CustomMainIcon(), 32, QColor(0, 160, 0));
       d.SetFlags(d.Flags() + TTaskDialogFlags{tfUseHiconMain});
     },
     [](TTaskDialog& d) { FillIcon(d.CustomMainIcon(), 32, QColor(200, 0, 0)); },
     [](QDialog* d) {
       EXPECT_EQ(MiddleOfPicture(test::Part<QLabel>(d, "mainIcon")), QColor(200, 0, 0));
     }},
    {"CustomFooterIconEditedInPlace",
     [](TTaskDialog& d) {
       d.SetFooterText(QStringLiteral("Done"));
       // The flag is on while the icon is still empty, so the footer starts with no picture and
       // the label has to appear once the icon is filled.
       d.SetFlags(d.Flags() + TTaskDialogFlags{tfUseHiconFooter});
     },
     [](TTaskDialog& d) { FillIcon(d.CustomFooterIcon(), 16, QColor(0, 0, 200)); },
     [](QDialog* d) {
       auto* icon = test::Part<QLabel>(d, "footerIcon");
       EXPECT_TRUE(icon->isVisible());
       EXPECT_EQ(MiddleOfPicture(icon), QColor(0, 0, 200));
     }},
};

class TaskDialogTakes : public testing::TestWithParam<TTaskChangeCase> {};

TEST_P(TaskDialogTakes, WhatIsSetWhileItIsUp) {
  test::TQtDialogsInUse qt;
  TTaskDialog dialog(nullptr);
  dialog.SetTitle(QStringLiteral("Filter"));
  dialog.SetText(QStringLiteral("Block 1 of 5000"));
  // Last of the preparations, so a case may override the title and text above.
  GetParam().Before(dialog);
  bool checked = false;
  test::WatchModalDialog([&](QDialog* shown) {
    // Change and check run back to back in one callback; a window that updated itself only later
    // would fail here.
    GetParam().Change(dialog);
    GetParam().Check(shown);
    checked = true;
    shown->reject();
    return true;
  });
  dialog.Execute();
  // The result is not checked, as reject only serves to end the dialog. What matters is that the
  // checks were reached.
  EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(Members, TaskDialogTakes, testing::ValuesIn(TaskChangeCases),
                         test::CaseName());

// A member set while the dialog is up changes the answer the user then gives.
struct TAnswerChangeCase {
  const char* Name;
  std::function<void(TTaskDialog&)> Before;
  std::function<void(TTaskDialog&)> Change;
  // Must end the dialog itself, as nothing closes it afterwards.
  std::function<void(QDialog*)> Answer;
  // The result after the change. In the cases it is a value the dialog would not have given for
  // the same action without it, except for the disabled button, where the change must have no
  // effect.
  TModalResult Result;
  const char* Button;  // the custom button that answers, "" for a common one
};
ORV_CASE_PRINTS_ITS_NAME(TAnswerChangeCase)

// Enter, where the keyboard's focus is.
// Enter where the dialog's focus is, whether or not the window system has made it active yet.
void PressEnter(QDialog* d) {
  QWidget* focus = d->focusWidget();
  // In this void helper an ASSERT returns at once, so no key is sent to a null widget.
  ASSERT_NE(focus, nullptr) << "nothing in the dialog has the focus";
  QTest::keyClick(focus, Qt::Key_Return);
}

const TAnswerChangeCase AnswerChangeCases[] = {
    {"ANewCommonButton", [](TTaskDialog& d) { d.SetCommonButtons({tcbOk}); },
     [](TTaskDialog& d) { d.SetCommonButtons({tcbYes, tcbNo}); },
     [](QDialog* d) {
       // "&No" is in the new set only, so finding it and getting mrNo shows that the button was
       // both added and connected.
       QTest::mouseClick(test::ButtonCaptioned(d, QStringLiteral("&No")), Qt::LeftButton);
     },
     mrNo, ""},
    {"AButtonsModalResult", [](TTaskDialog& d) { AddButton(d, "Rewrite"); },
     [](TTaskDialog& d) { d.Buttons()->Buttons(0)->SetModalResult(mrRetry); },
     [](QDialog* d) {
       // Without the change this button would answer 100; the new result must be used although the
       // button is already on the screen.
       QTest::mouseClick(test::ButtonCaptioned(d, QStringLiteral("Rewrite")), Qt::LeftButton);
     },
     mrRetry, "Rewrite"},
    {"ACommandLinksModalResult",
     [](TTaskDialog& d) {
       AddButton(d, "Rewrite");
       d.SetFlags(d.Flags() + TTaskDialogFlags{tfUseCommandLinks});
     },
     [](TTaskDialog& d) { d.Buttons()->Buttons(0)->SetModalResult(mrIgnore); },
     [](QDialog* d) { QTest::mouseClick(d->findChild<QCommandLinkButton*>(), Qt::LeftButton); },
     mrIgnore, "Rewrite"},
    // Enter answers with the button assigned to Button, not with the default one.
    {"ButtonAssigned",
     [](TTaskDialog& d) {
       AddButton(d, "Keep");
       // Index 1 without a result of its own, hence the 101 expected once Button is assigned to
       // it.
       AddButton(d, "Replace");
     },
     [](TTaskDialog& d) { d.SetButton(d.Buttons()->Buttons(1)); }, PressEnter, 101, "Replace"},
    {"ButtonAssignedAsACommandLink",
     [](TTaskDialog& d) {
       AddButton(d, "Keep");
       AddButton(d, "Replace");
       d.SetFlags(d.Flags() + TTaskDialogFlags{tfUseCommandLinks});
     },
     [](TTaskDialog& d) { d.SetButton(d.Buttons()->Buttons(1)); }, PressEnter, 101, "Replace"},
    // A disabled button cannot take the focus: Enter still answers with the default.
    {"ADisabledButtonAssigned",
     [](TTaskDialog& d) {
       AddButton(d, "Keep");
       // Off before the dialog shows. Assigning it to Button leaves the focus alone, so Enter
       // gives mrOk with no custom button.
       AddButton(d, "Replace")->SetEnabled(false);
     },
     [](TTaskDialog& d) { d.SetButton(d.Buttons()->Buttons(1)); }, PressEnter, mrOk, ""},
};

class TaskDialogAnswersAfter : public testing::TestWithParam<TAnswerChangeCase> {};

// The counterpart of the test above: there a change had to be seen, here it has to alter what the
// same click or key means.
TEST_P(TaskDialogAnswersAfter, AChangeWhileItIsUp) {
  const TAnswerChangeCase& c = GetParam();
  test::TQtDialogsInUse qt;
  TTaskDialog dialog(nullptr);
  dialog.SetText(QStringLiteral("Rewrite the feed rates?"));
  c.Before(dialog);
  test::WatchModalDialog([&](QDialog* shown) {
    c.Change(dialog);
    c.Answer(shown);
    return true;
  });
  dialog.Execute();
  EXPECT_EQ(dialog.ModalResult(), c.Result);
  // A common button leaves Button null, which is compared as an empty string with the "" in the
  // table.
  EXPECT_EQ(dialog.Button() ? dialog.Button()->Caption() : String(), QString::fromUtf8(c.Button));
}

INSTANTIATE_TEST_SUITE_P(Members, TaskDialogAnswersAfter, testing::ValuesIn(AnswerChangeCases),
                         test::CaseName());

// Notes the dialog's events as they come, with what the dialog tells at that moment.
struct TTaskEventLog : TObject {
  TTaskDialog* Dialog = nullptr;
  String Log;
  void Created(TObject*) {
    // The handle tells whether the window exists by the time the event fires; "alone" would make
    // the comparison at the end fail.
    Log += QStringLiteral("created %1;").arg(Dialog->Handle() != 0 ? "with a window" : "alone");
    // Set from inside the event, so the test can see whether a change made this early reaches the
    // bar.
    Dialog->ProgressBar()->SetPosition(60);
  }
  // Reads the dialog instead of the sender, so RadioButton must already be the new choice when the
  // event fires.
  void Radio(TObject*) { Log += QStringLiteral("radio %1;").arg(Dialog->RadioButton()->Caption()); }
  void Verification(TObject*) {
    // The flag is expected to have followed the box before the event comes, so the first click
    // reads "on".
    Log += QStringLiteral("verification %1;")
               .arg(Dialog->Flags().Contains(tfVerificationFlagChecked) ? "on" : "off");
  }
  bool Help(uint16_t Command, THelpEventData Data, bool& CallHelp) {
    Log += QStringLiteral("help %1 %2;").arg(Command).arg(Data);
    // The handler deals with the request itself: nothing further is to be called for it, and True
    // reports it as handled.
    CallHelp = false;
    return true;
  }
};

// The user works the radio buttons, the verification box and F1 while the dialog is up; each
// event fires at once, and OnDialogCreated finds the dialog on the screen.
TEST(TaskDialogOnScreen, ItsEventsFireWhileItIsUp) {
  test::TQtDialogsInUse qt;
  TTaskDialog dialog(nullptr);
  dialog.SetText(QStringLiteral("Which programs?"));
  dialog.SetFlags(dialog.Flags() + TTaskDialogFlags{tfShowProgressBar});
  dialog.SetVerificationText(QStringLiteral("Do not ask again"));
  // Comes back as the second number of the help entry, "help 1 77".
  dialog.SetHelpContext(77);
  dialog.RadioButtons()->Add()->SetCaption(QStringLiteral("This one"));
  dialog.RadioButtons()->Add()->SetCaption(QStringLiteral("All of the folder"));
  TTaskEventLog log;
  log.Dialog = &dialog;
  dialog.OnDialogCreated = Bind<&TTaskEventLog::Created>(&log);
  dialog.OnRadioButtonClicked = Bind<&TTaskEventLog::Radio>(&log);
  dialog.OnVerificationClicked = Bind<&TTaskEventLog::Verification>(&log);
  Application->OnHelp = Bind<&TTaskEventLog::Help>(&log);
  // The application outlives the log, so the handler must not stay bound to it. Being declared
  // after the log, this runs before the log is destroyed, also on an early return.
  auto noHelp = ScopeExit([] { Application->OnHelp = {}; });
  int barAtStart = -1;
  bool firstChecked = false;
  test::WatchModalDialog([&](QDialog* d) {
    // The window can be seen before the event has been logged; false has the watch call again
    // later instead of starting too soon.
    if (!log.Log.startsWith(QStringLiteral("created"))) return false;
    // Read before anything is clicked, so the 60 can only be what the created event set.
    barAtStart = test::Part<QProgressBar>(d, "progressBar")->value();
    const auto radios = d->findChildren<QRadioButton*>();
    EXPECT_EQ(radios.size(), 2);
    if (radios.size() < 2) return false;
    // On the mark: a click beside a box's caption misses it.
    const auto onTheMark = [](QWidget* AButton) { return QPoint(6, AButton->height() / 2); };
    // The first radio button is the one chosen at the start, so the user's click goes to the
    // second and the item's Click then goes back to the first. Both are real changes and each
    // gives an event.
    QTest::mouseClick(radios[1], Qt::LeftButton, {}, onTheMark(radios[1]));
    dialog.RadioButtons()->Buttons(0)->Click();
    firstChecked = radios[0]->isChecked();
    auto* verification = test::Part<QCheckBox>(d, "verification");
    QTest::mouseClick(verification, Qt::LeftButton, {}, onTheMark(verification));
    // The second click takes the tick away again, so both states of the flag are logged.
    QTest::mouseClick(verification, Qt::LeftButton, {}, onTheMark(verification));
    QTest::keyClick(d, Qt::Key_F1);
    QTest::mouseClick(test::ButtonCaptioned(d, QStringLiteral("OK")), Qt::LeftButton);
    return true;
  });
  dialog.Execute();
  // One string for the whole run: it fixes the order of the events and would also fail on one too
  // many, such as a radio event fired while the dialog was being built.
  EXPECT_EQ(log.Log.toStdString(),
            "created with a window;radio All of the folder;radio This one;verification on;"
            "verification off;help 1 77;");
  EXPECT_EQ(barAtStart, 60) << "what OnDialogCreated set shows";
  EXPECT_TRUE(firstChecked) << "Click picks a radio button of the dialog on the screen";
  // The choice made last outlives the window: it is still told after Execute has returned.
  EXPECT_EQ(dialog.RadioButton()->Caption(), QStringLiteral("This one"));
}

}  // namespace
