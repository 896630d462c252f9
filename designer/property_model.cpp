// The property model: the registry of custom properties, the structure of property lists and
// the typed values of a property. The text forms are in property_text.cpp.

#include "designer/property_model.h"

#include "platform/classes/component.h"
#include "platform/classes/typinfo_variant.h"
#include "platform/gui/graphics.h"
#include "platform/gui/menus.h"
#include "platform/rtl/identifiers.h"
#include "platform/rtl/sysutils.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace orv {

// Builds a tree of properties over a live object and reads or writes each value through run-time
// type information or through registered text procedures. Setting a list's root or instance
// rebuilds it. Constructing a property then gives it a child list, which holds emulated elements
// for a set or variant, or the properties of a nested object. A property is published (FPropInfo),
// custom (FPropData) or an element with neither, and its accessors branch on which it is. Elements
// keep no value of their own and work through the property that owns their list. The registry is
// shared by the whole program and is consulted by top-level lists.
ORV_IMPLEMENT_CLASS(TCustomPropData, "IDEProps")
ORV_IMPLEMENT_CLASS(TCustomPropertiesList, "IDEProps")
ORV_IMPLEMENT_CLASS(TProperty, "IDEProps")
ORV_IMPLEMENT_CLASS(TPropertyList, "IDEProps")

// ---- Registry ------------------------------------------------------------------------------

TCustomPropertiesList::~TCustomPropertiesList() {
  // The registry owns its records, while properties hold plain pointers to them, so a record must
  // outlive every property built from it.
  for (TCustomPropData* data : FItems) delete data;
}

// Matches the exact class only and ignores Descendants, which is what the duplicate check in
// RegisterCustomProperty needs. GetPropertyData is the lookup that follows inheritance.
TCustomPropData* TCustomPropertiesList::FindProperty(TClass AInstanceType,
                                                     const String& APropName) const {
  for (TCustomPropData* data : FItems)
    if (data->InstanceType == AInstanceType && SameIdentifier(data->PropName, APropName)) return data;
  return nullptr;
}

TCustomPropData* TCustomPropertiesList::GetPropertyData(TClass AInstanceType,
                                                        const String& APropName) const {
  // Walks from the class itself towards its ancestors, so the nearest usable registration wins.
  // Example: C derives from B and B from A; with a record on B without Descendants and one on A
  // with it, a lookup for C passes over B's record and returns A's.
  for (TClass cls = AInstanceType; cls; cls = cls->ClassParent())
    for (TCustomPropData* data : FItems)
      if (data->InstanceType == cls && SameIdentifier(data->PropName, APropName)) {
        // Descendants matters only for a record found on an ancestor; a record on the class itself
        // applies either way.
        if (cls == AInstanceType || data->Descendants) return data;
        break;  // the class's first record decides; a later one is never reached
      }
  return nullptr;
}

TCustomPropertiesList* CustomProperties() {
  // Lives until the program ends, freeing every registration with it.
  static TCustomPropertiesList list;
  // The list is constructed on the first call, so a registration made during static initialisation
  // of another source file finds it ready, whatever the order of initialisation.
  return &list;
}

void RegisterCustomProperty(TClass AInstanceType, const String& APropName, PTypeInfo APropType,
                            bool ADescendants, TGetPropertyValue AGetProc,
                            TSetPropertyValue ASetProc) {
  TCustomPropertiesList* list = CustomProperties();
  // The first registration for a class and name wins. A repeat is dropped silently, even when its
  // type or procedures differ or its name is spelled in another case.
  if (list->FindProperty(AInstanceType, APropName)) return;
  auto* data = new TCustomPropData;
  data->InstanceType = AInstanceType;
  data->PropName = APropName;
  data->PropType = APropType;
  data->Descendants = ADescendants;
  data->GetProc = AGetProc;
  data->SetProc = ASetProc;
  list->Add(data);
}

bool HasCustomProperty(TClass AInstanceType, const String& APropName) {
  return CustomProperties()->GetPropertyData(AInstanceType, APropName) != nullptr;
}

// ---- Identifier tables ---------------------------------------------------------------------

static constexpr TIdentMapEntry VariantTypeTable[] = {
    {0, "Unassigned"}, {1, "Null"},     {2, "Smallint"}, {3, "Integer"}, {4, "Single"},
    {5, "Double"},     {6, "Currency"}, {7, "Date"},     {8, "OleStr"},  {11, "Boolean"},
    {13, "Unknown"},   {17, "Byte"},    {256, "String"}};

