/*
 * Does the work behind the binding helpers that need not be templates: it turns a host call's
 * arguments into platform values, checks the object a call is made on, builds objects for script
 * constructors and registers event adapters. The machine supplies the arguments, the current
 * object and the current class. Objects handed to a script travel as integer handles, and a keeper
 * component owned by the scripter remembers those handles so that leftovers are freed with it. Bad
 * references and refused calls end in exceptions, not in return codes.
 */
#include "bindings/frame/binding_frame.h"

#include "platform/classes/component.h"
#include "platform/rtl/exceptions.h"
#include "source/core/class_registry.h"
#include "source/core/event_broker.h"
#include "source/core/script_exceptions.h"
#include "source/core/scripter.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/identifiers.h"

#include <QStringList>

#include <cmath>
#include <vector>

namespace orv {

namespace {

// Owned by a scripter: the record wrappers that the scripter's scripts received. Wrappers have
// no owner of their own; this frees whichever a script did not free when the scripter goes.
class TRecordWrapperKeeper : public TComponent {
  ORV_CLASS(TRecordWrapperKeeper, TComponent)
public:
  using TComponent::TComponent;
  // Works from handles, not pointers, because a script may have freed a wrapper already; its
  // handle then gives nullptr and is skipped instead of being deleted twice.
  ~TRecordWrapperKeeper() override {
    for (int handle : FHandles)
      if (TObject* wrapper = HandleToObject(handle)) delete wrapper;
  }
  void Keep(TObject* AWrapper) {
    // Drop handles of wrappers the scripts freed, now and then, so the list follows what lives.
    if (FHandles.size() >= FNextSweep) {
      std::erase_if(FHandles, [](int h) { return HandleToObject(h) == nullptr; });
      // The next sweep waits until the list has doubled, which keeps the average cost of Keep
      // small. If 900 of 1024 handles survive, it comes at 1800 entries; if 100 survive, at 1024.
      FNextSweep = std::max<size_t>(1024, FHandles.size() * 2);
    }
    FHandles.push_back(ObjectToHandle(AWrapper));
  }

private:
  std::vector<int> FHandles;
  size_t FNextSweep = 1024;
};

// Finds the scripter's keeper among its components, or makes one on first need. Passing the
// scripter as owner is what lets later calls find it and what destroys it along with the scripter.
TRecordWrapperKeeper* KeeperOf(TatCustomScripter* AScripter) {
  for (int i = 0; i < AScripter->ComponentCount(); ++i)
    if (auto* keeper = Is<TRecordWrapperKeeper>(AScripter->Components(i))) return keeper;
  return new TRecordWrapperKeeper(AScripter);
}

}  // namespace

ORV_IMPLEMENT_CLASS(TRecordWrapperKeeper, "Bindings")

namespace binding {

// llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int64_t ArgComp(TatVirtualMachine* M, int I) { return std::llround(M->InputArg(I).AsDouble()); }

// A character outside the basic plane takes two units, and only the first of the pair is returned.
char16_t ArgChar(TatVirtualMachine* M, int I) {
  const String text = VarToString(M->InputArg(I));
  return text.isEmpty() ? u'\0' : text.at(0).unicode();
}

// The byte is taken from the text's UTF-8 form, so a character beyond ASCII gives only its lead
// byte: é gives 0xC3.
char ArgAnsiChar(TatVirtualMachine* M, int I) {
  const QByteArray bytes = VarToString(M->InputArg(I)).toUtf8();
  return bytes.isEmpty() ? '\0' : bytes.at(0);
}

String ArgCharSet(TatVirtualMachine* M, int I) {
  const Variant& v = M->InputArg(I).Deref();
  if (v.IsString()) return v.VString();
  // Unsigned, so that testing bit 31 is well defined for a negative number. A mask of 0x2400 has
  // bits 10 and 13 set and gives line feed and carriage return, in that order.
  const uint32_t mask = uint32_t(VarToInteger(v));
  String members;
  for (char16_t c = 0; c < 32; ++c)
    if (mask & (1u << c)) members += QChar(c);
  return members;
}

void RaiseNilArgument() {
  RaiseRuntimeError(QStringLiteral("Invalid object reference: an object is required, not nil"));
}

// The template Self casts the result with static_cast and no check of its own, so both tests here
// must pass first. The nil test comes before InheritsFrom, which is called on the object.
TObject* SelfOf(TatVirtualMachine* M, TClass AClass) {
  TObject* self = M->CurrentObject();
  if (!self)
    RaiseRuntimeError(QStringLiteral("Invalid object reference: the %1 member '%2' has no "
                                     "object")
                          .arg(AClass->ClassName(), M->CurrentMethodName()));
  if (!self->InheritsFrom(AClass))
    RaiseRuntimeError(QStringLiteral("Invalid object reference: %1 is not a %2")
                          .arg(self->ClassName(), AClass->ClassName()));
  return self;
}

TObject* RecordWrapperArg(const Variant& V, bool AByRef) {
  const Variant& v = V.Deref();
  // A by-value Null is let through on purpose: AsInteger below then raises the conversion error.
  // By reference, Null means that the variable holds nothing yet.
  if (v.IsEmpty() || (AByRef && v.IsNull())) return nullptr;
  const int32_t handle = v.AsInteger();
  if (handle == 0) return nullptr;
  return VarToObject(Variant(handle));
}

Variant RecordWrapperResult(TatCustomScripter* AScripter, TatRecordWrapper* AWrapper) {
  return Variant(ScriptOwnedResult(AScripter, AWrapper));
}

// The object is recorded with the keeper before its handle goes out. Without a scripter there is
// no keeper, so nothing but the script would free it.
int32_t ScriptOwnedResult(TatCustomScripter* AScripter, TObject* AObject) {
  if (!AObject) return 0;
  if (AScripter) KeeperOf(AScripter)->Keep(AObject);
  return ObjectToHandle(AObject);
}

TObject* ConstructFor(TatVirtualMachine* M, TClass AClass, bool APlain, TComponent* AOwner,
                      TObject* (*AMake)(void*), void* AContext) {
  const TatClass* current = M->CurrentClass();
  const TClass ref = current ? current->ClassRef() : nullptr;
  // Only a true descendant of AClass is created through its class reference; AClass itself goes to
  // AMake, which has the constructor's actual arguments. APlain selects Create without arguments,
  // otherwise CreateComponent with the owner. A descendant lacking the matching way also falls
  // through to AMake and becomes a plain AClass.
  if (ref && ref != AClass && ref->InheritsFrom(AClass)) {
    if (APlain && ref->CanCreate()) return ref->Create();
    // A nil owner makes the named class too.
    if (!APlain && ref->CanCreateComponent()) return ref->CreateComponent(AOwner);
  }
  TObject* object = AMake(AContext);
  // If AfterConstruction throws, the guard frees the new object, which no one else holds yet;
  // Dismiss hands it to the caller once that step has succeeded.
  auto drop = ScopeExit([object] { object->Free(); });
  object->AfterConstruction();
  drop.Dismiss();
  return object;
}

TClass ClassToBuild(TatVirtualMachine* M, TClass ABase) {
  const TatClass* current = M->CurrentClass();
  const TClass ref = current ? current->ClassRef() : nullptr;
  // ref is null when the machine has no current class or that class has no reference, so it is
  // tested before use.
  return ref && ref->InheritsFrom(ABase) ? ref : ABase;
}

TObject* ConstructItem(TatVirtualMachine* M, TClass ABase, TCollection* ACollection) {
  const TClass ref = ClassToBuild(M, ABase);
  if (!ref->CanCreateItem())
    throw EInvalidOperation(
        QStringLiteral("Abstract error: %1 cannot be created").arg(ref->ClassName()));
  return ref->CreateItem(ACollection);
}

// Every object descends from TObject, so the check that matters here is that the call has an
// object at all.
void DestroySelf(TatVirtualMachine* M) { SelfOf(M, TObject::StaticClass())->Free(); }

void RegisterEventAdapter(const char* AEventType, PTypeInfo ARttiInfo,
                          TClass ADispatcherClass, TMethodCode AHandler) {
  TatEventAdapter* adapter = DefineEventAdapter(ARttiInfo, ADispatcherClass, AHandler, true);
  // The table's name and the type record's must agree, or the counts would lie.
  if (QLatin1String(AEventType) != String::fromLatin1(adapter->RttiInfo()->Name))
    throw EatScripterFatal(QStringLiteral("Event adapter '%1' registered for type '%2'")
                               .arg(QLatin1String(AEventType),
                                    String::fromLatin1(adapter->RttiInfo()->Name)));
}

bool IsEventAdapterRegistered(const String& AEventType) {
  const TatEventAdapters* adapters = EventAdapters();
  for (int i = 0; i < adapters->Count(); ++i)
    if (SameIdentifier(AEventType, QLatin1String(adapters->Items(i)->RttiInfo()->Name)))
      return true;
  return false;
}

void NotAvailable(const char* AName) {
  throw ENotSupportedException(
      QStringLiteral("'%1' is not available on this platform").arg(QLatin1String(AName)));
}

void Refuse(const char* AName, const char* AReason) {
  throw EInvalidOperation(
      QStringLiteral("'%1' is refused: %2").arg(QLatin1String(AName), QLatin1String(AReason)));
}

}  // namespace binding
}  // namespace orv
