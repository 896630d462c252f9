#pragma once
// Automation objects by name. Scripts written for the platform create late-bound objects from a
// programmatic identifier ("Excel.Application") and find running ones the same way. Here such an
// identifier names a factory registered by whoever provides the object (a binding, the host, a
// test); a name nobody registered is a clear error instead of a missing COM server.
//
//   RegisterAutomationClass("Test.Counter", [] -> IDispatch* { return new TCounter; });
//   Variant counter = CreateOleObject("Test.Counter");   // varDispatch
//
// Identifiers match without regard to case, as the platform's class registry does.

#include "platform/rtl/dispatch.h"
#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"

#include <functional>
#include <span>

namespace orv {

// Makes a new object; the returned object is unreferenced (the Variant takes the first
// reference). Returning nullptr counts as a failed creation.
using TAutomationFactory = std::function<IDispatch*()>;

// Registers (or replaces) the factory of an identifier.
void RegisterAutomationClass(const String& AProgID, TAutomationFactory AFactory);
void UnregisterAutomationClass(const String& AProgID);
bool AutomationClassRegistered(const String& AProgID);

// A running object that GetActiveOleObject hands out under the identifier, until revoked. The
// registry holds a reference to it.
void RegisterActiveObject(const String& AProgID, IDispatch* AObject);
void RevokeActiveObject(const String& AProgID);

// A new object of the identifier as a Dispatch value. EOleSysError
// 'Automation object "X" is not available' for a name nobody registered; errors of the factory
// pass unchanged.
Variant CreateOleObject(const String& AClassName);
// The running object of the identifier. EOleSysError 'Automation object "X" is not available'
// for a name nobody registered, 'Automation object "X" is not running' when none runs.
Variant GetActiveOleObject(const String& AClassName);

// Late-bound calls. The arguments are in written order; one of kind varByRef | varVariant lets
// the member write through it. A property put (AFlags DISPATCH_PROPERTYPUT) passes its last
// argument, the assigned value, as the one named argument DISPID_PROPERTYPUT. More than
// MaxDispatchArgs arguments raise an error before the object is asked. A failed call raises
// Exception "Status code: %d\r\nSource: %s\r\nDescription: %s" with the status and the
// object's exception record; a name the object does not know fails so in the lookup.
constexpr int MaxDispatchArgs = 64;
Variant CallDispatchByName(IDispatch* ADisp, const String& AName, uint16_t AFlags,
                           std::span<const Variant> AArgs);
Variant InvokeDispatch(IDispatch* ADisp, TDispID ADispID, uint16_t AFlags,
                       std::span<const Variant> AArgs);

}  // namespace orv
