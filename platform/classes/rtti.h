#pragma once
// Extended run-time type information: typed values (TValue) and, per class or record type, its
// methods with parameters and invocation, its properties (published and public), indexed
// properties and fields. Published type information (typinfo.h) covers what the streaming and
// the inspector need; this covers what code needs that reaches members by name at run time.
//
// Declared in one source file next to the type, from member pointers:
//
//   ORV_RTTI_CLASS(TShape,
//     RttiConstructor<TShape, TComponent*>("Create", {"AOwner"}),
//     RttiMethod<&TShape::MoveBy>("MoveBy", {"DX", "DY"}),
//     RttiMethod<&TShape::Area>("Area"),
//     RttiClassMethod<&TShape::Count>("Count"),
//     RttiProperty<&TShape::Tag, &TShape::SetTag>("Tag"),
//     RttiIndexedProperty<&TShape::GetPoint, &TShape::SetPoint>("Points", {"Index"}).Default(),
//     RttiField<&TShape::FKind>("FKind", mvPrivate))
//
// Records declare their type record in a header with ORV_RECORD_TYPEINFO(TPoint) and their
// members with ORV_RTTI_RECORD(TPoint, ...). Published properties of a class are listed as its
// properties with visibility mvPublished without being declared again.

#include "platform/classes/object.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/variant.h"

#include <initializer_list>
#include <memory>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

namespace orv {

class TRttiType;

enum TMemberVisibility : uint8_t { mvPrivate, mvProtected, mvPublic, mvPublished };
using TMemberVisibilitySet = TSet<TMemberVisibility>;

// The type record of Variant values.
extern const TTypeInfo VariantTypeInfo;
constexpr PTypeInfo TypeInfoFor(std::type_identity<Variant>) { return &VariantTypeInfo; }
// The type record of class references (TClass values).
extern const TTypeInfo ClassRefTypeInfo;
constexpr PTypeInfo TypeInfoFor(std::type_identity<TClass>) { return &ClassRefTypeInfo; }

// How a record type's values are made, copied and destroyed.
struct TRecordOps {
  size_t Size = 0;
  void (*Construct)(void* AData) = nullptr;
  void (*Copy)(void* ADest, const void* ASource) = nullptr;  // ADest is constructed
  void (*Destroy)(void* AData) = nullptr;
};

// ---- Typed values --------------------------------------------------------------------------

// A value together with its type record. Records are held as copies.
class TValue {
public:
  TValue() = default;
  TValue(const TValue& AOther);
  TValue(TValue&& AOther) noexcept;
  TValue& operator=(const TValue& AOther);
  TValue& operator=(TValue&& AOther) noexcept;
  ~TValue();

  static TValue FromOrdinal(PTypeInfo AType, int64_t AValue);
  static TValue FromFloat(PTypeInfo AType, double AValue);
  static TValue FromString(PTypeInfo AType, const String& AValue);
  static TValue FromObject(TObject* AObject, PTypeInfo AType = nullptr);
  static TValue FromClass(TClass AClass);
  static TValue FromMethod(PTypeInfo AType, const TMethod& AValue);
  // A value of kind tkVariant holding AValue.
  static TValue FromVariantValue(const Variant& AValue);
  // AValue as a value of its own type: an Integer variant gives an Integer value, a string
  // variant a string value; Empty and Null give the empty value; arrays stay Variants.
  static TValue FromVariant(const Variant& AValue);
  // A copy of the record at AData (nullptr: a default-constructed record).
  static TValue FromRecord(PTypeInfo AType, const void* AData);
  template <class T> static TValue From(const T& AValue);

  PTypeInfo TypeInfo() const { return FType; }
  TTypeKind Kind() const { return FType ? FType->Kind : tkUnknown; }
  bool IsEmpty() const { return FType == nullptr; }
  bool IsObject() const { return Kind() == tkClass; }
  bool IsRecord() const { return Kind() == tkRecord; }

