/*
 * Converts script values between variants and native types, carries out the script operators on
 * them and reads instruction positions for debugging. The numeric conversions look through
 * references first and are lenient: text that is no number and values such as Null read as 0.
 * Objects travel as 32-bit integer handles, so reading one goes through the integer conversion and
 * then a handle lookup that raises for an unknown handle. The integer operators take another path,
 * rounding the standard conversion to Double, and raise on division by zero. Nothing here keeps
 * state between calls.
 */
#include "source/core/script_values.h"

#include "platform/classes/component.h"
#include "platform/classes/object.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "source/core/script_exceptions.h"
#include "source/core/simplified_code.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace orv {

namespace {

// The kinds whose standard conversion gives the number as it is: Smallint, Integer, Error,
// Byte, Word and LongWord.
bool IsSmallOrdinal(TVarType Type) {
  switch (Type) {
    case varSmallint:
    case varInteger:
    case varError:
    case varByte:
    case varWord:
    case varLongWord: return true;
    default: return false;
  }
}

bool IsFloatKind(TVarType Type) {
  return Type == varSingle || Type == varDouble || Type == varCurrency || Type == varDate;
}

// Values of these kinds read as 0 in the lenient conversions instead of raising.
bool IsNoValueKind(TVarType Type) {
  return Type == varNull || Type == varDispatch || Type == varUnknown;
}

int64_t SmallOrdinal(const Variant& V) { return V.VType() == varError ? V.VError() : V.AsInt64(); }

enum TOrdinalWidth { ow32, ow64, owUnsigned64 };

// The lenient integer reading of a dereferenced value.
int64_t LenientOrdinal(const Variant& V, TOrdinalWidth Width) {
  const TVarType type = V.VType();
  if (IsSmallOrdinal(type)) return SmallOrdinal(V);
  if (IsFloatKind(type)) return V.AsInt64();  // rounded, halves to even
  // Text is read as a real first, so "12,7" gives 13 and "abc" gives 0. Whole numbers beyond 2^53
  // may lose their last digits on the way.
  if (V.IsString()) return RoundToInt64(ScriptStrToFloat(V.VString()));
  if (type == varBoolean) return V.VBoolean() ? 1 : 0;
  if (IsNoValueKind(type)) return 0;
  // A 32-bit reading must not take this exit; it goes on to AsInteger below.
  if (type == varInt64 && Width != ow32) return V.VInt64();
  switch (Width) {
    case ow32: return V.AsInteger();
    case ow64: return V.AsInt64();
    // The unsigned value travels as its bit pattern in the signed result, and VarToUInt64 casts it
    // back unchanged.
    default: return int64_t(V.AsUInt64());
  }
}

[[noreturn]] void InvalidObjectReference(int64_t AHandle, const String& ADetail = String()) {
  String text = QStringLiteral("Invalid object reference: %1").arg(AHandle);
  if (!ADetail.isEmpty()) text += QStringLiteral(" (") + ADetail + QLatin1Char(')');
  RaiseRuntimeError(text);
}

// Member of a set as an array element: a name of the member type, or a number.
int SetMember(const Variant& AElement, PTypeInfo AMemberType) {
  const Variant& e = AElement.Deref();
  if (AMemberType && e.IsString()) {
    int value = GetEnumValue(AMemberType, e.VString());
    // A negative answer means the name is unknown. It has to raise, since the caller's mask would
    // turn it into some valid bit.
    if (value < 0)
      throw EPropertyConvertError(QStringLiteral("Invalid property element: %1").arg(e.VString()));
    return value;
  }
  return VarToInteger(e);
}

}  // namespace

// ---- Lenient conversions ---------------------------------------------------------------------

int32_t VarToInteger(const Variant& V) {
  const Variant& v = V.Deref();
  // The common kinds read directly: an Int64 keeps its low 32 bits, as the general reading does.
  if (v.VType() == varInteger) return v.VInteger();
  // The cast drops the upper half without a range check: 4294967297 (2^32 + 1) reads as 1.
  if (v.VType() == varInt64) return int32_t(uint64_t(v.VInt64()));
  return int32_t(LenientOrdinal(v, ow32));
}
int64_t VarToInt64(const Variant& V) { return LenientOrdinal(V.Deref(), ow64); }

