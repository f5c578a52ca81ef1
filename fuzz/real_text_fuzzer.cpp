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
long double ValueOf(const console::NumberText& text) {
  return strtold(fuzz::Shown(text).c_str(), nullptr);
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
  if (fuzz::KindOf(x) == fuzz::ExtendedKind::Finite && fuzz::IsCanonical(x) && std::isfinite(x)) {
    const long double next = nextafterl(x, INFINITY);
    if (std::isfinite(next)) {
      const console::NumberText nextText = RealTextChecked(next);
      const long double shown = ValueOf(text);
      const long double nextShown = ValueOf(nextText);
      // Values beyond the range of the text's own parse compare as infinities.
      FUZZ_CHECK(shown <= nextShown || (std::isinf(shown) && std::isinf(nextShown)),
                 "RealText(%s) = \"%s\" but the next value gives \"%s\"", fuzz::Described(x).c_str(),
                 fuzz::Shown(text).c_str(), fuzz::Shown(nextText).c_str());
    }
  }
  return 0;
}
