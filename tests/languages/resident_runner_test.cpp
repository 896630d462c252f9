// scriptrun and ncfilter through a resident runner and without one: the same output, errors and
// exit codes either way; a launcher falls back to the full runner when no runner of its build
// can take the run; its signals and its death reach the run.

#include "tests/languages/script_expectations.h"
#include "tests/resident_runner.h"
#include "platform/rtl/scope_guard.h"
#include "tools/launcher/runner_protocol.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <thread>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <grp.h>
#include <termios.h>
#include <unistd.h>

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

// The runner's socket in its folder.
QByteArray SocketOf(const TResidentRunner& ARunner) {
  const QStringList sockets =
      QDir(ARunner.Folder()).entryList({QStringLiteral("runner-*")}, QDir::System);
  for (const QString& name : sockets)
    if (!name.endsWith(QStringLiteral(".lock")))
      return QFile::encodeName(QDir(ARunner.Folder()).filePath(name));
  return {};
}

int Connect(const QByteArray& APath) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, APath.constData(), sizeof address.sun_path - 1);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket >= 0 &&
      ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(socket);
    return -1;
  }
  return socket;
}

// The run's claim as a launcher makes it: a pipe holding one byte; its read end. With
// ATakenBack the byte is gone, as after a launcher has taken the claim back to run the tool.
int MakeClaim(bool ATakenBack) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  const bool written = ::write(ends[1], "r", 1) == 1;
  ::close(ends[1]);
  char byte;
  if (!written || (ATakenBack && ::read(ends[0], &byte, 1) != 1)) {
    ::close(ends[0]);
    return -1;
  }
  return ends[0];
}

// Asks the runner, as a launcher would, to run scriptrun with AArguments in this process's
// folder, environment and limits, passing no other descriptor; the connection, -1 on an error.
// The runner's rpReady is read here; ATakenBack sends a claim whose byte is gone.
int RequestRun(const TResidentRunner& ARunner, const QStringList& AArguments,
               bool ATakenBack = false) {
  using namespace orv::runner;
  TRequest request;
  request.Kind = rkRun;
  struct stat info = {};
  const QByteArray fullRunner =
      QFile::encodeName(QFileInfo(ScriptRunPath()).absolutePath() + "/orvantis-runner");
  if (::stat(fullRunner.constData(), &info) != 0) return -1;
  request.Runner = {uint64_t(info.st_dev), uint64_t(info.st_ino), uint64_t(info.st_size),
                    int64_t(info.st_mtim.tv_sec), int64_t(info.st_mtim.tv_nsec)};
  request.DescriptorCount = FixedDescriptors;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  request.Umask = mask;
  for (int limit = 0; limit < RLIM_NLIMITS; ++limit)
    getrlimit(static_cast<__rlimit_resource_t>(limit), &request.Limits[limit]);
  std::vector<gid_t> groups(size_t(std::max(getgroups(0, nullptr), 0)));
  if (!groups.empty())
    groups.resize(size_t(std::max(getgroups(int(groups.size()), groups.data()), 0)));
  request.GroupCount = uint32_t(groups.size());
  QByteArray payload(reinterpret_cast<const char*>(groups.data()),
                     qsizetype(groups.size() * sizeof(gid_t)));
  payload.append("scriptrun").append('\0').append("scriptrun").append('\0');
  for (const QString& argument : AArguments) payload.append(argument.toUtf8()).append('\0');
  request.ArgumentCount = uint32_t(AArguments.size() + 1);
  for (char** variable = environ; *variable; ++variable, ++request.EnvironmentCount)
    payload.append(*variable).append('\0');
  request.PayloadSize = uint32_t(payload.size());

  const int socket = Connect(SocketOf(ARunner));
  const timeval patience = {20, 0};  // a runner that never answers fails the test, not hangs it
  if (socket >= 0) setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  const int fds[FixedDescriptors] = {::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC),
                                     MakeClaim(ATakenBack)};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof fds)] = {};
  iovec part = {payload.data(), size_t(payload.size())};
  msghdr message = {};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  cmsghdr* rights = CMSG_FIRSTHDR(&message);
  rights->cmsg_level = SOL_SOCKET;
  rights->cmsg_type = SCM_RIGHTS;
  rights->cmsg_len = CMSG_LEN(sizeof fds);
  std::memcpy(CMSG_DATA(rights), fds, sizeof fds);
  TMessage ready;
  const bool sent = socket >= 0 && fds[0] >= 0 && fds[1] >= 0 &&
                    ::send(socket, &request, sizeof request, MSG_NOSIGNAL) ==
                        ssize_t(sizeof request) &&
                    ::recv(socket, &ready, sizeof ready, MSG_WAITALL) == ssize_t(sizeof ready) &&
                    ready.Kind == rpReady &&
                    ::sendmsg(socket, &message, MSG_NOSIGNAL) == ssize_t(payload.size());
  for (const int fd : fds)
    if (fd >= 0) ::close(fd);
  if (!sent && socket >= 0) {
    ::close(socket);
    return -1;
  }
  return socket;
}

