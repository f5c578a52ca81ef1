// The x87 unit's arithmetic on 80-bit extended values, in software.
//
// Every function gives, bit for bit, what one instruction of the unit gives
// (as measured on an AMD EPYC, Zen 3) for any 80-bit operand under a
// control word: its result and the exception flags it raises, or, when an
// exception that the control word leaves unmasked occurs, the flags the
// unit holds when it stops. Integer C++ (a square root starts from the
// hardware's double square root, which integer steps make exact): the
// same bits on any processor.
//
// The control word. Bits 0-5 are the exception masks (the exception bits
// kInvalidOperation to kInexact of x87_exceptions.h, which extended_bits.h
// includes; a set bit masks) and are honoured. Bits 10-11, the rounding
// control, are honoured too: 0 to nearest with ties to even, 1 down (toward
// -inf), 2 up (toward +inf), 3 toward zero. Bits 8-9, the precision control,
// are NOT modelled: every result is rounded to a 64-bit significand as under
// precision control 3 (the programs' 0x1332). Bit 12 (infinity control)
// means nothing to the unit. (Cosine's finite results come from
// CosineOfFinite, which takes no control word: rounded to nearest.)
//
// Operands. An ExtendedBits is taken as the unit takes a register:
//   exponent 0, significand 0            zero (either sign)
//   exponent 0, integer bit 0, else       denormal
//   exponent 0, integer bit 1             pseudo-denormal: a denormal operand
//                                         worth significand x 2^(1-16383-63),
//                                         the same as with exponent 1
//   exponent 1..7FFE, integer bit 1       normal
//   exponent 1..7FFE, integer bit 0       unnormal (also the "pseudo-zero"
//                                         with significand 0): unsupported
//   exponent 7FFF, significand 8000..0    infinity
//   exponent 7FFF, bits 63,62 = 1,1       quiet NaN
//   exponent 7FFF, bits 63,62 = 1,0, rest signalling NaN
//                 not all zero
//   exponent 7FFF, integer bit 0          pseudo-infinity / pseudo-NaN:
//                                         unsupported
// An unsupported operand is an invalid operation everywhere it is an
// operand of arithmetic, a comparison or a store, even beside a NaN; its
// result is the real indefinite (negative quiet NaN, FFFF:C000000000000000).
//
// The order in which the unit checks (shared by all operations): an
// unsupported operand (invalid), then NaN operands (a signalling NaN is an
// invalid operation, a quiet one passes silently), then the operation's own
// invalid cases and the zero divide, then denormal operands, then the
// computation with its overflow, underflow and inexact. A step that fires
// skips the later checks: a NaN or an unsupported operand beside a denormal
// raises no denormal-operand exception, nor does a denormal divided by 0
// (only the zero divide).
//
// Results. The exact result is rounded once, to 64 bits with an unbounded
// exponent; what that rounding gives decides underflow and overflow.
// Underflow: below 2^-16382 the result is tiny (tininess after rounding).
// Masked, a tiny result is rounded again on the denormal grid, and raises
// underflow (with inexact) only when that rounding is inexact. Unmasked, a
// tiny result stops the unit with underflow even when it is exact, plus
// inexact when the 64-bit rounding was inexact. Overflow: beyond the
// largest finite value, masked, the result is infinity (overflow and
// inexact) or, under rounding toward zero or away from that infinity, the
// largest finite value; unmasked it stops the unit with overflow, plus
// inexact when the 64-bit rounding was inexact. (The double store is the
// same at 53 bits in the double's range, except that an unmasked overflow
// or underflow stops it with that exception alone.) A denormal result that
// rounds up to 2^-16382 is the normal 0001:8000000000000000, never a
// pseudo-denormal.
//
// NaN results. A signalling NaN is quieted by setting bit 62, keeping sign
// and payload. Of two NaN operands the one with the larger significand, as
// stored, wins (so a quiet NaN always wins over a signalling one, whatever
// the payloads); equal significands give that NaN with a positive sign
// unless both are negative. Example: -NaN(C000000000000002) +
// NaN(C000000000000001) is -NaN(C000000000000002); -NaN(C..01) + NaN(C..01)
// is +NaN(C..01); sNaN(8000000000000002) + qNaN(C000000000000001) is the
// quiet one, with kInvalidOperation.
#pragma once

