#pragma once
// TfmWatchViewer: the script debugger's small watch window. One list row per debug watch of
// the current script's machine, written "Expression: value" (or why there is no value), and
// an empty last row where a new watch is typed. Enter edits a row, Insert adds, Delete deletes,
// Escape closes the window.

#include "ide/ide_watch_dialog.h"
#include "platform/gui/forms.h"

namespace orv {

class TListBox;
class TatCustomScripter;
class TatDebugWatch;
class TatDebugWatches;

// The debugger's watch editor is the IDE's watch dialog in its debug mode.
using TfmWatchPropertiesLegacy = TfmWatchProperties;

class TfmWatchViewer : public TForm {
  ORV_CLASS(TfmWatchViewer, TForm)
public:
  explicit TfmWatchViewer(TComponent* AOwner);
  ~TfmWatchViewer() override;

  TatCustomScripter* Scripter() const { return FScripter; }
  void SetScripter(TatCustomScripter* Value);
  TListBox* List() const { return FList; }

  // Selects the empty last row and opens the watch editor on it.
  void AddWatch();
  // Gives AWatch a row (before the empty one); its index.
  int AddDebugWatch(TatDebugWatch* AWatch);
  // The watch editor on the selected row; a new watch for the empty row.
  void EditWatch();
  // Frees the selected row's watch; the empty last row stays.
  void DeleteWatch();
  // Evaluates the machine's watches (while a script runs) and rewrites every row.
  void Refresh();
  // The row's text for a watch as last evaluated; a row whose watch a running machine could
  // not reach keeps its text.
  String WatchText(const TatDebugWatch* AWatch) const;
  TatDebugWatch* WatchOfRow(int ARow) const;
  // The current script machine's watches; nil without one.
  TatDebugWatches* DebugWatches() const;

protected:
  void DoShow() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void KeepEmptyRow();
  void DropRows();
  void UpdateRow(int ARow);
  void ListKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void ListDblClick(TObject* Sender);

  TatCustomScripter* FScripter = nullptr;
  TListBox* FList;
};

}  // namespace orv