static constexpr TIdentMapEntry ModalResultTable[] = {
    {0, "mrNone"},   {1, "mrOk"},        {2, "mrCancel"},   {3, "mrAbort"},
    {4, "mrRetry"},  {5, "mrIgnore"},    {6, "mrYes"},      {7, "mrNo"},
    {8, "mrClose"},  {9, "mrHelp"},      {10, "mrTryAgain"}, {11, "mrContinue"},
    {12, "mrAll"},   {13, "mrNoToAll"},  {14, "mrYesToAll"}};

// Both spans point at static tables, so callers may keep them.
std::span<const TIdentMapEntry> VariantTypeIdents() { return VariantTypeTable; }
std::span<const TIdentMapEntry> ModalResultIdents() { return ModalResultTable; }

// ---- TProperty: structure ------------------------------------------------------------------

TProperty::TProperty(TPropertyList* AOwner, TComponent* ARoot, TPersistent* AInstance,
                     PPropInfo APropInfo, TCustomPropData* APropData)
    : FOwner(AOwner), FRoot(ARoot), FInstance(AInstance), FPropInfo(APropInfo) {
  // Published information takes precedence: when both arguments are given, APropData is not kept.
  // With neither, FTypeData keeps its default, and the kind and range must come from the owner, as
  // for a set's element.
  if (APropInfo) {
    FTypeData = GetTypeData(APropInfo->PropType);
  } else {
    FPropData = APropData;
    if (APropData && APropData->PropType) FTypeData = GetTypeData(APropData->PropType);
  }
}

// Deleting the child list deletes its properties, which delete their own lists in turn, so the
// whole subtree goes.
TProperty::~TProperty() { delete FProperties; }

// An object already shown further up the chain is not expanded again, so that objects
// pointing at each other never make an endless tree.
static bool ShownAbove(const TProperty* P, const TObject* AObject) {
  // The search starts at the list holding P, so a property that refers back to the very object it
  // belongs to is caught as well as longer cycles.
  for (const TPropertyList* list = P->Owner(); list; list = list->OwnerList())
    if (list->Instance() == AObject) return true;
  return false;
}

// Creates the child list for every property, so even a plain integer has one, merely empty.
// FindProperty relies on this when it steps into Properties() without a check.
void TProperty::AfterConstruction() {
  FProperties = CreatePropertyList();
  // The root has to be in place before SetInstance below, because that call runs Update, which
  // hands the list's root to each property it creates.
  FProperties->FRoot = FRoot;
  switch (TypeKind()) {
    case tkSet:
    case tkVariant:
      FProperties->AddEmulated(this);
      break;
    case tkClass:
      // The declared class decides here, not the class of the current object: a property declared
      // as a component reference stays a single row.
      if (!IsType(TComponent::StaticClass()->ClassInfo())) {
        TPersistent* object = Is<TPersistent>(AsObject());
        // This recurses: SetInstance runs Update, which constructs the nested properties, which
        // arrive here again for their own objects. A null reference leaves the child list empty.
        if (object && !ShownAbove(this, object)) FProperties->SetInstance(object);
      }
      break;
    default:
      break;
  }
}

TPropertyList* TProperty::CreatePropertyList() { return new TPropertyList(this); }

TProperty* TProperty::OwnerProperty() const { return FOwner ? FOwner->Owner() : nullptr; }

// Counts the owning properties, so a property of the top-level list has level 0 and its children
// level 1.
int TProperty::Level() const {
  int level = 0;
  for (TProperty* p = OwnerProperty(); p; p = p->OwnerProperty()) ++level;
  return level;
}

// An element is recognised by having neither kind of record and by its owner being a set.
// AddEmulated therefore passes null for both.
bool TProperty::IsSetElement() const {
  if (FPropInfo || FPropData) return false;
  TProperty* owner = OwnerProperty();
  return owner && owner->TypeKind() == tkSet;
}

bool TProperty::IsVariantElement() const {
  if (FPropInfo || FPropData) return false;
  TProperty* owner = OwnerProperty();
  return owner && owner->TypeKind() == tkVariant;
}

// For a set's element this position is also its offset from the element type's lowest value, so
// the elements must stay in the order AddEmulated made them. The result is -1 until the property
// has been put in its list.
int TProperty::ElementIndex() const { return FOwner ? FOwner->IndexOf(this) : -1; }

PTypeInfo TProperty::PropType() const {
  if (FPropInfo) return FPropInfo->PropType;
  if (FPropData) return FPropData->PropType;
  if (IsSetElement()) return &typeinfo::Boolean;
  return nullptr;
}

