// The cell store's cells one at a time: numbers, texts, and the flags and
// evaluation states of a cell (the items, the current sheet and what the
// store's files share are in sheet_store.cpp).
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

// ---- numbers ----

u32 SheetReadValue(const char *name, i32 col, i32 row, Value *out) {
  // The result is zeroed first, so a cell outside the sheet, a sheet that does not open, or a cell
  // with no number reads as 0 and returns 0.
  std::memset(out, 0, sizeof *out);
  if (!CellOk(col, row)) return 0;
  char res[9];
  const u8 *d;
  Layout layout;
  if (!Open(name, res, &d, &layout)) return 0;
  // NumberAt gives 0 when the cell holds no number; otherwise the 12 stored bytes fill only
  // out->re, and the rest of out stays zero.
  const u32 at = NumberAt(d, layout, col, row);
  if (at == 0) return 0;
  std::memcpy(&out->re, d + at, 12);
  return 1;
}

u32 SheetValueNeed(const char *name, i32 col, i32 row) {
  if (!CellOk(col, row)) return 0;
  char res[9];
  const u8 *d;
  Layout layout;
  if (!Open(name, res, &d, &layout)) return 0;
  u32 need = 0;
  // A column past the value index needs 4 bytes for each missing entry; for example, with 3
  // entries, column 5 adds 8.
  if (static_cast<u32>(col) > layout.n[kValue]) need += 4 * (static_cast<u32>(col) - layout.n[kValue]);
  const u32 e = EntryOf(d, layout, kValue, col);
  // An entry under 128 means the column has no block yet, so it needs a 128-byte bitmap plus the
  // cell's 12 bytes.
  if (e < 128) return need + 128 + 12;
  // A set bit means the number is overwritten in place and needs nothing; otherwise one 12-byte
  // slot is inserted.
  return Bit(d + BlockAt(d, layout, kValue, col), row) ? 0 : 12;
}

u32 SheetWriteValue(const char *name, i32 col, i32 row, const Value *v) {
  if (!CellOk(col, row)) return kErrRangeLimit;
  CplxPair parts;
  // Only the real part is stored.
  ValSplit(v, &parts);
  char res[9];
  const u8 *d;
  Layout layout;
  if (!Open(name, res, &d, &layout)) return kSheetErrOpen;
  // A cell that holds a number already: overwritten in place.
  if (const u32 at = NumberAt(d, layout, col, row)) {
    WriteKeepingViewAt(res, d, at, 12, &parts.re);
    return 0;
  }
  // The room is checked before anything changes, so this failure leaves the sheet as it was.
  if (SheetFreeBytes() < SheetValueNeed(res, col, row)) return kSheetErrNoRoom;
  u32 added = 0;
  // added counts the index entries made here, so ShrinkIndex can take back just those.
  if (GrowIndex(res, kValue, col, &added) != 0) return kSheetErrNoRoom;
  // The sheet is opened again because growing the index moves the data, which leaves d and layout
  // stale.
  if (!Open(res, nullptr, &d, &layout)) return kSheetErrOpen;
  u32 at = BlockAt(d, layout, kValue, col);
  bool madeBlock = false;
  // A column without a block gets an empty 128-byte bitmap first.
  if (EntryOf(d, layout, kValue, col) < 128) {
    if (InsertBytes(res, at, 128, nullptr) != 0) {
      ShrinkIndex(res, kValue, added);
      return kSheetErrNoRoom;
    }
    AddToEntry(res, kValue, col, 128);
    madeBlock = true;
  }
  // The data may have moved again after the insertion.
  d = SheetOpen(res);
  u8 bm[128];
  // The bitmap is copied because all writes go through res, not through d.
  std::memcpy(bm, d + at, 128);
  // The cell held no number (one held is overwritten above): it is inserted.
  const u32 place = at + 128 + 12 * BitsBefore(bm, row);
  if (InsertBytes(res, place, 12, &parts.re) != 0) {
    // On failure, the bitmap made above and the index entries are taken back.
    if (madeBlock) {
      CutBytes(res, at, 128);
      AddToEntry(res, kValue, col, -128);
    }
    ShrinkIndex(res, kValue, added);
    TrimIndex(res, kValue);
    return kSheetErrNoRoom;
  }
  // The entry grows first, and the bitmap with the new bit is written last.
  AddToEntry(res, kValue, col, 12);
  SetBit(bm, row, true);
  WriteBytes(res, at, 128, bm);
  return 0;
}
namespace sheetstore {

// Rebuilds a column's values from a new bitmap and value list (bytes cut
// only: the block never grows here).
void ClearValueRows(const char *res, i32 col, i32 row, i32 count) {
  const u8 *d;
  Layout layout;
  if (!Open(res, nullptr, &d, &layout)) return;
  const u32 e = EntryOf(d, layout, kValue, col);
  if (e < 128) return;
  const u32 at = BlockAt(d, layout, kValue, col);
  u8 bm[128];
  std::memcpy(bm, d + at, 128);
  // last is the final row of the range; for example, row 4 with count 4 gives 7.
  const i32 last = row + count - 1;
  u32 first = 0, n = 0;
  for (i32 r = row; r <= last; ++r) {
    if (!Bit(bm, r)) continue;
    // Numbers are stored in row order, so those of the range are contiguous. first is the index of
    // the first one; for example, with rows 3, 4 and 7 held, clearing 4-7 gives first 1 and n 2,
    // and 24 bytes are cut at at+140.
    if (n == 0) first = BitsBefore(bm, r);
    ++n;
  }
  if (n == 0) return;
  for (i32 r = row; r <= last; ++r) SetBit(bm, r, false);
  // When no bit is left, the whole block goes, bitmap included, and the index is trimmed.
  if (BitCount(bm) == 0) {
    CutBytes(res, at, e);
    AddToEntry(res, kValue, col, -static_cast<i32>(e));
    TrimIndex(res, kValue);
    return;
  }
  CutBytes(res, at + 128 + 12 * first, 12 * n);
  AddToEntry(res, kValue, col, -static_cast<i32>(12 * n));
  WriteBytes(res, at, 128, bm);
}

}  // namespace sheetstore

