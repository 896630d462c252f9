// The docked menu editor.

#include "ide/ide_menu_editor.h"

#include "designer/property_grid.h"
#include "ide/ide_property_grid.h"
#include "ide/ide_links.h"
#include "designer/property_model.h"
#include "platform/gui/drag.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/stdctrls.h"

#include <QMenu>
#include <QThread>

#include "platform/gui/menus.h"  // needs QMenu complete

namespace orv {

ORV_IMPLEMENT_CLASS(TMenuIDEPropertyEditor, "IDEMenuEditor")
ORV_IMPLEMENT_CLASS(TMenuIDENotifier, "IDEMenuEditor")
ORV_IMPLEMENT_CLASS(TMenuIDETreeView, "IDEMenuEditor")
ORV_IMPLEMENT_CLASS(TfrmMenuIDEEditor, "IDEMenuEditor")

namespace {

// The single open editor: made by ShowMenuIDEEditor and cleared by the destructor, so the next
// call after a close builds a new window.
TfrmMenuIDEEditor* TheEditor = nullptr;

// How near an edge the mouse scrolls the tree, and how long one scrolled line waits.
constexpr int ScrollZone = 5;
constexpr int ScrollPauseMs = 50;


}  // namespace

TfrmMenuIDEEditor* MenuIDEEditor() { return TheEditor; }

// The engine is set before SyncWithSelection, which does nothing without one. A null AEngine keeps
// the engine of an editor that is already open.
TfrmMenuIDEEditor* ShowMenuIDEEditor(TIDEEngine* AEngine) {
  if (!TheEditor) TheEditor = new TfrmMenuIDEEditor(Application);
  if (AEngine) TheEditor->SetEngine(AEngine);
  TheEditor->SyncWithSelection();
  TheEditor->Show();
  return TheEditor;
}

// The window stays open after the call, so false is returned before anything has been edited. A
// property outside an IDE inspector passes no engine.
bool TMenuIDEPropertyEditor::Execute() {
  auto* inspector = Is<TIDEInspector>(OwningInspector(FProp));
  ShowMenuIDEEditor(inspector ? inspector->Engine() : nullptr);
  return false;
}

void TMenuIDENotifier::Notification(TIDENotificationType AOperation) {
  switch (AOperation) {
    case ntComponentSelected: FEditor->SyncWithSelection(); break;
    // Closing also frees the window, because FormClose answers caFree.
    case ntActiveFileChanged: FEditor->Close(); break;
    case ntInspectorChanged: FEditor->RefreshNodeTexts(); break;
    case ntDesignerChanged: break;
  }
}

// ---- The tree --------------------------------------------------------------------------------

TRect TMenuIDETreeView::MarkerRect(TTreeNode* ANode, TTargetPosition APosition) const {
  // An empty rectangle means that there is nothing to draw; Paint relies on this.
  if (!ANode || APosition == TTargetPosition::tpNone) return TRect{};
  const TRect text = ANode->DisplayRect(true);
  const int x = text.Right + 6;
  int y = text.Top;
  // For a text from y 20 to 36, the marker box starts at 25 for tpItem and at 29 for tpBottom,
  // while tpTop keeps 20.
  if (APosition == TTargetPosition::tpItem) y = text.Top + (text.Bottom - text.Top - 6) / 2;
  else if (APosition == TTargetPosition::tpBottom) y = text.Bottom - 7;
  return TRect{x, y, x + 16, y + 16};
}

// The node is held as a plain pointer that Paint uses, so it has to be cleared before the nodes
// are freed, as RebuildTree does.
void TMenuIDETreeView::SetMarker(TTreeNode* ANode, TTargetPosition APosition) {
  if (FMarkerNode == ANode && FMarkerPosition == APosition) return;
  FMarkerNode = ANode;
  FMarkerPosition = APosition;
  Invalidate();
}

// Small arrows pointing back at the node: up-left before it, left into it, down-left after it.
void TMenuIDETreeView::Paint() {
  // The base class paints the rows first, so the arrow lies on top of them.
  TTreeView::Paint();
  const TRect r = MarkerRect(FMarkerNode, FMarkerPosition);
  if (r.IsEmpty()) return;
  TCanvas* canvas = Canvas();
  canvas->Pen()->SetColor(clHighlight);
  canvas->Pen()->SetWidth(2);
  const int midY = r.Top + 6;
  switch (FMarkerPosition) {
    case TTargetPosition::tpTop:
      canvas->MoveTo(r.Left + 10, r.Top + 10);
      canvas->LineTo(r.Left + 1, r.Top + 1);
      canvas->LineTo(r.Left + 7, r.Top + 1);
      canvas->MoveTo(r.Left + 1, r.Top + 1);
      canvas->LineTo(r.Left + 1, r.Top + 7);
      break;
    case TTargetPosition::tpItem:
      canvas->MoveTo(r.Left + 12, midY);
      canvas->LineTo(r.Left + 1, midY);
      canvas->MoveTo(r.Left + 5, midY - 4);
      canvas->LineTo(r.Left + 1, midY);
      canvas->LineTo(r.Left + 5, midY + 4);
      break;
    // Only tpBottom gets here: tpNone has an empty rectangle and has already returned.
    default:
      canvas->MoveTo(r.Left + 10, r.Top + 1);
      canvas->LineTo(r.Left + 1, r.Top + 10);
      canvas->LineTo(r.Left + 7, r.Top + 10);
      canvas->MoveTo(r.Left + 1, r.Top + 10);
      canvas->LineTo(r.Left + 1, r.Top + 4);
      break;
  }
  canvas->Pen()->SetWidth(1);
}

// ---- The window ------------------------------------------------------------------------------

TfrmMenuIDEEditor::TfrmMenuIDEEditor(TComponent* AOwner) : TForm(AOwner, 0) {
  SetName(QStringLiteral("frmMenuIDEEditor"));
  SetCaption(QStringLiteral("Menu Editor"));
  SetBorderStyle(bsSingle);
  SetBorderIcons(TBorderIcons{biSystemMenu, biMaximize});
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetClientWidth(332);
  SetClientHeight(304);
  Constraints()->SetMinWidth(413);
  Constraints()->SetMinHeight(200);
  FPanel = MakeControl<TPanel>(this, this, "Panel1");
  FPanel->SetAlign(alRight);
  FPanel->SetWidth(81);
  FPanel->SetBevelOuter(bvNone);
  FPanel->SetCaption(String());
  FItems = MakeControl<TMenuIDETreeView>(this, this, "trvItems");
  FItems->SetAlign(alClient);
  // Captions are not edited in the tree; RefreshNodeTexts copies them from the items after a
  // change in the inspector.
  FItems->SetReadOnly(true);
  FItems->SetHideSelection(false);
  FItems->SetIndent(19);
  // The tree starts drags by itself; the start, over and drop handlers below then share DragNode
  // and TargetPosition.
  FItems->SetDragMode(dmAutomatic);
  FItems->OnChange = Bind<&TfrmMenuIDEEditor::trvItemsChange>(this);
  FItems->OnStartDrag = Bind<&TfrmMenuIDEEditor::trvItemsStartDrag>(this);
  FItems->OnDragOver = Bind<&TfrmMenuIDEEditor::trvItemsDragOver>(this);
  FItems->OnDragDrop = Bind<&TfrmMenuIDEEditor::trvItemsDragDrop>(this);
  auto button = [&](const char* AName, const char* ACaption, int ATag, int ATop) {
    auto* result = MakeControl<TButton>(FPanel, this, AName);
    result->SetCaption(QString::fromLatin1(ACaption));
    result->SetTag(ATag);
    result->SetBounds(3, ATop, 75, 25);
    return result;
  };
  // Both New buttons share one handler, which tells them apart by the tag: 1 adds beside the
  // selected item, 2 adds below it.
  FNewItem = button("btnNewItem", "New Item", 1, 8);
  FNewItem->OnClick = Bind<&TfrmMenuIDEEditor::btnNewItemClick>(this);
  FNewSubitem = button("btnNewSubitem", "New Subitem", 2, 38);
  FNewSubitem->OnClick = Bind<&TfrmMenuIDEEditor::btnNewItemClick>(this);
  FDeleteItem = button("btnDeleteItem", "Delete Item", 0, 68);
  FDeleteItem->OnClick = Bind<&TfrmMenuIDEEditor::btnDeleteItemClick>(this);
  OnClose = Bind<&TfrmMenuIDEEditor::FormClose>(this);
  FNotifier = new TMenuIDENotifier(this);
}

// The engine must let go of the notifier before it is deleted, or it would go on calling a dead
// object.
TfrmMenuIDEEditor::~TfrmMenuIDEEditor() {
  if (TheEditor == this) TheEditor = nullptr;
  SetEngine(nullptr);
  delete FNotifier;
}

// Changes only where notifications come from; the tree keeps its menu until SyncWithSelection
// finds another one.
void TfrmMenuIDEEditor::SetEngine(TIDEEngine* Value) {
  if (FEngine == Value) return;
  if (FEngine) {
    FEngine->RemoveNotifier(FNotifier);
    FEngine->RemoveFreeNotification(this);
  }
  FEngine = Value;
  if (FEngine) {
    FEngine->AddNotifier(FNotifier);
    // Not part of the link: only so that a freed engine is not called.
    FEngine->FreeNotification(this);
  }
}

void TfrmMenuIDEEditor::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FEngine) FEngine = nullptr;
  if (AComponent == FMenu) {
    FMenu = nullptr;
    // With FMenu empty, the rebuild just clears the tree.
    RebuildTree();
  } else if (auto* item = Is<TMenuItem>(AComponent)) {
    if (TTreeNode* node = FindNode(item)) {
      // Deleting a node can move the tree's selection. The raised counter keeps trvItemsChange
      // from passing that on to the engine while an item is being freed.
      auto updating = ScopedIncrement(FUpdating);
      node->Delete();
    }
  }
}

