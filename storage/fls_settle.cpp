// The start's view of the storage: the work a cut or a failed write left
// (entries to settle, fragments and files to drop), done by the start, by
// the next access, or shown to reads as the start would leave it.
#include <algorithm>
#include <cstring>

#include "memory/byte_order.h"
#include "storage/file.h"
#include "storage/fls.h"
#include "storage/fls_error.h"
#include "storage/fls_file.h"
#include "storage/fls_file_internal.h"
#include "storage/fls_image.h"
#include "storage/fls_record.h"
#include "storage/wstr.h"

FlsRunState g_fls_run = {};

namespace {

// The stem of name12: its characters before the extension's dot.
void NameStem(const u16 *name12, u16 *stem) {
  WstrCopyField(stem, name12, kFlsFileNameMax);
  stem[kFlsFileNameMax] = kWstrEnd;
  if (const i32 dot = FileNameDot(stem, WstrLength(stem)); dot >= 0) stem[dot] = kWstrEnd;
}

// Whether name12 is a name a save of this build writes its file under
// before it takes its place: a temporary stem, with any extension or none.
// Only these are known for no file of the user's.
bool IsSaveTempName(const u16 *name12) {
  u16 stem[kFlsFileNameMax + 1];
  NameStem(name12, stem);
  return FlsNameIs(stem, kFileSaveTempStem) || FlsNameIs(stem, kFileEactTempStem);
}

// The same, or a stem an earlier build's saves wrote: a name to give way
// to another name of the same file, never a file to delete.
bool IsAnySaveTempName(const u16 *name12) {
  u16 stem[kFlsFileNameMax + 1];
  NameStem(name12, stem);
  return IsSaveTempName(name12) || FlsNameIs(stem, kFileEarlierSaveTempStem) ||
         FlsNameIs(stem, kFileEarlierEactTempStem);
}

// Two live folder or file entries of one kind and id read one folder's
// files or one file's data: a rename or a save cut on an earlier build (its
// new entry written before the old one went). Deleting either would empty
// the other. The entry written last stays (the new name), unless it has a
// save's temporary name (this build's or an earlier one's) and another has
// not; the others go, the data staying with the one kept: a name dropped
// here takes no data with it.
i32 DropSharedEntries() {
  // Keys (owner word, entry) of the live folder and file entries.
  u64 keys[kFlsMaxEntries];
  u32 count = 0;
  for (u32 n = kFlsFirstEntry; n < g_fls_entry_count; ++n) {
    const u32 w = FlsEntryKindWord(n);
    if (FlsIsLive(w, kFlsKindFolder) || FlsIsLive(w, kFlsKindFile)) keys[count++] = u64{FlsOwnerWord(w)} << 16 | n;
  }
  std::sort(keys, keys + count);
  for (u32 i = 0; i < count;) {
    u32 end = i + 1;
    while (end < count && keys[end] >> 16 == keys[i] >> 16) ++end;
    if (end - i > 1) {
      u32 keep = static_cast<u32>(keys[end - 1] & 0xFFFF);
      for (u32 k = end; k-- > i;) {
        u16 name[kFlsFileNameMax];
        FlsEntryNameAt(static_cast<u32>(keys[k] & 0xFFFF), name);
        if (!IsAnySaveTempName(name)) {
          keep = static_cast<u32>(keys[k] & 0xFFFF);
          break;
        }
      }
      for (u32 k = i; k < end; ++k) {
        const u32 n = static_cast<u32>(keys[k] & 0xFFFF);
        if (n == keep) continue;
        const i32 r = FlsDeleteEntry(n);
        if (r < 0) return r;
      }
    }
    i = end;
  }
  return 0;
}

// Deletes the live fragments that no file reads.
i32 DeleteUnreadFragments() {
  u8 keep[kFlsMaxEntries];
  std::memset(keep, 0, sizeof keep);
  FlsMarkReadFragments(keep, g_fls_entry_count);
  for (u32 n = kFlsFirstEntry; n < g_fls_entry_count; ++n) {
    if (keep[n] || !FlsIsLive(FlsEntryKindWord(n), kFlsKindFragment)) continue;
    i32 r = FlsDeleteEntry(n);
    if (r < 0) return r;
  }
  return 0;
}

// A descriptor's role word is written in one record write; cut inside it,
// a data role (0x0000000n) reads 0x0000FFFF and a work role (0x000F000n)
// 0x000FFFFF. The sector was blank and no fragment lies in it yet: it gets
// the lowest role of its kind that no sector has, so its room counts again.
i32 MendDescriptors() {
  for (u32 i = 1; i < kFlsSectorCount; ++i) {
    const u8 *e = FlsEntryBytes(i);
    if (!e || byteorder::Get32Be(e + kFlsFieldKind) != kFlsKindSector + i + 1) continue;
    const u32 role = byteorder::Get32Be(e + kFlsFieldRole);
    u32 base, roles;
    if (role == 0x0000FFFF) {
      base = 0;
      roles = kFlsDataSectors;
    } else if (role == (kFlsRoleWork | 0xFFFF)) {
      base = kFlsRoleWork;
      roles = 2;
    } else {
      continue;
    }
    for (u32 k = 1; k <= roles; ++k) {
      if (FlsDataSectorIndex(base + k) >= 0) continue;
      i32 r = FlsUpdateEntryField(i, kFlsFieldRole, base + k, 4);
      if (r < 0) return r;
      break;
    }
  }
  return 0;
}

}  // namespace

