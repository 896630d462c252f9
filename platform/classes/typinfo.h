#pragma once
// Published type information: type records for the kinds the platform knows (ordinals with the
// platform's numbering), property records with type-erased accessors, published methods and
// fields, and the accessor family (GetOrdProp, GetStrProp, ...).
//
// Type records are plain aggregates declared next to the type they describe:
//   - enumerations with ORV_ENUM / ORV_ENUM_TYPEINFO,
//   - sets (TSet<E>) with ORV_SET_TYPEINFO,
//   - event (method) types with ORV_EVENT / ORV_IMPLEMENT_EVENT,
//   - classes get theirs from ORV_CLASS / ORV_IMPLEMENT_CLASS (object.h).
// Properties are declared in the class's published table (ORV_PROPERTY ... in object.h); their
// accessors are generated from member pointers, so no code generator is needed.

#include "platform/rtl/types.h"

#include <array>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace orv {

class TObject;
class TMetaClass;
using TClass = const TMetaClass*;

// ---- Sets ----------------------------------------------------------------------------------

// A set of up to 64 members of an enumeration (the published ones have at most 32).
template <class E>
class TSet {
public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> members) {
    for (E e : members) FBits |= Bit(e);
  }
  static constexpr TSet FromBits(uint64_t bits) { TSet s; s.FBits = bits; return s; }
  constexpr uint64_t Bits() const { return FBits; }

  constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TSet& Include(E e) { FBits |= Bit(e); return *this; }
  constexpr TSet& Exclude(E e) { FBits &= ~Bit(e); return *this; }
  constexpr TSet& operator+=(TSet o) { FBits |= o.FBits; return *this; }
  constexpr TSet& operator-=(TSet o) { FBits &= ~o.FBits; return *this; }
  constexpr TSet& operator*=(TSet o) { FBits &= o.FBits; return *this; }
  friend constexpr TSet operator+(TSet a, TSet b) { return a += b; }
  friend constexpr TSet operator-(TSet a, TSet b) { return a -= b; }
  friend constexpr TSet operator*(TSet a, TSet b) { return a *= b; }
  friend constexpr bool operator==(TSet a, TSet b) { return a.FBits == b.FBits; }
  // a <= b: every member of a is in b.
  friend constexpr bool operator<=(TSet a, TSet b) { return (a.FBits & ~b.FBits) == 0; }

private:
  static constexpr uint64_t Bit(E e) { return uint64_t(1) << unsigned(e); }
  uint64_t FBits = 0;
};

// ---- Type kinds and records ----------------------------------------------------------------

enum TTypeKind : uint8_t {
  tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod,
  tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, tkDynArray,
  tkUString, tkClassRef, tkPointer, tkProcedure
};
using TTypeKinds = TSet<TTypeKind>;

inline constexpr TTypeKinds tkAny = TTypeKinds::FromBits((uint64_t(1) << (tkProcedure + 1)) - 1);
inline constexpr TTypeKinds tkMethods = {tkMethod};
inline constexpr TTypeKinds tkProperties = tkAny - tkMethods - TTypeKinds{tkUnknown};
inline constexpr TTypeKinds tkOrdinals = {tkInteger, tkChar, tkEnumeration, tkSet, tkWChar,
                                          tkInt64};
inline constexpr TTypeKinds tkStrings = {tkString, tkLString, tkWString, tkUString};

