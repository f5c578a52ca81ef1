// The floating-point unit's cosine (fcos) in integer arithmetic, the same
// bits on any processor.
//
// The unit takes x apart as x = k * (pi/2) + r, k the nearest integer to
// x / (pi/2), |r| <= pi/4, but with its own pi: pi cut after 66 significant
// bits,
//   P = C90FDAA22168C234C * 2^-66 = 3.141592653589793238458...,
// below the true pi by 2^-67.7. The reduction with P is exact; the result is
// cos r, -sin r, -cos r or sin r for k mod 4, rounded to nearest at 64 bits.
// The exact reduction matters near a multiple of pi/2, where the cosine is
// about the distance to it and P shifts the k-th multiple by k * 2^-68.7.
// For example
//   x = 1323346562569652172.5            (403B 92EBC57F85963E64)
//     = k * pi/2 - 5.9e-21, k = 842468587426513207, so cos x = -5.9e-21;
//   but x = k * P/2 + 1.7e-3, and the unit's cosine is sin(1.7e-3)
//     = +1.703694965...e-3                (3FF5 DF4E84523EBB88E6).
// Near pi/2 itself, x = 3FFF C90FDAA22168C235 (pi/2 rounded up) gives
// exactly -2^-65 = -(x - P/2) to 64 bits, not the true -2.508e-20.
//
// Zero gives exactly 1; any other x gives an inexact result (the remainder
// r is never zero, since P/2 has 66 significant bits), and for |x| < 2^-32,
// denormals included, that result is 1. The result is the one for round to
// nearest, the programs' rounding; the unit also raises the denormal-operand
// flag for a denormal or pseudo-denormal x, which is the caller's to raise.
//
// How close this comes to the unit: the unit itself is not always correctly
// rounded. Where the exact value lies within 0.04 ulp of a midpoint between
// two 64-bit values it may round the wrong way (its error reaches 0.537
// ulp), while this code rounds a value within 2^-124 (relative) of the
// exact one; the two then differ by one ulp. Measured on an AMD EPYC:
//   arguments                             count  64 bits identical  doubles differ
//   x = n/1000, |x| <= 713              1426001      98.98%           2
//   doubles |x| <= 713, even in value   2000000      98.97%           8
//   doubles |x| <= 713, even exponents  2000000      99.990%          0
//   extended |x| < 2^63, all exponents  1000000      99.996%          0
//   extended 2^-32 <= |x| < 2^63        1000000      99.30%           1
// Never more than one ulp, as a 64-bit value or as a double, and the text
// that cosseries prints (3 decimals) is the same for every one of them.

#pragma once

#include "extended_bits.h"

namespace console::soft_float {

struct CosineResult {
  ExtendedBits value;
  bool inexact;
};

// The unit's cosine of a finite x (zero, denormal, pseudo-denormal i.e. zero
// exponent with the integer bit set, or normal) with |x| < 2^63. Special
// operands (infinities, NaNs, unsupported encodings, |x| >= 2^63) are
// handled by the caller, not here.
CosineResult CosineOfFinite(ExtendedBits x);

}  // namespace console::soft_float
