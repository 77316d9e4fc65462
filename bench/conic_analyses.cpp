// The CONICS analyses: every analysis a form offers (focus, vertex,
// intercepts, eccentricity, ...) worked out on the coefficients held in
// the variables, for each of the nine forms, on the coefficients a student
// types (set 0) and on a set whose intercepts are far apart in size or
// whose squares leave the range (set 1). For comparisons between builds.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_graph.h"
#include "graph/conics/conic_model.h"
#include "number/numparse.h"
#include "ui/sysvar.h"

namespace {

struct Set {
  u32 form;
  std::vector<const char *> coefs;  // in the editor's order of the form
};

// Two sets a form: as a student types them, then an ill-conditioned one.
const Set kSets[9][2] = {
    {{1, {"-0.25", "1", "2"}}, {1, {"1", "3", "-8.99999999"}}},
    {{2, {"1", "2", "-3"}}, {2, {"1", "12345", "0.001"}}},
    {{3, {"0.5", "1", "-2"}}, {3, {"0.333333333333333", "-0.5", "-0.75"}}},
    {{4, {"2", "-4", "1"}}, {4, {"1", "12345", "0.001"}}},
    {{5, {"1", "-2", "3"}}, {5, {"0", "0", "1E-60"}}},
    {{6, {"2", "-4", "8", "-8"}}, {6, {"1", "12345", "3", "0.001"}}},
    {{7, {"3", "2", "1", "-1"}}, {7, {"1E50", "1E-50", "0", "0"}}},
    {{8, {"2", "3", "1", "2"}}, {8, {"1E-99", "1E99", "0", "0"}}},
    {{9, {"1", "2", "0", "0"}}, {9, {"3", "4", "2", "-5.00000001"}}},
};

const u32 kCodes[] = {kConicFocus,        kConicSymmetry, kConicDirectrix, kConicVertex,
                      kConicLength,       kConicEccentricity, kConicXIcpt, kConicYIcpt,
                      kConicCenter,       kConicRadius,   kConicAsymptotes};

void Store(const Set &s) {
  const char *letters = ConicLetters(s.form);
  for (size_t i = 0; i < s.coefs.size(); ++i) {
    Value v;
    std::memset(&v, 0, sizeof v);
    NumParse(s.coefs[i], &v.re);
    SysStoreVariable(static_cast<u8>(letters[i]), &v);
  }
}

// range(0): the form; range(1): the set. Every analysis code is asked for,
// those the form lacks included (they are refused at once).
void BM_ConicAnalyses(benchmark::State &state) {
  GraphContext ctx;
  BenchGraphStart(&ctx);
  const Set &s = kSets[state.range(0) - 1][state.range(1)];
  Store(s);
  ConicResult r;
  for (auto _ : state) {
    for (u32 code : kCodes) benchmark::DoNotOptimize(ConicAnalyze(code, s.form, &r));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<i64>(sizeof kCodes / sizeof kCodes[0]));
}
BENCHMARK(BM_ConicAnalyses)->ArgsProduct({{1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
