#pragma once
// The platform's gesture and touch messages. An interactive gesture reaches its control as
// WM_GESTURE, a touch as WM_TOUCH, each passing the application's OnMessage first, as posted
// input does; their LParam is the handle of what happened, which GetGestureInfo and
// GetTouchInputInfo read until CloseGestureInfoHandle or CloseTouchInputHandle closes it. A
// control that gets the message itself closes the handle when it is done (OnGesture has the
// gesture by then); a handler of OnMessage that takes the message takes the handle with it.

#include "platform/gui/gesture_types.h"
#include "platform/gui/messages.h"

#include <vector>

namespace orv {

class TWinControl;

// What GESTUREINFO carries: flags GF_BEGIN 1, GF_INERTIA 2, GF_END 4; GID_BEGIN 1 to
// GID_PRESSANDTAP 7; the location on the screen; the gesture's arguments as the platform packs
// them (zoom, pan and two-finger tap: the fingers' span; rotate: the angle as
// GID_ROTATE_ANGLE_TO_ARGUMENT makes it; press and tap: the tap's offset; pan with inertia: the
// inertia vector in the high 32 bits).
struct TGestureInfoRecord {
  uint32_t Flags = 0;
  uint32_t ID = 0;
  HWND Target = 0;
  TPoint Location;
  uint32_t InstanceID = 0;
  uint32_t SequenceID = 0;
  uint64_t Arguments = 0;
};

// What TOUCHINPUT carries: the point in hundredths of a screen pixel, the finger's number and
// the flags TOUCHEVENTF_MOVE 1, TOUCHEVENTF_DOWN 2, TOUCHEVENTF_UP 4, TOUCHEVENTF_PRIMARY 0x10.
struct TTouchInputRecord {
  int32_t X = 0;
  int32_t Y = 0;
  uint32_t ID = 0;
  uint32_t Flags = 0;
  uint32_t Time = 0;
};

// Sends an interactive gesture to the control as WM_GESTURE; whether it was handled (taken by
// OnMessage counts as handled).
bool SendGestureMessage(TWinControl* Control, const TGestureEventInfo& Info);
// Sends the touch points as WM_TOUCH (WParam their count).
void SendTouchMessage(TWinControl* Control, std::vector<TTouchInputRecord> Inputs);

// False for a handle that names nothing (never given, or closed).
bool GetGestureInfo(int Handle, TGestureInfoRecord& Info);
bool GetGestureEventInfo(int Handle, TGestureEventInfo& Info);
bool CloseGestureInfoHandle(int Handle);
bool GetTouchInputInfo(int Handle, std::vector<TTouchInputRecord>& Inputs);
bool CloseTouchInputHandle(int Handle);

}  // namespace orv
