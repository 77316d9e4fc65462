// The strip switch of e-activity, with the calculator thread running
// headless: SHIFT -> from a Graph Editor strip to the editor and back, the
// strip holding six functions. The benchmark times each switch and reports
// the median and the worst.
#include "bench/eact_strip_bench.h"

namespace {

// e-activity, NEW file AB, a Graph Editor strip run, Y1..Y6 typed; each
// switch timed.
void BM_StripSwitch(benchmark::State &state) {
  if (eact_strip_bench::NewFileAB()) eact_strip_bench::RunGraphStripWithSixFunctions();
  eact_strip_bench::TimeSwitches(state);
}
BENCHMARK(BM_StripSwitch)->UseManualTime()->Iterations(2000);

}  // namespace
