#pragma once
// Points and rectangles that events hand to script routines (a control's pop-up position, the
// size a rich edit asks for): a record object that lives until the next event of its kind makes
// its own, so a routine reads it and does not keep it; nothing is written back.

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
};

}  // namespace orv
