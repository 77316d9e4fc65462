#!/usr/bin/env python3
"""Writes tests/data/conic_refs.txt: every analysis of every CONICS form over
coefficient sets that are ill-conditioned (roots far apart in size, a focus
or an intercept beside a centre of the opposite sign, a vertex that nearly
cancels) or extreme (coefficients at 1E-99 to 1E99, squares outside the
range), each read-out worked out by mpmath at 900 digits from exactly the
decimal coefficients typed.

The read-outs come from the textbook closed forms, written out plainly:
x = (-B +- sqrt(B^2 - 4AC)) / (2A), H +- A sqrt(1 - (K/B)^2), the focus
H + 1/(4A), ... At 900 digits no cancellation among numbers of 15 digits
with exponents within +-99 (products of four at most) can reach the
digits kept.

Each line is "row form analysis c1 c2 ... ; result": the coefficients in
the editor's order of the form (A K H, A B C, A H K, A B C, H K R, A B C D,
A B H K, A B H K, A B K H), the analysis by name, and the result:
  P x1 y1 x2 y2 ...   points in the order the calculator gives them
  L v                 a line (X = v or Y = v)
  V v                 a value (L, r or e)
  S x0 y0 m           the asymptotes Y = y0 +- m (X - x0)
  E n                 the error code n (3 Ma ERROR, 21 Not Found)
  n/d                 (as a value) the fraction n/d exactly: a read-out
                      made only of coefficients held as fractions and
                      whole numbers that is rational and fits the
                      calculator's fraction form (at most 10 digits)
A value below 1E-99 in size is written 0 (the calculator's range ends
there); a value of 1E100 or more makes the read-out E 3. An eccentricity
that rounds to 1 (ellipse) or to at most 1 (hyperbola) at the 15 digits
kept (for the hyperbola: before the cleaning of its last digits) is E 3 as
well: the conic is then taken for a parabola.

Coefficients written n/d are held as fractions (stored from RUN-MAT as
n⌟d); their read-outs are worked out from the exact rationals, so a tangent
gives one point and an exact zero 0.

Usage: /usr/bin/python3 tools/gen_conic_refs.py > tests/data/conic_refs.txt
"""
from decimal import Decimal
from fractions import Fraction
from math import isqrt

import mpmath

mpmath.mp.dps = 900
OUT = []

LETTERS = {1: "AKH", 2: "ABC", 3: "AHK", 4: "ABC", 5: "HKR", 6: "ABCD", 7: "ABHK", 8: "ABHK", 9: "ABKH"}
ANALYSES = {
    1: ["focus", "symmetry", "directrix", "vertex", "length", "eccentricity", "xicpt", "yicpt"],
    5: ["center", "radius", "xicpt", "yicpt"],
    7: ["focus", "vertex", "center", "eccentricity", "xicpt", "yicpt"],
    8: ["focus", "vertex", "center", "eccentricity", "xicpt", "yicpt", "asymptotes"],
}
ANALYSES.update({2: ANALYSES[1], 3: ANALYSES[1], 4: ANALYSES[1], 6: ANALYSES[5], 9: ANALYSES[8]})

TOO_BIG = mpmath.mpf(10) ** 100
TOO_SMALL = mpmath.mpf(10) ** -99


def M(q):
    """The exact rational q at 900 digits."""
    q = Fraction(q)
    return mpmath.mpf(q.numerator) / q.denominator


class Overflow(Exception):
    pass


def is_square(q):
    """The rational square root of q >= 0, or None when it has none."""
    n, d = q.numerator, q.denominator
    rn, rd = isqrt(n), isqrt(d)
    return Fraction(rn, rd) if rn * rn == n and rd * rd == d else None


