#!/usr/bin/env python3
"""Sessions that need a real console or careful timing.

On a console (a pseudo-terminal here) every prompt must be on the screen
before the program waits; on a pipe the output is held back until 128 bytes
gather or the program ends, and a failure report still follows what was held
back. Ctrl+C at a prompt ends a program at once, with no report.

    console_session.py --bin DIR --test prompts_rootcalc
"""
import argparse
import os
import pty
import re
import select
import signal
import subprocess
import sys
import time
import tty

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import cases_rootcalc  # noqa: E402
import failure_report  # noqa: E402
import programs  # noqa: E402

QUIET = 0.3  # seconds without output that show a program is waiting


# A test that cannot run on this machine ends with this code, which ctest
# counts as skipped.
SKIPPED = 77


class Failure(Exception):
    pass


class Skip(Exception):
    """The test cannot run on this machine; the message says why."""


def read_until(fd, expected, timeout=10.0):
    """Reads from fd until the bytes read end with `expected`."""
    got = b""
    deadline = time.monotonic() + timeout
    while not got.endswith(expected):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise Failure("waited for %r, got %r" % (expected, got))
        try:
            chunk = os.read(fd, 4096)
        except OSError:  # the terminal has closed
            chunk = b""
        if not chunk:
            raise Failure("output ended before %r; got %r" % (expected, got))
        got += chunk
    if got != expected:
        raise Failure("expected %r, got %r" % (expected, got))
    return got


def assert_waiting(fd, process):
    if select.select([fd], [], [], QUIET)[0]:
        raise Failure("more output while the program should wait: %r" % os.read(fd, 4096))
    if process.poll() is not None:
        raise Failure("the program ended instead of waiting (exit %d)" % process.returncode)


def default_interrupt():
    # A console's interrupt ends a program that installs no handler; a test
    # run in the background may have inherited an ignored SIGINT instead.
    signal.signal(signal.SIGINT, signal.SIG_DFL)


def start_on_console(program):
    master, slave = pty.openpty()
    tty.setraw(slave)  # no echo and no line-end translation: the bytes as written
    process = subprocess.Popen([program], stdin=slave, stdout=slave, stderr=subprocess.PIPE,
                               preexec_fn=default_interrupt)
    os.close(slave)
    return master, process


# Each program's session on a console, its own (CONSOLE_STEPS in its cases):
# (text on the screen before the program waits, what the user types).
CONSOLE_STEPS = {name: programs.cases(name).CONSOLE_STEPS for name in programs.NAMES}


def answer_prompts(master, process, steps, answer, timeout=10):
    """Each step's text on the console `master`, the program waiting, then its
    answer given with `answer`; at the end exit code 0 and nothing on
    standard error."""
    for shown, typed in steps:
        if shown:
            read_until(master, shown)
        try:
            assert_waiting(master, process)
        except OSError:  # the console has closed: the program has ended
            raise Failure("the program ended at a prompt: exit %d, standard error %r" %
                          (process.wait(timeout=timeout), process.stderr.read()))
        answer(typed)
    code = process.wait(timeout=timeout)
    err = process.stderr.read()
    if code != 0 or err:
        raise Failure("exit %d, standard error %r" % (code, err))


def prompts_on_console(bin_dir, name):
    master, process = start_on_console(os.path.join(bin_dir, name))
    try:
        answer_prompts(master, process, CONSOLE_STEPS[name], lambda typed: os.write(master, typed))
    finally:
        if process.poll() is None:
            process.kill()
        os.close(master)


def pipe_holds_back(bin_dir, name):
    typed, expected = programs.cases(name).PIPE_SESSION
    process = subprocess.Popen([os.path.join(bin_dir, name)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    try:
        if select.select([process.stdout], [], [], QUIET)[0]:
            raise Failure("output reached the pipe while the program waited for its first answer")
        if process.poll() is not None:
            raise Failure("the program did not wait for input")
        out, err = process.communicate(typed, timeout=10)
    finally:
        if process.poll() is None:
            process.kill()
    if out != expected or err or process.returncode != 0:
        raise Failure("output %r, standard error %r, exit %d" % (out, err, process.returncode))


def report_after_held_back_output(bin_dir, name):
    """Standard output and error on one pipe show their order."""
    read_end, write_end = os.pipe()
    process = subprocess.Popen([os.path.join(bin_dir, "rootcalc")], stdin=subprocess.PIPE, stdout=write_end,
                               stderr=write_end)
    os.close(write_end)
    process.communicate(b"abc\n", timeout=10)
    both = b""
    while chunk := os.read(read_end, 4096):
        both += chunk
    os.close(read_end)
    before = cases_rootcalc.TITLE + b"zadej A: "
    report = failure_report.pattern("EInOutError", "rootcalc", "Invalid numeric input.")
    if not both.startswith(before) or not re.fullmatch(report, both[len(before):]):
        raise Failure("combined output %r" % both)
    if process.returncode != 1:
        raise Failure("exit %d" % process.returncode)


def interrupt_at_prompt(bin_dir, name):
    master, process = start_on_console(os.path.join(bin_dir, name))
    try:
        read_until(master, CONSOLE_STEPS[name][0][0])
        assert_waiting(master, process)
        process.send_signal(signal.SIGINT)
        code = process.wait(timeout=10)
        err = process.stderr.read()
        if code != -signal.SIGINT or err:
            raise Failure("ended with %d and standard error %r, not at once by the interrupt" % (code, err))
    finally:
        if process.poll() is None:
            process.kill()
        os.close(master)


TESTS = {}
for program in programs.NAMES:
    TESTS["prompts_" + program] = (prompts_on_console, program)
    TESTS["pipe_holds_back_" + program] = (pipe_holds_back, program)
    TESTS["interrupt_" + program] = (interrupt_at_prompt, program)
TESTS["report_after_held_back_output"] = (report_after_held_back_output, "rootcalc")


def run_listed(tests, parser=None, call=None):
    """The command line of a runner whose tests are named in `tests`, each a
    function and the arguments after the folder of the programs:
    --list names them, --test runs one, neither runs all. A runner of other
    options gives its `parser`, and `call(args, function, arguments)` that
    runs one test with them."""
    if parser is None:
        parser = argparse.ArgumentParser()
        parser.add_argument("--bin", required=True)
    if call is None:
        def call(args, function, arguments):
            function(args.bin, *arguments)
    parser.add_argument("--test")
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args()
    if args.list:
        print(";".join(tests))
        return 0
    selected = [args.test] if args.test else list(tests)
    failed = skipped = 0
    for name in selected:
        function, *arguments = tests[name]
        try:
            call(args, function, arguments)
            print("ok   %s" % name)
        except Skip as reason:
            skipped += 1
            print("skip %s: %s" % (name, reason))
        except Failure as failure:
            failed += 1
            print("FAIL %s: %s" % (name, failure))
    if failed:
        return 1
    return SKIPPED if skipped == len(selected) else 0


def main():
    return run_listed(TESTS)


if __name__ == "__main__":
    sys.exit(main())
