// Docking: controls docked into dock sites by ManualDock and by a dock drag with the mouse,
// floated in dock windows, and the sites' events.

#include "tests/gui/control_fixtures.h"

#include "platform/gui/drag.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/extctrls_controlbar.h"
#include "platform/rtl/scope_guard.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace orv::test {
namespace {

// Drives docking of one panel, Tool, between two dock-site panels and checks both where it ends up
// and which events were raised. The fixture builds the three panels and binds their dock events to
// one shared log, which turns each event into a line of text, so that tests can compare contents
// and order as strings. A test then either docks or floats the panel by a direct call, or sets its
// drag kind and mode and plays a press, some moves and a release into its widget. The
// parameterized tests at the end reuse the same fixture with a control bar as the site or as the
// holder of a dragged band.
struct TDockLog : TObject {
  std::vector<std::string> Events;
  bool AllowUndock = true;
  // A null object gives "nil", a component with a name gives that name, and whatever else gives
  // its class name, so an unnamed object still leaves a readable entry.
  static std::string Name(TObject* Object) {
    if (!Object) return "nil";
    if (auto* c = Is<TComponent>(Object); c && !c->Name().isEmpty()) return c->Name().toStdString();
    return Object->ClassName().toStdString();
  }
  void Drop(TObject* Sender, TDragDockObject* Source, int, int) {
    Events.push_back(Name(Sender) + " dock drop of " + Name(Source->Control()));
  }
  // State indexes the table directly, so the words must stay in the order of the TDragState
  // values. The accept flag is left unnamed and untouched, so logging does not change whether the
  // site takes the control.
  void Over(TObject* Sender, TDragDockObject* Source, int, int, TDragState State, bool&) {
    static const char* const states[] = {"enter", "leave", "move"};
    Events.push_back(Name(Sender) + " dock over " + states[State] + " by " +
                     Name(Source->Control()));
  }
  // The entry is written before the answer is given, so a refused undock is in the log as well.
  void UnDock(TObject* Sender, TControl* Client, TWinControl* NewTarget, bool& Allow) {
    Events.push_back(Name(Sender) + " undock " + Name(Client) + " to " + Name(NewTarget));
    Allow = AllowUndock;
  }
  void EndDock(TObject* Sender, TObject* Target, int, int) {
    Events.push_back(Name(Sender) + " end dock on " + Name(Target));
  }
};

class Docking : public FormFixture {
protected:
  Docking() : FormFixture(400, 300) {}
  void SetUp() override {
    FormFixture::SetUp();
    Site = Add<TPanel>("Site", 200, 10, 150, 150);
    Site->SetDockSite(true);
    Other = Add<TPanel>("Other", 200, 170, 150, 100);
    Other->SetDockSite(true);
    Tool = Add<TPanel>("Tool", 10, 10, 60, 40);
    for (TWinControl* site : {static_cast<TWinControl*>(Site), static_cast<TWinControl*>(Other)}) {
      site->OnDockDrop = Bind<&TDockLog::Drop>(&Log);
      site->OnDockOver = Bind<&TDockLog::Over>(&Log);
      site->OnUnDock = Bind<&TDockLog::UnDock>(&Log);
    }
    Tool->OnEndDock = Bind<&TDockLog::EndDock>(&Log);
  }
  // Points are given in form coordinates and turned into Tool's own by subtracting its position,
  // read once before the press. With Tool at (10, 10), the form point (220, 30) becomes (210, 20).
  // Every event goes to Tool's widget, even when the point lies far outside it, because Qt sends a
  // pressed widget the moves until the release. The release happens at the last point given.
  void DragTool(std::initializer_list<QPoint> FormPoints,
                Qt::KeyboardModifiers Keys = Qt::NoModifier) {
    QWidget* w = Tool->Widget();
    const QPoint origin(Tool->Left(), Tool->Top());
    QTest::mousePress(w, Qt::LeftButton, Keys, QPoint(5, 5));
    QPoint last;
    for (QPoint p : FormPoints) {
      last = p - origin;
      // A move changes no button, hence NoButton, but it must report the left one as held, or it
      // would not look like part of a drag.
      QMouseEvent move(QEvent::MouseMove, QPointF(last), w->mapToGlobal(QPointF(last)),
                       Qt::NoButton, Qt::LeftButton, Keys);
      QApplication::sendEvent(w, &move);
    }
    QTest::mouseRelease(w, Qt::LeftButton, Keys, last);
  }
  TPanel* Site = nullptr;
  TPanel* Other = nullptr;
  TPanel* Tool = nullptr;
  TDockLog Log;
};

TEST_F(Docking, ManualDockPutsTheControlInTheSite) {
  Show();
  EXPECT_TRUE(Tool->ManualDock(Site));
  EXPECT_EQ(Tool->HostDockSite(), Site);
  EXPECT_EQ(Tool->Parent(), Site);
  ASSERT_EQ(Site->DockClientCount(), 1);
  EXPECT_EQ(Site->DockClients(0), Tool);
  EXPECT_EQ(Site->VisibleDockClientCount(), 1);
  EXPECT_EQ(Log.Events, (std::vector<std::string>{"Site dock drop of Tool"}));
  // Docking elsewhere asks the old site first and moves the client between the lists.
  EXPECT_TRUE(Tool->ManualDock(Other));
  EXPECT_EQ(Site->DockClientCount(), 0);
  EXPECT_EQ(Other->DockClientCount(), 1);
  EXPECT_EQ(Log.Events.back(), "Other dock drop of Tool");
  // The log still holds the first docking at index 0, so the second one adds the undock at index 1
  // and the drop after it.
  EXPECT_EQ(Log.Events[1], "Site undock Tool to Other");
  // The list is empty now, so even index 0 is out of range and raises the list error.
  EXPECT_THROW(Site->DockClients(0), EListError);
}

TEST_F(Docking, ASiteCanRefuseToLetAClientGo) {
  Show();
  Tool->ManualDock(Site);
  Log.AllowUndock = false;
  EXPECT_FALSE(Tool->ManualDock(Other));
  EXPECT_EQ(Tool->HostDockSite(), Site);
  // Floating also takes the control out of its site, so the same refusal stops it.
  EXPECT_FALSE(Tool->ManualFloat(Bounds(50, 50, 60, 40)));
  EXPECT_FALSE(Tool->Floating());
}

TEST_F(Docking, AFloatedControlLivesInADockWindowThatGoesWithItsLastClient) {
  Show();
  Tool->ManualDock(Site);
  // Counted before floating, so the checks below depend only on the one window that floating adds
  // and not on how many forms already exist.
  const int forms = Screen->FormCount();
  ASSERT_TRUE(Tool->ManualFloat(Bounds(40, 40, 60, 40)));
  EXPECT_TRUE(Tool->Floating());
  auto* host = Is<TCustomDockForm>(Tool->HostDockSite());
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(host->DockSite());
  // The bounds give the size of the client area, not of the window with its borders.
  EXPECT_EQ(host->ClientWidth(), 60);
  EXPECT_EQ(host->ClientHeight(), 40);
  EXPECT_EQ(Screen->FormCount(), forms + 1);
  Tool->ManualDock(Other);
  EXPECT_FALSE(Tool->Floating());
  // The emptied dock window may go by way of posted events, so the queue is run before the forms
  // are counted again.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(Screen->FormCount(), forms);
}

TEST_F(Docking, ADockDragDocksOnTheSiteUnderTheMouse) {
  Tool->SetDragKind(dkDock);
  Tool->SetDragMode(dmAutomatic);
  Show();
  // Both points lie inside Site, which spans 200 to 350 across and 10 to 160 down, so the first
  // event logged is its enter.
  DragTool({QPoint(220, 30), QPoint(230, 40)});
  EXPECT_EQ(Tool->HostDockSite(), Site);
  EXPECT_EQ(Log.Events.front(), "Site dock over enter by Tool");
  EXPECT_EQ(Log.Events.back(), "Tool end dock on Site");
  EXPECT_NE(std::find(Log.Events.begin(), Log.Events.end(), "Site dock drop of Tool"),
            Log.Events.end());
  // The control lands where it was held: the grip (5, 5) stays under the mouse.
  EXPECT_EQ(Tool->Left(), 230 - 5 - Site->Left());
  // With Site at (200, 10) both offsets come to 25: 230 - 5 - 200 across and 40 - 5 - 10 down.
  EXPECT_EQ(Tool->Top(), 40 - 5 - Site->Top());
}

TEST_F(Docking, ADockDragLetGoAwayFromTheSitesFloats) {
  Tool->SetDragKind(dkDock);
  Tool->SetDragMode(dmAutomatic);
  Show();
  // Both points are on the form but left of x = 200, where the two sites begin, so no site is
  // under the mouse.
  DragTool({QPoint(100, 200), QPoint(110, 210)});
  EXPECT_TRUE(Tool->Floating());
  EXPECT_EQ(Log.Events.back(), "Tool end dock on nil");
}

namespace {
// Hands the drag an object that the test itself owns, so the test can read its rectangles and
// state while the drag is still running.
struct TStartDockWith : TObject {
  TDragDockObject* Object = nullptr;
  void Start(TObject*, TDragDockObject*& DragObject) { DragObject = Object; }
};

// The visible window of the program's that covers R exactly (nil: none).
QWidget* WindowAt(const TRect& R) {
  // The sides of the outline are looked up as top-level windows of their own, by position and size
  // in screen coordinates.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->geometry() == QRect(R.Left, R.Top, R.Width(), R.Height())) return w;
  return nullptr;
}
}  // namespace

// While a dock drag runs, a frame FrameWidth wide in the object's brush outlines where the
// control would land, and Floating says whether it would float there; the frame goes with the
// drop.
TEST_F(Docking, ADockDragOutlinesWhereTheControlWouldLand) {
  Tool->SetDragKind(dkDock);
  Tool->SetDragMode(dmAutomatic);
  TDragDockObject object(Tool);
  object.Brush()->SetColor(clRed);
  TStartDockWith start;
  start.Object = &object;
  Tool->OnStartDock = Bind<&TStartDockWith::Start>(&start);
  Show();
  QWidget* w = Tool->Widget();
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(5, 5));
  struct TCase {
    const char* Name;
    QPoint At;  // in the form
    bool Floating;
  };
  // Kept outside the loop because the check after the release needs the last rectangle that was
  // outlined.
  TRect last{};
  for (const TCase& c : {TCase{"nowhere", QPoint(100, 200), true},
                         TCase{"over the site", QPoint(230, 40), false}}) {
    SCOPED_TRACE(c.Name);
    const QPoint p = c.At - QPoint(Tool->Left(), Tool->Top());
    QMouseEvent move(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    last = object.DockRect();
    EXPECT_EQ(object.Floating(), c.Floating);
    // After each move the rectangle to erase is the one just drawn.
    EXPECT_EQ(object.EraseDockRect(), last);
    const int width = object.FrameWidth();
    QWidget* top = WindowAt(Bounds(last.Left, last.Top, last.Width(), width));
    ASSERT_NE(top, nullptr);
    // The mask drops the alpha byte, leaving red as 0xFF0000 in Qt's order. Pixel (1, 1) is read,
    // so the frame must be at least 2 wide.
    EXPECT_EQ(top->grab().toImage().pixel(1, 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(WindowAt(Bounds(last.Left, last.Bottom - width, last.Width(), width)), nullptr);
    // The top and bottom strips take the full width and own the corners, so the left strip starts
    // one frame width down and is two shorter. A frame 4 wide around a rectangle 40 high would
    // have a left strip 32 high.
    EXPECT_NE(WindowAt(Bounds(last.Left, last.Top + width, width, last.Height() - 2 * width)),
              nullptr);
  }
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(230, 40) - QPoint(Tool->Left(), Tool->Top()));
  EXPECT_EQ(WindowAt(Bounds(last.Left, last.Top, last.Width(), object.FrameWidth())), nullptr);
  EXPECT_EQ(Tool->HostDockSite(), Site);
}

struct TKeepOutline : TObject {
  void Over(TObject*, TDragDockObject* Source, int, int, TDragState, bool&) {
    Source->SetEraseDockRect(Source->DockRect());
  }
};

// A dock-over handler that makes EraseDockRect the DockRect keeps the outline where it stood.
TEST_F(Docking, AnOutlineStaysWhereAHandlerSaysItIsAlreadyDrawn) {
  Tool->SetDragKind(dkDock);
  Tool->SetDragMode(dmAutomatic);
  TKeepOutline keep;
  // Takes the place of the log's handler on Site; Other keeps the log.
  Site->OnDockOver = Bind<&TKeepOutline::Over>(&keep);
  TDragDockObject object(Tool);
  TStartDockWith start;
  start.Object = &object;
  Tool->OnStartDock = Bind<&TStartDockWith::Start>(&start);
  Show();
  QWidget* w = Tool->Widget();
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(5, 5));
  const auto moveTo = [&](QPoint At) {
    const QPoint p = At - QPoint(Tool->Left(), Tool->Top());
    QMouseEvent move(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
  };
  // Away from the sites the handler does not run, so the outline is drawn here as usual. The next
  // move is over Site, where it does.
  moveTo(QPoint(100, 200));
  const TRect drawn = object.DockRect();
  moveTo(QPoint(230, 40));
  const TRect kept = object.DockRect();
  // Were the two rectangles equal, the lookups below would search for the same strip and
  // contradict each other.
  ASSERT_NE(kept, drawn);
  const int width = object.FrameWidth();
  EXPECT_NE(WindowAt(Bounds(drawn.Left, drawn.Top, drawn.Width(), width)), nullptr);
  EXPECT_EQ(WindowAt(Bounds(kept.Left, kept.Top, kept.Width(), width)), nullptr);
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(230, 40) - QPoint(Tool->Left(), Tool->Top()));
}

// Ctrl held turns AutoDragDocking over: it keeps a drag over a site from docking, or, with
// AutoDragDocking off, is what lets it dock.
TEST_F(Docking, CtrlTurnsAutoDragDockingOver) {
  Tool->SetDragKind(dkDock);
  Tool->SetDragMode(dmAutomatic);
  Show();
  const bool old = Application->AutoDragDocking();
  // The setting belongs to the application, so it is put back even when an assertion leaves the
  // test early.
  const auto restore = ScopeExit([old] { Application->SetAutoDragDocking(old); });
  struct TCase {
    bool AutoDock;
    Qt::KeyboardModifiers Keys;
    bool Docks;
  };
  for (const TCase& c : {TCase{false, Qt::ControlModifier, true},
                         TCase{true, Qt::NoModifier, true}, TCase{true, Qt::ControlModifier, false},
                         TCase{false, Qt::NoModifier, false}}) {
    SCOPED_TRACE(testing::Message() << "auto " << c.AutoDock << " ctrl "
                                    << (c.Keys == Qt::ControlModifier));
    // The pass before left Tool docked or floating. It goes back to the form at its starting
    // place, because DragTool works out its coordinates from Tool's position there.
    Tool->ManualDock(Form, nullptr, alNone);
    Tool->SetBounds(10, 10, 60, 40);
    ASSERT_EQ(Tool->Parent(), Form);
    Application->SetAutoDragDocking(c.AutoDock);
    DragTool({QPoint(220, 30), QPoint(230, 40)}, c.Keys);
    EXPECT_EQ(Tool->HostDockSite() == Site, c.Docks);
    // A drag that may not dock on the site under the mouse ends in a floating control instead of
    // being dropped without effect.
    EXPECT_EQ(Tool->Floating(), !c.Docks);
  }
}

TEST_F(Docking, FreeingASiteOrAClientLeavesNoStaleLinks) {
  Show();
  Tool->ManualDock(Site);
  // Freed while still docked, with no undocking first, so the site has to drop it from its client
  // list by itself.
  Tool->Free();
  Tool = nullptr;
  EXPECT_EQ(Site->DockClientCount(), 0);
  auto* second = Add<TPanel>("Second", 10, 10, 50, 50);
  second->ManualDock(Other);
  // Moved out by its parent alone, the control still names the site it was docked in (a site
  // frees its docked children with itself).
  second->SetParent(Form);
  EXPECT_EQ(second->HostDockSite(), Other);
  Other->Free();
  Other = nullptr;
  EXPECT_EQ(second->HostDockSite(), nullptr);
}

struct TDockAccept : TObject {
  void Over(TObject*, TDragDockObject*, int, int, TDragState, bool& Accept) { Accept = true; }
};

// Records the answer the bar proposes before overwriting it, so a test sees both the default and
// the effect of changing it. An Answer of 1 means yes and other values mean no; the test binds
// this handler only when Answer is 0 or more.
struct TBandDragAnswer : TObject {
  std::vector<String>* Asked = nullptr;
  int Answer = -1;
  void BandDrag(TObject*, TControl* Control, bool& Drag) {
    Asked->push_back(Control->Name() + (Drag ? QStringLiteral(" yes") : QStringLiteral(" no")));
    Drag = Answer == 1;
  }
};

struct TAutoDockCase {
  bool AutoDock;
  bool HandlerAccepts;
  bool Docked;
};

class ControlBarAutoDock : public Docking, public ::testing::WithParamInterface<TAutoDockCase> {};

// A control bar as a dock site: with AutoDock a dock drag lands on it, without only what its
// OnDockOver accepts.
TEST_P(ControlBarAutoDock, TakesADroppedControlOnlyWithAutoDockOrWhenAccepted) {
  const TAutoDockCase& c = GetParam();
  // The bar spans 10 to 160 across and 200 to 260 down, so both drag points below fall inside it
  // and clear of the two panel sites.
  auto* bar = Add<TControlBar>("Bar", 10, 200, 150, 60);
  bar->SetDockSite(true);
  bar->SetAutoDock(c.AutoDock);
  TDockAccept accept;
  if (c.HandlerAccepts) bar->OnDockOver = Bind<&TDockAccept::Over>(&accept);
  Tool->SetDragKind(dkDock);
  Tool->SetDragMode(dmAutomatic);
  Show();
  DragTool({QPoint(60, 220), QPoint(70, 225)});
  // Comparing the truth of the match with the expected one lets the same lines check both docking
  // and refusal.
  EXPECT_EQ(Tool->HostDockSite() == bar, c.Docked);
  EXPECT_EQ(Tool->Parent() == bar, c.Docked);
}

// The handler is tried only with AutoDock off, where its acceptance alone makes the difference
// between the last two rows.
INSTANTIATE_TEST_SUITE_P(Docking, ControlBarAutoDock,
                         ::testing::Values(TAutoDockCase{true, false, true},
                                           TAutoDockCase{false, false, false},
                                           TAutoDockCase{false, true, true}));

struct TBandDragCase {
  TDragKind Kind;
  int Answer;  // -1: no OnBandDrag; else what it answers
  bool DraggedOff;
};

class ControlBarBandDrag : public Docking, public ::testing::WithParamInterface<TBandDragCase> {};

// A band dragged out of the bar asks OnBandDrag; a yes starts a dock drag of its control.
TEST_P(ControlBarBandDrag, AsksWhetherABandLeavingTheBarIsDraggedOff) {
  const TBandDragCase& c = GetParam();
  auto* bar = Add<TControlBar>("Bar", 10, 200, 180, 60);
  // The form owns the band, while the bar is only its parent.
  auto* band = new TPanel(Form);
  band->SetName(QStringLiteral("Band"));
  band->SetBounds(0, 0, 60, 20);
  band->SetDragKind(c.Kind);
  band->SetParent(bar);
  std::vector<String> asked;
  TBandDragAnswer answer;
  answer.Asked = &asked;
  answer.Answer = c.Answer;
  if (c.Answer >= 0) bar->OnBandDrag = Bind<&TBandDragAnswer::BandDrag>(&answer);
  Show();
  // The mouse is never released here, so a drag that did start is cancelled on leaving. The guard
  // is declared after the answer object and the list, so it runs while both still exist.
  auto guard = ScopeExit([] { CancelDrag(); });
  QWidget* w = bar->Widget();
  // The press goes to the bar's widget, 5 pixels left of the panel, so it is the bar that handles
  // it and not the panel.
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(band->Left() - 5, band->Top() + 5));
  QTest::mouseMove(w, QPoint(30, 10));
  EXPECT_TRUE(asked.empty()) << "inside the bar the band only moves";
  // 40 pixels above the bar's top edge, which makes the band leave it.
  QTest::mouseMove(w, QPoint(30, -40));
  if (c.Answer >= 0)
    EXPECT_EQ(asked, (std::vector<String>{c.Kind == dkDock ? "Band yes" : "Band no"}));
  EXPECT_EQ(band->Dragging(), c.DraggedOff);
  // Starting the drag does not move the control yet; it stays in the bar while the drag goes on.
  EXPECT_EQ(band->Parent(), bar);
}

// Without a handler the drag kind decides: dkDock is dragged off and dkDrag is not. The last two
// rows have a handler that overturns each of these defaults.
INSTANTIATE_TEST_SUITE_P(Docking, ControlBarBandDrag,
                         ::testing::Values(TBandDragCase{dkDock, -1, true},
                                           TBandDragCase{dkDrag, -1, false},
                                           TBandDragCase{dkDock, 0, false},
                                           TBandDragCase{dkDrag, 1, true}));

}  // namespace
}  // namespace orv::test
