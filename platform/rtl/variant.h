#pragma once
// The script value: a tagged union with the platform's variant type codes and its conversion and
// operator rules. It is the hottest type of the engine (every stack slot of the virtual machine is
// one), so:
//  - it is 32 bytes: an 8-byte header (type code, ownership flag) and a 24-byte payload that holds
//    a number, a pointer or a QString;
//  - numbers, Booleans, dates and references never allocate, and copying one is a flag test and a
//    16-byte copy;
//  - the operators test for Integer/Int64/Double pairs inline and only then call the general rules.
// Strings are QString (implicitly shared). Arrays are shared on copy and copied before a write, so
// they behave as values, as the platform's arrays do, without copying on every read.

#include "platform/rtl/types.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orv {

class IUnknown;
class IDispatch;
struct TVarArrayData;

using TVarType = uint16_t;

// Type codes (COM numbering, plus the platform's native string kinds).
enum : TVarType {
  varEmpty = 0x0000,
  varNull = 0x0001,
  varSmallint = 0x0002,
  varInteger = 0x0003,
  varSingle = 0x0004,
  varDouble = 0x0005,
  varCurrency = 0x0006,
  varDate = 0x0007,
  varOleStr = 0x0008,
  varDispatch = 0x0009,
  varError = 0x000A,
  varBoolean = 0x000B,
  varVariant = 0x000C,
  varUnknown = 0x000D,
  varDecimal = 0x000E,
  varShortInt = 0x0010,
  varByte = 0x0011,
  varWord = 0x0012,
  varLongWord = 0x0013,
  varInt64 = 0x0014,
  varUInt64 = 0x0015,
  varString = 0x0100,
  varAny = 0x0101,
  varUString = 0x0102,
  varTypeMask = 0x0FFF,
  varArray = 0x2000,
  varByRef = 0x4000,
};

// Operations of VarOp, numbered as the platform numbers them.
enum TVarOp : int {
  opAdd,
  opSubtract,
  opMultiply,
  opDivide,
  opIntDivide,
  opModulus,
  opShiftLeft,
  opShiftRight,
  opAnd,
  opOr,
  opXor,
  opCompare,
  opNegate,
  opNot,
};

enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

class Variant;
Variant VarOp(TVarOp Op, const Variant& L, const Variant& R);
TVariantRelationship VarCompareValue(const Variant& L, const Variant& R);

class Variant {
public:
  Variant() noexcept : FVType(varEmpty), FManaged(false), FInt64(0) {}
  Variant(const Variant& Other) {
    if (!Other.FManaged)
      RawCopy(Other);
    else
      CopyManaged(Other);
  }
  Variant(Variant&& Other) noexcept {
    std::memcpy(static_cast<void*>(this), &Other, sizeof(Variant));
    Other.FVType = varEmpty;
    Other.FManaged = false;
  }
  ~Variant() {
    if (FManaged) ReleaseManaged();
  }

  Variant& operator=(const Variant& Other) {
    if (!(FManaged | Other.FManaged))
      RawCopy(Other);
    else
      AssignManaged(Other);
    return *this;
  }
  Variant& operator=(Variant&& Other) noexcept {
    if (this != &Other) {
      if (FManaged) ReleaseManaged();
      std::memcpy(static_cast<void*>(this), &Other, sizeof(Variant));
      Other.FVType = varEmpty;
      Other.FManaged = false;
    }
    return *this;
  }

  // Numbers and Booleans. The C++ integer width picks the kind: 8-bit ShortInt/Byte, 16-bit
  // Smallint/Word, 32-bit Integer/LongWord, 64-bit Int64/UInt64.
  Variant(bool Value) noexcept : FVType(varBoolean), FManaged(false), FInt64(0) {
    FBoolean = Value;
  }
  Variant(signed char Value) noexcept : FVType(varShortInt), FManaged(false), FInt64(Value) {}
  Variant(unsigned char Value) noexcept : FVType(varByte), FManaged(false), FInt64(Value) {}
  Variant(short Value) noexcept : FVType(varSmallint), FManaged(false), FInt64(Value) {}
  Variant(unsigned short Value) noexcept : FVType(varWord), FManaged(false), FInt64(Value) {}
  Variant(int Value) noexcept : FVType(varInteger), FManaged(false), FInt64(Value) {}
  Variant(unsigned Value) noexcept : FVType(varLongWord), FManaged(false), FInt64(Value) {}
  Variant(long Value) noexcept : FVType(varInt64), FManaged(false), FInt64(Value) {}
  Variant(long long Value) noexcept : FVType(varInt64), FManaged(false), FInt64(Value) {}
  Variant(unsigned long Value) noexcept : FVType(varUInt64), FManaged(false), FUInt64(Value) {}
  Variant(unsigned long long Value) noexcept : FVType(varUInt64), FManaged(false), FUInt64(Value) {}
  Variant(double Value) noexcept : FVType(varDouble), FManaged(false), FDouble(Value) {}
  Variant(float Value) noexcept : FVType(varSingle), FManaged(false), FInt64(0) { FSingle = Value; }
  Variant(Currency Value) noexcept : FVType(varCurrency), FManaged(false), FInt64(Value.Scaled) {}
  // A character is a one-character string or a code: say which.
  Variant(char) = delete;
  Variant(char16_t) = delete;
  Variant(char32_t) = delete;

