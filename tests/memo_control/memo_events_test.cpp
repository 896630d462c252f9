// The editing core's notifications as the editor's own events: fired by keys and commands
// with the editor as Sender, answers taking effect, and published for the inspector.

#include "tests/memo_control/memo_fixture.h"

#include "platform/classes/typinfo.h"

#include <vector>

using namespace orv;
using namespace orv::test;

namespace {

// Records what the editor's events report. Each handler appends one entry to Calls, so a test can
// check which events ran, with which values and in which order. Handlers that receive a Sender
// also compare it with Expected; the two marker handlers receive none and skip that check.
struct TEventLog : TObject {
  TObject* Expected = nullptr;
  QStringList Calls;
  // Stays true once a handler has seen a wrong Sender. Clearing Calls does not reset it, so one
  // check at the end of a test covers the events before it.
  bool OtherSender = false;

  void Check(TObject* Sender) { OtherSender |= Sender != Expected; }
  void Notify(TObject* Sender, const char* Name) {
    Check(Sender);
    Calls << QString::fromLatin1(Name);
  }
  void Status(TObject* Sender) { Notify(Sender, "status"); }
  void Cursor(TObject* Sender) { Notify(Sender, "cursor"); }
  void Change(TObject* Sender) { Notify(Sender, "change"); }
  void Selection(TObject* Sender) { Notify(Sender, "selection"); }
  void Undo(TObject* Sender, bool CanUndo, bool CanRedo) {
    Check(Sender);
    // The flags are written as 1 or 0: "undo 1 0" means there is something to undo and nothing to
    // redo.
    Calls << QStringLiteral("undo %1 %2").arg(CanUndo).arg(CanRedo);
  }
  void Word(TObject* Sender, const String& CurrentWord, String& NewWord) {
    Check(Sender);
    Calls << QStringLiteral("word ") + CurrentWord;
    // NewWord carries the answer back to the editor; for words other than "teh" it is left as it
    // came in.
    if (CurrentWord == QStringLiteral("teh")) NewWord = QStringLiteral("the");
  }
  void Found(TObject* Sender, int X, int Y) {
    Check(Sender);
    Calls << QStringLiteral("found %1,%2").arg(X).arg(Y);
  }
  void Added(int LnNo, const String& MarkerText) {
    Calls << QStringLiteral("added %1 ").arg(LnNo) + MarkerText;
  }
  void Removed(int LnNo) { Calls << QStringLiteral("removed %1").arg(LnNo); }
};

class MemoEvents : public MemoFixture {
protected:
  // The base SetUp has to run first, since it creates the Memo that Expected points to.
  void SetUp() override {
    MemoFixture::SetUp();
    Log.Expected = Memo;
  }
  // As a fixture member it outlives TearDown, so handlers bound to it stay valid while the form is
  // deleted.
  TEventLog Log;
};

TEST_F(MemoEvents, TypingAndUndoReportTheUndoStateToTheEditorsHandler) {
  // SetText also clears the undo list, so the typed "x" is the only step that can be undone.
  SetText({"abc"});
  Memo->SetCursor(3, 0);
  Memo->OnUndoChange = Bind<&TEventLog::Undo>(&Log);
  Type("x");
  // Fatal on an empty list, because last() below needs an entry. Only the last entry is compared,
  // so further reports before it do no harm.
  ASSERT_FALSE(Log.Calls.isEmpty());
  EXPECT_EQ(Log.Calls.last(), QStringLiteral("undo 1 0"));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Log.Calls.last(), QStringLiteral("undo 0 1"));
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Log.Calls.last(), QStringLiteral("undo 1 0"));
  EXPECT_FALSE(Log.OtherSender);
}

TEST_F(MemoEvents, AWordCompletedByTypingIsReplacedByTheHandlersAnswer) {
  SetText({""});
  Memo->OnWordComplete = Bind<&TEventLog::Word>(&Log);
  // The blank completes the word: the handler is given "teh" and answers "the". Both have three
  // letters, so with the blank the caret ends at column 4.
  Type("teh ");
  EXPECT_EQ(Text(), QStringLiteral("the ")) << Log.Calls.join(u'|').toStdString();
  EXPECT_EQ(Memo->CurX(), 4);
  EXPECT_TRUE(Log.Calls.contains(QStringLiteral("word teh")));
  Key(Qt::Key_Z, Qt::ControlModifier);  // the blank, then the correction, each its own step
  EXPECT_EQ(Text(), QStringLiteral("the"));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(), QStringLiteral("teh"));
  EXPECT_FALSE(Log.OtherSender);
}

