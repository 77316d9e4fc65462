#!/usr/bin/python3
"""Reference values for the discrete and chi-square densities at every size
the screens accept, and for the time-value solvers over wide rates and
amounts (mpmath, with the working precision raised to the size of the
logarithms involved).

Writes tests/data/stat_pd_fin_refs.txt: one case a line, `set name arg...
value`, the value to 17 significant digits. `set` is `case` for a case a
user met that came out wrong, `grid` for the guard grid around them;
`balance`, `far`, `tiny` and `ordinary` are further time-value grids:
amounts that balance exactly or nearly over a whole term (the value 0, or
a small one, exactly), a present or future value that is the small rest of
amounts many times larger, rates where the amounts almost pay off at 0 %,
and loans and savings plans as a user enters them.
  binompd x n p value        P(X = x) of the binomial distribution
  poissonpd x mu value       P(X = x) of the Poisson distribution
  chipd x df value           the chi-square density
  tpd x df value             Student's t density
  fpd x n d value            the F density
  cmpd TARGET TIMING PY CY N I PV PMT FV value
                             the time-value solvers (TARGET n, pv, pmt,
                             fv; TIMING bgn or end; the input of the solved
                             quantity is written as 0). A value `none` means
                             the equation has no solution, `overflow` that
                             the solution is beyond 9.99E+99 (the solver
                             must refuse both).
  amort CODE TIMING PY CY I PV PMT PM1 PM2 value
                             the amortisation of tools/gen_finance.py
                             (CODE bal or int), the same words for a value.
  cmpdi TIMING PY CY N PV PMT FV roots
                             the rate solver: every I% at which the
                             equation holds, comma-separated, or `none`
                             (rates above -100 %, the rate per payment
                             period below 1E99).
  irr FLOWS roots            IRR of the comma-separated flows (CF0 first),
                             its roots in % the same way.
A density below 1E-99 is written as it is: the calculator shows 0 there.
Run: /usr/bin/python3 tools/gen_stat_pd_fin_ref.py > tests/data/stat_pd_fin_refs.txt
"""
import multiprocessing
import random
from fractions import Fraction

import mpmath as mp

import gen_finance

M = mp.mpf
OUT = []


def put(kind, name, args, value):
    if not isinstance(value, str) and value != 0 and abs(value) < M("1e-300"):
        value = M(0)  # far below what the calculator shows
    text = value if isinstance(value, str) else mp.nstr(value, 17, min_fixed=-1, max_fixed=-1)
    OUT.append("%s %s %s %s" % (kind, name, " ".join(args), text))


def text(v):
    """v (at most 15 significant digits) as the text a user types."""
    t = mp.nstr(M(v), 15, min_fixed=-4, max_fixed=15, strip_zeros=True)
    if "e" in t:
        mant, exp = t.split("e")
        if mant.endswith(".0"):
            mant = mant[:-2]
        t = "%se%d" % (mant, int(exp))
    elif t.endswith(".0"):
        t = t[:-2]
    return t


def r15(v):
    """v rounded to 15 significant digits."""
    return text(M(mp.nstr(M(v), 15)))


def whole15(v):
    """The nearest whole number that has at most 15 significant digits."""
    return text(mp.nint(M(mp.nstr(mp.nint(v), 15))))


def unique(values):
    """The texts of distinct numbers, in increasing order."""
    seen = {}
    for t in values:
        seen.setdefault(M(t), t)
    return [seen[k] for k in sorted(seen)]


def binom_pd(x, n, p):
    x, n, p = M(x), M(n), M(p)
    if x < 0 or x > n:
        return M(0)
    lf = (mp.loggamma(n + 1) - mp.loggamma(x + 1) - mp.loggamma(n - x + 1)
          + (x * mp.log(p) if x > 0 else 0) + ((n - x) * mp.log1p(-p) if n > x else 0))
    return mp.exp(lf)


