// A unit's grammar parser is set up when it is first asked for. What the unit was given before
// then stays, and the parser reads the unit's own language from the first request on.

#include "languages/basic/basic_script.h"
#include "languages/pascal/pascal_script.h"
#include "languages/parser/syntax_parser.h"
#include "platform/classes/strings.h"
#include "source/core/script.h"
#include "source/core/scripter.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

struct TSetUpCase {
  const char* Label;
  TScriptLanguage Language;
  // Comments and a string literal: they compile only with the language's lexical settings.
  const char16_t* Source;
  const char16_t* Marker;  // a piece of the source the parser must hold
  char16_t Quote;
};

class ParserSetUp : public ::testing::TestWithParam<TSetUpCase> {
protected:
  ParserSetUp() {
    RegisterPascalScript();
    RegisterBasicScript();
  }

  TatScript* AddUnit(TatScripter& AScripter) {
    TatScript* script = AScripter.AddScript(GetParam().Language);
    TStringList lines;
    lines.SetText(String::fromUtf16(GetParam().Source));
    script->SetSourceCode(&lines);
    AScripter.SetCurrentScript(script);
    return script;
  }
};

TEST_P(ParserSetUp, TheFirstRequestFindsTheSourceAndTheLanguage) {
  TatScripter scripter(nullptr);
  TatScript* script = AddUnit(scripter);
  TatSyntaxParser* parser = script->Parser();
  ASSERT_NE(parser, nullptr);
  EXPECT_GT(parser->NoTerminals().Count(), 0);
  EXPECT_EQ(parser->StringDelimitter(), QChar(GetParam().Quote));
  EXPECT_TRUE(parser->Input().contains(String::fromUtf16(GetParam().Marker)))
      << parser->Input().toStdString();
  EXPECT_EQ(script->Parser(), parser);
  scripter.Compile();
  EXPECT_TRUE(script->Compiled());
}

TEST_P(ParserSetUp, ACompileSetsTheParserUp) {
  TatScripter scripter(nullptr);
  TatScript* script = AddUnit(scripter);
  scripter.Compile();
  EXPECT_TRUE(script->Compiled());
  EXPECT_EQ(script->Parser()->StringDelimitter(), QChar(GetParam().Quote));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ParserSetUp,
    ::testing::Values(
        TSetUpCase{"Pascal", slPascal,
                   u"{ a comment } var s;\n(* another *)\nbegin\n  s := 'it''s'; // done\nend;",
                   u"'it''s'", u'\''},
        TSetUpCase{"Basic", slBasic, u"' a comment\nDim s\nREM another\ns = \"a\"\"b\" ' done",
                   u"\"a\"\"b\"", u'"'}),
    [](const ::testing::TestParamInfo<TSetUpCase>& info) { return info.param.Label; });

}  // namespace
