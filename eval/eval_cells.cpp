// Evaluator cells: header writers, constants, release, element readers,
// argument tests and the error raisers.
#include <cstring>

#include "eval/eval.h"
#include "kernel/heap.h"
#include "number/value.h"

// The header layout shared with the readers below: byte 0 the kind, bytes 2-3 the count or rows,
// bytes 4-5 the columns of a matrix, bytes 8-11 the heap handle of the elements. Any isReal other
// than exactly 1 gives the complex kind.
void EvalMakeListHeader(EvalCell *cell, u32 handle, u16 count, u32 isReal) {
  cell->re.b[0] = isReal == 1 ? kValRealList : kValComplexList;
  std::memcpy(&cell->re.b[2], &count, 2);
  std::memcpy(&cell->re.b[8], &handle, 4);
}

void EvalMakeMatHeader(EvalCell *cell, u32 handle, u16 rows, u16 cols, u32 isReal) {
  cell->re.b[0] = isReal == 1 ? kValRealMatrix : kValComplexMatrix;
  std::memcpy(&cell->re.b[2], &rows, 2);
  std::memcpy(&cell->re.b[4], &cols, 2);
  std::memcpy(&cell->re.b[8], &handle, 4);
}

// Builds a real list header, then puts the caller's kind in byte 0 and clears byte 1, so any kind
// byte can be written with the same layout.
void EvalSetListHeader(u8 kind, u16 count, u32 handle, EvalCell *cell) {
  EvalMakeListHeader(cell, handle, count, 1);
  cell->re.b[0] = kind;
  cell->re.b[1] = 0;
}

void EvalSetMatHeader(u8 kind, u16 rows, u16 cols, u32 handle, EvalCell *cell) {
  EvalMakeMatHeader(cell, handle, rows, cols, 1);
  cell->re.b[0] = kind;
  cell->re.b[1] = 0;
}

BcdReal *EvalSetMinusOne(BcdReal *dst) {
  std::memset(dst->b, 0, 9);
  dst->b[0] = 0x60;
  dst->b[1] = 0x01;
  return dst;
}

BcdReal *EvalSetMaxReal(BcdReal *dst) {
  dst->b[0] = 0x19;
  std::memset(&dst->b[1], 0x99, 8);
  return dst;
}

BcdReal *EvalSetMinReal(BcdReal *dst) {
  dst->b[0] = 0x69;
  std::memset(&dst->b[1], 0x99, 8);
  return dst;
}

BcdReal *EvalSetSixty(BcdReal *dst) {
  std::memset(dst->b, 0, 9);
  dst->b[0] = 0x10;
  dst->b[1] = 0x16;
  return dst;
}

BcdReal *EvalSetThirtySixHundred(BcdReal *dst) {
  std::memset(dst->b, 0, 9);
  dst->b[0] = 0x10;
  dst->b[1] = 0x33;
  dst->b[2] = 0x60;
  return dst;
}

// ---- release ----

void EvalFreeBlock(u32 handle) {
  // A zero handle is not freed, and neither is one that MemClassify does not report as class 0.
  if (handle != 0 && MemClassify(handle) == 0) MemFree(handle);
}

void EvalFreeCell(EvalCell *cell) {
  // Only list and matrix cells own a block; any other cell is left as it is.
  if (!EvalIsArrayCell(cell)) return;
  u32 handle;
  std::memcpy(&handle, &cell->re.b[8], 4);
  EvalFreeBlock(handle);
  // A second release of the same cell finds no handle.
  handle = 0;
  std::memcpy(&cell->re.b[8], &handle, 4);
}

void EvalReleaseUnlessKept(EvalCell *operand, const EvalCell *result) { ValFreeTempUnlessKept(operand, result); }

// ---- element readers ----

namespace {

const u8 *Elements(const EvalCell *cell) {
  u32 handle;
  std::memcpy(&handle, &cell->re.b[8], 4);
  return MemDeref(handle);
}

u16 Field16(const EvalCell *cell, int at) {
  u16 v;
  std::memcpy(&v, &cell->re.b[at], 2);
  return v;
}

// Elements are 12 bytes each. In a complex array (bit 7 of the kind byte) all real parts come
// first and the imaginary parts follow, so total is needed to find them. For a real array out->im
// is not written.
u32 ReadElement(const EvalCell *cell, u32 index, u32 total, EvalCell *out) {
  const u8 *block = Elements(cell);
  // When the handle dereferences to null, out receives a memory error.
  if (block == nullptr) return EvalErrMemory(out);
  std::memcpy(&out->re, block + 12 * index, 12);
  if (cell->re.b[0] & 0x80) std::memcpy(&out->im, block + 12 * (total + index), 12);
  return 1;
}

}  // namespace

