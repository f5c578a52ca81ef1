#include "console/decimal_digits.h"

#include <cstring>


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

// 10^9: D1..D9 and D10..D18 are the quotient and the remainder by it.
constexpr uint64_t kHalfUnit = 1000000000u;

// "00", "01", ... "99": the two characters of every number below 100.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The nine decimal characters of n < 10^9, most significant first.
// n × 1441151881 is n / 10^8 in fixed point with 57 fraction bits (the
// factor is 2^57 / 10^8 rounded up): the integer part is the first digit,
// and each multiplication of the fraction by 100 brings the next two into
// the integer part. The factor's excess never reaches a digit: this gives
// the digits of every n below 10^9, as was checked for all of them.
void WriteNineDigits(uint32_t n, char* out) {
  constexpr int kFractionBits = 57;
  constexpr uint64_t kFraction = (uint64_t{1} << kFractionBits) - 1;
  uint64_t fixed = uint64_t{n} * 1441151881u;
  out[0] = static_cast<char>('0' + (fixed >> kFractionBits));
#pragma GCC unroll 4
  for (int32_t at = 1; at < 9; at += 2) {
    fixed = (fixed & kFraction) * 100;
    std::memcpy(out + at, kDigitPairs + 2 * (fixed >> kFractionBits), 2);
  }
}

}  // namespace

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

void DigitString::SetDigits(uint64_t whole) {
  characters_[0] = '0';
  if (whole >= kLeadDigitUnit) {
    characters_[0] = '1';
    whole -= kLeadDigitUnit;
  }
  // The 18 digits below 10^18 as two halves of nine, each of which fits 32
  // bits and so is split with cheap 32-bit divisions, two digits at a time.
  WriteNineDigits(static_cast<uint32_t>(whole / kHalfUnit), characters_ + 1);
  belowLeadDigit_ = whole;
  std::memset(characters_ + kKeptDigits + 1, '0', kHeld - kKeptDigits - 1);
}

void DigitString::WriteLowHalf() {
  WriteNineDigits(static_cast<uint32_t>(belowLeadDigit_ % kHalfUnit), characters_ + kLowHalf);
  lowHalfPending_ = false;
}

int32_t DigitString::LowHalfDigit(int32_t n) const {
  uint32_t rest = static_cast<uint32_t>(belowLeadDigit_ % kHalfUnit);
  for (int32_t place = kKeptDigits; place > n; --place) rest /= 10;
  return static_cast<int32_t>(rest % 10);
}

void DigitString::RoundAt(int32_t n) {
  if (n >= kKeptDigits) return;
  if (n < 0) n = 0;  // the text forms never ask for this; keeps the index in range
  if (n + 1 >= kLowHalf && lowHalfPending_) WriteLowHalf();
  if (characters_[n + 1] >= '5') {
    int32_t carry_at = n;
    while (++characters_[carry_at] == '0' + 10 && carry_at > 0) {
      characters_[carry_at] = '0';
      --carry_at;
    }
  }
  // D(n+1)..D18 become 0: one fixed store of 18 characters, which reaches
  // past D18 only into characters that are '0' already, and covers all of
  // D10..D18 when they were still to be written.
  std::memset(characters_ + n + 1, '0', kKeptDigits);
  lowHalfPending_ = false;
}

}  // namespace console
