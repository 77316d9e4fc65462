// The cell store's writes of many rows of one column: the column's numbers,
// or its formulas and plain texts, rebuilt and written in one pass over its
// block, with what writing the cells one by one would give.
#include <algorithm>
#include <cstring>
#include <vector>

#include "apps/sheet/sheet_store.h"
#include "apps/sheet/sheet_store_internal.h"

using namespace sheetstore;

u32 SheetWriteValues(const char *name, i32 col, const i32 *rows, const Value *values, u32 n) {
  if (n == 0) return 0;
  if (col < 1 || col > kSheetCols) return kErrRangeLimit;
  for (u32 i = 0; i < n; ++i)
    if (!CellOk(col, rows[i])) return kErrRangeLimit;
  char res[9];
  const u8 *d;
  Layout layout;
  if (!Open(name, res, &d, &layout)) return kSheetErrOpen;
  // The column's numbers by row, the new ones put over them.
  std::vector<BcdReal> cells(kSheetRows + 1);
  std::vector<bool> held(kSheetRows + 1, false);
  const u32 old = EntryOf(d, layout, kValue, col);
  if (old >= 128) {
    const u8 *bm = d + BlockAt(d, layout, kValue, col);
    u32 k = 0;
    for (i32 r = 1; r <= kSheetRows; ++r) {
      if (!Bit(bm, r)) continue;
      std::memcpy(&cells[static_cast<u32>(r)], bm + 128 + 12 * k++, 12);
      held[static_cast<u32>(r)] = true;
    }
  }
  for (u32 i = 0; i < n; ++i) {
    CplxPair parts;
    ValSplit(&values[i], &parts);
    cells[static_cast<u32>(rows[i])] = parts.re;
    held[static_cast<u32>(rows[i])] = true;
  }
  std::vector<u8> block(128, 0);
  for (i32 r = 1; r <= kSheetRows; ++r) {
    if (!held[static_cast<u32>(r)]) continue;
    SetBit(block.data(), r, true);
    const u8 *p = reinterpret_cast<const u8 *>(&cells[static_cast<u32>(r)]);
    block.insert(block.end(), p, p + 12);
  }
  const u32 bytes = static_cast<u32>(block.size());
  const u32 entries = static_cast<u32>(col) > layout.n[kValue] ? 4 * (static_cast<u32>(col) - layout.n[kValue]) : 0;
  if (bytes > old && bytes - old + entries > SheetFreeBytes()) return kSheetErrNoRoom;
  u32 added = 0;
  if (GrowIndex(res, kValue, col, &added) != 0) return kSheetErrNoRoom;
  if (!Open(res, nullptr, &d, &layout)) return kSheetErrOpen;
  const u32 at = BlockAt(d, layout, kValue, col);
  if (bytes > old && InsertBytes(res, at + old, bytes - old, nullptr) != 0) {
    ShrinkIndex(res, kValue, added);
    return kSheetErrNoRoom;
  }
  WriteBytes(res, at, bytes, block.data());
  AddToEntry(res, kValue, col, static_cast<i32>(bytes) - static_cast<i32>(old));
  return 0;
}

u32 SheetWriteTexts(const char *name, i32 col, const SheetTextPut *puts, u32 n) {
  if (n == 0) return 0;
  if (col < 1 || col > kSheetCols) return kErrRangeLimit;
  for (u32 i = 0; i < n; ++i) {
    if (!CellOk(col, puts[i].row)) return kErrRangeLimit;
    if (!puts[i].text || std::strlen(puts[i].text) > kSheetTextMax) return kSheetErrText;
  }
  char res[9];
  std::vector<TRow> rows;
  if (!LoadText(name, res, col, &rows)) return kSheetErrOpen;
  // Room for the last row first: the rows are not grown one at a time.
  i32 last = 0;
  for (u32 i = 0; i < n; ++i) last = std::max(last, puts[i].row);
  if (rows.size() < static_cast<size_t>(last)) rows.resize(static_cast<size_t>(last));
  for (u32 i = 0; i < n; ++i) PutText(&rows, puts[i].row, puts[i].text, puts[i].kind);
  return StoreTextIfRoom(res, col, &rows);
}
