#include "console/decimal_digits.h"

#include <cstring>

#include "console/power_of_ten.h"

namespace console {
namespace {

// 10^18 as an integer: the first whole number with a lead digit D0.
constexpr uint64_t kLeadDigitUnit = 1000000000000000000u;

// floor(numerator / 65536) for either sign; plain division would truncate a
// negative quotient toward zero.
int32_t FloorDiv65536(int32_t numerator) {
  const int32_t quotient = numerator / 65536;
  return quotient * 65536 > numerator ? quotient - 1 : quotient;
}

// The exponent b with 2^b <= v < 2^(b+1), taken from the stored exponent;
// a subnormal v counts as -16383 whatever its leading zeros.
int32_t BinaryExponent(long double v) {
  const int32_t biased = FieldsOf(v).BiasedExponent();
  return biased == 0 ? -16383 : biased - 16383;
}

// The whole number held by an extended value that is already integral and
// below 2^64. Read from the bits, so no conversion instruction runs and the
// control word is never touched.
uint64_t WholeNumberOf(long double integral) {
  const ExtendedFields fields = FieldsOf(integral);
  if (fields.BiasedExponent() == 0) return 0;  // zero; nothing else below 1
  const int32_t shift = 63 - (fields.BiasedExponent() - 16383);
  return fields.significand >> shift;
}

}  // namespace

bool ExtendedFields::NotFinite() const {
  const bool integer_bit = (significand >> 63) != 0;
  return BiasedExponent() == 0x7fff || (BiasedExponent() != 0 && !integer_bit);
}

ExtendedFields FieldsOf(long double x) {
  static_assert(sizeof(long double) >= 10, "80-bit extended long double");
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &x, sizeof bytes);
  ExtendedFields fields;
  std::memcpy(&fields.significand, bytes, 8);
  std::memcpy(&fields.sign_and_exponent, bytes + 8, 2);
  return fields;
}

DecimalScale ScaleToDecimal(long double magnitude) {
  DecimalScale scale{0, magnitude};
  // The equality test is quiet; magnitude is finite by contract anyway.
  while (scale.scaled != 0) {
    const int32_t k = FloorDiv65536(BinaryExponent(scale.scaled) * 19728);
    if (k == 0) break;
    scale.exponent += k;
    scale.scaled = ScaleByPowerOfTen(scale.scaled, -k);
  }
  return scale;
}

DigitString::DigitString(long double scaled) {
  // t = v × 10^17 is one rounded extended product. It stays below
  // 1.6 × 10^18 < 2^64, and rounding it to a whole number (frndint, under
  // the round-to-nearest of the control word: ties go to even) is exact in
  // the extended format, so the integer read from its bits is N itself.
  const long double t = scaled * kPowersOfTen[17];
  uint64_t whole = WholeNumberOf(__builtin_rintl(t));
  digits_[0] = 0;
  if (whole >= kLeadDigitUnit) {
    digits_[0] = 1;
    whole -= kLeadDigitUnit;
  }
  for (int32_t n = kKeptDigits; n >= 1; --n) {
    digits_[n] = static_cast<uint8_t>(whole % 10);
    whole /= 10;
  }
}

void DigitString::RoundAt(int32_t n) {
  if (n >= kKeptDigits) return;
  if (n < 0) n = 0;  // the text forms never ask for this; keeps the index in range
  if (digits_[n + 1] >= 5) {
    int32_t carry_at = n;
    while (++digits_[carry_at] == 10 && carry_at > 0) {
      digits_[carry_at] = 0;
      --carry_at;
    }
  }
  for (int32_t dropped = n + 1; dropped <= kKeptDigits; ++dropped) digits_[dropped] = 0;
}

}  // namespace console
