/*
 * Keeps a tree of nodes under a hidden root and shows the expanded part of it as rows in a
 * scrolling control. Nodes join and leave through Attach and Detach, which keep sibling indexes,
 * the node count and the cached lists right. From there NodesChanged rebuilds the rows, limits the
 * scroll position and repaints, or waits for EndUpdate while an update is open. The view holds
 * bare pointers to selected, hot, dropped-on and edited nodes, so NodeRemoving has to run before a
 * node goes. Loading builds a scratch tree first and moves its nodes over once the data has proved
 * good.
 */
#include "platform/gui/comctrls_tree.h"

#include "platform/classes/filer.h"
#include "platform/classes/lists.h"
#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "platform/gui/comctrls_inplace.h"
#include "platform/gui/drag.h"
#include "platform/gui/imglist.h"
#include "platform/gui/hints.h"
#include "platform/gui/timer.h"
#include "platform/gui/widgetset.h"
#include "platform/rtl/scope_guard.h"

#include <QFontMetrics>
#include <algorithm>

namespace orv {

ORV_IMPLEMENT_EVENT(TTVChangingEvent, "Sender", "Node", "AllowChange")
ORV_IMPLEMENT_EVENT(TTVChangedEvent, "Sender", "Node")
ORV_IMPLEMENT_EVENT(TTVEditingEvent, "Sender", "Node", "AllowEdit")
ORV_IMPLEMENT_EVENT(TTVEditedEvent, "Sender", "Node", "S")
ORV_IMPLEMENT_EVENT(TTVExpandingEvent, "Sender", "Node", "AllowExpansion")
ORV_IMPLEMENT_EVENT(TTVCollapsingEvent, "Sender", "Node", "AllowCollapse")
ORV_IMPLEMENT_EVENT(TTVExpandedEvent, "Sender", "Node")
ORV_IMPLEMENT_EVENT(TTVCompareEvent, "Sender", "Node1", "Node2", "Data", "Compare")
ORV_IMPLEMENT_EVENT(TTVHintEvent, "Sender", "Node", "Hint")
ORV_IMPLEMENT_EVENT(TTVCustomDrawEvent, "Sender", "ARect", "DefaultDraw")
ORV_IMPLEMENT_EVENT(TTVCustomDrawItemEvent, "Sender", "Node", "State", "DefaultDraw")
ORV_IMPLEMENT_EVENT(TTVAdvancedCustomDrawItemEvent, "Sender", "Node", "State", "Stage",
                    "PaintImages", "DefaultDraw")

namespace {
// Form files and files from outside: deeper trees than this are refused, not recursed into.
constexpr int kMaxDepth = 1000;

// Case does not count: "abc" and "ABC" compare equal, and the stable sort then leaves them in the
// order they had.
int CompareNodeText(const String& A, const String& B) {
  return A.compare(B, Qt::CaseInsensitive);
}
}  // namespace

// ---- Nodes ---------------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TTreeNode, "ComCtrls")

TTreeNode::TTreeNode(TTreeNodes* AOwner) : FOwner(AOwner) {}

// Children go first; the node leaves its parent when it is not the one freeing it.
TTreeNode::~TTreeNode() {
  // Each child's destructor takes it out of FChildren through Detach, which is what ends the loop.
  // Going from the back leaves no siblings to renumber.
  FDeleting = true;
  while (!FChildren.empty()) delete FChildren.back();
  // By now the children are gone, so Detach counts this node alone. A node already detached has no
  // FParent and skips this, as does the hidden root.
  if (FParent && FOwner) FOwner->Detach(this);
}

TCustomTreeView* TTreeNode::TreeView() const { return FOwner ? FOwner->Owner() : nullptr; }

// Hides the root: a top-level node has FParent set to it but answers null here. Code that needs
// the list a node sits in, such as the sibling functions, must use FParent instead.
TTreeNode* TTreeNode::Parent() const {
  return FParent && FOwner && FParent != FOwner->FRoot.get() ? FParent : nullptr;
}

void TTreeNode::SetText(const String& Value) {
  // The early return also saves a sort and a repaint when an edit ends with the same text.
  if (FText == Value) return;
  FText = Value;
  if (TCustomTreeView* tree = TreeView()) {
    // Only this node is moved. That is enough because its siblings are taken to be in order
    // already.
    if (tree->SortType() == stText || tree->SortType() == stBoth) tree->InsertSorted(this);
    tree->NodeChanged(this);
  }
}

// These setters only ask for a repaint, since an index does not change which rows exist.
// OnGetImageIndex handlers may call them during painting: NodeChanged ignores the call then, so
// that a paint does not start the next one.
#define ORV_NODE_SETTER(Name, Field)                                                           \
  void TTreeNode::Set##Name(int Value) {                                                       \
    Field = Value;                                                                             \
    if (TCustomTreeView* tree = TreeView()) tree->NodeChanged(this);                           \
  }
ORV_NODE_SETTER(ImageIndex, FImageIndex)
ORV_NODE_SETTER(SelectedIndex, FSelectedIndex)
ORV_NODE_SETTER(StateIndex, FStateIndex)
ORV_NODE_SETTER(OverlayIndex, FOverlayIndex)
ORV_NODE_SETTER(ExpandedImageIndex, FExpandedImageIndex)
#undef ORV_NODE_SETTER

void TTreeNode::SetEnabled(bool Value) {
  FEnabled = Value;
  if (TCustomTreeView* tree = TreeView()) tree->NodeChanged(this);
}

void TTreeNode::SetCut(bool Value) {
  FCut = Value;
  if (TCustomTreeView* tree = TreeView()) tree->NodeChanged(this);
}

bool TTreeNode::DropTarget() const {
  TCustomTreeView* tree = TreeView();
  return tree && tree->DropTarget() == this;
}

void TTreeNode::SetDropTarget(bool Value) {
  if (TCustomTreeView* tree = TreeView())
    tree->SetDropTarget(Value ? const_cast<TTreeNode*>(this) : nullptr);
}

// With MultiSelect the node joins or leaves the selection beside the others; without it, it
// replaces the selected node. Clearing goes through OnChanging and OnChange only in the single
// case, because Deselect fires neither.
void TTreeNode::SetSelected(bool Value) {
  TCustomTreeView* tree = TreeView();
  // Without a view there is no selection list to keep in step, so the flag alone is stored.
  if (!tree) {
    FSelected = Value;
    return;
  }
  if (Value) {
    if (tree->MultiSelect()) tree->Subselect(this);
    else tree->SetSelected(this);
  } else if (tree->MultiSelect()) {
    tree->Deselect(this);
  } else if (tree->Selected() == this) {
    tree->SetSelected(nullptr);
  }
}

// Means the view's primary selected node, whether or not the control has the keyboard focus.
bool TTreeNode::Focused() const {
  TCustomTreeView* tree = TreeView();
  return tree && tree->Selected() == this;
}

// False is ignored; the mark moves on when another node is selected.
void TTreeNode::SetFocused(bool Value) {
  if (Value) SetSelected(true);
}

void TTreeNode::SetExpanded(bool Value) {
  if (Value) Expand(false);
  else Collapse(false);
}

void TTreeNode::SetHasChildren(bool Value) {
  FHasChildren = Value;
  if (TCustomTreeView* tree = TreeView()) tree->NodeChanged(this);
}

TTreeNode* TTreeNode::Item(int Index) const {
  if (Index < 0 || Index >= Count())
    throw ETreeViewError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FChildren[size_t(Index)];
}

// Top-level nodes are at level 0, because Parent() stops short of the hidden root.
int TTreeNode::Level() const {
  int level = 0;
  for (TTreeNode* p = Parent(); p; p = p->Parent()) ++level;
  return level;
}

// Position in tree order over the whole collection, collapsed nodes included. A node that is not
// attached, and the hidden root, give -1.
int TTreeNode::AbsoluteIndex() const {
  if (!FOwner) return -1;
  const auto& flat = FOwner->Flat();
  // The flat list is in tree order: a binary search would need positions; a walk is enough
  // for a node asked once, and the list is cached.
  auto it = std::find(flat.begin(), flat.end(), this);
  return it == flat.end() ? -1 : int(it - flat.begin());
}

// True when each ancestor is expanded. It says nothing of scrolling: a row above or below the
// visible area still counts.
bool TTreeNode::IsVisible() const {
  for (TTreeNode* p = Parent(); p; p = p->Parent())
    if (!p->FExpanded) return false;
  return true;
}

bool TTreeNode::IsFirstNode() const { return !Parent() && FIndex == 0; }

int TTreeNode::GetHandle() const { return ObjectToHandle(const_cast<TTreeNode*>(this)); }

// Relies on FIndex being the node's position in FParent's list, so code that reorders FChildren
// must renumber. Using FParent makes it work for top-level nodes too.
TTreeNode* TTreeNode::getNextSibling() const {
  if (!FParent || FIndex + 1 >= int(FParent->FChildren.size())) return nullptr;
  return FParent->FChildren[size_t(FIndex + 1)];
}

TTreeNode* TTreeNode::getPrevSibling() const {
  if (!FParent || FIndex == 0) return nullptr;
  return FParent->FChildren[size_t(FIndex - 1)];
}

// Only a direct child of this node is accepted; a null or a deeper descendant gives null.
TTreeNode* TTreeNode::GetNextChild(TTreeNode* Value) const {
  return Value && Value->FParent == this ? Value->getNextSibling() : nullptr;
}

TTreeNode* TTreeNode::GetPrevChild(TTreeNode* Value) const {
  return Value && Value->FParent == this ? Value->getPrevSibling() : nullptr;
}

// Tree order: the first child, else the next sibling of the node or of its nearest ancestor that
// has one. With A holding A1 and A2, followed by B, the walk is A, A1, A2, B, then null.
TTreeNode* TTreeNode::GetNext() const {
  if (!FChildren.empty()) return FChildren.front();
  for (const TTreeNode* n = this; n; n = n->Parent())
    if (TTreeNode* next = n->getNextSibling()) return next;
  return nullptr;
}

// The reverse of GetNext: the last, deepest descendant of the previous sibling, or the parent when
// there is none. With A holding A1 and A2, B leads back to A2 and A1 leads back to A.
TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* prev = getPrevSibling();
  if (!prev) return Parent();
  while (!prev->FChildren.empty()) prev = prev->FChildren.back();
  return prev;
}

