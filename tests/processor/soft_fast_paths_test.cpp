// The fast paths of the software arithmetic (fast_paths.h) against the plain
// operations they stand beside (soft_float.h), on any processor: where a
// fast path gives a result, the plain operation gives the same bits and
// raises nothing but inexact, masked; where it declines, the plain
// operation's outcome is one that it does not promise to give. Cases picked
// by hand at the edges (ties, carries, the ends of the exponent range,
// every kind of operand), then a seeded random run.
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

namespace {

using console::ExtendedBits;
using console_test::soft_check::Hex;
namespace soft = console::soft;

constexpr uint64_t kJ = 0x8000000000000000u;
constexpr uint16_t kProgramsWord = 0x1332;

ExtendedBits E(uint16_t signAndExponent, uint64_t significand) { return {significand, signAndExponent}; }

uint64_t EnvironmentNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtoull(text, nullptr, 0);
}

bool Normal(ExtendedBits x) { return x.BiasedExponent() >= 1 && x.BiasedExponent() <= 0x7FFE && x.IntegerBit(); }
bool OnlyMaskedInexact(uint8_t exceptions, uint16_t controlWord) {
  return (exceptions & ~console::kInexact) == 0 && soft::StoppingException(exceptions, controlWord) == 0;
}
bool FastWord(uint16_t controlWord) { return (controlWord & 0x0C20) == 0x0020; }

// One case of a binary operation: what the fast path and the plain
// operation gave, and whether the plain outcome lies where the fast path
// promises a result.
struct Verdict {
  bool accepted;
  bool mustAccept;
  bool agree;
  std::string fast;
  std::string plain;
};

enum class Binary { kAdd, kSubtract, kMultiply, kDivide };
const char* Name(Binary op) {
  switch (op) {
    case Binary::kAdd: return "AddNormals";
    case Binary::kSubtract: return "SubtractNormals";
    case Binary::kMultiply: return "MultiplyNormals";
    case Binary::kDivide: return "DivideNormals";
  }
  return "?";
}

Verdict RunBinary(Binary op, ExtendedBits a, ExtendedBits b, uint16_t controlWord) {
  ExtendedBits fast{};
  soft::Outcome plain{};
  bool accepted = false;
  switch (op) {
    case Binary::kAdd:
      accepted = soft::AddNormals(a, b, controlWord, fast);
      plain = soft::Add(a, b, controlWord);
      break;
    case Binary::kSubtract:
      accepted = soft::SubtractNormals(a, b, controlWord, fast);
      plain = soft::Subtract(a, b, controlWord);
      break;
    case Binary::kMultiply:
      accepted = soft::MultiplyNormals(a, b, controlWord, fast);
      plain = soft::Multiply(a, b, controlWord);
      break;
    case Binary::kDivide:
      accepted = soft::DivideNormals(a, b, controlWord, fast);
      plain = soft::Divide(a, b, controlWord);
      break;
  }
  const bool clean = OnlyMaskedInexact(plain.exceptions, controlWord) && Normal(plain.value);
  // Products and quotients are settled before their rounding: within two
  // binades of the ends of the range the fast path may decline.
  const int32_t exponent = plain.value.BiasedExponent();
  const bool inner = op == Binary::kMultiply ? exponent >= 3 && exponent <= 0x7FFC
                     : op == Binary::kDivide ? exponent >= 2 && exponent <= 0x7FFD
                                             : true;
  Verdict v;
  v.accepted = accepted;
  v.mustAccept = FastWord(controlWord) && Normal(a) && Normal(b) && clean && inner;
  v.agree = !accepted || (clean && fast == plain.value);
  v.fast = accepted ? Hex(fast) : "declined";
  v.plain = Hex(plain.value) + " " + console_test::soft_check::Flags(plain.exceptions);
  return v;
}

// Holds a verdict: on failure the case in full.
void Expect(const Verdict& v, const std::string& what) {
  EXPECT_TRUE(v.agree) << what << ": fast " << v.fast << ", plain " << v.plain;
  EXPECT_TRUE(v.accepted || !v.mustAccept) << what << ": declined a case it handles; plain " << v.plain;
}

std::string Describe(const char* name, ExtendedBits a, ExtendedBits b, uint16_t controlWord) {
  return std::string(name) + "(" + Hex(a) + ", " + Hex(b) + ", cw " + std::to_string(controlWord) + ")";
}

