/*
 * Checks TBcd decimals mostly through their text: operands are built by StrToBcd and results read
 * back by Str, so a fault in either shows up in the other groups of tests too. Two tables of cases
 * drive the parameterized suites, one for reading and writing text and one for the four
 * operations; the other tests hold their cases inline. The record test looks at the stored bytes,
 * which ties the text to the packed layout. Each test makes its own values, so they can run in any
 * order.
 */
#include "platform/data/fmtbcd.h"
#include "tests/case_names.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

String Str(const TBcd& bcd) { return BcdToStr(bcd); }

struct TextCase {
  const char* Name;
  const char* Input;
  const char* Expected;
};
ORV_CASE_PRINTS_ITS_NAME(TextCase)

class BcdTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(BcdTextTest, ReadsAndWritesBackAllDigits) {
  EXPECT_EQ(Str(StrToBcd(QString::fromLatin1(GetParam().Input))),
            QString::fromLatin1(GetParam().Expected));
}

// Expected is the normal form, not an echo of the input: "007.250" loses its outer zeros and a
// negative zero its sign. The last two cases mark the capacity of 64 digits. The final input has
// 61 integral and 4 fraction digits, 65 in all, so the fraction gives one up and .2345 becomes
// .235.
INSTANTIATE_TEST_SUITE_P(
    Texts, BcdTextTest,
    testing::Values(
        TextCase{"Plain", "12.5", "12.5"}, TextCase{"Negative", "-0.03", "-0.03"},
        TextCase{"Zero", "0", "0"}, TextCase{"NegativeZero", "-0.000", "0"},
        TextCase{"LeadingZeros", "007.250", "7.25"}, TextCase{"Blanks", "  +42 ", "42"},
        TextCase{"NoIntegralPart", ".5", "0.5"}, TextCase{"Exponent", "1.5E3", "1500"},
        TextCase{"NegativeExponent", "15e-4", "0.0015"},
        TextCase{"ThirtyDigits", "123456789012345678901234567890.123",
                 "123456789012345678901234567890.123"},
        TextCase{"SixtyFourDigits",
                 "1234567890123456789012345678901234567890123456789012345678901234",
                 "1234567890123456789012345678901234567890123456789012345678901234"},
        TextCase{"FractionRoundedToFit",
                 "1234567890123456789012345678901234567890123456789012345678901.2345",
                 "1234567890123456789012345678901234567890123456789012345678901.235"}),
    test::CaseName());

TEST(BcdText, RejectsWhatIsNoNumber) {
  for (const char* text : {"", "abc", "1.2.3", "--1", "1e", "12x", "."}) {
    // The 7 is there to be found again: a failed TryStrToBcd must leave its output as it was.
    TBcd bcd = IntegerToBcd(7);
    EXPECT_FALSE(TryStrToBcd(QString::fromLatin1(text), bcd)) << text;
    EXPECT_EQ(Str(bcd), "7") << text;
    EXPECT_THROW(StrToBcd(QString::fromLatin1(text)), EBcdException) << text;
  }
  try {
    // Caught by hand because EXPECT_THROW cannot look at the message, which has to quote the
    // rejected text.
    StrToBcd("x1");
    FAIL();
  } catch (const EBcdException& e) {
    EXPECT_EQ(e.Message(), "'x1' is not a valid BCD value");
  }
  // All 65 digits are integral, so no fraction can be rounded away to make room, and the value
  // overflows.
  EXPECT_THROW(StrToBcd(String(65, u'9')), EBcdOverflowException);
}

