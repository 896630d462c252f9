// The sample scripts under samples/, run by the form runner offscreen and driven as a user
// would: the dialog refuses a bad feed rate and closes with a good one, the file browser's list
// view shows a folder (a file over 4 GiB with its whole size) and opens a subfolder by Enter,
// the drawing's pixels are where the script put them, the data form's grid holds the rows of the
// file it made and moves through them by the navigator and the wheel.

#include "tests/vcl/end_to_end/gui_script_run.h"

#include "platform/dbctrls/dbgrids.h"
#include "platform/dbctrls/dbnavigator.h"
#include "platform/gui/drag.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/forms.h"
#include "platform/gui/graphics.h"
#include "platform/classes/strings.h"
#include "platform/gui/comctrls_listview.h"
#include "platform/gui/images.h"
#include "platform/gui/stdctrls.h"
#include "tools/formrun/form_runner.h"
#include "tools/build_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace orv::test {
namespace {

// A file that can't be opened records a failure and gives empty bytes. Callers pass constData() of
// the temporary, which lives until the whole RunGuiScript call has returned.
QByteArray Sample(const char* AName) {
  QFile file(orv::build::Path("ORV_SAMPLES_DIR") + QStringLiteral("/") +
             QString::fromLatin1(AName));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AName;
  return file.readAll();
}

// A null owner gives null, so lookups can be chained: when the form is missing its control comes
// back null too, and one check on the control covers both.
template <class C>
C* Child(TComponent* AOwner, const char* AName) {
  return Is<C>(AOwner ? AOwner->FindComponent(QString::fromLatin1(AName)) : nullptr);
}

// RunGuiScript returns only after the script has ended, so the dialog is worked from a timer
// started beforehand, whose ticks arrive while the dialog runs its event loop. The "OK" passed as
// the answers is for the message that the bad feed rate brings up.
TEST(Samples, FeedDialogRefusesABadFeedAndClosesWithAGoodOne) {
  int step = 0;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    auto* dialog = Child<TForm>(Application, "FeedDialog");
    // Ticks that come before the dialog is shown do nothing; the next one tries again.
    if (!dialog || !dialog->Visible()) return;
    auto* feed = Child<TEdit>(dialog, "FeedEdit");
    auto* ok = Child<TButton>(dialog, "OkButton");
    ASSERT_TRUE(feed && ok);
    if (step == 0) {
      feed->SetText(QStringLiteral("fast"));
      QTest::mouseClick(ok->Widget(), Qt::LeftButton);
      // Still visible after the click means the bad value was refused, and the next tick enters
      // the good one. -1 matches neither branch, so a dialog that closed too early fails the check
      // on step below.
      step = dialog->Visible() ? 1 : -1;
    } else if (step == 1) {
      feed->SetText(QStringLiteral("900"));
      // Stopped before the click that closes the dialog, so that no later tick can act on it
      // again.
      driver.stop();
      QTest::mouseClick(ok->Widget(), Qt::LeftButton);
    }
  });
  driver.start(10);
  const TGuiScriptRun run = RunGuiScript(Sample("feed_dialog.psc").constData(), "OK\n");
  EXPECT_EQ(step, 1) << "the bad feed rate kept the dialog open";
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(run.Output.toStdString(),
            "The feed rate must lie between 1 and 20000 mm/min.\nT4 F900\n");
}

TEST(Samples, FileBrowserListsSizesOfSixtyFourBitsAndOpensAFolder) {
  QTemporaryDir dir;
  QFile big(dir.filePath(QStringLiteral("big.bin")));
  // The length needs more than 32 bits: 5 << 30 is 5368709120, the size expected in the listing,
  // while a size cut to 32 bits would show 1073741824.
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  // A sparse file: 5 GiB long, no blocks written.
  if (!big.resize(qint64(5) << 30)) GTEST_SKIP() << "the file system holds no sparse files";
  big.close();
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("programs")));
  QFile inner(dir.filePath(QStringLiteral("programs/part7.nc")));
  ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
  inner.write("G00 X0\n");
  inner.close();
  qputenv("ORVANTIS_BROWSE", dir.path().toUtf8());
  QStringList first, opened;
  String caption;
  const TGuiScriptRun run = RunGuiScript(Sample("file_browser.psc").constData(), "",
                                         [&](TFormRunner&) {
    auto* browser = Child<TForm>(Application, "Browser");
    auto* files = Child<TListView>(browser, "Files");
    // Leaving early keeps the lists empty, so the comparisons after the run report the missing
    // control.
    if (!files) return;
    // Joins caption, size and kind with single spaces. A folder has an empty size, hence the two
    // spaces in "programs  folder".
    auto row = [](TListItem* AItem) {
      return AItem->Caption() + u' ' + AItem->SubItems()->Strings(0) + u' ' +
             AItem->SubItems()->Strings(1);
    };
    TListItem* folder = nullptr;
    for (int i = 0; i < files->Items()->Count(); ++i) {
      TListItem* item = files->Items()->Item(i);
      first << row(item);
      if (item->SubItems()->Strings(1) == u"folder") folder = item;
    }
    ASSERT_NE(folder, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(browser->Widget()));
    // The click lands 4 pixels inside the folder's label to select it, since Enter acts on the
    // list's current item. The form must be exposed first for the label's rectangle and the mouse
    // event to be dependable.
    const TRect cell = folder->DisplayRect(drLabel);
    QTest::mouseClick(files->Widget(), Qt::LeftButton, {}, QPoint(cell.Left + 4, cell.Top + 4));
    QTest::keyClick(files->Widget(), Qt::Key_Return);
    // The same list view is read again after Enter, so these rows show the subfolder's content:
    // one file of 7 bytes, the length of "G00 X0" with its newline.
    for (int i = 0; i < files->Items()->Count(); ++i) opened << row(files->Items()->Item(i));
    caption = browser->Caption();
    browser->Free();
  });
  qunsetenv("ORVANTIS_BROWSE");
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(first.join(u'|').toStdString(), "big.bin 5368709120 file|programs  folder");
  EXPECT_EQ(opened.join(u'|').toStdString(), "part7.nc 7 file");
  EXPECT_EQ(caption.toStdString(), "Files - 1 entries");
}

