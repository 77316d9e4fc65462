// Format and mount check of the storage memory.
#include "ui/progress_bar.h"
#include "memory/byte_order.h"
#include "storage/fls.h"
#include "storage/fls_error.h"
#include "storage/fls_file.h"
#include "storage/fls_image.h"
#include "storage/fls_record.h"
#include "ui/text.h"

namespace {

i32 WriteDescriptor(u32 i, u32 counter) {
  i32 r = FlsLoadEntry(i);
  if (r == 0) {
    u32 words[5] = {kFlsKindSector + i + 1, FlsSectorAddress(i), i == 0 ? kFlsRoleDirectory : kFlsBlankWord,
                    i == 1 ? kFlsSpareMark : kFlsBlankWord, counter | 0x80000000};
    for (u32 k = 0; r == 0 && k < 5; ++k) {
      FlsSelectWriteField(4 * k);
      r = FlsSetField(&words[k], 4);
    }
    if (r == 0) r = FlsWriteBackEntry();
  }
  FlsReleaseCursor();
  return r;
}

// The format's writes: the erases (modes 1 and 2), the sector descriptors
// and the directory's header.
i32 Format(i32 mode) {
  // A format writes the medium whatever a sketch shows.
  FlsImageDropSketch();
  FlsResetSlots();
  g_fls_entry_count = 0;
  g_fls_run.unsettled = false;
  g_fls_run.left_undone = false;
  u32 counter[kFlsSectorCount];
  for (u32 i = 0; i < kFlsSectorCount; ++i) {
    counter[i] = kFlsBlankWord;
    const u8 *e = mode == 1 ? FlsEntryBytes(i) : nullptr;
    if (e && FlsKindOf(byteorder::Get32Be(e + kFlsFieldKind)) == kFlsKindSector) counter[i] = byteorder::Get32Be(e + kFlsFieldCounter);
  }
  if (mode != 0) {
    // The progress shows in a pop-up over whatever was on the screen.
    PopupOpen(6);
    GraphProgressBar(0, kFlsSectorCount);
    for (u32 i = 0; i < kFlsSectorCount; ++i) {
      // A sector that does not erase is marked as worn out.
      if (!FlsEraseWithRetry(FlsSectorAddress(i))) counter[i] = kFlsBlankWord;
      GraphProgressBar(static_cast<int>(i + 1), kFlsSectorCount);
    }
    PopupClose(6);
  }
  if (!FlsImageBytes(FlsSectorAddress(0), kFlsSectorSize)) return FlsErrShortIo;
  if (!FlsBlankTest(FlsSectorAddress(0), nullptr)) return FlsErrNoBlankSector;
  for (u32 i = 0; i < kFlsSectorCount; ++i) {
    g_fls_entry_count = i + 1;
    i32 r = WriteDescriptor(i, counter[i]);
    if (r < 0) return r;
  }
  return FlsUpdateHeaderField(1, 0, kFlsKindHeader + 1, 4);
}

}  // namespace

i32 FlsFormat(i32 mode) {
  if (mode < 0 || mode > 2) return FlsErrBadArg;
  const i32 r = Format(mode);
  // A format that fails part way leaves on the medium what the next start
  // finds (the old storage where nothing was erased yet, else one that does
  // not mount): the run reads that too, not an empty storage.
  if (r < 0) FlsResetOpenFiles();
  return r;
}


u32 FlsCountEntries() {
  u32 n = 0;
  while (n < kFlsMaxEntries && FlsEntryKindWord(n) != kFlsBlankWord) ++n;
  return n;
}

i32 FlsResetOpenFiles() {
  FlsResetSlots();
  // A storage the check refuses is formatted before it is used.
  g_fls_run.unsettled = false;
  g_fls_run.left_undone = false;
  FlsFinishCompaction();
  g_fls_entry_count = FlsCountEntries();
  if (FlsCheck() == 0) {
    g_fls_run.unsettled = true;
    if (FlsSettleEntries() == 0) FlsDropLeftovers();
  }
  return 0;
}

i32 FlsCheck() {
  for (u32 i = 0; i < kFlsSectorCount; ++i) {
    const u8 *e = FlsEntryBytes(i);
    if (!e || byteorder::Get32Be(e + kFlsFieldKind) != kFlsKindSector + i + 1 ||
        byteorder::Get32Be(e + kFlsFieldAddress) != FlsSectorAddress(i))
      return FlsErrNotFormatted;
  }
  for (u32 n = kFlsFirstEntry; n < g_fls_entry_count; ++n) {
    u32 kind = FlsPlainKindOf(FlsEntryKindWord(n));
    if (kind != kFlsKindFolder && kind != kFlsKindFile && kind != kFlsKindFragment) return FlsErrNotFormatted;
  }
  u32 sectors = g_fls_entry_count / kFlsEntriesPerSector + 1;
  if (sectors > 2) sectors = 2;
  for (u32 s = 1; s <= sectors; ++s) {
    i32 r = FlsLoadBlockHeader(s);
    u32 kind = byteorder::Get32Be(g_fls_cursor.read);
    FlsReleaseCursor();
    if (r < 0 || FlsKindOf(kind) != kFlsKindHeader) return FlsErrNotFormatted;
  }
  return 0;
}
