/*
 * Lets variants hold BCD numbers, SQL time stamps and time stamps with an offset, and defines how
 * these convert, calculate and compare. Each kind is a class on the shared template
 * TValueVariantType, which wraps and unwraps the value. A single instance of each lives in
 * Types(), and the public functions at the end reach the kinds through it. The operators call the
 * VarTo functions or DaysOf to bring their operands to a common form, so the other operand may be
 * a plain number, date or text.
 */
#include "platform/data/data_variants.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/variant_custom.h"

#include <tuple>

namespace orv {

namespace {

template <class T>
struct TValueData : TCustomVariantData {
  explicit TValueData(const T& AValue) : Value(AValue) {}
  T Value;
};

bool IsText(const Variant& V) { return V.IsString(); }

// Expects a code already stripped of its flag bits. Boolean is not among the integers, so a cast
// to it needs its own branch.
bool IsIntegerCode(TVarType Code) {
  switch (Code) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64: return true;
    default: return false;
  }
}

// The kinds share the handling of their data and of text on either side of a "+".
template <class T>
class TValueVariantType : public TCustomVariantType {
public:
  Variant Make(const T& Value) const {
    return TCustomVariantType::Make(new TValueData<T>(Value));
  }
  // Does not test the kind: call Is first unless the variant is known to hold a T.
  const T& Of(const Variant& V) const {
    return static_cast<const TValueData<T>*>(DataOf(V))->Value;
  }
  // DataOf gives null for a variant of another kind, which makes it the type test.
  bool Is(const Variant& V) const { return DataOf(V) != nullptr; }

protected:
  // Text added to a value of the kind joins the value's text.
  static bool Joins(const Variant& Left, const Variant& Right, TVarOp Op) {
    // One text operand is enough, on either side; other operators never join.
    return Op == opAdd && (IsText(Left) || IsText(Right));
  }
  static Variant Joined(const Variant& Left, const Variant& Right) {
    return Variant(VarToStr(Left) + VarToStr(Right));
  }
};

class TFMTBcdVariantType final : public TValueVariantType<TBcd> {
public:
  String Name() const override { return QStringLiteral("FMTBcd"); }

  Variant CastTo(const Variant& Source, TVarType Dest) const override {
    const TBcd& value = Of(Source);
    // Drops the flag bits so that the base type alone selects the conversion; errors still report
    // the full code asked for.
    const TVarType dest = Dest & varTypeMask;
    if (dest == varOleStr || dest == varString || dest == varUString)
      return Variant(BcdToStr(value));
    if (dest == varSingle || dest == varDouble || dest == varDate)
      return Variant(BcdToDouble(value));
    if (dest == varCurrency) {
      Currency currency{};
      // An amount that does not fit Currency raises an overflow rather than returning an unusable
      // result.
      if (!BCDToCurr(value, currency)) VarOverflowError(Source.VType(), Dest);
      return Variant(currency);
    }
    if (dest == varBoolean) return Variant(BcdCompare(value, IntegerToBcd(0)) != 0);
    // All integer codes share one branch and get an Int64.
    if (IsIntegerCode(dest)) return Variant(static_cast<int64_t>(BcdToInt64(value)));
    VarCastError(Source.VType(), Dest);
  }

  Variant CastFrom(const Variant& Source) const override { return Make(VarToBcd(Source)); }

  Variant BinaryOp(const Variant& Left, const Variant& Right, TVarOp Op) const override {
    // Must come before the conversions, which would read the text as a number: BCD 1 plus "2"
    // gives the text "12", not 3.
    if (Joins(Left, Right, Op)) return Joined(Left, Right);
    // Both sides are converted, so either may be an ordinary number: BCD 1.5 plus the integer 2
    // gives BCD 3.5.
    const TBcd a = VarToBcd(Left), b = VarToBcd(Right);
    TBcd result;
    switch (Op) {
      case opAdd: BcdAdd(a, b, result); break;
      case opSubtract: BcdSubtract(a, b, result); break;
      case opMultiply: BcdMultiply(a, b, result); break;
      case opDivide: BcdDivide(a, b, result); break;
      default: VarInvalidOp();
    }
    return Make(result);
  }

  TVariantRelationship Compare(const Variant& Left, const Variant& Right) const override {
    const int order = BcdCompare(VarToBcd(Left), VarToBcd(Right));
    return order < 0 ? vrLessThan : order > 0 ? vrGreaterThan : vrEqual;
  }

