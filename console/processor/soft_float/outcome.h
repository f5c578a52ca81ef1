// What the operations of the software arithmetic (soft_float.h) give: a
// result with the exceptions raised, the order of a comparison, the
// default results of an invalid operation, and whether an outcome stops
// the unit.
#pragma once

#include <cstdint>

#include "extended_bits.h"

namespace console::soft_float {

// What one operation of the unit gives under a control word: its result and
// the exception bits it raised (kInvalidOperation to kInexact,
// x87_exceptions.h through extended_bits.h). When one of them is unmasked in
// the control word (Stopping is not 0) the unit stops at this operation (a
// fault) and `value` is unspecified; the set then holds what the unit had
// raised when it stopped (e.g. only kDenormalOperand when an unmasked
// denormal operand stops it before it computes). Otherwise `value` is the
// unit's result and `exceptions` are the flags it sets.
template <typename Value>
struct Result {
  Value value;
  uint8_t exceptions;
};

// The order of two operands, as fcomi and fucomi tell it.
enum class Order { Less, Equal, Greater, Unordered };

using Outcome = Result<ExtendedBits>;   // into a register
using DoubleOutcome = Result<uint64_t>;  // into a double: its bits
using IntegerOutcome = Result<int64_t>;  // into an int64
using Comparison = Result<Order>;

// The default result of an invalid operation, by where the result goes:
// into a register the real indefinite (a negative quiet NaN), into a
// double the double indefinite, into an int64 the integer indefinite.
inline constexpr ExtendedBits kRealIndefinite{kIntegerBit | kQuietBit, kSignBit | kExponentField};
inline constexpr uint64_t kDoubleIndefinite = kDoubleSignBit | (uint64_t{kDoubleMaxExponent} << kDoubleFractionBits) |
                                              (uint64_t{1} << (kDoubleFractionBits - 1));
inline constexpr int64_t kIntegerIndefinite = INT64_MIN;

// Of the exceptions raised, those that stop the unit: the ones that the
// control word leaves unmasked (a set mask bit only gives the default
// result). The unit stops when this is not 0.
[[gnu::always_inline]] inline uint8_t Stopping(uint8_t exceptions, uint16_t controlWord) {
  return static_cast<uint8_t>(exceptions & ~controlWord & kAllExceptions);
}

}  // namespace console::soft_float
