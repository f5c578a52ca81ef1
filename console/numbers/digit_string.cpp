#include "digit_string.h"

#include "power_of_ten.h"

namespace console {
namespace {

// 10^18: the first whole number with a lead digit.
constexpr uint64_t kLeadDigitUnit = 1000000000000000000u;
// 10^9: D1..D9 and D10..D18 are the quotient and the remainder by it.
constexpr uint64_t kNineDigits = 1000000000u;

// Writes the nine decimal digits of n < 10^9 into digits[0..8], the most
// significant first.
void SetNineDigits(uint32_t n, uint8_t* digits) {
  for (int32_t place = 8; place >= 0; --place) {
    digits[place] = static_cast<uint8_t>(n % 10);
    n /= 10;
  }
}

}  // namespace

DigitString::DigitString(Extended scaled) {
  // v × 10^17 is one rounded extended product below 1.6 × 10^18 < 2^63, so
  // rounding it to a whole number (to nearest, ties to even, under the
  // control word) gives N exactly and cannot fault.
  uint64_t whole = static_cast<uint64_t>(RoundToInteger(scaled * Extended::FromBits(kPowersOfTen[17])));
  digits_[0] = 0;
  if (whole >= kLeadDigitUnit) {
    digits_[0] = 1;
    whole -= kLeadDigitUnit;
  }
  SetNineDigits(static_cast<uint32_t>(whole / kNineDigits), digits_ + 1);
  SetNineDigits(static_cast<uint32_t>(whole % kNineDigits), digits_ + 10);
}

void DigitString::RoundAt(int32_t n) {
  if (n >= kLastDigit) return;
  if (digits_[n + 1] >= 5) {
    int32_t at = n;
    while (++digits_[at] == 10 && at > 0) {
      digits_[at] = 0;
      --at;
    }
  }
  for (int32_t after = n + 1; after <= kLastDigit; ++after) digits_[after] = 0;
}

}  // namespace console
