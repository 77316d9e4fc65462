// The application work areas of e-activity: its files, the user's memory set
// aside while it runs, and the data its strips carry.
#include "memory/mcs_workarea.h"

#include <cstddef>
#include <cstring>

#include "kernel/task_glue.h"
#include "memory/byte_order.h"
#include "memory/mcs_api.h"
#include "memory/mcs_group_internal.h"
#include "memory/mcs_store.h"
#include "memory/mcs_strip_setup.h"
#include "storage/file.h"
#include "storage/fls_error.h"
#include "storage/wstr.h"
#include "ui/errbox.h"
#include "ui/setup.h"
#include "ui/setup_flags.h"

namespace {

constexpr u32 kItemHead = kMcsWorkItemHead;
constexpr u32 kFolderHead = kMcsWorkFolderHead;
constexpr i32 kPathMax = 260;
constexpr const auto &kTempName = kFileSaveTempEac;
constexpr char kWorkFolder[] = "@APLWORK";
constexpr const char *kFirstFolders[] = {"system", "library", "@REV3", "@REV1", "@EACT"};

// Numbers in main memory's order (memory/byte_order.h).
using byteorder::Get16;
using byteorder::Get32;
using byteorder::Put16;
using byteorder::Put32;

u8 *VarSlots() {
  u32 size = 0;
  Value *slots = nullptr;
  McsVariablePtr('A', &size, &slots);
  return reinterpret_cast<u8 *>(slots);
}

// ---- folders as bytes -------------------------------------------------------------

// Which items of a folder a step takes: all but `skip`, only `only`, and
// with `workspace` only an application's workspace (memory/mcs_group.h).
struct Filter {
  const char *skip = nullptr;
  const char *only = nullptr;
  bool workspace = false;
};

bool Takes(const Filter &f, const char *folder, const char *name, u8 type) {
  if (f.skip != nullptr && std::strcmp(name, f.skip) == 0) return false;
  if (f.only != nullptr && std::strcmp(name, f.only) != 0) return false;
  return !f.workspace || McsItemIsWorkspace(folder, name, type);
}

// Appends the items of a folder the filter takes, in record order: the
// number of items written.
u32 PackFolder(const McsFolderRecord *record, const Filter &filter, std::vector<u8> *out) {
  char folder[9] = {};
  std::memcpy(folder, record->name, 8);
  const McsItemRecord *items = McsFolderItems(record);
  u32 written = 0;
  for (u32 i = 0; i < record->count; ++i) {
    char name[9] = {};
    std::memcpy(name, items[i].name, 8);
    if (!Takes(filter, folder, name, items[i].type)) continue;
    u8 type = 0;
    u8 *data = nullptr;
    u32 size = 0;
    if (McsFindItem(folder, name, &type, nullptr, &data, &size) != 0) continue;
    u8 head[kItemHead] = {};
    std::memcpy(head, items[i].name, 8);
    Put32(head + 8, size);
    head[12] = items[i].type;
    head[13] = items[i].flags;
    out->insert(out->end(), head, head + kItemHead);
    out->insert(out->end(), data, data + size);
    ++written;
  }
  return written;
}

struct ItemRef {
  u32 folder;  // index into the parsed folders
  char name[9];
  u8 type;
  u8 flags;
  const u8 *data;
  u32 size;
};

struct FolderRef {
  char name[9];
  u8 flags;
};

// Checks `count` items (count 0xFFFFFFFF: as many as there are) filling
// exactly size bytes of folder data; appends them.
bool ParseItems(const u8 *data, u32 size, u32 count, u32 folder, const char *folder_name,
                std::vector<ItemRef> *out) {
  u32 at = 0, n = 0;
  const size_t first = out->size();
  while (at < size && n < count) {
    if (size - at < kItemHead) return false;
    const u8 *h = data + at;
    ItemRef it{};
    it.folder = folder;
    if (!McsNameFieldOk(h, it.name)) return false;
    it.size = Get32(h + 8);
    it.type = h[12];
    it.flags = h[13];
    if (Get16(h + 14) != 0 || it.flags > 7) return false;
    if (it.size > size - at - kItemHead) return false;
    it.data = h + kItemHead;
    if (!McsItemBytesOk(folder_name, it.name, it.type, it.data, it.size)) return false;
    for (size_t k = first; k < out->size(); ++k)
      if (std::strcmp((*out)[k].name, it.name) == 0) return false;
    out->push_back(it);
    at += kItemHead + it.size;
    ++n;
  }
  return at == size && (count == 0xFFFFFFFFu || n == count);
}

// Puts parsed items into a folder (made when missing), replacing items of
// the same name: 0 or a store code.
u32 PlaceItems(const char *folder, const std::vector<ItemRef> &items, u32 which) {
  if (McsFindFolder(folder, nullptr, nullptr) != 0) {
    if (u32 r = McsCreateFolder(folder)) return r;
  }
  for (const ItemRef &it : items) {
    if (it.folder != which) continue;
    if (McsFindItem(folder, it.name, nullptr, nullptr, nullptr, nullptr) == 0) {
      if (u32 r = McsDeleteItem(folder, it.name)) return r;
    }
    if (u32 r = McsCreateItem(folder, it.name, it.type, it.size, it.data)) return r;
    if (it.flags != 0) {
      if (u32 r = McsSetItemFlags(folder, it.name, it.flags)) return r;
    }
  }
  return 0;
}

// Deletes every item of a folder the filter takes, whatever its flags.
void EmptyFolder(const char *folder, const Filter &filter) {
  McsFolderRecord *record = nullptr;
  if (McsFindFolder(folder, &record, nullptr) != 0) return;
  for (u32 guard = 0; guard < 4096; ++guard) {
    if (McsFindFolder(folder, &record, nullptr) != 0 || record->count == 0) return;
    const McsItemRecord *items = McsFolderItems(record);
    bool deleted = false;
    for (u32 i = 0; i < record->count; ++i) {
      char name[9] = {};
      std::memcpy(name, items[i].name, 8);
      if (!Takes(filter, folder, name, items[i].type)) continue;
      McsSetItemFlags(folder, name, 0);
      deleted = McsDeleteItem(folder, name) == 0;
      break;
    }
    if (!deleted) return;
  }
}

// ---- snapshots -------------------------------------------------------------------

struct Snapshot {
  bool held = false;
  std::vector<u8> area;
  u8 vars[kMcsAlphaMemSize];
  u8 setup[kMcsSetupSize];
};

void Take(Snapshot *s) {
  s->area.assign(McsAreaAddress(), McsAreaAddress() + kMcsAreaSize);
  std::memcpy(s->vars, VarSlots(), kMcsAlphaMemSize);
  std::memcpy(s->setup, SetupItemAddress(0), kMcsSetupSize);
  s->held = true;
}

void PutBack(Snapshot *s) {
  if (!s->held) return;
  std::memcpy(McsAreaAddress(), s->area.data(), kMcsAreaSize);
  McsNoteAreaRewritten();
  std::memcpy(VarSlots(), s->vars, kMcsAlphaMemSize);
  std::memcpy(SetupItemAddress(0), s->setup, kMcsSetupSize);
  McsForgetCurrent();
}

Snapshot g_user;     // area 32768
Snapshot g_undo;     // a restore that fails part way

// ---- files -----------------------------------------------------------------------

i32 PathLength(const u16 *p) {
  i32 n = 0;
  while (n < kPathMax - 1 && !WstrIsEnd(p[n])) ++n;
  return n;
}

// The path of the file written before it takes the final name: the same
// folder, kTempName.
bool TempPath(const u16 *path, u16 *out) {
  const i32 n = PathLength(path);
  i32 cut = -1;
  for (i32 i = 0; i < n; ++i)
    if (path[i] == '\\') cut = i;
  const i32 len = static_cast<i32>(sizeof kTempName - 1);
  if (cut < 0 || cut + 1 + len + 1 > kPathMax) return false;
  for (i32 i = 0; i <= cut; ++i) out[i] = path[i];
  for (i32 i = 0; i < len; ++i) out[cut + 1 + i] = static_cast<u8>(kTempName[i]);
  out[cut + 1 + len] = 0;
  return true;
}

// Reads a whole file of at most `limit` bytes: 0, 1 missing, kWorkUnreadable,
// kWorkBadFrame when too large.
u32 ReadFile(const u16 *path, u32 limit, std::vector<u8> *out) {
  const i32 h = FileOpen(path);
  if (h == FlsErrNotFound || h == FlsErrMissing) return 1;
  if (h < 0) return kWorkUnreadable;
  u32 r = 0;
  const i32 size = FileGetSize(h);
  if (size < 0) {
    r = kWorkUnreadable;
  } else if (static_cast<u32>(size) > limit) {
    r = kWorkBadFrame;
  } else {
    out->resize(static_cast<size_t>(size));
    if (size > 0 && FileRead(h, out->data(), size, 0) != size) r = kWorkUnreadable;
  }
  FileClose(h);
  return r;
}

// Writes bytes as the file at path: a new file beside it, read back and
// compared, then put in place. 0 or kWorkNoRoom .. kWorkNotPlaced.
u32 WriteFileSafely(const u16 *path, const std::vector<u8> &bytes) {
  u16 temp[kPathMax];
  if (!TempPath(path, temp)) return kWorkNoRoom;
  const i32 size = static_cast<i32>(bytes.size());
  i32 r = FileCreate(temp, size);
  if (r == FlsErrExists) {
    // Left behind by a write that never finished.
    FileDelete(temp);
    r = FileCreate(temp, size);
  }
  if (r < 0) return kWorkNoRoom;
  i32 h = FileOpen(temp);
  if (h < 0) {
    FileDelete(temp);
    return kWorkWriteFailed;
  }
  r = FileWriteAt(h, bytes.data(), size, 0);
  const i32 c = FileClose(h);
  if (r != size || c < 0) {
    FileDelete(temp);
    return kWorkWriteFailed;
  }
  std::vector<u8> back;
  if (ReadFile(temp, kEactFileLimit, &back) != 0 || back != bytes) {
    FileDelete(temp);
    return kWorkReadBackDiffers;
  }
  if (FileReplace(temp, path) < 0) {
    FileDelete(temp);
    return kWorkNotPlaced;
  }
  return 0;
}

// ---- strips ------------------------------------------------------------------------
//
// A strip keeps its application's workspace: the items of its application's
// folder, the workspace items of "main" (graph functions, View Window,
// tables, equation coefficients: memory/mcs_group.h says which), and for
// the text strip its document "TEXT1" of "@RUNMAT". The user's named data
// in "main" (lists, list files, matrices, memories) and the variables are
// the document's: its lines and all its strips share one set, which the
// file carries once.
//
// Its data area in "EACT1" is a u32 word, then the data. A word with
// kStripFolders set holds (low bits) the byte count of folder blocks as the
// file has them: {char[8] name, u8 flags, u8 0, u16 item count, u32 data
// size} and the items. A word without it is the oldest form, the items of
// the application's folder alone (0: none yet); such a strip opens on the
// document's workspace, as it always did.
//
// Strips saved by the build before, when a strip carried all of "main" and
// the text strips shared the document's note, keep what they were saved
// with:
// - A "main" block holding named data (a strip's own lists and matrices)
//   keeps carrying all of "main", as it did: while the strip runs, "main"
//   holds its items alone and the document's named data waits aside with
//   the document's workspace; left, the strip keeps all of "main" again.
//   Two such strips with lists of one name each keep their own, and the
//   document's lists stay the document's.
// - A text strip without a "@RUNMAT" block has no note of its own: it opens
//   on the document's note, which stays the document's; left, the strip
//   keeps what it then shows as its own note.

constexpr u32 kStripFolders = 0x80000000u;
// A strip's own settings: memory/mcs_strip_setup.h.
constexpr char kMainFolder[] = "main";
constexpr char kTextStripFolder[] = "@EACT";
constexpr char kNoteFolder[] = "@RUNMAT";
constexpr char kNoteName[] = "TEXT1";

// What a strip's data carries beside its application's folder.
struct StripForm {
  bool whole_main = false;  // all of "main", not only its workspace
  bool note = true;         // a text strip: its note (else the document's shows)
};

// Area 2048: what the e-activity keeps aside from a strip's entry to its
// leave. The steps that fill, read and empty it take it with the call.
struct SideArea {
  std::vector<u8> blocks;  // the carried folders' blocks
  char folder[9] = {};     // the strip application's folder they belong to
  u32 need = 0;            // the main-memory bytes they take when put back
  StripForm form;          // the parts the blocks hold
};
SideArea g_side;

// One part of what a strip carries: a folder's items the filter takes.
struct Carried {
  const char *folder;
  Filter filter;
};

// The parts a strip of application folder `app` carries: their count.
u32 CarriedParts(const char *app, const StripForm &form, Carried out[3]) {
  u32 n = 0;
  out[n++] = {app, Filter{"EACT1", nullptr, false}};
  out[n++] = {kMainFolder, Filter{nullptr, nullptr, !form.whole_main}};
  if (form.note && std::strcmp(app, kTextStripFolder) == 0) out[n++] = {kNoteFolder, Filter{nullptr, kNoteName, false}};
  return n;
}

// Empties the carried parts of `app`.
void EmptyCarried(const char *app, const StripForm &form) {
  Carried parts[3];
  const u32 n = CarriedParts(app, form, parts);
  for (u32 f = 0; f < n; ++f) EmptyFolder(parts[f].folder, parts[f].filter);
}

// Appends a folder as a block: its header and the items the filter takes.
void AppendFolder(const McsFolderRecord *record, const Filter &filter, std::vector<u8> *out) {
  const size_t head = out->size();
  out->resize(head + kFolderHead, 0);
  const u32 count = PackFolder(record, filter, out);
  u8 *h = out->data() + head;
  std::memcpy(h, record->name, 8);
  h[8] = record->flags;
  Put16(h + 10, static_cast<u16>(count));
  Put32(h + 12, static_cast<u32>(out->size() - head - kFolderHead));
}

// The carried parts of `app` as blocks (a folder that does not exist has
// none; a part with no items is left out): the main-memory bytes their
// items take.
u32 PackCarried(const char *app, const StripForm &form, std::vector<u8> *out) {
  Carried parts[3];
  const u32 n = CarriedParts(app, form, parts);
  u32 need = 0;
  for (u32 f = 0; f < n; ++f) {
    McsFolderRecord *record = nullptr;
    if (McsFindFolder(parts[f].folder, &record, nullptr) != 0) continue;
    const size_t head = out->size();
    AppendFolder(record, parts[f].filter, out);
    const u32 count = Get16(out->data() + head + 10);
    if (count == 0 && f > 0) {
      out->resize(head);
      continue;
    }
    need += static_cast<u32>(out->size() - head - kFolderHead) + count * (sizeof(McsItemRecord) - kItemHead);
  }
  return need;
}

// Checks folder blocks filling exactly size bytes, each of a carried part
// of `app` at most once and holding only items the part takes (a "main"
// block of the earlier form also the document's named data), none an
// "EACT1"; a settings block, at most once, is pointed at by `setup` (when
// given).
bool ParseCarried(const char *app, const u8 *data, u32 size, std::vector<FolderRef> *folders,
                  std::vector<ItemRef> *items, const u8 **setup = nullptr) {
  Carried parts[3];
  const u32 n = CarriedParts(app, StripForm{}, parts);
  u32 at = 0;
  bool settings = false;
  while (at < size) {
    if (size - at < kFolderHead) return false;
    const u8 *h = data + at;
    if (std::memcmp(h, kMcsGlobalFolder, std::strlen(kMcsGlobalFolder) + 1) == 0) {
      const u32 len = settings ? 0 : McsStripSetupRead(h, size - at);
      if (len == 0) return false;
      settings = true;
      if (setup != nullptr) *setup = h;
      at += len;
      continue;
    }
    FolderRef ref{};
    if (!McsNameFieldOk(h, ref.name) || h[9] != 0 || h[8] > 1) return false;
    ref.flags = h[8];
    const Carried *part = nullptr;
    for (u32 f = 0; f < n; ++f)
      if (std::strcmp(ref.name, parts[f].folder) == 0) part = &parts[f];
    if (part == nullptr) return false;
    for (const FolderRef &other : *folders)
      if (std::strcmp(other.name, ref.name) == 0) return false;
    const u32 len = Get32(h + 12);
    if (len > size - at - kFolderHead) return false;
    const u32 which = static_cast<u32>(folders->size());
    const size_t first = items->size();
    if (!ParseItems(h + kFolderHead, len, Get16(h + 10), which, ref.name, items)) return false;
    if (std::strcmp(ref.name, kMainFolder) != 0) {
      for (size_t k = first; k < items->size(); ++k)
        if (!Takes(part->filter, ref.name, (*items)[k].name, (*items)[k].type)) return false;
    }
    folders->push_back(ref);
    at += kFolderHead + len;
  }
  for (const ItemRef &it : *items)
    if (std::strcmp(it.name, "EACT1") == 0) return false;
  return true;
}

// Empties the carried parts of `app` and places the parsed blocks: 0 or a
// store code (main memory then as the caller's undo snapshot keeps it). A
// folder's flags come with the application's own folder only: "main" and
// "@RUNMAT" are the document's.
u32 PlaceCarried(const char *app, const StripForm &form, const std::vector<FolderRef> &folders,
                 const std::vector<ItemRef> &items) {
  EmptyCarried(app, form);
  for (u32 f = 0; f < folders.size(); ++f) {
    if (u32 r = PlaceItems(folders[f].name, items, f)) return r;
    if (folders[f].flags != 0 && std::strcmp(folders[f].name, app) == 0) {
      if (u32 r = McsSetFolderFlags(folders[f].name, folders[f].flags)) return r;
    }
  }
  return 0;
}

// The current strip's data inside "EACT1": its offset (of the u32 word)
// and the item's bytes, or false.
bool StripData(u32 *offset, u8 **item, u32 *item_size) {
  const i32 at = SysGlueStripDataOffset();
  if (at < 0) return false;
  if (McsOpenInFolderPtr("@EACT", "EACT1", item_size, item) != 0) return false;
  if (static_cast<u32>(at) + 4 > *item_size) return false;
  *offset = static_cast<u32>(at);
  return true;
}

// The current strip's offset in "EACT1", its first word and its
// application folder: false with no current strip, one never left (its
// word 0) or no folder.
bool LeftStrip(u32 *at, u32 *word, char *folder) {
  u32 size = 0;
  u8 *item = nullptr;
  if (!StripData(at, &item, &size)) return false;
  *word = Get32(item + *at);
  return *word != 0 && SysGlueStripFolder(folder);
}

// The current strip's data of application folder `folder`, checked: its
// word, its bytes after the word (the parsed items point into them) and,
// with kStripFolders, its blocks; else the items of the oldest form. False
// when it is unsound.
bool ReadStrip(const char *folder, u32 *word, std::vector<u8> *data, std::vector<FolderRef> *folders,
               std::vector<ItemRef> *items, const u8 **setup = nullptr) {
  u32 at = 0, size = 0;
  u8 *item = nullptr;
  if (!StripData(&at, &item, &size)) return false;
  *word = Get32(item + at);
  const u32 len = *word & ~kStripFolders;
  if (len > size - at - 4) return false;
  // The data is copied out: placing items moves "EACT1".
  data->assign(item + at + 4, item + at + 4 + len);
  if ((*word & kStripFolders) != 0) return ParseCarried(folder, data->data(), len, folders, items, setup);
  if (!ParseItems(data->data(), len, 0xFFFFFFFFu, 0, folder, items)) return false;
  for (const ItemRef &it : *items)
    if (std::strcmp(it.name, "EACT1") == 0) return false;
  return true;
}

// The form of a strip's parsed blocks: all of "main" when its "main" block
// holds an item outside the workspace; its own note when it has a note
// block.
StripForm FormOf(const std::vector<FolderRef> &folders, const std::vector<ItemRef> &items) {
  StripForm form;
  form.note = false;
  for (const FolderRef &f : folders) form.note = form.note || std::strcmp(f.name, kNoteFolder) == 0;
  for (const ItemRef &it : items)
    if (std::strcmp(folders[it.folder].name, kMainFolder) == 0 && !McsItemIsWorkspace(kMainFolder, it.name, it.type))
      form.whole_main = true;
  return form;
}

// Whether the current strip of application folder `folder` carries all of
// "main" (data of the form written before strips kept only their
// workspace).
bool StripCarriesWholeMain(const char *folder) {
  u32 word = 0;
  std::vector<u8> data;
  std::vector<FolderRef> folders;
  std::vector<ItemRef> items;
  if (!ReadStrip(folder, &word, &data, &folders, &items) || (word & kStripFolders) == 0) return false;
  return FormOf(folders, items).whole_main;
}

// Area 4096 to "EACT1": the carried parts of `form` packed into the strip's
// data, then emptied. The folders and the old data make room first; the
// new data goes in only when `reserve` bytes stay free after it (for the
// editor's own items to come back), else everything is put back as it
// was. 0 or kWorkStripTooLarge.
u32 SaveStrip(const char *folder, const StripForm &form, u32 reserve) {
  u32 at = 0, size = 0;
  u8 *item = nullptr;
  if (!StripData(&at, &item, &size)) return kWorkStripTooLarge;
  const u32 old_len = Get32(item + at) & ~kStripFolders;
  const u32 old_span = 4 + (old_len <= size - at - 4 ? old_len : 0);
  const std::vector<u8> old(item + at, item + at + old_span);
  std::vector<u8> data(4, 0);
  PackCarried(folder, form, &data);
  const u8 *own = nullptr;
  if (McsStripSetupHeld(&own)) McsStripSetupAppend(own, McsStripSetupBase(), &data);
  const u32 len = static_cast<u32>(data.size() - 4);
  if (len >= kStripFolders) return kWorkStripTooLarge;
  Put32(data.data(), len | kStripFolders);
  // The data area is the end of the strip's entry: the old bytes make way
  // for the new ones and the entries behind it move by the difference.
  EmptyCarried(folder, form);
  bool kept = McsCutInFolder("@EACT", "EACT1", old_span, at) == 0;
  u32 total = 0, used = 0, free_bytes = 0;
  kept = kept && McsGetMemoryUse(&total, &used, &free_bytes) == 0 && free_bytes >= data.size() + reserve;
  kept = kept && McsInsertInFolder("@EACT", "EACT1", static_cast<u32>(data.size()), data.data(), at) == 0;
  if (!kept) {
    // Nothing lost: the old data and the strip's items go back where they
    // were, into the room they left.
    u32 now = 0;
    u8 *bytes = nullptr;
    if (McsOpenInFolderPtr("@EACT", "EACT1", &now, &bytes) == 0 && now == size - old_span)
      McsInsertInFolder("@EACT", "EACT1", old_span, old.data(), at);
    std::vector<FolderRef> folders;
    std::vector<ItemRef> items;
    if (ParseCarried(folder, data.data() + 4, len, &folders, &items)) PlaceCarried(folder, form, folders, items);
    return kWorkStripTooLarge;
  }
  SysGlueShiftStripOffsets(static_cast<i32>(data.size()) - static_cast<i32>(old_span));
  return 0;
}

// The current strip's data (at `at` in "EACT1", `old_span` bytes with its
// word) becomes `data`; when the new bytes do not fit the old go back. 0 or
// kWorkStripNoMemory.
u32 ReplaceStripData(u32 at, u32 old_span, const std::vector<u8> &data) {
  u32 size = 0;
  u8 *item = nullptr;
  if (McsOpenInFolderPtr("@EACT", "EACT1", &size, &item) != 0 || at + old_span > size) return kWorkStripNoMemory;
  const std::vector<u8> old(item + at, item + at + old_span);
  if (McsCutInFolder("@EACT", "EACT1", old_span, at) != 0) return kWorkStripNoMemory;
  if (McsInsertInFolder("@EACT", "EACT1", static_cast<u32>(data.size()), data.data(), at) != 0) {
    McsInsertInFolder("@EACT", "EACT1", old_span, old.data(), at);
    return kWorkStripNoMemory;
  }
  SysGlueShiftStripOffsets(static_cast<i32>(data.size()) - static_cast<i32>(old_span));
  return 0;
}

// Area 4096 from "EACT1": the strip's folders into main memory, in place
// of the parts its form carries (a text strip without a note of its own
// leaves the document's in place). A strip of the oldest form fills its
// application's folder alone. 0, kWorkBadStrip or kWorkStripNoMemory.
u32 RestoreStrip(const char *folder) {
  u32 word = 0;
  std::vector<u8> data;
  std::vector<FolderRef> folders;
  std::vector<ItemRef> items;
  const u8 *setup = nullptr;
  if (!ReadStrip(folder, &word, &data, &folders, &items, &setup)) return kWorkBadStrip;
  // Its settings: the base with what its block changes; a strip left
  // without a block has the base's; a strip never left has none and takes
  // the document's.
  const u32 left = setup != nullptr ? static_cast<u32>(data.data() + data.size() - setup) : 0;
  if (!McsStripSetupEnter(setup, left, word != 0)) return kWorkBadStrip;
  Take(&g_undo);
  u32 r = 0;
  if ((word & kStripFolders) != 0) {
    r = PlaceCarried(folder, FormOf(folders, items), folders, items);
  } else {
    EmptyFolder(folder, Filter{"EACT1", nullptr, false});
    r = PlaceItems(folder, items, 0);
  }
  if (r != 0) {
    PutBack(&g_undo);
    return kWorkStripNoMemory;
  }
  return 0;
}

// ---- the e-activity file -------------------------------------------------------------

bool IsFirstFolder(const char *name) {
  for (const char *f : kFirstFolders)
    if (std::strcmp(name, f) == 0) return true;
  return false;
}

// The kind of failure a code reports, for its box.
ErrBoxFileFault FaultOf(u32 code) {
  switch (code) {
    case kWorkTooLarge: return kFileFaultTooLarge;
    case kWorkMainUnreadable:
    case kWorkStripTooLarge:
    case kWorkNoMemory:
    case kWorkStripNoMemory: return kFileFaultMemory;
    case kWorkNoRoom:
    case kWorkWriteFailed:
    case kWorkReadBackDiffers:
    case kWorkNotPlaced:
    case kWorkUnreadable: return kFileFaultStorage;
    default: return kFileFaultInvalid;
  }
}

u32 ShowBox(u32 code) {
  if (code != 0) ErrBoxFileCode(FaultOf(code), code);
  return code;
}

}  // namespace

