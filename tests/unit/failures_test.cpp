// Failure classes, their messages and the fault table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "failures.h"
#include "platform.h"

namespace console {
namespace {

TEST(EInOutError, MessageFollowsTheCode) {
  // Codes 104 and 232 have no text of their own and fall back to "I/O error" with the number in
  // decimal.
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
    // The run-time error number is the low byte of the code. All codes in the table are below 256,
    // so here it equals the code itself, as 232 & 0xFF is 232.
    EXPECT_EQ(failure.RuntimeErrorNumber(), c.code & 0xFF);
  }
}

// Several kinds share a class, and the two divisions by zero share number 200 but differ in class
// and message, so each row checks all three.
TEST(MapFault, FaultTableRows) {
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
    // Every row carries the same system code, so the class can come from the kind alone. A mapping
    // that looked at the code would give one answer for all rows.
    platform::FaultRecord record{row.kind, 0xC0000091u, 0x401234, 0, {0, 0}};
    // MapFault returns a reference and takes the storage for the failure from its caller, so the
    // storage is declared first and outlives the reference.
    FailureStorage storage;
    EExternal& failure = MapFault(record, storage);
    EXPECT_STREQ(failure.ClassName(), row.className);
    EXPECT_EQ(failure.Message(), row.message);
    EXPECT_EQ(failure.RuntimeErrorNumber(), row.number);
    EXPECT_EQ(failure.Record().address, 0x401234u);
  }
}

TEST(MapFault, OtherFaultShowsItsCodeInHexadecimal) {
  // For a kind without a class of its own the code is all there is to tell, so it goes into the
  // message with eight hexadecimal digits.
  platform::FaultRecord record{FaultKind::Other, 0xC000001Du, 0, 0, {0, 0}};
  FailureStorage storage;
  EExternal& failure = MapFault(record, storage);
  EXPECT_STREQ(failure.ClassName(), "EExternalException");
  EXPECT_EQ(failure.Message(), "External exception C000001D");
  EXPECT_EQ(failure.RuntimeErrorNumber(), 255);
}

// An address in the program's code. A function's pointer is not one
// everywhere: in WebAssembly it is an index into a table of functions.
[[gnu::noinline]] uintptr_t CodeAddress() { return reinterpret_cast<uintptr_t>(__builtin_return_address(0)); }

TEST(MapFault, AccessViolationNamesTheModuleWhenThereIsOne) {
  FailureStorage storage;
  uintptr_t inProgram = CodeAddress();
  platform::ModuleInfo module;
  // An assertion that ends the test, since the expected text below is built from the module's
  // name.
  ASSERT_TRUE(platform::ModuleOfAddress(inProgram, module));
  // The last two numbers describe the access: 1 is a write and 0x10 the address it went to, which
  // give "Write of address 00000010". A 0 in the first place reads as "Read".
  EExternal& inModule = MapFault({FaultKind::AccessViolation, 0, inProgram, 2, {1, 0x10}}, storage);
  char expected[512];
  // The message shows the full address, unlike the failure report, which takes off the start of
  // the module. The cast makes the argument fit the format whatever the width of uintptr_t.
  std::snprintf(expected, sizeof expected,
                "Access violation at address %08llX in module '%s'. Write of address 00000010",
                static_cast<unsigned long long>(inProgram), module.name);
  EXPECT_EQ(inModule.Message(), expected);
  EXPECT_STREQ(inModule.ClassName(), "EAccessViolation");

  // Address 0 lies in no module, so the message leaves out the part that names one. The storage is
  // used again here, which is why inModule is checked before this call.
  EExternal& nowhere = MapFault({FaultKind::AccessViolation, 0, 0, 2, {0, 0}}, storage);
  EXPECT_EQ(nowhere.Message(), "Access violation at address 00000000. Read of address 00000000");
}

// A failure travels as its own class: a catch of the class sees it, with
// the message and the address of the fault that it was made for.
TEST(ThrowArithmeticFault, ThrowsTheFailureOfTheFault) {
  const struct {
    FaultKind fault;
    const char* className;
    const char* message;
  } rows[] = {
      {FaultKind::FloatInvalidOperation, "EInvalidOp", "Invalid floating point operation"},
      {FaultKind::FloatDenormalOperand, "EUnderflow", "Floating point underflow"},
      {FaultKind::FloatDivideByZero, "EZeroDivide", "Floating point division by zero"},
      {FaultKind::FloatOverflow, "EOverflow", "Floating point overflow"},
      {FaultKind::FloatUnderflow, "EUnderflow", "Floating point underflow"},
      {FaultKind::FloatInexactResult, "EInvalidOp", "Invalid floating point operation"},
      {FaultKind::IntegerDivideByZero, "EDivByZero", "Division by zero"},
      {FaultKind::IntegerOverflow, "EIntOverflow", "Integer overflow"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.className);
    try {
      ThrowArithmeticFault(row.fault, 0x4321);
      ADD_FAILURE() << "nothing thrown";
    } catch (const EExternal& failure) {
      // The catch is by reference to the base class, so the object is not sliced and ClassName
      // still answers for the class that was thrown.
      EXPECT_STREQ(failure.ClassName(), row.className);
      EXPECT_EQ(failure.Message(), row.message);
      EXPECT_EQ(failure.Address(), 0x4321u);
    }
  }
  // The rows above catch the base class and compare names; these two lines show that a handler for
  // the derived class itself takes the failure.
  EXPECT_THROW(ThrowArithmeticFault(FaultKind::FloatOverflow, 0), EOverflow);
  EXPECT_THROW(ThrowArithmeticFault(FaultKind::IntegerOverflow, 0), EIntOverflow);
}

TEST(Exception, CopyIntoKeepsTheClass) {
  FailureStorage storage;
  platform::FaultRecord record{FaultKind::FloatOverflow, 0, 0x1000, 0, {0, 0}};
  // The original gets storage apart from the copy's, so that the copy is never built over the
  // object it is made from.
  FailureStorage made;
  const Exception& copy = MapFault(record, made).CopyInto(storage);
  EXPECT_STREQ(copy.ClassName(), "EOverflow");
  EXPECT_EQ(copy.Address(), 0x1000u);
  // Throw is called through a reference to Exception, yet a handler for EOverflow must catch the
  // result; a plain throw of the reference would throw just the base part.
  EXPECT_THROW(copy.Throw(), EOverflow);
  // The original is a temporary that is gone at the end of this statement, so the checks below
  // hold only if the reference leads to the copy in storage. That storage held the first copy,
  // which must not be used from here on.
  const Exception& io = EInOutError(106).CopyInto(storage);
  EXPECT_STREQ(io.ClassName(), "EInOutError");
  EXPECT_THROW(io.Throw(), EInOutError);
}

}  // namespace
}  // namespace console
