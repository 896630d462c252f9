#pragma once
// The script debugger's questions and error box, asked through the dialog provider. They live
// apart from the dialog's unit because the editor's headers and the dialog provider's do not
// meet in one unit.

#include "platform/gui/controls.h"  // TModalResult

namespace orv {

// "Script source has been modified. Start again?": Yes, No or Cancel.
TModalResult AskRestartModifiedScript();
// "Script debug session in progress. Terminate?": Yes, No or Cancel.
TModalResult AskTerminateDebugSession();
void ShowScriptErrorBox(const String& AMessage);

}  // namespace orv