// xoshiro256**, as in the differential test.
class Random {
 public:
  explicit Random(uint64_t seed) {
    for (uint64_t& s : state_) {
      seed += 0x9E3779B97F4A7C15u;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
      s = z ^ (z >> 31);
    }
  }
  uint64_t Next() {
    const uint64_t result = Rotate(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotate(state_[3], 45);
    return result;
  }
  uint64_t Below(uint64_t n) { return Next() % n; }
  int32_t Between(int32_t low, int32_t high) {
    return low + static_cast<int32_t>(Below(static_cast<uint64_t>(high - low + 1)));
  }

 private:
  static uint64_t Rotate(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t state_[4];
};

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

  ExtendedBits Normal() { return E(static_cast<uint16_t>(Sign() | Exponent()), Significand()); }

  // Near `x`: the same exponent or one or a few apart, for sums that cancel.
  ExtendedBits Near(ExtendedBits x) {
    const int32_t exponent = x.BiasedExponent() + random_.Between(-2, 2);
    if (exponent < 1 || exponent > 0x7FFE) return Normal();
    const uint64_t significand = random_.Below(2) != 0 ? x.significand ^ (random_.Next() >> random_.Between(1, 63))
                                                       : Significand();
    return E(static_cast<uint16_t>(Sign() | exponent), significand | kJ);
  }

  ExtendedBits Any() {
    switch (random_.Below(16)) {
      case 0: return E(Sign(), 0);                                        // zeros
      case 1: return E(Sign(), random_.Next() >> random_.Between(1, 63));  // denormals
      case 2: return E(Sign(), kJ | random_.Next());                      // pseudo-denormals
      case 3: return E(static_cast<uint16_t>(Sign() | 0x7FFF), kJ);       // infinities
      case 4: return E(static_cast<uint16_t>(Sign() | 0x7FFF), kJ | (random_.Next() >> 1) | 1);  // NaNs
      case 5: return E(static_cast<uint16_t>(Sign() | random_.Between(1, 0x7FFE)), random_.Next() >> 1);  // unnormals
      default: return Normal();
    }
  }

  uint16_t ControlWord() {
    switch (random_.Below(8)) {
      case 0: return static_cast<uint16_t>(0x1340 | random_.Below(64) | (random_.Below(4) << 10));  // any masks, any rounding
      case 1: return 0x137F;
      case 2: return 0x1312;  // inexact unmasked
      default: return kProgramsWord;
    }
  }

 private:
  Random& random_;
};

// Hand-picked binary cases: ties at 64 bits, carries out of the
// significand, cancellation, exact zeros, the ends of the range, operands
// of other kinds, other control words.
TEST(FastPaths, BinaryOperationsAtTheEdges) {
  const ExtendedBits kOne = E(0x3FFF, kJ);
  const ExtendedBits kTwo = E(0x4000, kJ);
  const ExtendedBits kThree = E(0x4000, 0xC000000000000000);
  const ExtendedBits kOnesAt1 = E(0x3FFF, ~uint64_t{0});
  const struct {
    ExtendedBits a, b;
    uint16_t controlWord;
  } kCases[] = {
      {kOne, E(0x3FBF, kJ), kProgramsWord},                    // 1 + 2^-64: a tie, to even
      {E(0x3FFF, kJ | 1), E(0x3FBF, kJ), kProgramsWord},       // a tie to odd, rounds up
      {kOnesAt1, E(0x3FBF, kJ), kProgramsWord},                // carries into a new binade
      {kOne, E(0x3FFF, kJ), kProgramsWord},                    // 1 + 1, 1 - 1 (an exact zero)
      {kOne, E(0x3FFE, ~uint64_t{0}), kProgramsWord},          // cancellation to one bit
      {kOne, E(0x3F00, kJ | 1), kProgramsWord},                // far apart
      {kOne, E(0x1000, kJ), kProgramsWord},                    // further apart than 128 binades
      {kOne, E(0x3FBE, kJ | 1), kProgramsWord},                // 64 and 65 binades apart
      {kOne, E(0x3FBF, kJ | 1), kProgramsWord},
      {kOnesAt1, kOnesAt1, kProgramsWord},                     // the largest product of significands
      {E(0x3FFF, kJ | 1), E(0x3FFE, ~uint64_t{1}), kProgramsWord},
      {kOne, kThree, kProgramsWord},                           // 1/3
      {E(0x3FFF, ~uint64_t{0}), E(0x3FFF, ~uint64_t{0} - 1), kProgramsWord},  // a quotient of ones, carried
      {kThree, kTwo, kProgramsWord},                           // a power of two
      {E(0x7FFE, ~uint64_t{0}), E(0x7FFE, ~uint64_t{0}), kProgramsWord},      // overflow
      {E(0x7FFE, kJ), E(0x3FFE, kJ), kProgramsWord},           // overflow by division
      {E(0x0001, kJ), E(0x3FFE, ~uint64_t{0}), kProgramsWord},  // tiny before rounding only
      {E(0x0001, kJ | 1), E(0x3FFE, ~uint64_t{1}), kProgramsWord},
      {E(0x0001, kJ), E(0x4000, kJ), kProgramsWord},           // underflow by a power of two
      {E(0x0002, kJ), E(0x0001, kJ | 1), kProgramsWord},
      {E(0x0000, 0), kOne, kProgramsWord},                     // a zero
      {E(0x0000, 0x4000000000000000), kOne, kProgramsWord},    // a denormal
      {E(0x7FFF, kJ), kOne, kProgramsWord},                    // an infinity
      {E(0x7FFF, 0xC000000000000001), kOne, kProgramsWord},    // a NaN
      {E(0x3FFF, 0x4000000000000000), kOne, kProgramsWord},    // an unnormal
      {kOne, kThree, 0x1F7F},                                  // rounding toward zero
      {kOne, kThree, 0x177F},                                  // rounding down
      {kOne, kThree, 0x1312},                                  // inexact unmasked
  };
  for (const auto& c : kCases) {
    for (const Binary op : {Binary::kAdd, Binary::kSubtract, Binary::kMultiply, Binary::kDivide}) {
      for (const ExtendedBits b : {c.b, soft::Negate(c.b)}) {
        Expect(RunBinary(op, c.a, b, c.controlWord), Describe(Name(op), c.a, b, c.controlWord));
        Expect(RunBinary(op, b, c.a, c.controlWord), Describe(Name(op), b, c.a, c.controlWord));
      }
    }
  }
  // The hand-picked cases reach both sides: results and declines.
  ExtendedBits r;
  EXPECT_TRUE(soft::AddNormals(kOne, E(0x3FBF, kJ), kProgramsWord, r));
  EXPECT_EQ(r, kOne);
  EXPECT_FALSE(soft::SubtractNormals(kOne, kOne, kProgramsWord, r));
  EXPECT_TRUE(soft::DivideNormals(kOne, kThree, kProgramsWord, r));
  EXPECT_EQ(r, E(0x3FFD, 0xAAAAAAAAAAAAAAAB));
  EXPECT_FALSE(soft::DivideNormals(kOne, kThree, 0x1F7F, r));
  EXPECT_FALSE(soft::MultiplyNormals(E(0x7FFE, kJ), kTwo, kProgramsWord, r));
}

TEST(FastPaths, BinaryOperationsAtRandom) {
  const uint64_t seed = EnvironmentNumber("SOFT_FLOAT_SEED", 20261217);
  const uint64_t count = EnvironmentNumber("FAST_PATH_COUNT", 400000);
  for (const Binary op : {Binary::kAdd, Binary::kSubtract, Binary::kMultiply, Binary::kDivide}) {
    Random random(seed + static_cast<uint64_t>(op));
    Operands operands(random);
    uint64_t accepted = 0, failures = 0;
    for (uint64_t i = 0; i < count && failures < 10; ++i) {
      const ExtendedBits a = random.Below(10) == 0 ? operands.Any() : operands.Normal();
      const ExtendedBits b = random.Below(10) == 0 ? operands.Any() : random.Below(3) == 0 ? operands.Near(a) : operands.Normal();
      const uint16_t controlWord = operands.ControlWord();
      const Verdict v = RunBinary(op, a, b, controlWord);
      accepted += v.accepted ? 1 : 0;
      if (v.agree && (v.accepted || !v.mustAccept)) continue;
      ++failures;
      Expect(v, Describe(Name(op), a, b, controlWord));
    }
    // Most cases are the programs' common case: a fast path that declined
    // them all would hold to the plain operation trivially.
    EXPECT_GT(accepted, count / 3) << Name(op);
  }
}

// The double's widening and store, and the comparison: hand-picked cases
// and a random run, each held to the plain operation.
TEST(FastPaths, DoublesAndComparisons) {
  const uint64_t seed = EnvironmentNumber("SOFT_FLOAT_SEED", 20261217);
  const uint64_t count = EnvironmentNumber("FAST_PATH_COUNT", 400000);
  Random random(seed + 10);
  Operands operands(random);
  uint64_t widened = 0, stored = 0, compared = 0;

  const auto widen = [&](uint64_t d) {
    ExtendedBits fast{};
    const bool accepted = soft::WidenNormalDouble(d, fast);
    const soft::Outcome plain = soft::FromDouble(d, 0x1300);  // every exception unmasked
    const uint32_t exponent = static_cast<uint32_t>(d >> 52) & 0x7FF;
    const bool normal = exponent != 0 && exponent != 0x7FF;
    EXPECT_EQ(accepted, normal) << "WidenNormalDouble " << d;
    EXPECT_TRUE(!accepted || (plain.exceptions == 0 && fast == plain.value)) << "WidenNormalDouble " << d;
    widened += accepted ? 1 : 0;
  };
  const auto store = [&](ExtendedBits x, uint16_t controlWord) {
    uint64_t fast = 0;
    const bool accepted = soft::StoreNormalAsDouble(x, controlWord, fast);
    const soft::DoubleOutcome plain = soft::ToDouble(x, controlWord);
    const uint32_t exponent = static_cast<uint32_t>(plain.bits >> 52) & 0x7FF;
    const bool clean = OnlyMaskedInexact(plain.exceptions, controlWord) && exponent != 0 && exponent != 0x7FF;
    // A value that rounds up to the smallest normal double from below may
    // be declined.
    const bool mustAccept = FastWord(controlWord) && Normal(x) && clean && exponent >= 2;
    EXPECT_TRUE(!accepted || (clean && fast == plain.bits)) << "StoreNormalAsDouble " << Hex(x) << " cw " << controlWord;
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
      EXPECT_TRUE(!accepted || (plain.exceptions == 0 && plain.order == fast))
          << "CompareNormalsOrZeros " << Hex(a) << " " << Hex(b);
    }
    compared += accepted ? 1 : 0;
  };

