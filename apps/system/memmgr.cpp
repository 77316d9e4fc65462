// The memory manager: main page, item browser, copies, deletes, backups and
// the optimisation.
#include "apps/system/memmgr.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "apps/system/progress.h"
#include "data/fkey_icon_codes.h"
#include "data/msg_ids.h"
#include "kernel/keyqueue.h"
#include "memory/mcs_api.h"
#include "memory/mcs_group.h"
#include "memory/mcs_store.h"
#include "storage/file.h"
#include "storage/fls_error.h"
#include "storage/wstr.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/msg.h"
#include "ui/setup.h"
#include "ui/sysvar.h"
#include "ui/text.h"

namespace {

// Key codes carried by this file's own function keys. MemMgrAppMain and MemMgrBackupPage dispatch
// on them, alongside the kBrowse* codes that the browser pages deliver.
enum : u32 {
  kCodeMain = 791,
  kCodeBackup = 792,
  kCodeOptimize = 793,
  kCodeSave = 770,
  kCodeLoad = 951,
};

// Level ids for FkeySetPage and FkeyPushLevel. The main menu and the backup page each install
// their keys under their own id.
constexpr i32 kMainMenu = 10;
constexpr i32 kBackupMenu = 12;

// Builds a function-key item that delivers code as a key when pressed.
constexpr FkeyItem K(i16 icon, u32 code) { return {icon, kFkeyKeyCode, code}; }
constexpr FkeyItem kBlank = {0, kFkeyBlank, 0};

// F2 and F3 deliver the browser's own kBrowseSmem and kBrowseSd codes. MemMgrAppMain turns these
// into BrowseFiles calls on device 1 or 2. F6 is blank.
const FkeyItem kMainPage[6] = {K(kIconMAIN, kCodeMain), K(kIconSMEM, kBrowseSmem), K(kIconSD, kBrowseSd),
                               K(kIconBKUP, kCodeBackup), K(kIconOPT, kCodeOptimize), kBlank};
// The main-memory page offers select, copy, search and delete on F1–F3 and F6. Unlike kFilePage it
// has no folder keys on F4 and F5.
const FkeyItem kItemPage[6] = {K(kIconSEL, kBrowseSel), K(kIconCOPYMemory, kBrowseCopy), K(kIconSRC, kBrowseSrc),
                               kBlank,            kBlank,              K(kIconDEL, kBrowseDel)};
const FkeyItem kFilePage[6] = {K(kIconSEL, kBrowseSel), K(kIconCOPYMemory, kBrowseCopy), K(kIconSRC, kBrowseSrc),
                               K(kIconMKF, kBrowseMkf), K(kIconRNF, kBrowseRnf), K(kIconDEL, kBrowseDel)};
const FkeyItem kBackupPage[6] = {K(kIconSAVE, kCodeSave), K(kIconLOAD, kCodeLoad), kBlank, kBlank, kBlank, kBlank};

// Zero-extends each byte into a u16 character. It copies at most kBrowsePathMax - 1 characters, so
// the terminator lands within kBrowsePathMax; "fls0", for example, fills 5 u16s.
void Widen(const char *s, u16 *out) {
  u32 i = 0;
  for (; s[i] && i + 1 < kBrowsePathMax; ++i) out[i] = static_cast<u8>(s[i]);
  out[i] = 0;
}

// Fills a 12-byte name field: it zeroes the field, then copies at most 12 bytes. A 12-character
// text therefore leaves no terminator, so readers copy 12 bytes and terminate the copy themselves.
void SetName(char field[12], const char *text) {
  std::memset(field, 0, 12);
  std::memcpy(field, text, ::strnlen(text, 12));
}

// Comparator for qsort and is_sorted. It orders entries by their name field using
// FileCollateNames, so groups and members sort in the file system's collation.
int CompareEntries(const void *a, const void *b) {
  return static_cast<int>(FileCollateNames(reinterpret_cast<const u8 *>(static_cast<const BrowseEntry *>(a)->name),
                                           reinterpret_cast<const u8 *>(static_cast<const BrowseEntry *>(b)->name)));
}

// An entry counts as a group only if it has the folder flag and no member flag. A plain entry, for
// which McsGroupInfo returned 0, carries neither flag and is treated as an item that can be
// marked, copied and deleted.
bool IsGroup(const BrowseEntry &e) {
  return BrowseEntryGetField(&e, kBrowseFieldFolder) && !BrowseEntryGetField(&e, kBrowseFieldMember);
}

// The group and member an entry writes: a member's title, or none for a
// plain group.
void EntryGroup(const BrowseEntry &e, char group[13], char member[13]) {
  // The second field holds the store's group name in 12 bytes that may lack a terminator, so this
  // copy adds one.
  std::memcpy(group, e.second, 12);
  group[12] = 0;
  member[0] = 0;
  if (BrowseEntryGetField(&e, kBrowseFieldMember)) BrowseEntryName(&e, member);
}

// Returns 0 when McsGetMemoryUse fails. The value ends up in list->bytes, where zero makes
// MemMgrItemBrowser rebuild the list on its next entry.
u32 FreeMainBytes() {
  u32 total = 0, used = 0, free_bytes = 0;
  return McsGetMemoryUse(&total, &used, &free_bytes) == 0 ? free_bytes : 0;
}

}  // namespace

