// Floating-point and currency text: the decimal digit record every float format starts from,
// the standard formats (general, exponent, fixed, number, currency), picture formatting, and
// reading numbers back from text.

#include "platform/rtl/sysutils.h"
#include "platform/rtl/sysutils_internal.h"

#include "platform/rtl/exceptions.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace orv {

namespace {

// Significant digits a double holds; the platform rounds from an 18-digit extended value, of
// which a double fills 17.
constexpr int MaxDigits = 17;

// Shortens the digits in place to the first keep ones and does nothing when there are no more than
// that. Trailing zeros may stay, so callers run Normalize afterwards. For 129.96 kept to 4 digits,
// "12996" with Exponent 3 drops the 6, passes over both nines and turns the 2 into 3: "13", which
// is 130.
void RoundDigits(TFloatRec& rec, int keep) {
  if (keep >= rec.Count) return;
  // A negative keep puts even the first digit beyond the first dropped place, so nothing can round
  // up. A keep of 0 still can: 0.6 to no decimals becomes 1.
  if (keep < 0) {
    rec.Count = 0;
    return;
  }
  // Halves round away from zero on the decimal digits, as the platform does.
  bool up = rec.Digits[keep] >= '5';
  rec.Count = keep;
  if (up) {
    int i = keep - 1;
    while (i >= 0 && rec.Digits[i] == '9') --i;
    // There was no digit to raise: either all the kept ones are nines or none is kept. 999.6 at 3
    // digits becomes "1" with Exponent 4, which is 1000.
    if (i < 0) {
      rec.Digits[0] = '1';
      rec.Count = 1;
      ++rec.Exponent;
    } else {
      ++rec.Digits[i];
      // The nines behind position i would become zeros, so they are cut off instead; the
      // formatting code writes '0' for places past Count.
      rec.Count = i + 1;
    }
  }
}

// Drops trailing zeros, which makes Count == 0 the one mark of a zero value that the formatting
// functions test for.
void Normalize(TFloatRec& rec) {
  while (rec.Count > 0 && rec.Digits[rec.Count - 1] == '0') --rec.Count;
  if (rec.Count == 0) {
    // A value that rounds to nothing is plain zero, without a sign.
    rec.Exponent = 0;
    rec.Negative = false;
  }
}

}  // namespace

// The path that takes any double. It prints 17 digits, then rounds those digits again to the
// tighter of two limits: precision counts significant digits, decimals counts places after the
// point. 1234.5 prints as 1.2345000000000000e+03 and is stored as "12345..." with Exponent 4, read
// as 0.12345 * 10^4.
TFloatRec FloatToDecimalByText(double value, int precision, int decimals) {
  TFloatRec rec;
  if (std::isnan(value)) {
    rec.Special = TFloatRec::kNan;
    return rec;
  }
  rec.Negative = std::signbit(value);
  if (std::isinf(value)) {
    rec.Special = TFloatRec::kInf;
    return rec;
  }
  // Zero leaves early with Count 0, and clearing the sign makes -0.0 print without a minus.
  if (value == 0) {
    rec.Negative = false;
    return rec;
  }
  char buf[40];
  // to_chars writes no terminator, so the zero stored behind its result is what lets strchr and
  // atoi read the buffer. The longest text, 17 digits with a point and an exponent such as e-308,
  // takes 23 characters.
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                           MaxDigits - 1);
  *res.ptr = 0;
  // "d.dddddddddddddddde+XX"
  rec.Digits[0] = buf[0];
  // Copies from buf + 2 to step over the decimal point at buf[1].
  std::memcpy(rec.Digits + 1, buf + 2, MaxDigits - 1);
  rec.Count = MaxDigits;
  const char* e = std::strchr(buf, 'e');
  // The text has one digit before its point and the record has none, hence the extra one.
  rec.Exponent = std::atoi(e + 1) + 1;
  if (precision > MaxDigits) precision = MaxDigits;
  int keep = precision;
  // Exponent + decimals is the number of digits down to the last wanted place: 1234.567 with 2
  // decimals keeps 4 + 2 = 6, giving 1234.57. A decimals value of 9999 or more switches this limit
  // off.
  if (decimals < 9999 && rec.Exponent + decimals < keep) keep = rec.Exponent + decimals;
  RoundDigits(rec, keep);
  Normalize(rec);
  return rec;
}

