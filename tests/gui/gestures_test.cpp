// Gestures and touch: the stroke recogniser on drawn paths, mouse drags, two-finger touches and
// Qt's gesture events reaching OnGesture with the right identifier, custom gestures recorded
// in a manager, and what happens when managers or controls go away.

#include "tests/case_names.h"
#include "tests/gui/control_fixtures.h"

#include "platform/gui/actions.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/gestures.h"
#include "platform/gui/menus.h"

#include <QApplication>
#include <QGestureEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPanGesture>
#include <QSwipeGesture>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace orv::test {
namespace {

// Points every 4 pixels along the lines through Corners.
TGesturePointArray Polyline(std::initializer_list<TPoint> Corners) {
  TGesturePointArray path;
  const std::vector<TPoint> c(Corners);
  // The first corner goes in by itself, so Corners must hold at least one point. Each later
  // segment adds only what follows its starting corner, which keeps shared corners from appearing
  // twice.
  path.push_back(c[0]);
  for (size_t i = 1; i < c.size(); ++i) {
    const double len = std::hypot(double(c[i].X - c[i - 1].X), double(c[i].Y - c[i - 1].Y));
    // At least one step is taken, so a segment shorter than 4 pixels still reaches its end corner
    // and the division by steps below never meets zero. From {100, 100} to {108, 102} the length
    // is about 8.2, giving 2 steps: {104, 101} and {108, 102}.
    const int steps = std::max(1, int(len / 4));
    for (int s = 1; s <= steps; ++s)
      path.push_back({c[i - 1].X + (c[i].X - c[i - 1].X) * s / steps,
                      c[i - 1].Y + (c[i].Y - c[i - 1].Y) * s / steps});
  }
  return path;
}

// An arc around (CX, CY) from angle From to To (degrees, counter-clockwise on screen).
TGesturePointArray Arc(int CX, int CY, int R, double From, double To, double Drift = 0) {
  TGesturePointArray path;
  // One step per started 6 degrees keeps neighbouring points close, and the added 1 keeps the
  // divisor above zero even when From equals To. A full turn of 360 degrees gives 61 steps and so
  // 62 points.
  const int steps = int(std::abs(To - From) / 6) + 1;
  for (int i = 0; i <= steps; ++i) {
    const double a = (From + (To - From) * i / steps) * std::numbers::pi / 180;
    // Y is subtracted because screen Y grows downward, which puts 90 degrees at the top. Drift
    // slides the centre to the right as the arc is drawn: the Curlicue case, with radius 40 and
    // Drift 120, starts at {60, 100} and ends one turn later at {180, 100}.
    path.push_back({int(std::lround(CX + Drift * i / steps + R * std::cos(a))),
                    int(std::lround(CY - R * std::sin(a)))});
  }
  return path;
}

// One drawn path and the identifier the engine must answer for it. An Expected of sgiNoGesture
// means the path has to be refused.
struct TStrokeCase {
  const char* Name;
  TGesturePointArray Path;
  TGestureID Expected;
};

ORV_CASE_PRINTS_ITS_NAME(TStrokeCase)

std::vector<TStrokeCase> StrokeCases() {
  // Screen Y grows downward, so LineUp runs from 150 to 40, and Caret, whose corner lies above
  // both ends, is sgiChevronUp. The four straight lines lean by 2 to 4 pixels to show that a
  // stroke need not be exact. UpThenLeft has legs of 90 and 70 pixels, UpThenLongLeft of 40 and
  // 140, and that proportion separates sgiUpLeft from sgiUpLeftLong. The last two rows must be
  // refused: one is only about 8 pixels long, the other runs at 45 degrees, between the straight
  // directions.
  return {
      {"LineLeft", Polyline({{150, 100}, {40, 102}}), sgiLeft},
      {"LineRight", Polyline({{40, 100}, {150, 96}}), sgiRight},
      {"LineUp", Polyline({{100, 150}, {98, 40}}), sgiUp},
      {"LineDown", Polyline({{100, 40}, {104, 150}}), sgiDown},
      {"UpThenLeft", Polyline({{150, 150}, {150, 60}, {80, 60}}), sgiUpLeft},
      {"UpThenLongLeft", Polyline({{180, 120}, {180, 80}, {40, 80}}), sgiUpLeftLong},
      {"DownThenRight", Polyline({{40, 40}, {40, 130}, {120, 130}}), sgiDownRight},
      {"RightThenDown", Polyline({{40, 40}, {130, 40}, {130, 130}}), sgiRightDown},
      {"LeftAndBack", Polyline({{150, 100}, {40, 100}, {150, 104}}), sgiLeftRight},
      {"UpAndBack", Polyline({{100, 150}, {100, 40}, {104, 150}}), sgiUpDown},
      {"Caret", Polyline({{40, 150}, {100, 90}, {160, 150}}), sgiChevronUp},
      {"Vee", Polyline({{40, 90}, {100, 150}, {160, 90}}), sgiChevronDown},
      {"LessThan", Polyline({{160, 40}, {100, 100}, {160, 160}}), sgiChevronLeft},
      {"Tick", Polyline({{40, 100}, {70, 130}, {170, 30}}), sgiCheck},
      {"Scratchout", Polyline({{40, 100}, {160, 104}, {40, 108}, {160, 112}, {40, 116}}),
       sgiScratchout},
      {"Square", Polyline({{40, 40}, {140, 40}, {140, 140}, {40, 140}, {40, 42}}), sgiSquare},
      {"Triangle", Polyline({{100, 30}, {160, 140}, {40, 140}, {98, 34}}), sgiTriangle},
      {"Circle", Arc(100, 100, 60, 90, 450), sgiCircle},
      {"DoubleCircle", Arc(100, 100, 60, 90, 810), sgiDoubleCircle},
      {"Curlicue", Arc(100, 100, 40, 180, 540, 120), sgiCurlicue},
      {"HalfCircleLeft", Arc(100, 100, 60, 90, 270), sgiSemiCircleLeft},
      {"HalfCircleRight", Arc(100, 100, 60, 90, -90), sgiSemiCircleRight},
      {"TooSmallToCount", Polyline({{100, 100}, {108, 102}}), sgiNoGesture},
      {"DiagonalLine", Polyline({{40, 40}, {150, 150}}), sgiNoGesture},
  };
}

// Every standard gesture on.
TStandardGestures AllStandard() {
  TStandardGestures all;
  // The cast relies on each TStandardGesture having the same number as its sgi identifier, and on
  // the identifiers from sgiFirst to sgiLast having no gaps. Both ends are included.
  for (int id = sgiFirst; id <= sgiLast; ++id) all.Include(TStandardGesture(id));
  return all;
}

// Records the gestures a control gets.
struct TGestureLog : TObject {
  std::vector<TGestureEventInfo> Infos;
  // The answer given back through Handled. Setting it to false lets a test see where an unhandled
  // gesture goes next: to the parent control, or to the action of a recorded gesture.
  bool Handle = true;
  void Gesture(TObject*, const TGestureEventInfo& EventInfo, bool& Handled) {
    // The entry is stored before the answer is given, so gestures reported as unhandled are in the
    // log as well. A test that needs a fresh start has to clear Infos itself.
    Infos.push_back(EventInfo);
    Handled = Handle;
  }
  // Reduces the log to identifiers in order of arrival, so one comparison checks which gestures
  // came, how many and in what sequence.
  std::vector<TGestureID> Ids() const {
    std::vector<TGestureID> ids;
    for (const TGestureEventInfo& i : Infos) ids.push_back(i.GestureID);
    return ids;
  }
};

class StrokeRecognition : public ::testing::TestWithParam<TStrokeCase> {};

// The path goes straight to the engine, without mouse or touch events, so the panel needs no form
// and is never shown. The standard gestures are selected before the engine is asked for, and the
// assertion on the engine stops the test before the pointer is used.
TEST_P(StrokeRecognition, NamesTheStandardGesture) {
  TPanel panel(nullptr);
  panel.Touch()->SetStandardGestures(AllStandard());
  ASSERT_NE(panel.Touch()->GestureEngine(), nullptr);
  EXPECT_EQ(panel.Touch()->GestureEngine()->Recognize(GetParam().Path), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, StrokeRecognition, ::testing::ValuesIn(StrokeCases()),
                         test::CaseName());

// Gives each test two sibling panels on one form, each with its own log, so a gesture that lands
// on the wrong control shows up. Touch() is not called here, because some tests depend on a panel
// that has no touch manager yet. Pad sits at {10, 10} in the form, which matters wherever a
// location is converted to the form's coordinates.
class Gestures : public FormFixture {
protected:
  Gestures() : FormFixture(400, 300) {}
  void SetUp() override {
    FormFixture::SetUp();
    Pad = Add<TPanel>("Pad", 10, 10, 220, 220);
    Other = Add<TPanel>("Other", 240, 10, 150, 150);
    Pad->OnGesture = Bind<&TGestureLog::Gesture>(&Log);
    Other->OnGesture = Bind<&TGestureLog::Gesture>(&OtherLog);
  }
  // A left-button drag along Path in the control's window.
  void Drag(TWinControl* Control, const TGesturePointArray& Path) {
    QWidget* w = Control->Widget();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(Path[0].X, Path[0].Y));
    for (size_t i = 1; i < Path.size(); ++i) {
      const QPointF p(Path[i].X, Path[i].Y);
      // A move has no button of its own, hence NoButton, but the set of held buttons must contain
      // the left one for the move to count as part of a drag. sendEvent delivers it before
      // returning, so the points arrive in order.
      QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      QApplication::sendEvent(w, &move);
    }
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(Path.back().X, Path.back().Y));
  }
  TPanel* Pad = nullptr;
  TPanel* Other = nullptr;
  TGestureLog Log, OtherLog;
  QPointingDevice* Device = QTest::createTouchDevice();
};

