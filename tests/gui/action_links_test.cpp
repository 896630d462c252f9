// Controls following their actions through the link their class makes: tool buttons and speed
// buttons down while the action is checked, images following ImageIndex, check boxes following
// Checked without running the action twice, and a loading control keeping its own values.

#include "tests/case_names.h"
#include "tests/gui/control_fixtures.h"

#include "platform/gui/buttons.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_bars.h"
#include "platform/gui/comctrls_comboex.h"
#include "platform/gui/comctrls_listview.h"
#include "platform/gui/imglist.h"
#include "platform/gui/menus.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scope_guard.h"

#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace orv;
using namespace orv::test;

namespace {

// ---- which link each control class makes ----

struct TLinkCase {
  const char* Name;
  // Gets the form as owner and returns a new control, which the test reaches only through its
  // TControl base.
  std::function<TControl*(TComponent*)> Make;
  // Compared with the link's ClassName(), so it must be the exact name of the class made, not that
  // of an ancestor.
  const char* LinkClass;
};
ORV_CASE_PRINTS_ITS_NAME(TLinkCase)

class ActionLinkClasses : public ::testing::TestWithParam<TLinkCase> {};

// Runs once per row of the table below. The link exists only between SetAction(&action) and
// SetAction(nullptr). The action is declared after the form, so it is destroyed first, while its
// owner still exists.
TEST_P(ActionLinkClasses, SetActionMakesTheLinkOfTheControlsClass) {
  RegisterComControls();
  TForm form(nullptr);
  TAction action(&form);
  TControl* control = GetParam().Make(&form);
  control->SetAction(&action);
  // An assertion, not an expectation: the next lines call through the link, and the test has to
  // stop here if there is none.
  ASSERT_NE(control->ActionLink(), nullptr);
  EXPECT_EQ(control->ActionLink()->ClassName(), QString::fromLatin1(GetParam().LinkClass));
  EXPECT_EQ(control->ActionLink()->Action(), &action);
  control->SetAction(nullptr);
  EXPECT_EQ(control->ActionLink(), nullptr);
}

// Gives every control class the one signature that Make needs; the C* becomes a TControl* on
// return.
template <class C>
TControl* MakeControl(TComponent* Owner) {
  return new C(Owner);
}

// Each row pairs a control class with the link expected for it. Check box and radio button share
// one link class, while push button and bitmap button each have their own, so a change to a shared
// ancestor's choice shows up in several rows at once.
INSTANTIATE_TEST_SUITE_P(
    Controls, ActionLinkClasses,
    ::testing::Values(
        TLinkCase{"Label", MakeControl<TLabel>, "TControlActionLink"},
        TLinkCase{"Edit", MakeControl<TEdit>, "TWinControlActionLink"},
        TLinkCase{"CheckBox", MakeControl<TCheckBox>, "TButtonActionLink"},
        TLinkCase{"RadioButton", MakeControl<TRadioButton>, "TButtonActionLink"},
        TLinkCase{"Button", MakeControl<TButton>, "TPushButtonActionLink"},
        TLinkCase{"SpeedButton", MakeControl<TSpeedButton>, "TSpeedButtonActionLink"},
        TLinkCase{"BitBtn", MakeControl<TBitBtn>, "TBitBtnActionLink"},
        TLinkCase{"ToolButton", MakeControl<TToolButton>, "TToolButtonActionLink"},
        TLinkCase{"ListView", MakeControl<TListView>, "TListViewActionLink"},
        TLinkCase{"ComboBoxEx", MakeControl<TComboBoxEx>, "TComboBoxExActionLink"}),
    test::CaseName());

}  // namespace

namespace orv {
// A link class nobody made known to the factory.
class TUnknownLink : public TButtonActionLink {
  ORV_CLASS(TUnknownLink, TButtonActionLink)
public:
  using TButtonActionLink::TButtonActionLink;
};
// This alone does not make the class known to the factory: in the test below it is still answered
// with TButtonActionLink until ActionLinkClass<TUnknownLink>() is called.
ORV_IMPLEMENT_CLASS(TUnknownLink, "Tests")
}  // namespace orv

