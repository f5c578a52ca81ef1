// A stand-in for the system behind the console streams: the scripted
// system, with input in reads of a chosen size and standard output and
// error on one handle, every write kept apart, so a test sees how output
// was cut into platform calls.
#pragma once

#include <string>
#include <vector>

#include "scripted_system.h"

namespace console::testing {

struct FakeConsole : console_test::ScriptedSystem {
  FakeConsole() {
    handles = {10, 11, 11};
    readSize = 128;
  }

  // What each write took, one after the other, and all of it.
  std::vector<std::string> Writes() const;
  std::string Written() const { return out; }
  void ForgetWrites() {
    out.clear();
    pieces.clear();
  }
};

// Installs a fake system for the duration of a test, with the streams
// closed and no I/O error pending before and after it. Only the standard
// handles, their reads, writes and closing are faked: the other services
// stay the system's.
class FakeConsoleScope {
 public:
  explicit FakeConsoleScope(FakeConsole& console);
  ~FakeConsoleScope();

 private:
  console_test::ScriptedSystemScope scripted_;
};

}  // namespace console::testing
