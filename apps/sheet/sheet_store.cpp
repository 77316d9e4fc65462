// Sheet items, the current sheet and what the cell store's files share:
// every change is made in place inside the sheet's item, growing before it
// writes and shrinking after, so a change that fails for want of memory
// leaves the item as it was. The cells one at a time are in sheet_cells.cpp,
// rows and columns in sheet_columns.cpp, the writes of many rows of one
// column in sheet_batch.cpp, the room plan and the whole changes in
// sheet_room.cpp; what they share with this file is in sheet_store_internal.h.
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

namespace sheetstore {

// ---- bitmap counts and names ----

constexpr std::array<u8, 256> BuildByteBits() {
  std::array<u8, 256> t{};
  for (u32 b = 0; b < 256; ++b) t[b] = static_cast<u8>(kNibbleBits[b >> 4] + kNibbleBits[b & 15]);
  return t;
}
constexpr std::array<u8, 256> kByteBits = BuildByteBits();

void CopyName(char out[9], const char *name) {
  u32 n = 0;
  if (name)
    while (n < 8 && name[n]) {
      out[n] = name[n];
      ++n;
    }
  out[n] = 0;
}

// ---- the current sheet kept through a pass ----

// While a recalculation or another long pass runs, the current sheet is
// kept open: its name, place and layout, each column's block offsets and,
// built as columns are read, the running count of set bits of each value
// bitmap. The view is taken afresh whenever main memory's change count has
// moved (any item may have moved or changed size) or the store itself has
// changed anything but link words and numbers written in place.
struct View {
  u32 depth;
  bool valid;
  char name[9];
  u8 *data;
  u32 size;
  u64 count;
  Layout layout;
  u32 blockAt[3][kSheetCols + 1];
  bool counted[kSheetCols + 1];
  u16 before[kSheetCols + 1][126];  // set bits in bitmap bytes 0..i-1
};
View g_view{};

bool SameName(const char *a, const char *b) {
  for (u32 i = 0; i < 8; ++i) {
    if (a[i] != b[i]) return false;
    if (!a[i]) return true;
  }
  return true;
}

// The view is checked against main memory's change count whenever a cell
// operation opens the sheet; between that check and the operation's end
// only the store's own changes can move it, and they drop the view. So a
// data pointer equal to the view's, while the view holds, is the kept sheet.
bool ViewHolds(const u8 *d) { return g_view.valid && d == g_view.data; }

bool SessionHit(const char *name, u8 **d, u32 *size, char *res) {
  if (!g_view.depth || !g_view.valid) return false;
  if (McsChangeCount() != g_view.count) {
    g_view.valid = false;
    return false;
  }
  if (name && name[0] && !SameName(name, g_view.name)) return false;
  *d = g_view.data;
  if (size) *size = g_view.size;
  if (res) std::memcpy(res, g_view.name, 9);
  return true;
}

void TakeView(const char *res, u8 *d, u32 size) {
  CopyName(g_view.name, res);
  g_view.data = d;
  g_view.size = size;
  g_view.count = McsChangeCount();
  ReadLayout(d, size, &g_view.layout);
  for (int w = 0; w < 3; ++w) {
    u32 at = g_view.layout.area[w];
    for (i32 c = 1; c <= kSheetCols; ++c) {
      g_view.blockAt[w][c] = at;
      if (static_cast<u32>(c) <= g_view.layout.n[w])
        at += Get32(d + g_view.layout.idx[w] + 4 * (static_cast<u32>(c) - 1));
    }
  }
  std::memset(g_view.counted, 0, sizeof g_view.counted);
  g_view.valid = true;
}

// Set bits for rows 1..r-1 of column col's bitmap at bm, from the view's
// running counts when bm is the kept sheet's own bitmap.
u32 RowsBefore(const u8 *d, i32 col, const u8 *bm, i32 r) {
  if (!ViewHolds(d) || col < 1 || col > kSheetCols || bm != d + g_view.blockAt[kValue][col]) return BitsBefore(bm, r);
  u16 *before = g_view.before[col];
  if (!g_view.counted[col]) {
    u32 n = 0;
    for (u32 i = 0; i < 125; ++i) {
      before[i] = static_cast<u16>(n);
      n += kByteBits[bm[i]];
    }
    before[125] = static_cast<u16>(n);
    g_view.counted[col] = true;
  }
  const u32 byte = static_cast<u32>(r - 1) / 8, bit = static_cast<u32>(r - 1) % 8;
  return before[byte] + kByteBits[bm[byte] >> (8 - bit)];
}

// Offset in the opened sheet d of the number stored for (col, row), or 0
// when the cell holds none (the item's header comes first, so no number
// lies at 0).
u32 NumberAt(const u8 *d, const Layout &layout, i32 col, i32 row) {
  if (EntryOf(d, layout, kValue, col) < 128) return 0;
  const u32 at = BlockAt(d, layout, kValue, col);
  if (!Bit(d + at, row)) return 0;
  return at + 128 + 12 * RowsBefore(d, col, d + at, row);
}

// ---- the checked-item cache ----

// The sheet last found sound: its name, place and size, and main memory's
// write count then. Any change of main memory since (a restore, a load, an
// e-activity's memory swapped in, a reset, a group file copied in, a write
// into any item) may have changed its bytes where it stands, so the verdict
// holds only while the count stands; the store's own changes keep it in
// step. Work of the sheet's own that changes other items (its scratch
// lists, a list or matrix it stores into) moves the count without touching
// the sheet: while it runs (SheetOwnChangesBegin) a verdict held at its
// start or reached within it stays, the item followed where it moves, and
// at its end the verdict is keyed to the count again.
struct Trusted {
  char name[9];
  const u8 *data;
  u32 size;
  u64 writes;  // 0: nothing trusted (the count is never 0)
};
Trusted g_trusted{};

struct OwnChanges {
  u32 depth;
  bool carry;  // the verdict holds through the count's moves until the end
};
OwnChanges g_own{};

bool TrustHolds(const char *res) {
  return g_trusted.writes != 0 && (g_own.carry || g_trusted.writes == McsWriteCount()) &&
         std::strcmp(g_trusted.name, res) == 0;
}

void Trust(const char *res, const u8 *d, u32 size) {
  CopyName(g_trusted.name, res);
  g_trusted.data = d;
  g_trusted.size = size;
  g_trusted.writes = McsWriteCount();
  if (g_own.depth) g_own.carry = true;
}

bool IsTrusted(const char *res, const u8 *d, u32 size) {
  // Within the sheet's own changes the item may have moved, never changed.
  if (TrustHolds(res) && g_trusted.size == size && (g_own.carry || g_trusted.data == d)) {
    g_trusted.data = d;
    return true;
  }
  if (!SheetCheckItem(d, size)) return false;
  Trust(res, d, size);
  return true;
}

// ---- writes in place and the indexes ----

// A write in place that leaves the layout and the bitmaps as they were: a
// link word (flags and state) or one stored number. While a pass keeps the
// current sheet open, straight into the item.
void WriteKeepingView(const char *res, u32 off, u32 n, const void *src) {
  u8 *d = nullptr;
  u32 size = 0;
  if (SessionHit(res, &d, &size, nullptr) && u64{off} + n <= size) {
    std::memmove(d + off, src, n);
    return;
  }
  DropView();
  const bool trusted = TrustHolds(res);
  McsWriteInFolder(kSheetFolder, res, n, src, off);
  if (trusted) g_trusted.writes = McsWriteCount();
}

// The same where d is the item as the caller opened it: while the view
// holds, straight into it without looking the sheet up again.
void WriteKeepingViewAt(const char *res, const u8 *d, u32 off, u32 n, const void *src) {
  if (ViewHolds(d) && u64{off} + n <= g_view.size) {
    std::memmove(g_view.data + off, src, n);
    return;
  }
  WriteKeepingView(res, off, n, src);
}

void WriteU16(const char *res, u32 off, u32 v) {
  const u16 w = static_cast<u16>(v);
  WriteBytes(res, off, 2, &w);
}

// The entry count of index w (kValue, kReserved, kText), the u16 at 2 + 2 * w.
void WriteIndexCount(const char *res, int w, u32 n) { WriteU16(res, 2 + 2 * static_cast<u32>(w), n); }

void WriteU32(const char *res, u32 off, u32 v) { WriteBytes(res, off, 4, &v); }
void WriteLink(const char *res, const u8 *d, u32 off, u32 v) { WriteKeepingViewAt(res, d, off, 4, &v); }

// Cuts trailing zero entries of index w.
void TrimIndex(const char *res, int w) {
  const u8 *d;
  Layout layout;
  if (!Open(res, nullptr, &d, &layout)) return;
  u32 n = layout.n[w];
  while (n > 0 && Get32(d + layout.idx[w] + 4 * (n - 1)) == 0) --n;
  if (n == layout.n[w]) return;
  CutBytes(res, layout.idx[w] + 4 * n, 4 * (layout.n[w] - n));
  WriteIndexCount(res, w, n);
}

// ---- text blocks and cells ----

u32 RecBytes(size_t len) { return static_cast<u32>((len + 4) & ~size_t{3}); }

// Bytes the column's text block would change by with ser as its block.
i32 SerGrowth(const char *res, i32 col, const std::vector<u8> &ser) {
  const u8 *d;
  Layout layout;
  if (!Open(res, nullptr, &d, &layout)) return kSheetNeedRefused;
  i32 grow = static_cast<i32>(ser.size()) - static_cast<i32>(EntryOf(d, layout, kText, col));
  if (!ser.empty() && static_cast<u32>(col) > layout.n[kText]) grow += 4 * (col - static_cast<i32>(layout.n[kText]));
  return grow;
}

// Replaces the column's text block by the serialised rows ser: 0, or
// kSheetErrNoRoom when it does not fit in free memory (nothing changed).
u32 StoreSer(const char *res, i32 col, const std::vector<u8> &ser) {
  const u8 *d;
  Layout layout;
  if (!Open(res, nullptr, &d, &layout)) return kSheetErrOpen;
  const u32 old = EntryOf(d, layout, kText, col);
  if (ser.empty()) {
    if (old == 0) return 0;
    CutBytes(res, BlockAt(d, layout, kText, col), old);
    AddToEntry(res, kText, col, -static_cast<i32>(old));
    TrimIndex(res, kText);
    return 0;
  }
  u32 added = 0;
  if (GrowIndex(res, kText, col, &added) != 0) return kSheetErrNoRoom;
  if (!Open(res, nullptr, &d, &layout)) return kSheetErrOpen;
  const u32 at = BlockAt(d, layout, kText, col);
  const u32 n = static_cast<u32>(ser.size());
  if (n > old && InsertBytes(res, at + old, n - old, nullptr) != 0) {
    ShrinkIndex(res, kText, added);
    return kSheetErrNoRoom;
  }
  WriteBytes(res, at, n, ser.data());
  if (n < old) CutBytes(res, at + n, old - n);
  AddToEntry(res, kText, col, static_cast<i32>(n) - static_cast<i32>(old));
  return 0;
}

// Replaces the column's text block by rows: 0, or kSheetErrText when its
// records pass what a column holds, kSheetErrNoRoom when free memory cannot
// take it (nothing changed).
u32 StoreText(const char *res, i32 col, std::vector<TRow> *rows) {
  std::vector<u8> ser;
  if (!SerText(rows, &ser)) return kSheetErrText;
  return StoreSer(res, col, ser);
}

// Link word of (col,row) and its place, 0 when the row has no link.
u32 LinkAt(const u8 *d, const Layout &layout, i32 col, i32 row, u32 *place) {
  const u32 bytes = EntryOf(d, layout, kText, col);
  if (bytes < 4) return 0;
  const u32 at = BlockAt(d, layout, kText, col);
  const u32 n = Get32(d + at);
  if (row < 1 || static_cast<u32>(row) > n) return 0;
  *place = at + 4 + 4 * (static_cast<u32>(row) - 1);
  return Get32(d + *place);
}

// One cell of an opened sheet: the sheet's resolved name, data and layout,
// and the cell's link word with its place.
// Opens the sheet of name and finds the link word of (col,row); false when
// the cell lies outside the sheet or the sheet cannot be opened. A link
// marked as having no record reads as 0, so its flags and state read as 0.
bool OpenCellLink(const char *name, i32 col, i32 row, CellLink *c) {
  if (!CellOk(col, row) || !Open(name, c->res, &c->d, &c->layout)) return false;
  c->place = 0;
  c->link = LinkAt(c->d, c->layout, col, row, &c->place);
  if ((c->link & 0xFFFF) == 0xFFFF) c->link = 0;
  return true;
}

}  // namespace sheetstore

