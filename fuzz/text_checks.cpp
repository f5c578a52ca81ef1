/*
 * Checks a finished text of a real against the 80-bit value it was made from, without producing a
 * reference text. CheckRealText narrows to CheckFixedText with a fixed width, which tests the
 * padding, sorts the value by its bit pattern and hands it to one of three form checks. The two
 * numeric forms are first tested character by character, then their digits are read back as an
 * exact number and compared with the exact magnitude of the value. Rounding in the checker itself
 * therefore cannot hide or invent an error.
 */
#include "text_checks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exact_number.h"
#include "extended_bits.h"
#include "fuzz_check.h"

namespace fuzz {
namespace {

using console_test::Compare;
using console_test::Distance;
using console_test::Exact;
using console_test::ExactOf;
using console_test::ExactOfDigits;
using console_test::ExactOfWhole;
using console_test::Scaled;
using console_test::Sum;

// With this cap the longest fixed text is a sign, 37 digits, a point and 216 decimals, which is
// exactly the 255 characters that CheckField allows.
constexpr int32_t kMostDecimals = 216;

// The bits of x, whose first ten bytes are the extended format's.
console::ExtendedBits BitsOf(long double x) {
  unsigned char bytes[10];
  // A long double takes more than ten bytes in memory on x86-64; the rest is padding with no
  // defined content, so it is left out.
  std::memcpy(bytes, &x, sizeof bytes);
  return console::LoadBytes(bytes);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The exact magnitude of x.
Exact MagnitudeOf(long double x) {
  console::ExtendedBits bits = BitsOf(x);
  // Keeping the biased exponent alone clears the sign bit; the significand stays as it is.
  bits.signAndExponent = static_cast<uint16_t>(bits.BiasedExponent());
  return ExactOf(bits);
}

// The digits of a text's number, without its point.
std::string DigitsOf(const std::string& text) {
  // "-12.50" gives "1250", so the caller supplies the power of ten, here -2. A scientific text
  // must be cut before its E, or the exponent's digits would join the number.
  std::string digits;
  for (char c : text) {
    if (IsDigit(c)) digits += c;
  }
  return digits;
}

void CheckField(int32_t width, const console::NumberText& text) {
  FUZZ_CHECK(text.length >= 1 && text.length <= 255, "length %d", text.length);
  // A text wider than its field gets no blanks: width 6 with "3.142" needs 1, width 5 with
  // "-123.45" needs 0.
  const int32_t expectedPadding = width > text.length ? width - text.length : 0;
  FUZZ_CHECK(text.padding == expectedPadding, "width %d, %d blanks before \"%s\"", width, text.padding,
             Shown(text).c_str());
}

void CheckSpecialText(ExtendedKind kind, bool negative, const std::string& shown) {
  const char* expected = kind == ExtendedKind::Infinity ? (negative ? "-Inf" : "+Inf") : "Nan";
  FUZZ_CHECK(shown == expected, "\"%s\", expected \"%s\"", shown.c_str(), expected);
}

void CheckFixedForm(long double magnitude, bool negative, int32_t decimals, const std::string& shown) {
  const int32_t shownDecimals = decimals > kMostDecimals ? kMostDecimals : decimals;
  size_t at = 0;
  // The sign follows the sign bit, so a negative zero or a small negative value that rounds to
  // zero must still show "-0.00".
  if (negative) {
    FUZZ_CHECK(shown[0] == '-', "\"%s\" lacks the sign", shown.c_str());
    ++at;
  }
  const size_t integerStart = at;
  while (at < shown.size() && IsDigit(shown[at])) ++at;
  const size_t integerDigits = at - integerStart;
  FUZZ_CHECK(integerDigits >= 1, "\"%s\" has no digit before the point", shown.c_str());
  // Values from 2^120, about 1.33e36, go to the scientific form, so 37 digits are enough here.
  FUZZ_CHECK(integerDigits <= 37, "\"%s\" has more than 37 digits before the point", shown.c_str());
  FUZZ_CHECK(integerDigits == 1 || shown[integerStart] != '0', "\"%s\" has a leading zero", shown.c_str());
  if (shownDecimals > 0) {
    FUZZ_CHECK(at < shown.size() && shown[at] == '.', "\"%s\" lacks the point", shown.c_str());
    ++at;
    const size_t decimalStart = at;
    while (at < shown.size() && IsDigit(shown[at])) ++at;
    FUZZ_CHECK(at - decimalStart == static_cast<size_t>(shownDecimals), "\"%s\" does not have %d decimals",
               shown.c_str(), shownDecimals);
  }
  FUZZ_CHECK(at == shown.size(), "\"%s\" has more after the number", shown.c_str());

  // The text stands for x rounded at its last decimal, after x was reduced
  // to 18 or 19 significant digits (17 decimals below 10): within half a
  // unit of its last decimal, and 1e-16 of x, and 1e-17, of x. Exact
  // arithmetic decides.
  const Exact written = ExactOfDigits(DigitsOf(shown), -shownDecimals, false);
  const Exact exactMagnitude = MagnitudeOf(magnitude);
  // With 2 decimals the first term is 5 * 10^-3, half a unit of the last decimal.
  const Exact tolerance = Sum(Sum(ExactOfWhole(5, 0, -shownDecimals - 1), Scaled(exactMagnitude, 0, -16)),
                              ExactOfWhole(1, 0, -17));
  FUZZ_CHECK(Compare(Distance(written, exactMagnitude), tolerance) <= 0, "\"%s\" is not %s at %d decimals",
             shown.c_str(), Described(negative ? -magnitude : magnitude).c_str(), shownDecimals);
}

void CheckScientificForm(long double magnitude, bool negative, int32_t width, const std::string& shown) {
  // The sign, the point, the E, the exponent's sign and its four digits take 8 characters. Width
  // 23 leaves 15 digits; width 5 is raised to 2 digits and 10 characters, and width 30 stops at 18
  // digits and 26 characters.
  const int32_t significant = width - 8 < 2 ? 2 : width - 8 > 18 ? 18 : width - 8;
  FUZZ_CHECK(shown.size() == static_cast<size_t>(significant + 8), "\"%s\" is not %d characters",
             shown.c_str(), significant + 8);
  FUZZ_CHECK(shown[0] == (negative ? '-' : ' '), "\"%s\" has the wrong sign position", shown.c_str());
  bool digitsOk = IsDigit(shown[1]) && shown[2] == '.';
  for (int32_t n = 3; n < significant + 2; ++n) digitsOk = digitsOk && IsDigit(shown[n]);
  // For 15 digits the E stands at index 17, after the sign, the first digit, the point and 14 more
  // digits.
  const size_t e = static_cast<size_t>(significant + 2);
  digitsOk = digitsOk && shown[e] == 'E' && (shown[e + 1] == '+' || shown[e + 1] == '-');
  for (size_t n = e + 2; n < e + 6; ++n) digitsOk = digitsOk && IsDigit(shown[n]);
  FUZZ_CHECK(digitsOk, "\"%s\" is not in the scientific form", shown.c_str());

  const int32_t exponent = std::atoi(shown.c_str() + e + 1);
  // Zero is settled here because the next check demands a first digit other than 0.
  if (magnitude == 0) {
    FUZZ_CHECK(shown.substr(1, e - 1).find_first_not_of("0.") == std::string::npos && exponent == 0,
               "\"%s\" for zero", shown.c_str());
    return;
  }
  FUZZ_CHECK(shown[1] != '0', "\"%s\" starts with a zero", shown.c_str());
  // The smallest subnormal is about 3.6e-4951 and the largest finite value about 1.19e4932.
  FUZZ_CHECK(exponent >= -4951 && exponent <= 4932, "\"%s\" has an impossible exponent", shown.c_str());
  // The digits are x rounded to `significant` digits: within half a unit of
  // the last digit shown, and 2e-17 of x, of x. Exact arithmetic decides.
  const int32_t lastDigit = exponent - (significant - 1);
  // For 15 digits and exponent 2 the last digit counts units of 10^-12, so half a unit is 5 *
  // 10^-13.
  const Exact written = ExactOfDigits(DigitsOf(shown.substr(1, e - 1)), lastDigit, false);
  const Exact exactMagnitude = MagnitudeOf(magnitude);
  const Exact allowed = Sum(ExactOfWhole(5, 0, lastDigit - 1), Scaled(exactMagnitude, 1, -17));
  FUZZ_CHECK(Compare(Distance(written, exactMagnitude), allowed) <= 0, "\"%s\" is not %s to %d digits",
             shown.c_str(), Described(negative ? -magnitude : magnitude).c_str(), significant);
}

}  // namespace

ExtendedKind KindOf(long double x) {
  const console::ExtendedBits bits = BitsOf(x);
  // The order matters: under a zero exponent the integer bit does not change the kind, while under
  // any other exponent its absence rules out even an infinity or a NaN. The shift below drops that
  // bit, leaving only the fraction to tell the last two apart.
  if (bits.BiasedExponent() == 0) return ExtendedKind::Finite;
  if (!bits.IntegerBit()) return ExtendedKind::Unsupported;
  if (bits.BiasedExponent() != console::kExtendedMaxExponent) return ExtendedKind::Finite;
  return bits.significand << 1 == 0 ? ExtendedKind::Infinity : ExtendedKind::NaN;
}

bool IsCanonical(long double x) {
  const console::ExtendedBits bits = BitsOf(x);
  // Only a zero exponent with the integer bit set fails; infinities, NaNs and unsupported patterns
  // pass, so callers test the kind separately.
  return bits.BiasedExponent() != 0 || !bits.IntegerBit();
}

std::string Shown(const console::NumberText& text) {
  return std::string(text.Chars());
}

std::string Described(long double x) {
  const console::ExtendedBits bits = BitsOf(x);
  char buffer[96];
  // 21 significant digits tell any two 64-bit significands apart; the bit pattern adds what the
  // number cannot show, such as a NaN's payload.
  std::snprintf(buffer, sizeof buffer, "%.21Lg [%04X %016llX]", x, bits.signAndExponent,
                static_cast<unsigned long long>(bits.significand));
  return buffer;
}

void CheckFixedText(long double x, int32_t width, int32_t decimals, const console::NumberText& text) {
  CheckField(width, text);
  const std::string shown = Shown(text);
  const ExtendedKind kind = KindOf(x);
  // Taken from the bits because a comparison with 0 would miss the sign of a negative zero.
  const bool negative = BitsOf(x).Negative();
  // Must precede the range test: a NaN compares false with 2^120 and would end up in the fixed
  // form.
  if (kind != ExtendedKind::Finite) return CheckSpecialText(kind, negative, shown);
  const long double magnitude = fabsl(x);
  if (decimals < 0 || magnitude >= 0x1p120L) return CheckScientificForm(magnitude, negative, width, shown);
  CheckFixedForm(magnitude, negative, decimals, shown);
}

void CheckRealText(long double x, const console::NumberText& text) {
  if (KindOf(x) == ExtendedKind::Finite) {
    FUZZ_CHECK(text.length == 23 && text.padding == 0, "\"%s\" (%d blanks) for the finite %s",
               Shown(text).c_str(), text.padding, Described(x).c_str());
  }
  // The negative decimals select the scientific form, and width 23 gives it 15 digits. For "+Inf"
  // the same width makes CheckField expect 19 blanks.
  CheckFixedText(x, 23, -1, text);
}

}  // namespace fuzz
