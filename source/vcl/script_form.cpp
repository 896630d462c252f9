/*
 * Makes forms that carry a script, in two steps: construction only notes the machine in
 * FPendingMachine, and AfterConstruction then makes the form's script and reads the form text. A
 * script's request enters at the factory, which checks the form class and hands the machine to the
 * constructor through a thread-local slot, since CreateComponent is given the owner only. A form
 * that finds the slot empty becomes a template. The script is kept as a handle and resolved at
 * each use.
 */
#include "source/vcl/script_form.h"

#include "platform/classes/strings.h"
#include "source/core/script.h"
#include "source/core/script_info.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "platform/rtl/scope_guard.h"

namespace orv {

ORV_IMPLEMENT_PUBLISHED(TScriptForm, "Vcl.ScriptForm",
    ORV_PROPERTY(SaveProps, SaveProps, SetSaveProps),
    ORV_PROPERTY(SaveEvents, SaveEvents, SetSaveEvents))
ORV_IMPLEMENT_CLASS(TVCLScriptFormFactory, "Vcl.ScriptForm")

namespace {

// The machine a form made through its class reference is for (see CreateForMachine).
thread_local TatVirtualMachine* MachineOfNextForm = nullptr;

constexpr uint16_t KeyTraceInto = 118;  // F7
constexpr uint16_t KeyStepOver = 119;   // F8
constexpr uint16_t KeyRun = 120;        // F9

}  // namespace

// Leaves FPendingMachine null and FTemplateForm false; the other two constructors delegate here
// and set theirs afterwards.
TScriptForm::TScriptForm(TComponent* AOwner, int Dummy) : TForm(AOwner, Dummy) { CreateLists(); }

TScriptForm::TScriptForm(TComponent* AOwner) : TScriptForm(AOwner, 0) {
  // Taking the machine also empties the slot, so a form made with the owner alone while this one
  // is still loading becomes a template.
  FPendingMachine = std::exchange(MachineOfNextForm, nullptr);
  FTemplateForm = FPendingMachine == nullptr;
}

TScriptForm::TScriptForm(TComponent* AOwner, TatVirtualMachine* AMachine)
    : TScriptForm(AOwner, 0) {
  FPendingMachine = AMachine;
}

void TScriptForm::CreateLists() {
  FSaveProps = new TStringList;
  FSaveEvents = new TStringList;
  SetVisible(false);
  FSaveProps->Add(QStringLiteral("Visible=False"));
}

TScriptForm::~TScriptForm() {
  // A script its scripter has already freed resolves to null here, so it is not deleted twice.
  if (TatScript* script = RunScript()) delete script;
  FRunScript = 0;
  delete FSaveProps;
  delete FSaveEvents;
}

TScriptForm* TScriptForm::CreateForMachine(TClass AClass, TComponent* AOwner,
                                           TatVirtualMachine* AMachine) {
  MachineOfNextForm = AMachine;
  // Clears the slot even when the constructor throws; a machine left there would go to the next
  // template form.
  auto made = ScopeExit([] { MachineOfNextForm = nullptr; });
  return static_cast<TScriptForm*>(AClass->CreateComponent(AOwner));
}

void TScriptForm::AfterConstruction() {
  // The form text is read once the object is whole, so that a descendant's overrides take part
  // and OnCreate, bound from the text, fires after it.
  if (TatVirtualMachine* machine = std::exchange(FPendingMachine, nullptr))
    LoadForMachine(machine);
  TForm::AfterConstruction();
}

void TScriptForm::LoadForMachine(TatVirtualMachine* AMachine) {
  IScriptBasedForm* form = AsScriptBasedForm(this);
  if (!form) AMachine->RuntimeError(QStringLiteral("IScriptBasedForm not found in ScriptFormClass"));
  TatScript* script = AMachine->CreateFormScript(this);
  // Set before the loader starts, so that the form already answers GetScript while its text is
  // read.
  form->SetRunScript(script);
  TScriptFormLoader loader(form);
  TatCustomScripter* scripter = script->Scripter();
  loader.LoadFormResource(script->ScriptInfo()->FormResource(),
                          scripter && scripter->LoadFormEvents());
}

TatScript* TScriptForm::RunScript() const {
  return FRunScript ? static_cast<TatScript*>(HandleToObject(FRunScript)) : nullptr;
}

void TScriptForm::SetRunScript(TatScript* AScript) {
  FRunScript = AScript ? ObjectToHandle(AScript) : 0;
}

void TScriptForm::SetSaveProps(TStrings* Value) { FSaveProps->Assign(Value); }

void TScriptForm::SetSaveEvents(TStrings* Value) { FSaveEvents->Assign(Value); }

void TScriptForm::ReadState(TReader* Reader) {
  TForm::ReadState(Reader);
  if (FOnReadState) {
    FOnReadState(this);
    // The text just read may have turned Visible on.
    if (FTemplateForm) SetVisible(false);
  }
}

void TScriptForm::VisibleChanging() {
  // A template MDI child may be hidden.
  if (FTemplateForm && FormStyle() == fsMDIChild) return;
  TForm::VisibleChanging();
}

bool TScriptForm::IsShortCut(TWMKey& Message) {
  const bool inherited = TForm::IsShortCut(Message);
  TatScript* script = RunScript();
  TatCustomScripter* scripter = script ? script->Scripter() : nullptr;
  // All of these must hold: F8 on a paused script's modal form steps over a line, while on a
  // non-modal one it gets the inherited answer.
  if (!scripter || !scripter->Running() || !scripter->Paused() ||
      !FormState().Contains(fsModal))
    return inherited;
  switch (Message.CharCode) {
    case KeyTraceInto: scripter->DebugTraceIntoLine(); return true;
    case KeyStepOver: scripter->DebugStepOverLine(); return true;
    case KeyRun: scripter->SetPaused(false); return true;
    default: return inherited;
  }
}

TComponent* TVCLScriptFormFactory::CreateScriptForm(TComponent* AOwner,
                                                     TatVirtualMachine* AMachine) {
  // A null machine or scripter ends in the same assertion as a wrong class; past this check the
  // cast in CreateForMachine holds.
  TatCustomScripter* scripter = AMachine ? AMachine->Scripter() : nullptr;
  TClass formClass = scripter ? scripter->ScriptFormClass() : nullptr;
  if (!formClass || !formClass->InheritsFrom(TScriptForm::StaticClass()))
    throw EAssertionFailed(QStringLiteral("Assertion failure (Vcl.ScriptForm)"));
  return TScriptForm::CreateForMachine(formClass, AOwner, AMachine);
}

}  // namespace orv