bool ReadReply(int ASocket, orv::runner::TMessage& AReply) {
  return ::recv(ASocket, &AReply, sizeof AReply, MSG_WAITALL) == ssize_t(sizeof AReply);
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
  // The runner has readied itself with a Pascal script; a Basic one starts as fresh.
  Write("basic.bsc", "Dim i, s\nFor i = 1 To 3\n s = s & i\nNext\nPrintLn(s)\nPrintLn(1 / 0)\n");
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
      {"BasicRunTimeError", &ScriptRunLauncher, {"basic.bsc"}, {}, 3},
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

// The launcher asks the runner's C library for huge pages through the tunables variable; the
// script and what it starts see the user's own setting, or none, as the launcher had it.
TEST_F(ResidentRunner, TheRunSeesTheUsersTunables) {
  const QString script = Write(
      "tunables.psc",
      "uses SysUtils;\nbegin PrintLn('[' + GetEnvironmentVariable('GLIBC_TUNABLES') + '][' +\n"
      "GetEnvironmentVariable('ORV_USER_GLIBC_TUNABLES') + ']') end.");
  struct TCase {
    const char* Name;
    const char* Tunables;  // nullptr: not set
    QByteArray Out;
  };
  const TCase cases[] = {
      {"none", nullptr, "[][]\n"},
      {"others", "glibc.malloc.perturb=0", "[glibc.malloc.perturb=0][]\n"},
      {"the user's own choice", "glibc.malloc.hugetlb=0", "[glibc.malloc.hugetlb=0][]\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QProcessEnvironment environment = Cold();
    environment.remove(QStringLiteral("GLIBC_TUNABLES"));
    if (c.Tunables) environment.insert(QStringLiteral("GLIBC_TUNABLES"), c.Tunables);
    const TToolResult run = RunTool(ScriptRunLauncher(), {script}, environment);
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out, c.Out);
  }
}

// What a script does with its own process is as without the runner: the runner's descriptor
// takes none of the run's numbers, and a copy of the run it forks does not end the run.
TEST_F(ResidentRunner, TheRunsProcessIsAsWithoutIt) {
  // As many descriptors as its limit leaves it.
  Write("descriptors.psc",
        "function dup(fd: Integer): Integer; cdecl; external 'libc.so.6';\n"
        "var n; begin n := 0; while dup(0) >= 0 do n := n + 1; PrintLn(n) end.");
  // The copy fails at once; the run waits for it and ends normally.
  Write("fork.psc",
        "function fork: Integer; cdecl; external 'libc.so.6';\n"
        "function waitpid(pid, status, options: Integer): Integer; cdecl; external 'libc.so.6';\n"
        "var pid; begin pid := fork; if pid = 0 then PrintLn(1 div 0);\n"
        "waitpid(pid, 0, 0); PrintLn('parent done') end.");
  const struct {
    const char* Name;
    QStringList Arguments;
  } cases[] = {
      {"Descriptors", {"--allow-dll-calls", "descriptors.psc"}},
      {"ForkedCopyFails", {"--allow-dll-calls", "fork.psc"}},
  };
  TResidentRunner runner(ScriptRunLauncher());
  ASSERT_TRUE(runner.Started()) << runner.StartError().toStdString();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Below the runner's own limit of open files, as where the hard limit is above the soft one.
    const QStringList arguments =
        QStringList{"-c", "ulimit -S -n 1024 && exec \"$0\" \"$@\"", ScriptRunLauncher()} +
        c.Arguments;
    const long runs = runner.Figure("runs");
    const TToolResult without = RunTool(QStringLiteral("sh"), arguments, Cold(), {}, FDir.path());
    const TToolResult with =
        RunTool(QStringLiteral("sh"), arguments, runner.Environment(), {}, FDir.path());
    EXPECT_EQ(runner.Figure("runs"), runs + 1);
    EXPECT_EQ(without.ExitCode, 0) << without.Err.toStdString();
    EXPECT_EQ(with.ExitCode, 0) << with.Err.toStdString();
    EXPECT_EQ(with.Out, without.Out);
    EXPECT_EQ(with.Err, without.Err);
  }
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

// A launcher confined more than the runner (another namespace, no_new_privs, a seccomp filter)
// would escape its confinement in a child of the runner: the runner refuses, and the launcher
// runs the full runner itself, inside. Settings this system does not allow are skipped.
struct TConfinementCase {
  const char* Name;
  bool (*Confine)();  // in the launcher's process before it starts; false when not allowed
};
ORV_CASE_PRINTS_ITS_NAME(TConfinementCase)

bool NoNewPrivileges() { return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0; }
bool NetworkNamespace() { return unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0; }
bool SeccompFilter() {
  sock_filter allow[] = {BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW)};
  sock_fprog program = {1, allow};
  return prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
}

