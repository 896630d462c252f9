#pragma once
// What the Forms library adds to the GUI layer for scripts: a form's image as a bitmap the
// script owns, and the application's message box with its default flags.

#include "platform/gui/forms.h"
#include "platform/gui/images.h"

namespace orv::binding {

// A new bitmap holding the form's client area as it is painted.
TBitmap* FormImage(TCustomForm* AForm);
// The platform's message box; Flags 0 (MB_OK) when left out.
int32_t ApplicationMessageBox(const String& AText, const String& ACaption, int32_t AFlags = 0);

}  // namespace orv::binding
