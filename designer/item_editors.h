#pragma once
// The item editors the object inspector opens for menus, collections, tree view nodes and list
// view items: each a property editor and a modal dialog with the items on the left and a
// nested inspector on the right for the current item's properties.
//
// The menu dialog works on copies and rebuilds the menu only on OK: the new items are made
// first (named uniquely against the items' owner, every published property copied), and the
// old ones are freed only once the new ones exist. The collection dialog edits the collection
// in place.

#include "designer/property_editors.h"
#include "platform/gui/comctrls_tree.h"

namespace orv {

class TAdvComponentInspector;
class TAdvCustomComponentInspector;
class TCollection;
class TMenuItem;
class TListBox;
class TPanel;
class TSplitter;
class TComboBox;
class TDragObject;
class TTabControl;
class TTreeNode;
class TTreeView;

// Where a dragged node lands relative to the node under the mouse. Its values share names with
// the tab positions, so they live apart and are written TTargetPosition::tpTop.
namespace itemdrop {
ORV_ENUM(TTargetPosition, tpNone, tpTop, tpItem, tpBottom)
}
using itemdrop::TTargetPosition;
// The upper third of a node's text rectangle is before it, the lower third after it, the
// middle inside it.
TTargetPosition TargetPositionAt(const TRect& TextRect, int Y);
// The node on ATree's row at Y and where a drop there lands (tpNone without a node).
TTreeNode* DropNodeAt(TTreeView* ATree, int Y, TTargetPosition& APosition);
// A drag moving over ATree: near the top or bottom edge the tree scrolls a row, so far nodes
// can be reached, and a closed node with children opens when the mouse is left of its text.
// Then as DropNodeAt.
TTreeNode* TrackTreeDrag(TTreeView* ATree, int X, int Y, TTargetPosition& APosition);

// The edited property's object.
TObject* EditedObject(TProperty* AProp);
// The edited property's object as Expected; EInvalidCast for an object of another class.
template <class Expected>
Expected* EditedObjectAs(TProperty* AProp) {
  TObject* value = EditedObject(AProp);
  auto* result = Is<Expected>(value);
  if (value && !result) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  return result;
}

// Starts dragging AView's selection on a move with the left button down. The tree and list
// views do not drag automatically: an automatic drag takes the press, which must still select.
void DragOnMove(TControl* AView, TShiftState Shift);

// The inspector whose property an item editor edits, reached through the property's list.
TAdvCustomComponentInspector* OwningInspector(TProperty* AProp);

class TCollectionPropertyEditor : public TPropertyEditor {
  ORV_CLASS(TCollectionPropertyEditor, TPropertyEditor)
public:
  using TPropertyEditor::TPropertyEditor;
  // EInvalidCast for a value that is not a collection.
  TCollection* Collection() const;
  bool Execute() override;
};

class TMenuPropertyEditor : public TPropertyEditor {
  ORV_CLASS(TMenuPropertyEditor, TPropertyEditor)
public:
  using TPropertyEditor::TPropertyEditor;
  TMenuItem* MenuItems() const;
  bool Execute() override;
};

// A list view item's values as the list view editor's inspector shows them.
class TInspectorData : public TPersistent {
  ORV_CLASS(TInspectorData, TPersistent)
public:
  TInspectorData();
  ~TInspectorData() override;
  String FCaption;
  int FImageIndex = -1;
  int FStateIndex = -1;
  TStrings* Subitems() const { return FSubitems; }
  void SetSubitems(TStrings* Value);

private:
  TStrings* FSubitems;
};

// The editors of tree nodes and list items (view_item_editors.h).
TPropertyEditorClass ItemEditorForTreeNodes();
TPropertyEditorClass ItemEditorForListItems();

// The frame every item dialog shares: the item view on the left, a splitter, the nested
// inspector on the right and the button panel at the bottom.
class TItemEditorForm : public TForm {
  ORV_CLASS(TItemEditorForm, TForm)
public:
  TItemEditorForm(TComponent* AOwner, const String& ACaption, int AWidth);
  TAdvComponentInspector* cinItemProperties() const { return FInspector; }
  TPanel* pnlButtons() const { return FButtons; }
  TPanel* pnlSysButtons() const { return FSysButtons; }
  TSplitter* splMain() const { return FSplitter; }
  TButton* AddActionButton(const char* AName, const char* ACaption, int ATag);
  TButton* AddCloseButton(const char* AName, const char* ACaption, TModalResult AResult);
  // "OK" (default) and "Cancel" of the dialogs that write back on OK, and their minimum size.
  void AddOkCancelButtons();
  TButton* btnOK() const { return FOK; }
  TButton* btnCancel() const { return FCancel; }
  // Places the item view on the left, ItemWidth wide.
  void PlaceItemView(TWinControl* AView, int ItemWidth);
  // The owning inspector's paint style and customisation reach the nested one.
  void PrepareInspector(TPropertyEditor* AEditor);
  void inspectorExit(TObject* Sender);
  // The mark beside the node a drag over the item tree would drop on: at its top, middle or
  // bottom. None for a nil node or tpNone.
  TTreeNode* DropMarkerNode() const { return FMarkerNode; }
  TTargetPosition DropMarkerPosition() const { return FMarkerPosition; }

protected:
  // ATree shows the drop mark; a drag that ends takes it away.
  void InstallDropMarker(TTreeView* ATree);
  void ShowDropMarker(TTreeNode* ANode, TTargetPosition APosition);
  TAdvComponentInspector* FInspector;
  TPanel* FButtons;
  TPanel* FSysButtons;
  TSplitter* FSplitter;
  TPanel* FInspectorSide;
  TButton* FOK = nullptr;
  TButton* FCancel = nullptr;
  int FActionLeft = 4;
  int FCloseLeft;

private:
  void MarkerDrawItem(TCustomTreeView* Sender, TTreeNode* Node, TCustomDrawState State,
                      TCustomDrawStage Stage, bool& PaintImages, bool& DefaultDraw);
  void MarkerEndDrag(TObject* Sender, TObject* Target, int X, int Y);
  TTreeView* FMarkerTree = nullptr;
  TTreeNode* FMarkerNode = nullptr;
  TTargetPosition FMarkerPosition = TTargetPosition::tpNone;
};

// "Collection Editor": the collection's items as "%d - %s" rows.
class TfrmCollectionEditor : public TItemEditorForm {
  ORV_CLASS(TfrmCollectionEditor, TItemEditorForm)
public:
  explicit TfrmCollectionEditor(TComponent* AOwner);
  TListBox* lsbItems() const { return FItems; }
  TButton* btnAdd() const { return FAdd; }
  TButton* btnDelete() const { return FDelete; }
  TButton* btnUp() const { return FUp; }
  TButton* btnDown() const { return FDown; }
  TButton* btnClose() const { return FClose; }
  TCollection* Collection() const { return FCollection; }
  void SetCollection(TCollection* Value);

