// The software arithmetic (soft_float.h) on any processor: the rules of the
// unit, one row each (soft_float_rules.h, whose rows the differential test
// holds this machine's x87 to), the hand-over of fcos's finite operands,
// the stopping exception, and identities that hold for every operand.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "soft_cosine.h"
#include "soft_float.h"
#include "soft_float_operations.h"
#include "soft_float_rules.h"

namespace {

using console::ExtendedBits;
using console_test::soft_check::Rule;
using console_test::soft_check::X;
using console_test::soft_check::rules::kRunTime;

// What Cosine handed to CosineOfFinite last, and how often.
ExtendedBits cosineArgument;
int cosineCalls = 0;
constexpr ExtendedBits kStandInCosine = X(0x3FFE, 0xC0FFEE0000000000);

}  // namespace

namespace console::soft_float {
// Stand-in for soft_cosine.cpp: a value no path of Cosine makes itself,
// inexact for any operand but zero.
CosineResult CosineOfFinite(ExtendedBits x) {
  cosineArgument = x;
  ++cosineCalls;
  return {kStandInCosine, x.significand != 0};
}
}  // namespace console::soft_float

namespace {

namespace soft = console::soft_float;
using console_test::soft_check::Agree;
using console_test::soft_check::Describe;
using console_test::soft_check::DescribeCase;
using console_test::soft_check::RunSoftware;

TEST(SoftFloat, GivesEachRuleOfTheUnit) {
  for (const Rule& rule : console_test::soft_check::SoftFloatRules()) {
    const auto software = RunSoftware(rule.input);
    EXPECT_TRUE(Agree(rule.input, rule.expected, software))
        << rule.what << "\n  " << DescribeCase(rule.input) << "\n  expected: " << Describe(rule.expected)
        << "\n  software: " << Describe(software);
  }
}

TEST(SoftFloat, CosineHandsFiniteOperandsBelow2To63ToCosineOfFinite) {
  struct Row {
    const char* what;
    ExtendedBits operand;
    uint16_t controlWord;
    uint8_t exceptions;
    bool stops;
  };
  const Row rows[] = {
      {"1: the finite path, inexact", X(0x3FFF, 0x8000000000000000), kRunTime, console::kInexact, false},
      {"-0: exact", X(0x8000, 0), kRunTime, 0, false},
      {"just below 2^63", X(0xC03D, 0xFFFFFFFFFFFFFFFF), kRunTime, console::kInexact, false},
      {"a denormal: the denormal operand, then the cosine", X(0x0000, 1), 0x137F, console::kDenormalOperand | console::kInexact, false},
      {"a pseudo-denormal, as it is", X(0x8000, 0x8000000000000000), 0x137F, console::kDenormalOperand | console::kInexact, false},
      {"inexact unmasked: the cosine's inexact stops the unit", X(0x3FFF, 0x8000000000000000), 0x135F, console::kInexact, true},
  };
  for (const Row& row : rows) {
    cosineCalls = 0;
    const soft::CosineOutcome r = soft::Cosine(row.operand, row.controlWord);
    EXPECT_EQ(cosineCalls, 1) << row.what;
    EXPECT_EQ(cosineArgument, row.operand) << row.what;
    EXPECT_FALSE(r.outOfRange) << row.what;
    EXPECT_EQ(r.outcome.exceptions, row.exceptions) << row.what;
    EXPECT_EQ(soft::StoppingException(r.outcome.exceptions, row.controlWord) != 0, row.stops) << row.what;
    if (!row.stops) {
      EXPECT_EQ(r.outcome.value, kStandInCosine) << row.what;
    }
  }
  // Nothing else reaches it: out of range, infinities, NaNs, unsupported
  // encodings, and a denormal operand that stops the unit.
  cosineCalls = 0;
  for (const ExtendedBits x : {X(0x403E, 0x8000000000000000), X(0x7FFF, 0x8000000000000000), X(0x7FFF, 0xC000000000000001),
                               X(0x3FFF, 0x4000000000000000), X(0x0000, 1)}) {
    soft::Cosine(x, 0x137D);
  }
  EXPECT_EQ(cosineCalls, 0);
}

TEST(SoftFloat, StoppingExceptionIsTheFirstUnmaskedInTheSystemsOrder) {
  struct Row {
    uint8_t exceptions;
    uint16_t controlWord;
    uint8_t stopping;
  };
  using console::kDenormalOperand;
  using console::kInexact;
  using console::kInvalidOperation;
  using console::kOverflow;
  using console::kUnderflow;
  using console::kZeroDivide;
  const Row rows[] = {
      {kInexact, 0x137F, 0},                                       // all masked
      {kDenormalOperand | kUnderflow | kInexact, kRunTime, 0},       // the run time's word masks these
      {kOverflow | kInexact, kRunTime, kOverflow},                   // before inexact
      {kInvalidOperation | kDenormalOperand, 0x1300, kInvalidOperation},
      {kZeroDivide | kOverflow, 0x1300, kZeroDivide},
      {kOverflow | kUnderflow, 0x1300, kOverflow},
      {kUnderflow | kInexact, 0x1300, kUnderflow},                 // before inexact
      {kDenormalOperand | kInexact, 0x135D, kDenormalOperand},
      {kDenormalOperand | kUnderflow | kInexact, 0x136F, kUnderflow},  // only underflow unmasked
      {kInexact, 0x135F, kInexact},
      {kInvalidOperation, 0x137E | 0x0C00, kInvalidOperation},     // rounding bits change nothing
  };
  for (const Row& row : rows) {
    EXPECT_EQ(soft::StoppingException(row.exceptions, row.controlWord), row.stopping)
        << "exceptions " << int{row.exceptions} << " under " << std::hex << row.controlWord;
  }
}

// A small generator of operands of every kind (the same on any processor).
class Operands {
 public:
  uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  ExtendedBits Any() {
    const uint64_t r = Next();
    const uint16_t sign = (r & 1) != 0 ? 0x8000 : 0;
    uint64_t significand = Next();
    switch ((r >> 1) % 8) {
      case 0: return X(static_cast<uint16_t>(r >> 16), significand);  // any bits
      case 1: return X(sign, significand >> (r >> 8) % 64);           // zeros and denormals
      case 2: return X(static_cast<uint16_t>(sign | console::kExtendedMaxExponent), significand | 0x8000000000000000);  // infinities and NaNs
      case 3: return X(static_cast<uint16_t>(sign | (1 + (r >> 8) % 0x7FFE)), significand | 0x8000000000000000);  // any normal
      default: {
        // Normals near 1, with few significant bits sometimes (exact results).
        if ((r >> 20) % 2 == 0) significand &= ~uint64_t{0} << (r >> 24) % 64;
        return X(static_cast<uint16_t>(sign | (0x3FFF - 40 + (r >> 8) % 80)), significand | 0x8000000000000000);
      }
    }
  }
  uint16_t ControlWord() { return static_cast<uint16_t>(0x1340 | (Next() & 0x0C3F)); }

