// The CONICS analyses: every analysis a form offers (focus, vertex,
// intercepts, eccentricity, ...) worked out on the coefficients held in
// the variables, for each of the nine forms, on the coefficients a student
// types (set 0), on a set whose intercepts are far apart in size or
// whose squares leave the range (set 1), and on coefficients stored as
// fractions (set 2, 1a3 is 1/3); and the drawing of the circle
// AX^2+AY^2+BX+CY+D=0 and the ellipse on the initial window. For comparisons
// between builds.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_graph.h"
#include "graph/conics/conic_model.h"
#include "graph/engine/graph_context.h"
#include "graph/engine/graph_plot.h"
#include "number/numparse.h"
#include "ui/sysvar.h"

namespace {

struct Set {
  u32 form;
  std::vector<const char *> coefs;  // in the editor's order of the form
};

// Three sets a form: as a student types them, an ill-conditioned one, and
// one of fractions.
const Set kSets[9][3] = {
    {{1, {"-0.25", "1", "2"}}, {1, {"1", "3", "-8.99999999"}}, {1, {"1a3", "1a2", "-1a12"}}},
    {{2, {"1", "2", "-3"}}, {2, {"1", "12345", "0.001"}}, {2, {"-3a2", "7a3", "-49a54"}}},
    {{3, {"0.5", "1", "-2"}}, {3, {"0.333333333333333", "-0.5", "-0.75"}}, {3, {"1a3", "0", "-3a4"}}},
    {{4, {"2", "-4", "1"}}, {4, {"1", "12345", "0.001"}}, {4, {"1a3", "2a3", "1a3"}}},
    {{5, {"1", "-2", "3"}}, {5, {"0", "0", "1E-60"}}, {5, {"1a7", "2a3", "5a6"}}},
    {{6, {"2", "-4", "8", "-8"}}, {6, {"1", "12345", "3", "0.001"}}, {6, {"2a3", "4a9", "-8a9", "-1a3"}}},
    {{7, {"3", "2", "1", "-1"}}, {7, {"1E50", "1E-50", "0", "0"}}, {7, {"5a7", "3a7", "-4a7", "1a2"}}},
    {{8, {"2", "3", "1", "2"}}, {8, {"1E-99", "1E99", "0", "0"}}, {8, {"3a7", "4a7", "5a7", "1a3"}}},
    {{9, {"1", "2", "0", "0"}}, {9, {"3", "4", "2", "-5.00000001"}}, {9, {"1a2", "1a3", "-1a4", "2a5"}}},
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
BENCHMARK(BM_ConicAnalyses)->ArgsProduct({{1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

// range(0): form 6 or 7, the typed set; the curve drawn on the initial
// window, its centre and radius worked out at every point.
void BM_ConicDraw(benchmark::State &state) {
  GraphContext ctx;
  BenchGraphStart(&ctx);
  const Set &s = kSets[state.range(0) - 1][0];
  Store(s);
  GraphInitContext(&ctx);
  GraphLoadVwin(&ctx, 1);
  GraphEntry e[3];
  ConicSetupEntry(s.form, e);
  ctx.entries = e;
  for (auto _ : state) {
    GraphClearBuffer(&ctx);
    benchmark::DoNotOptimize(GraphPlotAll(&ctx));
  }
}
BENCHMARK(BM_ConicDraw)->Arg(6)->Arg(7)->Unit(benchmark::kMicrosecond);

}  // namespace
