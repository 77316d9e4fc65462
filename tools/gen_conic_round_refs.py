#!/usr/bin/env python3
"""Writes tests/data/conic_round_refs.txt: CONICS read-outs as the exact
value of the typed coefficients rounded once to 15 significant digits
(halves away from zero), for the judgement "the 15th digit is right".

Every read-out of a conic is a + s sqrt(q) with a and q exact rationals of
the coefficients (textbook closed forms: the focus H + sqrt(A^2 + B^2), the
eccentricity sqrt(1 + B^2/A^2), the roots (-B -+ sqrt(B^2 - 4AC)) / (2A),
...). Its rounding is worked out here apart from the calculator: where the
value is rational (q 0 or the square of a rational) exactly with fractions;
otherwise with the decimal module at 160 digits, the sum taken as
(a^2 - q) / (a - s sqrt(q)) where a and the root have opposite signs, so
nothing cancels; a value whose digits past the 15th lie within 1E-140 of
a midpoint stops the script (none does).

Coefficient sets: the hyperbolas of small whole numbers and short decimals
a student types, flat ellipses, coefficients at every scale (1E-99 to
1E99, seeded random), and forms 7-9 with A a fraction and the centre its
15-digit decimal of the opposite sign (the vertex beside the intercept).

Lines are "row form analysis c1 c2 ... ; result" as in conic_refs.txt:
  P x1 y1 ...   points in the calculator's order
  L v           a line
  V v           a value
  S x0 y0 m     asymptotes
  E n           error code (3 Ma ERROR, 21 Not Found)
A value is its 15 digits (d.ddddddddddddddEn), n/d for a read-out made
only of fractions and whole numbers that is a fraction the calculator's
form holds (10 characters at most), 0 below 1E-99.

Usage: python3 tools/gen_conic_round_refs.py > tests/data/conic_round_refs.txt
"""
import random
from decimal import Decimal, getcontext, ROUND_HALF_UP, ROUND_FLOOR
from fractions import Fraction
from math import isqrt

getcontext().prec = 160

LETTERS = {1: "AKH", 2: "ABC", 3: "AHK", 4: "ABC", 5: "HKR", 6: "ABCD", 7: "ABHK", 8: "ABHK", 9: "ABKH"}
ANALYSES = {
    1: ["focus", "directrix", "vertex", "length", "xicpt", "yicpt"],
    5: ["center", "radius", "xicpt", "yicpt"],
    7: ["focus", "vertex", "eccentricity", "xicpt", "yicpt"],
    8: ["focus", "vertex", "eccentricity", "xicpt", "yicpt", "asymptotes"],
}
ANALYSES.update({2: ANALYSES[1], 3: ANALYSES[1], 4: ANALYSES[1], 6: ANALYSES[5], 9: ANALYSES[8]})


class Overflow(Exception):
    pass


class V:
    """a + s sqrt(q) (q >= 0 rational) and whether a coefficient with
    decimal places went into it (then it is never shown as a fraction)."""

    def __init__(self, a, s=0, q=Fraction(0), tags=(False, False)):
        self.a, self.s, self.q = Fraction(a), s, Fraction(q)
        self.dec, self.frac = tags


def rat(x, tags):
    return V(x, 0, 0, tags)


def root_of(q):
    """The rational square root of q >= 0, or None."""
    n, d = q.numerator, q.denominator
    rn, rd = isqrt(n), isqrt(d)
    return Fraction(rn, rd) if rn * rn == n and rd * rd == d else None


def plus_root(a, s, q, tags):
    """a + s sqrt(q), rational where the root is."""
    assert q >= 0
    r = root_of(q)
    if r is not None:
        return V(a + s * r, 0, 0, tags)
    return V(a, s, q, tags)


def exact_round15(x):
    """The rational x rounded to 15 significant digits, halves away from
    zero: (sign, 15-digit integer, exponent of its leading digit)."""
    sign = -1 if x < 0 else 1
    x = abs(x)
    e = len(str(x.numerator)) - len(str(x.denominator))
    while Fraction(10) ** e > x:
        e -= 1
    while Fraction(10) ** (e + 1) <= x:
        e += 1
    m = x * Fraction(10) ** (14 - e)
    n = (m + Fraction(1, 2)).numerator // (m + Fraction(1, 2)).denominator
    if n == 10 ** 15:
        n, e = 10 ** 14, e + 1
    return sign, n, e


