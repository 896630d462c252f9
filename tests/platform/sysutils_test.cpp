/*
 * Checks the runtime's conversions between text and numbers, currency amounts, dates and booleans,
 * its format pictures and Format arguments, and its string helpers. Most tests walk a table of
 * inputs with exact expected texts or values, and print the row's text on a mismatch so that the
 * failing case can be found. Readers are also run on the output of the writers, and the quick
 * digit and number paths are measured against a slower or standard reference. Tests that need
 * other separators or currency layouts change their own copy of the settings and pass it in. The
 * variant test is the exception: it replaces process-wide hooks and must put them back.
 */
#include "platform/rtl/sysutils.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/identifiers.h"
#include "platform/rtl/sysutils_internal.h"

#include "tests/platform/rtl_test_util.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using namespace orv;
using orv::test::ConvertErrorOf;
using orv::test::S;

TEST(FormatSettings, DefaultsAreFixedUsEnglish) {
  const TFormatSettings fs = TFormatSettings::Default();
  EXPECT_EQ(fs.DecimalSeparator, QLatin1Char('.'));
  EXPECT_EQ(fs.ThousandSeparator, QLatin1Char(','));
  EXPECT_EQ(fs.DateSeparator, QLatin1Char('/'));
  EXPECT_EQ(fs.TimeSeparator, QLatin1Char(':'));
  EXPECT_EQ(fs.ShortDateFormat, S("M/d/yyyy"));
  EXPECT_EQ(fs.LongTimeFormat, S("h:mm:ss AMPM"));
  EXPECT_EQ(fs.CurrencyString, S("$"));
  // The name tables count from zero: September, the ninth month, is at index 8, and Sunday is day
  // 0.
  EXPECT_EQ(fs.LongMonthNames[8], S("September"));
  EXPECT_EQ(fs.ShortDayNames[0], S("Sun"));
  // The process-wide settings must still hold the defaults at this point, so a test that changed
  // them without restoring them would break this check.
  EXPECT_EQ(FormatSettings.ShortDateFormat, fs.ShortDateFormat);
}

// Numbers are cut to fifteen significant digits, so 0.1 + 0.2 (0.30000000000000004 in binary)
// prints as 0.3. Fixed notation covers values from 0.00001 up to fifteen integer digits:
// 123456789012345 stays plain, while 1e15, with sixteen, becomes 1E15 and 0.0000099 becomes
// 9.9E-6. The exponent carries no plus sign and no padding, and negative zero loses its sign.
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
      {0.000012345, "0.000012345"},
      {0.0000099, "9.9E-6"},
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
  // The separator of the settings replaces the dot instead of being accepted beside it, so a text
  // written under one setting can fail to read under another.
  EXPECT_FALSE(TryStrToFloat(S("2.5"), v, fs));
}

// Spaces around the number are skipped but a tab is not, and a digit is needed both in the
// mantissa and after an "e". Range errors are treated unevenly: 1e-400 underflows quietly to 0,
// while 1e400 is refused, although the word INF is accepted as a value. Thousand separators and
// hex prefixes are refused.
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
    // No row expects -99, so a call that reports success without storing a result is caught. The
    // stored value is compared on success only, which leaves the output after a failure
    // unspecified by this table.
    double v = -99;
    EXPECT_EQ(TryStrToFloat(S(c.text), v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  double v;
  EXPECT_TRUE(TryStrToFloat(S("nan"), v));
  // NaN differs from itself, so it can't be a row in the table above, where results are compared
  // for equality.
  EXPECT_TRUE(std::isnan(v));
}

TEST(StrToFloat, RaisesThePlatformMessage) {
  EXPECT_EQ(ConvertErrorOf([] { StrToFloat(S("abc")); }), S("'abc' is not a valid floating point value"));
  // The Def variant returns the caller's fallback where StrToFloat would raise.
  EXPECT_EQ(StrToFloatDef(S("x"), 7.5), 7.5);
}

TEST(FloatToStr, RoundTripsThroughStrToFloat) {
  for (double v : {0.1, 1.0 / 3, 12345.678, -9.87654321e-12, 6.02214076e23}) {
    double back;
    ASSERT_TRUE(TryStrToFloat(FloatToStr(v), back));
    // Fifteen digits don't identify every double, so exact equality would fail: 1/3 returns as
    // 0.333333333333333, about 3.3e-16 too small. The tolerance is relative because the values run
    // from about 1e-11 to 6e23.
    EXPECT_NEAR(back, v, std::fabs(v) * 1e-14);
  }
}

// A Currency is a 64-bit count of ten-thousandths: 15000 is 1.5 and 1 is 0.0001. Trailing zeros
// are dropped in the text. INT64_MIN is included because its magnitude has no positive int64_t
// counterpart, so a conversion can't simply negate it first.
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

// Digits past the fourth decimal are rounded on the exact decimal text. 1.00005 is 10000.5 units
// and goes to the even 10000, 1.00015 is 10001.5 and goes to 10002, while 1.000051 lies just above
// the half and gives 10001. One unit beyond INT64_MAX is refused, not clamped, yet 0e50 is simply
// zero despite its large exponent.
TEST(Currency, ReadingRoundsHalvesToEvenAndRejectsOverflow) {
  struct Case {
    const char* text;
    bool ok;
    int64_t scaled;
  } cases[] = {
      {"1.00005", true, 10000},    {"1.00015", true, 10002},     {"1.000051", true, 10001},
      {"-1.00005", true, -10000},  {"0.00005", true, 0},         {"0.000051", true, 1},
      {"1e-9", true, 0},           {"0e50", true, 0},            {"-0", true, 0},           {"2.5e3", true, 25000000},    {"  7  ", true, 70000},
      {"922337203685477.5808", false, 0}, {"1e16", false, 0},    {"abc", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    // Starts at -1, a value no row expects, so a success that stores nothing shows up.
    Currency v{-1};
    EXPECT_EQ(TryStrToCurr(S(c.text), v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v.Scaled, c.scaled) << c.text;
    }
  }
}

// Ties go to the even integer on both sides of zero: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
// This differs from the text formatting below, where 2.5 with no decimals prints as 3. The value
// 1e15 + 0.5 is still exact in a double, so it is a real tie.
TEST(Round, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double value;
    int64_t rounded;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2},
               {2.4999, 2}, {-0.6, -1}, {1e15 + 0.5, 1000000000000000}};
  for (const Case& c : cases) EXPECT_EQ(Round(c.value), c.rounded) << c.value;
  EXPECT_EQ(Trunc(-2.7), -2);
  // Results that don't fit an int64_t, and NaN, raise EInvalidOp; the currency conversion below
  // reports its own range error as EOverflow.
  EXPECT_THROW(Round(1e30), EInvalidOp);
  EXPECT_THROW(Trunc(std::nan("")), EInvalidOp);
  // Scaling gives 12345.6 units, which rounds to 12346.
  EXPECT_EQ(DoubleToCurr(1.23456).Scaled, 12346);
  EXPECT_EQ(DoubleToCurr(2.5).Scaled, 25000);
  EXPECT_THROW(DoubleToCurr(1e20), EOverflow);
}

