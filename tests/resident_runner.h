#pragma once
// The command-line tools through a resident runner: a runner of the build started in a private
// folder of its own (so that it meets no other runner of the user's) and stopped at the end,
// and a test environment that runs a whole test program's tool runs through one when
// ORV_TEST_RESIDENT_RUNNER is set (ctest registers the tools' tests a second time that way).

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace orv::test {

struct TToolResult {
  int ExitCode = -1;
  bool Crashed = false;  // ended by a signal (ExitCode is the signal then)
  QByteArray Out;
  QByteArray Err;
};

// Runs a program to its end with the environment, input and folder given.
inline TToolResult RunTool(const QString& AProgram, const QStringList& AArguments,
                           const QProcessEnvironment& AEnvironment,
                           const QByteArray& AInput = {}, const QString& AFolder = {}) {
  QProcess process;
  process.setProcessEnvironment(AEnvironment);
  if (!AFolder.isEmpty()) process.setWorkingDirectory(AFolder);
  process.start(AProgram, AArguments);
  TToolResult result;
  if (!process.waitForStarted(30000)) return result;
  process.write(AInput);
  process.closeWriteChannel();
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    result.Err = "did not finish";
    return result;
  }
  result.Crashed = process.exitStatus() == QProcess::CrashExit;
  result.ExitCode = process.exitCode();
  result.Out = process.readAllStandardOutput();
  result.Err = process.readAllStandardError();
  return result;
}

class TResidentRunner {
public:
  // Starts the runner of ALauncher's build (scriptrun or ncfilter) in a new private folder.
  explicit TResidentRunner(const QString& ALauncher, unsigned AIdleSeconds = 600)
      : FLauncher(ALauncher) {
    const TToolResult start =
        RunTool(FLauncher, {"--resident", "--idle", QString::number(AIdleSeconds)},
                Environment());
    FStarted = FFolder.isValid() && start.ExitCode == 0 && !start.Crashed;
    FStartError = start.Err;
  }
  ~TResidentRunner() { Stop(); }
  TResidentRunner(const TResidentRunner&) = delete;
  TResidentRunner& operator=(const TResidentRunner&) = delete;

  bool Started() const { return FStarted; }
  QByteArray StartError() const { return FStartError; }
  QString Folder() const { return FFolder.path(); }

  // The test process's environment with this runner's folder.
  QProcessEnvironment Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVANTIS_RUNNER_DIR"), FFolder.path());
    return environment;
  }

  // The runner's report, empty when none runs.
  QString Status() const {
    const TToolResult status = RunTool(FLauncher, {"--resident-status"}, Environment());
    return status.ExitCode == 0 ? QString::fromUtf8(status.Out) : QString();
  }
  // A figure of the report ("runs", "running", "refused"); -1 when none runs.
  long Figure(const char* AName) const {
    const QString prefix = QString::fromLatin1(AName) + QStringLiteral(": ");
    for (const QString& line : Status().split(u'\n'))
      if (line.startsWith(prefix)) return line.mid(prefix.size()).toLong();
    return -1;
  }

  void Stop() {
    if (FStarted) RunTool(FLauncher, {"--resident-stop"}, Environment());
    FStarted = false;
  }

private:
  QString FLauncher;
  QTemporaryDir FFolder;  // made private (0700), as the runner requires
  bool FStarted = false;
  QByteArray FStartError;
};

// With ORV_TEST_RESIDENT_RUNNER set, every tool the test program starts goes through a resident
// runner of the build; at the end the runner must have served runs, else the test program
// silently tested the launchers' fall-back only.
class TResidentRunnerEnvironment : public ::testing::Environment {
public:
  explicit TResidentRunnerEnvironment(QString (*ALauncher)()) : FLauncher(ALauncher) {}
  void SetUp() override {
    if (!qEnvironmentVariableIsSet("ORV_TEST_RESIDENT_RUNNER")) return;
    FRunner = std::make_unique<TResidentRunner>(FLauncher());
    ASSERT_TRUE(FRunner->Started()) << FRunner->StartError().toStdString();
    qputenv("ORVANTIS_RUNNER_DIR", FRunner->Folder().toUtf8());
  }
  void TearDown() override {
    if (!FRunner) return;
    EXPECT_GT(FRunner->Figure("runs"), 0) << "no run went through the resident runner";
    EXPECT_EQ(FRunner->Figure("running"), 0);
    FRunner.reset();
    qunsetenv("ORVANTIS_RUNNER_DIR");
  }

private:
  QString (*FLauncher)();
  std::unique_ptr<TResidentRunner> FRunner;
};

}  // namespace orv::test