namespace {

// The order matters. The request through StaticClass() has to come before the one through
// ActionLinkClass<TUnknownLink>(), because the latter makes the class known and the fallback to
// the ancestor could no longer be seen.
TEST(ActionLinkFactory, MakesTheNearestKnownClassAndRefusesOthers) {
  TForm form(nullptr);
  auto* box = new TCheckBox(&form);
  // An action class is a class, but has no link class among its ancestors to fall back on, so it
  // is refused just as null is.
  EXPECT_THROW(CreateControlActionLink(TAction::StaticClass(), box), EInvalidOperation);
  EXPECT_THROW(CreateControlActionLink(nullptr, box), EInvalidOperation);
  // Called for its effect, the result is dropped: the ancestor has to be known even when no check
  // box was linked earlier in the process.
  ActionLinkClass<TButtonActionLink>();
  // The caller owns the link the factory returns; the box is only told to it and does not get it
  // as its ActionLink().
  std::unique_ptr<TControlActionLink> link(
      CreateControlActionLink(TUnknownLink::StaticClass(), box));
  EXPECT_EQ(link->ClassName(), QStringLiteral("TButtonActionLink"));
  // The new link is made before reset deletes the old one, so for a moment two links for the same
  // box exist.
  link.reset(CreateControlActionLink(ActionLinkClass<TUnknownLink>(), box));
  EXPECT_EQ(link->ClassName(), QStringLiteral("TUnknownLink"));
}

// ---- what the links pass on ----

struct TRunCounter : TObject {
  // Counts whichever event the counter is bound to: executions in the fixture, updates in the last
  // test.
  int Runs = 0;
  void Run(TObject*) { ++Runs; }
};

// Holds one action and two plain images, red at index 0 and blue at index 1. Tests add controls to
// the form, link them to Action, then change the action and look at the control's properties, at
// its pixels, and at Executions to see whether the action ran.
class ActionLinks : public FormFixture {
protected:
  ActionLinks() : FormFixture(300, 140) {}
  void SetUp() override {
    // Comes first because everything below is created with Form as its owner.
    FormFixture::SetUp();
    RegisterComControls();
    Images = new TCustomImageList(Form);
    Images->SetWidth(16);
    Images->SetHeight(16);
    // The order gives the indexes the tests use: red is 0, blue is 1. Each image has 16 x 16 = 256
    // pixels of its colour, so the tests' limit of 100 still holds if part of an image is covered.
    for (TColor color : {clRed, clBlue}) {
      TBitmap bitmap;
      bitmap.SetSize(16, 16);
      bitmap.Canvas()->Brush()->SetColor(color);
      bitmap.Canvas()->FillRect(Rect(0, 0, 16, 16));
      Images->Add(&bitmap, nullptr);
    }
    List = new TActionList(Form);
    Action = new TAction(Form);
    Action->SetActionList(List);
    Action->SetCaption(QStringLiteral("Bold"));
    // The event keeps a pointer to the counter, which is why Executions is a member and not a
    // local of SetUp.
    Action->OnExecute = Bind<&TRunCounter::Run>(&Executions);
  }

  // How many pixels of the control's area on its form show the colour.
  int PixelsOf(TControl* Control, TColor Color) {
    // Left and Top count from the control's parent, the snapshot from the form. They agree for
    // children of the form and for children of a parent at its origin, which is why the tool bars
    // are added at 0, 0.
    const QImage image = Snapshot(Form);
    int n = 0;
    // The colour goes through ColorToRGB before comparing, since system colours such as
    // clBtnHighlight are not RGB values themselves.
    for (int y = Control->Top(); y < Control->Top() + Control->Height(); ++y)
      for (int x = Control->Left(); x < Control->Left() + Control->Width(); ++x)
        if (PixelColor(image, x, y) == int32_t(ColorToRGB(Color))) ++n;
    return n;
  }
  // A non-windowed control is clicked through its parent's window.
  void ClickOn(TControl* Control) {
    // Aims at the middle: a control at 10, 10 of size 60 x 30 is clicked at 40, 25 of its parent.
    QTest::mouseClick(Control->Parent()->Widget(), Qt::LeftButton, {},
                      QPoint(Control->Left() + Control->Width() / 2,
                             Control->Top() + Control->Height() / 2));
  }

