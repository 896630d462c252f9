#pragma once
// The event broker: binds script routines to events of host objects.
//
// Host events are method pointers (TMethod: code plus object) of many method types, so a script
// routine cannot be stored in one directly. Two registries close the gap:
//
// - An event adapter, registered once per event (method) type in the global adapter list,
//   names the handler code for that type and the dispatcher class that carries it.
// - Binding an event makes a dispatcher (an item of the scripter's broker) that remembers the
//   script routine and the handler the event held before; the event is then set to the
//   adapter's handler code with the dispatcher as its object. When the host fires the event,
//   the handler asks the broker whether to run, calls the earlier handler before or after the
//   script routine as placed, and runs the routine through the scripter.
//
// Registering an adapter (binding libraries, at start-up):
//
//   // the generic handler of the event type, on the plain dispatcher class
//   DefineEventAdapter<TNotifyEvent>();
//   // or a dispatcher class of the library's own, with a hand-written handler
//   class TatControlsDispatcher : public TatEventDispatcher {
//     ORV_CLASS(TatControlsDispatcher, TatEventDispatcher)
//   public:
//     using TatEventDispatcher::TatEventDispatcher;
//     void __TKeyPressEvent(TObject* Sender, QChar& Key) { Fire<TKeyPressEvent>(Sender, Key); }
//   };
//   DefineEventAdapter(TypeInfo<TKeyPressEvent>(), TatControlsDispatcher::StaticClass(),
//                      MethodCodeOf<&TatControlsDispatcher::__TKeyPressEvent>(), true);
//
// Fire<E>(args...) is the handler contract every adapter handler follows: nothing when the
// broker's OnExecuteEvent says no; BeforeCall; the script routine with the event's arguments
// (var parameters written back after it returns); AfterCall. Argument kinds convert through
// TatEventValue<T>, which a library specialises for a record or other kind it passes.
//
// A script binds by assigning a routine name to an event property (Button1.OnClick :=
// 'Button1Click'); host code binds with the broker's SetEvent.

#include "platform/classes/collections.h"
#include "platform/classes/component.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/varrec.h"
#include "platform/rtl/variant.h"
#include "source/core/script_values.h"

#include <memory>
#include <span>
#include <type_traits>

namespace orv {

class TatCustomScripter;
class TatScript;
class TatVirtualMachine;
class TatScripterEventBroker;
class TatEventDispatcher;

ORV_ENUM(TatEventPlacement, epReplaceCall, epTopCall, epBottomCall)

using TDispatcherClass = TClass;  // TatEventDispatcher or a descendant

// ---- Adapters ----------------------------------------------------------------------------------

class TatEventAdapter : public TCollectionItem {
  ORV_CLASS(TatEventAdapter, TCollectionItem)
public:
  explicit TatEventAdapter(TCollection* ACollection);

