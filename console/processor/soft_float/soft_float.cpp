// The operations of soft_float.h, each written as its arithmetic: the
// exact result of finite operands, rounded once (rounding.h). What the
// unit does with the other operands, and the order in which it checks
// them, is in unit_rules.h, once for all operations; an operation here
// adds only its own cases.
//
// Normal operands go straight to the arithmetic; the others to the
// operation's function for other operands, which the compiler keeps out of
// the way of the normal ones. The small steps are always inlined: a result
// that went through memory from one step to the next cost as much as the
// steps.
#include "soft_float.h"

#include "primitives.h"
#include "rounding.h"
#include "soft_cosine.h"
#include "unit_rules.h"

namespace console::soft_float {

namespace {

bool Unlikely(bool condition) { return __builtin_expect(condition, 0); }

// ---------------------------------------------------------------------------
// The exact operations on finite nonzero values.

// A nonzero exact result whose significand, high:low, is not yet
// normalized: shifted left until bit 63 of high is set. A zero stays zero.
[[gnu::always_inline]] inline Exact Normalized(bool negative, int32_t exponent, uint64_t high, uint64_t low) {
  if ((high | low) == 0) return {false, 0, 0, 0};
  if (high == 0) {
    const int shift = LeadingZeros(low);
    return {negative, exponent - 64 - shift, low << shift, 0};
  }
  const int shift = LeadingZeros(high);
  if (shift == 0) return {negative, exponent, high, low};
  return {negative, exponent - shift, (high << shift) | (low >> (64 - shift)), low << shift};
}

// a + b, exact but for the bits folded into bit 0; an exact zero sum has a
// zero significand.
[[gnu::always_inline]] inline Exact ExactSum(const Finite& a, const Finite& b) {
  // x is the operand of the larger exponent (a when they are equal), y the
  // other.
  const bool aLarger = a.exponent >= b.exponent;
  const bool negative = aLarger ? a.negative : b.negative;
  const int32_t exponent = aLarger ? a.exponent : b.exponent;
  const uint64_t xSignificand = aLarger ? a.significand : b.significand;
  const uint64_t ySignificand = aLarger ? b.significand : a.significand;
  const uint32_t apart = static_cast<uint32_t>(aLarger ? a.exponent - b.exponent : b.exponent - a.exponent);
  // y aligned to x, as a 128-bit value in two words whose high word is x's
  // significand: shifted right by the difference of exponents. Up to 64
  // binades apart nothing of y is lost; from 64 on y's significand shifted
  // right by the rest of the difference is the low word, and the bits it
  // loses are folded into bit 0, below the bits that the rounding reads but
  // enough to tell them nonzero. From 127 apart y is that bit alone, so the
  // shift stops there. Both cases shift one word by the same count.
  const uint32_t count = (apart < 127 ? apart : 127) & 63;
  const uint64_t shifted = ySignificand >> count;
  const uint64_t shiftedOut = (ySignificand << 1) << (63 - count);  // none when count is 0
  const bool withinWord = apart < 64;
  const uint64_t yHigh = withinWord ? shifted : 0;
  const uint64_t yLow = withinWord ? shiftedOut : shifted | (shiftedOut != 0 ? 1 : 0);
  if (a.negative == b.negative) {
    uint64_t high;
    if (__builtin_add_overflow(xSignificand, yHigh, &high)) {
      // A carry out is worth twice 2^exponent: the sum shifted right once,
      // the bit shifted out folded into bit 0.
      return {negative, exponent + 1, (high >> 1) | kIntegerBit, (high << 63) | (yLow >> 1) | (yLow & 1)};
    }
    // x's significand is normalized, and so is the sum: never a zero.
    if (high < kIntegerBit) __builtin_unreachable();
    return {negative, exponent, high, yLow};
  }
  // A difference. Of equal exponents y may be the larger (then nothing of
  // it is in the low word): the difference borrows, and is negated with
  // y's sign.
  const uint64_t low = 0 - yLow;
  uint64_t high;
  if (__builtin_sub_overflow(xSignificand, yHigh + (yLow != 0 ? 1 : 0), &high)) {
    return Normalized(!negative, exponent, 0 - high, 0);
  }
  if (high >= kIntegerBit) return {negative, exponent, high, low};
  // Cancellation: the leading bit is lower, by one binade at most when the
  // operands are two or more apart.
  return Normalized(negative, exponent, high, low);
}

[[gnu::always_inline]] inline Exact ExactProduct(const Finite& a, const Finite& b) {
  const uint128 product = static_cast<uint128>(a.significand) * b.significand;  // in [2^126, 2^128)
  // Normalized by a shift of 1 or 0, not a branch: below 2^127 or not is
  // as likely one way as the other.
  const uint64_t top = High(product) >> 63;  // 1 from 2^127 on
  const uint64_t shift = top ^ 1;
  const uint64_t high = (High(product) << shift) | ((Low(product) >> 63) & shift);
  return {a.negative != b.negative, a.exponent + b.exponent + static_cast<int32_t>(top), high,
          Low(product) << shift};
}

// The bits below a 64-bit quotient or root, from its remainder: the rest
// above or below one half (never exactly one half, see each), nonzero or
// zero, as the rounding reads them.
[[gnu::always_inline]] inline uint64_t RestBits(bool aboveHalf, bool nonzero) {
  return aboveHalf ? 0xC000000000000000u : nonzero ? 1 : 0;
}

[[gnu::always_inline]] inline Exact ExactQuotient(const Finite& a, const Finite& b) {
  // A 64-bit quotient with its integer bit at bit 63, from a 128/64
  // division whose quotient fits: the dividend's high word is below the
  // divisor. The dividend is a's significand x 2^63, or x 2^64 when it is
  // the smaller, for one more bit.
  const uint64_t divisor = b.significand;
  const bool smaller = a.significand < divisor;
  const uint128 dividend = Words(smaller ? a.significand : a.significand >> 1, smaller ? 0 : a.significand << 63);
  const uint64_t quotient = static_cast<uint64_t>(dividend / divisor);
  const uint64_t remainder = Low(dividend) - quotient * divisor;
  // The rest, remainder / divisor, against one half: 2 remainder against
  // divisor. It is never exactly one half: then dividend x 2 would be the
  // divisor times an odd number, and 2^64 would divide the divisor.
  const uint64_t rest = RestBits(remainder > divisor - remainder, remainder != 0);
  return {a.negative != b.negative, a.exponent - b.exponent - (smaller ? 1 : 0), quotient, rest};
}

// floor(sqrt(m)) for m in [2^126, 2^128), a root in [2^63, 2^64), and the
// remainder m - root^2. The hardware's double square root gives the root to
// 52 bits or so; one Newton step from below, worked out in doubles and
// rounded down, brings it to the root or one below; the remainder, exact
// in integers, tells which.
[[gnu::always_inline]] inline uint64_t SquareRoot128(uint128 m, uint128& remainder) {
  // sqrt(high word) = sqrt(m) / 2^32 to within 1.5 x 2^-53 of itself, and
  // not below it: a little less than it, r0 is at most the root and within
  // 2^14 of it, a multiple of 4 below 2^64.
  const double estimate = __builtin_sqrt(static_cast<double>(static_cast<int64_t>(High(m) >> 1)) * 2);
  const double perUnit = 0x1p-16 / estimate;  // 1 / (2 r0), for a remainder counted in units of 2^17
  const uint64_t r0 = static_cast<uint64_t>(static_cast<int64_t>(estimate * (0x1p30 - 0x1p-21))) << 2;
  // The Newton step from r0 below the root, (m - r0^2) / (2 r0), lands above
  // sqrt(m) by less than 2^-40, and worked out in doubles it is off by less
  // than 2^-37 more. Taken 2^-24 lower (2^24 units of the remainder) and
  // cut to a whole number, it is the root or one below.
  const uint128 deficit = m - static_cast<uint128>(r0) * r0;  // below 2^79
  const int64_t units = static_cast<int64_t>(deficit >> 17) - (int64_t{1} << 24);
  uint64_t r = r0 + static_cast<uint64_t>(static_cast<int64_t>(static_cast<double>(units) * perUnit));
  remainder = m - static_cast<uint128>(r) * r;
  if (remainder > 2 * static_cast<uint128>(r)) {  // m >= (r + 1)^2
    remainder -= 2 * static_cast<uint128>(r) + 1;
    ++r;
  }
  return r;
}

[[gnu::always_inline]] inline Exact ExactSquareRoot(const Finite& a) {
  // a = significand x 2^(exponent - 63). With m = significand x 2^64 for an
  // odd exponent, 2^63 for an even one, sqrt(a) = sqrt(m) x 2^(k - 63) with
  // k = floor(exponent / 2) and the root of m in [2^63, 2^64).
  const bool odd = (a.exponent & 1) != 0;
  const uint128 m = Words(odd ? a.significand : a.significand >> 1, odd ? 0 : a.significand << 63);
  uint128 remainder;
  const uint64_t root = SquareRoot128(m, remainder);
  // sqrt(m) > root + 1/2 exactly when m - root^2 > root; never equal, m
  // being an integer and (root + 1/2)^2 not.
  const uint64_t rest = RestBits(remainder > root, remainder != 0);
  return {false, a.exponent >> 1, root, rest};
}

// ---------------------------------------------------------------------------
// The operations: normal operands straight to the arithmetic, the others
// through the unit's checks first.

// The sign of an exact zero sum of operands of opposite signs.
bool ZeroSumNegative(uint16_t controlWord) { return RoundingOf(controlWord) == Rounding::Down; }

[[gnu::always_inline]] inline Outcome RoundedSum(const Finite& a, const Finite& b, uint16_t controlWord,
                                                 uint8_t raised) {
  const Exact sum = ExactSum(a, b);
  if (Unlikely(sum.high == 0)) return {Zero(ZeroSumNegative(controlWord)), raised};
  return RoundToExtended(sum, controlWord, raised);
}

[[gnu::noinline, gnu::cold]] Outcome SumOfOtherOperands(ExtendedBits a, ExtendedBits b, uint16_t controlWord) {
  const Operand x(a), y(b);
  const bool opposedInfinities = x.IsInfinity() && y.IsInfinity() && x.Negative() != y.Negative();
  const Screening screening = Screen(x, y, opposedInfinities, false, true, controlWord);
  if (screening.decided != Decision::Compute) return DecidedOutcome(screening, x, y);
  const uint8_t raised = screening.raised;
  if (x.IsInfinity()) return {a, raised};
  if (y.IsInfinity()) return {b, raised};
  if (x.IsZero() && y.IsZero()) {
    const bool negative = x.Negative() == y.Negative() ? x.Negative() : ZeroSumNegative(controlWord);
    return {Zero(negative), raised};
  }
  // One zero: the other operand, rounded (a denormal stays exact, but is
  // still a tiny result).
  if (x.IsZero()) return RoundToExtended(ExactOf(Unpack(b)), controlWord, raised);
  if (y.IsZero()) return RoundToExtended(ExactOf(Unpack(a)), controlWord, raised);
  return RoundedSum(Unpack(a), Unpack(b), controlWord, raised);
}

[[gnu::always_inline]] inline Outcome Sum(ExtendedBits a, ExtendedBits b, uint16_t controlWord) {
  if (Unlikely(!BothNormal(a, b))) return SumOfOtherOperands(a, b, controlWord);
  return RoundedSum(Unpack(a), Unpack(b), controlWord, 0);
}

// A product or a quotient beyond normal operands. Either is infinite or
// zero where an operand makes it so, with the sign of the operands
// together, and an invalid operation where an operand makes it both (0 x
// inf; 0 / 0, inf / inf).
template <Exact (&kExactResult)(const Finite&, const Finite&)>
[[gnu::always_inline]] inline Outcome ScaledOfOtherOperands(const Operand& x, const Operand& y, bool infinite,
                                                            bool zero, bool zeroDivide, uint16_t controlWord) {
  const Screening screening = Screen(x, y, infinite && zero, zeroDivide, true, controlWord);
  if (screening.decided != Decision::Compute) return DecidedOutcome(screening, x, y);
  const bool negative = x.Negative() != y.Negative();
  if (infinite || zero) return {infinite ? InfinityBits(negative) : Zero(negative), screening.raised};
  return RoundToExtended(kExactResult(Unpack(x.bits), Unpack(y.bits)), controlWord, screening.raised);
}

[[gnu::noinline]] Outcome ProductOfOtherOperands(ExtendedBits a, ExtendedBits b, uint16_t controlWord) {
  const Operand x(a), y(b);
  return ScaledOfOtherOperands<ExactProduct>(x, y, x.IsInfinity() || y.IsInfinity(), x.IsZero() || y.IsZero(), false,
                                             controlWord);
}

[[gnu::noinline]] Outcome QuotientOfOtherOperands(ExtendedBits a, ExtendedBits b, uint16_t controlWord) {
  const Operand x(a), y(b);
  // A finite nonzero dividend over 0 is a zero divide (0 / 0 is invalid
  // first); inf / 0 is an exact infinity.
  return ScaledOfOtherOperands<ExactQuotient>(x, y, x.IsInfinity() || y.IsZero(), x.IsZero() || y.IsInfinity(),
                                              y.IsZero() && !x.IsInfinity(), controlWord);
}

[[gnu::noinline]] Outcome RootOfOtherOperand(ExtendedBits a, uint16_t controlWord) {
  const Operand x(a);
  // Any negative but -0, -inf and negative denormals too.
  const bool negative = x.Negative() && !x.IsZero();
  const Screening screening = Screen(x, x, negative, false, true, controlWord);
  if (screening.decided != Decision::Compute) return DecidedOutcome(screening, x, x);
  if (x.IsZero() || x.IsInfinity()) return {a, 0};  // -0 too
  return RoundToExtended(ExactSquareRoot(Unpack(a)), controlWord, screening.raised);
}

}  // namespace

Outcome Add(ExtendedBits a, ExtendedBits b, uint16_t controlWord) { return Sum(a, b, controlWord); }

Outcome Subtract(ExtendedBits a, ExtendedBits b, uint16_t controlWord) {
  // A NaN b keeps its sign.
  return Sum(a, IsNaN(b) ? b : Negate(b), controlWord);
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
  // The square root's own invalid case, a negative operand, takes no
  // infinity or zero: only a positive normal goes straight to the root.
  if (Unlikely(!IsNormal(a) || a.Negative())) return RootOfOtherOperand(a, controlWord);
  return RoundToExtended(ExactSquareRoot(Unpack(a)), controlWord, 0);
}

CosineOutcome Cosine(ExtendedBits a, uint16_t controlWord) {
  const Operand x(a);
  const Screening screening = Screen(x, x, x.IsInfinity(), false, true, controlWord);
  if (screening.decided != Decision::Compute) return {DecidedOutcome(screening, x, x), false};
  // |a| >= 2^63: biased exponent 16383 + 63 or more.
  if (x.kind == Kind::Normal && a.BiasedExponent() >= kExtendedBias + 63) return {{a, 0}, true};
  const CosineResult r = CosineOfFinite(a);
  return {{r.value, static_cast<uint8_t>(screening.raised | (r.inexact ? kInexact : 0))}, false};
}

Comparison Compare(ExtendedBits a, ExtendedBits b, uint16_t controlWord, bool signalling) {
  const Operand x(a), y(b);
  const Screening screening = Screen(x, y, false, false, true, controlWord);
  switch (screening.decided) {
    case Decision::Unsupported: return {Order::Unordered, kInvalidOperation};
    case Decision::NaN: {
      const bool invalid = signalling || SignallingNaNAmong(x, y);
      return {Order::Unordered, static_cast<uint8_t>(invalid ? kInvalidOperation : 0)};
    }
    case Decision::DenormalStops: return {Order::Unordered, screening.raised};
    default: break;
  }
  // The magnitude as (exponent, significand) of the value, pseudo-denormals
  // unpacked to their normal.
  auto magnitude = [](const Operand& o) -> uint128 {
    if (o.IsZero()) return 0;
    if (o.IsInfinity()) return ~uint128{0};
    const Finite f = Unpack(o.bits);
    // Exponents from below the denormals up to the largest: offset to stay positive.
    return Words(static_cast<uint32_t>(f.exponent + 2 * kExtendedBias), f.significand);
  };
  return {OrderOf(x.Negative(), magnitude(x), y.Negative(), magnitude(y)), screening.raised};
}

Outcome FromDouble(uint64_t doubleBits, uint16_t controlWord) {
  ExtendedBits widened;
  if (WidenNormalOrZeroDouble(doubleBits, widened.significand, widened.signAndExponent)) return {widened, 0};
  const bool negative = (doubleBits & kDoubleSignBit) != 0;
  const uint64_t fraction = DoubleFraction(doubleBits);
  if (DoubleExponent(doubleBits) == kDoubleMaxExponent) {
    // An infinity, or a NaN whose quiet bit becomes bit 62.
    const Operand special(Make(negative, kExtendedMaxExponent, kIntegerBit | (fraction << (63 - kDoubleFractionBits))));
    if (special.IsInfinity()) return {special.bits, 0};
    return PropagatedNaN(special, special);
  }
  // A subnormal: a denormal operand, fraction x 2^(1 - bias - 52)
  // normalized.
  if (DenormalOperandStops(controlWord)) return Stopped(kDenormalOperand);
  const int shift = LeadingZeros(fraction);
  const int32_t exponent = 1 - kDoubleBias - kDoubleFractionBits + 63 - shift;
  return {Make(negative, exponent + kExtendedBias, fraction << shift), kDenormalOperand};
}

DoubleOutcome ToDouble(ExtendedBits a, uint16_t controlWord) {
  const Operand x(a);
  const uint64_t sign = x.Negative() ? kDoubleSignBit : 0;
  constexpr uint64_t kInfinityBits = uint64_t{kDoubleMaxExponent} << kDoubleFractionBits;
  const Screening screening = Screen(x, x, false, false, false, controlWord);
  if (screening.decided == Decision::Unsupported) return {kDoubleIndefinite, kInvalidOperation};
  if (screening.decided == Decision::NaN) {
    // The top 52 bits of the quieted fraction, bits 62-11.
    const Outcome nan = PropagatedNaN(x, x);
    return {sign | kInfinityBits | ((nan.value.significand << 1) >> (64 - kDoubleFractionBits)), nan.exceptions};
  }
  if (x.IsInfinity()) return {sign | kInfinityBits, 0};
  if (x.IsZero()) return {sign, 0};
  const RoundedResult r = RoundExact<kDoubleFormat, Destination::Memory>(ExactOf(Unpack(a)), controlWord);
  // The integer bit (bit 52) is implicit; exponent 0 holds the denormals.
  const uint64_t fraction = DoubleFraction(r.significand);
  return {sign | (static_cast<uint64_t>(r.biasedExponent) << kDoubleFractionBits) | fraction, r.exceptions};
}

IntegerOutcome ToInt64(ExtendedBits a, uint16_t controlWord) {
  const Operand x(a);
  // NaNs, quiet ones too, and infinities are invalid, as unsupported
  // operands are.
  if (Screen(x, x, x.IsInfinity(), false, false, controlWord).decided != Decision::Compute) {
    return {kIntegerIndefinite, kInvalidOperation};
  }
  if (x.IsZero()) return {0, 0};
  const Finite f = Unpack(a);
  if (f.exponent >= 64) return {kIntegerIndefinite, kInvalidOperation};
  // The integer part is the top exponent + 1 bits of the significand. The
  // exponent is at most 62 when anything is cut: no carry out of 64 bits.
  const Cut cut = CutAfterAny(f.significand, 0, f.exponent + 1);
  const uint64_t magnitude = Rounded(cut, RoundingOf(controlWord), f.negative);
  const uint64_t limit = f.negative ? kIntegerBit : kIntegerBit - 1;
  if (magnitude > limit) return {kIntegerIndefinite, kInvalidOperation};
  const int64_t value = f.negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return {value, static_cast<uint8_t>(cut.rest != 0 ? kInexact : 0)};
}

uint8_t StoppingException(uint8_t exceptions, uint16_t controlWord) {
  const uint8_t stopping = Stopping(exceptions, controlWord);
  for (const uint8_t exception : kStoppingOrder) {
    if ((stopping & exception) != 0) return exception;
  }
  return 0;
}

}  // namespace console::soft_float
