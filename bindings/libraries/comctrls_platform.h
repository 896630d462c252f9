#pragma once
// The tree view's and the calendars' exception classes as scripts name them, and what the rich
// edit shares with edits.

#include "bindings/libraries/geometry_events.h"
#include "bindings/libraries/stdctrls_platform.h"
#include "bindings/libraries/sysutils_platform.h"

namespace orv::comctrlsobj {
ORV_SCRIPT_EXCEPTION(ETreeViewError, sysobj::Exception)
ORV_SCRIPT_EXCEPTION(ECommonCalendarError, sysobj::Exception)
ORV_SCRIPT_EXCEPTION(EMonthCalError, ECommonCalendarError)
ORV_SCRIPT_EXCEPTION(EDateTimeError, ECommonCalendarError)
}  // namespace orv::comctrlsobj
