/*
 * Keeps nine utility rows in an ini file and backs the dialog that edits them. FormCreate fixes
 * the file name and loads the rows, Browse changes them in memory, and BitBtn1Click writes them
 * back once the comma check passes. FormCreate has to come first, since the save goes to the name
 * it stored.
 */
#include "app/utilities_list.h"

#include "platform/classes/inifiles.h"
#include "platform/rtl/filenames.h"

#include <QStringList>

namespace orv {

namespace {
const String UtilitiesSection = QStringLiteral("Utilities");
String KeyOf(int Row) { return QStringLiteral("Utility%1").arg(Row); }
}  // namespace

TUtilityEntry ParseUtilityEntry(const String& Value) {
  TUtilityEntry entry;
  const qsizetype first = Value.indexOf(u',');
  if (first < 0) return entry;
  entry.Name = Value.left(first);
  const String rest = Value.mid(first + 1);
  const qsizetype second = rest.indexOf(u',');
  if (second < 0) {
    entry.Path = rest;
  } else {
    entry.Path = rest.left(second);
    // For "Probe,/u/p.cmp,a,b" the first comma ends the name, the second ends the path, and the
    // selection is all that remains, "a,b".
    entry.Selection = rest.mid(second + 1);
  }
  return entry;
}

String FormatUtilityEntry(const TUtilityEntry& Entry) {
  // The comma after the name is written even when the path is empty, since a value without one is
  // read back as an empty row.
  String text = Entry.Name + u',' + Entry.Path;
  if (!Entry.Selection.isEmpty()) text += u',' + Entry.Selection;
  return text;
}

String UtilitiesFileName(const String& Folder) {
  return IncludeTrailingPathDelimiter(Folder) + QStringLiteral("DNCUtilities.ini");
}

TUtilityRows LoadUtilities(const String& FileName) {
  const TMemIniFile ini(FileName);
  TUtilityRows rows;
  for (int n = 1; n <= UtilityCount; ++n)
    rows[n - 1] = ParseUtilityEntry(ini.ReadString(UtilitiesSection, KeyOf(n), String()));
  return rows;
}

void SaveUtilities(const String& FileName, const TUtilityRows& Rows) {
  TMemIniFile ini(FileName);
  for (int n = 1; n <= UtilityCount; ++n) {
    const TUtilityEntry& row = Rows[n - 1];
    // An emptied row would otherwise come back from the old key at the next start.
    if (row.IsEmpty())
      ini.DeleteKey(UtilitiesSection, KeyOf(n));
    else
      ini.WriteString(UtilitiesSection, KeyOf(n), FormatUtilityEntry(row));
  }
  ini.UpdateFile();
}

String UtilityCommaWarning(const TUtilityRows& Rows) {
  QStringList bad;
  for (int n = 1; n <= UtilityCount; ++n) {
    const TUtilityEntry& row = Rows[n - 1];
    // The selection is not checked because parsing keeps its commas, whereas name "A,B" with path
    // "C" would come back as name A, path B and selection C.
    if (row.Name.contains(u',') || row.Path.contains(u',')) bad << KeyOf(n);
  }
  if (bad.isEmpty()) return String();
  return QStringLiteral("A name or path cannot contain \",\" (%1): it would be read back "
                        "split at the comma.")
      .arg(bad.join(QStringLiteral(", ")));
}

}  // namespace orv

#include "app/host_folders.h"

namespace orv {

TUtilitiesModel::TUtilitiesModel(TChooseFile ChooseFile, TWarn Warn)
    : FChooseFile(std::move(ChooseFile)), FWarn(std::move(Warn)) {}

void TUtilitiesModel::FormCreate(const String& RegistryUserFilesPath,
                                 const String& UserFilesFolder) {
  FFileName = UtilitiesFileName(UtilitiesFolder(RegistryUserFilesPath, UserFilesFolder));
  Rows = LoadUtilities(FFileName);
}

void TUtilitiesModel::BrowseButtonClick() {
  const String chosen = FChooseFile ? FChooseFile() : String();
  // A cancelled choice or a row outside 1 to 9 leaves the rows alone, which keeps the index below
  // within the array.
  if (chosen.isEmpty() || SelectedRow < 1 || SelectedRow > UtilityCount) return;
  Rows[SelectedRow - 1].Path = chosen;
}

bool TUtilitiesModel::BitBtn1Click() {
  const String warning = UtilityCommaWarning(Rows);
  if (!warning.isEmpty()) {
    if (FWarn) FWarn(warning);
    return false;
  }
  SaveUtilities(FFileName, Rows);
  return true;
}

}  // namespace orv