def decimal_round15(v):
    """An irrational a + s sqrt(q) rounded as exact_round15 rounds."""
    a = Decimal(v.a.numerator) / Decimal(v.a.denominator)
    q = Decimal(v.q.numerator) / Decimal(v.q.denominator)
    r = q.sqrt()
    if v.a != 0 and (v.a > 0) != (v.s > 0):
        num = v.a * v.a - v.q  # exact
        x = (Decimal(num.numerator) / Decimal(num.denominator)) / (a - v.s * r)
    else:
        x = a + v.s * r
    sign = -1 if x < 0 else 1
    x = abs(x)
    e = x.adjusted()
    m = x.scaleb(14 - e)
    frac = m - m.to_integral_value(rounding=ROUND_FLOOR)
    assert abs(frac - Decimal("0.5")) > Decimal("1E-140"), ("too close to a midpoint", v.a, v.s, v.q)
    n = int(m.to_integral_value(rounding=ROUND_HALF_UP))
    if n == 10 ** 15:
        n, e = 10 ** 14, e + 1
    return sign, n, e


def fraction_text(q):
    """n/d where q (not whole) fits the fraction form: whole part, numerator
    and denominator with their separators in 10 characters at most."""
    w, r = divmod(abs(q.numerator), q.denominator)
    size = (len(str(w)) + 1 if w else 0) + len(str(r)) + 1 + len(str(q.denominator))
    return "%d/%d" % (q.numerator, q.denominator) if size <= 10 else None


def fmt(v, _=None):
    """v as the calculator shows it (see the module's text)."""
    if v.s == 0 and not v.dec and v.frac and v.a.denominator != 1 and fraction_text(v.a):
        return fraction_text(v.a)
    if v.s == 0:
        if v.a == 0:
            return "0"
        sign, n, e = exact_round15(v.a)
    else:
        sign, n, e = decimal_round15(v)
    if e >= 100:
        raise Overflow()
    if e < -99:
        return "0"
    digits = str(n)
    return "%s%s.%sE%d" % ("-" if sign < 0 else "", digits[0], digits[1:], e)


def rounds_to(v, one):
    """Whether v rounds (15 digits) to the rational one, or below it (-1),
    above (1), to it (0)."""
    sign, n, e = exact_round15(v.a) if v.s == 0 else decimal_round15(v)
    got = sign * Fraction(n) * Fraction(10) ** (e - 14)
    return (got > one) - (got < one)


def letter(text):
    """A coefficient as typed: n/d a fraction, else a decimal; and whether
    it has decimal places."""
    q = Fraction(text)
    return q, ("/" not in text and q.denominator != 1)


def centred(c, q, dec):
    """c -+ sqrt(q), the smaller first; None for q < 0."""
    if q < 0:
        return None
    if q == 0:
        return [rat(c, dec)]
    return [plus_root(c, -1, q, dec), plus_root(c, 1, q, dec)]


def roots_of(a, b, c, dec):
    """(-b - sqrt(t)) / (2a) first, then (-b + sqrt(t)) / (2a)."""
    t = b * b - 4 * a * c
    if t < 0:
        return None
    if t == 0:
        return [rat(-b / (2 * a), dec)]
    sg = 1 if a > 0 else -1
    q = t / (4 * a * a)
    return [plus_root(-b / (2 * a), -sg, q, dec), plus_root(-b / (2 * a), sg, q, dec)]


