// Failure classes, their messages and the text of the failure report.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "console/failure_report.h"
#include "console/failures.h"
#include "console/memory.h"
#include "console/runtime.h"
#include "console/text.h"

namespace console {
namespace {

TEST(EInOutError, MessageFollowsTheCode) {
  const struct {
    int32_t code;
    const char* message;
  } cases[] = {
      {2, "File not found"},      {3, "Invalid filename"},        {4, "Too many open files"},
      {5, "File access denied"},  {100, "Read beyond end of file"}, {101, "Disk full"},
      {106, "Invalid numeric input"}, {104, "I/O error 104"},     {232, "I/O error 232"},
  };
  for (const auto& c : cases) {
    EInOutError failure(c.code);
    EXPECT_EQ(failure.Message(), c.message);
    EXPECT_STREQ(failure.ClassName(), "EInOutError");
    EXPECT_EQ(failure.RuntimeErrorNumber(), c.code & 0xFF);
  }
}

TEST(MapFault, FaultTableRows) {
  using platform::FaultKind;
  const struct {
    FaultKind kind;
    const char* className;
    const char* message;
    int number;
  } rows[] = {
      {FaultKind::IntegerDivideByZero, "EDivByZero", "Division by zero", 200},
      {FaultKind::IntegerOverflow, "EIntOverflow", "Integer overflow", 215},
      {FaultKind::ArrayBoundsExceeded, "ERangeError", "Range check error", 201},
      {FaultKind::FloatInvalidOperation, "EInvalidOp", "Invalid floating point operation", 207},
      {FaultKind::FloatStackCheck, "EInvalidOp", "Invalid floating point operation", 207},
      {FaultKind::FloatInexactResult, "EInvalidOp", "Invalid floating point operation", 207},
      {FaultKind::FloatDivideByZero, "EZeroDivide", "Floating point division by zero", 200},
      {FaultKind::FloatOverflow, "EOverflow", "Floating point overflow", 205},
      {FaultKind::FloatUnderflow, "EUnderflow", "Floating point underflow", 206},
      {FaultKind::FloatDenormalOperand, "EUnderflow", "Floating point underflow", 206},
      {FaultKind::PrivilegedInstruction, "EPrivilege", "Privileged instruction", 218},
      {FaultKind::StackOverflow, "EStackOverflow", "Stack overflow", 202},
      {FaultKind::ConsoleInterrupt, "EControlC", "Control-C hit", 217},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.className);
    platform::FaultRecord record{row.kind, 0xC0000091u, 0x401234, 0, {0, 0}};
    FaultFailureStorage storage;
    EExternal& failure = MapFault(record, storage);
    EXPECT_STREQ(failure.ClassName(), row.className);
    EXPECT_EQ(failure.Message(), row.message);
    EXPECT_EQ(failure.RuntimeErrorNumber(), row.number);
    EXPECT_EQ(failure.Record().address, 0x401234u);
  }
}

TEST(MapFault, OtherFaultShowsItsCodeInHexadecimal) {
  platform::FaultRecord record{platform::FaultKind::Other, 0xC000001Du, 0, 0, {0, 0}};
  FaultFailureStorage storage;
  EExternal& failure = MapFault(record, storage);
  EXPECT_STREQ(failure.ClassName(), "EExternalException");
  EXPECT_EQ(failure.Message(), "External exception C000001D");
  EXPECT_EQ(failure.RuntimeErrorNumber(), 255);
}

TEST(MapFault, AccessViolationNamesTheModuleWhenThereIsOne) {
  FaultFailureStorage storage;
  uintptr_t inProgram = reinterpret_cast<uintptr_t>(&MapFault);
  platform::ModuleInfo module;
  ASSERT_TRUE(platform::ModuleOfAddress(inProgram, module));
  EExternal& inModule = MapFault({platform::FaultKind::AccessViolation, 0, inProgram, 2, {1, 0x10}}, storage);
  char expected[512];
  std::snprintf(expected, sizeof expected,
                "Access violation at address %08llX in module '%s'. Write of address 00000010",
                static_cast<unsigned long long>(inProgram), module.name);
  EXPECT_EQ(inModule.Message(), expected);
  EXPECT_STREQ(inModule.ClassName(), "EAccessViolation");

  EExternal& nowhere = MapFault({platform::FaultKind::AccessViolation, 0, 0, 2, {0, 0}}, storage);
  EXPECT_EQ(nowhere.Message(), "Access violation at address 00000000. Read of address 00000000");
}

TEST(FailureReport, Layout) {
  uintptr_t address = reinterpret_cast<uintptr_t>(&ComposeFailureReport) + 5;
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
  EInOutError failure(106);
  failure.SetAddress(0x5000);
  char text[kReportSize];
  size_t length = ComposeFailureReport(failure, text);
  // The program's own name, and the address less 0x1000.
  std::string expected = std::string("Exception EInOutError in module ") + ProgramModule().name +
                         " at 00004000.\r\nInvalid numeric input.\r\n";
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
    uintptr_t address;
    const char* line;
  } cases[] = {
      {203, 0x401A2B, "Runtime error 203 at 00401A2B"},
      {2, 0x10, "Runtime error   2 at 00000010"},
      {17, 0xFFFFFFFF, "Runtime error  17 at FFFFFFFF"},
  };
  for (const auto& c : cases) {
    char line[64];
    size_t length = ComposeRuntimeErrorLine(c.number, c.address, line);
    EXPECT_EQ(std::string(line, length), c.line);
    EXPECT_EQ(length, 29u);
  }
}

TEST(Memory, FailuresAreTheMadeOnes) {
  CreateMemoryFailures();
  EXPECT_THROW(GetMemory(SIZE_MAX), EOutOfMemory);
  alignas(16) char notABlock[64] = {};
  EXPECT_THROW(FreeMemory(notABlock + 32), EInvalidPointer);
  void* block = GetMemory(10);
  FreeMemory(block);
  DestroyMemoryFailures();
}

TEST(Text, AppendsAnyLength) {
  CreateMemoryFailures();
  {
    Text text;
    std::string expected;
    for (int piece = 0; piece < 100; ++piece) {
      std::string part(255, static_cast<char>('a' + piece % 26));
      text.Append(part.data(), part.size());
      expected += part;
    }
    EXPECT_EQ(text.View(), expected);
    Text moved = std::move(text);
    EXPECT_EQ(moved.Length(), expected.size());
    EXPECT_TRUE(text.Empty());
  }
  DestroyMemoryFailures();
}

}  // namespace
}  // namespace console
