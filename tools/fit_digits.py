#!/usr/bin/env python3
"""Counts the correct significant digits of linefit-batch's figures on four data sets that
break double-precision fits, against their exact values computed here with Python's
fractions (tools/make_fit_reference.py, which shares no code with the program).

The data sets (a fixed seed makes the same files every time):
  offset_1e9       1000 points, x = 1000000000.0, 1000000000.1, ... in steps of 0.1, and
                   y = 1e9 + 0.3 (x - 1e9) plus noise of up to 0.001: x and y near 1e9
  tiny_residuals   500 points, x = 1000.0, 1000.5, ..., y = 1000 + 2x plus residuals of up
                   to 1e-9: values near 1e3 (the standard errors are the figures that suffer)
  unix_seconds     x in Unix seconds, every minute of a week from 1700000000 (10080 points),
                   y a slow trend with three decimals
  norris           NIST's Norris data, examples/norris.dat

A figure's digits are -log10(|got - exact| / |exact|), and 15 when it is the double nearest
the exact value (the best a double can hold).

Usage: tools/fit_digits.py [linefit-batch]   (default build/linefit-batch)
"""

import json
import math
import random
import struct
import subprocess
import sys
import tempfile
from fractions import Fraction
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_fit_reference as reference  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent


def offset_1e9(rng):
    xs = ["%d.%d" % (10 ** 9 + k // 10, k % 10) for k in range(1000)]
    ys = []
    for x in xs:
        y = 10 ** 9 + Fraction(3, 10) * (reference.exact(x) - 10 ** 9)
        ys.append(reference.plain(y + Fraction(rng.randrange(-1000, 1001), 10 ** 6)))
    return xs, ys


def tiny_residuals(rng):
    xs = ["%.1f" % (1000 + 0.5 * k) for k in range(500)]
    ys = []
    for x in xs:
        y = 1000 + 2 * reference.exact(x) + Fraction(rng.randrange(-1000, 1001), 10 ** 12)
        ys.append(reference.plain(y))
    return xs, ys


def unix_seconds(rng):
    _, _, xs, ys = next(reference.unix_seconds_case(rng))
    return xs, ys


def norris(_rng):
    _, _, xs, ys = next(reference.norris_case())
    return xs, ys


DATA_SETS = [
    ("offset_1e9", offset_1e9, ["intercept", "slope"]),
    ("tiny_residuals", tiny_residuals, ["se_intercept", "se_slope"]),
    ("unix_seconds", unix_seconds, ["intercept", "slope"]),
    ("norris", norris, ["intercept", "slope"]),
]


def from_hex(text):
    return struct.unpack(">d", struct.pack(">Q", int(text, 16)))[0]


def exact_values(xs, ys):
    """The exact figures as Fractions (square roots to 40 digits), beside their nearest
    doubles as hex."""
    x = [reference.exact(t) for t in xs]
    y = [reference.exact(t) for t in ys]
    n = len(x)
    mean_x, mean_y = sum(x, Fraction(0)) / n, sum(y, Fraction(0)) / n
    sxx = sum(((v - mean_x) ** 2 for v in x), Fraction(0))
    sxy = sum(((u - mean_x) * (v - mean_y) for u, v in zip(x, y)), Fraction(0))
    syy = sum(((v - mean_y) ** 2 for v in y), Fraction(0))
    slope = sxy / sxx
    variance = (syy - slope * sxy) / (n - 2)

    def root(q):
        scale = 10 ** 40
        return Fraction(math.isqrt(q.numerator * scale * scale // q.denominator), scale)

    return {
        "intercept": mean_y - slope * mean_x,
        "slope": slope,
        "se_slope": root(variance / sxx),
        "se_intercept": root(variance * (Fraction(1, n) + mean_x ** 2 / sxx)),
    }


def digits(got, exact, nearest_hex):
    if got == from_hex(nearest_hex):
        return 15.0
    error = abs(Fraction(got) - exact) / abs(exact)
    return -math.log10(error)


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else str(ROOT / "build" / "linefit-batch")
    rng = random.Random(16)
    print("| data | figures | n | linefit-batch digits |")
    print("|---|---|---|---|")
    with tempfile.TemporaryDirectory() as folder:
        for name, build, names in DATA_SETS:
            xs, ys = build(rng)
            path = Path(folder) / (name + ".dat")
            path.write_text("".join("%s %s\n" % point for point in zip(xs, ys)))
            run = subprocess.run([program, "--format", "json", str(path)], check=True,
                                 capture_output=True, text=True)
            record = json.loads(run.stdout)
            _, nearest = reference.figures(xs, ys)
            exact = exact_values(xs, ys)
            counted = ["%.1f" % digits(record[figure], exact[figure], nearest[figure])
                       for figure in names]
            print("| %s | %s | %d | %s |" % (name, ", ".join(names), record["n"],
                                             ", ".join(counted)))


if __name__ == "__main__":
    main()