TEST_F(Gestures, AMouseDragMakesTheSelectedStandardGestureAndNothingElse) {
  Pad->Touch()->SetStandardGestures({sgLeft, sgCircle});
  Show();
  Drag(Pad, Polyline({{180, 100}, {40, 104}}));
  ASSERT_EQ(Log.Ids(), std::vector<TGestureID>{sgiLeft});
  // The location of a stroke is where it began, not where it ended: the drag ran from {180, 100}
  // to {40, 104}.
  EXPECT_EQ(Log.Infos[0].Location, (TPoint{180, 100}));
  // A gesture the control does not take is no gesture; a click is none either.
  Drag(Pad, Polyline({{40, 100}, {180, 104}}));
  // The two points are about 1.4 pixels apart, so Polyline yields just one move and the whole drag
  // stays too short to be a stroke.
  Drag(Pad, Polyline({{60, 60}, {61, 61}}));
  // The log was not cleared, so the single sgiLeft is still the one from the first drag. Either of
  // the two later drags making a gesture would lengthen the list.
  EXPECT_EQ(Log.Ids(), std::vector<TGestureID>{sgiLeft});
  // The drag still reaches the control as mouse messages.
  int clicks = 0;
  struct TCount : TObject {
    int* N;
    void Click(TObject*) { ++*N; }
  } count;
  count.N = &clicks;
  // The handler is attached after the drags, so the count of 1 comes from the mouseClick alone.
  Pad->OnClick = Bind<&TCount::Click>(&count);
  QTest::mouseClick(Pad->Widget(), Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(clicks, 1);
}

TEST_F(Gestures, AControlWithoutGesturesSeesNone) {
  Show();
  Drag(Other, Polyline({{140, 60}, {10, 64}}));
  // Each touchEvent chain is sent as one event when its temporary object is destroyed at the end
  // of the statement, so both fingers go down together rather than one after the other.
  QTest::touchEvent(Other->Widget(), Device).press(0, QPoint(20, 20)).press(1, QPoint(60, 60));
  QTest::touchEvent(Other->Widget(), Device).move(0, QPoint(5, 5)).move(1, QPoint(120, 120));
  QTest::touchEvent(Other->Widget(), Device).release(0, QPoint(5, 5)).release(1, QPoint(120, 120));
  EXPECT_TRUE(OtherLog.Infos.empty());
  // Neither the drag nor the touches may create a touch manager as a side effect. TouchIfMade only
  // looks, whereas Touch() in the next step makes one.
  EXPECT_EQ(Other->TouchIfMade(), nullptr);
  // A touch manager with nothing selected and no interactive gestures takes none either.
  Other->Touch()->SetInteractiveGestures({});
  // The touch manager now exists, so this covers a different case from the null one above:
  // present, but with nothing to take.
  EXPECT_FALSE(Other->Touch()->WantsGestures());
  Drag(Other, Polyline({{140, 60}, {10, 64}}));
  EXPECT_TRUE(OtherLog.Infos.empty());
}

TEST_F(Gestures, TwoFingersZoomRotateAndTap) {
  Pad->Touch()->SetInteractiveGestures({igZoom, igTwoFingerTap});
  Show();
  QWidget* w = Pad->Widget();
  // The fingers start 40 pixels apart and the two moves spread them to 80 and then 120. The press
  // alone reports nothing; the first move begins the zoom, the second continues it and the release
  // ends it, which makes three entries.
  QTest::touchEvent(w, Device).press(0, QPoint(80, 100)).press(1, QPoint(120, 100));
  QTest::touchEvent(w, Device).move(0, QPoint(60, 100)).move(1, QPoint(140, 100));
  QTest::touchEvent(w, Device).move(0, QPoint(40, 100)).move(1, QPoint(160, 100));
  QTest::touchEvent(w, Device).release(0, QPoint(40, 100)).release(1, QPoint(160, 100));
  ASSERT_EQ(Log.Ids(), (std::vector<TGestureID>{igiZoom, igiZoom, igiZoom}));
  EXPECT_EQ(Log.Infos[0].Flags, TInteractiveGestureFlags{gfBegin});
  EXPECT_EQ(Log.Infos[0].Distance, 80);
  EXPECT_EQ(Log.Infos[1].Distance, 120);
  // The location is the midpoint between the fingers, here halfway from 40 to 160, and it stays
  // put because both move outward equally.
  EXPECT_EQ(Log.Infos[1].Location, (TPoint{100, 100}));
  EXPECT_EQ(Log.Infos[2].Flags, TInteractiveGestureFlags{gfEnd});
  // Two fingers down and up without moving tap.
  Log.Infos.clear();
  QTest::touchEvent(w, Device).press(0, QPoint(50, 50)).press(1, QPoint(90, 50));
  QTest::touchEvent(w, Device).release(0, QPoint(50, 50)).release(1, QPoint(90, 50));
  ASSERT_EQ(Log.Ids(), std::vector<TGestureID>{igiTwoFingerTap});
  // Midway between the fingers at x 50 and x 90.
  EXPECT_EQ(Log.Infos[0].Location, (TPoint{70, 50}));
  // Turning two fingers rotates only when rotation is taken.
  Log.Infos.clear();
  // Turns the fingers a quarter turn about {100, 100} while keeping them 80 pixels apart. Since
  // the distance does not change there is nothing to zoom, and since the fingers moved it is no
  // tap, so with only those two gestures taken the log has to stay empty.
  auto turn = [&] {
    QTest::touchEvent(w, Device).press(0, QPoint(60, 100)).press(1, QPoint(140, 100));
    QTest::touchEvent(w, Device).move(0, QPoint(100, 60)).move(1, QPoint(100, 140));
    QTest::touchEvent(w, Device).release(0, QPoint(100, 60)).release(1, QPoint(100, 140));
  };
  turn();
  EXPECT_TRUE(Log.Infos.empty());
  Pad->Touch()->SetInteractiveGestures({igRotate});
  turn();
  ASSERT_EQ(Log.Ids(), (std::vector<TGestureID>{igiRotate, igiRotate}));
  // The line from finger 0 to finger 1 goes from pointing right to pointing down, a quarter turn,
  // and the angle is given in radians. The first entry comes from the move, the second from the
  // release.
  EXPECT_NEAR(Log.Infos[0].Angle, std::numbers::pi / 2, 1e-6);
}

TEST_F(Gestures, OneFingerDrawsAStrokeGesture) {
  Pad->Touch()->SetStandardGestures({sgDown});
  Show();
  QWidget* w = Pad->Widget();
  QTest::touchEvent(w, Device).press(0, QPoint(100, 20));
  // Eighteen moves of 10 pixels, with x one pixel off the starting column, draw a slightly uneven
  // line down. The finger has to be recognised as a stroke without any mouse events being sent.
  for (int y = 30; y <= 200; y += 10) QTest::touchEvent(w, Device).move(0, QPoint(101, y));
  QTest::touchEvent(w, Device).release(0, QPoint(101, 200));
  EXPECT_EQ(Log.Ids(), std::vector<TGestureID>{sgiDown});
}

TEST_F(Gestures, QtGestureEventsBecomeInteractiveAndStandardGestures) {
  Pad->Touch()->SetInteractiveGestures({igPan, igZoom});
  Pad->Touch()->SetStandardGestures({sgRight});
  Show();
  QWidget* w = Pad->Widget();
  QPanGesture pan;
  // A 3-4-5 triangle: an offset of 30 and 40 has length 50, which the Distance check below
  // expects, while the offset itself is expected as InertiaVector.
  pan.setOffset(QPointF(30, 40));
  // Qt keeps a hot spot in global coordinates, so the point is mapped out of the widget here and
  // must come back as {20, 30} in the control's own.
  pan.setHotSpot(QPointF(w->mapToGlobal(QPoint(20, 30))));
  QSwipeGesture swipe;
  swipe.setSwipeAngle(0);  // to the right
  // One event carries both gestures, so the test also fixes that each is reported separately and
  // that the pan comes before the swipe. The event holds only pointers, so the gestures must
  // outlive it.
  QGestureEvent event({&pan, &swipe});
  QApplication::sendEvent(w, &event);
  ASSERT_EQ(Log.Ids(), (std::vector<TGestureID>{igiPan, sgiRight}));
  EXPECT_EQ(Log.Infos[0].Distance, 50);
  EXPECT_EQ(Log.Infos[0].Location, (TPoint{20, 30}));
  EXPECT_EQ(Log.Infos[0].InertiaVector, (TPoint{30, 40}));
  // Gestures the control does not take stay with Qt.
  Log.Infos.clear();
  QSwipeGesture up;
  up.setSwipeAngle(90);
  QGestureEvent upwards({&up});
  QApplication::sendEvent(w, &upwards);
  EXPECT_TRUE(Log.Infos.empty());
  // An unaccepted gesture is how Qt learns that this widget did not want it and may offer it to a
  // parent. Accepting it here would swallow a swipe that nobody handled.
  EXPECT_FALSE(upwards.isAccepted(&up));
}

TEST_F(Gestures, AnUnhandledInteractiveGestureGoesToTheParent) {
  TGestureLog formLog;
  Form->OnGesture = Bind<&TGestureLog::Gesture>(&formLog);
  Pad->Touch()->SetInteractiveGestures({igTwoFingerTap});
  // Pad's handler still sees the tap but reports it as unhandled, which is the condition for the
  // parent to be asked.
  Log.Handle = false;
  Show();
  QWidget* w = Pad->Widget();
  QTest::touchEvent(w, Device).press(0, QPoint(50, 50)).press(1, QPoint(90, 50));
  QTest::touchEvent(w, Device).release(0, QPoint(50, 50)).release(1, QPoint(90, 50));
  ASSERT_EQ(formLog.Ids(), std::vector<TGestureID>{igiTwoFingerTap});
  // The midpoint {70, 50} in Pad is moved by Pad's position {10, 10}.
  EXPECT_EQ(formLog.Infos[0].Location, (TPoint{80, 60}));  // in the form's coordinates
  // Without pass-through the parent hears nothing.
  formLog.Infos.clear();
  // Passing worked above without any option being set, so it belongs to the options a new touch
  // manager starts with. Emptying the set turns it off.
  Pad->Touch()->SetInteractiveGestureOptions({});
  QTest::touchEvent(w, Device).press(0, QPoint(50, 50)).press(1, QPoint(90, 50));
  QTest::touchEvent(w, Device).release(0, QPoint(50, 50)).release(1, QPoint(90, 50));
  EXPECT_TRUE(formLog.Infos.empty());
}

// A Z drawn from the top left: right, down-left, right.
TGesturePointArray ZShape(int X, int Y, int Size) {
  return Polyline({{X, Y}, {X + Size, Y}, {X, Y + Size}, {X + Size, Y + Size}});
}

TEST_F(Gestures, ARecordedGestureIsRecognisedAndRunsItsActionWhenUnhandled) {
  // The form owns the manager and the action, so the test does not free the manager; the action is
  // freed early on purpose further down.
  auto* manager = new TCustomGestureManager(Form);
  TCustomGestureCollection scratch(nullptr);
  TCustomGestureCollectionItem* z = scratch.AddGesture();
  z->SetName(QStringLiteral("Zed"));
  z->SetPoints(ZShape(0, 0, 100));
  auto* action = new TAction(Form);
  int executed = 0;
  struct TCount : TObject {
    int* N;
    void Execute(TObject*) { ++*N; }
  } count;
  count.N = &executed;
  action->OnExecute = Bind<&TCount::Execute>(&count);
  z->SetAction(action);
  // The identifier returned by the manager is the one to use from here on, for selecting, finding
  // and removing the gesture. The name, points and action are set beforehand so that they are part
  // of what gets recorded.
  const TGestureID id = manager->AddRecordedGesture(z);
  EXPECT_EQ(GestureTypeOf(id), gtRecorded);
  Pad->Touch()->SetGestureManager(manager);
  EXPECT_TRUE(Pad->Touch()->SelectGesture(id));
  // Selecting an identifier unknown to the manager reports false instead of adding an entry.
  EXPECT_FALSE(Pad->Touch()->SelectGesture(-77));  // recorded nowhere
  ASSERT_NE(Pad->Touch()->FindGesture(id), nullptr);
  EXPECT_EQ(Pad->Touch()->FindGesture(id)->Name(), QStringLiteral("Zed"));
  Show();
  // A smaller, shifted Z is the same gesture; a line is not.
  Drag(Pad, ZShape(40, 50, 120));
  // The recorded Z measured 100 pixels from the origin and the drawn one 120 from {40, 50}, so
  // neither size nor position may count in the match.
  ASSERT_EQ(Log.Ids(), std::vector<TGestureID>{id});
  EXPECT_EQ(executed, 0);  // handled by OnGesture
  Log.Handle = false;
  // With the handler now declining, the action runs as the fallback. The same stroke is also
  // logged, which is why the log is cleared before the next check.
  Drag(Pad, ZShape(20, 20, 60));
  EXPECT_EQ(executed, 1);
  Log.Infos.clear();
  Drag(Pad, Polyline({{20, 100}, {200, 100}}));
  EXPECT_TRUE(Log.Infos.empty());
  // A freed action leaves the gestures that named it.
  action->Free();
  // Two places refer to the action, the control's selection and the manager's recorded gesture,
  // and both must drop it. The drag that follows draws the same Z unhandled, so a pointer left
  // behind would be used there.
  EXPECT_EQ(Pad->Touch()->FindGesture(id)->Action(), nullptr);
  EXPECT_EQ(manager->FindCustomGesture(id)->Action(), nullptr);
  Drag(Pad, ZShape(20, 20, 60));
  EXPECT_EQ(executed, 1);
  Log.Infos.clear();
  // Removing the recorded gesture takes it from the control too.
  manager->RemoveRecordedGesture(id);
  EXPECT_EQ(Pad->Touch()->FindGesture(id), nullptr);
  Drag(Pad, ZShape(40, 50, 120));
  EXPECT_TRUE(Log.Infos.empty());
}

TEST_F(Gestures, CustomMatchingHonoursDirectionAndDeviation) {
  auto* manager = new TCustomGestureManager(Form);
  TCustomGestureCollection scratch(nullptr);
  TCustomGestureCollectionItem* line = scratch.AddGesture();
  line->SetPoints(Polyline({{0, 0}, {100, 100}}));
  // With this option a path counts only when drawn in the recorded direction, here down to the
  // right; the same line drawn backwards is refused.
  line->SetOptions({goUniDirectional});
  const TGestureID id = manager->AddRecordedGesture(line);
  Pad->Touch()->SetGestureManager(manager);
  Pad->Touch()->SelectGesture(id);
  TCustomGestureEngine* engine = Pad->Touch()->GestureEngine();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->Recognize(Polyline({{10, 10}, {150, 150}})), id);
  EXPECT_EQ(engine->Recognize(Polyline({{150, 150}, {10, 10}})), sgiNoGesture);
  // The option is changed on the gesture as selected for Pad, and the engine fetched earlier
  // honours it at once, without a new selection or a new engine.
  manager->FindGesture(Pad, id)->SetOptions({});
  EXPECT_EQ(engine->Recognize(Polyline({{150, 150}, {10, 10}})), id);
  // This path has the same two ends as the matching diagonal but goes round a corner, so the
  // course between the ends has to count too.
  EXPECT_EQ(engine->Recognize(Polyline({{10, 10}, {150, 10}, {150, 150}})), sgiNoGesture);
  // A deviation of 101 is rejected with an exception rather than being cut down to an allowed
  // value.
  EXPECT_THROW(line->SetDeviation(101), EGestureException);
}

