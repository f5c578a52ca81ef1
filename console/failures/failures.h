// Run-time failures: the objects that end a program with the failure report.
//
// Every failure has a class name, a message and the code address at which it
// was raised. Faults that the processor or the system reports belong under
// EExternal and carry the system's fault record; the two memory failures
// belong under EHeapException; a failed console statement is EInOutError.
// Messages live in a fixed buffer inside the object, so making or copying a
// failure asks for no memory. Throwing one takes the C++ run time's
// exception memory, which keeps a reserve for when the heap has none.
//
// A failure that code finds by itself travels one way: RaiseFailure throws
// it, as its own class, with the place that found it as its address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>

#include "fault_kind.h"
#include "platform.h"

namespace console {

struct FailureStorage;

// The number of the plain run-time error line for a failure without a
// number of its own: Control-C, the classes that group others, and an
// exception that is no failure of the run time.
inline constexpr int kGeneralRuntimeError = 217;

class Exception {
 public:
  explicit Exception(std::string_view message);
  virtual ~Exception() = default;

  virtual const char* ClassName() const { return "Exception"; }
  // The number that the plain run-time error line shows for this failure.
  virtual int RuntimeErrorNumber() const { return kGeneralRuntimeError; }
  // Throws a copy of this failure, of its own class.
  [[noreturn]] virtual void Throw() const { throw *this; }
  // Copies this failure, of its own class, into `storage`.
  virtual Exception& CopyInto(FailureStorage& storage) const;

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
  [[noreturn]] void Throw() const override { throw *this; }
  Exception& CopyInto(FailureStorage& storage) const override;
  const platform::FaultRecord& Record() const { return record_; }

 private:
  platform::FaultRecord record_;
};

// Room for a copy of any failure.
struct FailureStorage {
  alignas(EExternal) unsigned char bytes[sizeof(EExternal)];
};

// Declares a failure class that adds nothing to its parent but its name and
// the number of the plain run-time error line.
#define CONSOLE_FAILURE_CLASS(Name, Parent, Number)                              \
  class Name : public Parent {                                                   \
   public:                                                                       \
    using Parent::Parent;                                                        \
    const char* ClassName() const override { return #Name; }                     \
    int RuntimeErrorNumber() const override { return Number; }                   \
    [[noreturn]] void Throw() const override { throw *this; }                    \
    Exception& CopyInto(FailureStorage& storage) const override {                \
      static_assert(sizeof(Name) <= sizeof storage.bytes, "room for a " #Name);  \
      return *new (storage.bytes) Name(*this);                                   \
    }                                                                            \
  }

CONSOLE_FAILURE_CLASS(EIntError, EExternal, kGeneralRuntimeError);
CONSOLE_FAILURE_CLASS(EDivByZero, EIntError, 200);
CONSOLE_FAILURE_CLASS(ERangeError, EIntError, 201);
CONSOLE_FAILURE_CLASS(EIntOverflow, EIntError, 215);
CONSOLE_FAILURE_CLASS(EMathError, EExternal, kGeneralRuntimeError);
CONSOLE_FAILURE_CLASS(EInvalidOp, EMathError, 207);
CONSOLE_FAILURE_CLASS(EZeroDivide, EMathError, 200);
CONSOLE_FAILURE_CLASS(EOverflow, EMathError, 205);
CONSOLE_FAILURE_CLASS(EUnderflow, EMathError, 206);
CONSOLE_FAILURE_CLASS(EAccessViolation, EExternal, 216);
CONSOLE_FAILURE_CLASS(EPrivilege, EExternal, 218);
CONSOLE_FAILURE_CLASS(EStackOverflow, EExternal, 202);
CONSOLE_FAILURE_CLASS(EControlC, EExternal, kGeneralRuntimeError);
CONSOLE_FAILURE_CLASS(EExternalException, EExternal, 255);
CONSOLE_FAILURE_CLASS(EHeapException, Exception, kGeneralRuntimeError);
CONSOLE_FAILURE_CLASS(EOutOfMemory, EHeapException, 203);
CONSOLE_FAILURE_CLASS(EInvalidPointer, EHeapException, 204);

#undef CONSOLE_FAILURE_CLASS

// The I/O error codes that the console streams record themselves: Input
// cannot be opened; Output cannot be opened, or the type of its handle
// cannot be told; a number token that the conversion refuses. Every other
// code is the system's error number of a failed read or write.
inline constexpr int32_t kInputNotOpened = 104;
inline constexpr int32_t kOutputNotOpened = 105;
inline constexpr int32_t kInvalidNumericInput = 106;

// A failed console statement, with the I/O error code that the failing
// operation recorded. The message follows from the code:
// kInvalidNumericInput gives "Invalid numeric input", a code without a
// message of its own gives "I/O error 232".
class EInOutError : public Exception {
 public:
  explicit EInOutError(int32_t code);
  const char* ClassName() const override { return "EInOutError"; }
  int RuntimeErrorNumber() const override { return errorCode_ & 0xFF; }
  [[noreturn]] void Throw() const override { throw *this; }
  Exception& CopyInto(FailureStorage& storage) const override;
  int32_t ErrorCode() const { return errorCode_; }

 private:
  int32_t errorCode_;
};

// Makes the failure for a fault record in `storage`, by the meaning of the
// fault: its class and message, with the record attached and the record's
// address as the failure's. For example an integer quotient that does not
// fit gives EIntOverflow "Integer overflow", and an access violation inside
// the program gives EAccessViolation "Access violation at address 00401A2B
// in module 'rootcalc'. Read of address 00000000". Needs no memory, so a
// trap's handler may call it.
EExternal& MapFault(const platform::FaultRecord& record, FailureStorage& storage);

// The one way of a failure that code finds by itself (CheckIO's
// EInOutError, the memory manager's failures, and through
// ThrowArithmeticFault the faults of arithmetic that code tests for):
// gives `failure` the address `address`, the return address into the code
// that called the function which found it (caller_address.h), and throws a
// copy of it, of its own class.
[[noreturn]] void RaiseFailure(Exception& failure, uintptr_t address);

// Raises the failure of an arithmetic fault that code found by itself: the
// failure that MapFault makes for a trap of the same kind, with `address`
// as its address. It never returns. The run time hands it to the
// processor's arithmetic as its fault handler.
void ThrowArithmeticFault(FaultKind fault, uintptr_t address);

// A code address in the messages of failures and in the report: eight
// upper-case hexadecimal digits, or as many as an address needs beyond
// them, so that no address is ever shown wrong. Returns the length.
size_t HexAddressText(uintptr_t address, char (&text)[17]);

}  // namespace console
