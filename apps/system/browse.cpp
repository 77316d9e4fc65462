// The file browser's page and key loop: opening, leaving, deleting, making
// and renaming folders, and handing the chosen file back.
#include "apps/system/browse.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "apps/system/browse_internal.h"
#include "data/msg_ids.h"
#include "kernel/keyqueue.h"
#include "storage/file.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/msg.h"
#include "ui/text.h"

// ---- the shown page -----------------------------------------------------------------

namespace {
FkeyItem g_page[6];
}  // namespace

void BrowseInstallPage(const FkeyItem *page) {
  std::memcpy(g_page, page, sizeof g_page);
  FkeySetPage(kBrowseMenu, g_page);
  KeyForgetDrawnRow();
}

void BrowseRemoveKey(u32 code) {
  for (FkeyItem &k : g_page)
    if (k.kind == kFkeyKeyCode && k.value == code) k = kBlankKey;
  KeyForgetDrawnRow();
}

bool BrowsePageHas(u32 code) {
  for (const FkeyItem &k : g_page)
    if (k.kind == kFkeyKeyCode && k.value == code) return true;
  return false;
}

// ---- the browser ---------------------------------------------------------------------------

namespace {

struct Browser {
  i32 title;
  const char *pattern;
  const FkeyItem *page;
  BrowseList *list;
  u16 *result;
  u8 kind;
};

// Lists `folder` (the root when empty) by pattern in place of the list
// shown. A search the storage refuses is no empty folder: Memory ERROR, and
// the list shown stays. True when listed.
bool Relist(const Browser &b, const char *folder, const char *pattern) {
  BrowseList fresh;
  BrowseListInit(&fresh, b.kind);
  BrowseListReset(&fresh, b.kind);
  std::snprintf(fresh.folder, sizeof fresh.folder, "%s", folder);
  char path[64];
  if (folder[0]) std::snprintf(path, sizeof path, "%s%s\\%s", BrowseDevicePrefix(b.kind), folder, pattern);
  else std::snprintf(path, sizeof path, "%s%s", BrowseDevicePrefix(b.kind), pattern);
  if (BrowseBuildList(path, BrowseDevicePrefix(b.kind), &fresh) < 0) {
    BrowseListFree(&fresh);
    ErrBox(kErrMemory);
    return false;
  }
  BrowseListFree(b.list);
  *b.list = fresh;
  return true;
}

void Rebuild(const Browser &b, const char *pattern) {
  char folder[13];
  std::memcpy(folder, b.list->folder, 13);
  Relist(b, folder, pattern);
}

void SetPageForPlace(const Browser &b) {
  BrowseInstallPage(b.page);
  if (b.list->folder[0]) {
    BrowseRemoveKey(kBrowseMkf);
    BrowseRemoveKey(kBrowseRnf);
  }
  if (b.list->count == 0) {
    for (u32 code : {kBrowseSel, kBrowseDel, kBrowseSrc, kBrowseCopy, kBrowseRnf, kBrowseOpen}) BrowseRemoveKey(code);
  }
}

// The page of an empty list: the title, " No Files" or " No Data", and the
// free bytes in five-row mode.
void BrowseShowEmpty(const Browser &b) {
  LcdClearVram();
  BrowseTitle(b.list, b.title);
  TextPrintMessage((b.kind & kBrowseDocument) ? kMsgNoFiles : kMsgNoData, 1, 4);
  if (b.list->shown == 5) BrowseShowFreeBytes(b.list->bytes);
}

void Draw(const Browser &b) {
  SetPageForPlace(b);
  if (b.list->count == 0) {
    BrowseShowEmpty(b);
    return;
  }
  BrowseDrawScreen(b.list, b.title);
}

bool CaseEqual(const char *a, const char *b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return *a == *b;
}

// Deletes entry index of the list: a file, or a folder together with the
// files in it (folders hold files only, and the file system removes a folder
// only once it is empty). 0, or the first failure's negative result.
i32 DeleteEntry(const BrowseList *list, u32 index) {
  u16 path[kBrowsePathMax];
  EntryPath(list, index, path);
  if (BrowseEntryGetField(&list->entries[index], kBrowseFieldFolder)) {
    char name[13];
    BrowseEntryName(&list->entries[index], name);
    char folder[40];
    std::snprintf(folder, sizeof folder, "%s%s\\", BrowseDevicePrefix(list->kind), name);
    // The names first: the search walks the directory that the deletions
    // change. A "*" stops at a dot, so names with an extension take "*.*".
    std::vector<std::string> files;
    u16 wide[kBrowsePathMax];
    for (const char *names : {"*", "*.*"}) {
      char pattern[48];
      std::snprintf(pattern, sizeof pattern, "%s%s", folder, names);
      Widen(pattern, wide);
      i32 fh = -1;
      u16 found[16];
      FileFindInfo info;
      i32 r = FileFindFirst(wide, &fh, found, &info);
      for (; r == 0; r = FileFindNext(fh, found, &info)) {
        if (info.type == 0) continue;
        char text[16];
        Narrow(found, text, sizeof text);
        files.emplace_back(text);
      }
      if (fh >= 0) FileFindClose(fh);
      // A folder whose files cannot all be listed is not emptied.
      if (!BrowseSearchEnded(r)) return r;
    }
    for (const std::string &f : files) {
      char file[64];
      std::snprintf(file, sizeof file, "%s%s", folder, f.c_str());
      Widen(file, wide);
      const i32 r = FileDelete(wide);
      if (r < 0) return r;
    }
  }
  const i32 r = FileDelete(path);
  return r < 0 ? r : 0;
}

void BrowseDelete(const Browser &b) {
  BrowseList *list = b.list;
  const u32 at = list->current;
  if (BrowsePageHas(kBrowseSel)) {
    if (!AnyMarked(list)) return;
    if (ConfirmBox(kMsgDeleteAllSelected, kMsgDeleteAllSelectedLine2) != static_cast<i32>(kKeyF1)) return;
    LcdShowBusyIndicator();
    i32 failed = 0;
    for (u32 i = 0; i < list->count; ++i) {
      if (!BrowseEntryGetField(&list->entries[i], kBrowseFieldMarked)) continue;
      const i32 r = DeleteEntry(list, i);
      if (r < 0 && failed == 0) failed = r;
    }
    // What could not be deleted stays listed; the box says so.
    if (failed < 0) ErrBox(kErrMemory);
  } else {
    if (BrowseEntryGetField(&list->entries[at], kBrowseFieldFolder)) return;
    const bool document = (b.kind & kBrowseDocument) != 0;
    if (ConfirmBox(document ? kMsgDeleteDocument : kMsgDeleteSelected, document ? kMsgDeleteDocumentLine2 : kMsgDeleteAllSelectedLine2) != static_cast<i32>(kKeyF1)) return;
    LcdShowBusyIndicator();
    u16 path[kBrowsePathMax];
    EntryPath(list, at, path);
    FileDelete(path);
  }
  Rebuild(b, b.pattern);
  if (list->count) BrowseShowFilled(list, at < list->count ? at : list->count - 1u);
}

void MakeFolder(const Browser &b) {
  for (;;) {
    char name[9];
    if (BrowseNameInput(kMsgFolderName, name) != 0) return;
    char path[40];
    std::snprintf(path, sizeof path, "%s%s", BrowseDevicePrefix(b.kind), name);
    u16 wide[40];
    Widen(path, wide);
    const i32 r = FileCreateEntry(wide, 5);
    if (r == FlsErrExists) {
      MsgBox4(kMsgBoxBlankAbove, kMsgInvalidName, kMsgBoxBlankBelow, kMsgPressExit);
      continue;
    }
    if (r < 0) {
      ErrBox(kErrMemory);
      continue;
    }
    Rebuild(b, "*.*");
    if (b.list->count) BrowseShowAt(b.list, 0, 1);
    return;
  }
}

void RenameFolder(const Browser &b) {
  BrowseList *list = b.list;
  if (!BrowseEntryGetField(&list->entries[list->current], kBrowseFieldFolder)) return;
  u16 old_path[kBrowsePathMax];
  EntryPath(list, list->current, old_path);
  for (;;) {
    char name[9];
    if (BrowseNameInput(kMsgRename, name) != 0) return;
    char path[40];
    std::snprintf(path, sizeof path, "%s%s", BrowseDevicePrefix(b.kind), name);
    u16 wide[40];
    Widen(path, wide);
    const i32 r = FileRename(old_path, wide);
    if (r == FlsErrExists) {
      MsgBox4(kMsgBoxBlankAbove, kMsgInvalidName, kMsgBoxBlankBelow, kMsgPressExit);
      continue;
    }
    if (r < 0) {
      ErrBox(kErrMemory);
      return;
    }
    Rebuild(b, b.pattern);
    BrowseSelectByName(list, nullptr, name, 1);
    return;
  }
}

void BrowseOpenFolder(const Browser &b) {
  BrowseList *list = b.list;
  const BrowseEntry &e = list->entries[list->current];
  if (!BrowseEntryGetField(&e, kBrowseFieldFolder)) return;
  char name[13];
  BrowseEntryName(&e, name);
  if (Relist(b, name, b.pattern) && list->count) BrowseShowAt(list, 0, 1);
}

// Leaves a folder for the root, the cursor on the folder left.
void LeaveFolder(const Browser &b) {
  char left[13];
  std::memcpy(left, b.list->folder, 13);
  if (!Relist(b, "", b.pattern)) return;
  if (b.list->count && !BrowseSelectByName(b.list, nullptr, left, 1)) BrowseShowAt(b.list, 0, 1);
}

void WriteResult(const Browser &b, const char *name) {
  char path[64];
  if (b.list->folder[0]) std::snprintf(path, sizeof path, "%s%s\\%s", BrowseDevicePrefix(b.kind), b.list->folder, name);
  else std::snprintf(path, sizeof path, "%s%s", BrowseDevicePrefix(b.kind), name);
  Widen(path, b.result);
}

}  // namespace

