// Placing components, double clicks, the alignment, size, grid and tab-order commands and
// their dialogs.

#include "form_designer_fixture.h"
#include "tests/case_names.h"

#include "designer/designer_dialogs.h"
#include "designer/nonvisual_icons.h"
#include "platform/classes/strings.h"
#include "platform/gui/controls_qt.h"
#include "platform/gui/images.h"
#include "platform/gui/stdctrls_lists.h"
#include "platform/gui/tool_windows.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

namespace orv::test {

using StrVec = std::vector<std::string>;

namespace {

// Runs AInput on the modal form of class T as soon as it shows.
template <class T>
void WhenShown(std::function<void(T*)> AInput) {
  // The zero timer only queues the input, which runs once the dialog's own event loop starts.
  // WhenShown must therefore come before the call that opens the dialog, and AInput has to close
  // the dialog or that call never returns.
  QTimer::singleShot(0, [AInput = std::move(AInput)] {
    auto* form = dynamic_cast<T*>(ControlOfWidget(QApplication::activeModalWidget()));
    // The cast gives null both when no modal widget is up and when the active one belongs to
    // another class, so AInput gets a form of class T or is not called.
    if (!form) {
      ADD_FAILURE() << "the dialog is not showing";
      return;
    }
    AInput(form);
  });
}

}  // namespace

// ---- Placing -------------------------------------------------------------------------------

using Placing = DesignerFixture;

// PlaceComponentClass only arms the designer and locks it; the click then creates the control,
// selects it and releases the lock. The fixture already has Button1 to Button3, so the new name is
// Button4.
TEST_F(Placing, AClickPlacesAtThePointWithTheDefaultSize) {
  Designer->PlaceComponentClass(TButton::StaticClass());
  EXPECT_TRUE(Designer->Locked());
  Click(Form, {250, 120});
  auto* button = dynamic_cast<TButton*>(Form->FindComponent(QStringLiteral("Button4")));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Parent(), Form);
  EXPECT_EQ(button->Left(), 250);
  EXPECT_EQ(button->Top(), 120);
  EXPECT_EQ(Designer->Control(), button);
  EXPECT_FALSE(Designer->Locked());
  EXPECT_EQ(Designer->Operations.back(), "Insert");
}

// The selected control's sizing handles and the icons of non-visual components are windows on
// the form too, but take no tab order: a new control follows the controls placed before it.
TEST_F(Placing, ANewControlsTabOrderCountsOnlyTheFormsControls) {
  // The timer goes first so that its icon is already a window on the form when the button is
  // placed. The button is then left selected, which puts the sizing handles there as well.
  Designer->PlaceComponentClass(TTimer::StaticClass());
  Click(Form, {300, 100});
  Designer->PlaceComponentClass(TButton::StaticClass());
  Click(Form, {250, 120});
  auto* button = dynamic_cast<TButton*>(Form->FindComponent(QStringLiteral("Button4")));
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(button->Parent(), Form);
  int placed = 0;
  // Button1, Button2, Panel1 and the new button count, while Label1 has no window and the icons
  // and handles are tool windows. That makes placed 4 and the expected tab order 3.
  for (int i = 0; i < Form->ControlCount(); ++i)
    if (Form->Controls(i)->IsWindowed() && !IsToolWindowClass(Form->Controls(i)->ClassType()))
      ++placed;
  EXPECT_GT(Form->ControlCount(), placed) << "the icon and the handles are windows on the form";
  EXPECT_EQ(button->TabOrder(), placed - 1) << "the last of the form's own controls";
}

// The first drag spans only 8 by 7 pixels and is taken as a click, so just its starting point
// matters. The second spans 80 by 40 and sets the bounds itself.
TEST_F(Placing, ATinyDragKeepsTheDefaultSizeALargerOneGivesTheRectangle) {
  Designer->PlaceComponentClass(TPanel::StaticClass());
  Drag(Form, {250, 120}, {258, 127});
  TControl* small = Designer->Control();
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->Left(), 250);
  // A temporary panel supplies the default width, so the test does not depend on a fixed number.
  EXPECT_EQ(small->Width(), TPanel(nullptr).Width());
  Designer->PlaceComponentClass(TPanel::StaticClass());
  // Dragged up and left: the rectangle is normalised.
  Drag(Form, {380, 290}, {300, 250});
  EXPECT_EQ(Designer->Control()->BoundsRect(), TRect(300, 250, 380, 290));
  // Panel1 comes from the fixture and the small panel took Panel2, so this one is the third.
  EXPECT_EQ(Designer->Control()->Name(), "Panel3");
}

