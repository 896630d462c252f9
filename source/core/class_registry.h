#pragma once
// The host class registry: everything a script can reach in the host. Libraries fill it through
// DefineClass/DefineMethod/DefineProp/AddConstant, the front ends look names up in it, the emitter
// encodes registry positions into instructions and the linker binds those to machine procedures.
//
// Names match without regard to case everywhere. Classes and default instances are found by the
// first match, members by the last one, so a later definition of a member shadows an earlier one.

#include "platform/classes/object.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"
#include "source/core/machine_proc.h"
#include "source/core/script_info.h"  // TatArgumentModifier

#include <QHash>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace orv {

class TatVirtualMachine;
class TatCustomScripter;
class TatScript;
class TatScripterLibrary;
class TatClassRef;
class TatClass;
class TatClasses;
class TatProperty;
class TatMethod;
class TDefineClassOptions;

// ---------------------------------------------------------------------------------------------
// Host routines
//
// Every routine a script calls in the host (a method, a property getter or setter, a library
// routine) is a TMachineProc (machine_proc.h): a plain function plus the object it works on,
// called as Code(Data, Machine). A library writes its routines as member functions taking the
// machine and binds them with MachineProc<&Class::Method>(object):
//
//   class TatMathLibrary : public TatScripterLibrary {
//     ORV_LIBRARY_CLASS(TatMathLibrary, TatScripterLibrary)
//   public:
//     using TatScripterLibrary::TatScripterLibrary;
//     void Init() override {
//       Scripter()->DefineMethod("Max", 2, tkVariant, nullptr,
//                                MachineProc<&TatMathLibrary::MaxProc>(this), false, 0,
//                                "A: Variant; B: Variant");
//     }
//   private:
//     void MaxProc(TatVirtualMachine* AMachine) {
//       Variant a = AMachine->GetInputArg(0), b = AMachine->GetInputArg(1);
//       AMachine->ReturnOutputArg(a > b ? a : b);
//     }
//   };
//
// A class routine works the same way, with the object of the call in AMachine->CurrentObject().

// Parameterless host routines of the older definition forms are kept in the same shape: the
// thunk simply does not pass the machine on.
using TGenericProc = TMachineProc;

namespace detail {
template <class> struct TGenericProcClass;
template <class C> struct TGenericProcClass<void (C::*)()> { using Type = C; };

template <auto AMethod> void GenericProcThunk(void* AData, TatVirtualMachine*) {
  using C = typename TGenericProcClass<decltype(AMethod)>::Type;
  (static_cast<C*>(AData)->*AMethod)();
}
}  // namespace detail

// Binds a parameterless member function `void C::Name()` to an object (TGenericProc).
template <auto AMethod>
TGenericProc GenericProc(typename detail::TGenericProcClass<decltype(AMethod)>::Type* AObject) {
  return TGenericProc(&detail::GenericProcThunk<AMethod>, AObject);
}

// ---------------------------------------------------------------------------------------------
// Kinds

// Data kinds of values, members and arguments. The ordinals are the platform's type kinds, so a
// kind read from type information is taken over unchanged; tkNone marks "no value".
using TatTypeKind = TTypeKind;
inline constexpr TatTypeKind tkNone = tkUnknown;

// A registry position is encoded in 15 bits of a bound-member operand (class index shl 17 +
// member index shl 2 + kind), so no registry may hold more classes, and no class more
// properties or methods, than this.
inline constexpr int MaxRegistryIndex = 32768;

// ---------------------------------------------------------------------------------------------
// Owned item lists
//
// The registry's lists own their items; an item knows its position (the emitter encodes it) and
// deleting an item takes it out of its list. Name lookups go through a case-folded hash that
// keeps the first (classes, instances) or the last (members) item of each name.

class TatListBase;

class TatListItem : public TObject {
  ORV_CLASS(TatListItem, TObject)
public:
  TatListItem() = default;
  TatListItem(const TatListItem&) = delete;
  TatListItem& operator=(const TatListItem&) = delete;
  // Leaves the list it belongs to.
  ~TatListItem() override;

  int Index() const { return FIndex; }
  TatListBase* OwnerList() const { return FOwnerList; }

protected:
  // The derived item's name changed: the list's name index follows.
  void SetLookupName(const String& AName);

private:
  friend class TatListBase;
  TatListBase* FOwnerList = nullptr;
  int FIndex = -1;
  String FNameKey;
};

