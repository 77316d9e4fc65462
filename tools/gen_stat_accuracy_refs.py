#!/usr/bin/python3
"""Reference values for the statistics quantiles and cumulative
probabilities at high confidence, far in the tails and at large parameters
(mpmath, 40 digits or more where the tails need them).

Writes tests/data/stat_accuracy_refs.txt: one case a line, `name arg...
value`, the value to 17 significant digits.
  invt df p t               P(T > t) = p for Student's t with df degrees of
                            freedom (the kernel is asked for area 1 - 2p)
  invnorm tail area x       inverse normal with sigma 1, mu 0; tail -1 Left,
                            0 Center (x is x1, x2 = -x1), 1 Right
  chicd lower upper df p    chi-square probability of [lower, upper]
  poissoncd x mu p          P(X <= x)
  binomcd x n p value       P(X <= x)
Run: /usr/bin/python3 tools/gen_stat_accuracy_refs.py > tests/data/stat_accuracy_refs.txt
"""
import mpmath as mp

mp.mp.dps = 40
M = mp.mpf

T_DF = ["0.5", "1", "2", "3", "5", "6", "9", "9.9", "10", "10.5", "14", "18", "30", "100", "1000"]
T_P = ["0.05", "0.005", "5e-4", "5e-5", "5e-6", "5e-7", "1e-10"]
NORM_AREAS = ["1e-99", "1e-50", "1e-10", "1e-8", "1e-6", "0.01", "0.5", "0.9999999999"]


def t_upper(t, n):
    return mp.betainc(n / 2, M(1) / 2, 0, n / (n + t * t), regularized=True) / 2


def t_inv_upper(p, n):
    # The tail falls as t grows; bracket the root in ln t and solve there.
    lo, hi = M(0), M(1)
    while t_upper(hi, n) > p:
        lo, hi = hi, hi * hi if hi > 2 else hi * 4
    u = mp.findroot(lambda u: mp.log(t_upper(mp.exp(u), n)) - mp.log(p),
                    (mp.log(lo) if lo > 0 else mp.log(hi) - 3, mp.log(hi)), solver="anderson")
    t = mp.exp(u)
    assert abs(t_upper(t, n) / p - 1) < M(10) ** -30, (n, p)
    return t


def norm_quantile(a):
    # x with Phi(x) = a, from whichever tail is small.
    with mp.workdps(160):
        a = M(a)
        if a < M(1) / 2:
            return -mp.sqrt(2) * mp.erfinv(1 - 2 * a)
        return mp.sqrt(2) * mp.erfinv(2 * a - 1)


def poisson_cd(x, mu):
    return mp.gammainc(M(x) + 1, M(mu), mp.inf, regularized=True)


def binom_cd(x, n, p):
    x, n, p = M(x), M(n), M(p)
    if p == M(1) / 2 and 2 * x == n:
        # Symmetry: P(X <= n/2) = (1 + P(X = n/2)) / 2 for an even n, where
        # the hypergeometric sum of betainc would need millions of terms.
        return (1 + mp.exp(mp.loggamma(n + 1) - 2 * mp.loggamma(x + 1) - n * mp.log(2))) / 2
    # P(X <= x) = I_{1-p}(n - x, x + 1)
    return mp.betainc(n - x, x + 1, 0, 1 - p, regularized=True)


def chi_cd(lo, up, k):
    h = M(k) / 2
    return mp.gammainc(h, M(lo) / 2, M(up) / 2, regularized=True)


OUT = []


def put(name, args, value):
    OUT.append("%s %s %s" % (name, " ".join(args), mp.nstr(value, 17, min_fixed=-1, max_fixed=-1)))


for df in T_DF:
    for p in T_P:
        put("invt", [df, p], t_inv_upper(M(p), M(df)))
for area in NORM_AREAS:
    with mp.workdps(160):
        put("invnorm", ["-1", area], norm_quantile(area))
        put("invnorm", ["0", area], norm_quantile((1 + M(area)) / 2))
        put("invnorm", ["1", area], -norm_quantile(area))
for lo, up, df in [("0", "100000", "100000"), ("0", "1000000", "1000000")]:
    put("chicd", [lo, up, df], chi_cd(lo, up, df))
for x, mu in [("10000", "10000"), ("100000", "100000")]:
    put("poissoncd", [x, mu], poisson_cd(x, mu))
for x, n, p in [("500000", "1000000", "0.5"), ("5000000", "10000000", "0.5")]:
    put("binomcd", [x, n, p], binom_cd(x, n, p))

print("\n".join(OUT))
