// The statistics condition items and result lists.
#include "apps/stat/stat_cond.h"

#include <cstring>

#include "apps/stat/stat_error.h"
#include "apps/sheet/sheet_stat.h"
#include "eval/prog.h"
#include "graph/memory/gmem_vwin.h"
#include "memory/item_array.h"
#include "memory/mcs_api.h"
#include "number/numparse.h"
#include "number/realop.h"
#include "number/value.h"
#include "numeric/list_mem.h"
#include "ui/errcode.h"

namespace {

// G_CND and C_CND are both items of kStatFolder.
constexpr const char *kGraphCondItem = "G_CND";
constexpr const char *kCalcCondItem = "C_CND";
// G_CND holds Start at bytes 0..11 and Width at 12..23, each a 12-byte real. The five seven-word
// graph blocks follow at 24..93, 70 bytes, which fills kStatGraphCondBytes (94).
constexpr u32 kBlocksOffset = 24;
constexpr u32 kBlocksBytes = kStatGraphWords * 2;

// Item results count by their low byte; writes of 0, 1 or 2 succeed.
u32 Low(u32 r) { return r & 0xFF; }
bool WriteOk(u32 r) { return Low(r) <= 2; }

// Each block's words, as StatRunGraphStatement uses them, are: 0 drawn, 1 graph type, 2 x list, 3
// y list, 4 frequency list (0 for none), 5 mark. Only block 1 starts with word 0 set to 1. That is
// the block the statement edits for graph 1.
void DefaultBlocks(u16 out[kStatGraphWords]) {
  for (u32 b = 0; b < 5; ++b) {
    const u16 block[7] = {static_cast<u16>(b == 1 ? 1 : 0), 1, 1, 2, 0, 2, 0};
    std::memcpy(out + 7 * b, block, sizeof block);
  }
}

// Reads count bytes at offset of an item of "@STAT": 0 or the store's error.
i32 ReadItem(const char *name, u32 offset, u32 count, void *dst) {
  u32 size = 0;
  u8 *data = nullptr;
  const u32 r = Low(McsOpenInFolderPtr(kStatFolder, name, &size, &data));
  if (r != 0) return static_cast<i32>(r);
  // An item too short for offset + count gives kErrMemory rather than a partial read.
  if (data == nullptr || size < offset + count) return kErrMemory;
  std::memcpy(dst, data + offset, count);
  return 0;
}

bool ItemExists(const char *name) {
  u32 size = 0;
  u8 *data = nullptr;
  // Any nonzero low byte from the open counts as missing.
  return Low(McsOpenInFolderPtr(kStatFolder, name, &size, &data)) == 0;
}

// Start lies in (-1e98, 1e98); Width in (0, 1e98).
bool StartGood(const BcdReal *s) {
  if (ValErrorCode(s) != 0) return false;
  // The bounds are exclusive, so exactly 1E98 or -1E98 fails, as does any error value.
  const BcdReal hi = [] { BcdReal r{}; NumParse("1E98", &r); return r; }();
  const BcdReal lo = [] { BcdReal r{}; NumParse("-1E98", &r); return r; }();
  return RealIsGreater(s, &lo) == 1 && RealIsLess(s, &hi) == 1;
}
bool WidthGood(const BcdReal *w) {
  if (ValErrorCode(w) != 0) return false;
  BcdReal zero{};
  const BcdReal hi = [] { BcdReal r{}; NumParse("1E98", &r); return r; }();
  // Width must be strictly positive and below 1E98.
  return RealIsGreater(w, &zero) == 1 && RealIsLess(w, &hi) == 1;
}

// Creates G_CND with zero Start and Width and the default blocks: 0 or 4.
i32 CreateGraphCond() {
  // The 24 Start and Width bytes stay zero-filled here. StatWriteHistParams writes over whichever
  // of them is valid straight after creating the item.
  u8 bytes[kStatGraphCondBytes] = {};
  u16 blocks[kStatGraphWords];
  DefaultBlocks(blocks);
  std::memcpy(bytes + kBlocksOffset, blocks, kBlocksBytes);
  return WriteOk(McsCreateInFolder(kStatFolder, kGraphCondItem, kStatGraphCondBytes, bytes)) ? 0 : kErrMemory;
}

}  // namespace

