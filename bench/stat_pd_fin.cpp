// The densities of the discrete and chi-square / F distributions and the
// time-value solvers on ordinary inputs: the cost of forming the densities
// from Stirling remainders and deviances in the extended form, of the
// solvers weighing two forms of each amount, of amortisation, and of the
// rate solvers (Newton's iteration, and the bracketed search where it
// fails). Run the same program on the
// code before a change to compare (the aim: at most 1.5 times as long).
//
//   build/bench/bench_stat_pd_fin
#include <benchmark/benchmark.h>

#include "apps/finance/fin_calc.h"
#include "apps/finance/fin_mem.h"
#include "apps/stat/stat_dist.h"
#include "bench/bench_values.h"
#include "kernel/calc_ram.h"
#include "memory/item_array.h"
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

// Main memory and SET UP for the financial benchmarks, made once for all.
void ReadyMainMemory() {
  static const bool ready = [] {
    HostAllocCalcRam();
    McsClearAll();
    SetupResetAll();
    return true;
  }();
  (void)ready;
}

// A car loan: 60 monthly payments at 7.5 %, each of PV, PMT, FV and n
// solved from the others (End).
void BM_TvmSolve(benchmark::State &state) {
  ReadyMainMemory();
  SetupSetItem(kSetupPayment, 1);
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

// Ordinary loans for the amortisation and rate benchmarks: I%, PV, PMT,
// n, P/Y (= C/Y), the payment timing (0 Begin, 1 End) and the payment that
// INT and PRN report (BAL: the balance after it).
struct Loan {
  const char *i, *pv, *pmt, *n;
  const char *py;
  int timing;
  const char *pm;
};

const Loan kLoans[] = {
    {"7.5", "25000", "-500.95", "60", "12", 1, "24"},
    {"4.25", "300000", "-1475.82", "360", "12", 1, "120"},
    {"6", "218513", "-1400", "240", "12", 0, "200"},
    {"12", "5000", "-450", "12", "12", 1, "3"},
    {"3.9", "1000000", "-60000", "20", "1", 0, "17"},
};

void UseLoan(const Loan &l, FinMem *mem) {
  ReadyMainMemory();
  SetupSetItem(kSetupPayment, l.timing);
  FinDefaultMem(mem);
  mem->i = R(l.i), mem->pv = R(l.pv), mem->pmt = R(l.pmt), mem->n = R(l.n), mem->fv = R("0");
  mem->py = R(l.py), mem->cy = R(l.py);
  mem->pm1 = R(l.pm), mem->pm2 = R(l.pm);
}

// PRN, INT and BAL of one payment of each loan (code, loan).
void BM_Amortisation(benchmark::State &state) {
  FinMem mem;
  UseLoan(kLoans[state.range(1)], &mem);
  const u32 code = static_cast<u32>(state.range(0));
  FinTvmState st;
  BcdReal out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FinAmortEngine(&mem, code, &out, &st));
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_Amortisation)
    ->ArgsProduct({{kFinAmortPRN, kFinAmortINT, kFinAmortBAL}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMicrosecond);

// I% of each loan solved back from its n, PV and PMT (FV 0, P/Y = C/Y), and
// the two loans with a balloon payment whose rate the Newton iteration from
// 0 misses (5 Begin, 6 End).
void BM_RateSolve(benchmark::State &state) {
  FinMem mem;
  const int k = static_cast<int>(state.range(0));
  if (k < 5) {
    UseLoan(kLoans[k], &mem);
  } else {
    UseLoan(kLoans[0], &mem);
    SetupSetItem(kSetupPayment, k == 5 ? 0 : 1);
    mem.py = mem.cy = R("1");
    if (k == 5) {
      mem.n = R("24"), mem.pv = R("218513"), mem.pmt = R("-16425.38"), mem.fv = R("0.222777065423475");
    } else {
      mem.n = R("300"), mem.pv = R("112667"), mem.pmt = R("-5858.69"), mem.fv = R("351708.976291662");
    }
  }
  FinTvmState st;
  BcdReal out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FinCmpdSolve(&mem, kFinCmpdI, &out, &st));
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_RateSolve)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

// IRR of four flows: a positive rate (0) and a negative one (1).
void BM_Irr(benchmark::State &state) {
  FinMem mem;
  UseLoan(kLoans[0], &mem);
  const char *const flows[2][4] = {{"-1000", "500", "500", "500"}, {"-1000", "100", "100", "100"}};
  ItemListDelete(0, 1);
  for (const char *f : flows[state.range(0)]) {
    Value v{};
    v.re = R(f);
    ItemListSet(0, 1, 0, &v);
  }
  mem.list = 1;
  FinTvmState st;
  BcdReal out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FinCashSolve(&mem, kFinCashIRR, &out, &st));
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_Irr)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace
