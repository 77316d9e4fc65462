// What the graph screen last drew: the mode bytes of "GRPMODE", the ring of
// graph commands ("COMGRAPH", "COM"1..30) and the read-out values, with
// what forgets them when a function, table or window changes.
#include "graph/memory/gmem_record.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "eval/token.h"
#include "kernel/task.h"
#include "memory/item_array.h"
#include "memory/mcs_api.h"
#include "ui/errcode.h"
#include "ui/fkey.h"

namespace {

// Every item of this file is a work item, opened, created and deleted under this kind.
constexpr u8 kWork = kMcsKindWork;
// Command items carry the 4-byte header of graph function items: the type word in bytes 0-1 and
// the kind byte in byte 3.
constexpr u32 kHeader = 4;

// The pointer goes into main memory and holds only until the next create or delete.
u8 *Open(const char *name, u32 *size) {
  u8 *data = nullptr;
  if (McsOpenByKindPtr(kWork, name, size, &data) != 0) return nullptr;
  return data;
}

// Byte at of a small work item, made as {0, 0} when missing, set to v.
u32 WriteModeByte(u32 at, u8 v) {
  u32 size = 0;
  if (Open("GRPMODE", &size) != nullptr && size >= 2)
    return McsWriteByKind(kWork, "GRPMODE", 1, &v, at) <= 2 ? 0 : kErrMemory;
  McsDeleteByKind(kWork, "GRPMODE");
  u8 item[2] = {0, 0};
  item[at] = v;
  return McsCreateByKind(kWork, "GRPMODE", 2, item) <= 2 ? 0 : kErrMemory;
}

u8 ReadModeByte(u32 at) {
  u32 size = 0;
  const u8 *data = Open("GRPMODE", &size);
  // A byte past the item's size reads as 0, as does a missing item.
  return data != nullptr && size > at ? data[at] : 0;
}

// Where the first expression of a parametric command ends: the first comma
// outside brackets, or len (the statement's length in the text p).
u32 FirstExpressionEnd(const u8 *p, u32 len) {
  i32 depth = 0;
  // The text is stepped token by token. A 2-byte token is skipped whole, so its second byte is
  // never taken for a bracket or comma. For example, "(A,B),C" gives 5, because the comma at 2
  // lies at depth 1.
  for (u32 i = 0, n = 1; i < len; i += n) {
    const u8 c = p[i];
    n = TokLenAt(p + i);
    if (n == 2) continue;
    if (c == '(' || c == '[' || c == '{') ++depth;
    // An unmatched closing bracket never drives the depth below zero.
    if ((c == ')' || c == ']' || c == '}') && depth > 0) --depth;
    if (c == ',' && depth == 0) return i;
  }
  return len;
}

void SlotName(u32 slot, char *dst) { std::snprintf(dst, 8, "COM%u", static_cast<unsigned>(slot)); }

// {first slot, count} of the ring; false when it is missing.
bool ReadRing(u8 *first, u8 *count) {
  u32 size = 0;
  const u8 *data = Open("COMGRAPH", &size);
  if (data == nullptr || size < 2) return false;
  *first = data[0] >= 1 && data[0] <= kGmemCommandSlots ? data[0] : 1;
  *count = data[1] <= kGmemCommandSlots ? data[1] : kGmemCommandSlots;
  return true;
}

}  // namespace

u8 GmemReadGraphMode() { return ReadModeByte(0); }
u32 GmemWriteGraphMode(u8 mode) { return WriteModeByte(0, mode); }
u8 GmemReadGraphModeAux() { return ReadModeByte(1); }
u32 GmemWriteGraphModeAux(u8 v) { return WriteModeByte(1, v); }

u32 GmemEnsureGraphMode() {
  u32 size = 0;
  // An existing GRPMODE of any size is kept as it is.
  if (Open("GRPMODE", &size) != nullptr) return 0;
  const u8 item[2] = {0, 0};
  return McsCreateByKind(kWork, "GRPMODE", 2, item) <= 2 ? 0 : kErrMemory;
}

