// The programs a user starts, started as from a cron job or an ssh session: without
// XDG_RUNTIME_DIR, Qt's notice that it defaults the runtime folder does not reach standard
// error. (The runners are tested the same way in tools_libraries_test.cpp.)

#include "tests/resident_runner.h"
#include "tools/build_paths.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace orv