enum TOrdType : uint8_t { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
enum TFloatType : uint8_t { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };
enum TMethodKind : uint8_t {
  mkProcedure, mkFunction, mkConstructor, mkDestructor, mkClassProcedure, mkClassFunction,
  mkClassConstructor, mkClassDestructor, mkOperatorOverload, mkSafeProcedure, mkSafeFunction
};
enum TParamFlag : uint8_t { pfVar, pfConst, pfArray, pfAddress, pfReference, pfOut, pfResult };
using TParamFlags = TSet<TParamFlag>;

struct TTypeInfo;
using PTypeInfo = const TTypeInfo*;

// A method pointer: code plus object (see TEvent in object.h for calling and binding).
using TMethodCode = void (*)();
struct TMethod {
  TMethodCode Code = nullptr;
  TObject* Data = nullptr;
  friend bool operator==(const TMethod&, const TMethod&) = default;
};

// One parameter of a method (event) type.
struct TParamInfo {
  TParamFlags Flags;
  const char* Name = nullptr;
  const char* TypeName = nullptr;
  PTypeInfo Type = nullptr;
};

// Kind-specific part of a type record. One aggregate for every kind; only the fields of the
// record's kind are meaningful.
struct TTypeData {
  // The small fields lie together: every class, enumeration and event type has a record, and
  // the loader copies them all at start.
  // Ordinals (integers, characters, enumerations).
  TOrdType OrdType = otSLong;
  // Sets: the size in bytes (1, 2 or 4).
  uint8_t SetSize = 0;
  // Floats.
  TFloatType FloatType = ftDouble;
  // Method types: the kind and the number of parameters.
  TMethodKind MethodKind = mkProcedure;
  uint8_t ParamCount = 0;
  // Ordinals.
  int32_t MinValue = 0;
  int32_t MaxValue = 0;
  // Enumerations: the base type (nullptr: the type itself) and MaxValue - MinValue + 1 names.
  PTypeInfo BaseType = nullptr;
  const std::string_view* EnumNames = nullptr;
  // Sets: the member type.
  PTypeInfo CompType = nullptr;
  // 64-bit integers.
  int64_t MinInt64Value = 0;
  int64_t MaxInt64Value = 0;
  // Classes.
  TClass ClassType = nullptr;
  PTypeInfo ParentInfo = nullptr;
  const char* UnitName = nullptr;
  // Method types: parameters (left to right) and, for functions, the result.
  const TParamInfo* Params = nullptr;
  const char* ResultTypeName = nullptr;
  PTypeInfo ResultType = nullptr;
  // Arrays: the element type.
  PTypeInfo ElType = nullptr;
};

struct TTypeInfo {
  TTypeKind Kind = tkUnknown;
  const char* Name = nullptr;
  TTypeData Data;
};

inline const TTypeData* GetTypeData(PTypeInfo info) { return &info->Data; }
String TypeInfoName(PTypeInfo info);
// The enumeration's base type: the type itself unless it is a subrange of another.
PTypeInfo GetEnumBaseType(PTypeInfo info);
// Name of an ordinal value: the enumeration's value name, the number for integer types; empty
// when the value is outside an enumeration.
String GetEnumName(PTypeInfo info, int value);
// Ordinal of a value name, without regard to case; -1 when the enumeration has no such name.
// For integer types the text is read as a number (-1 when it is not one).
int GetEnumValue(PTypeInfo info, const String& name);
int GetEnumNameCount(PTypeInfo info);
// The set as its members' names ("a,b"; with brackets "[a,b]") and back. StringToSet accepts
// blanks and optional brackets and raises EPropertyConvertError on an unknown name.
String SetToString(PTypeInfo setInfo, int64_t value, bool brackets = false);
int64_t StringToSet(PTypeInfo setInfo, const String& value);

// ---- Property records ----------------------------------------------------------------------

inline constexpr int32_t NoDefault = INT32_MIN;
inline constexpr int32_t NoIndex = INT32_MIN;

struct TPropInfo;

// Accessors work on a value slot whose C++ type follows the property's kind: int64_t for the
// ordinal kinds (tkInteger, tkChar, tkEnumeration, tkSet, tkWChar, tkInt64), double for tkFloat,
// String for the string kinds, TObject* for tkClass, TMethod for tkMethod, Variant for
// tkVariant, and the property's own C++ type for any other kind.
using TPropGetProc = void (*)(const TObject* instance, const TPropInfo* info, void* value);
using TPropSetProc = void (*)(TObject* instance, const TPropInfo* info, const void* value);
using TPropStoredProc = bool (*)(const TObject* instance);

struct TPropInfo {
  PTypeInfo PropType = nullptr;
  TPropGetProc GetProc = nullptr;
  TPropSetProc SetProc = nullptr;
  // When StoredProc is nullptr, StoredValue says whether the property is stored.
  TPropStoredProc StoredProc = nullptr;
  bool StoredValue = true;
  int32_t Index = NoIndex;
  int32_t Default = NoDefault;
  // Position in the declaring class's property list (ancestors' properties first). Filled when
  // the class's property list is first built.
  mutable int16_t NameIndex = -1;
  const char* Name = nullptr;
};
using PPropInfo = const TPropInfo*;
using TPropList = std::vector<PPropInfo>;

// A published method: its name and the code of a handler that takes the object as first
// argument. The table keeps the function that gives the code: the cast to TMethodCode is not
// allowed in a constant, and the tables are constants.
struct TMethodEntry {
  const char* Name = nullptr;
  TMethodCode (*GetCode)() = nullptr;
  TMethodCode Code() const { return GetCode ? GetCode() : nullptr; }
};

// A published field holding a component (forms keep their child components in these).
struct TFieldEntry {
  const char* Name = nullptr;
  TClass FieldClass = nullptr;
  TObject* (*Get)(const TObject* instance) = nullptr;
  void (*Set)(TObject* instance, TObject* value) = nullptr;
};

enum class TPublishedKind : uint8_t { pkNone, pkProperty, pkMethod, pkField };

// One entry of a class's published table; Kind says which of Prop, Method and Field it holds.
// The tables are constant data, relocated and copied by the loader at every start, so an entry
// holds only its own kind.
struct TPublishedMember {
  constexpr TPublishedMember() : Method{} {}
  constexpr TPublishedMember(const TPropInfo& prop)
      : Kind(TPublishedKind::pkProperty), Prop(prop) {}
  constexpr TPublishedMember(const TMethodEntry& method)
      : Kind(TPublishedKind::pkMethod), Method(method) {}
  constexpr TPublishedMember(const TFieldEntry& field)
      : Kind(TPublishedKind::pkField), Field(field) {}