// Maps a store or file result to a box. Zero shows the completion box; the two "full" codes share
// one box, as do the two "not found" codes. Any other value, including a positive one, shows the
// generic memory error.
void MemMgrReport(i32 result) {
  switch (result) {
    case 0:
      BrowseShowComplete();
      return;
    case FlsErrFull:
    case FlsErrNoBlankSector:
      MsgBox4(kMsgMemoryFullAbove, kMsgMemoryFull, kMsgMemoryFullBelow, kMsgPressExit);
      return;
    case FlsErrMissing:
    case FlsErrNotFound:
      MsgBox4(kMsgBoxBlankAbove, kMsgNotFound, kMsgBoxBlankBelow, kMsgPressExit);
      return;
    case FlsErrNotFile:
      MsgBox4(kMsgInvalidTypeAbove, kMsgInvalidType, kMsgInvalidTypeBelow, kMsgPressExit);
      return;
    default:
      ErrBox(kErrMemory);
      return;
  }
}

void MemMgrBuildList(BrowseList *list) {
  // On entry list->count is taken as the capacity of list->entries. On exit it is replaced by the
  // number of entries filled.
  const u32 capacity = list->count;
  // Every group that holds something goes in first, so that the capacity
  // can cut members but never a group.
  std::vector<BrowseEntry> groups;
  // The row loop also stops once the groups alone fill the capacity. Later rows are then not
  // examined at all.
  for (u32 row = 0; row < kMcsGroupCount && groups.size() < capacity; ++row) {
    const char *name = McsGroupTitle(row);
    char title[13] = "";
    u32 size = 0;
    const i32 r = McsGroupInfo(name, title, &size);
    // A negative result drops the row. A positive result marks the entry as a folder, whose
    // members are listed later; zero leaves a plain entry.
    if (r < 0) continue;
    BrowseEntry e{};
    SetName(e.name, title);
    SetName(e.second, name);
    BrowseEntrySetSize(&e, size);
    if (r > 0) BrowseEntrySetField(&e, kBrowseFieldFolder, 1);
    groups.push_back(e);
  }
  // Groups are ordered by title before any member is placed, so each member block follows its own
  // group in the final order.
  std::qsort(groups.data(), groups.size(), sizeof(BrowseEntry), CompareEntries);
  // Then each numbered group's members behind it, from one walk of the
  // group, as far as the room left by the groups allows.
  u32 room = capacity - static_cast<u32>(groups.size());
  // The buffer is sized once to the starting room. Each later request asks for at most the current
  // room, which only shrinks, so the buffer is always large enough.
  std::vector<McsGroupMemberInfo> members(room);
  u32 n = 0;
  for (const BrowseEntry &g : groups) {
    list->entries[n++] = g;
    if (!BrowseEntryGetField(&g, kBrowseFieldFolder) || room == 0) continue;
    char group[13];
    std::memcpy(group, g.second, 12);
    group[12] = 0;
    const i32 got = McsGroupItemList(group, members.data(), room);
    // With zero or a negative count, the group keeps its row with no member rows behind it.
    if (got <= 0) continue;
    const u32 first = n;
    for (i32 m = 0; m < got; ++m) {
      BrowseEntry &e = list->entries[n++];
      e = BrowseEntry{};
      SetName(e.name, members[static_cast<u32>(m)].title);
      SetName(e.second, group);
      BrowseEntrySetSize(&e, members[static_cast<u32>(m)].size);
      BrowseEntrySetField(&e, kBrowseFieldMember, 1);
    }
    room -= static_cast<u32>(got);
    // Members come in name order from the store, mostly the listed order
    // already: they are sorted only when they are not.
    BrowseEntry *from = list->entries + first, *to = list->entries + n;
    if (!std::is_sorted(from, to, [](const BrowseEntry &a, const BrowseEntry &b) { return CompareEntries(&a, &b) < 0; }))
      std::qsort(from, n - first, sizeof(BrowseEntry), CompareEntries);
  }
  // n never exceeds the capacity: groups fill at most capacity slots, and the members fill at most
  // the room that is left.
  list->count = static_cast<u16>(n);
  list->shown = 5;
  list->hideExt = 0;
  // Records the free main-memory bytes. MemMgrItemBrowser reuses a main-memory list only when this
  // is nonzero.
  list->bytes = FreeMainBytes();
}

