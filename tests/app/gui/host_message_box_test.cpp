#include "app/gui/host_message_box.h"
#include "platform/rtl/shell.h"
#include "tests/app/gui/scripted_dialogs_test.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

struct TBoxCase {
  const char* Name;
  int MessageType;
  TModalResult Answer;
  TMsgDlgButtons Buttons;
  TMsgDlgType DlgType;
  TMsgDlgBtn DefaultButton;
  int Expected;
};

class ShowMessageBoxTest : public HostDialogsTest,
                           public testing::WithParamInterface<TBoxCase> {};

TEST_P(ShowMessageBoxTest, AsksTheProviderAndGivesTheButtonsResult) {
  const TBoxCase& c = GetParam();
  Dialogs->AnswerMessage(c.Answer);
  EXPECT_EQ(ShowMessageBox(QStringLiteral("Title"), QStringLiteral("C:\\a\\b.nc"), c.MessageType),
            c.Expected);
  const TMessageRequest& asked = Dialogs->LastMessage();
  EXPECT_EQ(asked.Caption, QStringLiteral("Title"));
  EXPECT_EQ(asked.Text, QStringLiteral("C: \\a \\b.nc"));
  EXPECT_EQ(asked.Buttons, c.Buttons);
  EXPECT_EQ(asked.DlgType, c.DlgType);
  EXPECT_EQ(asked.DefaultButton, c.DefaultButton);
}

INSTANTIATE_TEST_SUITE_P(
    Types, ShowMessageBoxTest,
    testing::Values(
        TBoxCase{"OkPressed", 0, mrOk, TMsgDlgButtons{mbOK}, mtWarning, mbOK, mrOk},
        TBoxCase{"OkBoxClosed", 0, mrCancel, TMsgDlgButtons{mbOK}, mtWarning, mbOK, mrCancel},
        TBoxCase{"YesNoNo", 1, mrNo, mbYesNo, mtConfirmation, mbYes, mrNo},
        TBoxCase{"YesNoClosed", 1, mrNone, mbYesNo, mtConfirmation, mbYes, mrCancel},
        TBoxCase{"YesNoCancelYes", 2, mrYes, mbYesNoCancel, mtConfirmation, mbYes, mrYes},
        TBoxCase{"YesNoCancelCancel", 2, mrCancel, mbYesNoCancel, mtConfirmation, mbYes,
                 mrCancel},
        TBoxCase{"YesCancelYes", 3, mrYes, (TMsgDlgButtons{mbYes, mbCancel}), mtError, mbYes,
                 mrYes},
        TBoxCase{"OkCancelOk", 4, mrOk, mbOKCancel, mtError, mbOK, mrOk},
        TBoxCase{"UnknownTypeIsOk", 7, mrOk, TMsgDlgButtons{mbOK}, mtWarning, mbOK, mrOk}),
    [](const testing::TestParamInfo<TBoxCase>& info) { return std::string(info.param.Name); });

TEST_F(HostDialogsTest, OpenDialogFilterAndAnswer) {
  String chosen = QStringLiteral("stale");
  Dialogs->AnswerFile({QStringLiteral("/w/part")});
  SelectOpenFileName(QStringLiteral("NC"), QStringLiteral(".nc"), QStringLiteral("/w"), chosen);
  EXPECT_EQ(chosen, QStringLiteral("/w/part.nc"));
  const TFileRequest& asked = Dialogs->LastFile();
  EXPECT_FALSE(asked.Save);
  EXPECT_EQ(asked.Filter, QStringLiteral("NC Files (*.nc)|*.nc|All Files (*.*)|*.*"));
  EXPECT_EQ(QtFileFilter(asked.Filter), QStringLiteral("NC Files (*.nc);;All Files (*.*)"));
  EXPECT_EQ(asked.InitialDir, QStringLiteral("/w"));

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
  EXPECT_EQ(asked.Filter, QStringLiteral(" Files (*.*)|*.*|All Files (*.*)|*.*"));

  Dialogs->AnswerFile({QStringLiteral("/w/result")});
  SelectSaveFileName(QStringLiteral("Text"), QStringLiteral(".txt"), QString(), chosen, false,
                     QString());
  EXPECT_EQ(chosen, QStringLiteral("/w/result.txt"));
  EXPECT_FALSE(Dialogs->LastFile().Options.Contains(ofOverwritePrompt));
  EXPECT_EQ(QtFileFilter(Dialogs->LastFile().Filter),
            QStringLiteral("Text Files (*.txt);;All Files (*.*)"));
}

// The parameter text is a command line: quoted parts stay one argument, an empty text is none.
TEST(HostShellOpenTest, SplitsTheParametersAsACommandLine) {
  auto recorder = std::make_unique<TRecordingShell>();
  const std::vector<TShellRequest>& requests = recorder->Requests;
  TShellProviderScope scope(std::move(recorder));
  ShellOpen(QStringLiteral("editor"), QStringLiteral("-n \"C:\\My Parts\\a.nc\""),
            QStringLiteral("/tmp"), 1);
  ShellOpen(QStringLiteral("mailto:someone@example.org"), QString(), QString(), 1);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Arguments, (QStringList{"-n", "C:\\My Parts\\a.nc"}));
  EXPECT_EQ(requests[0].Directory, "/tmp");
  EXPECT_EQ(requests[1].FileName, "mailto:someone@example.org");
  EXPECT_EQ(requests[1].Arguments, QStringList());
}

}  // namespace
}  // namespace orv
