#pragma once
// The mouse's recent path: the last positions it moved to on the screen, as the platform keeps
// them for programs that want the points between two mouse messages.

#include "platform/rtl/geometry.h"

#include <cstdint>
#include <vector>

namespace orv {

struct TMouseMove {
  TPoint Pos;     // on the screen
  uint32_t Time;  // the milliseconds tick (as GetTickCount) at which the mouse got there
};

inline constexpr int MouseMoveHistorySize = 64;

// Called for every move of the mouse over the program's windows.
void RecordMouseMove(TPoint ScreenPos);
// The last MouseMoveHistorySize moves, the newest first.
std::vector<TMouseMove> MouseMoveHistory();

}  // namespace orv
