// The system services of the run time on POSIX systems (Linux, x86-64).
#include <dlfcn.h>
#include <elf.h>
#include <errno.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "console/platform.h"

namespace console::platform {

namespace {

Handle SystemStandardHandle(StandardHandleKind kind) {
  int fd = kind == StandardHandleKind::Input ? STDIN_FILENO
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

int SystemRead(Handle handle, char* buffer, int size, int& count) {
  for (;;) {
    ssize_t result = ::read(static_cast<int>(handle), buffer, static_cast<size_t>(size));
    if (result >= 0) {
      count = static_cast<int>(result);
      return 0;
    }
    if (errno != EINTR) {
      count = 0;
      return errno;
    }
  }
}

int SystemWrite(Handle handle, const char* buffer, int size) {
  while (size > 0) {
    ssize_t result = ::write(static_cast<int>(handle), buffer, static_cast<size_t>(size));
    if (result < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (result == 0) return EIO;
    buffer += result;
    size -= static_cast<int>(result);
  }
  return 0;
}

void SystemExitProcess(int code) { _exit(code); }

SystemCalls calls = {SystemRead, SystemWrite, SystemTypeOfHandle, SystemStandardHandle, SystemExitProcess};

const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

void CopyName(char (&out)[256], const char* name) {
  size_t length = std::strlen(name);
  if (length >= sizeof out) length = sizeof out - 1;
  std::memcpy(out, name, length);
  out[length] = '\0';
}

struct ModuleSearch {
  uintptr_t address;
  ModuleInfo* module;
  bool found;
};

int FindModule(dl_phdr_info* info, size_t, void* data) {
  auto& search = *static_cast<ModuleSearch*>(data);
  uintptr_t lowest = UINTPTR_MAX;
  bool holds = false;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const auto& header = info->dlpi_phdr[i];
    if (header.p_type != PT_LOAD) continue;
    uintptr_t start = info->dlpi_addr + header.p_vaddr;
    if (start < lowest) lowest = start;
    if (search.address >= start && search.address < start + header.p_memsz) holds = true;
  }
  if (!holds) return 0;
  search.module->start = lowest & ~static_cast<uintptr_t>(0xFFF);
  if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
    CopyName(search.module->name, BaseName(info->dlpi_name));
  } else {
    // The program itself has no name in the loader's list.
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    path[length > 0 ? length : 0] = '\0';
    CopyName(search.module->name, BaseName(path));
  }
  search.found = true;
  return 1;
}

// Faults --------------------------------------------------------------------

FaultHandler installedHandler = nullptr;
alignas(16) char alternateStack[64 * 1024];

// Instructions that only the operating system may run. In user mode they
// raise a general-protection fault, which reaches a process as a
// segmentation fault sent by the kernel rather than as an illegal opcode.
bool IsPrivilegedInstruction(const unsigned char* code) {
  switch (code[0]) {
    case 0xF4:  // hlt
    case 0xFA:  // cli
    case 0xFB:  // sti
    case 0xE4: case 0xE5: case 0xE6: case 0xE7:  // in, out with an immediate port
    case 0xEC: case 0xED: case 0xEE: case 0xEF:  // in, out through dx
      return true;
    case 0x0F:
      switch (code[1]) {
        case 0x01:  // lgdt, lidt, lmsw, ...
        case 0x06:  // clts
        case 0x08:  // invd
        case 0x09:  // wbinvd
        case 0x20: case 0x21: case 0x22: case 0x23:  // mov to or from control and debug registers
        case 0x30:  // wrmsr
        case 0x32:  // rdmsr
          return true;
      }
      return false;
  }
  return false;
}

FaultKind FloatingPointFaultKind(int code, const ucontext_t& context) {
  uint16_t status = context.uc_mcontext.fpregs ? context.uc_mcontext.fpregs->swd : 0;
  switch (code) {
    case FPE_INTDIV: return FaultKind::IntegerDivideByZero;
    case FPE_INTOVF: return FaultKind::IntegerOverflow;
    case FPE_FLTDIV: return FaultKind::FloatDivideByZero;
    case FPE_FLTOVF: return FaultKind::FloatOverflow;
    case FPE_FLTRES: return FaultKind::FloatInexactResult;
    case FPE_FLTSUB: return FaultKind::ArrayBoundsExceeded;
    case FPE_FLTINV:
      // The stack-fault bit tells a register stack overflow or underflow.
      return (status & 0x40) ? FaultKind::FloatStackCheck : FaultKind::FloatInvalidOperation;
    case FPE_FLTUND:
      // The system reports a denormal operand as an underflow.
      return (status & 0x12) == 0x02 ? FaultKind::FloatDenormalOperand : FaultKind::FloatUnderflow;
  }
  return FaultKind::Other;
}

void OnFaultSignal(int signal, siginfo_t* info, void* contextPointer) {
  const auto& context = *static_cast<ucontext_t*>(contextPointer);
  const auto& registers = context.uc_mcontext.gregs;
  FaultRecord record{};
  record.kind = FaultKind::Other;
  record.code = static_cast<uint32_t>(signal) << 16 | (static_cast<uint32_t>(info->si_code) & 0xFFFF);
  record.address = static_cast<uintptr_t>(registers[REG_RIP]);
  uintptr_t accessed = reinterpret_cast<uintptr_t>(info->si_addr);
  uintptr_t stackPointer = static_cast<uintptr_t>(registers[REG_RSP]);
  switch (signal) {
    case SIGFPE:
      record.kind = FloatingPointFaultKind(info->si_code, context);
      break;
    case SIGILL:
      if (info->si_code == ILL_PRVOPC || info->si_code == ILL_PRVREG) {
        record.kind = FaultKind::PrivilegedInstruction;
      }
      break;
    case SIGSEGV:
    case SIGBUS:
      if (info->si_code == SEGV_BNDERR && signal == SIGSEGV) {
        record.kind = FaultKind::ArrayBoundsExceeded;
      } else if (info->si_code == SI_KERNEL && record.address != 0 &&
                 IsPrivilegedInstruction(reinterpret_cast<const unsigned char*>(record.address))) {
        record.kind = FaultKind::PrivilegedInstruction;
      } else if (accessed != 0 && accessed < stackPointer + 4096 && accessed + 64 * 1024 > stackPointer) {
        // An access just below the stack pointer: the stack has run into
        // its guard.
        record.kind = FaultKind::StackOverflow;
      } else {
        record.kind = FaultKind::AccessViolation;
        record.parameterCount = 2;
        // Bit 1 of the page-fault error code is set for a write.
        record.parameters[0] = (registers[REG_ERR] & 2) ? 1 : 0;
        record.parameters[1] = accessed;
      }
      break;
  }
  if (installedHandler != nullptr) installedHandler(record);
  // No handler: let the default action end the process.
  ::signal(signal, SIG_DFL);
  raise(signal);
}

constexpr int kFaultSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL};

}  // namespace

