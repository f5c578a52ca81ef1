// RealText for any extended value.
//
// Input: ten bytes taken as an 80-bit pattern whatever it encodes, or eight
// bytes of a double, as the programs pass them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exact_number.h"
#include "fuzz_check.h"
#include "number_text.h"
#include "text_checks.h"

namespace {

console::NumberText RealTextChecked(long double x) {
  console::NumberText text;
  const auto fault = fuzz::FaultOf([&] { text = console::RealText(fuzz::ToExtended(x)); });
  FUZZ_CHECK(!fault, "RealText(%s) faulted (%d)", fuzz::Described(x).c_str(), static_cast<int>(*fault));
  fuzz::CheckRealText(x, text);
  return text;
}

// The value that a scientific text stands for.
// The exact value of a finite text "-d.dddE+xxxx".
console_test::Exact ValueOf(const console::NumberText& text) {
  const std::string shown = fuzz::Shown(text);
  const size_t e = shown.find('E');
  std::string digits;
  for (size_t n = 1; n < e; ++n) {
    if (shown[n] != '.') digits += shown[n];
  }
  const int32_t exponent = std::atoi(shown.c_str() + e + 1);
  return console_test::ExactOfDigits(digits, exponent - static_cast<int32_t>(digits.size() - 1), shown[0] == '-');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  long double x;
  if (size == 10) {
    std::memcpy(&x, data, 10);
  } else if (size == 8) {
    double d;
    std::memcpy(&d, data, 8);
    x = d;
  } else {
    return 0;
  }
  const console::NumberText text = RealTextChecked(x);

  // Rounding to 15 digits keeps the order: the next larger value never
  // shows a smaller number. This catches a carry or a scaling step that
  // goes wrong on one side of a decade.
  const console::ExtendedBits bits = fuzz::ToExtended(x).Bits();
  const bool largest = bits.signAndExponent == 0x7FFE && bits.significand == ~uint64_t{0};
  if (fuzz::KindOf(x) == fuzz::ExtendedKind::Finite && fuzz::IsCanonical(x) && !largest) {
    const long double next = fuzz::ToLongDouble(console::Extended::FromBits(console_test::NextUp(bits)));
    const console::NumberText nextText = RealTextChecked(next);
    FUZZ_CHECK(console_test::Compare(ValueOf(text), ValueOf(nextText)) <= 0,
               "RealText(%s) = \"%s\" but the next value gives \"%s\"", fuzz::Described(x).c_str(),
               fuzz::Shown(text).c_str(), fuzz::Shown(nextText).c_str());
  }
  return 0;
}
