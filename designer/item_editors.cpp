/*
 * Runs the modal dialogs that edit a collection or a menu from a property inspector. Both stand on
 * one shared form: a view of the items at the left, an inspector for the chosen item beside it and
 * a row of buttons below. An editor's Execute builds its form, loads the items, calls
 * PrepareInspector and shows the form modally. The collection dialog changes the live collection
 * at once, while the menu dialog works on copies and replaces the real items only after OK. The
 * drag helpers find the drop place in a tree and mark it.
 */
#include "designer/item_editors.h"

#include "designer/property_grid.h"
#include "designer/view_item_editors.h"
#include "platform/classes/collections.h"
#include "platform/classes/strings.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/comctrls_tree.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/menus.h"

#include <QMenu>
#include <QScopedValueRollback>
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/identifiers.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace orv {

ORV_IMPLEMENT_CLASS(TCollectionPropertyEditor, "ItemEditors")
ORV_IMPLEMENT_CLASS(TMenuPropertyEditor, "ItemEditors")
ORV_IMPLEMENT_CLASS(TItemEditorForm, "ItemEditors")
ORV_IMPLEMENT_CLASS(TfrmCollectionEditor, "ItemEditors")
ORV_IMPLEMENT_CLASS(TfrmMenuEditor, "ItemEditors")
ORV_IMPLEMENT_PUBLISHED(TInspectorData, "ItemEditors",
  ORV_PROPERTY(Caption, FCaption, FCaption),
  ORV_PROPERTY(ImageIndex, FImageIndex, FImageIndex).Default(-1),
  ORV_PROPERTY(StateIndex, FStateIndex, FStateIndex).Default(-1),
  ORV_PROPERTY(Subitems, Subitems, SetSubitems))

namespace {

// A button with its gap takes 75 + 6 = 81 pixels, the step by which both AddActionButton and
// AddCloseButton move on.
constexpr int ButtonWidth = 75;
constexpr int ButtonGap = 6;

}  // namespace

TObject* EditedObject(TProperty* AProp) { return AProp->AsObject(); }

// Splits the text's height into thirds: before, after or inside the node. With Top 100 and a
// height of 18, Y below 106 is the top, Y above 112 the bottom and 106 to 112 the item itself. An
// empty rectangle gives tpNone.
TTargetPosition TargetPositionAt(const TRect& TextRect, int Y) {
  const int h = TextRect.Bottom - TextRect.Top;
  if (h <= 0) return TTargetPosition::tpNone;
  if (Y < TextRect.Top + h / 3) return TTargetPosition::tpTop;
  if (Y > TextRect.Top + 2 * h / 3) return TTargetPosition::tpBottom;
  return TTargetPosition::tpItem;
}

// Walks the visible nodes from the first one. A Y below the last row finds none and gives null
// with tpNone.
TTreeNode* DropNodeAt(TTreeView* ATree, int Y, TTargetPosition& APosition) {
  // The whole row counts: a closed node opens from left of its text.
  TTreeNode* node = nullptr;
  for (TTreeNode* n = ATree->Items()->GetFirstNode(); n && !node; n = n->GetNextVisible()) {
    const TRect row = n->DisplayRect(false);
    // Bottom is excluded, so a Y on the border of two rows belongs to the lower one alone.
    if (Y >= row.Top && Y < row.Bottom) node = n;
  }
  APosition = node ? TargetPositionAt(node->DisplayRect(true), Y) : TTargetPosition::tpNone;
  return node;
}

// Called on each drag move. Within 6 pixels of the upper or lower edge a call scrolls by one row,
// and the row counts keep it from scrolling past either end.
TTreeNode* TrackTreeDrag(TTreeView* ATree, int X, int Y, TTargetPosition& APosition) {
  constexpr int EdgeZone = 6;
  if (Y < EdgeZone && ATree->TopRow() > 0) ATree->SetTopRow(ATree->TopRow() - 1);
  else if (Y > ATree->ClientHeight() - EdgeZone &&
           ATree->TopRow() + ATree->VisibleRowCount() < ATree->RowCount())
    ATree->SetTopRow(ATree->TopRow() + 1);
  // The node is looked up after the scrolling, so it is the one now under the pointer.
  TTreeNode* node = DropNodeAt(ATree, Y, APosition);
  // Hovering more than 2 pixels left of a closed node's text opens it, which makes its sub-items
  // reachable as targets.
  if (node && X < node->DisplayRect(true).Left - 2 && !node->Expanded() && node->HasChildren())
    node->Expand(false);
  return node;
}

// Takes over the tree's OnAdvancedCustomDrawItem and OnEndDrag. A form that sets either of them
// itself loses the marker's drawing or its removal.
void TItemEditorForm::InstallDropMarker(TTreeView* ATree) {
  FMarkerTree = ATree;
  ATree->OnAdvancedCustomDrawItem = Bind<&TItemEditorForm::MarkerDrawItem>(this);
  ATree->OnEndDrag = Bind<&TItemEditorForm::MarkerEndDrag>(this);
}

// Node and position are made empty together, so "no marker" has a single form and the comparison
// below can tell when nothing has changed. The tree is repainted only on a real change, not on
// each mouse move.
void TItemEditorForm::ShowDropMarker(TTreeNode* ANode, TTargetPosition APosition) {
  if (!ANode) APosition = TTargetPosition::tpNone;
  if (APosition == TTargetPosition::tpNone) ANode = nullptr;
  if (ANode == FMarkerNode && APosition == FMarkerPosition) return;
  FMarkerNode = ANode;
  FMarkerPosition = APosition;
  if (FMarkerTree) FMarkerTree->Invalidate();
}

// An arrow pointing at the node's text, level with its top, middle or bottom.
void TItemEditorForm::MarkerDrawItem(TCustomTreeView* Sender, TTreeNode* Node,
                                     TCustomDrawState, TCustomDrawStage Stage, bool&, bool&) {
  // Drawn after the item's own painting, which would otherwise cover the arrow.
  if (Stage != cdPostPaint || !Node || Node != FMarkerNode) return;
  const TRect text = Node->DisplayRect(true);
  const int x = text.Right + 6;
  int y = text.Top;
  // The arrow is 7 pixels high. In a text 18 high the middle position starts (18 - 6) / 2 = 6
  // pixels down, and the bottom one starts 7 above the lower edge so that it ends there.
  if (FMarkerPosition == TTargetPosition::tpItem) y += (text.Bottom - text.Top - 6) / 2;
  else if (FMarkerPosition == TTargetPosition::tpBottom) y = text.Bottom - 7;
  TCanvas* canvas = Sender->Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clWindowText);
  // The head is four columns, 1, 3, 5 and 7 pixels high, growing to the right, so the tip points
  // left at the text. The shaft, 3 pixels high, follows it.
  for (int c = 0; c < 4; ++c) canvas->FillRect(Rect(x + c, y + 3 - c, x + c + 1, y + 4 + c));
  canvas->FillRect(Rect(x + 4, y + 2, x + 11, y + 5));
}

