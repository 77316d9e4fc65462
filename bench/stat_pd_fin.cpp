// The densities of the discrete and chi-square / F distributions and the
// time-value solvers on ordinary inputs: the cost of forming the densities
// from Stirling remainders and deviances in the extended form, and of the
// solvers weighing two forms of each amount. Run the same program on the
// code before a change to compare (the aim: at most 1.5 times as long).
//
//   build/bench/bench_stat_pd_fin
#include <benchmark/benchmark.h>

#include "apps/finance/fin_calc.h"
#include "apps/finance/fin_mem.h"
#include "apps/stat/stat_dist.h"
#include "bench/bench_values.h"
#include "kernel/calc_ram.h"
#include "memory/mcs_api.h"
#include "ui/setup.h"

namespace {

BcdReal R(const char *text) { return BenchValue(text).re; }

// One density: the distribution (0 binomial, 1 Poisson, 2 chi-square, 3 F)
// and its arguments.
struct Density {
  int kind;
  const char *x, *a, *b;
};

const Density kDensities[] = {
    {0, "3", "10", "0.3"},  {0, "50", "100", "0.5"}, {1, "4", "3.5", nullptr},
    {1, "100", "90", nullptr}, {2, "3", "4", nullptr},  {2, "10", "9", nullptr},
    {3, "1.5", "5", "10"},
};

void BM_Density(benchmark::State &state) {
  const Density &d = kDensities[state.range(0)];
  const BcdReal x = R(d.x), a = R(d.a), b = d.b ? R(d.b) : R("0");
  for (auto _ : state) {
    u32 code = 0;
    switch (d.kind) {
      case 0: {
        StatBinomRec r{};
        r.x = x, r.n = a, r.p = b;
        code = StatBinomPd(0, &r);
        benchmark::DoNotOptimize(r.result);
        break;
      }
      case 1: {
        StatPoissonRec r{};
        r.x = x, r.mu = a;
        code = StatPoissonPd(0, &r);
        benchmark::DoNotOptimize(r.result);
        break;
      }
      case 2: {
        StatChiRec r{};
        r.x = x, r.df = a;
        code = StatChiPd(0, &r);
        benchmark::DoNotOptimize(r.pd);
        break;
      }
      default: {
        StatFRec r{};
        r.x = x, r.ndf = a, r.ddf = b;
        code = StatFPd(0, &r);
        benchmark::DoNotOptimize(r.pd);
      }
    }
    benchmark::DoNotOptimize(code);
  }
}
BENCHMARK(BM_Density)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

// A car loan: 60 monthly payments at 7.5 %, each of PV, PMT, FV and n
// solved from the others (End).
void BM_TvmSolve(benchmark::State &state) {
  static bool ready = false;
  if (!ready) {
    HostAllocCalcRam();
    McsClearAll();
    SetupResetAll();
    SetupSetItem(kSetupPayment, 1);
    ready = true;
  }
  FinMem mem;
  FinDefaultMem(&mem);
  mem.n = R("60"), mem.i = R("7.5"), mem.pv = R("25000"), mem.pmt = R("-500"), mem.fv = R("-5000");
  mem.py = R("12"), mem.cy = R("12");
  const u32 target = static_cast<u32>(state.range(0));
  FinTvmState st;
  BcdReal out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FinCmpdSolve(&mem, target, &out, &st));
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_TvmSolve)
    ->Arg(kFinCmpdN)
    ->Arg(kFinCmpdPV)
    ->Arg(kFinCmpdPMT)
    ->Arg(kFinCmpdFV)
    ->Arg(kFinCmpdI)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
