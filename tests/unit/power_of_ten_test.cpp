// The power-of-ten tables and the power-of-ten step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "exact_number.h"
#include "extended_literals.h"
#include "power_of_ten.h"

namespace {

using console::Extended;
using console::ExtendedBits;
using console::ScaleByPowerOfTen;
using console_test::Described;
using console_test::ExtendedFromHex;

// True when `entry`, a normal value m × 2^q (m the 64-bit significand), is
// the extended value nearest to 10^power: 10^power lies strictly within half
// a unit of m, 2^(q-1), of it. A power of ten is never exactly halfway: 5^power
// is odd. Exact arithmetic decides.
bool IsNearestPowerOfTen(const ExtendedBits& entry, int32_t power) {
  if (entry.BiasedExponent() == 0 || entry.BiasedExponent() == console::kExtendedMaxExponent ||
      !entry.IntegerBit() || entry.Negative()) {
    return false;
  }
  const console_test::Exact value = console_test::ExactOf(entry);
  const console_test::Exact halfUnit = console_test::ExactOfWhole(1, value.twos - 1, 0);
  return console_test::Compare(console_test::Distance(value, console_test::ExactOfWhole(1, 0, power)), halfUnit) < 0;
}

TEST(PowerOfTen, EveryTableEntryIsTheNearestExtendedValue) {
  for (int32_t n = 0; n < 32; ++n) {
    EXPECT_TRUE(IsNearestPowerOfTen(console::kPowersOfTen[n], n)) << "10^" << n;
  }
  for (int32_t j = 1; j <= 15; ++j) {
    EXPECT_TRUE(IsNearestPowerOfTen(console::kPowersOfTen32[j - 1], 32 * j)) << "10^" << 32 * j;
  }
  for (int32_t j = 1; j <= 9; ++j) {
    EXPECT_TRUE(IsNearestPowerOfTen(console::kPowersOfTen512[j - 1], 512 * j)) << "10^" << 512 * j;
  }
}

TEST(PowerOfTen, CheckRefusesANeighbour) {
  // The check itself must be able to fail: one unit off is not the nearest.
  const ExtendedBits exact = console::kPowersOfTen[27];
  const ExtendedBits rounded = console::kPowersOfTen[28];
  EXPECT_FALSE(IsNearestPowerOfTen({exact.significand - 1, exact.signAndExponent}, 27));
  EXPECT_FALSE(IsNearestPowerOfTen({rounded.significand + 1, rounded.signAndExponent}, 28));
  EXPECT_FALSE(IsNearestPowerOfTen(rounded, 27));
}


struct ScaleCase {
  Extended v;
  int32_t k;
  Extended product;
};

TEST(PowerOfTen, ScaleByPowerOfTen) {
  const Extended kInfinity = ExtendedFromHex("inf");
  const ScaleCase cases[] = {
      {-3.5, 0, -3.5},
      {1.0, 27, ExtendedFromHex("0xcecb8f27f4200f3ap+26")},  // the largest exact power
      {1.0, 28, ExtendedFromHex("0x813f3978f8940984p+30")},
      {1.0, -1, ExtendedFromHex("0xcccccccccccccccdp-67")},
      {1.0, 4932, ExtendedFromHex("0xd72cb2a95c7ef6cdp+16320")},
      // The factors are applied smallest first, each product rounded:
      // 1 / 10^24 / 10^64 / 10^512. The value nearest 10^-600 ends in ...d34,
      // and the largest factor first would give yet another last bit.
      {1.0, -600, ExtendedFromHex("0x1.cb40954c56aa7d36p-1994")},
      {1.0, 600, ExtendedFromHex("0x1.1d672e2852fdf64ep+1993")},  // nearest: ...f650
      {7.0, 2345, ExtendedFromHex("0x1.a83d7c006dc99e3cp+7792")},  // nearest: ...9e3a
      {3.0, -4900, ExtendedFromHex("0x1.198f4f0218713e2ep-16276")},  // nearest: ...3e2c
      {1.0, -4950, ExtendedFromHex("0x3p-16445")},  // into the subnormal range, quietly
      // At and beyond the limits no arithmetic is done.
      {3.0, 5120, kInfinity},
      {-3.0, 5120, kInfinity},  // +infinity whatever the sign
      {0.0, 6000, 0.0},
      {-0.0, 5120, -0.0},  // a zero stays itself
      {5.0, -5120, 0.0},
      {-5.0, -5120, 0.0},  // +0 whatever the sign
      {kInfinity, -5120, 0.0},
      {1.0, INT32_MAX, kInfinity},
      {1.0, INT32_MIN, 0.0},  // |k| is never formed here
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(Described(c.v) + " x 10^" + std::to_string(c.k));
    EXPECT_EQ(Described(ScaleByPowerOfTen(c.v, c.k)), Described(c.product));
  }
}

}  // namespace
