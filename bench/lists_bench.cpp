// A shown list box of 100,000 NC blocks: filling it in one update, sorting it, choosing items
// one after another (each brought into view), scrolling it page by page with painting, and a
// virtual list box of a million items shown and scrolled. Runs offscreen unless a platform is
// chosen.

#include "platform/gui/forms.h"
#include "platform/gui/stdctrls_lists.h"

#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdlib>

using namespace orv;

namespace {

constexpr int Items = 100000;

struct TShownList {
  TForm Form{nullptr, 0};
  TListBox* Box;
  TShownList() : Box(new TListBox(&Form)) {
    Form.SetBounds(0, 0, 300, 400);
    Box->SetParent(&Form);
    Box->SetAlign(alClient);
    Form.Show();
    if (!QTest::qWaitForWindowExposed(Form.Widget())) std::abort();
  }
  void Fill() {
    Box->Items()->BeginUpdate();
    for (int i = 0; i < Items; ++i)
      Box->Items()->Add(QStringLiteral("N%1 G01 X%2 Y%3").arg((i * 7919) % Items).arg(i).arg(-i));
    Box->Items()->EndUpdate();
  }
};

void BM_FillListBox100k(benchmark::State& State) {
  for (auto _ : State) {
    TShownList list;
    list.Fill();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(list.Box->Count());
  }
}
BENCHMARK(BM_FillListBox100k)->Unit(benchmark::kMillisecond);

void BM_SortListBox100k(benchmark::State& State) {
  for (auto _ : State) {
    State.PauseTiming();
    TShownList list;
    list.Fill();
    State.ResumeTiming();
    list.Box->SetSorted(true);
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_SortListBox100k)->Unit(benchmark::kMillisecond);

void BM_ChooseItemsInListBox100k(benchmark::State& State) {
  TShownList list;
  list.Fill();
  int i = 0;
  for (auto _ : State) {
    list.Box->SetItemIndex(i);
    i = (i + 997) % Items;
  }
}
BENCHMARK(BM_ChooseItemsInListBox100k)->Unit(benchmark::kMicrosecond);

void BM_ScrollAndPaintListBox100k(benchmark::State& State) {
  TShownList list;
  list.Fill();
  int top = 0;
  for (auto _ : State) {
    list.Box->SetTopIndex(top);
    list.Box->Widget()->repaint();
    top = (top + 25) % (Items - 30);
  }
}
BENCHMARK(BM_ScrollAndPaintListBox100k)->Unit(benchmark::kMicrosecond);

struct TVirtualText : TObject {
  void Data(TWinControl*, int Index, String& Data) { Data = QStringLiteral("N%1").arg(Index); }
};

void BM_ScrollVirtualListBox1M(benchmark::State& State) {
  TShownList list;
  TVirtualText text;
  list.Box->SetStyle(lbVirtual);
  list.Box->OnData = Bind<&TVirtualText::Data>(&text);
  list.Box->SetCount(1000000);
  int top = 0;
  for (auto _ : State) {
    list.Box->SetTopIndex(top);
    list.Box->Widget()->repaint();
    top = (top + 25013) % 999000;
  }
}
BENCHMARK(BM_ScrollVirtualListBox1M)->Unit(benchmark::kMicrosecond);

}  // namespace