u32 GmemAppendGraphCommand(const char *text, u16 type, u8 kind) {
  const u8 *src = reinterpret_cast<const u8 *>(text);
  if (src == nullptr || src[0] == 0) return kErrSyntax;
  u8 first = 1;
  u8 count = 0;
  // A missing or short ring is recreated as {1, 0}, matching the local defaults.
  if (!ReadRing(&first, &count)) {
    const u8 ring[2] = {1, 0};
    McsDeleteByKind(kWork, "COMGRAPH");
    if (McsCreateByKind(kWork, "COMGRAPH", 2, ring) > 2) return kErrMemory;
  }
  u32 slot;
  // While the ring is not full, commands fill slots 1, 2 and on. Once it is full, the slot named
  // first, the oldest, is overwritten.
  if (count < kGmemCommandSlots) {
    ++count;
    slot = count;
  } else {
    slot = first;
  }
  // The item is built whole before it is stored.
  const u32 len = TokStatementLen(src);
  std::vector<u8> item(kHeader + len, 0);
  item[0] = static_cast<u8>(type & 0xFF);
  item[1] = static_cast<u8>(type >> 8);
  item[3] = kind;
  std::memcpy(item.data() + kHeader, src, len);
  // A type word with both bits 0x401 set stores two texts. The comma ending the first expression
  // becomes 0xF6, or 0xF6 is appended when there is no such comma, as in parametric function
  // items.
  if ((type & 0x401) == 0x401) {
    const u32 end = FirstExpressionEnd(src, len);
    if (end < len) {
      item[kHeader + end] = 0xF6;
    } else {
      item.push_back(0xF6);
    }
  }
  item.push_back(0);
  char name[8];
  SlotName(slot, name);
  McsDeleteByKind(kWork, name);
  // A failed store deletes every command item and the read-outs, through GmemDeleteCommands.
  if (McsCreateByKind(kWork, name, static_cast<u32>(item.size()), item.data()) > 2) {
    GmemDeleteCommands();
    return kErrMemory;
  }
  // While the ring is filling, first stays 1. Once full, it names the slot after the one just
  // written, wrapping: writing slot 30 of 30 gives 1, and writing slot 7 gives 8.
  first = static_cast<u8>(count == kGmemCommandSlots ? (slot % kGmemCommandSlots) + 1 : 1);
  const u8 ring[2] = {first, count};
  if (McsWriteByKind(kWork, "COMGRAPH", 2, ring, 0) > 2) {
    GmemDeleteCommands();
    return kErrMemory;
  }
  return 0;
}

u32 GmemCommandName(i32 i, char *dst) {
  u8 first = 1;
  u8 count = 0;
  // The result is 1 when the ring is missing or empty, or i lies outside 0..count.
  if (!ReadRing(&first, &count) || i < 0 || i > count || count == 0) return 1;
  u32 slot;
  // An i of 0 or 1 names the newest command. For example, with the ring full and first = 5, the
  // newest is 5+30-1 = 34, wrapped to 4, and i = 2 names slot 5, the oldest. With count = 3 not
  // full, the newest is slot 3, and i = 2 and 3 name slots 1 and 2.
  if (i <= 1) {
    slot = first + count - 1u;
  } else if (count < kGmemCommandSlots) {
    slot = static_cast<u32>(i) - 1;
  } else {
    slot = static_cast<u32>(i) + first - 2;
  }
  while (slot > kGmemCommandSlots) slot -= kGmemCommandSlots;
  SlotName(slot, dst);
  return 0;
}

u8 GmemCommandCount() {
  u8 first = 1;
  u8 count = 0;
  return ReadRing(&first, &count) ? count : 0;
}