// Runs when a drag ends, so the marker also goes when nothing was dropped.
void TItemEditorForm::MarkerEndDrag(TObject*, TObject*, int, int) {
  ShowDropMarker(nullptr, TTargetPosition::tpNone);
}

// Mouse moves keep coming during a drag, so the Dragging test keeps a drag from being started
// again.
void DragOnMove(TControl* AView, TShiftState Shift) {
  if (Shift.Contains(ssLeft) && !AView->Dragging()) AView->BeginDrag(false);
}

// A sub-property sits in a nested list, so the search climbs the owner lists until it meets a
// component inspector's own. A null property, or a chain without such a list, gives null.
TAdvCustomComponentInspector* OwningInspector(TProperty* AProp) {
  for (TPropertyList* list = AProp ? AProp->Owner() : nullptr; list; list = list->OwnerList())
    if (auto* own = Is<TCompInspPropertyList>(list)) return own->CompInspList()->Owner();
  return nullptr;
}

// Properties are matched by name, so the two objects need not be of one class. One that Dest
// lacks, that cannot be read from Source or that cannot be written to Dest is passed over.
void CopyPublishedProperties(TObject* Source, TObject* Dest) {
  for (PPropInfo info : GetPropList(Source->ClassType(), tkAny, true)) {
    const String name = PropName(info);
    // Name is left out because components of one owner must differ in name. Callers set it
    // themselves once they know it is free.
    if (SameIdentifier(name, QLatin1String("Name"))) continue;
    PPropInfo target = GetPropInfo(Dest->ClassType(), name);
    if (!target || !info->GetProc || !target->SetProc) continue;
    // The source property's kind picks the accessor for both sides, so a property of the same name
    // in Dest has to be of a matching kind.
    switch (info->PropType->Kind) {
      case tkInteger:
      case tkChar:
      case tkWChar:
      case tkEnumeration:
      case tkSet: SetOrdProp(Dest, target, GetOrdProp(Source, info)); break;
      case tkInt64: SetInt64Prop(Dest, target, GetInt64Prop(Source, info)); break;
      case tkFloat: SetFloatProp(Dest, target, GetFloatProp(Source, info)); break;
      case tkString:
      case tkLString:
      case tkWString:
      case tkUString: SetStrProp(Dest, target, GetStrProp(Source, info)); break;
      case tkClass: SetObjectProp(Dest, target, GetObjectProp(Source, info)); break;
      case tkMethod: SetMethodProp(Dest, target, GetMethodProp(Source, info)); break;
      default: break;
    }
  }
}

// ---- The shared dialog frame ---------------------------------------------------------------

TItemEditorForm::TItemEditorForm(TComponent* AOwner, const String& ACaption, int AWidth)
    : TForm(AOwner, 0) {
  SetCaption(ACaption);
  Font()->SetName(QStringLiteral("Tahoma"));
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);
  SetBorderIcons(TBorderIcons{biSystemMenu, biMaximize});
  SetBounds(0, 0, AWidth, 359);
  FButtons = MakeControl<TPanel>(this, this, "pnlButtons");
  FButtons->SetHeight(31);
  FButtons->SetAlign(alBottom);
  FButtons->SetBevelOuter(bvNone);
  FButtons->SetCaption(String());
  FSysButtons = MakeControl<TPanel>(FButtons, this, "pnlSysButtons");
  FSysButtons->SetAlign(alRight);
  // Room for two close buttons: 2 * 81 + 6 = 168 pixels. The first goes to 168 - 75 - 6 = 87 and
  // the second to 6.
  FSysButtons->SetWidth(2 * (ButtonWidth + ButtonGap) + ButtonGap);
  FSysButtons->SetBevelOuter(bvNone);
  FSysButtons->SetCaption(String());
  FCloseLeft = FSysButtons->Width() - ButtonWidth - ButtonGap;
  FInspectorSide = MakeControl<TPanel>(this, this, "pnlInspector");
  FInspectorSide->SetAlign(alClient);
  FInspectorSide->SetBevelOuter(bvNone);
  FInspectorSide->SetCaption(String());
  FInspector = MakeControl<TAdvComponentInspector>(FInspectorSide, this, "cinItemProperties");
  FInspector->SetColor(clBtnFace);
  FInspector->SetAlign(alClient);
  // A value still being typed is applied when the focus leaves the inspector, for instance to the
  // item view.
  FInspector->OnExit = Bind<&TItemEditorForm::inspectorExit>(this);
  FSplitter = MakeControl<TSplitter>(this, this, "splMain");
  FSplitter->SetWidth(5);
  FSplitter->SetAlign(alLeft);
}

