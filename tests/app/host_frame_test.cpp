#include "app/about_box.h"
#include "app/host_mutex.h"
#include "app/utilities_list.h"
#include "platform/rtl/filenames.h"
#include "platform/rtl/textcodec.h"

#include "platform/rtl/scope_guard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {
namespace {

TEST(UtilitiesDialog, BrowseSaveAndTheCommaWarning) {
  QTemporaryDir dir;
  String chosen = QStringLiteral("/u/picked.pcu");
  QStringList warnings;
  TUtilitiesModel model([&chosen] { return chosen; },
                        [&warnings](const String& W) { warnings << W; });
  // Without a registry path the list lives in the user-files folder.
  model.FormCreate(String(), dir.path());
  EXPECT_EQ(model.FileName(), dir.path() + QStringLiteral("/DNCUtilities.ini"));

  model.SelectedRow = 2;
  model.Rows[1].Name = QStringLiteral("Pick");
  model.BrowseButtonClick();
  EXPECT_EQ(model.Rows[1].Path, QStringLiteral("/u/picked.pcu"));
  chosen.clear();  // cancelled: the row keeps its path
  model.BrowseButtonClick();
  EXPECT_EQ(model.Rows[1].Path, QStringLiteral("/u/picked.pcu"));

  model.Rows[3] = {QStringLiteral("A,B"), QStringLiteral("/a.pcu"), String()};
  EXPECT_FALSE(model.BitBtn1Click());
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings[0].contains(QStringLiteral("Utility4")));
  EXPECT_FALSE(FileExists(model.FileName()));

  model.Rows[3].Name = QStringLiteral("AB");
  EXPECT_TRUE(model.BitBtn1Click());
  EXPECT_EQ(String::fromUtf8(ReadFileBytes(model.FileName())),
            QStringLiteral("[Utilities]\r\nUtility2=Pick,/u/picked.pcu\r\nUtility4=AB,/a.pcu\r\n\r\n"));

  TUtilitiesModel fromRegistry({}, {});
  fromRegistry.FormCreate(dir.path(), QStringLiteral("/unused"));
  EXPECT_EQ(fromRegistry.FileName(),
            dir.path() + QStringLiteral("/Quandor/Orvantis/DNCUtilities.ini"));
  fromRegistry.BrowseButtonClick();  // no chooser: nothing happens
  EXPECT_TRUE(fromRegistry.Rows[0].IsEmpty());
}

TEST(AboutBox, TextsAndLinks) {
  const TAboutTexts texts = AboutTexts(QStringLiteral("2.5.1.0"));
  EXPECT_EQ(texts.Caption, QStringLiteral("About"));
  EXPECT_EQ(texts.ProductName, QStringLiteral("Quandor Orvantis"));
  EXPECT_EQ(texts.Version, QStringLiteral("Ver. 2.5.1.0"));
  EXPECT_EQ(AboutMailUrl(QStringLiteral("a@b.example")),
            QStringLiteral("mailto:a@b.example?subject=Quandor"));
  EXPECT_EQ(AboutWebUrl(QStringLiteral("www.b.example")), QStringLiteral("https://www.b.example"));
  EXPECT_EQ(AboutWebUrl(QStringLiteral("http://b.example")), QStringLiteral("http://b.example"));
}

TEST(HostMutex, LockFileHeldWhileTheProgramRuns) {
  QTemporaryDir dir;
  String file;
  {
    THostMutex mutex(dir.path());
    file = mutex.FileName();
    EXPECT_EQ(file, dir.path() + QStringLiteral("/DNCOrvantisMutex.lock"));
    EXPECT_TRUE(mutex.Owned());
    EXPECT_TRUE(FileExists(file));
    THostMutex second(dir.path());
    EXPECT_FALSE(second.Owned());
  }
  EXPECT_FALSE(FileExists(file));
}

TEST(HostMutex, FileLeftByAnEndedProgramIsTakenOver) {
  QTemporaryDir dir;
  const String file = dir.path() + QStringLiteral("/DNCOrvantisMutex.lock");
  WriteFileAtomic(file, "99999999\n");
  {
    THostMutex mutex(dir.path());
    EXPECT_TRUE(mutex.Owned());
    EXPECT_EQ(ReadFileBytes(file), QByteArray::number(QCoreApplication::applicationPid()) + '\n');
  }
  EXPECT_FALSE(FileExists(file));
}

TEST(HostMutex, ALinkInItsPlaceIsNotFollowed) {
  QTemporaryDir dir;
  const String target = dir.path() + QStringLiteral("/somebody.txt");
  WriteFileAtomic(target, "kept\n");
  ASSERT_TRUE(QFile::link(target, dir.path() + QStringLiteral("/DNCOrvantisMutex.lock")));
  {
    const THostMutex mutex(dir.path());
    EXPECT_FALSE(mutex.Owned());
  }
  EXPECT_EQ(ReadFileBytes(target), QByteArray("kept\n"));
}

// Whatever lies in the lock's place that is not a regular file of the user's own with one link
// is left as it is: not emptied, not written, not taken.
struct TLockPlaceCase {
  const char* Name;
  // Puts it in place (ALock) beside AOther, a file of its own; false when this system cannot.
  bool (*Place)(const QByteArray& ALock, const QByteArray& AOther);
};

bool HardLink(const QByteArray& ALock, const QByteArray& AOther) {
  return ::link(AOther.constData(), ALock.constData()) == 0;
}
bool AnotherUsersFile(const QByteArray& ALock, const QByteArray&) {
  // Only where this process may give a file away (root, as the tests run in CI).
  WriteFileAtomic(QFile::decodeName(ALock), "kept\n");
  return ::chown(ALock.constData(), 65534, 65534) == 0;
}
bool Pipe(const QByteArray& ALock, const QByteArray&) {
  return ::mkfifo(ALock.constData(), 0600) == 0;
}
bool Folder(const QByteArray& ALock, const QByteArray&) {
  return ::mkdir(ALock.constData(), 0700) == 0;
}

