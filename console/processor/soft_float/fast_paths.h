// The common case of the operations that the programs run most, each in a
// function that gives what the plain operation of soft_float.h gives, or
// declines.
//
// A fast path takes only normal operands (biased exponent 1..7FFE, the
// integer bit set) under a control word that rounds to nearest and masks
// inexact, and only a result that is itself a normal. Then the unit raises
// nothing but inexact, which that word masks: there is no exception to
// tell, and the result is the whole outcome. For anything else (another
// rounding, an unmasked inexact, an operand that is a zero, a denormal, an
// infinity, a NaN or unsupported, a result that overflows or is tiny, an
// exact zero sum) it returns false and leaves `result` unspecified, and the
// caller runs the plain operation. Products and quotients settle their
// exponent before the rounding, and may also decline a normal result
// within two binades of either end of the range. As in soft_float.h, the
// precision control is not read.
//
// They are inline so that the code of an operator runs them without a call
// of its own, and each is measured against its plain operation
// (bench/soft_float_bench.cpp) and held to it (tests/processor).
//
// Examples: MultiplyNormals(1.5, 1.5) gives 2.25; AddNormals(1, -1)
// declines (the sum is +0); DivideNormals(1, 3) gives 3FFD:AAAAAAAAAAAAAAAB;
// StoreNormalAsDouble(2^1024 - 2^970) declines (it rounds to 2^1024).
#pragma once

#include <cstdint>

#include "extended_bits.h"
#include "soft_float.h"

