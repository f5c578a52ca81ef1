#!/usr/bin/env python3
"""An exact model of the cosine series of cosseries.

Every extended operation is done in exact rational arithmetic and rounded
to a 64-bit significand, to nearest with ties to even; every store into a
double is rounded to 53 bits, with the double's subnormal range and its
overflow. Nothing here uses the processor's floating point for a result,
so the model stands apart from the code it checks.

    cos_series_model.py X [X ...]   the sum and the number of terms for each X
    cos_series_model.py --table     the sums of the unit test's table
    cos_series_model.py --threshold the x whose last term is the double nearest -1e-7
"""
import struct
import sys
from fractions import Fraction


class Overflow(Exception):
    pass


def round_to_bits(value, bits, min_exponent=None, max_exponent=None):
    """value rounded to `bits` significant bits, ties to even.

    min_exponent: the exponent of the smallest normal (2^min_exponent);
    below it the spacing stays that of the smallest normals (subnormals).
    max_exponent: values that round to 2^(max_exponent+1) or more overflow.
    """
    if value == 0:
        return value
    sign = -1 if value < 0 else 1
    magnitude = abs(value)
    exponent = magnitude.numerator.bit_length() - magnitude.denominator.bit_length()
    if Fraction(2) ** exponent > magnitude:
        exponent -= 1
    if Fraction(2) ** (exponent + 1) <= magnitude:
        exponent += 1
    if min_exponent is not None and exponent < min_exponent:
        exponent = min_exponent
    unit = Fraction(2) ** (exponent - bits + 1)
    units = magnitude / unit
    whole = units.numerator // units.denominator
    rest = units - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    result = whole * unit
    if max_exponent is not None and result >= Fraction(2) ** (max_exponent + 1):
        raise Overflow()
    return sign * result


def extended(value):
    return round_to_bits(value, 64, -16382, 16383)


def store_double(value):
    return round_to_bits(value, 53, -1022, 1023)


# The extended value nearest to 1e-7.
THRESHOLD = extended(Fraction(1, 10**7))


def cos_series(x):
    """The sum as a double (a Fraction) and the number of terms after the 1."""
    x = Fraction(x)
    total = Fraction(1)
    term = Fraction(1)
    k = 0
    while True:
        prev = term
        k += 1
        value = extended(-prev)
        value = extended(value * x)
        value = extended(value * x)
        value = extended(value / (2 * k - 1))
        value = extended(value / 2)
        value = extended(value / k)
        term = store_double(value)
        total = store_double(extended(total + term))
        if abs(term) < THRESHOLD:
            return total, k


def terms(x, count):
    """The first `count` terms after the 1, as the series forms them."""
    x = Fraction(x)
    term = Fraction(1)
    formed = []
    for k in range(1, count + 1):
        value = extended(extended(extended(-term) * x) * x)
        term = store_double(extended(extended(extended(value / (2 * k - 1)) / 2) / k))
        formed.append(term)
    return formed


def shown(value):
    return repr(float(value))


def main(arguments):
    if arguments == ["--table"]:
        arguments = ["0", "0.5", "1", "2", "-2", "10", "40"]
    if arguments == ["--threshold"]:
        # Near the x where the third term, x^6/6!, is 1e-7: the doubles whose
        # third term is the double nearest to -1e-7 in value. That double
        # lies below the extended threshold, so the series stops there;
        # compared with the double itself it would take a fourth term.
        target = -store_double(Fraction(1, 10**7))
        root = (1e-7 * 720) ** (1 / 6)
        middle = struct.unpack("<q", struct.pack("<d", root))[0]
        for bits in range(middle - 3000, middle + 3000):
            x = struct.unpack("<d", struct.pack("<q", bits))[0]
            if terms(x, 3)[-1] == target:
                total, count = cos_series(x)
                print(repr(x), shown(total), count)
        return 0
    for argument in arguments:
        try:
            total, count = cos_series(float(argument))
            print(argument, shown(total), count)
        except Overflow:
            print(argument, "overflow")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
