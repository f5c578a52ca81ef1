// The memory manager of the run time, used for texts of any length.
//
// A request it cannot satisfy raises EOutOfMemory, and the release of a
// block it does not hold raises EInvalidPointer, each at the caller's
// address. Both failures are made once, at start-up, and the same one is
// raised every time. Making a failure asks for no memory (failures.h);
// throwing it takes the C++ run time's exception memory, which keeps a
// reserve for when the heap has none, so an exhausted memory is reported
// too.
#pragma once

#include <cstddef>

namespace console {

void* GetMemory(size_t size);
// Grows or shrinks a block from GetMemory, keeping its contents.
void* ResizeMemory(void* block, size_t size);
// Releases a block from GetMemory; a null block is nothing to release.
void FreeMemory(void* block);

// Start-up and shut-down of the two memory failures.
void CreateMemoryFailures();
void DestroyMemoryFailures();

}  // namespace console
