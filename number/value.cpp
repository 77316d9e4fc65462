// Typed values: kind tests, error values, the real a setting takes from a
// value, building a scalar from its parts, and the release of a temporary
// element block.
#include "number/value.h"

#include <cstring>

#include "kernel/heap.h"
#include "number/realop.h"
#include "ui/errcode.h"

int ValIsComplex(const Value *v) {
  if (ValErrorCode(v) != 0) return -1;
  // Tested only after the error check, since an error value's byte 0 holds its error mark rather
  // than the complex bit.
  return (v->re.b[0] & 0x80) ? 1 : 0;
}

Value *ValMakeError(u8 code, Value *dst) {
  RealMakeError(code, &dst->re);
  return dst;
}

Value *ValFromError(u8 code, Value *dst) {
  // Clearing first makes the imaginary part and every byte past the error code zero; ValMakeError
  // alone leaves them as they were.
  std::memset(dst, 0, sizeof *dst);
  return ValMakeError(code, dst);
}

u32 ValRealOperand(const Value *v, BcdReal *out) {
  if (const u8 e = ValErrorCode(v)) return e;
  // The kind test must come before ValIsComplex: a complex list's kind byte 0xA0 has bit 7 set and
  // would otherwise give Ma ERROR instead of Syntax ERROR.
  if (ValKind(v) != kValKindScalar) return kErrSyntax;
  if (ValIsComplex(v)) return kErrMa;
  RealFracToDecimal(&v->re, out);
  return RealErrorCode(out);
}

Value *ValFromParts(const BcdReal *re, const BcdReal *im, Value *out) {
  if (ValErrorCode(re) != 0) {
    // When both parts are errors, the real part's error wins. Only the 12 bytes of out->re are
    // written; out->im keeps what it held.
    std::memmove(out->re.b, re->b, 12);
    return out;
  }
  if (ValErrorCode(im) != 0) {
    std::memmove(out->re.b, im->b, 12);
    return out;
  }
  BcdReal zero, imCopy = *im;
  RealSetZero(&zero);
  std::memmove(out->re.b, re->b, 12);
  out->re.b[0] &= 0x7F;
  const int eq = RealIsEqual(&imCopy, &zero);
  if (eq < 0) {
    RealMakeError(kErrMa, &out->re);
    return out;
  }
  if (eq == 1) {
    RealSetZero(&out->im);
    return out;
  }
  out->im = imCopy;
  out->re.b[0] |= 0x80;
  return out;
}

void ValGetHeader(const Value *v, EvalArrayHeader *out) { std::memcpy(out, v, sizeof *out); }

void ValSetHeader(const EvalArrayHeader *h, Value *out) { std::memcpy(out, h, sizeof *out); }

void ValFreeTemp(Value *v) {
  // Masking with 0x60 accepts the list and matrix kinds 0x20, 0x30, 0xA0 and 0xB0, which all give
  // 0x20.
  if ((v->re.b[0] & 0x60) != 0x20) return;
  EvalArrayHeader h;
  ValGetHeader(v, &h);
  if (h.handle == 0) return;
  // Only a heap block (MemClassify 0) is freed; a stored item's block belongs to the item.
  if (MemClassify(h.handle) != 0) return;
  MemFree(h.handle);
  h.handle = 0;
  ValSetHeader(&h, v);
}

void ValFreeTempUnlessKept(Value *operand, const Value *result) {
  if ((operand->re.b[0] & 0x60) != 0x20) return;
  // Bytes 8-11 are the header's handle field. Equal bytes mean the result reuses the operand's
  // block, and freeing it would leave the result pointing at freed memory.
  if ((result->re.b[0] & 0x60) == 0x20 && std::memcmp(&result->re.b[8], &operand->re.b[8], 4) == 0) return;
  ValFreeTemp(operand);
}
