// The widening of a double (fld m64) as the operators' own inline code
// takes it: on the two fields of the extended format, since the header
// that holds the operators (soft/extended_value.h) is the programs' and
// keeps ExtendedBits from them. A fast path, held with the others in
// fast_paths.h, which checks its constant against the format's.
#pragma once

#include <cstdint>

#include "primitives.h"

namespace console::soft_float {

// What a normal double's exponent field gains as an extended one: the
// extended bias less the double's, 16383 - 1023.
inline constexpr uint16_t kWideningRebias = 0x3C00;

// fld m64 of a normal double or a zero: exact, and nothing raised under
// any control word. Declines subnormals, infinities and NaNs.
[[gnu::always_inline]] inline bool WidenNormalOrZeroDouble(uint64_t doubleBits, uint64_t& significand,
                                                           uint16_t& signAndExponent) {
  const uint32_t exponent = static_cast<uint32_t>(doubleBits >> 52) & 0x7FF;
  const uint16_t sign = static_cast<uint16_t>((doubleBits >> 48) & kSignBit);
  if (exponent - 1 < 0x7FE) {
    significand = kIntegerBit | (doubleBits << 11);
    signAndExponent = static_cast<uint16_t>(sign | (exponent + kWideningRebias));
    return true;
  }
  if ((doubleBits << 1) != 0) return false;  // a subnormal, an infinity or a NaN
  significand = 0;
  signAndExponent = sign;
  return true;
}

}  // namespace console::soft_float
