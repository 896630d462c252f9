// Soft word wrap: pieces at the wrap width and break characters, continuation lines without
// line breaks, properties kept, and rewrapping only the edited line.

#include "tests/memo/memo_test_support.h"

namespace orv {
namespace {

using namespace memotest;

using MemoWrap = MemoTest;

TEST_F(MemoWrap, PiecesAtTheMarginAndBreakCharacters) {
  struct Case { const char* Name; QString Line; int Margin; QStringList Expected; };
  // A piece keeps the break character that ends it. In the address case the slash after "ab" ends
  // the piece at 14 characters, since going on to the next slash would take 17 and the margin is
  // 16.
  const Case cases[] = {
      {"no break characters: cut hard", QString(25, 'a'), 10,
       {QString(10, 'a'), QString(10, 'a'), QString(5, 'a')}},
      {"blank ends a piece", "abc def ghi jkl", 8, {"abc def ", "ghi jkl"}},
      {"the slash after a colon is no break", "see http://ab/cd/ef", 16,
       {"see http://ab/", "cd/ef"}},
      {"a piece up to the margin fits", "abcd http://x", 8, {"abcd ", "http://x"}},
      {"a long word after a blank", "ab " + QString(15, 'w'), 10,
       {"ab ", QString(10, 'w'), QString(5, 'w')}},
      {"operators break", "a+b*c-d", 4, {"a+b*", "c-d"}},
      {"short lines stay", "short", 10, {"short"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText({c.Line});
    M.RightMargin = c.Margin;
    M.SetWordWrap(wwRightMargin);
    EXPECT_EQ(Text(), c.Expected);
    // Starts at 1, because the first piece is the line itself and not a continuation.
    for (int y = 1; y < M.Lines()->Count(); ++y) EXPECT_TRUE(M.IsWrappedLine(y)) << y;
    EXPECT_EQ(M.WrappedText(), c.Line);
    M.SetWordWrap(wwNone);
    EXPECT_EQ(Text(), QStringList({c.Line}));
  }
}

TEST_F(MemoWrap, ContinuationsHaveNoLineBreakInOffsets) {
  SetText({QString(25, 'a'), "next"});
  M.RightMargin = 10;
  M.SetWordWrap(wwRightMargin);
  // 25 characters and one line break of two make 27. Counting a break for each of the two wraps
  // would give 31.
  EXPECT_EQ(M.TextFromPos(0, 3), 27);
  // The long line fills rows 0 to 2 and "next" is row 3; these calls convert between rows and
  // unwrapped lines in both directions.
  EXPECT_EQ(M.GetWrappedLineIndex(2), 0);
  EXPECT_EQ(M.GetWrappedLineIndex(3), 1);
  EXPECT_EQ(M.GetLineIndexWrapped(1), 3);
  EXPECT_EQ(M.GetLineIndexWrappedEnd(0), 2);
  EXPECT_EQ(M.GetWrappedLine(0), QString(25, 'a'));
}

TEST_F(MemoWrap, PropertiesAndCaretSurviveARewrap) {
  SetText({"x", QString(25, 'a'), "y"});
  M.SetBreakPoint(1, true);
  M.SetBreakPoint(2, true);
  Caret(0, 2);
  M.RightMargin = 10;
  M.SetWordWrap(wwRightMargin);
  EXPECT_TRUE(M.GetBreakPoint(1));
  // The long line now takes rows 1 to 3, so "y" moves from row 2 to row 4, and the caret goes with
  // it.
  EXPECT_TRUE(M.GetBreakPoint(4)) << "the line after moved down with its properties";
  EXPECT_EQ(M.CurY(), 4);
  M.RightMargin = 20;
  // Setting the same mode again applies the new margin. The pieces must be joined first: cutting
  // the old ones would keep 10, 10 and 5.
  M.SetWordWrap(wwRightMargin);
  EXPECT_EQ(Text(), QStringList({"x", QString(20, 'a'), QString(5, 'a'), "y"}))
      << "a width change rewraps what was wrapped";
  M.SetWordWrap(wwNone);
  EXPECT_EQ(Text(), QStringList({"x", QString(25, 'a'), "y"}));
  EXPECT_TRUE(M.GetBreakPoint(2));
}

TEST_F(MemoWrap, TypingRewrapsOnlyTheEditedLine) {
  QStringList lines;
  for (int i = 0; i < 50; ++i) lines << QString(8, 'a');
  SetText(lines);
  M.RightMargin = 10;
  M.SetWordWrap(wwRightMargin);
  // A line made too long elsewhere without an edit stays as it is until it is edited.
  M.Lines()->SetStrings(40, QString(12, 'z'));
  // Typing "bcd" makes 11 characters at a margin of 10, so 'd' goes to a new row and the caret
  // follows it to column 1.
  Caret(8, 10);
  Type("bcd");
  EXPECT_EQ(Text()[10], QString(8, 'a') + "bc");
  EXPECT_EQ(Text()[11], "d");
  EXPECT_TRUE(M.IsWrappedLine(11));
  EXPECT_EQ(M.CurY(), 11);
  EXPECT_EQ(M.CurX(), 1);
  // The overlong line was row 40 and is now 41, moved by the new row above it.
  EXPECT_EQ(Text()[41], QString(12, 'z')) << "the rest of the text is not rewrapped";
}

}  // namespace
}  // namespace orv
