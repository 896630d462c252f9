// The grammar-driven parser: meta-elements, results, error positions, grammar faults, remarks,
// the parse tree and its walk, and the Pascal and Basic grammars on real scripts.

#include "languages/parser/syntax_parser.h"
#include "platform/rtl/exceptions.h"
#include "tests/case_names.h"
#include "tests/languages/syntax_parser_setup.h"
#include "tools/build_paths.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cctype>
#include <pthread.h>
#include <cstring>
#include <ostream>
#include <string>

namespace orv {
namespace {

using test::Lines;

// Loads a grammar written with "\n" between rules.
void LoadGrammar(TatSyntaxParser& p, const char* AGrammar) {
  p.SetGrammarText(QString::fromUtf8(AGrammar));
}

const char* Name(TSyntaxResult r) {
  switch (r) {
    case srNotDefined: return "srNotDefined";
    case srCorrect: return "srCorrect";
    case srIncomplete: return "srIncomplete";
    case srOverFlow: return "srOverFlow";
    case srIncorrect: return "srIncorrect";
  }
  return "?";
}

// ---------------------------------------------------------------------------------------------
// Meta-elements

struct TElementCase {
  const char* What;
  const char* Grammar;
  const char* Input;   // the input as it stands, no line ends added
  TSyntaxResult Result;
  int MaxInputPos;     // -1: not checked
};

// Listings and failures show a case by its words, not its bytes; the words alone may repeat.
std::string CaseNameOf(const TElementCase& ACase) { return ACase.What; }
ORV_CASE_PRINTS_ITS_NAME(TElementCase)

class SyntaxElements : public testing::TestWithParam<TElementCase> {};

TEST_P(SyntaxElements, MatchesAsSpecified) {
  const TElementCase& c = GetParam();
  TatSyntaxParser p;
  LoadGrammar(p, c.Grammar);
  p.SetCustomLexemes(1, QStringLiteral("+-*"));
  p.SetInputText(QString::fromUtf8(c.Input));
  const TParsingResults r = p.CheckLanguage();
  EXPECT_STREQ(Name(r.Result), Name(c.Result)) << c.What;
  if (c.MaxInputPos >= 0) {
    EXPECT_EQ(r.MaxInputPos, c.MaxInputPos) << c.What;
  }
}

const TElementCase kElementCases[] = {
    {"empty grammar, empty input", "", "", srCorrect, -1},
    {"empty grammar, some input", "", "x", srOverFlow, -1},
    {"literal in any case", "<r>:begin", "BeGiN", srCorrect, -1},
    {"literal mismatch points at the character", "<r>:begin", "begxn", srIncorrect, 4},
    {"input left over", "<r>:ab", "abc", srOverFlow, 3},
    {"keyword, blanks and a rule", "<r>:uses <id>\n<id>:@[(@)]", "USES  foo", srCorrect, -1},
    {"blanks may match nothing", "<r>:uses <id>\n<id>:@[(@)]", "usesfoo", srCorrect, -1},
    {"letters and underscore", "<r>:@@@", "a_Z", srCorrect, -1},
    {"letter refuses a digit", "<r>:@@@", "a1b", srIncorrect, 2},
    {"letter refuses other letters by default", "<r>:@", "é", srIncorrect, 1},
    {"digits", "<r>:(#)", "0123", srCorrect, -1},
    {"string with doubled delimiter", "<r>:$", "'it''s'", srCorrect, -1},
    {"unterminated string", "<r>:$", "'abc", srIncomplete, -1},
    {"string needs its delimiter", "<r>:$", "abc", srIncorrect, 1},
    {"word end: blank", "<r>:do~x", "do x", srCorrect, -1},
    {"word end: ( is not consumed", "<r>:do~\"(\"", "do(", srCorrect, -1},
    {"word end: ; is not consumed", "<r>:do~;", "do;", srCorrect, -1},
    {"word end refuses a letter", "<r>:do~x", "dox", srIncorrect, 3},
    {"any character", "<r>:a%c", "a?c", srCorrect, -1},
    {"blanks", "<r>:a b", "a  \r\n b", srCorrect, -1},
    {"line break", "<r>:a \\b", "a \r\n b", srCorrect, -1},
    {"line break needed", "<r>:a \\b", "a  b", srIncorrect, -1},
    {"line break needs a blank", "<r>:a \\b", "ab", srIncorrect, -1},
    {"blanks on one line", "<r>:a ^b", "a  b", srCorrect, -1},
    {"blanks on one line refuse a line break", "<r>:a ^b", "a\r\nb", srIncorrect, -1},
    {"blanks on one line need one", "<r>:a ^b", "ab", srIncorrect, -1},
    {"optional absent", "<r>:a[b]c", "ac", srCorrect, -1},
    {"optional present", "<r>:a[b]c", "abc", srCorrect, -1},
    {"repetition", "<r>:a(b)c", "abbbc", srCorrect, -1},
    {"repetition needs one", "<r>:a(b)c", "ac", srIncorrect, 2},
    {"first alternative wins", "<r>:{a|ab}b", "ab", srCorrect, -1},
    {"no longest match", "<r>:{a|ab}", "ab", srOverFlow, -1},
    {"alternatives nest", "<r>:{x|{y|z}w}", "zw", srCorrect, -1},
    {"quoted literal keeps meta-characters", "<r>:\"[(<@>)]|~\"", "[(<@>)]|~", srCorrect, -1},
    {"quoted literal in any case", "<r>:\"end if\"", "END IF", srCorrect, -1},
    {"rule names in any case", "<r>:<X>y\n<x>:q", "qy", srCorrect, -1},
    {"rule with empty syntax", "<r>:a<e>b\n<e>:", "ab", srCorrect, -1},
    {"custom lexeme", "<r>:(&1)", "+-*", srCorrect, -1},
    {"custom lexeme ends the repetition", "<r>:(&1)", "+/", srOverFlow, 2},
    {"farthest failure wins", "<r>:{abcd|ax}", "abcx", srIncorrect, 4},
    {"remark between characters", "<r>:abc", "a{x}bc", srCorrect, -1},
    {"remark at the start", "<r>:abc", "{x}abc", srCorrect, -1},
    {"remarks one after another", "<r>:abc", "a{x}{y}bc", srCorrect, -1},
    {"no nested remarks", "<r>:abc", "ab{c{d}c", srCorrect, -1},
    {"remark inside a string literal is text", "<r>:$", "'{x}'", srCorrect, -1},
    {"remark without end", "<r>:ab", "ab{x", srCorrect, -1},
};

INSTANTIATE_TEST_SUITE_P(Parser, SyntaxElements, testing::ValuesIn(kElementCases),
                         test::CaseName(test::cnNumbered));

// With whole-word literals a word of the grammar (two letters or more) is not the start of a
// longer word of the input; a single letter may run on (an exponent's "e", a hex digit).
class WholeWordLiterals : public testing::TestWithParam<TElementCase> {};

TEST_P(WholeWordLiterals, MatchAsSpecified) {
  const TElementCase& c = GetParam();
  TatSyntaxParser p;
  LoadGrammar(p, c.Grammar);
  p.SetWholeWordLiterals(true);
  p.SetInputText(QString::fromUtf8(c.Input));
  const TParsingResults r = p.CheckLanguage();
  EXPECT_STREQ(Name(r.Result), Name(c.Result)) << c.What;
  if (c.MaxInputPos >= 0) {
    EXPECT_EQ(r.MaxInputPos, c.MaxInputPos) << c.What;
  }
}

const TElementCase kWholeWordCases[] = {
    {"word before a blank", "<r>:else x", "else x", srCorrect, -1},
    {"word at the end of the input", "<r>:end", "END", srCorrect, -1},
    {"word before punctuation", "<r>:do\"(\"", "do(", srCorrect, -1},
    {"word is not the start of a longer word", "<r>:{else|elseif} x", "elseif x", srCorrect, -1},
    {"word refuses a letter after it", "<r>:else x", "elsex", srIncorrect, 4},
    {"word refuses a digit after it", "<r>:to(#)", "to10", srIncorrect, 2},
    {"word refuses an underscore after it", "<r>:next", "next_", srIncorrect, 4},
    {"quoted words too", "<r>:\"end if\"", "end iffy", srIncorrect, 6},
    {"a single letter runs on", "<r>:(#)e(#)", "1e5", srCorrect, -1},
    {"letters split by a group are no word", "<r>:0x({#|a|b|c|d|e|f})", "0xff", srCorrect, -1},
};

INSTANTIATE_TEST_SUITE_P(Parser, WholeWordLiterals, testing::ValuesIn(kWholeWordCases),
                         test::CaseName(test::cnNumbered));

TEST(SyntaxParser, LiteralsRunIntoWhatFollowsByDefault) {
  TatSyntaxParser p;
  LoadGrammar(p, "<r>:else x");
  p.SetInputText(QStringLiteral("elsex"));
  EXPECT_EQ(p.CheckLanguage().Result, srCorrect);
}

TEST(SyntaxParser, UnicodeLettersWhenAllowed) {
  TatSyntaxParser p;
  LoadGrammar(p, "<r>:(@)");
  p.SetAllowUnicodeIds(true);
  p.SetInputText(QStringLiteral("héllo"));
  EXPECT_EQ(p.CheckLanguage().Result, srCorrect);
}

TEST(SyntaxParser, AcceptCharacterAsksTheRule) {
  TatSyntaxParser p;
  LoadGrammar(p, "<r>:(<v>)\n<v>:&");
  std::vector<int> asked;
  p.NoTerminals()[1]->SetOnAcceptCharacter([&](TNoTerminalNode* node, int pos) {
    EXPECT_EQ(node->NoTerminalIndex(), 1);
    asked.push_back(pos);
    return QStringLiteral("aeiou").contains(node->atSyntaxParser()->Input()[pos - 1]);
  });
  p.SetInputText(QStringLiteral("aeb"));
  const TParsingResults r = p.CheckLanguage();
  EXPECT_EQ(r.Result, srOverFlow);
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(p.Node()->Count(), 2);
  // A rule without the handler refuses.
  p.NoTerminals()[1]->SetOnAcceptCharacter(nullptr);
  EXPECT_EQ(p.CheckLanguage().Result, srIncorrect);
}

TEST(SyntaxParser, SuggestionWhereTheInputEnds) {
  TatSyntaxParser p;
  LoadGrammar(p, "<r>:begin");
  p.SetInputText(QStringLiteral("beg"));
  TParsingResults r = p.CheckLanguage();
  EXPECT_EQ(r.Result, srIncomplete);
  EXPECT_EQ(r.Suggestion, QChar(u'i'));

  // Two alternatives that expect different characters leave no suggestion.
  LoadGrammar(p, "<r>:{begin|bex}");
  p.SetInputText(QStringLiteral("be"));
  r = p.CheckLanguage();
  EXPECT_EQ(r.Result, srIncomplete);
  EXPECT_EQ(r.Suggestion, QChar());
}

TEST(SyntaxParser, FailedOptionalLeavesNoNodes) {
  TatSyntaxParser p;
  LoadGrammar(p, "<r>:[<x>z]<x>y\n<x>:x");
  int newNodes = 0;
  std::vector<int> refused;
  p.SetOnNewNode([&](TNoTerminalNode*) { ++newNodes; });
  p.SetOnRefuseNode([&](TNoTerminalNode* n) { refused.push_back(n->InputInitialPos()); });
  p.SetInputText(QStringLiteral("xy"));
  EXPECT_EQ(p.CheckLanguage().Result, srCorrect);
  EXPECT_EQ(newNodes, 2);
  EXPECT_EQ(refused, std::vector<int>{1});
  ASSERT_EQ(p.Node()->Count(), 1);
  EXPECT_EQ(p.Node()->GetItem(0)->InputToken(), QStringLiteral("x"));
}

TEST(SyntaxParser, EmptyMatchStillMakesANode) {
  TatSyntaxParser p;
  LoadGrammar(p, "<r>:a<e>b\n<e>:[z]");
  std::vector<int> scanned;
  p.NoTerminals()[1]->AssignNodeScanningEvents(
      [&](TNoTerminalNode* n) { scanned.push_back(n->InputInitialPos()); },
      [&](TNoTerminalNode* n) { scanned.push_back(n->InputFinalPos()); });
  p.SetInputText(QStringLiteral("ab"));
  ASSERT_EQ(p.CheckLanguage().Result, srCorrect);
  ASSERT_EQ(p.Node()->Count(), 1);
  const TNoTerminalNode* e = p.Node()->GetItem(0);
  EXPECT_EQ(e->InputInitialPos(), 2);
  EXPECT_EQ(e->InputFinalPos(), 1);
  EXPECT_EQ(e->InputToken(), String());
  p.ScanSyntaxTree();
  EXPECT_EQ(scanned, (std::vector<int>{2, 1}));
}

TEST(SyntaxParser, TargetPosAcceptsConstructsCutThere) {
  TatSyntaxParser p;
  LoadGrammar(p, "<r>:begin (<s> )end\n<s>:x;");
  p.SetInputText(QStringLiteral("begin x; x; end"));
  p.SetTargetPos(10);  // just after the second x
  const TParsingResults r = p.CheckLanguage();
  EXPECT_EQ(r.Result, srIncomplete);
  ASSERT_EQ(p.Node()->Count(), 2);
  EXPECT_EQ(p.Node()->GetItem(1)->InputToken(), QStringLiteral("x"));
  p.SetTargetPos(0);
  EXPECT_EQ(p.CheckLanguage().Result, srCorrect);
  EXPECT_EQ(p.Node()->Count(), 2);
}

TEST(SyntaxParser, CheckExpressionKeepsTheTree) {
  TatSyntaxParser p;
  LoadGrammar(p, "<r>:(<w>)\n<w>:@");
  p.SetInputText(QStringLiteral("ab"));
  ASSERT_EQ(p.CheckLanguage().Result, srCorrect);
  const TNoTerminalNode* root = p.Node();
  p.SetInputText(QStringLiteral("a1"));
  const TParsingResults r = p.CheckExpression();
  EXPECT_EQ(r.Result, srOverFlow);
  EXPECT_EQ(r.MaxInputPos, 2);
  EXPECT_EQ(p.Node(), root);
  EXPECT_EQ(p.Node()->Count(), 2);
}

TEST(SyntaxParser, RepetitionEndsOnABodyThatReadsNothing) {
  TatSyntaxParser p;
  LoadGrammar(p, "<r>:([a])b");
  p.SetInputText(QStringLiteral("aab"));
  EXPECT_EQ(p.CheckLanguage().Result, srCorrect);
}

TEST(SyntaxParser, EffortCountsInterpretations) {
  TatSyntaxParser p;
  LoadGrammar(p, "<r>:a[b]\"c\"");
  p.SetInputText(QStringLiteral("ac"));
  EXPECT_EQ(p.CheckLanguage().Result, srCorrect);
  EXPECT_EQ(p.Effort(), 3);  // the rule, the optional group, the quoted literal
}

// ---------------------------------------------------------------------------------------------
// Grammar loading and faults

TEST(SyntaxParser, LoadsRulesFromTheGrammarText) {
  TatSyntaxParser p;
  LoadGrammar(p, "<program>: <Stmt>\"<x>\"\n<stmt>R:a<nope>\n<third>rR:");
  const TNoTerminals& rules = p.NoTerminals();
  ASSERT_EQ(rules.Count(), 3);
  EXPECT_EQ(rules[0]->IdS(), QStringLiteral("program"));
  EXPECT_EQ(rules[0]->SyntaxText(), QStringLiteral(" <Stmt>\"<x>\""));
  // References become rule indexes; quoted text stays as written.
  EXPECT_EQ(rules[0]->Syntax(), QStringLiteral(" <1>\"<x>\""));
  EXPECT_EQ(rules[1]->Syntax(), QStringLiteral("a<-1>"));
  EXPECT_EQ(p.Syntax(), rules[0]->Syntax());
  EXPECT_FALSE(rules[0]->ReverseScanning());
  EXPECT_TRUE(rules[1]->ReverseScanning());
  EXPECT_TRUE(rules[2]->ReverseScanning());
  EXPECT_EQ(rules.IndexOf(QStringLiteral("STMT")), 1);
  EXPECT_EQ(rules.IndexOf(QStringLiteral("none")), -1);
}

// Rule lookup by name follows every change of the rules: the first rule of a name wins, any case.
TEST(SyntaxParser, RuleLookupFollowsChangesOfTheRules) {
  TNoTerminals rules;
  EXPECT_EQ(rules.IndexOf(QStringLiteral("a")), -1);
  rules.Add(QStringLiteral("Expr"), QString());
  rules.Add(QStringLiteral("term"), QString());
  rules.Add(QStringLiteral("EXPR"), QString());
  EXPECT_EQ(rules.IndexOf(QStringLiteral("expr")), 0);
  EXPECT_EQ(rules.IndexOf(QStringLiteral("TERM")), 1);
  rules[1]->SetIdS(QStringLiteral("factor"));
  EXPECT_EQ(rules.IndexOf(QStringLiteral("term")), -1);
  EXPECT_EQ(rules.IndexOf(QStringLiteral("Factor")), 1);
  rules.Delete(0);
  EXPECT_EQ(rules.IndexOf(QStringLiteral("expr")), 1);
  rules.Add(QStringLiteral("term"), QString());
  EXPECT_EQ(rules.IndexOf(QStringLiteral("term")), 2);
  rules.Clear();
  EXPECT_EQ(rules.IndexOf(QStringLiteral("factor")), -1);
}

struct TFaultCase {
  const char* Grammar;
  const char* Input;
  const char* Message;
};

// Named by the message and the grammar.
std::string CaseNameOf(const TFaultCase& ACase) {
  return std::string(ACase.Message).substr(std::strlen("Incorrect grammar. ")) + " " +
         ACase.Grammar;
}
ORV_CASE_PRINTS_ITS_NAME(TFaultCase)

class GrammarFaults : public testing::TestWithParam<TFaultCase> {};

TEST_P(GrammarFaults, RaiseWhenReached) {
  const TFaultCase& c = GetParam();
  TatSyntaxParser p;
  LoadGrammar(p, c.Grammar);
  p.SetInputText(QString::fromUtf8(c.Input));
  try {
    p.CheckLanguage();
    FAIL() << "no EParserError for " << c.Grammar;
  } catch (const EParserError& e) {
    EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
  }
  EXPECT_FALSE(p.Parsing());
}

const TFaultCase kFaultCases[] = {
    {"<expr>:a\"bc", "abc", "Incorrect grammar. Literal string not terminated on 'expr'"},
    {"<expr>:a[bc", "abc", "Incorrect grammar. Subexpression not terminated on 'expr'"},
    {"<expr>:a{b|c", "ab", "Incorrect grammar. Subexpression not terminated on 'expr'"},
    {"<expr>:a(b", "ab", "Incorrect grammar. Subexpression not terminated on 'expr'"},
    {"<expr>:a[]", "a", "Incorrect grammar. Subexpression is empty on 'expr'"},
    {"<expr>:a{}", "a", "Incorrect grammar. Subexpression is empty on 'expr'"},
    {"<r>:x<inner>\n<inner>:()", "x", "Incorrect grammar. Subexpression is empty on 'inner'"},
    {"<r>:a<nope>", "a", "Incorrect grammar. Rule <nope> is not defined on 'r'"},
};

INSTANTIATE_TEST_SUITE_P(Parser, GrammarFaults, testing::ValuesIn(kFaultCases),
                         test::CaseName(test::cnNumbered));

TEST(SyntaxParser, FaultsAreRaisedOnlyWhenReached) {
  TatSyntaxParser p;
  LoadGrammar(p, "<r>:{x|a[}");
  p.SetInputText(QStringLiteral("x"));
  EXPECT_EQ(p.CheckLanguage().Result, srCorrect);
  p.SetInputText(QStringLiteral("y"));
  EXPECT_EQ(p.CheckLanguage().Result, srIncorrect);
  p.SetInputText(QStringLiteral("a"));
  EXPECT_THROW(p.CheckLanguage(), EParserError);
}

TEST(SyntaxParser, HandlersByRuleName) {
  struct TFrontEnd {
    QStringList Seen;
    void Before(TNoTerminalNode* n) { Seen << "before " + n->InputToken(); }
    void After(TNoTerminalNode* n) { Seen << "after " + n->InputToken(); }
  } frontEnd;
  TatSyntaxParser p;
  LoadGrammar(p, "<r>:<Word>( <word>)\n<word>:(@)");
  p.BindNodeScanningEvents(&frontEnd, {{"WORD", &TFrontEnd::Before, &TFrontEnd::After},
                                       {"r", nullptr, nullptr}});
  p.SetInputText(QStringLiteral("ab cd"));
  ASSERT_EQ(p.CheckLanguage().Result, srCorrect);
  p.ScanSyntaxTree();
  EXPECT_EQ(frontEnd.Seen, QStringList({"before ab", "after ab", "before cd", "after cd"}));
  EXPECT_THROW(p.BindNodeScanningEvents(&frontEnd, {{"nope", &TFrontEnd::Before, nullptr}}),
               EParserError);
}

// ---------------------------------------------------------------------------------------------
// Remarks

TEST(SyntaxParser, RemarkHandlerActsOncePerRemark) {
  TatSyntaxParser p;
  // Both alternatives pass the remark; the first then fails.
  LoadGrammar(p, "<r>:{ab c|ab d}");
  QStringList extracted;
  int refused = 0;
  p.SetOnExtractRemark([&](TatSyntaxParser* parser, int first, int last) {
    extracted << parser->Input().mid(first - 1, last - first + 1);
  });
  p.SetOnRefuseRemarks([&](TInclude*, int) { ++refused; });
  p.SetInputText(QStringLiteral("ab {note} d"));
  EXPECT_EQ(p.CheckLanguage().Result, srCorrect);
  EXPECT_EQ(extracted, QStringList{"{note}"});
  EXPECT_EQ(refused, 1);

  // Asked to, the handler sees every pass.
  extracted.clear();
  p.SetExtractRemarksOnce(false);
  EXPECT_EQ(p.CheckLanguage().Result, srCorrect);
  EXPECT_EQ(extracted, QStringList({"{note}", "{note}"}));
}

TEST(SyntaxParser, RemarkHandlerMovesTheInput) {
  TatSyntaxParser p;
  LoadGrammar(p, "<r>:a b");
  // A conditional section: "{skip}" passes everything up to the next remark.
  p.SetOnExtractRemark([](TatSyntaxParser* parser, int first, int last) {
    const String text = parser->Input().mid(first - 1, last - first + 1);
    parser->SetContinueOnRemarks(text == QStringLiteral("{skip}"));
    EXPECT_TRUE(parser->ProcessingRemarks());
  });
  p.SetInputText(QStringLiteral("a {skip} zz(*) {end} b"));
  EXPECT_EQ(p.CheckLanguage().Result, srCorrect);

  // The handler may also move the position itself.
  p.SetOnExtractRemark([](TatSyntaxParser* parser, int, int) {
    parser->SetCurrentInputPos(parser->CurrentInputPos() + 3);
  });
  p.SetInputText(QStringLiteral("a{x}zzzb"));
  EXPECT_EQ(p.CheckLanguage().Result, srCorrect);
}

TEST(SyntaxParser, PriorDelimitersLimitWhereARemarkOpens) {
  TatSyntaxParser p;
  LoadGrammar(p, "<r>:(@) (@)");
  p.Comments().Clear();
  p.Comments().Add(QStringLiteral("rem "), QStringLiteral("\r"))->SetPriorDelims(QStringLiteral(" :\r\n"));
  p.SetInputText(QStringLiteral("remark rem skipped\rmore"));
  EXPECT_EQ(p.CheckLanguage().Result, srCorrect);
  ASSERT_EQ(p.Node()->InputToken(), QStringLiteral("remark rem skipped\rmore"));
}

TEST(SyntaxParser, RemarkSettersOnlyInsideTheHandler) {
  TatSyntaxParser p;
  const auto expectMessage = [](auto&& f, const char* message) {
    try {
      f();
      ADD_FAILURE() << message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(message));
    }
  };
  expectMessage([&] { p.SetContinueOnRemarks(true); },
                "SetContinueOnRemarks should only be called when processing input remarks");
  expectMessage([&] { p.SetCurrentInputPos(1); },
                "SetCurrentInputPos should only be called when processing input remarks");
  expectMessage([&] { p.SetCurrentMaxInputPos(1); },
                "SetCurrentMaxInputPos should only be called when processing input remarks");
  EXPECT_THROW(p.SetInput(QStringLiteral("x")), Exception);
  EXPECT_THROW(p.IncludeInput(QStringLiteral("x")), Exception);

