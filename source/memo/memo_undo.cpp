/*
 * Replays recorded edits on the editor, backwards for undo and forwards for redo, and keeps the
 * list that holds them. Add merges a new step into the newest one or stores it; Undo and Redo then
 * move FPos over the steps, and each step does its work through the editor's own editing calls.
 * Recording is off meanwhile, so a replay adds no steps of its own. The vector runs oldest first
 * while Items and FPos count from the newest, which makes FPos the number of steps now undone.
 */
#include "source/memo/memo_undo.h"

#include "source/memo/memo_core.h"

namespace orv {

namespace {

bool IsModifiedMark(const TUndo* Step) { return dynamic_cast<const TModifiedUndo*>(Step); }

}  // namespace

// ---- TUndo ----------------------------------------------------------------------------------

TUndo::TUndo(int ACurX0, int ACurY0, int ACurX, int ACurY, const String& AText)
    : FUndoCurX0(ACurX0), FUndoCurY0(ACurY0), FUndoCurX(ACurX), FUndoCurY(ACurY),
      FUndoText(AText) {}

bool TUndo::Append(TUndo*) { return false; }

// Puts the caret where the change left it, lets the step take its text back from there, then moves
// the caret to where it stood before. Steps with FUndoCurY -1 skip both moves. Redo mirrors this.
void TUndo::Undo() {
  if (!Memo) return;
  if (FUndoCurY != -1) {
    Memo->SetCurY(FUndoCurY);
    Memo->SetCurX(FUndoCurX);
  }
  PerformUndo();
  if (FUndoCurY != -1) {
    Memo->SetCurY(FUndoCurY0);
    Memo->SetCurX(FUndoCurX0);
  }
}

void TUndo::Redo() {
  if (!Memo) return;
  if (FUndoCurY != -1) {
    Memo->SetCurY(FUndoCurY0);
    Memo->SetCurX(FUndoCurX0);
  }
  PerformRedo();
  if (FUndoCurY != -1) {
    Memo->SetCurY(FUndoCurY);
    Memo->SetCurX(FUndoCurX);
  }
}

// ---- steps ----------------------------------------------------------------------------------

bool TInsertCharUndo::Append(TUndo* NewUndo) {
  auto* other = dynamic_cast<TInsertCharUndo*>(NewUndo);
  // A TNewLineUndo is also a TInsertCharUndo and would pass the first cast; the extra test keeps
  // Enter out of the typed run. The caret test ends the run once typing goes on elsewhere.
  if (!other || dynamic_cast<TNewLineUndo*>(NewUndo) || !StartsWhereThisEnds(other)) return false;
  FUndoText += other->FUndoText;
  FUndoCurX = other->FUndoCurX;
  FUndoCurY = other->FUndoCurY;
  return true;
}

void TInsertCharUndo::PerformUndo() {
  // Takes back, from the end, each character that still stands left of the caret.
  for (qsizetype i = FUndoText.size() - 1; i >= 0; --i) {
    const QChar ch = FUndoText[i];
    const int x = Memo->CurX();
    const String line = Memo->LineText(Memo->CurY());
    // A CR stands for a line break, which lies left of the caret when the caret is at column 0 of
    // a line below the first. Caret and line are read anew each round because every deletion
    // changes them.
    const bool left = ch == u'\r' ? x == 0 && Memo->CurY() > 0
                                  : x > 0 && x <= line.size() && line[x - 1] == ch;
    if (left) Memo->DeleteAtCaret(true);
  }
}

// The text already holds the indent that followed a CR, so auto-indent must be off here, as
// TPerformScope sees to; otherwise the indent would come twice.
void TInsertCharUndo::PerformRedo() {
  for (QChar ch : FUndoText) {
    Memo->InsertAtCaret(String(ch));
    if (ch == u'\r') Memo->SetModifiedStateInt(Memo->CurY(), lmModified);
  }
}

// Merges only with another Enter that starts where this one ended; typed characters after it begin
// a step of their own.
bool TNewLineUndo::Append(TUndo* NewUndo) {
  auto* other = dynamic_cast<TNewLineUndo*>(NewUndo);
  if (!other || !StartsWhereThisEnds(other)) return false;
  FUndoText += other->FUndoText;
  FUndoCurX = other->FUndoCurX;
  FUndoCurY = other->FUndoCurY;
  return true;
}

void TNewLineUndo::PerformRedo() {
  for (QChar ch : FUndoText) Memo->InsertAtCaret(String(ch));
}

// The replaced character stood at the caret before the change.
void TOverwriteCharUndo::PerformUndo() {
  String line = Memo->LineText(FUndoCurY0);
  if (FUndoCurX0 < 0 || FUndoCurX0 >= line.size() || FUndoText.isEmpty()) return;
  const QChar held = line[FUndoCurX0];
  line[FUndoCurX0] = FUndoText[0];
  // Keeping the character just taken out turns the step into its own reverse, so redo can run the
  // same exchange.
  FUndoText = String(held);
  Memo->PutLineText(FUndoCurY0, line);
}

void TOverwriteCharUndo::PerformRedo() { PerformUndo(); }

bool TDeleteCharUndo::Append(TUndo* NewUndo) {
  auto* other = dynamic_cast<TDeleteCharUndo*>(NewUndo);
  if (!other || other->FIsBackspace != FIsBackspace || !StartsWhereThisEnds(other)) return false;
  // Each later deletion goes in front. Backspacing over "abc" removes c, b, a and yields "abc";
  // the Delete key removes a, b, c and yields "cba".
  FUndoText = other->FUndoText + FUndoText;
  FUndoCurX = other->FUndoCurX;
  FUndoCurY = other->FUndoCurY;
  return true;
}

void TDeleteCharUndo::PerformUndo() {
  for (QChar ch : FUndoText) {
    // Text from the Delete key is held in reverse, so each character goes in at the same starting
    // caret: c, then b before it, then a, giving "abc" again. Backspace text is in reading order
    // and simply follows the caret.
    if (!FIsBackspace) {
      Memo->SetCurY(FUndoCurY0);
      Memo->SetCurX(FUndoCurX0);
    }
    Memo->InsertAtCaret(String(ch));
  }
}

void TDeleteCharUndo::PerformRedo() {
  for (qsizetype i = 0; i < FUndoText.size(); ++i) Memo->DeleteAtCaret(FIsBackspace);
}

void TDeleteLineUndo::PerformUndo() {
  Memo->ClearSelection();
  // An emptied line still exists and gets its text back; inserting would leave an extra blank
  // line.
  if (FEmptied) Memo->PutLineText(FLineIndex, FUndoText);
  else Memo->Lines()->DoInsert(FLineIndex, FUndoText);
}

void TDeleteLineUndo::PerformRedo() {
  Memo->SetCurY(FLineIndex);
  Memo->DeleteLine();
}

void TDeleteBufUndo::PerformUndo() {
  Memo->ClearSelection();
  Memo->InsertAtCaret(FUndoText);
  Memo->SetFocus();
  Memo->SelectRange(FUndoSelStartX, FUndoSelStartY, FUndoSelEndX, FUndoSelEndY);
  Memo->DoSelectionChange();
}

void TDeleteBufUndo::PerformRedo() {
  Memo->DeleteRange(FUndoSelStartX, FUndoSelStartY, FUndoSelEndX, FUndoSelEndY);
}

void TModifiedUndo::PerformUndo() { Memo->SetLineModifiedMark(FLineIndex, lmUnmodified); }

void TModifiedUndo::PerformRedo() { Memo->SetLineModifiedMark(FLineIndex, lmModified); }

// The carets before and after the paste are the bounds of the inserted text, so both must be
// recorded exactly.
void TPasteUndo::PerformUndo() {
  Memo->DeleteRange(FUndoCurX0, FUndoCurY0, FUndoCurX, FUndoCurY);
}

void TPasteUndo::PerformRedo() {
  Memo->ClearSelection();
  Memo->SetSelection(FUndoText);
}

void TInsertOverwriteUndo::PerformUndo() { Memo->SetOverwrite(FInsertMode); }

void TInsertOverwriteUndo::PerformRedo() { Memo->SetOverwrite(!FInsertMode); }

void TIndentUndo::PerformUndo() {
  if (FIndent >= 1) {
    Memo->BlockIndent(FSelRowFrom, FSelRowTo, -FIndent, false);
  } else {
    // FRemoved[i] belongs to row from + i, counted from the upper row whichever way the selection
    // ran. With FIndent -4, a line that had only 2 blanks lost 2 and gets 2 back.
    const int from = std::min(FSelRowFrom, FSelRowTo);
    for (size_t i = 0; i < FRemoved.size(); ++i) {
      const int y = from + int(i);
      if (y >= Memo->Lines()->Count() || FRemoved[i] == 0) continue;
      Memo->PutLineText(y, String(FRemoved[i], u' ') + Memo->LineText(y));
    }
  }
}

void TIndentUndo::PerformRedo() { Memo->BlockIndent(FSelRowFrom, FSelRowTo, FIndent, false); }

// Swaps the line with the held text, so the same call serves undo and redo. A line number out of
// range changes neither.
void TCorrectUndo::Exchange() {
  if (FLineNo < 0 || FLineNo >= Memo->Lines()->Count()) return;
  const String current = Memo->LineText(FLineNo);
  Memo->PutLineText(FLineNo, FUndoText);
  FUndoText = current;
}

void TCorrectUndo::PerformUndo() { Exchange(); }

void TCorrectUndo::PerformRedo() { Exchange(); }

// ---- TAdvUndoList ---------------------------------------------------------------------------

TAdvUndoList::~TAdvUndoList() {
  FMemo = nullptr;
  FSteps.clear();
}

void TAdvUndoList::Notify() {
  if (FMemo) FMemo->NotifyUndoChange();
}

void TAdvUndoList::SetLimit(int Value) {
  if (Value == FLimit) return;
  FLimit = Value < 1 ? 10 : Value;
  Clear();
}

void TGroupUndo::PerformUndo() {
  // Later steps were recorded on the text that earlier ones left, so they must be taken back
  // first.
  for (auto it = FSteps.rbegin(); it != FSteps.rend(); ++it) {
    (*it)->Memo = Memo;
    (*it)->Undo();
  }
}

void TGroupUndo::PerformRedo() {
  for (auto& step : FSteps) {
    // The list sets Memo on the steps it holds itself, which here is the group alone, so the group
    // passes it on.
    step->Memo = Memo;
    step->Redo();
  }
}

void TAdvUndoList::BeginGroup() {
  if (!FGroup) FGroup = std::make_unique<TGroupUndo>();
}

void TAdvUndoList::EndGroup() {
  // FGroup has to be empty before Add runs, or Add would put the group into itself instead of the
  // list.
  std::unique_ptr<TGroupUndo> group = std::move(FGroup);
  if (group && !group->FSteps.empty()) Add(group.release());
}

int TAdvUndoList::Add(TUndo* Item) {
  // Owning the item from the start frees it on the paths that return without storing it.
  std::unique_ptr<TUndo> step(Item);
  if (FIsPerforming) return -1;
  // Steps in an open group are neither merged nor counted against the limit, and the undone steps
  // stay until EndGroup adds the group.
  if (FGroup) {
    step->Memo = FMemo;
    FGroup->FSteps.push_back(std::move(step));
    return 0;
  }
  if (!FSteps.empty() && FSteps.back()->Append(step.get())) return -1;
  step->Memo = FMemo;
  // A new change makes the undone steps unreachable. They are the last FPos entries: with 5 steps
  // and FPos 2, the vector shrinks to 3.
  FSteps.resize(FSteps.size() - size_t(FPos));
  FPos = 0;
  FSteps.push_back(std::move(step));
  if (Count() > FLimit) FSteps.erase(FSteps.begin());
  Notify();
  return 0;
}

// Index 0 places the step as the newest, index 1 just older than the newest.
void TAdvUndoList::Insert(int Index, TUndo* Item) {
  Item->Memo = FMemo;
  FSteps.insert(FSteps.end() - Index, std::unique_ptr<TUndo>(Item));
}

void TAdvUndoList::Delete(int Index) { FSteps.erase(FSteps.end() - 1 - Index); }

void TAdvUndoList::Clear() {
  FSteps.clear();
  FPos = 0;
  Notify();
}

void TAdvUndoList::TakeSteps(TAdvUndoList& Source) {
  std::vector<std::unique_ptr<TUndo>> steps = std::move(Source.FSteps);
  Source.FSteps.clear();
  Source.FPos = 0;
  for (auto& step : steps) Add(step.release());
}

namespace {

// Suspends the editor's change event and auto-indent and the list's recording for one undo or
// redo, restoring them on every path.
struct TPerformScope {
  TScrMemoCore* Memo;
  TAdvUndoList& List;
  TNotifyEvent OnChange;
  bool AutoIndent = false;
  TPerformScope(TScrMemoCore* AMemo, TAdvUndoList& AList, bool SuspendChange)
      : Memo(AMemo), List(AList) {
    if (Memo) {
      if (SuspendChange) {
        OnChange = Memo->OnChange;
        Memo->OnChange = {};
      }
      AutoIndent = Memo->AutoIndent;
      Memo->AutoIndent = false;
    }
    // While this is set, Add drops whatever the replayed edits try to record.
    List.SetIsPerforming(true);
  }
  ~TPerformScope() {
    List.SetIsPerforming(false);
    if (Memo) {
      // Empty when the handler was not suspended, as in a redo, or when there was none; the
      // editor's handler is then left alone.
      if (OnChange) Memo->OnChange = OnChange;
      Memo->AutoIndent = AutoIndent;
    }
  }
};

}  // namespace

void TAdvUndoList::Undo() {
  if (FPos >= Count()) return;
  for (auto& step : FSteps) step->Memo = FMemo;
  {
    TPerformScope scope(FMemo, *this, true);
    // A linked step goes with the next older one; the modified marks just older than a step
    // belong to it.
    for (;;) {
      // For a paste over a selection, Items(0) is the linked paste and Items(1) the deletion: the
      // paste is undone, its link carries the loop on, and it stops after the deletion with FPos
      // 2.
      TUndo* step = Items(FPos);
      step->Undo();
      ++FPos;
      while (FPos < Count() && IsModifiedMark(Items(FPos))) Items(FPos++)->Undo();
      if (!step->FLinkedUndo || FPos >= Count()) break;
    }
  }
  // Called after the scope has closed, when OnChange and auto-indent are back in place.
  if (FMemo) FMemo->LinesChanged();
  Notify();
}

void TAdvUndoList::Redo() {
  if (FPos <= 0) return;
  for (auto& step : FSteps) step->Memo = FMemo;
  {
    TPerformScope scope(FMemo, *this, false);
    while (FPos > 0) {
      TUndo* step = Items(--FPos);
      step->Redo();
      if (IsModifiedMark(step)) continue;  // the edit the mark belongs to comes next
      // The link flag sits on the newer step, so redo has to look ahead past the marks to see
      // whether that step is tied to the one just done. With FPos 2 in the paste case, the
      // deletion is redone first, then the linked paste.
      int next = FPos - 1;
      while (next >= 0 && IsModifiedMark(Items(next))) --next;
      if (next < 0 || !Items(next)->FLinkedUndo) break;
    }
  }
  Notify();
  if (FMemo) FMemo->LinesChanged();
}

}  // namespace orv
