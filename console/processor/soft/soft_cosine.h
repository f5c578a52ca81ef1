// The unit's cosine of a finite operand, in software. Written separately
// (soft_cosine.cpp); soft_float.cpp's Cosine calls it for every finite x
// with |x| < 2^63 after it has dealt with the special operands itself.
#pragma once

#include "console/processor/extended_bits.h"

namespace console::soft {

struct CosineResult {
  ExtendedBits value;
  bool inexact;
};

// The unit's cosine of a finite x (zero, denormal, pseudo-denormal or
// normal) with |x| < 2^63.
CosineResult CosineOfFinite(ExtendedBits x);

}  // namespace console::soft
