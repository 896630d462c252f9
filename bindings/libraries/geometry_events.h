#pragma once
// Points and rectangles that events hand to script routines (a control's pop-up position, the
// size a rich edit asks for): a record object that lives until the next event of its kind makes
// its own, so a routine reads it and does not keep it. A rectangle the event passes by
// reference comes back from the rectangle object the routine leaves in its parameter.

#include "platform/rtl/geometry.h"
#include "source/core/event_broker.h"

namespace orv {

template <>
struct TatEventValue<TPoint> {
  static Variant ToVariant(const TPoint& AValue);
};

template <>
struct TatEventValue<TRect> {
  static Variant ToVariant(const TRect& AValue);
  // A value that is no rectangle object leaves the rectangle as it was.
  static void FromVariant(const Variant& AValue, TRect& ATarget);
};

}  // namespace orv
