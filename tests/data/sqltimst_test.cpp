/*
 * Checks time stamps that keep year to millisecond as separate numbers, with and without a time
 * zone offset. Texts are read into stamps and written back by format, and stamps are turned into
 * date-times and back. Each group also covers what must be refused: the Try functions answer
 * false, while the plain readers and the checks raise EConvertError.
 */
#include "platform/data/sqltimst.h"
#include "tests/case_names.h"

#include "platform/rtl/dateutils.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

struct StampCase {
  const char* Name;
  const char* Input;
  // The members run from year down to milliseconds, so a written fraction of .25 is expected as
  // 250.
  TSQLTimeStamp Expected;
};
ORV_CASE_PRINTS_ITS_NAME(StampCase)

class SQLTimeStampTextTest : public testing::TestWithParam<StampCase> {};

TEST_P(SQLTimeStampTextTest, ReadsEveryMember) {
  EXPECT_EQ(StrToSQLTimeStamp(QString::fromLatin1(GetParam().Input)), GetParam().Expected);
}

// Fraction digits past the third are dropped: .123456 gives 123. The short date form is month
// first, with 2 PM read as hour 14, and blanks around the text are allowed.
INSTANTIATE_TEST_SUITE_P(
    Texts, SQLTimeStampTextTest,
    testing::Values(
        StampCase{"SqlDate", "2024-03-05", {2024, 3, 5, 0, 0, 0, 0}},
        StampCase{"SqlMinutes", "2024-03-05 14:07", {2024, 3, 5, 14, 7, 0, 0}},
        StampCase{"SqlMilliseconds", "2024-03-05 14:07:09.25", {2024, 3, 5, 14, 7, 9, 250}},
        StampCase{"SqlMicrosecondsDropped", "2024-03-05T14:07:09.123456",
                  {2024, 3, 5, 14, 7, 9, 123}},
        StampCase{"ShortDateFormat", "3/5/2024 2:07:09 PM", {2024, 3, 5, 14, 7, 9, 0}},
        StampCase{"LeapDay", " 2024-02-29 23:59:59 ", {2024, 2, 29, 23, 59, 59, 0}}),
    test::CaseName());

TEST(SQLTimeStampText, RejectsWhatIsNoTimeStamp) {
  for (const char* text : {"", "2023-02-29", "2024-13-01", "2024-03-05 24:00", "2024-03-05x",
                           "2024-03-05 14:07:09.", "tomorrow"}) {
    // The 1999 stamp is a marker: a refused text must leave the caller's value as it was.
    TSQLTimeStamp stamp{1999, 1, 1, 0, 0, 0, 0};
    EXPECT_FALSE(TryStrToSQLTimeStamp(QString::fromLatin1(text), stamp)) << text;
    EXPECT_EQ(stamp.Year, 1999) << text;
    EXPECT_THROW(StrToSQLTimeStamp(QString::fromLatin1(text)), EConvertError) << text;
  }
}

TEST(SQLTimeStampText, RoundTripsThroughFormats) {
  const TSQLTimeStamp stamp{2024, 3, 5, 14, 7, 9, 250};
  EXPECT_EQ(SQLTimeStampToStr("yyyy-mm-dd hh:nn:ss.zzz", stamp), "2024-03-05 14:07:09.250");
  EXPECT_EQ(StrToSQLTimeStamp(SQLTimeStampToStr("yyyy-mm-dd hh:nn:ss.zzz", stamp)), stamp);
  // An empty format writes the short date and the time without milliseconds, so the next round
  // trip uses a stamp that has none.
  EXPECT_EQ(SQLTimeStampToStr("", stamp), "3/5/2024 2:07:09 PM");
  EXPECT_EQ(StrToSQLTimeStamp(SQLTimeStampToStr("", {2024, 3, 5, 14, 7, 9, 0})),
            (TSQLTimeStamp{2024, 3, 5, 14, 7, 9, 0}));
}