// Tells whether stored information is present. StoredProc is not called, so a true result does not
// mean that the current value would be saved.
bool TProperty::IsStored() const {
  return FPropInfo && (FPropInfo->StoredProc || FPropInfo->StoredValue);
}

int TProperty::Index() const {
  // Without an index the result is 0, the same as for an explicit index of 0. Otherwise the value
  // is narrowed to a signed 16-bit number, so 65535 comes back as -1.
  if (!FPropInfo || FPropInfo->Index == NoIndex) return 0;
  return int16_t(FPropInfo->Index);
}

String TProperty::Name() const {
  if (FPropInfo) return PropName(FPropInfo);
  if (FPropData) return FPropData->PropName;
  if (IsSetElement()) {
    const TTypeData* owner = OwnerProperty()->TypeData();
    // The position is turned into an ordinal of the element type: with a lowest value of 0, the
    // third element (index 2) gets the name of value 2.
    if (owner && owner->CompType)
      return GetEnumName(owner->CompType, owner->CompType->Data.MinValue + ElementIndex());
    return {};
  }
  // A variant has a single emulated child, and this fixed text is its name.
  if (IsVariantElement()) return QStringLiteral("Type");
  return {};
}

String TProperty::FullName() const {
  String name = Name();
  // Each owner's name goes in front, giving a path such as Font.Style.fsBold.
  // TPropertyList::FindProperty follows the same dotted form back down.
  for (TProperty* p = OwnerProperty(); p; p = p->OwnerProperty())
    name = p->Name() + QLatin1Char('.') + name;
  return name;
}

String TProperty::TypeName() const {
  PTypeInfo type = PropType();
  return type ? TypeInfoName(type) : String();
}

TTypeKind TProperty::TypeKind() const {
  // Elements are tested separately because their kind follows from the owner. A custom property
  // registered without a type ends up as tkUnknown, and so does the child of a variant.
  if (PTypeInfo type = (FPropInfo || FPropData) ? PropType() : nullptr) return type->Kind;
  if (IsSetElement()) return tkEnumeration;
  return tkUnknown;
}

TOrdType TProperty::OrdType() const {
  if (!FTypeData) return otSLong;
  switch (TypeKind()) {
    case tkInteger: case tkChar: case tkEnumeration: case tkSet: case tkWChar:
      return FTypeData->OrdType;
    default:
      return otSLong;
  }
}

// The ordinal range: the type's for ordinals, the element type's for sets, 0 and 1 for a set's
// element, nothing for the other kinds.
std::pair<int, int> TProperty::Range() const {
  // This test has to come before the one on FTypeData, since an element has no type data and would
  // otherwise get the range 0 to 0.
  if (IsSetElement()) return {0, 1};
  if (!FTypeData) return {0, 0};
  switch (TypeKind()) {
    case tkInteger: case tkChar: case tkEnumeration:
      return {FTypeData->MinValue, FTypeData->MaxValue};
    case tkSet:
      if (PTypeInfo comp = FTypeData->CompType) return {comp->Data.MinValue, comp->Data.MaxValue};
      return {0, 0};
    default:
      return {0, 0};
  }
}

int TProperty::MinValue() const { return Range().first; }

int TProperty::MaxValue() const { return Range().second; }

PTypeInfo TProperty::BaseType() const {
  if (TypeKind() != tkEnumeration) return nullptr;
  PTypeInfo type = PropType();
  return type ? GetEnumBaseType(type) : nullptr;
}

int TProperty::EnumCount() const {
  // Both ends of the range count, so values 0 to 2 give 3.
  return TypeKind() == tkEnumeration ? MaxValue() - MinValue() + 1 : 0;
}

PTypeInfo TProperty::CompType() const {
  return TypeKind() == tkSet && FTypeData ? FTypeData->CompType : nullptr;
}

TFloatType TProperty::FloatType() const {
  return TypeKind() == tkFloat && FTypeData ? FTypeData->FloatType : ftDouble;
}

TClass TProperty::PropClassType() const {
  return TypeKind() == tkClass && FTypeData ? FTypeData->ClassType : nullptr;
}

PTypeInfo TProperty::ParentInfo() const {
  return TypeKind() == tkClass && FTypeData ? FTypeData->ParentInfo : nullptr;
}

String TProperty::UnitName() const {
  if (TypeKind() != tkClass || !FTypeData || !FTypeData->UnitName) return {};
  return QString::fromLatin1(FTypeData->UnitName);
}

