// ParseReal: number tokens as extended values, compared bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

#include "arithmetic_faults.h"
#include "extended_literals.h"
#include "number_text.h"

namespace {

using console::Extended;
using console::ParseReal;
using console_test::Described;
using console_test::ExtendedFromHex;

const Extended kInfinity = ExtendedFromHex("inf");


struct AcceptedCase {
  std::string token;
  Extended value;
};

TEST(ParseReal, AcceptedTokens) {
  const AcceptedCase cases[] = {
      {"1", 1.0},
      {"-1.5", -1.5},
      {"+5", 5.0},
      {"1.", 1.0},
      {".5", 0.5},
      {"00012.50", 12.5},
      {"1E+05", 100000.0},
      {"2.5E3", 2500.0},
      {"1.e5", 100000.0},
      {"1e-2", ExtendedFromHex("0xa3d70a3d70a3d70ap-70")},  // the extended value nearest 0.01: one division by 100
      {" 7", 7.0},
      {"-0", -0.0},
      {".", 0.0},
      {"-.", -0.0},
      {"e5", 0.0},
      {"1e4932", ExtendedFromHex("0xd72cb2a95c7ef6cdp+16320")},  // beyond a double, within the extended range
      {"1e5120", kInfinity},
      {"-1e5120", -kInfinity},
      {"0e5120", 0.0},
      {"1e-5120", 0.0},
      {"-1e-5120", -0.0},
      // Traps of our own.
      {".e5", 0.0},
      {"-e5", -0.0},
      {"+.5e1", 5.0},
      {"   -2.5e-1", -0.25},
      // Zero digits with an exponent just inside the limit: no arithmetic
      // can overflow on a zero.
      {"0.0e5120", 0.0},
      {"-1e-5119", -0.0},  // divides down to zero, then negated
      // Subnormal results: the divisions round into the subnormal range.
      {"1e-4940", ExtendedFromHex("0x663278e62p-16445")},
      {"1e-4950", ExtendedFromHex("0x3p-16445")},
      {"-1e-4945", ExtendedFromHex("-0x42f9dp-16445")},
      // 19 digits are exact; 2^64 + 1 needs 65 bits and rounds to 2^64.
      {"9223372036854775807", ExtendedFromHex("0x7fffffffffffffffp+0")},
      {"18446744073709551617", ExtendedFromHex("0x1p64")},
      // 64 characters: leading zeros, a tiny fraction, and 64 digits whose
      // gathering rounds many times (the value of that rounding chain, not
      // the extended value nearest the decimal).
      {std::string(63, '0') + "1", 1.0},
      {"." + std::string(62, '0') + "1", ExtendedFromHex("0xd29fe4b18e88640fp-273")},
      {"1234567890123456789012345678901234567890123456789012345678901234",
       ExtendedFromHex("0x1.80230187937a3170p+209")},
      // Exponents of ten or more digits: held at a bound, never wrapped.
      {"1e99999999999999999999", kInfinity},
      {"-1e99999999999999999999", -kInfinity},
      {"0e99999999999999999999", 0.0},
      {"1e-99999999999999999999", 0.0},
      {"-1e-99999999999999999999", -0.0},
      {"1e4294967296", kInfinity},           // 2^32: wraps to 0 in 32 bits
      {"1e18446744073709551616", kInfinity},  // 2^64: wraps to 0 in 64 bits
      {"-1e-18446744073709551617", -0.0},
      {"1e+0000000000000000000000000000005", 100000.0},  // leading zeros are no magnitude
      {"1.0e-2147483648", 0.0},  // X fits 32 bits, X - F does not
  };
  for (const AcceptedCase& c : cases) {
    SCOPED_TRACE("token \"" + c.token + "\"");
    Extended value = 12345.0;
    ASSERT_TRUE(ParseReal(c.token, value));
    EXPECT_EQ(Described(value), Described(c.value));
  }
}

TEST(ParseReal, RefusedTokens) {
  const std::string cases[] = {
      "", "+", "-", "7 ", "1e", "1e+", "E", "1,5", "$10", "0x10", "inf", "nan", "1.2.3", "--1",
      // Traps of our own.
      " ", "  -", "\t1", "1 e5", "1e 5", "1e5.", "1e-+5", "+-1", ".e", "1e5e5", "1.5e", "-e",
      std::string("1\0", 2),
  };
  for (const std::string& token : cases) {
    Extended value;
    EXPECT_FALSE(ParseReal(token, value)) << "token \"" << token << "\"";
  }
}

// A value between the exponent limits but beyond the extended range is the
// overflow fault.
TEST(ParseReal, BeyondExtendedRangeOverflows) {
  const char* const cases[] = {"2e4932", "1e5119", "1.0e5120", "0.1e5120", "-2e4932"};
  for (const char* token : cases) {
    SCOPED_TRACE(token);
    const auto fault = console_test::FaultOf([&] {
      Extended value;
      ParseReal(token, value);
    });
    EXPECT_EQ(fault, console::FaultKind::FloatOverflow);
  }
}

// Under the programs' control word, tokens at the edges of the range must
// not fault: no invalid operation, division by zero or overflow.
TEST(ParseReal, AwkwardTokensRaiseNoFault) {
  const std::string tokens[] = {
      "0", "-0", ".", "-.", "e5", "1e4932", "-1e4932", "1.18973149535723176e4932",
      "1e5120", "-1e5120", "0e5120", "0.0e5120", "1e-5120", "-1e-5119", "1e-4951",
      "1e-4950", "1e99999999999999999999", "-1e-99999999999999999999",
      std::string(64, '9'), "." + std::string(63, '9'), std::string(63, '9') + "e9",
  };
  for (const std::string& token : tokens) {
    SCOPED_TRACE(token);
    bool accepted = false;
    const auto fault = console_test::FaultOf([&] {
      Extended value;
      accepted = ParseReal(token, value);
    });
    EXPECT_FALSE(fault.has_value());
    EXPECT_TRUE(accepted);
  }
}

}  // namespace
