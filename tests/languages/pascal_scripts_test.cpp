// Runs every annotated Pascal script of tests/scripts/pascal through scriptrun and checks its
// output, errors and exit code against the script's own "// expect" remarks
// (script_expectations.h).

#include "tests/languages/script_expectations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

std::vector<TScriptCase> AllPascalCases() {
  std::vector<TScriptCase> all;
  const QDir dir(QStringLiteral(ORV_TEST_DATA_DIR "/scripts/pascal"));
  for (const String& name : dir.entryList({QStringLiteral("*.psc")}, QDir::Files, QDir::Name)) {
    std::vector<TScriptCase> cases = ReadScriptCases(dir.filePath(name), QStringLiteral("//"));
    all.insert(all.end(), cases.begin(), cases.end());
  }
  return all;
}

class PascalScript : public ::testing::TestWithParam<TScriptCase> {};

TEST_P(PascalScript, RunsAsAnnotated) {
  const TScriptCase& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const String path = dir.filePath(QStringLiteral("case.psc"));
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

std::string CaseName(const ::testing::TestParamInfo<TScriptCase>& AInfo) {
  String name = AInfo.param.Name;
  for (QChar& ch : name)
    if (!ch.isLetterOrNumber()) ch = u'_';
  return name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Scripts, PascalScript, ::testing::ValuesIn(AllPascalCases()), CaseName);

}  // namespace
}  // namespace orv::test