class TatListBase {
public:
  enum TLookup : uint8_t { lkFirst, lkLast };

  explicit TatListBase(TLookup ALookup) : FLookup(ALookup) {}
  TatListBase(const TatListBase&) = delete;
  TatListBase& operator=(const TatListBase&) = delete;
  virtual ~TatListBase();

  int Count() const { return static_cast<int>(FItems.size()); }
  // Changes whenever an item is added to, taken from or renamed in any list, so that a lookup
  // by name remembered under one value still holds while the value stays.
  static uint32_t Generation() { return FGeneration.load(std::memory_order_relaxed); }
  // Deletes every item, the last first. A list whose items reach it as its derived class clears
  // itself in its own destructor.
  void Clear();

protected:
  friend class TatListItem;
  // Takes ownership of AItem and appends it, indexed under AName: the name the caller is about
  // to give it, so that naming it right after costs no second indexing.
  void InsertItem(TatListItem* AItem, const String& AName = String());
  void ExtractItem(TatListItem* AItem);
  void RenameItem(TatListItem* AItem, const String& ANewKey);
  // Position of the item the name finds (first or last by the list's rule), -1 when none.
  int FindIndex(const String& AName) const;
  TatListItem* ItemAt(int AIndex) const { return FItems[static_cast<size_t>(AIndex)]; }

  static String Key(const String& AName);
  // The key AItem is indexed under, and the look-up and insertion by a key already made.
  static const String& NameKeyOf(const TatListItem* AItem) { return AItem->FNameKey; }
  int FindIndexByKey(const String& AKey) const;
  void InsertItemWithKey(TatListItem* AItem, const String& AKey);

  std::vector<TatListItem*> FItems;

private:
  void IndexName(TatListItem* AItem);
  void UnindexName(TatListItem* AItem);

  static void Changed() { FGeneration.fetch_add(1, std::memory_order_relaxed); }

  // Case-folded name -> the item a lookup of that name finds.
  QHash<String, TatListItem*> FNames;
  TLookup FLookup;
  static inline std::atomic<uint32_t> FGeneration{1};
};

template <class TItem> class TatList : public TatListBase {
public:
  using TatListBase::TatListBase;

  TItem* Items(int AIndex) const { return static_cast<TItem*>(ItemAt(AIndex)); }
  TItem* operator[](int AIndex) const { return Items(AIndex); }

  class iterator {
  public:
    explicit iterator(std::vector<TatListItem*>::const_iterator AIt) : FIt(AIt) {}
    TItem* operator*() const { return static_cast<TItem*>(*FIt); }
    iterator& operator++() { ++FIt; return *this; }
    bool operator!=(const iterator& AOther) const { return FIt != AOther.FIt; }

  private:
    std::vector<TatListItem*>::const_iterator FIt;
  };
  iterator begin() const { return iterator(FItems.begin()); }
  iterator end() const { return iterator(FItems.end()); }
};

// ---------------------------------------------------------------------------------------------
// Members

// One argument of a method: name, kind, modifier, type name and default text from the hints.
class TatDataDef {
public:
  String FName;
  TatTypeKind FDataType = tkNone;
  TatArgumentModifier FModifier = moNone;
  String FDataTypeName;
  String FDefaultValueText;

  const String& Name() const { return FName; }
  TatTypeKind DataType() const { return FDataType; }
  TatArgumentModifier Modifier() const { return FModifier; }
  const String& DataTypeName() const { return FDataTypeName; }
  const String& DefaultValueText() const { return FDefaultValueText; }
};

class TatDataDefs {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TatDataDef& Items(int AIndex) { return FItems.at(static_cast<size_t>(AIndex)); }
  const TatDataDef& Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  TatDataDef& Add(const String& AName, TatTypeKind ADataType, TatArgumentModifier AModifier);
  void Resize(int ACount) { FItems.resize(static_cast<size_t>(ACount < 0 ? 0 : ACount)); }
  void Clear() { FItems.clear(); }

private:
  std::vector<TatDataDef> FItems;
};

// How a host variable published with AddVariable is typed.
enum class THostVarType : uint8_t { None, Variant, Double, Single, String, Integer, Boolean };

