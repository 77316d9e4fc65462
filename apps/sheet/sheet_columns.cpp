// The cell store's rows and columns inserted, deleted and cleared, a list
// stored into a column, and the descriptions of cells and of a window of
// cells for the sheet's screen.
#include "apps/sheet/sheet_store.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "apps/sheet/sheet_store_internal.h"
#include "memory/item_array.h"
#include "memory/mcs_api.h"
#include "memory/mcs_store.h"
#include "ui/setup.h"

using namespace sheetstore;

// ---- rows and columns ----

u32 SheetInsertRows(const char *name, i32 col, i32 row, i32 count) {
  // Rejects a column or row outside the sheet, or a count below 1, before the store is opened, so
  // nothing has been changed when kErrRangeLimit comes back.
  if (col < 1 || col > kSheetCols || row < 1 || row > kSheetRows || count < 1) return kErrRangeLimit;
  char res[9];
  const u8 *d;
  Layout layout;
  // Open also fills res with a name that later calls reopen the sheet by; d and layout are fetched
  // again after each write instead of being reused.
  if (!Open(name, res, &d, &layout)) return kSheetErrOpen;
  // Values: the bits of rows at and below `row` move down.
  u8 old[128] = {}, bm[128] = {};
  u32 at = 0;
  // An entry of 128 or more means the column holds a 128-byte row bitmap, followed by one 12-byte
  // number for each set row in row order.
  const bool hasValues = EntryOf(d, layout, kValue, col) >= 128;
  if (hasValues) {
    at = BlockAt(d, layout, kValue, col);
    std::memcpy(old, d + at, 128);
    // Rebuilds the bitmap shifted; with row 3 and count 2, a bit at row 5 moves to 7 and a bit at
    // row 2 stays. The set bits keep their order, so the numbers after the bitmap need not move.
    for (i32 r = 1; r <= kSheetRows; ++r) {
      if (!Bit(old, r)) continue;
      const i32 to = r >= row ? r + count : r;
      // A number pushed past the last row fails the whole insert while nothing has yet been
      // written.
      if (to > kSheetRows) return kErrRangeLimit;
      SetBit(bm, to, true);
    }
  }
  std::vector<TRow> rows;
  LoadText(res, res, col, &rows);
  // Text rows are shifted only when row falls within the rows already stored; past them there is
  // nothing to move.
  if (static_cast<size_t>(row) <= rows.size()) {
    if (rows.size() + static_cast<size_t>(count) > static_cast<size_t>(kSheetRows)) return kErrRangeLimit;
    rows.insert(rows.begin() + (row - 1), static_cast<size_t>(count), TRow{});
    // A failed text store returns before the bitmap is written, so the values are left as they
    // were.
    if (const u32 r = StoreTextIfRoom(res, col, &rows)) return r;
  }
  if (hasValues) {
    // The text store may have moved the column's blocks, so the bitmap's place is found again.
    if (!Open(res, nullptr, &d, &layout)) return kSheetErrOpen;
    WriteBytes(res, BlockAt(d, layout, kValue, col), 128, bm);
  }
  return 0;
}

u32 SheetDeleteRows(const char *name, i32 col, i32 row, i32 count) {
  if (col < 1 || col > kSheetCols || row < 1 || row > kSheetRows || count < 1) return kErrRangeLimit;
  // Clips the span to the sheet's end: count becomes kSheetRows - row + 1 when it would run past
  // it.
  if (row + count - 1 > kSheetRows) count = kSheetRows - row + 1;
  char res[9];
  const u8 *d;
  Layout layout;
  if (!Open(name, res, &d, &layout)) return kSheetErrOpen;
  ClearValueRows(res, col, row, count);
  // ClearValueRows has written to the store, so the bitmap is read from a fresh Open.
  if (!Open(res, nullptr, &d, &layout)) return kSheetErrOpen;
  if (EntryOf(d, layout, kValue, col) >= 128) {
    const u32 at = BlockAt(d, layout, kValue, col);
    u8 old[128], bm[128] = {};
    std::memcpy(old, d + at, 128);
    for (i32 r = 1; r <= kSheetRows; ++r)
      if (Bit(old, r)) SetBit(bm, r > row ? r - count : r, true);
    WriteBytes(res, at, 128, bm);
  }
  SheetRemoveTexts(res, col, row, count, 0, kSheetFlagText | kSheetFlagFormula);
  return 0;
}

