// Keys in a long e-activity, with the calculator thread running headless:
// e-ACT, NEW file AB, then `EXE F3 1 + 2 EXE` 100 times (a text line turned
// into a calculation line, run), the keys timed, then 500 times more and the
// keys timed again at 600. Each key is timed from its event posted until the
// calculator waits again: UP and DOWN between the last line and the result
// above it, EXE on the last calculation line run again, and a digit typed on
// the last line (and deleted, untimed). The median and worst press are
// reported; at 600 lines, ratio_to_100 is the median over the same key's
// median at 100 lines.
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "apps/calcdoc/calcdoc_store.h"
#include "bench/bench_keys.h"
#include "ui/keycodes.h"

namespace {

using bench_keys::Code;
using bench_keys::Report;

int g_lines = 0;
std::map<std::string, double> g_median_at_100;

// e-ACT from the main menu, NEW, the name AB, EXE: the new file's editor.
bool OpenNewFile() {
  if (!bench_keys::StartAtMainMenu()) return true;
  Code('3');
  Code(kKeyF2);
  Code('A');
  Code('B');
  Code(kKeyExe);
  return std::strcmp(CalcDocGetState()->name, kDocNameEact) == 0;
}

// Grows the document to `lines` runs of `EXE F3 1 + 2 EXE`.
bool GrowTo(int lines) {
  if (!OpenNewFile()) return false;
  for (; g_lines < lines; ++g_lines)
    for (u16 c : {u16{kKeyExe}, u16{kKeyF3}, u16{'1'}, u16{kTokAdd}, u16{'2'}, u16{kKeyExe}}) Code(c);
  return true;
}

u32 Current() { return CalcDocGetState()->current; }

void Finish(benchmark::State &state, const std::string &key, std::vector<double> &times) {
  Report(state, times);
  const double median = times[times.size() / 2];
  state.counters["entries"] = CalcDocEntryCount();
  if (g_lines == 100) g_median_at_100[key] = median;
  if (g_lines == 600 && g_median_at_100.count(key)) state.counters["ratio_to_100"] = median / g_median_at_100[key];
}

// One key timed per iteration; `before` and `after` run untimed around it.
template <typename Before, typename After>
void TimeKey(benchmark::State &state, const char *key, u16 code, Before before, After after) {
  if (!GrowTo(static_cast<int>(state.range(0)))) return state.SkipWithError("the e-activity did not open");
  std::vector<double> times;
  for (auto _ : state) {
    state.PauseTiming();
    before();
    state.ResumeTiming();
    const double t = Code(code);
    state.SetIterationTime(t / 1e6);
    times.push_back(t);
    state.PauseTiming();
    after();
    state.ResumeTiming();
  }
  Finish(state, key, times);
}

void BM_EactUp(benchmark::State &state) {
  TimeKey(state, "UP", kKeyUp, [] {}, [] { Code(kKeyDown); });
}
void BM_EactDown(benchmark::State &state) {
  TimeKey(state, "DOWN", kKeyDown, [] { Code(kKeyUp); }, [] {});
}
// EXE on the last calculation line ("1+2", a few lines above the last):
// the line runs again and its result is replaced; the cursor goes back to
// the last line afterwards.
void BM_EactExe(benchmark::State &state) {
  static u32 last = 0;
  TimeKey(
      state, "EXE", kKeyExe,
      [] {
        last = Current();
        for (int i = 0; i < 6 && DocKindOf(CalcDocEntryType(Current())) != kDocCalc; ++i) Code(kKeyUp);
        if (DocKindOf(CalcDocEntryType(Current())) != kDocCalc) std::abort();
      },
      [] {
        for (int i = 0; i < 8 && Current() != last; ++i) Code(Current() < last ? kKeyDown : kKeyUp);
      });
}
void BM_EactDigit(benchmark::State &state) {
  TimeKey(state, "digit", '7', [] {}, [] { Code(kKeyDel); });
}

constexpr int kKeys = 50;
BENCHMARK(BM_EactUp)->Arg(100)->Iterations(kKeys)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EactDown)->Arg(100)->Iterations(kKeys)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EactExe)->Arg(100)->Iterations(kKeys)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EactDigit)->Arg(100)->Iterations(kKeys)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EactUp)->Arg(600)->Iterations(kKeys)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EactDown)->Arg(600)->Iterations(kKeys)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EactExe)->Arg(600)->Iterations(kKeys)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EactDigit)->Arg(600)->Iterations(kKeys)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
