// Texts of any length on the run time's memory.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "memory.h"
#include "text.h"

namespace console {
namespace {

TEST(Text, AppendsAnyLength) {
  CreateMemoryFailures();
  {
    // The inner scope ends both texts before DestroyMemoryFailures runs.
    Text text;
    std::string expected;
    for (int piece = 0; piece < 100; ++piece) {
      // Neighbouring pieces differ in letter, so a lost or swapped one shows; 100 pieces of 255
      // make 25500 characters.
      std::string part(255, static_cast<char>('a' + piece % 26));
      text.Append(part.data(), part.size());
      expected += part;
    }
    EXPECT_EQ(text.View(), expected);
    Text moved = std::move(text);
    EXPECT_EQ(moved.Length(), expected.size());
    // The moved-from text must be empty, not merely valid.
    EXPECT_TRUE(text.Empty());
  }
  DestroyMemoryFailures();
}

}  // namespace
}  // namespace console
