// The software arithmetic (soft_float.h) against this machine's x87 unit,
// operation by operation: the result's bits, the exception flags and, when
// the unit stops, the exception that stops it; and wherever a fast path
// (fast_paths.h) gives a result, that result against the unit's. x86-64
// Linux only.
//
// A grid of special operands against each other under a set of control
// words; the powers of ten of the programs' tables; operand pairs built to
// be ties at 64 and at 53 bits; then a seeded random run. Each test prints
// its first mismatches in full and fails on any.
//
// Environment: SOFT_FLOAT_SEED (default 20261217) and SOFT_FLOAT_COUNT (the
// random run's number of operations, default 8000000).
//
// Cosine's finite path is not the subject here: CosineOfFinite comes from
// unit_cosine_stand_in.cpp, which asks the unit itself, so for finite
// operands only the wrapper (denormal operand, out of range, flags, stops) is compared.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "soft_float.h"
#include "soft_float_check.h"
#include "soft_float_rules.h"
#include "x87_reference.h"

namespace {

using console_test::soft_check::Random;

using console::ExtendedBits;
using console_test::soft_check::Case;
using console_test::soft_check::Check;
using console_test::soft_check::EnvironmentNumber;
using console_test::soft_check::kOperationCount;
using console_test::soft_check::Operation;
using console_test::soft_check::X;
using console_test::soft_check::rules::kRunTime;


// Collects mismatches, prints the first ones in full.
class Mismatches {
 public:
  explicit Mismatches(const char* what) : what_(what) {}
  void Run(const Case& c) {
    ++runs_;
    std::string report = Check(c);
    if (report.empty()) return;
    if (count_ < kShown) std::printf("MISMATCH %s\n", report.c_str());
    ++count_;
    ++byOperation_[static_cast<int>(c.op)];
  }
  ~Mismatches() {
    std::printf("%s: %llu operations, %llu mismatches\n", what_, static_cast<unsigned long long>(runs_),
                static_cast<unsigned long long>(count_));
    for (int i = 0; i < kOperationCount; ++i) {
      if (byOperation_[i] != 0) {
        std::printf("  %s: %llu mismatches\n", console_test::soft_check::Name(static_cast<Operation>(i)),
                    static_cast<unsigned long long>(byOperation_[i]));
      }
    }
    EXPECT_EQ(count_, 0u) << what_ << ": the software arithmetic differs from the x87";
  }

