#!/usr/bin/python3
"""Reference values for the distributions at their far inputs (mpmath, 40 digits).

Writes tests/data/stat_tails_refs.txt: one case a line, `kind name arg... value`,
the value to 17 significant digits. kind is `case` for the inputs users met
(open tails, large degrees of freedom, areas next to 1, lost lower tails,
small central areas) and `grid` for the guard grid over every distribution's
parameters, bounds and areas. `limit` rows are grid inputs the calculator's
methods cannot reach (see LIMIT_RULES below): Ma ERROR is right there.
Run: /usr/bin/python3 tools/gen_stat_tails_ref.py > tests/data/stat_tails_refs.txt
"""
import mpmath as mp

mp.mp.dps = 40
M = mp.mpf
HALF = M(1) / 2
LIMIT = "9.99e99"


def beta_reg(a, b, x):
    """I_x(a, b): mpmath's own, or where its sum gives up (large parameters)
    the series x^a/(a B(a, b)) sum of a/(a + k) (1 - b)_k/k! x^k with the
    smaller parameter as b, summed at 120 digits."""
    a, b, x = M(a), M(b), M(x)
    if x <= 0:
        return M(0)
    if x >= 1:
        return M(1)
    try:
        return mp.betainc(a, b, 0, x, regularized=True)
    except Exception:
        pass
    with mp.workdps(120):
        if b > a:
            return 1 - beta_reg_series(b, a, 1 - x)
        return beta_reg_series(a, b, x)


def beta_reg_series(a, b, x):
    s, term, k = M(0), M(1), 0
    while True:
        add = term * a / (a + k)
        s += add
        if k > 10 and abs(add) < abs(s) * M(10) ** -100:
            break
        term *= (k + 1 - b) * x / (k + 1)
        k += 1
    lf = a * mp.log(x) - mp.log(a) - (mp.loggamma(a) + mp.loggamma(b) - mp.loggamma(a + b))
    return mp.exp(lf) * s


def t_upper(t, n):
    """P(T > |t|) for Student's t with n degrees of freedom."""
    t, n = abs(M(t)), M(n)
    if t == 0:
        return HALF
    return beta_reg(n / 2, HALF, n / (n + t * t)) / 2


def t_central(t, n):
    """P(|T| < t)."""
    t, n = abs(M(t)), M(n)
    if t * t > n:  # 1 minus the tail: t^2/(n + t^2) would round to 1
        with mp.workdps(80):
            return 1 - beta_reg(n / 2, HALF, n / (n + t * t))
    return beta_reg(HALF, n / 2, t * t / (n + t * t))


def t_cdf(x, n):
    x = M(x)
    return 1 - t_upper(x, n) if x >= 0 else t_upper(x, n)


def t_cd(lo, up, n):
    lo, up = M(lo), M(up)
    if lo == -up:
        return t_central(up, n) * (1 if up > 0 else -1)
    if lo > 0 and up > 0:
        return t_upper(lo, n) - t_upper(up, n)
    if lo < 0 and up < 0:
        return t_upper(up, n) - t_upper(lo, n)
    return t_cdf(up, n) - t_cdf(lo, n)


def t_inv_central(area, n):
    """t > 0 with P(|T| < t) = area, by the Illinois search on ln t."""
    area, n = M(area), M(n)
    with mp.workdps(60):
        if area > HALF:
            q = (1 - area) / 2
            f = lambda u: mp.log(t_upper(mp.exp(u), n) / q)
        else:
            f = lambda u: mp.log(area / t_central(mp.exp(u), n))
        # f falls as t grows. Central areas up to 1/2 lie above t = area/e
        # (the density is below
        # 0.4); larger ones above t = 1/150.
        lo = mp.log(area) - 1 if area <= HALF else M(-5)
        hi = M(5)
        while f(hi) > 0:
            hi *= 2
        flo, fhi = f(lo), f(hi)
        side = 0
        for _ in range(400):  # Illinois: the root stays bracketed
            u = hi - fhi * (hi - lo) / (fhi - flo)
            fu = f(u)
            if fu == 0 or hi - lo < M(10) ** -45:
                break
            if (fu > 0) == (flo > 0):
                lo, flo = u, fu
                if side > 0:
                    fhi /= 2
                side = 1
            else:
                hi, fhi = u, fu
                if side < 0:
                    flo /= 2
                side = -1
            if abs(fu) < M(10) ** -45:
                break
        return mp.exp(u)