// An index outside the list or matrix (0 included) gives 0 and leaves out as
// it was: a caller takes n = count + 1 as the place to append, and raises its
// own error otherwise.
u32 EvalGetListElement(u32 n, const EvalCell *list, EvalCell *out) {
  const u32 count = Field16(list, 2);
  if (n < 1 || n > count) return 0;
  return ReadElement(list, n - 1, count, out);
}

// Matrices are stored row by row. Example: in a 2×3 complex matrix, element (2,1) has index 1·3+0
// = 3, with its real part at byte 36 and its imaginary part at byte 12·(6+3) = 108.
u32 EvalGetMatElement(u32 row, u32 col, const EvalCell *mat, EvalCell *out) {
  const u32 rows = Field16(mat, 2);
  const u32 cols = Field16(mat, 4);
  if (row < 1 || row > rows || col < 1 || col > cols) return 0;
  return ReadElement(mat, (row - 1) * cols + (col - 1), rows * cols, out);
}

// ---- argument tests ----

u32 EvalIntegerTest(const BcdReal *x) {
  // Returns 3 when no nonzero mantissa digit lies after the decimal point (zero included) and 0
  // otherwise. A low nibble of 0x0A in byte 0 gives 5 before any digit is read.
  const u8 b0 = x->b[0];
  if (b0 == 0 && x->b[1] == 0) return 3;
  if ((b0 & 0x0F) == 0x0A) return 5;
  const u8 cls = b0 >> 4;
  if (cls == 0 || cls == 5) return 0;  // negative exponent
  // The exponent is two decimal digits: the low nibble of byte 0 and the high nibble of byte 1.
  // When e is 20 or more, all 15 mantissa digits are in the integer part.
  const int e = (b0 & 0x0F) * 10 + (x->b[1] >> 4);
  if (e >= 20) return 3;
  // Mantissa digit k (1..15) sits at nibble k + 2.
  for (int k = e + 2; k <= 15; ++k) {
    // Example: e = 2 keeps digits 1-3 as the integer part and checks digits 4-15, which are
    // nibbles 6-17.
    const int nib = k + 2;
    const u8 d = (nib & 1) ? (x->b[nib / 2] & 0x0F) : (x->b[nib / 2] >> 4);
    if (d != 0) return 0;
  }
  return 3;
}

u32 EvalIntArg(EvalCell *cell, u16 *out, u16 limit) {
  const BcdReal *x = &cell->re;
  const u8 cls = x->b[0] >> 4;
  const int e = (x->b[0] & 0x0F) * 10 + (x->b[1] >> 4);
  // Only class 1 with an exponent of at most 3 passes, so the value has at most four digits.
  // Anything else frees the cell's block and raises an argument error.
  if (cls != 1 || (x->b[0] & 0x0F) == 0x0A || e > 3 || EvalIntegerTest(x) != 3) {
    EvalFreeCell(cell);
    return EvalErrArgument(cell);
  }
  u32 v = 0;
  // Reads the e+1 integer digits in order: e = 2 with digits 1, 2, 5 gives 125.
  for (int k = 1; k <= e + 1; ++k) {
    const int nib = k + 2;
    const u8 d = (nib & 1) ? (x->b[nib / 2] & 0x0F) : (x->b[nib / 2] >> 4);
    v = v * 10 + d;
  }
  // Zero and values above limit are argument errors; out is written only when the value is
  // accepted.
  if (v < 1 || v > limit) return EvalErrArgument(cell);
  *out = static_cast<u16>(v);
  return 1;
}

// ---- raisers ----

u32 EvalErrorCodeInto(EvalCell *cell, u8 code) {
  // Every raiser returns 0, so a handler can end with return EvalErrX(cell) to report failure.
  ValMakeError(code, cell);
  return 0;
}

u32 EvalErrBreak(EvalCell *cell) { return EvalErrorCodeInto(cell, kErrBreak); }
u32 EvalErrSyntax(EvalCell *cell) { return EvalErrorCodeInto(cell, kErrSyntax); }
u32 EvalErrMa(EvalCell *cell) { return EvalErrorCodeInto(cell, kErrMa); }
u32 EvalErrMemory(EvalCell *cell) { return EvalErrorCodeInto(cell, kErrMemory); }
u32 EvalErrStack(EvalCell *cell) { return EvalErrorCodeInto(cell, kErrStack); }
u32 EvalErrArgument(EvalCell *cell) { return EvalErrorCodeInto(cell, kErrArgument); }
u32 EvalErrDimension(EvalCell *cell) { return EvalErrorCodeInto(cell, kErrDimension); }
u32 EvalErrSystem(EvalCell *cell) { return EvalErrorCodeInto(cell, kErrSystem); }
u32 EvalErrTimeOut(EvalCell *cell) { return EvalErrorCodeInto(cell, kErrTimeOut); }

u32 EvalRaiseError(u8 code, EvalCell *cell) {
  // The array block is freed first, because the error overwrites the header that holds its handle.
  EvalFreeCell(cell);
  return EvalErrorCodeInto(cell, code);
}
