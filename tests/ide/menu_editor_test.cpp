// The docked menu editor: following the IDE's selection, naming new items, deleting, dragging
// items into the thirds of a node, and closing when the unit changes.

#include "ide/ide_menu_editor.h"

#include <QMenu>  // before the menus

#include "ide/ide_property_grid.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/menus.h"
#include "platform/gui/stdctrls.h"
#include "tests/ide/ide_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace orv::idetest {
namespace {

// Records the engine's notifications.
struct TListener : TIDEEngineNotifier {
  std::vector<TIDENotificationType> Heard;
  void Notification(TIDENotificationType AOperation) override { Heard.push_back(AOperation); }
};

// A form unit whose form holds MainMenu1 (File: Open, Save, Close, Quit; Edit: Copy) and
// PopupMenu1 (Cut), with the menu editor open on MainMenu1. The engine's inspector holds the
// IDE's selection.
class MenuEditor : public IdeFixture {
protected:
  // The order matters here. The inspector is tied to the engine before the unit exists, so it can
  // hold the selection the window opens on. The listener comes last, so notifications sent
  // directly by the setup are not in Heard.
  MenuEditor() {
    FHost = new TForm(nullptr, 0);
    FHost->SetBounds(0, 0, 300, 400);
    FInspector = new TIDEInspector(FHost);
    FInspector->SetParent(FHost);
    FInspector->SetAlign(alClient);
    FHost->Show();
    FInspector->SetEngine(FEngine.get());
    FUnit = FEngine->NewFormUnit(slPascal);
    TComponent* form = FUnit->Form();
    FMainMenu = new TMainMenu(form);
    FMainMenu->SetName(QStringLiteral("MainMenu1"));
    // Add returns the new item, so the result can serve as the parent of the next ones.
    TMenuItem* file = Add(FMainMenu->Items(), "File");
    for (const char* caption : {"Open", "Save", "Close", "Quit"}) Add(file, caption);
    Add(Add(FMainMenu->Items(), "Edit"), "Copy");
    FPopup = new TPopupMenu(form);
    FPopup->SetName(QStringLiteral("PopupMenu1"));
    Add(FPopup->Items(), "Cut");
    // Makes the finished menus the starting point of the undo history, so the undo label a test
    // reads belongs to what the editor did and not to this setup.
    FUnit->ResetUndo();
    FEngine->SetSelectedComponent(FMainMenu);
    FEditor = ShowMenuIDEEditor(FEngine.get());
    FEngine->AddNotifier(&FListener);
    // Handles the pending Qt events before a test asks for node rectangles or sends mouse events.
    QApplication::processEvents();
  }
  // The window is looked up again instead of using FEditor, because some tests free or close it
  // and FEditor then points to nothing. The engine goes before the host form, which owns the
  // inspector attached to that engine.
  ~MenuEditor() override {
    FEngine->RemoveNotifier(&FListener);
    if (MenuIDEEditor()) MenuIDEEditor()->Free();
    FEngine.reset();
    FHost->Free();
  }

