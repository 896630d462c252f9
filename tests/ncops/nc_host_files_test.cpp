// The operations that reach outside the NC text, driven by scripts: the output file, the print
// list, NC files and the batch list, the shell, the file list and the spreadsheet (the in-memory
// one; tests/ncops/calc holds the run against LibreOffice Calc).

#include "tests/ncops/nc_session_fixture.h"

#include "ncops/calc_spreadsheet.h"
#include "ncops/nc_folder_list.h"
#include "ncops/nc_spreadsheet.h"
#include "platform/classes/strings.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/shell.h"
#include "tests/case_names.h"

#include <QDir>
#include <gtest/gtest.h>

namespace orv {
namespace {

// Runs short scripts against a session that holds a two-line NC text, with a temporary folder for
// their files. Tests go through Run for effects on disk or in the host state, RunError for the
// message of a failure and Answer for a value the script hands back with SetIOLine. The host state
// outlives a single run, so one test can open a file in one script and close it in the next. The
// file list and spreadsheet fixtures derive from this one and attach their provider to the
// session.
class NCHostFilesTest : public NCSessionTest {
protected:
  void SetUp() override {
    NCSessionTest::SetUp();
    LoadNC({QStringLiteral("G00 X0"), QStringLiteral("G01 X1")});
  }

  String Path(const char* AName) const { return FFolder.filePath(QString::fromUtf8(AName)); }

