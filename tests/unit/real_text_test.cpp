// RealText: the 23-character scientific form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "extended_literals.h"
#include "number_text.h"

namespace {

using console::Extended;
using console_test::ExtendedFromHex;

std::string Spelled(const console::NumberText& text) {
  return std::string(static_cast<size_t>(text.padding), ' ') + std::string(text.Chars());
}

struct RealCase {
  Extended x;
  std::string text;
};

TEST(RealText, Cases) {
  const RealCase cases[] = {
      {1.0, " 1.00000000000000E+0000"},
      {-1.5, "-1.50000000000000E+0000"},
      {0.0, " 0.00000000000000E+0000"},
      {-0.0, "-0.00000000000000E+0000"},
      {1e300, " 1.00000000000000E+0300"},
      {1.5e-5, " 1.50000000000000E-0005"},
      {0.1, " 1.00000000000000E-0001"},
      {2.0 / 3, " 6.66666666666667E-0001"},
      {-1.0 / 6, "-1.66666666666667E-0001"},
      {12.5, " 1.25000000000000E+0001"},
      {123.456, " 1.23456000000000E+0002"},
      // Scaled to 12.3...: the lead digit is one of the 15, so the 15th
      // significant digit is the one rounded.
      {12.345679012345679, " 1.23456790123457E+0001"},
      {123456789.12345679, " 1.23456789123457E+0008"},
      {1.7976931348623157e308, " 1.79769313486232E+0308"},  // largest double
      {5e-324, " 4.94065645841247E-0324"},                  // smallest double
      {ExtendedFromHex("inf"), std::string(19, ' ') + "+Inf"},
      {ExtendedFromHex("nan"), std::string(20, ' ') + "Nan"},
      // Traps of our own.
      {-ExtendedFromHex("inf"), std::string(19, ' ') + "-Inf"},
      {-ExtendedFromHex("nan"), std::string(20, ' ') + "Nan"},
      // Rounding the 15th digit carries into a new digit and the exponent.
      {999999.9999999995, " 1.00000000000000E+0006"},
      {9.999999999999995, " 9.99999999999999E+0000"},  // 9.99999999999999467: no carry
      // Subnormal, smallest normal and largest extended values, whose
      // scaling needs all three tables and more than one round.
      {ExtendedFromHex("0x1p-16400"), " 1.28254056667789E-4937"},
      {-console_test::SmallestSubnormalExtended(), "-3.64519953188247E-4951"},
      {console_test::SmallestNormalExtended(), " 3.36210314311209E-4932"},
      {console_test::LargestExtended(), " 1.18973149535723E+4932"},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE("x = " + console_test::Described(c.x));
    const console::NumberText text = console::RealText(c.x);
    EXPECT_EQ(Spelled(text), c.text);
  }
}

}  // namespace