void TfrmMenuIDEEditor::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

// A node's data is the address of its menu item, stored by AddNodes and btnNewItemClick. The tree
// does not own the item.
TMenuItem* TfrmMenuIDEEditor::NodeItem(const TTreeNode* ANode) {
  return ANode ? reinterpret_cast<TMenuItem*>(ANode->Data()) : nullptr;
}

// A linear search that compares addresses only, so the items themselves are not touched. A null
// item gives null.
TTreeNode* TfrmMenuIDEEditor::FindNode(const TMenuItem* AItem) const {
  for (int i = 0; AItem && i < FItems->Items()->Count(); ++i)
    if (NodeItem(FItems->Items()->Item(i)) == AItem) return FItems->Items()->Item(i);
  return nullptr;
}

void TfrmMenuIDEEditor::SyncWithSelection() {
  if (!FEngine) return;
  TComponent* selected = FEngine->SelectedComponent();
  TMenu* menu = nullptr;
  TMenuItem* item = nullptr;
  if (auto* asMenu = Is<TMenu>(selected)) {
    menu = asMenu;
  } else if (auto* asItem = Is<TMenuItem>(selected)) {
    item = asItem;
    menu = asItem->GetParentMenu();
  }
  // A component that is no menu, or an item outside any menu, leaves the tree as it is.
  if (!menu) return;
  // Within the same menu only the selection moves, and the nodes stay as they are. Another menu
  // means moving the free notification and building the tree anew.
  if (menu != FMenu) {
    if (FMenu) FMenu->RemoveFreeNotification(this);
    FMenu = menu;
    FMenu->FreeNotification(this);
    RebuildTree();
  }
  // When the menu itself is selected, item is null, no node is found and the tree's selection
  // stays.
  if (TTreeNode* node = FindNode(item)) {
    // The selection came from the engine, so it must not be sent back through trvItemsChange.
    auto updating = ScopedIncrement(FUpdating);
    FItems->SetSelected(node);
  }
}

