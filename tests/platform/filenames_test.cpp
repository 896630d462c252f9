/*
 * Exercises file name handling in two layers: string functions checked against literals, and
 * functions that touch the disk, run inside a temporary folder. The disk tests share a fixture
 * that makes its own folder the current one, so the relative names in the calls resolve there, and
 * that returns to the previous folder afterwards. Slash and backslash both count as separators,
 * and case matters except in the lookup made to ignore it.
 */
#include "platform/rtl/filenames.h"

#include "tests/platform/rtl_test_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;
using orv::test::S;

TEST(FileNames, TakingNamesApart) {
  // The path column keeps the final separator and the dir column drops it, unless it is the root
  // or follows another separator: "/file" gives "/" for both and "a//b" gives "a//" for both.
  struct Case {
    const char* name;
    const char* path;
    const char* dir;
    const char* file;
    const char* ext;
  } cases[] = {
      {"dir/sub/file.txt", "dir/sub/", "dir/sub", "file.txt", ".txt"},
      {"/abs/file.tar.gz", "/abs/", "/abs", "file.tar.gz", ".gz"},
      {"/file", "/", "/", "file", ""},
      {"file", "", "", "file", ""},
      {"dir.d/file", "dir.d/", "dir.d", "file", ""},
      {"dir/", "dir/", "dir", "", ""},
      {"C:\\Data\\Part.NC", "C:\\Data\\", "C:\\Data", "Part.NC", ".NC"},
      {"mixed\\dir/name.ext", "mixed\\dir/", "mixed\\dir", "name.ext", ".ext"},
      {".hidden", "", "", ".hidden", ".hidden"},
      {"a//b", "a//", "a//", "b", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFilePath(S(c.name)), S(c.path)) << c.name;
    EXPECT_EQ(ExtractFileDir(S(c.name)), S(c.dir)) << c.name;
    EXPECT_EQ(ExtractFileName(S(c.name)), S(c.file)) << c.name;
    // Only the last dot after the last separator starts an extension: "file.tar.gz" gives ".gz",
    // "dir.d/file" gives nothing, and ".hidden" is extension from its first character on.
    EXPECT_EQ(ExtractFileExt(S(c.name)), S(c.ext)) << c.name;
  }
}

TEST(FileNames, ChangingNames) {
  EXPECT_EQ(ChangeFileExt(S("dir/file.txt"), S(".bak")), S("dir/file.bak"));
  EXPECT_EQ(ChangeFileExt(S("dir.d/file"), S(".bak")), S("dir.d/file.bak"));
  EXPECT_EQ(ChangeFileExt(S("file.tar.gz"), S("")), S("file.tar"));
  EXPECT_EQ(ChangeFileExt(S("C:\\a.b\\c"), S(".x")), S("C:\\a.b\\c.x"));
  EXPECT_EQ(IncludeTrailingPathDelimiter(S("dir")), S("dir/"));
  EXPECT_EQ(IncludeTrailingPathDelimiter(S("dir/")), S("dir/"));
  EXPECT_EQ(IncludeTrailingPathDelimiter(S("dir\\")), S("dir\\"));
  // An empty name gains a separator as well and so turns into the root folder, not the current
  // one.
  EXPECT_EQ(IncludeTrailingPathDelimiter(S("")), S("/"));
  EXPECT_EQ(ExcludeTrailingPathDelimiter(S("dir/")), S("dir"));
  EXPECT_EQ(ExcludeTrailingPathDelimiter(S("dir\\")), S("dir"));
  EXPECT_EQ(ExcludeTrailingPathDelimiter(S("dir")), S("dir"));
  // Positions count from 1, so the separator of "a/b" is at 2. Position 9 lies past the end and
  // gives false instead of an error.
  EXPECT_TRUE(IsPathDelimiter(S("a/b"), 2));
  EXPECT_TRUE(IsPathDelimiter(S("a\\b"), 2));
  EXPECT_FALSE(IsPathDelimiter(S("a/b"), 1));
  EXPECT_FALSE(IsPathDelimiter(S("a/b"), 9));
  EXPECT_EQ(NormalizePathDelimiters(S("a\\b/c")), S("a/b/c"));
}

class FileSystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test creates or deletes
    // files in the folder the process started in.
    ASSERT_TRUE(FDir.isValid());
    FSavedDir = GetCurrentDir();
    ASSERT_TRUE(SetCurrentDir(FDir.path()));
  }
  // Runs before FDir is destroyed, so the process is out of the temporary folder when
  // QTemporaryDir removes it.
  void TearDown() override { SetCurrentDir(FSavedDir); }
  // The default content makes a file of one byte, which the size checks count on. The file is
  // closed when f goes out of scope.
  static void Touch(const String& name, const char* content = "x") {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  // The temporary path may contain symbolic links, which the system resolves when it reports the
  // current folder; comparing with the canonical path avoids a false mismatch.
  String Root() const { return QDir(FDir.path()).canonicalPath(); }

  QTemporaryDir FDir;
  String FSavedDir;
};

