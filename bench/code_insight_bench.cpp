// Code insight on a 20,000-line Pascal unit, the caret at the end of its main block. "Typing"
// requests come one after another on the caret's line with the editor's context, which keeps
// the last compile of the text above the caret; a "new line" request finds a line above the
// caret changed and compiles the text again. Reported as milliseconds per request.

#include "bench/generated_pascal.h"
#include "languages/pascal/pascal_script.h"
#include "platform/classes/strings.h"
#include "source/core/code_insight.h"
#include "source/core/scripter.h"

#include <benchmark/benchmark.h>

using namespace orv;

namespace {

constexpr int UnitLines = 20000;

struct TInsightRig {
  TatScripter Scripter{nullptr};
  TatScript* Unit = new TatPascalScript(Scripter.Scripts());
  TCodeInsightContext Context;
  String Text;
  int Pos = 0;

  // The unit's text with AEdit as its last statement; the caret after AEdit.
  explicit TInsightRig(const String& AEdit) {
    const String marker = QStringLiteral("@@caret@@");
    Text = GeneratePascalUnit(UnitLines, {QStringLiteral("  ") + AEdit + marker});
    Pos = int(Text.indexOf(marker)) + 1;
    Text.remove(marker);
    Unit->SourceCode()->SetText(Text);
  }
};

void BM_CompletionWhileTyping(benchmark::State& AState) {
  TInsightRig rig(QStringLiteral("n := Wor"));
  int selected = 0;
  {
    TScripterCodeInsight first(rig.Unit, rig.Text);
    first.SetContext(&rig.Context);
    first.CreateCodeCompletionList(rig.Pos, selected);
  }
  size_t lines = 0;
  for (auto _ : AState) {
    TScripterCodeInsight insight(rig.Unit, rig.Text);
    insight.SetContext(&rig.Context);
    lines = insight.CreateCodeCompletionList(rig.Pos, selected).size();
  }
  if (lines < 1000) AState.SkipWithError("the list misses the unit's routines");
  AState.counters["lines"] = double(lines);
}
BENCHMARK(BM_CompletionWhileTyping)->Unit(benchmark::kMillisecond);

void BM_CompletionAfterANewLine(benchmark::State& AState) {
  TInsightRig rig(QStringLiteral("n := Wor"));
  int selected = 0;
  size_t lines = 0;
  for (auto _ : AState) {
    rig.Context.ClearSymbols();
    TScripterCodeInsight insight(rig.Unit, rig.Text);
    insight.SetContext(&rig.Context);
    lines = insight.CreateCodeCompletionList(rig.Pos, selected).size();
  }
  if (lines < 1000) AState.SkipWithError("the list misses the unit's routines");
}
BENCHMARK(BM_CompletionAfterANewLine)->Unit(benchmark::kMillisecond);

// A hint request in a call; with AKeepContext the context's last compile serves it.
void HintRequests(benchmark::State& AState, bool AKeepContext) {
  TInsightRig rig(QStringLiteral("total := Work7(1, "));
  String hint;
  for (auto _ : AState) {
    if (!AKeepContext) rig.Context.ClearSymbols();
    TScripterCodeInsight insight(rig.Unit, rig.Text);
    insight.SetContext(&rig.Context);
    String token;
    int index = 0;
    if (insight.GetParameterHintInfo(rig.Pos, token, index))
      hint = insight.GetParameterHint(token, rig.Pos);
  }
  if (hint != QStringLiteral("a: Integer; b: Integer; var c: Integer"))
    AState.SkipWithError("wrong hint");
}

void BM_HintWhileTyping(benchmark::State& AState) { HintRequests(AState, true); }
BENCHMARK(BM_HintWhileTyping)->Unit(benchmark::kMillisecond);

void BM_HintAfterANewLine(benchmark::State& AState) { HintRequests(AState, false); }
BENCHMARK(BM_HintAfterANewLine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
