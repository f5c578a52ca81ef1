// Read, Write and IsBrokenPipe over the table's single calls, for the
// systems whose calls answer as POSIX's do (platform_posix.cpp, and
// platform_javascript.cpp, whose node passes Linux's answers on): each
// platform file gives its numbers for the answers, and the build links this
// file beside it.
//
// A call that a signal interrupts (EINTR) is made again. A parent may hand
// its descriptors on with O_NONBLOCK set (it is a flag of the open pipe or
// file, which the two processes share), so that a read with nothing to read
// yet, or a write to a full pipe, says "try again" instead of waiting. The
// program then waits, as it would on a blocking descriptor, and goes on.
// Only after that answer: an ordinary read or write costs no call more.
#include "platform.h"
#include "platform_file.h"
#include "whole_write.h"

namespace console::platform {

namespace {

const PosixErrorNumbers& errors = kPosixErrorNumbers;

bool MustWait(int error) { return error == errors.tryAgain || error == errors.wouldBlock; }

int WaitUntilReady(Handle handle, Readiness readiness) {
  for (;;) {
    const int error = Calls().waitUntilReady(handle, readiness);
    if (error != errors.interrupted) return error;
  }
}

}  // namespace

int Read(Handle handle, char* buffer, int size, int& count) {
  for (;;) {
    int error = Calls().read(handle, buffer, size, count);
    if (error == 0) return 0;
    if (error == errors.interrupted) continue;
    if (MustWait(error)) {
      error = WaitUntilReady(handle, Readiness::Readable);
      if (error == 0) continue;
    }
    count = 0;
    return error;
  }
}

int Write(Handle handle, const char* buffer, int size) {
  return WriteWhole(
      handle, buffer, size,
      [handle](int error) {
        if (error == errors.interrupted) return 0;
        // A write that took only a part comes back here at its next try,
        // when the pipe is still full.
        if (MustWait(error)) return WaitUntilReady(handle, Readiness::Writable);
        return error;
      },
      // A device that takes nothing without an error would be asked forever.
      [] { return errors.ioError; });
}

bool IsBrokenPipe(int error) { return error == errors.brokenPipe; }

}  // namespace console::platform
