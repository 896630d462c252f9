/*
 * Carries values of differing types in one TValue and describes types by their members, so that
 * properties, fields and methods can be found by name and used at run time. A process-wide
 * registry under one lock maps a type's descriptor to its TRttiType, made on first request;
 * RegisterRttiType adds declared members, record operations and the name. Published properties are
 * added from the class on first need. Member lookups walk from a type to its bases. A record
 * inside a TValue is copied and destroyed through its type's registered operations, so these must
 * be registered before FromRecord is called.
 */
#include "platform/classes/rtti.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/identifiers.h"

#include <QHash>
#include <cstdlib>
#include <mutex>

namespace orv {

// Types are told apart by the address of their descriptor, as in AType == FType, so values holding
// a variant or a class reference point to these two objects.
const TTypeInfo VariantTypeInfo{tkVariant, "Variant", {}};
const TTypeInfo ClassRefTypeInfo{tkClassRef, "TClass", {}};

namespace detail {

// A null descriptor stands for a method without a result.
PTypeInfo ResultTypeInfoOf(std::type_identity<void>) { return nullptr; }

void RaiseValueCast(PTypeInfo, PTypeInfo) { throw EInvalidCast(QStringLiteral("Invalid class typecast")); }

}  // namespace detail

namespace {

// The kinds whose value lives in FOrdinal. Booleans are among them, as enumerations; IsBooleanType
// tells them from the others where it matters.
bool IsOrdinalKind(TTypeKind AKind) {
  switch (AKind) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkSet:
    case tkWChar:
    case tkInt64: return true;
    default: return false;
  }
}

bool IsStringKind(TTypeKind AKind) {
  return AKind == tkString || AKind == tkLString || AKind == tkWString || AKind == tkUString;
}

bool IsBooleanType(PTypeInfo AType) {
  if (!AType || AType->Kind != tkEnumeration) return false;
  PTypeInfo base = GetEnumBaseType(AType);
  return base == orv::TypeInfo<bool>();
}

[[noreturn]] void RaiseInvalidCast() { throw EInvalidCast(QStringLiteral("Invalid class typecast")); }

// ---- The registry of declared types --------------------------------------------------------

struct TRttiRegistry {
  // Guards both maps and the building of published lists. It is not recursive: code that holds it
  // must not call TypeOf, GetRttiType or FindRttiType, nor copy or destroy a TValue that holds a
  // record, since that looks up the record operations here.
  std::mutex Lock;
  QHash<PTypeInfo, TRttiType*> Types;
  QHash<String, TRttiType*> Names;
};

TRttiRegistry& RttiRegistry() {
  // Lives for the whole process: types are looked up until the very end.
  static TRttiRegistry* const registry = new TRttiRegistry;
  return *registry;
}

// Finds the entry for a descriptor or makes an empty one, so a type that was never registered gets
// an entry without declared members. The map holds pointers and entries are not removed, so a
// returned pointer stays good when the map grows.
TRttiType* TypeOf(PTypeInfo AType) {
  TRttiRegistry& reg = RttiRegistry();
  std::lock_guard guard(reg.Lock);
  auto it = reg.Types.find(AType);
  if (it != reg.Types.end()) return it.value();
  auto* type = new TRttiType(AType);
  reg.Types.insert(AType, type);
  return type;
}

}  // namespace

// ---- TValue --------------------------------------------------------------------------------

void TValue::TakeScalars(const TValue& AOther) {
  // FString, FVariant and FRecord are left out because they own memory: the callers copy or move
  // them, each in its own way.
  FType = AOther.FType;
  FOrdinal = AOther.FOrdinal;
  FFloat = AOther.FFloat;
  FObject = AOther.FObject;
  FClass = AOther.FClass;
  FMethod = AOther.FMethod;
}

