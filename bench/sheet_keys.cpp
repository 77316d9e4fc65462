// S-SHEET keys on a full sheet, with the calculator thread running
// headless: the time from the key that runs a command posted to the key
// queue until the calculator waits for the next key (the command, the
// recalculation Auto Calc makes and the screen drawn again).
//
// The sheet: A1:A999 999 down to 1 (SEQ 1000-X), B1:B300 the number 5,
// F1:F600 =CellSum(An:An+1) and G1:G300 =CellIf(An>500,Fn,Bn): 900
// formulas, recalculated once before S-SHEET opens; about 16 KB of main
// memory stay free, room for the sort's list of 999 numbers. Each benchmark walks
// to its command by keys outside the timing and times the one key that
// runs it: EXE of a number typed into A3, RECAL, SRT-A and SRT-D over
// A1:A999, FILL of =CellSum(A1:A2) over F1:F600, PASTE of F1:F100 into
// H100, and the four row and column commands (DEL and INS alternate, so
// the sheet keeps its shape). Each reports the median and the worst press.
#include <cstdio>
#include <string>

#include "apps/sheet/sheet_eval.h"
#include "apps/sheet/sheet_store.h"
#include "bench/bench_keys.h"
#include "number/numparse.h"

namespace {

using bench_keys::Code;
using bench_keys::Press;
using bench_keys::Report;

constexpr i32 kRows = 999;
constexpr char kTokSum[] = "\x7F\xE9";  // CellSum(
constexpr char kTokIf[] = "\x7F\xEF";   // CellIf(

// Keys by their place on the keyboard (column, row).
void F(int n) { Press(8 - n, 10); }
void Exe() { Press(3, 2); }
void Exit() { Press(4, 8); }
void Shift() { Press(7, 9); }
void Down() { Press(3, 8); }
void Right() { Press(2, 8); }
void Quit() {  // SHIFT EXIT: the cursor on A1, the menu at its root row
  Shift();
  Exit();
}
void Codes(const std::string &s) {
  for (char c : s) Code(static_cast<u8>(c));
}
// The time of the key pressed at (column, row).
double Timed(benchmark::State &state, i32 column, i32 row) {
  const double t = Press(column, row);
  state.SetIterationTime(t / 1e6);
  return t;
}

std::string Num(i32 r) { return std::to_string(r); }

// The sheet made through the store while the calculator waits at the main
// menu, then S-SHEET opened on it.
void Start() {
  if (!bench_keys::StartAtMainMenu()) return;
  SheetSetCurrentName("SHEET");
  for (i32 r = 1; r <= kRows; ++r) {
    Value v{};
    NumFromInt32(1000 - r, &v.re);
    SheetWriteValue(nullptr, 1, r, &v);
  }
  for (i32 r = 1; r <= 300; ++r) {
    Value v{};
    NumFromInt32(5, &v.re);
    SheetWriteValue(nullptr, 2, r, &v);
  }
  for (i32 r = 1; r <= 600; ++r)
    SheetWriteFormula(nullptr, 6, r, ("=" + std::string(kTokSum) + "A" + Num(r) + ":A" + Num(r + 1) + ")").c_str());
  for (i32 r = 1; r <= 300; ++r)
    SheetWriteFormula(nullptr, 7, r,
                      ("=" + std::string(kTokIf) + "A" + Num(r) + ">500,F" + Num(r) + ",B" + Num(r) + ")").c_str());
  SheetRecalcNow();
  u32 size = 0;
  SheetOpen(nullptr, &size);
  std::fprintf(stderr, "sheet %u bytes, %u free\n", size, SheetFreeBytes());
  Press(7, 8);  // ALPHA F: S-SHEET
  Press(2, 7);
}

// EDIT JUMP GOTO, the cell typed: the cursor there (the selection's end
// while selecting). The menu stays on EDIT's first page.
void GoTo(const std::string &cell) {
  F(2);
  F(4);
  F(1);
  Codes(cell);
  Exe();
}

// From the root row: the range first:last selected, the menu on EDIT.
void Select(const std::string &first, const std::string &last) {
  Quit();
  GoTo(first);
  Shift();
  Press(6, 5);  // SHIFT 8: CLIP, the selection starts
  F(4);         // JUMP
  F(1);         // GOTO
  Codes(last);
  Exe();
}

void Finish(benchmark::State &state, std::vector<double> &times) {
  Report(state, times);
  Quit();
}

void BM_TypeNumberInA3(benchmark::State &state) {
  Start();
  std::vector<double> times;
  for (auto _ : state) {
    state.PauseTiming();
    Quit();
    Down();
    Down();
    Code('7');
    state.ResumeTiming();
    times.push_back(Timed(state, 3, 2));  // EXE
  }
  Finish(state, times);
}

void BM_Recal(benchmark::State &state) {
  Start();
  std::vector<double> times;
  for (auto _ : state) {
    state.PauseTiming();
    Quit();
    F(1);  // FILE
    state.ResumeTiming();
    times.push_back(Timed(state, 4, 10));  // F4 RECAL
  }
  Finish(state, times);
}

void Sort(benchmark::State &state, i32 fkey) {
  Start();
  std::vector<double> times;
  for (auto _ : state) {
    state.PauseTiming();
    Select("A1", "A" + Num(kRows));
    F(6);  // EDIT's second page
    state.ResumeTiming();
    times.push_back(Timed(state, 8 - fkey, 10));
  }
  // The keys did sort: A1 holds the least number or the greatest.
  Value a1{};
  SheetReadValue(nullptr, 1, 1, &a1);
  if (NumToInt32(&a1.re) != (fkey == 2 ? 1 : kRows)) state.SkipWithError("A1:A999 not sorted");
  Finish(state, times);
}
void BM_SortAscending(benchmark::State &state) { Sort(state, 2); }
void BM_SortDescending(benchmark::State &state) { Sort(state, 3); }

void BM_FillSums(benchmark::State &state) {
  Start();
  std::vector<double> times;
  for (auto _ : state) {
    state.PauseTiming();
    Select("F1", "F600");
    F(6);
    F(1);  // FILL: the range is the selection
    Codes("=");
    Code(0x7FE9);  // CellSum(
    Codes("A1:A2)");
    Exe();  // the formula taken, the range line next
    state.ResumeTiming();
    times.push_back(Timed(state, 3, 2));  // EXE: filled
    state.PauseTiming();
    Exit();
    state.ResumeTiming();
  }
  char *f600 = nullptr;
  if (!SheetReadFormula(nullptr, 6, 600, &f600) || std::string(f600) != "=" + std::string(kTokSum) + "A600:A601)")
    state.SkipWithError("F1:F600 not filled");
  Finish(state, times);
}

void BM_PasteSums(benchmark::State &state) {
  Start();
  std::vector<double> times;
  for (auto _ : state) {
    state.PauseTiming();
    Select("F1", "F100");
    F(2);  // COPY
    Right();
    Right();
    state.ResumeTiming();
    times.push_back(Timed(state, 7, 10));  // F1 PASTE into H100
    state.PauseTiming();
    Exit();
    state.ResumeTiming();
  }
  char *h199 = nullptr;
  if (!SheetReadFormula(nullptr, 8, 199, &h199) || std::string(h199) != "=" + std::string(kTokSum) + "C199:C200)")
    state.SkipWithError("F1:F100 not pasted into H100");
  Finish(state, times);
}

// DEL (F3) then INS (F4) on the cell's row or column (F1 ROW, F2 COLUMN),
// one of them timed: the sheet keeps its shape (a row inserted first would
// push A999 off the sheet).
void RowOrColumn(benchmark::State &state, const std::string &cell, i32 fkey, bool timeDel) {
  Start();
  std::vector<double> times;
  for (auto _ : state) {
    state.PauseTiming();
    Quit();
    GoTo(cell);
    Exit();  // back to the root row
    for (i32 menu : {3, 4}) {
      F(menu);
      if (timeDel == (menu == 3)) {
        state.ResumeTiming();
        times.push_back(Timed(state, 8 - fkey, 10));
        state.PauseTiming();
      } else {
        Press(8 - fkey, 10);
      }
      Exit();  // whatever row the command left open, the root row
      Exit();
    }
    state.ResumeTiming();
  }
  // The sheet has its shape again: F600 and G300 hold their formulas.
  if (SheetTextKinds(nullptr, 7, 300) == 0 || SheetTextKinds(nullptr, 6, 600) == 0)
    state.SkipWithError("the sheet lost its shape");
  Finish(state, times);
}
void BM_DeleteRow(benchmark::State &state) { RowOrColumn(state, "A500", 1, true); }
void BM_InsertRow(benchmark::State &state) { RowOrColumn(state, "A500", 1, false); }
void BM_DeleteColumn(benchmark::State &state) { RowOrColumn(state, "C1", 2, true); }
void BM_InsertColumn(benchmark::State &state) { RowOrColumn(state, "C1", 2, false); }

#define SHEET_KEY(f) BENCHMARK(f)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond)
SHEET_KEY(BM_TypeNumberInA3);
SHEET_KEY(BM_Recal);
SHEET_KEY(BM_SortAscending);
SHEET_KEY(BM_SortDescending);
SHEET_KEY(BM_FillSums);
SHEET_KEY(BM_PasteSums);
SHEET_KEY(BM_DeleteRow);
SHEET_KEY(BM_InsertRow);
SHEET_KEY(BM_DeleteColumn);
SHEET_KEY(BM_InsertColumn);

}  // namespace
