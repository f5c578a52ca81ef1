// The processor's arithmetic on extended values: the one seam through which
// the run time and the programs compute with reals.
//
// An Extended is a value of the 80-bit extended format. Every operation
// rounds its result to the 64-bit significand, to nearest with ties to
// even, and checks it against the exception masks of the control word in
// force. Under the run time's control word (0x1332, runtime.h) three
// exceptions stop a program: an invalid operation, a division of a finite
// non-zero number by zero, and a finite result beyond the format (in a
// store to a double: beyond the double's range). Denormal operands,
// underflow and inexact results only give their default results.
//
// This is what the programs compute with (console.h). The bits of a value
// and the unit's control word are the run time's and the tests' alone:
// extended_bits.h and floating_point_unit.h.
//
// Two implementations stand behind this header, and the build picks one by
// the folder it adds to the include path: x87/ drives the processor's own
// floating-point unit, whose faults arrive as processor traps; soft/
// computes the same bits in integer arithmetic and raises the same faults
// through RaiseArithmeticFault (arithmetic_fault.h). Each defines the class
// Extended and the functions below in its extended_value.h, with the same
// meaning to the last bit, all but ExtendedFromBinary, which extended.cpp
// makes for both from Extended::FromBits. Nothing outside those two folders
// knows which one it runs on.
//
// What an Extended offers, in both implementations:
//
//   Extended()                 +0
//   Extended(double d)         d widened; exact. A subnormal d is a denormal
//                              operand.
//   Extended(int32_t n)        n, exact.
//   Extended::FromBits(bits)   the value of the format's bits, loaded
//                              without arithmetic, and
//   x.Bits()                   the bits of x: for code that includes
//                              extended_bits.h, where ExtendedBits is
//                              defined (floating_point_unit.h includes
//                              it).
//   -x                         the sign bit flipped; never raises anything.
//   x + y, x - y, x * y, x / y each one rounded operation: 1 / Extended(3)
//                              is 0xAAAAAAAAAAAAAAAB x 2^-65.
//   x == y, x != y             quiet comparisons: only a signalling NaN is an
//                              invalid operation.
//   x < y, x <= y, x > y, x >= y
//                              ordered comparisons: any NaN is an invalid
//                              operation.
#pragma once

#include <cstdint>

#include "extended_value.h"

namespace console {

// significand x 2^exponent, exactly, for a significand whose top bit is set
// and an exponent from -16445 to 16320 (a normal value): the way to write a
// constant that no double holds. ExtendedFromBinary(0x8000000000000000,
// -63) is 1; ExtendedFromBinary(0xCCCCCCCCCCCCCCCD, -67) is the extended
// value nearest to 0.1, which is not the double nearest to it.
Extended ExtendedFromBinary(uint64_t significand, int32_t exponent);

// |x|: the sign bit cleared. Never raises anything, not even for a NaN.
Extended Abs(Extended x);

// The square root, rounded once. SquareRoot(-0) is -0; the root of any
// other negative number is an invalid operation.
Extended SquareRoot(Extended x);

// The unit's cosine. x is reduced modulo pi/2 with the unit's own 66-bit
// approximation of pi, so far from 0 the result parts from the true cosine
// in its last bits. For |x| of 2^63 or more the unit declines to reduce,
// and the result is 0. The cosine of an infinity is an invalid operation.
Extended Cosine(Extended x);

// x rounded to a double, as a store into a double variable rounds it: a
// finite x that rounds to 2^1024 or beyond (1e400, or 1.8e308) is the
// overflow fault, raised here and not later; below 2^-1022 the double is
// subnormal, and 1e-400 becomes 0 with the sign of x; an infinity stays an
// infinity.
double StoreReal(Extended x);

// x rounded to a whole number under the control word's rounding (to
// nearest, ties to even: 2.5 gives 2 and 3.5 gives 4), as a 64-bit
// integer. For |x| < 2^63 it never faults.
int64_t RoundToInteger(Extended x);

}  // namespace console
