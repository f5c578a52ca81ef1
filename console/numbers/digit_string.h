// The decimal digits of a scaled value, rounded as the text forms write
// them.
#pragma once

#include <cstdint>
#include <cstring>

#include "extended.h"

namespace console {

// The digits of a scaled value v, 0 <= v < 16: D1 is the units digit of v,
// D2 the tenths and so on to D18, and the lead digit D0 is 1 when v has two
// digits before the point. They come from N = v × 10^17 rounded to a whole
// number, ties to even: D0 is 1 when N >= 10^18, and D1..D18 are the 18
// digits of N below 10^18. Every digit after D18 is 0. RoundAt then rounds
// that string half away from zero, so the double nearest 0.015
// (0.01499999999999999944...) becomes the digits 0,0,1,5,0,... first and
// then gives 0.02 at D3.
class DigitString {
 public:
  // The digits D0..D(last) of v; the ones after D(last), which the rounding
  // that follows drops, are not worked out. RoundAt must round at a digit
  // before D(last).
  DigitString(Extended scaled, int32_t last);

  // Rounds at Dn, n >= 0: when D(n+1) is 5 or more, Dn goes up by one, and a
  // digit that reaches 10 becomes 0 and raises the one to its left, into D0
  // if need be (9.999 rounded at D3 becomes 10.00). The digits after Dn
  // become 0. For n >= 18 nothing changes.
  void RoundAt(int32_t n);

  // Dn; 0 for every n after the last digit worked out, and after the
  // rounding, for every n after the digit rounded at.
  int32_t Digit(int32_t n) const { return n <= kept_ ? characters_[n] - '0' : 0; }

  // Writes the characters of D(from)..D(to), 0 <= from, to `out`, and
  // returns the end of what it wrote.
  char* WriteDigits(char* out, int32_t from, int32_t to) const {
    for (; from <= to && from <= kept_; ++from) *out++ = characters_[from];
    for (; from <= to; ++from) *out++ = '0';
    return out;
  }

 private:
  static constexpr int32_t kLastDigit = 18;
  // D0..D18 as the characters '0' to '9', as far as they were worked out.
  char characters_[kLastDigit + 1];
  // The last digit that may differ from 0.
  int32_t kept_ = kLastDigit;
};

}  // namespace console