// Whether AConfine works here, tried in a child of its own.
bool Allowed(bool (*AConfine)()) {
  const pid_t child = fork();
  if (child == 0) _exit(AConfine() ? 0 : 1);
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

TEST_F(ResidentRunner, AConfinedLauncherRunsInsideItsConfinement) {
  const TConfinementCase cases[] = {
      {"NoNewPrivileges", &NoNewPrivileges},
      {"NetworkNamespace", &NetworkNamespace},
      {"SeccompFilter", &SeccompFilter},
  };
  TResidentRunner runner(ScriptRunLauncher());
  ASSERT_TRUE(runner.Started()) << runner.StartError().toStdString();
  const QString script = Write("p.psc", "PrintLn(6 * 7);");
  long refused = 0;
  for (const TConfinementCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!Allowed(c.Confine)) {
      std::printf("[ SKIPPED  ] %s: not allowed on this system\n", c.Name);
      continue;
    }
    QProcess launcher;
    launcher.setProcessEnvironment(runner.Environment());
    const auto confine = c.Confine;
    launcher.setChildProcessModifier([confine] {
      if (!confine()) _exit(125);
    });
    launcher.start(ScriptRunLauncher(), {script});
    ASSERT_TRUE(launcher.waitForFinished(60000));
    EXPECT_EQ(launcher.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(launcher.exitCode(), 0) << launcher.readAllStandardError().toStdString();
    EXPECT_EQ(launcher.readAllStandardOutput(), "42\n");
    EXPECT_EQ(runner.Figure("refused"), ++refused);
  }
  EXPECT_EQ(runner.Figure("runs"), 0);
  // Unconfined, the same launcher is served.
  EXPECT_EQ(RunTool(ScriptRunLauncher(), {script}, runner.Environment()).Out, "42\n");
  EXPECT_EQ(runner.Figure("runs"), 1);
}

// A run the runner's spare has answered when a stop comes is served to its end: a launcher
// either runs through the runner or, turned away, by itself, never killed.
TEST_F(ResidentRunner, ARunAcceptedAsTheRunnerStopsEndsNormally) {
  const QString script = Write("p.psc", "PrintLn(6 * 7);");
  for (int attempt = 0; attempt < 6; ++attempt) {
    SCOPED_TRACE(attempt);
    TResidentRunner runner(ScriptRunLauncher());
    ASSERT_TRUE(runner.Started()) << runner.StartError().toStdString();
    // The spare waits for a request that is slow to come; a stop and a run queue behind it.
    const int slow = Connect(SocketOf(runner));
    ASSERT_GE(slow, 0);
    QProcess stop, run;
    stop.setProcessEnvironment(runner.Environment());
    stop.start(ScriptRunLauncher(), {"--resident-stop"});
    ASSERT_TRUE(stop.waitForStarted());
    QThread::msleep(100);
    run.setProcessEnvironment(runner.Environment());
    run.start(ScriptRunLauncher(), {script});
    ASSERT_TRUE(run.waitForStarted());
    QThread::msleep(100);
    ::close(slow);
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << "ended by signal " << run.exitCode();
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    EXPECT_EQ(run.readAllStandardOutput(), "42\n");
    EXPECT_TRUE(stop.waitForFinished(20000));
  }
}

// Launchers that go away before the runner answers cost the runner nothing: it serves on.
TEST_F(ResidentRunner, LaunchersGoneBeforeTheAnswerLeaveTheRunnerServing) {
  TResidentRunner runner(ScriptRunLauncher());
  ASSERT_TRUE(runner.Started()) << runner.StartError().toStdString();
  const QString quick = Write("quick.psc", "PrintLn(1);");
  for (int launcher = 0; launcher < 5; ++launcher) {
    const int socket = RequestRun(runner, {quick});
    ASSERT_GE(socket, 0);
    ::close(socket);
    QThread::msleep(50);
  }
  const long runs = runner.Figure("runs");
  ASSERT_GE(runs, 0) << "the runner has ended";
  const TToolResult run = RunTool(ScriptRunLauncher(), {Write("p.psc", "PrintLn(6 * 7);")},
                                  runner.Environment());
  EXPECT_EQ(run.Out, "42\n");
  EXPECT_EQ(runner.Figure("runs"), runs + 1);
}

// A launcher's signal message may come in pieces: the run gets the signal, not a kill.
TEST_F(ResidentRunner, ASignalSentInPiecesReachesTheRun) {
  TResidentRunner runner(ScriptRunLauncher());
  ASSERT_TRUE(runner.Started()) << runner.StartError().toStdString();
  const QString endless = Write("endless.psc", "begin while True do begin end; end.");
  const int socket = RequestRun(runner, {endless});
  ASSERT_GE(socket, 0);
  orv::runner::TMessage reply;
  ASSERT_TRUE(ReadReply(socket, reply));
  ASSERT_EQ(reply.Kind, orv::runner::rpRunning);
  const orv::runner::TMessage signal{orv::runner::rkSignal, SIGTERM};
  const char* bytes = reinterpret_cast<const char*>(&signal);
  ASSERT_EQ(::send(socket, bytes, 3, MSG_NOSIGNAL), 3);
  QThread::msleep(200);
  ASSERT_EQ(::send(socket, bytes + 3, sizeof signal - 3, MSG_NOSIGNAL), ssize_t(sizeof signal - 3));
  ASSERT_TRUE(ReadReply(socket, reply));
  ::close(socket);
  EXPECT_EQ(reply.Kind, orv::runner::rpExit);
  EXPECT_TRUE(WIFSIGNALED(reply.Value));
  EXPECT_EQ(WTERMSIG(reply.Value), SIGTERM);
}

// The runner's stack was laid out at its start: a launcher with another stack limit runs the
// full runner itself.
TEST_F(ResidentRunner, AnotherStackLimitFallsBack) {
  TResidentRunner runner(ScriptRunLauncher());
  ASSERT_TRUE(runner.Started()) << runner.StartError().toStdString();
  rlimit stack = {};
  ASSERT_EQ(getrlimit(RLIMIT_STACK, &stack), 0);
  const rlim_t other = stack.rlim_cur == RLIM_INFINITY ? 4096 : stack.rlim_cur / 1024 / 2;
  Write("p.psc", "PrintLn(6 * 7);");
  const TToolResult run = RunTool(
      QStringLiteral("sh"),
      {"-c", QStringLiteral("ulimit -S -s %1 && exec \"$0\" p.psc").arg(qulonglong(other)),
       ScriptRunLauncher()},
      runner.Environment(), {}, FDir.path());
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out, "42\n");
  EXPECT_EQ(runner.Figure("runs"), 0);
  EXPECT_EQ(runner.Figure("refused"), 1);
}

