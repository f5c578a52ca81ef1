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

// Outside start-up and shut-down, when the two failures are not made, a
// failure made on the spot is raised in their place, with their message.
TEST(Memory, FailuresOutsideStartUpAreMadeOnTheSpot) {
  try {
    GetMemory(SIZE_MAX);
    ADD_FAILURE() << "no failure";
  } catch (const EOutOfMemory& failure) {
    EXPECT_EQ(failure.Message(), "Out of memory");
  }
  alignas(16) char notABlock[64] = {};
  try {
    FreeMemory(notABlock + 32);
    ADD_FAILURE() << "no failure";
  } catch (const EInvalidPointer& failure) {
    EXPECT_EQ(failure.Message(), "Invalid pointer operation");
  }
}

// The return address of its call: a code address in the caller, right
// before what the caller does next.
[[gnu::noinline]] uintptr_t Here() { return reinterpret_cast<uintptr_t>(__builtin_return_address(0)); }

void* volatile granted = nullptr;

// Where an out-of-memory is reported, and a code address in the function
// that asked, taken right before it asked.
struct Asked {
  uintptr_t before = 0;
  uintptr_t reported = 0;
};

// Each asks for more memory than there is, in its own frame.
[[gnu::noinline]] Asked AskToGet() {
  Asked asked;
  asked.before = Here();
  try {
    granted = GetMemory(SIZE_MAX);
  } catch (const EOutOfMemory& failure) {
    asked.reported = failure.Address();
  }
  return asked;
}

[[gnu::noinline]] Asked AskToGrowFirst() {
  Asked asked;
  asked.before = Here();
  try {
    granted = ResizeMemory(nullptr, SIZE_MAX);
  } catch (const EOutOfMemory& failure) {
    asked.reported = failure.Address();
  }
  return asked;
}

void* block = nullptr;

[[gnu::noinline]] Asked AskToGrow() {
  Asked asked;
  asked.before = Here();
  try {
    granted = ResizeMemory(block, SIZE_MAX);
  } catch (const EOutOfMemory& failure) {
    asked.reported = failure.Address();
  }
  return asked;
}

// An out-of-memory is reported at the return address into the code that
// asked, a few instructions past the address taken before it asked; a
// report from inside the memory manager lies elsewhere.
TEST(Memory, OutOfMemoryIsReportedInTheCodeThatAsked) {
  CreateMemoryFailures();
  block = GetMemory(10);
  const struct {
    const char* what;
    Asked (*ask)();
  } kAskers[] = {
      {"GetMemory", AskToGet},
      {"ResizeMemory of no block: the first growth", AskToGrowFirst},
      {"ResizeMemory of a block", AskToGrow},
  };
  for (const auto& asker : kAskers) {
    const Asked asked = asker.ask();
    EXPECT_GT(asked.reported, asked.before) << asker.what;
    EXPECT_LT(asked.reported - asked.before, 128u) << asker.what;
  }
  FreeMemory(block);
  DestroyMemoryFailures();
}

}  // namespace
}  // namespace console
