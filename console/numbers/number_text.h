// Text forms of numbers, in both directions.
//
// Every number the programs show passes through FixedText, RealText or
// IntegerText, and every number they read passes through ParseReal or
// ParseInteger. All five are pure: no state, no input or output, nothing
// from the locale. The decimal separator is always '.', the exponent letter
// written is always 'E'. Texts are built in fixed buffers, never on the heap.
#pragma once

#include <cstdint>
#include <string_view>

#include "extended.h"

namespace console {

// The text of a real or an integer. `padding` blanks come first, then the
// `length` characters of `chars`. A field width can ask for any number of
// blanks, so they are counted rather than stored; the characters themselves
// never exceed 255 (a sign, 37 digits, a point and 216 decimals).
struct NumberText {
  int32_t padding = 0;
  int32_t length = 0;
  char chars[256];

  std::string_view Chars() const { return {chars, static_cast<size_t>(length)}; }
};

// x in fixed-point notation, right-aligned in a field of `width`.
// Rounds half away from zero, but only after the value has been reduced to
// 18 significant digits (19 when it scales to 10 or more), with ties to even:
// the double nearest 0.015 (0.01499999999999999944...) becomes
// 0.0150000000000000000 first and then gives "0.02" with two decimals.
// A negative zero keeps its sign: FixedText(-0.0, 5, 2) is "-0.00".
// A text wider than the field is never cut; magnitudes from 2^120 on, and
// any negative count of decimals, take the scientific form of RealText with
// the given width. More than 216 decimals count as 216.
NumberText FixedText(Extended x, int32_t width, int32_t decimals);

// x in the scientific form of 23 characters: sign position, one digit, '.',
// 14 digits, 'E', exponent sign, four exponent digits.
// RealText(-1.5) is "-1.50000000000000E+0000", RealText(0) is
// " 0.00000000000000E+0000"; infinities and NaN are "+Inf", "-Inf", "Nan"
// right-aligned in 23 characters.
NumberText RealText(Extended x);

// n in decimal, a minus sign for negatives, no blanks: -2147483648 gives
// "-2147483648".
NumberText IntegerText(int32_t n);

// A number token as an extended real. Accepts leading blanks, one sign,
// digits with an optional point, and an optional exponent with at least one
// digit: "1.", ".5", "+5", "2.5E+03", and even ".", "e5" (zero). Refuses
// anything else ("1e", "1,5", "inf", "0x10"). Returns false on refusal.
// The value is the digits, read as one whole number, times 10 to the power
// of the exponent less the count of digits after the point. Such a power
// from 5120 on gives an infinity (zero for zero digits), from -5120 down a
// zero, both with the token's sign; an exponent of any number of digits
// counts, "1e99999999999" is an infinity. A value between those limits
// beyond the extended range ("2e4932") raises the floating-point overflow
// fault.
bool ParseReal(std::string_view token, Extended& value);

// A number token as a 32-bit integer. Accepts leading blanks, one sign,
// decimal digits up to 2147483647 (2147483648 after '-'), or hexadecimal
// digits after "$", "x", "X", "0x" or "0X" up to FFFFFFFF, taken as a
// two's-complement bit pattern: "$FFFFFFFF" is -1 and "-$FFFFFFFF" is 1.
// "010" is ten. Returns false on refusal.
bool ParseInteger(std::string_view token, int32_t& value);

}  // namespace console