TMethodKind TProperty::MethodKind() const {
  return TypeKind() == tkMethod && FTypeData ? FTypeData->MethodKind : mkProcedure;
}

int TProperty::ParamCount() const {
  return TypeKind() == tkMethod && FTypeData ? FTypeData->ParamCount : 0;
}

String TProperty::ResultType() const {
  // Only mkFunction yields a result type. MethodDeclaration makes the same test before it appends
  // one.
  if (TypeKind() != tkMethod || !FTypeData || FTypeData->MethodKind != mkFunction ||
      !FTypeData->ResultTypeName)
    return {};
  return QString::fromLatin1(FTypeData->ResultTypeName);
}

// The registry's record of the property's interface; nullptr for other kinds.
static const TIntfTypeData* IntfData(const TProperty* P) {
  return P->TypeKind() == tkInterface ? GetIntfTypeData(P->PropType()) : nullptr;
}

PTypeInfo TProperty::IntfParent() const {
  const TIntfTypeData* data = IntfData(this);
  return data ? data->IntfParent : nullptr;
}

TIntfFlagsBase TProperty::IntfFlags() const {
  const TIntfTypeData* data = IntfData(this);
  return data ? data->IntfFlags : TIntfFlagsBase{};
}

TGUID TProperty::GUID() const {
  const TIntfTypeData* data = IntfData(this);
  return data ? data->Guid : TGUID{};
}

String TProperty::IntfUnit() const {
  const TIntfTypeData* data = IntfData(this);
  return data && data->IntfUnit ? QString::fromLatin1(data->IntfUnit) : String();
}

int64_t TProperty::MinInt64Value() const {
  return TypeKind() == tkInt64 && FTypeData ? FTypeData->MinInt64Value : 0;
}

int64_t TProperty::MaxInt64Value() const {
  return TypeKind() == tkInt64 && FTypeData ? FTypeData->MaxInt64Value : 0;
}

const TParamInfo* TProperty::Param(int Index) const {
  // ParamCount() is 0 unless this is a method with type data, so an index that passes the range
  // test also guarantees that FTypeData is not null when Params is read.
  if (Index < 0 || Index >= ParamCount() || !FTypeData->Params) return nullptr;
  return &FTypeData->Params[Index];
}

TParamFlags TProperty::ParamFlags(int Index) const {
  const TParamInfo* p = Param(Index);
  return p ? p->Flags : TParamFlags{};
}

String TProperty::ParamNames(int Index) const {
  const TParamInfo* p = Param(Index);
  return p && p->Name ? QString::fromLatin1(p->Name) : String();
}

String TProperty::ParamTypes(int Index) const {
  const TParamInfo* p = Param(Index);
  return p && p->TypeName ? QString::fromLatin1(p->TypeName) : String();
}

String TProperty::Parameters(int Index) const {
  const TParamInfo* p = Param(Index);
  if (!p) return {};
  String text;
  if (p->Flags.Contains(pfVar)) text += QStringLiteral("var ");
  if (p->Flags.Contains(pfConst)) text += QStringLiteral("const ");
  if (p->Flags.Contains(pfArray)) text += QStringLiteral("array of ");
  return text + ParamNames(Index) + QStringLiteral(": ") + ParamTypes(Index);
}

// Puts a method type together as Pascal text: one parameter Sender of type TObject gives
// "procedure (Sender: TObject) of object;". Without parameters the parentheses are left out, and a
// function adds its result type after them.
String TProperty::MethodDeclaration() const {
  if (TypeKind() != tkMethod) return {};
  const bool function = MethodKind() == mkFunction;
  String text = function ? QStringLiteral("function") : QStringLiteral("procedure");
  if (ParamCount() > 0) {
    QStringList params;
    for (int i = 0; i < ParamCount(); ++i) params << Parameters(i);
    text += QStringLiteral(" (") + params.join(QStringLiteral("; ")) + QLatin1Char(')');
  }
  if (function) text += QStringLiteral(": ") + ResultType();
  return text + QStringLiteral(" of object;");
}

String TProperty::Names(int Value) const {
  if (IsSetElement()) return GetEnumName(&typeinfo::Boolean, Value);
  if (TypeKind() == tkEnumeration) {
    PTypeInfo type = PropType();
    return type ? GetEnumName(type, Value) : String();
  }
  return {};
}

int TProperty::Values(const String& AName) const {
  // The 0 for other kinds is also a valid ordinal, so check TypeKind() first where the difference
  // matters.
  if (TypeKind() != tkEnumeration) return 0;
  PTypeInfo type = PropType();
  return type ? GetEnumValue(type, AName) : -1;
}

