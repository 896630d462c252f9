// Undo and redo: merged typing runs, linked steps, the limit, modified marks riding with their
// edit, a replayed editing session, and random edits checked against a plain list of strings.

#include "tests/memo/memo_test_support.h"

#include <random>

namespace orv {
namespace {

using namespace memotest;

using MemoUndo = MemoTest;

// Count() is the number of undo steps. The second half expects two and not three, so SetText has
// to start with an empty history; the step left from typing "abc" must be gone.
TEST_F(MemoUndo, TypedRunsMerge) {
  SetText({""});
  Type("abc");
  EXPECT_EQ(M.UndoList()->Count(), 1);
  M.Undo();
  EXPECT_EQ(Text(), QStringList({""}));
  M.Redo();
  EXPECT_EQ(Text(), QStringList({"abc"}));

  SetText({""});
  Type("ab");
  Caret(0, 0);
  Type("c");
  EXPECT_EQ(M.UndoList()->Count(), 2) << "a caret move starts a new step";
}

TEST_F(MemoUndo, EnterMergesUnlessLineByLine) {
  // The five keys make one step as a run, and three when UndoLineByLine lets the line break split
  // them. Undoing until nothing is left must reach the empty line either way.
  for (bool byLine : {false, true}) {
    SCOPED_TRACE(byLine ? "line by line" : "one run");
    SetText({""});
    M.UndoLineByLine = byLine;
    Type("ab\rcd");
    EXPECT_EQ(M.UndoList()->Count(), byLine ? 3 : 1);
    while (M.CanUndo()) M.Undo();
    EXPECT_EQ(Text(), QStringList({""}));
  }
}

TEST_F(MemoUndo, BackspacesMergeInReadingOrder) {
  SetText({"abcd"});
  Caret(4, 0);
  Type("\b\b");
  ASSERT_EQ(M.UndoList()->Count(), 1);
  // Backspace removes 'd' first and 'c' second, so each later character goes in front of the text
  // already held. Kept in the order of deletion, the step would read "dc" and undo would give
  // "abdc".
  EXPECT_EQ(M.UndoList()->Items(0)->UndoText(), "cd");
  M.Undo();
  EXPECT_EQ(Text(), QStringList({"abcd"}));
  // The caret returns to where it stood before the first backspace.
  EXPECT_EQ(M.CurX(), 4);

  SetText({"abcd"});
  // KeyDelete leaves the caret at column 1 and removes 'b', then 'c', so here the later character
  // belongs behind the earlier one.
  Caret(1, 0);
  M.KeyDelete();
  M.KeyDelete();
  ASSERT_EQ(M.UndoList()->Count(), 1);
  M.Undo();
  EXPECT_EQ(Text(), QStringList({"abcd"}));
}

TEST_F(MemoUndo, OverwriteIsExchangedBack) {
  SetText({"a"});
  M.SetOverwrite(true);
  // The step must hold both characters: undo puts the overwritten 'a' back instead of only
  // removing 'x', and redo exchanges them again.
  M.InsertChar('x');
  EXPECT_EQ(Text(), QStringList({"x"}));
  M.Undo();
  EXPECT_EQ(Text(), QStringList({"a"}));
  M.Redo();
  EXPECT_EQ(Text(), QStringList({"x"}));
}

TEST_F(MemoUndo, ANewChangeDropsTheRedoHistory) {
  SetText({""});
  Type("ab");
  // Without this move 'c' would join the run "ab", and the undo below would take back all three
  // characters.
  Caret(0, 0);
  Type("c");
  M.Undo();
  EXPECT_TRUE(M.CanRedo());
  Type("d");
  EXPECT_FALSE(M.CanRedo());
}

TEST_F(MemoUndo, TheLimitDropsTheOldest) {
  SetText({""});
  for (int i = 0; i < 101; ++i) {
    // Each key leaves the caret at column 1, so moving it back to 0 keeps the keys from merging.
    // That makes 101 steps, one more than the list keeps.
    Caret(0, 0);
    M.KeyPress('x');
  }
  EXPECT_EQ(M.UndoList()->Count(), 100);
  // Setting a limit on the list itself empties it, and 0 turns into 10. The editor's own
  // SetUndoLimit below instead brings its value into the range 1 to 100.
  M.UndoList()->SetLimit(0);
  EXPECT_EQ(M.UndoList()->Limit(), 10);
  EXPECT_EQ(M.UndoList()->Count(), 0);
  for (int value : {0, -5}) {
    M.SetUndoLimit(value);
    EXPECT_EQ(M.UndoLimit(), 1);
  }
  M.SetUndoLimit(250);
  EXPECT_EQ(M.UndoLimit(), 100);
}

TEST_F(MemoUndo, ModifiedMarksRideWithTheirEdit) {
  SetText({"abc", "def"});
  M.ShowModified = true;
  Caret(1, 1);
  Type("xy");
  EXPECT_EQ(M.GetModifiedStateInt(1), lmModified);
  // One entry is for the line's modified mark and one for the merged "xy". They are linked, so the
  // single Undo below takes back both.
  EXPECT_EQ(M.UndoList()->Count(), 2);
  M.Undo();
  EXPECT_EQ(M.GetModifiedStateInt(1), lmUnmodified);
  EXPECT_EQ(Text(), QStringList({"abc", "def"}));
  EXPECT_FALSE(M.Modified());
  M.Redo();
  EXPECT_EQ(M.GetModifiedStateInt(1), lmModified);
  EXPECT_EQ(Text(), QStringList({"abc", "dxyef"})) << "redoing the mark redoes its edit";
}

TEST_F(MemoUndo, ModifiedState) {
  SetText({"abc"});
  EXPECT_FALSE(M.Modified());
  Type("x");
  EXPECT_TRUE(M.Modified());
  M.SetModified(true);
  EXPECT_EQ(M.UndoList()->Count(), 1) << "True changes nothing";
  M.Undo();
  EXPECT_FALSE(M.Modified());
  M.Redo();
  // The redo just before leaves a step that could be undone. Declaring the text unmodified has to
  // drop that step and reset the line's mark.
  M.SetModified(false);
  EXPECT_FALSE(M.CanUndo());
  EXPECT_EQ(M.GetModifiedStateInt(0), lmUnmodified);
}

TEST_F(MemoUndo, InsertKeyStepKeepsTheCaret) {
  SetText({"abc"});
  Caret(2, 0);
  // Switching the insert mode is an undo step of its own although it changes no text, so undoing
  // it must not move the caret.
  M.ToggleOverwrite();
  EXPECT_TRUE(M.Overwrite());
  M.Undo();
  EXPECT_FALSE(M.Overwrite());
  EXPECT_EQ(M.CurX(), 2);
}

TEST_F(MemoUndo, UndoEventsAndUndoOnAnEmptyList) {
  SetText({"abc"});
  const int before = M.UndoChanges;
  // Both calls meet an empty history and must pass quietly; the typing after them still makes a
  // step.
  M.Undo();
  M.Redo();
  Type("x");
  EXPECT_GT(M.UndoChanges, before);
  EXPECT_TRUE(M.CanUndo());
}

// Type, Enter, paste over a selection, block indent: every intermediate text comes back on
// undo, and again on redo.
TEST_F(MemoUndo, ReplayedSessionGivesBackEveryText) {
  SetText({"program p;", "begin", "end."});
  // Needed for the one-to-one match between actions and undo steps: as one run, the typing, the
  // Enter and the next typing could merge, and the loops below would be out of step.
  M.UndoLineByLine = true;
  // texts[0] is the start and texts[i] the text after action i, so six actions leave seven
  // entries.
  std::vector<QStringList> texts{Text()};
  auto step = [&](auto action) {
    action();
    texts.push_back(Text());
  };
  step([&] { Caret(5, 1); Type(" x := 1;"); });
  step([&] { Type("\r"); });
  step([&] { Type("  y"); });
  step([&] {
    // Selects "program". The paste turns "program p;" into "unit" and "u p;", with the rest of the
    // line behind the last pasted row.
    M.SelectRange(0, 0, 7, 0);
    Clip.SetText("unit\r\nu");
    M.PasteFromClipBoard();
  });
  // Indents rows 1 to 3 by two blanks; row 3 already starts with two and ends up with four.
  step([&] { M.BlockIndent(1, 3, 2, true); });
  step([&] { Caret(0, 0); M.KeyDelete(); });
  ASSERT_EQ(Text(), QStringList({"nit", "  u p;", "  begin x := 1;", "    y", "end."}));
  // Stops at 1, so the unsigned i - 1 never goes below 0. The first Undo, at i = 6, must give
  // texts[5].
  for (size_t i = texts.size() - 1; i > 0; --i) {
    M.Undo();
    EXPECT_EQ(Text(), texts[i - 1]) << "after undoing step " << i;
  }
  EXPECT_FALSE(M.CanUndo());
  for (size_t i = 1; i < texts.size(); ++i) {
    M.Redo();
    EXPECT_EQ(Text(), texts[i]) << "after redoing step " << i;
  }
  EXPECT_FALSE(M.CanRedo());
}

// Random edits applied to the core and to a plain list of strings agree after every step;
// undoing them all gives back the start, redoing them all the end.
TEST_F(MemoUndo, RandomEditsAgreeWithAPlainListAndUndoToTheStart) {
  // The seed is fixed and the numbers are taken with % and not through a distribution, so a
  // failing round and operation come back on the next run.
  std::mt19937 rng(20261212);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    QStringList plain{"alpha beta", "  gamma", "", "delta  "};
    SetText(plain);
    // The plain list adds no indent on Enter, so the editor must not add one either.
    M.AutoIndent = false;
    M.UndoLineByLine = rng() % 2;
    M.ShowModified = rng() % 2;
    const QStringList start = plain;
    // Column x may equal the line length, which is the place behind the last character. The list
    // must keep at least one line, or the first % would divide by zero.
    auto pick = [&](int& x, int& y) {
      y = int(rng() % plain.size());
      x = int(rng() % (plain[y].size() + 1));
    };
    for (int op = 0; op < 40; ++op) {
      int x, y;
      pick(x, y);
      Caret(x, y);
      switch (rng() % 8) {
        case 0: case 1: {
          const QChar c = QChar(u"ab x;"[rng() % 5]);
          M.KeyPress(c);
          plain[y].insert(x, c);
          break;
        }
        case 2: {
          M.KeyPress('\r');
          // Enter drops trailing blanks from the part that moves down, but not from the part that
          // stays. Enter at column 2 of "delta  " gives "de" and "lta".
          QString rest = plain[y].mid(x);
          while (!rest.isEmpty() && rest.back() <= ' ') rest.chop(1);
          plain[y] = plain[y].left(x);
          plain.insert(y + 1, rest);
          break;
        }
        case 3:
          M.KeyPress('\b');
          // At column 0 the line joins the one above; at the very start of the text nothing
          // happens.
          if (x > 0) plain[y].remove(x - 1, 1);
          else if (y > 0) plain[y - 1] += plain.takeAt(y);
          break;
        case 4:
          M.KeyDelete();
          // At the end of a line the next one is pulled up; at the end of the last line nothing
          // happens.
          if (x < plain[y].size()) plain[y].remove(x, 1);
          else if (y + 1 < plain.size()) plain[y] += plain.takeAt(y + 1);
          break;
        case 5: {
          int x1, y1;
          // The second position may lie before the first, so the plain list needs them ordered
          // before it cuts.
          pick(x1, y1);
          M.SelectRange(x, y, x1, y1);
          const QString text = QStringList{"", "Q", "1\r\n2", "\n"}[int(rng() % 4)];
          Clip.SetText(text);
          M.PasteFromClipBoard();
          int sx = x, sy = y, ex = x1, ey = y1;
          OrderPositions(sx, sy, ex, ey);
          // An empty clipboard leaves a selection standing. Without a selection the code runs on
          // and joins the two halves of the line unchanged.
          if (text.isEmpty() && !(sx == ex && sy == ey)) break;  // nothing to paste
          QString merged = plain[sy].left(sx);
          const QString tail = plain[ey].mid(ex);
          // Removes at sy each time, because the following rows move up.
          for (int k = sy; k <= ey; ++k) plain.removeAt(sy);
          // The split gives at least one row. For "Q" first and last are the same row, which gets
          // both the head and the tail; "\n" gives two empty rows and so splits the line.
          QStringList rows = QString(text).replace("\r\n", "\n").split('\n');
          rows.first().prepend(merged);
          rows.last().append(tail);
          for (int k = 0; k < rows.size(); ++k) plain.insert(sy + k, rows[k]);
          break;
        }
        case 6:
          M.DeleteLine();
          // The text keeps one line: deleting the last one left only empties it.
          if (plain.size() == 1) plain[0].clear();
          else plain.removeAt(y);
          break;
        case 7: {
          const int to = int(rng() % plain.size());
          M.BlockIndent(y, to, 2, true);
          // The range may be given in either direction, and empty lines are indented too.
          for (int k = std::min(y, to); k <= std::max(y, to); ++k) plain[k].prepend("  ");
          break;
        }
      }
      ASSERT_EQ(Text(), plain) << "after operation " << op;
    }
    // Some edits merge and some change nothing, so the number of steps is unknown and both loops
    // run until the history reports its end.
    const QStringList end = plain;
    while (M.CanUndo()) M.Undo();
    ASSERT_EQ(Text(), start);
    while (M.CanRedo()) M.Redo();
    ASSERT_EQ(Text(), end);
  }
}

}  // namespace
}  // namespace orv
