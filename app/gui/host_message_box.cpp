#include "app/gui/host_message_box.h"

#include "app/host_dialogs.h"
#include "platform/gui/dialogs.h"
#include "platform/rtl/shell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace orv {

namespace {

TMsgDlgBtn ButtonOf(int Result) {
  switch (Result) {
    case mrYes: return mbYes;
    case mrNo: return mbNo;
    case mrCancel: return mbCancel;
    default: return mbOK;
  }
}

TMsgDlgType DlgTypeOf(TMessageImage Image) {
  switch (Image) {
    case miStop: return mtError;
    case miQuestion: return mtConfirmation;
    default: return mtWarning;
  }
}

}  // namespace

int ShowMessageBox(const String& Title, const String& Body, int MessageType) {
  const TMessageBoxLayout layout = MessageBoxLayout(MessageType);
  TMessageRequest request;
  request.Caption = Title;
  request.Text = BreakBeforeBackslashes(Body);
  request.DlgType = DlgTypeOf(layout.Image);
  bool first = true;
  for (const TMessageButton& button : layout.Buttons) {
    if (button.Caption.isEmpty()) continue;
    request.Buttons.Include(ButtonOf(button.Result));
    if (first) request.DefaultButton = ButtonOf(button.Result);
    first = false;
  }
  return MessageBoxResult(layout, DialogProvider()->MessageDlg(request));
}

void SelectOpenFileName(const String& Name, const String& Ext, const String& InitialDir,
                        String& FileName) {
  const TFileDialogSetup setup = OpenDialogSetup(Name, Ext);
  TOpenDialog dialog;
  dialog.SetFilter(setup.Filter);
  dialog.SetDefaultExt(setup.DefaultExt);
  dialog.SetInitialDir(InitialDir);
  FileName = dialog.Execute() ? dialog.FileName() : String();
}

void SelectSaveFileName(const String& Name, const String& Ext, const String& InitialDir,
                        String& FileName, bool PromptOverwrite, const String& InitialName) {
  const TFileDialogSetup setup = SaveDialogSetup(Name, Ext);
  TSaveDialog dialog;
  dialog.SetFilter(setup.Filter);
  dialog.SetDefaultExt(setup.DefaultExt);
  dialog.SetTitle(setup.Title);
  dialog.SetInitialDir(InitialDir);
  TOpenOptions options = dialog.Options();
  if (PromptOverwrite) options.Include(ofOverwritePrompt);
  dialog.SetOptions(options);
  dialog.SetFileName(InitialName);
  if (dialog.Execute()) FileName = dialog.FileName();
}

void ShellOpen(const String& FileName, const String& Parameters, const String& Directory,
               int /*ShowCmd*/) {
  // The parameter text is a command line, as the platform's shell takes it.
  ShellExecuteOpen({FileName, QProcess::splitCommand(Parameters), Directory});
}

void UseDesktopShell() {
  class TDesktopShell : public TShellProvider {
  public:
    void Open(const TShellRequest& Request) override {
      OpenThroughDesktop(Request, [](const String& Target, const String& Directory) {
        return QDesktopServices::openUrl(
            QUrl::fromUserInput(Target, Directory, QUrl::AssumeLocalFile));
      });
    }
  };
  SetShellProvider(std::make_unique<TDesktopShell>());
}

}  // namespace orv