TEST_F(MemoEvents, CaretKeysFireCursorAndStatusChangeInsertFiresStatus) {
  SetText({"abc", "def"});
  Memo->SetCursor(0, 0);
  // Bound after the caret is placed, so that the setup itself logs nothing.
  Memo->OnCursorChange = Bind<&TEventLog::Cursor>(&Log);
  Memo->OnStatusChange = Bind<&TEventLog::Status>(&Log);
  Key(Qt::Key_Down);
  EXPECT_TRUE(Log.Calls.contains(QStringLiteral("cursor")));
  EXPECT_TRUE(Log.Calls.contains(QStringLiteral("status")));
  // Without this the "cursor" entry from the Down key would still be in the list and fail the last
  // check on Calls. Insert changes the status but does not move the caret.
  Log.Calls.clear();
  Key(Qt::Key_Insert);
  EXPECT_TRUE(Log.Calls.contains(QStringLiteral("status")));
  EXPECT_FALSE(Log.Calls.contains(QStringLiteral("cursor")));
  EXPECT_FALSE(Log.OtherSender);
}

TEST_F(MemoEvents, TypingFiresChangeAndShiftArrowFiresSelectionChange) {
  SetText({"abc"});
  Memo->SetCursor(0, 0);
  Memo->OnChange = Bind<&TEventLog::Change>(&Log);
  Memo->OnSelectionChange = Bind<&TEventLog::Selection>(&Log);
  Type("q");
  EXPECT_TRUE(Log.Calls.contains(QStringLiteral("change")));
  // Typing has logged "change". Emptying the list lets the next step show that extending the
  // selection reports no text change.
  Log.Calls.clear();
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_TRUE(Log.Calls.contains(QStringLiteral("selection")));
  EXPECT_FALSE(Log.Calls.contains(QStringLiteral("change")));
  EXPECT_FALSE(Log.OtherSender);
}

TEST_F(MemoEvents, CountingSearchReportsEveryMatchOnlyWithAHandler) {
  SetText({"a b a", "b a"});
  TFindOptionsEx down;
  // With no OnTextFound handler the call returns -1 instead of a count.
  EXPECT_EQ(Memo->Core()->FindTextCount(QStringLiteral("a"), down), -1);
  Memo->OnTextFound = Bind<&TEventLog::Found>(&Log);
  Memo->SetCursor(0, 0);
  EXPECT_EQ(Memo->Core()->FindTextCount(QStringLiteral("a"), down), 2);
  EXPECT_EQ(Log.Calls, (QStringList{QStringLiteral("found 1,1"), QStringLiteral("found 3,2")}));
  EXPECT_FALSE(Log.OtherSender);
}

TEST_F(MemoEvents, MarkersReportTheirLineAndTextEvenWhenNothingChanges) {
  SetText({"a", "b"});
  Memo->OnMarkerAdded = Bind<&TEventLog::Added>(&Log);
  Memo->OnMarkerRemoved = Bind<&TEventLog::Removed>(&Log);
  // The line number comes back as it was passed in, without the step to counting from 1 that
  // OnTextFound shows.
  Memo->Core()->AddMarker(1, 0, QStringLiteral("stop"));
  Memo->Core()->AddMarker(1, 0, QStringLiteral("again"));  // kept, still reported
  Memo->Core()->RemoveMarker(1);
  Memo->Core()->RemoveMarker(1);  // none left, still reported
  EXPECT_EQ(Log.Calls, (QStringList{QStringLiteral("added 1 stop"), QStringLiteral("added 1 again"),
                                    QStringLiteral("removed 1"), QStringLiteral("removed 1")}));
}

// An event's published name and its parameter names in the order of the handler's signature, as
// they are compared by position.
struct TPublishedEvent {
  const char* Name;
  std::vector<const char*> Params;
};

// Reads the type information of the class alone, so it needs no fixture, form or editor.
TEST(MemoPublishedEvents, TheInspectorSeesEachEventWithItsParameters) {
  const TPublishedEvent events[] = {
      {"OnUndoChange", {"Sender", "CanUndo", "CanRedo"}},
      {"OnWordComplete", {"Sender", "CurrentWord", "NewWord"}},
      {"OnTextFound", {"Sender", "X", "Y"}},
      {"OnMarkerAdded", {"LnNo", "MarkerText"}},
      {"OnMarkerRemoved", {"LnNo"}},
      {"OnCursorChange", {"Sender"}},
      {"OnStatusChange", {"Sender"}},
      {"OnHintForWord", {"Sender", "X", "Y", "AValue", "AHint", "Show"}},
      {"OnClipboardAction", {"Sender", "ClipboardAction", "Allow"}},
  };
  for (const TPublishedEvent& e : events) {
    SCOPED_TRACE(e.Name);
    PPropInfo info = GetPropInfo(TScrMemo::StaticClass(), QString::fromLatin1(e.Name));
    // Fatal, since info is dereferenced next. A failure here ends the whole test, and the events
    // after this one are not looked at.
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->PropType->Kind, tkMethod);
    const auto& data = info->PropType->Data;
    // Keeps the index in the loop below within both lists.
    ASSERT_EQ(data.ParamCount, e.Params.size());
    for (size_t i = 0; i < e.Params.size(); ++i)
      EXPECT_STREQ(data.Params[i].Name, e.Params[i]);
  }
}

}  // namespace
