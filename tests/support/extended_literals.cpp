/*
 * Turns hexadecimal text and powers of two into extended values bit by bit, and prints values as
 * their bits. The parser gathers digits in a 128-bit integer with a binary exponent, cuts that to
 * 64 bits, and Normalised then places the top bit and picks the exponent field. Wherever a nonzero
 * bit would be lost, Refuse ends the program instead of rounding.
 */
#include "extended_literals.h"

#include <cstdio>
#include <cstdlib>

#include "extended_format.h"
#include "floating_point_unit.h"

namespace console_test {

using console::Extended;
using console::ExtendedBits;

namespace {

[[noreturn]] void Refuse(std::string_view literal) {
  // The precision bounds the output, as a string_view need not end in a null character.
  std::fprintf(stderr, "not an exact extended literal: \"%.*s\"\n", static_cast<int>(literal.size()),
               literal.data());
  std::abort();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// m × 2^exponent with m != 0, exactly, or a refusal.
ExtendedBits Normalised(bool negative, uint64_t m, int exponent, std::string_view literal) {
  int leading = 0;
  // A zero m would never leave this loop, so callers must handle zero themselves.
  while ((m >> 63) == 0) {
    m <<= 1;
    ++leading;
  }
  // Now the value is m × 2^(exponent - leading), m with its top bit set, so
  // the biased exponent of 1.xxx × 2^e is e + 16383 with e = exponent - leading + 63.
  int biased = exponent - leading + 63 + console::kExtendedBias;
  // The top exponent field is reserved for infinities and NaNs.
  if (biased >= console::kExtendedMaxExponent) Refuse(literal);
  if (biased <= 0) {
    // Subnormal: the significand loses 1 - biased bits, which must be zero.
    const int shift = 1 - biased;
    // The size test comes first because shifting by 64 or more is undefined. For 2^-16445, biased
    // is -62 and shift is 63, which leaves a significand of 1.
    if (shift >= 64 || (m & ((uint64_t{1} << shift) - 1)) != 0) Refuse(literal);
    m >>= shift;
    biased = 0;
  }
  return {m, static_cast<uint16_t>((negative ? 0x8000 : 0) | biased)};
}

}  // namespace

Extended ExtendedFromHex(std::string_view literal) {
  std::string_view rest = literal;
  bool negative = false;
  if (!rest.empty() && rest[0] == '-') {
    negative = true;
    rest.remove_prefix(1);
  }
  const uint16_t sign = negative ? console::kSignBit : 0;
  const auto infinityOrNaN = static_cast<uint16_t>(sign | console::kExtendedMaxExponent);
  if (rest == "inf") return Extended::FromBits({console::kIntegerBit, infinityOrNaN});
  if (rest == "nan") return Extended::FromBits({console::kIntegerBit | console::kQuietBit, infinityOrNaN});
  if (rest.substr(0, 2) != "0x") Refuse(literal);
  rest.remove_prefix(2);
  unsigned __int128 wide = 0;
  int exponent = 0;
  bool point = false;
  bool anyDigit = false;
  for (; !rest.empty() && rest[0] != 'p'; rest.remove_prefix(1)) {
    if (rest[0] == '.') {
      if (point) Refuse(literal);
      point = true;
      continue;
    }
    const int digit = HexDigit(rest[0]);
    // Once any of the top eight bits is in use, further digits are refused, which keeps the shift
    // by 4 from losing bits; leading zeros cost nothing.
    if (digit < 0 || (wide >> 120) != 0) Refuse(literal);
    wide = wide << 4 | static_cast<unsigned>(digit);
    // Each digit after the point scales the value by 2^-4: "0x1.8p0" gathers 0x18 with exponent
    // -4, which is 24 / 16 = 1.5.
    if (point) exponent -= 4;
    anyDigit = true;
  }
  // A missing 'p' leaves rest empty, and a 'p' with nothing after it leaves one character.
  if (!anyDigit || rest.size() < 2) Refuse(literal);
  rest.remove_prefix(1);
  exponent += std::atoi(std::string(rest).c_str());
  // Digits beyond 64 bits must be zeros that only shift the value.
  while ((wide >> 64) != 0) {
    if ((wide & 1) != 0) Refuse(literal);
    wide >>= 1;
    ++exponent;
  }
  const uint64_t m = static_cast<uint64_t>(wide);
  // Zero cannot be normalised, so it is returned here with its sign, and "-0x0p0" gives -0.
  if (m == 0) return Extended::FromBits({0, sign});
  return Extended::FromBits(Normalised(negative, m, exponent, literal));
}

Extended LargestExtended() { return Extended::FromBits({0xFFFFFFFFFFFFFFFFu, 0x7FFE}); }
Extended SmallestNormalExtended() { return Extended::FromBits({0x8000000000000000u, 0x0001}); }
Extended SmallestSubnormalExtended() { return Extended::FromBits({1, 0}); }

// The text passed last is only what Refuse prints when the exponent is out of range.
Extended PowerOfTwo(int exponent) { return Extended::FromBits(Normalised(false, 1, exponent, "power of two")); }

std::string Described(Extended x) {
  const ExtendedBits bits = x.Bits();
  char text[96];
  std::snprintf(text, sizeof text, "[%04X %016llX]", bits.signAndExponent,
                static_cast<unsigned long long>(bits.significand));
  return text;
}

}  // namespace console_test
