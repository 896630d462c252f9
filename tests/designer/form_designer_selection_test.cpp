// Selection rules, rubber band, keyboard moves and sizes, dragging with the grid.

#include "form_designer_fixture.h"
#include "tests/case_names.h"

#include "designer/design_overlay.h"
#include "platform/classes/strings.h"

#include <QApplication>

namespace orv::test {

using Selecting = DesignerFixture;
using StrVec = std::vector<std::string>;

// The selection keeps the order of the clicks: Button2 is appended after Button1, and taking
// Button1 out leaves Button2 as the first and only one.
TEST_F(Selecting, AClickSelectsAndShiftClickToggles) {
  Click(Button1, {5, 5});
  EXPECT_EQ(Selection(), StrVec{"Button1"});
  Click(Button2, {5, 5}, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), (StrVec{"Button1", "Button2"}));
  Click(Button1, {5, 5}, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), StrVec{"Button2"});
  // The only selected control stays selected: Shift-click never empties the selection.
  Click(Button2, {5, 5}, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), StrVec{"Button2"});
}

TEST_F(Selecting, AClickOnTheFormClearsAndOnAGraphicControlSelectsIt) {
  Click(Button1, {5, 5});
  Click(Form, {5, 5});
  EXPECT_EQ(Designer->ControlCount(), 0);
  // A graphic control has no window of its own, so the click goes to the form. The point (15, 255)
  // lies 5 pixels inside Label1, which starts at (10, 250).
  Click(Form, {15, 255});
  EXPECT_EQ(Selection(), StrVec{"Label1"});
}

TEST_F(Selecting, OneSelectionShowsGrabHandlesSeveralShowCornerMarks) {
  Click(Button1, {5, 5});
  TGrabHandles* handles = Designer->GrabHandles();
  ASSERT_NE(handles, nullptr);
  EXPECT_TRUE(handles->Visible());
  TGrabHandle* corner = handles->Item(gpRightBottom);
  EXPECT_TRUE(corner->Visible());
  // gmMiddle: the handle's centre on the corner (85, 35) with GrabSize 5.
  EXPECT_EQ(corner->BoundsRect(), Bounds(85 - 2 - 1, 35 - 2 - 1, 5, 5));
  Click(Button2, {5, 5}, Qt::ShiftModifier);
  EXPECT_FALSE(handles->Item(gpRightBottom)->Visible());
  // With several controls selected the handles give way to marks drawn by the overlay, one entry
  // for each of the two controls.
  EXPECT_EQ(Designer->Overlay()->Marks().size(), 2u);
}

// Entering an unlocked handle lets its sizing cursor show, leaving it gives the arrow back; a
// locked handle leaves the screen's cursor alone.
TEST_F(Selecting, AnUnlockedHandleSwitchesTheScreenCursor) {
  Designer->SetControl(Button1);
  TGrabHandle* corner = Designer->GrabHandles()->Item(gpRightBottom);
  // The hourglass is neither of the cursors the handle sets, so each change, and later the lack of
  // one, can be seen.
  Screen->SetCursor(crHourGlass);
  corner->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  corner->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(Screen->Cursor(), crArrow);
  corner->SetLocked(true);
  Screen->SetCursor(crHourGlass);
  corner->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  // The screen's cursor is shared by the whole application and must not leak into later tests.
  Screen->SetCursor(crDefault);
}

TEST_F(Selecting, LockedControlsSelectWithoutDragging) {
  Designer->LockedControls()->Add(QStringLiteral("Button1"));
  // A drag of 40 right and 20 down would move an unlocked button; here the press still selects,
  // and the bounds stay.
  Drag(Button1, {5, 5}, {45, 25});
  EXPECT_EQ(Designer->Control(), Button1);
  EXPECT_EQ(Button1->BoundsRect(), Bounds(10, 10, 75, 25));
  EXPECT_TRUE(Designer->GrabHandles()->Item(gpLeftTop)->IsLocked());
}