TValue::TValue(const TValue& AOther) : FString(AOther.FString), FVariant(AOther.FVariant) {
  TakeScalars(AOther);
  if (AOther.FRecord) {
    const TRecordOps* ops = AOther.RecordOps();
    // At least one byte is asked for, because malloc(0) may return null and a null FRecord means
    // that there is no record.
    FRecord = std::malloc(ops->Size ? ops->Size : 1);
    ops->Copy(FRecord, AOther.FRecord);
  }
}

TValue::TValue(TValue&& AOther) noexcept
    : FString(std::move(AOther.FString)), FVariant(std::move(AOther.FVariant)), FRecord(AOther.FRecord) {
  TakeScalars(AOther);
  AOther.FRecord = nullptr;
}

TValue& TValue::operator=(TValue&& AOther) noexcept {
  if (this != &AOther) {
    // The old record must go before TakeScalars replaces FType, since FreeRecord finds the destroy
    // operation through FType. In the other order the old bytes would be destroyed as the new
    // type.
    FreeRecord();
    TakeScalars(AOther);
    FString = std::move(AOther.FString);
    FVariant = std::move(AOther.FVariant);
    FRecord = AOther.FRecord;
    AOther.FRecord = nullptr;
  }
  return *this;
}

TValue& TValue::operator=(const TValue& AOther) {
  // The copy is made in full before this value changes, so a copy that throws leaves it as it was.
  if (this != &AOther) *this = TValue(AOther);
  return *this;
}

TValue::~TValue() { FreeRecord(); }

void TValue::FreeRecord() noexcept {
  if (!FRecord) return;
  if (const TRecordOps* ops = RecordOps()) ops->Destroy(FRecord);
  std::free(FRecord);
  FRecord = nullptr;
}

const TRecordOps* TValue::RecordOps() const {
  const TRttiType* type = GetRttiType(FType);
  return type ? type->RecordOps() : nullptr;
}

// The number is stored as given, with no check against the range of AType.
TValue TValue::FromOrdinal(PTypeInfo AType, int64_t AValue) {
  TValue v;
  v.FType = AType;
  v.FOrdinal = AValue;
  return v;
}

TValue TValue::FromFloat(PTypeInfo AType, double AValue) {
  TValue v;
  v.FType = AType;
  v.FFloat = AValue;
  return v;
}

TValue TValue::FromString(PTypeInfo AType, const String& AValue) {
  TValue v;
  v.FType = AType ? AType : orv::TypeInfo<String>();
  v.FString = AValue;
  return v;
}

TValue TValue::FromObject(TObject* AObject, PTypeInfo AType) {
  TValue v;
  // Without a type the object's run-time class is taken, and TObject for a null object, so the
  // value has a type even when it holds no object.
  v.FType = AType ? AType : (AObject ? AObject->ClassInfo() : TObject::StaticClass()->ClassInfo());
  v.FObject = AObject;
  return v;
}

TValue TValue::FromClass(TClass AClass) {
  TValue v;
  v.FType = &ClassRefTypeInfo;
  v.FClass = AClass;
  return v;
}

TValue TValue::FromMethod(PTypeInfo AType, const TMethod& AValue) {
  TValue v;
  v.FType = AType;
  v.FMethod = AValue;
  return v;
}

TValue TValue::FromVariantValue(const Variant& AValue) {
  TValue v;
  v.FType = &VariantTypeInfo;
  v.FVariant = AValue.Deref();
  return v;
}

