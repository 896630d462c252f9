// Format settings, integers, Booleans and the text routines.

#include "platform/rtl/sysutils.h"

#include "platform/rtl/exceptions.h"

#include <algorithm>
#include <iterator>

namespace orv {

TFormatSettings TFormatSettings::Default() {
  TFormatSettings fs;
  fs.CurrencyString = QStringLiteral("$");
  fs.CurrencyFormat = 0;
  fs.NegCurrFormat = 0;
  fs.CurrencyDecimals = 2;
  fs.ThousandSeparator = QLatin1Char(',');
  fs.DecimalSeparator = QLatin1Char('.');
  fs.DateSeparator = QLatin1Char('/');
  fs.TimeSeparator = QLatin1Char(':');
  fs.ListSeparator = QLatin1Char(',');
  fs.ShortDateFormat = QStringLiteral("M/d/yyyy");
  fs.LongDateFormat = QStringLiteral("dddd, MMMM d, yyyy");
  fs.TimeAMString = QStringLiteral("AM");
  fs.TimePMString = QStringLiteral("PM");
  fs.ShortTimeFormat = QStringLiteral("h:mm AMPM");
  fs.LongTimeFormat = QStringLiteral("h:mm:ss AMPM");
  // Literals: the names cost no heap and no work when the program starts.
  const String longMonthNames[12] = {
      QStringLiteral("January"),   QStringLiteral("February"), QStringLiteral("March"),
      QStringLiteral("April"),     QStringLiteral("May"),      QStringLiteral("June"),
      QStringLiteral("July"),      QStringLiteral("August"),   QStringLiteral("September"),
      QStringLiteral("October"),   QStringLiteral("November"), QStringLiteral("December")};
  const String shortMonthNames[12] = {
      QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
      QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
      QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
  const String longDayNames[7] = {
      QStringLiteral("Sunday"),   QStringLiteral("Monday"), QStringLiteral("Tuesday"),
      QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
      QStringLiteral("Saturday")};
  const String shortDayNames[7] = {QStringLiteral("Sun"), QStringLiteral("Mon"),
                                   QStringLiteral("Tue"), QStringLiteral("Wed"),
                                   QStringLiteral("Thu"), QStringLiteral("Fri"),
                                   QStringLiteral("Sat")};
  // The record's name fields are built-in arrays, which cannot be assigned whole, so the elements
  // are copied one by one. Index 0 is January in the month tables and Sunday in the day tables.
  std::copy(std::begin(longMonthNames), std::end(longMonthNames), fs.LongMonthNames);
  std::copy(std::begin(shortMonthNames), std::end(shortMonthNames), fs.ShortMonthNames);
  std::copy(std::begin(longDayNames), std::end(longDayNames), fs.LongDayNames);
  std::copy(std::begin(shortDayNames), std::end(shortDayNames), fs.ShortDayNames);
  fs.TwoDigitYearCenturyWindow = 50;
  return fs;
}

// Filled during static initialisation. The order between source files is not fixed, so an
// initialiser elsewhere must not count on these values being there yet.
TFormatSettings FormatSettings = TFormatSettings::Default();

// ---------------------------------------------------------------------------------------------
// Integers

String IntToStr(int64_t value) { return String::number(static_cast<qlonglong>(value)); }

namespace {

// The padding stops at 32 digits however many are asked for, and a longer number is never cut: 255
// with 4 digits gives "00FF", with 1 digit "FF". A zero or negative count adds nothing.
String HexDigits(uint64_t value, int digits) {
  String text = String::number(static_cast<qulonglong>(value), 16).toUpper();
  if (digits > 32) digits = 32;
  if (text.size() < digits) text.prepend(String(digits - text.size(), QLatin1Char('0')));
  return text;
}

// The platform's integer syntax: leading blanks, a sign, then decimal digits or hexadecimal
// digits after "$", "x" or "0x". Hexadecimal may use every bit of the type (and so give a
// negative value); decimal must fit the signed range.
bool ParseInteger(QStringView s, int bits, int64_t& out) {
  // `out` is written only on success, so callers can pass their own result variable straight
  // through. Only leading blanks are skipped; a trailing one is met as a bad digit, so " 12" is
  // read and "12 " fails.
  qsizetype i = 0;
  const qsizetype n = s.size();
  while (i < n && s[i] == QLatin1Char(' ')) ++i;
  bool negative = false;
  if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
    negative = s[i] == QLatin1Char('-');
    ++i;
  }
  // Shifting a 64-bit value by 64 is undefined, hence the separate case for the full width.
  const uint64_t unsignedMax = bits == 64 ? UINT64_MAX : (uint64_t(1) << bits) - 1;
  uint64_t value = 0;
  const qsizetype start = i;
  auto isX = [](QChar c) { return c == QLatin1Char('x') || c == QLatin1Char('X'); };
  if (i < n && (s[i] == QLatin1Char('$') || isX(s[i]) ||
                (s[i] == QLatin1Char('0') && i + 1 < n && isX(s[i + 1])))) {
    // "0x" takes two characters, "$" and a bare "x" one. A "0" without an x after it never gets
    // here and is read as a decimal digit.
    i += s[i] == QLatin1Char('0') ? 2 : 1;
    const qsizetype digitsStart = i;
    for (; i < n; ++i) {
      const char16_t c = s[i].unicode();
      int digit;
      if (c >= '0' && c <= '9')
        digit = c - '0';
      else if (c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
      else
        return false;
      // Tested before the shift, so no bit is lost. For 32 bits the bound is $0FFFFFFF: an eighth
      // digit still fits after seven, a ninth only if the digits before it began with a zero.
      // Leading zeros therefore cost nothing, whatever their number.
      if (value > (unsignedMax >> 4)) return false;
      value = value << 4 | static_cast<uint64_t>(digit);
    }
    // A prefix without digits, such as "$" or "0x", is no number.
    if (i == digitsStart) return false;
    // The top bit of the chosen width becomes the sign: at 32 bits $FFFFFFFF turns into -1, while
    // at 64 bits the same text stays 4294967295.
    int64_t v = bits == 64 ? static_cast<int64_t>(value)
                           : static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(value)));
    // Negated as unsigned, since the lowest 64-bit value has no positive counterpart and negating
    // it as signed would be undefined.
    out = negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(v)) : v;
    // Brings the negated value back into 32 bits. "-$80000000" is first -2147483648, then
    // +2147483648 after the sign is applied, and wraps to -2147483648 here; TryStrToInt relies on
    // the result fitting its type.
    if (bits == 32) out = static_cast<int32_t>(static_cast<uint32_t>(out));
    return true;
  }
  // The negative side reaches one further: at 32 bits the limit is 2147483647, or 2147483648 after
  // a minus sign.
  const uint64_t limit = (uint64_t(1) << (bits - 1)) - (negative ? 0 : 1);
  for (; i < n; ++i) {
    const char16_t c = s[i].unicode();
    if (c < '0' || c > '9') return false;
    const uint64_t digit = c - '0';
    // Asks whether value * 10 + digit would pass the limit without computing it. With 214748364
    // read so far and the limit 2147483647, a 7 gives (limit - 7) / 10 = 214748364 and is taken;
    // an 8 gives 214748363 and is refused.
    if (value > (limit - digit) / 10) return false;
    value = value * 10 + digit;
  }
  // `start` lies after the blanks and the sign, so an empty text, blanks alone or a lone "-" end
  // here.
  if (i == start) return false;
  out = negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
  return true;
}

