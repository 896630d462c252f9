/*
 * Blocking message boxes for the script debugger: two confirmations that return the button chosen,
 * so a caller can tell No from Cancel, and an error box whose result is dropped.
 */
#include "ide/ide_debugger_prompts.h"

#include "platform/gui/dialogs.h"

namespace orv {

TModalResult AskRestartModifiedScript() {
  return MessageDlg(QStringLiteral("Script source has been modified. Start again?"),
                    mtConfirmation, mbYesNoCancel, 0);
}

TModalResult AskTerminateDebugSession() {
  return MessageDlg(QStringLiteral("Script debug session in progress. Terminate?"),
                    mtConfirmation, mbYesNoCancel, 0);
}

void ShowScriptErrorBox(const String& AMessage) {
  MessageDlg(AMessage, mtError, TMsgDlgButtons{mbOK}, 0);
}

}  // namespace orv