TEST(BcdRecord, PrecisionScaleAndSignBytes) {
  const TBcd bcd = StrToBcd("-12.345");
  EXPECT_EQ(bcd.Precision, 5);
  // One byte holds both the sign, in its top bit, and the number of fraction digits, here 3.
  EXPECT_EQ(bcd.SignSpecialPlaces, 0x80 | 3);
  EXPECT_EQ(bcd.Fraction[0], 0x12);
  EXPECT_EQ(bcd.Fraction[1], 0x34);
  // Digits are packed two to a byte from the left, so the fifth and last one sits in the high half
  // and the low half stays zero.
  EXPECT_EQ(bcd.Fraction[2], 0x50);
  EXPECT_TRUE(IsBcdNegative(bcd));
  EXPECT_EQ(BcdScale(bcd), 3);
  // BcdPrecision counts the integral digits, not the stored ones: 5 digits less 3 of fraction
  // leave 2.
  EXPECT_EQ(BcdPrecision(bcd), 2);
  TBcd odd;
  // One digit with two places, as in 0.01, has fewer digits than places. The difference 1 - 2 is
  // not clamped to zero but comes back wrapped to 16 bits, as 65535.
  odd.Precision = 1;
  odd.SignSpecialPlaces = 2;
  EXPECT_EQ(BcdPrecision(odd), 65535);
  EXPECT_EQ(Str(NullBcd), "0");
}

struct ArithmeticCase {
  const char* Name;
  char Op;
  const char* A;
  const char* B;
  const char* Expected;
};
ORV_CASE_PRINTS_ITS_NAME(ArithmeticCase)

class BcdArithmeticTest : public testing::TestWithParam<ArithmeticCase> {};

TEST_P(BcdArithmeticTest, KeepsEveryDigit) {
  const ArithmeticCase& c = GetParam();
  const TBcd a = StrToBcd(c.A);
  const TBcd b = StrToBcd(c.B);
  TBcd out;
  switch (c.Op) {
    case '+': BcdAdd(a, b, out); break;
    case '-': BcdSubtract(a, b, out); break;
    case '*': BcdMultiply(a, b, out); break;
    // Any operator other than the three above divides, so a mistyped Op in the table would run as
    // a division.
    default: BcdDivide(a, b, out); break;
  }
  EXPECT_EQ(Str(out), QString::fromLatin1(c.Expected));
}

// The operands are chosen to go past a double: AddBeyondDouble needs 30 significant digits, and
// squaring twenty nines gives 40. An endless quotient is cut at the capacity with its last digit
// rounded, hence the closing 7 after the sixes.
INSTANTIATE_TEST_SUITE_P(
    Operations, BcdArithmeticTest,
    testing::Values(
        ArithmeticCase{"AddFractions", '+', "0.1", "0.2", "0.3"},
        ArithmeticCase{"AddCarry", '+', "999.99", "0.01", "1000"},
        ArithmeticCase{"AddSigns", '+', "-5.5", "2.25", "-3.25"},
        ArithmeticCase{"AddToZero", '+', "-5.5", "5.5", "0"},
        ArithmeticCase{"SubtractBelowZero", '-', "1", "1.001", "-0.001"},
        ArithmeticCase{"SubtractNegative", '-', "1", "-2", "3"},
        ArithmeticCase{"AddBeyondDouble", '+', "12345678901234567890.1", "0.0000000001",
                       "12345678901234567890.1000000001"},
        ArithmeticCase{"Multiply", '*', "1.5", "-0.25", "-0.375"},
        ArithmeticCase{"MultiplyLarge", '*', "99999999999999999999", "99999999999999999999",
                       "9999999999999999999800000000000000000001"},
        ArithmeticCase{"DivideExact", '/', "1", "8", "0.125"},
        ArithmeticCase{"DivideByFraction", '/', "10", "0.04", "250"},
        ArithmeticCase{"DivideSigns", '/', "-7", "2", "-3.5"},
        ArithmeticCase{"DivideEndless", '/', "2", "3",
                       "0.666666666666666666666666666666666666666666666666666666666666667"},
        ArithmeticCase{"DivideZero", '/', "0", "3", "0"}),
    test::CaseName());

TEST(BcdArithmetic, DivisionByZeroAndOverflowRaise) {
  TBcd out;
  // A zero written with decimals is still a zero divisor.
  EXPECT_THROW(BcdDivide("1", "0.00", out), EBcdException);
  const TBcd big = StrToBcd(String(40, u'9'));
  // Forty nines squared have 80 integral digits, more than the 64 a value can hold.
  EXPECT_THROW(BcdMultiply(big, big, out), EBcdOverflowException);
}