class T:
    """A read-out's value: exact (a Fraction) until a square root that is
    not rational, then 900 digits; and what its digits come from: 'f' a
    coefficient held as a fraction, 'd' a coefficient with decimal places
    (the calculator's fraction arithmetic gives a fraction only from
    fractions and whole numbers)."""

    def __init__(self, v, tag=frozenset()):
        self.v = v
        self.tag = frozenset(tag)

    @staticmethod
    def of(x):
        return x if isinstance(x, T) else T(Fraction(x) if isinstance(x, (int, Fraction)) else x)

    def mp(self):
        return M(self.v) if isinstance(self.v, Fraction) else self.v

    def _op(self, o, f, swap=False):
        o = T.of(o)
        a, b = (o, self) if swap else (self, o)
        if isinstance(a.v, Fraction) and isinstance(b.v, Fraction):
            return T(f(a.v, b.v), self.tag | o.tag)
        return T(f(a.mp(), b.mp()), self.tag | o.tag)

    def __add__(self, o): return self._op(o, lambda a, b: a + b)
    def __radd__(self, o): return self._op(o, lambda a, b: a + b, True)
    def __sub__(self, o): return self._op(o, lambda a, b: a - b)
    def __rsub__(self, o): return self._op(o, lambda a, b: a - b, True)
    def __mul__(self, o): return self._op(o, lambda a, b: a * b)
    def __rmul__(self, o): return self._op(o, lambda a, b: a * b, True)
    def __truediv__(self, o): return self._op(o, lambda a, b: a / b)
    def __rtruediv__(self, o): return self._op(o, lambda a, b: a / b, True)
    def __pow__(self, n): return T(self.v ** n, self.tag)
    def __neg__(self): return T(-self.v, self.tag)
    def __abs__(self): return T(abs(self.v), self.tag)
    def __lt__(self, o): return self.mp() < T.of(o).mp()
    def __gt__(self, o): return self.mp() > T.of(o).mp()
    def __le__(self, o): return self.mp() <= T.of(o).mp()
    def __eq__(self, o): return self.mp() == T.of(o).mp()
    __hash__ = None


def sqrt(x):
    x = T.of(x)
    if isinstance(x.v, Fraction) and x.v >= 0:
        r = is_square(x.v)
        if r is not None:
            return T(r, x.tag)
    return T(mpmath.sqrt(x.mp()), x.tag)


def letter(text):
    """A coefficient as typed: n/d a fraction, else a decimal."""
    q = Fraction(text)
    if "/" in text and q.denominator != 1:
        return T(q, {"f"})
    return T(q, {"d"} if q.denominator != 1 else ())


def as_fraction(q):
    """n/d where q (not whole) fits the fraction form: whole part, numerator
    and denominator with their separators in 10 digits at most."""
    w, r = divmod(abs(q.numerator), q.denominator)
    size = (len(str(w)) + 1 if w else 0) + len(str(r)) + 1 + len(str(q.denominator))
    return "%d/%d" % (q.numerator, q.denominator) if size <= 10 else None


def fmt(v):
    """v to 40 significant digits, or n/d for a fraction the calculator
    keeps; 0 below the range, Overflow above it."""
    if isinstance(v, T):
        if isinstance(v.v, Fraction) and v.tag == {"f"} and v.v.denominator != 1 and as_fraction(v.v):
            return as_fraction(v.v)
        v = v.mp()
    v = M(v) if isinstance(v, (int, Fraction)) else mpmath.mpf(v)
    if abs(v) >= TOO_BIG:
        raise Overflow()
    if abs(v) < TOO_SMALL:
        return "0"
    return mpmath.nstr(v, 40, min_fixed=1, max_fixed=0).replace("e", "E")


def round15(v, clean=True):
    """v rounded to 15 significant digits and (clean) cleaned the way the
    calculator cleans a result: last four of 15 digits 0000-0009 dropped,
    9991-9999 rounded up at the eleventh."""
    if v == 0:
        return mpmath.mpf(0)
    e = int(mpmath.floor(mpmath.log10(abs(v))))
    m = int(mpmath.nint(abs(v) * mpmath.mpf(10) ** (14 - e)))
    tail = m % 10000
    if clean and tail <= 9:
        m -= tail
    elif clean and tail >= 9991:
        m = m - tail + 10000
    return mpmath.sign(v) * m * mpmath.mpf(10) ** (e - 14)


def sq(x):
    return x * x


def roots_of(a, b, c):
    """The real roots of a v^2 + b v + c: the discriminant's sign exactly,
    the roots by the textbook formula, the one with -sqrt first."""
    t = b * b - 4 * a * c
    if t < 0:
        return None
    if t == 0:
        return [-b / (2 * a)]
    s = sqrt(t)
    return [(-b - s) / (2 * a), (-b + s) / (2 * a)]


