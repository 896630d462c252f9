#pragma once
// TScripterMachine: the machine scripts run on in a program with a GUI. Its message and input
// routines are the class library's dialogs (through the dialog provider), its beep the
// platform's, and while a run is paused in the debugger it keeps handling the application's
// messages until the run is resumed, stepped or stopped.

#include "platform/gui/forms.h"  // TExceptionEvent
#include "source/core/virtual_machine.h"

#include <memory>

namespace orv {

class TScripterMachine : public TatVirtualMachine {
  ORV_CLASS(TScripterMachine, TatVirtualMachine)
public:
  explicit TScripterMachine(TCollection* ACollection);
  ~TScripterMachine() override;

  void ShowMessage(const String& AMsg) override;
  bool InputQuery(const String& ACaption, const String& APrompt, String& AValue) override;
  // The platform's message box; an empty caption shows the application's title, flags -1 a box
  // with an OK button.
  int MessageBox(const String& AText, int AFlags, const String& ACaption) override;
  void Beep() override;
  // Handles messages until the pause ends. An exception a message handler raises meanwhile
  // (a button's handler ...) ends the pause and is raised here, inside the paused run, with
  // its class and message; the application's own handler does not see it.
  void WaitWhilePaused() override;

private:
  void TrapException(TObject* Sender, Exception* E);

  TExceptionEvent FOldOnException;
  int FHooking = 0;
  std::unique_ptr<Exception> FExceptionRaised;
};

}  // namespace orv
