// Integer arithmetic with the faults of the run time.
#pragma once

#include <cstdint>

namespace console {

// The remainder of a division truncated toward zero: it is 0 or has the
// sign of the dividend, so -6 by 4 leaves -2. A divisor of 0 ends the
// program with "Division by zero"; -2147483648 by -1 ends it with
// "Integer overflow", because the quotient does not fit, although the
// remainder alone would. The processor reports both as the same fault, so
// they are told apart here, before dividing.
int32_t IntegerRemainder(int32_t dividend, int32_t divisor);

}  // namespace console
