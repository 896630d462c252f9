/*
 * Sums wheel steps and pays out whole notches, carrying the signed rest between calls.
 */
#include "platform/gui/wheel_notches.h"

namespace orv {

int TWheelNotches::Add(int Delta, uint64_t Time, bool Pixels) {
  if (Delta == 0) return 0;
  const int64_t parts = int64_t(Delta) * (Pixels ? WHEEL_DELTA : PixelsPerNotch);
  const bool turned = (FRemainder < 0) != (parts < 0);
  // A clock that went back counts as a pause.
  const bool paused = Time < FLastTime || Time - FLastTime > PauseMs;
  if (FRemainder != 0 && (turned || paused)) FRemainder = 0;
  FLastTime = Time;
  FRemainder += parts;
  // A notch is 120 * 48 = 5760 parts: 30 pixels leave 3600, and 20 more soon after make 6000,
  // returning 120 and keeping 240.
  const int64_t notch = int64_t(WHEEL_DELTA) * PixelsPerNotch;
  const int64_t whole = FRemainder / notch;
  FRemainder -= whole * notch;
  return int(whole * WHEEL_DELTA);
}

}  // namespace orv
