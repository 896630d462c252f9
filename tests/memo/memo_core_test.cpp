// The editor core's caret rules, selection model, selected text, replacing and deleting the
// selection, and the clipboard commands.

#include "tests/memo/memo_test_support.h"

namespace orv {
namespace {

using namespace memotest;

using MemoCaret = MemoTest;

// Loads a few lines into the fixture's memo, places the caret or selects a range, runs a command
// and reads back the text, caret, selection or undo list. Caret columns and lines count from 0
// with the column given first, and a line break counts as two characters in offsets and selected
// text. Undo and Redo show whether an edit was recorded as one step. The three fixture aliases
// only group the tests by name.
TEST_F(MemoCaret, ColumnPastTheEnd) {
  SetText({"abc"});
  M.SetCurX(10);
  EXPECT_EQ(M.CurX(), 3) << "without AutoExpand the column is cut to the line";
  M.AutoExpand = true;
  M.SetCurX(10);
  EXPECT_EQ(M.CurX(), 10);
  EXPECT_EQ(Text(), QStringList({"abc       "})) << "AutoExpand pads the line";
}

// Moving to another line does the trimming. It is an undo step of its own, so Undo brings back the
// seven blanks that AutoExpand had added to "abc".
TEST_F(MemoCaret, LeavingAPaddedLineTrimsItUndoably) {
  SetText({"abc", "x"});
  M.AutoExpand = true;
  M.TrimTrailingSpaces = true;
  M.SetCurX(10);
  M.SetCurY(1);
  EXPECT_EQ(Text(), QStringList({"abc", "x"}));
  ASSERT_TRUE(M.CanUndo());
  M.Undo();
  EXPECT_EQ(Text()[0], "abc       ");
}

TEST_F(MemoCaret, NegativeColumnGoesToTheEndOfThePreviousLine) {
  SetText({"0", "11", "222", "3333", "44444", "555555"});
  Caret(2, 5);
  M.SetCurX(-1);
  EXPECT_EQ(M.CurY(), 4);
  EXPECT_EQ(M.CurX(), 5);
  Caret(2, 0);
  M.SetCurX(-1);
  EXPECT_EQ(M.CurY(), 0);
  EXPECT_EQ(M.CurX(), 0);
}

TEST_F(MemoCaret, LineIsClampedAndAnEmptyTextGetsOneLineQuietly) {
  SetText(QStringList(10, "x"));
  M.SetCurY(1000);
  EXPECT_EQ(M.CurY(), 9);
  M.Lines()->Clear();
  // Read after Clear, so only SetCurY, which has to add a line to the empty list, could alter the
  // count.
  const int changes = M.Changes;
  M.SetCurY(3);
  EXPECT_EQ(M.Lines()->Count(), 1);
  EXPECT_EQ(M.CurY(), 0);
  EXPECT_EQ(M.Changes, changes);
}

TEST_F(MemoCaret, SetCursorLeavesTheEmptySelectionAtTheStart) {
  SetText({"aaaaaaa", "b", "c", "ddddddd"});
  M.SelectRange(1, 1, 2, 2);
  M.SetCursor(5, 3);
  EXPECT_EQ(M.CurX(), 5);
  EXPECT_EQ(M.CurY(), 3);
  EXPECT_FALSE(M.HasSelection());
  EXPECT_EQ(M.SelStartX(), 0);
  EXPECT_EQ(M.SelStartY(), 0);
}

TEST_F(MemoCaret, OffsetsAndEmptiness) {
  SetText({"ab", "cde"});
  // "ab" and its line break take 4 characters, and column 1 of the next line makes 5.
  EXPECT_EQ(M.TextFromPos(1, 1), 5);
  int x, y;
  M.PosFromText(5, x, y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  EXPECT_FALSE(M.IsEmpty());
  SetText({""});
  EXPECT_TRUE(M.IsEmpty());
  SetText({" "});
  EXPECT_FALSE(M.IsEmpty());
}

using MemoSelection = MemoTest;

TEST_F(MemoSelection, BackwardsIsTheSameAsForwards) {
  for (bool backwards : {false, true}) {
    SCOPED_TRACE(backwards ? "backwards" : "forwards");
    SetText({"abcd", "efgh", "ijkl"});
    if (backwards) M.SelectRange(1, 2, 2, 0);
    else M.SelectRange(2, 0, 1, 2);
    EXPECT_EQ(M.Selection(), "cd\r\nefgh\r\ni");
    EXPECT_EQ(M.SelStart(), 2);
    // The length is 2 for "cd", 4 for "efgh", 1 for "i" and 2 for each of the two breaks.
    EXPECT_EQ(M.SelLength(), 11);
    EXPECT_TRUE(M.DeleteSelection());
    EXPECT_EQ(Text(), QStringList({"abjkl"}));
    EXPECT_EQ(M.CurX(), 2);
    EXPECT_EQ(M.CurY(), 0);
  }
}

TEST_F(MemoSelection, SelStartAndLengthInCharacters) {
  SetText({"abcd", "efgh"});
  M.SetSelStart(3);
  M.SetSelLength(4);
  EXPECT_EQ(M.Selection(), "d\r\ne");
  // Offset 6 is the start of the second line: four characters and a two-character break come
  // before it.
  M.SetSelStart(6);
  EXPECT_EQ(M.Selection(), "efgh") << "moving the start keeps the length";
  M.SelectAll();
  EXPECT_EQ(M.SelLength(), 10);
  EXPECT_EQ(M.CurX(), 0) << "SelectAll moves no caret";
}

TEST_F(MemoSelection, BlockRowsArePaddedAndEndWithALineBreak) {
  SetText({"abc", "defghij"});
  M.SetSelectionMode(smBlock);
  // Columns 2 to 6 make each row four wide. "abc" has only its c there and gets three blanks,
  // while "defghij" gives "fghi".
  M.SetBlockSelection({2, 0, 6, 1});
  EXPECT_EQ(M.Selection(), "c   \r\nfghi\r\n");
  M.SelectRange(2, 0, 6, 1);
  EXPECT_TRUE(M.DeleteSelection());
  EXPECT_EQ(Text(), QStringList({"ab", "dej"}));
  EXPECT_FALSE(M.CanUndo()) << "block deletions record no undo step";
}

// Each row goes in at the caret's column, one line lower than the row before. "XY" and the closing
// "3" have no break after them and are dropped.
TEST_F(MemoSelection, BlockPasteInsertsOnlyRowsEndedByABreak) {
  SetText({"abc", "def"});
  M.SetSelectionMode(smBlock);
  Caret(1, 0);
  M.SetSelection("XY");
  EXPECT_EQ(Text(), QStringList({"abc", "def"}));
  M.SetSelection("1\r\n2\r\n3");
  EXPECT_EQ(Text(), QStringList({"a1bc", "d2ef"}));
}

TEST_F(MemoSelection, DeletionRecordsTheRemovedTextWithItsFinalBreak) {
  SetText({"abcd", "efgh", "ijkl"});
  M.SelectRange(2, 0, 0, 2);
  M.DeleteSelection();
  EXPECT_EQ(Text(), QStringList({"abijkl"}));
  ASSERT_EQ(M.UndoList()->Count(), 1);
  EXPECT_EQ(M.UndoList()->Items(0)->UndoText(), "cd\r\nefgh\r\n");
  M.Undo();
  EXPECT_EQ(Text(), QStringList({"abcd", "efgh", "ijkl"}));
  EXPECT_EQ(M.Selection(), "cd\r\nefgh\r\n") << "undo selects the range again";
}

TEST_F(MemoSelection, DeletionIsRefusedWhenReadOnlyOrNotEditable) {
  SetText({"abcd"});
  M.SelectRange(0, 0, 2, 0);
  M.SetReadOnly(true);
  EXPECT_FALSE(M.DeleteSelectionEx(true));
  M.SetReadOnly(false);
  M.Editable = false;
  EXPECT_FALSE(M.DeleteSelectionEx(true));
  EXPECT_EQ(Text(), QStringList({"abcd"}));
}

// The caret ends behind the inserted text. After a break its column is the length of the last row,
// so "1\n2" gives 1; without one it is added to the insertion column, so "12" at column 2 gives 4.
TEST_F(MemoSelection, ReplacingSplitsAtEveryKindOfLineBreak) {
  struct Case { const char* Name; QString Value; QStringList Expected; int X, Y; };
  const Case cases[] = {
      {"lone LF", "1\n2", {"ab1", "2cd"}, 1, 1},
      {"lone CR", "1\r2", {"ab1", "2cd"}, 1, 1},
      {"CR LF", "1\r\n2", {"ab1", "2cd"}, 1, 1},
      {"final break", "1\r\n", {"ab1", "cd"}, 0, 1},
      {"no break", "12", {"ab12cd"}, 4, 0},
      {"three rows", "1\n2\n3", {"ab1", "2", "3cd"}, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText({"abXXcd"});
    M.SelectRange(2, 0, 4, 0);
    M.SetSelection(c.Value);
    EXPECT_EQ(Text(), c.Expected);
    EXPECT_EQ(M.CurX(), c.X);
    EXPECT_EQ(M.CurY(), c.Y);
    EXPECT_FALSE(M.HasSelection());
    M.Undo();
    EXPECT_EQ(Text(), QStringList({"abXXcd"})) << "paste and deletion are undone together";
    M.Redo();
    EXPECT_EQ(Text(), c.Expected);
  }
}

TEST_F(MemoSelection, InsertTextAtXYKeepsTheSelectionFields) {
  SetText({"abcd", "efgh"});
  M.SelectRange(1, 1, 3, 1);
  M.InsertTextAtXY("Z", 2, 0);
  EXPECT_EQ(Text(), QStringList({"abZcd", "efgh"}));
  EXPECT_EQ(M.SelStartX(), 1);
  EXPECT_EQ(M.SelEndX(), 3);
  EXPECT_EQ(M.CurX(), 3);
}

TEST_F(MemoSelection, DeleteTextAtXY) {
  SetText({"abcdef"});
  // Asks for 10 characters where only 4 are left; the deletion stops at the end of the text.
  M.DeleteTextAtXY(2, 0, 10);
  EXPECT_EQ(Text(), QStringList({"ab"}));
  M.Undo();
  EXPECT_EQ(Text(), QStringList({"abcdef"}));
}

using MemoClipboard = MemoTest;

TEST_F(MemoClipboard, CopyCutAndPaste) {
  SetText({"abcdef"});
  M.SelectRange(1, 0, 4, 0);
  M.CopyToClipBoard();
  EXPECT_EQ(Clip.GetText(), "bcd");
  EXPECT_EQ(Text(), QStringList({"abcdef"}));
  // Copying left the range selected, so the cut acts on the same "bcd".
  M.CutToClipBoard();
  EXPECT_EQ(Text(), QStringList({"aef"}));
  Caret(3, 0);
  M.PasteFromClipBoard();
  EXPECT_EQ(Text(), QStringList({"aefbcd"}));
  EXPECT_EQ(M.CurX(), 6);
  EXPECT_EQ(M.GetModifiedStateInt(0), lmModified);
}

TEST_F(MemoClipboard, PasteGoesToTheCaretAndInsertTextToTheSelection) {
  SetText({"abc", "def", "ghi", "jklmnop"});
  Clip.SetText("X");
  M.SetCursor(5, 3);
  M.PasteFromClipBoard();
  EXPECT_EQ(Text()[3], "jklmnXop");
  M.SetCursor(5, 3);
  M.InsertText("Y");
  EXPECT_EQ(Text()[0], "Yabc");
}

TEST_F(MemoClipboard, PasteEndingWithABreakLeavesTheCaretAtTheNextLineStart) {
  SetText({"abc"});
  Clip.SetText("x\r\ny\r\n");
  Caret(1, 0);
  M.PasteFromClipBoard();
  EXPECT_EQ(Text(), QStringList({"ax", "y", "bc"}));
  EXPECT_EQ(M.CurX(), 0);
  EXPECT_EQ(M.CurY(), 2);
}

TEST_F(MemoClipboard, NothingHappensWithoutTextOrWhenReadOnly) {
  SetText({"abc"});
  M.PasteFromClipBoard();
  EXPECT_EQ(Text(), QStringList({"abc"}));
  Clip.SetText("x");
  M.SetReadOnly(true);
  M.PasteFromClipBoard();
  M.SelectRange(0, 0, 1, 0);
  // A refused cut must not copy either, or the clipboard would hold "a" instead of "x".
  M.CutToClipBoard();
  EXPECT_EQ(Text(), QStringList({"abc"}));
  EXPECT_EQ(Clip.GetText(), "x");
}

}  // namespace
}  // namespace orv