// Steps through the view's rows, so children of collapsed nodes are passed over. Finding the row
// is a linear search, which makes a long walk by this method quadratic.
TTreeNode* TTreeNode::GetNextVisible() const {
  TCustomTreeView* tree = TreeView();
  if (!tree || !IsVisible()) return nullptr;
  const int row = tree->RowOf(const_cast<TTreeNode*>(this));
  const auto& rows = tree->Rows();
  return row >= 0 && row + 1 < int(rows.size()) ? rows[size_t(row + 1)] : nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const {
  TCustomTreeView* tree = TreeView();
  if (!tree || !IsVisible()) return nullptr;
  const int row = tree->RowOf(const_cast<TTreeNode*>(this));
  return row > 0 ? tree->Rows()[size_t(row - 1)] : nullptr;
}

// Strict: a node is not its own ancestor, so callers that mean "in this subtree" test for equality
// as well.
bool TTreeNode::HasAsParent(TTreeNode* Value) const {
  if (!Value) return false;
  for (TTreeNode* p = Parent(); p; p = p->Parent())
    if (p == Value) return true;
  return false;
}

int TTreeNode::IndexOf(TTreeNode* Value) const {
  return Value && Value->FParent == this ? Value->FIndex : -1;
}

// Asks OnExpanding first, then opens the node, refreshes the rows and fires OnExpanded, so the
// last handler finds the rows up to date.
void TTreeNode::Expand(bool Recurse) {
  TCustomTreeView* tree = TreeView();
  if (!FExpanded && HasChildren() && (!tree || tree->CanExpand(this))) {
    // The OnExpanding handler may just have added the children, or removed them, so the state is
    // taken from what is there now. A node marked as having children opens even with none in the
    // list.
    FExpanded = !FChildren.empty() || FHasChildren;
    if (tree) {
      tree->NodesChanged();
      tree->Expanded(this);
    }
  }
  // The children are visited even if this node was already open or was refused. A copy of the list
  // is walked because the handlers may add children while it runs.
  if (Recurse)
    for (TTreeNode* child : std::vector<TTreeNode*>(FChildren)) child->Expand(true);
}

void TTreeNode::Collapse(bool Recurse) {
  TCustomTreeView* tree = TreeView();
  if (FExpanded && (!tree || tree->CanCollapse(this))) {
    FExpanded = false;
    if (tree) {
      // A selection inside goes to the collapsed node, as the platform's tree does.
      if (tree->Selected() && tree->Selected()->HasAsParent(this)) tree->SetSelected(this);
      tree->NodesChanged();
      tree->Collapsed(this);
    }
  }
  if (Recurse)
    for (TTreeNode* child : std::vector<TTreeNode*>(FChildren)) child->Collapse(true);
}

// Each ancestor is asked through OnExpanding and may refuse. RowOf then gives -1, and
// ScrollIntoView ignores that.
void TTreeNode::MakeVisible() {
  for (TTreeNode* p = Parent(); p; p = p->Parent()) p->Expand(false);
  if (TCustomTreeView* tree = TreeView()) tree->ScrollIntoView(tree->RowOf(this));
}

bool TTreeNode::AlphaSort(bool ARecurse) { return CustomSort(nullptr, 0, ARecurse); }

// Order comes from SortProc when given, else from the view's Compare, else from the text alone.
// The sort is stable, so nodes that compare equal keep their order, and the result is true in
// every case.
bool TTreeNode::CustomSort(TTVCompare SortProc, intptr_t Data, bool ARecurse) {
  TCustomTreeView* tree = TreeView();
  auto less = [&](TTreeNode* a, TTreeNode* b) {
    if (SortProc) return SortProc(a, b, Data) < 0;
    return tree ? tree->Compare(a, b) < 0 : CompareNodeText(a->FText, b->FText) < 0;
  };
  std::stable_sort(FChildren.begin(), FChildren.end(), less);
  // The sort moved the pointers but not the indexes, and the sibling functions, Detach and
  // InsertSorted find a node by FIndex.
  for (size_t i = 0; i < FChildren.size(); ++i) FChildren[i]->FIndex = int(i);
  if (ARecurse)
    for (TTreeNode* child : FChildren) child->CustomSort(SortProc, Data, true);
  // Each level of a recursive sort reports its change. Inside BeginUpdate that only marks the
  // cached lists stale.
  if (FOwner) FOwner->Changed();
  return true;
}

// naAddChild and naAddChildFirst put the node under Destination, the other modes beside it; a null
// Destination means the top level. The node stays where it is put even with a SortType, because
// Attach does not sort.
void TTreeNode::MoveTo(TTreeNode* Destination, TNodeAttachMode Mode) {
  if (!FOwner) return;
  // Moving a node under its own descendant would cut the pair off from the root in a ring.
  if (Destination == this || (Destination && Destination->HasAsParent(this)))
    throw ETreeViewError(QStringLiteral("Cannot move a node into itself"));
  TTreeNode* root = FOwner->FRoot.get();
  TTreeNode* parent = root;
  int position = 0;
  if (Mode == naAddChild || Mode == naAddChildFirst) {
    parent = Destination ? Destination : root;
  } else if (Destination) {
    parent = Destination->FParent;
  }
  // Positions are worked out after this, because leaving the same parent shifts the siblings. With
  // A, B, C and A moved before C, C drops from index 2 to 1 and the result is B, A, C; the old
  // index would have put A last. Detaching also takes the node and its subtree out of the
  // selection.
  FOwner->Detach(this);
  switch (Mode) {
    case naAdd: position = int(parent->FChildren.size()); break;
    case naAddFirst: position = 0; break;
    case naAddChild: position = int(parent->FChildren.size()); break;
    case naAddChildFirst: position = 0; break;
    case naInsert: position = Destination ? Destination->FIndex : int(parent->FChildren.size());
      break;
  }
  FOwner->Attach(this, parent, position);
}

// OnDeletion runs first, while the node can still be read and its children are in place.
void TTreeNode::Delete() {
  if (TCustomTreeView* tree = TreeView()) tree->Delete(this);
  delete this;
}

void TTreeNode::DeleteChildren() {
  if (TCustomTreeView* tree = TreeView())
    for (TTreeNode* child : FChildren) tree->Delete(child);
  while (!FChildren.empty()) delete FChildren.back();
  // Detach closes the node when its last child leaves; this covers one that was open with no
  // children in the list.
  FExpanded = false;
}

// Empty when there is no view or an ancestor is collapsed. A row scrolled out of sight still gets
// a rectangle, which lies outside the client area. The 4 extra pixels match the text rectangle in
// DrawNode and the label zone of the hit test.
TRect TTreeNode::DisplayRect(bool TextOnly) const {
  TCustomTreeView* tree = TreeView();
  if (!tree) return {};
  const int row = tree->RowOf(const_cast<TTreeNode*>(this));
  if (row < 0) return {};
  TRect r = tree->RowRect(row);
  if (TextOnly) {
    r.Left = tree->NodeLeft(const_cast<TTreeNode*>(this));
    r.Right = r.Left + QFontMetrics(tree->Font()->QtFont()).horizontalAdvance(FText) + 4;
  }
  return r;
}

bool TTreeNode::EditText() {
  TCustomTreeView* tree = TreeView();
  return tree && tree->StartEdit(this);
}

void TTreeNode::EndEdit(bool Cancel) {
  TCustomTreeView* tree = TreeView();
  if (tree && tree->FEditNode == this) tree->FinishEdit(Cancel);
}

// Copies the node's own values only: children, expansion, selection and the cut mark stay as they
// are. The text is set directly, so the node is not moved among sorted siblings.
void TTreeNode::Assign(TPersistent* Source) {
  auto* other = Is<TTreeNode>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  FText = other->FText;
  FData = other->FData;
  FImageIndex = other->FImageIndex;
  FSelectedIndex = other->FSelectedIndex;
  FStateIndex = other->FStateIndex;
  FOverlayIndex = other->FOverlayIndex;
  FExpandedImageIndex = other->FExpandedImageIndex;
  FHasChildren = other->FHasChildren;
  FEnabled = other->FEnabled;
  if (TCustomTreeView* tree = TreeView()) tree->NodeChanged(this);
}

// ---- Enumerator ----------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TTreeNodesEnumerator, "ComCtrls")

TTreeNode* TTreeNodesEnumerator::GetCurrent() const { return FNodes->Item(FIndex); }

// At the end FIndex stays on the last node, so GetCurrent remains valid after a false result.
bool TTreeNodesEnumerator::MoveNext() {
  if (FIndex + 1 >= FNodes->Count()) return false;
  ++FIndex;
  return true;
}

// ---- Node collections ----------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TTreeNodes, "ComCtrls")

TTreeNodes::TTreeNodes(TCustomTreeView* AOwner)
    : FOwner(AOwner), FRoot(std::make_unique<TTreeNode>(this)) {
  FRoot->FExpanded = true;
}

// Detach works on the root, the count and the cached list, so the nodes are freed here while those
// members still exist.
TTreeNodes::~TTreeNodes() {
  // The tree view is going: no events for the nodes.
  FOwner = nullptr;
  while (!FRoot->FChildren.empty()) delete FRoot->FChildren.back();
}

TPersistent* TTreeNodes::GetOwner() const { return FOwner; }

int TTreeNodes::Handle() const { return FOwner ? FOwner->Handle() : 0; }

// Holds each node in tree order and is built on demand after Changed has marked it stale. The
// reference is to the cache itself, so its contents change at the next call after a change in the
// tree.
const std::vector<TTreeNode*>& TTreeNodes::Flat() const {
  if (FFlatValid) return FFlat;
  FFlat.clear();
  FFlat.reserve(size_t(FCount));
  for (TTreeNode* n = GetFirstNode(); n; n = n->GetNext()) FFlat.push_back(n);
  FFlatValid = true;
  return FFlat;
}

TTreeNode* TTreeNodes::GetNodeFromIndex(int Index) const {
  // The index is tested against FCount but used on the flat list, so Attach and Detach must keep
  // FCount equal to the number of nodes reachable from the root.
  if (Index < 0 || Index >= FCount)
    throw ETreeViewError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return Flat()[size_t(Index)];
}

TTreeNode* TTreeNodes::GetFirstNode() const { return FRoot->getFirstChild(); }

// Nodes before From keep their indexes, so callers pass the first position that changed.
void TTreeNodes::Renumber(TTreeNode* Parent, int From) {
  auto& children = Parent->FChildren;
  for (size_t i = size_t(From); i < children.size(); ++i) children[i]->FIndex = int(i);
}

// Node may bring a whole subtree. Its owner must already be this collection, because Parent(),
// used for the count below, compares against the owner's root.
void TTreeNodes::Attach(TTreeNode* Node, TTreeNode* Parent, int Position) {
  auto& children = Parent->FChildren;
  Position = std::clamp(Position, 0, int(children.size()));
  children.insert(children.begin() + Position, Node);
  Node->FParent = Parent;
  Renumber(Parent, Position);
  int added = 1;
  // GetNext runs on past the subtree, and HasAsParent stops it at the first node outside. A node
  // with two children, one of which has a child, adds 4.
  for (TTreeNode* n = Node->getFirstChild(); n && n->HasAsParent(Node); n = n->GetNext()) ++added;
  FCount += added;
  Changed();
}

// Unlinks the node and its subtree without freeing them; the caller then deletes or attaches it.
void TTreeNodes::Detach(TTreeNode* Node) {
  TTreeNode* parent = Node->FParent;
  if (!parent) return;
  // The view goes first, while the parent links still stand: it finds its pointers into the
  // subtree by climbing them.
  if (FOwner) FOwner->NodeRemoving(Node);
  int removed = 1;
  for (TTreeNode* n = Node->getFirstChild(); n && n->HasAsParent(Node); n = n->GetNext())
    ++removed;
  auto& children = parent->FChildren;
  children.erase(children.begin() + Node->FIndex);
  Renumber(parent, Node->FIndex);
  Node->FParent = nullptr;
  FCount -= removed;
  // A parent left without children is closed, so it does not show as open if children are added
  // later. The root is left out because it is never collapsed.
  if (children.empty() && parent != FRoot.get()) parent->FExpanded = false;
  Changed();
}

// A new node is attached at Position, moved by its text when the view sorts by text, and only then
// reported, so OnAddition sees it in its final place. In a scratch collection without a view it
// stays at Position and no event fires.
TTreeNode* TTreeNodes::AttachNew(TTreeNode* Parent, int Position, const String& S,
                                 intptr_t Data) {
  auto* node = new TTreeNode(this);
  node->FText = S;
  node->FData = Data;
  Attach(node, Parent ? Parent : FRoot.get(), Position);
  if (FOwner) {
    if (FOwner->SortType() == stText || FOwner->SortType() == stBoth) FOwner->InsertSorted(node);
    FOwner->Added(node);
  }
  return node;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const String& S) {
  return AddObject(Sibling, S, 0);
}

// Sibling only names the level: the node goes to the end of that list, not next to Sibling. Insert
// is the one that places it right before.
TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const String& S, intptr_t Data) {
  TTreeNode* parent = Sibling ? Sibling->FParent : FRoot.get();
  return AttachNew(parent, int(parent->FChildren.size()), S, Data);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* Sibling, const String& S) {
  return AttachNew(Sibling ? Sibling->FParent : FRoot.get(), 0, S, 0);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const String& S) {
  return AddChildObject(Parent, S, 0);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const String& S, intptr_t Data) {
  TTreeNode* parent = Parent ? Parent : FRoot.get();
  return AttachNew(parent, int(parent->FChildren.size()), S, Data);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const String& S) {
  return AttachNew(Parent ? Parent : FRoot.get(), 0, S, 0);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const String& S) {
  if (!Sibling) return AttachNew(FRoot.get(), int(FRoot->FChildren.size()), S, 0);
  return AttachNew(Sibling->FParent, Sibling->FIndex, S, 0);
}

