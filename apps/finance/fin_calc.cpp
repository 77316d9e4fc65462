// The financial kernels besides the time-value solver (fin_tvm.cpp): cash
// flow, amortisation, the checks of whole numbers, the powers of 1 + i,
// simple interest, interest conversion, cost and margin, and the day counts.
#include "apps/finance/fin_calc.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "apps/finance/fin_calc_internal.h"
#include "kernel/keyqueue.h"
#include "memory/item_array.h"
#include "number/bcd.h"
#include "number/digits/digits.h"
#include "number/numparse.h"
#include "number/real_value.h"
#include "number/realop.h"
#include "number/value.h"
#include "ui/setup.h"

using namespace fincalc;

namespace {

// ---- cash flow ----

struct CashPass {
  u32 list;
  u32 code;
  u32 size;
  BcdReal npv, prev, deriv;
  u32 sign_flag;  // 1 first flow positive, 5 negative, 8 a flow of the other sign followed
  bool paid_back;
  BcdReal payback;
};

// One pass over the flows at the state's rate.
u32 CashRun(FinTvmState *st, const void *ctx) {
  CashPass *c = static_cast<CashPass *>(const_cast<void *>(ctx));
  c->size = ItemListSize(0, static_cast<u8>(c->list));
  if (c->size == 0) return kErrDimension;
  c->npv = Zero();
  c->deriv = Zero();
  c->sign_flag = 0;
  c->paid_back = false;
  BcdReal d = One();
  for (u32 k = 1; k <= c->size; ++k) {
    Value v;
    if (ItemListGet(0, static_cast<u8>(c->list), k, &v) != 0) return kErrMemory;
    if (ValErrorCode(&v)) return kErrMemory;
    if (ValIsComplex(&v)) return kErrComplexList;
    const BcdReal cf = Decimal(v.re);
    if (IsErr(cf)) return ErrOf(cf);
    const bool neg = Negative(cf);
    if (c->sign_flag == 0) {
      if (!IsZero(cf)) c->sign_flag = neg ? 5 : 1;
    } else if ((c->sign_flag == 1 && neg) || (c->sign_flag == 5 && Lt(Zero(), cf).Holds())) {
      // Only a flow of the other strict sign counts: a zero is no change.
      c->sign_flag = 8;
    }
    c->prev = c->npv;
    c->npv = AddPlain(c->npv, Mul(d, cf));
    const BcdReal minus_k = Int(-static_cast<i32>(k));
    FinPow1p(&st->i, &minus_k, &d);
    if (IsErr(d)) return ErrOf(d);
    if (IsZero(d)) return kErrMa;
    if (IsErr(c->npv)) return ErrOf(c->npv);
    if (c->code == kFinCashPBP && !Negative(c->npv)) {
      BcdReal r = Int(static_cast<i32>(k - 1));
      if (!IsZero(c->npv)) r = SubPlain(r, Div(c->npv, AddPlain(Abs(c->prev), c->npv)));
      if (Negative(r)) r = Zero();
      c->payback = r;
      c->paid_back = true;
      return kFinOk;
    }
    if (c->code == kFinCashIRR) c->deriv = SubPlain(c->deriv, Mul(Mul(Int(static_cast<i32>(k - 1)), cf), d));
    if (Break()) return kErrBreak;
  }
  st->f = c->npv;
  st->f1 = c->deriv;
  return kFinOk;
}

// The flows summed by Horner's rule in powers of x: from the last flow
// (the net present value for x = 1 / (1 + i)) or from the first (the net
// future value for x = 1 + i).
u32 CashSum(const CashPass *c, const Ext &x, bool from_last, Ext *f) {
  Ext sum = XInt(0);
  for (u32 j = 1; j <= c->size; ++j) {
    const u32 k = from_last ? c->size + 1 - j : j;
    Value v;
    if (ItemListGet(0, static_cast<u8>(c->list), k, &v) != 0 || ValErrorCode(&v)) return kErrMemory;
    const BcdReal cf = Decimal(v.re);
    if (!Plain(cf)) return kErrMa;
    sum = XAdd(XMul(sum, x), XOf(cf));
  }
  *f = sum;
  return XNumber(sum) ? u32{kFinOk} : u32{kErrMa};
}

// The net present value at u above 0 and the net future value below it:
// either way the powers of 1 + i are at most 1.
u32 CashAt(const void *ctx, const Ext &u, Ext *f) {
  const bool up = XSignOf(u) > 0;
  Ext x = up ? XFlip(u) : u;
  ShExtExp10(&x.x);
  return CashSum(static_cast<const CashPass *>(ctx), x, up, f);
}

// ---- amortisation ----

// The balance after k payments (k = 0: PV).
BcdReal FinAmortBalance(const FinTvmState *st, u32 k) {
  BcdReal pv = st->pv;
  if (k == 0) return pv;
  if (st->bgn) {
    // The first payment carries no interest.
    pv = AddPlain(pv, st->pmt);
    --k;
  }
  const BcdReal kk = Int(static_cast<i32>(k));
  if (IsZero(st->i)) return AddPlain(pv, Mul(kk, st->pmt));
  if (!Plain(pv) || !Plain(st->pmt) || !Plain(st->i) || Le(st->i, Neg(One())).Holds()) return Error(kErrMa);
  // PV g + PMT B with g = (1+i)^k and B = (g - 1) / i. Its terms add up to
  // no more than those of PV + (PV i + PMT) B, for either sign of i (with i
  // above 0, |PV g| = |PV| + |PV i B|; below it, |PV| g is below |PV|), so
  // it loses no more digits; the other form stands in only where a term
  // of this one is not a number.
  const Ext i = XOf(st->i), p = XOf(pv), pmt = XOf(st->pmt);
  const Growth gr = XGrowth(i, XOf(kk));
  const Ext b = XDiv(gr.g_m1, i);
  Ext bal = XAdd(XMul(p, gr.g), XMul(pmt, b));
  if (!XNumber(bal)) bal = XAdd(p, XMul(XAdd(XMul(p, i), pmt), b));
  return XRound(bal);
}

// Payment k with the balance before it: its interest, negative with a
// negative payment (none for the first payment made at the beginning).
BcdReal FinAmortInterest(const FinTvmState *st, u32 k, const BcdReal &bal) {
  if (k == 1 && st->bgn) return Zero();
  const BcdReal interest = Mul(bal, st->i);
  return st->sign < 0 ? Neg(Abs(interest)) : Abs(interest);
}

// Payment k with the balance before it: its principal (all of the first
// payment made at the beginning).
BcdReal FinAmortPrincipal(const FinTvmState *st, u32 k, const BcdReal &bal) {
  if (k == 1 && st->bgn) return st->pmt;
  return AddPlain(st->pmt, Mul(bal, st->i));
}

// The payment range for a code: 0, or 8 for a range outside 1-9999 or a sum
// whose first payment is not below its last.
u32 FinAmortStart(const FinMem *mem, u32 code, FinTvmState *st) {
  i32 pm1 = 0, pm2 = 0;
  if (FinCheckPeriod(&mem->pm1, &pm1) || FinCheckPeriod(&mem->pm2, &pm2)) return kErrArgument;
  const bool sum = code == kFinAmortSumINT || code == kFinAmortSumPRN;
  if (sum && pm1 >= pm2) return kErrArgument;
  st->start = static_cast<u32>(pm1);
  st->end = code == kFinAmortBAL || sum ? static_cast<u32>(pm2) : static_cast<u32>(pm1);
  st->k = 0;
  st->bal = st->pv;
  st->intr = st->prn = Zero();
  st->sign = Negative(st->pmt) ? -1 : 1;
  return kFinOk;
}

// ---- days ----

constexpr u8 kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool Leap(u32 year) { return year % 4 == 0; }  // true for every year 1901-2099 it should be

// floor(365.25 (year - 1901)): the days before 1 January of year.
u32 DaysBeforeYear(u32 year) { return (year - 1901) * 36525 / 100; }

u32 DaysBeforeMonth(u32 year, u32 month) {
  u32 days = 0;
  for (u32 m = 1; m < month; ++m) days += FinMonthDays(year, m);
  return days;
}

}  // namespace

