#include "allocation_counter.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>

// The C library's own allocator, under the names it exports besides the
// standard ones.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);
}

namespace console::testing {
namespace {

AllocationCounts* counting = nullptr;

void CountNewBlock() {
  ++counting->blocks;
  if (++counting->live > counting->peakLive) counting->peakLive = counting->live;
}

// A preloaded run counts into the file that the environment names, mapped
// shared so that every count lands in the file at once. Nothing here may
// allocate: the allocator is what is being replaced.
__attribute__((constructor)) void CountIntoNamedFile() {
  const char* path = std::getenv(kAllocationCountsVariable);
  if (path == nullptr) return;
  int file = open(path, O_RDWR);
  if (file < 0) return;
  void* mapped = mmap(nullptr, sizeof(AllocationCounts), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
  close(file);
  if (mapped == MAP_FAILED) return;
  counting = static_cast<AllocationCounts*>(mapped);
  counting->active = 1;
}

}  // namespace

void StartCounting(AllocationCounts& counts) {
  counts = AllocationCounts{};
  counts.active = 1;
  counting = &counts;
}

void StopCounting() { counting = nullptr; }

}  // namespace console::testing

using console::testing::counting;
using console::testing::CountNewBlock;

extern "C" {

void* malloc(size_t size) noexcept {
  void* block = __libc_malloc(size);
  if (counting != nullptr && block != nullptr) CountNewBlock();
  return block;
}

void* calloc(size_t count, size_t size) noexcept {
  void* block = __libc_calloc(count, size);
  if (counting != nullptr && block != nullptr) CountNewBlock();
  return block;
}

void* realloc(void* block, size_t size) noexcept {
  void* resized = __libc_realloc(block, size);
  if (counting != nullptr) {
    if (block == nullptr) {
      if (resized != nullptr) CountNewBlock();
    } else if (size == 0) {
      ++counting->releases;  // realloc to no size releases the block
      --counting->live;
    } else if (resized != nullptr) {
      ++counting->resizes;
    }
  }
  return resized;
}

void free(void* block) noexcept {
  if (counting != nullptr && block != nullptr) {
    ++counting->releases;
    --counting->live;
  }
  __libc_free(block);
}

}  // extern "C"