TEST_F(Placing, OnAPanelTheNewControlGoesIntoIt) {
  Designer->PlaceComponentClass(TButton::StaticClass());
  // The point is in the panel's coordinates and lies below Edit1, which ends at 73, so the click
  // meets the bare panel and not one of its children.
  Click(Panel1, {100, 100});
  EXPECT_EQ(Designer->Control()->Parent(), Panel1);
}

TEST_F(Placing, PlacingWithTheGridAlignsIt) {
  Designer->SetSnapToGrid(true);
  Designer->PlaceComponentClass(TButton::StaticClass());
  // With a step of 8, 251 lies between 248 and 256 and 123 between 120 and 128. Both are 3 past
  // the lower line, so both go down to it.
  Click(Form, {251, 123});
  EXPECT_EQ(Designer->Control()->Left(), 248);
  EXPECT_EQ(Designer->Control()->Top(), 120);
}

TEST_F(Placing, AutomaticPlacingCentresInTheTarget) {
  // A button is no container, so selecting Button3 makes its parent, Panel1, the target.
  Designer->SetControl(Button3);
  Designer->PlaceComponentClass(TEdit::StaticClass());
  Designer->AutoPlaceComponent();
  TControl* edit = Designer->Control();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Parent(), Panel1);
  // The two halves are divided separately, which matters for odd widths: in the panel's 200 pixels
  // a width of 121 gives 100 - 60 = 40, while (200 - 121) / 2 would give 39.
  EXPECT_EQ(edit->Left(), Panel1->Width() / 2 - edit->Width() / 2);
  EXPECT_FALSE(Designer->Locked());
}

// A timer has no window of its own, so the designer puts a 28 by 28 container on the form with its
// top left corner at the click. Component() still answers with the timer and not with the
// container.
TEST_F(Placing, ANonVisualComponentGetsAnIcon) {
  Designer->PlaceComponentClass(TTimer::StaticClass());
  Click(Form, {300, 100});
  auto* timer = Form->FindComponent(QStringLiteral("Timer2"));
  ASSERT_NE(timer, nullptr);
  TComponentContainer* icon = Designer->FindComponentContainer(timer);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->BoundsRect(), Bounds(300, 100, 28, 28));
  EXPECT_EQ(Designer->Component(), timer);
}

namespace {
// Handler for OnCreateComponentClass that hands back a component made beforehand through the
// reference parameter, whatever class is asked for.
struct TSupplier : TObject {
  TComponent* Supplied = nullptr;
  void Create(TObject*, TClass, TComponent*& AComponent) { AComponent = Supplied; }
};
}  // namespace

TEST_F(Placing, TheCreationEventMaySupplyTheComponent) {
  TSupplier supplier;
  // The button has the form as owner but gets neither a name nor a parent here; placing it has to
  // provide both. Comparing pointers afterwards shows that the designer used this button and did
  // not create a second one.
  auto* button = new TButton(Form);
  button->SetCaption(QStringLiteral("supplied"));
  supplier.Supplied = button;
  Designer->OnCreateComponentClass = Bind<&TSupplier::Create>(&supplier);
  Designer->PlaceComponentClass(TButton::StaticClass());
  Click(Form, {250, 150});
  EXPECT_EQ(Designer->Control(), button);
  EXPECT_EQ(button->Name(), "Button4");
}

