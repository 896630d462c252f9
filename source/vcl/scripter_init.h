#pragma once
// Start-up and shut-down of the engine's GUI adapter. A program with a GUI calls
// InitializeScripterGUI once before it creates a scripter: scripters then run on
// TScripterMachine, make TScriptForm forms through the adapter's factory and load form units'
// form text into their forms. The calls are counted; the last finalization uninstalls.
//
// It also registers the script forms library (Show, ShowModal, Close ... of forms; loaded
// automatically) and the event adapters of the class library's common event types (notify,
// close, key, mouse ...), so that form text and scripts can bind script routines to them.

namespace orv {

void InitializeScripterGUI();
void FinalizeScripterGUI();

}  // namespace orv
