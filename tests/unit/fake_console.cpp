#include "fake_console.h"

#include <algorithm>
#include <cstring>

#include "scripted_input.h"
#include "stream_control.h"

namespace console::testing {

namespace {

FakeConsole* current = nullptr;
constexpr platform::Handle kInputHandle = 10;
constexpr platform::Handle kOutputHandle = 11;

platform::Handle FakeStandardHandle(platform::StandardHandleKind kind) {
  if (kind == platform::StandardHandleKind::Input) {
    return current->inputMissing ? platform::kNoHandle : kInputHandle;
  }
  return current->outputMissing ? platform::kNoHandle : kOutputHandle;
}

platform::HandleType FakeTypeOfHandle(platform::Handle) { return current->outputType; }

int FakeRead(platform::Handle, char* buffer, int size, int& count) {
  ++current->reads;
  count = 0;
  if (current->readError != 0) return current->readError;
  const size_t most = std::min(static_cast<size_t>(size), static_cast<size_t>(current->readSize));
  count = static_cast<int>(console_test::TakeScripted(current->input, current->inputPosition, buffer, most));
  return 0;
}

void FakeCloseHandle(platform::Handle handle) { current->closed.push_back(handle); }

int FakeWrite(platform::Handle, const char* buffer, int size, int& written) {
  written = 0;
  if (current->writeError != 0) return current->writeError;
  current->writes.emplace_back(buffer, static_cast<size_t>(size));
  written = size;
  return 0;
}

}  // namespace

std::string FakeConsole::Written() const {
  std::string all;
  for (const auto& piece : writes) all += piece;
  return all;
}

FakeConsoleScope::FakeConsoleScope(FakeConsole& console) {
  current = &console;
  platform::SystemCalls& calls = platform::Calls();
  calls.standardHandle = FakeStandardHandle;
  calls.typeOfHandle = FakeTypeOfHandle;
  calls.closeHandle = FakeCloseHandle;
  calls.read = FakeRead;
  calls.write = FakeWrite;
  ResetStreams();
}

FakeConsoleScope::~FakeConsoleScope() {
  ResetStreams();
  platform::RestoreSystemCalls();
  current = nullptr;
}

}  // namespace console::testing
