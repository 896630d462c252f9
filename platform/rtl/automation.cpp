/*
 * Keeps one process-wide table from identifiers to object factories and running objects, and makes
 * late-bound calls on dispatch objects. Table lookups and changes hold the registry's lock, but
 * factories and the release of dropped objects run after it is let go, because such code may call
 * back in here and the mutex is not recursive. A call by name first turns the name into a dispatch
 * number and then takes the same path as a call by number, where the arguments are reversed and a
 * failed status becomes an exception.
 */
#include "platform/rtl/automation.h"

#include "platform/rtl/dispatch.h"
#include "platform/rtl/exceptions.h"

#include <QHash>
#include <mutex>

namespace orv {

namespace {

struct TAutomationClass {
  // Empty when only a running object was registered under the identifier.
  TAutomationFactory Factory;
  IDispatch* Active = nullptr;  // referenced while registered
};

// Bindings register from their units' start-up, so the table is built on first use.
struct TAutomationRegistry {
  std::mutex Lock;
  QHash<String, TAutomationClass> Classes;  // by case-folded identifier
};

TAutomationRegistry& Registry() {
  static TAutomationRegistry registry;
  return registry;
}

String Key(const String& AProgID) { return AProgID.toCaseFolded(); }

[[noreturn]] void RaiseAutomationError(const String& AProgID, const char* AState) {
  throw EOleSysError(
      QStringLiteral("Automation object \"%1\" is not %2").arg(AProgID, QLatin1String(AState)));
}

// Drops a running object's reference outside the lock: releasing may run its destructor.
void ReleaseActive(IDispatch* AObject) {
  if (AObject) AObject->Release();
}

}  // namespace

void RegisterAutomationClass(const String& AProgID, TAutomationFactory AFactory) {
  TAutomationRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  // Only the factory is assigned, so a running object already registered under the identifier
  // stays.
  registry.Classes[Key(AProgID)].Factory = std::move(AFactory);
}

void UnregisterAutomationClass(const String& AProgID) {
  TAutomationRegistry& registry = Registry();
  IDispatch* active = nullptr;
  {
    std::lock_guard guard(registry.Lock);
    auto it = registry.Classes.find(Key(AProgID));
    if (it == registry.Classes.end()) return;
    // Taken before the erase, which ends the iterator; the registry's reference passes to the
    // local pointer.
    active = it->Active;
    registry.Classes.erase(it);
  }
  ReleaseActive(active);
}

bool AutomationClassRegistered(const String& AProgID) {
  TAutomationRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  auto it = registry.Classes.constFind(Key(AProgID));
  // An entry made by RegisterActiveObject alone has no factory and does not count.
  return it != registry.Classes.cend() && it->Factory;
}

void RegisterActiveObject(const String& AProgID, IDispatch* AObject) {
  // The new reference is taken before the old one is dropped, so registering the same object again
  // never lets its count touch zero in between.
  if (AObject) AObject->AddRef();
  TAutomationRegistry& registry = Registry();
  IDispatch* previous = nullptr;
  {
    std::lock_guard guard(registry.Lock);
    TAutomationClass& entry = registry.Classes[Key(AProgID)];
    previous = entry.Active;
    entry.Active = AObject;
  }
  ReleaseActive(previous);
}

void RevokeActiveObject(const String& AProgID) {
  TAutomationRegistry& registry = Registry();
  IDispatch* previous = nullptr;
  {
    std::lock_guard guard(registry.Lock);
    auto it = registry.Classes.find(Key(AProgID));
    if (it == registry.Classes.end()) return;
    previous = it->Active;
    it->Active = nullptr;
    // Without a factory nothing is left to keep, and a later GetActiveOleObject says "not
    // available"; with one the entry stays and the answer is "not running".
    if (!it->Factory) registry.Classes.erase(it);
  }
  ReleaseActive(previous);
}

Variant CreateOleObject(const String& AClassName) {
  TAutomationFactory factory;
  {
    TAutomationRegistry& registry = Registry();
    std::lock_guard guard(registry.Lock);
    auto it = registry.Classes.constFind(Key(AClassName));
    // A copy, so that the factory stays callable if the identifier is unregistered once the lock
    // is gone.
    if (it != registry.Classes.cend()) factory = it->Factory;
  }
  if (!factory) RaiseAutomationError(AClassName, "available");
  // The factory runs unlocked: it may well register other classes.
  IDispatch* object = factory();
  if (!object) RaiseAutomationError(AClassName, "available");
  return Variant(object);
}

Variant GetActiveOleObject(const String& AClassName) {
  TAutomationRegistry& registry = Registry();
  std::unique_lock guard(registry.Lock);
  auto it = registry.Classes.constFind(Key(AClassName));
  if (it == registry.Classes.cend()) {
    guard.unlock();
    RaiseAutomationError(AClassName, "available");
  }
  if (!it->Active) {
    guard.unlock();
    RaiseAutomationError(AClassName, "running");
  }
  // The Variant takes its own reference while the registry still holds one.
  return Variant(it->Active);
}

namespace {

[[noreturn]] void RaiseDispatchStatus(int32_t AStatus, const TExcepInfo& AInfo) {
  // Both texts go into one arg call, which fills their places at once; in separate calls a "%3"
  // inside the source text would be replaced by the description.
  throw Exception(QStringLiteral("Status code: %1\r\nSource: %2\r\nDescription: %3")
                      .arg(AStatus)
                      .arg(AInfo.Source, AInfo.Description));
}

}  // namespace

Variant CallDispatchByName(IDispatch* ADisp, const String& AName, uint16_t AFlags,
                           std::span<const Variant> AArgs) {
  if (!ADisp) throw EOleError(QStringLiteral("Automation object expected"));
  TDispID id = DISPID_UNKNOWN;
  const int32_t status = ADisp->GetIDsOfNames(AName, id);
  if (status != S_OK) {
    TExcepInfo info;
    // The lookup hands back no exception record, so the description is made here and the source
    // stays as constructed.
    info.Description = QStringLiteral("Unknown name: %1").arg(AName);
    RaiseDispatchStatus(status, info);
  }
  return InvokeDispatch(ADisp, id, AFlags, AArgs);
}

Variant InvokeDispatch(IDispatch* ADisp, TDispID ADispID, uint16_t AFlags,
                       std::span<const Variant> AArgs) {
  if (!ADisp) throw EOleError(QStringLiteral("Automation object expected"));
  const int count = int(AArgs.size());
  // Checked before copying, as the array below has room for just MaxDispatchArgs values.
  if (count > MaxDispatchArgs)
    throw EOleError(QStringLiteral("Too many arguments for an automation call: %1 (at most %2)")
                        .arg(count)
                        .arg(MaxDispatchArgs));
  // Automation takes the arguments from the last to the first; a property put's value, the
  // last argument, is its named argument and so comes first anyway.
  Variant args[MaxDispatchArgs];
  // With three arguments, args[0] receives AArgs[2] and args[2] receives AArgs[0].
  for (int i = 0; i < count; ++i) args[i] = AArgs[size_t(count - 1 - i)];
  static const TDispID putName = DISPID_PROPERTYPUT;
  TDispParams params;
  params.Args = args;
  params.ArgCount = count;
  // An equality test, not a bit test: flags combined with others pass their arguments as
  // positional ones. A put without arguments has no value to name.
  if (AFlags == DISPATCH_PROPERTYPUT && count > 0) {
    params.NamedArgs = &putName;
    params.NamedArgCount = 1;
  }
  Variant result;
  TExcepInfo info;
  const int32_t status = ADisp->InvokeByID(ADispID, AFlags, params, &result, &info);
  if (status != S_OK) RaiseDispatchStatus(status, info);
  return result;
}

}  // namespace orv
