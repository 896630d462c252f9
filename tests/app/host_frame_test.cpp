#include "app/about_box.h"
#include "app/host_mutex.h"
#include "app/utilities_list.h"
#include "platform/rtl/filenames.h"
#include "platform/rtl/textcodec.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

TEST(HostMutex, NotOwnedWhereTheFolderCannotTakeTheFile) {
  QTemporaryDir dir;
  const THostMutex mutex(dir.path() + QStringLiteral("/missing"));
  EXPECT_FALSE(mutex.Owned());
}

}  // namespace
}  // namespace orv
