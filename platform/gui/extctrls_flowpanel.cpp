/*
 * Places a panel's children one after another in lines, wrapping when a line is full, in any of
 * the flow styles. Flow merges the order remembered in FOrder with the actual children, and both
 * the index methods and AlignControls go through it. SetControlIndex writes the order back and
 * realigns. The layout computes positions along a main and a cross axis, and turns them into panel
 * coordinates just before each SetBounds.
 */
#include "platform/gui/extctrls_flowpanel.h"

#include <algorithm>
#include <cstdint>

namespace orv {

ORV_IMPLEMENT_CLASS(TCustomFlowPanel, "ExtCtrls")
ORV_IMPLEMENT_PUBLISHED(TFlowPanel, "ExtCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(AutoWrap, AutoWrap, SetAutoWrap).Default(true),
  ORV_PROPERTY(BevelInner, BevelInner, SetBevelInner).Default(bvNone),
  ORV_PROPERTY(BevelOuter, BevelOuter, SetBevelOuter).Default(bvRaised),
  ORV_PROPERTY(BorderWidth, BorderWidth, SetBorderWidth).Default(0),
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(Color, Color, SetColor).Default(clBtnFace),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(FlowStyle, FlowStyle, SetFlowStyle).Default(fsLeftRightTopBottom),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ShowCaption, ShowCaption, SetShowCaption).Default(true),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnResize, OnResize, OnResize),
  ORV_POINTER_EVENTS)

TCustomFlowPanel::TCustomFlowPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}

void TCustomFlowPanel::SetAutoWrap(bool Value) {
  FAutoWrap = Value;
  Realign();
}

void TCustomFlowPanel::SetFlowStyle(TFlowStyle Value) {
  FFlowStyle = Value;
  Realign();
}

// The children in flow order: the order given by SetControlIndex, then the others.
std::vector<TControl*> TCustomFlowPanel::Flow() const {
  std::vector<TControl*> children;
  for (int i = 0; i < ControlCount(); ++i) children.push_back(Controls(i));
  // Drops remembered controls that are no longer children. The stale pointers are just compared,
  // not followed, so this holds even for a control already destroyed.
  std::erase_if(FOrder, [&](TControl* c) {
    return std::find(children.begin(), children.end(), c) == children.end();
  });
  std::vector<TControl*> flow = FOrder;
  // Children without a remembered place follow in child order, so a newly added one comes last.
  for (TControl* c : children)
    if (std::find(flow.begin(), flow.end(), c) == flow.end()) flow.push_back(c);
  return flow;
}

// Gives -1 for a control that is not a child of the panel.
int TCustomFlowPanel::GetControlIndex(TControl* AControl) const {
  const std::vector<TControl*> flow = Flow();
  auto it = std::find(flow.begin(), flow.end(), AControl);
  return it == flow.end() ? -1 : int(it - flow.begin());
}

void TCustomFlowPanel::SetControlIndex(TControl* AControl, int Index) {
  std::vector<TControl*> flow = Flow();
  auto it = std::find(flow.begin(), flow.end(), AControl);
  if (it == flow.end()) return;
  flow.erase(it);
  // The index counts positions after the removal: moving A to 2 in A B C D gives B C A D. An index
  // out of range goes to the nearest end.
  flow.insert(flow.begin() + std::clamp(Index, 0, int(flow.size())), AControl);
  FOrder = flow;
  Realign();
}

// Laid out as left-to-right, top-to-bottom in a frame of the flow's own axes, then mirrored
// or transposed into the panel.
void TCustomFlowPanel::AlignControls(TControl* AControl, TRect& Rect) {
  (void)AControl;
  TRect area = ClientRect();
  AdjustClientRect(area);
  // Relies on the declaration order of TFlowStyle: the styles that run down or up first must stand
  // from fsTopBottomLeftRight on.
  const bool vertical = FFlowStyle >= fsTopBottomLeftRight;
  const bool mirrorMain = FFlowStyle == fsRightLeftTopBottom ||
                          FFlowStyle == fsRightLeftBottomTop ||
                          FFlowStyle == fsBottomTopLeftRight || FFlowStyle == fsBottomTopRightLeft;
  const bool mirrorCross = FFlowStyle == fsLeftRightBottomTop ||
                           FFlowStyle == fsRightLeftBottomTop ||
                           FFlowStyle == fsTopBottomRightLeft || FFlowStyle == fsBottomTopRightLeft;
  const int mainExtent = vertical ? area.Height() : area.Width();
  // In 64 bits: the flow runs on past the largest position when many large controls follow.
  int64_t main = 0, cross = 0, line = 0;
  for (TControl* c : Flow()) {
    // Hidden controls take no room in the flow, except in the designer, where they must stay
    // reachable.
    if (!c->Visible() && !ComponentState().Contains(csDesigning)) continue;
    const TMargins* m = c->AlignWithMargins() ? c->Margins() : nullptr;
    const int64_t ml = m ? m->Left() : 0, mt = m ? m->Top() : 0;
    const int64_t mr = m ? m->Right() : 0, mb = m ? m->Bottom() : 0;
    const int64_t w = c->Width() + ml + mr, h = c->Height() + mt + mb;
    const int64_t size = vertical ? h : w, thick = vertical ? w : h;
    // With an extent of 100, controls of 60, 30 and 40 put the third on a new line, as 90 + 40
    // exceeds 100. Testing main > 0 lets an oversized control stay first on its line instead of
    // leaving an empty line before it.
    if (FAutoWrap && main > 0 && main + size > mainExtent) {
      main = 0;
      cross += line;
      line = 0;
    }
    int64_t x = vertical ? cross : main, y = vertical ? main : cross;
    // Mirroring measures from the far edge: in an area 200 wide, a control 60 wide at 0 lands at
    // 140, and the next, 30 wide at 60, at 110. In vertical flow x is the cross axis, hence the
    // swapped flags.
    if (vertical ? mirrorCross : mirrorMain) x = area.Width() - x - w;
    if (vertical ? mirrorMain : mirrorCross) y = area.Height() - y - h;
    // The flow advances by sizes that include margins, so the control itself is set in by its left
    // and top margin.
    c->SetBounds(ClampedPosition(area.Left + x + ml), ClampedPosition(area.Top + y + mt),
                 c->Width(), c->Height());
    main += size;
    // The thickest control of a line decides how far the next line moves along the cross axis.
    line = std::max(line, thick);
  }
  Rect = area;
}

}  // namespace orv