  // Readings; each raises EInvalidCast when the value has none.
  int64_t AsOrdinal() const;
  double AsExtended() const;
  String AsString() const;
  bool AsBoolean() const;
  TObject* AsObject() const;
  TClass AsClass() const;
  TMethod AsMethod() const;
  // The value as a Variant: numbers, Booleans, strings and Variants (objects, classes, records
  // and methods have no Variant form here and give EInvalidCast).
  Variant AsVariant() const;
  // The record data (nullptr when the value is no record).
  void* GetReferenceToRawData() { return FRecord; }
  const void* GetReferenceToRawData() const { return FRecord; }
  template <class T> T AsType() const;

  // The value as a value of AType, converted the way the platform's typed cast converts
  // (numbers, strings and Variants among each other); EInvalidCast when not possible.
  TValue Cast(PTypeInfo AType) const;

private:
  void TakeScalars(const TValue& AOther);
  void FreeRecord() noexcept;
  const TRecordOps* RecordOps() const;

  PTypeInfo FType = nullptr;
  int64_t FOrdinal = 0;
  double FFloat = 0;
  TObject* FObject = nullptr;
  TClass FClass = nullptr;
  TMethod FMethod;
  String FString;
  Variant FVariant;
  void* FRecord = nullptr;
};

// ---- Members -------------------------------------------------------------------------------

struct TRttiParameter {
  String Name;
  PTypeInfo ParamType = nullptr;
  TParamFlags Flags;
};

class TRttiMember {
public:
  virtual ~TRttiMember() = default;
  const String& Name() const { return FName; }
  TMemberVisibility Visibility() const { return FVisibility; }
  const TRttiType* Parent() const { return FParent; }

  String FName;
  TMemberVisibility FVisibility = mvPublic;
  const TRttiType* FParent = nullptr;
};

// Instance is the object (classes) or the record data (records); nil for class methods and
// constructors. Arguments of var parameters receive their new values.
using TRttiInvoker = TValue (*)(void* AInstance, TClass AClass, std::span<TValue> AArgs);

class TRttiMethod : public TRttiMember {
public:
  TMethodKind MethodKind() const { return FMethodKind; }
  bool IsConstructor() const { return FMethodKind == mkConstructor; }
  bool IsClassMethod() const {
    return FMethodKind == mkClassProcedure || FMethodKind == mkClassFunction;
  }
  bool HasExtendedInfo() const { return true; }
  const std::vector<TRttiParameter>& GetParameters() const { return FParameters; }
  PTypeInfo ReturnType() const { return FReturnType; }
  // Raises EInvalidOperation when the argument count differs from the parameter count.
  TValue Invoke(void* AInstance, TClass AClass, std::span<TValue> AArgs) const;

  TMethodKind FMethodKind = mkProcedure;
  std::vector<TRttiParameter> FParameters;
  PTypeInfo FReturnType = nullptr;
  TRttiInvoker FInvoker = nullptr;
};

class TRttiProperty : public TRttiMember {
public:
  PTypeInfo PropertyType() const { return FPropertyType; }
  bool IsReadable() const { return FGetter || (FPropInfo && FPropInfo->GetProc); }
  bool IsWritable() const { return FSetter || (FPropInfo && FPropInfo->SetProc); }
  PPropInfo PropInfo() const { return FPropInfo; }
  TValue GetValue(const void* AInstance) const;
  void SetValue(void* AInstance, const TValue& AValue) const;

  PTypeInfo FPropertyType = nullptr;
  TValue (*FGetter)(const void* AInstance) = nullptr;
  void (*FSetter)(void* AInstance, const TValue& AValue) = nullptr;
  PPropInfo FPropInfo = nullptr;  // a published property
};

class TRttiIndexedProperty : public TRttiMember {
public:
  PTypeInfo PropertyType() const { return FPropertyType; }
  bool IsReadable() const { return FReadMethod != nullptr; }
  bool IsWritable() const { return FWriteMethod != nullptr; }
  bool IsDefault() const { return FIsDefault; }
  // Read accessor: the indices; write accessor: the indices then the value.
  const TRttiMethod* ReadMethod() const { return FReadMethod.get(); }
  const TRttiMethod* WriteMethod() const { return FWriteMethod.get(); }
  TValue GetValue(void* AInstance, std::span<TValue> AIndices) const;
  void SetValue(void* AInstance, std::span<TValue> AIndices, const TValue& AValue) const;

