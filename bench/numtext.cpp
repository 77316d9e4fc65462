// Cost of one result-line text: NumToText of typical results under Norm 1,
// Fix 4, Sci 6 and Eng display, of a complex value in both forms, and of
// fractions under both fraction result settings.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/bench_values.h"
#include "number/numtext.h"
#include "ui/setup.h"

namespace {

void BM_NumToTextReal(benchmark::State &state) {
  SetupResetAll();
  SetupSetItem(kSetupDisplay, static_cast<u8>(state.range(0)));
  const Value values[4] = {BenchValue("0.333333333333333"), BenchValue("-123456.789012345"), BenchValue("1.5e-17"),
                           BenchValue("99999.99999")};
  char out[kNumTextSize];
  for (auto _ : state) {
    for (const Value &v : values) benchmark::DoNotOptimize(NumToText(&v, out));
  }
  state.SetItemsProcessed(state.iterations() * 4);
}
// Norm 1, Fix 4, Sci 6, Eng display.
BENCHMARK(BM_NumToTextReal)->Arg(0x00)->Arg(0x24)->Arg(0x36)->Arg(0x80);

void BM_NumToTextComplex(benchmark::State &state) {
  SetupResetAll();
  SetupSetItem(kSetupComplexMode, static_cast<u8>(state.range(0)));
  const Value z = BenchValue("3.25", "-4.125");
  char out[kNumTextSize];
  for (auto _ : state) benchmark::DoNotOptimize(NumToText(&z, out));
}
// a+bi, r angle theta.
BENCHMARK(BM_NumToTextComplex)->Arg(1)->Arg(2);

// Fraction results under the d/c (0) and a b/c (1) fraction result: the
// result line of the fractions a student meets.
void BM_NumToTextFraction(benchmark::State &state) {
  SetupResetAll();
  SetupSetItem(kSetupFracResult, static_cast<u8>(state.range(0)));
  const Value values[6] = {BenchValue("1a2"),    BenchValue("2a1a3"),  BenchValue("-7a12"),
                           BenchValue("12a5a7"), BenchValue("3a1a4"), BenchValue("1a1a1000")};
  char out[kNumTextSize];
  for (auto _ : state) {
    for (const Value &v : values) benchmark::DoNotOptimize(NumToText(&v, out));
  }
  state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_NumToTextFraction)->Arg(0)->Arg(1);

}  // namespace}  // namespace
