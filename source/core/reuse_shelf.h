#pragma once
// A few blocks of one kind that their last users gave back, kept for the next ones instead of
// going back to the system: a block taken from the shelf costs no system call and no page fault.
// Safe to use from several threads.

#include <mutex>

namespace orv {

template <int Capacity>
class TReuseShelf {
public:
  // A block given back earlier, or null when the shelf is empty.
  void* Take() {
    std::lock_guard<std::mutex> lock(FLock);
    return FCount ? FBlocks[--FCount] : nullptr;
  }
  // False when the shelf is full: the caller frees ABlock itself.
  bool Put(void* ABlock) {
    std::lock_guard<std::mutex> lock(FLock);
    if (FCount == Capacity) return false;
    FBlocks[FCount++] = ABlock;
    return true;
  }

private:
  std::mutex FLock;
  void* FBlocks[Capacity] = {};
  int FCount = 0;
};

}  // namespace orv