TEST(GestureCollections, IdentifiersAreUniqueAndFound) {
  TCustomGestureCollection gestures(nullptr);
  TCustomGestureCollectionItem* a = gestures.AddGesture();
  TCustomGestureCollectionItem* b = gestures.AddGesture();
  // New identifiers are handed out from cgiLast downward, so the second gesture gets cgiLast - 1.
  EXPECT_EQ(a->GestureID(), cgiLast);
  EXPECT_EQ(b->GestureID(), cgiLast - 1);
  EXPECT_EQ(a->GestureType(), gtRecorded);
  EXPECT_EQ(gestures.FindGesture(cgiLast - 1), b);
  // An identifier already used by another gesture in the collection is refused; otherwise a search
  // by identifier would be ambiguous.
  EXPECT_THROW(b->SetGestureID(cgiLast), EGestureException);
  b->SetName(QStringLiteral("Swirl"));
  // Names are found regardless of case: Swirl answers to swirl.
  EXPECT_EQ(gestures.FindGesture(QStringLiteral("swirl")), b);
  gestures.RemoveGesture(cgiLast);
  gestures.RemoveGesture(12345);  // none: nothing happens
  EXPECT_EQ(gestures.Count(), 1);
  // Removing the first gesture freed cgiLast, and the search starts from the top again, so that
  // identifier is offered once more although a lower one is still in use.
  EXPECT_EQ(gestures.GetUniqueGestureID(), cgiLast);
  EXPECT_EQ(GestureTypeOf(sgiCheck), gtStandard);
  EXPECT_EQ(GestureTypeOf(rgiFirst), gtRegistered);
  // Interactive identifiers belong to none of the kinds a collection deals with, so they give
  // gtNone.
  EXPECT_EQ(GestureTypeOf(igiZoom), gtNone);
}