// In the launcher's process before it starts: a terminal of its own, its standard input, whose
// foreground is another process group, as for a job started with "&". False when no terminal
// can be had.
bool StartInTheBackground() {
  if (setsid() < 0) return false;
  const int master = ::open("/dev/ptmx", O_RDWR | O_NOCTTY);  // kept open: its end hangs up
  int unlock = 0;
  if (master < 0 || ::ioctl(master, TIOCSPTLCK, &unlock) != 0) return false;
  const int terminal = ::ioctl(master, TIOCGPTPEER, O_RDWR | O_NOCTTY);
  if (terminal < 0 || ::ioctl(terminal, TIOCSCTTY, 0) != 0) return false;
  const pid_t foreground = fork();
  if (foreground < 0) return false;
  if (foreground == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    setpgid(0, 0);
    for (;;) pause();
  }
  setpgid(foreground, foreground);
  const bool moved = tcsetpgrp(terminal, foreground) == 0 && dup2(terminal, 0) == 0;
  ::close(terminal);
  return moved;
}

TEST_F(ResidentRunner, ALauncherInTheBackgroundOfItsTerminalFallsBack) {
  if (!Allowed(&StartInTheBackground)) GTEST_SKIP() << "no terminal to be had";
  TResidentRunner runner(ScriptRunLauncher());
  ASSERT_TRUE(runner.Started()) << runner.StartError().toStdString();
  QProcess launcher;
  launcher.setProcessEnvironment(runner.Environment());
  launcher.setChildProcessModifier([] {
    if (!StartInTheBackground()) _exit(125);
  });
  launcher.start(ScriptRunLauncher(), {Write("p.psc", "PrintLn(6 * 7);")});
  ASSERT_TRUE(launcher.waitForFinished(60000));
  EXPECT_EQ(launcher.exitCode(), 0) << launcher.readAllStandardError().toStdString();
  EXPECT_EQ(launcher.readAllStandardOutput(), "42\n");
  EXPECT_EQ(runner.Figure("runs"), 0);
  EXPECT_EQ(runner.Figure("refused"), 1);
}