def poisson_pd(x, mu):
    x, mu = M(x), M(mu)
    if x == 0:
        return mp.exp(-mu)
    return mp.exp(x * mp.log(mu) - mu - mp.loggamma(x + 1))


def chi_pd(x, k):
    x, h = M(x), M(k) / 2
    return mp.exp((h - 1) * mp.log(x) - x / 2 - h * mp.log(2) - mp.loggamma(h))


def t_pd(x, n):
    x, n = M(x), M(n)
    return mp.exp(mp.loggamma((n + 1) / 2) - mp.loggamma(n / 2) - mp.log(n * mp.pi) / 2
                  - (n + 1) / 2 * mp.log1p(x * x / n))


def f_pd(x, n, d):
    x, n, d = M(x), M(n), M(d)
    a, b = n / 2, d / 2
    lb = mp.loggamma(a) + mp.loggamma(b) - mp.loggamma(a + b)
    return mp.exp(a * mp.log(n) + b * mp.log(d) - lb + (a - 1) * mp.log(x) - (a + b) * mp.log(d + n * x))


def dps_for(*sizes):
    """Digits enough for logarithms of the size of the largest argument."""
    top = max(abs(M(s)) for s in sizes)
    return 40 + (int(mp.log10(top)) + 1 if top > 1 else 0)


def density(kind, name, fn, args):
    with mp.workdps(dps_for(*args)):
        put(kind, name, args, fn(*args))


# The cases a user met.
density("case", "binompd", binom_pd, ["0", "1e14", "1e-14"])
density("case", "binompd", binom_pd, ["5e15", "1e16", "0.5"])
density("case", "binompd", binom_pd, ["5e11", "1e12", "0.5"])
density("case", "binompd", binom_pd, ["500001", "1000000", "0.5"])
density("case", "binompd", binom_pd, ["300000000100", "1e12", "0.3"])
density("case", "poissonpd", poisson_pd, ["1e14", "1e14"])
density("case", "chipd", chi_pd, ["1e12", "1e12"])
density("case", "chipd", chi_pd, ["1e6", "1e6"])
density("case", "chipd", chi_pd, ["1001000", "1e6"])

# The guard grid: sizes from the smallest to the largest the screens take,
# and counts across the middle and both flanks of each distribution.
SPREAD = [-10, -3, -1, 0, 1, 3, 10]

for n in ["1", "2", "7", "20", "100", "1000", "12345", "1e6", "1e8", "1e10", "1e12", "1e14", "1e15", "1e16",
          "1e20", "1e30", "1e50", "1e97"]:
    for p in ["1e-15", "1e-9", "0.001", "0.1", "0.25", "0.5", "0.7", "0.999", "0.999999999"]:
        with mp.workdps(dps_for(n)):
            nn, pp = M(n), M(p)
            mean, sd = nn * pp, mp.sqrt(nn * pp * (1 - pp))
            xs = ["0", "1", "2", whole15(nn - 1), n]
            for k in SPREAD:
                v = mean + k * sd
                if 0 <= v <= nn:
                    xs.append(whole15(v))
        for x in unique(xs):
            if M(x) <= M(n) and M(x) >= 0:
                density("grid", "binompd", binom_pd, [x, n, p])

for mu in ["1e-10", "0.3", "1", "2.5", "10", "55.5", "100", "1000", "1e5", "1e8", "1e10", "1e12", "1e14", "1e15",
           "1e20", "1e30", "1e50", "1e97", "9.99e99"]:
    with mp.workdps(dps_for(mu)):
        m = M(mu)
        xs = ["0", "1", "2", "5", "20", "89", "90", "100"]
        for k in SPREAD:
            v = m + k * mp.sqrt(m)
            if 0 <= v <= M("4e97"):
                xs.append(whole15(v))
    for x in unique(xs):
        density("grid", "poissonpd", poisson_pd, [x, mu])