  // The form owns the item and AParent takes it as a menu entry. The component name is the caption
  // plus "1", so "Open" is found again as Open1. Captions must therefore be unique within the form
  // and valid in a name.
  TMenuItem* Add(TMenuItem* AParent, const char* ACaption) {
    auto* item = new TMenuItem(FUnit->Form());
    item->SetName(QString::fromLatin1(ACaption) + QStringLiteral("1"));
    item->SetCaption(QString::fromLatin1(ACaption));
    AParent->Add(item);
    return item;
  }
  // Gives null when the form has no such component, which the deletion test uses to see that an
  // item is really gone.
  TMenuItem* Item(const char* AName) const {
    return Is<TMenuItem>(FUnit->Form()->FindComponent(QString::fromLatin1(AName)));
  }
  // Captions in tree order, a level's children in brackets.
  static std::string TreeText(TTreeNode* AFirst) {
    std::string text;
    for (TTreeNode* node = AFirst; node; node = node->getNextSibling()) {
      if (!text.empty()) text += ",";
      text += node->Text().toStdString();
      // The recursion starts at the first child and walks its siblings, so File with Open and Save
      // gives "File(Open,Save)".
      if (node->Count()) text.append("(").append(TreeText(node->getFirstChild())).append(")");
    }
    return text;
  }
  // Uses the same format as TreeText, so a menu and its tree can be compared as plain strings. The
  // caption of AParent itself is left out: the menu's root item gives just the list of top-level
  // items.
  static std::string MenuText(TMenuItem* AParent) {
    std::string text;
    for (int i = 0; i < AParent->Count(); ++i) {
      if (i) text += ",";
      text += AParent->Items(i)->Caption().toStdString();
      if (AParent->Items(i)->Count())
        text.append("(").append(MenuText(AParent->Items(i))).append(")");
    }
    return text;
  }
  std::string Tree() const { return TreeText(FEditor->trvItems()->Items()->GetFirstNode()); }
  // Searches the nodes of all levels in tree order and compares the whole text, an ampersand
  // included. Null means that no node has that caption, and of two equal captions the first one
  // wins.
  TTreeNode* Node(const char* ACaption) const {
    TTreeNodes* nodes = FEditor->trvItems()->Items();
    for (int i = 0; i < nodes->Count(); ++i)
      if (nodes->Item(i)->Text() == QLatin1String(ACaption)) return nodes->Item(i);
    return nullptr;
  }
  // Drags ASource's node with the mouse onto the part of ATarget's text given as a fraction of
  // its height.
  void DragOnto(const char* ASource, const char* ATarget, double AFraction) {
    TMenuIDETreeView* tree = FEditor->trvItems();
    // Both nodes are brought into view before a rectangle is read, since expanding or scrolling
    // moves the rows.
    Node(ATarget)->MakeVisible();
    Node(ASource)->MakeVisible();
    const TRect from = Node(ASource)->DisplayRect(true);
    const QPoint start((from.Left + from.Right) / 2, (from.Top + from.Bottom) / 2);
    LeftMouse(tree, QEvent::MouseButtonPress, start);
    // A small move with the button held comes first, so that the drag starts on the source node
    // and not on the target.
    LeftMouse(tree, QEvent::MouseMove, start + QPoint(0, 8));
    // Read after the drag has begun, so the position is the one that holds when the pointer
    // arrives.
    const TRect to = Node(ATarget)->DisplayRect(true);
    // With text from 100 to 120, the fraction 0.9 gives 100 + 18 = 118 in the lower third, 0.5
    // gives 110 in the middle and 0.1 gives 102 in the upper third.
    const QPoint end((to.Left + to.Right) / 2, to.Top + int(AFraction * (to.Bottom - to.Top)));
    LeftMouse(tree, QEvent::MouseMove, end);
    LeftMouse(tree, QEvent::MouseMove, end);
    LeftMouse(tree, QEvent::MouseButtonRelease, end);
  }

