// Controls on live widgets, offscreen: alignment and anchors at exact rectangles, synthesized
// input reaching the right handlers with the platform's message numbers, key codes and shift
// states, painting read back from pixels, and the exception boundary.

#include "tests/gui/control_fixtures.h"

#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "platform/rtl/exceptions.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// A shown form of the given client size with owned children.
struct TFormFixture : ::testing::Test {
  // Owner of everything Add creates. Freeing it in TearDown takes the controls along, so the tests
  // hold plain pointers and never delete them.
  TForm* Form = nullptr;
  void SetUp() override {
    Form = new TForm(nullptr, 0);
    // The tests treat these 400 x 300 as the client area too: a panel aligned to the top is
    // expected to be exactly 400 wide.
    Form->SetBounds(100, 100, 400, 300);
  }
  void TearDown() override {
    if (Form) Form->Free();
  }
  // Makes a control owned by the form but placed on Parent, which may be another control. Bounds
  // matters even for an aligned control: it gives the strip's thickness and the starting position
  // that decides the order among controls on the same edge.
  template <class C>
  C* Add(TWinControl* Parent, TAlign Align, TRect Bounds, TColor Color) {
    auto* c = new C(Form);
    c->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    c->SetColor(Color);
    c->SetAlign(Align);
    // The parent comes last, so the alignment that joining it sets off already sees the final
    // bounds, colour and edge. Set earlier, each of the calls above could move the control again.
    c->SetParent(Parent);
    return c;
  }
  // A failed ASSERT leaves only this function, not the test that called it, so the lines after the
  // call still run.
  void ShowForm() {
    Form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Widget()));
  }
};

// What the event handlers of the tests saw.
struct TEvents : TObject {
  std::vector<String> Log;
  // Starts at the right button, so the first check for mbLeft can pass only if MouseDown has run.
  TMouseButton Button = mbRight;
  TShiftState Shift;
  TPoint Pos;
  uint16_t Key = 0;
  int KeyDowns = 0;
  int WheelDelta = 0;
  // Sender arrives as a plain TObject. The cast relies on the handler being bound only to events
  // of components, whose names make the log readable.
  void Click(TObject* Sender) { Log.push_back(static_cast<TComponent*>(Sender)->Name() + " click"); }
  // Adds an entry to the same log as Click, so comparing the log also proves that the press came
  // before the click.
  void MouseDown(TObject*, TMouseButton B, TShiftState S, int X, int Y) {
    Button = B;
    Shift = S;
    Pos = {X, Y};
    Log.push_back(QStringLiteral("down"));
  }
  // K is a reference through which a handler could change the key. It is left as it is, so the key
  // goes on to whatever would handle it next.
  void KeyDown(TObject*, uint16_t& K, TShiftState S) {
    Key = K;
    Shift = S;
    ++KeyDowns;
  }
  // Setting Handled ends the wheel message at this control.
  void Wheel(TObject*, TShiftState S, int Delta, TPoint, bool& Handled) {
    Shift = S;
    WheelDelta = Delta;
    Handled = true;
  }
  void Enter(TObject* Sender) { Log.push_back(static_cast<TComponent*>(Sender)->Name() + " enter"); }
  void Exit(TObject* Sender) { Log.push_back(static_cast<TComponent*>(Sender)->Name() + " exit"); }
  void Throw(TObject*) { throw EConvertError(QStringLiteral("'x' is not a valid integer value")); }
  // Takes the press and the release alike; letting just one through would leave the control with
  // half a click. Other messages pass untouched.
  void SwallowClicks(TMsg& Msg, bool& Handled) {
    if (Msg.message == WM_LBUTTONDOWN || Msg.message == WM_LBUTTONUP) Handled = true;
  }
  String Caught;
  TObject* CaughtSender = nullptr;
  // Copies the class name and the text instead of keeping E, so the test can look at them after
  // the handler has returned.
  void OnException(TObject* Sender, Exception* E) {
    CaughtSender = Sender;
    Caught = E->ClassName() + QStringLiteral(": ") + E->Message();
  }
};

using Alignment = TFormFixture;

