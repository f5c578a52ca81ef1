// The rules of the unit's arithmetic, one row each: an operation with its
// operands and control word, and what the unit gives, written out. The unit
// test holds the software arithmetic to these rows on any processor; the
// differential test holds this machine's x87 to the same rows, so that each
// row is the hardware's answer and not a guess.
#pragma once

#include <cstdint>
#include <vector>

#include "extended_bits.h"
#include "runtime.h"
#include "soft_float.h"
#include "soft_float_operations.h"

namespace console_test::soft_check {

// A rule: the case, and the expected outcome in Observed's shape.
struct Rule {
  // A row whose text begins with "..." carries on the sentence of the row before it, so such rows
  // must stay next to each other when the table is reordered. The pointer is to a string literal,
  // which lives as long as the program, so copies of a Rule may outlive the table they came from.
  const char* what;
  // Holds the operands as encodings, not as numbers, so that a row can feed in patterns no
  // arithmetic would produce, such as an unnormal. RunSoftware takes it as it is.
  Case input;
  Observed expected;
};

namespace rules {

using console::kDenormalOperand;
using console::kInexact;
using console::kInvalidOperation;
using console::kOverflow;
using console::kUnderflow;
using console::kZeroDivide;
using console::soft_float::Order;

// Control words (precision 64 bits).
constexpr uint16_t kRunTime = console::kStartUpControlWord;  // the programs': invalid, zero divide, overflow unmasked
// The low six bits are the exception masks, all set here. Bits 8 and 9 set select the 64-bit
// significand, and bits 10 and 11 clear select rounding to nearest with ties to even. The three
// words below differ from this one only in bits 10 and 11.
constexpr uint16_t kMasked = 0x137F;      // every exception masked
// 0x137F with 0x0400 added. Besides the last bit, this direction changes the sign of an exact zero
// sum (1 + -1 gives -0) and splits overflow by sign: a positive one stops at the largest finite
// value, a negative one goes to -inf.
constexpr uint16_t kRoundDown = 0x177F;   // masked, toward -inf
// 0x137F with 0x0800 added. Even a product far below the denormals is lifted to the smallest
// denormal here instead of becoming +0, and a negative overflow stays at the largest finite
// magnitude.
constexpr uint16_t kRoundUp = 0x1B7F;     // masked, toward +inf
// 0x137F with 0x0C00 added, so both rounding bits are set. Overflow gives the largest finite value
// and not infinity. A subtrahend far below the last bit still counts: 1 minus a tiny number
// becomes the value just below 1, not 1.
constexpr uint16_t kTowardZero = 0x1F7F;  // masked, toward zero
// Works because each exception flag has the same bit position as its mask in the control word.
// Inexact is bit 5, so Unmasked(kInexact) is 0x137F & ~0x20 = 0x135F. The exceptions not named
// stay masked, and rounding stays to nearest. The complement is taken as an int, so the precision
// and rounding bits above the low byte are kept.
constexpr uint16_t Unmasked(uint8_t exceptions) { return static_cast<uint16_t>(kMasked & ~exceptions); }

// Operands.
constexpr ExtendedBits kPlusZero = X(0x0000, 0);
// The sign is bit 15 of the first field, apart from the exponent, so a negative constant is its
// positive twin with 0x8000 added to that field.
constexpr ExtendedBits kMinusZero = X(0x8000, 0);
// The exponent is stored with a bias of 0x3FFF, and the leading 1 of the significand is stored
// too, as bit 63. A double leaves that bit out. The significand therefore reads as 1.0 and the
// exponent as 0.
constexpr ExtendedBits kOne = X(0x3FFF, 0x8000000000000000);
constexpr ExtendedBits kMinusOne = X(0xBFFF, 0x8000000000000000);
// Bits 63 and 62 weigh 1 and 1/2. Divided into 1 it gives a repeating 0xAAAA... pattern, an
// inexact result at 64 bits. Multiplied by the largest value it overflows and is inexact as well,
// where a factor of two overflows exactly.
constexpr ExtendedBits kOneAndHalf = X(0x3FFF, 0xC000000000000000);
// Multiplying or dividing by it moves only the exponent while the result stays in the normal
// range, so an overflow made with it is exact at 64 bits.
constexpr ExtendedBits kTwo = X(0x4000, 0x8000000000000000);
// Halving a normal with the smallest exponent pushes it below the normal range. The rows use this
// to reach the denormal grid with one bit shifted out at most.
constexpr ExtendedBits kHalf = X(0x3FFE, 0x8000000000000000);
// 0x3FBF is 0x40 below 0x3FFF, so the exponent is -64, while the last bit of 1 weighs 2^-63.
// Adding this to 1 is thus an exact tie; one more unit in its own significand takes the sum above
// the tie.
constexpr ExtendedBits kTwoToMinus64 = X(0x3FBF, 0x8000000000000000);  // half a unit of 1
// 0x7FFE is the highest exponent field of a finite number, as 0x7FFF is kept for infinities and
// NaNs. Its last bit is odd, so adding half a unit, X(0x7FBE, 0x8000000000000000), is a tie that
// rounds up and overflows by rounding alone.
constexpr ExtendedBits kLargest = X(0x7FFE, 0xFFFFFFFFFFFFFFFF);
constexpr ExtendedBits kMinusLargest = X(0xFFFE, 0xFFFFFFFFFFFFFFFF);
// The exponent field 1 means 1 - 16383. Anything smaller in magnitude has to give up the integer
// bit.
constexpr ExtendedBits kSmallestNormal = X(0x0001, 0x8000000000000000);  // 2^-16382
// Field 0 has the same scale as field 1, so the lowest bit weighs 2^-16382 x 2^-63. The square
// root treats it as a normalized number: the root of 2^-16445 is 2^-8223 times the square root of
// 2, hence the field 0x1FE0 (8160 - 16383 = -8223) in its row.
constexpr ExtendedBits kSmallestDenormal = X(0x0000, 0x0000000000000001);  // 2^-16445
// Exponent field 0 with the integer bit set. It equals kSmallestNormal in value because fields 0
// and 1 share a scale, but it is another encoding and still raises the denormal operand. Results
// are expected in the normal encoding, never in this one.
constexpr ExtendedBits kPseudoDenormal = X(0x0000, 0x8000000000000000);  // also 2^-16382
// An infinity has the integer bit set and the other 63 bits clear. Any of those bits set makes it
// a NaN.
constexpr ExtendedBits kInfinity = X(0x7FFF, 0x8000000000000000);
constexpr ExtendedBits kMinusInfinity = X(0xFFFF, 0x8000000000000000);
// The infinity without its integer bit. This constant and the three after it have a nonzero
// exponent field and a clear integer bit, which the unit takes as an unsupported encoding:
// arithmetic on it is invalid even beside a quiet NaN, while fchs and fabs change only its sign.
constexpr ExtendedBits kPseudoInfinity = X(0x7FFF, 0x0000000000000000);
constexpr ExtendedBits kPseudoNaN = X(0x7FFF, 0x4000000000000001);
// Read as plain fields this would be 0.5, yet it is not accepted as a number. A denormal also has
// a clear integer bit, but its exponent field is 0, and that is what tells the two apart.
constexpr ExtendedBits kUnnormal = X(0x3FFF, 0x4000000000000000);
// A zero significand alone does not make a zero: the exponent field must be 0 too.
constexpr ExtendedBits kPseudoZero = X(0x3FFF, 0x0000000000000000);
// The quiet NaN the unit gives for a masked invalid operation that has no NaN operand to pass on.
// It is the same encoding as MinusQuiet(0), so a row about NaN payloads needs a nonzero payload to
// be told from it.
constexpr ExtendedBits kIndefinite = X(0xFFFF, 0xC000000000000000);
// Bit 63 is the integer bit and bit 62 marks the NaN as quiet. The payload must stay below bit 62,
// or it is lost in the bits already set. A payload of 0 is still a NaN.
constexpr ExtendedBits Quiet(uint64_t payload) { return X(0x7FFF, 0xC000000000000000 | payload); }
constexpr ExtendedBits MinusQuiet(uint64_t payload) { return X(0xFFFF, 0xC000000000000000 | payload); }
// Bit 62 is left clear, so the payload must be nonzero and below 2^62: 0 would give kInfinity, and
// bit 62 would make the NaN quiet. Quieting sets that bit and keeps the rest, so Signalling(n) is
// expected to come back as Quiet(n).
constexpr ExtendedBits Signalling(uint64_t payload) { return X(0x7FFF, 0x8000000000000000 | payload); }
// The sign survives quieting, as in 1 / MinusSignalling(0x123), which gives MinusQuiet(0x123).
constexpr ExtendedBits MinusSignalling(uint64_t payload) { return X(0xFFFF, 0x8000000000000000 | payload); }

// Cases.
inline Case Two(Operation op, ExtendedBits a, ExtendedBits b, uint16_t controlWord) { return {op, a, b, 0, controlWord}; }
// For operations that read only `a`. The braces fill Case by position, as in Two and Raw, so the
// order of Case's members must not change without these three helpers.
inline Case One(Operation op, ExtendedBits a, uint16_t controlWord) { return {op, a, {}, 0, controlWord}; }
// The number is passed as its bit pattern. FromInt32 reads the low 32 bits only and sign-extends
// them, so 0xFFFFFFFF is -1 there, while FromInt64 would read the same number as 4294967295.
inline Case Raw(Operation op, uint64_t raw, uint16_t controlWord) { return {op, {}, {}, raw, controlWord}; }

// Expected outcomes.
inline Observed Value(ExtendedBits value, uint8_t exceptions) {
  // The defaults also state that the unit did not stop and that C2 is clear. An exception listed
  // by such a row must therefore be masked in its control word; an unmasked one belongs in Stops.
  Observed o;
  o.exceptions = exceptions;
  // Agree compares a result only where its flag is set on the unit's side. Without this line a
  // wrong value could pass on matching exception flags.
  o.hasValue = true;
  o.value = value;
  return o;
}
inline Observed Bits(uint64_t bits, uint8_t exceptions) {
  Observed o;
  o.exceptions = exceptions;
  // Zero is a proper answer here (a Less, a stored +0, the integer 0), so the number cannot show
  // by itself that a result is present.
  o.hasInteger = true;
  o.integer = bits;
  return o;
}
// The cast keeps the two's complement pattern, the same way RunSoftware stores a ToInt64 result:
// -3 becomes 0xFFFFFFFFFFFFFFFD on both sides. INT64_MIN stands both for a true -2^63 and for the
// answer to an invalid conversion, so only the exceptions tell the two apart.
inline Observed Integer(int64_t value, uint8_t exceptions) { return Bits(static_cast<uint64_t>(value), exceptions); }
// Goes through OrderCode, as RunSoftware does, so both sides number the orders alike.
inline Observed Ordered(Order order, uint8_t exceptions) { return Bits(OrderCode(order), exceptions); }
// The operand comes back unchanged as the value and no exception is raised, even when it is
// inexact that is unmasked. The limit is 2^63, whose exponent field is 0x3FFF + 63 = 0x403E.
// CosineValueNotModelled is false from there on, so the value is compared under every rounding
// direction.
inline Observed OutOfRange(ExtendedBits operand) {
  Observed o = Value(operand, 0);
  o.outOfRange = true;
  return o;
}
// The unit stops: `stopping` is the exception that stops it, `exceptions`
// all it had raised by then.
inline Observed Stops(uint8_t stopping, uint8_t exceptions) {
  // No result is recorded, since Agree returns on a stop before it looks at one. RunSoftware may
  // still set hasValue or hasInteger for a stopped case, and that makes no difference.
  Observed o;
  o.stopped = true;
  // The full set, which may hold masked exceptions next to the one that stops. With only inexact
  // unmasked, a tiny inexact product has underflow and inexact here and inexact alone as the
  // stopping one.
  o.exceptions = exceptions;
  // Grouped the way FromSoftware groups it, so that the two compare equal. A stop on the denormal
  // operand is stored as denormal operand and underflow together; which of them it was can still
  // be read from `exceptions`, which is not grouped.
  o.stopping = StoppingGroup(stopping);
  return o;
}

}  // namespace rules

// Builds the whole table anew on each call, so a loop should take it once. Each row stands alone:
// it names its own control word and depends on no state left by another. To add one, pick Two, One
// or Raw by what the operation reads, then Value, Bits, Integer, Ordered, OutOfRange or Stops by
// what it gives.
inline std::vector<Rule> SoftFloatRules() {
  using namespace rules;
  using O = Operation;
  // One letter for each exception, joined with | when several are raised. V is overflow, because O
  // already names the Operation type in this function.
  constexpr uint8_t D = kDenormalOperand, I = kInvalidOperation, P = kInexact, U = kUnderflow, Z = kZeroDivide, V = kOverflow;
  // Many rows come in pairs that differ in one bit or one mask. Halving 2^-16382 is exact: masked,
  // it raises nothing; with underflow unmasked, the unit stops. Halving the next number up,
  // significand 0x8000000000000001, leaves half a unit on the denormal grid, which goes to the
  // even 0x4000000000000000 with underflow and inexact. Unmasked, the same product stops with
  // underflow alone, since it is judged at 64 bits, where nothing was lost. Changing one row of a
  // pair usually means checking the other.
  return {
      // Rounding at 64 bits: to nearest, ties to even, and the other directions.
      {"tie at 64 bits rounds to the even 1", Two(O::Add, kOne, kTwoToMinus64, kMasked), Value(kOne, P)},
      {"tie at 64 bits rounds up to the even neighbour", Two(O::Add, X(0x3FFF, 0x8000000000000001), kTwoToMinus64, kMasked), Value(X(0x3FFF, 0x8000000000000002), P)},
      {"just above the tie rounds up", Two(O::Add, kOne, X(0x3FBF, 0x8000000000000001), kMasked), Value(X(0x3FFF, 0x8000000000000001), P)},
      {"a tie rounds toward +inf under rounding up", Two(O::Add, kOne, kTwoToMinus64, kRoundUp), Value(X(0x3FFF, 0x8000000000000001), P)},
      {"a negative tie rounds away under rounding down", Two(O::Add, kMinusOne, X(0xBFBF, 0x8000000000000000), kRoundDown), Value(X(0xBFFF, 0x8000000000000001), P)},
      {"far below the last bit: a sticky bit, exactness lost", Two(O::Add, kOne, kSmallestNormal, kTowardZero), Value(kOne, P)},
      {"1 - 2^-65 is a tie that rounds to the even 1", Two(O::Subtract, kOne, X(0x3FBE, 0x8000000000000000), kMasked), Value(kOne, P)},
      {"1 - 2^-65 (1 + 2^-63): the subtrahend's last bit, far below, breaks the tie", Two(O::Subtract, kOne, X(0x3FBE, 0x8000000000000001), kMasked), Value(X(0x3FFE, 0xFFFFFFFFFFFFFFFF), P)},
      {"subtracting below the last bit borrows under rounding toward zero", Two(O::Subtract, kOne, kSmallestNormal, kTowardZero), Value(X(0x3FFE, 0xFFFFFFFFFFFFFFFF), P)},
      {"1 / 1.5 rounds up its last bit", Two(O::Divide, kOne, kOneAndHalf, kMasked), Value(X(0x3FFE, 0xAAAAAAAAAAAAAAAB), P)},
      {"the square root of 2", One(O::SquareRoot, kTwo, kMasked), Value(X(0x3FFF, 0xB504F333F9DE6484), P)},
      {"an inexact result stops the unit when inexact is unmasked", Two(O::Divide, kOne, kOneAndHalf, Unmasked(P)), Stops(P, P)},

      // Signed zeros.
      {"x + -x is +0", Two(O::Add, kOne, kMinusOne, kMasked), Value(kPlusZero, 0)},
      {"x + -x is -0 under rounding down", Two(O::Add, kOne, kMinusOne, kRoundDown), Value(kMinusZero, 0)},
      {"of equal exponents the second may be the larger: 1 + -1.5 is -0.5", Two(O::Add, kOne, X(0xBFFF, 0xC000000000000000), kMasked), Value(X(0xBFFE, 0x8000000000000000), 0)},
      {"1 - 1 is -0 under rounding down", Two(O::Subtract, kOne, kOne, kRoundDown), Value(kMinusZero, 0)},
      {"+0 + -0 is +0", Two(O::Add, kPlusZero, kMinusZero, kMasked), Value(kPlusZero, 0)},
      {"-0 + -0 is -0", Two(O::Add, kMinusZero, kMinusZero, kMasked), Value(kMinusZero, 0)},
      {"-0 x 1 is -0", Two(O::Multiply, kMinusZero, kOne, kMasked), Value(kMinusZero, 0)},
      {"the square root of -0 is -0", One(O::SquareRoot, kMinusZero, kMasked), Value(kMinusZero, 0)},

      // NaNs.
      {"of two quiet NaNs the larger significand wins, with its sign", Two(O::Add, MinusQuiet(2), Quiet(1), kMasked), Value(MinusQuiet(2), 0)},
      {"... in either order", Two(O::Multiply, Quiet(1), MinusQuiet(2), kMasked), Value(MinusQuiet(2), 0)},
      {"equal significands give the positive one", Two(O::Add, MinusQuiet(1), Quiet(1), kMasked), Value(Quiet(1), 0)},
      {"equal and both negative stay negative", Two(O::Add, MinusQuiet(1), MinusQuiet(1), kMasked), Value(MinusQuiet(1), 0)},
      {"a quiet NaN wins over a signalling one of larger payload", Two(O::Add, Signalling(2), Quiet(1), kMasked), Value(Quiet(1), I)},
      {"two signalling NaNs: the larger, quieted", Two(O::Multiply, Signalling(1), Signalling(2), kMasked), Value(Quiet(2), I)},
      {"a signalling NaN is quieted with its sign and payload", Two(O::Divide, kOne, MinusSignalling(0x123), kMasked), Value(MinusQuiet(0x123), I)},
      {"a signalling NaN stops the unit under invalid unmasked", Two(O::Add, Signalling(1), kOne, kRunTime), Stops(I, I)},
      {"fsub leaves a NaN subtrahend's sign alone", Two(O::Subtract, kOne, MinusQuiet(1), kMasked), Value(MinusQuiet(1), 0)},
      {"a quiet NaN beside a denormal raises nothing", Two(O::Add, Quiet(1), kSmallestDenormal, Unmasked(D)), Value(Quiet(1), 0)},
      {"a quiet NaN divided by 0 is no zero divide", Two(O::Divide, Quiet(1), kPlusZero, kRunTime), Value(Quiet(1), 0)},

      // Unsupported encodings: invalid even beside a NaN.
      {"an unnormal is invalid", Two(O::Add, kUnnormal, kOne, kMasked), Value(kIndefinite, I)},
      {"an unnormal beats a quiet NaN", Two(O::Multiply, Quiet(1), kUnnormal, kMasked), Value(kIndefinite, I)},
      {"a pseudo-zero is invalid", Two(O::Multiply, kPseudoZero, kOne, kMasked), Value(kIndefinite, I)},
      {"a pseudo-infinity is invalid", Two(O::Divide, kOne, kPseudoInfinity, kMasked), Value(kIndefinite, I)},
      {"a pseudo-NaN is invalid", One(O::SquareRoot, kPseudoNaN, kMasked), Value(kIndefinite, I)},
      {"an unnormal beside a denormal: invalid, no denormal operand", Two(O::Add, kUnnormal, kSmallestDenormal, Unmasked(D)), Value(kIndefinite, I)},

      // Invalid operations and zero divides.
      {"inf - inf is invalid", Two(O::Add, kInfinity, kMinusInfinity, kMasked), Value(kIndefinite, I)},
      {"0 x inf is invalid", Two(O::Multiply, kPlusZero, kInfinity, kMasked), Value(kIndefinite, I)},
      {"0 / 0 stops the unit under the run time's word", Two(O::Divide, kPlusZero, kMinusZero, kRunTime), Stops(I, I)},
      {"inf / inf is invalid", Two(O::Divide, kInfinity, kInfinity, kMasked), Value(kIndefinite, I)},
      {"-1 / 0 is a zero divide giving -inf", Two(O::Divide, kMinusOne, kPlusZero, kMasked), Value(kMinusInfinity, Z)},
      {"a zero divide stops the unit under the run time's word", Two(O::Divide, kOne, kPlusZero, kRunTime), Stops(Z, Z)},
      {"inf / 0 is inf, no zero divide", Two(O::Divide, kInfinity, kMinusZero, kRunTime), Value(kMinusInfinity, 0)},
      {"a denormal / 0: the zero divide alone", Two(O::Divide, kSmallestDenormal, kPlusZero, Unmasked(D)), Value(kInfinity, Z)},
      {"the square root of -1 is invalid", One(O::SquareRoot, kMinusOne, kMasked), Value(kIndefinite, I)},
      {"the square root of a negative denormal: invalid, no denormal operand", One(O::SquareRoot, X(0x8000, 1), Unmasked(D)), Value(kIndefinite, I)},
      {"the square root of -inf is invalid", One(O::SquareRoot, kMinusInfinity, kMasked), Value(kIndefinite, I)},

      // Denormal operands: raised before the operation; unmasked, nothing else happens.
      {"a denormal operand and an inexact sum", Two(O::Add, kSmallestDenormal, kOne, kMasked), Value(kOne, D | P)},
      {"an unmasked denormal operand stops the unit first", Two(O::Add, kSmallestDenormal, kOne, Unmasked(D)), Stops(D, D)},
      {"a pseudo-denormal is a denormal operand worth 2^-16382", Two(O::Multiply, kPseudoDenormal, kOne, kMasked), Value(kSmallestNormal, D)},
      {"0 / a denormal raises the denormal operand", Two(O::Divide, kMinusZero, kSmallestDenormal, kMasked), Value(kMinusZero, D)},
      {"inf x a denormal raises the denormal operand", Two(O::Multiply, kInfinity, kSmallestDenormal, kMasked), Value(kInfinity, D)},
      {"the square root of the smallest denormal", One(O::SquareRoot, kSmallestDenormal, kMasked), Value(X(0x1FE0, 0xB504F333F9DE6484), D | P)},
      {"the square root of a pseudo-denormal", One(O::SquareRoot, kPseudoDenormal, kMasked), Value(X(0x2000, 0x8000000000000000), D)},
      {"a denormal times 1 stays, exact: no underflow", Two(O::Multiply, kSmallestDenormal, kOne, kMasked), Value(kSmallestDenormal, D)},

      // Underflow: tininess after rounding; masked and unmasked differ.
      {"tiny only before rounding: rounds to 2^-16382, inexact alone", Two(O::Multiply, X(0x0001, 0x8000000000000001), X(0x3FFE, 0xFFFFFFFFFFFFFFFE), Unmasked(U)), Value(kSmallestNormal, P)},
      {"exact and tiny, masked: no underflow", Two(O::Multiply, kSmallestNormal, kHalf, kMasked), Value(X(0x0000, 0x4000000000000000), 0)},
      {"exact and tiny, unmasked: the unit stops with underflow alone", Two(O::Multiply, kSmallestNormal, kHalf, Unmasked(U)), Stops(U, U)},
      {"tiny and inexact on the denormal grid, masked: a tie to even", Two(O::Multiply, X(0x0001, 0x8000000000000001), kHalf, kMasked), Value(X(0x0000, 0x4000000000000000), U | P)},
      {"... unmasked: exact at 64 bits, so underflow alone", Two(O::Multiply, X(0x0001, 0x8000000000000001), kHalf, Unmasked(U)), Stops(U, U)},
      {"unmasked and inexact at 64 bits: underflow and inexact", Two(O::Multiply, X(0x0001, 0x8000000000000001), X(0x0001, 0x8000000000000001), Unmasked(U)), Stops(U, U | P)},
      {"masked underflow with inexact unmasked: inexact stops it", Two(O::Multiply, X(0x0001, 0x8000000000000001), kHalf, Unmasked(P)), Stops(P, U | P)},
      {"far below the denormals: +0, underflow and inexact", Two(O::Multiply, kSmallestNormal, kSmallestNormal, kMasked), Value(kPlusZero, U | P)},
      {"rounding up to the smallest denormal under rounding up", Two(O::Multiply, kSmallestNormal, kSmallestNormal, kRoundUp), Value(kSmallestDenormal, U | P)},
      {"a denormal tie: 3 x 2^-16445 / 2 rounds to the even 2 units", Two(O::Divide, X(0x0000, 3), kTwo, kMasked), Value(X(0x0000, 2), D | U | P)},
      {"a tiny result rounding up to 2^-16382 on the denormal grid is a normal", Two(O::Multiply, X(0x0001, 0xFFFFFFFFFFFFFFFF), kHalf, kMasked), Value(kSmallestNormal, U | P)},
      {"0 + a pseudo-denormal is the normal of its value", Two(O::Add, kPlusZero, kPseudoDenormal, kMasked), Value(kSmallestNormal, D)},
      {"0 + a denormal is a tiny result: unmasked underflow stops", Two(O::Add, kPlusZero, kSmallestDenormal, Unmasked(U)), Stops(U, D | U)},

      // Overflow.
      {"masked overflow to nearest: infinity", Two(O::Multiply, kLargest, kTwo, kMasked), Value(kInfinity, V | P)},
      {"overflow by rounding alone", Two(O::Add, kLargest, X(0x7FBE, 0x8000000000000000), kMasked), Value(kInfinity, V | P)},
      {"toward zero: the largest finite value", Two(O::Multiply, kLargest, kTwo, kTowardZero), Value(kLargest, V | P)},
      {"rounding down, positive: the largest finite value", Two(O::Multiply, kLargest, kTwo, kRoundDown), Value(kLargest, V | P)},
      {"rounding down, negative: -inf", Two(O::Multiply, kMinusLargest, kTwo, kRoundDown), Value(kMinusInfinity, V | P)},
      {"rounding up, negative: -largest", Two(O::Add, kMinusLargest, kMinusLargest, kRoundUp), Value(kMinusLargest, V | P)},
      {"unmasked overflow, exact at 64 bits: overflow alone", Two(O::Multiply, kLargest, kTwo, kRunTime), Stops(V, V)},
      {"unmasked overflow, inexact at 64 bits: overflow and inexact", Two(O::Multiply, kLargest, kOneAndHalf, kRunTime), Stops(V, V | P)},
      {"masked overflow with inexact unmasked: inexact stops it", Two(O::Multiply, kLargest, kTwo, Unmasked(P)), Stops(P, V | P)},

      // fcos's special operands.
      {"cos inf is invalid", One(O::Cosine, kInfinity, kMasked), Value(kIndefinite, I)},
      {"cos of a large unnormal is invalid", One(O::Cosine, X(0x403E, 0x4000000000000000), kMasked), Value(kIndefinite, I)},
      {"cos of a signalling NaN quiets it", One(O::Cosine, MinusSignalling(5), kMasked), Value(MinusQuiet(5), I)},
      {"cos of a quiet NaN passes it", One(O::Cosine, Quiet(5), kRunTime), Value(Quiet(5), 0)},
      {"cos 2^63 is out of range: unchanged, nothing raised", One(O::Cosine, X(0x403E, 0x8000000000000000), kRunTime), OutOfRange(X(0x403E, 0x8000000000000000))},
      {"cos of the largest negative value is out of range", One(O::Cosine, kMinusLargest, Unmasked(P)), OutOfRange(kMinusLargest)},
      {"cos of a denormal stops the unit when the denormal operand is unmasked", One(O::Cosine, kSmallestDenormal, Unmasked(D)), Stops(D, D)},

      // Comparisons.
      {"+0 equals -0", Two(O::CompareQuiet, kPlusZero, kMinusZero, kMasked), Ordered(Order::Equal, 0)},
      {"-inf is less than the most negative number", Two(O::CompareSignalling, kMinusInfinity, kMinusLargest, kMasked), Ordered(Order::Less, 0)},
      {"a denormal against 1: less, denormal operand", Two(O::CompareQuiet, kSmallestDenormal, kOne, kMasked), Ordered(Order::Less, D)},
      {"a pseudo-denormal equals 2^-16382", Two(O::CompareQuiet, kPseudoDenormal, kSmallestNormal, kMasked), Ordered(Order::Equal, D)},
      {"-1 is greater than -2", Two(O::CompareQuiet, kMinusOne, X(0xC000, 0x8000000000000000), kMasked), Ordered(Order::Greater, 0)},
      {"fucomi: a quiet NaN is unordered, quietly", Two(O::CompareQuiet, Quiet(1), kOne, kRunTime), Ordered(Order::Unordered, 0)},
      {"fcomi: a quiet NaN is invalid", Two(O::CompareSignalling, kOne, Quiet(1), kMasked), Ordered(Order::Unordered, I)},
      {"fcomi: ... and stops the unit under the run time's word", Two(O::CompareSignalling, kOne, Quiet(1), kRunTime), Stops(I, I)},
      {"fucomi: a signalling NaN is invalid", Two(O::CompareQuiet, Signalling(1), kOne, kMasked), Ordered(Order::Unordered, I)},
      {"fucomi: an unnormal is invalid", Two(O::CompareQuiet, kOne, kUnnormal, kMasked), Ordered(Order::Unordered, I)},
      {"a NaN beside a denormal: no denormal operand", Two(O::CompareQuiet, Quiet(1), kSmallestDenormal, Unmasked(D)), Ordered(Order::Unordered, 0)},

      // fchs, fabs, fild.
      {"fchs of a signalling NaN: the sign only, nothing raised", One(O::Negate, Signalling(1), kRunTime), Value(MinusSignalling(1), 0)},
      {"fabs of a pseudo-NaN: the sign only", One(O::Abs, X(0xFFFF, 0x4000000000000001), kRunTime), Value(kPseudoNaN, 0)},
      {"fchs of a denormal: no denormal operand", One(O::Negate, kSmallestDenormal, Unmasked(D)), Value(X(0x8000, 1), 0)},
      {"fild of the smallest int64", Raw(O::FromInt64, 0x8000000000000000, kMasked), Value(X(0xC03E, 0x8000000000000000), 0)},
      {"fild of 0 is +0", Raw(O::FromInt64, 0, kMasked), Value(kPlusZero, 0)},
      {"fild of -1 (m32)", Raw(O::FromInt32, 0xFFFFFFFF, kMasked), Value(kMinusOne, 0)},
      {"fild of the largest int32", Raw(O::FromInt32, 0x7FFFFFFF, kMasked), Value(X(0x401D, 0xFFFFFFFE00000000), 0)},

      // fld m64.
      {"a subnormal double is a denormal operand, normalized", Raw(O::FromDouble, 0x0000000000000001, kMasked), Value(X(0x3BCD, 0x8000000000000000), D)},
      {"the largest subnormal double", Raw(O::FromDouble, 0x800FFFFFFFFFFFFF, kMasked), Value(X(0xBC00, 0xFFFFFFFFFFFFF000), D)},
      {"an unmasked denormal operand stops the load", Raw(O::FromDouble, 0x0000000000000001, Unmasked(D)), Stops(D, D)},
      {"a signalling NaN double is invalid, quieted, its fraction at bits 62-11", Raw(O::FromDouble, 0x7FF0000000000001, kMasked), Value(X(0x7FFF, 0xC000000000000800), I)},
      {"a quiet NaN double keeps sign and payload", Raw(O::FromDouble, 0xFFF8000000000001, kRunTime), Value(MinusQuiet(0x800), 0)},
      {"1 + 2^-52 widens exactly", Raw(O::FromDouble, 0x3FF0000000000001, kMasked), Value(X(0x3FFF, 0x8000000000000800), 0)},

      // fstp m64: one rounding to 53 bits in the double's range.
      {"a tie at 53 bits rounds to the even 1", One(O::ToDouble, X(0x3FFF, 0x8000000000000400), kMasked), Bits(0x3FF0000000000000, P)},
      {"a tie at 53 bits rounds up to the even neighbour", One(O::ToDouble, X(0x3FFF, 0x8000000000000C00), kMasked), Bits(0x3FF0000000000002, P)},
      {"the largest double is exact", One(O::ToDouble, X(0x43FE, 0xFFFFFFFFFFFFF800), kRunTime), Bits(0x7FEFFFFFFFFFFFFF, 0)},
      {"just below 2^1024 - 2^970 rounds down to the largest double", One(O::ToDouble, X(0x43FE, 0xFFFFFFFFFFFFFBFF), kMasked), Bits(0x7FEFFFFFFFFFFFFF, P)},
      {"2^1024 - 2^970, a tie, overflows to infinity", One(O::ToDouble, X(0x43FE, 0xFFFFFFFFFFFFFC00), kMasked), Bits(0x7FF0000000000000, V | P)},
      {"... toward zero it rounds to the largest double: no overflow", One(O::ToDouble, X(0x43FE, 0xFFFFFFFFFFFFFC00), kTowardZero), Bits(0x7FEFFFFFFFFFFFFF, P)},
      {"2^1024 toward zero overflows to the largest double", One(O::ToDouble, X(0x43FF, 0x8000000000000000), kTowardZero), Bits(0x7FEFFFFFFFFFFFFF, V | P)},
      {"an unmasked overflow stops the store with overflow alone", One(O::ToDouble, X(0x43FE, 0xFFFFFFFFFFFFFC00), kRunTime), Stops(V, V)},
      {"2^-1022 is the smallest normal double", One(O::ToDouble, X(0x3C01, 0x8000000000000000), kMasked), Bits(0x0010000000000000, 0)},
      {"2^-1022 (1 - 2^-54) rounds to 2^-1022: not tiny, inexact alone", One(O::ToDouble, X(0x3C00, 0xFFFFFFFFFFFFFC00), Unmasked(U)), Bits(0x0010000000000000, P)},
      {"2^-1022 (1 - 2^-53) is tiny: a tie on the subnormal grid", One(O::ToDouble, X(0x3C00, 0xFFFFFFFFFFFFF800), kMasked), Bits(0x0010000000000000, U | P)},
      {"2^-1023, exact and tiny: no underflow when masked", One(O::ToDouble, X(0x3C00, 0x8000000000000000), kMasked), Bits(0x0008000000000000, 0)},
      {"... unmasked, the store stops with underflow alone", One(O::ToDouble, X(0x3C00, 0x8000000000000000), Unmasked(U)), Stops(U, U)},
      {"2^-1074, the smallest subnormal, is exact", One(O::ToDouble, X(0x3BCD, 0x8000000000000000), kMasked), Bits(0x0000000000000001, 0)},
      {"2^-1075, a tie, rounds to the even +0", One(O::ToDouble, X(0x3BCC, 0x8000000000000000), kMasked), Bits(0x0000000000000000, U | P)},
      {"just above 2^-1075 rounds up to 2^-1074", One(O::ToDouble, X(0x3BCC, 0x8000000000000001), kMasked), Bits(0x0000000000000001, U | P)},
      {"3 x 2^-1075, a tie, rounds up to the even 2 x 2^-1074", One(O::ToDouble, X(0x3BCD, 0xC000000000000000), kMasked), Bits(0x0000000000000002, U | P)},
      {"-2^-1075 rounds up to -2^-1074 under rounding down", One(O::ToDouble, X(0xBBCC, 0x8000000000000000), kRoundDown), Bits(0x8000000000000001, U | P)},
      {"an extended denormal underflows to 0, with no denormal operand", One(O::ToDouble, X(0x8000, 0x7FFFFFFFFFFFFFFF), Unmasked(D)), Bits(0x8000000000000000, U | P)},
      {"a quiet NaN keeps the top 52 bits of its fraction", One(O::ToDouble, MinusQuiet(0xFFF), kMasked), Bits(0xFFF8000000000001, 0)},
      {"a signalling NaN is quieted and invalid", One(O::ToDouble, Signalling(0x800), kMasked), Bits(0x7FF8000000000001, I)},
      {"an unnormal gives the double indefinite", One(O::ToDouble, kUnnormal, kMasked), Bits(0xFFF8000000000000, I)},
      {"a pseudo-infinity gives the double indefinite", One(O::ToDouble, kPseudoInfinity, kMasked), Bits(0xFFF8000000000000, I)},
      {"an infinity stays", One(O::ToDouble, kMinusInfinity, kRunTime), Bits(0xFFF0000000000000, 0)},

      // fistp m64.
      {"0.5 rounds to the even 0", One(O::ToInt64, kHalf, kMasked), Integer(0, P)},
      {"1.5 rounds to the even 2", One(O::ToInt64, kOneAndHalf, kMasked), Integer(2, P)},
      {"2.5 rounds to the even 2", One(O::ToInt64, X(0x4000, 0xA000000000000000), kMasked), Integer(2, P)},
      {"-2.5 rounds down to -3", One(O::ToInt64, X(0xC000, 0xA000000000000000), kRoundDown), Integer(-3, P)},
      {"2.5 rounds up to 3", One(O::ToInt64, X(0x4000, 0xA000000000000000), kRoundUp), Integer(3, P)},
      {"-2.5 toward zero is -2", One(O::ToInt64, X(0xC000, 0xA000000000000000), kTowardZero), Integer(-2, P)},
      {"-2^63 fits", One(O::ToInt64, X(0xC03E, 0x8000000000000000), kRunTime), Integer(INT64_MIN, 0)},
      {"2^63 is invalid: the integer indefinite", One(O::ToInt64, X(0x403E, 0x8000000000000000), kMasked), Integer(INT64_MIN, I)},
      {"2^63 - 0.5 rounds to 2^63: invalid and never inexact", One(O::ToInt64, X(0x403D, 0xFFFFFFFFFFFFFFFF), Unmasked(P)), Integer(INT64_MIN, I)},
      {"-(2^63 - 0.5) rounds to -2^63", One(O::ToInt64, X(0xC03D, 0xFFFFFFFFFFFFFFFF), kMasked), Integer(INT64_MIN, P)},
      {"out of range stops the unit under the run time's word", One(O::ToInt64, X(0x403E, 0x8000000000000000), kRunTime), Stops(I, I)},
      {"a NaN is invalid", One(O::ToInt64, Quiet(0), kMasked), Integer(INT64_MIN, I)},
      {"an infinity is invalid", One(O::ToInt64, kMinusInfinity, kMasked), Integer(INT64_MIN, I)},
      {"an unnormal is invalid", One(O::ToInt64, X(0x4000, 0x4000000000000000), kMasked), Integer(INT64_MIN, I)},
      {"a denormal is 0, inexact, no denormal operand", One(O::ToInt64, kSmallestDenormal, Unmasked(D)), Integer(0, P)},
      {"a negative denormal rounds down to -1", One(O::ToInt64, X(0x8000, 1), kRoundDown), Integer(-1, P)},
      {"-0 is 0, exact", One(O::ToInt64, kMinusZero, kMasked), Integer(0, 0)},
  };
}

}  // namespace console_test::soft_check