SystemCalls& Calls() { return calls; }

Handle StandardHandle(StandardHandleKind kind) { return calls.standardHandle(kind); }
HandleType TypeOfHandle(Handle handle) { return calls.typeOfHandle(handle); }
void CloseHandle(Handle handle) { ::close(static_cast<int>(handle)); }
int Read(Handle handle, char* buffer, int size, int& count) { return calls.read(handle, buffer, size, count); }
bool IsBrokenPipe(int error) { return error == EPIPE; }
int Write(Handle handle, const char* buffer, int size) { return calls.write(handle, buffer, size); }

bool ModuleOfAddress(uintptr_t address, ModuleInfo& module) {
  ModuleSearch search{address, &module, false};
  dl_iterate_phdr(FindModule, &search);
  return search.found;
}

// The console and the programs share one character set here.
void ConvertToConsoleCharset(char*, size_t) {}

// There is no system-wide hook: the program always reports.
bool UnhandledFailureHookAllowsReport(uintptr_t) { return true; }

// The machine class with a keyboard that sets its own masks does not exist
// here, so there is no setting to read.
bool ReadMachineFloatingPointMasks(uint32_t&) { return false; }

void ExitProcess(int code) {
  if (calls.exitProcess != nullptr) calls.exitProcess(code);
  _exit(code);
}

void InstallFaultHandler(FaultHandler handler) {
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
  // A write to a pipe whose reader has gone must come back as an error that
  // the run time reports, not end the process without a word.
  ::signal(SIGPIPE, SIG_IGN);
}

void RemoveFaultHandler() {
  for (int signal : kFaultSignals) ::signal(signal, SIG_DFL);
  installedHandler = nullptr;
}

}  // namespace console::platform
