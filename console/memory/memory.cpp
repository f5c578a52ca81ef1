#include "memory.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "caller_address.h"
#include "failures.h"

namespace console {

namespace {

// Every block starts with a header that marks it as ours, so that the
// release of anything else is caught instead of corrupting the heap.
struct alignas(std::max_align_t) BlockHeader {
  uint64_t mark;
  size_t size;
};
constexpr uint64_t kLiveMark = 0x4B434F4C42564C41ull;  // a live block
constexpr uint64_t kFreeMark = 0x4B434F4C42454552ull;  // a released block

alignas(EOutOfMemory) unsigned char outOfMemoryStorage[sizeof(EOutOfMemory)];
alignas(EInvalidPointer) unsigned char invalidPointerStorage[sizeof(EInvalidPointer)];
EOutOfMemory* outOfMemory = nullptr;
EInvalidPointer* invalidPointer = nullptr;

// Outside start-up and shut-down the failures are there; should memory be
// asked for outside them, a failure made on the spot serves as well.
[[noreturn]] void RaiseOutOfMemory(uintptr_t address) {
  if (outOfMemory == nullptr) {
    EOutOfMemory failure("Out of memory");
    RaiseFailure(failure, address);
  }
  RaiseFailure(*outOfMemory, address);
}

[[noreturn]] void RaiseInvalidPointer(uintptr_t address) {
  if (invalidPointer == nullptr) {
    EInvalidPointer failure("Invalid pointer operation");
    RaiseFailure(failure, address);
  }
  RaiseFailure(*invalidPointer, address);
}

// A new block, whose failure is reported at `caller`.
void* Allocate(size_t size, uintptr_t caller) {
  if (size > SIZE_MAX / 2) RaiseOutOfMemory(caller);
  auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
  if (header == nullptr) RaiseOutOfMemory(caller);
  header->mark = kLiveMark;
  header->size = size;
  return header + 1;
}

BlockHeader* HeaderOf(void* block, uintptr_t caller) {
  auto* header = static_cast<BlockHeader*>(block) - 1;
  if (header->mark != kLiveMark) RaiseInvalidPointer(caller);
  return header;
}

}  // namespace

// Not inline, none of the three: a failure's address is the return address
// into the code that asked.
[[gnu::noinline]] void* GetMemory(size_t size) { return Allocate(size, CONSOLE_CALLER_ADDRESS()); }

// A null block is a first growth: a new block, whose failure is the
// caller's as a resize's is.
[[gnu::noinline]] void* ResizeMemory(void* block, size_t size) {
  const uintptr_t caller = CONSOLE_CALLER_ADDRESS();
  if (block == nullptr) return Allocate(size, caller);
  BlockHeader* header = HeaderOf(block, caller);
  if (size > SIZE_MAX / 2) RaiseOutOfMemory(caller);
  auto* resized = static_cast<BlockHeader*>(std::realloc(header, sizeof(BlockHeader) + size));
  if (resized == nullptr) RaiseOutOfMemory(caller);
  resized->size = size;
  return resized + 1;
}

[[gnu::noinline]] void FreeMemory(void* block) {
  if (block == nullptr) return;
  BlockHeader* header = HeaderOf(block, CONSOLE_CALLER_ADDRESS());
  header->mark = kFreeMark;
  std::free(header);
}

void CreateMemoryFailures() {
  outOfMemory = new (outOfMemoryStorage) EOutOfMemory("Out of memory");
  invalidPointer = new (invalidPointerStorage) EInvalidPointer("Invalid pointer operation");
}

void DestroyMemoryFailures() {
  if (outOfMemory) outOfMemory->~EOutOfMemory();
  if (invalidPointer) invalidPointer->~EInvalidPointer();
  outOfMemory = nullptr;
  invalidPointer = nullptr;
}

}  // namespace console
