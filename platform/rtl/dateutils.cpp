/*
 * Converts between day-number date values and calendar fields, does calendar arithmetic on them,
 * and writes and reads them as text. A value counts days from 1899-12-30, and its fraction is the
 * time of day counted forward from midnight even when the day number is negative, so plain
 * addition is wrong there. Decoding passes through a time stamp rounded to whole milliseconds, and
 * encoding joins the two parts again with ComposeDateTime. Formatting walks a pattern with one
 * formatter object, while reading moves one cursor along the text and counts as a success only
 * when the whole text is used up.
 */
#include "platform/rtl/dateutils.h"

#include "platform/rtl/exceptions.h"

#include <QDateTime>
#include <cmath>
#include <cstdlib>

namespace orv {

namespace {

// The first index is the result of IsLeapYear, the second the month counted from 0.
constexpr int MonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                  {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// Days since 0001-01-01 (day 1) and milliseconds since midnight.
struct TTimeStamp {
  int64_t Date;
  int Time;
};

// Splits a value into day count and time of day. The division truncates toward zero and the time
// uses the absolute value: -1.25 is -108000000 ms, which gives day -1 and 21600000 ms, so 06:00 on
// 1899-12-29. Rounding comes first, so a value less than half a millisecond before midnight moves
// on to the next day with time 0.
TTimeStamp DateTimeToTimeStamp(TDateTime value) {
  // Beyond this the millisecond count no longer fits and the year means nothing.
  if (!(std::fabs(value) < 2.0e9))
    throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(FloatToStr(value)));
  const int64_t ms = static_cast<int64_t>(std::nearbyint(value * MSecsPerDay));
  TTimeStamp ts;
  ts.Date = DateDelta + ms / MSecsPerDay;
  ts.Time = static_cast<int>(std::llabs(ms) % MSecsPerDay);
  return ts;
}

// Joins a day count and a time fraction the platform's way: the fraction always counts
// forward from midnight, so it is subtracted from a negative day count.
TDateTime ComposeDateTime(double date, double time) {
  // Day -1 (1899-12-29) with time 0.25 gives -1.25, not -0.75.
  return date >= 0 ? date + time : date - time;
}

// Turns a day count into year, month and day by peeling off cycles of 400, 100, 4 and 1 years, and
// returns whether the year is a leap year. Counts below 1 lie before year 1 and give zeros for all
// three, which callers must expect.
bool DecodeDays(int64_t t, int& year, int& month, int& day) {
  if (t <= 0) {
    year = month = day = 0;
    return false;
  }
  constexpr int64_t D1 = 365, D4 = D1 * 4 + 1, D100 = D4 * 25 - 1, D400 = D100 * 4 + 1;
  // From here the count starts at 0, so that the divisions fall on cycle boundaries.
  --t;
  int64_t y = 1;
  y += (t / D400) * 400;
  t %= D400;
  int64_t i = t / D100, d = t % D100;
  // The last day of a 400-year cycle lies past four full centuries of 36524 days: remainder 146096
  // gives i = 4 and d = 0. It belongs to the fourth century, so one is given back and d becomes
  // 36524.
  if (i == 4) {
    --i;
    d += D100;
  }
  y += i * 100;
  i = d / D4;
  d %= D4;
  y += i * 4;
  i = d / D1;
  d %= D1;
  // The same for December 31 of a leap year: remainder 1460 gives 4 years and 0 days, corrected to
  // 3 years and day 365.
  if (i == 4) {
    --i;
    d += D1;
  }
  y += i;
  const bool leap = IsLeapYear(static_cast<int>(y));
  int m = 0;
  // d is the day of the year from 0. In a leap year 59 loses January's 31 and leaves 28, which is
  // below 29, so the result is February 29.
  while (d >= MonthDays[leap][m]) {
    d -= MonthDays[leap][m];
    ++m;
  }
  year = static_cast<int>(y);
  month = m + 1;
  day = static_cast<int>(d) + 1;
  return leap;
}

int CurrentYear() { return QDate::currentDate().year(); }

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// A month outside 1 to 12 gives 0, which also covers the zero month that DecodeDate reports for
// dates before year 1.
int DaysInAMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  return MonthDays[IsLeapYear(year)][month - 1];
}

// Leaves value untouched when it returns false.
bool TryEncodeDate(int year, int month, int day, TDateTime& value) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  const int* table = MonthDays[IsLeapYear(year)];
  if (day > table[month - 1]) return false;
  // Turns the day of the month into the day of the year.
  for (int i = 0; i < month - 1; ++i) day += table[i];
  const int y = year - 1;
  // The whole years before this one count 365 days each plus their leap days. For 1899-12-30 that
  // is 1898 * 365 + 474 - 18 + 4 = 693230, and with day 364 of the year 693594.
  value = static_cast<double>(y * 365 + y / 4 - y / 100 + y / 400 + day - DateDelta);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime value;
  if (!TryEncodeDate(year, month, day, value))
    throw EConvertError(QStringLiteral("Invalid argument to date encode"));
  return value;
}