i32 StatResetGraphCond() {
  u16 blocks[kStatGraphWords];
  DefaultBlocks(blocks);
  // Only the block bytes are written. Start and Width keep their stored values, or are set as
  // StatWriteGraphCond does when G_CND has to be made.
  return StatWriteGraphCond(blocks);
}

i32 StatResetCalcCond() {
  // These six words follow StatCalcCondWord order: one-variable type, x list 1, no frequency list,
  // then x list 1, y list 2 and no frequency list for two-variable use.
  const u16 cond[kStatCalcCondWords] = {kStatOneVar, 1, 0, 1, 2, 0};
  return StatWriteCalcCond(cond);
}

i32 StatReadGraphCond(u16 out[kStatGraphWords]) { return ReadItem(kGraphCondItem, kBlocksOffset, kBlocksBytes, out); }

i32 StatReadHistParams(BcdReal *start, BcdReal *width) {
  const i32 r = ReadItem(kGraphCondItem, 0, 12, start);
  // Start and Width are read separately, and a failed Start read leaves width untouched.
  return r != 0 ? r : ReadItem(kGraphCondItem, 12, 12, width);
}

// The 12 bytes are the six condition words.
i32 StatReadCalcCond(u16 out[kStatCalcCondWords]) { return ReadItem(kCalcCondItem, 0, 12, out); }

i32 StatWriteGraphCond(const u16 cond[kStatGraphWords]) {
  // A missing G_CND is first made through StatWriteHistParams, with Start set to the V-Window's
  // Xmin and Width 1. An unreadable V-Window is reset once and read again. Any failure on this
  // path, including a Range ERROR for Xmin, gives kStatErrNoCondition.
  if (!ItemExists(kGraphCondItem)) {
    VwinRecord vw;
    if (GmemReadVwin(&vw) != 0) {
      if (GmemResetVwin(1) != 0 || GmemReadVwin(&vw) != 0) return kStatErrNoCondition;
    }
    BcdReal one{};
    RealSetOne(&one);
    if (StatWriteHistParams(&vw.f[kVwinXmin], &one) != 0) return kStatErrNoCondition;
  }
  // Only bytes 24..93 are written, so Start and Width are left as they are.
  const u32 r = McsWriteInFolder(kStatFolder, kGraphCondItem, kBlocksBytes, cond, kBlocksOffset);
  return WriteOk(r) ? 0 : static_cast<i32>(Low(r));
}

i32 StatWriteHistParams(const BcdReal *start, const BcdReal *width) {
  // Both values are checked before anything is stored.
  const bool startOk = StartGood(start);
  const bool widthOk = WidthGood(width);
  // SheetWriteHistogram receives both values whether or not they passed the checks.
  SheetWriteHistogram(start, width);
  if (!ItemExists(kGraphCondItem) && CreateGraphCond() != 0) return kErrMemory;
  if (startOk && !WriteOk(McsWriteInFolder(kStatFolder, kGraphCondItem, 12, start, 0))) return kErrMemory;
  if (widthOk && !WriteOk(McsWriteInFolder(kStatFolder, kGraphCondItem, 12, width, 12))) return kErrMemory;
  // The valid value has already been stored when a bad one gives kErrRange.
  return startOk && widthOk ? 0 : kErrRange;
}

i32 StatWriteCalcCond(const u16 cond[kStatCalcCondWords]) {
  // A null cond writes nothing and reports success.
  if (cond == nullptr) return 0;
  // A missing item is created holding the six words. An existing one is overwritten from offset 0.
  if (!ItemExists(kCalcCondItem)) {
    const u32 r = McsCreateInFolder(kStatFolder, kCalcCondItem, kStatCalcCondWords * 2, cond);
    return WriteOk(r) ? 0 : static_cast<i32>(Low(r));
  }
  const u32 r = McsWriteInFolder(kStatFolder, kCalcCondItem, kStatCalcCondWords * 2, cond, 0);
  return WriteOk(r) ? 0 : static_cast<i32>(Low(r));
}

i32 StatLoadGraphCond(u16 out[kStatGraphWords]) {
  // On a failed read, the defaults are written (with the result ignored) and the read is tried
  // once more. A second failure gives kErrMemory.
  if (StatReadGraphCond(out) == 0) return 0;
  StatResetGraphCond();
  return StatReadGraphCond(out) == 0 ? 0 : kErrMemory;
}