 private:
  static constexpr uint64_t kShown = 25;
  const char* what_;
  uint64_t runs_ = 0;
  uint64_t count_ = 0;
  uint64_t byOperation_[kOperationCount] = {};
};


constexpr uint16_t kSign = 0x8000;
constexpr uint64_t kJ = 0x8000000000000000u;

// The powers of ten of console/power_of_ten.cpp as 80-bit patterns: the
// hexadecimal literals there, 0x1.ffff...p+e, give significand 1ffff... and
// exponent e.
std::vector<ExtendedBits> PowersOfTen() {
  struct Literal {
    uint64_t fraction;  // the 16 hex digits after "1."
    int32_t exponent;
  };
  static const Literal kLiterals[] = {
      {0x0000000000000000, 0},    {0x4000000000000000, 3},    {0x9000000000000000, 6},    {0xf400000000000000, 9},
      {0x3880000000000000, 13},   {0x86a0000000000000, 16},   {0xe848000000000000, 19},   {0x312d000000000000, 23},
      {0x7d78400000000000, 26},   {0xdcd6500000000000, 29},   {0x2a05f20000000000, 33},   {0x74876e8000000000, 36},
      {0xd1a94a2000000000, 39},   {0x2309ce5400000000, 43},   {0x6bcc41e900000000, 46},   {0xc6bf526340000000, 49},
      {0x1c37937e08000000, 53},   {0x6345785d8a000000, 56},   {0xbc16d674ec800000, 59},   {0x158e460913d00000, 63},
      {0x5af1d78b58c40000, 66},   {0xb1ae4d6e2ef50000, 69},   {0x0f0cf064dd592000, 73},   {0x52d02c7e14af6800, 76},
      {0xa784379d99db4200, 79},   {0x08b2a2c280290940, 83},   {0x4adf4b7320334b90, 86},   {0x9d971e4fe8401e74, 89},
      {0x027e72f1f1281308, 93},   {0x431e0fae6d7217ca, 96},   {0x93e5939a08ce9dbe, 99},   {0xf8def8808b02452c, 102},
      {0x3b8b5b5056e16b3c, 106},  {0x84f03e93ff9f4daa, 212},  {0xdf67562d8b362946, 318},  {0x27748f9301d319c0, 425},
      {0x6c2d4256ffcc2f54, 531},  {0xc0e1ef1a724eaad6, 637},  {0x14a52dffc6799260, 744},  {0x54fdd7f73bf3bd1c, 850},
      {0xa44df832b8d45f18, 956},  {0x03085e53e599c6ec, 1063}, {0x3f484e01b72015a4, 1169}, {0x898bc6215df1542e, 1275},
      {0xe515380fd36138b2, 1381}, {0x2af495c3d7efe7a8, 1488}, {0x707db1b80f2b44c4, 1594}, {0xc633415d4c1d238e, 1700},
      {0x92eceb0d02ea182e, 3401}, {0x65706a7673274fc8, 5102}, {0x3d1676bb8a7abbca, 6803}, {0x194aa9804143e14c, 8504},
      {0xf312ba4bb116b516, 10204}, {0xbabb91457e4fe7f0, 11905}, {0x88c0a40514412f36, 13606}, {0x5c6a22c4ddaab3e0, 15307},
  };
  std::vector<ExtendedBits> powers;
  for (const Literal& l : kLiterals) {
    // 1.f x 2^e: the 64-bit significand is 1 followed by the top 63 bits of
    // f; the literals end in an even hex digit, so nothing is lost.
    powers.push_back(X(static_cast<uint16_t>(0x3FFF + l.exponent), kJ | (l.fraction >> 1)));
  }
  return powers;
}

// Operands of every kind, chosen at random.
class Operands {
 public:
  explicit Operands(Random& random) : random_(random), powers_(PowersOfTen()) {}

  uint16_t Sign() { return random_.OneIn(2) ? kSign : 0; }

  // A payload for a NaN: often a few bits only, so that two NaNs tie.
  uint64_t Payload() {
    switch (random_.Below(4)) {
      case 0: return random_.Below(4);
      case 1: return uint64_t{1} << random_.Below(62);
      default: return random_.Next() & 0x3FFFFFFFFFFFFFFFu;
    }
  }

  // A significand with few significant bits (exact results) or all bits.
  uint64_t Significand() {
    switch (random_.Below(6)) {
      case 0: return kJ;
      case 1: return kJ | ((random_.Next() >> random_.Between(40, 63)) << random_.Between(0, 40));
      case 2: return ~uint64_t{0} << random_.Below(64);
      case 3: return kJ | (random_.Next() & ~(~uint64_t{0} << random_.Between(0, 63)));  // low bits
      default: return kJ | random_.Next();
    }
  }

  int32_t Exponent() {
    switch (random_.Below(10)) {
      case 0: return random_.Between(1, 0x7FFE);
      case 1: return random_.Between(1, 80);                    // smallest normals
      case 2: return random_.Between(0x7FFE - 80, 0x7FFE);      // largest normals
      case 3: return 0x3FFF + random_.Between(1020, 1026);      // the double's overflow
      case 4: return 0x3FFF - random_.Between(1019, 1078);      // the double's underflow
      case 5: return 0x3FFF + random_.Between(60, 66);          // the int64's range
      default: return 0x3FFF + random_.Between(-70, 70);
    }
  }