// The properties or the methods of a class: appended up to the member-index limit and found by
// the last of a name.
template <class TItem> class TatMembers : public TatList<TItem> {
public:
  explicit TatMembers(TatClass* AClass) : TatList<TItem>(TatListBase::lkLast), FClass(AClass) {}
  // Items reach their list while they go.
  ~TatMembers() override { this->Clear(); }

  TatClass* atClass() const { return FClass; }
  // Appends an empty member that is about to be named AName (a definition error past the
  // member-index limit).
  TItem* Add(const String& AName = String());
  // Position of the last member of that name, -1 when none.
  int IndexOf(const String& AName) const { return this->FindIndex(AName); }
  // Appends an empty member about to take AMember's name, unless one of that name is here
  // (then nil). The key of the name comes from AMember: a class copies its ancestor's members
  // this way without folding every name again.
  TItem* AddNamedLike(const TItem& AMember);

protected:
  TItem* ByName(const String& AName) const {
    int i = IndexOf(AName);
    return i < 0 ? nullptr : this->Items(i);
  }
  // The last member of that name that is reached through the class itself.
  TItem* ClassMemberByName(const String& AName) const;

private:
  TatClass* FClass;
};

class TatProperty : public TatListItem {
  ORV_CLASS(TatProperty, TatListItem)
public:
  explicit TatProperty(TatMembers<TatProperty>* AOwner);
  ~TatProperty() override;

  TatClass* atClass() const;
  TatCustomScripter* Scripter() const { return FScripter; }

  const String& Name() const { return FName; }
  void SetName(const String& AName);
  TatTypeKind DataType() const { return FDataType; }
  const TMachineProc& Getter() const { return FGetter; }
  const TMachineProc& Setter() const { return FSetter; }
  bool Writeable() const { return FSetter.Assigned(); }
  TClass PropertyClass() const { return FPropertyClass; }
  const String& PropertyClassName() const { return FPropertyClassName; }
  PPropInfo PropInfo() const { return FPropInfo; }
  PTypeInfo PropType() const { return FPropType; }
  const Variant& Value() const { return FValue; }
  bool IsClassProp() const { return FIsClassProp; }
  // A property of instances whose getter reads no object is read through the class too.
  bool IsClassMember() const { return FIsClassProp || FReadsNoObject; }
  bool ReadsNoObject() const { return FReadsNoObject; }
  void SetReadsNoObject(bool AValue) { FReadsNoObject = AValue; }
  int IndexCount() const { return FIndexCount; }
  const String& LibContext() const { return FLibContext; }
  // The run-time type's name, else the class name string, else the published type's name.
  String PropTypeName() const;

  // Compile-time class of the value (UndefinedClass for variants and unknown classes, nil when
  // the value is no object); cached.
  TatClass* UpdateObjectInfo(TatClass*& ACurrentClass);

  void Assign(const TatProperty& ASource);

  // The fields are open to the definition code (type-information definitions, the linker);
  // libraries use the definition routines.
  String FName;
  TatTypeKind FDataType = tkNone;
  TMachineProc FGetter;
  TMachineProc FSetter;
  TClass FPropertyClass = nullptr;
  String FPropertyClassName;
  TatClass* FVirtualClass = nullptr;
  PPropInfo FPropInfo = nullptr;
  PTypeInfo FPropType = nullptr;
  Variant FValue;
  bool FIsClassProp = false;
  bool FReadsNoObject = false;
  int FIndexCount = 0;
  String FLibContext;
  // Host variable of AddVariable: its address and type.
  void* FVarAddress = nullptr;
  THostVarType FVarType = THostVarType::None;

  // Machine procedures bound to the property item itself.
  void ConstantGetter(TatVirtualMachine* AMachine);
  void VariableGetter(TatVirtualMachine* AMachine);
  void VariableSetter(TatVirtualMachine* AMachine);
  void ObjectGetter(TatVirtualMachine* AMachine);
  void PublishedGetter(TatVirtualMachine* AMachine);
  void PublishedSetter(TatVirtualMachine* AMachine);

private:
  TatCustomScripter* FScripter = nullptr;
};

class TatProperties : public TatMembers<TatProperty> {
public:
  using TatMembers::TatMembers;

  TatProperty* PropertyByName(const String& AName) const { return ByName(AName); }
  TatProperty* ClassPropertyByName(const String& AName) const { return ClassMemberByName(AName); }
  // Appends a property described by published type information.
  TatProperty* AddByRTTI(PPropInfo APropInfo);
};

class TatMethods;

