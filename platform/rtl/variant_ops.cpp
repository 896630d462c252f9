// The general operator and comparison rules of Variant (the inline fast paths in variant.h hand
// everything they do not cover to these).

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/variant.h"
#include "platform/rtl/variant_custom.h"
#include "platform/rtl/variant_internal.h"

#include <limits>

namespace orv {

using namespace variant_detail;

namespace {

using Int128 = __int128;

// The bounds are Int128 so that a 128-bit intermediate is compared as it stands. Casting the value
// down to 64 bits first would wrap, and 2^64 would then pass for 0.
constexpr Int128 kInt32Min = std::numeric_limits<int32_t>::min();
constexpr Int128 kInt32Max = std::numeric_limits<int32_t>::max();
constexpr Int128 kInt64Min = std::numeric_limits<int64_t>::min();
constexpr Int128 kInt64Max = std::numeric_limits<int64_t>::max();
constexpr Int128 kUInt64Max = std::numeric_limits<uint64_t>::max();

bool Fits32(Int128 v) { return v >= kInt32Min && v <= kInt32Max; }
bool Fits64(Int128 v) { return v >= kInt64Min && v <= kInt64Max; }

// How an operand takes part in an operation.
enum TOpClass { ocEmpty, ocNull, ocNumber, ocBoolean, ocString, ocInterface, ocBad };

// Types added by a library also come out as ocBad, so a caller has to ask IsCustom before it
// rejects ocBad.
TOpClass ClassOf(TVarType Type) {
  switch (Type) {
    case varEmpty: return ocEmpty;
    case varNull: return ocNull;
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64: return ocNumber;
    case varBoolean: return ocBoolean;
    case varOleStr:
    case varString:
    case varUString: return ocString;
    case varDispatch:
    case varUnknown: return ocInterface;
    default: return ocBad;  // arrays, Error, Decimal, references to other than Variant
  }
}

// The operands after following references and reading the default value of automation objects.
struct TOperand {
  // Points either at the dereferenced argument or at Held in this same object. A copied TOperand
  // would still point into the original, so operands are handed on by reference and must not
  // outlive the Variant they were made from.
  const Variant* Value;
  Variant Held;
  TOpClass Class;

  // The type is classified a second time after DefaultValue, since the value read from an object
  // may be a number, a text, Null or something else. The operations below therefore look at the
  // operand and not at the Variant passed in.
  explicit TOperand(const Variant& V) : Value(&V.Deref()) {
    Class = ClassOf(Value->VType());
    if (Class == ocInterface) {
      Held = DefaultValue(*Value, varVariant);
      Value = &Held;
      Class = ClassOf(Value->VType());
    }
  }
  const Variant& operator*() const { return *Value; }
};

// A number as the arithmetic sees it. Int32 covers every integer kind up to LongWord, Boolean
// (True is -1) and Empty (0); Currency keeps its scaled value in I.
enum TNumKind { nkInt32, nkInt64, nkUInt64, nkDouble, nkCurrency, nkDate };

struct TNum {
  TNumKind Kind;
  Int128 I = 0;
  double D = 0;

