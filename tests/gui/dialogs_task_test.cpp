// Page set-up, task and file dialogs answered by a scripted dialog provider, and the task
// dialog asked as a message box by a provider that has none of its own.

#include "platform/classes/strings.h"
#include "platform/gui/dialogs_task.h"
#include "platform/gui/images.h"
#include "tests/case_names.h"
#include "tests/gui/qt_dialogs_watch.h"
#include "tests/gui/scripted_dialogs_fixture.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

#include <QCommandLinkButton>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace orv;

namespace {

class TaskDialogs : public test::ScriptedDialogsFixture {};

struct TClickLog : TObject {
  std::vector<TModalResult> Clicked;
  void ButtonClicked(TObject*, TModalResult Result, bool&) { Clicked.push_back(Result); }
  bool Allow = true;
  void FileOk(TObject*, bool& CanClose) { CanClose = Allow; }
};

TEST_F(TaskDialogs, PageSetupTakesTheMarginsChosenAndKeepsTheMinimum) {
  TPageSetupDialog dialog;
  dialog.SetMarginLeft(10000);
  dialog.SetMinMarginTop(15000);
  dialog.SetOptions(TPageSetupDialogOptions{psoMinMargins});
  Script().AnswerPageSetup([](TPageSetupRequest& r) {
    EXPECT_EQ(r.MarginLeft, 10000);
    r.MarginLeft = 20000;
    r.MarginTop = 5000;
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.MarginLeft(), 20000);
  EXPECT_EQ(dialog.MarginTop(), 15000) << "raised to the minimum";
  Script().AnswerPageSetup(nullptr, false);
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.MarginLeft(), 20000);
}

TEST_F(TaskDialogs, ATaskDialogReportsTheButtonRadioAndVerificationChosen) {
  TTaskDialog dialog(nullptr);
  dialog.SetTitle(QStringLiteral("Overwrite"));
  dialog.SetText(QStringLiteral("The output file exists."));
  dialog.SetVerificationText(QStringLiteral("Do not ask again"));
  auto* keep = static_cast<TTaskDialogButtonItem*>(dialog.Buttons()->Add());
  keep->SetCaption(QStringLiteral("Keep both"));
  keep->SetModalResult(mrAll);
  dialog.Buttons()->Add()->SetCaption(QStringLiteral("Replace"));
  dialog.RadioButtons()->Add()->SetCaption(QStringLiteral("This file"));
  dialog.RadioButtons()->Add()->SetCaption(QStringLiteral("All files"));
  TClickLog log;
  dialog.OnButtonClicked = Bind<&TClickLog::ButtonClicked>(&log);
  Script().AnswerTask([](TTaskRequest& r) {
    EXPECT_EQ(r.Buttons, (QStringList{"Keep both", "Replace"}));
    EXPECT_EQ(r.ButtonResults, (QList<int>{mrAll, 101}));
    EXPECT_EQ(r.CommonButtons, 0b1001) << "Ok and Cancel";
    EXPECT_EQ(r.DefaultRadio, 0);
    r.ModalResult = 101;
    r.Radio = 1;
    r.VerificationChecked = true;
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.ModalResult(), 101);
  ASSERT_NE(dialog.Button(), nullptr);
  EXPECT_EQ(dialog.Button()->Caption(), QStringLiteral("Replace"));
  EXPECT_EQ(dialog.RadioButton()->Caption(), QStringLiteral("All files"));
  EXPECT_TRUE(dialog.Flags().Contains(tfVerificationFlagChecked));
  EXPECT_EQ(log.Clicked, std::vector<TModalResult>{101});
  EXPECT_EQ(Script().Log().back(), QStringLiteral("task: Overwrite: The output file exists."));
}

// A provider with only message boxes: the task dialog asks one.
class TMessageOnly : public TScriptedDialogs {
public:
  void TaskDialog(TTaskRequest& Request) override { TDialogProvider::TaskDialog(Request); }
};

TEST(TaskDialogFallback, AProviderWithoutTaskDialogsAsksAMessageBox) {
  auto provider = std::make_unique<TMessageOnly>();
  TMessageOnly* script = provider.get();
  auto previous = SetDialogProvider(std::move(provider));
  script->AnswerMessage(mrCancel);
  TTaskDialog dialog(nullptr);
  dialog.SetCaption(QStringLiteral("Run"));
  dialog.SetText(QStringLiteral("Start the filter?"));
  dialog.Execute();
  EXPECT_EQ(dialog.ModalResult(), mrCancel);
  EXPECT_TRUE(script->LastMessage().Buttons.Contains(mbOK));
  EXPECT_TRUE(script->LastMessage().Buttons.Contains(mbCancel));
  EXPECT_EQ(script->LastMessage().Caption, QStringLiteral("Run"));
  SetDialogProvider(std::move(previous));
}

TEST_F(TaskDialogs, FileDialogsPassTheirTypesAndMayRefuseTheChoice) {
  TFileOpenDialog dialog(nullptr);
  TFileTypeItem* nc = dialog.FileTypes()->Add();
  nc->SetDisplayName(QStringLiteral("NC programs"));
  nc->SetFileMask(QStringLiteral("*.nc;*.tap"));
  TFileTypeItem* all = dialog.FileTypes()->Add();
  all->SetDisplayName(QStringLiteral("All files"));
  all->SetFileMask(QStringLiteral("*.*"));
  dialog.SetOptions(TFileDialogOptions{fdoAllowMultiSelect});
  Script().AnswerFile({QStringLiteral("/nc/a.nc"), QStringLiteral("/nc/b.nc")});
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(Script().LastFile().Filter, QStringLiteral("NC programs|*.nc;*.tap|All files|*.*"));
  EXPECT_TRUE(Script().LastFile().Options.Contains(ofAllowMultiSelect));
  EXPECT_EQ(dialog.FileName(), QStringLiteral("/nc/a.nc"));
  EXPECT_EQ(dialog.Files()->Count(), 2);
  TClickLog log;
  log.Allow = false;
  dialog.OnFileOkClick = Bind<&TClickLog::FileOk>(&log);
  Script().AnswerFile({QStringLiteral("/nc/c.nc")});
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), QStringLiteral("/nc/a.nc"));
  TFileSaveDialog save(nullptr);
  Script().AnswerFile({}, false);
  EXPECT_FALSE(save.Execute());
  EXPECT_TRUE(Script().LastFile().Save);
}

