// The system services of the run time on POSIX systems (Linux).
#include <dlfcn.h>
#include <elf.h>
#include <errno.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstring>

#include "platform.h"
#include "platform_file.h"
#include "posix_processor.h"

namespace console::platform {

// What the code of a floating-point signal means, on every processor.
FaultKind FloatingPointCodeKind(int code) {
  switch (code) {
    case FPE_INTDIV: return FaultKind::IntegerDivideByZero;
    case FPE_INTOVF: return FaultKind::IntegerOverflow;
    case FPE_FLTDIV: return FaultKind::FloatDivideByZero;
    case FPE_FLTOVF: return FaultKind::FloatOverflow;
    case FPE_FLTUND: return FaultKind::FloatUnderflow;
    case FPE_FLTRES: return FaultKind::FloatInexactResult;
    case FPE_FLTINV: return FaultKind::FloatInvalidOperation;
    case FPE_FLTSUB: return FaultKind::ArrayBoundsExceeded;
  }
  return FaultKind::Other;
}

namespace {

Handle SystemStandardHandle(StandardHandleKind kind) {
  const int fd = kind == StandardHandleKind::Input    ? STDIN_FILENO
                 : kind == StandardHandleKind::Output ? STDOUT_FILENO
                                                      : STDERR_FILENO;
  // A descriptor that the parent closed is no standard handle at all.
  if (fcntl(fd, F_GETFD) == -1) return kNoHandle;
  return fd;
}

HandleType SystemTypeOfHandle(Handle handle) {
  struct stat status;
  if (fstat(static_cast<int>(handle), &status) != 0) return HandleType::Unknown;
  return S_ISCHR(status.st_mode) ? HandleType::CharacterDevice : HandleType::FileOrPipe;
}

void SystemCloseHandle(Handle handle) { ::close(static_cast<int>(handle)); }

// One call of the system each: the loops over them are Read and Write, in
// read_write_loops.cpp.
int SystemRead(Handle handle, char* buffer, int size, int& count) {
  const ssize_t result = ::read(static_cast<int>(handle), buffer, static_cast<size_t>(size));
  if (result < 0) {
    count = 0;
    return errno;
  }
  count = static_cast<int>(result);
  return 0;
}

int SystemWrite(Handle handle, const char* buffer, int size, int& written) {
  const ssize_t result = ::write(static_cast<int>(handle), buffer, static_cast<size_t>(size));
  if (result < 0) {
    written = 0;
    return errno;
  }
  written = static_cast<int>(result);
  return 0;
}

// Returns once the descriptor has input (POLLIN) or room (POLLOUT), or an
// error or a hang-up, which the next read or write then reports.
int SystemWaitUntilReady(Handle handle, Readiness readiness) {
  const short events = readiness == Readiness::Readable ? POLLIN : POLLOUT;
  pollfd wait{static_cast<int>(handle), events, 0};
  return poll(&wait, 1, -1) >= 0 ? 0 : errno;
}

// The modules ------------------------------------------------------------

struct ModuleSearch {
  uintptr_t address;
  ModuleInfo* module;
  bool found;
  bool isProgram;  // found, and unnamed: the program itself
};

// The program itself has no name in the loader's list. Its file is the
// link /proc/self/exe, where there is a /proc to read.
void NameProgramModule(ModuleInfo& module, uintptr_t address) {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length > 0) {
    path[length] = '\0';
    // A program file removed or replaced while the program runs, as a
    // package upgrade does, reads back with this mark after its path. (A
    // file whose own name ends so loses it too.)
    static constexpr char kDeleted[] = " (deleted)";
    constexpr size_t kDeletedLength = sizeof kDeleted - 1;
    const size_t end = static_cast<size_t>(length);
    if (end > kDeletedLength && std::strcmp(path + end - kDeletedLength, kDeleted) == 0) {
      path[end - kDeletedLength] = '\0';
    }
    SetModuleName(module, path, "/");
    return;
  }
  // No /proc (a minimal container or a chroot): what the loader knows. For
  // the program that is the name it was started under, which dladdr gives
  // where the program was linked against the loader; the kernel keeps the
  // file name that it was started from for a program linked statically.
  Dl_info loaded;
  if (dladdr(reinterpret_cast<void*>(address), &loaded) != 0 && loaded.dli_fname != nullptr &&
      loaded.dli_fname[0] != '\0') {
    SetModuleName(module, loaded.dli_fname, "/");
    return;
  }
  const auto* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  SetModuleName(module, started != nullptr ? started : "", "/");
}

int FindModule(dl_phdr_info* info, size_t, void* data) {
  auto& search = *static_cast<ModuleSearch*>(data);
  uintptr_t lowest = UINTPTR_MAX;
  bool holds = false;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const auto& header = info->dlpi_phdr[i];
    if (header.p_type != PT_LOAD) continue;
    const uintptr_t start = info->dlpi_addr + header.p_vaddr;
    if (start < lowest) lowest = start;
    if (search.address >= start && search.address < start + header.p_memsz) holds = true;
  }
  if (!holds) return 0;
  search.module->start = lowest & ~static_cast<uintptr_t>(0xFFF);
  if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
    SetModuleName(*search.module, info->dlpi_name, "/");
  } else {
    search.isProgram = true;
  }
  search.found = true;
  return 1;
}