namespace {

// The reset comes first because MemMgrBuildList reads list->count as its capacity.
void Rebuild(BrowseList *list) {
  BrowseListReset(list, 0);
  MemMgrBuildList(list);
}

// Marks on group rows are ignored, so marking only a group does not enable copy or delete.
bool AnyMarkedItem(const BrowseList *list) {
  for (u32 i = 0; i < list->count; ++i)
    if (!IsGroup(list->entries[i]) && BrowseEntryGetField(&list->entries[i], kBrowseFieldMarked)) return true;
  return false;
}

// Writes every marked item entry into one file in folder: 0 or negative.
i32 MemMgrWriteMarked(const BrowseList *list, const u16 *folder, u32 replace, char file[13]) {
  // The first pass sums the item count and, through &total, the byte size, starting from the file
  // header. The file's header can then be written with both values before any item data.
  u32 count = 0, total = kMcsFileHeaderSize;
  for (u32 i = 0; i < list->count; ++i) {
    const BrowseEntry &e = list->entries[i];
    if (IsGroup(e) || !BrowseEntryGetField(&e, kBrowseFieldMarked)) continue;
    char group[13], member[13];
    EntryGroup(e, group, member);
    count += McsCountGroup(group, member, &total);
  }
  i32 handle = -1;
  for (u32 i = 0; i < list->count; ++i) {
    const BrowseEntry &e = list->entries[i];
    if (IsGroup(e) || !BrowseEntryGetField(&e, kBrowseFieldMarked)) continue;
    char group[13], member[13];
    EntryGroup(e, group, member);
    // The first marked item opens the file. Its descriptor gives the file name, which is copied to
    // file so that the caller can name it in the overwrite box. Every later item is appended to
    // the same handle.
    if (handle < 0) {
      McsGroupDesc d;
      if (McsGroupFileDesc(group, member, &d) < 0) return -1;
      std::memcpy(file, d.file, 13);
      handle = McsWriteGroupFile(folder, group, member, count, total, replace);
      // A failing open returns its own code, such as FlsErrExists, so that MemMgrCopyMarked can
      // ask and retry with replace set.
      if (handle < 0) return handle;
    } else if (McsAppendGroupToFile(handle, group, member) < 0) {
      McsCloseGroupFile(handle);
      return -1;
    }
  }
  // Gives -1 when no item was marked; otherwise it gives the result of closing the file.
  return handle < 0 ? -1 : McsCloseGroupFile(handle);
}

void MemMgrCopyMarked(const BrowseList *list) {
  if (!AnyMarkedItem(list)) return;
  const i32 choice = ChoiceBox4(kMsgCopyTo, kMsgCopyToLine2, kMsgChoiceStorageMem1, kMsgChoiceSdCard2);
  // A negative choice means the box was left. Otherwise the choice is the character '1' or '2'.
  if (choice < 0) return;
  if (choice == '2') {
    BrowseShowNoCard();
    return;
  }
  u16 folder[kBrowsePathMax];
  if (BrowseChooseFolder(1, folder) < 0) return;
  char file[13] = "";
  i32 r = MemMgrWriteMarked(list, folder, 0, file);
  // On an existing file, only F1 in the overwrite box writes again with replace set. Any other key
  // abandons the copy without a report.
  if (r == FlsErrExists) {
    if (OverwriteBox(file) != static_cast<i32>(kKeyF1)) return;
    r = MemMgrWriteMarked(list, folder, 1, file);
  }
  MemMgrReport(r);
}

void MemMgrDeleteMarked(BrowseList *list) {
  if (!AnyMarkedItem(list)) return;
  if (ConfirmBox(kMsgDeleteAllSelected, kMsgDeleteAllSelectedLine2) != static_cast<i32>(kKeyF1)) return;
  LcdShowBusyIndicator();
  // The current entry's name and the open group are kept so that the cursor can return near them
  // after the rebuild.
  char old_name[13], old_folder[13];
  BrowseEntryName(&list->entries[list->current], old_name);
  std::memcpy(old_folder, list->folder, 13);
  // Targets are gathered first and deleted only after every group's descriptor walk has finished,
  // so no walk runs over a store that is changing under it.
  std::vector<std::pair<std::string, std::string>> doomed;
  for (u32 i = 0; i < list->count; ++i) {
    const BrowseEntry &e = list->entries[i];
    if (IsGroup(e) || !BrowseEntryGetField(&e, kBrowseFieldMarked)) continue;
    char group[13], member[13], name[13];
    EntryGroup(e, group, member);
    BrowseEntryName(&e, name);
    // These two names are not removed from the store. "ALPHA MEM" clears the variables and "SETUP"
    // resets every setting.
    if (!std::strcmp(name, "ALPHA MEM")) {
      SysClearVariables();
      continue;
    }
    if (!std::strcmp(name, "SETUP")) {
      SetupResetAll();
      continue;
    }
    McsGroupDesc d;
    for (i32 at = McsGroupFileDesc(group, member, &d); at >= 0;
         at = McsGroupItemFileDesc(group, member, at, &d)) {
      // Descriptors whose folder begins with '$' are never queued for deletion.
      if (d.folder[0] != '$') doomed.emplace_back(d.folder, d.name);
    }
  }
  for (const auto &[folder, name] : doomed) McsDeleteItem(folder.c_str(), name.c_str());
  Rebuild(list);
  if (!list->count) return;
  // Inside a group, the browser tries the old name within the old group first and stays in that
  // group if it is found.
  if (old_folder[0]) {
    if (BrowseSelectByName(list, old_folder, old_name, 1)) {
      std::memcpy(list->folder, old_folder, 13);
      return;
    }
  }
  // Otherwise it returns to the top level and falls back in order: the old name, then the old
  // group's title, then the first entry BrowseStep gives.
  if (!BrowseSelectByName(list, nullptr, old_name, 1) &&
      !(old_folder[0] && BrowseSelectByName(list, nullptr, old_folder, 1)))
    BrowseShowAt(list, BrowseStep(0, list, 0), 1);
}

// SRC: the entry found is shown on its own level, as the walk shows it, under
// the title of the group it lies in; a group or plain entry found from inside
// a group leaves that group.
void MemMgrSearch(BrowseList *list) {
  BrowseSearch(list);
  if (list->count == 0) return;
  // From a member, the index walks back to the nearest non-member row, which is the group the
  // member lies under.
  u32 g = list->current;
  const bool member = BrowseEntryGetField(&list->entries[g], kBrowseFieldMember) != 0;
  while (member && g > 0 && BrowseEntryGetField(&list->entries[g], kBrowseFieldMember)) --g;
  char folder[13] = {};
  if (member) std::memcpy(folder, list->entries[g].name, 12);
  // If the found entry is already on the shown level, nothing needs redrawing.
  if (std::memcmp(folder, list->folder, sizeof folder) == 0) return;
  std::memcpy(list->folder, folder, sizeof folder);
  BrowseShowAt(list, list->current, 1);
}

}  // namespace

