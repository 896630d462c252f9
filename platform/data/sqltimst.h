#pragma once
// SQL time stamps: a date and time kept member by member (Fractions in milliseconds), and the
// same with a time-zone offset.

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

#include <cstdint>

namespace orv {

struct TSQLTimeStamp {
  uint16_t Year = 0;
  uint16_t Month = 0;
  uint16_t Day = 0;
  uint16_t Hour = 0;
  uint16_t Minute = 0;
  uint16_t Second = 0;
  uint32_t Fractions = 0;
  friend bool operator==(const TSQLTimeStamp&, const TSQLTimeStamp&) = default;
};

struct TSQLTimeStampOffset {
  uint16_t Year = 0;
  uint16_t Month = 0;
  uint16_t Day = 0;
  uint16_t Hour = 0;
  uint16_t Minute = 0;
  uint16_t Second = 0;
  uint32_t Fractions = 0;
  int16_t TimeZoneHour = 0;
  int16_t TimeZoneMinute = 0;
  friend bool operator==(const TSQLTimeStampOffset&, const TSQLTimeStampOffset&) = default;
};

extern const TSQLTimeStamp NullSQLTimeStamp;
extern const TSQLTimeStampOffset NullSQLTimeStampOffset;

// EConvertError "Invalid argument to date encode" / "Invalid argument to time encode" for a
// day or time that does not exist. The all-zero stamp is valid (it stands for no value).
void CheckSqlTimeStamp(const TSQLTimeStamp& stamp);
// As above, and an offset within -14:00 to +14:00 with hour and minute of one sign.
void CheckSqlTimeStampOffset(const TSQLTimeStampOffset& stamp);

TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime value);
// The all-zero stamp gives 0.
TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& stamp);
// 1 for Sunday to 7 for Saturday.
int SQLDayOfWeek(const TSQLTimeStamp& stamp);

// Either the SQL form "yyyy-mm-dd[ hh:nn[:ss[.fff]]]" (also with "T"), or a date in the short
// date format's order with an optional time, as StrToDateTime reads it. EConvertError
// "'%s' is not a valid date and time" otherwise.
TSQLTimeStamp StrToSQLTimeStamp(const String& text);
bool TryStrToSQLTimeStamp(const String& text, TSQLTimeStamp& stamp);
// FormatDateTime's pictures; an empty format gives the short date and the long time.
String SQLTimeStampToStr(const String& format, const TSQLTimeStamp& stamp);

// As above with an offset "+hh:nn" or "-hh:nn" (or "Z") after the time.
TSQLTimeStampOffset StrToSQLTimeStampOffset(const String& text);
bool TryStrToSQLTimeStampOffset(const String& text, TSQLTimeStampOffset& stamp);
// The time as SQLTimeStampToStr gives it, then the offset " +hh:nn".
String SQLTimeStampOffsetToStr(const String& format, const TSQLTimeStampOffset& stamp);
// The local time's offset at that moment.
TSQLTimeStampOffset DateTimeToSQLTimeStampOffset(TDateTime value);
// The moment in local time.
TDateTime SQLTimeStampOffsetToDateTime(const TSQLTimeStampOffset& stamp);

TSQLTimeStamp LocalToUTC(const TSQLTimeStamp& stamp);
TSQLTimeStamp UTCToLocal(const TSQLTimeStamp& stamp);

}  // namespace orv
