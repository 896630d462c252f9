#pragma once
// The element block of a Variant array: how its bounds and elements are laid out, for code that
// indexes arrays in place (the machine's fast paths) as well as for the Variant sources.

#include "platform/rtl/variant.h"

#include <atomic>
#include <vector>

namespace orv {

struct TVarArrayBound {
  int LowBound;
  int ElementCount;
};

// Element blocks of large arrays come in whole huge pages where the system offers them: a
// million elements fault in a few pages instead of thousands, which is most of the cost of
// creating such an array. Small blocks come from the ordinary heap.
void* AllocateElementBlock(size_t ABytes);
void FreeElementBlock(void* ABlock, size_t ABytes) noexcept;

template <class T>
struct TElementAllocator {
  using value_type = T;
  TElementAllocator() noexcept = default;
  template <class U>
  TElementAllocator(const TElementAllocator<U>&) noexcept {}
  T* allocate(size_t n) { return static_cast<T*>(AllocateElementBlock(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { FreeElementBlock(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const TElementAllocator<U>&) const noexcept { return true; }
};

// The elements of a variant array, shared by the Variants that copied it (copy on write).
// Elements are stored with the first dimension varying fastest, so changing the last
// dimension's high bound keeps every remaining element at its index.
struct TVarArrayData {
  std::atomic<int> RefCount{1};
  TVarType ElementType = varVariant;
  std::vector<TVarArrayBound> Bounds;
  std::vector<Variant, TElementAllocator<Variant>> Elements;
};

}  // namespace orv