def result(form, k, kinds, name):
    """The read-out as text. kinds: by letter, (has decimal places, is a
    fraction); a value is tagged by the letters it is made of (all of the
    form's where not named)."""
    anyf = None
    tags_of = lambda ls: (any(kinds[x][0] for x in ls), any(kinds[x][1] for x in ls))
    dec = tags_of(LETTERS[form])
    P = lambda pts: "P " + " ".join(fmt(x) + " " + fmt(y) for x, y in pts)
    R = lambda x, ls=LETTERS[form]: rat(x, tags_of(ls))
    icpt = lambda vals, on_x: "E 21" if vals is None else P([(v, R(0)) if on_x else (R(0), v) for v in vals])
    # Coefficients as typed are shown as they are held.
    held = lambda x: rat(k[x], tags_of(x))
    if form <= 4:
        A = k["A"]
        sideways = form in (1, 2)
        if form in (1, 3):
            along, across = (k["H"], k["K"]) if form == 1 else (k["K"], k["H"])
            across_v = held("K" if form == 1 else "H")
        else:
            along, across = k["C"] - k["B"] ** 2 / (4 * A), -k["B"] / (2 * A)
            across_v = R(across)
        at = lambda al, ac: (al, ac) if sideways else (ac, al)
        if name == "focus":
            return P([at(R(along + 1 / (4 * A)), across_v)])
        if name == "directrix":
            return "L " + fmt(R(along - 1 / (4 * A)), anyf)
        if name == "vertex":
            if form in (1, 3):
                return P([(held("H"), held("K"))])
            return P([at(R(along), across_v)])
        if name == "length":
            return "V " + fmt(R(abs(1 / A)), anyf)
        on_x = name == "xicpt"
        if sideways == on_x:
            if form in (1, 3):
                inner = k["K"] if form == 1 else k["H"]
                return icpt([R(A * inner ** 2 + along)], on_x)
            return icpt([held("C")], on_x)
        if form in (1, 3):
            inner, outer = (k["K"], k["H"]) if form == 1 else (k["H"], k["K"])
            return icpt(centred(inner, -outer / A, dec), on_x)
        return icpt(roots_of(A, k["B"], k["C"], dec), on_x)
    if form in (5, 6):
        if form == 5:
            h, kk = held("H"), held("K")
            hq, kq = k["H"], k["K"]
            r2 = k["R"] ** 2
        else:
            A, B, C, D = k["A"], k["B"], k["C"], k["D"]
            hq, kq = -B / (2 * A), -C / (2 * A)
            h, kk = R(hq), R(kq)
            r2 = hq ** 2 + kq ** 2 - D / A
        if name == "center":
            return P([(h, kk)])
        if name == "radius":
            return "V " + fmt(held("R") if form == 5 else plus_root(Fraction(0), 1, r2, dec), anyf)
        on_x = name == "xicpt"
        if form == 5:
            other, centre = (kq, hq) if on_x else (hq, kq)
            return icpt(centred(centre, r2 - other ** 2, dec), on_x)
        return icpt(roots_of(k["A"], k["B"] if on_x else k["C"], k["D"], dec), on_x)
    A, B, H, K = k["A"], k["B"], k["H"], k["K"]
    h, kk = held("H"), held("K")
    if form == 7:
        if name == "vertex":
            return P([(R(H + A, "HA"), kk), (h, R(K + B, "KB")), (R(H - A, "HA"), kk), (h, R(K - B, "KB"))])
        if name == "focus":
            c2 = abs(A * A - B * B)
            dec = tags_of("ABH" if A > B else "ABK")
            if A > B:
                return P([(plus_root(H, 1, c2, dec), kk), (plus_root(H, -1, c2, dec), kk)])
            return P([(h, plus_root(K, 1, c2, dec)), (h, plus_root(K, -1, c2, dec))])
        if name == "eccentricity":
            if A == B:
                return "V 0"
            big, small = (A, B) if A > B else (B, A)
            e = plus_root(Fraction(0), 1, 1 - (small / big) ** 2, tags_of("AB"))
            return "E 3" if rounds_to(e, 1) == 0 else "V " + fmt(e, anyf)
        on_x = name == "xicpt"
        along, across = (A, B) if on_x else (B, A)
        off, centre = (K, H) if on_x else (H, K)
        return icpt(centred(centre, along ** 2 * (1 - off ** 2 / across ** 2), dec), on_x)
    sideways = form == 8
    if name == "vertex":
        if sideways:
            return P([(R(H + A, "HA"), kk), (R(H - A, "HA"), kk)])
        return P([(h, R(K + A, "KA")), (h, R(K - A, "KA"))])
    if name == "focus":
        c2 = A * A + B * B
        dec = tags_of("ABH" if sideways else "ABK")
        if sideways:
            return P([(plus_root(H, 1, c2, dec), kk), (plus_root(H, -1, c2, dec), kk)])
        return P([(h, plus_root(K, 1, c2, dec)), (h, plus_root(K, -1, c2, dec))])
    if name == "eccentricity":
        e = plus_root(Fraction(0), 1, 1 + (B / A) ** 2, tags_of("AB"))
        return "E 3" if rounds_to(e, 1) <= 0 else "V " + fmt(e, anyf)
    if name == "asymptotes":
        return "S " + fmt(h, anyf) + " " + fmt(kk, anyf) + " " + fmt(R(B / A if sideways else A / B, "AB"), anyf)
    on_x = name == "xicpt"
    off, centre = (K, H) if on_x else (H, K)
    if sideways == on_x:
        return icpt(centred(centre, A ** 2 * (1 + off ** 2 / B ** 2), dec), on_x)
    return icpt(centred(centre, B ** 2 * (off ** 2 / A ** 2 - 1), dec), on_x)


def drawable(form, k):
    if form <= 4:
        return k["A"] != 0
    if form == 5:
        return k["R"] > 0
    if form == 6:
        return k["A"] > 0 and k["B"] ** 2 + k["C"] ** 2 > 4 * k["A"] * k["D"]
    return k["A"] > 0 and k["B"] > 0


OUT = []


