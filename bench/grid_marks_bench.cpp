// ms per Post, Cancel and Delete on a shown multi-select data grid over an in-memory dataset of
// 100,000 records, every tenth of them marked: each change checks the marks against the
// records that are left. Runs offscreen unless a platform is chosen.

#include "platform/data/adodataset.h"
#include "platform/data/datasource.h"
#include "platform/data/fielddefs.h"
#include "platform/dbctrls/dbgrids.h"
#include "platform/gui/forms.h"

#include <QTest>
#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace orv;

namespace {

constexpr int Records = 100000;
constexpr int MarkEvery = 10;

struct TMarkedGrid {
  TForm Form{nullptr, 0};
  TADODataSet* Data = new TADODataSet(&Form);
  TDataSource* Source = new TDataSource(&Form);
  TDBGrid* Grid = new TDBGrid(&Form);

  TMarkedGrid() {
    Data->FieldDefs()->Add("id", ftInteger);
    Data->FieldDefs()->Add("name", ftWideString, 20);
    Data->CreateDataSet();
    Data->DisableControls();
    for (int i = 0; i < Records; ++i) {
      Data->Append();
      Data->FieldByName("id")->SetAsInteger(i);
      Data->FieldByName("name")->SetAsString(QStringLiteral("part %1").arg(i));
      Data->Post();
    }
    Data->EnableControls();
    Data->First();
    Source->SetDataSet(Data);
    Form.SetBounds(0, 0, 500, 400);
    Grid->SetParent(&Form);
    Grid->SetAlign(alClient);
    Grid->SetDBOptions(Grid->DBOptions() + TDBGridOptions{dgMultiSelect});
    Grid->SetDataSource(Source);
    for (int recNo = 1; recNo <= Records; recNo += MarkEvery) Grid->SelectedRows()->Select(recNo);
    Form.Show();
    if (!QTest::qWaitForWindowExposed(Form.Widget())) std::abort();
    Data->SetRecNo(Records / 2);
  }
};

TMarkedGrid& Shown() {
  static TMarkedGrid grid;
  return grid;
}

void BM_PostWithMarks(benchmark::State& state) {
  TMarkedGrid& grid = Shown();
  int n = 0;
  for (auto _ : state) {
    grid.Data->Edit();
    grid.Data->FieldByName("name")->SetAsString(QStringLiteral("changed %1").arg(++n));
    grid.Data->Post();
  }
  if (grid.Grid->SelectedRows()->Count() != Records / MarkEvery) state.SkipWithError("marks lost");
}

void BM_CancelWithMarks(benchmark::State& state) {
  TMarkedGrid& grid = Shown();
  for (auto _ : state) {
    grid.Data->Edit();
    grid.Data->FieldByName("name")->SetAsString(QStringLiteral("dropped"));
    grid.Data->Cancel();
  }
}

// Deletes the second record, time after time (a marked one now and then).
void BM_DeleteWithMarks(benchmark::State& state) {
  TMarkedGrid& grid = Shown();
  for (auto _ : state) {
    grid.Data->SetRecNo(2);
    grid.Data->Delete();
  }
}

}  // namespace

BENCHMARK(BM_PostWithMarks)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_CancelWithMarks)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DeleteWithMarks)->Unit(benchmark::kMillisecond)->Iterations(20);