def centred(c, q):
    """c -+ sqrt(q) for the exact q, the smaller first; None for q < 0."""
    if q < 0:
        return None
    if q == 0:
        return [c]
    s = sqrt(q)
    return [c - s, c + s]


def points(pairs):
    return "P " + " ".join(fmt(x) + " " + fmt(y) for x, y in pairs)


def intercepts(vals, on_x):
    if vals is None:
        return "E 21"
    return points([(v, 0) if on_x else (0, v) for v in vals])


def parabola(form, k, name):
    """Forms 1-4. k: the coefficients by letter, as Fractions."""
    mp = k
    A = mp["A"]
    f = 1 / (4 * A)
    sideways = form in (1, 2)  # X as a function of Y
    if form in (1, 3):
        vertex_along = mp["H"] if form == 1 else mp["K"]
        across = mp["K"] if form == 1 else mp["H"]
    else:
        vertex_along = mp["C"] - sq(mp["B"]) / (4 * A)
        across = -mp["B"] / (2 * A)

    def at(along, acr):
        return (along, acr) if sideways else (acr, along)

    if name == "focus":
        return points([at(vertex_along + f, across)])
    if name == "vertex":
        return points([at(vertex_along, across)])
    if name == "symmetry":
        return "L " + fmt(across)
    if name == "directrix":
        return "L " + fmt(vertex_along - f)
    if name == "length":
        return "V " + fmt(abs(1 / A))
    if name == "eccentricity":
        return "V 1"
    on_x = name == "xicpt"
    if sideways == on_x:
        # The single point where the other coordinate is 0.
        if form in (1, 3):
            inner = mp["K"] if form == 1 else mp["H"]
            v = A * sq(inner) + vertex_along
        else:
            v = mp["C"]
        return intercepts([v], on_x)
    if form in (1, 3):
        inner, outer = (k["K"], k["H"]) if form == 1 else (k["H"], k["K"])
        return intercepts(centred(inner, -outer / k["A"]), on_x)
    return intercepts(roots_of(k["A"], k["B"], k["C"]), on_x)


def circle(form, k, name):
    mp = k
    if form == 5:
        h, kk, r = mp["H"], mp["K"], mp["R"]
    else:
        A, B, C, D = mp["A"], mp["B"], mp["C"], mp["D"]
        h, kk = -B / (2 * A), -C / (2 * A)
        r = sqrt(sq(h) + sq(kk) - D / A)
    if name == "center":
        return points([(h, kk)])
    if name == "radius":
        return "V " + fmt(r)
    on_x = name == "xicpt"
    if form == 5:
        other, centre = (k["K"], k["H"]) if on_x else (k["H"], k["K"])
        return intercepts(centred(centre, k["R"] ** 2 - other ** 2), on_x)
    return intercepts(roots_of(k["A"], k["B"] if on_x else k["C"], k["D"]), on_x)


def ellipse(k, name):
    mp = k
    A, B, H, K = mp["A"], mp["B"], mp["H"], mp["K"]
    if name == "center":
        return points([(H, K)])
    if name == "vertex":
        return points([(H + A, K), (H, K + B), (H - A, K), (H, K - B)])
    if name == "focus":
        c = sqrt(abs(sq(A) - sq(B)))
        if A > B:
            return points([(H + c, K), (H - c, K)])
        return points([(H, K + c), (H, K - c)])
    if name == "eccentricity":
        if A == B:
            return "V 0"
        big, small = (A, B) if A > B else (B, A)
        e = sqrt(1 - sq(small / big))
        return "E 3" if round15(e.mp(), clean=False) == 1 else "V " + fmt(e)
    on_x = name == "xicpt"
    # On X: (x - H)^2 = A^2 (1 - K^2/B^2); on Y the roles swap.
    along, across = (k["A"], k["B"]) if on_x else (k["B"], k["A"])
    off, centre = (k["K"], k["H"]) if on_x else (k["H"], k["K"])
    return intercepts(centred(centre, along ** 2 * (1 - off ** 2 / across ** 2)), on_x)