// A date-time is a day count with the time of day as its fraction, and day 0 is 12/30/1899. A zero
// fraction prints the date alone, so an explicit midnight can't be told from a plain date. A bare
// time still prints with the day-zero date in front.
TEST(DateTimeToStr, ShortDateThenLongTimeUnlessMidnight) {
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), S("3/5/2024"));
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0)),
            S("3/5/2024 2:07:09 PM"));
  EXPECT_EQ(DateTimeToStr(EncodeTime(0, 0, 1, 0)), S("12/30/1899 12:00:01 AM"));
  EXPECT_EQ(DateTimeToStr(0), S("12/30/1899"));
}

// The time may use 24 hours or AM/PM, and spaces are allowed around the date separators. A time
// alone gives just the fraction, with day 0. Before day 0 the time is subtracted: 12/29/1899 is
// -1, and 06:00 is a quarter of a day, which makes -1.25 and not -0.75. Impossible dates such as
// 2/30 and trailing text are refused.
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
      // Date and time are added in floating point, so the comparison allows a few units in the
      // last place.
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

TEST(DateTimeToStr, RoundTripsThroughTryStrToDateTime) {
  // The default long time has no milliseconds, so the sample times are whole seconds. The 1850
  // date lies before day 0, where the day number is negative, and so its eight hours are
  // subtracted to mean 8:00 on that same day.
  for (TDateTime v : {EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 59, 0),
                      EncodeDate(2000, 2, 29), EncodeDate(1850, 6, 1) - EncodeTime(8, 0, 0, 0)}) {
    TDateTime back;
    ASSERT_TRUE(TryStrToDateTime(DateTimeToStr(v), back)) << DateTimeToStr(v).toStdString();
    // A billionth of a day is about 86 microseconds, far less than one second, so a lost or
    // shifted second still fails.
    EXPECT_NEAR(back, v, 1e-9);
  }
}

// ---------------------------------------------------------------------------------------------

TEST(Integers, ToTextAndHex) {
  EXPECT_EQ(IntToStr(0), S("0"));
  EXPECT_EQ(IntToStr(-42), S("-42"));
  EXPECT_EQ(IntToStr(INT64_MIN), S("-9223372036854775808"));
  // The digits value is a minimum width and never cuts: 0xABCDEF asked for 2 digits keeps all six.
  // Negative numbers show their 32-bit pattern, and further padding uses zeros, not sign digits,
  // so -1 at width 10 is 00FFFFFFFF.
  struct Case {
    int32_t value;
    int digits;
    const char* text;
  } cases[] = {{255, 0, "FF"},     {255, 4, "00FF"},     {0, 0, "0"},
               {0, 3, "000"},      {-1, 2, "FFFFFFFF"},  {-1, 10, "00FFFFFFFF"},
               {INT32_MIN, 1, "80000000"}, {0xABCDEF, 2, "ABCDEF"}};
  for (const Case& c : cases) EXPECT_EQ(IntToHex(c.value, c.digits), S(c.text)) << c.text;
  // The cast picks the 64-bit overload; the same -1 now gives sixteen digits instead of eight.
  EXPECT_EQ(IntToHex(int64_t(-1), 2), S("FFFFFFFFFFFFFFFF"));
  EXPECT_EQ(IntToHex(int64_t(0x123456789), 12), S("000123456789"));
}

