// Find and replace from the editor's commands: the find components on the class library's
// dialogs, owned by the editor.

#include "source/memo/control/memo_control.h"

#include "source/memo/control/memo_find_dialogs.h"

namespace orv {

namespace {

// What a dialog starts with: a selection within one line, else the word at the caret.
String InitialSearchText(TScrMemoCore* Core) {
  if (Core->HasSelection() && Core->SelStartY() == Core->SelEndY()) return Core->Selection();
  return Core->WordAtCursor();
}

}  // namespace

void TScrCustomMemo::Find() {
  if (!FFindDialog) {
    FFindDialog = new TScrMemoFindDialog(this);
    FFindDialog->SetAdvMemo(this);
  }
  const String text = InitialSearchText(FCore.get());
  if (!text.isEmpty()) FFindDialog->SetFindText(text);
  FFindDialog->Execute();
}

void TScrCustomMemo::Replace() {
  if (!FReplaceDialog) {
    FReplaceDialog = new TScrMemoFindReplaceDialog(this);
    FReplaceDialog->SetAdvMemo(this);
  }
  const String text = InitialSearchText(FCore.get());
  if (!text.isEmpty()) FReplaceDialog->SetFindText(text);
  FReplaceDialog->Execute();
}

void TScrCustomMemo::FindNext() {
  if (FFindDialog && !FFindDialog->FindText().isEmpty()) FFindDialog->Find(false);
}

}  // namespace orv