i32 StatLoadCalcCond(u16 out[kStatCalcCondWords]) {
  if (StatReadCalcCond(out) == 0) return 0;
  StatResetCalcCond();
  return StatReadCalcCond(out) == 0 ? 0 : kErrMemory;
}

namespace {

// The type byte lives in the first byte of the list's header (its
// sub-name's first byte).
i32 MakeTyped(u8 file, u8 type, u8 list, int count) {
  // Any old list is deleted first, so even a refused count leaves the list gone. The count must
  // lie in 1..kItemListMaxCount.
  ItemListDelete(file, list);
  if (count <= 0 || count > static_cast<int>(kItemListMaxCount)) return kErrMemory;
  if (ItemListCreate(file, list, static_cast<u32>(count)) != 0) return kErrMemory;
  const char tag[3] = {static_cast<char>(type), 0, 0};  // token text: a zero more after a group lead byte
  // A failed sub-name deletes the new list again, so no untyped list is left behind.
  if (ItemListSetSubName(file, list, tag) != 0) {
    ItemListDelete(file, list);
    return kErrMemory;
  }
  return 0;
}

}  // namespace

i32 StatCreateResultList(u8 type, u8 list, int count) { return MakeTyped(kStatResultFile, type, list, count); }
i32 StatNewResultList(u8 type, int count) { return StatCreateResultList(type, 0, count); }
i32 StatNewModeList(int count) { return StatCreateResultList(kStatModeList, 1, count); }
i32 StatCreateGraphCoefList(u8 type, u8 list, int count) { return MakeTyped(kStatWorkFile, type, list, count); }
void StatDeleteResultList() { ItemListDelete(kStatResultFile, 0); }
void StatDeleteModeList() { ItemListDelete(kStatResultFile, 1); }

// Deletes work list 0 of file 255 and lists 10·slot to 10·slot + 2. For example, slot 2 clears
// lists 20, 21 and 22.
void StatClearSlotLists(int slot) {
  ItemListDelete(kStatWorkFile, 0);
  for (int k = 0; k < 3; ++k) ItemListDelete(kStatWorkFile, static_cast<u8>(10 * slot + k));
}

void StatClearResultLists() {
  // Slots 0..3 cover lists 0..2, 10..12, 20..22 and 30..32 of file 255.
  for (int s = 0; s < 4; ++s) StatClearSlotLists(s);
}

i32 StatModeListSize() { return static_cast<i32>(ItemListSize(kStatResultFile, 1)); }

i32 StatModeListValue(int i, Value *out) {
  return static_cast<i32>(ItemListGet(kStatResultFile, 1, static_cast<u32>(i), out));
}

i32 StatCopyModeList() {
  Value modes;
  // List Ans must be non-empty and load as a value, which ListFromMemory signals by returning 1.
  if (ItemListSize(0, 0) == 0 || ListFromMemory(0, 0, &modes) != 1) return kErrMemory;
  // The mode list is made whole from List Ans, then typed.
  if (StatNewModeList(static_cast<int>(ItemListSize(0, 0))) != 0 ||
      ItemListStoreValue(kStatResultFile, 1, &modes) != 0) {
    // Any failure deletes the partly made mode list.
    StatDeleteModeList();
    return kErrMemory;
  }
  return 0;
}

i32 StatReadResultListHeader(u32 *type) {
  char sub[9];
  // A zero result from the sub-name read returns 0 and leaves *type unchanged. Otherwise the first
  // sub-name byte is the type that MakeTyped stored.
  if (ItemListGetSubName(kStatResultFile, 0, sub) == 0) return 0;
  *type = static_cast<u8>(sub[0]);
  return static_cast<i32>(ItemListSize(kStatResultFile, 0));
}