// The runner's lock file is never reached through a symbolic link: a runner does not start on one,
// and the file the link names is not made.
TEST_F(ResidentRunner, ALinkInPlaceOfTheLockIsNotFollowed) {
  TResidentRunner first(ScriptRunLauncher());
  ASSERT_TRUE(first.Started()) << first.StartError().toStdString();
  first.Stop();
  const QDir folder(first.Folder());
  const QStringList locks = folder.entryList({QStringLiteral("runner-*.lock")}, QDir::Files);
  ASSERT_EQ(locks.size(), 1);
  const QString lock = folder.filePath(locks[0]);
  const QString target = FDir.filePath(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QFile::remove(lock));
  ASSERT_TRUE(QFile::link(target, lock));
  const TToolResult start = RunTool(ScriptRunLauncher(), {"--resident", "--idle", "60"},
                                    first.Environment());
  EXPECT_EQ(start.ExitCode, 1);
  EXPECT_TRUE(start.Err.contains("cannot lock")) << start.Err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(target));
  const TToolResult run = RunTool(ScriptRunLauncher(), {Write("p.psc", "PrintLn(1);")},
                                  first.Environment());
  EXPECT_EQ(run.Out, "1\n");
}


// A script that counts its runs in runs.txt of the folder it runs in, and prints 42.
constexpr const char* CountingScript =
    "uses SysUtils;\n"
    "var F; begin AssignFile(F, 'runs.txt');\n"
    "if FileExists('runs.txt') then Append(F) else Rewrite(F);\n"
    "WriteLn(F, 'run'); CloseFile(F); PrintLn(6 * 7) end.";

