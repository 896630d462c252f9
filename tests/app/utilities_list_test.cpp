/*
 * Checks the text form of a utility row, which is name, path and selection joined by commas, and
 * the INI file that stores nine such rows. The table cases parse a stored text and format the
 * result again, while the file cases write raw INI text, load it, change rows and save. Row index
 * i belongs to the key numbered i + 1, so rows[8] is Utility9.
 */
#include "app/utilities_list.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/textcodec.h"
#include "tests/case_names.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orv {
namespace {

struct TEntryCase {
  const char* Name;
  const char* Stored;
  TUtilityEntry Entry;
  const char* Written;  // what saving the entry gives back
};
ORV_CASE_PRINTS_ITS_NAME(TEntryCase)

class UtilityEntryTest : public testing::TestWithParam<TEntryCase> {};

TEST_P(UtilityEntryTest, ParsesAndFormats) {
  const TEntryCase& c = GetParam();
  const TUtilityEntry entry = ParseUtilityEntry(QString::fromUtf8(c.Stored));
  EXPECT_EQ(entry.Name, c.Entry.Name);
  EXPECT_EQ(entry.Path, c.Entry.Path);
  EXPECT_EQ(entry.Selection, c.Entry.Selection);
  // A text that parses to an empty row is not formatted again, so its Written column is not
  // compared.
  if (!entry.IsEmpty()) {
    EXPECT_EQ(FormatUtilityEntry(entry), QString::fromUtf8(c.Written));
  }
}

TUtilityEntry E(const char* N, const char* P, const char* S) {
  return {QString::fromUtf8(N), QString::fromUtf8(P), QString::fromUtf8(S)};
}

// The split stops at the second comma, so "A,/p.pcu,X,Y" gives the selection "X,Y". Formatting
// drops the second comma when there is no selection: "Name," stays as it is, while ",,Sel" needs
// both commas to keep its place.
INSTANTIATE_TEST_SUITE_P(
    Values, UtilityEntryTest,
    testing::Values(
        TEntryCase{"NameAndPath", "Drill,C:\\u\\drill.pcu", E("Drill", "C:\\u\\drill.pcu", ""),
                   "Drill,C:\\u\\drill.pcu"},
        TEntryCase{"WithSelection", "Drill,C:\\u\\drill.pcu,X", E("Drill", "C:\\u\\drill.pcu", "X"),
                   "Drill,C:\\u\\drill.pcu,X"},
        TEntryCase{"SelectionKeepsItsCommas", "A,/p.pcu,X,Y", E("A", "/p.pcu", "X,Y"),
                   "A,/p.pcu,X,Y"},
        TEntryCase{"OnlySelection", ",,Sel", E("", "", "Sel"), ",,Sel"},
        TEntryCase{"NoCommaIsAnEmptyRow", "Drill", E("", "", ""), ""},
        TEntryCase{"Empty", "", E("", "", ""), ""},
        TEntryCase{"OnlyName", "Name,", E("Name", "", ""), "Name,"}),
    test::CaseName());

TEST(UtilitiesFile, LoadsNineSlotsAndSavesWithoutEmptiedRows) {
  QTemporaryDir dir;
  const String file = UtilitiesFileName(dir.path());
  EXPECT_EQ(file, dir.path() + QStringLiteral("/DNCUtilities.ini"));
  // The file does not exist yet, and loading must then give empty rows instead of an error.
  for (const TUtilityEntry& row : LoadUtilities(file)) EXPECT_TRUE(row.IsEmpty());

  // Utility2 is left out to make a gap, and Utility10 lies past the nine slots.
  WriteFileAtomic(file, "[Utilities]\r\nUtility1=Drill,/u/drill.pcu\r\nUtility3=Mill,/u/m.pcu,G1\r\n"
                        "Utility9=Last,/u/l.pcu\r\nUtility10=Ten,/u/t.pcu\r\n");
  TUtilityRows rows = LoadUtilities(file);
  EXPECT_EQ(rows[0], E("Drill", "/u/drill.pcu", ""));
  EXPECT_TRUE(rows[1].IsEmpty());
  EXPECT_EQ(rows[2], E("Mill", "/u/m.pcu", "G1"));
  EXPECT_EQ(rows[8], E("Last", "/u/l.pcu", ""));

  rows[2] = TUtilityEntry();             // emptied: its key goes
  rows[4] = E("", "", "OnlySel");
  SaveUtilities(file, rows);
  // Saving edits the file in place: Utility3 is gone, the unloaded Utility10 survives, and the new
  // Utility5 goes to the end of the section, not into number order.
  EXPECT_EQ(String::fromUtf8(ReadFileBytes(file)),
            QStringLiteral("[Utilities]\r\nUtility1=Drill,/u/drill.pcu\r\nUtility9=Last,/u/l.pcu\r\n"
                           "Utility10=Ten,/u/t.pcu\r\nUtility5=,,OnlySel\r\n\r\n"));
  const TUtilityRows back = LoadUtilities(file);
  EXPECT_EQ(back, rows);
}

TEST(UtilitiesFile, MissingFolderFailsTheSave) {
  QTemporaryDir dir;
  TUtilityRows rows;
  rows[0] = E("A", "/a.pcu", "");
  // The folder "none" was never created, and saving must report that instead of making it.
  EXPECT_THROW(SaveUtilities(UtilitiesFileName(dir.filePath(QStringLiteral("none"))), rows),
               Exception);
}

TEST(UtilitiesFile, CommaInNameOrPathIsWarned) {
  TUtilityRows rows;
  // A comma in the selection needs no warning, because parsing leaves it whole; in a name or path
  // it would move the split.
  rows[0] = E("A", "/a.pcu", "X,Y");
  EXPECT_EQ(UtilityCommaWarning(rows), String());
  rows[1] = E("B,C", "/b.pcu", "");
  rows[6] = E("G", "/g,h.pcu", "");
  const String warning = UtilityCommaWarning(rows);
  EXPECT_TRUE(warning.contains(QStringLiteral("Utility2, Utility7"))) << warning.toStdString();
  EXPECT_FALSE(warning.contains(QStringLiteral("Utility1")));
}

}  // namespace
}  // namespace orv
