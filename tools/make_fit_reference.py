#!/usr/bin/env python3
"""Writes tests/data/vectors/batch_fit.jsonl: data sets for linefit-batch and the figures of
their least-squares lines, each the double nearest its exact value, computed here with
exact rational arithmetic that shares nothing with the program.

Every value is a text; its exact value is read by Python's decimal module and held as a
Fraction. The figures follow their definitions on centred sums (the program works on raw
sums instead):

    mean_x = Sum(x) / n, mean_y = Sum(y) / n
    Sxx = Sum((x - mean_x)^2), Sxy = Sum((x - mean_x)(y - mean_y)), Syy likewise
    slope = Sxy / Sxx, intercept = mean_y - slope * mean_x
    RSS = Syy - slope * Sxy
    resid_sd = sqrt(RSS / (n - 2)), se_slope = sqrt(RSS / (n - 2) / Sxx)
    se_intercept = sqrt(RSS / (n - 2) * (1 / n + mean_x^2 / Sxx))
    r = Sxy / sqrt(Sxx * Syy), r2 = r^2

A figure that does not exist is null: everything with no points; all but the means with one
point or with all x equal; resid_sd and the standard errors with two points; r and r2 when
all y are equal. A figure whose exact value lies past the largest double is "overflow".

Rounding: a Fraction goes to the nearest double (ties to even) by Python's integer true
division, which is correctly rounded over the whole range, subnormals included. A square
root is taken with math.isqrt to at least 60 bits; when it is not exact, one more bit set to
1 stands for the rest (rounding to odd), so that the same correctly rounded division gives
the nearest double of the true root.

The data sets, by kind (a fixed seed makes the same file every time):
  small          1 to 40 points of 0 to 8 decimals, signs and sizes mixed, some written
                 with exponents
  offset_1e9     x and y near 1e9 in steps of 0.1 (plus noise of 0.001 on y)
  unix_seconds   x in Unix seconds, every minute of a week (10080 points), y a slow trend
                 with three decimals
  tiny_residuals values near 1e3 on a line, residuals of about 1e-9
  near_collinear points a relative 1e-14 off a line
  decades        values spanning 1e-300 to 1e300
  long_texts     values written with 25 to 60 significant digits
  norris         NIST's Norris data (examples/norris.dat)
  edges          no points, one point, two points, all x equal, all y equal, points on a
                 line, a slope past the largest double, figures in the subnormal range

Usage: tools/make_fit_reference.py [output]   (default tests/data/vectors/batch_fit.jsonl)
"""

import decimal
import json
import math
import random
import struct
import sys
from fractions import Fraction
from pathlib import Path

decimal.getcontext().prec = 5000
ROOT = Path(__file__).resolve().parent.parent


def exact(text):
    return Fraction(decimal.Decimal(text))


def double_hex(value):
    return "%016X" % struct.unpack(">Q", struct.pack(">d", value))[0]


def nearest(q):
    """The nearest double to the Fraction q, as hex, or "overflow"."""
    try:
        return double_hex(q.numerator / q.denominator)
    except OverflowError:
        return "overflow"


def nearest_root(q):
    """The nearest double to the square root of the Fraction q >= 0, as hex, or "overflow"."""
    if q == 0:
        return double_hex(0.0)
    a, b = q.numerator, q.denominator
    shift = (122 - (a.bit_length() - b.bit_length())) // 2 + 1
    n, d = (a << (2 * shift), b) if shift >= 0 else (a, b << (-2 * shift))
    whole = n // d
    root = math.isqrt(whole)
    if root * root != whole or n % d != 0:
        root, shift = 2 * root + 1, shift + 1
    return nearest(Fraction(root, 1 << shift) if shift >= 0 else Fraction(root << -shift))


