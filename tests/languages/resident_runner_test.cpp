// scriptrun and ncfilter through a resident runner and without one: the same output, errors and
// exit codes either way; a launcher falls back to the full runner when no runner of its build
// can take the run; its signals and its death reach the run.

#include "tests/languages/script_expectations.h"
#include "tests/resident_runner.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <functional>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

QString ScriptRunLauncher() { return ScriptRunPath(); }
QString NCFilterLauncher() {
  return QFileInfo(ScriptRunPath()).absolutePath() + QStringLiteral("/ncfilter");
}

// With ORV_TEST_RESIDENT_RUNNER set, every tool this program starts goes through a runner.
::testing::Environment* const ResidentEnvironment =
    ::testing::AddGlobalTestEnvironment(new TResidentRunnerEnvironment(&ScriptRunLauncher));

QByteArray ReadAndRemove(const QString& AName) {
  QFile file(AName);
  const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  QFile::remove(AName);
  return text;
}

// Waits (up to 20 s) until the condition holds.
bool Eventually(const std::function<bool()>& ACondition) {
  QDeadlineTimer deadline(20000);
  while (!ACondition()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
}

class ResidentRunner : public ::testing::Test {
protected:
  QString Write(const QString& AName, const QByteArray& AText) {
    const QString path = FDir.filePath(AName);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(AText);
    return path;
  }
  // Where no runner listens: a private folder of its own, empty.
  QProcessEnvironment Cold() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVANTIS_RUNNER_DIR"), FNoRunner.path());
    return environment;
  }
  // A script that waits for the end of its standard input.
  QString WaitingScript() {
    return Write(QStringLiteral("wait.psc"),
                 "var F; begin AssignFile(F, '/dev/stdin'); Reset(F);\n"
                 "while not EOF(F) do ReadLn(F); end.");
  }

  QTemporaryDir FDir, FNoRunner;
};

struct TRunCase {
  const char* Name;
  QString (*Launcher)();
  QStringList Arguments;  // relative to the test's folder, where the run starts
  QByteArray Input;
  int ExitCode;
  const char* Variable = nullptr;  // NAME=VALUE set for the run
};
ORV_CASE_PRINTS_ITS_NAME(TRunCase)

TEST_F(ResidentRunner, RunsAreTheSameWithAndWithoutIt) {
  Write("order.psc", "Print('a'); ShowMessage('shown'); PrintLn('b'); Result := 7;");
  Write("compile.psc", "PrintLn(1);\nx := ;");
  Write("runtime.psc", "PrintLn(1);\nPrintLn(1 div 0);");
  Write("input.psc",
        "var F; begin AssignFile(F, '/dev/stdin'); Reset(F);\n"
        "while not EOF(F) do PrintLn('<' + ReadLn(F) + '>'); end.");
  Write("files.psc",
        "var F; begin AssignFile(F, 'written.txt'); Rewrite(F); WriteLn(F, 'x'); CloseFile(F);\n"
        "AssignFile(F, 'written.txt'); Reset(F); PrintLn(ReadLn(F)); end.");
  Write("environment.psc",
        "uses SysUtils;\nbegin PrintLn(GetEnvironmentVariable('ORV_RESIDENT_TEST')) end.");
  Write("count.psc", "SetIOLine(IntToStr(CurrentLineNum) + ':' + CurrentLine);");
  Write("program.nc", "G0 X1\r\nG1 Y2\r\n");
  Write("answers.txt", "Ada\n");
  Write("ask.psc",
        "var name; begin name := ''; if InputQuery('Who', 'Name:', name) then PrintLn(name) end.");
  const TRunCase cases[] = {
      {"OutputInOrder", &ScriptRunLauncher, {"--runs", "2", "order.psc"}, {}, 0},
      {"BadUsage", &ScriptRunLauncher, {"--bogus", "order.psc"}, {}, 1},
      {"MissingScript", &ScriptRunLauncher, {"missing.psc"}, {}, 1},
      {"CompileError", &ScriptRunLauncher, {"compile.psc"}, {}, 2},
      {"RunTimeError", &ScriptRunLauncher, {"runtime.psc"}, {}, 3},
      {"StandardInput", &ScriptRunLauncher, {"input.psc"}, "one\ntwo\n", 0},
      {"RelativeFiles", &ScriptRunLauncher, {"files.psc"}, {}, 0},
      {"AnswerFile", &ScriptRunLauncher, {"--input", "answers.txt", "ask.psc"}, {}, 0},
      {"EnvironmentAndGuiModule", &ScriptRunLauncher, {"environment.psc"}, {}, 0,
       "ORV_RESIDENT_TEST=passed"},
      {"NCFilter", &NCFilterLauncher, {"--out", "edited.nc", "count.psc", "program.nc"}, {}, 0},
      {"NCFilterBadUsage", &NCFilterLauncher, {"count.psc"}, {}, 1},
  };
  TResidentRunner runner(ScriptRunLauncher());
  ASSERT_TRUE(runner.Started()) << runner.StartError().toStdString();
  for (const TRunCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QProcessEnvironment cold = Cold(), resident = runner.Environment();
    if (c.Variable) {
      const QStringList variable = QString::fromLatin1(c.Variable).split(u'=');
      cold.insert(variable[0], variable[1]);
      resident.insert(variable[0], variable[1]);
    }
    const long runs = runner.Figure("runs");
    const TToolResult without = RunTool(c.Launcher(), c.Arguments, cold, c.Input, FDir.path());
    const QByteArray edited = ReadAndRemove(FDir.filePath("edited.nc"));
    const TToolResult with = RunTool(c.Launcher(), c.Arguments, resident, c.Input, FDir.path());
    EXPECT_EQ(runner.Figure("runs"), runs + 1);
    EXPECT_EQ(without.ExitCode, c.ExitCode) << without.Err.toStdString();
    EXPECT_FALSE(without.Crashed);
    EXPECT_EQ(with.ExitCode, without.ExitCode) << with.Err.toStdString();
    EXPECT_EQ(with.Crashed, without.Crashed);
    EXPECT_EQ(with.Out, without.Out);
    EXPECT_EQ(with.Err, without.Err);
    EXPECT_EQ(ReadAndRemove(FDir.filePath("edited.nc")), edited);
  }
}

