/*
 * Holds one program-wide registry with two tables, the known interfaces and the implementations by
 * class, and answers questions by scanning them in order. A lookup for an object climbs from its
 * class through its ancestors, so the nearest class that registered a table wins. Identifiers are
 * turned into type records first; from there on, records are compared by address. The property
 * accessors check the property's kind, then pass a TInterfaceRef through its slot.
 */
#include "platform/classes/interfaces.h"

#include "platform/rtl/exceptions.h"


namespace orv {

const TTypeInfo IInterfaceTypeInfo{tkInterface, "IInterface", {}};
const TTypeInfo IStreamPersistTypeInfo{tkInterface, "IStreamPersist", {}};

namespace {

struct TInterfaceRegistry {
  std::vector<std::pair<PTypeInfo, TIntfTypeData>> Interfaces;
  struct TImplementation {
    PTypeInfo Intf;
    TClass Class;
    const void* Methods;
  };
  std::vector<TImplementation> Implementations;

  TInterfaceRegistry() {
    Interfaces.push_back({&IInterfaceTypeInfo,
                          {nullptr, {ifHasGuid}, {0x00000000, 0x0000, 0x0000,
                                                  {0xC0, 0, 0, 0, 0, 0, 0, 0x46}},
                           "System"}});
    Interfaces.push_back({&IStreamPersistTypeInfo,
                          {&IInterfaceTypeInfo, {ifHasGuid},
                           {0xB8CD12A3, 0x267A, 0x11D4,
                            {0x83, 0xDA, 0x00, 0xC0, 0x4F, 0x60, 0xB2, 0xDD}},
                           "Classes"}});
  }
};

// Built on first use, so source files that register from static initialisers find it ready
// whatever order those run in.
TInterfaceRegistry& InterfaceRegistry() {
  static TInterfaceRegistry registry;
  return registry;
}

}  // namespace

void RegisterInterface(PTypeInfo AIntf, const TIntfTypeData& AData) {
  // The identifier alone decides what is a duplicate: a record entered under two identifiers is
  // kept twice, and GetIntfTypeData answers with the earlier entry.
  if (!AIntf || AIntf->Kind != tkInterface || FindInterface(AData.Guid)) return;
  InterfaceRegistry().Interfaces.push_back({AIntf, AData});
}

const TIntfTypeData* GetIntfTypeData(PTypeInfo AIntf) {
  for (const auto& [intf, data] : InterfaceRegistry().Interfaces)
    if (intf == AIntf) return &data;
  return nullptr;
}

PTypeInfo FindInterface(const TGUID& AGuid) {
  for (const auto& [intf, data] : InterfaceRegistry().Interfaces)
    if (data.Guid == AGuid) return intf;
  return nullptr;
}

std::vector<PTypeInfo> RegisteredInterfaces() {
  std::vector<PTypeInfo> result;
  for (const auto& entry : InterfaceRegistry().Interfaces) result.push_back(entry.first);
  return result;
}

bool RegisterImplementation(PTypeInfo AIntf, TClass AClass, const void* AMethods) {
  InterfaceRegistry().Implementations.push_back({AIntf, AClass, AMethods});
  return true;
}

const void* GetInterfaceMethods(const TObject* AObject, PTypeInfo AIntf) {
  if (!AObject || !AIntf) return nullptr;
  // One registration of whatever interface makes a class an IInterface. The table returned for the
  // root is then that of the interface the class registered first, so only its being non-null
  // means anything.
  const bool root = AIntf == &IInterfaceTypeInfo;
  for (TClass cls = AObject->ClassType(); cls; cls = cls->ClassParent())
    for (const auto& entry : InterfaceRegistry().Implementations)
      if (entry.Class == cls && (root || entry.Intf == AIntf)) return entry.Methods;
  return nullptr;
}

bool Implements(const TObject* AObject, PTypeInfo AIntf) {
  return GetInterfaceMethods(AObject, AIntf) != nullptr;
}

bool SupportsInterface(const TObject* AObject, const TGUID& AGuid) {
  // An unknown identifier becomes nullptr here, which counts as not implemented.
  return Implements(AObject, FindInterface(AGuid));
}

namespace {
void CheckInterfaceProp(PPropInfo AInfo) {
  if (PropKind(AInfo) != tkInterface)
    throw EPropertyError(
        QStringLiteral("Invalid property type: %1").arg(TypeInfoName(AInfo->PropType)));
}
}  // namespace

TObject* GetInterfaceProp(const TObject* AInstance, PPropInfo AInfo) {
  CheckInterfaceProp(AInfo);
  TInterfaceRef value;
  GetPropSlot(AInstance, AInfo, &value);
  return value.Object;
}

void SetInterfaceProp(TObject* AInstance, PPropInfo AInfo, TObject* AValue) {
  CheckInterfaceProp(AInfo);
  // nullptr is let through as an empty reference; a refused object throws before the slot is
  // touched.
  if (AValue && !Implements(AValue, AInfo->PropType))
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  const TInterfaceRef value{AValue};
  SetPropSlot(AInstance, AInfo, &value);
}

}  // namespace orv
