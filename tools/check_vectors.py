#!/usr/bin/env python3
"""Checks the reference vectors in tests/data/vectors against linefit's rules, independently.

Where the vectors come from: they were computed by a separate exact model of linefit's
arithmetic (exact rational arithmetic with an explicit rounding at every step, its
extended-precision steps checked against the 80-bit format of x87 hardware) and copied into
the repository as JSON lines, one case a line:

  convert.jsonl  a number text -> the Real's bits and its printed text, or the report number
  print.jsonl    a Real's bits -> its 16-digit expansion, E, list-directed text and field
  repeat.jsonl   the text before a "*" -> the repeat count, or the report number
  fit.jsonl      points (bits and texts) -> the count, intercept and slope, or the math fault

A case marked "ambiguous" depends on a choice the rules leave open, and its "note" says which
way was taken; every other case is binding. This script derives every case again from the
rules alone, with Python's exact fractions and its own rounding, sharing nothing with the
program's code, and reports each binding case it does not reproduce (and how many of the
ambiguous ones it does). It changes nothing.

Usage: tools/check_vectors.py [folder of the vectors]   (default: tests/data/vectors)
Exit status 0 when every binding case is reproduced.
"""
import functools
import json
import os
import re
import sys
from fractions import Fraction

# ---- Binary formats and rounding --------------------------------------------------------


class Format:
    """A binary format: significand bits (leading bit included) and the exponents of its
    smallest and largest normal binades."""

    def __init__(self, precision, min_exponent, max_exponent):
        self.precision = precision
        self.min_exponent = min_exponent
        self.max_exponent = max_exponent


EXTENDED = Format(64, -16382, 16383)
DOUBLE = Format(53, -1022, 1023)
REAL = Format(24, -126, 127)


class Num:
    """A value with the sign of its zeros: Fraction value, or an infinity (inf = +1 or -1)."""

    def __init__(self, value=Fraction(0), negative=None, inf=0):
        self.value = Fraction(value)
        self.inf = inf
        self.negative = (self.value < 0 or inf < 0) if negative is None else negative

    def is_zero(self):
        return self.inf == 0 and self.value == 0


def pow2(e):
    """2^e as a Fraction, for any integer e."""
    return Fraction(1 << e) if e >= 0 else Fraction(1, 1 << -e)


def floor_log2(a):
    """The e with 2^e <= a < 2^(e+1), for a positive Fraction."""
    n, d = a.numerator, a.denominator
    e = n.bit_length() - d.bit_length()
    # 2^e <= n/d  <=>  n << -e >= d  (or n >= d << e)
    if (n << -e if e < 0 else n) < (d if e < 0 else d << e):
        e -= 1
    return e


def round_half_even(numerator, denominator):
    """The integer nearest to numerator / denominator (both positive), ties to even."""
    whole, rest = divmod(numerator, denominator)
    twice = 2 * rest
    if twice > denominator or (twice == denominator and whole % 2 == 1):
        whole += 1
    return whole


def round_to(num, fmt):
    """num rounded to the nearest value of fmt, ties to even, with gradual underflow.
    Returns (Num, overflowed); past the largest finite value the result is an infinity."""
    if num.inf or num.value == 0:
        return num, False
    a = abs(num.value)
    quantum = max(floor_log2(a), fmt.min_exponent) - (fmt.precision - 1)
    n, d = a.numerator, a.denominator
    if quantum >= 0:
        steps = round_half_even(n, d << quantum)
    else:
        steps = round_half_even(n << -quantum, d)
    if steps.bit_length() + quantum > fmt.max_exponent + 1:
        return Num(0, num.negative, -1 if num.negative else 1), True
    rounded = steps * pow2(quantum)
    return Num(-rounded if num.negative else rounded, num.negative), False