// A process the runner cannot reproduce (other settings of the dynamic loader, read only when a
// program starts) is refused, and the launcher runs the full runner itself.
TEST_F(ResidentRunner, ARunItCannotReproduceFallsBack) {
  TResidentRunner runner(ScriptRunLauncher());
  ASSERT_TRUE(runner.Started()) << runner.StartError().toStdString();
  const QString script = Write("p.psc", "PrintLn(6 * 7);");
  QProcessEnvironment environment = runner.Environment();
  environment.insert(QStringLiteral("LD_BIND_NOW"), QStringLiteral("1"));
  const TToolResult run = RunTool(ScriptRunLauncher(), {script}, environment);
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out, "42\n");
  EXPECT_EQ(runner.Figure("runs"), 0);
  EXPECT_EQ(runner.Figure("refused"), 1);
}

// The umask of the launcher is the run's: a file it makes has the launcher's permissions. (The
// resource limits are the launcher's too: scriptrun's tests limit the descriptors of a run.)
TEST_F(ResidentRunner, TheRunTakesTheLaunchersUmask) {
  TResidentRunner runner(ScriptRunLauncher());
  ASSERT_TRUE(runner.Started()) << runner.StartError().toStdString();
  Write("make.psc",
        "var F; begin AssignFile(F, 'made.txt'); Rewrite(F); WriteLn(F, 'x'); CloseFile(F) end.");
  for (const bool resident : {false, true}) {
    SCOPED_TRACE(resident ? "resident" : "alone");
    QFile::remove(FDir.filePath("made.txt"));
    const TToolResult run = RunTool(QStringLiteral("sh"),
                                    {"-c", "umask 027 && exec \"$0\" \"$@\"",
                                     ScriptRunLauncher(), "make.psc"},
                                    resident ? runner.Environment() : Cold(), {}, FDir.path());
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(FDir.filePath("made.txt")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
  }
  EXPECT_EQ(runner.Figure("runs"), 1);
}

// A descriptor the launcher leaves open keeps its number in the run, also above the limit of
// open files the runner was started with, and a script reads it by that number.
TEST_F(ResidentRunner, InheritedDescriptorsKeepTheirNumbers) {
  QTemporaryDir folder;
  QProcessEnvironment resident = QProcessEnvironment::systemEnvironment();
  resident.insert(QStringLiteral("ORVANTIS_RUNNER_DIR"), folder.path());
  const TToolResult start =
      RunTool(QStringLiteral("sh"),
              {"-c", "ulimit -S -n 8 && exec \"$0\" --resident --idle 60", ScriptRunLauncher()},
              resident);
  ASSERT_EQ(start.ExitCode, 0) << start.Err.toStdString();
  Write("data.txt", "passed on\n");
  Write("fd.psc", "var F; begin AssignFile(F, '/dev/fd/9'); Reset(F); PrintLn(ReadLn(F)) end.");
  for (const QProcessEnvironment& environment : {Cold(), resident}) {
    const TToolResult run = RunTool(
        QStringLiteral("sh"), {"-c", "exec 9<data.txt && exec \"$0\" fd.psc", ScriptRunLauncher()},
        environment, {}, FDir.path());
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out, "passed on\n");
  }
  const TToolResult status = RunTool(ScriptRunLauncher(), {"--resident-status"}, resident);
  EXPECT_TRUE(status.Out.contains("\nruns: 1\n")) << status.Out.toStdString();
  RunTool(ScriptRunLauncher(), {"--resident-stop"}, resident);
}

