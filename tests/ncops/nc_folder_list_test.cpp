// The file list over a folder: natural order, folders first, wildcard filters, selection.

#include "ncops/nc_folder_list.h"
#include "platform/rtl/exceptions.h"
#include "tests/case_names.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orv {
namespace {

// One pair of names with the exact result, -1, 0 or 1, that comparing Left with Right must give.
struct TOrderCase {
  const char* Left;
  const char* Right;
  int Expected;
};

class NaturalOrderTest : public testing::TestWithParam<TOrderCase> {};

TEST_P(NaturalOrderTest, Compares) {
  const TOrderCase& c = GetParam();
  EXPECT_EQ(CompareNatural(QString::fromUtf8(c.Left), QString::fromUtf8(c.Right)), c.Expected);
  // Swapping the names must negate the result; a sort relies on this symmetry. For equal names 0
  // stays 0.
  EXPECT_EQ(CompareNatural(QString::fromUtf8(c.Right), QString::fromUtf8(c.Left)), -c.Expected);
}

std::string CaseNameOf(const TOrderCase& ACase) {
  return std::string(ACase.Left) + " " + ACase.Right;
}
ORV_CASE_PRINTS_ITS_NAME(TOrderCase)

const TOrderCase OrderCases[] = {
    {"part2.nc", "part10.nc", -1},  {"Part2.nc", "part10.nc", -1}, {"a", "B", -1},
    {"x007", "x7", -1},             {"x7", "x7a", -1},             {"abc", "abc", 0},
    {"ABC", "abc", -1},             {"9", "10", -1},               {"file", "file1", -1},
    {"a99999999999999999999", "a100000000000000000000", -1}, {"x1", "x9", -1},
};

// Digit runs compare as numbers, so part2 comes before part10. Letters compare without case first:
// "a" precedes "B", although its character code is higher. Names that tie still get a fixed order,
// "x007" before "x7" and "ABC" before "abc". The long digit runs exceed a signed 64-bit integer,
// so a comparison that converts them to one would fail here.
INSTANTIATE_TEST_SUITE_P(Names, NaturalOrderTest, testing::ValuesIn(OrderCases),
                         test::CaseName(test::cnNumbered));

struct TFilterCase {
  const char* Name;
  const char* Filter;
  bool Matches;
};

class FileFilterTest : public testing::TestWithParam<TFilterCase> {};

TEST_P(FileFilterTest, Matches) {
  const TFilterCase& c = GetParam();
  EXPECT_EQ(MatchesFileFilter(QString::fromUtf8(c.Name), QString::fromUtf8(c.Filter)), c.Matches)
      << c.Name << " / " << c.Filter;
}

std::string CaseNameOf(const TFilterCase& ACase) {
  return std::string(ACase.Name) + " " + ACase.Filter;
}
ORV_CASE_PRINTS_ITS_NAME(TFilterCase)

const TFilterCase FilterCases[] = {
    {"A.NC", "*.nc", true},         {"a.nc", "*.NC", true},        {"a.tap", "*.nc", false},
    {"a.tap", "*.nc; *.tap", true}, {"a.tap", "*.nc;;", false},    {"README", "*.*", true},
    {"README", "*", true},          {"README", "", true},          {"README", " ; ", true},
    {"p1.nc", "p?.nc", true},       {"p12.nc", "p?.nc", false},    {"abc", "a*b*c", true},
    {"abd", "a*b*c", false},        {"x.nc.bak", "*.nc", false},
    {"aaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*c", false},
};

// A semicolon separates patterns and the blanks around them are dropped. Empty parts are ignored
// beside a real pattern, so "*.nc;;" still rejects a.tap, but a filter of nothing else, such as "
// ; ", accepts every name. "*.*" also takes names without a dot. The last case makes a matcher
// that retries every split of the a's take very long.
INSTANTIATE_TEST_SUITE_P(Wildcards, FileFilterTest, testing::ValuesIn(FilterCases),
                         test::CaseName(test::cnNumbered));

class FolderListTest : public testing::Test {
protected:
  // The entries are created out of order, and the two dot names must not show up in a list.
  // SetFolder is left to the tests, so they can check the empty list or set a filter first.
  void SetUp() override {
    for (const char* name : {"part10.nc", "Part2.NC", "part1.nc", "notes.txt", ".hidden.nc"})
      Touch(QString::fromUtf8(name));
    for (const char* name : {"sub10", "Sub2", ".git"}) QDir(FFolder.path()).mkdir(name);
  }
  void Touch(const QString& AName) {
    QFile file(FFolder.filePath(AName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QStringList Names() const {
    QStringList names;
    for (int i = 0; i < FList.Count(); ++i) names << FList.Entry(i).Name;
    return names;
  }

  QTemporaryDir FFolder;
  TNCFolderList FList;
};

TEST_F(FolderListTest, FoldersFirstThenFilesInNaturalOrderWithoutHiddenEntries) {
  EXPECT_EQ(FList.Count(), 0);
  EXPECT_EQ(FList.FolderPath(), "");
  ASSERT_TRUE(FList.SetFolder(FFolder.path()));
  // Later checks use these indexes: 0 and 1 are folders, 2 is notes.txt and 3 is part1.nc.
  EXPECT_EQ(Names(), (QStringList{"Sub2", "sub10", "notes.txt", "part1.nc", "Part2.NC",
                                  "part10.nc"}));
  EXPECT_TRUE(FList.IsFolder(0));
  EXPECT_TRUE(FList.IsFolder(1));
  EXPECT_FALSE(FList.IsFolder(2));
  // The folder path ends with a slash, so a full path is this plus the entry's name.
  EXPECT_EQ(FList.FolderPath(), QDir(FFolder.path()).absolutePath() + u'/');
  EXPECT_EQ(FList.Path(3), FList.FolderPath() + QStringLiteral("part1.nc"));
}

TEST_F(FolderListTest, TheFilterKeepsFoldersAndMatchesFilesWithoutCase) {
  FList.SetFilter(QStringLiteral("*.nc"));
  ASSERT_TRUE(FList.SetFolder(FFolder.path()));
  EXPECT_EQ(Names(), (QStringList{"Sub2", "sub10", "part1.nc", "Part2.NC", "part10.nc"}));
  // A new filter takes effect at once, without another SetFolder or Refresh. "p*1.*" needs a dot
  // right after the 1, so it takes part1.nc but not part10.nc.
  FList.SetFilter(QStringLiteral("*.TXT;p*1.*"));
  EXPECT_EQ(Names(), (QStringList{"Sub2", "sub10", "notes.txt", "part1.nc"}));
  EXPECT_EQ(FList.Filter(), "*.TXT;p*1.*");
}

TEST_F(FolderListTest, SelectionIsClearedByAChangeAndCountsOnlyFiles) {
  ASSERT_TRUE(FList.SetFolder(FFolder.path()));
  EXPECT_EQ(FList.Selected(), -1);
  FList.Select(3);
  EXPECT_EQ(FList.Selected(), 3);
  FList.Select(4);  // a click selects one entry alone
  EXPECT_EQ(FList.SelectedFileNames(), (QStringList{"Part2.NC"}));
  FList.SetItemSelected(0, true);  // a folder in a multi-selection
  FList.SetItemSelected(5, true);
  // Selected gives the lowest selected index, here the folder at 0, while SelectedFileNames leaves
  // that folder out.
  EXPECT_EQ(FList.Selected(), 0);
  EXPECT_EQ(FList.SelectedFileNames(), (QStringList{"Part2.NC", "part10.nc"}));
  int changes = 0;
  FList.OnChange = [&] { ++changes; };
  // Refresh reports one change and drops the selection even though the folder's content is the
  // same.
  FList.Refresh();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(FList.Selected(), -1);
  // The list holds six entries, so 6 is the first index past the end.
  EXPECT_THROW(FList.SetItemSelected(6, true), EListError);
}

TEST_F(FolderListTest, AFolderThatIsNotThereLeavesTheListAsItWas) {
  ASSERT_TRUE(FList.SetFolder(FFolder.path()));
  // A missing path, a plain file and an empty path are all refused, and the six entries stay.
  EXPECT_FALSE(FList.SetFolder(FFolder.filePath(QStringLiteral("missing"))));
  EXPECT_FALSE(FList.SetFolder(FFolder.filePath(QStringLiteral("notes.txt"))));
  EXPECT_FALSE(FList.SetFolder(QString()));
  EXPECT_EQ(FList.Count(), 6);
  // An existing empty folder is a success with no entries, so only the return value tells it from
  // a failure.
  ASSERT_TRUE(FList.SetFolder(FFolder.filePath(QStringLiteral("Sub2"))));
  EXPECT_EQ(FList.Count(), 0);
}

}  // namespace
}  // namespace orv