  Variant UnaryOp(const Variant& Operand, TVarOp Op) const override {
    if (Op != opNegate) VarInvalidOp();
    // Works on a copy, so the operand keeps its sign. The top bit of SignSpecialPlaces is the
    // sign, and flipping it negates the number.
    TBcd value = Of(Operand);
    // Zero has no sign.
    if (BcdCompare(value, IntegerToBcd(0)) != 0) value.SignSpecialPlaces ^= 0x80;
    return Make(value);
  }
};

// Days as the platform's dates count them, of a value that is a time stamp, a date or a number.
TDateTime DaysOf(const Variant& V);

// Whether a value stands for a moment (a time stamp or a date), not for a number of days.
bool IsMoment(const Variant& V);

class TSQLTimeStampVariantType final : public TValueVariantType<TSQLTimeStamp> {
public:
  String Name() const override { return QStringLiteral("SQLTimeStamp"); }

  Variant CastTo(const Variant& Source, TVarType Dest) const override {
    const TSQLTimeStamp& value = Of(Source);
    const TVarType dest = Dest & varTypeMask;
    if (dest == varOleStr || dest == varString || dest == varUString)
      return Variant(SQLTimeStampToStr(String(), value));
    // A date target gets a date variant; the numeric targets below get the same moment as a plain
    // count of days.
    if (dest == varDate) return Variant::FromDate(SQLTimeStampToDateTime(value));
    if (dest == varSingle || dest == varDouble || dest == varCurrency || IsIntegerCode(dest))
      return Variant(SQLTimeStampToDateTime(value));
    VarCastError(Source.VType(), Dest);
  }

  Variant CastFrom(const Variant& Source) const override {
    return Make(VarToSQLTimeStamp(Source));
  }

  // Days added to or taken from a time stamp give a time stamp; two moments apart, days.
  Variant BinaryOp(const Variant& Left, const Variant& Right, TVarOp Op) const override {
    if (Joins(Left, Right, Op)) return Joined(Left, Right);
    // Must precede the general case, which would turn the difference into a time stamp. 10 March
    // 12:00 minus 9 March 00:00 gives 1.5.
    if (Op == opSubtract && IsMoment(Left) && IsMoment(Right))
      return Variant(DaysOf(Left) - DaysOf(Right));
    if (Op != opAdd && Op != opSubtract) VarInvalidOp();
    // A plain number counts as days, so adding 0.25 moves the stamp by six hours.
    const TDateTime days =
        Op == opAdd ? DaysOf(Left) + DaysOf(Right) : DaysOf(Left) - DaysOf(Right);
    return Make(DateTimeToSQLTimeStamp(days));
  }

  TVariantRelationship Compare(const Variant& Left, const Variant& Right) const override {
    // Compares from the year down to the fractions, the first difference deciding, without a
    // detour through floating-point days. The tuples hold references, so the stamps compared must
    // be named variables that outlive them.
    const auto members = [](const TSQLTimeStamp& s) {
      return std::tie(s.Year, s.Month, s.Day, s.Hour, s.Minute, s.Second, s.Fractions);
    };
    const TSQLTimeStamp a = VarToSQLTimeStamp(Left), b = VarToSQLTimeStamp(Right);
    if (members(a) < members(b)) return vrLessThan;
    return members(b) < members(a) ? vrGreaterThan : vrEqual;
  }
};

// A moment with an offset as the UTC moment it names, in the platform's days.
TDateTime UtcDays(const TSQLTimeStampOffset& Value) {
  // Takes the clock time without its offset, then subtracts the offset as a part of a day: 12:00
  // at +02:00 is 120 of 1440 minutes earlier, 10:00 UTC. Hour and minute of a negative offset must
  // both carry the sign: -3 and -30 give -210 minutes.
  const TSQLTimeStamp local{Value.Year, Value.Month,  Value.Day,      Value.Hour,
                            Value.Minute, Value.Second, Value.Fractions};
  return SQLTimeStampToDateTime(local) -
         (Value.TimeZoneHour * 60 + Value.TimeZoneMinute) / (24.0 * 60.0);
}

// The stamp moved by a number of days, keeping its offset.
TSQLTimeStampOffset Moved(const TSQLTimeStampOffset& Value, double Days) {
  const TSQLTimeStamp local{Value.Year, Value.Month,  Value.Day,      Value.Hour,
                            Value.Minute, Value.Second, Value.Fractions};
  // The move happens on the local clock: 23:00 at +02:00 moved by 0.5 becomes 11:00 the next day,
  // still at +02:00.
  const TSQLTimeStamp moved = DateTimeToSQLTimeStamp(SQLTimeStampToDateTime(local) + Days);
  return TSQLTimeStampOffset{moved.Year,   moved.Month,  moved.Day,
                             moved.Hour,   moved.Minute, moved.Second,
                             moved.Fractions, Value.TimeZoneHour, Value.TimeZoneMinute};
}

class TSQLTimeStampOffsetVariantType final : public TValueVariantType<TSQLTimeStampOffset> {
public:
  String Name() const override { return QStringLiteral("SQLTimeStampOffset"); }

