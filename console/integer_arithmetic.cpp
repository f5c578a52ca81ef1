/*
 * Picks out the two operand pairs whose division would fault and raises the matching fault itself;
 * other pairs go straight to the built-in remainder.
 */
#include "console/integer_arithmetic.h"

#include "console/runtime.h"

namespace console {

__attribute__((noinline)) int32_t IntegerRemainder(int32_t dividend, int32_t divisor) {
  if (divisor == 0 || (divisor == -1 && dividend == INT32_MIN)) {
    platform::FaultRecord record{};
    record.kind = divisor == 0 ? platform::FaultKind::IntegerDivideByZero
                               : platform::FaultKind::IntegerOverflow;
    record.code = 0;
    // Inlined, this would give the caller's own return address.
    record.address = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
    RaiseFault(record);
  }
  return dividend % divisor;
}

}  // namespace console