  PTypeInfo RttiInfo() const { return FRttiInfo; }
  void SetRttiInfo(PTypeInfo AValue) { FRttiInfo = AValue; }
  TMethodCode MethodCode() const { return FMethodCode; }
  void SetMethodCode(TMethodCode AValue) { FMethodCode = AValue; }
  TDispatcherClass DispatcherClass() const { return FDispatcherClass; }
  void SetDispatcherClass(TDispatcherClass AValue) { FDispatcherClass = AValue; }
  void Assign(TPersistent* ASource) override;

private:
  PTypeInfo FRttiInfo = nullptr;
  TMethodCode FMethodCode = nullptr;
  TDispatcherClass FDispatcherClass = nullptr;
};

class TatEventAdapters : public TCollection {
  ORV_CLASS(TatEventAdapters, TCollection)
public:
  TatEventAdapters();
  TatEventAdapter* Add();
  TatEventAdapter* Items(int AIndex) const;
  // The first adapter of exactly that type record; nil when none.
  TatEventAdapter* FindAdapter(PTypeInfo ARttiInfo) const;
  // The last adapter of the property's (method) type. EatScripterFatal "Invalid property (event)
  // information or property is not published" without a property record, "Event adapter not
  // defined for '%s' property (%s)" when no adapter serves its type.
  TatEventAdapter* AdapterByPropInfo(PPropInfo APropInfo) const;
};

// The global adapter list (every scripter's broker reads it).
TatEventAdapters* EventAdapters();

// Registers the handler code of an event type. ACheck: an adapter of that type already listed
// is reused (its fields are replaced), else a new one is appended. EatScripterFatal for a
// missing or non-method type record, dispatcher class or code.
TatEventAdapter* DefineEventAdapter(PTypeInfo ARttiInfo, TDispatcherClass ADispatcherClass,
                                    TMethodCode AMethodCode, bool ACheck = true);

// ---- Argument conversion of the handler contract -----------------------------------------------

// How an event argument of type T travels to a script routine and, for a var parameter, back.
// Objects travel as object values, ordinals as integers, Booleans, reals and texts as
// themselves. Specialise it for other kinds (records, sets of a library's own types).
template <class T, class = void>
struct TatEventValue {
  static_assert(sizeof(T) == 0,
                "no TatEventValue for this event argument type: specialise TatEventValue");
};

template <class T>
struct TatEventValue<T*, std::enable_if_t<std::is_base_of_v<TObject, T>>> {
  static Variant ToVariant(T* AValue) { return ObjectToVar(AValue); }
  // A value that names no object of the class gives nil rather than a wrong pointer.
  static void FromVariant(const Variant& AValue, T*& ATarget) {
    ATarget = Is<T>(VarToObject(AValue));
  }
};

template <>
struct TatEventValue<bool> {
  static Variant ToVariant(bool AValue) { return Variant(AValue); }
  static void FromVariant(const Variant& AValue, bool& ATarget) {
    ATarget = VarToInteger(AValue) != 0;
  }
};

template <class T>
struct TatEventValue<T, std::enable_if_t<(std::is_integral_v<T> || std::is_enum_v<T>) &&
                                         !std::is_same_v<T, bool> &&
                                         !std::is_same_v<T, char16_t>>> {
  static Variant ToVariant(T AValue) {
    if constexpr (sizeof(T) <= 4 && !std::is_same_v<T, uint32_t>)
      return Variant(int32_t(AValue));
    else
      return Variant(int64_t(AValue));
  }
  static void FromVariant(const Variant& AValue, T& ATarget) {
    ATarget = static_cast<T>(VarToInt64(AValue));
  }
};

template <class T>
struct TatEventValue<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static Variant ToVariant(T AValue) { return Variant(double(AValue)); }
  static void FromVariant(const Variant& AValue, T& ATarget) { ATarget = T(VarToFloat(AValue)); }
};

template <>
struct TatEventValue<String> {
  static Variant ToVariant(const String& AValue) { return Variant(AValue); }
  static void FromVariant(const Variant& AValue, String& ATarget) {
    ATarget = VarToString(AValue);
  }
};

template <>
struct TatEventValue<QChar> {
  static Variant ToVariant(QChar AValue) { return Variant(String(AValue)); }
  static void FromVariant(const Variant& AValue, QChar& ATarget) {
    ATarget = QChar(VarToWideChar(AValue));
  }
};

template <>
struct TatEventValue<char16_t> {
  static Variant ToVariant(char16_t AValue) { return Variant(String(QChar(AValue))); }
  static void FromVariant(const Variant& AValue, char16_t& ATarget) {
    ATarget = VarToWideChar(AValue);
  }
};

template <>
struct TatEventValue<Variant> {
  static Variant ToVariant(const Variant& AValue) { return AValue; }
  static void FromVariant(const Variant& AValue, Variant& ATarget) { ATarget = AValue; }
};

template <class E>
struct TatEventValue<TSet<E>> {
  static Variant ToVariant(TSet<E> AValue) { return Variant(int32_t(AValue.Bits())); }
  static void FromVariant(const Variant& AValue, TSet<E>& ATarget) {
    ATarget = TSet<E>::FromBits(uint64_t(uint32_t(VarToInteger(AValue))));
  }
};

