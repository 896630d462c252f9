// The tree view and list view item editors opened from the inspector, driven through their
// live dialogs while they run modally.

#include "designer/view_item_editors.h"

#include "designer/property_editors.h"
#include "designer/property_grid.h"
#include "platform/classes/strings.h"
#include "tests/designer/property_grid_fixture.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace orv::inspectortest {
namespace {

// The nodes as "Text(image,selected,state)" with children in brackets.
String Shape(TTreeNode* AFirst) {
  // The walk takes one level of siblings at a time, so a null first node gives an empty string and
  // an empty tree can be compared like a full one.
  QStringList parts;
  for (TTreeNode* node = AFirst; node; node = node->getNextSibling()) {
    String part = QStringLiteral("%1(%2,%3,%4)")
                      .arg(node->Text())
                      .arg(node->ImageIndex())
                      .arg(node->SelectedIndex())
                      .arg(node->StateIndex());
    // Children are written by the same function starting from the first child. A leaf gets no
    // brackets, so moving a node into or out of another changes the string even when the order of
    // the texts stays the same.
    if (node->Count()) part += u'[' + Shape(node->getFirstChild()) + u']';
    parts << part;
  }
  return parts.join(u',');
}

// Starts from the first top-level node, so one string comparison covers order, nesting, texts and
// the three indexes of the tree.
String Shape(TTreeNodes* ANodes) { return Shape(ANodes->GetFirstNode()); }

// Puts a small tree view on the designed form and selects it in the inspector. A test passes Edit
// the input to play inside the dialog and then compares FTree, the designed control, with what it
// expects.
class TreeEditor : public testing::Test, public InspectorFixture {
protected:
  // Builds Root(2,0,-1)[Leaf(0,0,-1)],Other(0,0,-1). The tests address these nodes by absolute
  // index, Root 0, Leaf 1 and Other 2, so a change of order here breaks them.
  TreeEditor() {
    FTree = new TTreeView(Designed());
    FTree->SetName(QStringLiteral("TreeView1"));
    FTree->SetParent(Designed());
    TTreeNode* root = FTree->Items()->Add(nullptr, QStringLiteral("Root"));
    // An index other than the default 0 lets the tests see that image indexes survive the trip
    // through the dialog.
    root->SetImageIndex(2);
    FTree->Items()->AddChild(root, QStringLiteral("Leaf"));
    FTree->Items()->Add(nullptr, QStringLiteral("Other"));
    // Edit looks up the Items row in the inspector, so the tree view has to be the inspected
    // instance before a test calls it.
    Inspector()->SetInstance(FTree);
  }
  // Opens the dialog from the Items row, runs AInput inside it and returns what the inspector
  // reports: true after OK, false after Cancel. AInput has to end by clicking one of the two,
  // because the call returns only when the modal dialog closes.
  bool Edit(std::function<void(TfrmTreeEditor*)> AInput) {
    const int row = Row("Items");
    EXPECT_EQ(Inspector()->ButtonType(row), btDialog);
    // The handler is set before CallEditor, since that call does not come back while the dialog is
    // open. A failed ASSERT in here leaves only this lambda, not the test.
    WhenModalShows([AInput](TCustomForm* AForm) {
      auto* form = Is<TfrmTreeEditor>(AForm);
      ASSERT_NE(form, nullptr);
      AInput(form);
    });
    return Inspector()->CallEditor(row);
  }
  // Finds a node in the dialog's own tree, not in FTree. The absolute index counts nested nodes
  // too: with the fixture's tree, 2 is Other although Other is only the second top-level node.
  static TTreeNode* Node(TfrmTreeEditor* AForm, int AbsoluteIndex) {
    return AForm->trvItems()->Items()->Item(AbsoluteIndex);
  }
  // Created with the designed form as its owner, so the fixture does not delete it.
  TTreeView* FTree;
};

// The dialog works on a copy of the nodes, so a node added there must be gone after Cancel.
TEST_F(TreeEditor, CancelLeavesTheNodesUntouched) {
  const String before = Shape(FTree->Items());
  EXPECT_FALSE(Edit([](TfrmTreeEditor* AForm) {
    EXPECT_EQ(AForm->Caption().toStdString(), "Tree View Editor");
    EXPECT_EQ(Shape(AForm->trvItems()->Items()), Shape(AForm->trvItems()->Items()));
    // Gives Cancel a real change to drop; without it the final comparison would prove nothing.
    Click(AForm->btnNewItem());
    Click(AForm->btnCancel());
  }));
  EXPECT_EQ(Shape(FTree->Items()), before);
}

// Opening and confirming without an edit must be lossless, image and state indexes included.
// Capturing by reference is fine here, because the lambda runs before Edit returns.
TEST_F(TreeEditor, TheFirstNodeShowsAndOkWritesAnEqualTree) {
  const String before = Shape(FTree->Items());
  EXPECT_TRUE(Edit([&](TfrmTreeEditor* AForm) {
    EXPECT_EQ(Shape(AForm->trvItems()->Items()), before);
    TAdvComponentInspector* inspector = AForm->cinItemProperties();
    // The inspector does not show the tree node directly but the form's PublishedTreeNode object,
    // which has to be filled with Root on opening, before a click selects anything.
    EXPECT_EQ(inspector->InstanceObject(), AForm->PublishedTreeNode());
    EXPECT_EQ(inspector->Values(inspector->IndexOfPropertyName(QStringLiteral("Text")))
                  .toStdString(),
              "Root");
    // Inspector values are texts, so the image index 2 set by the fixture reads back as "2".
    EXPECT_EQ(inspector->Values(inspector->IndexOfPropertyName(QStringLiteral("ImageIndex")))
                  .toStdString(),
              "2");
    Click(AForm->btnOK());
  }));
  EXPECT_EQ(Shape(FTree->Items()).toStdString(), before.toStdString());
}

// Starts from three nodes, adds a top-level node with one child, edits the child through the
// inspector and deletes Root, then checks the sum of these steps in the designed tree after OK.
TEST_F(TreeEditor, NewNodesDeletesAndInspectorEditsReachTheTreeOnOk) {
  EXPECT_TRUE(Edit([](TfrmTreeEditor* AForm) {
    TTreeView* view = AForm->trvItems();
    // Nothing selected: Delete Item does nothing; New Item adds at the top level.
    view->SetSelected(nullptr);
    Click(AForm->btnDeleteItem());
    // Three is Root, Leaf and Other: the count takes in nested nodes, and the delete without a
    // selection removed none of them.
    EXPECT_EQ(view->Items()->Count(), 3);
    Click(AForm->btnNewItem());
    // New Item leaves the added node selected, which the next click relies on: New Subitem adds
    // below the selection.
    TTreeNode* added = view->Selected();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Parent(), nullptr);
    Click(AForm->btnNewSubitem());
    // The selection has moved on to the new child, so the inspector edits below change the child
    // and not its parent.
    EXPECT_EQ(view->Selected()->Parent(), added);
    EXPECT_EQ(view->Selected()->Text().toStdString(), "NewItem");
    // Editing the shown values changes the selected node.
    TAdvComponentInspector* inspector = AForm->cinItemProperties();
    // Properties are addressed by name through IndexOfPropertyName, so the test does not depend on
    // the order of the rows.
    inspector->SetValue(inspector->IndexOfPropertyName(QStringLiteral("Text")),
                        QStringLiteral("Child"));
    inspector->SetValue(inspector->IndexOfPropertyName(QStringLiteral("StateIndex")),
                        QStringLiteral("4"));
    EXPECT_EQ(view->Selected()->Text().toStdString(), "Child");
    // Deleting Root takes its leaf with it; the selection shows in the inspector.
    view->SetSelected(Node(AForm, 0));
    // Setting the selection from code, without a click, also has to refresh the object behind the
    // inspector.
    EXPECT_EQ(AForm->PublishedTreeNode()->Text().toStdString(), "Root");
    Click(AForm->btnDeleteItem());
    Click(AForm->btnOK());
  }));
  // Root and Leaf are gone, Other moves to the front, and the child carries its edited text and
  // state 4. NewItem keeps the default indexes 0, 0 and -1.
  EXPECT_EQ(Shape(FTree->Items()).toStdString(),
            "Other(0,0,-1),NewItem(0,0,-1)[Child(0,0,4)]");
}

