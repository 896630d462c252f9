/*
 * Binds script routines to the published event properties of objects. Setting an event creates a
 * dispatcher item in the broker's collection and writes the adapter's method code, with the
 * dispatcher as its data, into the property. The handler that was there before is kept in the
 * dispatcher's OldCall, so several bindings on one property form a chain from newest to oldest,
 * and lookup and removal walk that chain. Which code and dispatcher class serve an event type
 * comes from an adapter table shared by the brokers, so an adapter has to be defined before an
 * event of its type can be set.
 */
#include "source/core/event_broker.h"

#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_info.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "platform/rtl/identifiers.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TatEventAdapter, "atScript")
ORV_IMPLEMENT_CLASS(TatEventAdapters, "atScript")
ORV_IMPLEMENT_CLASS(TatDispatcherRemoveNotificator, "atScript")
ORV_IMPLEMENT_CLASS(TatEventDispatcher, "atScript")
ORV_IMPLEMENT_CLASS(TatEventDispatchers, "atScript")
ORV_IMPLEMENT_CLASS(TatScripterEventBroker, "atScript")

namespace {

[[noreturn]] void RaiseNotPublished() {
  RaiseFatalError(
      QStringLiteral("Invalid property (event) information or property is not published"));
}

// Yields nil for an empty method and for a handler whose data is no dispatcher; the chain walks
// below end on that nil.
TatEventDispatcher* DispatcherOf(const TMethod& ALink) {
  return ALink.Code ? Is<TatEventDispatcher>(ALink.Data) : nullptr;
}

// 0, '' and Null clear an event; integer constants of scripts are 64-bit values, so every
// integer kind counts.
bool ClearsEvent(const Variant& AValue) {
  const Variant& value = AValue.Deref();
  switch (value.VType()) {
    case varEmpty:
    case varNull: return true;
    case varInteger:
    case varByte:
    case varWord:
    case varSmallint:
    case varShortInt:
    case varLongWord:
    case varInt64:
    case varUInt64: return value.AsInt64() == 0;
    // Anything else is judged by its text, so the string '0' is not empty and counts as a routine
    // name, unlike the integer 0.
    default: return VarToString(value).isEmpty();
  }
}

}  // namespace

// ---- Adapters ----------------------------------------------------------------------------------

TatEventAdapter::TatEventAdapter(TCollection* ACollection) : TCollectionItem(ACollection) {}

// Copies the registration itself (event type, code, dispatcher class); a source of another class
// is left to the inherited Assign.
void TatEventAdapter::Assign(TPersistent* ASource) {
  if (auto* source = Is<TatEventAdapter>(ASource)) {
    FRttiInfo = source->FRttiInfo;
    FMethodCode = source->FMethodCode;
    FDispatcherClass = source->FDispatcherClass;
    return;
  }
  TCollectionItem::Assign(ASource);
}

TatEventAdapters::TatEventAdapters() : TCollection(TatEventAdapter::StaticClass()) {}

TatEventAdapter* TatEventAdapters::Add() {
  return static_cast<TatEventAdapter*>(TCollection::Add());
}

TatEventAdapter* TatEventAdapters::Items(int AIndex) const {
  return static_cast<TatEventAdapter*>(TCollection::Items(AIndex));
}

// Compares type records by address and returns the first registered match, or nil, whereas
// AdapterByPropInfo raises when nothing fits.
TatEventAdapter* TatEventAdapters::FindAdapter(PTypeInfo ARttiInfo) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->RttiInfo() == ARttiInfo) return Items(i);
  return nullptr;
}

// Searches from the end, so where two adapters are registered for one event type the later one is
// used. A nil property record or a property that is not an event raises.
TatEventAdapter* TatEventAdapters::AdapterByPropInfo(PPropInfo APropInfo) const {
  if (!APropInfo) RaiseNotPublished();
  if (APropInfo->PropType && APropInfo->PropType->Kind == tkMethod)
    for (int i = Count() - 1; i >= 0; --i)
      if (Items(i)->RttiInfo() == APropInfo->PropType) return Items(i);
  RaiseFatalError(QStringLiteral("Event adapter not defined for '%1' property (%2)")
                      .arg(orv::PropName(APropInfo), TypeInfoName(APropInfo->PropType)));
}

