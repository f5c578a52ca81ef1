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
// of its own. A fast path is kept only where it is at least twice as fast as
// its plain operation (bench/soft_float_bench.cpp, both as the operators
// run them), or where cosseries needs it to stay within 1.5 times the CPU
// time of the unit's build (docs/performance.md): the quotient by a power of
// two and the comparison for the first, the store to a double and the
// widening of a double for the second. The sum (twice), the product and
// the quotient by any divisor were tried and were not kept. Each is held to
// its plain operation and to the unit (tests/processor).
//
// Examples: DivideByPowerOfTwo(3, 2) gives 1.5; DivideByPowerOfTwo(3, 3)
// declines; StoreNormalAsDouble(2^1024 - 2^970) declines (it rounds to
// 2^1024); CompareNormalsOrZeros(+0, -0) gives Equal;
// WidenNormalOrZeroDouble(2^-1074) declines (a denormal operand).
#pragma once

#include <cstdint>

#include "extended_bits.h"
#include "primitives.h"
#include "rounding.h"
#include "outcome.h"
#include "unit_rules.h"
#include "widening.h"

namespace console::soft_float {

// The widening of a double (WidenNormalOrZeroDouble) is in widening.h, for
// the operators' header; its constant is the format's.
static_assert(kWideningRebias == kExtendedBias - kDoubleFormat.bias, "a double's exponent rebiased");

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
  const bool nearestInexactMasked = RoundingOf(controlWord) == Rounding::Nearest && !Unmasked(controlWord, kInexact);
  if (!nearestInexactMasked || !IsNormal(a)) return false;
  const int32_t exponent = a.BiasedExponent() - kExtendedBias + kDoubleFormat.bias;
  if (static_cast<uint32_t>(exponent - 1) >= kDoubleFormat.maxExponent) return false;  // beyond the double's normals
  // The integer bit, bit 52 of the significand rounded, adds one to the
  // exponent field, and a rounding that carries out of 53 bits one more.
  const Cut cut = CutAfter(a.significand, 0, kDoubleFormat.precision);
  const uint64_t sign = static_cast<uint64_t>(a.Negative() ? 1 : 0) << 63;
  const uint64_t bits = sign + (static_cast<uint64_t>(exponent - 1) << 52) + Rounded(cut, Rounding::Nearest, false);
  if (((bits >> 52) & 0x7FF) == 0x7FF) return false;  // rounded up to 2^1024: overflow
  doubleBits = bits;
  return true;
}

// fcomi and fucomi of normals and zeros, which raise nothing under any
// control word: the two agree there.
[[gnu::always_inline]] inline bool CompareNormalsOrZeros(ExtendedBits a, ExtendedBits b, Order& order) {
  const auto normalOrZero = [](ExtendedBits x) { return IsNormal(x) || (x.BiasedExponent() == 0 && x.significand == 0); };
  if (!normalOrZero(a) || !normalOrZero(b)) return false;
  // The magnitudes in their order: the exponent, then the significand; a
  // zero's is 0.
  const uint128 ma = Words(a.BiasedExponent(), a.significand);
  const uint128 mb = Words(b.BiasedExponent(), b.significand);
  if (a.Negative() != b.Negative()) {
    order = (ma | mb) == 0 ? Order::Equal : a.Negative() ? Order::Less : Order::Greater;  // +0 is -0
  } else if (ma == mb) {
    order = Order::Equal;
  } else {
    order = (ma < mb) != a.Negative() ? Order::Less : Order::Greater;
  }
  return true;
}

}  // namespace console::soft_float
