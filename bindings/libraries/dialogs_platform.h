#pragma once
// What the Dialogs library adds for scripts: the button mask as the platform's 16-bit set, the
// unit's two switches, and its exception class as scripts name it.

#include "bindings/libraries/sysutils_platform.h"
#include "platform/gui/dialogs.h"

namespace orv {

namespace dialogsobj {
ORV_SCRIPT_EXCEPTION(EPlatformVersionException, sysobj::Exception)
}  // namespace dialogsobj

namespace binding {

// Only bits 0 to 15 of the mask name buttons.
inline TMsgDlgButtons DialogButtons(int32_t AMask) {
  return TMsgDlgButtons::FromBits(uint16_t(AMask));
}

extern bool ForceCurrentDirectory;
extern bool UseLatestCommonDialogs;

}  // namespace binding
}  // namespace orv
