#pragma once
// The tokenizer state at the start of each line, computed on demand: a request scans forward
// from the nearest earlier line whose state is cached, and caches the state of every 20th line
// it passes and of the line asked for. An edit invalidates the states from the line after it
// on, so the cost of the next request is bounded by the distance to the last valid entry.

#include "source/memo/memo_tokenizer.h"

#include <memory>
#include <vector>

namespace orv {

class TScrMemoStrings;

class TScrMemoStyleCache {
public:
  // Every CacheStep-th line passed by a scan keeps its state.
  static constexpr int CacheStep = 20;

  TScrMemoStyleCache() = default;
  // The styler and options the states are computed with; a change empties the cache.
  void SetTokenizer(const TScrCustomMemoStyler* Styler, const TTokenizerOptions& Options = {});
  const TScrCustomMemoStyler* Styler() const { return FStyler; }
  // Whether the states were computed with Styler as it is now.
  bool IsCurrent(const TScrCustomMemoStyler* Styler) const;

  // The state at the start of Line of Lines (the initial state for line 0, an empty list or
  // without a styler).
  TStyle GetLineStartStyle(const TScrMemoStrings& Lines, int Line);
  bool GetCachedStyle(int Line, TStyle& Style) const;
  void SetCachedStyle(int Line, const TStyle& Style);
  // Line changed (or lines were inserted or deleted there): states after it are dropped.
  void Invalidate(int FromLine);
  void Clear() { FEntries.clear(); }
  // Drops the states of the lines FromLine..ToLine.
  void InvalidateRange(int FromLine, int ToLine);
  int CachedCount() const { return int(FEntries.size()); }
  // Lines scanned by the last request (what the cache saved shows here).
  int LastScanLength() const { return FLastScan; }

private:
  struct TEntry {
    int Line;
    TStyle Style;
  };
  std::vector<TEntry> FEntries;  // ascending lines
  const TScrCustomMemoStyler* FStyler = nullptr;
  unsigned FStylerStamp = 0;
  std::unique_ptr<TScrMemoTokenizer> FTokenizer;
  std::vector<TLineRun> FRuns;
  int FLastScan = 0;
};

}  // namespace orv
