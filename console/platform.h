// The few operating-system services the run time needs.
//
// Everything that differs between operating systems sits behind these
// declarations; one source file per platform implements them and the build
// picks the file. Nothing else in the run time or the programs asks which
// system it runs on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console::platform {

// A standard handle as the system gives it. Opaque to the run time.
using Handle = intptr_t;
inline constexpr Handle kNoHandle = -1;

enum class StandardHandleKind { Input, Output, Error };

// The handle of a standard stream, or kNoHandle when the process has none.
Handle StandardHandle(StandardHandleKind kind);

enum class HandleType {
  CharacterDevice,  // a console or another character device
  FileOrPipe,       // a disk file or a pipe
  Unknown,          // the type cannot be told
};
HandleType TypeOfHandle(Handle handle);
void CloseHandle(Handle handle);

// Reads up to `size` bytes. Returns 0 and sets `count` on success (a count
// of 0 is the end of input), or the system's error number.
int Read(Handle handle, char* buffer, int size, int& count);
// Whether a read error number means that the writing end has gone away,
// which a reader takes as the end of input.
bool IsBrokenPipe(int error);
// Writes all `size` bytes. Returns 0 or the system's error number.
int Write(Handle handle, const char* buffer, int size);

// The program or library file that holds a code address: its file name
// without directory, and its start address. False when none holds it.
struct ModuleInfo {
  char name[256];
  uintptr_t start;
};
bool ModuleOfAddress(uintptr_t address, ModuleInfo& module);

// Converts a text to the console's character set, in place.
void ConvertToConsoleCharset(char* text, size_t length);

// Asks the system-wide hook for unhandled failures whether the program may
// report the failure raised at `address` itself. False means the system
// ends the process.
bool UnhandledFailureHookAllowsReport(uintptr_t address);

// Whether the machine belongs to the class whose floating-point masks come
// from a machine-wide setting, and that setting's value when it exists.
bool ReadMachineFloatingPointMasks(uint32_t& masks);

[[noreturn]] void ExitProcess(int code);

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

// Called for every fault, on the faulting thread. Must not return.
using FaultHandler = void (*)(const FaultRecord& record);
void InstallFaultHandler(FaultHandler handler);
void RemoveFaultHandler();

// Test seam: the system calls behind Read and Write, replaceable so that a
// test can make them fail or return short counts without a real device.
// `exitProcess` lets a harness that runs a whole program in its own process
// take back control where the program would end; it must not return (if it
// does, or is null, ExitProcess ends the process all the same).
struct SystemCalls {
  int (*read)(Handle handle, char* buffer, int size, int& count);
  int (*write)(Handle handle, const char* buffer, int size);
  HandleType (*typeOfHandle)(Handle handle);
  Handle (*standardHandle)(StandardHandleKind kind);
  void (*exitProcess)(int code);
};
SystemCalls& Calls();

}  // namespace console::platform