// ---- helpers shared with the store's other files ----

namespace sheetstore {

// Every change by the store other than a link word or a number written in
// place drops the view.
void DropView() { g_view.valid = false; }

u32 BlockAt(const u8 *d, const Layout &layout, int w, i32 c) {
  if (ViewHolds(d) && c >= 1 && c <= kSheetCols) return g_view.blockAt[w][c];
  u32 at = layout.area[w];
  const u32 upto = static_cast<u32>(c) - 1 < layout.n[w] ? static_cast<u32>(c) - 1 : layout.n[w];
  for (u32 k = 0; k < upto; ++k) at += Get32(d + layout.idx[w] + 4 * k);
  return at;
}

void Remember(const char *res) {
  u32 size = 0;
  u8 *d = nullptr;
  if (McsOpenInFolderPtr(kSheetFolder, res, &size, &d) != 0) {
    g_trusted = {};
    return;
  }
  Trust(res, d, size);
}

// Change primitives: each keeps the caches in step with the item.
u32 InsertBytes(const char *res, u32 off, u32 n, const void *src) {
  if (n == 0) return 0;
  DropView();
  const u32 r = McsInsertInFolder(kSheetFolder, res, n, src, off);
  Remember(res);
  return r;
}

void CutBytes(const char *res, u32 off, u32 n) {
  if (n == 0) return;
  DropView();
  McsCutInFolder(kSheetFolder, res, n, off);
  Remember(res);
}

// Any write in place other than WriteKeepingView's (its size does not change).
void WriteBytes(const char *res, u32 off, u32 n, const void *src) {
  WriteKeepingView(res, off, n, src);
  DropView();
}

// Opens the sheet of name (the current one when empty), its resolved name
// into res when res is given.
u8 *OpenRes(const char *name, char res[9], u32 *size) {
  u8 *hit = nullptr;
  if (SessionHit(name, &hit, size, res)) return hit;
  char resolved[9];
  if (!res) res = resolved;
  if (name && name[0])
    CopyName(res, name);
  else
    SheetGetCurrentName(res);
  u32 sz = 0;
  u8 *d = SheetOpen(res, &sz);
  if (!d) return nullptr;
  if (!res[0]) SheetGetCurrentName(res);
  if (size) *size = sz;
  return d;
}

bool Open(const char *name, char res[9], const u8 **d, Layout *layout) {
  // The current sheet while a pass keeps it: its layout as kept.
  u8 *kept = nullptr;
  if ((!name || !name[0]) && SessionHit(nullptr, &kept, nullptr, res)) {
    *d = kept;
    *layout = g_view.layout;
    return true;
  }
  u32 size = 0;
  u8 *p = OpenRes(name, res, &size);
  if (!p) return false;
  ReadLayout(p, size, layout);
  *d = p;
  return true;
}

// Makes index w hold at least c entries: the number of entries added.
u32 GrowIndex(const char *res, int w, i32 c, u32 *added) {
  *added = 0;
  const u8 *d;
  Layout layout;
  if (!Open(res, nullptr, &d, &layout)) return kSheetErrOpen;
  if (static_cast<u32>(c) <= layout.n[w]) return 0;
  const u32 k = static_cast<u32>(c) - layout.n[w];
  if (InsertBytes(res, layout.idx[w] + 4 * layout.n[w], 4 * k, nullptr) != 0) return kSheetErrNoRoom;
  WriteIndexCount(res, w, static_cast<u32>(c));
  *added = k;
  return 0;
}

// Removes `added` entries from the end of index w (undo of GrowIndex).
void ShrinkIndex(const char *res, int w, u32 added) {
  if (!added) return;
  const u8 *d;
  Layout layout;
  if (!Open(res, nullptr, &d, &layout)) return;
  CutBytes(res, layout.idx[w] + 4 * (layout.n[w] - added), 4 * added);
  WriteIndexCount(res, w, layout.n[w] - added);
}

// Adds delta to column c's entry of index w and to the area's size field.
void AddToEntry(const char *res, int w, i32 c, i32 delta) {
  const u8 *d;
  Layout layout;
  if (!Open(res, nullptr, &d, &layout)) return;
  const u32 at = layout.idx[w] + 4 * (static_cast<u32>(c) - 1);
  WriteU32(res, at, Get32(d + at) + static_cast<u32>(delta));
  if (w == kValue) WriteU32(res, 8, layout.valueBytes + static_cast<u32>(delta));
  if (w == kReserved) WriteU32(res, 12, layout.reservedBytes + static_cast<u32>(delta));
}

// Reads a checked text block into rows (rows[0] is row 1).
void ParseText(const u8 *blk, u32 bytes, std::vector<TRow> *rows) {
  rows->clear();
  if (bytes < 4) return;
  const u32 n = Get32(blk);
  rows->resize(n);
  const u8 *recs = blk + 4 + 4 * n;
  for (u32 i = 0; i < n; ++i) {
    const u32 link = Get32(blk + 4 + 4 * i);
    TRow &r = (*rows)[i];
    r.flags = static_cast<u8>(link >> 24);
    r.state = static_cast<u8>(link >> 16);
    if ((link & 0xFFFF) == 0xFFFF) {
      r.flags = 0;
      r.state = 0;
      continue;
    }
    const char *p = reinterpret_cast<const char *>(recs + (link & 0xFFFF));
    if (r.flags & kSheetFlagFormula) {
      r.formula = p;
      p += RecBytes(r.formula.size());
    }
    if (r.flags & kSheetFlagText) r.text = p;
  }
}

// Serialises rows (trailing rows without text dropped); false when an
// offset would not fit in 16 bits.
bool SerText(std::vector<TRow> *rows, std::vector<u8> *out) {
  while (!rows->empty() && (rows->back().flags & (kSheetFlagText | kSheetFlagFormula)) == 0) rows->pop_back();
  out->clear();
  if (rows->empty()) return true;
  const u32 n = static_cast<u32>(rows->size());
  u32 recs = 0;
  for (const TRow &r : *rows) {
    if (r.flags & kSheetFlagFormula) recs += RecBytes(r.formula.size());
    if (r.flags & kSheetFlagText) recs += RecBytes(r.text.size());
  }
  out->assign(4 + 4 * n + recs, 0);
  Put32(out->data(), n);
  u32 off = 0;
  for (u32 i = 0; i < n; ++i) {
    TRow &r = (*rows)[i];
    if ((r.flags & (kSheetFlagText | kSheetFlagFormula)) == 0) {
      Put32(out->data() + 4 + 4 * i, 0x0000FFFFu);
      continue;
    }
    if (off >= 0xFFFF) return false;
    if (!(r.flags & kSheetFlagFormula)) r.flags &= static_cast<u8>(~kSheetFlagMark);
    Put32(out->data() + 4 + 4 * i, (u32{r.flags} << 24) | (u32{r.state} << 16) | off);
    u8 *p = out->data() + 4 + 4 * n + off;
    if (r.flags & kSheetFlagFormula) {
      std::memcpy(p, r.formula.data(), r.formula.size());
      p += RecBytes(r.formula.size());
      off += RecBytes(r.formula.size());
    }
    if (r.flags & kSheetFlagText) {
      std::memcpy(p, r.text.data(), r.text.size());
      off += RecBytes(r.text.size());
    }
  }
  return true;
}

bool LoadText(const char *name, char res[9], i32 col, std::vector<TRow> *rows) {
  const u8 *d;
  Layout layout;
  if (!Open(name, res, &d, &layout)) return false;
  const u32 bytes = EntryOf(d, layout, kText, col);
  ParseText(d + BlockAt(d, layout, kText, col), bytes, rows);
  return true;
}

// Replaces the column's text block by rows when free memory takes the
// growth: 0, kSheetErrText when the records pass what a column holds, or
// kSheetErrNoRoom (nothing changed).
u32 StoreTextIfRoom(const char *res, i32 col, std::vector<TRow> *rows) {
  std::vector<u8> ser;
  if (!SerText(rows, &ser)) return kSheetErrText;
  const i32 grow = SerGrowth(res, col, ser);
  if (grow == kSheetNeedRefused) return kSheetErrOpen;
  if (grow > 0 && static_cast<u32>(grow) > SheetFreeBytes()) return kSheetErrNoRoom;
  return StoreSer(res, col, ser);
}

}  // namespace sheetstore

