// Keys and the mouse: the key map as a table of synthesized keys, selecting with the mouse,
// and dragging a selection (move and copy, one undo step each).

#include "tests/case_names.h"
#include "tests/memo_control/memo_fixture.h"

#include "source/memo/control/memo_popups.h"
#include "source/memo/control/memo_system_clipboard.h"
#include "source/memo/memo_strings.h"

#include <QCoreApplication>

#include <functional>
#include <string>
#include <vector>

using namespace orv;
using namespace orv::test;

namespace {

// One key press of a case. Mods may be left out, so a plain key is written as {Qt::Key_Delete} and
// a chord as {Qt::Key_Z, Qt::ControlModifier}.
struct TKeyStroke {
  Qt::Key Key;
  Qt::KeyboardModifiers Mods = Qt::NoModifier;
};

// One row of the key map: the state to start from, the input, and the text and caret that must
// result. Rows are filled by position, so the order of the fields is part of the table.
struct TKeyCase {
  const char* Name;
  std::vector<const char*> Lines;
  int X, Y;          // caret
  // Although these have defaults, the fields after them are given by position, so a row without a
  // selection still has to spell out -1, -1.
  int SelX = -1, SelY = -1;  // the selection's other end, when there is one
  const char* Typed;  // typed before the keys ("" for nothing)
  std::vector<TKeyStroke> Keys;
  // Compared with Text(), which joins lines the same way: "ab|cd" is two lines, and a trailing "|"
  // means an empty last line.
  const char* Expected;  // lines joined by "|"
  int ExpectX, ExpectY;
};

ORV_CASE_PRINTS_ITS_NAME(TKeyCase)

const TKeyCase KeyCases[] = {
    {"CtrlZUndoesTyping", {"abc"}, 3, 0, -1, -1, "xy", {{Qt::Key_Z, Qt::ControlModifier}},
     "abc", 3, 0},
    {"CtrlYRedoes", {"abc"}, 3, 0, -1, -1, "x",
     {{Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Y, Qt::ControlModifier}}, "abcx", 4, 0},
    {"AltBackspaceUndoes", {"abc"}, 0, 0, -1, -1, "q", {{Qt::Key_Backspace, Qt::AltModifier}},
     "abc", 0, 0},
    {"AltShiftBackspaceRedoes", {"abc"}, 0, 0, -1, -1, "q",
     {{Qt::Key_Backspace, Qt::AltModifier},
      {Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier}},
     "qabc", 1, 0},
    {"BackspaceJoinsLines", {"ab", "cd"}, 0, 1, -1, -1, "", {{Qt::Key_Backspace}}, "abcd", 2, 0},
    {"DeleteAtCaret", {"abcd"}, 1, 0, -1, -1, "", {{Qt::Key_Delete}}, "acd", 1, 0},
    {"EnterBreaksTheLine", {"abcd"}, 2, 0, -1, -1, "", {{Qt::Key_Return}}, "ab|cd", 0, 1},
    {"InsertTogglesOverwrite", {"abcd"}, 1, 0, -1, -1, "", {{Qt::Key_Insert}}, "abcd", 1, 0},
    {"OverwriteReplacesCharacters", {"abcd"}, 1, 0, -1, -1, "",
     {{Qt::Key_Insert}, {Qt::Key_X}, {Qt::Key_Y}}, "axyd", 3, 0},
    {"TabIndentsSelectedLines", {"a", "b", "c", "d"}, 0, 3, 0, 1, "", {{Qt::Key_Tab}},
     "a|    b|    c|d", 0, 3},
    {"ShiftTabUnindents", {"a", "    b", "    c", "d"}, 0, 3, 2, 1, "",
     {{Qt::Key_Backtab, Qt::ShiftModifier}}, "a|b|c|d", 0, 3},
    {"CtrlXCutsAndCtrlVPastes", {"hello world"}, 5, 0, 0, 0, "",
     {{Qt::Key_X, Qt::ControlModifier}, {Qt::Key_End}, {Qt::Key_V, Qt::ControlModifier}},
     " worldhello", 11, 0},
    {"CtrlCCopies", {"abc"}, 2, 0, 0, 0, "",
     {{Qt::Key_C, Qt::ControlModifier}, {Qt::Key_End}, {Qt::Key_V, Qt::ControlModifier}},
     "abcab", 5, 0},
    {"CtrlInsertCopiesShiftInsertPastes", {"abc"}, 1, 0, 0, 0, "",
     {{Qt::Key_Insert, Qt::ControlModifier}, {Qt::Key_End},
      {Qt::Key_Insert, Qt::ShiftModifier}},
     "abca", 4, 0},
    {"ShiftDeleteCuts", {"abc"}, 1, 0, 0, 0, "",
     {{Qt::Key_Delete, Qt::ShiftModifier}, {Qt::Key_End}, {Qt::Key_V, Qt::ControlModifier}},
     "bca", 3, 0},
    {"CtrlASelectsAllThenTypingReplaces", {"ab", "cd"}, 0, 0, -1, -1, "",
     {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Z}}, "z", 1, 0},
    {"ShiftRightSelectsThenRightClears", {"abcdef"}, 2, 0, -1, -1, "",
     {{Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier},
      {Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Backspace}},
     "abf", 2, 0},
    {"CtrlRightJumpsWords", {"one two three"}, 0, 0, -1, -1, "",
     {{Qt::Key_Right, Qt::ControlModifier}}, "one two three", 4, 0},
    {"CtrlLeftJumpsWords", {"one two three"}, 13, 0, -1, -1, "",
     {{Qt::Key_Left, Qt::ControlModifier}}, "one two three", 8, 0},
    {"HomeAndEnd", {"  abc  "}, 3, 0, -1, -1, "", {{Qt::Key_End}, {Qt::Key_X}}, "  abcx  ",
     6, 0},
    {"CtrlShiftEndSelectsToTheEnd", {"ab", "cd"}, 1, 0, -1, -1, "",
     {{Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier}, {Qt::Key_Delete}}, "a", 1, 0},
    {"CtrlSpaceTypesNoBlank", {"ab"}, 2, 0, -1, -1, "",
     {{Qt::Key_Space, Qt::ControlModifier}, {Qt::Key_Escape}}, "ab", 2, 0},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// beside the one MemoFixture already derives from.
class MemoKeys : public MemoFixture, public ::testing::WithParamInterface<TKeyCase> {};

// Each row runs in a fixed order: load the lines, forget the undo history, place the caret or
// selection, type, press the keys, then compare text and caret.
TEST_P(MemoKeys, KeyMap) {
  const TKeyCase& c = GetParam();
  QStringList text;
  for (const char* line : c.Lines) text << QString::fromUtf8(line);
  // The lines are joined here because the fixture's SetText takes an initializer list, which
  // cannot be built from the row's vector.
  Memo->Lines()->SetText(text.join(QStringLiteral("\r\n")));
  // From here the undo keys can reach only what the row itself does. In CtrlZUndoesTyping one
  // Ctrl+Z takes back both typed characters, "abcxy" to "abc", and must stop there.
  Memo->Core()->ClearUndoList();
  Memo->SetCursor(c.X, c.Y);
  if (c.SelX >= 0) Memo->Core()->SelectRange(c.SelX, c.SelY, c.X, c.Y);
  Type(c.Typed);
  // Keys go in one by one, each acting on what the last one left. In CtrlXCutsAndCtrlVPastes the
  // cut leaves " world", End moves to column 6, and the paste of five characters ends at column
  // 11.
  for (const TKeyStroke& k : c.Keys) Key(k.Key, k.Mods);
  EXPECT_EQ(Text(), QString::fromUtf8(c.Expected));
  EXPECT_EQ(Memo->CurX(), c.ExpectX);
  EXPECT_EQ(Memo->CurY(), c.ExpectY);
}

INSTANTIATE_TEST_SUITE_P(Table, MemoKeys, ::testing::ValuesIn(KeyCases),
                         test::CaseName());

// ---- keys with events and scrolling ---------------------------------------------------------

struct TMemoEvents : TObject {
  // Names of the fired events in the order they came, so a test can check order and number as well
  // as presence.
  std::vector<String> Fired;
  void Find(TObject*) { Fired.push_back(QStringLiteral("find")); }
  void Replace(TObject*) { Fired.push_back(QStringLiteral("replace")); }
  void Save(TObject*) { Fired.push_back(QStringLiteral("save")); }
  void Status(TObject*) { Fired.push_back(QStringLiteral("status")); }
  // Answers through the reference: the caller reads Allow back after the call and finds its toggle
  // refused.
  void Refuse(TObject*, bool& Allow) { Allow = false; }
};

class MemoKeyEvents : public MemoFixture {};

// The three shortcuts must reach their handlers in the order pressed, once each, and must not also
// arrive as typed characters.
TEST_F(MemoKeyEvents, CtrlFHSFireTheirEventsAndTypeNothing) {
  SetText({"abc"});
  TMemoEvents events;
  Memo->OnFind = Bind<&TMemoEvents::Find>(&events);
  Memo->OnReplace = Bind<&TMemoEvents::Replace>(&events);
  Memo->OnSave = Bind<&TMemoEvents::Save>(&events);
  Key(Qt::Key_F, Qt::ControlModifier);
  Key(Qt::Key_H, Qt::ControlModifier);
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(events.Fired, (std::vector<String>{"find", "replace", "save"}));
  EXPECT_EQ(Text(), QStringLiteral("abc"));
}

// The refusing handler is bound only after the first Insert, so that one switches overwriting on
// and the second is the one refused.
TEST_F(MemoKeyEvents, InsertFiresStatusChangeUnlessTheToggleIsRefused) {
  SetText({"abc"});
  TMemoEvents events;
  Memo->Core()->OnStatusChange = Bind<&TMemoEvents::Status>(&events);
  Key(Qt::Key_Insert);
  EXPECT_TRUE(Memo->Core()->Overwrite());
  // Only the presence of a status event is checked, not how many one toggle fires.
  EXPECT_FALSE(events.Fired.empty());
  Memo->OnOverwriteToggle = Bind<&TMemoEvents::Refuse>(&events);
  Key(Qt::Key_Insert);
  // An allowed second Insert would have switched overwriting off again, so a value still true
  // shows that the refusal was obeyed.
  EXPECT_TRUE(Memo->Core()->Overwrite());
}

TEST_F(MemoKeyEvents, CtrlUpAndDownScrollWithoutMovingTheCaretOffScreen) {
  QStringList text;
  for (int i = 0; i < 200; ++i) text << QStringLiteral("line %1").arg(i);
  Memo->Lines()->SetText(text.join(QStringLiteral("\r\n")));
  Memo->SetCursor(0, 0);
  Key(Qt::Key_Down, Qt::ControlModifier);
  Key(Qt::Key_Down, Qt::ControlModifier);
  // Each Ctrl+Down scrolls by one line, so two of them take the top line from 0 to 2.
  EXPECT_EQ(Memo->TopLine(), 2);
  EXPECT_EQ(Memo->CurY(), 2);  // a caret above the top line moves to it
  Key(Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(Memo->TopLine(), 1);
  EXPECT_EQ(Memo->CurY(), 2);
}

TEST_F(MemoKeyEvents, PageDownMovesByAPageAndCtrlEndReachesTheEnd) {
  QStringList text;
  for (int i = 0; i < 500; ++i) text << QStringLiteral("line %1").arg(i);
  Memo->Lines()->SetText(text.join(QStringLiteral("\r\n")));
  Memo->SetCursor(0, 0);
  // The page size depends on the size of the window and the font, so it is read from the editor
  // instead of being written as a number.
  const int rows = Memo->VisibleRowCount();
  Key(Qt::Key_PageDown);
  EXPECT_EQ(Memo->CurY(), rows);
  // Caret and top line both advance by a page, so the caret keeps its place on the first visible
  // row.
  EXPECT_EQ(Memo->TopLine(), rows);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Memo->CurY(), 499);
  // The last line must lie in the half-open range from TopLine to TopLine + rows, wherever in the
  // view the editor chooses to put it.
  EXPECT_GE(499, Memo->TopLine());
  EXPECT_LT(499, Memo->TopLine() + rows);
}

TEST_F(MemoKeyEvents, ReadOnlyRefusesEditingKeysButCopies) {
  SetText({"abc"});
  Memo->SetReadOnly(true);
  // The selection gives the editing keys something to destroy: a cut, a Delete or a typed
  // character that got through would change the text. Column 2 is exclusive, so "ab" is what gets
  // copied.
  Memo->Core()->SelectRange(0, 0, 2, 0);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(SystemMemoClipboard().GetText(), QStringLiteral("ab"));
  Key(Qt::Key_X, Qt::ControlModifier);
  Key(Qt::Key_Delete);
  Type("zz");
  Key(Qt::Key_Return);
  EXPECT_EQ(Text(), QStringLiteral("abc"));
}

// ---- the mouse ---------------------------------------------------------------------------------

class MemoMouse : public MemoFixture {};

TEST_F(MemoMouse, ClickShiftClickDoubleClickAndDrag) {
  SetText({"alpha beta gamma", "second line", "third"});
  QTest::mouseClick(Memo->Widget(), Qt::LeftButton, {}, CellPoint(6, 0));
  EXPECT_EQ(Memo->CurX(), 6);
  EXPECT_EQ(Memo->CurY(), 0);
  EXPECT_FALSE(Memo->HasSelection());
  // A click past a line's end puts the caret at its end.
  QTest::mouseClick(Memo->Widget(), Qt::LeftButton, {}, CellPoint(30, 2));
  EXPECT_EQ(Memo->CurX(), 5);
  EXPECT_EQ(Memo->CurY(), 2);
  // Shift-click selects from the caret to the point.
  QTest::mouseClick(Memo->Widget(), Qt::LeftButton, {}, CellPoint(6, 0));
  QTest::mouseClick(Memo->Widget(), Qt::LeftButton, Qt::ShiftModifier, CellPoint(3, 1));
  EXPECT_EQ(Memo->Selection(), QStringLiteral("beta gamma\r\nsec"));
  // A double click selects the word.
  QTest::mouseDClick(Memo->Widget(), Qt::LeftButton, {}, CellPoint(12, 0));
  EXPECT_EQ(Memo->Selection(), QStringLiteral("gamma"));
  // Dragging with the button held.
  QTest::mousePress(Memo->Widget(), Qt::LeftButton, {}, CellPoint(0, 1));
  // The selection follows the latest point and is not added up move by move: after passing (3,1)
  // it ends at (2,2), where the caret stands too.
  QTest::mouseMove(Memo->Widget(), CellPoint(3, 1));
  QTest::mouseMove(Memo->Widget(), CellPoint(2, 2));
  QTest::mouseRelease(Memo->Widget(), Qt::LeftButton, {}, CellPoint(2, 2));
  EXPECT_EQ(Memo->Selection(), QStringLiteral("second line\r\nth"));
  EXPECT_EQ(Memo->CurX(), 2);
  EXPECT_EQ(Memo->CurY(), 2);
}

// A press inside a selection may be the start of a drag, so whether it was a plain click is known
// only when the button comes up without a move. Then the selection goes and the caret takes the
// clicked cell.
TEST_F(MemoMouse, ClickInsideTheSelectionWithoutMovingPlacesTheCaret) {
  SetText({"alpha beta gamma"});
  Memo->Core()->SelectRange(0, 0, 10, 0);
  QTest::mouseClick(Memo->Widget(), Qt::LeftButton, {}, CellPoint(3, 0));
  EXPECT_FALSE(Memo->HasSelection());
  EXPECT_EQ(Memo->CurX(), 3);
}

// Drags the selection with the left button to a cell, Ctrl held to copy.
void DragTo(MemoFixture& F, QPoint From, QPoint To, Qt::KeyboardModifiers Mods) {
  QWidget* w = F.Memo->Widget();
  QTest::mousePress(w, Qt::LeftButton, {}, From);
  // The way is sent in two parts, a short move beside the press and then the jump to the target,
  // so the editor sees movement before the pointer arrives.
  QTest::mouseMove(w, From + QPoint(4, 0));
  QTest::mouseMove(w, To);
  // The modifiers are passed with the release alone, so it is the state of Ctrl at the drop that
  // decides between copying and moving.
  QTest::mouseRelease(w, Qt::LeftButton, Mods, To);
  // Events the drop has posted are handled before the caller looks at the text.
  QCoreApplication::processEvents();
}

TEST_F(MemoMouse, DragMovesTheSelectionAsOneUndoStep) {
  SetText({"one two three"});
  Memo->Core()->SelectRange(0, 0, 4, 0);  // "one "
  // Column 13 is the end of the line. Taking out the four characters of "one " shifts that point
  // to column 9, so the moved text must land after "two three" and not four columns too far.
  DragTo(*this, CellPoint(1, 0), CellPoint(13, 0), Qt::NoModifier);
  EXPECT_EQ(Text(), QStringLiteral("two threeone "));
  EXPECT_EQ(Memo->Selection(), QStringLiteral("one "));
  Memo->Undo();
  EXPECT_EQ(Text(), QStringLiteral("one two three"));
  // A move is a deletion and an insertion. With nothing left to undo after one Undo, the two were
  // recorded as a single step.
  EXPECT_FALSE(Memo->CanUndo());
}

// The editor's DragMode: automatic (the default) lets a press inside the selection drag it and
// shows the arrow over the selection; manual keeps the text where it is.
TEST_F(MemoMouse, DragModeDecidesWhetherTheSelectionCanBeDragged) {
  // Checked before anything sets the mode, so this is the default the rest of the test relies on.
  EXPECT_EQ(Memo->DragMode(), dmAutomatic);
  SetText({"one two three"});
  Memo->Core()->SelectRange(0, 0, 4, 0);
  QTest::mouseMove(Memo->Widget(), CellPoint(1, 0));
  QCoreApplication::processEvents();
  EXPECT_EQ(Memo->Cursor(), crDefault) << "the arrow over a selection that can be dragged";
  QTest::mouseMove(Memo->Widget(), CellPoint(8, 0));
  QCoreApplication::processEvents();
  EXPECT_EQ(Memo->Cursor(), crIBeam);
  Memo->SetDragMode(dmManual);
  // The same drag that moves "one " in automatic mode; here it must leave the text alone and
  // record no undo step.
  DragTo(*this, CellPoint(1, 0), CellPoint(13, 0), Qt::NoModifier);
  EXPECT_EQ(Text(), QStringLiteral("one two three"));
  EXPECT_FALSE(Memo->CanUndo());
  Memo->SetDragMode(dmAutomatic);
}

TEST_F(MemoMouse, DragBackwardsMovesTheTextBeforeTheCaret) {
  SetText({"one two", "three"});
  Memo->Core()->SelectRange(0, 1, 5, 1);  // "three"
  DragTo(*this, CellPoint(2, 1), CellPoint(0, 0), Qt::NoModifier);
  EXPECT_EQ(Text(), QStringLiteral("threeone two|"));
  EXPECT_EQ(Memo->Selection(), QStringLiteral("three"));
  Memo->Undo();
  EXPECT_EQ(Text(), QStringLiteral("one two|three"));
}

TEST_F(MemoMouse, CtrlDragCopiesAsOneUndoStep) {
  SetText({"one two three"});
  Memo->Core()->SelectRange(4, 0, 7, 0);  // "two"
  DragTo(*this, CellPoint(5, 0), CellPoint(13, 0), Qt::ControlModifier);
  // The source stays where it was and a second "two" is inserted at column 13; one Undo must
  // remove just that copy.
  EXPECT_EQ(Text(), QStringLiteral("one two threetwo"));
  EXPECT_EQ(Memo->Selection(), QStringLiteral("two"));
  Memo->Undo();
  EXPECT_EQ(Text(), QStringLiteral("one two three"));
  EXPECT_FALSE(Memo->CanUndo());
}

// Two strips are clicked in turn: the gutter, which moves the caret to the clicked row's line, and
// the fold column, which exists only once folding is enabled.
TEST_F(MemoMouse, GutterClickMovesTheCaretAndFoldClickToggles) {
  SetText({"a", "b", "c", "d"});
  const TRect g = Memo->GetGutterRect();
  QTest::mouseClick(Memo->Widget(), Qt::LeftButton, {},
                    QPoint(g.Left + 5, Memo->RowRect(2).Top + 3));
  EXPECT_EQ(Memo->CurY(), 2);
  Memo->Core()->CodeFolding().SetEnabled(true);
  ASSERT_TRUE(Memo->Core()->AddCodeFolding(0, 2));
  Memo->Invalidate();
  QCoreApplication::processEvents();
  ASSERT_TRUE(Memo->FoldColumnShown());
  const TRect f = Memo->GetFoldRect();
  QTest::mouseClick(Memo->Widget(), Qt::LeftButton, {},
                    QPoint(f.Left + 7, Memo->RowRect(0).Top + 5));
  EXPECT_FALSE(Memo->Core()->GetExpandNode(0));
  EXPECT_EQ(Memo->RowToLine(1), 3);
}

}  // namespace

