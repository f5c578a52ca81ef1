#!/usr/bin/env python3
"""Runs the programs of two builds on the same sessions and compares them.

Each session is the bytes of a standard input: hand-picked ones that reach
every branch of the dialogues, their faults and their edge cases, and random
ones drawn from pools of awkward numbers. Both builds must give the same
standard output, the same standard error and the same exit code for every
one. Report addresses differ from build to build and are left out of the
comparison; the rest of the report is not.

    compare_builds.py --reference build/default/bin --candidate build/soft/bin
    compare_builds.py --reference build/default/bin --candidate build/aarch64/bin \\
        --runner qemu-aarch64 --runner -L --runner /usr/aarch64-linux-gnu
    compare_builds.py --reference build/default/bin --candidate build/web/bin \\
        --runner node --suffix .js

--sessions sets the number of random sessions per program (default 300),
--seed their seed. Exit code 0 when every session agrees, 1 otherwise, with
the first differences shown.
"""
import argparse
import os
import random
import subprocess
import sys
import types

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "transcripts"))

import failure_report  # noqa: E402
import programs  # noqa: E402
from transcript import join_runner_words  # noqa: E402

# Reals as a user types them, and the awkward ones: zeros of both signs,
# ties, values at and beyond the range of a double and of the extended
# format, infinities that a huge exponent gives, tokens that are refused.
REALS = [
    "0", "-0", "0.0", "1", "-1", "2", "-3", "0.5", "2.5", "-7.25", "1.125", "12.75", "0.015", "0.125",
    "-0.125", "2.675", "9.999", "99.995", "300", "-300", "1234.5678", "1e20", "1e35", "1e36", "1.29e38",
    "1e300", "-1e300", "1.7e308", "1.7976931348623157e308", "1.8e308", "1e400", "-1e400", "2e4932",
    "1e4932", "1e5120", "-1e5120", "1e-310", "-1e-310", "1e-400", "-1e-400", "5e-324", "1e-5120",
    "3.72917036560010337165e-155", "-6.70390396497129854979e+153", ".", "-.", "e5", ".e5", "1.", ".5",
    "+5", "1E+05", "00012.50", "1" + "0" * 70, "0." + "0" * 60 + "1", "1,5", "abc", "$10", "1e", "--1",
    "inf", "nan", "1.2.3", "713", "-713", "714", "-714", "40", "10", "100", "0.001", "3.14159",
]
INTEGERS = [
    "0", "1", "-1", "7", "-7", "4", "6", "-6", "12", "18", "-12", "-18", "2147483647", "-2147483648",
    "2147483648", "-2147483649", "$FFFFFFFF", "$80000000", "-$FFFFFFFF", "0x1f", "x1F", "010",
    "1836311903", "1134903170", "1.5", "a", "", "$", "0000000000002147483647", "99999999999",
]
LINE_ENDS = ["\n", "\r\n"]


def random_real(rng, pool=0.3):
    kind = rng.random()
    if kind < pool:
        return rng.choice(REALS)
    if kind < 0.8:
        whole = rng.randint(-713, 713)
        return "%d.%0*d" % (whole, rng.randint(1, 6), rng.randint(0, 999999)) if rng.random() < 0.7 else str(whole)
    mantissa = "%d.%d" % (rng.randint(1, 9), rng.randint(0, 10**rng.randint(1, 17)))
    return ("-" if rng.random() < 0.3 else "") + mantissa + "e" + str(rng.randint(-330, 2))


def random_integer(rng):
    if rng.random() < 0.5:
        return rng.choice(INTEGERS)
    return str(rng.randint(-2**31, 2**31 - 1) if rng.random() < 0.5 else rng.randint(-1000, 1000))


def line(rng, text):
    if rng.random() < 0.1:
        text = "  " + text
    if rng.random() < 0.05:
        text += " trailing words"
    return text + rng.choice(LINE_ENDS)


def cut(rng, session):
    """Now and then the input ends early, or a Ctrl-Z ends it."""
    if rng.random() < 0.1:
        return session[: rng.randint(0, len(session))]
    if rng.random() < 0.05:
        at = rng.randint(0, len(session))
        return session[:at] + "\x1a" + session[at:]
    return session


# What a program's random sessions are made of (each program's own
# random_session, in its cases, draws them).
TYPED = types.SimpleNamespace(real=random_real, integer=random_integer, line=line)


def run(runner, program, session):
    result = subprocess.run(runner + [program], input=session.encode("latin-1"), capture_output=True, timeout=60)
    return result.stdout, failure_report.masked(result.stderr, "<address>"), result.returncode


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--reference", required=True, help="folder of the reference build's programs")
    parser.add_argument("--candidate", required=True, help="folder of the programs to compare")
    parser.add_argument("--runner", action="append", default=[],
                        help="a word of the command that runs the candidate's programs (repeatable)")
    parser.add_argument("--suffix", default="",
                        help="what the candidate's program files add to the program's name (.js)")
    parser.add_argument("--sessions", type=int, default=300, help="random sessions per program")
    parser.add_argument("--seed", type=int, default=20261217)
    parser.add_argument("--program", action="append", choices=programs.NAMES, help="only these programs")
    args = parser.parse_args(join_runner_words(sys.argv[1:]))
    rng = random.Random(args.seed)
    differences = 0
    total = 0
    for program in args.program or programs.NAMES:
        cases = programs.cases(program)
        sessions = cases.HAND_PICKED + [cut(rng, cases.random_session(rng, TYPED)) for _ in range(args.sessions)]
        for session in sessions:
            total += 1
            expected = run([], os.path.join(args.reference, program), session)
            actual = run(args.runner, os.path.join(args.candidate, program + args.suffix), session)
            if expected != actual:
                differences += 1
                if differences <= 5:
                    print("DIFFERENT %s on %r" % (program, session))
                    for name, want, got in zip(("stdout", "stderr", "exit code"), expected, actual):
                        if want != got:
                            print("  %s: expected %r\n  %s  actual   %r" % (name, want, " " * len(name), got))
    print("%d sessions, %d different" % (total, differences))
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
