// The number core's seam to the list and matrix engines of numeric/ for the
// number routines outside the value operations (those reach the engines
// through the routing tables of number/valop_glue.cpp, where these live too).
#pragma once
#include "kernel/types.h"
#include "number/real.h"

// A list or a matrix with each fraction turned into a decimal (the list
// engine's ListToDecimal, the matrix engine's MatToDecimal): out.
Value *NumGlueListToDecimal(const Value *x, Value *out);
Value *NumGlueMatToDecimal(const Value *x, Value *out);
// The list engine's member of a statistics-result function (code) applied
// to each element of the list v, in place: as ListStatFuncOp.
int NumGlueListStatFunc(u8 code, Value *v);