void TTreeNodes::Delete(TTreeNode* Node) {
  if (Node) Node->Delete();
}

// Within an update, so that the rows are rebuilt once and not for each node. Deleting from the
// back leaves nothing to renumber.
void TTreeNodes::Clear() {
  BeginUpdate();
  while (!FRoot->FChildren.empty()) FRoot->FChildren.back()->Delete();
  EndUpdate();
}

bool TTreeNodes::AlphaSort(bool ARecurse) { return FRoot->AlphaSort(ARecurse); }

bool TTreeNodes::CustomSort(TTVCompare SortProc, intptr_t Data, bool ARecurse) {
  return FRoot->CustomSort(SortProc, Data, ARecurse);
}

void TTreeNodes::BeginUpdate() { ++FUpdateCount; }

// Updates nest, and only the outermost end refreshes the view. A call without a matching
// BeginUpdate does nothing.
void TTreeNodes::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FOwner) FOwner->NodesChanged();
}

// During an update the view is not refreshed, but its rows are still marked stale, so code that
// asks for Rows() in the middle gets the current tree.
void TTreeNodes::Changed() {
  FFlatValid = false;
  if (FOwner && FUpdateCount == 0) FOwner->NodesChanged();
  else if (FOwner) FOwner->FRowsValid = false;
}

// Goes through the stream format, so it carries texts, image indexes and structure, but not a
// node's Data, Enabled or HasChildren marks. Since the copy is written out before the old nodes
// are cleared, assigning a collection to itself works.
void TTreeNodes::Assign(TPersistent* Source) {
  auto* other = Is<TTreeNodes>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  TMemoryStream stream;
  other->WriteData(stream);
  stream.SetPosition(0);
  ReadData(stream);
}

void TTreeNodes::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      QStringLiteral("Data"), [this](TStream& s) { ReadData(s); },
      [this](TStream& s) { WriteData(s); }, FCount > 0);
}

namespace {
// A record is six 32-bit numbers, the text length in UTF-16 units and the text, followed by the
// children in the same form. The seven fixed numbers make 28 bytes, the minimum the reader counts
// on; the text "ab" makes it 32.
void WriteNode(TStream& Stream, const TTreeNode* Node) {
  for (int v : {Node->ImageIndex(), Node->SelectedIndex(), Node->StateIndex(),
                Node->OverlayIndex(), Node->ExpandedImageIndex(), Node->Count()})
    Stream.WriteInt32(v);
  const String text = Node->Text();
  Stream.WriteInt32(int32_t(text.size()));
  Stream.WriteBuffer(text.constData(), text.size() * 2);
  for (int i = 0; i < Node->Count(); ++i) WriteNode(Stream, Node->Item(i));
}

// One node as read, before it joins a tree.
struct TNodeRecord {
  // Expanded is the image index used for an open node, not a flag; whether a node was open is not
  // stored.
  int32_t Image, Selected, State, Overlay, Expanded, Count;
  String Text;
};

TNodeRecord ReadNode(TStream& Stream) {
  TNodeRecord r;
  // The order must match the one WriteNode uses, as nothing in the data names the fields.
  for (int32_t* v : {&r.Image, &r.Selected, &r.State, &r.Overlay, &r.Expanded, &r.Count})
    *v = Stream.ReadInt32();
  const int32_t length = Stream.ReadInt32();
  // Each node takes at least 28 bytes: counts larger than the rest of the data are lies.
  if (r.Count < 0 || r.Count > Stream.Remaining() / 28 || length < 0 ||
      int64_t(length) * 2 > Stream.Remaining())
    throw EReadError(QStringLiteral("Invalid tree node data"));
  // The length was held against the remaining data first, so a damaged number cannot ask for a
  // huge string. That test multiplies in 64 bits because twice a large 32-bit length would
  // overflow.
  r.Text.resize(length);
  Stream.ReadBuffer(r.Text.data(), int64_t(length) * 2);
  return r;
}
}  // namespace

void TTreeNodes::WriteData(TStream& Stream) const {
  Stream.WriteInt32(FRoot->Count());
  for (int i = 0; i < FRoot->Count(); ++i) WriteNode(Stream, FRoot->Item(i));
}

// Read whole into a scratch tree first: bad data leaves the nodes as they were.
void TTreeNodes::ReadData(TStream& Stream) {
  // The scratch collection has no view, so building it fires no events and sorts nothing. If
  // reading throws, its destructor frees what was built so far.
  TTreeNodes scratch(nullptr);
  struct TLevel {
    TTreeNode* Parent;
    // Children of Parent still to be read.
    int Left;
  };
  const int32_t roots = Stream.ReadInt32();
  // Every record takes 28 bytes or more, so with 280 bytes left a count above 10 cannot be true.
  if (roots < 0 || roots > Stream.Remaining() / 28)
    throw EReadError(QStringLiteral("Invalid tree node data"));
  // A stack of open levels takes the place of recursion. For one root A with two children it holds
  // (root, 1), then (root, 0) and (A, 2) while A's children are read, and both levels are dropped
  // once nothing is left in them.
  std::vector<TLevel> stack{{scratch.FRoot.get(), roots}};
  while (!stack.empty()) {
    if (stack.back().Left == 0) {
      stack.pop_back();
      continue;
    }
    // Counted down before the push below, after which back() is another level.
    --stack.back().Left;
    const TNodeRecord r = ReadNode(Stream);
    TTreeNode* node = scratch.AttachNew(stack.back().Parent,
                                        stack.back().Parent->Count(), r.Text, 0);
    node->FImageIndex = r.Image;
    node->FSelectedIndex = r.Selected;
    node->FStateIndex = r.State;
    node->FOverlayIndex = r.Overlay;
    node->FExpandedImageIndex = r.Expanded;
    if (r.Count > 0) {
      // The stack is as tall as the level being read, so trees of up to 1000 levels pass. The
      // limit matters later as well: freeing, writing and expanding nodes call themselves once for
      // each level.
      if (int(stack.size()) >= kMaxDepth)
        throw EReadError(QStringLiteral("Invalid tree node data"));
      stack.push_back({node, r.Count});
    }
  }
  // The data has been read whole by now, so the old nodes can go. The update keeps the view from
  // refreshing for each node moved.
  BeginUpdate();
  Clear();
  // Detach takes nodes out of the scratch list, so a copy is walked.
  for (TTreeNode* node : std::vector<TTreeNode*>(scratch.FRoot->FChildren)) {
    scratch.Detach(node);
    std::vector<TTreeNode*> pending{node};
    while (!pending.empty()) {
      TTreeNode* n = pending.back();
      pending.pop_back();
      // Each node of the subtree needs the new owner before Attach: Parent() and TreeView() go
      // through it, and the scratch collection it pointed to ends with this method.
      n->FOwner = this;
      pending.insert(pending.end(), n->FChildren.begin(), n->FChildren.end());
    }
    Attach(node, FRoot.get(), FRoot->Count());
  }
  EndUpdate();
}

