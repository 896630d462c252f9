// The collection and menu item editors opened from the inspector, driven through their live
// dialogs while they run modally.

#include "designer/item_editors.h"

#include "designer/property_grid.h"
#include "platform/classes/collections.h"
#include "platform/dbctrls/dbgrid_columns.h"
#include "platform/dbctrls/dbgrids.h"
#include "platform/gui/actions.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/comctrls_tree.h"
#include "platform/gui/menus.h"
#include "platform/gui/stdctrls_lists.h"
#include "tests/designer/property_grid_fixture.h"
#include "tests/platform/fixtures/fixture_classes.h"

#include <QListView>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace orv::inspectortest {

// A component that publishes a menu's items, as the platform's menus do not.
class TMenuHolder : public TComponent {
  ORV_CLASS(TMenuHolder, TComponent)
public:
  explicit TMenuHolder(TComponent* AOwner) : TComponent(AOwner) {}
  // Gives null until FMenu is assigned, so a holder without a menu can still be read through its
  // published Items property.
  TMenuItem* MenuItems() const { return FMenu ? FMenu->Items() : nullptr; }
  // A plain pointer that the holder does not free. The MenuEditor fixture fills it before the
  // holder is shown in the inspector.
  TMenu* FMenu = nullptr;
};

// Items is published with a getter and no setter. The property name matters: MenuEditor::Edit
// finds its inspector row under "Items".
ORV_IMPLEMENT_PUBLISHED(TMenuHolder, "InspectorTests", ORV_READONLY(Items, MenuItems))

