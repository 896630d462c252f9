/*
 * Installs the GUI side of the script engine by handing it classes, callbacks and a form text
 * loader. InitCount pairs the calls: the first initialization installs, the last finalization
 * removes the callbacks and the factory. What RegisterOnce registers stays for the life of the
 * process, so a later installation skips it.
 */
#include "source/vcl/scripter_init.h"

#include "platform/gui/controls.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls_lists.h"
#include "source/core/event_broker.h"
#include "source/core/script.h"
#include "source/core/script_form_loader.h"
#include "source/core/scripter.h"
#include "source/vcl/script_form.h"
#include "source/vcl/script_form_library.h"
#include "source/vcl/scripter_machine.h"

#include <memory>

namespace orv {

namespace {

int InitCount = 0;
std::unique_ptr<TVCLScriptFormFactory> Factory;

TComponent* CreateScriptForm(TComponent* AOwner, TatVirtualMachine* AMachine) {
  return Factory->CreateScriptForm(AOwner, AMachine);
}

TatScript* ScriptOfForm(TObject* AForm) {
  IScriptBasedForm* form = AsScriptBasedForm(AForm);
  return form ? form->GetScript() : nullptr;
}

void DefineCommonEventAdapters() {
  DefineEventAdapter<TNotifyEvent>();
  DefineEventAdapter<TCloseEvent>();
  DefineEventAdapter<TCloseQueryEvent>();
  DefineEventAdapter<TKeyEvent>();
  DefineEventAdapter<TKeyPressEvent>();
  DefineEventAdapter<TMouseEvent>();
  DefineEventAdapter<TMouseMoveEvent>();
}

// What is registered once for the process, however often the adapter is installed.
void RegisterOnce() {
  static const bool registered = [] {
    DefineCommonEventAdapters();
    // Form text names the standard controls (lists too) by class.
    RegisterStdListControls();
    RegisterScripterLibrary<TatScriptFormsLibrary>(false);
    return true;
  }();
  (void)registered;
}

}  // namespace

void InitializeScripterGUI() {
  // Two initializations and one finalization leave the count at 1 and the adapter installed.
  if (InitCount++ > 0) return;
  RegisterOnce();
  SetDefaultMachineClass(TScripterMachine::StaticClass());
  RegisterScriptBasedFormClass(TScriptForm::StaticClass());
  SetDefaultScriptFormClass(TScriptForm::StaticClass());
  RegisterClass(TScriptForm::StaticClass());
  // Made before the callback that dereferences it is handed out.
  Factory = std::make_unique<TVCLScriptFormFactory>();
  SetScriptFormFactory(&CreateScriptForm, &ScriptOfForm);
  ScriptFormLoaderHook = &LoadScriptFormResource;
}

void FinalizeScripterGUI() {
  // At zero the call returns before the decrement, so a surplus finalization cannot drive the
  // count negative.
  if (InitCount == 0 || --InitCount > 0) return;
  // Callbacks go first, as CreateScriptForm dereferences Factory.
  ScriptFormLoaderHook = nullptr;
  SetScriptFormFactory(nullptr, nullptr);
  Factory.reset();
}

}  // namespace orv