// A runner that is stopped (kill -STOP, or with the process readied for the next run, as a
// frozen control group stops both) keeps no launcher waiting: after a short time without an
// answer a launcher runs the tool itself, and its output ends with it (no descriptor of it
// stays with the stopped runner, or `| cat` would wait for ever). Every run is done once; the
// runner, let go, serves again.
TEST_F(ResidentRunner, AStoppedRunnerKeepsNoLauncherWaiting) {
  const struct {
    const char* Name;
    bool WholeGroup;
  } cases[] = {{"the runner alone", false}, {"the runner and its readied process", true}};
  Write("count.psc", CountingScript);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(FDir.filePath("runs.txt"));
    TResidentRunner runner(ScriptRunLauncher());
    ASSERT_TRUE(runner.Started()) << runner.StartError().toStdString();
    const pid_t stopped = c.WholeGroup ? -::getpgid(runner.Pid()) : runner.Pid();
    ASSERT_EQ(::kill(stopped, SIGSTOP), 0);
    const TScopeGuard resume([stopped] { ::kill(stopped, SIGCONT); });
    const int launches = 2;
    for (int launch = 0; launch < launches; ++launch) {
      SCOPED_TRACE(launch);
      const TToolResult run =
          RunTool(QStringLiteral("sh"), {"-c", "\"$0\" count.psc | cat", ScriptRunLauncher()},
                  runner.Environment(), {}, FDir.path(), 30000);
      EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
      EXPECT_EQ(run.Out, "42\n");
      EXPECT_EQ(run.Err, "");
    }
    const auto asked = [&](const char* AOption) {
      const TToolResult run = RunTool(ScriptRunLauncher(), {AOption}, runner.Environment(), {},
                                      {}, 30000);
      EXPECT_EQ(run.ExitCode, 1) << AOption;
      EXPECT_EQ(run.Err, QStringLiteral("scriptrun: the resident runner (process %1) does not "
                                        "answer\n")
                             .arg(runner.Pid())
                             .toUtf8());
    };
    asked("--resident-status");
    ::kill(stopped, SIGCONT);
    EXPECT_TRUE(Eventually([&] { return runner.Figure("runs") >= 0; }));
    const long runs = runner.Figure("runs");
    const TToolResult served =
        RunTool(ScriptRunLauncher(), {"count.psc"}, runner.Environment(), {}, FDir.path());
    EXPECT_EQ(served.Out, "42\n");
    EXPECT_EQ(runner.Figure("runs"), runs + 1);
    EXPECT_EQ(ReadAndRemove(FDir.filePath("runs.txt")).count("run"), launches + 1);
    // A stop it could not answer still stops it once it goes on.
    ASSERT_EQ(::kill(stopped, SIGSTOP), 0);
    asked("--resident-stop");
    ::kill(stopped, SIGCONT);
    EXPECT_TRUE(Eventually([&] { return runner.Status().isEmpty(); }));
  }
}

// A run whose claim its launcher has taken back (its time was up, and it runs the tool itself)
// is not run by the runner too: the connection ends without an answer.
TEST_F(ResidentRunner, ARunWhoseClaimIsTakenBackIsNotRunAgain) {
  TResidentRunner runner(ScriptRunLauncher());
  ASSERT_TRUE(runner.Started()) << runner.StartError().toStdString();
  const QString marker = FDir.filePath("ran.txt");
  const QString script = Write(
      "mark.psc", QStringLiteral("var F; begin AssignFile(F, '%1'); Rewrite(F); CloseFile(F) end.")
                      .arg(marker)
                      .toUtf8());
  const int takenBack = RequestRun(runner, {script}, true);
  ASSERT_GE(takenBack, 0);
  orv::runner::TMessage reply;
  EXPECT_FALSE(ReadReply(takenBack, reply)) << "answered " << reply.Kind;
  ::close(takenBack);
  EXPECT_FALSE(QFileInfo::exists(marker));
  EXPECT_EQ(runner.Figure("runs"), 0);
  // With its claim in place the same request runs.
  const int claimed = RequestRun(runner, {script});
  ASSERT_GE(claimed, 0);
  ASSERT_TRUE(ReadReply(claimed, reply));
  EXPECT_EQ(reply.Kind, orv::runner::rpRunning);
  ASSERT_TRUE(ReadReply(claimed, reply));
  ::close(claimed);
  EXPECT_EQ(reply.Kind, orv::runner::rpExit);
  EXPECT_TRUE(QFileInfo::exists(marker));
  EXPECT_EQ(runner.Figure("runs"), 1);
}

