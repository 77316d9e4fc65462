// The steps the strip-switch benchmarks share: a new file, a Graph Editor strip run
// from the e-activity editor with six functions typed, and the timed loop
// of SHIFT -> between it and the editor.
#pragma once
#include <vector>

#include "bench/bench_keys.h"

namespace eact_strip_bench {

// Boots the calculator (once per process), opens e-activity and makes file
// AB with NEW: false when the calculator was already started.
inline bool NewFileAB() {
  using bench_keys::Press;
  if (!bench_keys::StartAtMainMenu()) return false;
  Press(5, 3);   // 3: e-activity
  Press(6, 10);  // F2: NEW
  bench_keys::Code('A');
  bench_keys::Code('B');
  Press(3, 2);  // EXE
  return true;
}

// From the editor: F2, the Graph Editor row of the strip list, the strip
// run, Y1..Y6 typed.
inline void RunGraphStripWithSixFunctions() {
  using bench_keys::Press;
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

// Times each SHIFT -> and reports the median and the worst.
inline void TimeSwitches(benchmark::State &state) {
  std::vector<double> times;
  for (auto _ : state) {
    bench_keys::Press(7, 9);  // SHIFT
    const double t = bench_keys::Press(2, 6);  // ->
    state.SetIterationTime(t / 1e6);
    times.push_back(t);
  }
  bench_keys::Report(state, times);
}

}  // namespace eact_strip_bench
