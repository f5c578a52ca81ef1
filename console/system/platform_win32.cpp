// The system services of the run time on Windows (x86-64).
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "platform.h"
#include "platform_file.h"
#include "platform_win32.h"
#include "whole_write.h"

namespace console::platform {

namespace {

HANDLE SystemHandle(Handle handle) { return reinterpret_cast<HANDLE>(handle); }

Handle SystemStandardHandle(StandardHandleKind kind) {
  DWORD which = kind == StandardHandleKind::Input    ? STD_INPUT_HANDLE
                : kind == StandardHandleKind::Output ? STD_OUTPUT_HANDLE
                                                     : STD_ERROR_HANDLE;
  HANDLE handle = GetStdHandle(which);
  // A process started without the stream has a null handle in its place.
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return kNoHandle;
  return reinterpret_cast<Handle>(handle);
}

HandleType SystemTypeOfHandle(Handle handle) {
  switch (GetFileType(SystemHandle(handle))) {
    case FILE_TYPE_CHAR:
      return HandleType::CharacterDevice;
    case FILE_TYPE_DISK:
    case FILE_TYPE_PIPE:
      return HandleType::FileOrPipe;
  }
  return HandleType::Unknown;
}

// One call of the system each: the loops over them are Read and Write below.
int SystemRead(Handle handle, char* buffer, int size, int& count) {
  DWORD read = 0;
  if (!ReadFile(SystemHandle(handle), buffer, static_cast<DWORD>(size), &read, nullptr)) {
    count = 0;
    return static_cast<int>(GetLastError());
  }
  count = static_cast<int>(read);
  return 0;
}

int SystemWrite(Handle handle, const char* buffer, int size, int& written) {
  DWORD done = 0;
  if (!WriteFile(SystemHandle(handle), buffer, static_cast<DWORD>(size), &done, nullptr)) {
    written = 0;
    return static_cast<int>(GetLastError());
  }
  written = static_cast<int>(done);
  return 0;
}

// Only a pipe in the mode that does not wait (PIPE_NOWAIT) answers "not
// ready yet", and nothing tells when such a pipe is ready: the wait is a
// pause, after which the program looks again. Any other handle is none to
// wait for.
int SystemWaitUntilReady(Handle handle, Readiness) {
  DWORD state = 0;
  if (!GetNamedPipeHandleStateA(SystemHandle(handle), &state, nullptr, nullptr, nullptr, nullptr, 0) ||
      (state & PIPE_NOWAIT) == 0) {
    return ERROR_INVALID_FUNCTION;
  }
  Sleep(10);
  return 0;
}

void SystemCloseHandle(Handle handle) { ::CloseHandle(SystemHandle(handle)); }

void SystemExitProcess(int code) { ::ExitProcess(static_cast<UINT>(code)); }

// The calls of a system library are known only once it is loaded.
const MachineClassCalls kMachineClassCalls = {GetKeyboardType};
MachineClassCalls machineCalls = kMachineClassCalls;

// A failed write never ends a Windows process: it fails with its error.
void SystemKeepFailedWritesFromEndingProcess() {}

// Faults ---------------------------------------------------------------------
//
// The processor's faults reach the run time as structured exceptions, in
// two ways. A vectored handler, which the system calls first for every
// exception, takes the faults of the program's own code: no frame there
// handles a structured exception (C++ handlers let them pass), so such a
// fault can only end the program. The start-up code of the compiler's run
// time does wrap the program in a frame handler of its own, which would let
// some codes (register stack check, integer overflow, array bounds) go back
// to the faulting instruction for ever. Everything else, such as an
// exception that system code raises and handles itself, goes its usual way;
// what no handler takes reaches the process's top-level filter, which
// treats it as a fault too.

// The compiler's run time raises every C++ exception as a structured
// exception with this code in its low 24 bits and bit 29 set (the customer
// bit); the failures that CheckIO and the memory manager throw travel so.
// They belong to the C++ handlers, never to the fault table.
constexpr DWORD kLanguageExceptionMask = 0x20FFFFFF;
constexpr DWORD kLanguageExceptionCode = 0x20474343;

bool IsLanguageException(DWORD code) { return (code & kLanguageExceptionMask) == kLanguageExceptionCode; }

FaultHandler installedHandler = nullptr;
PVOID vectoredHandler = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
bool filterInstalled = false;
// The program's own image: the run time is linked into it.
uintptr_t programStart = 0;
uintptr_t programEnd = 0;
// The fault that is being reported, as the system recorded it.
EXCEPTION_POINTERS* faultBeingReported = nullptr;
// Set while the run time asks the system's hook about a failure it reports.
bool askingHook = false;

// A stack overflow leaves the thread too little stack to report it: the
// handler then runs on a fiber of its own, made at start-up.
constexpr SIZE_T kFaultFiberStackSize = 256 * 1024;
void* faultFiber = nullptr;
FaultRecord fiberRecord;

FaultKind KindOfCode(DWORD code) {
  switch (code) {
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return FaultKind::IntegerDivideByZero;
    case EXCEPTION_INT_OVERFLOW: return FaultKind::IntegerOverflow;
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return FaultKind::ArrayBoundsExceeded;
    case EXCEPTION_FLT_INVALID_OPERATION: return FaultKind::FloatInvalidOperation;
    case EXCEPTION_FLT_STACK_CHECK: return FaultKind::FloatStackCheck;
    case EXCEPTION_FLT_INEXACT_RESULT: return FaultKind::FloatInexactResult;
    case EXCEPTION_FLT_DIVIDE_BY_ZERO: return FaultKind::FloatDivideByZero;
    case EXCEPTION_FLT_OVERFLOW: return FaultKind::FloatOverflow;
    case EXCEPTION_FLT_UNDERFLOW: return FaultKind::FloatUnderflow;
    case EXCEPTION_FLT_DENORMAL_OPERAND: return FaultKind::FloatDenormalOperand;
    case EXCEPTION_ACCESS_VIOLATION: return FaultKind::AccessViolation;
    case EXCEPTION_PRIV_INSTRUCTION: return FaultKind::PrivilegedInstruction;
    case EXCEPTION_STACK_OVERFLOW: return FaultKind::StackOverflow;
    case STATUS_CONTROL_C_EXIT: return FaultKind::ConsoleInterrupt;
  }
  return FaultKind::Other;
}

FaultRecord RecordOf(const EXCEPTION_RECORD& exception) {
  FaultRecord record{};
  record.code = exception.ExceptionCode;
  record.kind = KindOfCode(exception.ExceptionCode);
  record.address = reinterpret_cast<uintptr_t>(exception.ExceptionAddress);
  if (record.kind == FaultKind::AccessViolation && exception.NumberParameters >= 2) {
    // 0 for a read, 1 for a write, 8 for an instruction fetch.
    record.parameterCount = 2;
    record.parameters[0] = exception.ExceptionInformation[0];
    record.parameters[1] = exception.ExceptionInformation[1];
  }
  return record;
}

void WINAPI RunHandlerOnFiber(void*) { installedHandler(fiberRecord); }

[[noreturn]] void DeliverFault(EXCEPTION_POINTERS* pointers) {
  faultBeingReported = pointers;
  FaultRecord record = RecordOf(*pointers->ExceptionRecord);
  if (record.kind == FaultKind::StackOverflow && faultFiber != nullptr) {
    fiberRecord = record;
    SwitchToFiber(faultFiber);
  }
  installedHandler(record);
  // The handler does not return; should it, the process ends here.
  ::ExitProcess(1);
}

LONG WINAPI OnException(EXCEPTION_POINTERS* pointers) {
  auto address = reinterpret_cast<uintptr_t>(pointers->ExceptionRecord->ExceptionAddress);
  if (installedHandler == nullptr || askingHook || address < programStart || address >= programEnd ||
      IsLanguageException(pointers->ExceptionRecord->ExceptionCode)) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  DeliverFault(pointers);
}

// The system calls the top-level filter for an exception that no frame has
// handled, unless a debugger is attached: that gets it instead.
LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* pointers) {
  if (askingHook) {
    // The system's hook asks about the failure that the run time is about
    // to report: the run time handles it.
    return EXCEPTION_EXECUTE_HANDLER;
  }
  if (installedHandler == nullptr || IsLanguageException(pointers->ExceptionRecord->ExceptionCode)) {
    // A C++ exception that nothing caught: the compiler's run time decides
    // what follows (its filter lets it go back and end the program).
    return previousFilter != nullptr ? previousFilter(pointers) : EXCEPTION_CONTINUE_SEARCH;
  }
  DeliverFault(pointers);
}

void FindProgramImage() {
  MEMORY_BASIC_INFORMATION region;
  if (VirtualQuery(reinterpret_cast<LPCVOID>(&FindProgramImage), &region, sizeof region) == 0) return;
  auto start = reinterpret_cast<uintptr_t>(region.AllocationBase);
  const auto& dos = *reinterpret_cast<const IMAGE_DOS_HEADER*>(start);
  const auto& headers = *reinterpret_cast<const IMAGE_NT_HEADERS*>(start + static_cast<uintptr_t>(dos.e_lfanew));
  programStart = start;
  programEnd = start + headers.OptionalHeader.SizeOfImage;
}

bool SystemModuleOfAddress(uintptr_t address, ModuleInfo& module) {
  MEMORY_BASIC_INFORMATION region;
  if (VirtualQuery(reinterpret_cast<LPCVOID>(address), &region, sizeof region) == 0) return false;
  // A loaded module is one allocation, starting at its handle.
  auto handle = static_cast<HMODULE>(region.AllocationBase);
  // A null handle would name the program itself.
  if (handle == nullptr) return false;
  char path[MAX_PATH + 1];
  DWORD length = GetModuleFileNameA(handle, path, MAX_PATH);
  if (length == 0) return false;  // memory that no module holds
  path[length < MAX_PATH ? length : MAX_PATH] = '\0';
  SetModuleName(module, path, "\\/:");
  module.start = reinterpret_cast<uintptr_t>(handle);
  return true;
}

// The report is composed in the ANSI character set; the console shows the
// OEM one.
void SystemConvertToConsoleCharset(char* text, size_t length) {
  CharToOemBuffA(text, text, static_cast<DWORD>(length));
}

bool SystemUnhandledFailureHookAllowsReport(uintptr_t address) {
  EXCEPTION_RECORD exception{};
  CONTEXT context{};
  EXCEPTION_POINTERS pointers{&exception, &context};
  if (faultBeingReported != nullptr) {
    // A fault is shown to the hook as the system recorded it.
    pointers = *faultBeingReported;
  } else {
    // A failure that the run time raised travelled as a C++ exception,
    // which no longer exists: the hook is shown one like it.
    RtlCaptureContext(&context);
    exception.ExceptionCode = kLanguageExceptionCode;
    exception.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
    exception.ExceptionAddress = reinterpret_cast<PVOID>(address);
  }
  askingHook = true;
  LONG answer = UnhandledExceptionFilter(&pointers);
  askingHook = false;
  return answer == EXCEPTION_EXECUTE_HANDLER;
}

bool SystemReadMachineFloatingPointMasks(uint32_t& masks) {
  // The machine class: keyboard type 7, subtype 0x0D?? or 0x04??.
  if (machineCalls.keyboardType(0) != 7) return false;
  int subtypeHigh = (machineCalls.keyboardType(1) >> 8) & 0xFF;
  if (subtypeHigh != 0x0D && subtypeHigh != 0x04) return false;
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kMachineSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return false;
  }
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  LONG result = RegQueryValueExA(key, kFloatingPointMasksValue, nullptr, &type,
                                 reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) return false;
  masks = value;
  return true;
}

