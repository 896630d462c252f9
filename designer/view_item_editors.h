#pragma once
// The item editors for a tree view's nodes and a list view's items. Both dialogs work on a
// copy in their own view and write it back to the property only on OK.

#include "designer/item_editors.h"
#include "platform/gui/comctrls_listview.h"

namespace orv {


// A node whose image indexes and text the nested inspector can show and edit.
class TPublishedTreeNode : public TTreeNode {
  ORV_CLASS(TPublishedTreeNode, TTreeNode)
public:
  using TTreeNode::TTreeNode;
  String GetText() const { return Text(); }
  void PutText(const String& Value) { SetText(Value); }
  int GetImageIndex() const { return ImageIndex(); }
  void PutImageIndex(int Value) { SetImageIndex(Value); }
  int GetStateIndex() const { return StateIndex(); }
  void PutStateIndex(int Value) { SetStateIndex(Value); }
  int GetSelectedIndex() const { return SelectedIndex(); }
  void PutSelectedIndex(int Value) { SetSelectedIndex(Value); }
};

class TTreePropertyEditor : public TPropertyEditor {
  ORV_CLASS(TTreePropertyEditor, TPropertyEditor)
public:
  using TPropertyEditor::TPropertyEditor;
  // EInvalidCast for a value that is not a node list.
  TTreeNodes* TreeNodes() const;
  bool Execute() override;
};

class TListViewPropertyEditor : public TPropertyEditor {
  ORV_CLASS(TListViewPropertyEditor, TPropertyEditor)
public:
  using TPropertyEditor::TPropertyEditor;
  TListItems* ListItems() const;
  bool Execute() override;
};

// "Tree View Editor".
class TfrmTreeEditor : public TItemEditorForm {
  ORV_CLASS(TfrmTreeEditor, TItemEditorForm)
public:
  explicit TfrmTreeEditor(TComponent* AOwner);
  ~TfrmTreeEditor() override;
  TTreeView* trvItems() const { return FItems; }
  TButton* btnNewItem() const { return FNewItem; }
  TButton* btnNewSubitem() const { return FNewSubitem; }
  TButton* btnDeleteItem() const { return FDeleteItem; }
  TPublishedTreeNode* PublishedTreeNode() const { return FPublishedTreeNode; }
  // Shows ANode's values in the inspector (nothing for none).
  void ShowNode(TTreeNode* ANode);

  void btnNewItemClick(TObject* Sender);
  void btnDeleteItemClick(TObject* Sender);
  void trvItemsChange(TObject* Sender, TTreeNode* Node);
  void inspectorChange(TObject* Sender, int TheIndex);
  void trvItemsMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void trvItemsStartDrag(TObject* Sender, TDragObject*& DragObject);
  void trvItemsDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                        bool& Accept);
  void trvItemsDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  // Moves the selected node relative to Target; False when it cannot go there (onto itself
  // or into its own subtree).
  bool MoveSelected(TTreeNode* Target, TTargetPosition Position);
  TTargetPosition TargetPosition() const { return FTargetPosition; }
  TTreeNode* DragNode() const { return FDragNode; }

private:
  TTreeView* FItems;
  TButton* FNewItem;
  TButton* FNewSubitem;
  TButton* FDeleteItem;
  TPublishedTreeNode* FPublishedTreeNode;
  TTargetPosition FTargetPosition = TTargetPosition::tpNone;
  TTreeNode* FDragNode = nullptr;
};

// "List View Editor".
class TfrmListViewEditor : public TItemEditorForm {
  ORV_CLASS(TfrmListViewEditor, TItemEditorForm)
public:
  explicit TfrmListViewEditor(TComponent* AOwner);
  ~TfrmListViewEditor() override;
  TListView* lsvItems() const { return FItems; }
  TButton* btnAdd() const { return FAdd; }
  TButton* btnDelete() const { return FDelete; }
  TButton* btnUp() const { return FUp; }
  TButton* btnDown() const { return FDown; }
  TInspectorData* InspectorData() const { return FInspectorData; }
  // Shows AItem's values in the inspector (nothing for none).
  void ShowItem(TListItem* AItem);
  // Moves the selected item to Index (counted once it is out of the list).
  void MoveSelectedTo(int Index);

  void btnAddClick(TObject* Sender);
  void btnDeleteClick(TObject* Sender);
  void btnUpClick(TObject* Sender);
  void btnDownClick(TObject* Sender);
  void lsvItemsChange(TObject* Sender, TListItem* Item, TItemChange Change);
  void inspectorChange(TObject* Sender, int TheIndex);
  void lsvItemsMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void lsvItemsDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                        bool& Accept);
  void lsvItemsDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  TListItem* DragItem() const { return FDragItem; }

protected:
  void DoShow() override;

private:
  TListView* FItems;
  TButton* FAdd;
  TButton* FDelete;
  TButton* FUp;
  TButton* FDown;
  TInspectorData* FInspectorData;
  TListItem* FDragItem = nullptr;
};

}  // namespace orv
