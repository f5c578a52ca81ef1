"""The failure report that the programs write on standard error, as the
tests recognise it: three lines, each ended with CR LF,

    Exception EInOutError in module rootcalc at 0000178A.
    Invalid numeric input.
    (an empty line)

The class, the module's file name and the address at which the failure was
raised, which counts from the start of the module in eight hexadecimal
digits and varies from build to build; then the message with its final
period. A message may name an absolute address too, an access violation
the instruction's: eight digits in a 32-bit program (WebAssembly), up to
sixteen in a 64-bit one.

The functions take and give str or bytes alike. The same pattern for the
page's driver is tests/web/failure_report.js, for C++
tests/support/failure_report_pattern.h.
"""
import functools
import re

# The report's address, and an absolute one in a message.
ADDRESS = r"[0-9A-F]{8}"
ABSOLUTE_ADDRESS = r"[0-9A-F]{8,16}"
ABSOLUTE_ADDRESS_32_BITS = r"[0-9A-F]{8}"
# What stands for an address that varies, in an expected report.
MASK = "XXXXXXXX"

# The address in the first line (group 2) and what comes before it (group 1).
_REPORT_ADDRESS = r"(in module \S+ at )(" + ADDRESS + r")\."
# The instruction's address in an access violation's message (group 2).
_INSTRUCTION_ADDRESS = r"(at address )(%s)( in module )"


def _same_kind(text, value):
    return value if isinstance(text, str) else value.encode("latin-1")


@functools.lru_cache(maxsize=None)
def _compiled(pattern, as_bytes):
    return re.compile(pattern.encode("latin-1") if as_bytes else pattern)


def _regex(text, pattern):
    return _compiled(pattern, not isinstance(text, str))


def report_text(failure_class, module, address, message):
    """The report as the programs write it (bytes); `message` with its final
    period."""
    return ("Exception %s in module %s at %s.\r\n%s\r\n\r\n" % (failure_class, module, address, message)).encode(
        "latin-1")


def head(failure_class, module):
    """The start of the report of `failure_class` in `module` (bytes), up to
    its address."""
    return ("Exception %s in module %s at " % (failure_class, module)).encode("latin-1")


def pattern(failure_class, module, message):
    """A regular expression (bytes) that a whole report of `failure_class` in
    `module` matches, its address group 1. In `message` (with its final
    period) "{address}" stands for an absolute address, "{module}" for the
    module's name."""
    name = re.escape(module.encode("latin-1"))
    message_pattern = (re.escape(message.encode("latin-1"))
                       .replace(re.escape(b"{address}"), ABSOLUTE_ADDRESS.encode())
                       .replace(re.escape(b"{module}"), name))
    return (b"Exception " + re.escape(failure_class.encode("latin-1")) + b" in module " + name +
            b" at (" + ADDRESS.encode() + b")\\.\r\n" + message_pattern + b"\r\n\r\n")


def report_address(text):
    """The report's address in `text`, or None where there is no report."""
    match = _regex(text, _REPORT_ADDRESS).search(text)
    return match.group(2) if match else None


def masked(text, mask=MASK):
    """`text` with the report's address, which varies from build to build,
    replaced by `mask`."""
    return _regex(text, _REPORT_ADDRESS).sub(lambda m: m.group(1) + _same_kind(text, mask + "."), text)


def masked_instruction(text, digits=ABSOLUTE_ADDRESS, mask=MASK):
    """`text` with the address of the instruction in an access violation's
    message, which varies from run to run, replaced by `mask`; `digits` is
    how the program writes it (ABSOLUTE_ADDRESS or ABSOLUTE_ADDRESS_32_BITS)."""
    return _regex(text, _INSTRUCTION_ADDRESS % digits).sub(
        lambda m: m.group(1) + _same_kind(text, mask) + m.group(3), text)
