// The system services of the run time on a JavaScript host: a web page,
// whose terminal is the console, or node, where the standard streams are the
// process's descriptors. The program is a WebAssembly module; what the host
// does for it is in javascript_host/, which every program links as
// JavaScript libraries, and this file calls it and nothing else.
#include <emscripten/emscripten.h>

#include "javascript_error_numbers.h"
#include "platform.h"
#include "platform_file.h"

// The host's side, in javascript_host/: the streams in host_io.js, the
// module of an address in frames.js, the traps and the end in run.js.
extern "C" {
// The handle of standard input (0), output (1) or error (2), or -1.
int numconsole_host_standard_handle(int kind);
// A HostHandleType below.
int numconsole_host_type_of_handle(int handle);
void numconsole_host_close(int handle);
// One read and one write each, as the table's entries: 0 or the host's
// error number. A read in the page waits for the terminal: the module is
// unwound and rewound around it.
int numconsole_host_read(int handle, char* buffer, int size, int* count);
int numconsole_host_write(int handle, const char* buffer, int size, int* written);
// One wait for a descriptor that answered "not ready yet".
void numconsole_host_wait(int handle);
// The program's name and where the code of its module starts in the
// module's bytes, and how long it is.
void numconsole_host_module(char* name, int nameSize, uint32_t* codeStart, uint32_t* codeSize);
// Whether the traps of the engine go to numconsole_trap below.
void numconsole_host_catch_traps(int catching);
[[noreturn]] void numconsole_host_exit(int code);
}

namespace console::platform {

namespace {

// The types of handle as the host tells them; javascript_host/host_io.js
// numbers them alike (numconsoleHost.handleType), and the build holds its
// numbers to these (CheckHostNumbers.cmake).
enum class HostHandleType { Console = 0, FileOrPipe = 1, Unknown = 2 };

Handle HostStandardHandle(StandardHandleKind kind) {
  const int number = kind == StandardHandleKind::Input ? 0 : kind == StandardHandleKind::Output ? 1 : 2;
  const int handle = numconsole_host_standard_handle(number);
  return handle < 0 ? kNoHandle : handle;
}

HandleType HostTypeOfHandle(Handle handle) {
  switch (static_cast<HostHandleType>(numconsole_host_type_of_handle(static_cast<int>(handle)))) {
    case HostHandleType::Console: return HandleType::CharacterDevice;
    case HostHandleType::FileOrPipe: return HandleType::FileOrPipe;
    case HostHandleType::Unknown: break;
  }
  return HandleType::Unknown;
}

void HostCloseHandle(Handle handle) { numconsole_host_close(static_cast<int>(handle)); }

// One call of the host each: the loops over them are Read and Write, in
// read_write_loops.cpp.
int HostRead(Handle handle, char* buffer, int size, int& count) {
  count = 0;
  const int error = numconsole_host_read(static_cast<int>(handle), buffer, size, &count);
  if (error != 0) count = 0;
  return error;
}

int HostWrite(Handle handle, const char* buffer, int size, int& written) {
  written = 0;
  const int error = numconsole_host_write(static_cast<int>(handle), buffer, size, &written);
  if (error != 0) written = 0;
  return error;
}

// node has no call that waits for a descriptor to be ready: the wait is a
// pause, after which the call is made again. It cannot be interrupted and
// does not fail. The page's terminal is never "not ready": a read waits for
// its line, a write is shown at once.
int HostWaitUntilReady(Handle handle, Readiness) {
  numconsole_host_wait(static_cast<int>(handle));
  return 0;
}

// The module is the program's own: a code address is an offset in the
// module's bytes, as the engine counts it, and the module starts where its
// code starts, so that the report's address counts from the first byte of
// the code section's contents, as the module's debugging data counts.
bool HostModuleOfAddress(uintptr_t address, ModuleInfo& module) {
  char name[sizeof module.name];
  uint32_t codeStart = 0;
  uint32_t codeSize = 0;
  numconsole_host_module(name, sizeof name, &codeStart, &codeSize);
  if (address < codeStart || address - codeStart >= codeSize) return false;
  SetModuleName(module, name, "/");
  module.start = codeStart;
  return true;
}

// The terminal shows the bytes that the program writes; there is no second
// character set.
void HostConvertToConsoleCharset(char*, size_t) {}

// No host has a hook for unhandled failures: the program always reports.
bool HostUnhandledFailureHookAllowsReport(uintptr_t) { return true; }

// The machine class that sets its own masks is no JavaScript host.
bool HostReadMachineFloatingPointMasks(uint32_t&) { return false; }

FaultHandler installedHandler = nullptr;

// WebAssembly has no signals and no masks to unblock: a trap unwinds the
// module's whole stack into the host, and the host, where it catches one,
// calls numconsole_trap with what it learnt.
void HostInstallFaultHandler(FaultHandler handler) {
  installedHandler = handler;
  numconsole_host_catch_traps(1);
}

void HostRemoveFaultHandler() {
  numconsole_host_catch_traps(0);
  installedHandler = nullptr;
}

// node ignores SIGPIPE and SIGXFSZ from its start, so that a write to a
// pipe with no reader fails with EPIPE and one beyond the file-size limit
// with EFBIG; the page's terminal takes every write.
void HostKeepFailedWritesFromEndingProcess() {}

void HostExitProcess(int code) { numconsole_host_exit(code); }

}  // namespace

const SystemCalls kSystemCalls = {
    HostStandardHandle,
    HostTypeOfHandle,
    HostCloseHandle,
    HostRead,
    HostWrite,
    HostWaitUntilReady,
    HostModuleOfAddress,
    HostConvertToConsoleCharset,
    HostUnhandledFailureHookAllowsReport,
    HostReadMachineFloatingPointMasks,
    HostKeepFailedWritesFromEndingProcess,
    HostInstallFaultHandler,
    HostRemoveFaultHandler,
    HostExitProcess,
};

// Every call of this file is in the shared table.
void RestorePlatformCalls() {}

// The answers of the loops of read_write_loops.cpp: the host's numbers,
// Linux's. A read under node is the system's read, passed on by the host as
// it answered: a read that a signal interrupted is made again (a write node
// takes up again itself). A parent may hand on a descriptor that does not
// wait (O_NONBLOCK): the program waits and tries again, as on a descriptor
// that waits. The page's terminal answers none of these.
const PosixErrorNumbers kPosixErrorNumbers = {
    javascript_errors::kInterrupted, javascript_errors::kNotReadyYet, javascript_errors::kNotReadyYet,
    javascript_errors::kIOError,     javascript_errors::kBrokenPipe,
};

// The traps that the host tells apart, by the engine's error and its words
// for it: what the engine raised, not yet what it means. numconsole_trap
// below turns each into a fault record by meaning (fault_kind.h), the one
// place where the two meet: two traps may be faults of one kind, told
// apart by the code or the access that the record carries.
// javascript_host/traps.js numbers them alike (numconsoleTraps.trap), and
// the build holds its numbers to these (CheckHostNumbers.cmake).
enum class Trap {
  Unreachable = 0,           // the instruction unreachable
  MemoryOutOfBounds = 1,     // a load or store beyond the memory
  CallStackExhausted = 2,    // the engine's call stack is full
  IntegerDivideByZero = 3,   // a division or remainder by zero
  IntegerOverflow = 4,       // a quotient that does not fit
  InvalidConversion = 5,     // a real that no integer can hold
  InvalidIndirectCall = 6,   // a call through a null or mistyped pointer
  Unplaced = 7,              // an error out of the module that is no trap the host knows
};

// The codes that a trap's record carries (the host has none of its own):
// those of the faults of the same meaning on Windows. A report shows the
// code only of a fault that has no class of its own ("External exception
// C000001D").
constexpr uint32_t kIllegalInstructionCode = 0xC000001D;
constexpr uint32_t kAccessViolationCode = 0xC0000005;
constexpr uint32_t kStackOverflowCode = 0xC00000FD;
constexpr uint32_t kIntegerDivideByZeroCode = 0xC0000094;
constexpr uint32_t kIntegerOverflowCode = 0xC0000095;
constexpr uint32_t kFloatInvalidOperationCode = 0xC0000090;
// An error that the host cannot place has no fault of that meaning: it
// carries a code of the range of the programs' own exceptions on Windows
// (0xE...), which no fault of the system has.
constexpr uint32_t kUnplacedErrorCode = 0xE0000001;

}  // namespace console::platform

