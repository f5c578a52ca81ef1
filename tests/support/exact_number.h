// Exact numbers for the checks of tests and fuzzing harnesses: a whole
// number of any size times a power of two and a power of ten. Every value a
// check compares, an extended value, the decimal text of a number, a power
// of ten, a tolerance, is one of these, so that a check never rests on a
// rounding of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extended_bits.h"

namespace console_test {

// (-1)^negative × magnitude × 2^twos × 10^tens; the magnitude's 32-bit
// limbs come lowest first.
struct Exact {
  std::vector<uint32_t> magnitude;
  int32_t twos = 0;
  int32_t tens = 0;
  bool negative = false;
};

// A finite extended value (zero, denormal, pseudo-denormal or normal).
Exact ExactOf(const console::ExtendedBits& bits);
// A string of decimal digits times 10^tens, with a sign.
Exact ExactOfDigits(const std::string& digits, int32_t tens, bool negative);
// A whole number times 2^twos times 10^tens.
Exact ExactOfWhole(uint64_t whole, int32_t twos, int32_t tens);

// Orders two values: -1, 0 or 1.
int Compare(const Exact& a, const Exact& b);
// |a - b|, and a + b of two values that are not negative.
Exact Distance(const Exact& a, const Exact& b);
Exact Sum(const Exact& a, const Exact& b);
// a × 2^twos × 10^tens.
Exact Scaled(Exact a, int32_t twos, int32_t tens);

// The next larger extended value of a finite one, for a value below the
// largest; denormals step into the normals as the format's bits do.
console::ExtendedBits NextUp(const console::ExtendedBits& bits);

}  // namespace console_test
