/*
 * Checks date and time values kept as a floating-point number whose whole part counts days from
 * 1899-12-30 and whose fraction is the time of day. For negative values the fraction still runs
 * forward from midnight, so -1.25 is 6:00 on 1899-12-29, and several expected results depend on
 * that. The tests go from encoding and decoding through month arithmetic to formatting, parsing
 * and conversion to and from QDateTime, largely as tables run in a loop. Where no settings are
 * passed, the expected texts rely on defaults such as 3/5/2024 and 2:07:09 PM.
 */
#include "platform/rtl/dateutils.h"

#include "tests/platform/rtl_test_util.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <cmath>

using namespace orv;
using orv::test::ConvertErrorOf;
using orv::test::S;

TEST(DateEncoding, EncodeDecodeRoundTrip) {
  struct Case {
    int year, month, day;
    double serial;
    // Counts from 1 for Sunday to 7 for Saturday; 2024-03-05, a Tuesday, gives 3.
    int dayOfWeek;
  } cases[] = {
      {1899, 12, 30, 0, 7},      {1899, 12, 31, 1, 1},       {1900, 1, 1, 2, 2},
      {1899, 12, 29, -1, 6},     {2000, 2, 29, 36585, 3},    {2024, 3, 5, 45356, 3},
      {1, 1, 1, -693593, 2},     {9999, 12, 31, 2958465, 6}, {1600, 2, 29, -109512, 3},
  };
  for (const Case& c : cases) {
    // Exact comparison is fine here, since whole day numbers of this size are held exactly by a
    // double.
    EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.serial) << c.year << "-" << c.month;
    int y, m, d;
    DecodeDate(c.serial, y, m, d);
    EXPECT_EQ(y, c.year);
    EXPECT_EQ(m, c.month);
    EXPECT_EQ(d, c.day);
    EXPECT_EQ(DayOfWeek(c.serial), c.dayOfWeek) << c.serial;
  }
}

TEST(DateEncoding, InvalidArgumentsRaise) {
  struct Case {
    int year, month, day;
  } bad[] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 2, 30}, {2024, 4, 31}, {2024, 13, 1},
             {2024, 0, 1},  {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}, {-1, 1, 1}};
  for (const Case& c : bad) {
    // A value no case would produce, to show that a failed attempt leaves the output as it was.
    TDateTime v = -7;
    EXPECT_FALSE(TryEncodeDate(c.year, c.month, c.day, v));
    EXPECT_EQ(v, -7);
    EXPECT_EQ(ConvertErrorOf([&] { EncodeDate(c.year, c.month, c.day); }),
              S("Invalid argument to date encode"));
  }
  EXPECT_EQ(ConvertErrorOf([] { EncodeTime(24, 0, 0, 0); }), S("Invalid argument to time encode"));
  // Each row puts one part just outside its range: minute 60, second 60, millisecond 1000, hour
  // -1.
  for (auto [h, n, s, z] : {std::tuple{0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}})
    EXPECT_THROW(EncodeTime(h, n, s, z), EConvertError);
  int y, m, d;
  EXPECT_THROW(DecodeDate(std::nan(""), y, m, d), EConvertError);
  EXPECT_THROW(FormatDateTime(S("c"), 1e300), EConvertError);
}

TEST(DateEncoding, TimesRoundToTheMillisecond) {
  EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  struct Case {
    double value;
    int hour, min, sec, msec;
  } cases[] = {{EncodeTime(23, 59, 59, 999), 23, 59, 59, 999},
               {EncodeTime(13, 14, 15, 16), 13, 14, 15, 16},
               {-1.25, 6, 0, 0, 0},
               {45356.75, 18, 0, 0, 0}};
  for (const Case& c : cases) {
    int h, n, s, z;
    DecodeTime(c.value, h, n, s, z);
    EXPECT_EQ(h, c.hour);
    EXPECT_EQ(n, c.min);
    EXPECT_EQ(s, c.sec);
    EXPECT_EQ(z, c.msec);
  }
  // Just short of midnight rounds into the next day.
  const TDateTime almost = 45356 + 0.99999999999;
  int y, m, d, h, n, s, z;
  // The value is 1e-11 of a day short of midnight, less than a microsecond, so rounding gives
  // 2024-03-06 00:00. The carry has to reach the date as well, or the result would be midnight of
  // the 5th.
  DecodeDateTime(almost, y, m, d, h, n, s, z);
  EXPECT_EQ(d, 6);
  EXPECT_EQ(h, 0);
  // Before 1899-12-30 the fraction still counts forward from midnight.
  DecodeDate(-1.25, y, m, d);
  // The whole part is cut towards zero, giving -1 and the 29th; rounding down would give -2 and
  // the 28th.
  EXPECT_EQ(d, 29);
  EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
}

