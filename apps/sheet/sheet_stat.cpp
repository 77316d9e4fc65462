// Cell ranges read into lists, sorting of a range, and the histogram
// setting the statistics application hands over.
#include "apps/sheet/sheet_stat.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "apps/sheet/sheet_eval.h"
#include "apps/stat/stat_app.h"
#include "apps/stat/stat_calc.h"
#include "apps/stat/stat_screen_result.h"
#include "graph/memory/gmem_vwin.h"
#include "ui/errbox.h"
#include "kernel/keyqueue.h"
#include "memory/item_array.h"
#include "memory/mcs_api.h"
#include "number/numparse.h"
#include "number/realop.h"
#include "numeric/list_mem.h"
#include "numeric/sort.h"

namespace {

// Nibble n of an option word: for kSheetOptSort 0x1311, nibbles 0 to 3 are 1, 1, 3, 1.
u32 Nibble(u16 options, int n) { return (options >> (4 * n)) & 15u; }

// The range corners are ordered in place, so the caller sees them sorted. The list is deleted, and
// the range is then walked cell by cell, taking or refusing each cell by its kind and the option
// nibbles. Any error deletes the list again, so no partial list is left.
u32 ReadRangeToList(SheetRange *r, u8 listFile, u8 list, u16 options) {
  // A range spanning more than one row and more than one column is refused before the list is
  // touched.
  if (r->col1 != r->col2 && r->row1 != r->row2) return kErrRangeLimit;
  if (r->col1 > r->col2) std::swap(r->col1, r->col2);
  if (r->row1 > r->row2) std::swap(r->row1, r->row2);
  ItemListDelete(listFile, list);
  const bool down = r->col1 == r->col2;
  const i32 n = down ? r->row2 - r->row1 + 1 : r->col2 - r->col1 + 1;
  u32 result = 0;
  // The walk stops at the first error and never reads more than kSheetRows cells.
  for (i32 i = 0; i < n && i < kSheetRows && result == 0; ++i) {
    const i32 c = down ? r->col1 : r->col1 + i, w = down ? r->row1 + i : r->row1;
    KeyBreakArm();
    if (KeyBreakPoll()) {
      result = kErrBreak;
      break;
    }
    const u32 kinds = SheetCellKinds(nullptr, c, w);
    Value v{};
    bool take = false;
    // A marked cell is refused whatever the options say.
    if (kinds & kSheetFlagMark) {
      result = kErrSyntax;
    } else if (kinds & kSheetFlagFormula) {
      // With the formula nibble at 1 the cell is refused. Otherwise its number is taken, an error
      // value refuses it, and a value that cannot be read skips the cell.
      if (Nibble(options, 1) == 1) result = kErrSyntax;
      else if (SheetReadValue(nullptr, c, w, &v)) {
        if (ValErrorCode(&v)) result = kErrSyntax;
        else take = true;
      }
    } else if (kinds & kSheetFlagText) {
      const u32 o = Nibble(options, 0);
      if (o == 1) result = kErrSyntax;
      else take = o == 2;
    } else if (kinds & kSheetFlagNumber) {
      SheetReadValue(nullptr, c, w, &v);
      if (const u8 e = ValErrorCode(&v)) {
        const u32 o = Nibble(options, 3);
        // For a stored error value, nibble 1 returns that error's own code, nibble 2 takes zero,
        // and any other nibble skips the cell.
        if (o == 1) result = e;
        else if (o == 2) {
          v = Value{};
          take = true;
        }
      } else {
        take = true;
      }
    } else {
      const u32 o = Nibble(options, 2);
      if (o == 1) result = kErrSyntax;
      else take = o == 2;
    }
    // A failed store ends the walk with kErrMemory, and the list is then deleted below.
    if (take && ItemListSet(listFile, list, 0, &v) != 0) result = kErrMemory;
  }
  if (result != 0) ItemListDelete(listFile, list);
  return result;
}

u32 SortRange(const SheetRange *range, u32 descending) {
  // The sort works through a scratch list in file 253, list 0, which is deleted on every path
  // after the read.
  constexpr u8 kFile = 253, kList = 0;
  SheetRange r = *range;
  if (const u32 e = ReadRangeToList(&r, kFile, kList, kSheetOptSort)) return e;
  Value list;
  // When the read list cannot be taken as a value, the scratch list is dropped and the cells are
  // left untouched.
  if (!ListFromMemory(kFile, kList, &list)) {
    ItemListDelete(kFile, kList);
    return 0;
  }
  Value *lists[1] = {&list};
  if (const u32 e = descending ? SortListsDescending(1, lists) : SortListsAscending(1, lists)) {
    ItemListDelete(kFile, kList);
    return e;
  }
  const bool down = r.col1 == r.col2;
  const i32 span = down ? r.row2 - r.row1 + 1 : r.col2 - r.col1 + 1;
  const i32 n = static_cast<i32>(ItemListSize(kFile, kList));
  // The sorted numbers go into the range's first n cells and the cells
  // behind them lose theirs; texts stay. Checked first, then written whole
  // or not at all.
  std::vector<SheetCellPlan> plan;
  for (i32 i = 1; i <= span; ++i) {
    const i32 c = down ? r.col1 : r.col1 + i - 1, w = down ? r.row1 + i - 1 : r.row1;
    // With the sort options, empty cells are skipped, so n can be smaller than span. For A1:A5
    // holding numbers only in A1, A3 and A5, the plan sets numbers in A1 to A3 and clears them in
    // A4 and A5.
    plan.push_back({static_cast<i16>(c), static_cast<i16>(w), kSheetFlagNumber, i <= n, nullptr, nullptr});
  }
  // Room for the whole plan is checked with no reserve before any cell is written.
  u32 err = SheetPlanRoom(nullptr, plan.data(), static_cast<u32>(plan.size()), 0);
  if (err == 0) {
    // The cells losing their numbers first: the sheet never holds more
    // than it will at the end.
    SheetChangeBegin(nullptr);
    for (i32 i = n + 1; i <= span; ++i)
      SheetClearValues(nullptr, plan[static_cast<size_t>(i - 1)].col, plan[static_cast<size_t>(i - 1)].row, 1);
    for (i32 i = 1; i <= n && !err; ++i) {
      Value v;
      const SheetCellPlan &p = plan[static_cast<size_t>(i - 1)];
      // List items are read from index 1, one per cell, in plan order.
      if (ItemListGet(kFile, kList, static_cast<u32>(i), &v) != 0 || SheetWriteValue(nullptr, p.col, p.row, &v) != 0)
        err = kErrMemory;
    }
    // Any failed write makes the change end with an undo, which puts back the sheet bytes kept at
    // begin.
    SheetChangeEnd(err != 0);
  }
  ItemListDelete(kFile, kList);
  return err;
}

}  // namespace

