// F quantiles by bisection on the series of the upper tail, or by a normal
// approximation for large degrees of freedom.
#include "apps/stat/stat_fcrit.h"

#include "apps/stat/stat_error.h"
#include "kernel/keyqueue.h"
#include "number/real_value.h"

using namespace realvalue;

// Gives the starting index of a series counter from the degrees of freedom v as 2*i - v + 2, with
// i from v/2. Taking i as the whole part of v/2, v = 5 gives 2*2 - 5 + 2 = 1 and v = 4 gives 2.
// Odd counts therefore start at 1 and even ones at 2.
BcdReal *StatParityStart(const BcdReal *v, BcdReal *out) {
  R h = Div(*v, Two()), i;
  RealIntg(&h, &i);
  *out = Add(Sub(Mul(Two(), i), *v), Two());
  return out;
}

u32 StatNormQuantileApprox(const BcdReal *p, BcdReal *z) {
  static const char *const kC[] = {"6.936233982e-13", "3.657763036e-11", "-3.231081277e-9", "8.360937017e-8",
                                   "-1.04527497e-6",  "5.824238515e-6",  "6.841218299e-6",  "-2.250947176e-4",
                                   "-8.364353589e-4", "0.03706987906",   "1.570796288"};
  // y = -ln(4p(1-p)) is 0 at p = 0.5 and grows toward either tail. The loop below evaluates the kC
  // polynomial in y by Horner's rule and ends with a factor y, so w has no constant term and z is
  // 0 at p = 0.5.
  const R y = Neg(Ln(Mul(Mul(Int(4), *p), Sub(One(), *p))));
  R w = Mul(y, Num(kC[0]));
  for (int k = 1; k <= 10; ++k) w = Mul(Add(w, Num(kC[k])), y);
  if (Lt(w, Zero()).HoldsOrError()) return kErrMa;
  const R root = Sqrt(w);
  *z = Gt(*p, Half()).Holds() ? Neg(root) : root;
  return 0;
}

// Both counters start at their parity value, and the four odd/even cases seed sum and term. Then k
// climbs by 2 up to d and j by 2 up to n, each step deriving the next term from the last. The
// final counters, term and sum are written back to r. A break key ends the loops early with
// kErrBreak.
u32 StatFSeries(StatFQuantRec *r) {
  const R one = One(), two = Two(), x = r->x;
  const R s = Sqrt(Sub(one, x)), rx = Sqrt(x);
  R j, k;
  StatParityStart(&r->n, &j);
  StatParityStart(&r->d, &k);
  const bool jOdd = Eq(j, one).Holds(), kOdd = Eq(k, one).Holds();
  R sum, t;
  if (jOdd && kOdd) {
    const R theta = Atan(Div(s, rx)), pi = Pi();
    sum = Sub(one, Mul(Div(two, pi), theta));
    t = Div(Mul(rx, s), pi);
  } else if (jOdd) {
    sum = Sub(one, s);
    t = Div(Mul(x, s), two);
  } else if (kOdd) {
    sum = rx;
    t = Div(Mul(sum, Sub(one, x)), two);
  } else {
    sum = x;
    t = Mul(Sub(one, x), x);
  }
  while (Lt(k, r->d).Holds()) {
    if (KeyBreakPoll() != 0) return kErrBreak;
    sum = Sub(sum, Mul(Div(two, k), t));
    t = Div(Mul(Mul(x, t), Add(j, k)), k);
    k = Add(k, two);
  }
  while (Lt(j, r->n).Holds()) {
    if (KeyBreakPoll() != 0) return kErrBreak;
    sum = Add(sum, Mul(Div(two, j), t));
    t = Div(Mul(Mul(Sub(one, x), t), Add(j, k)), j);
    j = Add(j, two);
  }
  r->j = j;
  r->k = k;
  r->term = t;
  r->sum = sum;
  return 0;
}

u32 StatFQuantile(StatFQuantRec *r) {
  const R one = One(), p = r->p, n = r->n, d = r->d;
  // p of 1 gives 0, and p at or below 1e-15 gives 1e99, without iterating.
  if (Eq(p, one).Holds()) return r->f = Zero(), 0;
  if (Le(p, Num("1e-15")).Holds()) return r->f = Num("1e99"), 0;
  const R thirty = Int(30);
  // Above 30 degrees of freedom in either part, the series is replaced by a closed form: a
  // quadratic in the cube root of F, solved with the normal quantile z. F is that root cubed, and
  // the intermediates are left in r's x, k, j, term and sum.
  if (Gt(n, thirty).Holds() || Gt(d, thirty).Holds()) {
    const R ninth = Div(Two(), Int(9));
    const R a = Div(ninth, n), b = Sub(one, a), c = Div(ninth, d), e = Sub(one, c);
    R z;
    if (u32 code = StatNormQuantileApprox(&p, &z)) return code;
    const R z2 = Mul(z, z), e2 = Mul(e, e);
    const R disc = Add(Sub(Mul(a, e2), Mul(Mul(a, c), z2)), Mul(Mul(b, b), c));
    if (Lt(disc, Zero()).HoldsOrError()) return kErrMa;
    const R root = Div(Add(Mul(b, e), Mul(z, Sqrt(disc))), Sub(e2, Mul(c, z2)));
    const R f = Mul(Mul(root, root), root);
    if (IsErr(f)) return kErrMa;
    r->x = a, r->k = c, r->j = b, r->term = e, r->sum = z;
    r->f = f;
    return 0;
  }
  // Bisection on x in [0, 1]: a series sum at or below p moves the lower end up, otherwise the
  // upper end comes down. The loop stops once the midpoint moves by no more than 1e-6. x then
  // converts to F as (1/x - 1) * d/n, so x = 0.5 with d = n gives F = 1.
  R lower = Zero(), upper = one, prev, x = Half();
  const R step = Num("1e-6");
  // Halving [0, 1] meets the step within 20 rounds; more means the series
  // gave no usable comparison.
  int rounds = 0;
  do {
    if (++rounds > 200) return kErrMa;
    if (KeyBreakPoll() != 0) return kErrBreak;
    r->x = x;
    if (u32 code = StatFSeries(r)) return code;
    if (IsErr(r->sum)) return kErrMa;
    if (Le(r->sum, p).Holds())
      lower = x;
    else
      upper = x;
    prev = x;
    x = Div(Add(lower, upper), Two());
  } while (Gt(Abs(Sub(x, prev)), step).Holds());
  const R f = Mul(Sub(Div(one, x), one), Div(d, n));
  if (IsErr(f)) return kErrMa;
  r->x = x;
  r->f = f;
  return 0;
}

// Both quantiles use n1 - 1 and n2 - 1 degrees of freedom at areas alpha/2 and 1 - alpha/2, e.g.
// 0.025 and 0.975 for alpha = 0.05. out holds them smaller first, whichever call produced which.
u32 StatFCritPair(const BcdReal *n1, const BcdReal *n2, const BcdReal *alpha, BcdReal out[2]) {
  StatFQuantRec lo{}, hi{};
  const R one = One(), half = Div(*alpha, Two());
  lo.n = hi.n = Sub(*n1, one);
  lo.d = hi.d = Sub(*n2, one);
  lo.p = half;
  hi.p = Sub(one, half);
  if (u32 e = StatFQuantile(&lo)) return e;
  if (u32 e = StatFQuantile(&hi)) return e;
  const bool order = Le(lo.f, hi.f).Holds();
  out[0] = order ? lo.f : hi.f;
  out[1] = order ? hi.f : lo.f;
  return 0;
}
