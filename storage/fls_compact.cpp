// Compaction of the storage memory: the room of deleted files, fragments and
// directory entries becomes free again.
//
// Flash bytes only lose bits until their sector is erased, so a deleted file
// keeps its room until then. Compaction plans the whole storage anew from the
// directory alone (the live folders, files and fragments in their order,
// every data fragment packed into as few data sectors as it can, each filled
// as far as the fragments left allow; of the packings tried, the one that
// leaves the longest free run), so that the same plan can be made again
// from the same directory at any later start. Ids, names, attributes,
// fragment numbers and lengths stay as they were, so an open file keeps its
// positions; open and find slots follow their entries to their new numbers.
//
// No write may leave a storage whose files read other bytes, whatever moment
// the process dies at. The old directory stays in place, and stays the one
// that tells where every byte was, until the very end:
//  1. The first block header's word at 8 gets the mark 0x0FFF.
//  2. Each new data sector is written into a sector that holds nothing that
//     is still needed: the spare sector, a free one, or an old data sector
//     whose live data lie in the new data sectors written before it. A
//     packing is taken only when every step finds such a sector; the one in
//     the order the fragments lie always does when its data fit, as each of
//     its new data sectors takes all that is left of one old data sector
//     first, so every step frees one for the next. A step done clears its
//     bit in the header's word at 12.
//  3. A second directory sector, when the new directory needs one, is
//     written into a free sector the same way.
//  4. The new first directory sector is staged in the sector that becomes
//     the spare, sealed with a check word; the header's bit says so.
//  5. Sector 0 is erased and the staged copy put there (its block header
//     last), then every sector the new directory calls free is erased.
// A start that finds the mark makes the same plan and goes on from the
// first step not done; a start that finds sector 0 without a directory puts
// the sealed staged copy there. Either way no file is read before.
#include "storage/fls.h"

#include <algorithm>
#include <cstring>

#include "memory/byte_order.h"
#include "storage/fls_error.h"
#include "storage/fls_file.h"
#include "storage/fls_image.h"
#include "storage/fls_record.h"

namespace {

constexpr u32 kMapWords = kFlsUnitsPerSector / 32;
constexpr u32 kCounterMask = 0x7FFFFFFF;
constexpr u32 kNone = 0xFFFFFFFF;
// Words of the first directory sector's block header (offsets in it).
constexpr u32 kHeaderMark = 8;        // u16: kMarkRunning while a compaction runs
constexpr u32 kHeaderProgress = 12;   // u16: one bit per step, cleared when done
constexpr u32 kHeaderSeal = 16;       // u32: kSealMagic in a staged copy
constexpr u32 kHeaderCheck = 20;      // u32: the staged copy's check word
constexpr u32 kHeaderChecked = 12;    // header bytes the check word covers
constexpr u16 kMarkRunning = 0x0FFF;
constexpr u32 kSealMagic = 0x53544744;
// Progress bits: data sectors 1..4, the second directory sector, the staged copy.
constexpr u32 kStepDir2 = kFlsDataSectors;
constexpr u32 kStepStaged = kFlsDataSectors + 1;

u16 StepBit(u32 step) { return static_cast<u16>(0x8000u >> step); }

// What a sector holds before the compaction.
enum OldUse : u8 {
  OldDirectory,  // sector 0
  OldDir2,       // the second directory sector
  OldData,       // a data sector
  OldWorkKept,   // a work sector that a live file reads
  OldWorkFreed,  // a work sector no live file reads
  OldFree,
  OldSpare,
  OldOther,      // a role that is not understood here: left as it is
};

struct Layout {
  u32 count;                      // entries of the old directory
  u8 old_use[kFlsSectorCount];
  u32 dir2_old;                   // index of the old second directory sector, 0 none
  u32 dir2;                       // index of the new one, 0 none
  u32 spare;                      // the staging sector and spare afterwards
  u32 bins;                       // data sectors afterwards
  u32 target[kFlsDataSectors];    // index of new data sector k + 1
  u32 free_after;                 // free sectors afterwards (the spare not counted)
  u32 map[kFlsDataSectors][kMapWords];  // units in use afterwards (when marked)
  u32 free_units;                 // free units of the data sectors afterwards
  u32 run_units;                  // and their longest free run
  u32 kept;                       // entries kept behind the sector descriptors
  u16 old_entry[kFlsMaxEntries];  // old number of new entry kFlsFirstEntry + i
  u16 new_entry[kFlsMaxEntries];  // new number of old entry n, 0 when it goes
  u16 sector[kFlsMaxEntries];     // by old entry: a data fragment's data sector afterwards
  u16 offset[kFlsMaxEntries];     // and its offset there
};

Layout g_layout;
u8 g_new[kFlsCapacity];  // the sectors as the compaction writes them, by index
u8 g_staged[kFlsSectorSize];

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

}  // namespace