for df in ["1", "2", "3", "5", "10", "30", "101", "1000", "1e4", "1e6", "1e8", "1e10", "1e12", "1e14", "1e16",
           "1e20", "1e30", "1e50", "1e97"]:
    with mp.workdps(dps_for(df)):
        d = M(df)
        xs = ["1e-10", "0.01", "0.5", "1", "2", "10", "100"]
        for k in SPREAD:
            v = d + k * mp.sqrt(2 * d)
            if v > 0:
                xs.append(r15(v))
    for x in unique(xs):
        density("grid", "chipd", chi_pd, [x, df])

for df in ["0.5", "1", "2", "5", "30", "1000", "1e6", "1e10", "1e15", "1e20", "1e50"]:
    for x in ["0", "0.5", "1", "3", "10", "1000"]:
        density("grid", "tpd", t_pd, [x, df])

for n, d in [("1", "1"), ("2", "5"), ("5", "2"), ("30", "30"), ("1000", "10"), ("10", "1000"), ("1e6", "1e6"),
             ("1e9", "1e9"), ("5", "1e9"), ("1e9", "5")]:
    for x in ["1e-5", "0.5", "1", "1.001", "1.5", "3", "10"]:
        density("grid", "fpd", f_pd, [x, n, d])


# The time-value solvers: the equations of tools/gen_finance.py, with the
# term count refused where the logarithm it takes has no real value.
def tvm(target, bgn, py, cy, n, I, pv, pmt, fv):
    if target == "n":
        pv, pmt, fv = map(M, (pv, pmt, fv))
        i = gen_finance.rate(I, py, cy)
        if i == 0:
            return -(pv + fv) / pmt if pmt != 0 else "none"
        p = pmt * (1 + i * (1 if bgn else 0))
        if p + pv * i == 0 or (p - fv * i) / (p + pv * i) <= 0:
            return "none"
    return gen_finance.tvm_solve(target, bgn, py, cy, n, I, pv, pmt, fv)


GRID_PROBLEMS = []


def cmpd(kind, target, timing, py, cy, n, I, pv, pmt, fv):
    with mp.workdps(80):
        v = tvm(target, timing == "bgn", py, cy, n, I, pv, pmt, fv)
        if not isinstance(v, str) and abs(v) >= M("9.999999999999995e99"):
            v = "overflow"
    put(kind, "cmpd", [target, timing, str(py), str(cy), n, I, pv, pmt, fv], v)
    if kind == "grid":
        GRID_PROBLEMS.append((target, timing, py, cy, {"n": n, "i": I, "pv": pv, "pmt": pmt, "fv": fv}, v))


cmpd("case", "pv", "end", 1, 1, "300", "36.5", "0", "0", "-1e40")
cmpd("case", "pv", "end", 1, 1, "100", "36.5", "0", "0", "-1e20")
cmpd("case", "fv", "end", 12, 4, "100000", "-0.5", "-1000", "0", "0")
# Payments where PV + FV (1+i)^-n cancels to a tiny part of PV.
for timing in ("end", "bgn"):
    cmpd("case", "pmt", timing, 1, 1, "37.25", "1e-10", "-1000", "0", "1000.00000003725")
    cmpd("case", "pmt", timing, 1, 1, "1e-10", "5", "-1000", "0", "1000.00000000488")

# Amounts that balance exactly over a whole term at a rate per period that
# is a decimal fraction (P/Y = C/Y): PMT, PV or FV solved as 0 must be
# exactly 0. Beside each PMT and PV, the same problem with FV one unit in
# its 15th digit away, whose small answer must keep its digits. The values
# are exact (rational arithmetic).
def exact_value(target, bgn, n, i, pv, pmt, fv):
    """PV, PMT or FV for a whole term n at the rational rate i."""
    g = (1 + i) ** n
    k = (1 + (i if bgn else 0)) * (g - 1) / i  # (1 + iS) B
    if target == "pv":
        return -(pmt * k + fv) / g
    if target == "fv":
        return -(pv * g + pmt * k)
    return -(pv * g + fv) / k