// ---- Dispatchers --------------------------------------------------------------------------------

// Receives the free notification of a component whose event is bound.
class TatDispatcherRemoveNotificator : public TComponent {
  ORV_CLASS(TatDispatcherRemoveNotificator, TComponent)
public:
  explicit TatDispatcherRemoveNotificator(TatEventDispatcher* ADispatcher);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TatEventDispatcher* FDispatcher;
};

// One binding of a script routine to an event. Binding libraries derive a class per library and
// write their handlers there (see the top of this file).
class TatEventDispatcher : public TCollectionItem {
  ORV_CLASS(TatEventDispatcher, TCollectionItem)
public:
  explicit TatEventDispatcher(TCollection* ACollection);
  ~TatEventDispatcher() override;

  const TMethod& BeforeCall() const { return FBeforeCall; }
  void SetBeforeCall(const TMethod& AValue) { FBeforeCall = AValue; }
  const TMethod& AfterCall() const { return FAfterCall; }
  void SetAfterCall(const TMethod& AValue) { FAfterCall = AValue; }
  const TMethod& OldCall() const { return FOldCall; }
  void SetOldCall(const TMethod& AValue) { FOldCall = AValue; }
  TatCustomScripter* Scripter() const { return FScripter; }
  void SetScripter(TatCustomScripter* AValue) { FScripter = AValue; }
  // "[script handle]Routine".
  const String& RoutineName() const { return FRoutineName; }
  void SetRoutineName(const String& AValue) { FRoutineName = AValue; }
  const TMethod& CustomCall() const { return FCustomCall; }
  void SetCustomCall(const TMethod& AValue) { FCustomCall = AValue; }
  TatEventAdapter* Adapter() const { return FAdapter; }
  void SetAdapter(TatEventAdapter* AValue) { FAdapter = AValue; }
  // The bound object: nil once a bound component has been freed.
  TObject* Instance() const { return FInstance; }
  void SetInstance(TObject* AValue);
  PPropInfo PropInfo() const { return FPropInfo; }
  void SetPropInfo(PPropInfo AValue) { FPropInfo = AValue; }
  TatScript* Script() const { return FScript; }
  void SetScript(TatScript* AValue) { FScript = AValue; }

  // Removes this binding (and frees the dispatcher) when the event's chain still holds it;
  // nothing when the instance is gone.
  void Unset();
  // The instance is there to be written: not freed (a plain object is checked through its
  // handle) nor being destroyed.
  bool InstanceAlive() const;
  TatScripterEventBroker* EventBroker() const;
  // The broker's OnExecuteEvent: False suppresses this firing.
  bool DoExecuteEvent();
  // The routine part of RoutineName without the script handle.
  String BareRoutineName() const;

  // The handler contract for an event of type E, with the event's arguments.
  template <class E, class... A>
  auto Fire(A&&... AArgs);

protected:
  // Runs the routine through the scripter: ARoutine "[handle]Name", AArgs the arguments (all
  // Variant elements, so that var parameters write back into them).
  static Variant RunRoutine(TatCustomScripter* AScripter, const String& ARoutine,
                            std::span<const TVarRec> AArgs);

private:
  friend class TatScripterEventBroker;
  friend class TatDispatcherRemoveNotificator;

  template <class Signature>
  struct TFire;

  TMethod FBeforeCall;
  TMethod FAfterCall;
  TMethod FOldCall;
  TatCustomScripter* FScripter = nullptr;
  String FRoutineName;
  TMethod FCustomCall;
  TatEventAdapter* FAdapter = nullptr;
  TObject* FInstance = nullptr;
  // The handle of a non-component instance: only a live object answers to it, so the broker
  // never writes into one that was freed behind its back.
  int FInstanceHandle = 0;
  PPropInfo FPropInfo = nullptr;
  std::unique_ptr<TatDispatcherRemoveNotificator> FNotificator;
  bool FIsComponent = false;
  TatScript* FScript = nullptr;
};