TEST_F(Alignment, EdgesTakeTheirStripsInThePlatformsOrderAndFollowAResize) {
  // Created in an order unlike the alignment order: the order is the platform's all the same.
  auto* client = Add<TTestPanel>(Form, alClient, Bounds(0, 0, 10, 10), clYellow);
  auto* left = Add<TTestPanel>(Form, alLeft, Bounds(0, 0, 80, 10), clGreen);
  auto* bottom = Add<TTestPanel>(Form, alBottom, Bounds(0, 0, 10, 40), clBlue);
  auto* top = Add<TTestPanel>(Form, alTop, Bounds(0, 0, 10, 50), clRed);
  // Top and bottom take the full width first, 0 to 50 and 260 to 300. Left then gets the height
  // between them, and the client panel what remains from 80, 50.
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 400, 50));
  EXPECT_EQ(bottom->BoundsRect(), Rect(0, 260, 400, 300));
  EXPECT_EQ(left->BoundsRect(), Rect(0, 50, 80, 260));
  EXPECT_EQ(client->BoundsRect(), Rect(80, 50, 400, 260));
  ShowForm();
  // Only the far edges move: the bottom strip keeps its height of 40 and starts at 400 - 40 = 360,
  // while the left one keeps its width of 80.
  Form->SetBounds(Form->Left(), Form->Top(), 600, 400);
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 600, 50));
  EXPECT_EQ(bottom->BoundsRect(), Rect(0, 360, 600, 400));
  EXPECT_EQ(left->BoundsRect(), Rect(0, 50, 80, 360));
  EXPECT_EQ(client->BoundsRect(), Rect(80, 50, 600, 360));
  // The pixels agree: each panel paints its colour where alignment put it.
  const QImage image = Snapshot(Form);
  // The points below are client coordinates, so they name the right pixels only if the image has
  // one pixel per unit.
  ASSERT_EQ(image.width(), 600);
  EXPECT_EQ(PixelColor(image, 300, 25), int32_t(clRed));
  EXPECT_EQ(PixelColor(image, 300, 380), int32_t(clBlue));
  EXPECT_EQ(PixelColor(image, 40, 200), int32_t(clGreen));
  EXPECT_EQ(PixelColor(image, 590, 355), int32_t(clYellow));
  // One pixel inside the client panel's corner at 80, 50, so a left or top strip that is too wide
  // by two would show its own colour here.
  EXPECT_EQ(PixelColor(image, 81, 51), int32_t(clYellow));
}

TEST_F(Alignment, StackedEdgesKeepTheirOrderAndPaddingAndConstraintsApply) {
  auto* first = Add<TTestPanel>(Form, alTop, Bounds(0, 0, 10, 30), clRed);
  auto* second = Add<TTestPanel>(Form, alTop, Bounds(0, 100, 10, 20), clBlue);
  EXPECT_EQ(first->Top(), 0);
  // The wanted top of 100 only ranks the panel below the first; its place is where the strip of 30
  // ends.
  EXPECT_EQ(second->Top(), 30);
  // Moving the second above the first reorders the two.
  second->SetTop(-1);
  EXPECT_EQ(second->Top(), 0);
  EXPECT_EQ(first->Top(), 20);
  Form->Padding()->SetBounds(5, 6, 7, 8);
  // The padding moves each side in: left 5, top 6, right 400 - 7 = 393. The panel's height of 20
  // takes it down to 26.
  EXPECT_EQ(second->BoundsRect(), Rect(5, 6, 393, 26));
  auto* right = Add<TTestPanel>(Form, alRight, Bounds(0, 0, 500, 10), clGreen);
  right->Constraints()->SetMaxWidth(100);
  EXPECT_EQ(right->Width(), 100);
  // The two top strips end at 6 + 20 + 30 = 56 and the padding leaves 292 at the bottom. The width
  // of 500 is cut to 100, so the left side is 393 - 100 = 293.
  EXPECT_EQ(right->BoundsRect(), Rect(293, 56, 393, 292));
  // Leaving alignment gives back the bounds the program set.
  right->SetAlign(alNone);
  // The height of 10 returns, but the width is 100 and not the 500 first asked for, because the
  // constraint still applies.
  EXPECT_EQ(right->BoundsRect(), Rect(0, 0, 100, 10));
}

