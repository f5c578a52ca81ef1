// The software cosine against this machine's floating-point unit, asked
// through inline assembly: x86-64 only.
//
// The sweeps print how close the two come, in 64-bit ulps, as doubles, and
// as the text cosseries writes (FixedText with 3 decimals). The printed text
// must agree everywhere; the unit itself misses the nearest 64-bit value in
// about one case in a hundred, so there the two may differ by one ulp.
#include "soft_cosine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "floating_point_unit.h"
#include "number_text.h"
#include "soft_float_operations.h"

#if !defined(__x86_64__)
#error "these tests ask this machine's x87 unit for its cosine"
#endif

namespace {

using console::ExtendedBits;
using console::soft_float::CosineOfFinite;
using console::soft_float::CosineResult;
using console_test::soft_check::Hex;
using console_test::soft_check::X;

ExtendedBits ExtendedOf(long double value) {
  unsigned char bytes[10];
  std::memcpy(bytes, &value, sizeof bytes);
  return console::LoadBytes(bytes);
}

long double LongDoubleOf(ExtendedBits bits) {
  unsigned char bytes[10];
  console::StoreBytes(bits, bytes);
  long double value = 0;
  std::memcpy(&value, bytes, sizeof bytes);
  return value;
}

// The unit's fcos under round to nearest, 64-bit precision, every exception
// masked; the previous control word comes back afterwards.
CosineResult UnitCosine(ExtendedBits x) {
  unsigned char in[10];
  unsigned char out[10];
  console::StoreBytes(x, in);
  const uint16_t control = console::kControlWordAfterReset;
  uint16_t saved;
  uint16_t status;
  asm volatile(
      "fnstcw %2\n\t"
      "fnclex\n\t"
      "fldcw %4\n\t"
      "fldt %3\n\t"
      "fcos\n\t"
      "fnstsw %%ax\n\t"
      "fstpt %1\n\t"
      "fldcw %2"
      : "=a"(status), "=m"(out), "=m"(saved)
      : "m"(in), "m"(control)
      : "st", "memory");
  if ((status & 0x0400) != 0) ADD_FAILURE() << Hex(x) << " is out of the unit's range";
  return {console::LoadBytes(out), (status & 0x20) != 0};
}

// The double nearest to a normal extended value, ties to even, as its bits.
// Every cosine here lies between 2^-70 and 1, well inside the doubles'
// normal range.
uint64_t DoubleBitsOf(ExtendedBits value) {
  uint64_t significand = value.significand >> 11;
  const uint64_t dropped = value.significand & 0x7FF;
  int32_t exponent = value.BiasedExponent() - console::kExtendedBias + 1023;
  if (dropped > 0x400 || (dropped == 0x400 && (significand & 1) != 0)) {
    ++significand;
    if ((significand >> 53) != 0) {
      significand >>= 1;
      ++exponent;
    }
  }
  if (exponent <= 0 || exponent >= 2047) ADD_FAILURE() << Hex(value) << " is no normal double";
  return (value.Negative() ? uint64_t{1} << 63 : 0) | (static_cast<uint64_t>(exponent) << 52) |
         (significand & ((uint64_t{1} << 52) - 1));
}

double DoubleFromBits(uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

uint64_t BitsOfDouble(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Steps between two results along the line of representable values, one
// per ulp, across binades and through zero. Results are normal.
int64_t UlpsBetween(ExtendedBits a, ExtendedBits b) {
  auto place = [](ExtendedBits v) {
    const __int128 magnitude =
        static_cast<__int128>(v.BiasedExponent() - 1) * (__int128{1} << 63) + v.significand;
    return v.Negative() ? -magnitude : magnitude;
  };
  const __int128 difference = place(a) - place(b);
  return static_cast<int64_t>(difference < 0 ? -difference : difference);
}

int64_t UlpsBetween(uint64_t doubleA, uint64_t doubleB) {
  auto place = [](uint64_t bits) {
    const int64_t magnitude = static_cast<int64_t>(bits & ~(uint64_t{1} << 63));
    return (bits >> 63) != 0 ? -magnitude : magnitude;
  };
  const int64_t difference = place(doubleA) - place(doubleB);
  return difference < 0 ? -difference : difference;
}

// What cosseries writes for y: the double, in a field of 6 with 3 decimals.
std::string Printed(double y) {
  return std::string(console::FixedText(y, 6, 3).Chars());
}

// How the software cosine agrees with the unit's over a set of arguments.
struct Agreement {
  int64_t arguments = 0;
  int64_t identical = 0;  // all 80 bits
  int64_t largestUlps = 0;
  int64_t doublesIdentical = 0;
  int64_t largestDoubleUlps = 0;
  int64_t printedDifferent = 0;
  int64_t inexactDifferent = 0;

  void Add(ExtendedBits x) {
    const CosineResult unit = UnitCosine(x);
    const CosineResult soft = CosineOfFinite(x);
    ++arguments;
    if (soft.inexact != unit.inexact) {
      if (++inexactDifferent <= 5) ADD_FAILURE() << "inexact flag differs for " << Hex(x);
    }
    if (soft.value == unit.value) {
      ++identical;
      ++doublesIdentical;
      return;
    }
    const int64_t ulps = UlpsBetween(soft.value, unit.value);
    if (ulps > largestUlps) largestUlps = ulps;
    // The unit's double as cosseries stores it, the software's rounded here.
    const double unitDouble = static_cast<double>(LongDoubleOf(unit.value));
    const uint64_t softDouble = DoubleBitsOf(soft.value);
    if (softDouble == BitsOfDouble(unitDouble)) {
      ++doublesIdentical;
      return;
    }
    const int64_t doubleUlps = UlpsBetween(softDouble, BitsOfDouble(unitDouble));
    if (doubleUlps > largestDoubleUlps) largestDoubleUlps = doubleUlps;
    if (Printed(DoubleFromBits(softDouble)) != Printed(unitDouble)) {
      if (++printedDifferent <= 5) {
        ADD_FAILURE() << "printed differently for " << Hex(x) << ": software "
                      << Printed(DoubleFromBits(softDouble)) << ", unit " << Printed(unitDouble);
      }
    }
  }

  void Report(const char* what) const {
    std::printf(
        "%s: %lld arguments\n"
        "  64 bits: %.4f%% identical, largest difference %lld ulp\n"
        "  doubles: %.6f%% identical (%lld differ), largest difference %lld ulp\n"
        "  printed with 3 decimals: %lld differ; inexact flag: %lld differ\n",
        what, static_cast<long long>(arguments), 100.0 * identical / arguments,
        static_cast<long long>(largestUlps), 100.0 * doublesIdentical / arguments,
        static_cast<long long>(arguments - doublesIdentical),
        static_cast<long long>(largestDoubleUlps), static_cast<long long>(printedDifferent),
        static_cast<long long>(inexactDifferent));
  }
};

// Where the unit misses the nearest value by a little over half an ulp,
// the software's correctly rounded value is its neighbour: never further.
void ExpectCloseEverywhereAndPrintedAlike(const Agreement& agreement) {
  EXPECT_LE(agreement.largestUlps, 1);
  EXPECT_LE(agreement.largestDoubleUlps, 1);
  EXPECT_EQ(agreement.printedDifferent, 0);
  EXPECT_EQ(agreement.inexactDifferent, 0);
}

TEST(SoftCosine, HandPickedArgumentsGiveTheUnitsBits) {
  const struct {
    const char* what;
    ExtendedBits x;
  } cases[] = {
      {"+0", X(0x0000, 0)},
      {"-0", X(0x8000, 0)},
      {"smallest denormal", X(0x0000, 1)},
      {"largest denormal, negative", X(0x8000, 0x7FFFFFFFFFFFFFFF)},
      {"pseudo-denormal 2^-16382", X(0x0000, 0x8000000000000000)},
      {"largest pseudo-denormal", X(0x0000, 0xFFFFFFFFFFFFFFFF)},
      {"smallest normal", X(0x0001, 0x8000000000000000)},
      {"1e-10", ExtendedOf(1e-10L)},
      // cos 2^-32 = 1 - 2^-65 + 2^-130/24: just above the midpoint below 1.
      {"just below 2^-32", X(0x3FDE, 0xFFFFFFFFFFFFFFFF)},
      {"2^-32", X(0x3FDF, 0x8000000000000000)},
      {"just above 2^-32", X(0x3FDF, 0x8000000000000001)},
      {"2^-31", X(0x3FE0, 0x8000000000000000)},
      // 1 - r^2/2 a midpoint, r^4/24 = 27/8 * 2^-128 above it: rounds up.
      {"3 * 2^-32", X(0x3FE0, 0xC000000000000000)},
      // 2^33 times pi/2 rounded up and down leave r = 2^-32 and -3 * 2^-32.
      {"2^33 pi/2, rounded up", X(0x4020, 0xC90FDAA22168C235)},
      {"2^33 pi/2, rounded down", X(0x4020, 0xC90FDAA22168C234)},
      {"1/2", X(0x3FFE, 0x8000000000000000)},
      {"1", X(0x3FFF, 0x8000000000000000)},
      // P/4 lies between these two: a cosine below, a sine above.
      {"just below pi/4", X(0x3FFE, 0xC90FDAA22168C234)},
      {"just above pi/4", X(0x3FFE, 0xC90FDAA22168C235)},
      {"pi rounded up", X(0x4000, 0xC90FDAA22168C235)},
      {"10", ExtendedOf(10.0L)},
      {"713", ExtendedOf(713.0L)},
      {"-713", ExtendedOf(-713.0L)},
      {"714", ExtendedOf(714.0L)},
      {"1e6", ExtendedOf(1e6L)},
      {"2^62", X(0x403D, 0x8000000000000000)},
      {"2^63 - 1", X(0x403D, 0xFFFFFFFFFFFFFFFF)},
      {"-(2^63 - 1)", X(0xC03D, 0xFFFFFFFFFFFFFFFF)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + Hex(c.x));
    const CosineResult unit = UnitCosine(c.x);
    const CosineResult soft = CosineOfFinite(c.x);
    EXPECT_EQ(Hex(soft.value), Hex(unit.value));
    EXPECT_EQ(soft.inexact, unit.inexact);
  }
}

// Near a multiple of pi/2 the cosine is the distance to it, and the unit
// measures that distance with its own pi. The true cosines below are the
// doubles nearest cos x, from pi to 400 bits.
TEST(SoftCosine, NearMultiplesOfHalfPiFollowTheUnitsPiNotTheTrueOne) {
  const struct {
    const char* what;
    ExtendedBits x;
    double trueCosine;
  } cases[] = {
      {"the double nearest pi/2", X(0x3FFF, 0xC90FDAA22168C000), 6.123233995736766e-17},
      {"the extended below pi/2", X(0x3FFF, 0xC90FDAA22168C234), 8.333742918520879e-20},
      {"the extended above pi/2", X(0x3FFF, 0xC90FDAA22168C235), -2.508278806334166e-20},
      {"the double nearest 29 pi/2", X(0x4004, 0xB6365E22EE46F000),
       -6.189806365883577e-19},
      {"3067449762708522.5, 1952799169684491 pi/2 + 4.7e-17",
       X(0x4032, 0xAE5D44D78FC2A800), -4.747952885292198e-17},
      {"1323346562569652172.5, 842468587426513207 pi/2 - 5.9e-21",
       X(0x403B, 0x92EBC57F85963E64), -5.942442897934213e-21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + Hex(c.x));
    const CosineResult unit = UnitCosine(c.x);
    const CosineResult soft = CosineOfFinite(c.x);
    EXPECT_EQ(Hex(soft.value), Hex(unit.value));
    EXPECT_TRUE(soft.inexact);
    const double softDouble = DoubleFromBits(DoubleBitsOf(soft.value));
    EXPECT_NE(softDouble, c.trueCosine);
    std::printf("  %-56s unit %-24.17g true %.17g\n", c.what, softDouble, c.trueCosine);
  }
}

// Every value cosseries can print, |x| <= 713 in steps of 1/1000. The
// hundredths and the integers are among them: n/100 and 10n/1000 are the
// same number, so the nearest double is the same.
TEST(SoftCosineAgainstTheUnit, EveryThousandthUpTo713) {
  Agreement agreement;
  for (int32_t n = -713000; n <= 713000; ++n) {
    agreement.Add(ExtendedOf(static_cast<long double>(n / 1000.0)));
  }
  agreement.Report("x = n/1000, |x| <= 713");
  ExpectCloseEverywhereAndPrintedAlike(agreement);
}

TEST(SoftCosineAgainstTheUnit, RandomDoublesUpTo713) {
  std::mt19937_64 random(713);
  Agreement uniformInValue;
  for (int32_t i = 0; i < 2000000; ++i) {
    const double unitInterval = static_cast<double>(random() >> 11) * 0x1p-53;
    uniformInValue.Add(ExtendedOf(static_cast<long double>(unitInterval * 1426.0 - 713.0)));
  }
  uniformInValue.Report("random doubles uniform in value, |x| <= 713");
  ExpectCloseEverywhereAndPrintedAlike(uniformInValue);

  // Exponent fields 0 (denormals) to that of 2^9, drawn evenly; the draws
  // above 713 are dropped.
  Agreement uniformInExponent;
  const double largest = 713.0;
  while (uniformInExponent.arguments < 2000000) {
    const uint64_t fraction = random() & ((uint64_t{1} << 52) - 1);
    const uint64_t exponent = random() % 1033;  // 1032 is the field of 2^9
    const uint64_t sign = random() & (uint64_t{1} << 63);
    const uint64_t bits = sign | (exponent << 52) | fraction;
    const double x = DoubleFromBits(bits);
    if (x > largest || x < -largest) continue;
    uniformInExponent.Add(ExtendedOf(static_cast<long double>(x)));
  }
  uniformInExponent.Report("random doubles uniform in exponent, |x| <= 713");
  ExpectCloseEverywhereAndPrintedAlike(uniformInExponent);
}

// Extended arguments over the whole range below 2^63. Drawn evenly over all
// exponents, most arguments lie below 2^-32 and give 1; the second set
// keeps to the exponents from -32 to 62, where the reduction works.
TEST(SoftCosineAgainstTheUnit, RandomExtendedValuesBelow2To63) {
  std::mt19937_64 random(63);
  auto draw = [&random](int32_t lowestExponent, int32_t highestExponent) {
    const int32_t span = highestExponent - lowestExponent + 1;
    const int32_t biased = lowestExponent + static_cast<int32_t>(random() % span);
    uint64_t significand = random();
    if (biased != 0) significand |= uint64_t{1} << 63;  // denormal or pseudo-denormal at 0
    const uint16_t sign = (random() & 1) != 0 ? 0x8000 : 0;
    return X(static_cast<uint16_t>(sign | biased), significand);
  };
  const int32_t bias = console::kExtendedBias;

  Agreement allExponents;
  for (int32_t i = 0; i < 1000000; ++i) allExponents.Add(draw(0, bias + 62));
  allExponents.Report("random extended values, every exponent up to 2^62");
  ExpectCloseEverywhereAndPrintedAlike(allExponents);
  EXPECT_GE(allExponents.identical, allExponents.arguments * 99 / 100);

  Agreement reduced;
  for (int32_t i = 0; i < 1000000; ++i) reduced.Add(draw(bias - 32, bias + 62));
  reduced.Report("random extended values, 2^-32 <= |x| < 2^63");
  ExpectCloseEverywhereAndPrintedAlike(reduced);
  EXPECT_GE(reduced.identical, reduced.arguments * 98 / 100);
}

}  // namespace