// Each table gives, in element order, the value codes that a result type stores, and the answer is
// the 1-based position of code. For example, a quadratic (11) asked for kValR2 (23) finds it at i
// = 3 and returns 4. Log, Exp and Power share the linear layout.
u8 StatResultIndex(u32 type, u32 code) {
  static const u8 kLinear[] = {kValA, kValB, kValR, kValR2, kValMSe};
  static const u8 kMedMed[] = {kValA, kValB, 30, 31, 32, 33, 34, 35};
  static const u8 kQuad[] = {kValA, kValB, kValC, kValR2, kValMSe};
  static const u8 kCubic[] = {kValA, kValB, kValC, kValD, kValR2, kValMSe};
  static const u8 kQuart[] = {kValA, kValB, kValC, kValD, kValE, kValR2, kValMSe};
  static const u8 kOne[] = {1, 2, 3, 4, 5, 6, 7, 8, kValQ1, kValMed, kValQ3, kValModF};
  static const u8 kTwo[] = {1, 2, 3, 4, 5, 6, 7, 8, 16, 9, 10, 11, 12, 13, 14, 15};
  const u8 *row = nullptr;
  u32 n = 0;
  auto use = [&](const u8 *r, u32 count) { row = r; n = count; };
  switch (type) {
    case kStatLinear: case kStatLog: case kStatExp: case kStatPower: use(kLinear, 5); break;
    case kStatMedMed: use(kMedMed, 8); break;
    case kStatQuad: case kStatLogistic: use(kQuad, 5); break;
    case kStatCubic: case kStatSin: use(kCubic, 6); break;
    case kStatQuart: use(kQuart, 7); break;
    case kStatOneVar: use(kOne, 12); break;
    case kStatTwoVar: use(kTwo, 16); break;
    // An unknown type has no values.
    default: return 0;
  }
  for (u32 i = 0; i < n; ++i)
    if (row[i] == code) return static_cast<u8>(i + 1);
  return 0;
}

// Code 0 reports only the type, or -2 when there is no result list. For example, after a
// one-variable calculation (20), code kValMed (25) reads element 10.
i32 StatCalcValue(int code, Value *out) {
  u32 type = 0;
  const i32 count = StatReadResultListHeader(&type);
  if (code == 0) return count > 0 ? static_cast<i32>(type) : -2;
  // Start and Width come from G_CND and are available without any result list, in which case the
  // result is -1.
  if (code == kValHStart || code == kValHWidth) {
    BcdReal start{}, width{};
    if (StatReadHistParams(&start, &width) != 0) return -2;
    // The rest of out is cleared and only re is set.
    std::memset(out, 0, sizeof *out);
    out->re = code == kValHStart ? start : width;
    return count > 0 ? static_cast<i32>(type) : -1;
  }
  // Other codes need a non-empty result list, and negative codes are refused.
  if (count <= 0 || code < 0) return -2;
  const u8 index = StatResultIndex(type, static_cast<u32>(code));
  if (index == 0 || ItemListGet(kStatResultFile, 0, index, out) != 0) return -2;
  return static_cast<i32>(type);
}

// ---- the StatGraph setting of programs ----

