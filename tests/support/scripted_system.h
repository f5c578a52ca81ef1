// The tests' own system behind the operating-system seam (platform.h): the
// standard input a script, handed out as a system's read hands out a
// pipe's bytes, from where the last read stopped; the standard output and
// error kept; the standard handles the test's own numbers, never real
// descriptors.
//
// Every fake system of the tests installs it, naming only the entries of
// the table that it replaces (a SystemCalls whose other entries are null):
// the standard handles, their type, their closing, the reads and the
// writes are the scripted system's own unless replaced; the other entries
// stay the system's. A replacement reaches the state of its run through
// ScriptedSystem::Current() and may hand a call on to the scripted one
// (ScriptedRead, ScriptedWrite) or to its parts (TakeInput, Keep).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform.h"

namespace console_test {

namespace platform = console::platform;

struct ScriptedSystem {
  // The standard handles: the system's numbers for them, and whether the
  // process has none for input or output (nor for error, where error and
  // output are one handle).
  struct Handles {
    platform::Handle input = 10;
    platform::Handle output = 11;
    platform::Handle error = 12;
  };
  Handles handles;
  bool inputMissing = false;
  bool outputMissing = false;
  // What typeOfHandle answers, whatever the handle.
  platform::HandleType outputType = platform::HandleType::FileOrPipe;

  // Standard input: the script, and where the next read starts.
  std::string input;
  size_t position = 0;
  // The most bytes that one read hands out, or only up to a line's end, as
  // a console hands them out; never more than the read asks for.
  size_t readSize = SIZE_MAX;
  bool readsByLine = false;
  int readError = 0;  // what every read answers when set
  int reads = 0;      // the reads counted: ScriptedRead counts each

  // Standard output and error: every byte that a write took, and the size
  // of each write of standard output that took some. A write to a handle
  // that is both output and error counts as output.
  std::string out;
  std::string err;
  std::vector<size_t> pieces;
  int writeError = 0;  // what every write answers when set

  std::vector<platform::Handle> closed;  // the handles that the run time closed

  // The system installed now; a replacement casts it to its own kind.
  template <class System = ScriptedSystem>
  static System& Current() {
    return static_cast<System&>(*current);
  }

  // The next bytes of the script for a read of `size`: at most readSize, up
  // to the end of a line when readsByLine. Their count; 0 at its end.
  size_t TakeInput(char* buffer, int size) {
    size_t most = std::min(static_cast<size_t>(size), readSize);
    if (readsByLine) {
      const size_t lineEnd = input.find('\n', position);
      most = std::min(most, (lineEnd == std::string::npos ? input.size() : lineEnd + 1) - position);
    }
    const size_t piece = std::min(most, input.size() - position);
    std::memcpy(buffer, input.data() + position, piece);
    position += piece;
    return piece;
  }

  // Keeps what a write took of `buffer`, by its handle.
  void Keep(platform::Handle handle, const char* buffer, size_t taken) {
    if (handle == handles.output) {
      out.append(buffer, taken);
      if (taken > 0) pieces.push_back(taken);
    } else {
      err.append(buffer, taken);
    }
  }

  // The scripted system's own entries.
  static platform::Handle ScriptedStandardHandle(platform::StandardHandleKind kind) {
    const ScriptedSystem& system = *current;
    switch (kind) {
      case platform::StandardHandleKind::Input:
        return system.inputMissing ? platform::kNoHandle : system.handles.input;
      case platform::StandardHandleKind::Output:
        return system.outputMissing ? platform::kNoHandle : system.handles.output;
      case platform::StandardHandleKind::Error:
        return system.outputMissing && system.handles.error == system.handles.output ? platform::kNoHandle
                                                                                     : system.handles.error;
    }
    return platform::kNoHandle;
  }
  static platform::HandleType ScriptedTypeOfHandle(platform::Handle) { return current->outputType; }
  static void ScriptedCloseHandle(platform::Handle handle) { current->closed.push_back(handle); }
  static int ScriptedRead(platform::Handle, char* buffer, int size, int& count) {
    ScriptedSystem& system = *current;
    ++system.reads;
    count = 0;
    if (system.readError != 0) return system.readError;
    count = static_cast<int>(system.TakeInput(buffer, size));
    return 0;
  }
  static int ScriptedWrite(platform::Handle handle, const char* buffer, int size, int& written) {
    ScriptedSystem& system = *current;
    written = 0;
    if (system.writeError != 0) return system.writeError;
    system.Keep(handle, buffer, static_cast<size_t>(size));
    written = size;
    return 0;
  }

  // Puts `system` in the table, with the entries of `replaced` that are
  // not null over the scripted ones and the system's own.
  static void Install(ScriptedSystem& system, const platform::SystemCalls& replaced) {
    current = &system;
    platform::SystemCalls& calls = platform::Calls();
    calls.standardHandle = ScriptedStandardHandle;
    calls.typeOfHandle = ScriptedTypeOfHandle;
    calls.closeHandle = ScriptedCloseHandle;
    calls.read = ScriptedRead;
    calls.write = ScriptedWrite;
    Replace(calls.standardHandle, replaced.standardHandle);
    Replace(calls.typeOfHandle, replaced.typeOfHandle);
    Replace(calls.closeHandle, replaced.closeHandle);
    Replace(calls.read, replaced.read);
    Replace(calls.write, replaced.write);
    Replace(calls.waitUntilReady, replaced.waitUntilReady);
    Replace(calls.moduleOfAddress, replaced.moduleOfAddress);
    Replace(calls.convertToConsoleCharset, replaced.convertToConsoleCharset);
    Replace(calls.unhandledFailureHookAllowsReport, replaced.unhandledFailureHookAllowsReport);
    Replace(calls.readMachineFloatingPointMasks, replaced.readMachineFloatingPointMasks);
    Replace(calls.keepFailedWritesFromEndingProcess, replaced.keepFailedWritesFromEndingProcess);
    Replace(calls.installFaultHandler, replaced.installFaultHandler);
    Replace(calls.removeFaultHandler, replaced.removeFaultHandler);
    Replace(calls.exitProcess, replaced.exitProcess);
  }

  // Puts the system's own calls back.
  static void Remove() {
    platform::RestoreSystemCalls();
    current = nullptr;
  }

 private:
  template <class Entry>
  static void Replace(Entry& entry, Entry replacement) {
    if (replacement != nullptr) entry = replacement;
  }

  static inline ScriptedSystem* current = nullptr;
};

// Installs a scripted system for a scope: the system's own calls come back
// at its end.
class ScriptedSystemScope {
 public:
  explicit ScriptedSystemScope(ScriptedSystem& system, const platform::SystemCalls& replaced = {}) {
    ScriptedSystem::Install(system, replaced);
  }
  ~ScriptedSystemScope() { ScriptedSystem::Remove(); }
  ScriptedSystemScope(const ScriptedSystemScope&) = delete;
  ScriptedSystemScope& operator=(const ScriptedSystemScope&) = delete;
};

}  // namespace console_test
