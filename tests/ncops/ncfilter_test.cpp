// Whole filters through ncfilter: each folder under filters/ holds a script (script.psc or
// script.bsc), an NC file (input.nc), the result list expected on standard output
// (expected.out), optionally the edited NC file expected byte for byte (expected.nc; without
// it the file must come back unchanged) and extra arguments, one per line (args).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString FiltersFolder = QStringLiteral(ORV_TEST_DATA_DIR "/filters");

QByteArray ReadAll(const QString& AName) {
  QFile file(AName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing " + AName.toUtf8() + ">");
}

std::vector<std::string> FilterNames() {
  std::vector<std::string> names;
  for (const QString& name : QDir(FiltersFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    names.push_back(name.toStdString());
  return names;
}

struct TRun {
  int ExitCode = -1;
  QByteArray Out;
  QByteArray Err;
};

TRun RunFilter(const QStringList& AArguments) {
  QProcess process;
  process.start(QStringLiteral(ORV_NCFILTER), AArguments);
  process.waitForFinished(60000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput(), process.readAllStandardError()};
}

class NCFilterTest : public testing::TestWithParam<std::string> {};

TEST_P(NCFilterTest, GivesTheExpectedResultsAndText) {
  const QDir folder(FiltersFolder + u'/' + QString::fromStdString(GetParam()));
  const QString script = folder.exists(QStringLiteral("script.psc"))
                             ? folder.filePath(QStringLiteral("script.psc"))
                             : folder.filePath(QStringLiteral("script.bsc"));
  QTemporaryDir work;
  const QString edited = work.filePath(QStringLiteral("edited.nc"));
  QStringList arguments;
  if (folder.exists(QStringLiteral("args")))
    arguments = QString::fromUtf8(ReadAll(folder.filePath(QStringLiteral("args"))))
                    .split(u'\n', Qt::SkipEmptyParts);
  arguments << QStringLiteral("--out") << edited << script
            << folder.filePath(QStringLiteral("input.nc"));
  const TRun run = RunFilter(arguments);
  ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out, ReadAll(folder.filePath(QStringLiteral("expected.out"))));
  const QString expected = folder.exists(QStringLiteral("expected.nc"))
                               ? folder.filePath(QStringLiteral("expected.nc"))
                               : folder.filePath(QStringLiteral("input.nc"));
  EXPECT_EQ(ReadAll(edited), ReadAll(expected));
}

INSTANTIATE_TEST_SUITE_P(Filters, NCFilterTest, testing::ValuesIn(FilterNames()),
                         [](const auto& info) { return info.param; });

class NCFilterExitTest : public testing::Test {
protected:
  QString Write(const QString& AName, const QByteArray& AText) {
    const QString name = FWork.filePath(AName);
    QFile file(name);
    if (file.open(QIODevice::WriteOnly)) file.write(AText);
    return name;
  }
  QTemporaryDir FWork;
};

TEST_F(NCFilterExitTest, CompileAndRunTimeErrorsAndBadUsage) {
  const QString nc = Write(QStringLiteral("a.nc"), "X1\nX2\n");
  EXPECT_EQ(RunFilter({Write(QStringLiteral("bad.psc"), "SetIOLine(;"), nc}).ExitCode, 2);
  const TRun failed = RunFilter({Write(QStringLiteral("fail.psc"), "SetIOLine(GetLine(9));"), nc});
  EXPECT_EQ(failed.ExitCode, 3);
  EXPECT_TRUE(failed.Err.contains("List index out of bounds")) << failed.Err.toStdString();
  EXPECT_EQ(RunFilter({Write(QStringLiteral("ok.psc"), ""), FWork.filePath("none.nc")}).ExitCode, 1);
  EXPECT_EQ(RunFilter({QStringLiteral("--line"), QStringLiteral("0"), nc, nc}).ExitCode, 1);
}

TEST_F(NCFilterExitTest, ATextFileLeftOpenIsWrittenOut) {
  const QString nc = Write(QStringLiteral("a.nc"), "X1\n");
  const QString text = FWork.filePath(QStringLiteral("left-open.txt"));
  const QString source =
      QStringLiteral("var F; begin AssignFile(F, '%1'); Rewrite(F); WriteLn(F, 'hello'); end.");
  const QString script = Write(QStringLiteral("open.psc"), source.arg(text).toUtf8());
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
