"""The fault table, end to end: a probe program meets one fault each run."""
from cases_common import Case, fault, io_error, lines

PROGRAM = "faultprobe"

INVALID = ("EInvalidOp", "Invalid floating point operation.")

# (probe, class, message, function that must hold the reported address)
ROWS = [
    ("store-beyond-double", "EOverflow", "Floating point overflow.", "StoreBeyondDouble"),
    ("product-beyond-extended", "EOverflow", "Floating point overflow.", "ProductBeyondExtended"),
    ("square-root-of-minus-one", *INVALID, "SquareRootOfMinusOne"),
    ("zero-by-zero", *INVALID, "ZeroByZero"),
    ("float-stack-overflow", *INVALID, "FloatStackOverflow"),
    ("inexact", *INVALID, "Inexact"),
    ("divide-by-zero", "EZeroDivide", "Floating point division by zero.", "DivideByZero"),
    ("underflow", "EUnderflow", "Floating point underflow.", "Underflow"),
    ("denormal-operand", "EUnderflow", "Floating point underflow.", "DenormalOperand"),
    ("hardware-integer-divide", "EDivByZero", "Division by zero.", "HardwareIntegerDivide"),
    ("integer-remainder-by-zero", "EDivByZero", "Division by zero.", "IntegerRemainderByZero"),
    ("integer-quotient-overflow", "EIntOverflow", "Integer overflow.", "IntegerQuotientOverflow"),
    ("halt", "EPrivilege", "Privileged instruction.", "Halt"),
    ("stack-overflow", "EStackOverflow", "Stack overflow.", "Recurse"),
    # A fault with no row of its own shows the system's code: signal 4
    # (illegal instruction) with its code 2 (illegal operand).
    ("undefined-instruction", "EExternalException", "External exception 40002.", "UndefinedInstruction"),
    ("read-low-address", "EAccessViolation",
     "Access violation at address {address} in module '{module}'. Read of address 00000010.", "ReadLowAddress"),
    ("write-low-address", "EAccessViolation",
     "Access violation at address {address} in module '{module}'. Write of address 00000020.", "WriteLowAddress"),
    # No module holds address 0: the report shows it less 0x1000, in eight digits.
    ("call-nowhere", "EAccessViolation", "Access violation at address 00000000. Read of address 00000000.", None),
    ("out-of-memory", "EOutOfMemory", "Out of memory.", "OutOfMemory"),
    ("release-foreign-block", "EInvalidPointer", "Invalid pointer operation.", "ReleaseForeignBlock"),
]

# Messages that Windows words otherwise: its own code for an undefined
# instruction, and an instruction fetch reported with the parameter 8,
# which is not 0 and so reads as a write.
WINDOWS_MESSAGES = {
    "undefined-instruction": "External exception C000001D.",
    "call-nowhere": "Access violation at address 00000000. Write of address 00000000.",
}

# Faults of the x87 unit's own machinery, which no arithmetic in software
# has: its register stack.
ONLY_X87_UNIT = {
    "float-stack-overflow": "the software arithmetic has no register stack to overflow",
}

CASES = [
    Case(probe, "the %s failure" % failure_class, (probe + "\n").encode(), b"",
         **fault(failure_class, message, raised_in=raised_in),
         windows=dict(report=(failure_class, WINDOWS_MESSAGES[probe])) if probe in WINDOWS_MESSAGES else None,
         only_x87_unit=ONLY_X87_UNIT.get(probe))
    for probe, failure_class, message, raised_in in ROWS
] + [
    # 0x1332 reads back as 0x1372 = 4978: the reserved bit 6 is always one.
    Case("settings", "start-up loads 0x1332; a product keeps its extended range until stored",
         b"settings\n", lines("4978", " 1.00000000000000E-0400 0.00000000000000E+0000")),
    Case("pending-output", "output held back for a pipe is written before the report",
         b"pending-output\nx\n", lines("written before the failure"),
         **io_error("Invalid numeric input.", raised_in="PendingOutputThenRefusedNumber")),
] + [
    Case(name, "the plain run-time error line goes to standard output, its address " + shown,
         b"plain-runtime-error\n" + address.encode() + b"\n",
         b"pendingRuntime error 204 at " + expected.encode() + b"\r\n", exit=204)
    for name, shown, address, expected in [
        ("plain-runtime-error", "in eight digits", "401a2b", "00401A2B"),
        # Code above 4 GiB, where a Windows program with a high-entropy base
        # and a position-independent one on Linux are loaded.
        ("plain-runtime-error-long", "whole where it needs more", "7ff6a1b2c3d4", "7FF6A1B2C3D4"),
        ("plain-runtime-error-widest", "in all sixteen digits", "fedcba9876543210", "FEDCBA9876543210"),
    ]
]