namespace {

TEST_F(MemoKeyEvents, ShiftArrowsSpanAColumnBlockInBlockMode) {
  SetText({"abcdef", "ghijkl", "mnopqr"});
  Memo->Core()->SetSelectionMode(smBlock);
  Memo->SetCursor(1, 0);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  const TBlockRect& b = Memo->Core()->BlockSelection();
  EXPECT_EQ(b.Left, 1);
  EXPECT_EQ(b.Right, 3);
  EXPECT_EQ(b.Top, 0);
  EXPECT_EQ(b.Bottom, 1);
  // Every row of a block ends with a line break, the last one included, unlike a selection in text
  // mode.
  EXPECT_EQ(Memo->Selection(), QStringLiteral("bc\r\nhi\r\n"));
  // The block shows in the selection colour, the columns beside it do not.
  const QImage image = Shot();
  const TRect r = Memo->RowRect(1);
  // The left edge of column 2, which is inside the block: two pixels of margin and two cells. Two
  // cells further on is column 4, outside it.
  const int x = r.Left + 2 + 2 * Memo->CellWidth();
  EXPECT_EQ(Pixel(image, x + 1, r.Top), int32_t(Memo->SelBkColor));
  EXPECT_EQ(Pixel(image, x + 2 * Memo->CellWidth() + 1, r.Top), int32_t(clWhite));
  Memo->Core()->SetSelectionMode(smText);
}

// With SelectSingleLine (and AutoExpand off) Shift and the arrows select within the caret's
// line only: the anchor follows the caret to its line and the column stays within the line.
TEST_F(MemoKeyEvents, SelectSingleLineKeepsAShiftSelectionOnTheCaretsLine) {
  // The two switches, then the selection expected after three Shift+Rights and a Shift+Down, and
  // again after two more Shift+Rights.
  struct TCase {
    bool SingleLine, AutoExpand;
    const char* AfterDown;
    const char* AfterRights;
  };
  const TCase cases[] = {
      {false, false, "abcdef\r\ngh", "abcdef\r\ngh\r\ni"},
      {true, false, "gh", "gh"},
      {true, true, "abcdef\r\ngh", "abcdef\r\ngh   "},  // AutoExpand: the rule does not apply
  };
  for (const TCase& c : cases) {
    // All cases share one test, so a failure names the two switches it happened under.
    SCOPED_TRACE(testing::Message() << c.SingleLine << c.AutoExpand);
    SetText({"abcdef", "gh", "ijklmn"});
    Memo->SelectSingleLine = c.SingleLine;
    Memo->SetAutoExpand(c.AutoExpand);
    Memo->SetCursor(0, 0);
    for (int i = 0; i < 3; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Memo->Selection(), QString::fromUtf8(c.AfterDown));
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Memo->Selection(), QString::fromUtf8(c.AfterRights));
  }
  Memo->SelectSingleLine = false;
}

