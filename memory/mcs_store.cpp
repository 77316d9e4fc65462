// The main-memory item store.
#include "memory/mcs_store.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps named items, grouped into folders, and a separate pool of numbered blocks inside one fixed
// byte area reached through CalcRamArea, with every stored position kept as a calculator address
// (area offset plus kMcsAreaAddr). The header sits at the start and the folder records follow it.
// Folder data grows upward from kMcsDataStart to data_top, while the block table grows down from
// kMcsTableTop with its blocks packed just below it, so free space is the gap between data_top and
// block_bottom. Each insertion or removal is a memmove through MoveBytes, followed by fix-ups of
// the folder block addresses, item offsets or block entries it displaced. Public calls find a
// folder and item by 8-byte name, check flags and room before any byte moves, then advance the
// change and write counts so that cached places and the changed bits reflect the edit.
constexpr u32 kAreaEnd = kMcsAreaSize;

// The change count (McsChangeCount). Only the calculator thread changes the
// store; the count is atomic all the same, so that a reader elsewhere never
// races with it.
std::atomic<u64> g_changeCount{1};
// The write count (McsWriteCount), kept the same way.
std::atomic<u64> g_writeCount{1};

// A relaxed load followed by a store, not fetch_add, so it is correct only under the single-writer
// rule stated above.
void AdvanceWriteCount() { g_writeCount.store(g_writeCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

// A layout change is also a write, so it advances both counts; in-place writes advance only the
// write count (see McsMarkChangedInPlace).
void AdvanceChangeCount() {
  g_changeCount.store(g_changeCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  AdvanceWriteCount();
}

// Null when no area is mapped; most public entry points test this before touching the store.
u8 *Area() { return CalcRamArea(); }
McsAreaHeader *Hdr() { return reinterpret_cast<McsAreaHeader *>(Area()); }
u32 Addr(u32 off) { return kMcsAreaAddr + off; }
// Uses u32 arithmetic, so an address below the base wraps to a huge offset instead of going
// negative.
u32 Off(u32 addr) { return addr - kMcsAreaAddr; }

McsFolderRecord *Folder(u32 index) {
  // Folder records run downward, 16 bytes each: folder 1 at offset 2592, folder 2 at 2576, and so
  // on; the index is 1-based.
  return reinterpret_cast<McsFolderRecord *>(Area() + 2592 - (index - 1) * 16);
}
// Inverse of Folder: offset 2592 gives 1, 2576 gives 2, and 256 gives (2592-256)/16+1 = 147.
u32 FolderIndexOfOffset(u32 off) { return (2592 - off) / 16 + 1; }
u32 BlockOff(u32 index) { return Off(Folder(index)->block); }
// Blocks lie in reverse index order, so folder i's data ends where folder i-1's block begins;
// folder 1, the highest block, ends at data_top.
u32 FolderEnd(u32 index) { return index == 1 ? Off(Hdr()->data_top) : BlockOff(index - 1); }
McsItemRecord *Item(u32 index, u32 pos) {
  // Each block starts with count 20-byte records, one per item in sorted order, followed by the
  // item data; pos is 0-based.
  return reinterpret_cast<McsItemRecord *>(Area() + BlockOff(index) + 20 * pos);
}
// Record offsets are relative to the folder's block start, not to the area.
u8 *ItemData(u32 index, u32 pos) { return Area() + BlockOff(index) + Item(index, pos)->offset; }
McsBlockEntry *Entry(u32 off) { return reinterpret_cast<McsBlockEntry *>(Area() + off); }

u32 FreeBytes() { return Hdr()->block_bottom - Hdr()->data_top; }
// Takes a u64 so that callers can add record or entry overhead without u32 overflow.
bool Fits(u64 need) { return need <= FreeBytes(); }

// The one routine every shift of the store goes through: a move that copies
// from the far end when moving up and from the near end when moving down,
// carrying the tracked address along when it lies in the moved range.
void MoveBytes(u32 from, u32 to, u32 len) {
  if (len == 0 || from == to) return;
  std::memmove(Area() + to, Area() + from, len);
  McsAreaHeader *h = Hdr();
  // The tracked address shifts only when it lies in [from, from+len); on a downward move to-from
  // wraps in u32 and the addition still subtracts the distance.
  if (h->tracked >= Addr(from) && h->tracked - Addr(from) < len) h->tracked += to - from;
}

// Opens n bytes at x inside folder `index`'s block: everything from x to the
// data top moves up, and so do the blocks of every higher folder.
void ShiftUp(u32 index, u32 x, u32 n) {
  McsAreaHeader *h = Hdr();
  // Nothing above data_top is live, so the move stops there; the caller must already have checked
  // that n fits below block_bottom.
  MoveBytes(x, x + n, Off(h->data_top) - x);
  h->data_top += n;
  // Only folders 1..index-1 have blocks above x; folder index's own block start stays put because
  // x lies inside it or at its end.
  for (u32 i = 1; i < index; ++i) Folder(i)->block += n;
}

// Closes the n bytes at x inside folder `index`'s block.
void ShiftDown(u32 index, u32 x, u32 n) {
  McsAreaHeader *h = Hdr();
  // The n bytes at x are discarded, and everything from x+n up to data_top slides down over them.
  MoveBytes(x + n, x, Off(h->data_top) - (x + n));
  h->data_top -= n;
  for (u32 i = 1; i < index; ++i) Folder(i)->block -= n;
}

void Name8(const char *text, char out[8]) {
  std::memset(out, 0, 8);
  // Copies at most 8 characters and zero-pads, so longer names are truncated and two names sharing
  // their first 8 characters collide.
  for (u32 i = 0; i < 8 && text[i]; ++i) out[i] = text[i];
}

u64 Word8(const char *p) {
  u64 w;
  // memcpy reads the 8 name bytes as one word whatever their alignment.
  std::memcpy(&w, p, 8);
  return w;
}

// An 8-byte name as a number that sorts as its bytes do, unsigned.
u64 SortKey(const char *p) { return __builtin_bswap64(Word8(p)); }

// Folder index of an 8-byte name, 0 when absent.
u32 FindFolder8(const char name[8]) {
  const u64 want = Word8(name);
  // A linear scan over every folder slot comparing whole 8-byte words, so the padding must match
  // as well.
  for (u32 i = 1; i <= kMcsFolderCount; ++i)
    if (Word8(Folder(i)->name) == want) return i;
  return 0;
}

// Binary search of folder `index` for an 8-byte name: true and its position,
// or false and the position where it would go.
bool SearchItem(u32 index, const char name[8], u32 *pos) {
  const McsItemRecord *items = Item(index, 0);
  const u64 want = SortKey(name);
  // Signed bounds let high fall to -1 for an empty folder or a key below every name; the loop then
  // ends with low as the insertion point.
  i32 low = 0, high = static_cast<i32>(Folder(index)->count) - 1;
  while (low <= high) {
    // Example: names A, C, E and want D; probe 1 (C) moves low to 2, probe 2 (E) moves high to 1,
    // and the search returns false with pos 2.
    const i32 probe = (low + high) / 2;
    const u64 have = SortKey(items[probe].name);
    if (want == have) {
      *pos = static_cast<u32>(probe);
      return true;
    }
    if (want > have)
      low = probe + 1;
    else
      high = probe - 1;
  }
  *pos = static_cast<u32>(low);
  return false;
}

// A folder looked up by name, and an item in it.
struct Where {
  u32 folder;    // folder index
  u32 pos;       // item position (or insertion point)
  bool found;    // the item exists
  char name[8];  // the item's 8-byte name
};

u32 LocateFolder(const char *folder, u32 *index) {
  if (!Area()) return kMcsInconsistent;
  char f[8];
  // Mode 2 keeps the case as given, so folder lookups are case-sensitive.
  if (McsNormaliseName(folder, 2, f)) return kMcsEmptyName;
  *index = FindFolder8(f);
  return *index ? 0 : kMcsNoFolder;
}

u32 Locate(const char *folder, const char *name, Where *w) {
  if (!Area()) return kMcsInconsistent;
  char f[8];
  // Both names must be nonempty; w->name receives the item's padded name for a later insertion.
  if (McsNormaliseName(folder, 2, f) || McsNormaliseName(name, 2, w->name)) return kMcsEmptyName;
  w->folder = FindFolder8(f);
  if (!w->folder) return kMcsNoFolder;
  // When the item is absent, w->pos is the insertion point that keeps the folder sorted, which
  // CreateAt relies on.
  w->found = SearchItem(w->folder, w->name, &w->pos);
  return 0;
}

// Like Locate, but a missing item is an error, so callers can treat w->pos as an existing record.
u32 LocateItem(const char *folder, const char *name, Where *w) {
  if (u32 r = Locate(folder, name, w)) return r;
  return w->found ? 0 : kMcsNoItem;
}

u32 FlagError(const McsItemRecord *r) { return McsFlagError(r->flags); }

// Writes exactly n bytes: the first min(src_count, n) from src and zeros after them; a null src
// zero-fills everything. Example: n 12 with src_count 5 copies 5 bytes and zeroes 7.
void FillFrom(u8 *dst, u32 n, const void *src, u32 src_count) {
  if (src_count > n) src_count = n;
  if (src && src_count) std::memcpy(dst, src, src_count);
  else src_count = 0;
  std::memset(dst + src_count, 0, n - src_count);
}

// Opens n bytes at `at` inside item `pos` of folder `index`.
void OpenInItem(u32 index, u32 pos, u32 at, u32 n) {
  McsItemRecord *r = Item(index, pos);
  // The gap opens at data offset `at` of the item: bytes before it stay, and bytes after it move
  // up by n.
  ShiftUp(index, BlockOff(index) + r->offset + at, n);
  r = Item(index, pos);
  r->size += n;
  // Later items' data moved with the shift, so their offsets grow by n; earlier records are
  // untouched.
  for (u32 j = pos + 1, count = Folder(index)->count; j < count; ++j) r[j - pos].offset += n;
}

// Mirror of OpenInItem: the n bytes at data offset `at` are dropped and the offsets of later items
// shrink by n.
void CloseInItem(u32 index, u32 pos, u32 at, u32 n) {
  McsItemRecord *r = Item(index, pos);
  ShiftDown(index, BlockOff(index) + r->offset + at, n);
  r = Item(index, pos);
  r->size -= n;
  for (u32 j = pos + 1, count = Folder(index)->count; j < count; ++j) r[j - pos].offset -= n;
}

// Adds a record and size data bytes at position pos of folder `index`;
// the caller has checked the room.
void AddItem(u32 index, u32 pos, const char name[8], u8 type, u32 size) {
  McsFolderRecord *f = Folder(index);
  const u32 count = f->count;
  const u32 block = BlockOff(index);
  // The new data goes where item pos's data begins, or at the folder end when appending, so data
  // order follows record order.
  const u32 data_at = pos < count ? block + Item(index, pos)->offset : FolderEnd(index);
  const u32 rec_at = block + 20 * pos;
  // Opens size+20 bytes at the data point; the extra 20 bytes are for the new record.
  ShiftUp(index, data_at, size + 20);
  // Slides records pos..count-1 and the data of items before pos up by 20, leaving a 20-byte hole
  // at rec_at for the record and the new data gap at data_at+20.
  MoveBytes(rec_at, rec_at + 20, data_at - rec_at);
  f->count = static_cast<u16>(count + 1);
  McsItemRecord *items = Item(index, 0);
  for (u32 j = 0; j < pos; ++j) items[j].offset += 20;
  // Example: items of 4 and 8 bytes at offsets 40 and 44, with 12 bytes inserted at pos 1: item 0
  // moves to 60, the new item sits at 64 and old item 1 moves to 76.
  for (u32 j = pos + 1; j <= count; ++j) items[j].offset += size + 20;
  McsItemRecord *r = &items[pos];
  std::memcpy(r->name, name, 8);
  r->offset = data_at + 20 - block;
  r->size = size;
  r->type = type;
  r->flags = 0;
  r->zero = 0;
  // McsItemAt compares this owner index when it checks a place.
  r->folder = static_cast<u8>(index);
}

void RemoveItem(u32 index, u32 pos) {
  McsFolderRecord *f = Folder(index);
  const u32 count = f->count;
  const u32 block = BlockOff(index);
  const u32 rec_at = block + 20 * pos;
  const u32 data_at = block + Item(index, pos)->offset;
  const u32 size = Item(index, pos)->size;
  // Later records and the data of earlier items slide down over the removed record, leaving 20
  // stale bytes just before the removed data; the ShiftDown then closes those bytes and the data
  // together.
  MoveBytes(rec_at + 20, rec_at, data_at - (rec_at + 20));
  ShiftDown(index, data_at - 20, size + 20);
  f->count = static_cast<u16>(count - 1);
  McsItemRecord *items = Item(index, 0);
  for (u32 j = 0; j < pos; ++j) items[j].offset -= 20;
  // Earlier items lost only the record's 20 bytes ahead of them, while later items also lost the
  // removed data.
  for (u32 j = pos; j + 1 < count; ++j) items[j].offset -= size + 20;
}

// Adds a new item, or, when w.found, resizes and overwrites the existing one and keeps its record
// and flags.
u32 CreateAt(const Where &w, u8 type, u32 size, const void *src, u32 src_count) {
  // Sizes are nonzero multiples of 4, which matches the alignment McsCheckArea demands of every
  // item.
  if (size == 0 || size % 4) return kMcsBadSize;
  if (src_count > size) src_count = size;
  if (w.found) {
    McsItemRecord *r = Item(w.folder, w.pos);
    if (u32 e = FlagError(r)) return e;
    // An existing item whose stored type has bit 0x40 set cannot be recreated.
    if (r->type & 0x40) return kMcsTypeFixed;
    const u32 old = r->size;
    if (size > old && !Fits(size - old)) return kMcsNoRoomInsert;
    // A source inside the area would be moved by the shift below, so it is copied out first;
    // outside sources are read directly.
    u8 *staged = McsStageSource(src, src_count);
    if (staged) src = staged;
    McsMarkAllChanged();
    // The resize happens at data offset 0, and FillFrom then overwrites every byte, so none of the
    // old contents survive.
    if (size > old) OpenInItem(w.folder, w.pos, 0, size - old);
    if (size < old) CloseInItem(w.folder, w.pos, 0, old - size);
    Item(w.folder, w.pos)->type = type;
    FillFrom(ItemData(w.folder, w.pos), size, src, src_count);
    std::free(staged);
    return 0;
  }
  if (!Fits(u64{size} + 20)) return kMcsNoRoom;
  // The record count is a u16, so 65535 items is the limit.
  if (Folder(w.folder)->count >= 65535) return kMcsFolderFull;
  u8 *staged = McsStageSource(src, src_count);
  if (staged) src = staged;
  McsMarkAllChanged();
  AddItem(w.folder, w.pos, w.name, type, size);
  FillFrom(ItemData(w.folder, w.pos), size, src, src_count);
  std::free(staged);
  return 0;
}

// Lock and unlock pass refuse_protected, so they fail on protected or marked items; protect and
// mark do not make that check.
u32 SetFlagBits(const char *folder, const char *name, u8 bits, bool on, bool refuse_protected) {
  Where w;
  if (u32 r = LocateItem(folder, name, &w)) return r;
  McsItemRecord *r = Item(w.folder, w.pos);
  if (refuse_protected && (r->flags & (kMcsProtected | kMcsMarked))) return kMcsProtectedItem;
  r->flags = static_cast<u8>(on ? r->flags | bits : r->flags & ~bits);
  return 0;
}

// Accepts only a handle whose offset lies between table_bottom and kMcsTableTop at a whole number
// of 8-byte entries below the top; it does not check whether the entry is in use.
bool ValidEntry(u32 handle, u32 *off) {
  if (handle < kMcsAreaAddr) return false;
  const u32 o = Off(handle);
  if (o > kMcsTableTop || o < Off(Hdr()->table_bottom) || (kMcsTableTop - o) % 8) return false;
  *off = o;
  return true;
}

// Adds d to the address of every used entry whose block lies at or below
// `limit` (an area offset).
void AdjustBlocksBelow(u32 limit, u32 d) {
  // Free entries have addr 0 and are skipped; d is added modulo 2^32, so callers pass a negated
  // size to move blocks down.
  for (u32 e = Off(Hdr()->table_bottom); e <= kMcsTableTop && e < kAreaEnd; e += 8) {
    McsBlockEntry *x = Entry(e);
    // `limit` is inclusive: a block that starts exactly at limit is adjusted too.
    if (x->addr && Off(x->addr) <= limit) x->addr += d;
  }
}

}  // namespace

u8 *McsAreaAddress() { return Area(); }

// Read-only is tested first, so an item that is both read-only and protected reports
// kMcsReadOnlyItem; marked counts as protected.
u32 McsFlagError(u8 flags) {
  if (flags & kMcsReadOnly) return kMcsReadOnlyItem;
  if (flags & (kMcsProtected | kMcsMarked)) return kMcsProtectedItem;
  return 0;
}

// Returns a heap copy only when src overlaps the area, since those bytes may move during the call;
// callers release it with std::free.
u8 *McsStageSource(const void *src, u32 n) {
  if (!src || !McsInArea(src, n)) return nullptr;
  // Asking for at least one byte gives a non-null result even when n is 0.
  u8 *copy = static_cast<u8 *>(std::malloc(n ? n : 1));
  if (copy) std::memcpy(copy, src, n);
  return copy;
}
McsAreaHeader *McsHeader() { return Hdr(); }

// An overlap test, not containment: the range counts if any of its n bytes (at least one) falls
// inside the area.
bool McsInArea(const void *p, u32 n) {
  if (!Area() || !p) return false;
  const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(Area());
  const std::uintptr_t q = reinterpret_cast<std::uintptr_t>(p);
  return q < a + kAreaEnd && q + (n ? n : 1) > a;
}

// Mode 0 uppercases ASCII letters, mode 1 lowercases them, and any other mode leaves them; every
// call in this file uses 2.
u32 McsNormaliseName(const char *text, u32 mode, char out[8]) {
  if (!text || !text[0]) return kMcsEmptyName;
  Name8(text, out);
  for (u32 i = 0; i < 8; ++i) {
    const u8 c = static_cast<u8>(out[i]);
    if (mode == 0 && c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 32);
    if (mode == 1 && c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c + 32);
  }
  return 0;
}

// Any out-pointer may be null; the returned record and data pointers go stale after any call that
// shifts the area.
u32 McsFindItem(const char *folder, const char *name, u8 *type, McsItemRecord **record, u8 **data, u32 *size) {
  Where w;
  if (u32 r = LocateItem(folder, name, &w)) return r;
  McsItemRecord *r = Item(w.folder, w.pos);
  if (type) *type = r->type;
  if (record) *record = r;
  if (data) *data = ItemData(w.folder, w.pos);
  if (size) *size = r->size;
  return 0;
}

u32 McsFindItemPlace(const char *folder, const char *name, McsItemPlace *place, u8 *type, McsItemRecord **record,
                     u8 **data, u32 *size) {
  *place = McsItemPlace{};
  Where w;
  if (u32 r = LocateItem(folder, name, &w)) return r;
  McsItemRecord *r = Item(w.folder, w.pos);
  // Ties the place to the current change count, so any later layout change makes McsItemAt reject
  // it.
  place->count = g_changeCount.load(std::memory_order_relaxed);
  place->folder = w.folder;
  place->pos = w.pos;
  std::memcpy(place->name, w.name, 8);
  if (type) *type = r->type;
  if (record) *record = r;
  if (data) *data = ItemData(w.folder, w.pos);
  if (size) *size = r->size;
  return 0;
}

// Returns null, leaving *data alone, when the place is stale or no longer points at a record of
// the same name and folder inside the area.
McsItemRecord *McsItemAt(const McsItemPlace *place, u8 **data) {
  u8 *area = Area();
  if (place->count != g_changeCount.load(std::memory_order_relaxed) || area == nullptr) return nullptr;
  // The record itself is checked as well: the place holds even against a
  // writer of the area that did not advance the count.
  if (place->folder < 1 || place->folder > kMcsFolderCount) return nullptr;
  const McsFolderRecord *f = reinterpret_cast<const McsFolderRecord *>(area + 2592 - (place->folder - 1) * 16);
  if (place->pos >= f->count) return nullptr;
  const u32 block = Off(f->block);
  // The bounds are computed in u64, so a corrupt block or position cannot wrap past the area end.
  if (u64{block} + 20 * (u64{place->pos} + 1) > kAreaEnd) return nullptr;
  auto *r = reinterpret_cast<McsItemRecord *>(area + block + 20 * place->pos);
  if (Word8(r->name) != Word8(place->name) || r->folder != place->folder) return nullptr;
  if (u64{block} + r->offset + r->size > kAreaEnd) return nullptr;
  *data = area + block + r->offset;
  return r;
}

u32 McsCreateItem(const char *folder, const char *name, u8 type, u32 size, const void *src) {
  return McsCreateItemFrom(folder, name, type, size, src, size);
}

u32 McsCreateItemFrom(const char *folder, const char *name, u8 type, u32 size, const void *src, u32 src_count) {
  Where w;
  if (u32 r = Locate(folder, name, &w)) return r;
  return CreateAt(w, type, size, src, src_count);
}

u32 McsDeleteItem(const char *folder, const char *name) {
  Where w;
  if (u32 r = LocateItem(folder, name, &w)) return r;
  if (u32 e = FlagError(Item(w.folder, w.pos))) return e;
  McsMarkAllChanged();
  RemoveItem(w.folder, w.pos);
  return 0;
}

// count must be a multiple of 4 (zero is accepted and does nothing), and offset may equal the
// size, which appends; a misaligned count is reported before flag or room errors.
u32 McsInsertBytesFrom(const char *folder, const char *name, u32 offset, u32 count, const void *src, u32 src_count) {
  Where w;
  if (u32 r = LocateItem(folder, name, &w)) return r;
  if (count % 4) return kMcsBadSize;
  if (count == 0) return 0;
  McsItemRecord *r = Item(w.folder, w.pos);
  if (u32 e = FlagError(r)) return e;
  if (!Fits(count)) return kMcsNoRoomInsert;
  if (offset > r->size) return kMcsInsertBeyond;
  if (src_count > count) src_count = count;
  u8 *staged = McsStageSource(src, src_count);
  if (staged) src = staged;
  McsMarkAllChanged();
  OpenInItem(w.folder, w.pos, offset, count);
  FillFrom(ItemData(w.folder, w.pos) + offset, count, src, src_count);
  std::free(staged);
  return 0;
}

u32 McsInsertBytes(const char *folder, const char *name, u32 offset, u32 count, const void *src) {
  return McsInsertBytesFrom(folder, name, offset, count, src, count);
}

u32 McsInsertFill(const char *folder, const char *name, u32 offset, u32 count, u8 fill) {
  Where w;
  if (u32 r = LocateItem(folder, name, &w)) return r;
  // w is looked up first; the insert does not change the item's folder or position, so ItemData
  // still finds the item afterwards.
  if (u32 r = McsInsertBytesFrom(folder, name, offset, count, nullptr, 0)) return r;
  if (count) std::memset(ItemData(w.folder, w.pos) + offset, fill, count);
  return 0;
}

// Overwrites bytes without changing the size, so only the write count and changed bits move and
// places stay valid; memmove lets src overlap the item itself.
u32 McsWriteBytes(const char *folder, const char *name, u32 offset, u32 count, const void *src) {
  Where w;
  if (u32 r = LocateItem(folder, name, &w)) return r;
  const McsItemRecord *r = Item(w.folder, w.pos);
  if (u32 e = FlagError(r)) return e;
  if (count > r->size) return kMcsWriteTooBig;
  // offset must lie inside the item even when count is 0. Example: size 8 accepts offset 4 with
  // count 4 but rejects offset 4 with count 8 as kMcsWritePastEnd.
  if (offset >= r->size) return kMcsWriteOffset;
  if (u64{offset} + count > r->size) return kMcsWritePastEnd;
  McsMarkChangedInPlace();
  u8 *dst = ItemData(w.folder, w.pos) + offset;
  if (src)
    std::memmove(dst, src, count);
  else
    std::memset(dst, 0, count);
  return 0;
}

u32 McsCutBytes(const char *folder, const char *name, u32 offset, u32 count) {
  Where w;
  if (u32 r = LocateItem(folder, name, &w)) return r;
  if (count % 4) return kMcsCutBadCount;
  const McsItemRecord *r = Item(w.folder, w.pos);
  if (u32 e = FlagError(r)) return e;
  if (offset > r->size) return kMcsCutOffset;
  if (u64{offset} + count > r->size) return kMcsCutPastEnd;
  if (count == 0) return 0;
  McsMarkAllChanged();
  // Cutting every byte deletes the item, because an item of size 0 is not allowed.
  if (offset == 0 && count == r->size)
    RemoveItem(w.folder, w.pos);
  else
    CloseInItem(w.folder, w.pos, offset, count);
  return 0;
}

u32 McsReadBytes(const char *folder, const char *name, u32 offset, u32 count, void *dst) {
  Where w;
  if (u32 r = LocateItem(folder, name, &w)) return r;
  const McsItemRecord *r = Item(w.folder, w.pos);
  // Only kMcsProtected blocks reads; read-only and marked items can still be read.
  if (r->flags & kMcsProtected) return kMcsProtectedItem;
  if (count > r->size) return kMcsReadTooBig;
  if (offset >= r->size) return kMcsReadOffset;
  if (u64{offset} + count > r->size) return kMcsReadPastEnd;
  if (count) std::memcpy(dst, ItemData(w.folder, w.pos) + offset, count);
  return 0;
}

// The destination is created or resized to the source's size with zero content, then filled; an
// existing destination that is read-only, protected or marked fails in CreateAt.
u32 McsCopyItem(const char *src_folder, const char *src_name, const char *dst_folder, const char *dst_name) {
  Where s, t;
  if (u32 r = LocateItem(src_folder, src_name, &s)) return r;
  const McsItemRecord *r = Item(s.folder, s.pos);
  if (r->flags & (kMcsProtected | kMcsMarked)) return kMcsProtectedItem;
  if (u32 e = Locate(dst_folder, dst_name, &t)) return e;
  // Copying an item onto itself leaves it as it is.
  if (t.folder == s.folder && t.found && t.pos == s.pos) return 0;
  const u8 type = r->type;
  const u32 size = r->size;
  // The destination takes the source's type; an existing destination keeps its flags.
  if (u32 e = CreateAt(t, type, size, nullptr, 0)) return e;
  // The create moved data: look both items up again.
  Where s2, t2;
  // Both items exist after the create, and these lookups give their new positions.
  LocateItem(src_folder, src_name, &s2);
  LocateItem(dst_folder, dst_name, &t2);
  std::memcpy(ItemData(t2.folder, t2.pos), ItemData(s2.folder, s2.pos), size);
  return 0;
}

u32 McsMoveItem(const char *folder, const char *name, const char *dst_folder, const char *dst_name) {
  Where s, t;
  if (u32 r = LocateItem(folder, name, &s)) return r;
  const McsItemRecord *r = Item(s.folder, s.pos);
  if (u32 e = FlagError(r)) return e;
  if (u32 e = Locate(dst_folder, dst_name, &t)) return e;
  if (t.folder == s.folder && t.found && t.pos == s.pos) return 0;
  // Demands room for a full copy and record even when the destination already exists.
  if (!Fits(u64{r->size} + 20)) return kMcsNoRoomMove;
  if (u32 e = McsCopyItem(folder, name, dst_folder, dst_name)) return e;
  return McsDeleteItem(folder, name);
}

u32 McsRenameItem(const char *folder, const char *old_name, const char *new_name) {
  Where s, t;
  if (u32 r = LocateItem(folder, old_name, &s)) return r;
  const McsItemRecord *r = Item(s.folder, s.pos);
  if (u32 e = FlagError(r)) return e;
  if (u32 e = Locate(folder, new_name, &t)) return e;
  if (t.found) return kMcsNameTaken;
  // The item is copied under its new name in its own folder and the old one
  // deleted: every check is done before the first byte moves, so a failure
  // leaves the item where and as it was.
  if (!Fits(u64{r->size} + 20)) return kMcsNoRoomMove;
  // Copying creates the new item with flags 0, so the old flags are saved here and restored on the
  // new record.
  const u8 flags = r->flags;
  McsCopyItem(folder, old_name, folder, new_name);
  McsDeleteItem(folder, old_name);
  Where n;
  LocateItem(folder, new_name, &n);
  Item(n.folder, n.pos)->flags = flags;
  return 0;
}

u32 McsSetItemFlags(const char *folder, const char *name, u8 flags) {
  Where w;
  if (u32 r = LocateItem(folder, name, &w)) return r;
  // Replaces the whole flag byte without any checks, unlike the lock and protect calls.
  Item(w.folder, w.pos)->flags = flags;
  return 0;
}

u32 McsGetItemFlags(const char *folder, const char *name, u8 *flags) {
  Where w;
  if (u32 r = LocateItem(folder, name, &w)) return r;
  *flags = Item(w.folder, w.pos)->flags;
  return 0;
}

u32 McsLockItem(const char *folder, const char *name) { return SetFlagBits(folder, name, kMcsReadOnly, true, true); }
u32 McsUnlockItem(const char *folder, const char *name) { return SetFlagBits(folder, name, kMcsReadOnly, false, true); }
u32 McsProtectItem(const char *folder, const char *name) { return SetFlagBits(folder, name, kMcsProtected, true, false); }
u32 McsUnprotectItem(const char *folder, const char *name) { return SetFlagBits(folder, name, kMcsProtected, false, false); }
u32 McsMarkItem(const char *folder, const char *name) { return SetFlagBits(folder, name, kMcsMarked, true, false); }
u32 McsUnmarkItem(const char *folder, const char *name) { return SetFlagBits(folder, name, kMcsMarked, false, false); }

// Clears only the marked bit on every item and advances no count.
void McsClearAllMarks() {
  if (!Area()) return;
  for (u32 i = 1; i <= kMcsFolderCount; ++i)
    for (u32 j = 0; j < Folder(i)->count; ++j) Item(i, j)->flags &= static_cast<u8>(~kMcsMarked);
}

// Returns the name at the last probe, comparing only the first n bytes of the prefix: a match if
// one is hit, otherwise a neighbour of the prefix's place. Example: names A, C, E and prefix D
// with n 1 probe C then E, and E is returned.
u32 McsFindNearest(const char *folder, const char *prefix, u32 n, char out[9]) {
  u32 index;
  if (u32 r = LocateFolder(folder, &index)) return r;
  char p[8] = {};
  if (prefix) Name8(prefix, p);
  if (n > 8) n = 8;
  const i32 count = Folder(index)->count;
  if (count == 0) return kMcsNoItem;
  i32 low = 0, high = count - 1, probe = 0;
  while (low <= high) {
    probe = (low + high) / 2;
    // With n 0, memcmp compares nothing and returns 0, so the middle item is returned.
    const int c = std::memcmp(p, Item(index, probe)->name, n);
    if (c == 0) break;
    if (c > 0)
      low = probe + 1;
    else
      high = probe - 1;
  }
  std::memcpy(out, Item(index, probe)->name, 8);
  out[8] = 0;
  return 0;
}

// A lower-bound search returns the first record whose first n bytes match. Example: names AB, AC,
// B with prefix A and n 1 end at low 0, giving AB.
u32 McsFindPrefix(const char *folder, const char *prefix, u32 n, McsItemRecord **record) {
  u32 index;
  if (u32 r = LocateFolder(folder, &index)) return r;
  char p[8] = {};
  if (prefix) Name8(prefix, p);
  if (n > 8) n = 8;
  // Records are sorted, so the matches form one run: find its start.
  u32 low = 0, high = Folder(index)->count;
  while (low < high) {
    const u32 mid = (low + high) / 2;
    if (std::memcmp(Item(index, mid)->name, p, n) < 0)
      low = mid + 1;
    else
      high = mid;
  }
  if (low >= Folder(index)->count || std::memcmp(Item(index, low)->name, p, n) != 0) return kMcsNoItem;
  if (record) *record = Item(index, low);
  return 0;
}

u32 McsFindFolder(const char *name, McsFolderRecord **record, u8 *index) {
  u32 i;
  if (u32 r = LocateFolder(name, &i)) return r;
  if (record) *record = Folder(i);
  if (index) *index = static_cast<u8>(i);
  return 0;
}

u32 McsCreateFolder(const char *name) {
  char f[8];
  if (!Area()) return kMcsInconsistent;
  if (McsNormaliseName(name, 2, f)) return kMcsEmptyName;
  if (FindFolder8(f)) return kMcsFolderExists;
  // Only slots 3 through 102 can hold user folders; the new folder keeps the slot's block address
  // and so starts empty.
  for (u32 i = 3; i <= 102; ++i) {
    McsFolderRecord *r = Folder(i);
    static const char kFree[8] = {};
    if (std::memcmp(r->name, kFree, 8) != 0) continue;
    McsMarkAllChanged();
    std::memcpy(r->name, f, 8);
    r->flags = 0;
    r->zero = 0;
    return 0;
  }
  return kMcsNoFolderSlot;
}

u32 McsDeleteFolder(const char *name) {
  u32 i;
  if (u32 r = LocateFolder(name, &i)) return r;
  McsFolderRecord *r = Folder(i);
  if (i < 3 || i > 102) return kMcsFolderFixed;
  if (r->flags & 1) return kMcsFolderLocked;
  if (r->count) return kMcsFolderNotEmpty;
  // current holds the folder record's address, so it is compared as an address.
  if (Hdr()->current == Addr(2592 - (i - 1) * 16)) return kMcsFolderCurrent;
  // An empty folder's block must coincide with the block of the next-lower index; a mismatch means
  // the layout is inconsistent.
  if (r->block != Folder(i - 1)->block) return kMcsInconsistent;
  McsMarkAllChanged();
  // The block address stays in place, so the neighbouring layout remains valid and a later create
  // can reuse the slot.
  std::memset(r->name, 0, 8);
  r->flags = 0;
  r->zero = 0;
  return 0;
}

u32 McsRenameFolder(const char *old_name, const char *new_name) {
  u32 i;
  if (u32 r = LocateFolder(old_name, &i)) return r;
  McsFolderRecord *r = Folder(i);
  if (i < 3 || i > 102) return kMcsFolderFixed;
  if (r->flags & 1) return kMcsFolderLocked;
  char f[8];
  if (McsNormaliseName(new_name, 2, f)) return kMcsEmptyName;
  if (FindFolder8(f)) return kMcsFolderExists;
  for (u32 j = 0; j < r->count; ++j)
    if (Item(i, j)->flags & (kMcsProtected | kMcsMarked)) return kMcsFolderHasProtected;
  McsMarkAllChanged();
  std::memcpy(r->name, f, 8);
  return 0;
}

u32 McsSelectFolder(const char *name) {
  u32 i;
  if (u32 r = LocateFolder(name, &i)) return r;
  // Folder 1 and indexes above 102 cannot be selected; folder 2 can.
  if (i == 1 || i > 102) return kMcsFolderFixed;
  McsMarkAllChanged();
  Hdr()->current = Addr(2592 - (i - 1) * 16);
  return 0;
}

u32 McsSetFolderFlags(const char *name, u8 flags) {
  u32 i;
  if (u32 r = LocateFolder(name, &i)) return r;
  Folder(i)->flags = flags;
  return 0;
}

u32 McsGetFolderFlags(const char *name, u8 *flags) {
  u32 i;
  if (u32 r = LocateFolder(name, &i)) return r;
  *flags = Folder(i)->flags;
  return 0;
}

// Locking sets bit 0 of the folder flags and the read-only flag of every item; unlocking clears
// both, including read-only bits set one item at a time.
static u32 LockFolder(const char *name, bool on) {
  u32 i;
  if (u32 r = LocateFolder(name, &i)) return r;
  McsFolderRecord *f = Folder(i);
  f->flags = static_cast<u8>(on ? f->flags | 1 : f->flags & ~1);
  for (u32 j = 0; j < f->count; ++j) {
    McsItemRecord *r = Item(i, j);
    r->flags = static_cast<u8>(on ? r->flags | kMcsReadOnly : r->flags & ~kMcsReadOnly);
  }
  return 0;
}

u32 McsLockFolder(const char *name) { return LockFolder(name, true); }
u32 McsUnlockFolder(const char *name) { return LockFolder(name, false); }

u32 McsFolderByIndex(u32 index, McsFolderRecord **record) {
  if (!Area()) return kMcsInconsistent;
  if (index < 1 || index > kMcsFolderCount) return kMcsBadFolderIndex;
  if (record) *record = Folder(index);
  return 0;
}

// Reads the block address through CalcAddrToPtr rather than the offset helpers.
McsItemRecord *McsFolderItems(const McsFolderRecord *folder) {
  return reinterpret_cast<McsItemRecord *>(CalcAddrToPtr(folder->block));
}

u8 *McsFolderDataStart(u32 index) {
  if (!Area() || index < 1 || index > kMcsFolderCount) return nullptr;
  // A folder's first item data begins right after its records.
  return Area() + BlockOff(index) + 20 * Folder(index)->count;
}

McsFolderRecord *McsCurrentFolder() {
  if (!Area()) return nullptr;
  const u32 off = Off(Hdr()->current);
  // Returns null unless current points exactly at a folder record.
  if (off < kMcsFolderBase || off > 2592 || (off - kMcsFolderBase) % 16) return nullptr;
  return Folder(FolderIndexOfOffset(off));
}

u32 McsCurrentFolderName(char dst[9], u8 *index) {
  McsFolderRecord *r = McsCurrentFolder();
  if (!r) return kMcsNoFolder;
  std::memcpy(dst, r->name, 8);
  dst[8] = 0;
  if (index) *index = static_cast<u8>(FolderIndexOfOffset(Off(Hdr()->current)));
  return 0;
}

u32 McsFreeBytes() { return Area() ? FreeBytes() : 0; }

void McsGetSizes(u32 *total, u32 *used, u32 *free_bytes) {
  const McsAreaHeader *h = Hdr();
  if (total) *total = kMcsAreaSize;
  // used is the header, folder records and item data below data_top, plus the blocks and table
  // above block_bottom.
  if (used) *used = h ? Off(h->data_top) + (kAreaEnd - Off(h->block_bottom)) : 0;
  if (free_bytes) *free_bytes = h ? FreeBytes() : 0;
}

void McsMarkAllChanged() {
  AdvanceChangeCount();
  McsMarkChangedInPlace();
}

// Sets all 128 changed bits and advances only the write count.
void McsMarkChangedInPlace() {
  AdvanceWriteCount();
  if (Area()) std::memset(Hdr()->changed, 0xFF, sizeof Hdr()->changed);
}

u64 McsChangeCount() { return g_changeCount.load(std::memory_order_relaxed); }

// Invalidates places after the area is rewritten outside these calls, without touching the changed
// bits.
void McsNoteAreaRewritten() { AdvanceChangeCount(); }

u64 McsWriteCount() { return g_writeCount.load(std::memory_order_relaxed); }

void McsClearChanged() {
  if (Area()) std::memset(Hdr()->changed, 0, sizeof Hdr()->changed);
}

i32 McsTestClearChanged(u32 n) {
  // Returns the bit's previous value and clears it; n above 127 or no area gives -1. Example: n 37
  // tests bit 5 of word 1.
  if (n > 127 || !Area()) return -1;
  u32 &word = Hdr()->changed[n / 32];
  const u32 bit = 1u << (n % 32);
  const i32 was = (word & bit) ? 1 : 0;
  word &= ~bit;
  return was;
}

void McsGetChanged(u32 out[4]) {
  if (Area()) std::memcpy(out, Hdr()->changed, 16);
}

void McsSetChanged(const u32 in[4]) {
  if (Area()) std::memcpy(Hdr()->changed, in, 16);
}

u32 McsBlockAlloc(u32 size) {
  // Returns the handle (the entry's address) of a zeroed block, or 0 when size is zero, not a
  // multiple of 4, or lacks room for the block plus one entry.
  if (!Area() || size == 0 || size % 4 || !Fits(u64{size} + 8)) return 0;
  McsAreaHeader *h = Hdr();
  const u32 bottom = Off(h->block_bottom);
  const u32 table = Off(h->table_bottom);
  u32 entry = 0, at = 0, new_bottom = 0;
  // A table_bottom at the area end means the table is empty.
  if (table >= kAreaEnd) {
    // The first block: the table begins at the top.
    entry = kMcsTableTop;
    h->table_bottom = Addr(entry);
    at = kMcsTableTop - size;
    new_bottom = at;
  } else {
    u32 above = table;  // lower end of the nearest used block above the free entry
    // Scans from the top entry down and reuses the first free one; `above` gives where its block
    // must go to keep blocks in entry order.
    for (u32 e = kMcsTableTop; e >= table; e -= 8) {
      if (Entry(e)->addr == 0) {
        entry = e;
        break;
      }
      above = Off(Entry(e)->addr);
    }
    if (entry) {
      // A free entry: the blocks below its place make room for the new one.
      MoveBytes(bottom, bottom - size, above - bottom);
      // Blocks starting below `above` move down by size, since the wrapped negation subtracts it.
      AdjustBlocksBelow(above - 1, static_cast<u32>(-size));
      at = above - size;
      new_bottom = bottom - size;
    } else {
      // No free entry: the table grows by one at its bottom.
      MoveBytes(bottom, bottom - 8, table - bottom);
      // Every used block moves down 8 to make room for the new entry.
      AdjustBlocksBelow(kAreaEnd, static_cast<u32>(-8));
      entry = table - 8;
      h->table_bottom = Addr(entry);
      at = bottom - 8 - size;
      new_bottom = at;
    }
  }
  *Entry(entry) = {Addr(at), size};
  h->block_bottom = Addr(new_bottom);
  std::memset(Area() + at, 0, size);
  return Addr(entry);
}

// An invalid or free handle allocates afresh. The block and all blocks below it move, so addresses
// change but the handle stays valid.
u32 McsBlockRealloc(u32 handle, u32 size) {
  u32 e;
  if (!Area()) return 0;
  if (!ValidEntry(handle, &e) || Entry(e)->addr == 0) return McsBlockAlloc(size);
  if (size == 0 || size % 4) return 0;
  McsBlockEntry *x = Entry(e);
  const u32 old = x->size;
  if (size == old) return handle;
  McsAreaHeader *h = Hdr();
  const u32 bottom = Off(h->block_bottom);
  const u32 at = Off(x->addr);
  if (size < old) {
    const u32 d = old - size;
    // Moves the lower blocks and the block's first size bytes up by d, dropping its last d bytes.
    // Example: old 16 and size 8 move bytes at..at+8 to at+8..at+16.
    MoveBytes(bottom, bottom + d, at + size - bottom);
    AdjustBlocksBelow(at, d);
    h->block_bottom += d;
  } else {
    const u32 d = size - old;
    if (d > FreeBytes()) return 0;
    // Moves the lower blocks and the whole block down by d; the d bytes after the old contents are
    // then zeroed.
    MoveBytes(bottom, bottom - d, at + old - bottom);
    AdjustBlocksBelow(at, static_cast<u32>(-d));
    h->block_bottom -= d;
    std::memset(Area() + at - d + old, 0, d);
  }
  x->size = size;
  return handle;
}

void McsBlockFree(u32 handle) {
  u32 e;
  // Unknown or already free handles are ignored.
  if (!Area() || !ValidEntry(handle, &e) || Entry(e)->addr == 0) return;
  McsAreaHeader *h = Hdr();
  McsBlockEntry *x = Entry(e);
  const u32 at = Off(x->addr);
  const u32 bottom = Off(h->block_bottom);
  // The entry stays as a free slot with its old size; clearing addr first keeps AdjustBlocksBelow
  // from moving the freed block.
  x->addr = 0;
  if (at != bottom) {
    // A block with others below it: they move up over it.
    MoveBytes(bottom, bottom + x->size, at - bottom);
    AdjustBlocksBelow(at, x->size);
    h->block_bottom += x->size;
    return;
  }
  // The lowest block: its bytes are released, and every free entry at the
  // bottom of the table goes with it.
  h->block_bottom += x->size;
  // Free entries deeper in the table stay until they reach the bottom.
  while (Off(h->table_bottom) < kAreaEnd && Entry(Off(h->table_bottom))->addr == 0) {
    const u32 b = Off(h->block_bottom), t = Off(h->table_bottom);
    MoveBytes(b, b + 8, t - b);
    AdjustBlocksBelow(kAreaEnd, 8);
    h->block_bottom += 8;
    h->table_bottom += 8;
  }
}

void McsBlockFreeAll() {
  if (!Area()) return;
  // Drops all blocks and entries at once without clearing their bytes.
  Hdr()->block_bottom = Addr(kAreaEnd);
  Hdr()->table_bottom = Addr(kAreaEnd);
}

u32 McsBlockRegionSize() { return Area() ? kAreaEnd - Off(Hdr()->block_bottom) : 0; }

// Returns 0 when consistent, or a numeric code for the first failed check; *folder_index names the
// folder under check when a folder check fails.
u32 McsCheckArea(u8 *folder_index) {
  u8 dummy;
  if (!folder_index) folder_index = &dummy;
  *folder_index = 0;
  if (!Area()) return kMcsInconsistent;
  const McsAreaHeader *h = Hdr();
  // Header addresses first: everything below follows them.
  const u64 top = u64{h->data_top} - kMcsAreaAddr;
  const u64 bottom = u64{h->block_bottom} - kMcsAreaAddr;
  const u64 table = u64{h->table_bottom} - kMcsAreaAddr;
  if (h->data_top < kMcsAreaAddr || top < kMcsDataStart || top > kAreaEnd || top % 4) return 210;
  if (h->table_bottom < kMcsAreaAddr || table > kAreaEnd || (table < kAreaEnd && (table > kMcsTableTop || (kMcsTableTop - table) % 8)))
    return 204;
  if (h->block_bottom < kMcsAreaAddr || bottom > table || bottom < top) return 203;
  const u64 current = u64{h->current} - kMcsAreaAddr;
  if (h->current < kMcsAreaAddr || current < kMcsFolderBase || current > 2592 || (current - kMcsFolderBase) % 16) return 207;

  u64 item_bytes = 0;
  u64 last_end = kMcsDataStart;
  u64 prev_block = kMcsDataStart;
  // Walks from the highest index, whose block is lowest, so blocks must rise and each block ends
  // at the next-lower index's block.
  for (u32 i = kMcsFolderCount; i >= 1; --i) {
    *folder_index = static_cast<u8>(i);
    const McsFolderRecord *f = Folder(i);
    const u64 block = u64{f->block} - kMcsAreaAddr;
    const u64 end = i == 1 ? top : u64{Folder(i - 1)->block} - kMcsAreaAddr;
    if (f->block < kMcsAreaAddr || block % 4 || block < kMcsDataStart || block > top) return 207;
    if (end % 4 || end < kMcsDataStart || end > top) return 208;
    if (block < prev_block || end < block) return 195;
    if ((block - prev_block) % 4) return 196;
    prev_block = block;
    const u64 count = f->count;
    if (count == 0) {
      if (block != end) return 194;
      continue;
    }
    if (block + 20 * count > end) return 193;
    // Item data must be packed: the first offset equals the size of the record area, and each
    // offset is the previous item's end.
    u64 expect = 20 * count, sum = 0, prev_off = 0;
    for (u32 j = 0; j < count; ++j) {
      const McsItemRecord *r = reinterpret_cast<const McsItemRecord *>(Area() + block + 20 * j);
      if (r->offset % 4) return 206;
      if (r->offset < prev_off) return 200;
      if (r->offset != expect) return 209;
      if (r->size == 0) return 198;
      if (r->size % 4) return 199;
      prev_off = r->offset;
      expect = u64{r->offset} + r->size;
      sum += u64{r->size} + 20;
      if (block + expect > end) return 192;
    }
    // Records plus data must fill the block exactly.
    if (sum != end - block) return 192;
    if (block + expect != end) return 197;
    item_bytes += sum;
    last_end = end;
  }
  *folder_index = 0;
  // Folder 1 must end exactly at data_top.
  if (top != last_end) return 210;

  u64 used_blocks = 0, entries = 0;
  u64 expect = table;
  // Used blocks must sit contiguously below the table in entry order, and free entries must still
  // carry a valid size.
  for (u64 e = kMcsTableTop; table < kAreaEnd && e >= table; e -= 8) {
    const McsBlockEntry *x = Entry(static_cast<u32>(e));
    ++entries;
    if (x->size == 0) return 201;
    if (x->size % 4) return 202;
    if (!x->addr) continue;
    used_blocks += x->size;
    if (x->addr < kMcsAreaAddr || u64{x->addr} - kMcsAreaAddr + x->size != expect) return 204;
    expect = u64{x->addr} - kMcsAreaAddr;
  }
  if (used_blocks != table - bottom || expect != bottom) return 203;
  u32 used;
  McsGetSizes(nullptr, &used, nullptr);
  // Every used byte must be header, records or item data, block data, or a table entry.
  if (used != item_bytes + used_blocks + kMcsDataStart + 8 * entries) return 205;
  return 0;
}

// Wipes the area and rebuilds the fixed folder names with every folder empty; it returns the
// McsSelectFolder result.
u32 McsInitArea() {
  if (!Area()) return kMcsInconsistent;
  AdvanceChangeCount();
  std::memset(Area(), 0, kMcsAreaSize);
  static const char *const kTop[5] = {"system", "library", "@REV3", "@REV2", "@REV1"};
  // These names fill the records at offsets 256 to 320, which are folder indexes 147 down to 143.
  for (u32 k = 0; k < 5; ++k) Name8(kTop[k], Folder(FolderIndexOfOffset(256 + 16 * k))->name);
  for (u32 k = 0; k < 40; ++k) {
    char text[9];
    std::memcpy(text, "@LOCAL", 6);
    // Counts down, so offset 336 (index 142) gets @LOCAL40 and offset 960 (index 103) gets
    // @LOCAL1; single digits have no tens place.
    const u32 n = 40 - k;
    if (n >= 10) {
      text[6] = static_cast<char>('0' + n / 10);
      text[7] = static_cast<char>('0' + n % 10);
      text[8] = 0;
    } else {
      text[6] = static_cast<char>('0' + n);
      text[7] = 0;
    }
    Name8(text, Folder(FolderIndexOfOffset(336 + 16 * k))->name);
  }
  Name8("main", Folder(2)->name);
  Name8("@APLWORK", Folder(1)->name);
  // Every block at one address means every folder is empty.
  for (u32 i = 1; i <= kMcsFolderCount; ++i) Folder(i)->block = Addr(kMcsDataStart);
  McsAreaHeader *h = Hdr();
  h->data_top = Addr(kMcsDataStart);
  // Selecting main also sets all changed bits, and they are cleared once setup succeeds.
  const u32 r = McsSelectFolder("main");
  if (r == 0) {
    h->block_bottom = Addr(kAreaEnd);
    h->table_bottom = Addr(kAreaEnd);
    h->tracked = 0;
    h->reserved20 = 0;
    McsClearChanged();
  }
  return r;
}
