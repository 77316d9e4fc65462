// A program's assignment to a real setting that an application keeps in a
// record with two others, named by a run of three tokens (D Start, D End,
// D pitch; F Start, F End, F pitch): one function for every such record.
#pragma once
#include "memory/token_len.h"
#include "number/realop.h"
#include "number/value.h"
#include "ui/errcode.h"

// When the token at *p is first, first + 1 or first + 2: 1, after putting
// v (a real) into the record's field for it (fields[0..2]) through read and
// write, which give 0 or an error. *err is 0, or the error of the value
// (not a real), of reading the record or of writing it (Memory ERROR), and
// *p passes the token only when the value is stored, so an error points at
// the setting. 0 with nothing changed for any other token.
template <typename Record>
u32 GraphAssignSetting(const u8 **p, const Value *v, u32 *err, u32 first, u32 (*read)(Record *),
                       u32 (*write)(const Record *), BcdReal Record::*const (&fields)[3]) {
  if (!TokInRange(*p, first, first + 2)) return 0;
  BcdReal x;
  *err = ValRealOperand(v, &x);
  if (*err != 0) return 1;
  Record r;
  if (read(&r) != 0) {
    *err = kErrMemory;
    return 1;
  }
  RealNormalize(&x, &x);
  r.*fields[TokCodeAt(*p) - first] = x;
  if (write(&r) != 0) {
    *err = kErrMemory;
    return 1;
  }
  *p += 2;
  return 1;
}
