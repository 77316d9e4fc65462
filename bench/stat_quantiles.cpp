// The statistics quantiles against mpmath at 15 digits solving the same
// equations (findroot on the regularized incomplete beta function), and the
// ANOVA tables on their largest data. Python is started once for all the
// comparisons; each benchmark reports the calculator's time, mpmath's and
// their ratio (calculator / mpmath; aim 0.25 or less).
//
//   build/bench/bench_stat_quantiles
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "apps/stat/stat_anova.h"
#include "apps/stat/stat_dist.h"
#include "apps/stat/stat_fcrit.h"
#include "bench/bench_python.h"
#include "kernel/calc_ram.h"
#include "memory/item_array.h"
#include "memory/mcs_api.h"
#include "number/numparse.h"
#include "ui/setup.h"

namespace {

BcdReal R(const char *text) {
  BcdReal r{};
  NumParse(text, &r);
  return r;
}

// Seconds per solve in mpmath: t for df 10, 11.45 and 1000 (two-sided 95 %),
// then the F pair of samples of 11 and 16 at alpha 0.05, then t where
// Newton's steps do not settle and the bracketed search finishes: df 9 at
// C-Level 0.999999 and df 0.5 at 95 %; then the C.D of t (-2 to 2, df 10;
// -9.99E99 to 1.96, df 11.45), chi-square (0 to 3.84, df 1) and F (0 to
// 2.5, 5 and 10 df), and t at the central area 0.5 (df 10).
const char *kPython =
    "import timeit, mpmath\n"
    "mpmath.mp.dps = 15\n"
    "def tq(df, p=0.025, start=2):\n"
    "    df = mpmath.mpf(df)\n"
    "    f = lambda t: mpmath.betainc(df/2, 0.5, 0, df/(df+t*t), regularized=True)/2 - p\n"
    "    return lambda: mpmath.findroot(f, start)\n"
    "def fq(p, n, d):\n"
    "    f = lambda F: mpmath.betainc(d/2.0, n/2.0, 0, d/(d+n*F), regularized=True) - p\n"
    "    return lambda: mpmath.findroot(f, 1)\n"
    "pair = lambda: (fq(0.975, 10, 15)(), fq(0.025, 10, 15)())\n"
    "tcd = lambda: 1 - mpmath.betainc(5, 0.5, 0, 10/14.0, regularized=True)\n"
    "tlow = lambda: 1 - mpmath.betainc(5.725, 0.5, 0, 11.45/(11.45+1.96**2), regularized=True)/2\n"
    "chi = lambda: mpmath.gammainc(0.5, 0, 1.92, regularized=True)\n"
    "fcd = lambda: mpmath.betainc(2.5, 5, 0, 12.5/22.5, regularized=True)\n"
    "for g in [tq(10), tq(\"11.45\"), tq(1000), pair, tq(9, 5e-7, 10), tq(0.5, 0.025, 150),\n"
    "          tcd, tlow, chi, fcd, tq(10, 0.25, 0.7)]:\n"
    "    n = 20\n"
    "    print(timeit.timeit(g, number=n) / n)\n";

double Theirs(int k) {
  static double s[11] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  static bool ran = false;
  if (!ran) {
    ran = true;
    FILE *p = popen(("/usr/bin/python3 -c '" + std::string(kPython) + "' 2>/dev/null").c_str(), "r");
    if (p) {
      for (double &v : s)
        if (std::fscanf(p, "%lf", &v) != 1) v = -1;
      pclose(p);
    }
  }
  return s[k];
}

template <typename Run>
void Compare(benchmark::State &state, int k, Run run) {
  u64 n = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    run();
    ++n;
  }
  const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / n;
  const double theirs = Theirs(k);
  state.counters["calc_us"] = ours * 1e6;
  state.counters["mpmath_us"] = theirs * 1e6;
  state.counters["ratio"] = theirs > 0 ? ours / theirs : -1;
}

void BM_InverseT(benchmark::State &state) {
  static const char *const kDf[3] = {"10", "11.45", "1000"};
  const int k = static_cast<int>(state.range(0));
  StatTRec t{};
  t.area = R("0.95");
  t.df = R(kDf[k]);
  Compare(state, k, [&] {
    StatInvT(0, &t);
    benchmark::DoNotOptimize(t.second);
  });
}
BENCHMARK(BM_InverseT)->Arg(0)->Arg(1)->Arg(2);