  ExtendedBits Any() {
    switch (random_.Below(24)) {
      case 0: return X(static_cast<uint16_t>(random_.Next()), random_.Next());  // any bits
      case 1: return X(static_cast<uint16_t>(random_.Next()), random_.Next());
      case 2: return X(Sign(), 0);                                               // zeros
      case 3: return X(Sign(), random_.Next() >> random_.Between(1, 63));        // denormals
      case 4: return X(Sign(), kJ | (random_.Next() >> random_.Between(1, 63)));  // pseudo-denormals
      case 5: return X(Sign(), random_.OneIn(2) ? 1 : ~kJ);                      // extreme denormals
      case 6: {  // smallest and largest normals, near them
        const bool small = random_.OneIn(2);
        uint64_t s = small ? kJ : ~uint64_t{0};
        if (random_.OneIn(2)) s ^= random_.Below(4);
        return X(static_cast<uint16_t>(Sign() | (small ? 1 : 0x7FFE)), s | kJ);
      }
      case 7: return X(static_cast<uint16_t>(Sign() | console::kExtendedMaxExponent), kJ);                              // infinities
      case 8: return X(static_cast<uint16_t>(Sign() | console::kExtendedMaxExponent), kJ | 0x4000000000000000u | Payload());  // quiet NaNs
      case 9: {  // signalling NaNs
        uint64_t p = Payload() & 0x3FFFFFFFFFFFFFFFu;
        if (p == 0) p = 1;
        return X(static_cast<uint16_t>(Sign() | console::kExtendedMaxExponent), kJ | p);
      }
      case 10: return X(static_cast<uint16_t>(Sign() | random_.Between(1, 0x7FFE)), random_.Next() >> 1);  // unnormals
      case 11: return X(static_cast<uint16_t>(Sign() | console::kExtendedMaxExponent), random_.Next() >> 1);  // pseudo-NaNs and -infinities
      case 12: return powers_[random_.Below(powers_.size())];
      case 13: {  // small integers
        const int64_t n = static_cast<int64_t>(random_.Below(2001)) - 1000;
        return console::soft_float::FromInt64(n);
      }
      case 14: {  // the double's boundaries
        static const ExtendedBits kEdges[] = {
            X(0x43FE, 0xFFFFFFFFFFFFF800), X(0x43FE, 0xFFFFFFFFFFFFFC00), X(0x43FE, 0xFFFFFFFFFFFFFBFF),
            X(0x43FE, 0xFFFFFFFFFFFFFC01), X(0x43FF, 0x8000000000000000), X(0x3C01, 0x8000000000000000),
            X(0x3C00, 0xFFFFFFFFFFFFF800), X(0x3C00, 0xFFFFFFFFFFFFFC00), X(0x3C00, 0xFFFFFFFFFFFFFBFF),
            X(0x3BCD, 0x8000000000000000), X(0x3BCC, 0x8000000000000000), X(0x3BCC, 0x8000000000000001),
            X(0x3BCB, 0xFFFFFFFFFFFFFFFF), X(0x3BCD, 0xC000000000000000), X(0x3BCE, 0xA000000000000000),
            X(0x403E, 0x8000000000000000), X(0x403D, 0xFFFFFFFFFFFFFFFF), X(0x403E, 0x8000000000000001),
            X(0x403D, 0xFFFFFFFFFFFFFFFE), X(0x3FFE, 0x8000000000000000), X(0x3FFE, 0x8000000000000001),
        };
        ExtendedBits x = kEdges[random_.Below(sizeof kEdges / sizeof kEdges[0])];
        x.signAndExponent |= Sign();
        return x;
      }
      case 15: {  // a 53-bit tie: bit 10 set, bits 9..0 clear
        uint64_t s = kJ | (random_.Next() & ~uint64_t{0x7FF}) | 0x400;
        return X(static_cast<uint16_t>(Sign() | Exponent()), s);
      }
      case 16: {  // an integer, or halfway between two
        const int32_t e = random_.Between(-1, 62);
        const int32_t cut = 63 - e;  // the fraction bits: 1..64
        uint64_t s = cut == 64 ? 0 : (random_.Next() & (~uint64_t{0} << cut));
        s |= kJ;
        if (random_.OneIn(2)) s |= uint64_t{1} << (cut - 1);
        return X(static_cast<uint16_t>(Sign() | (0x3FFF + e)), s);
      }
      default: return X(static_cast<uint16_t>(Sign() | Exponent()), Significand() | kJ);
    }
  }

