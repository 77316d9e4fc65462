// The coefficients as the solver takes them: each monic quotient cleaned of
// the noise of its last digits, scaled by a power of ten where it leaves the
// range, the exact monic equation they stand for, and the roots found at a
// scale brought back.
#include "numeric/equa_solve_internal.h"

#include <algorithm>
#include <cmath>

#include "number/bcd.h"
#include "number/frac.h"
#include "number/numparse.h"
#include "number/realop.h"

namespace equasolve {

// The monic coefficient c / lead as the solver takes it: the quotient with
// the representation noise of its last digits rounded away, in its
// fraction form where that is the same number or exactly c / lead (1.1 / 3
// is 11/30). A fraction that only comes near would solve another equation
// (1/100 for 0.0099999999999999 turns two close roots into one). *tidied,
// where asked for, tells whether the rounding away changed the quotient's
// digits: only then does the equation solved differ from the one typed.
BcdReal Cleaned(const BcdReal &c, const BcdReal &lead, bool *tidied) {
  const BcdReal q = DivFrac(c, lead);
  BcdReal nq, f;
  RealNormalize(&q, &nq);
  if (tidied != nullptr) *tidied = !IsErr(q) && !RealIsFrac(&q) && RealIsEqual(&q, &nq) != 1;
  RealToFrac(&nq, &f);
  if (IsErr(f) || !RealIsFrac(&f) || RealIsFrac(&nq)) return f;
  i32 sf = 0, sq = 0;
  u64 nf = 0, df = 0, nn = 0, dn = 0;
  if (NumToRatio(&f, &sf, &nf, &df) && NumToRatio(&nq, &sq, &nn, &dn) && sf == sq &&
      static_cast<unsigned __int128>(nf) * dn == static_cast<unsigned __int128>(nn) * df) {
    return f;
  }
  NumExact cn, ln;
  u64 cd = 1, ld = 1;
  if (NumExactFromReal(&c, &cn, &cd) && NumExactFromReal(&lead, &ln, &ld) &&
      IsExactly(f, NumExactTimes(cn, NumExactOfInt(static_cast<i64>(ld))),
                NumExactTimes(ln, NumExactOfInt(static_cast<i64>(cd))))) {
    if (tidied != nullptr) *tidied = false;
    return f;
  }
  return nq;
}

// The monic coefficients of y = x / 10^scale, for an equation whose monic
// coefficients in x leave the range (a small leading coefficient beside
// large ones, or the reverse) while its roots need not: each coef / lead
// rounded and cleaned as in x, since scaling by a power of ten moves no
// digit. The scale puts the roots' sizes, as the coefficients' sizes give
// them, around 1, within what keeps every coefficient in the range.
// false where no scale does.
bool ScaledMonic(u32 degree, const BcdReal &lead, const BcdReal *coef, BcdReal *list, i32 *scale) {
  const i32 el = RealExponent(&lead);
  const BcdReal unitLead = realvalue::Scale(lead, -el);
  BcdReal q[3];
  i32 e[4] = {0, 0, 0, 0};
  bool held[4] = {true, false, false, false};
  for (u32 i = 1; i <= degree; ++i) {
    const BcdReal &c = coef[i - 1];
    if (Sign(c) == 0) continue;
    // The quotient of the two at exponent 0: a fraction is small, so it is
    // divided as it is held.
    const i32 ec = RealIsFrac(&c) ? 0 : RealExponent(&c);
    q[i - 1] = DivFrac(ec == 0 ? c : realvalue::Scale(c, -ec), unitLead);
    if (IsErr(q[i - 1]) || Sign(q[i - 1]) == 0) return false;
    e[i] = ec - el + RealExponent(&q[i - 1]);
    held[i] = true;
  }
  // The largest root is about 10^hi, the smallest nonzero one about 10^lo
  // (from the sizes of the coefficients, as for the reversed polynomial).
  double hi = -1000, lo = 1000;
  u32 last = 0;
  for (u32 i = 1; i <= degree; ++i) {
    if (!held[i]) continue;
    hi = std::max(hi, static_cast<double>(e[i]) / i);
    last = i;
  }
  if (last == 0) return false;
  for (u32 j = 0; j < last; ++j) {
    if (held[j]) lo = std::min(lo, static_cast<double>(e[last] - e[j]) / (last - j));
  }
  // Roots below the range read 0 whatever the scale: only those above
  // count.
  i32 s = static_cast<i32>(std::lround((hi + std::max(lo, -99.0)) / 2));
  i32 least = -1000, most = 1000;
  for (u32 i = 1; i <= degree; ++i) {
    if (!held[i]) continue;
    const i32 n = static_cast<i32>(i);
    // e[i] - n s within [-99, 99] (a cleaning that carries past 99 fails
    // below).
    least = std::max(least, static_cast<i32>(std::ceil(static_cast<double>(e[i] - 99) / n)));
    most = std::min(most, static_cast<i32>(std::floor(static_cast<double>(e[i] + 99) / n)));
  }
  // Where no scale holds every coefficient, one that would leave the range
  // above refuses the scale, while one below it (a term negligible beside
  // the others at the roots' size) reads 0 there: the roots found are
  // checked on the exact equation, which keeps it.
  s = least > most ? std::max(s, least) : std::clamp(s, least, most);
  for (u32 i = 1; i <= degree; ++i) {
    if (!held[i]) {
      RealSetZero(&list[i - 1]);
      continue;
    }
    const BcdReal y = realvalue::Scale(q[i - 1], e[i] - RealExponent(&q[i - 1]) - static_cast<i32>(i) * s);
    if (IsErr(y)) return false;
    RealNormalize(&y, &list[i - 1]);
  }
  *scale = s;
  return true;
}

// The equation the roots shown are the roots of, exactly: the one typed,
// lead x^d + coef[0] x^(d-1) + ... + coef[d-1], except that a coefficient
// whose quotient by lead the cleaning tidied (tidied[i]: a quotient in the
// range whose last digits were noise) stands as lead times the quotient
// held. A quotient beyond the range, above it or below, is never held: its
// coefficient stands as typed. false where a value cannot be read.
bool EquationExact(u32 degree, const BcdReal &lead, const BcdReal *coef, const BcdReal *list, const bool *tidied,
                   ExactPoly *out) {
  u64 den[4] = {1, 1, 1, 1};
  NumExact leadNum;
  if (!NumExactFromReal(&lead, &leadNum, &den[0])) return false;
  out->k[0] = leadNum;
  for (u32 i = 1; i <= degree; ++i) {
    const BcdReal &c = coef[i - 1], &held = list[i - 1];
    if (!tidied[i - 1] || IsErr(held) || Sign(held) == 0) {
      if (!NumExactFromReal(&c, &out->k[i], &den[i])) return false;
      continue;
    }
    NumExact q;
    u64 dq = 1;
    if (!NumExactFromReal(&held, &q, &dq) || (den[0] > 1 && dq > ~u64{0} / den[0])) return false;
    out->k[i] = NumExactTimes(q, leadNum);
    den[i] = dq * den[0];
  }
  ClearDenominators(degree, den, out);
  return true;
}

// The roots r of the monic equation in y = x / 10^scale with coefficients
// list, in x. A root beyond the largest number held refuses the equation,
// as it does unscaled. A real root that read 0 in y (below the range
// there) may be held in x where y was scaled down: it comes again from
// Newton's steps from 0 on the exact polynomial in x (below the range in
// x as well it stays 0). A complex pair that read 0 in y, or two roots
// that did, are refused: their parts are not known. false for a refusal.
bool Unscale(u32 degree, const BcdReal *list, i32 scale, u8 complexFlag, Value *r) {
  bool small = false;
  for (u32 k = 0; k < degree; ++k) {
    CplxPair p;
    ValSplit(&r[k], &p);
    const BcdReal re = realvalue::Scale(p.re, scale), im = realvalue::Scale(p.im, scale);
    if (IsErr(re) || IsErr(im)) return false;
    const bool zero = Sign(re) == 0 && Sign(im) == 0;
    const bool ofPair = complexFlag == 2 && k < 2;  // the pair comes first
    if (zero && ofPair && scale > 0) return false;
    // Two roots that read 0 in y: the steps from 0 would find one of them
    // twice.
    if (zero && small && scale > 0) return false;
    small = small || zero;
    r[k] = ValIsComplex(&r[k]) == 1 ? FromParts(re, im) : FromReal(re);
  }
  if (!small || scale < 0) return true;
  ExactPoly f;
  bool whole = true;
  Value err[1];
  if (!ExactOf(degree, list, &f, &whole, err)) return false;
  for (u32 i = 1; i <= degree; ++i) NumExactScale10(&f.k[i], static_cast<i32>(i) * scale);
  const ExactPoly df = Derivative(f);
  BcdReal zero;
  RealSetZero(&zero);
  const int sigma = SignAt(df, zero);
  for (u32 k = 0; k < degree; ++k) {
    CplxPair p;
    ValSplit(&r[k], &p);
    if (Sign(p.re) == 0 && Sign(p.im) == 0) r[k] = FromReal(NearestRoot(f, df, zero, sigma));
  }
  return true;
}

}  // namespace equasolve
