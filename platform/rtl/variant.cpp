// Variant life cycle, the standard conversions and the variant errors.

#include "platform/rtl/variant.h"
#include "platform/rtl/variant_custom.h"

#include "platform/rtl/dispatch.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/variant_internal.h"

#include <atomic>
#include <cfenv>
#include <limits>

namespace orv {

using namespace variant_detail;

// --- Life cycle -------------------------------------------------------------------------------

Variant::Variant(const char* Utf8)
    : FVType(varUString), FManaged(true), FString(QString::fromUtf8(Utf8)) {}

Variant::Variant(const char16_t* Text)
    : FVType(varUString), FManaged(true), FString(QString::fromUtf16(Text)) {}

// The value counts as managed even when the pointer is null. Copying and releasing test the
// pointer before calling AddRef or Release, so a null Dispatch value is valid and is distinct from
// Empty.
Variant::Variant(IDispatch* Value) : FVType(varDispatch), FManaged(true), FUnknown(Value) {
  if (Value) Value->AddRef();
}

// The three string kinds share the QString payload, so changing the type code is the whole
// conversion. A Kind that is no string kind is ignored and the value stays varUString.
Variant Variant::FromString(const String& Value, TVarType Kind) {
  Variant v(Value);
  if (IsStringType(Kind)) v.FVType = Kind;
  return v;
}

Variant Variant::FromString(String&& Value, TVarType Kind) {
  Variant v(std::move(Value));
  if (IsStringType(Kind)) v.FVType = Kind;
  return v;
}

// The value calls AddRef for itself, and the caller's own reference is left as it was. Code must
// be one that IsCustomVarType accepts (or an interface type), because copying and releasing choose
// the payload member by the code and would otherwise treat the pointer as a QString.
Variant Variant::FromCustom(TVarType Code, IUnknown* Data) {
  Variant v;
  v.FVType = Code;
  v.FManaged = true;
  v.FUnknown = Data;
  if (Data) Data->AddRef();
  return v;
}

Variant Variant::FromUnknown(IUnknown* Value) {
  Variant v;
  v.FVType = varUnknown;
  v.FManaged = true;
  v.FUnknown = Value;
  if (Value) Value->AddRef();
  return v;
}

// Builds the payload in place without destroying anything, so this value must hold no managed
// payload on entry. The copy constructor calls it on fresh storage, and AssignManaged only after
// testing FManaged.
void Variant::CopyManaged(const Variant& Other) {
  FVType = Other.FVType;
  FManaged = true;
  if (Other.FVType == varUString) {
    // The common case first: scripts copy strings far more often than anything else managed.
    new (&FString) String(Other.FString);
  } else if (Other.FVType & varArray) {
    FArray = Other.FArray;
    // Relaxed order is enough for taking a reference: Other already holds one, so the array cannot
    // go away meanwhile. The ordering that matters is in ReleaseManaged.
    FArray->RefCount.fetch_add(1, std::memory_order_relaxed);
  } else if (Other.FVType == varDispatch || Other.FVType == varUnknown ||
             IsCustomVarType(Other.FVType)) {
    FUnknown = Other.FUnknown;
    if (FUnknown) FUnknown->AddRef();
  } else {
    // What remains here is varOleStr and varString, whose payload is a QString as well.
    new (&FString) String(Other.FString);
  }
}

// Reached when at least one side is managed. String over string reuses the live QString, and a
// string over an unmanaged value is built directly. Every other pairing, including a number over a
// string, goes through a copy and a swap.
void Variant::AssignManaged(const Variant& Other) {
  if (this == &Other) return;
  if (Other.FVType == varUString) {
    if (FVType == varUString) {
      FString = Other.FString;
      return;
    }
    if (!FManaged) {
      CopyManaged(Other);
      return;
    }
  }
  // The copy is taken before the old payload is released, since Other may live inside it:
  // assigning an element of an array to the variable that holds the array would otherwise read
  // freed memory. After the swap, the old payload leaves with the local copy.
  Variant copy(Other);
  Swap(copy);
}

// Requires FManaged to be true, which the callers test. The branches must pick the same payload
// member as CopyManaged does, so a new managed kind has to be added to both.
void Variant::ReleaseManaged() noexcept {
  // Cleared before the payload goes, so that code run by Release which reaches this value again
  // does not release it a second time.
  FManaged = false;
  if (FVType == varUString) {
    FString.~String();
  } else if (FVType & varArray) {
    // fetch_sub returns the count before the subtraction, so 1 means this was the last owner.
    // Acquire-release order makes the writes of the other owners visible before the array is
    // deleted.
    if (FArray->RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete FArray;
  } else if (FVType == varDispatch || FVType == varUnknown || IsCustomVarType(FVType)) {
    if (FUnknown) FUnknown->Release();
  } else {
    FString.~String();
  }
  FVType = varEmpty;
  FInt64 = 0;
}

// --- Errors -----------------------------------------------------------------------------------

void VarCastError(TVarType Source, TVarType Dest) {
  // The two-argument form of arg replaces both places in one pass, so a percent sign in a custom
  // type's name is not taken for a placeholder.
  throw EVariantTypeCastError(
      QStringLiteral("Could not convert variant of type (%1) into type (%2)")
          .arg(VarTypeAsText(Source), VarTypeAsText(Dest)));
}

void VarCastError() {
  throw EVariantTypeCastError(QStringLiteral("Invalid variant type conversion"));
}

void VarOverflowError(TVarType Source, TVarType Dest) {
  throw EVariantOverflowError(
      QStringLiteral("Overflow while converting variant of type (%1) into type (%2)")
          .arg(VarTypeAsText(Source), VarTypeAsText(Dest)));
}

void VarInvalidOp() { throw EVariantInvalidOpError(QStringLiteral("Invalid variant operation")); }
void VarBadIndexError() {
  throw EVariantBadIndexError(QStringLiteral("Variant or safe array index out of bounds"));
}
void RaiseStringTooLong(qsizetype Length) {
  throw EOutOfMemory(QStringLiteral("A string of %1 characters is longer than the %2 a string "
                                    "can hold")
                         .arg(Length)
                         .arg(MaxStringLength));
}

void VarInvalidArgError() { throw EVariantInvalidArgError(QStringLiteral("Invalid argument")); }
void VarArrayCreateError() {
  throw EVariantArrayCreateError(QStringLiteral("Error creating variant or safe array"));
}
void VarBadTypeError() { throw EVariantBadVarTypeError(QStringLiteral("Invalid variant type")); }
void VarNotArrayError() {
  throw EVariantNotAnArrayError(QStringLiteral("Variant is not an array"));
}

void RaiseDivByZero() { throw EDivByZero(QStringLiteral("Division by zero")); }
void RaiseIntOverflow() { throw EIntOverflow(QStringLiteral("Integer overflow")); }
void RaiseZeroDivide() { throw EZeroDivide(QStringLiteral("Floating point division by zero")); }
void RaiseInvalidOp() { throw EInvalidOp(QStringLiteral("Invalid floating point operation")); }
void RaiseOverflow() { throw EOverflow(QStringLiteral("Floating point overflow")); }

namespace {
// One word for the whole process, shared by all threads. The relaxed accesses keep reads and
// writes whole but order no other data.
std::atomic<uint16_t> GFloatControlWord{kDefaultFloatControlWord};
}

uint16_t FloatControlWord() { return GFloatControlWord.load(std::memory_order_relaxed); }
void SetFloatControlWord(uint16_t AWord) {
  GFloatControlWord.store(AWord, std::memory_order_relaxed);
}

void FloatException(TFloatException AException) {
  // Each enum value is its own mask bit. The default word 0x1332 ends in binary 0010, which has
  // none of the bits 0x01, 0x04 and 0x08, so all three errors raise; with 0x133F the call returns
  // and the caller goes on with its IEEE result.
  if (FloatControlWord() & AException) return;
  // The cases need no break because the Raise functions do not return.
  switch (AException) {
    case feInvalidOp: RaiseInvalidOp();
    case feZeroDivide: RaiseZeroDivide();
    case feOverflow: RaiseOverflow();
  }
}

String VarTypeAsText(TVarType Type) {
  // Indexed by type code, so the order is fixed. The null entry holds the place of code 15, which
  // has no name here and so goes on through the later tests.
  static const char* const names[] = {
      "Empty",    "Null",     "Smallint", "Integer",  "Single",  "Double",  "Currency", "Date",
      "OleStr",   "Dispatch", "Error",    "Boolean",  "Variant", "Unknown", "Decimal",  nullptr,
      "ShortInt", "Byte",     "Word",     "LongWord", "Int64",   "UInt64"};
  TVarType base = Type & varTypeMask;
  String result;
  if (base < std::size(names) && names[base])
    result = QLatin1String(names[base]);
  else if (base == varString)
    result = QStringLiteral("String");
  else if (base == varUString)
    result = QStringLiteral("UnicodeString");
  else if (base == varAny)
    result = QStringLiteral("Any");
  else if (const TCustomVariantType* custom = FindCustomVariantType(base))
    result = custom->Name();
  else
    result = QStringLiteral("$%1").arg(base, 4, 16, QLatin1Char('0')).toUpper();
  // Array is put in front first and ByRef after it, so a value with both flags over varVariant
  // reads "ByRef Array Variant". A base code nobody knows is shown in hexadecimal, such as
  // "$0123".
  if (Type & varArray) result.prepend(QStringLiteral("Array "));
  if (Type & varByRef) result.prepend(QStringLiteral("ByRef "));
  return result;
}

// --- Conversion core --------------------------------------------------------------------------

namespace variant_detail {

bool IsStringType(TVarType Type) noexcept {
  return Type == varUString || Type == varString || Type == varOleStr;
}

bool IsInterfaceType(TVarType Type) noexcept { return Type == varDispatch || Type == varUnknown; }

namespace {

// The value of an integer kind (Boolean and UInt64 excluded).
bool OrdinalOf(const Variant& V, int64_t& Value) {
  // Boolean is left out because True must convert to -1 (or to a word in text), and UInt64 because
  // its upper half does not fit an int64_t. The code is compared whole, so a reference must be
  // followed before the call.
  switch (V.VType()) {
    case varSmallint: Value = V.VSmallint(); return true;
    case varInteger: Value = V.VInteger(); return true;
    case varShortInt: Value = V.VShortInt(); return true;
    case varByte: Value = V.VByte(); return true;
    case varWord: Value = V.VWord(); return true;
    case varLongWord: Value = V.VLongWord(); return true;
    case varInt64: Value = V.VInt64(); return true;
    default: return false;
  }
}

bool TryBoolWord(const String& Text, bool& Value) { return TryStrToBool(Text, Value); }

// A text read as a number the way the platform's conversions read it: a number, or a Boolean
// word ("True" is -1).
bool TryTextToDouble(const String& Text, double& Value) {
  if (TryStrToFloat(Text, Value)) return true;
  bool b;
  if (TryBoolWord(Text, b)) {
    Value = b ? -1.0 : 0.0;
    return true;
  }
  return false;
}

bool TryTextToInt64(const String& Text, int64_t& Value) {
  // The whole-number reading comes first because a double cannot hold every Int64:
  // 9007199254740993 would come back as 9007199254740992. Only text that fails it takes the
  // floating-point route, where 2.5 rounds to 2 and a true word gives -1. A number beyond the
  // Int64 range makes RoundToInt64 raise instead of returning false.
  if (TryStrToInt64(Text, Value)) return true;
  double d;
  if (!TryTextToDouble(Text, d)) return false;
  Value = RoundToInt64(d);
  return true;
}

}  // namespace

// Gets a plain value out of an object by a property read without arguments. V must already be
// dereferenced and be a Dispatch or Unknown value, since the payload is read unchecked. A null
// pointer, or an object that is no IDispatch, raises the cast error; Dest serves only to name the
// target in it.
Variant DefaultValue(const Variant& V, TVarType Dest) {
  IDispatch* object = nullptr;
  if (V.VUnknown()) object = dynamic_cast<IDispatch*>(V.VUnknown());
  if (!object) VarCastError(V.VType(), Dest);
  Variant result = object->Invoke(String(), dkPropertyGet, {});
  const Variant& value = result.Deref();
  // An object whose value is again an object is refused. The To functions call themselves on this
  // result, so the refusal also keeps them from following objects without end.
  if (IsInterfaceType(value.VType())) VarCastError(V.VType(), Dest);
  return value;
}

// Works in integers, so no digits are lost on the way, and rounds halves to even. Division
// truncates toward zero and the remainder takes the sign of Scaled: 25000 (2.5) gives q = 2 and
// stays 2, 35000 (3.5) gives q = 3, which is odd, and becomes 4, and -35000 becomes -4.
int64_t RoundCurrency(int64_t Scaled) noexcept {
  int64_t q = Scaled / Currency::Scale, r = Scaled % Currency::Scale;
  int64_t half = Currency::Scale / 2;
  if (r > half || (r == half && (q & 1)))
    ++q;
  else if (r < -half || (r == -half && (q & 1)))
    --q;
  return q;
}

bool TryFloatToCurrency(long double Value, Currency& Result) {
  // Rounds to the fourth decimal under the current rounding mode, by default halves to even:
  // 0.03125 scales to 312.5 and is kept as 312, that is 0.0312.
  long double scaled = std::nearbyint(Value * Currency::Scale);
  // 2^63 bounds the scaled value; NaN fails both tests.
  if (!(scaled >= -9223372036854775808.0L && scaled < 9223372036854775808.0L)) return false;
  Result = Currency{static_cast<int64_t>(scaled)};
  return true;
}

// Source is used only in the error text. NaN and infinities end in the same overflow error as
// numbers that are too large.
Currency FloatToCurrency(long double Value, TVarType Source) {
  Currency result;
  if (!TryFloatToCurrency(Value, result)) VarOverflowError(Source, varCurrency);
  return result;
}

// The pattern of all the To functions: follow references, take the integer kinds together, then
// decide by type. Null and arrays have no case, so they reach the cast error at the end, as does
// text that cannot be read. Dest does not change the result type; it is handed on to custom casts
// and named in errors.
int64_t ToInt64(const Variant& In, TVarType Dest) {
  const Variant& v = In.Deref();
  int64_t ordinal;
  if (OrdinalOf(v, ordinal)) return ordinal;
  switch (v.VType()) {
    case varEmpty: return 0;
    // The bits are kept, so values from 2^63 up come out negative: 2^64 - 1 gives -1.
    case varUInt64: return static_cast<int64_t>(v.VUInt64());
    case varBoolean: return v.VBoolean() ? -1 : 0;
    case varSingle: return RoundToInt64(v.VSingle());
    case varDouble:
    case varDate: return RoundToInt64(v.VDouble());
    case varCurrency: return RoundCurrency(v.VCurrency().Scaled);
    case varOleStr:
    case varString:
    case varUString: {
      int64_t value;
      if (TryTextToInt64(v.VString(), value)) return value;
      break;
    }
    case varDispatch:
    case varUnknown: return ToInt64(DefaultValue(v, Dest), Dest);
    default: break;
  }
  // The custom type makes the first conversion, and its result goes through this function again,
  // so it may be any kind that is handled here.
  if (IsCustomVarType(v.VType())) return ToInt64(CustomCastTo(v, Dest), Dest);
  VarCastError(v.VType(), Dest);
}

uint64_t ToUInt64(const Variant& In, TVarType Dest) {
  const Variant& v = In.Deref();
  switch (v.VType()) {
    case varUInt64: return v.VUInt64();
    case varSingle:
    case varDouble:
    case varDate: {
      double d = v.VType() == varSingle ? v.VSingle() : v.VDouble();
      // Above the Int64 range an unsigned value still has an exact reading.
      double r = std::nearbyint(d);
      // Values from 2^63 to below 2^64, such as 1e19, are cast directly because RoundToInt64 would
      // refuse them. Everything else goes through it: -1.0 wraps to 2^64 - 1, while NaN and 2^64
      // or more raise EInvalidOp.
      if (r >= 9223372036854775808.0 && r < 18446744073709551616.0) return static_cast<uint64_t>(r);
      return static_cast<uint64_t>(RoundToInt64(d));
    }
    case varOleStr:
    case varString:
    case varUString: {
      bool ok = false;
      // Tried first so that text above the Int64 maximum, such as "18446744073709551615", is read
      // exactly. Text it refuses falls back to the signed reading, where "True" gives -1 and so
      // 2^64 - 1.
      uint64_t value = v.VString().trimmed().toULongLong(&ok);
      if (ok) return value;
      return static_cast<uint64_t>(ToInt64(v, Dest));
    }
    case varDispatch:
    case varUnknown: return ToUInt64(DefaultValue(v, Dest), Dest);
    default: return static_cast<uint64_t>(ToInt64(v, Dest));
  }
}

double ToDouble(const Variant& In, TVarType Dest) {
  const Variant& v = In.Deref();
  int64_t ordinal;
  // Beyond 2^53 not every integer has a double of its own, so a large Int64 may come out as its
  // nearest neighbour.
  if (OrdinalOf(v, ordinal)) return static_cast<double>(ordinal);
  switch (v.VType()) {
    case varEmpty: return 0.0;
    case varUInt64: return static_cast<double>(v.VUInt64());
    case varBoolean: return v.VBoolean() ? -1.0 : 0.0;
    case varSingle: return v.VSingle();
    case varDouble:
    case varDate: return v.VDouble();
    case varCurrency: return static_cast<double>(v.VCurrency().Scaled) / Currency::Scale;
    case varOleStr:
    case varString:
    case varUString: {
      double value;
      if (TryTextToDouble(v.VString(), value)) return value;
      break;
    }
    case varDispatch:
    case varUnknown: return ToDouble(DefaultValue(v, Dest), Dest);
    default: break;
  }
  if (IsCustomVarType(v.VType())) return ToDouble(CustomCastTo(v, Dest), Dest);
  VarCastError(v.VType(), Dest);
}

Currency ToCurrency(const Variant& In, TVarType Dest) {
  const Variant& v = In.Deref();
  int64_t ordinal;
  if (OrdinalOf(v, ordinal)) {
    int64_t scaled;
    // Scaling by 10,000 leaves room for whole numbers up to 922337203685477; 922337203685478
    // already overflows the 64-bit product and raises the variant overflow error.
    if (__builtin_mul_overflow(ordinal, Currency::Scale, &scaled))
      VarOverflowError(v.VType(), Dest);
    return Currency{scaled};
  }
  switch (v.VType()) {
    case varEmpty: return Currency{0};
    case varCurrency: return v.VCurrency();
    case varBoolean: return Currency{v.VBoolean() ? -Currency::Scale : 0};
    case varUInt64: return FloatToCurrency(static_cast<long double>(v.VUInt64()), v.VType());
    case varSingle: return FloatToCurrency(v.VSingle(), v.VType());
    case varDouble:
    case varDate: return FloatToCurrency(v.VDouble(), v.VType());
    case varOleStr:
    case varString:
    case varUString: {
      Currency value;
      if (TryStrToCurr(v.VString(), value)) return value;
      bool b;
      if (TryBoolWord(v.VString(), b)) return Currency{b ? -Currency::Scale : 0};
      break;
    }
    case varDispatch:
    case varUnknown: return ToCurrency(DefaultValue(v, Dest), Dest);
    default: break;
  }
  if (IsCustomVarType(v.VType())) return ToCurrency(CustomCastTo(v, Dest), Dest);
  VarCastError(v.VType(), Dest);
}

TDateTime ToDate(const Variant& In, TVarType Dest) {
  const Variant& v = In.Deref();
  switch (v.VType()) {
    case varOleStr:
    case varString:
    case varUString: {
      TDateTime value;
      if (TryStrToDateTime(v.VString(), value)) return value;
      VarCastError(v.VType(), Dest);
    }
    case varDispatch:
    case varUnknown: return ToDate(DefaultValue(v, Dest), Dest);
    default: return ToDouble(v, Dest);
  }
}

bool ToBoolean(const Variant& In, TVarType Dest) {
  const Variant& v = In.Deref();
  int64_t ordinal;
  if (OrdinalOf(v, ordinal)) return ordinal != 0;
  switch (v.VType()) {
    case varEmpty: return false;
    case varBoolean: return v.VBoolean();
    case varUInt64: return v.VUInt64() != 0;
    case varSingle: return v.VSingle() != 0;
    // A plain test against zero, without rounding: 0.1 is true although it would round to the
    // integer 0, and NaN is true because it differs from 0.
    case varDouble:
    case varDate: return v.VDouble() != 0;
    case varCurrency: return v.VCurrency().Scaled != 0;
    case varOleStr:
    case varString:
    case varUString: {
      bool value;
      if (TryStrToBool(v.VString(), value)) return value;
      break;
    }
    case varDispatch:
    case varUnknown: return ToBoolean(DefaultValue(v, Dest), Dest);
    default: break;
  }
  if (IsCustomVarType(v.VType())) return ToBoolean(CustomCastTo(v, Dest), Dest);
  VarCastError(v.VType(), Dest);
}

String ToString(const Variant& In, TVarType Dest) {
  // Null has no text here and raises the cast error, while Empty gives an empty string. Callers
  // that want a text for Null go through VarToStrDef.
  const Variant& v = In.Deref();
  int64_t ordinal;
  if (OrdinalOf(v, ordinal)) return QString::number(ordinal);
  switch (v.VType()) {
    case varEmpty: return String();
    case varUInt64: return QString::number(v.VUInt64());
    case varBoolean: return v.VBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case varSingle: return FloatToStr(v.VSingle());
    case varDouble: return FloatToStr(v.VDouble());
    case varDate: return DateTimeToStr(v.VDouble());
    case varCurrency: return CurrToStr(v.VCurrency());
    case varOleStr:
    case varString:
    case varUString: return v.VString();
    case varDispatch:
    case varUnknown: return ToString(DefaultValue(v, Dest), Dest);
    default: break;
  }
  if (IsCustomVarType(v.VType())) return ToString(CustomCastTo(v, Dest), Dest);
  VarCastError(v.VType(), Dest);
}

}  // namespace variant_detail

// The run-time library's Round: halves to even, EInvalidOp outside the Int64 range.
int64_t RoundToInt64(double Value) { return Round(Value); }

// --- Standard conversions ---------------------------------------------------------------------

int32_t Variant::AsInteger() const { return static_cast<int32_t>(ToInt64(*this, varInteger)); }
int64_t Variant::AsInt64() const { return ToInt64(*this, varInt64); }
uint64_t Variant::AsUInt64() const { return ToUInt64(*this, varUInt64); }
double Variant::AsDouble() const { return ToDouble(*this, varDouble); }
Currency Variant::AsCurrency() const { return ToCurrency(*this, varCurrency); }
TDateTime Variant::AsDate() const { return ToDate(*this, varDate); }
bool Variant::AsBoolean() const { return ToBoolean(*this, varBoolean); }
String Variant::AsString() const { return ToString(*this, varUString); }

// The pointer is borrowed and lasts only while a value holds the object. An Unknown value
// qualifies when its object also implements IDispatch; a null pointer gives nullptr, and anything
// else, Null included, raises the cast error.
IDispatch* Variant::AsDispatch() const {
  const Variant& v = Deref();
  if (v.FVType == varEmpty) return nullptr;
  if (IsInterfaceType(v.FVType)) {
    if (!v.FUnknown) return nullptr;
    if (IDispatch* d = dynamic_cast<IDispatch*>(v.FUnknown)) return d;
  }
  VarCastError(v.FVType, varDispatch);
}

String VarToStr(const Variant& V) { return VarToStrDef(V, String()); }

String VarToStrDef(const Variant& V, const String& Default) {
  const Variant& v = V.Deref();
  // Null is caught before ToString, which would raise for it. Empty is not replaced by Default and
  // gives an empty string.
  if (v.IsNull()) return Default;
  return ToString(v, varUString);
}

namespace {

// For kinds of at most 32 bits, whose limits all fit an int64_t. Rounding comes before the range
// check: 254.5 to Byte rounds to 254 and fits, while 255.5 rounds to 256 and raises the overflow
// error. The As methods make no such check and cut the value down to its low bits.
template <class T>
Variant CheckedOrdinal(const Variant& Source, TVarType Dest) {
  int64_t value = ToInt64(Source, Dest);
  if (value < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
      value > static_cast<int64_t>(std::numeric_limits<T>::max()))
    VarOverflowError(Source.VType(), Dest);
  return Variant(static_cast<T>(value));
}

// A null interface must still carry its type code, and a bare nullptr cannot construct a Variant,
// hence the typed cast and FromUnknown.
Variant NullInterface(TVarType Type) {
  return Type == varDispatch ? Variant(static_cast<IDispatch*>(nullptr))
                             : Variant::FromUnknown(nullptr);
}

}  // namespace

Variant VarAsType(const Variant& V, TVarType Type) {
  const Variant& v = V.Deref();
  // The whole code is compared, flags included, so an array asked for as its own array type also
  // returns here, sharing its elements.
  if (v.VType() == Type) return v;
  // A custom target type does its own cast and is asked before the standard kinds. A custom source
  // with a standard target is handled inside the To functions.
  if (const TCustomVariantType* custom = FindCustomVariantType(Type)) return custom->CastFrom(v);
  switch (Type) {
    case varEmpty: return Variant();
    case varNull: return Variant::Null();
    case varShortInt: return CheckedOrdinal<int8_t>(v, Type);
    case varByte: return CheckedOrdinal<uint8_t>(v, Type);
    case varSmallint: return CheckedOrdinal<int16_t>(v, Type);
    case varWord: return CheckedOrdinal<uint16_t>(v, Type);
    case varInteger: return CheckedOrdinal<int32_t>(v, Type);
    case varLongWord: return CheckedOrdinal<uint32_t>(v, Type);
    case varInt64: return Variant(ToInt64(v, Type));
    case varUInt64: return Variant(ToUInt64(v, Type));
    case varSingle: {
      double d = ToDouble(v, Type);
      // Only finite doubles beyond the float range raise, such as 1e300. Infinities and NaN have a
      // float form and pass through.
      if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
        VarOverflowError(v.VType(), Type);
      return Variant(static_cast<float>(d));
    }
    case varDouble: return Variant(ToDouble(v, Type));
    case varCurrency: return Variant(ToCurrency(v, Type));
    case varDate: return Variant::FromDate(ToDate(v, Type));
    case varBoolean: return Variant(ToBoolean(v, Type));
    case varOleStr:
    case varString:
    case varUString: return Variant::FromString(ToString(v, Type), Type);
    // A Variant can hold any kind, so the value is returned with the type it already has.
    case varVariant: return v;
    case varDispatch:
    case varUnknown:
      // Only Empty turns into a null interface; Null and plain values break out to the cast error.
      if (v.IsEmpty()) return NullInterface(Type);
      if (v.VType() == varDispatch || v.VType() == varUnknown) {
        // Any interface value can become Unknown just by changing its code, with a reference
        // added. The way to Dispatch goes through AsDispatch, which raises when the object is no
        // IDispatch.
        if (Type == varUnknown) return Variant::FromUnknown(v.VUnknown());
        return Variant(v.AsDispatch());
      }
      break;
    default: break;
  }
  VarCastError(v.VType(), Type);
}

// --- Tests ------------------------------------------------------------------------------------

bool VarIsEmpty(const Variant& V) noexcept { return V.Deref().IsEmpty(); }
bool VarIsNull(const Variant& V) noexcept { return V.Deref().IsNull(); }

// A Dispatch or Unknown value with a null pointer counts as clear, just like Empty. Null does not:
// it is a value in its own right.
bool VarIsClear(const Variant& V) noexcept {
  const Variant& v = V.Deref();
  return v.IsEmpty() || (IsInterfaceType(v.VType()) && !v.VUnknown());
}

bool VarIsArray(const Variant& V) noexcept { return V.Deref().IsArray(); }
bool VarIsStr(const Variant& V) noexcept { return V.Deref().IsString(); }

bool VarIsOrdinal(const Variant& V) noexcept {
  switch (V.Deref().VType()) {
    case varSmallint:
    case varInteger:
    case varBoolean:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64: return true;
    default: return false;
  }
}

bool VarIsFloat(const Variant& V) noexcept {
  switch (V.Deref().VType()) {
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate: return true;
    default: return false;
  }
}

bool VarIsNumeric(const Variant& V) noexcept { return VarIsOrdinal(V) || VarIsFloat(V); }

// Unlike the tests above, this does not follow references, so a by-reference value reports
// varByRef | varVariant (0x400C) and not the type of its target.
TVarType VarType(const Variant& V) noexcept { return V.VType(); }

}  // namespace orv
