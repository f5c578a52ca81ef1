#!/usr/bin/env python3
"""Runs a program of the project as a black box and compares its output.

Each case feeds bytes to standard input and expects exact bytes on standard
output, an exact failure report (or nothing) on standard error and an exit
code. Cases live in the modules beside this file, one per program:

    transcript.py --bin DIR --suite rootcalc --list
    transcript.py --bin DIR --suite rootcalc --case one_pass_from_pipe
"""
import argparse
import importlib
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from cases_common import Case  # noqa: E402

# Programs are linked at this address, so report offsets map back to code.
PROGRAM_BASE = 0x400000


def open_standard_streams(case):
    """The standard input and output that a case asks for."""
    stdin = subprocess.PIPE
    stdout = subprocess.PIPE
    keep = []
    if case.stdout_to == "full":
        stdout = open("/dev/full", "wb")
        keep.append(stdout)
    return stdin, stdout, keep


def closer(case):
    fds = []
    if case.stdin_from == "closed":
        fds.append(0)
    if case.stdout_to == "closed":
        fds.append(1)
    if not fds:
        return None

    def close_them():
        for fd in fds:
            os.close(fd)
    return close_them


def run_case(program, case):
    if case.stdin_from == "directory":
        stdin = os.open("/", os.O_RDONLY)
    else:
        stdin = subprocess.PIPE
    _, stdout, keep = open_standard_streams(case)
    process = subprocess.Popen([program], stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
                               preexec_fn=closer(case))
    if case.stdout_to == "gone":
        # The reader goes away before the program has written anything.
        process.stdout.close()
    try:
        if stdin == subprocess.PIPE:
            try:
                process.stdin.write(case.input)
                process.stdin.close()
            except BrokenPipeError:
                pass
        out = process.stdout.read() if case.stdout_to == "pipe" else b""
        err = process.stderr.read()
        code = process.wait(timeout=30)
    finally:
        for f in keep:
            f.close()
        if stdin != subprocess.PIPE:
            os.close(stdin)
    return out, err, code


def code_location(program, offset):
    """The functions (innermost first) that hold a reported address."""
    result = subprocess.run(["addr2line", "-f", "-i", "-C", "-e", program, hex(PROGRAM_BASE + offset)],
                            capture_output=True, text=True, check=True)
    return result.stdout.splitlines()[0::2]


# In a build with AddressSanitizer, its allocator notes on standard error
# each request that it refuses and returns as null (allocator_may_return_null).
# The note is the sanitizer's, not the program's; any finding of the
# sanitizer still shows, as it never has this form.
SANITIZER_ALLOCATION_NOTE = re.compile(rb"==\d+==WARNING: AddressSanitizer failed to allocate 0x[0-9a-f]+ bytes\n")


def check(program, case):
    out, err, code = run_case(program, case)
    err = SANITIZER_ALLOCATION_NOTE.sub(b"", err)
    problems = []
    if case.stdout is not None and out != case.stdout:
        problems.append("standard output differs:\n  expected %r\n  actual   %r" % (case.stdout, out))
    if case.report is None:
        if err != b"":
            problems.append("unexpected standard error: %r" % err)
    else:
        name = os.path.basename(program)
        failure_class, message = case.report
        # "{address}" in a message stands for an address that varies by run.
        message_pattern = re.escape(message.encode()).replace(re.escape(b"{address}"), b"[0-9A-F]{8,16}")
        pattern = (b"Exception " + failure_class.encode() + b" in module " + re.escape(name.encode()) +
                   b" at ([0-9A-F]{8})\\.\r\n" + message_pattern + b"\r\n\r\n")
        match = re.fullmatch(pattern, err)
        if not match:
            problems.append("failure report differs:\n  expected %r\n  actual   %r" % (pattern, err))
        elif case.raised_in:
            where = code_location(program, int(match.group(1), 16))
            if not any(case.raised_in in function for function in where):
                problems.append("report address %s lies in %s, not in %s" %
                                (match.group(1).decode(), where, case.raised_in))
    if code != case.exit:
        problems.append("exit code %d, expected %d" % (code, case.exit))
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="folder of the built programs")
    parser.add_argument("--suite", required=True)
    parser.add_argument("--case")
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args()
    suite = importlib.import_module("cases_" + args.suite)
    cases = {case.name: case for case in suite.CASES}
    if args.list:
        print(";".join(cases))
        return 0
    selected = [cases[args.case]] if args.case else list(cases.values())
    program = os.path.join(args.bin, suite.PROGRAM)
    failed = 0
    for case in selected:
        problems = check(program, case)
        if problems:
            failed += 1
            print("FAIL %s: %s" % (case.name, case.description))
            for problem in problems:
                print("  " + problem)
        else:
            print("ok   %s" % case.name)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
