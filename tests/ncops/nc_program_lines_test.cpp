// The word operations on lines of the shapes real part programs have: Fanuc programs with
// O-numbers and ";" remarks, LinuxCNC programs with "#" parameters and bracketed expressions,
// CAM output with ";" comments and blanks before values, programs written in lower case.

#include "platform/rtl/exceptions.h"
#include "tests/case_names.h"
#include "tests/ncops/nc_word_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

namespace orv {
namespace {

using namespace word_cases;

// A renumbering filter's edit: the old N word out, a new one in front.
auto Renumber(int ANumber) {
  return [=](const String& L) {
    return Front_S(QStringLiteral("N%1 ").arg(ANumber), Remove_S(S("N"), L));
  };
}

class ProgramLineTest : public WordOperationTest {};

TEST_P(ProgramLineTest, EditsOnlyTheWords) {
  EXPECT_EQ(GetParam().Operation(S(GetParam().Line)), S(GetParam().Expected));
}

// Text from ";" to the end of the line, and every parenthesised comment, is no place for words.
const TWordCase CommentCases[] = {
    {"RenumberSemicolonRemark", Renumber(20), "; SETTINGS", "N20 ; SETTINGS"},
    {"RenumberKeepsSecondComment", Renumber(40),
     "N35 G0 Z5. (RETRACT) ( UNCOMMENT FOR REAL RUN! )",
     "N40 G0 Z5. (RETRACT) ( UNCOMMENT FOR REAL RUN! )"},
    {"RenumberBlockWithRemark", Renumber(10), "N5 G21 G17 G90 ; METRIC, XY PLANE",
     "N10 G21 G17 G90 ; METRIC, XY PLANE"},
    {"ReplaceValueBeforeRemark", Replace("Z", -1.5), "G0 Z5 ; XZ Plane", "G0 Z-1.5 ; XZ Plane"},
    {"ReplaceValueOnlyInRemark", Replace("Z", -1.5), "G18 ; XZ Plane", "G18 ; XZ Plane"},
    {"ChangeVRemarkWithoutSpace", ChangeV("C", 0, 0, 401), ";PYCAM", ";PYCAM"},
    {"ChangeVBeforeRemark", ChangeV("F", 0, 500, 1), "G1 F300 ;FEED PER MIN",
     "G1 F500. ;FEED PER MIN"},
    {"ChangeVCommentStaysInFront", ChangeV("S", 0, 1500, 1), "(SPINDLE) M3 S1200",
     "(SPINDLE) M3 S1500."},
    {"RotateBeforeRemark", Rotate(90), "G1 X10 Y0 ; XY PLANE", "G1 X0.0 Y10.0 ; XY PLANE"},
    {"RotateRemarkOnly", Rotate(90), "; XY PLANE, X AND Y", "; XY PLANE, X AND Y"},
    {"RotateAddsBeforeRemark", Rotate(90), "G1 X10 ; LINE", "G1 X0.0Y10.0 ; LINE"},
    {"OffsetSecondComment", Offset("Y", 1), "G1 X1 (FIRST) Y2 (SECOND)",
     "G1 X1 (FIRST) Y3. (SECOND)"},
    {"ScaleAfterTwoComments", Scale("Z", 2), "(A) (B) G1 Z-1.25", "(A) (B) G1 Z-2.5"},
    {"RemoveFromRemarkLine", Remove("X"), "G0 Y1 ; X LATER", "G0 Y1 ; X LATER"},
    {"ValueOnlyInRemark", Value("X"), "G0 Y1 ; X5", "-9999.9999"},
    {"HasAddressOnlyInRemark", HasAddress("X"), "G0 Y1 ; X5", "False"},
    {"HasAddressInSecondComment", HasAddress("Z"), "G0 (A) X1 (Z5)", "False"},
    {"StripSpacesLeavesComments", StripSpaces_S, "G0 X1 (TOOL 1) Y2 ; GO HOME",
     "G0X1(TOOL 1)Y2; GO HOME"},
    {"AddSpacesLeavesComments", AddSpaces_S, "G0X1(TOOL ONE)Y2;GO HOME",
     "G0 X1(TOOL ONE) Y2;GO HOME"},
    {"ProgramNumberLine", Renumber(10), "O1001 (BRACKET 12-A)", "N10 O1001 (BRACKET 12-A)"},
};
INSTANTIATE_TEST_SUITE_P(Comments, ProgramLineTest, testing::ValuesIn(CommentCases),
                         test::CaseName());

// A value may stand after blanks; an edit replaces the number and keeps the blanks.
const TWordCase BlankCases[] = {
    {"Value", Value("X"), "G01 X  0.0238 Y1.5", "0.0238"},
    {"Offset", Offset("X", 1), "G01 X  0.0238 Y1.5", "G01 X  1.0238 Y1.5"},
    {"Replace", Replace("X", 3), "G01 X  0.0238 Y1.5", "G01 X  3.0 Y1.5"},
    {"Scale", Scale("Y", 2), "G01 X  0.0238 Y 1.5", "G01 X  0.0238 Y 3."},
    {"Remove", Remove("X"), "G01 X  0.0238 Y1.5", "G01 Y1.5"},
    {"Rotate", Rotate(90), "G01 X  10 Y 0", "G01 X  0.0 Y 10.0"},
    {"ReplaceWithoutValue", Replace("X", 3), "G01 X  Y1.5", "G01 X3.0  Y1.5"},
};
INSTANTIATE_TEST_SUITE_P(Blanks, ProgramLineTest, testing::ValuesIn(BlankCases),
                         test::CaseName());

// Parameters and expressions of the control are replaced whole, and never computed with.
const TWordCase ParameterCases[] = {
    {"ReplaceParameter", Replace("Z", -1.5), "G1 Z#2 F#3", "G1 Z-1.5 F#3"},
    {"ReplaceNegatedParameter", Replace("X", 2), "G0 X-#1 Y0", "G0 X2.0 Y0"},
    {"ReplaceExpression", Replace("X", 3), "G1 X[#1 + 2] Y0", "G1 X3.0 Y0"},
    {"ReplaceNestedExpression", Replace("Z", 1), "G1 Z[[#5 * 2] - 1] F100", "G1 Z1.0 F100"},
    {"ReplaceNamedParameter", Replace("X", 4), "G0 X#<xstart> Y#<ystart>", "G0 X4.0 Y#<ystart>"},
    {"ReplaceIndirectParameter", Replace("F", 200), "G1 X1 F##7", "G1 X1 F200.0"},
    {"RemoveParameterWord", Remove("F"), "G1 X1 F#<feed> ; FEED", "G1 X1 ; FEED"},
    {"NamedParameterIsNoWord", Replace("X", 3), "#<xval> = 5", "#<xval> = 5"},
    {"NamedParameterHasNoAddress", HasAddress("X"), "#<xval> = [#<xval> + 1]", "False"},
    {"ExpressionIsNoWord", HasAddress("G"), "o100 if [#1 GT 5]", "False"},
    {"OffsetOtherWordOfParametricLine", Offset("X", 10), "G1 X5 Z#1", "G1 X15. Z#1"},
};
INSTANTIATE_TEST_SUITE_P(Parameters, ProgramLineTest, testing::ValuesIn(ParameterCases),
                         test::CaseName());

// A sign, blanks, then a parameter or an expression (CAM output and hand-written macros) is one
// value, as X-#2 is.
const TWordCase SignedParameterCases[] = {
    {"ReplaceSignBlankParameter", Replace("Z", -1.5), "G1 Z- #4 F200", "G1 Z-1.5 F200"},
    {"ReplaceSignBlanksExpression", Replace("X", 2), "G0 X-  [1] Y0", "G0 X2.0 Y0"},
    {"ReplacePlusSignParameter", Replace("Y", 3), "G1 X1 Y+ #<ystep>", "G1 X1 Y3.0"},
    {"ReplaceTabAfterSign", Replace("Z", 1), "G1 Z-\t#4", "G1 Z1.0"},
    {"RemoveSignBlankParameter", Remove("X"), "G1 X- #2 Y5", "G1 Y5"},
    {"OffsetOtherWord", Offset("Y", 1), "G1 X- #2 Y5", "G1 X- #2 Y6."},
    {"HasAddress", HasAddress("Z"), "G1 Z- #4", "True"},
};
INSTANTIATE_TEST_SUITE_P(SignedParameters, ProgramLineTest,
                         testing::ValuesIn(SignedParameterCases), test::CaseName());

// LinuxCNC's named O-words: the name is the O-word's value, and no edit reaches inside it.
const TWordCase NamedOWordCases[] = {
    {"OffsetZSkipsName", Offset("Z", -1.5), "o<probe_z_minus_sub> sub",
     "o<probe_z_minus_sub> sub"},
    {"OffsetZAfterCall", Offset("Z", -1.5), "o<probe_z> call [#1] Z2",
     "o<probe_z> call [#1] Z0.5"},
    {"ReplaceXSkipsName", Replace("X", 3), "O<x_home> endsub", "O<x_home> endsub"},
    {"HasAddressInsideName", HasAddress("S"), "o<spindle_sub> sub", "False"},
    {"HasAddressO", HasAddress("O"), "o<probe_z_minus_sub> sub", "True"},
    {"ValueInsideName", Value("F"), "o<f100> call", "-9999.9999"},
    {"ReplaceOReplacesTheName", Replace("O", 100), "o<probe> endsub", "o100.0 endsub"},
    {"RemoveO", Remove("O"), "o<probe_z_minus_sub> endsub", "endsub"},
    {"RenumberKeepsName", Renumber(30), "N25 o<probe_z_minus_sub> call",
     "N30 o<probe_z_minus_sub> call"},
    {"AddSpacesKeepsName", AddSpaces_S, "o<probe_z_minus_sub>call", "o<probe_z_minus_sub> call"},
    {"StripSpacesKeepsName", StripSpaces_S, "o<probe z> call [1]", "o<probe z>call[1]"},
    {"RotateSkipsName", Rotate(90), "o<x_y_move> call", "o<x_y_move> call"},
    {"ChangeVSkipsName", ChangeV("Z", 0, 5, 1), "o<z_clear> sub", "o<z_clear> sub"},
    // "<" after anything but an O of its own is no name.
    {"LessThanInKeywordIsNoName", Value("X"), "IF X<5 GOTO10", "-9999.9999"},
    {"NumberedOWord", Value("O"), "o100 sub", "100"},
};
INSTANTIATE_TEST_SUITE_P(NamedOWords, ProgramLineTest, testing::ValuesIn(NamedOWordCases),
                         test::CaseName());

// The rule the operations already keep: a letter next to another letter is no address, nor is
// anything in brackets or in a named parameter.
const TWordCase KeywordCases[] = {
    {"IfKeyword", HasAddress("F"), "o101 if [#1 GT 0]", "False"},
    {"EndsubKeyword", HasAddress("E"), "o101 endsub", "False"},
    {"ExistsInBrackets", HasAddress("X"), "o102 if [EXISTS[#<_x>]]", "False"},
    {"OffsetAfterKeyword", Offset("X", 1), "o103 while [#1 LT 5] X2", "o103 while [#1 LT 5] X3."},
};
INSTANTIATE_TEST_SUITE_P(Keywords, ProgramLineTest, testing::ValuesIn(KeywordCases),
                         test::CaseName());

// No floating-point noise in the words.
const TWordCase NoiseCases[] = {
    {"OffsetToSmallValue", Offset("X", 10), "G0 X-9.999 Y0.501", "G0 X0.001 Y0.501"},
    {"OffsetToSmallNegative", Offset("X", 10), "G0 X-10.001 Y0.501", "G0 X-0.001 Y0.501"},
    {"OffsetPastZero", Offset("Y", -0.3), "G1 Y0.1 ; 0.1 + 0.2 - 0.3", "G1 Y-0.2 ; 0.1 + 0.2 - 0.3"},
    {"OffsetSmallStep", Offset("Z", 0.1), "G1 Z0.2", "G1 Z0.3"},
    {"ScaleDecimalTie", Scale("X", 3), "G1 X0.33335", "G1 X1.0001"},
    {"RotateDecimalTie", Rotate(30), "G1 X26.5875 Y0", "G1 X23.0255 Y13.2938"},
    {"RotateQuarterOfDiagonal", Rotate(45), "G1 X10 Y10", "G1 X0.0 Y14.1421"},
};
INSTANTIATE_TEST_SUITE_P(Noise, ProgramLineTest, testing::ValuesIn(NoiseCases),
                         test::CaseName());

// Lower-case programs: addresses match either case, edits keep the case written.
const TWordCase CaseCases[] = {
    {"Value", Value("X"), "g1 x10.5 y2", "10.5"},
    {"ValueLowerAddressUpperLine", Value("y"), "G1 X10.5 Y2", "2"},
    {"Offset", Offset("X", 1), "g1 x10 y5", "g1 x11. y5"},
    {"Replace", Replace("Y", 3), "g1 x10 y5", "g1 x10 y3.0"},
    {"ChangeV", ChangeV("F", 100, 250, 0), "g1 x1 f100", "g1 x1 f250."},
    {"Scale", Scale("z", 2), "G1 Z-1", "G1 Z-2."},
    {"Remove", Remove("N"), "n10 g0 x0", "g0 x0"},
    {"HasAddress", HasAddress("M"), "m30", "True"},
    {"AddSpaces", AddSpaces_S, "g1x10y5(cut it)", "g1 x10 y5(cut it)"},
    {"Rotate", Rotate(90), "g2 x5 y5 i-5 j5", "g2 x-5.0 y5.0 i-5.0 j-5.0"},
    {"RotateAddsLetterInLineCase", Rotate(90), "g1 x10", "g1 x0.0y10.0"},
    {"MixedCaseAddress", Value("cr"), "G2 X1 CR5.5", "5.5"},
    // Letters of a keyword are no address, whatever their case.
    {"RenumberKeepsKeyword", Renumber(90), "o100 endsub", "N90 o100 endsub"},
    {"AddSpacesKeepsKeywordsWhole", AddSpaces_S, "o100endwhile", "o100 endwhile"},
    {"ReplaceSkipsKeyword", Replace("F", 500), "L X+10 R0 FMAX", "L X+10 R0 FMAX"},
    {"ValueSkipsKeyword", Value("O"), "IF [#1 GT 5] GOTO 10", "-9999.9999"},
};
INSTANTIATE_TEST_SUITE_P(LetterCase, ProgramLineTest, testing::ValuesIn(CaseCases),
                         test::CaseName());

// A numeric edit of a parameter names the word instead of writing a number in front of it.
struct TParameterError {
  const char* Name;
  std::function<void(const String&)> Operation;
  const char* Line;
  const char* Word;
};

ORV_CASE_PRINTS_ITS_NAME(TParameterError)

class ParameterErrorTest : public testing::TestWithParam<TParameterError> {};

TEST_P(ParameterErrorTest, NamesTheWord) {
  try {
    GetParam().Operation(S(GetParam().Line));
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_TRUE(e.Message().contains(S(GetParam().Word))) << e.Message().toStdString();
  }
}

const TParameterError ParameterErrors[] = {
    {"Offset", [](const String& L) { Offset_S(S("X"), 10, L); }, "G0 X#41 Y0", "X#41"},
    {"Scale", [](const String& L) { Scale_S(S("Y"), 2, L); }, "G0 X1 Y-#7", "Y-#7"},
    {"ChangeV", [](const String& L) { ChangeV_S(S("F"), 0, 200, 1, L); }, "G1 F#<feed>",
     "F#<feed>"},
    {"ChangeVReformat", [](const String& L) { ChangeV_S(S("Z"), 0, 0, 5, L); }, "G1 Z[#1*2]",
     "Z[#1*2]"},
    {"GetValue", [](const String& L) { GetAddressValue(S("Z"), L); }, "G1 Z#2 ; DEPTH", "Z#2"},
    {"Rotate", Rotate(90), "G1 X#1 Y5", "X#1"},
    {"RotateArcCentre", Rotate(90), "g2 x1 y1 i[#3] j0", "i[#3]"},
    {"GetValueSignBlankParameter", [](const String& L) { GetAddressValue(S("Z"), L); },
     "G1 Z- #4 F200", "Z- #4"},
    {"ChangeVSignBlankParameter", [](const String& L) { ChangeV_S(S("X"), 0, 0, 1, L); },
     "G0 X- #2 Y1", "X- #2"},
    {"ChangeVSignBlankExpression", [](const String& L) { ChangeV_S(S("X"), 0, 5, 0, L); },
     "G0 X- [1] Y1", "X- [1]"},
    {"OffsetSignBlankParameter", [](const String& L) { Offset_S(S("Z"), 1, L); }, "G1 Z-  #4",
     "Z-  #4"},
    {"RotateSignBlankParameter", Rotate(90), "G1 X- [1] Y5", "X- [1]"},
    {"GetValueNamedOWord", [](const String& L) { GetAddressValue(S("O"), L); },
     "o<probe_z_minus_sub> sub", "o<probe_z_minus_sub>"},
    {"OffsetNamedOWord", [](const String& L) { Offset_S(S("O"), 1000, L); }, "O<home> call",
     "O<home>"},
};
INSTANTIATE_TEST_SUITE_P(Edits, ParameterErrorTest, testing::ValuesIn(ParameterErrors),
                         test::CaseName());

// Rotation takes the coordinate a line does not name from the lines before it.
TEST(ModalRotationTest, ALineWithOneCoordinateTakesTheOtherFromTheLastRead) {
  TNCModalPoint modal;
  const QStringList lines = {"G0 X79.999 Y0", "G1 Y0.501", "G1 X10", "G2 I5 J0", "G1 Y-2"};
  QStringList rotated;
  for (const String& line : lines) rotated << Rotate_S(90, line, modal);
  EXPECT_EQ(rotated, (QStringList{"G0 X0.0 Y79.999", "G1 Y79.999X-0.501", "G1 X-0.501Y10.0",
                                  "G2 I0.0 J5.0", "G1 Y10.0X2.0"}));
  EXPECT_EQ(modal.X, 10);
  EXPECT_EQ(modal.Y, -2);
}

TEST(ModalRotationTest, AtTheStartBothAreZero) {
  TNCModalPoint modal;
  EXPECT_EQ(Rotate_S(90, S("Y5"), modal), S("Y0.0X-5.0"));
}

TEST(NoiseTest, AdditionsRoundAtTheLargerOperandsTwelfthDigit) {
  EXPECT_EQ(AddRounded(-9.999, 10), 0.001);
  EXPECT_EQ(AddRounded(1e-20, 1), 1);
  EXPECT_EQ(AddRounded(0.1, 0.2), 0.3);
  EXPECT_EQ(AddRounded(123456.7890123, 0), 123456.789012);
  EXPECT_EQ(AddRounded(0, 0), 0);
  EXPECT_EQ(RoundSignificant(26.5875 * 0.49999999999999994), 13.29375);
  EXPECT_EQ(RoundSignificant(-1e-300), -1e-300);
  // Decimal ties round away from zero, whatever the binary value makes of them.
  EXPECT_EQ(RoundSignificant(1.000000000005), 1.00000000001);
  EXPECT_EQ(RoundSignificant(-2.000000000005), -2.00000000001);
  EXPECT_EQ(AddRounded(0.000000000005, 1), 1.00000000001);
}

TEST(NoiseTest, RoundingAgreesWithTheWrittenDigits) {
  // The quick rounding and the digits the general format writes must never disagree.
  uint64_t state = 12345;
  const auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return double(state >> 11) / double(1ULL << 53);
  };
  for (int i = 0; i < 100000; ++i) {
    const double magnitude = std::pow(10.0, std::floor(next() * 16) - 6);
    const double value = (next() - 0.5) * magnitude;
    const double rounded = RoundSignificant(value);
    ASSERT_EQ(rounded, FormatGeneral(value).toDouble()) << FormatGeneral(value).toStdString();
  }
}

}  // namespace
}  // namespace orv