// Hour 24 and second 60 are refused, so the result always stays below 1 and cannot spill into the
// next day. 18:00 becomes 64800000 / 86400000 = 0.75. On failure value is untouched.
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& value) {
  if (hour < 0 || hour >= HoursPerDay || min < 0 || min >= MinsPerHour || sec < 0 ||
      sec >= SecsPerMin || msec < 0 || msec >= MSecsPerSec)
    return false;
  value = (((hour * MinsPerHour + min) * SecsPerMin + sec) * MSecsPerSec + msec) /
          static_cast<double>(MSecsPerDay);
  return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime value;
  if (!TryEncodeTime(hour, min, sec, msec, value))
    throw EConvertError(QStringLiteral("Invalid argument to time encode"));
  return value;
}

// Either part raises its own error for fields out of range; the parts are joined with the sign
// rule for dates before 1899-12-30.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
  return ComposeDateTime(EncodeDate(year, month, day), EncodeTime(hour, min, sec, msec));
}

// A date before year 1 gives zeros instead of an error; only a value too large for the time stamp,
// or not a number, raises one.
void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  DecodeDays(DateTimeToTimeStamp(value).Date, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec) {
  // Peels milliseconds, seconds and minutes off from the smallest unit; what remains is below 24
  // hours.
  int t = DateTimeToTimeStamp(value).Time;
  msec = t % 1000;
  t /= 1000;
  sec = t % 60;
  t /= 60;
  min = t % 60;
  hour = t / 60;
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min,
                    int& sec, int& msec) {
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, min, sec, msec);
}

int DayOfWeek(TDateTime value) {
  const int64_t d = DateTimeToTimeStamp(value).Date;
  // Sunday is 1 and Saturday 7: day count 693594 (1899-12-30, a Saturday) leaves 6, plus 1 is 7.
  // The second remainder brings negative counts into 0 to 6 as well.
  return static_cast<int>(((d % 7) + 7) % 7) + 1;
}

int DaysInMonth(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return DaysInAMonth(y, m);
}

TDateTime Now() { return QDateTimeToDateTime(QDateTime::currentDateTime()); }
TDateTime Date() { return std::trunc(Now()); }
TDateTime Time() {
  // The clock is read once, so both terms belong to the same instant even around midnight.
  const TDateTime now = Now();
  return now - std::trunc(now);
}

TDateTime ReplaceTime(TDateTime value, TDateTime newTime) {
  // Keeps the day of the first value and takes only the size of the second one's fraction,
  // whatever its sign: -1.25 with new time 0.5 gives -1.5, noon of the same day.
  return ComposeDateTime(std::trunc(value), std::fabs(newTime - std::trunc(newTime)));
}

TDateTime DateOf(TDateTime value) {
  // Works on the rounded time stamp rather than truncating, so it agrees with DecodeDate for
  // values just short of midnight.
  return static_cast<double>(DateTimeToTimeStamp(value).Date - DateDelta);
}

TDateTime TimeOf(TDateTime value) {
  // Never negative, also for dates before 1899-12-30: -1.25 gives 0.25.
  return DateTimeToTimeStamp(value).Time / static_cast<double>(MSecsPerDay);
}

