// The fast paths of the software arithmetic (fast_paths.h) against the plain
// operations they stand beside (soft_float.h), on any processor: where a
// fast path gives a result, the plain operation gives the same bits and
// raises nothing but inexact, masked; where it declines, the plain
// operation's outcome is one that it does not promise to give. Cases picked
// by hand at the edges (ties, the ends of the ranges, every kind of
// operand), then a seeded random run.
//
// Environment: SOFT_FLOAT_SEED (default 20261217) and FAST_PATH_COUNT (the
// random run's number of cases per operation, default 400000).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fast_paths.h"
#include "soft_float.h"
#include "soft_float_operations.h"
#include "soft_float_rules.h"

namespace {

using console_test::soft_check::Random;

using console::ExtendedBits;
using console_test::soft_check::Hex;
namespace soft = console::soft_float;

constexpr uint64_t kJ = 0x8000000000000000u;
using console_test::soft_check::EnvironmentNumber;
using console_test::soft_check::X;
using console_test::soft_check::rules::kRunTime;

bool Normal(ExtendedBits x) { return x.BiasedExponent() >= 1 && x.BiasedExponent() <= 0x7FFE && x.IntegerBit(); }
bool OnlyMaskedInexact(uint8_t exceptions, uint16_t controlWord) {
  return (exceptions & ~console::kInexact) == 0 && soft::StoppingException(exceptions, controlWord) == 0;
}
bool FastWord(uint16_t controlWord) { return (controlWord & 0x0C20) == 0x0020; }

std::string Describe(const char* name, ExtendedBits a, ExtendedBits b, uint16_t controlWord) {
  return std::string(name) + "(" + Hex(a) + ", " + Hex(b) + ", cw " + std::to_string(controlWord) + ")";
}


// Operands mostly normal, with the significands that make ties, carries and
// exact results, and exponents that reach the ends of the range; now and
// then one of another kind.
class Operands {
 public:
  explicit Operands(Random& random) : random_(random) {}

  uint64_t Significand() {
    switch (random_.Below(6)) {
      case 0: return kJ;
      case 1: return ~uint64_t{0} << random_.Below(12);                                          // ones, then zeros
      case 2: return kJ | ((random_.Next() >> random_.Between(32, 63)) << random_.Between(0, 31));  // few bits
      case 3: return kJ | (random_.Next() & 0x7FF) | (uint64_t{random_.Below(2)} << 10);         // store ties
      default: return kJ | random_.Next();
    }
  }

  int32_t Exponent() {
    switch (random_.Below(8)) {
      case 0: return random_.Between(1, 0x7FFE);
      case 1: return random_.Between(1, 70);
      case 2: return random_.Between(0x7FFE - 70, 0x7FFE);
      case 3: return 0x3FFF + random_.Between(1015, 1030);  // the double's largest
      case 4: return 0x3FFF - random_.Between(1015, 1080);  // the double's smallest
      default: return 0x3FFF + random_.Between(-70, 70);
    }
  }

  uint16_t Sign() { return random_.Below(2) != 0 ? 0x8000 : 0; }

  ExtendedBits Normal() { return X(static_cast<uint16_t>(Sign() | Exponent()), Significand()); }

  // Near `x`: the same exponent or one or a few apart, for comparisons of
  // close values.
  ExtendedBits Near(ExtendedBits x) {
    const int32_t exponent = x.BiasedExponent() + random_.Between(-2, 2);
    if (exponent < 1 || exponent > 0x7FFE) return Normal();
    const uint64_t significand = random_.Below(2) != 0 ? x.significand ^ (random_.Next() >> random_.Between(1, 63))
                                                       : Significand();
    return X(static_cast<uint16_t>(Sign() | exponent), significand | kJ);
  }

  ExtendedBits Any() {
    switch (random_.Below(16)) {
      case 0: return X(Sign(), 0);                                        // zeros
      case 1: return X(Sign(), random_.Next() >> random_.Between(1, 63));  // denormals
      case 2: return X(Sign(), kJ | random_.Next());                      // pseudo-denormals
      case 3: return X(static_cast<uint16_t>(Sign() | console::kExtendedMaxExponent), kJ);       // infinities
      case 4: return X(static_cast<uint16_t>(Sign() | console::kExtendedMaxExponent), kJ | (random_.Next() >> 1) | 1);  // NaNs
      case 5: return X(static_cast<uint16_t>(Sign() | random_.Between(1, 0x7FFE)), random_.Next() >> 1);  // unnormals
      default: return Normal();
    }
  }

  uint16_t ControlWord() {
    switch (random_.Below(8)) {
      case 0: return static_cast<uint16_t>(0x1340 | random_.Below(64) | (random_.Below(4) << 10));  // any masks, any rounding
      case 1: return 0x137F;
      case 2: return 0x1312;  // inexact unmasked
      default: return kRunTime;
    }
  }

