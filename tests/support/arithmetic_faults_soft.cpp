// FaultOf on the software arithmetic: its faults are raised through the
// arithmetic fault handler, which here throws them to FaultOf.
#include "arithmetic_faults.h"
#include "floating_point_unit.h"

namespace console_test {
namespace {

struct Raised {
  console::ArithmeticFault fault;
};

void ThrowRaised(console::ArithmeticFault fault, uintptr_t) { throw Raised{fault}; }

}  // namespace

std::optional<console::ArithmeticFault> FaultOf(const std::function<void()>& work, uint16_t controlWord) {
  const uint16_t saved = console::ControlWordInForce();
  std::optional<console::ArithmeticFault> fault;
  console::SetArithmeticFaultHandler(ThrowRaised);
  console::ResetUnit(controlWord);
  try {
    work();
  } catch (const Raised& raised) {
    fault = raised.fault;
  }
  console::ResetUnit(saved);
  console::SetArithmeticFaultHandler(nullptr);
  return fault;
}

}  // namespace console_test
