/*
 * Converts between text, TDateTime and two broken-down time stamp records, one of them with an
 * offset from UTC. Parsing tries a fixed year-month-day form first, then the local date format,
 * and the Try functions write to the caller's variable only on success. A record equal to
 * NullSQLTimeStamp stands for no value: the checks let it pass, while parsing does not accept it.
 * Shifts between time zones go through QDateTime.
 */
#include "platform/data/sqltimst.h"

#include "platform/rtl/dateutils.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace orv {

const TSQLTimeStamp NullSQLTimeStamp{};
const TSQLTimeStampOffset NullSQLTimeStampOffset{};

namespace {

[[noreturn]] void RaiseNotATimeStamp(const String& text) {
  throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
}

bool IsNull(const TSQLTimeStamp& s) { return s == NullSQLTimeStamp; }

bool IsValid(const TSQLTimeStamp& s) {
  if (IsNull(s)) return true;
  TDateTime unused;
  // The encoder gets 0 milliseconds, so Fractions needs its own test.
  return TryEncodeDate(s.Year, s.Month, s.Day, unused) &&
         TryEncodeTime(s.Hour, s.Minute, s.Second, 0, unused) && s.Fractions < 1000;
}

TSQLTimeStamp WithoutOffset(const TSQLTimeStampOffset& s) {
  return {s.Year, s.Month, s.Day, s.Hour, s.Minute, s.Second, s.Fractions};
}

// Division and remainder both round towards zero, so the two parts share a sign: -210 minutes
// become -3 hours and -30 minutes. CheckSqlTimeStampOffset relies on that form.
TSQLTimeStampOffset WithOffset(const TSQLTimeStamp& s, int offsetMinutes) {
  return {s.Year,      s.Month,   s.Day,
          s.Hour,      s.Minute,  s.Second,
          s.Fractions, static_cast<int16_t>(offsetMinutes / 60),
          static_cast<int16_t>(offsetMinutes % 60)};
}

QDateTime ToQDateTime(const TSQLTimeStamp& s, const QTimeZone& zone) {
  return QDateTime(QDate(s.Year, s.Month, s.Day),
                   QTime(s.Hour, s.Minute, s.Second, static_cast<int>(s.Fractions)), zone);
}

TSQLTimeStamp FromQDateTime(const QDateTime& value) {
  const QDate d = value.date();
  const QTime t = value.time();
  return {static_cast<uint16_t>(d.year()),   static_cast<uint16_t>(d.month()),
          static_cast<uint16_t>(d.day()),    static_cast<uint16_t>(t.hour()),
          static_cast<uint16_t>(t.minute()), static_cast<uint16_t>(t.second()),
          static_cast<uint32_t>(t.msec())};
}

// Reads 1..maxDigits decimal digits at `pos`.
bool ReadNumber(const String& s, qsizetype& pos, int maxDigits, int& value) {
  value = 0;
  int count = 0;
  // isDigit also accepts the digits of other scripts, for which the subtraction below would give
  // wrong values; the test against 128 keeps to ASCII.
  while (pos < s.size() && s[pos].isDigit() && s[pos].unicode() < 128 && count < maxDigits) {
    value = value * 10 + (s[pos++].unicode() - u'0');
    ++count;
  }
  return count > 0;
}

// The position moves only on a match, so callers can try one character after another at the same
// place.
bool Expect(const String& s, qsizetype& pos, char16_t c) {
  if (pos < s.size() && s[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}

// The SQL form, leaving `pos` after the time; false when the text is not of that form.
bool ParseSqlForm(const String& s, qsizetype& pos, TSQLTimeStamp& stamp) {
  // On failure pos and stamp may already have changed, so callers start again from the beginning
  // of the text with another form. The time is optional, and so are its seconds, but an hour needs
  // its minutes.
  int year, month, day, hour = 0, minute = 0, second = 0, msec = 0;
  if (!ReadNumber(s, pos, 4, year) || !Expect(s, pos, u'-') || !ReadNumber(s, pos, 2, month) ||
      !Expect(s, pos, u'-') || !ReadNumber(s, pos, 2, day))
    return false;
  if (Expect(s, pos, u' ') || Expect(s, pos, u'T')) {
    if (!ReadNumber(s, pos, 2, hour) || !Expect(s, pos, u':') || !ReadNumber(s, pos, 2, minute))
      return false;
    if (Expect(s, pos, u':')) {
      if (!ReadNumber(s, pos, 2, second)) return false;
      if (Expect(s, pos, u'.')) {
        // Milliseconds from the first three digits; finer digits are dropped.
        int digits = 0;
        if (pos >= s.size() || !s[pos].isDigit()) return false;
        while (pos < s.size() && s[pos].isDigit() && s[pos].unicode() < 128) {
          // ".5" reads as 5 and is filled up to 500 below; ".123456" stays at 123.
          if (digits < 3) msec = msec * 10 + (s[pos].unicode() - u'0');
          ++digits;
          ++pos;
        }
        for (; digits < 3; ++digits) msec *= 10;
      }
    }
  }
  // The digit limits keep the year to 9999 and the other parts to 99, so the narrowing loses
  // nothing.
  stamp = {static_cast<uint16_t>(year),   static_cast<uint16_t>(month),
           static_cast<uint16_t>(day),    static_cast<uint16_t>(hour),
           static_cast<uint16_t>(minute), static_cast<uint16_t>(second),
           static_cast<uint32_t>(msec)};
  // A text of all zeros has the right form but equals the null stamp, so it counts as a failure.
  return IsValid(stamp) && !IsNull(stamp);
}

bool ParseTimeStamp(const String& text, TSQLTimeStamp& stamp) {
  const String s = text.trimmed();
  qsizetype pos = 0;
  // Once the SQL form has matched, leftover text is an error and the local format is not tried.
  if (ParseSqlForm(s, pos, stamp)) return pos == s.size();
  TDateTime value;
  if (!TryStrToDateTime(s, value)) return false;
  try {
    stamp = DateTimeToSQLTimeStamp(value);
  } catch (const EConvertError&) {
    return false;
  }
  // Dates before year 1 decode as zeros, which is no time stamp.
  return IsValid(stamp) && !IsNull(stamp);
}

// "Z", or a sign with hours and optional ":nn" minutes.
bool ParseOffset(const String& s, qsizetype& pos, int& minutes) {
  while (pos < s.size() && s[pos] == u' ') ++pos;
  if (Expect(s, pos, u'Z')) {
    minutes = 0;
    return true;
  }
  // The sign is noted first because Expect moves past it.
  const bool negative = pos < s.size() && s[pos] == u'-';
  if (!Expect(s, pos, u'+') && !Expect(s, pos, u'-')) return false;
  int hours = 0, mins = 0;
  if (!ReadNumber(s, pos, 2, hours)) return false;
  // Minutes need the colon: "+0530" stops after the 05, and the callers see that text is left
  // over.
  if (Expect(s, pos, u':') && !ReadNumber(s, pos, 2, mins)) return false;
  // Offsets reach to 14 hours either way: +14:00 is 840 minutes and passes, +14:01 does not.
  if (mins > 59 || hours * 60 + mins > 14 * 60) return false;
  minutes = (negative ? -1 : 1) * (hours * 60 + mins);
  return true;
}

// A date in the short date format's order with its time, then the offset (or none, for UTC):
// the text SQLTimeStampOffsetToStr writes without a format.
bool ParseLocalFormWithOffset(const String& s, TSQLTimeStamp& local, int& minutes) {
  // The last sign is taken because a date may have dashes of its own. In "15-01-2024" that is the
  // dash before the year; "-20" is beyond 14 hours, so the whole text is then read as a time in
  // UTC.
  const qsizetype sign = std::max(s.lastIndexOf(u'+'), s.lastIndexOf(u'-'));
  const qsizetype at = s.endsWith(u'Z') ? s.size() - 1 : sign;
  if (at > 0) {
    qsizetype pos = at;
    if (ParseOffset(s, pos, minutes) && pos == s.size() && ParseTimeStamp(s.left(at), local))
      return true;
  }
  // Reset because the attempt above may have set an offset before it failed.
  minutes = 0;
  return ParseTimeStamp(s, local);
}

String OffsetText(const TSQLTimeStampOffset& s) {
  // Both parts are looked at, since an offset such as -00:30 has an hour of 0 and shows its sign
  // in the minutes alone.
  const bool negative = s.TimeZoneHour < 0 || s.TimeZoneMinute < 0;
  return QStringLiteral(" %1%2:%3")
      .arg(QChar(negative ? u'-' : u'+'))
      .arg(std::abs(s.TimeZoneHour), 2, 10, QChar(u'0'))
      .arg(std::abs(s.TimeZoneMinute), 2, 10, QChar(u'0'));
}

}  // namespace

void CheckSqlTimeStamp(const TSQLTimeStamp& stamp) {
  if (IsNull(stamp)) return;
  // The encoded results are dropped: the calls serve to raise an error for parts out of range.
  EncodeDate(stamp.Year, stamp.Month, stamp.Day);
  EncodeTime(stamp.Hour, stamp.Minute, stamp.Second, 0);
  if (stamp.Fractions >= 1000)
    throw EConvertError(QStringLiteral("Invalid argument to time encode"));
}

void CheckSqlTimeStampOffset(const TSQLTimeStampOffset& stamp) {
  CheckSqlTimeStamp(WithoutOffset(stamp));
  const int minutes = stamp.TimeZoneHour * 60 + stamp.TimeZoneMinute;
  const bool mixedSigns = (stamp.TimeZoneHour < 0 && stamp.TimeZoneMinute > 0) ||
                          (stamp.TimeZoneHour > 0 && stamp.TimeZoneMinute < 0);
  // The parts must agree in sign: -3 and -30 is half past three behind UTC, while -3 and 30 is
  // refused.
  if (mixedSigns || std::abs(stamp.TimeZoneMinute) > 59 || std::abs(minutes) > 14 * 60)
    throw EConvertError(QStringLiteral("Invalid time zone offset"));
}

TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime value) {
  int year, month, day, hour, minute, second, msec;
  DecodeDateTime(value, year, month, day, hour, minute, second, msec);
  return {static_cast<uint16_t>(year),   static_cast<uint16_t>(month),
          static_cast<uint16_t>(day),    static_cast<uint16_t>(hour),
          static_cast<uint16_t>(minute), static_cast<uint16_t>(second),
          static_cast<uint32_t>(msec)};
}

TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& stamp) {
  if (IsNull(stamp)) return 0;
  // Fractions is unsigned and wider than the encoder's int, so its range is checked before the
  // cast below.
  CheckSqlTimeStamp(stamp);
  return EncodeDateTime(stamp.Year, stamp.Month, stamp.Day, stamp.Hour, stamp.Minute,
                        stamp.Second, static_cast<int>(stamp.Fractions));
}