// The table is built on the first call, so adapters can be defined from static initialisers
// without depending on their order.
TatEventAdapters* EventAdapters() {
  static TatEventAdapters adapters;
  return &adapters;
}

// Checks its arguments before touching the table, so a failed call registers nothing. With ACheck
// an adapter already found for the type is overwritten in place; without it a further entry is
// added, which AdapterByPropInfo then prefers.
TatEventAdapter* DefineEventAdapter(PTypeInfo ARttiInfo, TDispatcherClass ADispatcherClass,
                                    TMethodCode AMethodCode, bool ACheck) {
  if (!ARttiInfo || ARttiInfo->Kind != tkMethod)
    RaiseFatalError(QStringLiteral("Invalid procedure type information on DefineEventAdapter"));
  if (!ADispatcherClass || !ADispatcherClass->InheritsFrom(TatEventDispatcher::StaticClass()))
    RaiseFatalError(QStringLiteral("Invalid class reference on DefineEventAdapter"));
  if (!AMethodCode)
    RaiseFatalError(QStringLiteral("Invalid method pointer on DefineEventAdapter"));
  TatEventAdapter* adapter = ACheck ? EventAdapters()->FindAdapter(ARttiInfo) : nullptr;
  if (!adapter) adapter = EventAdapters()->Add();
  adapter->SetRttiInfo(ARttiInfo);
  adapter->SetDispatcherClass(ADispatcherClass);
  adapter->SetMethodCode(AMethodCode);
  return adapter;
}

// ---- Dispatchers -------------------------------------------------------------------------------

TatDispatcherRemoveNotificator::TatDispatcherRemoveNotificator(TatEventDispatcher* ADispatcher)
    : TComponent(nullptr), FDispatcher(ADispatcher) {}

void TatDispatcherRemoveNotificator::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || !FDispatcher || AComponent != FDispatcher->FInstance) return;
  // An instance being destroyed must not have its properties written, so the dispatcher just
  // forgets it and stays in the collection with a nil instance. Otherwise the binding is taken out
  // properly; that can delete the dispatcher and this notificator with it, so no member may be
  // used afterwards.
  if (AComponent->ComponentState().Contains(csDestroying))
    FDispatcher->SetInstance(nullptr);
  else
    FDispatcher->Unset();
}

TatEventDispatcher::TatEventDispatcher(TCollection* ACollection)
    : TCollectionItem(ACollection),
      FNotificator(std::make_unique<TatDispatcherRemoveNotificator>(this)) {}

TatEventDispatcher::~TatEventDispatcher() {
  // Takes the notificator off the component's list while the notificator still exists.
  SetInstance(nullptr);
  FNotificator.reset();
}

// Components report their end through the notificator; a plain object cannot, so a handle is kept
// for it and checked later by InstanceAlive.
void TatEventDispatcher::SetInstance(TObject* AValue) {
  if (AValue == FInstance) return;
  // FIsComponent still describes the old instance here, so this has to come before the fields are
  // overwritten.
  if (auto* old = FIsComponent ? static_cast<TComponent*>(FInstance) : nullptr)
    old->RemoveFreeNotification(FNotificator.get());
  FInstance = AValue;
  auto* component = Is<TComponent>(AValue);
  FIsComponent = component != nullptr;
  FInstanceHandle = AValue && !component ? ObjectToHandle(AValue) : 0;
  if (component) component->FreeNotification(FNotificator.get());
}

TatScripterEventBroker* TatEventDispatcher::EventBroker() const {
  auto* dispatchers = dynamic_cast<TatEventDispatchers*>(Collection());
  return dispatchers ? dispatchers->Broker() : nullptr;
}

bool TatEventDispatcher::InstanceAlive() const {
  if (!FInstance) return false;
  if (FIsComponent)
    return !static_cast<TComponent*>(FInstance)->ComponentState().Contains(csDestroying);
  // For a plain object the stored pointer may be stale, so it is compared and never dereferenced
  // here; a handle of 0 means there is nothing to check and counts as alive.
  return FInstanceHandle == 0 || HandleToObject(FInstanceHandle) == FInstance;
}

