#pragma once
// What the StdCtrls library adds for scripts: GetSelTextBuf into a private scratch buffer.

#include "platform/gui/stdctrls.h"

namespace orv::binding {

// The characters of the selection copied (at most BufSize - 1) into a scratch copy of Buffer
// large enough for them; the script's own text is left as it was.
int32_t EditSelTextBuf(TCustomEdit* AEdit, const String& ABuffer, int32_t ABufSize);

}  // namespace orv::binding