  // Strings make the platform's native Unicode string kind (varUString).
  Variant(const String& Value) : FVType(varUString), FManaged(true), FString(Value) {}
  Variant(String&& Value) noexcept
      : FVType(varUString), FManaged(true), FString(std::move(Value)) {}
  Variant(const char* Utf8);
  Variant(const char16_t* Text);

  // Automation objects: the variant holds a reference (AddRef on entry, Release on exit).
  Variant(IDispatch* Value);
  // No other pointer may silently become a Boolean.
  template <class T>
    requires(!std::is_convertible_v<T*, IDispatch*>)
  Variant(T*) = delete;
  Variant(std::nullptr_t) = delete;

  static Variant Null() noexcept { return Variant(TRaw{}, varNull, int64_t(0)); }
  static Variant Unassigned() noexcept { return Variant(); }
  static Variant FromDate(TDateTime Value) noexcept { return Variant(TRaw{}, varDate, Value); }
  static Variant FromError(int32_t Code) noexcept {
    return Variant(TRaw{}, varError, int64_t(Code));
  }
  // A string of the given string kind (varUString, varString or varOleStr).
  static Variant FromString(const String& Value, TVarType Kind);
  static Variant FromString(String&& Value, TVarType Kind);
  static Variant FromUnknown(IUnknown* Value);
  // A value of a kind a library adds (variant_custom.h): its type code and its data, whose
  // reference the value takes over.
  static Variant FromCustom(TVarType Code, IUnknown* Data);
  // A by-reference value (varByRef | varVariant) that reads and writes Target. It does not own
  // Target; Target must outlive it.
  static Variant MakeRef(Variant& Target) noexcept {
    Variant v;
    v.FVType = varByRef | varVariant;
    v.FRef = &Target;
    return v;
  }

  // Type and state.
  TVarType VType() const noexcept { return FVType; }
  TVarType BaseType() const noexcept { return FVType & varTypeMask; }
  bool IsEmpty() const noexcept { return FVType == varEmpty; }
  bool IsNull() const noexcept { return FVType == varNull; }
  bool IsArray() const noexcept { return (FVType & varArray) != 0; }
  bool IsByRef() const noexcept { return (FVType & varByRef) != 0; }
  bool IsString() const noexcept {
    return FVType == varUString || FVType == varString || FVType == varOleStr;
  }

  // The final Variant a chain of references leads to (this one when it is not a reference).
  // A chain longer than MaxRefChain is a cycle (compiled code from outside can make a slot refer
  // to itself): it is followed no further, and the reference where it stops is the result.
  static constexpr int MaxRefChain = 64;
  const Variant& Deref() const noexcept {
    const Variant* v = this;
    for (int n = 0; v->FVType == (varByRef | varVariant) && n < MaxRefChain; ++n) v = v->FRef;
    return *v;
  }
  Variant& Deref() noexcept {
    Variant* v = this;
    for (int n = 0; v->FVType == (varByRef | varVariant) && n < MaxRefChain; ++n) v = v->FRef;
    return *v;
  }

