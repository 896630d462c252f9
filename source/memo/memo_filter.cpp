// Filter expressions of the expression search.
//
// A "*" matches the rest of the pattern (operators included) against every suffix of the
// remaining value, so a naive walk is exponential in the stars. The matcher below memoises the
// answer per (pattern suffix, value suffix), and caches operands by operator position and
// value readings by value suffix, which keeps a match polynomial for any input.

#include "source/memo/memo_filter.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace orv {

namespace {

// Optional sign, digits with at most one ".", an optional exponent; at least one digit.
bool ReadPlainFloat(const String& Text, double& Value) {
  const qsizetype n = Text.size();
  qsizetype i = 0;
  if (i < n && (Text[i] == u'+' || Text[i] == u'-')) ++i;
  bool digits = false, point = false;
  for (; i < n; ++i) {
    const QChar c = Text[i];
    if (c >= u'0' && c <= u'9') {
      digits = true;
    } else if (c == u'.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return false;
  bool tiny = false;
  if (i < n && (Text[i] == u'e' || Text[i] == u'E')) {
    ++i;
    tiny = i < n && Text[i] == u'-';
    if (i < n && (Text[i] == u'+' || Text[i] == u'-')) ++i;
    const qsizetype expStart = i;
    while (i < n && Text[i] >= u'0' && Text[i] <= u'9') ++i;
    if (i == expStart) return false;
  }
  if (i != n) return false;
  const QByteArray ascii = Text.toLatin1();
  const char* first = ascii.constData();
  if (*first == '+') ++first;
  const std::from_chars_result read =
      std::from_chars(first, ascii.constData() + ascii.size(), Value);
  if (read.ec == std::errc::result_out_of_range) {
    // Too large reads as an infinity, too small as zero, both still ordered.
    const double magnitude = tiny ? 0.0 : HUGE_VAL;
    Value = Text.startsWith(u'-') ? -magnitude : magnitude;
  }
  return true;
}

}  // namespace

// A value or operand as read: the kinds compare only with their own kind. (Outside the
// anonymous namespace: the prepared expression, declared in the header, holds them.)
enum class TFilterValueKind : uint8_t { vkText, vkNumber, vkDate };

struct TFilterReading {
  TFilterValueKind Kind = TFilterValueKind::vkText;
  double Value = 0;
};

struct TFilterOperand {
  String Text;
  bool Inclusive = false;
  TFilterReading Reading;
};

namespace {

TFilterReading ReadValue(const String& Text, const TFormatSettings& Settings) {
  TFilterReading r;
  if (ParseDateTimeText(Text, r.Value, Settings)) {
    r.Kind = TFilterValueKind::vkDate;
  } else if (ReadPlainFloat(NormalizeNumberText(Text, Settings), r.Value)) {
    r.Kind = TFilterValueKind::vkNumber;
  }
  return r;
}

// Ordinal comparison of at most the first 255 characters.
int CompareShort(QStringView A, QStringView B) {
  return A.left(255).compare(B.left(255), Qt::CaseSensitive);
}

constexpr char16_t Operators[] = {u'>', u'<', u'!', u'^', u'&'};
enum { opGreater, opLess, opNot, opEither, opBoth };

}  // namespace

// What one expression needs for any value: where each operator next occurs, its operands once
// read, and the tables of a match, kept between values so that matching allocates little.
struct TMemoFilterExpression::TData {
  TData(const String& Pattern, const TFormatSettings& ASettings)
      : P(Pattern), Settings(ASettings), Length(int(Pattern.size())) {
    for (size_t k = 0; k < std::size(Operators); ++k) {
      Next[k].assign(size_t(Length) + 1, -1);
      for (int i = Length - 1; i >= 0; --i)
        Next[k][size_t(i)] = P[i] == QChar(Operators[k]) ? i : Next[k][size_t(i) + 1];
    }
    Operands.resize(size_t(Length));
  }

  // The operand after the operator at At. Only ">" lets a quoted blank into its operand.
  const TFilterOperand& OperandAt(int At) {
    std::optional<TFilterOperand>& cached = Operands[size_t(At)];
    if (cached) return *cached;
    TFilterOperand op;
    const QChar kind = P[At];
    int i = At + 1;
    if ((kind == u'>' || kind == u'<') && i < Length && P[i] == u'=') {
      op.Inclusive = true;
      ++i;
    }
    while (i < Length && P[i] == u' ') ++i;
    const int start = i;
    int quotes = 0;
    for (; i < Length; ++i) {
      const QChar c = P[i];
      const bool inQuotes = quotes % 2 == 1;
      if (c == u' ') {
        const bool afterQuoted = inQuotes && i > start && P[i - 1] != u' ';
        if (kind == u'>' && afterQuoted) {
          op.Text += c;
          continue;
        }
        break;
      }
      if ((c == u'&' || c == u'|') && !inQuotes) break;
      if (c == u'"') {
        ++quotes;
        if (i == start) continue;
      }
      op.Text += c;
    }
    if (op.Text.endsWith(u'"')) op.Text.chop(1);
    op.Reading = ReadValue(op.Text, Settings);
    cached = std::move(op);
    return *cached;
  }

  const String P;
  const TFormatSettings Settings;
  const int Length;
  std::array<std::vector<int>, std::size(Operators)> Next;
  std::vector<std::optional<TFilterOperand>> Operands;
  std::vector<uint8_t> Match, Star;  // per (pattern, value) suffix: 0 unknown, 1 no, 2 yes
  std::vector<std::optional<TFilterReading>> Values;
};

namespace {

class TMatcher {
public:
  TMatcher(TMemoFilterExpression::TData& Pattern, const String& Value)
      : D(Pattern), P(Pattern.P), S(Value), FPatternLength(Pattern.Length),
        FValueLength(int(Value.size())) {
    const size_t cells = size_t(FPatternLength + 1) * size_t(FValueLength + 1);
    D.Match.assign(cells, 0);
    D.Star.assign(cells, 0);
    D.Values.assign(size_t(FValueLength) + 1, std::nullopt);
  }

  bool Match(int I, int J) {
    uint8_t& memo = D.Match[Cell(I, J)];
    if (memo == 0) memo = MatchUncached(I, J) ? 2 : 1;
    return memo == 2;
  }

private:
  size_t Cell(int I, int J) const { return size_t(I) * size_t(FValueLength + 1) + size_t(J); }
  int Next(int Op, int I) const { return D.Next[size_t(Op)][size_t(I)]; }

  const TFilterReading& ValueAt(int J) {
    std::optional<TFilterReading>& v = D.Values[size_t(J)];
    if (!v) v = ReadValue(S.mid(J), D.Settings);
    return *v;
  }

  // Value suffix J compared with the operand of the operator at At: Greater asks S > X.
  bool Compare(int At, int J, bool Greater) {
    const TFilterOperand& x = D.OperandAt(At);
    const TFilterReading& s = ValueAt(J);
    if (x.Reading.Kind == s.Kind && s.Kind != TFilterValueKind::vkText) {
      const double a = s.Value, b = x.Reading.Value;
      if (s.Kind == TFilterValueKind::vkNumber && !Greater)
        return x.Inclusive ? !(a > b) : !(a >= b);  // unordered values pass
      if (Greater) return x.Inclusive ? a >= b : a > b;
      return x.Inclusive ? a <= b : a < b;
    }
    const int c = CompareShort(x.Text, QStringView(S).mid(J));
    if (Greater) return x.Inclusive ? c <= 0 : c < 0;
    return x.Inclusive ? c >= 0 : c > 0;
  }

  // Some suffix of the value from J on matches pattern suffix I.
  bool AnySuffix(int I, int J) {
    uint8_t& memo = D.Star[Cell(I, J)];
    if (memo != 0) return memo == 2;
    // The empty suffix is tried first, then longer ones; the answer is the same either way,
    // so the walk fills the table from the end upwards without recursion.
    bool found = false;
    for (int k = FValueLength; k >= J; --k) {
      uint8_t& star = D.Star[Cell(I, k)];
      if (star != 0) {
        found = star == 2;
      } else {
        found = found || Match(I, k);
        star = found ? 2 : 1;
      }
    }
    return memo == 2;
  }

  bool MatchUncached(int I, int J) {
    bool gt = true, lt = true, hasGT = false, hasLT = false;
    const int pGT = Next(opGreater, I), pLT = Next(opLess, I);
    if (pGT >= 0) {
      gt = Compare(pGT, J, true);
      hasGT = true;
    }
    if (pLT >= 0) {
      lt = Compare(pLT, J, false);
      hasLT = true;
    }
    if (Next(opNot, I) >= 0) {
      if (pGT < 0) hasGT = true;
      if (pLT < 0) hasLT = true;
    }
    if (Next(opEither, I) >= 0 && (hasGT || hasLT)) return gt || lt;
    if (Next(opBoth, I) >= 0 && hasGT && hasLT) return gt && lt;
    if (pGT >= 0 && gt) return true;
    if (pLT >= 0 && lt) return true;
    return Wildcard(I, J);
  }

  bool Wildcard(int I, int J) {
    bool negate = false, result = true;
    int pi = I, sj = J;
    bool done = pi == FPatternLength && sj == FValueLength;
    while (!done && result) {
      if (pi >= FPatternLength) {
        result = false;  // the pattern ended, the value did not
        break;
      }
      const QChar c = P[pi];
      if (c == u'!') {
        negate = true;
        ++pi;
      } else if (c == u'"') {
        ++pi;
      } else if (c == u'*') {
        while (pi < FPatternLength && P[pi] == u'*') ++pi;
        result = AnySuffix(pi, sj);
        pi = FPatternLength;
        sj = FValueLength;
      } else if (c == u'?') {
        result = sj < FValueLength;
        if (result) ++pi, ++sj;
      } else {
        result = sj < FValueLength && c == S[sj];
        if (result) ++pi, ++sj;
      }
      done = pi == FPatternLength && sj == FValueLength;
    }
    return negate ? !result : result;
  }

  TMemoFilterExpression::TData& D;
  const String& P;
  const String& S;
  const int FPatternLength, FValueLength;
};

// The order of day, month and year in the short date format: indexes into {day, month, year}.
std::array<int, 3> DateFieldOrder(const TFormatSettings& Settings) {
  const String format = Settings.ShortDateFormat.toUpper();
  std::array<std::pair<qsizetype, int>, 3> firsts = {
      std::pair{format.indexOf(u'D'), 0}, {format.indexOf(u'M'), 1}, {format.indexOf(u'Y'), 2}};
  // A letter the format lacks goes last, keeping day, month, year among such letters.
  for (auto& f : firsts)
    if (f.first < 0) f.first = format.size() + f.second;
  std::sort(firsts.begin(), firsts.end());
  return {firsts[0].second, firsts[1].second, firsts[2].second};
}

bool ParseTimeText(const String& Time, const TFormatSettings& Settings, double& Fraction) {
  const QChar sep = Settings.TimeSeparator;
  const qsizetype first = Time.indexOf(sep);
  if (first < 0) return false;
  int hour = 0, minutes = 0, seconds = 0;
  if (!TryStrToInt(Time.left(first), hour) || hour < 0 || hour > 23) return false;
  const qsizetype second = Time.indexOf(sep, first + 1);
  String minuteText;
  if (second >= 0) {
    minuteText = Time.mid(first + 1, second - first - 1);
    // A leap second (60) is accepted: the time is a sum, not an encoded clock time.
    if (!TryStrToInt(Time.mid(second + 1), seconds) || seconds < 0 || seconds > 60) return false;
  } else {
    minuteText = Time.mid(first + 1);
  }
  if (!TryStrToInt(minuteText, minutes) || minutes < 0 || minutes > 59) return false;
  Fraction = (hour * 3600.0 + minutes * 60.0 + seconds) / 86400.0;
  return true;
}

}  // namespace

String NormalizeNumberText(const String& Text, const TFormatSettings& Settings) {
  String out;
  out.reserve(Text.size());
  for (QChar c : Text) {
    if (c == Settings.DecimalSeparator) {
      out += u'.';
    } else if (c != Settings.ThousandSeparator) {
      out += c;
    }
  }
  return out;
}

bool ParseDateTimeText(const String& Text, TDateTime& Value) {
  return ParseDateTimeText(Text, Value, FormatSettings);
}

bool ParseDateTimeText(const String& Text, TDateTime& Value, const TFormatSettings& Settings) {
  const QChar sep = Settings.DateSeparator;
  const qsizetype first = Text.indexOf(sep);
  if (first < 0) return false;
  const qsizetype second = Text.indexOf(sep, first + 1);
  if (second < 0) return false;
  const String rest = Text.mid(second + 1).trimmed();
  const qsizetype blank = rest.indexOf(u' ');
  const String fields[3] = {Text.left(first), Text.mid(first + 1, second - first - 1),
                            blank >= 0 ? rest.left(blank) : rest};
  int parts[3] = {0, 0, 0};  // day, month, year
  const std::array<int, 3> order = DateFieldOrder(Settings);
  for (int k = 0; k < 3; ++k)
    if (!TryStrToInt(fields[k], parts[order[size_t(k)]])) return false;
  const int day = parts[0], month = parts[1], year = parts[2];
  if (day > 31 || month > 12) return false;
  double time = 0;
  if (blank >= 0 && !ParseTimeText(rest.mid(blank), Settings, time)) return false;
  TDateTime date;
  if (!TryEncodeDate(year, month, day, date)) return false;
  // Before 1899-12-30 the day is negative and the time still counts forward from midnight.
  Value = date >= 0 ? date + time : date - time;
  return true;
}

TMemoFilterExpression::TMemoFilterExpression(const String& Expression, bool CaseSensitive)
    : TMemoFilterExpression(Expression, CaseSensitive, FormatSettings) {}

TMemoFilterExpression::TMemoFilterExpression(const String& Expression, bool CaseSensitive,
                                     const TFormatSettings& Settings)
    : F(std::make_unique<TData>(CaseSensitive ? Expression : AnsiUpperCase(Expression),
                                Settings)),
      FCaseSensitive(CaseSensitive) {}

TMemoFilterExpression::~TMemoFilterExpression() = default;
TMemoFilterExpression::TMemoFilterExpression(TMemoFilterExpression&&) noexcept = default;
TMemoFilterExpression& TMemoFilterExpression::operator=(TMemoFilterExpression&&) noexcept = default;

bool TMemoFilterExpression::Matches(const String& Value) {
  if (FCaseSensitive) return TMatcher(*F, Value).Match(0, 0);
  const String upper = AnsiUpperCase(Value);
  return TMatcher(*F, upper).Match(0, 0);
}

bool MatchExpression(const String& Pattern, const String& Value) {
  return MatchExpression(Pattern, Value, FormatSettings);
}

bool MatchExpression(const String& Pattern, const String& Value,
                     const TFormatSettings& Settings) {
  return TMemoFilterExpression(Pattern, true, Settings).Matches(Value);
}

bool MatchFilterExpression(const String& Expression, const String& Value, bool CaseSensitive) {
  return MatchFilterExpression(Expression, Value, CaseSensitive, FormatSettings);
}

bool MatchFilterExpression(const String& Expression, const String& Value, bool CaseSensitive,
                           const TFormatSettings& Settings) {
  return TMemoFilterExpression(Expression, CaseSensitive, Settings).Matches(Value);
}

}  // namespace orv
