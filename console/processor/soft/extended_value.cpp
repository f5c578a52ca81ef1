#include "extended_value.h"

#include <cstring>

#include "arithmetic_fault.h"
#include "soft_float.h"

namespace console {

namespace {

// The control word in force. The unit starts with every exception masked
// (0x037F), and so does this arithmetic.
uint16_t controlWord = 0x037F;

// The caller's address: the operations below are never inlined, so this is
// the return address into the code that used the operator.
#define CONSOLE_CALLER reinterpret_cast<uintptr_t>(__builtin_return_address(0))

ArithmeticFault FaultOf(uint8_t exception) {
  switch (exception) {
    case kInvalidOperation: return ArithmeticFault::InvalidOperation;
    case kDenormalOperand: return ArithmeticFault::DenormalOperand;
    case kZeroDivide: return ArithmeticFault::ZeroDivide;
    case kOverflow: return ArithmeticFault::Overflow;
    case kUnderflow: return ArithmeticFault::Underflow;
  }
  return ArithmeticFault::Inexact;
}

// Raises the exception that stops the unit, if one does.
inline void Check(uint8_t exceptions, uintptr_t address) {
  if (exceptions == 0) return;
  if (const uint8_t stopping = soft::StoppingException(exceptions, controlWord)) {
    RaiseArithmeticFault(FaultOf(stopping), address);
  }
}

inline Extended Checked(const soft::Outcome& outcome, uintptr_t address) {
  Check(outcome.exceptions, address);
  return Extended::FromBits(outcome.value);
}

}  // namespace

__attribute__((noinline)) Extended SoftFromDouble(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return Checked(soft::FromDouble(bits, controlWord), CONSOLE_CALLER);
}

__attribute__((noinline)) Extended SoftFromInt32(int32_t n) { return Extended::FromBits(soft::FromInt32(n)); }

__attribute__((noinline)) Extended SoftAdd(Extended a, Extended b) {
  return Checked(soft::Add(a.Bits(), b.Bits(), controlWord), CONSOLE_CALLER);
}

__attribute__((noinline)) Extended SoftSubtract(Extended a, Extended b) {
  return Checked(soft::Subtract(a.Bits(), b.Bits(), controlWord), CONSOLE_CALLER);
}

__attribute__((noinline)) Extended SoftMultiply(Extended a, Extended b) {
  return Checked(soft::Multiply(a.Bits(), b.Bits(), controlWord), CONSOLE_CALLER);
}

__attribute__((noinline)) Extended SoftDivide(Extended a, Extended b) {
  return Checked(soft::Divide(a.Bits(), b.Bits(), controlWord), CONSOLE_CALLER);
}

__attribute__((noinline)) bool SoftEqual(Extended a, Extended b) {
  const soft::Comparison comparison = soft::Compare(a.Bits(), b.Bits(), controlWord, false);
  Check(comparison.exceptions, CONSOLE_CALLER);
  return comparison.order == soft::Order::Equal;
}

__attribute__((noinline)) bool SoftLess(Extended a, Extended b) {
  const soft::Comparison comparison = soft::Compare(a.Bits(), b.Bits(), controlWord, true);
  Check(comparison.exceptions, CONSOLE_CALLER);
  return comparison.order == soft::Order::Less;
}

__attribute__((noinline)) bool SoftLessOrEqual(Extended a, Extended b) {
  const soft::Comparison comparison = soft::Compare(a.Bits(), b.Bits(), controlWord, true);
  Check(comparison.exceptions, CONSOLE_CALLER);
  return comparison.order == soft::Order::Less || comparison.order == soft::Order::Equal;
}

__attribute__((noinline)) Extended SoftSquareRoot(Extended x) {
  return Checked(soft::SquareRoot(x.Bits(), controlWord), CONSOLE_CALLER);
}

__attribute__((noinline)) Extended SoftCosine(Extended x) {
  const soft::CosineOutcome cosine = soft::Cosine(x.Bits(), controlWord);
  // Out of the unit's range the operand is left as it was, and the
  // result is 0.
  if (cosine.outOfRange) return Extended();
  return Checked(cosine.outcome, CONSOLE_CALLER);
}

__attribute__((noinline)) double SoftStoreReal(Extended x) {
  const soft::DoubleOutcome stored = soft::ToDouble(x.Bits(), controlWord);
  Check(stored.exceptions, CONSOLE_CALLER);
  double value;
  std::memcpy(&value, &stored.bits, sizeof value);
  return value;
}

__attribute__((noinline)) int64_t SoftRoundToInteger(Extended x) {
  const soft::IntegerOutcome rounded = soft::ToInt64(x.Bits(), controlWord);
  Check(rounded.exceptions, CONSOLE_CALLER);
  return rounded.value;
}

void ResetUnit(uint16_t word) { controlWord = word; }

void LoadControlWord(uint16_t word) { controlWord = word; }

// The unit reads its reserved bit 6 back as one: 0x1332 shows as 0x1372.
uint16_t ControlWordInForce() { return static_cast<uint16_t>(controlWord | 0x0040); }

}  // namespace console
