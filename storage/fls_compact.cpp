// Compaction of the storage memory: the room of deleted files, fragments and
// directory entries becomes free again.
//
// Flash bytes only lose bits until their sector is erased, so a deleted file
// keeps its room until then. Compaction computes the whole storage anew in
// memory (the live folders, files and fragments in their order, every data
// fragment packed towards the start of the data sectors), then erases and
// rewrites only the sectors whose bytes change, the directory last. Ids,
// names, attributes, fragment numbers and lengths stay as they were, so an
// open file keeps its positions; open and find slots follow their entries to
// their new numbers.
#include <algorithm>
#include <cstring>

#include "memory/byte_order.h"
#include "storage/fls.h"
#include "storage/fls_error.h"
#include "storage/fls_file.h"
#include "storage/fls_image.h"
#include "storage/fls_record.h"

namespace {

constexpr u32 kMapWords = kFlsUnitsPerSector / 32;
constexpr u16 kMarkRequested = 0x0FFF;  // the first block header's word at 8
constexpr u32 kCounterMask = 0x7FFFFFFF;

// What a sector holds once compacted.
enum SectorUse : u8 {
  UseKeep,       // its bytes stay as they are (the work area in use, a role unknown here)
  UseDirectory,  // directory sector 1 or 2, written anew
  UseData,       // a data sector, written anew with the packed fragments
  UseBlank,      // free or spare: erased
};

struct Layout {
  u8 use[kFlsSectorCount];
  u32 role[kFlsSectorCount];   // role word of each descriptor afterwards
  u32 dir2;                    // index of the second directory sector afterwards, 0 none
  u32 data_sectors;            // data sectors 1..data_sectors afterwards
  u32 data_index[kFlsDataSectors];
  u32 map[kFlsDataSectors][kMapWords];  // units in use afterwards
  u32 kept;                    // entries kept behind the sector descriptors
  u16 old_entry[kFlsMaxEntries];  // old number of new entry kFlsFirstEntry + i
  u16 new_entry[kFlsMaxEntries];  // new number of old entry n, 0 when it goes
  u16 sector[kFlsMaxEntries];     // by old entry: a data fragment's data sector afterwards
  u16 offset[kFlsMaxEntries];     // and its offset there
};

Layout g_layout;
u8 g_new[kFlsCapacity];   // the storage as compaction writes it
u8 g_old[kFlsCapacity];   // the storage before, put back when a write fails

// A live fragment: its owner, its number and its entry.
struct Piece {
  u32 owner;
  u32 key;    // fragment number, or the data sector and offset when packing
  u32 entry;
};

bool PieceLess(const Piece &a, const Piece &b) {
  if (a.owner != b.owner) return a.owner < b.owner;
  if (a.key != b.key) return a.key < b.key;
  return a.entry < b.entry;
}

Piece g_pieces[kFlsMaxEntries];

// Marks the live fragments every live file reads, as the file's fragment
// list finds them: numbers 1, 2, ... up to the first gap or the first
// fragment that cannot be read, the earliest entry of a number counting.
void KeepReadableFragments(u8 *keep, u32 count) {
  u32 pieces = 0;
  for (u32 n = kFlsFirstEntry; n < count; ++n) {
    const u8 *e = FlsEntryBytes(n);
    if (FlsIsLive(byteorder::Get32Be(e), kFlsKindFragment)) g_pieces[pieces++] = {byteorder::Get32Be(e + 4), byteorder::Get16Be(e + 12), n};
  }
  std::sort(g_pieces, g_pieces + pieces, PieceLess);
  for (u32 n = kFlsFirstEntry; n < count; ++n) {
    u32 w = FlsEntryKindWord(n);
    if (!FlsIsLive(w, kFlsKindFile)) continue;
    u32 owner = w & ~kFlsAttributeBit;
    const Piece *at = std::lower_bound(g_pieces, g_pieces + pieces, Piece{owner, 0, 0}, PieceLess);
    const Piece *end = g_pieces + pieces;
    for (u32 number = 1;; ++number) {
      while (at != end && at->owner == owner && at->key < number) ++at;
      FlsFragment f;
      if (at == end || at->owner != owner || at->key != number || FlsReadFragment(at->entry, &f) < 0) break;
      keep[at->entry] = 1;
    }
  }
}

// Plans the compacted storage: which entries stay and where their data
// goes. 0, -31 the image does not hold the whole storage, -6 a layout this
// cannot follow, -12 the data does not pack into the data sectors.
i32 BuildLayout(Layout &L) {
  std::memset(&L, 0, sizeof L);
  if (!FlsImageBytes(kFlsImageBase, kFlsCapacity)) return FlsErrShortIo;
  const u32 count = g_fls_entry_count;
  if (count < kFlsFirstEntry || count > kFlsMaxEntries) return FlsErrNotFormatted;
  const u32 dir2_address = FlsDirSector2Address();
  const u32 dir2 = dir2_address ? (dir2_address - kFlsImageBase) / kFlsSectorSize : 0;
  if (count > kFlsEntriesPerSector && dir2 == 0) return FlsErrNotFormatted;
  u32 old_data[kFlsDataSectors];
  u32 old_data_count = 0;
  for (u32 k = 0; k < kFlsDataSectors; ++k) {
    i32 idx = FlsDataSectorIndex(k + 1);
    if (idx >= 0) old_data[old_data_count++] = static_cast<u32>(idx);
  }
  bool work_used[3] = {};
  for (u32 i = 0; i < kFlsSectorCount; ++i) {
    const u8 *e = FlsEntryBytes(i);
    if (!e || byteorder::Get32Be(e) != kFlsKindSector + i + 1 || byteorder::Get32Be(e + 4) != FlsSectorAddress(i)) return FlsErrNotFormatted;
    u32 role = byteorder::Get32Be(e + 8);
    L.role[i] = role;
    L.use[i] = UseKeep;
    if (i == 0) {
      L.use[i] = UseDirectory;
    } else if (i == dir2) {
      // The link names the sector that holds entries 2047 and up.
      if (role != kFlsRoleDirectory) return FlsErrNotFormatted;
      L.use[i] = UseDirectory;
    } else if (role >= 1 && role <= kFlsDataSectors && FlsDataSectorIndex(role) == static_cast<i32>(i)) {
      L.use[i] = UseData;
    } else if ((role >> 16) == 0xFFFF) {
      L.use[i] = UseBlank;
    }
  }

  static u8 keep[kFlsMaxEntries];
  std::memset(keep, 0, sizeof keep);
  for (u32 n = kFlsFirstEntry; n < count; ++n) {
    const u8 *e = FlsEntryBytes(n);
    if (!e) return FlsErrNotFormatted;
    u32 w = byteorder::Get32Be(e);
    if (FlsIsLive(w, kFlsKindFolder) || FlsIsLive(w, kFlsKindFile)) keep[n] = 1;
  }
  KeepReadableFragments(keep, count);

  // The data fragments packed in the order they lie: data sector, offset.
  // Each group that filled one sector before fills at most one again, so the
  // packing never needs more data sectors than there were.
  u32 pieces = 0;
  for (u32 n = kFlsFirstEntry; n < count; ++n) {
    FlsFragment f;
    if (!keep[n] || FlsReadFragment(n, &f) < 0) continue;
    if (f.type == 7) {
      if (f.sector == 1 || f.sector == 2) work_used[f.sector] = true;
      continue;
    }
    g_pieces[pieces++] = {0, static_cast<u32>(f.sector) << 16 | f.offset, n};
  }
  std::sort(g_pieces, g_pieces + pieces, PieceLess);
  u32 bin = 0, unit = 0;
  for (u32 i = 0; i < pieces; ++i) {
    FlsFragment f;
    FlsReadFragment(g_pieces[i].entry, &f);
    u32 units = (f.length() + kFlsUnitSize - 1) / kFlsUnitSize;
    // Type 2 data keeps its 8 KB blocks on 8 KB borders.
    u32 align = f.type == 2 ? 512 : 1;
    u32 start = (unit + align - 1) / align * align;
    if (start + units > kFlsUnitsPerSector) {
      ++bin;
      start = 0;
    }
    if (bin >= old_data_count) return FlsErrFull;
    for (u32 u = start; u < start + units; ++u) FlsBitOp(FlsBitSet, &L.map[bin][u / 32], u % 32);
    L.sector[g_pieces[i].entry] = static_cast<u16>(bin + 1);
    L.offset[g_pieces[i].entry] = static_cast<u16>(start * kFlsUnitSize);
    unit = start + units;
  }
  L.data_sectors = pieces ? bin + 1 : 0;
  // Data sector k keeps its sector; the ones left empty become free.
  for (u32 k = 0; k < old_data_count; ++k) {
    u32 idx = old_data[k];
    if (k < L.data_sectors) {
      L.data_index[k] = idx;
      L.role[idx] = k + 1;
    } else {
      L.use[idx] = UseBlank;
      L.role[idx] = kFlsBlankWord;
    }
  }
  // A work sector that no live file reads any more is free again.
  for (u32 n = 1; n <= 2; ++n) {
    i32 idx = FlsWorkSectorIndex(n);
    if (idx < 0 || work_used[n] || L.use[idx] != UseKeep || static_cast<u32>(idx) == dir2) continue;
    L.use[idx] = UseBlank;
    L.role[idx] = kFlsBlankWord;
  }

  for (u32 n = kFlsFirstEntry; n < count; ++n) {
    if (!keep[n]) continue;
    L.old_entry[L.kept] = static_cast<u16>(n);
    L.new_entry[n] = static_cast<u16>(kFlsFirstEntry + L.kept);
    ++L.kept;
  }
  if (dir2 && kFlsFirstEntry + L.kept <= kFlsEntriesPerSector) {
    L.use[dir2] = UseBlank;
    L.role[dir2] = kFlsBlankWord;
  } else {
    L.dir2 = dir2;
  }
  return 0;
}

u8 *NewSector(u32 i) { return g_new + i * kFlsSectorSize; }

// The bytes of the compacted storage, erase counters as they were.
void BuildImage(const Layout &L) {
  const u8 *old = FlsImageBytes(kFlsImageBase, kFlsCapacity);
  std::memcpy(g_new, old, kFlsCapacity);
  for (u32 i = 0; i < kFlsSectorCount; ++i)
    if (L.use[i] != UseKeep) std::memset(NewSector(i), 0xFF, kFlsSectorSize);
  for (u32 i = 0; i < kFlsSectorCount; ++i) {
    u8 *d = NewSector(0) + i * kFlsRecordSize;
    std::memcpy(d, FlsEntryBytes(i), kFlsRecordSize);
    byteorder::Put32Be(d + 8, L.role[i]);
  }
  for (u32 k = 0; k < L.kept; ++k) {
    u32 n = L.old_entry[k];
    u32 at = kFlsFirstEntry + k;
    u8 *d = at < kFlsEntriesPerSector ? NewSector(0) + at * kFlsRecordSize
                                      : NewSector(L.dir2) + (at - kFlsEntriesPerSector) * kFlsRecordSize;
    std::memcpy(d, FlsEntryBytes(n), kFlsRecordSize);
    if (L.sector[n] == 0) continue;
    FlsFragment f;
    FlsReadFragment(n, &f);
    byteorder::Put16Be(d + 14, L.sector[n]);
    byteorder::Put16Be(d + 16, L.offset[n]);
    std::memcpy(NewSector(L.data_index[L.sector[n] - 1]) + L.offset[n], old + (f.address - kFlsImageBase), f.length());
  }
  // The block headers: the link names the second directory sector while it
  // is still needed, and the request for optimisation is done with.
  u8 *h = NewSector(0) + kFlsHeaderOffset;
  std::memcpy(h, old + kFlsHeaderOffset, kFlsRecordSize);
  byteorder::Put32Be(h + 4, L.dir2 ? FlsSectorAddress(L.dir2) : kFlsBlankWord);
  byteorder::Put16Be(h + 8, 0xFFFF);
  if (L.dir2) std::memcpy(NewSector(L.dir2) + kFlsHeaderOffset, old + L.dir2 * kFlsSectorSize + kFlsHeaderOffset, kFlsRecordSize);
}

// Writes sector i as it is in `bytes`, erasing it first when asked: true done.
bool WriteSector(u32 i, const u8 *bytes, bool erase) {
  u32 address = FlsSectorAddress(i);
  if (erase && !FlsEraseWithRetry(address)) return false;
  if (FlsBytesBlank(bytes, kFlsSectorSize)) return FlsBlankTest(address, nullptr) == 1;
  return FlsRawWrite(address, bytes, kFlsSectorSize) == static_cast<i32>(kFlsSectorSize);
}

// Open and find slots follow their entries; a slot whose entry went is freed.
void FollowEntries(const Layout &L, u32 *entry) {
  for (auto &s : g_fls_open) {
    if (s.state == 255 || s.entry >= kFlsMaxEntries) continue;
    if (L.new_entry[s.entry]) {
      s.entry = L.new_entry[s.entry];
    } else {
      std::memset(&s, 0, sizeof s);
      s.state = 255;
      s.position = kFlsNoPosition;
    }
  }
  for (auto &f : g_fls_find) {
    if (f.last == kFlsFindFree) continue;
    // The search goes on behind the last entry kept at or before the one it examined.
    u32 before = static_cast<u32>(std::upper_bound(L.old_entry, L.old_entry + L.kept, f.last) - L.old_entry);
    f.last = static_cast<u16>(kFlsFirstEntry - 1 + before);
  }
  if (entry && *entry < kFlsMaxEntries && L.new_entry[*entry]) *entry = L.new_entry[*entry];
}

}  // namespace

