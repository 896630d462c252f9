// The action module's side of the code editor.
#include "ide/ide_actions.h"
#include "ide/ide_engine.h"
#include "ide/ide_memo.h"
#include "source/memo/control/memo_find_dialogs.h"

namespace orv {

// Null without an engine, and also when the engine has no editor bound. The queries below turn
// either case into false, and EditorCommand into doing nothing, so callers need no check of their
// own.
TIDEMemo* TdmIDEActions::Memo() const { return FEngine ? FEngine->Memo() : nullptr; }

bool TdmIDEActions::EditorFocused() const {
  TIDEMemo* memo = Memo();
  return memo && memo->Focused();
}

// False also means that there is no editor at all, so it does not prove that text can be changed.
bool TdmIDEActions::EditorReadOnly() const {
  TIDEMemo* memo = Memo();
  return memo && memo->ReadOnly();
}

bool TdmIDEActions::EditorHasSelection() const {
  TIDEMemo* memo = Memo();
  return memo && memo->HasSelection();
}

bool TdmIDEActions::EditorCanUndo(bool ARedo) const {
  TIDEMemo* memo = Memo();
  return memo && (ARedo ? memo->CanRedo() : memo->CanUndo());
}

void TdmIDEActions::EditorCommand(TEditorCommand ACommand) {
  TIDEMemo* memo = Memo();
  if (!memo) return;
  // A running script's text is read-only: only what reads it may reach it.
  const bool edits = ACommand != TEditorCommand::Copy && ACommand != TEditorCommand::SelectAll;
  // Undo and Redo count as edits too, since they rewrite the text. Copy and SelectAll pass this
  // check.
  if (edits && memo->ReadOnly()) return;
  switch (ACommand) {
    case TEditorCommand::Copy: memo->CopyCommand(); break;
    case TEditorCommand::Cut: memo->CutCommand(); break;
    case TEditorCommand::Paste: memo->PasteCommand(); break;
    case TEditorCommand::SelectAll: memo->SelectAll(); break;
    case TEditorCommand::Undo: memo->Undo(); break;
    case TEditorCommand::Redo: memo->Redo(); break;
  }
}

// With no editor both dialogs receive null, so neither keeps pointing at an earlier one.
void TdmIDEActions::PointDialogsAtEditor() {
  FindDialog1->SetAdvMemo(Memo());
  ReplaceDialog1->SetAdvMemo(Memo());
}

}  // namespace orv
