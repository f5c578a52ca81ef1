/*
 * Builds, copies and throws failure objects. A fault record goes through MapFault, which chooses
 * class and message by its kind, and Make, which constructs the object in the caller's storage and
 * gives it the record's address. A failure that code finds by itself ends in RaiseFailure, which
 * sets the address and throws a copy of the object's own class. ThrowArithmeticFault joins both
 * paths by filling in a record first.
 */
#include "failures.h"

#include <cstring>

#include "composed_text.h"

namespace console {

Exception::Exception(std::string_view message) { SetMessage(message); }

void Exception::SetMessage(std::string_view message) {
  // The stored length is the length after the cut, at most 255, so Message() never reaches past
  // the buffer.
  messageLength_ = message.size() < sizeof message_ ? message.size() : sizeof message_ - 1;
  std::memcpy(message_, message.data(), messageLength_);
  message_[messageLength_] = '\0';
}

// Each class copies itself as its own type. A class that inherited this function would be copied
// as its parent, with the parent's name and number. Whatever `storage` held is overwritten without
// a destructor call.
Exception& Exception::CopyInto(FailureStorage& storage) const { return *new (storage.bytes) Exception(*this); }
Exception& EExternal::CopyInto(FailureStorage& storage) const { return *new (storage.bytes) EExternal(*this); }
Exception& EInOutError::CopyInto(FailureStorage& storage) const {
  return *new (storage.bytes) EInOutError(*this);
}

namespace {

// `value` in upper-case hexadecimal, with leading zeros up to `minimumDigits`
// and no more, and a terminating zero; returns the number of digits.
size_t HexText(uint64_t value, size_t minimumDigits, char (&text)[17]) {
  // Grows the length while digits remain above it: 0x123456789 with a minimum of 8 still has a 1
  // above bit 32, so it gets nine digits. Testing for 16 first keeps the shift below 64 bits,
  // where it would be undefined.
  size_t length = minimumDigits;
  while (length < 16 && (value >> (4 * length)) != 0) ++length;
  for (size_t place = 0; place < length; ++place) {
    // Fills from the right, as place 0 is the lowest four bits: 0x1F with length 2 puts F at index
    // 1, then 1 at index 0.
    text[length - 1 - place] = "0123456789ABCDEF"[(value >> (4 * place)) & 0xF];
  }
  text[length] = '\0';
  return length;
}

}  // namespace

size_t HexAddressText(uintptr_t address, char (&text)[17]) { return HexText(address, 8, text); }

namespace {

// A message is put together in the room a failure has for it.
using MessageText = ComposedText<256>;

// The view points into `text`, so the caller's array must outlive its use.
std::string_view AddressText(uintptr_t address, char (&text)[17]) { return {text, HexAddressText(address, text)}; }

// `message` must come in empty, because an unlisted code is appended to it. The result may point
// into its text.
std::string_view InOutErrorMessage(int32_t code, MessageText& message) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case kInvalidNumericInput: return "Invalid numeric input";
  }
  return (message << "I/O error " << code).View();
}

template <typename Failure>
EExternal& Make(FailureStorage& storage, std::string_view message, const platform::FaultRecord& record) {
  static_assert(sizeof(Failure) <= sizeof storage.bytes);
  Failure* failure = new (storage.bytes) Failure(message, record);
  // MapFault's caller thus gets a failure that already has its address, with no SetAddress of its
  // own.
  failure->SetAddress(record.address);
  return *failure;
}

EExternal& MakeAccessViolation(FailureStorage& storage, const platform::FaultRecord& record) {
  char instruction[17];
  char accessed[17];
  char text[256];
  MessageText message(text);
  message << "Access violation at address " << AddressText(record.address, instruction);
  platform::ModuleInfo module;
  if (platform::ModuleOfAddress(record.address, module)) message << " in module '" << module.name << "'";
  // A non-zero first parameter selects "Write"; the second is the address accessed. Either one is
  // read only if parameterCount covers it, and an absent address shows as 00000000.
  message << ". " << (record.parameterCount > 0 && record.parameters[0] != 0 ? "Write" : "Read")
          << " of address " << AddressText(record.parameterCount > 1 ? record.parameters[1] : 0, accessed);
  return Make<EAccessViolation>(storage, message.View(), record);
}

// "External exception C000001D": the code in hexadecimal, without leading
// zeros.
EExternal& MakeExternalException(FailureStorage& storage, const platform::FaultRecord& record) {
  char hex[17];
  // The minimum of one digit makes a code of 0 show as "0" rather than as nothing.
  const size_t count = HexText(record.code, 1, hex);
  char text[256];
  MessageText message(text);
  message << "External exception " << std::string_view(hex, count);
  return Make<EExternalException>(storage, message.View(), record);
}

}  // namespace

EInOutError::EInOutError(int32_t code) : Exception(""), errorCode_(code) {
  char text[256];
  MessageText message(text);
  // Copies the text into the object while the local array behind it still exists.
  SetMessage(InOutErrorMessage(code, message));
}

EExternal& MapFault(const platform::FaultRecord& record, FailureStorage& storage) {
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
  // Also takes a kind that no case names, so every record yields a failure.
  return MakeExternalException(storage, record);
}

void RaiseFailure(Exception& failure, uintptr_t address) {
  // The address must be set before the throw, since the handler receives a copy made at that
  // moment. It replaces an address that the failure already had.
  failure.SetAddress(address);
  failure.Throw();
  // Throw() never returns, though a virtual call does not say so.
  __builtin_unreachable();
}

void ThrowArithmeticFault(FaultKind fault, uintptr_t address) {
  // The braces initialise the fields that are not set below, so the copy of the record kept in the
  // failure holds no leftover stack contents.
  platform::FaultRecord record{};
  record.kind = fault;
  record.address = address;
  FailureStorage storage;
  // The failure lives in this function's own storage, which is gone once the stack unwinds; that
  // works because Throw() throws a copy.
  RaiseFailure(MapFault(record, storage), address);
}

}  // namespace console