// A signal to the launcher ends the run, and the launcher ends by the same signal.
TEST_F(ResidentRunner, SignalsToTheLauncherEndTheRun) {
  TResidentRunner runner(ScriptRunLauncher());
  ASSERT_TRUE(runner.Started()) << runner.StartError().toStdString();
  const QString script = WaitingScript();
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    QProcess launcher;
    launcher.setProcessEnvironment(runner.Environment());
    launcher.start(ScriptRunLauncher(), {script});
    ASSERT_TRUE(launcher.waitForStarted());
    ASSERT_TRUE(Eventually([&] { return runner.Figure("running") == 1; }));
    ::kill(pid_t(launcher.processId()), signal);
    ASSERT_TRUE(launcher.waitForFinished(20000));
    EXPECT_EQ(launcher.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(launcher.exitCode(), signal);
    EXPECT_TRUE(Eventually([&] { return runner.Figure("running") == 0; }));
  }
}

// A launcher killed outright cannot pass the signal on: its run is killed by the runner.
TEST_F(ResidentRunner, ARunDiesWithItsLauncher) {
  TResidentRunner runner(ScriptRunLauncher());
  ASSERT_TRUE(runner.Started()) << runner.StartError().toStdString();
  QProcess launcher;
  launcher.setProcessEnvironment(runner.Environment());
  launcher.start(ScriptRunLauncher(), {WaitingScript()});
  ASSERT_TRUE(launcher.waitForStarted());
  ASSERT_TRUE(Eventually([&] { return runner.Figure("running") == 1; }));
  launcher.kill();
  ASSERT_TRUE(launcher.waitForFinished(20000));
  EXPECT_TRUE(Eventually([&] { return runner.Figure("running") == 0; }));
  EXPECT_EQ(runner.Figure("runs"), 1);
}

// A launcher of a rebuilt program (the full runner's file changed) does not use the runner of
// the old one: it runs the new full runner itself, and the old runner ends.
TEST_F(ResidentRunner, ARebuiltProgramEndsTheStaleRunner) {
  const QString bin = FDir.filePath(QStringLiteral("bin"));
  ASSERT_TRUE(QDir().mkpath(bin));
  const QString launcher = bin + QStringLiteral("/scriptrun");
  const QString fullRunner = bin + QStringLiteral("/orvantis-runner");
  const QString built = QFileInfo(ScriptRunPath()).absolutePath() + QStringLiteral("/orvantis-runner");
  ASSERT_TRUE(QFile::copy(ScriptRunPath(), launcher));
  ASSERT_TRUE(QFile::copy(built, fullRunner));
  TResidentRunner runner(launcher);
  ASSERT_TRUE(runner.Started()) << runner.StartError().toStdString();
  const QString script = Write("p.psc", "PrintLn(6 * 7);");
  EXPECT_EQ(RunTool(launcher, {script}, runner.Environment()).Out, "42\n");
  EXPECT_EQ(runner.Figure("runs"), 1);

  ASSERT_TRUE(QFile::remove(fullRunner));
  ASSERT_TRUE(QFile::copy(built, fullRunner));
  const TToolResult run = RunTool(launcher, {script}, runner.Environment());
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out, "42\n");
  EXPECT_TRUE(Eventually([&] { return runner.Status().isEmpty(); }));
  EXPECT_TRUE(QDir(runner.Folder()).entryList({QStringLiteral("runner-*[0-9a-f]")}).isEmpty());
}

// Starting is idempotent, stopping ends it, and an idle runner ends by itself.
TEST_F(ResidentRunner, StartsOnceAndEndsWhenStoppedOrIdle) {
  TResidentRunner runner(ScriptRunLauncher());
  ASSERT_TRUE(runner.Started()) << runner.StartError().toStdString();
  const long pid = runner.Figure("pid");
  EXPECT_GT(pid, 0);
  EXPECT_EQ(RunTool(NCFilterLauncher(), {"--resident"}, runner.Environment()).ExitCode, 0);
  EXPECT_EQ(runner.Figure("pid"), pid);
  runner.Stop();
  EXPECT_TRUE(Eventually([&] { return RunTool(ScriptRunLauncher(), {"--resident-status"},
                                              runner.Environment()).ExitCode == 1; }));
  EXPECT_EQ(RunTool(ScriptRunLauncher(), {"--resident-stop"}, runner.Environment()).ExitCode, 0);

  TResidentRunner idle(ScriptRunLauncher(), 1);
  ASSERT_TRUE(idle.Started()) << idle.StartError().toStdString();
  EXPECT_TRUE(Eventually([&] { return idle.Status().isEmpty(); }));
}

// Another user could put a socket into a folder open to others: such a folder is not used.
TEST_F(ResidentRunner, OnlyAPrivateFolderHoldsARunner) {
  QTemporaryDir open;
  ASSERT_TRUE(QFile::setPermissions(open.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                     QFile::ExeOwner | QFile::ReadOther |
                                                     QFile::ExeOther));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("ORVANTIS_RUNNER_DIR"), open.path());
  const TToolResult start = RunTool(ScriptRunLauncher(), {"--resident"}, environment);
  EXPECT_EQ(start.ExitCode, 1);
  EXPECT_TRUE(start.Err.contains("no private folder")) << start.Err.toStdString();
  const TToolResult run = RunTool(ScriptRunLauncher(), {Write("p.psc", "PrintLn(1);")}, environment);
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out, "1\n");
}

}  // namespace
}  // namespace orv::test