// Marked as never returning, which is why StrToInt and StrToInt64 can return their variable
// without first giving it a value.
[[noreturn]] void RaiseInvalidInteger(const String& text) {
  throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

}  // namespace

String IntToHex(int32_t value, int digits) {
  // Going through uint32_t keeps the sign from spreading into the upper half: -1 gives "FFFFFFFF",
  // not sixteen F's.
  return HexDigits(static_cast<uint32_t>(value), digits);
}

String IntToHex(int64_t value, int digits) {
  return HexDigits(static_cast<uint64_t>(value), digits);
}

// Parses into a 64-bit local and narrows it afterwards; ParseInteger has already held the number
// to 32 bits, so the cast loses nothing. On failure `value` keeps what it held.
bool TryStrToInt(const String& text, int32_t& value) {
  int64_t v;
  if (!ParseInteger(text, 32, v)) return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool TryStrToInt64(const String& text, int64_t& value) { return ParseInteger(text, 64, value); }

int32_t StrToInt(const String& text) {
  int32_t value;
  if (!TryStrToInt(text, value)) RaiseInvalidInteger(text);
  return value;
}

int64_t StrToInt64(const String& text) {
  int64_t value;
  if (!TryStrToInt64(text, value)) RaiseInvalidInteger(text);
  return value;
}

int32_t StrToIntDef(const String& text, int32_t defaultValue) {
  int32_t value;
  return TryStrToInt(text, value) ? value : defaultValue;
}

int64_t StrToInt64Def(const String& text, int64_t defaultValue) {
  int64_t value;
  return TryStrToInt64(text, value) ? value : defaultValue;
}

// ---------------------------------------------------------------------------------------------
// Booleans

String BoolToStr(bool value, bool useBoolStrs) {
  if (useBoolStrs) return value ? QStringLiteral("True") : QStringLiteral("False");
  return value ? QStringLiteral("-1") : QStringLiteral("0");
}

bool TryStrToBool(const String& text, bool& value) {
  double number;
  // Numbers are tried first and the words only when that fails, so "0.5" is True and "0" is False.
  // The number is read with the global FormatSettings, so its decimal separator decides which
  // texts count as numbers. When nothing matches, `value` is left alone.
  if (TryStrToFloat(text, number)) {
    value = number != 0;
    return true;
  }
  if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
    value = true;
    return true;
  }
  if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
    value = false;
    return true;
  }
  return false;
}

