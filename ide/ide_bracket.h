#pragma once
// The IDE's re-entrancy guard: a counter raised around a piece of work.

namespace orv {

// Runs AWork with ACounter raised, lowering it again however AWork ends.
template <class F>
void Bracket(int& ACounter, F&& AWork) {
  ++ACounter;
  struct TEnd {
    int& Counter;
    ~TEnd() { --Counter; }
  } end{ACounter};
  AWork();
}

}  // namespace orv
