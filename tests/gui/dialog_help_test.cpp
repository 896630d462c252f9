// The Help buttons of the file, font, find, colour, print and page set-up dialogs: shown by
// their options' show-help bit,
// they ask the application's help for the dialog's HelpContext and leave the dialog up.

#include "platform/gui/dialogs.h"
#include "platform/gui/dialogs_task.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "platform/rtl/scope_guard.h"
#include "tests/case_names.h"
#include "tests/gui/qt_dialogs_watch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <vector>

using namespace orv;

namespace {

// Runs common dialogs with and without their show-help option, clicks Help where it shows, and
// checks which help contexts reach Application->OnHelp. A THelpCase's runner builds the dialog and
// hands its window to the test's callback, which does the clicking while the window is up. Modal
// dialogs share RunModalForHelp, while the find dialog is driven separately because its Execute
// returns with the window still showing. The last test checks the same behaviour on a message form
// with context 42. OnHelp belongs to the shared Application object, so each test installs its own
// log and clears the handler on leaving.
struct TDialogHelpAnswers : TObject {
  std::vector<THelpEventData> Asked;
  bool Answer(uint16_t, THelpEventData Data, bool& CallHelp) {
    Asked.push_back(Data);
    CallHelp = false;
    return true;
  }
};

// The dialog's Help button (by its text, "&Help" or "Help"), or nullptr.
QPushButton* DialogHelpButton(QWidget* Dialog) {
  // The mnemonic ampersand is stripped before comparing, and a hidden button counts as no button.
  for (QPushButton* b : Dialog->findChildren<QPushButton*>())
    if (QString(b->text()).remove(u'&') == QLatin1String("Help") && b->isVisible()) return b;
  return nullptr;
}

// ShowHelp is both the runner's input and the expected outcome: button found, dialog still up, one
// request logged.
struct THelpCase {
  const char* Name;
  bool ShowHelp;
  // Makes the dialog with HelpContext 77 (and the show-help bit when asked), runs it.
  std::function<void(bool ShowHelp, const std::function<void(QWidget*)>& WhileUp)> Run;
};
ORV_CASE_PRINTS_ITS_NAME(THelpCase)

void RunModalForHelp(TCommonDialog& Dialog, const std::function<void(QWidget*)>& WhileUp) {
  Dialog.SetHelpContext(77);
  // The watch must be set before Execute, which blocks until the dialog closes. Rejecting it after
  // WhileUp ends that wait and makes Execute return false.
  test::WatchModalDialog([&](QDialog* shown) {
    WhileUp(shown);
    shown->reject();
    return true;
  });
  EXPECT_FALSE(Dialog.Execute());
}

void RunFile(bool ShowHelp, const std::function<void(QWidget*)>& WhileUp) {
  TOpenDialog dialog;
  if (ShowHelp) dialog.SetOptions({ofShowHelp, ofHideReadOnly});
  RunModalForHelp(dialog, WhileUp);
}

void RunFont(bool ShowHelp, const std::function<void(QWidget*)>& WhileUp) {
  TFontDialog dialog;
  if (ShowHelp) dialog.SetOptions({fdShowHelp});
  RunModalForHelp(dialog, WhileUp);
}

void RunColor(bool ShowHelp, const std::function<void(QWidget*)>& WhileUp) {
  TColorDialog dialog;
  if (ShowHelp) dialog.SetOptions({cdShowHelp});
  RunModalForHelp(dialog, WhileUp);
}

void RunPrint(bool ShowHelp, const std::function<void(QWidget*)>& WhileUp) {
  TPrintDialog dialog;
  if (ShowHelp) dialog.SetOptions({poHelp});
  RunModalForHelp(dialog, WhileUp);
}

void RunPageSetup(bool ShowHelp, const std::function<void(QWidget*)>& WhileUp) {
  TPageSetupDialog dialog(nullptr);
  // Options are set in both cases, so the one without help runs with an empty set, not the
  // constructor's defaults.
  dialog.SetOptions(ShowHelp ? TPageSetupDialogOptions{psoShowHelp} : TPageSetupDialogOptions{});
  RunModalForHelp(dialog, WhileUp);
}

void RunFind(bool ShowHelp, const std::function<void(QWidget*)>& WhileUp) {
  TFindDialog dialog;
  // This runner bypasses RunModalForHelp, so it sets the context itself, finds the window by its
  // title and closes it afterwards.
  dialog.SetHelpContext(77);
  if (ShowHelp) dialog.SetOptions({frDown, frShowHelp});
  ASSERT_TRUE(dialog.Execute());
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->windowTitle() == QLatin1String("Find")) WhileUp(top);
  dialog.CloseDialog();
}

