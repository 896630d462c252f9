// The header's events as its base class names them, the up-down's extended changing event, the
// tool bar's advanced custom draw and its dock object, and the common-control routines.

#include "tests/gui/control_fixtures.h"

#include "platform/classes/typinfo.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_bars.h"
#include "platform/gui/comctrls_common.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/extctrls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace orv::test {
namespace {

// Checks control events by binding them to the handlers of one recorder, which turns calls into
// short lines of text that a test can compare in order. The recorder also steers: a test sets Veto
// or Flags before the action, and the handlers use them to refuse a change, let it through or
// alter the drawing. The fixture holds the recorder and registers the controls; its tests bind
// handlers, then click, drag, repaint or step. The last test calls the common-control routines
// directly and needs no form.
struct TEventLog2 : TObject {
  std::vector<std::string> Events;
  // A value of 0 or more is the one position that ChangingEx refuses. -2 makes Refuse say no and
  // ChangingEx overrule it; -1 lets both pass.
  int Veto = -1;
  TTBCustomDrawFlags Flags;
  void Click(TCustomHeaderControl*, THeaderSection* Section) {
    Events.push_back("click " + Section->Text().toStdString());
  }
  void Track(TCustomHeaderControl*, THeaderSection*, int& Width, TSectionTrackState State) {
    Events.push_back("track " + std::to_string(int(State)) + " " + std::to_string(Width));
  }
  void ChangingEx(TObject*, bool& AllowChange, int NewValue, TUpDownDirection Direction) {
    // The line is written before AllowChange is touched, so it records the answer that came in,
    // not the one given back.
    Events.push_back(std::to_string(NewValue) + (Direction == updUp ? " up" : " down") +
                     (AllowChange ? "" : " refused before"));
    if (NewValue == Veto) AllowChange = false;
    else if (Veto == -2) AllowChange = true;
  }
  void Refuse(TObject*, bool& AllowChange) { AllowChange = Veto != -2; }
  void DrawButton(TToolBar*, TToolButton* Button, TCustomDrawState, TCustomDrawStage Stage,
                  TTBCustomDrawFlags& Flags, bool& DefaultDraw) {
    Events.push_back(Button->Name().toStdString() + (Stage == cdPrePaint ? " pre" : " post"));
    // The parameter hides the member of the same name, hence this->. The flags are handed over
    // only before painting.
    if (Stage == cdPrePaint) Flags = this->Flags;
    // Turning off default drawing for the button named "Hidden" lets one handler serve both cases.
    if (Button->Name() == QStringLiteral("Hidden")) DefaultDraw = false;
  }
  // The handler leaves DragObject as it came, so the control has to supply its own.
  void StartDock(TObject*, TDragDockObject*& DragObject) {
    Events.push_back(std::string("start dock with ") + (DragObject ? "an object" : "nil"));
  }
  void DockOver(TObject*, TDragDockObject* Source, int, int, TDragState State, bool&) {
    // Only entering is logged; further moves over the site would make the number of lines depend
    // on the number of mouse events.
    if (State == dsDragEnter) Events.push_back("over by " + Source->ClassName().toStdString());
  }
  void EndDock(TObject*, TObject* Target, int, int) {
    Events.push_back(std::string("end dock on ") + (Target ? "a site" : "nil"));
  }
};

class ComCtrlsEvents : public FormFixture {
protected:
  ComCtrlsEvents() : FormFixture(400, 300) {}
  void SetUp() override {
    FormFixture::SetUp();
    RegisterComControls();
  }
  TEventLog2 log;
};

TEST_F(ComCtrlsEvents, TheBaseHeaderPublishesItsSectionEventsUnderItsOwnTypes) {
  // Returns "none" for an event the class does not publish, so a failed comparison shows a
  // readable name and no null pointer is followed.
  const auto typeOf = [](TClass Class, const char* Event) {
    PPropInfo info = GetPropInfo(Class, QString::fromLatin1(Event));
    return info ? std::string(info->PropType->Name) : std::string("none");
  };
  EXPECT_EQ(typeOf(TCustomHeaderControl::StaticClass(), "OnSectionClick"),
            "TCustomSectionNotifyEvent");
  EXPECT_EQ(typeOf(TCustomHeaderControl::StaticClass(), "OnSectionTrack"),
            "TCustomSectionTrackEvent");
  EXPECT_EQ(typeOf(THeaderControl::StaticClass(), "OnSectionClick"), "TSectionNotifyEvent");
  EXPECT_EQ(typeOf(THeaderControl::StaticClass(), "OnSectionResize"), "TSectionNotifyEvent");
  // A handler set through the base type is the control's one slot: clicks and drags fire it.
  auto* header = Add<TCustomHeaderControl>("Header", 0, 0, 300, 20);
  for (const char* text : {"Name", "Size"}) {
    THeaderSection* s = header->Sections()->Add();
    s->SetText(QString::fromLatin1(text));
    // Two sections of 100 put the border between "Name" and "Size" at x = 100.
    s->SetWidth(100);
  }
  header->SetCustomSectionClick(TMethod(Bind<&TEventLog2::Click>(&log)));
  header->SetCustomSectionTrack(TMethod(Bind<&TEventLog2::Track>(&log)));
  EXPECT_TRUE(header->OnSectionClick);
  // The two events have different types, so both are reduced to TMethod, the plain object and code
  // pair, to be compared.
  EXPECT_EQ(TMethod(header->CustomSectionTrack()), TMethod(header->OnSectionTrack));
  Show();
  QWidget* w = header->Widget();
  // x = 150 falls inside "Size" and counts as a click. The press at x = 100 takes hold of the
  // border instead, and dragging it to 130 widens "Name" from 100 to 130 without a click being
  // logged.
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(150, 8));
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(100, 8));
  QTest::mouseMove(w, QPoint(130, 8));
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(130, 8));
  EXPECT_EQ(log.Events, (std::vector<std::string>{"click Size", "track 0 100", "track 1 130",
                                                  "track 2 130"}));
  EXPECT_EQ(header->Sections()->Items(0)->Width(), 130);
}

