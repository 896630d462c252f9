// Filter runs over part programs as users load them: a file comes back byte for byte when the
// script changes nothing, a run-time error names the NC line, and rotation carries the modal
// X and Y from line to line within one run.

#include "tests/ncops/nc_session_fixture.h"

#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

class NCProgramRunTest : public NCSessionTest {
protected:
  void LoadBytes(const QByteArray& ABytes) { View().Lines()->LoadFromBytes(ABytes); }
  QByteArray SavedBytes() { return View().Lines()->SaveToBytes(); }
  // The message of the error the filter run ends with; empty when it ends without one.
  String FilterError() {
    try {
      FSession->RunFilterOnFile();
    } catch (const Exception& e) {
      return e.Message();
    }
    return {};
  }
};

const QByteArray TabbedProgram =
    "%\r\nO1001\t(TABS)\r\n\tG0 X-9.999\tY0.501\t; START\r\nG1\tZ-1.\r\nM30\r\n%\r\n";

TEST_F(NCProgramRunTest, ADoNothingFilterKeepsTheTabs) {
  LoadBytes(TabbedProgram);
  // The view and the scripts see the tabs as blanks.
  EXPECT_EQ(NCText().at(2), "    G0 X-9.999    Y0.501    ; START");
  UseScript("SetIOLine(CurrentLine);");
  FSession->RunFilterOnFile();
  EXPECT_EQ(SavedBytes(), TabbedProgram);
}

TEST_F(NCProgramRunTest, OnlyTheLinesAScriptChangesLoseTheirTabs) {
  LoadBytes(TabbedProgram);
  UseScript("Offset('X', 10); SetCurrentLine(CurrentLine); SetLine(1, GetLine(1));");
  FSession->RunFilterOnFile();
  EXPECT_EQ(SavedBytes(),
            "%\r\nO1001\t(TABS)\r\n    G0 X0.001    Y0.501    ; START\r\nG1\tZ-1.\r\nM30\r\n%\r\n");
}

TEST_F(NCProgramRunTest, ARunTimeErrorNamesTheNCLine) {
  LoadNC({"G0 X0 Y0", "G1 Z#2 F100", "G1 X10"});
  UseScript("Offset('Z', -1);");
  const String message = FilterError();
  EXPECT_TRUE(message.contains("NC line 2: G1 Z#2 F100")) << message.toStdString();
  EXPECT_TRUE(message.contains("Cannot compute with Z#2")) << message.toStdString();
  // The script position stays in the report.
  EXPECT_TRUE(message.contains("Position: 1,")) << message.toStdString();
}

TEST_F(NCProgramRunTest, ACompileErrorNamesNoLine) {
  LoadNC({"G0 X0"});
  FScripter->SourceCode()->SetText(QStringLiteral("SetIOLine(;"));
  const String message = FilterError();
  EXPECT_FALSE(message.isEmpty());
  EXPECT_FALSE(message.contains("NC line")) << message.toStdString();
}

TEST_F(NCProgramRunTest, TheErrorNamesTheLineAsTheScriptReadIt) {
  LoadNC({"N10 G0 X0", "N20 G1 X5"});
  UseScript("SetCurrentLine('CHANGED'); if CurrentLineNum = 2 then SetIOLine(GetLine(99));");
  const String message = FilterError();
  EXPECT_TRUE(message.contains("NC line 2: N20 G1 X5")) << message.toStdString();
  EXPECT_EQ(NCText(), (QStringList{"CHANGED", "CHANGED"}));
}

TEST_F(NCProgramRunTest, RotateCarriesTheLastCoordinatesThroughTheRun) {
  LoadNC({"G0 X79.999 Y0", "G1 Y0.501", "G1 X10", "M30"});
  UseScript("Rotate(90);");
  FSession->RunFilterOnFile();
  EXPECT_EQ(NCText(),
            (QStringList{"G0 X0.0 Y79.999", "G1 Y79.999X-0.501", "G1 X-0.501Y10.0", "M30"}));
}

TEST_F(NCProgramRunTest, EachFilterRunStartsRotationAtTheOrigin) {
  LoadNC({"G1 X7 Y3", "G1 Y5"});
  UseScript("SetIOLine(Rotate_S(90, CurrentLine));");
  FSession->RunFilterOnFile();
  FSession->RunFilterOnFile();
  const QStringList expected = {"G1 X-3.0 Y7.0", "G1 Y7.0X-5.0"};
  EXPECT_EQ(Results(), expected);
  LoadNC({"G1 Y5"});
  FSession->RunFilterOnFile();
  EXPECT_EQ(Results(), QStringList{"G1 Y0.0X-5.0"});
}

TEST_F(NCProgramRunTest, LowerCaseProgramsAreEdited) {
  LoadNC({"g0 x10 y5", "g1 x20 f100 ; feed x"});
  UseScript("Offset('X', 1); SetIOLine(FloatToStr(GetValue('F')));");
  FSession->RunFilterOnFile();
  EXPECT_EQ(NCText(), (QStringList{"g0 x11. y5", "g1 x21. f100 ; feed x"}));
  EXPECT_EQ(Results(), (QStringList{"-9999.9999", "100"}));
}

}  // namespace
}  // namespace orv
