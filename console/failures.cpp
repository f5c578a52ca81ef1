/*
 * Turns fault records and I/O error codes into failure objects that carry a finished message.
 * MapFault chooses the class and its text by the record's kind; for an access violation, or a kind
 * without a class of its own, the text is composed first. Make then constructs the object in
 * storage that the caller passes, so the object itself takes no heap memory. The message is copied
 * into the object's fixed buffer, which is why texts may be composed in local arrays.
 */
#include "console/failures.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace console {

Exception::Exception(std::string_view message) { SetMessage(message); }

void Exception::SetMessage(std::string_view message) {
  // One byte is kept for the terminating zero, so a message of 300 characters is cut to its first
  // 255.
  messageLength_ = message.size() < sizeof message_ ? message.size() : sizeof message_ - 1;
  std::memcpy(message_, message.data(), messageLength_);
  message_[messageLength_] = '\0';
}

namespace {

// The result points at a literal or into `buffer`, so it must be copied before `buffer` goes away.
// The longest number, -2147483648, gives 21 characters, which fit in the 32.
std::string_view InOutErrorMessage(int32_t code, char (&buffer)[32]) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    default: {
      int length = std::snprintf(buffer, sizeof buffer, "I/O error %d", static_cast<int>(code));
      return {buffer, static_cast<size_t>(length)};
    }
  }
}

// Addresses in messages take at least eight upper-case hexadecimal digits;
// one that needs more keeps them all rather than show a wrong address.
int FormatAddress(char* out, size_t size, uintptr_t address) {
  return std::snprintf(out, size, "%08llX", static_cast<unsigned long long>(address));
}

template <typename Failure>
EExternal& Make(FaultFailureStorage& storage, std::string_view message,
                const platform::FaultRecord& record) {
  static_assert(sizeof(Failure) <= sizeof storage.bytes);
  // The reference points into `storage` and is valid only as long as that lives; a second failure
  // made there overwrites the first.
  return *new (storage.bytes) Failure(message, record);
}

EExternal& MakeAccessViolation(FaultFailureStorage& storage, const platform::FaultRecord& record) {
  char instruction[24];
  char accessed[24];
  FormatAddress(instruction, sizeof instruction, record.address);
  // Each parameter is read only if parameterCount covers it. A record without parameters is
  // therefore reported as "Read of address 00000000".
  FormatAddress(accessed, sizeof accessed, record.parameterCount > 1 ? record.parameters[1] : 0);
  const char* access = record.parameterCount > 0 && record.parameters[0] != 0 ? "Write" : "Read";
  // The fixed words and two addresses of up to 16 digits stay below 128 characters, so the module
  // name has its full size left. SetMessage may still cut the result.
  char message[sizeof(platform::ModuleInfo::name) + 128];
  platform::ModuleInfo module;
  if (platform::ModuleOfAddress(record.address, module)) {
    std::snprintf(message, sizeof message, "Access violation at address %s in module '%s'. %s of address %s",
                  instruction, module.name, access, accessed);
  } else {
    std::snprintf(message, sizeof message, "Access violation at address %s. %s of address %s",
                  instruction, access, accessed);
  }
  return Make<EAccessViolation>(storage, message, record);
}

}  // namespace

// The base starts with an empty message because the text of an unlisted code needs `buffer`, which
// exists only in the body.
EInOutError::EInOutError(int32_t code) : Exception(""), errorCode_(code) {
  char buffer[32];
  SetMessage(InOutErrorMessage(code, buffer));
}

EExternal& MapFault(const platform::FaultRecord& record, FaultFailureStorage& storage) {
  using platform::FaultKind;
  switch (record.kind) {
    case FaultKind::IntegerDivideByZero:
      return Make<EDivByZero>(storage, "Division by zero", record);
    case FaultKind::IntegerOverflow:
      return Make<EIntOverflow>(storage, "Integer overflow", record);
    case FaultKind::ArrayBoundsExceeded:
      return Make<ERangeError>(storage, "Range check error", record);
    case FaultKind::FloatInvalidOperation:
    case FaultKind::FloatStackCheck:
    case FaultKind::FloatInexactResult:
      return Make<EInvalidOp>(storage, "Invalid floating point operation", record);
    case FaultKind::FloatDivideByZero:
      return Make<EZeroDivide>(storage, "Floating point division by zero", record);
    case FaultKind::FloatOverflow:
      return Make<EOverflow>(storage, "Floating point overflow", record);
    case FaultKind::FloatUnderflow:
    case FaultKind::FloatDenormalOperand:
      return Make<EUnderflow>(storage, "Floating point underflow", record);
    case FaultKind::AccessViolation:
      return MakeAccessViolation(storage, record);
    case FaultKind::PrivilegedInstruction:
      return Make<EPrivilege>(storage, "Privileged instruction", record);
    case FaultKind::StackOverflow:
      return Make<EStackOverflow>(storage, "Stack overflow", record);
    case FaultKind::ConsoleInterrupt:
      return Make<EControlC>(storage, "Control-C hit", record);
    case FaultKind::Other:
      break;
  }
  // Reached for Other and for a value that no case names. Eight hexadecimal digits make 27
  // characters in all.
  char message[48];
  std::snprintf(message, sizeof message, "External exception %X", static_cast<unsigned>(record.code));
  return Make<EExternalException>(storage, message, record);
}

}  // namespace console