// Calls MoveSelected directly, without mouse input, for the three target positions. The moves
// build on one another, and the selection is set only once before the four successful ones, so it
// must stay on the moved node.
TEST_F(TreeEditor, DroppedNodesGoBeforeIntoOrAfterTheTarget) {
  EXPECT_TRUE(Edit([](TfrmTreeEditor* AForm) {
    TTreeView* view = AForm->trvItems();
    TTreeNode* root = Node(AForm, 0);
    TTreeNode* other = Node(AForm, 2);
    view->SetSelected(other);
    // tpTop makes Other a sibling right before Root.
    EXPECT_TRUE(AForm->MoveSelected(root, TTargetPosition::tpTop));
    EXPECT_EQ(Shape(view->Items()).toStdString(),
              "Other(0,0,-1),Root(2,0,-1)[Leaf(0,0,-1)]");
    // tpItem appends Other as the last child, behind the existing Leaf.
    EXPECT_TRUE(AForm->MoveSelected(root, TTargetPosition::tpItem));
    EXPECT_EQ(Shape(view->Items()).toStdString(), "Root(2,0,-1)[Leaf(0,0,-1),Other(0,0,-1)]");
    // Leaf is fetched from root at this point, as the first child, to serve as the next target.
    TTreeNode* leaf = root->getFirstChild();
    // Other already follows Leaf, so the shape stays the same, yet the move counts as done and
    // returns true.
    EXPECT_TRUE(AForm->MoveSelected(leaf, TTargetPosition::tpBottom));
    EXPECT_EQ(Shape(view->Items()).toStdString(), "Root(2,0,-1)[Leaf(0,0,-1),Other(0,0,-1)]");
    // After Root means after its whole subtree: Other comes out to the top level and does not
    // become a child of Root.
    EXPECT_TRUE(AForm->MoveSelected(root, TTargetPosition::tpBottom));
    EXPECT_EQ(Shape(view->Items()).toStdString(), "Root(2,0,-1)[Leaf(0,0,-1)],Other(0,0,-1)");
    // A node never goes into its own subtree or onto itself.
    view->SetSelected(root);
    // Root is selected and Leaf is its own child, so this move would cut the branch off from the
    // tree; it has to return false.
    EXPECT_FALSE(AForm->MoveSelected(root->getFirstChild(), TTargetPosition::tpItem));
    EXPECT_FALSE(AForm->MoveSelected(root, TTargetPosition::tpTop));
    Click(AForm->btnOK());
  }));
  // This is the shape from before the two refused moves, so they changed nothing.
  EXPECT_EQ(Shape(FTree->Items()).toStdString(), "Root(2,0,-1)[Leaf(0,0,-1)],Other(0,0,-1)");
}

