// The financial record: defaults, creation, whole-record reads and writes,
// and the variables as the evaluator and programs see them.
#include "apps/finance/fin_mem.h"

#include <cstddef>
#include <cstring>

#include "apps/finance/fin_calc.h"
#include "memory/mcs_api.h"
#include "number/numparse.h"
#include "number/realop.h"
#include "number/value.h"

namespace {

// Creates the item with the defaults: 0, or the item interface's result.
u32 CreateDefault() {
  FinMem mem;
  FinDefaultMem(&mem);
  return McsCreateInFolder(kFinFolder, kFinItem, kFinMemBytes, &mem);
}

// True when the item holds a record of this application.
bool IsOwnRecord(u32 size, const u8 *data) { return size == kFinMemBytes && data && data[250] == 1; }

}  // namespace

bool FinMemItemOk(const u8 *data, u32 size) {
  if (!IsOwnRecord(size, data)) return false;
  FinMem mem;
  std::memcpy(&mem, data, sizeof mem);
  // The memcpy lets d1, d2 and list be read as typed fields; the first 228 / 12 = 19 numbers (n
  // through spare[3]) must all be in scalar form.
  return RealsAreScalarForm(data, offsetof(FinMem, d1) / sizeof(BcdReal)) && FinDateValid(mem.d1) &&
         FinDateValid(mem.d2) && mem.list >= 1 && mem.list <= 20;
}

void FinDefaultMem(FinMem *out) {
  // Zeroing first leaves every field the following lines skip (pv, pm1, spare, the words and bytes
  // after list) at 0.
  std::memset(out, 0, sizeof *out);
  NumFromInt16(12, &out->py);
  NumFromInt16(12, &out->cy);
  RealSetOne(&out->d);
  RealSetOne(&out->one);
  NumFromInt16(12, &out->twelve);
  out->d1 = {1, 1, 1997};
  out->d2 = {1, 1, 1997};
  out->list = 1;
  out->byte248 = 0x65;
  out->valid = 1;
}

u32 FinInitMem() {
  const u32 r = CreateDefault();
  // 0 means a fresh default record was made; any result other than 0 or 37 is Memory ERROR, and 37
  // goes on to inspect the item already there.
  if (r == 0) return 0;
  if (r != 37) return kErrMemory;
  u32 size = 0;
  u8 *data = nullptr;
  // An existing record of this application is kept as it is, values included.
  if (McsOpenInFolderPtr(kFinFolder, kFinItem, &size, &data) == 0 && IsOwnRecord(size, data)) return 0;
  // A foreign record: the folder is emptied and a default record made.
  McsDeleteAllInFolder(kFinFolder);
  return CreateDefault() == 0 ? 0 : kErrMemory;
}

u32 FinReadMem(FinMem *out) {
  u32 size = 0;
  u8 *data = nullptr;
  if (McsOpenInFolderPtr(kFinFolder, kFinItem, &size, &data) != 0 || !IsOwnRecord(size, data)) return kErrMemory;
  std::memcpy(out, data, kFinMemBytes);
  return 0;
}

u32 FinWriteMem(const FinMem *mem) {
  // Only the low byte of the item interface's result is returned.
  return McsWriteInFolder(kFinFolder, kFinItem, kFinMemBytes, mem, 0) & 0xFF;
}

u32 FinWriteMemChecked(const FinMem *mem) { return FinWriteMem(mem) <= 2 ? 0 : kErrMemory; }

u32 FinDeleteMem() { return McsDeleteAllInFolder(kFinFolder); }

BcdReal *FinTokenField(FinMem *mem, u8 second) {
  switch (second) {
    case 0x64: return &mem->n;
    case 0x65: return &mem->i;
    case 0x66: return &mem->pv;
    case 0x67: return &mem->pmt;
    case 0x68: return &mem->fv;
    case 0xCC: return &mem->py;
    case 0xCD: return &mem->cy;
    default: return nullptr;
  }
}

bool FinIsVariableToken(const u8 *p) {
  FinMem scratch;
  // scratch is never read: FinTokenField only hands back a field address, and only null or
  // not-null matters here. The null check on p comes before p[1] is read.
  return p && p[0] == 0x7F && FinTokenField(&scratch, p[1]) != nullptr;
}

u8 FinValueAt(u32 offset, BcdReal *out) {
  // Only the seven offsets 0-72 in steps of 12 (n through cy) pass: 36 gives pmt, while 30 or 84
  // gives Argument ERROR.
  if (offset > 72 || offset % 12 != 0) return kErrArgument;
  FinMem mem;
  if (FinReadMem(&mem) != 0) return kErrMemory;
  std::memcpy(out, reinterpret_cast<const u8 *>(&mem) + offset, sizeof *out);
  return 0;
}

u32 FinAssignToken(const u8 **p, const Value *v) {
  if (!FinIsVariableToken(*p)) return kErrSyntax;
  const u8 second = (*p)[1];
  BcdReal x;
  if (const u32 e = ValRealOperand(v, &x)) return e;
  // The period is checked before the record is made or read, so a refused P/Y or C/Y leaves the
  // record unchanged.
  if ((second == 0xCC || second == 0xCD) && FinCheckPeriod(&x, nullptr) != 0) return kErrArgument;
  if (FinInitMem() != 0) return kErrMemory;
  FinMem mem;
  if (FinReadMem(&mem) != 0) return kErrMemory;
  // The field is never null here, because FinIsVariableToken accepted the same second byte.
  RealNormalize(&x, FinTokenField(&mem, second));
  if (FinWriteMemChecked(&mem) != 0) return kErrMemory;
  *p += 2;
  return 0;
}

u32 FinAssignValue(const u8 **p, const Value *v, u32 *err) {
  // *err is left untouched when the token is not financial.
  if (!FinIsVariableToken(*p)) return 0;
  *err = FinAssignToken(p, v);
  return 1;
}
