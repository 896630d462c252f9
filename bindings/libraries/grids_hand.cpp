// The Grids library's exception class.

#include "bindings/libraries/grids_platform.h"

namespace orv::gridsobj {
ORV_IMPLEMENT_CLASS(EInvalidGridOperation, "Grids")
}  // namespace orv::gridsobj