TEST_F(Gestures, StandardGesturesLiveInTheManagerOnceThereIsOne) {
  // Selected before there is a manager, so that attaching one has to carry them over rather than
  // start empty.
  Pad->Touch()->SetStandardGestures({sgUp, sgChevronRight});
  auto* manager = new TCustomGestureManager(Form);
  Pad->Touch()->SetGestureManager(manager);
  EXPECT_EQ(manager->StandardGestures(Pad), (TStandardGestures{sgUp, sgChevronRight}));
  ASSERT_NE(manager->FindGesture(Pad, sgiChevronRight), nullptr);
  EXPECT_EQ(manager->FindGesture(Pad, sgiChevronRight)->GestureType(), gtStandard);
  manager->UnselectGesture(Pad, sgiUp);
  // The control reads its selection from the manager, so an unselection made there shows up here
  // without further notice.
  EXPECT_EQ(Pad->Touch()->StandardGestures(), TStandardGestures{sgChevronRight});
  // Leaving the manager takes the standard gestures back to the control.
  Pad->Touch()->SetGestureManager(nullptr);
  EXPECT_FALSE(manager->IsRegistered(Pad));
  EXPECT_EQ(Pad->Touch()->StandardGestures(), TStandardGestures{sgChevronRight});
}

TEST_F(Gestures, FreeingAManagerOrAControlLeavesNothingDangling) {
  // Without an owner nobody else frees this manager, which lets the test choose the moment.
  auto* manager = new TCustomGestureManager(nullptr);
  Pad->Touch()->SetGestureManager(manager);
  Pad->Touch()->SelectGesture(sgiLeft);
  Other->Touch()->SetGestureManager(manager);
  Other->Free();
  Other = nullptr;
  // Freeing one control must take out only its own entry; the selection of the other one stays.
  EXPECT_EQ(manager->StandardGestures(Pad), TStandardGestures{sgLeft});
  manager->Free();
  EXPECT_EQ(Pad->Touch()->GestureManager(), nullptr);
  // Unlike detaching with SetGestureManager(nullptr), which hands the standard gestures back to
  // the control, freeing the manager takes them with it.
  EXPECT_TRUE(Pad->Touch()->StandardGestures().Empty());
  Show();
  Drag(Pad, Polyline({{180, 100}, {40, 104}}));  // no crash, and no gesture left to make
  EXPECT_TRUE(Log.Infos.empty());
  // A control freed while the manager holds it leaves the manager.
  auto* second = new TCustomGestureManager(nullptr);
  auto* gone = Add<TPanel>("Gone", 0, 0, 10, 10);
  gone->Touch()->SetGestureManager(second);
  EXPECT_TRUE(second->IsRegistered(gone));
  gone->Free();
  EXPECT_EQ(second->GesturesOf(gone), nullptr);
  second->Free();
}

