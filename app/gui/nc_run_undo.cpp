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

// Lines First ... of the text, before and after the run; the lines around them are the same.
class TNCRunUndo : public TUndo {
public:
  TNCRunUndo(int First, TNCLineStates Before, TNCLineStates After)
      : TUndo(0, First, 0, First, String()),
        FFirst(First),
        FBefore(std::move(Before)),
        FAfter(std::move(After)) {}

  void PerformUndo() override { Replace(FAfter.size(), FBefore); }
  void PerformRedo() override { Replace(FBefore.size(), FAfter); }

private:
  // The Count lines at FFirst become Lines, each exactly as it was (tabs, bytes, line break):
  // changed in place as far as both go, then the rest inserted or deleted.
  void Replace(qsizetype Count, const TNCLineStates& Lines) {
    TScrMemoStrings& list = *Memo->Lines();
    Memo->ClearSelection();
    list.BeginUpdate();
    const qsizetype common = std::min(Count, Lines.size());
    for (qsizetype i = 0; i < common; ++i) list.SetLineState(FFirst + int(i), Lines[i]);
    for (qsizetype i = Count; i > common; --i) list.Delete(FFirst + int(common));
    for (qsizetype i = common; i < Lines.size(); ++i)
      list.InsertLineState(FFirst + int(i), Lines[i]);
    list.EndUpdate();
  }

  int FFirst;
  TNCLineStates FBefore;
  TNCLineStates FAfter;
};

}  // namespace

TNCRunUndoRecorder::TNCRunUndoRecorder(TScrMemoCore& View)
    : FView(View), FBefore(AllLines(*View.Lines())) {}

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
  TNCLineStates changed;
  changed.reserve(after - head - tail);
  for (qsizetype i = head; i < after - tail; ++i) changed << lines.LineState(int(i));
  // The lines before the run are cut to the changed ones where they lie: a run over a million
  // lines makes no second list of them.
  FBefore.remove(before - tail, tail);
  FBefore.remove(0, head);
  FView.AddUndoStep(new TNCRunUndo(int(head), std::exchange(FBefore, {}), std::move(changed)));
  return true;
}

}  // namespace orv