// ---- checks ----

u32 FinCheckWhole(const BcdReal *value, i32 lo, i32 hi, i32 *out) {
  const BcdReal v = Decimal(*value);
  if (IsErr(v) || RealIsInteger(&v) != 1) return kErrMa;
  if (Lt(v, Int(lo)).Holds() || Lt(Int(hi), v).Holds()) return kErrMa;
  if (out) *out = NumToInt32(&v);
  return kFinOk;
}

u32 FinCheckPeriod(const BcdReal *value, i32 *out) {
  return FinCheckWhole(value, 1, 9999, out) ? kErrArgument : 0;
}

// ---- powers ----

BcdReal *FinLog1p(const BcdReal *a, BcdReal *out) { return RealLog10s(a, out); }

namespace {

// (1 + a)^b - 1 for a > -1 (screened by the caller).
Ext XPow1pMinus1(Ext a, Ext b) {
  ShExtLog10s(&a.x);
  ShExtMul(&a.x, &b.x);
  ShExtExp10s(&a.x);
  return a;
}
// (1 + a)^b itself for a > -1: the power keeps its relative digits however
// small it is, which 1 + ((1 + a)^b - 1) does not.
Ext XPow1p(Ext a, Ext b) {
  ShExtLog10s(&a.x);
  ShExtMul(&a.x, &b.x);
  ShExtExp10(&a.x);
  return a;
}

// (1 + a)^b - 1 (minus_one) or (1 + a)^b, with the logarithm, the product and
// the power in the extended form and one rounding at the end; each is formed
// by its own power, so neither loses the digits the other keeps.
BcdReal *PowNearOne(const BcdReal *a, const BcdReal *b, BcdReal *out, bool minus_one) {
  BcdReal l;
  RealLog10s(a, &l);  // Ma ERROR for a <= -1, and any error of a
  if (!IsErr(l) && Plain(*a) && Plain(*b)) {
    *out = XRound(minus_one ? XPow1pMinus1(XOf(*a), XOf(*b)) : XPow1p(XOf(*a), XOf(*b)));
    return out;
  }
  const BcdReal x = Mul(*b, l);
  return minus_one ? RealExp10s(&x, out) : RealExp10(&x, out);
}

}  // namespace