uint64_t VarToUInt64(const Variant& V) {
  const Variant& v = V.Deref();
  if (v.VType() == varUInt64) return v.VUInt64();
  // Negative numbers wrap around: -1 becomes 18446744073709551615.
  return uint64_t(LenientOrdinal(v, owUnsigned64));
}

double VarToFloat(const Variant& V) {
  const Variant& v = V.Deref();
  const TVarType type = v.VType();
  if (IsSmallOrdinal(type)) return double(SmallOrdinal(v));
  if (v.IsString()) return ScriptStrToFloat(v.VString());
  if (type == varBoolean) return v.VBoolean() ? 1.0 : 0.0;
  if (IsNoValueKind(type)) return 0.0;
  return v.AsDouble();
}

bool TryScriptStrToFloat(const String& S, double& Value) {
  // Validate by hand (from_chars accepts neither a '+' nor blanks), then let from_chars convert
  // exactly and without regard to the C locale.
  Value = 0.0;
  QByteArray text = S.trimmed().toLatin1();
  // The first comma becomes the decimal point, whatever the locale. Thousands separators are not
  // understood: "1,234.5" turns into "1.234.5" and fails at the second point.
  if (int comma = text.indexOf(','); comma >= 0) text[comma] = '.';
  const char* p = text.constData();
  const char* end = p + text.size();
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  // Parsing starts after the sign, which is applied to the result at the end.
  const char* number = p;
  int digits = 0;
  while (p < end && *p >= '0' && *p <= '9') ++p, ++digits;
  if (p < end && *p == '.') {
    ++p;
    while (p < end && *p >= '0' && *p <= '9') ++p, ++digits;
  }
  // Digits are counted on both sides of the point, so ".5" and "5." pass while "." does not. This
  // also turns away "inf" and "nan", which from_chars would accept.
  if (digits == 0) return false;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    // An exponent needs a digit, so "1e" and "1e+" are no numbers.
    if (p == end || *p < '0' || *p > '9') return false;
    while (p < end && *p >= '0' && *p <= '9') ++p;
  }
  if (p != end) return false;
  double value = 0.0;
  auto [last, error] = std::from_chars(number, end, value);
  // A number out of range for Double, such as "1e999", fails here and leaves Value at 0.
  if (error != std::errc() || last != end) return false;
  Value = negative ? -value : value;
  return true;
}

double ScriptStrToFloat(const String& S) {
  double value;
  // The result can be ignored because Value is set to 0 before anything is parsed; a failed text
  // therefore reads as 0.
  TryScriptStrToFloat(S, value);
  return value;
}

char16_t VarToChar(const Variant& V) {
  const Variant& v = V.Deref();
  const TVarType type = v.VType();
  // Numbers keep their low 8 bits, so 321 gives 65, "A". Text is not read as a number: "65" gives
  // its first character "6", and that character is not cut to 8 bits.
  if (IsSmallOrdinal(type)) return char16_t(SmallOrdinal(v) & 0xFF);
  if (IsFloatKind(type)) return char16_t(v.AsInt64() & 0xFF);
  if (v.IsString()) return v.VString().isEmpty() ? 0 : v.VString().at(0).unicode();
  if (type == varBoolean) return v.VBoolean() ? 1 : 0;
  return 0;
}

char16_t VarToWideChar(const Variant& V) {
  const Variant& v = V.Deref();
  const TVarType type = v.VType();
  // Differs from VarToChar in keeping 16 bits of a number: 65601 gives 65.
  if (IsSmallOrdinal(type)) return char16_t(SmallOrdinal(v) & 0xFFFF);
  if (IsFloatKind(type)) return char16_t(v.AsInt64() & 0xFFFF);
  if (v.IsString()) return v.VString().isEmpty() ? 0 : v.VString().at(0).unicode();
  if (type == varBoolean) return v.VBoolean() ? 1 : 0;
  return 0;
}

int VarToEnum(const Variant& V, PTypeInfo ATypeInfo) {
  const Variant& v = V.Deref();
  // An unknown name comes back as the negative answer of GetEnumValue, without the exception
  // SetMember raises. Without type information the text is read as a number.
  if (ATypeInfo && v.IsString()) return GetEnumValue(ATypeInfo, v.VString());
  return VarToInteger(v);
}