  Variant CastTo(const Variant& Source, TVarType Dest) const override {
    const TSQLTimeStampOffset& value = Of(Source);
    const TVarType dest = Dest & varTypeMask;
    if (dest == varOleStr || dest == varString || dest == varUString)
      return Variant(SQLTimeStampOffsetToStr(String(), value));
    if (dest == varDate) return Variant::FromDate(SQLTimeStampOffsetToDateTime(value));
    if (dest == varSingle || dest == varDouble || dest == varCurrency || IsIntegerCode(dest))
      return Variant(SQLTimeStampOffsetToDateTime(value));
    VarCastError(Source.VType(), Dest);
  }

  Variant CastFrom(const Variant& Source) const override {
    return Make(VarToSQLTimeStampOffset(Source));
  }

  // Two stamps with offsets apart are the days between the moments they name.
  Variant BinaryOp(const Variant& Left, const Variant& Right, TVarOp Op) const override {
    if (Joins(Left, Right, Op)) return Joined(Left, Right);
    // The offset stamp may be either operand; this tells which side to move and which to read as
    // days.
    const bool leftOwn = Is(Left);
    // Both sides go to UTC first, so 12:00 at +02:00 minus 10:00 at +00:00 is 0 and not two hours.
    if (Op == opSubtract && leftOwn && Is(Right))
      return Variant(UtcDays(Of(Left)) - UtcDays(Of(Right)));
    // Covers an offset stamp against a stamp without one or a date. Without this case the other
    // moment would be taken for a number of days to move by.
    if (Op == opSubtract && IsMoment(Left) && IsMoment(Right))
      return Variant(DaysOf(Left) - DaysOf(Right));
    if (Op != opAdd && Op != opSubtract) VarInvalidOp();
    // Days move the stamp; its offset stays.
    const TSQLTimeStampOffset& stamp = leftOwn ? Of(Left) : Of(Right);
    const double days = leftOwn ? DaysOf(Right) : DaysOf(Left);
    // A number of days minus a stamp has no meaning; only the stamp may stand on the left.
    if (Op == opSubtract && !leftOwn) VarInvalidOp();
    return Make(Moved(stamp, Op == opAdd ? days : -days));
  }

  TVariantRelationship Compare(const Variant& Left, const Variant& Right) const override {
    // Stamps with different offsets are equal when they name the same moment: 12:00 at +02:00
    // equals 10:00 at +00:00.
    const TDateTime a = UtcDays(VarToSQLTimeStampOffset(Left));
    const TDateTime b = UtcDays(VarToSQLTimeStampOffset(Right));
    return a < b ? vrLessThan : a > b ? vrGreaterThan : vrEqual;
  }
};

struct TDataVariantTypes {
  // Registered in this order, so that their codes are the same in every run.
  TFMTBcdVariantType FMTBcd;
  TSQLTimeStampVariantType SQLTimeStamp;
  TSQLTimeStampOffsetVariantType SQLTimeStampOffset;
};

const TDataVariantTypes& Types() {
  // Built on the first call, so code that runs during static initialization can use the kinds as
  // well. One call creates all three, whichever kind was asked for.
  static const TDataVariantTypes types;
  return types;
}

// Declared ahead of the classes and defined here, because the operators call it while it needs the
// complete classes. The stamps are read directly; anything else goes through AsDate, so a number
// counts as days.
TDateTime DaysOf(const Variant& V) {
  const TDataVariantTypes& types = Types();
  if (types.SQLTimeStamp.Is(V)) return SQLTimeStampToDateTime(types.SQLTimeStamp.Of(V));
  if (types.SQLTimeStampOffset.Is(V))
    return SQLTimeStampOffsetToDateTime(types.SQLTimeStampOffset.Of(V));
  return V.AsDate();
}

bool IsMoment(const Variant& V) {
  const TDataVariantTypes& types = Types();
  // Deref follows a reference to the variant it points to before the code is compared. A plain
  // number is no moment, which is why a stamp minus 2 is a stamp, while a stamp minus a date is a
  // number.
  return types.SQLTimeStamp.Is(V) || types.SQLTimeStampOffset.Is(V) ||
         V.Deref().VType() == varDate;
}

}  // namespace