namespace {

// The graph type a StatGraph type word names, 0 for none.
u16 GraphTypeOfToken(const u8 *t) {
  if (TokIsAt(t, 0xF923)) return 6;
  if (t[0] != kTokLeadF7) return 0;
  // Scatter, xyLine, Hist, MedBox, (none), N-Dist, Broken, then the
  // regressions Linear .. Power.
  static const u8 kFromScatter[15] = {1, 2, 4, 5, 0, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const u32 tok = TokCodeAt(t);
  if (tok == kTokNPPlot) return 3;
  if (tok == kTokSinusoidal) return 17;
  if (tok == kTokLogistic) return 18;
  // Tokens from Scatter to Power index the table. The (none) slot yields 0, which the caller
  // rejects as a syntax error.
  return tok >= kTokScatter && tok <= kTokPower ? kFromScatter[tok - kTokScatter] : 0;
}

bool IsColourWord(const u8 *t) { return TokInRange(t, kTokOrange, kTokGreen); }

}  // namespace

// Loads every block, edits block cond + 7·graph, and writes all of them back only when the
// statement reads to its end. Any earlier error return leaves G_CND unchanged.
u32 StatRunGraphStatement(const u8 **p, u32 graph) {
  enum Operand { kX, kY, kFreq, kMark };
  u16 cond[kStatGraphWords];
  if (StatLoadGraphCond(cond) != 0) return kErrMemory;
  u16 *block = cond + 7 * graph;
  // at aliases *p, so the caller sees where reading stopped.
  const u8 *&at = *p;
  if (!TokIsAt(at, kTokDrawOn) && !TokIsAt(at, kTokDrawOff)) return kErrSyntax;
  block[0] = TokIsAt(at, kTokDrawOn) ? 1 : 0;
  // DrawOn and DrawOff are two-byte tokens.
  at += 2;
  // A comma followed by a colour word ends the operand part, and the colour is skipped further
  // down.
  if (at[0] == ',' && !IsColourWord(at + 1)) {
    ++at;
    const u16 type = GraphTypeOfToken(at);
    if (type == 0) return kErrSyntax;
    block[1] = type;
    at += 2;
    static const Operand kPaired[] = {kX, kY, kFreq, kMark};
    static const Operand kNpp[] = {kX, kMark};
    static const Operand kSingle[] = {kX, kFreq};
    static const Operand kReg[] = {kX, kY, kFreq};
    // Types 1–2 take x, y, frequency and mark; type 3 takes x and mark; 4–8 take x and frequency;
    // 9–16 take x, y and frequency. Types 17–18 use the regression set but read only x and y.
    const Operand *ops = type <= 2 ? kPaired : type == 3 ? kNpp : type <= 8 ? kSingle : kReg;
    const int count = type <= 2 ? 4 : type == 3 ? 2 : type <= 8 ? 2 : type <= 16 ? 3 : 2;
    // Each operand is optional. Reading stops at the first missing comma or at a colour word.
    for (int i = 0; i < count && at[0] == ',' && !IsColourWord(at + 1); ++i) {
      ++at;
      u32 n = 0;
      if (ops[i] == kMark) {
        if (!TokInRange(at, kTokSquare, kTokDot)) return kErrSyntax;  // Square, Cross, Dot
        // Dot stores 0, and a token n codes below Dot stores n.
        block[5] = static_cast<u16>(kTokDot - TokCodeAt(at));
        at += 2;
        continue;
      }
      // A literal 1 followed by a comma or the statement's end means no frequency list and stores
      // 0.
      if (ops[i] == kFreq && at[0] == '1' && (at[1] == ',' || ProgTokIsEnd(at + 1))) {
        ++at;
        block[4] = 0;
        continue;
      }
      if (const u32 e = ProgReadListNumber(&at, &n)) return e;
      block[ops[i] == kX ? 2 : ops[i] == kY ? 3 : 4] = static_cast<u16>(n);
    }
  }
  // A trailing colour is a comma plus a two-byte token. It is skipped and not stored.
  if (at[0] == ',' && IsColourWord(at + 1)) at += 3;
  if (!ProgTokIsEnd(at)) return kErrSyntax;
  if (StatWriteGraphCond(cond) != 0) return kErrMemory;
  // Once the new setting is written, the file 255 work lists of all four slots are dropped.
  StatClearResultLists();
  return 0;
}

// ---- what the number core reads ----

u32 StatLastKind() {
  Value v{};
  const i32 type = StatCalcValue(0, &v);
  // A negative type means there is no result list.
  if (type < 0) return 0;
  // The median-median line is a straight line y = ax + b as well.
  return type == kStatMedMed ? u32{kStatLinear} : static_cast<u32>(type);
}

// Only these four tokens map to value codes. Any other token, a missing value, or an error value
// gives 0 and leaves out unchanged.
int StatTokenValue(u8 token, BcdReal *out) {
  int code = 0;
  switch (token) {
    case kTokXBar: code = kValMeanX; break;
    case kTokXSigmaN: code = kValSdnX; break;
    case kTokRegA: code = kValA; break;
    case kTokRegB: code = kValB; break;
    default: return 0;
  }
  Value v{};
  if (StatCalcValue(code, &v) < 0 || RealErrorCode(&v.re) != 0) return 0;
  *out = v.re;
  return 1;
}

// ---- what the evaluator reads ----

i32 StatResultValue(u32 n, BcdReal *out) {
  Value v{};
  // Only -2 is refused. A -1 for Start or Width without a result list still yields the value.
  if (StatCalcValue(static_cast<int>(n), &v) == -2) return -2;
  *out = v.re;
  // A plain number gives 0 here.
  return RealErrorCode(out);
}

u8 StatModesValue(Value *out) {
  // The mode list must be non-empty and load as a value, or the result is kErrMemory.
  if (StatModeListSize() == 0 || ListFromMemory(kStatResultFile, 1, out) != 1) return kErrMemory;
  return 0;
}
