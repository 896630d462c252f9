#pragma once
// Fixed-size records carved from large blocks and reused through a free list: one heap
// allocation per block instead of one per record, and no heap header or rounding on each. A
// compile of a large unit makes millions of small records of a few kinds, and the heap slows
// down badly under that many small blocks. All blocks but one go back to the heap when the last
// record is freed, so that small compiles coming and going do not churn it.

#include <algorithm>
#include <cstddef>
#include <functional>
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

  size_t BlockCount() const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FBlocks.size();
  }

  // Gives back the blocks whose records are all free, but the last one, which hands out its
  // slots in order. A large parse leaves a pool of free records behind while a few stay in use.
  void Trim() {
    std::lock_guard<std::mutex> lock(FMutex);
    if (FBlocks.size() < 2) return;
    const size_t full = FBlocks.size() - 1;
    std::vector<std::pair<const TSlot*, size_t>> starts(full);  // block start, its index
    for (size_t i = 0; i < full; ++i) starts[i] = {FBlocks[i].get(), i};
    std::sort(starts.begin(), starts.end(), [](const auto& A, const auto& B) {
      return std::less<const TSlot*>()(A.first, B.first);
    });
    // The block of a free slot, full when it is the last block's.
    auto blockOf = [&](const TFreeSlot* ASlot) {
      const auto* slot = reinterpret_cast<const TSlot*>(ASlot);
      auto it = std::upper_bound(starts.begin(), starts.end(), slot,
                                 [](const TSlot* A, const auto& B) {
                                   return std::less<const TSlot*>()(A, B.first);
                                 });
      if (it == starts.begin()) return full;
      --it;
      return std::less<const TSlot*>()(slot, it->first + RecordsPerBlock) ? it->second : full;
    };
    std::vector<size_t> freeSlots(full + 1, 0);
    for (TFreeSlot* slot = FFree; slot; slot = slot->Next) ++freeSlots[blockOf(slot)];
    std::vector<bool> drop(full + 1, false);
    bool any = false;
    for (size_t i = 0; i < full; ++i) {
      drop[i] = freeSlots[i] == RecordsPerBlock;
      any = any || drop[i];
    }
    if (!any) return;
    TFreeSlot** link = &FFree;
    for (TFreeSlot* slot = FFree; slot; slot = slot->Next) {
      if (drop[blockOf(slot)]) continue;
      *link = slot;
      link = &slot->Next;
    }
    *link = nullptr;
    size_t kept = 0;
    for (size_t i = 0; i < FBlocks.size(); ++i)
      if (!drop[i]) FBlocks[kept++] = std::move(FBlocks[i]);
    FBlocks.resize(kept);
  }

private:
  struct TFreeSlot {
    TFreeSlot* Next;
  };
  struct alignas(alignof(T)) TSlot {
    unsigned char Bytes[sizeof(T)];
  };
  static_assert(sizeof(TSlot) >= sizeof(TFreeSlot));
  mutable std::mutex FMutex;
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

template <class T, size_t RecordsPerBlock>
void TrimRecordPool() {
  SharedRecordPool<T, RecordsPerBlock>().Trim();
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