  LoadGrammar(p, "<r>:a b");
  p.SetOnExtractRemark([&](TatSyntaxParser*, int, int) {
    expectMessage([&] { p.Clear(); }, "Cannot clear parser when parsing");
  });
  p.SetInputText(QStringLiteral("a {x} b"));
  EXPECT_EQ(p.CheckLanguage().Result, srCorrect);
}

// With the lean search on, it reports the remark and gives the check up to the full search, which
// must use the include already made instead of asking for it again.
TEST(SyntaxParser, IncludedInputIsParsedInPlace) {
  for (const bool lean : {false, true}) {
  SCOPED_TRACE(lean);
  TatSyntaxParser p;
  p.SetLeanSearch(lean);
  LoadGrammar(p, "<r>:(<w> )\n<w>:(@)");
  int asked = 0;
  p.SetOnIncludeInput([&](TatSyntaxParser*, const String& name, String& buffer, void*& info) {
    ++asked;
    EXPECT_EQ(name, QStringLiteral("lib"));
    buffer = QStringLiteral("inner words ");
    info = &asked;
  });
  p.SetOnExtractRemark([](TatSyntaxParser* parser, int, int) {
    parser->IncludeInput(QStringLiteral("lib"));
  });
  p.SetInputText(QStringLiteral("outer {include} last"));
  EXPECT_EQ(p.CheckLanguage().Result, srCorrect);
  EXPECT_EQ(asked, 1);
  QStringList words;
  for (const TNoTerminalNode* n : p.Node()->Nodes()) words << n->InputToken();
  EXPECT_EQ(words, QStringList({"outer", "inner", "words", "last"}));
  EXPECT_EQ(p.Node()->GetItem(1)->Include()->Name(), QStringLiteral("lib"));
  EXPECT_EQ(p.Node()->GetItem(1)->Include()->InfoObject(), &asked);
  }
}

// ---------------------------------------------------------------------------------------------
// The tree and the walk

TEST(ParseTree, WalkOrderWithReverseRules) {
  TatSyntaxParser p;
  LoadGrammar(p, "<r>R:<a><b><c>\n<a>:a\n<b>:b\n<c>:c");
  QStringList order;
  for (int i = 0; i < 4; ++i) {
    const QString name = p.NoTerminals()[i]->IdS();
    p.NoTerminals()[i]->AssignNodeScanningEvents(
        [&, name](TNoTerminalNode* n) {
          order << name + "+" + QString::number(p.ScanningInputPos());
          EXPECT_EQ(p.ScanningInputPos(), n->InputInitialPos());
        },
        [&, name](TNoTerminalNode* n) {
          order << name + "-" + QString::number(p.ScanningInputPos());
          EXPECT_EQ(p.ScanningInputPos(), n->InputFinalPos());
        });
  }
  p.SetInputText(QStringLiteral("abc"));
  ASSERT_EQ(p.CheckLanguage().Result, srCorrect);
  EXPECT_TRUE(p.ScanSyntaxTree());
  EXPECT_EQ(order, QStringList({"r+1", "c+3", "c-3", "b+2", "b-2", "a+1", "a-1", "r-3"}));
}

TEST(ParseTree, DisableBranchingSkipsTheChildren) {
  TatSyntaxParser p;
  LoadGrammar(p, "<r>:<x>\n<x>:<y>\n<y>:y");
  QStringList order;
  p.NoTerminals()[1]->AssignNodeScanningEvents(
      [&](TNoTerminalNode*) {
        order << "x+";
        p.SetDisableBranching(true);
      },
      [&](TNoTerminalNode*) { order << "x-"; });
  p.NoTerminals()[2]->AssignNodeScanningEvents([&](TNoTerminalNode*) { order << "y+"; }, nullptr);
  p.SetInputText(QStringLiteral("y"));
  ASSERT_EQ(p.CheckLanguage().Result, srCorrect);
  p.ScanSyntaxTree();
  EXPECT_EQ(order, QStringList({"x+", "x-"}));
}

// A parser whose handlers record the walk as "rule+" and "rule-".
struct TStreamedWalk {
  TatSyntaxParser Parser;
  QStringList Order;
  explicit TStreamedWalk(const char* AGrammar) {
    LoadGrammar(Parser, AGrammar);
    for (int i = 0; i < Parser.NoTerminals().Count(); ++i) {
      const QString name = Parser.NoTerminals()[i]->IdS();
      Parser.NoTerminals()[i]->AssignNodeScanningEvents(
          [this, name](TNoTerminalNode*) { Order << name + "+"; },
          [this, name](TNoTerminalNode*) { Order << name + "-"; });
    }
  }
  // The walk of a check of AText, streamed or not; "incorrect" when the check failed.
  QStringList Walk(const char* AText, bool AStreamed) {
    Order.clear();
    Parser.SetStreamScanning(AStreamed);
    Parser.SetInputText(QString::fromLatin1(AText));
    if (Parser.CheckLanguage().Result != srCorrect) return {QStringLiteral("incorrect")};
    Parser.ScanSyntaxTree();
    return Order;
  }
};

TEST(ParseTree, StreamedWalkKeepsTheOrderAndFreesEachRoutine) {
  TStreamedWalk w("<p>:[( <r>)] <m>\n<r>:r<x>\n<x>:x\n<m>:m");
  const QStringList whole = w.Walk("rx rx m", false);
  EXPECT_EQ(whole, QStringList({"p+", "r+", "x+", "x-", "r-", "r+", "x+", "x-", "r-", "m+", "m-",
                                "p-"}));
  EXPECT_FALSE(w.Parser.TreeTrimmed());
  // While parsing, the first routine is walked before the second is read.
  int walkedWhenSecondStarts = -1;
  w.Parser.SetOnNewNode([&](TNoTerminalNode* n) {
    if (n->NoTerminalIndex() == 1 && n->InputInitialPos() == 4)
      walkedWhenSecondStarts = int(w.Order.size());
  });
  EXPECT_EQ(w.Walk("rx rx m", true), whole);
  EXPECT_EQ(walkedWhenSecondStarts, 5);
  EXPECT_TRUE(w.Parser.TreeTrimmed());
  EXPECT_FALSE(w.Parser.StreamBroken());
  TNoTerminalNode* root = w.Parser.Node();
  ASSERT_EQ(root->Count(), 3);
  EXPECT_EQ(root->GetItem(0)->Count(), 0);  // freed once walked
  EXPECT_EQ(root->GetItem(0)->InputToken(), QStringLiteral("rx"));
}

TEST(ParseTree, StreamedWalkOfAFailedCheckIsDroppedWithItsFault) {
  TStreamedWalk w("<p>:[( <r>)] <m>\n<r>:r<x>\n<x>:x\n<m>:m");
  w.Parser.NoTerminals()[2]->AssignNodeScanningEvents(
      [](TNoTerminalNode*) { throw Exception(QStringLiteral("walk fault")); }, nullptr);
  // The syntax error wins over the fault the walk met first.
  EXPECT_EQ(w.Walk("rx rx q", true), QStringList({"incorrect"}));
  // After a correct check, the walk's fault is raised; the walk went no further.
  try {
    w.Walk("rx rx m", true);
    ADD_FAILURE() << "no fault";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("walk fault"));
  }
  EXPECT_EQ(w.Order, QStringList({"p+", "r+"}));
  // The next check starts afresh.
  w.Parser.NoTerminals()[2]->AssignNodeScanningEvents(nullptr, nullptr);
  EXPECT_EQ(w.Walk("rx m", true), QStringList({"p+", "r+", "r-", "m+", "m-", "p-"}));
}

