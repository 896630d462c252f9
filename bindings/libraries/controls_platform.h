#pragma once
// What the Controls library adds to the GUI layer for scripts: the unit's two global variables
// that the platform keeps no use for, and the text-buffer copy of GetTextBuf.

#include "platform/gui/controls.h"

namespace orv::binding {

// The control being created and the new-style switch, as scripts read and set them.
extern TWinControl* CreationControl;
extern bool NewStyleControls;

// GetTextBuf into a private scratch copy of Buffer: the characters copied (at most BufSize - 1);
// the script's own text is left as it was.
int32_t ControlTextBuf(TControl* AControl, const String& ABuffer, int32_t ABufSize);

// PaintTo by device context: a handle that names no canvas paints nothing, as a stale device
// context would.
void PaintToDC(TWinControl* AControl, int32_t ADC, int32_t AX, int32_t AY);

}  // namespace orv::binding
