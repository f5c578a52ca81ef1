// A whole write over the table's single writes, the step that every
// platform's Write shares (read_write_loops.cpp, platform_win32.cpp): after
// a write that took a part, what it left is written, until nothing is
// left. What a write that failed or took nothing leads to is the system's
// own, and each Write says it: `afterError(error)` for a write that
// answered with the system's error number, `afterNothing()` for one that
// took nothing. Each returns 0 to write again, or the error number that
// ends the whole write.
#pragma once

#include "platform.h"

namespace console::platform {

template <typename AfterError, typename AfterNothing>
int WriteWhole(Handle handle, const char* buffer, int size, AfterError afterError, AfterNothing afterNothing) {
  while (size > 0) {
    int written = 0;
    const int error = Calls().write(handle, buffer, size, written);
    if (error != 0) {
      const int ending = afterError(error);
      if (ending != 0) return ending;
    } else if (written == 0) {
      const int ending = afterNothing();
      if (ending != 0) return ending;
    } else {
      buffer += written;
      size -= written;
    }
  }
  return 0;
}

}  // namespace console::platform