// May delete this dispatcher, so a caller must not use it afterwards. A dead instance is left
// alone, and the item then remains in the collection.
void TatEventDispatcher::Unset() {
  if (!InstanceAlive()) return;
  if (TatScripterEventBroker* broker = EventBroker())
    broker->InternalUnsetEvent(FInstance, FPropInfo, FScripter, FRoutineName);
}

// Execution is allowed by default, also without a broker; an OnExecuteEvent handler can refuse it
// by clearing the flag.
bool TatEventDispatcher::DoExecuteEvent() {
  bool execute = true;
  TatScripterEventBroker* broker = EventBroker();
  if (broker && broker->OnExecuteEvent) broker->OnExecuteEvent(this, execute);
  return execute;
}

// Strips the script handle prefix: "[5]Click" has its bracket at index 2, so the text from index
// 3, "Click", is returned. A name with no closing bracket comes back whole.
String TatEventDispatcher::BareRoutineName() const {
  if (!FRoutineName.startsWith(QLatin1Char('['))) return FRoutineName;
  const int close = FRoutineName.indexOf(QLatin1Char(']'));
  return close < 0 ? FRoutineName : FRoutineName.mid(close + 1);
}

Variant TatEventDispatcher::RunRoutine(TatCustomScripter* AScripter, const String& ARoutine,
                                       std::span<const TVarRec> AArgs) {
  return AScripter->ExecuteSubroutine(ARoutine, AArgs);
}

TatEventDispatchers::TatEventDispatchers(TatScripterEventBroker* ABroker)
    : TOwnedCollection(ABroker, TatEventDispatcher::StaticClass()), FBroker(ABroker) {}

// Frees the items while this object is still a TatEventDispatchers; from a base destructor the
// dynamic_cast in EventBroker would give nil.
TatEventDispatchers::~TatEventDispatchers() { Clear(); }

TatEventDispatcher* TatEventDispatchers::Items(int AIndex) const {
  return static_cast<TatEventDispatcher*>(TCollection::Items(AIndex));
}

// ---- The broker --------------------------------------------------------------------------------

TatScripterEventBroker::TatScripterEventBroker(TComponent* AOwner)
    : TComponent(AOwner),
      FScripter(Is<TatCustomScripter>(AOwner)),
      FDispatchers(std::make_unique<TatEventDispatchers>(this)),
      FEventAdapters(orv::EventAdapters()) {}

// Events are unset while the dispatchers still exist, so that properties get their earlier
// handlers back instead of keeping pointers to freed items.
TatScripterEventBroker::~TatScripterEventBroker() {
  Destroying();
  UnsetAllEvents();
  FDispatchers.reset();
}

namespace {

// An event's current handler: through the published property (every event property a script
// reaches has a property record).
TMethod ReadEvent(TObject* AInstance, PPropInfo APropInfo) {
  // A property that cannot be read counts as having no handler, which makes its chain empty.
  return APropInfo->GetProc ? GetMethodProp(AInstance, APropInfo) : TMethod{};
}

void WriteEvent(TObject* AInstance, PPropInfo APropInfo, const TMethod& AValue) {
  if (APropInfo->SetProc) SetMethodProp(AInstance, APropInfo, AValue);
}

}  // namespace

TatEventDispatcher* TatScripterEventBroker::SetEvent(TObject* AInstance, const String& APropName,
                                                     const String& ARoutineName,
                                                     TatCustomScripter* AScripter,
                                                     TatEventPlacement APlacement,
                                                     TatScript* AScript) {
  if (!AInstance || APropName.isEmpty())
    RaiseFatalError(
        QStringLiteral("Cannot set event without an instance and a published property name"));
  bool procede = true;
  if (OnSettingEvent)
    OnSettingEvent(this, AInstance, APropName, ARoutineName, AScripter, APlacement, procede);
  // Nil tells the caller that an OnSettingEvent handler refused the binding; nothing has been
  // created by then.
  if (!procede) return nullptr;
  return InternalSetEvent(AInstance, GetPropInfo(AInstance, APropName), AScript, APlacement,
                          AScripter, ARoutineName);
}