i32 FlsCompactedRoom(u32 *free_units, u32 *missing, u32 *free_sectors) {
  Layout &L = g_layout;
  i32 r = BuildLayout(L);
  if (r < 0) return r;
  u32 units = 0;
  for (u32 k = 0; k < L.data_sectors; ++k)
    for (u32 u = 0; u < kFlsUnitsPerSector; ++u)
      if (!FlsBitOp(FlsBitTest, &L.map[k][u / 32], u % 32)) ++units;
  u32 free = 0;
  for (u32 i = 1; i < kFlsSectorCount; ++i) {
    const u8 *e = FlsEntryBytes(i);
    if (L.use[i] == UseBlank && (L.role[i] >> 16) == 0xFFFF && (byteorder::Get32Be(e + 12) >> 16) == 0xFFFF) ++free;
  }
  *free_units = units;
  *missing = kFlsDataSectors - L.data_sectors;
  *free_sectors = free;
  return 0;
}

i32 FlsCompact(u32 *entry) {
  Layout &L = g_layout;
  i32 r = BuildLayout(L);
  if (r < 0) return r;
  BuildImage(L);
  const u8 *old = FlsImageBytes(kFlsImageBase, kFlsCapacity);
  bool change[kFlsSectorCount], erase[kFlsSectorCount];
  bool any = false;
  for (u32 i = 0; i < kFlsSectorCount; ++i) {
    const u8 *o = old + i * kFlsSectorSize;
    const u8 *n = NewSector(i);
    change[i] = std::memcmp(o, n, kFlsSectorSize) != 0;
    erase[i] = false;
    for (u32 b = 0; change[i] && !erase[i] && b < kFlsSectorSize; ++b) erase[i] = (n[b] & o[b]) != n[b];
    any = any || change[i];
  }
  if (!any) return 0;
  // The directory is always written anew, with every sector's erases counted
  // (a counter never counted, all ones, starts from 0).
  change[0] = erase[0] = true;
  for (u32 i = 0; i < kFlsSectorCount; ++i) {
    u8 *d = NewSector(0) + i * kFlsRecordSize + 16;
    u32 counter = byteorder::Get32Be(d) & kCounterMask;
    if (counter == kCounterMask) counter = 0;
    if (erase[i] && counter < kCounterMask - 1) ++counter;
    byteorder::Put32Be(d, counter | ~kCounterMask);
  }
  // The request stands in the image until the new directory replaces it.
  u16 mark = byteorder::Get16Be(old + kFlsHeaderOffset + 8);
  if (mark != kMarkRequested && (mark & kMarkRequested) == kMarkRequested &&
      FlsUpdateHeaderField(1, 8, kMarkRequested, 2) < 0)
    return FlsErrShortIo;
  std::memcpy(g_old, old, kFlsCapacity);
  // Data, work and free sectors first, then the second directory sector,
  // then the first.
  u32 order[kFlsSectorCount];
  u32 n = 0;
  for (u32 i = 1; i < kFlsSectorCount; ++i)
    if (L.use[i] != UseDirectory) order[n++] = i;
  for (u32 i = 1; i < kFlsSectorCount; ++i)
    if (L.use[i] == UseDirectory) order[n++] = i;
  order[n++] = 0;
  for (u32 k = 0; k < n; ++k) {
    u32 i = order[k];
    if (!change[i] || WriteSector(i, NewSector(i), erase[i])) continue;
    // Every sector written so far gets its old bytes back.
    for (u32 j = 0; j <= k; ++j)
      if (change[order[j]]) WriteSector(order[j], g_old + order[j] * kFlsSectorSize, true);
    return FlsErrShortIo;
  }
  g_fls_entry_count = kFlsFirstEntry + L.kept;
  FollowEntries(L, entry);
  return 1;
}