// Adds the item and then, by recursion, its sub-items below the new node. The free notification
// lets Notification remove the node when the item is freed elsewhere.
void TfrmMenuIDEEditor::AddNodes(TTreeNode* AParent, TMenuItem* AItem) {
  TTreeNode* node = FItems->Items()->AddChildObject(AParent, AItem->Caption(),
                                                     reinterpret_cast<intptr_t>(AItem));
  AItem->FreeNotification(this);
  for (int i = 0; i < AItem->Count(); ++i) AddNodes(node, AItem->Items(i));
}

void TfrmMenuIDEEditor::RebuildTree() {
  {
    auto updating = ScopedIncrement(FUpdating);
    FItems->SetMarker(nullptr, TTargetPosition::tpNone);
    FItems->Items()->BeginUpdate();
    FItems->Items()->Clear();
    // The menu's root item gets no node of its own; its children become the top level of the tree.
    if (FMenu)
      for (int i = 0; i < FMenu->Items()->Count(); ++i) AddNodes(nullptr, FMenu->Items()->Items(i));
    FItems->Items()->EndUpdate();
  }
}

// Updates captions in place, which keeps the nodes and the selection. Items added or moved
// elsewhere do not show up through this call.
void TfrmMenuIDEEditor::RefreshNodeTexts() {
  {
    auto updating = ScopedIncrement(FUpdating);
    for (int i = 0; i < FItems->Items()->Count(); ++i) {
      TTreeNode* node = FItems->Items()->Item(i);
      if (TMenuItem* item = NodeItem(node); item && node->Text() != item->Caption())
        node->SetText(item->Caption());
    }
  }
}