TEST_F(Placing, AComponentOwnedElsewhereIsNeitherPlacedNorFreed) {
  TSupplier supplier;
  // This second form is the button's owner, which is what makes the designer refuse it. The
  // refusal must still end the placing, so the lock is checked too.
  auto* elsewhere = new TForm(nullptr, 0);
  auto* button = new TButton(elsewhere);
  button->SetName(QStringLiteral("Foreign1"));
  supplier.Supplied = button;
  Designer->OnCreateComponentClass = Bind<&TSupplier::Create>(&supplier);
  Designer->PlaceComponentClass(TButton::StaticClass());
  Click(Form, {250, 150});
  EXPECT_EQ(elsewhere->FindComponent(QStringLiteral("Foreign1")), button);
  EXPECT_EQ(button->Parent(), nullptr);
  EXPECT_FALSE(Designer->Locked());
  // Freeing the owner frees the button with it, so this comes after the last check that uses the
  // button.
  elsewhere->Free();
}

TEST_F(Placing, CancelPlacingReleasesTheLock) {
  Designer->PlaceComponentClass(TButton::StaticClass());
  Designer->CancelPlacing();
  EXPECT_FALSE(Designer->Locked());
  // With the placing cancelled this is an ordinary click on the bare form, and no fourth button
  // may come of it.
  Click(Form, {250, 150});
  EXPECT_EQ(Form->FindComponent(QStringLiteral("Button4")), nullptr);
}

// An unknown name must not arm the designer, or it would stay locked waiting for a click. Creating
// directly by such a name gives null.
TEST_F(Placing, UnknownClassNamesDoNothing) {
  Designer->PlaceComponentClassName(QStringLiteral("TNoSuchThing"));
  EXPECT_FALSE(Designer->Locked());
  EXPECT_EQ(Designer->CreateComponentClassName(QStringLiteral("TNoSuchThing")), nullptr);
}

// ---- Double click --------------------------------------------------------------------------

namespace {
// Keeps the names in the order of the events, so a test can check both how many double clicks were
// reported and for which control.
struct TDoubleClicks : TObject {
  std::vector<std::string> Names;
  void DblClick(TObject*, TControl* AControl) { Names.push_back(AControl->Name().toStdString()); }
};
}  // namespace

TEST_F(Placing, ADoubleClickCountsOnlyAtThePressPoint) {
  TDoubleClicks clicks;
  Designer->OnControlDblClick = Bind<&TDoubleClicks::DblClick>(&clicks);
  // Press, release, double click, release is the sequence Qt delivers for a real double click. The
  // designer compares the double click's point with that of the press before it.
  MousePress(Button1, {5, 5});
  MouseRelease(Button1, {5, 5});
  MouseDoubleClick(Button1, {5, 5});
  MouseRelease(Button1, {5, 5});
  EXPECT_EQ(clicks.Names, StrVec{"Button1"});
  MousePress(Button1, {5, 5});
  MouseRelease(Button1, {5, 5});
  // Four pixels to the right of the press at (5, 5), so this one is not reported and the list
  // keeps its single entry.
  MouseDoubleClick(Button1, {9, 5});
  MouseRelease(Button1, {9, 5});
  EXPECT_EQ(clicks.Names, StrVec{"Button1"});
  // On the bare form at the same point: the form.
  MousePress(Form, {300, 100});
  MouseRelease(Form, {300, 100});
  MouseDoubleClick(Form, {300, 100});
  MouseRelease(Form, {300, 100});
  EXPECT_EQ(clicks.Names, (StrVec{"Button1", "Form1"}));
}

// ---- Alignment and size --------------------------------------------------------------------

struct TAlignCase {
  const char* Name;
  TAlignMode Hor, Ver;
  // Parallel lists in the order of selection: After[i] is where the control that started at
  // Before[i] must end, so both need the same length.
  std::vector<TRect> Before, After;
};
ORV_CASE_PRINTS_ITS_NAME(TAlignCase)

class Aligning : public DesignerFixture, public testing::WithParamInterface<TAlignCase> {};