u32 SheetInsertColumns(const char *name, i32 col, i32 count) {
  if (col < 1 || col > kSheetCols || count < 1) return kErrRangeLimit;
  char res[9];
  const u8 *d;
  Layout layout;
  if (!Open(name, res, &d, &layout)) return kSheetErrOpen;
  // Each column needs 12 bytes: one 4-byte entry in each of the three indexes. For example, a
  // count of 2 needs 24 free bytes.
  if (SheetFreeBytes() < 12u * static_cast<u32>(count)) return kSheetErrNoRoom;
  // Every index that reaches col must still fit kSheetCols entries after growing. This is checked
  // for all three before any byte is inserted.
  for (int w = 0; w < 3; ++w)
    if (static_cast<u32>(col) <= layout.n[w] && layout.n[w] + static_cast<u32>(count) > static_cast<u32>(kSheetCols))
      return kErrRangeLimit;
  // Marks which indexes already grew, so that a later failure can shrink just those again.
  bool done[3] = {false, false, false};
  for (int w = 0; w < 3; ++w) {
    // Reopened on each pass because the previous insertion shifted the bytes after it.
    if (!Open(res, nullptr, &d, &layout)) return kSheetErrOpen;
    // An index with fewer entries than col has nothing at or after col to shift.
    if (static_cast<u32>(col) > layout.n[w]) continue;
    if (InsertBytes(res, layout.idx[w] + 4 * (static_cast<u32>(col) - 1), 4 * static_cast<u32>(count), nullptr) != 0) {
      // Undo the indexes done so far.
      for (int u = w - 1; u >= 0; --u) {
        if (!done[u] || !Open(res, nullptr, &d, &layout)) continue;
        CutBytes(res, layout.idx[u] + 4 * (static_cast<u32>(col) - 1), 4 * static_cast<u32>(count));
        WriteIndexCount(res, u, layout.n[u] - static_cast<u32>(count));
      }
      return kSheetErrNoRoom;
    }
    WriteIndexCount(res, w, layout.n[w] + static_cast<u32>(count));
    done[w] = true;
  }
  return 0;
}

namespace {

// cutEntries removes the columns' index entries so that later columns shift left; otherwise their
// entries are zeroed in place.
void DropColumns(const char *res, i32 col, i32 count, bool cutEntries) {
  for (int w = 0; w < 3; ++w) {
    const u8 *d;
    Layout layout;
    if (!Open(res, nullptr, &d, &layout)) return;
    if (static_cast<u32>(col) > layout.n[w]) continue;
    i32 last = col + count - 1;
    // Clips the span to the columns this index actually has.
    if (last > static_cast<i32>(layout.n[w])) last = static_cast<i32>(layout.n[w]);
    const u32 at = BlockAt(d, layout, w, col);
    u32 bytes = 0;
    // The blocks of col..last lie back to back from at, and their sizes are their entries, so a
    // single cut removes them all.
    for (i32 c = col; c <= last; ++c) bytes += EntryOf(d, layout, w, c);
    const u32 n = static_cast<u32>(last - col + 1);
    // Entries first (they lie before the areas), then the blocks.
    CutBytes(res, at, bytes);
    // The entry offset comes from the layout read before the blocks were cut; it stays valid
    // because the entries lie before the areas.
    if (cutEntries) {
      CutBytes(res, layout.idx[w] + 4 * (static_cast<u32>(col) - 1), 4 * n);
      WriteIndexCount(res, w, layout.n[w] - n);
    } else {
      // Sized for a whole sheet's entries, which n never exceeds.
      const u8 zero[4 * kSheetCols] = {};
      WriteBytes(res, layout.idx[w] + 4 * (static_cast<u32>(col) - 1), 4 * n, zero);
    }
    // The header keeps the total bytes of the value area at offset 8 and of the reserved area at
    // offset 12; both are lowered by what was cut.
    if (w == kValue) WriteU32(res, 8, layout.valueBytes - bytes);
    if (w == kReserved) WriteU32(res, 12, layout.reservedBytes - bytes);
    TrimIndex(res, w);
  }
}

// Columns col.. (count of them, clipped to the sheet) emptied, and moved out
// (the columns after them shifting left) when shift is set.
void DropColumnRange(const char *name, i32 col, i32 count, bool shift) {
  // Bad arguments are clamped rather than refused. For example, col 0 becomes 1, and a count
  // running past the last column is cut to end there.
  if (col < 1) col = 1;
  if (count < 1) count = 1;
  if (col > kSheetCols) return;
  if (col + count - 1 > kSheetCols) count = kSheetCols - col + 1;
  char res[9];
  const u8 *d;
  Layout layout;
  if (!Open(name, res, &d, &layout)) return;
  DropColumns(res, col, count, shift);
}

}  // namespace

