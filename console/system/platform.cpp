// What the platform files share: the table of system calls, the calls
// through it, and the names of modules.
#include "platform.h"

#include <cstring>

#include "caller_address.h"
#include "exit_hook.h"
#include "platform_file.h"

namespace console::platform {

namespace {
SystemCalls calls = kSystemCalls;
}

SystemCalls& Calls() { return calls; }

void RestoreSystemCalls() {
  calls = kSystemCalls;
  RestorePlatformCalls();
}

Handle StandardHandle(StandardHandleKind kind) { return calls.standardHandle(kind); }
HandleType TypeOfHandle(Handle handle) { return calls.typeOfHandle(handle); }
void CloseHandle(Handle handle) { calls.closeHandle(handle); }

int WriteToStandardHandle(StandardHandleKind kind, const char* buffer, int size) {
  const Handle handle = StandardHandle(kind);
  if (handle == kNoHandle) return kNoStandardHandle;
  return Write(handle, buffer, size);
}
bool ModuleOfAddress(uintptr_t address, ModuleInfo& module) { return calls.moduleOfAddress(address, module); }
void ConvertToConsoleCharset(char* text, size_t length) { calls.convertToConsoleCharset(text, length); }
bool UnhandledFailureHookAllowsReport(uintptr_t address) { return calls.unhandledFailureHookAllowsReport(address); }
bool ReadMachineFloatingPointMasks(uint32_t& masks) { return calls.readMachineFloatingPointMasks(masks); }

void InstallFaultHandler(FaultHandler handler) {
  calls.keepFailedWritesFromEndingProcess();
  calls.installFaultHandler(handler);
}

void RemoveFaultHandler() { calls.removeFaultHandler(); }

void ExitProcess(int code) {
  BeforeProcessExit();
  calls.exitProcess(code);
  // A replacement that returns ends the process all the same.
  kSystemCalls.exitProcess(code);
  __builtin_unreachable();
}

namespace {
// An address in the run time's own code: the return address of a function
// that is never inlined, which lies in its caller. A function's pointer is
// not one everywhere: in WebAssembly it is an index into a table of
// functions.
[[gnu::noinline]] uintptr_t CodeAddress() { return CONSOLE_CALLER_ADDRESS(); }
}  // namespace

ModuleInfo ProgramModule() {
  ModuleInfo module{};
  if (!ModuleOfAddress(CodeAddress(), module)) {
    SetModuleName(module, "program", "");
    module.start = 0;
  }
  return module;
}

void SetModuleName(ModuleInfo& module, const char* path, const char* separators) {
  const char* name = path;
  for (const char* c = path; *c != '\0'; ++c) {
    if (std::strchr(separators, *c) != nullptr) name = c + 1;
  }
  size_t length = std::strlen(name);
  if (length >= sizeof module.name) length = sizeof module.name - 1;
  std::memcpy(module.name, name, length);
  module.name[length] = '\0';
}

}  // namespace console::platform
