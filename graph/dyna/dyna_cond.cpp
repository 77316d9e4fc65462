// The dynamic graph's condition, frame count and coefficient scan.
#include "graph/dyna/dyna_cond.h"

#include <cstring>

#include "eval/token.h"
#include "memory/token_len.h"
#include "graph/app/graph_funcs.h"
#include "graph/engine/graph_context.h"
#include "graph/engine/graph_setting.h"
#include "graph/memory/gmem_func.h"
#include "memory/mcs_api.h"
#include "number/numparse.h"
#include "number/numtext.h"
#include "number/realop.h"
#include "number/value.h"
#include "ui/errcode.h"

namespace {

constexpr const char *kFolder = "@DYNA";
constexpr const char *kCondItem = "COND";

// A value counts as usable only when it is in scalar form and carries no error code. DynaCondValid
// requires this of Start, End and Pitch.
bool Usable(const BcdReal *v) { return RealIsScalarForm(v) && RealErrorCode(v) == 0; }

bool Less(const BcdReal *a, const BcdReal *b) { return RealCompare(kRealCmpLt, a, b) != 0; }

}  // namespace

void DynaResetCond(DynaCond *cond) {
  // Zeroing first clears frame, cycles and any padding bytes, so the stored item has no leftover
  // contents.
  std::memset(cond, 0, sizeof *cond);
  NumFromInt32(1, &cond->start);
  NumFromInt32(5, &cond->end);
  NumFromInt32(1, &cond->pitch);
  cond->speed = kDynaNormal;
  cond->var = 1;
}

u32 DynaWriteCond(const DynaCond *cond) {
  // The conversion works on a copy, so the caller's condition keeps its fractions while "COND"
  // gets decimals.
  DynaCond c = *cond;
  RealFracToDecimal(&cond->start, &c.start);
  RealFracToDecimal(&cond->end, &c.end);
  RealFracToDecimal(&cond->pitch, &c.pitch);
  u32 size = 0;
  u8 *data = nullptr;
  // An existing item of exactly 44 bytes is overwritten in place, and a write result of 2 or less
  // counts as success.
  if (McsOpenInFolderPtr(kFolder, kCondItem, &size, &data) == 0 && size == sizeof c) {
    return McsWriteInFolder(kFolder, kCondItem, sizeof c, &c, 0) <= 2 ? 0u : u32{kErrMemory};
  }
  // A missing item, or one of the wrong size, is deleted and created anew at the current size.
  McsDeleteInFolder(kFolder, kCondItem);
  return McsCreateInFolder(kFolder, kCondItem, sizeof c, &c) == 0 ? 0u : u32{kErrMemory};
}

bool DynaCondItemOk(const u8 *data, u32 size) {
  if (size != sizeof(DynaCond)) return false;
  DynaCond c;
  std::memcpy(&c, data, sizeof c);
  return DynaCondValid(&c);
}

u32 DynaReadCond(DynaCond *cond) {
  u32 size = 0;
  u8 *data = nullptr;
  // A missing item, a null pointer and damaged contents all give kErrMemory, and cond is left
  // untouched.
  if (McsOpenInFolderPtr(kFolder, kCondItem, &size, &data) != 0 || data == nullptr || !DynaCondItemOk(data, size))
    return kErrMemory;
  std::memcpy(cond, data, sizeof *cond);
  return 0;
}

bool DynaCondValid(const DynaCond *c) {
  if (!Usable(&c->start) || !Usable(&c->end) || !Usable(&c->pitch)) return false;
  return c->speed >= 1 && c->speed <= 4 && c->var >= 1 && c->var <= 26;
}

u32 DynaReadCondOrDefault(DynaCond *cond) {
  // On a failed read, the defaults both fill cond and are stored, and the result is the write's.
  if (DynaReadCond(cond) == 0) return 0;
  DynaResetCond(cond);
  return DynaWriteCond(cond);
}