void SheetDeleteColumns(const char *name, i32 col, i32 count) { DropColumnRange(name, col, count, true); }

void SheetClearColumns(const char *name, i32 col, i32 count) { DropColumnRange(name, col, count, false); }

u32 SheetStoreList(const char *name, u8 listFile, u8 list, i32 col, i32 row) {
  // The list read and deleted is the sheet's own change.
  SheetOwnChangesBegin();
  const u32 n = ItemListSize(listFile, list);
  // With the SET UP move setting at 1, the items go rightwards along row; otherwise they go down
  // column.
  const bool right = SetupGetItem(kSetupMove) == 1;
  u32 r = 0;
  // The last target cell is checked before anything is written.
  if (n > 0 && (right ? col + static_cast<i32>(n) - 1 > kSheetCols : row + static_cast<i32>(n) - 1 > kSheetRows))
    r = kErrRangeLimit;
  // Then the room of the numbers, each alone in its cell; the writes are
  // made whole or not at all.
  std::vector<SheetCellPlan> plan;
  // One plan entry per item; each cell receives one number.
  for (u32 i = 0; r == 0 && i < n; ++i)
    plan.push_back({static_cast<i16>(right ? col + static_cast<i32>(i) : col),
                    static_cast<i16>(right ? row : row + static_cast<i32>(i)), kSheetPlanAll, true, nullptr, nullptr});
  if (r == 0) r = SheetPlanRoom(name, plan.data(), static_cast<u32>(plan.size()), 0);
  if (r == 0) {
    SheetChangeBegin(name);
    // Every target cell is emptied before any number is written.
    for (const SheetCellPlan &p : plan) SheetClearCell(name, p.col, p.row);
    // Stops at the first failed read or write, and that failure is passed on to SheetChangeEnd.
    for (u32 i = 0; r == 0 && i < n; ++i) {
      Value v;
      r = ItemListGet(listFile, list, i + 1, &v);
      if (r == 0) r = SheetWriteValue(name, plan[i].col, plan[i].row, &v);
    }
    SheetChangeEnd(r != 0);
  }
  // The list is deleted on every path, whether or not it was stored.
  ItemListDelete(listFile, list);
  DropView();
  SheetOwnChangesEnd();
  return r;
}

// ---- descriptions ----