  PTypeInfo FPropertyType = nullptr;
  std::unique_ptr<TRttiMethod> FReadMethod;
  std::unique_ptr<TRttiMethod> FWriteMethod;
  bool FIsDefault = false;
};

class TRttiField : public TRttiMember {
public:
  PTypeInfo FieldType() const { return FFieldType; }
  TValue GetValue(const void* AInstance) const { return FGetter(AInstance); }
  void SetValue(void* AInstance, const TValue& AValue) const { FSetter(AInstance, AValue); }

  PTypeInfo FFieldType = nullptr;
  TValue (*FGetter)(const void* AInstance) = nullptr;
  void (*FSetter)(void* AInstance, const TValue& AValue) = nullptr;
};

// ---- Types ---------------------------------------------------------------------------------

class TRttiType {
public:
  explicit TRttiType(PTypeInfo AHandle) : FHandle(AHandle) {}
  TRttiType(const TRttiType&) = delete;
  TRttiType& operator=(const TRttiType&) = delete;

  PTypeInfo Handle() const { return FHandle; }
  String Name() const;
  TTypeKind TypeKind() const { return FHandle->Kind; }
  bool IsRecord() const { return TypeKind() == tkRecord; }
  // The class of a class type; nil otherwise.
  TClass MetaclassType() const { return TypeKind() == tkClass ? FHandle->Data.ClassType : nullptr; }
  // The parent class's type (classes only).
  const TRttiType* BaseType() const;
  const TRecordOps* RecordOps() const { return FRecordOps; }

  // Members declared by this type itself, in declaration order.
  std::vector<const TRttiMethod*> GetDeclaredMethods() const;
  std::vector<const TRttiProperty*> GetDeclaredProperties() const;
  std::vector<const TRttiIndexedProperty*> GetDeclaredIndexedProperties() const;
  std::vector<const TRttiField*> GetDeclaredFields() const;
  // This type's members, then its ancestors' (nearest first).
  std::vector<const TRttiMethod*> GetMethods() const;
  std::vector<const TRttiMethod*> GetMethods(const String& AName) const;
  std::vector<const TRttiField*> GetFields() const;
  // Lookups by name without regard to case, this type first, then the ancestors.
  const TRttiMethod* GetMethod(const String& AName) const;
  const TRttiProperty* GetProperty(const String& AName) const;
  const TRttiIndexedProperty* GetIndexedProperty(const String& AName) const;
  const TRttiField* GetField(const String& AName) const;

  // Filled by the declarations.
  void AddMember(std::shared_ptr<TRttiMember> AMember);
  void SetRecordOps(const TRecordOps* AOps) { FRecordOps = AOps; }

private:
  void EnsurePublished() const;