// One line for each node in tree order, with a tab for each level: a grandchild "C" becomes two
// tabs and "C". Only level and text are kept.
void TTreeNodes::SaveToStrings(TStrings* Lines) const {
  Lines->BeginUpdate();
  Lines->Clear();
  for (TTreeNode* n = GetFirstNode(); n; n = n->GetNext())
    Lines->Add(String(n->Level(), u'\t') + n->Text());
  Lines->EndUpdate();
}

// A line indented deeper than one level below the line before is refused.
void TTreeNodes::LoadFromStrings(TStrings* Lines) {
  // Lines go into a scratch tree, so a refused line leaves the present nodes alone.
  TTreeNodes scratch(nullptr);
  // The entry at k is the latest node read at level k, which makes the last entry left after
  // trimming the parent of the next line.
  std::vector<TTreeNode*> path;
  for (int i = 0; i < Lines->Count(); ++i) {
    const String line = Lines->Strings(i);
    int level = 0;
    while (level < line.size() && (line[level] == u'\t' || line[level] == u' ')) ++level;
    // Blank lines are skipped and do not end a branch.
    if (level == line.size()) continue;
    if (level > int(path.size()))
      throw ETreeViewError(QStringLiteral("Invalid level (%1) for item \"%2\"")
                               .arg(level)
                               .arg(line.mid(level)));
    // Forgets deeper branches. After A, B under A and C under B, a line at level 1 trims the path
    // to A alone, so the new node becomes B's sibling.
    path.resize(size_t(level));
    TTreeNode* parent = path.empty() ? nullptr : path.back();
    path.push_back(scratch.AddChild(parent, line.mid(level)));
  }
  // Handing the nodes over in stream form lets ReadData do the replacing, with its depth limit and
  // its single update.
  TMemoryStream data;
  scratch.WriteData(data);
  data.SetPosition(0);
  ReadData(data);
}

// ---- Tree views ----------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TCustomTreeView, "ComCtrls")
ORV_IMPLEMENT_PUBLISHED(TTreeView, "ComCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(AutoExpand, AutoExpand, SetAutoExpand).Default(false),
  ORV_PROPERTY(BorderStyle, BorderStyle, SetBorderStyle).Default(bsSingle),
  ORV_PROPERTY(ChangeDelay, ChangeDelay, SetChangeDelay).Default(0),
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(HideSelection, HideSelection, SetHideSelection).Default(true),
  ORV_PROPERTY(HotTrack, HotTrack, SetHotTrack).Default(false),
  ORV_PROPERTY(Images, Images, SetImages),
  ORV_PROPERTY(Indent, Indent, SetIndent).Default(19),
  ORV_PROPERTY(Items, Items, SetItems),
  ORV_PROPERTY(MultiSelect, MultiSelect, SetMultiSelect).Default(false),
  ORV_PROPERTY(MultiSelectStyle, MultiSelectStyle, SetMultiSelectStyle)
      .Default(TMultiSelectStyles{msControlSelect}),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).Default(false),
  ORV_PROPERTY(RightClickSelect, RightClickSelect, SetRightClickSelect).Default(false),
  ORV_PROPERTY(RowSelect, RowSelect, SetRowSelect).Default(false),
  ORV_PROPERTY(ShowButtons, ShowButtons, SetShowButtons).Default(true),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(ShowLines, ShowLines, SetShowLines).Default(true),
  ORV_PROPERTY(ShowRoot, ShowRoot, SetShowRoot).Default(true),
  ORV_PROPERTY(SortType, SortType, SetSortType).Default(stNone),
  ORV_PROPERTY(StateImages, StateImages, SetStateImages),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(ToolTips, ToolTips, SetToolTips).Default(true),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnAddition, OnAddition, OnAddition),
  ORV_PROPERTY(OnAdvancedCustomDrawItem, OnAdvancedCustomDrawItem, OnAdvancedCustomDrawItem),
  ORV_PROPERTY(OnChange, OnChange, OnChange),
  ORV_PROPERTY(OnChanging, OnChanging, OnChanging),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnCollapsed, OnCollapsed, OnCollapsed),
  ORV_PROPERTY(OnCollapsing, OnCollapsing, OnCollapsing),
  ORV_PROPERTY(OnCompare, OnCompare, OnCompare),
  ORV_PROPERTY(OnCustomDraw, OnCustomDraw, OnCustomDraw),
  ORV_PROPERTY(OnCustomDrawItem, OnCustomDrawItem, OnCustomDrawItem),
  ORV_PROPERTY(OnDblClick, OnDblClick, OnDblClick),
  ORV_PROPERTY(OnDeletion, OnDeletion, OnDeletion),
  ORV_PROPERTY(OnEdited, OnEdited, OnEdited),
  ORV_PROPERTY(OnEditing, OnEditing, OnEditing),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnExpanded, OnExpanded, OnExpanded),
  ORV_PROPERTY(OnExpanding, OnExpanding, OnExpanding),
  ORV_PROPERTY(OnGetImageIndex, OnGetImageIndex, OnGetImageIndex),
  ORV_PROPERTY(OnGetSelectedIndex, OnGetSelectedIndex, OnGetSelectedIndex),
  ORV_PROPERTY(OnHint, OnHint, OnHint),
  ORV_PROPERTY(OnKeyDown, OnKeyDown, OnKeyDown),
  ORV_PROPERTY(OnKeyPress, OnKeyPress, OnKeyPress),
  ORV_PROPERTY(OnKeyUp, OnKeyUp, OnKeyUp),
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),
  ORV_PROPERTY(OnMouseMove, OnMouseMove, OnMouseMove),
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp),
  ORV_DRAG_PROPERTIES)

ORV_MESSAGE_MAP(TCustomTreeView, TCustomControl,
  ORV_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
  ORV_MESSAGE(WM_VSCROLL, WMVScroll),
  ORV_MESSAGE(CM_FONTCHANGED, CMFontChangedTree),
  ORV_MESSAGE(CM_HINTSHOW, CMHintShowTree),
  ORV_MESSAGE(CM_MOUSELEAVE, CMMouseLeaveTree))

TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TCustomControl(AOwner),
      FNodes(new TTreeNodes(this)),
      FEditing(std::make_unique<TCaptionEditing>(this)),
      FImageLink(new TChangeLink) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  FImageLink->OnChange = Bind<&TCustomTreeView::ImagesChanged>(this);
  InitColor(clWindow, false);
  SetTabStop(true);
  SetBounds(0, 0, 121, 97);
}

// The node collection drops its link to the view before freeing nodes, so NodeRemoving does not
// run for them and the selection pointers are not cleared. Nothing may read those once FNodes is
// deleted.
TCustomTreeView::~TCustomTreeView() {
  FEditing->Detach();
  FEditNode = FArmedNode = nullptr;
  delete FChangeTimer;
  FChangeTimer = nullptr;
  delete FNodes;
  delete FImageLink;
}

void TCustomTreeView::SetItems(TTreeNodes* Value) { FNodes->Assign(Value); }

void TCustomTreeView::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  Invalidate();
}

void TCustomTreeView::SetHideSelection(bool Value) {
  FHideSelection = Value;
  Invalidate();
}

// A changed image list can change the row height, so the scroll range is worked out again along
// with the repaint.
void TCustomTreeView::ImagesChanged(TObject*) { NodesChanged(); }

void TCustomTreeView::SetImages(TCustomImageList* Value) {
  if (!ReplaceImageList(FImages, Value, FImageLink, this)) return;
  NodesChanged();
}

// Asking for a free notification lets Notification clear the pointer when the list is destroyed
// before the view.
void TCustomTreeView::SetStateImages(TCustomImageList* Value) {
  if (FStateImages) FStateImages->RemoveFreeNotification(this);
  FStateImages = Value;
  if (Value) Value->FreeNotification(this);
  NodesChanged();
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Both pointers are tested, because one list may serve as Images and StateImages at once.
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FStateImages) FStateImages = nullptr;
}

void TCustomTreeView::SetIndent(int Value) {
  FIndent = std::max(Value, 0);
  Invalidate();
}

void TCustomTreeView::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  // The primary node stays selected and the others are dropped, without OnChange, since the
  // primary is the same as before.
  if (!Value) ClearSelection(true);
}

void TCustomTreeView::SetRowSelect(bool Value) {
  FRowSelect = Value;
  Invalidate();
}

void TCustomTreeView::SetShowButtons(bool Value) {
  FShowButtons = Value;
  Invalidate();
}

void TCustomTreeView::SetShowLines(bool Value) {
  FShowLines = Value;
  Invalidate();
}

void TCustomTreeView::SetShowRoot(bool Value) {
  FShowRoot = Value;
  Invalidate();
}

void TCustomTreeView::SetSortType(TSortType Value) {
  if (FSortType == Value) return;
  FSortType = Value;
  // Choosing stNone leaves the nodes in the order they have. While the form is loading no sort is
  // made here.
  if (Value != stNone && !ComponentState().Contains(csLoading)) AlphaSort(true);
}

// A node whose text changed or that was just added moves to its place among sorted siblings.
void TCustomTreeView::InsertSorted(TTreeNode* Node) {
  // Takes the node out, finds its place by binary search among the rest, which must be in order,
  // and puts it back after its equals. Working on the list directly, and not through Detach, keeps
  // the node selected and leaves the count alone.
  TTreeNode* parent = Node->FParent;
  if (!parent) return;
  auto& c = parent->FChildren;
  c.erase(c.begin() + Node->FIndex);
  auto at = std::upper_bound(c.begin(), c.end(), Node,
                             [this](TTreeNode* a, TTreeNode* b) { return Compare(a, b) < 0; });
  // Indexes from the smaller of the old and new places on have changed. With A, C, D and a new B
  // at 3, B goes to 1 and renumbering starts at 1. It is worked out before the insertion, which
  // makes the iterator invalid.
  const int from = std::min(Node->FIndex, int(at - c.begin()));
  c.insert(at, Node);
  FNodes->Renumber(parent, from);
  FNodes->Changed();
}