def hyperbola(form, k, name):
    mp = k
    A, B, H, K = mp["A"], mp["B"], mp["H"], mp["K"]
    sideways = form == 8
    if name == "center":
        return points([(H, K)])
    if name == "vertex":
        if sideways:
            return points([(H + A, K), (H - A, K)])
        return points([(H, K + A), (H, K - A)])
    if name == "focus":
        c = sqrt(sq(A) + sq(B))
        if sideways:
            return points([(H + c, K), (H - c, K)])
        return points([(H, K + c), (H, K - c)])
    if name == "eccentricity":
        e = sqrt(1 + sq(B / A))
        # Its 15 digits uncleaned: 1.00000000000005 is no parabola's 1.
        return "E 3" if round15(e.mp(), clean=False) <= 1 else "V " + fmt(e)
    if name == "asymptotes":
        return "S " + fmt(H) + " " + fmt(K) + " " + fmt(B / A if sideways else A / B)
    on_x = name == "xicpt"
    off, centre = (k["K"], k["H"]) if on_x else (k["H"], k["K"])
    if sideways == on_x:
        # Across the opening: (v - c)^2 = A^2 (1 + off^2/B^2).
        return intercepts(centred(centre, k["A"] ** 2 * (1 + off ** 2 / k["B"] ** 2)), on_x)
    # Along it: (v - c)^2 = B^2 (off^2/A^2 - 1).
    return intercepts(centred(centre, k["B"] ** 2 * (off ** 2 / k["A"] ** 2 - 1)), on_x)


def result(form, k, name):
    try:
        if form <= 4:
            return parabola(form, k, name)
        if form <= 6:
            return circle(form, k, name)
        if form == 7:
            return ellipse(k, name)
        return hyperbola(form, k, name)
    except Overflow:
        return "E 3"


def drawable(form, k):
    if form <= 4:
        return k["A"] != 0
    if form == 5:
        return k["R"] > 0
    if form == 6:
        return k["A"] > 0 and k["B"] ** 2 + k["C"] ** 2 > 4 * k["A"] * k["D"]
    return k["A"] > 0 and k["B"] > 0


def typeable(text):
    """Whether the calculator holds the typed text as it stands: at most 15
    significant digits inside the range 1E-99 to 1E100, whose last four (of 15) do not read 0001-0009 or
    9991-9999 (those it cleans away)."""
    t = Decimal(text)
    if t == 0:
        return True
    if not Decimal("1E-99") <= abs(t) < Decimal("1E100"):
        return False
    sig = t.normalize().as_tuple().digits
    if len(sig) > 15:
        return False
    mant = int("".join(map(str, sig)) + "0" * (15 - len(sig)))
    tail = mant % 10000
    return not (1 <= tail <= 9 or 9991 <= tail <= 9999)


def add(form, *coefs):
    letters = LETTERS[form]
    assert all(as_fraction(Fraction(c)) if "/" in c else typeable(c) for c in coefs), coefs
    assert len(coefs) == len(letters)
    k = {x: letter(c) for x, c in zip(letters, coefs)}
    assert drawable(form, k), (form, coefs)
    for name in ANALYSES[form]:
        OUT.append("row %d %s %s ; %s" % (form, name, " ".join(coefs), result(form, k, name)))


# Y = AX^2 + BX + C and X = AY^2 + BY + C: roots far apart in size, a
# vertex that nearly cancels, coefficients at the ends of the range.
POLY = [
    ("1", "12345", "0.001"),
    ("0.0001", "-50", "0.3"),
    ("0.5", "3000", "0.02"),
    ("2", "-20000", "0.5"),
    ("1E-8", "1", "1"),
    ("1", "1000", "-999999.99"),
    ("3", "-7E7", "2E-9"),
    ("-2.5", "1E6", "4E-4"),
    ("1", "2.0000000002", "1.0000000002"),     # C - B^2/(4A) = 1E-20
    ("7", "-1.23456789", "0.0544300334"),      # close roots
    ("1E-99", "1", "1"),
    ("1E50", "1E-50", "-1E-50"),
    ("1E-60", "1E-30", "1E-60"),
    ("-1E99", "1E99", "1E-99"),
    ("1E99", "1E99", "-1E99"),
    ("1", "0", "-1E-80"),
]
for f in (2, 4):
    for a, b, c in POLY:
        add(f, a, b, c)