class TatMethod : public TatListItem {
  ORV_CLASS(TatMethod, TatListItem)
public:
  explicit TatMethod(TatMembers<TatMethod>* AOwner);
  ~TatMethod() override;

  TatClass* atClass() const;
  TatCustomScripter* Scripter() const { return FScripter; }

  const String& Name() const { return FName; }
  void SetName(const String& AName);
  const TMachineProc& Proc() const { return FProc; }
  TatTypeKind ResultDataType() const { return FResultDataType; }
  PTypeInfo ResultType() const { return FResultType; }
  int ArgCount() const { return FArgCount; }
  void SetArgCount(int ACount);
  void* Code() const { return FCode; }
  TatDataDefs& ArgDefs() { return FArgDefs; }
  const TatDataDefs& ArgDefs() const { return FArgDefs; }
  bool IsClassMethod() const { return FIsClassMethod; }
  bool IsClassMember() const { return FIsClassMethod; }
  int32_t ByRefArgMask() const { return FByRefArgMask; }
  int DefArgCount() const { return FDefArgCount; }
  TClass ResultClass() const { return FResultClass; }
  const String& ResultClassName() const { return FResultClassName; }
  const String& LibContext() const { return FLibContext; }
  String ResultTypeName() const;
  bool ReturnsLibrary() const;

  // Marks the listed argument positions as passed by reference (bit position mod 32).
  void SetVarArgs(std::initializer_list<int> APositions);
  void SetVarArgs(const std::vector<int>& APositions);
  bool IsByRefArg(int AIndex) const;
  // "X: Integer; Y: Integer = 0" names and types the arguments and gives Y its default text.
  void UpdateParameterHints(const String& AHints);
  TatClass* UpdateObjectInfo(TatClass*& ACurrentClass);

  void Assign(const TatMethod& ASource);

  String FName;
  TMachineProc FProc;
  TatTypeKind FResultDataType = tkNone;
  PTypeInfo FResultType = nullptr;
  int FArgCount = 0;
  void* FCode = nullptr;
  TatDataDefs FArgDefs;
  bool FIsClassMethod = false;
  int32_t FByRefArgMask = 0;
  int FDefArgCount = 0;
  TClass FResultClass = nullptr;
  String FResultClassName;
  TatClass* FResultVirtualClass = nullptr;
  String FLibContext;

private:
  void ApplyVarArgs(const int* APositions, size_t ACount);

  TatCustomScripter* FScripter = nullptr;
};

class TatMethods : public TatMembers<TatMethod> {
public:
  using TatMembers::TatMembers;

  TatMethod* MethodByName(const String& AName) const { return ByName(AName); }
  TatMethod* ClassMethodByName(const String& AName) const { return ClassMemberByName(AName); }
};

// ---------------------------------------------------------------------------------------------
// Classes

class TatClass : public TatListItem {
  ORV_CLASS(TatClass, TatListItem)
public:
  // A class entry of a registry (appended by TatClasses::Add) or, with nil, one that belongs to
  // no registry (UndefinedClass).
  explicit TatClass(TatClasses* AClasses);
  ~TatClass() override;

  TatClasses* Classes() const { return FClasses; }
  TatCustomScripter* Scripter() const;

  const String& Name() const { return FName; }
  void SetName(const String& AName);
  TatProperties* Properties() const { return FProperties.get(); }
  TatMethods* Methods() const {
    if (!FDeferredMethods.empty()) DefineDeferredMethods();
    return FMethods.get();
  }
  // Runs ADefine, which defines methods on this class, only when the class's methods are first
  // looked at or added to: a library's routine table then costs nothing to a script that names
  // none of its routines. The methods come out as if defined now: in the same order and with
  // the library context of now. ADefines, when given, tells whether ADefine may define a method
  // under a lookup key (CaseFoldedKey of its name): a look-up of any other name then leaves
  // the definitions deferred. Without it, any look-up of a method runs them.
  void DeferMethods(std::function<void(TatClass*)> ADefine,
                    std::function<bool(const String&)> ADefines = nullptr);
  TClass ClassRef() const { return FClassRef; }
  void SetClassRef(TClass AClass) { FClassRef = AClass; }
  PTypeInfo RecordRef() const { return FRecordRef; }
  void SetRecordRef(PTypeInfo ATypeInfo) { FRecordRef = ATypeInfo; }
  const String& AncestorName() const { return FAncestorName; }
  // Sets the ancestor by name: defines the host parent first, joins the ancestor's descendants
  // and copies the ancestor's members in.
  void SetAncestorName(const String& AName);
  TatClass* Ancestor() const { return FAncestor; }
  const std::vector<TatClass*>& Descendants() const { return FDescendants; }
  TatProperty* DefaultProperty() const { return FDefaultProperty; }
  void SetDefaultProperty(TatProperty* AProperty) { FDefaultProperty = AProperty; }
  TatScript* BaseScript() const { return FBaseScript; }
  void SetBaseScript(TatScript* AScript) { FBaseScript = AScript; }
  TatClassRef* ImplicitClassRef() const { return FImplicitClassRef.get(); }
  bool IsImplicit() const { return FImplicitClassRef != nullptr; }
  const String& LibContext() const { return FLibContext; }
  void SetLibContext(const String& AContext) { FLibContext = AContext; }

