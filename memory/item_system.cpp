// The named system items: the REPLAY history, the function memories, the
// table range and a program's deletion, each changed in one step that
// leaves main memory as it was when it fails; and the checks of these items
// read from a file.
#include "memory/item_system.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/task.h"
#include "memory/mcs_api.h"
#include "memory/mcs_store.h"
#include "memory/str.h"
#include "number/real.h"
#include "ui/errcode.h"
#include "ui/setup.h"
#include "memory/token_len.h"

namespace {

constexpr const char *kReplay = "REPLAY";
constexpr const char *kTableFolder = "@TABLE";
constexpr const char *kRange = "RANGE";
constexpr u32 kTextHeader = 10;  // text items: 10 header bytes, then the text
constexpr u32 kReplayBaseNByte = 10;

u8 FolderType() { return McsKindToType(kMcsKindFolder); }

// The end of the text that starts at data[at], within size bytes: the
// position of its terminator, walked token by token, or size when none
// comes first.
u32 TextEnd(const u8 *data, u32 at, u32 size) { return at < size ? at + TokTextLen(data + at, size - at) : size; }

// The history's lines, each with its zero byte; empty when there is none.
std::vector<std::vector<char>> ReplayLines() {
  // Lines are read from the item's start, each up to its zero byte; a zero byte where a line would
  // begin ends the walk, so the padding after the last line yields no empty lines. A last line
  // without a terminator is taken up to the item's end.
  std::vector<std::vector<char>> lines;
  char folder[9] = {};
  SysGetAppName(folder);
  u8 *data = nullptr;
  u32 size = 0;
  if (folder[0] == 0 || McsFindItem(folder, kReplay, nullptr, nullptr, &data, &size) != 0) return lines;
  u32 at = 0;
  while (at < size && data[at] != 0) {
    const u32 end = TextEnd(data, at, size);
    std::vector<char> line(data + at, data + end);
    line.push_back(0);
    lines.push_back(std::move(line));
    at = end + 1;
  }
  return lines;
}

}  // namespace

// Replaces the item's bytes with data, padded with zeros to a multiple of 4 (13 bytes become 16).
// A missing item, or one of another type, is made with McsCreateItem; otherwise the existing item
// is resized in place.
u32 ItemWriteWhole(const char *folder, const char *name, u8 type, const void *data, u32 size) {
  // An empty item, or one the whole area could not hold, is refused before anything is looked up.
  if (size == 0 || size >= kMcsAreaSize) return kMcsNoRoom;
  const u32 size4 = (size + 3) & ~3u;
  std::vector<u8> bytes(size4, 0);
  std::memcpy(bytes.data(), data, size);
  u32 old = 0;
  u8 old_type = 0;
  if (McsFindItem(folder, name, &old_type, nullptr, nullptr, &old) != 0 || old_type != type)
    return McsCreateItem(folder, name, type, size4, bytes.data());
  // Growing inserts the room at the end before writing, so a failed insert leaves the old
  // contents.
  if (size4 > old) {
    if (u32 r = McsInsertBytes(folder, name, old, size4 - old, nullptr)) return r;
    return McsWriteBytes(folder, name, 0, size4, bytes.data());
  }
  // Shrinking writes first and cuts the tail after, so a failed write leaves the old size and
  // bytes.
  if (u32 r = McsWriteBytes(folder, name, 0, size4, bytes.data())) return r;
  return size4 < old ? McsCutBytes(folder, name, size4, old - size4) : 0;
}

// ---- REPLAY ----

