// Expression evaluation at a point and the small real helpers of the
// calculus engines.
#include "numeric/calc_point.h"

#include <cstring>

#include "number/numparse.h"
#include "number/realop.h"
#include "number/valop.h"
#include "number/value.h"
#include "ui/errcode.h"
#include "ui/sysvar.h"

int CalcEvalAt(const CalcExpr *e, const BcdReal *x, u32 flags, Value *out, EvalCell *after) {
  Value xv;
  std::memset(&xv, 0, sizeof xv);
  // An x that normalises to an error gives Ma ERROR before the variable is touched.
  RealNormalize(x, &xv.re);
  if (ValErrorCode(&xv) != 0) {
    ValFromError(kErrMa, out);
    return 0;
  }
  SysStoreVariable(e->var, &xv);
  // These are working copies that the evaluator advances. e keeps the start, so the next call can
  // run the expression again.
  TokPos p = e->pos;
  EvalCell t = e->tok;
  Value v;
  std::memset(&v, 0, sizeof v);
  const u32 ok = EvalExpr(&p, &t, &v, e->area, flags);
  // Written even when the evaluation fails.
  if (after != nullptr) *after = t;
  if (!ok) {
    std::memset(out, 0, sizeof *out);
    // A failed evaluation passes on only the real part, which carries the error; every other byte
    // is cleared.
    out->re = v.re;
    return 0;
  }
  std::memset(out, 0, sizeof *out);
  RealNormalize(&v.re, &out->re);
  // Normalising may itself yield an error value, in which case the function returns 0.
  return ValErrorCode(out) == 0 ? 1 : 0;
}

BcdReal CalcConst(const char *text) {
  BcdReal r;
  RealSetZero(&r);
  NumParse(text, &r);
  return r;
}

int CalcIsZero(const BcdReal *x) {
  BcdReal zero;
  RealSetZero(&zero);
  return RealIsEqual(x, &zero) == 1 ? 1 : 0;
}

int RealDecimalExponent(const BcdReal *x) {
  // -100 lies below the exponent of any nonzero real, so 0 and errors rank lowest when exponents
  // are compared.
  if (ValErrorCode(x) != 0 || CalcIsZero(x)) return -100;
  return RealExponent(x);
}

int RealToSmallCount(const BcdReal *x) {
  if (ValErrorCode(x) != 0 || RealIsInteger(x) != 1) return 0;
  const BcdReal limit = CalcConst("256");
  BcdReal zero;
  RealSetZero(&zero);
  // Refuses negatives and, through a -1 answer, an x that cannot be ordered; then requires x <
  // 256. For example, 255 gives 255, while 256, 0 and -1 give 0.
  if (RealIsLess(x, &zero) != 0 || RealIsLess(x, &limit) != 1) return 0;
  return NumToInt16(x);
}

BcdReal CalcSignedPowerOfTen(const BcdReal *x) {
  BcdReal one, r;
  RealSetOne(&one);
  if (CalcIsZero(x)) return one;
  // For x = -3500: the exponent is 3 and r = 1E3, which is negated below to -1000.
  RealScale10(&one, &r, RealExponent(x));
  BcdReal zero;
  RealSetZero(&zero);
  if (RealIsLess(x, &zero) == 1) RealNeg(&r, &r);
  return r;
}

BcdReal *CalcRoundSignificant(const BcdReal *x, BcdReal *dst, int digits) {
  // The digit count of the rounding routine includes the working form's
  // leading guard digit.
  return RealRoundDigits(x, dst, digits + 1);
}
