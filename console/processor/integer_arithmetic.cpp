#include "integer_arithmetic.h"

#include "arithmetic_fault.h"
#include "caller_address.h"

namespace console {

// Not inline: the fault's address is the return address into the caller.
[[gnu::noinline]] int32_t IntegerRemainder(int32_t dividend, int32_t divisor) {
  const uintptr_t caller = CONSOLE_CALLER_ADDRESS();
  if (divisor == 0) RaiseArithmeticFault(FaultKind::IntegerDivideByZero, caller);
  if (divisor == -1 && dividend == INT32_MIN) RaiseArithmeticFault(FaultKind::IntegerOverflow, caller);
  return dividend % divisor;
}

}  // namespace console
