// The message protocol: dispatch by number through the class tables, WindowProc replaced and
// restored, Perform, SendMessage and PostMessage through handles, message data cookies.

#include "tests/gui/control_fixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// A control with handlers at two levels of its class tree.
class TBase : public TCustomControl {
  ORV_CLASS(TBase, TCustomControl)
  ORV_MESSAGES
public:
  using TCustomControl::TCustomControl;
  std::vector<String> Log;
  // Reached when no table in the class tree has the number, so a "default" entry in Log proves
  // that the lookup found no handler.
  void DefaultHandler(TMessage& Message) override {
    Log.push_back(QStringLiteral("default %1").arg(Message.Msg));
    TCustomControl::DefaultHandler(Message);
  }

protected:
  void WMUser(TMessage& Message) {
    Log.push_back(QStringLiteral("base user"));
    Message.Result = 1;
  }
  // Adds both parameters, so the result shows that they arrived: 3 and 4 give 7.
  void WMUser2(TMessage& Message) {
    Log.push_back(QStringLiteral("base user2"));
    Message.Result = Message.WParam + Message.LParam;
  }
};

// Its WMUser hides the base's method without being virtual; which of the two runs is decided by
// the message tables alone.
class TDerived : public TBase {
  ORV_CLASS(TDerived, TBase)
  ORV_MESSAGES
public:
  using TBase::TBase;

protected:
  // Overrides the base's handler and then runs it, as `inherited` would.
  void WMUser(TMessage& Message) {
    Log.push_back(QStringLiteral("derived user"));
    // Passing this class's own map makes the lookup go on at the ancestor, so TBase::WMUser runs
    // and not this method again. It sets Result to 1, and the 10 must be added afterwards: the
    // other way round the base would overwrite it. The sum is 11.
    DispatchInherited(OrvMessageMap, Message);
    Message.Result += 10;
  }
  // Takes the message as a typed record. What is written to the record is seen by the sender in
  // WParam and Result.
  void WMKey(TWMKey& Message) {
    Log.push_back(QStringLiteral("key %1").arg(Message.CharCode));
    Message.CharCode = 0;
    Message.Result = 7;
  }
};

}  // namespace

// These stand at file scope, after the unnamed namespace is closed. A handler needs its line in
// the map as well as its method, since the number leads to the method through the map.
ORV_IMPLEMENT_CLASS(TBase, "Tests")
ORV_IMPLEMENT_CLASS(TDerived, "Tests")
ORV_MESSAGE_MAP(TBase, TCustomControl,
  ORV_MESSAGE(WM_USER, WMUser),
  ORV_MESSAGE(WM_USER + 2, WMUser2))
ORV_MESSAGE_MAP(TDerived, TBase,
  ORV_MESSAGE(WM_USER, WMUser),
  ORV_MESSAGE(WM_USER + 5, WMKey))

TEST(Messages, RecordsAreSixteenByteViewsOfTheMessage) {
  // The low word of WParam is 0x41 and the high word 1, so CharCode and Unused must read the two
  // halves of one parameter.
  TMessage m{WM_KEYDOWN, 0x00010041, int32_t(AltMask | 1), 0};
  const auto key = MessageAs<TWMKey>(m);
  EXPECT_EQ(key.CharCode, 0x41);
  EXPECT_EQ(key.Unused, 1);
  EXPECT_EQ(key.KeyData, int32_t(AltMask | 1));
  EXPECT_EQ(m.WParamLo(), 0x41);
  EXPECT_EQ(m.WParamHi(), 1);
  // A negative coordinate checks the sign: -5 in sixteen bits is 0xFFFB, which would come out as
  // 65531 if read unsigned.
  TMessage mouse{WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, PointToLParam(-5, 300), 0};
  const auto rec = MessageAs<TWMMouse>(mouse);
  EXPECT_EQ(rec.XPos, -5);
  EXPECT_EQ(rec.YPos, 300);
  EXPECT_EQ(KeysToShiftState(uint32_t(rec.Keys)), (TShiftState{ssShift, ssLeft}));
  EXPECT_EQ(ShiftStateToKeys({ssCtrl, ssMiddle}), uint32_t(MK_CONTROL | MK_MBUTTON));
  // Compared with fixed values, so a change in the numbering shows here.
  EXPECT_EQ(CN_COMMAND, 48401u);
  EXPECT_EQ(CM_MOUSEWHEEL, CM_BASE + 67);
}

