#pragma once
// Records that events hand to script routines. A rectangle reaches a routine as a TRectWrapper
// that lives until the next event of its thread makes its own, so a routine cannot keep it;
// nothing is written back.

#include "platform/rtl/geometry.h"
#include "source/core/event_broker.h"

namespace orv {

template <>
struct TatEventValue<TRect> {
  static Variant ToVariant(const TRect& AValue);
};

}  // namespace orv