// Gives the value the type that matches what the variant holds: a varByte of 7 becomes an uint8_t
// ordinal 7, a varDate a TDateTime float. Kinds without a case of their own stay wrapped as a
// variant.
TValue TValue::FromVariant(const Variant& AValue) {
  const Variant& value = AValue.Deref();
  switch (value.VType()) {
    case varEmpty:
    // Empty and Null both become the empty value, so the difference between them is lost here.
    case varNull: return TValue();
    case varSmallint: return FromOrdinal(orv::TypeInfo<int16_t>(), value.VSmallint());
    case varInteger:
    case varError: return FromOrdinal(orv::TypeInfo<int32_t>(), value.VInteger());
    case varShortInt: return FromOrdinal(orv::TypeInfo<int8_t>(), value.VShortInt());
    case varByte: return FromOrdinal(orv::TypeInfo<uint8_t>(), value.VByte());
    case varWord: return FromOrdinal(orv::TypeInfo<uint16_t>(), value.VWord());
    case varLongWord: return FromOrdinal(orv::TypeInfo<uint32_t>(), value.VLongWord());
    case varInt64: return FromOrdinal(orv::TypeInfo<int64_t>(), value.VInt64());
    // The 64 bits are kept in a signed field: 18446744073709551615 is stored as -1. AsVariant
    // recognizes the uint64_t descriptor and turns it back.
    case varUInt64: return FromOrdinal(orv::TypeInfo<uint64_t>(), int64_t(value.VUInt64()));
    case varSingle: return FromFloat(orv::TypeInfo<float>(), value.VSingle());
    case varDouble: return FromFloat(orv::TypeInfo<double>(), value.VDouble());
    case varCurrency: return FromFloat(orv::TypeInfo<orv::Currency>(), value.AsDouble());
    case varDate: return FromFloat(&typeinfo::TDateTime, value.VDouble());
    case varBoolean: return FromOrdinal(orv::TypeInfo<bool>(), value.VBoolean() ? 1 : 0);
    case varOleStr:
    case varString:
    case varUString: return FromString(orv::TypeInfo<String>(), value.VString());
    default: return FromVariantValue(value);
  }
}

// Copies the record at AData, or constructs a default one when AData is null. FType has to be set
// first because RecordOps looks the type up by it; a type registered without operations raises
// EInvalidCast.
TValue TValue::FromRecord(PTypeInfo AType, const void* AData) {
  TValue v;
  v.FType = AType;
  const TRecordOps* ops = v.RecordOps();
  if (!ops) throw EInvalidCast(QStringLiteral("No type information for record %1").arg(TypeInfoName(AType)));
  v.FRecord = std::malloc(ops->Size ? ops->Size : 1);
  if (AData)
    ops->Copy(v.FRecord, AData);
  else
    ops->Construct(v.FRecord);
  return v;
}

int64_t TValue::AsOrdinal() const {
  if (IsOrdinalKind(Kind())) return FOrdinal;
  if (Kind() == tkVariant) return FVariant.AsInt64();
  RaiseInvalidCast();
}

double TValue::AsExtended() const {
  if (Kind() == tkFloat) return FFloat;
  // Enumerations, sets and characters are stored as ordinals too but do not read as numbers here:
  // they raise.
  if (Kind() == tkInteger || Kind() == tkInt64) return double(FOrdinal);
  if (Kind() == tkVariant) return FVariant.AsDouble();
  RaiseInvalidCast();
}

String TValue::AsString() const {
  if (IsStringKind(Kind())) return FString;
  // A character is one UTF-16 unit, so the ordinal 65 reads as "A". Other ordinals are not
  // formatted as text and raise.
  if (Kind() == tkChar || Kind() == tkWChar) return String(QChar(char16_t(FOrdinal)));
  if (Kind() == tkVariant) return FVariant.AsString();
  RaiseInvalidCast();
}

bool TValue::AsBoolean() const {
  // Looser than Cast: an integer 5 reads as true here, while casting it to a boolean type raises.
  if (IsOrdinalKind(Kind())) return FOrdinal != 0;
  if (Kind() == tkVariant) return FVariant.AsBoolean();
  RaiseInvalidCast();
}

TObject* TValue::AsObject() const {
  // The empty value answers null before the kind is checked, as it does in AsClass and, with an
  // empty method, in AsMethod.
  if (IsEmpty()) return nullptr;
  if (Kind() == tkClass) return FObject;
  RaiseInvalidCast();
}

TClass TValue::AsClass() const {
  if (IsEmpty()) return nullptr;
  if (Kind() == tkClassRef) return FClass;
  RaiseInvalidCast();
}

