// The front ends read the tokens of the parse tree in place, with the remark openers noted once:
// every token must read as the general reading (PlainToken, TokenText, StrTokenView) reads it,
// remarks inside it taken out, strings and names that merely hold an opener's letters kept.

#include "languages/frontend/frontend_script.h"
#include "languages/parser/parse_tree.h"
#include "tests/case_names.h"
#include "tests/languages/syntax_parser_setup.h"

#include <gtest/gtest.h>

#include <vector>

namespace orv {
namespace {

struct TTokenCase {
  const char* Name;
  bool Basic;
  const char16_t* Text;
};
ORV_CASE_PRINTS_ITS_NAME(TTokenCase)

class TokenReading : public testing::TestWithParam<TTokenCase> {};

std::vector<const TNoTerminalNode*> AllNodes(const TNoTerminalNode* ARoot) {
  std::vector<const TNoTerminalNode*> nodes{ARoot};
  for (size_t i = 0; i < nodes.size(); ++i)
    for (const TNoTerminalNode* child : nodes[i]->Nodes()) nodes.push_back(child);
  return nodes;
}

TEST_P(TokenReading, ReadsAsTheGeneralReading) {
  TatSyntaxParser parser;
  if (GetParam().Basic)
    test::SetUpBasicParser(parser);
  else
    test::SetUpPascalParser(parser);
  parser.SetInputText(QString::fromUtf16(GetParam().Text));
  ASSERT_EQ(parser.CheckLanguage().Result, srCorrect);
  TTokenReader noted;
  noted.Note(parser);
  const TTokenReader unnoted;
  for (const TNoTerminalNode* node : AllNodes(parser.Node())) {
    const String expected = TokenText(node);
    QStringView general;
    const bool generalPlain = PlainToken(node, general);
    const TTokenReader* readers[] = {&noted, &unnoted};
    for (const TTokenReader* reader : readers) {
      QStringView token;
      // In place or not, the text is TokenText's; in place at least wherever PlainToken is.
      if (reader->Plain(node, token))
        EXPECT_EQ(token.toString(), expected) << "node " << node->NoTerminalIndex();
      else
        EXPECT_FALSE(generalPlain) << "node " << node->NoTerminalIndex();
      EXPECT_EQ(reader->Str(node).toString(), node->StrTokenView().toString())
          << "node " << node->NoTerminalIndex();
    }
  }
}

const TTokenCase kTokenCases[] = {
    {"PascalRemarksInsideOperators", false,
     u"begin\r\n  x := a {c} + b (* d *) - c // e\r\n  ;\r\n  y := a/b//c\r\n;\r\nend."},
    {"PascalOpenersInStrings", false,
     u"begin\r\n  x := 'a{b}(*c*)//' + 'd' + '\u212A{';\r\nend."},
    {"PascalRemarkRightAfterName", false, u"begin\r\n  x{r} := y(*s*);\r\nend."},
    {"PascalControlCharacters", false, u"begin\r\n\tx\t:=\t1\x01;\r\nend."},
    {"BasicRemInsideNames", true, u"Dim Premium, Rem1\r\nPremium = Rem1 REM note\r\n"},
    {"BasicRemarkAfterColon", true, u"x = 1: REM y\r\nx = 2 'z\r\n"},
    {"BasicHashRemark", true, u"x = 2 # note\r\n"},
    {"BasicOpenersInStrings", true, u"x = \"REM \" & \"'\" & \"#\" ' c\r\n"},
    {"BasicOperatorWords", true, u"x = a Mod b Or c rem 2\r\n"},
};

INSTANTIATE_TEST_SUITE_P(FrontEnd, TokenReading, testing::ValuesIn(kTokenCases),
                         test::CaseName());

}  // namespace
}  // namespace orv