void SheetClearValues(const char *name, i32 col, i32 row, i32 count) {
  // The whole range must lie inside the sheet; otherwise nothing is cleared.
  if (col < 1 || col > kSheetCols || row < 1 || count < 1 || row + count - 1 > kSheetRows) return;
  char res[9];
  const u8 *d;
  Layout layout;
  if (!Open(name, res, &d, &layout)) return;
  ClearValueRows(res, col, row, count);
}

// ---- texts ----

u32 SheetReadText(const char *name, i32 col, i32 row, char *dst, u32 kind, u32 *lenOut) {
  CellLink c;
  if (!OpenCellLink(name, col, row, &c)) return 0;
  const u8 *d = c.d;
  const Layout &layout = c.layout;
  const u32 link = c.link;
  // The link word packs the kind flags in its top byte, the evaluation state in the next byte and
  // the record's offset in the low 16 bits.
  const u8 flags = static_cast<u8>(link >> 24);
  // kind is a flag mask, and the cell must hold one of the kinds it names.
  if (!(flags & kind)) return 0;
  const u32 bytes = EntryOf(d, layout, kText, col);
  const u8 *blk = d + BlockAt(d, layout, kText, col);
  // A text block holds a 4-byte count, then a 4-byte link per row, then the records at their
  // offsets.
  const char *p = reinterpret_cast<const char *>(blk + 4 + 4 * Get32(blk) + (link & 0xFFFF));
  // A cell with both kinds keeps its plain text after the formula's record, so RecBytes of the
  // formula's length skips that record.
  if (kind == kSheetFlagText && (flags & kSheetFlagFormula)) p += RecBytes(std::strlen(p));
  (void)bytes;
  const u32 len = static_cast<u32>(std::strlen(p));
  // dst may be null to ask for the length only.
  if (lenOut) *lenOut = len;
  // The record is NUL-ended within 256 bytes (checked when opened): the copy
  // stops at its terminator.
  if (dst) std::memcpy(dst, p, len + 1);
  return 1;
}

u32 SheetReadPlainText(const char *name, i32 col, i32 row, char **out) {
  // *out points into this static buffer, which the next call overwrites.
  static char buf[kSheetTextMax + 1];
  if (SheetReadText(name, col, row, buf, kSheetFlagText, nullptr)) {
    *out = buf;
    return 1;
  }
  *out = nullptr;
  return 0;
}