TEST_F(Gestures, AGivenEngineOrALooseTouchManagerOutlivesTheirControlSafely) {
  auto* engine = new TCustomGestureEngine(Pad);
  Pad->Touch()->SetGestureEngine(engine);
  Pad->Touch()->SetStandardGestures({sgLeft});
  EXPECT_EQ(Pad->Touch()->GestureEngine(), engine);
  engine->Free();  // its giver frees it: the touch manager forgets it
  EXPECT_EQ(Pad->Touch()->GestureEngine(), nullptr);
  // A second touch manager and engine are made for Pad without being attached to it, so freeing
  // Pad does not free them. They must only lose their pointer to it.
  auto* loose = new TTouchManager(Pad);
  auto* kept = new TCustomGestureEngine(Pad);
  auto* manager = new TCustomGestureManager(Form);
  Pad->Free();
  Pad = nullptr;
  EXPECT_EQ(loose->Control(), nullptr);
  EXPECT_EQ(kept->Control(), nullptr);
  // Without a control there is nothing to register with the manager, so the call throws.
  EXPECT_THROW(loose->SetGestureManager(manager), EGestureException);
  // The orphaned engine still accepts points, but ending the path reports false because there is
  // no control to give a gesture to.
  kept->BeginPath({0, 0});
  kept->AddPoint({100, 0});
  EXPECT_FALSE(kept->EndPath());
  loose->Free();
  kept->Free();
}

TEST_F(Gestures, TabletOptionsReachFollowersThatAreStillThere) {
  // Enters Other in Pad's list of followers, which are told about changes to the tablet options.
  Pad->Touch()->ChangeNotification(Other);
  Other->Touch();  // made, following its parent's options
  Pad->Touch()->SetTabletOptions({toFlicks, toSmoothScrolling});
  EXPECT_EQ(Other->Touch()->TabletOptions(), (TTabletOptions{toFlicks, toSmoothScrolling}));
  // Setting options of its own stops a touch manager from following its parent. The same rule lets
  // Other keep toPressAndHold through Pad's next change.
  EXPECT_FALSE(Pad->Touch()->ParentTabletOptions());
  Other->Touch()->SetTabletOptions({toPressAndHold});  // its own now
  Pad->Touch()->SetTabletOptions({toFlicks});
  EXPECT_EQ(Other->Touch()->TabletOptions(), TTabletOptions{toPressAndHold});
  Other->Free();
  Other = nullptr;
  Pad->Touch()->SetTabletOptions({toTouchSwitch});  // the freed follower is skipped
  EXPECT_EQ(Pad->Touch()->TabletOptions(), TTabletOptions{toTouchSwitch});
}

