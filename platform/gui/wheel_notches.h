#pragma once
// Touchpads and high-resolution wheels report a turn in small steps, each a fraction of the
// notch (WHEEL_DELTA, 120) that the platform's wheel messages count in; some report pixels
// instead. Controls scroll by whole notches, so the widget set adds each window's steps up and
// hands on a message only when they make one or more whole notches, keeping the rest for the
// next step. A turn the other way, or a pause, starts afresh: a remainder left from an earlier
// gesture never adds to a new one.

#include <cstdint>

namespace orv {

inline constexpr int WHEEL_DELTA = 120;

// One axis of one window's wheel.
class TWheelNotches {
public:
  // How far a touchpad's fingers move for one notch (three rows of text).
  static constexpr int PixelsPerNotch = 48;
  // Milliseconds without a step after which a remainder is dropped.
  static constexpr uint64_t PauseMs = 500;

  // The whole notches, in WHEEL_DELTA units (a multiple of it, signed), that the steps so far
  // make with this one added. Delta is in the platform's units (eighths of a degree, 120 a
  // notch) or, with Pixels, in pixels; Time is the step's time stamp in milliseconds.
  int Add(int Delta, uint64_t Time, bool Pixels = false);
  // A new gesture begins: the remainder goes.
  void Reset() { FRemainder = 0; }
  // What waits for the next step, in WHEEL_DELTA units (rounded toward zero).
  int Remainder() const { return int(FRemainder / PixelsPerNotch); }

private:
  // In WHEEL_DELTA * PixelsPerNotch parts of a notch, so that pixels and degrees add exactly.
  int64_t FRemainder = 0;
  uint64_t FLastTime = 0;
};

}  // namespace orv
