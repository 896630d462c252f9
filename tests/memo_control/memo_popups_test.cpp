// The completion list (narrowed while typing, "()" for a routine with arguments, taken by the
// keys and characters that accept it) and the parameter hint (the parameter under the caret
// in bold, up for AutoHintParameterDelay milliseconds, for good with 0).

#include "tests/case_names.h"
#include "tests/memo_control/memo_fixture.h"

#include "platform/gui/stdctrls.h"

#include "platform/classes/strings.h"
#include "platform/gui/images.h"
#include "platform/gui/timer.h"
#include "source/memo/control/memo_images.h"
#include "source/memo/control/memo_popups.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_styler.h"

#include <QCoreApplication>
#include <QTimer>

#include <string>

using namespace orv;
using namespace orv::test;

namespace {

// An editor that takes the chosen entry with "(" and ";" and asks for a hint after "(", as the
// IDE's editor does: the base editor calls these through its virtual slots.
class TAcceptingMemo : public TScrMemo {
public:
  using TScrMemo::TScrMemo;
  // Here both characters take the chosen entry and are then typed as well. The base editor takes
  // an entry with neither, which another test relies on.
  bool IsCompletionAcceptChar(QChar Ch) override { return Ch == u'(' || Ch == u';'; }
  bool IsParameterHintStartChar(QChar Ch) override { return Ch == u'('; }
  // Replaces the editor's own choice of opening characters, so a bracket does not open the list in
  // this editor.
  bool IsCompletionStartChar(QChar Ch) override { return Ch == u'.'; }
};

// Gives the fixture's editor a styler with four completion entries and two routine signatures,
// which most tests narrow, insert or show as a hint. The entries are whole declarations, while
// matching and insertion work on the name inside them.
class MemoCompletionList : public MemoFixture {
protected:
  void SetUp() override {
    MemoFixture::SetUp();
    UseStyler(Memo);
  }
  void TearDown() override {
    // Styler is a member of this class and is destroyed before the base fixture's own members, so
    // the editor has to let go of it first.
    Memo->SetSyntaxStyles(nullptr);
    MemoFixture::TearDown();
  }
  void UseStyler(TScrMemo* M) {
    // Cleared first because MemoAcceptChars calls this a second time for its own editor with the
    // same styler; otherwise the list would hold eight entries in place of four.
    Styler.AutoCompletion()->Clear();
    for (const char* entry : {"procedure ShowMessage(Msg: string)",
                              "function Sqrt(X: Double): Double", "var Count: Integer",
                              "function Now: TDateTime"})
      Styler.AutoCompletion()->Add(QString::fromLatin1(entry));
    Styler.HintParameter()->Parameters()->Add(QStringLiteral("Sqrt(X: Double)"));
    Styler.HintParameter()->Parameters()->Add(
        QStringLiteral("Copy(S: string; Index: Integer; Count: Integer)"));
    M->SetSyntaxStyles(&Styler);
  }
  // Returns what the list holds after narrowing, or nothing when it is closed. Without an argument
  // it reads the fixture's editor.
  QStringList Shown(TScrMemo* M = nullptr) const {
    M = M ? M : Memo;
    QStringList items;
    if (!M->CompletionListVisible()) return items;
    for (int i = 0; i < M->Completion()->Count(); ++i) items << M->Completion()->Item(i);
    return items;
  }
  // Gives up silently after about 3 seconds (300 waits of 10 ms), so the caller still has to check
  // the condition afterwards.
  static void WaitFor(const std::function<bool()>& Done) {
    // A loaded machine may fire a timer late: wait for it, within reason.
    for (int i = 0; i < 300 && !Done(); ++i) QTest::qWait(10);
  }
  TScrPascalMemoStyler Styler;
};

TEST_F(MemoCompletionList, NarrowsAsTheUserTypesAndInsertsBrackets) {
  SetText({"x := "});
  Memo->SetCursor(5, 0);
  Key(Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(Shown().size(), 4);
  EXPECT_EQ(Text(), QStringLiteral("x := "));  // Ctrl+Space types no blank
  Type("S");
  // S matches the names ShowMessage and Sqrt. The "string" in a parameter list or the kind word
  // before a name plays no part.
  EXPECT_EQ(Shown(), (QStringList{"procedure ShowMessage(Msg: string)",
                                  "function Sqrt(X: Double): Double"}));
  Type("q");
  EXPECT_EQ(Shown(), (QStringList{"function Sqrt(X: Double): Double"}));
  Key(Qt::Key_Backspace);  // widens again
  EXPECT_EQ(Shown().size(), 2);
  Type("q");
  Key(Qt::Key_Return);
  EXPECT_FALSE(Memo->CompletionListVisible());
  // Brackets are added because the entry has a parameter list. The caret stops at 10, after the 5
  // characters of "x := " and the 5 of "Sqrt(", ready for the argument.
  EXPECT_EQ(Text(), QStringLiteral("x := Sqrt()"));
  EXPECT_EQ(Memo->CurX(), 10);  // between the brackets
  // The hint opens on the routine's parameter list.
  ASSERT_TRUE(Memo->ParameterHintVisible());
  EXPECT_EQ(Memo->ParameterHint()->Part2(), QStringLiteral("X: Double"));
}

TEST_F(MemoCompletionList, NoBracketsWithoutArgumentsAndTheWordIsReplaced) {
  SetText({"t := N"});
  Memo->SetCursor(6, 0);
  Key(Qt::Key_Space, Qt::ControlModifier);
  // The word already before the caret narrows the list as it opens.
  EXPECT_EQ(Shown(), (QStringList{"function Now: TDateTime"}));
  Key(Qt::Key_Return);
  // The entry replaces the N instead of following it, and gets no brackets as it has no parameter
  // list. The undo below takes the whole replacement back in one step.
  EXPECT_EQ(Text(), QStringLiteral("t := Now"));
  Memo->Undo();
  EXPECT_EQ(Text(), QStringLiteral("t := N"));
}

TEST_F(MemoCompletionList, KeysChooseEscapeClosesNothingLeftCloses) {
  SetText({""});
  Key(Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(Memo->CompletionListVisible());
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  // Two steps down reach index 2, so the list opened with its first entry, index 0, chosen.
  EXPECT_EQ(Memo->Completion()->ItemIndex(), 2);
  Key(Qt::Key_Up);
  EXPECT_EQ(Memo->Completion()->ItemIndex(), 1);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Memo->CompletionListVisible());
  Type("x ");
  Key(Qt::Key_Space, Qt::ControlModifier);
  Type("S");
  Key(Qt::Key_Backspace);
  // With the S gone the word is empty again, and an empty word matches all four entries.
  EXPECT_EQ(Shown().size(), 4);
  Key(Qt::Key_Backspace);  // past the word's start: nothing matches "x"
  EXPECT_FALSE(Memo->CompletionListVisible());
  // The word before the caret is now "x", which no entry starts with. The letters typed next must
  // simply go into the text.
  Key(Qt::Key_Space, Qt::ControlModifier);
  Type("zz");
  EXPECT_FALSE(Memo->CompletionListVisible());
  EXPECT_EQ(Text(), QStringLiteral("xzz"));
}

TEST_F(MemoCompletionList, SpaceInsertsTheChosenEntryAndTypesNothing) {
  SetText({""});
  Key(Qt::Key_Space, Qt::ControlModifier);
  Type("Co");
  Key(Qt::Key_Space);
  // The blank acts as an accept key here and is swallowed. A variable gets no brackets.
  EXPECT_EQ(Text(), QStringLiteral("Count"));
}

TEST_F(MemoCompletionList, AnotherCharacterCancelsAndIsTyped) {
  int cancelled = 0;
  struct TLog : TObject {
    int* Count;
    void Cancelled(TObject*) { ++*Count; }
  } log;
  log.Count = &cancelled;
  Memo->OnCancelAutoCompletion = Bind<&TLog::Cancelled>(&log);
  SetText({""});
  Key(Qt::Key_Space, Qt::ControlModifier);
  // C narrows the list to Count, but the bracket drops that choice rather than taking it, so the
  // typed C stays as it is.
  Type("C(");
  EXPECT_FALSE(Memo->CompletionListVisible());
  EXPECT_EQ(Text(), QStringLiteral("C("));  // the base editor accepts with no character
  EXPECT_EQ(cancelled, 1);
}

// The user goes to another control with the list open: the list closes as cancelled; a click
// on the list itself keeps it and takes the entry.
TEST_F(MemoCompletionList, GoingElsewhereCancelsTheList) {
  int cancelled = 0;
  struct TLog : TObject {
    int* Count;
    void Cancelled(TObject*) { ++*Count; }
  } log;
  log.Count = &cancelled;
  Memo->OnCancelAutoCompletion = Bind<&TLog::Cancelled>(&log);
  auto* other = new TEdit(Form);
  other->SetParent(Form);
  // Placed below the editor so that it can take the focus without covering it.
  other->SetBounds(0, 365, 100, 24);
  SetText({""});
  Key(Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(Memo->CompletionListVisible());
  // The first row in the list's own coordinates; the click goes to its middle.
  const TRect item0(0, 0, Memo->Completion()->Width(), Memo->Completion()->ItemHeight());
  QTest::mouseClick(Memo->Completion()->Widget(), Qt::LeftButton, {},
                    QPoint(item0.Width() / 2, item0.Height() / 2));
  QCoreApplication::processEvents();
  // Clicking the list must not count as leaving the editor, or the list would be cancelled before
  // the entry was taken.
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(Text(), QStringLiteral("ShowMessage()")) << "the click took the first entry";
  Key(Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(Memo->CompletionListVisible());
  other->SetFocus();
  // Pumped twice so that work posted during the first round is carried out too.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_FALSE(Memo->CompletionListVisible());
  // The count is still 1 because accepting the entry earlier was not reported as a cancellation.
  EXPECT_EQ(cancelled, 1);
}

// ---- accept characters through the virtual slots ------------------------------------------------

class MemoAcceptChars : public MemoCompletionList {
protected:
  // Adds a second editor with the accept characters above. It has to take the focus, since leaving
  // it elsewhere would count as the user having gone to another control.
  void SetUp() override {
    MemoCompletionList::SetUp();
    Accepting = new TAcceptingMemo(Form);
    Accepting->SetParent(Form);
    Accepting->SetBounds(0, 0, 600, 360);
    UseStyler(Accepting);
    Accepting->SetFocus();
    QCoreApplication::processEvents();
  }
  // Sends the keys to the second editor's widget; the fixture's own typing helper takes no editor.
  // Pending events are then run so that posted results are in place.
  void TypeInto(const char* Text) {
    QTest::keyClicks(Accepting->Widget(), QString::fromUtf8(Text));
    QCoreApplication::processEvents();
  }
  String AcceptingText() const { return Accepting->Lines()->Strings(0); }
  TAcceptingMemo* Accepting = nullptr;
};

TEST_F(MemoAcceptChars, AnOpeningBracketTakesTheEntryThenIsTypedAndOpensTheHint) {
  Accepting->Lines()->SetText(QStringLiteral("y := "));
  Accepting->SetCursor(5, 0);
  QTest::keyClick(Accepting->Widget(), Qt::Key_Space, Qt::ControlModifier);
  TypeInto("Sq");
  ASSERT_EQ(Shown(Accepting), (QStringList{"function Sqrt(X: Double): Double"}));
  TypeInto("(");
  EXPECT_FALSE(Accepting->CompletionListVisible());
  // The entry as listed (no brackets of its own), then the typed bracket.
  EXPECT_EQ(AcceptingText(), QStringLiteral("y := Sqrt("));
  // The text is 10 characters long and the caret is at its end. Return would have given "Sqrt()"
  // with the caret between the brackets; here the bracket is the user's own.
  EXPECT_EQ(Accepting->CurX(), 10);
  QCoreApplication::processEvents();  // the hint comes by a posted message
  ASSERT_TRUE(Accepting->ParameterHintVisible());
  EXPECT_EQ(Accepting->ParameterHint()->Part2(), QStringLiteral("X: Double"));
}

TEST_F(MemoAcceptChars, ASemicolonTakesTheEntryThenIsTyped) {
  Accepting->Lines()->SetText(QString());
  Accepting->SetCursor(0, 0);
  QTest::keyClick(Accepting->Widget(), Qt::Key_Space, Qt::ControlModifier);
  TypeInto("Cou;");
  // "Cou" leaves Count as the one match, and the semicolon first completes it and then follows it.
  EXPECT_EQ(AcceptingText(), QStringLiteral("Count;"));
  EXPECT_FALSE(Accepting->CompletionListVisible());
}

TEST_F(MemoAcceptChars, OnlyTheOverriddenStartCharacterOpensTheList) {
  Styler.AutoCompletion()->Clear();
  Styler.AutoCompletion()->Add(QStringLiteral("property Name: string"));
  // One millisecond, so the 50 ms wait below is ample for a list that was going to open by itself.
  Accepting->Settings().AutoCompletion.Delay = 1;
  Accepting->Lines()->SetText(QString());
  Accepting->SetCursor(0, 0);
  TypeInto("F(");  // "(" is in the editor's StartToken, but not a start character here
  QTest::qWait(50);
  EXPECT_FALSE(Accepting->CompletionListVisible());
  TypeInto("x.");
  // The dot does open the list, after the delay, which shows that the earlier silence was due to
  // the character and not to a disabled timer.
  WaitFor([&] { return Accepting->CompletionListVisible(); });
  EXPECT_TRUE(Accepting->CompletionListVisible());
}

// ---- the sources and the life cycle -----------------------------------------------------------

struct TCompletionLog : TObject {
  // One entry for each recorded event, in the order they came, so a test can check the sequence as
  // well as the contents.
  QStringList Calls;
  bool Show = true;
  // -1 leaves the editor's own choice of entry untouched.
  int Index = -1;
  // Empty means that the entry is inserted as the editor proposes it.
  String Replacement;
  void Before(TObject*, const String& Token, bool& AShow) {
    Calls << QStringLiteral("before ") + Token;
    AShow = Show;
  }
  // The object slot carries a small number cast to a pointer, not an object, so it must not be
  // dereferenced or freed.
  void List(TObject*, const String&, TStringList* AList) {
    AList->AddObject(QStringLiteral("method Open(FileName: string)"),
                     reinterpret_cast<TObject*>(intptr_t(4)));
    AList->AddObject(QStringLiteral("method Close"), reinterpret_cast<TObject*>(intptr_t(4)));
  }
  void ListIndex(TObject*, const String&, TStringList*, int& AIndex) {
    if (Index >= 0) AIndex = Index;
  }
  // Logs the entry before replacing it, so Calls shows what the editor offered and not what went
  // in.
  void Insert(TObject*, String& Entry) {
    Calls << QStringLiteral("insert ") + Entry;
    if (!Replacement.isEmpty()) Entry = Replacement;
  }
  void Started(TObject*) { Calls << QStringLiteral("start"); }
  void Completed(TObject*) { Calls << QStringLiteral("complete"); }
  void Hidden(TObject*) { Calls << QStringLiteral("hide"); }
};

class MemoCompletionEvents : public MemoCompletionList {
protected:
  void SetUp() override {
    MemoCompletionList::SetUp();
    // Detaches the styler the base class has just attached, so the entries come from the handler
    // alone.
    Memo->SetSyntaxStyles(nullptr);
    Memo->OnBeforeAutoCompletion = Bind<&TCompletionLog::Before>(&Log);
    Memo->OnGetAutoCompletionList = Bind<&TCompletionLog::List>(&Log);
    Memo->OnGetAutoCompletionListIndex = Bind<&TCompletionLog::ListIndex>(&Log);
    Memo->OnInsertAutoCompletionEntry = Bind<&TCompletionLog::Insert>(&Log);
    Memo->OnStartAutoCompletion = Bind<&TCompletionLog::Started>(&Log);
    Memo->OnAutoCompletion = Bind<&TCompletionLog::Completed>(&Log);
    Memo->OnHideAutoComplete = Bind<&TCompletionLog::Hidden>(&Log);
  }
  TCompletionLog Log;
};

TEST_F(MemoCompletionEvents, TheEventsGiveTheListAndFollowItsLife) {
  SetText({"F.Op"});
  Memo->SetCursor(4, 0);
  Key(Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(Memo->CompletionListVisible());
  // Both entries show although the word is "Op": the handler's list comes up as given, not
  // narrowed by what is already typed.
  EXPECT_EQ(Shown(), (QStringList{"method Open(FileName: string)", "method Close"}));
  Key(Qt::Key_Return);
  // The token passed to the handler includes the qualifier and is upper-cased, but the insertion
  // replaces just the "Op" after the dot. The caret lands at 7, behind the opening bracket.
  EXPECT_EQ(Text(), QStringLiteral("F.Open()"));
  EXPECT_EQ(Memo->CurX(), 7);
  // The entry is offered for change before the list hides, and completion is reported last, when
  // the text is in place.
  EXPECT_EQ(Log.Calls, (QStringList{"before F.OP", "start",
                                    "insert method Open(FileName: string)", "hide",
                                    "complete"}));
}

TEST_F(MemoCompletionEvents, AVetoKeepsTheListClosedAndTheIndexChoosesTheEntry) {
  SetText({""});
  Log.Show = false;
  // The veto is given in the before event, so the request ends without a list.
  Key(Qt::Key_Space, Qt::ControlModifier);
  EXPECT_FALSE(Memo->CompletionListVisible());
  Log.Show = true;
  Log.Index = 1;
  Key(Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(Memo->CompletionListVisible());
  EXPECT_EQ(Memo->Completion()->ItemIndex(), 1);
}

TEST_F(MemoCompletionEvents, AnEntryChangedByTheHandlerGoesInAsItIs) {
  SetText({""});
  Log.Replacement = QStringLiteral("Open('')");
  Key(Qt::Key_Space, Qt::ControlModifier);
  Key(Qt::Key_Return);
  // The entry offered had a parameter list, yet no brackets are added to the replacement;
  // otherwise the result would be Open('')().
  EXPECT_EQ(Text(), QStringLiteral("Open('')"));
}

TEST_F(MemoCompletionList, ADotOpensTheListAfterTheDelayUnlessAutoDisplayIsOff) {
  Memo->Settings().AutoCompletion.Delay = 1;
  SetText({""});
  Memo->Settings().AutoCompletion.AutoDisplay = false;
  Type("F.");
  // Far longer than the 1 ms delay, so a list that is still closed was not merely late.
  QTest::qWait(50);
  EXPECT_FALSE(Memo->CompletionListVisible());
  Memo->Settings().AutoCompletion.AutoDisplay = true;
  Type("G.");
  EXPECT_FALSE(Memo->CompletionListVisible());  // not before the delay
  WaitFor([&] { return Memo->CompletionListVisible(); });
  // Nothing follows the dot yet, so the list is not narrowed, whatever stands before the dot.
  EXPECT_EQ(Shown().size(), 4);
  // What follows the dot narrows the list; back over the dot it closes.
  Type("C");
  EXPECT_EQ(Shown(), (QStringList{"var Count: Integer"}));
  // The first Backspace removes the C, which widens the list; the second removes the dot that
  // opened it, and that closes it.
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Backspace);
  EXPECT_FALSE(Memo->CompletionListVisible());
}

TEST_F(MemoCompletionList, FromFirstCharMatchesAtTheStartOrAnywhere) {
  Styler.AutoCompletion()->Clear();
  Styler.AutoCompletion()->Add(QStringLiteral("var FOO"));
  Styler.AutoCompletion()->Add(QStringLiteral("var XFOO"));
  SetText({""});
  Key(Qt::Key_Space, Qt::ControlModifier);
  Type("FO");
  // By default the typed text must start the name, so XFOO is left out.
  EXPECT_EQ(Shown(), (QStringList{"var FOO"}));
  Key(Qt::Key_Escape);
  // Changed while the list is closed; the text is then emptied so that the second round starts
  // from the same state as the first.
  Memo->Settings().AutoCompletion.FromFirstChar = false;
  SetText({""});
  Key(Qt::Key_Space, Qt::ControlModifier);
  Type("FO");
  EXPECT_EQ(Shown(), (QStringList{"var FOO", "var XFOO"}));
}

TEST_F(MemoCompletionList, TheListShowsBelowTheCaretSizedByTheSettings) {
  TMemoCompletionSettings& s = Memo->Settings().AutoCompletion;
  SetText({"x "});
  Memo->SetCursor(2, 0);
  // With AutoWidth on, the width would come from the entries and the 150 below would not apply.
  s.AutoWidth = false;
  s.Width = 150;
  s.Height = 90;
  Key(Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(Memo->CompletionListVisible());
  TRect r = Memo->Completion()->BoundsRect();
  // The list's bounds are in screen coordinates, so the bottom of the caret's row is converted
  // before the two are compared.
  EXPECT_GE(r.Top, Memo->ClientToScreen(Point(0, Memo->RowRect(0).Bottom)).Y);
  EXPECT_EQ(r.Width(), 150);
  EXPECT_EQ(r.Height(), 90);
  // The first entry is chosen: drawn in the highlight colour.
  EXPECT_TRUE(HasColor(PopupShot(Memo->Completion()), TRect(2, 2, r.Width() - 2, 8),
                       ColorToRGB(clHighlight)));
  // The list is closed and opened again around each change of the settings, so the new size is
  // taken up on opening.
  Key(Qt::Key_Escape);
  // Measured from the entries, bounded by MaxWidth.
  s.AutoWidth = true;
  s.MaxWidth = 100;
  Key(Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(Memo->Completion()->Width(), 100);
  Key(Qt::Key_Escape);
  // Zero lifts the limit. The width then exceeds 100, which proves that the entries are wider than
  // that and that the limit was what held the list at 100 before.
  s.MaxWidth = 0;
  Key(Qt::Key_Space, Qt::ControlModifier);
  EXPECT_GT(Memo->Completion()->Width(), 100);
}

// The pop-ups are windows of their own at the screen point below the caret: in a small editor
// neither its edges nor its form's cut them off or move them over the line, the editor keeps
// the focus and the keys, and near the screen's right edge they move inside the work area.
TEST_F(MemoCompletionList, ThePopupsAreWindowsOfTheirOwnBelowTheCaret) {
  TMemoCompletionSettings& s = Memo->Settings().AutoCompletion;
  s.AutoWidth = false;
  s.Width = 150;
  s.Height = 90;
  Memo->SetAutoHintParameterDelay(0);
  // The editor is 40 pixels high and its form 60, so a list 90 high cannot fit inside either. Had
  // it been a child control, it would be cut off.
  Memo->SetBounds(0, 0, 240, 40);
  Form->SetBounds(40, 40, 260, 60);
  QCoreApplication::processEvents();
  SetText({"x := "});
  Memo->SetCursor(5, 0);
  Key(Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(Memo->CompletionListVisible());
  // The same object serves each opening, so this pointer stays good after Escape and is used again
  // for the second placement.
  TMemoCompletion* list = Memo->Completion();
  EXPECT_TRUE(list->Widget()->isWindow());
  const TRect r = list->BoundsRect();
  const TPoint rowBottom = Memo->ClientToScreen(Point(0, Memo->RowRect(0).Bottom));
  EXPECT_GE(r.Top, rowBottom.Y) << "below the caret's line";
  EXPECT_GT(r.Bottom, Memo->ClientToScreen(Point(0, Memo->Height())).Y)
      << "past the editor's bottom";
  EXPECT_GT(r.Bottom, Form->BoundsRect().Bottom) << "past the form's bottom";
  EXPECT_EQ(r.Height(), 90);
  // The picture has the full height too, so the list is really drawn at that size and not just
  // reported with it.
  EXPECT_EQ(list->GrabImage().height(), 90);
  EXPECT_TRUE(Memo->Focused()) << "the list takes no focus";
  Type("Sq");
  EXPECT_EQ(Shown(), QStringList({"function Sqrt(X: Double): Double"})) << "keys reach the editor";
  EXPECT_EQ(Text(), QStringLiteral("x := Sq"));
  Key(Qt::Key_Escape);

  // Near the right edge of the screen.
  const TRect area = Screen->MonitorFromPoint(rowBottom, mdNearest)->WorkareaRect();
  // The form now starts 120 pixels before the edge, so a list 150 wide placed at the caret would
  // run off the screen. It is moved left until it ends 10 pixels inside the work area.
  Form->SetBounds(area.Right - 120, 40, 260, 60);
  QCoreApplication::processEvents();
  Key(Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(Memo->CompletionListVisible());
  EXPECT_EQ(list->BoundsRect().Right, area.Right - 10);
  Key(Qt::Key_Escape);
  SetText({"x := Sqrt(1"});
  // Column 11 is behind the 1 in the open call, which is where a hint can be asked for with
  // Ctrl+Shift+Space.
  Memo->SetCursor(11, 0);
  Key(Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(Memo->ParameterHintVisible());
  TMemoParameterHint* hint = Memo->ParameterHint();
  EXPECT_TRUE(hint->Widget()->isWindow());
  EXPECT_LE(hint->BoundsRect().Right, area.Right);
  EXPECT_GE(hint->BoundsRect().Top, Memo->ClientToScreen(Point(0, Memo->RowRect(0).Bottom)).Y);
  EXPECT_TRUE(Memo->Focused()) << "the hint takes no focus";
}

// An editor on a modal form: its list is a window of that form's, so a click on an entry
// reaches the list (not blocked as a click on another window) and takes the entry.
TEST_F(MemoCompletionList, OnAModalFormAClickOnTheListTakesTheEntry) {
  TForm modal(nullptr, 0);
  modal.SetBounds(100, 100, 300, 120);
  auto* memo = new TScrMemo(&modal);
  memo->SetParent(&modal);
  memo->SetBounds(0, 0, 280, 60);
  UseStyler(memo);
  // The results are copied out of the callback so that they can be checked once the modal form has
  // closed.
  String line;
  bool listShown = false;
  // ShowModal does not return until the form is closed, so the steps are queued beforehand and run
  // inside its event loop. They wait up to a second for the form to become active before giving
  // the editor the focus.
  QTimer::singleShot(0, [&] {
    for (int i = 0; i < 100 && !modal.Active(); ++i) QTest::qWait(10);
    memo->SetFocus();
    memo->Lines()->SetText(QStringLiteral("x := "));
    memo->SetCursor(5, 0);
    QTest::keyClick(memo->Widget(), Qt::Key_Space, Qt::ControlModifier);
    QCoreApplication::processEvents();
    listShown = memo->CompletionListVisible();
    if (listShown) {
      TMemoCompletion* list = memo->Completion();
      // Makes sure of what the click is aimed at. The click's height is 1 + ItemHeight +
      // ItemHeight / 2: with rows 16 pixels high that is 25, the middle of the second row, which
      // runs from 17 to 32.
      ASSERT_EQ(list->Item(1), QStringLiteral("function Sqrt(X: Double): Double"));
      // Through the window system, which holds back clicks on windows a modal form blocks.
      QTest::mouseClick(list->Widget()->windowHandle(), Qt::LeftButton, {},
                        QPoint(20, 1 + list->ItemHeight() + list->ItemHeight() / 2));
      QCoreApplication::processEvents();
    }
    line = memo->Lines()->Strings(0);
    // Ends ShowModal, so it comes after the text has been read.
    modal.SetModalResult(mrOk);
  });
  modal.ShowModal();
  ASSERT_TRUE(listShown);
  EXPECT_EQ(line, QStringLiteral("x := Sqrt()"));
}

TEST_F(MemoCompletionList, TheGripSizesTheListAndKeepLastSizeKeepsIt) {
  TMemoCompletionSettings& s = Memo->Settings().AutoCompletion;
  s.KeepLastSize = true;
  SetText({""});
  Key(Qt::Key_Space, Qt::ControlModifier);
  TMemoCompletion* list = Memo->Completion();
  const int w = list->Width(), h = list->Height();
  // Four pixels inside the lower right corner, where the list is sized and not clicked.
  const QPoint grip(w - 4, h - 4);
  QTest::mousePress(list->Widget(), Qt::LeftButton, {}, grip);
  QTest::mouseMove(list->Widget(), grip + QPoint(40, 30));
  QTest::mouseRelease(list->Widget(), Qt::LeftButton, {}, grip + QPoint(40, 30));
  EXPECT_EQ(list->Width(), w + 40);
  EXPECT_EQ(list->Height(), h + 30);
  ASSERT_TRUE(Memo->CompletionListVisible());  // sizing takes no entry
  Key(Qt::Key_Escape);
  // Sizing by hand turns the measured width off and stores the new one. With AutoWidth still on,
  // the next opening would measure the entries again.
  EXPECT_FALSE(s.AutoWidth);
  EXPECT_EQ(s.Width, w + 40);
  Key(Qt::Key_Space, Qt::ControlModifier);
  // The size has to survive closing and reopening, not just the drag.
  EXPECT_EQ(list->Width(), w + 40);
  EXPECT_EQ(list->Height(), h + 30);
}

TEST_F(MemoCompletionList, KindPicturesShowWithShowImages) {
  Styler.AutoCompletion()->Clear();
  // The number in the object slot gives the entry's kind, from which the list picks the picture.
  // It is not an object.
  Styler.AutoCompletion()->AddObject(QStringLiteral("procedure Beep"),
                                     reinterpret_cast<TObject*>(intptr_t(6)));
  Styler.AutoCompletion()->AddObject(QStringLiteral("var Depth: Double"),
                                     reinterpret_cast<TObject*>(intptr_t(1)));
  SetText({""});
  Key(Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(Memo->CompletionListVisible());
  const TRect r = Memo->Completion()->ClientRect();
  // A strip 16 pixels wide at the left, inside the 1 pixel border, where the pictures are drawn.
  // The names lie outside it once pictures show.
  const TRect pictures(r.Left + 1, r.Top + 1, r.Left + 17, r.Bottom - 1);
  // The procedure's diamond (its fill colour), drawn only with ShowImages.
  const int32_t diamond = 0xC040A0;
  EXPECT_FALSE(HasColor(PopupShot(Memo->Completion()), pictures, diamond));
  Key(Qt::Key_Escape);
  Memo->Settings().AutoCompletion.ShowImages = true;
  Key(Qt::Key_Space, Qt::ControlModifier);
  Key(Qt::Key_Down);  // the procedure row not highlighted
  EXPECT_TRUE(HasColor(PopupShot(Memo->Completion()), pictures, diamond));
}

// The kind prefix is measured and drawn in one face, also where the list's font names a face
// the machine lacks and the editor's own font is a fixed one: the name starts after the prefix.
TEST_F(MemoCompletionList, TheKindPrefixEndsWhereTheNameBegins) {
  Styler.AutoCompletion()->Clear();
  Styler.AutoCompletion()->AddObject(QStringLiteral("procedure Beep"),
                                     reinterpret_cast<TObject*>(intptr_t(6)));
  Styler.AutoCompletion()->AddObject(QStringLiteral("var Depth: Double"),
                                     reinterpret_cast<TObject*>(intptr_t(1)));
  TMemoCompletionSettings& s = Memo->Settings().AutoCompletion;
  s.Font.Name = QStringLiteral("No Such Face Anywhere");
  // A colour of its own for procedures lets the prefix be told from the name by looking for that
  // colour.
  s.ColorProc = 0x0000C0;
  // A large fixed face for the editor makes a mix-up visible: a prefix measured in one face and
  // drawn in the other would end in the wrong place.
  Memo->Font()->SetName(QStringLiteral("Courier New"));
  Memo->Font()->SetHeight(-20);
  SetText({""});
  Key(Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(Memo->CompletionListVisible());
  Key(Qt::Key_Down);  // the procedure row drawn in its kind colour
  // Measures with the same font name and size as the list, so the missing face is replaced by the
  // same substitute here as there.
  TBitmap measure;
  measure.Canvas()->Font()->SetName(s.Font.Name);
  measure.Canvas()->Font()->SetSize(s.Font.Size);
  const int prefix = measure.Canvas()->TextWidth(QStringLiteral("procedure "));
  const TRect r = Memo->Completion()->ClientRect();
  // The text starts 3 pixels from the left edge, so the name begins that far in plus the width of
  // the prefix with its blank. The prefix colour must appear before this point and not after it.
  const int nameFrom = r.Left + 3 + prefix;
  const QImage shot = PopupShot(Memo->Completion());
  EXPECT_TRUE(HasColor(shot, TRect(r.Left + 1, r.Top + 1, nameFrom, r.Bottom - 1), s.ColorProc));
  EXPECT_FALSE(HasColor(shot, TRect(nameFrom, r.Top + 1, r.Right - 1, r.Bottom - 1), s.ColorProc));
}

// ---- the parameter hint ----------------------------------------------------------------------

struct TRoutineCase {
  const char* Name;
  // The text up to the caret, which the test places at the end of the line.
  const char* Line;
  // Otherwise the index of the opening bracket, 8 for "x := Foo(a, b", or 0 when the line has no
  // bracket at all.
  int Result;  // -1: no call open
  const char* Routine;
  // Counted from 0 by the commas after the bracket: "Foo(a, b" gives 1.
  int Param;
};

ORV_CASE_PRINTS_ITS_NAME(TRoutineCase)

const TRoutineCase RoutineCases[] = {
    {"FirstParameter", "Foo(", 3, "Foo", 0},
    {"SecondParameter", "x := Foo(a, b", 8, "Foo", 1},
    {"QualifiedName", "List.Add(", 8, "List.Add", 0},
    {"ClosedCall", "Foo(a) + ", -1, "", 0},
    {"FiveBlanksStop", "Foo(     ", -1, "", 0},
    {"BlankBeforeTheBracketNoName", "Foo (1, ", 4, "", 1},
    {"NoBracket", "x := 1", 0, "", 0},
};

class MemoRoutineBeforeCaret : public MemoFixture,
                               public ::testing::WithParamInterface<TRoutineCase> {};

TEST_P(MemoRoutineBeforeCaret, Finds) {
  const TRoutineCase& c = GetParam();
  const String line = QString::fromLatin1(c.Line);
  String name;
  int index = -1;
  EXPECT_EQ(Memo->FindRoutineBeforeCaret(line, int(line.size()), index, name), c.Result);
  // The name and index are compared just where a bracket was found; the other rows test the result
  // alone.
  if (c.Result > 0) {
    EXPECT_EQ(name, QString::fromLatin1(c.Routine));
    EXPECT_EQ(index, c.Param);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, MemoRoutineBeforeCaret, ::testing::ValuesIn(RoutineCases),
                         test::CaseName());

TEST_F(MemoCompletionList, HintBoldsTheParameterUnderTheCaret) {
  struct TLog : TObject {
    QStringList Got;
    void Retrieved(TObject*, const String& Token, const String& Hint) {
      Got << Token + u'|' + Hint;
    }
  } log;
  Memo->OnRetrievedParameterHint = Bind<&TLog::Retrieved>(&log);
  SetText({""});
  // Typing the bracket brings the hint up by itself, and the comma that follows moves it on to the
  // second parameter.
  Type("Copy(s, ");
  ASSERT_TRUE(Memo->ParameterHintVisible());
  TMemoParameterHint* hint = Memo->ParameterHint();
  EXPECT_EQ(hint->Part1(), QStringLiteral("S: string;"));
  EXPECT_EQ(hint->Part2(), QStringLiteral(" Index: Integer;"));
  EXPECT_EQ(hint->Part3(), QStringLiteral(" Count: Integer"));
  // Active counts parameters from 1, unlike the index from FindRoutineBeforeCaret, which counts
  // from 0.
  EXPECT_EQ(hint->Active(), 2);
  // The token is reported upper-cased and with its bracket, together with the current parameter
  // only and not the whole signature.
  EXPECT_EQ(log.Got.back(), QStringLiteral("COPY(| Index: Integer;"));
  Type("1, ");
  EXPECT_EQ(hint->Part2(), QStringLiteral(" Count: Integer"));
  // The window holds the parts in the hint's own font, the bold one measured bold.
  TBitmap measure;
  TCanvas* c = measure.Canvas();
  c->Font()->Assign(hint->Font());
  // Measured before the font is switched to bold, since Part1 and Part3 are drawn plain. The 6
  // added below leaves room around the text.
  const int plain = c->TextWidth(hint->Part1() + hint->Part3());
  TFontStyles bold;
  bold.Include(fsBold);
  c->Font()->SetStyle(bold);
  EXPECT_GE(hint->Width(), plain + c->TextWidth(hint->Part2()) + 6);
  Key(Qt::Key_Left);
  Key(Qt::Key_Left);
  Key(Qt::Key_Left);  // back into the second parameter
  EXPECT_EQ(hint->Part2(), QStringLiteral(" Index: Integer;"));
  // Returns the caret to the end, so that the closing bracket comes after the last argument and
  // ends the call.
  Key(Qt::Key_End);
  Type(")");
  EXPECT_FALSE(Memo->ParameterHintVisible());
}

TEST_F(MemoCompletionList, AHandlerGivesTheHintForTheToken) {
  struct THint : TObject {
    String Token;
    void Get(TObject*, const String& AToken, String& Hint, bool& Handled) {
      Token = AToken;
      Hint = QStringLiteral("Move(X, Y: Double)");
      // Tells the editor to use the handler's text. The styler has no signature for Move, so the
      // hint could not come from there.
      Handled = true;
    }
  } source;
  SetText({"Move(1, 2"});
  Memo->SetCursor(9, 0);
  // Turns the automatic hint off, so what shows below is due to the key alone.
  Memo->SetAutoHintParameters(hpManual);
  Memo->OnGetParameterHint = Bind<&THint::Get>(&source);
  Key(Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(Memo->ParameterHintVisible());
  EXPECT_EQ(source.Token, QStringLiteral("MOVE"));
  // The parameters of a signature may be parted by commas too, and the one comma before the caret
  // selects the second. The blank after the separator stays with the part that follows it.
  EXPECT_EQ(Memo->ParameterHint()->Part2(), QStringLiteral(" Y: Double"));
  EXPECT_EQ(Text(), QStringLiteral("Move(1, 2"));
}

TEST_F(MemoCompletionList, TheHintGoesAfterTheDelayButADelayOfZeroKeepsItUp) {
  SetText({"Sqrt(1"});
  Memo->SetCursor(6, 0);
  Memo->SetAutoHintParameterDelay(0);
  Memo->ShowParameterHint();
  ASSERT_TRUE(Memo->ParameterHintVisible());
  // Long enough to notice a timer that runs out at once when given an interval of zero.
  QTest::qWait(150);
  EXPECT_TRUE(Memo->ParameterHintVisible());
  // A negative delay is kept but the timer goes on with the last interval (0: never).
  Memo->SetAutoHintParameterDelay(-5);
  EXPECT_EQ(Memo->AutoHintParameterDelay(), -5);
  Memo->ShowParameterHint();
  QTest::qWait(50);
  EXPECT_TRUE(Memo->ParameterHintVisible());
  // A positive delay takes effect again after the zero and the negative one, when the hint is next
  // shown.
  Memo->SetAutoHintParameterDelay(1);
  Memo->ShowParameterHint();
  WaitFor([&] { return !Memo->ParameterHintVisible(); });
  EXPECT_FALSE(Memo->ParameterHintVisible());
}

TEST_F(MemoCompletionList, TheHintTakesTheStylersColours) {
  Styler.HintParameter()->BkColor = TColor(0x00C0FF);
  SetText({"Sqrt(1"});
  Memo->SetCursor(6, 0);
  Memo->ShowParameterHint();
  ASSERT_TRUE(Memo->ParameterHintVisible());
  const TRect r = Memo->ParameterHint()->ClientRect();
  // The edges are left out by one pixel so that the border does not enter into it.
  EXPECT_TRUE(HasColor(PopupShot(Memo->ParameterHint()),
                       TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), 0x00C0FF));
}

TEST_F(MemoCompletionList, TheStylersHintCharactersAndTextColourShapeTheHint) {
  THintParameter& h = *Styler.HintParameter();
  // Five separate characters: the brackets that open and close a call, the one between parameters
  // in a signature, the one the user writes between arguments, and the one that parts a class from
  // its routine. For "Cycle#Drill[5; 2" the name looked up is Drill, and the one semicolon selects
  // the second parameter.
  h.HintCharStart = u'[';
  h.HintCharEnd = u']';
  h.HintCharDelimiter = u'|';
  h.HintCharWriteDelimiter = u';';
  h.HintClassDelimiter = u'#';
  h.TextColor = TColor(0x0000C0);
  // Replaces the signatures from the fixture as a whole, as they are written with round brackets.
  h.Parameters()->SetText(QStringLiteral("Drill[Depth|Feed|Peck]"));
  SetText({"Cycle#Drill[5; 2"});
  Memo->SetCursor(16, 0);
  Memo->ShowParameterHint();
  ASSERT_TRUE(Memo->ParameterHintVisible());
  TMemoParameterHint* hint = Memo->ParameterHint();
  // The separator stays with the parameter before it.
  EXPECT_EQ(hint->Part1(), QStringLiteral("Depth|"));
  EXPECT_EQ(hint->Part2(), QStringLiteral("Feed|"));
  EXPECT_EQ(hint->Part3(), QStringLiteral("Peck"));
  const TRect r = hint->ClientRect();
  EXPECT_TRUE(HasColor(PopupShot(hint), TRect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2),
                       0x0000C0));
  // The closing character ends the call: no hint.
  Memo->SetCursor(16, 0);
  Type("]");
  EXPECT_FALSE(Memo->ParameterHintVisible());
  // The round brackets mean nothing to this styler.
  SetText({"Drill(5; 2"});
  // The caret is inside what would be an open call with the usual characters, so the absence of a
  // hint is due to the styler's own bracket.
  Memo->SetCursor(10, 0);
  Memo->ShowParameterHint();
  EXPECT_FALSE(Memo->ParameterHintVisible());
}


// ---- what closes the pop-ups ------------------------------------------------------------------

// An open pop-up goes when the user turns elsewhere: the hint also on Escape or when the editor
// changes size, and never stays up behind (or over) a window that took the focus.
struct TPopupCloseCase {
  const char* Name;
  bool List;  // the completion list, else the parameter hint
  // A plain function pointer, so the entries in the table are free functions or lambdas that
  // capture nothing. What they act on comes in through the fixture.
  void (*Close)(MemoFixture&);
};

ORV_CASE_PRINTS_ITS_NAME(TPopupCloseCase)

void FocusAnotherControl(MemoFixture& F) {
  // Moves the focus within the same form, so the window stays active and just the control changes.
  auto* other = new TEdit(F.Form);
  other->SetParent(F.Form);
  other->SetBounds(0, 365, 100, 24);
  other->SetFocus();
  QCoreApplication::processEvents();
}

// A modal form over the editor, looked at while it is up: the pop-up must be gone by then.
bool GGoneUnderTheModalForm = false;

void OpenAModalForm(MemoFixture& F) {
  TForm modal(nullptr, 0);
  modal.SetBounds(100, 100, 200, 100);
  // Reset for each run, because the flag is global and could still hold the last case's result.
  GGoneUnderTheModalForm = false;
  // Queued before ShowModal, which blocks, so that the pop-ups are looked at while the modal form
  // is up. A look after it had closed could not tell when they went.
  QTimer::singleShot(0, [&] {
    for (int i = 0; i < 100 && !modal.Active(); ++i) QTest::qWait(10);
    GGoneUnderTheModalForm = !F.Memo->ParameterHintVisible() && !F.Memo->CompletionListVisible();
    modal.SetModalResult(mrOk);
  });
  modal.ShowModal();
  EXPECT_TRUE(GGoneUnderTheModalForm) << "still up while the modal form showed";
}

void ActivateAnotherWindow(MemoFixture& F) {
  auto* other = new TForm(F.Form, 0);
  other->SetBounds(700, 0, 200, 100);
  other->Show();
  // Activation is up to the window system and may take a moment, so it is awaited for up to a
  // second before the case goes on.
  for (int i = 0; i < 100 && !other->Active(); ++i) QTest::qWait(10);
  ASSERT_TRUE(other->Active());
}

const TPopupCloseCase PopupCloseCases[] = {
    {"HintEscape", false, [](MemoFixture& F) { F.Key(Qt::Key_Escape); }},
    {"HintEditorResized", false, [](MemoFixture& F) { F.Memo->SetBounds(0, 0, 500, 300); }},
    {"HintFocusElsewhere", false, FocusAnotherControl},
    {"HintModalFormOverIt", false, OpenAModalForm},
    {"HintAnotherWindowActive", false, ActivateAnotherWindow},
    {"ListModalFormOverIt", true, OpenAModalForm},
    {"ListAnotherWindowActive", true, ActivateAnotherWindow},
};

class MemoPopupsGo : public MemoCompletionList,
                     public ::testing::WithParamInterface<TPopupCloseCase> {};

TEST_P(MemoPopupsGo, When) {
  const TPopupCloseCase& c = GetParam();
  // A colour set for this test, so finding it in the picture shows that the hint has really been
  // painted.
  constexpr int32_t HintBk = 0x00C0FF;
  Styler.HintParameter()->BkColor = TColor(HintBk);
  Memo->SetAutoHintParameterDelay(0);  // up until something closes it, as in the IDE
  SetText({"Copy(s, 1", "x := "});
  // Kept from before the closing, so that the window itself can be examined afterwards.
  TWinControl* popup = nullptr;
  if (c.List) {
    Memo->SetCursor(5, 1);
    Key(Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(Memo->CompletionListVisible());
    popup = Memo->Completion();
  } else {
    Memo->SetCursor(9, 0);
    Key(Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(Memo->ParameterHintVisible());
    popup = Memo->ParameterHint();
    const TRect shown = popup->ClientRect();
    ASSERT_TRUE(HasColor(PopupShot(popup), TRect(shown.Left + 1, shown.Top + 1, shown.Right - 1,
                                                 shown.Bottom - 1), HintBk));
  }
  ASSERT_TRUE(popup->Widget()->isVisible());
  c.Close(*this);
  QCoreApplication::processEvents();
  // Both are checked whichever was opened, so a closing action that brings up the other one fails
  // as well.
  EXPECT_FALSE(Memo->ParameterHintVisible());
  EXPECT_FALSE(Memo->CompletionListVisible());
  EXPECT_FALSE(popup->Widget()->isVisible()) << "its window stays up";
  EXPECT_EQ(Text(), QStringLiteral("Copy(s, 1|x := ")) << "closing types nothing";
}

INSTANTIATE_TEST_SUITE_P(Table, MemoPopupsGo, ::testing::ValuesIn(PopupCloseCases),
                         test::CaseName());

// A call written over several lines keeps its hint while the caret is on a line with no
// bracket of its own; a bracket closed before the caret ends it.
TEST_F(MemoCompletionList, TheHintStaysOnTheFurtherLinesOfACall) {
  Memo->SetAutoHintParameterDelay(0);
  SetText({"Copy(s,", "  1", "x := Length(s)"});
  // Column 7 is behind the comma of the first line, inside the open call.
  Memo->SetCursor(7, 0);
  Key(Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(Memo->ParameterHintVisible());
  Key(Qt::Key_Down);
  Key(Qt::Key_End);
  EXPECT_TRUE(Memo->ParameterHintVisible()) << "on the call's second line";
  Key(Qt::Key_Down);
  Key(Qt::Key_End);
  EXPECT_FALSE(Memo->ParameterHintVisible()) << "after a closed call";
}

// Each Escape closes one pop-up, the list before the hint; then Escape is the editor's again,
// and the hint comes back on request.
TEST_F(MemoCompletionList, EscapeClosesOnePopupAtATime) {
  Memo->SetAutoHintParameterDelay(0);
  SetText({""});
  Type("Copy(s, ");
  ASSERT_TRUE(Memo->ParameterHintVisible());
  // Opened on top of the hint with no word before the caret, so both pop-ups are up and the order
  // in which Escape closes them can be seen.
  Key(Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(Memo->CompletionListVisible());
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Memo->CompletionListVisible());
  EXPECT_TRUE(Memo->ParameterHintVisible());
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Memo->ParameterHintVisible());
  Key(Qt::Key_Escape);
  // With nothing left to close, the third Escape must change neither the text nor the caret.
  EXPECT_EQ(Text(), QStringLiteral("Copy(s, "));
  EXPECT_EQ(Memo->CurX(), 8);
  // Closing the hint with Escape does not silence it for this call: the key brings it back on the
  // same second parameter.
  Key(Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(Memo->ParameterHintVisible());
  EXPECT_EQ(Memo->ParameterHint()->Part2(), QStringLiteral(" Index: Integer;"));
}

}  // namespace
