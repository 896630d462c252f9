/*
 * Works out zone geometry on demand: a zone stores only its far limit, takes its start from the
 * previous visible sibling and its cross extent from the parent, and the top zone reads the site's
 * client rectangle. Hiding a client or resizing the site therefore changes the results at once,
 * but the controls move only when Update runs. BuildZones makes a single level of zones below the
 * top one and has to run again to take in clients docked later. Zones own their child zones but
 * hold plain pointers to the controls.
 */
#include "platform/gui/dock_tree.h"

#include <algorithm>

namespace orv {

ORV_IMPLEMENT_CLASS(TDockZone, "Controls")
ORV_IMPLEMENT_CLASS(TDockTree, "Controls")
ORV_IMPLEMENT_EVENT(TForEachZoneProc, "Zone")

TDockZone::TDockZone(TDockTree* Tree) : FTree(Tree) {}

// The children are held by pointer, so the returned zone stays valid while more are added, until
// ResetChildren or a rebuild of the tree destroys it.
TDockZone* TDockZone::AddChild(TControl* Control) {
  auto zone = std::make_unique<TDockZone>(FTree);
  zone->FParentZone = this;
  zone->FChildControl = Control;
  FChildren.push_back(std::move(zone));
  return FChildren.back().get();
}

void TDockZone::ResetChildren() { FChildren.clear(); }

// A zone with a control follows that control; one without is visible as long as some zone below it
// is.
bool TDockZone::Visible() const {
  if (FChildControl) return FChildControl->Visible();
  return VisibleChildCount() > 0;
}

int TDockZone::VisibleChildCount() const {
  return int(std::count_if(FChildren.begin(), FChildren.end(),
                           [](const auto& child) { return child->Visible(); }));
}

TDockZone* TDockZone::FirstVisibleChild() const {
  for (const auto& child : FChildren)
    if (child->Visible()) return child.get();
  return nullptr;
}

// The scan starts after this zone's own entry, whether or not this zone is visible itself. Null
// means that no visible sibling follows, which ZoneLimit takes as reaching the parent's end.
TDockZone* TDockZone::NextVisible() const {
  if (!FParentZone) return nullptr;
  const auto& siblings = FParentZone->FChildren;
  bool after = false;
  for (const auto& sibling : siblings) {
    if (after && sibling->Visible()) return sibling.get();
    if (sibling.get() == this) after = true;
  }
  return nullptr;
}

TDockZone* TDockZone::PrevVisible() const {
  if (!FParentZone) return nullptr;
  TDockZone* previous = nullptr;
  for (const auto& sibling : FParentZone->FChildren) {
    // Reaching this zone ends the scan, so the result is the nearest visible sibling before it, or
    // null for the first.
    if (sibling.get() == this) return previous;
    if (sibling->Visible()) previous = sibling.get();
  }
  return nullptr;
}

int TDockZone::ParentEnd() const {
  if (!FParentZone) return 0;
  return FParentZone->FOrientation == doHorizontal ? FParentZone->Top() + FParentZone->Height()
                                                   : FParentZone->Left() + FParentZone->Width();
}

// Along the parent's orientation a zone runs from the previous visible sibling's limit to its
// own; across it, the zone takes the parent's whole extent. doHorizontal stacks the zones one
// above the other (horizontal splits), doVertical sets them side by side.
int TDockZone::LimitBegin() const {
  if (const TDockZone* previous = PrevVisible()) return previous->ZoneLimit();
  if (!FParentZone) return 0;
  return FParentZone->FOrientation == doHorizontal ? FParentZone->Top() : FParentZone->Left();
}

// The stored limit counts only while a visible sibling follows. With limits 33, 66 and 100 in a
// parent 100 long, hiding the third zone makes the second end at 100, and its stored 66 applies
// again once the third is shown.
int TDockZone::ZoneLimit() const {
  if (!FParentZone) {
    const TRect r = FTree->DockSite()->ClientRect();
    return FOrientation == doHorizontal ? r.Bottom : r.Right;
  }
  // The last visible zone reaches the parent's end.
  if (!NextVisible()) return ParentEnd();
  return FZoneLimit;
}

// Side by side, the zone starts at its own limit; stacked, it shares the parent's left edge. Top,
// Width and Height choose in the same way.
int TDockZone::Left() const {
  if (!FParentZone) return FTree->DockSite()->ClientRect().Left;
  return FParentZone->FOrientation == doVertical ? LimitBegin() : FParentZone->Left();
}

int TDockZone::Top() const {
  if (!FParentZone) return FTree->DockSite()->ClientRect().Top;
  return FParentZone->FOrientation == doHorizontal ? LimitBegin() : FParentZone->Top();
}

int TDockZone::Width() const {
  if (!FParentZone) return FTree->DockSite()->ClientRect().Width();
  return FParentZone->FOrientation == doVertical ? LimitSize() : FParentZone->Width();
}

int TDockZone::Height() const {
  if (!FParentZone) return FTree->DockSite()->ClientRect().Height();
  return FParentZone->FOrientation == doHorizontal ? LimitSize() : FParentZone->Height();
}

// With three zones ending at 33, 66 and 100, moving the first limit to 80 lifts the second to 80
// as well, leaving it with no size rather than a negative one. The last visible zone is not
// adjusted, since its end comes from the parent.
void TDockZone::ExpandZoneLimit(int NewLimit) {
  FZoneLimit = NewLimit;
  // A following zone never ends before this one.
  if (TDockZone* next = NextVisible(); next && next->FZoneLimit < NewLimit && next->NextVisible())
    next->FZoneLimit = NewLimit;
}

void TDockZone::ResetZoneLimits() {
  const int count = VisibleChildCount();
  // Also keeps the division below from dividing by zero.
  if (count == 0) return;
  const bool stacked = FOrientation == doHorizontal;
  const int begin = stacked ? Top() : Left();
  const int extent = stacked ? Height() : Width();
  int index = 0;
  for (const auto& child : FChildren) {
    if (!child->Visible()) continue;
    // Multiplying before dividing spreads the rounding and makes the last limit exact: an extent
    // of 100 from 0 among three gives 33, 66 and 100. Hidden children take no share and keep their
    // old limit.
    child->FZoneLimit = begin + extent * ++index / count;
    // Runs after the child's own limit is set, because the child's extent, which it shares out in
    // turn, depends on it.
    child->ResetZoneLimits();
  }
}

// Hidden controls keep their bounds. The limits are used as they stand, not shared out anew.
void TDockZone::Update() {
  if (FChildControl && FChildControl->Visible())
    FChildControl->SetBounds(Left(), Top(), Width(), Height());
  for (const auto& child : FChildren) child->Update();
}

// ---- TDockTree ----

TDockTree::TDockTree(TWinControl* DockSite) : FDockSite(DockSite) { BuildZones(); }

TDockTree::~TDockTree() = default;

// Replaces the whole tree, so zone pointers taken earlier become invalid.
void TDockTree::BuildZones() {
  FTopZone = std::make_unique<TDockZone>(this);
  std::vector<TControl*> clients;
  for (int i = 0; i < FDockSite->DockClientCount(); ++i) clients.push_back(FDockSite->DockClients(i));
  // Clients that stand side by side split the site vertically, else one above the other.
  bool sideBySide = false;
  // One client with a different Left is enough: clients at Left 0, 0 and 50 are all set side by
  // side.
  for (size_t i = 1; i < clients.size(); ++i)
    if (clients[i]->Left() != clients[0]->Left()) sideBySide = true;
  FTopZone->SetOrientation(sideBySide ? doVertical : doHorizontal);
  // Stable, so clients at the same position keep their docking order.
  std::stable_sort(clients.begin(), clients.end(), [&](TControl* a, TControl* b) {
    return sideBySide ? a->Left() < b->Left() : a->Top() < b->Top();
  });
  for (TControl* client : clients) FTopZone->AddChild(client);
  // Needs the orientation and all the children in place, since it divides the extent by their
  // number.
  FTopZone->ResetZoneLimits();
}

// An empty Proc is ignored. The recursion passes real zones, so null stands for the top zone only
// in the outer call.
void TDockTree::ForEachAt(TDockZone* Zone, const TForEachZoneProc& Proc) {
  TDockZone* start = Zone ? Zone : FTopZone.get();
  if (!start || !Proc) return;
  Proc(start);
  for (int i = 0; i < start->ChildCount(); ++i) ForEachAt(start->Children(i), Proc);
}

void TDockTree::PaintSite(TCanvas* Canvas) {
  if (!Canvas) return;
  // FrameRect draws with the brush, so the colour is set before the walk; it stays set afterwards.
  Canvas->Brush()->SetColor(clBtnShadow);
  // The lambda captures nothing; the canvas travels as the Data argument and is cast back inside.
  // The top zone has no control and so gets no frame.
  ForEachAt(nullptr, TForEachZoneProc([](TObject* Data, TDockZone* Zone) {
              auto* canvas = static_cast<TCanvas*>(Data);
              if (Zone->ChildControl() && Zone->Visible())
                canvas->FrameRect(Rect(Zone->Left(), Zone->Top(), Zone->Left() + Zone->Width(),
                                       Zone->Top() + Zone->Height()));
            }, Canvas));
}

}  // namespace orv