// Takes over what identifies the source property. The owning list and the child list stay as they
// are, and the children are not rebuilt here.
void TProperty::Assign(TProperty* Source) {
  FRoot = Source->FRoot;
  FInstance = Source->FInstance;
  FPropInfo = Source->FPropInfo;
  FTypeData = Source->FTypeData;
  FPropData = Source->FPropData;
}

void TProperty::SetEmulatedOff() {
  // Name() is evaluated before the assignment, so for a custom property it still comes from the
  // registered record. Once a published property is found, Name() and PropType() use it, since
  // they test FPropInfo first. Without an instance FPropInfo becomes null.
  FPropInfo = FInstance ? GetPropInfo(FInstance->ClassType(), Name()) : nullptr;
}

// Asks whether the property's declared class is the given class or descends from it.
// IsCompatibleType asks the opposite: whether an object of the given class could be assigned to
// the property.
bool TProperty::IsType(PTypeInfo ATypeInfo) const {
  TClass cls = PropClassType();
  return cls && ATypeInfo && ATypeInfo->Kind == tkClass &&
         cls->InheritsFrom(ATypeInfo->Data.ClassType);
}

// A control keeps its pop-up menu as a component (the menus sit above the controls), yet only a
// pop-up menu may be linked there.
TClass TProperty::AcceptedClassType() const {
  const TClass cls = PropClassType();
  // The narrowing needs all three conditions: the declared type is exactly TComponent, the
  // instance is a control and the name matches in any case. Any other property accepts its
  // declared class.
  if (cls == TComponent::StaticClass() && Is<TControl>(FInstance) &&
      Name().compare(QLatin1String("PopupMenu"), Qt::CaseInsensitive) == 0)
    return TPopupMenu::StaticClass();
  return cls;
}

bool TProperty::IsCompatibleType(PTypeInfo ATypeInfo) const {
  TClass cls = AcceptedClassType();
  return cls && ATypeInfo && ATypeInfo->Kind == tkClass &&
         ATypeInfo->Data.ClassType->InheritsFrom(cls);
}

bool TProperty::IsCompatibleObject(TObject* AObject) const {
  return AObject && IsCompatibleType(AObject->ClassInfo());
}

// ---- TProperty: typed values ---------------------------------------------------------------

bool TProperty::Readable() const { return FPropInfo && FInstance && IsReadable(FPropInfo); }
// Both tests fail while FPropInfo is null, so custom properties and elements never pass them;
// their values travel through GetProc and SetProc or through the owner.
bool TProperty::Writable() const { return FPropInfo && FInstance; }

// Object references count as ordinals because AsInteger and SetAsInteger carry them as handles.
// 64-bit integers do not, so AsInteger gives 0 for a published one.
static bool IsOrdinalKind(TTypeKind Kind) {
  return Kind == tkInteger || Kind == tkChar || Kind == tkEnumeration || Kind == tkSet ||
         Kind == tkClass || Kind == tkWChar;
}

// Custom properties exchange text; these read and write it in the registered type's terms.
int64_t ParseSetText(PTypeInfo ACompType, const String& AText, bool AStrict);
String SetText(PTypeInfo ACompType, int64_t AValue);

int64_t TProperty::AsInteger() const {
  if (Emulated()) {
    if (!Custom() || !FPropData->GetProc || !FInstance) {
      // An element reads its bit from the owning set. Anything else that has no getter or no
      // instance reads as 0.
      if (IsSetElement()) return AsBoolean() ? 1 : 0;
      return 0;
    }
    const String text = FPropData->GetProc(FInstance, const_cast<TProperty*>(this));
    const TTypeKind kind = TypeKind();
    if (kind == tkSet) return ParseSetText(CompType(), text, false);
    if (kind == tkClass) return ObjectToHandle(StringToObject(text));
    // An enumeration (a Boolean among them) is stored by its value name.
    if (kind == tkEnumeration) {
      // Text that is not a value name falls through to the numeric conversion below, so "7" still
      // reads as 7, and text that is neither reads as 0.
      const int value = GetEnumValue(PropType(), text);
      if (value >= 0) return value;
    }
    return StrToInt64Def(text, 0);
  }
  if (!Readable() || !IsOrdinalKind(TypeKind())) return 0;
  if (TypeKind() == tkClass) return ObjectToHandle(GetObjectProp(FInstance, FPropInfo));
  return GetOrdProp(FInstance, FPropInfo);
}

