// A list read from a 200,000-line text holds its lines packed. A search must cost what it costs
// on lines held as strings: Find a few comparisons, IndexOf and Text one pass without a string
// made for each line.
#include "platform/classes/strings.h"

#include <benchmark/benchmark.h>

using namespace orv;

namespace {

constexpr int LineCount = 200000;

// Lines in ascending order, so that a binary search finds them.
QString SortedText() {
  QString text;
  for (int i = 0; i < LineCount; ++i)
    text += QStringLiteral("G01 X%1 Y20.5 F300\r\n").arg(i, 7, 10, QLatin1Char('0'));
  return text;
}

void BM_FindInPackedLines(benchmark::State& AState) {
  TStringList list;
  list.SetText(SortedText());
  list.SetCaseSensitive(true);
  const QString last = list.Strings(LineCount - 1);
  int index = -1;
  for (auto _ : AState) {
    benchmark::DoNotOptimize(list.Find(last, index));
    benchmark::DoNotOptimize(index);
  }
}
BENCHMARK(BM_FindInPackedLines)->Unit(benchmark::kMicrosecond);

void BM_IndexOfInPackedLines(benchmark::State& AState) {
  TStringList list;
  list.SetText(SortedText());
  const QString missing = QStringLiteral("M30");
  for (auto _ : AState) benchmark::DoNotOptimize(list.IndexOf(missing));
}
BENCHMARK(BM_IndexOfInPackedLines)->Unit(benchmark::kMillisecond);

void BM_TextOfPackedLines(benchmark::State& AState) {
  TStringList list;
  list.SetText(SortedText());
  for (auto _ : AState) benchmark::DoNotOptimize(list.Text());
}
BENCHMARK(BM_TextOfPackedLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