u32 McsWorkPackEact(std::vector<u8> *out) {
  if (McsAreaAddress() == nullptr || VarSlots() == nullptr) return kWorkMainUnreadable;
  out->assign(kEactFrameHead, 0);
  out->insert(out->end(), SetupItemAddress(0), SetupItemAddress(0) + kMcsSetupSize);
  // A line saved while it waits at a '?' or a pause leaves its run's flags
  // out of the file.
  (*out)[kEactFrameHead + kSetupEvalFlags] = SetupEvalFlagsAtRest((*out)[kEactFrameHead + kSetupEvalFlags]);
  out->insert(out->end(), VarSlots(), VarSlots() + kMcsAlphaMemSize);
  u32 folders = 0;
  auto add = [&](McsFolderRecord *record) {
    if (record == nullptr || record->count == 0 || record->name[0] == 0) return;
    AppendFolder(record, Filter{}, out);
    ++folders;
  };
  for (const char *name : kFirstFolders) {
    McsFolderRecord *record = nullptr;
    if (McsFindFolder(name, &record, nullptr) == 0) add(record);
  }
  for (u32 index = 1; index <= kMcsFolderCount; ++index) {
    McsFolderRecord *record = nullptr;
    if (McsFolderByIndex(index, &record) != 0 || record == nullptr || record->name[0] == 0) continue;
    char name[9] = {};
    std::memcpy(name, record->name, 8);
    if (IsFirstFolder(name) || std::strcmp(name, kWorkFolder) == 0) continue;
    add(record);
  }
  u8 *h = out->data();
  Put32(h, static_cast<u32>(out->size()));
  Put32(h + 4, kEactContextSize);
  Put16(h + 8, static_cast<u16>(folders));
  Put16(h + 10, 0x0100);
  std::memcpy(h + 12, "Pack", 4);
  if (out->size() + 128 >= kEactFileLimit) return kWorkTooLarge;
  return 0;
}