// A locked control may be selected together with others, but a drag cannot take it along. Starting
// the drag removes Button2 from the selection, and only Button1 stays selected.
TEST_F(Selecting, DraggingASelectionWithALockedControlDropsItFirst) {
  Designer->LockedControls()->Add(QStringLiteral("Button2"));
  Click(Button1, {5, 5});
  Designer->AddControl(Button2);
  Drag(Button1, {5, 5}, {25, 45});
  EXPECT_EQ(Selection(), StrVec{"Button1"});
  EXPECT_EQ(Button2->BoundsRect(), Bounds(100, 10, 75, 25));
}

// Entry goes into the LockedControls list, Children and Inverse set how the list is read, and the
// four flags are the expected answers for two controls on Panel1, the panel itself and a button
// outside it.
struct TListCase {
  const char* Name;
  const char* Entry;
  TChildrenMode Children;
  bool Inverse;
  bool Button3Locked, Edit1Locked, Panel1Locked, Button1Locked;
};
ORV_CASE_PRINTS_ITS_NAME(TListCase)

class LockedLists : public DesignerFixture, public testing::WithParamInterface<TListCase> {};

TEST_P(LockedLists, DecideWhichControlsAreLocked) {
  const TListCase& c = GetParam();
  Designer->LockedControls()->Add(QString::fromLatin1(c.Entry));
  Designer->SetLockChildren(c.Children);
  Designer->SetLockedInverse(c.Inverse);
  EXPECT_EQ(Designer->IsLocked(Button3), c.Button3Locked);
  EXPECT_EQ(Designer->IsLocked(Edit1), c.Edit1Locked);
  EXPECT_EQ(Designer->IsLocked(Panel1), c.Panel1Locked);
  EXPECT_EQ(Designer->IsLocked(Button1), c.Button1Locked);
  // The form is locked in every case, whatever the list says and even when it is inverted.
  EXPECT_TRUE(Designer->IsLocked(Form));
}

// Button3 and Edit1 lie directly on Panel1, so cmNormal and cmRecurse give the same answers here.
// In the inverted case the panel and its children are the ones left free, and Button1, which the
// entry does not cover, becomes locked.
const TListCase ListCases[] = {
    {"ByNameAlone", "Button3", cmNone, false, true, false, false, false},
    {"AnyLetterCase", "button3", cmNone, false, true, false, false, false},
    {"OwnerQualified", "Form1.Button3", cmNone, false, true, false, false, false},
    {"PanelAlone", "Panel1", cmNone, false, false, false, true, false},
    {"PanelAndItsChildren", "Panel1", cmNormal, false, true, true, true, false},
    {"PanelAtAnyDepth", "Panel1", cmRecurse, false, true, true, true, false},
    {"EveryOtherControl", "Panel1", cmRecurse, true, false, false, false, true},
};
INSTANTIATE_TEST_SUITE_P(, LockedLists, testing::ValuesIn(ListCases),
                         test::CaseName());

TEST_F(Selecting, ProtectedControlsWorkAsAtRunTime) {
  Designer->ProtectedControls()->Add(QStringLiteral("Edit1"));
  EXPECT_TRUE(Designer->IsProtected(Edit1));
  Click(Button1, {5, 5});
  Click(Edit1, {5, 5});
  // pmUnselect: the selection clears and the click reaches the edit.
  EXPECT_EQ(Designer->ControlCount(), 0);
  // Protection holds for a selection made from code as well as for one made with the mouse.
  Designer->SetControl(Edit1);
  EXPECT_EQ(Designer->ControlCount(), 0);
}

// Button3 lies on Panel1, so the panel is the parent that receives the click and becomes selected.
TEST_F(Selecting, TransparentControlsPassClicksToTheirParent) {
  Designer->TransparentControls()->Add(QStringLiteral("Button3"));
  Click(Button3, {5, 5});
  EXPECT_EQ(Selection(), StrVec{"Panel1"});
}

