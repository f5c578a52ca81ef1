#include "cos_series.h"

#include <cstdint>

#include "console.h"

using namespace console;

namespace cosseries {

double CosSeries(double x) {
  // The extended value nearest to 1e-7, not the double nearest to it: the
  // correctly rounded 1 / 10^7, which no double holds.
  const Extended threshold = ExtendedFromBinary(0xD6BF94D5E57A42BCu, -87);
  // A single-precision value, the smallest real type that holds 2 exactly:
  // widened to extended it is exactly 2, so its precision changes no
  // result.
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

}  // namespace cosseries