TVarType VarFMTBcd() { return Types().FMTBcd.VarType(); }
TVarType VarSQLTimeStamp() { return Types().SQLTimeStamp.VarType(); }
TVarType VarSQLTimeStampOffset() { return Types().SQLTimeStampOffset.VarType(); }

Variant VarFMTBcdCreate(const TBcd& Value) { return Types().FMTBcd.Make(Value); }
bool VarIsFMTBcd(const Variant& Value) { return Types().FMTBcd.Is(Value); }

TBcd VarToBcd(const Variant& Value) {
  const Variant& v = Value.Deref();
  // Null and empty variants give NullBcd instead of an error.
  if (v.IsNull() || v.IsEmpty()) return NullBcd;
  const TDataVariantTypes& types = Types();
  if (types.FMTBcd.Is(v)) return types.FMTBcd.Of(v);
  // Currency has its own conversion and avoids a double, which cannot hold an amount such as 0.1
  // exactly.
  if (v.BaseType() == varCurrency) {
    TBcd bcd;
    CurrToBCD(v.VCurrency(), bcd);
    return bcd;
  }
  // An unsigned 64-bit value may exceed the Int64 limit of 9223372036854775807, so it is left to
  // the text conversion at the end, as is a Boolean.
  if (VarIsOrdinal(v) && v.BaseType() != varBoolean && v.BaseType() != varUInt64)
    return Int64ToBcd(v.AsInt64());
  // Other custom kinds arrive here too and are converted by way of their double value.
  if (VarIsFloat(v) || IsCustomVarType(v.VType())) return DoubleToBcd(v.AsDouble());
  return StrToBcd(v.AsString());
}

Variant VarSQLTimeStampCreate(const TSQLTimeStamp& Value) {
  return Types().SQLTimeStamp.Make(Value);
}
bool VarIsSQLTimeStamp(const Variant& Value) { return Types().SQLTimeStamp.Is(Value); }

TSQLTimeStamp VarToSQLTimeStamp(const Variant& Value) {
  const Variant& v = Value.Deref();
  if (v.IsNull() || v.IsEmpty()) return NullSQLTimeStamp;
  const TDataVariantTypes& types = Types();
  if (types.SQLTimeStamp.Is(v)) return types.SQLTimeStamp.Of(v);
  // Text is parsed as a time stamp directly, not by way of a date; numbers and dates take the last
  // line.
  if (v.IsString()) return StrToSQLTimeStamp(v.VString());
  return DateTimeToSQLTimeStamp(v.AsDate());
}

Variant VarSQLTimeStampOffsetCreate(const TSQLTimeStampOffset& Value) {
  return Types().SQLTimeStampOffset.Make(Value);
}
bool VarIsSQLTimeStampOffset(const Variant& Value) {
  return Types().SQLTimeStampOffset.Is(Value);
}

TSQLTimeStampOffset VarToSQLTimeStampOffset(const Variant& Value) {
  const Variant& v = Value.Deref();
  if (v.IsNull() || v.IsEmpty()) return NullSQLTimeStampOffset;
  const TDataVariantTypes& types = Types();
  if (types.SQLTimeStampOffset.Is(v)) return types.SQLTimeStampOffset.Of(v);
  if (v.IsString()) return StrToSQLTimeStampOffset(v.VString());
  // A stamp without an offset goes through a date, and the conversion from the date supplies the
  // offset.
  if (types.SQLTimeStamp.Is(v)) {
    const TSQLTimeStamp& s = types.SQLTimeStamp.Of(v);
    return DateTimeToSQLTimeStampOffset(SQLTimeStampToDateTime(s));
  }
  return DateTimeToSQLTimeStampOffset(v.AsDate());
}

}  // namespace orv