u32 SheetReadFormula(const char *name, i32 col, i32 row, char **out) {
  // *out points into this static buffer, which the next call overwrites.
  static char buf[kSheetTextMax + 1];
  if (SheetReadText(name, col, row, buf, kSheetFlagFormula, nullptr)) {
    *out = buf;
    return 1;
  }
  *out = nullptr;
  return 0;
}

namespace sheetstore {

void PutText(std::vector<TRow> *rows, i32 row, const char *text, u32 kind) {
  // Rows are 1-based: row 5 needs the vector to hold at least 5 entries and uses index 4.
  if (rows->size() < static_cast<size_t>(row)) rows->resize(static_cast<size_t>(row));
  TRow &r = (*rows)[static_cast<size_t>(row) - 1];
  if (kind == kSheetFlagFormula) {
    r.formula = text;
    // Writing a formula clears the cell's mark.
    r.flags = static_cast<u8>((r.flags | kSheetFlagFormula) & ~kSheetFlagMark);
  } else {
    r.text = text;
    r.flags |= kSheetFlagText;
  }
  // Any new text sets the evaluation state back to 0.
  r.state = 0;
}

}  // namespace sheetstore

u32 SheetWriteText(const char *name, i32 col, i32 row, const char *text, u32 kind) {
  if (!CellOk(col, row)) return kErrRangeLimit;
  // A null text or one longer than kSheetTextMax is refused before the sheet is opened.
  if (!text || std::strlen(text) > kSheetTextMax) return kSheetErrText;
  char res[9];
  std::vector<TRow> rows;
  if (!LoadText(name, res, col, &rows)) return kSheetErrOpen;
  PutText(&rows, row, text, kind);
  return StoreTextIfRoom(res, col, &rows);
}
u32 SheetWritePlainText(const char *name, i32 col, i32 row, const char *text) {
  return SheetWriteText(name, col, row, text, kSheetFlagText);
}
u32 SheetWriteFormula(const char *name, i32 col, i32 row, const char *text) {
  return SheetWriteText(name, col, row, text, kSheetFlagFormula);
}

void SheetRemoveTexts(const char *name, i32 col, i32 row, i32 count, u32 keepLinks, u32 kind) {
  if (col < 1 || col > kSheetCols || row < 1 || count < 1) return;
  char res[9];
  std::vector<TRow> rows;
  if (!LoadText(name, res, col, &rows)) return;
  // A row past the stored rows has no texts, so nothing is done.
  if (static_cast<size_t>(row) > rows.size()) return;
  const size_t from = static_cast<size_t>(row) - 1;
  size_t to = from + static_cast<size_t>(count);
  // The range is cut at the last stored row.
  if (to > rows.size()) to = rows.size();
  bool changed = false;
  for (size_t i = from; i < to; ++i) {
    TRow &r = rows[i];
    if (kind & kSheetFlagFormula && r.flags & kSheetFlagFormula) {
      r.formula.clear();
      r.flags &= static_cast<u8>(~(kSheetFlagFormula | kSheetFlagMark));
      r.state = 0;
      changed = true;
    }
    if (kind & kSheetFlagText && r.flags & kSheetFlagText) {
      r.text.clear();
      r.flags &= static_cast<u8>(~kSheetFlagText);
      changed = true;
    }
    // A row left with neither kind becomes an empty TRow, which drops its flags and state too.
    if ((r.flags & (kSheetFlagText | kSheetFlagFormula)) == 0) r = TRow{};
  }
  // Without keepLinks the rows themselves are erased and the rows below move up; for example,
  // removing rows 2-3 puts row 4's texts on row 2. The numbers of the column do not move here.
  if (!keepLinks) {
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(from), rows.begin() + static_cast<std::ptrdiff_t>(to));
    changed = true;
  }
  if (changed) StoreText(res, col, &rows);
}

void SheetClearPlainText(const char *name, i32 col, i32 row, i32 count) {
  SheetRemoveTexts(name, col, row, count, 1, kSheetFlagText);
}
void SheetClearFormula(const char *name, i32 col, i32 row, i32 count) {
  SheetRemoveTexts(name, col, row, count, 1, kSheetFlagFormula);
}