  TPublishedKind Kind = TPublishedKind::pkNone;
  union {
    TPropInfo Prop;
    TMethodEntry Method;
    TFieldEntry Field;
  };
};

String PropName(PPropInfo info);
inline TTypeKind PropKind(PPropInfo info) { return info->PropType->Kind; }
inline bool IsReadable(PPropInfo info) { return info->GetProc != nullptr; }
inline bool IsWriteable(PPropInfo info) { return info->SetProc != nullptr; }

// Lookups by name, without regard to case; nullptr when there is none.
PPropInfo GetPropInfo(TClass cls, const String& name);
PPropInfo GetPropInfo(const TObject* instance, const String& name);
PPropInfo GetPropInfo(PTypeInfo classInfo, const String& name);
// The same, raising EPropertyError "Property %s does not exist" when there is none.
PPropInfo FindPropInfo(const TObject* instance, const String& name);

// Published properties of a class (inherited ones included; a redeclared property takes its
// ancestor's place): in declaration order, or filtered by kind and sorted by name.
const TPropList& GetPropInfos(TClass cls);
TPropList GetPropList(TClass cls, TTypeKinds filter = tkAny, bool sorted = true);
TPropList GetPropList(const TObject* instance, TTypeKinds filter = tkAny, bool sorted = true);
int GetPropCount(TClass cls);

bool IsPublishedProp(TClass cls, const String& name);
bool IsPublishedProp(const TObject* instance, const String& name);
bool IsStoredProp(const TObject* instance, PPropInfo info);
TTypeKind PropType(const TObject* instance, const String& name);
bool PropIsType(const TObject* instance, const String& name, TTypeKind kind);

// Accessors. Each raises EPropertyError when the property is of another kind family, not
// readable ("Property %s is write-only"...) or not writable.
int64_t GetOrdProp(const TObject* instance, PPropInfo info);
void SetOrdProp(TObject* instance, PPropInfo info, int64_t value);
int64_t GetInt64Prop(const TObject* instance, PPropInfo info);
void SetInt64Prop(TObject* instance, PPropInfo info, int64_t value);
String GetEnumProp(const TObject* instance, PPropInfo info);
void SetEnumProp(TObject* instance, PPropInfo info, const String& value);
String GetSetProp(const TObject* instance, PPropInfo info, bool brackets = false);
void SetSetProp(TObject* instance, PPropInfo info, const String& value);
double GetFloatProp(const TObject* instance, PPropInfo info);
void SetFloatProp(TObject* instance, PPropInfo info, double value);
String GetStrProp(const TObject* instance, PPropInfo info);
void SetStrProp(TObject* instance, PPropInfo info, const String& value);
// minClass: nullptr when the object is not of that class.
TObject* GetObjectProp(const TObject* instance, PPropInfo info, TClass minClass = nullptr);
// Raises EInvalidCast when the value is not of the property's class.
void SetObjectProp(TObject* instance, PPropInfo info, TObject* value);
TClass GetObjectPropClass(PPropInfo info);
TMethod GetMethodProp(const TObject* instance, PPropInfo info);
void SetMethodProp(TObject* instance, PPropInfo info, const TMethod& value);
// Raw slot access for any kind (see TPropGetProc for the slot types).
void GetPropSlot(const TObject* instance, PPropInfo info, void* slot);
void SetPropSlot(TObject* instance, PPropInfo info, const void* slot);

// By-name forms (EPropertyError when the property does not exist).
int64_t GetOrdProp(const TObject* instance, const String& name);
void SetOrdProp(TObject* instance, const String& name, int64_t value);
String GetStrProp(const TObject* instance, const String& name);
void SetStrProp(TObject* instance, const String& name, const String& value);
double GetFloatProp(const TObject* instance, const String& name);
void SetFloatProp(TObject* instance, const String& name, double value);
TObject* GetObjectProp(const TObject* instance, const String& name);
void SetObjectProp(TObject* instance, const String& name, TObject* value);
String GetEnumProp(const TObject* instance, const String& name);
void SetEnumProp(TObject* instance, const String& name, const String& value);
String GetSetProp(const TObject* instance, const String& name, bool brackets = false);
void SetSetProp(TObject* instance, const String& name, const String& value);

// ---- Type records of the built-in types ----------------------------------------------------

// TypeInfo<T>() gives the type record of a C++ type. Built-in types are below; enumerations,
// sets, event types and classes provide theirs through TypeInfoFor overloads found by
// argument-dependent lookup (the macros declare them).
namespace typeinfo {
extern const TTypeInfo ShortInt, SmallInt, Integer, Byte, Word, Cardinal, Int64, UInt64, Boolean,
    WideChar, AnsiChar, Single, Double, Extended, Currency, TDateTime, TDate, TTime, String,
    AnsiString, WideString, Pointer;
}  // namespace typeinfo

constexpr PTypeInfo TypeInfoFor(std::type_identity<int8_t>) { return &typeinfo::ShortInt; }
constexpr PTypeInfo TypeInfoFor(std::type_identity<int16_t>) { return &typeinfo::SmallInt; }
constexpr PTypeInfo TypeInfoFor(std::type_identity<int32_t>) { return &typeinfo::Integer; }
constexpr PTypeInfo TypeInfoFor(std::type_identity<uint8_t>) { return &typeinfo::Byte; }
constexpr PTypeInfo TypeInfoFor(std::type_identity<uint16_t>) { return &typeinfo::Word; }
constexpr PTypeInfo TypeInfoFor(std::type_identity<uint32_t>) { return &typeinfo::Cardinal; }
constexpr PTypeInfo TypeInfoFor(std::type_identity<int64_t>) { return &typeinfo::Int64; }
constexpr PTypeInfo TypeInfoFor(std::type_identity<uint64_t>) { return &typeinfo::UInt64; }
constexpr PTypeInfo TypeInfoFor(std::type_identity<bool>) { return &typeinfo::Boolean; }
constexpr PTypeInfo TypeInfoFor(std::type_identity<char16_t>) { return &typeinfo::WideChar; }
constexpr PTypeInfo TypeInfoFor(std::type_identity<QChar>) { return &typeinfo::WideChar; }
constexpr PTypeInfo TypeInfoFor(std::type_identity<float>) { return &typeinfo::Single; }
constexpr PTypeInfo TypeInfoFor(std::type_identity<double>) { return &typeinfo::Double; }
constexpr PTypeInfo TypeInfoFor(std::type_identity<long double>) { return &typeinfo::Extended; }
constexpr PTypeInfo TypeInfoFor(std::type_identity<orv::Currency>) { return &typeinfo::Currency; }
constexpr PTypeInfo TypeInfoFor(std::type_identity<QString>) { return &typeinfo::String; }
constexpr PTypeInfo TypeInfoFor(std::type_identity<void*>) { return &typeinfo::Pointer; }

// long long is a type of its own beside int64_t (long) on this platform.
template <class T>
  requires(std::is_integral_v<T> && sizeof(T) == 8 && !std::is_same_v<T, int64_t> &&
           !std::is_same_v<T, uint64_t>)
constexpr PTypeInfo TypeInfoFor(std::type_identity<T>) {
  return std::is_signed_v<T> ? &typeinfo::Int64 : &typeinfo::UInt64;
}

template <class C>
  requires std::is_base_of_v<TObject, C>
constexpr PTypeInfo TypeInfoFor(std::type_identity<C*>);  // defined in object.h

template <class T>
constexpr PTypeInfo TypeInfo() {
  return TypeInfoFor(std::type_identity<std::remove_cvref_t<T>>{});
}

// ---- Declaring enumerations and sets -------------------------------------------------------

namespace detail {
constexpr int CountNames(std::string_view list) {
  int n = 1;
  for (char c : list)
    if (c == ',') ++n;
  return n;
}
template <int N>
constexpr std::array<std::string_view, N> SplitNames(std::string_view list) {
  std::array<std::string_view, N> names{};
  int i = 0;
  size_t start = 0;
  for (size_t p = 0; p <= list.size(); ++p) {
    if (p == list.size() || list[p] == ',') {
      std::string_view s = list.substr(start, p - start);
      while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\t'))
        s.remove_prefix(1);
      while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\t'))
        s.remove_suffix(1);
      names[i++] = s;
      start = p + 1;
    }
  }
  return names;
}
constexpr TOrdType OrdTypeForCount(int n) { return n <= 256 ? otUByte : otUWord; }
}  // namespace detail

// Type record of an enumeration declared elsewhere; the values must run 0, 1, 2 ... in the
// order listed.
#define ORV_ENUM_TYPEINFO(Name, ...)                                                           \
  inline constexpr auto Name##_OrvNames =                                                      \
      ::orv::detail::SplitNames<::orv::detail::CountNames(#__VA_ARGS__)>(#__VA_ARGS__);        \
  inline constexpr ::orv::TTypeInfo Name##_OrvTypeInfo{                                       \
      ::orv::tkEnumeration, #Name,                                                             \
      {.OrdType = ::orv::detail::OrdTypeForCount(int(Name##_OrvNames.size())),                 \
       .MinValue = 0,                                                                          \
       .MaxValue = int32_t(Name##_OrvNames.size()) - 1,                                        \
       .EnumNames = Name##_OrvNames.data()}};                                                  \
  constexpr ::orv::PTypeInfo TypeInfoFor(std::type_identity<Name>) { return &Name##_OrvTypeInfo; }

// Declares an enumeration (values 0, 1, 2 ...) together with its type record.
#define ORV_ENUM(Name, ...)                                                                    \
  enum Name : uint8_t { __VA_ARGS__ };                                                         \
  ORV_ENUM_TYPEINFO(Name, __VA_ARGS__)

// Type record of a set type TSet<Element> named Name (use `using Name = TSet<Element>`).
#define ORV_SET_TYPEINFO(Name, Element)                                                        \
  inline constexpr ::orv::TTypeInfo Name##_OrvTypeInfo{                                       \
      ::orv::tkSet, #Name,                                                                     \
      {.SetSize = uint8_t(Element##_OrvNames.size() <= 8    ? 1                                \
                          : Element##_OrvNames.size() <= 16 ? 2                                \
                                                            : 4),                              \
       .CompType = &Element##_OrvTypeInfo}};                                                   \
  constexpr ::orv::PTypeInfo TypeInfoFor(                                                      \
      std::type_identity<::orv::TSet<Element>>) {                                              \
    return &Name##_OrvTypeInfo;                                                                \
  }

// ---- Value slots and generated accessors ---------------------------------------------------

namespace detail {

template <class T> struct IsTSet : std::false_type {};
template <class E> struct IsTSet<TSet<E>> : std::true_type {};

template <class V>
struct SlotTraits {
  static constexpr bool Ordinal = std::is_integral_v<V> || std::is_enum_v<V> ||
                                  std::is_same_v<V, QChar> || IsTSet<V>::value;
  static constexpr bool Float = std::is_floating_point_v<V> || std::is_same_v<V, orv::Currency>;
  static constexpr bool Object =
      std::is_pointer_v<V> && std::is_class_v<std::remove_pointer_t<V>>;
  static constexpr bool Method = std::is_base_of_v<TMethod, V>;
  using Type = std::conditional_t<
      Ordinal, int64_t,
      std::conditional_t<Float, double,
                         std::conditional_t<Object, TObject*,
                                            std::conditional_t<Method, TMethod, V>>>>;
};

template <class T> struct MemberTraits;
template <class C, class V>
struct MemberTraits<V C::*> {
  using Class = C;
  using Value = V;
  static constexpr bool IsData = true;
  static constexpr int Arity = 0;
};
#define ORV_MEMBER_TRAITS_FN(Qual)                                                             \
  template <class C, class R, class... A>                                                      \
  struct MemberTraits<R (C::*)(A...) Qual> {                                                   \
    using Class = C;                                                                           \
    using Value = R;                                                                           \
    using Args = std::tuple<A...>;                                                             \
    static constexpr bool IsData = false;                                                      \
    static constexpr int Arity = sizeof...(A);                                                 \
  };
ORV_MEMBER_TRAITS_FN()
ORV_MEMBER_TRAITS_FN(const)
ORV_MEMBER_TRAITS_FN(noexcept)
ORV_MEMBER_TRAITS_FN(const noexcept)
#undef ORV_MEMBER_TRAITS_FN

template <class V>
typename SlotTraits<V>::Type ToSlot(const V& v) {
  if constexpr (std::is_same_v<V, QChar>) return v.unicode();
  else if constexpr (IsTSet<V>::value) return int64_t(v.Bits());
  else if constexpr (std::is_same_v<V, orv::Currency>) return double(v.Scaled) / v.Scale;
  else if constexpr (SlotTraits<V>::Object) return static_cast<TObject*>(v);
  else if constexpr (SlotTraits<V>::Method) return static_cast<const TMethod&>(v);
  else return static_cast<typename SlotTraits<V>::Type>(v);
}

[[noreturn]] void RaiseInvalidCast();
bool ObjectIs(const TObject* object, TClass cls);
int64_t RoundCurrency(double value);

template <class V>
V FromSlot(const void* slot) {
  if constexpr (SlotTraits<V>::Ordinal) {
    int64_t i = *static_cast<const int64_t*>(slot);
    if constexpr (std::is_same_v<V, QChar>) return QChar(char16_t(i));
    else if constexpr (IsTSet<V>::value) return V::FromBits(uint64_t(i));
    else return static_cast<V>(i);
  } else if constexpr (std::is_same_v<V, orv::Currency>) {
    return orv::Currency{RoundCurrency(*static_cast<const double*>(slot))};
  } else if constexpr (SlotTraits<V>::Float) {
    return static_cast<V>(*static_cast<const double*>(slot));
  } else if constexpr (SlotTraits<V>::Object) {
    TObject* o = *static_cast<TObject* const*>(slot);
    using C = std::remove_pointer_t<V>;
    if (o && !ObjectIs(o, C::StaticClass())) RaiseInvalidCast();
    return static_cast<V>(o);
  } else if constexpr (SlotTraits<V>::Method) {
    return V(*static_cast<const TMethod*>(slot));
  } else {
    return V(*static_cast<const V*>(slot));
  }
}

template <auto Member, class Self>
decltype(auto) ReadMember(Self* self, int index) {
  using Tr = MemberTraits<decltype(Member)>;
  auto* s = const_cast<typename Tr::Class*>(static_cast<const typename Tr::Class*>(self));
  if constexpr (Tr::IsData) { (void)index; return (s->*Member); }
  else if constexpr (Tr::Arity == 0) { (void)index; return (s->*Member)(); }
  else return (s->*Member)(index);
}

// The property's C++ value type, from the getter (or the setter when there is none).
template <auto Getter, auto Setter>
struct PropValue {
  static auto Pick() {
    if constexpr (!std::is_same_v<decltype(Getter), std::nullptr_t>) {
      return std::type_identity<std::remove_cvref_t<typename MemberTraits<decltype(Getter)>::Value>>{};
    } else {
      using Tr = MemberTraits<decltype(Setter)>;
      if constexpr (Tr::IsData) return std::type_identity<std::remove_cvref_t<typename Tr::Value>>{};
      else return std::type_identity<std::remove_cvref_t<std::tuple_element_t<Tr::Arity - 1, typename Tr::Args>>>{};
    }
  }
  using Type = typename decltype(Pick())::type;
};

template <auto Getter, class V>
void GetThunk(const TObject* instance, const TPropInfo* info, void* slot) {
  *static_cast<typename SlotTraits<V>::Type*>(slot) =
      ToSlot<V>(ReadMember<Getter>(instance, info->Index));
}

template <auto Setter, class V>
void SetThunk(TObject* instance, const TPropInfo* info, const void* slot) {
  using Tr = MemberTraits<decltype(Setter)>;
  auto* self = static_cast<typename Tr::Class*>(instance);
  if constexpr (Tr::IsData) self->*Setter = FromSlot<V>(slot);
  else if constexpr (Tr::Arity == 1) (self->*Setter)(FromSlot<V>(slot));
  else (self->*Setter)(info->Index, FromSlot<V>(slot));
}

template <auto Stored>
bool StoredThunk(const TObject* instance) {
  return ReadMember<Stored>(instance, 0);
}

}  // namespace detail

// Builder of a published property record; see ORV_PROPERTY in object.h.
class TPropBuilder {
public:
  constexpr explicit TPropBuilder(TPropInfo info) : FInfo(info) {}
  constexpr TPropBuilder& Default(int64_t value) { FInfo.Default = int32_t(value); return *this; }
  template <class E>
  constexpr TPropBuilder& Default(TSet<E> value) { FInfo.Default = int32_t(value.Bits()); return *this; }
  constexpr TPropBuilder& NoDefault() { FInfo.Default = orv::NoDefault; return *this; }
  constexpr TPropBuilder& Index(int32_t value) { FInfo.Index = value; return *this; }
  constexpr TPropBuilder& Stored(bool value) {
    FInfo.StoredProc = nullptr; FInfo.StoredValue = value; return *this;
  }
  // A stored test: a member function returning bool, or a bool field.
  template <auto Member>
  constexpr TPropBuilder& StoredBy() {
    FInfo.StoredProc = &detail::StoredThunk<Member>;
    return *this;
  }
  // Another type record of the same kind family (TDateTime for a double, TColor for an int).
  constexpr TPropBuilder& Type(PTypeInfo type) { FInfo.PropType = type; return *this; }
  constexpr operator TPublishedMember() const { return TPublishedMember(FInfo); }

private:
  TPropInfo FInfo;
};

template <auto Getter, auto Setter>
constexpr TPropBuilder MakeProperty(const char* name) {
  using V = typename detail::PropValue<Getter, Setter>::Type;
  TPropInfo info;
  info.Name = name;
  info.PropType = TypeInfo<V>();
  if constexpr (!std::is_same_v<decltype(Getter), std::nullptr_t>)
    info.GetProc = &detail::GetThunk<Getter, V>;
  if constexpr (!std::is_same_v<decltype(Setter), std::nullptr_t>)
    info.SetProc = &detail::SetThunk<Setter, V>;
  return TPropBuilder(info);
}

}  // namespace orv