TEST_F(Gestures, TouchStreamsWithTheFormAndReadsBack) {
  // The classes are registered so that reading the text back can create the panels and the manager
  // from their class names.
  RegisterClasses({TPanel::StaticClass(), TCustomGestureManager::StaticClass()});
  Form->SetName(QStringLiteral("Dialog"));
  auto* manager = new TCustomGestureManager(Form);
  // The text refers to the manager by name, so it needs one before the form is written.
  manager->SetName(QStringLiteral("Gestures1"));
  Pad->Touch()->SetGestureManager(manager);
  Pad->Touch()->SetInteractiveGestures({igZoom, igRotate});
  Pad->Touch()->SetTabletOptions({toFlicks});
  const QByteArray text = WriteFormText(Form);
  // The checks include indentation, spacing and the CR LF line ending, because the text format
  // itself is being fixed here.
  EXPECT_TRUE(text.contains("    Touch.GestureManager = Gestures1\r\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("    Touch.InteractiveGestures = [igZoom, igRotate]\r\n"));
  // Nothing in the test sets this directly; giving Pad its own tablet options turned it off, and
  // it must be written for the reading side to keep them.
  EXPECT_TRUE(text.contains("    Touch.ParentTabletOptions = False\r\n"));
  EXPECT_TRUE(text.contains("    Touch.TabletOptions = [toFlicks]\r\n"));
  // A control whose touch was only looked at writes none.
  EXPECT_FALSE(text.contains("Other.Touch")) ;
  Other->Touch();
  // Touch() creates Other's manager, yet the whole text has to stay the same, so untouched
  // defaults are not streamed.
  EXPECT_EQ(WriteFormText(Form), text);
  TForm again(nullptr, 0);
  ReadForm(&again, text);
  auto* pad = As<TPanel>(again.FindComponent(QStringLiteral("Pad")));
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->Touch()->InteractiveGestures(), (TInteractiveGestures{igZoom, igRotate}));
  EXPECT_EQ(pad->Touch()->TabletOptions(), TTabletOptions{toFlicks});
  // The reference must lead to the manager read into the new form, found there by name, not to the
  // one in the original form.
  EXPECT_EQ(pad->Touch()->GestureManager(), again.FindComponent(QStringLiteral("Gestures1")));
  EXPECT_EQ(WriteFormText(&again), text);
}

// ---- One finger: pans by the pan options, press-and-hold ----------------------------------

struct TPanStep {
  TInteractiveGestureFlags Flags;
  TPoint At;
  // Lets EXPECT_EQ compare whole vectors of steps, flags and place together.
  bool operator==(const TPanStep&) const = default;
};

// Makes a failed comparison readable: a beginning step prints as {B 50,100} and the last step of a
// coasting pan as {IE 180,100}.
std::ostream& operator<<(std::ostream& Out, const TPanStep& Step) {
  return Out << "{" << (Step.Flags.Contains(gfBegin) ? "B" : "")
             << (Step.Flags.Contains(gfInertia) ? "I" : "") << (Step.Flags.Contains(gfEnd) ? "E" : "")
             << " " << Step.At.X << "," << Step.At.Y << "}";
}

// Keeps the pans only, so other gestures in the log do not shift the comparison.
std::vector<TPanStep> PanSteps(const TGestureLog& Log) {
  std::vector<TPanStep> steps;
  for (const TGestureEventInfo& i : Log.Infos)
    if (i.GestureID == igiPan) steps.push_back({i.Flags, i.Location});
  return steps;
}

struct TPanCase {
  const char* Name;
  TInteractiveGestureOptions Options;
  // The first point is the press and the others are moves; the finger lifts at the last one.
  std::vector<TPoint> Finger;
  std::vector<TPanStep> Expected;
};

ORV_CASE_PRINTS_ITS_NAME(TPanCase)

constexpr auto H = igoPanSingleFingerHorizontal;
constexpr auto V = igoPanSingleFingerVertical;
// M is the empty set: a step in the middle of a pan has neither flag.
const TInteractiveGestureFlags B{gfBegin}, M{}, E{gfEnd};

// The pan begins at the press, each move adds a step and the lift repeats the last place, so four
// finger points give five steps. With H alone y stays at 100 though the finger ends at 140. In the
// gutter case {110, 120} is 60 across and 20 down and is still held to y 100, while {140, 150} is
// 90 across and 50 down, which leaves the gutter, so the pan follows the finger from there. Moves
// of at most 5 across and 4 down stay within the slop and give nothing.
const TPanCase PanCases[] = {
    {"HorizontalOnlyKeepsThePanLevel", {H}, {{50, 100}, {70, 102}, {90, 110}, {120, 140}},
     {{B, {50, 100}}, {M, {70, 100}}, {M, {90, 100}}, {M, {120, 100}}, {E, {120, 100}}}},
    {"HorizontalOnlyIgnoresAVerticalStart", {H}, {{100, 50}, {102, 70}, {104, 120}}, {}},
    {"VerticalOnlyKeepsThePanUpright", {V}, {{100, 50}, {102, 70}, {110, 120}},
     {{B, {100, 50}}, {M, {100, 70}}, {M, {100, 120}}, {E, {100, 120}}}},
    {"VerticalOnlyIgnoresASidewaysStart", {V}, {{50, 100}, {90, 104}}, {}},
    {"TheGutterHoldsTheFirstWayUntilLeft", {H, V, igoPanGutter},
     {{50, 100}, {80, 110}, {110, 120}, {140, 150}},
     {{B, {50, 100}}, {M, {80, 100}}, {M, {110, 100}}, {M, {140, 150}}, {E, {140, 150}}}},
    {"BothWaysWithoutTheGutterFollowTheFinger", {H, V}, {{50, 100}, {80, 110}, {110, 120}},
     {{B, {50, 100}}, {M, {80, 110}}, {M, {110, 120}}, {E, {110, 120}}}},
    {"NoSingleFingerWayNoPan", {igoPanGutter}, {{50, 100}, {80, 110}, {140, 100}}, {}},
    {"AFingerWithinTheSlopDoesNotPan", {H, V}, {{50, 100}, {53, 102}, {55, 104}}, {}},
};

// A form with a touch screen, for a table of touch cases.
template <class TCase>
class TouchCases : public FormFixture, public ::testing::WithParamInterface<TCase> {
protected:
  TouchCases() : FormFixture(400, 300) {}
  QPointingDevice* Device = QTest::createTouchDevice();
};

using OneFingerPan = TouchCases<TPanCase>;

TEST_P(OneFingerPan, FollowsThePanOptions) {
  const TPanCase& c = GetParam();
  auto* pad = Add<TPanel>("Pad", 10, 10, 220, 220);
  TGestureLog log;
  pad->OnGesture = Bind<&TGestureLog::Gesture>(&log);
  pad->Touch()->SetInteractiveGestures({igPan});
  // Replaces the default options entirely, so each row states all that is in force. None has
  // inertia, so the log is complete once the finger lifts and no waiting is needed.
  pad->Touch()->SetInteractiveGestureOptions(c.Options);
  Show();
  QWidget* w = pad->Widget();
  const auto q = [](TPoint P) { return QPoint(P.X, P.Y); };
  QTest::touchEvent(w, Device).press(0, q(c.Finger[0]));
  for (size_t i = 1; i < c.Finger.size(); ++i) QTest::touchEvent(w, Device).move(0, q(c.Finger[i]));
  QTest::touchEvent(w, Device).release(0, q(c.Finger.back()));
  EXPECT_EQ(PanSteps(log), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Options, OneFingerPan, ::testing::ValuesIn(PanCases), test::CaseName());

TEST_F(Gestures, AFingerOnAControlThatTakesStrokesDrawsRatherThanPans) {
  Pad->Touch()->SetInteractiveGestures({igPan});
  Pad->Touch()->SetStandardGestures({sgRight});
  Show();
  QWidget* w = Pad->Widget();
  QTest::touchEvent(w, Device).press(0, QPoint(20, 100));
  for (int x = 30; x <= 200; x += 10) QTest::touchEvent(w, Device).move(0, QPoint(x, 101));
  QTest::touchEvent(w, Device).release(0, QPoint(200, 101));
  // Comparing all identifiers also shows that no pan was reported along the way: selecting a
  // standard gesture reserves the single finger for strokes.
  EXPECT_EQ(Log.Ids(), std::vector<TGestureID>{sgiRight});
}

// A quick stroke of Path, then the finger lifts at once (or after Rest milliseconds).
void Flick(QWidget* W, QPointingDevice* Device, const std::vector<QPoint>& Path, int Rest = 0) {
  QTest::touchEvent(W, Device).press(0, Path[0]);
  for (size_t i = 1; i < Path.size(); ++i) {
    // The pause gives the moves different times, without which there would be no meaningful speed
    // to coast with.
    QTest::qWait(5);
    QTest::touchEvent(W, Device).move(0, Path[i]);
  }
  if (Rest) QTest::qWait(Rest);
  QTest::touchEvent(W, Device).release(0, Path.back());
}

TEST_F(Gestures, AFlickedPanCoastsOnWithInertiaAlongItsRail) {
  Pad->Touch()->SetInteractiveGestures({igPan});
  Pad->Touch()->SetInteractiveGestureOptions({H, igoPanInertia});
  Show();
  QWidget* w = Pad->Widget();
  const std::vector<QPoint> flick{{20, 100}, {40, 101}, {60, 103}, {80, 104}, {100, 106}};
  Flick(w, Device, flick);
  // Coasting continues after Flick returns, so events have to be processed until a step carries
  // gfEnd. The limit of 3 seconds keeps a pan that never ends from hanging the test.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return !Log.Infos.empty() && Log.Infos.back().Flags.Contains(gfEnd); }, 3000));
  std::vector<TPanStep> steps = PanSteps(Log);
  // The beginning, four moves and the lift fill indices 0 to 5, so this asks for at least two more
  // coasting steps and also guards the indexing below.
  ASSERT_GT(steps.size(), 7u);
  // At the lift: the first coasting step, with the speed along the rail.
  const TGestureEventInfo& lift = Log.Infos[5];
  EXPECT_EQ(lift.Flags, TInteractiveGestureFlags{gfInertia});
  // The finger lifted at {100, 106}, but the horizontal rail keeps y at 100; the speed has no
  // vertical part for the same reason.
  EXPECT_EQ(lift.Location, (TPoint{100, 100}));
  EXPECT_GT(lift.InertiaVector.X, 0);
  EXPECT_EQ(lift.InertiaVector.Y, 0);
  for (size_t i = 6; i < steps.size(); ++i) {
    EXPECT_TRUE(steps[i].Flags.Contains(gfInertia)) << steps[i];
    EXPECT_GE(steps[i].At.X, steps[i - 1].At.X) << "coasts on the way it went";
    EXPECT_EQ(steps[i].At.Y, 100);
  }
  EXPECT_GT(steps.back().At.X, 100);
  EXPECT_EQ(steps.back().Flags, (TInteractiveGestureFlags{gfInertia, gfEnd}));
  // A finger that stopped before lifting does not coast.
  Log.Infos.clear();
  Flick(w, Device, flick, 250);
  // After 250 milliseconds at rest the pan ends with the lift itself: gfEnd without gfInertia, and
  // no step beyond it.
  EXPECT_EQ(PanSteps(Log).back(), (TPanStep{E, {100, 100}}));
  // Without inertia the pan ends at the lift.
  Log.Infos.clear();
  Pad->Touch()->SetInteractiveGestureOptions({H});
  Flick(w, Device, flick);
  // Gives any unwanted coasting time to show before the steps are counted: one beginning, four
  // moves and one end.
  QTest::qWait(50);
  ASSERT_EQ(PanSteps(Log).size(), 6u);
  EXPECT_EQ(PanSteps(Log).back(), (TPanStep{E, {100, 100}}));
}

// Two fingers pan as one does: the gutter keeps the pan on the way they went first while they
// stay in it, and a flick coasts on with inertia along that way.
TEST_F(Gestures, TwoFingersPanOnTheirRailAndCoast) {
  Pad->Touch()->SetInteractiveGestures({igPan});
  // Neither single-finger option is set, so a pan here can only come from two fingers.
  Pad->Touch()->SetInteractiveGestureOptions({igoPanGutter, igoPanInertia});
  Show();
  QWidget* w = Pad->Widget();
  QTest::touchEvent(w, Device).press(0, QPoint(20, 100)).press(1, QPoint(20, 140));
  // Each round moves both fingers 20 right and 2 down, so their midpoint goes from {20, 120} to
  // {120, 130}. A drift of 10 over 100 stays in the gutter, which is why every step below must
  // keep the first y.
  for (int i = 1; i <= 5; ++i) {
    QTest::qWait(5);
    QTest::touchEvent(w, Device)
        .move(0, QPoint(20 + 20 * i, 100 + 2 * i))
        .move(1, QPoint(20 + 20 * i, 140 + 2 * i));
  }
  QTest::touchEvent(w, Device).release(0, QPoint(120, 110)).release(1, QPoint(120, 150));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return !Log.Infos.empty() && Log.Infos.back().Flags.Contains(gfEnd); }, 3000));
  const std::vector<TPanStep> steps = PanSteps(Log);
  ASSERT_GT(steps.size(), 3u);
  EXPECT_EQ(steps.front().Flags, B);
  bool coasted = false;
  for (size_t i = 1; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].At.Y, steps.front().At.Y) << steps[i];
    EXPECT_GE(steps[i].At.X, steps[i - 1].At.X) << steps[i];
    coasted = coasted || steps[i].Flags.Contains(gfInertia);
  }
  EXPECT_GT(steps.back().At.X, steps.front().At.X + 90);
  EXPECT_TRUE(coasted);
  EXPECT_EQ(steps.back().Flags, (TInteractiveGestureFlags{gfInertia, gfEnd}));
}

