#pragma once
// TConsoleMachine: the machine for running scripts without a user interface (the script runner,
// tests). Its dialogs use the console: messages go to standard output, one line each, and
// answers come from a list of answers, one per line, usually read from a file
// (scriptrun --input FILE):
//
//  - InputQuery and InputBox take the next answer as the text typed and confirmed; when no
//    answer is left they answer as if cancelled, with an empty text.
//  - A message box with one button (MsgBox with the text alone) shows its text and returns OK
//    without taking an answer. A box with several buttons shows its text and takes the next
//    answer as the button pressed, by name (OK, Cancel, Abort, Retry, Ignore, Yes, No, any
//    case) or by its number; an empty or unknown answer, or none, presses the box's default
//    button.
//  - A pause returns at once: nobody can resume it.

#include "source/core/virtual_machine.h"

#include <QStringList>

namespace orv {

class TConsoleMachine : public TatVirtualMachine {
  ORV_CLASS(TConsoleMachine, TatVirtualMachine)
public:
  explicit TConsoleMachine(TCollection* ACollection) : TatVirtualMachine(ACollection) {}

  void ShowMessage(const String& AMsg) override;
  bool InputQuery(const String& ACaption, const String& APrompt, String& AValue) override;
  int MessageBox(const String& AText, int AFlags, const String& ACaption) override;
};

// Messages go to standard output unless this sends them to standard error (for a runner whose
// standard output carries its own results).
void SetConsoleMessagesToStandardError(bool AValue);
// Writes a message's text as the console machines do: one line, to the stream chosen above.
void WriteConsoleMessage(const String& AText);
// Messages bound for standard output go to AWrite instead (a line, its line break included),
// for a runner that checks every write of its results; nullptr writes them as they are.
void SetConsoleOutput(void (*AWrite)(const String& ALine));

// The answers every console machine of the process takes its input from, in order.
void SetConsoleAnswers(const QStringList& AAnswers);
// Reads the answers from a text file, one per line (EFOpenError when it cannot be read).
void LoadConsoleAnswers(const String& AFileName);
// Takes the next answer; false when none is left.
bool NextConsoleAnswer(String& AAnswer);

// The button a message box with the flags returns for an answer (name, number, or empty for
// the default button). -1 stands for a box with an OK button.
int MessageBoxResult(int AFlags, const String& AAnswer);

}  // namespace orv
