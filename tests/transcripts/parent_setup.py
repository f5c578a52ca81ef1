#!/usr/bin/env python3
"""The programs started the odd ways that parents start them.

Shells, language run times and job runners leave things behind across exec:
a signal mask, a file-size limit, descriptors with O_NONBLOCK set. Minimal
containers run without /proc, and a package upgrade replaces a program while
it runs. Each test sets one of these up the way a parent does and holds the
program to what it does for an ordinary parent: the same output, the same
report and the same exit code, unless the setting itself must change the end
(output beyond the file-size limit fails).

    parent_setup.py --bin DIR --list
    parent_setup.py --bin DIR --test blocked_signals_cosseries
"""
import fcntl
import os
import pty
import re
import resource
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import tty

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import failure_report  # noqa: E402
import programs  # noqa: E402
from console_session import CONSOLE_STEPS, QUIET, Failure, Skip, answer_prompts, run_listed  # noqa: E402
from transcript import code_location  # noqa: E402

TIMEOUT = 30


def run(command, typed, preexec=None, stdout=subprocess.PIPE, started=None):
    """Runs a program to its end: (standard output, standard error, exit code).
    `started` is called with the process as soon as it runs."""
    process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=stdout, stderr=subprocess.PIPE,
                               preexec_fn=preexec)
    try:
        if started:
            started(process)
        out, err = process.communicate(typed, timeout=TIMEOUT)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    return out, err, process.returncode


def difference(actual, expected):
    """Where two outputs part, shown around that place."""
    at = next((n for n, (a, b) in enumerate(zip(actual, expected)) if a != b), min(len(actual), len(expected)))
    start = max(at - 40, 0)
    return "%d bytes, not %d; from byte %d\n    %r\n    not %r" % (
        len(actual), len(expected), start, actual[start:at + 40], expected[start:at + 40])


def same_as_ordinary(ordinary, odd, what):
    """The same standard output, standard error and exit code as an ordinary
    run."""
    problems = []
    if odd[0] != ordinary[0]:
        problems.append("standard output: " + difference(odd[0], ordinary[0]))
    # An access violation names its absolute address, which differs from
    # run to run; everything else in a report is the same in every run.
    actual_err, expected_err = (failure_report.masked_instruction(run[1], mask="...") for run in (odd, ordinary))
    if actual_err != expected_err:
        problems.append("standard error: %r\n    not %r" % (actual_err, expected_err))
    if odd[2] != ordinary[2]:
        problems.append("exit code %d, not %d" % (odd[2], ordinary[2]))
    if problems:
        raise Failure("%s, not as with an ordinary parent:\n  %s" % (what, "\n  ".join(problems)))


def check_meets(result, program, failure_class):
    """The run ends with a report of this class: the case does meet what it is for."""
    if result[2] != 1 or not result[1].startswith(failure_report.head(failure_class, program)):
        raise Failure("the case does not meet %s: exit %d, standard error %r" % (failure_class, result[2], result[1]))


# Odd parents -----------------------------------------------------------------

def block_every_signal():
    # What a job runner that masks signals around its fork leaves in force:
    # the mask is inherited across exec. SIGKILL and SIGSTOP stay unblocked.
    signal.pthread_sigmask(signal.SIG_BLOCK, signal.valid_signals())


def with_blocked_signals(bin_dir, program, typed):
    return run([os.path.join(bin_dir, program)], typed, preexec=block_every_signal)


NO_PROC = 'mount -t tmpfs none /proc && exec "$0" "$@"'


def without_proc(bin_dir, program, typed):
    """In a mount namespace of its own with an empty /proc: root may make one,
    and so may a user where the system lets users have namespaces."""
    with open(os.path.join(bin_dir, program), "rb") as file:
        if b"__asan_init" in file.read():
            # It finds the stack's bounds in /proc/self/maps, and without them
            # takes the unwinding of a C++ exception for an overflow.
            raise Skip("AddressSanitizer's run time, built into the program, needs /proc")
    if shutil.which("unshare") is None:
        raise Skip("no unshare command to make a mount namespace with")
    command = ["unshare"] + ([] if os.geteuid() == 0 else ["--user", "--map-root-user"])
    command += ["--mount", "--propagation", "private", "--", "sh", "-c"]
    probe = subprocess.run(command + ['mount -t tmpfs none /proc && ! test -e /proc/self/exe'],
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT)
    if probe.returncode != 0:
        raise Skip("no mount namespace without /proc can be made here: %s" %
                   (probe.stderr.decode(errors="replace").strip() or "exit %d" % probe.returncode))
    return run(command + [NO_PROC, os.path.join(bin_dir, program)], typed)