  // The file is closed on return, so a script run afterwards sees all the bytes.
  void Write(const char* AName, const QByteArray& ABytes) const {
    QFile file(Path(AName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ABytes);
  }

  // Runs a Pascal script once on the button; %1 in it stands for the temporary folder.
  void Run(const QString& ASource) {
    // QString::arg prints a warning when the text has no place marker, hence the check. It
    // replaces every %1, so a script may name several files in the folder.
    const QString source = ASource.contains(QLatin1String("%1")) ? ASource.arg(FFolder.path())
                                                                  : ASource;
    UseScript(source.toUtf8().constData());
    FSession->RunOnButton();
  }

  // The message of the run-time error the script raises.
  String RunError(const QString& ASource) {
    // Only Exception is turned into text; anything else that is thrown escapes and fails the test.
    // The marker returned when nothing is thrown is what the callers compare against.
    try {
      Run(ASource);
    } catch (const Exception& e) {
      return e.Message();
    }
    return QStringLiteral("<no error>");
  }

  // The text the script puts into the output line.
  String Answer(const QString& ASource) {
    // The run must come first, since the script fills the output line that is read here.
    Run(ASource);
    return HostState().OutputLine;
  }
};

// ---- Output file ----------------------------------------------------------------------------

TEST_F(NCHostFilesTest, OutputFileLinesEndWithCRLFInTheSystemCodePage) {
  Run(QStringLiteral("CreateFile('%1/out.txt'); WriteToFile('G01 X1'); WriteToFile('');"
                     "WriteToFile('Ä µ'); CloseFile;"));
  // The empty string still writes a bare CRLF, and the two non-ASCII letters come out as two UTF-8
  // bytes each.
  EXPECT_EQ(FileBytes(Path("out.txt")), "G01 X1\r\n\r\n\xC3\x84 \xC2\xB5\r\n");
  EXPECT_FALSE(HostState().OutputFile.IsOpen());
}

TEST_F(NCHostFilesTest, CreateFileEmptiesAnExistingFile) {
  Write("out.txt", "old text\r\n");
  // Nothing is written between the two calls, so creating the file alone must cut it to zero
  // bytes.
  Run(QStringLiteral("CreateFile('%1/out.txt'); CloseFile;"));
  EXPECT_EQ(FileBytes(Path("out.txt")), "");
}

TEST_F(NCHostFilesTest, AFileOpenForReadingTakesNoLinesAndCloses) {
  Write("in.txt", "one\r\n");
  EXPECT_NE(RunError(QStringLiteral("OpenFile('%1/in.txt'); WriteToFile('x');")), "<no error>");
  // The failed write ends the run but leaves the file open, so a later script has to close it.
  EXPECT_TRUE(HostState().OutputFile.IsOpen());
  Run(QStringLiteral("CloseFile;"));
  EXPECT_FALSE(HostState().OutputFile.IsOpen());
  EXPECT_EQ(FileBytes(Path("in.txt")), "one\r\n");
  // CreateFile closes a file open for reading first.
  Run(QStringLiteral("OpenFile('%1/in.txt'); CreateFile('%1/new.txt'); WriteToFile('n');"
                     "CloseFile;"));
  EXPECT_EQ(FileBytes(Path("new.txt")), "n\r\n");
  EXPECT_EQ(FileBytes(Path("in.txt")), "one\r\n");
}

TEST_F(NCHostFilesTest, OpenFileKeepsWhatWasWrittenToTheFileItReplaces) {
  Write("in.txt", "");
  // The script opens the second file without closing the first. The line written before must still
  // reach the disk, and the last CloseFile then belongs to in.txt.
  Run(QStringLiteral("CreateFile('%1/out.txt'); WriteToFile('kept'); OpenFile('%1/in.txt');"
                     "CloseFile;"));
  EXPECT_EQ(FileBytes(Path("out.txt")), "kept\r\n");
}

TEST_F(NCHostFilesTest, OutputFileErrorsAreRunTimeErrors) {
  EXPECT_NE(RunError(QStringLiteral("OpenFile('%1/missing.txt');")), "<no error>");
  // A failed open leaves no file open, so the CloseFile and WriteToFile below fail for want of
  // one.
  EXPECT_FALSE(HostState().OutputFile.IsOpen());
  // Missing folders on the way are not created.
  EXPECT_NE(RunError(QStringLiteral("CreateFile('%1/no/such/folder/out.txt');")), "<no error>");
  EXPECT_NE(RunError(QStringLiteral("CloseFile;")), "<no error>");
  EXPECT_NE(RunError(QStringLiteral("WriteToFile('x');")), "<no error>");
}

// ---- Print list -----------------------------------------------------------------------------

TEST_F(NCHostFilesTest, SavePrintWritesTheWholeListAndReplacesTheFile) {
  // The old content is 30 bytes and the new one 9, so a save that overwrites without truncating
  // would leave a visible tail.
  Write("print.txt", "a much longer old print list\r\n");
  // The name carries no folder, yet the file is expected in the temporary one: a relative name
  // resolves there.
  Run(QStringLiteral("Print('N10'); Print('Ä'); SavePrint('print.txt');"));
  EXPECT_EQ(FileBytes(Path("print.txt")), "N10\r\n\xC3\x84\r\n");
  // Each run starts with an empty print list.
  Run(QStringLiteral("SavePrint('%1/empty.txt');"));
  EXPECT_EQ(FileBytes(Path("empty.txt")), "");
  EXPECT_NE(RunError(QStringLiteral("Print('x'); SavePrint('%1/no/folder/p.txt');")),
            "<no error>");
}

// ---- NC files, the batch list and SendFile --------------------------------------------------

TEST_F(NCHostFilesTest, LoadFileReplacesTheTextAndShowsTheNameAsPassed) {
  Write("part.nc", "N1 G00\r\nN2 G01\r\n");
  Run(QStringLiteral("LoadFile('%1/./part.nc');"));
  EXPECT_EQ(NCText(), (QStringList{"N1 G00", "N2 G01"}));
  // The "/./" must survive: the name is kept as the script passed it, not normalised.
  EXPECT_EQ(HostState().LastNCFile, FFolder.path() + QStringLiteral("/./part.nc"));
  EXPECT_EQ(FSession->DisplayedFileName(), FFolder.path() + QStringLiteral("/./part.nc"));
}

TEST_F(NCHostFilesTest, AddFileAppendsAfterTheLastLine) {
  // Bare LF line ends and a last line without one must still give two whole lines.
  Write("more.nc", "N3\nN4");
  Run(QStringLiteral("AddFile('%1/more.nc');"));
  EXPECT_EQ(NCText(), (QStringList{"G00 X0", "G01 X1", "N3", "N4"}));
}

TEST_F(NCHostFilesTest, MissingNCFilesAreFileErrors) {
  EXPECT_TRUE(RunError(QStringLiteral("LoadFile('%1/none.nc');")).contains("Cannot open file"));
  EXPECT_TRUE(RunError(QStringLiteral("AddFile('%1/none.nc');")).contains("Cannot open file"));
  // Neither failed call may touch the text loaded in SetUp.
  EXPECT_EQ(NCText(), (QStringList{"G00 X0", "G01 X1"}));
}

TEST_F(NCHostFilesTest, AddBatchFileAddsEveryLineInOrderAndIgnoresAMissingFile) {
  Run(QStringLiteral("AddBatchFile('%1/none.txt');"));
  // A missing batch file is not an error and does not even create the list, so the pointer is
  // still null.
  EXPECT_FALSE(HostState().BatchList);
  // CRLF and LF are mixed, one line is empty and the last has no line end. All four lines count,
  // and adding the file twice gives eight, with no check for duplicates.
  Write("batch.txt", "a.nc\r\nb.nc\n\r\nc.nc");
  Run(QStringLiteral("AddBatchFile('%1/batch.txt'); AddBatchFile('%1/batch.txt');"));
  ASSERT_TRUE(HostState().BatchList);
  EXPECT_EQ(HostState().BatchList->Text(),
            "a.nc\r\nb.nc\r\n\r\nc.nc\r\na.nc\r\nb.nc\r\n\r\nc.nc\r\n");
  // Every filter run empties it.
  UseScript("");
  FSession->RunFilterOnFile();
  EXPECT_EQ(HostState().BatchList->Count(), 0);
}

TEST_F(NCHostFilesTest, SendFileOnlyShowsTheName) {
  Run(QStringLiteral("SendFile('C:\\x.nc');"));
  EXPECT_EQ(FSession->Status(), "Sent file: C:\\x.nc");
}

// ---- Shell ----------------------------------------------------------------------------------

TEST_F(NCHostFilesTest, ExecuteFilePassesTheParameterAsOneArgumentAndAnEmptyOneAsNone) {
  auto recorder = std::make_unique<TRecordingShell>();
  // The reference is taken before the recorder is moved away. Moving a unique_ptr does not move
  // the object it owns, so the log stays valid while the scope keeps the recorder.
  const std::vector<TShellRequest>& log = recorder->Requests;
  TShellProviderScope scope(std::move(recorder));
  // The three parameters are an empty one, one with blanks and quotes, and a single blank. Only
  // the empty one gives no argument: the quotes are passed on unsplit and the blank is not trimmed
  // away.
  Run(QStringLiteral("ExecuteFile('notepad.exe', ''); ExecuteFile('/usr/bin/prog', 'a \"b\" c');"
                     "ExecuteFile('%1/part.pdf', ' ');"));
  // ASSERT rather than EXPECT, because the lines below index the log up to 2.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].FileName, "notepad.exe");
  EXPECT_EQ(log[0].Arguments, QStringList());
  EXPECT_EQ(log[1].Arguments, QStringList{"a \"b\" c"});
  EXPECT_EQ(log[2].Arguments, QStringList{" "});
  EXPECT_EQ(log[2].Directory, "");
}

TEST(ShellProgramTest, ProgramsAreExecutableFilesOrNamesOnThePath) {
  EXPECT_TRUE(IsShellProgram(QStringLiteral("sh"), String()));
  EXPECT_TRUE(IsShellProgram(QStringLiteral("/bin/sh"), String()));
  QTemporaryDir folder;
  QFile document(folder.filePath(QStringLiteral("part.pdf")));
  ASSERT_TRUE(document.open(QIODevice::WriteOnly));
  // Without an execute permission the file exists but is a document, both by its full path and by
  // its name within the given folder.
  document.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_FALSE(IsShellProgram(document.fileName(), String()));
  EXPECT_FALSE(IsShellProgram(QStringLiteral("part.pdf"), folder.path()));
  // A folder usually carries execute permission too, so that permission alone must not make it a
  // program.
  EXPECT_FALSE(IsShellProgram(QStringLiteral("/tmp"), String()));
  EXPECT_FALSE(IsShellProgram(QStringLiteral("https://example.org/x"), String()));
  EXPECT_FALSE(IsShellProgram(QStringLiteral("no-such-program-here"), String()));
  // A relative path is resolved against the folder passed in, here giving /bin/sh.
  EXPECT_TRUE(IsShellProgram(QStringLiteral("./sh"), QStringLiteral("/bin")));
}

// ---- File list ------------------------------------------------------------------------------

class NCFileListTest : public NCHostFilesTest {
protected:
  // The folder "list" sorts into folder at 0, P1.NC at 1, p9.nc at 2, p10.nc at 3 and readme.txt
  // at 4; the tests below use these indexes. The other folder holds nothing but a subfolder.
  void SetUp() override {
    NCHostFilesTest::SetUp();
    QDir folder(FFolder.path());
    folder.mkdir(QStringLiteral("list"));
    folder.mkdir(QStringLiteral("list/folder"));
    folder.mkdir(QStringLiteral("only-folders"));
    folder.mkdir(QStringLiteral("only-folders/a"));
    for (const char* name : {"list/p10.nc", "list/p9.nc", "list/P1.NC", "list/readme.txt"})
      Write(name, "");
    FSession->FileListProvider = &FList;
  }
  // The answer with the list's folder path taken out of the names.
  String Listed(const QString& ASource) {
    // C++17 evaluates Answer before the argument of replace, so the path removed is the one in
    // force after the script ran, even when the script itself changed the folder.
    return Answer(ASource).replace(FList.FolderPath(), QString());
  }
  TNCFolderList FList;
};

TEST_F(NCFileListTest, WalksTheFilesOfAFolderSkippingFolders) {
  // The count of 5 includes the folder, while the walk starts at P1.NC. Each pass adds the current
  // name and then moves on. The loop ends as soon as the move reaches readme.txt, before that name
  // is added, so the script adds it once more after the loop.
  EXPECT_EQ(Listed(QStringLiteral(
                "var s; begin s := CStr((SetListFolder('%1/list'))); "
                "s := s + ' ' + IntToStr(ListFileCount); FirstListFile;"
                "repeat s := s + ' ' + FileNameFromList; "
                "if not IsLastListFile then NextListFile; until IsLastListFile;"
                "s := s + ' ' + FileNameFromList; SetIOLine(s); end.")),
            "True 5 P1.NC p9.nc p10.nc readme.txt");
  EXPECT_EQ(FList.Entry(0).Name, "folder");
}

TEST_F(NCFileListTest, TheEndsOfTheList) {
  FList.SetFolder(Path("only-folders"));
  // Only folders: the selection does not change.
  EXPECT_EQ(Listed(QStringLiteral("FirstListFile; NextListFile; SetIOLine('[' + FileNameFromList"
                                  " + ']' + IntToStr(ListFileCount));")),
            "[]1");
  EXPECT_EQ(FList.Selected(), -1);
  FList.SetFolder(Path("list"));
  FList.Select(4);
  // NextListFile on the last file keeps it; IsLastListFile is True there.
  EXPECT_EQ(Listed(QStringLiteral("NextListFile; SetIOLine(FileNameFromList"
                                  " + ' ' + CStr((IsLastListFile)));")),
            "readme.txt True");
  // NextListFile with nothing selected starts at the first entry.
  FList.Select(-1);
  // Entry 0 is the folder, which is skipped, so the answer is the first file.
  EXPECT_EQ(Listed(QStringLiteral("NextListFile; SetIOLine(FileNameFromList);")),
            "P1.NC");
  FList.SetFolder(Path("list/folder"));
  // An empty list reports its end at once, so a script that loops until the last file stops.
  EXPECT_EQ(Listed(QStringLiteral("SetIOLine(CStr((IsLastListFile)) + "
                                  "IntToStr(ListFileCount));")),
            "True0");
}

TEST_F(NCFileListTest, TheFilterAndTheSelectedFiles) {
  FList.SetFolder(Path("list"));
  // The folder passes any filter, so the count is the three NC files plus one.
  EXPECT_EQ(Answer(QStringLiteral("ListFileFilter('*.NC'); SetIOLine(IntToStr(ListFileCount));")),
            "4");
  FList.SetItemSelected(0, true);  // the folder does not count
  FList.SetItemSelected(1, true);
  FList.SetItemSelected(3, true);
  // GetSelectedFilename counts from 0 over the selected files only: 0 is P1.NC, 1 is p10.nc. Index
  // 2 is past the end and gives an empty name, whereas a negative index is an error.
  EXPECT_EQ(Answer(QStringLiteral("SetIOLine(IntToStr(GetSelectedFileCount) + ' ' + "
                                  "GetSelectedFilename(1) + '[' + GetSelectedFilename(2) + ']');")),
            QStringLiteral("2 %1/list/p10.nc[]").arg(QDir(FFolder.path()).absolutePath()));
  EXPECT_TRUE(RunError(QStringLiteral("GetSelectedFilename(-1);")).contains("out of bounds"));
  EXPECT_EQ(Answer(QStringLiteral("SetIOLine(CStr((SetListFolder('%1/none'))));")),
            "False");
  // The failed SetListFolder keeps the old folder together with its filter.
  EXPECT_EQ(FList.Count(), 4);
}

TEST_F(NCFileListTest, WithoutAFileListTheListIsEmpty) {
  // With no provider the list calls do nothing, and the queries answer as for an empty folder
  // instead of failing.
  FSession->FileListProvider = nullptr;
  EXPECT_EQ(Answer(QStringLiteral("FirstListFile; NextListFile; SetIOLine(IntToStr(ListFileCount)"
                                  " + '[' + FileNameFromList + ']' + "
                                  "CStr((IsLastListFile)));")),
            "0[]True");
}

// ---- Spreadsheet ----------------------------------------------------------------------------

struct TPaletteCase {
  int Index;
  int RGB;
};

class SpreadsheetPaletteTest : public testing::TestWithParam<TPaletteCase> {};

TEST_P(SpreadsheetPaletteTest, GivesTheStandardColour) {
  EXPECT_EQ(SpreadsheetPaletteRGB(GetParam().Index), GetParam().RGB);
}

std::string CaseNameOf(const TPaletteCase& ACase) {
  return "Index" + std::to_string(ACase.Index);
}
ORV_CASE_PRINTS_ITS_NAME(TPaletteCase)

const TPaletteCase PaletteCases[] = {{1, 0x000000}, {2, 0xFFFFFF}, {3, 0xFF0000},
                                     {6, 0xFFFF00}, {15, 0xC0C0C0}, {44, 0xFFCC00},
                                     {56, 0x333333}, {ColorIndexNone, -1},
                                     {ColorIndexAutomatic, -1}};

INSTANTIATE_TEST_SUITE_P(Indexes, SpreadsheetPaletteTest, testing::ValuesIn(PaletteCases),
                         test::CaseName());

TEST(SpreadsheetPaletteTest, IndexesOutsideThePaletteAreRunTimeErrors) {
  // 0 and 57 lie just outside the palette of 1 to 56. The parameterised cases above run under the
  // name "Indexes/SpreadsheetPaletteTest", so this plain TEST is a suite of its own.
  for (int index : {0, 57, -1, 255}) EXPECT_THROW(SpreadsheetPaletteRGB(index), Exception);
}

// A cell entry with the text and the variant type it must turn into.
struct TTypingCase {
  const char* Text;
  const char* Shown;  // VarToStr of the stored value
  TVarType Type;
};

class CellTypingTest : public testing::TestWithParam<TTypingCase> {};

TEST_P(CellTypingTest, SetsTheValueTypingWould) {
  const Variant value = TypedCellValue(QString::fromUtf8(GetParam().Text));
  EXPECT_EQ(VarToStr(value), QString::fromUtf8(GetParam().Shown));
  // The text alone cannot tell the number 12.5 from the string "12.5", so the type is checked as
  // well.
  EXPECT_EQ(value.VType(), GetParam().Type);
}

std::string CaseNameOf(const TTypingCase& ACase) { return ACase.Text; }
ORV_CASE_PRINTS_ITS_NAME(TTypingCase)

const TTypingCase TypingCases[] = {
    {"12.5", "12.5", varDouble}, {" 7 ", "7", varDouble},       {"1,234.5", "1234.5", varDouble},
    {"1e3", "1000", varDouble},  {"50%", "0.5", varDouble},     {"-0.25", "-0.25", varDouble},
    {"TRUE", "True", varBoolean}, {"false", "False", varBoolean}, {"'007", "007", varUString},
    {"G01 X1", "G01 X1", varUString}, {"1,23", "1,23", varUString}, {"", "", varEmpty},
    {"%", "%", varUString},          {"1/2/2024", "1/2/2024", varDate},
    {"13:30", "12/30/1899 1:30:00 PM", varDate}, {"G1/2", "G1/2", varUString},
    {"a:b", "a:b", varUString},
};

// A comma is accepted only where it groups thousands: "1,234.5" is a number, "1,23" stays text. A
// leading apostrophe forces text and is dropped, so "'007" keeps its zeros. A percentage is
// divided by 100, while a lone "%" is text. A time without a date falls on 12/30/1899, day zero of
// the variant date.
INSTANTIATE_TEST_SUITE_P(Texts, CellTypingTest, testing::ValuesIn(TypingCases),
                         test::CaseName(test::cnNumbered));

class NCSpreadsheetTest : public NCHostFilesTest {
protected:
  void SetUp() override {
    NCHostFilesTest::SetUp();
    // The sheet is in memory, and its flags and counters let a test play a missing application or
    // count the connections made.
    FSession->SpreadsheetProvider = &FSheet;
  }
  TNCMemorySpreadsheet FSheet;
};

TEST_F(NCSpreadsheetTest, ConnectionFailuresShowTheirStatusAndTryAgainNextTime) {
  struct TStep {
    bool Application, Workbook, Sheet;
    const char* Status;
  };
  // Each step breaks a different link, in the order application, workbook, sheet, and each must
  // show its own status.
  const TStep steps[] = {{false, true, true, "Cannot Find Excel"},
                         {true, false, true, "Excel Workbook Not Found"},
                         {true, true, false, "No Excel Sheet"}};
  int connects = 0;
  for (const TStep& step : steps) {
    FSheet.ApplicationRunning = step.Application;
    FSheet.WorkbookOpen = step.Workbook;
    FSheet.SheetActive = step.Sheet;
    EXPECT_EQ(Answer(QStringLiteral("ExcelAdd(1, 1, 'x'); ExcelColor(1, 1, 3);"
                                    "SetIOLine('[' + ExcelGet(1, 1) + ']');")),
              "[]");
    EXPECT_EQ(FSession->Status(), step.Status);
    // All three calls of the script try to connect again, so the total goes 3, 6, 9. EXPECT_EQ
    // evaluates its arguments once, so the addition happens once per step.
    EXPECT_EQ(FSheet.ConnectCount(), connects += 3);
  }
  EXPECT_EQ(FSheet.Cell(1, 1).VType(), varEmpty);
  EXPECT_EQ(FSheet.ColorIndex(1, 1), 0);
}

TEST_F(NCSpreadsheetTest, ASheetConnectsOnceAndTakesValuesAsTyped) {
  // In Pascal a doubled quote inside a string is one quote, so the third value is '007 and is
  // stored as the text 007. Cell (9, 9) was never written and reads as an empty string. The seven
  // calls share a single connection.
  EXPECT_EQ(Answer(QStringLiteral(
                "ExcelAdd(2, 3, '12.50'); ExcelAdd(1, 1, 'TRUE'); ExcelAdd(4, 1, '''007');"
                "SetIOLine(ExcelGet(2, 3) + '|' + ExcelGet(1, 1) + '|' + ExcelGet(4, 1) + '|' +"
                "ExcelGet(9, 9) + '|');")),
            "12.5|True|007||");
  EXPECT_EQ(FSession->Status(), "Excel Start");
  EXPECT_EQ(FSheet.ConnectCount(), 1);
  EXPECT_EQ(FSheet.Cell(2, 3).VType(), varDouble);
  Run(QStringLiteral("ExcelAdd(2, 3, '');"));
  // Writing an empty string clears the cell instead of storing a text of length zero.
  EXPECT_EQ(FSheet.Cell(2, 3).VType(), varEmpty);
  EXPECT_EQ(FSheet.ConnectCount(), 1);  // kept between runs
}

TEST_F(NCSpreadsheetTest, RowsAndColumnsBelowOneDoNothing) {
  // Not connected yet: the connection is made first, then nothing happens.
  EXPECT_EQ(Answer(QStringLiteral("ExcelAdd(0, 1, 'x'); SetIOLine('[' + ExcelGet(1, 0) + ']');")),
            "[]");
  EXPECT_EQ(FSheet.ConnectCount(), 1);
  // The status is cleared so that any message from the next run would show.
  FSession->DisplayStatus(QString());
  // Connected: no new attempt and no status.
  Run(QStringLiteral("ExcelAdd(0, 1, 'x'); ExcelColor(-1, 1, 99); ExcelAdd(1, -5, 'y');"));
  EXPECT_EQ(FSheet.ConnectCount(), 1);
  EXPECT_EQ(FSession->Status(), "");
  EXPECT_EQ(FSheet.Cell(0, 1).VType(), varEmpty);
}

TEST_F(NCSpreadsheetTest, ColourIndexesGoThroughThePalette) {
  // -4142 is the value of ColorIndexNone and is accepted although it is no palette index.
  Run(QStringLiteral("ExcelColor(1, 1, 3); ExcelColor(1, 2, 56); ExcelColor(1, 3, -4142);"));
  EXPECT_EQ(FSheet.ColorIndex(1, 1), 3);
  EXPECT_EQ(FSheet.ColorIndex(1, 2), 56);
  EXPECT_EQ(FSheet.ColorIndex(1, 3), ColorIndexNone);
  const String error = RunError(QStringLiteral("ExcelColor(2, 2, 57);"));
  EXPECT_TRUE(error.contains("Colour index 57 is not in the spreadsheet palette"))
      << error.toStdString();
  // The rejected colour must not reach the cell, which still reports 0 for never coloured.
  EXPECT_EQ(FSheet.ColorIndex(2, 2), 0);
}

TEST_F(NCSpreadsheetTest, ReleaseDropsOnlyWhatAConnectionFound) {
  Run(QStringLiteral("release_excel;"));
  EXPECT_EQ(FSheet.ReleaseCount(), 0);
  FSheet.ApplicationRunning = false;
  // This attempt finds no application, so the release has nothing to give back.
  Run(QStringLiteral("ExcelGet(1, 1); release_excel;"));
  EXPECT_EQ(FSheet.ReleaseCount(), 0);
  FSheet.ApplicationRunning = true;
  FSheet.WorkbookOpen = false;  // the application was found: its reference is released
  // The second release finds the reference already gone and must not count again.
  Run(QStringLiteral("ExcelGet(1, 1); release_excel; release_excel;"));
  EXPECT_EQ(FSheet.ReleaseCount(), 1);
  FSheet.WorkbookOpen = true;
  // A connection is made again after a release. With the two failed attempts above, that makes
  // four connects in all.
  Run(QStringLiteral("ExcelAdd(1, 1, '1'); release_excel; ExcelAdd(1, 1, '2');"));
  EXPECT_EQ(FSheet.ReleaseCount(), 2);
  EXPECT_EQ(FSheet.ConnectCount(), 4);
}

TEST_F(NCSpreadsheetTest, ACallOnAVanishedApplicationFailsUntilReleased) {
  Run(QStringLiteral("ExcelAdd(1, 1, '1');"));
  // The connection is held while the application behind it disappears. The calls then raise errors
  // instead of quietly connecting again, so the count below stays at 1.
  FSheet.ApplicationGone = true;
  EXPECT_TRUE(RunError(QStringLiteral("ExcelGet(1, 1);")).contains("no longer running"));
  EXPECT_NE(RunError(QStringLiteral("ExcelAdd(1, 1, '2');")), "<no error>");
  EXPECT_EQ(FSheet.ConnectCount(), 1);
  FSheet.ApplicationGone = false;
  FSheet.ApplicationRunning = false;
  // The release drops the dead connection even though the application is gone, and the next call
  // tries afresh. Finding no application is then a status, not an error.
  Run(QStringLiteral("release_excel; ExcelGet(1, 1);"));
  EXPECT_EQ(FSession->Status(), "Cannot Find Excel");
  EXPECT_EQ(FSheet.ConnectCount(), 2);
}

// A helper that never answers is given up after the time limit, with a clear error, and a new
// one is started for the next call.
TEST(CalcHelperTest, AHelperThatDoesNotAnswerIsAClearError) {
  QTemporaryDir folder;
  const QString silent = folder.filePath(QStringLiteral("silent-python"));
  QFile script(silent);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // The exec replaces the shell with sleep, so ending the helper process ends the sleep too.
  // Thirty seconds is far beyond the time limit set below.
  script.write("#!/bin/sh\nexec sleep 30\n");
  // The script must be closed before it is started: its bytes have to be on disk, and Linux
  // refuses to execute a file that is still open for writing.
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("ORVANTIS_CALC_PYTHON", silent.toLocal8Bit());
  TCalcSpreadsheet calc(QStringLiteral("orvantis-nobody"));
  calc.TimeoutMs = 300;
  // The second attempt shows that the first timeout leaves the object usable and that it fails in
  // the same clear way.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      calc.Connect();
      ADD_FAILURE() << "a silent helper answered";
    } catch (const EOleSysError& e) {
      EXPECT_EQ(e.Message(), "The spreadsheet helper did not answer");
    }
  }
  // The variable belongs to the whole process and would otherwise reach the tests that run after
  // this one.
  qunsetenv("ORVANTIS_CALC_PYTHON");
}

}  // namespace
}  // namespace orv
