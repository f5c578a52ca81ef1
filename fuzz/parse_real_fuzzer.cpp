// ParseReal for any token of up to 64 characters, the longest that the
// console streams cut for a real.
//
// The whole input is the token. Checked: the token is accepted exactly when
// it has the syntax of a real; the value agrees with the correctly rounded
// value of its digits; a huge or tiny power of ten gives an infinity or a
// zero with the token's sign; the overflow fault comes exactly for values
// beyond the extended range; and a value that fits a double goes through
// the store into a double and through FixedText and RealText.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

#include "exact_number.h"
#include "extended.h"
#include "fuzz_check.h"
#include "number_text.h"
#include "text_checks.h"

namespace {

constexpr size_t kRealTokenLimit = 64;

// Blanks, one sign, something after it; digits, a point with digits, an
// exponent with at least one digit: each part may be missing.
const std::regex kRealSyntax(R"(^ *([+-]?)(?=[\s\S])([0-9]*)(?:\.([0-9]*))?(?:[eE]([+-]?[0-9]+))?$)");

struct Token {
  bool negative = false;
  std::string digits;     // before and after the point, leading zeros dropped
  int64_t power = 0;      // exponent less the count of digits after the point
  bool hugeExponent = false;  // an exponent of more than nine digits
};

Token Dissect(const std::smatch& match) {
  Token token;
  token.negative = match[1] == "-";
  const std::string all = match[2].str() + match[3].str();
  const size_t first = all.find_first_not_of('0');
  token.digits = first == std::string::npos ? "" : all.substr(first);
  std::string exponent = match[4].str();
  bool exponentNegative = !exponent.empty() && exponent[0] == '-';
  if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+')) exponent.erase(0, 1);
  const size_t nonzero = exponent.find_first_not_of('0');
  exponent = nonzero == std::string::npos ? "0" : exponent.substr(nonzero);
  token.hugeExponent = exponent.size() > 9;
  const int64_t x = token.hugeExponent ? 0 : std::stoll(exponent);
  token.power = (exponentNegative ? -x : x) - static_cast<int64_t>(match[3].length());
  if (token.hugeExponent) token.power = exponentNegative ? -INT64_MAX / 2 : INT64_MAX / 2;
  return token;
}

void CheckTextsOfDouble(double d) {
  for (const auto& field : {std::pair<int32_t, int32_t>{5, 2}, {6, 3}}) {
    console::NumberText text;
    const auto fault = fuzz::FaultOf([&] { text = console::FixedText(d, field.first, field.second); });
    FUZZ_CHECK(!fault, "FixedText(%.17g, %d, %d) faulted", d, field.first, field.second);
    fuzz::CheckFixedText(d, field.first, field.second, text);
  }
  console::NumberText text;
  const auto fault = fuzz::FaultOf([&] { text = console::RealText(d); });
  FUZZ_CHECK(!fault, "RealText(%.17g) faulted", d);
  fuzz::CheckRealText(d, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kRealTokenLimit) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);

  console::Extended parsed;
  bool accepted = false;
  const auto fault = fuzz::FaultOf([&] { accepted = console::ParseReal(text, parsed); });
  const bool overflow = fault == console::FaultKind::FloatOverflow;
  FUZZ_CHECK(!fault || overflow, "ParseReal(\"%s\") faulted (%d)", text.c_str(), static_cast<int>(*fault));

  std::smatch match;
  const bool syntax = std::regex_match(text, match, kRealSyntax);
  // An overflow stops the parse before it can say that it accepted.
  FUZZ_CHECK(accepted == syntax || (overflow && syntax), "ParseReal(\"%s\") %s the token", text.c_str(),
             accepted ? "accepted" : "refused");
  if (!syntax) return 0;

  const Token token = Dissect(match);
  const long double value = fuzz::ToLongDouble(parsed);
  if (token.digits.empty() || token.power <= -5120) {
    FUZZ_CHECK(!overflow && value == 0 && std::signbit(value) == token.negative,
               "\"%s\" gives %s, not a zero with its sign", text.c_str(), fuzz::Described(value).c_str());
    return 0;
  }
  if (token.power >= 5120) {
    FUZZ_CHECK(!overflow && std::isinf(value) && std::signbit(value) == token.negative,
               "\"%s\" gives %s, not an infinity with its sign", text.c_str(), fuzz::Described(value).c_str());
    return 0;
  }
  // The value lies in [10^(order-1), 10^order); the extended range ends
  // near 1.19e4932. Beyond it, and only there, the overflow fault comes.
  const int64_t order = static_cast<int64_t>(token.digits.size()) + token.power;
  if (order - 1 >= 4933) FUZZ_CHECK(overflow, "\"%s\" did not overflow", text.c_str());
  if (order <= 4932) FUZZ_CHECK(!overflow, "\"%s\" overflowed", text.c_str());
  if (overflow) return 0;

  FUZZ_CHECK(std::isfinite(value) && std::signbit(value) == token.negative, "\"%s\" gives %s", text.c_str(),
             fuzz::Described(value).c_str());
  // The digits are gathered in extended precision and scaled by at most
  // three rounded operations: far closer than 1e-15 to the exact value of
  // the token, give or take two of the smallest subnormals. Exact
  // arithmetic decides.
  const console_test::Exact exact = console_test::ExactOfDigits(token.digits, static_cast<int32_t>(token.power), token.negative);
  const console_test::Exact allowed = console_test::Sum(console_test::Scaled(console_test::ExactOfDigits(token.digits, 0, false), 0,
                                                     static_cast<int32_t>(token.power) - 15),
                                        console_test::ExactOfWhole(2, -16445, 0));
  FUZZ_CHECK(console_test::Compare(console_test::Distance(console_test::ExactOf(parsed.Bits()), exact), allowed) <= 0,
             "\"%s\" gives %s, too far from its exact value", text.c_str(), fuzz::Described(value).c_str());

  // What the programs do with a real they read: store it into a double
  // (only a value beyond a double's range faults there) and write it.
  // Between the largest double and 2^1024 the store's own rounding decides.
  double stored = 0.0;
  const auto storeFault = fuzz::FaultOf([&] { stored = console::StoreReal(parsed); });
  if (fabsl(value) <= static_cast<long double>(DBL_MAX)) {
    FUZZ_CHECK(!storeFault, "storing %s faulted", fuzz::Described(value).c_str());
  } else if (fabsl(value) >= 0x1p1024L) {
    FUZZ_CHECK(storeFault == console::FaultKind::FloatOverflow, "storing %s did not overflow",
               fuzz::Described(value).c_str());
  }
  if (!storeFault) CheckTextsOfDouble(stored);
  return 0;
}
