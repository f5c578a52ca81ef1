// RunProgram with the end of the process intercepted through the system
// seam, as the fuzzing harnesses run one program after another in a single
// process.
#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "console.h"
#include "fake_console.h"
#include "failures.h"
#include "floating_point_unit.h"
#include "platform.h"
#include "stream_control.h"

namespace console {
namespace {

struct ProgramEnded {
  int code;
  bool exceptionInFlight;
};

void ThrowProgramEnded(int code) {
  throw ProgramEnded{code, std::current_exception() != nullptr || std::uncaught_exceptions() != 0};
}

void RefusesANumber() {
  WriteText(Output, "zadej M:");
  RecordIOError(kInvalidNumericInput);
  CheckIO();
}

void WritesOneLine() {
  WriteText(Output, "hotovo");
  EndLine(Output);
  CheckIO();
}

void DividesByZero() {
  WriteText(Output, "zadej N:");
  IntegerRemainder(7, 0);
}

TEST(RunProgram, EveryRunInOneProcessStartsAfresh) {
  testing::FakeConsole console;
  testing::FakeConsoleScope scope(console);
  platform::Calls().exitProcess = ThrowProgramEnded;
  const struct {
    void (*dialogue)();
    int exitCode;
    const char* output;
    const char* report;  // the start of the report, after the output
  } runs[] = {
      {RefusesANumber, 1, "zadej M:", "Exception EInOutError in module "},
      // A second failure is reported like the first: the run time no
      // longer takes it for a failure while reporting one.
      {RefusesANumber, 1, "zadej M:", "Exception EInOutError in module "},
      {WritesOneLine, 0, "hotovo\r\n", ""},
      // An arithmetic fault found by a test travels the same way.
      {DividesByZero, 1, "zadej N:", "Exception EDivByZero in module "},
      {RefusesANumber, 1, "zadej M:", "Exception EInOutError in module "},
  };
  const uint16_t saved = ControlWordInForce();
  for (const auto& run : runs) {
    console.ForgetWrites();
    ProgramEnded end{-1, false};
    try {
      RunProgram(run.dialogue);
    } catch (const ProgramEnded& ended) {
      end = ended;
    }
    ResetUnit(saved);
    EXPECT_EQ(end.code, run.exitCode);
    // The failure was reported from outside the catch that took it.
    EXPECT_FALSE(end.exceptionInFlight);
    const std::string written = console.Written();
    EXPECT_EQ(written.rfind(std::string(run.output) + run.report, 0), 0u) << written;
  }
}

}  // namespace
}  // namespace console