  // Direct payload access for code that has tested the type (no conversion, no checks).
  int8_t VShortInt() const noexcept { return FShortInt; }
  uint8_t VByte() const noexcept { return FByte; }
  int16_t VSmallint() const noexcept { return FSmallint; }
  uint16_t VWord() const noexcept { return FWord; }
  int32_t VInteger() const noexcept { return FInteger; }
  uint32_t VLongWord() const noexcept { return FLongWord; }
  int32_t VError() const noexcept { return FInteger; }
  int64_t VInt64() const noexcept { return FInt64; }
  uint64_t VUInt64() const noexcept { return FUInt64; }
  double VDouble() const noexcept { return FDouble; }
  float VSingle() const noexcept { return FSingle; }
  bool VBoolean() const noexcept { return FBoolean; }
  Currency VCurrency() const noexcept { return Currency{FInt64}; }
  const String& VString() const noexcept { return FString; }
  Variant* VRef() const noexcept { return FRef; }
  IUnknown* VUnknown() const noexcept { return FUnknown; }

  // The platform's standard conversions (what assigning a variant to a typed variable does).
  // References are followed. They raise EVariantTypeCastError when the value has no such reading
  // (Null included), EInvalidOp when a float out of the 64-bit range is rounded to an integer.
  // Integer kinds narrower than 64 bits keep the low bits of the rounded value, as the platform.
  int32_t AsInteger() const;
  int64_t AsInt64() const;
  uint64_t AsUInt64() const;
  double AsDouble() const;
  Currency AsCurrency() const;
  TDateTime AsDate() const;
  bool AsBoolean() const;
  String AsString() const;
  // The automation object of a Dispatch value (no reference taken); nullptr for Empty.
  IDispatch* AsDispatch() const;

  // In-place stores of numbers for the machine's hot path: no temporary, and the type and the
  // payload written together in one 16-byte store, so that a following copy of the value reads
  // back what the store wrote in one piece.
  bool IsManaged() const noexcept { return FManaged; }
  void SetInt64(int64_t Value) noexcept { SetUnmanaged(varInt64, uint64_t(Value)); }
  void SetInteger(int32_t Value) noexcept { SetUnmanaged(varInteger, uint32_t(Value)); }
  void SetDouble(double Value) noexcept {
    uint64_t bits;
    std::memcpy(&bits, &Value, sizeof bits);
    SetUnmanaged(varDouble, bits);
  }
  void SetBoolean(bool Value) noexcept { SetUnmanaged(varBoolean, Value ? 1u : 0u); }

  // Sets the value to Empty or Null, releasing what it held.
  void Clear() noexcept {
    if (FManaged) ReleaseManaged();
    FVType = varEmpty;
    FInt64 = 0;
  }
  void SetNull() noexcept {
    if (FManaged) ReleaseManaged();
    FVType = varNull;
    FInt64 = 0;
  }
  void Swap(Variant& Other) noexcept {
    if (this == &Other) return;
    alignas(Variant) unsigned char tmp[sizeof(Variant)];
    std::memcpy(tmp, static_cast<void*>(this), sizeof(Variant));
    std::memcpy(static_cast<void*>(this), static_cast<void*>(&Other), sizeof(Variant));
    std::memcpy(static_cast<void*>(&Other), tmp, sizeof(Variant));
  }

  // Array access (the value must be an array; references are followed). Indices are given from
  // the first dimension on and must match the dimension count.
  int ArrayDimCount() const;
  int ArrayLowBound(int Dim) const;
  int ArrayHighBound(int Dim) const;
  Variant GetElement(std::span<const int> Indices) const;
  Variant GetElement(std::initializer_list<int> Indices) const {
    return GetElement(std::span<const int>(Indices.begin(), Indices.size()));
  }
  // Stores Value (dereferenced, converted to the array's element type).
  void PutElement(std::span<const int> Indices, const Variant& Value);
  void PutElement(std::initializer_list<int> Indices, const Variant& Value) {
    PutElement(std::span<const int>(Indices.begin(), Indices.size()), Value);
  }
  // The element itself, for changing it in place (arrays of arrays). The reference stays valid
  // until the array is next copied, resized or released.
  Variant& ElementRef(std::span<const int> Indices);
  // Elements in storage order (first dimension fastest), for walking all of them.
  std::span<const Variant> ArrayElements() const;

  friend Variant operator+(const Variant& L, const Variant& R);
  friend Variant operator-(const Variant& L, const Variant& R);
  friend Variant operator*(const Variant& L, const Variant& R);
  friend TVariantRelationship VarCompareValue(const Variant& L, const Variant& R);

private:
  friend struct VariantAccess;

  struct TRaw {};
  Variant(TRaw, TVarType Type, int64_t Bits) noexcept
      : FVType(Type), FManaged(false), FInt64(Bits) {}
  Variant(TRaw, TVarType Type, double Value) noexcept
      : FVType(Type), FManaged(false), FDouble(Value) {}