TEST(ParseTree, StreamedWalkTellsWhenTheParseGaveUpAWalkedNode) {
  // The optional's routine matches and is walked, then the optional fails on "y".
  TStreamedWalk w("<p>:[<r>y]<r>z\n<r>:r");
  EXPECT_EQ(w.Walk("rz", true), QStringList({"p+", "r+", "r-", "r+", "r-", "p-"}));
  EXPECT_TRUE(w.Parser.StreamBroken());
  EXPECT_EQ(w.Walk("rz", false), QStringList({"p+", "r+", "r-", "p-"}));
  EXPECT_FALSE(w.Parser.StreamBroken());
}

// A large input given as lines: the text of the routines walked is given back while the check
// runs, and is whole again wherever it is read afterwards.
TEST(ParseTree, StreamedWalkGivesBackTheWalkedInput) {
  struct TCase {
    const char* Name;
    const char* Grammar;
    const char* LastLine;
    TSyntaxResult Result;
    bool Broken;
  };
  const TCase cases[] = {
      {"correct", "<p>:[( <r>)] <m>\n<r>:r<x>\n<x>:x\n<m>:m[ ]", "m", srCorrect, false},
      {"error at the end", "<p>:[( <r>)] <m>\n<r>:r<x>\n<x>:x\n<m>:m[ ]", "q", srIncorrect,
       false},
      // Every routine is walked, then given up with the optional and read again.
      {"walked routines given up", "<p>:[( <r>) y] ( <r>) <m>\n<r>:r<x>\n<x>:x\n<m>:m[ ]",
       "m", srCorrect, true},
  };
  const int routines = 300000;
  QStringList lines;
  lines.reserve(routines + 1);
  for (int i = 0; i < routines; ++i) lines << QStringLiteral("rx");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TStreamedWalk w(c.Grammar);
    // What the middle of the text reads while the last routine is walked.
    QChar middleWhileLastWalked = u'?';
    w.Parser.NoTerminals()[2]->AssignNodeScanningEvents(nullptr, [&](TNoTerminalNode* n) {
      if (n->InputInitialPos() == routines * 4 - 2)
        middleWhileLastWalked = w.Parser.Input()[routines * 2];
    });
    QStringList text = lines;
    text << QString::fromLatin1(c.LastLine);
    w.Parser.SetStreamScanning(true);
    w.Parser.SetStrings(text);
    const TParsingResults r = w.Parser.CheckLanguage();
    EXPECT_EQ(r.Result, c.Result);
    EXPECT_EQ(w.Parser.StreamBroken(), c.Broken);
    if (!c.Broken) {
      EXPECT_EQ(middleWhileLastWalked, QChar(0));
    }
    if (c.Result == srIncorrect) {
      EXPECT_EQ(r.MaxInputPos, routines * 4 + 1);
    }
    EXPECT_EQ(w.Parser.Input(), text.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  }
}