  // The list, the action list and the action are owned by Form, so the fixture deletes none of
  // them.
  TCustomImageList* Images = nullptr;
  TActionList* List = nullptr;
  TAction* Action = nullptr;
  TRunCounter Executions;
};

TEST_F(ActionLinks, AToolButtonShowsItsActionsCheckedStateAndImage) {
  auto* bar = Add<TToolBar>("Bar", 0, 0);
  bar->SetImages(Images);
  auto* button = new TToolButton(Form);
  button->SetStyle(tbsCheck);
  button->SetParent(bar);
  Action->SetImageIndex(0);
  button->SetAction(Action);
  Show();
  EXPECT_EQ(button->ImageIndex(), 0);
  EXPECT_GT(PixelsOf(button, clRed), 100);
  // The highlight colour serves as the sign of the checked face, so it must be absent here for the
  // count after SetChecked(true) to prove anything.
  EXPECT_EQ(PixelsOf(button, clBtnHighlight), 0) << "up: no checked face";

  Action->SetChecked(true);
  EXPECT_TRUE(button->Down());
  EXPECT_TRUE(button->ActionLink()->IsCheckedLinked());
  EXPECT_GT(PixelsOf(button, clBtnHighlight), 100) << "down: the checked face";

  Action->SetImageIndex(1);
  EXPECT_EQ(button->ImageIndex(), 1);
  // No red may remain: the new image has to replace the old one, not be drawn beside it.
  EXPECT_EQ(PixelsOf(button, clRed), 0);
  EXPECT_GT(PixelsOf(button, clBlue), 100);

  Action->SetChecked(false);
  EXPECT_FALSE(button->Down());
  EXPECT_EQ(PixelsOf(button, clBtnHighlight), 0);
}

// The click runs the action, AutoCheck flips its Checked, and the link carries that to Down. The
// second click shows the way back, with one more run and not two.
TEST_F(ActionLinks, AClickOnAToolButtonRunsTheActionAndAnAutoCheckActionKeepsItDown) {
  auto* bar = Add<TToolBar>("Bar", 0, 0);
  auto* button = new TToolButton(Form);
  button->SetStyle(tbsCheck);
  button->SetParent(bar);
  Action->SetAutoCheck(true);
  button->SetAction(Action);
  Show();
  ClickOn(button);
  EXPECT_EQ(Executions.Runs, 1);
  EXPECT_TRUE(Action->Checked());
  EXPECT_TRUE(button->Down());
  ClickOn(button);
  EXPECT_EQ(Executions.Runs, 2);
  EXPECT_FALSE(Action->Checked());
  EXPECT_FALSE(button->Down());
}

TEST_F(ActionLinks, AnUncheckedActionBringsUpTheLastToolButtonDownOfAGroup) {
  auto* bar = Add<TToolBar>("Bar", 0, 0);
  auto* button = new TToolButton(Form);
  button->SetStyle(tbsCheck);
  button->SetGrouped(true);
  button->SetParent(bar);
  button->SetAction(Action);
  Action->SetChecked(true);
  ASSERT_TRUE(button->Down());
  // Refused by the group, as this is its only button down. The same change coming from the action
  // goes through below.
  button->SetDown(false);
  EXPECT_TRUE(button->Down()) << "the group keeps its last button down";
  Action->SetChecked(false);
  EXPECT_FALSE(button->Down()) << "but the action's state wins";
}

TEST_F(ActionLinks, AToolButtonDropsDownTheMenuOfItsControlAction) {
  auto* bar = Add<TToolBar>("Bar", 0, 0);
  auto* button = new TToolButton(Form);
  button->SetStyle(tbsDropDown);
  button->SetParent(bar);
  auto* action = new TControlAction(Form);
  auto* first = new TPopupMenu(Form);
  auto* second = new TPopupMenu(Form);
  action->SetDropdownMenu(first);
  button->SetAction(action);
  EXPECT_EQ(button->DropdownMenu(), first);
  EXPECT_TRUE(button->ActionLink()->IsDropdownMenuLinked());
  action->SetDropdownMenu(second);
  EXPECT_EQ(button->DropdownMenu(), second);
  // Both the button and the action refer to this menu, so its deletion has to clear both
  // references, or one would be left dangling.
  delete second;
  EXPECT_EQ(button->DropdownMenu(), nullptr);
  EXPECT_EQ(action->DropdownMenu(), nullptr);
}

// A control action's PopupMenu becomes the linked control's, and follows the action while the
// control still shows the action's; a control with a menu of its own keeps it.
TEST_F(ActionLinks, AControlActionsPopupMenuReachesTheLinkedControl) {
  auto* panel = Add<TTestPanel>("Panel", 0, 0);
  auto* own = Add<TTestPanel>("Own", 0, 0);
  auto* action = new TControlAction(Form);
  auto* first = new TPopupMenu(Form);
  auto* second = new TPopupMenu(Form);
  auto* its = new TPopupMenu(Form);
  action->SetPopupMenu(first);
  own->SetPopupMenu(its);
  panel->SetAction(action);
  own->SetAction(action);
  EXPECT_EQ(panel->PopupMenu(), first);
  EXPECT_EQ(own->PopupMenu(), first) << "linking applies the action's state";
  // Linking has just replaced the control's menu, so it is set again to make it differ from the
  // action's.
  own->SetPopupMenu(its);
  // At this moment the panel shows first, the action's old menu, and so moves on to second; the
  // other control shows its own menu and is passed over.
  action->SetPopupMenu(second);
  EXPECT_EQ(panel->PopupMenu(), second);
  EXPECT_EQ(own->PopupMenu(), its) << "a control that took its own menu keeps it";
}

// EnableDropdown gives a linked tool button of any style a drop-down part: wider, and a press
// on it drops the action's menu down.
TEST_F(ActionLinks, EnableDropdownGivesALinkedToolButtonItsDropDownPart) {
  auto* bar = Add<TToolBar>("Bar", 0, 0);
  auto* button = new TToolButton(Form);
  button->SetParent(bar);
  auto* action = new TControlAction(Form);
  auto* menu = new TPopupMenu(Form);
  menu->Items()->Add(new TMenuItem(Form));
  action->SetDropdownMenu(menu);
  button->SetAction(action);
  // Taken after linking, so that the drop-down part is the only thing that can change the width
  // from here on.
  const int plain = button->Width();
  EXPECT_FALSE(button->HasDropdown());
  action->SetEnableDropdown(true);
  EXPECT_TRUE(button->HasDropdown());
  EXPECT_GT(button->Width(), plain);
  Show();
  // Three pixels inside the right edge, where the drop-down part lies. Only the press is sent, and
  // the menu is still there when Perform returns, so the test closes it itself.
  button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(button->Width() - 3, 5));
  EXPECT_NE(menu->QtMenu(), nullptr);
  EXPECT_EQ(menu->PopupComponent(), button);
  menu->CloseMenu();
  action->SetEnableDropdown(false);
  EXPECT_EQ(button->Width(), plain);
}

