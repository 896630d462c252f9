#pragma once
// The Grids library's exception class as scripts name it.

#include "bindings/libraries/sysutils_platform.h"
#include "platform/gui/grids.h"

namespace orv::gridsobj {
ORV_SCRIPT_EXCEPTION(EInvalidGridOperation, sysobj::Exception)
}  // namespace orv::gridsobj
