// The layout of the 80-bit extended format and of a double, as bits, and
// the one conversion between them that is exact for every value it takes.
//
// An extended value is a sign bit, a 15-bit exponent biased by 16383 and a
// 64-bit significand whose integer bit (bit 63) is stored: two fields, the
// significand and the sign with the exponent. 1.0 is significand
// 8000000000000000, exponent 3FFF; the exponent 7FFF with significand
// 8000000000000000 is an infinity, with bit 62 also set a quiet NaN.
//
// A double is a sign bit (63), an 11-bit exponent biased by 1023 (bits
// 52-62) and a 52-bit fraction (bits 0-51) below an implicit integer bit.
//
// The bits of a value are the run time's (extended_bits.h), but the
// operators of the software arithmetic work on the two fields inline, so
// the layout is here, where the programs' header can see it.
#pragma once

#include <cstdint>

namespace console {

// The field of the sign and the exponent.
inline constexpr uint16_t kSignBit = 0x8000;
inline constexpr uint16_t kExponentField = 0x7FFF;
inline constexpr int32_t kExtendedBias = 16383;
// The exponent of the infinities and the NaNs; every bit of the field set.
inline constexpr int32_t kExtendedMaxExponent = kExponentField;

// Bits of the significand.
inline constexpr uint64_t kIntegerBit = 0x8000000000000000u;
inline constexpr uint64_t kQuietBit = 0x4000000000000000u;

// A double.
inline constexpr int kDoubleFractionBits = 52;
inline constexpr uint64_t kDoubleSignBit = uint64_t{1} << 63;
inline constexpr uint64_t kDoubleFractionField = (uint64_t{1} << kDoubleFractionBits) - 1;
inline constexpr int32_t kDoubleBias = 1023;
// The exponent of the infinities and the NaNs; every bit of the field set.
inline constexpr uint32_t kDoubleMaxExponent = 0x7FF;

inline uint32_t DoubleExponent(uint64_t doubleBits) {
  return static_cast<uint32_t>(doubleBits >> kDoubleFractionBits) & kDoubleMaxExponent;
}
inline uint64_t DoubleFraction(uint64_t doubleBits) { return doubleBits & kDoubleFractionField; }

// A double widened to the extended format when it is a normal or a zero
// (fld m64 of such a double: exact, and nothing raised under any control
// word): the fraction below the stored integer bit, the exponent rebiased.
// Declines subnormals, infinities and NaNs, which the unit's rules govern.
[[gnu::always_inline]] inline bool WidenNormalOrZeroDouble(uint64_t doubleBits, uint64_t& significand,
                                                           uint16_t& signAndExponent) {
  constexpr int kFractionShift = 63 - kDoubleFractionBits;
  const uint32_t exponent = DoubleExponent(doubleBits);
  const uint16_t sign = static_cast<uint16_t>((doubleBits >> 48) & kSignBit);  // bit 63 to bit 15
  if (exponent - 1 < kDoubleMaxExponent - 1) {
    significand = kIntegerBit | (doubleBits << kFractionShift);
    signAndExponent = static_cast<uint16_t>(sign | (exponent + (kExtendedBias - kDoubleBias)));
    return true;
  }
  if ((doubleBits << 1) != 0) return false;  // a subnormal, an infinity or a NaN
  significand = 0;
  signAndExponent = sign;
  return true;
}

}  // namespace console