class TatEventDispatchers : public TOwnedCollection {
  ORV_CLASS(TatEventDispatchers, TOwnedCollection)
public:
  explicit TatEventDispatchers(TatScripterEventBroker* ABroker);
  ~TatEventDispatchers() override;
  TatEventDispatcher* Items(int AIndex) const;
  TatScripterEventBroker* Broker() const { return FBroker; }

private:
  TatScripterEventBroker* FBroker;
};

template <class R, class... P>
struct TatEventDispatcher::TFire<R(P...)> {
  template <class... A>
  static R Run(TatEventDispatcher* ADispatcher, A&&... AArgs) {
    using TCall = TEvent<R(P...)>;
    if (!ADispatcher->DoExecuteEvent()) return R();
    // The routine may unbind the event and so free the dispatcher: nothing of it is read after.
    const TMethod before = ADispatcher->FBeforeCall;
    const TMethod after = ADispatcher->FAfterCall;
    TatCustomScripter* const scripter = ADispatcher->FScripter;
    const String routine = ADispatcher->FRoutineName;
    const bool hasRoutine = scripter && !ADispatcher->BareRoutineName().isEmpty();
    if (MethodAssigned(before)) TCall{before}(AArgs...);
    Variant result;
    if (hasRoutine) {
      Variant values[sizeof...(P) + 1] = {
          TatEventValue<std::remove_cvref_t<P>>::ToVariant(AArgs)...};
      TVarRec elements[sizeof...(P) + 1];
      for (size_t i = 0; i < sizeof...(P); ++i) elements[i] = TVarRec(values[i]);
      result = RunRoutine(scripter, routine, std::span<const TVarRec>(elements, sizeof...(P)));
      [[maybe_unused]] size_t i = 0;
      (WriteBack<P>(values[i++], AArgs), ...);
    }
    if (MethodAssigned(after)) TCall{after}(AArgs...);
    if constexpr (!std::is_void_v<R>) {
      R value{};
      if (hasRoutine) TatEventValue<std::remove_cvref_t<R>>::FromVariant(result, value);
      return value;
    }
  }

  template <class TParam, class TArg>
  static void WriteBack(const Variant& AValue, TArg& AArg) {
    if constexpr (std::is_lvalue_reference_v<TParam> &&
                  !std::is_const_v<std::remove_reference_t<TParam>>)
      TatEventValue<std::remove_cvref_t<TParam>>::FromVariant(AValue, AArg);
  }
};

template <class E, class... A>
auto TatEventDispatcher::Fire(A&&... AArgs) {
  return TFire<typename E::Signature>::Run(this, std::forward<A>(AArgs)...);
}

namespace detail {
template <class Signature>
struct EventHandlerOf;
template <class R, class... P>
struct EventHandlerOf<R(P...)> {
  template <class E>
  static R Call(TObject* ADispatcher, P... AArgs) {
    return static_cast<TatEventDispatcher*>(ADispatcher)
        ->template Fire<E>(std::forward<P>(AArgs)...);
  }
};
}  // namespace detail

// The generic handler code of an event type: the handler contract on any dispatcher.
template <class E>
TMethodCode EventHandlerCode() {
  return reinterpret_cast<TMethodCode>(
      &detail::EventHandlerOf<typename E::Signature>::template Call<E>);
}

// Registers the generic handler of the event type E with the dispatcher class.
template <class E>
TatEventAdapter* DefineEventAdapter(TDispatcherClass ADispatcherClass = nullptr) {
  return DefineEventAdapter(TypeInfo<E>(),
                            ADispatcherClass ? ADispatcherClass : TatEventDispatcher::StaticClass(),
                            EventHandlerCode<E>(), true);
}

// ---- The broker --------------------------------------------------------------------------------

using TExecuteEventProc = TEvent<void(TatEventDispatcher* AEventDispatcher, bool& AExecute)>;
using TSettingEventProc =
    TEvent<void(TObject* Sender, TObject* AInstance, const String& APropName,
                const String& ARoutineName, TatCustomScripter* AScripter,
                TatEventPlacement APlacement, bool& AProcede)>;
