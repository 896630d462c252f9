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

// The program with its third line (the indented one) given as Line.
QByteArray WithThirdLine(const QByteArray& Line) {
  return "%\r\nO1001\t(TABS)\r\n" + Line + "\r\nG1\tZ-1.\r\nM30\r\n%\r\n";
}

TEST_F(NCProgramRunTest, ScriptsReadTheTabsTheViewShowsAsBlanks) {
  LoadBytes(TabbedProgram);
  EXPECT_EQ(NCText().at(2), "    G0 X-9.999    Y0.501    ; START");
  UseScript("SetIOLine(CurrentLine + '|' + GetLine(2) + '|' + GetIOLine);");
  FSession->RunFilterOnFile();
  EXPECT_EQ(Results().at(2),
            "\tG0 X-9.999\tY0.501\t; START|O1001\t(TABS)|\tG0 X-9.999\tY0.501\t; START");
  EXPECT_EQ(SavedBytes(), TabbedProgram);
}

// Each editing operation of the library, run once on the indented line: the edited line keeps
// every tab outside the words the operation changes.
TEST_F(NCProgramRunTest, EveryEditKeepsTheTabsItLeaves) {
  struct TCase {
    const char* Statement;
    QByteArray Saved;
  };
  const TCase cases[] = {
      {"Offset('X', 10)", WithThirdLine("\tG0 X0.001\tY0.501\t; START")},
      {"Scale('Y', 2)", WithThirdLine("\tG0 X-9.999\tY1.002\t; START")},
      {"ChangeV('Y', 0.501, 3, 1)", WithThirdLine("\tG0 X-9.999\tY3.\t; START")},
      {"ReplaceValue('X', 1)", WithThirdLine("\tG0 X1.0\tY0.501\t; START")},
      {"Rotate(90)", WithThirdLine("\tG0 X-0.501\tY-9.999\t; START")},
      {"Remove('Y')", WithThirdLine("\tG0 X-9.999\t; START")},
      {"Front('N30 ')", WithThirdLine("N30 \tG0 X-9.999\tY0.501\t; START")},
      {"Rear(' M8')", WithThirdLine("\tG0 X-9.999\tY0.501\t; START M8")},
      {"StripSpaces", WithThirdLine("\tG0X-9.999\tY0.501\t; START")},
      {"AddSpaces", TabbedProgram},
      {"SetLine(2, StripComment_S(GetLine(2)))",
       "%\r\nO1001\t\r\n\tG0 X-9.999\tY0.501\t; START\r\nG1\tZ-1.\r\nM30\r\n%\r\n"},
      {"SetCurrentLine(Offset_S('Y', 1, CurrentLine))",
       WithThirdLine("\tG0 X-9.999\tY1.501\t; START")},
      {"SetLine(3, GetLine(3))", TabbedProgram},
      {"InsertLine(GetLine(4))", WithThirdLine("G1\tZ-1.\r\n\tG0 X-9.999\tY0.501\t; START")},
      {"AddLine(GetIOLine)", TabbedProgram + "\tG0 X-9.999\tY0.501\t; START\r\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Statement);
    LoadBytes(TabbedProgram);
    View().SetCurY(2);
    UseScript((QByteArray(c.Statement) + ";").constData());
    FSession->RunScriptOnce();
    EXPECT_EQ(SavedBytes(), c.Saved);
  }
}

// A run-time error names the NC line; a long one by its start and its length.
TEST_F(NCProgramRunTest, AnErrorNamesALongNCLineByItsStartAndLength) {
  const String line = QStringLiteral("G1 X") + QStringLiteral("1.").repeated(7000);
  LoadNC({line});
  UseScript("Offset('X', 1);");
  const String message = FilterError();
  EXPECT_TRUE(message.contains(QStringLiteral("NC line 1: ") + line.left(60) + QChar(0x2026) +
                               QStringLiteral(" (14004 characters)")))
      << message.toStdString();
  EXPECT_LT(message.size(), 400) << message.toStdString();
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
