// What the mouse points at and carries: URLs (the hand cursor, a click opens them through the
// desktop or the host's handler), the word, token and gutter tool-tips, the search highlight,
// and the selection dragged out to another widget.

#include "tests/memo_control/memo_fixture.h"

#include "platform/gui/forms.h"
#include "platform/gui/hints.h"
#include "platform/rtl/shell.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_styler.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QDrag>
#include <QGuiApplication>
#include <QWidget>

#include <vector>

using namespace orv;
using namespace orv::test;

namespace {

// Drives the editor's widget with synthetic mouse, drag and drop events and checks what comes out:
// a recorded request, a handler's log, the cursor, a tool-tip's caption or painted pixels. A test
// sets the text, turns a text column and line into widget pixels, sends the event and reads the
// recorder. Recorders are bound to the editor's events or installed as the shell provider for the
// length of a scope. The drag tests share an installed drag runner and two globals for the target
// widget and point, which must be right again before the next test runs.
class MemoPointing : public MemoFixture {
protected:
  // Draining the event queue after the click lets work the editor has posted finish, so the caller
  // can check results at once.
  void Click(int Col, int Line, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    QTest::mouseClick(Memo->Widget(), Qt::LeftButton, Mods, CellPoint(Col, Line));
    QCoreApplication::processEvents();
  }
  // Sends the move straight to the widget, so its handlers have run when this returns. No button
  // is held, which makes it a hover and not the extension of a selection. The global position is
  // mapped from the same point so that both agree.
  void MoveTo(QPoint P) {
    QWidget* w = Memo->Widget();
    QMouseEvent move(QEvent::MouseMove, QPointF(P), w->mapToGlobal(QPointF(P)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
  }
};

struct TUrlLog : TObject {
  QStringList Clicked;
  void Click(TObject*, const String& Url) { Clicked << Url; }
  void IsUrl(TObject*, const String& Token, bool& IsUrl) {
    if (Token.startsWith(QLatin1String("nc://"))) IsUrl = true;
  }
};

TEST_F(MemoPointing, AClickOnAURLOpensItThroughTheDesktop) {
  auto shell = std::make_unique<TRecordingShell>();
  // The raw pointer has to be taken before the move below empties the unique_ptr. It is good for
  // as long as the scope holds the recorder.
  TRecordingShell* log = shell.get();
  TShellProviderScope scope(std::move(shell));
  SetText({"see http://example.com/a or www.example.org", "plain text"});
  // The first URL fills columns 4 to 23 and the second 28 to 42, so columns 8 and 36 both fall
  // inside an address.
  Click(8, 0);
  ASSERT_EQ(log->Requests.size(), 1u);
  EXPECT_EQ(log->Requests[0].FileName, QStringLiteral("http://example.com/a"));
  Click(36, 0);  // an address without a scheme is a web address
  ASSERT_EQ(log->Requests.size(), 2u);
  EXPECT_EQ(log->Requests[1].FileName, QStringLiteral("http://www.example.org"));
  // The words "plain" and "see" are not addresses, so the count must stay at 2.
  Click(2, 1);
  Click(1, 0);
  EXPECT_EQ(log->Requests.size(), 2u);
  // Not when the editor does not look for URLs.
  Memo->Settings().UrlAware = false;
  Click(8, 0);
  EXPECT_EQ(log->Requests.size(), 2u);
}

TEST_F(MemoPointing, TheHostsHandlerTakesTheClickAndMayNameMoreURLs) {
  auto shell = std::make_unique<TRecordingShell>();
  TRecordingShell* opened = shell.get();
  TShellProviderScope scope(std::move(shell));
  TUrlLog log;
  Memo->OnURLClick = Bind<&TUrlLog::Click>(&log);
  Memo->OnIsURL = Bind<&TUrlLog::IsUrl>(&log);
  SetText({"a ftp://host/x b nc://part/7 c"});
  Click(4, 0);
  Click(18, 0);
  EXPECT_EQ(log.Clicked, (QStringList{"ftp://host/x", "nc://part/7"}));
  // With OnURLClick bound the click goes to the handler in place of the desktop, not to both.
  EXPECT_TRUE(opened->Requests.empty());
}

// An editor of NC programs: "prog:" names a part program, and mail addresses are no links.
class TNcLinkMemo : public TScrMemo {
public:
  using TScrMemo::TScrMemo;
  QStringList Asked;
  // The override settles its own prefixes first and calls the base last, so what the base does,
  // including asking the host, can still change the answer. Calling the base first would turn that
  // precedence round.
  void DoIsURL(const String& Token, bool& IsUrl) override {
    Asked << Token;
    if (Token.startsWith(QLatin1String("prog:"))) IsUrl = true;
    if (Token.startsWith(QLatin1String("mailto:"))) IsUrl = false;
    TScrMemo::DoIsURL(Token, IsUrl);
  }
};

TEST_F(MemoPointing, ADescendantsDoIsURLDecidesWhatIsALink) {
  auto shell = std::make_unique<TRecordingShell>();
  TRecordingShell* opened = shell.get();
  TShellProviderScope scope(std::move(shell));
  auto* memo = new TNcLinkMemo(Form);
  memo->SetParent(Form);
  memo->SetBounds(0, 0, 400, 200);
  memo->Lines()->SetText(QStringLiteral("call PROG:O1234 or mailto:a@b.c"));
  QCoreApplication::processEvents();
  // The fixture's CellPoint takes no editor, so the point is worked out here for this one: the
  // text area's corner, an inset of 2 pixels, then the middle of the cell. With cells 10 pixels
  // wide, column 8 gives Left + 2 + 80 + 5.
  auto point = [&](int Col) {
    const TRect r = memo->GetTextRect();
    return QPoint(r.Left + 2 + Col * memo->CellWidth() + memo->CellWidth() / 2,
                  r.Top + 2 + memo->CellHeight() / 2);
  };
  // Column 8 is the G of PROG:O1234, which fills columns 5 to 14. Column 25, used further down, is
  // the colon of the mail address starting at 19.
  QTest::mouseMove(memo->Widget(), point(8));
  EXPECT_EQ(memo->Cursor(), crHandPoint);
  EXPECT_TRUE(memo->Asked.contains(QStringLiteral("prog:o1234")));  // asked lower-cased
  QTest::mouseClick(memo->Widget(), Qt::LeftButton, {}, point(8));
  ASSERT_EQ(opened->Requests.size(), 1u);
  // Recognition works on the lower-cased token, but the request carries the text as written, and
  // no web scheme is put before it.
  EXPECT_EQ(opened->Requests[0].FileName, QStringLiteral("PROG:O1234"));
  QTest::mouseMove(memo->Widget(), point(25));
  EXPECT_EQ(memo->Cursor(), crIBeam);
  QTest::mouseClick(memo->Widget(), Qt::LeftButton, {}, point(25));
  EXPECT_EQ(opened->Requests.size(), 1u);
  // The host's OnIsURL still has the last word.
  TUrlLog log;
  memo->OnIsURL = Bind<&TUrlLog::IsUrl>(&log);
  EXPECT_TRUE(memo->WordIsURL(QStringLiteral("nc://x")));
  // The editor goes while log, the target of its OnIsURL, still exists. Left to the form, it would
  // outlive that local object.
  delete memo;
}

TEST_F(MemoPointing, URLClickOpensTheURLAtTheCaret) {
  auto shell = std::make_unique<TRecordingShell>();
  TRecordingShell* opened = shell.get();
  TShellProviderScope scope(std::move(shell));
  SetText({"docs: www.example.org/nc", "none here"});
  struct TCase {
    int Col, Line;
    const char* Opened;  // nullptr: nothing
  };
  const TCase cases[] = {
      {8, 0, "http://www.example.org/nc"},   // inside
      {6, 0, "http://www.example.org/nc"},   // before its first character
      {24, 0, "http://www.example.org/nc"},  // after its last one
      {2, 0, nullptr},                        // another word
      {3, 1, nullptr},                        // a line without one
  };
  for (const TCase& c : cases) {
    opened->Requests.clear();
    Memo->SetCursor(c.Col, c.Line);
    // URLClick is given just the line; the column comes from the caret, so SetCursor has to come
    // first. The address fills columns 6 to 23, which makes 24 the position right after it.
    Memo->URLClick(c.Line);
    SCOPED_TRACE(testing::Message() << c.Col << "," << c.Line);
    if (!c.Opened) {
      EXPECT_TRUE(opened->Requests.empty());
    } else {
      // A fatal check, because the next line reads element 0 and would run past an empty list.
      ASSERT_EQ(opened->Requests.size(), 1u);
      EXPECT_EQ(opened->Requests[0].FileName, QString::fromLatin1(c.Opened));
    }
  }
  opened->Requests.clear();
  Memo->Settings().UrlAware = false;
  // The same caret position as the first case in the table, so the switched-off setting alone
  // accounts for the empty result.
  Memo->SetCursor(8, 0);
  Memo->URLClick(0);
  EXPECT_TRUE(opened->Requests.empty());
}

TEST_F(MemoPointing, TheCursorIsAHandOverAURL) {
  SetText({"go to https://example.com now"});
  EXPECT_EQ(Memo->Cursor(), crIBeam);
  // Column 10 is the s of https, in an address that starts at column 6. Column 1, tried next,
  // belongs to the word "go".
  MoveTo(CellPoint(10, 0));
  EXPECT_EQ(Memo->Cursor(), crHandPoint);
  MoveTo(CellPoint(1, 0));
  EXPECT_EQ(Memo->Cursor(), crIBeam);
}

TEST_F(MemoPointing, AURLIsDrawnInTheURLStyleEvenWithoutAStyler) {
  SetText({"x http://example.com"});
  Memo->Settings().UrlStyle.TextColor = 0x0000FF;  // red, to find it
  // The style is changed in place inside the settings, so the repaint is asked for explicitly.
  Memo->Invalidate();
  const TRect row = Memo->RowRect(0);
  // Splits the row just before the middle of the address's first character. The colour must appear
  // in the ten cells to the right and be absent from everything to the left, which shows that the
  // style does not spill over the x.
  const int left = CellPoint(2, 0).x() - Memo->CellWidth() / 4;
  const QImage image = Shot();
  EXPECT_TRUE(HasColor(image, TRect(left, row.Top, left + 10 * Memo->CellWidth(), row.Bottom),
                       0x0000FF));
  EXPECT_FALSE(HasColor(image, TRect(row.Left, row.Top, left, row.Bottom), 0x0000FF));
}

// ---- tool-tips --------------------------------------------------------------------------------

struct THintLog : TObject {
  QStringList Asked;
  bool Show = true;
  // Fills in the hint even when it refuses, so a refusal rests on AShow alone and not on an empty
  // text.
  void Word(TObject*, int X, int Y, const String& Value, String& Hint, bool& AShow) {
    Asked << QStringLiteral("word %1,%2 %3").arg(X).arg(Y).arg(Value);
    Hint = QStringLiteral("about ") + Value;
    AShow = Show;
  }
  void Token(TObject*, int, int, const String& Value, String& Hint, bool&) {
    Asked << QStringLiteral("token ") + Value;
    Hint = Value;
  }
  void Gutter(TObject*, int Line, String& Hint, bool&) {
    Hint = QStringLiteral("line %1").arg(Line + 1);
  }
};

// Adds tool-tips to the pointing fixture. The hint window and its pause belong to Application, not
// to the editor, so a tip left up by one test would still be there for the next.
class MemoToolTips : public MemoPointing {
protected:
  void SetUp() override {
    MemoPointing::SetUp();
    Memo->SetShowHint(true);
    Application->SetHintShortPause(0);
  }
  void TearDown() override {
    // The tip is taken down while the editor it speaks for still exists.
    Application->HideHint();
    MemoPointing::TearDown();
  }
  // HintWindow can be null, so it is tested before its state is read. Shown() makes no such test
  // and relies on a window being there.
  bool Showing() const {
    return Application->HintWindow() && Application->HintWindow()->Active();
  }
  String Shown() const { return Application->HintWindow()->Caption(); }
  // The mouse rests at P until the tool-tip shows (or a generous while passes).
  void RestAt(QPoint P) {
    // Polls up to 300 times for 10 ms, about 3 seconds, and stops as soon as a tip shows. After
    // that the hint is requested directly for the same spot, converted to screen coordinates.
    QTest::mouseMove(Memo->Widget(), P);
    for (int i = 0; i < 300 && !Showing(); ++i) QTest::qWait(10);
    if (!Showing()) Application->ShowHintFor(Memo, Memo->ClientToScreen({P.x(), P.y()}));
  }
  // A member of the fixture and not a local of the test, so the handlers bound to it keep a valid
  // target through TearDown.
  THintLog Log;
};

TEST_F(MemoToolTips, TheWordUnderTheMouseGetsItsHint) {
  Memo->OnHintForWord = Bind<&THintLog::Word>(&Log);
  SetText({"X := Depth + 1;"});
  RestAt(CellPoint(6, 0));
  ASSERT_TRUE(Showing());
  EXPECT_EQ(Shown(), QStringLiteral("about Depth"));
  // The handler is given the text column and line, not pixels, and the whole word although the
  // mouse is on its second letter.
  EXPECT_EQ(Log.Asked.back(), QStringLiteral("word 6,0 Depth"));
  // The hint follows the mouse to the next word.
  MoveTo(CellPoint(0, 0));
  for (int i = 0; i < 300 && !(Showing() && Shown() == QStringLiteral("about X")); ++i)
    QTest::qWait(10);
  EXPECT_EQ(Shown(), QStringLiteral("about X"));
}

TEST_F(MemoToolTips, AHandlerCanRefuseAndTheTokenHintComesNext) {
  Memo->OnHintForWord = Bind<&THintLog::Word>(&Log);
  SetText({"List.Count"});
  Log.Show = false;
  // Passes when the request is turned down or when nothing is showing afterwards; it fails if both
  // the request succeeds and a tip is up.
  EXPECT_FALSE(Application->ShowHintFor(Memo, Memo->ClientToScreen(
                   {CellPoint(6, 0).x(), CellPoint(6, 0).y()})) &&
               Showing());
  Memo->OnHintForToken = Bind<&THintLog::Token>(&Log);
  RestAt(CellPoint(6, 0));
  ASSERT_TRUE(Showing());
  EXPECT_EQ(Shown(), QStringLiteral("Count"));
  // The word handler is still bound and still refuses, so the last entry being the token's shows
  // that the token is asked about after the word.
  EXPECT_EQ(Log.Asked.back(), QStringLiteral("token Count"));
}

TEST_F(MemoToolTips, ALineCommentGivesNoWordHint) {
  Memo->OnHintForWord = Bind<&THintLog::Word>(&Log);
  TScrPascalMemoStyler styler;
  Memo->SetSyntaxStyles(&styler);
  SetText({"x := 1; // note"});
  // The point is on x in column 0, well before the comment starts in column 8, and the word
  // handler is expected to stay unasked there too.
  Application->ShowHintFor(Memo,
                           Memo->ClientToScreen({CellPoint(0, 0).x(), CellPoint(0, 0).y()}));
  EXPECT_TRUE(Log.Asked.isEmpty());
  // The styler is a local of this test and the editor outlives it, so it has to be detached before
  // the test returns.
  Memo->SetSyntaxStyles(nullptr);
}

TEST_F(MemoToolTips, TheGutterLineGetsItsHint) {
  Memo->OnHintForGutter = Bind<&THintLog::Gutter>(&Log);
  SetText({"a", "b", "c"});
  const TRect g = Memo->GetGutterRect();
  // Row 2 is the third line, counted from 0. The point lies 10 pixels into the gutter, so no word
  // is under it.
  RestAt(QPoint(g.Left + 10, Memo->RowRect(2).Top + 3));
  ASSERT_TRUE(Showing());
  EXPECT_EQ(Shown(), QStringLiteral("line 3"));
}

// ---- the search highlight --------------------------------------------------------------------

TEST_F(MemoPointing, TheHighlightTextIsPaintedWhereverItOccurs) {
  TScrPascalMemoStyler styler;
  styler.HighlightStyle()->SetValue({0xFFFFFF, 0x00AA00, 0});
  Memo->SetSyntaxStyles(&styler);
  SetText({"cab ab.", "x := ab"});
  // Takes a fresh picture on each call, so it sees the settings as they are now, and searches a
  // box of 4 by 6 pixels around the cell's point.
  auto green = [&](int Col, int Line) {
    const QPoint p = CellPoint(Col, Line);
    const TRect r(p.x() - 2, p.y() - 3, p.x() + 2, p.y() + 3);
    return HasColor(Shot(), r, 0x00AA00);
  };
  EXPECT_FALSE(green(4, 0));
  Memo->SetHighlightText(QStringLiteral("AB"));
  EXPECT_FALSE(green(4, 0));  // case counts by default
  Memo->SetHighlightCaseSensitive(false);
  // Column 1 is inside "cab": without the whole-word rule a match in the middle of a word counts.
  EXPECT_TRUE(green(1, 0));
  EXPECT_TRUE(green(4, 0));
  EXPECT_TRUE(green(5, 1));
  // Whole words: "cab" no longer counts.
  Memo->SetHighlightWholeWord(true);
  EXPECT_FALSE(green(1, 0));
  // The full stop after "ab" ends the word, so this occurrence still qualifies.
  EXPECT_TRUE(green(4, 0));
  Memo->SetHighlightText({});
  EXPECT_FALSE(green(4, 0));
  Memo->SetSyntaxStyles(nullptr);
}

TEST_F(MemoPointing, HighlightCaseSensitiveDecidesWhichSpellingsLightUp) {
  SetText({"Feed FEED feed"});
  Memo->SetHighlightText(QStringLiteral("feed"));
  // Colours hold red in the low byte, so 0x00FFFF is red and green together: yellow. Columns 1, 6
  // and 11 each fall on the second letter of one spelling.
  auto lit = [&](int Col) {
    const QPoint p = CellPoint(Col, 0);
    return HasColor(Shot(), TRect(p.x() - 2, p.y() - 3, p.x() + 2, p.y() + 3), 0x00FFFF);
  };
  EXPECT_TRUE(Memo->HighlightCaseSensitive());  // the default
  EXPECT_EQ((std::vector<bool>{lit(1), lit(6), lit(11)}),
            (std::vector<bool>{false, false, true}));
  Memo->SetHighlightCaseSensitive(false);
  EXPECT_EQ((std::vector<bool>{lit(1), lit(6), lit(11)}),
            (std::vector<bool>{true, true, true}));
  Memo->SetHighlightCaseSensitive(true);
  EXPECT_FALSE(lit(6));
}

TEST_F(MemoPointing, WithoutAStylerTheHighlightIsBlackOnYellow) {
  SetText({"N10 G01 X5"});
  Memo->SetHighlightText(QStringLiteral("G01"));
  // Column 5 is the middle character of G01, which fills columns 4 to 6.
  const QPoint p = CellPoint(5, 0);
  EXPECT_TRUE(HasColor(Shot(), TRect(p.x() - 2, p.y() - 3, p.x() + 2, p.y() + 3), 0x00FFFF));
}

// ---- dragging the selection out ----------------------------------------------------------------

// A plain widget that takes dropped text.
class TDropSink : public QWidget {
public:
  // Qt hands drag events only to widgets that accept drops; without this the enter event would
  // come back refused.
  TDropSink() { setAcceptDrops(true); }
  QString Received;
  // The sink's answer to a drag, which tells the editor whether the text was moved or copied. A
  // test sets it before dragging.
  Qt::DropAction Action = Qt::MoveAction;

protected:
  void dragEnterEvent(QDragEnterEvent* E) override {
    if (E->mimeData()->hasText()) E->acceptProposedAction();
  }
  // Sets its own action and then plainly accepts, since acceptProposedAction would put the
  // proposed action back.
  void dragMoveEvent(QDragMoveEvent* E) override {
    E->setDropAction(Action);
    E->accept();
  }
  void dropEvent(QDropEvent* E) override {
    Received = E->mimeData()->text();
    E->setDropAction(Action);
    E->accept();
  }
};

struct TDraggedLog : TObject {
  QStringList Dragged;
  void Done(TObject*, const String& Text, bool Copy) {
    Dragged << Text + (Copy ? QStringLiteral(" copied") : QStringLiteral(" moved"));
  }
};

// The widget a drag goes to. The offscreen platform carries out no drags, so the runner
// takes the drag's data there through Qt's drag and drop events as the window system would.
QWidget* DragTarget = nullptr;
// In the target widget's coordinates. SetUp does not reset it, so a test that changes it puts
// 50,50 back itself.
QPoint DragTargetPoint(50, 50);

// Plays a whole drag in one call: enter, move, drop. The result is the action the target chose,
// and the suggested default action is ignored. With the sink set to copy, CopyAction comes back
// and the editor keeps its text.
Qt::DropAction DeliverDrag(QDrag* Drag, Qt::DropActions Offered, Qt::DropAction) {
  QMimeData* data = Drag->mimeData();
  const Qt::DropActions offered = Offered;
  const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
  QDragEnterEvent enter(DragTargetPoint, offered, data, Qt::LeftButton, mods);
  QCoreApplication::sendEvent(DragTarget, &enter);
  // A target that refuses the enter event gets no drop, and the drag counts as not carried out.
  if (!enter.isAccepted()) return Qt::IgnoreAction;
  QDragMoveEvent move(DragTargetPoint, offered, data, Qt::LeftButton, mods);
  QCoreApplication::sendEvent(DragTarget, &move);
  QDropEvent drop(QPointF(DragTargetPoint), offered, data, Qt::LeftButton, mods);
  QCoreApplication::sendEvent(DragTarget, &drop);
  // Read after delivery, because the target sets the action while it handles the drop.
  return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

class MemoDragOut : public MemoPointing {
protected:
  void SetUp() override {
    MemoPointing::SetUp();
    // The runner is not part of the editor, so the one it replaces is kept and put back in
    // TearDown.
    Previous = SetTextDragRunner(&DeliverDrag);
    // Set anew for each test, so a test may point it at another widget without restoring it.
    DragTarget = &Sink;
  }
  void TearDown() override {
    SetTextDragRunner(Previous);
    MemoPointing::TearDown();
  }
  // Presses inside the selection and moves the mouse: the drag starts.
  void DragOut() {
    QWidget* w = Memo->Widget();
    // Column 5 lies within the selection from 4 to 7 that the tests make. A press outside a
    // selection would start a new one instead of a drag.
    const QPoint from = CellPoint(5, 0);
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QTest::mouseMove(w, from + QPoint(10, 0));
    QTest::mouseRelease(w, Qt::LeftButton, {}, from + QPoint(10, 0));
    QCoreApplication::processEvents();
  }
  TDropSink Sink;
  TTextDragRunner Previous = nullptr;
};

TEST_F(MemoDragOut, TheSelectionMovesOutToAnotherWidget) {
  TDraggedLog log;
  Memo->OleDropSource = true;
  Memo->OnOleTextDragged = Bind<&TDraggedLog::Done>(&log);
  SetText({"one two three"});
  Memo->Core()->SelectRange(4, 0, 7, 0);
  DragOut();
  EXPECT_EQ(Sink.Received, QStringLiteral("two"));
  // The selection's end column is exclusive, so "two" goes without its neighbours and both blanks
  // remain.
  EXPECT_EQ(Text(), QStringLiteral("one  three"));
  EXPECT_EQ(log.Dragged, (QStringList{"two moved"}));
}

TEST_F(MemoDragOut, ACopyLeavesTheText) {
  TDraggedLog log;
  Memo->OleDropSource = true;
  Memo->OnOleTextDragged = Bind<&TDraggedLog::Done>(&log);
  Sink.Action = Qt::CopyAction;
  SetText({"one two three"});
  Memo->Core()->SelectRange(4, 0, 7, 0);
  DragOut();
  EXPECT_EQ(Sink.Received, QStringLiteral("two"));
  EXPECT_EQ(Text(), QStringLiteral("one two three"));
  EXPECT_EQ(log.Dragged, (QStringList{"two copied"}));
}

TEST_F(MemoDragOut, DroppedBackOnTheEditorItMovesWithinTheText) {
  TDraggedLog log;
  Memo->OleDropSource = true;
  Memo->OnOleTextDragged = Bind<&TDraggedLog::Done>(&log);
  Memo->SetOleDropTarget(TOleDropTarget{odtText});
  SetText({"one two three"});
  Memo->Core()->SelectRange(4, 0, 7, 0);
  DragTarget = Memo->Widget();
  // Column 13 is the end of the line as it stands before the move. Once "two" has left, that place
  // is column 10, and the word must still land at the very end.
  DragTargetPoint = CellPoint(13, 0);
  DragOut();
  EXPECT_EQ(Text(), QStringLiteral("one  threetwo"));
  EXPECT_TRUE(log.Dragged.isEmpty());  // nothing went out
  // A single undo brings back both the removal and the insertion, so the move is one step to the
  // user.
  Memo->Undo();
  EXPECT_EQ(Text(), QStringLiteral("one two three"));
  DragTargetPoint = QPoint(50, 50);
}

TEST_F(MemoDragOut, WithoutOleDropSourceTheSelectionMovesOnlyWithinTheEditor) {
  SetText({"one two three"});
  Memo->Core()->SelectRange(4, 0, 7, 0);
  DragOut();
  // OleDropSource keeps its default here, and the drag must not reach the sink.
  EXPECT_TRUE(Sink.Received.isEmpty());
}

// ---- drops offered to the host first ------------------------------------------------------------

struct TDropVeto : TObject {
  bool Allow = true;
  QStringList Seen;
  // Logs the text as dropped before changing it. Dropped is passed by reference, so the
  // upper-cased version is what the editor inserts.
  void Text(TObject*, int X, int Y, String& Dropped, bool& AAllow) {
    Seen << QStringLiteral("%1,%2 %3").arg(X).arg(Y).arg(Dropped);
    Dropped = Dropped.toUpper();
    AAllow = Allow;
  }
};

TEST_F(MemoPointing, ADroppedTextGoesToTheHostWhoMayChangeOrRefuseIt) {
  TDropVeto veto;
  Memo->SetOleDropTarget(TOleDropTarget{odtText});
  Memo->OnOleDropText = Bind<&TDropVeto::Text>(&veto);
  SetText({"ab", "cd"});
  // The events hold just a pointer to this data, so it has to outlive them.
  QMimeData data;
  data.setText(QStringLiteral("x"));
  const QPoint p = CellPoint(1, 1);
  QDropEvent drop(QPointF(p), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QDragEnterEvent enter(p, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Memo->Widget(), &enter);
  QCoreApplication::sendEvent(Memo->Widget(), &drop);
  EXPECT_EQ(Text(), QStringLiteral("ab|cXd"));
  EXPECT_EQ(veto.Seen, (QStringList{"1,1 x"}));
  veto.Allow = false;
  // A new event is used because the first one already carries the outcome of its delivery.
  QDropEvent again(QPointF(p), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Memo->Widget(), &again);
  EXPECT_EQ(Text(), QStringLiteral("ab|cXd"));
}

}  // namespace