namespace console::soft {

namespace fast_path {

using uint128 = unsigned __int128;

inline constexpr uint64_t kIntegerBit = 0x8000000000000000u;
inline constexpr uint16_t kSignBit = 0x8000;
inline constexpr uint16_t kRoundingControl = 0x0C00;

[[gnu::always_inline]] inline bool NearestWithInexactMasked(uint16_t controlWord) {
  return (controlWord & (kRoundingControl | kInexact)) == kInexact;
}

// A biased exponent of the normals, 1..7FFE.
[[gnu::always_inline]] inline bool NormalExponent(int32_t biased) {
  return static_cast<uint32_t>(biased - 1) < kExtendedMaxExponent - 1;
}

// An exponent that stays a normal's when up to `headroom` is added to it.
[[gnu::always_inline]] inline bool NormalWithHeadroom(int32_t biased, int32_t headroom) {
  return biased >= 1 && biased <= kExtendedMaxExponent - 1 - headroom;
}

[[gnu::always_inline]] inline bool IsNormal(ExtendedBits x) { return NormalExponent(x.BiasedExponent()) && x.IntegerBit(); }

// A normal's magnitude as one number in the order of the magnitudes: the
// exponent, then the significand.
[[gnu::always_inline]] inline uint128 Magnitude(ExtendedBits x) {
  return (static_cast<uint128>(x.BiasedExponent()) << 64) | x.significand;
}

[[gnu::always_inline]] inline ExtendedBits Make(bool negative, int32_t biased, uint64_t significand) {
  ExtendedBits x;
  x.significand = significand;
  x.signAndExponent = static_cast<uint16_t>((negative ? kSignBit : 0) | biased);
  return x;
}

// high:low, with bit 63 of high set, rounded to nearest with ties to even
// at the last bit of high. When the rounding carries out of the 64 bits
// (all ones and one more) the result is 2^63 and `biased` goes up by one.
[[gnu::always_inline]] inline uint64_t RoundToNearest(uint64_t high, uint64_t low, int32_t& biased) {
  const uint64_t half = low >> 63;
  const uint64_t beyondHalfOrOdd = ((low << 1) != 0) | (high & 1);
  const uint64_t rounded = high + (half & beyondHalfOrOdd);
  const uint64_t carried = rounded < high ? 1 : 0;  // wrapped to 0
  biased += static_cast<int32_t>(carried);
  return rounded | (carried << 63);
}

}  // namespace fast_path

// fadd of normals.
[[gnu::always_inline]] inline bool AddNormals(ExtendedBits a, ExtendedBits b, uint16_t controlWord, ExtendedBits& result) {
  using namespace fast_path;
  if (!NearestWithInexactMasked(controlWord) || !IsNormal(a) || !IsNormal(b)) return false;
  // x the operand of larger magnitude, whose sign the sum takes; y the other.
  const bool aLarger = Magnitude(a) >= Magnitude(b);
  const ExtendedBits x = aLarger ? a : b;
  const ExtendedBits y = aLarger ? b : a;
  // y aligned to x: its significand shifted right by the difference of the
  // exponents, into `yHigh` beside x's significand and `yLow` below it. Up
  // to 63 binades apart nothing of y is lost; further apart, what falls off
  // is folded into bit 0 of yLow, below the bits that the rounding reads
  // but enough to tell them nonzero.
  const uint32_t distance = static_cast<uint32_t>(x.BiasedExponent() - y.BiasedExponent());
  uint64_t yHigh = 0;
  uint64_t yLow;
  if (distance < 64) {
    yHigh = y.significand >> distance;
    yLow = (y.significand << 1) << (63 - distance);
  } else if (distance < 128) {
    const uint32_t cut = distance - 64;
    yLow = (y.significand >> cut) | (((y.significand << 1) << (63 - cut)) != 0 ? 1 : 0);
  } else {
    yLow = 1;
  }
  // The sum as two words, normalized: bit 63 of `high` set.
  int32_t biased = x.BiasedExponent();
  uint64_t high;
  uint64_t low;
  if (a.Negative() == b.Negative()) {
    high = x.significand + yHigh;
    low = yLow;
    if (high < yHigh) {  // carried out: shifted right once, the bit that falls off kept as sticky
      low = (low >> 1) | (high << 63) | (low & 1);
      high = (high >> 1) | kIntegerBit;
      ++biased;
    }
  } else {
    low = 0 - yLow;
    high = x.significand - yHigh - (yLow != 0 ? 1 : 0);
    if (high == 0) {  // only a y within one binade of x takes the whole word away
      if (low == 0) return false;  // an exact zero
      high = low;
      low = 0;
      biased -= 64;
    }
    const int shift = __builtin_clzll(high);
    high = (high << shift) | ((low >> 1) >> (63 - shift));
    low <<= shift;
    biased -= shift;
  }
  const uint64_t significand = RoundToNearest(high, low, biased);
  if (!NormalExponent(biased)) return false;
  result = Make(x.Negative(), biased, significand);
  return true;
}

// fsub of normals: a + (-b).
[[gnu::always_inline]] inline bool SubtractNormals(ExtendedBits a, ExtendedBits b, uint16_t controlWord,
                                                   ExtendedBits& result) {
  b.signAndExponent ^= fast_path::kSignBit;
  return AddNormals(a, b, controlWord, result);
}

// fmul of normals.
[[gnu::always_inline]] inline bool MultiplyNormals(ExtendedBits a, ExtendedBits b, uint16_t controlWord,
                                                   ExtendedBits& result) {
  using namespace fast_path;
  if (!NearestWithInexactMasked(controlWord) || !IsNormal(a) || !IsNormal(b)) return false;
  // The exponent before the product's leading bit and the rounding's carry,
  // which add at most two: settled first, at the cost of declining a few
  // products at the ends of the range.
  const int32_t biased = a.BiasedExponent() + b.BiasedExponent() - kExtendedBias;
  if (!NormalWithHeadroom(biased, 2)) return false;
  // The product of two significands in [2^63, 2^64) lies in [2^126, 2^128):
  // one shift puts its leading bit at bit 127 (by arithmetic, not a branch:
  // the bit is as likely there as not).
  const uint128 product = static_cast<uint128>(a.significand) * b.significand;
  uint64_t high = static_cast<uint64_t>(product >> 64);
  uint64_t low = static_cast<uint64_t>(product);
  const uint64_t top = high >> 63;
  const uint64_t shift = 1 - top;
  high = (high << shift) | ((low >> 63) & shift);
  low <<= shift;
  int32_t exponent = biased + static_cast<int32_t>(top);
  const uint64_t significand = RoundToNearest(high, low, exponent);
  result = Make(a.Negative() != b.Negative(), exponent, significand);
  return true;
}

// fdiv of normals.
[[gnu::always_inline]] inline bool DivideNormals(ExtendedBits a, ExtendedBits b, uint16_t controlWord,
                                                 ExtendedBits& result) {
  using namespace fast_path;
  if (!NearestWithInexactMasked(controlWord) || !IsNormal(a) || !IsNormal(b)) return false;
  // A 128-by-64 division whose quotient fits 64 bits with its leading bit at
  // bit 63: the dividend is a's significand shifted left by 63, or by 64
  // when it is below the divisor's. (By arithmetic, not a branch: it is as
  // likely below as not.)
  const uint64_t divisor = b.significand;
  const uint64_t smaller = a.significand < divisor ? 1 : 0;
  // The exponent is settled before the division, so that nothing but the
  // quotient's own words waits for it: one that a carry of the rounding
  // could take beyond the normals is left to the plain operation.
  const int32_t biased = a.BiasedExponent() - b.BiasedExponent() + kExtendedBias - static_cast<int32_t>(smaller);
  if (!NormalWithHeadroom(biased, 1)) return false;
  const uint16_t signAndExponent = static_cast<uint16_t>((a.Negative() != b.Negative() ? kSignBit : 0) | biased);
  if (divisor == kIntegerBit) {
    // A power of two only moves the exponent: exact.
    result = {a.significand, signAndExponent};
    return true;
  }
  const uint64_t high = a.significand >> (1 - smaller);
  const uint64_t low = (a.significand << 63) & (smaller - 1);
  const uint64_t quotient = static_cast<uint64_t>(((static_cast<uint128>(high) << 64) | low) / divisor);
  const uint64_t remainder = low - quotient * divisor;
  // The rest, remainder / divisor, is never exactly one half (a 64-bit
  // significand is not the divisor times an odd number of 65 bits), so
  // it rounds up exactly when it is above: 2 remainder > divisor.
  const uint128 rounded = static_cast<uint128>(quotient) + (divisor - remainder < remainder);
  const uint64_t carried = static_cast<uint64_t>(rounded >> 64);  // all ones and one more
  result = {static_cast<uint64_t>(rounded) | (carried << 63), static_cast<uint16_t>(signAndExponent + carried)};
  return true;
}

// fld m64 of a normal double: exact, nothing raised, under any control word.
[[gnu::always_inline]] inline bool WidenNormalDouble(uint64_t doubleBits, ExtendedBits& result) {
  const uint32_t exponent = static_cast<uint32_t>(doubleBits >> 52) & 0x7FF;
  if (exponent - 1 >= 0x7FE) return false;  // zeros, subnormals, infinities, NaNs
  // The 52 bits of the fraction below the integer bit, which the double
  // leaves implicit.
  result.significand = fast_path::kIntegerBit | (doubleBits << 11);
  result.signAndExponent =
      static_cast<uint16_t>(((doubleBits >> 48) & fast_path::kSignBit) | (exponent - 1023 + kExtendedBias));
  return true;
}

// fstp m64 of a normal whose double is a normal.
[[gnu::always_inline]] inline bool StoreNormalAsDouble(ExtendedBits a, uint16_t controlWord, uint64_t& doubleBits) {
  using namespace fast_path;
  if (!NearestWithInexactMasked(controlWord) || !IsNormal(a)) return false;
  const int32_t exponent = a.BiasedExponent() - kExtendedBias + 1023;
  if (static_cast<uint32_t>(exponent - 1) >= 0x7FE) return false;  // beyond the double's normals
  // 53 bits kept, 11 cut, rounded to nearest with ties to even: one more
  // when the cut bits and the last kept bit add up to more than 0x400.
  const uint64_t kept = a.significand >> 11;
  const uint64_t cut = a.significand & 0x7FF;
  const uint64_t up = (cut + 0x3FF + (kept & 1)) >> 11;
  // The integer bit, bit 52 of `kept`, adds one to the exponent field, and
  // a rounding that carries out of 53 bits one more.
  const uint64_t sign = static_cast<uint64_t>(a.Negative() ? 1 : 0) << 63;
  const uint64_t bits = sign + (static_cast<uint64_t>(exponent - 1) << 52) + kept + up;
  if (((bits >> 52) & 0x7FF) == 0x7FF) return false;  // rounded up to 2^1024: overflow
  doubleBits = bits;
  return true;
}

// fcomi and fucomi of normals and zeros, which raise nothing: the two
// agree there.
[[gnu::always_inline]] inline bool CompareNormalsOrZeros(ExtendedBits a, ExtendedBits b, Order& order) {
  using namespace fast_path;
  const auto normalOrZero = [](ExtendedBits x) { return IsNormal(x) || (x.BiasedExponent() == 0 && x.significand == 0); };
  if (!normalOrZero(a) || !normalOrZero(b)) return false;
  const uint128 ma = Magnitude(a);  // 0 for a zero
  const uint128 mb = Magnitude(b);
  if (a.Negative() != b.Negative()) {
    order = (ma | mb) == 0 ? Order::Equal : a.Negative() ? Order::Less : Order::Greater;  // +0 is -0
  } else if (ma == mb) {
    order = Order::Equal;
  } else {
    order = (ma < mb) != a.Negative() ? Order::Less : Order::Greater;
  }
  return true;
}

}  // namespace console::soft
