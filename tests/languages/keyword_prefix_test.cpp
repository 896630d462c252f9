// A keyword matches a whole word only: a name that merely begins with a keyword ("AssignFile"
// after "As", "usesCount" after "uses", "step1" after "Step") is a name wherever the keyword could
// also stand. Every keyword of both grammars is tried, with a letter and with a digit after it,
// in scripts that put the name at the places where the keyword could be read instead.

#include "languages/basic/basic_script.h"
#include "languages/pascal/pascal_script.h"
#include "platform/classes/strings.h"
#include "platform/rtl/exceptions.h"
#include "source/core/scripter.h"
#include "tests/case_names.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace orv {
namespace {

struct TKeywordCase {
  TScriptLanguage Language;
  const char* Keyword;
  const char* Suffix;
};

std::string CaseNameOf(const TKeywordCase& ACase) {
  return std::string(ACase.Language == slPascal ? "Pascal_" : "Basic_") + ACase.Keyword +
         ACase.Suffix;
}
ORV_CASE_PRINTS_ITS_NAME(TKeywordCase)

// The keywords and operator words of each grammar.
const char* const PascalKeywords[] = {
    "program", "uses",    "imports", "procedure", "function", "external", "name",  "forward",
    "stdcall", "safecall", "cdecl",  "pascal",    "register", "var",      "const", "begin",
    "end",     "as",      "step",    "do",        "to",       "downto",   "while", "repeat",
    "until",   "if",      "then",    "else",      "try",      "except",   "finally", "case",
    "of",      "with",    "array",   "not",       "and",      "or",       "xor",   "div",
    "mod",     "shl",     "shr",     "is"};
const char* const BasicKeywords[] = {
    "uses",   "imports", "public",  "private", "sub",    "function", "end",   "lib",
    "alias",  "stdcall", "safecall", "cdecl",  "pascal", "register", "forward", "byref",
    "byval",  "as",      "dim",     "const",   "set",    "new",      "step",  "for",
    "to",     "next",    "do",      "loop",    "while",  "until",    "if",    "then",
    "elseif", "else",    "try",     "finally", "catch",  "except",   "select", "case",
    "exit",   "return",  "with",    "not",     "and",    "or",       "xor",   "div",
    "mod",    "shl",     "shr",     "is"};

// Each script calls the routine named "$" with 1, 2, 4 ... from places where a keyword could be
// read, and keeps a variable named "$x" too; the result adds them up. A script's first words
// are tried apart: only a name can begin it where "program", "uses" or "imports" could.
const char* const PascalStart = "$x := 7;\nResult := $x;\n";
const char* const BasicStart = "$x = 7\nMain = $x\n";

const char* const PascalScript =
    "var r, k, $x;\n"
    "procedure $(v); begin r := r + v end;\n"
    "function F: Integer;\n"
    "begin\n"
    "  $(1)\n"
    "end;\n"
    "begin\n"
    "  r := 0;\n"
    "  k := k\n"
    "  $(2)\n"
    "  for k := 1 to 1 do $(4);\n"
    "  k := 1;\n"
    "  while k < 2 do begin k := k + 1; $(8) end;\n"
    "  if k = 2 then $(16);\n"
    "  repeat $(32) until True;\n"
    "  try $(64) finally k := k end;\n"
    "  case k of 2: $(128) end;\n"
    "  F;\n"
    "  $x := r\n"
    "  Result := $x\n"
    "end.\n";
const int PascalTotal = 255;

const char* const BasicScript =
    "Dim r = 0\n"
    "Sub $(v)\n"
    "  r = r + v\n"
    "End Sub\n"
    "Function F\n"
    "$(1)\n"
    "End Function\n"
    "Sub S\n"
    "$(2)\n"
    "End Sub\n"
    "Dim k\n"
    "$(4)\n"
    "For k = 1 To 1\n"
    "$(8)\n"
    "Next\n"
    "Do While k < 3\n"
    "$(16)\n"
    "k = k + 1\n"
    "Loop\n"
    "While k < 4\n"
    "$(256)\n"
    "k = k + 1\n"
    "End While\n"
    "If k = 4 Then\n"
    "$(32)\n"
    "Else\n"
    "$(0)\n"
    "End If\n"
    "Try\n"
    "$(64)\n"
    "Finally\n"
    "$(0)\n"
    "End Try\n"
    "Select Case k\n"
    "Case 4\n"
    "$(128)\n"
    "End Select\n"
    "S\n"
    "F\n"
    "$x = r\n"
    "Main = $x\n";
const int BasicTotal = 511;


class KeywordPrefix : public testing::TestWithParam<TKeywordCase> {
protected:
  KeywordPrefix() {
    RegisterPascalScript();
    RegisterBasicScript();
  }
};

TEST_P(KeywordPrefix, NamesThatBeginWithAKeywordAreNames) {
  const TKeywordCase& c = GetParam();
  const bool pascal = c.Language == slPascal;
  const String name = QLatin1String(c.Keyword) + QLatin1String(c.Suffix);
  const struct {
    const char* Source;
    int Result;
  } scripts[] = {{pascal ? PascalScript : BasicScript, pascal ? PascalTotal : BasicTotal},
                 {pascal ? PascalStart : BasicStart, 7}};
  for (const auto& script : scripts) {
    String source = QLatin1String(script.Source);
    source.replace(u'$', name);
    TatScripter scripter(nullptr);
    scripter.SetOptionExplicit(false);
    if (!pascal) scripter.SetCurrentScript(scripter.AddScript(slBasic));
    TStringList lines;
    lines.SetText(source);
    scripter.SetSourceCode(&lines);
    try {
      EXPECT_EQ(scripter.Execute().AsInteger(), script.Result) << source.toStdString();
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message().toStdString() << "\n" << source.toStdString();
    }
  }
}

std::vector<TKeywordCase> AllCases() {
  std::vector<TKeywordCase> cases;
  for (const char* suffix : {"x", "1"}) {
    for (const char* keyword : PascalKeywords) cases.push_back({slPascal, keyword, suffix});
    for (const char* keyword : BasicKeywords) cases.push_back({slBasic, keyword, suffix});
  }
  return cases;
}


INSTANTIATE_TEST_SUITE_P(Grammars, KeywordPrefix, testing::ValuesIn(AllCases()), test::CaseName());

}  // namespace
}  // namespace orv