// The lists written here are the sheet's own changes: the sheet stays
// trusted through them.
u32 SheetReadRangeToListOpt(SheetRange *r, u8 listFile, u8 list, u16 options) {
  SheetOwnChangesBegin();
  const u32 e = ReadRangeToList(r, listFile, list, options);
  SheetOwnChangesEnd();
  return e;
}

u32 SheetSortRange(const SheetRange *range, u32 descending) {
  // Sorting writes both the scratch list and the sheet; the bracket keeps the sheet's verdict
  // across the scratch list's writes.
  SheetOwnChangesBegin();
  const u32 e = SortRange(range, descending);
  SheetOwnChangesEnd();
  return e;
}

u32 SheetSortAscending(const SheetRange *r) { return SheetSortRange(r, 0); }
u32 SheetSortDescending(const SheetRange *r) { return SheetSortRange(r, 1); }

// The start must lie strictly between -1e98 and 1e98, and the width strictly between 0 and 1e98.
// Each good value is written on its own as 12 bytes, the start at offset 0 and the width at 12. If
// either is out of range the result is kErrRange: with a width of 0, the start is still written.
u32 SheetWriteHistogramChecked(const BcdReal *start, const BcdReal *width, int create) {
  BcdReal low, high;
  NumParse("-1e98", &low);
  NumParse("1e98", &high);
  const BcdReal zero{};
  const bool startOk = RealCompare(kRealCmpGt, start, &low) == 1 && RealCompare(kRealCmpLt, start, &high) == 1;
  const bool widthOk = RealCompare(kRealCmpGt, width, &zero) == 1 && RealCompare(kRealCmpLt, width, &high) == 1;
  u32 size = 0;
  // A missing item is made only when create is set; a write result above 2 counts as failure.
  if (McsOpenInFolder(kSheetFolder, kSheetGraphCondItem, &size) != 0) {
    if (!create) return kErrMemory;
    if (McsCreateInFolder(kSheetFolder, kSheetGraphCondItem, kSheetGraphCondBytes, nullptr) != 0)
      return kErrMemory;
  }
  if (startOk && McsWriteInFolder(kSheetFolder, kSheetGraphCondItem, 12, start, 0) > 2) return kErrMemory;
  if (widthOk && McsWriteInFolder(kSheetFolder, kSheetGraphCondItem, 12, width, 12) > 2) return kErrMemory;
  return startOk && widthOk ? 0 : kErrRange;
}

