#!/usr/bin/env python3
"""Hostile input for the programs: huge lines, endless blank lines,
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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "transcripts"))

import programs  # noqa: E402

# Generous even for a sanitizer build on a busy machine; a program that
# reads its input in quadratic time or hangs takes far longer.
SECONDS = 10.0


@dataclass
class Case:
    name: str
    program: str
    # (hostile input, the small input it must equal), one or more pairs.
    pairs: List[Tuple[bytes, bytes]]


# Each program's hostile inputs are its own (STRESS in its cases); what
# holds for them all: a token is cut after 64 bytes (reals) or 32
# (integers) and the rest of its line dropped; NUL and every byte below 33
# separate tokens, bytes above 127 belong to a token and make it no number;
# the input may end anywhere without a line end; a lone CR ends no line, so
# the rest of the input is one line, dropped after the first number.
CASES = [Case("%s_%s" % (program, name), program, pairs)
         for program in programs.NAMES for name, pairs in programs.cases(program).STRESS]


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
