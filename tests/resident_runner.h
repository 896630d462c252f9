#pragma once
// The command-line tools through a resident runner: a runner of the build started in a private
// folder of its own (so that it meets no other runner of the user's) and stopped at the end,
// and a test environment that runs a whole test program's tool runs through one when
// ORV_TEST_RESIDENT_RUNNER is set (ctest registers the tools' tests a second time that way).

#include "tests/tool_run.h"
#include "tools/launcher/runner_protocol.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/types.h>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace orv::test {

// Waits (up to 20 s) until the condition holds.
inline bool Eventually(const std::function<bool()>& ACondition) {
  QDeadlineTimer deadline(20000);
  while (!ACondition()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
}

class TResidentRunner {
public:
  // Starts the runner of ALauncher's build (scriptrun or ncfilter) in a new private folder. A
  // short idle time ends it even when the test program is killed.
  explicit TResidentRunner(const QString& ALauncher, unsigned AIdleSeconds = 120)
      : FLauncher(ALauncher) {
    const TToolResult start =
        RunTool(FLauncher, {"--resident", "--idle", QString::number(AIdleSeconds)},
                Environment());
    FStarted = FFolder.isValid() && start.ExitCode == 0 && !start.Crashed;
    FStartError = start.Err;
    if (FStarted) FPid = pid_t(Figure("pid"));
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

  // Stops the runner and waits for its end; one that does not end is killed.
  void Stop() {
    if (FStarted) RunTool(FLauncher, {"--resident-stop"}, Environment());
    FStarted = false;
    if (FPid <= 0) return;
    QDeadlineTimer deadline(20000);
    while (IsRunner(FPid) && !deadline.hasExpired()) QThread::msleep(20);
    if (IsRunner(FPid)) ::kill(FPid, SIGKILL);
    FPid = 0;
  }
  pid_t Pid() const { return FPid; }

private:
  // Whether APid is still a runner's process (and not a new one under its old number).
  static bool IsRunner(pid_t APid) {
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(APid));
    return exe.endsWith(u'/' + QString::fromLatin1(orv::runner::FullRunnerName));
  }

  QString FLauncher;
  QTemporaryDir FFolder;  // made private (0700), as the runner requires
  pid_t FPid = 0;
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
    // A run's end reaches its launcher before the run's process has gone.
    EXPECT_TRUE(Eventually([this] { return FRunner->Figure("running") == 0; }));
    FRunner.reset();
    qunsetenv("ORVANTIS_RUNNER_DIR");
  }

private:
  QString (*FLauncher)();
  std::unique_ptr<TResidentRunner> FRunner;
};

}  // namespace orv::test