int32_t VarToSet(const Variant& V, PTypeInfo ATypeInfo) {
  const Variant& v = V.Deref();
  PTypeInfo member = ATypeInfo ? ATypeInfo->Data.CompType : nullptr;
  if (v.IsArray() && VarArrayDimCount(v) == 1) {
    uint32_t mask = 0;
    // Elements are member numbers or names, not masks: 0 and 2 give 1 + 4 = 5. Repeats change
    // nothing, and a number above 31 wraps, 33 setting bit 1.
    for (const Variant& element : v.ArrayElements())
      mask |= uint32_t(1) << (SetMember(element, member) & 31);
    return int32_t(mask);
  }
  if (v.IsString()) {
    if (ATypeInfo && ATypeInfo->Kind == tkSet) return int32_t(StringToSet(ATypeInfo, v.VString()));
    return v.AsInteger();
  }
  // A plain number is taken as the finished mask, not as a member.
  uint32_t mask = uint32_t(LenientOrdinal(v, ow32));
  // A mask keeps the bits of the bytes the set occupies, as storing it into the set does.
  if (ATypeInfo && ATypeInfo->Kind == tkSet) {
    if (ATypeInfo->Data.SetSize == 1) mask &= 0xFFu;
    if (ATypeInfo->Data.SetSize == 2) mask &= 0xFFFFu;
  }
  return int32_t(mask);
}

String VarToString(const Variant& V) { return VarToStr(V); }

// ---- Object references -----------------------------------------------------------------------

TObject* VarToObject(const Variant& V) {
  int32_t handle = VarToInteger(V);
  // Handle 0 is the nil reference and raises nothing. Since the reading is lenient, Null and text
  // that is no number end here too.
  if (handle == 0) return nullptr;
  TObject* object = HandleToObject(handle);
  if (!object) InvalidObjectReference(handle);
  return object;
}

TObject* VarToObject(const Variant& V, TClass AClass) {
  TObject* object = VarToObject(V);
  // A nil reference passes for any class, and a null AClass turns the check off. Descendants of
  // AClass are accepted.
  if (object && AClass && !object->InheritsFrom(AClass))
    InvalidObjectReference(
        VarToInteger(V),
        QStringLiteral("%1 is not a %2").arg(object->ClassName(), AClass->ClassName()));
  return object;
}

TComponent* VarToComponent(const Variant& V) { return VarToObjectAs<TComponent>(V); }

Variant ObjectToVar(TObject* AObject) { return Variant(int32_t(ObjectToHandle(AObject))); }

Variant VarFromConstArg(const TVarRec& AArg) {
  switch (AArg.VType) {
    case vtInteger: return Variant(AArg.VInteger);
    case vtBoolean: return Variant(AArg.VBoolean);
    // Going through uchar keeps characters above 127 from being sign-extended into a wrong code.
    case vtChar: return Variant(String(QChar(uchar(AArg.VChar))));
    case vtExtended: return Variant(AArg.VExtended);
    case vtString: return Variant(AArg.VText);
    case vtObject: return ObjectToVar(AArg.VObject);
    case vtWideChar: return Variant(String(QChar(AArg.VWideChar)));
    case vtAnsiString: return Variant::FromString(AArg.VText, varString);
    case vtCurrency: return Variant(Currency{AArg.VCurrency});
    // A null pointer gives a default Variant instead of being followed.
    case vtVariant: return AArg.VVariant ? *AArg.VVariant : Variant();
    case vtInt64: return Variant(AArg.VInt64);
    case vtUnicodeString: return Variant(AArg.VText);
    default:
      RaiseFatalError(
          QStringLiteral("Unsupported parameter type in array of const: %1").arg(int(AArg.VType)));
  }
}

// ---- Arrays, texts, references ---------------------------------------------------------------

int VarLow(const Variant& V) { return VarArrayLowBound(V, 1); }
int VarHigh(const Variant& V) { return VarArrayHighBound(V, 1); }

// Counts the first dimension of an array: bounds 0 to 4 give 5. Any other value is measured by its
// text, so the number 123 has length 3.
int VarLength(const Variant& V) {
  if (VarIsArray(V)) return VarHigh(V) - VarLow(V) + 1;
  return int(VarToString(V).size());
}

String PropInfoName(PPropInfo APropInfo) { return PropName(APropInfo); }