// Removes at most one binding, the newest that matches. A nil scripter or an empty routine name
// matches any.
bool TatScripterEventBroker::UnsetEvent(TObject* AInstance, const String& APropName,
                                        const String& ARoutineName,
                                        TatCustomScripter* AScripter) {
  if (!AInstance || APropName.isEmpty())
    RaiseFatalError(
        QStringLiteral("Cannot unset event without an instance and a published property name"));
  return InternalUnsetEvent(AInstance, GetPropInfo(AInstance, APropName), AScripter,
                            ARoutineName);
}

bool TatScripterEventBroker::UnsetEvents(TObject* AInstance, const String& APropName) {
  if (!AInstance || APropName.isEmpty())
    RaiseFatalError(
        QStringLiteral("Cannot unset events without an instance and a published property name"));
  PPropInfo info = GetPropInfo(AInstance, APropName);
  // Each pass removes the newest remaining binding of this broker; the loop ends when none is left
  // or an OnUnsettingEvent handler refuses.
  bool any = false;
  while (InternalUnsetEvent(AInstance, info, nullptr, String())) any = true;
  return any;
}

// Bindings of another broker never match. The routine name is compared with the stored one, which
// includes the "[handle]" prefix.
bool TatScripterEventBroker::Matches(const TMethod& ALink, TatCustomScripter* AScripter,
                                     const String& ARoutineName) const {
  TatEventDispatcher* dispatcher = DispatcherOf(ALink);
  return dispatcher && dispatcher->EventBroker() == this &&
         (!AScripter || dispatcher->Scripter() == AScripter) &&
         (ARoutineName.isEmpty() || SameIdentifier(dispatcher->RoutineName(), ARoutineName));
}

String TatScripterEventBroker::GetAssignedRoutineName(TObject* AInstance, const String& APropName,
                                                      TatCustomScripter* AScripter) {
  PPropInfo info = AInstance ? GetPropInfo(AInstance, APropName) : nullptr;
  if (!info) RaiseNotPublished();
  // Follows the chain from the newest binding, passing over those of other brokers or scripters;
  // the first match decides, and no match gives an empty string.
  for (TMethod link = ReadEvent(AInstance, info); TatEventDispatcher* d = DispatcherOf(link);
       link = d->OldCall()) {
    if (!Matches(link, AScripter, String())) continue;
    String name = d->RoutineName();
    TatVirtualMachine* machine = nullptr;
    if (name.startsWith(QLatin1Char('[')) && d->Scripter())
      d->Scripter()->GetInfoFromRoutineName(name, machine);
    return name;
  }
  return String();
}

// Runs backwards and checks the index again on each turn, because unsetting deletes items and
// event handlers may shrink the list further.
void TatScripterEventBroker::UnsetAllEvents() {
  // Unset leaves alone an instance that is gone, also while the broker itself goes: a plain
  // object cannot tell the broker it went, so its handle is asked instead.
  for (int i = FDispatchers->Count() - 1; i >= 0; --i)
    if (i < FDispatchers->Count()) FDispatchers->Items(i)->Unset();
}