TEST(Messages, DispatchFindsTheNearestHandlerByNumber) {
  // The control has no parent, and Perform is called on it directly without asking for a window
  // handle.
  TDerived d(nullptr);
  EXPECT_EQ(d.Perform(WM_USER), 11);  // derived, then base through inherited
  EXPECT_EQ(d.Log, (std::vector<String>{QStringLiteral("derived user"), QStringLiteral("base user")}));
  d.Log.clear();
  EXPECT_EQ(d.Perform(WM_USER + 2, 3, 4), 7);  // inherited from the base's table
  d.Log.clear();
  EXPECT_EQ(d.Perform(WM_USER + 9), 0);  // nobody's: the default handler
  EXPECT_EQ(d.Log, (std::vector<String>{QStringLiteral("default %1").arg(WM_USER + 9)}));
  // A typed record: the handler's changes come back in the message.
  TMessage key{WM_USER + 5, 65, 0, 0};
  // This form of Perform works on the caller's own message, so the changes can be read back.
  // WParam goes from 65 to 0 because CharCode is its low word and the high word was 0 already.
  d.Perform(key);
  EXPECT_EQ(key.WParam, 0);
  EXPECT_EQ(key.Result, 7);
}

namespace {
// Puts its own number in Result, which identifies the handler that was found. Numbers start at 1,
// as 0 stands for no handler.
template <int N>
void Mark(TObject*, TMessage& Message) { Message.Result = N; }
}  // namespace

// A class's table is its own handlers over its ancestors', the first handler of a number in one
// table winning, whichever table in the tree is merged first.
TEST(Messages, MergedTablesKeepTheNearestHandler) {
  // The three tables overlap on purpose: 9 is in root and mid, 1 in root and leaf, and 3 twice in
  // mid. The entries are not in ascending order either.
  const TMessageHandlerEntry rootEntries[] = {{5, &Mark<1>}, {1, &Mark<2>}, {9, &Mark<3>}};
  const TMessageHandlerEntry midEntries[] = {{9, &Mark<4>}, {3, &Mark<5>}, {3, &Mark<6>}};
  const TMessageHandlerEntry leafEntries[] = {{12, &Mark<7>}, {1, &Mark<8>}};
  // Mark ignores its object, so null will do for it.
  auto result = [](const TMessageMap& Map, UINT Msg) {
    TMessage m{Msg, 0, 0, 0};
    TMessageThunk handler = Map.Find(Msg);
    if (!handler) return LRESULT(0);
    handler(nullptr, m);
    return m.Result;
  };
  // The maps are built anew in each round, so nothing merged by the lookups of the first round can
  // carry over to the second.
  for (bool ancestorsFirst : {false, true}) {
    SCOPED_TRACE(ancestorsFirst ? "ancestors merged first" : "leaf merged first");
    TMessageMap root{nullptr, rootEntries, 3, nullptr};
    TMessageMap mid{&root, midEntries, 3, nullptr};
    TMessageMap leaf{&mid, leafEntries, 2, nullptr};
    // A sibling of leaf with no entries of its own: it must answer just as mid does.
    TMessageMap empty{&mid, nullptr, 0, nullptr};
    if (ancestorsFirst) {
      EXPECT_EQ(result(root, 9), 3);
      EXPECT_EQ(result(empty, 9), 4);
    }
    // 1 gives leaf's 8 over root's 2, 9 gives mid's 4 over root's 3, and 3 gives 5, the first of
    // mid's two. 0, 2 and 13 lie before, between and after the known numbers and find nothing.
    const std::vector<std::pair<UINT, LRESULT>> expected = {
        {0, 0}, {1, 8}, {2, 0}, {3, 5}, {5, 1}, {9, 4}, {12, 7}, {13, 0}};
    for (auto [msg, value] : expected) EXPECT_EQ(result(leaf, msg), value) << msg;
    // Leaf's handlers for 1 and 12 must not leak to its sibling or upwards, and root must still
    // answer 9 with its own 3 after its descendants were looked up.
    EXPECT_EQ(result(empty, 1), 2);
    EXPECT_EQ(result(empty, 12), 0);
    EXPECT_EQ(result(root, 3), 0);
    EXPECT_EQ(result(root, 9), 3);
  }
}

