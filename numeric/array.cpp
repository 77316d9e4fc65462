// Shared helpers of the list and matrix engines.
#include "numeric/array.h"

#include <cstring>

#include "number/numparse.h"
#include "number/realop.h"

ArrInfo ArrInfoOf(const Value *v) {
  EvalArrayHeader h;
  ValGetHeader(v, &h);
  ArrInfo a{};
  a.kind = h.kind;
  // Masking with 0x70 drops the complex bit, so both 0x30 and 0xB0 are matrices.
  a.matrix = (h.kind & 0x70) == 0x30;
  a.complex = (h.kind & 0x80) != 0;
  a.rows = h.count;
  a.cols = a.matrix ? h.cols : 0;
  a.handle = h.handle;
  // For a list, cols is 0 and count is the header's count. For a matrix, count is rows x cols
  // computed in u32.
  a.count = a.matrix ? static_cast<u32>(h.count) * h.cols : h.count;
  return a;
}

BcdReal *ArrElems(MemHandle h) { return reinterpret_cast<BcdReal *>(MemDeref(h)); }

namespace {

bool IsZeroPart(const BcdReal &x) {
  bool zero = true;
  // Fast path: nine zero bytes read as zero. Anything else goes to the real comparison, so any
  // form that compares equal to zero also counts as zero.
  for (int k = 0; k < 9 && zero; ++k) zero = x.b[k] == 0;
  if (zero) return true;
  BcdReal a = x, z;
  RealSetZero(&z);
  return RealIsEqual(&a, &z) == 1;
}

}  // namespace

void ArrGet(const BcdReal *e, u32 count, bool complex, u32 i, Value *out) {
  std::memcpy(&out->re, &e[i], sizeof(BcdReal));
  // An error element is returned as stored: its byte 0 is left unmasked and out->im is not
  // written.
  if (ValErrorCode(&out->re) != 0) return;
  out->re.b[0] &= 0x7F;
  RealSetZero(&out->im);
  if (!complex) return;
  // Complex when the imaginary part is not zero, whether or not the stored
  // real part carries the complex bit (items of main memory store plain
  // reals).
  const BcdReal im = e[count + i];
  // An error in the imaginary half replaces the whole result, as in ValFromParts.
  if (ValErrorCode(&im) != 0) {
    out->re = im;
    return;
  }
  if (IsZeroPart(im)) return;
  out->im = im;
  out->re.b[0] |= 0x80;
}

void ArrPut(BcdReal *e, u32 count, bool twoParts, u32 i, const Value *v) {
  std::memcpy(&e[i], &v->re, sizeof(BcdReal));
  // An error value never counts as complex, whatever its byte 0 holds.
  const bool cx = ValErrorCode(v) == 0 && (v->re.b[0] & 0x80);
  if (twoParts) {
    // A real written into a two-part block gets an explicit zero imaginary part, so ArrGet reads
    // it back as a real.
    if (cx) std::memcpy(&e[count + i], &v->im, sizeof(BcdReal));
    else RealSetZero(&e[count + i]);
  }
}

void ArrSetList(Value *out, bool complex, u16 n, MemHandle h) {
  // Value-initialised so that the reserved fields are zero in the written value.
  EvalArrayHeader hd{};
  hd.kind = complex ? kValComplexList : kValRealList;
  hd.count = n;
  hd.cols = 0;
  hd.handle = h;
  ValSetHeader(&hd, out);
}

void ArrSetMatrix(Value *out, bool complex, u16 rows, u16 cols, MemHandle h) {
  EvalArrayHeader hd{};
  hd.kind = complex ? kValComplexMatrix : kValRealMatrix;
  hd.count = rows;
  hd.cols = cols;
  hd.handle = h;
  ValSetHeader(&hd, out);
}

Value *ArrInt(i32 n, Value *out) {
  std::memset(out, 0, sizeof *out);
  NumFromInt32(n, &out->re);
  return out;
}

void ArrFreeHeap(MemHandle h) {
  if (h != 0 && MemClassify(h) == kArrHeapBlock) MemFree(h);
}

bool ArrFits(const ArrInfo &a) {
  if (MemDeref(a.handle) == nullptr) return false;
  // Each stored real takes 12 bytes, twice for complex elements: a complex 3 x 4 matrix needs 12 x
  // 12 x 2 = 288 bytes.
  return MemRoom(a.handle) >= a.count * 12u * (a.complex ? 2u : 1u);
}