namespace {

using fixtures::TFixtureComponent;
using fixtures::TFixtureItem;

// The texts carry the row number that the editor puts before each name, so comparing them checks
// order and numbering together. The tests join them with '|' to compare a whole list in one
// string.
QStringList Rows(TListBox* AList) {
  QStringList rows;
  for (int i = 0; i < AList->Count(); ++i) rows << AList->Items()->Strings(i);
  return rows;
}

// Rows come out in list order, not in the order they were selected.
QStringList Selection(TListBox* AList) {
  QStringList rows;
  for (int i = 0; i < AList->Count(); ++i)
    if (AList->Selected(i)) rows << AList->Items()->Strings(i);
  return rows;
}

// A tree's nodes in tree order, four blanks of indent per level.
QStringList Rows(TTreeView* ATree) {
  // The index runs over all nodes, sub-items included. With the menu of the MenuEditor fixture, 0
  // is File, 1 Open, 2 Exit and 3 Edit; Open is at level 1 and so gets four blanks.
  QStringList rows;
  for (int i = 0; i < ATree->Items()->Count(); ++i) {
    TTreeNode* node = ATree->Items()->Item(i);
    rows << QString(node->Level() * 4, u' ') + node->Text();
  }
  return rows;
}

// A negative Row clears the selection. Other rows count as in Rows, through nested nodes, so the
// number of a node changes when nodes above it are moved or deleted.
void SelectRow(TTreeView* ATree, int Row) {
  ATree->SetSelected(Row >= 0 ? ATree->Items()->Item(Row) : nullptr);
}

// Clicks a row where a user would: on the list view's viewport.
void ClickRow(TListBox* AList, int Row) {
  // The cast relies on the list box being built on a QListView. visualRect answers in viewport
  // coordinates, which is why the click goes to the viewport and not to the view itself.
  auto* view = static_cast<QListView*>(AList->Widget());
  const QRect r = view->visualRect(view->model()->index(Row, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

// Inspects a component whose Items collection holds a, b, c and d. A test hands its steps to Edit,
// which runs them inside the modal editor and closes it; afterwards Captions reads the collection
// itself, so a test can tell whether the changes reached it and not just the list on the form.
class CollectionEditor : public testing::Test, public InspectorFixture {
protected:
  CollectionEditor() {
    FOwner = new TFixtureComponent(Designed());
    FOwner->SetName(QStringLiteral("Fixture1"));
    // The captions become the display names of the items, so the editor lists them as "0 - a" to
    // "3 - d".
    for (const char* caption : {"a", "b", "c", "d"})
      static_cast<TFixtureItem*>(FOwner->Items()->Add())->FCaption = QString::fromLatin1(caption);
    Inspector()->SetInstance(FOwner);
  }
  // Opens the editor and runs AInput on it; the editor's result is checked to be True.
  void Edit(std::function<void(TfrmCollectionEditor*)> AInput) {
    const int row = Row("Items");
    EXPECT_EQ(Inspector()->ButtonType(row), btDialog);
    // The steps must be registered before CallEditor, which does not return until the dialog is
    // closed. AInput is captured by value, so the callback does not depend on the parameter of
    // Edit staying alive.
    WhenModalShows([AInput](TCustomForm* AForm) {
      auto* form = Is<TfrmCollectionEditor>(AForm);
      ASSERT_NE(form, nullptr);
      AInput(form);
      // Closing is done here and not in the tests. An ASSERT that fails inside AInput returns only
      // from AInput, so this click still ends the modal loop.
      Click(form->btnClose());
    });
    EXPECT_TRUE(Inspector()->CallEditor(row));
  }
  // Reads display names from the collection, without row numbers, so the result is "b|a|c|d" where
  // the list would show "0 - b|1 - a|2 - c|3 - d".
  QStringList Captions() const {
    QStringList captions;
    for (int i = 0; i < FOwner->Items()->Count(); ++i)
      captions << FOwner->Items()->Items(i)->DisplayName();
    return captions;
  }
  TFixtureComponent* FOwner;
};

TEST_F(CollectionEditor, NumbersTheRowsAndShowsTheFirst) {
  Edit([](TfrmCollectionEditor* AForm) {
    EXPECT_EQ(AForm->Caption().toStdString(), "Collection Editor");
    EXPECT_EQ(Rows(AForm->lsbItems()).join(u'|').toStdString(), "0 - a|1 - b|2 - c|3 - d");
    EXPECT_EQ(Selection(AForm->lsbItems()).join(u'|').toStdString(), "0 - a");
    EXPECT_TRUE(AForm->btnDelete()->Enabled());
    // A comparison of pointers: the nested inspector must hold the very item of the collection,
    // not an equal one.
    EXPECT_EQ(AForm->cinItemProperties()->InstanceObject(), AForm->Collection()->Items(0));
  });
}

TEST_F(CollectionEditor, AClickedRowShowsInTheInspector) {
  Edit([](TfrmCollectionEditor* AForm) {
    TListBox* list = AForm->lsbItems();
    // A real mouse event is used, so this also covers the path from the list's selection change to
    // the nested inspector, which a call to SetSelected might not take.
    ClickRow(list, 2);
    EXPECT_EQ(Selection(list).join(u'|').toStdString(), "2 - c");
    EXPECT_EQ(AForm->cinItemProperties()->InstanceObject(), AForm->Collection()->Items(2));
  });
}

TEST_F(CollectionEditor, MovesRenumberAndKeepTheSelection) {
  Edit([](TfrmCollectionEditor* AForm) {
    TListBox* list = AForm->lsbItems();
    // The first row moved up stays first.
    Click(AForm->btnUp());
    // Row 0 has nowhere to go, so neither the order nor the numbers change, and a is still
    // selected for the next step.
    EXPECT_EQ(Rows(list).join(u'|').toStdString(), "0 - a|1 - b|2 - c|3 - d");
    // Swaps a with b. The numbers belong to the positions, so a turns from "0 - a" into "1 - a",
    // and the selection follows the item to row 1.
    Click(AForm->btnDown());
    EXPECT_EQ(Rows(list).join(u'|').toStdString(), "0 - b|1 - a|2 - c|3 - d");
    EXPECT_EQ(Selection(list).join(u'|').toStdString(), "1 - a");
    // Two rows move together and stay selected.
    list->ClearSelection();
    // Rows 2 and 3 are c and d. Moving the block up takes a from above it to below it: b, a, c, d
    // becomes b, c, d, a. Moving it down again restores the order, which would fail if the rows
    // were moved one by one in the wrong order.
    list->SetSelected(2, true);
    list->SetSelected(3, true);
    Click(AForm->btnUp());
    EXPECT_EQ(Rows(list).join(u'|').toStdString(), "0 - b|1 - c|2 - d|3 - a");
    EXPECT_EQ(Selection(list).join(u'|').toStdString(), "1 - c|2 - d");
    Click(AForm->btnDown());
    EXPECT_EQ(Rows(list).join(u'|').toStdString(), "0 - b|1 - a|2 - c|3 - d");
    EXPECT_EQ(Selection(list).join(u'|').toStdString(), "2 - c|3 - d");
    // Several selected rows are inspected together.
    EXPECT_EQ(AForm->cinItemProperties()->InstanceCount(), 2);
  });
  // Read after the dialog has closed: the moves were made in the component's own collection.
  EXPECT_EQ(Captions().join(u'|').toStdString(), "b|a|c|d");
}

TEST_F(CollectionEditor, DroppedRowsMoveToTheRowTheyAreDroppedOn) {
  Edit([](TfrmCollectionEditor* AForm) {
    TListBox* list = AForm->lsbItems();
    // A point in the row's middle height, a little in from its left edge. It is worked out from
    // the current layout, in the list coordinates that the mouse and drag handlers take.
    auto rowPoint = [&](int ARow) {
      const TRect r = list->ItemRect(ARow);
      return TPoint{r.Left + 4, r.Top + r.Height() / 2};
    };
    // Row 0 is selected: it moves down onto row 2.
    const TPoint from = rowPoint(0), onto = rowPoint(2);
    // The handlers are called directly, in the order of a real drag. The press comes first because
    // it records the dragged row in DragIndex.
    AForm->lsbItemsMouseDown(list, mbLeft, {}, from.X, from.Y);
    EXPECT_EQ(AForm->DragIndex(), 0);
    // Starts as false, so the first check passes only if the handler itself accepts.
    bool accept = false;
    AForm->lsbItemsDragOver(list, list, onto.X, onto.Y, dsDragMove, accept);
    EXPECT_TRUE(accept);
    // Back over row 0, the dragged row itself: a drop there would move nothing and is refused.
    AForm->lsbItemsDragOver(list, list, from.X, from.Y, dsDragMove, accept);
    EXPECT_FALSE(accept);
    // The dragged row takes the index of its target. With a dropped on row 2, b and c each move up
    // by one: b, c, a, d.
    AForm->lsbItemsDragDrop(list, list, onto.X, onto.Y);
    EXPECT_EQ(Rows(list).join(u'|').toStdString(), "0 - b|1 - c|2 - a|3 - d");
    EXPECT_EQ(Selection(list).join(u'|').toStdString(), "2 - a");
    // And back up onto row 0.
    const TPoint top = rowPoint(0), moved = rowPoint(2);
    // Now a is at row 2. Dropped on row 0 it takes index 0 and pushes b and c down, so the same
    // rule holds upwards. Both points were measured after the first drop.
    AForm->lsbItemsMouseDown(list, mbLeft, {}, moved.X, moved.Y);
    AForm->lsbItemsDragDrop(list, list, top.X, top.Y);
    EXPECT_EQ(Rows(list).join(u'|').toStdString(), "0 - a|1 - b|2 - c|3 - d");
  });
}

TEST_F(CollectionEditor, AddAndDeleteChangeTheCollectionAtOnce) {
  Edit([](TfrmCollectionEditor* AForm) {
    TListBox* list = AForm->lsbItems();
    // The new item is appended after index 3 and becomes the only selected row. It has no caption
    // yet, so the row shows its class name.
    Click(AForm->btnAdd());
    EXPECT_EQ(Rows(list).last().toStdString(), "4 - TFixtureItem");
    EXPECT_EQ(Selection(list).join(u'|').toStdString(), "4 - TFixtureItem");
    EXPECT_EQ(AForm->cinItemProperties()->InstanceObject(), AForm->Collection()->Items(4));
    // The nested inspector edits the item; its row shows the new name at once.
    AForm->cinItemProperties()->SetValue(
        AForm->cinItemProperties()->IndexOfPropertyName(QStringLiteral("Caption")),
        QStringLiteral("e"));
    EXPECT_EQ(Rows(list).last().toStdString(), "4 - e");
    // Deleting the last row selects the new last one.
    Click(AForm->btnDelete());
    // Row 4 was deleted, so the selection cannot stay at that index and falls back to 3.
    EXPECT_EQ(Rows(list).join(u'|').toStdString(), "0 - a|1 - b|2 - c|3 - d");
    EXPECT_EQ(Selection(list).join(u'|').toStdString(), "3 - d");
    list->ClearSelection();
    // Rows 0 and 2 do not adjoin. Once a is gone, c is at index 1, so a loop that deletes by the
    // old indexes would hit d instead. What must remain is b and d, renumbered 0 and 1.
    list->SetSelected(0, true);
    list->SetSelected(2, true);
    Click(AForm->btnDelete());
    EXPECT_EQ(Rows(list).join(u'|').toStdString(), "0 - b|1 - d");
  });
  EXPECT_EQ(Captions().join(u'|').toStdString(), "b|d");
}

TEST_F(CollectionEditor, AnEmptyCollectionShowsNothing) {
  // Cleared before the dialog opens, so the editor has to start without a first row to select.
  FOwner->Items()->Clear();
  Edit([](TfrmCollectionEditor* AForm) {
    EXPECT_EQ(AForm->lsbItems()->Count(), 0);
    EXPECT_EQ(AForm->cinItemProperties()->InstanceCount(), 0);
    EXPECT_FALSE(AForm->btnDelete()->Enabled());
    // No check follows these clicks: the test is that moving with nothing in the list gets by
    // without an error.
    Click(AForm->btnUp());
    Click(AForm->btnDown());
  });
}

// A data grid's Columns open the collection editor: its columns are the rows, named by their
// fields, and what the editor adds and deletes the grid has at once, to be saved.
TEST_F(CollectionEditor, ADataGridsColumnsAreEditedInIt) {
  auto* grid = new TDBGrid(Designed());
  grid->SetName(QStringLiteral("DBGrid1"));
  for (const char* field : {"Part", "Qty"})
    grid->Columns()->Add()->SetFieldName(QString::fromLatin1(field));
  Inspector()->SetInstance(grid);
  const int row = Row("Columns");
  // Stops here if the grid publishes no Columns row, before that index is used to open an editor.
  ASSERT_GE(row, 0);
  EXPECT_EQ(Inspector()->ButtonType(row), btDialog);
  WhenModalShows([](TCustomForm* AForm) {
    auto* form = Is<TfrmCollectionEditor>(AForm);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Rows(form->lsbItems()).join(u'|').toStdString(), "0 - Part|1 - Qty");
    // The first column, Part, is selected on opening and moves below Qty. Add then selects the new
    // third column, so the FieldName set below goes to that one and not to Part.
    Click(form->btnDown());
    Click(form->btnAdd());
    TAdvComponentInspector* inspector = form->cinItemProperties();
    inspector->SetValue(inspector->IndexOfPropertyName(QStringLiteral("FieldName")),
                        QStringLiteral("Price"));
    EXPECT_EQ(Rows(form->lsbItems()).join(u'|').toStdString(), "0 - Qty|1 - Part|2 - Price");
    Click(form->btnClose());
  });
  EXPECT_TRUE(Inspector()->CallEditor(row));
  ASSERT_EQ(grid->Columns()->Count(), 3);
  EXPECT_EQ(grid->Columns()->Items(0)->FieldName().toStdString(), "Qty");
  EXPECT_EQ(grid->Columns()->Items(2)->FieldName().toStdString(), "Price");
  // With columns set by hand the grid must report them as stored, or they would be left out when
  // the form is written.
  EXPECT_TRUE(grid->IsColumnsStored());
  Inspector()->SetInstance(nullptr);
}

// Inspects a holder whose menu has File with Open and Exit, and then Edit. Unlike the collection
// editor, this dialog works on copies of the items, and the menu changes only on OK. For that
// reason Edit neither closes the form nor checks the result: each test clicks OK or Cancel itself
// and expects True or False from Edit.
class MenuEditor : public testing::Test, public InspectorFixture {
protected:
  MenuEditor() {
    FMenu = new TMainMenu(Designed());
    FMenu->SetName(QStringLiteral("MainMenu1"));
    FAction = new TAction(Designed());
    FAction->SetName(QStringLiteral("Action1"));
    FFile = AddItem(FMenu->Items(), "File1", "&File");
    // The image index and the action below are there to be lost: they let a test see whether OK
    // carries over more than names and captions.
    FFile->SetImageIndex(3);
    AddItem(FFile, "Open1", "&Open");
    TMenuItem* exit = AddItem(FFile, "Exit1", "E&xit");
    // The action goes first and the caption is set again after it, because linking an item to an
    // action can replace its caption with the action's.
    exit->SetAction(FAction);
    exit->SetCaption(QStringLiteral("E&xit"));
    AddItem(FMenu->Items(), "Edit1", "&Edit");
    FHolder = new TMenuHolder(Designed());
    FHolder->SetName(QStringLiteral("Holder1"));
    // The menu is attached before the holder is inspected, so the Items row has an object to edit
    // from the start.
    FHolder->FMenu = FMenu;
    Inspector()->SetInstance(FHolder);
  }
  // The item is owned by the designed form and only placed under AParent. That makes it findable
  // by name with FindComponent, and its name must be unique on the form.
  TMenuItem* AddItem(TMenuItem* AParent, const char* AName, const char* ACaption) {
    auto* item = new TMenuItem(Designed());
    item->SetName(QString::fromLatin1(AName));
    item->SetCaption(QString::fromLatin1(ACaption));
    AParent->Add(item);
    return item;
  }
  // AInput must end by clicking OK or Cancel, or the dialog stays open and CallEditor does not
  // return. The result is what CallEditor gives: True after OK, False after Cancel.
  bool Edit(std::function<void(TfrmMenuEditor*)> AInput) {
    const int row = Row("Items");
    EXPECT_EQ(Inspector()->ButtonType(row), btDialog);
    WhenModalShows([AInput](TCustomForm* AForm) {
      auto* form = Is<TfrmMenuEditor>(AForm);
      ASSERT_NE(form, nullptr);
      AInput(form);
    });
    return Inspector()->CallEditor(row);
  }
  // The menu as "Name:Caption" with sub-items in brackets.
  static String Shape(TMenuItem* AItem) {
    // Only the children of AItem are written, not AItem itself, since the root of a menu has
    // nothing to show. The fixture's menu gives
    // "File1:&File[Open1:&Open,Exit1:E&xit],Edit1:&Edit".
    QStringList parts;
    for (int i = 0; i < AItem->Count(); ++i) {
      TMenuItem* item = AItem->Items(i);
      String part = item->Name() + u':' + item->Caption();
      if (item->Count()) part += u'[' + Shape(item) + u']';
      parts << part;
    }
    return parts.join(u',');
  }
  TMainMenu* FMenu;
  TAction* FAction;
  TMenuItem* FFile;
  TMenuHolder* FHolder;
};

TEST_F(MenuEditor, CancelLeavesTheMenuUntouched) {
  const String before = Shape(FMenu->Items());
  EXPECT_FALSE(Edit([](TfrmMenuEditor* AForm) {
    EXPECT_EQ(AForm->Caption().toStdString(), "Menu Editor");
    EXPECT_EQ(Rows(AForm->trvItems()).size(), 4);
    // The new item exists only in the dialog's copy, so there is a real change for Cancel to
    // discard.
    Click(AForm->btnNewItem());
    Click(AForm->btnCancel());
  }));
  EXPECT_EQ(Shape(FMenu->Items()), before);
  // The same object must still be in place, not one rebuilt with equal values.
  EXPECT_EQ(FMenu->Items()->Items(0), FFile);
}

TEST_F(MenuEditor, AClickedRowShowsInTheInspector) {
  EXPECT_FALSE(Edit([](TfrmMenuEditor* AForm) {
    TTreeView* tree = AForm->trvItems();
    // The rectangle of the text alone, so the click lands on the caption and not on the indent or
    // the expand button beside it. Node 3 is Edit.
    const TRect r = tree->Items()->Item(3)->DisplayRect(true);
    QTest::mouseClick(tree->Widget(), Qt::LeftButton, {},
                      QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    ASSERT_NE(AForm->SelectedCopy(), nullptr);
    EXPECT_EQ(AForm->SelectedCopy()->Name().toStdString(), "Edit1");
    EXPECT_EQ(AForm->cinItemProperties()->InstanceObject(), AForm->SelectedCopy());
    Click(AForm->btnCancel());
  }));
}

TEST_F(MenuEditor, OkOnAnUnchangedMenuKeepsEveryProperty) {
  const String before = Shape(FMenu->Items());
  // Even without a change, OK writes the dialog's items to the menu, so this covers the whole way
  // from menu to copy and back.
  EXPECT_TRUE(Edit([](TfrmMenuEditor* AForm) { Click(AForm->btnOK()); }));
  EXPECT_EQ(Shape(FMenu->Items()).toStdString(), before.toStdString());
  // Fetched from the menu again instead of using FFile, so the checks apply to whatever object is
  // there after OK.
  TMenuItem* file = FMenu->Items()->Items(0);
  EXPECT_EQ(file->ImageIndex(), 3);
  EXPECT_EQ(file->Owner(), Designed());
  // The name must lead to the item that is in the menu, not to a leftover with the same name.
  EXPECT_EQ(Designed()->FindComponent(QStringLiteral("File1")), file);
  EXPECT_EQ(file->Items(1)->Action(), FAction);
}

TEST_F(MenuEditor, NewItemsAreNumberedUniquelyAgainstTheOwner) {
  // The form already has a component of the first name.
  auto* taken = new TButton(Designed());
  // The button holds NewItem1 on the form but is not part of the menu, so a search through the
  // menu items alone would miss it.
  taken->SetName(QStringLiteral("NewItem1"));
  EXPECT_TRUE(Edit([](TfrmMenuEditor* AForm) {
    // With nothing selected, the new item goes to the end of the top level, after Edit.
    SelectRow(AForm->trvItems(), -1);
    Click(AForm->btnNewItem());
    // The first new item, NewItem2, is selected by now, and this one becomes its sibling NewItem3.
    // Names already used in the dialog count as taken too, although OK has not yet been clicked.
    Click(AForm->btnNewItem());
    // A sub-item of the selected new item.
    Click(AForm->btnNewSubitem());
    TMenuItem* selected = AForm->SelectedCopy();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->Name().toStdString(), "NewItem4");
    EXPECT_EQ(selected->Caption(), selected->Name());
    EXPECT_EQ(AForm->cinItemProperties()->InstanceObject(), selected);
    Click(AForm->btnOK());
  }));
  EXPECT_EQ(Shape(FMenu->Items()).toStdString(),
            "File1:&File[Open1:&Open,Exit1:E&xit],Edit1:&Edit,NewItem2:NewItem2,"
            "NewItem3:NewItem3[NewItem4:NewItem4]");
  EXPECT_EQ(Designed()->FindComponent(QStringLiteral("NewItem1")), taken);
}

TEST_F(MenuEditor, EditsInTheNestedInspectorReachTheMenuOnOk) {
  EXPECT_TRUE(Edit([](TfrmMenuEditor* AForm) {
    // Nothing selected: Delete Item does nothing.
    SelectRow(AForm->trvItems(), -1);
    // Must not fall back to some other row: the four rows stay.
    Click(AForm->btnDeleteItem());
    EXPECT_EQ(Rows(AForm->trvItems()).size(), 4);
    SelectRow(AForm->trvItems(), 3);
    TAdvComponentInspector* inspector = AForm->cinItemProperties();
    inspector->SetValue(inspector->IndexOfPropertyName(QStringLiteral("Caption")),
                        QStringLiteral("&Change"));
    EXPECT_EQ(Rows(AForm->trvItems()).at(3).toStdString(), "&Change");
    // Deleting File takes its sub-items with it.
    SelectRow(AForm->trvItems(), 0);
    // Removes rows 0 to 2, that is File, Open and Exit, and leaves only the renamed Edit.
    Click(AForm->btnDeleteItem());
    EXPECT_EQ(Rows(AForm->trvItems()).join(u'|').toStdString(), "&Change");
    Click(AForm->btnOK());
  }));
  // Changing the caption leaves the name alone: the item is still Edit1.
  EXPECT_EQ(Shape(FMenu->Items()).toStdString(), "Edit1:&Change");
  // A deleted sub-item must leave the form as well as the menu, or its name would stay taken.
  EXPECT_EQ(Designed()->FindComponent(QStringLiteral("Open1")), nullptr);
}

TEST_F(CollectionEditor, AListItemsValuesShowInTheInspector) {
  // A plain object, not a component, so it is given to the inspector through SetInstanceObject. It
  // shares the fixture only for its inspector.
  TInspectorData data;
  data.FCaption = QStringLiteral("Item");
  data.Subitems()->Add(QStringLiteral("one"));
  Inspector()->SetInstanceObject(&data);
  EXPECT_EQ(Inspector()->Values(Row("Caption")).toStdString(), "Item");
  EXPECT_EQ(Inspector()->Values(Row("ImageIndex")).toStdString(), "-1");
  EXPECT_EQ(Inspector()->ButtonType(Row("Subitems")), btDialog);
  // The text "2" is converted and written straight to the object's integer field.
  Inspector()->SetValue(Row("StateIndex"), QStringLiteral("2"));
  EXPECT_EQ(data.FStateIndex, 2);
  // The data lives on the stack, so the inspector must let go of it before the test returns.
  Inspector()->SetInstance(nullptr);
}

TEST(TargetPosition, ThirdsOfTheTextRectangle) {
  // Height 18 gives thirds of 6, counted from the top at 30. Offset 5 is still the top third and 6
  // the middle; offset 12 still belongs to the middle and 13 is the first of the bottom.
  const TRect r(10, 30, 80, 48);
  EXPECT_EQ(TargetPositionAt(r, 30), TTargetPosition::tpTop);
  EXPECT_EQ(TargetPositionAt(r, 35), TTargetPosition::tpTop);
  EXPECT_EQ(TargetPositionAt(r, 36), TTargetPosition::tpItem);
  EXPECT_EQ(TargetPositionAt(r, 42), TTargetPosition::tpItem);
  EXPECT_EQ(TargetPositionAt(r, 43), TTargetPosition::tpBottom);
  // A rectangle without height has no thirds, so there is no position in it.
  EXPECT_EQ(TargetPositionAt(TRect(0, 5, 10, 5), 5), TTargetPosition::tpNone);
}

TEST_F(MenuEditor, DroppedItemsGoBeforeIntoOrAfterTheTarget) {
  EXPECT_TRUE(Edit([](TfrmMenuEditor* AForm) {
    TTreeView* view = AForm->trvItems();
    // Drags row AFrom to AOffset pixels below the upper edge of row ATo's text. The selected node
    // is what gets moved, so it is selected first. Both rows refer to the tree as it stands at
    // that call; after each drop the numbers differ.
    auto drop = [&](int AFrom, int ATo, int AOffset) {
      SelectRow(view, AFrom);
      const TRect r = view->Items()->Item(ATo)->DisplayRect(true);
      AForm->trvItemsDragDrop(view, view, r.Left + 4, r.Top + AOffset);
    };
    const int height = view->Items()->Item(0)->DisplayRect(true).Height();
    // The same thirds as in TargetPositionAt: offset 1 is in the upper one, third + 1 in the
    // middle and height - 1 in the lower.
    const int third = height / 3;
    // Edit onto the upper third of File: before it.
    drop(3, 0, 1);
    // Edit is now row 0 and Exit row 3, which is why the next drop goes from 0 to 3.
    EXPECT_EQ(Rows(view).join(u'|').toStdString(), "&Edit|&File|    &Open|    E&xit");
    // Edit onto the middle of Exit: Exit's last child.
    drop(0, 3, third + 1);
    EXPECT_EQ(Rows(view).join(u'|').toStdString(), "&File|    &Open|    E&xit|        &Edit");
    // Open onto the lower third of File: after File.
    drop(1, 0, height - 1);
    EXPECT_EQ(Rows(view).join(u'|').toStdString(), "&File|    E&xit|        &Edit|&Open");
    // File into its own sub-item is refused.
    SelectRow(view, 0);
    // A node's Data holds its menu item. Row 2 is now Edit, which lies under Exit and so two
    // levels below File: the refusal has to look at the whole chain of parents, not just at direct
    // children.
    auto* exit = reinterpret_cast<TMenuItem*>(view->Items()->Item(2)->Data());
    // Called directly to see the result. Moving an item into its own branch would cut that branch
    // off from the menu.
    EXPECT_FALSE(AForm->MoveSelected(exit, TTargetPosition::tpItem));
    Click(AForm->btnOK());
  }));
  EXPECT_EQ(Shape(FMenu->Items()).toStdString(),
            "File1:&File[Exit1:E&xit[Edit1:&Edit]],Open1:&Open");
}

// A drag over the menu tree reaches far rows and closed items as one over a tree view's does.
TEST_F(MenuEditor, DraggingScrollsAtTheEdgesAndOpensAClosedItem) {
  // Makes the tree longer than its window. The numbers keep the names unique on the form, and
  // AddItem copies the text before the temporary byte array is gone.
  for (int i = 0; i < 60; ++i)
    AddItem(FMenu->Items(), QStringLiteral("Extra%1").arg(i).toLatin1().constData(), "x");
  EXPECT_FALSE(Edit([](TfrmMenuEditor* AForm) {
    TTreeView* view = AForm->trvItems();
    // Without hidden rows there would be nothing to scroll, and the checks on TopRow would say
    // nothing.
    ASSERT_LT(view->VisibleRowCount(), view->RowCount());
    bool accept = false;
    // Two pixels above the lower edge: one drag-over scrolls by one row, from 0 to 1. The same
    // distance from the upper edge scrolls back.
    AForm->trvItemsDragOver(view, view, 10, view->ClientHeight() - 2, dsDragMove, accept);
    EXPECT_TRUE(accept);
    EXPECT_EQ(view->TopRow(), 1);
    AForm->trvItemsDragOver(view, view, 10, 2, dsDragMove, accept);
    EXPECT_EQ(view->TopRow(), 0);

    TTreeNode* file = view->Items()->Item(0);
    file->Collapse(false);
    const TRect text = file->DisplayRect(true);
    // Over the text the item is a drop target and stays closed. Three pixels to the left of the
    // text, the same drag opens it.
    AForm->trvItemsDragOver(view, view, text.Left + 4, text.Top + 1, dsDragMove, accept);
    EXPECT_FALSE(file->Expanded());
    AForm->trvItemsDragOver(view, view, text.Left - 3, text.Top + 1, dsDragMove, accept);
    EXPECT_TRUE(file->Expanded());
    Click(AForm->btnCancel());
  }));
}

TEST_F(MenuEditor, TheEventsPageOffersTheOwningInspectorsHandlers) {
  // Set on the outer inspector only. The name can reach the nested one only if the dialog passes
  // the request on.
  Inspector()->OnFillEventList = TFillEventListEvent(
      [](TObject*, TObject*, PTypeInfo, TStrings* Strings) {
        Strings->Add(QStringLiteral("MenuClick"));
      },
      nullptr);
  EXPECT_FALSE(Edit([](TfrmMenuEditor* AForm) {
    SelectRow(AForm->trvItems(), 0);
    AForm->tbcInspector()->SetTabIndex(1);
    // The change handler is called by hand after the tab is set; it is what switches the nested
    // inspector to events.
    AForm->tbcInspectorChange(nullptr);
    TAdvComponentInspector* inspector = AForm->cinItemProperties();
    EXPECT_EQ(inspector->Mode(), imEvents);
    TStringList values;
    inspector->GetValuesList(inspector->IndexOfPropertyName(QStringLiteral("OnClick")), &values);
    // Only the presence of the name is checked, as the list may hold other entries too.
    EXPECT_GE(values.IndexOf(QStringLiteral("MenuClick")), 0);
    Click(AForm->btnCancel());
  }));
}

}  // namespace
}  // namespace orv::inspectortest