// ---- the task dialog on the screen ----

// An icon of one colour, as a script loads one.
void FillIcon(TIcon* AIcon, int ASize, QColor AColor) {
  QImage image(ASize, ASize, QImage::Format_ARGB32);
  image.fill(AColor);
  AIcon->SetImage(image);
}

// The colour in the middle of the label's picture as it is drawn.
QColor MiddleOfPicture(QLabel* ALabel) {
  const QImage shown = ALabel->pixmap().toImage();
  return shown.pixelColor(shown.width() / 2, shown.height() / 2);
}

// A member of the task dialog set before Execute, and what the dialog on the screen shows.
struct TTaskShowCase {
  const char* Name;
  std::function<void(TTaskDialog&)> Set;
  std::function<void(QDialog*)> Check;
};
ORV_CASE_PRINTS_ITS_NAME(TTaskShowCase)

TTaskDialogButtonItem* AddButton(TTaskDialog& ADialog, const char* ACaption) {
  auto* item = static_cast<TTaskDialogButtonItem*>(ADialog.Buttons()->Add());
  item->SetCaption(QString::fromUtf8(ACaption));
  return item;
}

const TTaskShowCase TaskShowCases[] = {
    {"FooterText",
     [](TTaskDialog& d) { d.SetFooterText(QStringLiteral("Written to /tmp/out.nc")); },
     [](QDialog* d) {
       auto* footer = test::Part<QLabel>(d, "footerText");
       EXPECT_TRUE(footer->isVisible());
       EXPECT_EQ(footer->text(), QStringLiteral("Written to /tmp/out.nc"));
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
    {"CustomMainIcon",
     [](TTaskDialog& d) {
       FillIcon(d.CustomMainIcon(), 48, QColor(0, 160, 0));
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
    {"NoProgressBarWithoutItsFlag",
     [](TTaskDialog& d) { d.ProgressBar()->SetPosition(30); },
     [](QDialog* d) { EXPECT_FALSE(test::Part<QProgressBar>(d, "progressBar")->isVisible()); }},
    {"MarqueeProgressBar",
     [](TTaskDialog& d) { d.SetFlags(d.Flags() + TTaskDialogFlags{tfShowMarqueeProgressBar}); },
     [](QDialog* d) {
       auto* bar = test::Part<QProgressBar>(d, "progressBar");
       EXPECT_TRUE(bar->isVisible());
       EXPECT_EQ(bar->minimum(), 0);
       EXPECT_EQ(bar->maximum(), 0) << "a bar that moves by itself";
     }},
    // A bar stopped on an error is drawn red.
    {"ProgressBarInTheErrorState",
     [](TTaskDialog& d) {
       d.SetFlags(d.Flags() + TTaskDialogFlags{tfShowProgressBar});
       d.ProgressBar()->SetPosition(100);
       d.ProgressBar()->SetState(pbsErrorTask);
     },
     [](QDialog* d) {
       const QImage drawn = test::Part<QProgressBar>(d, "progressBar")->grab().toImage();
       const QColor middle = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
       EXPECT_GT(middle.red(), 150) << middle.name().toStdString();
       EXPECT_LT(middle.green(), 110) << middle.name().toStdString();
     }},
    {"DefaultButton",
     [](TTaskDialog& d) {
       d.SetCommonButtons({tcbOk, tcbRetry, tcbCancel});
       d.SetDefaultButton(tcbRetry);
     },
     [](QDialog* d) {
       EXPECT_TRUE(test::ButtonCaptioned(d, QStringLiteral("&Retry"))->isDefault());
       EXPECT_FALSE(test::ButtonCaptioned(d, QStringLiteral("OK"))->isDefault());
     }},
    // A custom button marked Default wins over DefaultButton.
    {"ButtonItemDefault",
     [](TTaskDialog& d) {
       AddButton(d, "Keep");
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
       EXPECT_FALSE(test::Part<QLabel>(d, "expandedText")->isVisible());
     }},
    {"NoExpandButtonWithoutExpandedText",
     [](TTaskDialog& d) { d.SetExpandButtonCaption(QStringLiteral("Why")); },
     [](QDialog* d) {
       EXPECT_EQ(d->findChild<QToolButton*>(QStringLiteral("expandButton")), nullptr);
     }},
    {"ExpandedByDefault",
     [](TTaskDialog& d) {
       d.SetExpandedText(QStringLiteral("Details"));
       d.SetFlags(d.Flags() + TTaskDialogFlags{tfExpandedByDefault});
     },
     [](QDialog* d) {
       EXPECT_TRUE(test::Part<QLabel>(d, "expandedText")->isVisible());
       EXPECT_EQ(test::Part<QToolButton>(d, "expandButton")->arrowType(), Qt::DownArrow);
       EXPECT_EQ(test::Part<QToolButton>(d, "expandButton")->text(),
                 QStringLiteral("Hide details"));
     }},
    {"ExpandedTextInTheFooter",
     [](TTaskDialog& d) {
       d.SetExpandedText(QStringLiteral("Details"));
       d.SetFlags(d.Flags() + TTaskDialogFlags{tfExpandedByDefault, tfExpandFooterArea});
     },
     [](QDialog* d) {
       auto* expanded = test::Part<QLabel>(d, "expandedText");
       EXPECT_TRUE(expanded->isVisible());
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
    {"RtlLayout",
     [](TTaskDialog& d) { d.SetFlags(d.Flags() + TTaskDialogFlags{tfRtlLayout}); },
     [](QDialog* d) {
       EXPECT_EQ(d->layoutDirection(), Qt::RightToLeft);
       // The icon stands at the right, the text to its left.
       EXPECT_GT(test::Part<QLabel>(d, "mainIcon")->x(), test::Part<QLabel>(d, "text")->x());
     }},
    {"CanBeMinimized",
     [](TTaskDialog& d) { d.SetFlags(d.Flags() + TTaskDialogFlags{tfCanBeMinimized}); },
     [](QDialog* d) { EXPECT_TRUE(d->windowFlags() & Qt::WindowMinimizeButtonHint); }},
};

class TaskDialogShows : public testing::TestWithParam<TTaskShowCase> {};

TEST_P(TaskDialogShows, WhatTheMemberSays) {
  test::TQtDialogsInUse qt;
  TTaskDialog dialog(nullptr);
  dialog.SetTitle(QStringLiteral("Filter"));
  dialog.SetText(QStringLiteral("Run the filter over the program?"));
  GetParam().Set(dialog);
  bool checked = false;
  test::WatchModalDialog([&](QDialog* shown) {
    GetParam().Check(shown);
    checked = true;
    shown->reject();
    return true;
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_TRUE(checked);
  EXPECT_EQ(dialog.ModalResult(), mrCancel);
}

INSTANTIATE_TEST_SUITE_P(Members, TaskDialogShows, testing::ValuesIn(TaskShowCases),
                         test::CaseName());

struct TExpandLog : TObject {
  TTaskDialog* Dialog = nullptr;
  std::vector<bool> Expanded;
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
  log.Dialog = &dialog;
  dialog.OnExpanded = Bind<&TExpandLog::Changed>(&log);
  std::vector<bool> shown;
  test::WatchModalDialog([&](QDialog* d) {
    auto* expand = test::Part<QToolButton>(d, "expandButton");
    auto* text = test::Part<QLabel>(d, "expandedText");
    const int collapsedHeight = d->height();
    for (int i = 0; i < 3; ++i) {
      QTest::mouseClick(expand, Qt::LeftButton);
      QCoreApplication::processEvents();
      shown.push_back(text->isVisible());
    }
    EXPECT_GT(d->height(), collapsedHeight) << "the dialog grows to show the text";
    QTest::mouseClick(test::ButtonCaptioned(d, QStringLiteral("OK")), Qt::LeftButton);
    return true;
  });
  EXPECT_FALSE(dialog.Expanded());
  dialog.Execute();
  EXPECT_EQ(dialog.ModalResult(), mrOk);
  EXPECT_EQ(shown, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(log.Expanded, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(dialog.Expanded());
}

struct TProgressDriver : TObject {
  TTaskDialog* Dialog = nullptr;
  TTaskDialogButtonItem* Done = nullptr;
  std::vector<int> OnScreen;
  std::vector<bool> DoneOnScreen;
  // Each tick moves the bar a quarter and looks at the screen; when the bar is full the
  // button is let through and pressed.
  void Tick(TObject*, uint32_t, bool&) {
    TTaskDialogProgressBar* bar = Dialog->ProgressBar();
    bar->SetPosition(bar->Position() + 25);
    auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!shown) return;
    OnScreen.push_back(test::Part<QProgressBar>(shown, "progressBar")->value());
    if (bar->Position() < bar->Max()) return;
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
  dialog.SetCommonButtons({tcbCancel});
  TProgressDriver driver;
  driver.Dialog = &dialog;
  driver.Done = AddButton(dialog, "Done");
  driver.Done->SetModalResult(mrYes);
  driver.Done->SetEnabled(false);
  dialog.OnTimer = Bind<&TProgressDriver::Tick>(&driver);
  bool doneWasOff = false;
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

}  // namespace
