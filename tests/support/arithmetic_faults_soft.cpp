// FaultOf on the software arithmetic: its faults are raised through the
// arithmetic fault handler, which here throws them to FaultOf.
#include "arithmetic_faults.h"
#include "floating_point_unit.h"

namespace console_test {
namespace {

struct Raised {
  console::FaultKind fault;
};

void ThrowRaised(console::FaultKind fault, uintptr_t) { throw Raised{fault}; }

}  // namespace

std::optional<console::FaultKind> FaultOf(const std::function<void()>& work, uint16_t controlWord) {
  const uint16_t saved = console::ControlWordInForce();
  std::optional<console::FaultKind> fault;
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
