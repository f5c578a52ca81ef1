// The x87 unit's rules that every operation of the software arithmetic
// follows, each written once: what kind an operand is and what it is
// worth, the default results, which NaN an operation gives and how it is
// quieted, when an exception stops the unit, and the order in which the
// unit checks the operands before it computes. soft_float.h states them;
// this is their code, for the operations to call.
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
  if ((x.significand << 1) == 0) return Kind::Infinity;
  return (x.significand & kQuietBit) != 0 ? Kind::QuietNaN : Kind::SignallingNaN;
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
// Results and default results.

[[gnu::always_inline]] inline ExtendedBits Make(bool negative, int32_t biasedExponent, uint64_t significand) {
  return {significand, static_cast<uint16_t>((negative ? kSignBit : 0) | biasedExponent)};
}
inline ExtendedBits Zero(bool negative) { return Make(negative, 0, 0); }
inline ExtendedBits Infinity(bool negative) { return Make(negative, kExtendedMaxExponent, kIntegerBit); }

// The default result of an invalid operation, by where the result goes:
// into a register the real indefinite (kRealIndefinite, soft_float.h), into
// a double the double indefinite, into an int64 the integer indefinite.
inline constexpr uint64_t kDoubleIndefinite = 0xFFF8000000000000u;
inline constexpr int64_t kIntegerIndefinite = INT64_MIN;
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
// unsupported one), quieted, and kInvalidOperation when a signalling NaN is
// among them. Of two NaNs the larger significand as it stands wins; a quiet
// NaN has bit 62 set and a signalling one has not, so a quiet one always
// wins over a signalling one. Equal significands give that NaN, positive
// unless both are negative. An operation of one operand passes it twice.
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

inline bool Unmasked(uint16_t controlWord, uint8_t exception) { return (controlWord & exception) == 0; }

// Whether any of the exceptions raised stops the unit: one that the control
// word leaves unmasked.
[[gnu::always_inline]] inline bool AnyStops(uint8_t exceptions, uint16_t controlWord) {
  return (exceptions & ~controlWord & kAllExceptions) != 0;
}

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
inline bool DenormalOperandStops(uint16_t controlWord) { return Unmasked(controlWord, kDenormalOperand); }

// ---------------------------------------------------------------------------
// The order of the unit's checks.

// Which check decided an operation's outcome before it computed, if any.
enum class Check : uint8_t {
  None,  // none: the operation computes
  Unsupported,
  NaN,
  Invalid,
  ZeroDivide,
  DenormalStops,
};

struct Screening {
  Check decided;
  uint8_t raised;  // kDenormalOperand when a denormal operand was met, else 0
};

// The unit's checks of the operands before it computes, in its order, for
// every operation:
//   1. an unsupported operand (an invalid operation);
//   2. a NaN operand;
//   3. the operation's own invalid cases (`invalid`), then its zero divide
//      (`zeroDivide`), which the caller works out from the kinds;
//   4. a denormal or pseudo-denormal operand, which raises
//      kDenormalOperand and stops the unit when that is unmasked; the
//      stores do not check it (`denormalOperands` false).
// The first check that fires decides the outcome, and the later ones are
// not made: a NaN beside a denormal raises no denormal operand, nor does a
// denormal divided by 0. An operation of one operand passes it twice.
//
// Normal operands pass the checks but the operation's own: each operation
// whose own cases need an infinity or a zero (all but the square root)
// sends normal operands straight to its arithmetic (BothNormal) and only
// the others here.
inline Screening Screen(const Operand& a, const Operand& b, bool invalid, bool zeroDivide, bool denormalOperands,
                        uint16_t controlWord) {
  if (a.kind == Kind::Unsupported || b.kind == Kind::Unsupported) return {Check::Unsupported, 0};
  if (a.IsNaN() || b.IsNaN()) return {Check::NaN, 0};
  if (invalid) return {Check::Invalid, 0};
  if (zeroDivide) return {Check::ZeroDivide, 0};
  if (denormalOperands && (a.kind == Kind::Denormal || b.kind == Kind::Denormal)) {
    return {DenormalOperandStops(controlWord) ? Check::DenormalStops : Check::None, kDenormalOperand};
  }
  return {Check::None, 0};
}

// The outcome of an arithmetic operation (its result goes into a register)
// that a check decided: the real indefinite for an unsupported operand or
// an invalid operation, the NaN of PropagatedNaN, a signed infinity for the
// zero divide, or the stop at a denormal operand.
inline Outcome DecidedOutcome(const Screening& screening, const Operand& a, const Operand& b) {
  switch (screening.decided) {
    case Check::Unsupported:
    case Check::Invalid: return Invalid();
    case Check::NaN: return PropagatedNaN(a, b);
    case Check::ZeroDivide: return {Infinity(a.Negative() != b.Negative()), kZeroDivide};
    case Check::DenormalStops: return Stopped(screening.raised);
    case Check::None: break;
  }
  return Stopped(0);  // not reached: kNone computes
}

}  // namespace console::soft_float
