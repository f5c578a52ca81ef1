"""Building blocks of the transcript cases."""
from dataclasses import dataclass
from typing import Optional, Tuple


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
    # Why the case needs the x87 unit itself, when the software arithmetic
    # cannot meet it.
    only_x87_unit: Optional[str] = None


def io_error(message, raised_in="Dialogue"):
    return dict(report=("EInOutError", message), exit=1, raised_in=raised_in)


def fault(failure_class, message, raised_in=None):
    return dict(report=(failure_class, message), exit=1, raised_in=raised_in)
