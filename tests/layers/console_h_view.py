#!/usr/bin/env python3
"""Checks that console.h hands the programs only what they use.

    console_h_view.py --compiler CXX --flag -std=c++17 --include DIR ...

Compiles console_h_probe.cpp, a program written against console.h with the
include folders that the programs get, once as it stands and once with each
switch that reaches for what console.h leaves out: the unit's control word
(LoadControlWord) and the bits of a value (Bits, ExtendedBits). The probe
must compile; with a switch it must fail, and fail at the name it reached
for, not at anything else; with the same switch and the run time's own
header included beside console.h it must compile again, so the name is
spelt right and only console.h keeps it away.
"""
import argparse
import os
import re
import subprocess
import sys

PROBE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "console_h_probe.cpp")

# (switch, what it reaches for, what the compiler must say when console.h
# alone is included)
REACHES = [
    ("LOAD_CONTROL_WORD", "LoadControlWord",
     r"'LoadControlWord' is not a member of 'console'|no member named 'LoadControlWord' in namespace 'console'"),
    ("READ_BITS", "the bits of a value",
     r"incomplete type '(struct )?console::ExtendedBits'|'struct console::ExtendedBits' is incomplete"),
]


def compile_probe(options, defines):
    command = [options.compiler, "-fsyntax-only"] + options.flag + ["-I" + folder for folder in options.include]
    command += ["-D" + define for define in defines] + [PROBE]
    # Plain quotes in the diagnostics, whatever the locale.
    result = subprocess.run(command, capture_output=True, text=True, env=dict(os.environ, LC_ALL="C"))
    return result.returncode == 0, result.stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--compiler", required=True)
    parser.add_argument("--flag", action="append", default=[])
    parser.add_argument("--include", action="append", default=[])
    options = parser.parse_args()
    problems = []
    compiled, errors = compile_probe(options, [])
    if not compiled:
        problems.append("the probe does not compile as it stands:\n" + errors)
    for switch, _, expected in REACHES:
        compiled, errors = compile_probe(options, [switch])
        if compiled:
            problems.append("%s: a program that includes console.h alone compiles" % switch)
        elif not re.search(expected, errors):
            problems.append("%s: the probe fails, but not at the name it reached for:\n%s" % (switch, errors))
        compiled, errors = compile_probe(options, [switch, "INCLUDE_THE_UNIT"])
        if not compiled:
            problems.append("%s: the probe does not compile with the run time's header either:\n%s" %
                            (switch, errors))
    for problem in problems:
        print("FAIL " + problem)
    if not problems:
        print("console.h hands out neither %s" % " nor ".join(name for _, name, _ in REACHES))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
