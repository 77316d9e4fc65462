// Numbered graph function items.
#include "graph/memory/gmem_func.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "eval/token.h"
#include "graph/memory/gmem_record.h"
#include "memory/byte_order.h"
#include "memory/mcs_api.h"
#include "ui/errcode.h"

namespace {

constexpr u8 kGraphFuncKind = 2;

// The item name of slot n ("1".."20"); false for a slot outside 1..20.
bool SlotName(int n, char (&name)[4]) {
  // A slot's item name is its number in decimal, so "20" plus the zero byte fits the 4-byte buffer
  // once the range check has passed.
  if (n < 1 || n > kGmemFuncSlots) return false;
  std::snprintf(name, sizeof name, "%d", n);
  return true;
}

// The item's data and size; false when it is missing.
bool OpenSlot(int n, u8 **data, u32 *size) {
  char name[4];
  if (!SlotName(n, name)) return false;
  return McsOpenByKindPtr(kGraphFuncKind, name, size, data) == 0;
}

}  // namespace

u16 GmemReadFuncType(int n) {
  u8 *data = nullptr;
  u32 size = 0;
  // An item too short for a type word reads as 0, the same as a missing one.
  if (!OpenSlot(n, &data, &size) || size < 2) return 0;
  return byteorder::Get16(data);
}

u32 GmemReadFuncHeader(int n, u32 *out) {
  u8 *data = nullptr;
  u32 size = 0;
  *out = 0;
  // *out is set before the item is opened, so a missing or short item leaves 0 both there and in
  // the result.
  if (!OpenSlot(n, &data, &size) || size < kGmemFuncHeader) return 0;
  *out = byteorder::Get32(data);
  return *out;
}

const char *GmemFuncDataPtr(int n) {
  // The empty text is a static byte, so it stays valid when main memory moves, unlike a pointer
  // into an item.
  static const char kEmpty[1] = {0};
  u8 *data = nullptr;
  u32 size = 0;
  if (!OpenSlot(n, &data, &size)) return nullptr;
  if (size <= kGmemFuncHeader || size > kGmemFuncHeader + kGmemFuncTextMax) return kEmpty;
  // The text must end inside its item, its end found token by token (the
  // zero second byte of Xmin or If ends nothing).
  const u32 room = size - kGmemFuncHeader;
  if (TokTextLen(data + kGmemFuncHeader, room) >= room) return kEmpty;
  return reinterpret_cast<const char *>(data + kGmemFuncHeader);
}

bool GmemFuncItemOk(const u8 *data, u32 size) {
  if (size < kGmemFuncHeader) return false;
  const u32 room = size - kGmemFuncHeader;
  // Unlike GmemFuncDataPtr, an item holding only the header passes here, and no 256-byte limit is
  // applied to the text.
  return room == 0 || TokTextLen(data + kGmemFuncHeader, room) < room;
}

u32 GmemWriteFuncItem(int n, const u8 head[4], const char *text) {
  char name[4];
  if (!SlotName(n, name)) return kErrMemory;
  const u32 len = TokStatementLen(reinterpret_cast<const u8 *>(text));
  // The vector starts zeroed, so the byte after the copied statement is the text's zero
  // terminator. For example, a 5-byte statement gives a 10-byte item.
  std::vector<u8> item(kGmemFuncHeader + len + 1, 0);
  std::memcpy(item.data(), head, kGmemFuncHeader);
  std::memcpy(item.data() + kGmemFuncHeader, text, len);
  // The graph table and record are forgotten even when the store then fails. The old item is
  // deleted before the create, so a failed create leaves the slot empty.
  GmemForgetGraphTable();
  McsDeleteByKind(kGraphFuncKind, name);
  if (McsCreateByKind(kGraphFuncKind, name, static_cast<u32>(item.size()), item.data()) != 0) return kErrMemory;
  return 0;
}

void GmemDeleteFunc(int n) {
  char name[4];
  if (!SlotName(n, name)) return;
  GmemForgetGraphTable();
  McsDeleteByKind(kGraphFuncKind, name);
}

u8 GmemReadFuncKind(int n) {
  u8 *data = nullptr;
  u32 size = 0;
  if (!OpenSlot(n, &data, &size) || size < kGmemFuncHeader) return 0;
  return data[3];
}

u32 GmemTestFuncFlags(int n, u8 mask) {
  u8 *data = nullptr;
  u32 size = 0;
  if (!OpenSlot(n, &data, &size) || size < kGmemFuncHeader) return 0;
  return (data[2] & mask) == mask ? 1 : 0;
}

char *GmemReadFuncText(int n, char *buf) {
  buf[0] = 0;
  const char *text = GmemFuncDataPtr(n);
  if (text == nullptr) return buf;
  // The text must end inside at most 256 bytes, so len is at most 255 and buf[len + 1] is at most
  // buf[256].
  const u32 len = TokTextLen(text);
  std::memcpy(buf, text, len);
  buf[len] = 0;
  buf[len + 1] = 0;  // the second zero that token readers step onto
  return buf;
}

namespace {

// Writes `count` header bytes at `at` of slot n, making the item from
// `fresh` when it is missing.
u32 WriteHeader(int n, const u8 *bytes, u32 at, u32 count, const u8 fresh[4]) {
  char name[4];
  if (!SlotName(n, name)) return kErrMemory;
  u8 *data = nullptr;
  u32 size = 0;
  GmemForgetGraphTable();
  // A missing item, or one shorter than the header, is rebuilt as fresh plus one zero text byte,
  // with the new bytes laid over fresh. An existing item is changed in place, keeping its size and
  // text.
  if (!OpenSlot(n, &data, &size) || size < kGmemFuncHeader) {
    McsDeleteByKind(kGraphFuncKind, name);
    u8 item[kGmemFuncHeader + 1];
    std::memcpy(item, fresh, kGmemFuncHeader);
    item[kGmemFuncHeader] = 0;
    std::memcpy(item + at, bytes, count);
    return McsCreateByKind(kGraphFuncKind, name, sizeof item, item) == 0 ? 0 : kErrMemory;
  }
  std::memcpy(data + at, bytes, count);
  return 0;
}

}  // namespace

u32 GmemSetFuncKind(int n, u8 kind) {
  const u8 fresh[4] = {0, 0, 0, 0};
  return WriteHeader(n, &kind, 3, 1, fresh);
}

u32 GmemSetFuncType(int n, u16 type) {
  // The type word fills bytes 0-1 in little-endian order. An item made here gets kind byte 2 from
  // fresh.
  const u8 fresh[4] = {0, 0, 0, 2};
  u8 bytes[2];
  byteorder::Put16(bytes, type);
  return WriteHeader(n, bytes, 0, 2, fresh);
}

void GmemSetFuncFlags(int n, u8 on, u8 mask) {
  char name[4];
  if (!SlotName(n, name)) return;
  // Any nonzero on becomes 1.
  GmemSetItemFlags(kGraphFuncKind, name, static_cast<i8>(on != 0), mask);
}

u32 GmemSetItemFlags(u8 kind, const char *name, i8 on, u8 mask) {
  u8 *data = nullptr;
  u32 size = 0;
  // Only byte 2 is touched, so 3 bytes suffice. A missing or shorter item is left unchanged, and
  // the result is still 0.
  if (McsOpenByKindPtr(kind, name, &size, &data) != 0 || size < 3) return 0;
  // For example, with data[2] = 0x81, mask 0x80 and on = 0, the byte becomes 0x01.
  data[2] = static_cast<u8>(on != 0 ? (data[2] | mask) : (data[2] & ~mask));
  return 0;
}
