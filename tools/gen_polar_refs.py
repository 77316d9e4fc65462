#!/usr/bin/env python3
"""References for r∠theta typed in each angle unit: r cos(theta) and
r sin(theta) at 50 digits, rounded half away from zero to 15 significant
digits and written as the shell writes Ans (sign, 15 digits, 3-digit
exponent). A fraction (n⌟d, typed with the ab/c key) is taken exactly.
Printed as C++ table rows for tests/system/apps_runmat_test.cpp."""
import mpmath as m

m.mp.dps = 50

UNITS = [("F1", m.pi / 180), ("F2", m.mpf(1)), ("F3", m.pi / 200)]  # Deg, Rad, Gra
VALUES = [("2", "45"), ("3", "50"), ("7", "150"), ("1.5", "-33"), ("10", "1234"), ("0.004", "399")]
# Fractions for r, theta or both.
FRACTIONS = [("28/17", "2"), ("9.291", "-32/17"), ("5/3", "7/9"), ("1/7", "10")]


def exact(text):
    if "/" in text:
        n, d = text.split("/")
        return m.mpf(n) / m.mpf(d)
    return m.mpf(text)


def held(x):
    if x == 0:
        return "+0.00000000000000E+000"
    sign = "+" if x > 0 else "-"
    a = abs(x)
    e = int(m.floor(m.log10(a)))
    d = int(m.floor(a / m.mpf(10) ** e * m.mpf(10) ** 14 + m.mpf("0.5")))
    if d >= 10 ** 15:
        d //= 10
        e += 1
    ds = str(d)
    return f"{sign}{ds[0]}.{ds[1:]}E{'+' if e >= 0 else '-'}{abs(e):03d}"


def keys(text):
    out = []
    for ch in text:
        out.append("(-)" if ch == "-" else "ab/c" if ch == "/" else ch)
    return " ".join(out)


for unit, factor in UNITS:
    for r, t in VALUES + FRACTIONS:
        th = exact(t) * factor
        x, y = exact(r) * m.cos(th), exact(r) * m.sin(th)
        print(f'      {{"{unit}", "{keys(r)}", "{keys(t)}", "{held(x)}", "{held(y)}"}},')
