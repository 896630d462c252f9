/*
 * Converts, calculates with and formats decimal numbers kept as packed digits. Nearly every
 * operation unpacks its records into TDecimal, a vector of single digits with a scale, works there
 * without a limit on length and hands the result to Pack, which alone applies the record's
 * capacity by rounding decimals or raising an overflow. Rounding is half away from zero
 * throughout. Results are assigned after the inputs have been read, so an output may be the same
 * record as an input. Text uses the global FormatSettings unless settings are passed.
 */
#include "platform/data/fmtbcd.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace orv {

const TBcd NullBcd{};

namespace {

// Each byte of Fraction holds two digits.
constexpr int MaxDigits = 2 * SizeOfFraction;
// The scale is stored in the low six bits of SignSpecialPlaces, which can hold no more than this.
constexpr int MaxScale = 63;

// The working form: Digits (most significant first, each 0..9) times 10^-Scale.
struct TDecimal {
  bool Negative = false;
  std::vector<uint8_t> Digits;
  // 1.25 is the digits 1, 2, 5 with a Scale of 2. Code that rounds relies on Digits being at least
  // as long as Scale, which Unpack and Parse ensure with leading zeros.
  int Scale = 0;

  // True for an empty Digits as well, which is what trimming leaves of a whole zero.
  bool IsZero() const {
    return std::all_of(Digits.begin(), Digits.end(), [](uint8_t d) { return d == 0; });
  }
  int IntegerDigits() const { return static_cast<int>(Digits.size()) - Scale; }
};

[[noreturn]] void RaiseBcdOverflow() { throw EBcdOverflowException(QStringLiteral("BCD overflow")); }

[[noreturn]] void RaiseBcdInvalid(const String& text) {
  throw EBcdException(QStringLiteral("'%1' is not a valid BCD value").arg(text));
}

// The first digit of each byte is in its high half. A record with the single digit 5 and a scale
// of 3 comes out as 0, 0, 5, which is 0.005.
TDecimal Unpack(const TBcd& bcd) {
  TDecimal d;
  // Limits a Precision larger than the array can hold, so that the loop stays inside Fraction.
  const int precision = std::min<int>(bcd.Precision, MaxDigits);
  d.Digits.reserve(precision);
  for (int i = 0; i < precision; ++i) {
    const uint8_t byte = bcd.Fraction[i / 2];
    const uint8_t digit = (i % 2 == 0) ? (byte >> 4) : (byte & 0x0F);
    if (digit > 9) throw EBcdException(QStringLiteral("Invalid BCD value"));
    d.Digits.push_back(digit);
  }
  d.Scale = bcd.SignSpecialPlaces & 0x3F;
  // A scale beyond the digits means leading zeros after the decimal point.
  if (d.Scale > precision) d.Digits.insert(d.Digits.begin(), d.Scale - precision, 0);
  d.Negative = (bcd.SignSpecialPlaces & 0x80) != 0;
  return d;
}

// Drops decimals from the right, rounding half away from zero.
void RoundToScale(TDecimal& d, int scale) {
  // Nothing to drop; the number is not padded here, which is what PadToScale is for.
  if (d.Scale <= scale) return;
  const int drop = d.Scale - scale;
  // The first dropped digit decides alone, and the sign plays no part, so 2.45 to one decimal is
  // 2.5 and -2.45 is -2.5. Must be read before the digits are cut off.
  const bool roundUp = d.Digits[d.Digits.size() - drop] >= 5;
  d.Digits.resize(d.Digits.size() - drop);
  d.Scale = scale;
  if (!roundUp) return;
  int i = static_cast<int>(d.Digits.size()) - 1;
  for (; i >= 0; --i) {
    if (d.Digits[i] < 9) {
      ++d.Digits[i];
      return;
    }
    d.Digits[i] = 0;
  }
  // Reached when the kept digits were all 9 or none were kept: 9.96 to one decimal goes from 9, 9
  // to 0, 0 and becomes 1, 0, 0, which is 10.0, and 0.7 to none becomes 1.
  d.Digits.insert(d.Digits.begin(), 1);
}

void PadToScale(TDecimal& d, int scale) {
  if (d.Scale < scale) {
    d.Digits.insert(d.Digits.end(), scale - d.Scale, 0);
    d.Scale = scale;
  }
}

void TrimLeadingZeros(TDecimal& d) {
  // Stops at the decimal point, because zeros behind it carry the value: 007.5 becomes 7.5, but
  // 0.05 keeps the digits 0, 5. A whole zero ends up with no digits.
  auto firstSignificant = d.Digits.begin();
  while (d.IntegerDigits() - (firstSignificant - d.Digits.begin()) > 0 &&
         firstSignificant != d.Digits.end() && *firstSignificant == 0)
    ++firstSignificant;
  d.Digits.erase(d.Digits.begin(), firstSignificant);
}

// Leading zeros go first so that they do not count against the capacity. Trailing decimal zeros
// are kept as far as they fit, which is how a fixed scale survives packing.
TBcd Pack(TDecimal d) {
  TrimLeadingZeros(d);
  if (d.Scale > MaxScale) RoundToScale(d, MaxScale);
  TrimLeadingZeros(d);
  // Integer digits cannot be rounded away, so too many of them are an error, while surplus
  // decimals are merely rounded off below. This check also keeps the scale passed there from being
  // negative.
  if (d.IntegerDigits() > MaxDigits) RaiseBcdOverflow();
  if (static_cast<int>(d.Digits.size()) > MaxDigits) {
    RoundToScale(d, MaxDigits - d.IntegerDigits());
    TrimLeadingZeros(d);
    if (static_cast<int>(d.Digits.size()) > MaxDigits) RaiseBcdOverflow();
  }
  // Zero is stored as one digit 0 rather than as none.
  if (d.Digits.empty()) d.Digits.push_back(0);
  // The digits are merged in with |=, two to a byte, and so rely on Fraction starting out as
  // zeros.
  TBcd bcd;
  bcd.Precision = static_cast<uint8_t>(d.Digits.size());
  bcd.SignSpecialPlaces = static_cast<uint8_t>(d.Scale);
  // The sign is left off for zero, so a small negative number that was rounded to nothing does not
  // become a negative zero.
  if (d.Negative && !d.IsZero()) bcd.SignSpecialPlaces |= 0x80;
  for (size_t i = 0; i < d.Digits.size(); ++i)
    bcd.Fraction[i / 2] |= static_cast<uint8_t>(i % 2 == 0 ? d.Digits[i] << 4 : d.Digits[i]);
  return bcd;
}

// Accepts a sign, digits, one decimal separator (the given one or a point) and an exponent, with
// blanks around the whole. Thousands separators are refused. On false, d may hold a partly read
// number.
bool Parse(const String& text, QChar decimalSeparator, TDecimal& d) {
  const String s = text.trimmed();
  qsizetype i = 0;
  const qsizetype n = s.size();
  d = TDecimal{};
  if (i < n && (s[i] == u'-' || s[i] == u'+')) d.Negative = s[i++] == u'-';
  bool anyDigit = false;
  bool inFraction = false;
  for (; i < n; ++i) {
    const QChar c = s[i];
    if (c >= u'0' && c <= u'9') {
      d.Digits.push_back(static_cast<uint8_t>(c.unicode() - u'0'));
      if (inFraction) ++d.Scale;
      anyDigit = true;
      // Leading zeros cost nothing; without this a long run of them could grow unbounded.
      if (!inFraction && d.Digits.size() == 1 && d.Digits[0] == 0) d.Digits.clear();
    } else if (!inFraction && (c == decimalSeparator || c == u'.')) {
      // A second separator no longer matches this branch, ends the loop and makes the final length
      // test fail.
      inFraction = true;
    } else {
      break;
    }
  }
  // Rejects texts such as "-" or "." that have the form of a number but no digit.
  if (!anyDigit) return false;
  if (i < n && (s[i] == u'e' || s[i] == u'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) negativeExponent = s[i++] == u'-';
    if (i == n) return false;
    int exponent = 0;
    for (; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i) {
      exponent = exponent * 10 + (s[i].unicode() - u'0');
      // Keeps the exponent from overflowing and the zeros added below from growing without bound.
      if (exponent > 1000) return false;
    }
    if (negativeExponent) {
      // The point moves by changing Scale alone: 1.5e-3 has the digits 1, 5 and a Scale of 4, and
      // the zeros that 0.0015 needs are put in front further down.
      d.Scale += exponent;
    } else if (exponent <= d.Scale) {
      d.Scale -= exponent;
    } else {
      // The exponent first uses up the decimals, and the rest becomes zeros: 1.5e3 has one
      // decimal, gains two zeros and is 1500.
      d.Digits.insert(d.Digits.end(), exponent - d.Scale, 0);
      d.Scale = 0;
    }
  }
  if (i != n) return false;
  if (d.Scale > static_cast<int>(d.Digits.size()))
    d.Digits.insert(d.Digits.begin(), d.Scale - d.Digits.size(), 0);
  if (d.IsZero()) d.Negative = false;
  return true;
}

// Magnitudes of equal scale; a and b padded to one length.
void AlignLength(std::vector<uint8_t>& a, std::vector<uint8_t>& b) {
  if (a.size() < b.size()) a.insert(a.begin(), b.size() - a.size(), 0);
  if (b.size() < a.size()) b.insert(b.begin(), a.size() - b.size(), 0);
}

// Takes copies, since both are padded to one length. From then on the first differing digit
// decides.
int CompareMagnitude(std::vector<uint8_t> a, std::vector<uint8_t> b) {
  AlignLength(a, b);
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

std::vector<uint8_t> AddMagnitude(std::vector<uint8_t> a, std::vector<uint8_t> b) {
  AlignLength(a, b);
  int carry = 0;
  for (int i = static_cast<int>(a.size()) - 1; i >= 0; --i) {
    const int sum = a[i] + b[i] + carry;
    a[i] = static_cast<uint8_t>(sum % 10);
    carry = sum / 10;
  }
  // A carry is at most 1, because 9 + 9 + 1 is 19.
  if (carry) a.insert(a.begin(), 1);
  return a;
}

// a - b where |a| >= |b|.
std::vector<uint8_t> SubtractMagnitude(std::vector<uint8_t> a, std::vector<uint8_t> b) {
  AlignLength(a, b);
  int borrow = 0;
  for (int i = static_cast<int>(a.size()) - 1; i >= 0; --i) {
    int diff = a[i] - b[i] - borrow;
    // With a at least as large as b, no borrow is left after the first digit; with the two swapped
    // the result would be wrong without notice. Leading zeros may remain, as in 100 - 99 = 001.
    borrow = diff < 0;
    if (borrow) diff += 10;
    a[i] = static_cast<uint8_t>(diff);
  }
  return a;
}

// Digits can be added or compared position by position just when the points line up: 1.5 beside
// 0.25 becomes 1.50.
void AlignScale(TDecimal& a, TDecimal& b) {
  const int scale = std::max(a.Scale, b.Scale);
  PadToScale(a, scale);
  PadToScale(b, scale);
}

TDecimal Add(TDecimal a, TDecimal b) {
  AlignScale(a, b);
  TDecimal r;
  r.Scale = a.Scale;
  // Equal signs add the magnitudes. Otherwise the smaller is taken from the larger, whose sign the
  // result gets: 3 + (-5) is 5 - 3 with a minus.
  if (a.Negative == b.Negative) {
    r.Digits = AddMagnitude(a.Digits, b.Digits);
    r.Negative = a.Negative;
  } else if (CompareMagnitude(a.Digits, b.Digits) >= 0) {
    r.Digits = SubtractMagnitude(a.Digits, b.Digits);
    r.Negative = a.Negative;
  } else {
    r.Digits = SubtractMagnitude(b.Digits, a.Digits);
    r.Negative = b.Negative;
  }
  return r;
}

TDecimal Multiply(const TDecimal& a, const TDecimal& b) {
  // The product of digits i and j belongs at i + j + 1, which leaves position 0 for the last
  // carry. Carries wait until all products are summed: 12 * 34 gives 0, 3, 10, 8 and then 0, 4, 0,
  // 8.
  std::vector<int> sum(a.Digits.size() + b.Digits.size(), 0);
  for (size_t i = 0; i < a.Digits.size(); ++i)
    for (size_t j = 0; j < b.Digits.size(); ++j) sum[i + j + 1] += a.Digits[i] * b.Digits[j];
  for (int k = static_cast<int>(sum.size()) - 1; k > 0; --k) {
    sum[k - 1] += sum[k] / 10;
    sum[k] %= 10;
  }
  TDecimal r;
  r.Digits.assign(sum.begin(), sum.end());
  // Decimals add up: 1.5 * 0.25 has one plus two of them and is 0.375.
  r.Scale = a.Scale + b.Scale;
  r.Negative = a.Negative != b.Negative;
  return r;
}

TDecimal Divide(TDecimal a, TDecimal b) {
  if (b.IsZero()) throw EBcdException(QStringLiteral("BCD division by zero"));
  TrimLeadingZeros(a);
  TrimLeadingZeros(b);
  // Work on integers: dividend digits over divisor digits, then place the decimal point.
  std::vector<uint8_t> divisor = b.Digits;
  while (!divisor.empty() && divisor.front() == 0) divisor.erase(divisor.begin());
  std::vector<uint8_t> remainder;
  TDecimal q;
  q.Negative = a.Negative != b.Negative;
  // quotient = (A / B) * 10^(b.Scale - a.Scale); each digit produced past A's own adds a
  // decimal.
  int extra = 0;
  size_t next = 0;
  // Counted from the first quotient digit that is not zero, so leading zeros do not use up the
  // precision.
  int significant = 0;
  auto remainderZero = [&] {
    return std::all_of(remainder.begin(), remainder.end(), [](uint8_t d) { return d == 0; });
  };
  // One digit beyond the record's capacity, for rounding.
  while (true) {
    if (next < a.Digits.size()) {
      remainder.push_back(a.Digits[next++]);
    } else {
      // Once the dividend's digits are used up, the division ends when it comes out even or has
      // one digit more than fits, which is enough for Pack to round by.
      if (remainderZero() || significant > MaxDigits) break;
      remainder.push_back(0);
      ++extra;
    }
    uint8_t digit = 0;
    // Runs at most nine times, because the remainder was smaller than the divisor before a digit
    // was appended to it.
    while (CompareMagnitude(remainder, divisor) >= 0) {
      remainder = SubtractMagnitude(remainder, divisor);
      ++digit;
    }
    while (remainder.size() > 1 && remainder.front() == 0) remainder.erase(remainder.begin());
    q.Digits.push_back(digit);
    if (significant > 0 || digit != 0) ++significant;
    // Ends the division for a quotient so small that its digits would lie beyond the decimals a
    // record can hold, where the count of significant ones might not stop it in time.
    if (extra > MaxScale + b.Scale + 1) break;
  }
  // 1 / 8 produces 0, 1, 2, 5 with three appended zeros, so the scale is 3 and the result 0.125.
  q.Scale = a.Scale - b.Scale + extra;
  if (q.Scale < 0) {
    // Happens when the divisor has more decimals than the quotient: 6 / 0.02 yields the digit 3
    // with a scale of -2, and two zeros make it 300.
    q.Digits.insert(q.Digits.end(), -q.Scale, 0);
    q.Scale = 0;
  }
  TrimLeadingZeros(q);
  return q;
}

String DecimalToStr(TDecimal d, QChar decimalSeparator) {
  TrimLeadingZeros(d);
  // Removes trailing zeros of the decimals alone: 2.50 becomes 2.5, while 100 has a scale of 0 and
  // stays whole.
  while (d.Scale > 0 && d.Digits.back() == 0) {
    d.Digits.pop_back();
    --d.Scale;
  }
  String text;
  if (d.Negative && !d.IsZero()) text += u'-';
  if (d.IntegerDigits() <= 0) text += u'0';
  for (size_t i = 0; i < d.Digits.size(); ++i) {
    if (static_cast<int>(i) == d.IntegerDigits()) text += decimalSeparator;
    // Supplies zeros that Digits does not contain: the digit 5 with a Scale of 3 is written 0.005.
    if (i == 0 && d.IntegerDigits() < 0) {
      text += decimalSeparator;
      text += String(-d.IntegerDigits(), u'0');
    }
    text += QChar(u'0' + d.Digits[i]);
  }
  return text;
}

TDecimal ParseOrRaise(const String& text, QChar decimalSeparator) {
  TDecimal d;
  if (!Parse(text, decimalSeparator, d)) RaiseBcdInvalid(text);
  return d;
}

}  // namespace

// Gives the digits before the decimal point, not the stored total: 1.25 has a Precision of 3 and
// yields 1.
uint16_t BcdPrecision(const TBcd& bcd) {
  return static_cast<uint16_t>(bcd.Precision - (bcd.SignSpecialPlaces & 0x3F));
}

uint16_t BcdScale(const TBcd& bcd) { return bcd.SignSpecialPlaces & 0x3F; }

bool IsBcdNegative(const TBcd& bcd) { return (bcd.SignSpecialPlaces & 0x80) != 0; }

TBcd StrToBcd(const String& text) { return StrToBcd(text, FormatSettings); }

TBcd StrToBcd(const String& text, const TFormatSettings& settings) {
  return Pack(ParseOrRaise(text, settings.DecimalSeparator));
}

bool TryStrToBcd(const String& text, TBcd& bcd) {
  TDecimal d;
  if (!Parse(text, FormatSettings.DecimalSeparator, d)) return false;
  try {
    // Parse has judged the form alone; Pack can still refuse a number with too many integer
    // digits. The assignment comes after that, so bcd keeps its old value on failure.
    bcd = Pack(d);
  } catch (const EBcdException&) {
    return false;
  }
  return true;
}

String BcdToStr(const TBcd& bcd) { return BcdToStr(bcd, FormatSettings); }

String BcdToStr(const TBcd& bcd, const TFormatSettings& settings) {
  return DecimalToStr(Unpack(bcd), settings.DecimalSeparator);
}

TBcd IntegerToBcd(int32_t value) { return Int64ToBcd(value); }

TBcd Int64ToBcd(int64_t value) {
  TDecimal d;
  d.Negative = value < 0;
  // Through unsigned so that the lowest 64-bit value has a magnitude.
  uint64_t magnitude = d.Negative ? 0 - static_cast<uint64_t>(value) : value;
  // The test comes last so that zero still produces one digit.
  do {
    d.Digits.insert(d.Digits.begin(), static_cast<uint8_t>(magnitude % 10));
    magnitude /= 10;
  } while (magnitude);
  return Pack(d);
}

TBcd DoubleToBcd(double value) {
  // Infinities and NaN have no decimal digits to store and raise the error for invalid text.
  if (!std::isfinite(value)) RaiseBcdInvalid(String::number(value));
  // The shortest text that reads back as the same double: 0.1 stays 0.1.
  return Pack(ParseOrRaise(String::number(value, 'g', QLocale::FloatingPointShortest), u'.'));
}

double BcdToDouble(const TBcd& bcd) {
  return String(DecimalToStr(Unpack(bcd), u'.')).toDouble();
}

int64_t BcdToInt64(const TBcd& bcd, bool truncate) {
  TDecimal d = Unpack(bcd);
  // 2.7 gives 2 when truncated and 3 when rounded; -2.5 gives -2 and -3.
  if (truncate) {
    d.Digits.resize(std::max(0, d.IntegerDigits()));
    d.Scale = 0;
  } else {
    RoundToScale(d, 0);
  }
  TrimLeadingZeros(d);
  // No 64-bit integer has more than 19 digits, and 19 digits fit an unsigned one, so the loop
  // below cannot wrap around before the limit is checked.
  if (d.Digits.size() > 19) RaiseBcdOverflow();
  uint64_t magnitude = 0;
  for (uint8_t digit : d.Digits) magnitude = magnitude * 10 + digit;
  const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) +
                         (d.Negative ? 1 : 0);
  if (magnitude > limit) RaiseBcdOverflow();
  // Negated while unsigned, since the lowest value has a magnitude that int64_t cannot hold.
  return d.Negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

int32_t BcdToInteger(const TBcd& bcd, bool truncate) {
  const int64_t value = BcdToInt64(bcd, truncate);
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    RaiseBcdOverflow();
  return static_cast<int32_t>(value);
}

bool CurrToBCD(Currency curr, TBcd& bcd, int precision, int decimals) {
  TDecimal d = Unpack(Int64ToBcd(curr.Scaled));
  d.Scale = 4;
  PadToScale(d, 4);
  TrimLeadingZeros(d);
  const TDecimal exact = d;
  RoundToScale(d, std::clamp(decimals, 0, 4));
  TrimLeadingZeros(d);
  if (static_cast<int>(d.Digits.size()) > std::min(precision, MaxDigits)) return false;
  bcd = Pack(d);
  // False here means that rounding to the wanted decimals changed the amount; bcd has received the
  // rounded value all the same.
  return BcdCompare(bcd, Pack(exact)) == 0;
}

bool BCDToCurr(const TBcd& bcd, Currency& curr) {
  TDecimal d = Unpack(bcd);
  RoundToScale(d, 4);
  // With exactly four decimals the digits read as one integer are the scaled value: 12.5 becomes
  // 12.5000 and so 125000. On false, curr is not touched.
  PadToScale(d, 4);
  TrimLeadingZeros(d);
  if (d.Digits.size() > 19) return false;
  uint64_t magnitude = 0;
  for (uint8_t digit : d.Digits) magnitude = magnitude * 10 + digit;
  if (magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
  curr.Scaled = d.Negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

void BcdAdd(const TBcd& in1, const TBcd& in2, TBcd& out) {
  out = Pack(Add(Unpack(in1), Unpack(in2)));
}

void BcdSubtract(const TBcd& in1, const TBcd& in2, TBcd& out) {
  TDecimal b = Unpack(in2);
  // A subtraction is an addition with the sign of the second operand turned over, so Add handles
  // all combinations of signs.
  b.Negative = !b.Negative;
  out = Pack(Add(Unpack(in1), b));
}

void BcdMultiply(const TBcd& in1, const TBcd& in2, TBcd& out) {
  out = Pack(Multiply(Unpack(in1), Unpack(in2)));
}

void BcdDivide(const TBcd& dividend, const TBcd& divisor, TBcd& out) {
  out = Pack(Divide(Unpack(dividend), Unpack(divisor)));
}

void BcdDivide(const String& dividend, const String& divisor, TBcd& out) {
  BcdDivide(StrToBcd(dividend), StrToBcd(divisor), out);
}

int BcdCompare(const TBcd& bcd1, const TBcd& bcd2) {
  TDecimal a = Unpack(bcd1);
  TDecimal b = Unpack(bcd2);
  // A zero record that carries the sign bit is treated as plain zero, so it equals an unsigned
  // one.
  const bool aNegative = a.Negative && !a.IsZero();
  const bool bNegative = b.Negative && !b.IsZero();
  if (aNegative != bNegative) return aNegative ? -1 : 1;
  AlignScale(a, b);
  const int magnitude = CompareMagnitude(a.Digits, b.Digits);
  // Among negative numbers the larger magnitude is the smaller value: -3 comes before -2.
  return aNegative ? -magnitude : magnitude;
}

bool NormalizeBcd(const TBcd& in, TBcd& out, int precision, int scale) {
  if (precision < 1 || precision > MaxDigits || scale < 0 || scale > precision) return false;
  TDecimal d = Unpack(in);
  RoundToScale(d, scale);
  PadToScale(d, scale);
  TrimLeadingZeros(d);
  // Tested after rounding, which can add a digit: for precision 4 and scale 2, 99.99 fits, but
  // 99.996 becomes 100.00 and is refused. On false, out is unchanged.
  if (d.IntegerDigits() > precision - scale) return false;
  out = Pack(d);
  return true;
}

namespace {

void AppendExponent(String& text, int exponent, bool forceSign, int minDigits) {
  text += QLatin1Char('E');
  if (exponent < 0) text += QLatin1Char('-');
  else if (forceSign) text += QLatin1Char('+');
  const String number = String::number(std::abs(exponent));
  // Pads with zeros to the least number of digits: 5 with a minimum of two is written E+05 when
  // the sign is forced.
  if (number.size() < minDigits) text += String(minDigits - number.size(), QLatin1Char('0'));
  text += number;
}

// The general and exponent formats from the decimal's own digits, rounded half away from zero
// to Precision significant ones (up to the 32 of a formatted BCD), as FloatToStrF lays them out.
String ScientificText(const TBcd& bcd, TFloatFormat format, int precision, int digits) {
  precision = std::clamp(precision, 1, MaxFMTBcdDigits);
  digits = std::clamp(digits, 0, 4);
  TDecimal d = Unpack(bcd);
  TrimLeadingZeros(d);
  // 0.DIGITS times ten to the exponent, DIGITS starting with a non-zero digit.
  std::vector<uint8_t> significant;
  // Each leading zero skipped lowers the exponent, so 0.0123 becomes 123 with exponent -1, which
  // is 0.123 times 1/10.
  int exponent = d.IntegerDigits();
  for (uint8_t digit : d.Digits) {
    if (significant.empty() && digit == 0) {
      --exponent;
      continue;
    }
    significant.push_back(digit);
  }
  if (int(significant.size()) > precision) {
    const bool up = significant[size_t(precision)] >= 5;
    significant.resize(size_t(precision));
    int i = precision - 1;
    for (; up && i >= 0 && significant[size_t(i)] == 9; --i) significant[size_t(i)] = 0;
    if (up && i >= 0) ++significant[size_t(i)];
    if (up && i < 0) {
      // All kept digits were 9 and have turned to 0. 9.996 to three digits becomes 1, 0, 0 with
      // the exponent raised from 1 to 2, which is 10.0.
      significant.insert(significant.begin(), 1);
      significant.pop_back();
      ++exponent;
    }
  }
  while (!significant.empty() && significant.back() == 0) significant.pop_back();
  const bool negative = d.Negative && !significant.empty();
  const QChar point = FormatSettings.DecimalSeparator;
  // Positions outside the digits read as 0. This fills up the exponent format and supplies the
  // zeros after the point for a negative exponent.
  auto digitAt = [&](int i) {
    return QChar(u'0' + (i >= 0 && i < int(significant.size()) ? significant[size_t(i)] : 0));
  };
  String text = negative ? QStringLiteral("-") : String();
  const int count = int(significant.size());
  if (format == ffExponent) {
    text += digitAt(0);
    if (precision > 1) text += point;
    for (int i = 1; i < precision; ++i) text += digitAt(i);
    // One less than the exponent, since one digit stands before the point here: 1234.5 has
    // exponent 4 and is written with E+3. Zero gets an exponent of 0.
    AppendExponent(text, count > 0 ? exponent - 1 : 0, true, digits);
    return text;
  }
  if (count == 0) return QStringLiteral("0");
  // Plain notation ends where the integer part would need more digits than precision, or after
  // four zeros behind the point: 0.00001 is still written out, while 0.000001 becomes 1E-6.
  if (exponent > precision || exponent < -4) {
    text += digitAt(0);
    if (count > 1) text += point;
    for (int i = 1; i < count; ++i) text += digitAt(i);
    AppendExponent(text, exponent - 1, false, digits);
    return text;
  }
  if (exponent <= 0) text += QLatin1Char('0');
  for (int i = 0; i < exponent; ++i) text += digitAt(i);
  if (count > exponent) {
    text += point;
    for (int i = exponent; i < count; ++i) text += digitAt(i);
  }
  return text;
}

}  // namespace

String BcdToStrF(const TBcd& bcd, TFloatFormat format, int precision, int digits) {
  const bool currency = format == ffCurrency;
  // The three formats below count decimals; all others count significant digits and are laid out
  // elsewhere.
  if (format != ffFixed && format != ffNumber && !currency)
    return ScientificText(bcd, format, precision, digits);
  TDecimal d = Unpack(bcd);
  const int decimals = std::clamp(digits, 0, MaxScale);
  RoundToScale(d, decimals);
  // Unlike BcdToStr, this keeps the requested number of decimals: 2.5 with two digits is 2.50.
  PadToScale(d, decimals);
  TrimLeadingZeros(d);
  String integral;
  const int integerDigits = std::max(0, d.IntegerDigits());
  for (int i = 0; i < integerDigits; ++i) {
    // Groups are counted from the right: in 1234567 a separator goes before the 2 and the 5, where
    // six and three digits are left.
    if (format != ffFixed && i > 0 && (integerDigits - i) % 3 == 0)
      integral += FormatSettings.ThousandSeparator;
    integral += QChar(u'0' + d.Digits[i]);
  }
  if (integral.isEmpty()) integral = QStringLiteral("0");
  // Decided after rounding, so -0.004 with two decimals shows as 0.00 without a minus.
  const bool negative = d.Negative && !d.IsZero();
  // For currency the sign is handed to CurrencyText together with the bare amount, because the
  // settings govern how a negative amount looks.
  String text = negative && !currency ? QStringLiteral("-") + integral : integral;
  if (decimals > 0) {
    text += FormatSettings.DecimalSeparator;
    for (size_t i = integerDigits; i < d.Digits.size(); ++i) text += QChar(u'0' + d.Digits[i]);
  }
  return currency ? CurrencyText(text, negative, FormatSettings) : text;
}

String FormatBcd(const String& format, const TBcd& bcd) {
  const TDecimal d = Unpack(bcd);
  QByteArray digits;
  // Brings the number into the same form as ScientificText does, 0.DIGITS times ten to the
  // exponent: 0.05 is passed as 5 with exponent -1, and zero as no digits at all.
  int exponent = d.IntegerDigits();
  for (uint8_t digit : d.Digits) {
    if (digits.isEmpty() && digit == 0) {
      --exponent;
      continue;
    }
    digits += char('0' + digit);
  }
  while (digits.endsWith('0')) digits.chop(1);
  return FormatDecimal(format, d.Negative, digits, exponent);
}

String RoundAt(const String& value, int position) {
  TDecimal d = ParseOrRaise(value, FormatSettings.DecimalSeparator);
  // A negative position counts as 0. The number does not go through Pack, so the capacity of a
  // record does not limit it, and trailing zeros are dropped: 2.50 at position 2 gives 2.5.
  RoundToScale(d, std::max(0, position));
  return DecimalToStr(d, FormatSettings.DecimalSeparator);
}

}  // namespace orv