void McsWorkEmptyEact() {
  McsResetItems();
  std::memset(VarSlots(), 0, kMcsAlphaMemSize);
  SetupResetAll();
  McsWorkSetStripBase(SetupItemAddress(0));
  McsStripSetupForget();
}

u32 McsWorkUnpackEact(const u8 *bytes, u32 size) {
  if (McsAreaAddress() == nullptr || VarSlots() == nullptr) return kWorkNoMemory;
  if (bytes == nullptr || size < kEactFrameHead + kEactContextSize || size + 128 >= kEactFileLimit)
    return kWorkBadFrame;
  if (Get32(bytes) != size || Get32(bytes + 4) != kEactContextSize || Get16(bytes + 10) != 0x0100 ||
      std::memcmp(bytes + 12, "Pack", 4) != 0)
    return kWorkBadFrame;
  const u8 *context = bytes + kEactFrameHead;
  if (!McsSetupItemOk(context, kMcsSetupSize)) return kWorkBadContext;
  for (u32 v = 0; v < kMcsVarSlotCount; ++v)
    if (!McsVariableBytesOk(context + kMcsSetupSize + 24 * v)) return kWorkBadContext;
  const u32 count = Get16(bytes + 8);
  if (count > kMcsFolderCount) return kWorkBadFolder;
  std::vector<FolderRef> folders;
  std::vector<ItemRef> items;
  u32 at = kEactFrameHead + kEactContextSize;
  for (u32 f = 0; f < count; ++f) {
    if (size - at < kFolderHead) return kWorkBadFolder;
    const u8 *h = bytes + at;
    FolderRef ref{};
    if (!McsNameFieldOk(h, ref.name) || ref.name[0] == '$' || std::strcmp(ref.name, kWorkFolder) == 0)
      return kWorkBadFolder;
    ref.flags = h[8];
    if (h[9] != 0 || ref.flags > 1) return kWorkBadFolder;
    for (const FolderRef &other : folders)
      if (std::strcmp(other.name, ref.name) == 0) return kWorkBadFolder;
    const u32 n = Get16(h + 10);
    const u32 len = Get32(h + 12);
    if (len > size - at - kFolderHead) return kWorkBadFolder;
    if (!ParseItems(h + kFolderHead, len, n, f, ref.name, &items)) return kWorkBadItem;
    folders.push_back(ref);
    at += kFolderHead + len;
  }
  if (at != size) return kWorkBadFrame;
  Take(&g_undo);
  u8 base[kMcsSetupSize];
  McsWorkStripBase(base);
  McsWorkEmptyEact();
  std::memcpy(SetupItemAddress(0), context, kMcsSetupSize);
  // No run of this session is the file's, whatever run flags an older file
  // kept.
  SetupSetByte(kSetupEvalFlags, SetupEvalFlagsAtRest(context[kSetupEvalFlags]));
  std::memcpy(VarSlots(), context + kMcsSetupSize, kMcsAlphaMemSize);
  McsWorkSetStripBase(context);
  u32 r = 0;
  for (u32 f = 0; f < folders.size() && r == 0; ++f) {
    r = PlaceItems(folders[f].name, items, f);
    if (r == 0 && folders[f].flags != 0) r = McsSetFolderFlags(folders[f].name, folders[f].flags);
  }
  u8 bad = 0;
  if (r == 0 && McsCheckArea(&bad) != 0) r = 1;
  if (r != 0) {
    PutBack(&g_undo);
    McsWorkSetStripBase(base);
    return kWorkNoMemory;
  }
  return 0;
}