void SheetCellInfo(const char *name, u32 n, SheetCellInfoRec *recs) {
  char res[9];
  const u8 *d;
  Layout layout;
  // Even when the sheet cannot be opened, every record is still zeroed with its column and row
  // kept.
  const bool ok = Open(name, res, &d, &layout);
  for (u32 i = 0; i < n; ++i) {
    SheetCellInfoRec &c = recs[i];
    // The record is both input and output, so its cell is saved before the memset and put back
    // after it.
    const i16 col = c.column, row = c.row;
    std::memset(&c, 0, sizeof c);
    c.column = col;
    c.row = row;
    if (!ok || !CellOk(col, row) || !Open(res, nullptr, &d, &layout)) continue;
    c.valueEntries = static_cast<i16>(layout.n[kValue]);
    c.textEntries = static_cast<i16>(layout.n[kText]);
    if (EntryOf(d, layout, kValue, col) >= 128) {
      const u8 *bm = d + BlockAt(d, layout, kValue, col);
      // 12 is the size of one stored number.
      if (Bit(bm, row)) c.numberBytes = 12;
      // Scans from the bottom, so the first set bit found is the lowest filled row.
      for (i32 r = kSheetRows; r >= 1; --r)
        if (Bit(bm, r)) {
          c.lastNumberRow = static_cast<i16>(r);
          break;
        }
    }
    const u32 e = EntryOf(d, layout, kText, col);
    // Fewer than 4 bytes cannot even hold the text block's leading count.
    if (e >= 4) {
      std::vector<TRow> rows;
      ParseText(d + BlockAt(d, layout, kText, col), e, &rows);
      c.rowLinks = static_cast<i16>(rows.size());
      // lastTextRow is 1-based: it is the last parsed row whose flags are not zero.
      for (size_t k = rows.size(); k > 0; --k)
        if (rows[k - 1].flags) {
          c.lastTextRow = static_cast<i16>(k);
          break;
        }
      if (static_cast<size_t>(row) <= rows.size()) {
        const TRow &t = rows[static_cast<size_t>(row) - 1];
        c.flags = t.flags;
        c.state = t.state;
        if (t.flags & kSheetFlagFormula) c.formulaBytes = RecBytes(t.formula.size());
        if (t.flags & kSheetFlagText) c.textBytes = RecBytes(t.text.size());
      }
    }
  }
}

void SheetWindowCells(const char *name, i32 col, i32 row, SheetWindow *out) {
  std::memset(out, 0, sizeof *out);
  char res[9];
  const u8 *d;
  Layout layout;
  if (!Open(name, res, &d, &layout)) return;
  // The window is 4 columns by 5 rows, filled down each column. For example, k 7 is column col+1,
  // row row+2.
  for (i32 k = 0; k < 20; ++k) {
    const i32 c = col + k / 5, r = row + k % 5;
    if (!CellOk(c, r)) continue;
    if (EntryOf(d, layout, kValue, c) >= 128) {
      const u8 *bm = d + BlockAt(d, layout, kValue, c);
      // Points into the store's bytes after the bitmap; RowsBefore gives how many numbers precede
      // row r.
      if (Bit(bm, r)) out->number[k] = reinterpret_cast<const BcdReal *>(bm + 128 + 12 * RowsBefore(d, c, bm, r));
    }
    u32 place = 0;
    const u32 link = LinkAt(d, layout, c, r, &place);
    // A link of 0, or one whose low 16 bits are all set, marks a cell without text.
    if ((link & 0xFFFF) == 0xFFFF || link == 0) continue;
    // The top byte of the link holds the cell's flags.
    const u8 flags = static_cast<u8>(link >> 24);
    out->flags[k] = flags;
    const u8 *blk = d + BlockAt(d, layout, kText, c);
    // Text starts after the block's 4-byte count and its 4-byte links, at the link's low 16-bit
    // offset.
    const char *p = reinterpret_cast<const char *>(blk + 4 + 4 * Get32(blk) + (link & 0xFFFF));
    if (flags & kSheetFlagFormula) {
      out->formula[k] = p;
      // When a cell has both a formula and text, the formula's record comes first and its RecBytes
      // size is skipped to reach the text.
      p += RecBytes(std::strlen(p));
    }
    if (flags & kSheetFlagText) out->text[k] = p;
  }
}