// The fragments a file reads: numbers 1, 2, ... up to the first gap or the
// first fragment that cannot be read, the earliest entry of a number
// counting.
void FlsMarkReadFragments(u8 *keep, u32 count) {
  u32 pieces = 0;
  for (u32 n = kFlsFirstEntry; n < count; ++n) {
    const u8 *e = FlsEntryBytes(n);
    if (FlsIsLive(byteorder::Get32Be(e), kFlsKindFragment)) g_pieces[pieces++] = {byteorder::Get32Be(e + kFlsFieldOwner), byteorder::Get16Be(e + kFlsFieldNumber), n};
  }
  std::sort(g_pieces, g_pieces + pieces, PieceLess);
  FlsSealedList sealed;
  FlsCollectSealed(&sealed);
  for (u32 n = kFlsFirstEntry; n < count; ++n) {
    u32 w = FlsEntryKindWord(n);
    if (FlsPlainKindOf(w) != kFlsKindFile || !FlsEntryShown(n, sealed)) continue;
    u32 owner = FlsOwnerWord(w);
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

namespace {

void MarkUnits(u32 *map, u32 from, u32 count) {
  for (u32 u = from; u < from + count && u < kFlsUnitsPerSector; ++u) FlsMapSet(map, u);
}

// Free units of a map and its longest free run.
void MapRoom(const u32 *map, u32 *free, u32 *run) {
  u32 length = 0;
  for (u32 w = 0; w < kMapWords; ++w) {
    if (map[w] == 0) {
      *free += 32;
      length += 32;
      *run = std::max(*run, length);
      continue;
    }
    for (u32 u = w * 32; u < w * 32 + 32; ++u) {
      if (FlsMapTest(map, u)) {
        length = 0;
        continue;
      }
      ++*free;
      if (++length > *run) *run = length;
    }
  }
}

// The room files can be given: free units, and the longest run one fragment
// can take.
struct Room {
  u64 bytes;
  u32 run;
};

Room RoomOf(u32 free_units, u32 run, u32 missing, u32 free_sectors) {
  u32 usable = std::min(missing, free_sectors);
  return {u64{free_units} * kFlsUnitSize + u64{usable} * kFlsSectorSize, usable ? kFlsUnitsPerSector : run};
}

// The room as the storage lies now: every fragment, deleted ones too, keeps
// its units until its sector is erased.
Room RoomNow(const Layout &layout) {
  static u32 map[kFlsDataSectors][kMapWords];
  std::memset(map, 0, sizeof map);
  for (u32 n = kFlsFirstEntry; n < layout.count; ++n) {
    const u8 *e = FlsEntryBytes(n);
    if (FlsKindOf(byteorder::Get32Be(e)) != kFlsKindFragment || byteorder::Get16Be(e + kFlsFieldType) == kFlsWorkFragmentType) continue;
    u32 sector = byteorder::Get16Be(e + kFlsFieldSector);
    if (sector < 1 || sector > kFlsDataSectors) continue;
    u32 offset = byteorder::Get16Be(e + kFlsFieldOffset);
    u32 len = static_cast<u32>(byteorder::Get16Be(e + kFlsFieldLength)) + 1;
    u32 first = offset / kFlsUnitSize;
    MarkUnits(map[sector - 1], first, (offset + len + kFlsUnitSize - 1) / kFlsUnitSize - first);
  }
  u32 units = 0, run = 0, missing = 0, free = 0;
  for (u32 k = 0; k < kFlsDataSectors; ++k) {
    if (FlsDataSectorIndex(k + 1) < 0) ++missing;
    else MapRoom(map[k], &units, &run);
  }
  for (u32 i = 1; i < kFlsSectorCount; ++i) free += layout.old_use[i] == OldFree;
  return RoomOf(units, run, missing, free);
}

// The room a plan leaves, from its counts alone.
Room PlannedRoom(const Layout &layout) {
  return RoomOf(layout.free_units, layout.run_units, kFlsDataSectors - layout.bins, layout.free_after);
}

Room RoomAfter(const Layout &layout) {
  u32 units = 0, run = 0;
  for (u32 k = 0; k < layout.bins; ++k) MapRoom(layout.map[k], &units, &run);
  return RoomOf(units, run, kFlsDataSectors - layout.bins, layout.free_after);
}

// A data fragment to place: its units, its alignment and where it lies now.
struct Place {
  u32 entry;
  u32 units;
  u32 align;
  u32 old_index;  // the sector it lies in now
  i32 bin;        // the data sector it goes to (0-based), -1 not yet
};
Place g_place[kFlsMaxEntries];

u16 g_order[kFlsMaxEntries];  // the fragments in the order a packing fills behind the anchor

// Counts a free run of units a packing leaves in a data sector.
void CountGap(Layout &layout, u32 units) {
  layout.free_units += units;
  layout.run_units = std::max(layout.run_units, units);
}

// Packs the data fragments: each new data sector first takes, in the order
// they lie, what is left of one old data sector, the anchor (so that one is
// free once it is written): the one of lowest rank that still holds a
// fragment not placed. Then every fragment that still fits behind, in the
// order g_order gives. 0 or -12 when they do not pack into four data
// sectors.
i32 Pack(Layout &layout, u32 pieces, const u32 *rank, bool mark, i32 *last_bin) {
  u32 placed = 0;
  while (placed < pieces) {
    if (layout.bins >= kFlsDataSectors) return FlsErrFull;
    u32 *map = layout.map[layout.bins];
    u32 cursor = 0;
    u32 anchor = kNone;
    for (u32 i = 0; i < pieces; ++i)
      if (g_place[i].bin < 0 && (anchor == kNone || rank[g_place[i].old_index] < rank[anchor])) anchor = g_place[i].old_index;
    u32 before = placed;
    for (int pass = 0; pass < 2; ++pass) {
      for (u32 k = 0; k < pieces; ++k) {
        Place &p = g_place[pass == 0 ? k : g_order[k]];
        if (p.bin >= 0 || (pass == 0 && p.old_index != anchor)) continue;
        u32 start = (cursor + p.align - 1) / p.align * p.align;
        if (start + p.units > kFlsUnitsPerSector) continue;
        if (mark) MarkUnits(map, start, p.units);
        CountGap(layout, start - cursor);
        p.bin = static_cast<i32>(layout.bins);
        layout.sector[p.entry] = static_cast<u16>(layout.bins + 1);
        layout.offset[p.entry] = static_cast<u16>(start * kFlsUnitSize);
        last_bin[p.old_index] = std::max(last_bin[p.old_index], p.bin);
        cursor = start + p.units;
        ++placed;
      }
    }
    if (placed == before) return FlsErrFull;
    CountGap(layout, kFlsUnitsPerSector - cursor);
    ++layout.bins;
  }
  return 0;
}

// Chooses the sector each new data sector is written into, in the order
// they are taken: the spare, the free sectors (least erased first), the
// work sectors no file reads; then each old data sector once the last new
// data sector that takes its data (last_bin, by sector) is written. 0 or
// -12 when no sector is free to write one into.
i32 PlaceBins(Layout &layout, const i32 *last_bin, const u32 *counter) {
  u32 pool[kFlsSectorCount];
  u32 head = 0, tail = 0;
  for (u32 i = 1; i < kFlsSectorCount; ++i)
    if (layout.old_use[i] == OldSpare) pool[tail++] = i;
  u32 first_free = tail;
  for (u32 i = 1; i < kFlsSectorCount; ++i)
    if (layout.old_use[i] == OldFree) pool[tail++] = i;
  std::stable_sort(pool + first_free, pool + tail, [&](u32 a, u32 b) { return counter[a] < counter[b]; });
  for (u32 i = 1; i < kFlsSectorCount; ++i)
    if (layout.old_use[i] == OldWorkFreed) pool[tail++] = i;
  auto release = [&](i32 bin) {
    for (u32 i = 1; i < kFlsSectorCount; ++i)
      if (layout.old_use[i] == OldData && last_bin[i] == bin) pool[tail++] = i;
  };
  release(-1);
  for (u32 b = 0; b < layout.bins; ++b) {
    if (b > 0) release(static_cast<i32>(b) - 1);
    if (head == tail) return FlsErrFull;
    layout.target[b] = pool[head++];
  }
  if (layout.bins > 0) release(static_cast<i32>(layout.bins) - 1);
  if (kFlsFirstEntry + layout.kept > kFlsEntriesPerSector) {
    if (head == tail) return FlsErrFull;
    layout.dir2 = pool[head++];
  }
  if (head == tail) return FlsErrFull;
  layout.spare = pool[head++];
  layout.free_after = tail - head + (layout.dir2_old ? 1 : 0);
  return 0;
}

// Starts a plan anew: no data sector packed or placed.
void ClearPlan(Layout &layout, u32 pieces, bool mark) {
  for (u32 i = 0; i < pieces; ++i) g_place[i].bin = -1;
  layout.bins = 0;
  layout.dir2 = 0;
  layout.free_units = 0;
  layout.run_units = 0;
  if (mark) std::memset(layout.map, 0, sizeof layout.map);
}

// Packs the fragments with the anchors taken by rank, and places the new
// data sectors; with mark, their units are marked in the maps.
i32 PackAnchored(Layout &layout, u32 pieces, const u32 *rank, bool mark, const u32 *counter) {
  ClearPlan(layout, pieces, mark);
  i32 last_bin[kFlsSectorCount];
  std::fill(last_bin, last_bin + kFlsSectorCount, -1);
  i32 r = Pack(layout, pieces, rank, mark, last_bin);
  return r < 0 ? r : PlaceBins(layout, last_bin, counter);
}

// Puts a fragment behind the last one of data sector b (8 KB blocks on
// their borders): false when it does not fit.
bool PutBehind(Layout &layout, u32 *ends, u32 b, Place &p) {
  const u32 start = (ends[b] + p.align - 1) / p.align * p.align;
  if (start + p.units > kFlsUnitsPerSector) return false;
  CountGap(layout, start - ends[b]);
  p.bin = static_cast<i32>(b);
  layout.offset[p.entry] = static_cast<u16>(start * kFlsUnitSize);
  ends[b] = start + p.units;
  return true;
}

// Packs the fragments first fit in the order g_order gives, each behind the
// last one of the first data sector it fits in, and places the new data
// sectors. 0 or -12 when they do not pack into four data sectors or a data
// sector would have no sector free to be written into.
i32 PackFirstFit(Layout &layout, u32 pieces, bool mark, const u32 *counter) {
  u32 ends[kFlsDataSectors] = {};
  u32 bins = 0;
  ClearPlan(layout, pieces, mark);
  for (u32 k = 0; k < pieces; ++k) {
    Place &p = g_place[g_order[k]];
    for (u32 b = 0; b < bins && p.bin < 0; ++b) PutBehind(layout, ends, b, p);
    if (p.bin >= 0) continue;
    if (bins == kFlsDataSectors || !PutBehind(layout, ends, bins++, p)) return FlsErrFull;
  }
  i32 last_bin[kFlsSectorCount];
  std::fill(last_bin, last_bin + kFlsSectorCount, -1);
  for (u32 i = 0; i < pieces; ++i) {
    const Place &p = g_place[i];
    last_bin[p.old_index] = std::max(last_bin[p.old_index], p.bin);
    layout.sector[p.entry] = static_cast<u16>(p.bin + 1);
    if (mark) MarkUnits(layout.map[p.bin], layout.offset[p.entry] / kFlsUnitSize, p.units);
  }
  for (u32 b = 0; b < bins; ++b) CountGap(layout, kFlsUnitsPerSector - ends[b]);
  layout.bins = bins;
  return PlaceBins(layout, last_bin, counter);
}

// Plans the compacted storage from the directory alone: which entries stay,
// where their data go, which sector each new data sector is written into.
// 0, -31 the image does not hold the whole storage, -6 a layout this cannot
// follow, -12 the data do not pack or no sector is free to write them into.
i32 BuildLayout(Layout &layout) {
  std::memset(&layout, 0, sizeof layout);
  if (!FlsImageBytes(kFlsImageBase, kFlsCapacity)) return FlsErrShortIo;
  const u32 count = FlsCountEntries();
  layout.count = count;
  if (count < kFlsFirstEntry || count > kFlsMaxEntries) return FlsErrNotFormatted;
  const u32 dir2_address = FlsDirSector2Address();
  const u32 dir2 = dir2_address ? (dir2_address - kFlsImageBase) / kFlsSectorSize : 0;
  if (count > kFlsEntriesPerSector && dir2 == 0) return FlsErrNotFormatted;
  layout.dir2_old = dir2;
  u32 counter[kFlsSectorCount];
  for (u32 i = 0; i < kFlsSectorCount; ++i) {
    const u8 *e = FlsEntryBytes(i);
    if (!e || byteorder::Get32Be(e) != kFlsKindSector + i + 1 || byteorder::Get32Be(e + kFlsFieldAddress) != FlsSectorAddress(i)) return FlsErrNotFormatted;
    u32 role = byteorder::Get32Be(e + kFlsFieldRole);
    counter[i] = byteorder::Get32Be(e + kFlsFieldCounter) & kCounterMask;
    u8 &use = layout.old_use[i];
    use = OldOther;
    if (i == 0) {
      use = OldDirectory;
    } else if (i == dir2) {
      if (role != kFlsRoleDirectory) return FlsErrNotFormatted;
      use = OldDir2;
    } else if (role >= 1 && role <= kFlsDataSectors && FlsDataSectorIndex(role) == static_cast<i32>(i)) {
      use = OldData;
    } else if ((role == kFlsRoleWork + 1 || role == kFlsRoleWork + 2) && FlsWorkSectorIndex(role - kFlsRoleWork) == static_cast<i32>(i)) {
      use = OldWorkFreed;
    } else if ((role >> 16) == 0xFFFF) {
      use = (byteorder::Get32Be(e + kFlsFieldSpare) >> 16) == 0xFFFF ? OldFree : OldSpare;
    }
  }

  static u8 keep[kFlsMaxEntries];
  std::memset(keep, 0, sizeof keep);
  // A compaction runs on a settled directory only; until it is settled the
  // room is counted as reads see the files.
  FlsSealedList sealed;
  FlsCollectSealed(&sealed);
  for (u32 n = kFlsFirstEntry; n < count; ++n) {
    if (!FlsEntryBytes(n)) return FlsErrNotFormatted;
    if (FlsEntryShown(n, sealed)) keep[n] = 1;
  }
  FlsMarkReadFragments(keep, count);

  // The data fragments in the order they lie: data sector, offset.
  u32 pieces = 0;
  for (u32 n = kFlsFirstEntry; n < count; ++n) {
    FlsFragment f;
    if (!keep[n] || FlsReadFragment(n, &f) < 0) continue;
    if (f.type == kFlsWorkFragmentType) {
      i32 idx = FlsWorkSectorIndex(f.sector);
      if (idx >= 0 && layout.old_use[idx] == OldWorkFreed) layout.old_use[idx] = OldWorkKept;
      continue;
    }
    g_pieces[pieces++] = {0, static_cast<u32>(f.sector) << 16 | f.offset, n};
  }
  std::sort(g_pieces, g_pieces + pieces, PieceLess);
  for (u32 i = 0; i < pieces; ++i) {
    FlsFragment f;
    FlsReadFragment(g_pieces[i].entry, &f);
    // Type 2 data keeps its 8 KB blocks on 8 KB borders.
    g_place[i] = {g_pieces[i].entry, (f.length() + kFlsUnitSize - 1) / kFlsUnitSize, f.type == 2 ? 512u : 1u,
                  (f.address - kFlsImageBase) / kFlsSectorSize, -1};
  }
  for (u32 n = kFlsFirstEntry; n < count; ++n) {
    if (!keep[n]) continue;
    layout.old_entry[layout.kept] = static_cast<u16>(n);
    layout.new_entry[n] = static_cast<u16>(kFlsFirstEntry + layout.kept);
    ++layout.kept;
  }

  // The packing in the order the fragments lie is tried first; then the
  // largest fragments first (8 KB blocks first among equals): first fit
  // into any data sector, and, for every order of the old data sectors as
  // anchors, behind each one's anchor. A plan counts only when each new data
  // sector is written into a sector that holds nothing still needed; the
  // first that leaves a longer free run than those before it (or as long a
  // run and more room) is taken.
  u32 rank[kFlsSectorCount];
  std::fill(rank, rank + kFlsSectorCount, kNone);
  u32 sectors[kFlsSectorCount];
  u32 used = 0;
  for (u32 i = 0; i < pieces; ++i) {
    g_order[i] = static_cast<u16>(i);
    if (rank[g_place[i].old_index] == kNone) {
      rank[g_place[i].old_index] = used;
      sectors[used++] = g_place[i].old_index;
    }
  }
  // Plans are tried on a copy without their units marked, and the one
  // taken is made again in layout.
  static Layout trial;
  trial = layout;
  const i32 first = PackAnchored(trial, pieces, rank, false, counter);
  bool found = first == 0;
  Room best = found ? PlannedRoom(trial) : Room{};
  i32 chosen = -1;  // -1 in order, 0 first fit, 1 + n the n-th order of anchors
  auto consider = [&](i32 plan) {
    const Room room = PlannedRoom(trial);
    if (found && (room.run < best.run || (room.run == best.run && room.bytes <= best.bytes))) return;
    found = true;
    best = room;
    chosen = plan;
  };
  std::stable_sort(g_order, g_order + pieces, [](u16 a, u16 b) {
    if (g_place[a].units != g_place[b].units) return g_place[a].units > g_place[b].units;
    return g_place[a].align > g_place[b].align;
  });
  if (PackFirstFit(trial, pieces, false, counter) == 0) consider(0);
  u32 perm[kFlsSectorCount];
  for (u32 k = 0; k < used; ++k) perm[k] = k;
  i32 plan = 1;
  u32 chosen_perm[kFlsSectorCount];
  do {
    for (u32 k = 0; k < used; ++k) rank[sectors[k]] = perm[k];
    const i32 before = chosen;
    if (PackAnchored(trial, pieces, rank, false, counter) == 0) consider(plan);
    if (chosen != before) std::copy(perm, perm + used, chosen_perm);
    ++plan;
  } while (std::next_permutation(perm, perm + used));
  if (!found) return first;
  if (chosen < 0) {
    for (u32 k = 0; k < used; ++k) rank[sectors[k]] = k;
    for (u32 i = 0; i < pieces; ++i) g_order[i] = static_cast<u16>(i);
    return PackAnchored(layout, pieces, rank, true, counter);
  }
  if (chosen == 0) return PackFirstFit(layout, pieces, true, counter);
  for (u32 k = 0; k < used; ++k) rank[sectors[k]] = chosen_perm[k];
  return PackAnchored(layout, pieces, rank, true, counter);
}

u8 *NewSector(u32 i) { return g_new + i * kFlsSectorSize; }

bool IsTarget(const Layout &layout, u32 i) {
  for (u32 b = 0; b < layout.bins; ++b)
    if (layout.target[b] == i) return true;
  return false;
}

// The new sectors' bytes: the data sectors, the directory (its block
// header without the mark), each sector's descriptor with its new role and
// its erase counted when the compaction erases it.
void BuildImage(const Layout &layout) {
  const u8 *old = FlsImageBytes(kFlsImageBase, kFlsCapacity);
  std::memset(g_new, 0xFF, kFlsCapacity);
  for (u32 i = 0; i < kFlsSectorCount; ++i) {
    u8 *d = NewSector(0) + i * kFlsRecordSize;
    std::memcpy(d, FlsEntryBytes(i), kFlsRecordSize);
    u32 role = kFlsBlankWord, spare = kFlsBlankWord;
    bool erased = true;
    if (i == 0 || i == layout.dir2) {
      role = kFlsRoleDirectory;
    } else if (i == layout.spare) {
      spare = kFlsSpareMark;
    } else if (layout.old_use[i] == OldWorkKept || layout.old_use[i] == OldOther) {
      role = byteorder::Get32Be(d + kFlsFieldRole);
      spare = byteorder::Get32Be(d + kFlsFieldSpare);
      erased = false;
    } else if (!IsTarget(layout, i)) {
      // Erased once the new directory stands, when it holds bytes; nothing
      // writes it before, so a start that goes on finds it as it was.
      erased = (layout.old_use[i] == OldData || layout.old_use[i] == OldWorkFreed || layout.old_use[i] == OldDir2) &&
               !FlsBlankTest(FlsSectorAddress(i), nullptr);
    }
    for (u32 b = 0; b < layout.bins; ++b)
      if (layout.target[b] == i) role = b + 1;
    byteorder::Put32Be(d + kFlsFieldRole, role);
    byteorder::Put32Be(d + kFlsFieldSpare, spare);
    // A counter never counted (all ones) starts from 0.
    u32 counter = byteorder::Get32Be(d + kFlsFieldCounter) & kCounterMask;
    if (counter == kCounterMask) counter = 0;
    if (erased && counter < kCounterMask - 1) ++counter;
    byteorder::Put32Be(d + kFlsFieldCounter, counter | ~kCounterMask);
  }
  for (u32 k = 0; k < layout.kept; ++k) {
    u32 n = layout.old_entry[k];
    u32 at = kFlsFirstEntry + k;
    u8 *d = at < kFlsEntriesPerSector ? NewSector(0) + at * kFlsRecordSize
                                      : NewSector(layout.dir2) + (at - kFlsEntriesPerSector) * kFlsRecordSize;
    std::memcpy(d, FlsEntryBytes(n), kFlsRecordSize);
    if (layout.sector[n] == 0) continue;
    FlsFragment f;
    FlsReadFragment(n, &f);
    byteorder::Put16Be(d + kFlsFieldSector, layout.sector[n]);
    byteorder::Put16Be(d + kFlsFieldOffset, layout.offset[n]);
    std::memcpy(NewSector(layout.target[layout.sector[n] - 1]) + layout.offset[n], old + (f.address - kFlsImageBase), f.length());
  }
  u8 *h = NewSector(0) + kFlsHeaderOffset;
  byteorder::Put32Be(h, kFlsKindHeader + 1);
  byteorder::Put32Be(h + 4, layout.dir2 ? FlsSectorAddress(layout.dir2) : kFlsBlankWord);
  if (layout.dir2) byteorder::Put32Be(NewSector(layout.dir2) + kFlsHeaderOffset, kFlsKindHeader + 2);
}

// CRC-32 (reflected, polynomial 0xEDB88320) of a byte run, going on from crc.
u32 Crc32(u32 crc, const u8 *p, u32 n) {
  static u32 table[256];
  if (table[1] == 0) {
    for (u32 i = 0; i < 256; ++i) {
      u32 c = i;
      for (int b = 0; b < 8; ++b) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
      table[i] = c;
    }
  }
  crc = ~crc;
  for (u32 i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

u32 SealCheck(const u8 *sector) {
  return Crc32(Crc32(0, sector, kFlsHeaderOffset), sector + kFlsHeaderOffset, kHeaderChecked);
}

// A first directory sector: its six descriptors and its block header.
bool DirectoryOk(const u8 *sector) {
  for (u32 i = 0; i < kFlsSectorCount; ++i) {
    const u8 *e = sector + i * kFlsRecordSize;
    if (byteorder::Get32Be(e) != kFlsKindSector + i + 1 || byteorder::Get32Be(e + kFlsFieldAddress) != FlsSectorAddress(i)) return false;
  }
  return byteorder::Get32Be(sector + kFlsHeaderOffset) == kFlsKindHeader + 1;
}

bool Sealed(const u8 *sector) {
  const u8 *h = sector + kFlsHeaderOffset;
  return DirectoryOk(sector) && byteorder::Get32Be(h + kHeaderSeal) == kSealMagic &&
         byteorder::Get32Be(h + kHeaderCheck) == SealCheck(sector);
}

// Writes sector i as bytes holds it, erasing it first when it is not blank.
bool WriteSector(u32 i, const u8 *bytes) {
  u32 address = FlsSectorAddress(i);
  if (!FlsBlankTest(address, nullptr) && !FlsEraseWithRetry(address)) return false;
  if (FlsBytesBlank(bytes, kFlsSectorSize)) return true;
  return FlsRawWrite(address, bytes, kFlsSectorSize) == static_cast<i32>(kFlsSectorSize);
}

u16 HeaderWord(u32 offset) {
  const u8 *h = FlsImageBytes(FlsSectorAddress(0) + kFlsHeaderOffset, kFlsRecordSize);
  return h ? byteorder::Get16Be(h + offset) : 0xFFFF;
}

bool SetHeaderWord(u32 offset, u16 value) {
  u8 b[2];
  byteorder::Put16Be(b, value);
  return FlsWriteBytes(FlsSectorAddress(0) + kFlsHeaderOffset + offset, b, 2) == 0;
}

// Puts a sealed copy of the first directory sector in place (its block
// header last, without the seal), then erases every sector the directory
// calls free that still holds bytes.
bool Install(const u8 *copy) {
  std::memcpy(g_staged, copy, kFlsSectorSize);
  u8 *h = g_staged + kFlsHeaderOffset;
  std::memset(h + kHeaderProgress, 0xFF, kFlsRecordSize - kHeaderProgress);
  const u32 address = FlsSectorAddress(0);
  if (!FlsEraseWithRetry(address)) return false;
  if (FlsRawWrite(address, g_staged, kFlsHeaderOffset) != static_cast<i32>(kFlsHeaderOffset)) return false;
  return FlsRawWrite(address + kFlsHeaderOffset, h, kFlsRecordSize) == static_cast<i32>(kFlsRecordSize);
}

void EraseFreeSectors() {
  const u8 *dir = FlsImageBytes(FlsSectorAddress(0), kFlsSectorSize);
  if (!dir || !DirectoryOk(dir) || HeaderWord(kHeaderMark) == kMarkRunning) return;
  for (u32 i = 1; i < kFlsSectorCount; ++i) {
    u32 role = byteorder::Get32Be(dir + i * kFlsRecordSize + kFlsFieldRole);
    if ((role >> 16) == 0xFFFF && !FlsBlankTest(FlsSectorAddress(i), nullptr)) FlsEraseWithRetry(FlsSectorAddress(i));
  }
}

// Runs the steps of the plan in layout that the header does not mark done.
bool RunSteps(const Layout &layout) {
  auto step = [](u32 s, u32 sector, const u8 *bytes) {
    if (!(HeaderWord(kHeaderProgress) & StepBit(s))) return true;
    if (!WriteSector(sector, bytes)) return false;
    return SetHeaderWord(kHeaderProgress, static_cast<u16>(HeaderWord(kHeaderProgress) & ~StepBit(s)));
  };
  for (u32 b = 0; b < layout.bins; ++b)
    if (!step(b, layout.target[b], NewSector(layout.target[b]))) return false;
  if (layout.dir2 && !step(kStepDir2, layout.dir2, NewSector(layout.dir2))) return false;
  // The copy staged by an earlier attempt is taken only when it is sealed.
  const bool staged_before = !(HeaderWord(kHeaderProgress) & StepBit(kStepStaged));
  if (!staged_before) {
    std::memcpy(g_staged, NewSector(0), kFlsSectorSize);
    u8 *h = g_staged + kFlsHeaderOffset;
    byteorder::Put32Be(h + kHeaderSeal, kSealMagic);
    byteorder::Put32Be(h + kHeaderCheck, SealCheck(g_staged));
    if (!step(kStepStaged, layout.spare, g_staged)) return false;
  }
  const u8 *copy = FlsImageBytes(FlsSectorAddress(layout.spare), kFlsSectorSize);
  if (!copy || (staged_before && !Sealed(copy)) || !Install(copy)) return false;
  EraseFreeSectors();
  return true;
}

// The sealed staged copy of the first directory sector, null when none.
const u8 *FindStaged() {
  for (u32 i = 1; i < kFlsSectorCount; ++i) {
    const u8 *s = FlsImageBytes(FlsSectorAddress(i), kFlsSectorSize);
    if (s && Sealed(s)) return s;
  }
  return nullptr;
}

// Sector 0 erased for the staged copy and the copy not yet put there: the
// directory is only in the staged copy.
bool AwaitsStagedCopy() {
  const u8 *dir = FlsImageBytes(FlsSectorAddress(0), kFlsSectorSize);
  return dir && !DirectoryOk(dir) && FindStaged();
}

// Goes on with a compaction whose mark stands: puts the staged copy in
// place when it is sealed, else makes the plan again (in g_layout) and runs
// the steps not done. 2 done by the plan, 1 done by the staged copy, or
// negative as FlsCompact (the mark then stays).
i32 Resume() {
  if (!(HeaderWord(kHeaderProgress) & StepBit(kStepStaged)) || AwaitsStagedCopy()) {
    const u8 *copy = FindStaged();
    if (!copy || !Install(copy)) return FlsErrShortIo;
    EraseFreeSectors();
    return 1;
  }
  Layout &layout = g_layout;
  i32 r = BuildLayout(layout);
  if (r < 0) return r;
  BuildImage(layout);
  return RunSteps(layout) ? 2 : FlsErrShortIo;
}

// After the staged copy alone the old numbers are not known: an open file
// follows its file by id (a compaction keeps ids), a search ends.
void FollowIds() {
  for (auto &s : g_fls_open) {
    if (s.state == 255) continue;
    u32 found = 0;
    for (u32 n = kFlsFirstEntry; n < g_fls_entry_count && !found; ++n) {
      const u32 w = FlsEntryKindWord(n);
      if (FlsIsLive(w, kFlsKindFile) && FlsOwnerWord(w) == FlsOwnerWord(s.kind)) found = n;
    }
    if (found) {
      s.entry = found;
    } else {
      std::memset(&s, 0, sizeof s);
      s.state = 255;
      s.position = kFlsNoPosition;
    }
  }
  for (auto &f : g_fls_find)
    if (f.last != kFlsFindFree) f.last = static_cast<u16>(g_fls_entry_count - 1);
}

// An entry number the caller holds follows its entry.
void FollowEntry(const Layout &layout, u32 *entry) {
  if (entry && *entry < kFlsMaxEntries && layout.new_entry[*entry]) *entry = layout.new_entry[*entry];
}

// Open and find slots follow their entries; a slot whose entry went is freed.
void FollowEntries(const Layout &layout, u32 *entry) {
  for (auto &s : g_fls_open) {
    if (s.state == 255 || s.entry >= kFlsMaxEntries) continue;
    if (layout.new_entry[s.entry]) {
      s.entry = layout.new_entry[s.entry];
    } else {
      std::memset(&s, 0, sizeof s);
      s.state = 255;
      s.position = kFlsNoPosition;
    }
  }
  for (auto &f : g_fls_find) {
    if (f.last == kFlsFindFree) continue;
    // The search goes on behind the last entry kept at or before the one it examined.
    u32 before = static_cast<u32>(std::upper_bound(layout.old_entry, layout.old_entry + layout.kept, f.last) - layout.old_entry);
    f.last = static_cast<u16>(kFlsFirstEntry - 1 + before);
  }
  FollowEntry(layout, entry);
}

}  // namespace

i32 FlsCompactedRoom(u32 *free_units, u32 *missing, u32 *free_sectors) {
  Layout &layout = g_layout;
  i32 r = BuildLayout(layout);
  if (r < 0) return r;
  u32 units = 0, run = 0;
  for (u32 k = 0; k < layout.bins; ++k) MapRoom(layout.map[k], &units, &run);
  *free_units = units;
  *missing = kFlsDataSectors - layout.bins;
  *free_sectors = layout.free_after;
  return 0;
}

void FlsFinishCompaction() {
  if (!FlsImageBytes(kFlsImageBase, kFlsCapacity)) return;
  if (!DirectoryOk(FlsImageBytes(FlsSectorAddress(0), kFlsSectorSize))) {
    // Cut between the erase of sector 0 and the end of its rewrite.
    const u8 *copy = FindStaged();
    if (!copy || !Install(copy)) return;
  } else if (HeaderWord(kHeaderMark) == kMarkRunning && Resume() < 0) {
    return;
  }
  EraseFreeSectors();
}

// A write that failed between the erase of sector 0 and the end of its
// rewrite leaves the directory in the staged copy alone: the compaction is
// still running, and past its first step.
bool FlsCompactionMarked() { return HeaderWord(kHeaderMark) == kMarkRunning || AwaitsStagedCopy(); }
bool FlsCompactionStarted() {
  return (HeaderWord(kHeaderMark) == kMarkRunning && HeaderWord(kHeaderProgress) != 0xFFFF) || AwaitsStagedCopy();
}

i32 FlsFinishMarkedCompaction(u32 *entry) {
  if (!FlsCompactionMarked()) return 0;
  const i32 r = Resume();
  if (r < 0) return r;
  g_fls_entry_count = FlsCountEntries();
  // Slots follow the plan finished, or their files' ids after the staged
  // copy alone. Slots that follow it already (a sketch finished it first)
  // keep their numbers.
  if (g_fls_run.slots_ahead) {
    if (r == 2) FollowEntry(g_layout, entry);
  } else if (r == 2) {
    FollowEntries(g_layout, entry);
  } else {
    FollowIds();
  }
  g_fls_run.slots_ahead = FlsImageSketching();
  return 0;
}

i32 FlsCompact(u32 *entry) {
  Layout &layout = g_layout;
  // Reads that see a sketch of the start's work: the medium does it first.
  if (FlsImageSketchShown())
    if (const i32 ready = FlsReady(true); ready < 0) return ready;
  // A compaction stopped part way is finished first; the plan is made only
  // from a directory whose entries are all settled (an entry waiting to
  // replace another is no live entry, and would be dropped).
  i32 r = FlsFinishMarkedCompaction(entry);
  if (r == 0 && g_fls_run.unsettled) r = FlsSettleEntries();
  if (r < 0) return r;
  r = BuildLayout(layout);
  if (r < 0) return r;
  const Room now = RoomNow(layout);
  const Room after = RoomAfter(layout);
  // A record left behind the end of the directory (a damaged image) would
  // join it with the next entry: compaction clears it.
  bool stray = false;
  for (u32 n = layout.count; n < kFlsMaxEntries && !stray; ++n) {
    const u8 *e = FlsEntryBytes(n);
    stray = e && !FlsBytesBlank(e, kFlsRecordSize);
  }
  const bool gives = kFlsFirstEntry + layout.kept < layout.count || after.bytes > now.bytes || after.run > now.run ||
                     (layout.dir2_old && !layout.dir2) || stray;
  bool frees_work = false;
  for (u32 i = 0; i < kFlsSectorCount; ++i) frees_work = frees_work || layout.old_use[i] == OldWorkFreed;
  if (!gives && !frees_work) return 0;
  // The plan is made again from the same directory at a start that finds
  // the mark, so the mark and an untouched progress word must both stand.
  if (HeaderWord(kHeaderProgress) != 0xFFFF || (HeaderWord(kHeaderMark) & kMarkRunning) != kMarkRunning)
    return FlsErrNotFormatted;
  if (!SetHeaderWord(kHeaderMark, kMarkRunning) && !SetHeaderWord(kHeaderMark, kMarkRunning)) return FlsErrShortIo;
  BuildImage(layout);
  // A write that fails is tried once more from the step it stopped at; the
  // mark stays when that fails too, and the next start finishes the work.
  if (!RunSteps(layout) && !RunSteps(layout)) return FlsErrShortIo;
  g_fls_entry_count = kFlsFirstEntry + layout.kept;
  FollowEntries(layout, entry);
  return 1;
}