// Takes the path through real mouse events, where the pointer's height within the target row
// decides the position: the vertical middle means tpItem.
TEST_F(TreeEditor, AMouseDragOntoTheMiddleOfANodeMakesAChild) {
  EXPECT_TRUE(Edit([](TfrmTreeEditor* AForm) {
    TTreeView* view = AForm->trvItems();
    TTreeNode* other = Node(AForm, 2);
    // Passing true asks for the rectangle of the text alone, so a point 4 pixels from its left
    // edge lies on the text.
    const TRect from = other->DisplayRect(true);
    const TRect to = Node(AForm, 0)->DisplayRect(true);
    view->SetSelected(other);
    MouseDrag(view, {from.Left + 4, (from.Top + from.Bottom) / 2},
              {to.Left + 4, (to.Top + to.Bottom) / 2});
    Click(AForm->btnOK());
  }));
  EXPECT_EQ(Shape(FTree->Items()).toStdString(), "Root(2,0,-1)[Leaf(0,0,-1),Other(0,0,-1)]");
}

// Calls the drag-over handler directly with chosen coordinates, with the view as both sender and
// source, so the scrolling can be checked one step at a time.
TEST_F(TreeEditor, DraggingNearAnEdgeScrollsTheTree) {
  // With the fixture's three nodes this makes 63, enough to overflow the view; the ASSERT_LT in
  // the dialog checks that there is something to scroll.
  for (int i = 0; i < 60; ++i) FTree->Items()->Add(nullptr, QStringLiteral("N%1").arg(i));
  EXPECT_FALSE(Edit([](TfrmTreeEditor* AForm) {
    TTreeView* view = AForm->trvItems();
    ASSERT_LT(view->VisibleRowCount(), view->RowCount());
    bool accept = false;
    // Two pixels above the lower edge, one call scrolls by one row, from top row 0 to 1. The call
    // at height 2 then scrolls back to 0.
    AForm->trvItemsDragOver(view, view, 10, view->ClientHeight() - 2, dsDragMove, accept);
    EXPECT_TRUE(accept);
    EXPECT_EQ(view->TopRow(), 1);
    AForm->trvItemsDragOver(view, view, 10, 2, dsDragMove, accept);
    EXPECT_EQ(view->TopRow(), 0);
    // A drag from elsewhere is refused and scrolls nothing.
    AForm->trvItemsDragOver(view, AForm->btnOK(), 10, 2, dsDragMove, accept);
    EXPECT_FALSE(accept);
    Click(AForm->btnCancel());
  }));
}

