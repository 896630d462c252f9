// The file list scripts walk, over a temporary folder of 20,000 NC files and 200 folders named
// with numbers in mixed case: showing the folder (read, ordered folders first and naturally),
// changing the filter, and stepping through every file with the list operations.

#include "ncops/nc_folder_list.h"
#include "ncops/nc_operations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

using namespace orv;

namespace {

constexpr int Files = 20000;
constexpr int Folders = 200;

const QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  static const bool filled = [] {
    QDir dir(folder.path());
    for (int i = 0; i < Folders; ++i) dir.mkdir(QStringLiteral("Sub%1").arg((i * 37) % Folders));
    for (int i = 0; i < Files; ++i) {
      const int n = (i * 7919) % Files;
      QFile file(dir.filePath(QStringLiteral("%1part%2.%3")
                                  .arg(n % 2 ? "P" : "p")
                                  .arg(n)
                                  .arg(n % 3 ? "nc" : "TAP")));
      if (!file.open(QIODevice::WriteOnly)) std::abort();
    }
    return true;
  }();
  (void)filled;
  return folder;
}

void BM_ShowFolder(benchmark::State& State) {
  const String path = Folder().path();
  for (auto _ : State) {
    TNCFolderList list;
    if (!list.SetFolder(path)) std::abort();
    benchmark::DoNotOptimize(list.Count());
  }
  State.SetItemsProcessed(State.iterations() * (Files + Folders));
}
BENCHMARK(BM_ShowFolder)->Unit(benchmark::kMillisecond);

void BM_ChangeFilter(benchmark::State& State) {
  TNCFolderList list;
  list.SetFolder(Folder().path());
  bool tap = false;
  for (auto _ : State) {
    list.SetFilter((tap = !tap) ? QStringLiteral("*.tap") : QStringLiteral("*.nc;*.tap"));
    benchmark::DoNotOptimize(list.Count());
  }
}
BENCHMARK(BM_ChangeFilter)->Unit(benchmark::kMillisecond);

// A script's walk: FirstListFile, then FileNameFromList and NextListFile until IsLastListFile,
// through the operations a script calls (without the script engine around them).
class TListHost : public TNCOpsHost {
public:
  TScrMemoCore* NCView() override { return nullptr; }
  TStrings* ResultList() override { return nullptr; }
  TStrings* PrintList() override { return nullptr; }
  void DisplayStatus(const String&) override {}
  void DisplayFileName(const String&) override {}
  String UserFilesFolder() const override { return {}; }
  bool AskAbort(const String&) override { return false; }
  void DebugReset() override {}
  void FinishedSending() override {}
  TNCFileList* FileList() override { return &List; }
  TNCFolderList List;
};

void BM_WalkEveryFile(benchmark::State& State) {
  TListHost host;
  SetOpsMainForm(&host);
  host.List.SetFolder(Folder().path());
  for (auto _ : State) {
    int walked = 0;
    FirstListFile();
    for (;;) {
      benchmark::DoNotOptimize(FileNameFromList());
      ++walked;
      if (IsLastListFile()) break;
      NextListFile();
    }
    if (walked != Files) std::abort();
  }
  SetOpsMainForm(nullptr);
  State.SetItemsProcessed(State.iterations() * Files);
}
BENCHMARK(BM_WalkEveryFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
