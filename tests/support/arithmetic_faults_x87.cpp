// FaultOf on the x87 unit: its faults arrive as SIGFPE.
#include <setjmp.h>
#include <signal.h>

#include "arithmetic_faults.h"
#include "floating_point_unit.h"

namespace console_test {
namespace {

sigjmp_buf faulted;
// Written in the signal handler and read after the jump back, hence volatile sig_atomic_t.
volatile sig_atomic_t faultCode = 0;

void OnFloatingPointFault(int, siginfo_t* info, void*) {
  faultCode = info->si_code;
  // Returning normally would resume at the instruction that trapped, with its exception still
  // pending, and trap again; the jump abandons the work instead.
  siglongjmp(faulted, 1);
}

console::FaultKind FaultOfCode(int code) {
  using console::FaultKind;
  switch (code) {
    case FPE_FLTDIV: return FaultKind::FloatDivideByZero;
    case FPE_FLTOVF: return FaultKind::FloatOverflow;
    case FPE_FLTUND: return FaultKind::FloatUnderflow;
    case FPE_FLTRES: return FaultKind::FloatInexactResult;
    case FPE_INTDIV: return FaultKind::IntegerDivideByZero;
    case FPE_INTOVF: return FaultKind::IntegerOverflow;
  }
  // Codes not listed above, FPE_FLTINV among them, count as an invalid operation.
  return FaultKind::FloatInvalidOperation;
}

}  // namespace

std::optional<console::FaultKind> FaultOf(const std::function<void()>& work, uint16_t controlWord) {
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_sigaction = OnFloatingPointFault;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(SIGFPE, &action, &previous);
  // Read before sigsetjmp and not changed after it, so the value still holds when the jump lands
  // there.
  const uint16_t saved = console::ControlWordInForce();
  std::optional<console::FaultKind> fault;
  console::ResetUnit(controlWord);
  if (sigsetjmp(faulted, 1) == 0) {
    work();
    // A fault of the last instruction is only noticed at the next one.
    console::RoundToInteger(console::Extended());
  } else {
    fault = FaultOfCode(faultCode);
  }
  // The unit is reset while this handler is still installed, so no pending fault reaches the
  // previous SIGFPE action.
  console::ResetUnit(saved);
  sigaction(SIGFPE, &previous, nullptr);
  return fault;
}

}  // namespace console_test