def figures(xs, ys):
    x = [exact(t) for t in xs]
    y = [exact(t) for t in ys]
    n = len(x)
    names = ["mean_x", "mean_y", "intercept", "slope", "se_intercept", "se_slope",
             "resid_sd", "r", "r2"]
    out = {name: None for name in names}
    if n == 0:
        return "no_points", out
    mean_x = sum(x, Fraction(0)) / n
    mean_y = sum(y, Fraction(0)) / n
    out["mean_x"], out["mean_y"] = nearest(mean_x), nearest(mean_y)
    if n == 1:
        return "one_point", out
    sxx = sum(((v - mean_x) ** 2 for v in x), Fraction(0))
    if sxx == 0:
        return "all_x_equal", out
    sxy = sum(((u - mean_x) * (v - mean_y) for u, v in zip(x, y)), Fraction(0))
    syy = sum(((v - mean_y) ** 2 for v in y), Fraction(0))
    slope = sxy / sxx
    out["slope"] = nearest(slope)
    out["intercept"] = nearest(mean_y - slope * mean_x)
    if syy != 0:
        r2 = sxy * sxy / (sxx * syy)
        out["r2"] = nearest(r2)
        root = nearest_root(r2)
        out["r"] = root if sxy >= 0 else "%016X" % (int(root, 16) | (1 << 63))
    if n > 2:
        rss = syy - slope * sxy
        variance = rss / (n - 2)
        out["resid_sd"] = nearest_root(variance)
        out["se_slope"] = nearest_root(variance / sxx)
        out["se_intercept"] = nearest_root(variance * (Fraction(1, n) + mean_x ** 2 / sxx))
    return "fitted", out


def plain(q):
    """The Fraction q as a decimal text without an exponent (exact when q has a terminating
    decimal expansion, else to the working precision)."""
    return format(decimal.Decimal(q.numerator) / decimal.Decimal(q.denominator), "f")


def written(significand, exponent, rng):
    """A text for significand * 10^exponent, in one of the forms people write."""
    sign = "-" if significand < 0 else ""
    digits = str(abs(significand))
    form = rng.random()
    if form < 0.15 and abs(exponent) < 400:
        return "%s%se%d" % (sign, digits, exponent)
    if form < 0.25 and digits != "0":
        point = len(digits) - 1
        return "%s%s.%sE%+d" % (sign, digits[0], digits[1:] or "0", exponent + point)
    if exponent >= 0:
        return sign + digits + "0" * exponent
    places = -exponent
    digits = digits.rjust(places + 1, "0")
    return "%s%s.%s" % (sign, digits[:-places], digits[-places:])


def random_value(rng):
    decimals = rng.randrange(0, 9)
    size = rng.choice([10, 1000, 10 ** 6, 10 ** 9, 10 ** 12])
    return written(rng.randrange(-size, size), -decimals, rng)


def small_cases(rng):
    for i in range(120):
        n = rng.randrange(1, 41)
        xs = [random_value(rng) for _ in range(n)]
        ys = [random_value(rng) for _ in range(n)]
        yield "small_%03d" % i, "small", xs, ys