bool StrToBool(const String& text) {
  bool value;
  if (!TryStrToBool(text, value))
    throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
  return value;
}

bool StrToBoolDef(const String& text, bool defaultValue) {
  bool value;
  return TryStrToBool(text, value) ? value : defaultValue;
}

// ---------------------------------------------------------------------------------------------
// Text

String UpperCase(const String& text) {
  String result = text;
  for (QChar& c : result)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  return result;
}

String LowerCase(const String& text) {
  String result = text;
  for (QChar& c : result)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
  return result;
}

// One pass looks for the first capital and for any character outside ASCII. The latter hands the
// whole text to Qt, because simple letter arithmetic would not fold it; the former marks where
// rewriting has to start.
String CaseFoldedKey(const String& text) {
  const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
  const qsizetype size = text.size();
  qsizetype firstUpper = -1;
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = chars[i];
    if (c >= 128) return text.toCaseFolded();
    if (firstUpper < 0 && c >= u'A' && c <= u'Z') firstUpper = i;
  }
  if (firstUpper < 0) return text;
  String key = text;
  // The non-const data() gives the key its own buffer, so writing through this pointer leaves the
  // caller's text as it was.
  char16_t* out = reinterpret_cast<char16_t*>(key.data());
  for (qsizetype i = firstUpper; i < size; ++i)
    if (out[i] >= u'A' && out[i] <= u'Z') out[i] = static_cast<char16_t>(out[i] + 32);
  return key;
}

String AnsiUpperCase(const String& text) { return text.toUpper(); }
String AnsiLowerCase(const String& text) { return text.toLower(); }

// The first differing code unit decides, and only its sign has a meaning: "Z" (90) comes before
// "a" (97). When one text begins the other, the shorter is the lesser.
int CompareStr(const String& a, const String& b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i)
    if (a[i] != b[i]) return a[i].unicode() - b[i].unicode();
  return static_cast<int>(a.size() - b.size());
}

int CompareText(const String& a, const String& b) {
  // Folding to upper case matters for the characters between the two alphabets: "_" (95) sorts
  // after "A" (65) here, while AnsiCompareText folds to lower case and puts it before "a" (97). A
  // list sorted by one must not be searched with the other.
  auto up = [](char16_t c) -> int { return c >= 'a' && c <= 'z' ? c - 32 : c; };
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const int ca = up(a[i].unicode()), cb = up(b[i].unicode());
    if (ca != cb) return ca - cb;
  }
  return static_cast<int>(a.size() - b.size());
}

bool SameStr(const String& a, const String& b) { return a == b; }
bool SameText(const String& a, const String& b) { return CompareText(a, b) == 0; }

namespace {
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
}  // namespace

int AnsiCompareText(const String& a, const String& b) {
  // Compared in place while both sides are ASCII (sorting and finding in string lists compare
  // millions of times); from the first other character on, the rest is folded whole. Folding
  // maps each character on its own, so the folded rests order as the folded wholes do.
  const char16_t* ca = reinterpret_cast<const char16_t*>(a.constData());
  const char16_t* cb = reinterpret_cast<const char16_t*>(b.constData());
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    char16_t x = ca[i], y = cb[i];
    // Or-ing the two units tests both at once: the result reaches 128 only if at least one of them
    // does.
    if ((x | y) >= 128)
      return Sign(QStringView(ca + i, a.size() - i).toString().toCaseFolded().compare(
          QStringView(cb + i, b.size() - i).toString().toCaseFolded()));
    if (x == y) continue;
    if (x >= u'A' && x <= u'Z') x = char16_t(x + 32);
    if (y >= u'A' && y <= u'Z') y = char16_t(y + 32);
    if (x != y) return x < y ? -1 : 1;
  }
  // Reached when one text begins the other or both are equal. Comparing the sizes instead of
  // subtracting them avoids narrowing a 64-bit difference to int.
  return Sign(int(a.size() > b.size()) - int(a.size() < b.size()));
}

