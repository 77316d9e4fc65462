// The strip switch of e-activity, with the calculator thread running
// headless: SHIFT -> from a Graph Editor strip to the editor and back, the
// strip holding six functions. The benchmark times each switch and reports
// the median and the worst.
#include "bench/bench_keys.h"
#include "ui/keycodes.h"

namespace {

using bench_keys::Code;
using bench_keys::Press;
using bench_keys::Report;

// e-activity, NEW file AB, a Graph Editor strip run, Y1..Y6 typed.
void Start() {
  if (!bench_keys::StartAtMainMenu()) return;
  Press(5, 3);   // 3: e-activity
  Press(6, 10);  // F2: NEW
  Code('A');
  Code('B');
  Press(3, 2);  // EXE
  Press(6, 10);  // F2: the strip list
  Press(3, 8);
  Press(3, 8);
  Press(3, 2);  // Graph Editor
  Press(3, 2);  // run it
  for (int i = 0; i < 6; ++i) {
    Press(7, 7);  // X
    Press(6, 8);  // ^2
    Press(4, 3);  // +
    Press(7, 3 + (i % 3));
    Press(3, 2);  // EXE
  }
}

void BM_StripSwitch(benchmark::State &state) {
  Start();
  std::vector<double> times;
  for (auto _ : state) {
    Press(7, 9);  // SHIFT
    const double t = Press(2, 6);  // ->
    state.SetIterationTime(t / 1e6);
    times.push_back(t);
  }
  Report(state, times);
}
BENCHMARK(BM_StripSwitch)->UseManualTime()->Iterations(2000);

}  // namespace
