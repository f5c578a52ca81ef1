// FaultOf on the x87 unit: its faults arrive as SIGFPE.
#include <setjmp.h>
#include <signal.h>

#include "arithmetic_faults.h"
#include "floating_point_unit.h"

namespace console_test {
namespace {

sigjmp_buf faulted;
volatile sig_atomic_t faultCode = 0;

void OnFloatingPointFault(int, siginfo_t* info, void*) {
  faultCode = info->si_code;
  siglongjmp(faulted, 1);
}

console::ArithmeticFault FaultOfCode(int code) {
  using console::ArithmeticFault;
  switch (code) {
    case FPE_FLTDIV: return ArithmeticFault::ZeroDivide;
    case FPE_FLTOVF: return ArithmeticFault::Overflow;
    case FPE_FLTUND: return ArithmeticFault::Underflow;
    case FPE_FLTRES: return ArithmeticFault::Inexact;
    case FPE_INTDIV: return ArithmeticFault::IntegerDivideByZero;
    case FPE_INTOVF: return ArithmeticFault::IntegerOverflow;
  }
  return ArithmeticFault::InvalidOperation;
}

}  // namespace

std::optional<console::ArithmeticFault> FaultOf(const std::function<void()>& work, uint16_t controlWord) {
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_sigaction = OnFloatingPointFault;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(SIGFPE, &action, &previous);
  const uint16_t saved = console::ControlWordInForce();
  std::optional<console::ArithmeticFault> fault;
  console::ResetUnit(controlWord);
  if (sigsetjmp(faulted, 1) == 0) {
    work();
    // A fault of the last instruction is only noticed at the next one.
    console::RoundToInteger(console::Extended());
  } else {
    fault = FaultOfCode(faultCode);
  }
  console::ResetUnit(saved);
  sigaction(SIGFPE, &previous, nullptr);
  return fault;
}

}  // namespace console_test
