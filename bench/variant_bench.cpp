// ns per Variant operation for the kinds scripts compute with most: Integer, Int64 (integer
// constants), Double, mixed pairs, comparisons, string concatenation, and copies.

#include "platform/rtl/variant.h"

#include <benchmark/benchmark.h>

using namespace orv;

namespace {

// The operands come in as Variants, so the type of the literal a benchmark passes picks the kind
// measured: 12345 makes an Integer, int64_t(12345) an Int64. A is the left operand and B the
// right, which matters for the mixed pairs.
template <class Op>
void RunBinary(benchmark::State& State, Variant A, Variant B, Op F) {
  // Declared outside the loop, so each pass assigns over the result of the pass before, and
  // replacing that old value is part of the time.
  Variant result;
  for (auto _ : State) {
    // Marking both operands inside the loop makes the compiler assume they may have changed;
    // otherwise it could compute F once and reuse the answer.
    benchmark::DoNotOptimize(A);
    benchmark::DoNotOptimize(B);
    result = F(A, B);
    benchmark::DoNotOptimize(result);
  }
}

// Each lambda has a type of its own, so RunBinary is instantiated per operation and the call can
// be inlined instead of going through a pointer.
auto Add = [](const Variant& a, const Variant& b) { return a + b; };
auto Mul = [](const Variant& a, const Variant& b) { return a * b; };
auto Divide = [](const Variant& a, const Variant& b) { return a / b; };
auto IntDiv = [](const Variant& a, const Variant& b) { return VarIntDiv(a, b); };
// The bool is wrapped in a Variant because RunBinary assigns the answer to one; that small cost is
// in the comparison figures too.
auto Less = [](const Variant& a, const Variant& b) { return Variant(a < b); };
auto Equal = [](const Variant& a, const Variant& b) { return Variant(a == b); };

void BM_AddInteger(benchmark::State& s) { RunBinary(s, 12345, 678, Add); }
void BM_AddInt64(benchmark::State& s) { RunBinary(s, int64_t(12345), int64_t(678), Add); }
void BM_AddIntegerInt64(benchmark::State& s) { RunBinary(s, 12345, int64_t(678), Add); }
void BM_AddDouble(benchmark::State& s) { RunBinary(s, 1.5, 2.25, Add); }
void BM_AddDoubleInt64(benchmark::State& s) { RunBinary(s, 1.5, int64_t(2), Add); }
void BM_AddCurrency(benchmark::State& s) { RunBinary(s, Currency{15000}, Currency{20000}, Add); }
void BM_AddNumericText(benchmark::State& s) { RunBinary(s, "12.5", 2, Add); }
void BM_MulInt64(benchmark::State& s) { RunBinary(s, int64_t(12345), int64_t(678), Mul); }
void BM_DivideDouble(benchmark::State& s) { RunBinary(s, 10.0, 4.0, Divide); }
void BM_IntDivInt64(benchmark::State& s) { RunBinary(s, int64_t(12345), int64_t(67), IntDiv); }
void BM_LessInteger(benchmark::State& s) { RunBinary(s, 12345, 678, Less); }
void BM_LessInt64Double(benchmark::State& s) { RunBinary(s, int64_t(12345), 678.5, Less); }
// Both texts have seven characters and differ only in the last, so neither the length nor the
// first characters settle the comparison.
void BM_EqualStrings(benchmark::State& s) { RunBinary(s, "G01 X10", "G01 X11", Equal); }
void BM_ConcatShort(benchmark::State& s) { RunBinary(s, "G01 X", "10.5", Add); }

void BM_CopyInteger(benchmark::State& State) {
  Variant a = 5, b;
  for (auto _ : State) {
    benchmark::DoNotOptimize(a);
    b = a;
    benchmark::DoNotOptimize(b);
  }
}

void BM_CopyString(benchmark::State& State) {
  // From the second pass on b already holds a string, so the assignment replaces one string by
  // another rather than filling an empty Variant.
  Variant a = "G01 X10 Y20", b;
  for (auto _ : State) {
    benchmark::DoNotOptimize(a);
    b = a;
    benchmark::DoNotOptimize(b);
  }
}

}  // namespace

BENCHMARK(BM_AddInteger);
BENCHMARK(BM_AddInt64);
BENCHMARK(BM_AddIntegerInt64);
BENCHMARK(BM_AddDouble);
BENCHMARK(BM_AddDoubleInt64);
BENCHMARK(BM_AddCurrency);
BENCHMARK(BM_AddNumericText);
BENCHMARK(BM_MulInt64);
BENCHMARK(BM_DivideDouble);
BENCHMARK(BM_IntDivInt64);
BENCHMARK(BM_LessInteger);
BENCHMARK(BM_LessInt64Double);
BENCHMARK(BM_EqualStrings);
BENCHMARK(BM_ConcatShort);
BENCHMARK(BM_CopyInteger);
BENCHMARK(BM_CopyString);

BENCHMARK_MAIN();
