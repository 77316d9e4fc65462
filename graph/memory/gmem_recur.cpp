// Recursion formula items, and the tokens that name the recursion's values,
// terms and formulas.
#include "graph/memory/gmem_recur.h"

#include <cstring>
#include <vector>

#include "memory/token_len.h"
#include "graph/memory/gmem_func.h"
#include "graph/memory/gmem_record.h"
#include "memory/mcs_api.h"
#include "ui/errcode.h"

namespace {

// The item kind passed to every McsByKind call in this file; items of another kind under the same
// names are not these formulas.
constexpr u8 kFormulaKind = 2;
// Type word (two bytes), attribute byte and kind byte come before the text; Open refuses any item
// shorter than this.
constexpr u32 kHeader = 4;
// RecurWriteFormula refuses texts of 256 bytes or more, so a stored item is at most 4 + 255 + 1 =
// 260 bytes, the bound RecurFormulaDataPtr reads against.
constexpr u32 kTextMax = 256;

// 1 to 3 give "AN", "BN", "CN"; any other value gives nullptr, which every caller treats as no
// formula.
const char *Name(int which) {
  static const char *const kNames[3] = {"AN", "BN", "CN"};
  return which >= 1 && which <= 3 ? kNames[which - 1] : nullptr;
}

// nullptr for a bad which, a missing item or one shorter than the header; *size may still have
// been set even then.
u8 *Open(int which, u32 *size) {
  const char *name = Name(which);
  u8 *data = nullptr;
  if (name == nullptr || McsOpenByKindPtr(kFormulaKind, name, size, &data) != 0) return nullptr;
  return *size >= kHeader ? data : nullptr;
}

// Makes the formula as the header `head` and an empty text when missing.
u32 Ensure(int which, const u8 head[4]) {
  // A formula with a full header is kept as it is; anything shorter is deleted and replaced by a
  // five-byte item of head plus the end byte.
  u32 size = 0;
  if (Open(which, &size) != nullptr) return 0;
  const char *name = Name(which);
  if (name == nullptr) return kErrMemory;
  McsDeleteByKind(kFormulaKind, name);
  u8 item[kHeader + 1] = {head[0], head[1], head[2], head[3], 0};
  return McsCreateByKind(kFormulaKind, name, sizeof item, item) == 0 ? 0 : kErrMemory;
}

// A new formula: selected, drawn with the normal line style (2).
constexpr u8 kFresh[4] = {kRecurFormulaType & 0xFF, kRecurFormulaType >> 8, kRecurSelected, 2};

}  // namespace

// Linear search of a fixed table; the an+2, bn+2 and cn+2 tokens are not in it and give 0. E.g.
// 0x7F 0xA7 (bn) gives kRecurWorkAn + 3 = 0x113.
u32 RecurIdOfToken(const u8 *t) {
  struct Row {
    u8 lead, second;
    u32 id;
  };
  static constexpr Row kIds[] = {
      {0x7F, 0x95, kRecurIdStart}, {0x7F, 0x96, kRecurIdEnd},
      {0x7F, 0xA4, kRecurIdA0},    {0x7F, 0xAA, kRecurIdA0 + 1}, {0xF9, 0x15, kRecurIdA0 + 2},
      {0x7F, 0xA5, kRecurIdA1},    {0x7F, 0xAB, kRecurIdA1 + 1}, {0xF9, 0x16, kRecurIdA1 + 2},
      {0x7F, 0xA6, kRecurIdA2},    {0x7F, 0xAC, kRecurIdA2 + 1}, {0xF9, 0x17, kRecurIdA2 + 2},
      {0x7F, 0xAD, kRecurIdAStart}, {0x7F, 0xAE, kRecurIdAStart + 1}, {0xF9, 0x18, kRecurIdAStart + 2},
      {0x7F, 0xA0, kRecurWorkAn},  {0x7F, 0xA1, kRecurWorkAn + 1},
      {0x7F, 0xA7, kRecurWorkAn + 3}, {0x7F, 0xA8, kRecurWorkAn + 4},
      {0xF9, 0x12, kRecurWorkAn + 6}, {0xF9, 0x13, kRecurWorkAn + 7},
      {0x7F, 0xA3, kRecurWorkN},
  };
  for (const Row &r : kIds)
    if (t[0] == r.lead && t[1] == r.second) return r.id;
  return 0;
}

// Each formula owns three consecutive second bytes: 0x7F 0xA8 lies in 0xA7..0xA9 and gives 2 (b).
int RecurFormulaOfToken(const u8 *t) {
  if (t[0] == 0x7F && t[1] >= 0xA0 && t[1] <= 0xA2) return 1;
  if (t[0] == 0x7F && t[1] >= 0xA7 && t[1] <= 0xA9) return 2;
  if (t[0] == 0xF9 && t[1] >= 0x12 && t[1] <= 0x14) return 3;
  return 0;
}

