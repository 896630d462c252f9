// The programs a user starts, started as from a cron job or an ssh session: without
// XDG_RUNTIME_DIR, Qt's notice that it defaults the runtime folder does not reach standard
// error. (The runners are tested the same way in tools_libraries_test.cpp.)

#include "tests/resident_runner.h"
#include "tools/build_paths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {
namespace {

TEST(ProgramStart, NoNoticeOfAnUnsetRuntimeFolder) {
  for (const char* program : {"ORV_ORVANTIS", "ORV_IDE"}) {
    SCOPED_TRACE(program);
    QTemporaryDir temp, home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TMPDIR"), temp.path());
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    QProcess started;
    started.setProcessEnvironment(environment);
    started.start(orv::build::Path(program), {});
    ASSERT_TRUE(started.waitForStarted(30000));
    // Qt makes its runtime folder where it would give the notice: the program has passed that
    // point once the folder is there.
    EXPECT_TRUE(test::Eventually([&] {
      return !QDir(temp.path()).entryList({QStringLiteral("runtime-*")}, QDir::Dirs).isEmpty();
    }));
    started.terminate();
    ASSERT_TRUE(started.waitForFinished(30000));
    const QByteArray said = started.readAllStandardError();
    EXPECT_FALSE(said.contains("XDG_RUNTIME_DIR not set")) << said.toStdString();
  }
}

// The program as a user's session starts it, in the folders given; the lock file lies in
// ARuntime when that is set, else where the program finds a folder for it.
class TStartedProgram {
public:
  TStartedProgram(const QString& ARuntime, const QString& ATemp, const QString& AHome,
                  bool AIgnoreHangUp = false) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (ARuntime.isEmpty()) environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    else environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), ARuntime);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TMPDIR"), ATemp);
    environment.insert(QStringLiteral("HOME"), AHome);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), AHome + QStringLiteral("/config"));
    Process.setProcessEnvironment(environment);
    // As nohup starts a program.
    if (AIgnoreHangUp) Process.setChildProcessModifier([] { ::signal(SIGHUP, SIG_IGN); });
    Process.start(orv::build::Path("ORV_ORVANTIS"), {});
  }
  ~TStartedProgram() {
    if (Process.state() == QProcess::NotRunning) return;
    Process.kill();
    Process.waitForFinished(30000);
  }
  // Whether the program holds the lock file at Path: its process number is in it.
  bool Holds(const QString& Path) {
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) &&
           file.readAll() == QByteArray::number(Process.processId()) + '\n';
  }
  QProcess Process;
};

// A kill, a logout or Ctrl+C in its terminal (SIGTERM, SIGHUP, SIGINT) ends the program as the
// signal ends any program, and takes its lock file with it.
TEST(ProgramStart, ASignalThatEndsTheProgramTakesItsLockFileAlong) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    QTemporaryDir runtime, temp, home;
    const QString lock = runtime.filePath(QStringLiteral("DNCOrvantisMutex.lock"));
    TStartedProgram started(runtime.path(), temp.path(), home.path());
    ASSERT_TRUE(started.Process.waitForStarted(30000));
    ASSERT_TRUE(test::Eventually([&] { return started.Holds(lock); }));
    ASSERT_EQ(::kill(pid_t(started.Process.processId()), signal), 0);
    ASSERT_TRUE(started.Process.waitForFinished(30000));
    EXPECT_EQ(started.Process.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(started.Process.exitCode(), signal);
    EXPECT_FALSE(QFile::exists(lock));
  }
}

// A program started to outlive its session (nohup) goes on at a hang-up, lock and all.
TEST(ProgramStart, AnIgnoredHangUpLeavesTheProgramAndItsLockBe) {
  QTemporaryDir runtime, temp, home;
  const QString lock = runtime.filePath(QStringLiteral("DNCOrvantisMutex.lock"));
  TStartedProgram started(runtime.path(), temp.path(), home.path(), true);
  ASSERT_TRUE(started.Process.waitForStarted(30000));
  ASSERT_TRUE(test::Eventually([&] { return started.Holds(lock); }));
  ASSERT_EQ(::kill(pid_t(started.Process.processId()), SIGHUP), 0);
  EXPECT_FALSE(started.Process.waitForFinished(1000));
  EXPECT_TRUE(QFile::exists(lock));
  started.Process.terminate();
  ASSERT_TRUE(started.Process.waitForFinished(30000));
  EXPECT_EQ(started.Process.exitCode(), SIGTERM);
  EXPECT_FALSE(QFile::exists(lock));
}

// Where the runtime folder and the program's own place in the temporary folder are another
// user's, the lock goes to a private folder made for it alone: a signal takes both along.
TEST(ProgramStart, ASignalThatEndsTheProgramTakesItsLocksOwnFolderAlong) {
  if (::geteuid() != 0) GTEST_SKIP() << "folders of another user are made by root";
  QTemporaryDir temp, home;
  const passwd* user = ::getpwuid(::geteuid());
  ASSERT_TRUE(user);
  const QString own = QStringLiteral("orvantis-") + QString::number(::geteuid());
  for (const QString& name : {QStringLiteral("runtime-") + QFile::decodeName(user->pw_name), own}) {
    const QByteArray path = QFile::encodeName(temp.filePath(name));
    ASSERT_EQ(::mkdir(path.constData(), 0700), 0);
    ASSERT_EQ(::chown(path.constData(), 65534, 65534), 0);
  }
  const auto madeFolders = [&] {
    return QDir(temp.path()).entryList({own + QStringLiteral("-*")}, QDir::Dirs | QDir::Hidden);
  };
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    TStartedProgram started({}, temp.path(), home.path());
    ASSERT_TRUE(started.Process.waitForStarted(30000));
    ASSERT_TRUE(test::Eventually([&] {
      const QStringList made = madeFolders();
      return made.size() == 1 &&
             started.Holds(temp.filePath(made[0] + QStringLiteral("/DNCOrvantisMutex.lock")));
    }));
    ASSERT_EQ(::kill(pid_t(started.Process.processId()), signal), 0);
    ASSERT_TRUE(started.Process.waitForFinished(30000));
    EXPECT_EQ(started.Process.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(started.Process.exitCode(), signal);
    EXPECT_TRUE(madeFolders().isEmpty()) << madeFolders().join(u' ').toStdString();
  }
}

}  // namespace
}  // namespace orv
