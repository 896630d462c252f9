// The grammars built into the program against what the parser makes of their texts.

#include "languages/basic/basic_grammar.inc"
#include "languages/basic/basic_grammar_table.inc"
#include "languages/parser/compiled_grammar.h"
#include "languages/parser/syntax_parser.h"
#include "languages/pascal/pascal_grammar.inc"
#include "languages/pascal/pascal_grammar_table.inc"
#include "tests/case_names.h"

#include <gtest/gtest.h>

#include <vector>

namespace orv {
namespace {

using namespace parser_detail;

// Checks that a grammar loaded from its prepared table equals the same grammar parsed from its
// text. Each case pairs a text with the function that makes its table, and two parsers are loaded,
// one from each. The rules are compared first and then the compiled sequences, whose indices are
// comparable because the counts are asserted beforehand. A second test edits a rule in one parser
// and shows that the change neither uses the old table nor leaks into it.
struct TBuiltInGrammar {
  const char* Name;
  const char* Text;
  TGrammarTable (*Table)();
};
ORV_CASE_PRINTS_ITS_NAME(TBuiltInGrammar)

class BuiltInGrammars : public testing::TestWithParam<TBuiltInGrammar> {};

// A sequence is a range inside its grammar. Copying it to a vector lets one comparison cover both
// the number of elements and their contents.
std::vector<TSyntaxElement> ElementsOf(const TCompiledGrammar& AGrammar, int ASequence) {
  const TSyntaxSequence& s = AGrammar.Sequences[ASequence];
  return {AGrammar.begin(s), AGrammar.end(s)};
}

TEST_P(BuiltInGrammars, TableEqualsTheCompiledText) {
  TatSyntaxParser fromText;
  fromText.SetGrammarText(QString::fromLatin1(GetParam().Text));
  TatSyntaxParser fromTable;
  fromTable.SetGrammarTable(GetParam().Table());

  EXPECT_EQ(fromTable.Grammar(), fromText.Grammar());
  const TNoTerminals& expected = fromText.NoTerminals();
  const TNoTerminals& actual = fromTable.NoTerminals();
  // Asserted, because the loop below indexes both lists with the expected count. The check for
  // more than zero keeps two empty grammars from passing as equal.
  ASSERT_EQ(actual.Count(), expected.Count());
  ASSERT_GT(actual.Count(), 0);
  for (int r = 0; r < expected.Count(); ++r) {
    SCOPED_TRACE(expected[r]->IdS().toStdString());
    EXPECT_EQ(actual[r]->IdS(), expected[r]->IdS());
    EXPECT_EQ(actual[r]->SyntaxText(), expected[r]->SyntaxText());
    EXPECT_EQ(actual[r]->Syntax(), expected[r]->Syntax());
    EXPECT_EQ(actual[r]->ReverseScanning(), expected[r]->ReverseScanning());
    EXPECT_TRUE(actual[r]->UnknownReferences().empty());
    // Looking up by name has to give the same index in both, so the table's name lookup is tested
    // as well as its order.
    EXPECT_EQ(actual.IndexOf(expected[r]->IdS()), expected.IndexOf(expected[r]->IdS()));
  }

  const auto text = expected.Compiled();
  const auto table = actual.Compiled();
  EXPECT_TRUE(text->Faults.empty());
  EXPECT_TRUE(table->Faults.empty());
  EXPECT_EQ(table->StartSequence, text->StartSequence);
  // The counts are asserted before each loop since they bound the indices used on both sides.
  ASSERT_EQ(table->RuleCount, text->RuleCount);
  for (int r = 0; r < text->RuleCount; ++r)
    EXPECT_EQ(table->RuleSequence[r], text->RuleSequence[r]) << "rule " << r;
  ASSERT_EQ(table->SequenceCount, text->SequenceCount);
  for (int s = 0; s < text->SequenceCount; ++s) {
    EXPECT_EQ(table->Sequences[s].TextLength, text->Sequences[s].TextLength) << "sequence " << s;
    EXPECT_EQ(ElementsOf(*table, s), ElementsOf(*text, s)) << "sequence " << s;
  }
}

// A rule changed after loading is compiled from its new syntax, not read from the table.
TEST_P(BuiltInGrammars, ChangedRulesLeaveTheTable) {
  TatSyntaxParser parser;
  parser.SetGrammarTable(GetParam().Table());
  const auto table = parser.NoTerminals().Compiled();
  // The first rule now accepts just this literal, so the input is correct only if the new syntax
  // is the one in use.
  parser.NoTerminals()[0]->SetSyntax(QStringLiteral("\"?!?\""));
  parser.SetInputText(QStringLiteral("?!?"));
  EXPECT_NE(parser.NoTerminals().Compiled(), table);
  EXPECT_EQ(parser.CheckLanguage().Result, srCorrect);
  // The table itself is untouched: a parser loading it again parses the language.
  TatSyntaxParser again;
  again.SetGrammarTable(GetParam().Table());
  again.SetInputText(QStringLiteral("?!?"));
  // The same input is refused by the unchanged language, which also shows that the success above
  // came from the edit.
  EXPECT_NE(again.CheckLanguage().Result, srCorrect);
}

INSTANTIATE_TEST_SUITE_P(Parser, BuiltInGrammars,
                         testing::Values(TBuiltInGrammar{"Pascal", PascalGrammarText,
                                                         &PascalGrammarTable},
                                         TBuiltInGrammar{"Basic", BasicGrammarText,
                                                         &BasicGrammarTable}),
                         test::CaseName());

}  // namespace
}  // namespace orv
