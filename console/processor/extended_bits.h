// An 80-bit extended value as bits, in the format of extended_format.h,
// and the floating-point exceptions. In memory a value is ten bytes: the
// significand, least significant byte first, then the sign and exponent.
//
// Both implementations of the processor's arithmetic, the unit itself and
// the software one, read and write values in this form.
#pragma once

#include <cstdint>
#include <cstring>

#include "extended_format.h"

namespace console {

struct ExtendedBits {
  uint64_t significand = 0;
  uint16_t signAndExponent = 0;

  bool Negative() const { return (signAndExponent & kSignBit) != 0; }
  int32_t BiasedExponent() const { return signAndExponent & kExponentField; }
  bool IntegerBit() const { return (significand & kIntegerBit) != 0; }
  // An infinity: every bit of the exponent set, the significand its integer
  // bit alone. The same exponent with the integer bit clear is no infinity.
  bool IsInfinity() const { return BiasedExponent() == kExtendedMaxExponent && significand == kIntegerBit; }

  friend bool operator==(const ExtendedBits& a, const ExtendedBits& b) {
    return a.significand == b.significand && a.signAndExponent == b.signAndExponent;
  }
  friend bool operator!=(const ExtendedBits& a, const ExtendedBits& b) { return !(a == b); }
};

// The infinity of a sign, as IsInfinity() tells it.
inline constexpr ExtendedBits InfinityBits(bool negative) {
  return {kIntegerBit, static_cast<uint16_t>((negative ? kSignBit : 0) | kExtendedMaxExponent)};
}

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