def real_bits(num):
    """The 32-bit pattern of a Num that is exactly a Real."""
    sign = 0x80000000 if num.negative else 0
    if num.inf:
        return sign | 0x7F800000
    a = abs(num.value)
    if a == 0:
        return sign
    e = floor_log2(a)
    if e < REAL.min_exponent:
        return sign | int(a / pow2(-149))
    return sign | ((e + 127) << 23) | int(a / pow2(e - 23) - 2 ** 23)


def real_from_bits(bits):
    """The Num of a finite 32-bit pattern, or None for an infinity or a NaN."""
    negative = bits >> 31 == 1
    field = (bits >> 23) & 0xFF
    fraction = bits & 0x7FFFFF
    if field == 0xFF:
        return None
    if field == 0:
        value = Fraction(fraction) * pow2(-149)
    else:
        value = Fraction(fraction + 2 ** 23) * pow2(field - 150)
    return Num(-value if negative else value, negative)


# ---- Extended arithmetic with the faults that end a run ---------------------------------

INVALID, DIVIDE_BY_ZERO, OVERFLOW = 1, 3, 4


class MathFault(Exception):
    def __init__(self, number):
        super().__init__(number)
        self.number = number


def extended(num):
    return round_to(num, EXTENDED)[0]


def add(a, b):
    total = a.value + b.value
    negative = (a.negative and b.negative) if total == 0 else total < 0
    return extended(Num(total, negative))


def negate(a):
    return Num(-a.value, not a.negative, -a.inf)


def multiply(a, b):
    return extended(Num(a.value * b.value, a.negative != b.negative))


def divide(a, b):
    if b.is_zero():
        raise MathFault(INVALID if a.is_zero() else DIVIDE_BY_ZERO)
    return extended(Num(a.value / b.value, a.negative != b.negative))


def store(a):
    """A store into a Real; an overflow there is a fault."""
    stored, overflowed = round_to(a, REAL)
    if overflowed:
        raise MathFault(OVERFLOW)
    return stored


# ---- Number conversion ------------------------------------------------------------------

NUMBER_LIMIT = 100
SIGNIFICANT_DIGITS = 18
MIN_K, MAX_K = -346, 314
# The largest Real plus one unit in the last place of a double.
RANGE_BOUND = (2 - pow2(-23)) * pow2(127) + pow2(127 - 52)


@functools.lru_cache(maxsize=None)
def stored_power(exponent):
    """The Extended nearest to 10^exponent."""
    return extended(Num(Fraction(10) ** exponent))


def read_number(text):
    """(negative, digit string, power of ten of its last digit) or the report number."""
    if len(text) > NUMBER_LIMIT:
        return 6103
    i, n = 0, len(text)
    negative = False
    if i < n and text[i] in "+-":
        negative = text[i] == "-"
        i += 1
    whole = re.match(r"[0-9]*", text[i:]).group()
    i += len(whole)
    fraction = ""
    if i < n and text[i] == ".":
        i += 1
        fraction = re.match(r"[0-9]*", text[i:]).group()
        i += len(fraction)
        if i < n and text[i] == "." and not (whole or fraction):
            return 6102  # a second point before any digit
    exponent = 0
    if i < n and text[i] in "EeDd+-":
        if text[i] in "EeDd":
            i += 1
        sign = 1
        if i < n and text[i] in "+-":
            sign = -1 if text[i] == "-" else 1
            i += 1
        digits = re.match(r"[0-9]*", text[i:]).group()
        if not digits:
            return 6103
        i += len(digits)
        exponent = sign * int(digits)
    if i != n:
        return 6103
    return negative, whole + fraction, exponent - len(fraction)


