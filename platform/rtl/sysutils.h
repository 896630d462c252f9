#pragma once
// The run-time library's conversions between numbers, text and dates, and its text routines.
// Everything here behaves as the platform's SysUtils does, including its messages, so that
// scripts written for the platform see the same texts and errors.

#include "platform/rtl/types.h"
#include "platform/rtl/varrec.h"

#include <QByteArray>
#include <QChar>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace orv {

class Variant;
class TObject;

// ---------------------------------------------------------------------------------------------
// Format settings

// The process-wide locale record. Its defaults are fixed to the platform's US English values so
// that results never depend on the machine's locale:
//   decimal ".", thousands ",", list ",", date separator "/", time separator ":",
//   ShortDateFormat "M/d/yyyy", LongDateFormat "dddd, MMMM d, yyyy",
//   ShortTimeFormat "h:mm AMPM", LongTimeFormat "h:mm:ss AMPM", AM "AM", PM "PM",
//   currency "$" in front ("$1"), negative currency in parentheses ("($1)"), 2 decimals,
//   two-digit years within 50 years back from the current year, English month and day names.
struct TFormatSettings {
  String CurrencyString;
  uint8_t CurrencyFormat = 0;  // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  uint8_t NegCurrFormat = 0;   // 0 "($1)" ... 15 "(1 $)"
  uint8_t CurrencyDecimals = 2;
  QChar ThousandSeparator;
  QChar DecimalSeparator;
  QChar DateSeparator;
  QChar TimeSeparator;
  QChar ListSeparator;
  String ShortDateFormat;
  String LongDateFormat;
  String TimeAMString;
  String TimePMString;
  String ShortTimeFormat;
  String LongTimeFormat;
  String ShortMonthNames[12];
  String LongMonthNames[12];
  String ShortDayNames[7];  // Sunday first
  String LongDayNames[7];
  int TwoDigitYearCenturyWindow = 50;

  // The fixed US English defaults described above.
  static TFormatSettings Default();
};

// The settings every routine without an explicit settings argument uses. The host may load the
// user's locale into it; nothing else changes it.
extern TFormatSettings FormatSettings;

// ---------------------------------------------------------------------------------------------
// Integers

String IntToStr(int64_t value);
// Upper-case hexadecimal, left-padded with zeros to at least `digits` digits. The 32-bit
// overload shows a negative value as its 32-bit two's complement (8 digits).
String IntToHex(int32_t value, int digits);
String IntToHex(int64_t value, int digits);
// Decimal, or hexadecimal after "$", "x" or "0x"; leading blanks and a sign allowed. Hexadecimal
// text may fill all bits (StrToInt("$FFFFFFFF") is -1). EConvertError
// "'%s' is not a valid integer value" on anything else.
int32_t StrToInt(const String& text);
int64_t StrToInt64(const String& text);
int32_t StrToIntDef(const String& text, int32_t defaultValue);
int64_t StrToInt64Def(const String& text, int64_t defaultValue);
bool TryStrToInt(const String& text, int32_t& value);
bool TryStrToInt64(const String& text, int64_t& value);

// ---------------------------------------------------------------------------------------------
// Floating point and currency

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Shortest general text with 15 significant digits ("0.3", "1E20", "1E-5", "NAN", "INF").
String FloatToStr(double value);
String FloatToStr(double value, const TFormatSettings& settings);
String FloatToStrF(double value, TFloatFormat format, int precision, int digits);
String FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                   const TFormatSettings& settings);
// An amount's text (digits and separators, no sign) with the currency string placed as
// CurrencyFormat, or NegCurrFormat for a negative amount, places it.
String CurrencyText(const String& number, bool negative, const TFormatSettings& settings);
// Blanks around the number are allowed, thousands separators are not; "NAN" and "INF" read back.
bool TryStrToFloat(const String& text, double& value);
bool TryStrToFloat(const String& text, double& value, const TFormatSettings& settings);
// EConvertError "'%s' is not a valid floating point value".
double StrToFloat(const String& text);
double StrToFloat(const String& text, const TFormatSettings& settings);
double StrToFloatDef(const String& text, double defaultValue);
double StrToFloatDef(const String& text, double defaultValue, const TFormatSettings& settings);

// Picture formatting: up to three sections "positive;negative;zero" of "0", "#", ".", ",",
// "E+"/"E-"/"e+"/"e-" and literal text in quotes.
String FormatFloat(const String& format, double value);
String FormatFloat(const String& format, double value, const TFormatSettings& settings);
// A decimal number by its digits (no leading zeros) and the place of its point (the value is
// 0.digits times 10 to the exponent), pictured as FormatFloat does, without a double between.
String FormatDecimal(const String& format, bool negative, const QByteArray& digits, int exponent);
String FormatCurr(const String& format, Currency value);
String FormatCurr(const String& format, Currency value, const TFormatSettings& settings);

String CurrToStr(Currency value);
String CurrToStr(Currency value, const TFormatSettings& settings);
String CurrToStrF(Currency value, TFloatFormat format, int digits);
String CurrToStrF(Currency value, TFloatFormat format, int digits,
                  const TFormatSettings& settings);
// The decimal text is rounded to four decimals, halves to even; out of range fails.
bool TryStrToCurr(const String& text, Currency& value);
bool TryStrToCurr(const String& text, Currency& value, const TFormatSettings& settings);
Currency StrToCurr(const String& text);
Currency StrToCurr(const String& text, const TFormatSettings& settings);
Currency StrToCurrDef(const String& text, Currency defaultValue);