TEST_F(FileSystemTest, ExpandFileNameResolvesAgainstTheCurrentFolder) {
  EXPECT_EQ(ExpandFileName(S("a/./b/../c.txt")), Root() + S("/a/c.txt"));
  EXPECT_EQ(ExpandFileName(S("sub\\x.nc")), Root() + S("/sub/x.nc"));
  EXPECT_EQ(ExpandFileName(S("sub/")), Root() + S("/sub/"));
  EXPECT_EQ(ExpandFileName(S("/x/../y")), S("/y"));
  EXPECT_EQ(ExpandFileName(S("")), S(""));
  EXPECT_EQ(QDir(GetCurrentDir()).canonicalPath(), Root());
}

TEST_F(FileSystemTest, ExistenceCreationDeletionAndRenaming) {
  Touch(S("file.txt"));
  EXPECT_TRUE(FileExists(S("file.txt")));
  // Holds only on a file system that tells upper and lower case apart.
  EXPECT_FALSE(FileExists(S("FILE.TXT")));
  EXPECT_FALSE(FileExists(S("")));
  EXPECT_FALSE(DirectoryExists(S("file.txt")));
  EXPECT_EQ(FileSize(S("file.txt")), 1);
  EXPECT_EQ(FileSize(S("none")), -1);

  EXPECT_TRUE(ForceDirectories(S("a/b/c")));
  EXPECT_TRUE(DirectoryExists(S("a/b/c")));
  EXPECT_FALSE(FileExists(S("a/b")));
  EXPECT_TRUE(ForceDirectories(S("a/b/c")));
  // A file in the way gives false, while an empty name raises EInOutError, so a caller has two
  // kinds of failure to expect.
  EXPECT_FALSE(ForceDirectories(S("file.txt/sub")));
  EXPECT_THROW(ForceDirectories(S("")), EInOutError);
  EXPECT_TRUE(CreateDir(S("d")));
  EXPECT_FALSE(CreateDir(S("d")));
  EXPECT_TRUE(RemoveDir(S("d")));

  Touch(S("other.txt"), "yy");
  EXPECT_FALSE(RenameFile(S("file.txt"), S("other.txt")));  // never replaces
  EXPECT_EQ(FileSize(S("other.txt")), 2);
  EXPECT_TRUE(RenameFile(S("file.txt"), S("moved.txt")));
  EXPECT_FALSE(FileExists(S("file.txt")));
  EXPECT_TRUE(FileExists(S("moved.txt")));
  EXPECT_FALSE(RenameFile(S("missing"), S("x")));

  EXPECT_TRUE(DeleteFile(S("moved.txt")));
  EXPECT_FALSE(DeleteFile(S("moved.txt")));
  EXPECT_FALSE(DeleteFile(S("a")));  // a folder is not a file
  EXPECT_TRUE(DirectoryExists(S("a")));
  EXPECT_FALSE(SetCurrentDir(S("missing")));
}

TEST_F(FileSystemTest, FindFileNoCasePrefersTheExactName) {
  ASSERT_TRUE(ForceDirectories(S("Data/Parts")));
  Touch(S("Data/Parts/Part1.NC"));
  Touch(S("Data/Parts/part2.nc"));
  Touch(S("Data/Parts/PART2.NC"));
  // Each part of the path is matched by itself, and the result carries the spelling found on disk,
  // or is empty when a part is missing. Where two names differ only in case, "PART2.NC" comes
  // before "part2.nc", as P (0x50) sorts below p (0x70).
  struct Case {
    const char* asked;
    const char* found;
  } cases[] = {
      {"Data/Parts/Part1.NC", "Data/Parts/Part1.NC"},
      {"data/parts/part1.nc", "Data/Parts/Part1.NC"},
      {"DATA\\PARTS\\PART1.nc", "Data/Parts/Part1.NC"},
      {"Data/Parts/part2.nc", "Data/Parts/part2.nc"},
      {"Data/Parts/PART2.NC", "Data/Parts/PART2.NC"},
      {"data/parts/Part2.Nc", "Data/Parts/PART2.NC"},  // first in ordinal order
      {"./data/PARTS", "./Data/Parts"},
      {"data/missing.nc", ""},
      {"nothere/part1.nc", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FindFileNoCase(S(c.asked)), S(c.found)) << c.asked;
  const String absolute = Root() + S("/DATA/parts/part1.NC");
  EXPECT_EQ(FindFileNoCase(absolute), Root() + S("/Data/Parts/Part1.NC"));
}