TEST(SQLTimeStampValues, DateTimesAndChecks) {
  const TSQLTimeStamp stamp{2024, 3, 5, 14, 7, 9, 250};
  const TDateTime value = SQLTimeStampToDateTime(stamp);
  EXPECT_DOUBLE_EQ(value, EncodeDateTime(2024, 3, 5, 14, 7, 9, 250));
  // The date-time is a floating-point number, yet the way back must give exactly the 250
  // milliseconds.
  EXPECT_EQ(DateTimeToSQLTimeStamp(value), stamp);
  // Days count from Sunday as 1, which makes Tuesday 3.
  EXPECT_EQ(SQLDayOfWeek(stamp), 3);  // a Tuesday
  // The null stamp is a value of its own: it converts to 0 and passes the check, while a month of
  // 0 beside a real year is refused below.
  EXPECT_EQ(SQLTimeStampToDateTime(NullSQLTimeStamp), 0);
  EXPECT_NO_THROW(CheckSqlTimeStamp(NullSQLTimeStamp));
  EXPECT_THROW(CheckSqlTimeStamp({2023, 2, 29, 0, 0, 0, 0}), EConvertError);
  EXPECT_THROW(CheckSqlTimeStamp({2023, 2, 28, 0, 60, 0, 0}), EConvertError);
  EXPECT_THROW(CheckSqlTimeStamp({2023, 2, 28, 0, 0, 0, 1000}), EConvertError);
  EXPECT_THROW(SQLTimeStampToDateTime({2023, 0, 1, 0, 0, 0, 0}), EConvertError);
}

TEST(SQLTimeStampValues, LocalAndUtcAreInverse) {
  const TSQLTimeStamp stamp{2024, 7, 1, 12, 30, 0, 5};
  // Only the round trip is compared, so the test does not depend on the machine's time zone.
  EXPECT_EQ(UTCToLocal(LocalToUTC(stamp)), stamp);
  EXPECT_EQ(LocalToUTC(NullSQLTimeStamp), NullSQLTimeStamp);
}

TEST(SQLTimeStampOffset, KeepsNegativeOffsetsThroughText) {
  const TSQLTimeStampOffset stamp = StrToSQLTimeStampOffset("2024-03-05 14:07:09 -05:30");
  // Hour and minute both carry the sign: -05:30 is -5 and -30. A mixed pair such as -1 and 30 is
  // refused below.
  EXPECT_EQ(stamp.TimeZoneHour, -5);
  EXPECT_EQ(stamp.TimeZoneMinute, -30);
  EXPECT_EQ(stamp.Hour, 14);
  // The offset is appended although the format does not mention it.
  EXPECT_EQ(SQLTimeStampOffsetToStr("yyyy-mm-dd hh:nn:ss", stamp), "2024-03-05 14:07:09 -05:30");
  EXPECT_EQ(StrToSQLTimeStampOffset("2024-03-05 14:07Z").TimeZoneHour, 0);
  TSQLTimeStampOffset out;
  EXPECT_FALSE(TryStrToSQLTimeStampOffset("2024-03-05 14:07 +15:00", out));
  EXPECT_FALSE(TryStrToSQLTimeStampOffset("2024-03-05 14:07 +01:60", out));
  EXPECT_THROW(CheckSqlTimeStampOffset({2024, 3, 5, 0, 0, 0, 0, -1, 30}), EConvertError);
  // The same moment however it is written.
  EXPECT_DOUBLE_EQ(
      SQLTimeStampOffsetToDateTime(StrToSQLTimeStampOffset("2024-03-05 12:00 +02:00")),
      SQLTimeStampOffsetToDateTime(StrToSQLTimeStampOffset("2024-03-05 10:00Z")));
}

// The text written without a format reads back, date in the short date format's order.
TEST(SQLTimeStampOffset, ReadsTheTextItWritesWithoutAFormat) {
  const TSQLTimeStampOffset stamp{2024, 3, 5, 14, 7, 9, 0, -5, -30};
  const String text = SQLTimeStampOffsetToStr(String(), stamp);
  EXPECT_EQ(text, "3/5/2024 2:07:09 PM -05:30");
  TSQLTimeStampOffset back;
  ASSERT_TRUE(TryStrToSQLTimeStampOffset(text, back));
  EXPECT_EQ(back, stamp);
  // A text without an offset is read with offset 0.
  EXPECT_EQ(StrToSQLTimeStampOffset("3/5/2024 2:07 PM").TimeZoneHour, 0);
  EXPECT_EQ(StrToSQLTimeStampOffset("3/5/2024 2:07 PM Z").Hour, 14);
  EXPECT_FALSE(TryStrToSQLTimeStampOffset("3/5/2024 2:07 PM +15:00", back));
}

}  // namespace
