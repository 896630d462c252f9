#pragma once
// Fixed-size records carved from large blocks and reused through a free list: one heap
// allocation per block instead of one per record, and no heap header or rounding on each. A
// compile of a large unit makes millions of small records of a few kinds, and the heap slows
// down badly under that many small blocks. All blocks but one go back to the heap when the last
// record is freed, so that small compiles coming and going do not churn it.

#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace orv {

template <class T, size_t RecordsPerBlock>
class TRecordPool {
public:
  void* Allocate() {
    std::lock_guard<std::mutex> lock(FMutex);
    ++FLive;
    if (FFree) {
      TFreeSlot* slot = FFree;
      FFree = slot->Next;
      return slot;
    }
    if (FBlocks.empty() || FUsedInLastBlock == RecordsPerBlock) {
      FBlocks.push_back(std::make_unique_for_overwrite<TSlot[]>(RecordsPerBlock));
      FUsedInLastBlock = 0;
    }
    return &FBlocks.back()[FUsedInLastBlock++];
  }

  void Release(void* APointer) {
    std::lock_guard<std::mutex> lock(FMutex);
    auto* slot = static_cast<TFreeSlot*>(APointer);
    slot->Next = FFree;
    FFree = slot;
    if (--FLive == 0) {
      FFree = nullptr;
      FBlocks.resize(1);
      FUsedInLastBlock = 0;
    }
  }

private:
  struct TFreeSlot {
    TFreeSlot* Next;
  };
  struct alignas(alignof(T)) TSlot {
    unsigned char Bytes[sizeof(T)];
  };
  static_assert(sizeof(TSlot) >= sizeof(TFreeSlot));
  std::mutex FMutex;
  std::vector<std::unique_ptr<TSlot[]>> FBlocks;
  size_t FUsedInLastBlock = 0;
  TFreeSlot* FFree = nullptr;
  size_t FLive = 0;
};

// The pool of T's records, for T's operator new and delete. Never destroyed: records may be
// freed by other static objects' destructors at exit.
template <class T, size_t RecordsPerBlock>
TRecordPool<T, RecordsPerBlock>& SharedRecordPool() {
  static auto* pool = new TRecordPool<T, RecordsPerBlock>;
  return *pool;
}

// Records of T come from its pool; a derived class of another size goes to the heap.
template <class T, size_t RecordsPerBlock>
void* PooledNew(size_t ASize) {
  return ASize == sizeof(T) ? SharedRecordPool<T, RecordsPerBlock>().Allocate()
                            : ::operator new(ASize);
}

template <class T, size_t RecordsPerBlock>
void PooledDelete(void* APointer, size_t ASize) {
  if (!APointer) return;
  if (ASize == sizeof(T))
    SharedRecordPool<T, RecordsPerBlock>().Release(APointer);
  else
    ::operator delete(APointer);
}

}  // namespace orv
