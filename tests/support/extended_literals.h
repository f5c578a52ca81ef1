// Extended values written out in tests, the same on every processor and
// with either implementation of the arithmetic: no long double literal
// stands between a test's text and the value it means.
#pragma once

#include <string>
#include <string_view>

#include "extended.h"

namespace console_test {

// The value of a hexadecimal literal "[-]0x<hex digits>[.<hex digits>]p<exponent>",
// which must fit the 64-bit significand exactly (subnormal results
// included), or of "inf", "-inf", "nan". For example
// ExtendedFromHex("0x1.cb40954c56aa7d36p-1994"). Anything else stops the
// test program: a table with a typo must not test a wrong value.
console::Extended ExtendedFromHex(std::string_view literal);

// The largest finite value, the smallest normal and the smallest
// subnormal of the format.
console::Extended LargestExtended();
console::Extended SmallestNormalExtended();
console::Extended SmallestSubnormalExtended();

// 2^exponent, for any exponent of the format's range (subnormals included).
console::Extended PowerOfTwo(int exponent);

// A value as its bits, sign and exponent first, so that -0 differs from +0
// and the last bit of the significand shows in a failure message: -1.5 is
// "[BFFF C000000000000000]".
std::string Described(console::Extended x);

}  // namespace console_test