// In place of a runner, on its socket: takes one request as a runner does and answers
// rpRunning late, having taken the run's claim or leaving it. Whether the claim was still
// there when it tried comes back from Claimed().
class TLateRunner {
public:
  TLateRunner(const QByteArray& ASocket, bool ATakesTheClaim) {
    FListener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, ASocket.constData(), sizeof address.sun_path - 1);
    FListening = FListener >= 0 &&
                 ::bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(FListener, 4) == 0;
    if (FListening) FThread = std::thread([this, ATakesTheClaim] { Serve(ATakesTheClaim); });
  }
  ~TLateRunner() {
    if (FThread.joinable()) FThread.join();
    if (FListener >= 0) ::close(FListener);
  }
  bool Listening() const { return FListening; }
  bool Claimed() {
    if (FThread.joinable()) FThread.join();
    return FClaimed;
  }

  // Later than a launcher waits for an answer.
  static constexpr int LateMilliseconds = orv::runner::AnswerMilliseconds + 1500;

private:
  void Serve(bool ATakesTheClaim) {
    using namespace orv::runner;
    const int connection = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) return;
    TRequest header;
    const TMessage ready{rpReady, 0};
    std::vector<char> payload;
    int fds[MaxAttachedDescriptors];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof fds)] = {};
    if (::recv(connection, &header, sizeof header, MSG_WAITALL) == ssize_t(sizeof header) &&
        ::send(connection, &ready, sizeof ready, MSG_NOSIGNAL) == ssize_t(sizeof ready)) {
      payload.resize(header.PayloadSize);
      iovec part = {payload.data(), payload.size()};
      msghdr message = {};
      message.msg_iov = &part;
      message.msg_iovlen = 1;
      message.msg_control = control;
      message.msg_controllen = sizeof control;
      const ssize_t received = ::recvmsg(connection, &message, MSG_WAITALL | MSG_CMSG_CLOEXEC);
      const cmsghdr* rights = CMSG_FIRSTHDR(&message);
      size_t count = 0;
      if (received > 0 && rights && rights->cmsg_type == SCM_RIGHTS) {
        count = (rights->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        std::memcpy(fds, CMSG_DATA(rights), count * sizeof(int));
      }
      char byte;
      if (count >= FixedDescriptors) {
        if (ATakesTheClaim) FClaimed = ::read(fds[1], &byte, 1) == 1;
        QThread::msleep(LateMilliseconds);
        if (!ATakesTheClaim) FClaimed = ::read(fds[1], &byte, 1) == 1;
        const TMessage running{rpRunning, 1}, ended{rpExit, 7 << 8};
        if (ATakesTheClaim) {
          ::send(connection, &running, sizeof running, MSG_NOSIGNAL);
          ::send(connection, &ended, sizeof ended, MSG_NOSIGNAL);
        }
      }
      for (size_t i = 0; i < count; ++i) ::close(fds[i]);
    }
    ::close(connection);
  }

  int FListener = -1;
  bool FListening = false;
  bool FClaimed = false;
  std::thread FThread;
};