namespace {

using uint128 = unsigned __int128;

// Needs the 128-bit type because 10^20 and above do not fit 64 bits.
constexpr uint128 Pow10Wide(int n) {
  uint128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// Powers of ten from 10^0 to 10^22: the widest scale SeventeenDigits takes.
constexpr std::array<uint128, 23> Pow10Table = [] {
  std::array<uint128, 23> t{};
  for (int i = 0; i < 23; ++i) t[i] = Pow10Wide(i);
  return t;
}();

// The significant digits the text conversion gives (MaxDigits, rounded half to even from the
// exact binary value) as one integer Digits in [10^16, 10^17), with Exponent as in TFloatRec:
// value = 0.Digits * 10^Exponent. Exact integer arithmetic for magnitudes in [1e-5, 1e17),
// where the value times the scale fits 128 bits; false outside them.
bool SeventeenDigits(double magnitude, uint64_t& digits, int& exponent) {
  // Written as a negated test so that NaN fails it too. Zero, infinities and subnormals also fall
  // outside the range, so the bit handling below sees only normal numbers.
  if (!(magnitude >= 1e-5 && magnitude < 1e17)) return false;
  uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  // The caller passes an absolute value, so the sign bit is clear and the shift leaves the
  // exponent field alone.
  const int biased = int(bits >> 52);
  // Puts back the leading one bit that a normal double leaves out of its stored mantissa.
  const uint64_t mantissa = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
  const int shift = 1075 - biased;  // magnitude = mantissa / 2^shift (shift may be negative)
  // floor(log10(2^(biased - 1023))) + 1 is the exponent or one below it.
  int e = ((biased - 1023) * 78913 >> 18) + 1;
  constexpr uint64_t low = 10000000000000000ull, high = 100000000000000000ull;
  for (;;) {
    const int scale = MaxDigits - e;
    // Keeps the table index in range. The low end of the range needs the last entry: 1e-5 starts
    // at e = -5 with scale 22 and settles at e = -4.
    if (scale < 0 || scale > 22) return false;
    // The mantissa is below 2^53 and 10^22 is below 2^74, so the product stays below 2^127. A
    // wider table would break this bound.
    uint128 n = uint128(mantissa) * Pow10Table[size_t(scale)];
    uint128 q, rest = 0, half = 0;
    // With no positive shift the double is a whole number, so nothing is dropped; rest and half
    // both stay 0.
    if (shift <= 0) {
      q = n << -shift;
    } else {
      q = n >> shift;
      rest = n - (q << shift);
      half = uint128(1) << (shift - 1);
    }
    // A quotient outside [10^16, 10^17) means the estimate of e was off. The test uses the value
    // before rounding, so that rounding happens once, at the right scale.
    if (q < low) {
      --e;
      continue;
    }
    if (q >= high) {
      ++e;
      continue;
    }
    uint64_t d = uint64_t(q);
    // Ties go to the even digit. The half != 0 test keeps whole numbers, where rest and half are
    // both 0, from being taken for a tie.
    if (rest > half || (rest == half && half != 0 && (d & 1))) ++d;
    // Rounding up seventeen nines gives 10^17, one digit too many; it is stored as 10^16 with the
    // exponent one higher.
    if (d == high) {
      d = low;
      ++e;
    }
    digits = d;
    exponent = e;
    return true;
  }
}

}  // namespace

// Works on the 17 digits as an integer and leaves values SeventeenDigits refuses to the text path.
// Both paths must round alike, so a change to one belongs in the other. For 0.125 with 2 decimals,
// keep is 2, q splits into 12 and a remainder of exactly half, and the result is 0.13.
TFloatRec FloatToDecimal(double value, int precision, int decimals) {
  uint64_t q;
  int exponent;
  if (!SeventeenDigits(std::fabs(value), q, exponent))
    return FloatToDecimalByText(value, precision, decimals);
  // As FloatToDecimalByText from the same digits: the same rounding, without the text.
  TFloatRec rec;
  rec.Negative = std::signbit(value);
  if (precision > MaxDigits) precision = MaxDigits;
  int keep = precision;
  if (decimals < 9999 && exponent + decimals < keep) keep = exponent + decimals;
  int count = MaxDigits;
  if (keep < MaxDigits) {
    // As in RoundDigits, the value is too small for its first digit to matter, and the zero is
    // caught below.
    if (keep < 0) {
      q = 0;
    } else {
      // Halves away from zero on the decimal digits: the first dropped digit decides.
      const uint64_t p = uint64_t(Pow10Table[size_t(MaxDigits - keep)]);
      // Comparing the remainder with half of p gives the same answer as testing the first dropped
      // digit for 5 or more. With keep at 0, p is 10^17 and the quotient is 0 before any rounding
      // up.
      const bool up = q % p >= p / 2;
      q /= p;
      count = keep;
      // A carry out of the top digit leaves a power of ten: 999.96 with 1 decimal goes from 9999
      // to 10000, stored as "1" with the exponent raised to 4.
      if (up && ++q == uint64_t(Pow10Table[size_t(keep)])) {
        q = 1;
        count = 1;
        ++exponent;
      }
    }
  }
  if (q == 0) return TFloatRec();  // rounds to nothing: plain zero, without a sign
  // The return above matters here, because with q at 0 this loop would never end. The exponent
  // stays as it is, since it counts from the front of the digits.
  while (q % 10 == 0) {
    q /= 10;
    --count;
  }
  rec.Count = count;
  rec.Exponent = exponent;
  // Peels digits off the low end, so the array is filled from the back.
  for (int i = count - 1; i >= 0; --i, q /= 10) rec.Digits[i] = char('0' + q % 10);
  return rec;
}

// Currency is a whole number of ten-thousandths, so its digits come straight from the integer,
// with no double in between.
TFloatRec CurrToDecimal(Currency value, int precision, int decimals) {
  TFloatRec rec;
  // Negating as unsigned gives the lowest int64 its magnitude, which a signed negation could not
  // hold.
  uint64_t magnitude = value.Scaled < 0 ? 0 - static_cast<uint64_t>(value.Scaled)
                                         : static_cast<uint64_t>(value.Scaled);
  rec.Negative = value.Scaled < 0;
  if (magnitude == 0) {
    rec.Negative = false;
    return rec;
  }
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, magnitude);
  int len = static_cast<int>(res.ptr - buf);
  std::memcpy(rec.Digits, buf, len);
  rec.Count = len;
  // The last four digits are decimals: 12345 stands for 1.2345 and has Exponent 1, while 5 stands
  // for 0.0005 and has Exponent -3.
  rec.Exponent = len - 4;
  int keep = precision;
  // From 4 decimals up there is nothing to round off, so only the precision counts.
  if (decimals < 4 && rec.Exponent + decimals < keep) keep = rec.Exponent + decimals;
  RoundDigits(rec, keep);
  Normalize(rec);
  return rec;
}

