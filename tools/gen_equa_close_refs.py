#!/usr/bin/env python3
"""Writes tests/data/equa_close_refs.txt: quadratics and cubics whose roots
are close together, repeated, or well apart, with their roots computed by
mpmath at 40 digits from exactly the decimal coefficients a user types.

Each line is "set d c0 c1 ... cd ; re im k ; re im k ...": `set` is `case`
for an equation a user met, `grid` for the guard grid around them; c0 is
the leading coefficient; the distinct roots follow in the calculator's
order (real part descending, then imaginary part descending) with their
multiplicities k. A coefficient is written with at most 15 significant
digits (what the calculator holds), and a line is written only where the
calculator solves the equation as typed: no coefficient or quotient by the
leading one rounded by the cleaning of its last digits, none taken for a
short fraction it only comes near. The roots are those of the written
coefficients.

The set `scale` is the grid across scales: every shape (two close roots,
two close roots beside a third, a double root beside a close root, three
roots in a cluster, double and triple roots) with the close roots 1E-3 to
1E-12 apart, at scales 10^k for k from -12 to 12 and with both signs. Its
coefficients are the exact ones rounded to 15 digits as a user types them,
and its roots are those of the equation the calculator solves (solved():
the coefficients as typed, except a quotient by the leading coefficient
whose last four digits the calculator cleans as noise, taken cleaned):
repeated roots exactly from the greatest common divisor of the polynomial
and its derivative, the others by mpmath at 60 digits. A few rows lie
further out, at 1E-45 to 1E45.

The set `far` is the grid of roots beside a far root (see far_grid).

The set `edge` has coefficients at the ends of the range (1E99, 1E-99)
beside ordinary ones: roots up to 10^198 apart, found by mpmath at 1,200
digits (a real root below 1E-99 in size lies between two numbers the
calculator holds, 0 and +-1E-99: the test takes either). Its rows with a
root beyond the largest number held (9.99999999999999E99) are the set
`beyond`: only there may the calculator refuse.

The set `random` gives each root of random equations at every scale
rounded once; the set `underflow` has a root 0 beside a root below the
range, which reads 0.

Usage: /usr/bin/python3 tools/gen_equa_close_refs.py > tests/data/equa_close_refs.txt
"""
import random
from decimal import ROUND_HALF_UP, Context, Decimal, getcontext
from fractions import Fraction

import mpmath

from gen_equa_refs import expand

mpmath.mp.dps = 40
getcontext().prec = 80
rng = random.Random(70)
OUT = []


def r15(d):
    """d rounded to 15 significant digits, as the text a user types."""
    d = Decimal(d)
    if d == 0:
        return Decimal(0)
    return Decimal(format(d, ".14e")).normalize()


def cleaned(d):
    """Whether the calculator keeps d as typed: a number's last four of 15
    digits reading 0001 to 0009 or 9991 to 9999 are representation noise it
    rounds away (on input and again on the monic coefficients)."""
    d = Decimal(d)
    if d == 0:
        return True
    digits = format(abs(d), ".14e").split("e")[0].replace(".", "")
    tail = int(digits[11:15])
    return not (1 <= tail <= 9 or 9991 <= tail <= 9999)


def near_fraction(d):
    """Whether the calculator would take the monic coefficient d for a short
    fraction it only comes near (it then solves that equation, not the typed
    one): the search of its decimal-to-fraction conversion, a mediant search
    for a fraction within 10^-13 of d's first digit whose numerator and
    denominator fit the fraction form. A fraction d is exactly is no change."""
    d = abs(Decimal(d))
    if d == 0 or d == d.to_integral_value():
        return False
    exp = d.adjusted()
    k = 14 - exp
    if k > 42:
        return False
    mant = int(d.scaleb(k).to_integral_value())  # the 15 digits as an integer
    scale = 10 ** k
    whole, frac = divmod(mant, scale)
    if frac == 0 or frac < scale // 10 ** 14:  # F's first digit below 10^-14
        return False
    if whole == 0:
        budget = 7
    else:
        e_w = len(str(whole)) - 1
        if e_w + 4 > 9:
            return False
        budget = 5 - e_w
    F = frac
    if 2 * F < scale:
        nl, dl, nu, du = 0, 1, 1, scale // F
    else:
        q = scale // (scale - F)
        nl, dl, nu, du = q - 1, q, 1, 1
    too_big = 10 ** 9

    def exponent(v):
        return len(str(v)) - 1

    for guard in range(400):
        e1, e2 = F * dl - nl * scale, nu * scale - F * du
        upper = e1 > e2
        cn, cd, err = (nu, du, e2) if upper else (nl, dl, e1)
        if exponent(cn) + exponent(cd) > budget:
            return False
        if err <= cd * 10:
            return Fraction(cn, cd) != Fraction(F, scale)
        if upper:
            m = e1 // e2 if e2 > 0 else too_big
            if m >= too_big:
                return False
            nl, dl = nl + m * nu, dl + m * du
            nu, du = nl + nu, dl + du
        else:
            m = e2 // e1 if e1 > 0 else too_big
            if m >= too_big:
                return False
            nu, du = nu + m * nl, du + m * dl
            nl, dl = nl + nu, dl + du
        if max(nl, dl, nu, du) >= too_big or guard == 399:
            return False
    return False