// The launcher's side of the claim: a runner that has taken it is waited for however late it
// answers (the launcher ends as that run ends, here with exit code 7, and runs nothing
// itself); one that has not taken it in time is left, and the launcher runs the tool itself.
TEST_F(ResidentRunner, ALateRunnerIsWaitedForOnlyWhenItHasTakenTheRun) {
  TResidentRunner runner(ScriptRunLauncher());
  ASSERT_TRUE(runner.Started()) << runner.StartError().toStdString();
  const QByteArray socket = SocketOf(runner);
  runner.Stop();
  Write("p.psc", "PrintLn(6 * 7);");
  for (const bool takesTheClaim : {true, false}) {
    SCOPED_TRACE(takesTheClaim ? "claim taken" : "claim left");
    QFile::remove(QFile::decodeName(socket));
    TLateRunner late(socket, takesTheClaim);
    ASSERT_TRUE(late.Listening());
    const TToolResult run =
        RunTool(ScriptRunLauncher(), {"p.psc"}, runner.Environment(), {}, FDir.path());
    EXPECT_EQ(late.Claimed(), takesTheClaim);
    EXPECT_EQ(run.ExitCode, takesTheClaim ? 7 : 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out, takesTheClaim ? "" : "42\n");
  }
}

// A folder that is not the user's alone is named with what is wrong with it. As the brief
// example: /tmp/orvantis-UID made first by another user, with XDG_RUNTIME_DIR unset (run as
// another user here, whose folder root makes first); another user's folder can only be made
// where this process may give one away (root, as in CI).
TEST_F(ResidentRunner, AFolderNotPrivateIsExplained) {
  QTemporaryDir parent;
  const QString target = parent.filePath("private");
  ASSERT_TRUE(QDir().mkdir(target));
  ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ExeOwner));
  const QString open = parent.filePath("open"), link = parent.filePath("link"),
                others = parent.filePath("others");
  ASSERT_TRUE(QDir().mkdir(open));
  ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);
  ASSERT_TRUE(QFile::link(target, link));
  const bool root = ::geteuid() == 0;
  constexpr uid_t nobody = 65534;
  const QString sharedTemporary = QStringLiteral("/tmp/orvantis-%1").arg(nobody);
  const struct {
    const char* Name;
    QString Folder;  // as ORVANTIS_RUNNER_DIR, or empty for the default of a user without one
    QString Said;
  } cases[] = {
      {"open to others", open, open + " is open to other users (mode 755)"},
      {"a symbolic link", link, link + " is a symbolic link"},
      {"another user's", others,
       others + QStringLiteral(" belongs to another user (uid %1").arg(nobody)},
      {"another user's, made first in /tmp", {},
       sharedTemporary + " belongs to another user (uid 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.remove(QStringLiteral("ORVANTIS_RUNNER_DIR"));
    std::function<void()> asAnotherUser;
    if (!c.Folder.isEmpty()) {
      environment.insert(QStringLiteral("ORVANTIS_RUNNER_DIR"), c.Folder);
    } else {
      // The launcher runs as another user, whose folder root has made first.
      if (!root || QFileInfo::exists(sharedTemporary)) {
        std::printf("[ SKIPPED  ] %s: %s\n", c.Name,
                    root ? "the folder exists already" : "needs root, to run as another user");
        continue;
      }
      ASSERT_TRUE(QDir().mkdir(sharedTemporary));
      asAnotherUser = [] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
          _exit(125);
      };
    }
    if (c.Folder == others) {
      if (!root) {
        std::printf("[ SKIPPED  ] %s: needs root, to give a folder away\n", c.Name);
        continue;
      }
      ASSERT_TRUE(QDir().mkdir(others));
      ASSERT_EQ(::chmod(QFile::encodeName(others).constData(), 0700), 0);
      ASSERT_EQ(::chown(QFile::encodeName(others).constData(), nobody, nobody), 0);
    }
    const TToolResult start = RunTool(ScriptRunLauncher(), {"--resident"}, environment, {}, {},
                                      60000, asAnotherUser);
    if (c.Folder.isEmpty()) QDir().rmdir(sharedTemporary);
    EXPECT_EQ(start.ExitCode, 1);
    const QString said = QString::fromUtf8(start.Err);
    EXPECT_TRUE(said.startsWith("scriptrun: no private folder for the resident runner: " + c.Said))
        << said.toStdString();
  }
}

}  // namespace
}  // namespace orv::test
