// Where a click goes: through a transparent control that does not intercept the mouse, and
// which controls are asked, in order, whether a click on an inactive form activates it.

#include "tests/gui/control_fixtures.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Shared by both tests: it answers the activation question from a table and notes who was asked
// and who got the button press.
struct TMouseLog : TObject {
  std::vector<String> Asked;
  std::vector<String> Downs;
  // Read with operator[], so a control without an entry would get the zero value as its answer;
  // the test enters one for each control it binds.
  std::map<TObject*, TMouseActivate> Answers;
  void Activate(TObject* Sender, TMouseButton, TShiftState, int, int, int,
                TMouseActivate& Answer) {
    Asked.push_back(static_cast<TComponent*>(Sender)->Name());
    Answer = Answers[Sender];
  }
  void Down(TObject* Sender, TMouseButton, TShiftState, int, int) {
    Downs.push_back(static_cast<TComponent*>(Sender)->Name());
  }
};

// The answers the three controls give, and what must follow: the names asked, in order, and
// whether the press is kept from the inner panel.
struct TActivateCase {
  const char* Name;
  TMouseActivate Inner, Outer, Form;
  std::vector<const char*> Asked;
  bool Eaten;
};

class MouseActivate : public ::testing::TestWithParam<TActivateCase> {};

TEST_P(MouseActivate, AsksTheControlUnderTheMouseThenItsParentsThenTheForm) {
  const TActivateCase& c = GetParam();
  TForm form(nullptr, 0);
  form.SetName(QStringLiteral("Form"));
  form.SetBounds(0, 0, 300, 200);
  auto* outer = new TTestPanel(&form);
  outer->SetName(QStringLiteral("Outer"));
  outer->SetBounds(10, 10, 200, 150);
  outer->SetParent(&form);
  // The form owns both panels, but inner's parent is outer. The question climbs the parents, not
  // the owners.
  auto* inner = new TTestPanel(&form);
  inner->SetName(QStringLiteral("Inner"));
  inner->SetBounds(10, 10, 100, 100);
  inner->SetParent(outer);
  TMouseLog log;
  log.Answers = {{inner, c.Inner}, {outer, c.Outer}, {&form, c.Form}};
  for (TControl* control : std::initializer_list<TControl*>{inner, outer, &form})
    control->OnMouseActivate = Bind<&TMouseLog::Activate>(&log);
  inner->OnMouseDown = Bind<&TMouseLog::Down>(&log);
  // The form is never shown. The question belongs to a click on an inactive form, so an active one
  // would make the case meaningless.
  ASSERT_FALSE(form.Active());
  // Sent straight to the control, so neither a window on the screen nor a real mouse takes part.
  inner->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(5, 5));
  std::vector<String> asked;
  for (const char* name : c.Asked) asked.push_back(QString::fromLatin1(name));
  EXPECT_EQ(log.Asked, asked);
  // OnMouseDown is bound on inner alone, so an empty list means that the press was eaten.
  EXPECT_EQ(log.Downs.empty(), c.Eaten);
}

// Where the chain should stop early, the next control often holds an answer that would change the
// outcome. In the second case outer would eat the click if it were asked, yet inner's maActivate
// lets it through.
const TActivateCase ActivateCases[] = {
    {"TheControlsEatEndsIt", maActivateAndEat, maDefault, maDefault, {"Inner"}, true},
    {"TheControlsActivateEndsIt", maActivate, maNoActivateAndEat, maDefault, {"Inner"}, false},
    {"AParentIsAskedWhileTheAnswerIsDefault", maDefault, maNoActivateAndEat, maDefault,
     {"Inner", "Outer"}, true},
    {"TheFormIsAskedLast", maDefault, maDefault, maActivateAndEat,
     {"Inner", "Outer", "Form"}, true},
    {"AllDefaultLetsTheClickThrough", maDefault, maDefault, maDefault,
     {"Inner", "Outer", "Form"}, false},
};

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Answers, MouseActivate, ::testing::ValuesIn(ActivateCases),
                         [](const auto& info) { return std::string(info.param.Name); });

class TTestTransparent : public TCustomTransparentControl {
  ORV_CLASS(TTestTransparent, TCustomTransparentControl)
public:
  using TCustomTransparentControl::TCustomTransparentControl;
};
ORV_IMPLEMENT_CLASS(TTestTransparent, "Tests")

class InterceptMouse : public ::testing::TestWithParam<bool> {};

TEST_P(InterceptMouse, DecidesWhetherAClickReachesWhatLiesBeneath) {
  const bool intercept = GetParam();
  TForm form(nullptr, 0);
  form.SetBounds(0, 0, 300, 200);
  auto* below = new TTestPanel(&form);
  below->SetName(QStringLiteral("Below"));
  below->SetBounds(10, 10, 200, 150);
  below->SetParent(&form);
  // Created and given its parent after the panel, so it lies above it, and it covers the whole
  // form.
  auto* cover = new TTestTransparent(&form);
  cover->SetName(QStringLiteral("Cover"));
  cover->SetBounds(0, 0, 300, 200);
  cover->SetParent(&form);
  cover->SetInterceptMouse(intercept);
  TMouseLog log;
  below->OnMouseDown = Bind<&TMouseLog::Down>(&log);
  cover->OnMouseDown = Bind<&TMouseLog::Down>(&log);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  // Through the window system, which finds the widget under the mouse as the user's click does.
  QWindow* window = form.Widget()->windowHandle();
  // The point 50,50 of the form lies within both controls, so the setting alone decides who gets
  // it. mapTo turns it into coordinates of the top-level window, which is what the click is sent
  // to.
  QTest::mouseClick(window, Qt::LeftButton, {}, form.Widget()->mapTo(form.Widget()->window(),
                                                                     QPoint(50, 50)));
  // Takes the pointer off the window again, so it does not stay over the form.
  QTest::mouseMove(window, QPoint(-10000, -10000));
  // The whole list is compared, so a click that reached both controls fails as well.
  EXPECT_EQ(log.Downs, std::vector<String>{intercept ? QStringLiteral("Cover")
                                                     : QStringLiteral("Below")});
}

INSTANTIATE_TEST_SUITE_P(Cover, InterceptMouse, ::testing::Bool());

}  // namespace