  void SetUnmanaged(TVarType Type, uint64_t Payload) noexcept {
    if (FManaged) ReleaseManaged();
#if defined(__SSE2__)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(this),
                     _mm_set_epi64x(int64_t(Payload), int64_t(Type)));
#else
    FVType = Type;
    FManaged = false;
    FUInt64 = Payload;
#endif
  }
  void RawCopy(const Variant& Other) noexcept {
    // Unmanaged payloads live in the first 8 bytes after the header.
    std::memcpy(static_cast<void*>(this), &Other, 16);
  }
  void CopyManaged(const Variant& Other);
  void AssignManaged(const Variant& Other);
  void ReleaseManaged() noexcept;

  TVarType FVType;
  bool FManaged;  // the payload holds a string, an interface or an array
  union {
    int16_t FSmallint;
    int32_t FInteger;
    float FSingle;
    double FDouble;
    bool FBoolean;
    int8_t FShortInt;
    uint8_t FByte;
    uint16_t FWord;
    uint32_t FLongWord;
    int64_t FInt64;  // also Currency (scaled) and Error
    uint64_t FUInt64;
    Variant* FRef;
    IUnknown* FUnknown;  // Dispatch and Unknown
    TVarArrayData* FArray;
    String FString;
  };
};

static_assert(sizeof(Variant) <= 32, "Variant must stay within 32 bytes");

inline Variant Null() noexcept { return Variant::Null(); }
inline Variant Unassigned() noexcept { return Variant(); }
inline Variant VarFromDateTime(TDateTime Value) noexcept { return Variant::FromDate(Value); }

// A script string's length is a 32-bit integer: what would build a longer string raises
// EOutOfMemory instead, before the length could read as negative.
inline constexpr qsizetype MaxStringLength = 0x7FFFFFFF;
[[noreturn]] void RaiseStringTooLong(qsizetype Length);
inline void CheckStringLength(qsizetype Length) {
  if (Length > MaxStringLength) [[unlikely]]
    RaiseStringTooLong(Length);
}

// Type names as the platform writes them in its messages ("Integer", "UnicodeString", ...).
String VarTypeAsText(TVarType Type);

// The standard conversion of V to the given type (references followed). Narrowing to a smaller
// integer kind checks the range (EVariantOverflowError), as an explicit cast of the platform does.
Variant VarAsType(const Variant& V, TVarType Type);
// The text of V; Null gives NullText ("" by default) instead of an error.
String VarToStr(const Variant& V);
String VarToStrDef(const Variant& V, const String& Default);

// Tests; references are followed.
bool VarIsEmpty(const Variant& V) noexcept;
bool VarIsNull(const Variant& V) noexcept;
bool VarIsClear(const Variant& V) noexcept;
bool VarIsArray(const Variant& V) noexcept;
bool VarIsStr(const Variant& V) noexcept;
bool VarIsNumeric(const Variant& V) noexcept;  // ordinal or float kinds
bool VarIsOrdinal(const Variant& V) noexcept;  // integer kinds and Boolean
bool VarIsFloat(const Variant& V) noexcept;    // Single, Double, Currency, Date
TVarType VarType(const Variant& V) noexcept;   // the raw type code, flags included

// Operators. Arithmetic follows the platform: Null in gives Null out; Empty counts as 0 (or ""
// beside a string); Boolean True counts as -1; a string beside a number is read as a number; two
// strings added concatenate. Integer results that overflow move to Int64, then to Double.
// Division by zero raises EZeroDivide (0/0 EInvalidOp), integer division by zero EDivByZero.
Variant operator/(const Variant& L, const Variant& R);
Variant operator%(const Variant& L, const Variant& R);   // mod
Variant operator&(const Variant& L, const Variant& R);   // and (logical for Booleans)
Variant operator|(const Variant& L, const Variant& R);   // or
Variant operator^(const Variant& L, const Variant& R);   // xor
Variant operator<<(const Variant& L, const Variant& R);  // shl
Variant operator>>(const Variant& L, const Variant& R);  // shr (logical)
Variant operator-(const Variant& V);                     // negation
Variant operator~(const Variant& V);                     // not (logical for Booleans)
Variant VarIntDiv(const Variant& L, const Variant& R);   // div
Variant VarNeg(const Variant& V);
Variant VarNot(const Variant& V);

