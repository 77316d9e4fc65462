// What the cell store's files share inside apps/sheet: the reading of a sheet
// item's layout and value bitmaps, the change primitives that keep the
// store's caches in step with the item, and a column's text block read into
// rows and written back. The store's files: sheet_store.cpp the items, the
// current sheet and the cells one at a time; sheet_batch.cpp the writes of
// many rows of one column in one pass; sheet_room.cpp the room a change will
// take and the changes made whole or not at all.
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

struct Lay {
  u32 n[3];      // entries of the value, reserved and text index
  u32 idx[3];    // offsets of the indexes
  u32 area[3];   // offsets of the areas
  u32 s0, s2, size;
};

inline void ReadLay(const u8 *d, u32 size, Lay *L) {
  L->n[kValue] = Get16(d + 2);
  L->n[kReserved] = Get16(d + 4);
  L->n[kText] = Get16(d + 6);
  L->s0 = Get32(d + 8);
  L->s2 = Get32(d + 12);
  L->idx[kValue] = 16;
  L->idx[kReserved] = 16 + 4 * L->n[kValue];
  L->idx[kText] = L->idx[kReserved] + 4 * L->n[kReserved];
  L->area[kValue] = L->idx[kText] + 4 * L->n[kText];
  L->area[kReserved] = L->area[kValue] + L->s0;
  L->area[kText] = L->area[kReserved] + L->s2;
  L->size = size;
}

inline u32 EntryOf(const u8 *d, const Lay &L, int w, i32 c) {
  if (c < 1 || static_cast<u32>(c) > L.n[w]) return 0;
  return Get32(d + L.idx[w] + 4 * (c - 1));
}

// Offset of column c's block in area w (the kept offsets while a pass keeps
// the current sheet open).
u32 BlockAt(const u8 *d, const Lay &L, int w, i32 c);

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
// into res; OpenRes gives the data and size, Open the data and layout.
u8 *OpenRes(const char *name, char res[9], u32 *size);
bool Open(const char *name, char res[9], const u8 **d, Lay *L);
// Lets go of the current sheet kept through a pass.
void DropView();
// Takes note of the item as it now stands after a change of its own.
void Remember(const char *res);
// Bytes inserted (0, or the item interface's error), cut, or written in
// place at off.
u32 Ins(const char *res, u32 off, u32 n, const void *src);
void Cut(const char *res, u32 off, u32 n);
void Wr(const char *res, u32 off, u32 n, const void *src);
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
// growth: 0, or kSheetErrText (nothing changed).
u32 StoreTextIfRoom(const char *res, i32 col, std::vector<TRow> *rows);

}  // namespace sheetstore
