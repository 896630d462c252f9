/*
 * Lets tests drive the editor core without a window. The fixture holds a core that counts its
 * notifications and a clipboard buffer, which SetUp connects before the test body runs. Its
 * helpers turn lists of lines, caret places and typed text into calls on the core, and the outcome
 * is read back as lines or as counters.
 */
#pragma once
// A headless editor core with a text given as lines, and readers of its state.

#include "source/memo/memo_clipboard.h"
#include "source/memo/memo_core.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_undo.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>

namespace orv {

namespace memotest {

inline QStringList LinesOf(const TScrMemoStrings* L) {
  QStringList out;
  for (int i = 0; i < L->Count(); ++i) out << L->Strings(i);
  return out;
}

// A core counting its notifications.
class TCountingMemo : public TScrMemoCore {
public:
  int Changes = 0, SelectionChanges = 0, UndoChanges = 0, EditsDone = 0;
  bool Editable = true;
  bool CanEdit() override { return Editable; }
  void DoEditDone() override { ++EditsDone; }
  void DoSelectionChange() override {
    // Counts first, then runs the inherited handler, so the core still reacts as it would
    // uncounted.
    ++SelectionChanges;
    TScrMemoCore::DoSelectionChange();
  }
  void NotifyUndoChange() override {
    ++UndoChanges;
    TScrMemoCore::NotifyUndoChange();
  }
  TCountingMemo() { OnChange = Bind<&TCountingMemo::Changed>(this); }
  void Changed(TObject*) { ++Changes; }
};

// Collects what OnTextFound reports, as "column,line".
struct TFoundTexts : TObject {
  QStringList Found;
  void Hit(TObject*, int X, int Y) { Found << QString("%1,%2").arg(X).arg(Y); }
};

class MemoTest : public ::testing::Test {
protected:
  TCountingMemo M;
  TMemoClipboardBuffer Clip;
  void SetUp() override {
    M.SetClipboard(&Clip);
    M.AutoExpand = false;
  }
  void SetText(const QStringList& Lines) {
    TStringList list;
    for (const QString& s : Lines) list.Add(s);
    M.SetLines(&list);
    // Cleared after the lines are set, so that no undo in a test reaches back behind its starting
    // text.
    M.ClearUndoList();
    M.SetCursor(0, 0);
  }
  QStringList Text() const { return LinesOf(M.Lines()); }
  void Caret(int X, int Y) {
    M.SetCurY(Y);
    M.SetCurX(X);
    M.ClearSelection();
  }
  void Type(const QString& S) {
    for (QChar c : S) M.KeyPress(c);
  }
};

}  // namespace memotest
}  // namespace orv
