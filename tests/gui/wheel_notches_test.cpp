// Touchpads and high-resolution wheels: the widget set adds each window's wheel steps up and
// hands on whole notches only; a turn the other way or a pause drops what was left.

#include "tests/gui/control_fixtures.h"

#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_listview.h"
#include "platform/gui/comctrls_tree.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/wheel_notches.h"
#include "tests/case_names.h"

#include <QApplication>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

struct TStep {
  int Delta;
  uint64_t Time;
  bool Pixels;
  int Notches;  // what Add hands on, in WHEEL_DELTA units
};

struct TNotchCase {
  const char* Name;
  std::vector<TStep> Steps;
};
ORV_CASE_PRINTS_ITS_NAME(TNotchCase)

class WheelNotches : public testing::TestWithParam<TNotchCase> {};

TEST_P(WheelNotches, AddUpToWholeNotches) {
  TWheelNotches wheel;
  int i = 0;
  for (const TStep& step : GetParam().Steps)
    EXPECT_EQ(wheel.Add(step.Delta, step.Time, step.Pixels), step.Notches) << "step " << i++;
}

const TNotchCase NotchCases[] = {
    {"AClassicNotchAtOnce", {{-120, 0, false, -120}, {120, 10, false, 120}}},
    {"TwoNotchesInOneStep", {{240, 0, false, 240}}},
    {"ThirdsOfANotch", {{40, 0, false, 0}, {40, 8, false, 0}, {40, 16, false, 120}}},
    {"TheRestWaitsForTheNextNotch",
     {{100, 0, false, 0}, {100, 8, false, 120}, {20, 16, false, 0}, {20, 24, false, 120}}},
    {"ATurnTheOtherWayStartsAfresh",
     {{100, 0, false, 0}, {-100, 8, false, 0}, {-20, 16, false, -120}}},
    {"APauseDropsTheRemainder",
     {{100, 0, false, 0}, {100, 1000, false, 0}, {20, 1010, false, 120}}},
    {"AStepOfNothingChangesNothing",
     {{100, 0, false, 0}, {0, 100, false, 0}, {20, 200, false, 120}}},
    {"AClockGoingBackIsAPause", {{100, 500, false, 0}, {100, 100, false, 0}}},
    // 48 pixels make a notch.
    {"PixelsOfATouchpad",
     {{-16, 0, true, 0}, {-16, 10, true, 0}, {-16, 20, true, -120}, {-100, 30, true, -240}}},
    {"PixelsAndDegreesAdd", {{24, 0, true, 0}, {60, 10, false, 120}}},
};
INSTANTIATE_TEST_SUITE_P(, WheelNotches, testing::ValuesIn(NotchCases), test::CaseName());

TEST(WheelNotchesReset, ANewGestureDropsTheRemainder) {
  TWheelNotches wheel;
  EXPECT_EQ(wheel.Add(100, 0), 0);
  EXPECT_EQ(wheel.Remainder(), 100);
  wheel.Reset();
  EXPECT_EQ(wheel.Remainder(), 0);
  EXPECT_EQ(wheel.Add(100, 10), 0);
}

// ---- through the widget set ------------------------------------------------------------------

struct TWheelLog : TObject {
  std::vector<std::pair<std::string, int>> Turns;
  void Wheel(TObject* Sender, TShiftState, int WheelDelta, TPoint, bool& Handled) {
    Turns.emplace_back(static_cast<TComponent*>(Sender)->Name().toStdString(), WheelDelta);
    Handled = true;
  }
};

