// ParseInteger for any token of up to 64 characters (the console streams
// cut 32 for an integer; the rules hold for any length).
//
// The whole input is the token. Checked: accepted exactly when it has the
// syntax of an integer and its magnitude is in range, with the value that
// its digits give; and the value's IntegerText is a token that parses back
// to the same value.
#include <cstddef>
#include <cstdint>
#include <regex>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "number_text.h"

namespace {

constexpr size_t kTokenLimit = 64;

// Blanks, one sign, then hexadecimal digits after "$", "0x", "0X", "x" or
// "X", or decimal digits.
const std::regex kIntegerSyntax(R"(^ *([+-]?)(?:(\$|0[xX]|[xX])([0-9A-Fa-f]+)|([0-9]+))$)");

// The magnitude of a digit string in a base, or more than `limit` when it
// exceeds it.
uint64_t Magnitude(const std::string& digits, uint64_t base, uint64_t limit) {
  uint64_t magnitude = 0;
  for (char c : digits) {
    const uint64_t digit = c <= '9' ? static_cast<uint64_t>(c - '0') : static_cast<uint64_t>((c | 0x20) - 'a' + 10);
    magnitude = magnitude * base + digit;
    if (magnitude > limit) return limit + 1;
  }
  return magnitude;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kTokenLimit) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  int32_t value = 0;
  const bool accepted = console::ParseInteger(text, value);

  bool expectedAccepted = false;
  int32_t expected = 0;
  std::smatch match;
  if (std::regex_match(text, match, kIntegerSyntax)) {
    const bool negative = match[1] == "-";
    const bool hexadecimal = match[2].matched;
    const uint64_t limit = hexadecimal ? 0xFFFFFFFFu : negative ? 0x80000000u : 0x7FFFFFFFu;
    const uint64_t magnitude = Magnitude(hexadecimal ? match[3].str() : match[4].str(), hexadecimal ? 16 : 10, limit);
    if (magnitude <= limit) {
      expectedAccepted = true;
      // A hexadecimal magnitude is a bit pattern; negation is modulo 2^32.
      const uint32_t bits = negative ? 0u - static_cast<uint32_t>(magnitude) : static_cast<uint32_t>(magnitude);
      expected = static_cast<int32_t>(bits);
    }
  }
  FUZZ_CHECK(accepted == expectedAccepted, "ParseInteger(\"%s\") %s the token", text.c_str(),
             accepted ? "accepted" : "refused");
  if (!accepted) return 0;
  FUZZ_CHECK(value == expected, "ParseInteger(\"%s\") gives %d, not %d", text.c_str(), value, expected);

  const console::NumberText written = console::IntegerText(value);
  const std::string shown(written.Chars());
  FUZZ_CHECK(written.padding == 0 && shown == std::to_string(value), "IntegerText(%d) is \"%s\"", value,
             shown.c_str());
  int32_t reread = 0;
  FUZZ_CHECK(console::ParseInteger(shown, reread) && reread == value, "\"%s\" does not parse back to %d",
             shown.c_str(), value);
  return 0;
}
