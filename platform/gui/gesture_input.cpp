/*
 * Turns gesture events and touch points into window messages whose LParam is a handle to the
 * stored data. A send function puts the data in a table, then passes the message through
 * ws::SendInputMessage; the receiver reads the data back by handle and must close it, since
 * sending never removes the entry. Gestures and touches have separate tables, and the instance and
 * sequence counters are shared by all controls.
 */
#include "platform/gui/gesture_input.h"

#include "platform/gui/controls.h"
#include "platform/gui/widgetset.h"
#include "platform/rtl/handle_table.h"

#include <cmath>
#include <numbers>

namespace orv {

namespace {

// Keeps the event beside its packed form because packing loses detail: a rotation's angle is
// rounded to 16 bits.
struct TGestureEntry {
  TGestureInfoRecord Record;
  TGestureEventInfo Event;
};

THandleTable<TGestureEntry>& Gestures() {
  static THandleTable<TGestureEntry> gestures{0x7000'0000};
  return gestures;
}

THandleTable<std::vector<TTouchInputRecord>>& Touches() {
  static THandleTable<std::vector<TTouchInputRecord>> touches{0x7800'0000};
  return touches;
}

uint32_t GInstance = 0;
uint32_t GSequence = 0;

// The uint16_t casts keep a negative AX from sign-extending over AY: (-1, 2) gives 0x0002FFFF.
uint64_t LowWords(int32_t AX, int32_t AY) {
  return uint64_t(uint16_t(AX)) | (uint64_t(uint16_t(AY)) << 16);
}

uint64_t ArgumentsOf(const TGestureEventInfo& AInfo) {
  switch (AInfo.GestureID) {
    case igiZoom:
    case igiTwoFingerTap: return uint32_t(AInfo.Distance);
    case igiPan: {
      uint64_t arguments = uint32_t(AInfo.Distance);
      if (AInfo.Flags.Contains(gfInertia))
        arguments |= LowWords(AInfo.InertiaVector.X, AInfo.InertiaVector.Y) << 32;
      return arguments;
    }
    case igiRotate: {
      constexpr double twoPi = 2 * std::numbers::pi;
      // Maps -2π..2π onto 0..65535, so an angle of 0 gives 32767.5, which the default rounding
      // mode takes to 32768.
      return uint16_t(std::nearbyint((AInfo.Angle + twoPi) / (2 * twoPi) * 65535.0));
    }
    case igiPressAndTap:
      return LowWords(AInfo.TapLocation.X - AInfo.Location.X,
                      AInfo.TapLocation.Y - AInfo.Location.Y);
    default: return 0;
  }
}

TGestureInfoRecord RecordOf(TWinControl* AControl, const TGestureEventInfo& AInfo) {
  TGestureInfoRecord record;
  if (AInfo.Flags.Contains(gfBegin)) record.Flags |= 1;
  if (AInfo.Flags.Contains(gfInertia)) record.Flags |= 2;
  if (AInfo.Flags.Contains(gfEnd)) record.Flags |= 4;
  record.ID = uint32_t(AInfo.GestureID - igiFirst);
  record.Target = AControl->Handle();
  record.Location = AControl->ClientToScreen(AInfo.Location);
  // Later steps of a gesture share its number; the zero test gives a first gesture arriving
  // without gfBegin the number 1.
  if (AInfo.Flags.Contains(gfBegin) || GInstance == 0) ++GInstance;
  record.InstanceID = GInstance;
  record.SequenceID = ++GSequence;
  record.Arguments = ArgumentsOf(AInfo);
  return record;
}

}  // namespace

bool SendGestureMessage(TWinControl* Control, const TGestureEventInfo& Info) {
  const int handle = Gestures().Add({RecordOf(Control, Info), Info});
  TMessage message{WM_GESTURE, int32_t(Info.GestureID - igiFirst), handle, 0};
  // A false return from SendInputMessage counts as handled; otherwise the control's Result
  // decides.
  return !ws::SendInputMessage(Control, message) || message.Result != 0;
}

void SendTouchMessage(TWinControl* Control, std::vector<TTouchInputRecord> Inputs) {
  // Read before the move below empties Inputs.
  const auto count = int32_t(Inputs.size());
  TMessage message{WM_TOUCH, count, Touches().Add(std::move(Inputs)), 0};
  ws::SendInputMessage(Control, message);
}

bool GetGestureInfo(int Handle, TGestureInfoRecord& Info) {
  const TGestureEntry* entry = Gestures().Find(Handle);
  if (!entry) return false;
  Info = entry->Record;
  return true;
}

bool GetGestureEventInfo(int Handle, TGestureEventInfo& Info) {
  const TGestureEntry* entry = Gestures().Find(Handle);
  if (!entry) return false;
  Info = entry->Event;
  return true;
}

bool CloseGestureInfoHandle(int Handle) { return Gestures().Remove(Handle); }

bool GetTouchInputInfo(int Handle, std::vector<TTouchInputRecord>& Inputs) {
  const std::vector<TTouchInputRecord>* inputs = Touches().Find(Handle);
  if (!inputs) return false;
  // A copy, so the caller's points outlive the closing of the handle.
  Inputs = *inputs;
  return true;
}

bool CloseTouchInputHandle(int Handle) { return Touches().Remove(Handle); }

}  // namespace orv