TEST(ParseTree, StreamedWalkHonoursDisableBranchingAtTheRoot) {
  TStreamedWalk w("<p>:[( <r>)] <m>\n<r>:r\n<m>:m");
  w.Parser.NoTerminals()[0]->AssignNodeScanningEvents(
      [&](TNoTerminalNode*) {
        w.Order << "p+";
        w.Parser.SetDisableBranching(true);
      },
      [&](TNoTerminalNode*) { w.Order << "p-"; });
  EXPECT_EQ(w.Walk("r r m", true), QStringList({"p+", "p-"}));
}

TEST(ParseTree, NodeNavigationAndTokens) {
  TatSyntaxParser p;
  test::SetUpPascalParser(p);
  p.SetStrings({QStringLiteral("x := a and{c} b;")});
  ASSERT_EQ(p.CheckLanguage().Result, srCorrect);
  const TNoTerminalNode* op = nullptr;
  std::vector<const TNoTerminalNode*> pending{p.Node()};
  while (!pending.empty() && !op) {
    const TNoTerminalNode* n = pending.back();
    pending.pop_back();
    if (n->NoTerminal()->IdS() == QStringLiteral("operator")) op = n;
    for (const TNoTerminalNode* c : n->Nodes()) pending.push_back(c);
  }
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->InputToken(), QStringLiteral("and{c} "));
  EXPECT_EQ(op->StrToken(), QStringLiteral("and"));
  EXPECT_EQ(op->GetInputChar(2), QChar(u'n'));
  EXPECT_EQ(op->GetInputChar(99), QChar());
  EXPECT_EQ(op->ParentNode()->NoTerminal()->IdS(), QStringLiteral("expression"));
  EXPECT_EQ(op->OwnerNodes()->Node(), op->ParentNode());
  EXPECT_EQ(op->ParentNode()->Nodes().FindByNoTerminalName(QStringLiteral("OPERATOR")), op);
  EXPECT_EQ(op->ParentNode()->Nodes().FindByNoTerminalName(QStringLiteral("nope")), nullptr);
  EXPECT_EQ(op->ParentNode()->Nodes().IndexOf(op->NoTerminalIndex()), op->Index());
  EXPECT_EQ(op->InitialPos(), op->InputInitialPos() - op->ParentNode()->InputInitialPos() + 1);
  EXPECT_EQ(p.Node()->ParentNode(), nullptr);
  EXPECT_EQ(p.Node()->InitialPos(), 1);
}

// A word's token is its text unless a remark inside it opens with a letter.
TEST(ParseTree, WordTokensLeaveRemarksOut) {
  for (const bool letterOpener : {false, true}) {
    TatSyntaxParser p;
    LoadGrammar(p, "<r>:<w>( <w>)\n<w>:(<c>)\n<c>:{@|#}");
    if (letterOpener) p.Comments().Add(QStringLiteral("Q"), QStringLiteral("Z"));
    p.Comments().Add(QStringLiteral("{"), QStringLiteral("}"));
    p.SetInputText(QStringLiteral("abqcz d1{x}"));
    ASSERT_EQ(p.CheckLanguage().Result, srCorrect) << letterOpener;
    const TNoTerminalNode* first = p.Node()->Nodes()[0];
    const TNoTerminalNode* second = p.Node()->Nodes()[1];
    EXPECT_EQ(first->StrToken(), letterOpener ? QStringLiteral("ab") : QStringLiteral("abqcz"));
    EXPECT_EQ(second->InputToken(), QStringLiteral("d1{x}"));
    EXPECT_EQ(second->StrToken(), QStringLiteral("d1"));
  }
}

TEST(ParseTree, FindNodeByPosition) {
  TatSyntaxParser p;
  LoadGrammar(p, "<r>:<w>( <w>)\n<w>:(<c>)\n<c>:@");
  p.SetInputText(QStringLiteral("ab cd"));
  ASSERT_EQ(p.CheckLanguage().Result, srCorrect);
  TNoTerminalNode* n = p.FindNodeByPosition(5);
  EXPECT_EQ(n->InputToken(), QStringLiteral("d"));
  EXPECT_EQ(p.FindNodeByPosition(3), p.Node());  // the blank belongs to no word
  try {
    p.FindNodeByPosition(0);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Tentativa de acessar uma posição inexistente no fonte"));
  }
}