TEST_F(Gestures, ATouchStopsACoastingPan) {
  Pad->Touch()->SetInteractiveGestures({igPan});
  Pad->Touch()->SetInteractiveGestureOptions({H, igoPanInertia});
  Show();
  QWidget* w = Pad->Widget();
  Flick(w, Device, {{20, 100}, {60, 100}, {100, 100}, {140, 100}});
  // Checked straight after the lift, before any events are processed, to be sure that the pan is
  // coasting and has not ended when the next touch comes.
  ASSERT_EQ(Log.Infos.back().Flags, TInteractiveGestureFlags{gfInertia});
  QTest::touchEvent(w, Device).press(0, QPoint(50, 50));
  // The press ends the old pan at once, so its last step carries both flags before anything of the
  // new touch is reported.
  EXPECT_EQ(Log.Infos.back().Flags, (TInteractiveGestureFlags{gfInertia, gfEnd}));
  const size_t count = Log.Infos.size();
  QTest::qWait(100);
  // The wait shows that the coasting has really stopped: a timer left running would add steps.
  EXPECT_EQ(Log.Infos.size(), count);
  QTest::touchEvent(w, Device).release(0, QPoint(50, 50));
}

struct THoldCase {
  const char* Name;
  TTabletOptions Options;
  // Whether the finger stays down beyond the press-and-hold time before it lifts.
  bool Held;
  int Moves;  // pixels the finger wanders while down
  bool RightClicks;
};

