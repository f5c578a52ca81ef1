// The arithmetic fault that a piece of work meets first, for tests that run
// the number forms and the programs' arithmetic under a control word, with
// either implementation of the arithmetic.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "arithmetic_fault.h"
#include "extended.h"
#include "runtime.h"

namespace console_test {

// Runs `work` under `controlWord` and returns the fault that stopped it, or
// nothing when it ran to its end. The unit is reset before and after, so no
// fault stays pending. With the x87 unit the fault is a trap, which leaves
// `work` by a jump: it must hold nothing that needs destroying.
std::optional<console::FaultKind> FaultOf(const std::function<void()>& work,
                                          uint16_t controlWord = console::kStartUpControlWord);

}  // namespace console_test