BcdReal *FinPow1p(const BcdReal *a, const BcdReal *b, BcdReal *out) { return PowNearOne(a, b, out, false); }

BcdReal *FinPow1pMinus1(const BcdReal *a, const BcdReal *b, BcdReal *out) { return PowNearOne(a, b, out, true); }

// ---- cash flow ----

u32 FinCashSolve(const FinMem *mem, u32 code, BcdReal *out, FinTvmState *st) {
  std::memset(st, 0, sizeof *st);
  st->target = code;
  if (mem->list < 1 || mem->list > 20) return Fail(kErrArgument, out);
  const BcdReal percent = Decimal(mem->i);
  if (IsErr(percent)) return Fail(ErrOf(percent), out);
  if (code != kFinCashIRR && Le(percent, Int(-100)).Holds()) return Fail(kErrMa, out);
  st->i = code == kFinCashIRR ? Zero() : Scale(percent, -2);
  st->best_i = st->i;
  CashPass pass{};
  pass.list = mem->list;
  pass.code = code;
  if (u32 e = CashRun(st, &pass)) return Fail(e, out);
  switch (code) {
    case kFinCashNPV:
      return Result(pass.npv, out);
    case kFinCashNFV: {
      const BcdReal span = Int(static_cast<i32>(pass.size - 1));
      BcdReal g;
      FinPow1p(&st->i, &span, &g);
      return Result(Mul(pass.npv, g), out);
    }
    case kFinCashPBP:
      if (!pass.paid_back) return Fail(kErrMa, out);
      return Result(pass.payback, out);
    case kFinCashIRR: {
      if (pass.sign_flag < 8) return Fail(kErrMa, out);
      BcdReal rate;
      Ext u, i;
      u32 e = Newton(st, CashRun, &pass, &rate);
      if (e == kFinOk && !Confirm(CashAt, nullptr, &pass, rate, &u, &i)) e = kErrMa;
      if (e == kErrMa) {
        e = SearchRate(CashAt, &pass, SearchTop(One(), One()), &u);
        i = u;
        ShExtExp10s(&i.x);
      }
      if (e) return Fail(e, out);
      rate = XRound(i);
      if (IsErr(rate)) return Fail(kErrMa, out);
      if (Le(rate, Neg(One())).Holds()) return Fail(kErrMa, out);
      st->i = rate;
      return Result(Scale(rate, 2), out);
    }
    default:
      return Fail(kErrArgument, out);
  }
}

