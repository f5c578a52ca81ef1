// How the software arithmetic rounds, as the unit does: one rounding rule
// (Rounded) for every result, whether an operation's, the cosine's, a
// store's to a double or a conversion's to an integer, and one routine
// that rounds an exact result into a format with the unit's overflow and
// underflow: RoundUnbounded, then RoundBeyondRange for a result beyond the
// format's normals (RoundExact, and RoundToExtended for an operation's
// outcome).
#pragma once

#include <cstdint>

#include "extended_bits.h"
#include "primitives.h"
#include "outcome.h"
#include "unit_rules.h"

namespace console::soft_float {

// The rounding control, bits 10-11 of the control word.
enum class Rounding : uint8_t { Nearest = 0, Down = 1, Up = 2, TowardZero = 3 };

inline Rounding RoundingOf(uint16_t controlWord) { return static_cast<Rounding>((controlWord >> 10) & 3); }

// ---------------------------------------------------------------------------
// The rounding rule.

// A magnitude cut short: `kept` the bits kept, `rest` the bits cut off,
// left-aligned, so that bit 63 of `rest` is worth half a unit of the last
// bit kept. A bit set further down than `rest` holds is folded into its
// bit 0, which is never the half bit: only whether the rest is zero, below,
// at or above one half counts.
struct Cut {
  uint64_t kept;
  uint64_t rest;
};

inline constexpr uint64_t kHalf = uint64_t{1} << 63;

// The unit adds one unit to `kept` to nearest when the rest is above one
// half, or exactly one half and `kept` odd (ties to even); down or up when
// anything is cut from a magnitude of that sign; toward zero never. As an
// addition: a bias added to the rest carries into `kept` exactly then
// (half less one for nearest, one more for an odd `kept`; all ones away
// from zero; none toward it). The carry is the rounding, and no branch
// waits on it. The sum may carry out of the bits kept.
[[gnu::always_inline]] inline uint64_t RoundingBias(const Cut& cut, Rounding rounding, bool negative) {
  if (rounding == Rounding::Nearest) return kHalf - 1 + (cut.kept & 1);  // the programs' rounding, tested first
  const bool awayFromZero = rounding == (negative ? Rounding::Down : Rounding::Up);
  return awayFromZero ? ~uint64_t{0} : 0;
}

[[gnu::always_inline]] inline uint64_t Rounded(const Cut& cut, Rounding rounding, bool negative) {
  return High(Words(cut.kept, cut.rest) + RoundingBias(cut, rounding, negative));
}

// A 128-bit value, in two words, cut after its top `keptBits` bits, 1 to
// 64.
[[gnu::always_inline]] inline Cut CutAfter(uint64_t high, uint64_t low, int keptBits) {
  if (keptBits == 64) return {high, low};
  return {high >> (64 - keptBits), (high << keptBits) | (low != 0 ? 1 : 0)};
}

// The same for any number of bits kept, none or fewer (a value below one
// unit) included: the cut of a denormal result or of an integer part.
inline Cut CutAfterAny(uint64_t high, uint64_t low, int32_t keptBits) {
  if (keptBits >= 1) return CutAfter(high, low, keptBits);
  if (keptBits == 0) return {0, high | (low != 0 ? 1 : 0)};
  return {0, (high | low) != 0 ? 1u : 0u};  // below one half
}

// ---------------------------------------------------------------------------
// Exact results, rounded into a format.

// An exact nonzero result: (-1)^negative x significand x 2^(exponent - 127),
// the 128-bit significand in two words, high:low, normalized (bit 63 of
// high set). Bits below bit 0 may have been folded into bit 0, which is
// never rounded at.
struct Exact {
  bool negative;
  int32_t exponent;
  uint64_t high;
  uint64_t low;
};

// A finite nonzero operand as an exact result.
[[gnu::always_inline]] inline Exact ExactOf(const Finite& x) { return {x.negative, x.exponent, x.significand, 0}; }

// A destination format: `precision` significand bits with the integer bit
// explicit at bit precision-1, biased exponents 1..maxExponent for normals.
struct Format {
  int precision;
  int32_t bias;
  int32_t maxExponent;
};
inline constexpr Format kExtendedFormat{64, kExtendedBias, kExtendedMaxExponent - 1};
inline constexpr Format kDoubleFormat{kDoubleFractionBits + 1, kDoubleBias, kDoubleMaxExponent - 1};

// A result rounded into a format. biasedExponent is 0 for a denormal or
// zero (then the significand's integer bit is clear) and maxExponent + 1
// for an infinity (then the significand is the integer bit alone).
struct RoundedResult {
  uint64_t significand;
  int32_t biasedExponent;
  bool negative;
  uint8_t exceptions;
};

// Where a result goes. Into a register, an unmasked overflow or underflow
// still delivers the rounded result (scaled into range), so the unit stops
// with the inexact of that rounding too; into memory it stops before the
// store, with overflow or underflow alone.
enum class Destination : uint8_t { Register, Memory };

// Whether a significand rounded at kPrecision bits carried out of them:
// 1.11..1 became 10.00..0 (at 64 bits the sum wrapped to 0).
template <int kPrecision>
[[gnu::always_inline]] inline bool CarriedOut(uint64_t rounded) {
  return kPrecision == 64 ? rounded == 0 : (rounded >> kPrecision) != 0;
}

// A result whose exponent, rounded with an unbounded exponent, lies beyond
// the normals of the format: overflow, or a tiny result (tininess after
// rounding). Out of line and cold; the exact result comes in its parts, in
// registers, so that the common case around the call keeps its own in
// registers too.
template <const Format& kFormat, Destination kDestination>
[[gnu::noinline, gnu::cold]] RoundedResult RoundBeyondRange(uint64_t high, uint64_t low, int32_t exactExponent,
                                                            bool negative, uint16_t controlWord) {
  constexpr uint64_t kTop = uint64_t{1} << (kFormat.precision - 1);  // the integer bit
  constexpr int32_t kInfinityExponent = kFormat.maxExponent + 1;
  const Rounding rounding = RoundingOf(controlWord);
  // The rounding with an unbounded exponent, as RoundUnbounded made it.
  const Cut cut = CutAfter(high, low, kFormat.precision);
  const bool carried = CarriedOut<kFormat.precision>(Rounded(cut, rounding, negative));
  const int32_t biased = exactExponent + kFormat.bias + (carried ? 1 : 0);
  const uint8_t stopInexact = kDestination == Destination::Register && cut.rest != 0 ? kInexact : 0;

  if (biased > kFormat.maxExponent) {
    // Overflow. Unmasked, the unit stops.
    if (Stopping(kOverflow, controlWord) != 0) {
      return {kTop, kInfinityExponent, negative, static_cast<uint8_t>(kOverflow | stopInexact)};
    }
    const bool toInfinity = rounding == Rounding::Nearest || (rounding == Rounding::Up && !negative) ||
                            (rounding == Rounding::Down && negative);
    if (toInfinity) return {kTop, kInfinityExponent, negative, kOverflow | kInexact};
    return {kTop | (kTop - 1), kFormat.maxExponent, negative, kOverflow | kInexact};
  }

  // Tiny. Unmasked, the unit stops even for an exact result.
  if (Stopping(kUnderflow, controlWord) != 0) return {0, 0, negative, static_cast<uint8_t>(kUnderflow | stopInexact)};
  // Masked: rounded again, from the exact result, on the denormal grid,
  // whose unit is that of biased exponent 1; a carry into the integer bit
  // makes it the smallest normal.
  const Cut denormal = CutAfterAny(high, low, kFormat.precision - (1 - (exactExponent + kFormat.bias)));
  const uint64_t significand = Rounded(denormal, rounding, negative);
  const int32_t exponent = (significand & kTop) != 0 ? 1 : 0;
  return {significand, exponent, negative, static_cast<uint8_t>(denormal.rest != 0 ? kUnderflow | kInexact : 0)};
}

// Rounds an exact result to a format's precision under a control word,
// with an unbounded exponent: the first step. The biased exponent may lie
// beyond the format's normals (InRange).
template <const Format& kFormat>
[[gnu::always_inline]] inline RoundedResult RoundUnbounded(const Exact& exact, uint16_t controlWord) {
  constexpr int kPrecision = kFormat.precision;
  constexpr uint64_t kTop = uint64_t{1} << (kPrecision - 1);  // the integer bit
  const Cut cut = CutAfter(exact.high, exact.low, kPrecision);
  uint64_t significand = Rounded(cut, RoundingOf(controlWord), exact.negative);
  int32_t biased = exact.exponent + kFormat.bias;
  if (CarriedOut<kPrecision>(significand)) {
    significand = kTop;
    ++biased;
  }
  return {significand, biased, exact.negative, static_cast<uint8_t>(cut.rest != 0 ? kInexact : 0)};
}

// Whether a result so rounded is a normal of the format, as it stands.
template <const Format& kFormat>
[[gnu::always_inline]] inline bool InRange(const RoundedResult& r) {
  return static_cast<uint32_t>(r.biasedExponent - 1) < static_cast<uint32_t>(kFormat.maxExponent);
}

// Rounds an exact result into a format under a control word: once, to
// the format's precision with an unbounded exponent, then overflow or
// underflow by the rules of results in soft_float.h.
template <const Format& kFormat, Destination kDestination>
[[gnu::always_inline]] inline RoundedResult RoundExact(const Exact& exact, uint16_t controlWord) {
  const RoundedResult r = RoundUnbounded<kFormat>(exact, controlWord);
  if (!InRange<kFormat>(r)) {
    return RoundBeyondRange<kFormat, kDestination>(exact.high, exact.low, exact.exponent, exact.negative, controlWord);
  }
  return r;
}

// The outcome of an operation whose result lies beyond the normals, made
// whole here rather than after the call, so that no path of the common
// case comes back from the call (docs/performance.md tells what that
// saves).
[[gnu::noinline, gnu::cold]] inline Outcome OutcomeBeyondRange(uint64_t high, uint64_t low, int32_t exponent,
                                                                bool negative, uint16_t controlWord, uint8_t raised) {
  const RoundedResult r =
      RoundBeyondRange<kExtendedFormat, Destination::Register>(high, low, exponent, negative, controlWord);
  return {Make(negative, r.biasedExponent, r.significand), static_cast<uint8_t>(raised | r.exceptions)};
}

// An exact result rounded into a register: the outcome of an operation,
// with `raised` (the denormal operand) before what the rounding raised.
// The sign is taken from the exact result, which the rounding keeps, not
// from the rounded one, which g++ would pack with the exceptions into one
// register (docs/performance.md).
[[gnu::always_inline]] inline Outcome RoundToExtended(const Exact& exact, uint16_t controlWord, uint8_t raised) {
  const RoundedResult r = RoundUnbounded<kExtendedFormat>(exact, controlWord);
  if (!InRange<kExtendedFormat>(r)) {
    return OutcomeBeyondRange(exact.high, exact.low, exact.exponent, exact.negative, controlWord, raised);
  }
  return {Make(exact.negative, r.biasedExponent, r.significand), static_cast<uint8_t>(raised | r.exceptions)};
}

}  // namespace console::soft_float