i32 FlsSettleEntries() {
  i32 r = 0;
  for (u32 n = kFlsFirstEntry; n < g_fls_entry_count && r >= 0; ++n) {
    const u32 w = FlsEntryKindWord(n);
    const u32 kind = FlsPlainKindOf(w);
    if (!(w & kFlsStateBits) || FlsIdOf(w) == 0 || (kind != kFlsKindFolder && kind != kFlsKindFile)) continue;
    r = (w & kFlsStateWriting) ? FlsDeleteEntry(n) : FlsSettleSealed(n);
  }
  if (r >= 0) r = DropSharedEntries();
  if (r >= 0) r = DeleteUnreadFragments();
  if (r >= 0) r = MendDescriptors();
  if (r >= 0) g_fls_run.unsettled = false;
  return r;
}

namespace {

// Whether fragment entry n is of an append or a reservation cut before its
// seal: a data fragment whose count was never written, behind the last
// counted fragment of its file (a record cut part way reads so as well).
// The seal writes the last fragment's count once its data are written
// whole; fragments before it keep 0xFFFF and belong to the file. The
// caller gives the room for the file's list of fragments.
bool UnsealedTail(u32 n, FlsFragmentList *list) {
  FlsFragment f;
  if (FlsReadFragment(n, &f) < 0 || f.type == kFlsWorkFragmentType || f.count != 0xFFFF) return false;
  FlsListFragments(f.owner, list);
  bool seen = false;
  for (u32 k = 0; k < list->count; ++k) {
    if (list->entry[k] == n) {
      seen = true;
      continue;
    }
    FlsFragment later;
    if (seen && FlsReadFragment(list->entry[k], &later) == 0 && later.count != 0xFFFF) return false;
  }
  return seen;
}

}  // namespace

i32 FlsDropLeftovers() {
  FlsFragmentList list;
  for (u32 n = kFlsFirstEntry; n < g_fls_entry_count; ++n) {
    const u32 w = FlsEntryKindWord(n);
    i32 r = 0;
    if (FlsIsLive(w, kFlsKindFragment)) {
      if (UnsealedTail(n, &list)) r = FlsDeleteEntry(n);
    } else if (FlsIsLive(w, kFlsKindFile)) {
      u16 name[kFlsFileNameMax];
      FlsEntryNameAt(n, name);
      if (IsSaveTempName(name)) r = FlsDeleteFile(n, FlsOwnerWord(w));
    }
    if (r < 0) return r;
  }
  return 0;
}

namespace {

// Reads see the storage as the next start leaves it: the start's work is
// done on a sketch (fls_image.h) that reads see until a write comes. Open
// and find slots follow the compaction the sketch finishes. 0, or `code`
// (-31 when none) when even the sketch cannot finish a compaction (a
// damaged storage): the sketch is then dropped and reads are refused.
i32 ShowAsStarted(i32 code) {
  FlsImageSketch();
  FlsFinishMarkedCompaction(nullptr);
  if (FlsCompactionMarked()) {
    FlsImageDropSketch();
    g_fls_entry_count = FlsCountEntries();
    return code < 0 ? code : FlsErrShortIo;
  }
  // The start frees every slot; the run keeps its open files and searches.
  FlsOpenSlot open[kFlsOpenSlots];
  FlsFindSlot find[kFlsFindSlots];
  std::memcpy(open, g_fls_open, sizeof open);
  std::memcpy(find, g_fls_find, sizeof find);
  const FlsRunState run = g_fls_run;
  FlsResetOpenFiles();
  std::memcpy(g_fls_open, open, sizeof open);
  std::memcpy(g_fls_find, find, sizeof find);
  g_fls_run.slots_ahead = run.slots_ahead;
  g_fls_run.left_undone = run.left_undone;
  FlsImageShowSketch();
  return 0;
}

// Before a write, after a sketch was shown or a delete failed: the
// medium's bytes come back and the start's work that the sketch showed done
// is done on the medium. 0, or the code of the write that still fails (a
// sketch shown is then made again and the write refused).
i32 FinishStartWork() {
  const bool shown = FlsImageSketchShown();
  FlsImageDropSketch();
  g_fls_entry_count = FlsCountEntries();
  i32 r = FlsFinishMarkedCompaction(nullptr);
  if (r == 0) r = FlsSettleEntries();
  if (r == 0 && g_fls_run.left_undone) r = FlsDropLeftovers();
  if (r < 0) {
    g_fls_run.unsettled = true;
    if (shown) ShowAsStarted(r);
    return r;
  }
  g_fls_run.left_undone = false;
  return 0;
}

}  // namespace

i32 FlsReady(bool write) {
  if (FlsImageSketchShown() && !write) return 0;
  // An image that holds no directory cannot be read.
  if (!FlsImageBytes(FlsSectorAddress(0), kFlsSectorSize)) return FlsErrShortIo;
  if (write && (FlsImageSketchShown() || g_fls_run.left_undone)) {
    if (const i32 r = FinishStartWork(); r < 0) return r;
  }
  // Before a compaction's first step is done the old directory still tells
  // where every byte is: a read may go on, a write would change the plan.
  i32 r = write || FlsCompactionStarted() ? FlsFinishMarkedCompaction(nullptr) : 0;
  if (r == 0 && g_fls_run.unsettled) {
    r = FlsSettleEntries();
    // An entry not yet in place hides no bytes from a read.
    if (!write) r = 0;
  }
  // Work that writes could not finish (a compaction, an entry to settle, a
  // file to delete): reads see what the next start finds.
  if (r < 0) g_fls_run.left_undone = true;
  if (!write && g_fls_run.left_undone) return ShowAsStarted(r);
  return r;
}