#include <cstdint>

#include "extended_bits.h"
#include "outcome.h"
#include "primitives.h"

namespace console::soft_float {

// fadd: a + b. An exact zero sum of operands of opposite signs (1 + -1,
// 0 + -0) is +0, -0 under rounding down; -0 + -0 is -0. inf + -inf is
// invalid. Example of the tricky case, a tie at 64 bits:
// 1 + 2^-64 (3FFF:8000000000000000 + 3FBF:8000000000000000) lies halfway
// between 1 and 1 + 2^-63 and gives 1 (the even one) with kInexact.
Outcome Add(ExtendedBits a, ExtendedBits b, uint16_t controlWord);

// fsub: a - b, the same as Add(a, Negate(b)) except that a NaN b keeps its
// own sign. Examples: 1 - 1 is +0 (0000:0000000000000000), -0 under
// rounding down; 1 - (-NaN(C000000000000001)) is that -NaN, sign kept.
Outcome Subtract(ExtendedBits a, ExtendedBits b, uint16_t controlWord);

// fmul: a * b. 0 * inf is invalid. Example of the tricky case, a product
// that is tiny only before rounding: (1 + 2^-63) 2^-16382 (0001:8000000000000001)
// times (1 - 2^-63) (3FFE:FFFFFFFFFFFFFFFE) is 2^-16382 (1 - 2^-126): it
// rounds to 2^-16382 (0001:8000000000000000), which is not tiny, so only
// kInexact is raised and an unmasked underflow does not stop the unit.
Outcome Multiply(ExtendedBits a, ExtendedBits b, uint16_t controlWord);

// fdiv: a / b. 0/0 and inf/inf are invalid; a finite nonzero a / 0 is a
// zero divide giving a signed infinity, and takes precedence over the
// denormal operand: denormal / 0 raises kZeroDivide alone, while 0 /
// denormal raises kDenormalOperand and gives a signed 0. inf / 0 is inf with
// nothing raised. Example: 1 / 1.5 is 3FFE:AAAAAAAAAAAAAAAB with kInexact.
Outcome Divide(ExtendedBits a, ExtendedBits b, uint16_t controlWord);

// fsqrt. sqrt(-0) is -0; any other negative operand, -inf and negative
// denormals included, is invalid (with no denormal-operand exception).
// Example: the smallest denormal 0000:0000000000000001 (2^-16445) gives
// 1FE0:B504F333F9DE6484 with kDenormalOperand | kInexact.
Outcome SquareRoot(ExtendedBits a, uint16_t controlWord);

// fcos. Infinities and unsupported operands are invalid (real indefinite);
// NaNs as for any operation; a denormal or pseudo-denormal operand raises
// kDenormalOperand (and stops the unit when unmasked) before the cosine.
// For |x| >= 2^63 the unit sets C2 ("operand out of range"), leaves the
// operand as it is and raises nothing: outOfRange is true and
// outcome.value is a. Every other finite x goes to CosineOfFinite
// (soft_cosine.h), whose inexact becomes kInexact. Example: 2^63
// (403E:8000000000000000) gives outOfRange with 403E:8000000000000000 and
// no exception; an unnormal of any magnitude gives kInvalidOperation.
struct CosineOutcome {
  Outcome outcome;
  bool outOfRange;
};
CosineOutcome Cosine(ExtendedBits a, uint16_t controlWord);

// fcomi (signalling: any NaN operand is an invalid operation) or fucomi
// (only a signalling NaN is). An unsupported operand is invalid for both.
// A NaN or unsupported operand gives Unordered and never the
// denormal-operand exception; otherwise a denormal or pseudo-denormal
// operand raises kDenormalOperand. +0 and -0 are Equal; a pseudo-denormal
// equals the normal of the same value (0000:8000000000000000 equals
// 0001:8000000000000000, with kDenormalOperand).
Comparison Compare(ExtendedBits a, ExtendedBits b, uint16_t controlWord, bool signalling);

// fchs and fabs: flip or clear the sign bit of any encoding, NaNs and
// unsupported ones included; never raise anything.
inline ExtendedBits Negate(ExtendedBits a) { return {a.significand, static_cast<uint16_t>(a.signAndExponent ^ kSignBit)}; }
inline ExtendedBits Abs(ExtendedBits a) { return {a.significand, static_cast<uint16_t>(a.signAndExponent & ~kSignBit)}; }

// fild m32 / fild m64: exact; 0 is +0. FromInt64(INT64_MIN) is
// C03E:8000000000000000.
// (Inline: the operators load integers in every term of a series, and a
// call costs more than the bit work.)
inline ExtendedBits FromInt64(int64_t n) {
  if (n == 0) return {};
  const bool negative = n < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  const int shift = LeadingZeros(magnitude);
  return {magnitude << shift, static_cast<uint16_t>((negative ? kSignBit : 0) | (kExtendedBias + 63 - shift))};
}
inline ExtendedBits FromInt32(int32_t n) { return FromInt64(n); }

// fld m64: exact widening. A subnormal double raises kDenormalOperand and
// is normalized (0000000000000001 gives 3BCD:8000000000000000); a
// signalling NaN raises kInvalidOperation and is quieted; a NaN's 52-bit
// fraction becomes bits 62-11 of the significand.
Outcome FromDouble(uint64_t doubleBits, uint16_t controlWord);

// fstp m64: one rounding to 53 bits, under the same rules as the extended
// results (tininess after rounding) in the double's range, except that an
// unmasked overflow or underflow stops the store with that exception
// alone, never with kInexact. No denormal-operand exception: an extended
// denormal simply underflows to a signed 0 (kUnderflow | kInexact).
// Infinities stay; a NaN keeps sign and the top 52 bits of its fraction
// (bits 62-11), quieted (a signalling one raises kInvalidOperation);
// unsupported operands give the double indefinite FFF8000000000000 with
// kInvalidOperation. Examples of the boundaries: 2^1024 - 2^970
// (43FE:FFFFFFFFFFFFFC00), halfway between the largest double and 2^1024,
// overflows to infinity (kOverflow | kInexact), but rounded toward zero it
// is the largest double with kInexact alone; 2^-1022 (1 - 2^-54)
// (3C00:FFFFFFFFFFFFFC00) rounds to 2^-1022 with kInexact alone (not
// tiny after rounding); 2^-1075 (3BCC:8000000000000000) is a tie that
// gives +0 with kUnderflow | kInexact.
DoubleOutcome ToDouble(ExtendedBits a, uint16_t controlWord);

// fistp m64 under the rounding of the control word. NaNs, infinities,
// unsupported operands and values that round beyond the int64 range give
// the integer indefinite INT64_MIN with kInvalidOperation alone (never with
// kInexact). No denormal-operand exception. Example: 2^63 - 0.5
// (403D:FFFFFFFFFFFFFFFF) rounds to 2^63 and is invalid, while its
// negative rounds to INT64_MIN with kInexact.
IntegerOutcome ToInt64(ExtendedBits a, uint16_t controlWord);

// The exception that stops the unit for a set of raised exceptions under a
// control word, or 0: among Stopping(exceptions, controlWord) (outcome.h),
// the first of invalid,
// zero-divide, overflow, then denormal or underflow (one code, FPE_FLTUND,
// for both on Linux; both never stop one operation), then inexact (the
// order in which the operating system reports them). Example:
// StoppingException(kUnderflow | kInexact, 0x1302) is kUnderflow.
uint8_t StoppingException(uint8_t exceptions, uint16_t controlWord);

}  // namespace console::soft_float