// ---- the statistics application's seams ----

void SheetWriteHistogram(const BcdReal *start, const BcdReal *width) { SheetWriteHistogramChecked(start, width, 1); }

u32 SheetReadRangeToList(const i16 range[4], u8 list) {
  SheetRange r{range[0], range[1], range[2], range[3]};
  // A corner outside the sheet (an unset range) is no range of numbers.
  if (r.col1 < 1 || r.col1 > kSheetCols || r.col2 < 1 || r.col2 > kSheetCols || r.row1 < 1 || r.row1 > kSheetRows ||
      r.row2 < 1 || r.row2 > kSheetRows)
    return kErrRangeLimit;
  // Statistics reads go to file 0 with kSheetOptStat: texts, empty cells and errors refused,
  // formulas taken.
  return SheetReadRangeToListOpt(&r, 0, list, kSheetOptStat);
}

// ---- the statistics condition items ----

namespace {

// Returned when the V-Window can be neither read nor reset and read again.
constexpr u32 kErrVwin = 48;

// Four words give column, row, column, row, each within the sheet; an optional range with first
// word 0 passes.
bool RangeSound(const u16 *r, bool optional) {
  if (optional && r[0] == 0) return true;
  return r[0] >= 1 && r[0] <= kSheetCols && r[2] >= 1 && r[2] <= kSheetCols && r[1] >= 1 && r[1] <= kSheetRows &&
         r[3] >= 1 && r[3] <= kSheetRows;
}

// Checks the 5 blocks of 16 words at offset 24. The draw flag must be 0 or 1, the type 1 to 18 and
// the mark type at most 2; X and Y need sound ranges, while frequency may be unset.
bool GraphSound(const u8 *d, u32 size) {
  if (size != kSheetGraphCondBytes) return false;
  for (u32 b = 0; b < 5; ++b) {
    u16 w[16];
    std::memcpy(w, d + kSheetGraphBlocksAt + 32 * b, sizeof w);
    if (w[0] > 1 || w[1] < 1 || w[1] > 18 || w[14] > 2 || !RangeSound(w + 2, false) || !RangeSound(w + 6, false) ||
        !RangeSound(w + 10, true))
      return false;
  }
  return true;
}

bool CalcSound(const u8 *d, u32 size) {
  // The store keeps items in whole words: 44 bytes hold the 42.
  if (size < kSheetCalcCondBytes || size > kSheetCalcCondBytes + 3 || d[1] != 0 || d[0] < 9 || d[0] > 21) return false;
  // Five 8-byte ranges at bytes 2, 10, 18, 26 and 34; those at 10 and 34 may be unset.
  for (u32 at = 2; at < kSheetCalcCondBytes; at += 8) {
    u16 w[4];
    std::memcpy(w, d + at, sizeof w);
    if (!RangeSound(w, at == 10 || at == 34)) return false;
  }
  return true;
}

void DefaultBlocks(u8 out[kSheetGraphBlockBytes]) {
  for (u32 b = 0; b < 5; ++b) {
    // Block 1 alone gets draw flag 1. Every block is type 1 with X A1:A5, Y B1:B5, no frequency
    // range and mark type 2.
    const u16 w[16] = {static_cast<u16>(b == 1), 1, 1, 1, 1, 5, 2, 1, 2, 5, 0, 0, 0, 0, 2, 0};
    std::memcpy(out + 32 * b, w, sizeof w);
  }
}

void DefaultCalc(u8 out[kSheetCalcCondBytes]) {
  std::memset(out, 0, kSheetCalcCondBytes);
  // Calculation type 20; the ranges at bytes 10 and 34 stay 0, which counts as unset.
  out[0] = 20;
  const u16 x[4] = {1, 1, 1, 5}, y[4] = {2, 1, 2, 5};
  std::memcpy(out + 2, x, 8);
  std::memcpy(out + 18, x, 8);
  std::memcpy(out + 26, y, 8);
}

// The item's bytes when it is sound; else it is made anew with the
// defaults first. 0 or an error code.
u32 ReadGraph(u8 buf[kSheetGraphBlockBytes]) {
  u32 size = 0;
  u8 *d = nullptr;
  // An unsound item is rebuilt with the defaults and read once more; if it is still not sound, the
  // result is kErrMemory.
  if (McsOpenInFolderPtr(kSheetFolder, kSheetGraphCondItem, &size, &d) != 0 || !GraphSound(d, size)) {
    if (const u32 e = SheetResetGraphCond()) return e;
    if (McsOpenInFolderPtr(kSheetFolder, kSheetGraphCondItem, &size, &d) != 0 || !GraphSound(d, size))
      return kErrMemory;
  }
  std::memcpy(buf, d + kSheetGraphBlocksAt, kSheetGraphBlockBytes);
  return 0;
}

}  // namespace

