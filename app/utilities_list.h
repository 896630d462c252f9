#pragma once
// The utilities list DNCUtilities.ini: up to nine compiled scripts, each a name, the path of the
// compiled file and an optional selection text, kept as "Name,Path[,Selection]" under section
// "Utilities", keys Utility1 to Utility9. The system edits and keeps the list; it runs none.

#include "platform/rtl/types.h"

#include <array>
#include <functional>

namespace orv {

struct TUtilityEntry {
  String Name, Path, Selection;
  bool IsEmpty() const { return Name.isEmpty() && Path.isEmpty() && Selection.isEmpty(); }
  bool operator==(const TUtilityEntry&) const = default;
};

inline constexpr int UtilityCount = 9;
using TUtilityRows = std::array<TUtilityEntry, UtilityCount>;

// A stored value taken apart: the name before the first ",", the path up to the next one and
// the rest as the selection. A value without "," is an empty row.
TUtilityEntry ParseUtilityEntry(const String& Value);
// "Name,Path" and ",Selection" when there is one.
String FormatUtilityEntry(const TUtilityEntry& Entry);

// The folder + "DNCUtilities.ini".
String UtilitiesFileName(const String& Folder);
// Rows 1 to 9 of the file; a missing file gives empty rows.
TUtilityRows LoadUtilities(const String& FileName);
// Writes the rows, whole or not at all; an emptied row removes its key. The platform's file
// error when the file cannot be written (a missing folder).
void SaveUtilities(const String& FileName, const TUtilityRows& Rows);

// The warning for rows whose name or path holds a ",", which the file cannot keep apart;
// "" when every row can be stored as it is.
String UtilityCommaWarning(const TUtilityRows& Rows);

}  // namespace orv

namespace orv {

// The utilities dialog apart from its grid widget: the rows as the grid holds them, the
// folder worked out when the dialog is created, Browse and Save.
class TUtilitiesModel {
public:
  // Asks for a compiled script ("" when cancelled); shows a warning.
  using TChooseFile = std::function<String()>;
  using TWarn = std::function<void(const String&)>;

  TUtilitiesModel(TChooseFile ChooseFile, TWarn Warn);

  // Grid row n (1 to 9) is Rows[n - 1]; the row holding the grid's selection.
  TUtilityRows Rows;
  int SelectedRow = 1;

  const String& FileName() const { return FFileName; }
  // Reads the file of the folder: the registry's path when it names one, else the user-files
  // folder.
  void FormCreate(const String& RegistryUserFilesPath, const String& UserFilesFolder);
  // Puts the chosen file's path into the selected row.
  void BrowseButtonClick();
  // Saves; False (and a warning, nothing written) when a name or path holds a ",".
  bool BitBtn1Click();

private:
  TChooseFile FChooseFile;
  TWarn FWarn;
  String FFileName;
};

// Column headers, labels and widths of the grid.
inline constexpr const char* UtilityColumnHeaders[4] = {"Number", "Name", "Path+File",
                                                         "Selection"};
inline constexpr int UtilityColumnWidths[3] = {60, 100, 400};

}  // namespace orv
