#pragma once
// Things that scripts name by number (registry keys, timer queues, loaded libraries): a table of
// small integers, never addresses, so a forged or stale number finds nothing instead of memory.

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

namespace orv {

template <class T>
class THandleTable {
public:
  // Handles count up from AFirst; each kind of thing starts its own range, so a handle of one
  // kind is not mistaken for one of another while both are young.
  explicit THandleTable(int32_t AFirst) : FNext(AFirst) {}

  int32_t Add(T AItem) {
    const int32_t handle = FNext++;
    FItems.emplace(handle, std::move(AItem));
    return handle;
  }
  // The item of a handle; nullptr for a number that names none.
  T* Find(int32_t AHandle) {
    const auto it = FItems.find(AHandle);
    return it == FItems.end() ? nullptr : &it->second;
  }
  bool Remove(int32_t AHandle) { return FItems.erase(AHandle) != 0; }
  size_t Count() const { return FItems.size(); }
  auto begin() { return FItems.begin(); }
  auto end() { return FItems.end(); }

private:
  std::map<int32_t, T> FItems;
  int32_t FNext;
};

}  // namespace orv