namespace {

// Text built a character at a time, on the stack while it is short: cheaper than growing a
// String by single characters.
class TTextBuilder {
public:
  TTextBuilder& operator+=(QChar c) {
    FText.append(c);
    return *this;
  }
  TTextBuilder& operator+=(QLatin1Char c) { return *this += QChar(c); }
  TTextBuilder& operator+=(QStringView text) {
    FText.append(text.data(), text.size());
    return *this;
  }
  String Take() const { return String(FText.constData(), FText.size()); }

private:
  QVarLengthArray<QChar, 64> FText;
};

// Works for both a String and a TTextBuilder. A null thousands character turns grouping off.
template <typename Out>
void AppendDigitsWithThousands(Out& out, const TFloatRec& rec, QChar thousands) {
  // Integer part: digits up to the exponent, padded with zeros; "0" when there is none.
  if (rec.Exponent <= 0) {
    out += QLatin1Char('0');
    return;
  }
  for (int i = 0; i < rec.Exponent; ++i) {
    // Counts the digits still to come: in 1234567 a separator goes in with 6 and with 3 left,
    // giving 1,234,567. The i > 0 test prevents one at the front.
    if (i > 0 && thousands != QChar() && (rec.Exponent - i) % 3 == 0) out += thousands;
    out += QLatin1Char(i < rec.Count ? rec.Digits[i] : '0');
  }
}

// Only lays out digits, so the record must already be rounded to this many places.
template <typename Out>
void AppendDecimals(Out& out, const TFloatRec& rec, int decimals, QChar decimalSep) {
  if (decimals <= 0) return;
  out += decimalSep;
  for (int i = 0; i < decimals; ++i) {
    // The index is negative for zeros between the point and the first digit: 0.05 is "5" with
    // Exponent -1, so it writes 0 for index -1 and 5 for index 0.
    int index = rec.Exponent + i;
    out += QLatin1Char(index >= 0 && index < rec.Count ? rec.Digits[index] : '0');
  }
}

void AppendExponent(String& out, int exponent, bool forceSign, int minDigits) {
  out += QLatin1Char('E');
  if (exponent < 0) {
    out += QLatin1Char('-');
    exponent = -exponent;
  } else if (forceSign) {
    out += QLatin1Char('+');
  }
  String digits = String::number(exponent);
  // Pads but never cuts: 7 with minDigits 2 gives 07, and 123 stays 123.
  if (digits.size() < minDigits) out += String(minDigits - digits.size(), QLatin1Char('0'));
  out += digits;
}

// ScanDecimal accepts these same spellings, so the text reads back. NaN shows no sign.
String SpecialText(const TFloatRec& rec) {
  if (rec.Special == TFloatRec::kNan) return QStringLiteral("NAN");
  return rec.Negative ? QStringLiteral("-INF") : QStringLiteral("INF");
}

String FormatGeneral(const TFloatRec& rec, int precision, int digits, QChar decimalSep) {
  if (rec.Count == 0) return QStringLiteral("0");
  String out;
  if (rec.Negative) out += QLatin1Char('-');
  if (rec.Exponent > precision || rec.Exponent < -4) {
    out += QLatin1Char(rec.Digits[0]);
    if (rec.Count > 1) {
      out += decimalSep;
      for (int i = 1; i < rec.Count; ++i) out += QLatin1Char(rec.Digits[i]);
    }
    // One digit stands before the point here, against none in the record, so the printed exponent
    // is one lower.
    AppendExponent(out, rec.Exponent - 1, false, digits);
    return out;
  }
  AppendDigitsWithThousands(out, rec, QChar());
  // Zero or negative for whole numbers, which then get no decimal point: 1200 is "12" with
  // Exponent 4, giving -2.
  int decimals = rec.Count - rec.Exponent;
  AppendDecimals(out, rec, decimals, decimalSep);
  return out;
}

// Always writes precision digits, padding with zeros. 1234.5 with precision 3 and digits 2 gives
// 1.23E+03, and zero gives 0.00E+00.
String FormatExponent(const TFloatRec& rec, int precision, int digits, QChar decimalSep) {
  String out;
  if (rec.Negative) out += QLatin1Char('-');
  out += QLatin1Char(rec.Count > 0 ? rec.Digits[0] : '0');
  if (precision > 1) {
    out += decimalSep;
    for (int i = 1; i < precision; ++i) out += QLatin1Char(i < rec.Count ? rec.Digits[i] : '0');
  }
  AppendExponent(out, rec.Count > 0 ? rec.Exponent - 1 : 0, true, digits);
  return out;
}


}  // namespace

// Takes the number without a sign; the pattern alone decides where the minus, the brackets and the
// symbol go.
String CurrencyText(const String& number, bool negative, const TFormatSettings& fs) {
  const String& c = fs.CurrencyString;
  if (!negative) {
    switch (fs.CurrencyFormat) {
      case 1: return number + c;
      case 2: return c + QLatin1Char(' ') + number;
      case 3: return number + QLatin1Char(' ') + c;
      default: return c + number;
    }
  }
  const String n = number;
  const String m = QStringLiteral("-");
  const String s = QStringLiteral(" ");
  // With "$" and 1.00, pattern 1 gives -$1.00, 5 gives -1.00$ and 8 gives -1.00 $. A code without
  // a case, 0 among them, gives ($1.00).
  switch (fs.NegCurrFormat) {
    case 1: return m + c + n;
    case 2: return c + m + n;
    case 3: return c + n + m;
    case 4: return QLatin1Char('(') + n + c + QLatin1Char(')');
    case 5: return m + n + c;
    case 6: return n + m + c;
    case 7: return n + c + m;
    case 8: return m + n + s + c;
    case 9: return m + c + s + n;
    case 10: return n + s + c + m;
    case 11: return c + s + n + m;
    case 12: return c + s + m + n;
    case 13: return n + m + s + c;
    case 14: return QLatin1Char('(') + c + s + n + QLatin1Char(')');
    case 15: return QLatin1Char('(') + n + s + c + QLatin1Char(')');
    default: return QLatin1Char('(') + c + n + QLatin1Char(')');
  }
}