TEST_F(ActionLinks, ASpeedButtonJoinsTheActionsGroupAndStaysDownWhileItIsChecked) {
  auto* button = Add<TSpeedButton>("Speed", 10, 10, 60, 30);
  auto* other = Add<TSpeedButton>("Other", 80, 10, 60, 30);
  // This button has no action. It shares only the group number, which the linked button receives
  // from the action.
  other->SetGroupIndex(3);
  Action->SetGroupIndex(3);
  button->SetAction(Action);
  EXPECT_EQ(button->GroupIndex(), 3);
  EXPECT_TRUE(button->ActionLink()->IsGroupIndexLinked());
  Show();
  Action->SetChecked(true);
  EXPECT_TRUE(button->Down());
  EXPECT_EQ(button->State(), bsExclusive);
  EXPECT_EQ(Executions.Runs, 0) << "following the action runs nothing";
  ClickOn(other);
  EXPECT_TRUE(other->Down());
  EXPECT_FALSE(button->Down()) << "the group releases the linked button";
  // Clicking the other button released this one without unchecking the action: Down is false,
  // Checked is true, and so the link no longer counts as linked for Checked.
  EXPECT_FALSE(button->ActionLink()->IsCheckedLinked());
  ClickOn(button);
  EXPECT_EQ(Executions.Runs, 1);
  // Unchecking the action releases the button even though its group keeps one down.
  Action->SetChecked(false);
  // Going to false and back to true makes Checked really change, whatever the clicks left behind,
  // so that the button is down through the action before the final release.
  Action->SetChecked(true);
  ASSERT_TRUE(button->Down());
  Action->SetChecked(false);
  EXPECT_FALSE(button->Down());
  EXPECT_EQ(button->State(), bsUp);
}