  // Properties. Define forms skip a tkVariant property with neither getter, setter nor class
  // (they return nil); Set replaces the last property of the name, Add always appends.
  TatProperty* DefineProp(const String& AName, TatTypeKind ADataType, TMachineProc AGetter,
                          TMachineProc ASetter = {}, TClass APropertyClass = nullptr,
                          bool AIsClassProp = false, int AIndexCount = 0);
  TatProperty* DefineNewProp(const String& AName, TatTypeKind ADataType, TMachineProc AGetter,
                             TMachineProc ASetter = {}, TClass APropertyClass = nullptr,
                             bool AIsClassProp = false, int AIndexCount = 0);
  TatProperty* DefineIntegerProp(const String& AName, TMachineProc AGetter,
                                 TMachineProc ASetter = {}, bool AIsClassProp = false);
  TatProperty* DefineStringProp(const String& AName, TMachineProc AGetter,
                                TMachineProc ASetter = {}, bool AIsClassProp = false);
  TatProperty* DefineBooleanProp(const String& AName, TMachineProc AGetter,
                                 TMachineProc ASetter = {}, bool AIsClassProp = false);
  TatProperty* DefineFloatProp(const String& AName, TMachineProc AGetter,
                               TMachineProc ASetter = {}, bool AIsClassProp = false);
  TatProperty* DefineVariantProp(const String& AName, TMachineProc AGetter,
                                 TMachineProc ASetter = {}, bool AIsClassProp = false);
  TatProperty* DefineObjectProp(const String& AName, TMachineProc AGetter, TMachineProc ASetter,
                                TClass APropertyClass, bool AIsClassProp = false);
  TatProperty* SetProp(const String& AName, TatTypeKind ADataType, TGenericProc AGetter,
                       TGenericProc ASetter = {}, TClass APropertyClass = nullptr,
                       bool AIsClassProp = false, int AIndexCount = 0);
  TatProperty* AddProp(const String& AName, TatTypeKind ADataType, TGenericProc AGetter,
                       TGenericProc ASetter = {}, TClass APropertyClass = nullptr,
                       bool AIsClassProp = false, int AIndexCount = 0);
  TatProperty* AddIntegerProp(const String& AName, TGenericProc AGetter,
                              TGenericProc ASetter = {}, bool AIsClassProp = false);
  TatProperty* AddStringProp(const String& AName, TGenericProc AGetter,
                             TGenericProc ASetter = {}, bool AIsClassProp = false);
  TatProperty* AddBooleanProp(const String& AName, TGenericProc AGetter,
                              TGenericProc ASetter = {}, bool AIsClassProp = false);
  TatProperty* AddFloatProp(const String& AName, TGenericProc AGetter,
                            TGenericProc ASetter = {}, bool AIsClassProp = false);
  TatProperty* AddVariantProp(const String& AName, TGenericProc AGetter,
                              TGenericProc ASetter = {}, bool AIsClassProp = false);
  TatProperty* AddObjectProp(const String& AName, TGenericProc AGetter, TGenericProc ASetter,
                             TClass APropertyClass, bool AIsClassProp = false);