// Builds one button for each rectangle in Before, selects them in that order and runs a single
// AlignControls call with both directions, then compares the bounds one by one.
TEST_P(Aligning, GivesThePartsResults) {
  const TAlignCase& c = GetParam();
  std::vector<TButton*> buttons;
  for (size_t i = 0; i < c.Before.size(); ++i) {
    auto* button = Add<TButton>(("Aligned" + std::to_string(i)).c_str(), Form, 0, 0, 0, 0);
    button->SetBoundsRect(c.Before[i]);
    button->HandleNeeded();
    buttons.push_back(button);
    // SetControl replaces the selection, so it starts with the first button alone; AddControl then
    // extends it. Using SetControl throughout would leave just the last one selected.
    if (i == 0) Designer->SetControl(button);
    else Designer->AddControl(button);
  }
  Designer->AlignControls(c.Hor, c.Ver);
  for (size_t i = 0; i < buttons.size(); ++i)
    EXPECT_EQ(buttons[i]->BoundsRect(), c.After[i]) << "control " << i;
  EXPECT_EQ(Designer->Operations.back(), "Align");
}

// Sides go to the outermost edge of the group: lefts 30 and 10 become 10, rights 50 and 60 become
// 60. Centres use the middle of the group, (10 + 60) / 2 = 35. Equal spacing divides the distance
// of the outer lefts in whole pixels: (41 - 10) / 2 = 15 gives 10, 25 and 40, so even the last
// control moves by one. Window centring shifts the group as a whole: (400 - 50) / 2 = 175 across
// and (300 - 30) / 2 = 135 down.
const TAlignCase AlignCases[] = {
    {"LeftWithOneChangesNothing", amLeftTop, amNoChange, {Bounds(30, 40, 20, 10)},
     {Bounds(30, 40, 20, 10)}},
    {"LeftSides", amLeftTop, amNoChange, {Bounds(30, 40, 20, 10), Bounds(10, 80, 50, 10)},
     {Bounds(10, 40, 20, 10), Bounds(10, 80, 50, 10)}},
    {"RightSides", amRightBottom, amNoChange, {Bounds(30, 40, 20, 10), Bounds(10, 80, 50, 10)},
     {Bounds(40, 40, 20, 10), Bounds(10, 80, 50, 10)}},
    {"Centres", amCenters, amNoChange, {Bounds(30, 40, 20, 10), Bounds(10, 80, 50, 10)},
     {Bounds(25, 40, 20, 10), Bounds(10, 80, 50, 10)}},
    {"Tops", amNoChange, amLeftTop, {Bounds(30, 40, 20, 10), Bounds(10, 80, 50, 30)},
     {Bounds(30, 40, 20, 10), Bounds(10, 40, 50, 30)}},
    {"Bottoms", amNoChange, amRightBottom, {Bounds(30, 40, 20, 10), Bounds(10, 80, 50, 30)},
     {Bounds(30, 100, 20, 10), Bounds(10, 80, 50, 30)}},
    {"SpaceEquallyThree", amSpace, amNoChange,
     {Bounds(10, 100, 5, 5), Bounds(20, 100, 5, 5), Bounds(41, 100, 5, 5)},
     {Bounds(10, 100, 5, 5), Bounds(25, 100, 5, 5), Bounds(40, 100, 5, 5)}},
    {"SpaceWithOneChangesNothing", amSpace, amSpace, {Bounds(17, 23, 5, 5)},
     {Bounds(17, 23, 5, 5)}},
    // Form client width 400: the group 10..60 keeps its layout, centred: a = 10, b = 60.
    {"CentreInWindowWithOne", amWindowCenter, amNoChange, {Bounds(10, 40, 50, 10)},
     {Bounds(175, 40, 50, 10)}},
    {"CentreInWindowKeepsTheGroup", amWindowCenter, amWindowCenter,
     {Bounds(10, 40, 20, 10), Bounds(40, 60, 20, 10)},
     {Bounds(175, 135, 20, 10), Bounds(205, 155, 20, 10)}},
};
INSTANTIATE_TEST_SUITE_P(, Aligning, testing::ValuesIn(AlignCases),
                         test::CaseName());

using Commands = DesignerFixture;

// Button2 is locked by name and Button3 sits on Panel1, not on the form like Button1. The command
// takes both out of the selection itself, so the selection afterwards is part of the result.
TEST_F(Commands, AligningDropsLockedControlsAndOtherParents) {
  Designer->LockedControls()->Add(QStringLiteral("Button2"));
  Designer->SetControl(Button1);
  Designer->AddControl(Button2);
  Designer->AddControl(Button3);
  Designer->AlignControls(amNoChange, amRightBottom);
  EXPECT_EQ(Selection(), StrVec{"Button1"});
  EXPECT_EQ(Button2->Top(), 10);
}

