// Compile speed. The emitter benchmark drives the code emitter the way a front end does (labels
// used before and after their definition, variable declarations and resolutions, merged
// stores); its time per instruction must not grow with the unit's size. The Pascal benchmark
// compiles a generated script of the given number of lines and reports lines per second.

#include "platform/classes/strings.h"
#include "source/core/script.h"
#include "source/core/scripter.h"

#ifdef ORV_HAVE_PASCAL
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
    const String label = QStringLiteral("@EndIf%1").arg(i);
    S->UseLabel(label);
    S->AppendInstruction(inPushInteger)->valueInt64 = i;
    S->GenerateStoreVar(S->ResolveVariable(name), false);
    S->DefineLabel(label);
    // a backward jump to an earlier label
    if (i % 50 == 49) {
      S->AppendInstruction(inJump);
      S->UseLabel(QStringLiteral("@EndIf%1").arg(i - 40));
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

// A script of about ALines lines: globals, routines with parameters and locals, loops,
// conditions, case statements, string building and calls.
String GenerateScript(int ALines) {
  QStringList lines;
  lines << QStringLiteral("var total, text: Variant;");
  int routine = 0;
  while (lines.size() < ALines - 12) {
    lines << QStringLiteral("function Work%1(a, b: Integer; var c: Integer): Integer;").arg(routine)
          << QStringLiteral("var i, s: Integer;")
          << QStringLiteral("begin")
          << QStringLiteral("  s := 0;")
          << QStringLiteral("  for i := 1 to a do")
          << QStringLiteral("  begin")
          << QStringLiteral("    if (i mod 3 = 0) and (b > i) then s := s + i * 2 else s := s - 1;")
          << QStringLiteral("    case i of 1: s := s + 1; 2, 3: s := s + 2; else s := s + 3; end;")
          << QStringLiteral("  end;")
          << QStringLiteral("  while s > 100 do s := s div 2;")
          << QStringLiteral("  c := c + s;")
          << QStringLiteral("  text := 'Work';")
          << QStringLiteral("  Result := s;")
          << QStringLiteral("end;");
    ++routine;
  }
  lines << QStringLiteral("var n: Integer;") << QStringLiteral("begin") << QStringLiteral("  n := 0;");
  for (int i = 0; i < routine; ++i)
    lines << QStringLiteral("  total := total + Work%1(%2, 5, n);").arg(i).arg(i % 7 + 1);
  lines << QStringLiteral("end.");
  return lines.join(QStringLiteral("\r\n"));
}

void BM_CompilePascal(benchmark::State& AState) {
  TatScripter scripter(nullptr);
  TatScript* script = new TatPascalScript(scripter.Scripts());
  const String source = GenerateScript(int(AState.range(0)));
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
