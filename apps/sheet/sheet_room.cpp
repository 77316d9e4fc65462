// The room a change of many cells will take, summed before anything is
// written, and the changes made whole or not at all: the sheet kept as it
// stood when the change began, and put back byte for byte when it fails.
#include <algorithm>
#include <cstring>
#include <vector>

#include "apps/sheet/sheet_store.h"
#include "apps/sheet/sheet_store_internal.h"
#include "memory/mcs_api.h"

using namespace sheetstore;

// Gives the net byte change the plan would make to the sheet item. Each column's value and text
// block sizes are taken as they stand, and every column the plan touches is rebuilt in memory. The
// total of blocks plus 4-byte index entries is then compared before and after. Returns
// kSheetNeedRefused when the sheet cannot be opened, a cell lies outside the sheet, a string
// passes kSheetTextMax, or a column's texts would not serialise.
i64 SheetPlanGrowth(const char *name, const SheetCellPlan *cells, u32 n) {
  char res[9];
  const u8 *d;
  Layout layout;
  if (!Open(name, res, &d, &layout)) return kSheetNeedRefused;
  // Each column's value and text block sizes as the plan leaves them.
  u32 entry[2][kSheetCols + 1] = {};
  const int kinds[2] = {kValue, kText};
  for (int k = 0; k < 2; ++k)
    for (i32 c = 1; c <= kSheetCols; ++c) entry[k][c] = EntryOf(d, layout, kinds[k], c);
  i64 before = 4 * i64{layout.n[kValue] + layout.n[kText]};
  for (int k = 0; k < 2; ++k)
    for (i32 c = 1; c <= kSheetCols; ++c) before += entry[k][c];
  std::vector<u32> order(n);
  for (u32 i = 0; i < n; ++i) order[i] = i;
  // The stable sort gathers each column's cells together but keeps plan order within a column, so
  // a later entry for the same row overrides an earlier one, as it would when written in order.
  std::stable_sort(order.begin(), order.end(), [&](u32 a, u32 b) { return cells[a].col < cells[b].col; });
  for (u32 at = 0; at < n;) {
    const i32 c = cells[order[at]].col;
    u32 end = at;
    bool texts = false, numbers = false;
    for (; end < n && cells[order[end]].col == c; ++end) {
      const SheetCellPlan &p = cells[order[end]];
      if (!CellOk(c, p.row)) return kSheetNeedRefused;
      texts = texts || (p.parts & (kSheetFlagFormula | kSheetFlagText));
      numbers = numbers || (p.parts & kSheetFlagNumber);
    }
    if (texts) {
      std::vector<TRow> rows;
      // Each column is visited once, so entry[1][c] still holds the column's current text block
      // size here.
      ParseText(d + BlockAt(d, layout, kText, c), entry[1][c], &rows);
      for (u32 i = at; i < end; ++i) {
        const SheetCellPlan &p = cells[order[i]];
        const size_t row = static_cast<size_t>(p.row);
        const bool formula = (p.parts & kSheetFlagFormula) && p.formula;
        const bool text = (p.parts & kSheetFlagText) && p.text;
        if ((formula && std::strlen(p.formula) > kSheetTextMax) || (text && std::strlen(p.text) > kSheetTextMax))
          return kSheetNeedRefused;
        if (formula || text) {
          // Rows past the current end are added only when something is written; clearing a row
          // that does not exist changes nothing and is skipped.
          if (rows.size() < row) rows.resize(row);
        } else if (rows.size() < row) {
          continue;
        }
        TRow &r = rows[row - 1];
        if (p.parts & kSheetFlagFormula) {
          r.formula = formula ? p.formula : "";
          // Setting a formula clears the mark flag, and so does removing it.
          r.flags = static_cast<u8>(formula ? (r.flags | kSheetFlagFormula) & ~kSheetFlagMark
                                            : r.flags & ~(kSheetFlagFormula | kSheetFlagMark));
        }
        if (p.parts & kSheetFlagText) {
          r.text = text ? p.text : "";
          r.flags = static_cast<u8>(text ? r.flags | kSheetFlagText : r.flags & ~kSheetFlagText);
        }
        // A row left with neither text nor formula becomes an empty row, which SerText writes as a
        // no-record link or drops when it trails.
        if ((r.flags & (kSheetFlagText | kSheetFlagFormula)) == 0) r = TRow{};
      }
      std::vector<u8> ser;
      if (!SerText(&rows, &ser)) return kSheetNeedRefused;
      entry[1][c] = static_cast<u32>(ser.size());
    }
    if (numbers) {
      u8 bm[128] = {};
      // The current bitmap is copied only when the column has a value block; otherwise the plan
      // starts from an empty bitmap.
      if (entry[0][c] >= 128) std::memcpy(bm, d + BlockAt(d, layout, kValue, c), 128);
      for (u32 i = at; i < end; ++i)
        if (cells[order[i]].parts & kSheetFlagNumber) SetBit(bm, cells[order[i]].row, cells[order[i]].number);
      const u32 count = BitCount(bm);
      // A value block is the 128-byte bitmap plus 12 bytes per set number: 3 numbers give 164
      // bytes, and none drops the block to 0.
      entry[0][c] = count ? 128 + 12 * count : 0;
    }
    at = end;
  }
  // The indexes reach the last column with a block; the reserved one stays.
  i64 after = 0;
  for (int k = 0; k < 2; ++k) {
    i32 last = 0;
    for (i32 c = 1; c <= kSheetCols; ++c) {
      after += entry[k][c];
      if (entry[k][c]) last = c;
    }
    // The index runs to the last column with a block: with text blocks only in columns 2 and 5,
    // the text index takes 20 bytes.
    after += 4 * i64{last};
  }
  return after - before;
}