u32 McsWorkRebaseStrip(const u8 *from, const u8 *to) {
  u32 at = 0, first = 0;
  char folder[9] = {};
  if (!LeftStrip(&at, &first, folder)) return 0;
  u32 word = 0;
  std::vector<u8> data;
  std::vector<FolderRef> folders;
  std::vector<ItemRef> items;
  const u8 *block = nullptr;
  if (!ReadStrip(folder, &word, &data, &folders, &items, &block) || (word & kStripFolders) == 0) return 0;
  // Its settings against `from`: its block's, else `from` itself.
  u8 setup[kMcsSetupSize];
  std::memcpy(setup, from, kMcsSetupSize);
  u32 len = 0;
  if (block != nullptr) {
    len = McsStripSetupRead(block, static_cast<u32>(data.data() + data.size() - block), from, setup);
    if (len == 0) return 0;
  }
  std::vector<u8> rebased(4, 0);
  const size_t start = block != nullptr ? static_cast<size_t>(block - data.data()) : data.size();
  rebased.insert(rebased.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(start));
  McsStripSetupAppend(setup, to, &rebased);
  rebased.insert(rebased.end(), data.begin() + static_cast<std::ptrdiff_t>(start + len), data.end());
  Put32(rebased.data(), static_cast<u32>(rebased.size() - 4) | kStripFolders);
  if (rebased.size() == 4 + data.size() && std::memcmp(rebased.data() + 4, data.data(), data.size()) == 0) return 0;
  return ReplaceStripData(at, 4 + static_cast<u32>(data.size()), rebased);
}

