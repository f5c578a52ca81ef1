// The x87 unit's arithmetic in software: the rules are in soft_float.h.
//
// Every operation goes the same way: the common case first, operands that
// are all normal; any other operand is classified and the special ones are
// dealt with in the unit's order (unsupported encodings, NaNs, the
// operation's own invalid cases, infinities and zeros, denormal operands).
// The exact result of finite operands is then formed as a sign, an
// exponent and a 128-bit significand, and handed to the one rounding
// routine, RoundExact.
//
// The small steps of the common case are always inlined: a result that
// went through memory from one step to the next cost as much as the steps.
#include "soft_float.h"

#include "soft_cosine.h"

namespace console::soft {

namespace {

using uint128 = unsigned __int128;

constexpr uint64_t kIntegerBit = 0x8000000000000000u;
constexpr uint64_t kQuietBit = 0x4000000000000000u;
constexpr uint16_t kSignBit = 0x8000;

// ---------------------------------------------------------------------------
// Operands.

enum class Kind : uint8_t {
  kZero,
  kNormal,
  kDenormal,  // denormals and pseudo-denormals
  kInfinity,
  kQuietNaN,
  kSignallingNaN,
  kUnsupported,  // unnormals, pseudo-infinities, pseudo-NaNs
};

Kind Classify(ExtendedBits x) {
  const int32_t exponent = x.BiasedExponent();
  if (exponent == 0) return x.significand == 0 ? Kind::kZero : Kind::kDenormal;
  if (!x.IntegerBit()) return Kind::kUnsupported;
  if (exponent != kExtendedMaxExponent) return Kind::kNormal;
  if ((x.significand << 1) == 0) return Kind::kInfinity;
  return (x.significand & kQuietBit) != 0 ? Kind::kQuietNaN : Kind::kSignallingNaN;
}

// The common case, tested before any classification: a normal operand.
[[gnu::always_inline]] inline bool IsNormal(ExtendedBits x) {
  return static_cast<uint32_t>(x.BiasedExponent() - 1) < kExtendedMaxExponent - 1 && x.IntegerBit();
}
[[gnu::always_inline]] inline bool BothNormal(ExtendedBits a, ExtendedBits b) { return IsNormal(a) && IsNormal(b); }
bool Unlikely(bool condition) { return __builtin_expect(condition, 0); }

bool IsNaN(Kind k) { return k == Kind::kQuietNaN || k == Kind::kSignallingNaN; }
bool IsFinite(Kind k) { return k == Kind::kZero || k == Kind::kNormal || k == Kind::kDenormal; }

// A finite nonzero value: (-1)^negative x significand x 2^(exponent - 63),
// the significand normalized (bit 63 set). The exponent is unbiased and may
// lie below the extended range (a denormal normalized).
struct Finite {
  bool negative;
  int32_t exponent;
  uint64_t significand;
};

int LeadingZeros(uint64_t x) { return __builtin_clzll(x); }
[[gnu::always_inline]] inline int LeadingZeros(uint128 x) {
  const uint64_t high = static_cast<uint64_t>(x >> 64);
  return high != 0 ? LeadingZeros(high) : 64 + LeadingZeros(static_cast<uint64_t>(x));
}

// Of a normal, denormal or pseudo-denormal (not a zero).
[[gnu::always_inline]] inline Finite Unpack(ExtendedBits x) {
  const int32_t biased = x.BiasedExponent();
  if (biased != 0) return {x.Negative(), biased - kExtendedBias, x.significand};
  // Exponent 0 is worth 2^(1 - bias), like exponent 1.
  const int shift = LeadingZeros(x.significand);
  return {x.Negative(), 1 - kExtendedBias - shift, x.significand << shift};
}

[[gnu::always_inline]] inline ExtendedBits Make(bool negative, int32_t biasedExponent, uint64_t significand) {
  ExtendedBits x;
  x.significand = significand;
  x.signAndExponent = static_cast<uint16_t>((negative ? kSignBit : 0) | biasedExponent);
  return x;
}
ExtendedBits Zero(bool negative) { return Make(negative, 0, 0); }
ExtendedBits Infinity(bool negative) { return Make(negative, kExtendedMaxExponent, kIntegerBit); }
ExtendedBits Quieted(ExtendedBits nan) {
  nan.significand |= kQuietBit;
  return nan;
}

// ---------------------------------------------------------------------------
// The control word.

enum class Rounding : uint8_t { kNearest = 0, kDown = 1, kUp = 2, kTowardZero = 3 };

Rounding RoundingOf(uint16_t controlWord) { return static_cast<Rounding>((controlWord >> 10) & 3); }
bool Unmasked(uint16_t controlWord, uint8_t exception) { return (controlWord & exception) == 0; }

// Whether a magnitude cut short at its last kept bit must be incremented:
// `lowest` is that bit, `half` the first bit cut off, `sticky` whether any
// bit after it is set.
// (Written with & and |, not && and ||: no branches on data.)
[[gnu::always_inline]] inline bool RoundsUp(Rounding rounding, bool negative, bool lowest, bool half, bool sticky) {
  switch (rounding) {
    case Rounding::kNearest: return half & (sticky | lowest);
    case Rounding::kDown: return negative & (half | sticky);
    case Rounding::kUp: return (!negative) & (half | sticky);
    case Rounding::kTowardZero: return false;
  }
  return false;
}

// The sign of an exact zero sum of operands of opposite signs.
bool ZeroSumNegative(uint16_t controlWord) { return RoundingOf(controlWord) == Rounding::kDown; }

// ---------------------------------------------------------------------------
// The one rounding routine.

// An exact nonzero result: (-1)^negative x significand x 2^(exponent - 127),
// the significand normalized (bit 127 set). Bits below bit 0 may have been
// folded into bit 0 ("sticky"): the routine only rounds at bit 64 or above.
struct Exact {
  bool negative;
  int32_t exponent;
  uint128 significand;
};

// A destination format: `precision` significand bits with the integer bit
// explicit at bit precision-1, biased exponents 1..maxExponent for normals.
struct Format {
  int precision;
  int32_t bias;
  int32_t maxExponent;
};
constexpr Format kExtendedFormat{64, kExtendedBias, kExtendedMaxExponent - 1};
constexpr Format kDoubleFormat{53, 1023, 0x7FE};

// A rounded result in a format. biasedExponent is 0 for a denormal or zero
// (then the significand's integer bit is clear) and maxExponent + 1 for an
// infinity (significand: the integer bit alone).
struct Rounded {
  bool negative;
  int32_t biasedExponent;
  uint64_t significand;
  uint8_t exceptions;
};

// A significand cut short for rounding: the bits kept, the first bit cut
// off (`half`) and whether any bit after it is set (`sticky`).
struct Cut {
  uint64_t kept;
  bool half;
  bool sticky;
};

// The top `kPrecision` bits of a normalized 128-bit significand.
template <int kPrecision>
[[gnu::always_inline]] inline Cut CutToPrecision(uint128 significand) {
  constexpr int kCut = 128 - kPrecision;
  const uint128 rest = significand << (128 - kCut);  // the cut bits, left-aligned
  return {static_cast<uint64_t>(significand >> kCut), (rest >> 127) != 0, (rest << 1) != 0};
}

// The same after shifting the significand right by `extra` bits more
// (extra > 0): the denormal grid.
template <int kPrecision>
Cut CutToDenormal(uint128 significand, int32_t extra) {
  const int32_t cut = 128 - kPrecision + extra;
  if (cut > 128) return {0, false, true};  // the significand is not zero
  if (cut == 128) return {0, true, (significand << 1) != 0};
  const uint128 rest = significand << (128 - cut);
  return {static_cast<uint64_t>(significand >> cut), (rest >> 127) != 0, (rest << 1) != 0};
}

// The cut magnitude rounded under the control word's rounding: one unit
// more or not. The result may have carried into bit kPrecision.
[[gnu::always_inline]] inline uint64_t RoundCut(const Cut& cut, Rounding rounding, bool negative) {
  return cut.kept + (RoundsUp(rounding, negative, (cut.kept & 1) != 0, cut.half, cut.sticky) ? 1 : 0);
}

// Where a result goes. Into a register, an unmasked overflow or underflow
// still delivers the rounded result (scaled into range), so the unit stops
// with the inexact of that rounding too; into memory it stops before the
// store, with overflow or underflow alone.
enum class Destination : uint8_t { kRegister, kMemory };

// A result whose exponent, rounded with an unbounded exponent, lies beyond
// the normals of the format: overflow or underflow. `significand` and
// `biased` are that rounding, `inexact` whether it was inexact.
// (The exact result comes by value: its address taken would keep the
// common case's result in memory.)
template <const Format& kFormat, Destination kDestination>
[[gnu::noinline, gnu::cold]] Rounded RoundBeyondRange(Exact exact, uint16_t controlWord, int32_t biased, bool inexact) {
  constexpr int kPrecision = kFormat.precision;
  constexpr uint64_t kTop = uint64_t{1} << (kPrecision - 1);  // the integer bit
  constexpr int32_t kInfinityExponent = kFormat.maxExponent + 1;
  const Rounding rounding = RoundingOf(controlWord);
  const bool negative = exact.negative;
  const uint8_t stopInexact = kDestination == Destination::kRegister && inexact ? kInexact : 0;

  if (biased > kFormat.maxExponent) {
    // Overflow. Unmasked, the unit stops.
    if (Unmasked(controlWord, kOverflow)) return {negative, kInfinityExponent, kTop, static_cast<uint8_t>(kOverflow | stopInexact)};
    const bool toInfinity = rounding == Rounding::kNearest || (rounding == Rounding::kUp && !negative) ||
                            (rounding == Rounding::kDown && negative);
    if (toInfinity) return {negative, kInfinityExponent, kTop, kOverflow | kInexact};
    return {negative, kFormat.maxExponent, kTop | (kTop - 1), kOverflow | kInexact};
  }

  // Tiny after rounding. Unmasked, the unit stops even for an exact result.
  if (Unmasked(controlWord, kUnderflow)) return {negative, 0, 0, static_cast<uint8_t>(kUnderflow | stopInexact)};
  // Masked: rounded again on the denormal grid, whose unit is that of
  // biased exponent 1; a carry into the integer bit makes it a normal.
  const Cut cut = CutToDenormal<kPrecision>(exact.significand, 1 - (exact.exponent + kFormat.bias));
  const uint64_t significand = RoundCut(cut, rounding, negative);
  const int32_t exponent = (significand & kTop) != 0 ? 1 : 0;
  const bool denormalInexact = cut.half || cut.sticky;
  return {negative, exponent, significand, static_cast<uint8_t>(denormalInexact ? kUnderflow | kInexact : 0)};
}

// Rounds an exact result to a format under a control word: overflow,
// underflow and inexact as in soft_float.h.
template <const Format& kFormat, Destination kDestination>
[[gnu::always_inline]] inline Rounded RoundExact(const Exact& exact, uint16_t controlWord) {
  constexpr int kPrecision = kFormat.precision;
  constexpr uint64_t kTop = uint64_t{1} << (kPrecision - 1);  // the integer bit
  const Cut cut = CutToPrecision<kPrecision>(exact.significand);
  uint64_t significand = RoundCut(cut, RoundingOf(controlWord), exact.negative);
  int32_t biased = exact.exponent + kFormat.bias;
  // Carried out of the precision (1.11..1 became 10.00..0; at 64 bits the
  // sum wrapped to 0).
  const bool carried = kPrecision == 64 ? significand == 0 : (significand >> kPrecision) != 0;
  if (carried) {
    significand = kTop;
    ++biased;
  }
  const bool inexact = cut.half || cut.sticky;
  if (biased < 1 || biased > kFormat.maxExponent) {
    return RoundBeyondRange<kFormat, kDestination>(exact, controlWord, biased, inexact);
  }
  return {exact.negative, biased, significand, static_cast<uint8_t>(inexact ? kInexact : 0)};
}

[[gnu::always_inline]] inline Outcome RoundToExtended(const Exact& exact, uint16_t controlWord, uint8_t raised) {
  const Rounded r = RoundExact<kExtendedFormat, Destination::kRegister>(exact, controlWord);
  return {Make(r.negative, r.biasedExponent, r.significand), static_cast<uint8_t>(raised | r.exceptions)};
}

// ---------------------------------------------------------------------------
// Special operands of the arithmetic.

// The NaN result of an operation with a NaN operand (and no unsupported
// one), quieted; invalid when a signalling NaN is among the operands.
Outcome PropagateNaN(ExtendedBits a, Kind ka, ExtendedBits b, Kind kb) {
  const uint8_t invalid = (ka == Kind::kSignallingNaN || kb == Kind::kSignallingNaN) ? kInvalidOperation : 0;
  if (!IsNaN(kb)) return {Quieted(a), invalid};
  if (!IsNaN(ka)) return {Quieted(b), invalid};
  // Of two NaNs the larger significand as it stands wins; as a quiet NaN
  // has bit 62 set and a signalling one has not, a quiet one always wins
  // over a signalling one.
  if (a.significand != b.significand) return {Quieted(a.significand > b.significand ? a : b), invalid};
  ExtendedBits winner = a;
  if (!(a.Negative() && b.Negative())) winner.signAndExponent &= ~kSignBit;
  return {Quieted(winner), invalid};
}

Outcome Invalid() { return {kRealIndefinite, kInvalidOperation}; }

// The checks that come first for two operands: an unsupported operand, then
// NaNs. Returns true with `out` set when they decide the outcome.
bool UnsupportedOrNaN(ExtendedBits a, Kind ka, ExtendedBits b, Kind kb, Outcome& out) {
  if (ka == Kind::kUnsupported || kb == Kind::kUnsupported) {
    out = Invalid();
    return true;
  }
  if (IsNaN(ka) || IsNaN(kb)) {
    out = PropagateNaN(a, ka, b, kb);
    return true;
  }
  return false;
}

// The denormal-operand exception for finite operands. Returns true when it
// stops the unit.
bool DenormalStops(Kind ka, Kind kb, uint16_t controlWord, uint8_t& raised) {
  if (ka == Kind::kDenormal || kb == Kind::kDenormal) {
    raised = kDenormalOperand;
    return Unmasked(controlWord, kDenormalOperand);
  }
  raised = 0;
  return false;
}

Outcome Stopped(uint8_t exceptions) { return {ExtendedBits{}, exceptions}; }

// ---------------------------------------------------------------------------
// The exact operations on finite nonzero values.

// a + b for nonzero finite a, b; an exact zero sum has a zero significand.
[[gnu::always_inline]] inline Exact ExactSum(const Finite& a, const Finite& b) {
  // x is the operand of larger magnitude, y is aligned to it: as 128-bit
  // words, x's significand is the high half and y's is shifted right by the
  // difference of exponents. Up to 63 binades apart nothing of y is lost;
  // further apart, the bits it loses are folded into bit 0, below the bits
  // that the rounding reads but enough to tell them nonzero.
  const bool aLarger = a.exponent > b.exponent || (a.exponent == b.exponent && a.significand >= b.significand);
  const int32_t ex = aLarger ? a.exponent : b.exponent;
  const uint64_t sx = aLarger ? a.significand : b.significand;
  const uint64_t sy = aLarger ? b.significand : a.significand;
  const bool negative = aLarger ? a.negative : b.negative;
  const uint32_t difference = static_cast<uint32_t>(ex - (aLarger ? b.exponent : a.exponent));
  uint64_t yHigh, yLow;
  if (difference < 64) {
    yHigh = sy >> difference;
    yLow = (sy << 1) << (63 - difference);
  } else if (difference < 128) {
    yHigh = 0;
    const uint32_t cut = difference - 64;
    yLow = (sy >> cut) | (((sy << 1) << (63 - cut)) != 0 ? 1 : 0);
  } else {
    yHigh = 0;
    yLow = 1;
  }
  const uint128 wx = static_cast<uint128>(sx) << 64;
  const uint128 wy = (static_cast<uint128>(yHigh) << 64) | yLow;
  int32_t exponent = ex;
  uint128 sum;
  if (a.negative == b.negative) {
    sum = wx + wy;
    if (sum < wx) {  // carried out: 1 and the 128 bits, shifted right once
      sum = (sum >> 1) | (uint128{1} << 127) | (sum & 1);
      ++exponent;
    }
  } else {
    sum = wx - wy;
    if (sum == 0) return {false, 0, 0};
  }
  // Bit 127 of wx is worth 2^ex.
  const int shift = LeadingZeros(sum);
  return {negative, exponent - shift, sum << shift};
}

[[gnu::always_inline]] inline Exact ExactProduct(const Finite& a, const Finite& b) {
  const uint128 product = static_cast<uint128>(a.significand) * b.significand;  // in [2^126, 2^128)
  const int top = static_cast<int>(product >> 127);  // 1 when from 2^127 on
  return {a.negative != b.negative, a.exponent + b.exponent + top, product << (1 - top)};
}

// Bits below a 64-bit quotient or root from its remainder: whether the rest
// is above, at or below half a unit, and whether it is zero.
[[gnu::always_inline]] inline uint64_t RestBits(bool aboveHalf, bool exactlyHalf, bool nonzero) {
  if (aboveHalf) return 0xC000000000000000u;
  if (exactlyHalf) return 0x8000000000000000u;
  return nonzero ? 1 : 0;
}

[[gnu::always_inline]] inline Exact ExactQuotient(const Finite& a, const Finite& b) {
  // A 64-bit quotient with its integer bit at bit 63, from a 128/64
  // division whose quotient fits: the dividend's high word is below b's
  // significand.
  const uint64_t divisor = b.significand;
  const int smaller = a.significand < divisor ? 1 : 0;  // then one more bit
  const uint128 dividend = static_cast<uint128>(a.significand) << (63 + smaller);
  const int32_t exponent = a.exponent - b.exponent - smaller;
  const uint64_t quotient = static_cast<uint64_t>(dividend / divisor);
  const uint64_t remainder = static_cast<uint64_t>(dividend) - quotient * divisor;
  // The rest, remainder / divisor, against one half: 2 remainder against
  // divisor. (It is never exactly one half: that would make a significand
  // of 64 bits the product of the divisor's and an odd number of 65 bits.)
  const uint64_t other = divisor - remainder;
  const uint64_t rest = RestBits(remainder > other, remainder == other, remainder != 0);
  return {a.negative != b.negative, exponent, (static_cast<uint128>(quotient) << 64) | rest};
}

// Seeds for square roots: by the top 8 bits t of h in [2^62, 2^64)
// (t in 64..255), floor(sqrt(t x 2^8 + 2^7)), in [128, 256): sqrt(h) / 2^24
// to about 8 bits.
struct SquareRootSeeds {
  uint8_t seed[192];
};
constexpr SquareRootSeeds MakeSeeds() {
  SquareRootSeeds seeds{};
  for (uint32_t t = 64; t < 256; ++t) {
    const uint32_t v = t * 256 + 128;
    uint32_t r = 0;
    while ((r + 1) * (r + 1) <= v) ++r;
    seeds.seed[t - 64] = static_cast<uint8_t>(r);
  }
  return seeds;
}
constexpr SquareRootSeeds kSeeds = MakeSeeds();

// floor(sqrt(h)) for h in [2^62, 2^64): a value in [2^31, 2^32). Two
// Newton steps from the seed, then the last unit settled exactly.
uint64_t SquareRoot64(uint64_t h) {
  uint64_t s = static_cast<uint64_t>(kSeeds.seed[(h >> 56) - 64]) << 24;
  s = (s + h / s) >> 1;  // about 16 bits
  s = (s + h / s) >> 1;  // about 32 bits
  constexpr uint64_t kLargest = 0xFFFFFFFFu;  // so that no square below overflows
  if (s > kLargest) s = kLargest;
  while (s * s > h) --s;
  while (s < kLargest && (s + 1) * (s + 1) <= h) ++s;
  return s;
}

// floor(sqrt(m)) for m in [2^126, 2^128), and m - root^2.
uint64_t SquareRoot128(uint128 m, uint128& remainder) {
  const uint64_t s = SquareRoot64(static_cast<uint64_t>(m >> 64));
  // r0 = s 2^32 <= sqrt(m) within about 2^32; one Newton step from below
  // adds (m - r0^2) / (2 r0), which is below 2^34.
  const uint128 r0 = static_cast<uint128>(s) << 32;
  const uint128 deficit = m - r0 * r0;
  uint128 r = r0 + static_cast<uint64_t>(deficit >> 33) / s;
  if ((r >> 64) != 0) r = ~uint64_t{0};
  while (r * r > m) --r;
  while (r < ~uint64_t{0} && (r + 1) * (r + 1) <= m) ++r;
  remainder = m - r * r;
  return static_cast<uint64_t>(r);
}

Exact ExactSquareRoot(const Finite& a) {
  // a = significand x 2^(exponent - 63). With m = significand x 2^64 for an
  // odd exponent, 2^63 for an even one, sqrt(a) = sqrt(m) x 2^k with the
  // root of m in [2^63, 2^64).
  const bool odd = (a.exponent & 1) != 0;
  const uint128 m = static_cast<uint128>(a.significand) << (odd ? 64 : 63);
  const int32_t exponent = odd ? (a.exponent - 1) / 2 : a.exponent / 2;
  uint128 remainder;
  const uint64_t root = SquareRoot128(m, remainder);
  // sqrt(m) > root + 1/2 exactly when m - root^2 > root; never equal.
  const uint64_t rest = RestBits(remainder > root, false, remainder != 0);
  return {false, exponent, (static_cast<uint128>(root) << 64) | rest};
}

Exact FiniteAsExact(const Finite& x) { return {x.negative, x.exponent, static_cast<uint128>(x.significand) << 64}; }

// ---------------------------------------------------------------------------
// The arithmetic beyond the common case. Each operation first tests for the
// common case, normal operands, and goes on here for any other: the
// operands classified, the special ones dealt with in the unit's order,
// then the same exact operation and rounding as the common case.

[[gnu::noinline]] Outcome SumOfOtherOperands(ExtendedBits a, ExtendedBits b, uint16_t controlWord) {
  const Kind ka = Classify(a), kb = Classify(b);
  Outcome out;
  if (UnsupportedOrNaN(a, ka, b, kb, out)) return out;
  uint8_t raised = 0;
  if (ka == Kind::kInfinity || kb == Kind::kInfinity) {
    if (ka == Kind::kInfinity && kb == Kind::kInfinity && a.Negative() != b.Negative()) return Invalid();
    if (DenormalStops(ka, kb, controlWord, raised)) return Stopped(raised);
    return {ka == Kind::kInfinity ? a : b, raised};
  }
  if (DenormalStops(ka, kb, controlWord, raised)) return Stopped(raised);
  if (ka == Kind::kZero && kb == Kind::kZero) {
    const bool negative = a.Negative() == b.Negative() ? a.Negative() : ZeroSumNegative(controlWord);
    return {Zero(negative), raised};
  }
  // One zero: the other operand, rounded (a denormal stays exact, but is
  // still a tiny result).
  if (ka == Kind::kZero) return RoundToExtended(FiniteAsExact(Unpack(b)), controlWord, raised);
  if (kb == Kind::kZero) return RoundToExtended(FiniteAsExact(Unpack(a)), controlWord, raised);
  const Exact sum = ExactSum(Unpack(a), Unpack(b));
  if (sum.significand == 0) return {Zero(ZeroSumNegative(controlWord)), raised};
  return RoundToExtended(sum, controlWord, raised);
}

[[gnu::noinline]] Outcome ProductOfOtherOperands(ExtendedBits a, ExtendedBits b, uint16_t controlWord) {
  const Kind ka = Classify(a), kb = Classify(b);
  Outcome out;
  if (UnsupportedOrNaN(a, ka, b, kb, out)) return out;
  const bool negative = a.Negative() != b.Negative();
  const bool zero = ka == Kind::kZero || kb == Kind::kZero;
  const bool infinite = ka == Kind::kInfinity || kb == Kind::kInfinity;
  if (zero && infinite) return Invalid();
  uint8_t raised = 0;
  if (DenormalStops(ka, kb, controlWord, raised)) return Stopped(raised);
  if (infinite) return {Infinity(negative), raised};
  if (zero) return {Zero(negative), raised};
  return RoundToExtended(ExactProduct(Unpack(a), Unpack(b)), controlWord, raised);
}

[[gnu::noinline]] Outcome QuotientOfOtherOperands(ExtendedBits a, ExtendedBits b, uint16_t controlWord) {
  const Kind ka = Classify(a), kb = Classify(b);
  Outcome out;
  if (UnsupportedOrNaN(a, ka, b, kb, out)) return out;
  const bool negative = a.Negative() != b.Negative();
  if ((ka == Kind::kZero && kb == Kind::kZero) || (ka == Kind::kInfinity && kb == Kind::kInfinity)) return Invalid();
  if (kb == Kind::kZero) {
    // inf / 0 is an exact infinity; any finite nonzero / 0 a zero divide,
    // which comes before the denormal operand.
    return {Infinity(negative), static_cast<uint8_t>(ka == Kind::kInfinity ? 0 : kZeroDivide)};
  }
  uint8_t raised = 0;
  if (DenormalStops(ka, kb, controlWord, raised)) return Stopped(raised);
  if (ka == Kind::kInfinity) return {Infinity(negative), raised};
  if (ka == Kind::kZero || kb == Kind::kInfinity) return {Zero(negative), raised};
  return RoundToExtended(ExactQuotient(Unpack(a), Unpack(b)), controlWord, raised);
}

[[gnu::noinline]] Outcome SquareRootOfOtherOperand(ExtendedBits a, uint16_t controlWord) {
  const Kind ka = Classify(a);
  if (ka == Kind::kUnsupported) return Invalid();
  if (IsNaN(ka)) return {Quieted(a), static_cast<uint8_t>(ka == Kind::kSignallingNaN ? kInvalidOperation : 0)};
  if (ka == Kind::kZero) return {a, 0};  // -0 too
  if (a.Negative()) return Invalid();    // -inf and negative denormals too
  if (ka == Kind::kInfinity) return {a, 0};
  uint8_t raised = 0;
  if (DenormalStops(ka, Kind::kZero, controlWord, raised)) return Stopped(raised);
  return RoundToExtended(ExactSquareRoot(Unpack(a)), controlWord, raised);
}

[[gnu::always_inline]] inline Outcome Sum(ExtendedBits a, ExtendedBits b, uint16_t controlWord) {
  if (Unlikely(!BothNormal(a, b))) return SumOfOtherOperands(a, b, controlWord);
  const Exact sum = ExactSum(Unpack(a), Unpack(b));
  if (Unlikely(sum.significand == 0)) return {Zero(ZeroSumNegative(controlWord)), 0};
  return RoundToExtended(sum, controlWord, 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// The operations.

Outcome Add(ExtendedBits a, ExtendedBits b, uint16_t controlWord) { return Sum(a, b, controlWord); }

Outcome Subtract(ExtendedBits a, ExtendedBits b, uint16_t controlWord) {
  // A NaN b keeps its sign: only a number is negated.
  const Kind kb = Classify(b);
  if (kb == Kind::kQuietNaN || kb == Kind::kSignallingNaN) return Sum(a, b, controlWord);
  return Sum(a, Negate(b), controlWord);
}

Outcome Multiply(ExtendedBits a, ExtendedBits b, uint16_t controlWord) {
  if (Unlikely(!BothNormal(a, b))) return ProductOfOtherOperands(a, b, controlWord);
  return RoundToExtended(ExactProduct(Unpack(a), Unpack(b)), controlWord, 0);
}

Outcome Divide(ExtendedBits a, ExtendedBits b, uint16_t controlWord) {
  if (Unlikely(!BothNormal(a, b))) return QuotientOfOtherOperands(a, b, controlWord);
  return RoundToExtended(ExactQuotient(Unpack(a), Unpack(b)), controlWord, 0);
}

Outcome SquareRoot(ExtendedBits a, uint16_t controlWord) {
  if (Unlikely(!IsNormal(a))) return SquareRootOfOtherOperand(a, controlWord);
  if (a.Negative()) return Invalid();
  return RoundToExtended(ExactSquareRoot(Unpack(a)), controlWord, 0);
}

CosineOutcome Cosine(ExtendedBits a, uint16_t controlWord) {
  const Kind ka = Classify(a);
  if (ka == Kind::kUnsupported || ka == Kind::kInfinity) return {Invalid(), false};
  if (IsNaN(ka)) return {{Quieted(a), static_cast<uint8_t>(ka == Kind::kSignallingNaN ? kInvalidOperation : 0)}, false};
  // |a| >= 2^63: biased exponent 16383 + 63 or more.
  if (ka == Kind::kNormal && a.BiasedExponent() >= kExtendedBias + 63) return {{a, 0}, true};
  uint8_t raised = 0;
  if (DenormalStops(ka, Kind::kZero, controlWord, raised)) return {Stopped(raised), false};
  const CosineResult r = CosineOfFinite(a);
  return {{r.value, static_cast<uint8_t>(raised | (r.inexact ? kInexact : 0))}, false};
}

Comparison Compare(ExtendedBits a, ExtendedBits b, uint16_t controlWord, bool signalling) {
  const Kind ka = Classify(a), kb = Classify(b);
  if (ka == Kind::kUnsupported || kb == Kind::kUnsupported) return {Order::Unordered, kInvalidOperation};
  if (IsNaN(ka) || IsNaN(kb)) {
    const bool invalid = signalling || ka == Kind::kSignallingNaN || kb == Kind::kSignallingNaN;
    return {Order::Unordered, static_cast<uint8_t>(invalid ? kInvalidOperation : 0)};
  }
  uint8_t raised = 0;
  if (DenormalStops(ka, kb, controlWord, raised)) return {Order::Unordered, raised};
  // A total order on the finite and infinite values: the sign, then the
  // magnitude as (exponent, significand), with both zeros equal.
  auto magnitude = [](ExtendedBits x, Kind k) -> uint128 {
    if (k == Kind::kZero) return 0;
    if (k == Kind::kInfinity) return ~uint128{0};
    const Finite f = Unpack(x);
    // Exponents from below the denormals up to the largest: offset to stay positive.
    return (static_cast<uint128>(static_cast<uint32_t>(f.exponent + 2 * kExtendedBias)) << 64) | f.significand;
  };
  const uint128 ma = magnitude(a, ka), mb = magnitude(b, kb);
  if (ma == 0 && mb == 0) return {Order::Equal, raised};
  const bool na = a.Negative() && ma != 0, nb = b.Negative() && mb != 0;
  Order order;
  if (na != nb) {
    order = na ? Order::Less : Order::Greater;
  } else if (ma == mb) {
    order = Order::Equal;
  } else {
    order = (ma < mb) != na ? Order::Less : Order::Greater;
  }
  return {order, raised};
}

ExtendedBits Negate(ExtendedBits a) {
  a.signAndExponent ^= kSignBit;
  return a;
}

ExtendedBits Abs(ExtendedBits a) {
  a.signAndExponent &= ~kSignBit;
  return a;
}

DoubleOutcome ToDouble(ExtendedBits a, uint16_t controlWord) {
  constexpr uint64_t kDoubleIndefinite = 0xFFF8000000000000u;
  const Kind ka = Classify(a);
  const uint64_t sign = a.Negative() ? uint64_t{1} << 63 : 0;
  switch (ka) {
    case Kind::kUnsupported: return {kDoubleIndefinite, kInvalidOperation};
    case Kind::kQuietNaN:
    case Kind::kSignallingNaN: {
      const uint64_t fraction = (Quieted(a).significand << 1) >> 12;
      return {sign | 0x7FF0000000000000u | fraction, static_cast<uint8_t>(ka == Kind::kSignallingNaN ? kInvalidOperation : 0)};
    }
    case Kind::kInfinity: return {sign | 0x7FF0000000000000u, 0};
    case Kind::kZero: return {sign, 0};
    case Kind::kNormal:
    case Kind::kDenormal: break;
  }
  const Rounded r = RoundExact<kDoubleFormat, Destination::kMemory>(FiniteAsExact(Unpack(a)), controlWord);
  // The integer bit (bit 52) is implicit; exponent 0 holds the denormals.
  const uint64_t fraction = r.significand & 0x000FFFFFFFFFFFFFu;
  return {sign | (static_cast<uint64_t>(r.biasedExponent) << 52) | fraction, r.exceptions};
}

IntegerOutcome ToInt64(ExtendedBits a, uint16_t controlWord) {
  constexpr int64_t kIntegerIndefinite = INT64_MIN;
  const Kind ka = Classify(a);
  if (ka == Kind::kZero) return {0, 0};
  if (!IsFinite(ka)) return {kIntegerIndefinite, kInvalidOperation};
  const Finite f = Unpack(a);
  if (f.exponent >= 64) return {kIntegerIndefinite, kInvalidOperation};
  // The integer part is the significand shifted right by 63 - exponent.
  uint64_t magnitude;
  bool half, sticky;
  const int32_t cut = 63 - f.exponent;
  if (cut == 0) {
    magnitude = f.significand;
    half = sticky = false;
  } else if (cut < 64) {
    magnitude = f.significand >> cut;
    const uint64_t rest = f.significand << (64 - cut);
    half = (rest >> 63) != 0;
    sticky = (rest << 1) != 0;
  } else {
    magnitude = 0;
    half = cut == 64;
    sticky = cut > 64 || (f.significand << 1) != 0;
  }
  // The exponent is at most 62 when anything was cut: no carry out of 64 bits.
  if (RoundsUp(RoundingOf(controlWord), f.negative, (magnitude & 1) != 0, half, sticky)) ++magnitude;
  const uint64_t limit = f.negative ? kIntegerBit : kIntegerBit - 1;
  if (magnitude > limit) return {kIntegerIndefinite, kInvalidOperation};
  const int64_t value = f.negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return {value, static_cast<uint8_t>(half || sticky ? kInexact : 0)};
}

uint8_t StoppingException(uint8_t exceptions, uint16_t controlWord) {
  const uint8_t unmasked = static_cast<uint8_t>(exceptions & ~controlWord & kAllExceptions);
  static constexpr uint8_t kOrder[] = {kInvalidOperation, kZeroDivide, kOverflow, kDenormalOperand, kUnderflow, kInexact};
  for (const uint8_t e : kOrder) {
    if ((unmasked & e) != 0) return e;
  }
  return 0;
}

}  // namespace console::soft
