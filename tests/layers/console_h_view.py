#!/usr/bin/env python3
"""Checks that the programs are given console.h and nothing of the run time's own.

    console_h_view.py --compiler CXX --flag -std=c++17 --include DIR ... --run-time-include DIR ...

Compiles console_h_probe.cpp, a program written against console.h with the
include folders that the programs get (--include), as it stands, which
must compile, and then for each name of the run time's own below with a
statement that uses it:

- with console.h alone, which must fail at that name: console.h does not
  hand it out;
- with the run time's header that declares it included too, which must
  fail for want of the header (or, where the C library has a header of the
  same name, at the name): the programs' include path does not hold it;
- with that header and the run time's include folders added
  (--run-time-include), which must compile, so the statement and the
  header are spelt right and only the programs' include path keeps them
  away.
"""
import argparse
import os
import re
import subprocess
import sys

PROBE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "console_h_probe.cpp")

# (what it reaches for, the name the compiler must fail at, the run time's
# header that declares it, the statement)
REACHES = [
    ("the unit's control word", "LoadControlWord", "floating_point_unit.h", "console::LoadControlWord(0x1332)"),
    ("the bits of a value", "ExtendedBits", "floating_point_unit.h", "(void)root.Bits().significand"),
    ("the answer to a program's arguments", "AnswerArguments", "program_options.h",
     '(void)console::AnswerArguments(0, nullptr, console::Program{"probe", ""})'),
    ("the software arithmetic's rules", "soft_float", "unit_rules.h",
     "(void)console::soft_float::Classify(console::ExtendedBits{})"),
    ("the streams' internals", "PushOutput", "stream_control.h", "console::PushOutput()"),
    ("the memory manager", "FreeMemory", "memory.h", "console::FreeMemory(nullptr)"),
]
NOT_FOUND = r"No such file or directory|file not found"


def compile_probe(options, defines, run_time=False):
    folders = options.include + (options.run_time_include if run_time else [])
    command = [options.compiler, "-fsyntax-only"] + options.flag + ["-I" + folder for folder in folders]
    command += ["-D" + define for define in defines] + [PROBE]
    # Plain quotes in the diagnostics, whatever the locale.
    result = subprocess.run(command, capture_output=True, text=True, env=dict(os.environ, LC_ALL="C"))
    return result.returncode == 0, result.stderr


def fails_at(errors, name):
    return any("error" in line and re.search(r"\b%s\b" % re.escape(name), line) for line in errors.splitlines())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--compiler", required=True)
    parser.add_argument("--flag", action="append", default=[])
    parser.add_argument("--include", action="append", default=[])
    parser.add_argument("--run-time-include", action="append", default=[])
    options = parser.parse_args()
    problems = []
    compiled, errors = compile_probe(options, [])
    if not compiled:
        problems.append("the probe does not compile as it stands:\n" + errors)
    for what, name, header, statement in REACHES:
        reach = "REACH=" + statement
        with_header = 'RUN_TIME_HEADER="%s"' % header
        compiled, errors = compile_probe(options, [reach])
        if compiled:
            problems.append("%s: a program that includes console.h alone reaches %s" % (what, name))
        elif not fails_at(errors, name):
            problems.append("%s: the probe fails, but not at %s:\n%s" % (what, name, errors))
        compiled, errors = compile_probe(options, [reach, with_header])
        if compiled:
            problems.append("%s: a program that includes %s reaches %s" % (what, header, name))
        elif not (re.search(NOT_FOUND, errors) and header in errors) and not fails_at(errors, name):
            problems.append("%s: the probe with %s fails, but neither for want of it nor at %s:\n%s" %
                            (what, header, name, errors))
        compiled, errors = compile_probe(options, [reach, with_header], run_time=True)
        if not compiled:
            problems.append("%s: the probe does not compile with the run time's %s and folders either:\n%s" %
                            (what, header, errors))
    for problem in problems:
        print("FAIL " + problem)
    if not problems:
        print("the programs reach neither " + " nor ".join(what for what, _, _, _ in REACHES))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
