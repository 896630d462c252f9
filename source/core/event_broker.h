#pragma once
// The event broker: binds script routines to events of host objects. Each scripter owns one.
// Only the part the scripter and the script unit reach today is here; the adapters and
// dispatchers that bind events follow with the binding libraries that need them.

#include "platform/classes/collections.h"  // TComponent

namespace orv {

class TatCustomScripter;
class TatScript;

class TatScripterEventBroker : public TComponent {
  ORV_CLASS(TatScripterEventBroker, TComponent)
public:
  explicit TatScripterEventBroker(TComponent* AOwner);
  ~TatScripterEventBroker() override;

  TatCustomScripter* Scripter() const { return FScripter; }

  // Undoes every binding of the script (a cleared or freed script unit).
  void UnsetScriptEvents(TatScript* AScript);
  // Undoes every binding; while the broker is destroyed only those of component instances.
  void UnsetAllEvents();

private:
  TatCustomScripter* FScripter = nullptr;
};

}  // namespace orv
