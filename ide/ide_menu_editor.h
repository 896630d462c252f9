#pragma once
// The docked menu editor: one modeless, stay-on-top "Menu Editor" window for the whole program
// that shows the items of the menu the IDE has selected as a tree. It follows the IDE's
// selection (a menu or a menu item selected anywhere shows that menu), and selecting a node
// makes its item the IDE's selected component, so the item is edited in the normal inspector.
// Items are added and deleted with the buttons and rearranged by dragging in the tree; each
// change reaches the engine as a designer change with its own undo label.

#include "designer/item_editors.h"
#include "ide/ide_engine.h"
#include "platform/gui/comctrls_tree.h"

namespace orv {

class TButton;
class TMenu;
class TMenuItem;
class TPanel;
class TfrmMenuIDEEditor;

// The inspector's editor for a menu's Items: shows the docked window instead of a dialog.
class TMenuIDEPropertyEditor : public TPropertyEditor {
  ORV_CLASS(TMenuIDEPropertyEditor, TPropertyEditor)
public:
  using TPropertyEditor::TPropertyEditor;
  // Always False: the window edits the menu itself, there is nothing to assign afterwards.
  bool Execute() override;
};

class TMenuIDENotifier : public TIDEEngineNotifier {
  ORV_CLASS(TMenuIDENotifier, TIDEEngineNotifier)
public:
  explicit TMenuIDENotifier(TfrmMenuIDEEditor* AEditor) : FEditor(AEditor) {}
  void Notification(TIDENotificationType AOperation) override;

private:
  TfrmMenuIDEEditor* FEditor;
};

// The tree, with the drop marker of a drag painted beside its target node.
class TMenuIDETreeView : public TTreeView {
  ORV_CLASS(TMenuIDETreeView, TTreeView)
public:
  using TTreeView::TTreeView;
  TTreeNode* MarkerNode() const { return FMarkerNode; }
  TTargetPosition MarkerPosition() const { return FMarkerPosition; }
  void SetMarker(TTreeNode* ANode, TTargetPosition APosition);
  // Where the marker of that target goes (empty without one).
  TRect MarkerRect(TTreeNode* ANode, TTargetPosition APosition) const;

protected:
  void Paint() override;

private:
  TTreeNode* FMarkerNode = nullptr;
  TTargetPosition FMarkerPosition = TTargetPosition::tpNone;
};

class TfrmMenuIDEEditor : public TForm {
  ORV_CLASS(TfrmMenuIDEEditor, TForm)
public:
  explicit TfrmMenuIDEEditor(TComponent* AOwner);
  ~TfrmMenuIDEEditor() override;

  TMenuIDETreeView* trvItems() const { return FItems; }
  TPanel* Panel1() const { return FPanel; }
  TButton* btnNewItem() const { return FNewItem; }
  TButton* btnNewSubitem() const { return FNewSubitem; }
  TButton* btnDeleteItem() const { return FDeleteItem; }

  TIDEEngine* Engine() const { return FEngine; }
  // Through the engine's listeners: the window hears selections, unit changes and edits.
  void SetEngine(TIDEEngine* Value);
  TMenu* Menu() const { return FMenu; }
  static TMenuItem* NodeItem(const TTreeNode* ANode);

  // Shows the menu of the IDE's selected menu or menu item, and selects that item's node.
  void SyncWithSelection();
  void RebuildTree();
  void RefreshNodeTexts();

  TTargetPosition TargetPosition = TTargetPosition::tpNone;
  TTreeNode* DragNode = nullptr;

  void btnNewItemClick(TObject* Sender);
  void btnDeleteItemClick(TObject* Sender);
  void trvItemsChange(TObject* Sender, TTreeNode* Node);
  void trvItemsStartDrag(TObject* Sender, TDragObject*& DragObject);
  void trvItemsDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                        bool& Accept);
  void trvItemsDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  void FormClose(TObject* Sender, TCloseAction& Action);

protected:
  // The menu or an item going away (deleted in the designer, an undo) leaves the tree.
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TTreeNode* FindNode(const TMenuItem* AItem) const;
  void AddNodes(TTreeNode* AParent, TMenuItem* AItem);
  String NewItemName(TComponent* AOwner, int& ANumber) const;
  void ReportChange(const char* AOperation);
  void AutoScroll();

  TMenuIDETreeView* FItems;
  TPanel* FPanel;
  TButton* FNewItem;
  TButton* FNewSubitem;
  TButton* FDeleteItem;
  TIDEEngine* FEngine = nullptr;
  TMenu* FMenu = nullptr;
  int FUpdating = 0;
  TMenuIDENotifier* FNotifier;
};

// The program's one window, nil while none is open.
TfrmMenuIDEEditor* MenuIDEEditor();
// Opens the window (made on first use), links it to AEngine when given, follows the IDE's
// selection and shows it.
TfrmMenuIDEEditor* ShowMenuIDEEditor(TIDEEngine* AEngine);

}  // namespace orv
