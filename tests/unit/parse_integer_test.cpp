// ParseInteger: decimal and hexadecimal tokens as 32-bit integers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "number_text.h"

namespace {

using console::ParseInteger;

struct AcceptedCase {
  std::string token;
  int32_t value;
};

TEST(ParseInteger, AcceptedTokens) {
  // The sign applies to a hexadecimal pattern modulo 2^32: negating 0x80000000 gives 0x80000000
  // again, so -$80000000 stays INT32_MIN.
  const AcceptedCase cases[] = {
      {"0", 0},
      {"-0", 0},
      {"+7", 7},
      {"007", 7},
      {"010", 10},  // no octal
      {" 12", 12},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"0000000000002147483647", 2147483647},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", INT32_MIN},  // hexadecimal is a bit pattern
      {"$FFFFFFFF", -1},
      {"-$FFFFFFFF", 1},  // negated modulo 2^32
      {"$0000000001", 1},
      {"$ab", 171},
      {"0x1f", 31},
      {"0X1F", 31},
      {"x1F", 31},
      {"-$10", -16},
      {"-0x10", -16},
      {"+$10", 16},
      // Traps of our own.
      {"X10", 16},
      {"-$80000000", INT32_MIN},
      {"0x0", 0},
      {"$00000000FFFFFFFF", -1},  // leading zeros never count against the limit
      {std::string(32, '0'), 0},
      {"   -2147483647", -2147483647},
      {"$aBcDeF01", static_cast<int32_t>(0xabcdef01u)},
  };
  for (const AcceptedCase& c : cases) {
    // Starts at a value no case expects, so a call that returns true without storing a result
    // fails the second check, even for tokens worth 0.
    int32_t value = 12345;
    EXPECT_TRUE(ParseInteger(c.token, value)) << "token \"" << c.token << "\"";
    EXPECT_EQ(value, c.value) << "token \"" << c.token << "\"";
  }
}

TEST(ParseInteger, RefusedTokens) {
  // 4294967296 and 18446744073709551616 are 2^32 and 2^64: a sum wrapping in 32 or 64 bits would
  // come out as 0 and look in range. The last token needs its explicit length of 2, as the string
  // would otherwise end at the NUL and be a plain 7.
  const std::string cases[] = {
      "", "+", "-", "2147483648", "-2147483649", "99999999999", "$100000000", "$", "0x", "x",
      "12a", "1.0", "1e3", "12 ", "- 12", "$-1", "0$10", "00x5", "$g",
      // Traps of our own.
      " ", "+-1", "\t5", "0xg", "-0x", "4294967296", "18446744073709551616",
      "99999999999999999999999999999999", "$" + std::string(20, 'F'), "0x+1", "1_000",
      std::string("7\0", 2),
  };
  for (const std::string& token : cases) {
    int32_t value = 0;
    // Only the refusal is checked; what value holds afterwards is left open.
    EXPECT_FALSE(ParseInteger(token, value)) << "token \"" << token << "\"";
  }
}

}  // namespace
