// What each platform file (platform_posix.cpp, platform_win32.cpp, ...)
// defines for platform.cpp, beside the services of platform.h that are its
// own because they differ from system to system: Read and Write, the loops
// over its single reads and writes, and IsBrokenPipe.
#pragma once

namespace console::platform {

struct SystemCalls;

// The system's own calls, as the table holds them at start and after
// RestoreSystemCalls().
extern const SystemCalls kSystemCalls;

// Puts back the calls of a table that only this platform has, if it has
// one, as RestoreSystemCalls() does for the shared table.
void RestorePlatformCalls();

}  // namespace console::platform
