#include "extended.h"

#include "extended_bits.h"

namespace console {

Extended ExtendedFromBinary(uint64_t significand, int32_t exponent) {
  // The value's own exponent is that of the significand's top bit.
  return Extended::FromBits({significand, static_cast<uint16_t>(exponent + 63 + kExtendedBias)});
}

}  // namespace console