using TSetEventProc = TEvent<void(TatEventDispatcher* AEventDispatcher)>;
using TUnsetEventProc = TEvent<void(TatEventDispatcher* AEventDispatcher, bool& AProcede)>;

class TatScripterEventBroker : public TComponent {
  ORV_CLASS(TatScripterEventBroker, TComponent)
public:
  explicit TatScripterEventBroker(TComponent* AOwner);
  ~TatScripterEventBroker() override;

  TatCustomScripter* Scripter() const { return FScripter; }
  TatEventDispatchers* Dispatchers() const { return FDispatchers.get(); }
  TatEventAdapters* EventAdapters() const { return FEventAdapters; }
  void SetEventAdapters(TatEventAdapters* AValue) { FEventAdapters = AValue; }

  // Binds ARoutineName (of AScript, else of AScripter's current script) to the event APropName
  // of AInstance; nil when OnSettingEvent refused.
  TatEventDispatcher* SetEvent(TObject* AInstance, const String& APropName,
                               const String& ARoutineName, TatCustomScripter* AScripter,
                               TatEventPlacement APlacement, TatScript* AScript = nullptr);
  // Removes the first binding of AScripter and ARoutineName (either may be empty/nil: any).
  bool UnsetEvent(TObject* AInstance, const String& APropName, const String& ARoutineName,
                  TatCustomScripter* AScripter);
  // Removes every binding of the event; True when at least one went.
  bool UnsetEvents(TObject* AInstance, const String& APropName);
  // The routine bound by AScripter (any scripter when nil), without its script handle.
  String GetAssignedRoutineName(TObject* AInstance, const String& APropName,
                                TatCustomScripter* AScripter);
  // Undoes every binding; while the broker is destroyed only those of live instances.
  void UnsetAllEvents();

  TatEventDispatcher* InternalSetEvent(TObject* AInstance, PPropInfo APropInfo,
                                       TatScript* AScript, TatEventPlacement APlacement,
                                       TatCustomScripter* AScripter, const String& ARoutineName);
  bool InternalUnsetEvent(TObject* AInstance, PPropInfo APropInfo, TatCustomScripter* AScripter,
                          const String& ARoutineName);

  // Undoes every binding of the script (a cleared or freed script unit).
  void UnsetScriptEvents(TatScript* AScript);
  // After a recompile: keeps the bindings of the script whose routine still exists and undoes
  // the others.
  void RebindScriptEvents(TatScript* AScript);

  // A script reads an event property: the bound routine's name, or "@object-code" for a
  // handler that is not a binding of this scripter.
  void TranslateMethodGetter(TatVirtualMachine* AMachine, TObject* AInstance, PPropInfo APropInfo,
                             Variant& AValue);
  // A script assigns an event property: a routine name binds it, 0, '' or Null clears it as the
  // scripter's unset mode says.
  void TranslateMethodSetter(TatVirtualMachine* AMachine, TObject* AInstance, PPropInfo APropInfo,
                             const Variant& AValue);

  TExecuteEventProc OnExecuteEvent;
  TSettingEventProc OnSettingEvent;
  TSetEventProc OnSetEvent;
  TUnsetEventProc OnUnsettingEvent;

private:
  // Removes a dispatcher the event no longer reaches: it stays (someone may still call it) but
  // runs nothing from then on.
  void Detach(TatEventDispatcher* ADispatcher);
  // Undoes the script's bindings; AKeepExistingRoutines spares those whose routine the script
  // still has.
  void UnsetBindingsOf(TatScript* AScript, bool AKeepExistingRoutines);
  bool Matches(const TMethod& ALink, TatCustomScripter* AScripter,
               const String& ARoutineName) const;

  TatCustomScripter* FScripter = nullptr;
  std::unique_ptr<TatEventDispatchers> FDispatchers;
  TatEventAdapters* FEventAdapters = nullptr;
};

}  // namespace orv