// Shared by the double and Currency paths. It rounds nothing, so rec must have been made with the
// same precision and digits. For example, 1234567 as ffFixed with precision 5 arrives as "12346"
// with Exponent 7 and shows as 1.2346E6.
String FloatRecToText(const TFloatRec& rec, TFloatFormat format, int precision, int digits,
                      const TFormatSettings& fs) {
  if (rec.Special != TFloatRec::kFinite) return SpecialText(rec);
  switch (format) {
    case ffGeneral:
      return FormatGeneral(rec, precision, digits, fs.DecimalSeparator);
    case ffExponent:
      return FormatExponent(rec, precision, digits, fs.DecimalSeparator);
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      // More integer digits than the precision holds: the general format shows it honestly.
      if (rec.Exponent > precision && format != ffCurrency)
        return FormatGeneral(rec, precision, 0, fs.DecimalSeparator);
      TTextBuilder number;
      // For currency the sign is left to CurrencyText, which would otherwise show it twice.
      if (rec.Negative && format != ffCurrency) number += QLatin1Char('-');
      AppendDigitsWithThousands(number, rec,
                                format == ffFixed ? QChar() : fs.ThousandSeparator);
      AppendDecimals(number, rec, digits, fs.DecimalSeparator);
      if (format == ffCurrency) return CurrencyText(number.Take(), rec.Negative, fs);
      return number.Take();
    }
  }
  return {};
}

namespace {

// The upper limit is 18 although FloatToDecimal stops at 17 digits: FloatRecToText compares this
// value with the exponent, so an 18-digit whole number still prints in fixed form, ending in a
// filled-in zero.
int ClampPrecision(int precision) { return precision < 1 ? 1 : (precision > 18 ? 18 : precision); }
// The meaning of digits depends on the format: the minimum exponent length for general and
// exponent, at most 4, and the number of decimals for the others, at most 18.
int ClampDigits(TFloatFormat format, int digits) {
  if (digits < 0) return 0;
  if (format == ffGeneral || format == ffExponent) return digits > 4 ? 4 : digits;
  return digits > 18 ? 18 : digits;
}

}  // namespace

String FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                   const TFormatSettings& settings) {
  precision = ClampPrecision(precision);
  digits = ClampDigits(format, digits);
  bool fixed = format == ffFixed || format == ffNumber || format == ffCurrency;
  // Only the fixed formats round at a decimal place; 9999 leaves the others limited by precision
  // alone.
  TFloatRec rec = FloatToDecimal(value, precision, fixed ? digits : 9999);
  return FloatRecToText(rec, format, precision, digits, settings);
}

String FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings);
}

// Fifteen digits hide binary noise, so 0.1 + 0.2 prints as 0.3. They are too few to give every
// double back when the text is read again.
String FloatToStr(double value, const TFormatSettings& settings) {
  return FloatToStrF(value, ffGeneral, 15, 0, settings);
}

String FloatToStr(double value) { return FloatToStr(value, FormatSettings); }

String CurrToStrF(Currency value, TFloatFormat format, int digits,
                  const TFormatSettings& settings) {
  digits = ClampDigits(format, digits);
  bool fixed = format == ffFixed || format == ffNumber || format == ffCurrency;
  // 19 digits hold any int64, so the precision never rounds a Currency. Exponents run from -3 to
  // 15, so the general format never switches to exponent form here.
  TFloatRec rec = CurrToDecimal(value, 19, fixed ? digits : 4);
  return FloatRecToText(rec, format, 19, digits, settings);
}

String CurrToStrF(Currency value, TFloatFormat format, int digits) {
  return CurrToStrF(value, format, digits, FormatSettings);
}

String CurrToStr(Currency value, const TFormatSettings& settings) {
  return CurrToStrF(value, ffGeneral, 0, settings);
}

String CurrToStr(Currency value) { return CurrToStr(value, FormatSettings); }

// ---------------------------------------------------------------------------------------------
// Picture formatting