void SystemInstallFaultHandler(FaultHandler handler) {
  installedHandler = handler;
  faultBeingReported = nullptr;
  askingHook = false;
  FindProgramImage();
  // Room for the system to deliver a stack overflow before the switch to
  // the fault fiber.
  ULONG guarantee = 16 * 1024;
  SetThreadStackGuarantee(&guarantee);
  if (faultFiber == nullptr) {
    if (IsThreadAFiber() || ConvertThreadToFiber(nullptr) != nullptr) {
      faultFiber = CreateFiber(kFaultFiberStackSize, RunHandlerOnFiber, nullptr);
    }
  }
  if (vectoredHandler == nullptr) vectoredHandler = AddVectoredExceptionHandler(1, OnException);
  if (!filterInstalled) {
    previousFilter = SetUnhandledExceptionFilter(OnUnhandledException);
    filterInstalled = true;
  }
}

void SystemRemoveFaultHandler() {
  if (vectoredHandler != nullptr) {
    RemoveVectoredExceptionHandler(vectoredHandler);
    vectoredHandler = nullptr;
  }
  if (filterInstalled) {
    SetUnhandledExceptionFilter(previousFilter);
    filterInstalled = false;
  }
  installedHandler = nullptr;
}

}  // namespace

const SystemCalls kSystemCalls = {
    SystemStandardHandle,
    SystemTypeOfHandle,
    SystemCloseHandle,
    SystemRead,
    SystemWrite,
    SystemWaitUntilReady,
    SystemModuleOfAddress,
    SystemConvertToConsoleCharset,
    SystemUnhandledFailureHookAllowsReport,
    SystemReadMachineFloatingPointMasks,
    SystemKeepFailedWritesFromEndingProcess,
    SystemInstallFaultHandler,
    SystemRemoveFaultHandler,
    SystemExitProcess,
};

