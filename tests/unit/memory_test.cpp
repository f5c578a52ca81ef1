// The memory manager and its two failures.
#include <gtest/gtest.h>

#include <cstdint>

#include "failures.h"
#include "memory.h"

namespace console {
namespace {

TEST(Memory, FailuresAreTheMadeOnes) {
  CreateMemoryFailures();
  EXPECT_THROW(GetMemory(SIZE_MAX), EOutOfMemory);
  alignas(16) char notABlock[64] = {};
  EXPECT_THROW(FreeMemory(notABlock + 32), EInvalidPointer);
  void* block = GetMemory(10);
  FreeMemory(block);
  DestroyMemoryFailures();
}

}  // namespace
}  // namespace console