  void FillList();
  void RefreshRows();
  void SyncInspector();
  void MoveUpTo(int Target);
  void MoveDownTo(int Target);
  void UpdateDeleteButton();
  void btnAddClick(TObject* Sender);
  void btnDeleteClick(TObject* Sender);
  void btnUpClick(TObject* Sender);
  void btnDownClick(TObject* Sender);
  void lsbItemsClick(TObject* Sender);
  void lsbItemsMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void lsbItemsDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                        bool& Accept);
  void lsbItemsDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  void inspectorChange(TObject* Sender, int TheIndex);
  int DragIndex() const { return FDragIndex; }

protected:
  void DoShow() override;

private:
  TListBox* FItems;
  TButton* FAdd;
  TButton* FDelete;
  TButton* FUp;
  TButton* FDown;
  TButton* FClose;
  TCollection* FCollection = nullptr;
  int FDragIndex = -1;
};

// "Menu Editor": copies of the menu's items in a tree, edited in the nested inspector
// (properties and events) and written back to the menu on OK.
class TfrmMenuEditor : public TItemEditorForm {
  ORV_CLASS(TfrmMenuEditor, TItemEditorForm)
public:
  explicit TfrmMenuEditor(TComponent* AOwner);
  ~TfrmMenuEditor() override;
  TTreeView* trvItems() const { return FItems; }
  TTabControl* tbcInspector() const { return FTabs; }
  TButton* btnNewItem() const { return FNewItem; }
  TButton* btnNewSubitem() const { return FNewSubitem; }
  TButton* btnDeleteItem() const { return FDeleteItem; }
  // The copies: children of this item, in menu order; each has a node whose data it is.
  TMenuItem* Copies() const { return FCopies; }
  // The copy of the selected node (nil when none).
  TMenuItem* SelectedCopy() const;
  void SelectCopy(TMenuItem* ACopy);
  TTreeNode* NodeOf(const TMenuItem* ACopy) const;
  TComponent* ItemsOwner() const { return FItemsOwner; }
  void SetItemsOwner(TComponent* Value) { FItemsOwner = Value; }
  // A copy of AItem and its sub-items under AParent.
  void CopyItems(TMenuItem* AItem, TMenuItem* AParent);
  // Rebuilds Target's items from the copies (see the class comment).
  void WriteBack(TMenuItem* Target);
  void FillTree();

  void btnNewItemClick(TObject* Sender);
  void btnDeleteItemClick(TObject* Sender);
  void trvItemsChange(TObject* Sender, TTreeNode* Node);
  void tbcInspectorChange(TObject* Sender);
  void inspectorSetValue(TObject* Sender, int TheIndex, String& Value, bool& EnableDefault);
  void trvItemsMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void trvItemsStartDrag(TObject* Sender, TDragObject*& DragObject);
  void trvItemsDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                        bool& Accept);
  void trvItemsDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  // Moves the selected copy relative to Target; False when it cannot go there (onto itself
  // or into its own sub-items).
  bool MoveSelected(TMenuItem* Target, TTargetPosition Position);
  TTargetPosition TargetPosition() const { return FTargetPosition; }
  TMenuItem* DragNode() const { return FDragNode; }
  void inspectorGetValuesList(TObject* Sender, int TheIndex, TStrings* Strings);

private:
  String UniqueItemName() const;
  static TMenuItem* CopyOf(const TTreeNode* ANode);
  TTreeView* FItems;
  TTabControl* FTabs;
  TButton* FNewItem;
  TButton* FNewSubitem;
  TButton* FDeleteItem;
  TComponent* FCopyOwner;
  TMenuItem* FCopies;
  TComponent* FItemsOwner = nullptr;
  TAdvCustomComponentInspector* FOwningInspector = nullptr;
  TTargetPosition FTargetPosition = TTargetPosition::tpNone;
  TMenuItem* FDragNode = nullptr;
  bool FFilling = false;

public:
  void SetOwningInspector(TAdvCustomComponentInspector* Value) { FOwningInspector = Value; }
};

// Copies every published property but Name from Source to Dest (same class or a descendant).
void CopyPublishedProperties(TObject* Source, TObject* Dest);

}  // namespace orv