  PTypeInfo FHandle;
  const TRecordOps* FRecordOps = nullptr;
  std::vector<std::shared_ptr<TRttiMember>> FMembers;
  mutable std::vector<std::shared_ptr<TRttiMember>> FPublished;
  mutable bool FPublishedDone = false;
};

// The extended type of a type record or a class: the declared one, else one that lists only
// the published properties (classes) or nothing. Nil for a nil type.
const TRttiType* GetRttiType(PTypeInfo AType);
const TRttiType* GetRttiType(TClass AClass);
// The type of that name among the declared ones (qualified names not supported); nil when none.
const TRttiType* FindRttiType(const String& AName);

// ---- Declaring extended information --------------------------------------------------------

namespace detail {

template <class V> struct IsRecordValue {
  static constexpr bool value = std::is_class_v<V> && !std::is_same_v<V, String> &&
                                !std::is_same_v<V, Variant> && !std::is_same_v<V, QChar> &&
                                !std::is_same_v<V, orv::Currency> && !IsTSet<V>::value &&
                                !std::is_base_of_v<TMethod, V>;
};

template <class T> struct ParamTraits {
  using Value = std::remove_cvref_t<T>;
  static constexpr bool IsVar =
      std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>;
  static constexpr bool IsConst =
      std::is_lvalue_reference_v<T> && std::is_const_v<std::remove_reference_t<T>>;
};

template <class... A>
std::vector<TRttiParameter> MakeParameters(std::initializer_list<const char*> ANames) {
  std::vector<TRttiParameter> params;
  const char* const* name = ANames.begin();
  [[maybe_unused]] auto add = [&](PTypeInfo type, bool isVar, bool isConst) {
    TRttiParameter p;
    p.Name = name != ANames.end() ? String::fromLatin1(*name++) : String();
    p.ParamType = type;
    if (isVar) p.Flags.Include(pfVar);
    if (isConst) p.Flags.Include(pfConst);
    params.push_back(p);
  };
  (add(TypeInfo<typename ParamTraits<A>::Value>(), ParamTraits<A>::IsVar, ParamTraits<A>::IsConst), ...);
  return params;
}

template <bool AIsVar, class V> void WriteBack(TValue& AArg, const V& AValue) {
  if constexpr (AIsVar) AArg = TValue::From<V>(AValue);
}

// Calls F with the arguments converted to the parameter types and writes var parameters back.
template <class R, class... A, class F, size_t... I>
TValue CallConverted(F&& AFunction, [[maybe_unused]] std::span<TValue> AArgs,
                     std::index_sequence<I...>) {
  std::tuple<typename ParamTraits<A>::Value...> values{
      AArgs[I].template AsType<typename ParamTraits<A>::Value>()...};
  TValue result;
  if constexpr (std::is_void_v<R>)
    AFunction(std::get<I>(values)...);
  else
    result = TValue::From<std::remove_cvref_t<R>>(AFunction(std::get<I>(values)...));
  (WriteBack<ParamTraits<A>::IsVar>(AArgs[I], std::get<I>(values)), ...);
  return result;
}

template <auto M> struct MethodInfo;
#define ORV_RTTI_METHOD_INFO(Qual)                                                             \
  template <class C, class R, class... A, R (C::*M)(A...) Qual>                                \
  struct MethodInfo<M> {                                                                       \
    using Class = C;                                                                           \
    using Result = R;                                                                          \
    /* The closure keeps the untyped pointer: a class of an anonymous namespace would */       \
    /* otherwise type a field of a closure that this header defines. */                        \
    static TValue Invoke(void* AInstance, TClass, std::span<TValue> AArgs) {                   \
      return CallConverted<R, A...>([AInstance](auto&&... args) -> R {                         \
        return (static_cast<C*>(AInstance)->*M)(args...);                                      \
      }, AArgs, std::index_sequence_for<A...>{});                                              \
    }                                                                                          \
    static std::vector<TRttiParameter> Params(std::initializer_list<const char*> ANames) {     \
      return MakeParameters<A...>(ANames);                                                     \
    }                                                                                          \
  };
ORV_RTTI_METHOD_INFO()
ORV_RTTI_METHOD_INFO(const)
#undef ORV_RTTI_METHOD_INFO

template <auto F> struct FunctionInfo;
template <class R, class... A, R (*F)(A...)>
struct FunctionInfo<F> {
  using Result = R;
  static TValue Invoke(void*, TClass, std::span<TValue> AArgs) {
    return CallConverted<R, A...>([](auto&&... args) -> R { return F(args...); }, AArgs,
                                  std::index_sequence_for<A...>{});
  }
  static std::vector<TRttiParameter> Params(std::initializer_list<const char*> ANames) {
    return MakeParameters<A...>(ANames);
  }
};

template <class C, class... A>
TValue ConstructInvoke(void*, TClass AClass, std::span<TValue> AArgs) {
  // A class reference of a descendant makes the descendant when it has the same constructor.
  (void)AClass;
  return CallConverted<C*, A...>([](auto&&... args) -> C* { return Construct<C, A...>(args...); },
                                 AArgs, std::index_sequence_for<A...>{});
}

template <auto Member> struct DataMemberInfo;
template <class C, class V, V C::*Member>
struct DataMemberInfo<Member> {
  using Class = C;
  using Value = V;
  static TValue Get(const void* AInstance) {
    return TValue::From<V>(static_cast<const C*>(AInstance)->*Member);
  }
  static void Set(void* AInstance, const TValue& AValue) {
    static_cast<C*>(AInstance)->*Member = AValue.AsType<V>();
  }
};

PTypeInfo ResultTypeInfoOf(std::type_identity<void>);
template <class R> PTypeInfo ResultTypeInfoOf(std::type_identity<R>) {
  return TypeInfo<std::remove_cvref_t<R>>();
}

}  // namespace detail

// A member declaration, turned into the member by the type's registration.
struct TRttiDecl {
  std::shared_ptr<TRttiMember> Member;
  TRttiDecl& Default() {
    if (auto* p = dynamic_cast<TRttiIndexedProperty*>(Member.get())) p->FIsDefault = true;
    return *this;
  }
  TRttiDecl& Visibility(TMemberVisibility AVisibility) {
    Member->FVisibility = AVisibility;
    return *this;
  }
};

// An instance method (or a const one).
template <auto M>
TRttiDecl RttiMethod(const char* AName, std::initializer_list<const char*> AParams = {},
                     TMemberVisibility AVisibility = mvPublic) {
  using Info = detail::MethodInfo<M>;
  auto method = std::make_shared<TRttiMethod>();
  method->FName = String::fromLatin1(AName);
  method->FVisibility = AVisibility;
  method->FParameters = Info::Params(AParams);
  method->FReturnType = detail::ResultTypeInfoOf(std::type_identity<typename Info::Result>{});
  method->FMethodKind = method->FReturnType ? mkFunction : mkProcedure;
  method->FInvoker = &Info::Invoke;
  return TRttiDecl{method};
}

// A class method: a static member function (or any function) called on the class.
template <auto F>
TRttiDecl RttiClassMethod(const char* AName, std::initializer_list<const char*> AParams = {},
                          TMemberVisibility AVisibility = mvPublic) {
  using Info = detail::FunctionInfo<F>;
  auto method = std::make_shared<TRttiMethod>();
  method->FName = String::fromLatin1(AName);
  method->FVisibility = AVisibility;
  method->FParameters = Info::Params(AParams);
  method->FReturnType = detail::ResultTypeInfoOf(std::type_identity<typename Info::Result>{});
  method->FMethodKind = method->FReturnType ? mkClassFunction : mkClassProcedure;
  method->FInvoker = &Info::Invoke;
  return TRttiDecl{method};
}

// A constructor of C taking A...; its result is the new object.
template <class C, class... A>
TRttiDecl RttiConstructor(const char* AName, std::initializer_list<const char*> AParams = {},
                          TMemberVisibility AVisibility = mvPublic) {
  auto method = std::make_shared<TRttiMethod>();
  method->FName = String::fromLatin1(AName);
  method->FVisibility = AVisibility;
  method->FParameters = detail::MakeParameters<A...>(AParams);
  method->FReturnType = TypeInfo<C*>();
  method->FMethodKind = mkConstructor;
  method->FInvoker = &detail::ConstructInvoke<C, A...>;
  return TRttiDecl{method};
}

// A property read through Getter (a member function or field) and written through Setter (a
// member function, a field, or nullptr for a read-only property).
template <auto Getter, auto Setter>
TRttiDecl RttiProperty(const char* AName, TMemberVisibility AVisibility = mvPublic) {
  using V = typename detail::PropValue<Getter, Setter>::Type;
  auto prop = std::make_shared<TRttiProperty>();
  prop->FName = String::fromLatin1(AName);
  prop->FVisibility = AVisibility;
  prop->FPropertyType = TypeInfo<V>();
  if constexpr (!std::is_same_v<decltype(Getter), std::nullptr_t>) {
    prop->FGetter = [](const void* AInstance) -> TValue {
      using C = typename detail::MemberTraits<decltype(Getter)>::Class;
      return TValue::From<V>(detail::ReadMember<Getter>(static_cast<const C*>(AInstance), 0));
    };
  }
  if constexpr (!std::is_same_v<decltype(Setter), std::nullptr_t>) {
    prop->FSetter = [](void* AInstance, const TValue& AValue) {
      using Tr = detail::MemberTraits<decltype(Setter)>;
      auto* self = static_cast<typename Tr::Class*>(AInstance);
      if constexpr (Tr::IsData)
        self->*Setter = AValue.AsType<V>();
      else
        (self->*Setter)(AValue.AsType<V>());
    };
  }
  return TRttiDecl{prop};
}

// An indexed property: Getter takes the indices, Setter the indices and then the value.
template <auto Getter, auto Setter>
TRttiDecl RttiIndexedProperty(const char* AName, std::initializer_list<const char*> AIndexNames,
                              TMemberVisibility AVisibility = mvPublic) {
  auto prop = std::make_shared<TRttiIndexedProperty>();
  prop->FName = String::fromLatin1(AName);
  prop->FVisibility = AVisibility;
  if constexpr (!std::is_same_v<decltype(Getter), std::nullptr_t>) {
    using Info = detail::MethodInfo<Getter>;
    prop->FReadMethod = std::make_unique<TRttiMethod>();
    prop->FReadMethod->FName = QStringLiteral("Get") + prop->FName;
    prop->FReadMethod->FParameters = Info::Params(AIndexNames);
    prop->FReadMethod->FReturnType = TypeInfo<std::remove_cvref_t<typename Info::Result>>();
    prop->FReadMethod->FMethodKind = mkFunction;
    prop->FReadMethod->FInvoker = &Info::Invoke;
    prop->FPropertyType = prop->FReadMethod->FReturnType;
  }
  if constexpr (!std::is_same_v<decltype(Setter), std::nullptr_t>) {
    using Info = detail::MethodInfo<Setter>;
    prop->FWriteMethod = std::make_unique<TRttiMethod>();
    prop->FWriteMethod->FName = QStringLiteral("Set") + prop->FName;
    std::vector<const char*> names(AIndexNames);
    names.push_back("Value");
    prop->FWriteMethod->FParameters = Info::Params({});
    for (size_t i = 0; i < prop->FWriteMethod->FParameters.size() && i < names.size(); ++i)
      prop->FWriteMethod->FParameters[i].Name = String::fromLatin1(names[i]);
    prop->FWriteMethod->FMethodKind = mkProcedure;
    prop->FWriteMethod->FInvoker = &Info::Invoke;
    if (!prop->FPropertyType && !prop->FWriteMethod->FParameters.empty())
      prop->FPropertyType = prop->FWriteMethod->FParameters.back().ParamType;
  }
  return TRttiDecl{prop};
}

// A field (a data member).
template <auto Member>
TRttiDecl RttiField(const char* AName, TMemberVisibility AVisibility = mvPublic) {
  using Info = detail::DataMemberInfo<Member>;
  auto field = std::make_shared<TRttiField>();
  field->FName = String::fromLatin1(AName);
  field->FVisibility = AVisibility;
  field->FFieldType = TypeInfo<typename Info::Value>();
  field->FGetter = &Info::Get;
  field->FSetter = &Info::Set;
  return TRttiDecl{field};
}

// Registers a type's extended information; run once per type from a static object.
void RegisterRttiType(PTypeInfo AType, const TRecordOps* AOps, std::vector<TRttiDecl> ADecls);

template <class R> const TRecordOps* RecordOpsOf() {
  static const TRecordOps ops{
      sizeof(R), [](void* AData) { new (AData) R(); },
      [](void* ADest, const void* ASource) { new (ADest) R(*static_cast<const R*>(ASource)); },
      [](void* AData) { static_cast<R*>(AData)->~R(); }};
  return &ops;
}

// In a header, after the record: its type record.
#define ORV_RECORD_TYPEINFO(Name)                                                              \
  inline constexpr ::orv::TTypeInfo Name##_OrvTypeInfo{::orv::tkRecord, #Name, {}};           \
  constexpr ::orv::PTypeInfo TypeInfoFor(std::type_identity<Name>) { return &Name##_OrvTypeInfo; }

// In one source file: the extended information of a class (ORV_CLASS) or of a record.
#define ORV_RTTI_CLASS(Class, ...)                                                             \
  static const bool Class##_OrvRttiRegistered = [] {                                           \
    using OrvSelf [[maybe_unused]] = Class;                                                    \
    ::orv::RegisterRttiType(Class::StaticClass()->ClassInfo(), nullptr, {__VA_ARGS__});        \
    return true;                                                                               \
  }();
#define ORV_RTTI_RECORD(Name, ...)                                                             \
  static const bool Name##_OrvRttiRegistered = [] {                                            \
    ::orv::RegisterRttiType(::orv::TypeInfo<Name>(), ::orv::RecordOpsOf<Name>(), {__VA_ARGS__}); \
    return true;                                                                               \
  }();

