// The text of the failure report and of the plain run-time error line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "failure_report.h"
#include "failures.h"
#include "platform.h"

namespace console {
namespace {

// An address in the program's code. A function's pointer is not one
// everywhere: in WebAssembly it is an index into a table of functions.
[[gnu::noinline]] uintptr_t CodeAddress() { return reinterpret_cast<uintptr_t>(__builtin_return_address(0)); }

TEST(FailureReport, Layout) {
  uintptr_t address = CodeAddress();
  platform::ModuleInfo module;
  ASSERT_TRUE(platform::ModuleOfAddress(address, module));
  const struct {
    const char* message;
    const char* shown;
  } messages[] = {
      {"Invalid numeric input", "Invalid numeric input."},
      {"Ends with a period.", "Ends with a period."},
      {"", ""},
  };
  for (const auto& m : messages) {
    Exception failure(m.message);
    failure.SetAddress(address);
    char text[kReportSize];
    size_t length = ComposeFailureReport(failure, text);
    char expected[600];
    std::snprintf(expected, sizeof expected, "Exception Exception in module %s at %08llX.\r\n%s\r\n",
                  module.name, static_cast<unsigned long long>(address - module.start), m.shown);
    EXPECT_EQ(std::string(text, length), expected);
  }
}

TEST(FailureReport, AddressOutsideEveryModule) {
  EInOutError failure(kInvalidNumericInput);
  // Far from any program's code: a WebAssembly module's code starts near
  // its first bytes.
  failure.SetAddress(0x60005000);
  char text[kReportSize];
  size_t length = ComposeFailureReport(failure, text);
  // The program's own name, and the address less 0x1000.
  std::string expected = std::string("Exception EInOutError in module ") + platform::ProgramModule().name +
                         " at 60004000.\r\nInvalid numeric input.\r\n";
  EXPECT_EQ(std::string(text, length), expected);
}

TEST(FailureReport, LongMessageIsCutToTheReportSize) {
  std::string message(2000, 'm');
  Exception failure(message);  // the failure keeps 255 characters
  EXPECT_EQ(failure.Message().size(), 255u);
  char text[kReportSize];
  EXPECT_LT(ComposeFailureReport(failure, text), kReportSize);
}

TEST(RuntimeErrorLine, Layout) {
  const struct {
    int number;
    uint64_t address;
    const char* line;
  } cases[] = {
      {203, 0x401A2B, "Runtime error 203 at 00401A2B"},
      {2, 0x10, "Runtime error   2 at 00000010"},
      {17, 0xFFFFFFFF, "Runtime error  17 at FFFFFFFF"},
      // An address beyond eight digits keeps all of them.
      {203, 0x55D3A1B2C3D4, "Runtime error 203 at 55D3A1B2C3D4"},
  };
  for (const auto& c : cases) {
    if (c.address > UINTPTR_MAX) continue;  // no such address in a 32-bit program (WebAssembly)
    char line[64];
    size_t length = ComposeRuntimeErrorLine(c.number, static_cast<uintptr_t>(c.address), line);
    EXPECT_EQ(std::string(line, length), c.line);
  }
}

}  // namespace
}  // namespace console