// Setting a design control limits the work to what lies on it: Button1 is on the form beside
// Panel1, Button3 is on the panel.
TEST_F(Selecting, ControlsOutsideTheDesignControlAreProtected) {
  Designer->SetDesignControl(Panel1);
  EXPECT_TRUE(Designer->IsProtected(Button1));
  EXPECT_FALSE(Designer->IsProtected(Button3));
}

TEST_F(Selecting, RubberBandSelectsTheChildrenItMeets) {
  // From the empty form corner over Button1 and Button2.
  Drag(Form, {5, 5}, {120, 20});
  EXPECT_EQ(Selection(), (StrVec{"Button2", "Button1"}));
  EXPECT_EQ(Designer->Control(), Button2);
}

TEST_F(Selecting, AnEmptyRubberBandSelectsNothing) {
  Click(Button1, {5, 5});
  // Press and release at one point with no control under it, so the band has no extent and the
  // earlier selection is cleared.
  Click(Form, {300, 100});
  EXPECT_EQ(Designer->ControlCount(), 0);
}

TEST_F(Selecting, ARubberBandOnAPanelSelectsOnlyItsDirectChildren) {
  // Ctrl makes the press start a band instead of dragging the panel. The band runs from upper
  // right to lower left, so its corners have to be put in order before it is compared with the
  // children: it covers x 5 to 150 and y 5 to 140.
  Drag(Panel1, {150, 5}, {5, 140}, Qt::ControlModifier);
  EXPECT_EQ(Selection(), (StrVec{"Edit1", "Button3"}));
}

TEST_F(Selecting, CtrlPressOnAControlStartsARubberBand) {
  MousePress(Button1, {5, 5}, Qt::ControlModifier);
  EXPECT_EQ(Designer->MouseAction(), maSelecting);
  MouseRelease(Button1, {5, 5}, Qt::ControlModifier);
  EXPECT_EQ(Designer->MouseAction(), maNone);
}

TEST_F(Selecting, SelectAllTakesEveryDesignableControl) {
  Designer->SelectAll();
  // Six controls, the nested Button3 and Edit1 among them, and the icon make 7. The selection
  // event comes once for the whole step, not once for each control.
  EXPECT_EQ(Designer->ControlCount(), 7);  // with Timer1's icon
  EXPECT_EQ(Log->Count("selection"), 1);
}

TEST_F(Selecting, IndexesOutsideTheSelectionRaise) {
  try {
    // Nothing is selected, so even index 0 is outside the range.
    Designer->GetControlByIndex(0);
    FAIL() << "no error";
  } catch (const EFormDesigner& e) {
    EXPECT_EQ(e.Message(), "Index of Controls array is out or range.");
  }
}

// ---- Dragging ------------------------------------------------------------------------------

struct TDragCase {
  const char* Name;
  bool SnapToGrid;
  // Points in Button1's own coordinates; only their difference matters for the result, while
  // Expected is in the form's coordinates.
  QPoint From, To;
  Qt::KeyboardModifiers Mods;
  TRect Expected;
};
ORV_CASE_PRINTS_ITS_NAME(TDragCase)

class Dragging : public DesignerFixture, public testing::WithParamInterface<TDragCase> {};

TEST_P(Dragging, MovesTheControl) {
  const TDragCase& c = GetParam();
  Designer->SetSnapToGrid(c.SnapToGrid);
  // Axis dragging is on although no case holds Ctrl: without the key a drag must still follow both
  // axes.
  Designer->SetEnableAxisDrag(true);
  Click(Button1, {5, 5});
  Drag(Button1, c.From, c.To, c.Mods);
  EXPECT_EQ(Button1->BoundsRect(), c.Expected);
  EXPECT_EQ(Designer->Operations.back(), "Move/Resize");
}

