/*
 * Shows the host's message box and file dialogs, each made on the stack for one call, and passes
 * open requests to the shell. The dialogs take their filter and default extension from a
 * TFileDialogSetup. ShellOpen only builds a request; it reaches QDesktopServices through the
 * provider that UseDesktopShell installs.
 */
#include "app/gui/host_message_box.h"

#include "app/gui/message_form.h"
#include "app/host_dialogs.h"
#include "platform/gui/dialogs.h"
#include "platform/rtl/shell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace orv {

int ShowMessageBox(const String& Title, const String& Body, int MessageType) {
  // Without an Application the form has no owner, and the box can still be made.
  TMy form(Application ? Application->MainForm() : nullptr);
  return form.Mess(Title, Body, MessageType);
}

namespace {

String SelectOpenFile(const TFileDialogSetup& Setup, const String& InitialDir) {
  TOpenDialog dialog;
  dialog.SetFilter(Setup.Filter);
  dialog.SetDefaultExt(Setup.DefaultExt);
  dialog.SetInitialDir(InitialDir);
  return dialog.Execute() ? dialog.FileName() : String();
}

}  // namespace

void SelectOpenFileName(const String& Name, const String& Ext, const String& InitialDir,
                        String& FileName) {
  FileName = SelectOpenFile(OpenDialogSetup(Name, Ext), InitialDir);
}

void SelectOpenScriptName(bool Basic, const String& InitialDir, String& FileName) {
  FileName = SelectOpenFile(OpenScriptDialogSetup(Basic), InitialDir);
}

void SelectSaveFileName(const String& Name, const String& Ext, const String& InitialDir,
                        String& FileName, bool PromptOverwrite, const String& InitialName) {
  const TFileDialogSetup setup = SaveDialogSetup(Name, Ext);
  TSaveDialog dialog;
  dialog.SetFilter(setup.Filter);
  dialog.SetDefaultExt(setup.DefaultExt);
  dialog.SetTitle(setup.Title);
  dialog.SetInitialDir(InitialDir);
  // Starts from the dialog's own options and only adds to them: a false PromptOverwrite removes
  // nothing.
  TOpenOptions options = dialog.Options();
  if (PromptOverwrite) options.Include(ofOverwritePrompt);
  dialog.SetOptions(options);
  dialog.SetFileName(InitialName);
  if (dialog.Execute()) FileName = dialog.FileName();
}

// splitCommand parts the text at spaces but keeps double-quoted pieces whole: -a "b c" gives two
// arguments, -a and b c.
void ShellOpen(const String& FileName, const String& Parameters, const String& Directory,
               int /*ShowCmd*/) {
  // The parameter text is a command line, as the platform's shell takes it.
  ShellExecuteOpen({FileName, QProcess::splitCommand(Parameters), Directory});
}

void UseDesktopShell() {
  class TDesktopShell : public TShellProvider {
  public:
    bool Open(const TShellRequest& Request) override {
      return OpenThroughDesktop(Request, [](const String& Target, const String& Directory) {
        // AssumeLocalFile makes a Target without a scheme a file path, even when no such file
        // exists, rather than a guessed web address.
        return QDesktopServices::openUrl(
            QUrl::fromUserInput(Target, Directory, QUrl::AssumeLocalFile));
      });
    }
  };
  // The provider takes ownership through the unique_ptr.
  SetShellProvider(std::make_unique<TDesktopShell>());
}

}  // namespace orv