TEST(ParseTree, RebuildFromNodesShiftsWhatFollows) {
  TatSyntaxParser p;
  LoadGrammar(p, "<r>:<p>( <p>)\n<p>:<w>\n<w>:(<c>)\n<c>:@");
  // Every node of the rule gets its text replaced (and loses its children).
  p.NoTerminals()[2]->SetOnNodeStringChange([](TNoTerminalNode* n) {
    return n->InputToken() == QStringLiteral("cd") ? QStringLiteral("CDXY") : n->InputToken();
  });
  p.SetInputText(QStringLiteral("ab cd ef"));
  ASSERT_EQ(p.CheckLanguage().Result, srCorrect);
  EXPECT_EQ(p.RebuildFromNodes(), QStringLiteral("ab CDXY ef"));
  const TNoTerminalNode* root = p.Node();
  EXPECT_EQ(root->InputFinalPos(), 10);
  EXPECT_EQ(root->GetItem(0)->InputToken(), QStringLiteral("ab"));
  EXPECT_EQ(root->GetItem(1)->InputToken(), QStringLiteral("CDXY"));
  EXPECT_EQ(root->GetItem(1)->GetItem(0)->Count(), 0);
  EXPECT_EQ(root->GetItem(2)->InputInitialPos(), 9);
  EXPECT_EQ(root->GetItem(2)->InputToken(), QStringLiteral("ef"));
  EXPECT_EQ(root->GetItem(2)->GetItem(0)->InputToken(), QStringLiteral("ef"));
}

TEST(ParseTree, ChangingASingleCharacterGrowsItsParent) {
  TatSyntaxParser p;
  LoadGrammar(p, "<r>:<w> <w>\n<w>:<c>\n<c>:@");
  p.SetInputText(QStringLiteral("a b"));
  ASSERT_EQ(p.CheckLanguage().Result, srCorrect);
  TNoTerminalNode* word = p.Node()->GetItem(0);
  word->GetItem(0)->ChangeNodeString(QStringLiteral("xyz"));
  EXPECT_EQ(p.Input(), QStringLiteral("xyz b"));
  EXPECT_EQ(word->InputToken(), QStringLiteral("xyz"));
  EXPECT_EQ(p.Node()->GetItem(1)->InputToken(), QStringLiteral("b"));
}

struct TRowColCase {
  int Pos;
  int Row;
  int Col;
};

TEST(ParseTree, SourcePosToRowCol) {
  const QStringList lines{QStringLiteral("ab"), QStringLiteral("cd")};
  const TRowColCase cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 1, 2}, {3, 1, 2}, {4, 2, 1},
                               {7, 2, 2}, {8, 3, 1}, {20, 3, 1}, {-1, 1, 1}};
  for (const TRowColCase& c : cases) {
    int row = -1, col = -1;
    SourcePosToRowCol(lines, c.Pos, row, col);
    EXPECT_EQ(row, c.Row) << c.Pos;
    EXPECT_EQ(col, c.Col) << c.Pos;
  }
  int row = 0, col = 0;
  SourcePosToRowCol({QStringLiteral("x"), String(), QStringLiteral("y")}, 3, row, col);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 1);  // an empty line still has column 1
}

// ---------------------------------------------------------------------------------------------
// The Pascal and Basic grammars

struct TScriptCase {
  const char* What;
  const char* Source;
  int Row;  // 0: parses; else the row and column of the syntax error
  int Col;
};

std::string CaseNameOf(const TScriptCase& ACase) { return ACase.What; }
ORV_CASE_PRINTS_ITS_NAME(TScriptCase)

void ExpectParse(TatSyntaxParser& p, const TScriptCase& c) {
  const QStringList lines = Lines(QString::fromUtf8(c.Source));
  p.SetStrings(lines);
  const TParsingResults r = p.CheckLanguage();
  if (c.Row == 0) {
    int row = 0, col = 0;
    SourcePosToRowCol(lines, r.MaxInputPos - 1, row, col);
    EXPECT_EQ(r.Result, srCorrect) << c.What << ": stops at " << row << ", " << col;
    return;
  }
  EXPECT_NE(r.Result, srCorrect) << c.What;
  int row = 0, col = 0;
  SourcePosToRowCol(lines, r.MaxInputPos - 1, row, col);
  EXPECT_EQ(row, c.Row) << c.What;
  EXPECT_EQ(col, c.Col) << c.What;
}

class PascalScripts : public testing::TestWithParam<TScriptCase> {};

TEST_P(PascalScripts, Parse) {
  TatSyntaxParser p;
  test::SetUpPascalParser(p);
  ExpectParse(p, GetParam());
}

const TScriptCase kPascalCases[] = {
    {"full program", R"(program Demo;
uses Classes, SysUtils;
imports Tools;
const
  N = 10;
  Name = 'it''s'#65#$42;
var
  a, b: Integer;
  arr: array [10] of Integer;

function Add(x, y: Integer; var z): Integer;
begin
  Result := x + y;
  z := Result * 2
end;

procedure Show(s: string); forward;

procedure Show(s: string);
var i;
begin
  for i := 1 to 10 step 2 do
    ShowMessage(s + IntToStr(i));
  for i := 10 downto 1 do begin
    if i mod 2 = 0 then continue else break;
  end;
end;

function Ext(a: Integer): Integer; stdcall; external 'lib.so' name 'ext';

begin
  a := 2^3^2;
  b := 7 div -2;
  while a > 0 do a := a - 1;
  repeat
    b := b + 1;
  until b >= 10;
  case a of
    1, 2: ShowMessage('small');
    3: begin b := 0 end;
  else
    ShowMessage('other');
  end;
  try
    a := 1 / 0;
  except
    ShowMessage(LastExceptionMessage);
  end;
  try a := 1 finally a := 2 end;
  with Form1, Form2 do Caption := 'x';
  arr[0] := $FF + 1.5e3 - $ffffffff;
  Obj.End := not (5);
  Add(1, 2, b);
  x := Form1.Items[0].Caption as TForm;
  v := [1, 'a', [2]];
  exit;
end.
)", 0, 0},
    {"bare statements", "x := 1;\nShowMessage(x)\n", 0, 0},
    {"remarks of every kind", "{ a }x := 1; // note\n(* b *) y {c}:= 2;\n", 0, 0},
    {"keywords in any case", "BEGIN If X Then Y := 1 ELSE y := 2 End.\n", 0, 0},
    {"uses begins a name", "usesCount := 1;\nprogramName := 2;\nimportsX := 3;\n", 0, 0},
    {"member names may be reserved words", "x := Obj.Begin.Case;\nForm.End;\n", 0, 0},
    {"missing operand", "begin\n  x := ;\nend.\n", 2, 8},
    {"unknown statement word", "x := 1;\ny = 2;\n", 2, 3},
    // A refused identifier stops the parse behind it.
    {"reserved word as a variable", "var begin;\nx := 1;\n", 1, 10},
    {"missing end", "begin\n  x := 1;\n", 3, 1},
    {"unterminated string", "x := 'abc;\ny := 1;\n", 3, 1},
};

INSTANTIATE_TEST_SUITE_P(Parser, PascalScripts, testing::ValuesIn(kPascalCases),
                         test::CaseName(test::cnNumbered));

class BasicScripts : public testing::TestWithParam<TScriptCase> {};

TEST_P(BasicScripts, Parse) {
  TatSyntaxParser p;
  test::SetUpBasicParser(p);
  ExpectParse(p, GetParam());
}

const TScriptCase kBasicCases[] = {
    {"full program", R"(uses Classes
imports Tools
Public g As Integer = 1
Const Limit = 10

Function Add(a, ByRef b As Integer) As Integer
  Return a + b
End Function

Private Sub Show(s)
  ShowMessage(s & "x""y")
End Sub

Sub Later forward

Function Ext Lib "lib.so" Alias "ext" stdcall (a As Integer) As Integer

Dim i, j As Integer
For i = 1 To 10 Step -1
  j = j + i : Show(j)
Next
If i > 3 Then
  x = 1
ElseIf i < 0 Then
  x = 2
Else
  x = 3
End If
If i = 1 Then x = 2 Else x = 3
Do While i < 20
  i = i + 1
Loop
Do
  i = i - 1
Loop Until i = 0
While i < 3
  i = i + 1
End While
Select Case i
  Case 1, 2
    x = 0x1F
  Case Else
    x = 2.5e3
End Select
Try
  x = 1 / 0
Catch
  x = 0
End Try
With Form1
  Caption = "x"
End With
Set o = New TList()
x = obj.Select.End
Exit Function
)", 0, 0},
    {"remarks of every kind", "x = 1 ' note\nREM whole line\ny = 2 # hash\n", 0, 0},
    {"a remark after Then", "If x Then ' note\n  y = 1\nEnd If\n", 0, 0},
    {"REMARK is code", "REMARK = 1\n", 0, 0},
    {"missing operand", "x = 1\ny = * 2\n", 2, 5},
    {"return value on the next line", "Function F\n  Return\n  5\nEnd Function\n", 3, 3},
    {"missing End If", "If x Then\n  y = 1\n", 3, 1},
};

INSTANTIATE_TEST_SUITE_P(Parser, BasicScripts, testing::ValuesIn(kBasicCases),
                         test::CaseName(test::cnNumbered));

// Attempts that fail on their first character are answered without being made; a handler
// that watches nodes come sees every attempt made. Both ways must give the same outcome, effort,
// farthest stop and tree, with a character taken out or put in anywhere (syntax errors at every
// place).
void ShapeOf(const TNoTerminalNode* ANode, QString& AShape) {
  AShape += QStringLiteral("(%1 %2 %3").arg(ANode->NoTerminalIndex()).arg(ANode->InputInitialPos()).arg(ANode->InputFinalPos());
  for (const TNoTerminalNode* child : ANode->Nodes()) ShapeOf(child, AShape);
  AShape += u')';
}

QString CheckOutcome(TatSyntaxParser& p, const QString& AText) {
  p.SetInputText(AText);
  const TParsingResults r = p.CheckLanguage();
  QString shape;
  ShapeOf(p.Node(), shape);
  return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 effort %9 ")
             .arg(r.Result).arg(r.InputPos).arg(r.SyntaxPos).arg(r.NoTerminalIndex)
             .arg(r.MaxInputPos).arg(r.LastResult).arg(r.Suggestion.unicode())
             .arg(r.NestingTooDeep).arg(p.Effort()) + shape;
}

