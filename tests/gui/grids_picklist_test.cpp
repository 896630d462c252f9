// The grid's list editor: a pick list dropped down under the cell by keys and by the button,
// taken with Enter or a click and dropped with Escape or by leaving; the ellipsis button firing
// the grid's event; a plain cell without a button.

#include "tests/gui/control_fixtures.h"

#include "platform/gui/grids.h"
#include "platform/gui/stdctrls_lists.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Column 1 picks a machining step, column 2 has an ellipsis button, the others are plain.
struct TPickLog : TObject {
  // Counts how often the grid asks for items, which lets the tests tell a list that was kept from
  // one that was loaded again.
  int Loads = 0;
  int ButtonClicks = 0;
  void Style(TObject*, int ACol, int, TEditStyle& EditStyle) {
    if (ACol == 1) EditStyle = esPickList;
    if (ACol == 2) EditStyle = esEllipsis;
  }
  // Appends without clearing, so the counts of 3 and 4 expected below hold only if the list
  // arrives empty. Row 2 gets a fourth item to show that lists belong to a cell and not to the
  // column.
  void Items(int, int ARow, TStrings* Items) {
    ++Loads;
    Items->Add(QStringLiteral("Drill"));
    Items->Add(QStringLiteral("Mill"));
    Items->Add(QStringLiteral("Turn"));
    if (ARow == 2) Items->Add(QStringLiteral("Tap"));
  }
  void Button(TObject*) { ++ButtonClicks; }
};

class PickLists : public FormFixture {
protected:
  PickLists() : FormFixture(400, 300) {}
  void SetUp() override {
    FormFixture::SetUp();
    RegisterGridControls();
    Grid = Add<TStringGrid>("Grid", 10, 10, 330, 130);
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    Grid->SetColWidths(1, 100);
    // "Mill" is the second item, so a list opened on this cell should start at index 1.
    Grid->SetCells(1, 1, QStringLiteral("Mill"));
    Grid->OnGetEditStyle = Bind<&TPickLog::Style>(&Log);
    Grid->OnGetPickListItems = Bind<&TPickLog::Items>(&Log);
    Grid->OnEditButtonClick = Bind<&TPickLog::Button>(&Log);
    Show();
    Grid->SetFocus();
  }
  // Opens the editor on a cell (F2) and gives it back.
  TInplaceEditList* Edit(int ACol, int ARow) {
    Grid->SetCol(ACol);
    Grid->SetRow(ARow);
    QTest::keyClick(Grid->Widget(), Qt::Key_F2);
    // Null if the grid's editor is of another type. The checks below are EXPECT because ASSERT can
    // only be used in functions returning void, so after a failure the caller still goes on with
    // the pointer.
    auto* editor = Is<TInplaceEditList>(Grid->InplaceEditor());
    EXPECT_NE(editor, nullptr);
    EXPECT_TRUE(Grid->EditorMode());
    return editor;
  }
  // Sends the key to the editor's widget and not to the grid's, so the editor must already be
  // open.
  void Key(TInplaceEditList* Editor, Qt::Key AKey, Qt::KeyboardModifiers Modifiers = {}) {
    QTest::keyClick(Editor->Widget(), AKey, Modifiers);
  }
  // Searches the editor's child controls and returns null if none is a button, which a plain cell
  // may give.
  TControl* EditButton(TInplaceEditList* Editor) {
    for (int i = 0; i < Editor->ControlCount(); ++i)
      if (Is<TInplaceEditButton>(Editor->Controls(i))) return Editor->Controls(i);
    return nullptr;
  }
  void Click(TWinControl* Control, TPoint At) {
    QTest::mouseClick(Control->Widget(), Qt::LeftButton, {}, QPoint(At.X, At.Y));
  }

  TStringGrid* Grid = nullptr;
  TPickLog Log;
};