 private:
  uint64_t state_ = 0x2545F4914F6CDD1Du;
};

bool IsNaN(ExtendedBits x) { return x.BiasedExponent() == console::kExtendedMaxExponent && (x.significand << 1) != 0; }

void ExpectSameOutcome(const soft::Outcome& x, const soft::Outcome& y, const char* identity, ExtendedBits a,
                       ExtendedBits b, uint16_t controlWord) {
  // With a stop, only the flags count.
  const bool stops = soft::StoppingException(x.exceptions, controlWord) != 0;
  EXPECT_EQ(x.exceptions, y.exceptions) << identity << " a=" << console_test::soft_check::Hex(a)
                                        << " b=" << console_test::soft_check::Hex(b) << " cw=" << std::hex << controlWord;
  if (!stops) {
    EXPECT_EQ(x.value, y.value) << identity << " a=" << console_test::soft_check::Hex(a)
                                << " b=" << console_test::soft_check::Hex(b) << " cw=" << std::hex << controlWord;
  }
}

TEST(SoftFloat, IdentitiesHoldForAnyOperands) {
  Operands operands;
  for (int i = 0; i < 200000; ++i) {
    const ExtendedBits a = operands.Any(), b = operands.Any();
    const uint16_t word = operands.ControlWord();
    // Sums and products are commutative, NaN selection and signs of zero
    // included.
    ExpectSameOutcome(soft::Add(a, b, word), soft::Add(b, a, word), "a + b = b + a", a, b, word);
    ExpectSameOutcome(soft::Multiply(a, b, word), soft::Multiply(b, a, word), "a * b = b * a", a, b, word);
    // -(a * b) = (-a) * b, flags included, where no NaN comes in or out
    // (the indefinite is always negative) and the rounding is symmetric in
    // sign (to nearest, toward zero).
    const uint16_t rounding = word & 0x0C00;
    const soft::Outcome product = soft::Multiply(a, b, word);
    if (!IsNaN(a) && !IsNaN(b) && (product.exceptions & console::kInvalidOperation) == 0 &&
        (rounding == 0 || rounding == 0x0C00)) {
      const soft::Outcome negated = soft::Multiply(soft::Negate(a), b, word);
      EXPECT_EQ(product.exceptions, negated.exceptions);
      if (soft::StoppingException(product.exceptions, word) == 0) {
        EXPECT_EQ(soft::Negate(product.value), negated.value)
            << "-(a * b) = -a * b a=" << console_test::soft_check::Hex(a) << " b=" << console_test::soft_check::Hex(b);
      }
    }
    // Comparisons are antisymmetric.
    const soft::Comparison ab = soft::Compare(a, b, word, true), ba = soft::Compare(b, a, word, true);
    EXPECT_EQ(ab.exceptions, ba.exceptions);
    const soft::Order mirrored = ab.value == soft::Order::Less      ? soft::Order::Greater
                                 : ab.value == soft::Order::Greater ? soft::Order::Less
                                                                    : ab.value;
    EXPECT_EQ(ba.value, mirrored);
  }
}

TEST(SoftFloat, DoublesAndIntegersSurviveTheRoundTrip) {
  Operands operands;
  for (int i = 0; i < 200000; ++i) {
    // Any double but a signalling NaN comes back bit for bit, quietly
    // (a subnormal one raises the denormal operand on the way in only).
    uint64_t d = operands.Next();
    if (i % 4 == 0) d &= 0x800FFFFFFFFFFFFFu;  // subnormals and zeros
    if (i % 4 == 1) d |= 0x7FF8000000000000u;  // quiet NaNs and infinities' neighbours
    const soft::Outcome loaded = soft::FromDouble(d, 0x137F);
    const bool signallingNaN = (d & 0x7FF8000000000000u) == 0x7FF0000000000000u && (d & 0x000FFFFFFFFFFFFFu) != 0;
    if (signallingNaN) continue;
    const soft::DoubleOutcome stored = soft::ToDouble(loaded.value, kRunTime);
    EXPECT_EQ(stored.value, d) << std::hex << d;
    EXPECT_EQ(stored.exceptions, 0) << std::hex << d;
    // Integers are exact both ways.
    const int64_t n = static_cast<int64_t>(operands.Next() >> (operands.Next() % 64));
    const int64_t signedN = (i % 2 == 0) ? n : -n;
    const soft::IntegerOutcome back = soft::ToInt64(soft::FromInt64(signedN), kRunTime);
    EXPECT_EQ(back.value, signedN);
    EXPECT_EQ(back.exceptions, 0);
  }
}

}  // namespace