// ---- amortisation ----

u32 FinAmortEngine(const FinMem *mem, u32 code, BcdReal *out, FinTvmState *st) {
  if (FinCheckPeriod(&mem->pm1, nullptr) || FinCheckPeriod(&mem->pm2, nullptr)) return Fail(kErrArgument, out);
  if (u32 e = FinPrepareTvm(mem, kFinAmortList, st)) return Fail(e, out);
  st->target = code;
  if (u32 e = FinAmortStart(mem, code, st)) return Fail(e, out);
  if (code == kFinAmortBAL) return Result(FinAmortBalance(st, st->end), out);
  // The balance before the first payment of the range, in closed form; the
  // range is then walked payment by payment.
  st->k = st->start - 1;
  st->bal = FinAmortBalance(st, st->k);
  while (st->k != st->end) {
    ++st->k;
    const BcdReal t = FinAmortInterest(st, st->k, st->bal);
    const BcdReal p = FinAmortPrincipal(st, st->k, st->bal);
    if (code == kFinAmortINT || code == kFinAmortPRN) {
      st->intr = t;
      st->prn = p;
    } else {
      st->intr = AddPlain(st->intr, t);
      st->prn = AddPlain(st->prn, p);
    }
    st->bal = AddPlain(st->bal, p);
    if (IsErr(st->bal) || IsErr(st->intr) || IsErr(st->prn)) break;
    if (Break()) return Fail(kErrBreak, out);
  }
  const bool interest = code == kFinAmortINT || code == kFinAmortSumINT;
  return Result(interest ? st->intr : st->prn, out);
}

u32 FinAmortPayment(const FinMem *mem, u32 k, BcdReal *intr, BcdReal *prn, BcdReal *bal) {
  FinTvmState st;
  if (u32 e = FinPrepareTvm(mem, kFinAmortList, &st)) return e;
  st.sign = Negative(st.pmt) ? -1 : 1;
  const BcdReal before = FinAmortBalance(&st, k - 1);
  *intr = FinAmortInterest(&st, k, before);
  *prn = FinAmortPrincipal(&st, k, before);
  *bal = AddPlain(before, *prn);
  for (const BcdReal *x : {intr, prn, bal})
    if (IsErr(*x)) return ErrOf(*x);
  return kFinOk;
}

// ---- simple interest ----

u32 FinSimpleSI(const FinMem *mem, BcdReal *out) {
  const BcdReal days = Int(SetupGetItem(kSetupDateMode) == 1 ? 360 : 365);
  const BcdReal i = Scale(Decimal(mem->i), -2);
  const BcdReal si = Mul(Mul(Neg(Div(Decimal(mem->n), days)), i), Decimal(mem->pv));
  return Result(si, out);
}

u32 FinSimpleSFV(const FinMem *mem, BcdReal *out) {
  BcdReal si;
  if (u32 e = FinSimpleSI(mem, &si)) return Fail(e, out);
  return Result(SubPlain(si, Decimal(mem->pv)), out);
}

// ---- conversion ----

u32 FinCnvtEff(const FinMem *mem, BcdReal *out) {
  const BcdReal n = Decimal(mem->n);
  const BcdReal t = Scale(Div(Decimal(mem->i), n), -2);
  BcdReal l, e;
  FinLog1p(&t, &l);
  const BcdReal x = Mul(l, n);
  RealExp10s(&x, &e);
  return Result(Scale(e, 2), out);
}

u32 FinCnvtApr(const FinMem *mem, BcdReal *out) {
  const BcdReal n = Decimal(mem->n);
  const BcdReal t = Scale(Decimal(mem->i), -2);
  BcdReal l, e;
  FinLog1p(&t, &l);
  const BcdReal x = Div(l, n);
  RealExp10s(&x, &e);
  return Result(Mul(Scale(e, 2), n), out);
}

// ---- cost, selling price, margin ----

u32 FinCostCst(FinMem *mem, BcdReal *out) {
  const BcdReal m = Scale(Decimal(mem->mrg), -2);
  const u32 e = Result(Mul(Decimal(mem->sel), SubPlain(One(), m)), out);
  if (!e) mem->cst = *out;
  return e;
}

