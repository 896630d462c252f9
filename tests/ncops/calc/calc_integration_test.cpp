// The spreadsheet operations against a real LibreOffice Calc: the shipped launcher starts Calc
// headless on a private pipe with its own profile, a workbook is opened in it, and scripts then
// write, read and colour cells through the host's helper, in process and through ncfilter. The
// saved workbook (flat OpenDocument XML) is read back here. Calc runs in its own process group
// under a time limit and is killed however the test ends.

#include "languages/libraries/console_machine.h"
#include "languages/libraries/system_library.h"
#include "languages/pascal/pascal_script.h"
#include "ncops/calc_spreadsheet.h"
#include "ncops/nc_session.h"
#include "ncops/ops_library.h"
#include "platform/rtl/exceptions.h"
#include "source/core/scripter.h"
#include "tools/build_paths.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <map>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace orv {
namespace {

// The sheet sets no styles, so every fill the test finds in the saved file was put there by a
// script. B1 holds 12.5, which the formula =B1*2 later turns into 25.
const QByteArray Workbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:body><office:spreadsheet><table:table table:name="Tools">
  <table:table-row>
   <table:table-cell office:value-type="string"><text:p>Tool</text:p></table:table-cell>
   <table:table-cell office:value-type="float" office:value="12.5"><text:p>12.5</text:p>
   </table:table-cell>
  </table:table-row>
 </table:table></office:spreadsheet></office:body>
</office:document>
)";

// One cell of a saved workbook: its text, value, formula and fill colour.
struct TSavedCell {
  // The text of the cell's paragraph, as Calc writes it for display.
  String Text;
  // The number as stored in the file, kept as a string; empty for a cell without office:value,
  // such as a text cell.
  String Value;
  String Formula;
  // Empty when the cell's style gives no fill.
  String Background;
};