// To be called by a derived constructor, after this class's own has made the splitter and the
// inspector side that share the width with the view.
void TItemEditorForm::PlaceItemView(TWinControl* AView, int ItemWidth) {
  AView->SetParent(this);
  AView->SetWidth(ItemWidth);
  AView->SetAlign(alLeft);
  // The splitter sits right of the view.
  FSplitter->SetLeft(ItemWidth + 1);
  Realign();
}

// Buttons line up from the left in the order of the calls. The tag lets one handler serve several
// buttons, as btnNewItemClick does.
TButton* TItemEditorForm::AddActionButton(const char* AName, const char* ACaption, int ATag) {
  auto* button = MakeControl<TButton>(FButtons, this, AName);
  button->SetCaption(QString::fromUtf8(ACaption));
  button->SetTag(ATag);
  button->SetBounds(FActionLeft, 3, ButtonWidth, 25);
  FActionLeft += ButtonWidth + ButtonGap;
  return button;
}

// Places are given from the right: the first button added stands rightmost.
TButton* TItemEditorForm::AddCloseButton(const char* AName, const char* ACaption,
                                         TModalResult AResult) {
  auto* button = MakeControl<TButton>(FSysButtons, this, AName);
  button->SetCaption(QString::fromUtf8(ACaption));
  button->SetModalResult(AResult);
  button->SetBounds(FCloseLeft, 3, ButtonWidth, 25);
  // Buttons are added left to right: the first one moves left for the next.
  FCloseLeft -= ButtonWidth + ButtonGap;
  return button;
}

void TItemEditorForm::AddOkCancelButtons() {
  // Cancel is added first so that OK stands to its left.
  FCancel = AddCloseButton("btnCancel", "Cancel", mrCancel);
  FCancel->SetCancel(true);
  FOK = AddCloseButton("btnOK", "OK", mrOk);
  FOK->SetDefault(true);
  Constraints()->SetMinWidth(413);
  Constraints()->SetMinHeight(200);
}

// The editor must have a property, as its owner list is read without a test. The item inspector
// takes over the root and paint style of the inspector the editor was opened from, which may then
// customize it further.
void TItemEditorForm::PrepareInspector(TPropertyEditor* AEditor) {
  TAdvCustomComponentInspector* owning = OwningInspector(AEditor->Prop());
  if (auto* list = Is<TCompInspPropertyList>(AEditor->Prop()->Owner()))
    FInspector->SetRoot(list->Root());
  if (owning) {
    FInspector->SetPaintStyle(owning->PaintStyle());
    owning->CustomizeInspector(FInspector);
  }
}

void TItemEditorForm::inspectorExit(TObject*) { FInspector->ApplyChanges(); }

// ---- Collections ---------------------------------------------------------------------------

TCollection* TCollectionPropertyEditor::Collection() const {
  return EditedObjectAs<TCollection>(FProp);
}

// The collection itself is edited, so there is nothing to take back: the result is true however
// the dialog was closed. ApplyChanges takes in a value still being typed.
bool TCollectionPropertyEditor::Execute() {
  auto form = HoldForm(new TfrmCollectionEditor(Application));
  form->SetCollection(Collection());
  form->PrepareInspector(this);
  form->ShowModal();
  form->cinItemProperties()->ApplyChanges();
  return true;
}

TfrmCollectionEditor::TfrmCollectionEditor(TComponent* AOwner)
    : TItemEditorForm(AOwner, QStringLiteral("Collection Editor"), 445) {
  FItems = MakeControl<TListBox>(this, this, "lsbItems");
  PlaceItemView(FItems, 181);
  FItems->SetMultiSelect(true);
  FItems->SetDragMode(dmAutomatic);
  FItems->OnClick = Bind<&TfrmCollectionEditor::lsbItemsClick>(this);
  FItems->OnMouseDown = Bind<&TfrmCollectionEditor::lsbItemsMouseDown>(this);
  FItems->OnDragOver = Bind<&TfrmCollectionEditor::lsbItemsDragOver>(this);
  FItems->OnDragDrop = Bind<&TfrmCollectionEditor::lsbItemsDragDrop>(this);
  FAdd = AddActionButton("btnAdd", "Add", 1);
  FAdd->OnClick = Bind<&TfrmCollectionEditor::btnAddClick>(this);
  FDelete = AddActionButton("btnDelete", "Delete", 0);
  FDelete->OnClick = Bind<&TfrmCollectionEditor::btnDeleteClick>(this);
  FUp = AddActionButton("btnUp", "Up", 0);
  FUp->OnClick = Bind<&TfrmCollectionEditor::btnUpClick>(this);
  FDown = AddActionButton("btnDown", "Down", 0);
  FDown->OnClick = Bind<&TfrmCollectionEditor::btnDownClick>(this);
  FClose = AddCloseButton("btnClose", "Close", mrCancel);
  FClose->SetCancel(true);
  Constraints()->SetMinWidth(415);
  Constraints()->SetMinHeight(200);
  FInspector->OnChange = Bind<&TfrmCollectionEditor::inspectorChange>(this);
}