def t_inv_upper(p, n):
    p = M(p)
    q = min(p, 1 - p)
    t = t_inv_central(1 - 2 * q, n)
    return t if p <= HALF else -t


def ncdf_diff(lo, up, s, m):
    with mp.workdps(300):  # a difference of two values near 1 or 1/2 keeps its digits
        return ncdf_diff_at(lo, up, s, m)


def ncdf_diff_at(lo, up, s, m):
    lo, up, s, m = M(lo), M(up), M(s), M(m)
    zl, zu = (lo - m) / s, (up - m) / s
    sign = 1
    if zl > zu:
        zl, zu, sign = zu, zl, -1
    if zl >= 0:
        return sign * (mp.erfc(zl / mp.sqrt(2)) - mp.erfc(zu / mp.sqrt(2))) / 2
    if zu <= 0:
        return sign * (mp.erfc(-zu / mp.sqrt(2)) - mp.erfc(-zl / mp.sqrt(2))) / 2
    return sign * (1 - mp.erfc(-zl / mp.sqrt(2)) / 2 - mp.erfc(zu / mp.sqrt(2)) / 2)


def norm_quantile_tail(q):
    """z > 0 with P(Z > z) = q."""
    with mp.workdps(120):
        return mp.sqrt(2) * mp.erfinv(1 - 2 * M(q))


def inv_norm(tail, area, s, m):
    """The first result of the inverse normal (Left: P(X < x) = area;
    Right: P(X > x) = area; Center: mu + the half-width)."""
    a, s, m = M(area), M(s), M(m)
    if tail == 0:
        with mp.workdps(120):
            d = mp.sqrt(2) * mp.erfinv(a)
        return m + s * d
    with mp.workdps(120):
        z = mp.sqrt(2) * mp.erfinv(2 * a - 1)
    return m + s * z if tail < 0 else m - s * z


def gamma_p_series(a, x):
    """P(a, x) = x^a e^-x / Gamma(a + 1) times the sum of x^k/((a+1)...(a+k)),
    at 120 digits: every term positive, nothing cancels."""
    with mp.workdps(120):
        s, term, k = M(0), M(1), 0
        while term > s * M(10) ** -110:
            s += term
            k += 1
            term *= x / (a + k)
        return mp.exp(a * mp.log(x) - x - mp.loggamma(a + 1)) * s


def gamma_p(a, x):
    a, x = M(a), M(x)
    if x <= 0:
        return M(0)
    try:
        return mp.gammainc(a, 0, x, regularized=True)
    except Exception:
        return gamma_p_series(a, x)


def gamma_q(a, x):
    a, x = M(a), M(x)
    try:
        return mp.gammainc(a, x, mp.inf, regularized=True)
    except Exception:
        with mp.workdps(120):
            return 1 - gamma_p_series(a, x)


def chi_cd(lo, up, k):
    lo, up, k = max(M(lo), 0), max(M(up), 0), M(k)
    h = k / 2
    if lo >= h * 2:  # both in the upper part: the difference of upper tails
        return gamma_q(h, lo / 2) - gamma_q(h, up / 2)
    return gamma_p(h, up / 2) - gamma_p(h, lo / 2)


def f_upper(v, n, d):
    """P(F > v) = I_x(d/2, n/2) with x = d/(d + n v)."""
    v, n, d = M(v), M(n), M(d)
    if v <= 0:
        return M(1)
    return beta_reg(d / 2, n / 2, d / (d + n * v))


def f_lower(v, n, d):
    v, n, d = M(v), M(n), M(d)
    if v <= 0:
        return M(0)
    return beta_reg(n / 2, d / 2, n * v / (d + n * v))


def f_cd(lo, up, n, d):
    lo, up = M(lo), M(up)
    sign = 1
    if lo > up:
        lo, up, sign = up, lo, -1
    lo = max(lo, 0)
    if up <= 0:
        return M(0)
    # Whichever tail is smaller carries the digits.
    if f_lower(lo, n, d) < HALF and f_lower(up, n, d) < HALF:
        return sign * (f_lower(up, n, d) - f_lower(lo, n, d))
    return sign * (f_upper(lo, n, d) - f_upper(up, n, d))


ROWS = []


def add(kind, name, args, value):
    ROWS.append((kind, name, [str(a) for a in args], value))


