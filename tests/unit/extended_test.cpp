// ExtendedFromBinary, the way the programs write an extended constant that
// no double holds, against the tests' hexadecimal literals.
#include <gtest/gtest.h>

#include <cstdint>

#include "extended.h"
#include "extended_literals.h"

namespace {

using console::ExtendedFromBinary;
using console_test::Described;
using console_test::ExtendedFromHex;

TEST(ExtendedFromBinary, IsTheSignificandTimesThePowerOfTwo) {
  const struct {
    uint64_t significand;
    int32_t exponent;
    const char* literal;
  } cases[] = {
      {0x8000000000000000u, -63, "0x1p0"},
      // The extended values nearest to 0.1 and to 1e-7, cosseries' bound.
      {0xCCCCCCCCCCCCCCCDu, -67, "0x1.999999999999999ap-4"},
      {0xD6BF94D5E57A42BCu, -87, "0x1.ad7f29abcaf48578p-24"},
      // The ends of the normal range.
      {0x8000000000000000u, -16445, "0x1p-16382"},
      {0xFFFFFFFFFFFFFFFFu, 16320, "0x1.fffffffffffffffep16383"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Described(ExtendedFromBinary(c.significand, c.exponent)), Described(ExtendedFromHex(c.literal)))
        << c.literal;
  }
}

}  // namespace
