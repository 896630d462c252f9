// The DBCtrls library's helpers.

#include "bindings/libraries/dbctrls_platform.h"

#include "platform/rtl/exceptions.h"

namespace orv::dbctrlsbind {

TNavigateBtn NavigateBtn(int32_t Value) {
  const int kind = Value & 0xFF;
  if (kind > int(nbCancelUpdates))
    throw EListError(QStringLiteral("Navigator button out of range (%1)").arg(kind));
  return TNavigateBtn(kind);
}

}  // namespace orv::dbctrlsbind