u32 SheetPlanRoom(const char *name, const SheetCellPlan *cells, u32 n, u32 reserve) {
  const i64 grow = SheetPlanGrowth(name, cells, n);
  // Any negative growth passes as long as the reserve itself fits in free memory.
  if (grow == kSheetNeedRefused || grow + i64{reserve} > i64{SheetFreeBytes()}) return kErrMemory;
  return 0;
}

namespace {

// The sheet as it stood when the outermost change began.
struct Kept {
  // Counts nested SheetChangeBegin calls; only the outermost one takes the copy.
  u32 depth;
  // False when the sheet could not be opened at begin, so an undo has nothing to put back.
  bool held;
  char name[9];
  std::vector<u8> bytes;
};
Kept g_kept{};

}  // namespace

void SheetChangeBegin(const char *name) {
  if (g_kept.depth++ > 0) return;
  u32 size = 0;
  const u8 *d = OpenRes(name, g_kept.name, &size);
  g_kept.held = d != nullptr;
  if (d) g_kept.bytes.assign(d, d + size);
}

u32 SheetChangeEnd(bool undo) {
  // An End without a Begin is ignored, and inner Ends only decrement the count.
  if (g_kept.depth == 0 || --g_kept.depth > 0) return 0;
  const bool held = g_kept.held;
  g_kept.held = false;
  std::vector<u8> bytes;
  // The kept bytes are released whether or not they are put back.
  bytes.swap(g_kept.bytes);
  if (!undo || !held) return 0;
  const char *res = g_kept.name;
  u32 size = 0;
  u8 *d = nullptr;
  // The item's bytes are about to be replaced wholesale, so the kept view of the current sheet
  // cannot stay.
  DropView();
  if (McsOpenInFolderPtr(kSheetFolder, res, &size, &d) != 0) return kErrMemory;
  const u32 want = static_cast<u32>(bytes.size());
  // The item is first resized to exactly the kept length, growing before the write or cutting
  // after it, and then the kept bytes overwrite it from offset 0.
  if (want > size && InsertBytes(res, size, want - size, nullptr) != 0) return kErrMemory;
  if (want < size) CutBytes(res, want, size - want);
  WriteBytes(res, 0, want, bytes.data());
  // The trust cache is keyed to the item as restored, at its current place and write count.
  Remember(res);
  return 0;
}
