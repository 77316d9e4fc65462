// The roots the polynomial solver of the equation application left in its
// result items, read row by row by the tests that judge them.
#pragma once
#include "kernel/types.h"
#include "memory/item_array.h"
#include "number/realop.h"
#include "numeric/equa_solve.h"

struct EquaRootRow {
  Value re, im, mult;  // the parts as values; im 0 where the roots are real
};

// Row k (from 0) of "POLYRSLT" and "POLYMULT".
inline EquaRootRow EquaRootAt(u32 k) {
  u32 rows = 0, cols = 0;
  ItemMatDims(kEquaPolyResult, &rows, &cols);
  EquaRootRow row;
  ItemMatGet(kEquaPolyResult, k + 1, 1, &row.re);
  row.im = row.re;
  if (cols == 2) ItemMatGet(kEquaPolyResult, k + 1, 2, &row.im);
  else RealSetZero(&row.im.re);
  ItemMatGet(kEquaPolyMult, k + 1, 1, &row.mult);
  return row;
}
