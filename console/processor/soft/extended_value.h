// Extended values in software, for processors without the x87 unit.
//
// An Extended holds the two fields of the 80-bit format, and every
// operation is the unit's, computed by soft_float.h in integer arithmetic
// under the control word held here: the same bits, the same exceptions.
// Where the unit would stop with a fault, the operation raises it through
// RaiseArithmeticFault at its caller's address, at once; the unit would
// notice it at its next floating-point instruction, which in the run time
// and the programs is always within the same step.
//
// The operators are inline and call one out-of-line function each, so that
// the address of a fault is the return address into the code that used
// the operator; the widening of a normal double or a zero, which raises
// nothing, is worked out inline (extended_format.h) and calls the plain
// widening for any other double.
#pragma once

#include <cstdint>

#include "extended_format.h"

#define CONSOLE_EXTENDED_INLINE [[gnu::always_inline]] inline

namespace console {

class Extended;
struct ExtendedBits;  // extended_bits.h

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
  CONSOLE_EXTENDED_INLINE Extended(double d) {
    uint64_t bits;
    __builtin_memcpy(&bits, &d, sizeof bits);
    if (!WidenNormalOrZeroDouble(bits, significand_, signAndExponent_)) *this = SoftFromDouble(d);
  }
  CONSOLE_EXTENDED_INLINE Extended(int32_t n) : Extended(SoftFromInt32(n)) {}

  // The value of the format's bits, loaded without arithmetic, and the bits
  // of the value. Out of line, in extended_value.cpp, so that only code that
  // includes extended_bits.h, where ExtendedBits is defined (directly or
  // through floating_point_unit.h), can use them: the programs never see a
  // value's bits. The package and bench builds optimise across units, which
  // inlines them where they are used.
  static Extended FromBits(const ExtendedBits& bits);
  ExtendedBits Bits() const;

  // The sign bit flipped or cleared: nothing is computed, nothing raised.
  CONSOLE_EXTENDED_INLINE Extended operator-() const {
    return Extended(significand_, static_cast<uint16_t>(signAndExponent_ ^ kSignBit));
  }
  CONSOLE_EXTENDED_INLINE friend Extended Abs(Extended x) {
    return Extended(x.significand_, static_cast<uint16_t>(x.signAndExponent_ & kExponentField));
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
  CONSOLE_EXTENDED_INLINE Extended(uint64_t significand, uint16_t signAndExponent)
      : significand_(significand), signAndExponent_(signAndExponent) {}

  // The fields of the 80-bit format (extended_format.h).
  uint64_t significand_ = 0;
  uint16_t signAndExponent_ = 0;
};

}  // namespace console

#undef CONSOLE_EXTENDED_INLINE