TEST_F(Commands, SizingToSmallestLargestAndValue) {
  Button2->SetBounds(100, 10, 120, 40);
  Designer->SetControl(Button1);
  Designer->AddControl(Button2);
  // Each direction has its own mode: the smaller of the widths 75 and 120 is 75, and the larger of
  // the heights 25 and 40 is 40.
  Designer->SizeControls(smToSmallest, 0, smToLargest, 0);
  EXPECT_EQ(Button1->Width(), 75);
  EXPECT_EQ(Button2->Width(), 75);
  EXPECT_EQ(Button1->Height(), 40);
  // The number after a mode counts with smValue. Both buttons stay selected from the call before,
  // so Button2 gets width 33 and keeps its height of 40 under smNoChange.
  Designer->SizeControls(smValue, 33, smNoChange, 0);
  EXPECT_EQ(Button2->BoundsRect(), Bounds(100, 10, 33, 40));
  EXPECT_EQ(Designer->Operations.back(), "Size");
}

struct TGridCase {
  int Left, Expected;
};
// GoogleTest wants parameter names that are unique and alphanumeric, so a Left value may appear
// once in the list and may not be negative.
std::string CaseNameOf(const TGridCase& ACase) { return "Left" + std::to_string(ACase.Left); }
ORV_CASE_PRINTS_ITS_NAME(TGridCase)

class GridAlignment : public DesignerFixture, public testing::WithParamInterface<TGridCase> {};

// The same number is used for Left and Top, so one case covers both directions.
TEST_P(GridAlignment, RoundsToTheNearestStep) {
  Button1->SetLeft(GetParam().Left);
  Button1->SetTop(GetParam().Left);
  Designer->AlignToGrid(Button1);
  EXPECT_EQ(Button1->Left(), GetParam().Expected);
  EXPECT_EQ(Button1->Top(), GetParam().Expected);
}

// The step is 8 and a half step goes up: 11 is 3 past 8 and returns to 8, while 12 is 4 past it
// and goes on to 16. Likewise 3 gives 0 and 4 gives 8, and 16 is on the grid already.
INSTANTIATE_TEST_SUITE_P(, GridAlignment,
                         testing::Values(TGridCase{11, 8}, TGridCase{12, 16}, TGridCase{16, 16},
                                         TGridCase{3, 0}, TGridCase{4, 8}),
                         test::CaseName());

