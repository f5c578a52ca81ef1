#!/usr/bin/env python3
"""Runs a program of the project as a black box and compares its output.

Each case feeds bytes to standard input and expects exact bytes on standard
output, an exact failure report (or nothing) on standard error and an exit
code. Cases live in the modules beside this file, one per program:

    transcript.py --bin DIR --suite rootcalc --list
    transcript.py --bin DIR --suite rootcalc --case one_pass_from_pipe

Programs built for Windows run through a command prefix, with their suffix
and the expectations of that system:

    transcript.py --runner wine --exe-suffix .exe --system windows ...
"""
import argparse
import dataclasses
import importlib
import os
import re
import select
import struct
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from cases_common import Case  # noqa: E402
import failure_report  # noqa: E402

# The case did not run on this system (ctest counts it as skipped).
SKIPPED = 77

# Beside the Windows programs: starts one with standard handles that only a
# Windows parent can give (none, a Windows pipe).
WINDOWS_LAUNCHER = "standard_handles.exe"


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


def launcher_options(case):
    """How the Windows launcher gives the streams of a case, if it must."""
    options = []
    if case.stdin_from == "closed":
        options += ["--input", "none"]
    elif case.stdin_from == "windows_pipe":
        options += ["--input", "pipe"]
    elif case.stdin_from == "windows_nowait_pipe":
        options += ["--input", "nowait-pipe"]
    if case.stdout_to == "closed":
        options += ["--output", "none"]
    elif case.stdout_to == "windows_nowait_pipe":
        options += ["--output", "nowait-pipe"]
    return options


def command_of(options, program, case):
    """The command that runs the program and what runs before it in the child."""
    if options.system != "windows":
        return options.runner + [program] + case.arguments, closer(case)
    launch = launcher_options(case)
    if not launch:
        return options.runner + [program] + case.arguments, None
    launcher = os.path.join(os.path.dirname(program), WINDOWS_LAUNCHER)
    return options.runner + [launcher] + launch + [os.path.basename(program)] + case.arguments, None


def run_case(options, program, case):
    if case.stdin_from == "directory":
        stdin = os.open("/", os.O_RDONLY)
    else:
        stdin = subprocess.PIPE
    _, stdout, keep = open_standard_streams(case)
    command, preexec = command_of(options, program, case)
    process = subprocess.Popen(command, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE, preexec_fn=preexec)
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
        out, err = read_until_ended(process, process.stdout if case.stdout_to in ("pipe", "windows_nowait_pipe")
                                    else None, process.stderr)
        code = process.wait(timeout=30)
    finally:
        for f in keep:
            f.close()
        if stdin != subprocess.PIPE:
            os.close(stdin)
    return out, err, code


def read_until_ended(process, *streams, timeout=30):
    """What the process wrote to the streams, read until it has ended.

    The end of the streams may come much later: under Wine the system
    processes that a program starts keep its streams open after it ends.
    Once it has ended, all it wrote waits in the pipes."""
    data = {stream.fileno(): b"" for stream in streams if stream is not None}
    open_fds = set(data)
    deadline = time.monotonic() + timeout
    while open_fds:
        ended = process.poll() is not None
        ready, _, _ = select.select(list(open_fds), [], [], 0 if ended else 0.05)
        for fd in ready:
            chunk = os.read(fd, 65536)
            if chunk:
                data[fd] += chunk
            else:
                open_fds.discard(fd)
        if ended and not ready:
            break
        if time.monotonic() > deadline:
            process.kill()
            raise TimeoutError("the program did not end within %d seconds" % timeout)
    return tuple(data[stream.fileno()] if stream is not None else b"" for stream in streams)


def image_base(program):
    """The address in the program file of the module start that reports
    count from.

    A report gives an address as its offset from where the system loaded the
    module. On Linux that is the first page of the program's lowest loadable
    segment: 0 for a position-independent executable, whose addresses in the
    file are offsets already, and the link address of one that is not. A
    Windows image counts from its preferred base, wherever it was loaded."""
    with open(program, "rb") as f:
        header = f.read(64)
        if header[:4] == b"\x7fELF":
            table, = struct.unpack_from("<Q", header, 0x20)
            entry_size, count = struct.unpack_from("<HH", header, 0x36)
            f.seek(table)
            entries = f.read(entry_size * count)
            loaded = [struct.unpack_from("<IIQQ", entries, i * entry_size) for i in range(count)]
            return min(vaddr for kind, _, _, vaddr in loaded if kind == 1) & ~0xFFF
        if header[:2] == b"MZ":
            pe, = struct.unpack_from("<I", header, 0x3C)
            f.seek(pe + 24)  # the optional header, after the signature and the file header
            optional = f.read(32)
            magic, = struct.unpack_from("<H", optional, 0)
            return struct.unpack_from("<Q", optional, 24)[0] if magic == 0x20B else \
                struct.unpack_from("<I", optional, 28)[0]
    raise ValueError("%s is neither an ELF nor a PE file" % program)