namespace {

// ---- the item check ----

bool CheckString(const u8 *p, u32 avail, u32 *used) {
  const u32 lim = avail < kSheetTextMax + 1 ? avail : kSheetTextMax + 1;
  const void *z = std::memchr(p, 0, lim);
  if (!z) return false;
  const u32 len = static_cast<u32>(static_cast<const u8 *>(z) - p);
  if (RecBytes(len) > avail) return false;
  *used = RecBytes(len);
  return true;
}

bool CheckTextBlock(const u8 *b, u32 bytes) {
  if (bytes < 4 || (bytes & 3)) return false;
  const u32 n = Get32(b);
  if (n > static_cast<u32>(kSheetRows) || 4 + 4 * u64{n} > bytes) return false;
  const u32 recs = bytes - 4 - 4 * n;
  u32 off = 0;
  for (u32 i = 0; i < n; ++i) {
    const u32 link = Get32(b + 4 + 4 * i);
    const u8 flags = static_cast<u8>(link >> 24);
    if ((link & 0xFFFF) == 0xFFFF) {
      if (flags != 0) return false;
      continue;
    }
    if ((flags & ~(kSheetFlagText | kSheetFlagFormula | kSheetFlagMark)) != 0) return false;
    if ((flags & (kSheetFlagText | kSheetFlagFormula)) == 0) return false;
    if ((flags & kSheetFlagMark) && !(flags & kSheetFlagFormula)) return false;
    if ((link & 0xFFFF) != off) return false;
    const u8 *p = b + 4 + 4 * n + off;
    u32 used = 0;
    if (flags & kSheetFlagFormula) {
      if (!CheckString(p, recs - off, &used) || p[0] != '=') return false;
      off += used;
      p += used;
    }
    if (flags & kSheetFlagText) {
      if (!CheckString(p, recs - off, &used)) return false;
      off += used;
    }
  }
  return off == recs;
}

bool CheckValueBlock(const u8 *b, u32 bytes) {
  if (bytes < 128 || (bytes - 128) % 12 != 0) return false;
  if (b[124] & 1 || b[125] || b[126] || b[127]) return false;
  const u32 n = (bytes - 128) / 12;
  if (BitCount(b) != n) return false;
  for (u32 k = 0; k < n; ++k) {
    BcdReal r;
    std::memcpy(&r, b + 128 + 12 * k, 12);
    if (!RealIsScalarForm(&r)) return false;
  }
  return true;
}

}  // namespace

