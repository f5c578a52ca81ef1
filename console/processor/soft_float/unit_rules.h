// The code of the x87 unit's rules that every operation of the software
// arithmetic follows, each written once: what kind an operand is and what
// it is worth, which NaN an operation gives and how it is quieted, the
// order of two values, and the order in which the unit checks the
// operands before it computes. The rules themselves are stated in
// soft_float.h, the contract of the operations; the comments here say how
// the code carries them out.
#pragma once

#include <cstdint>

#include "extended_bits.h"
#include "primitives.h"
#include "outcome.h"

namespace console::soft_float {

// ---------------------------------------------------------------------------
// Operands.

enum class Kind : uint8_t {
  Zero,
  Normal,
  Denormal,  // denormals and pseudo-denormals
  Infinity,
  QuietNaN,
  SignallingNaN,
  Unsupported,  // unnormals, pseudo-zeros, pseudo-infinities, pseudo-NaNs
};

inline Kind Classify(ExtendedBits x) {
  const int32_t exponent = x.BiasedExponent();
  if (exponent == 0) return x.significand == 0 ? Kind::Zero : Kind::Denormal;
  if (!x.IntegerBit()) return Kind::Unsupported;
  if (exponent != kExtendedMaxExponent) return Kind::Normal;
  if (x.IsInfinity()) return Kind::Infinity;
  return (x.significand & kQuietBit) != 0 ? Kind::QuietNaN : Kind::SignallingNaN;
}

inline bool IsNaN(ExtendedBits x) {
  const Kind kind = Classify(x);
  return kind == Kind::QuietNaN || kind == Kind::SignallingNaN;
}

// Classify(x) == Kind::Normal, in two tests.
[[gnu::always_inline]] inline bool IsNormal(ExtendedBits x) {
  return static_cast<uint32_t>(x.BiasedExponent() - 1) < kExtendedMaxExponent - 1 && x.IntegerBit();
}
[[gnu::always_inline]] inline bool BothNormal(ExtendedBits a, ExtendedBits b) { return IsNormal(a) && IsNormal(b); }

// An operand with its kind.
struct Operand {
  explicit Operand(ExtendedBits x) : bits(x), kind(Classify(x)) {}
  bool Negative() const { return bits.Negative(); }
  bool IsZero() const { return kind == Kind::Zero; }
  bool IsInfinity() const { return kind == Kind::Infinity; }
  bool IsNaN() const { return kind == Kind::QuietNaN || kind == Kind::SignallingNaN; }