u32 ItemReplayAdd(const char *text) {
  char folder[9] = {};
  SysGetAppName(folder);
  if (folder[0] == 0) return kMcsNoFolder;
  // The new line, cut to 255 bytes at a character boundary.
  std::vector<char> line;
  // Walks whole tokens and stops before the one that would pass kItemReplayMax - 1 bytes, so the
  // line with its zero byte never exceeds kItemReplayMax. A token length of 0 also ends the walk.
  const char *p = text;
  while (p != nullptr && *p != 0) {
    const u32 step = TokLenAt(p);
    if (step == 0 || static_cast<u32>(p + step - text) > kItemReplayMax - 1) break;
    p += step;
  }
  const u32 n = p == nullptr ? 0 : static_cast<u32>(p - text);
  // Empty text, or a first token already too long, adds nothing and still returns 0.
  if (n == 0) return 0;
  line.assign(text, text + n);
  line.push_back(0);

  std::vector<std::vector<char>> lines = ReplayLines();
  // Taken before the write, as the write itself creates the item.
  const bool created = McsFindItem(folder, kReplay, nullptr, nullptr, nullptr, nullptr) != 0;
  lines.push_back(line);
  u32 total = 0;
  for (const auto &l : lines) total += static_cast<u32>(l.size());
  // Oldest lines are dropped until the rest, zero bytes included, fit in kItemReplayMax. Because
  // the new line alone fits, this never reaches it. Example: with kItemReplayMax 300, lines of 200
  // and 80 bytes plus a new 50-byte line total 330, so the 200-byte line goes and 130 bytes
  // remain.
  size_t first = 0;
  while (total > kItemReplayMax) total -= static_cast<u32>(lines[first++].size());
  std::vector<char> bytes;
  for (size_t k = first; k < lines.size(); ++k) bytes.insert(bytes.end(), lines[k].begin(), lines[k].end());
  if (u32 r = ItemWriteWhole(folder, kReplay, FolderType(), bytes.data(), static_cast<u32>(bytes.size()))) return r;
  // Only a newly made history records setup byte 10: 1 when the setup mode is nonzero, else 0.
  if (created) SetupSetByte(kReplayBaseNByte, SetupGetItem(kSetupMode) != 0 ? 1 : 0);
  return 0;
}

u32 ItemReplayCount() { return static_cast<u32>(ReplayLines().size()); }

void ItemReplayDelete() {
  char folder[9] = {};
  SysGetAppName(folder);
  if (folder[0] != 0) McsDeleteItem(folder, kReplay);
}

// Lines count from 1; the size includes the zero byte, so it is the room ItemReplayLine needs in
// out.
i32 ItemReplayLineSize(u32 i) {
  const auto lines = ReplayLines();
  if (i == 0 || i > lines.size()) return -1;
  return static_cast<i32>(lines[i - 1].size());
}

u32 ItemReplayLine(u32 i, char *out) {
  const auto lines = ReplayLines();
  out[0] = 0;
  if (i == 0 || i > lines.size()) return 1;
  std::memcpy(out, lines[i - 1].data(), lines[i - 1].size());
  return 0;
}

// ---- run screen rows ----

namespace {
constexpr const char *kRunRows = "RUNROWS";
}  // namespace

u32 ItemRunRowsWrite(const u8 *rec) {
  char folder[9] = {};
  SysGetAppName(folder);
  if (folder[0] == 0) return kMcsNoFolder;
  return ItemWriteWhole(folder, kRunRows, FolderType(), rec, kItemRunRowsSize);
}

u32 ItemRunRowsRead(u8 *rec) {
  char folder[9] = {};
  SysGetAppName(folder);
  u8 *data = nullptr;
  u32 size = 0;
  if (folder[0] == 0 || McsFindItem(folder, kRunRows, nullptr, nullptr, &data, &size) != 0) return 1;
  if (!ItemRunRowsItemOk(data, size)) return 1;
  std::memcpy(rec, data, kItemRunRowsSize);
  return 0;
}

void ItemRunRowsDelete() {
  char folder[9] = {};
  SysGetAppName(folder);
  if (folder[0] != 0) McsDeleteItem(folder, kRunRows);
}

// ---- function memories ----

char *ItemFmemName(u32 slot, char *dst) {
  // The slot is taken modulo 100, which keeps "FMEM" and at most two digits within 8 characters
  // and the terminator.
  std::snprintf(dst, 9, "FMEM%u", static_cast<unsigned>(slot % 100));
  return dst;
}

