// Alignment and anchors, in one place for every container. The order is the platform's: top,
// bottom, left and right edges in turn take their strips off the client area, alClient fills
// what is left, alCustom is placed by the container, and controls without alignment keep the
// distances their anchors name.

#include "platform/gui/controls.h"
#include "platform/rtl/scope_guard.h"

#include <algorithm>
#include <cstdint>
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

// The controls of one alignment in the order they take their place, written to Out (room for
// every control of Parent); the control that changed goes first among equals, so moving it past
// a neighbour reorders the two. Gives the number written.
int Sequence(TWinControl* Parent, const std::vector<TControl*>& Graphic,
             const std::vector<TWinControl*>& Windowed, TControl* Changed, TAlign A,
             TControl** Out) {
  int count = 0;
  auto eligible = [&](TControl* c) {
    if (!c->IsVisibleForLayout()) return false;
    return A == alNone ? c->Align() == alNone && HasAnchorRule(c) : c->Align() == A;
  };
  auto insert = [&](TControl* c) {
    if (c == Changed || !eligible(c)) return;
    int at = 0;
    while (at < count && !InsertBefore(Parent, c, Out[at], A)) ++at;
    std::copy_backward(Out + at, Out + count, Out + count + 1);
    Out[at] = c;
    ++count;
  };
  if (Changed && Changed->Parent() == Parent && eligible(Changed)) Out[count++] = Changed;
  for (TControl* c : Graphic) insert(c);
  for (TWinControl* c : Windowed) insert(c);
  return count;
}

// Sizes and margins are held within MaxControlExtent, but a strip's edges move by every control
// of the alignment and a centre scales by the parent's size: both are worked out in 64 bits and
// held, as SetBounds would hold them.
void PlaceAnchored(TControl* C, const TRect& Client) {
  const TRect origin = C->AnchorOrigin();
  const TPoint parentSize = C->OriginalParentSize();
  const TAnchors anchors = C->Anchors();
  const int64_t dw = int64_t(Client.Width()) - parentSize.X;
  const int64_t dh = int64_t(Client.Height()) - parentSize.Y;
  int64_t left = origin.Left, top = origin.Top, width = origin.Width(), height = origin.Height();
  if (anchors.Contains(akRight)) {
    if (anchors.Contains(akLeft)) width += dw;
    else left += dw;
  } else if (!anchors.Contains(akLeft)) {
    // Anchored to neither side: the centre keeps its proportion of the parent's width.
    const int64_t centre = (left + width / 2) * Client.Width() / parentSize.X;
    left = centre - width / 2;
  }
  if (anchors.Contains(akBottom)) {
    if (anchors.Contains(akTop)) height += dh;
    else top += dh;
  } else if (!anchors.Contains(akTop)) {
    const int64_t centre = (top + height / 2) * Client.Height() / parentSize.Y;
    top = centre - height / 2;
  }
  C->SetAlignedBounds(ClampedPosition(left), ClampedPosition(top), ClampedExtent(width),
                      ClampedExtent(height));
}

void Place(TControl* C, TAlign A, TRect& Rect) {
  TMargins* m = C->Margins();
  const bool margins = C->AlignWithMargins();
  const int64_t ml = margins ? m->Left() : 0, mt = margins ? m->Top() : 0;
  const int64_t mr = margins ? m->Right() : 0, mb = margins ? m->Bottom() : 0;
  const int64_t outerW = C->Width() + ml + mr, outerH = C->Height() + mt + mb;
  auto set = [&](int64_t l, int64_t t, int64_t w, int64_t h) {
    C->SetAlignedBounds(ClampedPosition(l + ml), ClampedPosition(t + mt),
                        ClampedExtent(w - ml - mr), ClampedExtent(h - mt - mb));
  };
  switch (A) {
    case alTop:
      set(Rect.Left, Rect.Top, Rect.Width(), outerH);
      Rect.Top = ClampedPosition(Rect.Top + C->Height() + mt + mb);
      break;
    case alBottom:
      set(Rect.Left, Rect.Bottom - outerH, Rect.Width(), outerH);
      // Constraints may have given another height: the strip still ends at the bottom.
      if (C->Height() + mt + mb != outerH)
        set(Rect.Left, Rect.Bottom - C->Height() - mt - mb, Rect.Width(), C->Height() + mt + mb);
      Rect.Bottom = ClampedPosition(Rect.Bottom - C->Height() - mt - mb);
      break;
    case alLeft:
      set(Rect.Left, Rect.Top, outerW, Rect.Height());
      Rect.Left = ClampedPosition(Rect.Left + C->Width() + ml + mr);
      break;
    case alRight:
      set(Rect.Right - outerW, Rect.Top, outerW, Rect.Height());
      if (C->Width() + ml + mr != outerW)
        set(Rect.Right - C->Width() - ml - mr, Rect.Top, C->Width() + ml + mr, Rect.Height());
      Rect.Right = ClampedPosition(Rect.Right - C->Width() - ml - mr);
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
  auto placed = [](TControl* c) {
    return c->Align() != alNone || c->Anchors() != TAnchors{akLeft, akTop};
  };
  if (std::none_of(FControls.begin(), FControls.end(), placed) &&
      std::none_of(FWinControls.begin(), FWinControls.end(), placed))
    return;
  // Each sequence is made when its turn comes (placing runs the controls' handlers, which may
  // change what the next one holds), on the stack while the container holds few controls.
  TControl* few[32];
  std::vector<TControl*> many;
  auto sequence = [&](TAlign A, auto&& Each) {
    TControl** out = few;
    // One more than the children: the changed control may count before it is listed.
    if (const size_t room = FControls.size() + FWinControls.size() + 1; room > std::size(few)) {
      many.resize(room);
      out = many.data();
    }
    const int count = Sequence(this, FControls, FWinControls, AControl, A, out);
    for (int i = 0; i < count; ++i) Each(out[i]);
  };
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient})
    sequence(a, [&](TControl* c) { Place(c, a, Rect); });
  // alCustom controls are placed by the container's own AlignControls override; the order is
  // kept for it.
  const TRect client = ClientRect();
  sequence(alNone, [&](TControl* c) { PlaceAnchored(c, client); });
}

}  // namespace orv