class WheelSteps : public testing::Test {
protected:
  void SetUp() override {
    Form = new TForm(nullptr, 0);
    Form->SetBounds(0, 0, 400, 300);
    Form->Show();
  }
  void TearDown() override { Form->Free(); }
  // A step of the wheel over the middle of a control: degrees, or pixels when Angle is null.
  static void Step(TWinControl* Control, QPoint Angle, QPoint Pixels = {}, uint64_t Time = 0,
                   Qt::ScrollPhase Phase = Qt::NoScrollPhase) {
    // The widget under the pointer takes it, as Qt delivers it (a list's viewport).
    QWidget* area = Control->Widget();
    const QPoint middle(area->width() / 2, area->height() / 2);
    QWidget* w = area->childAt(middle) ? area->childAt(middle) : area;
    const QPointF at(w->mapFrom(area, middle));
    QWheelEvent e(at, w->mapToGlobal(at), Pixels, Angle, Qt::NoButton, Qt::NoModifier, Phase,
                  false);
    e.setTimestamp(Time);
    QApplication::sendEvent(w, &e);
  }
  template <class T>
  T* Add(const char* Name, int Left) {
    auto* control = new T(Form);
    control->SetName(QString::fromLatin1(Name));
    control->SetParent(Form);
    control->SetBounds(Left, 10, 150, 200);
    return control;
  }
  TForm* Form = nullptr;
};

// Every control: the messages carry whole notches, each window's steps counted apart.
TEST_F(WheelSteps, EachWindowGetsWholeNotchesOfItsOwnSteps) {
  auto* left = Add<TTestPanel>("Left", 10);
  auto* right = Add<TTestPanel>("Right", 200);
  TWheelLog log;
  left->OnMouseWheel = Bind<&TWheelLog::Wheel>(&log);
  right->OnMouseWheel = Bind<&TWheelLog::Wheel>(&log);
  Step(left, {0, -40}, {}, 0);
  Step(right, {0, -80}, {}, 5);
  Step(left, {0, -40}, {}, 10);
  EXPECT_TRUE(log.Turns.empty());
  Step(right, {0, -40}, {}, 15);
  Step(left, {0, -40}, {}, 20);
  using T = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(log.Turns, (T{{"Right", -120}, {"Left", -120}}));
  // Pixels, as some touchpads send: 48 of them a notch.
  log.Turns.clear();
  Step(left, {}, {0, 30}, 100);
  Step(left, {}, {0, 30}, 110);
  EXPECT_EQ(log.Turns, (T{{"Left", 120}}));
  // A new gesture starts afresh; the phase says so without a pause.
  log.Turns.clear();
  Step(left, {0, 100}, {}, 200, Qt::ScrollBegin);
  Step(left, {0, 100}, {}, 210, Qt::ScrollBegin);
  EXPECT_TRUE(log.Turns.empty());
  Step(left, {0, 20}, {}, 220, Qt::ScrollUpdate);
  EXPECT_EQ(log.Turns, (T{{"Left", 120}}));
}

// Lists drawn by the class library scroll by whole notches, which a touchpad's steps never
// made one by one.
TEST_F(WheelSteps, ATouchpadScrollsTheListsAndTrees) {
  auto* tree = Add<TTreeView>("Tree", 10);
  auto* list = Add<TListView>("List", 200);
  list->SetViewStyle(vsReport);
  for (int i = 0; i < 200; ++i) {
    tree->Items()->Add(nullptr, QStringLiteral("Node %1").arg(i));
    list->Items()->Add()->SetCaption(QStringLiteral("Item %1").arg(i));
  }
  // A list box is the toolkit's own list, which scrolls by every step itself.
  auto* box = Add<TListBox>("Box", 360);
  box->SetWidth(30);
  for (int i = 0; i < 200; ++i) box->Items()->Add(QStringLiteral("Line %1").arg(i));
  QApplication::processEvents();
  for (int i = 0; i < 6; ++i) {
    Step(tree, {0, -20}, {}, uint64_t(i) * 10);
    Step(list, {0, -20}, {}, uint64_t(i) * 10);
    Step(box, {0, -20}, {}, uint64_t(i) * 10);
  }
  EXPECT_EQ(tree->TopRow(), 3);
  EXPECT_EQ(list->TopRow(), 3);
  EXPECT_EQ(box->TopIndex(), 3);
}

}  // namespace
