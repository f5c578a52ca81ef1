// RunProgram with the end of the process intercepted through the system
// seam, as the fuzzing harnesses run one program after another in a single
// process.
#include <gtest/gtest.h>

#include <string>

#include "console/console_stream.h"
#include "console/runtime.h"
#include "fake_console.h"

namespace console {
namespace {

struct ProgramEnded {
  int code;
};

void ThrowProgramEnded(int code) { throw ProgramEnded{code}; }

void RefusesANumber() {
  WriteText(Output, "zadej M:");
  RecordIOError(106);
  CheckIO();
}

void WritesOneLine() {
  WriteText(Output, "hotovo");
  EndLine(Output);
  CheckIO();
}

int RunToTheEnd(void (*dialogue)()) {
  int code = -1;
  try {
    RunProgram(dialogue);
  } catch (const ProgramEnded& end) {
    code = end.code;
  }
  // The run left the programs' control word loaded.
  asm volatile("fninit");
  return code;
}

TEST(RunProgram, EveryRunInOneProcessStartsAfresh) {
  testing::FakeConsole console;
  testing::FakeConsoleScope scope(console);
  platform::Calls().exitProcess = ThrowProgramEnded;
  const struct {
    void (*dialogue)();
    int exitCode;
    const char* startsWith;
  } runs[] = {
      {RefusesANumber, 1, "zadej M:Exception EInOutError in module "},
      // A second failure is reported like the first: the run time no
      // longer takes it for a failure while reporting one.
      {RefusesANumber, 1, "zadej M:Exception EInOutError in module "},
      {WritesOneLine, 0, "hotovo\r\n"},
      {RefusesANumber, 1, "zadej M:Exception EInOutError in module "},
  };
  for (const auto& run : runs) {
    console.writes.clear();
    EXPECT_EQ(RunToTheEnd(run.dialogue), run.exitCode);
    const std::string written = console.Written();
    EXPECT_EQ(written.rfind(run.startsWith, 0), 0u) << written;
    if (run.exitCode == 1) {
      EXPECT_NE(written.find("\r\nInvalid numeric input.\r\n\r\n"), std::string::npos) << written;
    }
  }
}

}  // namespace
}  // namespace console
