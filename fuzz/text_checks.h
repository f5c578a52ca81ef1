// Properties of the texts of reals, checked against the value they stand
// for. Shared by the harnesses of FixedText, RealText and ParseReal.
#pragma once

#include <cstdint>
#include <string>

#include "number_text.h"

namespace fuzz {

// The kind of an 80-bit pattern as the floating-point unit sees it.
enum class ExtendedKind {
  Finite,       // zero, subnormal, pseudo-subnormal or normal
  Infinity,
  NaN,          // quiet or signalling
  Unsupported,  // a non-zero exponent without the integer bit
};
ExtendedKind KindOf(long double x);
// Whether x is encoded as arithmetic would leave it. A pseudo-subnormal (a
// zero exponent with the integer bit set) is a number to the floating-point
// unit, with the value it would have under the smallest normal exponent,
// but the library's functions on long double, nextafterl among them, read
// it otherwise.
bool IsCanonical(long double x);

// Checks FixedText(x, width, decimals): never shorter than the field and
// never padded beyond it, at most 255 characters, and then by its form:
// the special texts for infinities and NaNs; for |x| < 2^120 and
// decimals >= 0 the fixed form with at least one digit before the point,
// exactly min(decimals, 216) decimals and a value within half a unit of the
// last decimal of x; otherwise the scientific form of the width, whose
// digits are x rounded to that many significant digits.
void CheckFixedText(long double x, int32_t width, int32_t decimals, const console::NumberText& text);

// Checks RealText(x): 23 characters for a finite x, the scientific form with
// 15 significant digits; the special texts right-aligned in 23 otherwise.
void CheckRealText(long double x, const console::NumberText& text);

// The text's characters after its padding, for messages.
std::string Shown(const console::NumberText& text);
// x with all its digits and its bit pattern, for messages.
std::string Described(long double x);

}  // namespace fuzz