// Null is allowed and leaves the list empty.
void TfrmCollectionEditor::SetCollection(TCollection* Value) {
  FCollection = Value;
  FillList();
}

namespace {
String RowText(TCollectionItem* AItem) {
  return QStringLiteral("%1 - %2").arg(AItem->Index()).arg(AItem->DisplayName());
}
}  // namespace

// Each row carries its item as the row's object, which is how the other methods get from a row to
// its item. Clearing the rows loses the selection, so callers that need one set it again.
void TfrmCollectionEditor::FillList() {
  FItems->Items()->BeginUpdate();
  FItems->Items()->Clear();
  if (FCollection)
    for (int i = 0; i < FCollection->Count(); ++i) {
      TCollectionItem* item = FCollection->Items(i);
      if (item->ClassType() == FCollection->ItemClass())
        FItems->Items()->AddObject(RowText(item), item);
    }
  FItems->Items()->EndUpdate();
}

void TfrmCollectionEditor::DoShow() {
  TItemEditorForm::DoShow();
  if (FItems->Count() > 0) {
    FItems->SetItemIndex(0);
    FItems->SetSelected(0, true);
    SyncInspector();
  } else {
    FInspector->SetInstance(nullptr);
  }
  UpdateDeleteButton();
}

void TfrmCollectionEditor::UpdateDeleteButton() { FDelete->SetEnabled(FItems->SelCount() > 0); }

// Makes the inspector show the selected items. It has to run after each change of selection made
// in code, as the moves and the deletion do.
void TfrmCollectionEditor::SyncInspector() {
  if (FItems->SelCount() == 0 || FItems->ItemIndex() < 0) {
    FInspector->SetInstance(nullptr);
    return;
  }
  TCompInspList* shown = FInspector->PropertyList();
  if (FItems->SelCount() == 1) {
    for (int i = 0; i < FItems->Count(); ++i)
      if (FItems->Selected(i)) {
        auto* item = Is<TPersistent>(FItems->Items()->Objects(i));
        // An item already shown alone is not set again, so a click on its row does not reload the
        // inspector.
        if (shown->InstanceCount() != 1 || shown->Instance() != item)
          FInspector->SetInstanceObject(item);
        return;
      }
  }
  // With several rows selected, only the difference is applied: instances whose rows are no longer
  // selected go and newly selected ones are added. The loop runs downwards because a deletion
  // shifts the instances after it.
  for (int i = shown->InstanceCount() - 1; i >= 0; --i) {
    TPersistent* instance = shown->Instances(i);
    const int row = FItems->Items()->IndexOfObject(instance);
    if (row >= 0 && !FItems->Selected(row)) {
      shown->DeleteInstance(instance);
    }
  }
  for (int i = 0; i < FItems->Count(); ++i) {
    auto* item = Is<TPersistent>(FItems->Items()->Objects(i));
    if (FItems->Selected(i) && shown->IndexOfInstance(item) < 0) shown->AddInstance(item);
  }
  // The instance list was changed directly, so the inspector has to build its rows anew.
  FInspector->Rebuild();
}

// Carries the order of the rows over to the collection, giving each item its row number as index.
// It also renews the texts after a change in the inspector, since a display name may depend on the
// changed property.
void TfrmCollectionEditor::RefreshRows() {
  for (int i = 0; i < FItems->Count(); ++i) {
    // The selection is read before the row's text is replaced and put back afterwards, as
    // replacing a row can drop it.
    const bool selected = FItems->Selected(i);
    auto* item = Is<TCollectionItem>(FItems->Items()->Objects(i));
    item->SetIndex(i);
    FItems->Items()->SetStrings(i, RowText(item));
    if (selected) FItems->SetSelected(i, true);
  }
  // The texts hold the index, so they are written once more when all items have their final
  // places.
  for (int i = 0; i < FItems->Count(); ++i)
    FItems->Items()->SetStrings(i, RowText(Is<TCollectionItem>(FItems->Items()->Objects(i))));
}

namespace {
// The rows and their selection, moved as one: a moved row loses its selection, as a list box
// row does.
struct TRowMoves {
  // The two vectors run in parallel: entry i of both describes row i, so each change has to be
  // made to both.
  std::vector<TObject*> Objects;
  std::vector<bool> Selected;
  explicit TRowMoves(TListBox* AList) {
    for (int i = 0; i < AList->Count(); ++i) {
      Objects.push_back(AList->Items()->Objects(i));
      Selected.push_back(AList->Selected(i));
    }
  }
  int Count() const { return int(Objects.size()); }
  int SelectedCount() const { return int(std::count(Selected.begin(), Selected.end(), true)); }
  // To counts in the list without the moved row, so the row ends up at exactly index To. Move(0,
  // 2) turns a b c d into b c a d.
  void Move(int From, int To) {
    TObject* object = Objects[size_t(From)];
    Objects.erase(Objects.begin() + From);
    Selected.erase(Selected.begin() + From);
    Objects.insert(Objects.begin() + To, object);
    Selected.insert(Selected.begin() + To, false);
  }
  // The rows come back without text or selection. RefreshRows and then SelectRange must follow.
  void ApplyTo(TListBox* AList) const {
    AList->Items()->BeginUpdate();
    AList->Items()->Clear();
    for (TObject* object : Objects) AList->Items()->AddObject(String(), object);
    AList->Items()->EndUpdate();
  }
};

// The range is clipped to the rows there are. If nothing remains of it, no row is selected.
void SelectRange(TListBox* AList, int First, int Last) {
  AList->ClearSelection();
  First = std::max(First, 0);
  Last = std::min(Last, AList->Count() - 1);
  for (int i = First; i <= Last; ++i) AList->SetSelected(i, true);
  if (First <= Last) AList->SetItemIndex(First);
}
}  // namespace