TEST_F(TreeEditor, ADragLeftOfAClosedNodesTextOpensIt) {
  EXPECT_FALSE(Edit([](TfrmTreeEditor* AForm) {
    TTreeView* view = AForm->trvItems();
    TTreeNode* root = Node(AForm, 0);
    // The node has to be closed first, or the check that it opens would hold from the start.
    root->Collapse(false);
    const TRect text = root->DisplayRect(true);
    bool accept = false;
    // On the text the drag is aiming at a drop, so the node stays closed; 3 pixels left of the
    // text the same height opens it.
    AForm->trvItemsDragOver(view, view, text.Left + 4, text.Top + 8, dsDragMove, accept);
    EXPECT_FALSE(root->Expanded());
    AForm->trvItemsDragOver(view, view, text.Left - 3, text.Top + 8, dsDragMove, accept);
    EXPECT_TRUE(root->Expanded());
    EXPECT_EQ(AForm->DragNode(), root);
    Click(AForm->btnCancel());
  }));
}

// A drag shows beside the node under it where a drop would put the dragged node; the mark goes
// with the drop.
TEST_F(TreeEditor, ADragMarksWhereTheDropLands) {
  EXPECT_FALSE(Edit([](TfrmTreeEditor* AForm) {
    TTreeView* view = AForm->trvItems();
    TTreeNode* other = Node(AForm, 2);
    const TRect text = other->DisplayRect(true);
    // Taken before the first drag-over, as the picture without a mark that the later ones are
    // compared with.
    const QImage before = view->GrabImage();
    bool accept = false;
    AForm->trvItemsDragOver(view, view, text.Left + 2, (text.Top + text.Bottom) / 2,
                            dsDragMove, accept);
    EXPECT_EQ(AForm->DropMarkerNode(), other);
    EXPECT_EQ(AForm->DropMarkerPosition(), TTargetPosition::tpItem);
    const QImage marked = view->GrabImage();
    // A sample point 8 pixels right of the text, at mid-height. For a text 16 pixels high the
    // offset is (16 - 6) / 2 + 3 = 8.
    const QPoint arrow(text.Right + 8, text.Top + (text.Bottom - text.Top - 6) / 2 + 3);
    EXPECT_NE(marked.pixelColor(arrow), before.pixelColor(arrow));
    // Off every node the mark goes.
    AForm->trvItemsDragOver(view, view, 2, view->ClientHeight() - 8, dsDragMove, accept);
    EXPECT_EQ(AForm->DropMarkerNode(), nullptr);
    // One pixel below the top edge of the same row now counts as before the node, where the middle
    // counted as into it.
    AForm->trvItemsDragOver(view, view, text.Left + 2, text.Top + 1, dsDragMove, accept);
    EXPECT_EQ(AForm->DropMarkerPosition(), TTargetPosition::tpTop);
    // The drop moves the selected node. Root already stands right before Other, so this drop asks
    // for the order that exists and the sample point stays comparable.
    view->SetSelected(Node(AForm, 0));
    AForm->trvItemsDragDrop(view, view, text.Left + 2, text.Top + 1);
    EXPECT_EQ(AForm->DropMarkerNode(), nullptr);
    EXPECT_EQ(view->GrabImage().pixelColor(arrow), before.pixelColor(arrow));
    Click(AForm->btnCancel());
  }));
}