void TCustomTreeView::CMFontChangedTree(TMessage& Message) {
  DispatchInherited(TCustomControl::OrvMessageMap, Message);
  NodesChanged();
}

void TCustomTreeView::CreateWnd() {
  // Until the window exists SetRowScrollBar does nothing, so the range is sent once it does.
  TCustomControl::CreateWnd();
  UpdateScrollBar();
}

void TCustomTreeView::Resize() {
  TCustomControl::Resize();
  UpdateScrollBar();
}

// The nodes whose ancestors are all open, in tree order; a row number is an index into this list.
// It is built on demand, and the reference is to the cache itself.
const std::vector<TTreeNode*>& TCustomTreeView::Rows() const {
  if (FRowsValid) return FRows;
  FRows.clear();
  FRows.reserve(size_t(FNodes->Count()));
  // Depth first, descending only into expanded nodes.
  std::vector<std::pair<const TTreeNode*, size_t>> stack{{FNodes->FRoot.get(), 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next >= node->FChildren.size()) {
      stack.pop_back();
      continue;
    }
    // The position is advanced before a push, because pushing may move the stack and leave the two
    // references dangling. With A open over A1, followed by B, the rows come out as A, A1, B.
    TTreeNode* child = node->FChildren[next++];
    FRows.push_back(child);
    if (child->FExpanded && !child->FChildren.empty()) stack.push_back({child, 0});
  }
  FRowsValid = true;
  return FRows;
}

// Gives -1 for a node under a collapsed ancestor, and for null.
int TCustomTreeView::RowOf(TTreeNode* Node) const {
  const auto& rows = Rows();
  auto it = std::find(rows.begin(), rows.end(), Node);
  return it == rows.end() ? -1 : int(it - rows.begin());
}

// The same for each row. A font 13 high gives 15, and images 16 high raise that to 17. The 2 added
// also keeps it above zero for the divisions made by it.
int TCustomTreeView::RowHeight() const {
  int h = QFontMetrics(Font()->QtFont()).height() + 2;
  if (FImages) h = std::max(h, FImages->Height() + 1);
  return h;
}

// Counts whole rows only, and at least one, so that paging still moves in a very low control. With
// a height of 97, the border taking 4 and rows of 17, five fit.
int TCustomTreeView::VisibleRowCount() const {
  return std::max((ClientHeight() - (FBorderStyle == bsSingle ? 4 : 0)) / RowHeight(), 1);
}

// Relative to the top row, so rows scrolled off above get a negative position. With the border,
// rows of 17 and row 3 on top, row 5 starts at 2 + 2 * 17 = 36.
TRect TCustomTreeView::RowRect(int Row) const {
  const int border = FBorderStyle == bsSingle ? 2 : 0;
  const int top = border + (Row - FTopRow) * RowHeight();
  return Rect(border, top, ClientWidth() - border, top + RowHeight());
}

// Where a node's image (or, without images, its text) starts.
int TCustomTreeView::NodeLeft(TTreeNode* Node) const {
  // The result is where the text starts, the image widths being added already. A level 1 node with
  // the border, lines at the root and an indent of 19 gives 2 + 2 * 19 + 2 = 42, and images 16
  // wide make it 60. Drawing, hit tests and editing all work back from this value.
  const int border = FBorderStyle == bsSingle ? 2 : 0;
  int level = Node->Level() + ((FShowRoot && (FShowButtons || FShowLines)) ? 1 : 0);
  int x = border + level * FIndent + 2;
  if (FStateImages && Node->StateIndex() >= 0) x += FStateImages->Width();
  if (FImages) x += FImages->Width() + 2;
  return x;
}

// The rows are marked stale even during an update; the rest waits for EndUpdate.
void TCustomTreeView::NodesChanged() {
  FRowsValid = false;
  if (FNodes->UpdateCount() > 0) return;
  const int rows = int(Rows().size());
  // Nodes may have gone from the end, so the top row is pulled back until the last page is full:
  // with 10 rows and 6 fitting it is at most 4.
  FTopRow = std::clamp(FTopRow, 0, std::max(rows - VisibleRowCount(), 0));
  UpdateScrollBar();
  Invalidate();
}

void TCustomTreeView::NodeChanged(TTreeNode*) {
  // The painting test lets draw handlers set a node's images without asking for a new paint each
  // time.
  if (FNodes->UpdateCount() == 0 && !FPainting) Invalidate();
}

// ---- Editing in place ----------------------------------------------------------------------

bool TCustomTreeView::CanEdit(TTreeNode* Node) {
  bool allow = true;
  if (OnEditing) OnEditing(this, Node, allow);
  return allow;
}

void TCustomTreeView::Edit(TTreeNode* Node, String& Text) {
  if (OnEdited) OnEdited(this, Node, Text);
}

bool TCustomTreeView::IsEditing() const { return FEditNode && FEditing->Active(); }

TCustomEdit* TCustomTreeView::InplaceEditor() const { return FEditing->Editor(); }

void TCustomTreeView::FireDelayedEdit() { FEditing->FireArmed(); }

// An edit already open is finished and its text kept before OnEditing is asked about this node.
// False means read-only, refused or not a node of this view.
bool TCustomTreeView::StartEdit(TTreeNode* Node) {
  if (!Node || Node->TreeView() != this || FReadOnly) return false;
  if (FEditNode) FinishEdit(false);
  if (!CanEdit(Node)) return false;
  Node->MakeVisible();
  // Taken after MakeVisible, which may expand ancestors and scroll, and so move the row.
  TRect r = Node->DisplayRect(true);
  r.Left -= 2;
  // Leaves 24 pixels to type in and at least 80 in all, but does not pass the client edge. With
  // the left edge at 40 and the text ending at 70, the right edge becomes 120 if the control is
  // that wide.
  r.Right = std::min(std::max(r.Right + 24, r.Left + 80), ClientWidth());
  FEditNode = Node;
  FEditing->Begin(r, Node->Text(), [this](bool Cancel) { FinishEdit(Cancel); });
  return true;
}

// What OnEdited leaves in the text becomes the node's text.
void TCustomTreeView::FinishEdit(bool Cancel) {
  // Cleared first, so a second call that arrives while the editor closes or OnEdited runs finds
  // nothing to finish.
  TTreeNode* node = std::exchange(FEditNode, nullptr);
  if (!node) return;
  // The editor has to be closed on cancel too, so this comes before the test.
  String text = FEditing->End();
  if (Cancel) return;
  Edit(node, text);
  node->SetText(text);
}

// Called by Detach before the node is unlinked, because the test for the subtree climbs the parent
// links. Each pointer the view keeps to a node must be cleared here.
void TCustomTreeView::NodeRemoving(TTreeNode* Node) {
  auto gone = [Node](TTreeNode* n) { return n && (n == Node || n->HasAsParent(Node)); };
  std::erase_if(FSelections, gone);
  if (gone(FAnchor)) FAnchor = nullptr;
  if (gone(FDropTarget)) FDropTarget = nullptr;
  if (gone(FHotNode)) FHotNode = nullptr;
  if (gone(FArmedNode)) {
    FEditing->Disarm();
    FArmedNode = nullptr;
  }
  if (gone(FEditNode)) {
    // Cleared before the editor closes, and the text it returns is dropped, as its node is
    // leaving.
    FEditNode = nullptr;
    FEditing->End();
  }
  if (gone(FSelected)) {
    FSelected = nullptr;
    if (!ComponentState().Contains(csDestroying)) Change(nullptr);
  }
  FRowsValid = false;
}

// The maximum is the last row, not the count, and the scroll bar stops a page short of it: 10 rows
// with a page of 6 go up to 9 - 6 + 1 = 4, the same limit SetTopRow sets. When the rows fit, the
// bar is hidden.
void SetRowScrollBar(TWinControl* Control, int Rows, int PageRows, int TopRow) {
  if (!Control->HandleAllocated()) return;
  TScrollInfo info;
  info.fMask = SIF_ALL;
  info.nMin = 0;
  info.nMax = std::max(Rows - 1, 0);
  info.nPage = uint32_t(PageRows);
  info.nPos = TopRow;
  SetScrollInfo(Control->Handle(), SB_VERT, info, true);
  ShowScrollBar(Control->Handle(), SB_VERT, Rows > PageRows);
}

// The result may be below zero or far past the end, as for SB_BOTTOM, so the caller must limit it
// to the rows there are.
int ScrolledTopRow(TWinControl* Control, const TMessage& Message, int TopRow, int PageRows) {
  switch (int16_t(Message.WParam & 0xFFFF)) {
    case SB_LINEUP: return TopRow - 1;
    case SB_LINEDOWN: return TopRow + 1;
    case SB_PAGEUP: return TopRow - PageRows;
    case SB_PAGEDOWN: return TopRow + PageRows;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      // The message carries just 16 bits of the thumb's position, so the full number is fetched
      // from the scroll bar.
      TScrollInfo info;
      info.fMask = SIF_TRACKPOS;
      GetScrollInfo(Control->Handle(), SB_VERT, info);
      return info.nTrackPos;
    }
    case SB_TOP: return 0;
    case SB_BOTTOM: return INT32_MAX;
    default: return TopRow;
  }
}

void TCustomTreeView::UpdateScrollBar() {
  if (FNodes->UpdateCount() > 0) return;
  SetRowScrollBar(this, int(Rows().size()), VisibleRowCount(), FTopRow);
}

// Takes out-of-range values and limits them so that the last page stays full, which is why the
// callers pass sums unchecked.
void TCustomTreeView::SetTopRow(int Value) {
  const int rows = int(Rows().size());
  Value = std::clamp(Value, 0, std::max(rows - VisibleRowCount(), 0));
  if (Value == FTopRow) return;
  FTopRow = Value;
  if (HandleAllocated()) SetScrollPos(Handle(), SB_VERT, FTopRow, true);
  Invalidate();
}

TTreeNode* TCustomTreeView::TopItem() const {
  const auto& rows = Rows();
  return FTopRow < int(rows.size()) ? rows[size_t(FTopRow)] : nullptr;
}

