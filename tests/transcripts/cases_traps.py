"""The engine's traps in the web build, end to end: a probe program meets
one trap each run, and the host hands it to the fault table."""
from cases_common import Case, fault, lines

PROGRAM = "trapprobe"

# (probe, class, message, function that must hold the reported address)
ROWS = [
    # unreachable is what an undefined instruction is elsewhere.
    ("unreachable", "EExternalException", "External exception C000001D.", "Unreachable"),
    # The engine tells no address; the instruction tells a read from a write.
    ("read-beyond-memory", "EAccessViolation",
     "Access violation at address {address} in module '{module}'. Read of address 00000000.", "ReadBeyondMemory"),
    ("write-beyond-memory", "EAccessViolation",
     "Access violation at address {address} in module '{module}'. Write of address 00000000.", "WriteBeyondMemory"),
    ("call-stack-exhausted", "EStackOverflow", "Stack overflow.", "Recurse"),
    ("integer-divide-by-zero", "EDivByZero", "Division by zero.", "IntegerDivideByZero"),
    ("integer-quotient-overflow", "EIntOverflow", "Integer overflow.", "IntegerQuotientOverflow"),
    ("call-nowhere", "EAccessViolation",
     "Access violation at address {address} in module '{module}'. Read of address 00000000.", "CallNowhere"),
    # An error out of the module that is no trap: reported all the same,
    # with a code that no fault of the system has.
    ("host-error", "EExternalException", "External exception E0000001.", "HostError"),
]

CASES = [
    Case(probe, "the trap %s" % probe, (probe + "\n").encode(), b"", **fault(failure_class, message, raised_in=raised_in))
    for probe, failure_class, message, raised_in in ROWS
] + [
    Case("pending-output", "output held back for a pipe is written before the report of a trap",
         b"pending-output\n", lines("written before the failure"),
         **fault("EExternalException", "External exception C000001D.", raised_in="Unreachable")),
]
