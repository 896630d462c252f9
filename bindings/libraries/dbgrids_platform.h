#pragma once
// What the DBGrids library's generated code names besides the grid unit itself.

#include "bindings/libraries/geometry_events.h"
#include "bindings/libraries/messages_platform.h"
#include "platform/data/fields.h"
#include "platform/dbctrls/dbgrids.h"
