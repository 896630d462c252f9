// What the page set-up, print and colour dialogs' options do on Qt's dialogs: parts disabled or
// hidden, the sample page left to OnBeforePaint, printing to a file chosen beforehand, and the
// warning of a machine without a printer.

#include "platform/gui/dialogs_task.h"
#include "platform/gui/print_support.h"
#include "tests/case_names.h"
#include "tests/gui/qt_dialogs_watch.h"
#include "tests/gui/scripted_dialogs_fixture.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>

using namespace orv;

namespace {

// One part of the page set-up dialog with the option that disables it. The table serves both as
// the list of cases and as the list of parts looked at in each case.
struct TPartCase {
  const char* Name;
  TPageSetupDialogOption Option;
  const char* Field;  // a field of the part
};
ORV_CASE_PRINTS_ITS_NAME(TPartCase)

const TPartCase PartCases[] = {
    {"Margins", psoDisableMargins, "topMargin"},
    {"Orientation", psoDisableOrientation, "landscape"},
    {"Paper", psoDisablePaper, "pageSizeCombo"},
};

class PageSetupParts : public testing::TestWithParam<TPartCase> {};

TEST_P(PageSetupParts, AreDisabledByTheirOption) {
  // Has to live through Execute(), as the test looks into Qt's own dialog.
  test::TQtDialogsInUse qt;
  TPageSetupDialog dialog(nullptr);
  dialog.SetOptions({GetParam().Option});
  QStringList enabled;
  // Set up before Execute(), which does not return until the dialog is closed; the callback looks
  // at the dialog and closes it from within.
  test::WatchModalDialog([&](QDialog* shown) {
    for (const TPartCase& c : PartCases)
      if (test::Part<QWidget>(shown, c.Field)->isEnabled()) enabled << QString::fromUtf8(c.Name);
    shown->reject();
    return true;
  });
  EXPECT_FALSE(dialog.Execute());
  // Built in the order of PartCases, as is the list of enabled parts, so the two can be compared
  // directly. The part under test must be missing and the other two present.
  QStringList others;
  for (const TPartCase& c : PartCases)
    if (c.Option != GetParam().Option) others << QString::fromUtf8(c.Name);
  EXPECT_EQ(enabled, others);
}

INSTANTIATE_TEST_SUITE_P(Options, PageSetupParts, testing::ValuesIn(PartCases),
                         test::CaseName());

// Answers OnBeforePaint with a preset DoneDrawing and notes the page type and orientation of each
// call as numbers.
struct TPaintLog : TObject {
  bool Done = false;
  QStringList Asked;
  void BeforePaint(TObject*, int16_t, TPrinterOrientation Orientation, TPageType PageType,
                   bool& DoneDrawing) {
    Asked << QStringLiteral("%1 %2").arg(int(PageType)).arg(int(Orientation));
    DoneDrawing = Done;
  }
};

// Whether the picture holds one colour only.
bool Blank(const QImage& AImage) {
  // Each pixel is compared with the first one, so an image of no size counts as blank.
  for (int y = 0; y < AImage.height(); ++y)
    for (int x = 0; x < AImage.width(); ++x)
      if (AImage.pixel(x, y) != AImage.pixel(0, 0)) return false;
  return true;
}

// OnBeforePaint is asked as the sample page is drawn; DoneDrawing leaves the sample blank.
TEST(PageSetupSample, IsLeftToOnBeforePaintWhenItSaysSo) {
  test::TQtDialogsInUse qt;
  for (bool done : {false, true}) {
    TPageSetupDialog dialog(nullptr);
    TPaintLog log;
    log.Done = done;
    dialog.OnBeforePaint = Bind<&TPaintLog::BeforePaint>(&log);
    // Starts as the opposite of what is expected, so the test fails if the callback never runs.
    bool blank = !done;
    test::WatchModalDialog([&](QDialog* shown) {
      QWidget* preview = test::Part<QWidget>(shown, "preview");
      // grab() makes the preview paint itself, so the sample is drawn before its pixels are read.
      blank = Blank(preview->grab().toImage());
      shown->reject();
      return true;
    });
    dialog.Execute();
    EXPECT_FALSE(log.Asked.isEmpty());
    // value(0) gives an empty string for an empty list, so a missing call fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(log.Asked.value(0), QStringLiteral("1 0")) << "paper, portrait";
    EXPECT_EQ(blank, done);
  }
}

TEST(PrintDialogOnScreen, StartsOnAFileWhenPrintToFileIsSet) {
  test::TQtDialogsInUse qt;
  TPrintDialog dialog;
  // The option offers printing to a file and the property chooses it; this test sets both.
  dialog.SetOptions({poPrintToFile});
  dialog.SetPrintToFile(true);
  String printer;
  bool fileNameShown = false;
  test::WatchModalDialog([&](QDialog* shown) {
    printer = test::Part<QComboBox>(shown, "printers")->currentText();
    fileNameShown = test::Part<QWidget>(shown, "filename")->isEnabled();
    shown->reject();
    return true;
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_TRUE(printer.contains(QStringLiteral("File"))) << printer.toStdString();
  EXPECT_TRUE(fileNameShown);
}

// Printing to a file is offered with poPrintToFile only, and left out when disabled.
TEST(PrintDialogOnScreen, OffersAFileWithPoPrintToFileUnlessDisabled) {
  test::TQtDialogsInUse qt;
  // The disabling option wins over the offering one, and alone it offers nothing.
  const struct {
    TPrintDialogOptions Options;
    bool Offered;
  } cases[] = {{{}, false},
               {{poPrintToFile}, true},
               {{poPrintToFile, poDisablePrintToFile}, false},
               {{poDisablePrintToFile}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Offered);
    TPrintDialog dialog;
    dialog.SetOptions(c.Options);
    // Starts out wrong and is reset inside the callback, so a dialog that was never looked at
    // cannot pass.
    bool offered = !c.Offered;
    test::WatchModalDialog([&](QDialog* shown) {
      auto* printers = test::Part<QComboBox>(shown, "printers");
      offered = false;
      for (int i = 0; i < printers->count(); ++i)
        offered = offered || printers->itemText(i).contains(QStringLiteral("File"));
      shown->reject();
      return true;
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(offered, c.Offered);
  }
}

class PrintWarnings : public test::ScriptedDialogsFixture {};

// The machine has no printer or has one: the warning follows.
TEST_F(PrintWarnings, WarnWithPoWarningAndPsoWarningWhenNoPrinterIsInstalled) {
  // The outcome depends on the machine, so the script and the expected count both follow from
  // this.
  const bool none = print::PrintSupport().DefaultPrinterName().isEmpty();
  TPrintDialog dialog;
  // This first run has no poWarning, so no answer to a message is prepared even where there is no
  // printer.
  Script().AnswerPrint({}, false);
  dialog.Execute();
  dialog.SetOptions({poWarning});
  // The warning comes before the dialog, so its answer is queued first. With a printer there is no
  // warning, and an answer would be left over.
  if (none) Script().AnswerMessage(mrOk);
  Script().AnswerPrint({}, false);
  dialog.Execute();
  TPageSetupDialog setup(nullptr);
  setup.SetOptions({psoWarning});
  if (none) Script().AnswerMessage(mrOk);
  Script().AnswerPageSetup({}, false);
  setup.Execute();
  // Without a printer the two runs with a warning option give one message each, and the first run
  // gives none.
  EXPECT_EQ(Script().Log().filter(QStringLiteral("No printers are installed.")).size(),
            none ? 2 : 0)
      << Script().Log().join(u'\n').toStdString();
}

TEST(ColorDialogOnScreen, PreventFullOpenHidesTheCustomColourPart) {
  test::TQtDialogsInUse qt;
  for (bool prevent : {false, true}) {
    TColorDialog dialog;
    if (prevent) dialog.SetOptions({cdPreventFullOpen});
    // Preset to the wrong value, so the test fails if the dialog never appears.
    bool pickerShown = !prevent;
    test::WatchModalDialog([&](QDialog* shown) {
      pickerShown = false;
      // The picker's class is private to Qt, so it is found by its class name among all
      // descendants. isVisible() is also false when a parent is hidden.
      for (QWidget* part : shown->findChildren<QWidget*>())
        if (part->inherits("QColorPicker") && part->isVisible()) pickerShown = true;
      shown->reject();
      return true;
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(pickerShown, !prevent);
  }
}

}  // namespace
