#include "platform/rtl/sysutils.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orv;

namespace {

String S(const char* text) { return QString::fromUtf8(text); }

template <typename F>
String ErrorOf(F&& f) {
  try {
    f();
  } catch (const EConvertError& e) {
    return e.Message();
  }
  return S("<no error>");
}

}  // namespace

TEST(FormatSettings, DefaultsAreFixedUsEnglish) {
  const TFormatSettings fs = TFormatSettings::Default();
  EXPECT_EQ(fs.DecimalSeparator, QLatin1Char('.'));
  EXPECT_EQ(fs.ThousandSeparator, QLatin1Char(','));
  EXPECT_EQ(fs.DateSeparator, QLatin1Char('/'));
  EXPECT_EQ(fs.TimeSeparator, QLatin1Char(':'));
  EXPECT_EQ(fs.ShortDateFormat, S("M/d/yyyy"));
  EXPECT_EQ(fs.LongTimeFormat, S("h:mm:ss AMPM"));
  EXPECT_EQ(fs.CurrencyString, S("$"));
  EXPECT_EQ(fs.LongMonthNames[8], S("September"));
  EXPECT_EQ(fs.ShortDayNames[0], S("Sun"));
  EXPECT_EQ(FormatSettings.ShortDateFormat, fs.ShortDateFormat);
}

TEST(FloatToStr, GeneralFormatWithFifteenDigits) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-1.5, "-1.5"},
      {0.1 + 0.2, "0.3"},
      {100, "100"},
      {123456789012345.0, "123456789012345"},
      {1234567890123456.0, "1.23456789012346E15"},
      {1e15, "1E15"},
      {1e20, "1E20"},
      {1e100, "1E100"},
      {0.0001, "0.0001"},
      {0.00001, "0.00001"},
      {0.000012345, "1.2345E-5"},
      {0.000001, "1E-6"},
      {-1.5e-7, "-1.5E-7"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {9.9999999999999999, "10"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {HUGE_VAL, "INF"},
      {-HUGE_VAL, "-INF"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value), S(c.text)) << c.text;
}

TEST(FloatToStr, UsesTheSettingsDecimalSeparator) {
  TFormatSettings fs = TFormatSettings::Default();
  fs.DecimalSeparator = QLatin1Char(',');
  EXPECT_EQ(FloatToStr(2.5, fs), S("2,5"));
  double v = 0;
  EXPECT_TRUE(TryStrToFloat(S("2,5"), v, fs));
  EXPECT_EQ(v, 2.5);
  EXPECT_FALSE(TryStrToFloat(S("2.5"), v, fs));
}