# Open tails: the markers LIMIT and 1E+11, and bounds too far to reach.
add("case", "chicd", ["1", LIMIT, "1"], chi_cd(1, LIMIT, 1))
add("case", "chicd", ["1", "1e11", "1"], chi_cd(1, "1e11", 1))
add("case", "chicd", ["1", "1e99", "1"], chi_cd(1, "1e99", 1))
add("case", "gammaq", ["0.5", "1e60"], gamma_q("0.5", "1e60"))
add("case", "fcd", ["1", LIMIT, "100", "1000"], f_cd(1, LIMIT, 100, 1000))
add("case", "fcd", ["1", "1e25", "100", "1000"], f_cd(1, "1e25", 100, 1000))
add("case", "normcd", ["-" + LIMIT, "0", "0.5", "0"], ncdf_diff("-" + LIMIT, 0, "0.5", 0))
add("case", "normzlow", ["-" + LIMIT, "0", "0.5", "0"], M("-" + LIMIT))
add("case", "normcd", ["-1e99", "1e99", "0.1", "0"], ncdf_diff("-1e99", "1e99", "0.1", 0))
add("case", "normcd", ["0", "1e99", "0.1", "0"], ncdf_diff(0, "1e99", "0.1", 0))
add("case", "normcd", ["-1e99", "0.1", "0.1", "0"], ncdf_diff("-1e99", "0.1", "0.1", 0))
# Inverse t and the t C.D at large degrees of freedom.
add("case", "invt", ["0.95", "1e5"], t_inv_central("0.95", "1e5"))
for n in ["500", "1000", "5000", "1e4", "5e4", "1e5", "5e5", "1e6", "1999999"]:
    add("case", "tinvupper", ["0.001", n], t_inv_upper("0.001", n))
    add("case", "tupper", ["3.2", n], t_upper("3.2", n))
    add("case", "tcd", ["-" + LIMIT, "2", n], t_cd("-" + LIMIT, 2, n))
half = t_inv_central("0.95", "100000") * 1 / mp.sqrt(100001)
add("case", "tint1.up", ["0.95", "0", "1", "100001"], half)
add("case", "tint1.lo", ["0.95", "0", "1", "100001"], -half)
for pooled in ["1", "0"]:
    # Equal sizes and deviations: the pooled and the Welch degrees of freedom
    # are both 2 (n - 1).
    w = t_inv_central("0.95", 119998) * mp.sqrt(M(2) / 60000)
    args = [pooled, "0.95", "10", "10.1", "1", "1", "60000", "60000"]
    add("case", "tint2.lo", args, M("-0.1") - w)
    add("case", "tint2.up", args, M("-0.1") + w)
# Areas next to 1.
add("case", "invnorm", ["-1", "0.99999999999999", "1", "0"], inv_norm(-1, "0.99999999999999", 1, 0))
add("case", "invnorm", ["0", "0.99999999999999", "1", "0"], inv_norm(0, "0.99999999999999", 1, 0))
add("case", "zint1.up", ["0.999999999999", "1", "0", "10"], inv_norm(0, "0.999999999999", 1, 0) / mp.sqrt(10))
add("case", "zint1.lo", ["0.999999999999", "1", "0", "10"], -inv_norm(0, "0.999999999999", 1, 0) / mp.sqrt(10))
add("case", "tinvupper", ["5e-15", "1"], t_inv_upper("5e-15", 1))
for n in ["1", "2", "3", "5", "10", "30", "100", "1e4", "1e6"]:
    add("case", "invt", ["0.99999999999999", n], t_inv_central("0.99999999999999", n))
# The F lower tail.
add("case", "fcd", ["0", "1e-8", "5", "1"], f_cd(0, "1e-8", 5, 1))
add("case", "fcd", ["0", "0.3", "100", "1000"], f_cd(0, "0.3", 100, 1000))
add("case", "ftest2p", ["-1", "20", "1", "30", "30"], f_upper(400, 29, 29))
add("case", "ftest2p", ["-1", "50", "1", "4", "9"], f_upper(2500, 3, 8))
# The incomplete beta function's prefactor with x far below its mean: the
# value is below the range (0), not Ma ERROR.
add("case", "betainc", ["500", "50", "1e-24", "1"], mp.betainc(500, 50, 0, M("1e-24"), regularized=True))
# Small central areas.
add("case", "invt", ["1e-10", "10"], t_inv_central("1e-10", 10))
add("case", "invt", ["0.001", "9.9"], t_inv_central("0.001", "9.9"))
# The fuzz target's 1-Sample t interval (C-Level 3.6747E-15, n 8), whose
# search ran for minutes.
add("case", "invt", ["3.6747e-15", "7"], t_inv_central("3.6747e-15", "7"))