// ---- the text checker -----------------------------------------------------------------------------

// Puts NC words in upper case as they are typed, or whole lines at Enter; records the lines it
// checks.
class TNcChecker : public TScrMemoChecker {
public:
  using TScrMemoChecker::TScrMemoChecker;
  QStringList Checked;
  // S is both the word as typed and the corrected result handed back to the caller.
  void CorrectWord(int, int, String& S) override { S = S.toUpper(); }
  // Replaces the whole line and records the old text for undo. The old text has to be read before
  // PutLineText overwrites it.
  void CorrectLine(int LineNo) override {
    const String old = Memo()->LineText(LineNo);
    Memo()->PutLineText(LineNo, old.toUpper());
    AddCorrectUndo(LineNo, old);
  }
  // Notes the line number, then lets the base class do its usual check.
  void CheckLine(int LineNo) override {
    Checked << QString::number(LineNo);
    TScrMemoChecker::CheckLine(LineNo);
  }
};

TEST_F(MemoKeyEvents, TheCheckerCorrectsWordsAndLinesAsTheUserTypes) {
  TNcChecker checker;
  checker.AutoCorrectType = acWordCorrect;
  // Attaching also gives the checker its way back to the editor, which CorrectLine uses through
  // Memo().
  Memo->Core()->SetMemoChecker(&checker);
  EXPECT_EQ(checker.Memo(), Memo->Core());
  SetText({""});
  // The blanks after "n10" and "g1" end those words and trigger their correction; nothing has
  // ended "x".
  Type("n10 g1 x");
  EXPECT_EQ(Text(), QStringLiteral("N10 G1 x"));  // the last word is not ended yet
  checker.AutoCorrectType = acLineCorrect;
  SetText({""});
  Type("n20 m30");
  // In line mode Enter is what triggers the correction, so the line left behind is in upper case
  // and a new empty one follows.
  Key(Qt::Key_Return);
  EXPECT_EQ(Text(), QStringLiteral("N20 M30|"));
  checker.AutoCorrectType = acLineCheck;
  SetText({"a", "b", "c"});
  checker.CheckAllLines();
  // Checked is never cleared, so exactly three entries also show that the typing and loading above
  // called CheckLine for no line.
  EXPECT_EQ(checker.Checked, (QStringList{"0", "1", "2"}));
}