 private:
  Random& random_;
};

// Division by a power of two: any control word, since the result is exact;
// results at both ends of the range and beyond, divisors that are not
// powers of two, operands of other kinds.
TEST(FastPaths, DivisionByAPowerOfTwo) {
  const uint64_t seed = EnvironmentNumber("SOFT_FLOAT_SEED", 20261217);
  const uint64_t count = EnvironmentNumber("FAST_PATH_COUNT", 400000);
  Random random(seed);
  Operands operands(random);
  uint64_t accepted = 0;
  const auto divide = [&](ExtendedBits a, ExtendedBits b, uint16_t controlWord) {
    ExtendedBits fast{};
    const bool took = soft::DivideByPowerOfTwo(a, b, fast);
    const soft::Outcome plain = soft::Divide(a, b, controlWord);
    const bool exact = plain.exceptions == 0 && Normal(plain.value);
    const bool mustAccept = Normal(a) && Normal(b) && b.significand == kJ && exact;
    const std::string what = Describe("DivideByPowerOfTwo", a, b, controlWord);
    EXPECT_TRUE(!took || (exact && fast == plain.value)) << what << ": fast " << Hex(fast) << ", plain " << Hex(plain.value);
    EXPECT_TRUE(took || !mustAccept) << what << ": declined";
    accepted += took ? 1 : 0;
  };
  const ExtendedBits kTwo = X(0x4000, kJ);
  for (const ExtendedBits a : {X(0x4000, 0xC000000000000000), X(0x0001, kJ), X(0x0002, ~uint64_t{0}), X(0x7FFE, ~uint64_t{0}),
                               X(0x0000, kJ), X(0x0000, 0), X(0x7FFF, kJ), X(0x3FFF, 0x4000000000000000)}) {
    for (const ExtendedBits b : {kTwo, X(0x3FFE, kJ), X(0x3FFF, kJ | 1), X(0x0001, kJ), X(0x7FFE, kJ), X(0x0000, kJ),
                                 X(0x7FFF, kJ), X(0x3FFF, 0)}) {
      for (const uint16_t controlWord : {kRunTime, uint16_t{0x1300}, uint16_t{0x1F7F}}) {
        divide(a, b, controlWord);
        divide(soft::Negate(a), b, controlWord);
      }
    }
  }
  ExtendedBits r;
  EXPECT_TRUE(soft::DivideByPowerOfTwo(X(0x4000, 0xC000000000000000), kTwo, r));
  EXPECT_EQ(r, X(0x3FFF, 0xC000000000000000));  // 3 / 2
  EXPECT_FALSE(soft::DivideByPowerOfTwo(X(0x0001, kJ), kTwo, r));  // a denormal quotient
  for (uint64_t i = 0; i < count && !HasFailure(); ++i) {
    const ExtendedBits a = random.Below(10) == 0 ? operands.Any() : operands.Normal();
    ExtendedBits b = random.Below(10) == 0 ? operands.Any() : operands.Normal();
    if (random.Below(10) != 0) b.significand = kJ;
    divide(a, b, operands.ControlWord());
  }
  EXPECT_GT(accepted, count / 3);
}

// The widening of a double: any control word, since it is exact and raises
// nothing; every kind of double, and the ends of each kind.
TEST(FastPaths, WideningOfADouble) {
  const uint64_t seed = EnvironmentNumber("SOFT_FLOAT_SEED", 20261217);
  const uint64_t count = EnvironmentNumber("FAST_PATH_COUNT", 400000);
  Random random(seed + 20);
  Operands operands(random);
  uint64_t accepted = 0;
  const auto widen = [&](uint64_t bits, uint16_t controlWord) {
    ExtendedBits fast{};
    const bool took = console::WidenNormalOrZeroDouble(bits, fast.significand, fast.signAndExponent);
    const soft::Outcome plain = soft::FromDouble(bits, controlWord);
    const uint32_t exponent = static_cast<uint32_t>(bits >> 52) & 0x7FF;
    const bool normalOrZero = (exponent != 0 && exponent != 0x7FF) || (bits << 1) == 0;
    EXPECT_EQ(took, normalOrZero) << "WidenNormalOrZeroDouble " << std::hex << bits;
    EXPECT_TRUE(!took || (plain.exceptions == 0 && fast == plain.value))
        << "WidenNormalOrZeroDouble " << std::hex << bits << ": fast " << Hex(fast) << ", plain " << Hex(plain.value);
    accepted += took ? 1 : 0;
  };
  for (const uint64_t bits : {uint64_t{0}, uint64_t{1} << 63, uint64_t{1}, 0x000FFFFFFFFFFFFFu, 0x0010000000000000u,
                              0x7FEFFFFFFFFFFFFFu, 0xFFEFFFFFFFFFFFFFu, 0x7FF0000000000000u, 0x7FF8000000000000u,
                              0x7FF0000000000001u, 0x3FF0000000000000u, 0xBFF0000000000001u}) {
    for (const uint16_t controlWord : {kRunTime, uint16_t{0x1340}, uint16_t{0x1F7F}}) widen(bits, controlWord);
  }
  for (uint64_t i = 0; i < count && !HasFailure(); ++i) {
    uint64_t bits = random.Next();
    switch (random.Below(4)) {
      case 0: bits &= 0x800FFFFFFFFFFFFFu; break;                            // zeros and subnormals
      case 1: bits |= 0x7FF0000000000000u; break;                            // infinities and NaNs
      default: break;
    }
    if (random.Below(8) == 0) bits &= 0xFFF0000000000000u;                  // no fraction
    widen(bits, operands.ControlWord());
  }
  EXPECT_GT(accepted, count / 3);
}

// The store to a double and the comparison: hand-picked cases
// and a random run, each held to the plain operation.
TEST(FastPaths, DoublesAndComparisons) {
  const uint64_t seed = EnvironmentNumber("SOFT_FLOAT_SEED", 20261217);
  const uint64_t count = EnvironmentNumber("FAST_PATH_COUNT", 400000);
  Random random(seed + 10);
  Operands operands(random);
  uint64_t stored = 0, compared = 0;

  const auto store = [&](ExtendedBits x, uint16_t controlWord) {
    uint64_t fast = 0;
    const bool accepted = soft::StoreNormalAsDouble(x, controlWord, fast);
    const soft::DoubleOutcome plain = soft::ToDouble(x, controlWord);
    const uint32_t exponent = static_cast<uint32_t>(plain.value >> 52) & 0x7FF;
    const bool clean = OnlyMaskedInexact(plain.exceptions, controlWord) && exponent != 0 && exponent != 0x7FF;
    // A value that rounds up to the smallest normal double from below may
    // be declined.
    const bool mustAccept = FastWord(controlWord) && Normal(x) && clean && exponent >= 2;
    EXPECT_TRUE(!accepted || (clean && fast == plain.value)) << "StoreNormalAsDouble " << Hex(x) << " cw " << controlWord;
    EXPECT_TRUE(accepted || !mustAccept) << "StoreNormalAsDouble declined " << Hex(x) << " cw " << controlWord;
    stored += accepted ? 1 : 0;
  };
  const auto compare = [&](ExtendedBits a, ExtendedBits b) {
    soft::Order fast = soft::Order::Unordered;
    const bool accepted = soft::CompareNormalsOrZeros(a, b, fast);
    const bool zeroOrNormal = (Normal(a) || (a.BiasedExponent() == 0 && a.significand == 0)) &&
                              (Normal(b) || (b.BiasedExponent() == 0 && b.significand == 0));
    EXPECT_EQ(accepted, zeroOrNormal) << "CompareNormalsOrZeros " << Hex(a) << " " << Hex(b);
    for (const bool signalling : {false, true}) {
      const soft::Comparison plain = soft::Compare(a, b, 0x1300, signalling);
      EXPECT_TRUE(!accepted || (plain.exceptions == 0 && plain.value == fast))
          << "CompareNormalsOrZeros " << Hex(a) << " " << Hex(b);
    }
    compared += accepted ? 1 : 0;
  };

  // Hand-picked: the double's boundaries and ties, zeros of both signs.
  for (const ExtendedBits x : {X(0x43FE, 0xFFFFFFFFFFFFFBFF), X(0x43FE, 0xFFFFFFFFFFFFFC00), X(0x3C01, kJ),
                               X(0x3C00, 0xFFFFFFFFFFFFFC00), X(0x3FFF, kJ | 0x400), X(0x3FFF, kJ | 0xC00),
                               X(0x3FFF, kJ | 0x401), X(0xBFFF, ~uint64_t{0}), X(0x3FFF, 0x4000000000000000)}) {
    for (const uint16_t controlWord : {kRunTime, uint16_t{0x1F7F}, uint16_t{0x1312}}) store(x, controlWord);
  }
  for (const ExtendedBits a : {X(0x0000, 0), X(0x8000, 0), X(0x3FFF, kJ), X(0xBFFF, kJ), X(0x3FFF, kJ | 1),
                               X(0x4000, kJ), X(0x0000, 1), X(0x7FFF, kJ)}) {
    for (const ExtendedBits b : {X(0x0000, 0), X(0x8000, 0), X(0x3FFF, kJ), X(0xBFFF, kJ), X(0x3FFE, ~uint64_t{0})}) {
      compare(a, b);
    }
  }

  for (uint64_t i = 0; i < count && !HasFailure(); ++i) {
    const ExtendedBits a = random.Below(10) == 0 ? operands.Any() : operands.Normal();
    store(a, operands.ControlWord());
    const ExtendedBits b = random.Below(8) == 0 ? operands.Any() : random.Below(2) == 0 ? operands.Near(a) : operands.Normal();
    compare(a, random.Below(20) == 0 ? a : b);
  }
  EXPECT_GT(stored, count / 10);
  EXPECT_GT(compared, count / 2);
}

}  // namespace
