// ParseReal: a number token as an extended value.
#include <cstdint>
#include <string_view>

#include "console/number_text.h"
#include "console/power_of_ten.h"

namespace console {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Exponent digits beyond this magnitude no longer change the result: any
// exponent past the power-of-ten limit gives an infinity or a zero. Holding
// the value here keeps ten or more exponent digits from overflowing.
constexpr int32_t kExponentCeiling = 100000000;

// The whole number of a token's digits, taken one digit at a time as
// acc × 10 + digit in extended precision. While that number fits 64 bits
// every such step is exact in the 64-bit significand, so it is kept as an
// integer, which gives the very same value at a fraction of the cost; from
// the first digit that would leave 64 bits on, the steps are the rounded
// extended operations themselves.
class Accumulator {
 public:
  // Takes the digits of `token` from `at` on, leaving `at` after them, and
  // returns how many there were.
  int64_t AddDigits(std::string_view token, size_t& at) {
    const size_t first = at;
    const size_t end = token.size();
    if (!extended_) {
      for (; at < end && IsDigit(token[at]); ++at) {
        if (whole_ > kLastExactWhole) {
          value_ = static_cast<long double>(whole_);  // exact: below 2^64
          extended_ = true;
          break;
        }
        whole_ = whole_ * 10 + static_cast<uint64_t>(token[at] - '0');
      }
    }
    if (extended_) {
      for (; at < end && IsDigit(token[at]); ++at) {
        value_ = value_ * 10.0L + static_cast<long double>(token[at] - '0');
      }
    }
    return static_cast<int64_t>(at - first);
  }

  long double Value() const { return extended_ ? value_ : static_cast<long double>(whole_); }

 private:
  // The largest whole number w for which w × 10 + 9 still fits 64 bits.
  static constexpr uint64_t kLastExactWhole = (UINT64_MAX - 9) / 10;
  uint64_t whole_ = 0;
  long double value_ = 0.0L;
  bool extended_ = false;
};

}  // namespace

bool ParseReal(std::string_view token, long double& value) {
  size_t at = 0;
  const size_t end = token.size();
  while (at < end && token[at] == ' ') ++at;
  bool negative = false;
  if (at < end && (token[at] == '+' || token[at] == '-')) {
    negative = token[at] == '-';
    ++at;
  }
  if (at == end) return false;

  // The digits, those after the point included, form one whole number in
  // extended precision: exact up to 19 digits, each step rounded beyond.
  // acc × 10 and + digit are two rounded operations.
  Accumulator accumulator;
  int64_t fraction_digits = 0;
  accumulator.AddDigits(token, at);
  if (at < end && token[at] == '.') {
    ++at;
    fraction_digits = accumulator.AddDigits(token, at);
  }

  int64_t exponent = 0;
  if (at < end && (token[at] == 'E' || token[at] == 'e')) {
    ++at;
    bool exponent_negative = false;
    if (at < end && (token[at] == '+' || token[at] == '-')) {
      exponent_negative = token[at] == '-';
      ++at;
    }
    if (at == end || !IsDigit(token[at])) return false;
    while (at < end && IsDigit(token[at])) {
      if (exponent < kExponentCeiling) exponent = exponent * 10 + (token[at] - '0');
      ++at;
    }
    if (exponent_negative) exponent = -exponent;
  }
  if (at != end) return false;

  // X - F in 64 bits, then held within the 32-bit range: every power past
  // +-5120 is treated alike by the power-of-ten step.
  int64_t power = exponent - fraction_digits;
  if (power > kExponentCeiling) power = kExponentCeiling;
  if (power < -kExponentCeiling) power = -kExponentCeiling;
  // A power of 0, the token of every whole number, leaves the value as it
  // is (as ScaleByPowerOfTen would), without handing it over.
  long double result = accumulator.Value();
  if (power != 0) result = ScaleByPowerOfTen(result, static_cast<int32_t>(power));
  // Negation after scaling, so that "-0" and "-1e-5120" give a negative zero.
  value = negative ? -result : result;
  return true;
}

}  // namespace console
