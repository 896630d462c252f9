// Instruction-heavy programs on the machine: loops, integer and real arithmetic, script calls,
// string building, array access and host method calls. Each reports instructions per second
// ("instr/s"); the count of one run is taken once through the exec hook, then the programs run
// without it.
//
// The programs are what the Pascal front end emits for the sources in the comments.

#include "source/core/virtual_machine.h"
#include "tests/core/test_assembler.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace orv {
namespace {

class TBenchProgram {
public:
  explicit TBenchProgram(const char* AText) : M(new TatVirtualMachine(nullptr)) {
    Assemble(QString::fromUtf8(AText), Code);
    M->SetCode(Code.First());
  }
  ~TBenchProgram() { delete M; }

  // Host routines by name (bound straight into the code; the machine has no registry).
  void Bind(const char* AName, TMachineProc AProc) {
    for (TSimplifiedCode* code : Code)
      if (code->vString() == QLatin1String(AName)) code->SetVProc(AProc);
  }

  // Instructions one run executes.
  int64_t CountInstructions(const Variant& AInput) {
    int64_t count = 0;
    M->OnExecHook = TNotifyEvent(
        [](TObject* ASelf, TObject*) { ++*reinterpret_cast<int64_t*>(ASelf); },
        reinterpret_cast<TObject*>(&count));
    M->SetCallExecHookEvent(true);
    M->Execute(AInput);
    M->SetCallExecHookEvent(false);
    M->OnExecHook = TNotifyEvent();
    return count;
  }

  void Run(benchmark::State& AState, const Variant& AInput) {
    const int64_t perRun = CountInstructions(AInput);
    for (auto _ : AState) benchmark::DoNotOptimize(M->Execute(AInput));
    AState.counters["instr/s"] =
        benchmark::Counter(double(perRun), benchmark::Counter::kIsIterationInvariantRate);
    AState.counters["instr/run"] = double(perRun);
  }

  TatVirtualMachine* M;
  TSimplifiedCodeList Code;
};

// s := 0; for i := 1 to n do s := s + i;
const char* LoopSum = R"(
        Prepare 3 'main'
        StoreInput 2
        StoreVarInteger 1 0
        StoreVarInteger 0 1
 @loop: PushVar 0
        PushVar 2
        OperLE
        JumpIfFalse @done
        PushVar 1
        PushVar 0
        OperAdd
        StoreVar 1
        PushVar 0
        PushInteger 1
        OperAdd
        StoreVar 0
        Jump @loop
 @done: PushVar 1
        Ret)";

// s := 0; for i := 1 to n do s := s + i;   (the for loop as the Pascal front end lays it out)
const char* ForSum = R"(
        Prepare 4 'main'
        StoreInput 3
        StoreVarInteger 1 0
        PushInteger 1
        PushVar 3
        StoreVar 2
 @loop: StoreVar 0
        PushVar 0
        PushVar 2
        OperLE
        JumpIfFalse @done
        PushVar 1
        PushVar 0
        OperAdd
        StoreVar 1
 @step: PushInteger 1
        PushVar 0
        OperAdd
        Jump @loop
 @done: PushVar 1
        Ret)";

// function fib(n): if n < 2 then result := n else result := fib(n - 1) + fib(n - 2);
const char* Fib = R"(
 @main: Prepare 0 'main'
        StoreInput -1
        PushVar -1
        Call @fib b=1
        PushOutput 0
        Ret
 @fib:  Prepare 2 'fib'
        StoreInput 0
        PushVar 0
        PushInteger 2
        OperLess
        JumpIfFalse @else
        CopyVar 0 1
        Jump @end
 @else: PushVar 0
        PushInteger 1
        OperSub
        Call @fib b=1
        PushOutput 0
        PushVar 0
        PushInteger 2
        OperSub
        Call @fib b=1
        PushOutput 0
        OperAdd
        StoreVar 1
 @end:  PushVar 1
        Ret)";

