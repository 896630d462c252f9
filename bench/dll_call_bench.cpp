// Calls into shared libraries from a Pascal script: a loop of n calls of labs (libc) through
// its external declaration, of cos (libm) with a floating argument, of a function with a text
// argument (strlen), and, for comparison, of a host method doing the same. Each reports calls
// per second ("calls/s").

#include "languages/libraries/system_library.h"
#include "languages/pascal/pascal_script.h"
#include "platform/classes/strings.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace orv {
namespace {

constexpr int Calls = 100000;

void RunLoop(benchmark::State& AState, const char* ADeclaration, const char* ACall) {
  RegisterPascalScript();
  RegisterRoutineLibraries();
  TatScripter scripter(nullptr);
  scripter.SetAllowDLLCalls(true);
  scripter.DefineMethod(QStringLiteral("HostAbs"), 1, tkInteger, nullptr,
                        TMachineProc(+[](void*, TatVirtualMachine* AMachine) {
                          AMachine->ReturnOutputArg(
                              Variant(std::labs(AMachine->GetInputArgAsInteger(0))));
                        },
                                     nullptr));
  TStringList lines;
  lines.SetText(QStringLiteral("%1\nvar i, s;\nbegin\n  s := 0;\n"
                               "  for i := 1 to %2 do s := s + %3;\n  Result := s;\nend;")
                    .arg(QString::fromUtf8(ADeclaration))
                    .arg(Calls)
                    .arg(QString::fromUtf8(ACall)));
  scripter.SetSourceCode(&lines);
  scripter.Compile();
  for (auto _ : AState) benchmark::DoNotOptimize(scripter.Execute());
  AState.counters["calls/s"] =
      benchmark::Counter(double(Calls), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ExternalIntegerCall(benchmark::State& AState) {
  RunLoop(AState, "function labs(n: Int64): Int64; cdecl; external 'libc.so.6';", "labs(-i)");
}
void BM_ExternalDoubleCall(benchmark::State& AState) {
  RunLoop(AState, "function cos(x: Double): Double; cdecl; external 'libm.so.6';", "cos(i)");
}
void BM_ExternalTextCall(benchmark::State& AState) {
  RunLoop(AState, "function strlen(s: PAnsiChar): Integer; cdecl; external 'libc.so.6';",
          "strlen('N10 G01 X12.5 Y4')");
}
void BM_HostMethodCall(benchmark::State& AState) { RunLoop(AState, "", "HostAbs(-i)"); }

BENCHMARK(BM_ExternalIntegerCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExternalDoubleCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExternalTextCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostMethodCall)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv

BENCHMARK_MAIN();