bool SheetCheckItem(const u8 *d, u32 size) {
  if (!d || size < 16 || d[0] != 1 || d[1] != 0) return false;
  Layout layout;
  ReadLayout(d, size, &layout);
  for (int w = 0; w < 3; ++w)
    if (layout.n[w] > static_cast<u32>(kSheetCols) || Get16(d + 2 + 2 * w) & 0x8000) return false;
  if (u64{layout.area[kValue]} + layout.valueBytes + layout.reservedBytes > size) return false;
  u64 sums[3] = {0, 0, 0};
  for (int w = 0; w < 3; ++w)
    for (u32 c = 0; c < layout.n[w]; ++c) sums[w] += Get32(d + layout.idx[w] + 4 * c);
  if (sums[kValue] != layout.valueBytes || sums[kReserved] != layout.reservedBytes ||
      sums[kText] != size - layout.area[kText])
    return false;
  u32 at = layout.area[kValue];
  for (u32 c = 0; c < layout.n[kValue]; ++c) {
    const u32 e = Get32(d + layout.idx[kValue] + 4 * c);
    if (e && !CheckValueBlock(d + at, e)) return false;
    at += e;
  }
  at = layout.area[kText];
  for (u32 c = 0; c < layout.n[kText]; ++c) {
    const u32 e = Get32(d + layout.idx[kText] + 4 * c);
    if (e && !CheckTextBlock(d + at, e)) return false;
    at += e;
  }
  return true;
}