// The bracketed search's cases: df 9 at area 0.999999 (Newton starts past
// the root) and df 0.5 at area 0.95.
void BM_InverseTFarTail(benchmark::State &state) {
  static const char *const kDf[2] = {"9", "0.5"}, *const kArea[2] = {"0.999999", "0.95"};
  const int k = static_cast<int>(state.range(0));
  StatTRec t{};
  t.area = R(kArea[k]);
  t.df = R(kDf[k]);
  Compare(state, 4 + k, [&] {
    StatInvT(0, &t);
    benchmark::DoNotOptimize(t.second);
  });
}
BENCHMARK(BM_InverseTFarTail)->Arg(0)->Arg(1);

// The C.D kernels on ordinary inputs.
void BM_CumulativeT(benchmark::State &state) {
  static const char *const kLo[2] = {"-2", "-9.99e99"}, *const kUp[2] = {"2", "1.96"}, *const kDf[2] = {"10", "11.45"};
  const int k = static_cast<int>(state.range(0));
  StatTRec t{};
  t.lower = R(kLo[k]), t.upper = R(kUp[k]), t.df = R(kDf[k]);
  Compare(state, 6 + k, [&] {
    StatTCd(0, &t);
    benchmark::DoNotOptimize(t.cd);
  });
}
BENCHMARK(BM_CumulativeT)->Arg(0)->Arg(1);

void BM_CumulativeChi(benchmark::State &state) {
  StatChiRec c{};
  c.lower = R("0"), c.upper = R("3.84"), c.df = R("1");
  Compare(state, 8, [&] {
    StatChiCd(0, &c);
    benchmark::DoNotOptimize(c.cd);
  });
}
BENCHMARK(BM_CumulativeChi);

void BM_CumulativeF(benchmark::State &state) {
  StatFRec f{};
  f.lower = R("0"), f.upper = R("2.5"), f.ndf = R("5"), f.ddf = R("10");
  Compare(state, 9, [&] {
    StatFCd(0, &f);
    benchmark::DoNotOptimize(f.cd);
  });
}
BENCHMARK(BM_CumulativeF);

// t at a central area of 1/2: the search on the central area itself.
void BM_InverseTCentral(benchmark::State &state) {
  StatTRec t{};
  t.area = R("0.5");
  t.df = R("10");
  Compare(state, 10, [&] {
    StatInvT(0, &t);
    benchmark::DoNotOptimize(t.second);
  });
}
BENCHMARK(BM_InverseTCentral);

void BM_FCriticalPair(benchmark::State &state) {
  const BcdReal n1 = R("11"), n2 = R("16"), alpha = R("0.05");
  BcdReal out[2];
  Compare(state, 3, [&] {
    StatFCritPair(&n1, &n2, &alpha, out);
    benchmark::DoNotOptimize(out[0]);
  });
}
BENCHMARK(BM_FCriticalPair);

void Lists(u32 n, u32 levelsA, u32 levelsB) {
  HostAllocCalcRam();
  McsClearAll();
  SetupResetAll();
  for (u8 l = 1; l <= 3; ++l) ItemListDelete(0, l);
  for (u32 i = 0; i < n; ++i) {
    Value a{}, b{}, y{};
    NumFromInt32(static_cast<i32>(i % levelsA), &a.re);
    NumFromInt32(static_cast<i32>(i / levelsA % levelsB), &b.re);
    NumFromInt32(static_cast<i32>((i * 37) % 101), &y.re);
    ItemListSet(0, 1, 0, &a);
    ItemListSet(0, 2, 0, &b);
    ItemListSet(0, 3, 0, &y);
  }
}

void BM_AnovaOneWay999(benchmark::State &state) {
  Lists(999, 7, 1);
  StatAnova1Rec r{};
  r.factorList = 1, r.dependentList = 3;
  for (auto _ : state) benchmark::DoNotOptimize(StatAnova1(0, &r));
}
BENCHMARK(BM_AnovaOneWay999)->Unit(benchmark::kMillisecond);

void BM_AnovaTwoWay256(benchmark::State &state) {
  Lists(256, 4, 4);
  StatAnova2Rec r{};
  r.factorAList = 1, r.factorBList = 2, r.dependentList = 3;
  for (auto _ : state) benchmark::DoNotOptimize(StatAnova2(0, &r));
}
BENCHMARK(BM_AnovaTwoWay256)->Unit(benchmark::kMillisecond);

}  // namespace