u32 BrowseFiles(i32 title_msg, const char *pattern, const FkeyItem *page, BrowseList *list, u16 *result, u8 device) {
  LcdShowBusyIndicator();
  KeyBreakArm();
  const u16 mask = KeyGetMenuMask();
  KeySetMenuMask(231);
  FkeyPushLevel(kBrowseMenu);
  Browser b{title_msg, pattern, page, list, result, device};
  u32 ended = 0;
  if ((device & 0x0F) == 2 && !SysCardPresent()) {
    // The card pages: only the keys that need no entry stay, and every one
    // of them meets " No Card".
    LcdClearVram();
    BrowseInstallPage(page);
    for (u32 code : {kBrowseSel, kBrowseDel, kBrowseSrc, kBrowseCopy, kBrowseRnf, kBrowseOpen, kBrowseMkf,
                     kBrowseNew, kBrowseAll, kBrowseTran})
      BrowseRemoveKey(code);
    for (;;) {
      LcdClearVram();
      Rows({kMsgNoCardAbove, kMsgNoCard, kMsgNoCardBelow}, 3);
      FkeyDrawRow();
      u32 key = 0;
      if (KeyGetKey(&key)) continue;
      if (key == kKeyExit || key == kKeyQuit || key == kBrowseSmem || key == kBrowseSd) {
        ended = key;
        break;
      }
    }
  } else {
    char current[13] = "";
    // A list kept from the last visit comes back as it was, marks and all.
    const bool keep = (list->kind == device) && BrowseListIsValid(list);
    bool listed = true;
    if (keep) {
      BrowseEntryName(&list->entries[list->current], current);
    } else {
      BrowseListReset(list, device);
      char path[64];
      std::snprintf(path, sizeof path, "%s%s", BrowseDevicePrefix(device), pattern);
      listed = BrowseBuildList(path, BrowseDevicePrefix(device), list) >= 0;
    }
    // With no list to show, the box is all the browser shows: it ends as by EXIT.
    list->unread = !listed;
    if (!listed) {
      list->count = 0;
      ErrBox(kErrMemory);
      ended = kKeyExit;
    }
    if (listed && list->count) {
      char want[40] = "";
      if (result) Narrow(result, want, sizeof want);
      const char *slash = std::strrchr(want, '\\');
      // The chosen entry is placed as low as the rows allow, so the entries
      // above it stay in sight (a short list shows from its first entry);
      // a kept list whose current entry is the one wanted keeps its rows.
      const bool same = keep && slash && !std::strcmp(slash + 1, current);
      if (!same && !(slash && BrowseSelectByName(list, nullptr, slash + 1, list->shown)) &&
          !(current[0] && BrowseSelectByName(list, nullptr, current, list->shown)))
        BrowseShowAt(list, 0, 1);
    }
    while (listed) {
      Draw(b);
      FkeyDrawRow();
      u32 key = 0;
      if (KeyGetKey(&key)) continue;
      const bool has = list->count > 0;
      if (!has && key != kBrowseNew && key != kBrowseMkf && key != kBrowseSd && key != kBrowseSmem &&
          key != kKeyExit && key != kKeyQuit)
        continue;
      bool done = false;
      switch (key) {
        case kKeyUp: BrowseMoveUp(list); break;
        case kKeyDown: BrowseMoveDown(list); break;
        case kBrowseSel: BrowseToggleMark(list); break;
        case kBrowseAll: BrowseMarkAll(list); break;
        case kKeyDel:
        case kBrowseDel: BrowseDelete(b); break;
        case kBrowseSrc: BrowseSearch(list); break;
        case kBrowseCopy: BrowseCopyMarked(list); break;
        case kBrowseMkf: MakeFolder(b); break;
        case kBrowseRnf: RenameFolder(b); break;
        case kBrowseNew: {
          char name[9];
          if (BrowseNameInput(kMsgEactName, name) == 0) {
            WriteResult(b, name);
            done = true;
          }
          break;
        }
        case kKeyExe:
        case kBrowseOpen: {
          const BrowseEntry &e = list->entries[list->current];
          if (BrowseEntryGetField(&e, kBrowseFieldFolder)) {
            BrowseOpenFolder(b);
          } else if (key == kBrowseOpen || (device & kBrowseDocument)) {
            char name[13];
            BrowseEntryName(&e, name);
            WriteResult(b, name);
            done = true;
          }
          break;
        }
        case kKeyExit:
        case kKeyQuit:
          if (list->folder[0]) {
            LeaveFolder(b);
          } else if (CaseEqual(pattern, "*.EAC")) {
            if (list->count) BrowseShowAt(list, 0, 1);
          } else {
            done = true;
          }
          break;
        case kBrowseTran:
        case kBrowseSd:
        case kBrowseSmem: done = true; break;
        default: break;
      }
      if (done) {
        ended = key;
        break;
      }
    }
  }
  FkeyPopLevel();
  KeyForgetDrawnRow();
  FkeyDrawRow();
  (void)mask;
  return ended;
}