bool SheetNameItemOk(const u8 *d, u32 size) {
  if (size != 12 || d[0] != 1 || d[1] != 0 || d[10] != 0 || d[11] != 0) return false;
  // The current sheet's name: empty, or a name of printing characters
  // followed by zeros.
  u32 n = 0;
  while (n < 8 && d[2 + n] >= 0x20) ++n;
  for (u32 i = n; i < 8; ++i)
    if (d[2 + i] != 0) return false;
  return true;
}

// ---- items and names ----

bool SheetCreate(const char *name, char *out) {
  char res[9];
  const size_t len = name ? strnlen(name, 9) : 0;
  CopyName(res, len < 1 || len > 8 ? kSheetDefaultName : name);
  if (out) std::memcpy(out, res, sizeof res);
  u8 bare[16] = {1, 0};
  DropView();
  const u32 r = McsCreateInFolder(kSheetFolder, res, 16, bare);
  return r == 0 || r == 37;
}

u32 SheetClassifyName(const char *name) {
  char res[9];
  CopyName(res, name);
  u32 size = 0;
  u8 *d = nullptr;
  if (!res[0] || McsOpenInFolderPtr(kSheetFolder, res, &size, &d) != 0 || size < 1) return 1;
  return IsTrusted(res, d, size) ? 0 : 2;
}