// Button1 starts at (10, 10). The free drag adds 18 - 5 = 13 and 27 - 5 = 22, giving (23, 32).
// With the grid the added distances are 16 and 24, giving (26, 34), which itself need not lie on
// the grid.
const TDragCase DragCases[] = {
    {"Freely", false, {5, 5}, {18, 27}, {}, Bounds(23, 32, 75, 25)},
    // The delta is snapped, not the position: 13 -> 16, 22 -> 24 with step 8.
    {"ByTheGrid", true, {5, 5}, {18, 27}, {}, Bounds(26, 34, 75, 25)},
    // A half step goes to the even multiple: 12 / 8 = 1.5 -> 2, 4 / 8 = 0.5 -> 0.
    {"HalfStepsToEven", true, {5, 5}, {17, 9}, {}, Bounds(26, 10, 75, 25)},
};
INSTANTIATE_TEST_SUITE_P(, Dragging, testing::ValuesIn(DragCases),
                         test::CaseName());

TEST_F(Selecting, CtrlWhileDraggingKeepsTheLongerAxis) {
  Designer->SetEnableAxisDrag(true);
  Click(Button1, {5, 5});
  // Ctrl at the press would start a rubber band: it goes down once the drag runs.
  MousePress(Button1, {5, 5});
  MouseMove(Button1, {6, 6});
  // The distance from the press is 25 across and 7 down. The longer axis wins, so Left becomes 35
  // and Top stays 10.
  MouseMove(Button1, {30, 12}, Qt::ControlModifier);
  MouseRelease(Button1, {30, 12}, Qt::ControlModifier);
  EXPECT_EQ(Button1->BoundsRect(), Bounds(35, 10, 75, 25));
}

TEST_F(Selecting, DraggingSeveralMovesThemTogether) {
  Click(Button1, {5, 5});
  Click(Button2, {5, 5}, Qt::ShiftModifier);
  // The drag is made on Button2, yet its distance of 10 and 20 applies to both, so the gap between
  // them is kept.
  Drag(Button2, {5, 5}, {15, 25});
  EXPECT_EQ(Button1->BoundsRect(), Bounds(20, 30, 75, 25));
  EXPECT_EQ(Button2->BoundsRect(), Bounds(110, 30, 75, 25));
}

TEST_F(Selecting, TheDragFeedbackGoesThroughTheOverlay) {
  Click(Button1, {5, 5});
  MousePress(Button1, {5, 5});
  MouseMove(Button1, {6, 6});
  // 20 right and 10 down from the press, so the overlay holds one rectangle at (30, 20) with the
  // button's size. The release has to remove it.
  MouseMove(Button1, {25, 15});
  ASSERT_EQ(Designer->Overlay()->Items().size(), 1u);
  EXPECT_EQ(Designer->Overlay()->Items()[0].Rect, Bounds(30, 20, 75, 25));
  MouseRelease(Button1, {25, 15});
  EXPECT_TRUE(Designer->Overlay()->Items().empty());
}

struct TResizeCase {
  const char* Name;
  TGrabPosition Handle;
  QPoint Delta;
  Qt::KeyboardModifiers Mods;
  TRect Expected;
};
ORV_CASE_PRINTS_ITS_NAME(TResizeCase)

class Resizing : public DesignerFixture, public testing::WithParamInterface<TResizeCase> {};

TEST_P(Resizing, ByAGrabHandle) {
  const TResizeCase& c = GetParam();
  Click(Button1, {5, 5});
  TGrabHandle* handle = Designer->GrabHandles()->Item(c.Handle);
  // The press lies in the middle of the 5 pixel handle. Adding Delta to that same point makes the
  // pull exactly Delta.
  Drag(handle, {2, 2}, QPoint(2, 2) + c.Delta, c.Mods);
  EXPECT_EQ(Button1->BoundsRect(), c.Expected);
}

