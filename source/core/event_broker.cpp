#include "source/core/event_broker.h"

#include "source/core/script_exceptions.h"
#include "source/core/script_values.h"
#include "source/core/scripter.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TatScripterEventBroker, "atScript")

TatScripterEventBroker::TatScripterEventBroker(TComponent* AOwner)
    : TComponent(AOwner), FScripter(Is<TatCustomScripter>(AOwner)) {}

TatScripterEventBroker::~TatScripterEventBroker() { UnsetAllEvents(); }

void TatScripterEventBroker::UnsetScriptEvents(TatScript*) {}

void TatScripterEventBroker::RebindScriptEvents(TatScript*) {}

void TatScripterEventBroker::UnsetAllEvents() {}

namespace {

// No binding library has registered an adapter for any event type yet.
[[noreturn]] void RaiseNoAdapter(PPropInfo APropInfo) {
  RaiseFatalError(QStringLiteral("Event adapter not defined for '%1' property (%2)")
                      .arg(PropName(APropInfo), TypeInfoName(APropInfo->PropType)));
}

bool ClearsEvent(const Variant& AValue) {
  const Variant& value = AValue.Deref();
  switch (value.VType()) {
    case varEmpty:
    case varNull: return true;
    // Integer constants of scripts are 64-bit values: every integer kind counts.
    case varInteger:
    case varByte:
    case varWord:
    case varSmallint:
    case varShortInt:
    case varLongWord:
    case varInt64:
    case varUInt64: return value.AsInt64() == 0;
    default: return VarToString(value).isEmpty();
  }
}

}  // namespace

void TatScripterEventBroker::TranslateMethodGetter(TatVirtualMachine*, TObject* AInstance,
                                                   PPropInfo APropInfo, Variant& AValue) {
  if (!AInstance || !APropInfo) return;
  TMethod handler = GetMethodProp(AInstance, APropInfo);
  AValue = Variant(QStringLiteral("@%1-%2")
                       .arg(quintptr(handler.Data), 4, 16, QLatin1Char('0'))
                       .arg(quintptr(handler.Code), 4, 16, QLatin1Char('0'))
                       .toUpper());
}

void TatScripterEventBroker::TranslateMethodSetter(TatVirtualMachine*, TObject* AInstance,
                                                   PPropInfo APropInfo, const Variant& AValue) {
  if (!AInstance || !APropInfo) return;
  if (ClearsEvent(AValue)) {
    switch (FScripter ? FScripter->EventUnsetMode() : euReplaceNil) {
      case euReplaceNil: RaiseNoAdapter(APropInfo);
      case euClearEvent: SetMethodProp(AInstance, APropInfo, TMethod{}); return;
      case euOriginalEvent:
      case euPreviousEvent: return;  // nothing of this scripter is bound
    }
  }
  RaiseNoAdapter(APropInfo);
}

}  // namespace orv