TEST_F(ComCtrlsEvents, TheExtendedChangingEventSeesTheNewPositionAndMayRefuse) {
  auto* updown = Add<TUpDown>("Spin", 8, 8);
  updown->SetMax(10);
  // Steps of 4 from 0 lead to 4 and then 8; the second is refused, so the position stays at 4 and
  // the step back gives 0.
  updown->SetIncrement(4);
  updown->OnChangingEx = Bind<&TEventLog2::ChangingEx>(&log);
  updown->OnChanging = Bind<&TEventLog2::Refuse>(&log);
  log.Veto = 8;
  updown->Step(btNext);
  updown->Step(btNext);  // refused at 8
  EXPECT_EQ(updown->Position(), 4);
  updown->Step(btPrev);
  EXPECT_EQ(updown->Position(), 0);
  // What OnChanging refused comes in refused; the handler may let it through.
  log.Veto = -2;
  updown->Step(btNext);
  EXPECT_EQ(updown->Position(), 4);
  EXPECT_EQ(log.Events, (std::vector<std::string>{"4 up", "8 up", "0 down",
                                                  "4 up refused before"}));
  // A click on the upper button goes the same way.
  log.Events.clear();
  log.Veto = -1;
  Show();
  QTest::mouseClick(updown->Widget(), Qt::LeftButton, {}, QPoint(4, 3));
  // The position was left at 4, so one click must ask once, for 8.
  EXPECT_EQ(log.Events, (std::vector<std::string>{"8 up"}));
  EXPECT_EQ(updown->Position(), 8);
}

