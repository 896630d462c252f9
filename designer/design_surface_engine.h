#pragma once
// What the design surface needs of the IDE engine (the engine implements it; tests put a stub
// in its place). Kept apart so the engine's header need not pull in the surface's widgets.

#include "platform/rtl/types.h"

namespace orv {

class IDesignSurfaceEngine {
public:
  virtual ~IDesignSurfaceEngine() = default;
  // A change of the designed form, under its undo label.
  virtual void NotifyDesignerChange(const String& OperationName) = 0;
  // The designed form was loaded anew (no undo step).
  virtual void DesignerModified() = 0;
};

}  // namespace orv