u32 FinCostSel(FinMem *mem, BcdReal *out) {
  const BcdReal m = Scale(Decimal(mem->mrg), -2);
  const u32 e = Result(Div(Decimal(mem->cst), SubPlain(One(), m)), out);
  if (!e) mem->sel = *out;
  return e;
}

u32 FinCostMrg(FinMem *mem, BcdReal *out) {
  const BcdReal c = Div(Decimal(mem->cst), Decimal(mem->sel));
  const u32 e = Result(Scale(SubPlain(One(), c), 2), out);
  if (!e) mem->mrg = *out;
  return e;
}

// ---- days ----

u32 FinMonthDays(u32 year, u32 month) {
  if (month < 1 || month > 12) return 0;
  return month == 2 && Leap(year) ? 29 : kMonthDays[month - 1];
}

bool FinDateValid(const FinDate &d) {
  return d.year >= 1901 && d.year <= 2099 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= FinMonthDays(d.year, d.month);
}

u32 FinDaySerial365(const FinDate &d) { return DaysBeforeYear(d.year) + DaysBeforeMonth(d.year, d.month) + d.day; }

u32 FinDaySerial360(const FinDate &d) { return 360 * (d.year - 1901u) + 30 * (d.month - 1u) + d.day; }

bool FinSerialToDate365(u32 serial, FinDate *out) {
  if (serial < 1 || serial > kFinSerialLast) return false;
  // Whole years strictly below the serial: 36525 k < 100 serial.
  const u32 years = (serial * 100 - 1) / 36525;
  const u32 year = 1901 + years;
  u32 day = serial - DaysBeforeYear(year);
  u32 month = 1;
  while (day > FinMonthDays(year, month)) day -= FinMonthDays(year, month++);
  *out = {static_cast<u16>(day), static_cast<u16>(month), static_cast<u16>(year)};
  return true;
}

u32 FinWeekday(u32 serial365) { return (serial365 + 1) % 7; }

char *FinFormatDate(const FinDate &d, char *out) {
  static const char *const kDays[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
  if (!FinDateValid(d)) {
    std::snprintf(out, 17, "%s", "");
    return out;
  }
  std::snprintf(out, 17, "%02uM%02uD%04uY(%s)", static_cast<unsigned>(d.month) % 100,
                static_cast<unsigned>(d.day) % 100, static_cast<unsigned>(d.year) % 10000,
                kDays[FinWeekday(FinDaySerial365(d))]);
  return out;
}

u32 FinDaysBetween(const FinMem *mem, u32 basis360, BcdReal *out) {
  if (!FinDateValid(mem->d1) || !FinDateValid(mem->d2)) return Fail(kErrMa, out);
  if (!basis360) {
    const i32 days = static_cast<i32>(FinDaySerial365(mem->d2)) - static_cast<i32>(FinDaySerial365(mem->d1));
    return Result(Int(days), out);
  }
  FinDate a = mem->d1, b = mem->d2;
  // 30-day months: a first day of 31, or the last day of February, counts as
  // the 30th; then a second day of 31 does too.
  if (a.day > 30 || (a.month == 2 && a.day == FinMonthDays(a.year, 2))) a.day = 30;
  if (b.day == 31 && a.day == 30) b.day = 30;
  const i32 days = static_cast<i32>(FinDaySerial360(b)) - static_cast<i32>(FinDaySerial360(a));
  return Result(Int(days), out);
}

u32 FinDateShift(const FinMem *mem, u32 minus, u32 basis360, FinDate *out) {
  if (basis360 || !FinDateValid(mem->d1)) return kErrMa;
  const BcdReal d = Decimal(mem->d);
  const BcdReal s = minus ? SubPlain(Int(static_cast<i32>(FinDaySerial365(mem->d1))), d)
                          : AddPlain(Int(static_cast<i32>(FinDaySerial365(mem->d1))), d);
  i32 serial = 0;
  if (FinCheckWhole(&s, 1, static_cast<i32>(kFinSerialLast), &serial)) return kErrMa;
  return FinSerialToDate365(static_cast<u32>(serial), out) ? 0 : kErrMa;
}