u32 ItemFmemStore(u32 slot, const char *text) {
  if (slot == 0 || slot > kItemFmemCount) return kErrNotFound;
  char name[9];
  ItemFmemName(slot, name);
  const u32 n = TokTextLen(text);
  // Empty text removes the memory instead of storing an empty item; a failed delete is not
  // reported.
  if (n == 0) {
    McsDeleteItem(McsKindFolder(kMcsKindText), name);
    return 0;
  }
  // Layout: 10 zero header bytes, the text, then its zero byte.
  std::vector<u8> bytes(kTextHeader + n + 1, 0);
  std::memcpy(bytes.data() + kTextHeader, text, n);
  return ItemWriteWhole(McsKindFolder(kMcsKindText), name, McsKindToType(kMcsKindText), bytes.data(),
                        static_cast<u32>(bytes.size()));
}

const char *ItemFmemData(u32 slot) {
  if (slot == 0 || slot > kItemFmemCount) return nullptr;
  char name[9];
  u8 *data = nullptr;
  u32 size = 0;
  u8 type = 0;
  if (McsFindItem(McsKindFolder(kMcsKindText), ItemFmemName(slot, name), &type, nullptr, &data, &size) != 0)
    return nullptr;
  // An item of another type, or one with no room for text after the header, reads as no memory.
  if (type != McsKindToType(kMcsKindText) || size <= kTextHeader) return nullptr;
  // A text must end inside its item.
  if (TextEnd(data, kTextHeader, size) >= size) return nullptr;
  const char *text = reinterpret_cast<const char *>(data + kTextHeader);
  // A memory whose text is empty reads as absent, as ItemFmemStore never writes one.
  return text[0] == 0 ? nullptr : text;
}

u32 ItemFmemLength(u32 slot) {
  const char *text = ItemFmemData(slot);
  return TokTextLen(text);
}

// ---- table range ----

u32 ItemTableRangeRead(u8 *dst) {
  u32 size = 0;
  u8 *data = nullptr;
  if (McsFindItem(kTableFolder, kRange, nullptr, nullptr, &data, &size) != 0 || size < kItemTableRangeSize)
    return 65;
  std::memcpy(dst, data, kItemTableRangeSize);
  return 0;
}

u32 ItemTableRangeWrite(const u8 *rec) {
  if (McsFindFolder(kTableFolder, nullptr, nullptr) != 0)
    if (u32 r = McsCreateFolder(kTableFolder)) return r;
  return ItemWriteWhole(kTableFolder, kRange, FolderType(), rec, kItemTableRangeSize);
}

u32 ItemDeleteProgram(const char *name) { return McsDeleteByKind(kMcsKindProgram, name); }

// ---- checks of items read from files ----

bool ItemReplayItemOk(const u8 *data, u32 size) {
  u32 at = 0;
  while (at < size && data[at] != 0) {
    const u32 end = TextEnd(data, at, size);
    // Each line with its zero byte must end inside the item and fit in kItemReplayMax. The total
    // is not checked here.
    if (end >= size || end + 1 > kItemReplayMax) return false;
    at = end + 1;
  }
  // After the lines, only zero padding may follow.
  for (; at < size; ++at)
    if (data[at] != 0) return false;
  return true;
}

bool ItemRunRowsItemOk(const u8 *data, u32 size) {
  if (size != kItemRunRowsSize) return false;
  const u8 row = data[kItemRunRowsText], bottom = data[kItemRunRowsText + 1];
  // The row byte must be 1 to 7, the flag after it 0 or 1, and the flag 1 only with row 7; every
  // later byte must be zero.
  if (row < 1 || row > 7 || bottom > 1 || (bottom == 1 && row != 7)) return false;
  for (u32 at = kItemRunRowsText + 2; at < size; ++at)
    if (data[at] != 0) return false;
  return true;
}

bool ItemFmemItemOk(const u8 *data, u32 size) { return size > kTextHeader && TextEnd(data, kTextHeader, size) < size; }

bool ItemTableRangeItemOk(const u8 *data, u32 size) {
  return size == kItemTableRangeSize && RealsAreScalarForm(data, 3);
}

bool ItemProgramItemOk(const u8 *data, u32 size) {
  // Like a function memory, except that header byte 9 must also be zero.
  return size > kTextHeader && data[9] == 0 && TextEnd(data, kTextHeader, size) < size;
}