namespace {

// One section of a picture, scanned for its placeholders.
struct TPictureSection {
  // Positions in the whole picture, not in the section; End is one past the last character.
  qsizetype Start = 0, End = 0;
  int DigitCount = 0;     // "0" and "#" placeholders
  int DecimalIndex = -1;  // placeholders before the decimal point
  int FirstDigit = 0;     // integer places from the first "0": always shown
  int LastDigit = 0;      // minus the decimal places up to the last "0": always shown
  bool ThousandSep = false;
  bool Scientific = false;
};

bool IsQuote(QChar c) { return c == QLatin1Char('\'') || c == QLatin1Char('"'); }

// Start and end of the picture's sections (at most three; more are ignored).
int SplitSections(QStringView format, qsizetype starts[3], qsizetype ends[3]) {
  // There is always at least one section, since the end of the text closes the current one. A
  // semicolon inside quotes does not split, and an unclosed quote runs to the end of the picture.
  int count = 0;
  qsizetype start = 0, i = 0;
  const qsizetype n = format.size();
  while (true) {
    if (i < n && IsQuote(format[i])) {
      const QChar q = format[i++];
      while (i < n && format[i] != q) ++i;
      if (i < n) ++i;
      // Goes round without advancing, so the character right behind the closing quote is itself
      // checked for a quote, a semicolon or the end.
      continue;
    }
    if (i >= n || format[i] == QLatin1Char(';')) {
      starts[count] = start;
      ends[count] = i;
      ++count;
      // Stopping at three also keeps the writes inside the callers' arrays.
      if (i >= n || count == 3) break;
      start = i + 1;
    }
    ++i;
  }
  return count;
}

bool IsExponentMark(QStringView f, qsizetype i) {
  // An e or E without a sign behind it is ordinary text. The length test comes first so that the
  // look ahead stays inside the picture.
  return (f[i] == QLatin1Char('e') || f[i] == QLatin1Char('E')) && i + 1 < f.size() &&
         (f[i + 1] == QLatin1Char('+') || f[i + 1] == QLatin1Char('-'));
}

TPictureSection ScanSection(QStringView f, qsizetype start, qsizetype end) {
  TPictureSection s;
  s.Start = start;
  s.End = end;
  // With no "0" in the section, this large start value makes FirstDigit come out as 0, so "#.##"
  // shows 0.5 as .5.
  int firstZero = 32767, lastZero = 0;
  for (qsizetype i = start; i < end; ++i) {
    const QChar c = f[i];
    if (c == QLatin1Char('#')) {
      ++s.DigitCount;
    } else if (c == QLatin1Char('0')) {
      if (s.DigitCount < firstZero) firstZero = s.DigitCount;
      ++s.DigitCount;
      lastZero = s.DigitCount;
    } else if (c == QLatin1Char('.')) {
      if (s.DecimalIndex == -1) s.DecimalIndex = s.DigitCount;
    } else if (c == QLatin1Char(',')) {
      // One comma anywhere in the section turns grouping on for the whole integer part; its
      // position does not matter.
      s.ThousandSep = true;
    } else if (IsExponentMark(f, i)) {
      s.Scientific = true;
      // Zeros behind the mark set the exponent's length and must not count as placeholders. The
      // step back below makes up for the loop's own increment.
      i += 2;
      while (i < end && f[i] == QLatin1Char('0')) ++i;
      --i;
    } else if (IsQuote(c)) {
      // Skips quoted text, so a 0 or # inside it is no placeholder. TPictureWriter::Write has to
      // skip the same characters, or its places would no longer match these counts.
      ++i;
      while (i < end && f[i] != c) ++i;
    }
  }
  if (s.DecimalIndex == -1) s.DecimalIndex = s.DigitCount;
  // In "#,##0.00" the point comes after 4 placeholders, the first "0" is number 3 counting from 0,
  // and the last ends at 6. LastDigit is then 4 - 6 = -2 and FirstDigit is 4 - 3 = 1.
  s.LastDigit = std::min(0, s.DecimalIndex - lastZero);
  s.FirstDigit = std::max(0, s.DecimalIndex - firstZero);
  return s;
}

// Walks one section and feeds digits into its placeholders. Write uses up the counters, so an
// object serves for one call, and it keeps references, so its arguments must outlive it. With
// "#,##0.00", 1234.5 starts at place 4, puts the comma at place 3 and the point at place 0, and
// fills the last place with 0: 1,234.50.
class TPictureWriter {
public:
  TPictureWriter(const TFloatRec& rec, const TPictureSection& section, const TFormatSettings& fs)
      : FRec(rec), FSection(section), FSettings(fs) {
    if (section.Scientific) {
      // In exponent form the first digit always goes to the first placeholder, and the printed
      // exponent makes up the difference.
      FDigitPlace = section.DecimalIndex;
      FDigitDelta = 0;
    } else {
      FDigitPlace = std::max(rec.Exponent, section.DecimalIndex);
      FDigitDelta = rec.Exponent - section.DecimalIndex;
    }
  }

  void Write(QStringView f, TTextBuilder& out) {
    for (qsizetype i = FSection.Start; i < FSection.End; ++i) {
      const QChar c = f[i];
      if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
        PutPlaceholder(out);
      } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
        // Placed by the placeholders.
      } else if (IsExponentMark(f, i)) {
        out += c;
        const bool plus = f[i + 1] == QLatin1Char('+');
        i += 2;
        int minDigits = 0;
        while (i < FSection.End && f[i] == QLatin1Char('0')) {
          ++minDigits;
          ++i;
        }
        --i;
        // The digits before the point are already accounted for by the placeholders: 1234 in
        // "0.00E+00" has Exponent 4 and one integer place, giving 1.23E+03. Zero prints exponent
        // 0.
        int exponent = FRec.Count > 0 ? FRec.Exponent - FSection.DecimalIndex : 0;
        if (exponent < 0) {
          out += QLatin1Char('-');
          exponent = -exponent;
        } else if (plus) {
          out += QLatin1Char('+');
        }
        String digits = String::number(exponent);
        if (digits.size() < std::min(minDigits, 4))
          out += String(std::min(minDigits, 4) - digits.size(), QLatin1Char('0'));
        out += digits;
      } else if (IsQuote(c)) {
        ++i;
        // Copies what is between the quotes as it stands, without the quotes.
        const qsizetype start = i;
        while (i < FSection.End && f[i] != c) ++i;
        out += f.mid(start, i - start);
      } else {
        out += c;
      }
    }
  }

