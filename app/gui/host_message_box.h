#pragma once
// The host's message box (its own form, TMy), its file dialogs (through the platform's dialog
// provider) and the shell call that opens a file or program.

#include "platform/rtl/types.h"

namespace orv {

// Title, the body (a blank put before each backslash) and one of the five button sets, shown
// in a TMy owned by the application's main form; gives the modal result of the button pressed,
// Cancel when the box was closed otherwise.
int ShowMessageBox(const String& Title, const String& Body, int MessageType);

// FileName is the chosen file, or "" when the dialog was cancelled.
void SelectOpenFileName(const String& Name, const String& Ext, const String& InitialDir,
                        String& FileName);
// The open dialog of Open Script: Pascal and Basic scripts listed together.
void SelectOpenScriptName(bool Basic, const String& InitialDir, String& FileName);
// FileName is left as it was when the dialog was cancelled.
void SelectSaveFileName(const String& Name, const String& Ext, const String& InitialDir,
                        String& FileName, bool PromptOverwrite, const String& InitialName);

// Opens FileName through the desktop (a document or address) or starts it as a program with
// Parameters, a command line, in Directory; the answer is not checked. ShowCmd has no meaning
// here. Goes through the shell provider (platform/rtl/shell.h), which tests replace.
void ShellOpen(const String& FileName, const String& Parameters, const String& Directory,
               int ShowCmd);
// Installs the shell provider of the running program: documents and addresses go to
// QDesktopServices.
void UseDesktopShell();

}  // namespace orv