// Currency from a double, rounded to four decimals with halves to even; EOverflow when the
// value does not fit.
Currency DoubleToCurr(double value);
inline double CurrToDouble(Currency value) {
  return static_cast<double>(value.Scaled) / static_cast<double>(Currency::Scale);
}

// Nearest integer, halves to the even neighbour (Round(2.5) is 2); EInvalidOp when the value
// does not fit in 64 bits.
int64_t Round(double value);
// Toward zero; EInvalidOp when the value does not fit in 64 bits.
int64_t Trunc(double value);

// ---------------------------------------------------------------------------------------------
// Booleans

// "True"/"False", or "-1"/"0" when useBoolStrs is false.
String BoolToStr(bool value, bool useBoolStrs = false);
// "True"/"False" without regard to case, or any number (non-zero is True).
// EConvertError "'%s' is not a valid boolean value".
bool StrToBool(const String& text);
bool StrToBoolDef(const String& text, bool defaultValue);
bool TryStrToBool(const String& text, bool& value);

// ---------------------------------------------------------------------------------------------
// Dates in text (implemented with the date routines in dateutils.cpp)

// Short date, then the long time unless the value is exactly midnight: "3/5/2024 2:07:09 PM".
String DateTimeToStr(TDateTime value);
String DateTimeToStr(TDateTime value, const TFormatSettings& settings);
// A date in the short date format's order, then an optional time; or a time alone.
bool TryStrToDateTime(const String& text, TDateTime& value);
bool TryStrToDateTime(const String& text, TDateTime& value, const TFormatSettings& settings);

// ---------------------------------------------------------------------------------------------
// Format and its argument vector

// The platform's Format: "%" [index ":"] ["-"] [width] ["." precision] type, with "*" taking
// index, width or precision from the arguments; types d u e f g n m p s x (any case).
// EConvertError "Format '%s' invalid or incompatible with argument" on a mismatch (or a width
// or precision above 2^20) and "No argument for format '%s'" when the arguments run out.
String Format(const String& format, std::initializer_list<TVarRec> args);
String Format(const String& format, std::span<const TVarRec> args);
String Format(const String& format, std::span<const TVarRec> args,
              const TFormatSettings& settings);

// How Format shows a vtVariant argument for %s (and reads it for the number types). The
// Variant unit installs it; without it a Variant argument is a format error.
struct TFormatVariantHooks {
  String (*ToString)(const Variant&) = nullptr;
  // Fills `out` with the value as vtInt64, vtExtended, vtCurrency or vtBoolean; false when the
  // variant holds no number.
  bool (*ToNumber)(const Variant&, TVarRec& out) = nullptr;
};
extern TFormatVariantHooks FormatVariantHooks;

// ---------------------------------------------------------------------------------------------
// Text

// Letters a-z and A-Z only; other characters are left alone.
String UpperCase(const String& text);
String LowerCase(const String& text);
// Full Unicode case mapping.
String AnsiUpperCase(const String& text);
String AnsiLowerCase(const String& text);
// Unicode case folding (QString::toCaseFolded) for keys of case-insensitive look-ups, without
// Qt's per-character table walk when the text is ASCII; shares the text when nothing changes.
String CaseFoldedKey(const String& text);

// Ordinal comparisons: negative, zero or positive.
int CompareStr(const String& a, const String& b);
// Ordinal with ASCII letters folded to upper case.
int CompareText(const String& a, const String& b);
bool SameStr(const String& a, const String& b);
bool SameText(const String& a, const String& b);
// Locale comparisons (Unicode case folding, then a stable ordinal tie-break).
int AnsiCompareStr(const String& a, const String& b);
int AnsiCompareText(const String& a, const String& b);
bool AnsiSameText(const String& a, const String& b);

// Remove control characters and blanks (code 32 or less).
String Trim(const String& text);
String TrimLeft(const String& text);
String TrimRight(const String& text);

// 'text' with inner quotes doubled.
String QuotedStr(const String& text);
String AnsiQuotedStr(const String& text, QChar quote);
// Removes the quotes of a quoted text and undoubles inner ones ("'it''s'" gives "it's");
// text that is not enclosed in the quote character is returned unchanged.
String AnsiDequotedStr(const String& text, QChar quote);
// The same, reading from `pos` (0-based) and leaving it after the closing quote; text without
// the opening quote gives an empty result and leaves `pos` unchanged.
String AnsiExtractQuotedStr(const String& text, qsizetype& pos, QChar quote);

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
String StringReplace(const String& text, const String& oldPattern, const String& newPattern,
                     unsigned flags);

// 1-based positions, 0 when absent; an empty pattern is never found.
int Pos(const String& subStr, const String& text);
int PosEx(const String& subStr, const String& text, int offset = 1);

// 1-based Copy: an index below 1 counts as 1, counts are clipped to the text.
String Copy(const String& text, int64_t index, int64_t count = INT32_MAX);
// Removes count characters from the 1-based index; an index outside the text or a count of 0 or
// less changes nothing.
void Delete(String& text, int64_t index, int64_t count);
// Inserts before the 1-based index; below 1 inserts at the start, past the end appends.
void Insert(const String& subStr, String& text, int64_t index);

String StringOfChar(QChar ch, int64_t count);
// A letter or underscore, then letters, digits or underscores (ASCII); with allowDots, also
// dotted names ("a.b") with a valid identifier on each side of every dot.
bool IsValidIdent(const String& ident, bool allowDots = false);
// Breaks lines longer than maxCol at one of the break characters, inserting lineBreak; quoted
// text is never broken.
String WrapText(const String& line, const String& lineBreak, const String& breakChars,
                int maxCol);
String WrapText(const String& line, int maxCol = 45);

}  // namespace orv