  // Hand-picked: the double's boundaries and ties, zeros of both signs.
  for (const uint64_t d : {0x0010000000000000u, 0x7FEFFFFFFFFFFFFFu, 0x000FFFFFFFFFFFFFu, 0x7FF0000000000000u,
                           0x7FF8000000000001u, 0x8000000000000000u, 0xBFF0000000000000u, 0x3FF0000000000001u}) {
    widen(d);
  }
  for (const ExtendedBits x : {E(0x43FE, 0xFFFFFFFFFFFFFBFF), E(0x43FE, 0xFFFFFFFFFFFFFC00), E(0x3C01, kJ),
                               E(0x3C00, 0xFFFFFFFFFFFFFC00), E(0x3FFF, kJ | 0x400), E(0x3FFF, kJ | 0xC00),
                               E(0x3FFF, kJ | 0x401), E(0xBFFF, ~uint64_t{0}), E(0x3FFF, 0x4000000000000000)}) {
    for (const uint16_t controlWord : {kProgramsWord, uint16_t{0x1F7F}, uint16_t{0x1312}}) store(x, controlWord);
  }
  for (const ExtendedBits a : {E(0x0000, 0), E(0x8000, 0), E(0x3FFF, kJ), E(0xBFFF, kJ), E(0x3FFF, kJ | 1),
                               E(0x4000, kJ), E(0x0000, 1), E(0x7FFF, kJ)}) {
    for (const ExtendedBits b : {E(0x0000, 0), E(0x8000, 0), E(0x3FFF, kJ), E(0xBFFF, kJ), E(0x3FFE, ~uint64_t{0})}) {
      compare(a, b);
    }
  }

  for (uint64_t i = 0; i < count && !HasFailure(); ++i) {
    const ExtendedBits a = random.Below(10) == 0 ? operands.Any() : operands.Normal();
    widen(random.Below(8) == 0 ? random.Next() : ((a.significand << 1) >> 12) | (uint64_t{random.Below(0x7FF)} << 52) |
                                                     (uint64_t{a.Negative()} << 63));
    store(a, operands.ControlWord());
    const ExtendedBits b = random.Below(8) == 0 ? operands.Any() : random.Below(2) == 0 ? operands.Near(a) : operands.Normal();
    compare(a, random.Below(20) == 0 ? a : b);
  }
  EXPECT_GT(widened, count / 2);
  EXPECT_GT(stored, count / 10);
  EXPECT_GT(compared, count / 2);
}

}  // namespace
