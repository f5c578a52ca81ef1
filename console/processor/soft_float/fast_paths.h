// The common case of some operations of soft_float.h, each in a function
// that gives what the plain operation gives, or declines: it returns false
// for anything it does not handle and leaves `result` unspecified, and the
// caller runs the plain operation.
//
// Each takes only operands and results for which the unit raises nothing
// that the control word could leave unmasked, so that the result is the
// whole outcome and there is no exception to tell: normals (biased exponent
// 1..7FFE, the integer bit set), zeros where it says so, and a normal
// result. Where the result can be inexact it also asks for a control word
// that rounds to nearest and masks inexact. As in soft_float.h, the
// precision control is not read.
//
// They are inline so that the code of an operator runs them without a call
// of its own. Why each is here, and what was tried and not kept, is in
// docs/performance.md. The widening of a normal double or a zero, the fast
// path of the operators' own header, is in extended_format.h. Each is held
// to its plain operation and to the unit (tests/processor).
//
// Examples: DivideByPowerOfTwo(3, 2) gives 1.5; DivideByPowerOfTwo(3, 3)
// declines; StoreNormalAsDouble(2^1024 - 2^970) declines (it rounds to
// 2^1024); CompareNormalsOrZeros(+0, -0) gives Equal.
#pragma once

#include <cstdint>

#include "extended_bits.h"
#include "primitives.h"
#include "rounding.h"
#include "outcome.h"
#include "unit_rules.h"

namespace console::soft_float {

// fdiv of a normal by a normal power of two: a moves by the divisor's
// exponent, exactly, and nothing is raised under any control word.
[[gnu::always_inline]] inline bool DivideByPowerOfTwo(ExtendedBits a, ExtendedBits b, ExtendedBits& result) {
  if (b.significand != kIntegerBit || !BothNormal(a, b)) return false;
  const int32_t biased = a.BiasedExponent() - b.BiasedExponent() + kExtendedBias;
  if (static_cast<uint32_t>(biased - 1) >= kExtendedMaxExponent - 1) return false;  // not a normal
  result = Make(a.Negative() != b.Negative(), biased, a.significand);
  return true;
}

// fstp m64 of a normal whose double is a normal, rounding to nearest with
// inexact masked.
[[gnu::always_inline]] inline bool StoreNormalAsDouble(ExtendedBits a, uint16_t controlWord, uint64_t& doubleBits) {
  const bool nearestInexactMasked =
      RoundingOf(controlWord) == Rounding::Nearest && Stopping(kInexact, controlWord) == 0;
  if (!nearestInexactMasked || !IsNormal(a)) return false;
  const int32_t exponent = a.BiasedExponent() - kExtendedBias + kDoubleFormat.bias;
  if (static_cast<uint32_t>(exponent - 1) >= kDoubleFormat.maxExponent) return false;  // beyond the double's normals
  // The integer bit, bit 52 of the significand rounded, adds one to the
  // exponent field, and a rounding that carries out of 53 bits one more.
  const Cut cut = CutAfter(a.significand, 0, kDoubleFormat.precision);
  const uint64_t sign = static_cast<uint64_t>(a.Negative() ? 1 : 0) << 63;  // the double's sign bit
  const uint64_t bits =
      sign + (static_cast<uint64_t>(exponent - 1) << kDoubleFractionBits) + Rounded(cut, Rounding::Nearest, false);
  if (DoubleExponent(bits) == kDoubleMaxExponent) return false;  // rounded up to 2^1024: overflow
  doubleBits = bits;
  return true;
}

// fcomi and fucomi of normals and zeros, which raise nothing under any
// control word: the two agree there.
[[gnu::always_inline]] inline bool CompareNormalsOrZeros(ExtendedBits a, ExtendedBits b, Order& order) {
  const auto normalOrZero = [](ExtendedBits x) { return IsNormal(x) || (x.BiasedExponent() == 0 && x.significand == 0); };
  if (!normalOrZero(a) || !normalOrZero(b)) return false;
  // The magnitude of a normal or a zero: the exponent, then the
  // significand; a zero's is 0.
  order = OrderOf(a.Negative(), Words(a.BiasedExponent(), a.significand), b.Negative(),
                  Words(b.BiasedExponent(), b.significand));
  return true;
}

}  // namespace console::soft_float
