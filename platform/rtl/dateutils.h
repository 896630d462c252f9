#pragma once
// Dates and times as the platform keeps them: a TDateTime counts days since 1899-12-30 in its
// integral part and the time of day in its fraction. Before that day the integral part is
// negative and the fraction still counts forward from midnight (-1.25 is 1899-12-29 06:00).

#include "platform/rtl/sysutils.h"

class QDateTime;

namespace orv {

constexpr int HoursPerDay = 24;
constexpr int MinsPerHour = 60;
constexpr int SecsPerMin = 60;
constexpr int MSecsPerSec = 1000;
constexpr int MSecsPerDay = 86400000;
// Days from 0001-01-01 (day 1) to 1899-12-30.
constexpr int DateDelta = 693594;

// Word arguments of the platform's routines are taken as int and range-checked here.
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
// EConvertError "Invalid argument to date encode" for a day that does not exist (years
// 1 to 9999).
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& value);
// EConvertError "Invalid argument to time encode" unless hour < 24, min < 60, sec < 60,
// msec < 1000.
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);

// Times are rounded to the nearest millisecond first, so 23:59:59.9999 is the next day's
// midnight. Dates before 0001-01-01 decode as year, month and day 0. A value that is not a
// finite number or lies millions of years away raises EConvertError
// "'%s' is not a valid date and time".
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min,
                    int& sec, int& msec);
// 1 for Sunday to 7 for Saturday.
int DayOfWeek(TDateTime value);

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
int DaysInMonth(TDateTime value);

TDateTime Now();
TDateTime Date();
TDateTime Time();

// The date part kept, the time part replaced (the platform's sign convention kept).
TDateTime ReplaceTime(TDateTime value, TDateTime newTime);
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);
int YearOf(TDateTime value);
int MonthOf(TDateTime value);
int DayOf(TDateTime value);
int HourOf(TDateTime value);
int MinuteOf(TDateTime value);
int SecondOf(TDateTime value);
int MilliSecondOf(TDateTime value);

// Moves by whole months; a day past the end of the target month becomes its last day
// (IncMonth of 31 January is 28 or 29 February); the time is kept.
TDateTime IncMonth(TDateTime value, int numberOfMonths = 1);
TDateTime IncYear(TDateTime value, int numberOfYears = 1);
TDateTime IncWeek(TDateTime value, int numberOfWeeks = 1);
TDateTime IncDay(TDateTime value, int numberOfDays = 1);
TDateTime IncHour(TDateTime value, int64_t numberOfHours = 1);
TDateTime IncMinute(TDateTime value, int64_t numberOfMinutes = 1);
TDateTime IncSecond(TDateTime value, int64_t numberOfSeconds = 1);
TDateTime IncMilliSecond(TDateTime value, int64_t numberOfMilliSeconds = 1);

// The platform's picture formatting: c d dd ddd dddd ddddd dddddd e ee g m mm mmm mmmm y yy
// yyyy h hh n nn s ss z zzz t tt am/pm a/p ampm / : and text in single or double quotes; "m"
// right after an hour means minutes. An empty format is "c".
String FormatDateTime(const String& format, TDateTime value);
String FormatDateTime(const String& format, TDateTime value, const TFormatSettings& settings);

String DateToStr(TDateTime value);
String DateToStr(TDateTime value, const TFormatSettings& settings);
String TimeToStr(TDateTime value);
String TimeToStr(TDateTime value, const TFormatSettings& settings);

// Dates are read in the short date format's order (month, day, year for the defaults) with the
// date separator; the year may be left out (the current year) or given with two digits (within
// the century window). Times are h[:n[:s[.z]]] with an optional AM or PM before or after.
bool TryStrToDate(const String& text, TDateTime& value);
bool TryStrToDate(const String& text, TDateTime& value, const TFormatSettings& settings);
bool TryStrToTime(const String& text, TDateTime& value);
bool TryStrToTime(const String& text, TDateTime& value, const TFormatSettings& settings);
// EConvertError "'%s' is not a valid date".
TDateTime StrToDate(const String& text);
TDateTime StrToDate(const String& text, const TFormatSettings& settings);
// EConvertError "'%s' is not a valid time".
TDateTime StrToTime(const String& text);
TDateTime StrToTime(const String& text, const TFormatSettings& settings);
// EConvertError "'%s' is not a valid date and time".
TDateTime StrToDateTime(const String& text);
TDateTime StrToDateTime(const String& text, const TFormatSettings& settings);
TDateTime StrToDateDef(const String& text, TDateTime defaultValue);
TDateTime StrToTimeDef(const String& text, TDateTime defaultValue);
TDateTime StrToDateTimeDef(const String& text, TDateTime defaultValue);

// Local wall-clock time both ways; the QDateTime's own date and time fields are used as they
// stand. An invalid QDateTime gives 0.
QDateTime DateTimeToQDateTime(TDateTime value);
TDateTime QDateTimeToDateTime(const QDateTime& value);

}  // namespace orv
