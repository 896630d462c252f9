// Format over an array of const.

#include "platform/rtl/sysutils.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils_internal.h"

#include <cstring>

namespace orv {

// Both hooks are tested before they are called. While one is unset, a Variant argument that needs
// it makes the format fail as invalid instead of calling through an empty hook.
TFormatVariantHooks FormatVariantHooks;

namespace {

// Upper bound, 1048576, for a width and for a precision, so that one bad specifier cannot ask for
// a huge padded string.
constexpr int MaxWidth = 1 << 20;

// One pass over one format string. Run copies literal text and parses each specifier, FormatArg
// picks the conversion by type letter, and FArgIndex carries the position in the arguments from
// one specifier to the next. Errors leave by exception, so no partial result is returned.
class TFormatter {
public:
  TFormatter(const String& format, std::span<const TVarRec> args, const TFormatSettings& fs)
      : FFormat(format), FArgs(args), FSettings(fs) {}

  String Run();

private:
  [[noreturn]] void Fail(const char* message) const {
    // The message quotes the format itself, cut to 31 characters as the platform does.
    throw EConvertError(QString::fromLatin1(message).arg(FFormat.left(31)));
  }
  [[noreturn]] void Invalid() const { Fail("Format '%1' invalid or incompatible with argument"); }

  // Hands out arguments in order and moves on. Values, "*" widths and "*" precisions all draw from
  // this one sequence, and the bound check here also catches an explicit index that lies past the
  // end.
  const TVarRec& NextArg() {
    if (FArgIndex >= static_cast<qsizetype>(FArgs.size()))
      Fail("No argument for format '%1'");
    return FArgs[FArgIndex++];
  }
  // A number or "*" (the next argument, which must be an integer); -1 when neither is there.
  int ReadNumber(qsizetype& i) {
    if (i < FFormat.size() && FFormat[i] == QLatin1Char('*')) {
      ++i;
      const TVarRec& arg = NextArg();
      if (arg.VType != vtInteger) Invalid();
      return arg.VInteger;
    }
    if (i >= FFormat.size() || !IsDigit(FFormat[i])) return -1;
    int64_t n = 0;
    while (i < FFormat.size() && IsDigit(FFormat[i])) {
      // Growth stops once n has nine digits, so the result is at most 999999999 and fits an int.
      // Further digits are still consumed, which keeps the parse position right; Run then rejects
      // such a width or precision against MaxWidth.
      if (n < 100000000) n = n * 10 + (FFormat[i].unicode() - '0');
      ++i;
    }
    return static_cast<int>(n);
  }
  static bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

  String FormatArg(char16_t type, const TVarRec& arg, int precision);
  String FormatInteger(char16_t type, const TVarRec& arg, int precision);
  String FormatFloatArg(char16_t type, const TVarRec& arg, int precision);
  String FormatString(const TVarRec& arg, int precision);

