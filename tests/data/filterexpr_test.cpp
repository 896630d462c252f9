// Filter and constraint expressions over one record: name 'Bolt', qty 5, price 2.5, note Null,
// made 2024-03-01.

#include "platform/data/db.h"
#include "platform/data/filterexpr.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/scope_guard.h"
#include "tests/case_names.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Stands in for the record when an expression is evaluated. The lookup ignores case, so "Qty" and
// "QTY" both give 5, and 'part name' is a second name for the same text so that a name with a
// space can be tested. An unknown field throws instead of giving Null, so a mistyped field can't
// pass for an unknown result.
Variant RecordValue(const String& name) {
  const String n = name.toLower();
  if (n == "name" || n == "part name") return Variant(QStringLiteral("Bolt"));
  if (n == "qty") return Variant(5);
  if (n == "price") return Variant(2.5);
  if (n == "made") return Variant::FromDate(EncodeDate(2024, 3, 1));
  if (n == "note") return Variant::Null();
  throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

// "T" true, "F" false, "N" unknown (Null).
String Outcome(const String& text, TFilterSettings settings = {}) {
  const TDataExpression expression(text);
  // The evaluator asks for a field by its index in Names(), so the callback turns the index back
  // into a name before the lookup.
  const Variant v = expression.Evaluate(
      [&](int i) { return RecordValue(expression.Names()[size_t(i)]); }, settings);
  // Null has to be checked before AsBoolean, because unknown is a third outcome and not a kind of
  // false.
  if (VarIsNull(v)) return "N";
  return v.AsBoolean() ? "T" : "F";
}

struct TExprCase {
  const char* Name;
  const char* Text;
  const char* Expected;
};
ORV_CASE_PRINTS_ITS_NAME(TExprCase)

class FilterExpressionTest : public testing::TestWithParam<TExprCase> {};

TEST_P(FilterExpressionTest, Evaluates) {
  EXPECT_EQ(Outcome(QString::fromUtf8(GetParam().Text)), GetParam().Expected)
      << GetParam().Text;
}

// Some cases rest on worked values: 5 * 2.5 + 1 is 13.5, and 10 / 4 must give 2.5, not a whole
// number. An unknown operand leaves the result open only if the other side doesn't settle it:
// unknown or true is "T", unknown and false is "F". The texts with slashes need a month-first
// short date format in FormatSettings.
INSTANTIATE_TEST_SUITE_P(
    Texts, FilterExpressionTest,
    testing::Values(
        TExprCase{"Equal", "qty = 5", "T"},
        TExprCase{"NotEqual", "qty <> 5", "F"},
        TExprCase{"BangEqual", "qty != 4", "T"},
        TExprCase{"Ordering", "qty < 6 and qty <= 5 and qty > 4 and qty >= 5", "T"},
        TExprCase{"TextIsCaseSensitive", "name = 'bolt'", "F"},
        TExprCase{"QuotedQuote", "name <> 'it''s'", "T"},
        TExprCase{"Partial", "name = 'Bo*'", "T"},
        TExprCase{"PartialNotEqual", "name <> 'Bo*'", "F"},
        TExprCase{"Like", "name like 'B_l%'", "T"},
        TExprCase{"NotLike", "name not like '%x%'", "T"},
        TExprCase{"IsNull", "note is null and name is not null", "T"},
        TExprCase{"NullComparisonIsUnknown", "note = 'x'", "N"},
        TExprCase{"UnknownOrTrue", "note = 'x' or qty = 5", "T"},
        TExprCase{"UnknownAndFalse", "note = 'x' and qty = 4", "F"},
        TExprCase{"NotUnknown", "not (note = 'x')", "N"},
        TExprCase{"In", "qty in (1, 5, 9)", "T"},
        TExprCase{"NotIn", "name not in ('Nut', 'Washer')", "T"},
        TExprCase{"Arithmetic", "qty * price + 1 = 13.5", "T"},
        TExprCase{"Precedence", "2 + 3 * 4 = 14 and -qty = 0 - 5 and 10 / 4 = 2.5", "T"},
        TExprCase{"Brackets", "[part name] = 'Bolt' and \"Qty\" = 5", "T"},
        TExprCase{"DateAgainstText", "made > '02/28/2024'", "T"},
        TExprCase{"NumberAgainstText", "qty = '5'", "T"},
        TExprCase{"Booleans", "true and not false", "T"},
        TExprCase{"Exponent", "price = 25e-1", "T"},
        TExprCase{"Keywords are words", "not (name = 'orange')", "T"},
        TExprCase{"DateAgainstIsoText", "made >= '2024-03-01' and made < '2024-03-02'", "T"},
        TExprCase{"DateAfterIsoText", "made > '2024-03-01'", "F"},
        TExprCase{"IsoTextOnTheLeft", "'2024-02-29' < made", "T"},
        TExprCase{"IsoTextWithTime", "made < '2024-03-01 00:00:01' and made < '2024-03-01T12:00'",
                  "T"},
        TExprCase{"DateInIsoTexts", "made in ('2024-02-29', '2024-03-01')", "T"},
        TExprCase{"DateLiteral", "made = #2024-03-01#", "T"},
        TExprCase{"DateLiteralWithTime", "made >= #2024-03-01 10:30#", "F"},
        TExprCase{"DateLiteralInUserFormat", "made > #02/28/2024# and made < #3/2/2024#", "T"},
        TExprCase{"DateLiteralAgainstIsoText", "#2024-03-01# = '2024-03-01'", "T"}),
    test::CaseName());

TEST(FilterExpression, DatesInTheUsersOwnShortFormatStillCompare) {
  const TFormatSettings saved = FormatSettings;
  // FormatSettings is shared by the whole process, so the saved copy must go back on every way
  // out, or later tests would read dates day first.
  auto restore = ScopeExit([&] { FormatSettings = saved; });
  FormatSettings.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
  FormatSettings.DateSeparator = u'.';
  // Day first, this is 1 March; read month first it would be 3 January and the result would be
  // "F".
  EXPECT_EQ(Outcome("made = '01.03.2024' and made = #01.03.2024#"), "T");
  EXPECT_EQ(Outcome("made > '29.02.2024' and made = '2024-03-01'"), "T");
}

TEST(FilterExpression, ATextThatIsNoDateIsAConversionError) {
  EXPECT_THROW(Outcome("made = 'tomorrow'"), EVariantError);
  // The text has the ISO shape, but February 2024 ends on the 29th.
  EXPECT_THROW(Outcome("made = '2024-02-30'"), EVariantError);
}

TEST(FilterExpression, OptionsIgnoreCaseAndTurnOffPartialCompares) {
  // The first setting ignores case, the second turns off partial compares.
  EXPECT_EQ(Outcome("name = 'bolt'", {true, false}), "T");
  EXPECT_EQ(Outcome("name like 'b%'", {true, false}), "T");
  // With partial compares off, the asterisk is an ordinary character, so 'Bolt' no longer equals
  // 'Bo*'.
  EXPECT_EQ(Outcome("name = 'Bo*'", {false, true}), "F");
  EXPECT_EQ(Outcome("name = 'bo*'", {true, false}), "T");
}

TEST(FilterExpression, NamesEachFieldOnce) {
  const TDataExpression expression("qty > 1 and QTY < 9 or [name] = 'x'");
  // Spellings that differ only in case share one entry, which keeps the first spelling; entries
  // follow the order of first use, and brackets are not part of the name.
  ASSERT_EQ(expression.Names().size(), 2u);
  EXPECT_EQ(expression.Names()[0], "qty");
  EXPECT_EQ(expression.Names()[1], "name");
}

TEST(FilterExpression, MalformedTextSaysWhatAndWhere) {
  const struct {
    const char* Text;
    // Only a fragment of the message. Positions count from 1: "qty = " has six characters, so the
    // missing operand is at 7.
    const char* Message;
  } cases[] = {{"", "expression expected"},
               {"qty = ", "operand expected at position 7"},
               {"name = 'open", "unterminated text"},
               {"(qty = 5", "')' expected"},
               {"qty = 5 5", "operator expected at position 9"},
               {"qty is 5", "NULL expected"},
               {"qty in 5", "'(' expected"},
               {"qty = @", "unexpected '@'"},
               {"made = #2024-03-01", "unterminated date"},
               {"made = #2024-13-01#", "bad date '2024-13-01' at position 8"},
               {"made = ##", "bad date ''"},
               {"[name = 1", "unterminated name"}};
  for (const auto& c : cases) {
    try {
      TDataExpression expression(QString::fromUtf8(c.Text));
      // Reached only if the constructor accepts the text; the failure is not fatal, so the
      // remaining cases still run.
      ADD_FAILURE() << c.Text;
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1String(c.Message)))
          << c.Text << ": " << e.Message().toStdString();
    }
  }
  // Nesting that would exhaust the stack is refused.
  EXPECT_THROW(TDataExpression(String(5000, u'(') + "1" + String(5000, u')')),
               EDatabaseError);
  String chain = "qty = 1";
  // This chain has no parentheses, so counting open brackets alone would not refuse it.
  for (int i = 0; i < 5000; ++i) chain += " and qty = 1";
  // The braces matter: with parentheses the statement would declare a new variable called chain.
  EXPECT_THROW(TDataExpression{chain}, EDatabaseError);
}

TEST(FilterExpression, LikeBacktracksOverPercent) {
  // A first try with % empty matches "abc" and leaves "abd" over, so % must grow to "abc" before
  // "ab" and one more character reach the end.
  EXPECT_TRUE(MatchesLike(u"abcabd", u"%ab_", Qt::CaseSensitive));
  EXPECT_TRUE(MatchesLike(u"", u"%", Qt::CaseSensitive));
  // An underscore takes exactly one character, so this pattern needs three.
  EXPECT_FALSE(MatchesLike(u"ab", u"a_b", Qt::CaseSensitive));
  EXPECT_TRUE(MatchesLike(u"ABC", u"a%c", Qt::CaseInsensitive));
}

}  // namespace
