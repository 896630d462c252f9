#pragma once
// The ExtCtrls library's exception class as scripts name it.

#include "bindings/libraries/sysutils_platform.h"
#include "platform/gui/extctrls_gridpanel.h"

namespace orv::extctrlsobj {
ORV_SCRIPT_EXCEPTION(EGridPanelException, sysobj::Exception)
}  // namespace orv::extctrlsobj