int YearOf(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return y;
}
int MonthOf(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return m;
}
int DayOf(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return d;
}
int HourOf(TDateTime value) { return DateTimeToTimeStamp(value).Time / 3600000; }
int MinuteOf(TDateTime value) { return DateTimeToTimeStamp(value).Time / 60000 % 60; }
int SecondOf(TDateTime value) { return DateTimeToTimeStamp(value).Time / 1000 % 60; }
int MilliSecondOf(TDateTime value) { return DateTimeToTimeStamp(value).Time % 1000; }

TDateTime IncMonth(TDateTime value, int numberOfMonths) {
  int year, month, day;
  DecodeDate(value, year, month, day);
  // Months are counted on one line from year 0, in 64 bits so that a large step cannot overflow.
  // January 2023 plus 1 is 2023 * 12 + 0 + 1 = 24277, which splits back into year 2023 and month
  // 2.
  int64_t total = static_cast<int64_t>(year) * 12 + (month - 1) + numberOfMonths;
  // Rounds down for negative totals too, so the month below stays within 1 to 12; the range check
  // then refuses such years.
  const int64_t newYear = total >= 0 ? total / 12 : (total - 11) / 12;
  const int newMonth = static_cast<int>(total - newYear * 12) + 1;
  if (newYear < 1 || newYear > 9999)
    throw EConvertError(QStringLiteral("Invalid argument to date encode"));
  const int last = DaysInAMonth(static_cast<int>(newYear), newMonth);
  // A day the new month lacks becomes its last day: January 31 plus one month is February 28 or
  // 29.
  if (day > last) day = last;
  // The time of day is carried over from the original value.
  return ReplaceTime(EncodeDate(static_cast<int>(newYear), newMonth, day), value);
}

TDateTime IncYear(TDateTime value, int numberOfYears) {
  // February 29 moved to a year that is not a leap year becomes February 28, through the clamp in
  // IncMonth.
  return IncMonth(value, numberOfYears * 12);
}

namespace {

// Adds a time span in milliseconds. Before 1899-12-30 the fraction counts forward from
// midnight, so the value is moved on a plain time line and converted back.
TDateTime IncMilliSeconds(TDateTime value, double ms) {
  const double days = std::trunc(value);
  // -1.25 means 06:00 on day -1, which on the plain line is -1 + 0.25 = -0.75.
  const double linear = value >= 0 ? value : days - (value - days);
  const double moved = linear + ms / MSecsPerDay;
  if (moved >= 0) return moved;
  // Rounding down keeps the time of day positive. Twelve hours added to -1.25 give -0.25 on the
  // line, so day -1 and time 0.75, joined again as -1.75 (18:00).
  const double newDays = std::floor(moved);
  return ComposeDateTime(newDays, moved - newDays);
}

}  // namespace

TDateTime IncWeek(TDateTime value, int numberOfWeeks) {
  // The factor 7.0 moves the product into floating point before it could overflow an int.
  return IncMilliSeconds(value, numberOfWeeks * 7.0 * MSecsPerDay);
}
TDateTime IncDay(TDateTime value, int numberOfDays) {
  return IncMilliSeconds(value, static_cast<double>(numberOfDays) * MSecsPerDay);
}
TDateTime IncHour(TDateTime value, int64_t numberOfHours) {
  return IncMilliSeconds(value, static_cast<double>(numberOfHours) * 3600000.0);
}
TDateTime IncMinute(TDateTime value, int64_t numberOfMinutes) {
  return IncMilliSeconds(value, static_cast<double>(numberOfMinutes) * 60000.0);
}
TDateTime IncSecond(TDateTime value, int64_t numberOfSeconds) {
  return IncMilliSeconds(value, static_cast<double>(numberOfSeconds) * 1000.0);
}
TDateTime IncMilliSecond(TDateTime value, int64_t numberOfMilliSeconds) {
  return IncMilliSeconds(value, static_cast<double>(numberOfMilliSeconds));
}

// ---------------------------------------------------------------------------------------------
// Formatting