u32 McsWorkSettleStrip() {
  u32 at = 0, first = 0;
  char folder[9] = {};
  // A strip never left has nothing yet; one in blocks is settled.
  if (!LeftStrip(&at, &first, folder) || (first & kStripFolders) != 0) return 0;
  u32 word = 0;
  std::vector<u8> data;
  std::vector<FolderRef> folders;
  std::vector<ItemRef> items;
  if (!ReadStrip(folder, &word, &data, &folders, &items)) return 0;
  // The oldest form: its items become its application's block, and the
  // workspace of "main" it opened on (the file's) becomes its own, as its
  // first leave would have kept them. Its settings stay the file's (the
  // base), as for any strip without a block.
  std::vector<u8> settled(4, 0);
  const size_t head = settled.size();
  settled.resize(head + kFolderHead, 0);
  std::memcpy(settled.data() + head, folder, std::strlen(folder));
  Put16(settled.data() + head + 10, static_cast<u16>(items.size()));
  Put32(settled.data() + head + 12, static_cast<u32>(data.size()));
  settled.insert(settled.end(), data.begin(), data.end());
  McsFolderRecord *record = nullptr;
  if (McsFindFolder(kMainFolder, &record, nullptr) == 0) {
    const size_t main = settled.size();
    AppendFolder(record, Filter{nullptr, nullptr, true}, &settled);
    if (Get16(settled.data() + main + 10) == 0) settled.resize(main);
  }
  const u32 len = static_cast<u32>(settled.size() - 4);
  if (len >= kStripFolders) return kWorkStripTooLarge;
  Put32(settled.data(), len | kStripFolders);
  return ReplaceStripData(at, 4 + static_cast<u32>(data.size()), settled);
}