u32 SheetReadGraphCond(u8 buf[kSheetGraphBlockBytes]) { return ReadGraph(buf); }

// The blocks' words are checked as they are read (an unsound item is made
// anew with the defaults; the histogram alone may have been written), the
// numbers before them are not.
bool SheetGraphCondItemOk(const u8 *data, u32 size) {
  // Only the size and the form of the two leading numbers are checked here.
  return size == kSheetGraphCondBytes && RealsAreScalarForm(data, 2);
}

bool SheetCalcCondItemOk(const u8 *, u32 size) {
  return size >= kSheetCalcCondBytes && size <= kSheetCalcCondBytes + 3;
}

u32 SheetWriteGraphBlocks(const u8 buf[kSheetGraphBlockBytes]) {
  u32 size = 0;
  // An item that is missing or of the wrong size is deleted and rebuilt before the blocks are
  // written.
  if (McsOpenInFolder(kSheetFolder, kSheetGraphCondItem, &size) != 0 || size != kSheetGraphCondBytes) {
    // Made anew: the histogram starts at the V-Window's Xmin, width 1.
    McsDeleteInFolder(kSheetFolder, kSheetGraphCondItem);
    VwinRecord w;
    if (GmemReadVwin(&w) != 0 && (GmemResetVwin(1) != 0 || GmemReadVwin(&w) != 0)) return kErrVwin;
    BcdReal one{};  // the bytes the number leaves unused are stored too: zero
    NumParse("1", &one);
    // Only a memory failure stops here. If Xmin is out of range, kErrRange is ignored and the
    // blocks are still written.
    if (const u32 e = SheetWriteHistogramChecked(&w.f[kVwinXmin], &one, 1); e == kErrMemory) return e;
  }
  // Blocks go to offset 24; a write result up to 2 counts as success.
  const u32 r = McsWriteInFolder(kSheetFolder, kSheetGraphCondItem, kSheetGraphBlockBytes, buf, kSheetGraphBlocksAt);
  return r <= 2 ? 0 : kErrMemory;
}