int SQLDayOfWeek(const TSQLTimeStamp& stamp) {
  return DayOfWeek(SQLTimeStampToDateTime(stamp));
}

bool TryStrToSQLTimeStamp(const String& text, TSQLTimeStamp& stamp) {
  TSQLTimeStamp parsed;
  // Parsed into a local record, because a failed parse may leave partial values behind.
  if (!ParseTimeStamp(text, parsed)) return false;
  stamp = parsed;
  return true;
}

TSQLTimeStamp StrToSQLTimeStamp(const String& text) {
  TSQLTimeStamp stamp;
  if (!TryStrToSQLTimeStamp(text, stamp)) RaiseNotATimeStamp(text);
  return stamp;
}

String SQLTimeStampToStr(const String& format, const TSQLTimeStamp& stamp) {
  const TDateTime value = SQLTimeStampToDateTime(stamp);
  if (!format.isEmpty()) return FormatDateTime(format, value);
  // Without a format the text has the local short date and long time, so the milliseconds appear
  // only if those settings ask for them.
  return FormatDateTime(FormatSettings.ShortDateFormat + u' ' + FormatSettings.LongTimeFormat,
                        value);
}

bool TryStrToSQLTimeStampOffset(const String& text, TSQLTimeStampOffset& stamp) {
  const String s = text.trimmed();
  qsizetype pos = 0;
  TSQLTimeStamp local;
  int minutes = 0;
  if (ParseSqlForm(s, pos, local)) {
    // Text after the time must be an offset and nothing more; with none the time counts as UTC.
    // "2024-01-15 10:00:00-03:30" leaves pos at 19, and the rest gives -210 minutes. The time
    // itself is kept as written, not shifted.
    if (pos != s.size() && (!ParseOffset(s, pos, minutes) || pos != s.size())) return false;
  } else if (!ParseLocalFormWithOffset(s, local, minutes)) {
    return false;
  }
  stamp = WithOffset(local, minutes);
  return true;
}

