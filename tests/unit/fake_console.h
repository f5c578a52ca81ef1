// A stand-in for the system behind the console streams: input comes from a
// byte string in reads of a chosen size, and every write is kept apart, so
// a test sees how output was cut into platform calls.
#pragma once

#include <string>
#include <vector>

#include "platform.h"

namespace console::testing {

struct FakeConsole {
  std::string input;
  size_t inputPosition = 0;
  int readSize = 128;  // the most bytes one read gives
  int readError = 0;                 // returned by every read when set
  int reads = 0;
  platform::HandleType outputType = platform::HandleType::FileOrPipe;
  bool outputMissing = false;
  bool inputMissing = false;
  int writeError = 0;  // returned by every write when set
  std::vector<std::string> writes;
  std::vector<platform::Handle> closed;  // handles the run time closed

  std::string Written() const;
};

// Installs a fake system for the duration of a test, with the streams
// closed and no I/O error pending before and after it. Only the standard
// handles, their reads, writes and closing are faked: the other services
// stay the system's.
class FakeConsoleScope {
 public:
  explicit FakeConsoleScope(FakeConsole& console);
  ~FakeConsoleScope();
};

}  // namespace console::testing
