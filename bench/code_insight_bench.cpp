// Code insight on a 20,000-line Pascal unit, the caret at the end of its main block. "Typing"
// requests come one after another on the caret's line with the editor's context, which keeps
// the last compile of the text above the caret. "After a new line" requests find a line above
// the caret inserted or taken out again (in a routine's body, or a declaration), so the text is
// compiled again with the context's last compile at hand (also with the caret in a routine's
// body far down the unit); "without a last compile" requests compile it with none, as the
// first request of an editor does; "after preparation" requests come first after the editor
// prepared the text it opened. Reported as milliseconds per request.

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

  // The unit's text with AEdit as its last statement, or put in before line AAt; the caret
  // after AEdit.
  explicit TInsightRig(const String& AEdit, int AAt = -1) {
    const String marker = QStringLiteral("@@caret@@");
    const String typed = QStringLiteral("  ") + AEdit + marker;
    if (AAt < 0) {
      Text = GeneratePascalUnit(UnitLines, {typed});
    } else {
      QStringList lines = GeneratePascalUnit(UnitLines).split(QStringLiteral("\r\n"));
      lines.insert(AAt, typed);
      Text = lines.join(QStringLiteral("\r\n"));
    }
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

// The unit's lines with ALine put in before line AAt.
String WithLine(const String& AText, int AAt, const String& ALine) {
  QStringList lines = AText.split(QStringLiteral("\r\n"));
  lines.insert(AAt, ALine);
  return lines.join(QStringLiteral("\r\n"));
}

// Requests that alternate between the rig's text and the same text with ALine put in before
// line AAt; the caret stays at the end of the same statement, the main block's last, or one
// put in before line ACaretAt (in a routine's body).
void CompletionAfterAChange(benchmark::State& AState, int AAt, const String& ALine,
                            int ACaretAt = -1) {
  TInsightRig rig(QStringLiteral("n := Wor"), ACaretAt);
  const String texts[2] = {rig.Text, WithLine(rig.Text, AAt, ALine)};
  const int positions[2] = {rig.Pos, rig.Pos + int(ALine.size()) + 2};
  int selected = 0;
  size_t lines[2] = {0, 0};
  {
    TScripterCodeInsight first(rig.Unit, texts[1]);
    first.SetContext(&rig.Context);
    first.CreateCodeCompletionList(positions[1], selected);
  }
  int turn = 0;
  for (auto _ : AState) {
    TScripterCodeInsight insight(rig.Unit, texts[turn]);
    insight.SetContext(&rig.Context);
    lines[turn] = insight.CreateCodeCompletionList(positions[turn], selected).size();
    turn = 1 - turn;
  }
  if (lines[0] < 1000) AState.SkipWithError("the list misses the unit's routines");
}

void BM_CompletionAfterANewLine(benchmark::State& AState) {
  // A statement put into the body of a routine half-way down the unit.
  CompletionAfterAChange(AState, 7004, QStringLiteral("  s := s + 1;"));
}
BENCHMARK(BM_CompletionAfterANewLine)->Unit(benchmark::kMillisecond);

void BM_CompletionInARoutineAfterANewLine(benchmark::State& AState) {
  // The caret in the body of a routine far down the unit, the new line in another's.
  CompletionAfterAChange(AState, 7004, QStringLiteral("  s := s + 1;"), 16804);
}
BENCHMARK(BM_CompletionInARoutineAfterANewLine)->Unit(benchmark::kMillisecond);

void BM_CompletionAfterANewDeclaration(benchmark::State& AState) {
  CompletionAfterAChange(AState, 1, QStringLiteral("var extra: Integer;"));
}
BENCHMARK(BM_CompletionAfterANewDeclaration)->Unit(benchmark::kMillisecond);

void BM_CompletionWithoutALastCompile(benchmark::State& AState) {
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
BENCHMARK(BM_CompletionWithoutALastCompile)->Unit(benchmark::kMillisecond);

// An editor that prepares the unit when it opens it: the preparation, and the first request
// after it, typed on a new line (the caret's), are timed apart.
void PreparedRequests(benchmark::State& AState, bool ATimePreparation, bool AHint) {
  TInsightRig rig(AHint ? QStringLiteral("total := Work7(1, ") : QStringLiteral("n := Wor"));
  // The text the editor opened: the caret's line not typed yet.
  QStringList opened = rig.Text.split(QStringLiteral("\r\n"));
  const int caretLine = int(rig.Text.left(rig.Pos - 1).count(QStringLiteral("\r\n")));
  opened.removeAt(caretLine);
  const String openedText = opened.join(QStringLiteral("\r\n"));
  size_t lines = 0;
  String hint;
  for (auto _ : AState) {
    if (!ATimePreparation) AState.PauseTiming();
    rig.Context.ClearSymbols();
    {
      TScripterCodeInsight opening(rig.Unit, openedText);
      opening.SetContext(&rig.Context);
      opening.Prepare();
    }
    if (ATimePreparation) continue;
    AState.ResumeTiming();
    TScripterCodeInsight insight(rig.Unit, rig.Text);
    insight.SetContext(&rig.Context);
    if (AHint) {
      String token;
      int index = 0;
      if (insight.GetParameterHintInfo(rig.Pos, token, index))
        hint = insight.GetParameterHint(token, rig.Pos);
    } else {
      int selected = 0;
      lines = insight.CreateCodeCompletionList(rig.Pos, selected).size();
    }
  }
  if (ATimePreparation) return;
  if (AHint && hint != QStringLiteral("a: Integer; b: Integer; var c: Integer"))
    AState.SkipWithError("wrong hint");
  if (!AHint && lines < 1000) AState.SkipWithError("the list misses the unit's routines");
}

void BM_Preparation(benchmark::State& AState) { PreparedRequests(AState, true, false); }
BENCHMARK(BM_Preparation)->Unit(benchmark::kMillisecond);

void BM_CompletionAfterPreparation(benchmark::State& AState) {
  PreparedRequests(AState, false, false);
}
BENCHMARK(BM_CompletionAfterPreparation)->Unit(benchmark::kMillisecond);

void BM_HintAfterPreparation(benchmark::State& AState) { PreparedRequests(AState, false, true); }
BENCHMARK(BM_HintAfterPreparation)->Unit(benchmark::kMillisecond);

// A hint request in a call. With AKeepContext the context's last compile serves it; with
// AChange a line put into a routine's body above comes and goes between requests.
void HintRequests(benchmark::State& AState, bool AKeepContext, bool AChange = false) {
  TInsightRig rig(QStringLiteral("total := Work7(1, "));
  const String line = QStringLiteral("  s := s + 1;");
  const String texts[2] = {rig.Text, WithLine(rig.Text, 7004, line)};
  const int positions[2] = {rig.Pos, rig.Pos + int(line.size()) + 2};
  int turn = 0;
  String hint;
  auto request = [&] {
    TScripterCodeInsight insight(rig.Unit, texts[turn]);
    insight.SetContext(&rig.Context);
    String token;
    int index = 0;
    if (insight.GetParameterHintInfo(positions[turn], token, index))
      hint = insight.GetParameterHint(token, positions[turn]);
    if (AChange) turn = 1 - turn;
  };
  if (AKeepContext) request();
  for (auto _ : AState) {
    if (!AKeepContext) rig.Context.ClearSymbols();
    request();
  }
  if (hint != QStringLiteral("a: Integer; b: Integer; var c: Integer"))
    AState.SkipWithError("wrong hint");
}

void BM_HintWhileTyping(benchmark::State& AState) { HintRequests(AState, true); }
BENCHMARK(BM_HintWhileTyping)->Unit(benchmark::kMillisecond);

void BM_HintAfterANewLine(benchmark::State& AState) { HintRequests(AState, true, true); }
BENCHMARK(BM_HintAfterANewLine)->Unit(benchmark::kMillisecond);

void BM_HintWithoutALastCompile(benchmark::State& AState) { HintRequests(AState, false); }
BENCHMARK(BM_HintWithoutALastCompile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