void TfrmMenuIDEEditor::ReportChange(const char* AOperation) {
  if (!FEngine) return;
  FEngine->NotifyDesignerChange(QString::fromLatin1(AOperation));
  FEngine->ActiveFileModified();
}

// Takes the lowest free number and hands it back for the caption. If MainMenu1_NewItem1 exists,
// the result is MainMenu1_NewItem2 with ANumber 2. Without an owner nothing can clash, so the
// number is 1. FMenu must be set.
String TfrmMenuIDEEditor::NewItemName(TComponent* AOwner, int& ANumber) const {
  const String base = FMenu->Name() + QStringLiteral("_NewItem");
  for (ANumber = 1;; ++ANumber) {
    const String name = base + String::number(ANumber);
    if (!AOwner || !AOwner->FindComponent(name)) return name;
  }
}

void TfrmMenuIDEEditor::btnNewItemClick(TObject* Sender) {
  if (!FMenu) return;
  TComponent* owner = FMenu->Owner();
  auto* item = new TMenuItem(owner);
  int number = 0;
  item->SetName(NewItemName(owner, number));
  item->SetCaption(QStringLiteral("NewItem%1").arg(number));
  const bool sibling = Is<TComponent>(Sender) && Is<TComponent>(Sender)->Tag() == 1;
  TTreeNode* selected = FItems->Selected();
  TMenuItem* selectedItem = NodeItem(selected);
  // With nothing selected, both buttons add to the top level. Otherwise the item goes to the end
  // of the chosen parent's list, and its node takes the matching place in the tree.
  TMenuItem* parent = FMenu->Items();
  if (selectedItem) parent = sibling ? selectedItem->Parent() : selectedItem;
  // The item joins the menu before its node is selected: selecting it asks for its menu.
  parent->Add(item);
  TTreeNode* node = nullptr;
  {
    auto updating = ScopedIncrement(FUpdating);
    const intptr_t data = reinterpret_cast<intptr_t>(item);
    if (!selected) node = FItems->Items()->AddObject(nullptr, item->Caption(), data);
    else if (sibling) node = FItems->Items()->AddObject(selected, item->Caption(), data);
    else node = FItems->Items()->AddChildObject(selected, item->Caption(), data);
  }
  item->FreeNotification(this);
  // The counter is down again here on purpose: this selection has to reach trvItemsChange, so that
  // the engine selects the new item too.
  FItems->SetSelected(node);
  ReportChange("Menu Insert");
}

void TfrmMenuIDEEditor::btnDeleteItemClick(TObject*) {
  TTreeNode* selected = FItems->Selected();
  if (!selected) return;
  // The item is read before its node is deleted. With the node gone first, Notification finds
  // nothing left to remove when the item is freed.
  TMenuItem* item = NodeItem(selected);
  {
    auto updating = ScopedIncrement(FUpdating);
    selected->Delete();
  }
  // The item takes its sub-items with it.
  if (item) item->Free();
  ReportChange("Menu Delete");
}

void TfrmMenuIDEEditor::trvItemsChange(TObject*, TTreeNode* Node) {
  // A counter above zero means that code, not the user, is changing the tree.
  if (FUpdating > 0 || !Node || !FEngine) return;
  FEngine->SetSelectedComponent(NodeItem(Node));
}

// Clears what an earlier drag left behind, so a drop without a valid drag-over moves nothing.
void TfrmMenuIDEEditor::trvItemsStartDrag(TObject*, TDragObject*&) {
  TargetPosition = TTargetPosition::tpNone;
  DragNode = nullptr;
}