def dec15(q):
    """The text of the rational q where it has at most 15 significant
    digits, else None."""
    if q == 0:
        return "0"
    den, k = q.denominator, 0
    while den % 10 == 0 or den % 2 == 0 or den % 5 == 0:
        q, k = q * 10, k + 1
        den = q.denominator
    if den != 1:
        return None
    digits = str(abs(q.numerator)).rstrip("0")
    if len(digits) > 15:
        return None
    with mp.workdps(40):
        return text(M(q.numerator) / M(10) ** k)


def exact_row(kind, target, timing, py, n, I, amounts):
    i = Fraction(I) / (100 * py)
    q = {k: Fraction(v) for k, v in amounts.items()}
    value = exact_value(target, timing == "bgn", n, i, q["pv"], q["pmt"], q["fv"])
    with mp.workdps(80):
        v = M(value.numerator) / value.denominator
    put(kind, "cmpd", [target, timing, str(py), str(py), str(n), I, amounts["pv"], amounts["pmt"], amounts["fv"]], v)


def bumped(t):
    """The text t (not 0) with a unit added in its 15th digit."""
    q = Fraction(t)
    e = 0
    while Fraction(10) ** e > abs(q):
        e -= 1
    while Fraction(10) ** (e + 1) <= abs(q):
        e += 1
    return dec15(q + Fraction(10) ** (e - 14) * (1 if q > 0 else -1))


# Amounts that balance exactly: the payment is 0, not rounding noise.
exact_row("case", "pmt", "end", 1, 1, "5", {"pv": "-1000", "pmt": "0", "fv": "1050"})
exact_row("case", "pmt", "end", 1, 1, "12", {"pv": "100", "pmt": "0", "fv": "-112"})
exact_row("case", "pmt", "end", 1, 2, "20", {"pv": "1000", "pmt": "0", "fv": "-1440"})
# A present value that is the small rest of two amounts near 5E16.
cmpd("case", "pv", "bgn", 1, 1, "1000", "-3", "0", "-100", "3233.33333333314")

rng = random.Random(60)
NS = ["1", "2", "12", "12.5", "30", "100", "360", "1000", "10000", "100000"]
RATES = ["-99", "-50", "-10", "-0.5", "-0.001", "0.001", "0.5", "5", "36.5", "100", "1000"]
PERIODS = [(1, 1), (12, 12), (12, 4), (4, 12), (365, 1)]


