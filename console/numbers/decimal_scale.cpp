#include "decimal_scale.h"

#include "power_of_ten.h"

namespace console {
namespace {

// The exponent b with 2^b <= v < 2^(b+1), read from the stored exponent; a
// value below the normal range counts as -16383 whatever its leading zeros.
int32_t BinaryExponent(Extended v) {
  const int32_t biased = v.Bits().BiasedExponent();
  return biased == 0 ? -kExtendedBias : biased - kExtendedBias;
}

// floor(numerator / 65536) for either sign; C++ division truncates a
// negative quotient toward zero.
int32_t FloorDiv65536(int32_t numerator) {
  const int32_t quotient = numerator / 65536;
  return quotient * 65536 > numerator ? quotient - 1 : quotient;
}

}  // namespace

DecimalScale ScaleToDecimal(Extended magnitude) {
  DecimalScale scale{0, magnitude};
  while (scale.scaled != Extended()) {
    const int32_t k = FloorDiv65536(BinaryExponent(scale.scaled) * 19728);
    if (k == 0) break;
    scale.exponent += k;
    scale.scaled = ScaleByPowerOfTen(scale.scaled, -k);
  }
  return scale;
}

}  // namespace console
