// The operating-system services of the run time: the one seam through which
// it reaches the system.
//
// The seam has two levels. SystemCalls is a table of the system's own
// calls, each one call of the system as it answers, with no loop around it:
// one read, one write, one wait for a handle that is not ready. Above the
// table are the services that the run time calls (Read, Write, ...). The
// loops that make a whole read or write of single calls live there: the
// retry after an interruption, the wait of a handle that answered "not
// ready yet", the rest of a write that took only a part. A test that
// replaces an entry of the table so meets those loops as the system would
// make them run.
//
// One file per platform (platform_posix.cpp, platform_win32.cpp,
// platform_javascript.cpp) fills the table with its system's calls
// (platform_file.h lists what each defines); the build picks the file.
// Read, Write and IsBrokenPipe, the services that differ from system to
// system, are read_write_loops.cpp's where the system answers as POSIX's
// does and the Windows file's own there; platform.cpp holds what all
// share. A test replaces entries of the table to make the k-th read or
// write fail, come back short or ask for a wait, or the end of the process
// return to the test, without a real device; RestoreSystemCalls() puts the
// system back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fault_kind.h"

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

// What the system tells about a fault: its kind by meaning (fault_kind.h,
// the processor's arithmetic raises its faults in the same words).
struct FaultRecord {
  FaultKind kind;
  uint32_t code;            // the system's own code for the fault
  uintptr_t address;        // the instruction at which it was reported
  int parameterCount;
  uintptr_t parameters[2];  // access violation: 0 read / 1 write, address
};

// Called for every fault that the processor or the system traps, on the
// faulting thread: under POSIX on a stack of its own, on Windows on the
// thread's stack and for a stack overflow on a fiber of its own, in a
// JavaScript host from the host once the trap has unwound the module.
// Must not return.
using FaultHandler = void (*)(const FaultRecord& record);

// What a wait for a handle waits for.
enum class Readiness {
  Readable,  // input to read
  Writable,  // room to write
};

// The table of the system's calls. Every platform fills every entry; where
// a call has no meaning on a system, its entry says what it does there.
struct SystemCalls {
  // The standard handles ---------------------------------------------------

  // The handle of a standard stream, or kNoHandle when the process has none.
  Handle (*standardHandle)(StandardHandleKind kind);
  HandleType (*typeOfHandle)(Handle handle);
  void (*closeHandle)(Handle handle);

  // Reading and writing: one call each, no loop ------------------------------

  // One read of up to `size` bytes. Returns 0 and sets `count` (0 is the
  // end of input), or sets `count` to 0 and returns the system's error
  // number just as the system answered: an interrupted call or a handle
  // with nothing to read yet answers so too, and Read deals with it.
  int (*read)(Handle handle, char* buffer, int size, int& count);
  // One write of up to `size` bytes. Returns 0 and sets `written`, which
  // may be less than `size`, or 0 where the handle took nothing; or sets
  // `written` to 0 and returns the system's error number as it answered.
  int (*write)(Handle handle, const char* buffer, int size, int& written);
  // One wait, after a read or write that the handle answered with "not
  // ready yet", until the handle is readable or writable, or has an error
  // or an end that the next read or write reports. Returns 0, or the
  // system's error number: the wait was interrupted, or failed, or the
  // handle is none to wait for. A system whose handles are never "not
  // ready" never needs it.
  int (*waitUntilReady)(Handle handle, Readiness readiness);

  // The failure report -------------------------------------------------------

  // The module that holds a code address; false when none holds it.
  bool (*moduleOfAddress)(uintptr_t address, ModuleInfo& module);
  // Converts a text to the console's character set, in place.
  void (*convertToConsoleCharset)(char* text, size_t length);
  // Asks the system-wide hook for unhandled failures whether the program
  // may report the failure raised at `address` itself. False means that
  // the system ends the process.
  bool (*unhandledFailureHookAllowsReport)(uintptr_t address);

  // The processor's faults and the process -----------------------------------

  // On the machine class whose floating-point masks come from a
  // machine-wide setting: that setting's value, when it exists.
  bool (*readMachineFloatingPointMasks)(uint32_t& masks);
  // Makes a write that the system would end the process for (to a pipe
  // with no reader, to a file beyond the size limit that the parent set)
  // fail with its error number instead, so that the run time reports it.
  void (*keepFailedWritesFromEndingProcess)();
  // Directs the faults that the system traps to `handler`, or back to the
  // system's default action. The faults reach the handler even where the
  // parent held them back.
  void (*installFaultHandler)(FaultHandler handler);
  void (*removeFaultHandler)();
  // Ends the process. It must not return; a test's replacement may leave
  // by a jump or an exception instead.
  void (*exitProcess)(int code);
};

// The table in force, which a test may change entry by entry.
SystemCalls& Calls();
// Puts the system's own calls back in the table, and in any table of calls
// that only one platform has.
void RestoreSystemCalls();

// Whether a read error number means that the writing end has gone away,
// which a reader takes as the end of input.
bool IsBrokenPipe(int error);

// The services, called through the table.
Handle StandardHandle(StandardHandleKind kind);
HandleType TypeOfHandle(Handle handle);
void CloseHandle(Handle handle);
// Reads up to `size` bytes. Returns 0 and sets `count` on success (a count
// of 0 is the end of input), or the system's error number. Waits for input
// as on a blocking handle even where the parent has made the handle
// non-blocking, and takes up a read that a signal interrupted: neither is
// an error. Written over the table's read by read_write_loops.cpp, or by
// the Windows file.
int Read(Handle handle, char* buffer, int size, int& count);
// Writes all `size` bytes, in as many writes as the handle takes, waiting
// while it can take no more, non-blocking or not. Returns 0 or the system's
// error number. Written over the table's write by read_write_loops.cpp,
// or by the Windows file.
int Write(Handle handle, const char* buffer, int size);
// Writes all `size` bytes to the standard handle of `kind` (Write) for
// what writes a few lines and keeps no stream: returns 0, the system's
// error number, or kNoStandardHandle, having written nothing, when the
// process has no such handle.
inline constexpr int kNoStandardHandle = -1;
int WriteToStandardHandle(StandardHandleKind kind, const char* buffer, int size);
bool ModuleOfAddress(uintptr_t address, ModuleInfo& module);
void ConvertToConsoleCharset(char* text, size_t length);
bool UnhandledFailureHookAllowsReport(uintptr_t address);
bool ReadMachineFloatingPointMasks(uint32_t& masks);
// Keeps a failed write from ending the process, then directs the faults to
// `handler`: two entries of the table, so that a test that replaces the
// handler still has writes fail as they do in a program.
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
