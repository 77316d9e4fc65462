// The command drivers of TEST, INTR and DIST: each runs its parameter
// screen, builds its kernel record from "STATap", calls the kernel, saves
// the results ("Save Res") and shows them. StatRunCommand is the entry.
#include <cstring>

#include "apps/stat/stat_anova.h"
#include "apps/stat/stat_cmd.h"
#include "apps/stat/stat_dist.h"
#include "apps/stat/stat_error.h"
#include "apps/stat/stat_intervals.h"
#include "apps/stat/stat_tests.h"
#include "kernel/keyqueue.h"
#include "memory/item_array.h"
#include "number/real_value.h"
#include "ui/errbox.h"
#include "ui/lcd.h"
#include "ui/setup.h"

using namespace realvalue;

namespace {

using Block = StatResultBlock;

// Appends one result to the block. Once count reaches kStatResultMax, further results are dropped
// without an error and count stays at the maximum. The id and value arrays stay paired by index.
void Put(Block *b, u32 id, const BcdReal &v) {
  if (b->count >= kStatResultMax) return;
  b->id[b->count] = id;
  b->value[b->count++] = v;
}

// Reads the SET UP angle item. Each kernel record takes it in its spare or angle field, so every
// run uses the current setting.
u32 Angle() { return SetupGetItem(kSetupAngle); }
// A data setting of 1 selects List input. Any other value takes the Variable rows, and the kernels
// get 0 as their mode argument.
bool ListMode(const StatAp *ap) { return ap->data == 1; }
// Clamps a signed list or matrix number to unsigned, with negatives becoming 0: for example -3
// gives 0 and 5 gives 5.
u32 U(i16 v) { return static_cast<u32>(v < 0 ? 0 : v); }

// ---- tests ----

u32 StatCmdOneSampleZTest(StatAp *ap, Block *b) {
  // The test drivers share one pattern: copy the screen's fields into a zeroed record, run the
  // kernel, and return its error code unchanged. On success, they push results in display order,
  // and the first entry is the one SaveResults skips.
  StatOneSampleZRec r{};
  r.spare = Angle(), r.cond = ap->cond, r.mu0 = ap->mu0, r.sigma = ap->sigma1, r.mean = ap->mean1, r.n = ap->n1;
  r.list = U(ap->list1), r.freq = U(ap->freq1);
  if (u32 e = StatOneSampleZTest(ListMode(ap), &r)) return e;
  // In list mode this test yields six entries (mu0, z, p, mean, Sx, n). SaveResults then stores
  // five of them, starting at z, because it starts from index 1.
  Put(b, kStatResMu, ap->mu0), Put(b, kStatResZ, r.z), Put(b, kStatResP, r.p), Put(b, kStatResMean, r.outMean);
  if (ListMode(ap)) Put(b, kStatResSx, r.outSx);
  Put(b, kStatResN, r.outN);
  return 0;
}

u32 StatCmdTwoSampleZTest(StatAp *ap, Block *b) {
  StatTwoSampleZRec r{};
  r.spare = Angle(), r.cond = ap->cond, r.sigma1 = ap->sigma1, r.sigma2 = ap->sigma2;
  r.mean1 = ap->mean1, r.mean2 = ap->mean2, r.n1 = ap->n1, r.n2 = ap->n2;
  r.list1 = U(ap->list1), r.list2 = U(ap->list2), r.freq1 = U(ap->freq1), r.freq2 = U(ap->freq2);
  if (u32 e = StatTwoSampleZTest(ListMode(ap), &r)) return e;
  // The first entry is a zero under kStatResMu1. SaveResults skips it, so the saved list begins
  // with z.
  Put(b, kStatResMu1, Zero()), Put(b, kStatResZ, r.z), Put(b, kStatResP, r.p);
  Put(b, kStatResMean1, r.outMean1), Put(b, kStatResMean2, r.outMean2);
  if (ListMode(ap)) Put(b, kStatResSx1, r.outSx1), Put(b, kStatResSx2, r.outSx2);
  Put(b, kStatResN1, r.outN1), Put(b, kStatResN2, r.outN2);
  return 0;
}

u32 StatCmdOnePropZTest(StatAp *ap, Block *b) {
  StatOnePropZRec r{};
  r.spare = Angle(), r.cond = ap->cond, r.p0 = ap->p0, r.x = ap->x1, r.n = ap->n1;
  // Mode 0, because this kernel has no list input. n is echoed from the screen, not read back from
  // the record.
  if (u32 e = StatOnePropZTest(0, &r)) return e;
  Put(b, kStatResProp, ap->p0), Put(b, kStatResZ, r.z), Put(b, kStatResP, r.p), Put(b, kStatResPhat, r.phat);
  Put(b, kStatResN, ap->n1);
  return 0;
}

u32 StatCmdTwoPropZTest(StatAp *ap, Block *b) {
  StatTwoPropZRec r{};
  r.spare = Angle(), r.cond = ap->cond, r.x1 = ap->x1, r.x2 = ap->x2, r.n1 = ap->n1, r.n2 = ap->n2;
  if (u32 e = StatTwoPropZTest(0, &r)) return e;
  Put(b, kStatResP1, Zero()), Put(b, kStatResZ, r.z), Put(b, kStatResP, r.p), Put(b, kStatResPhat1, r.phat1);
  Put(b, kStatResPhat2, r.phat2), Put(b, kStatResPhat, r.phat), Put(b, kStatResN1, ap->n1);
  Put(b, kStatResN2, ap->n2);
  return 0;
}

u32 StatCmdOneSampleTTest(StatAp *ap, Block *b) {
  StatOneSampleTRec r{};
  r.spare = Angle(), r.cond = ap->cond, r.mu0 = ap->mu0, r.mean = ap->mean1, r.sx = ap->sx1, r.n = ap->n1;
  r.list = U(ap->list1), r.freq = U(ap->freq1);
  if (u32 e = StatOneSampleTTest(ListMode(ap), &r)) return e;
  Put(b, kStatResMu, ap->mu0), Put(b, kStatResT, r.t), Put(b, kStatResP, r.p), Put(b, kStatResMean, r.outMean);
  Put(b, kStatResSx, r.outSx), Put(b, kStatResN, r.outN);
  return 0;
}

u32 StatCmdTwoSampleTTest(StatAp *ap, Block *b) {
  StatTwoSampleTRec r{};
  r.spare = Angle(), r.cond = ap->cond, r.mean1 = ap->mean1, r.mean2 = ap->mean2, r.sx1 = ap->sx1;
  // Only a pooled value of exactly 1 counts as pooled. The kernel's pooled flag then decides
  // whether Sp is pushed, so the block holds 11 entries when pooled and 10 otherwise.
  r.sx2 = ap->sx2, r.n1 = ap->n1, r.n2 = ap->n2, r.pooled = ap->pooled == 1;
  r.list1 = U(ap->list1), r.list2 = U(ap->list2), r.freq1 = U(ap->freq1), r.freq2 = U(ap->freq2);
  if (u32 e = StatTwoSampleTTest(ListMode(ap), &r)) return e;
  Put(b, kStatResMu1, Zero()), Put(b, kStatResT, r.t), Put(b, kStatResP, r.p), Put(b, kStatResDf, r.df);
  Put(b, kStatResMean1, r.outMean1), Put(b, kStatResMean2, r.outMean2), Put(b, kStatResSx1, r.outSx1);
  Put(b, kStatResSx2, r.outSx2);
  if (r.pooled) Put(b, kStatResSp, r.sp);
  Put(b, kStatResN1, r.outN1), Put(b, kStatResN2, r.outN2);
  return 0;
}

u32 StatCmdLinRegTTest(StatAp *ap, Block *b) {
  StatLinRegTRec r{};
  // list1 is the x list and list2 the y list, with freq1 as the only frequency.
  r.spare = Angle(), r.cond = ap->cond, r.xList = U(ap->list1), r.yList = U(ap->list2), r.freq = U(ap->freq1);
  if (u32 e = StatLinRegTTest(0, &r)) return e;
  // This order is relied on by SaveResults: Beta, t, p and df take indices 0-3, so a lands at
  // value[4] and b at value[5] for StatSaveResiduals.
  Put(b, kStatResBeta, Zero()), Put(b, kStatResT, r.t), Put(b, kStatResP, r.p), Put(b, kStatResDf, r.df);
  Put(b, kStatResA, r.a), Put(b, kStatResB, r.b), Put(b, kStatResS, r.s), Put(b, kStatResR, r.r);
  Put(b, kStatResR2, r.r2);
  return 0;
}

u32 StatCmdChiSquareTest(StatAp *ap, Block *b) {
  StatChiSquareRec r{};
  // Only the observed matrix goes to the kernel. Copying the work matrix to the expected matrix
  // happens later, in SaveResults.
  r.spare = Angle(), r.observed = U(ap->observed);
  if (u32 e = StatChiSquareTest(0, &r)) return e;
  Put(b, kStatResChi2, r.chi2), Put(b, kStatResP, r.p), Put(b, kStatResDf, r.df);
  return 0;
}

u32 StatCmdTwoSampleFTest(StatAp *ap, Block *b) {
  StatTwoSampleFRec r{};
  r.spare = Angle(), r.cond = ap->cond, r.sx1 = ap->sx1, r.sx2 = ap->sx2, r.n1 = ap->n1, r.n2 = ap->n2;
  r.list1 = U(ap->list1), r.list2 = U(ap->list2), r.freq1 = U(ap->freq1), r.freq2 = U(ap->freq2);
  if (u32 e = StatTwoSampleFTest(ListMode(ap), &r)) return e;
  Put(b, kStatResSigma1, Zero()), Put(b, kStatResF, r.f), Put(b, kStatResP, r.p);
  // Means are shown only for list input, while Sx1, Sx2, n1 and n2 are always pushed from the
  // kernel's outputs.
  if (ListMode(ap)) Put(b, kStatResMean1, r.outMean1), Put(b, kStatResMean2, r.outMean2);
  Put(b, kStatResSx1, r.outSx1), Put(b, kStatResSx2, r.outSx2), Put(b, kStatResN1, r.outN1);
  Put(b, kStatResN2, r.outN2);
  return 0;
}

// ---- intervals ----

u32 RunZInt1(StatAp *ap, Block *b) {
  StatZInt1Rec r{};
  // The interval drivers have no condition row. SaveResults therefore starts at index 0 and saves
  // the lower and upper bounds with everything else.
  r.angle = Angle(), r.level = ap->level, r.sigma = ap->sigma1, r.mean = ap->mean1, r.n = ap->n1;
  r.list = U(ap->list1), r.freq = U(ap->freq1);
  if (u32 e = StatZInt1(ListMode(ap), &r)) return e;
  Put(b, kStatResLeft, r.lower), Put(b, kStatResRight, r.upper), Put(b, kStatResMean, r.outMean);
  if (ListMode(ap)) Put(b, kStatResSx, r.outSx);
  Put(b, kStatResN, r.outN);
  return 0;
}

u32 RunZInt2(StatAp *ap, Block *b) {
  StatZInt2Rec r{};
  r.angle = Angle(), r.level = ap->level, r.sigma1 = ap->sigma1, r.sigma2 = ap->sigma2, r.mean1 = ap->mean1;
  r.mean2 = ap->mean2, r.n1 = ap->n1, r.n2 = ap->n2;
  r.list1 = U(ap->list1), r.list2 = U(ap->list2), r.freq1 = U(ap->freq1), r.freq2 = U(ap->freq2);
  if (u32 e = StatZInt2(ListMode(ap), &r)) return e;
  Put(b, kStatResLeft, r.lower), Put(b, kStatResRight, r.upper), Put(b, kStatResMean1, r.outMean1);
  Put(b, kStatResMean2, r.outMean2);
  if (ListMode(ap)) Put(b, kStatResSx1, r.outSx1), Put(b, kStatResSx2, r.outSx2);
  Put(b, kStatResN1, r.outN1), Put(b, kStatResN2, r.outN2);
  return 0;
}

u32 RunPInt1(StatAp *ap, Block *b) {
  StatPropZInt1Rec r{};
  r.angle = Angle(), r.level = ap->level, r.x = ap->x1, r.n = ap->n1;
  if (u32 e = StatPropZInt1(0, &r)) return e;
  Put(b, kStatResLeft, r.lower), Put(b, kStatResRight, r.upper), Put(b, kStatResPhat, r.phat);
  Put(b, kStatResN, ap->n1);
  return 0;
}

u32 RunPInt2(StatAp *ap, Block *b) {
  StatPropZInt2Rec r{};
  r.angle = Angle(), r.level = ap->level, r.x1 = ap->x1, r.x2 = ap->x2, r.n1 = ap->n1, r.n2 = ap->n2;
  if (u32 e = StatPropZInt2(0, &r)) return e;
  Put(b, kStatResLeft, r.lower), Put(b, kStatResRight, r.upper), Put(b, kStatResPhat1, r.phat1);
  Put(b, kStatResPhat2, r.phat2), Put(b, kStatResN1, ap->n1), Put(b, kStatResN2, ap->n2);
  return 0;
}

u32 RunTInt1(StatAp *ap, Block *b) {
  StatTInt1Rec r{};
  r.angle = Angle(), r.level = ap->level, r.mean = ap->mean1, r.sx = ap->sx1, r.n = ap->n1;
  r.list = U(ap->list1), r.freq = U(ap->freq1);
  if (u32 e = StatTInt1(ListMode(ap), &r)) return e;
  Put(b, kStatResLeft, r.lower), Put(b, kStatResRight, r.upper), Put(b, kStatResMean, r.outMean);
  Put(b, kStatResSx, r.outSx), Put(b, kStatResN, r.outN);
  return 0;
}

u32 RunTInt2(StatAp *ap, Block *b) {
  StatTInt2Rec r{};
  r.angle = Angle(), r.level = ap->level, r.mean1 = ap->mean1, r.mean2 = ap->mean2, r.sx1 = ap->sx1;
  r.sx2 = ap->sx2, r.n1 = ap->n1, r.n2 = ap->n2, r.pooled = ap->pooled == 1;
  r.list1 = U(ap->list1), r.list2 = U(ap->list2), r.freq1 = U(ap->freq1), r.freq2 = U(ap->freq2);
  if (u32 e = StatTInt2(ListMode(ap), &r)) return e;
  Put(b, kStatResLeft, r.lower), Put(b, kStatResRight, r.upper), Put(b, kStatResDf, r.df);
  Put(b, kStatResMean1, r.outMean1), Put(b, kStatResMean2, r.outMean2), Put(b, kStatResSx1, r.outSx1);
  Put(b, kStatResSx2, r.outSx2);
  if (r.pooled) Put(b, kStatResSp, r.sp);
  Put(b, kStatResN1, r.outN1), Put(b, kStatResN2, r.outN2);
  return 0;
}

// ---- distributions ----

StatNormRec Norm(const StatAp *ap) {
  // Builds the one record shared by Npd, Ncd and InvN. Each kernel reads only the fields it needs
  // from it.
  StatNormRec r{};
  r.angle = Angle(), r.tail = ap->tail, r.x = ap->x1, r.lower = ap->lower, r.upper = ap->upper;
  r.area = ap->area, r.sigma = ap->sigma1, r.mu = ap->mu;
  return r;
}
StatTRec Student(const StatAp *ap) {
  StatTRec r{};
  r.angle = Angle(), r.x = ap->x1, r.lower = ap->lower, r.upper = ap->upper, r.area = ap->area, r.df = ap->df;
  return r;
}
StatChiRec Chi(const StatAp *ap) {
  StatChiRec r{};
  r.angle = Angle(), r.x = ap->x1, r.lower = ap->lower, r.upper = ap->upper, r.df = ap->df;
  return r;
}
StatFRec FRec(const StatAp *ap) {
  StatFRec r{};
  r.angle = Angle(), r.x = ap->x1, r.lower = ap->lower, r.upper = ap->upper, r.ndf = ap->ndf, r.ddf = ap->ddf;
  return r;
}

u32 RunNormPd(StatAp *ap, Block *b) {
  StatNormRec r = Norm(ap);
  if (u32 e = StatNormPd(0, &r)) return e;
  return Put(b, kStatResP, r.pd), 0;
}
u32 RunNormCd(StatAp *ap, Block *b) {
  StatNormRec r = Norm(ap);
  if (u32 e = StatNormCd(0, &r)) return e;
  return Put(b, kStatResP, r.cd), Put(b, kStatResZLow, r.zLow), Put(b, kStatResZUp, r.zUp), 0;
}
u32 RunInvNorm(StatAp *ap, Block *b) {
  StatNormRec r = Norm(ap);
  if (u32 e = StatInvNorm(0, &r)) return e;
  // Tail 0 yields two bounds, with inv2 stored as the lower x and inv1 as the upper. Any other
  // tail yields the single value inv1.
  if (r.tail == 0) return Put(b, kStatResXLow, r.inv2), Put(b, kStatResXUp, r.inv1), 0;
  return Put(b, kStatResX, r.inv1), 0;
}
u32 RunTPd(StatAp *ap, Block *b) {
  StatTRec r = Student(ap);
  if (u32 e = StatTPd(0, &r)) return e;
  return Put(b, kStatResP, r.pd), 0;
}
u32 RunTCd(StatAp *ap, Block *b) {
  StatTRec r = Student(ap);
  if (u32 e = StatTCd(0, &r)) return e;
  return Put(b, kStatResP, r.cd), Put(b, kStatResTLow, r.first), Put(b, kStatResTUp, r.second), 0;
}
u32 RunChiPd(StatAp *ap, Block *b) {
  StatChiRec r = Chi(ap);
  if (u32 e = StatChiPd(0, &r)) return e;
  return Put(b, kStatResP, r.pd), 0;
}
u32 RunChiCd(StatAp *ap, Block *b) {
  StatChiRec r = Chi(ap);
  if (u32 e = StatChiCd(0, &r)) return e;
  return Put(b, kStatResP, r.cd), 0;
}
u32 RunFPd(StatAp *ap, Block *b) {
  StatFRec r = FRec(ap);
  if (u32 e = StatFPd(0, &r)) return e;
  return Put(b, kStatResP, r.pd), 0;
}
u32 RunFCd(StatAp *ap, Block *b) {
  StatFRec r = FRec(ap);
  if (u32 e = StatFCd(0, &r)) return e;
  return Put(b, kStatResP, r.cd), 0;
}

template <class Rec>
u32 Discrete(StatAp *ap, Block *b, Rec *r, u32 (*kernel)(u32, Rec *)) {
  // Shared by the binomial, Poisson and geometric drivers. The caller fills the distribution
  // parameters, and this fills angle, list and x before running the kernel.
  r->angle = Angle(), r->list = U(ap->list1), r->x = ap->x1;
  if (u32 e = kernel(ListMode(ap), r)) return e;
  // In list mode nothing is pushed. SaveResults saves the work list, and Drive shows the work-list
  // screen instead of the result screen.
  if (!ListMode(ap)) Put(b, kStatResP, r->result);
  return 0;
}
u32 RunBinomPd(StatAp *ap, Block *b) {
  StatBinomRec r{};
  r.n = ap->numtrial, r.p = ap->p;
  return Discrete(ap, b, &r, StatBinomPd);
}
u32 RunBinomCd(StatAp *ap, Block *b) {
  StatBinomRec r{};
  r.n = ap->numtrial, r.p = ap->p;
  return Discrete(ap, b, &r, StatBinomCd);
}
u32 RunPoissonPd(StatAp *ap, Block *b) {
  StatPoissonRec r{};
  r.mu = ap->mu;
  return Discrete(ap, b, &r, StatPoissonPd);
}
u32 RunPoissonCd(StatAp *ap, Block *b) {
  StatPoissonRec r{};
  r.mu = ap->mu;
  return Discrete(ap, b, &r, StatPoissonCd);
}
u32 RunGeoPd(StatAp *ap, Block *b) {
  StatGeoRec r{};
  r.p = ap->p;
  return Discrete(ap, b, &r, StatGeoPd);
}
u32 RunGeoCd(StatAp *ap, Block *b) {
  StatGeoRec r{};
  r.p = ap->p;
  return Discrete(ap, b, &r, StatGeoCd);
}

// ---- the commands ----

enum Family { kTest, kInterval, kDistribution, kDiscrete };

// Parameter screen rows: count ids out of at most 11 slots, passed as the row table to
// StatParamScreen.
struct Rows {
  u32 count;
  u32 id[11];
};

// One entry per command. indent is handed to StatResultScreen, family chooses how results are
// saved and shown, and run fills the result block.
struct Command {
  u32 code;
  Rows list;      // Data = List, or the only rows
  Rows variable;  // Data = Variable (count 0: no Data row)
  u32 indent;
  Family family;
  u32 (*run)(StatAp *, Block *);
};

// Each list and variable count equals the number of ids written after it. Table order does not
// matter, because StatRunCommand searches it by code.
const Command kCommands[] = {
    {50, {4, {49, 50, 61, 62}}, {0, {}}, 3, kTest, StatCmdChiSquareTest},
    {51, {8, {1, 34, 36, 37, 40, 41, 61, 62}}, {8, {1, 34, 44, 18, 45, 19, 61, 62}}, 0, kTest, StatCmdTwoSampleFTest},
    {53, {8, {1, 59, 53, 20, 35, 26, 61, 62}}, {8, {1, 59, 53, 20, 23, 17, 61, 62}}, 1, kTest, StatCmdOneSampleZTest},
    {54, {10, {1, 60, 21, 22, 36, 37, 40, 41, 61, 62}}, {10, {1, 60, 21, 22, 24, 18, 25, 19, 61, 62}}, 0, kTest,
     StatCmdTwoSampleZTest},
    {55, {6, {57, 2, 13, 17, 61, 62}}, {0, {}}, 1, kTest, StatCmdOnePropZTest},
    {56, {7, {58, 14, 18, 15, 19, 61, 62}}, {0, {}}, 3, kTest, StatCmdTwoPropZTest},
    {57, {7, {1, 59, 53, 35, 26, 61, 62}}, {8, {1, 59, 53, 23, 43, 17, 61, 62}}, 1, kTest, StatCmdOneSampleTTest},
    {58, {9, {1, 60, 36, 37, 40, 41, 12, 61, 62}}, {11, {1, 60, 24, 44, 18, 25, 45, 19, 12, 61, 62}}, 0, kTest,
     StatCmdTwoSampleTTest},
    {59, {6, {51, 38, 39, 26, 61, 63}}, {0, {}}, 2, kTest, StatCmdLinRegTTest},
    {61, {7, {1, 11, 20, 35, 26, 61, 63}}, {7, {1, 11, 20, 23, 17, 61, 63}}, 0, kInterval, RunZInt1},
    {62, {10, {1, 11, 21, 22, 36, 37, 40, 41, 61, 63}}, {10, {1, 11, 21, 22, 24, 18, 25, 19, 61, 63}}, 0,
     kInterval, RunZInt2},
    {63, {5, {11, 13, 17, 61, 63}}, {0, {}}, 0, kInterval, RunPInt1},
    {64, {7, {11, 14, 18, 15, 19, 61, 63}}, {0, {}}, 0, kInterval, RunPInt2},
    {65, {6, {1, 11, 35, 26, 61, 63}}, {7, {1, 11, 23, 43, 17, 61, 63}}, 0, kInterval, RunTInt1},
    {66, {9, {1, 11, 36, 37, 40, 41, 12, 61, 63}}, {11, {1, 11, 24, 44, 18, 25, 45, 19, 12, 61, 63}}, 0,
     kInterval, RunTInt2},
    {67, {5, {13, 20, 55, 61, 62}}, {0, {}}, 0, kDistribution, RunNormPd},
    {68, {6, {5, 6, 20, 55, 61, 63}}, {0, {}}, 0, kDistribution, RunNormCd},
    {69, {6, {64, 10, 20, 55, 61, 63}}, {0, {}}, 0, kDistribution, RunInvNorm},
    {70, {4, {13, 9, 61, 62}}, {0, {}}, 0, kDistribution, RunTPd},
    {71, {5, {5, 6, 9, 61, 63}}, {0, {}}, 0, kDistribution, RunTCd},
    {72, {4, {13, 9, 61, 62}}, {0, {}}, 0, kDistribution, RunChiPd},
    {73, {5, {5, 6, 9, 61, 63}}, {0, {}}, 0, kDistribution, RunChiCd},
    {74, {5, {13, 7, 8, 61, 62}}, {0, {}}, 0, kDistribution, RunFPd},
    {75, {6, {5, 6, 7, 8, 61, 63}}, {0, {}}, 0, kDistribution, RunFCd},
    {76, {6, {1, 35, 4, 3, 61, 63}}, {6, {1, 13, 4, 3, 61, 63}}, 0, kDiscrete, RunBinomPd},
    {77, {6, {1, 35, 4, 3, 61, 63}}, {6, {1, 13, 4, 3, 61, 63}}, 0, kDiscrete, RunBinomCd},
    {78, {5, {1, 35, 55, 61, 63}}, {5, {1, 13, 55, 61, 63}}, 0, kDiscrete, RunPoissonPd},
    {79, {5, {1, 35, 55, 61, 63}}, {5, {1, 13, 55, 61, 63}}, 0, kDiscrete, RunPoissonCd},
    {80, {5, {1, 35, 3, 61, 63}}, {5, {1, 13, 3, 61, 63}}, 0, kDiscrete, RunGeoPd},
    {81, {5, {1, 35, 3, 61, 63}}, {5, {1, 13, 3, 61, 63}}, 0, kDiscrete, RunGeoCd},
};

// What a result graph's answer does to the kept-result flag: a graph left
// with EXIT or G<->T may be shown again; true when the user quit.
bool AfterGraph(StatAp *ap, i32 r, u32 view) {
  // -1 ends the command at once. The other answers only change whether a later redraw request
  // (screen result 6) may reuse the kept block.
  if (r == -1) return true;
  if (view == kStatGraphDraw) {
    if (r == -11) ap->resultValid = 1;
    if (r == -14 || r == -6 || r == -2 || r == 0) ap->resultValid = 0;
  } else if (r == -14) {
    ap->resultValid = 0;
  }
  return false;
}

// Runs a kernel with the busy indicator and the break key armed.
template <class F>
u32 Busy(F run) {
  // The busy-indicator state is saved before the kernel runs and restored afterwards, whether the
  // kernel fails or not.
  u32 slot = 0;
  LcdBusySave(&slot);
  LcdShowBusyIndicator();
  KeyBreakArm();
  const u32 e = run();
  LcdBusyRestore(&slot);
  return e;
}

// "Save Res" of a command's results: 0, or the code for the error box.
u32 SaveResults(const Command &c, StatAp *ap, const Block &b) {
  // Save Res holds the target list number, clamped at 0 when negative.
  const u8 list = static_cast<u8>(U(ap->saveRes));
  if (c.family == kDiscrete && ListMode(ap)) return StatSaveWorkList(list);
  // A test's first row is its condition, which is not saved.
  const u32 from = c.family == kTest && c.code != kStatCmdChiSquareTest ? 1 : 0;
  if (c.code == kStatCmdLinRegTTest) {
    // The residuals take the Resid List; Save Res only without it.
    if (SetupGetItem(kSetupResidList) == 0)
      if (u32 e = StatSaveResultList(list, static_cast<i32>(b.count - from), b.value + from)) return e;
    // Residuals are always saved from the x and y lists, with b (value[5]) and a (value[4]). An
    // error from the Save Res step returns before this call.
    return StatSaveResiduals(U(ap->list1), U(ap->list2), &b.value[5], &b.value[4]);
  }
  if (c.code == kStatCmdChiSquareTest) {
    const u8 target = static_cast<u8>(U(ap->expected));
    // If copying the work matrix fails, the target is deleted and a memory error is reported
    // instead of saving the result list.
    if (ItemMatCopy(target, kStatChiWorkMatrix) != 0) {
      ItemMatDelete(target);
      return kErrMemory;
    }
  }
  // For the chi-square test from is 0, so chi2, p and df are all saved.
  return StatSaveResultList(list, static_cast<i32>(b.count - from), b.value + from);
}

i32 Drive(const Command &c, StatAp *ap) {
  // The parameter screen's own position persists across passes through the loop. The screen's
  // answer codes map as follows: 2 leaves with -1, 3 with -2, 1 returns to the top row, 6 redraws
  // the last graph, 4 shows results and 5 draws the graph.
  i32 first = 1, cursor = 1;
  Block kept{};  // the results the last graph was drawn from
  for (;;) {
    // The row set is chosen again on every pass, because a Data change on the screen switches
    // between the Variable and List rows.
    const Rows &rows = c.variable.count && !ListMode(ap) ? c.variable : c.list;
    ap->rows = static_cast<i16>(rows.count);
    // ap->rows is set first, so the screen knows how many ids to read.
    const i32 r = StatParamScreen(&first, &cursor, ap, rows.id);
    if (r == 2) return -1;
    if (r == 3) return -2;
    if (r == 1) {
      // A reset sends both the first-visible row and the cursor back to row 1.
      first = cursor = 1;
      continue;
    }
    if (r == 6) {
      // A redraw happens only if AfterGraph has left resultValid at 1. The block used is the one
      // copied into kept before the last drawing.
      if (ap->resultValid == 1 &&
          AfterGraph(ap, StatResultGraph(kStatGraphRedraw, c.code, &kept, ap), kStatGraphRedraw))
        return -1;
      continue;
    }
    if (r != 4 && r != 5) continue;
    Block b{};
    b.cond = ap->cond;
    // An error from the kernel or from saving shows the error box and returns to the parameter
    // screen; nothing is drawn or shown.
    if (u32 e = Busy([&] { return c.run(ap, &b); })) {
      ErrBox(ErrCodeOf(e));
      continue;
    }
    if (u32 e = SaveResults(c, ap, b)) {
      ErrBox(ErrCodeOf(e));
      continue;
    }
    if (r == 5) {
      // Every result is passed to StatKeepResultParams before the block is copied into kept for
      // later redraws.
      for (u32 i = 0; i < b.count; ++i) StatKeepResultParams(&b.value[i], ap, b.id[i]);
      kept = b;
      if (AfterGraph(ap, StatResultGraph(kStatGraphDraw, c.code, &b, ap), kStatGraphDraw)) return -1;
      continue;
    }
    // Discrete commands in list mode show the work list, since Discrete pushed no values. A screen
    // answer of 2 leaves the command.
    const u32 shown = c.family == kDiscrete && ListMode(ap) ? StatWorkListScreen(c.code)
                                                           : StatResultScreen(&b, c.indent, ap);
    if (shown == 2) return -1;
  }
}

i32 StatCmdAnova(StatAp *ap) {
  // ANOVA writes five lists from Save Res on: List 23 and above leave no room.
  if (ap->saveRes > 22) {
    // The reset is written back at once, so the stored settings never keep a Save Res above 22.
    ap->saveRes = 0;
    StatSaveSettings(ap);
  }
  // Row tables for one-way (5 rows) and two-way (6 rows). The choice follows howMany, which is
  // re-read on each pass.
  static const u32 kOne[5] = {29, 27, 28, 65, 63};
  static const u32 kTwo[6] = {29, 30, 31, 28, 65, 62};
  i32 first = 1, cursor = 1;
  for (;;) {
    const bool two = ap->howMany == 2;
    ap->rows = two ? 6 : 5;
    const i32 r = StatParamScreen(&first, &cursor, ap, two ? kTwo : kOne);
    if (r == 2) return -1;
    if (r == 3) return -2;
    // Unlike Drive, a reset answer here keeps the first-row and cursor values as they are.
    if (r == 1) continue;
    if (r == 6) {
      if (ap->resultValid == 1 && AfterGraph(ap, StatGraphAnova(kStatGraphRedraw, nullptr), kStatGraphRedraw))
        return -1;
      continue;
    }
    if (r != 4 && r != 5) continue;
    StatAnova1Rec one{};
    StatAnova2Rec both{};
    one.angle = both.angle = Angle();
    one.factorList = both.factorAList = U(ap->factorA);
    both.factorBList = U(ap->factorB);
    one.dependentList = both.dependentList = U(ap->dependent);
    // Both records are filled, but only the chosen kernel runs. StatSaveAnovaResults and
    // StatAnovaScreen are given both records together with the factor count.
    if (u32 e = Busy([&] { return two ? StatAnova2(0, &both) : StatAnova1(0, &one); })) {
      ErrBox(ErrCodeOf(e));
      continue;
    }
    if (u32 e = StatSaveAnovaResults(U(ap->saveRes), two ? 2 : 1, &one, &both)) {
      ErrBox(ErrCodeOf(e));
      continue;
    }
    if (r == 5) {
      // Only two-way ANOVA draws a graph. For one-way, a graph request just returns to the
      // parameter screen after saving.
      if (two && AfterGraph(ap, StatGraphAnova(kStatGraphDraw, &both), kStatGraphDraw)) return -1;
      continue;
    }
    if (StatAnovaScreen(two ? 2 : 1, &one, &both) == 2) return -1;
  }
}

}  // namespace

i32 StatRunCommand(u32 code) {
  // Codes outside the chi-square to geometric-Cd range, and code 60, return -2 without touching
  // any settings.
  if (code < kStatCmdChiSquareTest || code > kStatCmdGeoCd || code == 60) return -2;
  StatAp ap;
  // The record is zeroed first, so fields the loader does not set start at 0.
  std::memset(&ap, 0, sizeof ap);
  // If loading fails, the defaults are applied and saved at once, so the next run can load them.
  if (StatLoadSettings(&ap) != 0) {
    StatDefaultSettings(&ap);
    StatSaveSettings(&ap);
  }
  ap.command = static_cast<i16>(code);
  // No graph is kept at the start, so a redraw request does nothing until a graph has been drawn.
  ap.resultValid = 0;
  if (code == kStatCmdAnova) return StatCmdAnova(&ap);
  // A linear search of the table. A code inside the range that has no entry returns -2.
  for (const Command &c : kCommands)
    if (c.code == code) return Drive(c, &ap);
  return -2;
}
