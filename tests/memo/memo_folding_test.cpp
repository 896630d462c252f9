// Code folding: regions derived from Pascal text, regions added by code, collapsing, the
// row <-> line walk, revealing a hidden line and the summaries of collapsed nodes.

#include "source/memo/memo_styler.h"
#include "tests/case_names.h"
#include "tests/memo/memo_test_support.h"

#include <utility>
#include <vector>

namespace orv {
namespace {

using memotest::MemoTest;
using TRegions = std::vector<std::pair<int, int>>;

// Exercises folding on the memo M, with a Pascal styler supplying the region rules. A test passes
// text to Fold, which loads it and enables folding, then reads the result back through Regions as
// pairs of start and end line. Tests go on to add, remove or collapse regions, or delete lines and
// undo that, and look at the pairs or the row mapping again. The deletion tests also call
// ExpectConsistentMarks, which compares the marks stored on the lines with the regions found from
// the nodes.
class FoldingTest : public MemoTest {
protected:
  TScrPascalMemoStyler Pascal;
  void SetUp() override {
    MemoTest::SetUp();
    M.SetSyntaxStyles(&Pascal);
  }
  // The regions are derived when folding is switched on, with no separate AutoCodeFold call, so
  // the text and the styler must be in place first.
  void Fold(const QStringList& Lines) {
    SetText(Lines);
    M.CodeFolding().SetEnabled(true);
  }
  // Scans from the top, so the pairs are sorted by start line and expected lists must be too. Line
  // numbers are zero-based and the end line belongs to the region.
  TRegions Regions() const {
    TRegions out;
    for (int i = 0; i < M.Lines()->Count(); ++i)
      if (M.IsNode(i)) out.emplace_back(i, M.FindRegionEnd(i));
    return out;
  }
};

struct TAutoFoldCase {
  const char* Name;
  QStringList Text;
  TRegions Expected;
};
ORV_CASE_PRINTS_ITS_NAME(TAutoFoldCase)

class AutoFoldTest : public FoldingTest, public ::testing::WithParamInterface<TAutoFoldCase> {};

TEST_P(AutoFoldTest, RegionsFromText) {
  Fold(GetParam().Text);
  EXPECT_EQ(Regions(), GetParam().Expected);
  EXPECT_EQ(M.CodeFoldingNodeCount(), int(GetParam().Expected.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Pascal, AutoFoldTest,
    ::testing::Values(
        TAutoFoldCase{"InnerBeginEndAbsorbed",
                      {"procedure X;", "begin", "  if a then begin", "    b;", "  end;", "end;"},
                      {{0, 5}}},
        TAutoFoldCase{"ForwardMakesNoRegion",
                      {"procedure X; forward;", "procedure Y;", "begin", "  b;", "end;"},
                      {{1, 4}}},
        TAutoFoldCase{"CaseInsideProcedure",
                      {"procedure X;", "begin", "  case a of", "    1: b;", "  end;", "  c;",
                       "end;"},
                      {{0, 6}}},
        TAutoFoldCase{"TryInsideFunction",
                      {"function F: Integer;", "begin", "  try", "    b;", "  finally",
                       "    c;", "  end;", "end;"},
                      {{0, 7}}},
        TAutoFoldCase{"InterfaceImplementationUnit",
                      {"unit U;", "interface", "procedure P;", "implementation",
                       "procedure P;", "begin", "end;", "end."},
                      {{0, 7}, {1, 2}, {3, 7}, {4, 6}}},
        TAutoFoldCase{"NestedProcedures",
                      {"procedure A;", "  procedure B;", "  begin", "  end;", "begin", "end;"},
                      {{0, 5}, {1, 3}}},
        TAutoFoldCase{"RegionComments",
                      {"{$region 'Setup'}", "a := 1;", "{$endregion}", "b := 2;"},
                      {{0, 2}}},
        TAutoFoldCase{"CommentedKeywordsIgnored",
                      {"procedure X;", "begin", "  { begin", "    end } // end", "  b; (* end *)",
                       "end;"},
                      {{0, 5}}},
        TAutoFoldCase{"UnclosedProcedure", {"procedure X;", "begin", "  b;"}, {}}),
    test::CaseName());

TEST_F(FoldingTest, BasicStylerDefinesNoRegions) {
  TScrBasicMemoStyler basic;
  M.SetSyntaxStyles(&basic);
  Fold({"sub X", "end sub"});
  EXPECT_TRUE(Regions().empty());
}

// A region must span at least two lines, run forward and stay within the text: with six lines the
// last valid end is 5. A line can start only one region, so 1 to 3 is refused after 1 to 4, while
// the nested 2 to 3 is accepted.
TEST_F(FoldingTest, AddFoldRegionRefusesImpossibleRegions) {
  Fold({"a", "b", "c", "d", "e", "f"});
  EXPECT_FALSE(M.AddCodeFolding(3, 3));
  EXPECT_FALSE(M.AddCodeFolding(5, 2));
  EXPECT_FALSE(M.AddCodeFolding(-1, 2));
  EXPECT_FALSE(M.AddCodeFolding(1, 6));
  EXPECT_TRUE(M.AddCodeFolding(1, 4));
  EXPECT_FALSE(M.AddCodeFolding(1, 3));
  EXPECT_TRUE(M.AddCodeFolding(2, 3));
  EXPECT_EQ(Regions(), (TRegions{{1, 4}, {2, 3}}));
  EXPECT_EQ(M.CodeFoldingNodeCount(), 2);
}

TEST_F(FoldingTest, RegionsByCodeSurviveRebuild) {
  Fold({"a", "b", "c", "procedure X;", "begin", "end;"});
  ASSERT_TRUE(M.AddCodeFolding(0, 2));
  M.AutoCodeFold();
  EXPECT_EQ(Regions(), (TRegions{{0, 2}, {3, 5}}));
  // Here this takes away the region derived from the text, 3 to 5, and leaves the one added by
  // code in place.
  M.RemoveAllCodeFolding();
  EXPECT_EQ(Regions(), (TRegions{{0, 2}}));
}

TEST_F(FoldingTest, RemovingRegions) {
  Fold({"a", "b", "c", "d", "e", "f"});
  ASSERT_TRUE(M.AddCodeFolding(0, 5));
  ASSERT_TRUE(M.AddCodeFolding(1, 3));
  M.RemoveCodeFolding(1);
  EXPECT_EQ(Regions(), (TRegions{{0, 5}}));
  EXPECT_FALSE(M.IsLastChild(3));
  EXPECT_TRUE(M.Lines()->GetLineProp(2)->HasParent());  // still inside 0..5
  M.RemoveRegionEndingAt(5);
  EXPECT_TRUE(Regions().empty());
  EXPECT_EQ(M.CodeFoldingNodeCount(), 0);
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(M.Lines()->GetLineProp(i)->HasParent()) << i;
}

TEST_F(FoldingTest, CollapsingMapsRowsAndLines) {
  Fold({"x;", "procedure X;", "begin", "  b;", "end;", "y;", "z;"});
  ASSERT_EQ(Regions(), (TRegions{{1, 4}}));
  EXPECT_EQ(M.VisIndexToLineIndex(2), 2);
  M.ToggleNode(1);
  EXPECT_FALSE(M.GetExpandNode(1));
  // Rows: 0 x, 1 procedure, 2 y, 3 z.
  const std::vector<std::pair<int, int>> lineToRow{{0, 0}, {1, 1}, {2, 1}, {3, 1},
                                                   {4, 1}, {5, 2}, {6, 3}};
  for (auto [line, row] : lineToRow) EXPECT_EQ(M.LineIndexToVisIndex(line), row) << line;
  EXPECT_EQ(M.VisIndexToLineIndex(1), 1);
  EXPECT_EQ(M.VisIndexToLineIndex(2), 5);
  EXPECT_EQ(M.VisIndexToLineIndex(3), 6);
  EXPECT_EQ(M.VisIndexToLineIndex(9), 9);  // past the rows: unchanged
  M.ExpandAllNodes();
  EXPECT_EQ(M.VisIndexToLineIndex(2), 2);
  M.CollapseAllNodes();
  EXPECT_EQ(M.VisIndexToLineIndex(2), 5);
  M.CodeFolding().SetEnabled(false);
  EXPECT_EQ(M.VisIndexToLineIndex(2), 2);
}

TEST_F(FoldingTest, CollapsedRegionToTheEndHidesEverythingAfterIt) {
  Fold({"unit U;", "a;", "b;"});
  // The unit has no closing end, yet its region reaches the last line, unlike an unclosed
  // procedure, which gets none. Once collapsed, only row 0 is left.
  M.SetExpandNode(0, false);
  EXPECT_EQ(M.LineIndexToVisIndex(2), 0);
  EXPECT_EQ(M.VisIndexToLineIndex(1), 1);  // no such row
}

// Regions can be added while folding is off, but a request to collapse is ignored until it is on.
// A line that is not a node ignores it too and reports itself as expanded.
TEST_F(FoldingTest, CollapsingNeedsFoldingEnabledAndANode) {
  SetText({"procedure X;", "begin", "end;"});
  ASSERT_TRUE(M.AddCodeFolding(0, 2));
  M.SetExpandNode(0, false);
  EXPECT_TRUE(M.GetExpandNode(0));
  M.CodeFolding().SetEnabled(true);
  M.SetExpandNode(1, false);
  EXPECT_TRUE(M.GetExpandNode(1));
  M.SetExpandNode(0, false);
  EXPECT_FALSE(M.GetExpandNode(0));
}

TEST_F(FoldingTest, RebuildKeepsCollapsedNodeOnUnchangedLine) {
  Fold({"procedure X;", "begin", "  b;", "end;"});
  M.SetExpandNode(0, false);
  M.Lines()->SetStrings(2, "  c;");
  M.AutoCodeFold();
  EXPECT_FALSE(M.GetExpandNode(0));
}

TEST_F(FoldingTest, ExpandParentsRevealsNestedLine) {
  Fold({"procedure A;", "  procedure B;", "  begin", "    b;", "  end;", "  procedure C;",
        "  begin", "    c;", "  end;", "begin", "end;"});
  ASSERT_EQ(Regions(), (TRegions{{0, 10}, {1, 4}, {5, 8}}));
  M.CollapseAllNodes();
  M.ExpandParents(7);
  EXPECT_TRUE(M.GetExpandNode(0));
  EXPECT_TRUE(M.GetExpandNode(5));
  EXPECT_FALSE(M.GetExpandNode(1));  // a sibling stays collapsed
  EXPECT_EQ(M.VisIndexToLineIndex(M.LineIndexToVisIndex(7)), 7);
}

TEST_F(FoldingTest, FoldSummaryOnlyForDefinitionsShowingComments) {
  Pascal.RegionDefinitions()->Items(Pascal.RegionDefinitions()->Count() - 1)->SetShowComments(true);
  Fold({"  {$region 'Setup' }", "a := 1;", "{$endregion}", "procedure X;", "begin", "end;"});
  int definition = -1;
  String text;
  ASSERT_TRUE(M.GetFoldSummary(0, definition, text));
  EXPECT_EQ(definition, 10);
  // The indent stays, and the text after the opening word is put in square brackets without its
  // surrounding blanks and the closing brace.
  EXPECT_EQ(text, "  {$region['Setup']");
  EXPECT_FALSE(M.HasFoldSummary(3));  // procedure: no comments shown
  EXPECT_FALSE(M.HasFoldSummary(1));  // not a node
  EXPECT_FALSE(M.HasFoldSummary(99));
}

// Setting the colour it already has is silent, while setting Enabled to its present value still
// sends cfmEnabled. A glyph change arrives as cfmLook, the same message as a colour change.
TEST(CodeFoldingSettingsTest, ChangeMessages) {
  TCodeFolding folding;
  std::vector<int> messages;
  struct TSink : TObject {
    std::vector<int>* Out = nullptr;
    void Changed(TObject*, int Msg) { Out->push_back(Msg); }
  } sink;
  sink.Out = &messages;
  folding.OnChange = Bind<&TSink::Changed>(&sink);
  folding.SetLineColor(0x808080);  // unchanged: nothing
  folding.SetLineColor(0xFF);
  folding.SetEnabled(false);       // unchanged: still reported
  folding.GlyphChanged();
  EXPECT_EQ(messages, (std::vector<int>{cfmLook, cfmEnabled, cfmLook}));
  TCodeFolding copy;
  copy.Assign(folding);
  EXPECT_EQ(copy.LineColor(), 0xFF);
  EXPECT_FALSE(copy.Enabled());
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// Every line with a parent mark lies inside some region, and no region is left without its
// end: what the row walk and the fold column rely on.
void ExpectConsistentMarks(const TScrMemoCore& M) {
  const TScrMemoStrings* lines = M.Lines();
  std::vector<bool> inside(size_t(lines->Count()), false);
  int nodes = 0;
  for (int i = 0; i < lines->Count(); ++i) {
    if (!M.IsNode(i)) continue;
    ++nodes;
    const int end = M.FindRegionEnd(i);
    // A fatal assertion leaves only this function, not the calling test; it also keeps the loop
    // below from running without a valid end.
    ASSERT_GT(end, i) << "region at " << i << " has no end";
    for (int k = i + 1; k <= end; ++k) inside[size_t(k)] = true;
  }
  int ends = 0;
  for (int i = 0; i < lines->Count(); ++i) {
    const TLineProp* prop = lines->GetLineProp(i);
    if (!prop) continue;
    // One line may end several regions, so the ends are summed. A total that differs from the
    // number of nodes means an end was lost or left behind.
    ends += prop->LastChildOfParents();
    EXPECT_EQ(prop->HasParent(), bool(inside[size_t(i)])) << "line " << i;
  }
  EXPECT_EQ(ends, nodes);
}

struct TFoldDeleteCase {
  const char* Name;
  int Line;  // deleted through the editor's line deletion
  TRegions Expected;
};
ORV_CASE_PRINTS_ITS_NAME(TFoldDeleteCase)

class FoldDeleteTest : public FoldingTest, public ::testing::WithParamInterface<TFoldDeleteCase> {
};

// Regions 0..6 and 2..4 added by code over seven plain lines.
TEST_P(FoldDeleteTest, DeletingALineRemovesTheRegionsItStartsOrEnds) {
  Fold({"a", "b", "c", "d", "e", "f", "g"});
  ASSERT_TRUE(M.AddCodeFolding(0, 6));
  ASSERT_TRUE(M.AddCodeFolding(2, 4));
  M.Lines()->Delete(GetParam().Line);
  EXPECT_EQ(Regions(), GetParam().Expected);
  EXPECT_EQ(M.CodeFoldingNodeCount(), int(GetParam().Expected.size()));
  ExpectConsistentMarks(M);
}

INSTANTIATE_TEST_SUITE_P(
    ByCode, FoldDeleteTest,
    ::testing::Values(TFoldDeleteCase{"InnerNode", 2, {{0, 5}}},
                      TFoldDeleteCase{"InnerEnd", 4, {{0, 5}}},
                      TFoldDeleteCase{"InnerMiddle", 3, {{0, 5}, {2, 3}}},
                      TFoldDeleteCase{"OuterNode", 0, {{1, 3}}},
                      TFoldDeleteCase{"OuterEnd", 6, {{2, 4}}},
                      TFoldDeleteCase{"OutsideInner", 1, {{0, 5}, {1, 3}}}),
    test::CaseName());

TEST_F(FoldingTest, ALineEndingTwoRegionsTakesBoth) {
  Fold({"a", "b", "c", "d"});
  ASSERT_TRUE(M.AddCodeFolding(0, 3));
  ASSERT_TRUE(M.AddCodeFolding(1, 3));
  M.Lines()->Delete(3);
  EXPECT_TRUE(Regions().empty());
  EXPECT_EQ(M.CodeFoldingNodeCount(), 0);
  ExpectConsistentMarks(M);
}

TEST_F(FoldingTest, DeletedProcedureComesBackWithUndo) {
  Fold({"x;", "procedure X;", "begin", "  b;", "end;", "y;"});
  ASSERT_EQ(Regions(), (TRegions{{1, 4}}));
  M.ToggleNode(1);
  // The whole procedure selected and deleted: one undo step.
  M.SelectRange(0, 1, 0, 5);
  ASSERT_TRUE(M.DeleteSelection());
  EXPECT_EQ(Text(), QStringList({"x;", "y;"}));
  EXPECT_TRUE(Regions().empty());
  EXPECT_EQ(M.CodeFoldingNodeCount(), 0);
  ExpectConsistentMarks(M);
  EXPECT_EQ(M.VisIndexToLineIndex(1), 1) << "nothing stays hidden";

  M.Undo();
  EXPECT_EQ(Text(), QStringList({"x;", "procedure X;", "begin", "  b;", "end;", "y;"}));
  EXPECT_EQ(Regions(), (TRegions{{1, 4}}));
  EXPECT_EQ(M.CodeFoldingNodeCount(), 1);
  ExpectConsistentMarks(M);
  M.Redo();
  EXPECT_TRUE(Regions().empty());
  ExpectConsistentMarks(M);
}

TEST_F(FoldingTest, DeletingTheNodeLineByTheUserAndUndoingIt) {
  Fold({"procedure X;", "begin", "end;", "y;"});
  ASSERT_EQ(Regions(), (TRegions{{0, 2}}));
  Caret(0, 0);
  M.DeleteLine();
  // The begin and end that remain make no region without their procedure heading; undo has to
  // restore the region along with the line.
  EXPECT_TRUE(Regions().empty());
  ExpectConsistentMarks(M);
  M.Undo();
  EXPECT_EQ(Regions(), (TRegions{{0, 2}}));
  ExpectConsistentMarks(M);
}

}  // namespace
}  // namespace orv
