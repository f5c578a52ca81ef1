#include "console/runtime.h"

#include <cstring>

#include "console/console_stream.h"
#include "console/failure_report.h"
#include "console/floating_point.h"
#include "console/memory.h"

namespace console {

namespace {

// Which way a failure ends the program depends on when it comes: before
// the dialogue starts and after its end the report is not available and the
// plain run-time error line takes its place.
enum class Phase { StartUp, Dialogue, ShutDown };

Phase phase = Phase::StartUp;
bool handlingFailure = false;
platform::ModuleInfo programModule{"", 0};
FaultFailureStorage faultFailure;

[[noreturn]] void OnFault(const platform::FaultRecord& record) {
  // The record comes from the processor; the failure is made without
  // asking for memory.
  ResetFloatingPoint();
  EExternal& failure = MapFault(record, faultFailure);
  failure.SetAddress(record.address);
  HandleUnhandledFailure(failure);
}

void RegisterProgramModule() {
  if (!platform::ModuleOfAddress(reinterpret_cast<uintptr_t>(&RunProgram), programModule)) {
    std::strcpy(programModule.name, "program");
    programModule.start = 0;
  }
}

// The run time's units stop in the reverse order of their start.
void ShutDown() {
  phase = Phase::ShutDown;
  DestroyMemoryFailures();
  CloseStreams();
  platform::RemoveFaultHandler();
}

[[noreturn]] void End(int exitCode) {
  ShutDown();
  platform::ExitProcess(exitCode);
}

}  // namespace

const platform::ModuleInfo& ProgramModule() { return programModule; }

void RunProgram(void (*dialogue)()) {
  phase = Phase::StartUp;
  // Nothing of an earlier run may remain: a harness that intercepts the
  // end of the process runs one program after another in it.
  handlingFailure = false;
  RecordIOError(0);
  RegisterProgramModule();
  platform::InstallFaultHandler(OnFault);
  ChooseControlWord();
  ResetFloatingPoint();
  MarkStreamsClosed();
  CreateMemoryFailures();
  phase = Phase::Dialogue;
  try {
    dialogue();
    // The output still held back for a file or a pipe is written while a
    // failed write can still be reported: a program whose last output was
    // lost must not end as if it had succeeded.
    PushOutput();
    CheckIO();
  } catch (Exception& failure) {
    HandleUnhandledFailure(failure);
  } catch (...) {
    RuntimeErrorLine(217, 0);
  }
  End(0);
}

void RaiseFault(const platform::FaultRecord& record) { OnFault(record); }

void HandleUnhandledFailure(Exception& failure) {
  // A pending floating-point fault must not strike again while the failure
  // is reported.
  ResetFloatingPoint();
  if (handlingFailure) platform::ExitProcess(1);  // a failure while reporting one
  handlingFailure = true;
  if (phase != Phase::Dialogue) RuntimeErrorLine(failure.RuntimeErrorNumber(), failure.Address());
  if (!platform::UnhandledFailureHookAllowsReport(failure.Address())) platform::ExitProcess(1);
  WriteFailureReport(failure);
  End(1);
}

void RuntimeErrorLine(int number, uintptr_t address) {
  char line[64];
  size_t length = ComposeRuntimeErrorLine(number, address, line);
  // Failures of these writes are ignored.
  if (Output.mode == ConsoleStream::Mode::Output) {
    PushOutput();
    RecordIOError(0);
  }
  platform::Handle handle = platform::StandardHandle(platform::StandardHandleKind::Output);
  if (handle != platform::kNoHandle) {
    (void)platform::Write(handle, line, static_cast<int>(length));
    (void)platform::Write(handle, "\r\n", 2);
  }
  End(number);
}

}  // namespace console