void TCustomTreeView::SetTopItem(TTreeNode* Value) {
  if (!Value) return;
  // Ancestors are opened first, since a hidden node has no row. Near the end of the list the node
  // may land below the top, because the last page stays full.
  Value->MakeVisible();
  SetTopRow(RowOf(Value));
}

// Scrolls no farther than needed. With row 0 on top and six rows fitting, row 8 brings the top to
// 3, which puts it on the last line.
void TCustomTreeView::ScrollIntoView(int Row) {
  if (Row < 0) return;
  const int page = VisibleRowCount();
  if (Row < FTopRow) SetTopRow(Row);
  else if (Row >= FTopRow + page) SetTopRow(Row - page + 1);
}

void TCustomTreeView::WMVScroll(TMessage& Message) {
  SetTopRow(ScrolledTopRow(this, Message, FTopRow, VisibleRowCount()));
}

bool TCustomTreeView::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // One notch of the wheel is 120 and moves three rows; a positive delta moves up.
  SetTopRow(FTopRow - WheelDelta / 120 * 3);
  return true;
}

void TCustomTreeView::WMGetDlgCode(TMessage& Message) {
  // Without this a dialog would take the arrow keys to move between controls.
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
}

// ---- selection ----

bool TCustomTreeView::CanChange(TTreeNode* Node) {
  bool allow = true;
  if (OnChanging) OnChanging(this, Node, allow);
  return allow;
}

void TCustomTreeView::Change(TTreeNode* Node) {
  // While the view is being destroyed OnChange is not put off, so no timer is started then.
  if (FChangeDelay <= 0 || ComponentState().Contains(csDestroying)) {
    if (OnChange) OnChange(this, Node);
    return;
  }
  // Each change starts the wait again: OnChange hears of the node the selection rests on.
  if (!FChangeTimer) {
    FChangeTimer = new TTimer(nullptr);
    FChangeTimer->SetOnTimer(Bind<&TCustomTreeView::DelayedChange>(this));
  }
  FChangeTimer->SetEnabled(false);
  FChangeTimer->SetInterval(unsigned(FChangeDelay));
  FChangeTimer->SetEnabled(true);
}

void TCustomTreeView::DelayedChange(TObject*) {
  // The timer would repeat, so it is stopped before the handler runs. The handler gets the node
  // selected now, not the one that started the wait.
  if (FChangeTimer) FChangeTimer->SetEnabled(false);
  if (OnChange) OnChange(this, FSelected);
}

bool TCustomTreeView::ChangePending() const { return FChangeTimer && FChangeTimer->Enabled(); }

void TCustomTreeView::FireDelayedChange() {
  if (ChangePending()) DelayedChange(nullptr);
}

void TCustomTreeView::SetHotTrack(bool Value) {
  FHotTrack = Value;
  if (!Value) SetHotNode(nullptr);
}

void TCustomTreeView::SetHotNode(TTreeNode* Value) {
  if (Value == FHotNode) return;
  FHotNode = Value;
  // Only the widget's cursor changes; the Cursor property is kept and comes back when no node is
  // hot.
  if (HandleAllocated()) ws::SetCursor(Widget(), Value ? TCursor(crHandPoint) : Cursor());
  Invalidate();
}

void TCustomTreeView::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FHotTrack) SetHotNode(GetNodeAt(X, Y));
}

void TCustomTreeView::CMMouseLeaveTree(TMessage& Message) {
  DispatchInherited(TCustomControl::OrvMessageMap, Message);
  SetHotNode(nullptr);
}

void TCustomTreeView::CMHintShowTree(TMessage& Message) {
  THintInfo* info = TMessageData::Find<THintInfo>(Message.LParam);
  if (!info || !FToolTips) return;
  TTreeNode* node = GetNodeAt(info->CursorPos.X, info->CursorPos.Y);
  if (!node) return;
  String hint = node->Text();
  if (OnHint) OnHint(this, node, hint);
  info->HintStr = hint;
  // Another node under the mouse asks again.
  info->CursorRect = RowRect(RowOf(node));
}

// Keeps a node's flag and the FSelections list in step, and the early return keeps a node from
// being listed twice. It edits the list, so callers that loop over the selection walk a copy.
void TCustomTreeView::SetSelectedFlag(TTreeNode* Node, bool Value) {
  if (!Node || Node->FSelected == Value) return;
  Node->FSelected = Value;
  if (Value) FSelections.push_back(Node);
  else std::erase(FSelections, Node);
}

// Makes Value the only selected node, or clears the selection for null. OnChanging is asked before
// anything is touched, and OnChange comes last, when flags, anchor and scrolling are settled.
void TCustomTreeView::SetSelected(TTreeNode* Value) {
  if (Value == FSelected) return;
  if (Value && Value->TreeView() != this) return;
  if (!CanChange(Value)) return;
  for (TTreeNode* n : std::vector<TTreeNode*>(FSelections)) SetSelectedFlag(n, false);
  FSelected = Value;
  FAnchor = Value;
  SetSelectedFlag(Value, true);
  if (Value) {
    if (FAutoExpand) Value->Expand(false);
    Value->MakeVisible();
  }
  Invalidate();
  Change(Value);
}

TTreeNode* TCustomTreeView::Selections(int Index) const {
  if (Index < 0 || Index >= SelectionCount())
    throw ETreeViewError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FSelections[size_t(Index)];
}

// AList may be null when only the primary node is wanted. The list comes in the order the nodes
// were selected.
TTreeNode* TCustomTreeView::GetSelections(TList* AList) const {
  if (AList) {
    AList->Clear();
    for (TTreeNode* n : FSelections) AList->Add(n);
  }
  return FSelected;
}

// With Ctrl the node joins (or leaves) the selection, with Shift the range from the anchor
// does; otherwise it alone is selected.
void TCustomTreeView::Select(TTreeNode* Node, TShiftState ShiftState) {
  if (!Node) return;
  if (!FMultiSelect) {
    SetSelected(Node);
    return;
  }
  // A modifier counts only when the style has its flag. With msControlSelect alone, Shift+click
  // ends in the last branch and selects just the node; with both flags Ctrl+Shift acts as Ctrl,
  // which is tested first.
  const bool extends = (ShiftState.Contains(ssCtrl) &&
                       FMultiSelectStyle.Contains(msControlSelect)) ||
                      (ShiftState.Contains(ssShift) && FMultiSelectStyle.Contains(msShiftSelect));
  if (extends && SiblingRefused(Node)) {
    SetSelected(Node);
  } else if (ShiftState.Contains(ssCtrl) && FMultiSelectStyle.Contains(msControlSelect)) {
    if (Node->FSelected) Deselect(Node);
    else Subselect(Node);
  } else if (ShiftState.Contains(ssShift) && FMultiSelectStyle.Contains(msShiftSelect)) {
    SelectRangeTo(Node);
  } else {
    SetSelected(Node);
  }
}

// msVisibleOnly keeps to the rows shown, else collapsed nodes between count too;
// msSiblingOnly keeps to the anchor's siblings.
std::vector<TTreeNode*> TCustomTreeView::RangeNodes(TTreeNode* From, TTreeNode* To) const {
  std::vector<TTreeNode*> nodes;
  if (FMultiSelectStyle.Contains(msVisibleOnly)) {
    int from = RowOf(From), to = RowOf(To);
    if (from < 0 || to < 0) return nodes;
    if (from > to) std::swap(from, to);
    for (int row = from; row <= to; ++row) nodes.push_back(Rows()[size_t(row)]);
  } else {
    // Walks the tree in order; whichever end comes first opens the range and the other closes it,
    // so From may lie after To. In A, A1, B, C the range from C to A1 is A1, B, C.
    bool inside = false;
    for (TTreeNode* n = FNodes->GetFirstNode(); n; n = n->GetNext()) {
      const bool end = n == From || n == To;
      if (end && !inside) {
        inside = true;
        nodes.push_back(n);
        // With one node as both ends no second end would come, and the range would run on to the
        // last node.
        if (From == To) break;
        continue;
      }
      if (inside) nodes.push_back(n);
      if (end) break;
    }
  }
  if (FMultiSelectStyle.Contains(msSiblingOnly))
    std::erase_if(nodes, [From](TTreeNode* n) { return n->Parent() != From->Parent(); });
  return nodes;
}

// With msSiblingOnly a node beside no selected node starts a selection of its own.
bool TCustomTreeView::SiblingRefused(TTreeNode* Node) const {
  return FMultiSelectStyle.Contains(msSiblingOnly) && FSelected &&
         FSelected->Parent() != Node->Parent();
}

// The anchor is left where it is, so further Shift+clicks grow or shrink the range from the same
// node. Without an anchor the node itself is the range, and if either end has no row nothing
// changes.
void TCustomTreeView::SelectRangeTo(TTreeNode* Node) {
  TTreeNode* anchor = FAnchor ? FAnchor : Node;
  if (RowOf(anchor) < 0 || RowOf(Node) < 0) return;
  if (!CanChange(Node)) return;
  for (TTreeNode* n : std::vector<TTreeNode*>(FSelections)) SetSelectedFlag(n, false);
  for (TTreeNode* n : RangeNodes(anchor, Node)) SetSelectedFlag(n, true);
  FSelected = Node;
  Invalidate();
  Change(Node);
}

void TCustomTreeView::Deselect(TTreeNode* Node) {
  if (!Node || !Node->FSelected) return;
  SetSelectedFlag(Node, false);
  // The node selected most recently among the rest becomes the primary one. Neither OnChanging nor
  // OnChange is fired.
  if (FSelected == Node) FSelected = FSelections.empty() ? nullptr : FSelections.back();
  Invalidate();
}

// Adds the node to the selection and makes it both primary and anchor. With Validate false
// OnChanging is not asked when MultiSelect is on.
void TCustomTreeView::Subselect(TTreeNode* Node, bool Validate) {
  if (!Node || (Validate && !CanChange(Node))) return;
  if (!FMultiSelect) {
    SetSelected(Node);
    return;
  }
  SetSelectedFlag(Node, true);
  FSelected = Node;
  FAnchor = Node;
  Invalidate();
  Change(Node);
}

