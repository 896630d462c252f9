#pragma once
// The Mask library's exception class as scripts name it.

#include "bindings/libraries/sysutils_platform.h"

namespace orv::maskobj {
ORV_SCRIPT_EXCEPTION(EDBEditError, sysobj::Exception)
}  // namespace orv::maskobj
