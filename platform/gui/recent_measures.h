#pragma once
// The last few measures of something costly to measure (a text laid out, a face's cells), kept
// per thread: the same few come again and again while a window is made.

#include "platform/gui/graphics.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace orv {

// Searched in order; when full, all are forgotten, as a long run measures ever new things.
// A change of the machine's fonts forgets them too.
template <class T, std::size_t Limit>
class TRecentMeasures {
public:
  template <class Matches>
  const T* Find(Matches M) {
    ForgetOnFontsChange();
    for (const T& item : FItems)
      if (M(item)) return &item;
    return nullptr;
  }

  void Add(T Item) {
    ForgetOnFontsChange();
    if (FItems.size() >= Limit) FItems.clear();
    FItems.push_back(std::move(Item));
  }

private:
  void ForgetOnFontsChange() {
    const unsigned generation = FontsGeneration();
    if (generation == FGeneration) return;
    FItems.clear();
    FGeneration = generation;
  }

  std::vector<T> FItems;
  unsigned FGeneration = 0;
};

}  // namespace orv