// Comparison. Null equals Null and is less than any other value; Empty compares as 0 or "".
// Strings compare by code unit, case-sensitively; a string beside a number is read as a number.
inline bool operator==(const Variant& L, const Variant& R) {
  return VarCompareValue(L, R) == vrEqual;
}
inline bool operator!=(const Variant& L, const Variant& R) {
  return VarCompareValue(L, R) != vrEqual;
}
inline bool operator<(const Variant& L, const Variant& R) {
  return VarCompareValue(L, R) == vrLessThan;
}
inline bool operator>(const Variant& L, const Variant& R) {
  return VarCompareValue(L, R) == vrGreaterThan;
}
inline bool operator<=(const Variant& L, const Variant& R) {
  TVariantRelationship r = VarCompareValue(L, R);
  return r == vrLessThan || r == vrEqual;
}
inline bool operator>=(const Variant& L, const Variant& R) {
  TVariantRelationship r = VarCompareValue(L, R);
  return r == vrGreaterThan || r == vrEqual;
}

// Variant arrays. Bounds are given as (low, high) pairs, one per dimension; an empty dimension has
// high = low - 1. Element types are those the platform allows in arrays (not the native strings:
// use varOleStr or varVariant).
Variant VarArrayCreate(std::span<const int> Bounds, TVarType ElementType);
Variant VarArrayCreate(std::initializer_list<int> Bounds, TVarType ElementType);
// A one-dimensional array of varVariant, bounds 0 to N-1, holding copies of the values.
Variant VarArrayOf(std::span<const Variant> Values);
Variant VarArrayOf(std::initializer_list<Variant> Values);
int VarArrayDimCount(const Variant& A);  // 0 when A is not an array
int VarArrayLowBound(const Variant& A, int Dim);
int VarArrayHighBound(const Variant& A, int Dim);
// Changes the high bound of the last dimension, keeping the elements that remain.
void VarArrayRedim(Variant& A, int HighBound);

// Raise the platform's variant errors.
[[noreturn]] void VarCastError(TVarType Source, TVarType Dest);  // EVariantTypeCastError
[[noreturn]] void VarCastError();  // "Invalid variant type conversion"
[[noreturn]] void VarOverflowError(TVarType Source, TVarType Dest);
[[noreturn]] void VarInvalidOp();
[[noreturn]] void VarBadIndexError();
[[noreturn]] void VarInvalidArgError();
[[noreturn]] void VarArrayCreateError();
[[noreturn]] void VarBadTypeError();
[[noreturn]] void VarNotArrayError();
// The math errors of the platform's processor exceptions and integer arithmetic.
[[noreturn]] void RaiseDivByZero();    // EDivByZero "Division by zero"
[[noreturn]] void RaiseIntOverflow();  // EIntOverflow "Integer overflow"
[[noreturn]] void RaiseZeroDivide();   // EZeroDivide "Floating point division by zero"
[[noreturn]] void RaiseInvalidOp();    // EInvalidOp "Invalid floating point operation"
[[noreturn]] void RaiseOverflow();     // EOverflow "Floating point overflow"

// The floating-point control word scripts set (Set8087CW). Its low bits mask the processor's
// exceptions: a masked one gives the IEEE result (an infinity, NaN) instead of raising.
enum TFloatException : uint16_t { feInvalidOp = 0x01, feZeroDivide = 0x04, feOverflow = 0x08 };
inline constexpr uint16_t kDefaultFloatControlWord = 0x1332;
uint16_t FloatControlWord();
void SetFloatControlWord(uint16_t AWord);
// Raises the math error of AException unless the control word masks it.
void FloatException(TFloatException AException);

// Rounds to the nearest integer, halves to even; NaN, infinities and values outside the 64-bit
// range raise EInvalidOp, as the platform's Round does.
int64_t RoundToInt64(double Value);

// --- Inline fast paths ------------------------------------------------------------------------
// The virtual machine pushes integer constants as Int64 and computes mostly with Integer, Int64
// and Double, so those pairs are handled here without a call; everything else goes to VarOp.