TMethod TValue::AsMethod() const {
  if (IsEmpty()) return {};
  if (Kind() == tkMethod) return FMethod;
  RaiseInvalidCast();
}

Variant TValue::AsVariant() const {
  switch (Kind()) {
    case tkUnknown: return IsEmpty() ? Variant() : Variant();
    case tkVariant: return FVariant;
    case tkEnumeration:
      if (IsBooleanType(FType)) return Variant(FOrdinal != 0);
      return Variant(int32_t(FOrdinal));
    case tkInteger:
      // An unsigned 32-bit type needs its own branch: 4294967295 would come out as -1 through
      // int32_t.
      if (FType && FType->Data.OrdType == otULong) return Variant(uint32_t(FOrdinal));
      return Variant(int32_t(FOrdinal));
    case tkChar:
    case tkWChar: return Variant(String(QChar(char16_t(FOrdinal))));
    case tkSet: return Variant(int32_t(FOrdinal));
    case tkInt64:
      if (FType == orv::TypeInfo<uint64_t>()) return Variant(uint64_t(FOrdinal));
      return Variant(int64_t(FOrdinal));
    case tkFloat:
      // Dates are stored as plain floats, so the descriptor alone tells that a date variant is
      // due; other float types give a double.
      if (FType == &typeinfo::TDateTime || FType == &typeinfo::TDate || FType == &typeinfo::TTime)
        return Variant::FromDate(FFloat);
      return Variant(FFloat);
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: return Variant(FString);
    default: RaiseInvalidCast();
  }
}

TValue TValue::Cast(PTypeInfo AType) const {
  // Converts by a fixed list of rules, tried in order, and raises EInvalidCast when none fits; for
  // instance, a float does not cast to an integer. A null type or the value's own type gives back
  // a plain copy.
  if (!AType || AType == FType) return *this;
  TTypeKind to = AType->Kind;
  if (IsEmpty()) {
    // The empty value casts to the type's empty value.
    switch (to) {
      case tkFloat: return FromFloat(AType, 0);
      case tkString:
      case tkLString:
      case tkWString:
      case tkUString: return FromString(AType, {});
      case tkClass: return FromObject(nullptr, AType);
      case tkClassRef: return FromClass(nullptr);
      case tkMethod: return FromMethod(AType, {});
      case tkVariant: return FromVariantValue(Variant());
      // The null data makes FromRecord construct a default record.
      case tkRecord: return FromRecord(AType, nullptr);
      default:
        if (IsOrdinalKind(to)) return FromOrdinal(AType, 0);
        RaiseInvalidCast();
    }
  }
  TTypeKind from = Kind();
  if (to == tkVariant) return FromVariantValue(AsVariant());
  if (from == tkVariant) return FromVariant(FVariant).Cast(AType);
  if (IsOrdinalKind(to) && IsOrdinalKind(from)) {
    bool fromBool = IsBooleanType(FType), toBool = IsBooleanType(AType);
    // Booleans convert to booleans alone: integer 1 to bool raises, and so does true to integer.
    // Between other ordinals the number stays and the type changes.
    if (fromBool != toBool) RaiseInvalidCast();
    return FromOrdinal(AType, FOrdinal);
  }
  if (to == tkFloat && (from == tkFloat || from == tkInteger || from == tkInt64))
    return FromFloat(AType, AsExtended());
  if (IsStringKind(to) && (IsStringKind(from) || from == tkChar || from == tkWChar))
    return FromString(AType, AsString());
  // The text must be exactly one UTF-16 unit long: "A" becomes 65, while an empty text, "AB" or a
  // surrogate pair falls through and raises.
  if ((to == tkChar || to == tkWChar) && IsStringKind(from) && FString.size() == 1)
    return FromOrdinal(AType, FString.at(0).unicode());
  if (to == tkClass && from == tkClass) {
    TClass target = AType->Data.ClassType;
    // The object's run-time class decides, not the type the value was declared with, so a TObject
    // value can be cast down to the class its object really has. A null object passes for any
    // class.
    if (FObject && target && !FObject->InheritsFrom(target)) RaiseInvalidCast();
    return FromObject(FObject, AType);
  }
  if (to == tkMethod && from == tkMethod) return FromMethod(AType, FMethod);
  RaiseInvalidCast();
}

