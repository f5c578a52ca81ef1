#!/usr/bin/env python3
"""Hostile input for the three programs: huge lines, endless blank lines,
long tokens, NUL and non-ASCII bytes, Ctrl-Z anywhere, odd line ends.

Each case pairs a hostile input with a small input that the program must
treat alike: the same standard output, standard error and exit code. The
small inputs are ordinary transcripts whose outputs the transcript tests
pin down. Every run must also end within a time bound.

    stress.py --bin DIR --list
    stress.py --bin DIR --case NAME
"""
import argparse
import os
import subprocess
import sys
import time
from dataclasses import dataclass
from typing import List, Tuple

# Generous even for a sanitizer build on a busy machine; a program that
# reads its input in quadratic time or hangs takes far longer.
SECONDS = 10.0
MEGABYTE = 1 << 20


@dataclass
class Case:
    name: str
    program: str
    # (hostile input, the small input it must equal), one or more pairs.
    pairs: List[Tuple[bytes, bytes]]


def ctrl_z_everywhere(text):
    """Ctrl-Z is the end of input: at any position, nothing after it counts."""
    return [(text[:i] + b"\x1a" + text[i:], text[:i]) for i in range(len(text) + 1)]


ROOTS = b"1\n-3\n2\n0\n\n"
COSINES = b"1\nn\n2\nk\n\n"
DIVISORS = b"4\n-6\n\n"

CASES = [
    Case("cosseries_answer_of_10_megabytes", "cosseries", [
        (b"1\n" + b"x" * (10 * MEGABYTE) + b"\n2\nk\n\n", b"1\nx\n2\nk\n\n"),
        (b"1\nk" + b"x" * (10 * MEGABYTE) + b"\n\n", b"1\nk\n\n"),
        # The line never ends: the end of input ends the answer and the program.
        (b"1\n" + b"x" * (10 * MEGABYTE), b"1\nx"),
    ]),
    Case("rootcalc_million_blank_lines", "rootcalc", [
        (b"\n" * 1000000 + ROOTS, ROOTS),
        (b"\r\n" * 1000000 + ROOTS, ROOTS),
    ]),
    Case("gcdcalc_million_blank_lines", "gcdcalc", [(b"\n" * 1000000 + DIVISORS, DIVISORS)]),
    Case("cosseries_million_blank_lines", "cosseries", [(b" \n" * 1000000 + COSINES, COSINES)]),
    # A token is cut after 64 bytes (reals) or 32 (integers); the rest of its
    # line is dropped.
    Case("rootcalc_token_of_10000_digits", "rootcalc", [
        (b"1" + b"0" * 9999 + b"\n-3\n2\n0\n\n", b"1" + b"0" * 63 + b"\n-3\n2\n0\n\n"),
        (b"1\n-3\n0." + b"0" * 9997 + b"1\n0\n\n", b"1\n-3\n0\n0\n\n"),
    ]),
    Case("gcdcalc_token_of_10000_digits", "gcdcalc", [
        (b"1" * 10000 + b"\n6\n\n", b"1" * 32 + b"\n"),
        (b"0" * 10000 + b"\n6\n\n", b"0\n6\n\n"),
    ]),
    Case("cosseries_token_of_10000_digits", "cosseries", [(b"9" * 10000 + b"\nk\n", b"9" * 64 + b"\nk\n")]),
    # NUL and every byte below 33 separate tokens; bytes above 127 belong to
    # a token and make it no number; an answer may hold any byte.
    Case("rootcalc_nul_and_high_bytes", "rootcalc", [
        (b"\x001\x002\n-3\n2\n0\n\n", ROOTS),
        (b"1\n-3\xe9\n", b"1\n-3x\n"),
        (b"\xff\n", b"x\n"),
    ]),
    Case("gcdcalc_nul_and_high_bytes", "gcdcalc", [
        (b"4\x00\x00-7\n-6\x00\n\n", DIVISORS),
        (b"4\n\x80\n", b"4\nx\n"),
    ]),
    Case("cosseries_nul_and_high_bytes", "cosseries", [
        (b"1\n\x00k\n2\nk\n\n", b"1\nx\n2\nk\n\n"),
        (b"1\nk\x00\xff\n\n", b"1\nk\n\n"),
        (b"1\n\xe9\xff\n2\nk\n\n", b"1\nx\n2\nk\n\n"),
        (b"1\xb0\n", b"1x\n"),
    ]),
    Case("rootcalc_ctrl_z_everywhere", "rootcalc", ctrl_z_everywhere(ROOTS)),
    Case("cosseries_ctrl_z_everywhere", "cosseries", ctrl_z_everywhere(COSINES)),
    Case("gcdcalc_ctrl_z_everywhere", "gcdcalc", ctrl_z_everywhere(DIVISORS)),
    # The input may end anywhere without a line end.
    Case("rootcalc_no_final_line_end", "rootcalc", [(b"1\n-3\n2\n0", ROOTS)]),
    Case("cosseries_no_final_line_end", "cosseries", [(b"2\nk", b"2\nk\n\n")]),
    Case("gcdcalc_no_final_line_end", "gcdcalc", [(b"12\n18", b"12\n18\n\n")]),
    # A lone CR ends no line: the rest of the input is one line, dropped
    # after the first number, and inside an answer the CRs are left out.
    Case("rootcalc_cr_line_ends", "rootcalc", [(b"1\r-3\r2\r0\r\r", b"1\n")]),
    Case("cosseries_cr_line_ends", "cosseries", [(b"2\rk\r", b"2\n"), (b"1\nx\ry\rk\r", b"1\nxyk")]),
    Case("gcdcalc_cr_line_ends", "gcdcalc", [(b"12\r18\r", b"12\n")]),
]


def run(program, data):
    started = time.monotonic()
    result = subprocess.run([program], input=data, capture_output=True, timeout=5 * SECONDS)
    return result.stdout, result.stderr, result.returncode, time.monotonic() - started


def shorten(data, limit=120):
    return repr(data) if len(data) <= limit else "%r... (%d bytes)" % (data[:limit], len(data))


def check(bin_dir, case):
    program = os.path.join(bin_dir, case.program)
    problems = []
    for number, (hostile, small) in enumerate(case.pairs):
        out, err, code, seconds = run(program, hostile)
        expected_out, expected_err, expected_code, _ = run(program, small)
        where = "input %d %s" % (number, shorten(hostile, 40))
        if seconds > SECONDS:
            problems.append("%s: took %.1f s" % (where, seconds))
        if code not in (0, 1) or (code == 1) != (err != b""):
            problems.append("%s: exit code %d with standard error %s" % (where, code, shorten(err)))
        if (out, err, code) != (expected_out, expected_err, expected_code):
            problems.append("%s: ends unlike %s\n  output %s\n  expected %s\n  error %s, exit %d\n"
                            "  expected %s, exit %d" % (where, shorten(small), shorten(out), shorten(expected_out),
                                                        shorten(err), code, shorten(expected_err), expected_code))
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="folder of the built programs")
    parser.add_argument("--case")
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args()
    cases = {case.name: case for case in CASES}
    if args.list:
        print(";".join(cases))
        return 0
    failed = 0
    for case in [cases[args.case]] if args.case else CASES:
        problems = check(args.bin, case)
        print("%s %s" % ("FAIL" if problems else "ok  ", case.name))
        for problem in problems:
            print("  " + problem)
        failed += bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