i32 GmemCommandTextPtr(i32 i, const char **out) {
  static const char kEmpty[1] = {0};
  char name[8];
  if (GmemCommandName(i, name) != 0) return -1;
  u32 size = 0;
  const u8 *data = Open(name, &size);
  if (data == nullptr) return -1;
  // A header-only item, or a text not ending inside its item, gives the static empty text. The
  // result -1 comes only when the command or its item is missing.
  if (size <= kHeader || TokTextLen(data + kHeader, size - kHeader) >= size - kHeader) {
    *out = kEmpty;
  } else {
    *out = reinterpret_cast<const char *>(data + kHeader);
  }
  return 0;
}

namespace {

// The header bytes of the i-th command in place; null when there is none.
const u8 *CommandHead(i32 i) {
  char name[8];
  if (GmemCommandName(i, name) != 0) return nullptr;
  u32 size = 0;
  const u8 *data = Open(name, &size);
  return data != nullptr && size >= kHeader ? data : nullptr;
}

}  // namespace

u16 GmemReadCommandType(i32 i) {
  const u8 *h = CommandHead(i);
  return h ? static_cast<u16>(h[0] | (h[1] << 8)) : 0;
}

u8 GmemReadCommandKind(i32 i) {
  const u8 *h = CommandHead(i);
  return h ? h[3] : 0;
}

u32 GmemReplaceNewestCommandText(const char *text) {
  char name[8];
  if (GmemCommandName(1, name) != 0) return kErrMemory;
  u32 size = 0;
  if (Open(name, &size) == nullptr) return kErrMemory;
  // The text and its zero byte, padded with zeros: nothing past the source
  // is read.
  const u32 len = TokTextLen(text);
  // The text and its zero byte are rounded up to whole words: a len of 5 gives (5+1+3)&~3 = 8
  // bytes.
  std::vector<u8> padded((len + 1 + 3) & ~3u, 0);
  std::memcpy(padded.data(), text, len);
  // The text is replaced only when the padded text exactly fills the item's current text area.
  // Here only a write code of 1 counts as success.
  if (kHeader + padded.size() != size) return kErrMemory;
  return McsWriteByKind(kWork, name, static_cast<u32>(padded.size()), padded.data(), kHeader) == 1 ? 0 : kErrMemory;
}

void GmemDeleteCommands() {
  // Every item of the ring is named "COM..." ("COMGRAPH", "COM1".."COM30",
  // "COMOBCD", "COMLINE"): with none there, one search replaces the 32 deletions.
  if (McsFindByKind(kWork, "COM", 1) != 0) return;
  McsDeleteByKind(kWork, "COMGRAPH");
  for (u32 slot = 1; slot <= kGmemCommandSlots; ++slot) {
    char name[8];
    SlotName(slot, name);
    McsDeleteByKind(kWork, name);
  }
  McsDeleteByKind(kWork, "COMOBCD");
  GmemDeleteLineReadout();
}

u32 GmemWriteLineReadout(const GmemLineReadout *r) {
  // The old read-out is deleted first, and the struct is stored as raw bytes. Reading copies it
  // back only from an item at least that large.
  GmemDeleteLineReadout();
  return McsCreateByKind(kWork, "COMLINE", sizeof *r, r) <= 2 ? 0 : kErrMemory;
}

u32 GmemReadLineReadout(GmemLineReadout *r) {
  u32 size = 0;
  const u8 *data = Open("COMLINE", &size);
  if (data == nullptr || size < sizeof *r) return kErrMemory;
  std::memcpy(r, data, sizeof *r);
  return 0;
}

void GmemDeleteLineReadout() { McsDeleteByKind(kWork, "COMLINE"); }