private:
  void PutDigit(TTextBuilder& out) {
    // Once the digits run out, zeros fill the integer places and the decimals up to the last "0"
    // of the picture; later "#" places stay empty.
    if (FNext < FRec.Count)
      out += QLatin1Char(FRec.Digits[FNext++]);
    else if (FDigitPlace > FSection.LastDigit)
      out += QLatin1Char('0');
  }

  // After a place: the decimal point when decimals follow, or a thousands separator.
  void AfterPlace(TTextBuilder& out, bool emitted) {
    // Places above 0 are integer places, and 0 means the units have just been passed. The point is
    // left out when nothing would follow it, so 5 in "0.##" is just 5. A skipped place gets no
    // separator, so 5 in "#,##0" has no comma before it.
    --FDigitPlace;
    if (FDigitPlace == 0) {
      if (FNext < FRec.Count || FSection.LastDigit < 0) out += FSettings.DecimalSeparator;
    } else if (emitted && FSection.ThousandSep && FDigitPlace > 0 && FDigitPlace % 3 == 0) {
      out += FSettings.ThousandSeparator;
    }
  }

  void PutPlaceholder(TTextBuilder& out) {
    // The number has fewer integer digits than the picture has places. A place from the first "0"
    // on shows 0 and an earlier "#" shows nothing: 12 in "0000" gives 0012.
    if (FDigitDelta < 0) {
      ++FDigitDelta;
      const bool forced = FDigitPlace <= FSection.FirstDigit;
      if (forced) out += QLatin1Char('0');
      AfterPlace(out, forced);
      return;
    }
    // More integer digits than placeholders: all of them go at the first one.
    for (; FDigitDelta > 0; --FDigitDelta) {
      // 12345678 in "000-0000" has one digit too many, so the first placeholder takes both 1 and
      // 2, and the result is 1234-5678.
      PutDigit(out);
      AfterPlace(out, true);
    }
    PutDigit(out);
    AfterPlace(out, true);
  }

  const TFloatRec& FRec;
  const TPictureSection& FSection;
  const TFormatSettings& FSettings;
  int FDigitPlace = 0;
  // Integer digits minus integer placeholders: below zero, places still to fill or skip; above
  // zero, extra digits still to write.
  int FDigitDelta = 0;
  int FNext = 0;
};

// sign: the value's sign before rounding, which picks the section.
// generalText() gives the value in general format, the text where the picture shows none.
template <typename ToDecimal, typename GeneralText>
String FormatPicture(const String& format, int sign, const TFormatSettings& fs,
                     ToDecimal toDecimal, GeneralText generalText) {
  // Both callbacks are bound to the same value. toDecimal rounds it to what the picture can show,
  // and generalText is the way out for an empty picture, a special value or one that is too large.
  if (format.isEmpty()) return generalText();
  qsizetype starts[3], ends[3];
  const int count = SplitSections(format, starts, ends);
  int index = sign > 0 ? 0 : (sign < 0 ? 1 : 2);
  // A missing or empty section falls back to the first one.
  if (index >= count || starts[index] == ends[index]) index = 0;
  const TPictureSection section = ScanSection(format, starts[index], ends[index]);
  // An exponent picture limits the significant digits to its placeholders; any other picture
  // limits the decimals to the places behind its point.
  TFloatRec rec = section.Scientific
                      ? toDecimal(section.DigitCount, 9999)
                      : toDecimal(18, section.DigitCount - section.DecimalIndex);
  if (rec.Special != TFloatRec::kFinite) return generalText();
  // Too large for a picture without exponent: shown in general format.
  if (!section.Scientific && rec.Exponent > 18) return generalText();
  TTextBuilder out;
  // The negative section brings its own marks, so a minus is added only when the first section
  // stands in for it. -0.001 in "0.00" rounds to nothing and gets none, yet in "0.00;(0.00)" it
  // shows as (0.00).
  if (sign < 0 && index == 0 && rec.Count > 0) out += QLatin1Char('-');
  TPictureWriter(rec, section, fs).Write(format, out);
  return out.Take();
}

}  // namespace

String FormatFloat(const String& format, double value, const TFormatSettings& settings) {
  const int sign = value > 0 ? 1 : (value < 0 ? -1 : 0);
  const double magnitude = std::fabs(value);
  // The record is made from the magnitude and the sign travels separately. NaN would compare as
  // zero, so it is given sign 1; its special record then leads to the general text.
  return FormatPicture(
      format, std::isnan(value) ? 1 : sign, settings,
      [&](int precision, int decimals) {
        if (std::isnan(value)) return FloatToDecimal(value, precision, decimals);
        return FloatToDecimal(magnitude, precision, decimals);
      },
      [&] { return FloatToStr(value, settings); });
}

String FormatFloat(const String& format, double value) {
  return FormatFloat(format, value, FormatSettings);
}

// The value is 0.DIGITS * 10^exponent with digits as ASCII characters, and an empty array means
// zero.
String FormatDecimal(const String& format, bool negative, const QByteArray& digits, int exponent) {
  const int sign = digits.isEmpty() ? 0 : (negative ? -1 : 1);
  return FormatPicture(
      format, sign, FormatSettings,
      [&](int precision, int decimals) {
        TFloatRec rec;
        if (digits.isEmpty()) return rec;
        rec.Exponent = exponent;
        // Digits beyond the record's array are left out before rounding.
        rec.Count = int(std::min(digits.size(), qsizetype(sizeof rec.Digits)));
        std::memcpy(rec.Digits, digits.constData(), size_t(rec.Count));
        int keep = std::min(precision, int(sizeof rec.Digits));
        if (decimals < 9999 && exponent + decimals < keep) keep = exponent + decimals;
        RoundDigits(rec, keep);
        Normalize(rec);
        return rec;
      },
      [&] {
        // Goes through a double, so this text has at most 15 digits. "125" with exponent 3 becomes
        // 0.125e3 and prints as 125.
        const String text = QStringLiteral("%1.%2e%3")
                                .arg(QLatin1String(negative ? "-0" : "0"),
                                     QString::fromLatin1(digits.isEmpty() ? "0" : digits))
                                .arg(exponent);
        return FloatToStr(text.toDouble());
      });
}