int AnsiCompareStr(const String& a, const String& b) {
  // Letters first by their folded form, so "a" < "B" < "b"; of two texts differing only in
  // case, the one with the first lower-case letter sorts first, as the platform's locale does.
  if (int c = AnsiCompareText(a, b)) return c;
  // Only texts that are equal once folded get this far. For "ab" and "aB" the second letters
  // differ and the first text has the lower-case one, so the answer is -1.
  for (qsizetype i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) return a[i].isLower() ? -1 : (b[i].isLower() ? 1 : Sign(a[i].unicode() - b[i].unicode()));
  return 0;
}

bool AnsiSameText(const String& a, const String& b) { return AnsiCompareText(a, b) == 0; }

String Trim(const String& text) {
  qsizetype start = 0, end = text.size();
  while (start < end && text[start].unicode() <= ' ') ++start;
  while (end > start && text[end - 1].unicode() <= ' ') --end;
  // A text of blanks alone leaves start equal to end, which gives an empty result.
  return text.mid(start, end - start);
}

String TrimLeft(const String& text) {
  qsizetype start = 0;
  while (start < text.size() && text[start].unicode() <= ' ') ++start;
  return text.mid(start);
}

String TrimRight(const String& text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1].unicode() <= ' ') --end;
  return text.left(end);
}

String AnsiQuotedStr(const String& text, QChar quote) {
  String result;
  result.reserve(text.size() + 2);
  result += quote;
  for (QChar c : text) {
    // Each inner quote is written twice, which is the form AnsiExtractQuotedStr turns back into
    // one.
    result += c;
    if (c == quote) result += c;
  }
  result += quote;
  return result;
}

String QuotedStr(const String& text) { return AnsiQuotedStr(text, QLatin1Char('\'')); }

// Reads one quoted item and moves `pos` past it, so a caller can go on with the next item. From 0,
// 'it''s',x gives it's and leaves `pos` at 7, on the comma.
String AnsiExtractQuotedStr(const String& text, qsizetype& pos, QChar quote) {
  if (pos < 0 || pos >= text.size() || text[pos] != quote) return {};
  String result;
  qsizetype i = pos + 1;
  while (i < text.size()) {
    if (text[i] == quote) {
      // Two quotes in a row stand for one inside the text; a quote followed by anything else, or
      // by the end, closes the item.
      if (i + 1 < text.size() && text[i + 1] == quote) {
        result += quote;
        i += 2;
        continue;
      }
      ++i;  // the closing quote
      pos = i;
      return result;
    }
    result += text[i++];
  }
  // The closing quote never came: what was read is returned and `pos` is at the end of the text.
  pos = i;
  return result;
}

String AnsiDequotedStr(const String& text, QChar quote) {
  qsizetype pos = 0;
  String result = AnsiExtractQuotedStr(text, pos, quote);
  // An empty result or a read up to the end can also mean that the text was not quoted or not
  // closed, so the two ends are looked at. 'abc without its last quote comes back unchanged, a
  // lone quote character too, while '' gives an empty text.
  if ((result.isEmpty() || pos >= text.size()) && !text.isEmpty() &&
      (text.front() != quote || text.back() != quote || text.size() < 2))
    return text;
  return result;
}

String StringReplace(const String& text, const String& oldPattern, const String& newPattern,
                     unsigned flags) {
  // An empty pattern would be found again at the same place each time, and replacing all would
  // never end.
  if (oldPattern.isEmpty()) return text;
  const Qt::CaseSensitivity cs = flags & rfIgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
  String result;
  qsizetype from = 0;
  while (true) {
    const qsizetype at = text.indexOf(oldPattern, from, cs);
    if (at < 0) break;
    result += QStringView(text).mid(from, at - from);
    result += newPattern;
    // The search goes on in the source after the match, so inserted text is not searched again and
    // matches do not overlap: replacing every "a" by "aa" turns "aaa" into six letters, and "aa"
    // by "b" turns "aaaa" into "bb".
    from = at + oldPattern.size();
    if (!(flags & rfReplaceAll)) break;
  }
  result += QStringView(text).mid(from);
  return result;
}

int Pos(const String& subStr, const String& text) { return PosEx(subStr, text, 1); }

int PosEx(const String& subStr, const String& text, int offset) {
  // The offset is checked first because QString::indexOf would count a negative start from the end
  // of the text.
  if (subStr.isEmpty() || offset < 1 || offset > text.size()) return 0;
  // Adding 1 turns Qt's 0-based place into a 1-based one and its -1 for "not found" into 0.
  return static_cast<int>(text.indexOf(subStr, offset - 1, Qt::CaseSensitive) + 1);
}