u32 GmemWriteComValue(const BcdReal *v, i32 idx) {
  if (idx < 0 || idx > 2) return kErrMemory;
  u32 size = 0;
  // A missing or short COMOBCD is made as three error reals carrying kErrMemory, so entries never
  // written read back as errors. Entry idx sits at idx * sizeof(BcdReal).
  if (Open("COMOBCD", &size) == nullptr || size < 3 * sizeof(BcdReal)) {
    BcdReal none[3];
    for (BcdReal &r : none) RealMakeError(kErrMemory, &r);
    McsDeleteByKind(kWork, "COMOBCD");
    if (McsCreateByKind(kWork, "COMOBCD", sizeof none, none) > 2) return kErrMemory;
  }
  return McsWriteByKind(kWork, "COMOBCD", sizeof(BcdReal), v, static_cast<u32>(idx) * sizeof(BcdReal)) <= 2 ? 0 : kErrMemory;
}

u32 GmemReadComValue(BcdReal *out, i32 idx) {
  u32 size = 0;
  const u8 *data = Open("COMOBCD", &size);
  // The size check keeps the requested entry wholly inside the item.
  if (data == nullptr || idx < 0 || idx > 2 || size < (static_cast<u32>(idx) + 1) * sizeof(BcdReal)) return kErrMemory;
  std::memcpy(out, data + static_cast<u32>(idx) * sizeof(BcdReal), sizeof(BcdReal));
  return 0;
}

void GmemDeleteGraphRecord() {
  // In these two applications, shift function-key group 1 is rebuilt before GRPMODE and the
  // commands are deleted.
  if (SysIsAppName("@RUNMAT") || SysIsAppName("@PROG")) FkeyBuildShiftGroup(1);
  McsDeleteByKind(kWork, "GRPMODE");
  GmemDeleteCommands();
}

// Each change to a graph function, through GmemForgetTable, also clears GRPMODE, the commands and
// the read-outs.
void GmemForgetGraphTable() { GmemForgetTable(kItemMatGraphTable); }

namespace {
// The "PLOT" item (kGmemPlotBytes bytes), nullptr when missing or short.
u8 *OpenPlot() {
  // PLOT holds the newest point in bytes 0-7, the one before it in bytes 8-15, and the number of
  // points held in byte 16.
  u32 size = 0;
  u8 *data = Open("PLOT", &size);
  return data != nullptr && size >= kGmemPlotBytes ? data : nullptr;
}

u32 NewPlot(const u8 pt[8]) {
  McsDeleteByKind(kWork, "PLOT");
  u8 item[kGmemPlotBytes] = {};
  std::memcpy(item, pt, 8);
  item[16] = 1;
  return McsCreateByKind(kWork, "PLOT", sizeof item, item) == 0 ? 0 : kErrMemory;
}
}  // namespace

u32 GmemAddPlotPoint(const u8 pt[8]) {
  u8 *data = OpenPlot();
  if (data == nullptr) return NewPlot(pt);
  // The current point moves to bytes 8-15 before the new one goes in, so at most two points are
  // kept.
  std::memmove(data + 8, data, 8);
  std::memcpy(data, pt, 8);
  data[16] = 2;
  return 0;
}

// The newest point is overwritten without shifting, and the stored count stays as it was.
u32 GmemSetPlotPoint(const u8 pt[8]) {
  u8 *data = OpenPlot();
  if (data == nullptr) return NewPlot(pt);
  std::memcpy(data, pt, 8);
  return 0;
}

// The result is the stored count, or 0 with out untouched when PLOT is missing or short.
u32 GmemReadPlot(u8 out[16]) {
  const u8 *data = OpenPlot();
  if (data == nullptr) return 0;
  std::memcpy(out, data, 16);
  return data[16];
}

void GmemDeletePlot() { McsDeleteByKind(kWork, "PLOT"); }

void RecurResetGraphState() { GmemForgetTable(kItemMatRecurTable); }

void GmemForgetTable(u8 matrix) {
  // The matrix goes first, then the graph record. The PLOT item is not deleted here.
  ItemMatDelete(matrix);
  GmemDeleteGraphRecord();
}