String FormatCurr(const String& format, Currency value, const TFormatSettings& settings) {
  const int sign = value.Scaled > 0 ? 1 : (value.Scaled < 0 ? -1 : 0);
  return FormatPicture(
      format, sign, settings,
      [&](int precision, int decimals) {
        TFloatRec rec = CurrToDecimal(value, precision > 19 ? 19 : precision,
                                      decimals < 4 ? decimals : 4);
        // FormatPicture writes the sign from its own argument, so the record carries only the
        // magnitude, as in FormatFloat.
        rec.Negative = false;
        return rec;
      },
      [&] { return CurrToStr(value, settings); });
}

String FormatCurr(const String& format, Currency value) {
  return FormatCurr(format, value, FormatSettings);
}

// ---------------------------------------------------------------------------------------------
// Reading numbers

bool ScanDecimal(QStringView text, QChar decimalSep, TDecimalText& out) {
  // Reads the sign, digits, point and exponent in one pass and must use up the whole trimmed text.
  // "-12.50e2" gives Negative, Digits "1250" and Exponent 2 + 2 = 4, which is 0.1250 * 10^4.
  qsizetype i = 0, n = text.size();
  while (i < n && text[i] == QLatin1Char(' ')) ++i;
  while (n > i && text[n - 1] == QLatin1Char(' ')) --n;
  out = TDecimalText();
  if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
    out.Negative = text[i] == QLatin1Char('-');
    ++i;
  }
  QStringView rest = text.mid(i, n - i);
  if (rest.compare(QLatin1String("INF"), Qt::CaseInsensitive) == 0) {
    out.Special = TFloatRec::kInf;
    return true;
  }
  if (rest.compare(QLatin1String("NAN"), Qt::CaseInsensitive) == 0) {
    out.Special = TFloatRec::kNan;
    return true;
  }
  // Needed because leading zeros are not stored: "0" is a number with empty Digits, while "." has
  // no digit at all and fails.
  bool anyDigit = false;
  bool afterPoint = false;
  int64_t exponent = 0;
  for (; i < n; ++i) {
    QChar c = text[i];
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      anyDigit = true;
      // Zeros before the first other digit are not stored, but behind the point each moves the
      // exponent down: 0.05 becomes "5" with Exponent -1.
      if (out.Digits.empty() && c == QLatin1Char('0')) {
        if (afterPoint) --exponent;
        continue;
      }
      if (out.Digits.size() < 40) {
        out.Digits.push_back(static_cast<char>(c.unicode()));
        if (!afterPoint) ++exponent;
      } else {
        // Digits past what any conversion can use only move the decimal point.
        if (!afterPoint) ++exponent;
        // Remembers that something nonzero was cut off, which DecimalToCurr needs to tell an exact
        // half from slightly more.
        if (c != QLatin1Char('0')) out.Inexact = true;
      }
    } else if (c == decimalSep && !afterPoint) {
      afterPoint = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return false;
  if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
    ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
      negative = text[i] == QLatin1Char('-');
      ++i;
    }
    if (i >= n || text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) return false;
    // Stops growing once it reaches 100000, so it stays below a million however long the text is,
    // while the loop still reads every digit.
    int64_t e = 0;
    for (; i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
      if (e < 100000) e = e * 10 + (text[i].unicode() - '0');
    exponent += negative ? -e : e;
  }
  if (i != n) return false;
  out.Exponent = exponent;
  return true;
}

