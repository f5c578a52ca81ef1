// Floating-point settings and the extended operations the programs use.
//
// The floating-point unit runs under the control word 0x1332: invalid
// operation, division by zero and overflow raise faults; denormal operands,
// underflow and inexact results do not; every result carries a 64-bit
// significand and rounds to nearest, ties to even.
//
// A fault that an x87 operation raises is only noticed at the next
// floating-point instruction that waits. Each store of a real into a double
// therefore waits at once, so that an overflow ends the program at the store
// and not somewhere later.
#pragma once

#include <cstdint>

namespace console {

inline constexpr uint16_t kStartUpControlWord = 0x1332;

// Fixes the control word for this run: the start-up word, or on the
// machine class that keeps its own masks, the start-up word with those.
void ChooseControlWord();
// The control word that ResetFloatingPoint loads.
uint16_t ControlWord();

// Empties the floating-point unit (registers, status, pending faults) and
// loads the control word.
void ResetFloatingPoint();

// Rounds an extended value to a double as a store into a double variable
// does, and waits for the fault that the store may raise. 1e400 cannot be
// stored and ends the program with the overflow failure; 1e-400 becomes 0;
// an infinity stays an infinity.
inline double StoreReal(long double value) {
  double stored;
  asm volatile("fstpl %0\n\tfwait" : "=m"(stored) : "t"(value) : "st");
  return stored;
}

// The square root in extended precision. Of a negative number it raises
// the invalid-operation fault.
inline long double SquareRoot(long double value) {
  asm("fsqrt" : "+t"(value));
  return value;
}

// The floating-point unit's own cosine of an extended value. Outside its
// range, a magnitude of 2^63 or more, the result is 0. Of an infinity it
// raises the invalid-operation fault.
inline long double Cosine(long double value) {
  uint16_t status;
  asm("fcos\n\tfnstsw %%ax" : "+t"(value), "=a"(status));
  if (status & 0x0400) return 0.0L;  // the argument was out of range
  return value;
}

}  // namespace console