# The guard grid.
BIG = ["-" + LIMIT, "-1e99", "-1e11", "-40", "-8", "-1", "0", "0.5", "3", "38", "1e11", "1e99", LIMIT]
for s, m in [("1", "0"), ("0.1", "0"), ("1e-50", "0"), ("2.5", "-3"), ("1e50", "1e10"), ("1e-5", "1e10"),
             ("9.99e99", "0"), ("1", "-1e99")]:
    for i, lo in enumerate(BIG):
        for up in BIG[i + 1:]:
            add("grid", "normcd", [lo, up, s, m], ncdf_diff(lo, up, s, m))
AREAS = ["1e-99", "1e-50", "1e-15", "1e-5", "0.01", "0.3", "0.5", "0.7", "0.99", "0.9999999999",
         "0.9999999999999", "0.99999999999999", "0.999999999999999"]
for tail in [-1, 0, 1]:
    for a in AREAS:
        for s, m in [("1", "0"), ("2.5", "-1")]:
            add("grid", "invnorm", [str(tail), a, s, m], inv_norm(tail, a, s, m))
DFS = ["0.05", "0.5", "1", "1.5", "2", "3", "9.9", "10", "30", "499", "500", "999.5", "1e4", "1e5", "3e5", "1e6", "1999999", "5e6"]
TS = ["1e-10", "0.01", "1", "1.96", "5", "30", "1e3", "1e11", "1e50", LIMIT]
for n in DFS:
    for t in TS:
        add("grid", "tupper", [t, n], t_upper(t, n))
        add("grid", "tcd", ["-" + LIMIT, t, n], t_cd("-" + LIMIT, t, n))
        add("grid", "tcd", ["-" + t, t, n], t_cd("-" + t, t, n))
        add("grid", "tcd", [t, LIMIT, n], t_cd(t, LIMIT, n))
# Two finite bounds, on one side of 0 or on both, and given in either order.
TB = ["-1e11", "-30", "-5", "-1.96", "-0.39", "-1e-10", "0.01", "0.5", "1", "2.5", "5", "30", "1e11"]
for n in DFS:
    for i, lo in enumerate(TB):
        for j, up in enumerate(TB[i + 1:]):
            add("grid", "tcd", [lo, up, n], t_cd(lo, up, n))
            if (i + j) % 5 == 0:
                add("grid", "tcd", [up, lo, n], -t_cd(lo, up, n))
TAREAS = ["1e-99", "1e-10", "0.001", "0.5", "0.95", "0.99", "0.9999999999", "0.99999999999999",
          "0.999999999999999"]
for n in DFS:
    for a in TAREAS:
        add("grid", "invt", [a, n], t_inv_central(a, n))
CHIDF = ["1", "2", "3", "10", "99", "100", "1000", "1e5", "1e6"]
for k in CHIDF:
    K = M(k)
    bounds = ["0", "1e-10", "0.5", mp.nstr(K / 2, 15), k, mp.nstr(2 * K + 10, 15), "1e11", "1e60", "1e99", LIMIT]
    for i, lo in enumerate(bounds):
        for up in bounds[i + 1:]:
            add("grid", "chicd", [lo, up, k], chi_cd(lo, up, k))
FDF = [("1", "1"), ("5", "1"), ("1", "30"), ("2", "7"), ("30", "30"), ("100", "1000"), ("1000", "100"),
       ("1", "1e5"), ("1e5", "2"), ("1999999", "5")]
FB = ["0", "1e-8", "0.3", "1", "5", "1e3", "1e11", "1e25", "1e99", LIMIT]
for n, d in FDF:
    for i, lo in enumerate(FB):
        for up in FB[i + 1:]:
            add("grid", "fcd", [lo, up, n, d], f_cd(lo, up, n, d))


# p of the Z tests from their tails (cond 0: not equal, 1: less, -1:
# greater), and the tests' inputs as typed.
def norm_p(cond, z):
    with mp.workdps(60):
        z = M(z)
        upper = mp.erfc(z / mp.sqrt(2)) / 2
        lower = mp.erfc(-z / mp.sqrt(2)) / 2
        if cond == 0:
            return mp.erfc(abs(z) / mp.sqrt(2))
        return lower if cond == 1 else upper


def z2_stat(s1, s2, m1, n1, m2, n2):
    s1, s2, m1, n1, m2, n2 = (M(v) for v in (s1, s2, m1, n1, m2, n2))
    return (m1 - m2) / mp.sqrt(s1 * s1 / n1 + s2 * s2 / n2)