void ExpectQuickFailuresChangeNothing(void (*ASetUp)(TatSyntaxParser&), const char* ASource) {
  TatSyntaxParser quick, full;
  ASetUp(quick);
  ASetUp(full);
  full.SetOnNewNode([](TNoTerminalNode*) {});
  // The tables are made for a text long enough to pay for them, and serve every text after it.
  CheckOutcome(quick, QString(4096, u' '));
  const QString text = QString::fromUtf8(ASource).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  for (int at = 0; at <= text.size(); ++at) {
    for (const QString& variant : {text.left(at) + text.mid(at + 1),
                                   text.left(at) + u')' + text.mid(at)})
      ASSERT_EQ(CheckOutcome(quick, variant), CheckOutcome(full, variant)) << "changed at " << at;
  }
}

TEST(Grammars, QuickFailuresChangeNoOutcome) {
  ExpectQuickFailuresChangeNothing(&test::SetUpPascalParser, kPascalCases[0].Source);
  ExpectQuickFailuresChangeNothing(&test::SetUpBasicParser, kBasicCases[0].Source);
}

// Names and numbers are read in one pass where nothing but plain characters is about: names
// and numbers of one and of more characters next to blanks, operators, brackets, remarks,
// characters past ASCII and the end of the text, numbers with fractions and exponents, and
// with the nesting limit reached inside a name.
TEST(Grammars, NamesReadInOnePassChangeNoOutcome) {
  const char* pascal =
      "x:=a1_b+c;_ :=F(x){r}+y//r\nz(*r*):=Q.R[i]+\u00e9b+q-12+3.5*1e2+7{r}+9 +-4;for i:=1 step 2";
  ExpectQuickFailuresChangeNothing(&test::SetUpPascalParser, pascal);
  static int limit;
  for (limit = 4; limit <= 30; ++limit)
    ExpectQuickFailuresChangeNothing(
        [](TatSyntaxParser& p) {
          test::SetUpPascalParser(p);
          p.SetMaxNestingDepth(limit);
        },
        "x := ab + c;");
  ExpectQuickFailuresChangeNothing(&test::SetUpBasicParser,
                                   "x = a1_b + c ' r\nREM r\nrx = F(x) + \u00e9b - 12.5\ny");
}

TEST(Grammars, TextsAreLoadedWhole) {
  TatSyntaxParser pascal;
  test::SetUpPascalParser(pascal);
  ASSERT_EQ(pascal.NoTerminals().Count(), PascalGrammarRuleCount);
  EXPECT_EQ(pascal.NoTerminals()[52]->IdS(), QStringLiteral("id"));
  EXPECT_EQ(pascal.NoTerminals()[72]->IdS(), QStringLiteral("arraydecl"));
  EXPECT_TRUE(pascal.NoTerminals()[35]->ReverseScanning());

  TatSyntaxParser basic;
  test::SetUpBasicParser(basic);
  ASSERT_EQ(basic.NoTerminals().Count(), BasicGrammarRuleCount);
  EXPECT_EQ(basic.NoTerminals()[56]->IdS(), QStringLiteral("id"));
  EXPECT_EQ(basic.NoTerminals()[80]->IdS(), QStringLiteral("with_obj"));
  // Rule 0 ends with a blank that takes the text after the main block.
  EXPECT_TRUE(basic.NoTerminals()[0]->SyntaxText().endsWith(QStringLiteral("<main> ")));
  // No rule refers to a rule that is not there.
  for (const TatSyntaxParser* p : {&pascal, &basic})
    for (int i = 0; i < p->NoTerminals().Count(); ++i)
      EXPECT_TRUE(p->NoTerminals()[i]->UnknownReferences().empty()) << i;
}

TEST(Grammars, DirectiveRemarkIsExtractedOnce) {
  TatSyntaxParser p;
  test::SetUpPascalParser(p);
  int directives = 0;
  p.SetOnExtractRemark([&](TatSyntaxParser* parser, int first, int) {
    if (parser->TestInputString(first, QStringLiteral("{$FORM"), false)) ++directives;
  });
  // An assignment is tried first on a call statement, so the parser passes the remark twice.
  p.SetStrings({QStringLiteral("Show({$form TForm1, Unit1.sfm} 1);")});
  ASSERT_EQ(p.CheckLanguage().Result, srCorrect);
  EXPECT_EQ(directives, 1);
  p.SetExtractRemarksOnce(false);
  directives = 0;
  ASSERT_EQ(p.CheckLanguage().Result, srCorrect);
  EXPECT_GT(directives, 1);
}

// The work a parse does grows with the text: twice the program, about twice the effort.
TEST(Grammars, EffortGrowsLinearly) {
  const QString block = QStringLiteral(
      "procedure P%1(a, b: Integer; var c);\n"
      "var i;\n"
      "begin\n"
      "  for i := 0 to a do begin\n"
      "    if (i mod 3 = 0) and not Done(i) then c := c + F(i, G(b)) else Show('x''y' + c);\n"
      "    case i of 1: c := 2; 2, 3: begin c := 3 end; else c := 4; end;\n"
      "  end;\n"
      "end;\n");
  auto effort = [&](int blocks) {
    QStringList lines;
    for (int i = 0; i < blocks; ++i) lines += block.arg(i).split(u'\n');
    lines << QStringLiteral("begin P0(1, 2, x) end.");
    TatSyntaxParser p;
    test::SetUpPascalParser(p);
    p.SetStrings(lines);
    EXPECT_EQ(p.CheckLanguage().Result, srCorrect);
    return p.Effort();
  };
  const double small = effort(50);
  const double large = effort(200);
  EXPECT_LT(large / small, 4.2);
}

// Without remembering failed attempts each nested loop with an error inside would be parsed
// twice per level (once as Do While ... Loop, once as a Do ... Loop holding a While).
TEST(Grammars, BacktrackingOverNestedLoopsStaysLinear) {
  auto effort = [](int depth) {
    QStringList lines;
    for (int i = 0; i < depth; ++i) lines << QStringLiteral("Do While x < %1").arg(i);
    lines << QStringLiteral("  x = = 1");
    for (int i = 0; i < depth; ++i) lines << QStringLiteral("Loop");
    TatSyntaxParser p;
    test::SetUpBasicParser(p);
    p.SetStrings(lines);
    const TParsingResults r = p.CheckLanguage();
    EXPECT_NE(r.Result, srCorrect);
    int row = 0, col = 0;
    SourcePosToRowCol(lines, r.MaxInputPos - 1, row, col);
    EXPECT_EQ(row, depth + 1);
    return p.Effort();
  };
  const double small = effort(20);
  const double large = effort(40);
  EXPECT_LT(large / small, 3.0);
}

TEST(Grammars, DeepNestingIsASyntaxErrorNotACrash) {
  TatSyntaxParser p;
  test::SetUpPascalParser(p);
  const int depth = 200000;
  const QString deep = QStringLiteral("x := ") + QString(depth, u'(') + QStringLiteral("1") +
                       QString(depth, u')') + QStringLiteral(";");
  p.SetStrings({deep});
  const TParsingResults r = p.CheckLanguage();
  EXPECT_EQ(r.Result, srIncorrect);
  EXPECT_TRUE(r.NestingTooDeep);
  EXPECT_GT(r.MaxInputPos, 5);
  EXPECT_LT(r.MaxInputPos, depth);

  // Reasonable nesting parses, and the walk over the deep tree needs no native recursion.
  const QString fine = QStringLiteral("x := ") + QString(300, u'(') + QStringLiteral("1") +
                       QString(300, u')') + QStringLiteral(";");
  p.SetStrings({fine});
  ASSERT_EQ(p.CheckLanguage().Result, srCorrect);
  int nodes = 0;
  p.NoTerminals()[48]->AssignNodeScanningEvents([&](TNoTerminalNode*) { ++nodes; }, nullptr);
  p.ScanSyntaxTree();
  EXPECT_EQ(nodes, 301);
}

TEST(SyntaxParser, LeftRecursionEndsAsANestingError) {
  TatSyntaxParser p;
  LoadGrammar(p, "<e>:{<e>+x|x}");
  p.SetInputText(QStringLiteral("x+x"));
  const TParsingResults r = p.CheckLanguage();
  EXPECT_EQ(r.Result, srIncorrect);
  EXPECT_TRUE(r.NestingTooDeep);
  EXPECT_EQ(r.MaxInputPos, 1);
  EXPECT_FALSE(p.Parsing());
}

TEST(Grammars, NestingLimitIsAdjustable) {
  TatSyntaxParser p;
  test::SetUpPascalParser(p);
  p.SetMaxNestingDepth(100);
  p.SetStrings({QStringLiteral("x := ((((((((((((((((((((((((((((((1))))))))))))))))))))))))))))));")});
  const TParsingResults r = p.CheckLanguage();
  EXPECT_TRUE(r.NestingTooDeep);
  int row = 0, col = 0;
  SourcePosToRowCol(p.Strings(), r.MaxInputPos - 1, row, col);
  EXPECT_EQ(row, 1);
  EXPECT_GT(col, 6);
}

// ---------------------------------------------------------------------------------------------
// The lean search answers a check as the full search does: the same tree and handler walk on
// success; anything else is the full search's own outcome, effort and farthest stop included.

// What a check tells: on success the tree and where it ended (the effort and the farthest stop
// are the search's own), otherwise everything.
QString LeanComparable(TatSyntaxParser& p, const QString& AText) {
  const QString outcome = CheckOutcome(p, AText);
  if (p.Node()->Count() == 0 || !outcome.startsWith(QStringLiteral("%1 ").arg(srCorrect)))
    return outcome;
  QString shape;
  ShapeOf(p.Node(), shape);
  return QStringLiteral("correct %1 ").arg(p.Node()->InputFinalPos()) + shape;
}