// Steps whole tokens until TokLenAt gives 0, so the count stops before the end and never splits a
// two-byte token.
u32 RecurTextLength(const u8 *text) {
  u32 i = 0;
  while (const u32 n = TokLenAt(text + i)) i += n;
  return i;
}

u32 RecurWriteFormula(int which, const char *text) {
  const char *name = Name(which);
  if (name == nullptr) return kErrMemory;
  const u32 len = RecurTextLength(reinterpret_cast<const u8 *>(text));
  // An empty text returns before the graph state is reset.
  if (len == 0) return 0;
  if (len >= kTextMax) return kErrMemory;
  // Reached only once the text is known to fit, so a refused write leaves the drawn graph
  // remembered.
  RecurResetGraphState();
  u8 head[4];
  std::memcpy(head, kFresh, sizeof head);
  u32 size = 0;
  // An existing formula keeps its type, selection bit and kind; only its text changes.
  if (const u8 *old = Open(which, &size)) std::memcpy(head, old, kHeader);
  // Zero-filled, so the byte after the text is already the end.
  std::vector<u8> item(kHeader + len + 1, 0);
  std::memcpy(item.data(), head, kHeader);
  std::memcpy(item.data() + kHeader, text, len);
  // A new item of the full size is made before the old one goes.
  McsDeleteByKind(kFormulaKind, name);
  return McsCreateByKind(kFormulaKind, name, static_cast<u32>(item.size()), item.data()) == 0 ? 0 : kErrMemory;
}

void RecurSelectFormula(int which, u8 on) {
  const char *name = Name(which);
  if (name == nullptr) return;
  // Reset happens even when the formula turns out to be missing.
  RecurResetGraphState();
  // on is folded to 0 or 1, with kRecurSelected as the mask.
  GmemSetItemFlags(kFormulaKind, name, static_cast<i8>(on != 0), kRecurSelected);
}

u32 RecurSetFormulaKind(int which, u8 kind) {
  RecurResetGraphState();
  // Ensure gives kErrMemory for a which outside 1..3 as well as for a failed create.
  if (Ensure(which, kFresh) != 0) return kErrMemory;
  u32 size = 0;
  u8 *data = Open(which, &size);
  if (data == nullptr) return kErrMemory;
  // Written in place through the pointer into main memory; no item is remade.
  data[3] = kind;
  return 0;
}

void RecurDeleteFormula(int which) {
  const char *name = Name(which);
  if (name == nullptr) return;
  RecurResetGraphState();
  McsDeleteByKind(kFormulaKind, name);
}

u32 RecurFormulaLength(int which) {
  u32 size = 0;
  // The count includes the end byte: a 3-byte text stored by RecurWriteFormula gives 4.
  return Open(which, &size) != nullptr ? size - kHeader : 0;
}

const char *RecurFormulaDataPtr(int which) {
  // Static, so the returned empty text stays valid after the call.
  static const char kEmpty[1] = {0};
  u32 size = 0;
  const u8 *data = Open(which, &size);
  if (data == nullptr) return nullptr;
  // A header-only item, or one larger than any RecurWriteFormula makes, reads as empty.
  if (size <= kHeader || size > kHeader + kTextMax) return kEmpty;
  // Whole tokens to a zero byte inside the item: a lead byte at the end
  // would take the zero as its second byte and run past it.
  const u8 *text = data + kHeader;
  const u32 room = size - kHeader;
  u32 i = 0;
  while (i < room && text[i] != 0) {
    if (i + 1 >= room) return kEmpty;
    i += TokLenAt(text + i);
  }
  // The last step jumped past the item's end without meeting the zero.
  if (i >= room) return kEmpty;
  return reinterpret_cast<const char *>(text);
}

char *RecurReadFormula(int which, char *buf) {
  buf[0] = 0;
  const char *text = RecurFormulaDataPtr(which);
  if (text == nullptr) return buf;
  const u32 len = RecurTextLength(reinterpret_cast<const u8 *>(text));
  std::memcpy(buf, text, len);
  buf[len] = 0;
  // A 255-byte text uses bytes 255 and 256 for its two zeros, hence a buffer of at least 257
  // bytes.
  buf[len + 1] = 0;
  return buf;
}

u8 RecurReadFormulaKind(int which) {
  u32 size = 0;
  const u8 *data = Open(which, &size);
  // Byte 3 of the header; a missing formula also gives 0, so 0 cannot tell the two apart.
  return data != nullptr ? data[3] : 0;
}

u32 RecurFormulaSelected(int which) {
  u32 size = 0;
  const u8 *data = Open(which, &size);
  // Only the 0x10 bit of the attribute byte is tested.
  return data != nullptr && (data[2] & kRecurSelected) ? 1 : 0;
}
