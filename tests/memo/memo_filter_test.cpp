// Filter expressions: comparisons of numbers, dates and texts, combinations, negation and
// wildcards, the locale's separators, date and time reading, and the expression search that
// feeds the matcher one token at a time.

#include "source/memo/memo_filter.h"
#include "tests/case_names.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "tests/memo/memo_test_support.h"

namespace orv {
namespace {

using namespace memotest;

// Tests the filter matcher in steps: a table of pattern and value pairs, then number and date
// reading under chosen locales, then long and repeated matching, and last the memo's search, count
// and replace commands. The table and the date tests pass their own format settings, starting from
// this day, month, year form, so results do not hang on the machine's locale. In the memo tests
// the expression is put to one token of a line at a time, not to the line as a whole.
TFormatSettings DayMonthYear() {
  TFormatSettings s = TFormatSettings::Default();
  s.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
  s.DateSeparator = u'/';
  s.TimeSeparator = u':';
  return s;
}

TFormatSettings DecimalComma() {
  TFormatSettings s = DayMonthYear();
  s.DecimalSeparator = u',';
  s.ThousandSeparator = u'.';
  return s;
}

struct TFilterCase {
  const char* Name;
  const char* Pattern;
  const char* Value;
  bool Matches;
};
ORV_CASE_PRINTS_ITS_NAME(TFilterCase)

class FilterExpression : public ::testing::TestWithParam<TFilterCase> {};

// A comparison that fails is tried once more as plain text, so >5 refuses 3 but takes a value that
// reads ">5" itself. With & both sides must hold and with ^ one is enough; two comparisons with
// nothing between them also need only one, so ">5 <1" takes 9.
TEST_P(FilterExpression, MatchesAsExpected) {
  const TFilterCase& c = GetParam();
  const TFormatSettings settings = DayMonthYear();
  EXPECT_EQ(MatchExpression(QString::fromUtf8(c.Pattern), QString::fromUtf8(c.Value), settings),
            c.Matches)
      << c.Pattern << " against " << c.Value;
}

// Two numbers compare by value, so 10 is above 9, and two dates by day. Otherwise the texts are
// compared: 31/13/2020 is no date, and as text its "3" sorts after the "0" of 01/02/2020, so it is
// not below it. An unquoted operand ends at a blank. ">01/02/2020 10:00" therefore compares with
// the date alone, and 09:00 on that day is above it.
const TFilterCase FilterCases[] = {
    {"AtLeastTenTakesTen", ">=10", "10", true},
    {"AtLeastTenTakesTwelveAndAHalf", ">=10", "12.5", true},
    {"AtLeastTenRefusesNine", ">=10", "9", false},
    {"AboveTenRefusesTen", ">10", "10", false},
    {"NumbersCompareAsNumbers", ">9", "10", true},
    {"BelowFiveTakesMinusOne", "<5", "-1", true},
    {"AtMostFiveTakesFive", "<=5", "5", true},
    {"BlanksAfterTheOperator", ">   3", "4", true},
    {"ExponentsAreNumbers", ">1e2", "101", true},
    {"DateBeforeTheFirstOfFebruary", "<01/02/2020", "31/01/2020", true},
    {"DateOnTheSecondOfFebruary", "<01/02/2020", "02/02/2020", false},
    {"ImpossibleMonthComparesAsText", "<01/02/2020", "31/13/2020", false},
    {"OperandEndsAtTheBlankBeforeItsTime", ">01/02/2020 10:00", "01/02/2020 09:00", true},
    {"TextAboveAbc", ">abc", "abd", true},
    {"TextBelowAbc", ">abc", "abb", false},
    {"TextBelowXyz", "<xyz", "abc", true},
    {"QuotedOperand", ">\"a b\"", "a c", true},
    {"StarBetween", "a*c", "ac", true},
    {"StarOverOne", "a*c", "abc", true},
    {"StarOverMany", "a*c", "abbbc", true},
    {"StarNeedsTheEnd", "a*c", "abcd", false},
    {"QuestionMarkOverOne", "a?c", "abc", true},
    {"QuestionMarkNeedsOne", "a?c", "ac", false},
    {"StarTakesAnything", "*", "anything", true},
    {"StarTakesNothing", "*", "", true},
    {"EmptyPatternEmptyValue", "", "", true},
    {"EmptyPatternRefusesText", "", "a", false},
    {"PlainTextIsExact", "abc", "abc", true},
    {"PlainTextIsCaseSensitive", "abc", "ABC", false},
    {"NegatedWildcardTakesOthers", "!a*", "b", true},
    {"NegatedWildcardRefusesItsOwn", "!a*", "abc", false},
    {"BothBoundsInside", ">1 & <5", "3", true},
    {"BothBoundsOutside", ">1 & <5", "7", false},
    {"EitherBoundBelow", ">5 ^ <1", "0", true},
    {"EitherBoundAbove", ">5 ^ <1", "9", true},
    {"EitherBoundInside", ">5 ^ <1", "3", false},
    {"FailedComparisonIsMatchedLiterally", ">5", "3", false},
    {"LiteralComparisonText", ">5", ">5", true},
    {"BothBoundsWithoutCombinerTakeEither", ">5 <1", "9", true},
    {"QuotesInAWildcardAreSkipped", "\"a\"*", "abc", true},
};

// Googletest needs generated names to be unique and made of letters, digits and underscores, so a
// new row's Name has to keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, FilterExpression, ::testing::ValuesIn(FilterCases),
                         test::CaseName());

// The point only groups thousands here and is dropped, and the comma becomes the decimal point.
// Values without a fraction still compare as numbers.
TEST(FilterExpressionLocale, DecimalCommaReadsOneAndAHalf) {
  const TFormatSettings comma = DecimalComma();
  EXPECT_EQ(NormalizeNumberText("1.234,5", comma), "1234.5");
  EXPECT_TRUE(MatchExpression(">1,5", "1,6", comma));
  EXPECT_FALSE(MatchExpression(">1,5", "1,4", comma));
  EXPECT_TRUE(MatchExpression(">1,5", "2", comma));
}

TEST(FilterExpressionLocale, CaseInsensitiveUpperCasesBoth) {
  const TFormatSettings settings = DayMonthYear();
  EXPECT_TRUE(MatchFilterExpression("ABC", "abc", false, settings));
  EXPECT_FALSE(MatchFilterExpression("ABC", "abc", true, settings));
  // Upper-casing has to cover letters outside ASCII as well, or the small é would not meet the
  // capital one.
  EXPECT_TRUE(MatchFilterExpression(QString::fromUtf8("é*"), QString::fromUtf8("ÉTÉ"), false,
                                    settings));
}

// Both the order of the fields and the sign between them come from the settings, so the same day
// has to be written differently once they change.
TEST(FilterExpressionDates, FieldsFollowTheShortDateFormat) {
  TDateTime v = 0;
  TFormatSettings settings = DayMonthYear();
  ASSERT_TRUE(ParseDateTimeText("31/01/2020", v, settings));
  EXPECT_EQ(v, EncodeDate(2020, 1, 31));
  settings.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
  settings.DateSeparator = u'-';
  ASSERT_TRUE(ParseDateTimeText("2020-01-31", v, settings));
  EXPECT_EQ(v, EncodeDate(2020, 1, 31));
  EXPECT_FALSE(ParseDateTimeText("31/01/2020", v, settings)) << "another separator";
}

TEST(FilterExpressionDates, MalformedAndImpossibleDatesAndTimes) {
  const TFormatSettings settings = DayMonthYear();
  TDateTime v = 0;
  // A date needs all three fields and must exist in the calendar, which rules out 31 February. A
  // time needs at least hours and minutes, with hours up to 23, minutes up to 59 and seconds up to
  // 60.
  const char* refused[] = {"31/13/2020", "32/01/2020", "31/02/2020", "01/02", "a/02/2020",
                           "01/02/2020 12", "01/02/2020 24:00", "01/02/2020 10:60",
                           "01/02/2020 10:15:61", "01/02/2020 x:10", "", "//"};
  for (const char* text : refused) EXPECT_FALSE(ParseDateTimeText(text, v, settings)) << text;

  ASSERT_TRUE(ParseDateTimeText("01/02/2020 12:30", v, settings));
  // The time is a fraction of a day: 12:30 is 750 of 1440 minutes.
  EXPECT_DOUBLE_EQ(v, EncodeDate(2020, 2, 1) + (12 * 60 + 30) / 1440.0);
  ASSERT_TRUE(ParseDateTimeText("01/02/2020 10:15:60", v, settings)) << "a leap second";
  // Second 60 runs over into the next minute, so 10:15:60 equals 10:16:00, or 36960 of 86400
  // seconds.
  EXPECT_DOUBLE_EQ(v, EncodeDate(2020, 2, 1) + (10 * 3600 + 16 * 60) / 86400.0);
  ASSERT_TRUE(ParseDateTimeText(" 01/02/2020  ", v, settings)) << "the rest is trimmed";
}

TEST(FilterExpressionDates, ADateIsNotANumber) {
  TFormatSettings settings = DayMonthYear();
  settings.DateSeparator = u'.';
  settings.ShortDateFormat = QStringLiteral("d.m.yyyy");
  // "1.2.2020" reads as a date, so it compares with another date, not as a number.
  EXPECT_TRUE(MatchExpression(">1.2.2020", "2.2.2020", settings));
  // As text "31.1.2020" would sort above "1.2.2020"; only as dates is 31 January below 1 February.
  EXPECT_FALSE(MatchExpression(">1.2.2020", "31.1.2020", settings));
}

// Stars against a long value: memoised, so this is quick rather than exponential.
TEST(FilterExpression, ManyStarsStayPolynomial) {
  const String value(400, u'a');
  // Sixty stars can share out 400 letters in a vast number of ways, and the closing "b" fails
  // every one, so the matcher cannot stop early at a lucky split.
  const String pattern = QStringLiteral("*a").repeated(60) + QStringLiteral("b");
  EXPECT_FALSE(MatchExpression(pattern, value));
  EXPECT_TRUE(MatchExpression(QStringLiteral("*a").repeated(60), value));
}

// A prepared expression answers for value after value as a fresh match would, whatever the
// values before it left in its tables.
TEST(FilterExpression, APreparedExpressionMatchesManyValues) {
  const TFormatSettings settings = DayMonthYear();
  const char* patterns[] = {">=10", "a*c", "!a*", ">1 & <5", "<01/02/2020", "*?b*", "X1?"};
  // The longest value comes first and an empty one soon after, so tables filled for one length are
  // used again for another, and an entry left over would change an answer.
  const char* values[] = {"abbbbbbbbbbbbc", "3", "", "x", "12.5", "ac", "31/01/2020", "AC",
                          "abc", "x1", "X12", "7"};
  for (bool caseSensitive : {true, false}) {
    for (const char* pattern : patterns) {
      // One object serves the whole row of values, while the expected answer comes from a new
      // match each time.
      TMemoFilterExpression prepared(pattern, caseSensitive, settings);
      for (const char* value : values)
        EXPECT_EQ(prepared.Matches(value),
                  MatchFilterExpression(pattern, value, caseSensitive, settings))
            << pattern << " against " << value;
    }
  }
  TMemoFilterExpression upper("x1?", false, settings);
  EXPECT_TRUE(upper.Matches("X12"));
  // The question mark stands for exactly one character, so "X123" is one too long.
  EXPECT_FALSE(upper.Matches("X123"));
}

using MemoExpressionSearch = MemoTest;

TEST_F(MemoExpressionSearch, FindsTheFirstTokenThatSatisfiesTheExpression) {
  SetText({"G01 X12 Y7", "3 250 4"});
  Caret(0, 1);
  EXPECT_EQ(M.FindText(">100", TFindOptionsEx{freDown | freExpression}), 14);
  EXPECT_EQ(M.CurX(), 2);
  EXPECT_EQ(M.Selection(), "250") << "the token's length, not the expression's";

  Caret(0, 0);
  EXPECT_EQ(M.FindText("Y?", TFindOptionsEx{freDown | freExpression | freMatchCase}), 8);
  EXPECT_EQ(M.Selection(), "Y7");
  // A hit moves the caret, so it is put back before the next search. That one finds nothing,
  // because the case differs.
  Caret(0, 0);
  EXPECT_EQ(M.FindText("y?", TFindOptionsEx{freDown | freExpression | freMatchCase}), -1);
  EXPECT_EQ(M.FindText("y?", TFindOptionsEx{freDown | freExpression}), 8);
}

TEST_F(MemoExpressionSearch, CountsLinesWithAMatchingToken) {
  SetText({"a 5", "b 50", "c 500", "d"});
  TFoundTexts found;
  M.OnTextFound = Bind<&TFoundTexts::Hit>(&found);
  EXPECT_EQ(M.FindTextCount(">=50 & <=500", TFindOptionsEx{freDown | freExpression}), 2);
  EXPECT_EQ(found.Found, QStringList({"3,2", "3,3"}));
}

// The replacement takes the place of the whole token, whatever its length, and a single Undo
// restores both lines.
TEST_F(MemoExpressionSearch, ReplaceAllTakesEachMatchedTokenInOneStep) {
  SetText({"5 50 12", "500 7"});
  EXPECT_EQ(M.FindAndReplace(">=50", "X", TFindOptionsEx{freDown | freExpression | freReplaceAll}),
            2);
  EXPECT_EQ(Text(), QStringList({"5 X 12", "X 7"}));
  M.Undo();
  EXPECT_EQ(Text(), QStringList({"5 50 12", "500 7"}));
}

}  // namespace
}  // namespace orv
