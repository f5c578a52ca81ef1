// Counts the heap blocks that a process takes: every malloc, calloc and
// realloc, and so every operator new and every block of the run time's
// memory manager, passes through the counting versions in
// allocation_counter.cpp before it reaches the C library's allocator.
//
// Linked into a test, the counter counts between StartCounting and
// StopCounting. Built as a library to preload into a program, it counts the
// whole run into a file named by NUMCONSOLE_ALLOCATION_COUNTS, which the
// test reads after the program has ended (the counts are written into the
// mapped file as they change, so even a program that leaves through _exit
// leaves them behind).
#pragma once

#include <cstdint>

namespace console::testing {

struct AllocationCounts {
  uint64_t active = 0;    // 1 once counting has begun
  uint64_t blocks = 0;    // new blocks: malloc, calloc, realloc of no block
  uint64_t resizes = 0;   // realloc of a block
  uint64_t releases = 0;  // free of a block
  int64_t live = 0;       // blocks held now
  int64_t peakLive = 0;   // the most blocks held at once
};

// The environment variable that names the file of counts of a preloaded run.
inline constexpr const char* kAllocationCountsVariable = "NUMCONSOLE_ALLOCATION_COUNTS";

// Counts into `counts` (which StartCounting clears) until StopCounting.
void StartCounting(AllocationCounts& counts);
void StopCounting();

}  // namespace console::testing
