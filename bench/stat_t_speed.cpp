// Student's t on ordinary inputs: the C.D with one open bound (below and
// above), with two finite bounds on either side of 0 and with a central
// pair -t..t, and the 1-Sample and 2-Sample t tests (pooled Off and On).
// Each benchmark runs the same 25 inputs a student might type and reports
// the median time of one call over them (median_us). Run the same program
// on the code before a change to compare.
//
//   taskset -c 3 build/release/bench/bench_stat_t_speed
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "apps/stat/stat_dist.h"
#include "apps/stat/stat_tests.h"
#include "number/numparse.h"

namespace {

BcdReal R(const char *text) {
  BcdReal r{};
  NumParse(text, &r);
  return r;
}

BcdReal F(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.6g", v);
  return R(text);
}

constexpr int kInputs = 25;

// Statistics and degrees of freedom as they come out of ordinary tests:
// whole numbers, and a few fractional ones from the unpooled test.
const double kT[kInputs] = {-2.7, -2.1, -1.8, -1.33, -0.39, 0.25, 0.68, 1.05, 1.4,  1.73, 1.96, 2.2, 2.6,
                            3.1,  -3.4, 0.9,  -1.1,  2.9,   -0.6, 1.2,  3.8,  -2.4, 0.15, 1.6,  2.05};
const double kDf[kInputs] = {17, 9, 24, 5, 17, 11, 30, 14, 7, 19, 40, 3, 22, 12, 29, 8, 15, 45.6, 17.34, 60, 99,
                             6,  26.8, 10, 13.2};

// Runs run(i) for every input on each pass and reports the median over the
// inputs of the time of one call.
template <typename Run>
void Sweep(benchmark::State &state, Run run) {
  std::vector<double> total(kInputs, 0.0);
  u64 passes = 0;
  for (auto _ : state) {
    for (int i = 0; i < kInputs; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      run(i);
      total[static_cast<size_t>(i)] += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    ++passes;
  }
  std::vector<double> each(total);
  for (double &v : each) v = v / static_cast<double>(passes) * 1e6;
  std::nth_element(each.begin(), each.begin() + kInputs / 2, each.end());
  state.counters["median_us"] = each[kInputs / 2];
}

void Cd(const BcdReal &lo, const BcdReal &up, const BcdReal &df) {
  StatTRec t{};
  t.lower = lo, t.upper = up, t.df = df;
  StatTCd(0, &t);
  benchmark::DoNotOptimize(t.cd);
}

// 0: -9.99E+99 to t; 1: t to 9.99E+99; 2: t - 1.25 to t + 0.5; 3: -|t|
// to |t|.
void BM_TCd(benchmark::State &state) {
  const int kind = static_cast<int>(state.range(0));
  std::vector<BcdReal> lo(kInputs), up(kInputs), df(kInputs);
  for (int i = 0; i < kInputs; ++i) {
    const double t = kT[i], a = t < 0 ? -t : t;
    const size_t k = static_cast<size_t>(i);
    df[k] = F(kDf[i]);
    lo[k] = kind == 0 ? R("-9.99e99") : kind == 1 ? F(t) : kind == 2 ? F(t - 1.25) : F(-a);
    up[k] = kind == 0 ? F(t) : kind == 1 ? R("9.99e99") : kind == 2 ? F(t + 0.5) : F(a);
  }
  Sweep(state, [&](int i) {
    const size_t k = static_cast<size_t>(i);
    Cd(lo[k], up[k], df[k]);
  });
}
BENCHMARK(BM_TCd)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

// One input alone: -1E+99 to -0.39 at 17 degrees of freedom.
void BM_TCdLowerTail17(benchmark::State &state) {
  const BcdReal lo = R("-1e99"), up = R("-0.39"), df = R("17");
  for (auto _ : state) Cd(lo, up, df);
}
BENCHMARK(BM_TCdLowerTail17)->Unit(benchmark::kMicrosecond);

// The alternative hypothesis of input i: not equal, less, greater in turn.
i32 Cond(int i) { return i % 3 == 0 ? kStatCondNotEqual : i % 3 == 1 ? kStatCondLess : kStatCondGreater; }

void BM_OneSampleTTest(benchmark::State &state) {
  std::vector<StatOneSampleTRec> in(kInputs);
  for (int i = 0; i < kInputs; ++i) {
    StatOneSampleTRec &r = in[static_cast<size_t>(i)];
    r.cond = Cond(i);
    r.mu0 = F(50);
    r.mean = F(50 + kT[i] * 0.8);
    r.sx = F(2.5 + (i % 5) * 0.7);
    r.n = F(8 + (i * 7) % 40);
  }
  Sweep(state, [&](int i) {
    StatOneSampleTRec r = in[static_cast<size_t>(i)];
    StatOneSampleTTest(0, &r);
    benchmark::DoNotOptimize(r.p);
  });
}
BENCHMARK(BM_OneSampleTTest);

// 0: pooled Off; 1: pooled On.
void BM_TwoSampleTTest(benchmark::State &state) {
  const u32 pooled = static_cast<u32>(state.range(0));
  std::vector<StatTwoSampleTRec> in(kInputs);
  for (int i = 0; i < kInputs; ++i) {
    StatTwoSampleTRec &r = in[static_cast<size_t>(i)];
    r.cond = Cond(i);
    r.pooled = pooled;
    r.mean1 = F(72.4 + kT[i]);
    r.mean2 = F(71.9);
    r.sx1 = F(3.1 + (i % 4) * 0.6);
    r.sx2 = F(2.8 + (i % 3) * 0.9);
    r.n1 = F(6 + (i * 5) % 30);
    r.n2 = F(9 + (i * 11) % 27);
  }
  Sweep(state, [&](int i) {
    StatTwoSampleTRec r = in[static_cast<size_t>(i)];
    StatTwoSampleTTest(0, &r);
    benchmark::DoNotOptimize(r.p);
  });
}
BENCHMARK(BM_TwoSampleTTest)->Arg(0)->Arg(1);

}  // namespace
