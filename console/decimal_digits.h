// The decimal digits of an extended value: its scaling to one or two digits
// before the point, and the rounded digit string that the text forms write.
#pragma once

#include <cstdint>
#include <cstring>

#include "console/power_of_ten.h"

namespace console {

// The fields of an extended value as stored: a 64-bit significand with its
// integer bit, and the sign bit above a 15-bit exponent biased by 16383.
// Reading the fields never loads the value into the floating-point unit, so
// a NaN or an infinity is recognised without any arithmetic on it.
struct ExtendedFields {
  uint64_t significand;
  uint16_t sign_and_exponent;

  bool Negative() const { return (sign_and_exponent & 0x8000) != 0; }
  int32_t BiasedExponent() const { return sign_and_exponent & 0x7fff; }
  // Whether a finite value's magnitude is 10 or more: 10 is 1.25 × 2^3,
  // whose significand is A000000000000000.
  bool AtLeastTen() const {
    return BiasedExponent() > 16383 + 3 ||
           (BiasedExponent() == 16383 + 3 && significand >= 0xA000000000000000u);
  }
  // An infinity, a NaN, or an encoding that the unit refuses as an operand
  // (a non-zero exponent without the integer bit). None of them is a number
  // that arithmetic may touch.
  bool NotFinite() const {
    const bool integer_bit = (significand >> 63) != 0;
    return BiasedExponent() == 0x7fff || (BiasedExponent() != 0 && !integer_bit);
  }
};

// Inline, because every text form asks for the fields of its value first.
inline ExtendedFields FieldsOf(long double x) {
  static_assert(sizeof(long double) >= 10, "80-bit extended long double");
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &x, sizeof bytes);
  ExtendedFields fields;
  std::memcpy(&fields.significand, bytes, 8);
  std::memcpy(&fields.sign_and_exponent, bytes + 8, 2);
  return fields;
}

// x rounded to a whole number under the control word's rounding, to
// nearest with ties to even, for 0 <= x < 2^63. fistp rounds exactly as
// frndint does and hands over the integer itself; the control word is
// neither read nor changed, and no value in this range can fault.
inline uint64_t RoundToWholeNumber(long double x) {
  int64_t whole;
  asm("fistpll %0" : "=m"(whole) : "t"(x) : "st");
  return static_cast<uint64_t>(whole);
}

// m ≈ scaled × 10^exponent.
struct DecimalScale {
  int32_t exponent;
  long double scaled;
};

// Scales a finite magnitude m >= 0 by powers of ten until it has one or two
// digits before the point: afterwards `scaled` is 0 or lies in [1, 16).
// Each round estimates the decimal exponent k from the binary one as
// floor(b·19728/65536), a factor just below log10(2), and divides m by 10^k
// with the power-of-ten step; a tiny or subnormal m may take more rounds.
// So 12.5 stays 12.5 with exponent 0, and 100 becomes 10 with exponent 1:
// a scaled value of 10 or more is possible and is resolved by the lead digit
// of DigitString. The scaled value carries the roundings of the power-of-ten
// step; that is intended, the digits written come from it.
DecimalScale ScaleToDecimal(long double magnitude);

// The digits of a scaled value v, 0 <= v < 16. D1 is the units digit of v,
// D2 the tenths and so on; D0, the lead digit, is 1 when v rounds to 10 or
// more. First v × 10^17 is rounded to a whole number, ties to even, which
// gives D0 and the 18 digits D1..D18. RoundAt then rounds that string half
// away from zero, so the double nearest 0.015 (0.01499999999999999944...)
// becomes the digits 0,0,1,5,0,... first and then gives 0.02 at D3.
class DigitString {
 public:
  // Inline, so that the text forms hand the value over in the unit's
  // register rather than through memory.
  explicit DigitString(long double scaled) {
    // t = v × 10^17 is one rounded extended product. It stays below
    // 1.6 × 10^18 < 2^63, so rounding it to a whole number (under the
    // round-to-nearest of the control word: ties go to even) gives N
    // exactly.
    SetDigits(RoundToWholeNumber(scaled * kPowersOfTen[17]));
  }

  // Rounds at Dn, n >= 1: when D(n+1) is 5 or more, Dn goes up by one and a
  // digit reaching 10 carries to the left, into D0 if need be (9.999 at D3
  // becomes 10.00). The digits after Dn become 0. For n >= 18 nothing
  // changes: there are no digits to round beyond D18.
  void RoundAt(int32_t n);

  // Dn; 0 for every n beyond D18.
  int32_t Digit(int32_t n) const {
    if (n < 0 || n >= kHeld) return 0;
    if (n >= kLowHalf && n <= kKeptDigits && lowHalfPending_) return LowHalfDigit(n);
    return characters_[n] - '0';
  }

  // Writes the characters of D(from)..D(to), 0 <= from, and returns the
  // end of what it wrote. `out` must have room for 32 characters more than
  // it receives: a short run is copied as one block of 32.
  char* WriteDigits(char* out, int32_t from, int32_t to) const {
    const int32_t count = to - from + 1;
    if (count <= 0) return out;
    if (from <= kHeld - kBlock && count <= kBlock && !(lowHalfPending_ && to >= kLowHalf)) {
      std::memcpy(out, characters_ + from, kBlock);
      return out + count;
    }
    for (int32_t n = from; n <= to; ++n) *out++ = static_cast<char>('0' + Digit(n));
    return out;
  }

 private:
  static constexpr int32_t kKeptDigits = 18;
  static constexpr int32_t kLowHalf = 10;  // D10..D18, the last nine digits
  static constexpr int32_t kBlock = 32;
  static constexpr int32_t kHeld = 64;

  // D0..D18 from N = round(v × 10^17).
  void SetDigits(uint64_t whole);

  // The characters of D10..D18 are written only when rounding reaches them:
  // the text forms' usual fields round long before, and then they are 0.
  void WriteLowHalf();
  int32_t LowHalfDigit(int32_t n) const;

  // D0..D18 as the characters '0' to '9' (D10..D18 once written), followed
  // by the '0' of every digit after D18, as far as a block of 32 from D32
  // reaches.
  char characters_[kHeld];
  uint64_t belowLeadDigit_;  // D1..D18 as a number
  bool lowHalfPending_ = true;
};

}  // namespace console