// ---- Members -------------------------------------------------------------------------------

TValue TRttiMethod::Invoke(void* AInstance, TClass AClass, std::span<TValue> AArgs) const {
  // Parameters left out are not filled in: a method with three parameters needs three arguments
  // here.
  if (AArgs.size() != FParameters.size())
    throw EInvalidOperation(QStringLiteral("Parameter count mismatch"));
  return FInvoker(AInstance, AClass, AArgs);
}

TValue TRttiProperty::GetValue(const void* AInstance) const {
  // An own getter comes first and takes a bare pointer. The route below it goes through the
  // published property record and needs the instance to be a TObject.
  if (FGetter) return FGetter(AInstance);
  if (!FPropInfo || !FPropInfo->GetProc)
    throw EPropertyError(QStringLiteral("Property %1 is write-only").arg(FName));
  const auto* instance = static_cast<const TObject*>(AInstance);
  TTypeKind kind = FPropertyType->Kind;
  if (IsOrdinalKind(kind)) {
    // The slot is 64 bits wide for every ordinal kind, and a double for every float, whatever the
    // property's own size. SetValue uses the same slot types, and the two must stay in step.
    int64_t value = 0;
    GetPropSlot(instance, FPropInfo, &value);
    return TValue::FromOrdinal(FPropertyType, value);
  }
  switch (kind) {
    case tkFloat: {
      double value = 0;
      GetPropSlot(instance, FPropInfo, &value);
      return TValue::FromFloat(FPropertyType, value);
    }
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: {
      String value;
      GetPropSlot(instance, FPropInfo, &value);
      return TValue::FromString(FPropertyType, value);
    }
    case tkClass: {
      TObject* value = nullptr;
      GetPropSlot(instance, FPropInfo, &value);
      return TValue::FromObject(value, FPropertyType);
    }
    case tkMethod: {
      TMethod value;
      GetPropSlot(instance, FPropInfo, &value);
      return TValue::FromMethod(FPropertyType, value);
    }
    case tkVariant: {
      Variant value;
      GetPropSlot(instance, FPropInfo, &value);
      return TValue::FromVariantValue(value);
    }
    case tkRecord: {
      // A default record is constructed first, so that the property's value is put into a live
      // record and not into raw memory.
      TValue value = TValue::FromRecord(FPropertyType, nullptr);
      GetPropSlot(instance, FPropInfo, value.GetReferenceToRawData());
      return value;
    }
    default: RaiseInvalidCast();
  }
}


void TRttiProperty::SetValue(void* AInstance, const TValue& AValue) const {
  if (FSetter) {
    // The setter receives the value as it came, without the cast that the other route makes.
    FSetter(AInstance, AValue);
    return;
  }
  if (!FPropInfo || !FPropInfo->SetProc)
    throw EPropertyError(QStringLiteral("Property %1 is read-only").arg(FName));
  auto* instance = static_cast<TObject*>(AInstance);
  // The cast comes before any slot is written, so an unfitting value raises while the object is
  // still unchanged. It also lets an integer 3 be set on a float property, as 3.0.
  TValue value = AValue.Cast(FPropertyType);
  TTypeKind kind = FPropertyType->Kind;
  if (IsOrdinalKind(kind)) {
    int64_t slot = value.AsOrdinal();
    SetPropSlot(instance, FPropInfo, &slot);
    return;
  }
  switch (kind) {
    case tkFloat: {
      double slot = value.AsExtended();
      SetPropSlot(instance, FPropInfo, &slot);
      return;
    }
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: {
      String slot = value.AsString();
      SetPropSlot(instance, FPropInfo, &slot);
      return;
    }
    case tkClass: {
      TObject* slot = value.AsObject();
      SetPropSlot(instance, FPropInfo, &slot);
      return;
    }
    case tkMethod: {
      TMethod slot = value.AsMethod();
      SetPropSlot(instance, FPropInfo, &slot);
      return;
    }
    case tkVariant: {
      Variant slot = value.AsVariant();
      SetPropSlot(instance, FPropInfo, &slot);
      return;
    }
    case tkRecord: SetPropSlot(instance, FPropInfo, value.GetReferenceToRawData()); return;
    default: RaiseInvalidCast();
  }
}

