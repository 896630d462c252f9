#pragma once
// Memory for large buffers that are filled as soon as they are made: a loaded file's bytes, the
// records of a million lines, the text a filter run collects. They are backed by huge pages
// where the system gives them on request, so that filling them takes a few page faults rather
// than one per 4 KiB page; on a virtual machine each fault costs more than the copying.

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace orv {

// Blocks from this size on are worth the advice.
inline constexpr size_t BulkThreshold = size_t(4) << 20;

// Asks for huge pages for the whole huge pages inside [Data, Data + Size). Ranges below
// BulkThreshold and systems without huge pages are left alone; nothing fails.
void AdviseHugePages(void* Data, size_t Size);

// For a process that builds its large structures once and then ends (the command-line runners):
// the heap grows in one large step backed by huge pages and is never given back, and blocks up
// to the largest size the allocator allows come from it. A million loaded lines, the result
// list and the script's values then fill a few huge pages instead of thousands of fresh small
// ones, each of which costs a page fault. Only address space is taken; a process under an
// address-space or data-size limit is left alone, as a step that large would fail there.
void UseHugePageHeap();

// For a process that builds a large structure once, frees the scaffolding and goes on (a
// runner compiling a large unit, then linking and running it): blocks from BulkThreshold on are
// mapped on their own and a free top of the heap from that size on goes back to the system,
// fixed, where the allocator would raise both after large blocks were freed and keep the
// scaffolding's pages.
void ReturnFreedBulkMemory();

// The standard allocator, advising huge pages for large blocks. Elements a resize adds are
// default-initialised, so a buffer of bytes grows without being zeroed first.
template <class T>
struct TBulkAllocator {
  using value_type = T;
  TBulkAllocator() = default;
  template <class U>
  TBulkAllocator(const TBulkAllocator<U>&) noexcept {}

  T* allocate(size_t N) {
    T* p = std::allocator<T>().allocate(N);
    if (N * sizeof(T) >= BulkThreshold) AdviseHugePages(p, N * sizeof(T));
    return p;
  }
  void deallocate(T* P, size_t N) noexcept { std::allocator<T>().deallocate(P, N); }

  template <class U>
  void construct(U* P) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(P)) U;
  }
  template <class U, class... A>
  void construct(U* P, A&&... Args) {
    ::new (static_cast<void*>(P)) U(std::forward<A>(Args)...);
  }

  template <class U>
  bool operator==(const TBulkAllocator<U>&) const noexcept {
    return true;
  }
};

template <class T>
using TBulkVector = std::vector<T, TBulkAllocator<T>>;

}  // namespace orv
