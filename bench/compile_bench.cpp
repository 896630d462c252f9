// Compile speed. The emitter benchmark drives the code emitter the way a front end does (labels
// used before and after their definition, variable declarations and resolutions, merged
// stores); its time per instruction must not grow with the unit's size. The Pascal benchmark
// compiles a generated script of the given number of lines and reports lines per second.

#include "platform/classes/strings.h"
#include "source/core/script.h"
#include "source/core/scripter.h"

#ifdef ORV_HAVE_PASCAL
#include "bench/generated_pascal.h"
#include "languages/pascal/pascal_script.h"
#endif

#include <benchmark/benchmark.h>

#include <QStringList>

using namespace orv;

namespace {

// A unit the emitter benchmark fills; cleared before each round.
struct TEmitterRig {
  TatScripter Scripter{nullptr};
  TatScript* Script = Scripter.Scripts()->Add();
};

void EmitStatements(TatScript* S, int ACount) {
  TatRoutineInfo* main = S->ScriptInfo()->DeclareRoutine(QStringLiteral("___MAIN___"), nullptr,
                                                         true);
  S->SetCurrentRoutine(main);
  S->DefineLabel(QStringLiteral("___MAIN___"));
  main->SetDeclarationInstruction(S->AppendInstruction(inPrepare));
  for (int i = 0; i < ACount; ++i) {
    const String name = QStringLiteral("v%1").arg(i % 200);
    TatVariableInfo* v = main->VariableByName(name);
    if (!v) v = S->DeclareVariable(name, -1, i, false, moNone);
    // if v < i then v := i; (a forward jump over a merged store)
    TSimplifiedCode* push = S->AppendInstruction(inPushVar);
    push->vInteger = v->VarIndex();
    S->AppendInstruction(inPushInteger)->valueInt64 = i;
    S->AppendInstruction(inOperLess);
    S->AppendInstruction(inJumpIfFalse);
    // Statement labels go by key, as the front ends make them.
    const TLabelKey label("@EndIf", i);
    S->UseLabel(label);
    S->AppendInstruction(inPushInteger)->valueInt64 = i;
    S->GenerateStoreVar(S->ResolveVariable(name), false);
    S->DefineLabel(label);
    // a backward jump to an earlier label
    if (i % 50 == 49) {
      S->AppendInstruction(inJump);
      S->UseLabel(TLabelKey("@EndIf", i - 40));
    }
  }
  main->SetResultIndex(0);
  S->AppendInstruction(inRet);
  S->CheckUnresolvedLabels();
}

void BM_Emitter(benchmark::State& AState) {
  TEmitterRig rig;
  const int statements = int(AState.range(0));
  for (auto _ : AState) {
    rig.Script->Clear();
    EmitStatements(rig.Script, statements);
    benchmark::DoNotOptimize(rig.Script->LastInstruction());
  }
  AState.counters["instructions/s"] = benchmark::Counter(
      double(rig.Script->Instructions().Count()), benchmark::Counter::kIsIterationInvariantRate);
  AState.SetComplexityN(statements);
}
BENCHMARK(BM_Emitter)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN);

#ifdef ORV_HAVE_PASCAL

void BM_CompilePascal(benchmark::State& AState) {
  TatScripter scripter(nullptr);
  TatScript* script = new TatPascalScript(scripter.Scripts());
  const String source = GeneratePascalUnit(int(AState.range(0)));
  script->SourceCode()->SetText(source);
  const int lines = script->SourceCode()->Count();
  for (auto _ : AState) script->Compile();
  if (script->Instructions().Count() < lines) AState.SkipWithError("the script did not compile");
  AState.counters["lines/s"] =
      benchmark::Counter(double(lines), benchmark::Counter::kIsIterationInvariantRate);
  AState.SetComplexityN(lines);
}
BENCHMARK(BM_CompilePascal)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

#endif

}  // namespace

BENCHMARK_MAIN();
