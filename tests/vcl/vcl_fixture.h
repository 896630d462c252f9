#pragma once
// A scripter on the GUI machine for the adapter's tests: Pascal and Basic, the routine
// libraries, form events loaded, classes of form components defined from their published
// properties, scripted dialogs, and host routines a script reports through:
//
//   Log(text)      appends to Log
//   Keep(object)   remembers the object (a form the script made) in Kept
//   PauseHere      pauses the running machine after this call, as a breakpoint would

#include "platform/gui/dialogs.h"
#include "source/core/scripter.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace orv {
class TatVirtualMachine;
class TScriptForm;
}  // namespace orv

namespace orv::test {

class VclScripter : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Compiles the script (Pascal unless ABasic) with its form text as the designed form.
  void Load(const String& ASource, const String& AFormText = {}, bool ABasic = false);
  // Runs the main block.
  void Run();
  // The form the script kept, as a script form.
  TScriptForm* KeptForm() const;

  std::unique_ptr<TatScripter> Scripter;
  TScriptedDialogs* Dialogs = nullptr;
  QStringList Log;
  // Handle of the object the script kept (0: none).
  int Kept = 0;

private:
  void LogProc(TatVirtualMachine* AMachine);
  void KeepProc(TatVirtualMachine* AMachine);
  void PauseHereProc(TatVirtualMachine* AMachine);
  std::unique_ptr<TDialogProvider> FPreviousDialogs;
};

// A form text with an edit, a button whose click names Button1Click, and a label.
extern const char* const EditButtonLabelForm;

// A Pascal form unit of class TForm1 with the routines given, whose main block makes a form of
// its class and keeps it.
String FormUnit(const char* ARoutines);

}  // namespace orv::test