u32 SheetResetNameItem() {
  DropView();
  McsDeleteInFolder(kSheetFolder, kSheetNameItem);
  u8 item[10] = {1, 0};
  return McsCreateInFolder(kSheetFolder, kSheetNameItem, 10, item);
}

u32 SheetReadNameItem(u8 buf[10]) {
  u32 size = 0;
  u8 *d = nullptr;
  if (McsOpenInFolderPtr(kSheetFolder, kSheetNameItem, &size, &d) != 0) {
    if (const u32 r = SheetResetNameItem()) return r;
    if (McsOpenInFolderPtr(kSheetFolder, kSheetNameItem, &size, &d) != 0) return kErrMemory;
  }
  // A record of the wrong size or form is rebuilt empty.
  if (size < 10 || d[0] != 1 || d[1] != 0) {
    if (const u32 r = SheetResetNameItem()) return r;
    if (McsOpenInFolderPtr(kSheetFolder, kSheetNameItem, &size, &d) != 0 || size < 10) return kErrMemory;
  }
  std::memcpy(buf, d, 10);
  return 0;
}

u32 SheetSetCurrentName(const char *name) {
  if (!name || name[0] == '@') return 0;
  if (SheetClassifyName(name) == 2) return 2;
  u8 buf[10];
  if (SheetReadNameItem(buf) != 0) return 0;
  u8 field[8] = {};
  for (u32 i = 0; i < 8 && name[i]; ++i) field[i] = static_cast<u8>(name[i]);
  // Another sheet may become current: the kept one is let go.
  DropView();
  const u32 r = McsWriteInFolder(kSheetFolder, kSheetNameItem, 8, field, 2);
  return r <= 2 ? 1 : 0;
}

