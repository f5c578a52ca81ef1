// What each platform file (platform_posix.cpp, platform_win32.cpp, ...)
// defines for platform.cpp and the shared loops, beside the services of
// platform.h that differ from system to system: Read and Write, the loops
// over its single reads and writes, and IsBrokenPipe. A system whose calls
// answer as POSIX's do has those in read_write_loops.cpp, and gives its
// error numbers here; Windows writes its own in platform_win32.cpp.
#pragma once

namespace console::platform {

struct SystemCalls;

// The system's own calls, as the table holds them at start and after
// RestoreSystemCalls().
extern const SystemCalls kSystemCalls;

// Puts back the calls of a table that only this platform has, if it has
// one, as RestoreSystemCalls() does for the shared table.
void RestorePlatformCalls();

// The answers that the loops of read_write_loops.cpp tell apart, as the
// system numbers them.
struct PosixErrorNumbers {
  int interrupted;  // EINTR: a signal came first; the call is made again
  int tryAgain;     // EAGAIN: not ready yet, on a descriptor that does not wait
  int wouldBlock;   // EWOULDBLOCK: the same, where the system numbers it apart
  int ioError;      // EIO: what a device that takes nothing is reported as
  int brokenPipe;   // EPIPE: the other end of the pipe has gone
};
extern const PosixErrorNumbers kPosixErrorNumbers;

}  // namespace console::platform