bool SystemModuleOfAddress(uintptr_t address, ModuleInfo& module) {
  ModuleSearch search{address, &module, false, false};
  dl_iterate_phdr(FindModule, &search);
  // Named once the loader's list is let go: the name may come from the
  // loader itself.
  if (search.isProgram) NameProgramModule(module, address);
  return search.found;
}

// The console and the programs share one character set here.
void SystemConvertToConsoleCharset(char*, size_t) {}

// There is no system-wide hook: the program always reports.
bool SystemUnhandledFailureHookAllowsReport(uintptr_t) { return true; }

// The machine class with a keyboard that sets its own masks does not exist
// here, so there is no setting to read.
bool SystemReadMachineFloatingPointMasks(uint32_t&) { return false; }

void SystemExitProcess(int code) { _exit(code); }

// Faults -----------------------------------------------------------------

FaultHandler installedHandler = nullptr;
alignas(16) char alternateStack[64 * 1024];
constexpr int kFaultSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL};

void OnFaultSignal(int signal, siginfo_t* info, void* contextPointer) {
  const auto& context = *static_cast<ucontext_t*>(contextPointer);
  FaultRecord record{};
  record.kind = FaultKind::Other;
  record.code = static_cast<uint32_t>(signal) << 16 | (static_cast<uint32_t>(info->si_code) & 0xFFFF);
  record.address = InstructionAddress(context);
  const uintptr_t accessed = reinterpret_cast<uintptr_t>(info->si_addr);
  const uintptr_t stackPointer = StackPointer(context);
  switch (signal) {
    case SIGFPE:
      record.kind = FloatingPointFaultKind(FloatingPointCodeKind(info->si_code), context);
      break;
    case SIGILL:
      if (info->si_code == ILL_PRVOPC || info->si_code == ILL_PRVREG || IsPrivilegedInstruction(context)) {
        record.kind = FaultKind::PrivilegedInstruction;
      }
      break;
    case SIGSEGV:
    case SIGBUS:
      if (signal == SIGSEGV && info->si_code == SEGV_BNDERR) {
        record.kind = FaultKind::ArrayBoundsExceeded;
      } else if (info->si_code == SI_KERNEL && IsPrivilegedInstruction(context)) {
        record.kind = FaultKind::PrivilegedInstruction;
      } else if (accessed != 0 && accessed < stackPointer + 4096 && accessed + 64 * 1024 > stackPointer) {
        // An access just below the stack pointer: the stack has run into
        // its guard.
        record.kind = FaultKind::StackOverflow;
      } else {
        record.kind = FaultKind::AccessViolation;
        record.parameterCount = 2;
        record.parameters[0] = WasWrite(context, *info) ? 1 : 0;
        record.parameters[1] = accessed;
      }
      break;
  }
  if (installedHandler != nullptr) installedHandler(record);
  // No handler: let the default action end the process.
  ::signal(signal, SIG_DFL);
  raise(signal);
}

void SystemInstallFaultHandler(FaultHandler handler) {
  installedHandler = handler;
  // A stack that has overflowed cannot run the handler: give it its own.
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = OnFaultSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (int signal : kFaultSignals) sigaction(signal, &action, nullptr);
  // The parent's signal mask is inherited across exec. A fault whose signal
  // is blocked does not wait: the system ends the process at once, with
  // its default action, handler or not.
  sigset_t faults;
  sigemptyset(&faults);
  for (int signal : kFaultSignals) sigaddset(&faults, signal);
  sigprocmask(SIG_UNBLOCK, &faults, nullptr);
}

// A write to a pipe whose reader has gone, or to a file beyond the size
// limit that the parent has set (ulimit -f), must come back as an error that
// the run time reports (EPIPE, EFBIG), not end the process without a word.
void SystemKeepFailedWritesFromEndingProcess() {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

void SystemRemoveFaultHandler() {
  for (int signal : kFaultSignals) ::signal(signal, SIG_DFL);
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

// Every call of this file is in the shared table.
void RestorePlatformCalls() {}

// The answers of the loops of read_write_loops.cpp.
const PosixErrorNumbers kPosixErrorNumbers = {EINTR, EAGAIN, EWOULDBLOCK, EIO, EPIPE};

}  // namespace console::platform