namespace {

// Formats one value; nested named formats call Append again on the same object, so they share
// Result and the decoded fields. The settings are held by reference and must outlive the
// formatter.
class TDateFormatter {
public:
  TDateFormatter(TDateTime value, const TFormatSettings& fs) : FValue(value), FSettings(fs) {}

  void Append(QStringView format);
  String Result;

private:
  // Decodes on first need and once per formatter, so a pattern with only time fields does no
  // calendar work.
  void GetDate() {
    if (!FDateDecoded) DecodeDate(FValue, FYear, FMonth, FDay);
    FDateDecoded = true;
  }
  void GetTime() {
    if (!FTimeDecoded) DecodeTime(FValue, FHour, FMin, FSec, FMSec);
    FTimeDecoded = true;
  }
  void AppendNumber(int number, int digits) {
    // Pads with zeros but never cuts: 7 with two digits is "07", and 2024 with two digits stays
    // "2024".
    String text = String::number(number);
    if (text.size() < digits) Result += String(digits - text.size(), QLatin1Char('0'));
    Result += text;
  }

  TDateTime FValue;
  const TFormatSettings& FSettings;
  // Depth of running Append calls; it also ends a named format that refers to itself, which would
  // otherwise recurse without end.
  int FLevel = 0;
  bool FDateDecoded = false, FTimeDecoded = false;
  int FYear = 0, FMonth = 0, FDay = 0, FHour = 0, FMin = 0, FSec = 0, FMSec = 0;
};

bool StartsWithNoCase(QStringView text, qsizetype pos, const char* word) {
  return text.mid(pos).startsWith(QLatin1String(word), Qt::CaseInsensitive);
}

void TDateFormatter::Append(QStringView format) {
  // Named formats may contain named formats, but only two levels deep.
  if (FLevel >= 2) return;
  ++FLevel;
  // The last letter seen, kept so that "m" right after an hour means minutes. Like use12Hour it is
  // local to the call, so a nested format starts afresh.
  QChar lastToken = QLatin1Char(' ');
  bool use12Hour = false;
  const qsizetype n = format.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar starter = format[i++];
    char16_t token = starter.unicode();
    // Folds the letter for the switch, while starter keeps its case for copying and for counting
    // the run.
    if (token >= 'a' && token <= 'z') token -= 32;
    if (token >= 'A' && token <= 'Z') {
      // Separators do not change lastToken, so "hh:mm" gives minutes. The letter is then recorded
      // as N, and a second "mm" after it is a month again.
      if (token == 'M' && lastToken == QLatin1Char('H')) token = 'N';
      lastToken = QChar(token);
    }
    // Consumes the rest of a run of the same character and returns its full length, 4 for "yyyy".
    // The comparison respects case, so "Yy" is two runs of one.
    auto getCount = [&] {
      const qsizetype start = i;
      while (i < n && format[i] == starter) ++i;
      return static_cast<int>(i - start + 1);
    };
    switch (token) {
      case 'Y': {
        const int count = getCount();
        GetDate();
        // One or two letters give two digits, 2005 as "05"; longer runs give at least four.
        if (count <= 2)
          AppendNumber(FYear % 100, 2);
        else
          AppendNumber(FYear, 4);
        break;
      }
      case 'G':
        // The Gregorian calendar's only era.
        getCount();
        Result += QStringLiteral("A.D.");
        break;
      case 'E': {
        const int count = getCount();
        GetDate();
        // The whole year, with the run length deciding only the minimum width.
        AppendNumber(FYear, count >= 2 ? 2 : 1);
        break;
      }
      case 'M': {
        const int count = getCount();
        GetDate();
        // Up to two letters give the number, three the short name, more the long name. Month 0,
        // from a date before year 1, writes no name, as it would index before the array.
        if (count <= 2)
          AppendNumber(FMonth, count);
        else if (FMonth >= 1)
          Result += count == 3 ? FSettings.ShortMonthNames[FMonth - 1]
                               : FSettings.LongMonthNames[FMonth - 1];
        break;
      }
      case 'D': {
        const int count = getCount();
        // One or two letters give the number, three and four a day name, five the short date
        // format and longer runs the long one.
        switch (count) {
          case 1:
          case 2:
            GetDate();
            AppendNumber(FDay, count);
            break;
          case 3: Result += FSettings.ShortDayNames[DayOfWeek(FValue) - 1]; break;
          case 4: Result += FSettings.LongDayNames[DayOfWeek(FValue) - 1]; break;
          case 5: Append(FSettings.ShortDateFormat); break;
          default: Append(FSettings.LongDateFormat); break;
        }
        break;
      }
      case 'H': {
        int count = getCount();
        GetTime();
        // A 12-hour clock when an AM/PM marker follows before the next hour.
        bool quoted = false;
        // Looks ahead from behind the hour, since the marker that decides its form is normally
        // written later. Quotes are tracked so that an "a" in literal text is not taken for a
        // marker.
        for (qsizetype p = i; p < n; ++p) {
          const QChar c = format[p];
          if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quoted = !quoted;
          } else if (!quoted && (c == QLatin1Char('a') || c == QLatin1Char('A'))) {
            if (StartsWithNoCase(format, p, "AM/PM") || StartsWithNoCase(format, p, "A/P") ||
                StartsWithNoCase(format, p, "AMPM"))
              use12Hour = true;
            // The first unquoted "a" ends the search, marker or not.
            break;
          } else if (c == QLatin1Char('h') || c == QLatin1Char('H')) {
            break;
          }
        }
        int h = FHour;
        // Midnight is shown as 12, 13 as 1, and noon stays 12.
        if (use12Hour) {
          if (h == 0)
            h = 12;
          else if (h > 12)
            h -= 12;
        }
        AppendNumber(h, count > 2 ? 2 : count);
        break;
      }
      case 'N': {
        const int count = getCount();
        GetTime();
        AppendNumber(FMin, count > 2 ? 2 : count);
        break;
      }
      case 'S': {
        const int count = getCount();
        GetTime();
        AppendNumber(FSec, count > 2 ? 2 : count);
        break;
      }
      case 'T': {
        const int count = getCount();
        Append(count == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat);
        break;
      }
      case 'Z': {
        const int count = getCount();
        GetTime();
        // Three letters show 7 ms as "007", one letter shows it as "7".
        AppendNumber(FMSec, count > 3 ? 3 : count);
        break;
      }
      case 'A': {
        GetTime();
        // The cursor is already past the letter, so the marker begins one place back. The
        // four-letter day name is tried before the three-letter one, which is its prefix.
        const qsizetype p = i - 1;
        if (StartsWithNoCase(format, p, "AM/PM")) {
          // Copied from the pattern itself, so its case is kept: "am/pm" writes "am" or "pm". The
          // step of 4 passes the rest of the marker, whose letters would otherwise be read as
          // fields.
          Result += format.mid(FHour >= 12 ? p + 3 : p, 2);
          i += 4;
          use12Hour = true;
        } else if (StartsWithNoCase(format, p, "A/P")) {
          Result += format.mid(FHour >= 12 ? p + 2 : p, 1);
          i += 2;
          use12Hour = true;
        } else if (StartsWithNoCase(format, p, "AMPM")) {
          // This form takes its text from the settings instead of the pattern.
          Result += FHour < 12 ? FSettings.TimeAMString : FSettings.TimePMString;
          i += 3;
          use12Hour = true;
        } else if (StartsWithNoCase(format, p, "AAAA")) {
          Result += FSettings.LongDayNames[DayOfWeek(FValue) - 1];
          i += 3;
        } else if (StartsWithNoCase(format, p, "AAA")) {
          Result += FSettings.ShortDayNames[DayOfWeek(FValue) - 1];
          i += 2;
        } else {
          Result += starter;
        }
        break;
      }
      case 'C': {
        getCount();
        Append(FSettings.ShortDateFormat);
        GetTime();
        // At exactly midnight the time is left out and only the date is written.
        if (FHour != 0 || FMin != 0 || FSec != 0 || FMSec != 0) {
          Result += QLatin1Char(' ');
          Append(FSettings.LongTimeFormat);
        }
        break;
      }
      case '/':
        // A null separator in the settings means none is written.
        if (!FSettings.DateSeparator.isNull()) Result += FSettings.DateSeparator;
        break;
      case ':':
        if (!FSettings.TimeSeparator.isNull()) Result += FSettings.TimeSeparator;
        break;
      case '\'':
      case '"': {
        // Text up to the same kind of quote is copied unchanged, so the other kind can appear
        // inside it. Without a closing quote it runs to the end of the pattern.
        const qsizetype start = i;
        while (i < n && format[i] != starter) ++i;
        Result += format.mid(start, i - start);
        if (i < n) ++i;
        break;
      }
      default:
        Result += starter;
        break;
    }
  }
  --FLevel;
}