// The cells of the first sheet of a flat OpenDocument spreadsheet, by (row, column) from 1.
std::map<std::pair<int, int>, TSavedCell> ReadFlatWorkbook(const QByteArray& AXml) {
  // Fill colours by style name. Flat OpenDocument puts its styles before the body, so one pass has
  // them all by the time the cells come.
  std::map<String, String> backgrounds;
  std::map<std::pair<int, int>, TSavedCell> cells;
  QXmlStreamReader xml(AXml);
  String style;
  int row = 0, col = 0, tables = 0;
  // Points into the map while the reader is inside a cell. Inserting into a std::map does not move
  // its elements, so the pointer stays good.
  TSavedCell* cell = nullptr;
  while (!xml.atEnd()) {
    xml.readNext();
    const auto attribute = [&](const char* AName) {
      return xml.attributes().value(QLatin1String(AName)).toString();
    };
    // Without this, a paragraph after the cell would overwrite the text of the cell before it.
    if (xml.isEndElement() && xml.qualifiedName() == u"table:table-cell") cell = nullptr;
    if (!xml.isStartElement()) continue;
    const QStringView name = xml.qualifiedName();
    if (name == u"style:style") {
      // The cell properties are a child element of the style, so the name is kept until they are
      // read.
      style = attribute("style:name");
    } else if (name == u"style:table-cell-properties") {
      backgrounds[style] = attribute("fo:background-color");
    } else if (name == u"table:table") {
      // Leaves the reading loop at the second sheet. The row count is not reset per sheet, so
      // further rows would be added below those of the first.
      if (++tables > 1) break;
    } else if (name == u"table:table-row") {
      ++row;
      col = 0;
    } else if (name == u"table:table-cell" || name == u"table:covered-table-cell") {
      // Calc writes a run of equal cells once with a repeat count. Only the first column of the
      // run is recorded, but the count still advances: a cell at column 2 repeated 3 times leaves
      // col at 4, so the next is column 5. A missing attribute converts to 0 and is raised to 1.
      const int repeated = std::max(1, attribute("table:number-columns-repeated").toInt());
      cell = &cells[{row, ++col}];
      col += repeated - 1;
      cell->Value = attribute("office:value");
      cell->Formula = attribute("table:formula");
      const String cellStyle = attribute("table:style-name");
      // Looked up with count first, since indexing would add an empty entry for an unknown style.
      if (backgrounds.count(cellStyle)) cell->Background = backgrounds[cellStyle];
    } else if (name == u"text:p" && cell) {
      // Reads on to the end of the paragraph, including text in nested spans, which would
      // otherwise be a reader error.
      cell->Text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
  }
  return cells;
}

// A cell absent from the file is added empty, so an expectation on it fails with a readable
// difference. This is why the map is not const.
const TSavedCell& Cell(std::map<std::pair<int, int>, TSavedCell>& ACells, int ARow, int ACol) {
  return ACells[{ARow, ACol}];
}

// Each test gets its own Calc, pipe, profile and workbook; SetUp returns with the workbook open
// and the client released.
class CalcIntegrationTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    RegisterPascalScript();
    RegisterRoutineLibraries();
    RegisterOrvantisOpsLibrary();
    SetDefaultMachineClass(TConsoleMachine::StaticClass());
  }

  void SetUp() override {
    ASSERT_TRUE(FWork.isValid());
    // The process id and the fixture's address in hexadecimal keep test runs side by side off each
    // other's pipe.
    FPipe = QStringLiteral("orvantis-test-%1-%2").arg(getpid()).arg(quintptr(this), 0, 16);
    FWorkbook = FWork.filePath(QStringLiteral("tools.fods"));
    QFile file(FWorkbook);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Workbook);
    file.close();
    StartCalc();
  }

  void TearDown() override {
    // The client goes before the Calc it talks to. It is still null if the start failed early,
    // which reset accepts.
    FCalc.reset();
    StopCalc();
  }

  // Calc through the launcher, headless, in a process group of its own that a time limit ends
  // and that dies with this test.
  void StartCalc() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVANTIS_CALC_PIPE"), FPipe);
    FCalcProcess.setProcessEnvironment(environment);
    FCalcProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FCalcProcess.setStandardOutputFile(QProcess::nullDevice());
    // Runs in the child between fork and exec. setsid makes the child leader of a new group whose
    // id is its process id, which StopCalc relies on. The death signal reaches timeout, which
    // passes SIGTERM on.
    FCalcProcess.setChildProcessModifier([] {
      setsid();
      prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    // SIGTERM comes after 240 seconds and SIGKILL 5 seconds later. The profile inside the work
    // directory keeps the user's own LibreOffice profile out of the test.
    FCalcProcess.start(QStringLiteral("timeout"),
                       {QStringLiteral("--kill-after=5"), QStringLiteral("240"),
                        orv::build::Path("ORV_CALC_LAUNCHER"), QStringLiteral("--headless"),
                        QStringLiteral("-env:UserInstallation=file://") +
                            FWork.filePath(QStringLiteral("profile"))});
    ASSERT_TRUE(FCalcProcess.waitForStarted(10000)) << "cannot start the Calc launcher";
    FCalc = std::make_unique<TCalcSpreadsheet>(FPipe);
    // A first start with a new profile takes a while.
    const QDeadlineTimer deadline(120000);
    // Only "no application" is worth another try, every 250 ms for up to two minutes; any other
    // status ends the wait.
    while (FCalc->Connect() == TNCSpreadsheet::scNoApplication) {
      ASSERT_FALSE(deadline.hasExpired()) << "Calc did not open the pipe " << FPipe.toStdString();
      ASSERT_EQ(FCalcProcess.state(), QProcess::Running) << "Calc ended at start";
      QThread::msleep(250);
    }
    FCalc->OpenWorkbook(FWorkbook);
    // The workbook stays open in Calc, while the script's first operation has to connect anew.
    FCalc->Release();
  }

  void StopCalc() {
    // Lets TearDown call this again after a test has stopped Calc itself.
    if (FCalcProcess.state() == QProcess::NotRunning) return;
    // Read before waiting: once the process has finished, processId() is 0, and kill(-0) would
    // signal the test's own group.
    const pid_t group = pid_t(FCalcProcess.processId());
    kill(-group, SIGTERM);
    if (!FCalcProcess.waitForFinished(10000)) {
      kill(-group, SIGKILL);
      FCalcProcess.waitForFinished(5000);
    }
    kill(-group, SIGKILL);  // what the launcher left behind in the group
  }

  // Declared first, so the directory is removed only after the members below are gone.
  QTemporaryDir FWork;
  String FPipe;
  String FWorkbook;
  QProcess FCalcProcess;
  std::unique_ptr<TCalcSpreadsheet> FCalc;
};

