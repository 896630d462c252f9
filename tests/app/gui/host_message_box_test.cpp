/*
 * Drives the host's message box, file choosers and shell opening with scripted answers, then
 * compares what the user would have been shown and what the caller gets back. An answer is queued
 * before the call that shows a dialog, because the call returns with that answer already applied.
 * The request is then read back from Boxes or Dialogs. The shell test follows the same idea with a
 * recorder that stands in for the real shell while its scope lives.
 */
#include "app/gui/host_message_box.h"
#include "platform/gui/forms.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/shell.h"
#include "tests/app/gui/scripted_dialogs_test.h"
#include "tests/case_names.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv {
namespace {

// Answer serves twice, as the click that is scripted and as the result expected from
// ShowMessageBox, so it has to be one of Buttons.
struct TBoxCase {
  const char* Name;
  int MessageType;
  TModalResult Answer;
  QStringList Buttons;
};
ORV_CASE_PRINTS_ITS_NAME(TBoxCase)

class ShowMessageBoxTest : public HostDialogsTest,
                           public testing::WithParamInterface<TBoxCase> {};

// The host's own form shows the box; the user's click is the result.
TEST_P(ShowMessageBoxTest, ShowsTheHostsFormAndGivesTheButtonClicked) {
  const TBoxCase& c = GetParam();
  // The title belongs to the whole application. The old one is captured before SetTitle runs and
  // put back on every way out, so later tests do not see this one.
  const auto restore = ScopeExit([old = Application->Title()] { Application->SetTitle(old); });
  Application->SetTitle(QStringLiteral("Quandor Orvantis"));
  Boxes->Answer(c.Answer);
  EXPECT_EQ(ShowMessageBox(QStringLiteral("Title"), QStringLiteral("C:\\a\\b.nc"), c.MessageType),
            c.Answer);
  const THostBoxAnswers::TAsked asked = Boxes->Last();
  EXPECT_EQ(asked.Title, QStringLiteral("Title"));
  // The body gets a space before each backslash: C:\a\b.nc is shown as "C: \a \b.nc". The title
  // text goes through unchanged.
  EXPECT_EQ(asked.Body, QStringLiteral("C: \\a \\b.nc"));
  EXPECT_EQ(asked.Buttons, c.Buttons);
  // The title bar names the program rather than being left for the window system to fill.
  EXPECT_EQ(asked.Caption, QStringLiteral("Quandor Orvantis"));
  EXPECT_EQ(Dialogs->Pending(), 0);
}

// Type 2 appears with two answers to show that the result follows the click and not the type. Type
// 7 lies outside 0 to 4 and falls back to a lone OK button.
INSTANTIATE_TEST_SUITE_P(
    Types, ShowMessageBoxTest,
    testing::Values(TBoxCase{"Ok", 0, mrOk, {"OK"}},
                    TBoxCase{"YesNoNo", 1, mrNo, {"Yes", "No"}},
                    TBoxCase{"YesNoCancelYes", 2, mrYes, {"Yes", "No", "Cancel"}},
                    TBoxCase{"YesNoCancelCancel", 2, mrCancel, {"Yes", "No", "Cancel"}},
                    TBoxCase{"YesCancelYes", 3, mrYes, {"Yes", "Cancel"}},
                    TBoxCase{"OkCancelOk", 4, mrOk, {"OK", "Cancel"}},
                    TBoxCase{"UnknownTypeIsOk", 7, mrOk, {"OK"}}),
    test::CaseName());

TEST_F(HostDialogsTest, OpenDialogFilterAndAnswer) {
  // The starting value must differ from both expected results, or a call that left chosen alone
  // could pass.
  String chosen = QStringLiteral("stale");
  Dialogs->AnswerFile({QStringLiteral("/w/part")});
  SelectOpenFileName(QStringLiteral("NC"), QStringLiteral(".nc"), QStringLiteral("/w"), chosen);
  EXPECT_EQ(chosen, QStringLiteral("/w/part.nc"));
  const TFileRequest& asked = Dialogs->LastFile();
  EXPECT_FALSE(asked.Save);
  EXPECT_EQ(asked.Filter, QStringLiteral("NC Files (*.nc)|*.nc|All Files (*.*)|*.*"));
  // The Qt form keeps each label whole and adds its mask again in parentheses, with *.* turned
  // into a plain *.
  EXPECT_EQ(QtFileFilter(asked.Filter),
            QStringLiteral("NC Files (*.nc) (*.nc);;All Files (*.*) (*)"));
  EXPECT_EQ(asked.InitialDir, QStringLiteral("/w"));

  // An open dialog closed without a file empties chosen, here wiping the /w/part.nc of the first
  // call. A save dialog leaves it alone, as the next test shows.
  Dialogs->AnswerFile({}, false);
  SelectOpenFileName(QString(), QString(), QString(), chosen);
  EXPECT_EQ(chosen, String());
  EXPECT_EQ(Dialogs->LastFile().DefaultExt, String());
}

TEST_F(HostDialogsTest, SaveDialogTitleOverwriteAndInitialName) {
  String chosen = QStringLiteral("kept");
  Dialogs->AnswerFile({}, false);
  SelectSaveFileName(QString(), QString(), QStringLiteral("/w"), chosen, true,
                     QStringLiteral("out.txt"));
  EXPECT_EQ(chosen, QStringLiteral("kept"));
  const TFileRequest& asked = Dialogs->LastFile();
  EXPECT_TRUE(asked.Save);
  EXPECT_EQ(asked.Title, QStringLiteral("Save File"));
  EXPECT_TRUE(asked.Options.Contains(ofOverwritePrompt));
  EXPECT_EQ(asked.DefaultExt, String());
  // With no type name and no extension the first entry still exists: its label begins with the
  // space that would follow the name, and its mask is *.*.
  EXPECT_EQ(asked.Filter, QStringLiteral(" Files (*.*)|*.*|All Files (*.*)|*.*"));

  Dialogs->AnswerFile({QStringLiteral("/w/result")});
  SelectSaveFileName(QStringLiteral("Text"), QStringLiteral(".txt"), QString(), chosen, false,
                     QString());
  // The extension was passed as ".txt" and the result has a single dot. The NC tests below pass
  // "nc" without one and get the same form.
  EXPECT_EQ(chosen, QStringLiteral("/w/result.txt"));
  EXPECT_FALSE(Dialogs->LastFile().Options.Contains(ofOverwritePrompt));
  EXPECT_EQ(QtFileFilter(Dialogs->LastFile().Filter),
            QStringLiteral("Text Files (*.txt) (*.txt);;All Files (*.*) (*)"));
}

// NC programs are often named without an extension: a name typed in an open dialog is taken
// as it stands when that file exists, else it gets the default extension. A save dialog always
// adds it.
TEST_F(HostDialogsTest, ATypedNameWithoutExtensionOpensThatFileWhenItExists) {
  QTemporaryDir dir;
  const String bare = dir.path() + QStringLiteral("/O1001");
  QFile file(bare);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file stays empty, since its existence alone decides whether the bare name is kept.
  file.close();
  String chosen;
  Dialogs->AnswerFile({bare});
  SelectOpenFileName(QStringLiteral("NC"), QStringLiteral("nc"), String(), chosen);
  EXPECT_EQ(chosen, bare);
  // O1002 was never created, so the open dialog's answer becomes O1002.nc.
  Dialogs->AnswerFile({dir.path() + QStringLiteral("/O1002")});
  SelectOpenFileName(QStringLiteral("NC"), QStringLiteral("nc"), String(), chosen);
  EXPECT_EQ(chosen, dir.path() + QStringLiteral("/O1002.nc"));
  Dialogs->AnswerFile({bare});
  SelectSaveFileName(QStringLiteral("NC"), QStringLiteral("nc"), String(), chosen, false,
                     String());
  EXPECT_EQ(chosen, bare + QStringLiteral(".nc"));
}

TEST_F(HostDialogsTest, OpenScriptListsPascalAndBasicScriptsFirstWhateverTheLanguage) {
  // The flag changes only the extension added to a bare name, .psc or .bsc. The filter list and
  // the selected first entry are the same in both rounds.
  for (const bool basic : {false, true}) {
    String chosen;
    Dialogs->AnswerFile({QStringLiteral("/w/filter")});
    SelectOpenScriptName(basic, QStringLiteral("/w"), chosen);
    const TFileRequest& asked = Dialogs->LastFile();
    EXPECT_EQ(asked.Filter, QStringLiteral("Script files (*.psc;*.bsc)|*.psc;*.bsc|"
                                           "Pascal Script Files (*.psc)|*.psc|"
                                           "Basic Script Files (*.bsc)|*.bsc|"
                                           "All Files (*.*)|*.*"));
    EXPECT_EQ(asked.FilterIndex, 1);
    EXPECT_EQ(chosen, basic ? QStringLiteral("/w/filter.bsc") : QStringLiteral("/w/filter.psc"));
  }
}

// The parameter text is a command line: quoted parts stay one argument, an empty text is none.
TEST(HostShellOpenTest, SplitsTheParametersAsACommandLine) {
  auto recorder = std::make_unique<TRecordingShell>();
  // Taken before the recorder is moved into the scope. Moving the unique_ptr leaves the object
  // where it is, so the reference holds as long as scope does.
  const std::vector<TShellRequest>& requests = recorder->Requests;
  TShellProviderScope scope(std::move(recorder));
  ShellOpen(QStringLiteral("editor"), QStringLiteral("-n \"C:\\My Parts\\a.nc\""),
            QStringLiteral("/tmp"), 1);
  ShellOpen(QStringLiteral("mailto:someone@example.org"), QString(), QString(), 1);
  // Stops the test here on a wrong count, because the lines below index both requests.
  ASSERT_EQ(requests.size(), 2u);
  // The quotes are used up by the split, while the space and the backslashes inside them survive.
  EXPECT_EQ(requests[0].Arguments, (QStringList{"-n", "C:\\My Parts\\a.nc"}));
  EXPECT_EQ(requests[0].Directory, "/tmp");
  EXPECT_EQ(requests[1].FileName, "mailto:someone@example.org");
  EXPECT_EQ(requests[1].Arguments, QStringList());
}

}  // namespace
}  // namespace orv