def wasm_code_location(program, offset):
    """The function of a WebAssembly program that holds a reported address.

    The program's module lies beside its script (<program>.wasm); a report
    counts from the start of the module's code section's contents, and the
    build writes the functions' names beside the script
    (<program>.js.symbols, one "index:name" a line, the imported functions
    first)."""
    with open(re.sub(r"\.js$", ".wasm", program), "rb") as f:
        module = f.read()
    at = 8

    def leb():
        nonlocal at
        value = shift = 0
        while True:
            byte = module[at]
            at += 1
            value |= (byte & 0x7F) << shift
            shift += 7
            if not byte & 0x80:
                return value

    imported = 0
    while at < len(module):
        section = module[at]
        at += 1
        size = leb()
        end = at + size
        if section == 2:  # imports: the functions among them come first
            for _ in range(leb()):
                for _ in range(2):  # the module's and the field's names
                    length = leb()
                    at += length
                kind = module[at]
                at += 1
                if kind == 0:
                    imported += 1
                    leb()
                elif kind == 1:
                    at += 1
                    flags = leb()
                    leb()
                    if flags & 1:
                        leb()
                elif kind == 2:
                    flags = leb()
                    leb()
                    if flags & 1:
                        leb()
                else:
                    at += 2
        elif section == 10:
            code = at
            for index in range(leb()):
                body = leb()
                if code + offset < at + body:
                    names = dict(line.split(":", 1) for line in open(program + ".symbols").read().splitlines())
                    # Blanks and punctuation are escaped as a backslash and two hexadecimal digits.
                    name = re.sub(r"\\([0-9a-f]{2})", lambda m: chr(int(m.group(1), 16)),
                                  names.get(str(imported + index), "?"))
                    return [name]
                at += body
            return []
        at = end
    return []


def code_location(addr2line, program, offset):
    """The functions (innermost first) that hold a reported address."""
    if program.endswith(".js"):
        return wasm_code_location(program, offset)
    result = subprocess.run([addr2line, "-f", "-i", "-C", "-e", program, hex(image_base(program) + offset)],
                            capture_output=True, text=True, check=True)
    return result.stdout.splitlines()[0::2]


# In a build with AddressSanitizer, its allocator notes on standard error
# each request that it refuses and returns as null (allocator_may_return_null).
# The note is the sanitizer's, not the program's; any finding of the
# sanitizer still shows, as it never has this form.
SANITIZER_ALLOCATION_NOTE = re.compile(rb"==\d+==WARNING: AddressSanitizer failed to allocate 0x[0-9a-f]+ bytes\n")


def check(options, program, case):
    out, err, code = run_case(options, program, case)
    err = SANITIZER_ALLOCATION_NOTE.sub(b"", err)
    problems = []
    if case.stdout_pattern is not None and not re.fullmatch(case.stdout_pattern.encode(), out, re.S):
        problems.append("standard output differs:\n  expected %r\n  actual   %r" % (case.stdout_pattern, out))
    if case.stderr is not None:
        if err != case.stderr:
            problems.append("standard error differs:\n  expected %r\n  actual   %r" % (case.stderr, err))
        err = b""
    if case.stdout is not None and out != case.stdout:
        problems.append("standard output differs:\n  expected %r\n  actual   %r" % (case.stdout, out))
    if case.report is None:
        if err != b"":
            problems.append("unexpected standard error: %r" % err)
    else:
        name = os.path.basename(program)
        if options.system == "node":
            name = name[: -len(".js")]  # rootcalc.js is the program rootcalc
        failure_class, message = case.report
        pattern = failure_report.pattern(failure_class, name, message)
        match = re.fullmatch(pattern, err)
        if not match:
            problems.append("failure report differs:\n  expected %r\n  actual   %r" % (pattern, err))
        elif case.raised_in:
            where = code_location(options.addr2line, program, int(match.group(1), 16))
            if not any(case.raised_in in function for function in where):
                problems.append("report address %s lies in %s, not in %s" %
                                (match.group(1).decode(), where, case.raised_in))
    if code != case.exit:
        problems.append("exit code %d, expected %d" % (code, case.exit))
    return problems


def join_runner_words(argv):
    """The arguments with each --runner joined to the word after it, so that
    a word of the runner that begins with a dash, such as qemu's -L, is not
    taken for an option."""
    joined = []
    words = iter(argv)
    for word in words:
        joined.append("--runner=" + next(words, "") if word == "--runner" else word)
    return joined


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="folder of the built programs")
    parser.add_argument("--suite", required=True)
    parser.add_argument("--case")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--runner", action="append", default=[],
                        help="a word of the command that runs the programs (repeatable)")
    parser.add_argument("--exe-suffix", default="", help="file name suffix of the programs")
    parser.add_argument("--system", choices=["linux", "windows", "node"], default="linux",
                        help="the system whose expectations apply (node: WebAssembly programs on Linux)")
    parser.add_argument("--addr2line", default="addr2line", help="the addr2line that reads the programs")
    parser.add_argument("--arithmetic", choices=["x87", "soft"], default="x87",
                        help="the implementation of the extended arithmetic that the programs use")
    args = parser.parse_args(join_runner_words(sys.argv[1:]))
    suite = importlib.import_module("cases_" + args.suite)
    cases = {case.name: case for case in suite.CASES}
    if args.list:
        print(";".join(cases))
        return 0
    selected = [cases[args.case]] if args.case else list(cases.values())
    program = os.path.join(args.bin, suite.PROGRAM + args.exe_suffix)
    failed = 0
    skipped = 0
    for case in selected:
        not_here = case.not_on_windows if args.system == "windows" else case.not_on_linux
        if args.system == "node":
            not_here = not_here or case.not_under_node
        if args.arithmetic == "soft" and case.only_x87_unit:
            not_here = case.only_x87_unit
        if not_here:
            skipped += 1
            print("skip %s: %s" % (case.name, not_here))
            continue
        if args.system == "windows":
            case = dataclasses.replace(case, **(case.windows or {}))
        if args.system == "node":
            case = dataclasses.replace(case, **(case.node or {}))
        problems = check(args, program, case)
        if problems:
            failed += 1
            print("FAIL %s: %s" % (case.name, case.description))
            for problem in problems:
                print("  " + problem)
        else:
            print("ok   %s" % case.name)
    if failed:
        return 1
    return SKIPPED if skipped and skipped == len(selected) else 0


if __name__ == "__main__":
    sys.exit(main())
