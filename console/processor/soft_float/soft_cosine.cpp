// The unit's cosine in integer arithmetic: an exact reduction by the unit's
// own pi/2, then the cosine or sine of the remainder from its Taylor series
// in 128-bit fixed point, rounded to nearest at 64 bits.
#include "soft_cosine.h"

#include <cstdint>

#include "primitives.h"
#include "rounding.h"
#include "unit_rules.h"

namespace console::soft_float {
namespace {

// The unit's pi/2 in units of 2^-65: pi cut after 66 significant bits,
// halved. True pi/2 in these units is 3243F6A8885A308D3.13198A2E..., so the
// unit's value is short by about 0.075 of a unit, 2^-68.7 in all; that gap,
// times the quotient, is what makes the unit's cosine of a large argument
// differ from the true one. The value is odd and has 66 bits, so no
// multiple of it is a 64-bit significand times a power of two: the
// remainder of a nonzero x is never zero.
constexpr uint128 kUnitHalfPi = (static_cast<uint128>(0x3) << 64) | 0x243F6A8885A308D3u;

// The largest n whose n! still fits in 128 bits (35! does not).
constexpr int kLargestFactorial = 34;

// 1/n! for n = 0..34 as 0.128 fixed point (value times 2^128), rounded to
// nearest; the entries for 0 and 1, which would be 2^128, are left zero and
// never read.
struct ReciprocalFactorials {
  uint128 value[kLargestFactorial + 1] = {};
};

constexpr ReciprocalFactorials MakeReciprocalFactorials() {
  ReciprocalFactorials table;
  uint128 factorial = 1;
  for (int n = 2; n <= kLargestFactorial; ++n) {
    factorial *= static_cast<uint128>(n);
    // 2^128 = (2^128 - 1) + 1, and 2^128 - 1 is representable.
    const uint128 allOnes = ~static_cast<uint128>(0);
    uint128 quotient = allOnes / factorial;
    uint128 remainder = allOnes % factorial + 1;
    if (remainder == factorial) {
      ++quotient;
      remainder = 0;
    }
    if (remainder >= factorial - remainder) ++quotient;  // remainder >= factorial / 2
    table.value[n] = quotient;
  }
  return table;
}

constexpr ReciprocalFactorials kReciprocalFactorial = MakeReciprocalFactorials();

// The high half of the 256-bit product, rounded down.
uint128 MultiplyHigh(uint128 a, uint128 b) {
  const uint64_t aHigh = static_cast<uint64_t>(a >> 64);
  const uint64_t aLow = static_cast<uint64_t>(a);
  const uint64_t bHigh = static_cast<uint64_t>(b >> 64);
  const uint64_t bLow = static_cast<uint64_t>(b);
  const uint128 lowLow = static_cast<uint128>(aLow) * bLow;
  const uint128 lowHigh = static_cast<uint128>(aLow) * bHigh;
  const uint128 highLow = static_cast<uint128>(aHigh) * bLow;
  const uint128 highHigh = static_cast<uint128>(aHigh) * bHigh;
  // Three terms below 2^64 each: no overflow.
  const uint128 middle = (lowLow >> 64) + static_cast<uint64_t>(lowHigh) +
                         static_cast<uint64_t>(highLow);
  return highHigh + (lowHigh >> 64) + (highLow >> 64) + (middle >> 64);
}

// With z = r^2 as 0.128 fixed point, |r| <= pi/4 so z < 0.62, the sum
//   sum over n >= 0 of (-1)^n z^n / (first + 2n)!
// by Horner's rule from the last term that still counts. Every partial sum
// stays positive, since z/(k+1)(k+2) < 1 shrinks each term below the one
// before. Each step is off by less than two units of 2^-128 (the rounded
// coefficient, the product rounded down, the rounded z), and the factor z
// damps what the earlier steps were off, so the sum is within six units.
// The terms left out are below 2^-129.
uint128 AlternatingSeries(uint128 z, int first) {
  int n = kLargestFactorial - ((kLargestFactorial - first) & 1);
  uint128 sum = kReciprocalFactorial.value[n];
  for (n -= 2; n >= first; n -= 2) sum = kReciprocalFactorial.value[n] - MultiplyHigh(z, sum);
  return sum;
}

// a * b for two positive 0.128 fixed-point values, rounded up and so never
// zero: 1 minus it must stay below 1, which 0.128 fixed point cannot hold
// (2^128 - 0 wraps to 0), and r minus it below r, as the true values are.
uint128 ProductRoundedUp(uint128 a, uint128 b) { return MultiplyHigh(a, b) + 1; }

// Rounds `significand` * 2^(exponent - 127), significand at least 2^127,
// to 64 bits as every result is rounded (rounding.h), to nearest: the
// cosine takes no control word. Its results lie well inside the range, so
// no mask is read.
ExtendedBits RoundedToNearest(bool negative, uint128 significand, int32_t exponent) {
  constexpr uint16_t kToNearest = kAllExceptions;  // rounding control 0
  return RoundToExtended({negative, exponent, High(significand), Low(significand)}, kToNearest, 0).value;
}

ExtendedBits One() { return Make(false, kExtendedBias, kIntegerBit); }

}  // namespace

CosineResult CosineOfFinite(ExtendedBits x) {
  if (x.significand == 0) return {One(), false};  // +-0: exactly 1
  // |x| = significand * 2^(exponent - 63), below 2^63.
  const Finite f = Unpack(x);
  const int32_t exponent = f.exponent;
  // Below 2^-32 the cosine is above 1 - 2^-65, half an ulp below 1, and
  // rounds to 1, which it never equals.
  if (exponent < -32) return {One(), true};

  // |r| as 0.128 fixed point, the quadrant k mod 4, the sign of r.
  uint128 reduced;
  uint32_t quadrant = 0;
  bool reducedNegative = false;
  if (exponent < -1) {
    // |x| < 1/2 < pi/4: nothing to take off. The shift is 33..63.
    reduced = static_cast<uint128>(f.significand) << (exponent + 65);
  } else {
    // |x| in units of 2^-65, exact: at most 2^128 - 2^64 for x < 2^63.
    const uint128 scaled = static_cast<uint128>(f.significand) << (exponent + 2);
    // k = the nearest integer to |x| / (pi/2); the unit's pi/2 is odd in
    // these units, so there is never a tie.
    uint128 quotient = scaled / kUnitHalfPi;
    uint128 remainder = scaled - quotient * kUnitHalfPi;
    if (2 * remainder > kUnitHalfPi) {
      ++quotient;
      remainder = kUnitHalfPi - remainder;
      reducedNegative = true;
    }
    quadrant = static_cast<uint32_t>(quotient & 3);
    reduced = remainder << 63;  // remainder < 2^65
  }
  const uint128 square = MultiplyHigh(reduced, reduced);

  // cos(x) = cos(k pi/2 + r): cos r, -sin r, -cos r, sin r for k mod 4.
  if ((quadrant & 1) == 0) {
    // cos r = 1 - z (1/2! - z/4! + ...), in (0.70, 1), as 2^128 minus the
    // product. The computed value is within 6 units of 2^-128 of the true
    // one, which is never a midpoint between two 64-bit values, but two
    // remainders bring it close: for |r| = 2^-32 and 3 * 2^-32, 1 - r^2/2 is
    // exactly a midpoint and only r^4/24, 1/24 and 27/8 units, lifts the
    // cosine above it. There the rounded-up products land on the midpoint
    // (ties to even then picks 1, the upper side) and 3 units above it. No
    // other r within 2^-30.4 of zero puts 1 - r^2/2 within reach of a
    // midpoint, and beyond it r^4/24 alone is more than 16 units; anywhere
    // else a true value that close to a midpoint is a chance of about 2^-60
    // per argument.
    const uint128 cosine = uint128{0} - ProductRoundedUp(square, AlternatingSeries(square, 2));
    return {RoundedToNearest(quadrant == 2, cosine, -1), true};
  }
  // sin r = r (1 - z (1/3! - z/5! + ...)), with r scaled up to its leading
  // bit first so that a small remainder keeps its 128 bits.
  int32_t shift = LeadingZeros(reduced);  // r is never zero
  reduced <<= shift;
  const uint128 shortfall = ProductRoundedUp(square, AlternatingSeries(square, 3));  // < 0.11
  uint128 sine = reduced - ProductRoundedUp(reduced, shortfall);
  if ((sine >> 127) == 0) {
    sine <<= 1;
    ++shift;
  }
  const bool negative = (quadrant == 1) != reducedNegative;
  return {RoundedToNearest(negative, sine, -1 - shift), true};
}

}  // namespace console::soft_float
