// Dialog routines of the system library. They go through the machine's dialog operations, so the
// machine class decides how they appear: real dialogs in the IDE, the console in the runner.

#include "languages/libraries/system_routines.h"

#include "source/core/virtual_machine.h"

namespace orv {

void ShowMessageProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ShowMessage(AMachine->GetInputArgAsString(0));
}

void InputQueryProc(void*, TatVirtualMachine* AMachine) {
  String value = AMachine->GetInputArgAsString(2);
  const bool confirmed = AMachine->InputQuery(AMachine->GetInputArgAsString(0),
                                              AMachine->GetInputArgAsString(1), value);
  AMachine->SetInputArg(2, value);
  AMachine->ReturnOutputArg(confirmed);
}

void BeepProc(void*, TatVirtualMachine* AMachine) { AMachine->Beep(); }

}  // namespace orv
