"""Building blocks of the transcript cases."""
import os
import re
from dataclasses import dataclass, field
from typing import List, Optional, Tuple


def ctrl_z_everywhere(text):
    """Ctrl-Z is the end of input: at any position, nothing after it counts.
    [(input with a Ctrl-Z, the input it must equal)], one pair a position."""
    return [(text[:i] + b"\x1a" + text[i:], text[:i]) for i in range(len(text) + 1)]


def lines(*texts):
    """Output lines, each ended with CR LF as the programs end them."""
    return b"".join(t.encode("latin-1") + b"\r\n" for t in texts)


@dataclass
class Case:
    name: str
    description: str
    input: bytes
    stdout: Optional[bytes]
    exit: int = 0
    # (class, message with its final period) of the failure report, or None.
    report: Optional[Tuple[str, str]] = None
    # A function name that must hold the address in the report.
    raised_in: Optional[str] = None
    stdin_from: str = "pipe"   # pipe | closed | directory | windows_pipe | windows_nowait_pipe
    stdout_to: str = "pipe"    # pipe | closed | full | gone | windows_nowait_pipe
    # The fields that differ on Windows, such as an error number that the
    # system numbers otherwise.
    windows: Optional[dict] = None
    # Why the case cannot run on one system, when it cannot.
    not_on_windows: Optional[str] = None
    not_on_linux: Optional[str] = None
    # Why the case cannot run with the WebAssembly programs under node, and
    # the fields that differ there.
    not_under_node: Optional[str] = None
    node: Optional[dict] = None
    # Why the case needs the x87 unit itself, when the software arithmetic
    # cannot meet it.
    only_x87_unit: Optional[str] = None
    # The program's arguments.
    arguments: List[str] = field(default_factory=list)
    # A regular expression that the whole standard output must match, where
    # its exact bytes are not the point.
    stdout_pattern: Optional[str] = None
    # Exact standard error that is no failure report.
    stderr: Optional[bytes] = None


def io_error(message, raised_in="Dialogue"):
    return dict(report=("EInOutError", message), exit=1, raised_in=raised_in)


def fault(failure_class, message, raised_in=None):
    return dict(report=(failure_class, message), exit=1, raised_in=raised_in)


def project_version():
    """The version in project() of the top-level CMakeLists.txt."""
    top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "CMakeLists.txt")
    return re.search(r"project\(numconsole VERSION ([0-9.]+)", open(top).read()).group(1)


def option_cases(program):
    """--help, --version and refused arguments: answered before the dialogue,
    whatever the input holds."""
    name = program.encode()
    return [
        Case("help", "--help writes the use of the program, CR LF at every line end", b"1\n", None,
             arguments=["--help"],
             stdout_pattern=r"Pouziti: %s \[--help \| --version\]\r\n(?:[^\r\n]*\r\n)+Podrobnosti: man %s\r\n"
             % (program, program)),
        Case("version", "--version names the program, the package and the version, then the licence",
             b"1\n", lines("%s (numconsole) %s" % (program, project_version()),
                           "Copyright (c) 2026 The numconsole authors. Licence MIT."), arguments=["--version"]),
    ] + [
        # Text that cannot be written is no answer: the exit code says so.
        # Wine passes the full device's error on as the system's disk-full
        # error.
        Case(option[2:] + "_to_full_device", option + " into a full device: its error on standard error, exit code 1",
             b"1\n", None, exit=1, arguments=[option], stdout_to="full", stderr=name + b": I/O error 28.\r\n",
             windows=dict(stderr=name + b": I/O error 112.\r\n"))
        for option in ("--help", "--version")
    ] + [
        Case("unknown_argument", "any other argument is refused on standard error, nothing on standard output",
             b"1\n", b"", exit=2, arguments=["-x"],
             stderr=name + b": neznamy argument '-x'; napoveda: " + name + b" --help\r\n"),
        Case("argument_after_help", "an option with more arguments is refused for the first extra one",
             b"1\n", b"", exit=2, arguments=["--help", "--version"],
             stderr=name + b": neznamy argument '--version'; napoveda: " + name + b" --help\r\n"),
    ]