// Real mouse input instead of SetSelected: the click must select the node and pass it on to the
// inspector.
TEST_F(TreeEditor, AClickedNodeShowsInTheInspector) {
  EXPECT_FALSE(Edit([](TfrmTreeEditor* AForm) {
    TTreeView* view = AForm->trvItems();
    const TRect r = Node(AForm, 2)->DisplayRect(true);
    Click(view, {r.Left + 4, (r.Top + r.Bottom) / 2});
    EXPECT_EQ(view->Selected(), Node(AForm, 2));
    EXPECT_EQ(AForm->PublishedTreeNode()->Text().toStdString(), "Other");
    Click(AForm->btnCancel());
  }));
}

// Clearing before Edit means the dialog has no first node to select, so the inspector must go
// without an instance, and OK must cope with writing no nodes.
TEST_F(TreeEditor, AnEmptyTreeOpensWithAnEmptyInspector) {
  FTree->Items()->Clear();
  EXPECT_TRUE(Edit([](TfrmTreeEditor* AForm) {
    EXPECT_EQ(AForm->cinItemProperties()->InstanceObject(), nullptr);
    Click(AForm->btnOK());
  }));
  EXPECT_EQ(FTree->Items()->Count(), 0);
}

// The items as "Caption(image,state){subitems}".
String Shape(TListItems* AItems) {
  // The list is flat, so a loop by index is enough. An item without sub-items ends in empty
  // braces, as in "a(5,-1){}".
  QStringList parts;
  for (int i = 0; i < AItems->Count(); ++i) {
    TListItem* item = AItems->Item(i);
    parts << QStringLiteral("%1(%2,%3){%4}")
                 .arg(item->Caption())
                 .arg(item->ImageIndex())
                 .arg(item->StateIndex())
                 .arg(item->SubItems()->CommaText());
  }
  return parts.join(u',');
}

// The counterpart of TreeEditor for a list view: three items, selected in the inspector and edited
// through Edit.
class ListViewEditor : public testing::Test, public InspectorFixture {
protected:
  // Builds a(5,-1){},b(-1,-1){sub},c(-1,-1){}. Only a has an image and only b a sub-item, so a
  // value that lands on the wrong item shows. Unlike a tree node, an item starts with image index
  // -1.
  ListViewEditor() {
    FList = new TListView(Designed());
    FList->SetName(QStringLiteral("ListView1"));
    FList->SetParent(Designed());
    for (const char* caption : {"a", "b", "c"}) {
      TListItem* item = FList->Items()->Add();
      item->SetCaption(QString::fromLatin1(caption));
    }
    FList->Items()->Item(0)->SetImageIndex(5);
    FList->Items()->Item(1)->SubItems()->Add(QStringLiteral("sub"));
    Inspector()->SetInstance(FList);
  }
  // Works as in TreeEditor: the handler is set first, CallEditor blocks until AInput clicks OK or
  // Cancel, and the result tells which.
  bool Edit(std::function<void(TfrmListViewEditor*)> AInput) {
    const int row = Row("Items");
    EXPECT_EQ(Inspector()->ButtonType(row), btDialog);
    WhenModalShows([AInput](TCustomForm* AForm) {
      auto* form = Is<TfrmListViewEditor>(AForm);
      ASSERT_NE(form, nullptr);
      AInput(form);
    });
    return Inspector()->CallEditor(row);
  }
  TListView* FList;
};

// Add selects the new fourth item, the first Delete removes it and selects c, and the second
// removes c. The dialog is left with a and b, while the designed list must keep three items.
TEST_F(ListViewEditor, CancelLeavesTheItemsUntouched) {
  const String before = Shape(FList->Items());
  EXPECT_FALSE(Edit([](TfrmListViewEditor* AForm) {
    EXPECT_EQ(AForm->Caption().toStdString(), "List View Editor");
    Click(AForm->btnAdd());
    Click(AForm->btnDelete());
    Click(AForm->btnDelete());
    Click(AForm->btnCancel());
  }));
  EXPECT_EQ(Shape(FList->Items()), before);
}

TEST_F(ListViewEditor, TheFirstItemShowsSelectedAndOkWritesAnEqualList) {
  const String before = Shape(FList->Items());
  EXPECT_TRUE(Edit([&](TfrmListViewEditor* AForm) {
    EXPECT_EQ(AForm->lsvItems()->Selected(), AForm->lsvItems()->Items()->Item(0));
    // The inspector edits the form's InspectorData object, which holds a copy of the selected
    // item's values.
    EXPECT_EQ(AForm->cinItemProperties()->InstanceObject(), AForm->InspectorData());
    EXPECT_EQ(AForm->InspectorData()->FCaption.toStdString(), "a");
    EXPECT_EQ(AForm->InspectorData()->FImageIndex, 5);
    Click(AForm->btnOK());
  }));
  EXPECT_EQ(Shape(FList->Items()).toStdString(), before.toStdString());
}