  // A second operand related to the first: its negative, itself, a NaN of
  // the same payload, or a tie partner for the operation.
  ExtendedBits Partner(Operation op, ExtendedBits a) {
    switch (random_.Below(10)) {
      case 0: return console::soft_float::Negate(a);
      case 1: return a;
      case 2: {  // the same significand, the other kind of NaN or sign
        ExtendedBits b = a;
        b.signAndExponent = static_cast<uint16_t>(console::kExtendedMaxExponent | Sign());
        b.significand ^= random_.OneIn(2) ? 0x4000000000000000u : 0;
        if ((b.significand & 0x3FFFFFFFFFFFFFFFu) == 0 && (b.significand & 0x4000000000000000u) == 0) b.significand |= 1;
        b.significand |= kJ;
        return b;
      }
      case 3: {  // close to a: cancellation
        ExtendedBits b = a;
        b.significand ^= random_.Next() >> random_.Between(40, 63);
        b.signAndExponent ^= kSign;
        return b;
      }
      default: return Tie(op, a);
    }
  }

  // A b that makes a + b or a - b an exact tie at 64 bits (or on the
  // denormal grid) as often as can be, or lies just beside one. (Products
  // that tie are built whole in ConstructedTies.)
  ExtendedBits Tie(Operation op, ExtendedBits a) {
    const int32_t ea = a.BiasedExponent();
    switch (op) {
      case Operation::Add:
      case Operation::Subtract: {
        if (random_.OneIn(3)) {
          // Just beside a tie: b is 2^(ea - d) (1 + 2^(j - 63)), its last
          // bit beyond a's significand and the word of the sum.
          const int32_t d = random_.Between(60, 72);
          if (ea - d < 1) return Any();
          return X(static_cast<uint16_t>(Sign() | (ea - d)), kJ | (uint64_t{1} << random_.Below(4)));
        }
        // b below a by d binades, with its bits under a's last bit exactly
        // one half of a's unit.
        const int32_t d = random_.Between(1, 66);
        const int32_t eb = ea - d;
        if (eb < 1) return Any();
        uint64_t s = kJ | random_.Next();
        if (d <= 64) {
          const uint64_t low = d == 64 ? ~uint64_t{0} : (uint64_t{1} << d) - 1;  // the bits under a's last bit
          s = (s & ~low) | (uint64_t{1} << (d - 1));
          s |= kJ;
        }
        return X(static_cast<uint16_t>(Sign() | eb), s);
      }
      default: return Any();
    }
  }

  // An operand for a multiplication tie: the significand of `a` changed to
  // have `zeros` trailing zeros.
  static ExtendedBits WithTrailingZeros(ExtendedBits a, int zeros) {
    if (zeros >= 63) {
      a.significand = kJ;
    } else {
      a.significand = (((a.significand >> zeros) | 1) << zeros) | kJ;
    }
    return a;
  }

  uint16_t ControlWord() {
    // Precision 64 bits, reserved bit 6 as the unit reads it back; each
    // exception masked three times in four; rounding to nearest mostly.
    uint16_t masks = 0;
    for (int i = 0; i < 6; ++i) {
      if (!random_.OneIn(4)) masks |= static_cast<uint16_t>(1 << i);
    }
    if (random_.OneIn(4)) masks = console::kAllExceptions;
    const uint16_t rounding = random_.OneIn(4) ? static_cast<uint16_t>(random_.Below(4) << 10) : 0;
    const uint16_t infinity = random_.OneIn(2) ? 0x1000 : 0;
    return static_cast<uint16_t>(infinity | rounding | 0x0340 | masks);
  }

