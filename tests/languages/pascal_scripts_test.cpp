// Runs every annotated Pascal script of tests/scripts/pascal (and Basic script of
// tests/scripts/basic) through scriptrun and checks its
// output, errors and exit code against the script's own "// expect" remarks
// (script_expectations.h).

#include "tools/build_paths.h"
#include "tests/case_names.h"
#include "tests/languages/script_expectations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// The cases of one language's scripts: their folder, extension and remark marker.
std::vector<TScriptCase> AllCases(const char* AFolder, const char* AExtension, const char* ARemark) {
  std::vector<TScriptCase> all;
  const QDir dir(orv::build::Path("ORV_TEST_DATA_DIR") + QStringLiteral("/scripts/") +
                 QLatin1String(AFolder));
  const QStringList files = dir.entryList({QStringLiteral("*.") + QLatin1String(AExtension)}, QDir::Files, QDir::Name);
  for (const String& name : files) {
    std::vector<TScriptCase> cases = ReadScriptCases(dir.filePath(name), QLatin1String(ARemark));
    all.insert(all.end(), cases.begin(), cases.end());
  }
  return all;
}

class PascalScript : public ::testing::TestWithParam<TScriptCase> {};

TEST_P(PascalScript, RunsAsAnnotated) {
  const TScriptCase& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // scriptrun takes the language from the extension of the case's file.
  const String path = dir.filePath(QStringLiteral("case.") + QFileInfo(c.Name.section(u':', 0, 0)).suffix());
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.Source.toUtf8());
  }
  QStringList args = c.Args;
  if (!c.Answers.isEmpty()) {
    const String answers = dir.filePath(QStringLiteral("answers.txt"));
    QFile file(answers);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((c.Answers.join(u'\n') + u'\n').toUtf8());
    args << QStringLiteral("--input") << answers;
  }
  const TRunResult run = RunScriptRun(args + QStringList{path}, dir.path());
  const std::string name = c.Name.toStdString();
  EXPECT_EQ(run.Out.toStdString(), c.ExpectedOut.toStdString()) << name;
  if (c.ErrContains.isEmpty())
    EXPECT_EQ(run.Err.toStdString(), c.ExpectedErr.toStdString()) << name;
  else
    EXPECT_TRUE(run.Err.contains(c.ErrContains)) << name << "\nstderr: " << run.Err.toStdString();
  EXPECT_EQ(run.ExitCode, c.ExpectedExit) << name << "\nstderr: " << run.Err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Scripts, PascalScript,
                         ::testing::ValuesIn(AllCases("pascal", "psc", "//")), test::CaseName());
INSTANTIATE_TEST_SUITE_P(Basic, PascalScript, ::testing::ValuesIn(AllCases("basic", "bsc", "'")),
                         test::CaseName());

}  // namespace
}  // namespace orv::test
