// The file browser's copies: one storage file to a folder, written whole
// before it takes the target's name, and COPY of the marked entries.
#include "apps/system/browse.h"

#include <cstdio>
#include <cstring>

#include "apps/system/browse_internal.h"
#include "apps/system/progress.h"
#include "data/msg_ids.h"
#include "memory/mcs_group.h"
#include "storage/file.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/msg.h"

// ---- copies ---------------------------------------------------------------------------------

namespace {

// The name a copy is written under until it is whole, in the target's
// folder: "_WRITE_" and the target's extension, which decides how the
// storage lays out the file's data (an extension too long to follow it is
// no typed one). False when the path has no folder part or no room.
bool CopyTempPath(const u16 *target, u16 *out) {
  const u16 *slash = WstrFindLast(target, '\\');
  if (!slash) return false;
  const i32 folder = static_cast<i32>(slash - target) + 1;
  const u16 *base = target + folder;
  const i32 len = WstrLength(base);
  const i32 dot = FileNameDot(base, len);
  constexpr auto &kTemp = kFileSaveTempStem;
  const i32 ext = dot >= 0 && (sizeof kTemp - 1) + (len - dot) <= 12 ? len - dot : 0;
  if (folder + static_cast<i32>(sizeof kTemp - 1) + ext + 1 > kBrowsePathMax) return false;
  WstrCopyBytes(out, target, folder * static_cast<i32>(sizeof(u16)));
  i32 n = folder;
  for (const char *c = kTemp; *c; ++c) out[n++] = static_cast<u8>(*c);
  for (i32 i = 0; i < ext; ++i) out[n++] = base[dot + i];
  out[n] = 0;
  return true;
}

}  // namespace

// The copy is written whole under a temporary name and then put in the
// target's place in one step (FileReplace), as every save is: a cut leaves
// the target missing or whole, never a file under the user's name that
// holds only part of the data.
i32 BrowseCopyFile(const u16 *dest, const u16 *src) {
  if (FileClassifyPath(src) != FileDeviceStorage) return FlsErrWrongDevice;
  FileFindInfo info;
  i32 r = FileGetInfo(src, &info);
  if (r < 0) return r;
  const i32 size = static_cast<i32>(info.size);
  u16 target[kBrowsePathMax];
  WstrCopy(target, dest);
  const i32 dlen = WstrLength(target);
  const u16 *slash = WstrFindLast(src, '\\');
  const u16 *base = slash ? slash + 1 : src;
  if (dlen > 0 && target[dlen - 1] == '\\') {
    if (dlen + WstrLength(base) + 1 > kBrowsePathMax) return FlsErrBadArg;
    WstrCopy(target + dlen, base);
  }
  FileFindInfo there;
  if (FileGetInfo(target, &there) >= 0) return FlsErrExists;
  u16 temp[kBrowsePathMax];
  if (!CopyTempPath(target, temp)) return FlsErrBadArg;
  BrowseShowProgress(src, 0, size + size / 10);
  r = FileCreate(temp, size);
  if (r == FlsErrExists) {
    // Left behind by a copy or a save that never finished.
    FileDelete(temp);
    r = FileCreate(temp, size);
  }
  if (r < 0) return r;
  const i32 in = FileOpen(src);
  const i32 out = in < 0 ? -1 : FileOpen(temp);
  r = in < 0 ? in : out;
  u8 chunk[1024];
  for (i32 at = 0; r >= 0 && at < size;) {
    const i32 n = size - at < 1024 ? size - at : 1024;
    r = FileRead(in, chunk, n, at);
    if (r >= 0) r = FileWriteAt(out, chunk, n, at);
    at += n;
    BrowseShowProgress(src, at, size + size / 10);
  }
  if (in >= 0) FileClose(in);
  if (out >= 0) {
    const i32 c = FileClose(out);
    if (r >= 0 && c < 0) r = c;
  }
  if (r >= 0) r = FileReplace(temp, target);
  if (r < 0) {
    FileDelete(temp);
    return r;
  }
  return 0;
}

namespace {

bool IsMcsName(const char *name) {
  const i32 dot = FileNameDot(name, static_cast<i32>(std::strlen(name)));
  return dot >= 0 && (!std::strcmp(name + dot, ".MCS") || !std::strcmp(name + dot, ".mcs"));
}

}  // namespace

void EntryPath(const BrowseList *list, u32 index, u16 *out) {
  char name[13];
  BrowseEntryName(&list->entries[index], name);
  char path[64];
  if (list->folder[0]) std::snprintf(path, sizeof path, "%s%s\\%s", BrowseDevicePrefix(list->kind), list->folder, name);
  else std::snprintf(path, sizeof path, "%s%s", BrowseDevicePrefix(list->kind), name);
  Widen(path, out);
}

bool AnyMarked(const BrowseList *list) {
  for (u32 i = 0; i < list->count; ++i)
    if (BrowseEntryGetField(&list->entries[i], kBrowseFieldMarked)) return true;
  return false;
}

// Copies the marked entries: into main memory, or to the other device.
void BrowseCopyMarked(BrowseList *list) {
  if (!AnyMarked(list)) return;
  const bool card = (list->kind & 0x0F) == 2;
  const i32 choice = ChoiceBox4(kMsgCopyTo, kMsgCopyToLine2, kMsgChoiceMainMem1, card ? kMsgChoiceStorageMem2 : kMsgChoiceSdCard2);
  if (choice < 0) return;
  i32 first_failure = 0;
  if (choice == '1') {
    for (u32 i = 0; i < list->count; ++i) {
      const BrowseEntry &e = list->entries[i];
      if (!BrowseEntryGetField(&e, kBrowseFieldMarked)) continue;
      char name[13];
      BrowseEntryName(&e, name);
      i32 r = FlsErrNotFile;
      if (!BrowseEntryGetField(&e, kBrowseFieldFolder) && IsMcsName(name)) {
        u16 path[kBrowsePathMax];
        EntryPath(list, i, path);
        r = McsRestoreBackup(path);
      }
      if (r < 0 && first_failure == 0) first_failure = r;
    }
  } else {
    if (!card && !SysCardPresent()) {
      BrowseShowNoCard();
      return;
    }
    u16 dest[kBrowsePathMax];
    if (BrowseChooseFolder(card ? 1 : 2, dest) < 0) return;
    for (u32 i = 0; i < list->count; ++i) {
      const BrowseEntry &e = list->entries[i];
      if (!BrowseEntryGetField(&e, kBrowseFieldMarked)) continue;
      i32 r = FlsErrNotFile;
      if (!BrowseEntryGetField(&e, kBrowseFieldFolder)) {
        u16 path[kBrowsePathMax];
        EntryPath(list, i, path);
        r = BrowseCopyFile(dest, path);
      }
      if (r < 0 && first_failure == 0) first_failure = r;
    }
    BrowseCloseProgress();
  }
  if (first_failure == FlsErrNotFile) MsgBox4(kMsgInvalidTypeAbove, kMsgInvalidType, kMsgInvalidTypeBelow, kMsgPressExit);
  else if (first_failure == FlsErrFull) MsgBox4(kMsgMemoryFullAbove, kMsgMemoryFull, kMsgMemoryFullBelow, kMsgPressExit);
  else if (first_failure < 0) ErrBox(kErrMemory);
  else BrowseShowComplete();
}
