// IntegerText: 32-bit integers in decimal.
#include <gtest/gtest.h>

#include <cstdint>

#include "number_text.h"

namespace {

struct IntegerCase {
  int32_t n;
  const char* text;
};

TEST(IntegerText, Cases) {
  // The cases reach both ends of the 32-bit range; INT32_MIN gives the longest text, ten digits
  // and a sign, 11 characters.
  const IntegerCase cases[] = {
      {0, "0"},
      {7, "7"},
      {-7, "-7"},
      {1000000, "1000000"},
      {2147483647, "2147483647"},
      {INT32_MIN, "-2147483648"},  // no positive counterpart
      {-1, "-1"},
      {10, "10"},
      {-1000000000, "-1000000000"},
  };
  for (const IntegerCase& c : cases) {
    const console::NumberText text = console::IntegerText(c.n);
    EXPECT_EQ(text.Chars(), c.text) << "n = " << c.n;
    // IntegerText takes no width, so no blanks may be counted before the digits.
    EXPECT_EQ(text.padding, 0) << "n = " << c.n;
  }
}

}  // namespace
