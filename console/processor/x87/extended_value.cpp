#include "extended_value.h"

#include <cstring>

#include "floating_point_unit.h"

namespace console {

// The first ten bytes of the long double are the format's memory form.
Extended Extended::FromBits(const ExtendedBits& bits) {
  unsigned char bytes[10];
  StoreBytes(bits, bytes);
  long double value = 0;
  std::memcpy(&value, bytes, sizeof bytes);
  return Extended(value);
}

ExtendedBits Extended::Bits() const {
  unsigned char bytes[10];
  std::memcpy(bytes, &value_, sizeof bytes);
  return LoadBytes(bytes);
}

void ResetUnit(uint16_t controlWord) { asm volatile("fninit\n\tfldcw %0" : : "m"(controlWord)); }

void LoadControlWord(uint16_t controlWord) { asm volatile("fldcw %0" : : "m"(controlWord)); }

uint16_t ControlWordInForce() {
  uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

}  // namespace console