// Puts a new dispatcher at the head of the property's chain. If the property holds H, binding A
// gives A -> H, and binding B after it gives B -> A -> H, linked through OldCall.
TatEventDispatcher* TatScripterEventBroker::InternalSetEvent(TObject* AInstance,
                                                             PPropInfo APropInfo,
                                                             TatScript* AScript,
                                                             TatEventPlacement APlacement,
                                                             TatCustomScripter* AScripter,
                                                             const String& ARoutineName) {
  // Raises for a nil property record or an unknown event type, and does so before the item is
  // created, so no half-filled dispatcher stays behind.
  TatEventAdapter* adapter = FEventAdapters->AdapterByPropInfo(APropInfo);
  auto* dispatcher =
      static_cast<TatEventDispatcher*>(adapter->DispatcherClass()->CreateItem(FDispatchers.get()));
  dispatcher->SetAdapter(adapter);
  dispatcher->SetInstance(AInstance);
  dispatcher->SetPropInfo(APropInfo);
  dispatcher->SetScripter(AScripter);
  dispatcher->SetScript(AScript ? AScript : AScripter ? AScripter->CurrentScript() : nullptr);
  // A name that already carries a script handle is kept. An empty name becomes a bare prefix, from
  // which BareRoutineName gives an empty string: a binding to no routine.
  if (ARoutineName.startsWith(QLatin1Char('[')))
    dispatcher->SetRoutineName(ARoutineName);
  else
    dispatcher->SetRoutineName(QStringLiteral("[%1]%2").arg(
        TatCustomScripter::ScriptHandleText(dispatcher->Script()), ARoutineName));
  // The current handler must be read before the property is written below, or the dispatcher would
  // link to itself.
  const TMethod current = ReadEvent(AInstance, APropInfo);
  dispatcher->SetOldCall(current);
  // The earlier handler goes into AfterCall for a top placement and into BeforeCall for a bottom
  // one. With a replacing placement it is held in OldCall alone, which still allows it to be
  // restored.
  if (APlacement == epTopCall) dispatcher->SetAfterCall(current);
  if (APlacement == epBottomCall) dispatcher->SetBeforeCall(current);
  WriteEvent(AInstance, APropInfo, TMethod{adapter->MethodCode(), dispatcher});
  if (OnSetEvent) OnSetEvent(dispatcher);
  return dispatcher;
}

// Removes the newest matching dispatcher and closes the gap in the chain. Returns false, changing
// nothing, when the instance is nil or being destroyed, nothing matches, or OnUnsettingEvent
// refuses.
bool TatScripterEventBroker::InternalUnsetEvent(TObject* AInstance, PPropInfo APropInfo,
                                                TatCustomScripter* AScripter,
                                                const String& ARoutineName) {
  if (!AInstance) return false;
  if (auto* component = Is<TComponent>(AInstance))
    if (component->ComponentState().Contains(csDestroying)) return false;
  if (!APropInfo) RaiseNotPublished();
  TatEventDispatcher* previous = nullptr;
  TatEventDispatcher* found = nullptr;
  // Dispatchers that do not match are stepped over but remembered, since the one before the match
  // has to be relinked.
  for (TMethod link = ReadEvent(AInstance, APropInfo); TatEventDispatcher* d = DispatcherOf(link);
       link = d->OldCall()) {
    if (Matches(link, AScripter, ARoutineName)) {
      found = d;
      break;
    }
    previous = d;
  }
  if (!found) return false;
  bool procede = true;
  if (OnUnsettingEvent) OnUnsettingEvent(found, procede);
  if (!procede) return false;
  const TMethod next = found->OldCall();
  if (previous) {
    // With B -> A -> H, removing A makes H the OldCall of B, and a BeforeCall or AfterCall that
    // pointed to A follows. Both comparisons need the old link, so SetOldCall comes last.
    if (previous->BeforeCall() == previous->OldCall()) previous->SetBeforeCall(next);
    if (previous->AfterCall() == previous->OldCall()) previous->SetAfterCall(next);
    previous->SetOldCall(next);
  } else {
    // The match is the head of the chain, so the property itself gets the earlier handler back.
    WriteEvent(AInstance, APropInfo, next);
  }
  // ARoutineName may refer to the name stored in this very dispatcher (Unset passes it so), hence
  // it must not be read after this.
  delete found;
  return true;
}

// Used when a binding could not be unset: the dispatcher stays, since a handler may still point to
// it, but it no longer refers to the script or its scripter.
void TatScripterEventBroker::Detach(TatEventDispatcher* ADispatcher) {
  ADispatcher->SetScripter(nullptr);
  ADispatcher->SetScript(nullptr);
  ADispatcher->SetRoutineName(String());
}

void TatScripterEventBroker::UnsetScriptEvents(TatScript* AScript) {
  UnsetBindingsOf(AScript, false);
}

void TatScripterEventBroker::RebindScriptEvents(TatScript* AScript) {
  UnsetBindingsOf(AScript, true);
}