  // Has no owner, so the destructor must free it; the inspector goes with it.
  TForm* FHost;
  TIDEInspector* FInspector;
  TIDEProjectFile* FUnit;
  TMainMenu* FMainMenu;
  TPopupMenu* FPopup;
  // Set once by the constructor and not cleared when the window goes away. After that, use
  // MenuIDEEditor().
  TfrmMenuIDEEditor* FEditor;
  // The engine is given the address of this member, so it has to be removed from the engine before
  // the fixture ends.
  TListener FListener;
};

TEST_F(MenuEditor, TheWindowShowsTheSelectedMenusItemsAsATree) {
  EXPECT_EQ(FEditor->Caption(), "Menu Editor");
  EXPECT_TRUE(FEditor->Visible());
  EXPECT_EQ(FEditor->Menu(), FMainMenu);
  EXPECT_EQ(Tree(), "File(Open,Save,Close,Quit),Edit(Copy)");
  // NodeItem leads from a tree node back to the menu item it stands for.
  EXPECT_EQ(TfrmMenuIDEEditor::NodeItem(Node("Save")), Item("Save1"));
  // One window for the program.
  EXPECT_EQ(ShowMenuIDEEditor(FEngine.get()), FEditor);
}

TEST_F(MenuEditor, NewItemTakesTheFirstFreeNumberAfterTheMenusName) {
  // Occupies number 1 under another caption, so the search for a free name has to look at
  // component names and must go on to 2.
  Add(FMainMenu->Items(), "Help")->SetName(QStringLiteral("MainMenu1_NewItem1"));
  // Help was added to the menu directly, so the tree is rebuilt to show it before the click.
  FEditor->RebuildTree();
  Click(FEditor->btnNewItem());
  TMenuItem* item = Item("MainMenu1_NewItem2");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Caption(), "NewItem2");
  EXPECT_EQ(MenuText(FMainMenu->Items()), "File(Open,Save,Close,Quit),Edit(Copy),Help,NewItem2");
  EXPECT_EQ(Tree(), "File(Open,Save,Close,Quit),Edit(Copy),Help,NewItem2");
  // The new item is the IDE's selection, and one undo step.
  EXPECT_EQ(FEngine->SelectedComponent(), item);
  EXPECT_EQ(TfrmMenuIDEEditor::NodeItem(FEditor->trvItems()->Selected()), item);
  // The label under which the insertion was pushed on the form's undo stack.
  EXPECT_EQ(FEngine->NextUndoDesignerAction(), "Menu Insert");
  EXPECT_TRUE(FUnit->Modified());
}

TEST_F(MenuEditor, NewItemAndNewSubitemGoBesideOrBelowTheSelectedNode) {
  // Without a selected node both add a top-level item.
  Click(FEditor->btnNewSubitem());
  EXPECT_EQ(MenuText(FMainMenu->Items()), "File(Open,Save,Close,Quit),Edit(Copy),NewItem1");
  // Each insertion selects the new item, as the test before shows, so the node has to be chosen
  // again before every further click.
  FEditor->trvItems()->SetSelected(Node("Copy"));
  Click(FEditor->btnNewItem());
  FEditor->trvItems()->SetSelected(Node("Open"));
  Click(FEditor->btnNewSubitem());
  // The numbers run through the whole menu and not per level: NewItem1 is at the top, NewItem2
  // follows Copy as its sibling, and NewItem3 lies below Open.
  EXPECT_EQ(MenuText(FMainMenu->Items()),
            "File(Open(NewItem3),Save,Close,Quit),Edit(Copy,NewItem2),NewItem1");
  EXPECT_EQ(Tree(), MenuText(FMainMenu->Items()));
}

TEST_F(MenuEditor, DeleteItemTakesTheSubItemsAlong) {
  Click(FEditor->btnDeleteItem());  // nothing selected: nothing happens
  EXPECT_EQ(Tree(), "File(Open,Save,Close,Quit),Edit(Copy)");
  FEditor->trvItems()->SetSelected(Node("Edit"));
  Click(FEditor->btnDeleteItem());
  // The lookup goes through the form, so null shows that the components themselves are gone and
  // not merely taken out of the menu. Copy1 was never selected and goes because it lies below
  // Edit.
  EXPECT_EQ(Item("Edit1"), nullptr);
  EXPECT_EQ(Item("Copy1"), nullptr);
  EXPECT_EQ(Tree(), "File(Open,Save,Close,Quit)");
  EXPECT_EQ(FEngine->NextUndoDesignerAction(), "Menu Delete");
}

TEST_F(MenuEditor, SelectingANodeSelectsItsItemInTheIDE) {
  // Leaves just the notifications of the click to be counted.
  FListener.Heard.clear();
  // Three pixels inside the corner of the text is a point on the node itself.
  LeftMouse(FEditor->trvItems(), QEvent::MouseButtonPress,
            QPoint(Node("Edit")->DisplayRect(true).Left + 3, Node("Edit")->DisplayRect(true).Top + 3));
  LeftMouse(FEditor->trvItems(), QEvent::MouseButtonRelease,
            QPoint(Node("Edit")->DisplayRect(true).Left + 3, Node("Edit")->DisplayRect(true).Top + 3));
  EXPECT_EQ(FEngine->SelectedComponent(), Item("Edit1"));
  // Exactly one: the window also follows the engine's selection, and that way back must not
  // announce the same selection again.
  EXPECT_EQ(std::count(FListener.Heard.begin(), FListener.Heard.end(), ntComponentSelected), 1);
}

