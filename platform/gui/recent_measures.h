#pragma once
// The last few measures of something costly to measure (a text laid out, a face's cells), kept
// per thread: the same few come again and again while a window is made.

#include <cstddef>
#include <utility>
#include <vector>

namespace orv {

// Searched in order; when full, all are forgotten, as a long run measures ever new things.
template <class T, std::size_t Limit>
class TRecentMeasures {
public:
  template <class Matches>
  const T* Find(Matches M) const {
    for (const T& item : FItems)
      if (M(item)) return &item;
    return nullptr;
  }

  void Add(T Item) {
    if (FItems.size() >= Limit) FItems.clear();
    FItems.push_back(std::move(Item));
  }

private:
  std::vector<T> FItems;
};

}  // namespace orv