// Saves the menu mask, sets 231 and pushes the browse level; all three are undone before
// returning. It returns the key that ended the browser: EXIT or QUIT at the top level, or
// kBrowseTran.
u32 MemMgrItemBrowser(i32 title_msg, const FkeyItem *page, BrowseList *list, u16 *result) {
  (void)result;
  LcdShowBusyIndicator();
  KeyBreakArm();
  const u16 mask = KeyGetMenuMask();
  KeySetMenuMask(231);
  FkeyPushLevel(kBrowseMenu);
  BrowseInstallPage(page);
  // An existing list is reused only if it is a main-memory list (kind 0), still valid and carrying
  // nonzero free bytes. Otherwise it is rebuilt and shown from the first step.
  if (!(list->kind == 0 && BrowseListIsValid(list) && list->bytes != 0)) {
    Rebuild(list);
    if (list->count) BrowseShowAt(list, BrowseStep(0, list, 0), 1);
  }
  u32 ended = 0;
  while (ended == 0) {
    LcdClearVram();
    if (list->count == 0) {
      TextLocate(1, 1);
      char title[64] = "";
      MsgText(title_msg, title);
      TextPrintField(title, 21);
      TextPrintMessageRow(kMsgNoData, 4);
    } else {
      BrowseDrawScreen(list, title_msg);
    }
    FkeyDrawRow();
    u32 key = 0;
    // A nonzero return from KeyGetKey is skipped, and the screen is redrawn.
    if (KeyGetKey(&key)) continue;
    // On an empty list only the leaving keys act, so no action runs against a missing current
    // entry.
    if (list->count == 0 && key != kKeyExit && key != kKeyQuit) continue;
    BrowseEntry *e = list->count ? &list->entries[list->current] : nullptr;
    switch (key) {
      case kKeyExe:
      case kBrowseOpen:
        // A group is entered only when the row right after it is a member. The group's title
        // becomes list->folder, and the cursor moves to its first member.
        if (e && IsGroup(*e) && list->current + 1u < list->count &&
            BrowseEntryGetField(&list->entries[list->current + 1], kBrowseFieldMember)) {
          std::memcpy(list->folder, e->name, 12);
          list->folder[12] = 0;
          BrowseShowAt(list, list->current + 1u, 1);
        }
        break;
      case kKeyExit:
      case kKeyQuit:
        // Inside a group, EXIT returns to the top level with the cursor on that group's row. Only
        // at the top level does EXIT end the browser.
        if (list->folder[0]) {
          char group[13];
          std::memcpy(group, list->folder, 13);
          std::memset(list->folder, 0, sizeof list->folder);
          u32 g = list->current;
          while (g > 0 && BrowseEntryGetField(&list->entries[g], kBrowseFieldMember)) --g;
          BrowseShowAt(list, g, 1);
        } else {
          ended = key;
        }
        break;
      case kKeyUp: BrowseMoveUp(list); break;
      case kKeyDown: BrowseMoveDown(list); break;
      case kBrowseSel: BrowseToggleMark(list); break;
      case kBrowseAll: BrowseMarkAll(list); break;
      case kBrowseSrc: MemMgrSearch(list); break;
      case kBrowseCopy: MemMgrCopyMarked(list); break;
      case kKeyDel:
      case kBrowseDel: MemMgrDeleteMarked(list); break;
      // TRAN ends the browser with the marked entries left in the list, for the caller to act on.
      case kBrowseTran: ended = key; break;
      default: break;
    }
  }
  FkeyPopLevel();
  KeyForgetDrawnRow();
  FkeyDrawRow();
  KeySetMenuMask(mask);
  return ended;
}