TEST_F(MenuEditor, TheWindowFollowsTheIDEsSelection) {
  // Selecting an item moves the selection within the tree shown, while selecting another menu
  // below replaces the whole tree.
  FEngine->SetSelectedComponent(Item("Close1"));
  EXPECT_EQ(FEditor->trvItems()->Selected(), Node("Close"));
  FEngine->SetSelectedComponent(FPopup);
  EXPECT_EQ(FEditor->Menu(), FPopup);
  EXPECT_EQ(Tree(), "Cut");
  // A component that is no menu leaves the tree as it is.
  FEngine->SetSelectedComponent(FUnit->Form());
  EXPECT_EQ(Tree(), "Cut");
}

TEST_F(MenuEditor, AnInspectorChangeRenamesTheNode) {
  // Set on the item directly, so the window hears nothing of it and the node keeps its old text
  // until the notification arrives.
  Item("Save1")->SetCaption(QStringLiteral("Save &As"));
  EXPECT_EQ(Node("Save &As"), nullptr);
  FEngine->NotifyAll(ntInspectorChanged);
  EXPECT_NE(Node("Save &As"), nullptr);
}

TEST_F(MenuEditor, DroppingOnTheLowerThirdPutsTheItemAfterTheTarget) {
  FEngine->SetSelectedComponent(Item("Open1"));
  // Open is taken out of the first place and put behind Close, so the order Open, Save, Close,
  // Quit becomes Save, Close, Open, Quit.
  DragOnto("Open", "Close", 0.9);
  EXPECT_EQ(MenuText(Item("File1")), "Save,Close,Open,Quit");
  EXPECT_EQ(Tree(), "File(Save,Close,Open,Quit),Edit(Copy)");
  EXPECT_EQ(FEngine->NextUndoDesignerAction(), "Menu Arrange");
}

TEST_F(MenuEditor, DroppingOnTheUpperThirdPutsTheItemBeforeTheTarget) {
  // A tenth of the way down Save's text is in its upper third, so Quit lands between Open and
  // Save.
  DragOnto("Quit", "Save", 0.1);
  EXPECT_EQ(MenuText(Item("File1")), "Open,Quit,Save,Close");
  EXPECT_EQ(Tree(), "File(Open,Quit,Save,Close),Edit(Copy)");
}

TEST_F(MenuEditor, DroppingOnTheMiddleThirdMakesTheItemTheTargetsLastSubItem) {
  // Copy has no children before the drop. Save leaves File and becomes the first one, which also
  // moves it to another branch of the menu.
  DragOnto("Save", "Copy", 0.5);
  EXPECT_EQ(MenuText(FMainMenu->Items()), "File(Open,Close,Quit),Edit(Copy(Save))");
  EXPECT_EQ(Tree(), MenuText(FMainMenu->Items()));
}

// Save is a child of File, so accepting this drop would put File below itself and cut the branch
// off from the menu. Both the menu and the tree have to stay as they were.
TEST_F(MenuEditor, AnItemIsNeverDroppedIntoItsOwnSubItems) {
  Node("File")->Expand(false);
  DragOnto("File", "Save", 0.5);
  EXPECT_EQ(MenuText(FMainMenu->Items()), "File(Open,Save,Close,Quit),Edit(Copy)");
  EXPECT_EQ(Tree(), "File(Open,Save,Close,Quit),Edit(Copy)");
}