TEST(BcdCompare, OrdersByValueNotByLayout) {
  EXPECT_EQ(BcdCompare(StrToBcd("1.50"), StrToBcd("1.5")), 0);
  EXPECT_EQ(BcdCompare(StrToBcd("-0"), StrToBcd("0.00")), 0);
  // Between negatives the larger magnitude is the smaller value.
  EXPECT_EQ(BcdCompare(StrToBcd("-2"), StrToBcd("-10")), 1);
  // Both hold the single significant digit 1, so only the scale can tell them apart.
  EXPECT_EQ(BcdCompare(StrToBcd("0.001"), StrToBcd("0.01")), -1);
  EXPECT_EQ(BcdCompare(StrToBcd("-1"), StrToBcd("0")), -1);
  EXPECT_TRUE(StrToBcd("3") < StrToBcd("3.0000000001"));
}

TEST(BcdConversions, NumbersBothWays) {
  // Written as a subtraction because 2147483648 does not fit a 32-bit int before the minus is
  // applied.
  EXPECT_EQ(Str(IntegerToBcd(-2147483647 - 1)), "-2147483648");
  EXPECT_EQ(Str(Int64ToBcd(INT64_MIN)), "-9223372036854775808");
  // This is 2^32 + 5, so a conversion that passed through 32 bits would return 5.
  EXPECT_EQ(BcdToInt64(StrToBcd("4294967301")), 4294967301LL);
  EXPECT_EQ(Str(DoubleToBcd(0.1)), "0.1");
  EXPECT_EQ(Str(DoubleToBcd(-1e-7)), "-0.0000001");
  EXPECT_DOUBLE_EQ(BcdToDouble(StrToBcd("-12.5")), -12.5);
  // Halves round away from zero on both sides; passing true cuts the fraction off instead.
  EXPECT_EQ(BcdToInteger(StrToBcd("2.5")), 3);
  EXPECT_EQ(BcdToInteger(StrToBcd("-2.5")), -3);
  EXPECT_EQ(BcdToInteger(StrToBcd("2.9"), true), 2);
  EXPECT_THROW(BcdToInteger(StrToBcd("2147483648")), EBcdOverflowException);
  EXPECT_THROW(BcdToInt64(StrToBcd("9223372036854775808")), EBcdOverflowException);
  // The lowest value has a magnitude one above the highest, so it must convert although its
  // positive counterpart overflows.
  EXPECT_EQ(BcdToInt64(StrToBcd("-9223372036854775808")), INT64_MIN);
}

TEST(BcdConversions, Currency) {
  TBcd bcd;
  EXPECT_TRUE(CurrToBCD(Currency{-123456}, bcd));
  EXPECT_EQ(Str(bcd), "-12.3456");
  // False reports that digits were lost, yet the rounded value is still written: 12.3456 at two
  // places becomes 12.35.
  EXPECT_FALSE(CurrToBCD(Currency{123456}, bcd, 32, 2));
  EXPECT_EQ(Str(bcd), "12.35");
  EXPECT_FALSE(CurrToBCD(Currency{123456}, bcd, 3, 4));
  Currency curr{};
  // Rounding to four places is no failure in this direction: 1.23456 becomes 1.2346, stored as
  // 12346.
  EXPECT_TRUE(BCDToCurr(StrToBcd("1.23456"), curr));
  EXPECT_EQ(curr.Scaled, 12346);
  curr = Currency{5};
  EXPECT_FALSE(BCDToCurr(StrToBcd("1e20"), curr));
  EXPECT_EQ(curr.Scaled, 5);
}

TEST(BcdFormatting, NormalizeRoundAtAndFixedText) {
  TBcd out;
  ASSERT_TRUE(NormalizeBcd(StrToBcd("12.345"), out, 5, 2));
  EXPECT_EQ(Str(out), "12.35");
  EXPECT_EQ(BcdScale(out), 2);
  // Normalizing also pads: 7 becomes 7.00, with a scale of 2.
  ASSERT_TRUE(NormalizeBcd(StrToBcd("7"), out, 5, 2));
  EXPECT_EQ(BcdScale(out), 2);
  // Five digits with two places leave room for three integral ones, and 1234 needs four.
  EXPECT_FALSE(NormalizeBcd(StrToBcd("1234"), out, 5, 2));
  EXPECT_EQ(RoundAt("2.345", 2), "2.35");
  EXPECT_EQ(RoundAt("-2.344", 2), "-2.34");
  // The carry runs through the nines and adds an integral digit.
  EXPECT_EQ(RoundAt("9.99", 0), "10");
  EXPECT_EQ(BcdToStrF(StrToBcd("1234567.125"), ffNumber, 18, 2), "1,234,567.13");
  EXPECT_EQ(BcdToStrF(StrToBcd("-0.5"), ffFixed, 18, 3), "-0.500");
}