// ---- TValue construction and reading of C++ types ------------------------------------------

namespace detail {
[[noreturn]] void RaiseValueCast(PTypeInfo AFrom, PTypeInfo ATo);
}

template <class T> TValue TValue::From(const T& AValue) {
  using V = std::remove_cvref_t<T>;
  PTypeInfo type = orv::TypeInfo<V>();
  if constexpr (std::is_same_v<V, bool>) {
    return FromOrdinal(type, AValue ? 1 : 0);
  } else if constexpr (std::is_same_v<V, Variant>) {
    return FromVariantValue(AValue);
  } else if constexpr (std::is_same_v<V, String>) {
    return FromString(type, AValue);
  } else if constexpr (std::is_same_v<V, TClass>) {
    return FromClass(AValue);
  } else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<TObject, std::remove_pointer_t<V>>) {
    return FromObject(const_cast<TObject*>(static_cast<const TObject*>(AValue)), type);
  } else if constexpr (std::is_base_of_v<TMethod, V>) {
    return FromMethod(type, AValue);
  } else if constexpr (detail::SlotTraits<V>::Ordinal) {
    return FromOrdinal(type, detail::ToSlot<V>(AValue));
  } else if constexpr (detail::SlotTraits<V>::Float) {
    return FromFloat(type, detail::ToSlot<V>(AValue));
  } else {
    static_assert(detail::IsRecordValue<V>::value, "no typed value for this type");
    return FromRecord(type, &AValue);
  }
}

template <class T> T TValue::AsType() const {
  using V = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<V, bool>) {
    return AsBoolean();
  } else if constexpr (std::is_same_v<V, Variant>) {
    return AsVariant();
  } else if constexpr (std::is_same_v<V, String>) {
    return AsString();
  } else if constexpr (std::is_same_v<V, TClass>) {
    return AsClass();
  } else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<TObject, std::remove_pointer_t<V>>) {
    TObject* object = AsObject();
    return detail::FromSlot<V>(&object);
  } else if constexpr (std::is_base_of_v<TMethod, V>) {
    return V(AsMethod());
  } else if constexpr (detail::SlotTraits<V>::Ordinal) {
    int64_t value = AsOrdinal();
    return detail::FromSlot<V>(&value);
  } else if constexpr (detail::SlotTraits<V>::Float) {
    double value = AsExtended();
    return detail::FromSlot<V>(&value);
  } else {
    static_assert(detail::IsRecordValue<V>::value, "no typed value for this type");
    PTypeInfo type = orv::TypeInfo<V>();
    if (FType != type || !FRecord) detail::RaiseValueCast(FType, type);
    return *static_cast<const V*>(FRecord);
  }
}

}  // namespace orv
