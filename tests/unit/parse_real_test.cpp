// ParseReal: number tokens as extended values, compared bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

#include "console/number_text.h"
#include "tests/unit/x87_control.h"

namespace {

using console::ParseReal;
using console_test::Bits;

constexpr long double kInfinity = std::numeric_limits<long double>::infinity();


struct AcceptedCase {
  std::string token;
  long double value;
};

TEST(ParseReal, AcceptedTokens) {
  const AcceptedCase cases[] = {
      {"1", 1.0L},
      {"-1.5", -1.5L},
      {"+5", 5.0L},
      {"1.", 1.0L},
      {".5", 0.5L},
      {"00012.50", 12.5L},
      {"1E+05", 100000.0L},
      {"2.5E3", 2500.0L},
      {"1.e5", 100000.0L},
      {"1e-2", 0.01L},  // the extended value nearest 0.01: one division by 100
      {" 7", 7.0L},
      {"-0", -0.0L},
      {".", 0.0L},
      {"-.", -0.0L},
      {"e5", 0.0L},
      {"1e4932", 1e4932L},  // beyond a double, within the extended range
      {"1e5120", kInfinity},
      {"-1e5120", -kInfinity},
      {"0e5120", 0.0L},
      {"1e-5120", 0.0L},
      {"-1e-5120", -0.0L},
      // Traps of our own.
      {".e5", 0.0L},
      {"-e5", -0.0L},
      {"+.5e1", 5.0L},
      {"   -2.5e-1", -0.25L},
      // Zero digits with an exponent just inside the limit: no arithmetic
      // can overflow on a zero.
      {"0.0e5120", 0.0L},
      {"-1e-5119", -0.0L},  // divides down to zero, then negated
      // Subnormal results: the divisions round into the subnormal range.
      {"1e-4940", 0x663278e62p-16445L},
      {"1e-4950", 0x3p-16445L},
      {"-1e-4945", -0x42f9dp-16445L},
      // 19 digits are exact; 2^64 + 1 needs 65 bits and rounds to 2^64.
      {"9223372036854775807", 9223372036854775807.0L},
      {"18446744073709551617", 0x1p64L},
      // 64 characters: leading zeros, a tiny fraction, and 64 digits whose
      // gathering rounds many times (the value of that rounding chain, not
      // the extended value nearest the decimal).
      {std::string(63, '0') + "1", 1.0L},
      {"." + std::string(62, '0') + "1", 1e-63L},
      {"1234567890123456789012345678901234567890123456789012345678901234",
       0x1.80230187937a3170p+209L},
      // Exponents of ten or more digits: held at a bound, never wrapped.
      {"1e99999999999999999999", kInfinity},
      {"-1e99999999999999999999", -kInfinity},
      {"0e99999999999999999999", 0.0L},
      {"1e-99999999999999999999", 0.0L},
      {"-1e-99999999999999999999", -0.0L},
      {"1e4294967296", kInfinity},           // 2^32: wraps to 0 in 32 bits
      {"1e18446744073709551616", kInfinity},  // 2^64: wraps to 0 in 64 bits
      {"-1e-18446744073709551617", -0.0L},
      {"1e+0000000000000000000000000000005", 100000.0L},  // leading zeros are no magnitude
      {"1.0e-2147483648", 0.0L},  // X fits 32 bits, X - F does not
  };
  for (const AcceptedCase& c : cases) {
    SCOPED_TRACE("token \"" + c.token + "\"");
    long double value = 12345.0L;
    ASSERT_TRUE(ParseReal(c.token, value));
    EXPECT_EQ(Bits(value), Bits(c.value));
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
    long double value = 0.0L;
    EXPECT_FALSE(ParseReal(token, value)) << "token \"" << token << "\"";
  }
}

// A value between the exponent limits but beyond the extended range is the
// overflow fault of the run time. With overflow masked, the fault shows as
// the overflow flag and the infinity the unit delivers in its place.
TEST(ParseReal, BeyondExtendedRangeOverflows) {
  const char* const cases[] = {"2e4932", "1e5119", "1.0e5120", "0.1e5120", "-2e4932"};
  for (const char* token : cases) {
    long double value = 0.0L;
    bool accepted = false;
    uint16_t status = 0;
    {
      console_test::ScopedControlWord masked(console_test::kAllMaskedControlWord);
      accepted = ParseReal(token, value);
      status = console_test::StatusWord();
    }
    SCOPED_TRACE(token);
    EXPECT_TRUE(accepted);
    EXPECT_NE(status & console_test::kOverflowFlag, 0);
    EXPECT_TRUE(std::isinf(value));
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
  uint16_t status = 0;
  int accepted = 0;
  {
    console_test::ScopedControlWord program_settings(console_test::kProgramControlWord);
    long double value = 0.0L;
    for (const std::string& token : tokens) accepted += ParseReal(token, value) ? 1 : 0;
    status = console_test::StatusWord();
  }
  EXPECT_EQ(accepted, static_cast<int>(std::size(tokens)));
  EXPECT_EQ(status & console_test::kFaultFlags, 0) << "x87 status word " << std::hex << status;
}

}  // namespace