void SheetClearCell(const char *name, i32 col, i32 row) {
  // The number is removed first, then the text and the formula, and the row's place in the column
  // is kept.
  SheetClearValues(name, col, row, 1);
  SheetRemoveTexts(name, col, row, 1, 1, kSheetFlagText | kSheetFlagFormula);
}

// ---- flags and states ----

u32 SheetCellFlags(const char *name, i32 col, i32 row, u8 arg, u32 op) {
  CellLink c;
  if (!OpenCellLink(name, col, row, &c)) return 0;
  const u8 *d = c.d;
  const Layout &layout = c.layout;
  const u32 link = c.link;
  const u8 flags = static_cast<u8>(link >> 24);
  // Ops 1-3 only read: the flags (with the number flag for op 1) or the state. Ops 4-7 set, OR in,
  // clear bits of, or set the state and clear the mark.
  switch (op) {
    case 1: {
      const bool number = EntryOf(d, layout, kValue, col) >= 128 && Bit(d + BlockAt(d, layout, kValue, col), row);
      return flags | (number ? kSheetFlagNumber : 0);
    }
    case 2: return flags;
    case 3: return (link >> 16) & 0xFF;
    default: break;
  }
  // A cell with no text and no formula keeps no state, so a write op returns 0 without writing.
  if (flags == 0) return 0;
  u32 state = (link >> 16) & 0xFF;
  u32 fl = flags;
  if (op == 4) state = arg;
  if (op == 5) state |= arg;
  if (op == 6) state &= ~u32{arg};
  if (op == 7) {
    state = arg;
    fl &= ~u32{kSheetFlagMark};
  }
  // The flags, the state and the record offset are packed back into one link word.
  WriteLink(c.res, d, c.place, (fl << 24) | ((state & 0xFF) << 16) | (link & 0xFFFF));
  return 1;
}

u32 SheetCellRead(const char *name, i32 col, i32 row, SheetCellState *out) {
  std::memset(out, 0, sizeof *out);
  CellLink c;
  if (!OpenCellLink(name, col, row, &c)) return 0;
  const u8 *d = c.d;
  const Layout &layout = c.layout;
  const u32 link = c.link;
  out->kinds = static_cast<u8>(link >> 24);
  out->state = static_cast<u8>(link >> 16);
  if (const u32 at = NumberAt(d, layout, col, row)) {
    out->kinds |= kSheetFlagNumber;
    std::memcpy(&out->number.re, d + at, 12);
  }
  return 1;
}

u32 SheetFinishFormulaCell(const char *name, i32 col, i32 row, const Value *v, u8 state) {
  CellLink c;
  if (!OpenCellLink(name, col, row, &c)) return 0;
  const u8 *d = c.d;
  const Layout &layout = c.layout;
  const u32 link = c.link;
  const u32 flags = link >> 24;
  // Only a formula cell without plain text that already has a number slot takes a result, so the
  // write never needs room.
  if (!(flags & kSheetFlagFormula) || (flags & kSheetFlagText)) return 0;
  const u32 at = NumberAt(d, layout, col, row);
  if (at == 0) return 0;
  CplxPair parts;
  ValSplit(v, &parts);
  WriteKeepingViewAt(c.res, d, at, 12, &parts.re);
  // Storing the result clears the mark and replaces the state.
  WriteLink(c.res, d, c.place, ((flags & ~u32{kSheetFlagMark}) << 24) | (u32{state} << 16) | (link & 0xFFFF));
  return 1;
}

u32 SheetCellKinds(const char *name, i32 col, i32 row) { return SheetCellFlags(name, col, row, 0, 1); }
u32 SheetTextKinds(const char *name, i32 col, i32 row) { return SheetCellFlags(name, col, row, 0, 2); }
u32 SheetSetEvalState(const char *name, i32 col, i32 row, u8 state) {
  return SheetCellFlags(name, col, row, state, 4);
}

