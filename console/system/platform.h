// The operating-system services of the run time: the one seam through which
// it reaches the system.
//
// Every service is a call through one table, SystemCalls. One file per
// platform (platform_posix.cpp, platform_win32.cpp) fills the table with the
// system's own calls, and the build picks the file; platform.cpp holds what
// both share. A test replaces entries of the table to make a write fail, a
// read come back short or the process's end return to the test, without a
// real device, and RestoreSystemCalls() puts the system back.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console::platform {

// A standard handle as the system gives it. Opaque to the run time.
using Handle = intptr_t;
inline constexpr Handle kNoHandle = -1;

enum class StandardHandleKind { Input, Output, Error };

enum class HandleType {
  CharacterDevice,  // a console or another character device
  FileOrPipe,       // a disk file or a pipe
  Unknown,          // the type cannot be told
};

// The program or library file that holds a code address: its file name
// without directory, and its start address. The name is the one the file
// had when it was loaded, even after it has been removed or replaced.
struct ModuleInfo {
  char name[256];
  uintptr_t start;
};

// Faults that the processor or the system reports, by meaning.
enum class FaultKind {
  IntegerDivideByZero,
  IntegerOverflow,
  ArrayBoundsExceeded,
  FloatInvalidOperation,
  FloatStackCheck,
  FloatInexactResult,
  FloatDivideByZero,
  FloatOverflow,
  FloatUnderflow,
  FloatDenormalOperand,
  AccessViolation,
  PrivilegedInstruction,
  StackOverflow,
  ConsoleInterrupt,
  Other,
};

// What the system tells about a fault.
struct FaultRecord {
  FaultKind kind;
  uint32_t code;            // the system's own code for the fault
  uintptr_t address;        // the instruction at which it was reported
  int parameterCount;
  uintptr_t parameters[2];  // access violation: 0 read / 1 write, address
};

// Called for every fault that the processor or the system traps, on the
// faulting thread and on a stack of its own. Must not return.
using FaultHandler = void (*)(const FaultRecord& record);

struct SystemCalls {
  // The handle of a standard stream, or kNoHandle when the process has none.
  Handle (*standardHandle)(StandardHandleKind kind);
  HandleType (*typeOfHandle)(Handle handle);
  void (*closeHandle)(Handle handle);
  // Reads up to `size` bytes. Returns 0 and sets `count` on success (a
  // count of 0 is the end of input), or the system's error number. Waits
  // for input as on a blocking handle even where the parent has made the
  // handle non-blocking: "try again" is no error.
  int (*read)(Handle handle, char* buffer, int size, int& count);
  // Writes all `size` bytes, waiting while the handle can take no more,
  // non-blocking or not. Returns 0 or the system's error number.
  int (*write)(Handle handle, const char* buffer, int size);
  // The module that holds a code address; false when none holds it.
  bool (*moduleOfAddress)(uintptr_t address, ModuleInfo& module);
  // Converts a text to the console's character set, in place.
  void (*convertToConsoleCharset)(char* text, size_t length);
  // Asks the system-wide hook for unhandled failures whether the program
  // may report the failure raised at `address` itself. False means that
  // the system ends the process.
  bool (*unhandledFailureHookAllowsReport)(uintptr_t address);
  // On the machine class whose floating-point masks come from a
  // machine-wide setting: that setting's value, when it exists.
  bool (*readMachineFloatingPointMasks)(uint32_t& masks);
  // Directs the faults that the system traps to `handler`, or back to the
  // system's default action. The faults reach the handler even where the
  // parent held them back, and a write that the system would end the
  // process for (a pipe with no reader, a file beyond its size limit)
  // fails with an error number instead.
  void (*installFaultHandler)(FaultHandler handler);
  void (*removeFaultHandler)();
  // Ends the process. It must not return; a test's replacement may leave
  // by a jump or an exception instead.
  void (*exitProcess)(int code);
};

// The table in force, which a test may change entry by entry.
SystemCalls& Calls();
// The system's own calls, as the table holds them at start.
const SystemCalls& RealSystemCalls();
void RestoreSystemCalls();

// Whether a read error number means that the writing end has gone away,
// which a reader takes as the end of input.
bool IsBrokenPipe(int error);

// The services, called through the table.
Handle StandardHandle(StandardHandleKind kind);
HandleType TypeOfHandle(Handle handle);
void CloseHandle(Handle handle);
int Read(Handle handle, char* buffer, int size, int& count);
int Write(Handle handle, const char* buffer, int size);
bool ModuleOfAddress(uintptr_t address, ModuleInfo& module);
void ConvertToConsoleCharset(char* text, size_t length);
bool UnhandledFailureHookAllowsReport(uintptr_t address);
bool ReadMachineFloatingPointMasks(uint32_t& masks);
void InstallFaultHandler(FaultHandler handler);
void RemoveFaultHandler();
[[noreturn]] void ExitProcess(int code);

// The module of the run time's own code, which is linked into the program:
// the program's file, as the failure report names it. When the system
// names no module there, its name is "program" and its start 0.
ModuleInfo ProgramModule();

// Module names as the platform files make them: the part of a path after
// its last separator, copied into the 256 characters of a ModuleInfo.
void SetModuleName(ModuleInfo& module, const char* path, const char* separators);

}  // namespace console::platform