TEST_F(CalcIntegrationTest, ScriptsWriteReadAndColourCellsOfTheSavedWorkbook) {
  TatScripter scripter(nullptr);
  scripter.SetOptionExplicit(false);
  TNCRunSession session(&scripter);
  // The session gets a plain pointer; the fixture keeps ownership and outlives the session, which
  // ends with the test body.
  session.SpreadsheetProvider = FCalc.get();
  // Arguments are row, then column, from 1. Row 0 names no cell, and the run must get past it
  // without an error. '''007' is the Pascal literal for '007, whose leading apostrophe makes Calc
  // keep it as text.
  scripter.SourceCode()->SetText(QStringLiteral(
      "ExcelAdd(2, 1, 'G01 X1'); ExcelAdd(2, 2, '25.50'); ExcelAdd(3, 1, '=B1*2');"
      "ExcelAdd(3, 2, 'TRUE'); ExcelAdd(4, 1, '''007'); ExcelAdd(0, 1, 'never');"
      "ExcelAdd(4, 2, 'Zähler µ');"
      "ExcelColor(2, 1, 3); ExcelColor(1, 2, 6); ExcelColor(1, 1, 44);"
      "SetIOLine(ExcelGet(1, 1) + '|' + ExcelGet(1, 2) + '|' + ExcelGet(2, 2) + '|' +"
      "ExcelGet(3, 1) + '|' + ExcelGet(3, 2) + '|' + ExcelGet(4, 1) + '|' +"
      "ExcelGet(9, 9) + '|' + ExcelGet(4, 2));"));
  scripter.Compile();
  session.RunOnButton();
  EXPECT_EQ(session.Status(), "Excel Start");
  // '25.50' was entered as a number and returns as 25.5, the formula gives 12.5 * 2 = 25, and the
  // empty cell (9, 9) leaves nothing between its two bars.
  EXPECT_EQ(HostState().OutputLine, QStringLiteral("Tool|12.5|25.5|25|True|007||Zähler µ"));

  // An index outside the palette is a run-time error of the script; the cell keeps its fill.
  scripter.SourceCode()->SetText(QStringLiteral("ExcelColor(1, 1, 57);"));
  scripter.Compile();
  try {
    session.RunOnButton();
    ADD_FAILURE() << "colour index 57 was accepted";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains("Colour index 57")) << e.Message().toStdString();
  }

  // ncfilter reaches the same Calc on the pipe and sees what the script wrote.
  const String script = FWork.filePath(QStringLiteral("get.psc"));
  const String nc = FWork.filePath(QStringLiteral("part.nc"));
  // Creates an empty NC file for ncfilter to take as input.
  QFile(nc).open(QIODevice::WriteOnly);
  QFile scriptFile(script);
  ASSERT_TRUE(scriptFile.open(QIODevice::WriteOnly));
  scriptFile.write(
      "SetIOLine(ExcelGet(2, 1) + ' ' + ExcelGet(2, 2)); ExcelAdd(5, 1, 'from ncfilter');");
  scriptFile.close();
  QProcess filter;
  filter.start(orv::build::Path("ORV_NCFILTER"),
               {QStringLiteral("--button"), QStringLiteral("--calc-pipe"), FPipe, script, nc});
  ASSERT_TRUE(filter.waitForFinished(60000));
  EXPECT_EQ(filter.exitCode(), 0) << filter.readAllStandardError().toStdString();

  const String saved = FWork.filePath(QStringLiteral("saved.fods"));
  // Has to come before StopCalc, since the running Calc does the saving.
  FCalc->SaveWorkbook(saved);
  QFile savedFile(saved);
  ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
  auto cells = ReadFlatWorkbook(savedFile.readAll());
  EXPECT_EQ(Cell(cells, 1, 1).Text, "Tool");
  // Colour index 44 from the first script; the refused index 57 has not changed it.
  EXPECT_EQ(Cell(cells, 1, 1).Background, "#ffcc00");
  EXPECT_EQ(Cell(cells, 1, 2).Value, "12.5");
  EXPECT_EQ(Cell(cells, 1, 2).Background, "#ffff00");
  EXPECT_EQ(Cell(cells, 2, 1).Text, "G01 X1");
  EXPECT_EQ(Cell(cells, 2, 1).Background, "#ff0000");
  EXPECT_EQ(Cell(cells, 2, 2).Value, "25.5");
  // Calc saves =B1*2 in OpenFormula notation, with the computed result beside it as the value.
  EXPECT_EQ(Cell(cells, 3, 1).Formula, "of:=[.B1]*2");
  EXPECT_EQ(Cell(cells, 3, 1).Value, "25");
  EXPECT_EQ(Cell(cells, 4, 1).Text, "007");
  EXPECT_EQ(Cell(cells, 4, 2).Text, QStringLiteral("Zähler µ"));
  EXPECT_EQ(Cell(cells, 5, 1).Text, "from ncfilter");

  // Calc closed after connecting: calls fail with the automation error, also the next time,
  // until release_excel; then the application is looked for again.
  StopCalc();
  scripter.SourceCode()->SetText(QStringLiteral("SetIOLine(ExcelGet(1, 1));"));
  scripter.Compile();
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      session.RunOnButton();
      ADD_FAILURE() << "a closed Calc answered";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("DisposedException")))
          << e.ClassName().toStdString() << ": " << e.Message().toStdString();
    }
  }
  scripter.SourceCode()->SetText(
      QStringLiteral("release_excel; SetIOLine('[' + ExcelGet(1, 1) + ']');"));
  scripter.Compile();
  session.RunOnButton();
  // The brackets show that the line was written with an empty cell value, not left unset.
  EXPECT_EQ(HostState().OutputLine, "[]");
  EXPECT_EQ(session.Status(), "Cannot Find Excel");
}