u32 DynaFrameCount(const DynaCond *cond, u32 *count) {
  BcdReal zero;
  RealSetZero(&zero);
  // A zero Pitch could never reach End.
  if (RealCompare(kRealCmpEq, &cond->pitch, &zero)) return kErrRange;
  // The Pitch must point toward End. For example, Start 5, End 1, Pitch 1 is rejected. When Start
  // equals End, any nonzero Pitch passes and gives one frame.
  if (Less(&cond->start, &cond->end) && Less(&cond->pitch, &zero)) return kErrRange;
  if (Less(&cond->end, &cond->start) && Less(&zero, &cond->pitch)) return kErrRange;
  BcdReal n;
  RealSub(&cond->end, &cond->start, &n);
  RealDiv(&n, &cond->pitch, &n);
  RealNormalize(&n, &n);
  BcdReal limit;
  RealSet32767(&limit);
  // The quotient must be error-free and within 0..32767 before it is converted to an integer.
  if (RealErrorCode(&n) != 0 || Less(&n, &zero) || Less(&limit, &n)) return kErrMemory;
  RealInt(&n, &n);
  // With the defaults, (5-1)/1 = 4 steps, which gives 5 frames. With Start 1, End 2, Pitch 0.3,
  // 3.33 becomes 3, which gives 4 frames.
  const i32 frames = NumToInt32(&n) + 1;
  if (frames > static_cast<i32>(kDynaMaxFrames)) return kErrMemory;
  *count = static_cast<u32>(frames);
  return 0;
}

bool DynaFuncTypeOk(u16 type) { return type == kGraphFuncY || type == kGraphFuncParam || type == kGraphFuncR; }

void DynaScanFuncs(DynaScanState *scan) {
  std::memset(scan, 0, sizeof *scan);
  for (int n = 1; n <= kGmemFuncSlots; ++n) {
    // Only functions with the DYNA bit set are scanned. Empty slots are skipped and are not
    // counted as selected.
    if (!(GraphFuncAttr(n) & kDynaSelectBit)) continue;
    const u8 *p = reinterpret_cast<const u8 *>(GmemFuncDataPtr(n));
    if (p == nullptr) continue;
    ++scan->selected;
    bool any = false;
    // Whole tokens: the second byte of a two-byte token is never a letter.
    while (*p != 0) {
      // Two-byte tokens are stepped over whole.
      if (TokLenAt(p) == 2) {
        p += 2;
        continue;
      }
      const u8 c = *p++;
      if (c < 'A' || c > 'Z' || c == 'X' || c == 'Y' || c == 'T') continue;
      any = true;
      ++scan->occurrences;
      u8 &mark = scan->marks[c - 'A'];
      if (mark == 0) {
        // The first distinct letter is marked 2 and later ones 1. DynaFixVar falls back to the one
        // marked 2.
        mark = scan->letters == 0 ? 2 : 1;
        ++scan->letters;
      }
    }
    // Slots run upward, so this ends as the highest selected slot that holds a letter.
    if (any) scan->lastSlot = static_cast<u16>(n);
  }
}

u32 DynaScanError(const DynaScanState *scan) {
  if (scan->letters != 0) return 0;
  return scan->selected != 0 ? kErrNoVariable : kErrCondition;
}

u32 DynaFixVar(DynaCond *cond, const DynaScanState *scan) {
  // The letter is kept when the functions use it. Otherwise it switches to the first letter met
  // and is stored. With no letters marked, nothing changes and the result is 0.
  if (cond->var >= 1 && cond->var <= 26 && scan->marks[cond->var - 1] != 0) return 0;
  for (u16 k = 0; k < 26; ++k) {
    if (scan->marks[k] == 2) {
      cond->var = static_cast<u16>(k + 1);
      return DynaWriteCond(cond);
    }
  }
  return 0;
}

void DynaValueText(const BcdReal &v, char *out) {
  Value value;
  std::memset(&value, 0, sizeof value);
  value.re = v;
  char cell[32];
  NumFormatCell10(&value, cell);
  const char *p = cell;
  while (*p == ' ') ++p;
  std::strcpy(out, p);
}

namespace {

// "COND", or the defaults (not written) when it is missing or damaged.
DynaCond CondOrDefaults() {
  DynaCond cond;
  // When the read fails, the defaults are used but not written.
  if (DynaReadCond(&cond) != 0) DynaResetCond(&cond);
  return cond;
}

}  // namespace

u8 DynaCondValue(u32 which, BcdReal *out) {
  if (which > 2) return kErrSyntax;
  const DynaCond cond = CondOrDefaults();
  *out = which == 0 ? cond.start : which == 1 ? cond.end : cond.pitch;
  return 0;
}

u32 DynaAssignValue(const u8 **p, const Value *v, u32 *err) {
  // Start, End and Pitch are listed in that order, alongside the read-or-default and write
  // functions.
  static BcdReal DynaCond::*const kFields[3] = {&DynaCond::start, &DynaCond::end, &DynaCond::pitch};
  return GraphAssignSetting<DynaCond>(p, v, err, kTokDStart, DynaReadCondOrDefault, DynaWriteCond, kFields);
}

u32 DynaSetVar(u16 var) {
  // Only the letter changes. The other fields come from "COND" or from the defaults.
  DynaCond cond = CondOrDefaults();
  cond.var = var;
  return DynaWriteCond(&cond);
}
