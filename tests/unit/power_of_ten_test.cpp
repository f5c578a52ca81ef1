// The power-of-ten tables and the power-of-ten step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "extended_literals.h"
#include "power_of_ten.h"

namespace {

using console::Extended;
using console::ExtendedBits;
using console::ScaleByPowerOfTen;
using console_test::Described;
using console_test::ExtendedFromHex;

// A non-negative whole number of any size, 32 bits per limb, lowest first.
using BigNumber = std::vector<uint32_t>;

void MultiplySmall(BigNumber& n, uint32_t factor) {
  uint64_t carry = 0;
  for (uint32_t& limb : n) {
    const uint64_t product = static_cast<uint64_t>(limb) * factor + carry;
    limb = static_cast<uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) n.push_back(static_cast<uint32_t>(carry));
}

void MultiplyByPowerOfTwo(BigNumber& n, int32_t bits) {
  for (; bits > 0; bits -= 31) MultiplySmall(n, 1u << (bits < 31 ? bits : 31));
}

int Compare(BigNumber a, BigNumber b) {
  while (!a.empty() && a.back() == 0) a.pop_back();
  while (!b.empty() && b.back() == 0) b.pop_back();
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

// 2m + 1, odd, for a 64-bit m.
BigNumber TwiceAndOne(uint64_t m) {
  BigNumber n{static_cast<uint32_t>(m), static_cast<uint32_t>(m >> 32)};
  MultiplySmall(n, 2);
  n[0] |= 1;
  return n;
}

// True when `entry` is the extended value nearest to 10^power: with the
// entry written m × 2^q (m the 64-bit significand), 10^power lies strictly
// within half a unit of m, between (2m - 1) × 2^(q-1) and (2m + 1) × 2^(q-1).
// A power of ten is never exactly halfway: 5^power is odd.
bool IsNearestPowerOfTen(const ExtendedBits& entry, int32_t power) {
  const uint64_t m = entry.significand;
  const uint16_t exponent_field = entry.signAndExponent;
  if (exponent_field == 0 || exponent_field >= 0x7fff || (m >> 63) == 0) return false;
  const int32_t half_unit_exponent = exponent_field - 16383 - 63 - 1;

  BigNumber lower = TwiceAndOne(m - 1);
  BigNumber upper = TwiceAndOne(m);
  BigNumber exact{1};
  for (int32_t i = 0; i < power; ++i) MultiplySmall(exact, 10);
  if (half_unit_exponent >= 0) {
    MultiplyByPowerOfTwo(lower, half_unit_exponent);
    MultiplyByPowerOfTwo(upper, half_unit_exponent);
  } else {
    MultiplyByPowerOfTwo(exact, -half_unit_exponent);
  }
  return Compare(lower, exact) < 0 && Compare(exact, upper) < 0;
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