  bool IsInteger() const { return Kind == nkInt32 || Kind == nkInt64 || Kind == nkUInt64; }
  // A Currency is brought back to its plain value here: a scaled 12500 gives 1.25.
  long double AsFloat() const {
    switch (Kind) {
      case nkDouble:
      case nkDate: return D;
      case nkCurrency: return static_cast<long double>(I) / Currency::Scale;
      default: return static_cast<long double>(I);
    }
  }
  // Integers and Currency on the Currency scale.
  Int128 Scaled() const { return Kind == nkCurrency ? I : I * Currency::Scale; }
};

TNum ToNum(const Variant& V) {
  switch (V.VType()) {
    case varEmpty: return {nkInt32, 0};
    case varBoolean: return {nkInt32, V.VBoolean() ? -1 : 0};
    case varShortInt: return {nkInt32, V.VShortInt()};
    case varByte: return {nkInt32, V.VByte()};
    case varSmallint: return {nkInt32, V.VSmallint()};
    case varWord: return {nkInt32, V.VWord()};
    case varInteger: return {nkInt32, V.VInteger()};
    case varLongWord: return {nkInt32, V.VLongWord()};
    case varInt64: return {nkInt64, V.VInt64()};
    case varUInt64: return {nkUInt64, V.VUInt64()};
    case varSingle: return {nkDouble, 0, V.VSingle()};
    case varDouble: return {nkDouble, 0, V.VDouble()};
    case varDate: return {nkDate, 0, V.VDouble()};
    case varCurrency: return {nkCurrency, V.VCurrency().Scaled};
    default: return {nkDouble, 0, ToDouble(V, varDouble)};  // strings
  }
}

// The integer result of an operation: Integer when no 64-bit operand took part and it fits, else
// Int64, else UInt64 beside an unsigned operand, else Double.
Variant IntResult(Int128 Value, bool Wide, bool Unsigned) {
  // 2147483647 + 1 on two Integers leaves the 32-bit range and becomes the Int64 2147483648.
  // UInt64 5 + 1 becomes the Int64 6, since Int64 is tried before UInt64. A value that neither
  // 64-bit type may take is rounded to a Double.
  if (!Wide && Fits32(Value)) return Variant(static_cast<int32_t>(Value));
  if (Fits64(Value)) return Variant(static_cast<int64_t>(Value));
  if (Unsigned && Value >= 0 && Value <= kUInt64Max) return Variant(static_cast<uint64_t>(Value));
  return Variant(static_cast<double>(Value));
}

// Division by zero of a Currency, which holds no infinity: 0/0 is an invalid operation.
[[noreturn]] void FloatDivideByZero(bool DividendIsZero) {
  if (DividendIsZero) RaiseInvalidOp();
  RaiseZeroDivide();
}

// Float arithmetic with the processor exceptions the control word leaves unmasked: overflow,
// division by zero (0/0 an invalid operation) and invalid operations raise instead of producing
// infinities or NaN.
double FloatOp(TVarOp Op, double X, double Y) {
  double r;
  switch (Op) {
    case opAdd: r = X + Y; break;
    case opSubtract: r = X - Y; break;
    case opMultiply: r = X * Y; break;
    default:
      r = X / Y;
      // Tested before the check below, which would take 1 / 0 for an overflow: finite operands,
      // infinite result. NaN / 0 is let through and stays NaN. The return serves the case where
      // FloatException comes back without raising.
      if (Y == 0 && !std::isnan(X)) {
        FloatException(X == 0 ? feInvalidOp : feZeroDivide);
        return r;
      }
      break;
  }
  // Only a result that went wrong in this very operation is reported: 1e308 * 10 is an overflow,
  // infinity - infinity an invalid operation. Infinity + 1 and NaN + 1 pass through quietly.
  if (!std::isfinite(r)) {
    if (std::isnan(r)) {
      if (!std::isnan(X) && !std::isnan(Y)) FloatException(feInvalidOp);
    } else if (std::isfinite(X) && std::isfinite(Y)) {
      FloatException(feOverflow);
    }
  }
  return r;
}

// Integer division rounding halves to even.
Int128 DivRound(Int128 N, Int128 D) {
  // D must not be zero. 25 / 10 gives q = 2 with an exact half and stays at the even 2; 35 / 10
  // goes from 3 to 4. The direction comes from the signs of N and D because q can be 0 and has no
  // sign then: -7 / 10 has q = 0 and must end at -1.
  Int128 q = N / D, r = N % D;
  Int128 twice = r < 0 ? -2 * r : 2 * r, absD = D < 0 ? -D : D;
  if (twice > absD || (twice == absD && (q & 1))) q += ((N < 0) != (D < 0)) ? -1 : 1;
  return q;
}

// At least one operand is a Currency, and Arith has already taken out the dates. Beside a Double
// the operation runs in long double and is rounded to four decimals once, at the end; beside an
// integer or another Currency it stays in integers.
Variant CurrencyOp(TVarOp Op, const TNum& A, const TNum& B) {
  if (A.Kind == nkDouble || B.Kind == nkDouble) {
    long double x = A.AsFloat(), y = B.AsFloat(), r;
    switch (Op) {
      case opAdd: r = x + y; break;
      case opSubtract: r = x - y; break;
      case opMultiply: r = x * y; break;
      default:
        if (y == 0) FloatDivideByZero(x == 0);
        r = x / y;
        break;
    }
    return Variant(FloatToCurrency(r, varDouble));
  }
  Int128 x = A.Scaled(), y = B.Scaled(), r;
  switch (Op) {
    case opAdd: r = x + y; break;
    case opSubtract: r = x - y; break;
    case opMultiply:
      // One side an integer: its plain value times the other's scaled value is already scaled.
      if (A.Kind != nkCurrency)
        x = A.I;
      else if (B.Kind != nkCurrency)
        y = B.I;
      if (__builtin_mul_overflow(x, y, &r)) RaiseOverflow();
      // Both factors carry the scale, so the product carries it twice: 1.5 * 2.5 is 15000 * 25000
      // = 375000000, and dividing by 10000 gives 37500, that is 3.75.
      if (A.Kind == nkCurrency && B.Kind == nkCurrency) r = DivRound(r, Currency::Scale);
      break;
    default:
      if (y == 0) FloatDivideByZero(x == 0);
      // The scale cancels out in a quotient, so the dividend is scaled once more first: 1 / 3 is
      // 10000 * 10000 / 30000, rounded to 3333, that is 0.3333.
      r = DivRound(x * Currency::Scale, y);
      break;
  }
  if (!Fits64(r)) RaiseOverflow();
  return Variant(Currency{static_cast<int64_t>(r)});
}

// One side is a text and the other a text or Empty; Arith sees to that. Empty adds nothing and
// leaves the other side's string type as it is, equal types are kept, and two different string
// types give varUString.
Variant Concat(const TOperand& L, const TOperand& R) {
  const Variant& l = *L;
  const Variant& r = *R;
  TVarType type = varUString;
  if (L.Class == ocEmpty)
    type = r.VType();
  else if (R.Class == ocEmpty || l.VType() == r.VType())
    type = l.VType();
  if (L.Class == ocEmpty) return Variant::FromString(r.VString(), type);
  if (R.Class == ocEmpty) return Variant::FromString(l.VString(), type);
  CheckStringLength(l.VString().size() + r.VString().size());
  String text;
  text.reserve(l.VString().size() + r.VString().size());
  text += l.VString();
  text += r.VString();
  return Variant::FromString(std::move(text), type);
}

// + - * /
// An operand of a kind a library added: its type does the operation.
bool IsCustom(const TOperand& A) { return A.Class == ocBad && IsCustomVarType((*A).VType()); }

// Custom types are asked first because ClassOf reports them as ocBad. Bad kinds are refused before
// Null is looked at, so Null + an array raises instead of giving Null. After that a Null on either
// side makes the result Null, even beside a text.
Variant Arith(TVarOp Op, const Variant& LIn, const Variant& RIn) {
  TOperand L(LIn), R(RIn);
  if (IsCustom(L) || IsCustom(R)) return CustomBinaryOp(Op, *L, *R);
  if (L.Class == ocBad || R.Class == ocBad) VarInvalidOp();
  if (L.Class == ocNull || R.Class == ocNull) return Variant::Null();
  // Only two texts, or a text and Empty, are joined: "3" + "4" is "34", but "3" + 4 goes on as
  // numbers and gives the Double 7. Empty + Empty is no join either and gives the Integer 0.
  if (Op == opAdd && (L.Class == ocString || R.Class == ocString) &&
      (L.Class == ocString || L.Class == ocEmpty) && (R.Class == ocString || R.Class == ocEmpty))
    return Concat(L, R);

  TNum a = ToNum(*L), b = ToNum(*R);
  // The order of these tests ranks the kinds: a date wins over a Currency and a Currency over a
  // Double, so Currency + Double stays a Currency.
  if (a.Kind == nkDate || b.Kind == nkDate) {
    double r = FloatOp(Op, static_cast<double>(a.AsFloat()), static_cast<double>(b.AsFloat()));
    // A date plus or minus a number is a date; the difference of two dates is a number of days.
    bool date = Op == opAdd || (Op == opSubtract && !(a.Kind == nkDate && b.Kind == nkDate));
    return date ? Variant::FromDate(r) : Variant(r);
  }
  if (a.Kind == nkCurrency || b.Kind == nkCurrency) return CurrencyOp(Op, a, b);
  // Division of two integers works in floats as well, so 4 / 2 is the Double 2; VarIntDiv is the
  // integer division.
  if (a.Kind == nkDouble || b.Kind == nkDouble || Op == opDivide)
    return Variant(FloatOp(Op, static_cast<double>(a.AsFloat()), static_cast<double>(b.AsFloat())));

  Int128 r;
  bool overflow = false;
  // Sums and differences of 64-bit operands cannot leave 128 bits, but a product can: the largest
  // UInt64 times itself is close to 2^128. Such a product is worked out again in floats.
  switch (Op) {
    case opAdd: r = a.I + b.I; break;
    case opSubtract: r = a.I - b.I; break;
    default: overflow = __builtin_mul_overflow(a.I, b.I, &r); break;
  }
  if (overflow) return Variant(FloatOp(Op, static_cast<double>(a.I), static_cast<double>(b.I)));
  return IntResult(r, a.Kind != nkInt32 || b.Kind != nkInt32,
                   a.Kind == nkUInt64 || b.Kind == nkUInt64);
}

// Three-valued logic of Booleans and Null: False and Null is False, True or Null is True.
Variant Logical(TVarOp Op, const TOperand& L, const TOperand& R) {
  // -1 stands for Null, 0 for False and 1 for True. Each case tests for the operand that settles
  // the result before it tests for Null; the other order would let Null swallow it.
  int x = L.Class == ocNull ? -1 : ToBoolean(*L, varBoolean);
  int y = R.Class == ocNull ? -1 : ToBoolean(*R, varBoolean);
  switch (Op) {
    case opAnd:
      if (x == 0 || y == 0) return Variant(false);
      if (x < 0 || y < 0) return Variant::Null();
      return Variant(true);
    case opOr:
      if (x == 1 || y == 1) return Variant(true);
      if (x < 0 || y < 0) return Variant::Null();
      return Variant(false);
    default:
      if (x < 0 || y < 0) return Variant::Null();
      return Variant(x != y);
  }
}

// A UInt64 is read directly because its upper half does not fit the int64_t that ToInt64 returns.
Int128 IntOperand(const Variant& V, TVarType Dest) {
  if (V.VType() == varUInt64) return V.VUInt64();
  return ToInt64(V, Dest);
}

// div, mod, shl, shr, and, or, xor: the operands are read as integers (floats rounded).
Variant IntOp(TVarOp Op, const Variant& LIn, const Variant& RIn) {
  TOperand L(LIn), R(RIn);
  if (IsCustom(L) || IsCustom(R)) return CustomBinaryOp(Op, *L, *R);
  if (L.Class == ocBad || R.Class == ocBad) VarInvalidOp();
  // Boolean logic needs a Boolean on at least one side and a Boolean, Null or text on the other. A
  // Boolean beside a number falls through to the bitwise code. This must come before the general
  // Null test below, which would never let Logical see a Null.
  if (Op == opAnd || Op == opOr || Op == opXor) {
    bool lb = L.Class == ocBoolean, rb = R.Class == ocBoolean;
    bool lBoolish = lb || L.Class == ocNull, rBoolish = rb || R.Class == ocNull;
    if ((lb || rb) &&
        ((lBoolish && rBoolish) || (lb && R.Class == ocString) || (rb && L.Class == ocString)))
      return Logical(Op, L, R);
  }
  if (L.Class == ocNull || R.Class == ocNull) return Variant::Null();

  bool typeWide = (*L).VType() == varInt64 || (*L).VType() == varUInt64 ||
                  (*R).VType() == varInt64 || (*R).VType() == varUInt64;
  TVarType dest = typeWide ? varInt64 : varInteger;
  Int128 x = IntOperand(*L, dest), y = IntOperand(*R, dest);
  // An operand such as the Double 5000000000 makes the operation 64 bits wide although neither
  // type is. The flag sets the shift width and keeps IntResult from narrowing a result to Integer.
  bool wide = typeWide || !Fits32(x) || !Fits32(y);
  bool isUnsigned = (*L).VType() == varUInt64 || (*R).VType() == varUInt64;

  switch (Op) {
    case opIntDivide:
    case opModulus: {
      if (y == 0) RaiseDivByZero();
      Int128 r = Op == opIntDivide ? x / y : x % y;
      // In 128 bits the lowest Int64 div -1 can be computed first and refused here. The lowest
      // Integer div -1 is allowed and becomes the Int64 2147483648. Division cuts toward zero: -7
      // div 2 is -3 and -7 mod 2 is -1.
      if (!Fits64(r) && !(isUnsigned && r >= 0 && r <= kUInt64Max)) RaiseIntOverflow();
      return IntResult(r, wide, isUnsigned);
    }
    case opShiftLeft:
    case opShiftRight: {
      // Counts outside the operand's width shift every bit out.
      if (!wide) {
        // The shift works on unsigned bits, so a right shift brings in zeros: -1 shr 28 is 15. 1
        // shl 31 lands on the sign bit and gives -2147483648.
        uint32_t v = static_cast<uint32_t>(x);
        uint32_t r = (y < 0 || y >= 32) ? 0 : (Op == opShiftLeft ? v << int(y) : v >> int(y));
        return Variant(static_cast<int32_t>(r));
      }
      uint64_t v = static_cast<uint64_t>(x);
      uint64_t r = (y < 0 || y >= 64) ? 0 : (Op == opShiftLeft ? v << int(y) : v >> int(y));
      // Only the left operand's type decides on UInt64 here. A UInt64 used as the count widens the
      // shift but leaves the result an Int64.
      if ((*L).VType() == varUInt64) return Variant(r);
      return Variant(static_cast<int64_t>(r));
    }
    default: {
      // Negative operands are sign-extended to 128 bits, so cutting the result down keeps the
      // right low bits: Int64 -1 or UInt64 0 yields 18446744073709551615.
      Int128 r = Op == opAnd ? (x & y) : Op == opOr ? (x | y) : (x ^ y);
      if (!wide) return Variant(static_cast<int32_t>(r));
      if (isUnsigned) return Variant(static_cast<uint64_t>(r));
      return Variant(static_cast<int64_t>(r));
    }
  }
}

template <class T>
TVariantRelationship Order(const T& A, const T& B) {
  if (A < B) return vrLessThan;
  if (B < A) return vrGreaterThan;
  if (A == B) return vrEqual;
  return vrNotEqual;  // NaN
}

// A Double beside a Currency is taken as the Currency arithmetic takes it, rounded to four
// decimals, so that a comparison agrees with the difference (CCur(0.1) = 0.1 as
// CCur(0.1) - 0.1 = 0). A Double outside the Currency range (or NaN) is compared as it is.
bool CurrencyOfDouble(const TNum& A, Int128& AScaled) {
  Currency value;
  if (!TryFloatToCurrency(A.D, value)) return false;
  AScaled = value.Scaled;
  return true;
}

TVariantRelationship CompareNum(const TNum& A, const TNum& B) {
  // Integers meet in 128 bits, so Int64 -1 is less than UInt64 0; a 64-bit unsigned compare would
  // wrap it to the largest value.
  if (A.IsInteger() && B.IsInteger()) return Order(A.I, B.I);
  bool aExact = A.IsInteger() || A.Kind == nkCurrency,
       bExact = B.IsInteger() || B.Kind == nkCurrency;
  // 2 against 1.9999 is 20000 against 19999, with no float involved.
  if (aExact && bExact) return Order(A.Scaled(), B.Scaled());
  Int128 scaled;
  if (A.Kind == nkCurrency && B.Kind == nkDouble && CurrencyOfDouble(B, scaled))
    return Order(A.I, scaled);
  if (B.Kind == nkCurrency && A.Kind == nkDouble && CurrencyOfDouble(A, scaled))
    return Order(scaled, B.I);
  return Order(A.AsFloat(), B.AsFloat());
}

// Turns the result round for a comparison made with the sides exchanged. Equal and not equal read
// the same both ways.
TVariantRelationship Swapped(TVariantRelationship R) {
  return R == vrLessThan ? vrGreaterThan : R == vrGreaterThan ? vrLessThan : R;
}

// A string against a non-string: the string is read as the other side's kind.
TVariantRelationship CompareStringWith(const Variant& S, const TOperand& Other) {
  const Variant& o = *Other;
  // True counts as -1, as in ToNum, so True orders before False. Null and Empty do not get here:
  // VarCompareSlow settles Null earlier and treats Empty beside a text as a text.
  if (Other.Class == ocBoolean)
    return Order(ToBoolean(S, varBoolean) ? -1 : 0, o.VBoolean() ? -1 : 0);
  if (o.VType() == varDate) return Order(ToDate(S, varDate), o.VDouble());
  // The text enters as nkDouble, so beside a Currency it gets the same four-decimal rounding as a
  // Double would.
  return CompareNum(TNum{nkDouble, 0, ToDouble(S, varDouble)}, ToNum(o));
}

}  // namespace

TVariantRelationship VarCompareSlow(const Variant& LIn, const Variant& RIn) {
  if (LIn.IsString() && RIn.IsString()) {
    int c = LIn.VString().compare(RIn.VString(), Qt::CaseSensitive);
    return c < 0 ? vrLessThan : c > 0 ? vrGreaterThan : vrEqual;
  }
  TOperand L(LIn), R(RIn);
  if (IsCustom(L) || IsCustom(R)) return CustomCompare(*L, *R);
  if (L.Class == ocBad || R.Class == ocBad) VarInvalidOp();
  // Null equals Null and orders before everything else, Empty included, so comparing with Null
  // gives a plain order where arithmetic would give Null.
  if (L.Class == ocNull || R.Class == ocNull) {
    if (L.Class == R.Class) return vrEqual;
    return L.Class == ocNull ? vrLessThan : vrGreaterThan;
  }
  if (L.Class == ocString || R.Class == ocString) {
    bool lText = L.Class == ocString || L.Class == ocEmpty;
    bool rText = R.Class == ocString || R.Class == ocEmpty;
    if (lText && rText) {
      // Empty reads as the empty text.
      const String none;
      const String& a = L.Class == ocString ? (*L).VString() : none;
      const String& b = R.Class == ocString ? (*R).VString() : none;
      int c = a.compare(b, Qt::CaseSensitive);
      return c < 0 ? vrLessThan : c > 0 ? vrGreaterThan : vrEqual;
    }
    if (L.Class == ocString) return CompareStringWith(*L, R);
    return Swapped(CompareStringWith(*R, L));
  }
  // Empty takes part as 0 and True as -1, so Empty equals 0 and True equals -1.
  return CompareNum(ToNum(*L), ToNum(*R));
}

// Entry for an operator known only at run time. The unary opNegate and opNot look at L alone and
// ignore R.
Variant VarOp(TVarOp Op, const Variant& L, const Variant& R) {
  switch (Op) {
    case opAdd:
    case opSubtract:
    case opMultiply:
    case opDivide: return Arith(Op, L, R);
    case opIntDivide:
    case opModulus:
    case opShiftLeft:
    case opShiftRight:
    case opAnd:
    case opOr:
    case opXor: return IntOp(Op, L, R);
    case opNegate: return VarNeg(L);
    case opNot: return VarNot(L);
    default: VarInvalidOp();
  }
}

Variant operator/(const Variant& L, const Variant& R) { return Arith(opDivide, L, R); }
Variant operator%(const Variant& L, const Variant& R) { return IntOp(opModulus, L, R); }
Variant operator&(const Variant& L, const Variant& R) { return IntOp(opAnd, L, R); }
Variant operator|(const Variant& L, const Variant& R) { return IntOp(opOr, L, R); }
Variant operator^(const Variant& L, const Variant& R) { return IntOp(opXor, L, R); }
Variant operator<<(const Variant& L, const Variant& R) { return IntOp(opShiftLeft, L, R); }
Variant operator>>(const Variant& L, const Variant& R) { return IntOp(opShiftRight, L, R); }
Variant VarIntDiv(const Variant& L, const Variant& R) { return IntOp(opIntDivide, L, R); }
Variant operator-(const Variant& V) { return VarNeg(V); }
Variant operator~(const Variant& V) { return VarNot(V); }

// A kind moves to a wider type where the negated value may not fit: ShortInt -128 becomes the
// Smallint 128 and Smallint -32768 the Integer 32768. Byte, Word and LongWord go straight to a
// signed type that holds each possible result.
Variant VarNeg(const Variant& VIn) {
  TOperand V(VIn);
  const Variant& v = *V;
  switch (v.VType()) {
    case varNull: return Variant::Null();
    case varEmpty: return Variant(int16_t(0));
    case varBoolean: return Variant(int16_t(v.VBoolean() ? 1 : 0));  // True is -1
    case varShortInt: {
      int x = -v.VShortInt();
      return x <= 127 ? Variant(int8_t(x)) : Variant(int16_t(x));
    }
    case varByte: return Variant(int16_t(-v.VByte()));
    case varSmallint: {
      int x = -v.VSmallint();
      return x <= 32767 ? Variant(int16_t(x)) : Variant(int32_t(x));
    }
    case varWord: return Variant(int32_t(-v.VWord()));
    case varInteger: return IntResult(-Int128(v.VInteger()), false, false);
    case varLongWord: return Variant(-int64_t(v.VLongWord()));
    case varInt64:
    // The lowest Int64 has no positive counterpart in its type and becomes a Double. A UInt64
    // becomes an Int64 down to -9223372036854775808 and a Double below that.
    case varUInt64: return IntResult(-IntOperand(v, varInt64), true, false);
    case varSingle: return Variant(-v.VSingle());
    case varDouble: return Variant(-v.VDouble());
    case varDate: return Variant::FromDate(-v.VDouble());
    case varCurrency:
      // Negating the lowest scaled value would overflow int64_t, so it raises instead of changing
      // the type as the integers do.
      if (v.VCurrency().Scaled == std::numeric_limits<int64_t>::min()) RaiseOverflow();
      return Variant(Currency{-v.VCurrency().Scaled});
    case varOleStr:
    case varString:
    case varUString: return Variant(-ToDouble(v, varDouble));
    default:
      if (IsCustomVarType(v.VType())) return CustomUnaryOp(opNegate, v);
      VarInvalidOp();
  }
}

Variant VarNot(const Variant& VIn) {
  TOperand V(VIn);
  const Variant& v = *V;
  switch (v.VType()) {
    case varNull: return Variant::Null();
    case varEmpty: return Variant(int16_t(-1));
    case varBoolean: return Variant(!v.VBoolean());
    case varShortInt: return Variant(int8_t(~v.VShortInt()));
    // The operand is promoted to int before the inversion, and the cast cuts it back to the type's
    // width: Byte 5 gives -6 and then 250.
    case varByte: return Variant(uint8_t(~v.VByte()));
    case varSmallint: return Variant(int16_t(~v.VSmallint()));
    case varWord: return Variant(uint16_t(~v.VWord()));
    case varInteger: return Variant(int32_t(~v.VInteger()));
    case varLongWord: return Variant(uint32_t(~v.VLongWord()));
    case varInt64: return Variant(int64_t(~v.VInt64()));
    case varUInt64: return Variant(uint64_t(~v.VUInt64()));
    case varSingle:
    case varDouble:
    case varDate:
    case varCurrency: return IntResult(~Int128(ToInt64(v, varInteger)), false, false);
    case varOleStr:
    case varString:
    case varUString: {
      // A number is inverted bit by bit; a Boolean word logically.
      int64_t i;
      double d;
      bool b;
      // The order of the attempts matters: "5" is taken as an integer and gives -6, and only a
      // text that reads as no number is tried as a Boolean word. A text that fits none of the
      // three raises the cast error.
      if (TryStrToInt64(v.VString(), i)) return IntResult(~Int128(i), false, false);
      if (TryStrToFloat(v.VString(), d)) return IntResult(~Int128(RoundToInt64(d)), false, false);
      if (TryStrToBool(v.VString(), b)) return Variant(!b);
      VarCastError(v.VType(), varInteger);
    }
    default:
      if (IsCustomVarType(v.VType())) return CustomUnaryOp(opNot, v);
      VarInvalidOp();
  }
}

}  // namespace orv
