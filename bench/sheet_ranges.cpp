// The sheet's range commands over a column of n rows (100 and 999): the
// chain A1 1, A2..An =A(n-1)+1, calculated. FILL =A1+1 over A2:An (with
// its recalculation), INS ROW then DEL ROW at row 1 (the references of
// every formula rewritten, recalculated with Auto Calc on; the chain ends
// at row 998 there, so that a row fits in), and PASTE of a COPY of A1:An
// onto B1 (then recalculated, as with Auto Calc on); for PASTE the
// formulas are cleared first, A keeping their numbers 1..n. Each reports its
// milliseconds and, at the long column, ratio_to_100: its time over the
// same command's time at 100 rows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>

#include "apps/sheet/sheet_app.h"
#include "apps/sheet/sheet_app_parts.h"
#include "apps/sheet/sheet_cmds.h"
#include "apps/sheet/sheet_eval.h"
#include "apps/sheet/sheet_store.h"
#include "bench/bench_memory.h"
#include "memory/mcs_api.h"
#include "number/numparse.h"
#include "ui/setup.h"

namespace {

constexpr char kPlus = static_cast<char>(0x89);
std::map<std::string, double> g_ms_at_100;

Value NumOf(int n) {
  Value v{};
  NumFromInt32(n, &v.re);
  return v;
}

std::string Chained(int row) { return "=A" + std::to_string(row - 1) + kPlus + "1"; }

// A fresh sheet holding the chain down to row `rows`, calculated.
void Prepare(int rows) {
  bench_memory::Fresh();
  SheetSetCurrentName("SHEET");
  Value one{};
  NumFromInt32(1, &one.re);
  SheetWriteValue(nullptr, 1, 1, &one);
  for (int r = 2; r <= rows; ++r) SheetWriteFormula(nullptr, 1, r, Chained(r).c_str());
  SheetRecalcNow();
}

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

void Report(benchmark::State &state, const std::string &what, double total_ms, bool longest) {
  const double ms = total_ms / static_cast<double>(state.iterations());
  state.counters[what + "_ms"] = ms;
  if (!longest) g_ms_at_100[what] = ms;
  else if (g_ms_at_100.count(what)) state.counters[what + "_ratio_to_100"] = ms / g_ms_at_100[what];
}

void BM_SheetFill(benchmark::State &state) {
  const int rows = static_cast<int>(state.range(0));
  Prepare(rows);
  const SheetRange range{1, 2, 1, static_cast<i16>(rows)};
  const std::string formula = Chained(2);
  double ms = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (SheetFillRange(nullptr, &range, formula.c_str()) != 0) return state.SkipWithError("FILL failed");
    ms += Ms(t0);
  }
  char *text = nullptr;
  if (!SheetReadFormula(nullptr, 1, rows, &text) || Chained(rows) != text) return state.SkipWithError("wrong fill");
  Report(state, "fill", ms, rows > 100);
}

void BM_SheetInsDelRow(benchmark::State &state) {
  const int rows = static_cast<int>(state.range(0));
  Prepare(rows);
  double ins = 0, del = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    sheetapp::InsertRows(1, 1);
    ins += Ms(t0);
    t0 = Clock::now();
    sheetapp::DeleteRows(1, 1);
    del += Ms(t0);
  }
  char *text = nullptr;
  if (!SheetReadFormula(nullptr, 1, rows, &text) || Chained(rows) != text) return state.SkipWithError("wrong rows");
  Report(state, "ins_row", ins, rows > 100);
  Report(state, "del_row", del, rows > 100);
}

void BM_SheetPasteColumn(benchmark::State &state) {
  const int rows = static_cast<int>(state.range(0));
  Prepare(rows);
  // The column pasted: A holds the numbers 1..n (the chain's formulas and
  // their copies would not both fit in main memory at 999 rows).
  SheetClearFormula(nullptr, 1, 1, rows);
  SheetView v{};
  v.markCol1 = v.markCol2 = 1;
  v.markRow1 = 1;
  v.markRow2 = static_cast<i16>(rows);
  const i16 target[2] = {2, 1}, source[2] = {1, 1};
  double paste = 0, all = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (const u32 e = SheetPasteBlock(target, source, &v, 1); e != 0)
      return state.SkipWithError(("PASTE failed: " + std::to_string(e) + " free " + std::to_string(SheetFreeBytes())).c_str());
    paste += Ms(t0);
    SheetLatchError(0);
    SheetMaskEvalStates(nullptr, 0);
    SheetRecalcAll();
    all += Ms(t0);
  }
  Value last{};
  const Value want = NumOf(rows);
  if (!SheetReadValue(nullptr, 2, rows, &last) || std::memcmp(&last.re, &want.re, sizeof last.re) != 0)
    return state.SkipWithError("wrong paste");
  Report(state, "paste", paste, rows > 100);
  Report(state, "paste_recalc", all, rows > 100);
}

BENCHMARK(BM_SheetFill)->Arg(100)->Arg(999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetInsDelRow)->Arg(100)->Arg(998)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetPasteColumn)->Arg(100)->Arg(999)->Unit(benchmark::kMillisecond);

}  // namespace
