// The unit's own fcos, every exception masked, standing in for
// soft_cosine.cpp where the software arithmetic is compared with the unit
// operation by operation: there the finite cosine is not the subject (its
// own test compares it), Cosine's special operands and flags are.
#include "soft_cosine.h"
#include "x87_reference.h"

namespace console::soft_float {

CosineResult CosineOfFinite(ExtendedBits x) {
  bool inexact = false;
  const ExtendedBits value = console_test::x87::MaskedCosine(x, inexact);
  return {value, inexact};
}

}  // namespace console::soft_float
