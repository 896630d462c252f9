// Reserved words are told from names in any letter case, as lower-casing the trimmed word does.

#include "languages/frontend/frontend_script.h"
#include "tests/case_names.h"

#include <gtest/gtest.h>

#include <string_view>

namespace orv {
namespace {

constexpr std::string_view Words[] = {"begin", "end", "key", "procedure"};

struct TWordCase {
  const char* Name;
  const char16_t* Word;
  bool Reserved;
};
ORV_CASE_PRINTS_ITS_NAME(TWordCase)

class ReservedWords : public testing::TestWithParam<TWordCase> {};

TEST_P(ReservedWords, CompareAsTrimmedLowerCase) {
  const String word = QString::fromUtf16(GetParam().Word);
  EXPECT_EQ(IsOneOfWords(word, Words), GetParam().Reserved);
  // The set that settles most names by their length and edge letters answers alike.
  static constexpr TReservedWords set(Words);
  EXPECT_EQ(set.Contains(word), GetParam().Reserved);
  // The comparison it stands for.
  bool listed = false;
  for (const std::string_view w : Words)
    listed = listed || word.trimmed().toLower() == QLatin1StringView(w.data(), qsizetype(w.size()));
  EXPECT_EQ(listed, GetParam().Reserved);
}

const TWordCase kWordCases[] = {
    {"LowerCase", u"begin", true},
    {"MixedCase", u"BeGiN", true},
    {"BlanksAround", u" \tEND\r\n", true},
    {"LongestWord", u"PROCEDURE", true},
    {"Prefix", u"beg", false},
    {"Longer", u"ends", false},
    {"Empty", u"", false},
    {"OnlyBlanks", u"   ", false},
    {"LongerThanAnyWord", u"procedureprocedureprocedure", false},
    {"KelvinSignLowersToK", u"\u212Aey", true},
    {"DottedCapitalI", u"b\u0130gin", false},
    {"NonAsciiName", u"b\u00e9gin", false},
    {"NonAsciiLastLetter", u"procedur\u00e9", false},
    {"ControlCharacterBefore", u"\x01" u"end", false},
    {"SameLengthOtherEdges", u"xnd", false},
    {"SameEdgesOtherMiddle", u"bxxin", false},
};

INSTANTIATE_TEST_SUITE_P(FrontEnd, ReservedWords, testing::ValuesIn(kWordCases),
                         test::CaseName());

}  // namespace
}  // namespace orv