// Leading spaces are skipped but trailing ones are an error, and the sign must touch the number.
// Hex may start with $, x or 0x and may fill all 32 bits, so $FFFFFFFF reads as -1 and $80000000
// as INT32_MIN. Decimal input is held to the signed range, so 2147483648 fails although the same
// bits are accepted in hex.
TEST(Integers, StrToIntReadsDecimalAndHex) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"0", true, 0},
      {"42", true, 42},
      {"-42", true, -42},
      {"+5", true, 5},
      {"  7", true, 7},
      {"007", true, 7},
      {"$FF", true, 255},
      {"$ff", true, 255},
      {"0x1A", true, 26},
      {"0X1a", true, 26},
      {"x1A", true, 26},
      {"-$1", true, -1},
      {"$FFFFFFFF", true, -1},
      {"$80000000", true, INT32_MIN},
      {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"$100000000", false, 0},
      {"12 ", false, 0},
      {"1.5", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"0x", false, 0},
      {"- 5", false, 0},
      {"$G", false, 0},
      {"1e3", false, 0},
  };
  for (const Case& c : cases) {
    int32_t v = -99;
    EXPECT_EQ(TryStrToInt(S(c.text), v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  EXPECT_EQ(ConvertErrorOf([] { StrToInt(S("12abc")); }), S("'12abc' is not a valid integer value"));
  EXPECT_EQ(ConvertErrorOf([] { StrToInt64(S("")); }), S("'' is not a valid integer value"));
  EXPECT_EQ(StrToIntDef(S("zz"), -3), -3);
  EXPECT_EQ(StrToInt64(S("9223372036854775807")), INT64_MAX);
  EXPECT_EQ(StrToInt64(S("-9223372036854775808")), INT64_MIN);
  EXPECT_EQ(StrToInt64(S("$FFFFFFFFFFFFFFFF")), -1);
  // Eight hex digits leave the upper half of a 64-bit result zero, so this is 4294967295, whereas
  // StrToInt reads the same text as -1.
  EXPECT_EQ(StrToInt64(S("$FFFFFFFF")), 0xFFFFFFFFLL);
  // This is INT64_MAX plus one, so the overflow falls back to the default.
  EXPECT_EQ(StrToInt64Def(S("9223372036854775808"), 1), 1);
}

// Without the second argument the text is numeric, with -1 for true. Reading accepts the two words
// in either case as well as numbers, where a nonzero value such as 0.5 counts as true. Other words
// raise, or give the default in StrToBoolDef.
TEST(Booleans, ToTextAndBack) {
  EXPECT_EQ(BoolToStr(true), S("-1"));
  EXPECT_EQ(BoolToStr(false), S("0"));
  EXPECT_EQ(BoolToStr(true, true), S("True"));
  EXPECT_EQ(BoolToStr(false, true), S("False"));
  EXPECT_TRUE(StrToBool(S("true")));
  EXPECT_FALSE(StrToBool(S("FALSE")));
  EXPECT_TRUE(StrToBool(S("-1")));
  EXPECT_TRUE(StrToBool(S("0.5")));
  EXPECT_FALSE(StrToBool(S("0")));
  EXPECT_EQ(ConvertErrorOf([] { StrToBool(S("yes")); }), S("'yes' is not a valid boolean value"));
  EXPECT_TRUE(StrToBoolDef(S("yes"), true));
}

// Rounding uses the exact binary value, with ties away from zero. 1.005 is stored slightly below
// itself and gives 1.00, while 0.125 is exact and gives 0.13. A value with more integer digits
// than the precision leaves fixed notation: 123.456 at precision 2 becomes 1.2E2. A negative
// number that rounds to zero loses its sign.
TEST(FloatToStrF, EachFormat) {
  struct Case {
    double value;
    TFloatFormat format;
    // Precision counts significant digits. The meaning of digits depends on the format: decimals
    // for fixed, number and currency, but the minimum exponent length for general and exponent. So
    // 1234567 in general format with 4 and 2 gives 1.235E06.
    int precision, digits;
    const char* text;
  } cases[] = {
      {1234.5678, ffGeneral, 6, 0, "1234.57"},
      {1234567.0, ffGeneral, 4, 2, "1.235E06"},
      {0.000001234, ffGeneral, 3, 0, "1.23E-6"},
      {1.5, ffExponent, 4, 0, "1.500E+0"},
      {-12345.678, ffExponent, 3, 3, "-1.23E+004"},
      {0.00012, ffExponent, 2, 2, "1.2E-04"},
      {0, ffExponent, 3, 2, "0.00E+00"},
      {1.005, ffFixed, 15, 2, "1.00"},
      {2.5, ffFixed, 15, 0, "3"},
      {-0.001, ffFixed, 15, 2, "0.00"},
      {0.125, ffFixed, 15, 2, "0.13"},
      {123.456, ffFixed, 2, 2, "1.2E2"},
      {1e20, ffFixed, 15, 2, "1E20"},
      {1234567.891, ffNumber, 15, 2, "1,234,567.89"},
      {-999.999, ffNumber, 15, 2, "-1,000.00"},
      {12.5, ffNumber, 15, 0, "13"},
      {1234.5, ffCurrency, 15, 2, "$1,234.50"},
      {-1234.5, ffCurrency, 15, 2, "($1,234.50)"},
      {0.5, ffCurrency, 15, 0, "$1"},
      {std::nan(""), ffFixed, 15, 2, "NAN"},
      {-HUGE_VAL, ffNumber, 15, 2, "-INF"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), S(c.text)) << c.text;
}

TEST(FloatToStrF, CurrencyFormatsOfTheSettings) {
  TFormatSettings fs = TFormatSettings::Default();
  fs.CurrencyString = S("EUR");
  // The position in this array is the CurrencyFormat value that must give the text.
  const char* positive[] = {"EUR1.50", "1.50EUR", "EUR 1.50", "1.50 EUR"};
  for (int f = 0; f < 4; ++f) {
    fs.CurrencyFormat = static_cast<uint8_t>(f);
    EXPECT_EQ(FloatToStrF(1.5, ffCurrency, 15, 2, fs), S(positive[f]));
  }
  // The position is again the setting's value, from 0 to 15. Each layout fixes the places of the
  // sign, symbol and space by itself: CurrencyFormat is still 3 from the loop above, yet layout 0
  // shows the symbol in front.
  const char* negative[] = {"(EUR1.50)", "-EUR1.50",   "EUR-1.50",   "EUR1.50-",
                            "(1.50EUR)", "-1.50EUR",   "1.50-EUR",   "1.50EUR-",
                            "-1.50 EUR", "-EUR 1.50",  "1.50 EUR-",  "EUR 1.50-",
                            "EUR -1.50", "1.50- EUR",  "(EUR 1.50)", "(1.50 EUR)"};
  for (int f = 0; f < 16; ++f) {
    fs.NegCurrFormat = static_cast<uint8_t>(f);
    EXPECT_EQ(FloatToStrF(-1.5, ffCurrency, 15, 2, fs), S(negative[f])) << f;
  }
}

// The amounts are scaled integers: 12345678 stands for 1234.5678 and prints as 1234.57 with two
// decimals, and 12350 is exactly 1.235 and rounds up to 1.24. An empty picture falls back to the
// plain text without trailing zeros.
TEST(Currency, ToTextWithFormats) {
  EXPECT_EQ(CurrToStrF(Currency{12345678}, ffFixed, 2), S("1234.57"));
  EXPECT_EQ(CurrToStrF(Currency{12345678}, ffNumber, 4), S("1,234.5678"));
  EXPECT_EQ(CurrToStrF(Currency{-12345}, ffCurrency, 2), S("($1.23)"));
  EXPECT_EQ(CurrToStrF(Currency{12350}, ffFixed, 2), S("1.24"));
  EXPECT_EQ(FormatCurr(S("#,##0.00"), Currency{12345678901}), S("1,234,567.89"));
  EXPECT_EQ(FormatCurr(S("0.00;(0.00)"), Currency{-15000}), S("(1.50)"));
  EXPECT_EQ(FormatCurr(S(""), Currency{15000}), S("1.5"));
}

// In a picture, 0 forces a digit and # shows one only if it is significant: 5 gives 0,005 with
// "0,000", and 0.5 gives .5 with "#.##". Surplus integer digits are never cut. In exponent
// pictures the integer places are filled first, so 12345 with "##0.0E+0" is 123.45E+2, rounded to
// 123.5E+2. E+ prints the sign in both directions, E- only for negative exponents.
TEST(FormatFloat, Pictures) {
  // Semicolons outside quotes split a picture into positive, negative and zero sections. An empty
  // or absent negative section uses the first one with a minus sign added. The section is chosen
  // before rounding, so -0.001 takes the negative section and keeps its literal minus as -0.00,
  // while a single "0.00" prints 0.00. A percent sign is plain text and doesn't scale the value.
  struct Case {
    const char* format;
    double value;
    const char* text;
  } cases[] = {
      {"0.00", 1.005, "1.00"},
      {"0.00", 2.675, "2.67"},
      {"0.00", -0.001, "0.00"},
      {"0.00", 1234.5, "1234.50"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0", 5, "5"},
      {"#,#", 1234567, "1,234,567"},
      {"0,000", 5, "0,005"},
      {"#.##", 0.5, ".5"},
      {"#.##", 0.05, ".05"},
      {"0.##", 5, "5"},
      {"0.", 5, "5"},
      {"00.0#", 3.14159, "03.14"},
      {"0.0", 0.05, "0.1"},
      {"0.0", 0.25, "0.3"},
      {"#", 0, ""},
      {"0", 123456, "123456"},
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"##0.0E+0", 12345, "123.5E+2"},
      {"0.0e-0", 0.00012, "1.2e-4"},
      {"0.0E-0", 1200, "1.2E3"},
      {"0.###E-00", 0.000123456, "1.235E-04"},
      {"0.00E+00", 0, "0.00E+00"},
      {"0;(0);\"zero\"", -5, "(5)"},
      {"0;(0);\"zero\"", 0, "zero"},
      {"0;(0);\"zero\"", 5, "5"},
      {"0;;\"zero\"", -5, "-5"},
      {"0;(0)", 0, "0"},
      {"#,##0.00;-#,##0.00", -0.001, "-0.00"},
      {"\"$\"#,##0.00", -1234.5, "-$1,234.50"},
      {"0 'm'", 12, "12 m"},
      {"0%", 0.5, "1%"},
      {"abc", 5, "abc"},
      {"'a;b'0", 7, "a;b7"},
      {"0 'open", 7, "7 open"},
      {"0;'open", -7, "open"},
      {"", 1.5, "1.5"},
      {"0", 1e20, "1E20"},
      {"0.00", std::nan(""), "NAN"},
  };
  // NaN, very large values such as 1e20 and an empty picture bypass the picture and print as
  // FloatToStr would.
  for (const Case& c : cases)
    EXPECT_EQ(FormatFloat(S(c.format), c.value), S(c.text)) << c.format << " " << c.value;
}

// The digit record by integer arithmetic against the one read from the value's text, over the
// values where the arithmetic applies and around its edges: whole numbers, exact halves of the
// 17th digit (ties), powers of ten and their neighbours, and random magnitudes.
TEST(FloatToDecimal, IntegerDigitsMatchTheTextConversion) {
  std::vector<double> values = {1e-5, 1e-5 * (1 - 1e-16), 9.999999999999999e-6, 1e17,
                                 99999999999999984.0, 0.1, 0.5, 1.005, 2.675, 1234567.891,
                                 999999.9999999999, 9.5, 0.95, 0.000123456, 4503599627370495.5,
                                 9007199254740993.0, 1e16, 123456789012345.67};
  // Next to a power of ten the digit count and exponent change, so both neighbouring doubles are
  // taken along with the power itself.
  for (int k = -5; k <= 17; ++k) {
    const double p = std::pow(10.0, k);
    values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300)});
  }
  // Exact ties at the 17th digit: 15 integer digits and a multiple of 1/8.
  for (int k = 1; k < 8; k += 2) values.push_back(100000000000000.0 + k * 0.125);
  // Fifteen integer digits and an odd number of eighths make eighteen digits ending in 5, for
  // example 123456789012345.125, and a double of this size holds them exactly.
  for (int k = 1; k < 64; k += 2) values.push_back(123456789012345.0 + k / 8.0);
  // The fixed seed repeats the same engine output on every run, so a failure can be reproduced
  // with the same standard library.
  std::mt19937_64 random(54);
  // After flooring, the exponents run from -6 to 17, which passes both ends of the 1e-5 to 1e17
  // range sampled above.
  std::uniform_real_distribution<double> exponent(-6, 17.5), mantissa(1, 10);
  for (int n = 0; n < 5000; ++n) {
    values.push_back(mantissa(random) * std::pow(10.0, std::floor(exponent(random))));
    // Adds everyday numbers with up to three decimals, from 0 to 99999.999.
    values.push_back(double(random() % 100000000) / 1000);
  }
  // With 9999 decimals the precision alone limits the digits; with 0 the decimals do so for most
  // values.
  const int decimals[] = {0, 1, 2, 3, 4, 6, 9, 15, 9999};
  const int precisions[] = {1, 7, 15, 18};
  for (double v : values) {
    for (double value : {v, -v}) {
      for (int precision : precisions) {
        for (int d : decimals) {
          const TFloatRec fast = FloatToDecimal(value, precision, d);
          const TFloatRec text = FloatToDecimalByText(value, precision, d);
          // ASSERT stops at the first difference, since the loops make more than 700,000
          // comparisons and one mistake could otherwise flood the log.
          ASSERT_EQ(fast.Count, text.Count) << value << " precision " << precision << " decimals " << d;
          ASSERT_EQ(fast.Exponent, text.Exponent) << value << " precision " << precision << " decimals " << d;
          ASSERT_EQ(fast.Negative, text.Negative) << value << " precision " << precision << " decimals " << d;
          // Only the first Count characters are compared; whatever follows them in the buffer is
          // not part of the result.
          ASSERT_EQ(std::string(fast.Digits, size_t(fast.Count)),
                    std::string(text.Digits, size_t(text.Count)))
              << value << " precision " << precision << " decimals " << d;
        }
      }
    }
  }
}

