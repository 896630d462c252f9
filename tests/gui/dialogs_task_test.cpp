// Page set-up, task and file dialogs answered by a scripted dialog provider, and the task
// dialog asked as a message box by a provider that has none of its own.

#include "platform/classes/strings.h"
#include "platform/gui/dialogs_task.h"
#include "tests/gui/scripted_dialogs_fixture.h"

#include <gtest/gtest.h>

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

}  // namespace