TValue TRttiIndexedProperty::GetValue(void* AInstance, std::span<TValue> AIndices) const {
  if (!FReadMethod) throw EPropertyError(QStringLiteral("Property %1 is write-only").arg(FName));
  return FReadMethod->Invoke(AInstance, nullptr, AIndices);
}

void TRttiIndexedProperty::SetValue(void* AInstance, std::span<TValue> AIndices,
                                    const TValue& AValue) const {
  if (!FWriteMethod) throw EPropertyError(QStringLiteral("Property %1 is read-only").arg(FName));
  // The write method takes the indices first and the new value last: a property with two indices
  // needs a write method with three parameters, or Invoke raises.
  std::vector<TValue> args(AIndices.begin(), AIndices.end());
  args.push_back(AValue);
  FWriteMethod->Invoke(AInstance, nullptr, args);
}

// ---- Types ---------------------------------------------------------------------------------

String TRttiType::Name() const { return TypeInfoName(FHandle); }

// Null for a type without a class and for a class without a parent, which ends the walks in
// GetMethods, GetFields and FindMember.
const TRttiType* TRttiType::BaseType() const {
  TClass cls = MetaclassType();
  return cls && cls->ClassParent() ? GetRttiType(cls->ClassParent()) : nullptr;
}

void TRttiType::AddMember(std::shared_ptr<TRttiMember> AMember) {
  AMember->FParent = this;
  FMembers.push_back(std::move(AMember));
}

void TRttiType::EnsurePublished() const {
  if (FPublishedDone) return;
  std::lock_guard guard(RttiRegistry().Lock);
  // Checked again under the lock, since another thread may have built the list while this one
  // waited; without it the properties would be added twice.
  if (FPublishedDone) return;
  if (TClass cls = MetaclassType()) {
    for (const TPublishedMember& member : cls->OwnPublished()) {
      if (member.Kind != TPublishedKind::pkProperty) continue;
      auto prop = std::make_shared<TRttiProperty>();
      prop->FName = String::fromLatin1(member.Prop.Name);
      prop->FVisibility = mvPublished;
      prop->FParent = this;
      prop->FPropertyType = member.Prop.PropType;
      // The class's own property list holds the record the accessors expect.
      prop->FPropInfo = GetPropInfo(cls, prop->FName);
      FPublished.push_back(prop);
    }
  }
  // Set after the list is complete, because the first check above reads it without the lock.
  FPublishedDone = true;
}

// Picks the members of one kind out of a mixed list, in list order. The pointers are borrowed: the
// list keeps the members alive.
template <class T>
static std::vector<const T*> MembersOf(const std::vector<std::shared_ptr<TRttiMember>>& AList) {
  std::vector<const T*> result;
  for (const auto& member : AList)
    if (auto* m = dynamic_cast<const T*>(member.get())) result.push_back(m);
  return result;
}

std::vector<const TRttiMethod*> TRttiType::GetDeclaredMethods() const {
  return MembersOf<TRttiMethod>(FMembers);
}

std::vector<const TRttiProperty*> TRttiType::GetDeclaredProperties() const {
  EnsurePublished();
  // Published properties come first, so GetProperty prefers one to a registered property of the
  // same name in the same type.
  std::vector<const TRttiProperty*> result = MembersOf<TRttiProperty>(FPublished);
  for (const TRttiProperty* prop : MembersOf<TRttiProperty>(FMembers)) result.push_back(prop);
  return result;
}

