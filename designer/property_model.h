#pragma once
// The property model the object inspector and the IDE engine work through: the published
// properties of one object as a sorted list (TPropertyList of TProperty), each readable and
// writable as text and as typed values, with sub-properties where a property has parts (the
// properties of a contained object, the elements of a set, the type of a variant).
//
// Custom properties: RegisterCustomProperty registers, for a class (and optionally its
// descendants), a property read and written as text by two plain procedures. It adds a
// property the class does not publish, or replaces a published one in a top-level list.
//
// Headless: the model reads the platform's type information and writes nothing on screen.

#include "platform/classes/interfaces.h"
#include "platform/classes/object.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"

#include <span>
#include <utility>
#include <vector>

namespace orv {

class TPersistent;
class TComponent;
class TStrings;
class TProperty;
class TPropertyList;
struct TIdentMapEntry;

ORV_DECLARE_EXCEPTION(EPropertyException, Exception)

using TGetPropertyValue = String (*)(TPersistent* AInstance, TProperty* Prop);
using TSetPropertyValue = void (*)(TPersistent* AInstance, TProperty* Prop, const String& Value);

// One custom property registration.
class TCustomPropData : public TObject {
  ORV_CLASS(TCustomPropData, TObject)
public:
  TCustomPropData() = default;
  TClass InstanceType = nullptr;
  String PropName;
  PTypeInfo PropType = nullptr;
  // The registration also applies to classes derived from InstanceType.
  bool Descendants = false;
  TGetPropertyValue GetProc = nullptr;
  TSetPropertyValue SetProc = nullptr;
};

// The registry of custom properties, in registration order; one global instance.
class TCustomPropertiesList : public TObject {
  ORV_CLASS(TCustomPropertiesList, TObject)
public:
  TCustomPropertiesList() = default;
  ~TCustomPropertiesList() override;
  int Count() const { return int(FItems.size()); }
  TCustomPropData* Items(int Index) const { return FItems[size_t(Index)]; }
  void Add(TCustomPropData* AData) { FItems.push_back(AData); }
  // The registration that applies to the class: its own, else the nearest ancestor's that is
  // registered for descendants.
  TCustomPropData* GetPropertyData(TClass AInstanceType, const String& APropName) const;
  // The registration of exactly this class and name (without regard to case).
  TCustomPropData* FindProperty(TClass AInstanceType, const String& APropName) const;

private:
  std::vector<TCustomPropData*> FItems;
};

TCustomPropertiesList* CustomProperties();
// A second registration of the same class and name is ignored.
void RegisterCustomProperty(TClass AInstanceType, const String& APropName, PTypeInfo APropType,
                            bool ADescendants, TGetPropertyValue AGetProc,
                            TSetPropertyValue ASetProc);
bool HasCustomProperty(TClass AInstanceType, const String& APropName);

// Identifier tables of the model ({value, identifier}), looked up in table order.
std::span<const TIdentMapEntry> VariantTypeIdents();
std::span<const TIdentMapEntry> ModalResultIdents();

// One property of one object: published (a property record), custom (a registration) or an
// element the model made itself (a set's member, a variant's "Type").
class TProperty : public TObject {
  ORV_CLASS(TProperty, TObject)
public:
  // The sub-properties are built in AfterConstruction, so that a subclass's CreatePropertyList
  // takes part; TPropertyList::CreateProperty constructs through it.
  TProperty(TPropertyList* AOwner, TComponent* ARoot, TPersistent* AInstance,
            PPropInfo APropInfo, TCustomPropData* APropData);
  ~TProperty() override;
  void AfterConstruction() override;

  // ---- Information ----
  bool Emulated() const { return FPropInfo == nullptr; }
  bool Custom() const { return FPropData != nullptr; }
  TPropertyList* Owner() const { return FOwner; }
  TProperty* OwnerProperty() const;
  int Level() const;
  TComponent* Root() const { return FRoot; }
  void SetRoot(TComponent* Value) { FRoot = Value; }
  TPersistent* Instance() const { return FInstance; }
  void SetInstance(TPersistent* Value) { FInstance = Value; }
  PPropInfo PropInfo() const { return FPropInfo; }
  TCustomPropData* PropData() const { return FPropData; }
  const TTypeData* TypeData() const { return FTypeData; }
  PTypeInfo PropType() const;
  TPropGetProc GetProc() const { return FPropInfo ? FPropInfo->GetProc : nullptr; }
  TPropSetProc SetProc() const { return FPropInfo ? FPropInfo->SetProc : nullptr; }
  // The stored specifier is not the constant False (a stored function is not called).
  bool IsStored() const;
  int Index() const;
  int Default() const { return FPropInfo ? FPropInfo->Default : 0; }
  int NameIndex() const { return FPropInfo ? FPropInfo->NameIndex : 0; }
  String Name() const;
  // The names from the top-level property down, joined with "." (Font.Style).
  String FullName() const;
  String TypeName() const;
  TTypeKind TypeKind() const;
  TOrdType OrdType() const;
  int MinValue() const;
  int MaxValue() const;
  PTypeInfo BaseType() const;
  int EnumCount() const;
  PTypeInfo CompType() const;
  TFloatType FloatType() const;
  // No property type here is a short string: a string has no maximum length.
  int MaxLength() const { return 0; }
  TClass PropClassType() const;
  TClass AcceptedClassType() const;
  PTypeInfo ParentInfo() const;
  String UnitName() const;
  TMethodKind MethodKind() const;
  int ParamCount() const;
  String ResultType() const;
  // "procedure (Sender: TObject) of object;"
  String MethodDeclaration() const;
  // Interfaces: the parent interface's type, the flags, the identifier (all zeros for other
  // kinds) and the unit.
  PTypeInfo IntfParent() const;
  TIntfFlagsBase IntfFlags() const;
  TGUID GUID() const;
  String IntfUnit() const;
  int64_t MinInt64Value() const;
  int64_t MaxInt64Value() const;
  TPropertyList* Properties() const { return FProperties; }

