// The ExtCtrls library's exception class.

#include "bindings/libraries/extctrls_platform.h"

namespace orv::extctrlsobj {
ORV_IMPLEMENT_CLASS(EGridPanelException, "ExtCtrls")
}  // namespace orv::extctrlsobj
