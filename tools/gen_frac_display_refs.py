#!/usr/bin/env python3
"""Writes tests/data/frac_display_refs.txt: results of fraction arithmetic
near the limits of the fraction form and the texts the result line shows
for them, with the value by mpmath at 40 digits.

Each line is "set op a b improper mixed value": `set` is `case` for a
calculation a user met, `grid` for the guard grid around it; op one of
+ - * /; a and b the calculator's fraction texts ("1a1a10000" is 1 1/10000,
"-20002a10000" an improper input, "5" an integer); improper the result
line under the d/c fraction result, mixed under a b/c, both in the tests'
readable form ('/' the fraction separator, '~' the minus sign), or "-" when
the result or an operand does not fit the fraction form and the result
shows as a decimal; value
the result to 40 significant digits (what F<>D shows, rounded): exact for
fractions, from the 15-digit decimals of the operands otherwise.

Usage: /usr/bin/python3 tools/gen_frac_display_refs.py > tests/data/frac_display_refs.txt
"""
from decimal import Decimal, getcontext
from fractions import Fraction

import mpmath

from gen_frac import frac_text as text_in, nibbles

mpmath.mp.dps = 40
getcontext().prec = 60
OUT = []


def fits(f):
    """Whether f is held as a fraction (at most 10 nibbles, not an integer)."""
    n = nibbles(f)
    return n is not None and n <= 10


def shown(f):
    """(improper, mixed) texts of the result line, or ("-", "-")."""
    if not fits(f):
        return "-", "-"
    s = "~" if f < 0 else ""
    a = abs(f)
    w, r = divmod(a.numerator, a.denominator)
    improper = "%s%d/%d" % (s, a.numerator, a.denominator)
    mixed = "%s%d/%d/%d" % (s, w, r, a.denominator) if w else improper
    return improper, mixed


def r15(f):
    """f as the 15-digit decimal the calculator holds for it."""
    if f == 0:
        return f
    d = Decimal(f.numerator) / Decimal(f.denominator)
    return Fraction(Decimal(format(d, ".14e")))


def put(kind, op, a_exact, b_exact, a_text=None, b_text=None):
    a_text, b_text = a_text or text_in(a_exact), b_text or text_in(b_exact)
    # An operand that is no fraction of the form is held as its decimal and
    # makes the arithmetic decimal.
    exact = all(x.denominator == 1 or fits(x) for x in (a_exact, b_exact))
    a, b = (a_exact, b_exact) if exact else (r15(a_exact), r15(b_exact))
    r = {"+": lambda: a + b, "-": lambda: a - b, "*": lambda: a * b, "/": lambda: a / b}[op]()
    improper, mixed = shown(r) if exact else ("-", "-")
    value = mpmath.mpf(r.numerator) / r.denominator
    OUT.append("%s %s %s %s %s %s %s" % (kind, op, a_text, b_text, improper, mixed,
                                         mpmath.nstr(value, 40, strip_zeros=True)))


def cases():
    one = Fraction(1)
    put("case", "+", Fraction(1, 10000), one)
    put("case", "/", Fraction(20002, 10000), Fraction(2), "20002a10000")
    put("case", "+", Fraction(1, 10000), one, "1a10000", "1")
    put("case", "+", Fraction(1001, 100), Fraction(0), "10a1a100", "0")
    put("case", "+", Fraction(10001, 1000), Fraction(0), "10001a1000", "0")
    put("case", "/", Fraction(123456), Fraction(7))


def grid():
    # Whole part, numerator and denominator of every length up to and past
    # the ten nibbles: the smallest and largest numbers of each length.
    def ends(digits):
        lo, hi = 10 ** (digits - 1), 10 ** digits - 1
        return sorted({lo, lo + 1, hi})

    seen = set()
    for wd in range(0, 8):
        for dd in range(1, 9):
            if wd + dd > 9:
                continue
            for w in ([0] if wd == 0 else ends(wd)):
                for d in ends(dd):
                    if d < 2:
                        continue
                    for n in sorted({1, d - 1, d // 2 + 1}):
                        f = w + Fraction(n, d)
                        if f in seen or f.denominator == 1:
                            continue
                        seen.add(f)
                        neg = len(seen) % 3 == 0
                        g = -f if neg else f
                        whole = Fraction(int(g))
                        rest = g - whole
                        # typed as a sum, an improper quotient and a difference
                        put("grid", "+", rest, whole)
                        put("grid", "/", 2 * g, Fraction(2), "%s%da%d" % ("-" if neg else "", 2 * abs(g.numerator), g.denominator))
                        put("grid", "-", whole + (1 if not neg else -1), (1 if not neg else -1) - rest)
                        put("grid", "*", g, Fraction(1))


def main():
    cases()
    grid()
    print("\n".join(OUT))


if __name__ == "__main__":
    main()
