#pragma once
// The tree view's exception class as scripts name it, and what the rich edit shares with edits.

#include "bindings/libraries/stdctrls_platform.h"
#include "bindings/libraries/sysutils_platform.h"

namespace orv::comctrlsobj {
ORV_SCRIPT_EXCEPTION(ETreeViewError, sysobj::Exception)
}  // namespace orv::comctrlsobj