TEST(HostMutex, OnlyAFileOfItsOwnIsTakenOver) {
  const TLockPlaceCase cases[] = {
      {"a hard link to another file", &HardLink},
      {"another user's file", &AnotherUsersFile},
      {"a named pipe", &Pipe},
      {"a folder", &Folder},
  };
  for (const TLockPlaceCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    const String other = dir.path() + QStringLiteral("/other.txt");
    const String lock = dir.path() + QStringLiteral("/DNCOrvantisMutex.lock");
    WriteFileAtomic(other, "kept\n");
    if (!c.Place(QFile::encodeName(lock), QFile::encodeName(other))) {
      std::printf("[ SKIPPED  ] %s: not possible here (%s)\n", c.Name, std::strerror(errno));
      continue;
    }
    struct stat before {};
    ASSERT_EQ(::lstat(QFile::encodeName(lock).constData(), &before), 0);
    {
      const THostMutex mutex(dir.path());
      EXPECT_FALSE(mutex.Owned());
    }
    struct stat after {};
    ASSERT_EQ(::lstat(QFile::encodeName(lock).constData(), &after), 0) << "removed";
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(ReadFileBytes(other), QByteArray("kept\n"));
  }
}

// Warnings of the code under test, gathered while it lives.
class TWarnings {
public:
  TWarnings() { FPrevious = qInstallMessageHandler(&Gather); }
  ~TWarnings() { qInstallMessageHandler(FPrevious); }
  TWarnings(const TWarnings&) = delete;
  TWarnings& operator=(const TWarnings&) = delete;
  static QStringList& Gathered() {
    static QStringList texts;
    return texts;
  }

private:
  static void Gather(QtMsgType, const QMessageLogContext&, const QString& AText) {
    Gathered() << AText;
  }
  QtMessageHandler FPrevious;
};

// Without a runtime folder of the user's own (Qt's in the temporary folder, made first by
// another user), the lock does not fall back to the shared temporary folder, where anybody
// could put a file in its place: it goes to a private folder there, and standard error says
// so. Another user's folders can only be made where this process may give one away.
TEST(HostMutex, AnotherUsersRuntimeFolderSendsTheLockToAPrivateFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to make folders of another user";
  QTemporaryDir temp;
  const QByteArray previousTemp = qgetenv("TMPDIR"), previousRuntime = qgetenv("XDG_RUNTIME_DIR");
  const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
  const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
  const TScopeGuard restore([&] {
    if (hadTemp) qputenv("TMPDIR", previousTemp);
    else qunsetenv("TMPDIR");
    if (hadRuntime) qputenv("XDG_RUNTIME_DIR", previousRuntime);
    else qunsetenv("XDG_RUNTIME_DIR");
  });
  qputenv("TMPDIR", QFile::encodeName(temp.path()));
  qunsetenv("XDG_RUNTIME_DIR");
  const auto othersFolder = [&](const String& AName) {
    const QByteArray path = QFile::encodeName(temp.path() + u'/' + AName);
    return ::mkdir(path.constData(), 0700) == 0 && ::chown(path.constData(), 65534, 65534) == 0;
  };
  const passwd* user = ::getpwuid(::geteuid());
  ASSERT_TRUE(user);
  const String runtime =
      temp.path() + QStringLiteral("/runtime-") + QFile::decodeName(user->pw_name);
  ASSERT_TRUE(othersFolder(QStringLiteral("runtime-") + QFile::decodeName(user->pw_name)));
  const String own = temp.path() + QStringLiteral("/orvantis-") + QString::number(::geteuid());
  const auto isPrivate = [](const String& AFolder) {
    struct stat info {};
    return ::lstat(QFile::encodeName(AFolder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 0777) == 0700;
  };
  {
    TWarnings::Gathered().clear();
    const TWarnings warnings;
    const THostMutex mutex;
    EXPECT_TRUE(mutex.Owned());
    EXPECT_EQ(mutex.FileName(), own + QStringLiteral("/DNCOrvantisMutex.lock"));
    EXPECT_TRUE(isPrivate(own));
    const String said = TWarnings::Gathered().join(u'\n');
    EXPECT_TRUE(said.contains(QStringLiteral("the runtime folder %1 belongs to another user "
                                             "(uid 65534")
                                  .arg(runtime)))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("the private folder %1 instead").arg(own)))
        << said.toStdString();
  }
  // That folder's name taken by another user too: a fresh private folder, gone with the lock.
  ASSERT_TRUE(QDir(own).removeRecursively());
  ASSERT_TRUE(othersFolder(QStringLiteral("orvantis-") + QString::number(::geteuid())));
  String fresh;
  {
    const TWarnings warnings;
    const THostMutex mutex;
    EXPECT_TRUE(mutex.Owned());
    fresh = QFileInfo(mutex.FileName()).path();
    EXPECT_TRUE(fresh.startsWith(own + u'-')) << fresh.toStdString();
    EXPECT_TRUE(isPrivate(fresh));
  }
  EXPECT_FALSE(QFileInfo::exists(fresh));
}

TEST(HostMutex, NotOwnedWhereTheFolderCannotTakeTheFile) {
  QTemporaryDir dir;
  const THostMutex mutex(dir.path() + QStringLiteral("/missing"));
  EXPECT_FALSE(mutex.Owned());
}

}  // namespace
}  // namespace orv
