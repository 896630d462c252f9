#include "source/vcl/script_form_library.h"

#include "platform/gui/forms.h"
#include "source/core/machine_proc.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TatScriptFormsLibrary, "Vcl.ScriptForm")

namespace {

// The form a member was called on; a value that names no form is the script's run-time error.
TCustomForm* FormOf(TatVirtualMachine* AMachine) {
  auto* form = Is<TCustomForm>(AMachine->CurrentObject());
  if (!form) AMachine->RuntimeError(QStringLiteral("Object is not a form"));
  return form;
}

}  // namespace

void TatScriptFormsLibrary::Init() {
  // Where the Forms binding library is registered it serves these members, and the rest of a
  // form's; it is loaded for the form script as if named in a uses clause.
  if (LibraryList().FindByLibraryName(QStringLiteral("Forms"))) {
    Scripter()->LoadLibrary(QStringLiteral("Forms"), false, true);
    return;
  }
  TatClass* cls = Scripter()->DefineClass(TCustomForm::StaticClass());
  cls->DefineMethod(QStringLiteral("Show"), 0, tkNone, nullptr,
                    MachineProc<&TatScriptFormsLibrary::__Show>(this));
  cls->DefineMethod(QStringLiteral("ShowModal"), 0, tkInteger, nullptr,
                    MachineProc<&TatScriptFormsLibrary::__ShowModal>(this));
  cls->DefineMethod(QStringLiteral("Close"), 0, tkNone, nullptr,
                    MachineProc<&TatScriptFormsLibrary::__Close>(this));
  cls->DefineMethod(QStringLiteral("Hide"), 0, tkNone, nullptr,
                    MachineProc<&TatScriptFormsLibrary::__Hide>(this));
  cls->DefineMethod(QStringLiteral("Release"), 0, tkNone, nullptr,
                    MachineProc<&TatScriptFormsLibrary::__Release>(this));
  cls->DefineProp(QStringLiteral("ModalResult"), tkInteger,
                  MachineProc<&TatScriptFormsLibrary::__GetModalResult>(this),
                  MachineProc<&TatScriptFormsLibrary::__SetModalResult>(this));
}

void TatScriptFormsLibrary::__Show(TatVirtualMachine* AMachine) { FormOf(AMachine)->Show(); }

void TatScriptFormsLibrary::__ShowModal(TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(Variant(int32_t(FormOf(AMachine)->ShowModal())));
}

void TatScriptFormsLibrary::__Close(TatVirtualMachine* AMachine) { FormOf(AMachine)->Close(); }

void TatScriptFormsLibrary::__Hide(TatVirtualMachine* AMachine) { FormOf(AMachine)->Hide(); }

void TatScriptFormsLibrary::__Release(TatVirtualMachine* AMachine) {
  FormOf(AMachine)->Release();
}

void TatScriptFormsLibrary::__GetModalResult(TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(Variant(int32_t(FormOf(AMachine)->ModalResult())));
}

void TatScriptFormsLibrary::__SetModalResult(TatVirtualMachine* AMachine) {
  FormOf(AMachine)->SetModalResult(TModalResult(AMachine->GetInputArgAsInteger(0)));
}

}  // namespace orv
