// Faults of the processor's arithmetic that code finds by itself.
//
// The processor's floating-point unit reports its faults as traps, which
// the system delivers to the run time's handler. Faults that no trap
// reports are found by explicit tests instead: every fault of the software
// arithmetic, and an integer remainder whose divisor is 0 or whose quotient
// does not fit. Those are raised here, by meaning (fault_kind.h, the
// vocabulary that the system's traps are reported in too), and the run time
// turns them into the failure of the fault, thrown from where the fault was
// found.
#pragma once

#include <cstdint>

#include "fault_kind.h"

namespace console {

// Receives every fault raised here, with the code address at which it was
// found. It must not return: it throws the fault's failure.
using ArithmeticFaultHandler = void (*)(FaultKind fault, uintptr_t address);
void SetArithmeticFaultHandler(ArithmeticFaultHandler handler);

// Hands the fault to the handler. Without a handler, or should the handler
// return, the process is aborted: a fault must never pass unnoticed.
[[noreturn]] void RaiseArithmeticFault(FaultKind fault, uintptr_t address);

}  // namespace console