  // Value names: set element: the Boolean name; enumeration: the value's name; else empty.
  String Names(int Value) const;
  // Enumeration: the value of a name, -1 when the type has none; else 0.
  int Values(const String& AName) const;
  TParamFlags ParamFlags(int Index) const;
  String ParamNames(int Index) const;
  String ParamTypes(int Index) const;
  // "var Key: Char"
  String Parameters(int Index) const;

  // ---- Typed values (0, nil or empty when the kind does not match; reading never raises) ----
  int64_t AsInteger() const;
  void SetAsInteger(int64_t Value);
  QChar AsChar() const;
  void SetAsChar(QChar Value);
  QChar AsWChar() const { return AsChar(); }
  void SetAsWChar(QChar Value) { SetAsChar(Value); }
  bool AsBoolean() const;
  void SetAsBoolean(bool Value);
  TObject* AsObject() const;
  void SetAsObject(TObject* Value);
  double AsFloat() const;
  void SetAsFloat(double Value);
  TDateTime AsDateTime() const { return AsFloat(); }
  void SetAsDateTime(TDateTime Value) { SetAsFloat(Value); }
  TDateTime AsDate() const;
  void SetAsDate(TDateTime Value);
  TDateTime AsTime() const;
  void SetAsTime(TDateTime Value);
  TMethod AsMethod() const;
  void SetAsMethod(const TMethod& Value);
  // The text; writing an equal text (exact comparison) changes nothing.
  String AsString() const { return GetStringValue(); }
  void SetAsString(const String& Value);
  Variant AsVariant() const;
  void SetAsVariant(const Variant& Value);
  // The object implementing the interface of an interface-typed property.
  TObject* AsInterface() const;
  void SetAsInterface(TObject* Value);

  // ---- Text ----
  virtual String DisplayValue() const;
  virtual String GetStringValue() const;
  // Every failure comes out as EPropertyException "Invalid property value. %s".
  virtual void SetStringValue(const String& Value);
  // The drop-down values; AValues is cleared first.
  virtual void ValuesList(TStrings* AValues) const;

  // ---- Operations ----
  void Assign(TProperty* Source);
  // Read and write through the custom procedures, or through the published property below.
  void SetEmulatedOn() { FPropInfo = nullptr; }
  void SetEmulatedOff();
  bool IsType(PTypeInfo ATypeInfo) const;
  bool IsCompatibleType(PTypeInfo ATypeInfo) const;
  bool IsCompatibleObject(TObject* AObject) const;
  bool IsCompatible(const TProperty* P) const { return P && P->FTypeData == FTypeData; }

  // Text and objects of class-typed properties (see the source for the rules).
  TObject* StringToObject(const String& Value) const;
  String ObjectToString(TObject* Value) const;

protected:
  virtual TPropertyList* CreatePropertyList();
  void InternalSetStringValue(const String& Value);

private:
  void AddDataFieldNames(TStrings* AValues) const;
  // The root's components that implement the property's interface, in component order.
  std::vector<TComponent*> Implementers() const;
  bool IsSetElement() const;
  bool IsVariantElement() const;
  std::pair<int, int> Range() const;
  int ElementIndex() const;
  const TParamInfo* Param(int Index) const;
  bool Readable() const;
  bool Writable() const;

  TPropertyList* FOwner;
  TComponent* FRoot;
  TPersistent* FInstance;
  PPropInfo FPropInfo;
  const TTypeData* FTypeData = nullptr;
  TPropertyList* FProperties = nullptr;
  TCustomPropData* FPropData = nullptr;
};

// The properties of one object, sorted by name.
class TPropertyList : public TObject {
  ORV_CLASS(TPropertyList, TObject)
public:
  explicit TPropertyList(TProperty* AOwner = nullptr);
  ~TPropertyList() override;

  virtual TProperty* CreateProperty(PPropInfo APropInfo, TCustomPropData* APropData);
  // Adds the elements of a set or variant property P.
  virtual void AddEmulated(TProperty* P);
  // Rebuilds the list from the instance's type information and the custom registrations.
  virtual void Update();
  virtual int Compare(TProperty* P1, TProperty* P2);
  virtual bool Filter(TProperty* P);

  int IndexOf(const TProperty* Item) const;
  // Exact (case-sensitive) name match; -1 when none.
  int IndexOfName(const String& AName) const;
  // A dotted path (Font.Name); nil for an empty path and a path ending in ".".
  TProperty* FindProperty(const String& AName) const;
  // nil outside the list.
  TProperty* Properties(int Index) const;
  int Count() const { return int(FProperties.size()); }
  int Level() const;
  TPropertyList* OwnerList() const;
  TProperty* Owner() const { return FOwner; }
  TComponent* Root() const { return FRoot; }
  void SetRoot(TComponent* Value);
  TPersistent* Instance() const { return FInstance; }
  void SetInstance(TPersistent* Value);

private:
  friend class TProperty;
  void Clear();

  TProperty* FOwner;
  std::vector<TProperty*> FProperties;
  TComponent* FRoot = nullptr;
  TPersistent* FInstance = nullptr;
};

}  // namespace orv