// Plain decimal texts read by the quick path give the correctly rounded value, as the full
// conversion does; texts it does not take still read as before.
TEST(TryStrToFloat, PlainDecimalsRoundCorrectly) {
  std::mt19937_64 random(54);
  for (int n = 0; n < 20000; ++n) {
    const int digits = 1 + int(random() % 17);
    std::string text;
    for (int k = 0; k < digits; ++k) text += char('0' + random() % 10);
    // The point may land before the first digit or after the last, so forms like ".5" and "5." are
    // covered too.
    const int point = int(random() % (digits + 1));
    text.insert(size_t(point), ".");
    if (random() % 2) text.insert(0, "-");
    double expected = 0;
    // The standard conversion gives the nearest double and serves as the reference. The generated
    // text has no spaces or plus sign, which from_chars would not take.
    std::from_chars(text.data(), text.data() + text.size(), expected);
    if (text[0] == '-' && text[1] == '.') continue;  // from_chars reads no "-.5"
    double value = -1;
    ASSERT_TRUE(TryStrToFloat(S(text.c_str()), value)) << text;
    // Comparing the bytes also tells -0.0 from 0.0, which == would treat as equal; a text such as
    // "-0." must keep its sign.
    ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text;
  }
  struct Case {
    const char* text;
    double value;
  } cases[] = {{" 12.5 ", 12.5}, {"-0", -0.0}, {"+.5", 0.5}, {"5.", 5}, {"0000000000000000001.5", 1.5},
               {"1e3", 1000}, {"0.1234567890123456789", 0.1234567890123456789},
               {"12345678901234567890", 12345678901234567890.0},
               {"0.00000000000000000000001", 1e-23}};
  for (const Case& c : cases) {
    double value = 0;
    ASSERT_TRUE(TryStrToFloat(S(c.text), value)) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    // Needed for the "-0" row, because -0.0 and 0.0 pass the equality check above.
    EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.text;
  }
  double value;
  for (const char* bad : {"", " ", "-", ".", "1.2.3", "+ 5", "1,5", "12a"})
    EXPECT_FALSE(TryStrToFloat(S(bad), value)) << bad;
}

