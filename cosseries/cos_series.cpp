#include "cos_series.h"

#include <cstdint>

#include "console.h"

using console::Extended;

double CosSeries(double x) {
  // The extended value nearest to 1e-7, not the double nearest to it: the
  // correctly rounded 1 / 10^7.
  const Extended threshold = console::ExtendedFromBinary(0xD6BF94D5E57A42BCu, -87);
  // Single precision holds 2 exactly.
  const float two = 2;
  double sum = 1;
  double term = 1;
  double prev;
  int32_t k = 0;
  do {
    prev = term;
    ++k;
    term = StoreReal(-Extended(prev) * x * x / (2 * k - 1) / two / k);
    sum = StoreReal(Extended(sum) + term);
  } while (!(Abs(Extended(term)) < threshold));
  return sum;
}
