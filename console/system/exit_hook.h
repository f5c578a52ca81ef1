// What is done right before the process ends through ExitProcess, which
// ends it at once (_exit under POSIX), past the end of the C run time and
// whatever that would write. CMake links one of the two files: in every
// build exit_hook.cpp, which does nothing; in the coverage build
// exit_hook_coverage.cpp, which writes out the counts of gcc's coverage
// instrumentation, as only the end of the C run time would otherwise.
#pragma once

namespace console::platform {

void BeforeProcessExit();

}  // namespace console::platform