MachineClassCalls& MachineCalls() { return machineCalls; }

void RestorePlatformCalls() { machineCalls = kMachineClassCalls; }

// Reading and writing --------------------------------------------------------
//
// A parent may hand on a pipe in the old mode that does not wait
// (PIPE_NOWAIT), which belongs to the pipe's end and so to the parent's
// handle too: a read with nothing to read yet fails with ERROR_NO_DATA, and
// a write to a full pipe takes nothing. The program then waits, as on a
// pipe that waits, and tries again. Only after such an answer: the ordinary
// read or write costs no call more.

int Read(Handle handle, char* buffer, int size, int& count) {
  for (;;) {
    const int error = Calls().read(handle, buffer, size, count);
    if (error != ERROR_NO_DATA || Calls().waitUntilReady(handle, Readiness::Readable) != 0) return error;
  }
}

int Write(Handle handle, const char* buffer, int size) {
  return WriteWhole(
      handle, buffer, size, [](int error) { return error; },
      [handle] {
        // A device that takes nothing without an error would be asked forever.
        return Calls().waitUntilReady(handle, Readiness::Writable) != 0 ? ERROR_WRITE_FAULT : 0;
      });
}

bool IsBrokenPipe(int error) { return error == ERROR_BROKEN_PIPE; }

}  // namespace console::platform
