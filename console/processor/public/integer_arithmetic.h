// Integer arithmetic that can fault.
#pragma once

#include <cstdint>

namespace console {

// The remainder of a division truncated toward zero: it is 0 or has the
// sign of the dividend, so -6 by 4 leaves -2. A divisor of 0 is the integer
// division fault; -2147483648 by -1 is the integer overflow fault, because
// the quotient does not fit, although the remainder alone (0) would. Both
// are found by a test before dividing, on every processor, and raised as
// arithmetic faults at the caller's address.
int32_t IntegerRemainder(int32_t dividend, int32_t divisor);

}  // namespace console
