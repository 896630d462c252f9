#pragma once
// TNCFolderList: the file list scripts walk, over one folder of the disk. Folders come first,
// then files, each group in natural order without regard to case ("x2" before "X10"); the
// filter is a list of wildcards split by ";" ("*.nc; *.tap"), matched without regard to case
// against file names only, so folders always stay in the list. Hidden entries are left out, as
// the desktop's file lists do. The list is read synchronously whenever the folder or the filter
// changes, or on Refresh; the selection is then cleared. Headless: the command-line runner uses
// it as it is, a window shows it.

#include "ncops/nc_host.h"

#include <functional>
#include <set>
#include <vector>

namespace orv {

// Natural order without regard to case: runs of digits compare by their value. Ties fall back
// to the plain text, so the order is total.
int CompareNatural(const String& Left, const String& Right);

// True when Name matches one of the wildcards ("*" any run, "?" one character) split by ";".
// An empty filter, "*" and "*.*" match every name.
bool MatchesFileFilter(const String& Name, const String& Filter);

class TNCFolderList : public TNCFileList {
public:
  struct TEntry {
    String Name;
    bool Folder = false;
  };

  TNCFolderList();

  // ---- TNCFileList
  int Count() const override { return int(FEntries.size()); }
  bool IsFolder(int Index) const override;
  String Path(int Index) const override;
  // The first selected entry; -1 when nothing is selected.
  int Selected() const override;
  // Selects Index alone, as a click does; an index outside the list clears the selection.
  void Select(int Index) override;
  // False, and the list unchanged, when Folder is not an existing folder.
  bool SetFolder(const String& Folder) override;
  void SetFilter(const String& Filter) override;
  // The folder shown, with a trailing "/"; empty while no folder is shown.
  String FolderPath() const override;
  QStringList SelectedFileNames() const override;

  // ---- for views and the command-line runner
  const TEntry& Entry(int Index) const;
  String Filter() const { return FFilter; }
  // Adds Index to the selection or takes it out (a multi-selection).
  void SetItemSelected(int Index, bool Selected);
  bool ItemSelected(int Index) const;
  // Reads the folder again.
  void Refresh();
  // After every change of the entries or the selection.
  std::function<void()> OnChange;

private:
  void CheckIndex(int Index) const;
  void Changed();

  String FFolder;
  String FFilter = QStringLiteral("*");
  std::vector<TEntry> FEntries;
  // Kept ordered, so the first selected entry and a one-entry selection cost nothing while a
  // script walks thousands of files.
  std::set<int> FSelection;
};

}  // namespace orv