void ExpectLeanSearchChangesNothing(void (*ASetUp)(TatSyntaxParser&), const QString& ASource,
                                    bool AEveryVariant) {
  TatSyntaxParser lean, full;
  ASetUp(lean);
  ASetUp(full);
  lean.SetLeanSearch(true);
  // The quick tables of a long text serve the short ones after it, in both.
  CheckOutcome(lean, QString(4096, u' '));
  CheckOutcome(full, QString(4096, u' '));
  const QString text = QString(ASource).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  ASSERT_EQ(LeanComparable(lean, text), LeanComparable(full, text));
  if (!AEveryVariant) return;
  for (int at = 0; at <= text.size(); ++at) {
    for (const QString& variant : {text.left(at) + text.mid(at + 1),
                                   text.left(at) + u')' + text.mid(at)})
      ASSERT_EQ(LeanComparable(lean, variant), LeanComparable(full, variant))
          << "changed at " << at;
  }
}

TEST(LeanSearch, AnswersAsTheFullSearchOnEveryScript) {
  for (const TScriptCase& c : kPascalCases)
    ExpectLeanSearchChangesNothing(&test::SetUpPascalParser, QString::fromUtf8(c.Source), false);
  for (const TScriptCase& c : kBasicCases)
    ExpectLeanSearchChangesNothing(&test::SetUpBasicParser, QString::fromUtf8(c.Source), false);
  // The annotated scripts of the test suite.
  const QString scripts = orv::build::Path("ORV_TEST_DATA_DIR") + QStringLiteral("/scripts/");
  int files = 0;
  for (const char* language : {"pascal", "basic"}) {
    const QDir dir(scripts + QLatin1String(language));
    const bool pascal = language[0] == 'p';
    for (const QString& name : dir.entryList({pascal ? "*.psc" : "*.bsc"}, QDir::Files)) {
      QFile file(dir.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
      SCOPED_TRACE(name.toStdString());
      ExpectLeanSearchChangesNothing(pascal ? &test::SetUpPascalParser : &test::SetUpBasicParser,
                                     QString::fromUtf8(file.readAll()).remove(u'\r'), false);
      ++files;
    }
  }
  EXPECT_GT(files, 0) << "no scripts found under " << scripts.toStdString();
}

TEST(LeanSearch, AnswersAsTheFullSearchWithAnyCharacterTakenOutOrPutIn) {
  ExpectLeanSearchChangesNothing(&test::SetUpPascalParser,
                                 QString::fromUtf8(kPascalCases[0].Source), true);
  ExpectLeanSearchChangesNothing(&test::SetUpBasicParser,
                                 QString::fromUtf8(kBasicCases[0].Source), true);
  ExpectLeanSearchChangesNothing(
      &test::SetUpPascalParser,
      QStringLiteral("x:=a1_b+c;_ :=F(x){r}+y//r\nz(*r*):=Q.R[i]+\u00e9b+q-12+3.5*1e2+7{r}+9 +-4;"
                     "for i:=1 step 2 do ;{$FORM a, b}'it''s'"),
      true);
}

// Near the nesting limit the full search decides: the lean search gives the check up before the
// full search's quick answers could reach the limit.
TEST(LeanSearch, LeavesTheNestingLimitToTheFullSearch) {
  static int limit;
  for (limit = 4; limit <= 60; ++limit) {
    SCOPED_TRACE(limit);
    ExpectLeanSearchChangesNothing(
        [](TatSyntaxParser& p) {
          test::SetUpPascalParser(p);
          p.SetMaxNestingDepth(limit);
        },
        QStringLiteral("x := ((a + b) * F(c[1], (d)));"), false);
  }
}

// On a thread with little stack the full search runs out of it at some nesting; the lean
// search, whose frames are smaller, must not answer a check the full search would refuse.
TEST(LeanSearch, GivesUpBeforeTheFullSearchRunsOutOfStack) {
  // The grammar's own lean search as code has frames of its own size.
  for (const bool table : {false, true}) {
  SCOPED_TRACE(table ? "lean search as code" : "interpreted lean search");
  struct TRun {
    int Parens;
    bool Lean;
    bool Table;
    TParsingResults Result;
  };
  auto onSmallStack = [](TRun& ARun) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 2 * 1024 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* AArg) -> void* {
                    TRun& run = *static_cast<TRun*>(AArg);
                    TatSyntaxParser p;
                    if (run.Table)
                      test::SetUpPascalTableParser(p);
                    else
                      test::SetUpPascalParser(p);
                    p.SetMaxNestingDepth(1000000);
                    p.SetLeanSearch(run.Lean);
                    p.SetStrings({QStringLiteral("begin x := ") + QString(run.Parens, u'(') +
                                  QStringLiteral("1") + QString(run.Parens, u')') +
                                  QStringLiteral("; end.")});
                    run.Result = p.CheckLanguage();
                    return nullptr;
                  },
                  &ARun),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
  };
  auto fullFails = [&](int AParens) {
    TRun run{AParens, false, table, {}};
    onSmallStack(run);
    return run.Result.NestingTooDeep;
  };
  // The least nesting the full search refuses.
  int low = 1, high = 1;
  while (!fullFails(high)) high *= 2;
  while (low < high) {
    const int mid = (low + high) / 2;
    if (fullFails(mid)) high = mid; else low = mid + 1;
  }
  for (const int parens : {high - 1, high, high + 1, high + high / 8}) {
    SCOPED_TRACE(parens);
    TRun lean{parens, true, table, {}}, full{parens, false, table, {}};
    onSmallStack(lean);
    onSmallStack(full);
    EXPECT_EQ(lean.Result.Result, full.Result.Result);
    EXPECT_EQ(lean.Result.NestingTooDeep, full.Result.NestingTooDeep);
  }
  }
}

// The built-in grammars' lean search is code made from the grammar: it takes the interpreted
// lean search's steps, so that a check tells the same (tree, effort, farthest stop), and the
// accept handlers are asked the same questions in the same order.
struct TLeanCodeLanguage {
  const char* Name;
  void (*Text)(TatSyntaxParser&);
  void (*Table)(TatSyntaxParser&);
  const TScriptCase* Cases;
  size_t CaseCount;
  const char* Extension;
};
ORV_CASE_PRINTS_ITS_NAME(TLeanCodeLanguage)

class LeanSearchCode : public testing::TestWithParam<TLeanCodeLanguage> {
protected:
  // A parser of the language with the lean search on and its identifier check noted in
  // FAsked: the rule, the node's range and the answer, per call.
  void SetUp() override {
    Prepare(FCode, GetParam().Table, FCodeAsked);
    Prepare(FInterpreted, GetParam().Text, FInterpretedAsked);
    ASSERT_NE(FCode.NoTerminals().Compiled()->LeanSearch, nullptr);
    ASSERT_EQ(FInterpreted.NoTerminals().Compiled()->LeanSearch, nullptr);
  }
  static void Prepare(TatSyntaxParser& p, void (*ASetUp)(TatSyntaxParser&), QStringList& AAsked) {
    ASetUp(p);
    p.SetLeanSearch(true);
    for (int r = 0; r < p.NoTerminals().Count(); ++r) {
      TNoTerminal* rule = p.NoTerminals()[r];
      if (!rule->OnAcceptNode()) continue;
      rule->SetOnAcceptNode([&AAsked, accept = rule->OnAcceptNode()](TNoTerminalNode* n) {
        const bool answer = accept(n);
        AAsked << QStringLiteral("%1 %2 %3 %4")
                      .arg(n->NoTerminalIndex()).arg(n->InputInitialPos()).arg(n->InputFinalPos())
                      .arg(answer);
        return answer;
      });
    }
    // The quick tables of a long text serve the short ones after it.
    CheckOutcome(p, QString(4096, u' '));
  }
  void ExpectSameCheck(const QString& AText) {
    FCodeAsked.clear();
    FInterpretedAsked.clear();
    ASSERT_EQ(CheckOutcome(FCode, AText), CheckOutcome(FInterpreted, AText));
    ASSERT_EQ(FCodeAsked, FInterpretedAsked);
  }
  void ExpectSameOnEveryVariant(const QString& AText) {
    ExpectSameCheck(AText);
    for (int at = 0; at <= AText.size(); ++at)
      for (const QString& variant : {AText.left(at) + AText.mid(at + 1),
                                     AText.left(at) + u')' + AText.mid(at)}) {
        SCOPED_TRACE(at);
        ExpectSameCheck(variant);
      }
  }
  TatSyntaxParser FCode, FInterpreted;
  QStringList FCodeAsked, FInterpretedAsked;
};

TEST_P(LeanSearchCode, ChecksEveryScriptAsTheInterpreter) {
  for (size_t i = 0; i < GetParam().CaseCount; ++i)
    ExpectSameCheck(QString::fromUtf8(GetParam().Cases[i].Source).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
  const QDir dir(orv::build::Path("ORV_TEST_DATA_DIR") + QStringLiteral("/scripts/") +
                 QLatin1String(GetParam().Name));
  const QStringList names = dir.entryList({GetParam().Extension}, QDir::Files);
  ASSERT_FALSE(names.isEmpty()) << dir.path().toStdString();
  for (const QString& name : names) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    SCOPED_TRACE(name.toStdString());
    ExpectSameCheck(QString::fromUtf8(file.readAll()));
  }
}