class DialogHelp : public testing::TestWithParam<THelpCase> {};

TEST_P(DialogHelp, AsksTheApplicationsHelpAndStaysUp) {
  const THelpCase& c = GetParam();
  test::TQtDialogsInUse qt;
  TDialogHelpAnswers log;
  Application->OnHelp = Bind<&TDialogHelpAnswers::Answer>(&log);
  // The handler points at the local log. Declared after it, this guard runs first on exit, so
  // OnHelp never outlives its target.
  auto restore = ScopeExit([] { Application->OnHelp = {}; });
  // Without a Help button the callback returns early and both flags stay false, matching ShowHelp.
  bool found = false, upAfter = false;
  c.Run(c.ShowHelp, [&](QWidget* shown) {
    QPushButton* help = DialogHelpButton(shown);
    found = help != nullptr;
    if (!help) return;
    help->click();
    // Read before the runner closes the dialog, so false here means the click itself closed it.
    upAfter = shown->isVisible();
  });
  EXPECT_EQ(found, c.ShowHelp);
  EXPECT_EQ(upAfter, c.ShowHelp);
  // The braces make a list of one element, 77, so a repeated request or another context fails too.
  EXPECT_EQ(log.Asked, c.ShowHelp ? std::vector<THelpEventData>{77}
                                  : std::vector<THelpEventData>{});
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogHelp,
                         testing::Values(THelpCase{"File", true, RunFile},
                                         THelpCase{"FileWithout", false, RunFile},
                                         THelpCase{"Font", true, RunFont},
                                         THelpCase{"FontWithout", false, RunFont},
                                         THelpCase{"Find", true, RunFind},
                                         THelpCase{"FindWithout", false, RunFind},
                                         THelpCase{"Color", true, RunColor},
                                         THelpCase{"ColorWithout", false, RunColor},
                                         THelpCase{"Print", true, RunPrint},
                                         THelpCase{"PrintWithout", false, RunPrint},
                                         THelpCase{"PageSetup", true, RunPageSetup},
                                         THelpCase{"PageSetupWithout", false, RunPageSetup}),
                         test::CaseName());

// The Help button of the form CreateMessageDialog makes asks the application's help for the
// form's HelpContext, and the form stays up without a modal result.
TEST(MessageFormHelp, AsksTheApplicationsHelpAndStaysUp) {
  TDialogHelpAnswers log;
  Application->OnHelp = Bind<&TDialogHelpAnswers::Answer>(&log);
  auto restore = ScopeExit([] { Application->OnHelp = {}; });
  std::unique_ptr<TForm> form(
      CreateMessageDialog(QStringLiteral("Feed too high"), mtWarning, {mbOK, mbHelp}));
  form->SetHelpContext(42);
  // Show doesn't wait for an answer, so the test can click and inspect the form itself.
  form->Show();
  auto* help = Is<TButton>(form->FindComponent(QStringLiteral("Help")));
  ASSERT_NE(help, nullptr);
  QTest::mouseClick(help->Widget(), Qt::LeftButton);
  EXPECT_EQ(log.Asked, std::vector<THelpEventData>{42});
  EXPECT_TRUE(form->Visible());
  // An answering button would leave its own result here; mrNone shows that Help didn't answer the
  // box.
  EXPECT_EQ(form->ModalResult(), mrNone);
}

}  // namespace