TEST(Samples, CanvasDrawingPutsThePartWhereTheScriptSays) {
  // The colours start at zero, which none of the expected values equals, so a missing form or
  // image fails the comparisons instead of passing unnoticed.
  QRgb centre = 0, hole = 0, path = 0;
  const TGuiScriptRun run = RunGuiScript(Sample("canvas_drawing.psc").constData(), "",
                                         [&](TFormRunner&) {
    auto* window = Child<TForm>(Application, "DrawingWindow");
    auto* view = Child<TImage>(window, "View");
    if (!view) return;
    const QImage image = view->Picture()->Bitmap()->Image();
    centre = image.pixel(180, 60);
    hole = image.pixel(110, 100);
    path = image.pixel(30, 120);
    window->Free();
  });
  EXPECT_EQ(run.Error.toStdString(), "");
  // The script prints the colour with blue in the high byte: 15780518 is 0xF0CAA6. QRgb keeps red
  // there, so the same pixel is 0xA6CAF0 in the check below, where the mask drops the alpha byte.
  EXPECT_EQ(run.Output.toStdString(), "pixel at the part's centre: 15780518\n");
  EXPECT_EQ(centre & 0xFFFFFF, 0xA6CAF0u) << "sky blue plate";
  EXPECT_EQ(hole & 0xFFFFFF, 0xFFFFFFu) << "white hole";
  EXPECT_EQ(path & 0xFFFFFF, 0xFF0000u) << "red tool path";
}

TEST(Samples, PartsTableShowsTheFileItMakesAndTheNavigatorAndTheWheelMoveThroughIt) {
  QTemporaryDir dir;
  const QByteArray previousTemp = qgetenv("TMPDIR");
  // qgetenv gives an empty array both for an unset variable and for an empty one, so this flag
  // decides whether the end of the test restores the variable or removes it.
  const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
  // Points the temporary folder at this test's own directory before the script runs, so the
  // database it makes lands there and goes away with dir.
  qputenv("TMPDIR", QFile::encodeName(dir.path()));
  int rows = 0, lastRow = 0, afterWheel = 0, barAtLast = -1;
  String lastName;
  const TGuiScriptRun run = RunGuiScript(Sample("parts_table.psc").constData(), "",
                                         [&](TFormRunner&) {
    auto* grid = ShownControl<TDBGrid>("PartsForm", "Grid");
    auto* navigator = ShownControl<TDBNavigator>("PartsForm", "Navigator");
    if (!grid || !navigator) return;
    rows = grid->RowCount();
    TNavButton* last = navigator->Buttons(nbLast);
    // The click goes to the navigator's widget at the middle of its last-record button: with Left
    // 60 and Width 20, x is 70.
    QTest::mouseClick(navigator->Widget(), Qt::LeftButton, {},
                      QPoint(last->Left() + last->Width() / 2, last->Top() + last->Height() / 2));
    lastRow = grid->Row();
    lastName = grid->CellText(2, lastRow);
    // The scroll bar is looked up among the widget's direct children. -1 stands for a bar that is
    // missing or hidden, so the check for 119 also proves that the bar is shown.
    for (QObject* child : grid->Widget()->children())
      if (auto* bar = qobject_cast<QScrollBar*>(child); bar && bar->orientation() == Qt::Vertical)
        barAtLast = bar->isVisible() ? bar->value() : -1;
    // A notch away from the user goes back up.
    const TRect cell = grid->CellRect(2, lastRow);
    const QPoint at(cell.Left + 4, cell.Top + 4);
    // An angle delta of 120 is one notch of an ordinary wheel, and a positive one scrolls up. The
    // event is sent directly, so the row has already moved when it is read on return.
    QWheelEvent wheel(at, grid->Widget()->mapToGlobal(at), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grid->Widget(), &wheel);
    afterWheel = grid->Row();
    Application->FindComponent(QStringLiteral("PartsForm"))->Free();
  });
  if (hadTemp) qputenv("TMPDIR", previousTemp);
  else qunsetenv("TMPDIR");
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("orvantis_parts.db"))));
  // Rows count from 0, so the last of 121 is row 120, while the scroll bar stands one lower, at
  // 119.
  EXPECT_EQ(rows, 121);
  EXPECT_EQ(lastRow, 120);
  EXPECT_EQ(lastName.toStdString(), "Bolt");
  EXPECT_EQ(barAtLast, 119);
  // One notch moves by the configured number of lines, so with 3 lines the row goes from 120 to
  // 117.
  EXPECT_EQ(afterWheel, 120 - Mouse->WheelScrollLines());
}

}  // namespace
}  // namespace orv::test