u32 SheetReadCalcCond(u8 buf[kSheetCalcCondBytes]) {
  u32 size = 0;
  u8 *d = nullptr;
  if (McsOpenInFolderPtr(kSheetFolder, kSheetCalcCondItem, &size, &d) != 0 || !CalcSound(d, size)) {
    if (const u32 e = SheetResetCalcCond()) return e;
    if (McsOpenInFolderPtr(kSheetFolder, kSheetCalcCondItem, &size, &d) != 0) return kErrMemory;
  }
  std::memcpy(buf, d, kSheetCalcCondBytes);
  return 0;
}

u32 SheetWriteCalcCondItem(const u8 buf[kSheetCalcCondBytes]) {
  u32 size = 0;
  // An item shorter than 42 bytes is remade with buf as its content; a longer one keeps its size
  // and has its first 42 bytes overwritten.
  if (McsOpenInFolder(kSheetFolder, kSheetCalcCondItem, &size) != 0 || size < kSheetCalcCondBytes) {
    McsDeleteInFolder(kSheetFolder, kSheetCalcCondItem);
    if (McsCreateInFolder(kSheetFolder, kSheetCalcCondItem, kSheetCalcCondBytes, buf) != 0) return kErrMemory;
    return 0;
  }
  return McsWriteInFolder(kSheetFolder, kSheetCalcCondItem, kSheetCalcCondBytes, buf, 0) <= 2 ? 0 : kErrMemory;
}

u32 SheetResetGraphCond() {
  u8 blocks[kSheetGraphBlockBytes];
  DefaultBlocks(blocks);
  return SheetWriteGraphBlocks(blocks);
}

u32 SheetResetCalcCond() {
  u8 calc[kSheetCalcCondBytes];
  DefaultCalc(calc);
  return SheetWriteCalcCondItem(calc);
}

// Only StatGraphs 1 to 3 with draw flag 1 are filled. Range k (X at word 2, Y at 6, frequency at
// 10) gets column col1+k over the selection's rows, and ranges past the selection's width keep
// their values. For B2:C9, X becomes B2:B9, Y becomes C2:C9, and frequency is unchanged.
void SheetFillGraphRanges(i16 blocks[80], const SheetRange *sel) {
  const i16 cols = static_cast<i16>(sel->col2 - sel->col1 + 1);
  for (u32 g = 1; g <= 3; ++g) {
    i16 *b = blocks + 16 * g;
    if (b[0] != 1) continue;
    for (i16 k = 0; k < 3 && k < cols; ++k) {
      i16 *r = b + 2 + 4 * k;
      r[0] = r[2] = static_cast<i16>(sel->col1 + k);
      r[1] = sel->row1;
      r[3] = sel->row2;
    }
  }
}

void SheetFillCalcRanges(i16 cond[21], const SheetRange *sel) {
  // Words: 1-4 single-variable X, 9-12 paired X, 13-16 paired Y.
  const i16 x[4] = {sel->col1, sel->row1, sel->col1, sel->row2};
  std::memcpy(cond + 1, x, sizeof x);
  std::memcpy(cond + 9, x, sizeof x);
  // The paired Y range is set only when the selection has a second column.
  if (sel->col2 > sel->col1) {
    const i16 y[4] = {static_cast<i16>(sel->col1 + 1), sel->row1, static_cast<i16>(sel->col1 + 1), sel->row2};
    std::memcpy(cond + 13, y, sizeof y);
  }
}

namespace {

// The StatGraphs of the sheet's blocks prepared and drawn: the drawing's
// result, or -21 after the error box.
i32 DrawGraphs(const u8 blocks[kSheetGraphBlockBytes], u32 direct) {
  i16 cond[29];
  // Converts the blocks' ranges into the 29 words the drawing takes. On failure the error box
  // shows kErrRangeLimit as kErrRange, and the sheet stays.
  if (const u32 e = StatSheetRangeCalc(cond, reinterpret_cast<const u16 *>(blocks))) {
    ErrBox(ErrCodeOf(e == kErrRangeLimit ? kErrRange : e));
    return kStatResultStay;
  }
  return StatDrawGraphsCode(cond, direct);
}

// A screen result of -1 quits; every other result stays on the sheet.
i32 ScreenResult(i32 r) { return r == -1 ? kStatResultQuit : kStatResultStay; }

}  // namespace

