#pragma once
// What the Forms library adds to the GUI layer for scripts: a form's image as a bitmap the
// script owns, the application's message box with its default flags, and exceptions and loop
// messages as event arguments.

#include "bindings/libraries/sysutils_platform.h"
#include "platform/gui/forms.h"
#include "platform/gui/images.h"
#include "source/core/event_broker.h"

namespace orv {

// An exception reaches an event routine as a script Exception object with its message. The
// object lives until the next exception event makes its own, so a routine cannot keep it.
template <>
struct TatEventValue<Exception*> {
  static Variant ToVariant(Exception* AValue);
  // The host's exception is not replaced by what a routine assigns.
  static void FromVariant(const Variant&, Exception*&) {}
};

// A message of the loop (Application.OnMessage) reaches the routine as a tagMSGWrapper of the
// Windows library; what the routine sets in it (a message number 0 swallows it) goes back into
// the message. The object lives until the next message event makes its own.
template <>
struct TatEventValue<TMsg> {
  static Variant ToVariant(const TMsg& AValue);
  static void FromVariant(const Variant& AValue, TMsg& ATarget);
};

}  // namespace orv

namespace orv::binding {

// A new bitmap holding the form's client area as it is painted.
TBitmap* FormImage(TCustomForm* AForm);
// The platform's message box; Flags 0 (MB_OK) when left out.
int32_t ApplicationMessageBox(const String& AText, const String& ACaption, int32_t AFlags = 0);
// The application's ShowException with the script exception's message; nil shows nothing.
void ShowScriptException(TApplication* AApplication, sysobj::Exception* AException);

}  // namespace orv::binding
