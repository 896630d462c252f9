/*
 * Copies a form's glass settings, tells whether they produce any glass at all, and tests a
 * control's bounds against the strip between the client rectangle and its margins.
 */
#include "platform/gui/glass_frame.h"

#include "platform/gui/forms.h"

namespace orv {

// These defaults match the field initialisers in the header; change both together.
ORV_IMPLEMENT_PUBLISHED(TGlassFrame, "Forms",
    ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(false),
    ORV_PROPERTY(Left, Left, SetLeft).Default(0),
    ORV_PROPERTY(Top, Top, SetTop).Default(0),
    ORV_PROPERTY(Right, Right, SetRight).Default(0),
    ORV_PROPERTY(Bottom, Bottom, SetBottom).Default(0),
    ORV_PROPERTY(SheetOfGlass, SheetOfGlass, SetSheetOfGlass).Default(false))

void TGlassFrame::Assign(TPersistent* Source) {
  auto* other = Is<TGlassFrame>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  // FClient is not copied, so the frame stays with its own form.
  FEnabled = other->FEnabled;
  FLeft = other->FLeft;
  FTop = other->FTop;
  FRight = other->FRight;
  FBottom = other->FBottom;
  FSheetOfGlass = other->FSheetOfGlass;
}

bool TGlassFrame::FrameExtended() const {
  return FEnabled && (FSheetOfGlass || FLeft != 0 || FTop != 0 || FRight != 0 || FBottom != 0);
}

bool TGlassFrame::IntersectsControl(TControl* Control) const {
  if (!Control || !FrameExtended()) return false;
  // A full sheet counts for any control, wherever its bounds lie.
  if (FSheetOfGlass) return true;
  const TRect client = FClient->ClientRect();
  const TRect bounds = Control->BoundsRect();
  // Glass is the client area outside the inner rectangle that the margins leave.
  const TRect inner{client.Left + FLeft, client.Top + FTop, client.Right - FRight,
                    client.Bottom - FBottom};
  // Strict comparisons: a control that only touches the client edge does not overlap. In a 200 by
  // 100 client with Left 10, a control spanning 5 to 50 across reaches the glass, one spanning 10
  // to 50 does not.
  const bool overlapsClient = bounds.Left < client.Right && bounds.Right > client.Left &&
                              bounds.Top < client.Bottom && bounds.Bottom > client.Top;
  const bool insideInner = bounds.Left >= inner.Left && bounds.Top >= inner.Top &&
                           bounds.Right <= inner.Right && bounds.Bottom <= inner.Bottom;
  return overlapsClient && !insideInner;
}

}  // namespace orv