TEST_F(MemoKeyEvents, ACheckerPlacesItsPopUpUnderTheCellOfAWord) {
  TNcChecker checker;
  EXPECT_EQ(checker.CurrentWordPos(3, 1), TPoint(0, 0));  // no editor yet
  Memo->Core()->SetMemoChecker(&checker);
  SetText({"n10 g1 x5 y7 z9 f100 s2000", "g0 x5"});
  // The second round scrolls two columns sideways: column 4 must then be placed two cells from the
  // row's left edge instead of four, or the pop-up would stand away from its word.
  for (int leftCol : {0, 2}) {
    Memo->SetLeftCol(leftCol);
    const TPoint p = checker.CurrentWordPos(4, 1);
    const TRect row = Memo->RowRect(Memo->LineToRow(1));
    EXPECT_EQ(p.Y, row.Bottom) << leftCol;
    EXPECT_EQ(p.X, row.Left + 2 + (4 - leftCol) * Memo->CellWidth()) << leftCol;
    // Just inside the corner lies that very cell.
    EXPECT_EQ(Memo->MouseToCursor(p.X + 1, p.Y - 1), TPoint(4, 1)) << leftCol;
  }
  // The checker is a local of this test and goes before the fixture's editor, so the link between
  // them is cut first.
  Memo->Core()->SetMemoChecker(nullptr);
}

TEST_F(MemoKeyEvents, ACheckerOutlivingItsEditorForgetsIt) {
  TNcChecker checker;
  // An editor of the test's own, because it is deleted halfway through while the fixture still
  // needs Memo.
  auto* memo = new TScrMemo(Form);
  memo->Core()->SetMemoChecker(&checker);
  // Without a link to begin with, the null pointer expected after the deletion would prove
  // nothing.
  ASSERT_EQ(checker.Memo(), memo->Core());
  delete memo;
  EXPECT_EQ(checker.Memo(), nullptr);
  checker.CheckAllLines();  // nothing to check, and no editor touched
}

}  // namespace