// Puts the selected rows one after another from Target on. With c and d selected in a b c d and
// Target 1, the steps are a c b d and a c d b. Target is then 3, so rows 1 to 2 are selected.
void TfrmCollectionEditor::MoveUpTo(int Target) {
  TRowMoves rows(FItems);
  const int moved = rows.SelectedCount();
  const int count = rows.Count();
  for (int i = 0; i < count; ++i)
    if (rows.Selected[size_t(i)]) {
      rows.Move(i, Target);
      ++Target;
    }
  rows.ApplyTo(FItems);
  RefreshRows();
  SelectRange(FItems, Target - moved, Target - 1);
  SyncInspector();
}

// The rows gather so that the last one lands on Target. With a and b selected in a b c d and
// Target 2, the steps are b c a d and c a b d, and rows 1 to 2 are selected.
void TfrmCollectionEditor::MoveDownTo(int Target) {
  TRowMoves rows(FItems);
  const int moved = rows.SelectedCount();
  int i = 0;
  while (i < rows.Count() && rows.SelectedCount() > 0) {
    // A moved row leaves its place to the next one, so i advances only when nothing was moved. A
    // selected row already at Target stays there, which also keeps the loop from repeating
    // forever.
    if (rows.Selected[size_t(i)] && i != Target) rows.Move(i, Target);
    else ++i;
  }
  rows.ApplyTo(FItems);
  RefreshRows();
  SelectRange(FItems, Target - moved + 1, Target);
  SyncInspector();
}

void TfrmCollectionEditor::btnUpClick(TObject*) {
  for (int n = 0; n < FItems->Count(); ++n)
    if (FItems->Selected(n)) {
      // When the first selected row is already at the top, the others still close up below it:
      // with a and c selected, a b c becomes a c b.
      MoveUpTo(n == 0 ? 0 : n - 1);
      return;
    }
}

void TfrmCollectionEditor::btnDownClick(TObject*) {
  for (int m = FItems->Count() - 1; m >= 0; --m)
    if (FItems->Selected(m)) {
      // The same at the lower end: with a and c selected, a b c becomes b a c.
      MoveDownTo(m == FItems->Count() - 1 ? m : m + 1);
      return;
    }
}

void TfrmCollectionEditor::btnAddClick(TObject*) {
  if (!FCollection) return;
  TCollectionItem* item = FCollection->Add();
  FItems->ClearSelection();
  // The list is filled anew, so the item's row is looked up by its object. An item whose class
  // differs from ItemClass has no row, yet the inspector still shows it.
  FillList();
  const int row = FItems->Items()->IndexOfObject(item);
  if (row >= 0) {
    FItems->SetItemIndex(row);
    FItems->SetSelected(row, true);
  }
  FInspector->SetInstanceObject(item);
  UpdateDeleteButton();
}

// A selected row frees its own item: the rows leave out items of other classes, so a row's
// position need not be its item's index.
void TfrmCollectionEditor::btnDeleteClick(TObject*) {
  int current = FItems->ItemIndex();
  // The inspector and the rows both point at the items, so both are emptied before any item is
  // freed. The items are gathered first because clearing the list loses the selection.
  FInspector->SetInstance(nullptr);
  std::vector<TCollectionItem*> doomed;
  for (int i = 0; i < FItems->Count(); ++i)
    if (FItems->Selected(i)) doomed.push_back(Is<TCollectionItem>(FItems->Items()->Objects(i)));
  FItems->Items()->Clear();
  for (TCollectionItem* item : doomed) delete item;
  FillList();
  // The selection stays at the same row number, or moves to the new last row: after deleting row 4
  // of rows 0 to 4, row 3 is selected. An emptied list gives -1 and selects nothing.
  current = std::min(current, FItems->Count() - 1);
  if (current >= 0) {
    FItems->SetItemIndex(current);
    FItems->SetSelected(current, true);
  }
  UpdateDeleteButton();
  SyncInspector();
}

void TfrmCollectionEditor::lsbItemsClick(TObject*) {
  SyncInspector();
  UpdateDeleteButton();
}

void TfrmCollectionEditor::lsbItemsMouseDown(TObject*, TMouseButton, TShiftState, int X,
                                             int Y) {
  // The row where the drag starts tells lsbItemsDragDrop later whether the rows move up or down.
  // It is -1 when the press hits no row.
  FDragIndex = FItems->ItemAtPos({X, Y}, true);
}

void TfrmCollectionEditor::lsbItemsDragOver(TObject*, TObject* Source, int X, int Y,
                                            TDragState, bool& Accept) {
  const int row = FItems->ItemAtPos({X, Y}, true);
  // A selected row is refused as a target because it is itself among the rows being moved.
  Accept = Source == FItems && row >= 0 && !FItems->Selected(row);
}

// The selected rows move to the row they are dropped on.
void TfrmCollectionEditor::lsbItemsDragDrop(TObject*, TObject*, int X, int Y) {
  const int target = FItems->ItemAtPos({X, Y}, true);
  if (target < 0 || FDragIndex < 0) return;
  if (target < FDragIndex) MoveUpTo(target);
  else MoveDownTo(target);
}

