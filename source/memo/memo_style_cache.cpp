/*
 * Remembers the tokenizer state at the start of some lines, so that a query tokenizes only from
 * the nearest remembered line at or above the one asked for. The entries stay sorted with one per
 * line, which the binary searches rely on. A query trusts what it finds, so changed text must be
 * invalidated first.
 */
#include "source/memo/memo_style_cache.h"

#include "source/memo/memo_strings.h"

#include <algorithm>

namespace orv {

void TScrMemoStyleCache::SetTokenizer(const TScrCustomMemoStyler* Styler,
                                      const TTokenizerOptions& Options) {
  FStyler = Styler;
  FStylerStamp = Styler ? Styler->ChangeStamp() : 0;
  FTokenizer = Styler ? std::make_unique<TScrMemoTokenizer>(Styler, Options) : nullptr;
  FEntries.clear();
}

bool TScrMemoStyleCache::GetCachedStyle(int Line, TStyle& Style) const {
  auto it = std::lower_bound(FEntries.begin(), FEntries.end(), Line,
                             [](const TEntry& e, int l) { return e.Line < l; });
  if (it == FEntries.end() || it->Line != Line) return false;
  Style = it->Style;
  return true;
}

void TScrMemoStyleCache::SetCachedStyle(int Line, const TStyle& Style) {
  auto it = std::lower_bound(FEntries.begin(), FEntries.end(), Line,
                             [](const TEntry& e, int l) { return e.Line < l; });
  if (it != FEntries.end() && it->Line == Line) it->Style = Style;
  else FEntries.insert(it, {Line, Style});
}

// FromLine's own entry stays, since its start state depends only on the lines above: with entries
// 10, 20 and 30, Invalidate(20) drops only 30.
void TScrMemoStyleCache::Invalidate(int FromLine) {
  auto it = std::upper_bound(FEntries.begin(), FEntries.end(), FromLine,
                             [](int l, const TEntry& e) { return l < e.Line; });
  FEntries.erase(it, FEntries.end());
}

void TScrMemoStyleCache::InvalidateRange(int FromLine, int ToLine) {
  std::erase_if(FEntries, [&](const TEntry& e) { return e.Line >= FromLine && e.Line <= ToLine; });
}

TStyle TScrMemoStyleCache::GetLineStartStyle(const TScrMemoStrings& Lines, int Line) {
  FLastScan = 0;
  TStyle style = InitialStyle();
  if (!FTokenizer || Lines.Count() == 0 || Line <= 0) return style;
  // Line == Count is allowed and gives the state after the last line.
  Line = std::min(Line, Lines.Count());
  // The nearest cached line at or before Line.
  auto it = std::upper_bound(FEntries.begin(), FEntries.end(), Line,
                             [](int l, const TEntry& e) { return l < e.Line; });
  int from = 0;
  if (it != FEntries.begin()) {
    --it;
    from = it->Line;
    style = it->Style;
  }
  for (int i = from; i < Line; ++i) {
    if (i % CacheStep == 0 && i != from) SetCachedStyle(i, style);
    FTokenizer->TokenizeLine(Lines.Strings(i), style, FRuns);
    ++FLastScan;
  }
  style.isnumber = style.iskeyWord = style.isdelimiter = style.isURL = style.isHighlight = false;
  SetCachedStyle(Line, style);
  return style;
}

}  // namespace orv

namespace orv {

// The stamp catches a styler changed in place, which comparing pointers alone would miss.
bool TScrMemoStyleCache::IsCurrent(const TScrCustomMemoStyler* Styler) const {
  return FStyler == Styler && (!Styler || FStylerStamp == Styler->ChangeStamp());
}

}  // namespace orv
