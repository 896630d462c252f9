/*
 * Turns an event's rectangle into a script object owned by a per-thread slot, not the script.
 */
#include "bindings/libraries/event_records.h"

#include "bindings/types_library.h"

#include <memory>

namespace orv {

Variant TatEventValue<TRect>::ToVariant(const TRect& AValue) {
  thread_local std::unique_ptr<TRectWrapper> last;
  last = std::make_unique<TRectWrapper>(AValue);
  return ObjectToVar(last.get());
}

}  // namespace orv
