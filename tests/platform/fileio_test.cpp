// Saving on a disk with no room and reading what is no regular file.

#include "platform/classes/inifiles.h"
#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/fileio.h"
#include "platform/rtl/textcodec.h"
#include "tests/platform/fixtures/error_text.h"
#include "tests/case_names.h"
#include "tests/platform/fixtures/limited_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orv;

namespace {

const QByteArray OldBytes = "[Old]\r\nKey=kept byte for byte\r\n";

// More than the file-size limit, less than the buffer a buffered writer keeps back.
String SmallText() { return String(QStringLiteral("G01 X10 Y20\r\n")).repeated(400); }

struct TSaveCase {
  const char* Name;
  bool TargetExists;
  const char* Error;  // how the error begins, %1 standing for the target
  std::function<void(const String& ATarget)> Save;
};

const char* const WriteError = "EWriteError: Cannot write file \"%1\". ";

const TSaveCase SaveCases[] = {
    {"SmallFile", true, WriteError,
     [](const String& t) { WriteFileAtomic(t, SmallText().toUtf8()); }},
    {"NewFile", false, WriteError,
     [](const String& t) { WriteFileAtomic(t, SmallText().toUtf8()); }},
    {"LargeFile", true, WriteError,
     [](const String& t) { WriteFileAtomic(t, QByteArray(3 << 20, 'x')); }},
    {"StringList", true, WriteError,
     [](const String& t) {
       TStringList lines;
       lines.SetText(SmallText());
       lines.SaveToFile(t);
     }},
    {"MemoryStream", true, WriteError,
     [](const String& t) {
       TMemoryStream stream;
       const QByteArray bytes = SmallText().toUtf8();
       stream.WriteBuffer(bytes.constData(), bytes.size());
       stream.SaveToFile(t);
     }},
    {"MemIniFile", true, WriteError,
     [](const String& t) {
       TMemIniFile ini(t);
       ini.WriteString(QStringLiteral("New"), QStringLiteral("Value"), SmallText());
       ini.UpdateFile();
     }},
    {"IniFile", true, "EIniFileException: Unable to write to %1",
     [](const String& t) {
       TIniFile ini(t);
       ini.WriteString(QStringLiteral("New"), QStringLiteral("Value"), SmallText());
     }},
};

ORV_CASE_PRINTS_ITS_NAME(TSaveCase)

class SaveOnLimitedDisk : public testing::TestWithParam<std::tuple<TDiskLimit, TSaveCase>> {};

TEST_P(SaveOnLimitedDisk, FailsAndLeavesTheOldFile) {
  // Not a structured binding: clang 14 cannot capture one.
  const TDiskLimit limit = std::get<0>(GetParam());
  const TSaveCase& save = std::get<1>(GetParam());
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const String target = dir.filePath(QStringLiteral("target.ini"));
  const TOldFiles old = save.TargetExists ? TOldFiles{{QStringLiteral("target.ini"), OldBytes}}
                                           : TOldFiles{};
  const TLimitedSave result =
      orv::SaveOnLimitedDisk(limit, dir.path(), old, [&] { save.Save(target); });
  if (!result.Available) GTEST_SKIP() << "this system mounts no file system for a test";
  // The save reports the failure (the platform's file errors give the system's reason); the
  // target is as it was and nothing is left beside it.
  const std::string expected = QString::fromLatin1(save.Error).arg(target).toStdString();
  EXPECT_EQ(result.Error.substr(0, expected.size()), expected);
  if (save.Error == WriteError) {
    EXPECT_GT(result.Error.size(), expected.size()) << "the reason is missing";
  }
  EXPECT_TRUE(result.OldFilesKept);
  EXPECT_EQ(result.Files, save.TargetExists ? QStringList{QStringLiteral("target.ini")}
                                            : QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Saves, SaveOnLimitedDisk,
    testing::Combine(testing::Values(dlFileSizeLimit, dlFullDisk), testing::ValuesIn(SaveCases)),
    test::CaseName());

// The same saves work when there is room, and give the file the old one's permissions.
TEST(FileIO, ASaveKeepsTheOldFilesPermissions) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const String target = dir.filePath(QStringLiteral("keep.nc"));
  WriteFileAtomic(target, "old");
  ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
  WriteFileAtomic(target, "new");
  struct stat info;
  ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFileBytes(target), QByteArray("new"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("keep.nc")});
}

// A pipe nobody reads takes no save: the open fails at once instead of waiting for a reader.
TEST(FileIO, ASaveIntoAPipeWithoutReaderFails) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const String fifo = dir.filePath(QStringLiteral("pipe"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_EQ(ErrorText([&] { WriteFileAtomic(fifo, "x"); }).substr(0, 33),
            "EFCreateError: Cannot create file");
}

// What is no regular file is refused by every reader at once: a pipe with nobody writing (which
// would block the open for ever), a device without end, a folder.
class SpecialFileReads : public testing::TestWithParam<const char*> {};

TEST_P(SpecialFileReads, AreRefused) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  String name = QString::fromLatin1(GetParam());
  if (name == QLatin1String("fifo")) {
    name = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
  } else if (name == QLatin1String("folder")) {
    name = dir.path();
  }
  if (!QFileInfo::exists(name)) GTEST_SKIP() << name.toStdString() << " is missing";
  const std::string expected =
      "EFOpenError: Cannot open file \"" + name.toStdString() + "\". not a regular file";
  EXPECT_EQ(ErrorText([&] { ReadFileBytes(name); }), expected);
  EXPECT_EQ(ErrorText([&] { TFileStream stream(name, fmOpenRead); }), expected);
  EXPECT_EQ(ErrorText([&] {
              TStringList lines;
              lines.LoadFromFile(name);
            }),
            expected);
  EXPECT_EQ(ErrorText([&] { TMemIniFile ini(name); }), expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialFileReads,
                         testing::Values("fifo", "/dev/zero", "/dev/null", "folder"),
                         test::CaseName());

// A regular file reached through a link reads as ever.
TEST(FileIO, ALinkToAFileReads) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const String target = dir.filePath(QStringLiteral("target.nc"));
  const String link = dir.filePath(QStringLiteral("link.nc"));
  WriteFileAtomic(target, "G00 X0\r\n");
  ASSERT_TRUE(QFile::link(target, link));
  EXPECT_EQ(ReadFileBytes(link), QByteArray("G00 X0\r\n"));
  TFileStream stream(link, fmOpenRead);
  EXPECT_EQ(stream.Size(), 8);
}

}  // namespace
