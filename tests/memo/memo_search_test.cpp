// Search and replace: the two option sets, whole words, direction, counting, positions without
// moving the caret, and replace loops that wrap around and undo as one step.

#include "tests/memo/memo_test_support.h"

namespace orv {
namespace {

using namespace memotest;

using MemoSearch = MemoTest;

TEST_F(MemoSearch, WholeWordWithBothOptionSets) {
  // The first ab is followed by an underscore, which counts as a word character, so the whole word
  // is the one at 4.
  SetText({"ab_ ab"});
  EXPECT_EQ(M.FindText("ab", TFindOptions{frDown, frWholeWord}), 4);
  EXPECT_EQ(M.CurX(), 4);
  EXPECT_EQ(M.Selection(), "ab");
  Caret(0, 0);
  // The two option sets are not interchangeable: from the same caret, TFindOptionsEx reports no
  // match where TFindOptions finds 4.
  EXPECT_EQ(M.FindText("ab", TFindOptionsEx{freDown | freWholeWord}), -1);
}

TEST_F(MemoSearch, AccentedNeighbours) {
  SetText({QString(QChar(0xE9)) + "ab"});
  EXPECT_EQ(M.FindText("ab", TFindOptions{frDown, frWholeWord}), -1) << "é is a word character";
  SetText({QString(QChar(0xC9)) + "ab"});
  EXPECT_EQ(M.FindText("ab", TFindOptions{frDown, frWholeWord}), 1) << "É is not";
}

TEST_F(MemoSearch, UpwardsFindsTheLastBeforeTheCaret) {
  SetText({"x x x x x x"});
  // The caret stands on the last x, at 10. Without frDown the search runs upwards and the match
  // must begin before the caret, which gives 8.
  Caret(10, 0);
  EXPECT_EQ(M.FindText("x", TFindOptions{}), 8);
  EXPECT_EQ(M.CurX(), 8);
}

TEST_F(MemoSearch, CaseAndLinesBelow) {
  SetText({"abc", "xABCx", "abc"});
  Caret(0, 1);
  EXPECT_EQ(M.FindText("abc", TFindOptions{frDown, frMatchCase}), 12);
  EXPECT_EQ(M.CurY(), 2);
  Caret(0, 1);
  EXPECT_EQ(M.FindText("abc", TFindOptions{frDown}), 6);
}

TEST_F(MemoSearch, Counting) {
  SetText({"a a a"});
  TFoundTexts found;
  EXPECT_EQ(M.FindTextCount("a", TFindOptionsEx{freDown}), -1) << "no handler";
  M.OnTextFound = Bind<&TFoundTexts::Hit>(&found);
  Caret(0, 0);
  EXPECT_EQ(M.FindTextCount("a", TFindOptions{frDown}), 3);
  // The handler receives column and line counted from 1, unlike CurX and CurY, which count from 0.
  EXPECT_EQ(found.Found, QStringList({"1,1", "3,1", "5,1"}));
  Caret(0, 0);
  // The extended options report 1 for the line in which the plain ones count 3.
  EXPECT_EQ(M.FindTextCount("a", TFindOptionsEx{freDown}), 1);
}

TEST_F(MemoSearch, WhereAFailedSearchLeavesTheSelection) {
  SetText({"abc def"});
  M.SelectRange(1, 0, 3, 0);
  EXPECT_EQ(M.FindText("zz", TFindOptions{frDown}), -1);
  EXPECT_EQ(M.SelStartX(), 0);
  EXPECT_EQ(M.SelEndX(), 0);
  // Selected again because the failed search above has already cleared the selection to column 0.
  M.SelectRange(1, 0, 3, 0);
  EXPECT_EQ(M.FindText("zz", TFindOptionsEx{freDown}), -1);
  EXPECT_EQ(M.SelStartX(), 3) << "a one-line selection collapsed to its end";
  EXPECT_EQ(M.SelEndX(), 3);
}

TEST_F(MemoSearch, WithinTheSelection) {
  SetText({"x", "x", "x", "x"});
  M.SelectRange(0, 1, 1, 2);
  EXPECT_EQ(M.FindText("x", TFindOptionsEx{freSelection}), 3);
  EXPECT_EQ(M.CurY(), 1);
}

TEST_F(MemoSearch, PositionWithoutMovingTheCaret) {
  SetText({"ab cab ab  "});
  Caret(1, 0);
  // The candidate at 4 belongs to cab. The search ends there although a whole word follows at 7.
  EXPECT_EQ(M.FindTextPos("ab", TFindOptions{frDown, frWholeWord}), -1)
      << "the first candidate after the caret is inside a word: no match in the line";
  EXPECT_EQ(M.FindTextPos("ab", TFindOptions{frDown}), 4);
  EXPECT_EQ(M.CurX(), 1);
  EXPECT_FALSE(M.HasSelection());
}

TEST_F(MemoSearch, ReplaceAllIsOneUndoStep) {
  SetText({"a b a", "b a"});
  // The search goes on behind the inserted text, so the a inside each xa is not found again.
  EXPECT_EQ(M.FindAndReplace("a", "xa", TFindOptions{frDown}), 3);
  EXPECT_EQ(Text(), QStringList({"xa b xa", "b xa"}))
      << "no endless loop on a NewStr holding SearchStr";
  EXPECT_EQ(M.UndoList()->Count(), 1);
  M.Undo();
  EXPECT_EQ(Text(), QStringList({"a b a", "b a"}));
  M.Redo();
  EXPECT_EQ(Text(), QStringList({"xa b xa", "b xa"}));
}

TEST_F(MemoSearch, ReplaceAllWrapsAroundAndStopsBeforeTheFirstReplacement) {
  SetText({"a", "a", "a", "a"});
  Caret(0, 2);
  EXPECT_EQ(M.FindAndReplace("a", "b", TFindOptionsEx{freDown | freReplaceAll}), 4);
  EXPECT_EQ(Text(), QStringList({"b", "b", "b", "b"}));
  SetText({"a", "a", "a", "a"});
  Caret(0, 2);
  EXPECT_EQ(M.FindAndReplace("a", "b", TFindOptionsEx{freDown}), 2) << "no wrap without the flag";
}

TEST_F(MemoSearch, ReplaceWithinTheSelection) {
  SetText({"a a", "a a", "a a"});
  M.SelectRange(2, 0, 1, 1);
  EXPECT_EQ(M.FindAndReplace("a", "b", TFindOptionsEx{freSelection}), 2);
  EXPECT_EQ(Text(), QStringList({"a b", "b a", "a a"}));
}

// An empty search text is no match for the searches, -1, and no replacements for the replace loop,
// 0.
TEST_F(MemoSearch, EmptySearchText) {
  SetText({"abc"});
  EXPECT_EQ(M.FindText("", TFindOptions{frDown}), -1);
  EXPECT_EQ(M.FindTextCount("", TFindOptions{frDown}), -1);
  EXPECT_EQ(M.FindAndReplace("", "x", TFindOptions{frDown}), 0);
}

}  // namespace
}  // namespace orv