TEST_F(Commands, TheGridTileDotsEveryStep) {
  Designer->SetDesignerColor(clWhite);
  Designer->SetGridColor(clRed);
  Designer->SetGridStep(10);
  // The image is held by value, so the later change of step does not alter the pixels checked
  // here.
  const QImage tile = Designer->GridTile()->Image();
  EXPECT_EQ(tile.pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(tile.pixelColor(10, 20), QColor(255, 0, 0));
  EXPECT_EQ(tile.pixelColor(5, 5), QColor(255, 255, 255));
  // The tile is repeated over the form, so its width has to be a whole number of steps; otherwise
  // the distance between dots would change at each seam.
  EXPECT_EQ(tile.width() % 10, 0);
  // A step above the upper bound is not refused but cut down to 128.
  Designer->SetGridStep(1000);
  EXPECT_EQ(Designer->GridStep(), 128);
}

TEST_F(Commands, TheGridShowsOnTheForm) {
  Designer->SetDesignerColor(clWhite);
  Designer->SetGridColor(clBlack);
  Designer->SetDisplayGrid(true);
  const QImage picture = Form->GrabImage();
  // (240, 240) is a grid point on the bare form, (243, 243) is not.
  EXPECT_EQ(picture.pixelColor(240, 240), QColor(0, 0, 0));
  // 240 is 30 steps of 8, whereas 243 is 3 pixels further and falls between the dots in both
  // directions.
  EXPECT_EQ(picture.pixelColor(243, 243), QColor(255, 255, 255));
}

// Later entries in Controls lie further in front. The button moves forward among the form's
// controls, yet the timer's icon must still have the higher index.
TEST_F(Commands, BringingToFrontKeepsTheIconsOnTop) {
  Designer->SetControl(Button1);
  Designer->BringControlsToFront();
  TComponentContainer* icon = Designer->FindComponentContainer(Timer1);
  ASSERT_NE(icon, nullptr);
  int iconIndex = -1, buttonIndex = -1;
  for (int i = 0; i < Form->ControlCount(); ++i) {
    if (Form->Controls(i) == icon) iconIndex = i;
    if (Form->Controls(i) == Button1) buttonIndex = i;
  }
  EXPECT_GT(iconIndex, buttonIndex);
}

// From the last selected to the first: the first selected ends at the very back, its window
// below the others'; icons stay where they are.
TEST_F(Commands, SendingToBackPutsTheSelectionBehindTheOtherControls) {
  TComponentContainer* icon = Designer->FindComponentContainer(Timer1);
  ASSERT_NE(icon, nullptr);
  Designer->SetControl(Button2);
  Designer->AddControl(Panel1);
  // The timer's icon joins the selection on purpose: the command has to skip it although it is
  // selected, and must leave it selected.
  Designer->AddComponent(Timer1);
  auto indexOf = [&](TControl* AControl) {
    for (int i = 0; i < Form->ControlCount(); ++i)
      if (Form->Controls(i) == AControl) return i;
    return -1;
  };
  // Qt keeps a widget's child widgets in stacking order, back to front, so this index shows
  // whether the native windows follow the order in Controls.
  auto stackOf = [&](TWinControl* AControl) {
    return Form->Widget()->children().indexOf(AControl->Widget());
  };
  const int iconBefore = indexOf(icon);
  Designer->SendControlsToBack();
  EXPECT_LT(indexOf(Button2), indexOf(Panel1));
  EXPECT_LT(indexOf(Panel1), indexOf(Button1));
  EXPECT_LT(stackOf(Button2), stackOf(Panel1));
  EXPECT_LT(stackOf(Panel1), stackOf(Button1));
  EXPECT_EQ(indexOf(icon), iconBefore);
  EXPECT_EQ(Selection(), (StrVec{"Button2", "Panel1", "Timer1"}));
}

TEST_F(Commands, RemovingASelectedIconFreesItsComponent) {
  Designer->SetComponent(Timer1);
  EXPECT_EQ(Designer->Component(), Timer1);
  Designer->RemoveSelectedControls();
  // The timer is freed by now, so it is looked up by name and the Timer1 pointer is no longer
  // used.
  EXPECT_EQ(Form->FindComponent(QStringLiteral("Timer1")), nullptr);
  EXPECT_EQ(Designer->ControlCount(), 0);
}

// A hidden icon cannot stay selected, so switching the icons off empties the selection here and
// the container lookup gives null.
TEST_F(Commands, TurningIconsOffDropsTheSelectedOne) {
  Designer->SetComponent(Timer1);
  Designer->SetShowNonVisual(false);
  EXPECT_EQ(Designer->ControlCount(), 0);
  EXPECT_EQ(Designer->FindComponentContainer(Timer1), nullptr);
}

// ---- Dialogs -------------------------------------------------------------------------------

TEST_F(Commands, TheAlignmentDialogAppliesItsChoices) {
  Designer->SetControl(Button1);
  Designer->AddControl(Button2);
  // Both buttons start at Top 10, so Button2 is moved away first to give the dialog something to
  // align.
  Button2->SetTop(30);
  WhenShown<TfrmAlign>([](TfrmAlign* AForm) {
    EXPECT_EQ(AForm->Caption(), "Alignment");
    // The enum value serves directly as the item index, so the radio items must keep the order of
    // TAlignMode.
    AForm->rgrVertical->SetItemIndex(amLeftTop);
    AForm->btnOK->Click();
  });
  EXPECT_TRUE(Designer->AlignDialog());
  EXPECT_EQ(Button2->Top(), 10);
  // The timer fires once, so the second dialog needs its own call. Cancel makes AlignDialog return
  // false.
  WhenShown<TfrmAlign>([](TfrmAlign* AForm) { AForm->btnCancel->Click(); });
  EXPECT_FALSE(Designer->AlignDialog());
}

TEST_F(Commands, TheSizeDialogTakesDigitsOnly) {
  Designer->SetControl(Button1);
  WhenShown<TfrmSize>([](TfrmSize* AForm) {
    // The edit is enabled only by choosing its radio button, and this has to happen before
    // SetFocus because a disabled control cannot take the keyboard.
    EXPECT_FALSE(AForm->edtWidth->Enabled());
    AForm->rbtWidth->SetChecked(true);
    EXPECT_TRUE(AForm->edtWidth->Enabled());
    AForm->edtWidth->SetFocus();
    // The characters go through real key events, since the filter acts on typing: of "4x2." just
    // the 4 and the 2 arrive.
    for (char c : std::string("4x2.")) QTest::keyClick(AForm->edtWidth->Widget(), c);
    EXPECT_EQ(AForm->edtWidth->Text(), "42");
    AForm->btnOK->Click();
  });
  EXPECT_TRUE(Designer->SizeDialog());
  EXPECT_EQ(Button1->Width(), 42);
}

TEST_F(Commands, ASizeThatIsNoNumberSizesNothing) {
  Designer->SetControl(Button1);
  WhenShown<TfrmSize>([](TfrmSize* AForm) {
    AForm->rbtWidth->SetChecked(true);
    // Setting the text directly gets past the key filter. OK still closes the dialog with true,
    // but "4.5" is no whole number and the width stays at 75.
    AForm->edtWidth->SetText(QStringLiteral("4.5"));
    AForm->btnOK->Click();
  });
  EXPECT_TRUE(Designer->SizeDialog());
  EXPECT_EQ(Button1->Width(), 75);
}

TEST_F(Commands, TheTabOrderDialogListsWindowedSiblingsAndRenumbers) {
  Designer->SetControl(Button1);
  StrVec listed;
  WhenShown<TfrmTabOrder>([&listed](TfrmTabOrder* AForm) {
    TStrings* items = AForm->lsbControls->Items();
    // The texts are copied while the dialog is up, because its list is not available to the checks
    // after TabOrderDialog returns.
    for (int i = 0; i < items->Count(); ++i) listed.push_back(items->Strings(i).toStdString());
    EXPECT_EQ(AForm->lsbControls->ItemIndex(), 0);
    AForm->MoveSelected(-1);  // the first stays first
    // Button1 goes from index 0 to 1 and Button2 takes its place. OK then writes the list
    // positions back as tab orders, 0 for Button2 and 1 for Button1.
    AForm->MoveSelected(1);
    AForm->btnOK->Click();
  });
  EXPECT_TRUE(Designer->TabOrderDialog());
  // Graphic controls never appear.
  EXPECT_EQ(listed, (StrVec{"Button1: TButton", "Button2: TButton", "Panel1: TPanel"}));
  EXPECT_EQ(Button2->TabOrder(), 0);
  EXPECT_EQ(Button1->TabOrder(), 1);
  EXPECT_EQ(Designer->Operations.back(), "Tab Order");
}

// With a container selected the dialog lists that container's children and not its siblings. The
// panel's only child is a label, which has no window, so the list is empty.
TEST_F(Commands, TheTabOrderDialogOnAContainerWithoutWindowedChildrenDisablesOk) {
  auto* panel = Add<TPanel>("Panel2", Form, 250, 100, 100, 100);
  Add<TLabel>("Label2", panel, 5, 5, 40, 15);
  panel->HandleNeeded();
  Designer->SetControl(panel);
  // Both variables start with the opposite of what is expected, so the checks fail if the input
  // never runs.
  bool okEnabled = true;
  int count = -1;
  WhenShown<TfrmTabOrder>([&](TfrmTabOrder* AForm) {
    okEnabled = AForm->btnOK->Enabled();
    count = AForm->lsbControls->Items()->Count();
    AForm->btnCancel->Click();
  });
  EXPECT_FALSE(Designer->TabOrderDialog());
  EXPECT_FALSE(okEnabled);
  EXPECT_EQ(count, 0);
}

}  // namespace orv::test