// Fires no events and leaves the anchor as it was.
void TCustomTreeView::ClearSelection(bool KeepPrimary) {
  for (TTreeNode* n : std::vector<TTreeNode*>(FSelections))
    if (!KeepPrimary || n != FSelected) SetSelectedFlag(n, false);
  if (!KeepPrimary) FSelected = nullptr;
  Invalidate();
}

// The next sibling, else the previous one, else the parent: a node that remains if the selected
// one is deleted.
TTreeNode* TCustomTreeView::FindNextToSelect() const {
  if (!FSelected) return nullptr;
  if (TTreeNode* n = FSelected->getNextSibling()) return n;
  if (TTreeNode* n = FSelected->getPrevSibling()) return n;
  return FSelected->Parent();
}

void TCustomTreeView::SetDropTarget(TTreeNode* Value) {
  FDropTarget = Value;
  Invalidate();
}

// ---- expanding, sorting, hit tests ----

bool TCustomTreeView::CanExpand(TTreeNode* Node) {
  bool allow = true;
  if (OnExpanding) OnExpanding(this, Node, allow);
  return allow;
}

bool TCustomTreeView::CanCollapse(TTreeNode* Node) {
  bool allow = true;
  if (OnCollapsing) OnCollapsing(this, Node, allow);
  return allow;
}

void TCustomTreeView::Expanded(TTreeNode* Node) {
  if (OnExpanded) OnExpanded(this, Node);
}

void TCustomTreeView::Collapsed(TTreeNode* Node) {
  if (OnCollapsed) OnCollapsed(this, Node);
}

void TCustomTreeView::Delete(TTreeNode* Node) {
  if (OnDeletion && !ComponentState().Contains(csDestroying)) OnDeletion(this, Node);
}

void TCustomTreeView::Added(TTreeNode* Node) {
  if (OnAddition) OnAddition(this, Node);
}

// OnCompare decides when assigned; else by text, and for stData by Data first.
int TCustomTreeView::Compare(TTreeNode* Node1, TTreeNode* Node2) {
  // The result starts at 0, so a handler that sets nothing makes the two nodes equal.
  if (OnCompare) {
    int result = 0;
    OnCompare(this, Node1, Node2, 0, result);
    return result;
  }
  // Nodes with equal Data fall through to the text. The values are compared rather than
  // subtracted, as a difference could overflow.
  if (FSortType == stData && Node1->Data() != Node2->Data())
    return Node1->Data() < Node2->Data() ? -1 : 1;
  return CompareNodeText(Node1->Text(), Node2->Text());
}

bool TCustomTreeView::AlphaSort(bool ARecurse) { return FNodes->AlphaSort(ARecurse); }

bool TCustomTreeView::CustomSort(TTVCompare SortProc, intptr_t Data, bool ARecurse) {
  return FNodes->CustomSort(SortProc, Data, ARecurse);
}

void TCustomTreeView::FullExpand() {
  // The handlers still run for each node, but the rows are rebuilt only once, at the end.
  FNodes->BeginUpdate();
  for (TTreeNode* n = FNodes->GetFirstNode(); n; n = n->getNextSibling()) n->Expand(true);
  FNodes->EndUpdate();
}

void TCustomTreeView::FullCollapse() {
  FNodes->BeginUpdate();
  for (TTreeNode* n = FNodes->GetFirstNode(); n; n = n->getNextSibling()) n->Collapse(true);
  FNodes->EndUpdate();
}

TTreeNode* TCustomTreeView::GetNodeAt(int X, int Y) const {
  const THitTests hit = GetHitTestInfoAt(X, Y);
  if (!hit.Contains(htOnItem)) return nullptr;
  const int border = FBorderStyle == bsSingle ? 2 : 0;
  // The row needs no test of its own: htOnItem is set only after the hit test has found a row
  // there.
  return Rows()[size_t(FTopRow + (Y - border) / RowHeight())];
}

THitTests TCustomTreeView::GetHitTestInfoAt(int X, int Y) const {
  THitTests result;
  if (X < 0) result.Include(htToLeft);
  if (X >= ClientWidth()) result.Include(htToRight);
  if (Y < 0) result.Include(htAbove);
  if (Y >= ClientHeight()) result.Include(htBelow);
  // Outside the control two answers may apply at once, such as htToLeft with htAbove above the
  // left corner.
  if (!result.Empty()) return result;
  const int border = FBorderStyle == bsSingle ? 2 : 0;
  const int row = FTopRow + (Y - border) / RowHeight();
  const auto& rows = Rows();
  // The border needs its own test because integer division rounds toward zero: at Y = 1, (1 - 2) /
  // 17 is 0 and would name the top row.
  if (Y < border || row >= int(rows.size())) return THitTests{htNowhere};
  TTreeNode* node = rows[size_t(row)];
  // The zones are measured leftward from the text and must follow NodeLeft. With the text at 60,
  // images 16 wide and an indent of 19, the icon starts at 42 and the button zone covers 23 to 41;
  // left of that is plain indent.
  const int textLeft = NodeLeft(node);
  const int imageLeft = FImages ? textLeft - FImages->Width() - 2 : textLeft;
  const int buttonRight = imageLeft - (FStateImages && node->StateIndex() >= 0
                                           ? FStateImages->Width() : 0);
  const int textRight = textLeft + QFontMetrics(Font()->QtFont()).horizontalAdvance(node->Text())
                        + 4;
  if (X < buttonRight - FIndent) result.Include(htOnIndent);
  else if (X < buttonRight) result.Include(node->HasChildren() ? htOnButton : htOnIndent);
  else if (X < imageLeft) result.Include(htOnStateIcon);
  else if (X < textLeft) result.Include(htOnIcon);
  else if (X < textRight) result.Include(htOnLabel);
  else result.Include(htOnRight);
  // htOnItem is added to the zones that select a node: icon, label and state icon, and with
  // RowSelect the space right of the text.
  if (result.Contains(htOnIcon) || result.Contains(htOnLabel) || result.Contains(htOnStateIcon) ||
      (FRowSelect && result.Contains(htOnRight)))
    result.Include(htOnItem);
  return result;
}

// ---- files ----

void TCustomTreeView::LoadFromStream(TStream& Stream) {
  // The text form is used, so images and a node's other values are not in the file.
  TStringList lines;
  lines.LoadFromStream(&Stream);
  FNodes->LoadFromStrings(&lines);
}

void TCustomTreeView::SaveToStream(TStream& Stream) const {
  TStringList lines;
  FNodes->SaveToStrings(&lines);
  lines.SaveToStream(&Stream);
}

void TCustomTreeView::LoadFromFile(const String& FileName) {
  TStringList lines;
  lines.LoadFromFile(FileName);
  FNodes->LoadFromStrings(&lines);
}

void TCustomTreeView::SaveToFile(const String& FileName) const {
  TStringList lines;
  FNodes->SaveToStrings(&lines);
  lines.SaveToFile(FileName);
}

// ---- mouse and keys ----

void TCustomTreeView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (CanFocus() && !Focused()) SetFocus();
  const THitTests hit = GetHitTestInfoAt(X, Y);
  const int border = FBorderStyle == bsSingle ? 2 : 0;
  const int row = FTopRow + (Y - border) / RowHeight();
  if (hit.Contains(htNowhere) || row >= int(Rows().size())) return;
  TTreeNode* node = Rows()[size_t(row)];
  // A click on the button opens or closes the node and leaves the selection alone.
  if (Button == mbLeft && hit.Contains(htOnButton)) {
    node->SetExpanded(!node->Expanded());
    return;
  }
  // Noted before Select changes it: the first click on a node only selects, and a later one may
  // edit.
  const bool wasSelected = node == FSelected;
  if (hit.Contains(htOnItem) && (Button == mbLeft || FRightClickSelect)) Select(node, Shift);
  // A second click on the selected node's text edits it, unless it turns into a double click.
  const bool plain = !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) &&
                     !Shift.Contains(ssAlt) && !Shift.Contains(ssDouble);
  if (Button == mbLeft && plain && wasSelected && !FReadOnly && hit.Contains(htOnLabel)) {
    FArmedNode = node;
    // When the wait ends the node must still be the primary one, so selecting another in between
    // calls the edit off. NodeRemoving clears FArmedNode if the node leaves the tree.
    FEditing->Arm([this] {
      TTreeNode* armed = std::exchange(FArmedNode, nullptr);
      if (armed && armed == FSelected) armed->EditText();
    });
  }
}

void TCustomTreeView::DblClick() {
  // A click before the double click may have armed an edit, which must not open now.
  FEditing->Disarm();
  FArmedNode = nullptr;
  TCustomControl::DblClick();
  if (FSelected && FSelected->HasChildren()) FSelected->SetExpanded(!FSelected->Expanded());
}

void TCustomTreeView::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const auto& rows = Rows();
  // The inherited call lets OnKeyDown run first, and a handler that has used up the key leaves it
  // at 0.
  if (rows.empty() || Key == 0) return;
  if (Key == VK_F2 && Shift.Empty()) {
    if (FSelected) FSelected->EditText();
    Key = 0;
    return;
  }
  // With nothing selected the row is -1, and the limits below make both Up and Down go to the
  // first row.
  const int row = FSelected ? RowOf(FSelected) : -1;
  const int last = int(rows.size()) - 1;
  TTreeNode* target = nullptr;
  switch (Key) {
    case VK_UP: target = rows[size_t(std::max(row - 1, 0))]; break;
    case VK_DOWN: target = rows[size_t(std::min(row + 1, last))]; break;
    case VK_HOME: target = rows.front(); break;
    case VK_END: target = rows.back(); break;
    case VK_PRIOR: target = rows[size_t(std::max(row - VisibleRowCount(), 0))]; break;
    case VK_NEXT: target = rows[size_t(std::min(std::max(row, 0) + VisibleRowCount(), last))];
      break;
    case VK_LEFT:
      if (!FSelected) return;
      // Left closes an open node and otherwise moves to the parent; Right opens a closed one and
      // otherwise moves to the first child.
      if (FSelected->Expanded()) FSelected->Collapse(false);
      else target = FSelected->Parent();
      break;
    case VK_RIGHT:
      if (!FSelected) return;
      if (!FSelected->Expanded()) FSelected->Expand(false);
      else target = FSelected->getFirstChild();
      break;
    case VK_ADD:
      if (FSelected) FSelected->Expand(false);
      break;
    case VK_SUBTRACT:
      if (FSelected) FSelected->Collapse(false);
      break;
    case VK_MULTIPLY:
      if (FSelected) FSelected->Expand(true);
      break;
    default: return;
  }
  // Zero marks the key as used. Keys not listed above return earlier and keep their value.
  Key = 0;
  // Only Shift is passed on: with Ctrl, Select would toggle the target instead of moving to it.
  TShiftState range;
  if (Shift.Contains(ssShift)) range.Include(ssShift);
  if (target && target != FSelected) Select(target, range);
}

