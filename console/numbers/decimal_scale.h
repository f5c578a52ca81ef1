// Scaling a magnitude by powers of ten to one or two digits before the
// point: the first step of both text forms of a real.
#pragma once

#include <cstdint>

#include "extended.h"

namespace console {

// m ≈ scaled × 10^exponent.
struct DecimalScale {
  int32_t exponent;
  Extended scaled;
};

// Scales a finite magnitude m >= 0 until it has one or two digits before
// the point: afterwards `scaled` is 0 or lies in [1, 16). Each round takes
// the binary exponent b of the value (-16383 for a value below the normal
// range), estimates the decimal exponent as k = floor(b × 19728 / 65536),
// a factor just below log10(2), and stops when k is 0; otherwise it adds k
// to the exponent and multiplies the value by 10^-k with the power-of-ten
// step. So 12.5 stays 12.5 with exponent 0, and 100 becomes 10 with
// exponent 1: a scaled value of 10 or more is possible, and the digit
// string's lead digit deals with it. The scaled value carries the roundings
// of the power-of-ten step; the digits written come from it.
DecimalScale ScaleToDecimal(Extended magnitude);

}  // namespace console
