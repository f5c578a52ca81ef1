#include "integer_arithmetic.h"

#include "arithmetic_fault.h"

namespace console {

// Not inline: the fault's address is the return address into the caller.
__attribute__((noinline)) int32_t IntegerRemainder(int32_t dividend, int32_t divisor) {
  const uintptr_t caller = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
  if (divisor == 0) RaiseArithmeticFault(ArithmeticFault::IntegerDivideByZero, caller);
  if (divisor == -1 && dividend == INT32_MIN) RaiseArithmeticFault(ArithmeticFault::IntegerOverflow, caller);
  return dividend % divisor;
}

}  // namespace console
