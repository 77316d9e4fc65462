// What the cell store's files share inside apps/sheet: the reading of a sheet
// item's layout and value bitmaps, the change primitives that keep the
// store's caches in step with the item, and a column's text block read into
// rows and written back. The store's files: sheet_store.cpp the items and the
// current sheet; sheet_cells.cpp the cells one at a time; sheet_columns.cpp
// rows and columns; sheet_batch.cpp the writes of many rows of one column in
// one pass; sheet_room.cpp the room a change will take and the changes made
// whole or not at all.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "apps/sheet/sheet_store.h"
#include "kernel/types.h"
#include "memory/byte_order.h"

namespace sheetstore {

// Numbers in main memory's order (memory/byte_order.h).
using byteorder::Get16;
using byteorder::Get32;
using byteorder::Put32;

inline bool CellOk(i32 col, i32 row) { return col >= 1 && col <= kSheetCols && row >= 1 && row <= kSheetRows; }

// ---- layout ----

enum Which { kValue = 0, kReserved = 1, kText = 2 };

struct Layout {
  u32 n[3];           // entries of the value, reserved and text index
  u32 idx[3];         // offsets of the indexes
  u32 area[3];        // offsets of the areas
  u32 valueBytes;     // bytes of the value area (the header's field at 8)
  u32 reservedBytes;  // bytes of the reserved area (the header's field at 12)
  u32 size;           // bytes of the whole item
};

inline void ReadLayout(const u8 *d, u32 size, Layout *layout) {
  layout->n[kValue] = Get16(d + 2);
  layout->n[kReserved] = Get16(d + 4);
  layout->n[kText] = Get16(d + 6);
  layout->valueBytes = Get32(d + 8);
  layout->reservedBytes = Get32(d + 12);
  layout->idx[kValue] = 16;
  layout->idx[kReserved] = 16 + 4 * layout->n[kValue];
  layout->idx[kText] = layout->idx[kReserved] + 4 * layout->n[kReserved];
  layout->area[kValue] = layout->idx[kText] + 4 * layout->n[kText];
  layout->area[kReserved] = layout->area[kValue] + layout->valueBytes;
  layout->area[kText] = layout->area[kReserved] + layout->reservedBytes;
  layout->size = size;
}

inline u32 EntryOf(const u8 *d, const Layout &layout, int w, i32 c) {
  if (c < 1 || static_cast<u32>(c) > layout.n[w]) return 0;
  return Get32(d + layout.idx[w] + 4 * (c - 1));
}

// Offset of column c's block in area w (the kept offsets while a pass keeps
// the current sheet open).
u32 BlockAt(const u8 *d, const Layout &layout, int w, i32 c);

// ---- bitmap ----

inline bool Bit(const u8 *bm, i32 r) { return (bm[(r - 1) / 8] >> (7 - (r - 1) % 8)) & 1; }
inline void SetBit(u8 *bm, i32 r, bool on) {
  const u8 m = static_cast<u8>(1u << (7 - (r - 1) % 8));
  if (on)
    bm[(r - 1) / 8] |= m;
  else
    bm[(r - 1) / 8] &= static_cast<u8>(~m);
}
inline constexpr u8 kNibbleBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
// Set bits for rows 1..r-1.
inline u32 BitsBefore(const u8 *bm, i32 r) {
  u32 n = 0;
  const i32 whole = (r - 1) / 8;
  for (i32 i = 0; i < whole; ++i) n += kNibbleBits[bm[i] >> 4] + kNibbleBits[bm[i] & 15];
  for (i32 q = whole * 8 + 1; q < r; ++q) n += Bit(bm, q);
  return n;
}
inline u32 BitCount(const u8 *bm) { return BitsBefore(bm, 1000); }

// ---- opening and changing the item ----

// Opens the sheet of name (the current one when empty), its resolved name
// into res (none when res is null: the store's own steps pass the name they
// resolved); OpenRes gives the data and size, Open the data and layout.
u8 *OpenRes(const char *name, char res[9], u32 *size);
bool Open(const char *name, char res[9], const u8 **d, Layout *layout);
// Lets go of the current sheet kept through a pass.
void DropView();
// Takes note of the item as it now stands after a change of its own.
void Remember(const char *res);
// n bytes of the sheet item res at off: inserted from src (0, or the item
// interface's error), cut, or written over in place.
u32 InsertBytes(const char *res, u32 off, u32 n, const void *src);
void CutBytes(const char *res, u32 off, u32 n);
void WriteBytes(const char *res, u32 off, u32 n, const void *src);
// Index w made to hold at least c entries (the number added into added),
// the added entries taken away again, and delta added to column c's entry.
u32 GrowIndex(const char *res, int w, i32 c, u32 *added);
void ShrinkIndex(const char *res, int w, u32 added);
void AddToEntry(const char *res, int w, i32 c, i32 delta);

// ---- text blocks ----

struct TRow {
  u8 flags = 0;
  u8 state = 0;
  std::string formula, text;
};

// A column's text block read into rows (rows[0] is row 1) and serialised
// back (false when an offset would not fit in 16 bits).
void ParseText(const u8 *blk, u32 bytes, std::vector<TRow> *rows);
bool SerText(std::vector<TRow> *rows, std::vector<u8> *out);
// Opens the sheet of name and reads column col's rows.
bool LoadText(const char *name, char res[9], i32 col, std::vector<TRow> *rows);
// A formula (kind 4) or plain text (kind 2) put into a row, rows grown to it.
void PutText(std::vector<TRow> *rows, i32 row, const char *text, u32 kind);
// The column's text block replaced by rows when free memory takes the
// growth: 0, kSheetErrText when the records pass what a column holds, or
// kSheetErrNoRoom (nothing changed).
u32 StoreTextIfRoom(const char *res, i32 col, std::vector<TRow> *rows);

// ---- what the cells' and the columns' files share with sheet_store.cpp ----

// Set bits for rows 1..r-1 of column col's bitmap at bm, from the view's
// running counts when bm is the kept sheet's own bitmap.
u32 RowsBefore(const u8 *d, i32 col, const u8 *bm, i32 r);
// Offset in the opened sheet d of the number stored for (col, row), or 0
// when the cell holds none.
u32 NumberAt(const u8 *d, const Layout &layout, i32 col, i32 row);
// A write in place that leaves the layout and the bitmaps as they were (a
// link word or one stored number); the At form where d is the item as the
// caller opened it.
void WriteKeepingView(const char *res, u32 off, u32 n, const void *src);
void WriteKeepingViewAt(const char *res, const u8 *d, u32 off, u32 n, const void *src);
// The entry count of index w, a u32 written at off, a link word written in
// place, and the trailing zero entries of index w cut.
void WriteIndexCount(const char *res, int w, u32 n);
void WriteU32(const char *res, u32 off, u32 v);
void WriteLink(const char *res, const u8 *d, u32 off, u32 v);
void TrimIndex(const char *res, int w);
// Bytes of a text record of len characters.
u32 RecBytes(size_t len);
// Replaces the column's text block by rows: 0, kSheetErrText or
// kSheetErrNoRoom (nothing changed).
u32 StoreText(const char *res, i32 col, std::vector<TRow> *rows);
// Link word of (col,row) and its place, 0 when the row has no link.
u32 LinkAt(const u8 *d, const Layout &layout, i32 col, i32 row, u32 *place);

struct CellLink {
  char res[9];
  const u8 *d;
  Layout layout;
  u32 place;
  u32 link;  // 0 when the cell has no text record
};

// Opens the sheet of name and finds the link word of (col,row); false when
// the cell lies outside the sheet or the sheet cannot be opened.
bool OpenCellLink(const char *name, i32 col, i32 row, CellLink *c);
// Rebuilds a column's values without rows row..row+count-1 (bytes cut only).
void ClearValueRows(const char *res, i32 col, i32 row, i32 count);

}  // namespace sheetstore
