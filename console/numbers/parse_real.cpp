// ParseReal: a number token as an extended value.
#include <cstdint>
#include <string_view>

#include "number_text.h"
#include "power_of_ten.h"
#include "token_start.h"

namespace console {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Exponent digits beyond this magnitude no longer change the result: any
// exponent past the power-of-ten limit gives an infinity or a zero. Holding
// the value here keeps ten or more exponent digits from overflowing.
constexpr int64_t kExponentCeiling = 100000000;

}  // namespace

bool ParseReal(std::string_view token, Extended& value) {
  const size_t end = token.size();
  const auto [start, negative] = SkipBlanksAndSign(token);
  size_t at = start;
  if (at == end) return false;

  // The digits, those after the point included, are gathered as one whole
  // number: for each digit the accumulator is multiplied by 10 and the digit
  // added, two rounded extended operations. Up to 19 digits that is exact.
  const Extended ten(10);
  Extended accumulated;
  while (at < end && IsDigit(token[at])) accumulated = accumulated * ten + Extended(token[at++] - '0');
  int64_t fractionDigits = 0;
  if (at < end && token[at] == '.') {
    ++at;
    while (at < end && IsDigit(token[at])) {
      accumulated = accumulated * ten + Extended(token[at++] - '0');
      ++fractionDigits;
    }
  }

  int64_t exponent = 0;
  if (at < end && (token[at] == 'E' || token[at] == 'e')) {
    ++at;
    bool exponentNegative = false;
    if (at < end && (token[at] == '+' || token[at] == '-')) {
      exponentNegative = token[at] == '-';
      ++at;
    }
    if (at == end || !IsDigit(token[at])) return false;
    for (; at < end && IsDigit(token[at]); ++at) {
      if (exponent < kExponentCeiling) exponent = exponent * 10 + (token[at] - '0');
    }
    if (exponentNegative) exponent = -exponent;
  }
  if (at != end) return false;

  // X - F, held within the 32-bit range: every power past +-5120 is treated
  // alike by the power-of-ten step.
  int64_t power = exponent - fractionDigits;
  if (power > kExponentCeiling) power = kExponentCeiling;
  if (power < -kExponentCeiling) power = -kExponentCeiling;
  const Extended result = ScaleByPowerOfTen(accumulated, static_cast<int32_t>(power));
  // Negated after scaling, so that "-0" and "-1e-5120" give a negative zero.
  value = negative ? -result : result;
  return true;
}

}  // namespace console