def removed_while_running(replace):
    """A copy of the program, removed (or replaced by another file, as a
    package upgrade does) once it runs."""
    def setup(bin_dir, program, typed):
        with tempfile.TemporaryDirectory() as folder:
            copy = os.path.join(folder, program)
            shutil.copy2(os.path.join(bin_dir, program), copy)

            def remove(process):
                # Popen returns once the exec has succeeded: the program is loaded.
                if replace:
                    with open(copy + ".new", "wb") as new:
                        new.write(b"#!/bin/sh\n")
                    os.replace(copy + ".new", copy)
                else:
                    os.unlink(copy)
            return run([copy], typed, started=remove)
    return setup


# The odd parents after which a program must write what it writes after an
# ordinary one, by the names that the rows below and the programs' cases
# (PARENT_SETUPS) give them.
ODD_PARENTS = {
    "blocked_signals": with_blocked_signals,
    "no_proc": without_proc,
    "removed": removed_while_running(replace=False),
    "replaced": removed_while_running(replace=True),
}

# The odd parents of the probe: (test, input, the failure it meets, the
# parent).
AS_ORDINARY = [
    # Each fault signal, blocked.
    ("blocked_signals_integer_divide", b"hardware-integer-divide\n", "EDivByZero", "blocked_signals"),
    ("blocked_signals_access_violation", b"read-low-address\n", "EAccessViolation", "blocked_signals"),
    ("blocked_signals_undefined_instruction", b"undefined-instruction\n", "EExternalException",
     "blocked_signals"),
    # The module's name in the message of an access violation.
    ("no_proc_access_violation", b"read-low-address\n", "EAccessViolation", "no_proc"),
    ("program_removed_access_violation", b"read-low-address\n", "EAccessViolation", "removed"),
]
PROBE = "faultprobe"


def as_ordinary(bin_dir, program, typed, failure_class, setup):
    ordinary = run([os.path.join(bin_dir, program)], typed)
    check_meets(ordinary, program, failure_class)
    same_as_ordinary(ordinary, setup(bin_dir, program, typed), "an odd parent")


# A file-size limit ---------------------------------------------------------------

def file_size_limit(bin_dir, program, typed, limit, raised_in):
    ordinary = run([os.path.join(bin_dir, program)], typed)
    if ordinary[2] != 0 or len(ordinary[0]) <= limit:
        raise Failure("the case writes no more than %d bytes: %r" % (limit, ordinary))

    def limited():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))
        # As a shell leaves it: Python ignores the signal for itself.
        signal.signal(signal.SIGXFSZ, signal.SIG_DFL)

    with tempfile.TemporaryFile() as file:
        _, err, code = run([os.path.join(bin_dir, program)], typed, preexec=limited, stdout=file)
        file.seek(0)
        written = file.read()
    report = re.fullmatch(failure_report.pattern("EInOutError", program, "I/O error 27."), err)
    if code != 1 or not report:
        raise Failure("exit %d, standard error %r: not the report of error 27 (EFBIG)" % (code, err))
    if written != ordinary[0][:limit]:
        raise Failure("the file holds %r, not the first %d bytes of the output" % (written, limit))
    # The report names the statement whose write failed.
    where = code_location("addr2line", os.path.join(bin_dir, program), int(report.group(1), 16))
    if not any(raised_in in function for function in where):
        raise Failure("the report's address lies in %s, not in %s" % (where, raised_in))


# Non-blocking descriptors ---------------------------------------------------

def set_non_blocking(fd):
    fcntl.fcntl(fd, fcntl.F_SETFL, fcntl.fcntl(fd, fcntl.F_GETFL) | os.O_NONBLOCK)


def non_blocking_output_slow_reader(bin_dir, program, typed):
    """Output to a non-blocking pipe whose reader lags: every byte arrives.
    `typed` makes far more output than a pipe holds."""
    with tempfile.TemporaryFile() as file:
        file.write(typed)
        file.seek(0)
        ordinary = subprocess.run([os.path.join(bin_dir, program)], stdin=file, capture_output=True,
                                  timeout=TIMEOUT)
        file.seek(0)
        read_end, write_end = os.pipe()
        set_non_blocking(write_end)
        process = subprocess.Popen([os.path.join(bin_dir, program)], stdin=file, stdout=write_end,
                                   stderr=subprocess.PIPE)
        os.close(write_end)
    try:
        # The program fills the pipe (64 KiB) long before the reader starts,
        # and again while it reads in small pieces.
        time.sleep(QUIET)
        out = b""
        deadline = time.monotonic() + TIMEOUT
        while True:
            if not select.select([read_end], [], [], max(deadline - time.monotonic(), 0))[0]:
                raise Failure("no output for %d seconds after %d bytes" % (TIMEOUT, len(out)))
            chunk = os.read(read_end, 8192)
            if not chunk:
                break
            out += chunk
            time.sleep(0.001)
        err = process.stderr.read()
        code = process.wait(timeout=TIMEOUT)
    finally:
        os.close(read_end)
        if process.poll() is None:
            process.kill()
            process.wait()
    if len(ordinary.stdout) < 8 * 65536:
        raise Failure("the case writes only %d bytes" % len(ordinary.stdout))
    same_as_ordinary((ordinary.stdout, ordinary.stderr, ordinary.returncode), (out, err, code),
                     "output to a non-blocking pipe")