void TProperty::SetAsInteger(int64_t Value) {
  if (Emulated()) {
    if (!Custom() || !FPropData->SetProc || !FInstance) {
      if (IsSetElement()) SetAsBoolean(Value != 0);
      return;
    }
    // Produces the text that AsInteger reads back. For an enumeration of 0 to 2, the value 1 is
    // written as its name, while 7 has no name and is written as the digits "7".
    const TTypeKind kind = TypeKind();
    String text;
    if (kind == tkSet) text = SetText(CompType(), Value);
    else if (kind == tkClass) text = ObjectToString(HandleToObject(int(Value)));
    else if (kind == tkEnumeration && Value >= MinValue() && Value <= MaxValue())
      text = GetEnumName(PropType(), int(Value));
    else text = String::number(Value);
    FPropData->SetProc(FInstance, this, text);
    return;
  }
  if (!Writable() || !IsOrdinalKind(TypeKind())) return;
  if (TypeKind() == tkClass) {
    // Objects travel as handles: a forged or stale number names no object.
    TObject* object = HandleToObject(int(Value));
    // Only a nonzero handle without an object is refused; 0 goes on with a null object and clears
    // the reference.
    if (Value != 0 && !object) throw EInvalidCast(QStringLiteral("Invalid object handle"));
    SetObjectProp(FInstance, FPropInfo, object);
    return;
  }
  SetOrdProp(FInstance, FPropInfo, Value);
}

QChar TProperty::AsChar() const {
  const TTypeKind kind = TypeKind();
  // The kind is checked first so that an integer or enumeration is not taken for a character code;
  // other kinds give the null character.
  return kind == tkChar || kind == tkWChar ? QChar(char16_t(AsInteger())) : QChar();
}

void TProperty::SetAsChar(QChar Value) {
  const TTypeKind kind = TypeKind();
  if (kind == tkChar || kind == tkWChar) SetAsInteger(Value.unicode());
}

bool TProperty::AsBoolean() const {
  if (IsSetElement()) {
    const TProperty* owner = OwnerProperty();
    // The bit number is the element's ordinal itself, not its offset from the lowest value. With a
    // lowest value of 0 and an owner value of 5 (binary 101), elements 0 and 2 are true and
    // element 1 is false. An element not in its list has index -1, and here the bounds test makes
    // it false.
    const int bit = owner->MinValue() + ElementIndex();
    return bit >= 0 && bit < 64 && (uint64_t(owner->AsInteger()) >> bit) & 1;
  }
  return IsOrdinalKind(TypeKind()) && AsInteger() != 0;
}

void TProperty::SetAsBoolean(bool Value) {
  if (IsSetElement()) {
    TProperty* owner = OwnerProperty();
    const int bit = owner->MinValue() + ElementIndex();
    if (bit < 0 || bit >= 64) return;
    // Reads the whole set, changes one bit and writes the whole set back, so the other elements
    // keep their state and the owner's setter sees one complete value. From 5, switching element 1
    // on writes 7, and switching element 0 off writes 4.
    uint64_t bits = uint64_t(owner->AsInteger());
    if (Value) bits |= uint64_t(1) << bit;
    else bits &= ~(uint64_t(1) << bit);
    owner->SetAsInteger(int64_t(bits));
    return;
  }
  if (IsOrdinalKind(TypeKind())) SetAsInteger(Value ? 1 : 0);
}

TObject* TProperty::AsObject() const {
  if (TypeKind() != tkClass) return nullptr;
  if (Emulated()) {
    if (!Custom() || !FPropData->GetProc || !FInstance) return nullptr;
    // A custom property holds an object as text, so the object is looked up anew on each read. The
    // cast is needed because the getter takes a non-const property.
    return StringToObject(FPropData->GetProc(FInstance, const_cast<TProperty*>(this)));
  }
  return Readable() ? GetObjectProp(FInstance, FPropInfo) : nullptr;
}

void TProperty::SetAsObject(TObject* Value) {
  if (TypeKind() != tkClass) return;
  if (Emulated()) {
    // Without a setter or an instance the write is dropped silently, as it is in SetAsInteger.
    if (Custom() && FPropData->SetProc && FInstance)
      FPropData->SetProc(FInstance, this, ObjectToString(Value));
    return;
  }
  if (Writable()) SetObjectProp(FInstance, FPropInfo, Value);
}

TObject* TProperty::AsInterface() const {
  return TypeKind() == tkInterface && Readable() ? GetInterfaceProp(FInstance, FPropInfo)
                                                 : nullptr;
}