def text(d):
    d = Decimal(d).normalize()
    if d == d.to_integral_value() and abs(d) < Decimal("1e16"):
        return str(int(d))
    t = format(d, "f") if abs(d) >= Decimal("1e-5") else format(d, "e")
    return t


def num(x):
    return mpmath.nstr(x, 30, strip_zeros=True)


def group(vals):
    """Distinct roots with multiplicities: roots that agree to 30 digits are one."""
    groups = []
    for re, im in vals:
        for g in groups:
            if abs(g[0] - re) + abs(g[1] - im) <= mpmath.mpf("1e-30") * max(1, abs(re) + abs(im)):
                g[2] += 1
                break
        else:
            groups.append([re, im, 1])
    return groups


def roots_of(coef):
    cs = [mpmath.mpf(str(c)) for c in coef]
    rs = mpmath.polyroots(cs, maxsteps=2000, extraprec=800)
    vals = []
    for r in rs:
        r = mpmath.mpc(r)
        re, im = r.real, r.imag
        if abs(im) < mpmath.mpf("1e-35") * max(1, abs(re)):
            im = mpmath.mpf(0)
        vals.append((re, im))
    return group(vals)


def put(kind, coef, exact=None):
    """One line; exact: the known roots [(re, im, k)] of coefficients that
    needed no rounding (repeated roots, which an iteration finds slowly)."""
    coef = [r15(c) for c in coef]
    if coef[0] == 0:
        return
    # The equation the calculator solves is the one typed: no coefficient,
    # nor its quotient by the leading one, may be rounded on the way.
    if not all(cleaned(c) and cleaned(r15(c / coef[0])) and not near_fraction(r15(c / coef[0])) for c in coef):
        return
    groups = [list(g) for g in exact] if exact is not None else roots_of(coef)
    groups.sort(key=lambda g: (-g[0], -g[1]))
    line = "%s %d %s" % (kind, len(coef) - 1, " ".join(text(c) for c in coef))
    for re, im, k in groups:
        line += " ; %s %s %d" % (num(re), num(im), k)
    OUT.append(line)


def exact_roots(coef, roots):
    """The known roots when the coefficients were written without rounding."""
    if any(r15(c) != c for c in coef):
        return None
    out = {}
    for r in roots:
        key = Decimal(r)
        out[key] = out.get(key, 0) + 1
    return [(mpmath.mpf(str(r)), mpmath.mpf(0), k) for r, k in out.items()]


def from_roots(kind, lead, roots):
    roots = [r if isinstance(r, tuple) else Decimal(r) for r in roots]
    coef = expand(Decimal(lead), roots)
    put(kind, coef, exact_roots(coef, roots) if len(set(roots)) < len(roots) else None)


def cases():
    """The equations reported: close roots merged, a root of 1.0001 shown as ERROR."""
    put("case", [1, "-3.03", "3.0602", "-1.0302"])
    put("case", expand(Decimal(1), [Decimal(1), Decimal("1.001"), Decimal("1.002")]))
    put("case", [1, -2, "0.99999999999999"])
    put("case", [1, -2, "0.9999999999999"])
    from_roots("case", 1, [Decimal("1.0001")] * 2)
    from_roots("case", 1, [Decimal("1.0001")] * 3)