def convert(text):
    """("ok", the Real's bits) or ("fail", the report number), by the rules of conversion."""
    read = read_number(text)
    if isinstance(read, int):
        return "fail", read
    negative, digits, power = read
    significant = digits.lstrip("0")
    if not significant:
        return "ok", 0  # no significant digit: +0 whatever the sign
    kept = significant[:SIGNIFICANT_DIGITS]
    # Later digits count as zeros: M is the first 18, padded; k the power of its last digit.
    m = int(kept.ljust(SIGNIFICANT_DIGITS, "0"))
    k = power + len(significant) - SIGNIFICANT_DIGITS
    k = max(MIN_K, min(MAX_K, k))
    value = Num(m)
    magnitude, place = abs(k), 0
    while magnitude:
        digit = magnitude % 8
        if digit:
            factor = digit * 8 ** place
            value = multiply(value, stored_power(-factor if k < 0 else factor))
        magnitude //= 8
        place += 1
    value = Num(-value.value if negative else value.value, negative)
    as_double, _ = round_to(value, DOUBLE)
    if as_double.inf or abs(as_double.value) > RANGE_BOUND:
        return "fail", 6104
    return "ok", real_bits(round_to(as_double, REAL)[0])


# ---- Printed forms ----------------------------------------------------------------------


def expansion(bits):
    """(E, digits) of the 16-digit expansion of a finite nonzero Real, or a special word, or
    MathFault for a signalling NaN."""
    field = (bits >> 23) & 0xFF
    fraction = bits & 0x7FFFFF
    if field == 0xFF:
        if fraction == 0:
            return 0, "1#INF"
        if bits & 0x400000 == 0:
            raise MathFault(INVALID)
        return 0, "1#IND" if bits == 0xFFC00000 else "1#QNAN"
    a = abs(real_from_bits(bits).value)
    if a == 0:
        return 0, "0"
    e = 0
    while Fraction(10) ** e <= a:
        e += 1
    while Fraction(10) ** (e - 1) > a:
        e -= 1
    scaled = a * Fraction(10) ** (16 - e)
    q = round_half_even(scaled.numerator, scaled.denominator)
    if q == 10 ** 16:
        q, e = 10 ** 15, e + 1
    return e, str(q).rstrip("0")


def list_text(bits):
    e, digits = expansion(bits)
    if digits.startswith("1#"):
        return digits.ljust(13, ".")
    negative = bits >> 31 == 1 and digits != "0"
    fixed = 1 <= e <= 7
    if len(digits) > 7:
        kept = int(digits[:7]) + (1 if digits[7] >= "5" else 0)
        if kept == 10 ** 7:
            kept, e = 10 ** 6, e + 1
        digits = str(kept).rstrip("0") or "0"
    padded = digits.ljust(24, "0")
    sign = "-" if negative else ""
    if fixed:
        return sign + padded[:e] + "." + padded[e:e + 6]
    power = 0 if digits == "0" else e - 1
    return sign + padded[0] + "." + padded[1:7] + "E" + ("-" if power < 0 else "+") + \
        str(abs(power)).zfill(2)


# ---- Repeat counts ----------------------------------------------------------------------


def repeat_count(text):
    """("ok", the count) or ("fail", the report number)."""
    i, negative = 0, False
    if text[:1] in ("+", "-") and text:
        negative = text[0] == "-"
        i = 1
    value, base, based, limit = 0, 10, False, 2 ** 31 - 1
    for c in text[i:]:
        if c == "#":
            if based:
                return "fail", 6302
            if value == 1 or value > 36:
                return "fail", 6303
            base, based, value, limit = (value or 16), True, 0, 2 ** 32 - 1
            continue
        digit = int(c, 36) if c.isascii() and c.isalnum() else 36
        if digit >= base:
            return "fail", 6101
        value = value * base + digit
        if value > limit:
            return "fail", 6100
    count = (-value if negative else value) & 0xFFFF
    return ("ok", count) if count else ("fail", 6502)


# ---- The line fit -----------------------------------------------------------------------


def fit(xs, ys):
    """(intercept, slope) as Nums, or MathFault."""
    zero = Num(0)
    sum_x, sum_y, sum_xx, sum_xy = zero, zero, zero, zero
    for x, y in zip(xs, ys):
        sum_x = store(add(x, sum_x))
        sum_y = store(add(y, sum_y))
        sum_xx = store(add(multiply(x, x), sum_xx))
        sum_xy = store(add(multiply(x, y), sum_xy))
    n = Num(len(xs))
    mean_x = store(divide(sum_x, n))
    mean_y = store(divide(sum_y, n))
    numerator = add(sum_xy, negate(multiply(sum_x, mean_y)))
    denominator = add(sum_xx, negate(multiply(sum_x, mean_x)))
    slope = store(divide(numerator, denominator))
    intercept = store(add(mean_y, negate(multiply(slope, mean_x))))
    return intercept, slope


