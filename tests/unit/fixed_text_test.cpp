// FixedText: fixed-point text of extended values, right-aligned in a field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "arithmetic_faults.h"
#include "extended_literals.h"
#include "number_text.h"

namespace {

using console::Extended;
using console::FixedText;
using console_test::ExtendedFromHex;

std::string Spelled(const console::NumberText& text) {
  return std::string(static_cast<size_t>(text.padding), ' ') + std::string(text.Chars());
}

const Extended kInfinity = ExtendedFromHex("inf");
const Extended kNan = ExtendedFromHex("nan");

// Decimal values are doubles (the double nearest the decimal), widened.
struct ProgramFieldsCase {
  Extended x;
  const char* five_two;   // FixedText(x, 5, 2), as rootcalc writes
  const char* six_three;  // FixedText(x, 6, 3), as cosseries writes
};

const ProgramFieldsCase kProgramFieldsCases[] = {
    {0.005, " 0.01", " 0.005"},  // the double lies just above 0.005
    // The double 0.01499999999999999944 is 0.015000... at 17 decimals: a tie
    // at the second decimal, which rounds up.
    {0.015, " 0.02", " 0.015"},
    {0.045, " 0.05", " 0.045"},
    {0.125, " 0.13", " 0.125"},  // exact ties round away from zero
    {-0.125, "-0.13", "-0.125"},
    {2.675, " 2.67", " 2.675"},  // 2.67499999999999982 is no tie
    {1.005, " 1.00", " 1.005"},  // 1.00499999999999989 is no tie
    {2.5, " 2.50", " 2.500"},
    {0.0, " 0.00", " 0.000"},
    {-0.0, "-0.00", "-0.000"},
    {-0.001, "-0.00", "-0.001"},  // rounds to zero and keeps its sign
    {0.0005, " 0.00", " 0.001"},
    {-0.0005, "-0.00", "-0.001"},
    {-6.123233995736766e-17, "-0.00", "-0.000"},
    {1.5e-5, " 0.00", " 0.000"},
    {1.0, " 1.00", " 1.000"},
    {-1.5, "-1.50", "-1.500"},
    {3.14159, " 3.14", " 3.142"},
    {-0.9999999999964793, "-1.00", "-1.000"},  // the carry reaches the units
    {9.999, "10.00", " 9.999"},                // the carry adds a digit
    {99.995, "100.00", "99.995"},              // wider than the field
    {300.0, "300.00", "300.000"},
    {-300.0, "-300.00", "-300.000"},
    {1234.5678, "1234.57", "1234.568"},
    {1e20, "100000000000000000000.00", "100000000000000000000.000"},
    // Scaled to 12.3...: 19 significant digits, then zeros.
    {123456789012345678901234.5, "123456789012345685800000.00",
     "123456789012345685800000.000"},
    {1e35, "99999999999999996900000000000000000.00", "99999999999999996900000000000000000.000"},
    // 37 digits before the point, the most the fixed form writes.
    {1e36, "1000000000000000042000000000000000000.00",
     "1000000000000000042000000000000000000.000"},
    {std::ldexp(1.0, 120), " 1.3E+0036", " 1.3E+0036"},  // scientific from 2^120 on
    {1.29e38, " 1.3E+0038", " 1.3E+0038"},  // scaled to 12.9, two digits rounded
    {1e300, " 1.0E+0300", " 1.0E+0300"},
    {-1e300, "-1.0E+0300", "-1.0E+0300"},
    {kInfinity, " +Inf", "  +Inf"},
    {-kInfinity, " -Inf", "  -Inf"},
    {kNan, "  Nan", "   Nan"},
    // Traps of our own.
    // 10 itself is not scaled: its lead digit comes from v × 10^17 = 10^18.
    {10.0, "10.00", "10.000"},
    {100.0, "100.00", "100.000"},
    // The double below 2^120 is the largest magnitude in the fixed form.
    {std::nextafter(std::ldexp(1.0, 120), 0.0), "1329227995784915725000000000000000000.00",
     "1329227995784915725000000000000000000.000"},
    // The extended value below 2^120, which no double can hold.
    {ExtendedFromHex("0xffffffffffffffffp+56"), "1329227995784915873000000000000000000.00",
     "1329227995784915873000000000000000000.000"},
    {-console_test::SmallestSubnormalExtended(), "-0.00", "-0.000"},
    {console_test::LargestExtended(), " 1.2E+4932", " 1.2E+4932"},
};

TEST(FixedText, ProgramFields) {
  for (const ProgramFieldsCase& c : kProgramFieldsCases) {
    SCOPED_TRACE("x = " + console_test::Described(c.x));
    EXPECT_EQ(Spelled(FixedText(c.x, 5, 2)), c.five_two);
    EXPECT_EQ(Spelled(FixedText(c.x, 6, 3)), c.six_three);
  }
}

struct FieldCase {
  Extended x;
  int32_t width;
  int32_t decimals;
  std::string text;
};

TEST(FixedText, OtherFields) {
  const double belowTen = std::nextafter(10.0, 0.0);  // 9.99999999999999822...
  const FieldCase cases[] = {
      {0.5, 5, 0, "    1"},  // no point without decimals
      {1.5, 5, 0, "    2"},
      {2.5, 5, 0, "    3"},  // away from zero, not to even
      {-2.5, 5, 0, "   -3"},
      {0.49999999999999994, 1, 0, "0"},
      {2.5, 1, 2, "2.50"},  // too narrow, nothing cut
      {1.0, 300, 2, std::string(296, ' ') + "1.00"},
      {1.0 / 3, 0, 20, "0.33333333333333331000"},  // 17 decimals carry information
      {1.0, 0, 300, "1." + std::string(216, '0')},  // at most 216 decimals
      {12.5, 10, -1, " 1.3E+0001"},                  // scientific, s = 2
      {1e40, 26, -1, " 1.00000000000000003E+0040"},  // s = 18
      {1e40, 0, -1, " 1.0E+0040"},                   // never fewer than two digits
      {-1e-40, 0, -1, "-1.0E-0040"},
      // Traps of our own.
      // Just below 10: 18 digits unrounded, then zeros.
      {belowTen, 0, 17, "9.99999999999999822"},
      {belowTen, 0, 20, "9.99999999999999822000"},
      // 10 - 2^-60 reaches 10^18 when multiplied by 10^17: the lead digit.
      {ExtendedFromHex("0x9.fffffffffffffffp+0"), 0, 20, "10.00000000000000000000"},
      {ExtendedFromHex("0x9.fffffffffffffffp+0"), 0, 16, "10.0000000000000000"},
      {15.999, 0, 2, "16.00"},
      // The scientific form for 2^120 whatever the count of decimals.
      {std::ldexp(1.0, 120), 0, 300, " 1.3E+0036"},
      // A carry into a new digit shifts the exponent.
      {9.96, 10, -1, " 1.0E+0001"},
      {99.96, 10, -1, " 1.0E+0002"},
      {9.96, 11, -1, " 9.96E+0000"},  // s = 3
      {0.0, 9, -1, " 0.0E+0000"},
      {-0.0, 9, -1, "-0.0E+0000"},
      // Special texts take the width even with a negative count of decimals,
      // and are never cut.
      {kInfinity, 6, -1, "  +Inf"},
      {-kInfinity, 2, 0, "-Inf"},
      {kNan, 0, 2, "Nan"},
      // Extreme widths: no overflow in the count of blanks.
      {1.5, INT32_MIN, 1, "1.5"},
      {1.5, INT32_MIN, -1, " 1.5E+0000"},
      {ExtendedFromHex("-0x1p-16400"), 0, -1, "-1.3E-4937"},  // subnormal extended
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "FixedText(" << console_test::Described(c.x) << ", " << c.width << ", "
                                    << c.decimals << ")");
    EXPECT_EQ(Spelled(FixedText(c.x, c.width, c.decimals)), c.text);
  }
}