void TfrmCollectionEditor::inspectorChange(TObject*, int) { RefreshRows(); }

// ---- Menus ---------------------------------------------------------------------------------

TMenuItem* TMenuPropertyEditor::MenuItems() const { return EditedObjectAs<TMenuItem>(FProp); }

// Anything but OK returns false and leaves the menu untouched, as the copies are freed with the
// form.
bool TMenuPropertyEditor::Execute() {
  TMenuItem* items = MenuItems();
  if (!items) return false;
  auto form = HoldForm(new TfrmMenuEditor(Application));
  // The items' owner, or the owner of their menu (a menu's root item has no owner here).
  TComponent* owner = items->Owner();
  TMenu* menu = Is<TMenu>(owner);
  if (!owner) menu = items->GetParentMenu();
  // An owned menu passes on its own owner, so new items belong to the component that holds the
  // menu, and names are checked against that component's others.
  if (menu && menu->Owner()) owner = menu->Owner();
  form->SetItemsOwner(owner);
  form->SetOwningInspector(OwningInspector(FProp));
  for (int i = 0; i < items->Count(); ++i) form->CopyItems(items->Items(i), form->Copies());
  form->FillTree();
  // Before a row is chosen the inspector shows nothing: the menu's own items are not what OK
  // writes back.
  form->cinItemProperties()->SetInstance(nullptr);
  form->PrepareInspector(this);
  if (form->ShowModal() != mrOk) return false;
  // A value still being typed has to reach its copy before WriteBack reads the copies.
  form->cinItemProperties()->ApplyChanges();
  form->WriteBack(items);
  return true;
}

TfrmMenuEditor::TfrmMenuEditor(TComponent* AOwner)
    : TItemEditorForm(AOwner, QStringLiteral("Menu Editor"), 508) {
  // The copies have an owner of their own, so they can keep the names of the real items without
  // clashing with them. FCopies is an unseen root whose sub-items are the menu's top level.
  FCopyOwner = new TComponent(this);
  FCopies = new TMenuItem(FCopyOwner);
  FItems = MakeControl<TTreeView>(this, this, "trvItems");
  PlaceItemView(FItems, 277);
  FItems->SetReadOnly(true);
  FItems->SetHideSelection(false);
  FItems->SetIndent(19);
  FItems->OnChange = Bind<&TfrmMenuEditor::trvItemsChange>(this);
  FItems->OnMouseMove = Bind<&TfrmMenuEditor::trvItemsMouseMove>(this);
  FItems->OnStartDrag = Bind<&TfrmMenuEditor::trvItemsStartDrag>(this);
  FItems->OnDragOver = Bind<&TfrmMenuEditor::trvItemsDragOver>(this);
  InstallDropMarker(FItems);
  FItems->OnDragDrop = Bind<&TfrmMenuEditor::trvItemsDragDrop>(this);
  // The inspector sits on the tab control: "Properties" and "Events" switch its mode.
  FTabs = MakeControl<TTabControl>(FInspectorSide, this, "tbcInspector");
  FTabs->SetAlign(alClient);
  FTabs->Tabs()->Add(QStringLiteral("Properties"));
  FTabs->Tabs()->Add(QStringLiteral("Events"));
  FTabs->SetTabIndex(0);
  FTabs->OnChange = Bind<&TfrmMenuEditor::tbcInspectorChange>(this);
  // The inspector was made on the side panel by the base class and now moves onto the tab control,
  // which fills that panel.
  FInspector->SetParent(FTabs);
  FNewItem = AddActionButton("btnNewItem", "New Item", 1);
  FNewItem->OnClick = Bind<&TfrmMenuEditor::btnNewItemClick>(this);
  FNewSubitem = AddActionButton("btnNewSubitem", "New Subitem", 2);
  FNewSubitem->OnClick = Bind<&TfrmMenuEditor::btnNewItemClick>(this);
  FDeleteItem = AddActionButton("btnDeleteItem", "Delete Item", 0);
  FDeleteItem->OnClick = Bind<&TfrmMenuEditor::btnDeleteItemClick>(this);
  AddOkCancelButtons();
  FInspector->OnSetValue = Bind<&TfrmMenuEditor::inspectorSetValue>(this);
  FInspector->TAdvCustomInspector::OnGetValuesList =
      Bind<&TfrmMenuEditor::inspectorGetValuesList>(this);
}

// The inspector lets go of the copies before they go with the form.
TfrmMenuEditor::~TfrmMenuEditor() {
  // Keeps trvItemsChange from using the inspector while the form is being taken down.
  FFilling = true;
  FInspector->SetInstance(nullptr);
}

// Copies the item with all its sub-items. The name is set apart, as CopyPublishedProperties leaves
// it out.
void TfrmMenuEditor::CopyItems(TMenuItem* AItem, TMenuItem* AParent) {
  auto* copy = new TMenuItem(FCopyOwner);
  CopyPublishedProperties(AItem, copy);
  copy->SetName(AItem->Name());
  AParent->Add(copy);
  for (int i = 0; i < AItem->Count(); ++i) CopyItems(AItem->Items(i), copy);
}

// A node's data is the address of its copy, good only as long as the copy lives. Nodes therefore
// must not outlast the copies they point at.
TMenuItem* TfrmMenuEditor::CopyOf(const TTreeNode* ANode) {
  return ANode ? reinterpret_cast<TMenuItem*>(ANode->Data()) : nullptr;
}

