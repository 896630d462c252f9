#pragma once
// How a text sits in its space: for controls and data fields alike.

#include "platform/classes/typinfo.h"

namespace orv {

ORV_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter)

}  // namespace orv
