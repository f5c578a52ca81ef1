#include "dialogue_driver.h"

#include <errno.h>
#include <setjmp.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "console.h"
#include "failure_report_pattern.h"
#include "failures.h"
#include "floating_point_unit.h"
#include "fuzz_check.h"
#include "platform.h"
#include "scripted_system.h"

namespace fuzz {
namespace {

namespace platform = console::platform;

constexpr size_t kNoBreak = static_cast<size_t>(-1);

enum class Breakage { None, WriteFails, ReadFails, NoInput, NoOutput };

// The system that one run of a program sees: the scripted system, whose
// output and error are the run's, with a breakage.
struct System : console_test::ScriptedSystem {
  System() {
    handles = {100, 101, 102};
    readSize = 128;
  }

  Breakage breakage = Breakage::None;
  size_t breakAt = kNoBreak;  // output bytes before a write fails; input bytes before a read fails
  int error = 0;
  size_t deliveredAt = kNoBreak;  // where the breakage reached the program

  int exitCode = -1;
};

sigjmp_buf programEnded;

System& Current() { return console_test::ScriptedSystem::Current<System>(); }

// The handles are the driver's own numbers: none is a real descriptor.
void CloseHandle(platform::Handle handle) {
  FUZZ_CHECK(handle == Current().handles.output, "closing handle %ld", static_cast<long>(handle));
}

int Read(platform::Handle handle, char* buffer, int size, int& count) {
  System& system = Current();
  FUZZ_CHECK(handle == system.handles.input, "read from handle %ld", static_cast<long>(handle));
  count = 0;
  if (system.breakage == Breakage::ReadFails && system.deliveredAt == kNoBreak &&
      system.position >= system.breakAt) {
    system.deliveredAt = system.position;
    return system.error;
  }
  count = static_cast<int>(system.TakeInput(buffer, size));
  return 0;
}

int Write(platform::Handle handle, const char* buffer, int size, int& written) {
  System& system = Current();
  FUZZ_CHECK(handle == system.handles.output || handle == system.handles.error, "write to handle %ld",
             static_cast<long>(handle));
  FUZZ_CHECK(size > 0 && size <= 1024, "a write of %d bytes", size);
  written = 0;
  // A broken output stays broken.
  if (handle == system.handles.output && system.breakage == Breakage::WriteFails &&
      (system.deliveredAt != kNoBreak || system.out.size() + static_cast<size_t>(size) > system.breakAt)) {
    if (system.deliveredAt == kNoBreak) system.deliveredAt = system.out.size();
    return system.error;
  }
  system.Keep(handle, buffer, static_cast<size_t>(size));
  written = size;
  return 0;
}

// Where the program would end the process, a jump takes the run back. The
// run time ends a program with no exception in flight, from its own stack
// or from the fault handler's, so the jump leaves nothing behind.
void EndProgram(int code) {
  Current().exitCode = code;
  siglongjmp(programEnded, 1);
}

// What a run changes in the process beyond the run time's own state: the
// fault handlers and the signals it ignores, the signal stack and the
// control word. The signal mask, whose fault signals start-up
// unblocks, comes back with the jump that ends the run.
class ProcessState {
 public:
  ProcessState() : controlWord_(console::ControlWordInForce()) {
    for (size_t n = 0; n < kSignalCount; ++n) sigaction(kSignals[n], nullptr, &actions_[n]);
    sigaltstack(nullptr, &stack_);
  }
  ~ProcessState() {
    console::ResetUnit(controlWord_);
    for (size_t n = 0; n < kSignalCount; ++n) sigaction(kSignals[n], &actions_[n], nullptr);
    if (stack_.ss_flags & SS_DISABLE) {
      stack_t none{};
      none.ss_flags = SS_DISABLE;
      sigaltstack(&none, nullptr);
    } else {
      stack_t previous = stack_;
      previous.ss_flags = 0;
      sigaltstack(&previous, nullptr);
    }
  }

 private:
  static constexpr int kSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGPIPE, SIGXFSZ};
  static constexpr size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];
  uint16_t controlWord_;
  struct sigaction actions_[kSignalCount];
  stack_t stack_;
};