// The nodes are made anew from the copies, every level open.
void TfrmMenuEditor::FillTree() {
  TMenuItem* selected = SelectedCopy();
  {
    // Clearing and adding nodes can change the selection. The flag keeps trvItemsChange quiet
    // until the tree is complete.
    QScopedValueRollback<bool> filling(FFilling, true);
    TTreeNodes* nodes = FItems->Items();
    nodes->BeginUpdate();
    nodes->Clear();
    std::function<void(TMenuItem*, TTreeNode*)> add = [&](TMenuItem* AParent, TTreeNode* ANode) {
      for (int i = 0; i < AParent->Count(); ++i) {
        TMenuItem* copy = AParent->Items(i);
        add(copy, nodes->AddChildObject(ANode, copy->Caption(), intptr_t(copy)));
      }
    };
    add(FCopies, nullptr);
    FItems->FullExpand();
    nodes->EndUpdate();
  }
  // Done after the flag is back to its former value, so that selecting the node updates the
  // inspector in the usual way. The old nodes are gone, hence the selection is kept as a copy and
  // not as a node.
  SelectCopy(selected);
}

TMenuItem* TfrmMenuEditor::SelectedCopy() const { return CopyOf(FItems->Selected()); }

TTreeNode* TfrmMenuEditor::NodeOf(const TMenuItem* ACopy) const {
  TTreeNodes* nodes = FItems->Items();
  for (int i = 0; ACopy && i < nodes->Count(); ++i)
    if (CopyOf(nodes->Item(i)) == ACopy) return nodes->Item(i);
  return nullptr;
}

void TfrmMenuEditor::SelectCopy(TMenuItem* ACopy) { FItems->SetSelected(NodeOf(ACopy)); }

// "NewItem" and the smallest number no item of the dialog or of the menu's owner carries.
String TfrmMenuEditor::UniqueItemName() const {
  for (int n = 1;; ++n) {
    const String name = QStringLiteral("NewItem%1").arg(n);
    if (!FindComponent(name) && !FCopyOwner->FindComponent(name) &&
        !(FItemsOwner && FItemsOwner->FindComponent(name)))
      return name;
  }
}

// Tag 1 adds the item at the end of the selected item's own level, the other button adds it below
// the selected item. Without a selection both add to the top level.
void TfrmMenuEditor::btnNewItemClick(TObject* Sender) {
  auto* button = Is<TComponent>(Sender);
  auto* item = new TMenuItem(FCopyOwner);
  item->SetName(UniqueItemName());
  item->SetCaption(item->Name());
  TMenuItem* selected = SelectedCopy();
  if (button && button->Tag() == 1) (selected ? selected->Parent() : FCopies)->Add(item);
  else (selected ? selected : FCopies)->Add(item);
  FillTree();
  SelectCopy(item);
  FInspector->SetInstanceObject(item);
}

void TfrmMenuEditor::btnDeleteItemClick(TObject*) {
  TMenuItem* selected = SelectedCopy();
  if (!selected) return;
  FInspector->SetInstance(nullptr);
  // The nodes point at the copies: they go before the copy does.
  {
    QScopedValueRollback<bool> filling(FFilling, true);
    // With no nodes left, FillTree also finds no selected copy and does not go on with the address
    // of the deleted one.
    FItems->Items()->Clear();
  }
  delete selected;
  FillTree();
}

void TfrmMenuEditor::trvItemsChange(TObject*, TTreeNode* Node) {
  if (FFilling) return;
  // A pending value goes to the copy shown so far, before the inspector turns to the next one.
  FInspector->ApplyChanges();
  FInspector->SetInstanceObject(CopyOf(Node));
}

void TfrmMenuEditor::tbcInspectorChange(TObject*) {
  FInspector->SetMode(FTabs->TabIndex() == 1 ? imEvents : imProperties);
}

void TfrmMenuEditor::inspectorSetValue(TObject*, int TheIndex, String& Value, bool&) {
  TProperty* p = FInspector->GetProperty(TheIndex);
  TTreeNode* node = FItems->Selected();
  // The caption reaches the item through the default handling; the node shows it now.
  if (p && node && p->Name() == QLatin1String("Caption")) node->SetText(Value);
}

void TfrmMenuEditor::inspectorGetValuesList(TObject*, int TheIndex, TStrings* Strings) {
  // The names of fitting event handlers come from the inspector that opened the dialog. Without
  // one, or on the Properties tab, the list is left as it is.
  if (FInspector->Mode() != imEvents || !FOwningInspector) return;
  if (TProperty* p = FInspector->GetProperty(TheIndex))
    FOwningInspector->FillEventList(p->PropType(), Strings);
}

void TfrmMenuEditor::trvItemsMouseMove(TObject*, TShiftState Shift, int, int) {
  DragOnMove(FItems, Shift);
}

void TfrmMenuEditor::trvItemsStartDrag(TObject*, TDragObject*&) {
  FTargetPosition = TTargetPosition::tpNone;
  FDragNode = nullptr;
}

// Every drag that comes from this tree is accepted, even between targets. Whether a move is
// possible is settled by MoveSelected on the drop.
void TfrmMenuEditor::trvItemsDragOver(TObject*, TObject* Source, int X, int Y, TDragState,
                                      bool& Accept) {
  Accept = Source == FItems;
  if (!Accept) return;
  TTreeNode* node = TrackTreeDrag(FItems, X, Y, FTargetPosition);
  FDragNode = CopyOf(node);
  ShowDropMarker(node, FTargetPosition);
}

