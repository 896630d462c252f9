#pragma once
// The event broker: binds script routines to events of host objects. Each scripter owns one.
// Only the part the scripter and the script unit reach today is here; the adapters and
// dispatchers that bind events follow with the binding libraries that need them.

#include "platform/classes/component.h"
#include "platform/classes/typinfo.h"

namespace orv {

class TatCustomScripter;
class TatScript;
class TatVirtualMachine;
class Variant;

class TatScripterEventBroker : public TComponent {
  ORV_CLASS(TatScripterEventBroker, TComponent)
public:
  explicit TatScripterEventBroker(TComponent* AOwner);
  ~TatScripterEventBroker() override;

  TatCustomScripter* Scripter() const { return FScripter; }

  // Undoes every binding of the script (a cleared or freed script unit).
  void UnsetScriptEvents(TatScript* AScript);
  // After a recompile: keeps the bindings of the script whose routine still exists and undoes
  // the others.
  void RebindScriptEvents(TatScript* AScript);
  // Undoes every binding; while the broker is destroyed only those of component instances.
  void UnsetAllEvents();

  // A script reads an event property: the bound routine's name, or "@object-code" for a
  // handler that is not a binding of this scripter.
  void TranslateMethodGetter(TatVirtualMachine* AMachine, TObject* AInstance, PPropInfo APropInfo,
                             Variant& AValue);
  // A script assigns an event property: a routine name binds it, 0, '' or Null clears it as the
  // scripter's unset mode says.
  void TranslateMethodSetter(TatVirtualMachine* AMachine, TObject* AInstance, PPropInfo APropInfo,
                             const Variant& AValue);

private:
  TatCustomScripter* FScripter = nullptr;
};

}  // namespace orv
