#include "cosseries/cos_series.h"

#include <cmath>

#include "console/floating_point.h"

using console::StoreReal;

double CosSeries(double x, int32_t* termsSummed) {
  // The extended value nearest to 1e-7, not the double nearest to it.
  const long double threshold = 1e-7L;
  // Single precision holds 2 exactly.
  const float two = 2;
  double sum = 1;
  double term = 1;
  double prev;
  int32_t k = 0;
  do {
    prev = term;
    ++k;
    term = StoreReal(-static_cast<long double>(prev) * x * x / (2 * k - 1) / two / k);
    sum = StoreReal(static_cast<long double>(sum) + term);
  } while (!(std::fabs(static_cast<long double>(term)) < threshold));
  if (termsSummed != nullptr) *termsSummed = k;
  return sum;
}
