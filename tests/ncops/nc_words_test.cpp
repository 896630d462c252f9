// The word, number and rotation routines of the NC operations, as tables of line in, line out.

#include "platform/rtl/exceptions.h"
#include "tests/case_names.h"
#include "tests/ncops/nc_word_cases.h"
#include "tests/platform/fixtures/decimal_comma.h"

#include <gtest/gtest.h>

#include <functional>

namespace orv {
namespace {

// Checks the arithmetic, number formatting and word editing beneath the line operations, without a
// session or a script. Expressions and word edits are tables of text in and value or line out,
// each row a test of its own. The word rows carry their edit as a callable, built by the helpers
// in word_cases, so one test body serves them all. The formatting tests fix the rounding and the
// form of the numbers that these edits write back into a line. The last tests cover words that
// cannot be computed with, and the length of the messages they cause.
struct TExpressionCase {
  const char* Text;
  double Value;
};

// Named by the expression, its operators spelled out.
std::string CaseNameOf(const TExpressionCase& ACase) {
  // Test names may hold only letters, digits and underscores, so "8/2/2" becomes "8over2over2" and
  // "(5)" becomes "_5_".
  std::string name;
  for (const char* p = ACase.Text; *p; ++p) {
    switch (*p) {
      case '+': name += "plus"; break;
      case '-': name += "minus"; break;
      case '*': name += "times"; break;
      case '/': name += "over"; break;
      case '.': name += "point"; break;
      case '\t': name += "tab"; break;
      // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
      default: name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
  }
  // The empty expression is a case too, and a test name must not be empty.
  return name.empty() ? "empty" : name;
}
ORV_CASE_PRINTS_ITS_NAME(TExpressionCase)

class ExpressionTest : public testing::TestWithParam<TExpressionCase> {};

TEST_P(ExpressionTest, Evaluates) {
  // Equal to within a few units in the last place, so a result may carry the rounding of binary
  // arithmetic.
  EXPECT_DOUBLE_EQ(EvaluateExpression(QString::fromLatin1(GetParam().Text)), GetParam().Value)
      << GetParam().Text;
}

// Multiplication binds before addition, and equal ranks go from left to right: 8/2/2 is 4/2 = 2
// and 8-2-2 is 4. Malformed text gives 0 instead of an error, and so does a division by zero, so a
// caller cannot tell these from a true 0. Exponents, parentheses and tabs count as malformed. In
// "5--3" the second minus belongs to the number, which makes 5 - (-3) = 8.
const TExpressionCase ExpressionCases[] = {
    {"-10.5", -10.5}, {".5", 0.5},  {"12.", 12},   {"2+3*4", 14},  {"8/2/2", 2},
    {"8-2-2", 4},     {"5*-3", -15}, {"5--3", 8},  {"--3", 0},     {"10/0", 0},
    {"3-", 0},        {"1.5.2", 0}, {"\t5", 0},    {"", 0},        {"10*2", 20},
    // A sign directly before a number, also "+"; never two signs in a row.
    {"+5", 5},        {"++5", 0},   {"+-5", 0},    {"5++3", 8},    {"-", 0},
    {"1e5", 0},       {"(5)", 0},   {"7", 7},      {"0.125", 0.125},
};

INSTANTIATE_TEST_SUITE_P(Text, ExpressionTest, testing::ValuesIn(ExpressionCases),
                         test::CaseName(test::cnNumbered));

// 200 nines are about 1e200, so the product is near 1e400, beyond the largest double of about
// 1.8e308. This raises an error, where a division by zero quietly gives 0.
TEST(ExpressionTest, HugeProductsOverflow) {
  const String huge = String(200, u'9');
  EXPECT_THROW(EvaluateExpression(huge + u'*' + huge), EOverflow);
}

// NC numbers always use the point, whatever the desktop's locale says.
TEST(ExpressionTest, ReadsThePointUnderADecimalCommaLocale) {
  fixtures::TDecimalCommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << "no locale sources to build a decimal-comma locale from";
  // Reading and writing are both checked: an evaluator that followed the locale would not take
  // "10.5" as a number, and a formatter that did would write "10,5".
  EXPECT_DOUBLE_EQ(EvaluateExpression(QStringLiteral("10.5+0.25")), 10.75);
  EXPECT_EQ(FormatNumber(10.5), "10.5");
}

// At least one decimal is written, so 100 becomes "100.0", while 1.05 keeps both of its own. A
// value that rounds to nothing loses its sign as well: -0.00001 gives "0.0".
TEST(NumberFormatTest, FormatNumberKeepsOneDecimal) {
  EXPECT_EQ(FormatNumber(10.5), "10.5");
  EXPECT_EQ(FormatNumber(100), "100.0");
  EXPECT_EQ(FormatNumber(1.05), "1.05");
  EXPECT_EQ(FormatNumber(0), "0.0");
  EXPECT_EQ(FormatNumber(-2.25), "-2.25");
  EXPECT_EQ(FormatNumber(-0.00001), "0.0");
}

TEST(NumberFormatTest, FixedRoundsHalfAwayFromZeroOnTheDecimalValue) {
  EXPECT_EQ(FormatFixed(0.03125, 4), "0.0313");
  EXPECT_EQ(FormatFixed(-0.03125, 4), "-0.0313");
  EXPECT_EQ(FormatFixed(1.005, 2), "1.01");  // 1.00499999... in binary
  EXPECT_EQ(FormatFixed(2.5, 0), "3");
  EXPECT_EQ(FormatFixed(-0.00004, 4), "0.0000");
  EXPECT_EQ(FormatFixed(-0.0, 1), "0.0");
  EXPECT_EQ(FormatFixed(9.99995, 4), "10.0000");
  EXPECT_EQ(FormatFixed(1234567.891, 1), "1234567.9");
}

// Twelve significant digits hide binary noise: 0.1 + 0.2 is stored as 0.30000000000000004 and
// comes out as "0.3". In 123456789.123456 nine digits stand before the point, so three decimals
// are left. Whole numbers keep a bare point, as in "11.", and no exponent is written for very
// large or very small values.
TEST(NumberFormatTest, GeneralFormIsFixedWithTwelveDigits) {
  EXPECT_EQ(FormatGeneralWord(11), "11.");
  EXPECT_EQ(FormatGeneralWord(2.5), "2.5");
  EXPECT_EQ(FormatGeneralWord(-9.575 + 10), "0.425");
  EXPECT_EQ(FormatGeneralWord(1e-7), "0.0000001");
  EXPECT_EQ(FormatGeneralWord(1e20), "100000000000000000000.");
  EXPECT_EQ(FormatGeneralWord(-0.0), "0.");
  EXPECT_EQ(FormatGeneralWord(0.1 + 0.2), "0.3");
  EXPECT_EQ(FormatGeneralWord(123456789.123456), "123456789.123");
}

// ---- Word operations

using namespace word_cases;

// What stands in a comment is not a word: X in "(X5)" is absent, and Value answers -9999.9999, as
// it does for an address without a number. An invalid expression gives 0 instead. Addresses match
// as a whole, so CR leaves C1 alone.
TEST_P(WordOperationTest, EditsTheLine) {
  EXPECT_EQ(GetParam().Operation(S(GetParam().Line)), S(GetParam().Expected));
}

// The Format of ChangeV holds two things. Its last two digits say when to change: 0 if equal to
// Old, 1 and 4 always, 2 if below, 3 if above; 5 rewrites the number's form and 7 changes nothing.
// The hundreds, if any, drop the point and fix the decimals. With 302, X5 is below 10, so 20 is
// written with three decimals as X20000. With 401, 0.03125 rounds to 0.0313 and becomes X00313,
// and 901 writes none, so 2.5 gives X3.
const TWordCase WordCases[] = {
    {"ValueWithBlank", Value("X"), "G00 X 12.5", "12.5"},
    {"ValueLowerCaseAddress", Value("x"), "G00 X 12.5", "12.5"},
    {"ValueAbsent", Value("Z"), "G00 X 12.5", "-9999.9999"},
    {"ValueExpression", Value("X"), "X10*2", "20"},
    {"ValueInvalidExpression", Value("X"), "X10**2", "0"},
    {"ValueNoNumber", Value("X"), "G01 X Y2", "-9999.9999"},
    {"ValueWholeAddress", Value("CR"), "G01 C7 CR5", "5"},
    {"ValueOnlyInComment", Value("X"), "G01 (X5)", "-9999.9999"},
    {"HasAddressOutsideComment", HasAddress("X"), "G00 (X) Y1", "False"},
    {"HasAddressLowerCase", HasAddress("y"), "G00 (X) Y1", "True"},
    {"HasAddressEmpty", HasAddress(""), "G00 X1", "False"},
    {"CommentExtracted", ExtractComment, "G01 X1 (CUT) Y2", "(CUT)"},
    {"CommentToEnd", ExtractComment, "G01 X1 (CUT Y2", "(CUT Y2"},
    {"CommentCloserFirst", ExtractComment, "G01 ) X1 (CUT", ""},
    {"StripComment", StripComment_S, "G01 X1 (CUT) Y2", "G01 X1  Y2"},
    {"StripSpaces", StripSpaces_S, "G01 X1 (A B) Y2", "G01X1(A B)Y2"},
    {"StripSpacesKeepsTabs", StripSpaces_S, "G01\tX1 Y2", "G01\tX1Y2"},
    {"AddSpaces", AddSpaces_S, "G01X10Y5(A B)", "G01 X10 Y5(A B)"},
    {"AddSpacesShortensRuns", AddSpaces_S, "G01   X10", "G01 X10"},
    {"AddSpacesLeadingPair", AddSpaces_S, "   G01X1", "  G01 X1"},
    {"RemoveSpaced", Remove("X"), "G01 X10 Y5", "G01 Y5"},
    {"RemoveUnspacedKeepsWordBefore", Remove("X"), "G01X10Y5", "G01Y5"},
    {"RemoveComment", Remove("("), "G01 X1 (CMT)", "G01 X1 "},
    {"RemoveAbsent", Remove("Z"), "G01 X1 (Z1)", "G01 X1 (Z1)"},
    {"RemoveKeepsComment", Remove("Y"), "G01 X1 Y2 (CMT)", "G01 X1 (CMT)"},
    {"RemoveTrimsBlanksNotTabs", Remove("G"), "\t G01 X1\t ", "\t X1\t"},
    {"RemoveTabbedWord", Remove("X"), "G01\tX1\tY2", "G01\tY2"},
    {"RemoveFirstWordKeepsIndentation", Remove("N"), "\tN30 M30", "\tM30"},
    {"RemoveFirstTabbedWord", Remove("N"), "N10\tG0\tX1.", "G0\tX1."},
    {"ReplaceValue", Replace("X", 3), "G01 X10.5 Y2", "G01 X3.0 Y2"},
    {"ReplaceValueInsertsNumber", Replace("X", 3), "G01 X Y2", "G01 X3.0 Y2"},
    {"ReplaceValueOnlyInComment", Replace("X", 3), "G01 Y2 (X1)", "G01 Y2 (X1)"},
    {"ReplaceValueSkipsComment", Replace("X", 3), "(X1) G01 X2", "(X1) G01 X3.0"},
    {"ReplaceValueWholeAddress", Replace("CR", 2), "G01 C1 CR5", "G01 C1 CR2.0"},
    {"ChangeVEqual", ChangeV("X", 10, 20, 0), "X10 Y5", "X20. Y5"},
    {"ChangeVNotEqual", ChangeV("X", 10, 20, 0), "X10.001 Y5", "X10.001 Y5"},
    {"ChangeVAlways", ChangeV("X", 10, 20, 1), "X7 Y5", "X20. Y5"},
    {"ChangeVImpliedDecimalsBelow", ChangeV("X", 10, 20, 302), "X5", "X20000"},
    {"ChangeVImpliedDecimalsNotBelow", ChangeV("X", 10, 20, 302), "X15", "X15"},
    {"ChangeVAbove", ChangeV("X", 10, 20, 3), "X15", "X20."},
    {"ChangeVReformat", ChangeV("X", 0, 0, 5), "X10.500", "X10.5"},
    {"ChangeVCommentStays", ChangeV("Y", 0, 3, 1), "(FIRST) X1 Y2", "(FIRST) X1 Y3."},
    {"ChangeVModeFourAlways", ChangeV("Y", 0, 3, 4), "(Y2) X1 Y1", "(Y2) X1 Y3."},
    {"ChangeVTwoDecimalsNegative", ChangeV("X", 0, -0.25, 201), "X1", "X-025"},
    {"ChangeVRoundsHalfAway", ChangeV("X", 0, 0.03125, 401), "X1", "X00313"},
    {"ChangeVZeroHasNoSign", ChangeV("X", 0, -0.00001, 401), "X1", "X00000"},
    {"ChangeVNoDecimals", ChangeV("X", 0, 2.5, 901), "X1", "X3"},
    {"ChangeVOtherModeNever", ChangeV("X", 10, 20, 7), "X10", "X10"},
    {"ChangeVTwoComments", ChangeV("X", 0, 3, 1), "(A) X1 (B)", "(A) X3. (B)"},
    {"Scale", Scale("X", 2), "X1.25 Y3", "X2.5 Y3"},
    {"ScaleByZeroKeepsComment", Scale("X", 0), "X1 (A)", "X1 (A)"},
    {"ScaleAbsentKeepsComment", Scale("Z", 2), "X1 (A)", "X1 (A)"},
    {"ScaleRoundsToFourDecimals", Scale("X", 1.0 / 3), "X1", "X0.3333"},
    {"ScaleWithComment", Scale("X", 2), "X1.5 (A)", "X3. (A)"},
    {"Offset", Offset("X", -1), "G01 X10 Y5", "G01 X9. Y5"},
    {"OffsetByZero", Offset("X", 0), "G01 X10 Y5", "G01 X10 Y5"},
    {"OffsetWithoutNoise", Offset("X", 10), "G01 X-9.575", "G01 X0.425"},
    {"OffsetWholeAddress", Offset("CR", 1), "G01 C1 CR5", "G01 C1 CR6."},
    {"OffsetTwoComments", Offset("X", 1), "X1 (A) (B)", "X2. (A) (B)"},
    {"RotateQuarter", Rotate(90), "G01 X10 Y0", "G01 X0.0 Y10.0"},
    {"RotateAppendsY", Rotate(90), "G01 X10", "G01 X0.0Y10.0"},
    {"RotateByZeroRewrites", Rotate(0), "G01 X10 Y2", "G01 X10.0 Y2.0"},
    {"RotateCommentOnly", Rotate(90), "(ONLY A COMMENT)", "(ONLY A COMMENT)"},
    {"RotateNoCoordinates", Rotate(90), "G04 P1 (CMT)", "G04 P1 (CMT)"},
    {"RotateArc", Rotate(90), "G02 X5 Y5 I-5 J5", "G02 X-5.0 Y5.0 I-5.0 J-5.0"},
    {"RotateSingleWord", Rotate(180), "X10", "X-10.0Y0.0"},
    {"RotateFarPointKeepsDistance", Rotate(90), "X300000 Y0", "X0.0 Y300000.0"},
    {"RotateArcCentreOnly", Rotate(90), "I5 J0", "I0.0 J5.0"},
    {"RotateLetterWithoutNumber", Rotate(90), "G01 X Y5", "G01 X Y5"},
};

INSTANTIATE_TEST_SUITE_P(Lines, WordOperationTest, testing::ValuesIn(WordCases),
                         test::CaseName());

// Reading a value accepts "10*2" as an expression, but Scale and Offset would have to write a
// number back, so they refuse it. An address with no number behind it is an error as well.
TEST(WordOperationErrorTest, ScaleAndOffsetNeedAPlainNumber) {
  EXPECT_THROW(Scale_S(S("X"), 2, S("X10*2")), EConvertError);
  EXPECT_THROW(Offset_S(S("X"), 2, S("X1.2.3")), EConvertError);
  EXPECT_THROW(Offset_S(S("X"), 2, S("G01 X Y1")), EConvertError);
}

// An error quotes a word of a line's worth whole; a longer one by its start, an ellipsis and
// its length, whatever the operation.
TEST(WordOperationErrorTest, AnErrorQuotesALongWordByItsStartAndLength) {
  // 7001 times two characters makes the 14002 quoted in the messages below.
  const String number = QStringLiteral("1.").repeated(7001);
  // "Z[#1" has 4 characters, 3000 times "+#1" adds 9000 and the bracket one more: 9005 in all.
  const String word = QStringLiteral("Z[#1") + QStringLiteral("+#1").repeated(3000) + u']';
  struct TCase {
    const char* Name;
    std::function<void()> Operation;
    String Quoted;
  };
  // A bad number is quoted without its address, a word with a parameter together with it, so the
  // 60 characters kept begin at the digits in one case and at Z in the other. The ellipsis is
  // added as a QChar because S() reads Latin-1, which has no such character.
  const TCase cases[] = {
      {"Offset", [&] { Offset_S(S("X"), 2, S("G1 X") + number + S(" Y1")); },
       S("'") + number.left(60) + QChar(0x2026) + S("' (14002 characters) is not a valid")},
      {"Scale", [&] { Scale_S(S("X"), 2, S("X") + number); },
       S("'") + number.left(60) + QChar(0x2026) + S("' (14002 characters)")},
      {"OffsetParameter", [&] { Offset_S(S("Z"), 2, S("G1 ") + word); },
       S("Cannot compute with ") + word.left(60) + QChar(0x2026) + S(" (9005 characters):")},
      {"ChangeVParameter", [&] { ChangeV_S(S("Z"), 0, 1, 1, word + S(" (DEEP)")); },
       word.left(60) + QChar(0x2026) + S(" (9005 characters)")},
      {"ShortWordWhole", [&] { Offset_S(S("X"), 2, S("X1.2.3")); },
       S("'1.2.3' is not a valid floating point value")},
  };
  for (const TCase& c : cases) {
    try {
      c.Operation();
      // Reached when the operation returns normally. Without it a case that raised nothing would
      // pass unnoticed.
      ADD_FAILURE() << c.Name << ": no error";
    } catch (const EConvertError& e) {
      EXPECT_TRUE(e.Message().contains(c.Quoted)) << c.Name << ": " << e.Message().toStdString();
      // 60 quoted characters and the wording around them fit in 200, so this fails if the long
      // word slips in whole anywhere else in the message.
      EXPECT_LT(e.Message().size(), 200) << c.Name;
    }
  }
}

}  // namespace
}  // namespace orv