u32 SheetCellMark(const char *name, i32 col, i32 row, u32 op) {
  CellLink c;
  if (!OpenCellLink(name, col, row, &c)) return 0;
  const u32 link = c.link;
  // Only formula cells carry a mark. Op 3 tests it, op 1 sets it and any other op clears it.
  if (!((link >> 24) & kSheetFlagFormula)) return 0;
  if (op == 3) return (link >> 24) & kSheetFlagMark ? 1 : 0;
  const u32 mark = u32{kSheetFlagMark} << 24;
  WriteLink(c.res, c.d, c.place, op == 1 ? link | mark : link & ~mark);
  return 1;
}

u32 SheetSetMark(const char *name, i32 col, i32 row) { return SheetCellMark(name, col, row, 1); }
u32 SheetTestMark(const char *name, i32 col, i32 row) { return SheetCellMark(name, col, row, 3); }

void SheetMaskEvalStates(const char *name, u8 keep) {
  char res[9];
  const u8 *d;
  Layout layout;
  if (!Open(name, res, &d, &layout)) return;
  // States are bits of the link words: the text area is rewritten with the
  // same size.
  if (layout.size <= layout.area[kText]) return;
  // A copy of the whole text area is edited and written back once, with the same size.
  std::vector<u8> area(d + layout.area[kText], d + layout.size);
  bool changed = false;
  for (i32 c = 1; c <= static_cast<i32>(layout.n[kText]); ++c) {
    const u32 e = EntryOf(d, layout, kText, c);
    if (e < 4) continue;
    u8 *blk = area.data() + (BlockAt(d, layout, kText, c) - layout.area[kText]);
    const u32 n = Get32(blk);
    for (u32 i = 0; i < n; ++i) {
      const u32 link = Get32(blk + 4 + 4 * i);
      // An offset of 0xFFFF marks a row without a record.
      if ((link & 0xFFFF) == 0xFFFF) continue;
      // The state keeps only the bits in keep; for example, state 0x05 with keep 0x04 becomes
      // 0x04, while unchanged links are left alone.
      const u32 state = ((link >> 16) & 0xFF) & keep;
      if (state == ((link >> 16) & 0xFF)) continue;
      Put32(blk + 4 + 4 * i, (link & 0xFF00FFFFu) | (state << 16));
      changed = true;
    }
  }
  if (changed) WriteKeepingView(res, layout.area[kText], static_cast<u32>(area.size()), area.data());
}

namespace {

u32 FindFormula(const char *name, i32 *col, i32 *row, char **text, u8 mask, bool first) {
  static char buf[kSheetTextMax + 1];
  char res[9];
  const u8 *d;
  Layout layout;
  *text = nullptr;
  if (!Open(name, res, &d, &layout)) return 0;
  // A later search resumes on the row after *row, and a search past the last row moves to the next
  // column.
  i32 c = first ? 1 : *col;
  i32 r = first ? 1 : *row + 1;
  if (r > kSheetRows) {
    ++c;
    r = 1;
  }
  // Each later column is searched from row 1.
  for (; c <= static_cast<i32>(layout.n[kText]); ++c, r = 1) {
    const u32 e = EntryOf(d, layout, kText, c);
    if (e < 4) continue;
    const u8 *blk = d + BlockAt(d, layout, kText, c);
    const u32 n = Get32(blk);
    for (; r <= static_cast<i32>(n); ++r) {
      const u32 link = Get32(blk + 4 + 4 * (static_cast<u32>(r) - 1));
      if ((link & 0xFFFF) == 0xFFFF || !((link >> 24) & kSheetFlagFormula)) continue;
      const u8 state = static_cast<u8>(link >> 16);
      // A formula whose state has any bit outside mask is skipped, so mask 0 finds only formulas
      // with state 0.
      if (state & ~mask) continue;
      const char *p = reinterpret_cast<const char *>(blk + 4 + 4 * n + (link & 0xFFFF));
      // The formula is copied into the static buffer, which the next search overwrites.
      std::memcpy(buf, p, std::strlen(p) + 1);
      *col = c;
      *row = r;
      *text = buf;
      return 1;
    }
  }
  return 0;
}

}  // namespace

u32 SheetFirstFormula(const char *name, i32 *col, i32 *row, char **text, u8 mask) {
  return FindFormula(name, col, row, text, mask, true);
}
u32 SheetNextFormula(const char *name, i32 *col, i32 *row, char **text, u8 mask) {
  // col and row must still hold the cell that the previous search found.
  return FindFormula(name, col, row, text, mask, false);
}