void VarSetByRef(const Variant& V, const Variant& AValue) {
  // The kind must be exactly a reference to a variant, since the next line writes through that
  // pointer. V itself stays unchanged; the variable it refers to gets the value.
  if (V.VType() != (varByRef | varVariant)) VarInvalidArgError();
  *V.VRef() = AValue;
}

// ---- Value operations ------------------------------------------------------------------------

namespace {
// An operand of the integer operators: the standard conversion to Double, rounded. Integers
// and whole reals exact as reals are their own value, without the conversion.
int64_t Rounded(const Variant& V) {
  // Up to 2^53 a Double holds every whole number exactly, so the shortcut below gives what the
  // full conversion would.
  constexpr double exact = double(int64_t(1) << 53);
  if (V.VType() == varInteger) return V.VInteger();
  if (V.VType() == varDouble) {
    const double d = V.VDouble();
    if (d >= -exact && d <= exact && d == std::trunc(d)) return int64_t(d);
  }
  // An Int64 also comes this way, so one beyond 2^53 may lose its low bits: 9007199254740993
  // becomes 9007199254740992.
  return RoundToInt64(V.AsDouble());
}

uint64_t Shifted(const Variant& L, const Variant& R, bool ALeft) {
  uint64_t value = uint64_t(Rounded(L));
  uint32_t count = uint32_t(Rounded(R));
  // C++ leaves shifts by 64 or more undefined, so they are answered here with 0. A negative count
  // becomes a huge unsigned one and ends here too.
  if (count >= 64) return 0;
  // The value is unsigned, so a right shift fills with zeros and not with the sign: -8 shifted
  // right by 1 gives 9223372036854775804.
  return ALeft ? value << count : value >> count;
}
}  // namespace

Variant VarOpConcat(const Variant& L, const Variant& R) {
  const String left = VarToString(L);
  const String right = VarToString(R);
  // The combined length is checked before the joined text is built.
  CheckStringLength(left.size() + right.size());
  return Variant(left + right);
}

// The three bit operators work on 64 bits and return the low 32: 4294967297 or 2 gives 3.
int32_t VarOpOr(const Variant& L, const Variant& R) { return int32_t(Rounded(L) | Rounded(R)); }
int32_t VarOpAnd(const Variant& L, const Variant& R) { return int32_t(Rounded(L) & Rounded(R)); }
int32_t VarOpXor(const Variant& L, const Variant& R) { return int32_t(Rounded(L) ^ Rounded(R)); }
int64_t VarOpShl(const Variant& L, const Variant& R) { return int64_t(Shifted(L, R, true)); }
int64_t VarOpShr(const Variant& L, const Variant& R) { return int64_t(Shifted(L, R, false)); }

int64_t VarOpDiv(const Variant& L, const Variant& R) {
  int64_t a = Rounded(L), b = Rounded(R);
  if (b == 0) RaiseDivByZero();
  // The lowest Int64 has no positive counterpart, so dividing it by -1 would overflow; it raises
  // instead. Other quotients are cut toward zero, -7 by 2 giving -3.
  if (b == -1) {
    if (a == std::numeric_limits<int64_t>::min()) RaiseIntOverflow();
    return -a;
  }
  return a / b;
}

int64_t VarOpMod(const Variant& L, const Variant& R) {
  int64_t a = Rounded(L), b = Rounded(R);
  if (b == 0) RaiseDivByZero();
  // The remainder by -1 is 0 for any value, and answering it here avoids the overflow in the
  // lowest Int64 % -1. Below, the result takes the sign of the left operand: -7 mod 3 is -1.
  if (b == -1) return 0;
  return a % b;
}

double VarOpExp(const Variant& L, const Variant& R) {
  double x = L.AsDouble(), y = R.AsDouble();
  double r = std::pow(x, y);
  // NaN operands pass through quietly. A NaN made from ordinary numbers, such as -8 to the power
  // 0.5, raises.
  if (std::isnan(r) && !std::isnan(x) && !std::isnan(y)) FloatException(feInvalidOp);
  // An infinity made from finite operands raises too: 0 to the power -1 as a division by zero, 10
  // to the power 400 as an overflow.
  if (std::isinf(r) && std::isfinite(x) && std::isfinite(y))
    FloatException(x == 0 ? feZeroDivide : feOverflow);
  return r;
}