// The picture keeps its comma and dot whatever the settings say; they are symbols for grouping and
// the decimal point, and only the output uses the separators of the settings.
TEST(FormatFloat, UsesTheSettingsSeparators) {
  TFormatSettings fs = TFormatSettings::Default();
  fs.DecimalSeparator = QLatin1Char(',');
  fs.ThousandSeparator = QLatin1Char('.');
  EXPECT_EQ(FormatFloat(S("#,##0.00"), 1234567.891, fs), S("1.234.567,89"));
}

// An index such as %0:s also moves the position for later items, so "%1:s %0:s %s" with a and b
// gives "b a b". Precision means minimum digits for integers, maximum length for strings, decimals
// for %f and total digits for %e. A star takes width or precision from the arguments, ahead of the
// value. %g pads its exponent to three digits, giving 1E020 where FloatToStr gives 1E20.
TEST(Format, ArgumentKinds) {
  const String abc = S("abc"), ab = S("ab"), x = S("x"), a = S("a"), b = S("b");
  struct Case {
    const char* format;
    std::vector<TVarRec> args;
    const char* text;
  } cases[] = {
      {"%d-%s", {1, x}, "1-x"},
      {"%5d|%-5d|%.3d|%.3d", {42, 42, 7, -7}, "   42|42   |007|-007"},
      {"%D", {-2147483647 - 1}, "-2147483648"},
      {"%x|%x|%.4x|%X", {255, -1, 10, 0xabc}, "FF|FFFFFFFF|000A|ABC"},
      {"%u", {-1}, "4294967295"},
      {"%d|%x|%u", {TVarRec::Int64(-5), TVarRec::Int64(-5), TVarRec::Int64(-5)},
       "-5|FFFFFFFFFFFFFFFB|18446744073709551611"},
      {"%e", {1.5}, "1.50000000000000E+000"},
      {"%.3e", {-12345.678}, "-1.23E+004"},
      {"%-8.3e|", {1.0}, "1.00E+000|"},
      {"%e", {0.0}, "0.00000000000000E+000"},
      {"%g|%g|%g", {123.456, 0.00001, 0.0}, "123.456|0.00001|0"},
      {"%g", {1e20}, "1E020"},
      {"%.2g", {0.000123}, "0.00012"},
      {"%f|%.0f|%.3f", {2.675, 2.5, -1.0005}, "2.67|3|-1.000"},
      {"%5.1f|", {3.14159}, "  3.1|"},
      {"%n", {1234567.5}, "1,234,567.50"},
      {"%m|%m|%.0m", {-3.0, 1234.5, 2.5}, "($3.00)|$1,234.50|$3"},
      {"%m|%f|%g|%e", {Currency{123456}, Currency{123456}, Currency{123456}, Currency{123456}},
       "$12.35|12.35|12.3456|1.23456000000000E+001"},
      {"%s|%.2s|%5s|%-5s|", {abc, abc, ab, ab}, "abc|ab|   ab|ab   |"},
      {"%s%s%s%s", {'c', QChar(0x00E9), "utf8 \xC3\xA9", u"wide"}, "c\u00E9utf8 \u00E9wide"},
      {"%1:s %0:s %s", {a, b}, "b a b"},
      {"%*d|%-*d|%.*f", {5, 1, 5, 2, 2, 3.14159}, "    1|2    |3.14"},
      {"%%|%d%%", {5}, "%|5%"},
      {"%p", {static_cast<const void*>(nullptr)}, "0000000000000000"},
      {"no args", {}, "no args"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Format(S(c.format), std::span<const TVarRec>(c.args)), S(c.text)) << c.format;
}

// Kinds are not converted into each other: %d refuses 1.5 and true, and %f refuses an integer.
// Oversized widths and precisions are errors, whether written out or passed through a star. Too
// few arguments has its own message. The format quoted in a message is cut to 31 characters, as
// the last row shows.
TEST(Format, ErrorsQuoteTheFormat) {
  const String x = S("x");
  struct Case {
    const char* format;
    std::vector<TVarRec> args;
    const char* message;
  } cases[] = {
      {"%d", {x}, "Format '%d' invalid or incompatible with argument"},
      {"%d", {1.5}, "Format '%d' invalid or incompatible with argument"},
      {"%d", {true}, "Format '%d' invalid or incompatible with argument"},
      {"%f", {1}, "Format '%f' invalid or incompatible with argument"},
      {"%s", {1}, "Format '%s' invalid or incompatible with argument"},
      {"%s", {true}, "Format '%s' invalid or incompatible with argument"},
      {"%p", {1}, "Format '%p' invalid or incompatible with argument"},
      {"%z", {1}, "Format '%z' invalid or incompatible with argument"},
      {"abc%", {1}, "Format 'abc%' invalid or incompatible with argument"},
      {"%*d", {x, 1}, "Format '%*d' invalid or incompatible with argument"},
      {"%*d", {100000000, 1}, "Format '%*d' invalid or incompatible with argument"},
      {"%.2000000d", {1}, "Format '%.2000000d' invalid or incompatible with argument"},
      {"%d", {}, "No argument for format '%d'"},
      {"%d %d", {1}, "No argument for format '%d %d'"},
      {"%3:d", {1, 2}, "No argument for format '%3:d'"},
      {"%s this format is longer than thirty-one characters", {1},
       "Format '%s this format is longer than t' invalid or incompatible with argument"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertErrorOf([&] { Format(S(c.format), std::span<const TVarRec>(c.args)); }),
              S(c.message))
        << c.format;
  }
}

TEST(Format, VariantArgumentsGoThroughTheHooks) {
  // A stand-in for the Variant unit's hooks: the "variant" here is an int in disguise.
  // Storage of a Variant's size, so that a reference to it has room for one.
  alignas(Variant) unsigned char held[sizeof(Variant)] = {};
  const int value = 42;
  std::memcpy(held, &value, sizeof value);
  // No Variant is ever constructed in this storage. The reference is valid only for code that
  // passes it on to the hooks below, which read the bytes back as an int.
  const auto& fake = *reinterpret_cast<const Variant*>(held);
  // The hooks are shared by the whole process, so the current ones are kept for restoring at the
  // end.
  const TFormatVariantHooks saved = FormatVariantHooks;
  // Before the hooks are set, a variant argument is a conversion error; this expects that nothing
  // earlier in the run has installed them.
  EXPECT_THROW(Format(S("%s"), {TVarRec(fake)}), EConvertError);
  FormatVariantHooks.ToString = [](const Variant& v) {
    return String::number(reinterpret_cast<const int&>(v));
  };
  // The hook replaces the variant with an ordinary Int64 argument. %.1f then prints 42.0 from it,
  // although a plain integer passed to %f is refused.
  FormatVariantHooks.ToNumber = [](const Variant& v, TVarRec& out) {
    out = TVarRec::Int64(reinterpret_cast<const int&>(v));
    return true;
  };
  EXPECT_EQ(Format(S("%s|%d|%x|%.1f"), {fake, fake, fake, fake}), S("42|42|2A|42.0"));
  // EXPECT checks carry on after a mismatch, so the hooks are restored even if the comparison
  // above fails.
  FormatVariantHooks = saved;
}

// UpperCase and LowerCase change ASCII letters only and leave the accented ones alone; the Ansi
// variants map those as well.
TEST(Text, CaseMapping) {
  const String mixed = QString::fromUtf8("abc XYZ \xC3\xA9\xC3\x89 \xC3\x9F");
  EXPECT_EQ(UpperCase(mixed), QString::fromUtf8("ABC XYZ \xC3\xA9\xC3\x89 \xC3\x9F"));
  EXPECT_EQ(LowerCase(mixed), QString::fromUtf8("abc xyz \xC3\xA9\xC3\x89 \xC3\x9F"));
  EXPECT_EQ(AnsiUpperCase(S("abc\xC3\xA9")), S("ABC\xC3\x89"));
  EXPECT_EQ(AnsiLowerCase(S("ABC\xC3\x89")), S("abc\xC3\xA9"));
}

// Keys of case-insensitive look-ups fold as Qt does, ASCII or not.
TEST(Text, CaseFoldedKeyFoldsAsQtDoes) {
  // Some literals are split in two because a hex escape takes in every hex digit that follows:
  // without the break, the E after \x9F would become part of the escape.
  for (const char* text : {"", "abc_1", "WriteLn", "ALLCAPS9", "mIxEd\xC3\x89x", "Stra\xC3\x9F" "E",
                           "\xC3\x89t\xC3\xA9", "\xE2\x84\xAA" "elvin", "a\x7F" "Z"}) {
    const String source = S(text);
    EXPECT_EQ(CaseFoldedKey(source), source.toCaseFolded()) << text;
  }
  // Nothing to fold: the key is the text itself.
  const String lower = S("already_lower");
  // Qt strings share their buffer until one is changed, so this shows that a key with nothing to
  // fold costs no copy.
  EXPECT_TRUE(CaseFoldedKey(lower).isSharedWith(lower));
  // Folding leaves the source alone.
  const String upper = S("UPPER");
  EXPECT_EQ(CaseFoldedKey(upper), S("upper"));
  EXPECT_EQ(upper, S("UPPER"));
}

// Identifiers match exactly when their look-up keys do; SameText stays with ASCII letters.
TEST(Text, SameIdentifierMatchesTheLookUpKeys) {
  const char* names[] = {"writeln", "WriteLn", "WRITELN", "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89",
                         "Stra\xC3\x9F" "e", "STRASSE", "\xE2\x84\xAA" "elvin", "kelvin", "a_1",
                         "A_1", ""};
  for (const char* a : names)
    for (const char* b : names) {
      // The expected answer comes from the keys themselves, so the list needs no opinion on which
      // special letters fold together.
      EXPECT_EQ(SameIdentifier(S(a), S(b)), CaseFoldedKey(S(a)) == CaseFoldedKey(S(b)))
          << a << " / " << b;
      // Names that match hash alike, so unordered containers find them.
      if (SameIdentifier(S(a), S(b))) {
        // Unordered containers look only in the bucket of the hash, so equal names with different
        // hashes would be stored twice or not found.
        EXPECT_EQ(TIdentifierHash{}(S(a)), TIdentifierHash{}(S(b)));
      }
    }
  EXPECT_TRUE(SameIdentifier(S("\xC3\xA9t\xC3\xA9"), S("\xC3\x89T\xC3\x89")));
  EXPECT_FALSE(SameText(S("\xC3\xA9t\xC3\xA9"), S("\xC3\x89T\xC3\x89")));
}

TEST(Text, Comparisons) {
  EXPECT_LT(CompareStr(S("a"), S("b")), 0);
  // CompareStr goes by character code, where a (97) follows B (66).
  EXPECT_GT(CompareStr(S("a"), S("B")), 0);
  EXPECT_EQ(CompareStr(S("abc"), S("abc")), 0);
  EXPECT_LT(CompareStr(S("ab"), S("abc")), 0);
  EXPECT_EQ(CompareText(S("HeLLo"), S("hello")), 0);
  EXPECT_LT(CompareText(S("a"), S("B")), 0);
  EXPECT_NE(CompareText(S("\xC3\xA9"), S("\xC3\x89")), 0);  // ASCII folding only
  EXPECT_TRUE(SameText(S("Abc"), S("aBC")));
  EXPECT_LT(AnsiCompareStr(S("a"), S("b")), 0);
  EXPECT_LT(AnsiCompareStr(S("a"), S("B")), 0);
  // AnsiCompareStr orders by letter first and by case second: a comes before B, and for the same
  // letter the lower case comes first.
  EXPECT_LT(AnsiCompareStr(S("a"), S("A")), 0);
  EXPECT_GT(AnsiCompareStr(S("B"), S("b")), 0);
  EXPECT_EQ(AnsiCompareText(S("\xC3\xA9t\xC3\xA9"), S("\xC3\x89T\xC3\x89")), 0);
  EXPECT_LT(AnsiCompareText(S("apple"), S("BANANA")), 0);
  EXPECT_TRUE(AnsiSameText(S("\xC3\x9F"), S("\xC3\x9F")));
}

// The in-place comparison orders every pair as comparing the two case-folded texts does, also
// where ASCII meets letters that fold into ASCII (the Kelvin sign, the long s) or surrogates.
TEST(Text, AnsiCompareTextOrdersAsTheFoldedTexts) {
  // The signs around the letter ranges matter because [ and _ lie between Z and a: "a[" sorts
  // before "ab" when folded to lower case, but would sort after it in upper case.
  const char* texts[] = {"",          "a",          "A",          "b",          "ab",
                         "aB",        "abc",        "a[",         "A_",         "z",
                         "Z",         "@",          "`",          "\xC3\xA9",   "\xC3\x89",
                         "e\xC3\xA9", "E\xC3\x89", "\xC3\x9F",   "ss",         "\xE2\x84\xAA",
                         "k",         "K",          "\xC5\xBF",   "s",          "S",
                         "x\xF0\x90\x90\x80",   "x\xF0\x90\x90\xA8",   "x\xEF\xBF\xBD",
                         "\xD0\x96" "a", "\xD0\xB6" "A"};
  for (const char* x : texts)
    for (const char* y : texts) {
      const String a = S(x), b = S(y);
      const int folded = a.toCaseFolded().compare(b.toCaseFolded());
      // QString::compare promises only the sign of its result, so it is reduced to -1, 0 or 1, the
      // exact values AnsiCompareText must return.
      EXPECT_EQ(AnsiCompareText(a, b), folded < 0 ? -1 : (folded > 0 ? 1 : 0))
          << x << " against " << y;
    }
}

TEST(Text, TrimAndQuote) {
  // Control characters such as \x01 are trimmed along with spaces, while the space inside the text
  // stays.
  EXPECT_EQ(Trim(S(" \t\r\n a b \x01")), S("a b"));
  EXPECT_EQ(TrimLeft(S("  a  ")), S("a  "));
  EXPECT_EQ(TrimRight(S("  a  ")), S("  a"));
  EXPECT_EQ(Trim(S("   ")), S(""));
  EXPECT_EQ(QuotedStr(S("it's")), S("'it''s'"));
  EXPECT_EQ(AnsiQuotedStr(S("say \"hi\""), QLatin1Char('"')), S("\"say \"\"hi\"\"\""));
  // Dequoting needs a closing quote: "'abc" and a lone quote come back unchanged. Text after the
  // closing quote is dropped, and a doubled quote becomes a single one.
  struct Case {
    const char* text;
    const char* result;
  } dequote[] = {{"'abc'", "abc"},   {"'it''s'", "it's"}, {"abc", "abc"},
                 {"'abc", "'abc"},   {"''", ""},          {"'abc'def", "abc"},
                 {"", ""},           {"'", "'"}};
  for (const Case& c : dequote)
    EXPECT_EQ(AnsiDequotedStr(S(c.text), QLatin1Char('\'')), S(c.result)) << c.text;
  // This position counts from zero, unlike Pos and Copy below. It starts on the opening quote at 2
  // and ends at 8, just past the closing one.
  qsizetype pos = 2;
  EXPECT_EQ(AnsiExtractQuotedStr(S("x='a''b' rest"), pos, QLatin1Char('\'')), S("a'b"));
  EXPECT_EQ(pos, 8);
}

TEST(Text, StringReplace) {
  EXPECT_EQ(StringReplace(S("a-b-c"), S("-"), S("+"), 0), S("a+b-c"));
  EXPECT_EQ(StringReplace(S("a-b-c"), S("-"), S("+"), rfReplaceAll), S("a+b+c"));
  EXPECT_EQ(StringReplace(S("aXbxc"), S("x"), S("_"), rfReplaceAll), S("aXb_c"));
  EXPECT_EQ(StringReplace(S("aXbxc"), S("x"), S("_"), rfReplaceAll | rfIgnoreCase), S("a_b_c"));
  // The search goes on after the replaced part and does not look at the new text again: the first
  // "aa" becomes "a", the last "a" is left over, and the result is "aa".
  EXPECT_EQ(StringReplace(S("aaa"), S("aa"), S("a"), rfReplaceAll), S("aa"));
  // An empty search text matches nothing, which also rules out an endless loop.
  EXPECT_EQ(StringReplace(S("abc"), S(""), S("x"), rfReplaceAll), S("abc"));
}

TEST(Text, PositionsAndOneBasedEditing) {
  // Positions count from 1, which leaves 0 free to mean not found; an empty search text also gives
  // 0.
  EXPECT_EQ(Pos(S("c"), S("abcabc")), 3);
  EXPECT_EQ(Pos(S("z"), S("abc")), 0);
  EXPECT_EQ(Pos(S(""), S("abc")), 0);
  EXPECT_EQ(Pos(S("C"), S("abc")), 0);
  // The search begins at the fourth character, but the result still counts from the start of the
  // text. Offsets below 1 or past the end find nothing.
  EXPECT_EQ(PosEx(S("c"), S("abcabc"), 4), 6);
  EXPECT_EQ(PosEx(S("c"), S("abcabc"), 0), 0);
  EXPECT_EQ(PosEx(S("c"), S("abcabc"), 7), 0);
  // An index below 1 is moved to 1 without shortening the count, so -5 with count 2 still gives
  // "ab". A count past the end is cut, and a negative one gives an empty text.
  struct CopyCase {
    const char* text;
    int64_t index, count;
    const char* result;
  } copies[] = {{"abcdef", 3, INT32_MAX, "cdef"}, {"abc", 0, 2, "ab"}, {"abc", -5, 2, "ab"},
                {"abc", 2, 100, "bc"},            {"abc", 4, 1, ""},   {"abc", 1, -1, ""},
                {"abc", 3, 1, "c"}};
  for (const CopyCase& c : copies)
    EXPECT_EQ(Copy(S(c.text), c.index, c.count), S(c.result)) << c.text << c.index;
  EXPECT_EQ(Copy(S("abcdef"), 3), S("cdef"));
  // Unlike Copy, Delete does not move a bad index into range: index 0 leaves the text as it is.
  struct DeleteCase {
    const char* text;
    int64_t index, count;
    const char* result;
  } deletes[] = {{"abcdef", 2, 2, "adef"}, {"abc", 0, 2, "abc"}, {"abc", 4, 1, "abc"},
                 {"abc", 2, 100, "a"},     {"abc", 1, 0, "abc"}, {"abc", 3, 1, "ab"}};
  for (const DeleteCase& c : deletes) {
    String t = S(c.text);
    Delete(t, c.index, c.count);
    EXPECT_EQ(t, S(c.result)) << c.text << c.index;
  }
  // Insert moves the index into range at both ends, so 0 puts the text in front and 99 appends it.
  struct InsertCase {
    int64_t index;
    const char* result;
  } inserts[] = {{1, "XYabc"}, {2, "aXYbc"}, {4, "abcXY"}, {99, "abcXY"}, {0, "XYabc"}};
  for (const InsertCase& c : inserts) {
    String t = S("abc");
    Insert(S("XY"), t, c.index);
    EXPECT_EQ(t, S(c.result)) << c.index;
  }
  EXPECT_EQ(StringOfChar(QLatin1Char('x'), 3), S("xxx"));
  EXPECT_EQ(StringOfChar(QLatin1Char('x'), -1), S(""));
}

// Letters beyond ASCII count as letters, and a digit may not come first. With dots allowed, every
// part between them must be a valid name itself, so "a.", "a..b" and "a.1b" fail.
TEST(Text, IsValidIdent) {
  struct Case {
    const char* text;
    bool plain, dotted;
  } cases[] = {{"abc", true, true},        {"_a1", true, true},      {"1a", false, false},
               {"", false, false},         {"a b", false, false},    {"a.b", false, true},
               {"a.", false, false},       {".a", false, false},     {"a..b", false, false},
               {"a.1b", false, false},     {"\xC3\xA9t\xC3\xA9", true, true}, {"a-b", false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidIdent(S(c.text)), c.plain) << c.text;
    EXPECT_EQ(IsValidIdent(S(c.text), true), c.dotted) << c.text;
  }
}

// The break goes in after the space, which stays at the end of its line. Quoted text is kept whole
// even when it passes the column, and a word longer than the limit is not split.
TEST(Text, WrapText) {
  EXPECT_EQ(WrapText(S("aaa bbb ccc"), S("\n"), S(" "), 5), S("aaa \nbbb \nccc"));
  EXPECT_EQ(WrapText(S("short"), 45), S("short"));
  EXPECT_EQ(WrapText(S("'a b c d' e"), S("\n"), S(" "), 3), S("'a b c d' \ne"));
  EXPECT_EQ(WrapText(S("abcdefgh"), S("\n"), S(" "), 3), S("abcdefgh"));
}
