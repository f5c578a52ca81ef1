// Run-time failures: the objects that end a program with the failure report.
//
// Every failure has a class name, a message and the code address at which it
// was raised. Faults that the processor or the system reports belong under
// EExternal and carry the system's fault record; the two memory failures
// belong under EHeapException; a failed console statement is EInOutError.
// Messages live in a fixed buffer inside the object, so making or copying a
// failure never needs memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/platform.h"

namespace console {

class Exception {
 public:
  explicit Exception(std::string_view message);
  virtual ~Exception() = default;

  virtual const char* ClassName() const { return "Exception"; }
  // The number that the plain run-time error line shows for this failure.
  virtual int RuntimeErrorNumber() const { return 217; }

  std::string_view Message() const { return {message_, messageLength_}; }
  uintptr_t Address() const { return address_; }
  void SetAddress(uintptr_t address) { address_ = address; }

 protected:
  void SetMessage(std::string_view message);

 private:
  char message_[256];
  size_t messageLength_ = 0;
  uintptr_t address_ = 0;
};

// A fault reported by the processor or the system, with its record.
class EExternal : public Exception {
 public:
  EExternal(std::string_view message, const platform::FaultRecord& record)
      : Exception(message), record_(record) {}
  const char* ClassName() const override { return "EExternal"; }
  const platform::FaultRecord& Record() const { return record_; }

 private:
  platform::FaultRecord record_;
};

// Declares a failure class that adds nothing to its parent but its name and
// the number of the plain run-time error line.
#define CONSOLE_FAILURE_CLASS(Name, Parent, Number)                   \
  class Name : public Parent {                                        \
   public:                                                            \
    using Parent::Parent;                                             \
    const char* ClassName() const override { return #Name; }          \
    int RuntimeErrorNumber() const override { return Number; }        \
  }

CONSOLE_FAILURE_CLASS(EIntError, EExternal, 217);
CONSOLE_FAILURE_CLASS(EDivByZero, EIntError, 200);
CONSOLE_FAILURE_CLASS(ERangeError, EIntError, 201);
CONSOLE_FAILURE_CLASS(EIntOverflow, EIntError, 215);
CONSOLE_FAILURE_CLASS(EMathError, EExternal, 217);
CONSOLE_FAILURE_CLASS(EInvalidOp, EMathError, 207);
CONSOLE_FAILURE_CLASS(EZeroDivide, EMathError, 200);
CONSOLE_FAILURE_CLASS(EOverflow, EMathError, 205);
CONSOLE_FAILURE_CLASS(EUnderflow, EMathError, 206);
CONSOLE_FAILURE_CLASS(EAccessViolation, EExternal, 216);
CONSOLE_FAILURE_CLASS(EPrivilege, EExternal, 218);
CONSOLE_FAILURE_CLASS(EStackOverflow, EExternal, 202);
CONSOLE_FAILURE_CLASS(EControlC, EExternal, 217);
CONSOLE_FAILURE_CLASS(EExternalException, EExternal, 255);
CONSOLE_FAILURE_CLASS(EHeapException, Exception, 217);
CONSOLE_FAILURE_CLASS(EOutOfMemory, EHeapException, 203);
CONSOLE_FAILURE_CLASS(EInvalidPointer, EHeapException, 204);

#undef CONSOLE_FAILURE_CLASS

// A failed console statement, with the I/O error code that the failing
// operation recorded. The message follows from the code: 106 gives
// "Invalid numeric input", a code without a message of its own gives
// "I/O error 232".
class EInOutError : public Exception {
 public:
  explicit EInOutError(int32_t code);
  const char* ClassName() const override { return "EInOutError"; }
  int RuntimeErrorNumber() const override { return errorCode_ & 0xFF; }
  int32_t ErrorCode() const { return errorCode_; }

 private:
  int32_t errorCode_;
};

// Room for any failure that MapFault makes, so that a fault can be turned
// into a failure without asking for memory.
struct alignas(EExternal) FaultFailureStorage {
  unsigned char bytes[sizeof(EExternal)];
};

// Makes the failure for a fault record, by the meaning of the fault: its
// class and message, with the record attached. For example an integer
// quotient that does not fit gives EIntOverflow "Integer overflow", and an
// access violation inside the program gives EAccessViolation
// "Access violation at address 00401A2B in module 'rootcalc'. Read of
// address 00000000".
EExternal& MapFault(const platform::FaultRecord& record, FaultFailureStorage& storage);

}  // namespace console