def grid():
    centres = ["1", "-1", "2", "0.5", "3", "-2.5", "10", "0.1", "7.5", "-0.3", "1.0001", "12.5"]
    # Quadratics with roots r(1 +- 10^-k): close, then closer.
    for r in centres:
        r = Decimal(r)
        for k in range(1, 8):
            h = r * Decimal(10) ** -k
            put("grid", [1, -2 * r, r * r - h * h])
            # The same with a complex pair r +- i h.
            put("grid", [1, -2 * r, r * r + h * h])
    # x^2 - 2x + c with c = 1 -+ 10^-k: the reported family.
    for k in range(1, 15):
        for c in (1 - Decimal(10) ** -k, 1 + Decimal(10) ** -k):
            put("grid", [1, -2, c])
        put("grid", [2, -4, 2 - 2 * Decimal(10) ** -k])
    # Cubics with three close roots r, r + h, r + 2h and with a close pair.
    for r in ["1", "-1", "2", "0.5", "3", "10", "-0.2"]:
        r = Decimal(r)
        for h in ["0.1", "0.01", "0.001", "0.0001", "0.00001"]:
            h = Decimal(h)
            from_roots("grid", 1, [r, r + h, r + 2 * h])
            from_roots("grid", 1, [r, r + h, -r - 3])
            from_roots("grid", 1, [r, r, r + h])
            from_roots("grid", 2, [r, r + h, r - 2 * h])
    # Repeated roots: double, triple, double with a third, with decimals.
    for r in ["1.0001", "0.5", "2.5", "1.1", "-0.3", "1.01", "12.5", "-4", "0.25", "3", "1.000001", "-7.75"]:
        r = Decimal(r)
        from_roots("grid", 1, [r, r])
        from_roots("grid", 1, [r, r, r])
        from_roots("grid", 1, [r, r, Decimal(2) - r])
        from_roots("grid", -2, [r, r])
        from_roots("grid", 4, [r, r, r])
    # Well apart: integer and short decimal roots, real and complex.
    for _ in range(120):
        d = rng.choice([2, 3])
        places = rng.choice([0, 0, 1, 2])
        rs = [Decimal(rng.randint(-200, 200)) / 10 ** places for _ in range(d)]
        if len(set(rs)) < d:
            continue
        lead = rng.choice([1, 1, 2, -1, Decimal("0.5"), 4])
        if d == 3 and rng.random() < 0.3:
            rs = [rs[0], (rs[1], abs(rs[2]) or Decimal(1))]
        elif d == 2 and rng.random() < 0.3:
            rs = [(rs[0], abs(rs[1]) or Decimal(1))]
        from_roots("grid", lead, rs)
    # Coefficients as a student types them: small integers, one or two places.
    for _ in range(160):
        d = rng.choice([2, 3])
        places = rng.choice([0, 0, 1, 2])
        coef = [Decimal(rng.randint(-20, 20)) / 10 ** places for _ in range(d + 1)]
        if coef[0] == 0:
            coef[0] = Decimal(1)
        put("grid", coef)


def clean(d):
    """The calculator's clean-up of a monic coefficient: of its 15 digits the
    last four reading 0001 to 0009 are cleared, 9991 to 9999 carried into
    the 11th digit."""
    d = r15(Decimal(d))
    if d == 0:
        return d
    sign, digits, exp = d.as_tuple()
    pad = 15 - len(digits)
    m = int("".join(map(str, digits))) * 10 ** pad
    tail = m % 10000
    if 1 <= tail <= 9:
        m -= tail
    elif 9991 <= tail <= 9999:
        m += 10000 - tail
    out = Decimal(m).scaleb(exp - pad)
    return -out if sign else out


def solved(coef):
    """The monic coefficients of the equation the calculator solves, exactly:
    each quotient by the leading coefficient as typed, except one whose 15
    digits (in the range) the clean-up changes, which is taken cleaned. A
    quotient beyond the range is never held, so it is never cleaned."""
    lead = Fraction(Decimal(coef[0]))
    out = [Fraction(1)]
    for c in coef[1:]:
        q = Fraction(Decimal(c)) / lead
        d = r15(Decimal(q.numerator) / Decimal(q.denominator)) if q != 0 else Decimal(0)
        if d != 0 and Decimal("1e-99") <= abs(d) < Decimal("1e100") and clean(d) != d:
            out.append(Fraction(clean(d)))
        else:
            out.append(q)
    return out


def typed(d):
    """A coefficient as typed: plain digits near 1, an exponent far from it."""
    d = Decimal(d).normalize()
    if d == 0:
        return "0"
    if Decimal("1e-5") <= abs(d) < Decimal("1e15"):
        return text(d)
    sign, digits, exp = d.as_tuple()
    mant = "".join(map(str, digits))
    e = exp + len(digits) - 1
    body = mant[0] + ("." + mant[1:] if len(mant) > 1 else "")
    return "%s%sE%d" % ("-" if sign else "", body, e)


def poly_div(num, den):
    """Quotient and remainder of polynomials of Fractions, highest power first."""
    num = list(num)
    q = []
    while len(num) >= len(den):
        f = num[0] / den[0]
        q.append(f)
        for i in range(len(den)):
            num[i] -= f * den[i]
        num.pop(0)
    while num and num[0] == 0:
        num.pop(0)
    return q, num


def poly_gcd(a, b):
    while b:
        _, r = poly_div(a, b)
        a, b = b, r
    return [c / a[0] for c in a]


def exact_groups(monic):
    """Distinct roots (re, im, k) of the monic polynomial of Fractions: the
    repeated ones exactly (they are rational), the simple ones by mpmath."""
    deriv = [c * (len(monic) - 1 - i) for i, c in enumerate(monic[:-1])]
    g = poly_gcd(monic, deriv)
    groups = []
    rest = monic
    if len(g) > 1:
        # g = (x - r)^(k-1): r repeated k times.
        r = -g[1] / (len(g) - 1)
        k = len(g)
        groups.append([mpmath.mpf(r.numerator) / r.denominator, mpmath.mpf(0), k])
        for _ in range(k):
            rest, rem = poly_div(rest, [Fraction(1), -r])
            assert not rem
    if len(rest) == 2:
        r = -rest[1] / rest[0]
        groups.append([mpmath.mpf(r.numerator) / r.denominator, mpmath.mpf(0), 1])
    elif len(rest) > 2:
        with mpmath.workdps(60):
            cs = [mpmath.mpf(c.numerator) / c.denominator for c in rest]
            for z in mpmath.polyroots(cs, maxsteps=4000, extraprec=600):
                z = mpmath.mpc(z)
                im = z.imag if abs(z.imag) > mpmath.mpf("1e-55") * abs(z) else mpmath.mpf(0)
                groups.append([+z.real, +im, 1])
    return groups


