#include "digit_string.h"

#include <cstring>

#include "power_of_ten.h"

namespace console {
namespace {

// 10^18: the first whole number with a lead digit.
constexpr uint64_t kLeadDigitUnit = 1000000000000000000u;
// 10^9: D1..D9 and D10..D18 are the quotient and the remainder by it.
constexpr uint64_t kNineDigits = 1000000000u;

// "00", "01", ... "99": the two characters of every number below 100.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The nine characters of n < 10^9, the most significant first, taken two at
// a time from the last.
void SetNineDigits(uint32_t n, char* out) {
  for (int32_t place = 7; place >= 1; place -= 2) {
    std::memcpy(out + place, kDigitPairs + 2 * (n % 100), 2);
    n /= 100;
  }
  out[0] = static_cast<char>('0' + n);
}

}  // namespace

DigitString::DigitString(Extended scaled, int32_t last) {
  // v × 10^17 is one rounded extended product below 1.6 × 10^18 < 2^63, so
  // rounding it to a whole number (to nearest, ties to even, under the
  // control word) gives N exactly and cannot fault.
  uint64_t whole = static_cast<uint64_t>(RoundToInteger(scaled * Extended::FromBits(kPowersOfTen[17])));
  characters_[0] = '0';
  if (whole >= kLeadDigitUnit) {
    characters_[0] = '1';
    whole -= kLeadDigitUnit;
  }
  // D1..D9 and D10..D18 are the quotient and the remainder by 10^9.
  SetNineDigits(static_cast<uint32_t>(whole / kNineDigits), characters_ + 1);
  if (last >= 10) SetNineDigits(static_cast<uint32_t>(whole % kNineDigits), characters_ + 10);
  kept_ = last < kLastDigit ? last : kLastDigit;
}

void DigitString::RoundAt(int32_t n) {
  if (n >= kLastDigit) return;
  if (characters_[n + 1] >= '5') {
    int32_t at = n;
    while (++characters_[at] == '0' + 10 && at > 0) {
      characters_[at] = '0';
      --at;
    }
  }
  kept_ = n;
}

}  // namespace console