void TfrmMenuEditor::trvItemsDragDrop(TObject*, TObject* Source, int, int Y) {
  // The target is found again from the drop's own Y and not taken from the last drag move.
  FDragNode = CopyOf(DropNodeAt(FItems, Y, FTargetPosition));
  // The marker holds a node, and MoveSelected makes all nodes anew, so it has to go first.
  ShowDropMarker(nullptr, TTargetPosition::tpNone);
  if (Source == FItems && FDragNode) MoveSelected(FDragNode, FTargetPosition);
  FDragNode = nullptr;
  FTargetPosition = TTargetPosition::tpNone;
}

// A copy never moves into its own sub-items: that would cut it and them off the menu.
bool TfrmMenuEditor::MoveSelected(TMenuItem* Target, TTargetPosition Position) {
  TMenuItem* moved = SelectedCopy();
  if (!moved || !Target || moved == Target || Position == TTargetPosition::tpNone) return false;
  for (TMenuItem* parent = Target->Parent(); parent; parent = parent->Parent())
    if (parent == moved) return false;
  // Takes the copy out of its parent without freeing it. This comes before IndexOf below, so the
  // index already fits the shortened list: moving A below C in A B C leaves B C, where C is at 1,
  // and inserting at 2 gives B C A.
  moved->Parent()->Remove(moved);
  TMenuItem* parent = Position == TTargetPosition::tpItem ? Target : Target->Parent();
  if (Position == TTargetPosition::tpItem) parent->Add(moved);
  else parent->Insert(parent->IndexOf(Target) + (Position == TTargetPosition::tpBottom ? 1 : 0), moved);
  FillTree();
  SelectCopy(moved);
  return true;
}

// The new items are made first and their names settled (each copy's own unless another
// component of the owner holds it, else a fresh "NewItem" name); the old items go only once
// every new one exists, so a failure leaves the menu as it was.
void TfrmMenuEditor::WriteBack(TMenuItem* Target) {
  struct TBuilt {
    TMenuItem* Item;
    String Name;
  };
  std::vector<TBuilt> built;
  std::vector<TMenuItem*> tops;
  std::function<TMenuItem*(TMenuItem*)> build = [&](TMenuItem* ACopy) {
    // The new items have no owner yet, and their names wait in built: the old items still hold
    // those names until they are deleted.
    auto* item = new TMenuItem(nullptr);
    built.push_back({item, ACopy->Name()});
    CopyPublishedProperties(ACopy, item);
    for (int i = 0; i < ACopy->Count(); ++i) item->Add(build(ACopy->Items(i)));
    return item;
  };
  std::vector<TMenuItem*> oldItems;
  std::function<void(TMenuItem*)> collect = [&](TMenuItem* AItem) {
    for (int i = 0; i < AItem->Count(); ++i) {
      oldItems.push_back(AItem->Items(i));
      collect(AItem->Items(i));
    }
  };
  {
    // If a later step throws, the top items built so far are freed with what hangs below them.
    auto failed = ScopeExit([&tops] {
      for (TMenuItem* top : tops) delete top;
    });
    for (int i = 0; i < FCopies->Count(); ++i) tops.push_back(build(FCopies->Items(i)));
    collect(Target);
    QStringList taken;
    // A name is free if no earlier entry took it, regardless of case, and its holder, if any, is
    // one of the old items, which are about to go. A copy named Open1 keeps that name if the old
    // Open1 has it, but becomes NewItem1 if a button has it and NewItem1 is free.
    auto free = [&](const String& AName) {
      if (taken.contains(AName, Qt::CaseInsensitive)) return false;
      TComponent* holder = FItemsOwner ? FItemsOwner->FindComponent(AName) : nullptr;
      return !holder || std::find(oldItems.begin(), oldItems.end(), holder) != oldItems.end();
    };
    for (TBuilt& entry : built) {
      // An item without a name stays without one.
      if (entry.Name.isEmpty()) continue;
      if (!free(entry.Name))
        for (int n = 1;; ++n)
          if (const String fresh = QStringLiteral("NewItem%1").arg(n); free(fresh)) {
            entry.Name = fresh;
            break;
          }
      taken << entry.Name;
    }
    // The names are settled, so from here on the new items are meant for Target and must not be
    // freed by the guard.
    failed.Dismiss();
  }
  while (Target->Count() > 0) delete Target->Items(0);
  // Names are set only after the old items are deleted and the new ones have their owner, so no
  // two components hold the same name at once.
  for (TBuilt& entry : built) {
    if (FItemsOwner) FItemsOwner->InsertComponent(entry.Item);
    if (!entry.Name.isEmpty()) entry.Item->SetName(entry.Name);
  }
  // Sub-items were joined to their parents while building, so only the top level remains to be
  // added.
  for (TMenuItem* top : tops) Target->Add(top);
}

// The object owns its string list from construction to destruction, so Subitems is not null in
// between.
TInspectorData::TInspectorData() : FSubitems(new TStringList) {}

TInspectorData::~TInspectorData() { delete FSubitems; }

// Copies the lines into the object's own list, and the caller keeps Value.
void TInspectorData::SetSubitems(TStrings* Value) { FSubitems->Assign(Value); }

// Hands out the editor's class and not an instance, so a caller needs no declaration of
// TTreePropertyEditor.
TPropertyEditorClass ItemEditorForTreeNodes() {
  return PropertyEditorClass<TTreePropertyEditor>();
}
TPropertyEditorClass ItemEditorForListItems() {
  return PropertyEditorClass<TListViewPropertyEditor>();
}

}  // namespace orv