namespace {

// Asks where BACKUP.MCS goes or comes from (title messages a and b): the
// storage memory's folder chosen by the user, or the card, which is absent.
// False when the user leaves or chose the card.
bool BackupPath(i32 a, i32 b, u16 *path) {
  const i32 choice = ChoiceBox4(a, b, kMsgChoiceStorageMem1, kMsgChoiceSdCard2);
  if (choice < 0) return false;
  if (choice == '2') {
    BrowseShowNoCard();
    return false;
  }
  u16 folder[kBrowsePathMax];
  if (BrowseChooseFolder(1, folder) < 0) return false;
  WstrCopy(path, folder);
  Widen("BACKUP.MCS", path + WstrLength(path));
  return true;
}

// Tries first without replacing. FlsErrExists leads to the overwrite box, and only F1 saves again
// with replace set.
void MemMgrSaveBackup() {
  u16 path[kBrowsePathMax];
  if (!BackupPath(kMsgSaveTo, kMsgSaveToLine2, path)) return;
  i32 r = McsSaveBackup(path, 0);
  if (r == FlsErrExists) {
    if (OverwriteBox("BACKUP.MCS") != static_cast<i32>(kKeyF1)) return;
    r = McsSaveBackup(path, 1);
  }
  MemMgrReport(r);
}

void MemMgrLoadBackup() {
  u16 path[kBrowsePathMax];
  if (!BackupPath(kMsgLoadFrom, kMsgLoadFromLine2, path)) return;
  // A restore has no overwrite question. Its result goes straight to the report box.
  MemMgrReport(McsRestoreBackup(path));
}

// Shows the free bytes of the storage device. When FileGetFreeSpace fails, 0 is shown.
void DrawBackupPage() {
  LcdClearVram();
  TextPrintMessageRow(kMsgBackup, 1);
  TextPrintMessageRow(kMsgSaveBackupData, 5);
  TextPrintMessageRow(kMsgLoadBackupData, 6);
  u32 free_bytes = 0;
  u16 dev[8];
  Widen("\\\\fls0\\", dev);
  BrowseShowFreeBytes(FileGetFreeSpace(dev, &free_bytes) >= 0 ? free_bytes : 0);
}

// Loops until EXIT or QUIT. After any other key, including SAVE and LOAD, the page is redrawn.
void MemMgrBackupPage() {
  LcdShowBusyIndicator();
  KeyBreakArm();
  FkeyPushLevel(kBackupMenu);
  FkeySetPage(kBackupMenu, kBackupPage);
  KeyForgetDrawnRow();
  DrawBackupPage();
  for (;;) {
    FkeyDrawRow();
    u32 key = 0;
    if (KeyGetKey(&key)) continue;
    if (key == kCodeSave) MemMgrSaveBackup();
    else if (key == kCodeLoad) MemMgrLoadBackup();
    else if (key == kKeyExit || key == kKeyQuit) break;
    // The boxes restore the page themselves; the free bytes may have changed.
    DrawBackupPage();
  }
  FkeyPopLevel();
  KeyForgetDrawnRow();
  FkeyDrawRow();
}

// The card choice only shows the no-card box. The storage memory is optimized, and a negative
// result shows the memory error.
void MemMgrOptimize() {
  const i32 choice = ChoiceBox4(kMsgOptimize, kMsgOptimizeLine2, kMsgChoiceStorageMem1, kMsgChoiceSdCard2);
  if (choice < 0) return;
  if (choice == '2') {
    BrowseShowNoCard();
    return;
  }
  u16 dev[8];
  Widen("fls0", dev);
  const i32 r = FileOptimizeStorage(dev);
  if (r < 0) ErrBox(kErrMemory);
  else BrowseShowComplete();
}

void MemMgrDrawMain() {
  LcdClearVram();
  TextPrintMessageRow(kMsgMemoryManager, 1);
  const i32 ids[5] = {kMsgMemMgrMainMemory, kMsgMemMgrStorage, kMsgMemMgrSdCard, kMsgMemMgrBackup, kMsgMemMgrOptimization};
  for (i32 i = 0; i < 5; ++i) TextPrintMessageRow(ids[i], 3 + i);
}

}  // namespace

