#pragma once
// The dock tree of a dock site: zones that split the site's client area among its docked
// clients, side by side or one above the other as the clients stand, each zone ending at its
// ZoneLimit. Update gives each client its zone's bounds; PaintSite draws the zones' frames.

#include "platform/gui/controls.h"

#include <memory>
#include <vector>

namespace orv {

class TDockTree;
class TDockZone;

ORV_EVENT(TForEachZoneProc, void(TDockZone* Zone))

class TDockZone : public TObject {
  ORV_CLASS(TDockZone, TObject)
public:
  explicit TDockZone(TDockTree* Tree);

  // The zone ends at NewLimit; the next visible sibling starts there.
  void ExpandZoneLimit(int NewLimit);
  TDockZone* FirstVisibleChild() const;
  TDockZone* NextVisible() const;
  TDockZone* PrevVisible() const;
  // Drops the child zones.
  void ResetChildren();
  // Shares the zone's extent evenly among its visible children.
  void ResetZoneLimits();
  // Gives the client control (and the children's) the zone's bounds.
  void Update();

  int ChildCount() const { return int(FChildren.size()); }
  TDockZone* Children(int Index) const { return FChildren.at(size_t(Index)).get(); }
  TControl* ChildControl() const { return FChildControl; }
  void SetChildControl(TControl* Value) { FChildControl = Value; }
  TDockZone* ParentZone() const { return FParentZone; }
  TDockOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TDockOrientation Value) { FOrientation = Value; }
  TDockZone* AddChild(TControl* Control);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  // Where the zone starts and how long it is along its parent's orientation.
  int LimitBegin() const;
  int LimitSize() const { return ZoneLimit() - LimitBegin(); }
  bool Visible() const;
  int VisibleChildCount() const;
  int ZoneLimit() const;
  void SetZoneLimit(int Value) { FZoneLimit = Value; }

private:
  // The extent of the zone's parent along its orientation.
  int ParentEnd() const;
  TDockTree* FTree;
  TDockZone* FParentZone = nullptr;
  std::vector<std::unique_ptr<TDockZone>> FChildren;
  TControl* FChildControl = nullptr;
  TDockOrientation FOrientation = doNoOrient;
  int FZoneLimit = 0;
};

class TDockTree : public TObject {
  ORV_CLASS(TDockTree, TObject)
public:
  // A zone per docked client of the site, laid out as the clients stand now.
  explicit TDockTree(TWinControl* DockSite);
  ~TDockTree() override;
  TWinControl* DockSite() const { return FDockSite; }
  TDockZone* TopZone() const { return FTopZone.get(); }
  // Rebuilds the zones from the site's docked clients.
  void BuildZones();
  // Calls Proc for Zone (the top zone when nil) and every zone below it, parents first.
  void ForEachAt(TDockZone* Zone, const TForEachZoneProc& Proc);
  // A frame around every client's zone, on the canvas given.
  void PaintSite(TCanvas* Canvas);

private:
  TWinControl* FDockSite;
  std::unique_ptr<TDockZone> FTopZone;
};

}  // namespace orv