String FormatDateTimeImpl(const String& format, TDateTime value, const TFormatSettings& fs) {
  TDateFormatter formatter(value, fs);
  // An empty pattern stands for "C", the short date followed by the time if there is one;
  // DateTimeToStr relies on this.
  formatter.Append(format.isEmpty() ? QStringView(u"C") : QStringView(format));
  return formatter.Result;
}

}  // namespace

String FormatDateTime(const String& format, TDateTime value, const TFormatSettings& settings) {
  return FormatDateTimeImpl(format, value, settings);
}

String FormatDateTime(const String& format, TDateTime value) {
  return FormatDateTimeImpl(format, value, FormatSettings);
}

String DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTimeImpl(String(), value, settings);
}
String DateTimeToStr(TDateTime value) { return DateTimeToStr(value, FormatSettings); }

String DateToStr(TDateTime value, const TFormatSettings& settings) {
  // Five letters select ShortDateFormat, just as "tt" in TimeToStr selects LongTimeFormat.
  return FormatDateTimeImpl(QStringLiteral("ddddd"), value, settings);
}
String DateToStr(TDateTime value) { return DateToStr(value, FormatSettings); }

String TimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTimeImpl(QStringLiteral("tt"), value, settings);
}
String TimeToStr(TDateTime value) { return TimeToStr(value, FormatSettings); }

