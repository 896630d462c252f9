/*
 * Keeps recent mouse positions in one process-wide ring buffer, where a new move overwrites the
 * oldest once it is full. Reading copies them out newest first and leaves the ring unchanged.
 */
#include "platform/gui/mouse_moves.h"

#include <array>
#include <chrono>

namespace orv {

namespace {
// Moves arrive on the GUI thread only.
struct TMoveRing {
  std::array<TMouseMove, MouseMoveHistorySize> Moves{};
  int Count = 0;
  int Next = 0;
};

TMoveRing& Ring() {
  static TMoveRing ring;
  return ring;
}
}  // namespace

void RecordMouseMove(TPoint ScreenPos) {
  TMoveRing& ring = Ring();
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  const uint32_t tick =
      uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  ring.Moves[size_t(ring.Next)] = {ScreenPos, tick};
  ring.Next = (ring.Next + 1) % MouseMoveHistorySize;
  if (ring.Count < MouseMoveHistorySize) ++ring.Count;
}

std::vector<TMouseMove> MouseMoveHistory() {
  const TMoveRing& ring = Ring();
  std::vector<TMouseMove> moves;
  moves.reserve(size_t(ring.Count));
  for (int i = 1; i <= ring.Count; ++i) {
    // Next is the slot to be written next, so the newest move is one behind it. With Next 0 and i
    // 1 this gives slot 63; adding the size first keeps the remainder from going negative.
    const int at = (ring.Next - i + MouseMoveHistorySize) % MouseMoveHistorySize;
    moves.push_back(ring.Moves[size_t(at)]);
  }
  return moves;
}

}  // namespace orv