String Copy(const String& text, int64_t index, int64_t count) {
  // Moving the index up does not shorten the count: Copy("abc", -5, 2) gives "ab".
  if (index < 1) index = 1;
  if (count <= 0 || index > text.size()) return {};
  // The count is held against what remains, size - index + 1, rather than adding index and count,
  // which could overflow. From index 4 of "hello" at most 2 characters are left.
  return text.mid(static_cast<qsizetype>(index - 1),
                  static_cast<qsizetype>(std::min<int64_t>(count, text.size() - index + 1)));
}

void Delete(String& text, int64_t index, int64_t count) {
  // Unlike in Copy, an index below 1 is not moved to 1. It has to be turned away, since
  // QString::remove counts negative positions from the end.
  if (index < 1 || index > text.size() || count <= 0) return;
  text.remove(static_cast<qsizetype>(index - 1),
              static_cast<qsizetype>(std::min<int64_t>(count, text.size() - index + 1)));
}

void Insert(const String& subStr, String& text, int64_t index) {
  if (index < 1) index = 1;
  // Without this limit QString::insert would fill the gap up to a position past the end with
  // blanks.
  if (index > text.size() + 1) index = text.size() + 1;
  text.insert(static_cast<qsizetype>(index - 1), subStr);
}

String StringOfChar(QChar ch, int64_t count) {
  if (count <= 0) return {};
  return String(static_cast<qsizetype>(count), ch);
}

bool IsValidIdent(const String& ident, bool allowDots) {
  auto alpha = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
  auto alnum = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
  if (ident.isEmpty() || !alpha(ident[0])) return false;
  for (qsizetype i = 1; i < ident.size(); ++i) {
    const QChar c = ident[i];
    if (c == QLatin1Char('.') && allowDots) {
      // Every dot is followed by a new identifier.
      if (i + 1 >= ident.size() || !alpha(ident[i + 1])) return false;
      // The character after the dot has just been checked as a first letter, so it is skipped as
      // well. "a..b" and "a." both fail at the test above.
      ++i;
      continue;
    }
    if (!alnum(c)) return false;
  }
  return true;
}

String WrapText(const String& line, const String& lineBreak, const String& breakChars,
                int maxCol) {
  auto isBreak = [&](QChar c) { return breakChars.contains(c); };
  auto isQuote = [](QChar c) { return c == QLatin1Char('\'') || c == QLatin1Char('"'); };
  String result;
  const qsizetype len = line.size();
  // `linePos` is where the current output line starts, `breakPos` the last place it may be cut
  // after, and `pos` the reading place. `col` is one more than the characters read since the line
  // started.
  qsizetype pos = 0, linePos = 0, breakPos = -1;
  int col = 1;
  QChar quote;
  bool existingBreak = false;
  while (pos < len) {
    const QChar c = line[pos];
    if (!lineBreak.isEmpty() && c == lineBreak[0]) {
      if (quote.isNull()) {
        existingBreak = QStringView(line).mid(pos).startsWith(lineBreak);
        if (existingBreak) {
          // Steps to the last character of a break already in the text, so that it is copied whole
          // and counting starts afresh behind it.
          pos += lineBreak.size() - 1;
          breakPos = pos;
        }
      }
    } else if (isBreak(c)) {
      if (quote.isNull()) breakPos = pos;
    } else if (isQuote(c)) {
      // Only the same kind of quote closes an open one, so an apostrophe within double quotes
      // changes nothing. While a quote is open no break place is noted and no cut is made.
      if (c == quote)
        quote = QChar();
      else if (quote.isNull())
        quote = c;
    }
    ++pos;
    ++col;
    // A cut needs a break place within the current line, hence the test against linePos; a word
    // longer than maxCol runs on until the next break character.
    if (quote.isNull() && (existingBreak || (col > maxCol && breakPos >= linePos))) {
      col = 1;
      result += QStringView(line).mid(linePos, breakPos - linePos + 1);
      // A break taken from the text is already part of the copied piece, and nothing is added
      // after the last piece.
      if (breakPos + 1 < len && !existingBreak) result += lineBreak;
      linePos = breakPos + 1;
      // Reading goes back to just after the cut, so characters past it are counted again for the
      // new line. "ab cd ef" with maxCol 5 is cut after "ab " once "cd" has been read, then after
      // "cd ", which gives three lines.
      pos = linePos;
      existingBreak = false;
    }
  }
  result += QStringView(line).mid(linePos);
  return result;
}

String WrapText(const String& line, int maxCol) {
  return WrapText(line, QStringLiteral("\r\n"), QStringLiteral(" -\t"), maxCol);
}

}  // namespace orv