TEST_F(PickLists, AltDownOpensTheListUnderTheCellAndEnterTakesTheItem) {
  TInplaceEditList* editor = Edit(1, 1);
  EXPECT_EQ(editor->EditStyle(), esPickList);
  EXPECT_FALSE(editor->ListVisible());
  Key(editor, Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(editor->ListVisible());
  TCustomListBox* list = editor->PickList();
  EXPECT_EQ(editor->ActiveList(), list);
  EXPECT_TRUE(list->Visible());
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(list->ItemIndex(), 1) << "the editor's text is current";
  EXPECT_TRUE(editor->PickListLoaded());
  // Under the cell, as wide as the cell, on the form.
  const TPoint cell = Grid->ClientToParent(Point(0, 0), Form);
  // The list is a child of the form, so its position is in form coordinates and the grid's origin
  // has to be added to the cell's rectangle.
  const TRect r = Grid->CellRect(1, 1);
  EXPECT_EQ(list->Parent(), Form);
  EXPECT_EQ(list->Left(), cell.X + r.Left);
  EXPECT_EQ(list->Top(), cell.Y + r.Bottom);
  EXPECT_EQ(list->Width(), r.Width());

  // Moves from "Mill" at index 1 to "Turn" at index 2, the item that Enter then takes.
  Key(editor, Qt::Key_Down);
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_TRUE(Grid->EditorMode()) << "keys move in the list, not in the grid";
  Key(editor, Qt::Key_Return);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(editor->Text(), QStringLiteral("Turn"));
  // The choice reaches the cell at once, although the editor is still open.
  EXPECT_EQ(Grid->Cells(1, 1), QStringLiteral("Turn"));
  EXPECT_TRUE(Grid->EditorMode()) << "the editor stays after a choice";
  // Opening again keeps the list loaded for this cell.
  Key(editor, Qt::Key_F4);
  EXPECT_TRUE(editor->ListVisible());
  // Still one load after two openings: taking an item does not discard the list.
  EXPECT_EQ(Log.Loads, 1);
}

TEST_F(PickLists, EscapeAndLeavingCloseTheListWithoutAChange) {
  TInplaceEditList* editor = Edit(1, 1);
  Key(editor, Qt::Key_Down, Qt::AltModifier);
  // Moves to "Drill", so that Escape has a different item to discard and an unchanged cell means
  // something.
  Key(editor, Qt::Key_Up);
  EXPECT_EQ(editor->PickList()->ItemIndex(), 0);
  Key(editor, Qt::Key_Escape);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(Grid->Cells(1, 1), QStringLiteral("Mill"));
  EXPECT_TRUE(Grid->EditorMode()) << "Escape closes the list only";

  Key(editor, Qt::Key_Down, Qt::AltModifier);
  // Without an open list here, the check after the focus change would pass for the wrong reason.
  ASSERT_TRUE(editor->ListVisible());
  auto* other = Add<TEdit>("Other", 10, 200, 100, 24);
  other->SetFocus();
  // Lets pending events run before the list is checked, in case closing follows the focus change
  // through the queue.
  QApplication::processEvents();
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(Grid->Cells(1, 1), QStringLiteral("Mill"));
}

TEST_F(PickLists, TheButtonOpensTheListAndAClickOnAnItemTakesIt) {
  TInplaceEditList* editor = Edit(1, 2);
  TControl* button = EditButton(editor);
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->Visible());
  EXPECT_EQ(button->Width(), editor->ButtonWidth());
  // The button stands flush with the right edge of the editor.
  EXPECT_EQ(button->Left() + button->Width(), editor->ClientWidth());
  // The cast is unchecked; it holds because EditButton returns nothing but a TInplaceEditButton or
  // null, and null was ruled out above.
  auto* buttonControl = static_cast<TWinControl*>(button);
  Click(buttonControl, Point(8, 8));
  ASSERT_TRUE(editor->ListVisible());
  TCustomListBox* list = editor->PickList();
  EXPECT_EQ(list->Count(), 4) << "row 2 has its own list";
  // Four rows of items and 4 pixels more: the height follows the number of items.
  EXPECT_EQ(list->Height(), 4 * list->ItemHeight() + 4);
  const TRect item = list->ItemRect(3);
  QTest::mouseClick(list->Widget()->focusProxy() ? list->Widget()->focusProxy() : list->Widget(),
                    Qt::LeftButton, {}, QPoint(item.Left + 5, item.Top + 3));
  // The first click may have gone to a widget that does not handle it. Only if the list is still
  // open is the click repeated on the viewport; a second click after a successful one would find a
  // closed list.
  if (editor->ListVisible()) {
    // The list widget takes mouse input in its viewport.
    QWidget* viewport = list->Widget()->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
    ASSERT_NE(viewport, nullptr);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(item.Left + 5, item.Top + 3));
  }
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(Grid->Cells(1, 2), QStringLiteral("Tap"));
  // A second click on the button closes an open list.
  Click(buttonControl, Point(8, 8));
  // Taking "Tap" closed the list, so this click opens it and the next one has to close it without
  // dropping it again.
  EXPECT_TRUE(editor->ListVisible());
  Click(buttonControl, Point(8, 8));
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_FALSE(editor->Pressed());
}