bool McsWorkUserHeld() { return g_user.held; }

i32 McsWorkOnUserMemory(i32 (*work)(void *), void *arg) {
  if (!g_user.held) return work(arg);
  Snapshot eact;
  Take(&eact);
  PutBack(&g_user);
  const i32 r = work(arg);
  Take(&g_user);
  PutBack(&eact);
  return r;
}

// The e-activity's own items of the parts the strip of application folder
// `folder` carries go aside into *side while the strip's items take their
// place; the application's folder is emptied. The document's workspace stays
// for a strip that has none of its own yet, which opens on a copy of it. A
// strip that carries all of "main" has the document's named data wait here
// too. With no strip (folder null) nothing is kept aside.
void PutAside(const char *folder, SideArea *side) {
  side->blocks.clear();
  side->folder[0] = 0;
  if (folder == nullptr) return;
  side->form = StripForm{StripCarriesWholeMain(folder), true};
  side->need = PackCarried(folder, side->form, &side->blocks);
  std::memcpy(side->folder, folder, 9);
  EmptyFolder(folder, Filter{"EACT1", nullptr, false});
}

// Saves the strip of application folder `folder` into its data. The strip
// entered is the one left: its form was read from its data at the entry
// (side), and the document's record of it does not change while it runs.
u32 SaveStripBeside(const char *folder, const SideArea &side) {
  const bool entered = std::strcmp(folder, side.folder) == 0;
  const u32 reserve = entered ? side.need : 0;
  const bool whole = entered ? side.form.whole_main : StripCarriesWholeMain(folder);
  return SaveStrip(folder, StripForm{whole, true}, reserve);
}

