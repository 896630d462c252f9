// Automation objects, through the platform's registry of named automation classes. The VBScript
// library's CreateObject is CreateOleObject under another name.

#include "languages/libraries/library_routines.h"
#include "languages/libraries/system_routines.h"

#include "platform/rtl/automation.h"
#include "source/core/virtual_machine.h"

namespace orv {

void CreateOleObjectProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(CreateOleObject(AMachine->GetInputArgAsString(0)));
}

void GetActiveOleObjectProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(GetActiveOleObject(AMachine->GetInputArgAsString(0)));
}

}  // namespace orv