// ---------------------------------------------------------------------------------------------
// Reading dates and times

namespace {

// Reads dates and times from one text with a cursor that only moves forward, so a time can be read
// where a date ended. A failed attempt may leave the cursor moved; trying again from the start
// takes a new scanner. Text and settings are held by reference.
class TDateScanner {
public:
  TDateScanner(const String& text, const TFormatSettings& fs) : S(text), FSettings(fs) {}

  bool ScanDate(TDateTime& value);
  bool ScanTime(TDateTime& value);
  bool AtEnd() const { return Pos >= S.size(); }

  const String& S;
  const TFormatSettings& FSettings;
  qsizetype Pos = 0;

private:
  void ScanBlanks() {
    while (Pos < S.size() && S[Pos] == QLatin1Char(' ')) ++Pos;
  }
  bool ScanNumber(int& number, int& length) {
    ScanBlanks();
    qsizetype i = Pos;
    int n = 0;
    // At most four digits are read: a longer number leaves digits behind and fails later.
    while (i < S.size() && S[i] >= QLatin1Char('0') && S[i] <= QLatin1Char('9') && n < 1000) {
      n = n * 10 + (S[i].unicode() - '0');
      ++i;
    }
    if (i == Pos) return false;
    // Digits as typed, leading zeros included: "05" gives number 5 and length 2, which is how
    // ScanDate recognises a short year.
    length = static_cast<int>(i - Pos);
    Pos = i;
    number = n;
    return true;
  }
  bool ScanChar(QChar ch) {
    ScanBlanks();
    if (Pos < S.size() && S[Pos] == ch) {
      ++Pos;
      return true;
    }
    return false;
  }
  bool ScanString(const String& symbol) {
    // An empty symbol would match at every position.
    if (symbol.isEmpty()) return false;
    ScanBlanks();
    if (QStringView(S).mid(Pos, symbol.size()).compare(symbol, Qt::CaseInsensitive) == 0) {
      Pos += symbol.size();
      return true;
    }
    return false;
  }
  // Accepts the settings' own markers as well as plain AM and PM, in either case. Without a match
  // baseHour keeps the caller's value.
  bool ScanAmPm(int& baseHour) {
    if (ScanString(FSettings.TimeAMString) || ScanString(QStringLiteral("AM"))) {
      baseHour = 0;
      return true;
    }
    if (ScanString(FSettings.TimePMString) || ScanString(QStringLiteral("PM"))) {
      baseHour = 12;
      return true;
    }
    return false;
  }
};

enum TDateOrder { doMDY, doDMY, doYMD };

// The first of the letters e, y, m or d in the short date format decides the order: "dd/mm/yyyy"
// is day first. A format with none of them counts as month first.
TDateOrder GetDateOrder(const String& format) {
  for (QChar c : format) {
    switch (c.toUpper().unicode()) {
      case 'E':
      case 'Y': return doYMD;
      case 'M': return doMDY;
      case 'D': return doDMY;
      default: break;
    }
  }
  return doMDY;
}

bool TDateScanner::ScanDate(TDateTime& value) {
  const TDateOrder order = GetDateOrder(FSettings.ShortDateFormat);
  int n1, n2, n3, l1, l2, l3;
  if (!(ScanNumber(n1, l1) && ScanChar(FSettings.DateSeparator) && ScanNumber(n2, l2)))
    return false;
  int y, m, d;
  if (ScanChar(FSettings.DateSeparator)) {
    if (!ScanNumber(n3, l3)) return false;
    int yearLength;
    switch (order) {
      case doMDY: y = n3, yearLength = l3, m = n1, d = n2; break;
      case doDMY: y = n3, yearLength = l3, m = n2, d = n1; break;
      default: y = n1, yearLength = l1, m = n2, d = n3; break;
    }
    // The digits typed decide, not the number. With current year 2024 and a window of 50 the base
    // is 1974: "80" becomes 1980, while "30" becomes 1930, lies below the base and moves to 2030.
    // A window of 0 keeps the current century.
    if (yearLength <= 2) {
      const int window = FSettings.TwoDigitYearCenturyWindow;
      const int centuryBase = CurrentYear() - window;
      y += centuryBase / 100 * 100;
      if (window > 0 && y < centuryBase) y += 100;
    }
  } else {
    // Two numbers alone are day and month of the current year; a year-first format reads them as
    // month, then day.
    y = CurrentYear();
    if (order == doDMY) {
      d = n1;
      m = n2;
    } else {
      m = n1;
      d = n2;
    }
  }
  // One separator after a complete date is allowed, and trailing blanks are passed so that AtEnd
  // can hold.
  ScanChar(FSettings.DateSeparator);
  ScanBlanks();
  return TryEncodeDate(y, m, d, value);
}

bool TDateScanner::ScanTime(TDateTime& value) {
  // -1 means no AM/PM marker seen yet.
  int baseHour = -1;
  if (ScanAmPm(baseHour)) ScanBlanks();
  int hour, min = 0, sec = 0, msec = 0, length;
  if (!ScanNumber(hour, length)) return false;
  // Each further part is optional, so "7" alone is 07:00, but a separator must be followed by a
  // number.
  if (ScanChar(FSettings.TimeSeparator)) {
    if (!ScanNumber(min, length)) return false;
    if (ScanChar(FSettings.TimeSeparator)) {
      if (!ScanNumber(sec, length)) return false;
      // The digits are taken as a count of milliseconds, not as a decimal fraction; values above
      // 999 fail in TryEncodeTime.
      if (ScanChar(FSettings.DecimalSeparator) && !ScanNumber(msec, length)) return false;
    }
  }
  // The marker may stand before or after the time, but not both: a second one stays unread and
  // fails the AtEnd check.
  if (baseHour < 0) ScanAmPm(baseHour);
  if (baseHour >= 0) {
    // With a marker the hour must be 1 to 12. 12 AM becomes 0, 12 PM becomes 12 and 3 PM becomes
    // 15.
    if (hour == 0 || hour > 12) return false;
    if (hour == 12) hour = 0;
    hour += baseHour;
  }
  ScanBlanks();
  return TryEncodeTime(hour, min, sec, msec, value);
}

}  // namespace

