/*
 * Runs the two modal dialogs that edit a tree view's nodes and a list view's items beside a nested
 * inspector. Execute fills the dialog's own view from the property, shows the first entry in the
 * inspector, and assigns the view's contents back once the dialog closes with mrOk. The inspector
 * is given a carrier object rather than an entry: ShowNode and ShowItem load the carrier from an
 * entry, and inspectorChange writes it to whichever entry is selected at that moment. A drag
 * remembers its target in a field between the drag-over and drop handlers, and the drop ends in
 * MoveSelected or MoveSelectedTo.
 */
#include "designer/view_item_editors.h"

#include "designer/property_grid.h"
#include "platform/classes/strings.h"
#include "platform/gui/comctrls_listview.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/stdctrls.h"

#include <memory>

namespace orv {

// The inspector gets its rows for a node from these published properties; each one goes through a
// Get and Put pair that forwards to the plain node accessors.
ORV_IMPLEMENT_PUBLISHED(TPublishedTreeNode, "ItemEditors",
  ORV_PROPERTY(Text, GetText, PutText),
  ORV_PROPERTY(ImageIndex, GetImageIndex, PutImageIndex),
  ORV_PROPERTY(StateIndex, GetStateIndex, PutStateIndex),
  ORV_PROPERTY(SelectedIndex, GetSelectedIndex, PutSelectedIndex))
ORV_IMPLEMENT_CLASS(TTreePropertyEditor, "ItemEditors")
ORV_IMPLEMENT_CLASS(TListViewPropertyEditor, "ItemEditors")
ORV_IMPLEMENT_CLASS(TfrmTreeEditor, "ItemEditors")
ORV_IMPLEMENT_CLASS(TfrmListViewEditor, "ItemEditors")

namespace {

// The four values the tree dialog edits, in the order they are copied.
void CopyNodeValues(TTreeNode* Source, TTreeNode* Dest) {
  // Used in both directions: ShowNode loads the carrier from a node, and inspectorChange writes
  // the carrier to the selected node. Children are not touched.
  Dest->SetText(Source->Text());
  Dest->SetImageIndex(Source->ImageIndex());
  Dest->SetSelectedIndex(Source->SelectedIndex());
  Dest->SetStateIndex(Source->StateIndex());
}

}  // namespace

// ---- Tree nodes ----------------------------------------------------------------------------

TTreeNodes* TTreePropertyEditor::TreeNodes() const { return EditedObjectAs<TTreeNodes>(FProp); }

bool TTreePropertyEditor::Execute() {
  TTreeNodes* nodes = TreeNodes();
  if (!nodes) return false;
  auto form = HoldForm(new TfrmTreeEditor(Application));
  TTreeNodes* copy = form->trvItems()->Items();
  copy->Assign(nodes);
  // An empty tree has no first node; ShowNode then leaves the inspector without an instance.
  form->ShowNode(copy->GetFirstNode());
  form->PrepareInspector(this);
  // Leaving here on any result but mrOk is what makes Cancel work: nothing has been written to the
  // property's nodes yet.
  if (form->ShowModal() != mrOk) return false;
  // A value still being typed must reach the copy before the copy is assigned, or the last edit
  // would be lost.
  form->cinItemProperties()->ApplyChanges();
  nodes->Assign(copy);
  return true;
}

TfrmTreeEditor::TfrmTreeEditor(TComponent* AOwner)
    : TItemEditorForm(AOwner, QStringLiteral("Tree View Editor"), 508) {
  FItems = MakeControl<TTreeView>(this, this, "trvItems");
  PlaceItemView(FItems, 277);
  FItems->SetReadOnly(true);
  // The selection has to stay visible while the focus is in the inspector, since it marks the node
  // being edited.
  FItems->SetHideSelection(false);
  FItems->SetIndent(19);
  FItems->OnMouseMove = Bind<&TfrmTreeEditor::trvItemsMouseMove>(this);
  FItems->OnChange = Bind<&TfrmTreeEditor::trvItemsChange>(this);
  FItems->OnStartDrag = Bind<&TfrmTreeEditor::trvItemsStartDrag>(this);
  FItems->OnDragOver = Bind<&TfrmTreeEditor::trvItemsDragOver>(this);
  InstallDropMarker(FItems);
  FItems->OnDragDrop = Bind<&TfrmTreeEditor::trvItemsDragDrop>(this);
  // Never inserted into the list: it only carries the selected node's values.
  FPublishedTreeNode = new TPublishedTreeNode(FItems->Items());
  FNewItem = AddActionButton("btnNewItem", "New Item", 1);
  FNewItem->OnClick = Bind<&TfrmTreeEditor::btnNewItemClick>(this);
  FNewSubitem = AddActionButton("btnNewSubitem", "New Subitem", 2);
  FNewSubitem->OnClick = Bind<&TfrmTreeEditor::btnNewItemClick>(this);
  FDeleteItem = AddActionButton("btnDeleteItem", "Delete Item", 0);
  FDeleteItem->OnClick = Bind<&TfrmTreeEditor::btnDeleteItemClick>(this);
  AddOkCancelButtons();
  FInspector->OnChange = Bind<&TfrmTreeEditor::inspectorChange>(this);
}

TfrmTreeEditor::~TfrmTreeEditor() {
  // The inspector must let go of the carrier before it is deleted. The carrier is in no node list,
  // so nothing else would free it.
  FInspector->SetInstance(nullptr);
  delete FPublishedTreeNode;
}

void TfrmTreeEditor::ShowNode(TTreeNode* ANode) {
  if (!ANode) {
    FInspector->SetInstance(nullptr);
    return;
  }
  CopyNodeValues(ANode, FPublishedTreeNode);
  FInspector->SetInstanceObject(FPublishedTreeNode);
  // The carrier is the same object for every node, so the rows are rebuilt to show the values just
  // copied into it.
  FInspector->Rebuild();
}

// Serves both New buttons and tells them apart by Tag: 1 adds a sibling of the selected node,
// anything else a child. With nothing selected both give a top-level node.
void TfrmTreeEditor::btnNewItemClick(TObject* Sender) {
  auto* button = Is<TComponent>(Sender);
  TTreeNode* selected = FItems->Selected();
  TTreeNode* node = button && button->Tag() == 1
                        ? FItems->Items()->Add(selected, QStringLiteral("NewItem"))
                        : FItems->Items()->AddChild(selected, QStringLiteral("NewItem"));
  // Only a new child can be hidden under a collapsed parent; a sibling is already in view.
  if (selected && node->Parent() == selected) selected->Expand(false);
  FItems->SetSelected(node);
  ShowNode(node);
}

void TfrmTreeEditor::btnDeleteItemClick(TObject*) {
  TTreeNode* selected = FItems->Selected();
  if (!selected) return;
  // Detached before the deletion, because the tree may select another node during it and
  // trvItemsChange would then call ApplyChanges while the carrier still holds the deleted node's
  // values.
  FInspector->SetInstance(nullptr);
  selected->Delete();
  ShowNode(FItems->Selected());
}

void TfrmTreeEditor::trvItemsChange(TObject*, TTreeNode* Node) {
  FInspector->ApplyChanges();
  ShowNode(Node);
}

void TfrmTreeEditor::inspectorChange(TObject*, int) {
  // All four values are written, whichever row changed. With no selection the edit goes nowhere.
  if (TTreeNode* selected = FItems->Selected()) CopyNodeValues(FPublishedTreeNode, selected);
}

void TfrmTreeEditor::trvItemsMouseMove(TObject*, TShiftState Shift, int, int) {
  DragOnMove(FItems, Shift);
}

void TfrmTreeEditor::trvItemsStartDrag(TObject*, TDragObject*&) {
  // Forgets the target of an earlier drag, so that a drop can only use what trvItemsDragOver has
  // recorded since this drag began.
  FTargetPosition = TTargetPosition::tpNone;
  FDragNode = nullptr;
}

void TfrmTreeEditor::trvItemsDragOver(TObject*, TObject* Source, int X, int Y, TDragState,
                                      bool& Accept) {
  Accept = Source == FItems;
  if (!Accept) return;
  // Node and position are kept in fields because the drop handler ignores its own coordinates and
  // uses the last target tracked here.
  FDragNode = TrackTreeDrag(FItems, X, Y, FTargetPosition);
  ShowDropMarker(FDragNode, FTargetPosition);
}

void TfrmTreeEditor::trvItemsDragDrop(TObject*, TObject*, int, int) {
  ShowDropMarker(nullptr, TTargetPosition::tpNone);
  if (FDragNode && FDragNode != FItems->Selected()) MoveSelected(FDragNode, FTargetPosition);
  FDragNode = nullptr;
  FTargetPosition = TTargetPosition::tpNone;
}

// A node never moves into its own subtree: that would cut it off the tree.
bool TfrmTreeEditor::MoveSelected(TTreeNode* Target, TTargetPosition Position) {
  TTreeNode* moved = FItems->Selected();
  if (!moved || !Target || moved == Target || Position == TTargetPosition::tpNone || Target->HasAsParent(moved))
    return false;
  switch (Position) {
    case TTargetPosition::tpTop: moved->MoveTo(Target, naInsert); break;
    case TTargetPosition::tpItem: moved->MoveTo(Target, naAddChild); break;
    // Placing after the target is done by inserting before its next sibling. With siblings A, B,
    // C, moving A after B inserts it before C and gives B, A, C; moving A after C finds no next
    // sibling, so naAdd appends it and gives B, C, A.
    default:
      // Already right after the target when it is the next sibling itself.
      if (TTreeNode* next = Target->getNextSibling(); next == moved) break;
      else if (next) moved->MoveTo(next, naInsert);
      else moved->MoveTo(Target, naAdd);
      break;
  }
  // Taking the node out of the tree dropped its selection.
  FItems->SetSelected(moved);
  // True also when the node already stood in the right place and nothing was moved.
  return true;
}

// ---- List items ----------------------------------------------------------------------------

TListItems* TListViewPropertyEditor::ListItems() const { return EditedObjectAs<TListItems>(FProp); }

bool TListViewPropertyEditor::Execute() {
  TListItems* items = ListItems();
  if (!items) return false;
  auto form = HoldForm(new TfrmListViewEditor(Application));
  TListItems* copy = form->lsvItems()->Items();
  copy->Assign(items);
  // An empty list has no item 0 to ask for; null leaves the inspector without an instance.
  form->ShowItem(copy->Count() > 0 ? copy->Item(0) : nullptr);
  form->PrepareInspector(this);
  if (form->ShowModal() != mrOk) return false;
  form->cinItemProperties()->ApplyChanges();
  items->Assign(copy);
  return true;
}

// The data object is created before the view and its handlers, since ShowItem uses it and can be
// reached as soon as OnChange is bound.
TfrmListViewEditor::TfrmListViewEditor(TComponent* AOwner)
    : TItemEditorForm(AOwner, QStringLiteral("List View Editor"), 508),
      FInspectorData(new TInspectorData) {
  FItems = MakeControl<TListView>(this, this, "lsvItems");
  PlaceItemView(FItems, 241);
  FItems->SetViewStyle(vsList);
  FItems->SetHideSelection(false);
  FItems->OnMouseMove = Bind<&TfrmListViewEditor::lsvItemsMouseMove>(this);
  FItems->OnChange = Bind<&TfrmListViewEditor::lsvItemsChange>(this);
  FItems->OnDragOver = Bind<&TfrmListViewEditor::lsvItemsDragOver>(this);
  FItems->OnDragDrop = Bind<&TfrmListViewEditor::lsvItemsDragDrop>(this);
  FAdd = AddActionButton("btnAdd", "Add", 1);
  FAdd->OnClick = Bind<&TfrmListViewEditor::btnAddClick>(this);
  FDelete = AddActionButton("btnDelete", "Delete", 0);
  FDelete->OnClick = Bind<&TfrmListViewEditor::btnDeleteClick>(this);
  FUp = AddActionButton("btnUp", "Up", 0);
  FUp->OnClick = Bind<&TfrmListViewEditor::btnUpClick>(this);
  FDown = AddActionButton("btnDown", "Down", 0);
  FDown->OnClick = Bind<&TfrmListViewEditor::btnDownClick>(this);
  AddOkCancelButtons();
  FInspector->OnChange = Bind<&TfrmListViewEditor::inspectorChange>(this);
}

TfrmListViewEditor::~TfrmListViewEditor() {
  FInspector->SetInstance(nullptr);
  // The view still exists after this body, and an item change raised while it is torn down must
  // not reach ShowItem once the data object is deleted.
  FItems->OnChange = {};
  delete FInspectorData;
}

void TfrmListViewEditor::ShowItem(TListItem* AItem) {
  if (!AItem) {
    FInspector->SetInstance(nullptr);
    return;
  }
  FInspectorData->FCaption = AItem->Caption();
  FInspectorData->FImageIndex = AItem->ImageIndex();
  FInspectorData->FStateIndex = AItem->StateIndex();
  FInspectorData->SetSubitems(AItem->SubItems());
  FInspector->SetInstanceObject(FInspectorData);
  FInspector->Rebuild();
}

void TfrmListViewEditor::DoShow() {
  TItemEditorForm::DoShow();
  TListItems* items = FItems->Items();
  // Execute has already put item 0 in the inspector; selecting it here gives inspectorChange an
  // item to write to, as it does nothing without a selection.
  if (items->Count() > 0) FItems->SetItemFocused(items->Item(0));
  FItems->SetSelected(FItems->ItemFocused());
}

void TfrmListViewEditor::lsvItemsChange(TObject*, TListItem* Item, TItemChange Change) {
  // Only state changes, such as selection and focus, reload the inspector; text and image changes
  // do not. During a drag the inspector keeps what it shows.
  if (ComponentState().Contains(csDestroying) || Change != ctState || FItems->Dragging())
    return;
  ShowItem(Item);
}

void TfrmListViewEditor::inspectorChange(TObject*, int) {
  TListItem* selected = FItems->Selected();
  if (!selected) return;
  // Writing the item makes the view show it again, which reloads the inspector's data from the
  // item: everything is taken before the first write.
  const String caption = FInspectorData->FCaption;
  const int imageIndex = FInspectorData->FImageIndex, stateIndex = FInspectorData->FStateIndex;
  TStringList subItems;
  subItems.Assign(FInspectorData->Subitems());
  selected->SetCaption(caption);
  selected->SetImageIndex(imageIndex);
  selected->SetStateIndex(stateIndex);
  selected->SetSubItems(&subItems);
  // A reload during the writes above may have picked up a half-written item, for instance the new
  // caption with the old image index. Putting the taken values back makes the data agree with the
  // finished item.
  FInspectorData->FCaption = caption;
  FInspectorData->FImageIndex = imageIndex;
  FInspectorData->FStateIndex = stateIndex;
  FInspectorData->SetSubitems(&subItems);
}

void TfrmListViewEditor::btnAddClick(TObject*) {
  TListItem* item = FItems->Items()->Add();
  FItems->SetItemFocused(item);
  item->SetCaption(QStringLiteral("NewItem"));
  FItems->SetSelected(item);
  ShowItem(item);
  // The caption row shows as the one being edited: it takes the typing that follows, not the
  // Add button (where Enter would press OK).
  FInspector->SetIndex(FInspector->IndexOfPropertyName(QStringLiteral("Caption")));
  if (TInspectorEdit* edit = FInspector->InplaceEdit(); edit->CanFocus()) {
    edit->SetFocus();
    // With the whole text selected, the first key typed replaces "NewItem".
    edit->SelectAll();
  }
}

void TfrmListViewEditor::btnDeleteClick(TObject*) {
  TListItem* selected = FItems->Selected();
  if (!selected) return;
  // Read before the deletion, after which the item can no longer be asked.
  const int index = selected->Index();
  FInspector->SetInstance(nullptr);
  selected->Delete();
  TListItems* items = FItems->Items();
  if (items->Count() == 0) return;
  // The item that moves up into the gap is selected, or the new last one. Deleting index 2 of
  // three items leaves two, and min(2, 1) selects index 1; deleting index 0 selects the new index
  // 0.
  TListItem* next = items->Item(std::min(index, items->Count() - 1));
  FItems->SetSelected(next);
  FItems->SetItemFocused(next);
  ShowItem(next);
}

// The item is taken out and put back as a new item at Index, with all its values.
void TfrmListViewEditor::MoveSelectedTo(int Index) {
  TListItem* selected = FItems->Selected();
  if (!selected) return;
  std::unique_ptr<TListItem> held(new TListItem(nullptr));
  held->Assign(selected);
  // The old item is gone from here on, so pointers to it are dead, and Index counts positions in
  // the list that is now one shorter.
  selected->Delete();
  TListItem* moved = FItems->Items()->Insert(Index);
  FItems->SetSelected(moved);
  moved->Assign(held.get());
  FItems->SetItemFocused(moved);
  // Selecting the new item while it was still blank may have loaded empty values; this shows the
  // ones assigned since.
  ShowItem(moved);
}

void TfrmListViewEditor::btnUpClick(TObject*) {
  TListItem* selected = FItems->Selected();
  if (selected && selected->Index() > 0) MoveSelectedTo(selected->Index() - 1);
}

void TfrmListViewEditor::btnDownClick(TObject*) {
  TListItem* selected = FItems->Selected();
  // The last item has nowhere to go. Moving index 1 of four down takes it out, leaving three, and
  // inserts it at 2, just behind its former successor.
  if (selected && selected->Index() < FItems->Items()->Count() - 1)
    MoveSelectedTo(selected->Index() + 1);
}

void TfrmListViewEditor::lsvItemsMouseMove(TObject*, TShiftState Shift, int, int) {
  DragOnMove(FItems, Shift);
}

void TfrmListViewEditor::lsvItemsDragOver(TObject*, TObject* Source, int X, int Y, TDragState,
                                          bool& Accept) {
  Accept = Source == FItems;
  // Over blank space there is no item, and a drop there changes nothing.
  if (Accept) FDragItem = FItems->GetItemAt(X, Y);
}

// The dragged item lands just before the item it is dropped on.
void TfrmListViewEditor::lsvItemsDragDrop(TObject*, TObject*, int, int) {
  TListItem* selected = FItems->Selected();
  if (!FDragItem || !selected || FDragItem == selected) return;
  int target = FDragItem->Index();
  // Taking out an item that stands before the target shifts the target down by one. With A, B, C,
  // D, dropping A on D turns 3 into 2 and gives B, C, A, D; dropping D on B keeps 1 and gives A,
  // D, B, C.
  if (selected->Index() < target) --target;
  FDragItem = nullptr;
  MoveSelectedTo(target);
}

}  // namespace orv