TEST(DateEncoding, LeapYearsAndMonthLengths) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  // A year divisible by 100 is a leap year only if 400 divides it too, which separates 1900 from
  // 2000.
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(2023, 2), 28);
  EXPECT_EQ(DaysInAMonth(2023, 4), 30);
  EXPECT_EQ(DaysInMonth(EncodeDate(2023, 12, 5)), 31);
}

TEST(DateArithmetic, IncMonthClampsToTheMonthEnd) {
  const TDateTime jan31 = EncodeDate(2024, 1, 31) + EncodeTime(10, 30, 0, 0);
  struct Case {
    TDateTime from;
    int months;
    int year, month, day;
  } cases[] = {
      {jan31, 1, 2024, 2, 29},
      {EncodeDate(2023, 1, 31), 1, 2023, 2, 28},
      {jan31, -2, 2023, 11, 30},
      {jan31, 13, 2025, 2, 28},
      {jan31, -13, 2022, 12, 31},
      {jan31, 0, 2024, 1, 31},
      {EncodeDate(2024, 3, 31), -1, 2024, 2, 29},
      {EncodeDate(2024, 12, 15), 1, 2025, 1, 15},
      {EncodeDate(2024, 1, 15), -1, 2023, 12, 15},
  };
  // The day is kept if the target month has it and otherwise becomes that month's last: January 31
  // plus one month is February 29 in 2024 and February 28 in 2023.
  for (const Case& c : cases) {
    int y, m, d;
    DecodeDate(IncMonth(c.from, c.months), y, m, d);
    EXPECT_EQ(y, c.year) << c.months;
    EXPECT_EQ(m, c.month) << c.months;
    EXPECT_EQ(d, c.day) << c.months;
  }
  EXPECT_EQ(HourOf(IncMonth(jan31, 1)), 10);
  EXPECT_EQ(MinuteOf(IncMonth(jan31, 1)), 30);
  // The result would fall in year 10000, past the last date that can be encoded.
  EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);
  // February 29 plus one year lands in 2025, which has no such day, so it is clamped to the 28th.
  EXPECT_EQ(DayOf(IncYear(EncodeDate(2024, 2, 29))), 28);
}

TEST(DateArithmetic, IncrementsKeepTheNegativeDateConvention) {
  EXPECT_DOUBLE_EQ(IncDay(EncodeDate(2024, 3, 5), 3), EncodeDate(2024, 3, 8));
  EXPECT_DOUBLE_EQ(IncWeek(EncodeDate(2024, 3, 5)), EncodeDate(2024, 3, 12));
  // Seven hours before 6:00 on day 0 is 23:00 on day -1, stored as about -1.958. Plain addition
  // would give about -0.042, which reads as 1:00 on day 0.
  EXPECT_NEAR(IncHour(0.25, -7), EncodeDateTime(1899, 12, 29, 23, 0, 0, 0), 1e-9);
  // One day after -1.25 is 0.25, not -0.25, because the sign of the fraction follows the date.
  EXPECT_NEAR(IncHour(-1.25, 24), 0.25, 1e-9);
  EXPECT_NEAR(IncMinute(-1.25, -30), EncodeDateTime(1899, 12, 29, 5, 30, 0, 0), 1e-9);
  EXPECT_NEAR(IncSecond(0, 86400), 1, 1e-9);
  EXPECT_NEAR(IncMilliSecond(0, 1), 1.0 / MSecsPerDay, 1e-15);
  EXPECT_DOUBLE_EQ(DateOf(-1.25), -1);
  EXPECT_DOUBLE_EQ(TimeOf(-1.25), 0.25);
  // For a negative date the new time is subtracted, so 6:00 on day -3 is -3.25.
  EXPECT_DOUBLE_EQ(ReplaceTime(-3.5, 0.25), -3.25);
}

