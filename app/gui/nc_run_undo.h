#pragma once
// A run of a script over the NC text is one undo step of the NC view, whatever its scripts did
// line by line (they edit the lines directly, recording nothing): the text is taken before the
// run, and when the run (finished, stopped or failed) left it changed, one step holds the lines
// that differ, before and after, each line as its file keeps it. Ctrl+Z then gives the text
// back as it was before the run, to the byte.

#include "source/memo/memo_strings.h"

#include <QList>

#include <optional>

namespace orv {

class TScrMemoCore;

using TNCLineStates = QList<TScrMemoStrings::TLineState>;

class TNCRunUndoRecorder {
public:
  // Takes the text of View as it is before the run.
  explicit TNCRunUndoRecorder(TScrMemoCore& View);
  TNCRunUndoRecorder(const TNCRunUndoRecorder&) = delete;
  TNCRunUndoRecorder& operator=(const TNCRunUndoRecorder&) = delete;

  // Adds the step when the text changed since; true when it did.
  bool Finish();
  // The text differs from the one taken, or from the one saved since (before Finish).
  bool TextChanged() const;
  // The text as it is now was saved: it is no change until the run edits it again.
  void MarkSaved();

private:
  TScrMemoCore& FView;
  TNCLineStates FBefore;
  std::optional<TNCLineStates> FSaved;
};

}  // namespace orv