// ---- painting ----

bool TCustomTreeView::CustomDrawItem(TTreeNode* Node, TCustomDrawState State,
                                     TCustomDrawStage Stage, bool& PaintImages) {
  // One variable goes through both handlers, so at cdPrePaint the advanced handler sees what the
  // plain one decided. At cdPostPaint only the advanced handler runs.
  bool defaultDraw = true;
  if (Stage == cdPrePaint && OnCustomDrawItem) OnCustomDrawItem(this, Node, State, defaultDraw);
  if (OnAdvancedCustomDrawItem)
    OnAdvancedCustomDrawItem(this, Node, State, Stage, PaintImages, defaultDraw);
  return defaultDraw;
}

int TCustomTreeView::ShownImageIndex(TTreeNode* Node) const {
  // An open node's own image goes before the selected one. Only the primary node shows
  // SelectedIndex; others in a multiple selection keep their normal image.
  if (Node->Expanded() && Node->ExpandedImageIndex() >= 0) return Node->ExpandedImageIndex();
  return Node == FSelected ? Node->SelectedIndex() : Node->ImageIndex();
}

void TCustomTreeView::DoStartDrag(TDragObject*& DragObject) {
  TCustomControl::DoStartDrag(DragObject);
  // The picture of an earlier drag is dropped first, so a drag that starts off the nodes has none.
  FDragImage.Clear();
  const TPoint at = ScreenToClient(LastMousePos());
  TTreeNode* node = GetNodeAt(at.X, at.Y);
  if (!node) return;
  TItemDragPicture picture;
  picture.Caption = node->Text();
  picture.CaptionRect = node->DisplayRect(true);
  if (FImages) {
    picture.Images = FImages;
    picture.ImageIndex = ShownImageIndex(node);
    const TRect row = picture.CaptionRect;
    // The same placing as in DrawNode, so the dragged picture lies exactly over the drawn one when
    // the drag starts.
    picture.ImagePos = {row.Left - FImages->Width() - 2,
                        row.Top + RowHeight() / 2 - FImages->Height() / 2};
  }
  FDragImage.Set(picture, Font(), at);
}

TDragImageList* TCustomTreeView::GetDragImages() { return FDragImage.During(this); }

// Works from the back: lines and button, then images, then the text with its highlight. The
// colours are set before the pre-paint handlers run, so a handler can change the font for its row.
void TCustomTreeView::DrawNode(TTreeNode* Node, int Row) {
  TCanvas* c = Canvas();
  const TRect row = RowRect(Row);
  const bool selected = Node->FSelected || Node == FDropTarget;
  // Without the focus the selection is hidden, or drawn in the button colour when HideSelection is
  // off. A drop target follows the same rule.
  const bool showSelection = selected && (Focused() || !FHideSelection);
  TCustomDrawState state;
  if (selected) state.Include(cdsSelected);
  if (Node == FSelected && Focused()) state.Include(cdsFocused);
  if (!Node->Enabled() || !Enabled()) state.Include(cdsDisabled);
  if (Node == FDropTarget) state.Include(cdsDropHilited);
  // The canvas is shared by the rows, so what the row before or a handler left in it is set again.
  c->Font()->Assign(Font());
  c->Brush()->SetColor(Color());
  if (showSelection) {
    c->Brush()->SetColor(Focused() ? TColor(clHighlight) : TColor(clBtnFace));
    c->Font()->SetColor(Focused() ? TColor(clHighlightText) : TColor(clWindowText));
  }
  if (state.Contains(cdsDisabled)) c->Font()->SetColor(clGrayText);
  bool paintImages = true;
  // When a handler draws the node itself, the post-paint stage is skipped as well.
  if (!CustomDrawItem(Node, state, cdPrePaint, paintImages)) return;
  const int textLeft = NodeLeft(Node);
  const int h = RowHeight();
  const int mid = row.Top + h / 2;
  // Lines and buttons in the indent.
  const int levelShift = (FShowRoot && (FShowButtons || FShowLines)) ? 1 : 0;
  const int border = FBorderStyle == bsSingle ? 2 : 0;
  const int level = Node->Level() + levelShift;
  if (FShowLines && level > 0) {
    c->Pen()->SetColor(clGrayText);
    c->Pen()->SetStyle(psDot);
    // The middle of the indent column just left of the node: level 2 with the border and an indent
    // of 19 gives 2 + 19 + 9 = 30.
    const int x = border + (level - 1) * FIndent + FIndent / 2;
    c->MoveTo(x, mid);
    c->LineTo(x + FIndent / 2, mid);
    // The vertical line starts at the row's top unless this is the first top-level node, and
    // reaches the bottom only when a sibling follows.
    c->MoveTo(x, Node->getPrevSibling() || Node->Parent() ? row.Top : mid);
    c->LineTo(x, Node->getNextSibling() ? row.Bottom : mid);
    // Ancestors with siblings below carry on their vertical lines.
    int l = level - 1;
    // Each step moves one ancestor up and one column left, and the step is also made for an
    // ancestor that draws nothing. When the root has no column of its own, l reaches 0 before the
    // top-level ancestor and it gets no line.
    for (TTreeNode* p = Node->Parent(); p && l > 0; p = p->Parent(), --l) {
      if (!p->getNextSibling()) continue;
      const int px = border + (l - 1) * FIndent + FIndent / 2;
      c->MoveTo(px, row.Top);
      c->LineTo(px, row.Bottom);
    }
    c->Pen()->SetStyle(psSolid);
  }
  if (FShowButtons && Node->HasChildren() && level > 0) {
    const int x = border + (level - 1) * FIndent + FIndent / 2;
    // Nine pixels each way round the point where the lines meet. It is filled after they are
    // drawn, so it covers the crossing.
    const TRect box = Rect(x - 4, mid - 4, x + 5, mid + 5);
    c->Brush()->SetColor(clWindow);
    c->Pen()->SetColor(clGrayText);
    c->Rectangle(box);
    c->Pen()->SetColor(clWindowText);
    c->MoveTo(x - 2, mid);
    c->LineTo(x + 3, mid);
    if (!Node->Expanded()) {
      c->MoveTo(x, mid - 2);
      c->LineTo(x, mid + 3);
    }
  }
  if (paintImages && FStateImages && Node->StateIndex() >= 0)
    FStateImages->Draw(c, textLeft - (FImages ? FImages->Width() + 2 : 0) - FStateImages->Width(),
                       mid - FStateImages->Height() / 2, Node->StateIndex());
  if (FImages) {
    // The handlers may give the images only now, node by node.
    if (OnGetImageIndex) OnGetImageIndex(this, Node);
    if (OnGetSelectedIndex) OnGetSelectedIndex(this, Node);
  }
  if (paintImages && FImages) {
    const int image = ShownImageIndex(Node);
    const int x = textLeft - FImages->Width() - 2;
    const int y = mid - FImages->Height() / 2;
    // A cut node gets the same image as a disabled one, but its text is not greyed.
    const bool enabled = Node->Enabled() && !Node->Cut();
    if (Node->OverlayIndex() >= 0)
      FImages->DrawOverlay(c, x, y, image, TOverlay(Node->OverlayIndex()), enabled);
    else FImages->Draw(c, x, y, image, enabled);
  }
  TRect text = Rect(textLeft, row.Top, textLeft + c->TextWidth(Node->Text()) + 4, row.Bottom);
  if (FRowSelect) text.Right = row.Right;
  if (showSelection) {
    c->Brush()->SetColor(Focused() ? TColor(clHighlight) : TColor(clBtnFace));
    c->FillRect(text);
  }
  // The text must not paint a background of its own over the highlight or over what a handler
  // drew.
  c->Brush()->SetStyle(bsClear);
  if (FHotTrack && Node == FHotNode && !showSelection) {
    c->Font()->SetColor(clHotLight);
    TFontStyles styles = c->Font()->Style();
    styles.Include(fsUnderline);
    c->Font()->SetStyle(styles);
  }
  c->TextOut(text.Left + 2, row.Top + 1, Node->Text());
  c->Brush()->SetStyle(bsSolid);
  if (Node == FSelected && Focused()) c->DrawFocusRect(text);
  // The result is not used here, as the node is already drawn.
  CustomDrawItem(Node, state, cdPostPaint, paintImages);
}

void TCustomTreeView::Paint() {
  TCanvas* c = Canvas();
  TRect client = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(client);
  bool defaultDraw = true;
  if (OnCustomDraw) OnCustomDraw(this, client, defaultDraw);
  if (defaultDraw) {
    // The rows in view first: the handlers that drawing calls may change the tree.
    const auto& all = Rows();
    // One more than the whole rows that fit, for the row cut off at the bottom. With 20 rows, row
    // 3 on top and six fitting, rows 3 to 9 are drawn.
    const int last = std::min(int(all.size()), FTopRow + VisibleRowCount() + 1);
    const std::vector<TTreeNode*> rows(all.begin() + std::min(FTopRow, last), all.begin() + last);
    FPainting = true;
    // Cleared on the way out even if a handler throws; left set, it would stop node changes from
    // repainting.
    auto painted = ScopeExit([this] { FPainting = false; });
    for (size_t i = 0; i < rows.size(); ++i) DrawNode(rows[i], FTopRow + int(i));
  }
  if (FBorderStyle == bsSingle) {
    // Drawn last, over the edges of the rows. The two one-pixel rings make up the 2 pixels of
    // border that RowRect and NodeLeft leave free.
    Frame3D(c, client, clBtnShadow, clBtnHighlight, 1);
    Frame3D(c, client, cl3DDkShadow, cl3DLight, 1);
  }
}

void RegisterTreeViews() {
  // Later calls do nothing, so several callers may ask for the registration.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterImageLists();
  RegisterClasses({TTreeView::StaticClass()});
}

}  // namespace orv