void TProperty::SetAsInterface(TObject* Value) {
  if (TypeKind() == tkInterface && Writable()) SetInterfaceProp(FInstance, FPropInfo, Value);
}

std::vector<TComponent*> TProperty::Implementers() const {
  std::vector<TComponent*> found;
  if (!FRoot || TypeKind() != tkInterface) return found;
  // Looks only at components the root owns directly: the root itself and components owned by those
  // components are not offered.
  for (int i = 0; i < FRoot->ComponentCount(); ++i)
    if (TComponent* c = FRoot->Components(i); Implements(c, PropType())) found.push_back(c);
  return found;
}

double TProperty::AsFloat() const {
  return TypeKind() == tkFloat && Readable() ? GetFloatProp(FInstance, FPropInfo) : 0;
}

void TProperty::SetAsFloat(double Value) {
  if (TypeKind() == tkFloat && Writable()) SetFloatProp(FInstance, FPropInfo, Value);
}

TDateTime TProperty::AsDate() const { return std::trunc(AsFloat()); }

// Replaces the whole value, so the stored time of day becomes midnight: setting 45000.75 stores
// 45000.
void TProperty::SetAsDate(TDateTime Value) { SetAsFloat(std::trunc(Value)); }

TDateTime TProperty::AsTime() const {
  const double value = AsFloat();
  // Dates before the epoch are negative while their fraction still counts forward through the day,
  // so the sign is dropped: -1.25 gives 0.25, which is six in the morning.
  return std::fabs(value - std::trunc(value));
}

void TProperty::SetAsTime(TDateTime Value) { SetAsFloat(std::fabs(Value - std::trunc(Value))); }

TMethod TProperty::AsMethod() const {
  return TypeKind() == tkMethod && Readable() ? GetMethodProp(FInstance, FPropInfo) : TMethod{};
}

void TProperty::SetAsMethod(const TMethod& Value) {
  if (TypeKind() == tkMethod && Writable()) SetMethodProp(FInstance, FPropInfo, Value);
}

// A readable published property of any kind comes back as a variant, and a custom one as its text.
// Writing is narrower: SetAsVariant acts only on a published property of kind tkVariant.
Variant TProperty::AsVariant() const {
  if (Readable()) return GetPropValue(FInstance, FPropInfo, false);
  if (Emulated() && Custom() && FPropData->GetProc && FInstance)
    return Variant(FPropData->GetProc(FInstance, const_cast<TProperty*>(this)));
  return Variant();
}

void TProperty::SetAsVariant(const Variant& Value) {
  if (TypeKind() == tkVariant && Writable()) SetVariantProp(FInstance, FPropInfo, Value);
}

void TProperty::SetAsString(const String& Value) {
  // Text equal to the current text is not written, so the property's setter does not run and has
  // no side effects.
  if (Value == GetStringValue()) return;
  SetStringValue(Value);
}

// ---- TPropertyList -------------------------------------------------------------------------

TPropertyList::TPropertyList(TProperty* AOwner) : FOwner(AOwner) {}

TPropertyList::~TPropertyList() { Clear(); }

void TPropertyList::Clear() {
  // The pointers are moved to a local vector first, so while the properties are being destroyed
  // this list is already empty and offers no pointer to a deleted one.
  std::vector<TProperty*> properties;
  properties.swap(FProperties);
  for (TProperty* p : properties) delete p;
}

TProperty* TPropertyList::CreateProperty(PPropInfo APropInfo, TCustomPropData* APropData) {
  return detail::Construct<TProperty>(this, FRoot, FInstance, APropInfo, APropData);
}

void TPropertyList::AddEmulated(TProperty* P) {
  // A set gets one element per value of its element type, so 0 to 3 makes four, whether or not the
  // value is in the set now. The null arguments mark the children as emulated.
  int count = 0;
  if (P->TypeKind() == tkSet) count = std::max(P->MaxValue() - P->MinValue() + 1, 0);
  else if (P->TypeKind() == tkVariant) count = 1;
  for (int i = 0; i < count; ++i)
    FProperties.push_back(detail::Construct<TProperty>(this, static_cast<TComponent*>(nullptr),
                                                       static_cast<TPersistent*>(nullptr),
                                                       static_cast<PPropInfo>(nullptr),
                                                       static_cast<TCustomPropData*>(nullptr)));
}

