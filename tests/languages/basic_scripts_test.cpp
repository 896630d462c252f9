// Basic scripts with their expected outcome, from tests/scripts/basic/*.bsc. A file holds
// cases; each starts with a line "'=== name" and ends where the next starts. Lines of a case
// that begin with "'!" (comments to the compiler) say what the case expects:
//   '! result: 42                  the main block's result (text form of FormatValue)
//   '! error: 3,5: message         the compile error, row and column within the case
//   '! runtime: 3,5: message       the run-time error
//   '! explicit: off               Option Explicit off (on by default)
//   '! runs: 2                     run that often; the result is the last run's
// A "\n" in a message stands for a line break.

#include "tests/languages/basic_test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace orv {
namespace {

using namespace basictest;

struct TScriptCase {
  std::string Name;  // file and case, for the test's name
  String Source;
  String Expected;
  bool Explicit = true;
  int Runs = 1;
};

void PrintTo(const TScriptCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

std::string TestName(const String& AFile, const String& ACase) {
  std::string name;
  for (const QChar c : QFileInfo(AFile).baseName() + QLatin1Char('_') + ACase)
    name += c.isLetterOrNumber() ? char(c.toLatin1()) : '_';
  return name;
}

void AddExpectation(TScriptCase& ACase, const String& AKey, const String& AValue) {
  if (AKey == QLatin1String("result"))
    ACase.Expected = AValue;
  else if (AKey == QLatin1String("error"))
    ACase.Expected = QStringLiteral("error ") + AValue;
  else if (AKey == QLatin1String("runtime"))
    ACase.Expected = QStringLiteral("runtime ") + AValue;
  else if (AKey == QLatin1String("explicit"))
    ACase.Explicit = AValue.compare(QLatin1String("off"), Qt::CaseInsensitive) != 0;
  else if (AKey == QLatin1String("runs"))
    ACase.Runs = AValue.toInt();
  else
    ADD_FAILURE() << "unknown expectation '" << AKey.toStdString() << "' in " << ACase.Name;
}

std::vector<TScriptCase> LoadCases() {
  std::vector<TScriptCase> cases;
  const QDir dir(QStringLiteral(ORV_TEST_DATA_DIR "/scripts/basic"));
  for (const String& file : dir.entryList({QStringLiteral("*.bsc")}, QDir::Files, QDir::Name)) {
    QFile f(dir.filePath(file));
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QStringList lines = String::fromUtf8(f.readAll()).remove(u'\r').split(u'\n');
    TScriptCase* current = nullptr;
    for (const String& line : lines) {
      if (line.startsWith(QLatin1String("'==="))) {
        cases.push_back({});
        current = &cases.back();
        current->Name = TestName(file, line.mid(4).trimmed());
        continue;
      }
      if (!current) continue;
      current->Source += line + QLatin1Char('\n');
      if (line.startsWith(QLatin1String("'!"))) {
        const int colon = line.indexOf(u':');
        AddExpectation(*current, line.mid(2, colon - 2).trimmed().toLower(), line.mid(colon + 1).trimmed());
      }
    }
  }
  return cases;
}

class BasicScriptFiles : public testing::TestWithParam<TScriptCase> {};

TEST_P(BasicScriptFiles, GiveTheirExpectedOutcome) {
  const TScriptCase& c = GetParam();
  TBasicRunner runner;
  runner.Scripter().SetOptionExplicit(c.Explicit);
  runner.AddBasic(c.Source);
  String outcome;
  for (int i = 0; i < c.Runs; ++i) outcome = runner.Run();
  EXPECT_EQ(outcome.toStdString(), c.Expected.toStdString()) << c.Source.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, BasicScriptFiles, testing::ValuesIn(LoadCases()),
                         [](const testing::TestParamInfo<TScriptCase>& AInfo) { return AInfo.param.Name; });

}  // namespace
}  // namespace orv