// The caller's value changes only on success, when the whole text has been read.
bool TryStrToDate(const String& text, TDateTime& value, const TFormatSettings& settings) {
  TDateScanner scanner(text, settings);
  TDateTime result;
  if (!scanner.ScanDate(result) || !scanner.AtEnd()) return false;
  value = result;
  return true;
}
bool TryStrToDate(const String& text, TDateTime& value) {
  return TryStrToDate(text, value, FormatSettings);
}

bool TryStrToTime(const String& text, TDateTime& value, const TFormatSettings& settings) {
  TDateScanner scanner(text, settings);
  TDateTime result;
  if (!scanner.ScanTime(result) || !scanner.AtEnd()) return false;
  value = result;
  return true;
}
bool TryStrToTime(const String& text, TDateTime& value) {
  return TryStrToTime(text, value, FormatSettings);
}

bool TryStrToDateTime(const String& text, TDateTime& value, const TFormatSettings& settings) {
  TDateScanner scanner(text, settings);
  // The time stays 0 when the text holds just a date, which then means midnight.
  TDateTime date, time = 0;
  if (scanner.ScanDate(date)) {
    // Whatever follows the date must be a time, and nothing may follow the time.
    if (scanner.AtEnd() || (scanner.ScanTime(time) && scanner.AtEnd())) {
      value = ComposeDateTime(date, time);
      return true;
    }
  }
  // Reads the text afresh from its start as a time alone, such as "10:30", which gives a value on
  // day 0.
  return TryStrToTime(text, value, settings);
}
bool TryStrToDateTime(const String& text, TDateTime& value) {
  return TryStrToDateTime(text, value, FormatSettings);
}