// The static list and result outlive each call. The list is still freed and re-initialised as kind
// 0 on every entry, and the loop never returns.
u32 MemMgrAppMain(u32, u16) {
  static BrowseList list;
  static u16 result[kBrowsePathMax];
  BrowseListFree(&list);
  BrowseListInit(&list, 0);
  result[0] = 0;
  KeySetMenuMask(231);
  FkeyClearStack();
  FkeySetPage(kMainMenu, kMainPage);
  FkeyPushLevel(kMainMenu);
  for (;;) {
    MemMgrDrawMain();
    FkeyDrawRow();
    u32 key = 0;
    if (KeyGetKey(&key)) continue;
    switch (key) {
      case kCodeMain: MemMgrItemBrowser(kMsgMainMem, kItemPage, &list, result); break;
      case kBrowseSmem: BrowseFiles(kMsgStorageMem, "*.*", kFilePage, &list, result, 1); break;
      case kBrowseSd: BrowseFiles(kMsgSdCard, "*.*", kFilePage, &list, result, 2); break;
      case kCodeBackup:
        MemMgrBackupPage();
        // A load on the backup page can replace main memory, so the list is reset before the
        // browser sees it again.
        BrowseListReset(&list, 0);
        break;
      case kCodeOptimize: MemMgrOptimize(); break;
      default: break;
    }
  }
}