  // Methods. DefineMethod replaces the last method of the name; DefineNewMethod and AddMethod
  // always append.
  TatMethod* DefineMethod(const String& AName, int AArgCount, TatTypeKind AResultDataType,
                          TClass AResultClass, TMachineProc AProc, bool AIsClassMethod = false,
                          int ADefArgCount = 0, const String& AParameterHints = {});
  TatMethod* DefineNewMethod(const String& AName, int AArgCount, TatTypeKind AResultDataType,
                             TClass AResultClass, TMachineProc AProc,
                             bool AIsClassMethod = false, int ADefArgCount = 0);
  TatMethod* AddMethod(const String& AName, int AArgCount, TatTypeKind AResultDataType,
                       TClass AResultClass, TGenericProc AProc, bool AIsClassMethod = false,
                       int ADefArgCount = 0);
  TatMethod* AddProc(const String& AName, int AArgCount, void* ACode,
                     TatTypeKind AResultDataType, TClass AResultClass, TGenericProc AProc,
                     bool AIsClassMethod = false, int ADefArgCount = 0);
  TatMethod* SetProc(const String& AName, int AArgCount, void* ACode,
                     TatTypeKind AResultDataType, TClass AResultClass, TGenericProc AProc,
                     bool AIsClassMethod = false, int ADefArgCount = 0,
                     const String& AParameterHints = {});

  // Values.
  void AddConstant(const String& AName, const Variant& AValue);
  void AddEnumeration(PTypeInfo ATypeInfo);
  void AddVariable(const String& AName, Variant& AVar);
  void AddVariable(const String& AName, double& AVar);
  void AddVariable(const String& AName, float& AVar);
  void AddVariable(const String& AName, String& AVar);
  void AddVariable(const String& AName, int32_t& AVar);
  void AddVariable(const String& AName, bool& AVar);
  void AddObject(const String& AName, TObject* AObject);
  void AddNativeObjectProp(const String& AName, TObject* AObject);
  void RemoveProperty(const String& AName);

  // Lookups.
  TatProperty* PropertyByName(const String& AName) const;
  TatMethod* MethodByName(const String& AName) const;
  // The method of that name that takes AArgCount arguments: the class's own, else another of
  // its overloads or an ancestor's (the dialogs' Execute(ParentWnd) stands beside
  // TCommonDialog's Execute). The class's own when none takes them; nil when it has none.
  TatMethod* MethodForArgs(const String& AName, int AArgCount) const;
  TatProperty* ClassPropertyByName(const String& AName) const;
  TatMethod* ClassMethodByName(const String& AName) const;
  // This class or the first ancestor of that name, nil when none.
  TatClass* CastFromString(const String& AClassName);

  bool IsDefaultInstance() const;
  void SetImplicitElement(TatMethod* AMethod);
  void SetImplicitElement(TatProperty* AProperty);

  // Members of this class and of its ancestors' chain are taken as they are; the host class
  // decides whether definitions reach descendants.
  bool IsInternalOrLibraryClass() const;

private:
  friend class TatClasses;
  friend class TatProperties;
  friend class TatMethod;
  void SetAncestor(TatClass* AAncestor);
  void CopyAncestorMembers();
  void DefineDeferredMethods() const;
  bool DeferredMayDefine(const String& AName) const;
  void RecordLibContext(TatProperty* AProperty) const;
  void RecordLibContext(TatMethod* AMethod) const;
  TatProperty* FillProp(TatProperty* AProp, const String& AName, TatTypeKind ADataType,
                        TMachineProc AGetter, TMachineProc ASetter, TClass APropertyClass,
                        bool AIsClassProp, int AIndexCount);
  TatMethod* FillProc(TatMethod* AMethod, const String& AName, int AArgCount, void* ACode,
                      TatTypeKind AResultDataType, TClass AResultClass, TMachineProc AProc,
                      bool AIsClassMethod, int ADefArgCount);
  // Gives a stored value (constant, variable, object) to this property and to the descendants'
  // properties of that name.
  void PropagateValue(const TatProperty& ASource);
  void PropagateVarArgs(const TatMethod& ASource);
  void DefineVariable(const String& AName, void* AAddress, THostVarType AType);
  void DefineObjectValue(const String& AName, TObject* AObject);

  TatClasses* FClasses = nullptr;
  String FName;
  std::unique_ptr<TatProperties> FProperties;
  std::unique_ptr<TatMethods> FMethods;
  struct TDeferredMethods {
    std::function<void(TatClass*)> Define;
    std::function<bool(const String&)> Defines;
    String LibContext;
  };
  mutable std::vector<TDeferredMethods> FDeferredMethods;
  mutable int FDeferredLookups = 0;
  TClass FClassRef = nullptr;
  PTypeInfo FRecordRef = nullptr;
  String FAncestorName;
  TatClass* FAncestor = nullptr;
  std::vector<TatClass*> FDescendants;
  TatProperty* FDefaultProperty = nullptr;
  TatScript* FBaseScript = nullptr;
  std::unique_ptr<TatClassRef> FImplicitClassRef;
  String FLibContext;
};

