// What the platform files share: the table of system calls, the calls
// through it, and the names of modules.
#include "platform.h"

#include <cstring>

namespace console::platform {

// The system's own calls, from the platform file that the build picked.
extern const SystemCalls kSystemCalls;

namespace {
SystemCalls calls = kSystemCalls;
}

SystemCalls& Calls() { return calls; }
const SystemCalls& RealSystemCalls() { return kSystemCalls; }
void RestoreSystemCalls() { calls = kSystemCalls; }

Handle StandardHandle(StandardHandleKind kind) { return calls.standardHandle(kind); }
HandleType TypeOfHandle(Handle handle) { return calls.typeOfHandle(handle); }
void CloseHandle(Handle handle) { calls.closeHandle(handle); }
int Read(Handle handle, char* buffer, int size, int& count) { return calls.read(handle, buffer, size, count); }
int Write(Handle handle, const char* buffer, int size) { return calls.write(handle, buffer, size); }
bool ModuleOfAddress(uintptr_t address, ModuleInfo& module) { return calls.moduleOfAddress(address, module); }
void ConvertToConsoleCharset(char* text, size_t length) { calls.convertToConsoleCharset(text, length); }
bool UnhandledFailureHookAllowsReport(uintptr_t address) { return calls.unhandledFailureHookAllowsReport(address); }
bool ReadMachineFloatingPointMasks(uint32_t& masks) { return calls.readMachineFloatingPointMasks(masks); }
void InstallFaultHandler(FaultHandler handler) { calls.installFaultHandler(handler); }
void RemoveFaultHandler() { calls.removeFaultHandler(); }

void ExitProcess(int code) {
  calls.exitProcess(code);
  // A replacement that returns ends the process all the same.
  kSystemCalls.exitProcess(code);
  __builtin_unreachable();
}

ModuleInfo ProgramModule() {
  ModuleInfo module{};
  if (!ModuleOfAddress(reinterpret_cast<uintptr_t>(&ProgramModule), module)) {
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
