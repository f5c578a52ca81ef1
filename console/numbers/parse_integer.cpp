// ParseInteger: a number token as a 32-bit integer, decimal or hexadecimal.
#include <cstdint>
#include <string_view>

#include "number_text.h"
#include "token_start.h"

namespace console {
namespace {

// The value of a digit in base 16, or -1; decimal digits read the same.
int32_t HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool ParseInteger(std::string_view token, int32_t& value) {
  const size_t end = token.size();
  const auto [start, negative] = SkipBlanksAndSign(token);
  size_t at = start;

  // "$", "x", "X", "0x" or "0X" selects hexadecimal; a "0" alone is a
  // decimal zero and "00x5" is no prefix but a decimal number gone wrong.
  uint32_t base = 10;
  if (at < end && (token[at] == '$' || token[at] == 'x' || token[at] == 'X')) {
    base = 16;
    at += 1;
  } else if (end - at >= 2 && token[at] == '0' && (token[at + 1] == 'x' || token[at + 1] == 'X')) {
    base = 16;
    at += 2;
  }

  // Decimal magnitudes stop at 2^31 (2^31 - 1 without a '-'); hexadecimal
  // ones at 2^32 - 1, taken as a two's-complement bit pattern. Leading zeros
  // never count against the limit. The magnitude is checked digit by digit,
  // so a 64-bit accumulator never overflows however long the token is.
  const uint64_t limit = base == 16 ? 0xffffffffu : negative ? 0x80000000u : 0x7fffffffu;
  if (at == end) return false;
  uint64_t magnitude = 0;
  for (; at < end; ++at) {
    const int32_t digit = HexDigitValue(token[at]);
    if (digit < 0 || static_cast<uint32_t>(digit) >= base) return false;
    magnitude = magnitude * base + static_cast<uint32_t>(digit);
    if (magnitude > limit) return false;
  }

  // Negation modulo 2^32: "-$FFFFFFFF" is 1 and "-2147483648" fits.
  uint32_t bits = static_cast<uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  value = static_cast<int32_t>(bits);
  return true;
}

}  // namespace console
