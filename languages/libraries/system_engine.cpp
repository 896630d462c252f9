// Routines of the system library that reach the engine itself: the running machine and scripter,
// script errors, the last exception, object references, and Create and Free on every object.

#include "languages/libraries/system_routines.h"

#include "platform/rtl/dispatch.h"
#include "source/core/class_registry.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_values.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"

namespace orv {

void RaiseProc(void*, TatVirtualMachine* AMachine) {
  RaiseRuntimeError(AMachine->GetInputArgAsString(0));
}

void RunningMachineProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(ObjectToVar(AMachine));
}

void RunningScripterProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(ObjectToVar(AMachine->Scripter()));
}

void AssignedProc(void*, TatVirtualMachine* AMachine) {
  const Variant& value = AMachine->InputArg(0);
  const TVarType type = value.VType();
  // An automation object is a reference too.
  if (type == varDispatch || type == varUnknown)
    AMachine->ReturnOutputArg(value.VUnknown() != nullptr);
  else
    AMachine->ReturnOutputArg(VarToObject(value) != nullptr);
}

void InterpretProc(void*, TatVirtualMachine* AMachine) {
  AMachine->InProcessExecute(AMachine->GetInputArgAsString(0));
}

void LastExceptionMessageProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(AMachine->LastExceptionMessage());
}

void LastExceptionHelpContextProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(AMachine->LastExceptionHelpContext());
}

void LastExceptionClassNameProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(AMachine->LastExceptionClassName());
}

void LastExceptionLineProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(AMachine->LastExceptionLine());
}

void LastExceptionColProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(AMachine->LastExceptionCol());
}

void ObjectCreateProc(void*, TatVirtualMachine* AMachine) {
  TatClass* cls = AMachine->CurrentClass();
  if (!cls || !cls->ClassRef())
    RaiseRuntimeError(QStringLiteral("Create needs a class to create an object of"));
  AMachine->ReturnOutputArg(ScriptObjectToVar(AMachine, cls->ClassRef()->Create()));
}

void ObjectFreeProc(void*, TatVirtualMachine* AMachine) {
  TObject* object = AMachine->CurrentObject();
  if (!object) return;
  // The engine's own objects are in use while the script runs; freeing one would pull the
  // ground from under the run.
  for (TClass engineClass : {TatVirtualMachine::StaticClass(), TatCustomScripter::StaticClass(),
                             TatScript::StaticClass(), TatScripterLibrary::StaticClass()})
    if (object->InheritsFrom(engineClass))
      RaiseRuntimeError(QStringLiteral("An object of class %1 cannot be freed by a script")
                            .arg(object->ClassName()));
  object->Free();
}

}  // namespace orv