// Pictures round the decimal's own digits, not those of a double near it.
TEST(BcdFormatting, PicturesRoundTheDecimalDigits) {
  EXPECT_EQ(FormatBcd("#,##0.00", StrToBcd("1234567890123456.785")), "1,234,567,890,123,456.79");
  EXPECT_EQ(FormatBcd("0.00", StrToBcd("0.125")), "0.13");
  EXPECT_EQ(FormatBcd("0.000", StrToBcd("0.005")), "0.005");
  // The second section is used for negative values and supplies its own sign, here the
  // parentheses, so no minus is written.
  EXPECT_EQ(FormatBcd("0.00;(0.00)", StrToBcd("-2.5")), "(2.50)");
  EXPECT_EQ(FormatBcd("0.00", StrToBcd("0")), "0.00");
  EXPECT_EQ(FormatBcd("#,##0", StrToBcd("1200")), "1,200");
  EXPECT_EQ(FormatBcd("", StrToBcd("12.5")), "12.5");
}

// Money beyond the digits of a double keeps them all.
TEST(BcdFormatting, CurrencyTextKeepsEveryDigit) {
  EXPECT_EQ(BcdToStrF(StrToBcd("12345678901234567890.125"), ffCurrency, 18, 2),
            "$12,345,678,901,234,567,890.13");
  EXPECT_EQ(BcdToStrF(StrToBcd("-1234.5"), ffCurrency, 18, 2), "($1,234.50)");
  // An amount that rounds to nothing is shown as plain zero.
  EXPECT_EQ(BcdToStrF(StrToBcd("0.004"), ffCurrency, 18, 2), "$0.00");
}

// The general and exponent formats take the decimal's digits up to the precision asked for,
// beyond the 17 a double holds, and lay them out as the float formats do.
TEST(BcdFormatting, GeneralAndExponentKeepTheDecimalDigits) {
  // Precision counts significant digits. At 20, the first value rounds to 1234567890.1234567890
  // and the general format drops the last zero. Twenty nines and a half round up to a 21-digit
  // number, which no longer fits 20 digits and so turns to exponent form, -1E20. The exponent
  // format pads with zeros instead, and there Digits is the least number of exponent digits: E+09
  // for 2, E-021 for 3.
  struct {
    const char* Value;
    TFloatFormat Format;
    int Precision, Digits;
    const char* Text;
  } cases[] = {
      {"1234567890.1234567890123", ffGeneral, 30, 10, "1234567890.1234567890123"},
      {"1234567890.1234567890123", ffGeneral, 20, 0, "1234567890.123456789"},
      {"-99999999999999999999.5", ffGeneral, 20, 0, "-1E20"},
      {"123456789012345678901234567890", ffGeneral, 25, 2, "1.234567890123456789012346E29"},
      {"1234567890.1234567890123", ffExponent, 24, 2, "1.23456789012345678901230E+09"},
      {"-0.000000000000000000001234567890123456789", ffExponent, 40, 3,
       "-1.2345678901234567890000000000000E-021"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BcdToStrF(StrToBcd(c.Value), c.Format, c.Precision, c.Digits), c.Text) << c.Value;
  // Within a double's digits the text is the float formats' own.
  for (const char* value : {"0", "0.00001", "-0.0000123", "12.5", "1E20", "-123456.75"})
    for (TFloatFormat format : {ffGeneral, ffExponent})
      for (int digits : {0, 2})
        EXPECT_EQ(BcdToStrF(StrToBcd(value), format, 15, digits),
                  FloatToStrF(StrToFloat(value), format, 15, digits))
            << value << " " << int(format) << " " << digits;
}

}  // namespace
