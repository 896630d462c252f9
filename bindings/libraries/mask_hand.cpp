// The Mask library's exception class.

#include "bindings/libraries/mask_platform.h"

namespace orv::maskobj {
ORV_IMPLEMENT_CLASS(EDBEditError, "Mask")
}  // namespace orv::maskobj
