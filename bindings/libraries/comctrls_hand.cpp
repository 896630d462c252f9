// The ComCtrls library's exception classes.

#include "bindings/libraries/comctrls_platform.h"

namespace orv::comctrlsobj {
ORV_IMPLEMENT_CLASS(ETreeViewError, "ComCtrls")
ORV_IMPLEMENT_CLASS(ECommonCalendarError, "ComCtrls")
ORV_IMPLEMENT_CLASS(EMonthCalError, "ComCtrls")
ORV_IMPLEMENT_CLASS(EDateTimeError, "ComCtrls")
}  // namespace orv::comctrlsobj
