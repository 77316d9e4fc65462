// The strip switch of e-activity, with the calculator thread running
// headless: SHIFT -> from a Graph Editor strip to the editor and back, the
// strip holding six functions. The benchmark times each switch and reports
// the median and the worst.
#include "bench/eact_strip_bench.h"

namespace {

using bench_keys::Code;
using bench_keys::Press;

// e-activity, NEW file AB, a Graph Editor strip run, Y1..Y6 typed.
void Start() {
  if (!bench_keys::StartAtMainMenu()) return;
  Press(5, 3);   // 3: e-activity
  Press(6, 10);  // F2: NEW
  Code('A');
  Code('B');
  Press(3, 2);  // EXE
  eact_strip_bench::RunGraphStripWithSixFunctions();
}

void BM_StripSwitch(benchmark::State &state) {
  Start();
  eact_strip_bench::TimeSwitches(state);
}
BENCHMARK(BM_StripSwitch)->UseManualTime()->Iterations(2000);

}  // namespace