// With AKeepExistingRoutines, bindings whose routine is still found in the script's current
// information survive; if there is no information, named bindings are unset.
void TatScripterEventBroker::UnsetBindingsOf(TatScript* AScript, bool AKeepExistingRoutines) {
  if (!AScript) return;
  TatScriptInfo* info = AScript->ScriptInfo();
  for (int i = FDispatchers->Count() - 1; i >= 0; --i) {
    // One unset can remove more than one item through the event handlers, so the index may have
    // passed the end.
    if (i >= FDispatchers->Count()) continue;
    TatEventDispatcher* d = FDispatchers->Items(i);
    if (d->Script() != AScript) continue;
    if (!d->InstanceAlive()) {
      // The bound object is gone: nothing can call the dispatcher any more.
      delete d;
      continue;
    }
    if (AKeepExistingRoutines) {
      const String routine = d->BareRoutineName();
      // A binding to no routine (an event cleared by assigning nil) has nothing to lose.
      if (routine.isEmpty() || (info && info->RoutineByName(routine))) continue;
    }
    // Fails when a handler refuses, or when the property no longer leads to this dispatcher, for
    // instance after other code has overwritten it.
    if (!InternalUnsetEvent(d->Instance(), d->PropInfo(), d->Scripter(), d->RoutineName()))
      Detach(d);
  }
}

// Gives a script the routine name when the newest handler is a binding of this scripter. Any other
// handler is shown as its data and code addresses in upper-case hex of at least four digits, so an
// empty event reads "@0000-0000".
void TatScripterEventBroker::TranslateMethodGetter(TatVirtualMachine*, TObject* AInstance,
                                                   PPropInfo APropInfo, Variant& AValue) {
  if (!AInstance || !APropInfo) return;
  const TMethod handler = ReadEvent(AInstance, APropInfo);
  if (TatEventDispatcher* d = DispatcherOf(handler); d && d->Scripter() == FScripter) {
    AValue = Variant(d->RoutineName());
    return;
  }
  AValue = Variant(QStringLiteral("@%1-%2")
                       .arg(quintptr(handler.Data), 4, 16, QLatin1Char('0'))
                       .arg(quintptr(handler.Code), 4, 16, QLatin1Char('0'))
                       .toUpper());
}

// Assigning a clearing value acts by the scripter's EventUnsetMode; any other value is taken as a
// routine name and bound by its EventSetMode.
void TatScripterEventBroker::TranslateMethodSetter(TatVirtualMachine*, TObject* AInstance,
                                                   PPropInfo APropInfo, const Variant& AValue) {
  if (!AInstance || !APropInfo) return;
  if (ClearsEvent(AValue)) {
    switch (FScripter ? FScripter->EventUnsetMode() : euReplaceNil) {
      // Binds to no routine rather than removing anything: the earlier handler is no longer in the
      // property, but remains in OldCall and can be restored.
      case euReplaceNil:
        InternalSetEvent(AInstance, APropInfo, nullptr, epReplaceCall, FScripter, String());
        return;
      case euOriginalEvent:
        // The nil scripter makes this peel off bindings of other scripters in this broker too,
        // until the handler from before them is back.
        while (InternalUnsetEvent(AInstance, APropInfo, nullptr, String())) {
        }
        return;
      case euClearEvent:
        // Empties the property directly, without walking the chain or asking OnUnsettingEvent; the
        // dispatchers stay in the collection.
        WriteEvent(AInstance, APropInfo, TMethod{});
        return;
      case euPreviousEvent:
        // Takes off just the newest binding made by this scripter, so the handler below it takes
        // effect again.
        InternalUnsetEvent(AInstance, APropInfo, FScripter, String());
        return;
    }
    return;
  }
  TatEventPlacement placement = epReplaceCall;
  switch (FScripter ? FScripter->EventSetMode() : esReplaceEvent) {
    case esReplaceEvent: placement = epReplaceCall; break;
    case esAddEventOnTop: placement = epTopCall; break;
    case esAddEventOnBottom: placement = epBottomCall; break;
  }
  // With no script given, the binding belongs to the scripter's current script, whose handle also
  // goes into the stored name.
  InternalSetEvent(AInstance, APropInfo, nullptr, placement, FScripter,
                   VarToString(AValue.Deref()));
}

}  // namespace orv