TEST_F(Alignment, AnchorsKeepTheirDistancesWhenTheParentIsResized) {
  auto* corner = Add<TTestPanel>(Form, alNone, Bounds(300, 200, 80, 40), clRed);
  // The panel ends 20 from the right and 60 from the bottom of 400 x 300. At 600 x 400 that puts
  // it at 600 - 20 - 80 = 500 and 400 - 60 - 40 = 300.
  corner->SetAnchors({akRight, akBottom});
  auto* stretch = Add<TTestPanel>(Form, alNone, Bounds(10, 10, 100, 20), clBlue);
  // Held on both sides, the width has to give: 10 on the left and 290 on the right leave 300 of
  // the new 600.
  stretch->SetAnchors({akLeft, akTop, akRight});
  auto* fixed = Add<TTestPanel>(Form, alNone, Bounds(10, 250, 50, 20), clGreen);
  auto* centred = Add<TTestPanel>(Form, alNone, Bounds(150, 100, 100, 50), clYellow);
  // Across, the centre of 200 in 400 becomes 300 in 600, which puts the left side at 250. Down,
  // 166.67 is cut to 166 before half the height is taken off.
  centred->SetAnchors({});
  ShowForm();
  Form->SetBounds(Form->Left(), Form->Top(), 600, 400);
  EXPECT_EQ(corner->BoundsRect(), Bounds(500, 300, 80, 40));
  EXPECT_EQ(stretch->BoundsRect(), Bounds(10, 10, 300, 20));
  EXPECT_EQ(fixed->BoundsRect(), Bounds(10, 250, 50, 20));
  // Anchored to no side, the centre keeps its proportion: (125 * 400 / 300) - 25.
  EXPECT_EQ(centred->BoundsRect(), Bounds(250, 141, 100, 50));
  // The widgets follow the controls.
  EXPECT_EQ(corner->Widget()->geometry(), QRect(500, 300, 80, 40));
  // Shrinking back returns them to where they were.
  Form->SetBounds(Form->Left(), Form->Top(), 400, 300);
  EXPECT_EQ(corner->BoundsRect(), Bounds(300, 200, 80, 40));
  EXPECT_EQ(stretch->BoundsRect(), Bounds(10, 10, 100, 20));
}

TEST_F(Alignment, DisabledAlignmentAndLoadingDeferIt) {
  Form->DisableAlign();
  auto* top = Add<TTestPanel>(Form, alTop, Bounds(0, 100, 10, 30), clRed);
  // Although aligned to the top, the panel keeps the bounds it was given while alignment is held
  // back. EnableAlign then makes up for the missed pass.
  EXPECT_EQ(top->BoundsRect(), Bounds(0, 100, 10, 30));
  Form->EnableAlign();
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 400, 30));
  // A hidden control takes no strip, unless a designer shows it.
  auto* hidden = Add<TTestPanel>(Form, alTop, Bounds(0, 0, 10, 20), clBlue);
  hidden->SetVisible(false);
  auto* below = Add<TTestPanel>(Form, alTop, Bounds(0, 200, 10, 20), clGreen);
  // Only the first panel's 30 are counted. Once the hidden panel counts in the layout, its height
  // of 20 brings this to 50.
  EXPECT_EQ(below->Top(), 30);
  hidden->SetDesigning(true, false);
  EXPECT_TRUE(hidden->IsVisibleForLayout());
  // The test asks for a new pass itself, so the check below does not depend on SetDesigning
  // starting one.
  Form->Realign();
  EXPECT_EQ(below->Top(), 50);
}

TEST_F(Alignment, ManyStackedControlsOfBothKindsTakeTheOrderOfTheirTops) {
  // More controls than a container usually holds, graphic and windowed ones mixed, made with
  // the alignment held back and the last made highest: the last made comes first.
  Form->DisableAlign();
  std::vector<TControl*> made;
  for (int i = 0; i < 40; ++i) {
    // The tops run from 1000 down to 610, so the order of creation is the exact reverse of the
    // order wanted.
    const TRect bounds = Bounds(0, 1000 - i * 10, 10, 5);
    // Odd numbers are shapes and even ones panels, so neighbours in the stack always differ in
    // kind. A layout that handled one kind before the other would fail.
    if (i % 2) made.push_back(Add<TTestShape>(Form, alTop, bounds, clRed));
    else made.push_back(Add<TTestPanel>(Form, alTop, bounds, clBlue));
  }
  auto* client = Add<TTestPanel>(Form, alClient, Bounds(0, 0, 10, 10), clYellow);
  Form->EnableAlign();
  // The last made, number 39, has the smallest top and goes to 0; number 0 ends at 39 * 5 = 195.
  // The forty strips fill 200, which is where the client panel starts.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(made[size_t(39 - i)]->Top(), i * 5) << i;
  EXPECT_EQ(client->BoundsRect(), Rect(0, 200, 400, 300));
}

using Input = TFormFixture;

