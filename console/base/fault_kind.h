// The faults of the processor and of the system, by meaning: the one
// vocabulary in which the processor's arithmetic raises a fault that code
// finds (arithmetic_fault.h), each platform file reports a trap of its
// system (platform.h's FaultRecord), and the failures layer maps a fault to
// its failure and message, once (MapFault in failures.cpp).
//
// It stands below both the processor and the system, which see nothing of
// each other: it includes nothing of either.
#pragma once

namespace console {

enum class FaultKind {
  IntegerDivideByZero,
  IntegerOverflow,
  ArrayBoundsExceeded,
  FloatInvalidOperation,
  FloatStackCheck,
  FloatInexactResult,
  FloatDivideByZero,
  FloatOverflow,
  FloatUnderflow,
  FloatDenormalOperand,
  AccessViolation,
  PrivilegedInstruction,
  StackOverflow,
  ConsoleInterrupt,
  // A fault with no class of its own, which the report names by the
  // system's code for it ("External exception C000001D").
  Other,
};

}  // namespace console
