// Extended values in software, for processors without the x87 unit.
//
// An Extended holds the ten bytes of its value as bits, and every
// operation is the unit's, computed by soft_float.h in integer arithmetic
// under the control word held here: the same bits, the same exceptions.
// Where the unit would stop with a fault, the operation raises it through
// RaiseArithmeticFault at its caller's address, at once; the unit would
// notice it at its next floating-point instruction, which in the run time
// and the programs is always within the same step.
//
// The operators are inline and call one out-of-line function each, so that
// the address of a fault is the return address into the code that used
// the operator.
#pragma once

#include <cstdint>

#include "extended_bits.h"

#define CONSOLE_EXTENDED_INLINE __attribute__((always_inline)) inline

namespace console {

class Extended;

// The operations, each raising the fault that the control word leaves
// unmasked at the address it returns to.
Extended SoftFromDouble(double d);
Extended SoftFromInt32(int32_t n);
Extended SoftAdd(Extended a, Extended b);
Extended SoftSubtract(Extended a, Extended b);
Extended SoftMultiply(Extended a, Extended b);
Extended SoftDivide(Extended a, Extended b);
bool SoftEqual(Extended a, Extended b);
bool SoftLess(Extended a, Extended b);
bool SoftLessOrEqual(Extended a, Extended b);
Extended SoftSquareRoot(Extended x);
Extended SoftCosine(Extended x);
double SoftStoreReal(Extended x);
int64_t SoftRoundToInteger(Extended x);

class Extended {
 public:
  Extended() = default;
  CONSOLE_EXTENDED_INLINE Extended(double d) : Extended(SoftFromDouble(d)) {}
  CONSOLE_EXTENDED_INLINE Extended(int32_t n) : Extended(SoftFromInt32(n)) {}

  CONSOLE_EXTENDED_INLINE static Extended FromBits(const ExtendedBits& bits) {
    Extended value;
    value.bits_ = bits;
    return value;
  }
  CONSOLE_EXTENDED_INLINE ExtendedBits Bits() const { return bits_; }

  // The sign bit flipped or cleared: nothing is computed, nothing raised.
  CONSOLE_EXTENDED_INLINE Extended operator-() const {
    return FromBits({bits_.significand, static_cast<uint16_t>(bits_.signAndExponent ^ 0x8000)});
  }
  CONSOLE_EXTENDED_INLINE friend Extended Abs(Extended x) {
    return FromBits({x.bits_.significand, static_cast<uint16_t>(x.bits_.signAndExponent & 0x7FFF)});
  }

  CONSOLE_EXTENDED_INLINE friend Extended operator+(Extended a, Extended b) { return SoftAdd(a, b); }
  CONSOLE_EXTENDED_INLINE friend Extended operator-(Extended a, Extended b) { return SoftSubtract(a, b); }
  CONSOLE_EXTENDED_INLINE friend Extended operator*(Extended a, Extended b) { return SoftMultiply(a, b); }
  CONSOLE_EXTENDED_INLINE friend Extended operator/(Extended a, Extended b) { return SoftDivide(a, b); }
  // == and != compare quietly, the others signal on any NaN, as the unit's
  // fucomi and fcomi do.
  CONSOLE_EXTENDED_INLINE friend bool operator==(Extended a, Extended b) { return SoftEqual(a, b); }
  CONSOLE_EXTENDED_INLINE friend bool operator!=(Extended a, Extended b) { return !SoftEqual(a, b); }
  CONSOLE_EXTENDED_INLINE friend bool operator<(Extended a, Extended b) { return SoftLess(a, b); }
  CONSOLE_EXTENDED_INLINE friend bool operator<=(Extended a, Extended b) { return SoftLessOrEqual(a, b); }
  CONSOLE_EXTENDED_INLINE friend bool operator>(Extended a, Extended b) { return SoftLess(b, a); }
  CONSOLE_EXTENDED_INLINE friend bool operator>=(Extended a, Extended b) { return SoftLessOrEqual(b, a); }

  CONSOLE_EXTENDED_INLINE friend Extended SquareRoot(Extended x) { return SoftSquareRoot(x); }
  CONSOLE_EXTENDED_INLINE friend Extended Cosine(Extended x) { return SoftCosine(x); }
  CONSOLE_EXTENDED_INLINE friend double StoreReal(Extended x) { return SoftStoreReal(x); }
  CONSOLE_EXTENDED_INLINE friend int64_t RoundToInteger(Extended x) { return SoftRoundToInteger(x); }

 private:
  ExtendedBits bits_;
};

// The control word, the one state of this arithmetic (extended.h). There is
// nothing else to empty: no registers, no status, no pending fault.
void ResetUnit(uint16_t controlWord);
void LoadControlWord(uint16_t controlWord);
uint16_t ControlWordInForce();

}  // namespace console

#undef CONSOLE_EXTENDED_INLINE