TEST_F(Input, MouseClicksArriveAsButtonMessagesWithKeysAndPositions) {
  auto* panel = Add<TTestPanel>(Form, alNone, Bounds(20, 30, 200, 100), clBtnFace);
  panel->SetName(QStringLiteral("Panel"));
  TEvents events;
  panel->OnClick = Bind<&TEvents::Click>(&events);
  panel->OnMouseDown = Bind<&TEvents::MouseDown>(&events);
  ShowForm();
  QTest::mouseClick(panel->Widget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 5));
  const auto downs = Only(panel->Records, WM_LBUTTONDOWN);
  const auto ups = Only(panel->Records, WM_LBUTTONUP);
  ASSERT_EQ(downs.size(), 1u);
  ASSERT_EQ(ups.size(), 1u);
  const auto down = MessageAs<TWMMouse>(downs[0]);
  // The key flags tell the state after the event: the press counts its own button, while the
  // release below is left with Shift alone.
  EXPECT_EQ(down.Keys, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(down.XPos, 10);
  EXPECT_EQ(down.YPos, 5);
  EXPECT_EQ(MessageAs<TWMMouse>(ups[0]).Keys, MK_SHIFT);
  EXPECT_EQ(events.Button, mbLeft);
  EXPECT_EQ(events.Shift, (TShiftState{ssShift, ssLeft}));
  EXPECT_EQ(events.Pos, Point(10, 5));
  EXPECT_EQ(events.Log, (std::vector<String>{QStringLiteral("down"), QStringLiteral("Panel click")}));
  // A right click is no click; a double click sets ssDouble.
  events.Log.clear();
  QTest::mouseClick(panel->Widget(), Qt::RightButton, {}, QPoint(3, 4));
  EXPECT_EQ(Only(panel->Records, WM_RBUTTONDOWN).size(), 1u);
  EXPECT_EQ(events.Button, mbRight);
  QTest::mouseDClick(panel->Widget(), Qt::LeftButton, {}, QPoint(3, 4));
  EXPECT_EQ(Only(panel->Records, WM_LBUTTONDBLCLK).size(), 1u);
  // Shift holds what the last MouseDown call saw, so the double click has to reach OnMouseDown as
  // well, not only WndProc.
  EXPECT_TRUE(events.Shift.Contains(ssDouble));
}