// The e-activity's items kept aside in *side come back; *side is emptied.
void PutBackAside(SideArea *side) {
  if (side->folder[0] == 0) return;
  std::vector<FolderRef> folders;
  std::vector<ItemRef> items;
  if (ParseCarried(side->folder, side->blocks.data(), static_cast<u32>(side->blocks.size()), &folders, &items))
    PlaceCarried(side->folder, side->form, folders, items);
  side->blocks.clear();
  side->folder[0] = 0;
}

u32 SysSaveAppAreas(u32 mask, const u16 *path) {
  if (mask & kAreaUser) {
    if (McsAreaAddress() == nullptr || VarSlots() == nullptr) return ShowBox(kWorkMainUnreadable);
    Take(&g_user);
  }
  if (mask & kAreaEactSide) {
    char folder[9] = {};
    const bool strip = SysGlueStripFolder(folder);
    PutAside(strip ? folder : nullptr, &g_side);
  }
  if (mask & kAreaStrip) {
    // Without a current strip there is no strip data to keep.
    char folder[9] = {};
    if (SysGlueStripFolder(folder)) {
      if (u32 r = SaveStripBeside(folder, g_side)) return ShowBox(r);
    }
  }
  // The editor's state goes last when a strip is entered, after the strip
  // data steps that read the editor's current strip.
  if (mask & kAreaCarry) SysGlueEactCarry(1);
  if (mask & kAreaEactFile) {
    std::vector<u8> bytes;
    if (u32 r = McsWorkPackEact(&bytes)) return ShowBox(r);
    if (path == nullptr) return ShowBox(kWorkNoRoom);
    if (u32 r = WriteFileSafely(path, bytes)) return ShowBox(r);
  }
  return 0;
}

