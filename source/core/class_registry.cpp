/*
 * Keeps the registry of what a script can name: host classes and records with their properties and
 * methods, and the default instances whose members are found without naming an object. TatClasses
 * finds or makes an entry for a host class, links it to its ancestor, copies the ancestor's
 * members into it and then adds the published properties. Members defined later on a host class
 * are pushed down to its descendants. A getter, setter or routine may be bound to the member that
 * holds it, so each copy has to be rebound to its new owner. The lists own their items and share
 * one index by case-folded name. Method definitions may be deferred, and then run when a look-up
 * might need them.
 */
#include "source/core/class_registry.h"

#include "platform/rtl/sysutils.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_library.h"
#include "source/core/script_values.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/identifiers.h"

#include <algorithm>

namespace orv {

ORV_IMPLEMENT_CLASS(TatListItem, "atScript")
ORV_IMPLEMENT_CLASS(TatProperty, "atScript")
ORV_IMPLEMENT_CLASS(TatMethod, "atScript")
ORV_IMPLEMENT_CLASS(TatClass, "atScript")
ORV_IMPLEMENT_CLASS(TatObject, "atScript")
ORV_IMPLEMENT_CLASS(TatInternalObject, "atScript")

namespace {

// Rebinds a routine copied from one member to another: a routine bound to the source member
// now works on the copy, one bound to the source's scripter on the copy's scripter.
TMachineProc Rebind(TMachineProc AProc, const void* ASource, void* ATarget,
                    const TatCustomScripter* ASourceScripter, TatCustomScripter* ATargetScripter) {
  // Getters such as ConstantGetter read fields of the member they are bound to. A copy left bound
  // to its source would read the source's value, and would point at freed memory once the source
  // is deleted. A routine bound to anything else keeps its binding.
  if (AProc.Data == ASource)
    AProc.Data = ATarget;
  else if (ASourceScripter && AProc.Data == ASourceScripter)
    AProc.Data = ATargetScripter;
  return AProc;
}

[[noreturn]] void RaiseMemberLimit(const TatClass* AClass, const char* AWhat) {
  RaiseDefinitionError(QStringLiteral("Class '%1' cannot hold more than %2 %3")
                           .arg(AClass ? AClass->Name() : String())
                           .arg(MaxRegistryIndex)
                           .arg(QLatin1String(AWhat)));
}

// The compile-time class of a member's value, cached in ACache: the variant kind and values of
// unknown class are bound late (UndefinedClass), objects of a host class get that class's entry,
// defined now when needed (the member is then recorded as what made it necessary).
template <class TMember>
TatClass* ResolveObjectClass(TMember* AMember, TatTypeKind AKind, TClass AClass,
                             const String& AClassName, TatClass*& ACache) {
  if (AKind == tkVariant) return ACache = UndefinedClass();
  if (AKind != tkClass) return ACache = nullptr;
  // A class found earlier is returned without another look-up. ~TatClass resets this cache in the
  // other classes' members, so it does not point at a deleted entry.
  if (ACache) return ACache;
  TatCustomScripter* scripter = AMember->Scripter();
  TatClass* owner = AMember->atClass();
  if (!AClass || (scripter && scripter->DeferObjectResolution()) || !owner || !owner->Classes())
    return ACache = UndefinedClass();
  TatClass* cls = nullptr;
  // TestCheckLoaded returns true only when this very call had to define the class, so the first
  // member that needs it is recorded and later ones are not. The result may still be null, hence
  // the second test.
  if (owner->Classes()->TestCheckLoaded(AClass, cls, AClassName) && cls)
    cls->SetImplicitElement(AMember);
  return ACache = cls;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lists

TatListItem::~TatListItem() {
  // An item unlinks itself, so deleting it is all it takes to remove it from its list.
  if (FOwnerList) FOwnerList->ExtractItem(this);
}

namespace {
// Whether AKey is the lookup key of AName, without making the key: most names are set again to
// the name they were inserted under.
bool IsKeyOf(const String& AKey, const String& AName) {
  // Expects AKey to be folded already. The first loop rules out names beyond ASCII, after which
  // lengths can be compared and capitals folded one by one: 'N' is 78 and becomes 110, 'n'.
  // "GetName" thus matches the key "getname" without a new string.
  const char16_t* name = reinterpret_cast<const char16_t*>(AName.constData());
  // Names beyond ASCII fold through the full key.
  for (qsizetype i = 0; i < AName.size(); ++i)
    if (name[i] >= 128) return CaseFoldedKey(AName) == AKey;
  if (AKey.size() != AName.size()) return false;
  const char16_t* key = reinterpret_cast<const char16_t*>(AKey.constData());
  for (qsizetype i = 0; i < AName.size(); ++i) {
    char16_t c = name[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != key[i]) return false;
  }
  return true;
}
}  // namespace

// An item already in a list has to go through RenameItem, or the index would still list it under
// the old key. Outside a list the key is only stored, and InsertItem uses it when it is called
// without a name.
void TatListItem::SetLookupName(const String& AName) {
  if (IsKeyOf(FNameKey, AName)) return;
  String key = TatListBase::Key(AName);
  if (FOwnerList)
    FOwnerList->RenameItem(this, key);
  else
    FNameKey = key;
}

TatListBase::~TatListBase() { Clear(); }

String TatListBase::Key(const String& AName) { return CaseFoldedKey(AName); }

// Each delete runs ~TatListItem, which takes the item out of FItems, so the loop ends. Going from
// the back means no later items have to be renumbered.
void TatListBase::Clear() {
  // Without the index, deleting an item need not look for the next one of its name.
  FNames.clear();
  while (!FItems.empty()) delete FItems.back();
}

// An empty AName means the key the item already carries. TatClasses::Add and TatObjects::Add
// insert this way and leave the real key to SetName.
void TatListBase::InsertItem(TatListItem* AItem, const String& AName) {
  InsertItemWithKey(AItem, AName.isEmpty() ? AItem->FNameKey : Key(AName));
}

void TatListBase::ExtractItem(TatListItem* AItem) {
  // An item of another list, or of none, is left alone; its FIndex would mean nothing here.
  if (AItem->FOwnerList != this) return;
  size_t pos = static_cast<size_t>(AItem->FIndex);
  FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(pos));
  // Later items move down by one and FIndex has to follow: taking b out of a, b, c gives c the
  // index 1. FindIndex returns this field directly.
  for (size_t i = pos; i < FItems.size(); ++i) FItems[i]->FIndex = static_cast<int>(i);
  // Runs after the erase and the renumbering, so the search for a successor sees just the items
  // that stay. It still needs the item's key, which is left unchanged.
  UnindexName(AItem);
  AItem->FOwnerList = nullptr;
  AItem->FIndex = -1;
  Changed();
}

// The old entry must go before the key changes, because UnindexName finds it by the old key.
void TatListBase::RenameItem(TatListItem* AItem, const String& ANewKey) {
  UnindexName(AItem);
  AItem->FNameKey = ANewKey;
  IndexName(AItem);
  Changed();
}

void TatListBase::IndexName(TatListItem* AItem) {
  // FNames holds one item for each key although a list may hold several of that name: the one with
  // the lowest index under lkFirst, otherwise the one with the highest. The indexes are compared
  // because a renamed item can stand anywhere in the list.
  auto it = FNames.find(AItem->FNameKey);
  if (it == FNames.end()) {
    FNames.insert(AItem->FNameKey, AItem);
    return;
  }
  bool better = FLookup == lkFirst ? AItem->FIndex < it.value()->FIndex
                                   : AItem->FIndex > it.value()->FIndex;
  if (better) it.value() = AItem;
}

void TatListBase::UnindexName(TatListItem* AItem) {
  auto it = FNames.find(AItem->FNameKey);
  // If another item of the same name holds the entry, look-ups never led to this one and nothing
  // changes. During Clear the index is already empty, so each delete stops here.
  if (it == FNames.end() || it.value() != AItem) return;
  // The next item a lookup of that name finds takes the place.
  TatListItem* next = nullptr;
  // A linear search, needed only when the indexed item goes. AItem is skipped explicitly because
  // RenameItem calls this while the item is still in the list.
  if (FLookup == lkFirst) {
    for (TatListItem* item : FItems)
      if (item != AItem && item->FNameKey == AItem->FNameKey) { next = item; break; }
  } else {
    for (auto r = FItems.rbegin(); r != FItems.rend(); ++r)
      if (*r != AItem && (*r)->FNameKey == AItem->FNameKey) { next = *r; break; }
  }
  if (next)
    it.value() = next;
  else
    FNames.erase(it);
}

int TatListBase::FindIndex(const String& AName) const { return FindIndexByKey(Key(AName)); }

// AKey must already be folded; FindIndex does that for a plain name. Gives -1 when the name is
// unknown.
int TatListBase::FindIndexByKey(const String& AKey) const {
  auto it = FNames.constFind(AKey);
  return it == FNames.constEnd() ? -1 : it.value()->FIndex;
}

// FIndex must be set before IndexName, which compares it with that of an item already indexed
// under the key. From here on the list owns AItem.
void TatListBase::InsertItemWithKey(TatListItem* AItem, const String& AKey) {
  AItem->FNameKey = AKey;
  AItem->FOwnerList = this;
  AItem->FIndex = Count();
  FItems.push_back(AItem);
  IndexName(AItem);
  Changed();
}

// The limit is checked before the item is made, so nothing is left over when it raises. Only the
// look-up key is set here; the name itself stays empty until the caller uses SetName. A second
// item of the same name is accepted, which is how overloads come about.
template <class TItem> TItem* TatMembers<TItem>::Add(const String& AName) {
  if (this->Count() >= MaxRegistryIndex)
    RaiseMemberLimit(FClass, std::is_same_v<TItem, TatMethod> ? "methods" : "properties");
  auto* item = new TItem(this);
  this->InsertItem(item, AName);
  return item;
}

// Gives null when the list already has that name, so the caller can tell a fresh entry from one it
// must leave alone. The member's own key is reused to avoid folding the name again for each
// inherited copy.
template <class TItem> TItem* TatMembers<TItem>::AddNamedLike(const TItem& AMember) {
  const String& kept = TatListBase::NameKeyOf(&AMember);
  // A name written to the field directly has no key of its own yet: it is folded here.
  const String key = IsKeyOf(kept, AMember.Name()) ? kept : TatListBase::Key(AMember.Name());
  if (this->FindIndexByKey(key) >= 0) return nullptr;
  if (this->Count() >= MaxRegistryIndex)
    RaiseMemberLimit(FClass, std::is_same_v<TItem, TatMethod> ? "methods" : "properties");
  auto* item = new TItem(this);
  this->InsertItemWithKey(item, key);
  return item;
}

// The index keeps one item for a name, which need not be the class member, so the list itself is
// searched. Going from the end makes the latest definition win.
template <class TItem> TItem* TatMembers<TItem>::ClassMemberByName(const String& AName) const {
  for (int i = this->Count() - 1; i >= 0; --i) {
    TItem* item = this->Items(i);
    if (item->IsClassMember() && SameIdentifier(item->Name(), AName)) return item;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Argument definitions

TatDataDef& TatDataDefs::Add(const String& AName, TatTypeKind ADataType,
                             TatArgumentModifier AModifier) {
  TatDataDef& def = FItems.emplace_back();
  def.FName = AName;
  def.FDataType = ADataType;
  def.FModifier = AModifier;
  return def;
}

// ---------------------------------------------------------------------------------------------
// Properties

TatProperty::TatProperty(TatMembers<TatProperty>* AOwner) {
  // The class is taken from AOwner because atClass() goes by the owner list, which is set only
  // when the item is inserted, after this constructor.
  TatClass* cls = AOwner ? AOwner->atClass() : nullptr;
  FScripter = cls ? cls->Scripter() : nullptr;
}

// The class must not keep a default property that is gone. The owner list is still known here,
// since the base destructor that unlinks the item runs afterwards.
TatProperty::~TatProperty() {
  if (TatClass* cls = atClass(); cls && cls->DefaultProperty() == this)
    cls->SetDefaultProperty(nullptr);
}

TatClass* TatProperty::atClass() const {
  auto* list = static_cast<TatMembers<TatProperty>*>(OwnerList());
  return list ? list->atClass() : nullptr;
}

// Sets the name and the look-up key together; a write to FName alone would leave the property
// listed under its former key.
void TatProperty::SetName(const String& AName) {
  FName = AName;
  SetLookupName(AName);
}

// The explicitly given type comes first, then a class known only by name, then the published type
// information. Empty when none of them is known.
String TatProperty::PropTypeName() const {
  if (FPropType) return TypeInfoName(FPropType);
  if (!FPropertyClassName.isEmpty()) return FPropertyClassName;
  if (FPropInfo && FPropInfo->PropType) return TypeInfoName(FPropInfo->PropType);
  return {};
}

// The getter and setter are rebound so that they read this property's own FValue. FVarAddress is
// taken as it is: a copied host variable still refers to the same memory.
void TatProperty::Assign(const TatProperty& ASource) {
  SetName(ASource.FName);
  FDataType = ASource.FDataType;
  FGetter = Rebind(ASource.FGetter, &ASource, this, ASource.FScripter, FScripter);
  FSetter = Rebind(ASource.FSetter, &ASource, this, ASource.FScripter, FScripter);
  FPropertyClass = ASource.FPropertyClass;
  FVirtualClass = ASource.FVirtualClass;
  FPropInfo = ASource.FPropInfo;
  FPropType = ASource.FPropType;
  FValue = ASource.FValue;
  FIsClassProp = ASource.FIsClassProp;
  FReadsNoObject = ASource.FReadsNoObject;
  FIndexCount = ASource.FIndexCount;
  FVarAddress = ASource.FVarAddress;
  FVarType = ASource.FVarType;
}

// Writes the class into the caller's variable as well as returning it, and keeps it in
// FVirtualClass for the next call.
TatClass* TatProperty::UpdateObjectInfo(TatClass*& ACurrentClass) {
  return ACurrentClass = ResolveObjectClass(this, FDataType, FPropertyClass, FPropertyClassName,
                                            FVirtualClass);
}

void TatProperty::ConstantGetter(TatVirtualMachine* AMachine) { AMachine->ReturnOutputArg(FValue); }

void TatProperty::ObjectGetter(TatVirtualMachine* AMachine) { AMachine->ReturnOutputArg(FValue); }

// Reads the host's variable at the moment of the call, so a script sees changes the host has made
// since. The address must stay valid as long as the property, and its inherited copies, can be
// reached. THostVarType::None gives no result.
void TatProperty::VariableGetter(TatVirtualMachine* AMachine) {
  switch (FVarType) {
    case THostVarType::Variant: AMachine->ReturnOutputArg(*static_cast<Variant*>(FVarAddress)); break;
    case THostVarType::Double: AMachine->ReturnOutputArg(Variant(*static_cast<double*>(FVarAddress))); break;
    case THostVarType::Single: AMachine->ReturnOutputArg(Variant(*static_cast<float*>(FVarAddress))); break;
    case THostVarType::String: AMachine->ReturnOutputArg(Variant(*static_cast<String*>(FVarAddress))); break;
    case THostVarType::Integer: AMachine->ReturnOutputArg(Variant(*static_cast<int32_t*>(FVarAddress))); break;
    case THostVarType::Boolean: AMachine->ReturnOutputArg(Variant(*static_cast<bool*>(FVarAddress))); break;
    case THostVarType::None: break;
  }
}

// The value is converted to the host variable's own type before it is written. A Boolean goes
// through an integer, so -1 and 1 both store true.
void TatProperty::VariableSetter(TatVirtualMachine* AMachine) {
  Variant value = AMachine->GetInputArg(0);
  switch (FVarType) {
    case THostVarType::Variant: *static_cast<Variant*>(FVarAddress) = value; break;
    case THostVarType::Double: *static_cast<double*>(FVarAddress) = VarToFloat(value); break;
    case THostVarType::Single:
      *static_cast<float*>(FVarAddress) = static_cast<float>(VarToFloat(value));
      break;
    case THostVarType::String: *static_cast<String*>(FVarAddress) = VarToString(value); break;
    case THostVarType::Integer: *static_cast<int32_t*>(FVarAddress) = VarToInteger(value); break;
    case THostVarType::Boolean: *static_cast<bool*>(FVarAddress) = VarToInteger(value) != 0; break;
    case THostVarType::None: break;
  }
}

// Published properties work on the machine's current object.
void TatProperty::PublishedGetter(TatVirtualMachine* AMachine) {
  TObject* object = AMachine->CurrentObject();
  // With no current object there is nothing to read, and the getter returns without setting a
  // result.
  if (!object) return;
  PTypeInfo type = FPropInfo->PropType;
  switch (type->Kind) {
    case tkInteger:
    case tkChar:
    case tkSet:
    case tkWChar:
      AMachine->ReturnOutputArg(Variant(int32_t(GetOrdProp(object, FPropInfo))));
      break;
    case tkInt64: AMachine->ReturnOutputArg(Variant(int64_t(GetInt64Prop(object, FPropInfo)))); break;
    case tkClass: AMachine->ReturnOutputArg(ObjectToVar(GetObjectProp(object, FPropInfo))); break;
    case tkEnumeration:
      // Enumerations based on bool become Boolean values; the others are handed over as their
      // ordinal number.
      if (GetEnumBaseType(type) == TypeInfo<bool>())
        AMachine->ReturnOutputArg(Variant(GetOrdProp(object, FPropInfo) != 0));
      else
        AMachine->ReturnOutputArg(Variant(int32_t(GetOrdProp(object, FPropInfo))));
      break;
    case tkFloat: {
      double value = GetFloatProp(object, FPropInfo);
      // The type information is compared by address, so exactly these three types give a date.
      // Another float type, even one derived from them under its own name, comes out as a plain
      // number.
      bool isDate = type == &typeinfo::TDateTime || type == &typeinfo::TDate || type == &typeinfo::TTime;
      AMachine->ReturnOutputArg(isDate ? Variant::FromDate(value) : Variant(value));
      break;
    }
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: AMachine->ReturnOutputArg(Variant(GetStrProp(object, FPropInfo))); break;
    case tkVariant: {
      Variant value;
      GetPropSlot(object, FPropInfo, &value);
      AMachine->ReturnOutputArg(value);
      break;
    }
    case tkMethod: {
      // An event property reads as Null unless the host has a handler that turns it into a value.
      Variant value = Null();
      if (FScripter && FScripter->OnTranslateMethodGetter)
        FScripter->OnTranslateMethodGetter(AMachine, object, FPropInfo, value);
      AMachine->ReturnOutputArg(value);
      break;
    }
    default: AMachine->ReturnOutputArg(Null()); break;
  }
}

void TatProperty::PublishedSetter(TatVirtualMachine* AMachine) {
  TObject* object = AMachine->CurrentObject();
  if (!object) return;
  Variant value = AMachine->GetInputArg(0);
  PTypeInfo type = FPropInfo->PropType;
  switch (type->Kind) {
    case tkInteger:
    case tkChar:
    case tkWChar: SetOrdProp(object, FPropInfo, VarToInteger(value)); break;
    case tkEnumeration: SetOrdProp(object, FPropInfo, VarToEnum(value, type)); break;
    case tkFloat: SetFloatProp(object, FPropInfo, VarToFloat(value)); break;
    case tkString:
    case tkLString:
    case tkUString:
    case tkWString: SetStrProp(object, FPropInfo, VarToString(value)); break;
    // A set travels as its bits in an ordinal, the counterpart of the integer that PublishedGetter
    // returns for it.
    case tkSet: SetOrdProp(object, FPropInfo, uint32_t(VarToSet(value, type))); break;
    case tkClass: SetObjectProp(object, FPropInfo, VarToObject(value)); break;
    case tkVariant: SetPropSlot(object, FPropInfo, &value); break;
    case tkInt64: SetInt64Prop(object, FPropInfo, VarToInt64(value)); break;
    case tkMethod:
      // Without a handler an assignment to an event property has no effect, just as kinds not
      // listed here are ignored.
      if (FScripter && FScripter->OnTranslateMethodSetter)
        FScripter->OnTranslateMethodSetter(AMachine, object, FPropInfo, value);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------

TatProperty* TatProperties::AddByRTTI(PPropInfo APropInfo) {
  // Adds an entry without looking for one of the same name. SetName after Add only fills in the
  // name: the key already matches, so nothing is indexed again.
  const String name = PropName(APropInfo);
  TatProperty* prop = Add(name);
  prop->SetName(name);
  prop->FDataType = PropKind(APropInfo);
  prop->FPropertyClass = prop->FDataType == tkClass ? GetObjectPropClass(APropInfo) : nullptr;
  prop->FPropInfo = APropInfo;
  // An empty FGetter or FSetter marks a property that cannot be read or written, so each is set
  // only when the published property allows it.
  if (IsReadable(APropInfo)) prop->FGetter = MachineProc<&TatProperty::PublishedGetter>(prop);
  if (IsWriteable(APropInfo)) prop->FSetter = MachineProc<&TatProperty::PublishedSetter>(prop);
  if (TatClass* cls = atClass()) cls->RecordLibContext(prop);
  return prop;
}


// ---------------------------------------------------------------------------------------------
// Methods

TatMethod::TatMethod(TatMembers<TatMethod>* AOwner) {
  TatClass* cls = AOwner ? AOwner->atClass() : nullptr;
  FScripter = cls ? cls->Scripter() : nullptr;
}

TatMethod::~TatMethod() = default;

TatClass* TatMethod::atClass() const {
  auto* list = static_cast<TatMembers<TatMethod>*>(OwnerList());
  return list ? list->atClass() : nullptr;
}

void TatMethod::SetName(const String& AName) {
  FName = AName;
  SetLookupName(AName);
}

// The argument definitions always have one entry for each argument; ApplyVarArgs and
// UpdateParameterHints go by their count.
void TatMethod::SetArgCount(int ACount) {
  FArgCount = ACount;
  FArgDefs.Resize(ACount);
}

// Integer and Int64 kinds are both named Integer. Kinds without a fixed name, a variant for one,
// give an empty text.
String TatMethod::ResultTypeName() const {
  if (FResultType) return TypeInfoName(FResultType);
  if (!FResultClassName.isEmpty()) return FResultClassName;
  switch (FResultDataType) {
    case tkInteger:
    case tkInt64: return QStringLiteral("Integer");
    case tkFloat: return QStringLiteral("Double");
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: return QStringLiteral("string");
    default: return {};
  }
}

bool TatMethod::ReturnsLibrary() const {
  return FResultClass && FResultClass->InheritsFrom(TatScripterLibrary::StaticClass());
}

void TatMethod::SetVarArgs(std::initializer_list<int> APositions) {
  ApplyVarArgs(APositions.begin(), APositions.size());
}

void TatMethod::SetVarArgs(const std::vector<int>& APositions) {
  ApplyVarArgs(APositions.data(), APositions.size());
}

// Positions count from 0. The list of definitions is exact, while the mask folds positions into 32
// bits: {0, 2} gives 1 + 4 = 5, and position 32 would share the bit of position 0.
void TatMethod::ApplyVarArgs(const int* APositions, size_t ACount) {
  FArgDefs.Resize(FArgCount);
  FByRefArgMask = 0;
  for (size_t i = 0; i < ACount; ++i) {
    int pos = APositions[i];
    if (pos < 0 || pos >= FArgDefs.Count())
      throw EListError(QStringLiteral("List index out of bounds (%1)").arg(pos));
    FArgDefs.Items(pos).FModifier = moVar;
    FByRefArgMask = static_cast<int32_t>(static_cast<uint32_t>(FByRefArgMask) |
                                         (uint32_t(1) << (pos % 32)));
  }
  // Descendants hold copies of the method made before this call, and they have to learn which
  // arguments are by reference.
  if (TatClass* cls = atClass()) cls->PropagateVarArgs(*this);
}

// Reads the definitions and not the mask, so it also tells arguments beyond the 32nd apart. An
// index out of range is simply not by reference.
bool TatMethod::IsByRefArg(int AIndex) const {
  return AIndex >= 0 && AIndex < FArgDefs.Count() && FArgDefs.Items(AIndex).FModifier == moVar;
}

void TatMethod::UpdateParameterHints(const String& AHints) {
  // Views, not copies: every library routine passes through here while a scripter is made.
  QStringView rest = QStringView(AHints).trimmed();
  // Entries are matched to arguments by position: "Value: Integer = 5; Flag" names the first
  // Value, of type Integer with default 5, and the second Flag with no type or default. Surplus
  // entries are ignored, and arguments without an entry keep what they had.
  for (int i = 0; !rest.isEmpty() && i < FArgDefs.Count(); ++i) {
    const qsizetype sep = rest.indexOf(u';');
    QStringView entry = sep < 0 ? rest : rest.left(sep);
    rest = sep < 0 ? QStringView() : rest.mid(sep + 1);
    QStringView defaultText, typeName;
    // The default is cut off before the colon is looked for, so a colon inside it stays there:
    // "At: string=12:30" has the type string and the default 12:30.
    if (const qsizetype eq = entry.indexOf(u'='); eq >= 0) {
      defaultText = entry.mid(eq + 1).trimmed();
      entry.truncate(eq);
    }
    if (const qsizetype colon = entry.indexOf(u':'); colon >= 0) {
      typeName = entry.mid(colon + 1).trimmed();
      entry.truncate(colon);
    }
    TatDataDef& def = FArgDefs.Items(i);
    def.FName = entry.trimmed().toString();
    def.FDataTypeName = typeName.toString();
    def.FDefaultValueText = defaultText.toString();
  }
}

TatClass* TatMethod::UpdateObjectInfo(TatClass*& ACurrentClass) {
  return ACurrentClass = ResolveObjectClass(this, FResultDataType, FResultClass, FResultClassName,
                                            FResultVirtualClass);
}

// FArgCount is set directly instead of through SetArgCount because the definitions are copied
// whole a few lines on. The by-reference marks and their mask come along with them.
void TatMethod::Assign(const TatMethod& ASource) {
  SetName(ASource.FName);
  FProc = Rebind(ASource.FProc, &ASource, this, ASource.FScripter, FScripter);
  FResultDataType = ASource.FResultDataType;
  FResultType = ASource.FResultType;
  FArgCount = ASource.FArgCount;
  FDefArgCount = ASource.FDefArgCount;
  FCode = ASource.FCode;
  FResultClass = ASource.FResultClass;
  FResultVirtualClass = ASource.FResultVirtualClass;
  FArgDefs = ASource.FArgDefs;
  FIsClassMethod = ASource.FIsClassMethod;
  FByRefArgMask = ASource.FByRefArgMask;
}

// ---------------------------------------------------------------------------------------------


// ---------------------------------------------------------------------------------------------
// Classes

TatClass::TatClass(TatClasses* AClasses)
    : FClasses(AClasses),
      FProperties(std::make_unique<TatProperties>(this)),
      FMethods(std::make_unique<TatMethods>(this)) {}

TatClass::~TatClass() {
  // Descendants lose only the link. The members they inherited are their own copies and stay
  // usable.
  for (TatClass* descendant : FDescendants) descendant->FAncestor = nullptr;
  FDescendants.clear();
  if (FAncestor) {
    auto& list = FAncestor->FDescendants;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    FAncestor = nullptr;
  }
  // Cached compile-time classes of other members must not outlive this entry.
  if (FClasses && !FClasses->FClearing) {
    // Skipped while the whole registry is being cleared, because each entry goes anyway and every
    // class would walk the members of all the others. This entry is still in the list during its
    // own destructor, hence the test.
    for (TatClass* cls : *FClasses) {
      if (cls == this) continue;
      for (TatProperty* prop : *cls->FProperties)
        if (prop->FVirtualClass == this) prop->FVirtualClass = nullptr;
      for (TatMethod* method : *cls->FMethods)
        if (method->FResultVirtualClass == this) method->FResultVirtualClass = nullptr;
    }
  }
  // Cleared before the properties are deleted, so that ~TatProperty finds nothing to reset in a
  // class that is being taken apart.
  FDefaultProperty = nullptr;
  FMethods.reset();
  FProperties.reset();
}

TatCustomScripter* TatClass::Scripter() const { return FClasses ? FClasses->Scripter() : nullptr; }

void TatClass::SetName(const String& AName) {
  FName = AName;
  SetLookupName(AName);
}

bool TatClass::IsInternalOrLibraryClass() const {
  return FClassRef && (FClassRef->InheritsFrom(TatInternalObject::StaticClass()) ||
                       FClassRef->InheritsFrom(TatScripterLibrary::StaticClass()));
}

void TatClass::SetAncestorName(const String& AName) {
  FAncestorName = AName;
  // DefineClass calls this method in turn for the parent, so the chain is registered up to the
  // root. Each ancestor then has its inherited members before this class copies from it.
  if (FClassRef && FClassRef->ClassParent() && FClasses)
    FClasses->DefineClass(FClassRef->ClassParent());
  TatClass* ancestor = FClasses ? FClasses->ClassByName(AName) : nullptr;
  // An ancestor chain that loops back (two host classes of one name) is cut here.
  for (TatClass* a = ancestor; a; a = a->FAncestor)
    if (a == this) { ancestor = nullptr; break; }
  // An ancestor that is unknown or was cut off leaves the class without one; FAncestorName still
  // keeps the name that was asked for.
  SetAncestor(ancestor);
}

// Keeps both directions in step: FAncestor here and FDescendants there. Members already copied
// from a former ancestor stay.
void TatClass::SetAncestor(TatClass* AAncestor) {
  if (FAncestor && FAncestor != AAncestor) {
    auto& list = FAncestor->FDescendants;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  FAncestor = AAncestor;
  if (!AAncestor) return;
  auto& list = AAncestor->FDescendants;
  // A class already listed has had its copies, so setting the same ancestor again copies nothing.
  if (std::find(list.begin(), list.end(), this) != list.end()) return;
  list.push_back(this);
  if (!(FClassRef && FClassRef->InheritsFrom(TatInternalObject::StaticClass())))
    CopyAncestorMembers();
}

// The ancestor's members come first and the class's own replace them by name. An entry that
// had members before it got its host class (a record type, a class named in a compiled file)
// keeps them: inherited ones of the same name are not copied over them.
void TatClass::CopyAncestorMembers() {
  for (TatMethod* method : *FAncestor->Methods())
    if (TatMethod* copy = FMethods->AddNamedLike(*method)) copy->Assign(*method);
  // Properties that come from published type information are left out: DefineClass adds them from
  // the class's own type information after the ancestor is set, and copies would list them twice.
  for (TatProperty* prop : *FAncestor->FProperties)
    if (!prop->FPropInfo)
      if (TatProperty* copy = FProperties->AddNamedLike(*prop)) copy->Assign(*prop);
  // Looked up by name among this class's own properties. Taking over the pointer would tie the
  // class to a property its ancestor owns and may delete.
  if (FAncestor->FDefaultProperty)
    FDefaultProperty = FProperties->PropertyByName(FAncestor->FDefaultProperty->Name());
}

// The library now under registration is stored with the definitions, because by the time they run
// another one, or none, may be registering. ADefines may be left out; the definitions then count
// as able to define any name.
void TatClass::DeferMethods(std::function<void(TatClass*)> ADefine,
                            std::function<bool(const String&)> ADefines) {
  FDeferredMethods.push_back({std::move(ADefine), std::move(ADefines),
                              FClasses ? FClasses->LibraryUnderRegistration() : String()});
}

// A script's names are looked up in every library in turn, most of them in libraries that do
// not define them. After this many look-ups the definitions run anyway: a long compile then
// pays for the checks no more than for the definitions.
static constexpr int MaxDeferredLookups = 128;

bool TatClass::DeferredMayDefine(const String& AName) const {
  if (FDeferredMethods.empty()) return false;
  // Look-ups 1 to 128 ask the predicates; the 129th answers true without asking, and the caller
  // then runs the definitions.
  if (++FDeferredLookups > MaxDeferredLookups) return true;
  // The predicates get the folded key, so they have to compare with folded names.
  const String key = CaseFoldedKey(AName);
  for (const TDeferredMethods& d : FDeferredMethods)
    if (!d.Defines || d.Defines(key)) return true;
  return false;
}

void TatClass::DefineDeferredMethods() const {
  // Look-ups are const but may have to complete the class first, which is why the constness is
  // dropped here.
  auto* self = const_cast<TatClass*>(this);
  // Taken out first: the definitions add methods, which must not run them again.
  std::vector<TDeferredMethods> deferred = std::move(FDeferredMethods);
  FDeferredMethods.clear();
  for (TDeferredMethods& d : deferred) {
    if (!FClasses) {
      d.Define(self);
      continue;
    }
    // While one definition runs, LibraryUnderRegistration answers with the library that deferred
    // it. The former context comes back when the scope ends, also after an exception.
    auto context = ScopedValue(FClasses->FDeferredLibContext, &d.LibContext);
    d.Define(self);
  }
}

// The first library to define a member is kept; a later redefinition does not change it.
void TatClass::RecordLibContext(TatProperty* AProperty) const {
  if (AProperty->FLibContext.isEmpty() && FClasses)
    AProperty->FLibContext = FClasses->LibraryUnderRegistration();
}

void TatClass::RecordLibContext(TatMethod* AMethod) const {
  if (AMethod->FLibContext.isEmpty() && FClasses)
    AMethod->FLibContext = FClasses->LibraryUnderRegistration();
}

// Definitions reach descendants only from real host classes; script units' internal classes
// and libraries keep their members to themselves.
static bool PropagatesDefinitions(const TatClass* AClass) {
  return AClass->ClassRef() && !AClass->IsInternalOrLibraryClass();
}

TatProperty* TatClass::FillProp(TatProperty* AProp, const String& AName, TatTypeKind ADataType,
                                TMachineProc AGetter, TMachineProc ASetter,
                                TClass APropertyClass, bool AIsClassProp, int AIndexCount) {
  // Overwrites an entry that may have been in use before, since SetProp hands in existing ones.
  // That is why FReadsNoObject is put back to false instead of relying on a new item's default.
  AProp->SetName(AName);
  AProp->FDataType = ADataType;
  AProp->FGetter = AGetter;
  AProp->FSetter = ASetter;
  AProp->FPropertyClass = APropertyClass;
  AProp->FIsClassProp = AIsClassProp;
  AProp->FReadsNoObject = false;
  AProp->FIndexCount = AIndexCount;
  RecordLibContext(AProp);
  return AProp;
}

TatProperty* TatClass::SetProp(const String& AName, TatTypeKind ADataType, TGenericProc AGetter,
                               TGenericProc ASetter, TClass APropertyClass, bool AIsClassProp,
                               int AIndexCount) {
  // An existing property of this name is redefined in place, so pointers to it stay valid; AddProp
  // makes a new entry each time.
  TatProperty* prop = FProperties->PropertyByName(AName);
  if (!prop) prop = FProperties->Add(AName);
  FillProp(prop, AName, ADataType, AGetter, ASetter, APropertyClass, AIsClassProp, AIndexCount);
  // A descendant that already has the name keeps its own definition, and this call does not look
  // further below it. Otherwise the recursion carries the definition on to the descendant's
  // descendants.
  if (PropagatesDefinitions(this))
    for (TatClass* d : FDescendants)
      if (!d->IsInternalOrLibraryClass() && !d->PropertyByName(AName))
        d->SetProp(AName, ADataType, AGetter, ASetter, APropertyClass, AIsClassProp, AIndexCount);
  return prop;
}

TatProperty* TatClass::AddProp(const String& AName, TatTypeKind ADataType, TGenericProc AGetter,
                               TGenericProc ASetter, TClass APropertyClass, bool AIsClassProp,
                               int AIndexCount) {
  TatProperty* prop = FillProp(FProperties->Add(AName), AName, ADataType, AGetter, ASetter,
                               APropertyClass, AIsClassProp, AIndexCount);
  if (PropagatesDefinitions(this))
    for (TatClass* d : FDescendants)
      if (!d->IsInternalOrLibraryClass() && !d->PropertyByName(AName))
        d->AddProp(AName, ADataType, AGetter, ASetter, APropertyClass, AIsClassProp, AIndexCount);
  return prop;
}

// A variant property with nothing to read, write or point at defines nothing.
static bool EmptyVariantProp(TatTypeKind ADataType, const TMachineProc& AGetter,
                             const TMachineProc& ASetter, TClass APropertyClass) {
  return ADataType == tkVariant && !AGetter && !ASetter && !APropertyClass;
}

// Gives null when there is nothing to define, so a caller that goes on to change the property has
// to test the result.
TatProperty* TatClass::DefineProp(const String& AName, TatTypeKind ADataType, TMachineProc AGetter,
                                  TMachineProc ASetter, TClass APropertyClass, bool AIsClassProp,
                                  int AIndexCount) {
  if (EmptyVariantProp(ADataType, AGetter, ASetter, APropertyClass)) return nullptr;
  return SetProp(AName, ADataType, AGetter, ASetter, APropertyClass, AIsClassProp, AIndexCount);
}

TatProperty* TatClass::DefineNewProp(const String& AName, TatTypeKind ADataType,
                                     TMachineProc AGetter, TMachineProc ASetter,
                                     TClass APropertyClass, bool AIsClassProp, int AIndexCount) {
  if (EmptyVariantProp(ADataType, AGetter, ASetter, APropertyClass)) return nullptr;
  return AddProp(AName, ADataType, AGetter, ASetter, APropertyClass, AIsClassProp, AIndexCount);
}

TatProperty* TatClass::DefineIntegerProp(const String& AName, TMachineProc AGetter,
                                         TMachineProc ASetter, bool AIsClassProp) {
  return DefineProp(AName, tkInteger, AGetter, ASetter, nullptr, AIsClassProp, 0);
}
TatProperty* TatClass::DefineStringProp(const String& AName, TMachineProc AGetter,
                                        TMachineProc ASetter, bool AIsClassProp) {
  return DefineProp(AName, tkLString, AGetter, ASetter, nullptr, AIsClassProp, 0);
}
// Booleans are declared with the integer kind; the kind recorded for the property does not tell
// the two apart.
TatProperty* TatClass::DefineBooleanProp(const String& AName, TMachineProc AGetter,
                                         TMachineProc ASetter, bool AIsClassProp) {
  return DefineProp(AName, tkInteger, AGetter, ASetter, nullptr, AIsClassProp, 0);
}
TatProperty* TatClass::DefineFloatProp(const String& AName, TMachineProc AGetter,
                                       TMachineProc ASetter, bool AIsClassProp) {
  return DefineProp(AName, tkFloat, AGetter, ASetter, nullptr, AIsClassProp, 0);
}
// With neither getter nor setter this defines nothing and returns null, since no class is passed
// on either.
TatProperty* TatClass::DefineVariantProp(const String& AName, TMachineProc AGetter,
                                         TMachineProc ASetter, bool AIsClassProp) {
  return DefineProp(AName, tkVariant, AGetter, ASetter, nullptr, AIsClassProp, 0);
}
TatProperty* TatClass::DefineObjectProp(const String& AName, TMachineProc AGetter,
                                        TMachineProc ASetter, TClass APropertyClass,
                                        bool AIsClassProp) {
  return DefineProp(AName, tkClass, AGetter, ASetter, APropertyClass, AIsClassProp, 0);
}
// Unlike AddProp, this and the other typed Add calls below go through SetProp: using a name again
// redefines the property instead of adding a second one.
TatProperty* TatClass::AddIntegerProp(const String& AName, TGenericProc AGetter,
                                      TGenericProc ASetter, bool AIsClassProp) {
  return SetProp(AName, tkInteger, AGetter, ASetter, nullptr, AIsClassProp, 0);
}
TatProperty* TatClass::AddStringProp(const String& AName, TGenericProc AGetter,
                                     TGenericProc ASetter, bool AIsClassProp) {
  return SetProp(AName, tkLString, AGetter, ASetter, nullptr, AIsClassProp, 0);
}
TatProperty* TatClass::AddBooleanProp(const String& AName, TGenericProc AGetter,
                                      TGenericProc ASetter, bool AIsClassProp) {
  return SetProp(AName, tkInteger, AGetter, ASetter, nullptr, AIsClassProp, 0);
}
TatProperty* TatClass::AddFloatProp(const String& AName, TGenericProc AGetter,
                                    TGenericProc ASetter, bool AIsClassProp) {
  return SetProp(AName, tkFloat, AGetter, ASetter, nullptr, AIsClassProp, 0);
}
// Makes an entry even without a getter and setter, because the test in DefineProp is not passed
// through here.
TatProperty* TatClass::AddVariantProp(const String& AName, TGenericProc AGetter,
                                      TGenericProc ASetter, bool AIsClassProp) {
  return SetProp(AName, tkVariant, AGetter, ASetter, nullptr, AIsClassProp, 0);
}
TatProperty* TatClass::AddObjectProp(const String& AName, TGenericProc AGetter,
                                     TGenericProc ASetter, TClass APropertyClass,
                                     bool AIsClassProp) {
  return SetProp(AName, tkClass, AGetter, ASetter, APropertyClass, AIsClassProp, 0);
}

TatMethod* TatClass::FillProc(TatMethod* AMethod, const String& AName, int AArgCount, void* ACode,
                              TatTypeKind AResultDataType, TClass AResultClass,
                              TMachineProc AProc, bool AIsClassMethod, int ADefArgCount) {
  // SetArgCount sizes the argument definitions, which is why SetProc applies the parameter hints
  // only after this call. ADefArgCount is the number of arguments that may be left out.
  AMethod->SetName(AName);
  AMethod->FCode = ACode;
  AMethod->SetArgCount(AArgCount);
  AMethod->FDefArgCount = ADefArgCount;
  AMethod->FResultDataType = AResultDataType;
  AMethod->FProc = AProc;
  AMethod->FResultClass = AResultClass;
  AMethod->FIsClassMethod = AIsClassMethod;
  RecordLibContext(AMethod);
  return AMethod;
}

TatMethod* TatClass::SetProc(const String& AName, int AArgCount, void* ACode,
                             TatTypeKind AResultDataType, TClass AResultClass, TGenericProc AProc,
                             bool AIsClassMethod, int ADefArgCount,
                             const String& AParameterHints) {
  // Deferred definitions run first, so that this one replaces a deferred method of the same name.
  // Run later, they would overwrite it.
  if (!FDeferredMethods.empty()) DefineDeferredMethods();
  TatMethod* method = FMethods->MethodByName(AName);
  if (!method) method = FMethods->Add(AName);
  FillProc(method, AName, AArgCount, ACode, AResultDataType, AResultClass, AProc, AIsClassMethod,
           ADefArgCount);
  method->UpdateParameterHints(AParameterHints);
  if (PropagatesDefinitions(this))
    for (TatClass* d : FDescendants)
      if (!d->IsInternalOrLibraryClass() && !d->MethodByName(AName))
        d->SetProc(AName, AArgCount, ACode, AResultDataType, AResultClass, AProc, AIsClassMethod,
                   ADefArgCount, AParameterHints);
  return method;
}

// Adds a further method even when the name exists, for overloads. A descendant gets a copy only
// while it has no method of that name: after F with one argument has reached it, F with two stays
// here, where MethodForArgs finds it through the ancestors.
TatMethod* TatClass::AddProc(const String& AName, int AArgCount, void* ACode,
                             TatTypeKind AResultDataType, TClass AResultClass, TGenericProc AProc,
                             bool AIsClassMethod, int ADefArgCount) {
  if (!FDeferredMethods.empty()) DefineDeferredMethods();
  TatMethod* method = FillProc(FMethods->Add(AName), AName, AArgCount, ACode, AResultDataType,
                               AResultClass, AProc, AIsClassMethod, ADefArgCount);
  if (PropagatesDefinitions(this))
    for (TatClass* d : FDescendants)
      if (!d->IsInternalOrLibraryClass() && !d->MethodByName(AName))
        d->AddProc(AName, AArgCount, ACode, AResultDataType, AResultClass, AProc, AIsClassMethod,
                   ADefArgCount);
  return method;
}

TatMethod* TatClass::DefineMethod(const String& AName, int AArgCount, TatTypeKind AResultDataType,
                                  TClass AResultClass, TMachineProc AProc, bool AIsClassMethod,
                                  int ADefArgCount, const String& AParameterHints) {
  return SetProc(AName, AArgCount, nullptr, AResultDataType, AResultClass, AProc, AIsClassMethod,
                 ADefArgCount, AParameterHints);
}

TatMethod* TatClass::DefineNewMethod(const String& AName, int AArgCount,
                                     TatTypeKind AResultDataType, TClass AResultClass,
                                     TMachineProc AProc, bool AIsClassMethod, int ADefArgCount) {
  return AddProc(AName, AArgCount, nullptr, AResultDataType, AResultClass, AProc, AIsClassMethod,
                 ADefArgCount);
}

TatMethod* TatClass::AddMethod(const String& AName, int AArgCount, TatTypeKind AResultDataType,
                               TClass AResultClass, TGenericProc AProc, bool AIsClassMethod,
                               int ADefArgCount) {
  return AddProc(AName, AArgCount, nullptr, AResultDataType, AResultClass, AProc, AIsClassMethod,
                 ADefArgCount);
}

// Needed because SetProp has already handed the definition down before the value and the getter
// bound to the property were set. Each descendant's property of that name gets them now, bound to
// itself.
void TatClass::PropagateValue(const TatProperty& ASource) {
  for (TatClass* d : FDescendants) {
    TatProperty* prop = d->PropertyByName(ASource.Name());
    if (!prop) continue;
    prop->FValue = ASource.FValue;
    prop->FVarAddress = ASource.FVarAddress;
    prop->FVarType = ASource.FVarType;
    prop->FGetter = Rebind(ASource.FGetter, &ASource, prop, nullptr, nullptr);
    prop->FSetter = Rebind(ASource.FSetter, &ASource, prop, nullptr, nullptr);
    // The descendant's property becomes the source for the next level: its routines are now bound
    // to it, and Rebind recognises a binding by that address.
    d->PropagateValue(*prop);
  }
}

void TatClass::PropagateVarArgs(const TatMethod& ASource) {
  for (TatClass* d : FDescendants) {
    TatMethod* method = d->MethodByName(ASource.Name());
    // A descendant's method with another number of arguments is a different routine, and positions
    // marked here would mean nothing in it.
    if (!method || method->ArgCount() != ASource.ArgCount()) continue;
    method->FArgDefs.Resize(method->FArgCount);
    for (int i = 0; i < method->FArgDefs.Count() && i < ASource.FArgDefs.Count(); ++i)
      if (ASource.FArgDefs.Items(i).FModifier == moVar) method->FArgDefs.Items(i).FModifier = moVar;
    method->FByRefArgMask = ASource.FByRefArgMask;
    d->PropagateVarArgs(*method);
  }
}

void TatClass::AddConstant(const String& AName, const Variant& AValue) {
  // The property is made without a getter first, because the getter has to be bound to the
  // finished entry. The empty setter makes the constant read-only.
  TatProperty* prop = SetProp(AName, tkVariant, {}, {}, nullptr, false, 0);
  prop->FValue = AValue;
  prop->FGetter = MachineProc<&TatProperty::ConstantGetter>(prop);
  prop->FSetter = {};
  // Must come last: it hands on the value and the getter as they are at this point.
  PropagateValue(*prop);
}

void TatClass::AddEnumeration(PTypeInfo ATypeInfo) {
  // GetTypeData below is read as enumeration data, so other kinds are refused here.
  if (!ATypeInfo || ATypeInfo->Kind != tkEnumeration)
    RaiseInternalError(QStringLiteral("Invalid type information on call to AddEnumeration"));
  // Boolean types name no constants of their own: True and False are the engine's.
  PTypeInfo base = GetEnumBaseType(ATypeInfo);
  static const char* const BooleanTypes[] = {"Boolean", "ByteBool", "WordBool", "LongBool"};
  for (const char* name : BooleanTypes)
    if (base && base->Name && qstrcmp(base->Name, name) == 0) return;
  const TTypeData* data = GetTypeData(ATypeInfo);
  // An enumeration running from 0 to 2 defines three constants with the Integer values 0, 1 and 2.
  // False and True are left out also when they turn up in a type not named in the list above.
  for (int32_t value = data->MinValue; value <= data->MaxValue; ++value) {
    String name = GetEnumName(ATypeInfo, value);
    if (name == QLatin1String("False") || name == QLatin1String("True")) continue;
    AddConstant(name, Variant(value));
  }
}

void TatClass::DefineVariable(const String& AName, void* AAddress, THostVarType AType) {
  try {
    // Thrown only to reach the handler below, which gives a missing address the same message as a
    // failed definition.
    if (!AAddress) throw EatDefinitionError(String());
    TatProperty* prop = SetProp(AName, tkVariant, {}, {}, nullptr, false, 0);
    prop->FVarAddress = AAddress;
    prop->FVarType = AType;
    prop->FGetter = MachineProc<&TatProperty::VariableGetter>(prop);
    prop->FSetter = MachineProc<&TatProperty::VariableSetter>(prop);
    // Descendants received the property while it had no address yet; this gives them the address,
    // its type and accessors bound to their own entries.
    PropagateValue(*prop);
  } catch (const Exception&) {
    RaiseDefinitionError(QStringLiteral("Variable is unassigned or not a variant"));
  }
}

void TatClass::AddVariable(const String& AName, Variant& AVar) {
  DefineVariable(AName, &AVar, THostVarType::Variant);
}
void TatClass::AddVariable(const String& AName, double& AVar) {
  DefineVariable(AName, &AVar, THostVarType::Double);
}
void TatClass::AddVariable(const String& AName, float& AVar) {
  DefineVariable(AName, &AVar, THostVarType::Single);
}
void TatClass::AddVariable(const String& AName, String& AVar) {
  DefineVariable(AName, &AVar, THostVarType::String);
}
void TatClass::AddVariable(const String& AName, int32_t& AVar) {
  DefineVariable(AName, &AVar, THostVarType::Integer);
}
void TatClass::AddVariable(const String& AName, bool& AVar) {
  DefineVariable(AName, &AVar, THostVarType::Boolean);
}

// The instance's actual class becomes the property's class, so its members can be resolved when a
// script is compiled. A null object leaves the class open and is bound late.
void TatClass::DefineObjectValue(const String& AName, TObject* AObject) {
  TatProperty* prop =
      SetProp(AName, tkClass, {}, {}, AObject ? AObject->ClassType() : nullptr, false, 0);
  prop->FValue = ObjectToVar(AObject);
  prop->FGetter = MachineProc<&TatProperty::ObjectGetter>(prop);
  prop->FSetter = {};
  PropagateValue(*prop);
}

void TatClass::AddObject(const String& AName, TObject* AObject) { DefineObjectValue(AName, AObject); }

void TatClass::AddNativeObjectProp(const String& AName, TObject* AObject) {
  DefineObjectValue(AName, AObject);
}

// Deleting is enough, since the item leaves its list in its destructor; an unknown name deletes
// null, which does nothing. Copies in descendants stay.
void TatClass::RemoveProperty(const String& AName) { delete FProperties->PropertyByName(AName); }

TatProperty* TatClass::PropertyByName(const String& AName) const {
  return FProperties->PropertyByName(AName);
}
// Deferred definitions run first when one of them might supply the name, so a look-up can add
// methods to this class.
TatMethod* TatClass::MethodByName(const String& AName) const {
  if (DeferredMayDefine(AName)) DefineDeferredMethods();
  return FMethods->MethodByName(AName);
}
namespace {
// With 3 arguments of which 1 may be left out, calls with 2 or 3 are accepted.
bool TakesArgs(const TatMethod* AMethod, int AArgCount) {
  return AArgCount <= AMethod->ArgCount() &&
         AArgCount >= AMethod->ArgCount() - AMethod->DefArgCount();
}
}  // namespace

TatMethod* TatClass::MethodForArgs(const String& AName, int AArgCount) const {
  TatMethod* own = MethodByName(AName);
  // The usual case ends here: the name is unknown, or the method the index gives fits the call.
  if (!own || TakesArgs(own, AArgCount)) return own;
  // A descendant's definition replaces the inherited one of the same name in its own list, so
  // the ancestors still hold the overloads it hid.
  for (const TatClass* cls = this; cls; cls = cls->FAncestor) {
    // The call also makes the class run its deferred definitions, if they may hold the name,
    // before its list is walked. The walk starts with this class because AddProc can store several
    // methods of one name in one list.
    if (!cls->MethodByName(AName)) continue;
    for (TatMethod* method : *cls->FMethods)
      if (method->Proc() && TakesArgs(method, AArgCount) && SameIdentifier(method->Name(), AName))
        return method;
  }
  // When no overload fits, the method found by name is returned all the same. A caller must not
  // take the result as proof that the argument count is right.
  return own;
}

TatProperty* TatClass::ClassPropertyByName(const String& AName) const {
  return FProperties->ClassPropertyByName(AName);
}
TatMethod* TatClass::ClassMethodByName(const String& AName) const {
  if (DeferredMayDefine(AName)) DefineDeferredMethods();
  return FMethods->ClassMethodByName(AName);
}

// Goes from this class up through its ancestors, so only the class itself or one it derives from
// can be found; any other name gives null.
TatClass* TatClass::CastFromString(const String& AClassName) {
  for (TatClass* cls = this; cls; cls = cls->FAncestor)
    if (SameIdentifier(cls->FName, AClassName)) return cls;
  return nullptr;
}

bool TatClass::IsDefaultInstance() const {
  TatCustomScripter* scripter = Scripter();
  if (!scripter) return false;
  for (TatObject* obj : *scripter->DefaultInstances())
    if (obj->atClass() == this) return true;
  return false;
}

template <class TMember>
static std::unique_ptr<TatClassRef> ImplicitReference(const TatClass* AClass, const TMember* AMember,
                                                      bool AIsMethod) {
  // Notes both the positions and the names of the class and of the member that needed it. These
  // are copies, so the record does not depend on the member living on. A member without a class
  // gets the index -1 in unsigned form, 4294967295.
  TatClass* owner = AMember->atClass();
  auto ref = std::make_unique<TatClassRef>(nullptr);
  ref->FClassIndex = static_cast<uint32_t>(AClass->Index());
  ref->FClassName = AClass->Name();
  ref->FElementIndex = static_cast<uint32_t>(AMember->Index());
  ref->FElementIsMethod = AIsMethod;
  ref->FElementName = AMember->Name();
  ref->FElementClassIndex = static_cast<uint32_t>(owner ? owner->Index() : -1);
  ref->FElementClassName = owner ? owner->Name() : String();
  return ref;
}

void TatClass::SetImplicitElement(TatMethod* AMethod) {
  if (AMethod) FImplicitClassRef = ImplicitReference(this, AMethod, true);
}

void TatClass::SetImplicitElement(TatProperty* AProperty) {
  if (AProperty) FImplicitClassRef = ImplicitReference(this, AProperty, false);
}

// ---------------------------------------------------------------------------------------------
// Registry

TatClasses::TatClasses(TatCustomScripter* AScripter) : TatList(lkFirst), FScripter(AScripter) {}

// Clears here and does not leave it to ~TatListBase, which knows nothing of FClearing: each class
// would then search all the others on its way out.
TatClasses::~TatClasses() { Clear(); }

void TatClasses::Clear() {
  FClearing = true;
  TatListBase::Clear();
  FClearing = false;
}

// The context of a deferred definition comes before the scripter's, because the library that
// deferred it is the one to be recorded.
String TatClasses::LibraryUnderRegistration() const {
  if (FDeferredLibContext) return *FDeferredLibContext;
  return FScripter ? FScripter->LibraryNameUnderRegistration() : String();
}

// The new class enters the list without a name; the caller gives it one with SetName, which also
// moves it to its proper key.
TatClass* TatClasses::Add() {
  if (Count() >= MaxRegistryIndex)
    RaiseDefinitionError(
        QStringLiteral("A scripter cannot register more than %1 classes").arg(MaxRegistryIndex));
  auto* cls = new TatClass(this);
  InsertItem(cls);
  return cls;
}

TatClass* TatClasses::ClassByName(const String& AName) const {
  int i = IndexOf(AName);
  return i < 0 ? nullptr : Items(i);
}

// Can be called again for the same name: an entry that already has a host class is returned with
// its members untouched. An entry made earlier without one, such as a record, is completed here.
TatClass* TatClasses::DefineClass(TClass AClass, const String& AClassName) {
  if (!AClass) return nullptr;
  String hostName = AClass->ClassName();
  String name = AClassName.isEmpty() ? hostName : AClassName;
  // Counts the nesting of class definitions; a class records the library under registration
  // when it is found or made by an outermost definition.
  ++FRegLevel;
  // Lowers the level on each way out, the early return and exceptions included. A level left too
  // high would make later definitions look nested.
  auto level = ScopeExit([this] { --FRegLevel; });
  TatClass* cls = ClassByName(name);
  if (!cls) cls = Add();
  if (cls->FLibContext.isEmpty() || FRegLevel == 1) cls->FLibContext = LibraryUnderRegistration();
  if (cls->FClassRef) return cls;

  cls->SetName(name);
  // Set before the ancestor is dealt with: SetAncestorName reads the host class from here to
  // register its parents, and a nested call for this name returns early instead of starting over.
  cls->FClassRef = AClass;
  if (!SameIdentifier(hostName, name)) {
    // An alias inherits from the host class registered under its own name.
    DefineClass(AClass, hostName);
    cls->SetAncestorName(hostName);
  } else if (TClass parent = AClass->ClassParent()) {
    cls->SetAncestorName(parent->ClassName());
  }

  TTypeKinds filter = FScripter ? FScripter->TypeInfoFilter() : TTypeKinds();
  // Comes after the ancestor's members have been copied, which leave out the published ones. Array
  // kinds are not registered.
  for (PPropInfo info : GetPropList(AClass, filter, true))
    if (PropKind(info) != tkArray) cls->FProperties->AddByRTTI(info);
  return cls;
}

TatClass* TatClasses::DefineRecord(PTypeInfo ATypeInfo, const String& AName) {
  String name = AName.isEmpty() && ATypeInfo ? TypeInfoName(ATypeInfo) : AName;
  TatClass* cls = ClassByName(name);
  if (!cls) cls = Add();
  // DefineRecord does not raise FRegLevel itself, so an outermost call sees 0 here where
  // DefineClass sees 1.
  if (cls->FLibContext.isEmpty() || FRegLevel == 0) cls->FLibContext = LibraryUnderRegistration();
  // Only the first type information is kept. An entry defined by name alone can still receive it
  // in a later call.
  if (!cls->FRecordRef) {
    cls->SetName(name);
    cls->FRecordRef = ATypeInfo;
  }
  return cls;
}

// Returns true when this call had to define the class and false when it was already there;
// ACurrentClass is set either way. It can come back null when AClass is null.
bool TatClasses::TestCheckLoaded(TClass AClass, TatClass*& ACurrentClass,
                                 const String& AClassName) {
  String name = AClassName.isEmpty() && AClass ? AClass->ClassName() : AClassName;
  TatClass* cls = ClassByName(name);
  // An entry without a host class does not count as loaded, so the definition below completes it.
  if (cls && cls->FClassRef) {
    ACurrentClass = cls;
    return false;
  }
  if (FScripter && FScripter->AutoLoadClassUsingRTTI() && AClass)
    ACurrentClass = FScripter->DefineClassByRTTI(AClass, AClass->ClassName(),
                                                 {mvPublic, mvPublished}, false, roNone);
  else
    ACurrentClass = DefineClass(AClass, name);
  return true;
}

TatClass* TatClasses::FindOrDefine(TClass AClass, const String& AClassName) {
  TatClass* cls = nullptr;
  TestCheckLoaded(AClass, cls, AClassName);
  return cls;
}

int TatClasses::ImplicitClassCount() const {
  int n = 0;
  for (TatClass* cls : *this)
    if (cls->IsImplicit()) ++n;
  return n;
}

// ---------------------------------------------------------------------------------------------
// Default instances

TatObject::TatObject(TatObjects* AOwner) : FObjects(AOwner) {}

TatObject::~TatObject() = default;

void TatObject::SetName(const String& AName) {
  FName = AName;
  SetLookupName(AName);
}

void TatObject::SetAtClass(TatClass* AClass) {
  String name = AClass ? AClass->Name() : String();
  // The class is looked up by name in this list's own registry, so an entry belonging to another
  // scripter is replaced by the one of the same name here.
  TatClass* cls = FObjects && FObjects->Classes() ? FObjects->Classes()->ClassByName(name) : nullptr;
  if (!cls)
    RaiseDefinitionError(QStringLiteral("Undefined default instance class '%1'").arg(name));
  FatClass = cls;
}

TatObject* TatObjects::Add(TObject* AInstance, const String& AName, const String& AClassName) {
  if (!AInstance) RaiseDefinitionError(QStringLiteral("Invalid atPascal default instance"));
  String name = AName;
  if (name.isEmpty()) {
    // A library goes by its library name; another object without a given name goes by its class
    // name.
    if (auto* library = dynamic_cast<TatScripterLibrary*>(AInstance))
      name = library->GetLibraryName();
    else
      name = AInstance->ClassName();
  }
  // A name already in use returns the existing entry as it is. AInstance is not stored then, so
  // the caller should not assume the result refers to it.
  if (int i = IndexOf(name); i >= 0) return Items(i);
  TatClass* cls = nullptr;
  if (FClasses) FClasses->TestCheckLoaded(AInstance->ClassType(), cls, AClassName);
  auto* obj = new TatObject(this);
  // Inserted first and named after, so SetName goes through RenameItem and puts the entry under
  // its real key.
  InsertItem(obj);
  obj->SetName(name);
  obj->FInstance = AInstance;
  obj->FatClass = cls;
  return obj;
}

int TatObjects::FindInstanceByMethodName(const String& AName, TatMethod*& AMethod) const {
  // Runs from the end, so an instance added later hides the members of earlier ones. The result is
  // the position in this list, or -1 with AMethod set to null.
  for (int i = Count() - 1; i >= 0; --i) {
    TatClass* cls = Items(i)->atClass();
    if (!cls) continue;
    if (TatMethod* method = cls->MethodByName(AName)) {
      AMethod = method;
      return i;
    }
  }
  AMethod = nullptr;
  return -1;
}

int TatObjects::FindInstanceByPropertyName(const String& AName, TatProperty*& AProperty) const {
  for (int i = Count() - 1; i >= 0; --i) {
    TatClass* cls = Items(i)->atClass();
    if (!cls) continue;
    if (TatProperty* prop = cls->PropertyByName(AName)) {
      AProperty = prop;
      return i;
    }
  }
  AProperty = nullptr;
  return -1;
}

TatObject* TatObjects::FindInstanceByClassName(const String& AClassName) const {
  for (int i = Count() - 1; i >= 0; --i) {
    TatObject* obj = Items(i);
    if (obj->atClass() && SameIdentifier(obj->atClass()->Name(), AClassName)) return obj;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------

template class TatMembers<TatProperty>;
// The members of the template are defined in this source alone, so the two kinds of list have to
// be instantiated here for other sources to link against.
template class TatMembers<TatMethod>;

// One shared entry serves as the mark for a class not known at compile time, to be recognised by
// its address. It belongs to no registry, so its Scripter() is null.
TatClass* UndefinedClass() {
  static TatClass undefinedClass(nullptr);
  return &undefinedClass;
}

}  // namespace orv
