// The strip switch of e-activity beside a document that holds a list: a
// line makes a 400-element List 1, then SHIFT -> goes from a Graph Editor
// strip holding six functions to the editor and back. The benchmark times
// each switch and reports the median and the worst.
#include <initializer_list>

#include "bench/eact_strip_bench.h"

namespace {

using bench_keys::Code;
using bench_keys::Press;

// e-activity, NEW file AB, Seq(X,X,1,400,1)->List 1 on a line, a Graph
// Editor strip below run, Y1..Y6 typed.
void Start() {
  if (!eact_strip_bench::NewFileAB()) return;
  Press(5, 10);  // F3: a calculation line
  for (u16 c : std::initializer_list<u16>{0x7F2C, 'X', ',', 'X', ',', '1', ',', '4', '0', '0', ',', '1', ')', 0x0E,
                                          0x7F51, '1'})
    Code(c);
  Press(3, 2);  // EXE: the list viewer
  Press(4, 8);  // EXIT
  Press(3, 8);  // DOWN
  eact_strip_bench::RunGraphStripWithSixFunctions();
}

void BM_StripSwitchBesideAList(benchmark::State &state) {
  Start();
  eact_strip_bench::TimeSwitches(state);
}
BENCHMARK(BM_StripSwitchBesideAList)->UseManualTime()->Iterations(2000);

}  // namespace