TEST_F(ActionLinks, ACheckBoxFollowsCheckedWithoutRunningTheActionAgain) {
  auto* box = Add<TCheckBox>("Box", 10, 10, 120, 24);
  box->SetAction(Action);
  EXPECT_EQ(box->Caption(), QStringLiteral("Bold"));
  Action->SetChecked(true);
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(Executions.Runs, 0);
  // Clicks are held back only while the link sets the box. Were they still off here, the change
  // below would not run the action.
  EXPECT_FALSE(box->ClicksDisabled());
  // The user's click runs the action once; an auto-check action follows the box.
  Action->SetAutoCheck(true);
  // Changing Checked in code counts as a click. Runs goes from 0 to 1, AutoCheck turns the action
  // from checked to unchecked, and the box already agrees, so nothing runs a second time.
  box->SetChecked(false);
  EXPECT_EQ(Executions.Runs, 1);
  EXPECT_FALSE(Action->Checked());
  EXPECT_FALSE(box->Checked());
}

TEST_F(ActionLinks, PushAndBitmapButtonsShowTheActionsImage) {
  auto* button = Add<TButton>("Btn", 10, 10, 120, 40);
  auto* bitBtn = Add<TBitBtn>("Bit", 150, 10, 120, 40);
  // The casts give both elements one type, without which the braced list could not be looped over.
  for (TCustomButton* b : {static_cast<TCustomButton*>(button), static_cast<TCustomButton*>(bitBtn)})
    b->SetImages(Images);
  Action->SetImageIndex(0);
  button->SetAction(Action);
  bitBtn->SetAction(Action);
  Show();
  EXPECT_EQ(button->ImageIndex(), 0);
  EXPECT_EQ(bitBtn->ImageIndex(), 0);
  EXPECT_GT(PixelsOf(button, clRed), 100);
  Action->SetImageIndex(1);
  EXPECT_EQ(button->ImageIndex(), 1);
  EXPECT_EQ(bitBtn->ImageIndex(), 1);
  EXPECT_EQ(PixelsOf(button, clRed), 0);
  EXPECT_GT(PixelsOf(button, clBlue), 100);
  EXPECT_TRUE(button->ActionLink()->IsImageIndexLinked());
  // Being linked is judged per property: the same link follows the image index but not the group
  // index.
  EXPECT_FALSE(button->ActionLink()->IsGroupIndexLinked());
}

