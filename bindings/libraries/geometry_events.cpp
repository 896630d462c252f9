/*
 * Carries points and rectangles into script events as wrapper objects, and copies a rectangle back
 * out of its wrapper.
 */
#include "bindings/libraries/geometry_events.h"

#include "bindings/types_library.h"

#include <memory>

namespace orv {

Variant TatEventValue<TPoint>::ToVariant(const TPoint& AValue) {
  thread_local std::unique_ptr<TPointWrapper> last;
  last = std::make_unique<TPointWrapper>(AValue);
  return ObjectToVar(last.get());
}

Variant TatEventValue<TRect>::ToVariant(const TRect& AValue) {
  // Points and rectangles have separate slots, so a rectangle event leaves the thread's last point
  // object alive.
  thread_local std::unique_ptr<TRectWrapper> last;
  last = std::make_unique<TRectWrapper>(AValue);
  return ObjectToVar(last.get());
}

void TatEventValue<TRect>::FromVariant(const Variant& AValue, TRect& ATarget) {
  if (auto* wrapper = Is<TRectWrapper>(VarToObject(AValue))) ATarget = wrapper->ObjToRec();
}

}  // namespace orv