void Run(void (*dialogue)(), System& system) {
  ProcessState saved;
  platform::SystemCalls replaced{};
  replaced.read = Read;
  replaced.write = Write;
  replaced.closeHandle = CloseHandle;
  replaced.exitProcess = EndProgram;
  system.inputMissing = system.breakage == Breakage::NoInput;
  system.outputMissing = system.breakage == Breakage::NoOutput;
  console_test::ScriptedSystemScope scripted(system, replaced);
  if (sigsetjmp(programEnded, 1) == 0) console::RunProgram(dialogue);
}

std::string Printable(const std::string& bytes) {
  std::string shown;
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127 && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      shown += escape;
    }
  }
  return shown;
}

// The message that goes with each class that a dialogue can meet.
const char* MessageOf(const std::string& failureClass) {
  static const struct {
    const char* failureClass;
    const char* message;
  } kMessages[] = {
      {"EOverflow", "Floating point overflow"},
      {"EInvalidOp", "Invalid floating point operation"},
      {"EZeroDivide", "Floating point division by zero"},
      {"EIntOverflow", "Integer overflow"},
      {"EDivByZero", "Division by zero"},
  };
  for (const auto& row : kMessages) {
    if (failureClass == row.failureClass) return row.message;
  }
  return nullptr;
}

// The message of the I/O failure with a code.
std::string IOErrorMessage(int32_t code) { return std::string(console::EInOutError(code).Message()); }

// Exit code 0 with nothing on standard error, or exit code 1 with one
// report of an expected class and its message. The I/O failure comes with
// the code of a refused number, or of the breakage the run met.
std::string CheckEnd(const System& run, std::initializer_list<const char*> failures) {
  FUZZ_CHECK(run.exitCode == 0 || run.exitCode == 1, "exit code %d, standard error \"%s\"", run.exitCode,
             Printable(run.err).c_str());
  if (run.exitCode == 0) {
    FUZZ_CHECK(run.err.empty(), "exit code 0 with \"%s\" on standard error", Printable(run.err).c_str());
    return "";
  }
  console_test::FailureReport report;
  FUZZ_CHECK(console_test::ParseFailureReport(run.err, report), "exit code 1 with \"%s\" on standard error",
             Printable(run.err).c_str());
  const std::string& failureClass = report.failureClass;
  const std::string& message = report.message;
  FUZZ_CHECK(std::any_of(failures.begin(), failures.end(), [&](const char* c) { return failureClass == c; }),
             "unexpected failure \"%s\"", Printable(run.err).c_str());
  if (failureClass == "EInOutError") {
    const int32_t breakageCode = run.breakage == Breakage::NoInput    ? console::kInputNotOpened
                                 : run.breakage == Breakage::NoOutput ? console::kOutputNotOpened
                                                                      : run.error;
    FUZZ_CHECK(message == IOErrorMessage(console::kInvalidNumericInput) ||
                   (breakageCode != 0 && message == IOErrorMessage(breakageCode)),
               "\"%s\"", Printable(run.err).c_str());
  } else {
    const char* expected = MessageOf(failureClass);
    FUZZ_CHECK(expected != nullptr && message == expected, "\"%s\"", Printable(run.err).c_str());
  }
  return failureClass;
}

// The programs write only their own texts: printable characters, and CR LF
// at every line end.
void CheckOutputText(const std::string& out) {
  for (size_t n = 0; n < out.size(); ++n) {
    const unsigned char c = static_cast<unsigned char>(out[n]);
    const bool ok = (c >= 32 && c < 127) || (c == '\r' && n + 1 < out.size() && out[n + 1] == '\n') ||
                    (c == '\n' && n > 0 && out[n - 1] == '\r');
    FUZZ_CHECK(ok, "byte %zu of the output in \"%s\"", n, Printable(out).c_str());
  }
}

