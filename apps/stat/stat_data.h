// Data access of the statistics tests, intervals and distributions: the
// argument range checks, the statistics list numbers (0-43 the lists of the
// current list file: 0 List Ans, 1-26 the user's lists, 27-43 the work lists
// a sheet's calculation and StatGraphs read their cell ranges into; 101 and
// up list n - 100 of the statistics work file 255; 44-100 refused with
// System ERROR), one-variable statistics
// of a data list with its frequencies, the cross-deviation sum and a stable
// index sort by a list's values. Routines return a calculator error code
// (0 success).
#pragma once
#include "kernel/types.h"
#include "number/real.h"
#include "number/realop.h"
#include "number/value.h"

// Range checks of one argument: the value's own code for an error value,
// else Ma ERROR (3) when the condition fails, else 0.
u32 StatCheckPosInt(const BcdReal *x);     // a whole number >= 1
u32 StatCheckNonNegInt(const BcdReal *x);  // a whole number >= 0
u32 StatCheckNonNeg(const BcdReal *x);     // x >= 0
u32 StatCheckPositive(const BcdReal *x);   // x > 0
u32 StatCheckUnitOpen(const BcdReal *x);   // 0 <= x < 1
u32 StatCheckProb(const BcdReal *x);       // 0 <= x <= 1

// sqrt(a^2 + b^2) for a, b >= 0 without overflow in the squares: 0, or Ma
// ERROR when the result would leave the range.
u32 StatTwoTermRoot(const BcdReal *a, const BcdReal *b, BcdReal *out);

// List access by statistics list number.
u32 StatListSize(u32 list, u32 *count);  // 0 (count 0 when missing) or 23
// Element i from 1: 0; 4 unreadable; 25 complex; 23.
u32 StatListGetReal(u32 list, u32 i, BcdReal *out);
// Writes element i (i = count + 1 appends): 0; 4; 23.
u32 StatListSetValue(u32 list, u32 i, const BcdReal *v);
u32 StatListCreate(u32 list, u32 count);  // 0, 4 or 23
void StatListDelete(u32 list);            // nothing for 44..100
// Matrix access by matrix number (0 Mat Ans, 1..26 Mat A..Z, work matrices
// above): 0 or 4 (missing, out of its dimensions, or not made).
u32 StatMatDims(u32 m, u32 *rows, u32 *cols);
// Element (r, c) from 1, normalised: 0; 4; 26 for a complex element.
u32 StatMatGetReal(u32 m, u32 r, u32 c, BcdReal *out);

// n, mean and sample standard deviation of a data list with an optional
// frequency list (0: every frequency 1). Frequencies must be whole numbers
// >= 0. 9 for an empty list or a frequency list of another length. A single
// datum writes n and the mean and returns Ma ERROR (no sample deviation).
u32 StatReadDataList(BcdReal *n, u32 list, u32 freqList, BcdReal *mean, BcdReal *sx);
// The two samples of a two-sample t or F command: in List mode (mode 1)
// read from the lists and their frequency lists (StatReadDataList), else
// the typed deviations checked (>= 0), then the sizes (whole numbers >= 1).
// 0 or the first error.
u32 StatReadTwoSamples(u32 mode, u32 list1, u32 freq1, u32 list2, u32 freq2, BcdReal *n1, BcdReal *m1, BcdReal *s1,
                       BcdReal *n2, BcdReal *m2, BcdReal *s2);
// Sum of (x_i - xMean)(y_i - yMean) f_i over two lists of one length.
u32 StatSumCrossDev(u32 xList, u32 yList, u32 freqList, BcdReal xMean, BcdReal yMean, BcdReal *out);
// Sorts index[0..count-1] (0-based element numbers, count = the list's size)
// ascending by the list's values; equal values keep their order.
u32 StatSortIndexByList(u32 list, u32 *index);

// The two samples' mean, sample standard deviation and size into a
// two-sample record's outputs, each normalised.
template <class Rec>
void StatStoreTwoSamples(Rec *r, const BcdReal &m1, const BcdReal &m2, const BcdReal &s1, const BcdReal &s2,
                         const BcdReal &n1, const BcdReal &n2) {
  RealNormalize(&m1, &r->outMean1);
  RealNormalize(&m2, &r->outMean2);
  RealNormalize(&s1, &r->outSx1);
  RealNormalize(&s2, &r->outSx2);
  RealNormalize(&n1, &r->outN1);
  RealNormalize(&n2, &r->outN2);
}

// One sample's mean, sample standard deviation and size into a one-sample
// record's outputs, each normalised.
template <class Rec>
void StatStoreOneSample(Rec *r, const BcdReal &mean, const BcdReal &sx, const BcdReal &n) {
  RealNormalize(&mean, &r->outMean);
  RealNormalize(&sx, &r->outSx);
  RealNormalize(&n, &r->outN);
}
