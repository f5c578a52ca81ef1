// An 80-bit extended value as bits, in the format of extended_format.h,
// and the floating-point exceptions as bits (x87_exceptions.h, below the
// processor and the system, which both read them). In memory a value is ten
// bytes: the significand, least significant byte first, then the sign and
// exponent.
//
// Both implementations of the processor's arithmetic, the unit itself and
// the software one, read and write values in this form.
#pragma once

#include <cstdint>
#include <cstring>

#include "extended_format.h"
#include "x87_exceptions.h"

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

}  // namespace console