TDateTime StrToDate(const String& text, const TFormatSettings& settings) {
  TDateTime value;
  if (!TryStrToDate(text, value, settings))
    throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
  return value;
}
TDateTime StrToDate(const String& text) { return StrToDate(text, FormatSettings); }

TDateTime StrToTime(const String& text, const TFormatSettings& settings) {
  TDateTime value;
  if (!TryStrToTime(text, value, settings))
    throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
  return value;
}
TDateTime StrToTime(const String& text) { return StrToTime(text, FormatSettings); }

TDateTime StrToDateTime(const String& text, const TFormatSettings& settings) {
  TDateTime value;
  if (!TryStrToDateTime(text, value, settings))
    throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
  return value;
}
TDateTime StrToDateTime(const String& text) { return StrToDateTime(text, FormatSettings); }

TDateTime StrToDateDef(const String& text, TDateTime defaultValue) {
  TDateTime value;
  // The local is read only after a successful parse, which has set it.
  return TryStrToDate(text, value) ? value : defaultValue;
}
TDateTime StrToTimeDef(const String& text, TDateTime defaultValue) {
  TDateTime value;
  return TryStrToTime(text, value) ? value : defaultValue;
}
TDateTime StrToDateTimeDef(const String& text, TDateTime defaultValue) {
  TDateTime value;
  return TryStrToDateTime(text, value) ? value : defaultValue;
}

// ---------------------------------------------------------------------------------------------
// QDateTime

QDateTime DateTimeToQDateTime(TDateTime value) {
  // Fields come from the value rounded to milliseconds and are taken as local time. A date before
  // year 1 decodes to zeros, which make an invalid QDate.
  int y, m, d, h, n, s, z;
  DecodeDateTime(value, y, m, d, h, n, s, z);
  return QDateTime(QDate(y, m, d), QTime(h, n, s, z));
}

TDateTime QDateTimeToDateTime(const QDateTime& value) {
  // An invalid date and time becomes 0, the same value as midnight on 1899-12-30.
  if (!value.isValid()) return 0;
  const QDate date = value.date();
  const QTime time = value.time();
  // Julian day numbers are whole, so their difference is an exact day count, negative before
  // 1899-12-30. The fields are used as they stand in the value's own time zone, without
  // conversion.
  const double days = static_cast<double>(date.toJulianDay() - QDate(1899, 12, 30).toJulianDay());
  return ComposeDateTime(days, time.msecsSinceStartOfDay() / static_cast<double>(MSecsPerDay));
}

}  // namespace orv