  // The format and settings are held by reference and the arguments as a span, so all three must
  // outlive the formatter. Format meets this by running a temporary within a single expression.
  const String& FFormat;
  std::span<const TVarRec> FArgs;
  const TFormatSettings& FSettings;
  // Zero-based position of the next argument; an index such as "%2:d" overwrites it.
  qsizetype FArgIndex = 0;
};

// A Variant argument seen through the hook as the number kinds the conversions accept.
TVarRec VariantAsNumber(const TVarRec& arg, bool& ok) {
  TVarRec out;
  // The order of the tests matters: the type is checked before VVariant is dereferenced, and the
  // hook before it is called. On failure ok is false and the returned record is not to be used.
  ok = arg.VType == vtVariant && FormatVariantHooks.ToNumber &&
       FormatVariantHooks.ToNumber(*arg.VVariant, out);
  return out;
}

String TFormatter::Run() {
  String result;
  result.reserve(FFormat.size() + 16);
  const qsizetype n = FFormat.size();
  qsizetype i = 0;
  while (i < n) {
    const qsizetype start = i;
    while (i < n && FFormat[i] != QLatin1Char('%')) ++i;
    result += QStringView(FFormat).mid(start, i - start);
    if (i >= n) break;
    ++i;  // the "%"
    // "%%" yields one percent sign and takes no argument.
    if (i < n && FFormat[i] == QLatin1Char('%')) {
      result += QLatin1Char('%');
      ++i;
      continue;
    }
    bool left = false;
    // The first number is ambiguous: in "%2:d" it is an index, in "%8d" a width. Only the colon
    // after it decides, so it is read as a width and reinterpreted below.
    int width = ReadNumber(i);
    if (width >= 0 && i < n && FFormat[i] == QLatin1Char(':')) {
      // It was the argument index.
      ++i;
      // The index moves the running position for good: after "%0:s" a plain "%s" takes argument 1.
      // Width is reset so that a real width can still follow, as in "%0:-8s".
      FArgIndex = width;
      width = -1;
    }
    // Reached when no width has been read yet, either after an index or because a "-" stopped the
    // first read. The "-" has to come before the width digits.
    if (width < 0) {
      if (i < n && FFormat[i] == QLatin1Char('-')) {
        left = true;
        ++i;
      }
      width = ReadNumber(i);
    }
    int precision = -1;
    if (i < n && FFormat[i] == QLatin1Char('.')) {
      ++i;
      precision = ReadNumber(i);
      // A bare "." and a negative "*" value both mean precision 0, which is distinct from -1, no
      // precision given.
      if (precision < 0) precision = 0;
    }
    // A width or precision of millions only ever comes from a broken format or argument.
    if (width > MaxWidth || precision > MaxWidth) Invalid();
    if (i >= n) Invalid();
    char16_t type = FFormat[i++].unicode();
    // Type letters are case-insensitive: 'd' (100) becomes 'D' (68).
    if (type >= 'a' && type <= 'z') type -= 32;
    // Taken only after any "*" has been read, so "%*.*f" expects width, precision and value in
    // that order.
    const TVarRec& arg = NextArg();
    String text = FormatArg(type, arg, precision);
    // Width is a minimum. Longer text is kept whole, and shorter text is padded on the left unless
    // "-" was given.
    if (width > text.size()) {
      const String pad(width - text.size(), QLatin1Char(' '));
      text = left ? text + pad : pad + text;
    }
    result += text;
  }
  return result;
}

String TFormatter::FormatArg(char16_t type, const TVarRec& arg, int precision) {
  switch (type) {
    case 'D':
    case 'U':
    case 'X': return FormatInteger(type, arg, precision);
    case 'E':
    case 'F':
    case 'G':
    case 'N':
    case 'M': return FormatFloatArg(type, arg, precision);
    case 'S': return FormatString(arg, precision);
    case 'P':
      if (arg.VType != vtPointer) Invalid();
      return IntToHex(static_cast<int64_t>(reinterpret_cast<uintptr_t>(arg.VPointer)), 16);
    default: Invalid();
  }
}

String TFormatter::FormatInteger(char16_t type, const TVarRec& given, int precision) {
  TVarRec arg = given;
  if (arg.VType == vtVariant) {
    bool ok;
    arg = VariantAsNumber(given, ok);
    // Only a Variant that the hook reports as a 64-bit integer is accepted; a fractional one is
    // refused, not rounded.
    if (!ok || arg.VType != vtInt64) Invalid();
  }
  bool negative = false;
  uint64_t magnitude;
  String digits;
  if (arg.VType == vtInteger) {
    const int32_t v = arg.VInteger;
    if (type == 'D') {
      negative = v < 0;
      // Negating in unsigned 64-bit arithmetic keeps the lowest value exact: -2147483648 gives the
      // magnitude 2147483648 without signed overflow.
      magnitude = negative ? 0 - static_cast<uint64_t>(static_cast<int64_t>(v)) : v;
    } else {
      // U and X show the bit pattern at the argument's own width: -1 as vtInteger gives FFFFFFFF,
      // as vtInt64 sixteen F digits.
      magnitude = static_cast<uint32_t>(v);
    }
  } else if (arg.VType == vtInt64) {
    const int64_t v = arg.VInt64;
    if (type == 'D') {
      negative = v < 0;
      magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    } else {
      magnitude = static_cast<uint64_t>(v);
    }
  } else {
    Invalid();
  }
  digits = type == 'X' ? String::number(static_cast<qulonglong>(magnitude), 16).toUpper()
                       : String::number(static_cast<qulonglong>(magnitude));
  // Precision is a minimum digit count. The zeros go in before the sign, so -5 with precision 3
  // becomes "-005".
  if (precision > digits.size()) digits.prepend(String(precision - digits.size(), QLatin1Char('0')));
  if (negative) digits.prepend(QLatin1Char('-'));
  return digits;
}

String TFormatter::FormatFloatArg(char16_t type, const TVarRec& given, int precision) {
  TVarRec arg = given;
  if (arg.VType == vtVariant) {
    bool ok;
    arg = VariantAsNumber(given, ok);
    if (!ok || arg.VType == vtBoolean) Invalid();
    // Whole-number Variants are widened to floating point here, while a plain integer argument
    // fails the check below.
    if (arg.VType == vtInt64) arg = TVarRec(static_cast<double>(arg.VInt64));
  }
  if (arg.VType != vtExtended && arg.VType != vtCurrency) Invalid();
  TFloatFormat format;
  switch (type) {
    case 'E': format = ffExponent; break;
    case 'F': format = ffFixed; break;
    case 'G': format = ffGeneral; break;
    case 'N': format = ffNumber; break;
    default: format = ffCurrency; break;
  }
  int digits;
  if (format == ffExponent || format == ffGeneral) {
    // Precision counts significant digits here; the exponent has at least three digits.
    if (precision < 0 || precision > 18) precision = 15;
    // At least one significant digit is needed, so "%.0e" works with precision 1.
    if (precision < 1) precision = 1;
    digits = 3;
  } else {
    // For the fixed kinds the specifier's precision means decimals: two by default, or the
    // settings' count for M. The precision variable is then set to 18, so that significant digits
    // do not limit the result first.
    digits = precision < 0 ? (format == ffCurrency ? FSettings.CurrencyDecimals : 2) : precision;
    if (digits > 18) digits = 18;
    precision = 18;
  }
  if (arg.VType == vtCurrency) {
    const bool fixed = format != ffExponent && format != ffGeneral;
    // Currency carries four decimals, so no more than four are asked for. For E and G, digits
    // holds the exponent's digit count, not decimals, hence the plain 4.
    TFloatRec rec = CurrToDecimal(Currency{arg.VCurrency}, precision > 19 ? 19 : precision,
                                  fixed && digits < 4 ? digits : 4);
    return FloatRecToText(rec, format, precision, digits, FSettings);
  }
  return FloatToStrF(arg.VExtended, format, precision, digits, FSettings);
}

// Turns character and text arguments, and Variants through the hook, into a string. Null character
// pointers give empty text; numeric arguments are refused.
String TFormatter::FormatString(const TVarRec& arg, int precision) {
  String text;
  switch (arg.VType) {
    case vtChar: text = QString::fromUtf8(&arg.VChar, 1); break;
    case vtWideChar: text = QChar(arg.VWideChar); break;
    case vtString:
    case vtAnsiString:
    case vtWideString:
    case vtUnicodeString:
      text = arg.VText;
      break;
    case vtPChar:
      if (arg.VPChar) text = QString::fromUtf8(arg.VPChar);
      break;
    case vtPWideChar:
      if (arg.VPWideChar) text = QString::fromUtf16(arg.VPWideChar);
      break;
    case vtVariant:
      if (!FormatVariantHooks.ToString) Invalid();
      text = FormatVariantHooks.ToString(*arg.VVariant);
      break;
    default: Invalid();
  }
  // For S the precision is a maximum length in UTF-16 units: "%.3s" of "abcdef" gives "abc".
  if (precision >= 0 && precision < text.size()) text.truncate(precision);
  return text;
}

}  // namespace

String Format(const String& format, std::span<const TVarRec> args,
              const TFormatSettings& settings) {
  return TFormatter(format, args, settings).Run();
}

String Format(const String& format, std::span<const TVarRec> args) {
  return Format(format, args, FormatSettings);
}

String Format(const String& format, std::initializer_list<TVarRec> args) {
  // The span points into the initializer list's array, which lives until the caller's full
  // expression ends and so covers the whole run.
  return Format(format, std::span<const TVarRec>(args.begin(), args.size()), FormatSettings);
}

}  // namespace orv