char *SheetGetCurrentName(char buf[9]) {
  u8 item[10];
  buf[0] = 0;
  if (SheetReadNameItem(item) != 0) return buf;
  std::memcpy(buf, item + 2, 8);
  buf[8] = 0;
  return buf;
}

u32 SheetMakeDefault() {
  char name[9];
  CopyName(name, kSheetDefaultName);
  const bool made = SheetCreate(name, nullptr);
  const u32 kind = made ? SheetClassifyName(name) : 1;
  if (kind == 0 && SheetSetCurrentName(name) == 1) return 1;
  SheetSetCurrentName("");
  return kind == 2 ? 2 : 0;
}

u8 *SheetOpen(const char *name, u32 *size) {
  u8 *hit = nullptr;
  if (SessionHit(name, &hit, size, nullptr)) return hit;
  char res[9], cur[9] = {};
  // The current name is read first: reading it may rebuild its item, which
  // moves items.
  const bool named = name && name[0];
  if (!named || g_view.depth) SheetGetCurrentName(cur);
  if (named)
    CopyName(res, name);
  else
    CopyName(res, cur);
  u32 sz = 0;
  u8 *d = nullptr;
  if (!res[0] || McsOpenInFolderPtr(kSheetFolder, res, &sz, &d) != 0) {
    if (res[0] == '@') return nullptr;
    if (!SheetCreate(res, res)) return nullptr;
    SheetSetCurrentName(res);
    if (g_view.depth) SheetGetCurrentName(cur);
    if (McsOpenInFolderPtr(kSheetFolder, res, &sz, &d) != 0) return nullptr;
  }
  if (!IsTrusted(res, d, sz)) return nullptr;
  if (size) *size = sz;
  // Only the current sheet is kept.
  if (g_view.depth && std::strcmp(cur, res) == 0) TakeView(res, d, sz);
  return d;
}