// Left and top handles move the origin and keep the opposite corner: with (-5, -4) the origin goes
// to (5, 6), the size to 80 x 29, and the corner stays at (85, 35). The middle handle ignores the
// 30 across and adds only 15 to the height. In the Shift case the width is 75 * 1.4 = 105.
const TResizeCase ResizeCases[] = {
    {"RightBottom", gpRightBottom, {20, 10}, {}, Bounds(10, 10, 95, 35)},
    {"LeftTop", gpLeftTop, {-5, -4}, {}, Bounds(5, 6, 80, 29)},
    {"MiddleBottomOnlyHeight", gpMiddleBottom, {30, 15}, {}, Bounds(10, 10, 75, 40)},
    // Shift keeps the proportions, taking the smaller relative change: 75 x 25 grows by
    // 150 / 75 = 2 in width and 35 / 25 = 1.4 in height: the width follows the height.
    {"ShiftKeepsProportions", gpRightBottom, {75, 10}, Qt::ShiftModifier,
     Bounds(10, 10, 105, 35)},
};
INSTANTIATE_TEST_SUITE_P(, Resizing, testing::ValuesIn(ResizeCases),
                         test::CaseName());

// With a height of 0 there is no proportion to keep, and working out the relative change would
// divide by zero. Shift is then ignored: 75 + 20 = 95 wide and 0 + 10 = 10 high.
TEST_F(Selecting, ProportionalResizeOfAControlWithoutHeightResizesFreely) {
  Button1->SetHeight(0);
  Click(Form, {5, 5});
  // A control without height cannot be hit with the mouse, so it is selected from code.
  Designer->SetControl(Button1);
  TGrabHandle* handle = Designer->GrabHandles()->Item(gpRightBottom);
  Drag(handle, {2, 2}, {22, 12}, Qt::ShiftModifier);
  EXPECT_EQ(Button1->BoundsRect(), Bounds(10, 10, 95, 10));
}

// ---- Keyboard ------------------------------------------------------------------------------

struct TKeyCase {
  const char* Name;
  bool SnapToGridKey;
  int Key;
  Qt::KeyboardModifiers Mods;
  TRect Expected;
};
ORV_CASE_PRINTS_ITS_NAME(TKeyCase)

class Keys : public DesignerFixture, public testing::WithParamInterface<TKeyCase> {};

TEST_P(Keys, MoveAndSizeTheSelection) {
  const TKeyCase& c = GetParam();
  Designer->SetSnapToGridKey(c.SnapToGridKey);
  Click(Button1, {5, 5});
  // Drops what was recorded before the key, so that the list holds the key's single entry. Sizing
  // by key is reported as "Move" too.
  Designer->Operations.clear();
  Key(Form, c.Key, c.Mods);
  EXPECT_EQ(Button1->BoundsRect(), c.Expected);
  EXPECT_EQ(Designer->Operations, StrVec{"Move"});
  EXPECT_TRUE(Designer->Modified());
}

// Ctrl moves and Shift alone sizes, by one pixel. Ctrl with Shift, or Ctrl with SnapToGridKey on,
// moves by the grid step of 8: 10 + 8 = 18 to the right, 10 - 8 = 2 to the left.
const TKeyCase KeyCases[] = {
    {"CtrlRightMovesAPixel", false, Qt::Key_Right, Qt::ControlModifier, Bounds(11, 10, 75, 25)},
    {"CtrlDownMovesAPixel", false, Qt::Key_Down, Qt::ControlModifier, Bounds(10, 11, 75, 25)},
    {"CtrlShiftRightMovesAStep", false, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier,
     Bounds(18, 10, 75, 25)},
    {"SnapToGridKeyMakesCtrlAStep", true, Qt::Key_Left, Qt::ControlModifier,
     Bounds(2, 10, 75, 25)},
    {"ShiftRightWidens", false, Qt::Key_Right, Qt::ShiftModifier, Bounds(10, 10, 76, 25)},
    {"ShiftUpLowers", false, Qt::Key_Up, Qt::ShiftModifier, Bounds(10, 10, 75, 24)},
    // Never left of or above the parent's client area.
    {"StopsAtTheLeftEdge", false, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier,
     Bounds(2, 10, 75, 25)},
};
INSTANTIATE_TEST_SUITE_P(, Keys, testing::ValuesIn(KeyCases),
                         test::CaseName());

