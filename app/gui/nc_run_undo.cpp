#include "app/gui/nc_run_undo.h"

#include "source/memo/memo_core.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_undo.h"

#include <algorithm>

#include <utility>

namespace orv {

namespace {

TNCLineStates AllLines(const TScrMemoStrings& Lines) {
  TNCLineStates lines;
  lines.reserve(Lines.Count());
  for (int i = 0; i < Lines.Count(); ++i) lines << Lines.LineState(i);
  return lines;
}

// Lines First ... of the text as they were before the run, where the run left Count others:
// the lines around them are the same. Only the lines that are not in the text are held, half
// of what keeping both would cost: an undo or redo swaps them with the text's, which at that
// moment are the other side (a step is undone and redone only in its place on the stack).
class TNCRunUndo : public TUndo {
public:
  TNCRunUndo(int First, TNCLineStates Before, qsizetype Count)
      : TUndo(0, First, 0, First, String()),
        FFirst(First),
        FOther(std::move(Before)),
        FCount(Count) {}

  void PerformUndo() override { Swap(); }
  void PerformRedo() override { Swap(); }

private:
  // The FCount lines at FFirst and FOther change places, each line exactly as it was (tabs,
  // bytes, line break): changed in place as far as both go, then the rest inserted or deleted.
  void Swap() {
    TScrMemoStrings& list = *Memo->Lines();
    TNCLineStates shown;
    shown.reserve(FCount);
    for (qsizetype i = 0; i < FCount; ++i) shown << list.LineState(FFirst + int(i));
    Memo->ClearSelection();
    list.BeginUpdate();
    const qsizetype common = std::min(FCount, FOther.size());
    for (qsizetype i = 0; i < common; ++i) list.SetLineState(FFirst + int(i), FOther[i]);
    for (qsizetype i = FCount; i > common; --i) list.Delete(FFirst + int(common));
    for (qsizetype i = common; i < FOther.size(); ++i)
      list.InsertLineState(FFirst + int(i), FOther[i]);
    list.EndUpdate();
    FCount = FOther.size();
    FOther = std::move(shown);
  }

  int FFirst;
  TNCLineStates FOther;
  qsizetype FCount;
};

}  // namespace

TNCRunUndoRecorder::TNCRunUndoRecorder(TScrMemoCore& View)
    : FView(View), FBefore(AllLines(*View.Lines())) {}

bool TNCRunUndoRecorder::TextChanged() const {
  const TScrMemoStrings& lines = *FView.Lines();
  const TNCLineStates& last = FSaved ? *FSaved : FBefore;
  if (lines.Count() != last.size()) return true;
  for (int i = 0; i < lines.Count(); ++i)
    if (!(lines.LineState(i) == last[i])) return true;
  return false;
}

void TNCRunUndoRecorder::MarkSaved() { FSaved = AllLines(*FView.Lines()); }

bool TNCRunUndoRecorder::Finish() {
  const TScrMemoStrings& lines = *FView.Lines();
  const qsizetype after = lines.Count();
  const qsizetype before = FBefore.size();
  qsizetype head = 0;
  while (head < before && head < after && lines.LineState(int(head)) == FBefore[head]) ++head;
  if (head == before && head == after) return false;
  qsizetype tail = 0;
  while (tail < before - head && tail < after - head &&
         lines.LineState(int(after - 1 - tail)) == FBefore[before - 1 - tail])
    ++tail;
  // The lines before the run are cut to the changed ones where they lie: a run over a million
  // lines makes no second list of them.
  FBefore.remove(before - tail, tail);
  FBefore.remove(0, head);
  FSaved.reset();
  FView.AddUndoStep(new TNCRunUndo(int(head), std::exchange(FBefore, {}), after - head - tail));
  return true;
}

}  // namespace orv