// x := 1.0; for i := 1 to n do x := x * 1.0000001 + 0.5 / x;
const char* FloatMath = R"(
        Prepare 3 'main'
        StoreInput 2
        StoreVarDouble 1 1.0
        StoreVarInteger 0 1
 @loop: PushVar 0
        PushVar 2
        OperLE
        JumpIfFalse @done
        PushVar 1
        PushDouble 1.0000001
        OperMul
        PushDouble 0.5
        PushVar 1
        OperSlash
        OperAdd
        StoreVar 1
        PushVar 0
        PushInteger 1
        OperAdd
        StoreVar 0
        Jump @loop
 @done: PushVar 1
        Ret)";

// s := ''; for i := 1 to n do s := s + 'x'; result := Length(s) (as the string itself here)
const char* StringBuild = R"(
        Prepare 3 'main'
        StoreInput 2
        StoreVarString 1 ''
        StoreVarInteger 0 1
 @loop: PushVar 0
        PushVar 2
        OperLE
        JumpIfFalse @done
        PushVar 1
        PushString 'x'
        OperAdd
        StoreVar 1
        PushVar 0
        PushInteger 1
        OperAdd
        StoreVar 0
        Jump @loop
 @done: PushVar 1
        Ret)";

// a := VarArrayCreate(n); for i := 0 to n - 1 do a[i] := i * 2; then sum them.
const char* ArraySum = R"(
        Prepare 4 'main'
        StoreInput 2
        PushVar 2
        InitArray
        StoreVar 3
        Drop 1
        StoreVarInteger 0 0
 @fill: PushVar 0
        PushVar 2
        OperLess
        JumpIfFalse @sum
        PushVar 0
        PushInteger 2
        OperMul
        PushVar 0
        StoreIdxVar 3 b=1
        PushVar 0
        PushInteger 1
        OperAdd
        StoreVar 0
        Jump @fill
 @sum:  StoreVarInteger 0 0
        StoreVarInteger 1 0
 @loop: PushVar 0
        PushVar 2
        OperLess
        JumpIfFalse @done
        PushVar 1
        PushVar 0
        PushIdxVar 3 b=1
        OperAdd
        StoreVar 1
        PushVar 0
        PushInteger 1
        OperAdd
        StoreVar 0
        Jump @loop
 @done: PushVar 1
        Ret)";

// for i := 1 to n do s := Host.Inc(s);   (a host method on an object)
const char* HostCalls = R"(
        Prepare 4 'main'
        StoreInput 2
        StoreInput 3
        StoreVarInteger 1 0
        StoreVarInteger 0 1
 @loop: PushVar 0
        PushVar 2
        OperLE
        JumpIfFalse @done
        PushVar 3
        PushVar 1
        CallProc 'Inc' b=1 m=late:call s=1
        PushOutput 0
        StoreVar 1
        PushVar 0
        PushInteger 1
        OperAdd
        StoreVar 0
        Jump @loop
 @done: PushVar 1
        Ret)";

class THostObject : public TObject {
public:
  void Inc(TatVirtualMachine* AMachine) {
    AMachine->ReturnOutputArg(Variant(AMachine->GetInputArgAsInt64(0) + 1));
  }
};

// A program whose one argument is the benchmark's size.
void BM_Program(benchmark::State& AState, const char* AProgram) {
  TBenchProgram p(AProgram);
  p.Run(AState, Variant(int32_t(AState.range(0))));
}
BENCHMARK_CAPTURE(BM_Program, LoopSum, LoopSum)->Arg(100000);
BENCHMARK_CAPTURE(BM_Program, ForSum, ForSum)->Arg(100000);
BENCHMARK_CAPTURE(BM_Program, Fib, Fib)->Arg(20);
BENCHMARK_CAPTURE(BM_Program, FloatMath, FloatMath)->Arg(100000);
BENCHMARK_CAPTURE(BM_Program, StringBuild, StringBuild)->Arg(10000);
BENCHMARK_CAPTURE(BM_Program, ArraySum, ArraySum)->Arg(10000);

void BM_HostCalls(benchmark::State& AState) {
  THostObject host;
  TBenchProgram p(HostCalls);
  p.Bind("Inc", MachineProc<&THostObject::Inc>(&host));
  const Variant input =
      VarArrayOf({Variant(int32_t(AState.range(0))), Variant(int32_t(ObjectToHandle(&host)))});
  p.Run(AState, input);
}
BENCHMARK(BM_HostCalls)->Arg(100000);

}  // namespace
}  // namespace orv

BENCHMARK_MAIN();
