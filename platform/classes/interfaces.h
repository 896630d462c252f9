#pragma once
// Interfaces: named sets of operations, each with its identifier, that classes implement beside
// their place in the class tree, and the registry that answers which class implements which.
//
// An interface has a type record of kind tkInterface and, in the registry, its parent, flags,
// identifier and unit. A class implements it by registering a table of the interface's
// operations for itself (RegisterImplementation); its descendants implement it too. The
// operations take the object as their first argument, so a class implements an interface
// without a change to its own declaration.
//
// A published property of type TInterfaceRef holds the object that implements its interface;
// the property names its interface by the type record it is declared with:
//   ORV_PROPERTY(Source, Source, SetSource).Type(&IStreamPersistTypeInfo)

#include "platform/classes/object.h"
#include "platform/rtl/guid.h"

#include <vector>

namespace orv {

class TStream;

ORV_ENUM(TIntfFlag, ifHasGuid, ifDispInterface, ifDispatch)
using TIntfFlagsBase = TSet<TIntfFlag>;

// What the registry knows of an interface besides its type record.
struct TIntfTypeData {
  PTypeInfo IntfParent = nullptr;  // nullptr for IInterface, the root
  TIntfFlagsBase IntfFlags;
  TGUID Guid;
  const char* IntfUnit = nullptr;
};

// The value of an interface-typed property: the object implementing the interface.
struct TInterfaceRef {
  TObject* Object = nullptr;
  friend bool operator==(const TInterfaceRef&, const TInterfaceRef&) = default;
};

// The interfaces of the platform.
extern const TTypeInfo IInterfaceTypeInfo;
extern const TTypeInfo IStreamPersistTypeInfo;
// An interface property declared without its own type record is an IInterface one.
constexpr PTypeInfo TypeInfoFor(std::type_identity<TInterfaceRef>) { return &IInterfaceTypeInfo; }

// IStreamPersist: an object that reads itself from and writes itself to a stream.
struct TStreamPersistMethods {
  void (*LoadFromStream)(TObject* Self, TStream* Stream);
  void (*SaveToStream)(TObject* Self, TStream* Stream);
};

// ---- The registry ------------------------------------------------------------------------------

// Adds an interface (a second one with the same identifier is ignored).
void RegisterInterface(PTypeInfo AIntf, const TIntfTypeData& AData);
// nullptr when the type is no registered interface.
const TIntfTypeData* GetIntfTypeData(PTypeInfo AIntf);
// The registered interface with the identifier; nullptr when none is.
PTypeInfo FindInterface(const TGUID& AGuid);
// Every registered interface, in registration order.
std::vector<PTypeInfo> RegisteredInterfaces();

// AClass and its descendants implement AIntf with the table AMethods (of the interface's own
// methods type, kept by the caller for the life of the program). Returns true, so that a
// source file can register at start-up.
bool RegisterImplementation(PTypeInfo AIntf, TClass AClass, const void* AMethods);
// The table of the nearest class of the object that implements the interface; nullptr when
// none does. Every object that implements some interface implements IInterface.
const void* GetInterfaceMethods(const TObject* AObject, PTypeInfo AIntf);
template <class TMethods>
const TMethods* GetInterface(const TObject* AObject, PTypeInfo AIntf) {
  return static_cast<const TMethods*>(GetInterfaceMethods(AObject, AIntf));
}
bool Implements(const TObject* AObject, PTypeInfo AIntf);
bool SupportsInterface(const TObject* AObject, const TGUID& AGuid);

// ---- Interface-typed properties ----------------------------------------------------------------

// EPropertyError when the property is no interface one.
TObject* GetInterfaceProp(const TObject* AInstance, PPropInfo AInfo);
// EInvalidCast when the object does not implement the property's interface.
void SetInterfaceProp(TObject* AInstance, PPropInfo AInfo, TObject* AValue);

}  // namespace orv