TEST_F(ActionLinks, AControlLinkedWhileLoadingKeepsTheValuesItWasGiven) {
  Action->SetImageIndex(1);
  Action->SetHint(QStringLiteral("from the action"));
  Action->SetChecked(true);
  auto* bar = Add<TToolBar>("Bar", 0, 0);
  auto* button = new TToolButton(Form);
  button->SetParent(bar);
  // Stands in for a form being read. It has to be set before SetAction, which is where the link
  // decides between keeping the control's values and taking the action's.
  button->IncludeState(csLoading);
  button->SetCaption(QStringLiteral("Own"));
  button->SetImageIndex(0);
  button->SetAction(Action);
  button->ExcludeState(csLoading);
  EXPECT_EQ(button->Caption(), QStringLiteral("Own"));
  EXPECT_EQ(button->ImageIndex(), 0);
  EXPECT_EQ(button->Hint(), QStringLiteral("from the action")) << "an empty hint takes the action's";
  EXPECT_TRUE(button->Down());
  // Linked means that the control shows the action's value: "Own" differs from "Bold" and image 0
  // from image 1, while the hint was taken over and so matches.
  EXPECT_FALSE(button->ActionLink()->IsCaptionLinked());
  EXPECT_FALSE(button->ActionLink()->IsImageIndexLinked());
  EXPECT_TRUE(button->ActionLink()->IsHintLinked());
  // Linked after the form loaded, a control takes the action's values.
  auto* later = new TToolButton(Form);
  later->SetParent(bar);
  later->SetCaption(QStringLiteral("Own"));
  // Without csLoading the action's values win, even over the caption set just before.
  later->SetAction(Action);
  EXPECT_EQ(later->Caption(), QStringLiteral("Bold"));
  EXPECT_EQ(later->ImageIndex(), 1);
}

TEST_F(ActionLinks, AFreedActionLeavesItsControlsUnlinked) {
  auto* button = Add<TSpeedButton>("Speed", 10, 10, 60, 30);
  button->SetAction(Action);
  delete Action;
  // The fixture's pointer would otherwise still name the deleted action.
  Action = nullptr;
  // The link object outlives the action and only loses its reference to it, so its queries must
  // cope with having no action.
  ASSERT_NE(button->ActionLink(), nullptr);
  EXPECT_EQ(button->Action(), nullptr);
  EXPECT_FALSE(button->ActionLink()->IsCheckedLinked());
  ClickOn(button);
  EXPECT_EQ(Executions.Runs, 0);
}

}  // namespace

namespace orv::test {
namespace {

// ActionUpdateDelay spaces the updates of the actions of the showing forms: idle moments that
// come sooner leave them, and the update comes by itself once the pause is over.
TEST_F(ActionLinks, ActionUpdateDelaySpacesTheUpdates) {
  TRunCounter updates;
  Action->OnUpdate = Bind<&TRunCounter::Run>(&updates);
  Show();
  // Application is shared by all tests of the process, so the delay is put back on leaving the
  // test, by whatever way.
  const int old = Application->ActionUpdateDelay();
  const auto restore = ScopeExit([old] { Application->SetActionUpdateDelay(old); });
  Application->SetActionUpdateDelay(0);
  Application->DoApplicationIdle();
  Application->DoApplicationIdle();
  EXPECT_EQ(updates.Runs, 2);
  Application->SetActionUpdateDelay(300);
  Application->DoApplicationIdle();
  // Read instead of assumed: whether this idle moment updates depends on how long ago the last
  // update was.
  const int first = updates.Runs;
  Application->DoApplicationIdle();
  Application->DoApplicationIdle();
  EXPECT_EQ(updates.Runs, first);
  // Longer than the 300 ms pause, and it runs the event loop, so the update can come by itself.
  // The idle call after it then falls within a new pause, which is why the total is one more and
  // not two.
  QTest::qWait(400);
  Application->DoApplicationIdle();
  EXPECT_EQ(updates.Runs, first + 1);
}

}  // namespace
}  // namespace orv::test
