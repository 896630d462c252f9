// A shown tree view and a shown list view of 100,000 NC blocks: filling them in one update
// (the tree as 1,000 programs of 100 blocks, the list in report view with two sub-items),
// adding without an update, sorting, and scrolling page by page with painting; a virtual list
// view of a million items scrolled; the list shown in 100 groups (arranging it, and scrolling
// page by page with painting). Runs offscreen unless a platform is chosen.

#include "platform/classes/strings.h"
#include "platform/gui/comctrls_listview.h"
#include "platform/gui/comctrls_tree.h"
#include "platform/gui/forms.h"

#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdlib>

using namespace orv;

namespace {

constexpr int Items = 100000;
// Items must stay a multiple of Programs, since the tree gives each program Items / Programs nodes
// by integer division: 100000 / 1000 = 100.
constexpr int Programs = 1000;

// 7919 shares no factor with 100,000, so the N numbers are a permutation of 0 to 99,999 in
// scattered order, which leaves a sort real work: I = 1 gives N7919 and I = 13 gives N2947. The
// largest product, 99,999 * 7919 = 791,892,081, still fits in an int.
String Block(int I) { return QStringLiteral("N%1 G01 X%2 Y%3").arg((I * 7919) % Items).arg(I).arg(-I); }

// A form with one view filling it, shown before the constructor returns. Form is declared before
// View because the view is built with the form as its owner; nothing here deletes View.
template <class TView>
struct TShown {
  TForm Form{nullptr, 0};
  TView* View;
  TShown() : View(new TView(&Form)) {
    Form.SetBounds(0, 0, 400, 500);
    View->SetParent(&Form);
    View->SetAlign(alClient);
    Form.Show();
    // Showing a window only asks for it to appear. Painting figures taken before it is exposed
    // would mean nothing, so the run stops if that fails.
    if (!QTest::qWaitForWindowExposed(Form.Widget())) std::abort();
  }
};

struct TShownTree : TShown<TTreeView> {
  void Fill() {
    TTreeNodes* nodes = View->Items();
    nodes->BeginUpdate();
    for (int p = 0; p < Programs; ++p) {
      // 389 shares no factor with 1000, so each program name occurs once and out of order: p = 3
      // gives O167.
      TTreeNode* program = nodes->Add(nullptr, QStringLiteral("O%1").arg((p * 389) % Programs));
      // The program node counts as one of its 100, so it gets 99 children and the whole tree has
      // 1000 * 100 = 100,000 nodes. Block numbers start at p * 100, so p = 2, b = 5 uses block
      // 205.
      for (int b = 0; b < Items / Programs - 1; ++b)
        nodes->AddChild(program, Block(p * (Items / Programs) + b));
    }
    nodes->EndUpdate();
  }
};

struct TShownList : TShown<TListView> {
  TShownList() {
    View->SetViewStyle(vsReport);
    for (const char* caption : {"Block", "X", "Y"}) {
      TListColumn* c = View->Columns()->Add();
      c->SetCaption(QString::fromLatin1(caption));
      c->SetWidth(120);
    }
  }
  // With false, the view is told of each item, caption and sub-item outside any update, which is
  // the cost the run without an update measures.
  void Fill(bool InOneUpdate = true) {
    TListItems* items = View->Items();
    if (InOneUpdate) items->BeginUpdate();
    for (int i = 0; i < Items; ++i) {
      TListItem* item = items->Add();
      item->SetCaption(Block(i));
      item->SubItems()->Add(QString::number(i));
      item->SubItems()->Add(QString::number(-i));
    }
    if (InOneUpdate) items->EndUpdate();
  }
};

void BM_FillTreeView100k(benchmark::State& State) {
  for (auto _ : State) {
    TShownTree tree;
    tree.Fill();
    // Work the view has posted to the event queue runs here, so it counts as part of filling.
    // Building the window is timed as well.
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(tree.View->Items()->Count());
  }
}
BENCHMARK(BM_FillTreeView100k)->Unit(benchmark::kMillisecond);

void BM_SortTreeView100k(benchmark::State& State) {
  for (auto _ : State) {
    // Each pass needs a fresh tree, since one already sorted would leave nothing to reorder. The
    // clock stands still while it is built and filled.
    State.PauseTiming();
    TShownTree tree;
    tree.Fill();
    State.ResumeTiming();
    tree.View->AlphaSort(true);
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_SortTreeView100k)->Unit(benchmark::kMillisecond);

void BM_ScrollAndPaintTreeView100k(benchmark::State& State) {
  TShownTree tree;
  tree.Fill();
  // Without expanding, the rows would be just the 1000 programs; the row count is read afterwards
  // so that it includes the blocks.
  tree.View->FullExpand();
  const int rows = tree.View->RowCount();
  int top = 0;
  for (auto _ : State) {
    tree.View->SetTopRow(top);
    tree.View->Widget()->repaint();
    // Moves on by 25 rows and wraps before the end, so a full page stays below the top row. With
    // 100,000 rows the modulus is 99,970, and 99,950 is followed by 5.
    top = (top + 25) % (rows - 30);
  }
}
BENCHMARK(BM_ScrollAndPaintTreeView100k)->Unit(benchmark::kMicrosecond);

void BM_ItemByIndexTreeView100k(benchmark::State& State) {
  TShownTree tree;
  tree.Fill();
  for (auto _ : State) {
    int64_t sum = 0;
    // Times both directions: from a position to its node, and from the node back to its index. The
    // sum keeps the calls from being dropped.
    for (int i = 0; i < Items; ++i) sum += tree.View->Items()->Item(i)->Index();
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ItemByIndexTreeView100k)->Unit(benchmark::kMillisecond);

void BM_FillListView100k(benchmark::State& State) {
  for (auto _ : State) {
    TShownList list;
    list.Fill();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(list.View->Items()->Count());
  }
}
BENCHMARK(BM_FillListView100k)->Unit(benchmark::kMillisecond);

void BM_FillListView100kWithoutUpdate(benchmark::State& State) {
  for (auto _ : State) {
    TShownList list;
    list.Fill(false);
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_FillListView100kWithoutUpdate)->Unit(benchmark::kMillisecond);

void BM_SortListView100k(benchmark::State& State) {
  for (auto _ : State) {
    State.PauseTiming();
    TShownList list;
    list.Fill();
    State.ResumeTiming();
    list.View->AlphaSort();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_SortListView100k)->Unit(benchmark::kMillisecond);

void BM_ScrollAndPaintListView100k(benchmark::State& State) {
  TShownList list;
  list.Fill();
  int top = 0;
  for (auto _ : State) {
    list.View->SetTopRow(top);
    list.View->Widget()->repaint();
    top = (top + 25) % (Items - 30);
  }
}
BENCHMARK(BM_ScrollAndPaintListView100k)->Unit(benchmark::kMicrosecond);

// Fills the list first and leaves group view off, so that each benchmark decides when the
// arranging happens.
struct TGroupedList : TShownList {
  TGroupedList() {
    Fill();
    for (int g = 0; g < 100; ++g)
      View->Groups()->Add()->SetHeader(QStringLiteral("Program %1").arg(g));
    View->Items()->BeginUpdate();
    // Neighbouring items go to groups 19 apart (0, 19, 38, ...), because 7919 % 100 = 19. As 19
    // and 100 share no factor, each group number gets exactly 1000 items, none of them in one
    // contiguous run.
    for (int i = 0; i < Items; ++i) View->Items()->Item(i)->SetGroupID((i * 7919) % 100);
    View->Items()->EndUpdate();
  }
};

void BM_GroupListView100k(benchmark::State& State) {
  TGroupedList list;
  for (auto _ : State) {
    list.View->SetGroupView(true);
    // Asks for the first visible item while the clock runs, so arranging that the view may put off
    // until its rows are needed is counted.
    benchmark::DoNotOptimize(list.View->TopItem());
    State.PauseTiming();
    // Switched off outside the timing, so that the next pass has to arrange the groups again.
    list.View->SetGroupView(false);
    State.ResumeTiming();
  }
}
BENCHMARK(BM_GroupListView100k)->Unit(benchmark::kMillisecond);

void BM_ScrollAndPaintGroupedListView100k(benchmark::State& State) {
  TGroupedList list;
  list.View->SetGroupView(true);
  int top = 0;
  for (auto _ : State) {
    list.View->SetTopRow(top);  // kept within the rows
    list.View->Widget()->repaint();
    // The range covers the 100,000 items plus one row for each of the 100 groups. It leaves no
    // page at the end, so this relies on SetTopRow to limit the position.
    top = (top + 25) % (Items + 100);
  }
}
BENCHMARK(BM_ScrollAndPaintGroupedListView100k)->Unit(benchmark::kMicrosecond);

// Supplies captions on demand from the item's index, so no text is stored for the million items.
struct TVirtualItems : TObject {
  void Data(TObject*, TListItem* Item) { Item->SetCaption(QStringLiteral("N%1").arg(Item->Index())); }
};

void BM_ScrollVirtualListView1M(benchmark::State& State) {
  TShownList list;
  TVirtualItems data;
  // The list is never filled here: in owner-data mode it has only a count, and OnData provides
  // what a row shows.
  list.View->SetOwnerData(true);
  list.View->OnData = Bind<&TVirtualItems::Data>(&data);
  list.View->Items()->SetCount(1000000);
  int top = 0;
  for (auto _ : State) {
    list.View->SetTopRow(top);
    list.View->Widget()->repaint();
    // The long step brings wholly different rows into view on each pass, so captions must be asked
    // for again. The top stays below 999,000: 975,507 is followed by 1,520.
    top = (top + 25013) % 999000;
  }
}
BENCHMARK(BM_ScrollVirtualListView1M)->Unit(benchmark::kMicrosecond);

}  // namespace