void TfrmMenuIDEEditor::AutoScroll() {
  auto cursor = [&] { return FItems->ScreenToClient(Mouse->CursorPos()); };
  // The highest top row: 30 rows with 12 visible give 18. A tree that fits gives 0 and does not
  // scroll down.
  const int bottom = std::max(FItems->RowCount() - FItems->VisibleRowCount(), 0);
  // The mouse is read again on each turn, so scrolling ends when it leaves the zone or the first
  // row is reached. The loop holds up the drag handler meanwhile, at no more than about 20 lines a
  // second.
  for (TPoint p = cursor(); std::abs(p.Y) <= ScrollZone && FItems->TopRow() > 0; p = cursor()) {
    FItems->Perform(WM_VSCROLL, SB_LINEUP, 0);
    QThread::msleep(ScrollPauseMs);
  }
  for (TPoint p = cursor();
       std::abs(p.Y - FItems->ClientHeight()) <= ScrollZone && FItems->TopRow() < bottom;
       p = cursor()) {
    FItems->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
    QThread::msleep(ScrollPauseMs);
  }
  // The tree never scrolls sideways: its rows are clipped at the right edge.
}

void TfrmMenuIDEEditor::trvItemsDragOver(TObject*, TObject* Source, int X, int Y, TDragState,
                                         bool& Accept) {
  Accept = Source == FItems;
  if (!Accept) return;
  // Taken away first, so no old arrow remains when the mouse is over no node.
  FItems->SetMarker(nullptr, TTargetPosition::tpNone);
  AutoScroll();
  // Looked up after AutoScroll, because scrolling changes which row lies under the same point.
  DragNode = FItems->GetNodeAt(X, Y);
  if (!DragNode) {
    TargetPosition = TTargetPosition::tpNone;
    return;
  }
  const TRect text = DragNode->DisplayRect(true);
  // Resting left of the text opens a collapsed node, so that a drop can reach its sub-items. With
  // the text at 40, X has to be below 38.
  if (X < text.Left - 2 && !DragNode->Expanded() && DragNode->HasChildren()) {
    DragNode->Expand(false);
    Application->ProcessMessages();
  }
  // The rectangle is read again, since expanding the node may have moved its row.
  TargetPosition = TargetPositionAt(DragNode->DisplayRect(true), Y);
  FItems->SetMarker(DragNode, TargetPosition);
}

// The drop's own coordinates are ignored: the last drag-over has already fixed the target and the
// position. Both are copied and reset first, so every early return leaves a clean state.
void TfrmMenuIDEEditor::trvItemsDragDrop(TObject*, TObject*, int, int) {
  FItems->SetMarker(nullptr, TTargetPosition::tpNone);
  TTreeNode* dragged = FItems->Selected();
  TTreeNode* target = DragNode;
  const TTargetPosition position = TargetPosition;
  DragNode = nullptr;
  TargetPosition = TTargetPosition::tpNone;
  // Nowhere, onto itself, or into its own sub-items: nothing moves.
  if (!target || !dragged || target == dragged || target->HasAsParent(dragged) ||
      position == TTargetPosition::tpNone)
    return;
  TMenuItem* moved = NodeItem(dragged);
  TMenuItem* anchor = NodeItem(target);
  if (!moved || !anchor) return;
  {
    auto updating = ScopedIncrement(FUpdating);
    // Removed before any index is read, so IndexOf already counts without it. Moving A before C in
    // A, B, C finds C at 1 and gives B, A, C; the old index 2 would put A after C.
    moved->Parent()->Remove(moved);
    switch (position) {
      case TTargetPosition::tpTop: {
        dragged->MoveTo(target, naInsert);
        TMenuItem* parent = anchor->Parent();
        parent->Insert(parent->IndexOf(anchor), moved);
        break;
      }
      case TTargetPosition::tpItem:
        dragged->MoveTo(target, naAddChild);
        anchor->Add(moved);
        break;
      default: {
        // naInsert places a node before the given one, so "after the target" means before its next
        // sibling, or last in the level when there is none.
        if (TTreeNode* next = target->getNextSibling()) dragged->MoveTo(next, naInsert);
        else dragged->MoveTo(target, naAdd);
        TMenuItem* parent = anchor->Parent();
        parent->Insert(parent->IndexOf(anchor) + 1, moved);
        break;
      }
    }
  }
  // Node and item have both moved by now, so listeners see the finished order and get one report
  // for the whole move.
  ReportChange("Menu Arrange");
}

}  // namespace orv
