// The conic forms' letters and equations, the check that a form can be
// drawn, the analyses and the form kept in memory.
#include "graph/conics/conic_model.h"

#include <cstring>
#include <type_traits>

#include "graph/conics/conic_model_internal.h"
#include "graph/conics/conic_numbers_internal.h"
#include "memory/mcs_api.h"
#include "number/real_value.h"
#include "number/realop.h"
#include "ui/errcode.h"

using namespace conics;

namespace {

enum Letter : u32 { kA, kB, kC, kD, kH, kK, kR };

const BcdReal &CoefOf(const Coef &c, Letter l) {
  const BcdReal *const in[7] = {&c.a, &c.b, &c.c, &c.d, &c.h, &c.k, &c.r};
  return *in[l];
}

// The coefficients of one analysis: as they are, or as exact quotients
// converted when first asked for.
template <class N>
struct Coefs;
template <>
struct Coefs<Bounded> {
  const Coef *c;
  BoundedRun run;
  u32 have;
  Bounded v[7];
};
template <>
struct Coefs<ExactRatio> {
  const Coef *c;
  u32 have;
  ExactRatio v[7];
};

// The coefficient of letter l as the analysis' number type.
const Bounded &Coefficient(Coefs<Bounded> &e, Letter l) {
  if ((e.have & (1u << l)) == 0) {
    e.v[l] = BoundedOf(CoefOf(*e.c, l), &e.run);
    e.have |= 1u << l;
  }
  return e.v[l];
}
const ExactRatio &Coefficient(Coefs<ExactRatio> &e, Letter l) {
  if ((e.have & (1u << l)) == 0) {
    ExactOf(CoefOf(*e.c, l), &e.v[l]);
    e.have |= 1u << l;
  }
  return e.v[l];
}

template <>
struct Coefs<NumExact> {
  const Coef *c;
  u32 have;
  NumExact v[7];
};
const NumExact &Coefficient(Coefs<NumExact> &e, Letter l) {
  if ((e.have & (1u << l)) == 0) {
    u64 den = 1;
    if (!NumExactFromReal(&CoefOf(*e.c, l), &e.v[l], &den) || den != 1) {
      e.v[l] = NumExactOfInt(0);
      e.v[l].spilled = 1;
    }
    e.have |= 1u << l;
  }
  return e.v[l];
}

// ---- analyses -----------------------------------------------------------------

void Point(ConicResult *r, const BcdReal &x, const BcdReal &y) {
  r->kind = kConicPoints;
  r->x[r->count] = x;
  r->y[r->count] = y;
  ++r->count;
}

// The intercepts (p -+ sqrt(d)) / den (d >= 0; one for d = 0) on the axis
// `onX` tells.
template <class N>
u32 Pair(ConicResult *r, const N &p, const N &d, const N &den, bool onX) {
  const BcdReal zero = Int(0);
  BcdReal v[2];
  u32 n = 2;
  if (SignOf(d) == 0) {
    v[0] = Ratio(p, den);
    n = 1;
  } else {
    SumsWithRoot(p, d, den, v);
  }
  for (u32 k = 0; k < n; ++k) onX ? Point(r, v[k], zero) : Point(r, zero, v[k]);
  return 0;
}

// The intercepts: the roots of a v^2 + p v + q, (-p - sqrt(t)) / (2a)
// first, with t = p^2 - 4aq; one at t = 0, Not Found for t < 0. (x, y) as
// given by `onX`.
template <class N>
u32 Roots(ConicResult *r, const N &a, const N &p, const N &q, bool onX) {
  const N t = Minus(Times(p, p), Times(4, Times(a, q)));
  if (Failed(t)) return kErrMa;
  const int s = SignOf(t);
  if (s < 0) return kErrNotFound;
  return Pair(r, Times(-1, p), t, Times(2, a), onX);
}
// On the quick run the root whose sum would cancel is 2q / w, w being
// -p - sgn(p) sqrt(t) (no cancellation), the other w / (2a).
u32 Roots(ConicResult *r, const Bounded &a, const Bounded &p, const Bounded &q, bool onX) {
  const Bounded t = Minus(Times(p, p), Times(4, Times(a, q)));
  if (Failed(t)) return kErrMa;
  const int s = SignOf(t), sp = SignOf(p);
  if (s < 0) return kErrNotFound;
  if (s == 0 || sp == 0) return Pair(r, Times(-1, p), t, Times(2, a), onX);
  const Bounded w = Times(-1, Plus(p, Times(sp, RootOf(t))));
  const BcdReal far = Rounded(Quot(w, Times(2, a))), near = Rounded(Quot(Times(2, q), w));
  const BcdReal zero = Int(0);
  // (-p - sqrt(t)) / (2a) first: w's where p > 0.
  const BcdReal &first = sp > 0 ? far : near, &second = sp > 0 ? near : far;
  onX ? Point(r, first, zero) : Point(r, zero, first);
  onX ? Point(r, second, zero) : Point(r, zero, second);
  return 0;
}

// The intercepts m (v - c)^2 = n (m > 0): c -+ sqrt(n / m), the smaller
// first, taken as (cm -+ sqrt(nm)) / m; one at n = 0, Not Found for n < 0.
template <class N>
u32 CentredRoots(ConicResult *r, const N &m, const N &c, const N &n, bool onX) {
  if (Failed(n)) return kErrMa;
  const int s = SignOf(n);
  if (s < 0) return kErrNotFound;
  return Pair(r, Times(c, m), Times(n, m), m, onX);
}

template <class N>
u32 Intercepts(const Coef &c, Coefs<N> &e, u32 form, bool onX, ConicResult *r) {
  const BcdReal zero = Int(0);
  const N one = Whole<N>(1);
  switch (form) {
    case 1:
    case 3: {
      // The single point on the far axis, or the pair on the near one.
      const bool single = (form == 1) == onX;
      const N &inner = form == 1 ? Coefficient(e, kK) : Coefficient(e, kH);  // shift inside the square
      const N &outer = form == 1 ? Coefficient(e, kH) : Coefficient(e, kK);  // value added
      if (single) {
        const BcdReal u = Ratio(Plus(Times(Coefficient(e, kA), Times(inner, inner)), outer), one);
        onX ? Point(r, u, zero) : Point(r, zero, u);
        return 0;
      }
      // A (v - inner)^2 = -outer, taken with a positive leading term.
      const bool up = SignOf(Coefficient(e, kA)) > 0;
      return CentredRoots(r, up ? Coefficient(e, kA) : Times(-1, Coefficient(e, kA)), inner, up ? Times(-1, outer) : outer, onX);
    }
    case 2:
    case 4: {
      if ((form == 2) == onX) {
        onX ? Point(r, c.c, zero) : Point(r, zero, c.c);
        return 0;
      }
      return Roots(r, Coefficient(e, kA), Coefficient(e, kB), Coefficient(e, kC), onX);
    }
    case 5: {
      // (v - centre)^2 = R^2 - other^2.
      const N &other = onX ? Coefficient(e, kK) : Coefficient(e, kH), &centre = onX ? Coefficient(e, kH) : Coefficient(e, kK);
      return CentredRoots(r, one, centre, Minus(Times(Coefficient(e, kR), Coefficient(e, kR)), Times(other, other)), onX);
    }
    case 6: return Roots(r, Coefficient(e, kA), onX ? Coefficient(e, kB) : Coefficient(e, kC), Coefficient(e, kD), onX);
    case 7: {
      // On X: B^2 (x - H)^2 = A^2 (B^2 - K^2); on Y the roles swap.
      const N &along = onX ? Coefficient(e, kA) : Coefficient(e, kB), &across = onX ? Coefficient(e, kB) : Coefficient(e, kA);
      const N &off = onX ? Coefficient(e, kK) : Coefficient(e, kH), &centre = onX ? Coefficient(e, kH) : Coefficient(e, kK);
      const N w2 = Times(across, across);
      return CentredRoots(r, w2, centre, Times(Times(along, along), Minus(w2, Times(off, off))), onX);
    }
    case 8:
    case 9: {
      // Across the opening: B^2 (v - centre)^2 = A^2 (B^2 + off^2); along
      // it: A^2 (v - centre)^2 = B^2 (off^2 - A^2).
      const bool opensAlongX = form == 8;
      const N &off = onX ? Coefficient(e, kK) : Coefficient(e, kH), &centre = onX ? Coefficient(e, kH) : Coefficient(e, kK);
      const N a2 = Times(Coefficient(e, kA), Coefficient(e, kA)), b2 = Times(Coefficient(e, kB), Coefficient(e, kB)), off2 = Times(off, off);
      if (opensAlongX == onX) return CentredRoots(r, b2, centre, Times(a2, Plus(b2, off2)), onX);
      return CentredRoots(r, a2, centre, Times(b2, Minus(off2, a2)), onX);
    }
    default: return kErrSyntax;
  }
}

// Along the axis of forms 1-4, the vertex, focus or directrix: with v the
// vertex's coordinate along the axis and 4A its divisor (v = w / (4A)),
// (w + plus) / (4A).
template <class N>
BcdReal AlongAxis(u32 form, Coefs<N> &e, i64 plus) {
  const N fourA = Times(4, Coefficient(e, kA));
  N w;
  if (form == 1 || form == 3) {
    w = Times(fourA, form == 1 ? Coefficient(e, kH) : Coefficient(e, kK));
  } else {
    w = Minus(Times(fourA, Coefficient(e, kC)), Times(Coefficient(e, kB), Coefficient(e, kB)));  // 4AC - B^2
  }
  return Ratio(Plus(w, Whole<N>(plus)), fourA);
}

// The axis of forms 2 and 4 (and the centre of form 6): -B/(2A), B being
// the letter b.
template <class N>
BcdReal AxisOf(Coefs<N> &e, Letter b) {
  return Ratio(Times(-1, Coefficient(e, b)), Times(2, Coefficient(e, kA)));
}

// A parabola's point: its coordinate along the axis and across it.
void AxisPoint(ConicResult *r, u32 form, const BcdReal &along, const BcdReal &across) {
  form == 1 || form == 2 ? Point(r, along, across) : Point(r, across, along);
}

template <class N>
BcdReal AcrossAxis(u32 form, const Coef &c, Coefs<N> &e) {
  if (form == 1) return c.k;
  if (form == 3) return c.h;
  return AxisOf(e, kB);
}

// ---- one function per analysis, each called only for the forms its row
// in CONIC_ANALYSES names ----

template <class N>
u32 AnalyzeFocus(u32 form, const Coef &c, Coefs<N> &e, ConicResult *r) {
  if (form <= 4) {
    AxisPoint(r, form, AlongAxis<N>(form, e, 1), AcrossAxis(form, c, e));
    return 0;
  }
  // centre +- sqrt|A^2 - B^2| (ellipse) or +- sqrt(A^2 + B^2).
  const bool sideways = form == 8 || (form == 7 && RealCompare(kRealCmpGt, &c.a, &c.b));
  const N a2 = Times(Coefficient(e, kA), Coefficient(e, kA)), b2 = Times(Coefficient(e, kB), Coefficient(e, kB)), one = Whole<N>(1);
  N f2 = form == 7 ? Minus(a2, b2) : Plus(a2, b2);
  if (SignOf(f2) < 0) f2 = Times(-1, f2);
  const N &centre = sideways ? Coefficient(e, kH) : Coefficient(e, kK);
  BcdReal f[2];  // centre - focal distance, centre + it
  if (SignOf(f2) == 0) {
    f[0] = f[1] = Ratio(centre, one);
  } else {
    SumsWithRoot(centre, f2, one, f);
  }
  if (sideways) {
    Point(r, f[1], c.k);
    Point(r, f[0], c.k);
  } else {
    Point(r, c.h, f[1]);
    Point(r, c.h, f[0]);
  }
  return 0;
}

template <class N>
u32 AnalyzeSymmetry(u32 form, const Coef &c, Coefs<N> &e, ConicResult *r) {
  r->kind = (form == 1 || form == 2) ? kConicLineY : kConicLineX;
  r->value = AcrossAxis(form, c, e);
  return 0;
}

template <class N>
u32 AnalyzeDirectrix(u32 form, const Coef &, Coefs<N> &e, ConicResult *r) {
  r->kind = (form == 1 || form == 2) ? kConicLineX : kConicLineY;
  r->value = AlongAxis<N>(form, e, -1);
  return 0;
}

// centre +- semi-axis (the letters given), rounded once: where both are
// fractions or whole numbers and the fraction arithmetic gives a fraction,
// that (it is exact).
template <class N>
BcdReal Beside(const Coef &c, Coefs<N> &e, Letter centre, Letter off, bool minus) {
  if constexpr (std::is_same_v<N, ExactRatio>) {
    BcdReal v;
    minus ? RealSub(&CoefOf(c, centre), &CoefOf(c, off), &v) : RealAdd(&CoefOf(c, centre), &CoefOf(c, off), &v);
    if (RealIsFrac(&v)) return v;
  }
  return Rounded(minus ? Minus(Coefficient(e, centre), Coefficient(e, off)) : Plus(Coefficient(e, centre), Coefficient(e, off)));
}

// The vertices of forms 7-9 are centre +- semi-axis, each sum rounded once
// (as the intercepts through them are).
template <class N>
u32 AnalyzeVertex(u32 form, const Coef &c, Coefs<N> &e, ConicResult *r) {
  if (form == 1 || form == 3) {
    Point(r, c.h, c.k);
  } else if (form == 2 || form == 4) {
    AxisPoint(r, form, AlongAxis<N>(form, e, 0), AcrossAxis(form, c, e));
  } else if (form == 7) {
    Point(r, Beside(c, e, kH, kA, false), c.k);
    Point(r, c.h, Beside(c, e, kK, kB, false));
    Point(r, Beside(c, e, kH, kA, true), c.k);
    Point(r, c.h, Beside(c, e, kK, kB, true));
  } else {
    const Letter centre = form == 8 ? kH : kK;
    const BcdReal v = Beside(c, e, centre, kA, false), w = Beside(c, e, centre, kA, true);
    form == 8 ? Point(r, v, c.k) : Point(r, c.h, v);
    form == 8 ? Point(r, w, c.k) : Point(r, c.h, w);
  }
  return 0;
}

// 1 / |A|.
template <class N>
u32 AnalyzeLength(u32, const Coef &, Coefs<N> &e, ConicResult *r) {
  r->kind = kConicValue;
  r->name = 'L';
  const N &a = Coefficient(e, kA);
  r->value = Ratio(Whole<N>(1), SignOf(a) < 0 ? Times(-1, a) : a);
  return 0;
}

template <class N>
u32 AnalyzeEccentricity(u32 form, const Coef &c, Coefs<N> &e, ConicResult *r) {
  r->kind = kConicValue;
  r->name = 'e';
  const BcdReal one = Int(1);
  if (form <= 4) {
    r->value = one;
    return 0;
  }
  if (form == 7) {
    if (RealCompare(kRealCmpEq, &c.a, &c.b)) {
      r->value = Int(0);
      return 0;
    }
    // sqrt(big^2 - small^2) / big, taken as
    // 1 - small^2 / (big (big + sqrt(big^2 - small^2))): small^2 is not lost
    // beside big^2 (a flat ellipse's e lies a few units of the 15th digit
    // below 1), and no difference of nearly equal numbers is formed but the
    // last. Only an e that rounds to 1 is refused.
    const bool aLarger = RealCompare(kRealCmpGt, &c.a, &c.b) != 0;
    const N &big = aLarger ? Coefficient(e, kA) : Coefficient(e, kB), &small = aLarger ? Coefficient(e, kB) : Coefficient(e, kA);
    const N s2 = Times(small, small);
    // Where small is above a hundredth of big (its leading digit at most
    // one place below big's), e lies below 0.99995 and the root's own form
    // keeps its digits (the difference of the squares cancels exactly on
    // the exact decimals); the other form would cancel where small nears
    // big. Fractions compare by value.
    const BcdReal &bigHeld = aLarger ? c.a : c.b, &smallHeld = aLarger ? c.b : c.a;
    bool rootForm;
    if (RealIsFrac(&bigHeld) || RealIsFrac(&smallHeld)) {
      BcdReal twiceSmall;
      const BcdReal two = Int(2);
      RealMul(&two, &smallHeld, &twiceSmall);
      rootForm = RealCompare(kRealCmpGt, &twiceSmall, &bigHeld) != 0;
    } else {
      rootForm = RealExponent(&smallHeld) >= RealExponent(&bigHeld) - 1;
    }
    const N d = Minus(Times(big, big), s2);
    if (rootForm || !std::is_same_v<N, Bounded>) {
      r->value = SumWithRoot(Whole<N>(0), 1, d, big);
    } else {
      r->value = Rounded(Minus(Whole<N>(1), Quot(s2, Times(big, Plus(big, RootOf(d))))));
    }
    return RealCompare(kRealCmpEq, &r->value, &one) ? kErrMa : 0;
  }
  // sqrt(A^2 + B^2) / A, taken as 1 + B^2 / (A (A + sqrt(A^2 + B^2))): B^2
  // is not lost beside A^2 and no difference is formed.
  const N &a = Coefficient(e, kA), b2 = Times(Coefficient(e, kB), Coefficient(e, kB));
  // An e that rounds to 1 (a parabola's) is refused.
  const N d = Plus(Times(a, a), b2);
  if constexpr (std::is_same_v<N, Bounded>) {
    r->value = Rounded(Plus(Whole<N>(1), Quot(b2, Times(a, Plus(a, RootOf(d))))));
  } else {
    r->value = SumWithRoot(Whole<N>(0), 1, d, a);
  }
  return RealCompare(kRealCmpLe, &r->value, &one) ? kErrMa : 0;
}

template <class N>
u32 AnalyzeXIcpt(u32 form, const Coef &c, Coefs<N> &e, ConicResult *r) { return Intercepts<N>(c, e, form, true, r); }
template <class N>
u32 AnalyzeYIcpt(u32 form, const Coef &c, Coefs<N> &e, ConicResult *r) { return Intercepts<N>(c, e, form, false, r); }

template <class N>
u32 AnalyzeCenter(u32 form, const Coef &c, Coefs<N> &e, ConicResult *r) {
  if (form == 6) {
    Point(r, AxisOf(e, kB), AxisOf(e, kC));
  } else {
    Point(r, c.h, c.k);
  }
  return 0;
}

template <class N>
u32 AnalyzeRadius(u32 form, const Coef &c, Coefs<N> &e, ConicResult *r) {
  r->kind = kConicValue;
  r->name = 'r';
  // Form 6: sqrt(B^2 + C^2 - 4AD) / (2A).
  const N zero = Whole<N>(0);
  r->value = form == 5 ? c.r
                       : SumWithRoot(zero, 1,
                                     Minus(Plus(Times(Coefficient(e, kB), Coefficient(e, kB)), Times(Coefficient(e, kC), Coefficient(e, kC))),
                                           Times(4, Times(Coefficient(e, kA), Coefficient(e, kD)))),
                                     Times(2, Coefficient(e, kA)));
  return 0;
}

// The slope B / A (form 8) or A / B.
template <class N>
u32 AnalyzeAsymptotes(u32 form, const Coef &c, Coefs<N> &e, ConicResult *r) {
  r->kind = kConicAsymptote;
  r->count = 1;
  r->x[0] = c.h;
  r->y[0] = c.k;
  r->value = form == 8 ? Ratio(Coefficient(e, kB), Coefficient(e, kA)) : Ratio(Coefficient(e, kA), Coefficient(e, kB));
  return 0;
}

struct AnalysisRow {
  ConicAnalysisRow row;
  u32 (*bounded)(u32 form, const Coef &c, Coefs<Bounded> &e, ConicResult *r);
  u32 (*exact)(u32 form, const Coef &c, Coefs<NumExact> &e, ConicResult *r);
  u32 (*ratio)(u32 form, const Coef &c, Coefs<ExactRatio> &e, ConicResult *r);
};
#define CONIC_ANALYSIS_ROW(tag, code, caption, column, forms) \
  {{code, caption, column, forms}, Analyze##tag<Bounded>, Analyze##tag<NumExact>, Analyze##tag<ExactRatio>},
constexpr AnalysisRow kAnalyses[] = {CONIC_ANALYSES(CONIC_ANALYSIS_ROW)};
#undef CONIC_ANALYSIS_ROW

// One analysis of a form's coefficients: on the quick run, then on the
// exact decimals where its 15 digits could not be told there; on the exact
// quotients at once where a coefficient of the form is held as a fraction
// (its value is then its numerator over its denominator, not its decimal).
u32 RunAnalysis(const AnalysisRow &a, u32 form, const Coef &c, ConicResult *out) {
  static const char kLetterOrder[] = "ABCDHKR";  // the order of Letter
  bool fraction = false;
  for (const char *l = ConicLetters(form); *l != 0 && !fraction; ++l) {
    fraction = RealIsFrac(&CoefOf(c, static_cast<Letter>(std::strchr(kLetterOrder, *l) - kLetterOrder))) != 0;
  }
  u32 e;
  if (fraction) {
    Coefs<ExactRatio> exact;
    exact.c = &c;
    exact.have = 0;
    e = a.ratio(form, c, exact, out);
  } else {
    Coefs<Bounded> bounded{&c, BoundedRun{false}, 0, {}};
    e = a.bounded(form, c, bounded, out);
    if (bounded.run.unsure) {
      std::memset(out, 0, sizeof *out);
      Coefs<NumExact> exact;
      exact.c = &c;
      exact.have = 0;
      e = a.exact(form, c, exact, out);
    }
  }
  if (e != 0) return e;
  for (u32 i = 0; i < out->count; ++i) {
    if (IsErr(out->x[i]) || IsErr(out->y[i])) return kErrMa;
  }
  if ((out->kind != kConicPoints) && IsErr(out->value)) return kErrMa;
  return 0;
}

const AnalysisRow *RowOf(u32 code) {
  for (const AnalysisRow &a : kAnalyses) {
    if (a.row.code == code) return &a;
  }
  return nullptr;
}

}  // namespace

namespace conics {

u32 GeneralCircle(const Coef &c, ConicResult *centre, ConicResult *radius) {
  std::memset(centre, 0, sizeof *centre);
  std::memset(radius, 0, sizeof *radius);
  const u32 e = RunAnalysis(*RowOf(kConicCenter), 6, c, centre);
  return e != 0 ? e : RunAnalysis(*RowOf(kConicRadius), 6, c, radius);
}

}  // namespace conics

const char *ConicLetters(u32 form) {
  static const char *const kLetters[kConicForms] = {"AKH", "ABC", "AHK", "ABC", "HKR", "ABCD", "ABHK", "ABHK", "ABKH"};
  return form >= 1 && form <= kConicForms ? kLetters[form - 1] : "";
}

const char *ConicEquation(u32 form) {
  // The square sign is the two-byte display character E5 C2.
  static const char *const kForms[kConicForms] = {
      "X=A(Y-K)\xE5\xC2+H",
      "X=AY\xE5\xC2+BY+C",
      "Y=A(X-H)\xE5\xC2+K",
      "Y=AX\xE5\xC2+BX+C",
      "(X-H)\xE5\xC2+(Y-K)\xE5\xC2=R\xE5\xC2",
      "AX\xE5\xC2+AY\xE5\xC2+BX+CY+D=0",
      "(X-H)\xE5\xC2/A\xE5\xC2+(Y-K)\xE5\xC2/B\xE5\xC2=1",
      "(X-H)\xE5\xC2/A\xE5\xC2-(Y-K)\xE5\xC2/B\xE5\xC2=1",
      "(Y-K)\xE5\xC2/A\xE5\xC2-(X-H)\xE5\xC2/B\xE5\xC2=1"};
  return form >= 1 && form <= kConicForms ? kForms[form - 1] : "";
}

u32 ConicCheckCoefficients(u32 form) {
  const Coef c = Read();
  switch (form) {
    case 1:
    case 2:
    case 3:
    case 4: return Sign(&c.a) == 0 ? 1 : 0;
    case 5: return Sign(&c.r) <= 0 ? 1 : 0;
    case 6: {
      // B^2 + C^2 > 4AD, exactly: its terms may leave the range.
      if (Sign(&c.a) <= 0) return 1;
      const ExactRatio a = ExactValue(c.a), b = ExactValue(c.b), cc = ExactValue(c.c), d = ExactValue(c.d);
      const ExactRatio room = Minus(Plus(Times(b, b), Times(cc, cc)), Times(4, Times(a, d)));
      return Failed(room) || SignOf(room) <= 0 ? 1 : 0;
    }
    case 7:
    case 8:
    case 9: return (Sign(&c.a) <= 0 || Sign(&c.b) <= 0) ? 1 : 0;
    default: return 1;
  }
}


u32 ConicAnalyze(u32 code, u32 form, ConicResult *out) {
  std::memset(out, 0, sizeof *out);
  const AnalysisRow *a = RowOf(code);
  if (a == nullptr || form < 1 || form > kConicForms || (a->row.forms & ConicFormBit(form)) == 0) return kErrSyntax;
  const Coef c = Read();
  return RunAnalysis(*a, form, c, out);
}

const ConicAnalysisRow *ConicAnalysisOf(u32 code) {
  const AnalysisRow *a = RowOf(code);
  return a == nullptr ? nullptr : &a->row;
}

bool ConicMemItemOk(const u8 *data, u32 size) {
  if (size != 4) return false;
  const u32 form = static_cast<u32>(data[0] | (data[1] << 8));
  return form <= kConicForms && data[2] == 0 && data[3] == 0;
}

u32 ConicReadMem() {
  u32 size = 0;
  u8 *data = nullptr;
  if (McsOpenInFolderPtr("@CONICS", "conicmem", &size, &data) != 0 || data == nullptr || size < 2) return 0;
  const u32 form = static_cast<u32>(data[0] | (data[1] << 8));
  return form >= 1 && form <= kConicForms ? form : 0;
}

u32 ConicWriteMem(u32 form) {
  const u8 bytes[2] = {static_cast<u8>(form & 0xFF), static_cast<u8>(form >> 8)};
  u32 size = 0;
  u8 *data = nullptr;
  if (McsOpenInFolderPtr("@CONICS", "conicmem", &size, &data) == 0 && size == 2) {
    return McsWriteInFolder("@CONICS", "conicmem", 2, bytes, 0) <= 2 ? 0u : 4u;
  }
  McsDeleteInFolder("@CONICS", "conicmem");
  return McsCreateInFolder("@CONICS", "conicmem", 2, bytes) == 0 ? 0u : 4u;
}