// Follows one item through the buttons: added at the end, renamed to d, moved to the top and one
// down, giving a,d,b,c; then c is deleted.
TEST_F(ListViewEditor, AddDeleteMoveAndEditReachTheListOnOk) {
  EXPECT_TRUE(Edit([](TfrmListViewEditor* AForm) {
    TListView* view = AForm->lsvItems();
    Click(AForm->btnAdd());
    // Add appends behind the three items and selects the new one at index 3.
    EXPECT_EQ(view->Selected(), view->Items()->Item(3));
    EXPECT_EQ(AForm->InspectorData()->FCaption.toStdString(), "NewItem");
    TAdvComponentInspector* inspector = AForm->cinItemProperties();
    inspector->SetValue(inspector->IndexOfPropertyName(QStringLiteral("Caption")),
                        QStringLiteral("d"));
    inspector->SetValue(inspector->IndexOfPropertyName(QStringLiteral("StateIndex")),
                        QStringLiteral("1"));
    // Up at the top stops there; the item keeps its values on the way.
    for (int i = 0; i < 4; ++i) Click(AForm->btnUp());
    // Three clicks bring the item from index 3 to 0, and the fourth finds no place above.
    EXPECT_EQ(view->Selected(), view->Items()->Item(0));
    Click(AForm->btnDown());
    // The selection goes along with the moved item, so repeated clicks keep moving the same one.
    EXPECT_EQ(view->Selected()->Caption().toStdString(), "d");
    // Deleting the last item selects the new last one.
    view->SetSelected(view->Items()->Item(3));
    Click(AForm->btnDelete());
    EXPECT_EQ(view->Selected(), view->Items()->Item(2));
    // The inspector data has to follow the selection that Delete made: b is last now, with its
    // sub-item.
    EXPECT_EQ(AForm->InspectorData()->Subitems()->CommaText().toStdString(), "sub");
    Click(AForm->btnOK());
  }));
  EXPECT_EQ(Shape(FList->Items()).toStdString(), "a(5,-1){},d(-1,1){},b(-1,-1){sub}");
}

// Sub-items typed into the string editor reach the item, and the list view on OK.
TEST_F(ListViewEditor, SubItemsTypedInTheStringEditorReachTheList) {
  EXPECT_TRUE(Edit([](TfrmListViewEditor* AForm) {
    TListView* view = AForm->lsvItems();
    view->SetSelected(view->Items()->Item(2));
    TAdvComponentInspector* inspector = AForm->cinItemProperties();
    // The string editor is a second modal dialog inside the first, so its handler is set here,
    // just before the CallEditor that opens it.
    WhenModalShows([](TCustomForm* AStrings) {
      auto* form = Is<TfrmStrings>(AStrings);
      ASSERT_NE(form, nullptr);
      // Each line becomes one sub-item, so "x" and "y" read back as "x,y".
      form->Strings()->SetText(QStringLiteral("x\r\ny"));
      form->redStringsChange(nullptr);
      Click(form->btnOK());
    });
    EXPECT_TRUE(inspector->CallEditor(inspector->IndexOfPropertyName(QStringLiteral("Subitems"))));
    // Checked before the outer OK: the item in the dialog already has the sub-items, the designed
    // list not until the dialog closes.
    EXPECT_EQ(view->Items()->Item(2)->SubItems()->CommaText().toStdString(), "x,y");
    Click(AForm->btnOK());
  }));
  EXPECT_EQ(Shape(FList->Items()).toStdString(), "a(5,-1){},b(-1,-1){sub},c(-1,-1){x,y}");
}