// Broken inputs: the code gives the check up where the interpreter does, and the full search
// then reports the same error.
TEST_P(LeanSearchCode, ChecksBrokenScriptsAsTheInterpreter) {
  ExpectSameOnEveryVariant(
      QString::fromUtf8(GetParam().Cases[0].Source).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
}

TEST_P(LeanSearchCode, KeepsTheNestingLimitOfTheInterpreter) {
  for (const int limit : {4, 9, 17, 30, 45, 60}) {
    SCOPED_TRACE(limit);
    FCode.SetMaxNestingDepth(limit);
    FInterpreted.SetMaxNestingDepth(limit);
    ExpectSameCheck(QStringLiteral("x := ((a + b) * F(c[1], (d)));\r\n"));
  }
}

const TLeanCodeLanguage kLeanCodeLanguages[] = {
    {"pascal", &test::SetUpPascalParser, &test::SetUpPascalTableParser, kPascalCases,
     std::size(kPascalCases), "*.psc"},
    {"basic", &test::SetUpBasicParser, &test::SetUpBasicTableParser, kBasicCases,
     std::size(kBasicCases), "*.bsc"},
};
INSTANTIATE_TEST_SUITE_P(BuiltIn, LeanSearchCode, testing::ValuesIn(kLeanCodeLanguages),
                         test::CaseName());

TEST(LeanSearchCode, AnswersTheTrickyLineAsTheInterpreter) {
  TatSyntaxParser code, interpreted;
  test::SetUpPascalTableParser(code);
  test::SetUpPascalParser(interpreted);
  const QString text = QStringLiteral(
      "x:=a1_b+c;_ :=F(x){r}+y//r\nz(*r*):=Q.R[i]+\u00e9b+q-12+3.5*1e2+7{r}+9 +-4;"
      "for i:=1 step 2 do ;{$FORM a, b}'it''s'");
  for (TatSyntaxParser* p : {&code, &interpreted}) {
    p->SetLeanSearch(true);
    CheckOutcome(*p, QString(4096, u' '));
  }
  for (int at = 0; at <= text.size(); ++at)
    for (const QString& variant : {text.left(at) + text.mid(at + 1), text.left(at) + u')' + text.mid(at)})
      ASSERT_EQ(CheckOutcome(code, variant), CheckOutcome(interpreted, variant)) << "changed at " << at;
}

// The walk made while parsing is that of the full search: handler calls in the same order, and
// a walked routine given up breaks the walk as in the full search.
TEST(LeanSearch, StreamedWalkIsTheFullSearchs) {
  struct TCase {
    const char* Name;
    const char* Grammar;
    const char* Text;
    bool Broken;
  };
  const TCase cases[] = {
      {"routines walked as parsed", "<p>:[( <r>)] <m>\n<r>:r<x>\n<x>:x\n<m>:m", "rx rx m", false},
      {"error after walked routines", "<p>:[( <r>)] <m>\n<r>:r<x>\n<x>:x\n<m>:m", "rx rx q", false},
      {"walked routines given up", "<p>:[( <r>) y] ( <r>) <m>\n<r>:r<x>\n<x>:x\n<m>:m",
       "rx rx m", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TStreamedWalk lean(c.Grammar), full(c.Grammar);
    lean.Parser.SetLeanSearch(true);
    const QStringList walk = lean.Walk(c.Text, true);
    EXPECT_EQ(lean.Parser.StreamBroken(), c.Broken);
    // Also where the walk breaks after the full search took over: the routines matched in
    // place of those given up are walked as without the lean search.
    EXPECT_EQ(walk, full.Walk(c.Text, true));
    if (c.Broken) {
      // The front end checks and walks again without streaming, as after the full search.
      EXPECT_EQ(lean.Walk(c.Text, false), full.Walk(c.Text, false));
    }
  }
}

// When the lean search gives a streamed check up (here: nesting near the limit in the last
// routine), the full search goes on with the walk behind the routines already walked: each
// handler runs once, in the order of the full search alone.
TEST(LeanSearch, StreamedWalkGoesOnWhenTheFullSearchTakesOver) {
  QStringList lines;
  for (int i = 0; i < 40; ++i)
    lines << QStringLiteral("procedure P%1; begin x := %1 end;").arg(i);
  lines << QStringLiteral("begin x := ((((((1)))))) end.");
  auto walk = [&](bool ALean, int ALimit, QStringList& AOrder, int& AEffort) {
    TatSyntaxParser p;
    test::SetUpPascalParser(p);
    p.SetLeanSearch(ALean);
    p.SetMaxNestingDepth(ALimit);
    for (int i = 0; i < p.NoTerminals().Count(); ++i)
      p.NoTerminals()[i]->AssignNodeScanningEvents(
          [&AOrder, i](TNoTerminalNode* n) { AOrder << QStringLiteral("+%1@%2").arg(i).arg(n->InputInitialPos()); },
          [&AOrder, i](TNoTerminalNode*) { AOrder << QStringLiteral("-%1").arg(i); });
    p.SetStreamScanning(true);
    CheckOutcome(p, QString(4096, u' '));
    AOrder.clear();
    p.SetStrings(lines);
    const TParsingResults r = p.CheckLanguage();
    EXPECT_FALSE(p.StreamBroken());
    if (r.Result == srCorrect) p.ScanSyntaxTree();
    AEffort = p.Effort();
    return r.Result;
  };
  int takenOver = 0;
  for (int limit = 20; limit <= 80; ++limit) {
    SCOPED_TRACE(limit);
    QStringList lean, full;
    int leanEffort = 0, fullEffort = 0;
    const TSyntaxResult result = walk(true, limit, lean, leanEffort);
    EXPECT_EQ(result, walk(false, limit, full, fullEffort));
    EXPECT_EQ(lean, full);
    // The full search answered, after the lean one had walked the routines.
    if (result == srCorrect && leanEffort == fullEffort) ++takenOver;
  }
  EXPECT_GT(takenOver, 0);
}

// Each remark is reported once, in the order of the text, also when the lean search gives the
// check up; a handler that sets the input is seen by the full search as without the lean one.
TEST(LeanSearch, ReportsRemarksAsTheFullSearch) {
  const QString text = QStringLiteral("{a} x := 1; {b}\r\ny := (2 {c} + ) ;");
  auto reported = [&](bool ALean, bool ASetInput) {
    TatSyntaxParser p;
    test::SetUpPascalParser(p);
    p.SetLeanSearch(ALean);
    QStringList seen;
    p.SetOnExtractRemark([&](TatSyntaxParser* parser, int first, int last) {
      seen << parser->Input().mid(first - 1, last - first + 1);
      if (ASetInput && parser->Input().mid(first - 1, 3) == QStringLiteral("{a}"))
        parser->SetInput(QStringLiteral("{a} z := 3;"));
    });
    p.SetInputText(text);
    const QString outcome = LeanComparable(p, text);
    return seen.join(u',') + u' ' + outcome;
  };
  EXPECT_EQ(reported(true, false), reported(false, false));
  EXPECT_TRUE(reported(true, false).startsWith(QStringLiteral("{a},{b},{c} ")));
  // The handler runs again in the full search, which then reads the text it set.
  EXPECT_EQ(reported(true, true), QStringLiteral("{a},") + reported(false, true));
}

// A remark handler that switches ContinueOnRemarks on makes the full search stop remembering
// failures (what it skips may differ on another pass). When the lean search reported the remark
// and the full search takes the check over, the full search only meets the remark's memo: it
// must stop remembering all the same, or its effort and farthest stop would differ.
TEST(LeanSearch, KeepsContinueOnRemarksForTheFullSearch) {
  // A number that fails after many digits is tried twice at one place: the second time is
  // answered from the remembered failure, unless failures are not remembered.
  const QString texts[] = {
      QStringLiteral("{skip} ( {end}") + QString(100, u'1') + u'?',
      QStringLiteral("1e{skip} ( {end}") + QString(100, u'2') + u'z',
  };
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    auto outcome = [&](bool ALean) {
      TatSyntaxParser p;
      LoadGrammar(p, "<p>:[(<n>)]{<n>|<n>z|q}\n<n>:(#)e");
      p.SetLeanSearch(ALean);
      CheckOutcome(p, QString(4096, u' '));
      QStringList seen;
      p.SetOnExtractRemark([&](TatSyntaxParser* parser, int first, int last) {
        const QString remark = parser->Input().mid(first - 1, last - first + 1);
        seen << remark;
        parser->SetContinueOnRemarks(remark == QStringLiteral("{skip}"));
      });
      // The check first: the operands of + may be evaluated in any order.
      const QString checked = CheckOutcome(p, text);
      return seen.join(u',') + u' ' + checked;
    };
    const QString full = outcome(false);
    // Reported, and the check failed: the full search answers.
    EXPECT_TRUE(full.startsWith(QStringLiteral("{skip},{end} "))) << full.toStdString();
    EXPECT_FALSE(full.startsWith(QStringLiteral("{skip},{end} %1 ").arg(srCorrect)));
    EXPECT_EQ(outcome(true), full);
  }
}

// A handler's exception out of the lean search ends the check; the input the streamed walk
// gave back is written again, so that the next check of the same lines reads them whole.
TEST(LeanSearch, WritesBackFreedInputWhenAHandlerThrows) {
  const int routines = 300000;
  QStringList lines;
  lines.reserve(routines + 1);
  for (int i = 0; i < routines; ++i) lines << QStringLiteral("rx");
  lines << QStringLiteral("m");
  for (const bool lean : {true, false}) {
    SCOPED_TRACE(lean ? "lean" : "full");
    TStreamedWalk w("<p>:[( <r>)] <m>\n<r>:r<x>\n<x>:x\n<m>:m[ ]");
    w.Parser.SetLeanSearch(lean);
    bool fail = true;
    // Thrown when the last routine is matched, long after the first ones were walked.
    w.Parser.NoTerminals()[1]->SetOnAcceptNode([&](TNoTerminalNode* n) {
      if (fail && n->InputInitialPos() == (routines - 1) * 4 + 1)
        throw Exception(QStringLiteral("accept fault"));
      return true;
    });
    w.Parser.SetStreamScanning(true);
    w.Parser.SetStrings(lines);
    try {
      w.Parser.CheckLanguage();
      ADD_FAILURE() << "no fault";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("accept fault"));
    }
    fail = false;
    w.Order.clear();
    const TParsingResults r = w.Parser.CheckLanguage();
    EXPECT_EQ(r.Result, srCorrect);
    EXPECT_EQ(r.InputPos, routines * 4 + 4);
    EXPECT_FALSE(w.Parser.StreamBroken());
    w.Parser.ScanSyntaxTree();
    EXPECT_EQ(w.Order.size(), routines * 4 + 4);
  }
}

}  // namespace
}  // namespace orv