MATH_TEXTS = {INVALID: "M6101", DIVIDE_BY_ZERO: "M6103", OVERFLOW: "M6104"}


# ---- The checks -------------------------------------------------------------------------


def check_convert(case):
    result, got = convert(case["text"])
    if result == "fail":
        return case["result"] == "fail" and got == case["code"], f"code {got}"
    text = list_text(got)
    ok = case["result"] == "ok" and f"{got:08X}" == case["bits"] and text == case["printed"]
    return ok, f"bits {got:08X}, printed {text}"


def check_print(case):
    bits = int(case["bits"], 16)
    try:
        e, digits = expansion(bits)
        text = list_text(bits)
    except MathFault as fault:
        return case["result"] == "fault" and fault.number == case["fault"] and \
            case["exit_status"] == 128 + fault.number, f"fault {fault.number}"
    ok = case["result"] == "ok" and text == case["text"] and \
        text.rjust(15) == case["field"] and e == case["E"] and digits == case["digits"]
    return ok, f"text {text}, E {e}, digits {digits}"


def check_repeat(case):
    result, got = repeat_count(case["text"])
    expected = case["count"] if case["result"] == "ok" else case["code"]
    return result == case["result"] and got == expected, f"{result} {got}"


def check_fit(case):
    xs = [real_from_bits(int(b, 16)) for b in case["x_bits"]]
    ys = [real_from_bits(int(b, 16)) for b in case["y_bits"]]
    # The texts of the points convert to exactly their bits.
    for text, bits in zip(case["x_text"] + case["y_text"], case["x_bits"] + case["y_bits"]):
        if convert(text) != ("ok", int(bits, 16)):
            return False, f"text {text} is not {bits}"
    count_line = " Number of points read =" + str(len(xs)).rjust(12)
    if count_line != case["count_line"]:
        return False, count_line
    try:
        intercept, slope = fit(xs, ys)
    except MathFault as fault:
        ok = case["result"] == "fault" and fault.number == case["fault"] and \
            case["exit_status"] == 128 + fault.number and case["report"] == MATH_TEXTS[fault.number]
        return ok, f"fault {fault.number}"
    a, b = real_bits(intercept), real_bits(slope)
    ok = case["result"] == "ok" and f"{a:08X}" == case["intercept_bits"] and \
        f"{b:08X}" == case["slope_bits"] and \
        " intercept = " + list_text(a).rjust(15) == case["intercept_line"] and \
        " slope =     " + list_text(b).rjust(15) == case["slope_line"]
    return ok, f"intercept {a:08X}, slope {b:08X}"


CHECKS = {"convert": check_convert, "print": check_print, "repeat": check_repeat,
          "fit": check_fit}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "vectors")
    failed = 0
    for name, check in CHECKS.items():
        binding = ambiguous = ambiguous_agreeing = 0
        with open(os.path.join(folder, name + ".jsonl")) as lines:
            for number, line in enumerate(lines, 1):
                case = json.loads(line)
                ok, got = check(case)
                if case.get("ambiguous"):
                    ambiguous += 1
                    ambiguous_agreeing += ok
                    continue
                binding += 1
                if not ok:
                    failed += 1
                    if failed <= 20:
                        print(f"{name}.jsonl:{number}: got {got}: {line.strip()[:200]}")
        print(f"{name}: {binding} binding cases checked; {ambiguous_agreeing} of {ambiguous} "
              f"ambiguous ones as chosen")
    print("all binding cases reproduced" if failed == 0 else f"{failed} cases not reproduced")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