void SheetOwnChangesBegin() {
  if (g_own.depth++ == 0) g_own.carry = g_trusted.writes != 0 && g_trusted.writes == McsWriteCount();
}

void SheetOwnChangesEnd() {
  if (g_own.depth == 0 || --g_own.depth > 0) return;
  const bool carried = g_own.carry && g_trusted.writes != 0;
  g_own.carry = false;
  if (!carried) return;
  // The trusted sheet where it now stands, keyed to the count again; gone
  // or of another size, nothing is trusted.
  char res[9];
  std::memcpy(res, g_trusted.name, sizeof res);
  u32 size = 0;
  u8 *d = nullptr;
  if (McsOpenInFolderPtr(kSheetFolder, res, &size, &d) != 0 || size != g_trusted.size) {
    g_trusted = {};
    return;
  }
  Trust(res, d, size);
}

void SheetSessionBegin() {
  if (g_view.depth++ == 0) g_view.valid = false;
}

void SheetSessionEnd() {
  if (g_view.depth > 0 && --g_view.depth == 0) g_view.valid = false;
}

u32 SheetDelete(const char *name) {
  char res[9], cur[9];
  CopyName(res, name);
  SheetGetCurrentName(cur);
  DropView();
  if (const u32 r = McsDeleteInFolder(kSheetFolder, res)) return r;
  if (std::strcmp(res, g_trusted.name) == 0) g_trusted = {};
  if (std::strcmp(res, cur) == 0) {
    SheetMakeDefault();
  }
  return 0;
}

u32 SheetSaveAs(const char *newName, const char *oldName) {
  char to[9], from[9];
  CopyName(to, newName);
  CopyName(from, oldName);
  if (std::strcmp(to, from) == 0) return 0;
  u32 oldSize = 0;
  if (!SheetOpen(from, &oldSize)) return kSheetErrOpen;
  u32 have = 0;
  u8 *d = nullptr;
  const bool exists = McsOpenInFolderPtr(kSheetFolder, to, &have, &d) == 0;
  if (!exists) have = 0;
  if (u64{have} + SheetFreeBytes() < oldSize) return 48;
  DropView();
  if (exists) McsDeleteInFolder(kSheetFolder, to);
  const u32 r = McsCopyItem(kSheetFolder, from, kSheetFolder, to);
  if (r == 0 || r == 48) return 0;
  return McsMapError(r);
}

u32 SheetCount() {
  u8 names[300 * 9];
  const u32 n = McsListItemsOfType(kSheetFolder, McsKindToType(kMcsKindFolder), names);
  u32 count = 0;
  for (u32 i = 0; i < n; ++i)
    if (names[i * 9] != '@') ++count;
  return count;
}

u32 SheetListNames(char names[][9], u32 first, u32 max) {
  u8 all[300 * 9];
  const u32 n = McsListItemsOfType(kSheetFolder, McsKindToType(kMcsKindFolder), all);
  u32 seen = 0, out = 0;
  for (u32 i = 0; i < n && out < max; ++i) {
    if (all[i * 9] == '@') continue;
    ++seen;
    if (seen < first) continue;
    CopyName(names[out++], reinterpret_cast<const char *>(all + i * 9));
  }
  return out;
}

u32 SheetFreeBytes() {
  u32 total = 0, used = 0, free_bytes = 0;
  McsGetMemoryUse(&total, &used, &free_bytes);
  return free_bytes;
}
