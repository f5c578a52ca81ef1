// The coverage build's exit hook (a build of gcc on POSIX): gcc's coverage
// counts written out before the process ends, then set back to zero, so
// that a process which goes on (a test that stands in for the system's
// exit) adds only what it runs after.
//
// A parent's limit on the size of the files the program writes is meant
// for its output, not for these counts: the soft limit is raised to the
// hard one first, as the process writes nothing of its own after this.
#include "exit_hook.h"

#include <sys/resource.h>

extern "C" void __gcov_dump(void);
extern "C" void __gcov_reset(void);

namespace console::platform {

void BeforeProcessExit() {
  rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  __gcov_dump();
  __gcov_reset();
}

}  // namespace console::platform