TEST(TryStrToFloat, AcceptsThePlatformSyntaxOnly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1", true, 1},
      {"  -2.5  ", true, -2.5},
      {"+3", true, 3},
      {"1.", true, 1},
      {".5", true, 0.5},
      {"1e3", true, 1000},
      {"1E+3", true, 1000},
      {"2.5e-2", true, 0.025},
      {"0.1", true, 0.1},
      {"123456789012345678901234567890", true, 1.2345678901234568e29},
      {"1e-400", true, 0},
      {"INF", true, HUGE_VAL},
      {"-inf", true, -HUGE_VAL},
      {"", false, 0},
      {" ", false, 0},
      {".", false, 0},
      {"-", false, 0},
      {"1e", false, 0},
      {"1e+", false, 0},
      {"1,000", false, 0},
      {"1 2", false, 0},
      {"$10", false, 0},
      {"0x10", false, 0},
      {"1e400", false, 0},
      {"\t1", false, 0},
  };
  for (const Case& c : cases) {
    double v = -99;
    EXPECT_EQ(TryStrToFloat(S(c.text), v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  double v;
  EXPECT_TRUE(TryStrToFloat(S("nan"), v));
  EXPECT_TRUE(std::isnan(v));
}

TEST(StrToFloat, RaisesThePlatformMessage) {
  EXPECT_EQ(ErrorOf([] { StrToFloat(S("abc")); }), S("'abc' is not a valid floating point value"));
  EXPECT_EQ(StrToFloatDef(S("x"), 7.5), 7.5);
}

TEST(FloatToStr, RoundTripsThroughStrToFloat) {
  for (double v : {0.1, 1.0 / 3, 12345.678, -9.87654321e-12, 6.02214076e23}) {
    double back;
    ASSERT_TRUE(TryStrToFloat(FloatToStr(v), back));
    EXPECT_NEAR(back, v, std::fabs(v) * 1e-14);
  }
}

TEST(Currency, ToTextAndBack) {
  struct Case {
    int64_t scaled;
    const char* text;
  } cases[] = {
      {0, "0"},
      {10000, "1"},
      {15000, "1.5"},
      {-15000, "-1.5"},
      {123456789, "12345.6789"},
      {1, "0.0001"},
      {INT64_MAX, "922337203685477.5807"},
      {INT64_MIN, "-922337203685477.5808"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CurrToStr(Currency{c.scaled}), S(c.text));
    Currency back;
    ASSERT_TRUE(TryStrToCurr(S(c.text), back)) << c.text;
    EXPECT_EQ(back.Scaled, c.scaled) << c.text;
  }
}

TEST(Currency, ReadingRoundsHalvesToEvenAndRejectsOverflow) {
  struct Case {
    const char* text;
    bool ok;
    int64_t scaled;
  } cases[] = {
      {"1.00005", true, 10000},    {"1.00015", true, 10002},     {"1.000051", true, 10001},
      {"-1.00005", true, -10000},  {"0.00005", true, 0},         {"0.000051", true, 1},
      {"1e-9", true, 0},           {"2.5e3", true, 25000000},    {"  7  ", true, 70000},
      {"922337203685477.5808", false, 0}, {"1e16", false, 0},    {"abc", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    Currency v{-1};
    EXPECT_EQ(TryStrToCurr(S(c.text), v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v.Scaled, c.scaled) << c.text;
    }
  }
}

TEST(Round, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double value;
    int64_t rounded;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2},
               {2.4999, 2}, {-0.6, -1}, {1e15 + 0.5, 1000000000000000}};
  for (const Case& c : cases) EXPECT_EQ(Round(c.value), c.rounded) << c.value;
  EXPECT_EQ(Trunc(-2.7), -2);
  EXPECT_THROW(Round(1e30), EInvalidOp);
  EXPECT_THROW(Trunc(std::nan("")), EInvalidOp);
  EXPECT_EQ(DoubleToCurr(1.23456).Scaled, 12346);
  EXPECT_EQ(DoubleToCurr(2.5).Scaled, 25000);
  EXPECT_THROW(DoubleToCurr(1e20), EOverflow);
}

TEST(DateTimeToStr, ShortDateThenLongTimeUnlessMidnight) {
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), S("3/5/2024"));
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0)),
            S("3/5/2024 2:07:09 PM"));
  EXPECT_EQ(DateTimeToStr(EncodeTime(0, 0, 1, 0)), S("12/30/1899 12:00:01 AM"));
  EXPECT_EQ(DateTimeToStr(0), S("12/30/1899"));
}

TEST(TryStrToDateTime, DateWithOptionalTimeOrTimeAlone) {
  struct Case {
    const char* text;
    bool ok;
    TDateTime value;
  } cases[] = {
      {"3/5/2024", true, EncodeDate(2024, 3, 5)},
      {"3/5/2024 14:07:09", true, EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0)},
      {"3/5/2024 2:07:09 PM", true, EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0)},
      {"3/5/2024 12:00 am", true, EncodeDate(2024, 3, 5)},
      {"  3 / 5 / 2024  10:30 ", true, EncodeDate(2024, 3, 5) + EncodeTime(10, 30, 0, 0)},
      {"12/29/1899 06:00", true, -1.25},
      {"10:30", true, EncodeTime(10, 30, 0, 0)},
      {"3/5/2024 10:30 junk", false, 0},
      {"2/30/2024", false, 0},
      {"13/1/2024", false, 0},
      {"3/5/2024 25:00", false, 0},
      {"", false, 0},
      {"abc", false, 0},
  };
  for (const Case& c : cases) {
    TDateTime v = -99;
    EXPECT_EQ(TryStrToDateTime(S(c.text), v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

TEST(DateTimeToStr, RoundTripsThroughTryStrToDateTime) {
  for (TDateTime v : {EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 59, 0),
                      EncodeDate(2000, 2, 29), EncodeDate(1850, 6, 1) - EncodeTime(8, 0, 0, 0)}) {
    TDateTime back;
    ASSERT_TRUE(TryStrToDateTime(DateTimeToStr(v), back)) << DateTimeToStr(v).toStdString();
    EXPECT_NEAR(back, v, 1e-9);
  }
}