std::vector<const TRttiIndexedProperty*> TRttiType::GetDeclaredIndexedProperties() const {
  return MembersOf<TRttiIndexedProperty>(FMembers);
}

std::vector<const TRttiField*> TRttiType::GetDeclaredFields() const {
  return MembersOf<TRttiField>(FMembers);
}

// A type's own methods come before those of its bases, and nothing is filtered out: a method
// declared again in a descendant appears twice, the descendant's first.
std::vector<const TRttiMethod*> TRttiType::GetMethods() const {
  std::vector<const TRttiMethod*> result;
  for (const TRttiType* type = this; type; type = type->BaseType())
    for (const TRttiMethod* method : type->GetDeclaredMethods()) result.push_back(method);
  return result;
}

std::vector<const TRttiMethod*> TRttiType::GetMethods(const String& AName) const {
  std::vector<const TRttiMethod*> result;
  for (const TRttiMethod* method : GetMethods())
    if (SameIdentifier(method->Name(), AName)) result.push_back(method);
  return result;
}

std::vector<const TRttiField*> TRttiType::GetFields() const {
  std::vector<const TRttiField*> result;
  for (const TRttiType* type = this; type; type = type->BaseType())
    for (const TRttiField* field : type->GetDeclaredFields()) result.push_back(field);
  return result;
}

// Searches one type completely before going to its base, so the nearest declaration wins. Among
// overloads in one type the first registered is returned; GetMethods with a name gives them all.
template <class T, class F>
static const T* FindMember(const TRttiType* AType, const String& AName, F AList) {
  for (const TRttiType* type = AType; type; type = type->BaseType())
    for (const T* member : (type->*AList)())
      if (SameIdentifier(member->Name(), AName)) return member;
  return nullptr;
}

const TRttiMethod* TRttiType::GetMethod(const String& AName) const {
  return FindMember<TRttiMethod>(this, AName, &TRttiType::GetDeclaredMethods);
}
const TRttiProperty* TRttiType::GetProperty(const String& AName) const {
  return FindMember<TRttiProperty>(this, AName, &TRttiType::GetDeclaredProperties);
}
const TRttiIndexedProperty* TRttiType::GetIndexedProperty(const String& AName) const {
  return FindMember<TRttiIndexedProperty>(this, AName, &TRttiType::GetDeclaredIndexedProperties);
}
const TRttiField* TRttiType::GetField(const String& AName) const {
  return FindMember<TRttiField>(this, AName, &TRttiType::GetDeclaredFields);
}

const TRttiType* GetRttiType(PTypeInfo AType) { return AType ? TypeOf(AType) : nullptr; }

const TRttiType* GetRttiType(TClass AClass) {
  return AClass ? TypeOf(AClass->ClassInfo()) : nullptr;
}

// Finds types by the name given at registration, without regard to case. A type that GetRttiType
// merely made an entry for is not found, and the answer is null.
const TRttiType* FindRttiType(const String& AName) {
  TRttiRegistry& reg = RttiRegistry();
  std::lock_guard guard(reg.Lock);
  return reg.Names.value(AName.toCaseFolded(), nullptr);
}

// May be called again for the same type: members are added to those already there, and operations
// are replaced unless AOps is null. When two types share a name apart from case, the later one is
// found by it.
void RegisterRttiType(PTypeInfo AType, const TRecordOps* AOps, std::vector<TRttiDecl> ADecls) {
  TRttiType* type = TypeOf(AType);
  if (AOps) type->SetRecordOps(AOps);
  for (TRttiDecl& decl : ADecls) type->AddMember(std::move(decl.Member));
  // Locked only now, because TypeOf above takes the same lock itself.
  TRttiRegistry& reg = RttiRegistry();
  std::lock_guard guard(reg.Lock);
  reg.Names.insert(TypeInfoName(AType).toCaseFolded(), type);
}

}  // namespace orv
