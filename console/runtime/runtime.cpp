#include "runtime.h"

#include "arithmetic_fault.h"
#include "console_stream.h"
#include "failure_report.h"
#include "failures.h"
#include "floating_point_unit.h"
#include "memory.h"
#include "platform.h"
#include "program_options.h"
#include "stream_control.h"

namespace console {

namespace {

// Which way a failure ends the program depends on when it comes: before
// the dialogue starts and after its end the report is not available, and
// the plain run-time error line takes its place.
enum class Phase { StartUp, Dialogue, ShutDown };

// The process-wide state of the run time's own, reset by StartUp. The
// units below keep theirs (the streams, the memory failures, the unit's
// control word) and StartUp resets each.
struct RunTimeState {
  Phase phase = Phase::StartUp;
  uint16_t controlWord = kStartUpControlWord;
  bool handlingFailure = false;
  // The failure being reported: a copy of the one caught, or the one made
  // for a trap.
  FailureStorage failure;
};
RunTimeState state;

// The trap route: on the fault handler's own stack.
[[noreturn]] void OnTrap(const platform::FaultRecord& record) {
  // The record comes from the processor; the failure is made without
  // asking for memory.
  ResetFloatingPoint();
  HandleUnhandledFailure(MapFault(record, state.failure));
}

void StartUp() {
  // Nothing of an earlier run may remain: a harness that intercepts the
  // end of the process runs one program after another in it.
  state.phase = Phase::StartUp;
  state.handlingFailure = false;
  platform::InstallFaultHandler(OnTrap);
  state.controlWord = StartUpControlWord();
  ResetFloatingPoint();
  ResetStreams();
  CreateMemoryFailures();
  SetArithmeticFaultHandler(ThrowArithmeticFault);
  state.phase = Phase::Dialogue;
}

// The run time's units stop in the reverse order of their start.
[[noreturn]] void End(int exitCode) {
  state.phase = Phase::ShutDown;
  SetArithmeticFaultHandler(nullptr);
  DestroyMemoryFailures();
  CloseStreams();
  platform::RemoveFaultHandler();
  platform::ExitProcess(exitCode);
}

}  // namespace

uint16_t StartUpControlWord() {
  uint32_t masks;
  if (!platform::ReadMachineFloatingPointMasks(masks)) return kStartUpControlWord;
  // The low six bits are the exception masks; the rest stays.
  return static_cast<uint16_t>((kStartUpControlWord & ~kAllExceptions) | (masks & kAllExceptions));
}

void ResetFloatingPoint() { ResetUnit(state.controlWord); }

void RunProgram(void (*dialogue)()) {
  StartUp();
  const Exception* failure = nullptr;
  bool foreign = false;
  try {
    dialogue();
    // The output still held back for a file or a pipe is written while a
    // failed write can still be reported: a program whose last output was
    // lost must not end as if it had succeeded.
    PushOutput();
    CheckIO();
  } catch (const Exception& raised) {
    failure = &raised.CopyInto(state.failure);
  } catch (...) {
    foreign = true;
  }
  // Out of the catch: the exception is gone before the program ends.
  if (failure != nullptr) HandleUnhandledFailure(*failure);
  if (foreign) EndWithRuntimeError(kGeneralRuntimeError, 0);
  End(0);
}

void RunProgram(int argumentCount, char** arguments, const Program& program, void (*dialogue)()) {
  const int answered = AnswerArguments(argumentCount, arguments, program);
  if (answered >= 0) platform::ExitProcess(answered);
  RunProgram(dialogue);
}

void HandleUnhandledFailure(const Exception& failure) {
  // A pending floating-point fault must not strike again while the failure
  // is reported.
  ResetFloatingPoint();
  if (state.handlingFailure) platform::ExitProcess(1);  // a failure while reporting one
  state.handlingFailure = true;
  if (state.phase != Phase::Dialogue) EndWithRuntimeError(failure.RuntimeErrorNumber(), failure.Address());
  if (!platform::UnhandledFailureHookAllowsReport(failure.Address())) platform::ExitProcess(1);
  WriteFailureReport(failure);
  End(1);
}

void EndWithRuntimeError(int number, uintptr_t address) {
  WriteRuntimeErrorLine(number, address);
  End(number);
}

}  // namespace console