void CheckSameEnd(const System& first, const System& second, const char* how) {
  FUZZ_CHECK(first.out == second.out && first.err == second.err && first.exitCode == second.exitCode,
             "%s changes the end:\n  \"%s\" \"%s\" %d\n  \"%s\" \"%s\" %d", how, Printable(first.out).c_str(),
             Printable(first.err).c_str(), first.exitCode, Printable(second.out).c_str(),
             Printable(second.err).c_str(), second.exitCode);
}

}  // namespace

void FuzzDialogue(void (*dialogue)(), std::initializer_list<const char*> failures, const uint8_t* data,
                  size_t size) {
  if (size < 1) return;
  const uint8_t settings = data[0];
  const bool broken = (settings & 0x80) != 0;
  const size_t header = broken ? 3 : 1;
  if (size < header) return;
  const std::string_view input(reinterpret_cast<const char*>(data + header), size - header);

  System pipe;
  pipe.input = input;
  Run(dialogue, pipe);
  CheckEnd(pipe, failures);
  CheckOutputText(pipe.out);

  System console;
  console.input = input;
  console.readSize = (settings & 0x7F) == 0 ? 128 : settings & 0x7F;
  console.outputType = platform::HandleType::CharacterDevice;
  Run(dialogue, console);
  CheckSameEnd(pipe, console, "a console and short reads");

  if (!broken) return;
  System brokenRun;
  brokenRun.input = input;
  brokenRun.readSize = console.readSize;
  const uint8_t how = data[1];
  brokenRun.outputType = (how & 0x08) ? platform::HandleType::CharacterDevice : platform::HandleType::FileOrPipe;
  brokenRun.breakAt = static_cast<size_t>(how >> 4) << 8 | data[2];
  switch (how & 0x07) {
    case 0: brokenRun.breakage = Breakage::WriteFails; brokenRun.error = EPIPE; break;
    case 1: brokenRun.breakage = Breakage::WriteFails; brokenRun.error = ENOSPC; break;
    case 2: brokenRun.breakage = Breakage::ReadFails; brokenRun.error = EIO; break;
    case 3: brokenRun.breakage = Breakage::ReadFails; brokenRun.error = EPIPE; break;
    case 4: brokenRun.breakage = Breakage::NoInput; brokenRun.deliveredAt = 0; break;
    default: brokenRun.breakage = Breakage::NoOutput; brokenRun.deliveredAt = 0; break;
  }
  Run(dialogue, brokenRun);
  const std::string failureClass = CheckEnd(brokenRun, failures);
  if (brokenRun.deliveredAt == kNoBreak) {
    // The breakage never came: the run is an ordinary one.
    CheckSameEnd(pipe, brokenRun, "a breakage that never came");
    return;
  }
  if (brokenRun.breakage == Breakage::ReadFails && brokenRun.error == EPIPE) {
    // The writer gone is the end of input, right where it went.
    System truncated;
    truncated.input = input.substr(0, brokenRun.deliveredAt);
    Run(dialogue, truncated);
    CheckSameEnd(truncated, brokenRun, "a read that finds the writer gone");
    return;
  }
  // Any other breakage is an I/O error that the program must report. A lost
  // write is reported even when a fault ends the program first.
  FUZZ_CHECK(brokenRun.exitCode == 1, "the breakage %d at %zu ended with exit code %d", how & 0x07,
             brokenRun.deliveredAt, brokenRun.exitCode);
  if (brokenRun.breakage == Breakage::WriteFails) {
    const std::string expected = "\r\n" + IOErrorMessage(brokenRun.error) + ".\r\n";
    FUZZ_CHECK(failureClass == "EInOutError" && brokenRun.err.find(expected) != std::string::npos,
               "a lost write reported as \"%s\"", Printable(brokenRun.err).c_str());
  }
  // What was written before the breakage is what an unbroken run wrote.
  FUZZ_CHECK(pipe.out.compare(0, brokenRun.out.size(), brokenRun.out) == 0 ||
                 brokenRun.breakage == Breakage::NoOutput,
             "output before the breakage \"%s\" is not a start of \"%s\"", Printable(brokenRun.out).c_str(),
             Printable(pipe.out).c_str());
}

}  // namespace fuzz
