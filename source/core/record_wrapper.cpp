/*
 * Reads record fields by name and sets up objects whose behavior is a script unit.
 * CreateFromScript makes the host object and passes it to InitFromScript, which adds a new script
 * to the machine's scripter, loads it from the class unit's compiled stream, binds Self and runs
 * it. The object deletes that script in its destructor, unless DetachRunScript cleared the pointer
 * earlier.
 */
#include "source/core/record_wrapper.h"

#include "platform/classes/streams.h"
#include "source/core/class_registry.h"
#include "source/core/compiled_file.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_info.h"
#include "source/core/script_values.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "platform/rtl/scope_guard.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TatRecordWrapper, "atScript")
ORV_IMPLEMENT_CLASS(TGenericRecordWrapper, "atScript")
ORV_IMPLEMENT_CLASS(TScriptBaseObject, "atScript")

TGenericRecordWrapper::TGenericRecordWrapper(const TValue& ARecord)
    : FRecordType(GetRttiType(ARecord.TypeInfo())), FRecordValue(ARecord) {}

TValue TGenericRecordWrapper::FieldValue(const String& AFieldName) const {
  const TRttiField* field = FRecordType ? FRecordType->GetField(AFieldName) : nullptr;
  return field ? field->GetValue(FRecordValue.GetReferenceToRawData()) : TValue();
}

TScriptBaseObject::~TScriptBaseObject() {
  FDestroying = true;
  if (TatScript* script = FRunScript) {
    // Cleared before the delete, so code that runs while the script goes down finds RunScript()
    // null.
    FRunScript = nullptr;
    delete script;
  }
}

void TScriptBaseObject::BeforeDestruction() {
  FDestroying = true;
  TPersistent::BeforeDestruction();
}

void TScriptBaseObject::SelfGetter(TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(ObjectToVar(this));
}

TScriptBaseObject* TScriptBaseObject::CreateFromScript(TClass AClass, TatVirtualMachine* AMachine) {
  if (!AClass) AClass = TScriptBaseObject::StaticClass();
  auto* object = As<TScriptBaseObject>(AClass->Create());
  // Until Dismiss, an exception from InitFromScript frees the half-made object, and with it a
  // script already stored in FRunScript.
  auto drop = ScopeExit([object] { object->Free(); });
  object->InitFromScript(AMachine);
  drop.Dismiss();
  return object;
}

void TScriptBaseObject::InitFromScript(TatVirtualMachine* AMachine) {
  TatCustomScripter* scripter = AMachine->Script() ? AMachine->Script()->Scripter() : nullptr;
  if (!scripter)
    AMachine->RuntimeError(QStringLiteral(
        "Cannot creat script-based object: Scripter property of machine is not specified."));
  TatClass* cls = AMachine->CurrentClass();
  if (!cls)
    AMachine->RuntimeError(
        QStringLiteral("Cannot create script-based object: CurrentClass not specified."));
  TatScript* base = cls->BaseScript();
  if (!base)
    AMachine->RuntimeError(
        QStringLiteral("Cannot create script-based object: BaseScript not assigned."));

  TatScript* script = scripter->Scripts()->Add();
  // Stored before the steps that may throw, so the destructor can reach the new script.
  FRunScript = script;
  script->SetSourceCode(base->SourceCode());
  script->UsesObject(this, String(), base->ScriptInfo()->ScriptClassName());
  script->IntInstance()->atClass()->DefineProp(QStringLiteral("Self"), tkVariant,
                                               MachineProc<&TScriptBaseObject::SelfGetter>(this));
  // Objects of one class unit load from the same stream, and a read moves its position, so it is
  // rewound for each load.
  base->CodeStream()->SetPosition(0);
  TatCompiledFile::Read(*script, *base->CodeStream(), /*ARegisterBehavior=*/false);
  script->ScriptInfo()->SetBehavior(sbClass);
  script->SetOriginalScript(base);
  script->SetOriginalObject(this);
  script->VirtualMachine()->Execute();
}

}  // namespace orv