namespace {

// Plain decimal text ("-12.345", blanks around it) of at most 15 significant digits and 22
// decimals: the digits and the power of ten are exact doubles, so one division rounds as the
// full conversion does. False for anything else, which the full conversion reads.
bool QuickStrToFloat(QStringView text, QChar decimalSep, double& value) {
  constexpr double pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const QChar* p = text.data();
  const QChar* end = p + text.size();
  while (p < end && *p == QLatin1Char(' ')) ++p;
  while (end > p && end[-1] == QLatin1Char(' ')) --end;
  bool negative = false;
  if (p < end && (*p == QLatin1Char('+') || *p == QLatin1Char('-'))) {
    negative = *p == QLatin1Char('-');
    ++p;
  }
  uint64_t digits = 0;
  int significant = 0, decimals = 0;
  bool any = false, point = false;
  for (; p < end; ++p) {
    const char16_t c = p->unicode();
    if (c >= '0' && c <= '9') {
      any = true;
      // Cannot overflow, because the next line gives up at the sixteenth significant digit.
      // Leading zeros keep digits at 0 and are not counted.
      digits = digits * 10 + (c - '0');
      if (digits != 0 && ++significant > 15) return false;
      // Every decimal counts, leading zeros included, which keeps the index into pow10 within the
      // table.
      if (point && ++decimals > 22) return false;
    } else if (*p == decimalSep && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (!any) return false;
  // 12.345 becomes 12345 / 1000. Both operands are exact, so the division is the only rounding.
  const double magnitude = double(digits) / pow10[decimals];
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

// Tries the quick reader first, then the full scan. On false, value keeps what it held before.
bool TryStrToFloat(const String& text, double& value, const TFormatSettings& settings) {
  if (QuickStrToFloat(text, settings.DecimalSeparator, value)) return true;
  TDecimalText d;
  if (!ScanDecimal(text, settings.DecimalSeparator, d)) return false;
  if (d.Special == TFloatRec::kNan) {
    value = std::nan("");
    return true;
  }
  if (d.Special == TFloatRec::kInf) {
    value = d.Negative ? -HUGE_VAL : HUGE_VAL;
    return true;
  }
  // Must come before the exponent limits, or a zero written as 0e999 would be refused as too
  // large.
  if (d.Digits.empty()) {
    value = d.Negative ? -0.0 : 0.0;
    return true;
  }
  // The value is 0.DIGITS times ten to the exponent.
  if (d.Exponent > 310) return false;
  // The first stored digit is never zero, so above exponent 310 the value is past the largest
  // double and below -330 it is under the smallest one. The cuts spare the conversion hopeless
  // input.
  if (d.Exponent < -330) {
    value = d.Negative ? -0.0 : 0.0;
    return true;
  }
  // Rebuilt with a plain point because from_chars ignores the locale and the separator in
  // settings.
  std::string s = "0." + d.Digits + "e" + std::to_string(d.Exponent);
  double result = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), result);
  if (res.ec == std::errc::result_out_of_range) {
    // from_chars reports too large and too small with the same error, so the exponent's sign tells
    // them apart.
    if (d.Exponent > 0) return false;
    result = 0;  // below the smallest double: zero, as the platform's conversion gives
  } else if (res.ec != std::errc()) {
    return false;
  }
  value = d.Negative ? -result : result;
  return true;
}

bool TryStrToFloat(const String& text, double& value) {
  return TryStrToFloat(text, value, FormatSettings);
}

double StrToFloat(const String& text, const TFormatSettings& settings) {
  double value;
  if (!TryStrToFloat(text, value, settings))
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
  return value;
}

double StrToFloat(const String& text) { return StrToFloat(text, FormatSettings); }

// The default stands in for any failure, a number too large for a double included.
double StrToFloatDef(const String& text, double defaultValue, const TFormatSettings& settings) {
  double value;
  return TryStrToFloat(text, value, settings) ? value : defaultValue;
}

double StrToFloatDef(const String& text, double defaultValue) {
  return StrToFloatDef(text, defaultValue, FormatSettings);
}

// Works on the decimal digits alone, so no binary rounding gets in. 1.23456 has 5 digits down to
// the fourth decimal, giving 12345 with 6 dropped, hence 12346. The tie 0.00015 goes to the even
// 0.0002, and 0.00005 goes to 0.
bool DecimalToCurr(const TDecimalText& d, Currency& value) {
  if (d.Special != TFloatRec::kFinite) return false;
  if (d.Digits.empty()) {
    value.Scaled = 0;
    return true;
  }
  // Scaled value = 0.DIGITS * 10^(exponent + 4); digits past the point round half to even.
  int64_t intDigits = d.Exponent + 4;
  // Nineteen digits still fit the unsigned accumulator; a twentieth would put the value past the
  // int64 range anyway.
  if (intDigits > 19) return false;
  uint64_t scaled = 0;
  const int count = static_cast<int>(d.Digits.size());
  for (int i = 0; i < intDigits; ++i) {
    // A number can have more integer places than stored digits, as 5e2 does; the missing ones are
    // zeros.
    int digit = i < count ? d.Digits[i] - '0' : 0;
    scaled = scaled * 10 + static_cast<uint64_t>(digit);
  }
  // The first dropped digit and whether anything follows it decide the rounding.
  int first = 0;
  bool rest = d.Inexact;
  if (intDigits >= 0) {
    if (intDigits < count) first = d.Digits[intDigits] - '0';
    for (int i = static_cast<int>(intDigits) + 1; i < count; ++i)
      if (d.Digits[i] != '0') rest = true;
  } else if (count > 0) {
    // The value is below a tenth of the last place: it rounds to zero.
    rest = true;
  }
  if (first > 5 || (first == 5 && (rest || (scaled & 1)))) ++scaled;
  // The negative side reaches one further, to -2^63. The negation below is done unsigned so that
  // this value goes through.
  const uint64_t limit = d.Negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
  if (scaled > limit) return false;
  value.Scaled = d.Negative ? static_cast<int64_t>(0 - scaled) : static_cast<int64_t>(scaled);
  return true;
}

// Goes from digits to Currency without a double, so 0.1 is stored as exactly 1000 ten-thousandths.
// INF and NAN scan as numbers but DecimalToCurr refuses them.
bool TryStrToCurr(const String& text, Currency& value, const TFormatSettings& settings) {
  TDecimalText d;
  if (!ScanDecimal(text, settings.DecimalSeparator, d)) return false;
  return DecimalToCurr(d, value);
}

bool TryStrToCurr(const String& text, Currency& value) {
  return TryStrToCurr(text, value, FormatSettings);
}

Currency StrToCurr(const String& text, const TFormatSettings& settings) {
  Currency value;
  if (!TryStrToCurr(text, value, settings))
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
  return value;
}

Currency StrToCurr(const String& text) { return StrToCurr(text, FormatSettings); }

Currency StrToCurrDef(const String& text, Currency defaultValue) {
  Currency value;
  return TryStrToCurr(text, value) ? value : defaultValue;
}

Currency DoubleToCurr(double value) {
  double scaled = std::nearbyint(value * 10000.0);  // the default rounding mode: halves to even
  // The negated test also catches NaN, which fails every comparison. The upper bound is strict
  // because 2^63 itself does not fit an int64.
  if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0))
    throw EOverflow(QStringLiteral("Floating point overflow"));
  return Currency{static_cast<int64_t>(scaled)};
}

// Ties go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4. NaN and
// values outside the int64 range throw.
int64_t Round(double value) {
  double r = std::nearbyint(value);
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
    throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
  return static_cast<int64_t>(r);
}

// Cuts toward zero, so -2.7 gives -2. The range test comes before the cast, which is undefined for
// a value that does not fit.
int64_t Trunc(double value) {
  double r = std::trunc(value);
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
    throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
  return static_cast<int64_t>(r);
}

}  // namespace orv