TEST(FormatDateTime, Specifiers) {
  const TDateTime t = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"c", "3/5/2024 2:07:09 PM"},
      {"", "3/5/2024 2:07:09 PM"},
      {"d dd ddd dddd", "5 05 Tue Tuesday"},
      {"ddddd", "3/5/2024"},
      {"dddddd", "Tuesday, March 5, 2024"},
      {"m mm mmm mmmm", "3 03 Mar March"},
      {"yy yyyy y yyy", "24 2024 24 2024"},
      {"e ee g", "2024 2024 A.D."},
      {"h hh n nn s ss z zzz", "14 14 7 07 9 09 45 045"},
      {"t", "2:07 PM"},
      {"tt", "2:07:09 PM"},
      {"am/pm AM/PM a/p A/P ampm", "pm PM p P PM"},
      {"Am/pM", "pM"},
      {"hh:mm", "14:07"},
      {"h:m:s", "14:7:9"},
      {"hh:mm am/pm", "02:07 pm"},
      {"h am/pm", "2 pm"},
      {"hh h ampm", "14 2 PM"},
      {"h \"am\" ", "14 am "},
      {"yyyy-mm-dd hh:nn:ss.zzz", "2024-03-05 14:07:09.045"},
      {"hh \"h\" mm", "14 h 07"},
      {"mm hh mm", "03 14 07"},
      {"\"quoted\" 'single' x", "quoted single x"},
      {"'unterminated", "unterminated"},
      {"aaa aaaa", "Tue Tuesday"},
      {"yyyy/mm/dd", "2024/03/05"},
  };
  // The rows cover specifiers that depend on their surroundings. Here m means minutes after an
  // hour and the month otherwise, so "mm hh mm" gives 03 14 07. An am/pm marker turns the hour
  // before it to the 12-hour clock, but the same letters in quotes do not. The marker is printed
  // in the letter case of the format, and an empty format acts like "c".
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(S(c.format), t), S(c.text)) << c.format;
}

TEST(FormatDateTime, ClockEdgesAndSettings) {
  // On the 12-hour clock both midnight and noon show as 12, so the marker alone tells them apart.
  EXPECT_EQ(FormatDateTime(S("h:nn am/pm"), EncodeTime(0, 5, 0, 0)), S("12:05 am"));
  EXPECT_EQ(FormatDateTime(S("h:nn a/p"), EncodeTime(12, 5, 0, 0)), S("12:05 p"));
  EXPECT_EQ(FormatDateTime(S("c"), EncodeDate(2024, 3, 5) + EncodeTime(0, 5, 0, 0)),
            S("3/5/2024 12:05:00 AM"));
  EXPECT_EQ(FormatDateTime(S("c"), -1.25), S("12/29/1899 6:00:00 AM"));
  EXPECT_EQ(DateToStr(EncodeDate(2024, 12, 25)), S("12/25/2024"));
  EXPECT_EQ(TimeToStr(EncodeTime(9, 5, 3, 0)), S("9:05:03 AM"));
  TFormatSettings fs = TFormatSettings::Default();
  fs.DateSeparator = QLatin1Char('.');
  fs.TimeSeparator = QLatin1Char('-');
  fs.ShortDateFormat = S("dd/mm/yyyy");
  fs.LongTimeFormat = S("hh:nn:ss");
  const TDateTime t = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
  // The slash and colon in the formats are placeholders, replaced by the separators from the
  // settings.
  EXPECT_EQ(DateTimeToStr(t, fs), S("05.03.2024 14-07-09"));
  // Named formats nest only two levels deep, so a self-reference ends.
  fs.ShortDateFormat = S("ddddd");
  EXPECT_EQ(FormatDateTime(S("ddddd|"), t, fs), S("|"));
}