TEST_F(Input, ANonWindowedChildGetsTheMouseInItsOwnCoordinates) {
  // The empty rectangle will do because alClient sets all four sides.
  auto* panel = Add<TTestPanel>(Form, alClient, {}, clBtnFace);
  panel->SetName(QStringLiteral("Panel"));
  auto* shape = new TTestShape(Form);
  shape->SetName(QStringLiteral("Shape"));
  shape->SetBounds(50, 40, 30, 20);
  shape->SetParent(panel);
  TEvents events;
  panel->OnClick = Bind<&TEvents::Click>(&events);
  shape->OnClick = Bind<&TEvents::Click>(&events);
  shape->OnMouseDown = Bind<&TEvents::MouseDown>(&events);
  ShowForm();
  // The shape has no widget of its own, so the click goes to the panel's. The point 55, 47 lies in
  // the shape at 50, 40 and must reach its handler as 5, 7.
  QTest::mouseClick(panel->Widget(), Qt::LeftButton, {}, QPoint(55, 47));
  EXPECT_EQ(events.Log, (std::vector<String>{QStringLiteral("down"), QStringLiteral("Shape click")}));
  EXPECT_EQ(events.Pos, Point(5, 7));
  events.Log.clear();
  QTest::mouseClick(panel->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  // This point is outside the shape. There is no "down" entry because the panel has no OnMouseDown
  // handler bound.
  EXPECT_EQ(events.Log, (std::vector<String>{QStringLiteral("Panel click")}));
  // The shape is painted by its parent, at its place.
  const QImage image = Snapshot(Form);
  EXPECT_EQ(PixelColor(image, 60, 50), int32_t(clRed));
  // Just left of the shape, so the panel's own colour shows. clBtnFace is a system colour and has
  // to be resolved before it can be compared with a pixel.
  EXPECT_EQ(PixelColor(image, 45, 50), ColorToRGB(clBtnFace));
}

TEST_F(Input, KeysArriveWithVirtualKeyCodesAndShiftStates) {
  auto* panel = Add<TTestPanel>(Form, alClient, {}, clBtnFace);
  TEvents events;
  panel->OnKeyDown = Bind<&TEvents::KeyDown>(&events);
  ShowForm();
  panel->SetFocus();
  struct TCase {
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    UINT Message;
    uint16_t VK;
    TShiftState Shift;
    char16_t Char;  // 0: no WM_CHAR
  };
  // The virtual key names the key, not the character: A gives 'A' with or without Shift, and only
  // the character differs. Ctrl with C types 3, its place in the alphabet, and a keypad 7 has a
  // code apart from the digit's. With Alt the key comes as a WM_SYS message.
  const TCase cases[] = {
      {"letter", Qt::Key_A, Qt::NoModifier, WM_KEYDOWN, 'A', {}, u'a'},
      {"shifted letter", Qt::Key_A, Qt::ShiftModifier, WM_KEYDOWN, 'A', {ssShift}, u'A'},
      {"control letter", Qt::Key_C, Qt::ControlModifier, WM_KEYDOWN, 'C', {ssCtrl}, 3},
      {"function key", Qt::Key_F5, Qt::ControlModifier, WM_KEYDOWN, VK_F5, {ssCtrl}, 0},
      {"alt key", Qt::Key_X, Qt::AltModifier, WM_SYSKEYDOWN, 'X', {ssAlt}, u'x'},
      {"arrow", Qt::Key_Left, Qt::NoModifier, WM_KEYDOWN, VK_LEFT, {}, 0},
      {"return", Qt::Key_Return, Qt::NoModifier, WM_KEYDOWN, VK_RETURN, {}, 13},
      {"keypad digit", Qt::Key_7, Qt::KeypadModifier, WM_KEYDOWN, VK_NUMPAD7, {}, u'7'},
      {"punctuation", Qt::Key_Comma, Qt::NoModifier, WM_KEYDOWN, VK_OEM_COMMA, {}, u','},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The panel and the event log serve all cases, so what the last key left behind must go or it
    // could satisfy the next check.
    panel->Records.clear();
    events.Key = 0;
    events.Shift = {};
    // QTest types the text of a shifted letter only when given the character itself.
    if (c.Modifiers == Qt::ShiftModifier && c.Char >= u'A' && c.Char <= u'Z')
      QTest::keyClick(panel->Widget(), char(c.Char), c.Modifiers);
    else
      QTest::keyClick(panel->Widget(), c.Key, c.Modifiers);
    // Modifier keys arrive as keys of their own first (VK_SHIFT ...), as on the platform.
    std::vector<TMessage> downs;
    for (const TMessage& m : Only(panel->Records, c.Message))
      if (m.WParam == c.VK) downs.push_back(m);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(MessageAs<TWMKey>(downs[0]).CharCode, c.VK);
    // Alt is not part of the key code; it travels as a bit of LParam, which must agree with the
    // shift state the handler gets.
    EXPECT_EQ((downs[0].LParam & AltMask) != 0, c.Shift.Contains(ssAlt));
    EXPECT_EQ(events.Key, c.VK);
    EXPECT_EQ(events.Shift, c.Shift);
    const UINT charMsg = c.Message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    const auto chars = Only(panel->Records, charMsg);
    if (c.Char) {
      // Exactly one character per key. A second would mean that the key press and its text had
      // each produced one.
      ASSERT_EQ(chars.size(), 1u);
      EXPECT_EQ(chars[0].WParam, c.Char);
    } else {
      EXPECT_TRUE(chars.empty());
    }
    const UINT upMsg = c.Message == WM_SYSKEYDOWN ? WM_SYSKEYUP : WM_KEYUP;
    // Not counted exactly, since the release of a modifier key adds messages of its own.
    EXPECT_FALSE(Only(panel->Records, upMsg).empty());
  }
}

TEST_F(Input, KeyPreviewGivesTheFormTheKeyFirst) {
  auto* panel = Add<TTestPanel>(Form, alClient, {}, clBtnFace);
  TEvents formEvents, panelEvents;
  Form->OnKeyDown = Bind<&TEvents::KeyDown>(&formEvents);
  panel->OnKeyDown = Bind<&TEvents::KeyDown>(&panelEvents);
  ShowForm();
  panel->SetFocus();
  QTest::keyClick(panel->Widget(), Qt::Key_B);
  // Without the preview the form's handler must stay silent, even though Qt passes the unused key
  // up to the form's widget.
  EXPECT_EQ(formEvents.Key, 0);
  EXPECT_EQ(panelEvents.Key, 'B');
  Form->SetKeyPreview(true);
  QTest::keyClick(panel->Widget(), Qt::Key_D);
  EXPECT_EQ(formEvents.Key, 'D');
  EXPECT_EQ(panelEvents.Key, 'D');
  // The panel leaves the key to Qt, which passes it on to the parent widget: the form has
  // seen it already and must not see it again.
  EXPECT_EQ(formEvents.KeyDowns, 1);
  // Both keys, B and D, reached the panel: the preview looks at the key first but does not take it
  // away.
  EXPECT_EQ(panelEvents.KeyDowns, 2);
}

TEST_F(Input, APreviewedKeyTheFocusedControlIgnoresReachesTheFormOnce) {
  // A push button takes no letters: Qt offers the key to the parent widgets next, and the form
  // must not take it a second time.
  auto* button = new TButton(Form);
  button->SetParent(Form);
  button->SetBounds(10, 10, 80, 25);
  TEvents formEvents, buttonEvents;
  Form->OnKeyDown = Bind<&TEvents::KeyDown>(&formEvents);
  button->OnKeyDown = Bind<&TEvents::KeyDown>(&buttonEvents);
  Form->SetKeyPreview(true);
  ShowForm();
  button->SetFocus();
  QTest::keyClick(button->Widget(), Qt::Key_D);
  EXPECT_EQ(buttonEvents.KeyDowns, 1);
  EXPECT_EQ(formEvents.KeyDowns, 1);
  Form->SetKeyPreview(false);
  QTest::keyClick(button->Widget(), Qt::Key_E);
  EXPECT_EQ(buttonEvents.KeyDowns, 2);
  // Still the one call from before. With the preview off, the key Qt offers to the parent widgets
  // must not turn into a key event of the form.
  EXPECT_EQ(formEvents.KeyDowns, 1);
}

TEST_F(Input, AMoveWithNoButtonDownStillArrives) {
  // As on the platform, hovering gives WM_MOUSEMOVE (and OnMouseMove) without a press.
  auto* panel = Add<TTestPanel>(Form, alClient, {}, clBtnFace);
  ShowForm();
  // Built by hand so that both the button and the buttons held are none, which is what makes it a
  // hover and not a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(12, 7), panel->Widget()->mapToGlobal(QPointF(12, 7)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(panel->Widget(), &move);
  const auto moves = Only(panel->Records, WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].LParam, PointToLParam(12, 7));
}