def put_typed(kind, coef):
    """One line from coefficients as typed (15 digits at most), with the
    roots of the equation solved."""
    coef = [Decimal(c) for c in coef]
    monic = solved(coef)
    groups = exact_groups(monic)
    groups.sort(key=lambda g: (-g[0], -g[1]))
    line = "%s %d %s" % (kind, len(coef) - 1, " ".join(typed(c) for c in coef))
    for re, im, k in groups:
        line += " ; %s %s %d" % (num(re), num(im), k)
    OUT.append(line)


def put_scaled(kind, lead, roots):
    """The exact coefficients of lead x the product of (x - r), rounded to
    15 digits as a user types them."""
    put_typed(kind, [r15(c) for c in expand(Decimal(lead), roots)])


def scale_grid():
    """Every shape at scales 10^-12 .. 10^12 and both signs, the centre
    taken in turn from a list so that the digits vary without multiplying
    the rows."""
    centres = ["1", "1.5", "2", "0.5", "3", "1.2345", "7.25", "9.9", "4.4", "6.02"]
    turn = 0
    for k in range(-12, 13):
        for sign in (1, -1):
            for e in range(3, 13):
                h = Decimal(10) ** -e
                for shape in range(4):
                    c = Decimal(centres[turn % len(centres)]) * sign * Decimal(10) ** k
                    turn += 1
                    lead = 1 if turn % 3 else -1
                    near = c * (1 + h)
                    if shape == 0:
                        put_scaled("scale", lead, [c, near])
                    elif shape == 1:
                        put_scaled("scale", lead, [c, near, c * Decimal("-2.5")])
                    elif shape == 2:
                        put_scaled("scale", lead, [c, c, near])
                    else:
                        put_scaled("scale", lead, [c, near, c * (1 + 2 * h)])
            for shape in range(3):
                c = Decimal(centres[turn % len(centres)]) * sign * Decimal(10) ** k
                turn += 1
                lead = 1 if turn % 3 else -1
                if shape == 0:
                    put_scaled("scale", lead, [c, c])
                elif shape == 1:
                    put_scaled("scale", lead, [c, c, c * Decimal("-0.75")])
                else:
                    put_scaled("scale", lead, [c, c, c])


def far_scales():
    """A few rows far out: quadratics at 1E-45 and 1E45, cubics at 1E-30 and
    1E30 (their coefficients reach 1E90)."""
    for k, shapes in ((-45, 1), (45, 1), (-30, 4), (30, 4)):
        for sign in (1, -1):
            c = Decimal("1.25") * sign * Decimal(10) ** k
            for e in (3, 7, 12):
                near = c * (1 + Decimal(10) ** -e)
                put_scaled("scale", 1, [c, near])
                if shapes > 1:
                    put_scaled("scale", 1, [c, c, near])
                    put_scaled("scale", -1, [c, near, c * (1 + 2 * Decimal(10) ** -e)])
            put_scaled("scale", 1, [c, c])
            if shapes > 1:
                put_scaled("scale", 1, [c, c, c])


def issue_cases():
    """The equations reported, at other scales and shapes: a double root
    beside a close one, close roots scaled down, three roots 1E-5 apart, and
    coefficients whose clean-up leaves a complex pair (b becomes -1)."""
    put_scaled("case", 1, [Decimal(1), Decimal(1), Decimal("1.0000001")])
    put_typed("case", [1, "-0.2", "0.0099999999999999"])
    put_scaled("case", 1, [Decimal("0.001"), Decimal("0.0010000001")])
    put_scaled("case", 1, [Decimal(1), Decimal("1.00001"), Decimal("1.00002")])
    put_typed("case", [1, "-1.00000000000005", "0.250000000000025"])


def fits(coef):
    """Whether every coefficient, as typed and divided by the leading one,
    lies in the calculator's range, and no quotient by a leading coefficient
    that is not a power of ten is a short fraction (the calculator keeps
    that fraction exactly where these rows take its 15-digit decimal)."""
    lead = Fraction(coef[0])
    for c in coef:
        for d in (Decimal(c), Decimal(c) / Decimal(coef[0])):
            if d != 0 and not Decimal("1e-99") <= abs(d) < Decimal("1e100"):
                return False
        q = Fraction(c) / lead
        den = q.denominator
        for p in (2, 5):
            while den % p == 0:
                den //= p
        if den != 1 and len(str(abs(q.numerator))) + len(str(q.denominator)) <= 20:
            return False
    return True


def put_far(kind, lead, roots):
    coef = [r15(c) for c in expand(Decimal(lead), roots)]
    if fits(coef):
        put_typed(kind, coef)