def offset_cases(rng):
    for i in range(6):
        n = rng.choice([10, 100, 1000])
        slope = rng.choice(["1", "2.5", "-0.3", "0.001"])
        xs = ["%d.%d" % (10 ** 9 + k // 10, k % 10) for k in range(n)]
        ys = []
        for x in xs:
            y = Fraction(10 ** 9) + exact(slope) * (exact(x) - 10 ** 9) + Fraction(
                rng.randrange(-1000, 1001), 10 ** 6)
            ys.append(plain(y))
        yield "offset_1e9_%d" % i, "offset_1e9", xs, ys


def unix_seconds_case(rng):
    start = 1700000000
    xs = [str(start + 60 * k) for k in range(7 * 24 * 60)]
    ys = ["%.3f" % (20 + 0.0004 * k + rng.randrange(-500, 501) / 1000) for k in range(len(xs))]
    yield "unix_seconds_week", "unix_seconds", xs, ys


def tiny_residual_cases(rng):
    for i in range(6):
        n = rng.choice([5, 50, 500])
        xs = ["%.1f" % (1000 + 0.5 * k) for k in range(n)]
        ys = []
        for x in xs:
            y = 1000 + 2 * exact(x) + Fraction(rng.randrange(-1000, 1001), 10 ** 12)
            ys.append(plain(y))
        yield "tiny_residuals_%d" % i, "tiny_residuals", xs, ys


def near_collinear_cases(rng):
    for i in range(6):
        n = rng.choice([3, 10, 100])
        xs = [str(rng.randrange(-10 ** 6, 10 ** 6)) for _ in range(n)]
        ys = []
        for x in xs:
            y = Fraction(3, 7) * exact(x) + 11
            y *= 1 + Fraction(rng.randrange(-100, 101), 10 ** 16)
            ys.append(plain(y)[:40])  # cut: a long decimal near the exact value
        yield "near_collinear_%d" % i, "near_collinear", xs, ys


def decades_cases(rng):
    for i in range(8):
        n = rng.randrange(3, 30)
        xs = [written(rng.randrange(1, 10 ** 6), rng.randrange(-300, 295), rng) for _ in range(n)]
        ys = [written(rng.randrange(-10 ** 6, 10 ** 6), rng.randrange(-300, 295), rng)
              for _ in range(n)]
        yield "decades_%d" % i, "decades", xs, ys


def long_text_cases(rng):
    for i in range(8):
        n = rng.randrange(3, 20)
        def long_value():
            digits = rng.randrange(25, 61)
            return written(rng.randrange(-10 ** digits, 10 ** digits), -rng.randrange(0, 40), rng)
        yield "long_texts_%d" % i, "long_texts", [long_value() for _ in range(n)], [
            long_value() for _ in range(n)]


def norris_case():
    xs, ys = [], []
    for line in (ROOT / "examples" / "norris.dat").read_text().split("\n"):
        fields = line.split()
        if len(fields) == 2:
            xs.append(fields[0])
            ys.append(fields[1])
    yield "norris", "norris", xs, ys


def edge_cases():
    yield "no_points", "edges", [], []
    yield "one_point", "edges", ["1.5"], ["2"]
    yield "two_points", "edges", ["1", "3"], ["2", "7"]
    yield "two_points_falling", "edges", ["1", "3"], ["7", "2"]
    yield "all_x_equal", "edges", ["2.5", "2.5", "2.50"], ["1", "2", "3"]
    yield "all_y_equal", "edges", ["1", "2", "3"], ["4", "4.0", "4"]
    yield "on_a_line", "edges", ["0", "1", "2", "3"], ["1", "3", "5", "7"]
    yield "slope_past_the_largest", "edges", ["1e-300", "2e-300", "3e-300"], [
        "1e300", "2e300", "3.5e300"]
    yield "subnormal_slope", "edges", ["1e300", "2e300", "3e300"], ["1e-300", "2e-300", "4e-300"]
    yield "zero_values", "edges", ["0", "0", "1"], ["0", "-0", "0.0"]


def main():
    output = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "tests/data/vectors/batch_fit.jsonl"
    rng = random.Random(16)
    sources = [small_cases(rng), offset_cases(rng), unix_seconds_case(rng),
               tiny_residual_cases(rng), near_collinear_cases(rng), decades_cases(rng),
               long_text_cases(rng), norris_case(), edge_cases()]
    count = 0
    with open(output, "w") as out:
        for source in sources:
            for name, kind, xs, ys in source:
                outcome, expected = figures(xs, ys)
                out.write(json.dumps({"name": name, "kind": kind, "outcome": outcome,
                                      "expected": expected, "x": xs, "y": ys}) + "\n")
                count += 1
    print("%d data sets written to %s" % (count, output))


if __name__ == "__main__":
    main()