  ExtendedBits bits;
  Kind kind;
};

// The value of a finite nonzero operand: (-1)^negative x significand x
// 2^(exponent - 63), the significand normalized (bit 63 set). The exponent
// is unbiased and lies below the extended range for a denormal.
struct Finite {
  bool negative;
  int32_t exponent;
  uint64_t significand;
};

// Of a normal, denormal or pseudo-denormal. The biased exponent 0 is worth
// 2^(1 - bias), as 1 is: a pseudo-denormal is the normal of its value.
[[gnu::always_inline]] inline Finite Unpack(ExtendedBits x) {
  const int32_t biased = x.BiasedExponent();
  if (biased != 0) return {x.Negative(), biased - kExtendedBias, x.significand};
  const int shift = LeadingZeros(x.significand);
  return {x.Negative(), 1 - kExtendedBias - shift, x.significand << shift};
}

// ---------------------------------------------------------------------------
// The order of two values.

// The order of two values that are not NaNs, each given by its sign and a
// magnitude that grows with its absolute value and is 0 for a zero: the
// sign first, then the magnitude, both zeros equal whatever their signs.
[[gnu::always_inline]] inline Order OrderOf(bool aNegative, uint128 aMagnitude, bool bNegative, uint128 bMagnitude) {
  if (aNegative != bNegative) {
    if ((aMagnitude | bMagnitude) == 0) return Order::Equal;  // +0 is -0
    return aNegative ? Order::Less : Order::Greater;
  }
  if (aMagnitude == bMagnitude) return Order::Equal;
  return (aMagnitude < bMagnitude) != aNegative ? Order::Less : Order::Greater;
}

// ---------------------------------------------------------------------------
// Results.

[[gnu::always_inline]] inline ExtendedBits Make(bool negative, int32_t biasedExponent, uint64_t significand) {
  return {significand, static_cast<uint16_t>((negative ? kSignBit : 0) | biasedExponent)};
}
inline ExtendedBits Zero(bool negative) { return Make(negative, 0, 0); }
// The infinities are the format's: InfinityBits (extended_bits.h).

// An invalid operation whose result goes into a register.
inline Outcome Invalid() { return {kRealIndefinite, kInvalidOperation}; }

// ---------------------------------------------------------------------------
// NaNs.

// A signalling NaN is quieted by setting bit 62; sign and payload stay.
inline ExtendedBits Quieted(ExtendedBits nan) {
  nan.significand |= kQuietBit;
  return nan;
}

inline bool SignallingNaNAmong(const Operand& a, const Operand& b) {
  return a.kind == Kind::SignallingNaN || b.kind == Kind::SignallingNaN;
}

// The result of an operation with a NaN among its operands (and no
// unsupported one), by the rule of NaN results in soft_float.h. Comparing
// the significands as they stand puts a quiet NaN (bit 62 set) above a
// signalling one. An operation of one operand passes it twice.
inline Outcome PropagatedNaN(const Operand& a, const Operand& b) {
  const uint8_t invalid = SignallingNaNAmong(a, b) ? kInvalidOperation : 0;
  if (!b.IsNaN()) return {Quieted(a.bits), invalid};
  if (!a.IsNaN()) return {Quieted(b.bits), invalid};
  if (a.bits.significand != b.bits.significand) {
    return {Quieted(a.bits.significand > b.bits.significand ? a.bits : b.bits), invalid};
  }
  ExtendedBits winner = a.bits;
  if (!(a.Negative() && b.Negative())) winner.signAndExponent &= static_cast<uint16_t>(~kSignBit);
  return {Quieted(winner), invalid};
}

// ---------------------------------------------------------------------------
// Exceptions.

// The order in which StoppingException (soft_float.h) looks for the
// exception that stops the unit: the order in which the operating system
// reports them, denormal operand and underflow under one code.
inline constexpr uint8_t kStoppingOrder[] = {kInvalidOperation, kZeroDivide, kOverflow,
                                             kDenormalOperand,  kUnderflow,  kInexact};

// The outcome of an operation that the unit stops at: no value, the
// exceptions raised by then.
inline Outcome Stopped(uint8_t exceptions) { return {ExtendedBits{}, exceptions}; }

// A denormal operand raises kDenormalOperand before the operation
// computes; unmasked, it stops the unit there.
inline bool DenormalOperandStops(uint16_t controlWord) { return Stopping(kDenormalOperand, controlWord) != 0; }

// ---------------------------------------------------------------------------
// The order of the unit's checks.

// What the unit's checks decided before an operation computes: that it
// computes, or which check gives its outcome.
enum class Decision : uint8_t {
  Compute,
  Unsupported,
  NaN,
  Invalid,
  ZeroDivide,
  DenormalStops,
};

struct Screening {
  Decision decided;
  uint8_t raised;  // kDenormalOperand when a denormal operand was met, else 0
};

// The unit's checks of the operands before it computes, in the order that
// soft_float.h states, for every operation; the first that fires decides.
// The caller works out from the kinds the operation's own invalid cases
// (`invalid`) and its zero divide (`zeroDivide`); the stores do not check
// for denormal operands (`denormalOperands` false). An operation of one
// operand passes it twice.
//
// Normal operands pass the checks but the operation's own: each operation
// whose own cases need an infinity or a zero (all but the square root)
// sends normal operands straight to its arithmetic (BothNormal) and only
// the others here.
inline Screening Screen(const Operand& a, const Operand& b, bool invalid, bool zeroDivide, bool denormalOperands,
                        uint16_t controlWord) {
  if (a.kind == Kind::Unsupported || b.kind == Kind::Unsupported) return {Decision::Unsupported, 0};
  if (a.IsNaN() || b.IsNaN()) return {Decision::NaN, 0};
  if (invalid) return {Decision::Invalid, 0};
  if (zeroDivide) return {Decision::ZeroDivide, 0};
  if (denormalOperands && (a.kind == Kind::Denormal || b.kind == Kind::Denormal)) {
    return {DenormalOperandStops(controlWord) ? Decision::DenormalStops : Decision::Compute, kDenormalOperand};
  }
  return {Decision::Compute, 0};
}

// The outcome of an arithmetic operation (its result goes into a register)
// that a check decided: the real indefinite for an unsupported operand or
// an invalid operation, the NaN of PropagatedNaN, a signed infinity for the
// zero divide, or the stop at a denormal operand.
inline Outcome DecidedOutcome(const Screening& screening, const Operand& a, const Operand& b) {
  switch (screening.decided) {
    case Decision::Unsupported:
    case Decision::Invalid: return Invalid();
    case Decision::NaN: return PropagatedNaN(a, b);
    case Decision::ZeroDivide: return {InfinityBits(a.Negative() != b.Negative()), kZeroDivide};
    case Decision::DenormalStops: return Stopped(screening.raised);
    case Decision::Compute: break;
  }
  return Stopped(0);  // not reached: the caller computes on Decision::Compute
}

}  // namespace console::soft_float