TEST_F(Input, WheelFocusEnterAndExit) {
  auto* a = Add<TTestPanel>(Form, alLeft, Bounds(0, 0, 100, 10), clBtnFace);
  auto* b = Add<TTestPanel>(Form, alClient, {}, clBtnFace);
  a->SetName(QStringLiteral("A"));
  b->SetName(QStringLiteral("B"));
  TEvents events;
  a->OnEnter = Bind<&TEvents::Enter>(&events);
  a->OnExit = Bind<&TEvents::Exit>(&events);
  b->OnEnter = Bind<&TEvents::Enter>(&events);
  b->OnMouseWheel = Bind<&TEvents::Wheel>(&events);
  ShowForm();
  a->SetFocus();
  b->SetFocus();
  // The exit of the old control has to come before the entry of the new one. B has no OnExit
  // handler, so its log could hold only entries.
  EXPECT_EQ(events.Log, (std::vector<String>{QStringLiteral("A enter"), QStringLiteral("A exit"),
                                              QStringLiteral("B enter")}));
  EXPECT_EQ(Form->ActiveControl(), b);
  EXPECT_EQ(Screen->ActiveControl(), b);
  // The pixel delta is left empty and only the angle carries the movement, so -120, one notch
  // towards the user, has to arrive unchanged as the wheel delta.
  QWheelEvent wheel(QPointF(10, 10), b->Widget()->mapToGlobal(QPointF(10, 10)), QPoint(),
                    QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(b->Widget(), &wheel);
  EXPECT_EQ(Only(b->Records, WM_MOUSEWHEEL).size(), 1u);
  EXPECT_EQ(events.WheelDelta, -120);
}

// OnMouseWheel hears the keys held as a shift state (Shift is ssShift, Ctrl is ssCtrl).
TEST_F(Input, OnMouseWheelHearsTheKeysHeld) {
  auto* panel = Add<TTestPanel>(Form, alClient, {}, clBtnFace);
  TEvents events;
  panel->OnMouseWheel = Bind<&TEvents::Wheel>(&events);
  ShowForm();
  const std::pair<Qt::KeyboardModifiers, TShiftState> cases[] = {
      {Qt::NoModifier, {}},
      {Qt::ShiftModifier, {ssShift}},
      {Qt::ControlModifier, {ssCtrl}},
      {Qt::ShiftModifier | Qt::ControlModifier, {ssShift, ssCtrl}},
  };
  // All cases share one log. Neighbouring cases expect different shift states, so a value left
  // over from the case before cannot pass.
  for (const auto& [modifiers, shift] : cases) {
    QWheelEvent wheel(QPointF(10, 10), panel->Widget()->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(panel->Widget(), &wheel);
    EXPECT_EQ(events.Shift, shift) << int(modifiers);
    EXPECT_EQ(events.WheelDelta, 120);
  }
}

TEST_F(Input, OnMessageSwallowsAClickBeforeTheControlSeesIt) {
  auto* panel = Add<TTestPanel>(Form, alClient, {}, clBtnFace);
  panel->SetName(QStringLiteral("Panel"));
  TEvents events;
  panel->OnClick = Bind<&TEvents::Click>(&events);
  ShowForm();
  Application->OnMessage = Bind<&TEvents::SwallowClicks>(&events);
  QTest::mouseClick(panel->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  // OnMessage belongs to the whole application and is bound to a local object, so it must be
  // cleared before the test ends or later tests would call into a dead one.
  Application->OnMessage = {};
  EXPECT_TRUE(Only(panel->Records, WM_LBUTTONDOWN).empty());
  EXPECT_TRUE(events.Log.empty());
  // The same click again, now without the filter. It gets through, which shows that the filter
  // alone had stopped the first.
  QTest::mouseClick(panel->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(events.Log, (std::vector<String>{QStringLiteral("Panel click")}));
}

TEST_F(Input, AnExceptionInAHandlerReachesOnExceptionAndTheLoopGoesOn) {
  auto* panel = Add<TTestPanel>(Form, alClient, {}, clBtnFace);
  panel->SetName(QStringLiteral("Panel"));
  TEvents events;
  panel->OnClick = Bind<&TEvents::Throw>(&events);
  Application->OnException = Bind<&TEvents::OnException>(&events);
  ShowForm();
  QTest::mouseClick(panel->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(events.Caught, QStringLiteral("EConvertError: 'x' is not a valid integer value"));
  // The sender is the control whose message was being handled, not the application.
  EXPECT_EQ(events.CaughtSender, panel);
  // Raised from a timer's handler and from a posted message alike.
  events.Caught.clear();
  // A click needs both messages: the press alone would not call OnClick, so nothing would be
  // thrown.
  PostMessage(panel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(5, 5));
  PostMessage(panel->Handle(), WM_LBUTTONUP, 0, PointToLParam(5, 5));
  // Delivers the posted messages at once, without running an event loop.
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(events.Caught.isEmpty());
  Application->OnException = {};
  // Without OnException the default handler reports it; nothing escapes.
  QTest::mouseClick(panel->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  // Getting this far is the result: an exception that escaped would have ended the test before it.
  SUCCEED();
}

using Painting = TFormFixture;

TEST_F(Painting, ADisabledControlLooksDisabled) {
  auto* panel = Add<TTestPanel>(Form, alClient, {}, clBtnFace);
  panel->SetCaption(QStringLiteral("Hello"));
  panel->Font()->SetColor(clBlack);
  panel->Font()->SetSize(14);
  ShowForm();
  // Counts exact matches only. The blended pixels at the edges of letters are left out, so the
  // checks ask for more than ten pixels and not for a fixed number.
  auto count = [](const QImage& image, int32_t color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (PixelColor(image, x, y) == color) ++n;
    return n;
  };
  const QImage enabled = Snapshot(Form);
  panel->SetEnabled(false);
  const QImage disabled = Snapshot(Form);
  EXPECT_GT(count(enabled, 0x000000), 10);
  EXPECT_EQ(count(disabled, 0x000000), 0);
  // The disabled caption is drawn in two colours, shadow and highlight, which gives it its
  // engraved look. Each must appear, while the font's black must be gone altogether.
  EXPECT_GT(count(disabled, ColorToRGB(clBtnShadow)), 10);
  EXPECT_GT(count(disabled, ColorToRGB(clBtnHighlight)), 10);
  EXPECT_FALSE(panel->Widget()->isEnabled());
}

TEST_F(Painting, InvalidationsCoalesceIntoOnePaint) {
  auto* panel = Add<TTestPanel>(Form, alClient, {}, clBtnFace);
  ShowForm();
  // Lets the paints caused by showing the form run first, so that the records cleared next hold
  // only what the loop below causes.
  QCoreApplication::processEvents();
  panel->Records.clear();
  for (int i = 0; i < 50; ++i) panel->Invalidate();
  QCoreApplication::processEvents();
  EXPECT_EQ(Only(panel->Records, WM_PAINT).size(), 1u);
  panel->Records.clear();
  panel->Repaint();
  // No events are processed in between, so Repaint itself must paint before it returns.
  EXPECT_EQ(Only(panel->Records, WM_PAINT).size(), 1u);
}

TEST_F(Painting, CanvasDrawingOutsideAPaintShowsAtTheNextPaint) {
  auto* panel = Add<TTestPanel>(Form, alClient, {}, clWhite);
  ShowForm();
  panel->Canvas()->Brush()->SetColor(clLime);
  panel->Canvas()->FillRect(Rect(10, 10, 30, 30));
  // The square was drawn outside any paint message, and taking the picture paints the form again.
  // The drawing must still be there instead of being covered by the panel's own white.
  const QImage image = Snapshot(Form);
  EXPECT_EQ(PixelColor(image, 20, 20), int32_t(clLime));
  EXPECT_EQ(PixelColor(image, 50, 50), int32_t(clWhite));
}

TEST(Controls, CoordinatesBetweenClientParentAndScreen) {
  TForm form(nullptr, 0);
  form.SetBounds(100, 50, 300, 200);
  auto* panel = new TTestPanel(&form);
  panel->SetBounds(10, 20, 100, 100);
  panel->SetParent(&form);
  auto* inner = new TTestShape(&form);
  inner->SetBounds(5, 6, 10, 10);
  inner->SetParent(panel);
  EXPECT_EQ(inner->ClientToParent({1, 1}), Point(6, 7));
  // Each level adds its own offset: the shape's 5, 6 and then the panel's 10, 20 take 1, 1 to 16,
  // 27.
  EXPECT_EQ(inner->ClientToParent({1, 1}, &form), Point(16, 27));
  EXPECT_EQ(inner->ParentToClient({16, 27}, &form), Point(1, 1));
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  const TPoint origin = form.ClientOrigin();
  // The same offsets without the inner point: 10 + 5 and 20 + 6 from the form's client origin.
  EXPECT_EQ(inner->ClientToScreen({0, 0}), Point(origin.X + 15, origin.Y + 26));
  EXPECT_EQ(inner->ScreenToClient(inner->ClientToScreen({3, 4})), Point(3, 4));
  EXPECT_EQ(form.ControlAtPos({12, 22}, false), nullptr);  // windowed ones not asked for
  EXPECT_EQ(form.ControlAtPos({12, 22}, false, true), panel);
  // The last argument lets the search go on into the panel. The shape covers 15, 26 up to 25, 36
  // on the form, so it is found in place of the panel around it.
  EXPECT_EQ(form.ControlAtPos({16, 27}, false, true, true), inner);
  EXPECT_THROW(panel->SetParent(static_cast<TWinControl*>(panel)), EInvalidOperation);
  // The form has one direct child, as the shape belongs to the panel, so index 5 is out of range.
  EXPECT_THROW(form.Controls(5), EListError);
}

TEST(Controls, ParentFontAndParentColorFollowTheParent) {
  TForm form(nullptr, 0);
  auto* panel = new TTestPanel(&form);
  panel->SetParent(&form);
  auto* shape = new TTestShape(&form);
  shape->SetParentColor(true);
  shape->SetParent(panel);
  form.Font()->SetName(QStringLiteral("Courier New"));
  EXPECT_EQ(panel->Font()->Name(), QStringLiteral("Courier New"));
  EXPECT_TRUE(panel->ParentFont());
  // Changing any part of its own font cuts the panel off from the form's: the size alone is set
  // here, yet the later change of name no longer reaches it.
  panel->Font()->SetSize(20);
  EXPECT_FALSE(panel->ParentFont());
  form.Font()->SetName(QStringLiteral("Arial"));
  EXPECT_EQ(panel->Font()->Name(), QStringLiteral("Courier New"));
  panel->SetColor(clAqua);
  // The colour comes down from the panel without being set on the shape, so the shape still counts
  // as following its parent.
  EXPECT_EQ(shape->Color(), clAqua);
  EXPECT_TRUE(shape->ParentColor());
  EXPECT_EQ(panel->Brush()->Color(), clAqua);
}

TEST(Controls, CursorAndModalResultConstantsAndNames) {
  EXPECT_EQ(CursorToString(crHandPoint), QStringLiteral("crHandPoint"));
  EXPECT_EQ(StringToCursor(QStringLiteral("crArrow")), crArrow);
  // Text that is a number is taken as the cursor's value, so cursors without a name can be written
  // too. Text that is neither raises the error checked below.
  EXPECT_EQ(int(StringToCursor(QStringLiteral("-21"))), -21);
  EXPECT_EQ(int(crSize), int(crSizeAll));
  EXPECT_THROW(StringToCursor(QStringLiteral("crNothing")), EConvertError);
  EXPECT_TRUE(IsPositiveResult(mrYesToAll));
  EXPECT_EQ(StripAllFromResult(mrNoToAll), mrNo);
  EXPECT_EQ(GetShortHint(QStringLiteral("Open|Opens a file")), QStringLiteral("Open"));
  EXPECT_EQ(GetLongHint(QStringLiteral("Open|Opens a file")), QStringLiteral("Opens a file"));
  // With no bar to split at, the whole text serves as the long hint.
  EXPECT_EQ(GetLongHint(QStringLiteral("Open")), QStringLiteral("Open"));
}

// A windowed child destroyed with delete (not Free) must leave its parent's lists, so that the
// parent's own destruction never reaches it again.
TEST(Controls, AWindowedChildDeletedDirectlyLeavesItsParent) {
  // Created on the heap so that Free at the end is the destruction under test, run while the test
  // can still watch it.
  auto* form = new TForm(nullptr, 0);
  auto* list = new TListBox(form);
  list->SetParent(form);
  auto* button = new TButton(form);
  button->SetParent(form);
  // Makes the form's window without showing it, so the deletion has to deal with live widgets and
  // not only with the control lists.
  form->HandleNeeded();
  // The list box is both a child and an owned component of the form, so it has to leave both
  // lists; either one would have Free destroy it a second time.
  delete list;
  EXPECT_EQ(form->ControlCount(), 1);
  form->Free();
}

}  // namespace
