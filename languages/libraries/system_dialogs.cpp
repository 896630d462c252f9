// Dialog routines of the system library. They go through the machine's dialog operations, so the
// machine class decides how they appear: real dialogs in the IDE, the console in the runner.

#include "languages/libraries/system_routines.h"

#include "source/core/virtual_machine.h"

#include <cstdio>
#include <unistd.h>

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

void BeepProc(void*, TatVirtualMachine*) {
  // The terminal's bell stands for the system's beep; nothing rings without a terminal.
  if (isatty(STDERR_FILENO)) {
    std::fputc('\a', stderr);
    std::fflush(stderr);
  }
}

}  // namespace orv
