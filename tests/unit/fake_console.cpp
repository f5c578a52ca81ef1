/*
 * Cuts the recorded output back into its single writes, and resets the streams around a test.
 */
#include "fake_console.h"

#include "stream_control.h"

namespace console::testing {

std::vector<std::string> FakeConsole::Writes() const {
  std::vector<std::string> writes;
  size_t at = 0;
  for (size_t piece : pieces) {
    writes.push_back(out.substr(at, piece));
    at += piece;
  }
  return writes;
}

FakeConsoleScope::FakeConsoleScope(FakeConsole& console) : scripted_(console) { ResetStreams(); }

// Runs before scripted_ is destroyed, so the scripted system is still in place.
FakeConsoleScope::~FakeConsoleScope() { ResetStreams(); }

}  // namespace console::testing