TEST(FixedText, HugeWidthCountsBlanksWithoutStoringThem) {
  const console::NumberText text = FixedText(1.5, INT32_MAX, -1);
  EXPECT_EQ(text.Chars(), " 1.50000000000000000E+0000");  // s = 18
  EXPECT_EQ(text.padding, INT32_MAX - 26);
}

TEST(FixedText, LongestTextFitsItsBuffer) {
  // Sign, 37 digits, point and 216 decimals: 255 characters.
  const console::NumberText text = FixedText(-std::nextafter(std::ldexp(1.0, 120), 0.0), 0, 216);
  EXPECT_EQ(text.length, 255);
  EXPECT_EQ(text.Chars().substr(0, 39), "-1329227995784915725000000000000000000.");
  EXPECT_EQ(text.Chars().find_first_not_of('0', 39), std::string::npos);
}

// Under the programs' control word, an invalid operation, a division by zero
// or an overflow would fault. None of these inputs may cause one, whatever
// the field.
TEST(FixedText, AwkwardValuesRaiseNoFault) {
  const Extended values[] = {
      0.0,
      -0.0,
      console_test::SmallestSubnormalExtended(),
      -console_test::SmallestSubnormalExtended(),
      ExtendedFromHex("0x1p-16400"),
      console_test::SmallestNormalExtended(),
      console_test::LargestExtended(),
      -console_test::LargestExtended(),
      kInfinity,
      -kInfinity,
      kNan,
      -kNan,
      std::numeric_limits<double>::max(),
      std::numeric_limits<double>::denorm_min(),
      ExtendedFromHex("0x9.fffffffffffffffp+0"),  // the extended value below 10
      std::ldexp(1.0, 120),
  };
  const int32_t fields[][2] = {{5, 2}, {6, 3}, {0, 216}, {0, 300}, {23, -1}, {0, -1}, {40, -5}};
  for (const Extended& x : values) {
    SCOPED_TRACE(console_test::Described(x));
    const auto fault = console_test::FaultOf([&] {
      for (const auto& field : fields) FixedText(x, field[0], field[1]);
      console::RealText(x);
    });
    EXPECT_FALSE(fault.has_value());
  }
}

}  // namespace