def amount():
    if rng.random() < 0.2:
        return "0"
    mant = rng.randint(100000, 999999)
    exp = rng.randint(-10, 40)
    sign = "-" if rng.random() < 0.5 else ""
    return "%s%d.%de%d" % (sign, mant // 100000, mant % 100000, exp)


for _ in range(3000):
    target = rng.choice(["n", "pv", "pmt", "fv"])
    py, cy = rng.choice(PERIODS)
    I = rng.choice(RATES) if rng.random() < 0.7 else r15(M(rng.uniform(-99, 1000)))
    args = {"n": rng.choice(NS), "pv": amount(), "pmt": amount(), "fv": amount()}
    args[target] = "0"
    timing = rng.choice(["bgn", "end"])
    cmpd("grid", target, timing, py, cy, args["n"], I, args["pv"], args["pmt"], args["fv"])

def amort(kind, code, timing, py, cy, I, pv, pmt, pm1, pm2):
    with mp.workdps(80):
        v = gen_finance.amort(code, timing == "bgn", py, cy, I, pv, pmt, pm1, pm2)
        if abs(v) >= M("9.999999999999995e99"):
            v = "overflow"
    put(kind, "amort", [code, timing, str(py), str(cy), I, pv, pmt, str(pm1), str(pm2)], v)


for _ in range(400):
    py, cy = rng.choice(PERIODS)
    I = rng.choice(RATES[1:])  # -99 % leaves nothing after a payment or two
    code = rng.choice(["bal", "int"])
    pm2 = rng.choice([1, 12, 60, 360, 1000, 9999])
    pm1 = pm2 if code == "int" else 1
    amort("grid", code, rng.choice(["bgn", "end"]), py, cy, I, amount(), amount(), pm1, pm2)



brng = random.Random(79)
BALANCE_RATES = ["5", "12", "20", "25", "50", "100", "150", "-20", "-50", "6", "3.6", "0.5"]
made = 0
while made < 120:
    I, py = brng.choice(BALANCE_RATES), brng.choice([1, 1, 4, 12])
    n, timing, target = brng.randint(1, 40), brng.choice(["bgn", "end"]), brng.choice(["pmt", "pv", "fv"])
    i = Fraction(I) / (100 * py)
    if dec15(i) is None:  # the calculator's rate per period is i itself
        continue
    g = (1 + i) ** n
    k = (1 + (i if timing == "bgn" else 0)) * (g - 1) / i
    scale = Fraction(10) ** brng.randint(-8, 30) * brng.randint(1, 999) * brng.choice([1, -1])
    if target == "pmt":  # PV g + FV = 0
        a = scale * g.denominator
        amounts = {"pv": a, "pmt": Fraction(0), "fv": -a * g}
    elif target == "pv":  # PMT (1 + iS) B + FV = 0
        a = scale * k.denominator
        amounts = {"pv": Fraction(0), "pmt": a, "fv": -a * k}
    else:  # PV g + PMT (1 + iS) B = 0
        r = k / g
        a = scale * r.denominator
        amounts = {"pv": -a * r, "pmt": a, "fv": Fraction(0)}
    texts = {key: dec15(v) for key, v in amounts.items()}
    if None in texts.values():
        continue
    exact_row("balance", target, timing, py, n, I, texts)
    if target != "fv":
        near = dict(texts)
        near["fv"] = bumped(texts["fv"])
        if near["fv"] is not None:
            exact_row("balance", target, timing, py, n, I, near)
    made += 1

# Present and future values that are the small rest of amounts many times
# larger: PV over a long term at a negative rate, where FV v and PMT' A are
# up to 1E14 times PV, and FV at a positive rate, where PV g and PMT' B are.
# The given FV (or PV) is PMT' / i (or -PMT' / i) a few units in its 15th
# digit away, so that FV i - PMT' (PV i + PMT') is small and exact and the
# answer moderate (at rates per period that 15 digits hold: the answer moves
# with the rate's last digit as much as with the amounts').
frng = random.Random(6)
for _ in range(200):
    py = frng.choice([1, 12])
    timing = frng.choice(["bgn", "end"])
    n = frng.choice(["100", "300", "1000", "2000", "5000"])
    target = frng.choice(["pv", "fv"])
    I = frng.choice(["-0.6", "-1.2", "-2", "-3", "-5", "-6"] if target == "pv" else ["0.6", "1.2", "3", "5", "6"])
    pmt = frng.choice(["-100", "-25.5", "1000", "0.75"])
    if dec15(Fraction(I) / (100 * py)) is None:
        continue
    with mp.workdps(60):
        i = gen_finance.rate(I, py, py)
        if not 5 <= abs(M(n) * mp.log10(1 + i)) <= 14:
            continue
        base = M(pmt) * (1 + (i if timing == "bgn" else 0)) / i
        if target == "fv":
            base = -base
        unit = M(10) ** (mp.floor(mp.log10(abs(base))) - 14)
        given = r15(base + frng.randint(-60, 60) * unit)
    if target == "pv":
        cmpd("far", "pv", timing, py, py, n, I, "0", pmt, given)
    else:
        cmpd("far", "fv", timing, py, py, n, I, given, pmt, "0")

# Loans and savings plans as a user enters them: each of n, PV, PMT and FV
# solved from the others (the rate ones go with the rate rows below).
orng = random.Random(7982)
ORDINARY_PERIODS = [(1, 1), (2, 2), (4, 4), (12, 12), (26, 26), (52, 52), (365, 365), (12, 1), (12, 2), (12, 4),
                    (1, 12), (52, 365), (12, 365), (26, 12)]
ORDINARY_RATE_PROBLEMS = []
for _ in range(600):
    py, cy = orng.choice(ORDINARY_PERIODS)
    timing = orng.choice(["bgn", "end"])
    years = orng.choice([1, 2, 3, 5, 10, 15, 20, 25, 30])
    n = str(min(orng.randint(1, years * py), 9999))
    if orng.random() < 0.1:
        n += ".5"
    I = ("%.3f" % orng.uniform(0.1, 30)) if orng.random() < 0.9 else ("%.2f" % orng.uniform(-5, -0.01))
    I = I.rstrip("0").rstrip(".")
    with mp.workdps(60):
        if orng.random() < 0.6:  # a loan, paid off in full or to a balloon
            pv = "%d" % orng.randint(1000, 2000000)
            full = gen_finance.tvm_solve("pmt", timing == "bgn", py, cy, n, I, pv, 0, 0)
            pmt = "%.2f" % (full * M(orng.uniform(0.6, 1.0)))
        else:  # savings: a deposit or none, payments in
            pv = orng.choice(["0", "0", "-%d" % orng.randint(100, 50000)])
            pmt = "-%d" % orng.randint(10, 5000)
        fv = "%.2f" % gen_finance.tvm_solve("fv", timing == "bgn", py, cy, n, I, pv, pmt, 0)
    args = {"n": n, "pv": pv, "pmt": pmt, "fv": fv}
    # Not PV where it was 0: that answer is the tiny rest that FV's rounding
    # to cents leaves, as sensitive to the 15th digit of the rate per period
    # as to the amounts.
    target = orng.choice(["n", "i", "pmt", "fv"] if pv == "0" else ["n", "i", "pv", "pmt", "fv"])
    if target == "i":
        ORDINARY_RATE_PROBLEMS.append((timing, py, cy, n, pv, pmt, fv))
        continue
    args[target] = "0"
    cmpd("ordinary", target, timing, py, cy, args["n"], I, args["pv"], args["pmt"], args["fv"])


# The rate solvers: every rate above -100 % at which the equation holds, as
# u = log10(1 + i) from -15 to 99 (the range the rate search covers). The
# equation's sign is sampled much more finely than the calculator does and
# each change of sign is narrowed to 40 digits.
def tvm_at(u, n, pv, pmt, fv, bgn):
    """The equation with the payment due at the start (Begin) or the end
    added to that amount, so that a one-payment loan's amounts cancel
    exactly: first + PMT A_(n-1) + last v_n, or that times g_n."""
    first, last = (pv + pmt, fv) if bgn else (pv, fv + pmt)
    if u == 0:
        return first + pmt * (n - 1) + last
    i = mp.power(10, u) - 1
    if u > 0:
        v, v1 = mp.power(10, -n * u), mp.power(10, -(n - 1) * u)
        return first + pmt * (1 - v1) / i + last * v
    g, g1 = mp.power(10, n * u), mp.power(10, (n - 1) * u)
    return first * g + pmt * (1 + i) * (g1 - 1) / i + last


def npv_at(u, flows):
    w = mp.power(10, -abs(u))
    order = flows[::-1] if u > 0 else flows
    s = M(0)
    for f in order:
        s = s * w + f
    return s


SAMPLES = sorted([M(0)] + [s * M("1e-8") * M("1.03") ** k for s in (1, -1) for k in range(800)
                           if -15 <= s * M("1e-8") * M("1.03") ** k <= 99] + [M(-15), M(99)])


def bisect(fn, a, b, fa):
    """The root in [a, b] where fn changes sign, to about 1E-45 absolute."""
    for _ in range(160):
        m = (a + b) / 2
        fm = fn(m)
        if fm == 0:
            return m
        if (fm < 0) == (fa < 0):
            a, fa = m, fm
        else:
            b = m
    return (a + b) / 2


def roots_in_u(fn):
    """The roots, or None where the equation holds at every rate."""
    vals = [fn(u) for u in SAMPLES]
    if all(v == 0 for v in vals):
        return None
    # A pair of close roots hides between two samples of one sign: where
    # |f| has a local minimum, the equation's extremum there is found (golden
    # section) and, if it has the other sign, both roots beside it.
    points, fvals = list(SAMPLES), list(vals)
    extra = []
    for k in range(1, len(points) - 1):
        a, b, c = points[k - 1:k + 2]
        fa, fb, fc = fvals[k - 1:k + 2]
        if fa * fb > 0 and fb * fc > 0 and abs(fb) < abs(fa) and abs(fb) < abs(fc):
            sign = 1 if fb > 0 else -1
            lo, hi = a, c
            for _ in range(120):
                m1, m2 = lo + (hi - lo) * M("0.382"), lo + (hi - lo) * M("0.618")
                if sign * fn(m1) < sign * fn(m2):
                    hi = m2
                else:
                    lo = m1
            m = (lo + hi) / 2
            if sign * fn(m) <= 0:
                extra.append(m)
    for m in extra:
        points.append(m)
        fvals.append(fn(m))
    order = sorted(range(len(points)), key=lambda k: points[k])
    points = [points[k] for k in order]
    fvals = [fvals[k] for k in order]
    roots = []
    for a, b, fa, fb in zip(points, points[1:], fvals, fvals[1:]):
        if fa == 0:
            roots.append(a)
        elif fa * fb < 0:
            roots.append(bisect(fn, a, b, fa))
    if fvals[-1] == 0:
        roots.append(points[-1])
    return roots


def roots_text(values):
    good = [v for v in values if abs(v) < M("9.999999999999995e99")]
    return ",".join(mp.nstr(v, 17, min_fixed=-1, max_fixed=-1) for v in good) if good else "none"


def cmpd_rate(kind, timing, py, cy, n, pv, pmt, fv):
    OUT.append(rate_line(kind, timing, py, cy, n, pv, pmt, fv))


def rate_line(kind, timing, py, cy, n, pv, pmt, fv):
    """The cmpdi row, or None where every rate is a root (n = 0 and PV + FV
    = 0, or every amount 0)."""
    nn = M(n)
    if nn == 0:
        # The equation is PV + FV at every rate.
        return None if M(pv) + M(fv) == 0 else "%s cmpdi %s none" % (kind, " ".join([timing, str(py), str(cy), n, pv, pmt, fv]))
    tiny = int(-mp.log10(abs(nn))) if nn != 0 and abs(nn) < 1 else 0
    with mp.workdps(60 + tiny):
        nn, a, b, c = M(n), M(pv), M(pmt), M(fv)
        roots = roots_in_u(lambda u: tvm_at(u, nn, a, b, c, timing == "bgn"))
        if roots is None:
            return None
        pct = [100 * cy * (mp.power(10, u * M(py) / cy) - 1) for u in roots]
    return "%s cmpdi %s %s" % (kind, " ".join([timing, str(py), str(cy), n, pv, pmt, fv]), roots_text(pct))


def irr(kind, flows):
    OUT.append(irr_line(kind, flows))


def irr_line(kind, flows):
    with mp.workdps(60):
        fl = [M(f) for f in flows]
        roots = roots_in_u(lambda u: npv_at(u, fl))
        if roots is None:
            return None
        pct = [100 * (mp.power(10, u) - 1) for u in roots]
    return "%s irr %s %s" % (kind, ",".join(flows), roots_text(pct))


def rate_job(job):
    return rate_line(*job[1:]) if job[0] == "cmpdi" else irr_line(*job[1:])


# The cases a user met: the root exists, Newton's iteration from 0 misses it.
cmpd_rate("case", "bgn", 1, 1, "24", "218513", "-16425.38", "0.222777065423475")
cmpd_rate("case", "end", 1, 1, "300", "112667", "-5858.69", "351708.976291662")
cmpd_rate("case", "end", 1, 1, "1", "-1", "0.00005", "0.00005")
cmpd_rate("case", "end", 1, 1, "1", "-100", "0", "0.01")
cmpd_rate("case", "end", 1, 1, "2", "-1", "5e-9", "4.9995e-9")
cmpd_rate("case", "bgn", 12, 4, "24", "218513", "-16425.38", "0.222777065423475")
# Amounts that almost pay off at 0 %: a rate of 1E-14 or 1E-12 per period.
cmpd_rate("case", "end", 1, 1, "12", "1200", "-100", "1e-10")
cmpd_rate("case", "bgn", 52, 365, "12", "0", "-100", "1200.00000000015")
irr("case", ["-1000", "100", "100", "100"])
irr("case", ["1000", "-100"])

# The grid: the time-value grid's problems with the rate unknown, each as it
# stands (the solved input 0: a root or none) and with the solved input
# filled in (a root at the grid's rate, or near it); and, for whole terms up
# to 100, the same problem as a list of flows for IRR (P/Y = C/Y = 1).
def flows_of(timing, n, pv, pmt, fv):
    k = int(n)
    if timing == "end":
        seq = [M(pv)] + [M(pmt)] * (k - 1) + [M(pmt) + M(fv)]
    else:
        seq = [M(pv) + M(pmt)] + [M(pmt)] * (k - 1) + [M(fv)]
    return [r15(f) for f in seq]


JOBS = []
for target, timing, py, cy, args, v in GRID_PROBLEMS:
    problems = [dict(args)]
    if not isinstance(v, str) and (v == 0 or M("1e-99") <= abs(v) < M("9.999999999999995e99")):
        filled = dict(args)
        filled[target] = r15(v)
        problems.append(filled)
    for a in problems:
        JOBS.append(("cmpdi", "grid", timing, py, cy, a["n"], a["pv"], a["pmt"], a["fv"]))
        if M(a["n"]) == int(M(a["n"])) and 1 <= M(a["n"]) <= 100:
            JOBS.append(("irr", "grid", flows_of(timing, a["n"], a["pv"], a["pmt"], a["fv"])))
# Rates where the amounts almost pay off at 0 %: FV is -(PV + n PMT) and a
# part of 1E-4 to 1E-13 of the payments, so the root is a rate of that size,
# which must keep its digits.
trng = random.Random(5)
for _ in range(120):
    py, cy = trng.choice(PERIODS + [(52, 365), (365, 365), (12, 365), (26, 52), (1, 1)])
    n = trng.choice(["1", "12", "24", "36", "60", "120", "360", "7.5"])
    pmt = trng.choice(["-100", "-1234.56", "-0.25", "-37500"])
    pv = trng.choice(["0", r15(-M(n) * M(pmt) * M(trng.choice(["0.25", "0.5", "1"])))])
    paid = M(n) * M(pmt)
    with mp.workdps(40):
        rest = -(M(pv) + paid) + abs(paid) * M(10) ** -trng.randint(4, 13) * trng.choice([1, -1])
    fv = r15(rest)
    if M(pv) + paid + M(fv) != 0:
        JOBS.append(("cmpdi", "tiny", trng.choice(["bgn", "end"]), py, cy, n, pv, pmt, fv))
for timing, py, cy, n, pv, pmt, fv in ORDINARY_RATE_PROBLEMS:
    JOBS.append(("cmpdi", "ordinary", timing, py, cy, n, pv, pmt, fv))
# The rows are independent: four processes share them, in order.
with multiprocessing.Pool(4) as pool:
    OUT.extend(pool.map(rate_job, JOBS, chunksize=20))
OUT[:] = [line for line in OUT if line is not None]

print("# the densities and time-value solvers at every size (tools/gen_stat_pd_fin_ref.py)")
print("\n".join(OUT))
