// Line marks: bookmarks (slots and per-line numbers), markers, breakpoints, executable lines
// and error ranges, and how inserted and deleted lines move them.

#include "platform/rtl/exceptions.h"
#include "tests/case_names.h"
#include "tests/memo/memo_test_support.h"

#include <functional>
#include <vector>

namespace orv {
namespace {

using namespace memotest;

using MemoMarks = MemoTest;

// Checks the marks a memo keeps for its lines, and what edits do to them. Each test loads its text
// into M, sets marks by line number, then edits or clears and asks which lines still carry them.
// Bookmark slots, flags on the lines and the marker list are reached through separate calls, so
// several tests make sure that changing one kind leaves another alone. The debugger marks get a
// table of their own, which drives the memo through keys, clipboard and undo.
TEST_F(MemoMarks, InsertingTextMovesMarkersByItsLines) {
  SetText(QStringList(8, "x"));
  for (int line : {1, 2, 5}) M.AddMarker(line, 0);
  M.Lines()->Insert(2, "a\r\nb");
  EXPECT_TRUE(M.MarkerAtLine(1));
  EXPECT_TRUE(M.MarkerAtLine(4));
  EXPECT_TRUE(M.MarkerAtLine(7));
  EXPECT_FALSE(M.MarkerAtLine(2));
  EXPECT_FALSE(M.MarkerAtLine(5));
}

TEST_F(MemoMarks, BookmarksMoveWithInsertedLines) {
  // Inserting at the bookmarked line pushes it down to 4; inserting just after it leaves it on 3.
  for (int at : {3, 4}) {
    SetText(QStringList(6, "x"));
    M.SetBookmarks(0, 3);
    M.Lines()->Insert(at, "new");
    EXPECT_EQ(M.Bookmarks(0), at == 3 ? 4 : 3) << "insert at " << at;
    EXPECT_TRUE(M.GetBookmark(M.Bookmarks(0))) << "the flag rides with its line";
  }
}

TEST_F(MemoMarks, BookmarkSlots) {
  SetText(QStringList(15, "x"));
  M.SetBookmarks(3, 10);
  M.SetBookmarks(3, 12);
  EXPECT_FALSE(M.GetBookmark(10));
  EXPECT_TRUE(M.GetBookmark(12));
  EXPECT_EQ(M.Bookmarks(3), 12);
  EXPECT_TRUE(M.HasBookmarks());
  // The values just outside the slots, 0 to 9, are refused both for reading and for setting. FAIL
  // is reached only if the setter does not throw.
  for (int slot : {10, -1}) {
    EXPECT_THROW(M.Bookmarks(slot), Exception);
    try {
      M.SetBookmarks(slot, 1);
      FAIL();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Invalid bookmark index");
    }
  }
  Caret(2, 4);
  M.GotoBookmark(5);
  EXPECT_EQ(M.CurY(), 4) << "an empty slot moves nothing";
  M.GotoBookmark(3);
  EXPECT_EQ(M.CurY(), 12);
  EXPECT_EQ(M.CurX(), 0);
  M.ClearBookmarks();
  EXPECT_FALSE(M.HasBookmarks());
  EXPECT_FALSE(M.GetBookmark(12));
}

TEST_F(MemoMarks, NumberedBookmarkFlags) {
  SetText(QStringList(6, "x"));
  M.SetBookmarkIndex(5, 3);
  EXPECT_EQ(M.BookmarkIndex(5), 3);
  int number;
  EXPECT_TRUE(M.BookmarkInfo(5, number));
  EXPECT_EQ(number, 3);
  EXPECT_FALSE(M.HasBookmarks()) << "the slots are not touched";
  // On a line without a bookmark the call returns false and still writes -1, so the number from
  // the previous call does not linger.
  EXPECT_FALSE(M.BookmarkInfo(4, number));
  EXPECT_EQ(number, -1);
  M.SetBookmark(-1, true);
  try {
    M.SetBookmark(6, true);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid line index for bookmark");
  }
  EXPECT_THROW(M.SetBookmarkIndex(6, 1), Exception);
  M.SetBookmark(2, true);
  EXPECT_EQ(M.BookmarkCount(), 2);
}

TEST_F(MemoMarks, BreakpointsAndExecutableLines) {
  SetText(QStringList(5, "x"));
  EXPECT_FALSE(M.GetBreakPoint(3));
  // Reading a line beyond the text simply gives false, while setting a breakpoint on one, as
  // further down, throws.
  EXPECT_FALSE(M.GetBreakPoint(99));
  M.SetBreakPoint(3, true);
  M.SetExecutable(2, true);
  M.SetBookmark(3, true);
  EXPECT_TRUE(M.GetBreakPoint(3));
  M.ClearBreakpoints();
  EXPECT_FALSE(M.GetBreakPoint(3));
  EXPECT_TRUE(M.GetExecutable(2));
  EXPECT_TRUE(M.GetBookmark(3));
  EXPECT_THROW(M.SetBreakPoint(7, true), EStringListError);
  M.ClearExecutableLines();
  EXPECT_FALSE(M.GetExecutable(2));
}

// The debugger's marks (breakpoint, executable code) go with their line's text when an edit
// splits or joins lines: "  b := 2;" is marked, between an empty line and "c := 3;".
struct TDebugMarkEdit {
  const char* Name;
  std::function<void(TCountingMemo&, TMemoClipboardBuffer&)> Edit;
  std::vector<int> Marked;  // the lines with both marks afterwards
};
ORV_CASE_PRINTS_ITS_NAME(TDebugMarkEdit)

class DebugMarksFollowText : public MemoTest,
                             public ::testing::WithParamInterface<TDebugMarkEdit> {};

TEST_P(DebugMarksFollowText, ThroughSplitsAndJoins) {
  SetText({"a := 1;", "", "  b := 2;", "c := 3;"});
  M.SetBreakPoint(2, true);
  M.SetExecutable(2, true);
  GetParam().Edit(M, Clip);
  // Collects the marks from the whole text, so a split that leaves a second copy behind fails as
  // surely as a lost mark.
  std::vector<int> breakpoints, executable;
  for (int i = 0; i < M.Lines()->Count(); ++i) {
    if (M.GetBreakPoint(i)) breakpoints.push_back(i);
    if (M.GetExecutable(i)) executable.push_back(i);
  }
  EXPECT_EQ(breakpoints, GetParam().Marked) << Text().join(u'|').toStdString();
  EXPECT_EQ(executable, GetParam().Marked);
}

void CaretAt(TCountingMemo& M, int X, int Y) {
  M.SetCurY(Y);
  M.SetCurX(X);
  M.ClearSelection();
}
void Enter(TCountingMemo& M, int X) {
  CaretAt(M, X, 2);
  M.KeyPress(u'\r');
}
void DeleteRows(TCountingMemo& M, int From, int To) {
  M.SelectRange(0, From, 0, To);
  M.KeyDelete();
}
void Backspace(TCountingMemo& M, int Y, int Times = 1) {
  CaretAt(M, 0, Y);
  for (int i = 0; i < Times; ++i) M.KeyPress(u'\b');
}
void Paste(TCountingMemo& M, TMemoClipboardBuffer& Clip, const char* Text, int X) {
  Clip.SetText(QString::fromLatin1(Text));
  CaretAt(M, X, 2);
  M.PasteFromClipBoard();
}

using M_ = TCountingMemo;
using C_ = TMemoClipboardBuffer;

INSTANTIATE_TEST_SUITE_P(
    Edits, DebugMarksFollowText,
    ::testing::Values(
        TDebugMarkEdit{"EnterAtColumn0", [](M_& M, C_&) { Enter(M, 0); }, {3}},
        TDebugMarkEdit{"EnterInTheIndent", [](M_& M, C_&) { Enter(M, 1); }, {3}},
        TDebugMarkEdit{"EnterInTheText", [](M_& M, C_&) { Enter(M, 5); }, {2}},
        TDebugMarkEdit{"EnterAtTheEnd", [](M_& M, C_&) { Enter(M, 9); }, {2}},
        TDebugMarkEdit{"EnterUndone",
                       [](M_& M, C_&) {
                         Enter(M, 0);
                         M.Undo();
                       },
                       {2}},
        TDebugMarkEdit{"EnterUndoneAndRedone",
                       [](M_& M, C_&) {
                         Enter(M, 0);
                         M.Undo();
                         M.Redo();
                       },
                       {3}},
        TDebugMarkEdit{"TheLineDeleted", [](M_& M, C_&) { DeleteRows(M, 2, 3); }, {}},
        TDebugMarkEdit{"TheLineAboveDeleted", [](M_& M, C_&) { DeleteRows(M, 1, 2); }, {1}},
        TDebugMarkEdit{"BackspaceIntoTheEmptyLineAbove", [](M_& M, C_&) { Backspace(M, 2); }, {1}},
        TDebugMarkEdit{"BackspaceIntoTheTextAbove", [](M_& M, C_&) { Backspace(M, 2, 2); }, {0}},
        TDebugMarkEdit{"TheLineBelowJoined", [](M_& M, C_&) { Backspace(M, 3); }, {2}},
        TDebugMarkEdit{"LinesPastedAtColumn0",
                       [](M_& M, C_& C) { Paste(M, C, "x := 0;\r\ny := 0;\r\n", 0); },
                       {4}},
        TDebugMarkEdit{
            "LinesPastedInTheText", [](M_& M, C_& C) { Paste(M, C, "x\r\ny", 4); }, {2}}),
    test::CaseName());

// Replacing a line's text in place keeps its breakpoint and leaves the modified state as it was
// set.
TEST_F(MemoMarks, PutKeepsTheLineMarks) {
  SetText({"a", "b"});
  M.SetBreakPoint(1, true);
  M.SetModifiedStateInt(1, lmModified);
  M.Lines()->SetStrings(1, "changed");
  EXPECT_TRUE(M.GetBreakPoint(1));
  EXPECT_EQ(M.GetModifiedStateInt(1), lmModified);
}

TEST_F(MemoMarks, ErrorRanges) {
  SetText({"foo bar Foo", "xfoo"});
  M.SetError(0, 0, 3);
  M.SetError(0, 4, 3);
  M.SetError(0, 8, 3);
  M.SetError(1, 1, 3);
  M.SetError(1, 0, 0);
  // The word is compared with the text under each range, ignoring case, and need not stand alone:
  // the ranges at 0 and 8 go, and so does the one over the last three letters of xfoo. Only bar at
  // 4 remains on the first line.
  M.ClearErrorsForWord("FOO");
  const TLineProp* first = M.Lines()->GetLineProp(0);
  EXPECT_EQ(first->ErrStart()->Values(), std::vector<int>({4}));
  const TLineProp* second = M.Lines()->GetLineProp(1);
  EXPECT_EQ(second->ErrStart()->Values(), std::vector<int>({0})) << "a zero-length range stays";
  // No range covers column 2, so nothing is removed; column 4 below takes out the last one.
  M.ClearWordError(0, 2);
  EXPECT_EQ(first->ErrStart()->Count(), 1);
  M.ClearWordError(0, 4);
  EXPECT_EQ(first->ErrStart()->Count(), 0);
  M.ClearErrors();
  EXPECT_EQ(second->ErrStart()->Count(), 0);
}

TEST_F(MemoMarks, Markers) {
  SetText(QStringList(10, "x"));
  QStringList events;
  struct TListener : TObject {
    QStringList* Events;
    void Added(int Line, const String& Text) {
      *Events << QString("add %1 %2").arg(Line).arg(Text);
    }
    void Removed(int Line) { *Events << QString("remove %1").arg(Line); }
  } listener;
  listener.Events = &events;
  M.OnMarkerAdded = Bind<&TListener::Added>(&listener);
  M.OnMarkerRemoved = Bind<&TListener::Removed>(&listener);
  M.AddMarker(4, 2, "first");
  M.AddMarker(4, 7, "second");
  EXPECT_EQ(M.MarkerList().Markers().GetMarkerImageIndex(4), 2) << "the first marker stays";
  EXPECT_EQ(M.MarkerList().Markers().GetMarkerImageIndex(3), -1);
  M.AddMarker(7, 1, "first");
  M.RemoveMarker(9);
  EXPECT_EQ(events, QStringList({"add 4 first", "add 4 second", "add 7 first", "remove 9"}));
  M.GoToMarkerName("first");
  EXPECT_EQ(M.CurY(), 4) << "the marker added first";
  M.GoToMarker(1);
  EXPECT_EQ(M.CurY(), 7);
  EXPECT_THROW(M.GoToMarkerName("none"), Exception);
  M.MarkerList().Markers().AdjustMarkerLinePlus(5);
  EXPECT_TRUE(M.MarkerAtLine(4));
  EXPECT_TRUE(M.MarkerAtLine(8));
  M.ClearAllMarkers();
  try {
    M.GoToMarker(0);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid marker index");
  }
}

// A marker found by its line takes a new text, picture or line, and the editor repaints for
// each change (not for a value it already has); the line is where the marker is found next.
TEST_F(MemoMarks, AMarkersTextPictureAndLineChangeAndRepaint) {
  SetText(QStringList(6, "x"));
  M.AddMarker(2, 1, "two");
  M.AddMarker(4, 0, "four");
  TAdvMarkers& markers = M.MarkerList().Markers();
  EXPECT_EQ(markers.MarkerCount(), 2);
  EXPECT_EQ(markers.GetMarkerAtLine(3), nullptr);
  TAdvMarker* marker = markers.GetMarkerAtLine(2);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker, markers.Items(0));
  EXPECT_EQ(marker->Text(), "two");
  EXPECT_EQ(marker->DisplayName(), "two");
  const struct {
    const char* Name;
    std::function<void()> Change;
  } changes[] = {
      {"text", [&] { marker->SetText("moved"); }},
      {"picture", [&] { marker->SetImageIndex(5); }},
      {"line", [&] { marker->SetLineNumber(3); }},
  };
  // Each change is applied twice. The first must repaint, and the second, which sets the value
  // already there, must not.
  for (const auto& c : changes) {
    const int before = M.Repaints;
    c.Change();
    EXPECT_GT(M.Repaints, before) << c.Name;
    const int after = M.Repaints;
    c.Change();
    EXPECT_EQ(M.Repaints, after) << c.Name << " unchanged";
  }
  EXPECT_FALSE(M.MarkerAtLine(2));
  EXPECT_EQ(markers.GetMarkerAtLine(3), marker);
  EXPECT_EQ(markers.GetMarkerImageIndex(3), 5);
  M.GoToMarkerName("moved");
  EXPECT_EQ(M.CurY(), 3);
  EXPECT_EQ(markers.GetMarkerImageIndex(4), 0) << "the other marker stays as it was";
  // A copy takes every marker's text, picture and line; the editor's stay.
  TAdvMarkers copy;
  EXPECT_TRUE(M.GetMarkers(copy));
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Items(0)->Text(), "moved");
  EXPECT_EQ(copy.Items(0)->LineNumber(), 3);
  EXPECT_EQ(copy.Items(0)->ImageIndex(), 5);
  copy.Items(0)->SetLineNumber(0);
  EXPECT_EQ(marker->LineNumber(), 3);
}

TEST_F(MemoMarks, FastDeleteAllEmptiesTheMarkersQuietlyAndRepaints) {
  SetText(QStringList(5, "x"));
  int removed = 0;
  struct TListener : TObject {
    int* Removed;
    void Gone(int) { ++*Removed; }
  } listener;
  listener.Removed = &removed;
  M.OnMarkerRemoved = Bind<&TListener::Gone>(&listener);
  M.AddMarker(1, 0, "a");
  M.AddMarker(3, 0, "b");
  // Taken after both markers are added, so that repaints caused by adding them cannot satisfy the
  // check below.
  const int repaints = M.Repaints;
  M.MarkerList().FastDeleteAll();
  EXPECT_FALSE(M.HasMarkers());
  EXPECT_EQ(removed, 0);
  EXPECT_GT(M.Repaints, repaints);
  // A list that belongs to no editor only empties.
  TAdvMarkerList loose;
  loose.Markers().AddMarker(2, 0);
  loose.FastDeleteAll();
  EXPECT_EQ(loose.Markers().Count(), 0);
}

}  // namespace
}  // namespace orv
