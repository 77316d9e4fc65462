// Cursor keys in the program editor on a program of about 60 KB (5,000
// lines), with the calculator thread running headless: the time from a key
// event posted until the calculator waits again. Each key is timed near the
// program's start (TOP, then ten rows down) and near its end (BTM, then ten
// rows up); the key is undone untimed after each press (UP by DOWN, DOWN by
// UP, LEFT by RIGHT, a typed digit by DEL), so every press starts from the
// same place. The median and worst press are reported; at the end,
// ratio_to_start is the median over the same key's median at the start.
#include <map>
#include <string>

#include "apps/calc/prog_list.h"
#include "bench/bench_keys.h"
#include "memory/mcs_api.h"
#include "ui/keycodes.h"

namespace {

using bench_keys::Code;
using bench_keys::Report;

constexpr u32 kTargetBytes = 60 * 1024;

// Lines of a program as users write them: statements with one- and two-byte
// commands (If F7 00 and Xmin 7F 00 among them), strings, a long line that
// wraps over three rows and an empty one.
std::string ProgramText() {
  const std::string lines[] = {
      std::string("\xF7\x04" "1\x0E" "I\xF7\x05" "100"),                       // For 1->I To 100
      std::string("\xF7\x00", 2) + "I>50",                                      // If I>50
      std::string("\xF7\x01" "\"LARGE\""),                                      // Then "LARGE"
      std::string("\xF7\x02" "\"SMALL\""),                                      // Else "SMALL"
      std::string("\xF7\x03"),                                                  // IfEnd
      std::string("\x7F\x00", 2) + "\x0E" "A",                                  // Xmin->A
      std::string("A\x89" "B\xA9" "C\x99" "D\xB9" "E\x0E" "F"),                 // A+B*C-D/E->F
      std::string("\"THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG AND RUNS ON\""),  // three rows
      std::string(),
      std::string("\xF7\x07"),  // Next
  };
  std::string text;
  for (size_t i = 0; text.size() < kTargetBytes; ++i) text += lines[i % std::size(lines)] + "\r";
  return text;
}

std::map<std::string, double> g_median_at_start;

// Boots a calculator once per process, stores the program BIG while the main
// menu waits for a key, and opens it in the editor: PROG (ALPHA X,theta,T),
// EDIT.
bool OpenEditor() {
  if (!bench_keys::StartAtMainMenu()) return true;
  const std::string text = ProgramText();
  std::string item(kProgHeaderSize, '\0');
  item += text;
  item += '\0';
  if (McsCreateByKind(kMcsKindProgram, "BIG", static_cast<u32>(item.size()), item.data()) != 0) return false;
  Code(static_cast<u16>('A' | kKeyTypedAlphaOnce));
  Code(kKeyF2);
  u32 len = 0;
  return ProgItemText("BIG", &len) != nullptr && len >= kTargetBytes;
}

// Places the cursor: TOP and ten rows down, or BTM and ten rows up.
void Place(bool at_end) {
  Code(at_end ? kKeyF2 : kKeyF1);
  for (int i = 0; i < 10; ++i) Code(at_end ? kKeyUp : kKeyDown);
}

u16 Undo(u16 key) {
  switch (key) {
    case kKeyUp: return kKeyDown;
    case kKeyDown: return kKeyUp;
    case kKeyLeft: return kKeyRight;
    default: return kKeyDel;
  }
}

void TimeKey(benchmark::State &state, const char *name, u16 key, bool at_end) {
  if (!OpenEditor()) return state.SkipWithError("the program did not open in the editor");
  Place(at_end);
  std::vector<double> times;
  for (auto _ : state) {
    const double t = Code(key);
    state.SetIterationTime(t / 1e6);
    times.push_back(t);
    state.PauseTiming();
    Code(Undo(key));
    state.ResumeTiming();
  }
  Report(state, times);
  const double median = times[times.size() / 2];
  if (!at_end) g_median_at_start[name] = median;
  if (at_end && g_median_at_start.count(name)) state.counters["ratio_to_start"] = median / g_median_at_start[name];
}

void BM_ProgEditUpAtStart(benchmark::State &state) { TimeKey(state, "UP", kKeyUp, false); }
void BM_ProgEditUpAtEnd(benchmark::State &state) { TimeKey(state, "UP", kKeyUp, true); }
void BM_ProgEditDownAtStart(benchmark::State &state) { TimeKey(state, "DOWN", kKeyDown, false); }
void BM_ProgEditDownAtEnd(benchmark::State &state) { TimeKey(state, "DOWN", kKeyDown, true); }
void BM_ProgEditLeftAtStart(benchmark::State &state) { TimeKey(state, "LEFT", kKeyLeft, false); }
void BM_ProgEditLeftAtEnd(benchmark::State &state) { TimeKey(state, "LEFT", kKeyLeft, true); }
void BM_ProgEditDigitAtStart(benchmark::State &state) { TimeKey(state, "digit", '7', false); }
void BM_ProgEditDigitAtEnd(benchmark::State &state) { TimeKey(state, "digit", '7', true); }

BENCHMARK(BM_ProgEditUpAtStart)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProgEditUpAtEnd)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProgEditDownAtStart)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProgEditDownAtEnd)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProgEditLeftAtStart)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProgEditLeftAtEnd)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProgEditDigitAtStart)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProgEditDigitAtEnd)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