i32 SheetStatCommand(u32 command, const SheetRange *sel) {
  // The whole graph record: start and width, then the blocks, as the
  // set-up screens edit it.
  alignas(2) u8 record[kSheetGraphCondBytes] = {};
  u8 *blocks = record + kSheetGraphBlocksAt;
  alignas(2) u8 calc[kSheetCalcCondBytes];
  // Both condition items are read, and rebuilt if unsound, before any command runs.
  if (ReadGraph(blocks) != 0 || SheetReadCalcCond(calc) != 0) {
    ErrBox(kErrMemory);
    return -2;
  }
  i16 *words = reinterpret_cast<i16 *>(blocks);
  // Command 0 draws the stored blocks again without writing them.
  if (command == 0) return DrawGraphs(blocks, 0);
  // Words 0 and 64 are the draw flags of working blocks 0 and 4, cleared so that only StatGraphs
  // are drawn.
  words[0] = 0;
  words[64] = 0;
  if (command >= 5 && command <= 9) {
    if (command <= 7)
      for (u32 g = 1; g <= 3; ++g) words[16 * g] = g == command - 4 ? 1 : 0;
    if (sel) SheetFillGraphRanges(words, sel);
    if (const u32 e = SheetWriteGraphBlocks(blocks)) {
      ErrBox(ErrCodeOf(e));
      return kStatResultStay;
    }
    if (command <= 7) return DrawGraphs(blocks, 1);
    // The screens get the whole 184-byte record; its start and width bytes stay zero, since only
    // the blocks were read into it.
    u16 *rec = reinterpret_cast<u16 *>(record);
    if (command == 9) return ScreenResult(StatGraphSetupScreen(nullptr, rec));
    const i32 r = StatGraphSelectScreen(nullptr, rec);
    // A result of -10 draws: the blocks the screen may have written are read back first.
    if (r != -10) return ScreenResult(r);
    ReadGraph(blocks);
    return DrawGraphs(blocks, 1);
  }
  if (command == 13) {
    // The selection's ranges are stored before the set-up screen opens, so the screen starts from
    // them.
    if (sel) SheetFillCalcRanges(reinterpret_cast<i16 *>(calc), sel);
    SheetWriteCalcCondItem(calc);
    return ScreenResult(StatCalcSetupScreen(nullptr, calc));
  }
  const u16 type = StatCalcTypeOfCode(command);
  // A command with no calculation type changes nothing.
  if (type == 0) return kStatResultStay;
  calc[0] = static_cast<u8>(type);
  SheetWriteCalcCondItem(calc);
  const i32 r = StatRunCalcMenu(type, 1);
  // These results all leave the user on the sheet, and -1 quits; any other code is passed on.
  if (r == kStatResultStay || r == -13 || r == -12 || r == -2 || r == 0) return kStatResultStay;
  return r == -1 ? kStatResultQuit : r;
}

u32 SheetWriteGraphCond(const u16 *sheetCond) {
  // The first 24 bytes of the record, the start and width, are skipped.
  return SheetWriteGraphBlocks(reinterpret_cast<const u8 *>(sheetCond) + kSheetGraphBlocksAt);
}

u32 SheetWriteStatOverlay(const i16 *cond) {
  // The overlay is the sheet's working block 0: its draw flag and type.
  alignas(2) u8 blocks[kSheetGraphBlockBytes];
  if (const u32 e = SheetReadGraphCond(blocks)) return e;
  // Only the first two words, the draw flag and the type, replace block 0's; the rest of the
  // blocks are written back unchanged.
  std::memcpy(blocks, cond, 2 * sizeof(i16));
  return SheetWriteGraphBlocks(blocks);
}