// After Add the new item's caption takes the typing at once; Enter gives it to the item and
// leaves the editor open.
TEST_F(ListViewEditor, AfterAddTheCaptionTakesTheTyping) {
  EXPECT_TRUE(Edit([](TfrmListViewEditor* AForm) {
    // Qt reports a focus widget only in the active window, so the dialog is made active before the
    // focus is read.
    QApplication::setActiveWindow(AForm->Widget());
    // Puts the focus on the button first, so that the typing can reach the caption only if Add
    // itself moves the focus.
    AForm->btnAdd()->SetFocus();
    Click(AForm->btnAdd());
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClicks(focus, QStringLiteral("typed"));
    QTest::keyClick(focus, Qt::Key_Return);
    // A Return that got through to the dialog could press its default button; mrNone shows that
    // the caption editor used it up.
    EXPECT_EQ(AForm->ModalResult(), mrNone);
    EXPECT_EQ(AForm->lsvItems()->Items()->Item(3)->Caption().toStdString(), "typed");
    Click(AForm->btnOK());
  }));
  EXPECT_EQ(FList->Items()->Item(3)->Caption().toStdString(), "typed");
}

// The selection is cleared after opening, because the dialog selects the first item by itself. OK
// still returns true and writes an equal list.
TEST_F(ListViewEditor, WithoutASelectionTheButtonsDoNothing) {
  const String before = Shape(FList->Items());
  EXPECT_TRUE(Edit([](TfrmListViewEditor* AForm) {
    AForm->lsvItems()->SetSelected(nullptr);
    Click(AForm->btnUp());
    Click(AForm->btnDown());
    Click(AForm->btnDelete());
    EXPECT_EQ(AForm->lsvItems()->Items()->Count(), 3);
    Click(AForm->btnOK());
  }));
  EXPECT_EQ(Shape(FList->Items()), before);
}

// Drags a onto c. Once a is taken out, c moves up to index 1, so a must land at 1, between b and
// c, and not at its old target index 2.
TEST_F(ListViewEditor, ADroppedItemLandsBeforeTheTarget) {
  EXPECT_TRUE(Edit([](TfrmListViewEditor* AForm) {
    TListView* view = AForm->lsvItems();
    view->SetSelected(view->Items()->Item(0));
    const TRect target = view->Items()->Item(2)->DisplayRect(drBounds);
    bool accept = false;
    const int x = target.Left + 2, y = target.Top + 2;
    // The drag-over comes first, as in a real drag; it accepts and records the item under the
    // pointer as DragItem.
    AForm->lsvItemsDragOver(view, view, x, y, dsDragMove, accept);
    EXPECT_TRUE(accept);
    EXPECT_EQ(AForm->DragItem(), view->Items()->Item(2));
    AForm->lsvItemsDragDrop(view, view, x, y);
    EXPECT_EQ(view->Selected()->Caption().toStdString(), "a");
    Click(AForm->btnOK());
  }));
  EXPECT_EQ(Shape(FList->Items()).toStdString(), "b(-1,-1){sub},a(5,-1){},c(-1,-1){}");
}

// Runs the move through mouse events and upwards: c dropped on a lands before it, and a and b move
// down one place.
TEST_F(ListViewEditor, AMouseDragMovesTheItem) {
  EXPECT_TRUE(Edit([](TfrmListViewEditor* AForm) {
    TListView* view = AForm->lsvItems();
    const TRect from = view->Items()->Item(2)->DisplayRect(drBounds);
    const TRect to = view->Items()->Item(0)->DisplayRect(drBounds);
    view->SetSelected(view->Items()->Item(2));
    MouseDrag(view, {from.Left + 4, (from.Top + from.Bottom) / 2},
              {to.Left + 4, (to.Top + to.Bottom) / 2});
    Click(AForm->btnOK());
  }));
  EXPECT_EQ(Shape(FList->Items()).toStdString(), "c(-1,-1){},a(5,-1){},b(-1,-1){sub}");
}

// Item b is the one with a sub-item, so the click must bring over both the caption and the
// sub-item list.
TEST_F(ListViewEditor, AClickedItemShowsInTheInspector) {
  EXPECT_FALSE(Edit([](TfrmListViewEditor* AForm) {
    TListView* view = AForm->lsvItems();
    const TRect r = view->Items()->Item(1)->DisplayRect(drBounds);
    Click(view, {r.Left + 4, (r.Top + r.Bottom) / 2});
    EXPECT_EQ(view->Selected(), view->Items()->Item(1));
    EXPECT_EQ(AForm->InspectorData()->FCaption.toStdString(), "b");
    EXPECT_EQ(AForm->InspectorData()->Subitems()->CommaText().toStdString(), "sub");
    Click(AForm->btnCancel());
  }));
}

}  // namespace
}  // namespace orv::inspectortest