def far_cases():
    """The equations reported: a close pair 1E-7 apart beside a root 10^6
    times larger, and one 1E-6 apart beside a root 10^6 times larger at
    1E12; and a pair beside a far root that the typed digits make complex."""
    put_typed("case", [1, "7000.0210000007", "98.0001519000098", "0.343000377300034"])
    put_typed("case", [1, "1.000002000001E18", "2.000002000001E30", "1.000001E42"])
    # The pair turned complex by the rounding of the typed coefficients: its
    # real part 2.50000001249997 (to 15 digits) shows 2.500000012.
    put_typed("case", [1, "2499994.99999998", "-12499993.8124999", "15625000.15625"])


def far_grid():
    """The set `far`: a close pair 1E-3 to 1E-12 apart (relative) beside a
    root 10^2 to 10^12 times larger or smaller, a double root beside such a
    root, and quadratics whose two roots are that far apart; the pair and
    the far root of either sign, leading coefficients 1, -1, 3, -7, 10 and
    -0.001, the geometric mean of the roots' sizes 10^k for k from -40 to
    40 (a row whose coefficients leave the calculator's range is left out:
    the cubics reach about 10^-32 to 10^32). Each ratio of sizes meets every
    pair of gap and far factor across the scales. The roots are short
    decimals (the equations users build), and on every third scale ten
    digits drawn at random. The roots are those of the cleaned
    coefficients, at 60 digits, with their multiplicities."""
    draw = random.Random(84)
    centres = ["1", "7", "2.5", "1.25", "3", "9.9", "4.4", "6.02", "1.5", "5.5"]
    factors = ["1", "-1", "1.000001", "-2", "2.5", "-3.7"]
    leads = ["1", "-1", "3", "-7", "10", "-0.001"]

    def placed(c, big, up, part):
        # c at the scale that puts the roots' geometric mean at 10^k.
        return c * Decimal(10) ** (k - part if up else k + part)

    slot = 0
    for k in range(-40, 41):
        for sign in (1, -1):
            for big in range(2, 13):
                for up in (True, False):
                    at = slot + big + (0 if up else 5)
                    c = placed(Decimal(centres[at % len(centres)]) * sign, big, up, big // 3)
                    gap = Decimal(10) ** -(3 + slot % 10)
                    factor = Decimal(factors[(slot // 10) % len(factors)])
                    far = c * Decimal(10) ** (big if up else -big) * factor
                    lead = leads[at % len(leads)]
                    put_far("far", lead, [c, c * (1 + gap), far])
                    if k % 3 == 0 and sign > 0:
                        c = placed(Decimal(draw.randint(1000000000, 9999999999)).scaleb(-9) * draw.choice((1, -1)),
                                   big, up, big // 3)
                        gap = Decimal(draw.randint(100, 999)).scaleb(-2 - (3 + (slot + big) % 10))
                        far = c * Decimal(10) ** (big if up else -big) * factor
                        put_far("far", lead, [c, c * (1 + gap), far])
                # A double root beside the far root, and a quadratic's two
                # roots that far apart.
                if big % 3 == slot % 3:
                    for up in (True, False):
                        c = placed(Decimal(centres[(slot + big) % len(centres)]) * sign, big, up, big // 3)
                        far = c * Decimal(10) ** (big if up else -big) * Decimal(factors[(slot + big) % len(factors)])
                        put_far("far", leads[(slot + big) % len(leads)], [c, c, far])
                        c = placed(Decimal(centres[(slot + big + 3) % len(centres)]) * sign, big, up, big // 2)
                        far = c * Decimal(10) ** (big if up else -big) * Decimal(factors[(slot + big + 1) % len(factors)])
                        put_far("far", leads[(slot + big + 1) % len(leads)], [c, far])
            slot += 1


def fits_range(c, lead):
    """Whether c divided by the leading coefficient lies in the range."""
    q = Decimal(c) / Decimal(lead)
    return Decimal("1e-99") <= abs(q) < Decimal("1e100")


def put_edge(coef):
    """One line of the set `edge`: coefficients as typed, the roots of the
    equation solved at 1,200 digits."""
    coef = [Decimal(c) for c in coef]
    monic = solved(coef)
    groups = []
    with mpmath.workdps(1200):
        cs = [mpmath.mpf(c.numerator) / c.denominator for c in monic]
        for z in mpmath.polyroots(cs, maxsteps=20000, extraprec=4000):
            z = mpmath.mpc(z)
            im = z.imag if abs(z.imag) > mpmath.mpf("1e-1000") * abs(z) else mpmath.mpf(0)
            re = z.real
            groups.append([+re, +im, 1])
    if sum(1 for g in groups if abs(g[0]) + abs(g[1]) < mpmath.mpf("1e-99")) > 1:
        return  # two roots below the range: both would read 0
    if any(g[1] != 0 and max(abs(g[0]), abs(g[1])) < mpmath.mpf("1e-99") for g in groups):
        return  # a complex pair whose parts both lie below the range
    groups.sort(key=lambda g: (-g[0], -g[1]))
    largest = mpmath.mpf("9.99999999999999e99")
    kind = "beyond" if any(mpmath.hypot(g[0], g[1]) > largest for g in groups) else "edge"
    line = "%s %d %s" % (kind, len(coef) - 1, " ".join(typed(c) for c in coef))
    for re, im, k in groups:
        line += " ; %s %s %d" % (num(re), num(im), k)
    OUT.append(line)


def edge_cases():
    """Two coefficients at 1E99 of either sign beside an ordinary last one
    (roots near 1E99, 1 and 1E-99 or below), the same with the middle ones
    at 10^k, and quadratics with a root at each end."""
    for b, c in (("-1E99", "-1E99"), ("1E99", "1E99"), ("-1E99", "1E99"), ("1E99", "-1E99")):
        for d in ("0.5", "0.1", "0.001", "0.333333333333333", "1E-99", "-0.5", "7"):
            put_edge(["1", b, c, d])
    for k in (5, 50, 90, 98):
        for d in ("0.5", "1E-99"):
            put_edge(["1", "-1E%d" % k, "-1E%d" % k, d])
    put_edge(["2", "-1E99", "-1E99", "0.5"])
    put_edge(["-3", "1E99", "-2E99", "1"])
    put_edge(["1", "-1E99", "1", "-1E99"])
    put_edge(["1", "1E99", "-1E99", "0"])
    for q in (("1", "-1E99", "0.5"), ("1", "1E99", "-1E-99"), ("1E-99", "1", "1E-99"), ("1", "-1E99", "-1E99")):
        put_edge(list(q))
    # A complex pair far from the real root: its parts 1E49 or 1E-50 and
    # below, the real root near 1, 1E99 or below the range.
    for q in (("1", "-2.5E-7", "5E98", "2.5E-7"), ("1", "1E99", "-2.5E-7", "0.5"), ("1E99", "5E98", "1", "5E98"),
              ("1", "-1E98", "-0.333333333333333", "-5E98"), ("1", "-1E99", "1E-99", "-1"),
              ("1", "1E99", "0", "1E-99"), ("1", "1", "9.9999999999999E99", "1"), ("1", "-1", "1E99", "-1E99"),
              ("1", "1E99", "1E99", "1E99"), ("1", "-1E99", "1", "1E-99")):
        put_edge(list(q))
    # Roots near the largest number held (9.99999999999999E99): just inside
    # it, and beyond it (the set `beyond`), where the leading coefficient
    # is small or the monic one cleans to 1E100.
    big = "9.9999999999999E99"
    for q in (("1", "-" + big, "1"), ("1", "-" + big, "-" + big), ("1", big, "-" + big),
              ("1", "-" + big, "-" + big, "-" + big), ("1", "-" + big, "1", "-" + big), ("-1", big, big, "0.5"),
              ("0.5", "-9E99", "-1"), ("0.5", "-9E99", "1", "-9E99"), ("-0.5", "9E99", "9E99", "0.5"),
              ("0.5", "-4.99999999999999E99", "1"), ("1", "-9.99999999999999E99", "-9.99999999999999E99")):
        put_edge(list(q))
    # Cubics drawn from coefficients at the ends of the range and ordinary
    # ones, of either sign.
    pool = ["1E99", "5E98", "1E98", "1E50", "1E-99", "3E-50", "1", "0.5", "7", "0.333333333333333", "2.5E-7"]
    edge = random.Random(99)
    for _ in range(400):
        coef = [edge.choice(["1", "-1", "2", "1E-99", "1E99"])]
        coef += [("-" if edge.random() < 0.5 else "") + edge.choice(pool) for _ in range(3)]
        if all(fits_range(c, coef[0]) for c in coef):
            put_edge(coef)
    # A small leading coefficient beside large ones (or a large one beside
    # small ones): the monic coefficients leave the range while the roots
    # need not, in every sign pattern.
    for lead, rest in (("1E-99", ("1", "1", "1E99")), ("1E-99", ("1", "1E99")), ("1E-99", ("1E99", "1")),
                       ("1E-99", ("0.5", "1E99")), ("1E-99", ("1", "1E-99", "1E99")), ("1E-99", ("1", "0", "1E99")),
                       ("1E-99", ("3", "1E99", "7")), ("1E-99", ("1", "2", "3")), ("1E-50", ("1E50", "1E50", "1E99")),
                       ("1E-99", ("1E99", "1E99", "1E99")), ("2.5E-99", ("7", "1E50", "1E-99")),
                       ("1E-99", ("1E-99", "1", "1E99")), ("1E-99", ("1", "1E99", "1E99")),
                       ("1E99", ("1", "1", "1E-99")), ("1E99", ("1", "1E-99")), ("1E99", ("1E-99", "1E-99", "1E-99")),
                       ("1E99", ("1E99", "1", "1E-99")), ("1E99", ("1E-99", "1E99")), ("1E60", ("1E-99", "0", "1"))):
        for signs in range(1 << len(rest)):
            if any(signs >> k & 1 and rest[k] == "0" for k in range(len(rest))):
                continue
            coef = [lead] + [("-" if signs >> k & 1 else "") + rest[k] for k in range(len(rest))]
            if not all(fits_range(c, lead) for c in coef if c != "0"):
                put_edge(coef)


# ---- random sets at every scale: each root rounded once ----
#
# Quadratics and cubics with coefficients of every size (exponents -99 to
# 99 drawn apart, so that terms of every relative size meet) and ordinary
# ones. The equation is the one the calculator solves (solved(): the
# coefficients as typed, a quotient whose 15 digits the clean-up changes
# taken cleaned). For each root the line gives each part rounded once to 15
# digits; the calculator shows those (their last four digits cleaned
# allowed) or refuses the equation. A part below 1E-99 in size is 0 or
# +-1E-99. The roots come from the closed forms at 1,300 digits, polished by
# Newton's steps there.

TINY = Fraction(1, 10 ** 99)


def discriminant(c):
    if len(c) == 3:
        return c[1] * c[1] - 4 * c[0] * c[2]
    a, b, cc, d = c
    return b * b * cc * cc - 4 * a * cc ** 3 - 4 * b ** 3 * d - 27 * a * a * d * d + 18 * a * b * cc * d


def closed_roots(coef):
    """The roots of the exact coefficients at 1,300 digits (their sizes may
    lie 10^400 apart)."""
    with mpmath.workdps(1300):
        cs = [mpmath.mpf(c.numerator) / c.denominator for c in coef]
        if len(cs) == 3:
            a, b, c = cs
            s = mpmath.sqrt(mpmath.mpc(b * b - 4 * a * c))
            return [(-b + s) / (2 * a), (-b - s) / (2 * a)]
        a, b, c, d = cs
        p = (3 * a * c - b * b) / (3 * a * a)
        q = (2 * b ** 3 - 9 * a * b * c + 27 * a * a * d) / (27 * a ** 3)
        s = mpmath.sqrt(mpmath.mpc(q * q / 4 + p ** 3 / 27))
        u = -q / 2 + s if abs(-q / 2 + s) >= abs(-q / 2 - s) else -q / 2 - s
        k3 = mpmath.root(u, 3)
        w = mpmath.mpc(-0.5, mpmath.sqrt(3) / 2)
        out = []
        for k in range(3):
            t = k3 * w ** k
            z = (t - p / (3 * t) if t != 0 else mpmath.mpc(0)) - b / (3 * a)
            for _ in range(3):
                fz = ((a * z + b) * z + c) * z + d
                dz = (3 * a * z + 2 * b) * z + c
                if dz == 0 or fz == 0:
                    break
                z = z - fz / dz
            out.append(z)
        return out


def dtext(f):
    """A Fraction that is a 15-digit decimal, as text."""
    if f == 0:
        return "0"
    d = Decimal(f.numerator) / Decimal(f.denominator)
    return format(d.normalize(), "E").replace("E+", "E")


def nearest(x):
    """The real x (an mpf) rounded to 15 digits; 0 or +-1E-99 below the
    range, whichever is nearer."""
    if abs(x) < mpmath.mpf("1e-99"):
        return Fraction(0) if abs(x) < mpmath.mpf("5e-100") else (TINY if x > 0 else -TINY)
    d = Decimal(mpmath.nstr(x, 600, min_fixed=1, max_fixed=0).replace("e", "E"))
    return Fraction(Context(prec=15, rounding=ROUND_HALF_UP, Emax=10 ** 6, Emin=-10 ** 6).plus(d))


def put_random(coef_text):
    """One line of the set `random` (or `randbeyond`, a root beyond the
    largest number held: refused)."""
    typed_coef = [Decimal(c) for c in coef_text]
    quotients = [r15(c / typed_coef[0]) for c in typed_coef[1:]]
    if any(near_fraction(q) for q in quotients):
        return  # taken for a short fraction: another equation
    coef = solved(typed_coef)
    disc = discriminant(coef)
    if disc == 0:
        return
    nreal = (1 if disc < 0 else 3) if len(coef) == 4 else (0 if disc < 0 else 2)
    zs = sorted(closed_roots(coef), key=lambda z: abs(z.imag))
    head = " %d %s" % (len(coef) - 1, " ".join(coef_text))
    if any(abs(z) > mpmath.mpf("9.99999999999999e99") for z in zs):
        OUT.append("randbeyond" + head)
        return
    if sum(1 for z in zs if abs(z) < mpmath.mpf("1e-99")) > 1:
        return  # two roots below the range: both would read 0
    shown = []
    for i, z in enumerate(zs):
        if i >= nreal:
            shown.append((nearest(z.real), nearest(z.imag)))
            continue
        shown.append((nearest(z.real), Fraction(0)))
    if len(set(shown)) < len(shown):
        return  # distinct roots that the 15 digits do not tell apart
    shown.sort(key=lambda s: (-s[0], -s[1]))
    OUT.append("random" + head + "".join(" ; %s %s 1" % (dtext(a), dtext(b)) for a, b in shown))


def random_sets():
    rng = random.Random(118)
    for n in range(4200):
        degree = 2 if n % 3 == 0 else 3
        # Two in three at every scale, the rest ordinary.
        wide = n % 3 != 2
        coef = []
        for k in range(degree + 1):
            if k > 0 and rng.random() < 0.08:
                coef.append("0")
                continue
            digits = rng.randint(1, 6)
            mant = str(rng.randint(10 ** (digits - 1), 10 ** digits - 1))
            e = rng.randint(-99, 99) if wide else rng.randint(-6, 6)
            body = mant[0] + ("." + mant[1:].rstrip("0") if mant[1:].rstrip("0") else "")
            coef.append("%s%sE%d" % ("-" if rng.random() < 0.5 else "", body, e))
        put_random(coef)
    # The equations a user met: a negligible term beside a large one.
    for coef in (["1E98", "1E-98", "-1", "-1E-4"], ["1E99", "1E-99", "1", "1E-50"],
                 ["-5.79888E87", "-5.79263E-83", "-1", "6.29612E-18"],
                 ["1.71068E98", "7.5727E-95", "-6.86643E3", "9.89609E-82"], ["1E98", "0", "-1", "-1E-4"],
                 # A quotient rounded to 15 digits moves the root by more
                 # than a unit: the roots are those of the typed equation.
                 ["4.4933767", "-5.5", "-9.1"], ["-9E-3", "0", "-943.850220983113"],
                 ["4.4574E93", "2.93787937152337E-69", "6.1955571E-5", "-6.13231458213620E-10"]):
        put_random(coef)


def put_underflow(coef_text):
    """One line of the set `underflow`: a constant 0 beside a root below the
    range, which reads 0 (so 0 shows with the multiplicity of both), and the
    other roots rounded once to 15 digits (a set with a root beyond the
    largest number held is left out: the set `randbeyond` has those)."""
    coef = solved([Decimal(c) for c in coef_text])
    head = " %d %s" % (len(coef) - 1, " ".join(coef_text))
    if len(coef) == 3:
        zs = [mpmath.mpf(0), -mpmath.mpf(coef[1].numerator) / coef[1].denominator]
    else:
        with mpmath.workdps(1300):
            b, c = (mpmath.mpf(x.numerator) / x.denominator for x in coef[1:3])
            s = mpmath.sqrt(b * b - 4 * c)
            big = (-b - s) / 2 if b > 0 else (-b + s) / 2
            zs = [mpmath.mpf(0), big, c / big]
    if any(abs(z) > mpmath.mpf("9.99999999999999e99") for z in zs):
        return
    if sum(1 for z in zs if 0 < abs(z) < mpmath.mpf("1e-99")) != 1:
        return
    groups = {}
    for z in zs:
        key = Fraction(0) if abs(z) < mpmath.mpf("1e-99") else nearest(z)
        groups[key] = groups.get(key, 0) + 1
    rows = sorted(groups.items(), key=lambda g: -g[0])
    OUT.append("underflow" + head + "".join(" ; %s 0 %d" % (dtext(v), k) for v, k in rows))


def underflow_sets():
    """600 sets with a constant 0 and another root below 1E-99: quadratics
    a x^2 + b x with |b / a| below 1E-99, cubics a x^3 + b x^2 + c x with
    roots about -b / a (up to 9E99) and -c / b (below 1E-99); short
    mantissas of either sign, exponents as far as the range allows."""
    for coef in (["6E6", "-6E28", "4E-93", "0"], ["1E50", "-1E-60", "0"], ["2", "1E-99", "0"],
                 ["9.1E75", "-2.3E-44", "0"]):
        put_underflow(coef)
    rng = random.Random(128)

    def draw(e):
        digits = rng.randint(1, 6)
        mant = str(rng.randint(10 ** (digits - 1), 10 ** digits - 1))
        body = mant[0] + ("." + mant[1:].rstrip("0") if mant[1:].rstrip("0") else "")
        return "%s%sE%d" % ("-" if rng.random() < 0.5 else "", body, e)

    made = 0
    while made < 600:
        if made % 2 == 0:
            ea = rng.randint(2, 99)
            eb = rng.randint(-99, ea - 101)
            coef = [draw(ea), draw(eb), "0"]
        else:
            big = rng.choice([rng.randint(-20, 20), rng.randint(20, 99), 99])
            ea = rng.randint(max(-99, -99 - big), min(99, 99 - big))
            eb = ea + big
            ec = rng.randint(max(-99, eb - 200 + rng.randint(0, 50)), eb - 101) if eb - 101 >= -99 else None
            if ec is None:
                continue
            coef = [draw(ea), draw(eb), draw(ec), "0"]
        before = len(OUT)
        put_underflow(coef)
        made += len(OUT) - before


def main():
    cases()
    grid()
    issue_cases()
    far_cases()
    scale_grid()
    far_scales()
    far_grid()
    edge_cases()
    random_sets()
    underflow_sets()
    print("\n".join(OUT))


if __name__ == "__main__":
    main()
