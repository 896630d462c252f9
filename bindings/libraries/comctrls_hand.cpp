// The ComCtrls library's exception class.

#include "bindings/libraries/comctrls_platform.h"

namespace orv::comctrlsobj {
ORV_IMPLEMENT_CLASS(ETreeViewError, "ComCtrls")
}  // namespace orv::comctrlsobj
