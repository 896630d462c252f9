/*
 * Lists debug watches in a small window, with each row's object pointing to its watch and an empty
 * row kept last for a new one. Rows come from AddDebugWatch and from EditWatch, which stores the
 * dialog's watch in the selected row. Refresh has the current machine evaluate its watches and
 * then rewrites the texts through UpdateRow and WatchText. The watches are not owned by the rows,
 * so a change or loss of scripter clears the list.
 */
#include "ide/ide_watch_viewer.h"

#include "ide/ide_watch_list.h"
#include "platform/classes/strings.h"
#include "platform/gui/messages.h"
#include "platform/gui/stdctrls_lists.h"
#include "source/core/debugger.h"
#include "source/core/script.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"

#include <memory>

namespace orv {

ORV_IMPLEMENT_CLASS(TfmWatchViewer, "IDEScriptDebugger")

TfmWatchViewer::TfmWatchViewer(TComponent* AOwner) : TForm(AOwner, 0) {
  SetName(QStringLiteral("fmWatchViewer"));
  SetCaption(QStringLiteral("Watch List"));
  SetBorderStyle(bsSizeToolWin);
  SetFormStyle(fsStayOnTop);
  SetBounds(Left(), Top(), 449, 136);
  FList = new TListBox(this);
  FList->SetName(QStringLiteral("List"));
  FList->SetParent(this);
  FList->SetAlign(alClient);
  FList->OnKeyDown = Bind<&TfmWatchViewer::ListKeyDown>(this);
  FList->OnDblClick = Bind<&TfmWatchViewer::ListDblClick>(this);
  KeepEmptyRow();
}

// Withdraws the free notification, so the scripter does not keep a pointer to a destroyed window.
TfmWatchViewer::~TfmWatchViewer() { SetScripter(nullptr); }

void TfmWatchViewer::SetScripter(TatCustomScripter* Value) {
  if (Value == FScripter) return;
  if (FScripter) FScripter->RemoveFreeNotification(this);
  // Dropped before the switch, as the rows point to watches of the old scripter. Watches the new
  // one already has get no rows here.
  DropRows();
  FScripter = Value;
  if (FScripter) FScripter->FreeNotification(this);
}

void TfmWatchViewer::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FScripter) {
    FScripter = nullptr;
    DropRows();
  }
}

// The rows' watches belong to the scripter's machines and go with them.
void TfmWatchViewer::DropRows() {
  FList->Items()->Clear();
  KeepEmptyRow();
}

void TfmWatchViewer::DoShow() {
  TForm::DoShow();
  KeepEmptyRow();
}

// Walks from scripter to current script to its machine; a missing link gives nil, so the result
// can change whenever the current script does.
TatDebugWatches* TfmWatchViewer::DebugWatches() const {
  TatScript* script = FScripter ? FScripter->CurrentScript() : nullptr;
  TatVirtualMachine* machine = script ? script->VirtualMachine() : nullptr;
  return machine ? machine->DebugWatches() : nullptr;
}

// Nil for an index out of range and for the empty row, which has no object; EditWatch relies on
// that to add a new watch.
TatDebugWatch* TfmWatchViewer::WatchOfRow(int ARow) const {
  if (ARow < 0 || ARow >= FList->Items()->Count()) return nullptr;
  return static_cast<TatDebugWatch*>(FList->Items()->Objects(ARow));
}

void TfmWatchViewer::KeepEmptyRow() {
  TStrings* items = FList->Items();
  // Tests the last row's text, so repeated calls add no second empty row.
  if (items->Count() == 0 || !items->Strings(items->Count() - 1).isEmpty()) items->Add(String());
}

