// What the operations of the software arithmetic (soft_float.h) give: a
// result with the exceptions raised, and the order of a comparison.
#pragma once

#include <cstdint>

#include "extended_bits.h"

namespace console::soft_float {

// What one operation of the unit gives under a control word: its result
// and the FloatingPointException bits it raised. When one of them is
// unmasked in the control word (StoppingException is not 0) the unit stops
// at this operation (a fault) and `value` is unspecified; the set then
// holds what the unit had raised when it stopped (e.g. only
// kDenormalOperand when an unmasked denormal operand stops it before it
// computes). Otherwise `value` is the unit's result and `exceptions` are
// the flags it sets.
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

// The real indefinite, the default NaN of an invalid operation.
inline constexpr ExtendedBits kRealIndefinite{0xC000000000000000u, 0xFFFF};

}  // namespace console::soft_float