TEST_F(ComCtrlsEvents, AdvancedCustomDrawOfToolButtonsHonoursDefaultDrawAndFlags) {
  auto* bar = Add<TToolBar>("Tools", 0, 0);
  bar->SetShowCaptions(true);
  // The edge check below needs a raised frame to compare with, so the bar must not be flat.
  bar->SetFlat(false);
  bar->SetButtonWidth(60);
  for (const char* name : {"Shown", "Hidden"}) {
    auto* b = new TToolButton(Form);
    b->SetName(QString::fromLatin1(name));
    b->SetCaption(QStringLiteral("WWW"));
    // ButtonCount() is 0 and then 1, so the buttons ask for left positions 0 and 100 and "Hidden"
    // comes second.
    b->SetLeft(bar->ButtonCount() * 100);
    b->SetParent(bar);
  }
  bar->OnAdvancedCustomDrawButton = Bind<&TEventLog2::DrawButton>(&log);
  Show();
  bar->Repaint();
  // The lines are looked up singly because a bar may be painted more than once, which would repeat
  // them.
  for (const char* expected : {"Shown pre", "Shown post", "Hidden pre"})
    EXPECT_NE(std::find(log.Events.begin(), log.Events.end(), expected), log.Events.end())
        << expected;
  // Once the handler turns off default drawing in the first stage, the later stage must not be
  // reported for that button.
  EXPECT_EQ(std::find(log.Events.begin(), log.Events.end(), "Hidden post"), log.Events.end());
  // Counts the dark pixels, grey below 80, inside a button. The margin of 2 keeps the frame out,
  // so what is counted is the caption.
  const auto ink = [&](TToolButton* Button) {
    const QImage shot = Snapshot(bar);
    int n = 0;
    for (int y = Button->Top() + 2; y < Button->Top() + Button->Height() - 2; ++y)
      for (int x = Button->Left() + 2; x < Button->Left() + Button->Width() - 2; ++x)
        n += qGray(shot.pixel(x, y)) < 80;
    return n;
  };
  auto* shown = bar->Buttons(0);
  auto* hidden = bar->Buttons(1);
  EXPECT_GT(ink(shown), 10);
  EXPECT_EQ(ink(hidden), 0);
  // Without edges a raised button shows no frame: its left edge is the face colour.
  const auto edge = [&] { return PixelColor(Snapshot(bar), shown->Left(), shown->Top() + 8); };
  // Taken while no flags are set, so it is the framed edge that the next drawing must differ from.
  const int32_t raised = edge();
  log.Flags = TTBCustomDrawFlags{tbNoEdges};
  bar->Repaint();
  EXPECT_NE(edge(), raised);
  // Without a frame the edge must match the face, sampled 4 pixels in and 3 down.
  EXPECT_EQ(edge(), PixelColor(Snapshot(bar), shown->Left() + 4, shown->Top() + 3));
  // A marked button's face takes the highlight colour unless tbNoMark is asked.
  const auto face = [&] { return PixelColor(Snapshot(bar), shown->Left() + 4, shown->Top() + 3); };
  log.Flags = {};
  shown->SetMarked(true);
  bar->Repaint();
  EXPECT_EQ(face(), ColorToRGB(clHighlight));
  log.Flags = TTBCustomDrawFlags{tbNoMark};
  bar->Repaint();
  EXPECT_NE(face(), ColorToRGB(clHighlight));
}

TEST_F(ComCtrlsEvents, AToolBarDragsItselfWithItsOwnDockObject) {
  auto* site = Add<TPanel>("Site", 200, 100, 150, 150);
  site->SetDockSite(true);
  site->OnDockOver = Bind<&TEventLog2::DockOver>(&log);
  auto* bar = Add<TToolBar>("Tools", 0, 0);
  // A tool bar is aligned to the top by default, and that alignment would override the bounds set
  // next.
  bar->SetAlign(alNone);
  bar->SetBounds(10, 10, 120, 30);
  bar->SetDragKind(dkDock);
  // In automatic mode the mouse press itself can start the drag, so the test never calls for one.
  bar->SetDragMode(dmAutomatic);
  bar->OnStartDock = Bind<&TEventLog2::StartDock>(&log);
  bar->OnEndDock = Bind<&TEventLog2::EndDock>(&log);
  TToolBarDockObject probe(bar);
  EXPECT_EQ(probe.GetDragCursor(false, 0, 0), crDefault);
  Show();
  QWidget* w = bar->Widget();
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(110, 5));
  // Both points are in form coordinates and are turned into the bar's own by taking off its
  // position. The site covers x 200 to 349 and y 100 to 249, so (150, 120) is still outside and
  // (230, 130) is inside.
  for (QPoint p : {QPoint(150, 120), QPoint(230, 130)}) {
    const QPoint local = p - QPoint(bar->Left(), bar->Top());
    // The event is built by hand so that it carries the left button as held down, which marks the
    // move as part of a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(local), w->mapToGlobal(QPointF(local)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
  }
  // In the bar's coordinates; with the bar at (10, 10) this is (230, 135) on the form, still over
  // the site.
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(220, 125));
  EXPECT_EQ(bar->HostDockSite(), site);
  // The start event sees nil because no object has been supplied yet, while the site already meets
  // the bar's own dock object and is entered just once.
  EXPECT_EQ(log.Events, (std::vector<std::string>{"start dock with nil",
                                                  "over by TToolBarDockObject",
                                                  "end dock on a site"}));
}

TEST(ComCtrlsRoutines, EveryControlClassIsThereAndTheVersionIsTheNewest) {
  // The values cover no bits, a single bit, a run of low bits and all bits set; each must be
  // reported as available.
  for (int32_t flags : {0, 1, 0x3FFF, -1}) EXPECT_TRUE(InitCommonControl(flags)) << flags;
  EXPECT_NO_THROW(CheckCommonControl(0x10));
  EXPECT_EQ(GetComCtlVersion(), 393216);
  // A null argument must be accepted without an exception.
  EXPECT_NO_THROW(CheckToolMenuDropdown(nullptr));
}

}  // namespace
}  // namespace orv::test