// A logical not on the rounded value, not a bitwise one: 0.4 rounds to 0 and gives True.
bool VarOpNot(const Variant& L) { return Rounded(L) == 0; }

Variant VarArrayOfSize(const Variant& N) {
  // N is the upper bound, not the count: 3 creates elements 0 to 3, four in all. The range test
  // has to precede the cast to int.
  int64_t high = Rounded(N);
  if (high < std::numeric_limits<int>::min() || high > std::numeric_limits<int>::max())
    VarArrayCreateError();
  return VarArrayCreate({0, int(high)}, varVariant);
}

// ---- Debug positions -------------------------------------------------------------------------

int InstructionLine(const TSimplifiedCode* AInstruction) {
  return AInstruction ? DebugInfoLine(AInstruction->vDebugInfo()) : -1;
}

int InstructionCol(const TSimplifiedCode* AInstruction) {
  return AInstruction ? DebugInfoCol(AInstruction->vDebugInfo()) : -1;
}

bool IsValidInstruction(const TSimplifiedCode* AFirst, const TSimplifiedCode* AInstruction) {
  // With a null AFirst no instruction is excluded for being the first.
  return AInstruction && AInstruction->OpCode != inPrepare && AInstruction != AFirst;
}

// ---- Memory helpers --------------------------------------------------------------------------

void WriteOrdinalBySize(void* ADest, uint32_t AValue, int ASize) {
  // Sizes 1 and 2 store the low bytes, 0x1234 as one byte giving 0x34; any other size writes four
  // bytes. Copying with memcpy allows a destination that is not aligned.
  if (ASize == 1) {
    uint8_t v = uint8_t(AValue);
    std::memcpy(ADest, &v, 1);
  } else if (ASize == 2) {
    uint16_t v = uint16_t(AValue);
    std::memcpy(ADest, &v, 2);
  } else {
    std::memcpy(ADest, &AValue, 4);
  }
}

uint32_t ReadOrdinalBySize(const void* ASrc, int ASize) {
  // Short values are widened with zeros, so a byte 0xFF reads as 255 and not -1. A size other than
  // 1 or 2 reads four bytes.
  if (ASize == 1) {
    uint8_t v;
    std::memcpy(&v, ASrc, 1);
    return v;
  }
  if (ASize == 2) {
    uint16_t v;
    std::memcpy(&v, ASrc, 2);
    return v;
  }
  uint32_t v;
  std::memcpy(&v, ASrc, 4);
  return v;
}

int32_t ReadInteger32(const void* AP) {
  int32_t v;
  std::memcpy(&v, AP, 4);
  return v;
}

// ---- Debug texts -----------------------------------------------------------------------------

String VarDebugText(const Variant& V) {
  // Indexed by the variant kind's number, so the entries must keep their places; a null entry
  // means no prefix from the table. An Integer 5 shows as "Integer:5".
  static const char* const prefixes[] = {
      nullptr, nullptr,   "Smallint:", "Integer:", "Single:",  "Double:",  "Currency:",
      "Date:", "OleStr:", "Dispatch:", "Error:",   "Boolean:", "Variant:", "Unknown:",
      nullptr, nullptr,   nullptr,     "Byte:",    "Word:",    "Longword:"};
  const TVarType type = V.VType();
  if (type == varEmpty) return QStringLiteral("Empty");
  if (type == varNull) return QStringLiteral("Null");
  if (type == varError) return QStringLiteral("Error:") + QString::number(V.VError());
  String prefix;
  // The bound check comes first, as some kinds have numbers far beyond the table; String and
  // UnicodeString are named separately below.
  if (type < std::size(prefixes) && prefixes[type])
    prefix = QLatin1String(prefixes[type]);
  else if (type == varString)
    prefix = QStringLiteral("String:");
  else if (type == varUString)
    prefix = QStringLiteral("UnicodeString:");
  else if (type == varArray)
    prefix = QStringLiteral("Array:");
  else if (type == varByRef)
    prefix = QStringLiteral("ByRef:");
  // A value whose text conversion raises an Exception still gets a debug text.
  try {
    return prefix + VarToString(V);
  } catch (const Exception&) {
    return QStringLiteral("(unknown)");
  }
}

}  // namespace orv
