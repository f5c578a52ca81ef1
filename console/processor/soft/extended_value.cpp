#include "extended_value.h"

#include <cstring>

#include "arithmetic_fault.h"
#include "caller_address.h"
#include "fast_paths.h"
#include "floating_point_unit.h"
#include "soft_float.h"
#include "x87_exceptions.h"

namespace console {

// The two fields are the format's.
Extended Extended::FromBits(const ExtendedBits& bits) { return Extended(bits.significand, bits.signAndExponent); }

ExtendedBits Extended::Bits() const { return {significand_, signAndExponent_}; }

namespace {

// The control word in force. The unit starts with every exception masked,
// and so does this arithmetic.
uint16_t controlWord = kControlWordAfterReset;

// Raises the exception that stops the unit, if one does. Most outcomes
// raise only what the control word masks (an inexact result), and cost
// this one test.
inline void Check(uint8_t exceptions, uintptr_t address) {
  if (soft_float::Stopping(exceptions, controlWord) == 0) return;
  RaiseArithmeticFault(FaultOfException(soft_float::StoppingException(exceptions, controlWord)), address);
}

inline Extended Checked(const soft_float::Outcome& outcome, uintptr_t address) {
  Check(outcome.exceptions, address);
  return Extended::FromBits(outcome.value);
}

// The plain store and comparison and their checks, for what their fast
// paths decline. Each is called from an operator's function with that
// function's return address, the fault's address: kept out of it, they
// leave the fast path without the saved registers and the stack frame that
// their call and an outcome in memory would cost it.

[[gnu::noinline]] uint64_t PlainStore(Extended x, uintptr_t address) {
  const soft_float::DoubleOutcome stored = soft_float::ToDouble(x.Bits(), controlWord);
  Check(stored.exceptions, address);
  return stored.value;
}

[[gnu::noinline]] soft_float::Order PlainCompare(Extended a, Extended b, bool signalling, uintptr_t address) {
  const soft_float::Comparison comparison = soft_float::Compare(a.Bits(), b.Bits(), controlWord, signalling);
  Check(comparison.exceptions, address);
  return comparison.value;
}

}  // namespace

// An operation with a fast path (fast_paths.h) tries it first, which
// declines whatever could raise an exception that the control word leaves
// unmasked, and otherwise runs the plain operation. None is inlined: the
// address of a fault is the return address into the code that used the
// operator.

[[gnu::noinline]] Extended SoftFromDouble(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return Checked(soft_float::FromDouble(bits, controlWord), CONSOLE_CALLER_ADDRESS());
}

[[gnu::noinline]] Extended SoftFromInt32(int32_t n) { return Extended::FromBits(soft_float::FromInt32(n)); }

[[gnu::noinline]] Extended SoftAdd(Extended a, Extended b) {
  return Checked(soft_float::Add(a.Bits(), b.Bits(), controlWord), CONSOLE_CALLER_ADDRESS());
}

[[gnu::noinline]] Extended SoftSubtract(Extended a, Extended b) {
  return Checked(soft_float::Subtract(a.Bits(), b.Bits(), controlWord), CONSOLE_CALLER_ADDRESS());
}

[[gnu::noinline]] Extended SoftMultiply(Extended a, Extended b) {
  return Checked(soft_float::Multiply(a.Bits(), b.Bits(), controlWord), CONSOLE_CALLER_ADDRESS());
}

[[gnu::noinline]] Extended SoftDivide(Extended a, Extended b) {
  ExtendedBits result;
  if (soft_float::DivideByPowerOfTwo(a.Bits(), b.Bits(), result)) return Extended::FromBits(result);
  return Checked(soft_float::Divide(a.Bits(), b.Bits(), controlWord), CONSOLE_CALLER_ADDRESS());
}

[[gnu::noinline]] bool SoftEqual(Extended a, Extended b) {
  soft_float::Order order;
  if (!soft_float::CompareNormalsOrZeros(a.Bits(), b.Bits(), order)) {
    order = PlainCompare(a, b, false, CONSOLE_CALLER_ADDRESS());
  }
  return order == soft_float::Order::Equal;
}

[[gnu::noinline]] bool SoftLess(Extended a, Extended b) {
  soft_float::Order order;
  if (!soft_float::CompareNormalsOrZeros(a.Bits(), b.Bits(), order)) {
    order = PlainCompare(a, b, true, CONSOLE_CALLER_ADDRESS());
  }
  return order == soft_float::Order::Less;
}

[[gnu::noinline]] bool SoftLessOrEqual(Extended a, Extended b) {
  soft_float::Order order;
  if (!soft_float::CompareNormalsOrZeros(a.Bits(), b.Bits(), order)) {
    order = PlainCompare(a, b, true, CONSOLE_CALLER_ADDRESS());
  }
  return order == soft_float::Order::Less || order == soft_float::Order::Equal;
}

[[gnu::noinline]] Extended SoftSquareRoot(Extended x) {
  return Checked(soft_float::SquareRoot(x.Bits(), controlWord), CONSOLE_CALLER_ADDRESS());
}

[[gnu::noinline]] Extended SoftCosine(Extended x) {
  const soft_float::CosineOutcome cosine = soft_float::Cosine(x.Bits(), controlWord);
  // Out of the unit's range the operand is left as it was, and the
  // result is 0.
  if (cosine.outOfRange) return Extended();
  return Checked(cosine.outcome, CONSOLE_CALLER_ADDRESS());
}

[[gnu::noinline]] double SoftStoreReal(Extended x) {
  uint64_t bits;
  if (!soft_float::StoreNormalAsDouble(x.Bits(), controlWord, bits)) bits = PlainStore(x, CONSOLE_CALLER_ADDRESS());
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

[[gnu::noinline]] int64_t SoftRoundToInteger(Extended x) {
  const soft_float::IntegerOutcome rounded = soft_float::ToInt64(x.Bits(), controlWord);
  Check(rounded.exceptions, CONSOLE_CALLER_ADDRESS());
  return rounded.value;
}

// The control word is the one state of this arithmetic: there is nothing
// else to empty, no registers, no status, no pending fault.
void ResetUnit(uint16_t word) { controlWord = word; }

void LoadControlWord(uint16_t word) { controlWord = word; }

// The unit reads its reserved bit back as one: 0x1332 shows as 0x1372.
uint16_t ControlWordInForce() { return static_cast<uint16_t>(controlWord | kControlWordReservedBit); }

}  // namespace console
