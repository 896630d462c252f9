/*
 * Compares the values that decide how the host's message boxes and file dialogs look with expected
 * ones. Two tables of cases drive parameterised tests: one flattens a message box layout into a
 * single line of captions and results, the other checks the filter, default extension and title
 * built for an open or a save dialog. A plain test between them covers the message text and the
 * turning of a dialog's answer into a result.
 */
#include "app/host_dialogs.h"
#include "tests/case_names.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace orv {
namespace {

struct TLayoutCase {
  const char* Name;
  int MessageType;
  const char* Buttons;  // left|middle|right captions with results
  TMessageImage Image;
};
ORV_CASE_PRINTS_ITS_NAME(TLayoutCase)

class MessageBoxLayoutTest : public testing::TestWithParam<TLayoutCase> {};

TEST_P(MessageBoxLayoutTest, ButtonsAndImage) {
  const TLayoutCase& c = GetParam();
  const TMessageBoxLayout layout = MessageBoxLayout(c.MessageType);
  QStringList shown;
  // A slot without a caption still adds an empty string, so the joined text shows positions as
  // well as captions: type 0 gives "||OK=1", two empty slots and OK on the right.
  for (const TMessageButton& b : layout.Buttons)
    shown << (b.Caption.isEmpty() ? QString() : QStringLiteral("%1=%2").arg(b.Caption).arg(b.Result));
  EXPECT_EQ(shown.join(u'|'), QString::fromUtf8(c.Buttons));
  EXPECT_EQ(layout.Image, c.Image);
}

// Types 0 to 4 each have a layout of their own; a number outside that range, tried here with 7 and
// -1, gets the layout of type 0.
INSTANTIATE_TEST_SUITE_P(
    Types, MessageBoxLayoutTest,
    testing::Values(TLayoutCase{"Ok", 0, "||OK=1", miWarning},
                    TLayoutCase{"YesNo", 1, "|Yes=6|No=7", miQuestion},
                    TLayoutCase{"YesNoCancel", 2, "Yes=6|No=7|Cancel=2", miQuestion},
                    TLayoutCase{"YesCancel", 3, "|Yes=6|Cancel=2", miStop},
                    TLayoutCase{"OkCancel", 4, "|OK=1|Cancel=2", miStop},
                    TLayoutCase{"SevenIsOk", 7, "||OK=1", miWarning},
                    TLayoutCase{"NegativeIsOk", -1, "||OK=1", miWarning}),
    test::CaseName());

TEST(MessageBox, BodyBreaksBeforeBackslashesAndForeignResultsCancel) {
  // A space goes in before each backslash, while a path with forward slashes comes back unchanged.
  EXPECT_EQ(BreakBeforeBackslashes(QStringLiteral("C:\\a\\b.nc")), QStringLiteral("C: \\a \\b.nc"));
  EXPECT_EQ(BreakBeforeBackslashes(QStringLiteral("/a/b.nc")), QStringLiteral("/a/b.nc"));
  EXPECT_EQ(MessageBoxResult(MessageBoxLayout(1), 6), 6);
  // An answer that belongs to none of the layout's buttons becomes 2, even where the layout has no
  // Cancel button. So 7, which is No in type 1, gives 2 for type 0, whose one button is OK=1.
  EXPECT_EQ(MessageBoxResult(MessageBoxLayout(1), 0), 2);
  EXPECT_EQ(MessageBoxResult(MessageBoxLayout(0), 7), 2);
  EXPECT_EQ(MessageBoxResult(MessageBoxLayout(0), 1), 1);
}

struct TFilterCase {
  const char* Name;
  bool Save;
  const char* DialogName;
  const char* Ext;
  const char* Filter;
  const char* DefaultExt;
};
ORV_CASE_PRINTS_ITS_NAME(TFilterCase)

class FileDialogFilterTest : public testing::TestWithParam<TFilterCase> {};

TEST_P(FileDialogFilterTest, Builds) {
  const TFilterCase& c = GetParam();
  const String name = QString::fromUtf8(c.DialogName), ext = QString::fromUtf8(c.Ext);
  const TFileDialogSetup setup = c.Save ? SaveDialogSetup(name, ext) : OpenDialogSetup(name, ext);
  EXPECT_EQ(setup.Filter, QString::fromUtf8(c.Filter));
  EXPECT_EQ(setup.DefaultExt, QString::fromUtf8(c.DefaultExt));
  // Just the save dialog sets a title; for an open dialog it must stay empty.
  EXPECT_EQ(setup.Title, c.Save ? QStringLiteral("Save File") : String());
}

// One leading dot is dropped from the extension, so ".nc.bak" becomes "nc.bak", and an empty
// extension turns the pattern into *.*. With an empty name the open dialog leaves out its own
// entry and offers All Files alone, but the save dialog keeps the entry, which then starts with a
// space.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, FileDialogFilterTest,
    testing::Values(
        TFilterCase{"OpenNamed", false, "NC", "nc", "NC Files (*.nc)|*.nc|All Files (*.*)|*.*", "nc"},
        TFilterCase{"OpenNamedDottedExt", false, "NC", ".nc",
                    "NC Files (*.nc)|*.nc|All Files (*.*)|*.*", "nc"},
        TFilterCase{"OpenCompiled", false, "Compiled", "pcu",
                    "Compiled Files (*.pcu)|*.pcu|All Files (*.*)|*.*", "pcu"},
        TFilterCase{"OpenUnnamed", false, "", "nc", "All Files (*.*)|*.*", "nc"},
        TFilterCase{"OpenUnnamedDottedExt", false, "", ".nc", "All Files (*.*)|*.*", "nc"},
        TFilterCase{"OpenNoExt", false, "NC", "", "NC Files (*.*)|*.*|All Files (*.*)|*.*", ""},
        TFilterCase{"SaveNamed", true, "Text", ".txt",
                    "Text Files (*.txt)|*.txt|All Files (*.*)|*.*", "txt"},
        TFilterCase{"SaveUnnamedNoExt", true, "", "", " Files (*.*)|*.*|All Files (*.*)|*.*", ""},
        TFilterCase{"SaveOnlyFirstDotGoes", true, "Backup", ".nc.bak",
                    "Backup Files (*.nc.bak)|*.nc.bak|All Files (*.*)|*.*", "nc.bak"}),
    test::CaseName());

}  // namespace
}  // namespace orv