def add(form, *coefs):
    letters = LETTERS[form]
    assert len(coefs) == len(letters)
    k, kinds = {}, {}
    for x, c in zip(letters, coefs):
        k[x], d = letter(c)
        kinds[x] = (d, "/" in c and k[x].denominator != 1)
    if not drawable(form, k):
        return False
    for name in ANALYSES[form]:
        try:
            text = result(form, k, kinds, name)
        except Overflow:
            text = "E 3"
        OUT.append("row %d %s %s ; %s" % (form, name, " ".join(coefs), text))
    return True


def typed(mantissa, exponent):
    """A decimal as typed, m.mmmE e, that the calculator holds as it is:
    its last four of 15 digits not 0001-0009 or 9991-9999."""
    digits = str(mantissa)
    tail = int((digits + "0" * 15)[:15]) % 10000
    if 1 <= tail <= 9 or 9991 <= tail <= 9999:
        return None
    text = digits[0] + ("." + digits[1:] if len(digits) > 1 else "")
    return text + ("E%d" % exponent if exponent else "")


# The sets the faults were seen with.
add(8, "5", "5", "0", "0")
add(8, "1", "5", "-4", "-3")
add(9, "5", "5", "0", "0")

# Hyperbolas and ellipses a student types.
for a in range(1, 13):
    for b in range(1, 13):
        add(8, str(a), str(b), str(a - 6), str(3 - b))
        if a != b:
            add(7, str(a), str(b), str(b - 5), str(a - 4))
for a, b, h, k in [("0.5", "2.5", "1.5", "-0.5"), ("1.2", "3.4", "-5.6", "7.8"), ("0.1", "0.3", "0", "0"),
                   ("2.25", "1.75", "-3.5", "1"), ("7", "0.25", "-2", "2"), ("1.5", "1.5", "3", "-3")]:
    for form in (7, 8, 9):
        add(form, a, b, h, k)

# Parabolas and circles a student types.
for a in ("1", "-1", "2", "0.5", "-3", "0.25"):
    for b in ("-7", "3", "0.5", "11"):
        for c in ("-5", "2", "-0.75"):
            for form in (1, 2, 3, 4):
                add(form, a, b, c)
for h, k, r in [("1", "2", "3"), ("-0.5", "1.5", "2.5"), ("3", "-4", "7"), ("0.1", "0.2", "0.7")]:
    add(5, h, k, r)
for a, b, c, d in [("1", "-4", "6", "-3"), ("2", "3", "-5", "-7"), ("0.5", "1", "2", "-3"), ("3", "7", "1", "-2")]:
    add(6, a, b, c, d)

# Forms 7-9 with A a fraction and the centre along it its 15-digit decimal
# of the opposite sign: the vertex there is the tiny difference, as the
# intercept through it is.
for n, d in [(4, 3), (1, 3), (2, 3), (5, 7), (7, 9), (11, 13), (1, 7), (5, 6), (13, 11), (9, 7)]:
    a = Fraction(n, d)
    sign, m, e = exact_round15(a)
    near = Decimal(m).scaleb(e - 14)
    centre = "-" + format(near.normalize(), "f")
    add(8, "%d/%d" % (n, d), "6/5", centre, "0")
    add(9, "%d/%d" % (n, d), "6/5", "0", centre)
    add(7, "%d/%d" % (n, d), "6/5", centre, "0")

# Flat ellipses: e a few units of the 15th digit below 1.
for a, b in [("56882.6011663599", "0.00537143354601029"), ("1E7", "1"), ("3E6", "2"), ("1E5", "0.1"),
             ("12345678", "9.87654321"), ("1", "1E-7"), ("5E20", "3E13")]:
    add(7, a, b, "0", "0")
    add(7, b, a, "1", "-1")

# Coefficients at every scale: random mantissas of up to 15 digits at
# exponents whose squares and products stay inside the extended range.
rng = random.Random(118)


def coefficient(lo, hi, positive=False):
    while True:
        digits = rng.choice([1, 2, 3, 6, 10, 15])
        m = rng.randrange(10 ** (digits - 1), 10 ** digits)
        t = typed(m, rng.randint(lo, hi))
        if t is not None:
            return t if positive or rng.random() < 0.5 else "-" + t


count = 0
while count < 900:
    form = rng.randint(1, 9)
    lo, hi = rng.choice([(-3, 3), (-20, 20), (-49, 49), (-99, 99)])
    coefs = [coefficient(lo, hi, positive=(form >= 7 and i < 2) or (form == 5 and i == 2) or (form == 6 and i == 0))
             for i in range(len(LETTERS[form]))]
    if add(form, *coefs):
        count += 1

print("# CONICS read-outs rounded once to 15 digits: tools/gen_conic_round_refs.py")
print("\n".join(OUT))