TSQLTimeStampOffset StrToSQLTimeStampOffset(const String& text) {
  TSQLTimeStampOffset stamp;
  if (!TryStrToSQLTimeStampOffset(text, stamp)) RaiseNotATimeStamp(text);
  return stamp;
}

String SQLTimeStampOffsetToStr(const String& format, const TSQLTimeStampOffset& stamp) {
  CheckSqlTimeStampOffset(stamp);
  // The offset follows the formatted time, as in " +05:30", whatever the format contains.
  return SQLTimeStampToStr(format, WithoutOffset(stamp)) + OffsetText(stamp);
}

TSQLTimeStampOffset DateTimeToSQLTimeStampOffset(TDateTime value) {
  const TSQLTimeStamp local = DateTimeToSQLTimeStamp(value);
  // The zone is asked for the offset at this very date and time, so summer and winter dates can
  // get different ones.
  const QDateTime moment = ToQDateTime(local, QTimeZone::systemTimeZone());
  return WithOffset(local, moment.offsetFromUtc() / 60);
}

TDateTime SQLTimeStampOffsetToDateTime(const TSQLTimeStampOffset& stamp) {
  CheckSqlTimeStampOffset(stamp);
  const int offsetSeconds = (stamp.TimeZoneHour * 60 + stamp.TimeZoneMinute) * 60;
  const QDateTime moment =
      ToQDateTime(WithoutOffset(stamp), QTimeZone(offsetSeconds));
  // The moment stays the same while the clock reading changes: 12:00 at +02:00 is 10:00 UTC, which
  // becomes 11:00 where local time is +01:00.
  return SQLTimeStampToDateTime(FromQDateTime(moment.toLocalTime()));
}

TSQLTimeStamp LocalToUTC(const TSQLTimeStamp& stamp) {
  CheckSqlTimeStamp(stamp);
  // A null stamp has no calendar date to shift, so it is returned before QDateTime is involved.
  if (IsNull(stamp)) return stamp;
  return FromQDateTime(ToQDateTime(stamp, QTimeZone::systemTimeZone()).toUTC());
}

TSQLTimeStamp UTCToLocal(const TSQLTimeStamp& stamp) {
  CheckSqlTimeStamp(stamp);
  if (IsNull(stamp)) return stamp;
  // The shift uses the offset in force on the stamp's own date, not today's.
  return FromQDateTime(ToQDateTime(stamp, QTimeZone::utc()).toLocalTime());
}

}  // namespace orv