String TfmWatchViewer::WatchText(const TatDebugWatch* AWatch) const {
  const String& expression = AWatch->Expression();
  // Checked before the status, so a value from an earlier run is not shown as current once the
  // script has stopped.
  if (!FScripter || !FScripter->Running())
    return QStringLiteral("%1: (process not accessible)").arg(expression);
  switch (AWatch->WatchStatus()) {
    case wsNotEvaluated: return QStringLiteral("%1: (not evaluated)").arg(expression);
    case wsEvaluated:
      // Both texts go in with one arg call, so a "%2" inside the expression stays as typed;
      // chained calls would replace it with the value.
      return QStringLiteral("%1: %2")
          .arg(expression, TIDEWatchListView::ResultText(AWatch->LastResult()));
    case wsCompileError: return QStringLiteral("%1: (compile error on expression)").arg(expression);
    case wsRuntimeError: return QStringLiteral("%1: (runtime error on expression)").arg(expression);
    case wsProcessNotAvailable: break;
  }
  return QStringLiteral("%1: (process not accessible)").arg(expression);
}

void TfmWatchViewer::UpdateRow(int ARow) {
  const TatDebugWatch* watch = WatchOfRow(ARow);
  if (!watch) return;
  // A running machine that could not be reached leaves the row as it was.
  if (FScripter && FScripter->Running() && watch->WatchStatus() == wsProcessNotAvailable) return;
  FList->Items()->SetStrings(ARow, WatchText(watch));
}

void TfmWatchViewer::AddWatch() {
  KeepEmptyRow();
  FList->SetItemIndex(FList->Items()->Count() - 1);
  EditWatch();
}

int TfmWatchViewer::AddDebugWatch(TatDebugWatch* AWatch) {
  // Makes sure the last row is free to take the watch; the second call below then adds a new empty
  // row after it.
  KeepEmptyRow();
  const int row = FList->Items()->Count() - 1;
  FList->SetItemIndex(row);
  FList->Items()->SetObjects(row, AWatch);
  UpdateRow(row);
  KeepEmptyRow();
  return row;
}

void TfmWatchViewer::EditWatch() {
  const int row = FList->ItemIndex();
  if (row < 0) return;
  // Owned by the list's window, freed when it closes here.
  std::unique_ptr<TfmWatchPropertiesLegacy> editor(new TfmWatchPropertiesLegacy(this));
  editor->SetDebugWatches(DebugWatches());
  editor->SetDebugWatch(WatchOfRow(row));
  // With no watch on the row and no machine to add one to, DebugWatch() is still nil after OK and
  // the row stays as it is.
  if (editor->ShowModal() == mrOk && editor->DebugWatch()) {
    FList->Items()->SetObjects(row, editor->DebugWatch());
    UpdateRow(row);
  }
  KeepEmptyRow();
}

void TfmWatchViewer::DeleteWatch() {
  const int row = FList->ItemIndex();
  // Refuses when nothing is selected and on the last row: of three rows, 0 and 1 can be deleted
  // and 2 stays.
  if (row < 0 || row >= FList->Items()->Count() - 1) return;
  delete WatchOfRow(row);  // leaves the machine's watches
  FList->Items()->Delete(row);
  // The next row has moved up to this index, so pressing Delete again removes that one.
  FList->SetItemIndex(row);
}

void TfmWatchViewer::Refresh() {
  // Evaluation comes first so that the rows show fresh results; with no script running, the rows
  // are only rewritten as not accessible.
  if (FScripter && FScripter->Running())
    if (TatDebugWatches* watches = DebugWatches()) watches->EvaluateAll();
  for (int i = 0; i < FList->Items()->Count(); ++i) UpdateRow(i);
}

void TfmWatchViewer::ListKeyDown(TObject*, uint16_t& Key, TShiftState Shift) {
  if (Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) return;
  switch (Key) {
    case VK_RETURN: EditWatch(); break;
    case VK_ESCAPE: Close(); break;
    case VK_INSERT: AddWatch(); break;
    case VK_DELETE: DeleteWatch(); break;
    // Returns before Key is cleared, so keys not handled here, such as the arrows, still reach the
    // list box.
    default: return;
  }
  Key = 0;
}

void TfmWatchViewer::ListDblClick(TObject*) {
  EditWatch();
}

}  // namespace orv