// The host calls this after a trap, with the module's stack already gone,
// when a fault handler is installed. `address` is the offset of the trapping
// instruction in the module's bytes; `wrote` is 1 for a store that left the
// memory, 0 for a load.
extern "C" EMSCRIPTEN_KEEPALIVE void numconsole_trap(int trap, uintptr_t address, int wrote) {
  using namespace console::platform;
  using console::FaultKind;
  FaultRecord record{};
  record.address = address;
  // `unreachable` is what an undefined instruction is elsewhere: it carries
  // the code of an illegal instruction.
  switch (static_cast<Trap>(trap)) {
    case Trap::Unreachable:
      record.kind = FaultKind::Other;
      record.code = kIllegalInstructionCode;
      break;
    case Trap::MemoryOutOfBounds:
      // The engine tells neither the address nor the access: the
      // instruction tells the access, and the address stays 0.
      record.kind = FaultKind::AccessViolation;
      record.code = kAccessViolationCode;
      record.parameterCount = 2;
      record.parameters[0] = wrote != 0 ? 1 : 0;
      break;
    case Trap::CallStackExhausted:
      record.kind = FaultKind::StackOverflow;
      record.code = kStackOverflowCode;
      break;
    case Trap::IntegerDivideByZero:
      record.kind = FaultKind::IntegerDivideByZero;
      record.code = kIntegerDivideByZeroCode;
      break;
    case Trap::IntegerOverflow:
      record.kind = FaultKind::IntegerOverflow;
      record.code = kIntegerOverflowCode;
      break;
    case Trap::InvalidConversion:
      record.kind = FaultKind::FloatInvalidOperation;
      record.code = kFloatInvalidOperationCode;
      break;
    case Trap::InvalidIndirectCall:
      // A call through address 0, as elsewhere.
      record.kind = FaultKind::AccessViolation;
      record.code = kAccessViolationCode;
      record.parameterCount = 2;
      break;
    case Trap::Unplaced:
      record.kind = FaultKind::Other;
      record.code = kUnplacedErrorCode;
      break;
  }
  if (installedHandler != nullptr) installedHandler(record);
  numconsole_host_exit(1);
}