void TPropertyList::Update() {
  // Every property of the list is destroyed and created again, so pointers to them, or to anything
  // in their subtrees, must not be kept across an update.
  Clear();
  if (!FInstance) return;
  const TClass cls = FInstance->ClassType();
  TCustomPropertiesList* registry = CustomProperties();
  // Takes ownership of the new property: it either joins the list or, when Filter rejects it, is
  // deleted at once.
  auto add = [this](TProperty* p) {
    if (Filter(p)) FProperties.push_back(p);
    else delete p;
  };
  for (PPropInfo info : GetPropList(cls, tkAny, true)) {
    // Only a top-level list consults the registry; the properties of nested objects are always the
    // published ones. A registration that applies takes the place of the published property of
    // that name.
    TCustomPropData* data = FOwner ? nullptr : registry->GetPropertyData(cls, PropName(info));
    add(data ? CreateProperty(nullptr, data) : CreateProperty(info, nullptr));
  }
  if (!FOwner)
    for (int i = 0; i < registry->Count(); ++i) {
      // This pass adds registered properties that are not in the list yet. The registry holds
      // records for all classes, so GetPropertyData decides whether the name applies to this one.
      const String& name = registry->Items(i)->PropName;
      // Registrations match names without regard to case: one row per property, however
      // its registrations spell it.
      if (std::any_of(FProperties.begin(), FProperties.end(),
                      [&](TProperty* p) { return SameIdentifier(p->Name(), name); }))
        continue;
      if (TCustomPropData* data = registry->GetPropertyData(cls, name))
        add(CreateProperty(nullptr, data));
    }
  // Positions are final only after this sort. Compare must give a consistent strict order, as
  // std::sort requires; two properties it calls equal may end up in either order.
  std::sort(FProperties.begin(), FProperties.end(),
            [this](TProperty* a, TProperty* b) { return Compare(a, b) < 0; });
}

int TPropertyList::Compare(TProperty* P1, TProperty* P2) {
  // The question is passed up to the topmost list, so one ordering holds for the whole tree. By
  // default it is case-sensitive, which puts "Zoom" before "align".
  if (TPropertyList* owner = OwnerList()) return owner->Compare(P1, P2);
  return P1->Name().compare(P2->Name(), Qt::CaseSensitive);
}

bool TPropertyList::Filter(TProperty*) { return true; }

int TPropertyList::IndexOf(const TProperty* Item) const {
  auto it = std::find(FProperties.begin(), FProperties.end(), Item);
  return it == FProperties.end() ? -1 : int(it - FProperties.begin());
}

// Compares exactly, including case, unlike the registry's lookups.
int TPropertyList::IndexOfName(const String& AName) const {
  for (size_t i = 0; i < FProperties.size(); ++i)
    if (FProperties[i]->Name() == AName) return int(i);
  return -1;
}

TProperty* TPropertyList::FindProperty(const String& AName) const {
  if (AName.isEmpty()) return nullptr;
  const qsizetype dot = AName.indexOf(QLatin1Char('.'));
  // Resolves the part before the first dot here and hands the rest to that property's own list:
  // for "Font.Style.fsBold" this list finds Font, whose list then looks for "Style.fsBold". A
  // trailing dot leaves an empty rest, which finds nothing.
  const int index = IndexOfName(dot < 0 ? AName : AName.left(dot));
  if (index < 0) return nullptr;
  TProperty* p = FProperties[size_t(index)];
  return dot < 0 ? p : p->Properties()->FindProperty(AName.mid(dot + 1));
}

TProperty* TPropertyList::Properties(int Index) const {
  // An index outside the list gives null, not an error, so callers have to check the result.
  return Index >= 0 && Index < Count() ? FProperties[size_t(Index)] : nullptr;
}

int TPropertyList::Level() const {
  int level = 0;
  // Counts the lists above this one; the result equals the Level() of the properties it holds.
  for (TPropertyList* list = OwnerList(); list; list = list->OwnerList()) ++level;
  return level;
}

TPropertyList* TPropertyList::OwnerList() const { return FOwner ? FOwner->Owner() : nullptr; }

void TPropertyList::SetRoot(TComponent* Value) {
  if (FRoot == Value) return;
  FRoot = Value;
  // Properties receive the root when they are constructed, so a new root means building them
  // again. Setting the root before the instance avoids building the list twice, because an update
  // without an instance only clears it.
  Update();
}

void TPropertyList::SetInstance(TPersistent* Value) {
  // Setting the same object again does nothing. When the object stays but its properties have to
  // be built anew, call Update directly.
  if (FInstance == Value) return;
  FInstance = Value;
  Update();
}

}  // namespace orv
