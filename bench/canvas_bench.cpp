// The canvas drawing on a 1000 x 800 bitmap: a screen of 50 NC lines of text as the editor paints
// it (background and text per line), measuring text, filled rectangles, lines and pixel reads.
// Usage: canvas_bench [benchmark options]

#include "platform/gui/images.h"

#include <benchmark/benchmark.h>

using namespace orv;

namespace {

const String Line = QStringLiteral("N1250 G01 X125.375 Y-42.5 Z-3.25 F1200 S8000 M03 (ROUGH PASS 3)");

struct TSurface {
  // Bitmap must stay declared before Canvas: members are initialised in that order, and Canvas is
  // taken from Bitmap.
  TBitmap Bitmap{1000, 800};
  TCanvas* Canvas = Bitmap.Canvas();
  TSurface() {
    Canvas->Font()->SetName(QStringLiteral("Courier New"));
    Canvas->Font()->SetSize(10);
  }
};

void TextScreen(benchmark::State& state) {
  TSurface s;
  // Measured once before the loop, so the timing covers just the brush changes and the drawing.
  const int height = s.Canvas->TextHeight(Line);
  for (auto _ : state) {
    for (int row = 0; row < 50; ++row) {
      s.Canvas->Brush()->SetColor(row % 2 ? clWhite : clInfoBk);
      s.Canvas->TextOut(40, row * height, Line);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(TextScreen)->Unit(benchmark::kMicrosecond);

void TextWidth(benchmark::State& state) {
  TSurface s;
  int total = 0;
  for (auto _ : state) total += s.Canvas->TextWidth(Line);
  // Using the sum keeps the compiler from dropping the measuring calls as unused.
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TextWidth);

void FillRects(benchmark::State& state) {
  TSurface s;
  int i = 0;
  for (auto _ : state) {
    s.Canvas->Brush()->SetColor(TColor(i * 997 & 0xFFFFFF));
    // The remainders keep the rectangle inside the bitmap: at most 899 + 100 = 999 across and 699
    // + 16 = 715 down.
    s.Canvas->FillRect(Bounds(i % 900, i % 700, 100, 16));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FillRects);

void Lines(benchmark::State& state) {
  TSurface s;
  int i = 0;
  for (auto _ : state) {
    s.Canvas->MoveTo(0, i % 800);
    // The two ends move at different speeds, which varies the slope: i = 200 draws from (0, 200)
    // to (999, 600).
    s.Canvas->LineTo(999, (i * 7) % 800);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Lines);

void PixelReads(benchmark::State& state) {
  TSurface s;
  int i = 0;
  int64_t sum = 0;
  for (auto _ : state) {
    // Reads go along a row and then down: i = 1000 gives (0, 1), and i = 800000 is back at (0, 0).
    sum += s.Canvas->Pixels(i % 1000, (i / 1000) % 800);
    ++i;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PixelReads);

}  // namespace
