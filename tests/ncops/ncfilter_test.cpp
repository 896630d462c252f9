// Whole filters through ncfilter: each folder under filters/ holds a script (script.psc or
// script.bsc), an NC file (input.nc), the result list expected on standard output
// (expected.out), optionally the edited NC file expected byte for byte (expected.nc; without
// it the file must come back unchanged) and extra arguments, one per line (args). Then the part
// programs under programs/ through a do-nothing filter, an offset, a renumbering and a rotation.

#include "tools/build_paths.h"
#include "tests/case_names.h"
#include "tests/tool_run.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <tuple>

namespace {

// Starts the ncfilter program as a user would and judges it by its exit code, its two output
// streams and the files it leaves. The filter and program tests take their cases from folders of
// test data, so most of what they expect lies in files beside the inputs. The other tests write
// their scripts and NC files into a temporary folder and cover exit codes, refused inputs,
// dialogs, the file list and failed runs. Runs go through RunFilter, except where standard output
// itself has to fail.
QString FiltersFolder() {
  return orv::build::Path("ORV_TEST_DATA_DIR") + QStringLiteral("/filters");
}

// A file that cannot be opened gives a marker with its name, not an empty text, so a comparison
// with an empty expected file fails and names what is missing.
QByteArray ReadAll(const QString& AName) {
  QFile file(AName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing " + AName.toUtf8() + ">");
}

// The folders are listed when the tests are registered, so a new folder under filters/ becomes a
// test without a change here.
std::vector<std::string> FilterNames() {
  std::vector<std::string> names;
  for (const QString& name : QDir(FiltersFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    names.push_back(name.toStdString());
  return names;
}

using TRun = orv::test::TToolResult;

// A filter ended by a signal has exit code -1, which no expected one is.
TRun RunFilter(const QStringList& AArguments) {
  TRun run = orv::test::RunTool(orv::build::Path("ORV_NCFILTER"), AArguments);
  // After a crash the tool's ExitCode holds the signal number. Taken as it is, signal 2 or 3 would
  // look like the filter's own exit codes 2 and 3.
  run.ExitCode = run.NormalExitCode();
  return run;
}

class NCFilterTest : public testing::TestWithParam<std::string> {};

TEST_P(NCFilterTest, GivesTheExpectedResultsAndText) {
  const QDir folder(FiltersFolder() + u'/' + QString::fromStdString(GetParam()));
  const QString script = folder.exists(QStringLiteral("script.psc"))
                             ? folder.filePath(QStringLiteral("script.psc"))
                             : folder.filePath(QStringLiteral("script.bsc"));
  QTemporaryDir work;
  const QString edited = work.filePath(QStringLiteral("edited.nc"));
  QStringList arguments;
  // Empty parts are dropped, so the line break at the end of the args file does not turn into an
  // empty argument.
  if (folder.exists(QStringLiteral("args")))
    arguments = QString::fromUtf8(ReadAll(folder.filePath(QStringLiteral("args"))))
                    .split(u'\n', Qt::SkipEmptyParts);
  // The extra arguments go first, because the script and the NC file are given last, in this
  // order.
  arguments << QStringLiteral("--out") << edited << script
            << folder.filePath(QStringLiteral("input.nc"));
  const TRun run = RunFilter(arguments);
  // Stops here on failure: after a failed run there is no edited file to compare, and the error
  // text says more than the differences would.
  ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out, ReadAll(folder.filePath(QStringLiteral("expected.out"))));
  // Without expected.nc the input itself is the expected text, so a filter that should only
  // produce results is also held to leave the NC file as it was, byte for byte.
  const QString expected = folder.exists(QStringLiteral("expected.nc"))
                               ? folder.filePath(QStringLiteral("expected.nc"))
                               : folder.filePath(QStringLiteral("input.nc"));
  EXPECT_EQ(ReadAll(edited), ReadAll(expected));
}

INSTANTIATE_TEST_SUITE_P(Filters, NCFilterTest, testing::ValuesIn(FilterNames()),
                         orv::test::CaseName());

// Gives each test a temporary folder of its own, removed with the fixture, so the files of one
// test cannot reach another.
class NCFilterExitTest : public testing::Test {
protected:
  // Returns the full path for use as an argument. The QFile closes as the function returns, so the
  // text is on disk before the filter starts.
  QString Write(const QString& AName, const QByteArray& AText) {
    const QString name = FWork.filePath(AName);
    QFile file(name);
    if (file.open(QIODevice::WriteOnly)) file.write(AText);
    return name;
  }
  QTemporaryDir FWork;
};

// The exit codes tell a caller how far the run got: 1 for arguments or files that cannot be used,
// 2 for a script that does not compile, 3 for an error while it runs, 0 for success.
TEST_F(NCFilterExitTest, CompileAndRunTimeErrorsAndBadUsage) {
  const QString nc = Write(QStringLiteral("a.nc"), "X1\nX2\n");
  EXPECT_EQ(RunFilter({Write(QStringLiteral("bad.psc"), "SetIOLine(;"), nc}).ExitCode, 2);
  const TRun failed = RunFilter({Write(QStringLiteral("fail.psc"), "SetIOLine(GetLine(9));"), nc});
  EXPECT_EQ(failed.ExitCode, 3);
  EXPECT_TRUE(failed.Err.contains("List index out of bounds")) << failed.Err.toStdString();
  EXPECT_EQ(RunFilter({Write(QStringLiteral("ok.psc"), ""), FWork.filePath("none.nc")}).ExitCode, 1);
  // Lines count from 1, so 0 is bad usage.
  EXPECT_EQ(RunFilter({QStringLiteral("--line"), QStringLiteral("0"), nc, nc}).ExitCode, 1);
  // Asked for, the usage is the answer: on standard output, and the run is done.
  for (const char* help : {"--help", "-h"}) {
    const TRun asked = RunFilter({QString::fromLatin1(help)});
    EXPECT_EQ(asked.ExitCode, 0) << help;
    EXPECT_TRUE(asked.Out.startsWith("usage: ncfilter")) << asked.Out.toStdString();
    EXPECT_TRUE(asked.Err.isEmpty()) << asked.Err.toStdString();
  }
}

// An NC file or script that is no regular file is refused at once: a pipe nobody writes to
// would block the open for ever, a device without end would be read until memory runs out.
TEST_F(NCFilterExitTest, InputsThatAreNoRegularFilesAreRefused) {
  const QString nc = Write(QStringLiteral("a.nc"), "X1\n");
  const QString script = Write(QStringLiteral("ok.psc"), "");
  const QString pipe = FWork.filePath(QStringLiteral("pipe"));
  // Without the pipe its two cases would meet a missing file and test something else, so the test
  // ends here.
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const QString notRegular = QStringLiteral("Cannot open file \"%1\". not a regular file");
  // The wording differs by role: for the NC file the message gives the reason, for the script it
  // says only that it cannot be read.
  const struct {
    QString Script, NC, Error;
  } cases[] = {{script, pipe, notRegular.arg(pipe)},
               {script, QStringLiteral("/dev/zero"), notRegular.arg(QStringLiteral("/dev/zero"))},
               {pipe, nc, QStringLiteral("Cannot read \"%1\"").arg(pipe)}};
  for (const auto& c : cases) {
    const TRun run = RunFilter({c.Script, c.NC});
    EXPECT_EQ(run.ExitCode, 1) << c.Error.toStdString();
    EXPECT_TRUE(run.Err.contains(c.Error.toUtf8())) << run.Err.toStdString();
  }
}

TEST_F(NCFilterExitTest, ATextFileLeftOpenIsWrittenOut) {
  const QString nc = Write(QStringLiteral("a.nc"), "X1\n");
  const QString text = FWork.filePath(QStringLiteral("left-open.txt"));
  const QString source =
      QStringLiteral("var F; begin AssignFile(F, '%1'); Rewrite(F); WriteLn(F, 'hello'); end.");
  const QString script = Write(QStringLiteral("open.psc"), source.arg(text).toUtf8());
  // The script never closes F, so its line reaches the disk only if the program writes out open
  // files before it ends.
  EXPECT_EQ(RunFilter({QStringLiteral("--button"), script, nc}).ExitCode, 0);
  EXPECT_EQ(ReadAll(text), "hello\r\n");
}

TEST_F(NCFilterExitTest, DialogsGoToStandardErrorAndTakeAnswers) {
  const QString nc = Write(QStringLiteral("a.nc"), "X1\nX2\nX3\n");
  const QString answers = Write(QStringLiteral("answers.txt"), "Abort\nIgnore\n");
  const QString script = Write(QStringLiteral("stop.psc"),
                               "SetIOLine(CurrentLine); if CurrentLineNum < 3 then Stop('Halt?'); "
                               "SetIOLine('after');");
  const TRun run = RunFilter({QStringLiteral("--input"), answers, script, nc});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out, "X1\nafter\nafter\n");
  EXPECT_EQ(run.Err.count("Halt?"), 2);
}

}  // namespace

namespace {

// Adds a folder to list: three files in mixed case and an empty subfolder, while the NC file being
// filtered lies outside it.
class NCFilterFileListTest : public NCFilterExitTest {
protected:
  void SetUp() override {
    // Comes before the files, because opening a file for writing does not create its folder.
    QDir(FWork.path()).mkpath(QStringLiteral("parts/old"));
    for (const char* name : {"parts/P10.nc", "parts/p2.NC", "parts/list.txt"})
      Write(QString::fromUtf8(name), "");
    FNC = Write(QStringLiteral("a.nc"), "X1\n");
    // Kept with a trailing slash so that it can be cut off the front of the listed names and be
    // joined directly with a file name.
    FFolder = QDir(FWork.filePath(QStringLiteral("parts"))).absolutePath() + u'/';
  }
  // Appends the script and the NC file behind the options given, in the order the program takes
  // them.
  TRun Filter(QStringList AArguments, const QByteArray& AScript) {
    AArguments << Write(QStringLiteral("list.psc"), AScript) << FNC;
    return RunFilter(AArguments);
  }
  QString FNC;
  QString FFolder;
};

// The count of 4 includes the subfolder, which FirstListFile passes over. IsLastListFile is
// already true on the last file, so the loop ends before adding it and its name is appended
// afterwards. The order ignores case and compares numbers by value, which puts p2 before P10.
TEST_F(NCFilterFileListTest, ScriptsWalkTheFolderShownWithFolder) {
  const TRun run = Filter({QStringLiteral("--once"), QStringLiteral("--folder"), FFolder},
                          "var s; begin s := IntToStr(ListFileCount); FirstListFile;"
                          "while not IsLastListFile do begin s := s + ' ' + FileNameFromList;"
                          "NextListFile; end; SetIOLine(s + ' ' + FileNameFromList); end.");
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  // The temporary path differs from run to run, so it is cut out before the comparison.
  EXPECT_EQ(QString::fromUtf8(run.Out).replace(FFolder, QString()).toStdString(),
            "4 list.txt p2.NC P10.nc\n");
}

TEST_F(NCFilterFileListTest, SetListFolderFilterAndTheSelectedFiles) {
  const TRun run = Filter(
      {QStringLiteral("--once"), QStringLiteral("--folder"), FFolder, QStringLiteral("--select"),
       QStringLiteral("old"), QStringLiteral("--select"), QStringLiteral("list.txt"),
       QStringLiteral("--select"), QStringLiteral("P10.nc")},
      "var s, n; begin n := GetSelectedFileCount; s := IntToStr(n) + ' ' + GetSelectedFilename(0) +"
      "' ' + GetSelectedFilename(1) + ' [' + GetSelectedFilename(2) + ']';"
      "ListFileFilter('*.nc'); s := s + ' ' + IntToStr(ListFileCount);"
      "s := s + ' ' + CStr(SetListFolder(FileNameFromList + 'none'));"
      "s := s + ' ' + IntToStr(ListFileCount);"
      "SetListFolder('" + FFolder.toUtf8() + "old'); s := s + ' ' + IntToStr(ListFileCount) + ' ' +"
      "CStr(IsLastListFile); SetIOLine(s); end.");
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(QString::fromUtf8(run.Out).replace(FFolder, QString()).toStdString(),
            "2 list.txt P10.nc [] 3 False 3 0 True\n");
}

// The script is valid, so exit code 1 comes from the arguments: a folder that does not exist, a
// selection without a folder, and a name that is not in the list.
TEST_F(NCFilterFileListTest, BadFolderAndSelectionArguments) {
  const QByteArray script = "Output('ran');";
  EXPECT_EQ(Filter({QStringLiteral("--folder"), FWork.filePath("none")}, script).ExitCode, 1);
  EXPECT_EQ(Filter({QStringLiteral("--select"), QStringLiteral("a.nc")}, script).ExitCode, 1);
  const TRun missing = Filter({QStringLiteral("--folder"), FFolder, QStringLiteral("--select"),
                               QStringLiteral("nothing.nc")},
                              script);
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_TRUE(missing.Err.contains("Not in the file list: nothing.nc"))
      << missing.Err.toStdString();
}

TEST_F(NCFilterFileListTest, PrintListsWithABareNameGoIntoTheUserFilesFolder) {
  const TRun run = Filter({QStringLiteral("--user-files"), FFolder},
                          "Print(CurrentLine); Print('Ä'); SavePrint('print.txt');");
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  // The print list is written as UTF-8, in which Ä is the two bytes C3 84, and each line ends with
  // CR LF.
  EXPECT_EQ(ReadAll(FFolder + QStringLiteral("print.txt")), "X1\r\n\xC3\x84\r\n");
}

// ExecuteFile starts a program with the parameter as one argument, and with none when empty.
TEST_F(NCFilterFileListTest, ExecuteFileStartsAProgram) {
  // The program writes its argument count and first argument into a file named after itself and
  // that count. The two calls thus leave separate files, ending in .0 and .1, and cannot overwrite
  // each other.
  const QString program = Write(QStringLiteral("args.sh"),
                                "#!/bin/sh\nprintf '%s:%s' \"$#\" \"$1\" > \"$0.$#\"\n");
  // The file was written without the right to execute, and could not be started as a program.
  QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const TRun run = Filter({QStringLiteral("--button")},
                          "ExecuteFile('" + program.toUtf8() + "', '');"
                          "ExecuteFile('" + program.toUtf8() + "', 'a b \"c\"');");
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  // The programs run detached: wait for what they write, which follows the file's creation.
  QDeadlineTimer deadline(20000);
  const auto written = [&] {
    return QFileInfo(program + ".0").size() > 0 && QFileInfo(program + ".1").size() > 0;
  };
  while (!written() && !deadline.hasExpired()) QThread::msleep(20);
  EXPECT_EQ(ReadAll(program + ".0"), "0:");
  // Blanks and quotes arrive unchanged in one argument. Split at the blanks, the count would be 2.
  EXPECT_EQ(ReadAll(program + ".1"), "1:a b \"c\"");
}

}  // namespace

namespace {

// ---- Part programs of several dialects through the filters users run most

QString ProgramsFolder() {
  return orv::build::Path("ORV_TEST_DATA_DIR") + QStringLiteral("/programs");
}

// Name is part of the test's name and also the ending of the file with the expected result, so a
// renamed filter needs its files renamed too. In the renumber script, Number keeps its value from
// one line to the next. It is therefore set to 0 on the first line only, and blank lines and those
// with % neither get a number nor use one up.
struct TProgramFilter {
  const char* Name;
  const char* Source;
};
ORV_CASE_PRINTS_ITS_NAME(TProgramFilter)

// Each filter but the first edits; its result is kept in programs/expected/<program>.<filter>.
const TProgramFilter ProgramFilters[] = {
    {"nothing", ""},
    {"offset", "Offset('X', 10);"},
    {"renumber",
     "var Number: Integer;\n"
     "begin\n"
     "  if IsFirstLine then Number := 0;\n"
     "  if (Trim(CurrentLine) <> '') and (Pos('%', CurrentLine) = 0) then\n"
     "  begin\n"
     "    Number := Number + 10;\n"
     "    SetCurrentLine(Front_S('N' + IntToStr(Number) + ' ', Remove_S('N', CurrentLine)));\n"
     "  end;\n"
     "end."},
    {"rotate", "Rotate(30);"},
};

// Both kinds of line end are made the same first, so texts can be compared by line. A text that
// ends with a line break gives an empty last entry.
QList<QByteArray> SplitLines(const QByteArray& AText) {
  QByteArray text = AText;
  text.replace("\r\n", "\n");
  return text.split('\n');
}

// The comments of a line: "(" through ")" (or the end) and ";" to the end, tabs and all.
QList<QByteArray> Comments(const QByteArray& ALine) {
  QList<QByteArray> comments;
  qsizetype i = 0;
  while (i < ALine.size()) {
    if (ALine[i] == ';') {
      comments << ALine.mid(i);
      break;
    }
    if (ALine[i] == '(') {
      const qsizetype close = ALine.indexOf(')', i);
      // Without a closing bracket the comment runs to the end of the line, and the next step ends
      // the loop.
      const qsizetype end = close < 0 ? ALine.size() : close + 1;
      comments << ALine.mid(i, end - i);
      // Goes on behind the bracket, so a semicolon inside does not start a second comment: "G1
      // (A;B) ;C" gives "(A;B)" and ";C".
      i = end;
      continue;
    }
    ++i;
  }
  return comments;
}

using TProgramCase = std::tuple<std::string, TProgramFilter>;

class NCProgramFilterTest : public testing::TestWithParam<TProgramCase> {};

TEST_P(NCProgramFilterTest, EditsNoCommentAndKeepsTheFile) {
  const QString program = QString::fromStdString(std::get<0>(GetParam()));
  const TProgramFilter& filter = std::get<1>(GetParam());
  QTemporaryDir work;
  const QString script = work.filePath(QStringLiteral("filter.psc"));
  QFile file(script);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(filter.Source);
  // Closed before the filter starts, since written bytes may still be in the buffer until then.
  file.close();
  const QString edited = work.filePath(QStringLiteral("edited.nc"));
  const QString input = ProgramsFolder() + u'/' + program;
  const TRun run = RunFilter({QStringLiteral("--out"), edited, script, input});
  ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();

  const QByteArray before = ReadAll(input);
  const QByteArray after = ReadAll(edited);
  // For this filter no expected file is kept: the program must come back byte for byte, line ends
  // included.
  if (std::strcmp(filter.Name, "nothing") == 0) {
    EXPECT_EQ(after, before);
    return;
  }
  EXPECT_EQ(after, ReadAll(QStringLiteral("%1/expected/%2.%3")
                               .arg(ProgramsFolder(), program, QLatin1String(filter.Name))));
  // A check that does not depend on the expected files: even if one of those were renewed from a
  // wrong result, a changed comment or a lost line would still fail here.
  const QList<QByteArray> in = SplitLines(before);
  const QList<QByteArray> out = SplitLines(after);
  // The loop below reads both lists with one index, so their sizes must match before it starts.
  ASSERT_EQ(out.size(), in.size());
  for (qsizetype i = 0; i < in.size(); ++i)
    EXPECT_EQ(Comments(out[i]), Comments(in[i])) << "line " << i + 1 << ": " << out[i].toStdString();
}

std::vector<std::string> ProgramNames() {
  std::vector<std::string> names;
  // Files only, which leaves out the folder "expected" with the results.
  for (const QString& name : QDir(ProgramsFolder()).entryList(QDir::Files))
    names.push_back(name.toStdString());
  return names;
}

// Pairs each program with each filter, so a new program file needs an expected result for each
// filter except "nothing".
INSTANTIATE_TEST_SUITE_P(Programs, NCProgramFilterTest,
                         testing::Combine(testing::ValuesIn(ProgramNames()),
                                          testing::ValuesIn(ProgramFilters)),
                         orv::test::CaseName());

// A failed run leaves no edited file, exits non-zero and names the NC line.
TEST_F(NCFilterExitTest, AFailedRunWritesNoEditedFile) {
  const QString nc = Write(QStringLiteral("param.nc"), "G0 X0 Y0\r\nG1 X#41 Y5\r\nM30\r\n");
  const QString script = Write(QStringLiteral("offset.psc"), "Offset('X', 10);");
  const QString edited = FWork.filePath(QStringLiteral("edited.nc"));
  const TRun run = RunFilter({QStringLiteral("--out"), edited, script, nc});
  EXPECT_EQ(run.ExitCode, 3);
  EXPECT_FALSE(QFile::exists(edited));
  EXPECT_TRUE(run.Err.contains("NC line 2: G1 X#41 Y5")) << run.Err.toStdString();
  EXPECT_TRUE(run.Err.contains("Cannot compute with X#41")) << run.Err.toStdString();
}

// A malformed word of thousands of characters: the error quotes the word and its NC line by
// their start and their length, a message a terminal shows in a few lines.
TEST_F(NCFilterExitTest, AnErrorQuotesALongWordByItsStartAndLength) {
  // 7000 times two characters make a number of 14000. Its line adds "G1 X" in front and " Y5"
  // behind, 14007 in all without the line end.
  const QByteArray number = QByteArray("1.").repeated(7000);
  const QString nc = Write(QStringLiteral("long.nc"), "G0 X0\r\nG1 X" + number + " Y5\r\n");
  const QString script = Write(QStringLiteral("offset.psc"), "Offset('X', 10);");
  const TRun run = RunFilter({script, nc});
  EXPECT_EQ(run.ExitCode, 3);
  EXPECT_TRUE(run.Err.contains("'" + number.left(60) + "\u2026' (14000 characters) is not a valid"))
      << run.Err.left(500).toStdString();
  // The quote of the line also keeps 60 characters: 4 for "G1 X" and 56 of the number.
  EXPECT_TRUE(run.Err.contains("NC line 2: G1 X" + number.left(56) + "\u2026 (14007 characters)"))
      << run.Err.left(500).toStdString();
  // Two quotes of 60 characters and their wording fit in 600 bytes, so neither long text can be
  // there in full.
  EXPECT_LT(run.Err.size(), 600);
}

// The result list that cannot reach standard output (a full disk, a file past `ulimit -f`, a
// reader gone with SIGPIPE ignored) fails the run with the reason, and no edited file is left.
TEST_F(NCFilterExitTest, AResultListThatCannotBeWrittenFailsTheRun) {
  QByteArray program;
  // Each result is 13 to 16 bytes long with its line end, about 15 KB for the 1000 lines.
  for (int line = 1; line <= 1000; ++line) program += "G1 X" + QByteArray::number(line) + "\n";
  const QString nc = Write(QStringLiteral("long.nc"), program);
  const QString script = Write(QStringLiteral("echo.psc"), "SetIOLine('result ' + CurrentLine);");
  const QString edited = FWork.filePath(QStringLiteral("edited.nc"));
  const QString out = FWork.filePath(QStringLiteral("out.txt"));
  // Each place for the output is paired with the system error that writing to it gives, and the
  // message must report that very error.
  const struct {
    const char* Name;
    orv::test::TOutputPlace Place;
    int Error;
  } cases[] = {
      {"a full disk", orv::test::opFullDisk, ENOSPC},
      {"past the file size limit", orv::test::opFilePastItsLimit, EFBIG},
      {"a reader gone", orv::test::opReaderGone, EPIPE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Called directly because standard output has to lead to the failing place. The ExitCode here
    // is not passed through NormalExitCode, so after a crash it is a signal number.
    const TRun run = orv::test::RunToolWithOutput(orv::build::Path("ORV_NCFILTER"),
                                                  {QStringLiteral("--out"), edited, script, nc},
                                                  c.Place, out);
    // Checked before the exit code, as signal 3 would otherwise pass for exit code 3. By default,
    // writing past the size limit or to a closed pipe ends a process by a signal, so the filter
    // has to get the error back to report it.
    EXPECT_FALSE(run.Crashed) << "ended by signal " << run.ExitCode;
    EXPECT_EQ(run.ExitCode, 3);
    // Compared as a whole, so standard error may hold nothing beyond this one message.
    EXPECT_EQ(run.Err, orv::test::OutputFailure("ncfilter", c.Error));
    // All three cases use the same path, so a file left by one of them would also fail those after
    // it.
    EXPECT_FALSE(QFile::exists(edited));
  }
}

}  // namespace
