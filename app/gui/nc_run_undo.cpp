#include "app/gui/nc_run_undo.h"

#include "source/memo/memo_core.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_undo.h"

#include <algorithm>

namespace orv {

namespace {

QStringList AllLines(const TScrMemoStrings& Lines) {
  QStringList lines;
  lines.reserve(Lines.Count());
  for (int i = 0; i < Lines.Count(); ++i) lines << Lines.Strings(i);
  return lines;
}

// Lines First ... of the text, before and after the run; the lines around them are the same.
class TNCRunUndo : public TUndo {
public:
  TNCRunUndo(int First, QStringList Before, QStringList After)
      : TUndo(0, First, 0, First, String()),
        FFirst(First),
        FBefore(std::move(Before)),
        FAfter(std::move(After)) {}

  void PerformUndo() override { Replace(FAfter.size(), FBefore); }
  void PerformRedo() override { Replace(FBefore.size(), FAfter); }

private:
  // The Count lines at FFirst become Lines: changed in place as far as both go, then the rest
  // inserted or deleted.
  void Replace(qsizetype Count, const QStringList& Lines) {
    TScrMemoStrings& list = *Memo->Lines();
    Memo->ClearSelection();
    list.BeginUpdate();
    const qsizetype common = std::min(Count, Lines.size());
    for (qsizetype i = 0; i < common; ++i) list.SetStrings(FFirst + int(i), Lines[i]);
    for (qsizetype i = Count; i > common; --i) list.Delete(FFirst + int(common));
    for (qsizetype i = common; i < Lines.size(); ++i) list.Insert(FFirst + int(i), Lines[i]);
    list.EndUpdate();
  }

  int FFirst;
  QStringList FBefore;
  QStringList FAfter;
};

}  // namespace

TNCRunUndoRecorder::TNCRunUndoRecorder(TScrMemoCore& View)
    : FView(View), FBefore(AllLines(*View.Lines())) {}

bool TNCRunUndoRecorder::Finish() {
  const TScrMemoStrings& lines = *FView.Lines();
  const qsizetype after = lines.Count();
  const qsizetype before = FBefore.size();
  qsizetype head = 0;
  while (head < before && head < after && lines.Strings(int(head)) == FBefore[head]) ++head;
  if (head == before && head == after) return false;
  qsizetype tail = 0;
  while (tail < before - head && tail < after - head &&
         lines.Strings(int(after - 1 - tail)) == FBefore[before - 1 - tail])
    ++tail;
  QStringList changed;
  changed.reserve(after - head - tail);
  for (qsizetype i = head; i < after - tail; ++i) changed << lines.Strings(int(i));
  FView.AddUndoStep(new TNCRunUndo(int(head), FBefore.mid(head, before - head - tail),
                                   std::move(changed)));
  FBefore.clear();
  return true;
}

}  // namespace orv