TEST(StrToDate, ReadsTheShortDateOrder) {
  struct Case {
    const char* text;
    bool ok;
    int year, month, day;
  } cases[] = {
      {"3/5/2024", true, 2024, 3, 5},     {"12/31/1999", true, 1999, 12, 31},
      {" 3 / 5 / 2024 ", true, 2024, 3, 5}, {"3/5/2024/", true, 2024, 3, 5},
      {"2/29/2023", false, 0, 0, 0},      {"3-5-2024", false, 0, 0, 0},
      {"3/5/2024x", false, 0, 0, 0},      {"3/5/20245", false, 0, 0, 0},
      {"3/", false, 0, 0, 0},             {"", false, 0, 0, 0},
      {"3/5/2024 10:00", false, 0, 0, 0},
  };
  // Blanks around the parts and a trailing separator are accepted. A different separator, a
  // five-digit year, a missing day or anything after the date, including a time, is refused.
  for (const Case& c : cases) {
    TDateTime v;
    EXPECT_EQ(TryStrToDate(S(c.text), v), c.ok) << c.text;
    // The variable has no starting value, so it is read only after a success.
    if (c.ok) {
      EXPECT_EQ(v, EncodeDate(c.year, c.month, c.day)) << c.text;
    }
  }
  // Without a year, the current one; with two digits, within 50 years back of it.
  const int thisYear = QDate::currentDate().year();
  EXPECT_EQ(StrToDate(S("3/5")), EncodeDate(thisYear, 3, 5));
  const int back = thisYear - 50;
  int twoDigit = (back % 100 + 1) % 100;  // one year after the window's start
  int expected = back / 100 * 100 + twoDigit;
  // Moves the year into the window when it crosses a century. In 2024, back is 1974 and the digits
  // 75 give 1975 directly; in 2049, back is 1999 and the digits 0 give 1900, which becomes 2000.
  if (expected < back) expected += 100;
  EXPECT_EQ(YearOf(StrToDate(S("1/1/") + String::number(twoDigit))), expected);
  EXPECT_EQ(ConvertErrorOf([] { StrToDate(S("2/30/2024")); }), S("'2/30/2024' is not a valid date"));

  TFormatSettings fs = TFormatSettings::Default();
  // The order of day, month and year is taken from this format, and the separator has to be set to
  // match it.
  fs.ShortDateFormat = S("dd.MM.yyyy");
  fs.DateSeparator = QLatin1Char('.');
  EXPECT_EQ(StrToDate(S("05.03.2024"), fs), EncodeDate(2024, 3, 5));
  fs.ShortDateFormat = S("yyyy-MM-dd");
  fs.DateSeparator = QLatin1Char('-');
  EXPECT_EQ(StrToDate(S("2024-03-05"), fs), EncodeDate(2024, 3, 5));
}

TEST(StrToTime, HoursMinutesSecondsAndMarkers) {
  struct Case {
    const char* text;
    bool ok;
    int hour, min, sec, msec;
  } cases[] = {
      {"14:07:09", true, 14, 7, 9, 0},  {"2:07:09 PM", true, 14, 7, 9, 0},
      {"2:07 pm", true, 14, 7, 0, 0},   {"PM 2:07", true, 14, 7, 0, 0},
      {"12:00 AM", true, 0, 0, 0, 0},   {"12:30 PM", true, 12, 30, 0, 0},
      {"7", true, 7, 0, 0, 0},          {"1:02:03.45", true, 1, 2, 3, 45},
      {"13:00 PM", false, 0, 0, 0, 0},  {"0:10 AM", false, 0, 0, 0, 0},
      {"24:00", false, 0, 0, 0, 0},     {"10:60", false, 0, 0, 0, 0},
      {"10:", false, 0, 0, 0, 0},       {"10:00 xm", false, 0, 0, 0, 0},
      {"", false, 0, 0, 0, 0},
  };
  // With a marker the hour must be 1 to 12, so 13:00 PM and 0:10 AM fail, while 12:00 AM is hour 0
  // and 12:30 PM stays 12. The marker may come first or last. The digits after the point are a
  // count of milliseconds: .45 means 45, not 450.
  for (const Case& c : cases) {
    TDateTime v;
    EXPECT_EQ(TryStrToTime(S(c.text), v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, EncodeTime(c.hour, c.min, c.sec, c.msec)) << c.text;
    }
  }
  EXPECT_EQ(ConvertErrorOf([] { StrToTime(S("25:00")); }), S("'25:00' is not a valid time"));
  EXPECT_EQ(ConvertErrorOf([] { StrToDateTime(S("x")); }), S("'x' is not a valid date and time"));
  EXPECT_EQ(StrToTimeDef(S("x"), 0.5), 0.5);
}

TEST(QDateTimeConversion, BothWays) {
  const QDateTime qt(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
  const TDateTime t = QDateTimeToDateTime(qt);
  // The tolerance is under 10 microseconds, well below the one-millisecond step of QDateTime, so
  // the way back can be compared exactly.
  EXPECT_NEAR(t, EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45), 1e-10);
  EXPECT_EQ(DateTimeToQDateTime(t), qt);
  const QDateTime early(QDate(1899, 12, 29), QTime(6, 0));
  EXPECT_DOUBLE_EQ(QDateTimeToDateTime(early), -1.25);
  EXPECT_EQ(DateTimeToQDateTime(-1.25), early);
  // An invalid QDateTime becomes 0, the same value as midnight of 1899-12-30, so the two cannot be
  // told apart afterwards.
  EXPECT_EQ(QDateTimeToDateTime(QDateTime()), 0);
  const TDateTime now = Now();
  EXPECT_LE(Date(), now);
  EXPECT_LT(now - Date(), 1.0);
  EXPECT_GE(Time(), 0.0);
  EXPECT_LT(Time(), 1.0);
}