  Random& random_;
  std::vector<ExtendedBits> powers_;
};

// The control words of the grids: the run time's, all masked, each
// exception alone unmasked, all unmasked, and the other roundings.
std::vector<uint16_t> GridControlWords() {
  std::vector<uint16_t> words = {kRunTime, 0x137F, 0x1340, 0x177F, 0x1B7F, 0x1F7F, 0x1F40};
  for (int i = 0; i < 6; ++i) words.push_back(static_cast<uint16_t>(0x137F & ~(1 << i)));
  return words;
}

std::vector<ExtendedBits> SpecialOperands() {
  std::vector<ExtendedBits> special = {
      X(0, 0),                      // +0
      X(0, 1),                      // smallest denormal
      X(0, 0x7FFFFFFFFFFFFFFF),     // largest denormal
      X(0, 0x4000000000000000),     // a denormal
      X(0, 0x8000000000000000),     // pseudo-denormal 2^-16382
      X(0, 0xFFFFFFFFFFFFFFFF),     // largest pseudo-denormal
      X(1, 0x8000000000000000),     // smallest normal
      X(1, 0x8000000000000001),
      X(1, 0xFFFFFFFFFFFFFFFF),
      X(0x3FFF, 0x8000000000000000),  // 1
      X(0x3FFF, 0xC000000000000000),  // 1.5
      X(0x3FFE, 0xFFFFFFFFFFFFFFFF),  // 1 - 2^-64
      X(0x3FFF, 0x8000000000000001),  // 1 + 2^-63
      X(0x4000, 0xA000000000000000),  // 2.5
      X(0x3FC0, 0x8000000000000000),  // 2^-63
      X(0x3FBF, 0x8000000000000000),  // 2^-64
      X(0x3FBF, 0xC000000000000000),  // 1.5 x 2^-64
      X(0x7FFE, 0xFFFFFFFFFFFFFFFF),  // largest
      X(0x7FFE, 0x8000000000000000),
      X(0x403E, 0x8000000000000000),  // 2^63
      X(0x403D, 0xFFFFFFFFFFFFFFFF),  // 2^63 - 0.5
      X(0x43FE, 0xFFFFFFFFFFFFFC00),  // 2^1024 - 2^970
      X(0x3C00, 0xFFFFFFFFFFFFFC00),  // 2^-1022 (1 - 2^-54)
      X(0x3BCC, 0x8000000000000000),  // 2^-1075
      X(0x7FFF, 0x8000000000000000),  // infinity
      X(0x7FFF, 0xC000000000000000),  // quiet NaN (the indefinite's payload)
      X(0x7FFF, 0xC000000000000001),
      X(0x7FFF, 0xFFFFFFFFFFFFFFFF),
      X(0x7FFF, 0x8000000000000001),  // signalling NaNs
      X(0x7FFF, 0x8000000000000002),
      X(0x7FFF, 0xBFFFFFFFFFFFFFFF),
      X(0x7FFF, 0x0000000000000000),  // pseudo-infinity
      X(0x7FFF, 0x4000000000000000),  // pseudo-NaNs
      X(0x7FFF, 0x0000000000000001),
      X(0x3FFF, 0x4000000000000000),  // unnormals
      X(0x0001, 0x0000000000000001),
      X(0x3FFF, 0x0000000000000000),  // pseudo-zero
      X(0x7FFE, 0x7FFFFFFFFFFFFFFF),
  };
  const size_t n = special.size();
  for (size_t i = 0; i < n; ++i) special.push_back(X(static_cast<uint16_t>(special[i].signAndExponent | kSign), special[i].significand));
  return special;
}

const Operation kBinary[] = {Operation::Add, Operation::Subtract, Operation::Multiply, Operation::Divide,
                             Operation::CompareSignalling, Operation::CompareQuiet};
const Operation kUnary[] = {Operation::SquareRoot, Operation::Cosine, Operation::Negate, Operation::Abs,
                            Operation::ToDouble, Operation::ToInt64};

// The rows of soft_float_rules.h, which the unit test holds the software to,
// are the unit's own answers.
TEST(SoftFloatDifferential, TheUnitGivesTheRulesRows) {
  int wrong = 0;
  for (const console_test::soft_check::Rule& rule : console_test::soft_check::SoftFloatRules()) {
    const console_test::soft_check::Observed unit = console_test::soft_check::RunUnit(rule.input);
    if (!console_test::soft_check::Agree(rule.input, rule.expected, unit)) {
      ++wrong;
      ADD_FAILURE() << rule.what << "\n  " << console_test::soft_check::DescribeCase(rule.input)
                    << "\n  row: " << console_test::soft_check::Describe(rule.expected)
                    << "\n  x87: " << console_test::soft_check::Describe(unit);
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(SoftFloatDifferential, SpecialOperandsAgainstEachOther) {
  Mismatches mismatches("special operands");
  const std::vector<ExtendedBits> special = SpecialOperands();
  for (const uint16_t word : GridControlWords()) {
    for (const ExtendedBits& a : special) {
      for (const Operation op : kUnary) mismatches.Run({op, a, {}, 0, word});
      for (const ExtendedBits& b : special) {
        for (const Operation op : kBinary) mismatches.Run({op, a, b, 0, word});
      }
    }
  }
}

TEST(SoftFloatDifferential, DoublesLoadedAndIntegers) {
  Mismatches mismatches("doubles and integers");
  const uint64_t doubles[] = {0,
                              0x8000000000000000u,
                              1,
                              0x000FFFFFFFFFFFFFu,
                              0x8000000000000001u,
                              0x0010000000000000u,
                              0x3FF0000000000000u,
                              0x7FEFFFFFFFFFFFFFu,
                              0x7FF0000000000000u,
                              0xFFF0000000000000u,
                              0x7FF8000000000000u,
                              0xFFF8000000000001u,
                              0x7FF0000000000001u,
                              0x7FF7FFFFFFFFFFFFu,
                              0xFFF4000000000000u};
  for (const uint16_t word : GridControlWords()) {
    for (const uint64_t d : doubles) mismatches.Run({Operation::FromDouble, {}, {}, d, word});
  }
  const int64_t integers[] = {0, 1, -1, INT32_MAX, INT32_MIN, INT64_MAX, INT64_MIN, 1000000007, -(int64_t{1} << 53) - 1};
  for (const int64_t n : integers) {
    mismatches.Run({Operation::FromInt64, {}, {}, static_cast<uint64_t>(n), kRunTime});
    mismatches.Run({Operation::FromInt32, {}, {}, static_cast<uint64_t>(n), kRunTime});
  }
}

TEST(SoftFloatDifferential, PowersOfTen) {
  Mismatches mismatches("powers of ten");
  const std::vector<ExtendedBits> powers = PowersOfTen();
  std::vector<ExtendedBits> values = powers;
  // Values the programs scale: a few plain numbers and extremes.
  for (const int64_t n : {int64_t{1}, int64_t{3}, int64_t{7}, int64_t{123456789}, int64_t{999999999999999999}}) values.push_back(console::soft_float::FromInt64(n));
  values.push_back(X(0x7FFE, 0xFFFFFFFFFFFFFFFF));
  values.push_back(X(1, 0x8000000000000000));
  values.push_back(X(0, 0x0000000000000123));
  for (const uint16_t word : {kRunTime, uint16_t{0x137F}, uint16_t{0x1340}}) {
    for (const ExtendedBits& p : powers) {
      for (const ExtendedBits& v : values) {
        for (const Operation op : {Operation::Multiply, Operation::Divide}) {
          mismatches.Run({op, v, p, 0, word});
          mismatches.Run({op, console::soft_float::Negate(v), p, 0, word});
        }
        mismatches.Run({Operation::Divide, p, v, 0, word});
      }
      for (const Operation op : kUnary) mismatches.Run({op, p, {}, 0, word});
    }
  }
}

TEST(SoftFloatDifferential, ConstructedTies) {
  Mismatches mismatches("constructed ties");
  Random random(EnvironmentNumber("SOFT_FLOAT_SEED", 20261217) ^ 0x7469657321u);
  Operands operands(random);
  for (int i = 0; i < 200000; ++i) {
    const uint16_t word = operands.ControlWord();
    // Sums and products that tie at 64 bits (or on the denormal grid).
    ExtendedBits a = X(static_cast<uint16_t>(operands.Sign() | operands.Exponent()), operands.Significand() | kJ);
    const Operation op = random.OneIn(2) ? (random.OneIn(2) ? Operation::Add : Operation::Subtract) : Operation::Multiply;
    if (op == Operation::Multiply) {
      const int total = random.OneIn(2) ? 62 : 63;
      const int ta = random.Between(0, total);
      a = Operands::WithTrailingZeros(a, ta);
      ExtendedBits b = Operands::WithTrailingZeros(X(0, random.Next() | kJ), total - ta);
      // b's exponent: near 1/a for plain results, near the bottom for denormal ones.
      const int32_t ea = a.BiasedExponent();
      int32_t eb;
      switch (random.Below(3)) {
        case 0: eb = 0x3FFF + random.Between(-40, 40); break;
        case 1: eb = 0x3FFF - ea + random.Between(-70, 2); break;   // the product near 2^-16382 and below
        default: eb = 0x3FFF + (0x7FFE - ea) + random.Between(-2, 2); break;  // near the top
      }
      if (eb < 1) eb = 1;
      if (eb > 0x7FFE) eb = 0x7FFE;
      b.signAndExponent = static_cast<uint16_t>(operands.Sign() | eb);
      mismatches.Run({op, a, b, 0, word});
      // The quotient of the product by one factor back: exact, or a tie on the denormal grid.
      mismatches.Run({Operation::Divide, a, b, 0, word});
    } else {
      mismatches.Run({op, a, operands.Tie(op, a), 0, word});
    }
    // Products just below a power of two, (2^63 + x)(2^64 - 2x) = 2^127 - 2x^2,
    // at the bottom of the normal range (rounding up to 2^-16382 or not:
    // tininess) and at the top (rounding up to overflow or not).
    {
      const uint64_t x = 1 + (random.Next() >> random.Between(30, 63));
      const bool bottom = random.OneIn(2);
      const int32_t e1 = bottom ? random.Between(1, 0x3FFE) : random.Between(0x3FFF, 0x7FFE);
      int32_t e2 = (bottom ? 0x3FFF : 0xBFFD) - e1 + random.Between(-1, 1);
      if (e2 < 1) e2 = 1;
      if (e2 > 0x7FFE) e2 = 0x7FFE;
      const ExtendedBits p = X(static_cast<uint16_t>(operands.Sign() | e1), kJ + x);
      const ExtendedBits q = X(static_cast<uint16_t>(operands.Sign() | e2), 0 - 2 * x);
      mismatches.Run({Operation::Multiply, p, q, 0, word});
    }
    // Stores that tie at 53 bits, in and below the double's range, and fistp ties.
    uint64_t s = kJ | (random.Next() & ~uint64_t{0x7FF}) | 0x400;
    int32_t e = random.OneIn(2) ? 0x3FFF + random.Between(-60, 60) : 0x3FFF - random.Between(1018, 1080);
    mismatches.Run({Operation::ToDouble, X(static_cast<uint16_t>(operands.Sign() | e), s), {}, 0, word});
    mismatches.Run({Operation::ToDouble, X(static_cast<uint16_t>(operands.Sign() | e), random.OneIn(2) ? s + 1 : s - 1), {}, 0, word});
    // On the subnormal grid the tie moves up: bit (10 + k) for 2^-1022-k.
    const int32_t k = random.Between(1, 53);
    const int32_t position = 10 + k;
    s = position >= 63 ? kJ : kJ | (random.Next() & (~uint64_t{0} << (position + 1))) | (uint64_t{1} << position);
    mismatches.Run({Operation::ToDouble, X(static_cast<uint16_t>(operands.Sign() | (0x3FFF - 1022 - k)), s), {}, 0, word});
    const int32_t ie = random.Between(-1, 62);
    const int32_t cut = 63 - ie;  // the fraction bits: 1..64
    s = cut == 64 ? 0 : random.Next() & (~uint64_t{0} << cut);
    s |= kJ | (uint64_t{1} << (cut - 1));
    mismatches.Run({Operation::ToInt64, X(static_cast<uint16_t>(operands.Sign() | (0x3FFF + ie)), s), {}, 0, word});
  }
}

// Square roots whose exact value is a whole 64-bit root or lies beside
// one: the squares of 32-bit roots (odd exponents) and twice the squares of
// 31-bit ones (even exponents), a unit or two off them, and the largest
// significands, whose roots come nearest to 2^64. A root started from an
// approximation lands on either side of such a value, and only its
// remainder settles it.
TEST(SoftFloatDifferential, SquareRootsOfSquaresAndBesideThem) {
  Mismatches mismatches("square roots of squares");
  Random random(EnvironmentNumber("SOFT_FLOAT_SEED", 20261217) ^ 0x726F6F7473u);
  Operands operands(random);
  for (int i = 0; i < 200000; ++i) {
    const bool odd = random.OneIn(2);
    // An exponent of the right parity: the significand's square root is then
    // root x 2^32 for s = root^2, and w x 2^32 for s = 2 w^2.
    int32_t exponent = random.Between(1, 0x7FFE);
    if (((exponent - 0x3FFF) & 1) != (odd ? 1 : 0)) exponent += exponent < 0x7FFE ? 1 : -1;
    uint64_t significand;
    if (random.OneIn(8)) {
      significand = ~uint64_t{0} - random.Below(4);  // roots beside 2^64
    } else if (odd) {
      const uint64_t root = 0xB504F334u + random.Below(0xFFFFFFFFu - 0xB504F334u);  // root^2 >= 2^63
      significand = root * root;
    } else {
      const uint64_t w = 0x80000000u + random.Below(0xB504F333u - 0x80000000u);  // 2 w^2 < 2^64
      significand = 2 * w * w;
    }
    significand += static_cast<uint64_t>(random.Between(-2, 2));
    if ((significand >> 63) == 0) continue;
    mismatches.Run({Operation::SquareRoot, X(static_cast<uint16_t>(exponent), significand), {}, 0, operands.ControlWord()});
  }
}

TEST(SoftFloatDifferential, SeededRandomRun) {
  const uint64_t seed = EnvironmentNumber("SOFT_FLOAT_SEED", 20261217);
  const uint64_t count = EnvironmentNumber("SOFT_FLOAT_COUNT", 8000000);
  std::printf("seed %llu, %llu operations (SOFT_FLOAT_SEED, SOFT_FLOAT_COUNT)\n", static_cast<unsigned long long>(seed),
              static_cast<unsigned long long>(count));
  Mismatches mismatches("seeded random run");
  Random random(seed);
  Operands operands(random);
  for (uint64_t i = 0; i < count; ++i) {
    Case c;
    c.op = static_cast<Operation>(random.Below(kOperationCount));
    c.controlWord = operands.ControlWord();
    c.a = operands.Any();
    c.b = random.OneIn(4) ? operands.Partner(c.op, c.a) : operands.Any();
    switch (c.op) {
      case Operation::FromInt32:
      case Operation::FromInt64:
        c.raw = random.OneIn(2) ? random.Next() : random.Next() >> random.Below(64);
        if (random.OneIn(2)) c.raw = 0 - c.raw;
        break;
      case Operation::FromDouble: {
        const uint64_t exponents[] = {0, 0x7FF, 1, 0x7FE, 0x3FF, random.Below(0x800)};
        c.raw = (random.Next() & 0x800FFFFFFFFFFFFFu) | (exponents[random.Below(6)] << 52);
        if (random.OneIn(8)) c.raw &= 0xFFF0000000000000u | random.Below(4);
        break;
      }
      default: break;
    }
    mismatches.Run(c);
  }
}

}  // namespace