def non_blocking_input_slow_writer(bin_dir, program):
    """Input from a non-blocking pipe whose writer lags: the program waits.
    The input is the program's pipe session, its first line and then the
    rest."""
    typed, expected = programs.cases(program).PIPE_SESSION
    first = typed.index(b"\n") + 1
    pieces = (typed[:first], typed[first:])
    read_end, write_end = os.pipe()
    set_non_blocking(read_end)
    process = subprocess.Popen([os.path.join(bin_dir, program)], stdin=read_end, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    os.close(read_end)

    def write_slowly():
        try:
            for piece in pieces:
                time.sleep(QUIET)
                os.write(write_end, piece)
        except BrokenPipeError:
            pass
        finally:
            os.close(write_end)
    writer = threading.Thread(target=write_slowly)
    writer.start()
    try:
        out, err = process.communicate(timeout=TIMEOUT)
    finally:
        writer.join()
        if process.poll() is None:
            process.kill()
            process.wait()
    if (out, err, process.returncode) != (expected, b"", 0):
        raise Failure("output %r, standard error %r, exit %d; expected %r, exit 0" %
                      (out, err, process.returncode, expected))


def non_blocking_input_answering_writer(bin_dir, program):
    """Input from a non-blocking pipe whose writer answers each prompt once it
    is on the screen and keeps its end open until the program has ended: the
    program must wait for input to read, since the writer's end goes only
    after the program's."""
    master, slave = pty.openpty()
    tty.setraw(slave)
    read_end, write_end = os.pipe()
    set_non_blocking(read_end)
    process = subprocess.Popen([os.path.join(bin_dir, program)], stdin=read_end, stdout=slave,
                               stderr=subprocess.PIPE)
    os.close(slave)
    os.close(read_end)
    try:
        # Each answer only once its prompt shows, which a program that waits
        # for anything else never gets to: the wait for the prompt is bounded.
        answer_prompts(master, process, CONSOLE_STEPS[program], lambda typed: os.write(write_end, typed), TIMEOUT)
    finally:
        os.close(write_end)
        if process.poll() is None:
            process.kill()
            process.wait()
        os.close(master)


def non_blocking_console(bin_dir, program):
    """A console left non-blocking (as some run times leave their terminal):
    every prompt is on the screen, then the program waits for the answer."""
    master, slave = pty.openpty()
    tty.setraw(slave)
    set_non_blocking(slave)
    process = subprocess.Popen([os.path.join(bin_dir, program)], stdin=slave, stdout=slave,
                               stderr=subprocess.PIPE)
    os.close(slave)
    try:
        answer_prompts(master, process, CONSOLE_STEPS[program], lambda typed: os.write(master, typed), TIMEOUT)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        os.close(master)


# The parents whose setting itself changes what the program does, by the
# names that the programs' cases give them.
OTHER_PARENTS = {
    "file_size_limit": file_size_limit,
    "slow_reader": non_blocking_output_slow_reader,
    "slow_writer": non_blocking_input_slow_writer,
}


def test_of(program, parent, *arguments):
    """The test of `program` started by the parent of that name."""
    if parent in ODD_PARENTS:
        typed, failure_class = arguments
        return (as_ordinary, program, typed, failure_class, ODD_PARENTS[parent])
    return (OTHER_PARENTS[parent], program) + arguments


TESTS = {}
for name, typed, failure_class, parent in AS_ORDINARY:
    TESTS[name] = test_of(PROBE, parent, typed, failure_class)
for program in programs.NAMES:
    for name, (parent, *arguments) in programs.cases(program).PARENT_SETUPS.items():
        TESTS[name + "_" + program] = test_of(program, parent, *arguments)
for program in CONSOLE_STEPS:
    TESTS["non_blocking_input_answering_writer_" + program] = (non_blocking_input_answering_writer, program)
    TESTS["non_blocking_console_" + program] = (non_blocking_console, program)


def main():
    return run_listed(TESTS)


if __name__ == "__main__":
    sys.exit(main())