TEST_F(PickLists, TheOpenListAndTheButtonShowOnTheForm) {
  TInplaceEditList* editor = Edit(1, 1);
  const TPoint origin = Grid->ClientToParent(Point(0, 0), Form);
  TControl* button = EditButton(editor);
  ASSERT_NE(button, nullptr);
  const TPoint buttonAt = button->ClientToParent(Point(0, 0), Form);
  QImage image = Snapshot(Form);
  // Captures image by reference, so it counts in whatever snapshot the variable holds at the time
  // of the call.
  auto count = [&](const TRect& R, TColor Color) {
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x)
        if (PixelColor(image, x, y) == int32_t(ColorToRGB(Color))) ++n;
    return n;
  };
  const TRect buttonRect = Bounds(buttonAt.X, buttonAt.Y, button->Width(), button->Height());
  // The limits are loose on purpose of the check: enough face pixels for a button and a few
  // text-coloured ones for the arrow, without fixing its exact shape.
  EXPECT_GT(count(buttonRect, clBtnFace), 50);
  EXPECT_GT(count(buttonRect, clBtnText), 5) << "the arrow";
  // The open list shows under the cell with its current item marked.
  Key(editor, Qt::Key_Down, Qt::AltModifier);
  TCustomListBox* list = editor->PickList();
  ASSERT_EQ(list->ItemIndex(), 1);
  // Taken again after the list dropped down; colorAt would otherwise read the picture from before
  // it opened.
  image = Snapshot(Form);
  const TPoint listAt = list->ClientToParent(Point(0, 0), Form);
  auto colorAt = [&](int Item) {
    const TRect r = list->ItemRect(Item);
    // Samples 4 pixels in from the item's right edge at half its height, away from the start of
    // the text, so that the background decides the colour.
    return PixelColor(image, listAt.X + r.Right - 4, listAt.Y + (r.Top + r.Bottom) / 2);
  };
  EXPECT_EQ(colorAt(0), int32_t(ColorToRGB(clWindow)));
  EXPECT_NE(colorAt(1), int32_t(ColorToRGB(clWindow))) << "the current item";
  EXPECT_EQ(colorAt(2), int32_t(ColorToRGB(clWindow)));
  const TRect cell = Grid->CellRect(1, 1);
  EXPECT_EQ(listAt.Y, origin.Y + cell.Bottom);
}

TEST_F(PickLists, TheEllipsisButtonAndCtrlEnterFireTheGridsEvent) {
  TInplaceEditList* editor = Edit(2, 1);
  EXPECT_EQ(editor->EditStyle(), esEllipsis);
  TControl* button = EditButton(editor);
  ASSERT_NE(button, nullptr);
  Click(static_cast<TWinControl*>(button), Point(8, 8));
  EXPECT_EQ(Log.ButtonClicks, 1);
  EXPECT_FALSE(editor->ListVisible());
  // Ctrl+Enter does the same as the button and brings the count from 1 to 2.
  Key(editor, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(Log.ButtonClicks, 2);
  Key(editor, Qt::Key_Down, Qt::AltModifier);
  EXPECT_FALSE(editor->ListVisible()) << "no list to drop down";
  // An ellipsis cell must not even ask for pick list items.
  EXPECT_EQ(Log.Loads, 0);
}

TEST_F(PickLists, APlainCellHasNoButtonAndARestoredEditorShowsTheCellAgain) {
  TInplaceEditList* editor = Edit(3, 1);
  EXPECT_EQ(editor->EditStyle(), esSimple);
  TControl* button = EditButton(editor);
  // Either outcome is accepted: an editor without a button, or one that keeps it hidden.
  EXPECT_TRUE(!button || !button->Visible());
  Key(editor, Qt::Key_F4);
  EXPECT_FALSE(editor->ListVisible());
  // Back on the pick-list cell, typed text is restored and the list reloads.
  Key(editor, Qt::Key_Escape);
  editor = Edit(1, 1);
  Key(editor, Qt::Key_F4);
  Key(editor, Qt::Key_Escape);
  // This one load belongs to cell (1, 1); F4 on the plain cell asked for nothing.
  EXPECT_EQ(Log.Loads, 1);
  QTest::keyClicks(editor->Widget(), QStringLiteral("xyz"));
  // Puts the cell's text back in place of what was typed and marks the list as not loaded, so the
  // next F4 raises Loads to 2. Reopening after a choice, by contrast, keeps the list.
  editor->RestoreContents();
  EXPECT_EQ(editor->Text(), QStringLiteral("Mill"));
  EXPECT_FALSE(editor->PickListLoaded());
  Key(editor, Qt::Key_F4);
  EXPECT_EQ(Log.Loads, 2);
  Key(editor, Qt::Key_Escape);
}

TEST_F(PickLists, AnotherActiveListDropsDownInsteadOfThePickList) {
  TInplaceEditList* editor = Edit(1, 1);
  auto* own = new TListBox(Form);
  own->Items()->Add(QStringLiteral("Other"));
  // Hidden first, so that its being visible after DropDown is the editor's doing.
  own->SetVisible(false);
  editor->SetActiveList(own);
  editor->DropDown();
  EXPECT_TRUE(own->Visible());
  EXPECT_TRUE(editor->ListVisible());
  // Closes with acceptance asked for, yet the cell keeps "Mill" because the active list is not the
  // editor's own pick list.
  editor->CloseUp(true);
  EXPECT_FALSE(own->Visible());
  EXPECT_EQ(Grid->Cells(1, 1), QStringLiteral("Mill")) << "only the pick list's item is taken";
  // Freed while it is still the active list; the editor must let go of it and fall back to its
  // pick list instead of keeping a dangling pointer.
  own->Free();
  EXPECT_EQ(editor->ActiveList(), editor->PickList());
}

}  // namespace