TEST_F(MenuEditor, TheDropMarkerShowsTheTargetWhileDragging) {
  TMenuIDETreeView* tree = FEditor->trvItems();
  bool accept = false;
  Node("Save")->MakeVisible();
  const TRect save = Node("Save")->DisplayRect(true);
  // Calls the handler directly, with the tree as both sender and source. The last pixel row of
  // Save's text lies in the lower third, hence tpBottom.
  FEditor->trvItemsDragOver(tree, tree, save.Left + 2, save.Bottom - 1, dsDragMove, accept);
  EXPECT_TRUE(accept);
  EXPECT_EQ(FEditor->DragNode, Node("Save"));
  EXPECT_EQ(FEditor->TargetPosition, TTargetPosition::tpBottom);
  EXPECT_EQ(tree->MarkerNode(), Node("Save"));
  // The marker is painted beside the text.
  const QImage image = tree->Widget()->grab().toImage();
  // Compares each pixel of the marker's area with one sampled 20 pixels to its right, taken as
  // background. The loops also stop at the edge of the image, so no pixel outside it is read.
  const TRect marker = tree->MarkerRect(Node("Save"), TTargetPosition::tpBottom);
  int ink = 0;
  for (int y = marker.Top; y < marker.Bottom && y < image.height(); ++y)
    for (int x = marker.Left; x < marker.Right && x < image.width(); ++x)
      if (image.pixelColor(x, y) != image.pixelColor(marker.Right + 20, marker.Top)) ++ink;
  // Asks for more than a few differing pixels, without fixing the marker's exact shape.
  EXPECT_GT(ink, 5);
  // Drags from elsewhere are refused.
  FEditor->trvItemsDragOver(tree, FEditor->btnNewItem(), 5, 5, dsDragMove, accept);
  // The flag was true from the call before, so the handler must clear it itself and not just leave
  // it alone.
  EXPECT_FALSE(accept);
}

TEST_F(MenuEditor, TheInspectorOpensTheDockedEditorForAMenusItems) {
  // Closes the window opened by the constructor, so the inspector has to create a new one. FEditor
  // must not be used from here on.
  FEditor->Free();
  ASSERT_EQ(MenuIDEEditor(), nullptr);
  FEngine->SetSelectedComponent(FPopup);
  const int row = FInspector->IndexOfPropertyName(QStringLiteral("Items"));
  ASSERT_GE(row, 0);
  EXPECT_EQ(FInspector->Values(row).toStdString(), "(Menu)");
  EXPECT_EQ(FInspector->GetEditorClass(row), PropertyEditorClass<TMenuIDEPropertyEditor>());
  // Nothing to assign afterwards: the window edits the menu itself.
  EXPECT_FALSE(FInspector->CallEditor(row));
  // The fixture's destructor finds this new window the same way and frees it.
  TfrmMenuIDEEditor* editor = MenuIDEEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->Visible());
  EXPECT_EQ(editor->Engine(), FEngine.get());
  EXPECT_EQ(editor->Menu(), FPopup);
  // It follows the IDE's selection from now on.
  FEngine->SetSelectedComponent(FMainMenu);
  EXPECT_EQ(editor->Menu(), FMainMenu);
}

TEST_F(MenuEditor, ActivatingAnotherUnitClosesTheWindow) {
  FEngine->NewUnit(slPascal);
  // Lets the event loop run before the check, in case the closing is completed there.
  QApplication::processEvents();
  EXPECT_EQ(MenuIDEEditor(), nullptr);
}

TEST_F(MenuEditor, AMenuThatGoesAwayEmptiesTheTree) {
  // The popup is not the menu shown; the main menu freed next is. The window must then let go of
  // its menu pointer and its nodes, which would otherwise refer to freed items.
  FPopup->Free();
  FMainMenu->Free();
  EXPECT_EQ(FEditor->Menu(), nullptr);
  EXPECT_EQ(FEditor->trvItems()->Items()->Count(), 0);
  Click(FEditor->btnNewItem());  // without a menu: nothing
  EXPECT_EQ(FEditor->trvItems()->Items()->Count(), 0);
}

}  // namespace
}  // namespace orv::idetest