# X = A(Y - K)^2 + H (A K H) and Y = A(X - H)^2 + K (A H K): a pair of
# intercepts whose smaller one nearly cancels, a single one and a focus or
# directrix that nearly cancel.
VERTEX = [
    ("1", "3", "-8.99999999"),                     # 3 - sqrt(8.99999999)
    ("0.123456789012345", "3", "-1.1111111011111"),  # A K^2 + H = 5E-15
    ("0.333333333333333", "-0.5", "-0.75"),      # H + 1/(4A) = 7.5E-16
    ("0.333333333333333", "2", "0.75"),          # H - 1/(4A)
    ("-4", "1E-5", "3E-10"),
    ("2.5E-7", "-4000", "-3.9999999E-6"),
    ("1E-99", "1E50", "-1"),
    ("1E99", "1E-50", "-1E-99"),
    ("-1E-50", "1E40", "1E-50"),
    ("1", "1E-50", "-1E-99"),
]
for a, s, t in VERTEX:
    add(1, a, s, t)
    add(3, a, s, t)

# (X - H)^2 + (Y - K)^2 = R^2 (H K R).
for h, kk, r in [
    ("5", "3", "5.830951894845"),        # an intercept 5 - sqrt(R^2 - 9)
    ("-12345.678", "0.5", "12345.678"),
    ("1E-40", "3E-40", "5E-40"),
    ("0", "0", "1E-60"),                 # R^2 below the range
    ("0", "0", "1E60"),                  # R^2 above it
    ("1E99", "-1E99", "2E99"),
    ("2", "-7", "7.0000000001"),
]:
    add(5, h, kk, r)

# AX^2 + AY^2 + BX + CY + D = 0 (A B C D).
for a, b, c, d in [
    ("1", "12345", "3", "0.001"),
    ("0.0001", "-50", "-50", "0.3"),
    ("1E-8", "1", "1", "1"),
    ("2", "4", "-6", "6.4999999999"),      # radius 1E-5: B^2 + C^2 - 4AD cancels
    ("1E50", "1E-50", "2E-50", "-1E-50"),
    ("1E-99", "1", "-1", "1E-99"),
    ("1E-50", "0", "0", "-1E-50"),          # the unit circle: 4AD below the range
    ("5E5", "-16", "-1E8", "5E9"),           # radius 1.6E-5: B^2 + C^2 - 4AD cancels
    ("1E50", "1E50", "0", "0"),              # B^2 above the range, radius 0.5
    ("6E99", "1E99", "-3E99", "-1E99"),      # 2A above the range
]:
    add(6, a, b, c, d)

# The ellipse (A B H K): the intercepts' and foci's sums that cancel, and
# squares outside the range.
for a, b, h, kk in [
    ("1E50", "1E-50", "0", "0"),
    ("1E-50", "1E50", "0", "0"),
    ("3", "2", "-2.23606797749979", "1"),     # H + sqrt(5)
    ("2", "3", "1", "-2.23606797749979"),     # K + sqrt(5)
    ("5", "3", "-4.99999999", "2.999999"),    # intercepts near the ends
    ("1.0000001", "1", "0", "0"),             # A near B: e and the foci
    ("1", "0.999999999999", "0", "0"),
    ("1E99", "9E98", "-1E98", "5E98"),
    ("2E-99", "1E-99", "1E-99", "-5E-99"),
    ("4", "1E-60", "-4.0000000001", "1E-61"),
    # Flat ellipses: e a few units of the 15th digit below 1, not 1.
    ("56882.6011663599", "0.00537143354601029", "0", "0"),
    ("0.00537143354601029", "56882.6011663599", "1", "-1"),
    ("1", "9E-8", "0", "0"),
    ("3E40", "2E33", "-1E40", "5"),
    ("1", "1.4E-7", "0", "0"),                # e = 1 - 9.8E-15
    ("1", "4E-8", "0", "0"),                  # e = 1 - 8E-16: 0.999999999999999
]:
    add(7, a, b, h, kk)

