/*
 * Passes arithmetic faults to one replaceable handler shared process-wide.
 */
#include "arithmetic_fault.h"

#include <cstdlib>

namespace console {

namespace {
ArithmeticFaultHandler installedHandler = nullptr;
}

void SetArithmeticFaultHandler(ArithmeticFaultHandler handler) { installedHandler = handler; }

void RaiseArithmeticFault(FaultKind fault, uintptr_t address) {
  if (installedHandler != nullptr) installedHandler(fault, address);
  // Reached with no handler set or once it returns, so the call itself never returns.
  std::abort();
}

}  // namespace console
