// FixedText for any extended value, any width from -5 to 300 and any count
// of decimals from -5 to 300.
//
// Input: one byte that says how x is made, then x, then two bytes each for
// the width and the count of decimals. x is either ten raw bytes, taken as
// an 80-bit pattern whatever it encodes, or eight bytes of a double, as the
// programs pass them.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_check.h"
#include "number_text.h"
#include "text_checks.h"

namespace {

int32_t InRange(const uint8_t* bytes, int32_t lowest, int32_t highest) {
  const uint32_t raw = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8;
  return lowest + static_cast<int32_t>(raw % static_cast<uint32_t>(highest - lowest + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool raw = (data[0] & 1) == 0;
  const size_t valueSize = raw ? 10 : 8;
  if (size < 1 + valueSize + 4) return 0;
  long double x = 0.0L;
  if (raw) {
    std::memcpy(&x, data + 1, 10);
  } else {
    double d;
    std::memcpy(&d, data + 1, 8);
    x = d;
  }
  const int32_t width = InRange(data + 1 + valueSize, -5, 300);
  const int32_t decimals = InRange(data + 3 + valueSize, -5, 300);

  console::NumberText text;
  const auto fault = fuzz::FaultOf([&] { text = console::FixedText(fuzz::ToExtended(x), width, decimals); });
  // Every extended value has a text: none may raise a fault that would end
  // a program.
  FUZZ_CHECK(!fault, "FixedText(%s, %d, %d) faulted (%d)", fuzz::Described(x).c_str(), width, decimals,
             static_cast<int>(*fault));
  fuzz::CheckFixedText(x, width, decimals, text);
  return 0;
}