u32 SysRestoreAppAreas(u32 mask, const u16 *path) {
  if (mask & kAreaEactFile) {
    if (path == nullptr) return ShowBox(kWorkUnreadable);
    std::vector<u8> bytes;
    const u32 r = ReadFile(path, kEactFileLimit, &bytes);
    if (r == 1) {
      McsWorkEmptyEact();
    } else if (r != 0) {
      return ShowBox(r);
    } else if (u32 u = McsWorkUnpackEact(bytes.data(), static_cast<u32>(bytes.size()))) {
      return ShowBox(u);
    }
  }
  // Leaving a strip, the editor's state comes back first.
  if (mask & kAreaCarry) SysGlueEactCarry(0);
  if (mask & kAreaStrip) {
    char folder[9] = {};
    if (SysGlueStripFolder(folder)) {
      if (u32 r = RestoreStrip(folder)) return ShowBox(r);
    }
  }
  if (mask & kAreaEactSide) PutBackAside(&g_side);
  if (mask & kAreaUser) {
    PutBack(&g_user);
    g_user.held = false;
    g_user.area.clear();
    g_user.area.shrink_to_fit();
  }
  return 0;
}

u32 SysEactFileWorkSize(const u16 *path) {
  std::vector<u8> bytes;
  McsWorkPackEact(&bytes);
  u32 size = static_cast<u32>(bytes.size());
  const i32 h = path != nullptr ? FileOpen(path) : -1;
  if (h < 0) {
    size += 96;
  } else {
    FileClose(h);
  }
  return size;
}