class TatClasses : public TatList<TatClass> {
public:
  explicit TatClasses(TatCustomScripter* AScripter);
  ~TatClasses() override;

  TatCustomScripter* Scripter() const { return FScripter; }
  int RegLevel() const { return FRegLevel; }
  // Deletes every class; the classes' references to each other go with them.
  void Clear();

  // Appends an empty class entry (a definition error past the class-index limit).
  TatClass* Add();
  int IndexOf(const String& AName) const { return FindIndex(AName); }
  TatClass* ClassByName(const String& AName) const;

  // The plain definition: registers AClass (and its ancestor chain) under AClassName, or the
  // host class's own name when empty; a class already registered with a class reference is
  // returned unchanged.
  TatClass* DefineClass(TClass AClass, const String& AClassName = {});
  // Definition from extended type information (rtti_classes.cpp).
  TatClass* DefineClass(TClass AClass, TDefineClassOptions* AOptions,
                        const String& AClassName = {});
  // The entry of a record type (first of that name, else appended).
  TatClass* DefineRecord(PTypeInfo ATypeInfo, const String& AName = {});

  // Makes sure a class of that name (default: AClass's own) is registered with a class
  // reference; True when it had to be defined now. ACurrentClass receives the entry.
  bool TestCheckLoaded(TClass AClass, TatClass*& ACurrentClass, const String& AClassName = {});
  // The registered class for a host class under a name (default: its own), defined on demand.
  TatClass* FindOrDefine(TClass AClass, const String& AClassName = {});

  int ImplicitClassCount() const;

private:
  friend class TatClass;
  // Name of the library whose Init runs, for the entries a definition creates or finds.
  String LibraryUnderRegistration() const;

  TatCustomScripter* FScripter;
  int FRegLevel = 0;
  // While deferred methods are defined: the library context they were deferred in.
  const String* FDeferredLibContext = nullptr;
  // While the whole registry goes, a class need not clear other classes' references to it.
  bool FClearing = false;
};

// ---------------------------------------------------------------------------------------------
// Default instances: named host objects whose members scripts use without qualification.

class TatObjects;

class TatObject : public TatListItem {
  ORV_CLASS(TatObject, TatListItem)
public:
  explicit TatObject(TatObjects* AOwner);
  ~TatObject() override;

  const String& Name() const { return FName; }
  void SetName(const String& AName);
  TObject* Instance() const { return FInstance; }
  void SetInstance(TObject* AInstance) { FInstance = AInstance; }
  TatClass* atClass() const { return FatClass; }
  // Looks the class's name up in the registry; a class not registered is a definition error.
  void SetAtClass(TatClass* AClass);

  String FName;
  TObject* FInstance = nullptr;
  TatClass* FatClass = nullptr;

private:
  TatObjects* FObjects;
};

class TatObjects : public TatList<TatObject> {
public:
  explicit TatObjects(TatClasses* AClasses) : TatList(lkFirst), FClasses(AClasses) {}
  ~TatObjects() override { Clear(); }

  TatClasses* Classes() const { return FClasses; }
  // Adds a default instance; the name defaults to the library name or the instance's class
  // name, and an existing entry of that name is returned unchanged.
  TatObject* Add(TObject* AInstance, const String& AName = {}, const String& AClassName = {});
  int IndexOf(const String& AName) const { return FindIndex(AName); }
  int FindInstanceByMethodName(const String& AName, TatMethod*& AMethod) const;
  int FindInstanceByPropertyName(const String& AName, TatProperty*& AProperty) const;
  TatObject* FindInstanceByClassName(const String& AClassName) const;

private:
  TatClasses* FClasses;
};

// The object every scripter and script unit publishes its own names on: scripter-level
// constants, variables, objects and routines live on the registry class of such an object.
class TatInternalObject : public TObject {
  ORV_CLASS(TatInternalObject, TObject)
};

// The class of values whose class is not known when compiling; members on it bind late, by
// name. It belongs to no registry.
TatClass* UndefinedClass();

}  // namespace orv