TEST_F(Selecting, AKeyboardMoveStopsInsideTheParent) {
  Click(Button3, {5, 5});
  // Thirty steps of 8 are 240 pixels, more than the panel's width of 200, so only the limit can
  // stop the button. The same count upwards far exceeds its starting Top of 10.
  for (int i = 0; i < 30; ++i) Key(Form, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
  // Right edge stops half a grab size inside Panel1's client width.
  EXPECT_LE(Button3->Left() + Button3->Width(), Panel1->ClientWidth() - 5 / 2);
  for (int i = 0; i < 30; ++i) Key(Form, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Button3->Top(), 0);
}

TEST_F(Selecting, ArrowsAloneWalkTheControlsInCreationOrder) {
  Click(Button1, {5, 5});
  Key(Form, Qt::Key_Right);
  EXPECT_EQ(Designer->Control(), Button2);
  Key(Form, Qt::Key_Left);
  EXPECT_EQ(Designer->Control(), Button1);
}

TEST_F(Selecting, TabWalksAndEscapeLeavesToTheParent) {
  // The form's first child control (graphic controls come first), then creation order.
  Key(Form, Qt::Key_Tab);
  EXPECT_EQ(Designer->Control(), Label1);
  Key(Form, Qt::Key_Tab);
  EXPECT_EQ(Designer->Control(), Panel1);
  Key(Form, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(Designer->Control(), Label1);
  // Escape goes up one level at a time: from Button3 to Panel1, and from there to no selection,
  // because the form itself is not selected.
  Designer->SetControl(Button3);
  Key(Form, Qt::Key_Escape);
  EXPECT_EQ(Designer->Control(), Panel1);
  Key(Form, Qt::Key_Escape);
  EXPECT_EQ(Designer->ControlCount(), 0);
}

TEST_F(Selecting, TabOnAnEmptyFormSelectsNothing) {
  Designer->SetActive(false);
  for (TControl* c : {static_cast<TControl*>(Button1), static_cast<TControl*>(Button2),
                      static_cast<TControl*>(Label1), static_cast<TControl*>(Panel1)})
    c->Free();
  Designer->SetActive(true);
  // Timer1 is still on the form, and its icon would otherwise be something for Tab to select.
  Designer->SetShowNonVisual(false);
  Key(Form, Qt::Key_Tab);
  EXPECT_EQ(Designer->ControlCount(), 0);
}

TEST_F(Selecting, DeleteRemovesTheSelection) {
  Click(Button1, {5, 5});
  // The point (150, 100) is bare panel, clear of Button3 and Edit1, so Panel1 itself joins the
  // selection. Button3 is never selected and disappears because it lies on the deleted panel.
  Click(Panel1, {150, 100}, Qt::ShiftModifier);
  Key(Form, Qt::Key_Delete);
  EXPECT_EQ(Form->FindComponent(QStringLiteral("Button1")), nullptr);
  EXPECT_EQ(Form->FindComponent(QStringLiteral("Button3")), nullptr);
  EXPECT_EQ(Designer->ControlCount(), 0);
}

TEST_F(Selecting, OtherKeysReachOnKeyDown) {
  struct TKeys : TObject {
    std::vector<int> Keys;
    void KeyDown(TObject*, uint16_t& Key, TShiftState) {
      Keys.push_back(Key);
      // A key set to 0 counts as handled in a key-down event. The handler receives virtual key
      // codes, so Qt's F5 arrives as VK_F5.
      Key = 0;
    }
  } keys;
  Designer->OnKeyDown = Bind<&TKeys::KeyDown>(&keys);
  Click(Button1, {5, 5});
  Key(Form, Qt::Key_F5);
  EXPECT_EQ(keys.Keys, std::vector<int>{VK_F5});
}

}  // namespace orv::test