ORV_CASE_PRINTS_ITS_NAME(THoldCase)

const THoldCase HoldCases[] = {
    {"HeldStillRightClicks", {toPressAndHold}, true, 0, true},
    {"HeldWithinTheSlopRightClicks", {toPressAndHold, toFlicks}, true, 4, true},
    {"ATapDoesNot", {toPressAndHold}, false, 0, false},
    {"WithoutTheOptionNothing", {toFlicks}, true, 0, false},
    {"AFingerThatMovedDoesNot", {toPressAndHold}, true, 40, false},
};

struct TContextLog : TObject {
  std::vector<TPoint> Asked;
  std::vector<TMouseButton> Ups;
  // The handled flag is left alone, so the popup menu still opens after the question was logged.
  void ContextPopup(TObject*, TPoint MousePos, bool&) { Asked.push_back(MousePos); }
  void MouseUp(TObject*, TMouseButton Button, TShiftState, int, int) { Ups.push_back(Button); }
};

using PressAndHold = TouchCases<THoldCase>;

TEST_P(PressAndHold, GivesARightClickWhenTheTabletOptionsSaySo) {
  const THoldCase& c = GetParam();
  auto* pad = Add<TPanel>("Pad", 10, 10, 220, 220);
  auto* popup = new TPopupMenu(Form);
  auto* item = new TMenuItem(Form);
  item->SetCaption(QStringLiteral("Cut"));
  popup->Items()->Add(item);
  pad->SetPopupMenu(popup);
  TContextLog log;
  pad->OnContextPopup = Bind<&TContextLog::ContextPopup>(&log);
  pad->OnMouseUp = Bind<&TContextLog::MouseUp>(&log);
  pad->Touch()->SetTabletOptions(c.Options);
  Show();
  QWidget* w = pad->Widget();
  QTest::touchEvent(w, Device).press(0, QPoint(60, 70));
  if (c.Moves) QTest::touchEvent(w, Device).move(0, QPoint(60 + c.Moves, 70));
  // The extra 100 milliseconds put the lift clearly after the hold time, and waiting this way lets
  // timers run meanwhile.
  if (c.Held) QTest::qWait(ws::PressAndHoldTime() + 100);
  QTest::touchEvent(w, Device).release(0, QPoint(60 + c.Moves, 70));
  if (c.RightClicks) {
    // The place is that of the press. In the row where the finger wanders 4 pixels it lifts at
    // {64, 70}, yet {60, 70} is expected.
    EXPECT_EQ(log.Asked, (std::vector<TPoint>{TPoint{60, 70}}));
    // Exactly one button release may arrive, and it is the right one: the hold must not give a
    // left click as well.
    EXPECT_EQ(log.Ups, std::vector<TMouseButton>{mbRight});
    ASSERT_NE(popup->QtMenu(), nullptr);
    EXPECT_EQ(popup->PopupComponent(), pad);
    EXPECT_EQ(popup->PopupPoint(), pad->ClientToScreen({60, 70}));
  } else {
    EXPECT_TRUE(log.Asked.empty());
    // Holds for the plain tap too: the touch sends no mouse release of either button here.
    EXPECT_TRUE(log.Ups.empty());
    EXPECT_EQ(popup->QtMenu(), nullptr);
  }
  // Runs for every row, so it also has to cope with a menu that was never opened; where one did
  // open, it is closed before the test ends.
  popup->CloseMenu();
}

INSTANTIATE_TEST_SUITE_P(Touches, PressAndHold, ::testing::ValuesIn(HoldCases), test::CaseName());

}  // namespace
}  // namespace orv::test