// Registers everything itself because it does not use the fixture above; when both suites run in
// one process, the registrations happen twice.
TEST(CalcConnectionTest, NoCalcOnThePipeIsNoApplication) {
  RegisterPascalScript();
  RegisterRoutineLibraries();
  RegisterOrvantisOpsLibrary();
  SetDefaultMachineClass(TConsoleMachine::StaticClass());
  TCalcSpreadsheet calc(QStringLiteral("orvantis-nobody-%1").arg(getpid()));
  TatScripter scripter(nullptr);
  TNCRunSession session(&scripter);
  session.SpreadsheetProvider = &calc;
  scripter.SourceCode()->SetText(QStringLiteral("SetIOLine('[' + ExcelGet(1, 1) + ']');"));
  scripter.Compile();
  session.RunOnButton();
  EXPECT_EQ(HostState().OutputLine, "[]");
  EXPECT_EQ(session.Status(), "Cannot Find Excel");
}

// A helper that cannot start throws from Connect, unlike a missing Calc, which is reported as a
// status.
TEST(CalcConnectionTest, AHelperThatCannotStartIsAClearError) {
  qputenv("ORVANTIS_CALC_PYTHON", "/nonexistent/python3");
  TCalcSpreadsheet calc(QStringLiteral("orvantis-nobody"));
  try {
    calc.Connect();
    ADD_FAILURE() << "connected without a helper";
  } catch (const EOleSysError& e) {
    EXPECT_TRUE(e.Message().contains("Cannot start the spreadsheet helper"))
        << e.Message().toStdString();
  }
  // The environment belongs to the whole process, so later tests would otherwise get the broken
  // path too.
  qunsetenv("ORVANTIS_CALC_PYTHON");
}

}  // namespace
}  // namespace orv