struct VariantAccess {
  static constexpr uint32_t kFastMask = (1u << varInteger) | (1u << varInt64) | (1u << varDouble);
  static constexpr uint32_t kIntMask = (1u << varInteger) | (1u << varInt64);
  static bool Fast(TVarType t) noexcept { return t < 32 && ((kFastMask >> t) & 1u); }
  static bool Int(TVarType t) noexcept { return t < 32 && ((kIntMask >> t) & 1u); }
  static int64_t I64(const Variant& v) noexcept {
    return v.FVType == varInteger ? v.FInteger : v.FInt64;
  }
  static double F64(const Variant& v) noexcept {
    return v.FVType == varDouble ? v.FDouble : static_cast<double>(I64(v));
  }
  // An integer result: Integer when both operands were Integer and it fits, else Int64.
  static Variant IntResult(const Variant& L, const Variant& R, int64_t Value) noexcept {
    if (L.FVType == varInteger && R.FVType == varInteger && Value == static_cast<int32_t>(Value))
      return Variant(static_cast<int32_t>(Value));
    return Variant(static_cast<int64_t>(Value));
  }
  // The text of a string value, for appending in place.
  static String& Str(Variant& v) noexcept { return v.FString; }
  static const TVarArrayData* Array(const Variant& v) noexcept { return v.FArray; }
  static TVarArrayData*& Array(Variant& v) noexcept { return v.FArray; }
  static void SetArray(Variant& v, TVarArrayData* a, TVarType elementType) noexcept {
    v.Clear();
    v.FVType = varArray | elementType;
    v.FManaged = true;
    v.FArray = a;
  }
  // A number written with separate stores of the type and the payload: a run that reads the
  // value back soon after gets both forwarded from the stores, which a single 16-byte store
  // does not give for the payload on every processor.
  static void SetNumber(Variant& v, TVarType type, uint64_t payload) noexcept {
    if (v.FManaged) v.ReleaseManaged();
    v.FVType = type;
    v.FUInt64 = payload;
  }
};

inline Variant operator+(const Variant& L, const Variant& R) {
  if (VariantAccess::Fast(L.FVType) && VariantAccess::Fast(R.FVType)) {
    if (VariantAccess::Int(L.FVType) && VariantAccess::Int(R.FVType)) {
      int64_t r;
      if (!__builtin_add_overflow(VariantAccess::I64(L), VariantAccess::I64(R), &r))
        return VariantAccess::IntResult(L, R, r);
    } else {
      double r = VariantAccess::F64(L) + VariantAccess::F64(R);
      if (std::isfinite(r)) return Variant(r);
    }
  }
  return VarOp(opAdd, L, R);
}

inline Variant operator-(const Variant& L, const Variant& R) {
  if (VariantAccess::Fast(L.FVType) && VariantAccess::Fast(R.FVType)) {
    if (VariantAccess::Int(L.FVType) && VariantAccess::Int(R.FVType)) {
      int64_t r;
      if (!__builtin_sub_overflow(VariantAccess::I64(L), VariantAccess::I64(R), &r))
        return VariantAccess::IntResult(L, R, r);
    } else {
      double r = VariantAccess::F64(L) - VariantAccess::F64(R);
      if (std::isfinite(r)) return Variant(r);
    }
  }
  return VarOp(opSubtract, L, R);
}

inline Variant operator*(const Variant& L, const Variant& R) {
  if (VariantAccess::Fast(L.FVType) && VariantAccess::Fast(R.FVType)) {
    if (VariantAccess::Int(L.FVType) && VariantAccess::Int(R.FVType)) {
      int64_t r;
      if (!__builtin_mul_overflow(VariantAccess::I64(L), VariantAccess::I64(R), &r))
        return VariantAccess::IntResult(L, R, r);
    } else {
      double r = VariantAccess::F64(L) * VariantAccess::F64(R);
      if (std::isfinite(r)) return Variant(r);
    }
  }
  return VarOp(opMultiply, L, R);
}

TVariantRelationship VarCompareSlow(const Variant& L, const Variant& R);

inline TVariantRelationship VarCompareValue(const Variant& L, const Variant& R) {
  if (VariantAccess::Fast(L.FVType) && VariantAccess::Fast(R.FVType)) {
    if (VariantAccess::Int(L.FVType) && VariantAccess::Int(R.FVType)) {
      int64_t a = VariantAccess::I64(L), b = VariantAccess::I64(R);
      return a < b ? vrLessThan : (a > b ? vrGreaterThan : vrEqual);
    }
    if (L.FVType == varDouble && R.FVType == varDouble) {
      double a = L.FDouble, b = R.FDouble;
      if (a < b) return vrLessThan;
      if (a > b) return vrGreaterThan;
      if (a == b) return vrEqual;
      return vrNotEqual;  // NaN
    }
  }
  return VarCompareSlow(L, R);
}

}  // namespace orv