TEST(Messages, ReplacedWindowProcSeesEverythingAndRestoringIt) {
  TTestPanel panel(nullptr);
  struct TSpy : TObject {
    std::vector<UINT> Seen;
    TWndMethod Old;
    // Notes the message before deciding on it, so a swallowed one is in Seen too. Without the call
    // of Old the panel never gets the message and Result stays 0.
    void Proc(TMessage& Message) {
      Seen.push_back(Message.Msg);
      if (Message.Msg == CM_BUTTONPRESSED) return;  // swallowed
      Old(Message);
    }
  } spy;
  // Must be read before the replacement, or Proc would end up calling itself.
  spy.Old = panel.WindowProc;
  panel.WindowProc = Bind<&TSpy::Proc>(&spy);
  EXPECT_EQ(panel.Perform(CM_BUTTONPRESSED), 0);
  panel.SetColor(clRed);  // CM_COLORCHANGED on the way
  EXPECT_EQ(panel.ButtonPressed, 0);
  EXPECT_EQ(spy.Seen, (std::vector<UINT>{CM_BUTTONPRESSED, CM_COLORCHANGED}));
  // Also needed for the end of the test: spy is declared after panel and dies first, so a message
  // sent while panel is destroyed would otherwise reach a dead object.
  panel.WindowProc = spy.Old;
  EXPECT_EQ(panel.Perform(CM_BUTTONPRESSED), 42);
  EXPECT_EQ(panel.ButtonPressed, 1);
  EXPECT_EQ(spy.Seen.size(), 2u);
}

TEST(Messages, HandlesAreSmallIntegersThatDieWithTheWindow) {
  // On the heap because Free() destroys it in the middle of the test, together with the panel it
  // owns. From then on the handle may still be used, but not the panel pointer.
  auto* form = new TForm(nullptr, 0);
  auto* panel = new TTestPanel(form);
  panel->SetParent(form);
  const HWND h = panel->Handle();
  EXPECT_GT(h, 0);
  EXPECT_LT(h, 1 << 20);
  EXPECT_EQ(FindControl(h), panel);
  EXPECT_TRUE(IsVCLControl(form->Handle()));
  EXPECT_EQ(SendMessage(h, CM_BUTTONPRESSED, 0, 0), 42);
  EXPECT_TRUE(PostMessage(h, CM_BUTTONPRESSED, 0, 0));
  EXPECT_EQ(panel->ButtonPressed, 1);  // not yet: posted
  // Delivers the posted message, which takes the count from 1, left by SendMessage, to 2.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(panel->ButtonPressed, 2);
  // A message posted to a window that is gone before it runs is dropped.
  EXPECT_TRUE(PostMessage(h, CM_BUTTONPRESSED, 0, 0));
  form->Free();
  EXPECT_EQ(FindControl(h), nullptr);
  EXPECT_EQ(SendMessage(h, CM_BUTTONPRESSED, 0, 0), 0);
  EXPECT_FALSE(PostMessage(h, CM_BUTTONPRESSED, 0, 0));
  // The message posted before Free() must not reach the destroyed panel when the queue runs.
  QCoreApplication::sendPostedEvents();
}

TEST(Messages, TextTravelsBehindACookie) {
  TTestPanel panel(nullptr);
  panel.SetText(QStringLiteral("Hello"));
  String out;
  {
    // The cookie stands for the address of out while data is in scope. The 4 passed with
    // WM_GETTEXT counts the terminator, so three characters of "Hello" come back.
    TMessageData data(&out);
    EXPECT_EQ(panel.Perform(WM_GETTEXT, 4, data.Param()), 3);
    EXPECT_EQ(out, QStringLiteral("Hel"));
    EXPECT_EQ(TMessageData::Find<String>(data.Param()), &out);
  }
  EXPECT_EQ(panel.Perform(WM_GETTEXTLENGTH), 5);
  QChar buffer[4];
  EXPECT_EQ(panel.GetTextBuf(buffer, 4), 3);
  EXPECT_EQ(String(buffer, 3), QStringLiteral("Hel"));
  // A cookie whose scope ended finds nothing.
  LPARAM stale;
  {
    TMessageData data(&out);
    stale = data.Param();
  }
  EXPECT_EQ(TMessageData::Find<String>(stale), nullptr);
  // With a dead cookie there is nowhere to put the text, so the answer is 0 although the panel has
  // one.
  EXPECT_EQ(panel.Perform(WM_GETTEXT, 10, stale), 0);
}

TEST(Messages, TimersOfAWindowSendWMTimer) {
  TForm form(nullptr, 0);
  auto* panel = new TTestPanel(&form);
  panel->SetParent(&form);
  EXPECT_EQ(SetTimer(panel->Handle(), 7, 5), 7u);
  QElapsedTimer clock;
  clock.start();
  // Ends at the first WM_TIMER; the five seconds only bound the wait when none comes.
  while (Only(panel->Records, WM_TIMER).empty() && clock.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  const auto timers = Only(panel->Records, WM_TIMER);
  ASSERT_FALSE(timers.empty());
  EXPECT_EQ(timers[0].WParam, 7);
  EXPECT_TRUE(KillTimer(panel->Handle(), 7));
  // The timer is already gone, so a second call reports failure.
  EXPECT_FALSE(KillTimer(panel->Handle(), 7));
  // Without a window no timer is started, and the answer is 0 instead of the id.
  EXPECT_EQ(SetTimer(0, 1, 5), 0u);
}
