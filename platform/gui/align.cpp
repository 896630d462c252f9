// Alignment and anchors, in one place for every container. The order is the platform's: top,
// bottom, left and right edges in turn take their strips off the client area, alClient fills
// what is left, alCustom is placed by the container, and controls without alignment keep the
// distances their anchors name.

#include "platform/gui/controls.h"
#include "platform/rtl/scope_guard.h"

#include <algorithm>
#include <vector>

namespace orv {

namespace {

// Whether C1 goes before C2 in the sequence of its alignment.
bool InsertBefore(TWinControl* Parent, TControl* C1, TControl* C2, TAlign A) {
  switch (A) {
    case alTop: return C1->Top() < C2->Top();
    case alBottom: return C1->Top() + C1->Height() >= C2->Top() + C2->Height();
    case alLeft: return C1->Left() < C2->Left();
    case alRight: return C1->Left() + C1->Width() >= C2->Left() + C2->Width();
    case alCustom:
      return Parent->OnAlignInsertBefore && Parent->OnAlignInsertBefore(Parent, C1, C2);
    default: return false;
  }
}

bool HasAnchorRule(TControl* C) {
  return C->Anchors() != TAnchors{akLeft, akTop} && C->OriginalParentSize().X > 0 &&
         C->OriginalParentSize().Y > 0 && !C->ComponentState().Contains(csLoading);
}

// The controls of one alignment in the order they take their place; the control that changed
// goes first among equals, so moving it past a neighbour reorders the two.
std::vector<TControl*> Sequence(TWinControl* Parent, TControl* Changed, TAlign A) {
  std::vector<TControl*> list;
  auto eligible = [&](TControl* c) {
    if (!c->IsVisibleForLayout()) return false;
    return A == alNone ? c->Align() == alNone && HasAnchorRule(c) : c->Align() == A;
  };
  if (Changed && Changed->Parent() == Parent && eligible(Changed)) list.push_back(Changed);
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    TControl* c = Parent->Controls(i);
    if (c == Changed || !eligible(c)) continue;
    auto at = std::find_if(list.begin(), list.end(),
                           [&](TControl* other) { return InsertBefore(Parent, c, other, A); });
    list.insert(at, c);
  }
  return list;
}

void PlaceAnchored(TControl* C, const TRect& Client) {
  const TRect origin = C->AnchorOrigin();
  const TPoint parentSize = C->OriginalParentSize();
  const TAnchors anchors = C->Anchors();
  const int dw = Client.Width() - parentSize.X;
  const int dh = Client.Height() - parentSize.Y;
  int left = origin.Left, top = origin.Top, width = origin.Width(), height = origin.Height();
  if (anchors.Contains(akRight)) {
    if (anchors.Contains(akLeft)) width += dw;
    else left += dw;
  } else if (!anchors.Contains(akLeft)) {
    // Anchored to neither side: the centre keeps its proportion of the parent's width.
    const int centre = (origin.Left + origin.Width() / 2) * Client.Width() / parentSize.X;
    left = centre - width / 2;
  }
  if (anchors.Contains(akBottom)) {
    if (anchors.Contains(akTop)) height += dh;
    else top += dh;
  } else if (!anchors.Contains(akTop)) {
    const int centre = (origin.Top + origin.Height() / 2) * Client.Height() / parentSize.Y;
    top = centre - height / 2;
  }
  C->SetAlignedBounds(left, top, std::max(width, 0), std::max(height, 0));
}

void Place(TControl* C, TAlign A, TRect& Rect) {
  TMargins* m = C->Margins();
  const bool margins = C->AlignWithMargins();
  const int ml = margins ? m->Left() : 0, mt = margins ? m->Top() : 0;
  const int mr = margins ? m->Right() : 0, mb = margins ? m->Bottom() : 0;
  const int outerW = C->Width() + ml + mr, outerH = C->Height() + mt + mb;
  auto set = [&](int l, int t, int w, int h) {
    C->SetAlignedBounds(l + ml, t + mt, std::max(w - ml - mr, 0), std::max(h - mt - mb, 0));
  };
  switch (A) {
    case alTop:
      set(Rect.Left, Rect.Top, Rect.Width(), outerH);
      Rect.Top += C->Height() + mt + mb;
      break;
    case alBottom:
      set(Rect.Left, Rect.Bottom - outerH, Rect.Width(), outerH);
      // Constraints may have given another height: the strip still ends at the bottom.
      if (C->Height() + mt + mb != outerH)
        set(Rect.Left, Rect.Bottom - C->Height() - mt - mb, Rect.Width(), C->Height() + mt + mb);
      Rect.Bottom -= C->Height() + mt + mb;
      break;
    case alLeft:
      set(Rect.Left, Rect.Top, outerW, Rect.Height());
      Rect.Left += C->Width() + ml + mr;
      break;
    case alRight:
      set(Rect.Right - outerW, Rect.Top, outerW, Rect.Height());
      if (C->Width() + ml + mr != outerW)
        set(Rect.Right - C->Width() - ml - mr, Rect.Top, C->Width() + ml + mr, Rect.Height());
      Rect.Right -= C->Width() + ml + mr;
      break;
    case alClient:
      set(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
      break;
    default:
      break;
  }
}

}  // namespace

void AlignChildren(TWinControl* Parent, TControl* Changed) {
  if (!Parent) return;
  const TComponentState state = Parent->ComponentState();
  if (state.Contains(csDestroying)) return;
  if (state.Contains(csLoading) || Parent->AlignDisabled()) {
    TControlState cs = Parent->ControlState();
    cs.Include(csAlignmentNeeded);
    Parent->SetControlState(cs);
    return;
  }
  Parent->DisableAlign();
  auto aligned = ScopeExit([Parent] {
    TControlState cs = Parent->ControlState();
    cs.Exclude(csAlignmentNeeded);
    Parent->SetControlState(cs);
    Parent->EnableAlign();
  });
  TRect rect = Parent->ClientRect();
  Parent->AdjustClientRect(rect);
  Parent->AlignControls(Changed, rect);
}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  bool any = false;
  for (int i = 0; i < ControlCount() && !any; ++i) {
    TControl* c = Controls(i);
    any = c->Align() != alNone || c->Anchors() != TAnchors{akLeft, akTop};
  }
  if (!any) return;
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient})
    for (TControl* c : Sequence(this, AControl, a)) Place(c, a, Rect);
  // alCustom controls are placed by the container's own AlignControls override; the order is
  // kept for it.
  const TRect client = ClientRect();
  for (TControl* c : Sequence(this, AControl, alNone)) PlaceAnchored(c, client);
}

}  // namespace orv