# The hyperbolas (A B H K and A B K H).
for a, b, h, kk in [
    ("1E-99", "1E99", "0", "0"),
    ("1E99", "1E-99", "0", "0"),
    ("3", "4", "-5.00000001", "2"),            # a focus near 0
    ("2", "3", "1.9999999999", "0.001"),       # intercepts along the opening
    ("1", "1", "-1.41421356237309", "1"),      # H + sqrt(2)
    ("1E-50", "1E-50", "1E-50", "1E-50"),
    ("0.001", "12345", "7", "-3"),
    ("5E98", "5E98", "-5E98", "5E98"),
    ("321.01754198258", "9.66811374948427E-5", "-7.91862084548965E-3", "-0.13872115472676"),  # e = 1 + 4.5E-14
    ("1", "1E-7", "0", "0"),                   # e = 1 + 5E-15
    ("2", "3E-7", "1", "1"),
]:
    add(8, a, b, h, kk)
    add(9, a, b, kk, h)

# Coefficients held as fractions (n/d): tangents (one point), exact zeros
# and rational read-outs (kept as fractions), beside whole numbers at large
# scales and decimals (which make the read-out a decimal).
FRACTIONS = {
    1: [("1/3", "1/2", "-1/12"), ("2/7", "1/3", "0"), ("1/3", "0", "3/4"), ("-3/2", "7/3", "1/5"),
        ("1/3", "-3/4", "0.5"), ("3", "1/4", "-3/16")],
    2: [("1/3", "2/3", "1/3"), ("-3/2", "7/3", "-49/54"), ("7/2", "-4", "1/2"), ("1/3", "2E20", "3E40"),
        ("1/3", "0.5", "-1/4"), ("2/3", "1/5", "-7/9"), ("5", "1/3", "0"), ("1/4", "-1", "1")],
    5: [("1/7", "2/3", "2/3"), ("1/3", "0", "1/3"), ("-5/6", "1/4", "13/12"), ("3/5", "-4/5", "1"),
        ("1/2", "0.25", "3/4")],
    6: [("1/3", "2/5", "1/7", "3/25"), ("1/2", "-1", "1/3", "0"), ("2/3", "4/9", "-8/9", "-1/3"),
        ("1/3", "1E30", "0", "1/2"), ("3/4", "0.5", "-3/2", "1/3")],
    7: [("2/3", "1/7", "5/9", "-1/7"), ("5/7", "3/7", "-4/7", "1/2"), ("3/4", "3/4", "1/3", "0"),
        ("1/2", "3/2", "1/8", "-1/4"), ("3/7", "5/7", "1/3", "4/7"), ("1/3", "0.2", "1/9", "0")],
    8: [("3/7", "2/9", "1/11", "3/7"), ("3/7", "4/7", "5/7", "1/3"), ("1/2", "1/3", "-1/4", "2/5"),
        ("3/4", "1", "-5/4", "3/4"), ("1/5", "0.1", "1/5", "0")],
}
# Fractions beside a large whole number: a read-out such as H + 1/(4A) is
# rational but its fraction does not fit the fraction form, and the small
# term must not be dropped to show the fraction H.
FRACTIONS[1] += [("7E13", "1/9", "4/3"), ("3E14", "-2/7", "1/3"), ("-123456789012", "5/7", "1/11"),
                 ("5E15", "1/3", "-1/6")]
FRACTIONS[2] += [("9E13", "1/3", "2/7"), ("-4E14", "3", "1/3"), ("7E13", "1/9", "4/3")]
FRACTIONS[3] = FRACTIONS[1]
FRACTIONS[4] = FRACTIONS[2]
FRACTIONS[9] = FRACTIONS[8]
for form in range(1, 10):
    for coefs in FRACTIONS[form]:
        add(form, *coefs)

# And sets drawn at random from short fractions, small whole numbers and a
# few decimals, over every form.
import random

rng = random.Random(2026)


def draw_coef():
    u = rng.random()
    if u < 0.7:
        while True:
            q = Fraction(rng.choice([-1, 1]) * rng.randint(1, 12), rng.randint(2, 9))
            if q.denominator != 1:
                return "%d/%d" % (q.numerator, q.denominator)
    if u < 0.9:
        return str(rng.randint(-4, 4))
    return rng.choice(["0.5", "-1.25", "0.2", "3.5"])


for form in range(1, 10):
    made = 0
    while made < 12:
        coefs = [draw_coef() for _ in LETTERS[form]]
        if drawable(form, {x: letter(c) for x, c in zip(LETTERS[form], coefs)}):
            add(form, *coefs)
            made += 1

print("# Generated by tools/gen_conic_refs.py; do not edit.")
print("# row form analysis coefficients ; result (see the generator)")
for line in OUT:
    print(line)
