// The 80-bit extended format as bits, and the floating-point exceptions.
//
// An extended value is a sign bit, a 15-bit exponent biased by 16383 and a
// 64-bit significand whose integer bit (bit 63) is stored. In memory it is
// ten bytes: the significand, least significant byte first, then the sign
// and exponent. 1.0 is significand 8000000000000000, exponent 3FFF; the
// exponent 7FFF with significand 8000000000000000 is an infinity.
//
// Both implementations of the processor's arithmetic, the unit itself and
// the software one, read and write values in this form.
#pragma once

#include <cstdint>
#include <cstring>

namespace console {

struct ExtendedBits {
  uint64_t significand = 0;
  uint16_t signAndExponent = 0;

  bool Negative() const { return (signAndExponent & 0x8000) != 0; }
  int32_t BiasedExponent() const { return signAndExponent & 0x7FFF; }
  bool IntegerBit() const { return (significand >> 63) != 0; }

  friend bool operator==(const ExtendedBits& a, const ExtendedBits& b) {
    return a.significand == b.significand && a.signAndExponent == b.signAndExponent;
  }
  friend bool operator!=(const ExtendedBits& a, const ExtendedBits& b) { return !(a == b); }
};

inline constexpr int32_t kExtendedBias = 16383;
inline constexpr int32_t kExtendedMaxExponent = 0x7FFF;

// The ten bytes of the memory form.
inline void StoreBytes(const ExtendedBits& bits, unsigned char (&bytes)[10]) {
  std::memcpy(bytes, &bits.significand, 8);
  std::memcpy(bytes + 8, &bits.signAndExponent, 2);
}
inline ExtendedBits LoadBytes(const unsigned char (&bytes)[10]) {
  ExtendedBits bits;
  std::memcpy(&bits.significand, bytes, 8);
  std::memcpy(&bits.signAndExponent, bytes + 8, 2);
  return bits;
}

// The six floating-point exceptions, as the low six bits of the control
// word (a set bit masks the exception: it only gives a default result) and
// of the status word (a set bit says that the exception occurred). They are
// bits to combine, so they are constants, not the enumerators of a type.
inline constexpr uint8_t kInvalidOperation = 0x01;
inline constexpr uint8_t kDenormalOperand = 0x02;
inline constexpr uint8_t kZeroDivide = 0x04;
inline constexpr uint8_t kOverflow = 0x08;
inline constexpr uint8_t kUnderflow = 0x10;
inline constexpr uint8_t kInexact = 0x20;
inline constexpr uint8_t kAllExceptions = 0x3F;

}  // namespace console