def prop1_stat(p0, x, n):
    p0, x, n = M(p0), M(x), M(n)
    return (x / n - p0) / mp.sqrt(p0 * (1 - p0) / n)


def prop2_stat(x1, n1, x2, n2):
    x1, n1, x2, n2 = M(x1), M(n1), M(x2), M(n2)
    ph = (x1 + x2) / (n1 + n2)
    return (x1 / n1 - x2 / n2) / mp.sqrt(ph * (1 - ph) * (1 / n1 + 1 / n2))


def geo_cd(x, p):
    """1 - (1 - p)^x for a whole x >= 1."""
    with mp.workdps(60):
        return -mp.expm1(M(x) * mp.log1p(-M(p)))


Z2_CASES = [["2.41", "2.36", "46.72", "92", "42.46", "118"], ["1.12", "3.68", "49.52", "133", "45.56", "47"]]
for a in Z2_CASES:
    add("case", "ztest2z", ["0"] + a, z2_stat(*a))
    add("case", "ztest2p", ["0"] + a, norm_p(0, z2_stat(*a)))
add("case", "prop2z", ["0", "3", "1000", "120", "1000"], prop2_stat(3, 1000, 120, 1000))
for cond in [0, 1, -1]:
    add("case", "prop2p", [str(cond), "3", "1000", "120", "1000"], norm_p(cond, prop2_stat(3, 1000, 120, 1000)))
    add("case", "prop1p", [str(cond), "0.5", "620", "1000"], norm_p(cond, prop1_stat("0.5", 620, 1000)))
add("case", "geocd", ["100", "1e-10"], geo_cd(100, "1e-10"))

# The Z tests' p over statistics from 0 to past the range, by every
# alternative: the sample means are set so that z takes each size.
ZS = ["0", "1e-10", "0.01", "0.5", "1", "1.96", "3", "5", "8", "10", "12.8", "15", "20", "25", "37", "40"]
for cond in [0, 1, -1]:
    for i, z in enumerate(ZS):
        for sign in [1, -1]:
            s1, s2, n1, n2 = ["1", "2.41", "0.35", "12"][i % 4], ["1", "2.36", "0.8", "3.7"][i % 4], \
                ["1", "92", "17", "240"][i % 4], ["1", "118", "9", "61"][i % 4]
            se = mp.sqrt(M(s1) ** 2 / M(n1) + M(s2) ** 2 / M(n2))
            m2 = "42.46"
            m1 = mp.nstr(M(m2) + sign * M(z) * se, 12, min_fixed=-30, max_fixed=30)
            a = [s1, s2, m1, n1, m2, n2]
            add("grid", "ztest2p", [str(cond)] + a, norm_p(cond, z2_stat(*a)))
    for n in ["10", "100", "1000", "5000"]:
        N = int(n)
        for x1 in sorted({0, 1, N // 20, N // 4, N // 2, N - 1}):
            for x2 in sorted({1, N // 10, N // 2, N}):
                if x1 + x2 in (0, 2 * N):
                    continue
                add("grid", "prop2p", [str(cond), str(x1), n, str(x2), n], norm_p(cond, prop2_stat(x1, N, x2, N)))
        for p0 in ["0.01", "0.5", "0.9"]:
            for x in sorted({0, 1, N // 10, N // 2, N - 1, N}):
                add("grid", "prop1p", [str(cond), p0, str(x), n], norm_p(cond, prop1_stat(p0, x, N)))
GEOP = ["1e-15", "1e-10", "1.23456789012345e-5", "0.001", "0.01", "0.1", "0.3", "0.5", "0.63", "0.64", "0.9",
        "0.999999", "1"]
for p in GEOP:
    for x in ["1", "2", "3", "10", "100", "1000", "1e5", "1e10", "1e15", "1e50", "1e99"]:
        add("grid", "geocd", [x, p], geo_cd(x, p))

# Grid inputs whose answer lies beyond the calculator's range (a quantile
# above 9.99E+99): Ma ERROR is the answer there.
def limit(name, value):
    return name in ("invt", "invnorm") and abs(value) > M("9.99e99")


for kind, name, args, value in ROWS:
    if kind == "grid" and limit(name, value):
        kind = "limit"
    print(kind, name, " ".join(args), mp.nstr(value, 17, min_fixed=-1, max_fixed=-1))
